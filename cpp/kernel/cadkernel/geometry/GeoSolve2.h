// Small 2D constructions that the drawing actions, input filters and
// display objects solve again and again: the circle and the arc through three
// points, the closest point of a straight segment to a point, and the
// polyline that approximates an elliptic arc, the image of an ellipse under
// a matrix.
//
// Free functions without state. Degenerate input is answered through their
// results, never reported: the callers decide what a failed construction
// means to the user.
#pragma once

#include "kernel/syskernel/arithmetic/Angle.h"
#include "kernel/syskernel/arithmetic/Array.h"
#include "kernel/syskernel/arithmetic/Vector2.h"
#include "kernel/syskernel/arithmetic/Vector3.h"

class Matrix2;
class XPlane;

// The circle through the points A, B and C (plane coordinates of the plane,
// which may be null: the construction happens in its coordinates). 0 with
// centre and radius; 1, outputs untouched, when two of the points lie closer
// than the minimum distance or the chords A→B and A→C are parallel within the
// angular resolution (collinear points), or when the centre cannot be
// represented (points so nearly collinear that it lies beyond any range).
// The centre is the meeting point of the perpendicular bisectors of the
// chords A→B and B→C; the radius its distance from B.
int CircleFrom3Points(const XPlane* pPlane, Position2& rCentre, double& rdRadius, const Position2& sA,
                      const Position2& sB, const Position2& sC);

// The angles of the arc around the centre that runs from A to B through C:
// start = direction of A seen from the centre; sweep = the counter-clockwise
// turn from A to B (0, 360], made clockwise ([-360, 0)) when C lies further
// counter-clockwise from A than B does.
void ArcAnglesFrom3Points(const Position2& sCentre, const Position2& sA, const Position2& sB, const Position2& sC,
                          Angle& rStart, AngleRel& rSweep);

// The arc from A to B through C: CircleFrom3Points, then
// ArcAnglesFrom3Points. 1 (outputs untouched) when there is no circle.
int ArcFrom3Points(const XPlane* pPlane, Position2& rCentre, double& rdRadius, Angle& rStart, AngleRel& rSweep,
                   const Position2& sA, const Position2& sB, const Position2& sC);

// The polyline that approximates an elliptic arc. The ellipse has its centre,
// the radius dRadHoriz along the axis direction aAxis and dRadVert across it;
// the arc starts in the direction aStart seen from the centre and sweeps
// arOpening (signed: counter-clockwise when positive), as the elliptic
// segments take their arcs. The points go into rOut from index 0 (the array
// grows as needed; elements beyond the count are left as they were), and
// riCount receives their number: the first point is the start of the arc,
// the last its end; an opening of a whole turn or more gives the closed
// ellipse (last point = first point), an opening of 0 the start point
// alone. The points are spaced evenly in the ellipse's parameter, at most
// 5 degrees apart, so the chords follow the curve closely where it bends
// sharply. 0 when done; 1 (count 0) for a negative or non-finite radius,
// a non-finite centre or angle.
int Ellipse2PointsGet(const Position2& sCentre, double dRadHoriz, double dRadVert, const Angle& aAxis,
                      const Angle& aStart, const AngleRel& arOpening, ArrPos2& rOut, int& riCount);
// The same (the name the display objects use).
inline int EllipseArcPolyline(const Position2& sCentre, double dRadHoriz, double dRadVert, const Angle& aAxis,
                              const Angle& aStart, const AngleRel& arOpening, ArrPos2& rOut, int& riCount) {
  return Ellipse2PointsGet(sCentre, dRadHoriz, dRadVert, aAxis, aStart, arOpening, rOut, riCount);
}

// The image of an ellipse under a 2D matrix (row vectors, with its
// translation), in place: the centre, the radius along the axis
// (dRadHoriz), the radius across it (dRadVert) and the axis direction become
// those of the image ellipse, the new axis being the image axis nearer to
// the image of the old one. The start and opening angles of an arc on it are the caller's to
// map (a direction seen from the centre does not map onto one); they are
// taken for the callers that pass the arc whole. 0 when done; 1 (nothing
// changed) when the matrix flattens the ellipse or a value is not finite.
int Ellipse2Transform(Position2& rCentre, double& rdRadHoriz, double& rdRadVert, Angle& rAxis, const Angle& aStart,
                      const AngleRel& arOpening, const Matrix2& m);
// The same (the name the drawing elements use).
inline int EllipseTransform(Position2& rCentre, double& rdRadHoriz, double& rdRadVert, Angle& rAxis,
                            const Angle& aStart, const AngleRel& arOpening, const Matrix2& m) {
  return Ellipse2Transform(rCentre, rdRadHoriz, rdRadVert, rAxis, aStart, arOpening, m);
}

// The point F of the straight segment from A to B closest to P and its
// distance |F − P|: F = A + s·unit(B − A) with s = (P − A)·unit(B − A),
// clamped to [0, |B − A|] unless bUnbounded (then the whole line through A
// and B). A and B in one spot give F = A.
double SegmentClosestPoint(const Position2& sA, const Position2& sB, const Position2& sP, Position2& rFoot,
                           bool bUnbounded = false);
double SegmentClosestPoint(const Position3& sA, const Position3& sB, const Position3& sP, Position3& rFoot,
                           bool bUnbounded = false);
