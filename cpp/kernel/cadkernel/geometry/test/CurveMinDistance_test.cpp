// Minimum distances: every pair of carrier kinds (both orders, near and
// apart) against a brute-force search, the closed forms, segments (ends,
// interior common normals, crossings), the curve-line distance and failures.
#include "kernel/cadkernel/geometry/CurveMinDistance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "kernel/cadkernel/geometry/XGeoCircleSeg2.h"
#include "kernel/cadkernel/geometry/XGeoEllipseSeg2.h"
#include "kernel/cadkernel/geometry/XGeoPolyLineSeg2.h"
#include "kernel/cadkernel/geometry/XGeoSplineSeg2.h"
#include "kernel/cadkernel/geometry/XGeoStraightSeg2.h"
#include "kernel/cadkernel/geometry/XLCircle2.h"
#include "kernel/cadkernel/geometry/XLEllipse2.h"
#include "kernel/cadkernel/geometry/XLPolyLine2.h"
#include "kernel/cadkernel/geometry/XLSpline2.h"
#include "kernel/cadkernel/geometry/XLStraight2.h"
#include "kernel/cadkernel/geometry/test/GeoTestSupport.h"

namespace {

using kalvtest::KalvTest;

void ExpectNear(const Position2& a, const Position2& b, double dTol, const std::string& sWhat = "") {
  EXPECT_NEAR(a.x, b.x, dTol) << sWhat;
  EXPECT_NEAR(a.y, b.y, dTol) << sWhat;
}

ArrPos2 Points(const std::vector<Position2>& v, const Vector2& vShift) {
  ArrPos2 a(0);
  for (const Position2& p : v) a.Add(p + vShift);
  return a;
}

struct Kind {
  std::string sName;
  std::function<XLCurve2*(const Vector2&)> fnMake;
};

std::vector<Kind> Kinds() {
  return {
      {"straight", [](const Vector2& s) { return new XLStraight2(nullptr, Position2(0, 0.5) + s, UnitVec2(1, 0.3)); }},
      {"circle", [](const Vector2& s) { return new XLCircle2(nullptr, Position2(0.5, 0) + s, 2.0); }},
      {"ellipse",
       [](const Vector2& s) { return new XLEllipse2(nullptr, Position2(-1, 1) + s, 3.0, 1.2, 25.0, 1); }},
      {"polyline",
       [](const Vector2& s) {
         const ArrPos2 a = Points({{-3, -2}, {-1, 2.5}, {1.5, -1}, {3.5, 2}}, s);
         return new XLPolyLine2(nullptr, a, a.Size());
       }},
      {"closed polyline",
       [](const Vector2& s) {
         const ArrPos2 a = Points({{-2, -2}, {2, -2}, {2, 2}, {-2, 2}, {-2, -2}}, s);
         return new XLPolyLine2(nullptr, a, a.Size());
       }},
      {"spline",
       [](const Vector2& s) {
         return new XLSpline2(nullptr, Points({{-4, 0}, {-2, 2}, {0, -1}, {2, 1.5}, {4, -0.5}}, s), 4, 0);
       }},
      {"closed spline",
       [](const Vector2& s) {
         return new XLSpline2(nullptr, Points({{-1, -1}, {1, -1.2}, {1.5, 1}, {-1, 1.3}}, s), 4, 1);
       }},
  };
}

// Dense points of a carrier (a straight over a window around the others).
std::vector<Position2> Dense(const XLCurve2& c, int n) {
  double t0 = 0.0, t1 = 0.0;
  if (c.bIsKindOf(XLStraight2::ClassObj())) {
    t0 = -60.0;
    t1 = 60.0;
    n *= 8;
  } else {
    c.ParRange(t0, t1);
    if (c.dPeriod() > 0.0) t1 = t0 + c.dPeriod();
  }
  std::vector<Position2> v;
  for (int i = 0; i <= n; ++i) v.push_back(c.sPos2At(t0 + (t1 - t0) * i / n));
  return v;
}

// The distance from a position to the carrier.
double dToCurve(const XLCurve2& c, const Position2& p) {
  double t = 0.0;
  if (!c.bClosestPar(p, t)) return 1e300;
  return (c.sPos2At(t) - p).dLength();
}

class CurveMinDistanceTest : public GeoQuietTest {};

TEST_F(CurveMinDistanceTest, EveryPairOfCarrierKindsAgreesWithABruteForceSearch) {
  const std::vector<Kind> vKinds = Kinds();
  const std::vector<Vector2> vShifts = {{0, 0}, {15, 4}, {0.3, 9}};
  for (const Kind& ka : vKinds) {
    XLCurve2* pA = ka.fnMake(Vector2());
    const std::vector<Position2> vA = Dense(*pA, 1500);
    for (const Kind& kb : vKinds) {
      if (ka.sName == "straight" && kb.sName == "straight") continue;  // closed form below
      for (const Vector2& vShift : vShifts) {
        const std::string sWhat = ka.sName + " / " + kb.sName + " + (" + std::to_string(vShift.x) + "," +
                                  std::to_string(vShift.y) + ")";
        XLCurve2* pB = kb.fnMake(vShift);
        CurveMinDistRec r;
        ASSERT_TRUE(CurveMinDistance::bCompute(pA, pB, r)) << sWhat;
        EXPECT_EQ(r.eFlag, 1);
        EXPECT_EQ(r.eContmntFirst, 3);
        EXPECT_EQ(r.eContmntSecond, 3);
        // The points lie on their curves at their parameters and are the
        // distance apart.
        EXPECT_LT(dToCurve(*pA, r.sPos2First), 1e-7) << sWhat;
        EXPECT_LT(dToCurve(*pB, r.sPos2Second), 1e-7) << sWhat;
        ExpectNear(pA->sPos2At(r.dParFirst), r.sPos2First, 1e-9, sWhat);
        ExpectNear(pB->sPos2At(r.dParSecond), r.sPos2Second, 1e-9, sWhat);
        const double dApart = (r.sPos2First - r.sPos2Second).dLength();
        if (r.dDistance == 0.0) {
          EXPECT_LT(dApart, 1e-6) << sWhat;
        } else {
          EXPECT_NEAR(r.dDistance, dApart, 1e-12) << sWhat;
        }
        // Nothing nearer than the answer among dense points of both, and
        // nothing much farther.
        const std::vector<Position2> vB = Dense(*pB, 1500);
        double dBrute = 1e300;
        for (const Position2& p : vA)
          for (const Position2& q : vB) dBrute = std::min(dBrute, (p - q).dLength());
        EXPECT_LE(r.dDistance, dBrute + 1e-9) << sWhat;
        EXPECT_GE(r.dDistance, dBrute - 0.03) << sWhat;
        // The other order: the same distance, the points swapped.
        CurveMinDistRec rBack;
        ASSERT_TRUE(CurveMinDistance::bCompute(pB, pA, rBack)) << sWhat;
        EXPECT_NEAR(rBack.dDistance, r.dDistance, 1e-9) << sWhat;
        if (r.dDistance > 0.0) {
          ExpectNear(rBack.sPos2First, r.sPos2Second, 1e-6, sWhat);
          ExpectNear(rBack.sPos2Second, r.sPos2First, 1e-6, sWhat);
        }
        DeleteIfAllowed(pB);
      }
    }
    DeleteIfAllowed(pA);
  }
}

TEST_F(CurveMinDistanceTest, ClosedFormsOfStraightsAndCircles) {
  struct Case {
    const char* pcName;
    std::function<XLCurve2*()> fnA, fnB;
    double dDistance;
    Position2 sFirst, sSecond;
  };
  const std::vector<Case> vCases = {
      {"parallel straights", [] { return new XLStraight2(nullptr, Position2(1, 1), UnitVec2(1, 0)); },
       [] { return new XLStraight2(nullptr, Position2(5, 4), UnitVec2(-1, 0)); }, 3.0, {1, 1}, {1, 4}},
      {"crossing straights", [] { return new XLStraight2(nullptr, Position2(0, 0), UnitVec2(1, 1)); },
       [] { return new XLStraight2(nullptr, Position2(4, 0), UnitVec2(0, 1)); }, 0.0, {4, 4}, {4, 4}},
      {"straight passing a circle", [] { return new XLStraight2(nullptr, Position2(-9, 5), UnitVec2(1, 0)); },
       [] { return new XLCircle2(nullptr, Position2(2, 1), 3.0); }, 1.0, {2, 5}, {2, 4}},
      {"straight touching a circle", [] { return new XLStraight2(nullptr, Position2(-9, 4), UnitVec2(1, 0)); },
       [] { return new XLCircle2(nullptr, Position2(2, 1), 3.0); }, 0.0, {2, 4}, {2, 4}},
      {"circles apart", [] { return new XLCircle2(nullptr, Position2(0, 0), 1.0); },
       [] { return new XLCircle2(nullptr, Position2(5, 0), 2.0); }, 2.0, {1, 0}, {3, 0}},
      {"circle inside a circle", [] { return new XLCircle2(nullptr, Position2(0, 0), 5.0); },
       [] { return new XLCircle2(nullptr, Position2(1, 0), 2.0); }, 2.0, {5, 0}, {3, 0}},
      {"small circle first", [] { return new XLCircle2(nullptr, Position2(1, 0), 2.0); },
       [] { return new XLCircle2(nullptr, Position2(0, 0), 5.0); }, 2.0, {3, 0}, {5, 0}},
      {"concentric circles", [] { return new XLCircle2(nullptr, Position2(1, 1), 2.0, UnitVec2(0, 1)); },
       [] { return new XLCircle2(nullptr, Position2(1, 1), 0.5); }, 1.5, {1, 3}, {1, 1.5}},
      {"circles touching outside", [] { return new XLCircle2(nullptr, Position2(0, 0), 1.0); },
       [] { return new XLCircle2(nullptr, Position2(3, 0), 2.0); }, 0.0, {1, 0}, {1, 0}},
      {"straight passing an ellipse", [] { return new XLStraight2(nullptr, Position2(0, 3), UnitVec2(1, 0)); },
       [] { return new XLEllipse2(nullptr, Position2(0, 0), 4.0, 1.0, 90.0, 1); }, 0.0, {0, 3}, {0, 3}},
      {"straight beside an ellipse", [] { return new XLStraight2(nullptr, Position2(2, -7), UnitVec2(0, 1)); },
       [] { return new XLEllipse2(nullptr, Position2(0, 0), 4.0, 1.0, 90.0, 1); }, 1.0, {2, 0}, {1, 0}},
  };
  for (const Case& k : vCases) {
    XLCurve2* pA = k.fnA();
    XLCurve2* pB = k.fnB();
    CurveMinDistance d(pA, pB);
    ASSERT_TRUE(d.bFound()) << k.pcName;
    EXPECT_NEAR(d.dDistance(), k.dDistance, 1e-12) << k.pcName;
    if (std::string(k.pcName) != "straight passing an ellipse") {
      ExpectNear(d.sPos2First(), k.sFirst, 1e-9, k.pcName);
      ExpectNear(d.sPos2Second(), k.sSecond, 1e-9, k.pcName);
    } else {
      // Either meeting point will do.
      EXPECT_NEAR(std::fabs(d.sPos2First().y), 3.0, 1e-9);
    }
    DeleteIfAllowed(pA);
    DeleteIfAllowed(pB);
  }
}

TEST_F(CurveMinDistanceTest, SegmentsEndsInteriorPointsAndCrossings) {
  struct Case {
    const char* pcName;
    std::function<XGeoCurveSeg2*()> fnA, fnB;
    double dDistance;
    Position2 sFirst, sSecond;
    int32_t eContA, eContB;
  };
  const std::vector<Case> vCases = {
      // Neither end projects onto the nearest place: the arc bulges towards
      // the middle of the straight.
      {"arc bulging towards a straight",
       [] { return new XGeoStraightSeg2(nullptr, Position2(-3, 0), Position2(3, 0)); },
       [] { return new XGeoCircleSeg2(nullptr, Position2(0, 5), 4.0, 200.0, 140.0); }, 1.0, {0, 0}, {0, 1}, 3, 3},
      {"collinear straights apart", [] { return new XGeoStraightSeg2(nullptr, Position2(0, 0), Position2(1, 0)); },
       [] { return new XGeoStraightSeg2(nullptr, Position2(3, 0), Position2(5, 0)); }, 2.0, {1, 0}, {3, 0}, 4, 2},
      {"crossing straights", [] { return new XGeoStraightSeg2(nullptr, Position2(0, 0), Position2(2, 2)); },
       [] { return new XGeoStraightSeg2(nullptr, Position2(0, 2), Position2(2, 0)); }, 0.0, {1, 1}, {1, 1}, 3, 3},
      {"carriers crossing beyond an end",
       [] { return new XGeoStraightSeg2(nullptr, Position2(0, 0), Position2(1, 0)); },
       [] { return new XGeoStraightSeg2(nullptr, Position2(3, -1), Position2(3, 1)); }, 2.0, {1, 0}, {3, 0}, 4, 3},
      {"arc inside a full circle", [] { return new XGeoCircleSeg2(nullptr, Position2(0, 0), 5.0, 0.0, 360.0); },
       [] { return new XGeoCircleSeg2(nullptr, Position2(0, 1), 2.0, 60.0, 60.0); }, 2.0, {0, 5}, {0, 3}, 3, 3},
      {"quarter arcs of concentric circles",
       [] { return new XGeoCircleSeg2(nullptr, Position2(0, 0), 1.0, 0.0, 90.0); },
       [] { return new XGeoCircleSeg2(nullptr, Position2(0, 0), 3.0, 180.0, 80.0); }, std::sqrt(10.0), {0, 1},
       {-3, 0}, 4, 2},
      {"polyline and elliptic arc",
       [] {
         const Position2 a[] = {{-4, 3}, {0, 2}, {4, 3}};
         return new XGeoPolyLineSeg2(nullptr, a, 3, 0);
       },
       [] { return new XGeoEllipseSeg2(nullptr, Position2(0, 0), 3.0, 1.0, UnitVec2(1, 0), 30.0, 120.0); }, 1.0,
       {0, 2}, {0, 1}, 3, 3},
  };
  for (const Case& k : vCases) {
    XGeoCurveSeg2* pA = k.fnA();
    XGeoCurveSeg2* pB = k.fnB();
    for (int iOrder = 0; iOrder < 2; ++iOrder) {
      const std::string sWhat = std::string(k.pcName) + (iOrder ? " (swapped)" : "");
      CurveMinDistRec r;
      ASSERT_TRUE(iOrder ? CurveMinDistance::bCompute(pB, pA, r) : CurveMinDistance::bCompute(pA, pB, r)) << sWhat;
      if (iOrder) r.Swap();
      EXPECT_NEAR(r.dDistance, k.dDistance, 1e-9) << sWhat;
      ExpectNear(r.sPos2First, k.sFirst, 1e-7, sWhat);
      ExpectNear(r.sPos2Second, k.sSecond, 1e-7, sWhat);
      EXPECT_EQ(r.eContmntFirst, k.eContA) << sWhat;
      EXPECT_EQ(r.eContmntSecond, k.eContB) << sWhat;
    }
    DeleteIfAllowed(pA);
    DeleteIfAllowed(pB);
  }
}

TEST_F(CurveMinDistanceTest, SplineAndPolylineSegmentsThatCrossAreZeroApart) {
  const Position2 aPoly[] = {{-5, -3}, {-1, 4}, {2, -3}, {6, 4}};
  XGeoPolyLineSeg2* pPoly = new XGeoPolyLineSeg2(nullptr, aPoly, 4, 0);
  ArrPos2 aSpl(0);
  for (const Position2& p : {Position2(-6, 0.5), Position2(-2, 1), Position2(2, 0), Position2(6, 1)}) aSpl.Add(p);
  XGeoSplineSeg2* pSpl = new XGeoSplineSeg2(nullptr, aSpl, 4, 0);
  Position2 sA, sB;
  EXPECT_EQ(CurveCurveDistance(*pPoly, *pSpl, sA, sB), 0.0);
  EXPECT_LT((sA - sB).dLength(), 1e-6);
  EXPECT_LT(dToCurve(*pPoly->pCurve(), sA), 1e-9);
  EXPECT_LT(dToCurve(*pSpl->pCurve(), sB), 1e-9);
  DeleteIfAllowed(pPoly);
  DeleteIfAllowed(pSpl);
}

TEST_F(CurveMinDistanceTest, CurveLineDistanceMeasuresToTheWholeLine) {
  // A straight whose points lie far to the right: the line counts all the same.
  XLStraight2* pLine = new XLStraight2(nullptr, Position2(100, 0), Position2(101, 0));
  struct Case {
    const char* pcName;
    std::function<XGeoCurveSeg2*()> fn;
    double dDistance;
    Position2 sOnSeg;
    int32_t eCont;
  };
  const std::vector<Case> vCases = {
      {"upper arc", [] { return new XGeoCircleSeg2(nullptr, Position2(0, 5), 1.0, 0.0, 150.0); }, 5.0,
       {1, 5}, 2},
      {"lower half circle", [] { return new XGeoCircleSeg2(nullptr, Position2(0, 5), 1.0, 180.0, 180.0); }, 4.0,
       {0, 4}, 3},
      {"straight segment across", [] { return new XGeoStraightSeg2(nullptr, Position2(-1, -1), Position2(1, 3)); },
       0.0, {-0.5, 0}, 3},
      {"straight segment ending on the line",
       [] { return new XGeoStraightSeg2(nullptr, Position2(-1, 2), Position2(3, 0)); }, 0.0, {3, 0}, 4},
      {"parallel guide", [] { return new XGeoStraightSeg2(nullptr, Position2(7, -2), UnitVec2(1, 0)); }, 2.0,
       {7, -2}, 3},
      {"ellipse below", [] { return new XGeoEllipseSeg2(nullptr, Position2(3, -4), 2.0, 1.0, UnitVec2(0, 1), 0.0, 360.0); },
       2.0, {3, -2}, 3},
      {"polyline", [] {
         const Position2 a[] = {{-4, 3}, {0, 1.5}, {4, 3}};
         return new XGeoPolyLineSeg2(nullptr, a, 3, 0);
       }, 1.5, {0, 1.5}, 3},
  };
  for (const Case& k : vCases) {
    XGeoCurveSeg2* pSeg = k.fn();
    CurveMinDistance d(pSeg, pLine);
    ASSERT_TRUE(d.bFound()) << k.pcName;
    EXPECT_NEAR(d.dDistance(), k.dDistance, 1e-9) << k.pcName;
    ExpectNear(d.sPos2First(), k.sOnSeg, 1e-7, k.pcName);
    EXPECT_NEAR(d.sPos2Second().y, 0.0, 1e-12) << k.pcName;
    EXPECT_NEAR(d.sPos2Second().x, d.sPos2First().x, 1e-9) << k.pcName;
    EXPECT_EQ(d.rRec().eContmntFirst, k.eCont) << k.pcName;
    EXPECT_EQ(d.rRec().eContmntSecond, 3) << k.pcName;
    ExpectNear(pLine->sPos2At(d.rRec().dParSecond), d.sPos2Second(), 1e-9, k.pcName);
    Position2 sOnSeg, sOnLine;
    EXPECT_NEAR(CurveLineDistance(*pSeg, *pLine, sOnSeg, sOnLine), k.dDistance, 1e-9) << k.pcName;
    DeleteIfAllowed(pSeg);
  }
  // A spline that dips across the line between its interpolation points.
  ArrPos2 a(0);
  for (const Position2& p : {Position2(-3, 1), Position2(-1, 0.2), Position2(1, 0.2), Position2(3, 1)}) a.Add(p);
  XGeoSplineSeg2* pSpl = new XGeoSplineSeg2(nullptr, a, 4, 0);
  CurveMinDistance d(pSpl, pLine);
  ASSERT_TRUE(d.bFound());
  double dLowest = 1e300;
  for (int i = 0; i <= 200000; ++i) dLowest = std::min(dLowest, pSpl->sPos2At(i / 200000.0).y);
  EXPECT_NEAR(d.dDistance(), std::max(0.0, dLowest), 1e-9);
  DeleteIfAllowed(pSpl);
  DeleteIfAllowed(pLine);
}

TEST_F(CurveMinDistanceTest, MissingCurvesAreNotComputed) {
  XLCircle2* pCircle = new XLCircle2(nullptr, Position2(0, 0), 1.0);
  XGeoStraightSeg2* pSeg = new XGeoStraightSeg2(nullptr, Position2(0, 0), Position2(1, 0));
  CurveMinDistRec r;
  r.eFlag = 7;
  EXPECT_FALSE(CurveMinDistance::bCompute(pCircle, static_cast<const XLCurve2*>(nullptr), r));
  EXPECT_EQ(r.eFlag, 0);
  EXPECT_FALSE(CurveMinDistance::bCompute(static_cast<const XGeoCurveSeg2*>(nullptr), pSeg, r));
  EXPECT_FALSE(CurveMinDistance::bCompute(pSeg, static_cast<const XLStraight2*>(nullptr), r));
  EXPECT_FALSE(CurveMinDistance(pSeg, static_cast<const XGeoCurveSeg2*>(nullptr)).bFound());
  DeleteIfAllowed(pCircle);
  DeleteIfAllowed(pSeg);
}

}  // namespace
