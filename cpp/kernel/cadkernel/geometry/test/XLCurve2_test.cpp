// Carrier curves: the straight, circle and ellipse carriers checked as a
// table of kinds (evaluation against its derivatives, closest points, arc
// length, boxes, affine maps, copies, stored forms), then what each kind has
// of its own, curve points, and the sharing of carriers under undo.
#include "kernel/cadkernel/geometry/XLCurve2.h"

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
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/geometry/test/GeoTestSupport.h"
#include "kernel/syskernel/arithmetic/Matrix.h"
#include "kernel/syskernel/arithmetic/Transform2.h"
#include "kernel/syskernel/system/Exception.h"

namespace {

constexpr double D_PI = std::numbers::pi;

void ExpectNear(const Position2& a, const Position2& b, double dTol, const std::string& sWhat = "") {
  EXPECT_NEAR(a.x, b.x, dTol) << sWhat;
  EXPECT_NEAR(a.y, b.y, dTol) << sWhat;
}

Position2 Mapped(const Transform2& t, Position2 p) {
  p *= t.rGetMatrix();
  return p;
}

// One kind of carrier of the tables: how to make one, and a parameter range
// on which it is smooth and bounded.
struct CarrierKind {
  std::string sName;
  std::function<XLCurve2*(const XPlane*)> fnMake;
  double dPar0;
  double dPar1;
};

std::vector<CarrierKind> Kinds() {
  return {
      {"straight", [](const XPlane* p) { return new XLStraight2(p, Position2(1, 2), UnitVec2(3, 4), 2.5); }, -3.0,
       4.0},
      {"circle", [](const XPlane* p) { return new XLCircle2(p, Position2(-1, 3), 2.0, UnitVec2(1, 1), 1); }, 0.3,
       5.0},
      {"circle_cw", [](const XPlane* p) { return new XLCircle2(p, Position2(2, 0), 0.5, UnitVec2(0, 1), 0); }, 1.0,
       7.0},
      {"ellipse", [](const XPlane* p) { return new XLEllipse2(p, Position2(1, -1), 3.0, 1.0, 30.0, 1); }, -1.0,
       2.5},
      {"ellipse_cw", [](const XPlane* p) { return new XLEllipse2(p, Position2(0, 0), 0.7, 2.0, UnitVec2(0, 1), 0); },
       0.0, 6.0},
  };
}

class CarrierTest : public GeoQuietTest, public ::testing::WithParamInterface<CarrierKind> {
 protected:
  void SetUp() override {
    GeoQuietTest::SetUp();
    _pCurve = GetParam().fnMake(nullptr);
  }
  void TearDown() override {
    DeleteIfAllowed(_pCurve);
    GeoQuietTest::TearDown();
  }
  std::vector<double> Pars(int n = 9) const {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(GetParam().dPar0 + (GetParam().dPar1 - GetParam().dPar0) * i / (n - 1));
    return v;
  }
  XLCurve2* _pCurve = nullptr;
};

TEST_P(CarrierTest, DerivativesAgreeWithTheEvaluation) {
  const double h = 1e-5;
  for (double t : Pars()) {
    const Vector2 d1 = _pCurve->sVec2Deriv1At(t);
    const Vector2 d2 = _pCurve->sVec2Deriv2At(t);
    const Vector2 n1 = (_pCurve->sPos2At(t + h) - _pCurve->sPos2At(t - h)) / (2 * h);
    const Vector2 n2 = (_pCurve->sVec2Deriv1At(t + h) - _pCurve->sVec2Deriv1At(t - h)) / (2 * h);
    EXPECT_NEAR(d1.x, n1.x, 1e-7) << t;
    EXPECT_NEAR(d1.y, n1.y, 1e-7) << t;
    EXPECT_NEAR(d2.x, n2.x, 1e-7) << t;
    EXPECT_NEAR(d2.y, n2.y, 1e-7) << t;
  }
}

TEST_P(CarrierTest, ClosestParameterFindsAPointMovedAlongTheNormal) {
  for (double t : Pars()) {
    UnitVec2 uN;
    double dK = 0.0;
    _pCurve->NormalAt(t, uN, dK);
    // Off the curve on the convex side (away from the centre of curvature).
    const Position2 sOff = _pCurve->sPos2At(t) + Vector2(uN.x, uN.y) * -0.05;
    double dFound = 0.0;
    ASSERT_TRUE(_pCurve->bClosestPar(sOff, dFound)) << t;
    ExpectNear(_pCurve->sPos2At(dFound), _pCurve->sPos2At(t), 1e-9, "t=" + std::to_string(t));
    CvPt2* pPt = _pCurve->pCvPt2ClosestTo(sOff);
    ASSERT_NE(pPt, nullptr);
    EXPECT_EQ(pPt->pCurve(), _pCurve);
    ExpectNear(pPt->sPos2(), _pCurve->sPos2At(t), 1e-9);
    DeleteIfAllowed(pPt);
  }
}

TEST_P(CarrierTest, LengthIsTheSumOfAFinePolyline) {
  const double t0 = GetParam().dPar0, t1 = GetParam().dPar1;
  double dSum = 0.0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    dSum += (_pCurve->sPos2At(t0 + (t1 - t0) * (i + 1) / n) - _pCurve->sPos2At(t0 + (t1 - t0) * i / n)).dLength();
  }
  EXPECT_NEAR(_pCurve->dLength(t0, t1), dSum, 1e-6 * dSum);
  EXPECT_DOUBLE_EQ(_pCurve->dLength(t1, t0), _pCurve->dLength(t0, t1));
  EXPECT_EQ(_pCurve->dLength(t0, t0), 0.0);
}

TEST_P(CarrierTest, BoxHoldsTheArcAndTouchesItOnEverySide) {
  const double t0 = GetParam().dPar0, t1 = GetParam().dPar1;
  const Box2 box = _pCurve->sBox2(t0, t1);
  ASSERT_FALSE(box.bIsEmpty());
  double xlo = 1e300, xhi = -1e300, ylo = 1e300, yhi = -1e300;
  for (int i = 0; i <= 4000; ++i) {
    const Position2 p = _pCurve->sPos2At(t0 + (t1 - t0) * i / 4000);
    xlo = std::min(xlo, p.x);
    xhi = std::max(xhi, p.x);
    ylo = std::min(ylo, p.y);
    yhi = std::max(yhi, p.y);
  }
  const double dTol = 1e-5;
  EXPECT_NEAR(box.rInterval(0).dMin(), xlo, dTol);
  EXPECT_NEAR(box.rInterval(0).dMax(), xhi, dTol);
  EXPECT_NEAR(box.rInterval(1).dMin(), ylo, dTol);
  EXPECT_NEAR(box.rInterval(1).dMax(), yhi, dTol);
  EXPECT_LE(box.rInterval(0).dMin(), xlo + 1e-12);
  EXPECT_GE(box.rInterval(0).dMax(), xhi - 1e-12);
}

TEST_P(CarrierTest, AnAffineMapMovesEveryPointToItsParameterPlusTheShift) {
  Transform2 sim;
  sim.Rotate(37.0).Scale(1.5).Translate(Vector2(2, -1));
  Transform2 mirror;
  mirror.MirrorAtXAxis().Rotate(10.0).Translate(Vector2(-3, 0));
  Transform2 stretch;
  stretch.ScaleX(2.0).Rotate(20.0).ScaleY(0.5);
  const bool bCircle = _pCurve->bIsKindOf(XLCircle2::ClassObj());
  for (const Transform2* pT : {&sim, &mirror, &stretch}) {
    XLCurve2* pCopy = _pCurve->pClone();
    double dShift = 99.0;
    const int e = pCopy->eTransform(*pT, dShift);
    if (bCircle && pT == &stretch) {
      // A circle does not stay a circle: refused, nothing changed.
      EXPECT_EQ(e, 1);
      EXPECT_TRUE(pCopy->IsEqual(_pCurve));
    } else {
      ASSERT_EQ(e, 0);
      for (double t : Pars()) {
        ExpectNear(pCopy->sPos2At(t + dShift), Mapped(*pT, _pCurve->sPos2At(t)), 1e-9, "t=" + std::to_string(t));
      }
      if (pT != &stretch) {
        EXPECT_EQ(dShift, 0.0);
      }
    }
    if (pT == &mirror && _pCurve->bPeriodic()) {
      EXPECT_NE(pCopy->bCounterClockwise(), _pCurve->bCounterClockwise());
    }
    DeleteIfAllowed(pCopy);
  }
}

TEST_P(CarrierTest, CloneIsEqualAndIndependent) {
  XLCurve2* pCopy = _pCurve->pClone();
  EXPECT_TRUE(pCopy->IsEqual(_pCurve));
  EXPECT_EQ(pCopy->w4RefCount(), 0u);
  EXPECT_NE(pCopy->pPlaneGet(), _pCurve->pPlaneGet());
  Transform2 t;
  t.Translate(Vector2(1, 0));
  double d = 0.0;
  pCopy->eTransform(t, d);
  EXPECT_FALSE(pCopy->IsEqual(_pCurve));
  DeleteIfAllowed(pCopy);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CarrierTest, ::testing::ValuesIn(Kinds()),
                         [](const auto& info) { return info.param.sName; });

// ---------------------------------------------------------------- stored forms

class CarrierStreamTest : public GeoTest, public ::testing::WithParamInterface<StreamForm> {};

TEST_P(CarrierStreamTest, EveryKindComesBackWithTheSameBits) {
  XPlane plane(Position3(1, 2, 3), Vector3(0, 0.6, 0.8), Vector3(1, 0, 0), 0.5, 2.0);
  std::vector<XObject*> v;
  for (const CarrierKind& k : Kinds()) v.push_back(k.fnMake(&plane));
  // Values with all bits in use.
  v.push_back(new XLStraight2(&plane, Position2(1.0 / 3.0, -2e-17), UnitVec2(0.1, std::sqrt(2.0)), D_PI));
  const std::vector<XObject*> vRead = RoundTrip(GetParam(), sPath("carriers.txt"), v, XLCurve2::ClassObj());
  ASSERT_EQ(vRead.size(), v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    EXPECT_EQ(vRead[i]->pClassOf(), v[i]->pClassOf());
    EXPECT_TRUE(vRead[i]->IsEqual(v[i])) << i << " " << pcFormName(GetParam());
    const XLCurve2* p = XLCurve2::CastDown(vRead[i]);
    EXPECT_EQ(p->eLog(), Loggable::LOG_ON);
    EXPECT_EQ(p->w4RefCount(), 0u);
    ASSERT_NE(p->pPlaneGet(), nullptr);
    EXPECT_EQ(p->pPlaneGet()->sAnchor(), plane.sAnchor());
    EXPECT_EQ(p->pPlaneGet()->dScaleV(), 2.0);
  }
  for (XObject* p : vRead) DeleteIfAllowed(p);
  for (XObject* p : v) DeleteIfAllowed(p);
}

INSTANTIATE_TEST_SUITE_P(Forms, CarrierStreamTest, ::testing::Values(StreamForm::TEXT, StreamForm::BINARY),
                         [](const auto& info) { return std::string(pcFormName(info.param)); });

TEST_P(CarrierStreamTest, ANegativeRadiusIsADamagedStream) {
  XLCircle2 circle(nullptr, Position2(0, 0), 1234.5);
  std::string s;
  if (GetParam() == StreamForm::TEXT) {
    {
      XAFStream out(sPath("c.txt").c_str(), FStream::FS_WRITE | FStream::FS_TRUNCATE);
      out.StoreObject(&circle);
    }
    std::string sText = kalvtest::FileRead(sPath("c.txt"));
    const size_t i = sText.find("1234.5");
    ASSERT_NE(i, std::string::npos);
    sText.insert(i, "-");
    kalvtest::FileWrite(sPath("c.txt"), sText);
    XAFStream in(sPath("c.txt").c_str(), FStream::FS_READ);
    kalvtest::ExpectProgramException([&] { in.ReadObj(XLCircle2::ClassObj()); }, EXC_FILE);
  } else {
    XBMStream out;
    out.StoreObject(&circle);
    s.assign(reinterpret_cast<const char*>(out.pbData()), out.w4Size());
    const std::string sRadius("\x40\x93\x4a\x00\x00\x00\x00\x00", 8);  // 1234.5, big-endian
    const size_t i = s.find(sRadius);
    ASSERT_NE(i, std::string::npos);
    s[i] = static_cast<char>(0xC0);  // the sign bit
    XBMStream in;
    in.SetData(s.data(), static_cast<uint32_t>(s.size()));
    kalvtest::ExpectProgramException([&] { in.ReadObj(XLCircle2::ClassObj()); }, EXC_FILE);
  }
}

// ---------------------------------------------------------------- the straight

class StraightTest : public GeoQuietTest {};

TEST_F(StraightTest, ParameterIsDistanceOverScale) {
  XLStraight2 line(nullptr, Position2(1, 1), Position2(4, 5), 2.0);
  ExpectNear(line.sPos2At(1.0), Position2(1 + 1.2, 1 + 1.6), 1e-15);
  double t = 0.0;
  ASSERT_TRUE(line.bClosestPar(Position2(4, 5), t));
  EXPECT_NEAR(t, 2.5, 1e-15);
  EXPECT_EQ(line.eArcType(), infinite_Arc);
  EXPECT_DOUBLE_EQ(line.dLength(0.0, 2.5), 5.0);
}

TEST_F(StraightTest, ScaleNotAboveZeroIsReportedAndRefused) {
  XLStraight2 bad(nullptr, Position2(0, 0), UnitVec2(1, 0), 0.0);
  EXPECT_EQ(bad.dScale(), 1.0);
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  XLStraight2 line(nullptr, Position2(0, 0), UnitVec2(1, 0), 2.0);
  EXPECT_EQ(line.Modify(nullptr, Position2(5, 5), Vector2(0, 1), -1.0), 1);
  EXPECT_EQ(line.Modify(nullptr, Position2(5, 5), Vector2(0, 0), 1.0), 1);
  EXPECT_EQ(rApp().vErrors.size(), 3u);
  EXPECT_EQ(line.sPos2Base(), Position2(0, 0));
  EXPECT_EQ(line.dScale(), 2.0);
  EXPECT_EQ(line.Modify(nullptr, Position2(5, 5), Vector2(0, 3), 0.5), 0);
  EXPECT_EQ(line.uDir(), UnitVec2(0, 1));
  // A direction towards the base itself.
  XLStraight2 same(nullptr, Position2(2, 2), Position2(2, 2));
  EXPECT_EQ(same.uDir(), UnitVec2(1, 0));
  EXPECT_EQ(rApp().vErrors.size(), 4u);
  rApp().vErrors.clear();
}

TEST_F(StraightTest, IntersectionOfTwoLines) {
  struct Case {
    const char* pcName;
    Position2 sBase2;
    UnitVec2 uDir2;
    bool bMeets;
    Position2 sAt;
  };
  const XLStraight2 a(nullptr, Position2(0, 0), UnitVec2(1, 0), 2.0);
  const Case aCases[] = {
      {"crossing", Position2(3, -1), UnitVec2(0, 1), true, Position2(3, 0)},
      {"slanted", Position2(0, 2), UnitVec2(1, -1), true, Position2(2, 0)},
      {"parallel", Position2(0, 1), UnitVec2(1, 0), false, {}},
      {"anti-parallel", Position2(0, 1), UnitVec2(-1, 0), false, {}},
      {"same line", Position2(5, 0), UnitVec2(1, 0), false, {}},
  };
  for (const Case& c : aCases) {
    const XLStraight2 b(nullptr, c.sBase2, c.uDir2);
    CvPt2* pPt = a.IntersectWith(b);
    EXPECT_EQ(pPt != nullptr, c.bMeets) << c.pcName;
    if (!pPt) continue;
    ExpectNear(pPt->sPos2(), c.sAt, 1e-12, c.pcName);
    EXPECT_EQ(pPt->pCurve(), &a);
    EXPECT_NEAR(pPt->dPar(), c.sAt.x / 2.0, 1e-12) << c.pcName;
    DeleteIfAllowed(pPt);
  }
}

TEST_F(StraightTest, SidesAndBoxes) {
  const XLStraight2 line(nullptr, Position2(0, 0), UnitVec2(1, 1));
  EXPECT_EQ(line.eSide(Position2(1, 0)), 1);  // right of the direction
  EXPECT_EQ(line.eSide(Position2(0, 1)), 2);
  EXPECT_EQ(line.eSide(Position2(3, 3 + 1e-9)), 0);
  struct Case {
    const char* pcName;
    Box2 box;
    bool bCrosses;
  };
  const Case aCases[] = {
      {"through", Box2(Position2(-1, 0), Position2(1, 2)), true},
      {"beside", Box2(Position2(2, 0), Position2(3, 1)), false},
      {"beside, a corner on the line", Box2(Position2(1, -1), Position2(3, 1)), false},
      {"touching at a corner", Box2(Position2(-2, 0), Position2(0, 2)), false},
      {"in through a corner", Box2(Position2(1, 1), Position2(2, 3)), true},
      {"empty", Box2(), false},
  };
  for (const Case& c : aCases) EXPECT_EQ(line.bCrossesBox(c.box), c.bCrosses) << c.pcName;
  Position2 a, b;
  ASSERT_TRUE(line.bInBox(Box2(Position2(-1, 0), Position2(1, 2)), a, b));
  ExpectNear(a, Position2(0, 0), 1e-12);
  ExpectNear(b, Position2(1, 1), 1e-12);
  EXPECT_FALSE(line.bInBox(Box2(Position2(2, 0), Position2(3, 1)), a, b));
}

// ---------------------------------------------------------------- circle and ellipse

class ConicTest : public StraightTest {};

TEST_F(ConicTest, DirectionsAndParametersOfCircles) {
  for (int bCcw : {1, 0}) {
    const XLCircle2 c(nullptr, Position2(1, 1), 2.0, UnitVec2(0, 1), bCcw);
    for (double dDeg : {0.0, 45.0, 90.0, 200.0, 359.0}) {
      const double t = c.dParOfAngle(dDeg);
      EXPECT_GE(t, 0.0);
      EXPECT_LT(t, 2 * D_PI);
      EXPECT_NEAR(c.dAngleOfPar(t), dDeg, 1e-9) << bCcw;
      ExpectNear(c.sPos2AtAngle(dDeg),
                 Position2(1 + 2 * std::cos(dDeg * D_PI / 180), 1 + 2 * std::sin(dDeg * D_PI / 180)), 1e-12);
    }
    // The reference direction is parameter 0; the sense decides the rest.
    EXPECT_NEAR(c.dParOfAngle(90.0), 0.0, 1e-15);
    EXPECT_NEAR(c.dParOfAngle(180.0), bCcw ? D_PI / 2 : 3 * D_PI / 2, 1e-12);
  }
  const XLCircle2 c(nullptr, Position2(0, 0), 1.0);
  double t = 0.0;
  EXPECT_FALSE(c.bClosestPar(Position2(0, 0), t));
  EXPECT_EQ(c.pCvPt2ClosestTo(Position2(0, 0)), nullptr);
  EXPECT_EQ(c.ePointLocation(Position2(0.5, 0)), 1);
  EXPECT_EQ(c.ePointLocation(Position2(0, 1 + 1e-8)), 0);
  EXPECT_EQ(c.ePointLocation(Position2(2, 0)), -1);
  Position2 a[2];
  ASSERT_EQ(c.iPointsWithTangent(Vector2(1, 1), a), 2);
  ExpectNear(a[0], Position2(-std::sqrt(0.5), std::sqrt(0.5)), 1e-12);
  ExpectNear(a[1], Position2(std::sqrt(0.5), -std::sqrt(0.5)), 1e-12);
  ExpectNear(c.sPos2Quarter(1), Position2(0, 1), 1e-15);
}

TEST_F(ConicTest, DirectionsAndParametersOfEllipses) {
  for (int bCcw : {1, 0}) {
    const XLEllipse2 e(nullptr, Position2(1, -2), 3.0, 1.0, 30.0, bCcw);
    for (double dDeg : {0.0, 30.0, 75.0, 120.0, 210.0, 300.0}) {
      const double t = e.dParOfAngle(dDeg);
      EXPECT_NEAR(e.dAngleOfPar(t), dDeg, 1e-9) << bCcw << " " << dDeg;
      const Vector2 v = e.sPos2AtAngle(dDeg) - e.sPos2Center();
      EXPECT_NEAR(Angle(v).dGet(), dDeg, 1e-9);
    }
    EXPECT_NEAR(e.sAngleAxis().dGet(), 30.0, 1e-12);
    Position2 a[2];
    ASSERT_EQ(e.iPointsWithTangent(Vector2(0, 1), a), 2);
    for (const Position2& p : a) {
      double t = 0.0;
      ASSERT_TRUE(e.bClosestPar(p, t));
      EXPECT_NEAR(Cross(e.sVec2Deriv1At(t), Vector2(0, 1)), 0.0, 1e-12);
    }
  }
  // The perimeter of the ellipse with radii 2 and 1.
  const XLEllipse2 e(nullptr, Position2(0, 0), 2.0, 1.0, UnitVec2(1, 0));
  EXPECT_NEAR(e.dLength(0.0, 2 * D_PI), 9.688448220547675, 1e-11);
  // A flat ellipse: the length of its doubled axis.
  const XLEllipse2 flat(nullptr, Position2(0, 0), 2.0, 0.0, UnitVec2(1, 0));
  EXPECT_NEAR(flat.dLength(0.0, 2 * D_PI), 8.0, 1e-9);
  Transform2 squash;
  squash.ScaleY(1e-300);
  XLEllipse2 copy(e);
  double dShift = 0.0;
  EXPECT_EQ(copy.eTransform(squash, dShift), 1);
  EXPECT_TRUE(copy.IsEqual(&e));
}

// ---------------------------------------------------------------- curve points

TEST_F(ConicTest, CurvePointTangentsAndNormals) {
  struct Case {
    const char* pcName;
    std::function<XLCurve2*()> fnMake;
    double dPar;
    UnitVec2 uTan;
    double dScale;
    UnitVec2 uNormal;
    double dCurvature;
  };
  const Case aCases[] = {
      {"straight", [] { return new XLStraight2(nullptr, Position2(0, 0), UnitVec2(0, 1), 3.0); }, 1.0,
       UnitVec2(0, 1), 3.0, UnitVec2(-1, 0), 0.0},
      {"circle ccw", [] { return new XLCircle2(nullptr, Position2(0, 0), 2.0); }, 0.0, UnitVec2(0, 1), 2.0,
       UnitVec2(-1, 0), 0.5},
      {"circle cw", [] { return new XLCircle2(nullptr, Position2(0, 0), 2.0, UnitVec2(1, 0), 0); }, 0.0,
       UnitVec2(0, -1), 2.0, UnitVec2(-1, 0), -0.5},
      {"ellipse vertex", [] { return new XLEllipse2(nullptr, Position2(0, 0), 2.0, 1.0, UnitVec2(1, 0)); }, 0.0,
       UnitVec2(0, 1), 1.0, UnitVec2(-1, 0), 2.0},
  };
  for (const Case& c : aCases) {
    XLCurve2* p = c.fnMake();
    CvPt2* pPt = p->pCvPt2At(c.dPar);
    UnitVec2 u;
    double d = 0.0;
    pPt->sVec2Tan(u, d);
    EXPECT_NEAR(u.x, c.uTan.x, 1e-12) << c.pcName;
    EXPECT_NEAR(u.y, c.uTan.y, 1e-12) << c.pcName;
    EXPECT_NEAR(d, c.dScale, 1e-12) << c.pcName;
    pPt->sVec2Normal(u, d);
    EXPECT_NEAR(u.x, c.uNormal.x, 1e-12) << c.pcName;
    EXPECT_NEAR(u.y, c.uNormal.y, 1e-12) << c.pcName;
    EXPECT_NEAR(d, c.dCurvature, 1e-12) << c.pcName;
    DeleteIfAllowed(pPt);
    DeleteIfAllowed(p);
  }
}

TEST_F(ConicTest, CurvePointsCompareByParameter) {
  XLCircle2 c(nullptr, Position2(0, 0), 1.0);
  CvPt2 a(&c, 0.5), b(&c, 1.5), a2(&c, 0.5);
  EXPECT_EQ(a.Compare(&b), -1);
  EXPECT_EQ(b.Compare(&a), 1);
  EXPECT_EQ(a.Compare(&a2), 0);
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(a.IsEqual(&a2));
  XLCircle2 other(c);
  CvPt2 onOther(&other, 0.5);
  EXPECT_FALSE(a.IsEqual(&onOther));
}

// ---------------------------------------------------------------- sharing and undo

TEST_F(ConicTest, TheLastUseFreesACarrierAndUndoBringsItsCountBack) {
  const int32_t iBefore = XLCircle2::ClassObj()->i4Instances();
  XLCircle2* p = new XLCircle2(nullptr, Position2(0, 0), 1.0);
  p->AddRef();
  {
    // Outside the undo system's control a reference lets its carrier go when
    // it is destroyed.
    XLCurve::ECurve ref(p);
    EXPECT_EQ(p->w4RefCount(), 2u);
    EXPECT_TRUE(p->bShared());
  }
  EXPECT_EQ(p->w4RefCount(), 1u);
  XLCurve::ECurve* pRef = nullptr;
  {
    GeoUndoRecorder rec;
    rec.RecordCreation(p);
    pRef = new XLCurve::ECurve(p);
    rec.Mark();
    DeleteIfAllowed(pRef);  // logged: the reference lets its carrier go
    EXPECT_EQ(p->w4RefCount(), 1u);
    rec.Restore();
    EXPECT_EQ(p->w4RefCount(), 2u);
    EXPECT_EQ(pRef->pCurve(), p);
    rec.Forget(pRef);
    rec.Forget(p);
  }
  // Out of the undo system's control again, the restored reference lets its
  // carrier go when it is destroyed.
  delete pRef;
  EXPECT_EQ(p->w4RefCount(), 1u);
  p->Release();
  EXPECT_EQ(XLCircle2::ClassObj()->i4Instances(), iBefore);
  // A release without a use is reported and changes nothing.
  XLCircle2 c(nullptr, Position2(0, 0), 1.0);
  c.Release();
  EXPECT_EQ(rApp().vErrors.size(), 1u);
  rApp().vErrors.clear();
}

}  // namespace
