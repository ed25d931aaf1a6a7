// Tangent lines: from a position to a circle or ellipse, and the common
// tangents of two carriers. Every line found is checked geometrically: its
// touch points lie on their curves, its direction runs along each curve's
// tangent there, and the line passes through the position (or through both
// touch points).
#include "kernel/cadkernel/geometry/TangCalc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "kernel/cadkernel/geometry/CvPt2.h"
#include "kernel/cadkernel/geometry/XLCircle2.h"
#include "kernel/cadkernel/geometry/XLEllipse2.h"
#include "kernel/cadkernel/geometry/XLStraight2.h"
#include "kernel/cadkernel/geometry/test/GeoTestSupport.h"

namespace {

constexpr double D_TOL = 1e-7;

using MakeCurve = std::function<XLCurve2*()>;

MakeCurve Circle(Position2 c, double r, UnitVec2 uRef = UnitVec2(), int bCcw = 1) {
  return [=] { return new XLCircle2(nullptr, c, r, uRef, bCcw); };
}
MakeCurve Ellipse(Position2 c, double a, double b, double dAxisDegrees, int bCcw = 1) {
  return [=] { return new XLEllipse2(nullptr, c, a, b, dAxisDegrees, bCcw); };
}

// Distance of the position from the carrier.
double dDistance(const XLCurve2* pCurve, const Position2& s) {
  double t = 0.0;
  if (!pCurve->bClosestPar(s, t)) return 1e300;
  return (pCurve->sPos2At(t) - s).dLength();
}

// The curve point lies on its carrier, and the direction runs along the
// carrier's tangent there.
void ExpectTouches(const XLCurve2* pCurve, const CvPt2* pPt, const UnitVec2& uDir, const std::string& sWhat) {
  ASSERT_NE(pPt, nullptr) << sWhat;
  EXPECT_EQ(pPt->pCurve(), pCurve) << sWhat;
  EXPECT_LT(dDistance(pCurve, pPt->sPos2()), D_TOL) << sWhat;
  EXPECT_LT((pCurve->sPos2At(pPt->dPar()) - pPt->sPos2()).dLength(), D_TOL) << sWhat;
  const UnitVec2 uTan = pPt->sVec2Tan();
  EXPECT_LT(std::fabs(Cross(Vector2(uDir.x, uDir.y), Vector2(uTan.x, uTan.y))), D_TOL) << sWhat;
}

// The position lies on the line through the point along the direction
// (within dTol: a position taken as on a curve may lie up to the minimum
// distance off it).
void ExpectOnLine(const Position2& s, const Position2& sOnLine, const UnitVec2& uDir, const std::string& sWhat,
                  double dTol = D_TOL) {
  EXPECT_LT(std::fabs(Cross(Vector2(uDir.x, uDir.y), s - sOnLine)), dTol) << sWhat;
}

class TangCalcTest : public GeoQuietTest {};

// ---- from a position

struct PointCase {
  std::string sName;
  MakeCurve fnCurve;
  Position2 sPos;
  int iCount;
};

TEST_F(TangCalcTest, TangentsFromAPositionTouchTheCurveAndPassThroughThePosition) {
  const XLEllipse2 sample(nullptr, Position2(1, -1), 3.0, 1.0, 30.0, 1);
  const Position2 sOnEllipse = sample.sPos2At(0.7);
  const XLEllipse2 sampleCw(nullptr, Position2(-2, 4), 1.5, 4.0, -70.0, 0);
  const Position2 sOnEllipseCw = sampleCw.sPos2At(4.1);
  const std::vector<PointCase> vCases = {
      {"circle outside", Circle({1, 2}, 2.0), {6, 2}, 2},
      {"circle outside far", Circle({1, 2}, 2.0, UnitVec2(1, 1), 0), {-300, 450}, 2},
      {"circle outside just beyond", Circle({1, 2}, 2.0), {3.001, 2}, 2},
      {"circle on", Circle({1, 2}, 2.0), {3, 2}, 1},
      {"circle on within tolerance", Circle({1, 2}, 2.0), {1, 4 + 2e-7}, 1},
      {"circle inside", Circle({1, 2}, 2.0), {1.5, 2.5}, 0},
      {"circle centre", Circle({1, 2}, 2.0), {1, 2}, 0},
      {"ellipse outside", Ellipse({1, -1}, 3.0, 1.0, 30.0), {1, 3}, 2},
      {"ellipse outside along the axis", Ellipse({1, -1}, 3.0, 1.0, 30.0), {1 + 5 * std::sqrt(3.0) / 2, 1.5}, 2},
      {"ellipse cw outside", Ellipse({-2, 4}, 1.5, 4.0, -70.0, 0), {9, -3}, 2},
      {"ellipse on", Ellipse({1, -1}, 3.0, 1.0, 30.0), sOnEllipse, 1},
      {"ellipse cw on", Ellipse({-2, 4}, 1.5, 4.0, -70.0, 0), sOnEllipseCw, 1},
      {"ellipse inside", Ellipse({1, -1}, 3.0, 1.0, 30.0), {2.5, 0}, 0},
      {"ellipse centre", Ellipse({1, -1}, 3.0, 1.0, 30.0), {1, -1}, 0},
  };
  for (const PointCase& k : vCases) {
    XLCurve2* pCurve = k.fnCurve();
    {
      TangCalc calc(pCurve, k.sPos);
      EXPECT_TRUE(calc.bOk()) << k.sName;
      ASSERT_EQ(calc.iCount(), k.iCount) << k.sName;
      EXPECT_EQ(calc.iCountIncluded(), k.iCount) << k.sName;
      for (int i = 0; i < calc.iCount(); ++i) {
        const TangData& r = calc.rAt(static_cast<uint32_t>(i));
        const std::string sWhat = k.sName + " #" + std::to_string(i);
        EXPECT_EQ(r.pCvPtB, nullptr) << sWhat;
        ExpectTouches(pCurve, r.pCvPtA, r.uDir, sWhat);
        ExpectOnLine(k.sPos, r.pCvPtA->sPos2(), r.uDir, sWhat, k.iCount == 1 ? 1e-6 : D_TOL);
        if (k.iCount == 2) {
          // Pointing from the position to the tangent point.
          EXPECT_GT(r.uDir * (r.pCvPtA->sPos2() - k.sPos), 0.0) << sWhat;
        }
      }
      if (k.iCount == 2) {
        // Two distinct points, ordered by parameter.
        EXPECT_GT((calc.rAt(0).pCvPtA->sPos2() - calc.rAt(1).pCvPtA->sPos2()).dLength(), 1e-4) << k.sName;
        EXPECT_LT(calc.rAt(0).pCvPtA->dPar(), calc.rAt(1).pCvPtA->dPar()) << k.sName;
      }
    }
    DeleteIfAllowed(pCurve);
  }
}

TEST_F(TangCalcTest, TangentLengthFromAPositionToACircle) {
  XLCircle2 circle(nullptr, Position2(0, 0), 3.0);
  TangCalc calc(&circle, Position2(5, 0));
  ASSERT_EQ(calc.iCount(), 2);
  for (uint32_t i = 0; i < 2; ++i) {
    const Position2 s = calc.rAt(i).pCvPtA->sPos2();
    EXPECT_NEAR((s - Position2(5, 0)).dLength(), 4.0, 1e-12);
    EXPECT_NEAR(s.x, 9.0 / 5.0, 1e-12);
    EXPECT_NEAR(std::fabs(s.y), 12.0 / 5.0, 1e-12);
  }
}

// ---- common tangents

struct PairCase {
  std::string sName;
  MakeCurve fnA;
  MakeCurve fnB;
  int iCount;
};

TEST_F(TangCalcTest, CommonTangentsTouchBothCurves) {
  const std::vector<PairCase> vCases = {
      {"circles apart", Circle({0, 0}, 2.0), Circle({10, 1}, 3.0), 4},
      {"circles apart, equal radii", Circle({0, 0}, 1.0, UnitVec2(0, 1), 0), Circle({4, 0}, 1.0), 4},
      {"circles touching outside", Circle({0, 0}, 2.0), Circle({5, 0}, 3.0), 3},
      {"circles intersecting", Circle({0, 0}, 2.0), Circle({3, 0}, 2.0, UnitVec2(-1, 1)), 2},
      {"circles touching inside", Circle({0, 0}, 5.0), Circle({2, 0}, 3.0), 1},
      {"small circle touching inside", Circle({2, 0}, 3.0), Circle({0, 0}, 5.0), 1},
      {"circles nested", Circle({0, 0}, 5.0), Circle({1, 0}, 1.0), 0},
      {"circles concentric", Circle({0, 0}, 5.0), Circle({0, 0}, 2.0), 0},
      {"circles equal", Circle({1, 1}, 2.0), Circle({1, 1}, 2.0, UnitVec2(0, 1), 0), 0},
      {"ellipses apart", Ellipse({0, 0}, 3.0, 1.0, 20.0), Ellipse({9, 4}, 2.0, 0.5, -65.0, 0), 4},
      {"ellipses touching outside", Ellipse({0, 0}, 3.0, 1.0, 0.0), Ellipse({5, 0}, 2.0, 1.0, 0.0), 3},
      {"ellipses intersecting", Ellipse({0, 0}, 3.0, 1.0, 0.0), Ellipse({0, 0}, 3.0, 1.0, 90.0), 4},
      {"ellipse nested", Ellipse({0, 0}, 4.0, 2.0, 10.0), Ellipse({0.5, 0.2}, 2.0, 1.0, 40.0), 0},
      {"ellipses equal", Ellipse({1, 2}, 4.0, 2.0, 10.0), Ellipse({1, 2}, 4.0, 2.0, 10.0), 0},
      {"circle and ellipse apart", Circle({-6, 1}, 1.5), Ellipse({2, 0}, 3.0, 1.0, 35.0), 4},
      {"circle touching ellipse outside", Ellipse({0, 0}, 3.0, 1.0, 0.0), Circle({0, 3}, 2.0), 3},
      {"circle around ellipse, touching twice", Circle({0, 0}, 3.0), Ellipse({0, 0}, 3.0, 1.0, 0.0), 2},
      {"circle intersecting ellipse", Circle({3, 0}, 1.0), Ellipse({0, 0}, 3.0, 1.0, 0.0, 0), 2},
  };
  for (const PairCase& k : vCases) {
    XLCurve2* pA = k.fnA();
    XLCurve2* pB = k.fnB();
    {
      TangCalc calc(pA, pA->sPos2At(0.0), pB, pB->sPos2At(0.0));
      EXPECT_TRUE(calc.bOk()) << k.sName;
      ASSERT_EQ(calc.iCount(), k.iCount) << k.sName;
      if (k.iCount > 0) {
        EXPECT_GE(calc.iCountIncluded(), 1) << k.sName;
      }
      for (int i = 0; i < calc.iCount(); ++i) {
        const TangData& r = calc.rAt(static_cast<uint32_t>(i));
        const std::string sWhat = k.sName + " #" + std::to_string(i);
        ExpectTouches(pA, r.pCvPtA, r.uDir, sWhat + " A");
        ExpectTouches(pB, r.pCvPtB, r.uDir, sWhat + " B");
        ExpectOnLine(r.pCvPtB->sPos2(), r.pCvPtA->sPos2(), r.uDir, sWhat);
        // No line twice.
        for (int j = 0; j < i; ++j) {
          const TangData& o = calc.rAt(static_cast<uint32_t>(j));
          EXPECT_FALSE((o.pCvPtA->sPos2() - r.pCvPtA->sPos2()).dLength() < 1e-5 &&
                       (o.pCvPtB->sPos2() - r.pCvPtB->sPos2()).dLength() < 1e-5)
              << sWhat << " repeats #" << j;
        }
      }
    }
    DeleteIfAllowed(pA);
    DeleteIfAllowed(pB);
  }
}

TEST_F(TangCalcTest, ThePicksLeaveTheNearestTangentUnmarked) {
  struct Case {
    std::string sName;
    MakeCurve fnA;
    MakeCurve fnB;
  };
  const std::vector<Case> vCases = {
      {"circles", Circle({0, 0}, 2.0), Circle({10, 0}, 2.0)},
      {"ellipses", Ellipse({0, 0}, 2.0, 1.0, 15.0), Ellipse({10, 0}, 1.0, 2.0, -10.0)},
  };
  // Picks above both curves ask for the upper outer tangent; picks above A
  // and below B for the inner one that falls from A to B.
  for (const Case& k : vCases) {
    XLCurve2* pA = k.fnA();
    XLCurve2* pB = k.fnB();
    {
      TangCalc upper(pA, Position2(0, 3), pB, Position2(10, 3));
      ASSERT_EQ(upper.iCount(), 4) << k.sName;
      ASSERT_EQ(upper.iCountIncluded(), 1) << k.sName;
      TangCalc cross(pA, Position2(0, 3), pB, Position2(10, -3));
      ASSERT_EQ(cross.iCount(), 4) << k.sName;
      ASSERT_EQ(cross.iCountIncluded(), 1) << k.sName;
      for (int i = 0; i < 4; ++i) {
        const TangData& u = upper.rAt(static_cast<uint32_t>(i));
        if (!u.bExcluded) {
          EXPECT_GT(u.pCvPtA->sPos2().y, 0.5) << k.sName;
          EXPECT_GT(u.pCvPtB->sPos2().y, 0.5) << k.sName;
        }
        const TangData& c = cross.rAt(static_cast<uint32_t>(i));
        if (!c.bExcluded) {
          EXPECT_GT(c.pCvPtA->sPos2().y, 0.5) << k.sName;
          EXPECT_LT(c.pCvPtB->sPos2().y, -0.5) << k.sName;
        }
      }
    }
    DeleteIfAllowed(pA);
    DeleteIfAllowed(pB);
  }
}

TEST_F(TangCalcTest, OtherCarriersGiveNoTangents) {
  XLStraight2 straight(nullptr, Position2(0, 0), UnitVec2(1, 0), 1.0);
  XLCircle2 circle(nullptr, Position2(0, 5), 1.0);
  TangCalc fromPos(&straight, Position2(0, 1));
  EXPECT_FALSE(fromPos.bOk());
  EXPECT_EQ(fromPos.iCount(), 0);
  TangCalc pair(&circle, Position2(0, 6), &straight, Position2(0, 0));
  EXPECT_FALSE(pair.bOk());
  EXPECT_EQ(pair.iCount(), 0);
  TangCalc none(nullptr, Position2(0, 1));
  EXPECT_FALSE(none.bOk());
  EXPECT_EQ(none.iCount(), 0);
}

TEST_F(TangCalcTest, ACurvePointTakenFromTheArrayOutlivesIt) {
  XLCircle2 circle(nullptr, Position2(0, 0), 1.0);
  CvPt2* pKept = nullptr;
  {
    TangCalc calc(&circle, Position2(2, 0));
    ASSERT_EQ(calc.iCount(), 2);
    pKept = calc.rArray().pTakeCvPtA(0);
    EXPECT_EQ(calc.rAt(0).pCvPtA, nullptr);
  }
  ASSERT_NE(pKept, nullptr);
  EXPECT_NEAR(pKept->sPos2().x, 0.5, 1e-12);
  DeleteIfAllowed(pKept);
}

}  // namespace
