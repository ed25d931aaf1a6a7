// Curve-curve intersections: a table over the pairs of the analytic carriers
// (crossings, tangency, overlaps, tolerance boundaries, segment ranges), each
// case also run with the curves swapped; then whole carriers, the array
// forms, the self-intersection constructor and the dispatch.
#include "kernel/cadkernel/geometry/CvCvInt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "kernel/cadkernel/geometry/CvPt2.h"
#include "kernel/cadkernel/geometry/XGeoCircleSeg2.h"
#include "kernel/cadkernel/geometry/XGeoEllipseSeg2.h"
#include "kernel/cadkernel/geometry/XGeoPolyLineSeg2.h"
#include "kernel/cadkernel/geometry/XGeoSplineSeg2.h"
#include "kernel/cadkernel/geometry/XGeoStraightSeg2.h"
#include "kernel/cadkernel/geometry/XLCircle2.h"
#include "kernel/cadkernel/geometry/XLEllipse2.h"
#include "kernel/cadkernel/geometry/XLStraight2.h"
#include "kernel/cadkernel/geometry/test/GeoTestSupport.h"

namespace {

using kalvtest::KalvTest;
constexpr double D_PI = std::numbers::pi;
constexpr double TOL = 1e-6;

using SegMaker = std::function<XGeoCurveSeg2*()>;

SegMaker Line(double x0, double y0, double x1, double y1) {
  return [=] { return new XGeoStraightSeg2(nullptr, Position2(x0, y0), Position2(x1, y1)); };
}
SegMaker Arc(double cx, double cy, double r, double dStart, double dSweep) {
  return [=] { return new XGeoCircleSeg2(nullptr, Position2(cx, cy), r, dStart, dSweep); };
}
SegMaker Ell(double cx, double cy, double a, double b, double dAxisDeg, double dStart, double dSweep) {
  return [=] {
    const double t = dAxisDeg * D_PI / 180.0;
    return new XGeoEllipseSeg2(nullptr, Position2(cx, cy), a, b, UnitVec2(std::cos(t), std::sin(t)), dStart, dSweep);
  };
}

// The whole line through a point (infinite_Arc).
SegMaker Infinite(double x, double y, double dx, double dy) {
  return [=] { return new XGeoStraightSeg2(nullptr, Position2(x, y), UnitVec2(dx, dy)); };
}
// The whole circle from the point at the direction (degrees) back to it
// (closed_Arc).
SegMaker ClosedArc(double cx, double cy, double r, double dDeg) {
  return [=] {
    auto* pCarrier = new XLCircle2(nullptr, Position2(cx, cy), r);
    const Position2 p = pCarrier->sPos2AtAngle(dDeg);
    return new XGeoCircleSeg2(pCarrier, p, p);
  };
}

SegMaker Poly(std::vector<Position2> v, int bClosed = 0) {
  return [=] { return new XGeoPolyLineSeg2(nullptr, v.data(), static_cast<uint32_t>(v.size()), bClosed); };
}
// A spline on control points of the order (2: the polyline through them,
// 3: quadratic).
SegMaker SplineCtl(std::vector<Position2> v, int iOrder) {
  return [=] {
    return new XGeoSplineSeg2(nullptr, v.data(), nullptr, static_cast<int32_t>(v.size()), iOrder, 0, 1);
  };
}

struct ExpPt {
  double x;
  double y;
  int32_t eKind;
};
struct ExpOverlap {
  Position2 sFrom;  // ends of the overlap, in any order
  Position2 sTo;
};

struct PairCase {
  const char* pcName;
  SegMaker fnA;
  SegMaker fnB;
  std::vector<ExpPt> aPts;
  std::vector<ExpOverlap> aOverlaps;
  int iFullOverlaps = 0;
};

const double R3 = std::sqrt(3.0) / 2.0;
const double E45 = 2.0 / std::sqrt(5.0);  // x = y on x²/4 + y² = 1
// x² + y² = 2.25 and x²/4 + y² = 1
const double X4 = std::sqrt(5.0 / 3.0);
const double Y4 = std::sqrt(2.25 - 5.0 / 3.0);

std::vector<PairCase> Cases() {
  using P = Position2;
  return {
      // straight × straight
      {"lines_cross", Line(0, 0, 2, 2), Line(0, 2, 2, 0), {{1, 1, CVCV_CROSSING}}, {}},
      {"lines_parallel", Line(0, 0, 2, 0), Line(0, 1, 2, 1), {}, {}},
      {"lines_miss_by_range", Line(0, 0, 1, 1), Line(3, 0, 2, 1), {}, {}},
      {"lines_collinear_overlap", Line(0, 0, 3, 0), Line(5, 0, 1, 0), {}, {{P(1, 0), P(3, 0)}}},
      {"lines_one_inside_other", Line(0, 0, 10, 0), Line(2, 0, 4, 0), {}, {{P(2, 0), P(4, 0)}}},
      {"lines_end_to_end", Line(0, 0, 1, 0), Line(1, 0, 2, 0), {{1, 0, CVCV_TOUCHING}}, {}},
      {"lines_shared_vertex", Line(0, 0, 1, 0), Line(1, 0, 1, 1), {{1, 0, CVCV_CROSSING}}, {}},
      {"lines_T_within_tolerance", Line(0, 0, 2, 0), Line(1, 0.9 * TOL, 1, 2), {{1, 0, CVCV_CROSSING}}, {}},
      {"lines_T_beyond_tolerance", Line(0, 0, 2, 0), Line(1, 1.5 * TOL, 1, 2), {}, {}},
      {"lines_nearly_parallel_overlap", Line(0, 0, 10, 0), Line(2, 1e-7, 8, 3e-7), {}, {{P(2, 0), P(8, 0)}}},
      {"lines_small_angle_cross", Line(-1, -1e-4, 1, 1e-4), Line(-1, 0, 1, 0), {{0, 0, CVCV_CROSSING}}, {}},
      // straight × circle
      {"line_circle_secant", Line(-2, 0, 2, 0), Arc(0, 0, 1, 0, 360), {{-1, 0, CVCV_CROSSING}, {1, 0, CVCV_CROSSING}},
       {}},
      {"line_circle_tangent", Line(-2, 1, 2, 1), Arc(0, 0, 1, 0, 360), {{0, 1, CVCV_TOUCHING}}, {}},
      {"line_circle_near_tangent_in", Line(-2, 1 - 0.5 * TOL, 2, 1 - 0.5 * TOL), Arc(0, 0, 1, 0, 360),
       {{0, 1, CVCV_TOUCHING}}, {}},
      {"line_circle_near_tangent_out", Line(-2, 1 + 0.5 * TOL, 2, 1 + 0.5 * TOL), Arc(0, 0, 1, 0, 360),
       {{0, 1, CVCV_TOUCHING}}, {}},
      {"line_circle_miss", Line(-2, 1 + 2 * TOL, 2, 1 + 2 * TOL), Arc(0, 0, 1, 0, 360), {}, {}},
      {"line_short_of_circle", Line(-3, 0, -1.5, 0), Arc(0, 0, 1, 0, 360), {}, {}},
      {"line_upper_arc", Line(-2, 0.5, 2, 0.5), Arc(0, 0, 1, 0, 180), {{-R3, 0.5, CVCV_CROSSING}, {R3, 0.5, CVCV_CROSSING}},
       {}},
      {"line_misses_upper_arc", Line(-2, -0.5, 2, -0.5), Arc(0, 0, 1, 0, 180), {}, {}},
      {"line_ends_on_arc", Line(0, 0, 1, 0), Arc(0, 0, 1, -90, 180), {{1, 0, CVCV_CROSSING}}, {}},
      {"line_through_arc_end", Line(-2, 1, 2, 1), Arc(0, 0, 1, 90, 90), {{0, 1, CVCV_TOUCHING}}, {}},
      {"infinite_line_circle", Infinite(100, 0.5, -1, 0), Arc(0, 0, 1, 0, 360),
       {{-R3, 0.5, CVCV_CROSSING}, {R3, 0.5, CVCV_CROSSING}}, {}},
      {"line_through_closed_arc_start", Line(0, -2, 0, 2), ClosedArc(0, 0, 1, 90),
       {{0, -1, CVCV_CROSSING}, {0, 1, CVCV_CROSSING}}, {}},
      // circle × circle
      {"circles_cross", Arc(0, 0, 1, 0, 360), Arc(1, 0, 1, 0, 360),
       {{0.5, -R3, CVCV_CROSSING}, {0.5, R3, CVCV_CROSSING}}, {}},
      {"circles_touch_outside", Arc(0, 0, 1, 0, 360), Arc(2, 0, 1, 0, 360), {{1, 0, CVCV_TOUCHING}}, {}},
      {"circles_touch_inside", Arc(0, 0, 2, 0, 360), Arc(1, 0, 1, 0, 360), {{2, 0, CVCV_TOUCHING}}, {}},
      {"circles_touch_within_tolerance", Arc(0, 0, 1, 0, 360), Arc(2 + 0.5 * TOL, 0, 1, 0, 360),
       {{1, 0, CVCV_TOUCHING}}, {}},
      {"circles_apart_beyond_tolerance", Arc(0, 0, 1, 0, 360), Arc(2 + 2 * TOL, 0, 1, 0, 360), {}, {}},
      {"circles_concentric", Arc(0, 0, 1, 0, 360), Arc(0, 0, 2, 0, 360), {}, {}},
      {"circles_coincident", Arc(0, 0, 1, 0, 360), Arc(0, 0, 1, 90, 360), {}, {}, 1},
      {"circles_coincident_within_tolerance", Arc(0, 0, 1, 0, 360), Arc(0.3 * TOL, 0, 1 + 0.3 * TOL, 0, 360), {}, {},
       1},
      {"arcs_overlap", Arc(0, 0, 1, 0, 90), Arc(0, 0, 1, 45, 135), {},
       {{P(std::cos(D_PI / 4), std::sin(D_PI / 4)), P(0, 1)}}},
      {"arcs_opposite_sense_overlap", Arc(0, 0, 1, 0, 90), Arc(0, 0, 1, 180, -135), {},
       {{P(std::cos(D_PI / 4), std::sin(D_PI / 4)), P(0, 1)}}},
      {"arc_on_full_circle", Arc(0, 0, 1, 0, 360), Arc(0, 0, 1, 300, 120), {}, {{P(0.5, -R3), P(0.5, R3)}}},
      {"arcs_end_to_end", Arc(0, 0, 1, 0, 90), Arc(0, 0, 1, 90, 90), {{0, 1, CVCV_TOUCHING}}, {}},
      {"closed_arc_on_circle", ClosedArc(0, 0, 1, 30), Arc(0, 0, 1, 0, 360), {}, {}, 1},
      {"arc_end_touching_circle", Arc(0, 0, 1, -90, 90), Arc(2, 0, 1, 0, 360), {{1, 0, CVCV_TOUCHING}}, {}},
      {"arcs_cross_outside_ranges", Arc(0, 0, 1, 90, 180), Arc(1, 0, 1, 90, 180), {}, {}},
      // straight × ellipse
      {"line_ellipse_secant", Line(-3, 0, 3, 0), Ell(0, 0, 2, 1, 0, 0, 360), {{-2, 0, CVCV_CROSSING}, {2, 0, CVCV_CROSSING}},
       {}},
      {"line_ellipse_tangent", Line(-3, 1, 3, 1), Ell(0, 0, 2, 1, 0, 0, 360), {{0, 1, CVCV_TOUCHING}}, {}},
      {"line_rotated_ellipse_tangent", Line(-3, 2, 3, 2), Ell(0, 0, 2, 1, 90, 0, 360), {{0, 2, CVCV_TOUCHING}}, {}},
      {"line_ellipse_near_tangent", Line(-3, 1 + 0.5 * TOL, 3, 1 + 0.5 * TOL), Ell(0, 0, 2, 1, 0, 0, 360),
       {{0, 1, CVCV_TOUCHING}}, {}},
      {"line_ellipse_miss", Line(-3, 1 + 2 * TOL, 3, 1 + 2 * TOL), Ell(0, 0, 2, 1, 0, 0, 360), {}, {}},
      {"line_elliptic_arc", Line(0, -2, 0, 2), Ell(0, 0, 2, 1, 0, 0, 180), {{0, 1, CVCV_CROSSING}}, {}},
      // circle × ellipse
      {"circle_ellipse_four", Arc(0, 0, 1.5, 0, 360), Ell(0, 0, 2, 1, 0, 0, 360),
       {{-X4, -Y4, CVCV_CROSSING}, {X4, -Y4, CVCV_CROSSING}, {X4, Y4, CVCV_CROSSING}, {-X4, Y4, CVCV_CROSSING}},
       {}},
      {"circle_ellipse_touch_twice", Arc(0, 0, 1, 0, 360), Ell(0, 0, 2, 1, 0, 0, 360),
       {{0, -1, CVCV_TOUCHING}, {0, 1, CVCV_TOUCHING}}, {}},
      {"circle_ellipse_touch_outside", Arc(3, 0, 1, 0, 360), Ell(0, 0, 2, 1, 0, 0, 360), {{2, 0, CVCV_TOUCHING}}, {}},
      {"circle_round_ellipse", Arc(0, 0, 1, 0, 360), Ell(0, 0, 1, 1, 30, 0, 360), {}, {}, 1},
      // (x−1)² + y² = 1 on x²/4 + y² = 1: a double root at (2, 0), crossings at x = 2/3
      {"circle_ellipse_touch_and_cross", Arc(1, 0, 1, 0, 360), Ell(0, 0, 2, 1, 0, 0, 360),
       {{2, 0, CVCV_TOUCHING}, {2.0 / 3, -std::sqrt(8.0) / 3, CVCV_CROSSING}, {2.0 / 3, std::sqrt(8.0) / 3, CVCV_CROSSING}},
       {}},
      {"circle_ellipse_apart", Arc(5, 0, 1, 0, 360), Ell(0, 0, 2, 1, 0, 0, 360), {}, {}},
      // ellipse × ellipse
      {"ellipses_crossed", Ell(0, 0, 2, 1, 0, 0, 360), Ell(0, 0, 2, 1, 90, 0, 360),
       {{-E45, -E45, CVCV_CROSSING}, {E45, -E45, CVCV_CROSSING}, {E45, E45, CVCV_CROSSING}, {-E45, E45, CVCV_CROSSING}},
       {}},
      {"ellipses_touch", Ell(0, 0, 2, 1, 0, 0, 360), Ell(4, 0, 2, 1, 0, 0, 360), {{2, 0, CVCV_TOUCHING}}, {}},
      {"ellipses_touch_stacked", Ell(0, 0, 2, 1, 0, 0, 360), Ell(0, 2, 2, 1, 0, 0, 360), {{0, 1, CVCV_TOUCHING}}, {}},
      {"ellipses_touch_inside_twice", Ell(0, 0, 2, 1, 0, 0, 360), Ell(0, 0, 2, 0.5, 0, 0, 360),
       {{-2, 0, CVCV_TOUCHING}, {2, 0, CVCV_TOUCHING}}, {}},
      {"ellipses_tilted_touch_inside_twice", Ell(1, 2, 2, 1, 30, 0, 360), Ell(1, 2, 2, 0.5, 30, 0, 360),
       {{1 - std::sqrt(3.0), 1, CVCV_TOUCHING}, {1 + std::sqrt(3.0), 3, CVCV_TOUCHING}}, {}},
      {"ellipses_same", Ell(1, 1, 2, 1, 30, 0, 360), Ell(1, 1, 2, 1, 210, 0, 360), {}, {}, 1},
      {"elliptic_arcs_overlap", Ell(0, 0, 2, 1, 0, 0, 90), Ell(0, 0, 2, 1, 0, 45, 135), {},
       {{P(E45, E45), P(0, 1)}}},
      // the pairs with a polyline or a spline (their routines come from
      // their own file through the dispatch)
      {"polyline_line_three_crossings", Poly({{0, 0}, {1, 2}, {2, 0}, {3, 2}}), Line(-1, 1, 4, 1),
       {{0.5, 1, CVCV_CROSSING}, {1.5, 1, CVCV_CROSSING}, {2.5, 1, CVCV_CROSSING}}, {}},
      {"polyline_piece_on_line", Poly({{0, 1}, {1, 0}, {3, 0}, {4, 1}}), Line(-1, 0, 5, 0), {},
       {{P(1, 0), P(3, 0)}}},
      {"polyline_vertex_on_line", Poly({{0, 1}, {1, 0}, {2, 1}}), Line(-1, 0, 5, 0), {{1, 0, CVCV_TOUCHING}}, {}},
      {"polyline_circle_tangent", Poly({{-2, 1}, {2, 1}}), Arc(0, 0, 1, 0, 360), {{0, 1, CVCV_TOUCHING}}, {}},
      {"polyline_ellipse", Poly({{-4, 0}, {4, 0}}), Ell(0, 0, 2, 1, 0, 0, 360),
       {{-2, 0, CVCV_CROSSING}, {2, 0, CVCV_CROSSING}}, {}},
      {"polylines_cross", Poly({{0, 0}, {4, 4}}), Poly({{0, 4}, {4, 0}}), {{2, 2, CVCV_CROSSING}}, {}},
      {"polylines_share_a_piece", Poly({{0, 1}, {1, 0}, {3, 0}}), Poly({{2, 0}, {4, 0}, {5, 1}}), {},
       {{P(2, 0), P(3, 0)}}},
      {"spline_line_cross", SplineCtl({{-2, -1}, {2, 1}}, 2), Line(-3, 0, 3, 0), {{0, 0, CVCV_CROSSING}}, {}},
      // y = x² for x in [-1, 1]
      {"parabola_touching_line", SplineCtl({{-1, 1}, {0, -1}, {1, 1}}, 3), Line(-3, 0, 3, 0),
       {{0, 0, CVCV_TOUCHING}}, {}},
      {"parabola_touching_circle", SplineCtl({{-1, 1}, {0, -1}, {1, 1}}, 3), Arc(0, -1, 1, 0, 360),
       {{0, 0, CVCV_TOUCHING}}, {}},
      {"spline_ellipse", SplineCtl({{-3, 0}, {3, 0}}, 2), Ell(0, 0, 2, 1, 0, 0, 360),
       {{-2, 0, CVCV_CROSSING}, {2, 0, CVCV_CROSSING}}, {}},
      {"spline_polyline", SplineCtl({{0, 0}, {4, 4}}, 2), Poly({{0, 4}, {4, 0}}), {{2, 2, CVCV_CROSSING}}, {}},
      {"splines_cross", SplineCtl({{-1, 1}, {0, -1}, {1, 1}}, 3), SplineCtl({{-2, 0.25}, {2, 0.25}}, 2),
       {{-0.5, 0.25, CVCV_CROSSING}, {0.5, 0.25, CVCV_CROSSING}}, {}},
  };
}

class CvCvIntTest : public GeoQuietTest {};

bool bNear(const Position2& a, const Position2& b, double d) { return (a - b).dLength() <= d; }

// Checks one computed answer against the case (A and B as the answer took them).
void CheckAnswer(const PairCase& c, const XGeoCurveSeg2& rA, const XGeoCurveSeg2& rB, const CvCvInt& cv,
                 const std::string& sWhat) {
  ASSERT_TRUE(cv.bCompute()) << sWhat;
  const std::vector<ExpPt>& aExp = c.aPts;
  ASSERT_EQ(cv.iCount(), static_cast<int32_t>(aExp.size())) << sWhat;
  for (const ExpPt& e : aExp) {
    bool bFound = false;
    for (int32_t i = 0; i < cv.iCount(); ++i) {
      const CvCvIntPt* p = cv.pAt(i);
      if (!bNear(p->sPos2(), Position2(e.x, e.y), 2 * TOL)) continue;
      bFound = true;
      EXPECT_EQ(p->eKind(), e.eKind) << sWhat << " at " << e.x << "," << e.y;
    }
    EXPECT_TRUE(bFound) << sWhat << ": no point at " << e.x << "," << e.y;
  }
  // Every point lies on both segments, its curve points carry the position
  // and both parameters, and the list runs by the parameter on A.
  for (int32_t i = 0; i < cv.iCount(); ++i) {
    const CvCvIntPt* p = cv.pAt(i);
    EXPECT_TRUE(bNear(rA.pCurve()->sPos2At(p->dParA()), p->sPos2(), TOL)) << sWhat << " #" << i;
    EXPECT_TRUE(bNear(rB.pCurve()->sPos2At(p->dParB()), p->sPos2(), TOL)) << sWhat << " #" << i;
    EXPECT_TRUE(rA.bContains(*p->pCvPt2A())) << sWhat << " #" << i;
    EXPECT_TRUE(rB.bContains(*p->pCvPt2B())) << sWhat << " #" << i;
    EXPECT_EQ(p->pCvPt2()->sPos2(), p->sPos2());
    EXPECT_EQ(p->pCvPt2B()->dPar(), p->dParB());
    if (i > 0) {
      EXPECT_LE(cv.pAt(i - 1)->dParA(), p->dParA()) << sWhat;
    }
  }
  EXPECT_EQ(cv.pFirst(), cv.pAt(0));
  EXPECT_EQ(cv.pLast(), cv.iCount() ? cv.pAt(cv.iCount() - 1) : nullptr);
  // Overlaps: partial ones by their end positions, whole ones by count.
  int iFull = 0;
  std::vector<const CvCvIntOverlap*> aPartial;
  for (int32_t i = 0; i < cv.iOverlapCount(); ++i) {
    const CvCvIntOverlap* o = cv.pOverlapAt(i);
    if (o->bFull) {
      ++iFull;
      continue;
    }
    aPartial.push_back(o);
    EXPECT_LT(o->dParA0, o->dParA1) << sWhat;
    // The ends correspond on both curves.
    EXPECT_TRUE(bNear(rA.pCurve()->sPos2At(o->dParA0), rB.pCurve()->sPos2At(o->dParB0), TOL)) << sWhat;
    EXPECT_TRUE(bNear(rA.pCurve()->sPos2At(o->dParA1), rB.pCurve()->sPos2At(o->dParB1), TOL)) << sWhat;
  }
  EXPECT_EQ(iFull, c.iFullOverlaps) << sWhat;
  ASSERT_EQ(aPartial.size(), c.aOverlaps.size()) << sWhat;
  for (size_t i = 0; i < aPartial.size(); ++i) {
    const Position2 p0 = rA.pCurve()->sPos2At(aPartial[i]->dParA0);
    const Position2 p1 = rA.pCurve()->sPos2At(aPartial[i]->dParA1);
    const ExpOverlap& e = c.aOverlaps[i];
    const bool bForward = bNear(p0, e.sFrom, 2 * TOL) && bNear(p1, e.sTo, 2 * TOL);
    const bool bBackward = bNear(p0, e.sTo, 2 * TOL) && bNear(p1, e.sFrom, 2 * TOL);
    EXPECT_TRUE(bForward || bBackward) << sWhat << ": overlap " << p0.x << "," << p0.y << " to " << p1.x << ","
                                       << p1.y;
  }
}

TEST_F(CvCvIntTest, PairTableBothWays) {
  for (const PairCase& c : Cases()) {
    XGeoCurveSeg2* pA = c.fnA();
    XGeoCurveSeg2* pB = c.fnB();
    {
      const CvCvInt ab(pA, pB);
      CheckAnswer(c, *pA, *pB, ab, std::string(c.pcName) + " (A,B)");
      const CvCvInt ba(pB, pA);
      CheckAnswer(c, *pB, *pA, ba, std::string(c.pcName) + " (B,A)");
      // The same points both ways round.
      if (ab.iCount() == ba.iCount()) {
        for (int32_t i = 0; i < ab.iCount(); ++i) {
          bool bSeen = false;
          for (int32_t j = 0; j < ba.iCount(); ++j)
            if (bNear(ab.pAt(i)->sPos2(), ba.pAt(j)->sPos2(), TOL) && ab.pAt(i)->eKind() == ba.pAt(j)->eKind())
              bSeen = true;
          EXPECT_TRUE(bSeen) << c.pcName << " point " << i << " only one way round";
        }
      }
    }
    DeleteIfAllowed(pA);
    DeleteIfAllowed(pB);
  }
}

// The tolerance band: a line ending short of another by just under / just
// over the minimum distance, and a line passing a circle at that distance.
TEST_F(CvCvIntTest, ToleranceBoundaries) {
  struct Row {
    double dGap;
    int32_t iExpected;
  };
  const Row aRows[] = {{0.0, 1}, {0.5 * TOL, 1}, {0.99 * TOL, 1}, {1.01 * TOL, 0}, {10 * TOL, 0}};
  for (const Row& r : aRows) {
    XGeoStraightSeg2 base(nullptr, Position2(0, 0), Position2(4, 0));
    XGeoStraightSeg2 stub(nullptr, Position2(2, r.dGap), Position2(2, 3));
    const CvCvInt t(&base, &stub);
    ASSERT_TRUE(t.bCompute());
    EXPECT_EQ(t.iCount(), r.iExpected) << "T gap " << r.dGap;
    if (t.iCount() == 1) {
      EXPECT_EQ(t.pFirst()->dParB(), stub.dParStart()) << "snapped onto the end";
    }

    XGeoStraightSeg2 pass(nullptr, Position2(-3, 1 + r.dGap), Position2(3, 1 + r.dGap));
    XGeoCircleSeg2 circle(nullptr, Position2(0, 0), 1.0, 0.0, 360.0);
    const CvCvInt c(&pass, &circle);
    ASSERT_TRUE(c.bCompute());
    EXPECT_EQ(c.iCount(), r.iExpected) << "circle gap " << r.dGap;
    if (c.iCount() == 1) {
      EXPECT_EQ(c.pFirst()->eKind(), CVCV_TOUCHING);
    }
  }
}

// Whole carriers: a straight has no ends, a circle runs over one period.
TEST_F(CvCvIntTest, WholeCarriers) {
  XLStraight2 line(nullptr, Position2(10, 0.5), UnitVec2(1, 0));
  XLCircle2 circle(nullptr, Position2(0, 0), 1.0);
  const CvCvInt lc(&line, &circle);
  ASSERT_TRUE(lc.bCompute());
  ASSERT_EQ(lc.iCount(), 2) << "the line far from its base still meets the circle";
  EXPECT_NEAR(lc.pFirst()->sPos2().x, -R3, 1e-12);
  EXPECT_NEAR(lc.pLast()->sPos2().x, R3, 1e-12);
  EXPECT_LT(lc.pFirst()->dParA(), lc.pLast()->dParA());
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_GE(lc.pAt(i)->dParB(), 0.0);
    EXPECT_LT(lc.pAt(i)->dParB(), 2 * D_PI);
  }

  XLStraight2 same(nullptr, Position2(-4, 0.5), Position2(7, 0.5), 3.0);
  const CvCvInt ll(&line, &same);
  ASSERT_TRUE(ll.bCompute());
  EXPECT_EQ(ll.iCount(), 0);
  ASSERT_EQ(ll.iOverlapCount(), 1);
  const CvCvIntOverlap* o = ll.pOverlapAt(0);
  EXPECT_TRUE(bNear(same.sPos2At(o->dParB0), line.sPos2At(o->dParA0), 1e-6));
  EXPECT_TRUE(o->bSameSense());

  XLCircle2 circleCw(nullptr, Position2(0, 0), 1.0, UnitVec2(0, 1), 0);
  const CvCvInt cc(&circle, &circleCw);
  ASSERT_TRUE(cc.bCompute());
  ASSERT_EQ(cc.iOverlapCount(), 1);
  EXPECT_TRUE(cc.pOverlapAt(0)->bFull);
  EXPECT_FALSE(cc.pOverlapAt(0)->bSameSense()) << "the clockwise circle runs the other way";
}

TEST_F(CvCvIntTest, FailureAndNoInput) {
  const CvCvInt none(static_cast<const XLCurve2*>(nullptr), static_cast<const XLCurve2*>(nullptr));
  EXPECT_FALSE(none.bCompute());
  EXPECT_EQ(none.iCount(), 0);
  EXPECT_EQ(none.pFirst(), nullptr);
  EXPECT_EQ(none.pAt(0), nullptr);
  EXPECT_EQ(none.pOverlapAt(0), nullptr);
  // A flat ellipse is not solved in closed form: a reported failure, no
  // points made up.
  XLStraight2 line(nullptr, Position2(0, -1), UnitVec2(0, 1));
  XLEllipse2 flat(nullptr, Position2(0, 0), 2.0, 0.0, UnitVec2(1, 0));
  const CvCvInt f(&line, &flat);
  EXPECT_FALSE(f.bCompute());
  EXPECT_EQ(f.iCount(), 0);
  rApp().vErrors.clear();
}

// ---------------------------------------------------------------- array forms

TEST_F(CvCvIntTest, IntersectCurvesAppendsAndCounts) {
  XGeoStraightSeg2 line(nullptr, Position2(-2, 0), Position2(2, 0));
  XGeoCircleSeg2 circle(nullptr, Position2(0, 0), 1.0, 0.0, 360.0);
  GeoHeapArray<double> a1, a2;
  ASSERT_TRUE(a1.bResize(3, -7.0));
  int bFound = 0;
  int32_t iCount = 5;
  ASSERT_TRUE(CvCvInt::IntersectCurves(line, circle, a1, 3, a2, 0, bFound, iCount));
  EXPECT_EQ(bFound, 1);
  EXPECT_EQ(iCount, 7) << "the count given in is added to";
  ASSERT_EQ(a1.w4Count(), 5u);
  EXPECT_EQ(a1[2], -7.0) << "entries before the start index stay";
  // In the order of the parameter along the line; positions through
  // CurveParArrayPos2At.
  EXPECT_LT(a1[3], a1[4]);
  EXPECT_TRUE(bNear(CurveParArrayPos2At(line, a1, 3), Position2(-1, 0), 1e-12));
  EXPECT_TRUE(bNear(CurveParArrayPos2At(circle, a2, 1), Position2(1, 0), 1e-12));
  EXPECT_EQ(CurveParArrayPos2At(line, a1, 9), Position2()) << "past the count";

  XGeoStraightSeg2 far(nullptr, Position2(5, 5), Position2(6, 6));
  ASSERT_TRUE(CvCvInt::IntersectCurves(far, circle, a1, 0, a2, 0, bFound, iCount));
  EXPECT_EQ(bFound, 0);
  EXPECT_EQ(iCount, 7);

  // Overlapping segments meet: the ends of the overlap are reported.
  XGeoStraightSeg2 onLine(nullptr, Position2(1, 0), Position2(3, 0));
  iCount = 0;
  ASSERT_TRUE(CvCvInt::IntersectCurves(line, onLine, a1, 0, a2, 0, bFound, iCount));
  EXPECT_EQ(bFound, 1);
  EXPECT_EQ(iCount, 2);
  EXPECT_TRUE(bNear(CurveParArrayPos2At(line, a1, 0), Position2(1, 0), 1e-9));
  EXPECT_TRUE(bNear(CurveParArrayPos2At(line, a1, 1), Position2(2, 0), 1e-9));
}

// A segment of length 0 lying on another curve meets it in one point, never
// in an overlap of length 0, whichever curve comes first and whatever the
// other curve is (also a segment of length 0 at the same place).
TEST_F(CvCvIntTest, ASegmentOfLengthZeroMeetsACurveThroughItInOnePoint) {
  const Position2 sAt(1, 0);
  std::vector<std::pair<const char*, SegMaker>> aZero = {
      {"straight", Line(1, 0, 1, 0)},
      {"circular", [] {
         return new XGeoCircleSeg2(new XLCircle2(nullptr, Position2(0, 1), 1.0 * std::sqrt(2.0)), null_Arc,
                                   -0.25 * D_PI, -0.25 * D_PI);
       }},
      {"elliptic", [] {
         return new XGeoEllipseSeg2(new XLEllipse2(nullptr, Position2(-1, 0), 2.0, 1.0, UnitVec2(1, 0)), null_Arc, 0.0,
                                    0.0);
       }},
  };
  std::vector<std::pair<const char*, SegMaker>> aThrough = {
      {"line_along", Line(0, 0, 2, 0)},
      {"line_across", Line(1, -1, 1, 1)},
      {"line_ending_there", Line(1, 0, 3, 0)},
      {"circle", Arc(0, 0, 1, 0, 360)},
      {"arc", Arc(0, 0, 1, -90, 180)},
      {"ellipse", Ell(0, 0, 1, 0.5, 0, 0, 360)},
      {"zero_straight", Line(1, 0, 1, 0)},
  };
  for (const auto& [pcZero, fnZero] : aZero) {
    for (const auto& [pcOther, fnOther] : aThrough) {
      XGeoCurveSeg2* pZero = fnZero();
      XGeoCurveSeg2* pOther = fnOther();
      ASSERT_EQ(pZero->eArcType(), null_Arc) << pcZero;
      ASSERT_TRUE(bNear(pZero->sPos2Start(), sAt, 1e-12)) << pcZero;
      for (int iSwap = 0; iSwap < 2; ++iSwap) {
        const std::string sWhat = std::string(pcZero) + " with " + pcOther + (iSwap ? " swapped" : "");
        const CvCvInt cv = iSwap ? CvCvInt(pOther, pZero) : CvCvInt(pZero, pOther);
        ASSERT_TRUE(cv.bCompute()) << sWhat;
        EXPECT_EQ(cv.iOverlapCount(), 0) << sWhat;
        ASSERT_EQ(cv.iCount(), 1) << sWhat;
        EXPECT_TRUE(bNear(cv.pAt(0)->sPos2(), sAt, 1e-9)) << sWhat;
      }
      GeoHeapArray<double> a1, a2;
      int bFound = 0;
      int32_t iCount = 0;
      ASSERT_TRUE(CvCvInt::IntersectCurves(*pOther, *pZero, a1, 0, a2, 0, bFound, iCount)) << pcZero << pcOther;
      EXPECT_EQ(iCount, 1) << pcZero << " with " << pcOther;
      DeleteIfAllowed(pZero);
      DeleteIfAllowed(pOther);
    }
  }
  // Off the other curve it meets nothing.
  XGeoStraightSeg2 zero(nullptr, Position2(1, 0.5), Position2(1, 0.5));
  XGeoStraightSeg2 line(nullptr, Position2(0, 0), Position2(2, 0));
  const CvCvInt cv(&zero, &line);
  ASSERT_TRUE(cv.bCompute());
  EXPECT_EQ(cv.iCount() + cv.iOverlapCount(), 0);
}

// The side records: for a line through a face border, the border segment's
// parts on both sides of the line (1 right, 2 left), and at an end only the
// part that exists counts.
TEST_F(CvCvIntTest, IntersectSegsSideRecords) {
  XLStraight2 line(nullptr, Position2(0, 0), UnitVec2(1, 0));  // the x axis, running in +x
  struct Row {
    const char* pcName;
    SegMaker fnSeg;
    int32_t iCount;
    int32_t eKind;
    int32_t eSegBefore;
    int32_t eSegAfter;
    int32_t eLineBefore;
    int32_t eLineAfter;
  };
  const Row aRows[] = {
      // upward segment: its start part lies right of the line (below), its end part left
      {"crossing_up", Line(1, -1, 1, 1), 1, CVCV_CROSSING, 1, 2, 2, 1},
      {"crossing_down", Line(1, 1, 1, -1), 1, CVCV_CROSSING, 2, 1, 1, 2},
      // an arc touching the line from above: both its parts on the left of
      // the line; the line's parts lie outside the counter-clockwise
      // circle, on its right
      {"touching_arc", Arc(0, 1, 1, 180, 180), 1, CVCV_TOUCHING, 2, 2, 1, 1},
      {"miss", Line(0, 1, 2, 1), 0, 0, 0, 0, 0, 0},
  };
  for (const Row& r : aRows) {
    XGeoCurveSeg2* pSeg = r.fnSeg();
    GeoHeapArray<double> pl, ps;
    GeoHeapArray<CvCvIntSide> sl, ss;
    int32_t iCount = 0;
    ASSERT_TRUE(CvCvInt::IntersectSegs(line, *pSeg, pl, ps, sl, ss, iCount)) << r.pcName;
    ASSERT_EQ(iCount, r.iCount) << r.pcName;
    if (iCount == 1) {
      EXPECT_EQ(ss[0].eKind, r.eKind) << r.pcName;
      EXPECT_EQ(ss[0].eSideBefore, r.eSegBefore) << r.pcName;
      EXPECT_EQ(ss[0].eSideAfter, r.eSegAfter) << r.pcName;
      EXPECT_EQ(sl[0].eSideBefore, r.eLineBefore) << r.pcName;
      EXPECT_EQ(sl[0].eSideAfter, r.eLineAfter) << r.pcName;
      EXPECT_TRUE(bNear(line.sPos2At(pl[0]), pSeg->pCurve()->sPos2At(ps[0]), TOL)) << r.pcName;
    }
    DeleteIfAllowed(pSeg);
  }
  // Appending: a second call writes behind the first.
  XGeoStraightSeg2 s1(nullptr, Position2(1, -1), Position2(1, 1));
  XGeoStraightSeg2 s2(nullptr, Position2(3, 1), Position2(3, -1));
  GeoHeapArray<double> pl, ps;
  GeoHeapArray<CvCvIntSide> sl, ss;
  int32_t iCount = 0;
  ASSERT_TRUE(CvCvInt::IntersectSegs(line, s1, pl, ps, sl, ss, iCount));
  ASSERT_TRUE(CvCvInt::IntersectSegs(line, s2, pl, ps, sl, ss, iCount));
  ASSERT_EQ(iCount, 2);
  EXPECT_NEAR(line.sPos2At(pl[0]).x, 1.0, 1e-12);
  EXPECT_NEAR(line.sPos2At(pl[1]).x, 3.0, 1e-12);
  EXPECT_EQ(ss[1].eSideBefore, 2);

  // An overlap on the line: its ends with the kind of an overlap and side 0
  // on the overlapping part.
  XGeoStraightSeg2 on(nullptr, Position2(2, 0), Position2(5, 0));
  iCount = 0;
  ASSERT_TRUE(CvCvInt::IntersectSegs(line, on, pl, ps, sl, ss, iCount));
  ASSERT_EQ(iCount, 2);
  EXPECT_EQ(ss[0].eKind, CVCV_OVERLAP);
  EXPECT_EQ(ss[0].eSideAfter, 0);
  EXPECT_EQ(ss[1].eSideBefore, 0);
}

TEST_F(CvCvIntTest, ClipGivesParametersOnTheFirstCarrier) {
  // Circle first: radians on the circle.
  XLCircle2 circle(nullptr, Position2(0, 0), 2.0);
  XLStraight2 vertical(nullptr, Position2(1, -5), UnitVec2(0, 1));
  GeoHeapArray<double> a;
  int32_t n = -1;
  ASSERT_TRUE(CvCvInt::_Clip(circle, vertical, a, n));
  ASSERT_EQ(n, 2);
  EXPECT_NEAR(a[0], D_PI / 3, 1e-12);
  EXPECT_NEAR(a[1], 5 * D_PI / 3, 1e-12);
  XLStraight2 away(nullptr, Position2(3, -5), UnitVec2(0, 1));
  ASSERT_TRUE(CvCvInt::_Clip(circle, away, a, n));
  EXPECT_EQ(n, 0);
}

TEST_F(CvCvIntTest, PositionArrayAt) {
  GeoHeapArray<Position2> arr;
  ASSERT_TRUE(arr.bAppend(Position2(1, 2)));
  ASSERT_TRUE(arr.bAppend(Position2(3, 4)));
  Position2 p(9, 9);
  PositionArrayAt(arr, 1, p);
  EXPECT_EQ(p, Position2(3, 4));
  PositionArrayAt(arr, 2, p);
  EXPECT_EQ(p, Position2()) << "at the count: the default value";
  PositionArrayAt(nullptr, 0, 0, p);
  EXPECT_EQ(p, Position2());
}

// ---------------------------------------------------------------- self-intersections and dispatch

TEST_F(CvCvIntTest, SelfIntersectionOfAnalyticCarriersIsEmpty) {
  XGeoStraightSeg2 line(nullptr, Position2(0, 0), Position2(1, 0));
  XGeoCircleSeg2 arc(nullptr, Position2(0, 0), 1.0, 0.0, 300.0);
  XGeoEllipseSeg2 ell(nullptr, Position2(0, 0), 2.0, 1.0, UnitVec2(1, 0), 0.0, 360.0);
  for (const XGeoCurveSeg2* p : {static_cast<const XGeoCurveSeg2*>(&line), static_cast<const XGeoCurveSeg2*>(&arc),
                                 static_cast<const XGeoCurveSeg2*>(&ell)}) {
    int bFlag = 7;
    const CvCvInt self(p, &bFlag);
    EXPECT_TRUE(self.bCompute());
    EXPECT_EQ(self.iCount(), 0);
    EXPECT_EQ(bFlag, 7) << "left as it is for carriers that cannot meet themselves";
  }
  int bFlag = 0;
  const CvCvInt none(static_cast<const XGeoCurveSeg2*>(nullptr), &bFlag);
  EXPECT_FALSE(none.bCompute());
  EXPECT_EQ(bFlag, 1);
}

// A routine registered for (X, Y) also serves (Y, X), mirrored; a later
// registration replaces the earlier one.
bool FakeStraightCircle(const XLCurve2&, const XLCurve2&, CvCvIntRaw& rOut) {
  rOut.AddHit(0.25, 1.5, Position2(7, 7), CVCV_CROSSING);
  rOut.AddOverlap(1.0, 2.0, 3.0, 2.5);
  return true;
}

TEST_F(CvCvIntTest, DispatchMirrorsSwappedPairs) {
  bool bSwap = false;
  const CvCvIntPairFn pfnOld = CvCvIntDispatch::pfnPair(CVK_STRAIGHT, CVK_CIRCLE, bSwap);
  ASSERT_NE(pfnOld, nullptr);
  EXPECT_FALSE(bSwap);
  EXPECT_EQ(CvCvIntDispatch::pfnPair(CVK_CIRCLE, CVK_STRAIGHT, bSwap), pfnOld);
  EXPECT_TRUE(bSwap);
  EXPECT_EQ(CvCvIntDispatch::pfnPair(CVK_NONE, CVK_CIRCLE, bSwap), nullptr);

  CvCvIntDispatch::RegisterPair(CVK_STRAIGHT, CVK_CIRCLE, &FakeStraightCircle);
  XLStraight2 line(nullptr, Position2(0, 0), UnitVec2(1, 0));
  XLCircle2 circle(nullptr, Position2(0, 0), 1.0);
  CvCvIntRaw raw;
  const bool bOk = CvCvIntDispatch::bIntersectCarriers(circle, line, raw);
  CvCvIntDispatch::RegisterPair(CVK_STRAIGHT, CVK_CIRCLE, pfnOld);
  ASSERT_TRUE(bOk);
  ASSERT_EQ(raw.aHits.size(), 1u);
  EXPECT_EQ(raw.aHits[0].dParA, 1.5);
  EXPECT_EQ(raw.aHits[0].dParB, 0.25);
  ASSERT_EQ(raw.aOverlaps.size(), 1u);
  // B ran backwards along A: the mirrored overlap grows on the new A.
  EXPECT_EQ(raw.aOverlaps[0].dParA0, 2.5);
  EXPECT_EQ(raw.aOverlaps[0].dParA1, 3.0);
  EXPECT_EQ(raw.aOverlaps[0].dParB0, 2.0);
  EXPECT_EQ(raw.aOverlaps[0].dParB1, 1.0);

  EXPECT_EQ(eCvCarrierKindOf(&line), CVK_STRAIGHT);
  EXPECT_EQ(eCvCarrierKindOf(&circle), CVK_CIRCLE);
  EXPECT_EQ(eCvCarrierKindOf(nullptr), CVK_NONE);
}

// Refinement and classification on their own.
TEST_F(CvCvIntTest, RefineAndClassify) {
  XLCircle2 a(nullptr, Position2(0, 0), 1.0);
  XLCircle2 b(nullptr, Position2(1, 0), 1.0);
  double dA = 1.0, dB = 2.0;  // near (0.5, 0.866)
  ASSERT_TRUE(bCvCvIntRefine(a, b, dA, dB));
  EXPECT_NEAR(dA, D_PI / 3, 1e-12);
  EXPECT_NEAR(dB, 2 * D_PI / 3, 1e-12);
  EXPECT_EQ(eCvCvIntClassify(a, dA, b, dB), CVCV_CROSSING);

  XLStraight2 tangent(nullptr, Position2(0, 1), UnitVec2(1, 0));
  double t = 0.1, u = 1.4;
  ASSERT_TRUE(bCvCvIntRefine(tangent, a, t, u));
  EXPECT_NEAR(t, 0.0, 1e-3);
  EXPECT_EQ(eCvCvIntClassify(tangent, t, a, u), CVCV_TOUCHING);

  XLStraight2 away(nullptr, Position2(0, 3), UnitVec2(1, 0));
  double s = 0.0, v = D_PI / 2;
  EXPECT_FALSE(bCvCvIntRefine(away, a, s, v));
  EXPECT_EQ(s, 0.0) << "unchanged on failure";

  EXPECT_EQ(eCvCvIntSideOf(tangent, 0.0, Position2(0, 0)), 1);
  EXPECT_EQ(eCvCvIntSideOf(tangent, 0.0, Position2(0, 2)), 2);
  EXPECT_EQ(eCvCvIntSideOf(tangent, 0.0, Position2(5, 1 + 0.5 * TOL)), 0);
}

}  // namespace

namespace {

// The side of a position relative to a whole analytic carrier by its own
// equation: the sign of the line's signed distance, of |p − c| − r, of the
// ellipse's implicit function.
double dImplicit(const XLCurve2& rCurve, const Position2& p) {
  if (const auto* s = dynamic_cast<const XLStraight2*>(&rCurve)) return s->dSignedDistance(p);
  if (const auto* c = dynamic_cast<const XLCircle2*>(&rCurve)) return (p - c->sPos2Center()).dLength() - c->dRadius();
  const auto* e = dynamic_cast<const XLEllipse2*>(&rCurve);
  const Vector2 w = p - e->sPos2Center();
  const double x = w * e->uAxis() / e->dRadAxis(), y = w * e->uSecond() / e->dRadCross();
  return x * x + y * y - 1.0;
}

// A small deterministic generator, so that a failure can be replayed.
struct Lcg {
  uint64_t s;
  double dNext(double lo, double hi) {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return lo + (hi - lo) * static_cast<double>(s >> 11) / static_cast<double>(1ULL << 53);
  }
};

XLCurve2* RandomCarrier(Lcg& r, int iKind) {
  const Position2 c(r.dNext(-3, 3), r.dNext(-3, 3));
  const double dAngle = r.dNext(0, 2 * D_PI);
  const UnitVec2 u(std::cos(dAngle), std::sin(dAngle));
  const int bCcw = r.dNext(0, 1) < 0.5 ? 1 : 0;
  switch (iKind) {
    case 0:
      return new XLStraight2(nullptr, c, u, r.dNext(0.5, 3));
    case 1:
      return new XLCircle2(nullptr, c, r.dNext(0.5, 4), u, bCcw);
    default:
      return new XLEllipse2(nullptr, c, r.dNext(0.5, 4), r.dNext(0.3, 3), u, bCcw);
  }
}

}  // namespace

// Random pairs of whole carriers of every analytic kind: every crossing a
// walk along A finds (a change of sign of B's equation) is answered as a
// crossing point, every point lies on both carriers, and the answer is the
// same with the carriers swapped.
TEST_F(CvCvIntTest, RandomPairsAgreeWithAWalk) {
  Lcg r{12345};
  int iChecked = 0;
  for (int iCase = 0; iCase < 300; ++iCase) {
    const int kA = iCase % 3, kB = (iCase / 3) % 3;
    XLCurve2* pA = RandomCarrier(r, kA);
    XLCurve2* pB = RandomCarrier(r, kB);
    const std::string sWhat = "case " + std::to_string(iCase);
    const CvCvInt ab(pA, pB);
    const CvCvInt ba(pB, pA);
    ASSERT_TRUE(ab.bCompute()) << sWhat;
    ASSERT_TRUE(ba.bCompute()) << sWhat;
    EXPECT_EQ(ab.iCount(), ba.iCount()) << sWhat;
    // The walk: over one period of a closed A, over [-50, 50] of length on a
    // straight A (lines crossing farther out are left out of the count).
    double d0 = 0.0, d1 = 2 * D_PI;
    if (kA == 0) {
      const double dScale = static_cast<XLStraight2*>(pA)->dScale();
      d0 = -50.0 / dScale;
      d1 = 50.0 / dScale;
    }
    int iCrossings = 0;
    double dMinGap = 1e300;
    for (int32_t i = 0; i < ab.iCount(); ++i) {
      const CvCvIntPt* p = ab.pAt(i);
      EXPECT_LE((pA->sPos2At(p->dParA()) - p->sPos2()).dLength(), TOL) << sWhat;
      EXPECT_LE((pB->sPos2At(p->dParB()) - p->sPos2()).dLength(), TOL) << sWhat;
      if (p->eKind() == CVCV_CROSSING && p->dParA() > d0 && p->dParA() < d1) ++iCrossings;
      if (i > 0) dMinGap = std::min(dMinGap, p->dParA() - ab.pAt(i - 1)->dParA());
    }
    constexpr int N = 40000;
    const double h = (d1 - d0) / N;
    if (dMinGap > 4 * h) {
      int iWalk = 0;
      double fPrev = dImplicit(*pB, pA->sPos2At(d0));
      for (int k = 1; k <= N; ++k) {
        const double f = dImplicit(*pB, pA->sPos2At(d0 + k * h));
        if ((f < 0.0) != (fPrev < 0.0)) ++iWalk;
        fPrev = f;
      }
      EXPECT_EQ(iWalk, iCrossings) << sWhat << " kinds " << kA << "," << kB;
      ++iChecked;
    }
    DeleteIfAllowed(pA);
    DeleteIfAllowed(pB);
  }
  EXPECT_GT(iChecked, 250);
}

namespace {

// The closed form of a straight and a circle gives exactly what the general
// path gives: random lines and arcs, many of them placed so that an end
// lies on the other curve or within a few tolerances of it, tangent or
// nearly so, both orders, segments and whole carriers.
TEST_F(CvCvIntTest, TheStraightCircleClosedFormAgreesWithTheGeneralPath) {
  ASSERT_TRUE(CvCvInt::bFastPathsEnabled());
  Lcg r{777};
  int iPoints = 0;
  auto expectSame = [&](const CvCvInt& fast, const CvCvInt& slow, const std::string& sWhat) {
    ASSERT_EQ(fast.bCompute(), slow.bCompute()) << sWhat;
    ASSERT_EQ(fast.iCount(), slow.iCount()) << sWhat;
    ASSERT_EQ(fast.iOverlapCount(), slow.iOverlapCount()) << sWhat;
    for (int32_t i = 0; i < fast.iCount(); ++i) {
      const CvCvIntPt* a = fast.pAt(i);
      const CvCvIntPt* b = slow.pAt(i);
      EXPECT_EQ(a->dParA(), b->dParA()) << sWhat << " #" << i;
      EXPECT_EQ(a->dParB(), b->dParB()) << sWhat << " #" << i;
      EXPECT_EQ(a->sPos2(), b->sPos2()) << sWhat << " #" << i;
      EXPECT_EQ(a->eKind(), b->eKind()) << sWhat << " #" << i;
      EXPECT_EQ(a->pCvPt2B()->dPar(), b->pCvPt2B()->dPar()) << sWhat << " #" << i;
      ++iPoints;
    }
  };
  const double aOffsets[] = {0.0, 0.5 * TOL, TOL, 1.5 * TOL, 2.5 * TOL, 1e-3, 0.3};
  for (int iCase = 0; iCase < 600; ++iCase) {
    const Position2 c(r.dNext(-2, 2), r.dNext(-2, 2));
    const double dRadius = r.dNext(0.1, 3);
    const double dStart = r.dNext(0, 360), dSweep = r.dNext(-360, 360);
    XGeoCircleSeg2 arc(nullptr, c, dRadius, dStart, iCase % 5 == 0 ? 360.0 : dSweep);
    // A line through a point near the circle (often an end of the arc), or
    // one at a distance near the radius from the centre (tangent or nearly).
    const double dOff = aOffsets[iCase % 7];
    const double dDir = r.dNext(0, 2 * D_PI);
    const UnitVec2 u(std::cos(dDir), std::sin(dDir));
    Position2 sThrough;
    if (iCase % 3 == 0) {
      sThrough = arc.sPos2Start() + Vector2(dOff * u.y, -dOff * u.x);
    } else if (iCase % 3 == 1) {
      sThrough = c + Vector2(-u.y, u.x) * (dRadius + (iCase % 2 ? dOff : -dOff));
    } else {
      sThrough = Position2(r.dNext(-3, 3), r.dNext(-3, 3));
    }
    const double dBefore = r.dNext(0, 4), dAfter = r.dNext(0, 4);
    // The end of the line near the circle as well, now and then.
    const double dToCircle = iCase % 4 == 0 ? 0.0 : dAfter;
    XGeoStraightSeg2 line(nullptr, sThrough - Vector2(u.x, u.y) * dBefore, sThrough + Vector2(u.x, u.y) * dToCircle);
    const std::string sWhat = "case " + std::to_string(iCase);
    for (int iForm = 0; iForm < 4; ++iForm) {
      CvCvInt::FastPathsEnable(true);
      const CvCvInt fast1 = iForm == 0   ? CvCvInt(&line, &arc)
                            : iForm == 1 ? CvCvInt(&arc, &line)
                            : iForm == 2 ? CvCvInt(line.pCurve(), &arc)
                                         : CvCvInt(&arc, line.pCurve());
      CvCvInt::FastPathsEnable(false);
      const CvCvInt slow1 = iForm == 0   ? CvCvInt(&line, &arc)
                            : iForm == 1 ? CvCvInt(&arc, &line)
                            : iForm == 2 ? CvCvInt(line.pCurve(), &arc)
                                         : CvCvInt(&arc, line.pCurve());
      CvCvInt::FastPathsEnable(true);
      expectSame(fast1, slow1, sWhat + " form " + std::to_string(iForm));
    }
  }
  EXPECT_GT(iPoints, 1000);
}

}  // namespace

namespace {

// A line at the tolerance's distance outside a circle, with the rounding of
// each placement: touching or missing, never a point that is not a number.
TEST_F(CvCvIntTest, ALineAtTheToleranceOutsideACircleGivesNoPointThatIsNotANumber) {
  Lcg r{4242};
  for (int iCase = 0; iCase < 3000; ++iCase) {
    const Position2 c(r.dNext(-2, 2), r.dNext(-2, 2));
    const double dRadius = r.dNext(0.1, 3);
    const double dDir = r.dNext(0, 2 * D_PI);
    const UnitVec2 u(std::cos(dDir), std::sin(dDir));
    const Position2 sTouch = c + Vector2(-u.y, u.x) * (dRadius + TOL);
    XGeoStraightSeg2 line(nullptr, sTouch - Vector2(u.x, u.y) * 2.0, sTouch + Vector2(u.x, u.y) * 3.0);
    XGeoCircleSeg2 circle(nullptr, c, dRadius, 0.0, 360.0);
    for (int iFast = 0; iFast < 2; ++iFast) {
      CvCvInt::FastPathsEnable(iFast == 1);
      const CvCvInt cv(&line, &circle);
      CvCvInt::FastPathsEnable(true);
      ASSERT_TRUE(cv.bCompute());
      ASSERT_LE(cv.iCount(), 1) << iCase;
      for (int32_t i = 0; i < cv.iCount(); ++i) {
        ASSERT_TRUE(std::isfinite(cv.pAt(i)->sPos2().x) && std::isfinite(cv.pAt(i)->dParB())) << iCase;
        EXPECT_EQ(cv.pAt(i)->eKind(), CVCV_TOUCHING) << iCase;
      }
    }
  }
}

}  // namespace
