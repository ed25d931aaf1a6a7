// The intersections of the free-form carriers: the pairs of a polyline or a
// spline with any carrier, and the self-intersections of polyline and
// spline segments. The routines register themselves with the CvCvInt
// dispatch when the program loads (CvCvInt.h); callers use CvCvInt. They
// are declared here for the tests and for code that wants one pair directly.
//
// Polylines are chains of straight legs and are intersected leg by
// leg in closed form: with a straight (a leg on the line is an
// overlap), with a circle or an ellipse (a leg that passes the curve
// within the minimum distance touches it at its tangent point), and with
// another polyline (collinear legs overlap over their common part).
// Overlaps of neighbouring legs that continue each other become one.
//
// Splines go to the spline library: against a straight its curve-line
// intersection, against a circle its curve-circle intersection, against
// ellipses, polylines and splines its curve-curve intersection with the
// other carrier's spline form, all at the minimum distance as geometric
// resolution. Each point is then refined on the exact carriers; stretches
// between neighbouring points that keep within the resolution of the other
// curve are overlaps. A spline of order 2 is the chain of its control
// points and is taken like a polyline.
//
// Self-intersections: a polyline's legs are met pairwise (neighbours only
// where one folds back over the other); a spline is cut into arcs that
// turn by at most a quarter turn each (such an arc, or two neighbouring
// ones, cannot meet itself) and the arcs that are not neighbours are
// intersected pairwise.
#pragma once

#include "kernel/cadkernel/geometry/CvCvInt.h"

// Pair routines (A of the first kind named, B of the second).
bool CvCvIntPolyStraight(const XLCurve2& rPoly, const XLCurve2& rStraight, CvCvIntRaw& rOut);
// B a circle or an ellipse.
bool CvCvIntPolyConic(const XLCurve2& rPoly, const XLCurve2& rConic, CvCvIntRaw& rOut);
bool CvCvIntPolyPoly(const XLCurve2& rPolyA, const XLCurve2& rPolyB, CvCvIntRaw& rOut);
bool CvCvIntSplineStraight(const XLCurve2& rSpline, const XLCurve2& rStraight, CvCvIntRaw& rOut);
bool CvCvIntSplineCircle(const XLCurve2& rSpline, const XLCurve2& rCircle, CvCvIntRaw& rOut);
// B an ellipse, a polyline or a spline.
bool CvCvIntSplineCurve(const XLCurve2& rSpline, const XLCurve2& rOther, CvCvIntRaw& rOut);

// Self-intersection routines of a segment on a polyline or a spline carrier:
// points with A < B inside the segment's range, and overlaps (A the earlier
// run); false when the carrier is of another kind or the computation failed.
bool CvCvIntPolySelf(const XGeoCurveSeg2& rSeg, CvCvIntRaw& rOut);
bool CvCvIntSplineSelf(const XGeoCurveSeg2& rSeg, CvCvIntRaw& rOut);
