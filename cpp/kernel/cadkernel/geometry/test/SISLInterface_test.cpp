// The spline-library layer: record checks that keep bad records away from
// the library, the checked polyline approximation, interpolation with point
// conditions, transformation, cuts and joins (each checked against the
// library's own evaluation of the input), and the SISL forms of segments.
#include "kernel/cadkernel/geometry/SISLInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "kernel/cadkernel/geometry/XGeoCircleSeg2.h"
#include "kernel/cadkernel/geometry/XGeoEllipseSeg2.h"
#include "kernel/cadkernel/geometry/XGeoPolyLineSeg2.h"
#include "kernel/cadkernel/geometry/XGeoSplineSeg2.h"
#include "kernel/cadkernel/geometry/XGeoStraightSeg2.h"
#include "kernel/cadkernel/geometry/test/GeoTestSupport.h"
#include "kernel/syskernel/arithmetic/Matrix.h"

namespace {

constexpr double D_PI = std::numbers::pi;

// The library's own evaluation.
Position2 SislAt(const SISLCurve* pc, double t) {
  double ad[2] = {0, 0};
  int iLeft = 0, iStat = 0;
  s1221(const_cast<SISLCurve*>(pc), 0, t, &iLeft, ad, &iStat);
  EXPECT_GE(iStat, 0);
  return Position2(ad[0], ad[1]);
}

void ExpectNear(const Position2& a, const Position2& b, double dTol, const std::string& sWhat = "") {
  EXPECT_NEAR(a.x, b.x, dTol) << sWhat;
  EXPECT_NEAR(a.y, b.y, dTol) << sWhat;
}

// A cubic open curve with an inner knot.
SISLCurvePtr Cubic() {
  const double adKnots[] = {0, 0, 0, 0, 1, 2, 2, 2, 2};
  const double adCoef[] = {0, 0, 1, 2, 2, -1, 3, 1, 4, 0};
  return SISLCurvePtr(SISLInterface::pCurveNew(4, 5, adKnots, adCoef, 2, 1));
}

double dRange(const SISLCurve* pc, double f) {
  double d0 = 0, d1 = 0;
  SISLInterface::iParRange(pc, d0, d1);
  return d0 + f * (d1 - d0);
}

class SISLInterfaceTest : public GeoTest {};

// ---------------------------------------------------------------- record checks

TEST_F(SISLInterfaceTest, RecordsTheLibraryWouldMisreadAreRefused) {
  struct Case {
    const char* pcName;
    std::function<void(SISLCurve&)> fnDamage;
  };
  const std::vector<Case> vCases = {
      {"knots decrease", [](SISLCurve& c) { c.et[5] = 0.5; }},
      {"no parameter range", [](SISLCurve& c) { for (int i = 0; i < 9; ++i) c.et[i] = 1.0; }},
      {"fewer vertices than the order", [](SISLCurve& c) { c.in = 3; }},
      {"order 0", [](SISLCurve& c) { c.ik = 0; }},
      {"knot not finite", [](SISLCurve& c) { c.et[4] = std::numeric_limits<double>::quiet_NaN(); }},
      {"vertex not finite", [](SISLCurve& c) { c.ecoef[3] = std::numeric_limits<double>::infinity(); }},
      {"inner knot above the order", [](SISLCurve& c) {
         for (int i = 3; i < 9; ++i) c.et[i] = i < 8 ? 1.0 : 2.0;
       }},
      {"open flag 2", [](SISLCurve& c) { c.cuopen = 2; }},
      {"dimension 0", [](SISLCurve& c) { c.idim = 0; }},
      {"rational without weights", [](SISLCurve& c) { c.ikind = 2; }},
  };
  SISLCurvePtr pGood = Cubic();
  ASSERT_TRUE(SISLInterface::bCurveValid(pGood.get()));
  EXPECT_FALSE(SISLInterface::bCurveValid(nullptr));
  for (const Case& c : vCases) {
    SISLCurvePtr p(SISLInterface::pCurveCopy(pGood.get()));
    ASSERT_TRUE(p);
    c.fnDamage(*p);
    EXPECT_FALSE(SISLInterface::bCurveValid(p.get())) << c.pcName;
    std::vector<Position2> v;
    EXPECT_EQ(SISLInterface::iPolyline(p.get(), 1e-3, v), SISLInterface::BAD_CURVE) << c.pcName;
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(SISLInterface::SISLCut(p.get(), 0.5, 1.5), nullptr) << c.pcName;
    // Put the record back into a shape the library's free can take.
    p->ik = pGood->ik;
    p->in = pGood->in;
    p->ikind = 1;
  }
}

TEST_F(SISLInterfaceTest, ConstructorDropsNothingAndCopiesTheArrays) {
  double adKnots[] = {0, 0, 1, 2, 2};
  double adCoef[] = {0, 0, 1, 1, 2, 0};
  SISLCurvePtr p(SISLInterface::pCurveNew(2, 3, adKnots, adCoef, 2, 1));
  ASSERT_TRUE(p);
  adCoef[2] = 99;  // the curve owns copies
  ExpectNear(SislAt(p.get(), 1.0), Position2(1, 1), 1e-15);
  EXPECT_EQ(SISLInterface::pCurveNew(3, 2, adKnots, adCoef, 2, 1), nullptr);  // count below order
}

// ---------------------------------------------------------------- polyline

TEST_F(SISLInterfaceTest, PolylineRefusesTolerancesThatWouldBreakTheLibrary) {
  SISLCurvePtr p = Cubic();
  for (double dTol : {0.0, -1e-3, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    std::vector<Position2> v;
    EXPECT_EQ(SISLInterface::iPolyline(p.get(), dTol, v), SISLInterface::BAD_ARGUMENT) << dTol;
    EXPECT_TRUE(v.empty());
  }
}

TEST_F(SISLInterfaceTest, PolylineStaysWithinTheTolerance) {
  SISLCurvePtr p = Cubic();
  for (double dTol : {1e-1, 1e-3, 1e-6}) {
    std::vector<Position2> v;
    ASSERT_EQ(SISLInterface::iPolyline(p.get(), dTol, v), 0);
    ASSERT_GE(v.size(), 2u);
    ExpectNear(v.front(), SislAt(p.get(), 0.0), 1e-12);
    ExpectNear(v.back(), SislAt(p.get(), 2.0), 1e-12);
    // Every point on the curve and every chord's middle within the tolerance.
    for (size_t i = 0; i < v.size(); ++i) {
      double dPar = 0, dDist = 0;
      ASSERT_EQ(SISLInterface::iClosestPar(p.get(), v[i], dPar, dDist), 0);
      EXPECT_LT(dDist, 1e-9);
      if (i + 1 < v.size()) {
        const Position2 sMid((v[i].x + v[i + 1].x) / 2, (v[i].y + v[i + 1].y) / 2);
        ASSERT_EQ(SISLInterface::iClosestPar(p.get(), sMid, dPar, dDist), 0);
        EXPECT_LE(dDist, dTol * 1.0001) << dTol;
      }
    }
  }
}

// ---------------------------------------------------------------- interpolation

struct InterpolationCase {
  std::string sName;
  std::vector<Position2> vPoints;
  std::vector<int> viTypes;
  int iOrder;
  int iOpen;
};

void PrintTo(const InterpolationCase& c, std::ostream* pOut) { *pOut << c.sName; }

class InterpolationTest : public SISLInterfaceTest, public ::testing::WithParamInterface<InterpolationCase> {};

TEST_P(InterpolationTest, AgreesWithTheLibrarysOwnInterpolant) {
  const InterpolationCase& c = GetParam();
  SISLCurve* pc = nullptr;
  std::vector<double> vdPar;
  ASSERT_GE(SISLInterface::iInterpolate(c.vPoints.data(), c.viTypes.data(), static_cast<int>(c.vPoints.size()),
                                        c.iOrder, c.iOpen, pc, &vdPar),
            0);
  SISLCurvePtr pOwn(pc);
  // The library called directly on the same input.
  std::vector<double> vd;
  for (const Position2& s : c.vPoints) {
    vd.push_back(s.x);
    vd.push_back(s.y);
  }
  std::vector<int> viTypes = c.viTypes;
  double dEnd = 0;
  SISLCurve* pDirect = nullptr;
  double* pdPar = nullptr;
  int iPar = 0, iStat = 0;
  s1356(vd.data(), static_cast<int>(c.vPoints.size()), 2, viTypes.data(), 0, 0, c.iOpen, c.iOrder, 0.0, &dEnd,
        &pDirect, &pdPar, &iPar, &iStat);
  ASSERT_GE(iStat, 0);
  SISLCurvePtr pRef(pDirect);
  std::free(pdPar);
  ASSERT_EQ(pOwn->in, pRef->in);
  for (int i = 0; i < 11; ++i) {
    const double t = dRange(pRef.get(), i / 10.0);
    Position2 s;
    ASSERT_EQ(SISLInterface::iEvaluate(pOwn.get(), t, s), 0);
    ExpectNear(s, SislAt(pRef.get(), t), 1e-12, c.sName);
  }
  // Every position condition is met at its parameter.
  size_t iPos = 0;
  for (size_t i = 0; i < c.vPoints.size(); ++i) {
    if (c.viTypes[i] != 1) continue;
    ASSERT_LT(iPos, vdPar.size());
    Position2 s;
    SISLInterface::iEvaluate(pOwn.get(), vdPar[iPos++], s);
    ExpectNear(s, c.vPoints[i], 1e-9, c.sName + " point " + std::to_string(i));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InterpolationTest,
    ::testing::Values(
        InterpolationCase{"open_cubic", {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {5, -1}}, {1, 1, 1, 1, 1}, 4, 1},
        InterpolationCase{"open_quadratic", {{0, 0}, {1, 2}, {3, 2}, {4, 0}}, {1, 1, 1, 1}, 3, 1},
        InterpolationCase{"periodic", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {1, 1, 1, 1}, 4, -1},
        InterpolationCase{"tangents", {{-1, 0}, {0, 0}, {1, 1}, {2, 0}, {3, 0}}, {13, 1, 1, 1, 14}, 4, 1},
        InterpolationCase{"two_points", {{0, 0}, {3, 4}}, {1, 1}, 4, 1}),
    [](const auto& info) { return info.param.sName; });

TEST_F(SISLInterfaceTest, TangentConditionsGiveTheTangentDirections) {
  const std::vector<Position2> v = {{-1, 0}, {0, 0}, {1, 1}, {2, 0}, {2, -3}};
  const std::vector<int> vi = {13, 1, 1, 1, 14};
  SISLCurve* pc = nullptr;
  ASSERT_GE(SISLInterface::iInterpolate(v.data(), vi.data(), 5, 4, 1, pc), 0);
  SISLCurvePtr p(pc);
  Position2 s;
  Vector2 d;
  SISLInterface::iEvaluate(p.get(), dRange(p.get(), 0), s, &d);
  ExpectNear(s, Position2(0, 0), 1e-12);
  EXPECT_NEAR(d.y / d.dLength(), 0.0, 1e-12);  // along (1, 0)
  EXPECT_GT(d.x, 0.0);
  SISLInterface::iEvaluate(p.get(), dRange(p.get(), 1), s, &d);
  ExpectNear(s, Position2(2, 0), 1e-12);
  EXPECT_NEAR(d.x / d.dLength(), 0.0, 1e-12);  // along (0, -1)
  EXPECT_LT(d.y, 0.0);
}

TEST_F(SISLInterfaceTest, ConditionsTheLibraryWouldReadPastAreRefused) {
  struct Case {
    const char* pcName;
    std::vector<Position2> v;
    std::vector<int> vi;
    int iOpen;
  };
  const std::vector<Case> vCases = {
      {"tangent start last", {{0, 0}, {1, 0}, {2, 1}}, {1, 1, 13}, 1},
      {"tangent end first", {{0, 0}, {1, 0}, {2, 1}}, {14, 1, 1}, 1},
      {"two tangent starts", {{0, 0}, {1, 0}, {2, 1}, {3, 0}}, {13, 13, 1, 1}, 1},
      {"unknown condition", {{0, 0}, {1, 0}, {2, 1}}, {1, 5, 1}, 1},
      {"repeated position", {{0, 0}, {1, 0}, {1, 0}, {2, 1}}, {1, 1, 1, 1}, 1},
      {"one position", {{0, 0}, {1, 0}}, {13, 1}, 1},
      {"closed repeats its start", {{0, 0}, {1, 0}, {1, 1}, {0, 0}}, {1, 1, 1, 1}, -1},
      {"closed with two positions", {{0, 0}, {1, 0}}, {1, 1}, -1},
      {"not finite", {{0, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}, {2, 1}}, {1, 1, 1}, 1},
  };
  for (const Case& c : vCases) {
    SISLCurve* pc = reinterpret_cast<SISLCurve*>(1);
    EXPECT_EQ(SISLInterface::iInterpolate(c.v.data(), c.vi.data(), static_cast<int>(c.v.size()), 4, c.iOpen, pc),
              SISLInterface::BAD_ARGUMENT)
        << c.pcName;
    EXPECT_EQ(pc, nullptr) << c.pcName;
  }
}

// ---------------------------------------------------------------- changes

TEST_F(SISLInterfaceTest, TransformMapsEveryPointAndDropsCachedBoxes) {
  SISLCurvePtr p = Cubic();
  SISLCurvePtr pOrig(SISLInterface::pCurveCopy(p.get()));
  // A closest-point search fills the record's cached box.
  double dPar = 0, dDist = 0;
  SISLInterface::iClosestPar(p.get(), Position2(10, 10), dPar, dDist);
  Matrix2 m = Matrix2::mRotation(30.0);
  m *= Matrix2::mScale(2.0, 0.5);
  m *= Matrix2::mTranslation(5.0, -3.0);
  ASSERT_EQ(SISLInterface::SISLTransform(p.get(), m), 0);
  for (int i = 0; i <= 8; ++i) {
    const double t = i / 4.0;
    ExpectNear(SislAt(p.get(), t), SislAt(pOrig.get(), t) * m, 1e-12);
  }
  // The search sees the moved curve, not a stale box.
  const Position2 sTarget = SislAt(pOrig.get(), 1.3) * m;
  ASSERT_EQ(SISLInterface::iClosestPar(p.get(), sTarget, dPar, dDist), 0);
  EXPECT_LT(dDist, 1e-9);
  // A 2D matrix on a 3D curve changes nothing.
  EXPECT_EQ(SISLInterface::SISLTransform(p.get(), Matrix3()), SISLInterface::BAD_ARGUMENT);
}

TEST_F(SISLInterfaceTest, TransformMovesRationalCurvesToo) {
  XGeoCircleSeg2 arc(nullptr, Position2(1, 1), 2.0, 0.0, 360.0);
  SISLCurvePtr p(SISLInterface::pCurveOf(&arc));
  ASSERT_TRUE(p);
  ASSERT_EQ(p->ikind, 2);
  ASSERT_EQ(SISLInterface::SISLTransform(p.get(), Matrix2::mTranslation(10.0, 0.0)), 0);
  for (int i = 0; i <= 8; ++i) {
    const Position2 s = SislAt(p.get(), dRange(p.get(), i / 8.0));
    EXPECT_NEAR((s - Position2(11, 1)).dLength(), 2.0, 1e-12);
  }
}

TEST_F(SISLInterfaceTest, CutsKeepTheCurveBetweenTheParameters) {
  SISLCurvePtr p = Cubic();
  struct Case {
    double d0, d1;
  };
  for (const Case& c : {Case{0.25, 1.5}, Case{1.5, 0.25}, Case{0.0, 2.0}}) {
    SISLCurvePtr pCut(SISLInterface::SISLCut(p.get(), c.d0, c.d1));
    ASSERT_TRUE(pCut) << c.d0 << " " << c.d1;
    ExpectNear(SislAt(pCut.get(), dRange(pCut.get(), 0)), SislAt(p.get(), c.d0), 1e-12);
    ExpectNear(SislAt(pCut.get(), dRange(pCut.get(), 1)), SislAt(p.get(), c.d1), 1e-12);
  }
  EXPECT_EQ(SISLInterface::SISLCut(p.get(), 1.0, 1.0), nullptr);
  EXPECT_EQ(SISLInterface::SISLCut(p.get(), -1.0, 1.0), nullptr);
  EXPECT_EQ(SISLInterface::SISLCut(p.get(), 0.5, std::numeric_limits<double>::quiet_NaN()), nullptr);
}

TEST_F(SISLInterfaceTest, CutsOfPeriodicCurvesRunAcrossTheSeam) {
  const std::vector<Position2> v = {{0, 0}, {2, 0}, {3, 1}, {2, 2}, {0, 2}};
  SISLCurve* pc = nullptr;
  ASSERT_GE(SISLInterface::iInterpolate(v.data(), nullptr, 5, 4, -1, pc), 0);
  SISLCurvePtr p(pc);
  const double dA = dRange(p.get(), 0), dB = dRange(p.get(), 1), dP = dB - dA;
  struct Case {
    double d0, d1;
  };
  for (const Case& c : {Case{dA + 0.2 * dP, dA + 0.6 * dP}, Case{dA + 0.8 * dP, dA + 0.3 * dP},
                        Case{dA + 0.8 * dP, dA + 1.3 * dP}, Case{dA + 0.4 * dP, dA + 0.4 * dP}, Case{dA, dA}}) {
    SISLCurvePtr pCut(SISLInterface::SISLCut(p.get(), c.d0, c.d1));
    ASSERT_TRUE(pCut) << c.d0 << " " << c.d1;
    EXPECT_EQ(pCut->cuopen, SISL_CRV_OPEN);
    ExpectNear(SislAt(pCut.get(), dRange(pCut.get(), 0)), SislAt(p.get(), c.d0 > dB ? c.d0 - dP : c.d0), 1e-9);
    const double dEnd = c.d1 > dB ? c.d1 - dP : c.d1;
    ExpectNear(SislAt(pCut.get(), dRange(pCut.get(), 1)), SislAt(p.get(), dEnd), 1e-9);
    // The middle of the cut lies on the curve.
    double dPar = 0, dDist = 0;
    SISLInterface::iClosestPar(p.get(), SislAt(pCut.get(), dRange(pCut.get(), 0.5)), dPar, dDist);
    EXPECT_LT(dDist, 1e-9);
  }
}

TEST_F(SISLInterfaceTest, JoinMovesTheSecondCurveOntoTheChosenEnd) {
  SISLCurvePtr p1 = Cubic();  // from (0,0) to (4,0)
  const double adKnots[] = {0, 0, 1, 1};
  const double adCoef[] = {10, 10, 12, 11};
  SISLCurvePtr p2(SISLInterface::pCurveNew(2, 2, adKnots, adCoef, 2, 1));
  struct Case {
    bool bEnd1, bEnd2;
    Position2 sStart, sEnd;
  };
  for (const Case& c : {Case{true, false, {0, 0}, {6, 1}}, Case{true, true, {0, 0}, {2, -1}},
                        Case{false, false, {4, 0}, {2, 1}}}) {
    SISLCurvePtr pJ(SISLInterface::pJoin(p1.get(), c.bEnd1, p2.get(), c.bEnd2));
    ASSERT_TRUE(pJ);
    ExpectNear(SislAt(pJ.get(), dRange(pJ.get(), 0)), c.sStart, 1e-12);
    ExpectNear(SislAt(pJ.get(), dRange(pJ.get(), 1)), c.sEnd, 1e-12);
  }
}

// ---------------------------------------------------------------- SISL forms

TEST_F(SISLInterfaceTest, ConicFormsLieOnTheirCarriers) {
  struct Case {
    std::string sName;
    std::function<XGeoCurveSeg2*()> fnMake;
    std::function<double(const Position2&)> fnOff;  // 0 on the carrier
  };
  const std::vector<Case> vCases = {
      {"arc", [] { return new XGeoCircleSeg2(nullptr, Position2(1, 2), 3.0, 30.0, 250.0); },
       [](const Position2& s) { return (s - Position2(1, 2)).dLength() - 3.0; }},
      {"arc_cw", [] { return new XGeoCircleSeg2(nullptr, Position2(0, 0), 1.0, 90.0, -120.0); },
       [](const Position2& s) { return s.vGet().dLength() - 1.0; }},
      {"full_circle", [] { return new XGeoCircleSeg2(nullptr, Position2(0, 0), 2.0, 0.0, 360.0); },
       [](const Position2& s) { return s.vGet().dLength() - 2.0; }},
      {"ellipse_arc", [] { return new XGeoEllipseSeg2(nullptr, Position2(1, 1), 4.0, 1.0, UnitVec2(1, 1), 10.0, 300.0); },
       [](const Position2& s) {
         const Vector2 d = s - Position2(1, 1);
         const double u = d * UnitVec2(1, 1), v = Cross(Vector2(UnitVec2(1, 1).x, UnitVec2(1, 1).y), d);
         return (u * u) / 16.0 + v * v - 1.0;
       }},
  };
  for (const Case& c : vCases) {
    XGeoCurveSeg2* pSeg = c.fnMake();
    SISLCurvePtr p(SplSegToSisl(pSeg));
    ASSERT_TRUE(p) << c.sName;
    ExpectNear(SislAt(p.get(), dRange(p.get(), 0)), pSeg->sPos2Start(), 1e-12, c.sName);
    ExpectNear(SislAt(p.get(), dRange(p.get(), 1)), pSeg->sPos2End(), 1e-12, c.sName);
    for (int i = 0; i <= 40; ++i) {
      EXPECT_NEAR(c.fnOff(SislAt(p.get(), dRange(p.get(), i / 40.0))), 0.0, 1e-12) << c.sName << " " << i;
    }
    // Its length is the segment's.
    double dLen = 0;
    ASSERT_EQ(SISLInterface::iLength(p.get(), dLen), 0);
    EXPECT_NEAR(dLen, pSeg->dLength(), 1e-6) << c.sName;
    DeleteIfAllowed(pSeg);
  }
}

TEST_F(SISLInterfaceTest, StraightAndPolylineFormsAreExact) {
  XGeoStraightSeg2 line(static_cast<const XPlane*>(nullptr), Position2(1, 1), Position2(4, 5));
  SISLCurvePtr pLine(SplSegToSisl(&line));
  ASSERT_TRUE(pLine);
  EXPECT_EQ(pLine->ik, 2);
  ExpectNear(SislAt(pLine.get(), dRange(pLine.get(), 0)), Position2(1, 1), 1e-12);
  ExpectNear(SislAt(pLine.get(), dRange(pLine.get(), 1)), Position2(4, 5), 1e-12);

  const Position2 av[] = {{0, 0}, {2, 0}, {2, 2}, {2, 2}, {5, 2}};
  XGeoPolyLineSeg2 poly(nullptr, av, 5, 0);
  SISLCurvePtr pPoly(SplSegToSisl(&poly));
  ASSERT_TRUE(pPoly);
  EXPECT_EQ(pPoly->ik, 2);
  EXPECT_EQ(pPoly->in, 4);  // the repeated vertex once
  double dLen = 0;
  SISLInterface::iLength(pPoly.get(), dLen);
  EXPECT_NEAR(dLen, 7.0, 1e-12);
  // The knots are the chain's arc lengths: the library puts vertex 2 at 4.
  ExpectNear(SislAt(pPoly.get(), 4.0), Position2(2, 2), 1e-12);
  // An infinite straight has no such form.
  XGeoStraightSeg2 infinite(nullptr, Position2(0, 0), UnitVec2(1, 0));
  EXPECT_EQ(SplSegToSisl(&infinite), nullptr);
}

}  // namespace
