// TangCirCalc: the circles tangent to given curves, through given points or
// of a given radius (the tangent-circle constructions of the 2D drawing).
//
// Each construction empties the solver, computes the circles and answers
// their number; the solutions are then read by index. A solution is a centre,
// a radius and one touch slot per curve taking part, in the order the curves
// are given: the touch position and, where the curve is a carrier, a new
// curve point on it. The solver owns these curve points and releases them
// (DeleteIfAllowed) when it is emptied or freed; a caller that keeps one
// beyond that makes its own copy.
//
// Curve kinds: every construction takes straight and circular carriers and
// solves them exactly (a point through which the circle runs is handled as a
// circle of radius 0, so all constructions reduce to one small system in
// centre, radius and |centre|² − radius², solved for each choice of the side
// of every curve). The construction at a given touch point of a curve works
// on every carrier kind (it only needs the point's normal). The other
// constructions answer count 0 and eResult() == TC_UNSUPPORTED for any other
// carrier (ellipse, polyline, spline): no numeric search is made there.
//
// Tolerance: the minimum distance of Resolution::rSystem() (1e-6): radii and
// distances below it count as 0, circles whose centres and radii agree
// within it are one solution, and every solution is checked against the
// curves (distance from the centre = radius within the tolerance, scaled by
// the size of the figure) before it is kept.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/syskernel/arithmetic/Vector2.h"

class CvPt2;
class XLCurve2;

// Results of a construction.
enum TangCirResult : int32_t {
  TC_OK = 0,           // computed (the count may be 0: no circle exists)
  TC_BAD_INPUT = 1,    // radius not above the tolerance, coincident points, no touch point
  TC_UNSUPPORTED = 2,  // a carrier kind other than straight and circle
};

// One tangent circle.
struct TangCirSolution {
  Position2 sCentre;
  double dRadius = 0.0;
  // Touch slots, one per curve in the order given (iTouchCount of them).
  int iTouchCount = 0;
  Position2 asTouch[3];
  // The touch points as curve points on the carriers (null for a line given
  // by a point and a normal). Owned by the solver.
  CvPt2* apTouch[3] = {nullptr, nullptr, nullptr};
};

class TangCirCalc {
 public:
  TangCirCalc() = default;
  // The circles of the radius touching the carrier at the touch point
  // (construction OnCurveAt below).
  TangCirCalc(const XLCurve2& rCurve, const Position2& sTouch, double dRadius);
  ~TangCirCalc();
  TangCirCalc(const TangCirCalc&) = delete;
  TangCirCalc& operator=(const TangCirCalc&) = delete;

  // ---- constructions (each answers the count)
  // The circles of the radius touching the carrier at the touch point (taken
  // to the nearest carrier point): exactly two, one on each side (centres at
  // touch ± radius·normal). Any carrier kind. One slot: the curve.
  int iOnCurveAt(const XLCurve2& rCurve, const Position2& sTouch, double dRadius);
  // The circles of the radius through A and B: 2, 1 when |AB| = 2·radius,
  // 0 when farther apart. No slots.
  int iRadiusTwoPoints(const Position2& sA, const Position2& sB, double dRadius);
  // The circles of the radius through the point touching the curve. A point
  // on the curve gives exactly the two circles touching the curve there.
  // One slot: the curve.
  int iRadiusPointCurve(const Position2& sPoint, const XLCurve2& rCurve, double dRadius);
  // The circle through the point touching the line (given by its point
  // sOnLine and unit normal) at sOnLine: 1, or 0 when the point lies on the
  // line. One slot: the line (position only).
  int iPointLineAt(const Position2& sPoint, const Position2& sOnLine, const UnitVec2& uNormal);
  // The circles touching the curve and touching the line (point and unit
  // normal) at sOnLine. Two slots: the curve, the line (position only).
  int iCurveLineAt(const XLCurve2& rCurve, const Position2& sOnLine, const UnitVec2& uNormal);
  // The circles of the radius touching both curves. Two slots.
  int iRadiusTwoCurves(const XLCurve2& rCurveA, const XLCurve2& rCurveB, double dRadius);
  // The circles through A and B touching the curve. One slot.
  int iTwoPointsCurve(const Position2& sA, const Position2& sB, const XLCurve2& rCurve);
  // The circles through the point touching both curves. Two slots.
  int iPointTwoCurves(const Position2& sPoint, const XLCurve2& rCurveA, const XLCurve2& rCurveB);
  // The circles touching all three curves (up to 8). Three slots.
  int iThreeCurves(const XLCurve2& rCurveA, const XLCurve2& rCurveB, const XLCurve2& rCurveC);

  // ---- the answer of the last construction
  int iCount() const { return static_cast<int>(_vSol.size()); }
  TangCirResult eResult() const { return _eResult; }
  // The solution at the index (0 .. iCount() − 1).
  const TangCirSolution& operator[](int i) const { return _vSol.at(static_cast<size_t>(i)); }
  const TangCirSolution& rSolution(int i) const { return (*this)[i]; }
  // Releases the solutions (count 0, result TC_OK).
  void Clear();

  // What the constructions reduce to: a point to pass through, a curve
  // (straight or circle carrier) or a line given by a point and a normal.
  struct Item;

 private:
  int _Solve(const std::vector<Item>& vItems, double dRadius, const Position2* pOnLine, const UnitVec2* pNormal);
  bool _bItemOfCurve(const XLCurve2& rCurve, Item& rItem);
  void _Add(const Position2& sCentre, double dRadius, const std::vector<Item>& vItems);

  std::vector<TangCirSolution> _vSol;
  TangCirResult _eResult = TC_OK;
};
