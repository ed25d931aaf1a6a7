// The tangent-circle constructions: a table of figures per construction with
// the number of circles expected, every circle checked against its curves
// and points (distance from the centre to each curve = radius, touch points
// on the curves and on the circle), and the failures.
#include "kernel/cadkernel/geometry/TangCirCalc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/cadkernel/geometry/CvPt2.h"
#include "kernel/cadkernel/geometry/XLCircle2.h"
#include "kernel/cadkernel/geometry/XLEllipse2.h"
#include "kernel/cadkernel/geometry/XLStraight2.h"
#include "kernel/cadkernel/geometry/test/GeoTestSupport.h"

namespace {

constexpr double D_TOL = 1e-7;

// A curve of a figure: a straight through a point with a direction, or a
// circle (centre, radius).
struct CurveDef {
  char cKind;  // 'L' or 'C'
  Position2 sP;
  double dX, dY;  // line: direction; circle: radius in dX
};
CurveDef Line(Position2 p, double dx, double dy) { return {'L', p, dx, dy}; }
CurveDef Circle(Position2 c, double r) { return {'C', c, r, 0.0}; }

// The carriers of a figure, freed with it.
class Carriers {
 public:
  explicit Carriers(const std::vector<CurveDef>& v) {
    for (const CurveDef& d : v) {
      if (d.cKind == 'L')
        _v.push_back(new XLStraight2(nullptr, d.sP, UnitVec2(d.dX, d.dY)));
      else
        _v.push_back(new XLCircle2(nullptr, d.sP, d.dX));
    }
  }
  ~Carriers() {
    for (XLCurve2* p : _v) DeleteIfAllowed(p);
  }
  Carriers(const Carriers&) = delete;
  Carriers& operator=(const Carriers&) = delete;
  const XLCurve2& operator[](size_t i) const { return *_v.at(i); }

 private:
  std::vector<XLCurve2*> _v;
};

// Distance from the centre to the curve less the radius: 0 when the circle
// touches the curve. A circle may touch a circle from outside or inside.
double dTouchError(const CurveDef& d, const Position2& sC, double dR) {
  if (d.cKind == 'L') {
    const UnitVec2 n = UnitVec2(d.dX, d.dY).uNormal();
    return std::fabs(std::fabs(n * (sC - d.sP)) - dR);
  }
  const double dD = (sC - d.sP).dLength();
  return std::min(std::fabs(dD - (dR + d.dX)), std::fabs(dD - std::fabs(dR - d.dX)));
}
double dOnCurve(const CurveDef& d, const Position2& s) {
  if (d.cKind == 'L') return std::fabs(UnitVec2(d.dX, d.dY).uNormal() * (s - d.sP));
  return std::fabs((s - d.sP).dLength() - d.dX);
}

// Every solution: radius as asked (when asked), passes the points, touches
// each curve at its slot, the slot's curve point lies on that carrier there;
// no two solutions alike.
void CheckSolutions(const TangCirCalc& rCalc, const Carriers& rCarriers, const std::vector<CurveDef>& vCurves,
                    const std::vector<Position2>& vPoints, double dRadius, const std::string& sWhat) {
  ASSERT_EQ(rCalc.eResult(), TC_OK) << sWhat;
  for (int i = 0; i < rCalc.iCount(); ++i) {
    const TangCirSolution& s = rCalc[i];
    const std::string sAt = sWhat + " #" + std::to_string(i);
    EXPECT_GT(s.dRadius, 0.0) << sAt;
    if (dRadius > 0.0) {
      EXPECT_NEAR(s.dRadius, dRadius, D_TOL) << sAt;
    }
    for (const Position2& p : vPoints) EXPECT_NEAR((p - s.sCentre).dLength(), s.dRadius, D_TOL) << sAt;
    ASSERT_EQ(s.iTouchCount, static_cast<int>(vCurves.size())) << sAt;
    for (size_t k = 0; k < vCurves.size(); ++k) {
      EXPECT_LT(dTouchError(vCurves[k], s.sCentre, s.dRadius), D_TOL) << sAt << " curve " << k;
      EXPECT_LT(dOnCurve(vCurves[k], s.asTouch[k]), D_TOL) << sAt << " curve " << k;
      EXPECT_NEAR((s.asTouch[k] - s.sCentre).dLength(), s.dRadius, D_TOL) << sAt << " curve " << k;
      ASSERT_NE(s.apTouch[k], nullptr) << sAt;
      EXPECT_EQ(s.apTouch[k]->pCurve(), &rCarriers[k]) << sAt;
      EXPECT_LT((s.apTouch[k]->sPos2() - s.asTouch[k]).dLength(), D_TOL) << sAt;
    }
    for (int j = 0; j < i; ++j)
      EXPECT_FALSE((rCalc[j].sCentre - s.sCentre).dLength() < 1e-6 && std::fabs(rCalc[j].dRadius - s.dRadius) < 1e-6)
          << sAt << " repeats #" << j;
  }
}

class TangCirCalcTest : public GeoQuietTest {};

TEST_F(TangCirCalcTest, CirclesAtATouchPointLieOnBothSidesOfEveryCarrierKind) {
  std::vector<XLCurve2*> v = {new XLStraight2(nullptr, Position2(1, 1), UnitVec2(1, 2)),
                              new XLCircle2(nullptr, Position2(-2, 3), 4.0),
                              new XLEllipse2(nullptr, Position2(1, -1), 5.0, 2.0, 30.0)};
  for (XLCurve2* p : v) {
    // A touch point given a little off the curve, along its normal.
    UnitVec2 uN;
    double dCurv = 0.0;
    p->NormalAt(0.7, uN, dCurv);
    const Position2 sNear = p->sPos2At(0.7) + 1e-3 * uN;
    TangCirCalc calc(*p, sNear, 1.5);
    ASSERT_EQ(calc.eResult(), TC_OK);
    ASSERT_EQ(calc.iCount(), 2);
    const Position2 sT = p->sPos2At(0.7);
    UnitVec2 uT;
    double dScale = 0.0;
    p->TangentAt(0.7, uT, dScale);
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(calc[i].dRadius, 1.5, 1e-12);
      EXPECT_LT((calc[i].asTouch[0] - sT).dLength(), 1e-9);
      EXPECT_NEAR((calc[i].sCentre - sT).dLength(), 1.5, 1e-9);
      EXPECT_NEAR(uT * (calc[i].sCentre - sT), 0.0, 1e-9);  // the centre on the normal
      ASSERT_NE(calc[i].apTouch[0], nullptr);
      EXPECT_NEAR(calc[i].apTouch[0]->dPar(), 0.7, 1e-6);
    }
    // One on each side.
    EXPECT_LT(Cross(uT.x * Vector2(1, 0) + uT.y * Vector2(0, 1), calc[0].sCentre - sT) *
                  Cross(uT.x * Vector2(1, 0) + uT.y * Vector2(0, 1), calc[1].sCentre - sT),
              0.0);
  }
  for (XLCurve2* p : v) DeleteIfAllowed(p);
}

TEST_F(TangCirCalcTest, CirclesOfARadiusThroughTwoPoints) {
  struct Case {
    Position2 a, b;
    double r;
    int n;
  };
  const std::vector<Case> vCases = {
      {{0, 0}, {4, 0}, 2.5, 2}, {{0, 0}, {4, 0}, 2.0, 1}, {{0, 0}, {4, 0}, 1.0, 0},
      {{1e4, -3e3}, {1e4 + 1, -3e3 + 1}, 10.0, 2},
  };
  const Carriers none({});
  for (const Case& k : vCases) {
    TangCirCalc calc;
    EXPECT_EQ(calc.iRadiusTwoPoints(k.a, k.b, k.r), k.n);
    CheckSolutions(calc, none, {}, {k.a, k.b}, k.r, "r=" + std::to_string(k.r));
  }
}

TEST_F(TangCirCalcTest, CirclesOfARadiusThroughAPointTouchingACurve) {
  struct Case {
    const char* pcName;
    CurveDef c;
    Position2 p;
    double r;
    int n;
  };
  const std::vector<Case> vCases = {
      {"line, point near", Line({0, 0}, 1, 0), {0, 3}, 2.0, 2},
      {"line, point too far", Line({0, 0}, 1, 0), {0, 10}, 2.0, 0},
      {"line, point on it", Line({0, 0}, 1, 1), {2, 2}, 2.0, 2},
      {"circle, point outside", Circle({0, 0}, 2), {5, 0}, 2.0, 2},
      {"circle, point on it", Circle({1, 1}, 2), {1, 3}, 0.5, 2},
      {"circle, point on it, larger radius", Circle({1, 1}, 2), {3, 1}, 7.0, 2},
      {"circle, point inside", Circle({0, 0}, 5), {1, 0}, 2.5, 2},
      {"circle, point inside, radius too small", Circle({0, 0}, 5), {1, 0}, 1.5, 0},
  };
  for (const Case& k : vCases) {
    const Carriers cv({k.c});
    TangCirCalc calc;
    EXPECT_EQ(calc.iRadiusPointCurve(k.p, cv[0], k.r), k.n) << k.pcName;
    CheckSolutions(calc, cv, {k.c}, {k.p}, k.r, k.pcName);
  }
}

TEST_F(TangCirCalcTest, CircleThroughAPointTouchingALineAtItsPoint) {
  struct Case {
    Position2 p, onLine;
    double nx, ny;
    int n;
    double r;
  };
  const std::vector<Case> vCases = {
      {{3, 1}, {0, 0}, 0, 1, 1, 5.0},
      {{3, -1}, {0, 0}, 0, 1, 1, 5.0},
      {{-1, 7}, {2, 2}, 0.6, 0.8, 1, -1},
      {{5, 0}, {0, 0}, 0, 1, 0, 0},  // the point on the line
      {{0, 0}, {0, 0}, 0, 1, 0, 0},  // the point at the touch point
  };
  for (const Case& k : vCases) {
    const UnitVec2 n(k.nx, k.ny);
    TangCirCalc calc;
    ASSERT_EQ(calc.iPointLineAt(k.p, k.onLine, n), k.n);
    EXPECT_EQ(calc.eResult(), TC_OK);
    for (int i = 0; i < calc.iCount(); ++i) {
      const TangCirSolution& s = calc[i];
      if (k.r > 0) {
        EXPECT_NEAR(s.dRadius, k.r, 1e-9);
      }
      EXPECT_NEAR((k.p - s.sCentre).dLength(), s.dRadius, 1e-9);
      ASSERT_EQ(s.iTouchCount, 1);
      EXPECT_LT((s.asTouch[0] - k.onLine).dLength(), 1e-9);
      EXPECT_EQ(s.apTouch[0], nullptr);
      EXPECT_NEAR(std::fabs(n * (s.sCentre - k.onLine)), s.dRadius, 1e-9);
    }
  }
}

TEST_F(TangCirCalcTest, CirclesTouchingACurveAndALineAtItsPoint) {
  struct Case {
    const char* pcName;
    CurveDef c;
    int n;
  };
  const Position2 sOn(0, 0);
  const UnitVec2 n(0, 1);
  const std::vector<Case> vCases = {
      {"circle", Circle({4, 3}, 1), 2},         // radii 3 and 6
      {"crossing line", Line({4, 0}, 0, 1), 2},  // radius 4 on both sides
      {"parallel line", Line({0, 6}, 1, 0), 1},  // radius 3 between the lines
      {"circle across the line", Circle({3, 0}, 1), 2},  // radius 4 on both sides
  };
  for (const Case& k : vCases) {
    const Carriers cv({k.c});
    TangCirCalc calc;
    EXPECT_EQ(calc.iCurveLineAt(cv[0], sOn, n), k.n) << k.pcName;
    ASSERT_EQ(calc.eResult(), TC_OK);
    for (int i = 0; i < calc.iCount(); ++i) {
      const TangCirSolution& s = calc[i];
      ASSERT_EQ(s.iTouchCount, 2) << k.pcName;
      EXPECT_LT(dTouchError(k.c, s.sCentre, s.dRadius), D_TOL) << k.pcName;
      EXPECT_LT(dOnCurve(k.c, s.asTouch[0]), D_TOL) << k.pcName;
      EXPECT_NE(s.apTouch[0], nullptr);
      EXPECT_LT((s.asTouch[1] - sOn).dLength(), D_TOL) << k.pcName;
      EXPECT_NEAR(std::fabs(n * (s.sCentre - sOn)), s.dRadius, D_TOL) << k.pcName;
      EXPECT_NEAR(s.sCentre.x, 0.0, D_TOL) << k.pcName;
    }
  }
  const Carriers cv({Circle({4, 3}, 1)});
  TangCirCalc calc;
  ASSERT_EQ(calc.iCurveLineAt(cv[0], sOn, n), 2);
  EXPECT_NEAR(std::min(calc[0].dRadius, calc[1].dRadius), 3.0, 1e-9);
  EXPECT_NEAR(std::max(calc[0].dRadius, calc[1].dRadius), 6.0, 1e-9);
}

TEST_F(TangCirCalcTest, CirclesOfARadiusTouchingTwoCurves) {
  struct Case {
    const char* pcName;
    CurveDef a, b;
    double r;
    int n;
  };
  const std::vector<Case> vCases = {
      {"crossing lines", Line({0, 0}, 1, 0), Line({0, 0}, 1, 1), 1.0, 4},
      {"parallel lines", Line({0, 0}, 1, 0), Line({0, 2}, 1, 0), 1.0, 0},  // a whole family: none named
      {"line and circle", Line({0, 0}, 1, 0), Circle({0, 3}, 1), 1.5, 2},
      {"two circles apart", Circle({0, 0}, 1), Circle({6, 0}, 1), 2.5, 2},
      {"two crossing circles", Circle({0, 0}, 2), Circle({3, 0}, 2), 0.4, 8},
      {"two crossing circles, one double", Circle({0, 0}, 2), Circle({3, 0}, 2), 0.5, 7},
      {"circles too far", Circle({0, 0}, 1), Circle({10, 0}, 1), 1.0, 0},
  };
  for (const Case& k : vCases) {
    const Carriers cv({k.a, k.b});
    TangCirCalc calc;
    EXPECT_EQ(calc.iRadiusTwoCurves(cv[0], cv[1], k.r), k.n) << k.pcName;
    CheckSolutions(calc, cv, {k.a, k.b}, {}, k.r, k.pcName);
  }
}

TEST_F(TangCirCalcTest, CirclesThroughTwoPointsTouchingACurve) {
  struct Case {
    const char* pcName;
    Position2 a, b;
    CurveDef c;
    int n;
  };
  const std::vector<Case> vCases = {
      {"line", {0, 2}, {3, 5}, Line({0, 0}, 1, 0), 2},
      {"line parallel to the chord", {0, 2}, {4, 2}, Line({0, 0}, 1, 0), 1},
      {"line between the points", {0, 2}, {1, -2}, Line({0, 0}, 1, 0), 0},
      {"circle, both outside", {5, 0}, {0, 5}, Circle({0, 0}, 1), 2},
      {"circle, both inside", {0.5, 0}, {0, -1}, Circle({0, 0}, 3), 2},
      {"circle, one inside one outside", {0.5, 0}, {5, 0}, Circle({0, 0}, 2), 0},
  };
  for (const Case& k : vCases) {
    const Carriers cv({k.c});
    TangCirCalc calc;
    EXPECT_EQ(calc.iTwoPointsCurve(k.a, k.b, cv[0]), k.n) << k.pcName;
    CheckSolutions(calc, cv, {k.c}, {k.a, k.b}, 0.0, k.pcName);
  }
}

TEST_F(TangCirCalcTest, CirclesThroughAPointTouchingTwoCurves) {
  struct Case {
    const char* pcName;
    Position2 p;
    CurveDef a, b;
    int n;
  };
  const std::vector<Case> vCases = {
      {"inside a right angle", {2, 1}, Line({0, 0}, 1, 0), Line({0, 0}, 0, 1), 2},
      {"between parallel lines", {0, 1}, Line({0, 0}, 1, 0), Line({0, 4}, 1, 0), 2},
      {"line and circle", {0, 5}, Line({0, 0}, 1, 0), Circle({4, 2}, 1), -1},
      {"two circles", {0, 6}, Circle({-3, 0}, 1), Circle({3, 0}, 1.5), -1},
  };
  for (const Case& k : vCases) {
    const Carriers cv({k.a, k.b});
    TangCirCalc calc;
    const int n = calc.iPointTwoCurves(k.p, cv[0], cv[1]);
    if (k.n >= 0) {
      EXPECT_EQ(n, k.n) << k.pcName;
    } else {
      EXPECT_GT(n, 0) << k.pcName;
    }
    CheckSolutions(calc, cv, {k.a, k.b}, {k.p}, 0.0, k.pcName);
  }
}

TEST_F(TangCirCalcTest, CirclesTouchingThreeCurves) {
  struct Case {
    const char* pcName;
    CurveDef a, b, c;
    int n;
  };
  const std::vector<Case> vCases = {
      {"triangle: in- and excircles", Line({0, 0}, 1, 0), Line({0, 0}, 3, 4), Line({5, 0}, 0, 1), 4},
      {"three circles apart", Circle({0, 0}, 1), Circle({6, 0}, 1.5), Circle({2, 5}, 0.5), 8},
      {"two parallel lines and a circle between", Line({0, 0}, 1, 0), Line({0, 4}, 1, 0), Circle({0, 2}, 1), 4},
      {"three parallel lines", Line({0, 0}, 1, 0), Line({0, 4}, 1, 0), Line({0, 9}, 1, 0), 0},
      {"circle inside a corner", Line({0, 0}, 1, 0), Line({0, 0}, 0, 1), Circle({5, 5}, 1), -1},
  };
  for (const Case& k : vCases) {
    const Carriers cv({k.a, k.b, k.c});
    TangCirCalc calc;
    const int n = calc.iThreeCurves(cv[0], cv[1], cv[2]);
    if (k.n >= 0) {
      EXPECT_EQ(n, k.n) << k.pcName;
    } else {
      EXPECT_GT(n, 0) << k.pcName;
    }
    CheckSolutions(calc, cv, {k.a, k.b, k.c}, {}, 0.0, k.pcName);
  }
  // The triangle (0, 0), (5, 0), (5, 20/3) has its incircle at (10/3, 5/3).
  const Carriers cv({Line({0, 0}, 1, 0), Line({0, 0}, 3, 4), Line({5, 0}, 0, 1)});
  TangCirCalc calc;
  calc.iThreeCurves(cv[0], cv[1], cv[2]);
  bool bIn = false;
  for (int i = 0; i < calc.iCount(); ++i) bIn = bIn || (std::fabs(calc[i].dRadius - 5.0 / 3.0) < 1e-9 &&
                                                        (calc[i].sCentre - Position2(10.0 / 3.0, 5.0 / 3.0)).dLength() < 1e-9);
  EXPECT_TRUE(bIn);
}

// Three circles apart from each other (none inside another) always have
// eight tangent circles; figures of many sizes and places, also far out.
TEST_F(TangCirCalcTest, ThreeCirclesApartHaveEightTangentCirclesAtAnyScale) {
  uint32_t w4 = 12345;
  auto dNext = [&w4] {
    w4 = w4 * 1664525u + 1013904223u;
    return (w4 >> 8) / static_cast<double>(1u << 24);
  };
  int iFigures = 0;
  for (int i = 0; iFigures < 150 && i < 10000; ++i) {
    const double dScale = std::pow(10.0, -2.0 + 5.0 * dNext());
    const Vector2 vShift(1e4 * (dNext() - 0.5), 1e4 * (dNext() - 0.5));
    std::vector<CurveDef> v;
    for (int k = 0; k < 3; ++k)
      v.push_back(Circle(Position2(dNext() * 10 * dScale, dNext() * 10 * dScale) + vShift, (0.2 + dNext()) * dScale));
    bool bApart = true;
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < a; ++b)
        bApart = bApart && (v[a].sP - v[b].sP).dLength() > (v[a].dX + v[b].dX) * 1.05;
    if (!bApart) continue;
    ++iFigures;
    const Carriers cv(v);
    TangCirCalc calc;
    const std::string sWhat = "figure " + std::to_string(i);
    EXPECT_EQ(calc.iThreeCurves(cv[0], cv[1], cv[2]), 8) << sWhat;
    CheckSolutions(calc, cv, v, {}, 0.0, sWhat);
  }
  EXPECT_EQ(iFigures, 150);
}

TEST_F(TangCirCalcTest, BadInputAndOtherCarrierKindsAnswerNoCircle) {
  XLEllipse2* pEll = new XLEllipse2(nullptr, Position2(0, 0), 3.0, 1.0, 0.0);
  const Carriers cv({Line({0, 0}, 1, 0), Circle({0, 0}, 2)});
  TangCirCalc calc;
  ASSERT_EQ(calc.iRadiusTwoPoints({0, 0}, {4, 0}, 2.5), 2);
  // A new construction replaces the old answer.
  EXPECT_EQ(calc.iRadiusPointCurve({0, 5}, *pEll, 1.0), 0);
  EXPECT_EQ(calc.eResult(), TC_UNSUPPORTED);
  EXPECT_EQ(calc.iThreeCurves(cv[0], cv[1], *pEll), 0);
  EXPECT_EQ(calc.eResult(), TC_UNSUPPORTED);
  EXPECT_EQ(calc.iRadiusTwoPoints({1, 1}, {1, 1}, 2.0), 0);
  EXPECT_EQ(calc.eResult(), TC_BAD_INPUT);
  EXPECT_EQ(calc.iRadiusTwoPoints({0, 0}, {1, 1}, 0.0), 0);
  EXPECT_EQ(calc.eResult(), TC_BAD_INPUT);
  EXPECT_EQ(calc.iRadiusTwoCurves(cv[0], cv[1], -1.0), 0);
  EXPECT_EQ(calc.eResult(), TC_BAD_INPUT);
  EXPECT_EQ(calc.iTwoPointsCurve({2, 2}, {2, 2}, cv[1]), 0);
  EXPECT_EQ(calc.eResult(), TC_BAD_INPUT);
  EXPECT_EQ(calc.iOnCurveAt(cv[1], {0, 0}, 1.0), 0);  // the centre: no touch point
  EXPECT_EQ(calc.eResult(), TC_BAD_INPUT);
  calc.Clear();
  EXPECT_EQ(calc.iCount(), 0);
  EXPECT_EQ(calc.eResult(), TC_OK);
  DeleteIfAllowed(pEll);
}

}  // namespace
