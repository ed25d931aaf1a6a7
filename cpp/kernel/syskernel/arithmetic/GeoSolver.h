// Small geometric problems solved over and over by the construction
// actions, snapping, ellipses, intersections and the 3D transformation
// filter: a 2x2 linear system, a quadratic equation, point-line and
// line-line distances, line-plane and line-line intersections, the axes of a
// transformed ellipse, and the distance to and intersections with a circular
// cone. Free functions without state; degenerate input is reported only
// through their results.
#pragma once

#include "kernel/syskernel/arithmetic/Vector2.h"
#include "kernel/syskernel/arithmetic/Vector3.h"
#include "kernel/syskernel/system/XTypes.h"

class Matrix2;

// a·x + b·y = e, c·x + d·y = f by Cramer's rule; FALSE (outputs untouched)
// when a·d − b·c is exactly 0.
XBOOL bSolve2x2(double a, double b, double c, double d, double e, double f, double& rdX, double& rdY);
// The real roots of a·x² + b·x + c = 0 (x1 ≤ x2 for a > 0); FALSE when there
// is none.
XBOOL bSolveQuadratic(double a, double b, double c, double& rdX1, double& rdX2);
// Distance from r to the line through p and q (iInfinite ≠ 0) or to the
// segment pq (iInfinite = 0); rFoot receives the nearest point.
double dDistancePointLine2(const Position2& p, const Position2& q, const Position2& r, Position2& rFoot,
                           int iInfinite);
double dDistancePointLine3(const Position3& p, const Position3& q, const Position3& r, Position3& rFoot,
                           int iInfinite);
// Distance between the line or segment pq and the line through o along d;
// rNearest receives the point of pq that realises it.
double dDistanceLineLine3(const Position3& p, const Position3& q, const Position3& o, const UnitVec3& d,
                          Position3& rNearest, int iInfinite);
// The point where the line through o along d meets the plane through m with
// normal n; the caller makes sure the line is not parallel to the plane.
void IntersectLinePlane(const Position3& m, const UnitVec3& n, const Position3& o, const UnitVec3& d,
                        Position3& rPoint);
// The intersection of the lines p1p2 and p3p4; FALSE when they are parallel.
XBOOL bIntersectLines2(const Position2& p1, const Position2& p2, const Position2& p3, const Position2& p4,
                       Position2& rPoint);
// The ellipse with semi-axis a along u and b along u's normal, mapped by the
// linear part of m: 0 with its new axis direction and semi-axes; 1 (nothing
// changed) when m flattens it.
int eTransformEllipse(const Matrix2& m, UnitVec2& rU, double& rdA, double& rdB);
// The axes of the ellipse x·Q·xᵀ = 1, Q = N·Nᵀ for the matrix N with rows
// (a, b) and (c, d): s1 along u, s2 along its normal. Returns 0.
int EllipseAxesFromInverse(double a, double b, double c, double d, UnitVec2& rU, double& rdS1, double& rdS2);
// Signed distance from a point to the surface of the cone with the given
// apex, unit axis and half-angle (radians): negative inside, positive outside.
double dConeDistance(const Position3& pApex, const UnitVec3& uAxis, double dHalfAngle, const Position3& pPoint);
// Intersections (0, 1 or 2) of the line through o along d with the half of
// the cone on the axis side of the apex; two points are ordered along d.
int iIntersectLineCone(const Position3& pApex, const UnitVec3& uAxis, double dHalfAngle, const Position3& o,
                       const UnitVec3& d, Position3& rX1, Position3& rX2);
