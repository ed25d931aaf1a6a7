// SISLInterface: the one place where the geometry calls the spline library.
//
// The library works on SISLCurve records: order ik, vertex count in, the knot
// vector et (in + ik values), the vertices ecoef (in · idim values), for
// rational curves the weighted vertices rcoef, and the flag cuopen (1 open,
// 0 closed, -1 periodic). Its routines trust their input: a knot vector that
// decreases or has no parameter range, a count below the order or a tolerance
// of 0 make them read outside their arrays or loop on. Every call here checks
// the record first (bCurveValid) and answers a status instead.
//
// Curves handed out are new records the caller frees (CurveFree, or the
// library's freeCurve); the caller's curves are never taken over.
//
// Besides the plain wrappers this gives the SISL forms of the 2D carriers and
// segments (pCurveOf), the transformation of a curve (SISLTransform) and the
// part of a curve between two parameters (SISLCut).
#pragma once

#include <sisl.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "kernel/syskernel/arithmetic/Vector2.h"

class Matrix2;
class Matrix3;
class XLCurve2;
class XGeoCurveSeg2;

// Frees a curve record of the library (null is allowed).
struct SISLCurveDeleter {
  void operator()(SISLCurve* pCurve) const;
};
using SISLCurvePtr = std::unique_ptr<SISLCurve, SISLCurveDeleter>;

class SISLInterface {
 public:
  // Largest order the geometry builds or reads.
  static constexpr int I_ORDER_MAX = 12;
  // Geometric tolerance of the iterations of the library.
  static constexpr double D_TOLERANCE = 1e-9;

  // Status values of the wrappers (the library's own negative codes are
  // passed on unchanged where a library call failed).
  enum Status : int {
    OK = 0,
    BAD_CURVE = -9001,     // the record fails bCurveValid
    BAD_ARGUMENT = -9002,  // a tolerance, parameter or count out of range
    NO_MEMORY = -9003,
  };

  // ---- records
  // True when the record is one the library's routines can work on: order
  // 1..I_ORDER_MAX, dimension 1..3, at least ik vertices, knots finite and
  // non-decreasing with et[ik-1] < et[in], no inner knot of multiplicity
  // above ik (knots equal by bKnotsEqual counted as one), finite vertices, for rational kinds positive finite weights,
  // cuopen -1, 0 or 1.
  static bool bCurveValid(const SISLCurve* pCurve);
  // The library's parameter resolution: two knots closer than it, relative
  // to the larger amount (at least 1), are one knot to the library.
  static constexpr double D_KNOT_RES = 1e-12;
  static bool bKnotsEqual(double a, double b);
  // A new non-rational B-spline curve with copies of the arrays (knots:
  // in + ik values, vertices: in · idim values); null when the result would
  // not pass bCurveValid.
  static SISLCurve* pCurveNew(int ik, int in, const double* pdKnots, const double* pdCoef, int idim, int iOpen);
  // A copy of the record (null for an invalid one).
  static SISLCurve* pCurveCopy(const SISLCurve* pCurve);
  static void CurveFree(SISLCurve* pCurve);

  // ---- construction
  // Interpolation through 2D points with per-point conditions (1 position,
  // 13 start of a tangent to the next point, 14 end of a tangent from the
  // prior point), order and closure (1 open, -1 periodic, 0 closed). A 13
  // must be followed and a 14 preceded by a position, and two positions in
  // a row must differ. On success rpCurve is the new curve and rvdPar the
  // parameters of the positions; the result is the library's status or one
  // of the codes above.
  static int iInterpolate(const Position2* pPoints, const int* piTypes, int iCount, int iOrder, int iOpen,
                          SISLCurve*& rpCurve, std::vector<double>* pvdPar = nullptr);

  // ---- queries (2D curves)
  static int iParRange(const SISLCurve* pCurve, double& rdStart, double& rdEnd);
  // Position and, when asked, first and second derivative at t.
  static int iEvaluate(const SISLCurve* pCurve, double dPar, Position2& rPos, Vector2* pD1 = nullptr,
                       Vector2* pD2 = nullptr);
  // The parameter of the point of the curve nearest to the position and the
  // distance.
  static int iClosestPar(const SISLCurve* pCurve, const Position2& rPos, double& rdPar, double& rdDistance);
  static int iLength(const SISLCurve* pCurve, double& rdLength);
  // Knot span index: the number of distinct knot intervals of the parameter
  // range that lie wholly before the parameter (0 for the first interval).
  static int iSpanAt(const SISLCurve* pCurve, double dPar);
  // Box of the vertices (contains the curve).
  static int iControlBox(const SISLCurve* pCurve, Position2& rLow, Position2& rHigh);

  // The checked polyline approximation (the library's s1613): points on the
  // curve such that the chords stay within the tolerance of it. The
  // tolerance must be finite and above 0. rvdPoints receives idim values per
  // point. The result is the library's status (negative: nothing delivered).
  static int iPolyline(const SISLCurve* pCurve, double dTolerance, std::vector<double>& rvdPoints);
  // The same for 2D curves, as positions.
  static int iPolyline(const SISLCurve* pCurve, double dTolerance, std::vector<Position2>& rvPoints);

  // ---- changes
  // Maps the vertices of a 2D (Matrix2) or 3D (Matrix3) curve by the matrix
  // as positions; rational curves keep their weights. The cached boxes and
  // directions of the record are dropped. 0, or BAD_CURVE / BAD_ARGUMENT
  // (dimension does not fit the matrix), the curve then unchanged.
  static int SISLTransform(SISLCurve* pCurve, const Matrix2& rMatrix);
  static int SISLTransform(SISLCurve* pCurve, const Matrix3& rMatrix);
  // The part of the curve between two parameters as a new curve, null when
  // there is none. Open curves: both parameters within the parameter range
  // and apart; a start above the end gives the part turned. Closed and
  // periodic curves: a start above the end gives the part across the seam;
  // equal parameters give the whole curve opened there.
  static SISLCurve* SISLCut(const SISLCurve* pCurve, double dStart, double dEnd);
  // Joins the end (bEnd1) or start of the first curve with the end (bEnd2)
  // or start of the second; the second is moved so that the ends meet and
  // the result starts with the first curve. Null on failure.
  static SISLCurve* pJoin(const SISLCurve* pFirst, bool bEnd1, const SISLCurve* pSecond, bool bEnd2);
  // The curve turned (same shape, reversed direction), new record.
  static SISLCurve* pReversed(const SISLCurve* pCurve);

  // ---- SISL forms of the geometry
  // A new 2D curve of the carrier (its whole parameter range) or of the
  // segment (the carrier's curve for a closed segment over the whole
  // carrier, else cut to the segment's parameters); null when the kind has
  // no such form or it cannot be made. Lines give order 2 curves over the
  // segment's range, polylines order 2 curves through their vertices,
  // circles and ellipses rational quadratic curves, splines their own
  // B-spline.
  static SISLCurve* pCurveOf(const XLCurve2* pCarrier);
  static SISLCurve* pCurveOf(const XGeoCurveSeg2* pSegment);
};

// The SISL form of a segment (pCurveOf), for the curve elements.
SISLCurve* SplSegToSisl(const XGeoCurveSeg2* pSegment);
