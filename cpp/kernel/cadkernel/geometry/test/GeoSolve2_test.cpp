// The small constructions: circle and arc through three points, the polyline
// of an elliptic arc (checked against the elliptic segment that takes the
// same values) and the closest point of a straight segment.
#include "kernel/cadkernel/geometry/GeoSolve2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "kernel/cadkernel/geometry/CvPt2.h"
#include "kernel/cadkernel/geometry/XGeoEllipseSeg2.h"
#include "kernel/cadkernel/geometry/test/GeoTestSupport.h"
#include "kernel/syskernel/arithmetic/Matrix.h"

namespace {

constexpr double D_PI = std::numbers::pi;

using kalvtest::KalvTest;
constexpr double D_DEG = std::numbers::pi / 180.0;

void ExpectNear(const Position2& a, const Position2& b, double dTol, const std::string& sWhat = "") {
  EXPECT_NEAR(a.x, b.x, dTol) << sWhat;
  EXPECT_NEAR(a.y, b.y, dTol) << sWhat;
}

class GeoSolve2Test : public KalvTest {};

TEST_F(GeoSolve2Test, CircleThroughThreePoints) {
  struct Case {
    Position2 a, b, c;
  };
  const std::vector<Case> vCases = {
      {{0, 0}, {10, 0}, {0, 10}},
      {{1, 1}, {1.5, 3}, {-2, 0.25}},
      {{1e4, 1e4}, {1e4 + 1e-3, 1e4}, {1e4, 1e4 + 2e-3}},  // small and far out
      {{-5, 0}, {5, 0}, {0, 1e-3}},                        // a flat triangle
  };
  for (const Case& k : vCases) {
    Position2 sC;
    double dR = 0.0;
    ASSERT_EQ(CircleFrom3Points(nullptr, sC, dR, k.a, k.b, k.c), 0);
    for (const Position2& p : {k.a, k.b, k.c}) EXPECT_NEAR((p - sC).dLength(), dR, 1e-9 * std::max(1.0, dR));
  }
  Position2 sC;
  double dR = 0.0;
  ASSERT_EQ(CircleFrom3Points(nullptr, sC, dR, {0, 0}, {10, 0}, {0, 10}), 0);
  ExpectNear(sC, Position2(5, 5), 1e-12);
  EXPECT_NEAR(dR, 7.0710678118654755, 1e-12);
}

TEST_F(GeoSolve2Test, NoCircleThroughCoincidentOrCollinearPointsAndNothingChanges) {
  struct Case {
    const char* pcName;
    Position2 a, b, c;
  };
  const std::vector<Case> vCases = {
      {"collinear", {0, 0}, {1, 1}, {3, 3}},
      {"collinear, middle outside", {0, 0}, {3, 3}, {1, 1}},
      {"A = B", {2, 2}, {2, 2}, {0, 5}},
      {"B = C within the minimum distance", {0, 0}, {1, 0}, {1, 5e-7}},
      {"A = C", {0, 0}, {1, 0}, {0, 0}},
      {"not finite", {0, 0}, {1, 0}, {NAN, 1}},
  };
  for (const Case& k : vCases) {
    Position2 sC(7, 8);
    double dR = 9.0;
    EXPECT_EQ(CircleFrom3Points(nullptr, sC, dR, k.a, k.b, k.c), 1) << k.pcName;
    EXPECT_EQ(sC, Position2(7, 8)) << k.pcName;
    EXPECT_EQ(dR, 9.0) << k.pcName;
    Angle aStart(11.0);
    AngleRel arSweep(12.0);
    EXPECT_EQ(ArcFrom3Points(nullptr, sC, dR, aStart, arSweep, k.a, k.b, k.c), 1) << k.pcName;
    EXPECT_EQ(aStart.dGet(), 11.0);
    EXPECT_EQ(arSweep.dGet(), 12.0);
  }
}

TEST_F(GeoSolve2Test, ArcRunsFromTheFirstToTheSecondPointThroughTheThird) {
  struct Case {
    Position2 a, b, c;
    double dStart, dSweep;
  };
  const std::vector<Case> vCases = {
      {{0, 0}, {10, 0}, {0, 10}, 225.0, -270.0},  // clockwise the long way
      {{10, 0}, {0, 10}, {7, 7.14142842854285}, 0.0, 90.0},
      {{10, 0}, {0, 10}, {0, -10}, 0.0, -270.0},
      {{0, 10}, {10, 0}, {-10, 0}, 90.0, 270.0},
      {{-10, 0}, {10, 0}, {0, -10}, 180.0, 180.0},
      {{-10, 0}, {10, 0}, {0, 10}, 180.0, -180.0},
  };
  for (const Case& k : vCases) {
    Position2 sC;
    double dR = 0.0;
    Angle aStart;
    AngleRel arSweep;
    ASSERT_EQ(ArcFrom3Points(nullptr, sC, dR, aStart, arSweep, k.a, k.b, k.c), 0);
    EXPECT_NEAR(std::remainder(aStart.dGet() - k.dStart, 360.0), 0.0, 1e-9);
    EXPECT_NEAR(arSweep.dGet(), k.dSweep, 1e-9);
    // The via point lies on the arc: its turn from the start has the sweep's
    // sign and a smaller size.
    AngleRel arVia(Angle(k.c - sC).dGet() - aStart.dGet());
    if (arSweep.dGet() > 0) {
      arVia.MakePositiveTurn();
      EXPECT_LT(arVia.dGet(), arSweep.dGet());
    } else {
      arVia.MakeNegativeTurn();
      EXPECT_GT(arVia.dGet(), arSweep.dGet());
    }
  }
}

TEST_F(GeoSolve2Test, EllipsePolylineMatchesTheEllipticSegmentOfTheSameValues) {
  struct Case {
    double a, b, dAxis, dStart, dOpening;
  };
  const std::vector<Case> vCases = {
      {4, 1, 30, 10, 100},   {4, 1, 30, 10, -100},  {2, 3, 0, 200, 250},  {2, 3, 0, 200, -250},
      {5, 0.5, 90, 45, 179}, {5, 0.5, 90, 45, 181}, {3, 3, 15, 300, 120}, {1e3, 10, 137, 359, 2},
  };
  const Position2 sCentre(3, -2);
  for (const Case& k : vCases) {
    const std::string sWhat = std::to_string(k.dStart) + "/" + std::to_string(k.dOpening);
    ArrPos2 aPts;
    int n = 0;
    ASSERT_EQ(Ellipse2PointsGet(sCentre, k.a, k.b, Angle(k.dAxis), Angle(k.dStart), AngleRel(k.dOpening), aPts, n),
              0);
    ASSERT_GE(n, 2);
    XGeoEllipseSeg2* pSeg = new XGeoEllipseSeg2(nullptr, sCentre, k.a, k.b, UnitVec2(Angle(k.dAxis)), k.dStart,
                                                k.dOpening);
    const double dTol = 1e-9 * k.a;
    // The new carrier takes the sense of the opening, so the segment starts
    // where the polyline does.
    ExpectNear(aPts.At(0), pSeg->sPos2Start(), dTol, sWhat);
    ExpectNear(aPts.At(n - 1), pSeg->sPos2End(), dTol, sWhat);
    // Every point on the ellipse and on the arc; every chord short and the
    // chords together about as long as the arc.
    double dChords = 0.0;
    const UnitVec2 u(Angle(k.dAxis));
    for (int i = 0; i < n; ++i) {
      const Vector2 d = aPts.At(i) - sCentre;
      const double x = d * u, y = Cross(Vector2(u.x, u.y), d);
      EXPECT_NEAR(x * x / (k.a * k.a) + y * y / (k.b * k.b), 1.0, 1e-9) << sWhat << " point " << i;
      int32_t eCont = 0;
      CvPt2* pPt = pSeg->ClosestTo2(aPts.At(i), eCont);
      ASSERT_NE(pPt, nullptr);
      EXPECT_TRUE(eCont >= 2 && eCont <= 4) << sWhat << " point " << i;
      DeleteIfAllowed(pPt);
      if (i > 0) dChords += (aPts.At(i) - aPts.At(i - 1)).dLength();
    }
    EXPECT_NEAR(dChords, pSeg->dLength(), 2e-3 * pSeg->dLength()) << sWhat;
    DeleteIfAllowed(pSeg);
  }
}

TEST_F(GeoSolve2Test, EllipsePolylineWholeTurnZeroOpeningAndBadInput) {
  ArrPos2 aPts(0);
  int n = 0;
  ASSERT_EQ(Ellipse2PointsGet({1, 1}, 3, 2, Angle(20), Angle(50), AngleRel(360), aPts, n), 0);
  EXPECT_EQ(n, 73);
  EXPECT_EQ(aPts.At(0), aPts.At(n - 1));
  // Counter-clockwise: the signed area of the closed polyline is positive.
  double dArea = 0.0;
  for (int i = 1; i < n; ++i) dArea += Cross(aPts.At(i - 1).vGet(), aPts.At(i).vGet()) / 2;
  EXPECT_NEAR(dArea, std::numbers::pi * 3 * 2, 0.05);
  ASSERT_EQ(Ellipse2PointsGet({1, 1}, 3, 2, Angle(20), Angle(50), AngleRel(-360), aPts, n), 0);
  dArea = 0.0;
  for (int i = 1; i < n; ++i) dArea += Cross(aPts.At(i - 1).vGet(), aPts.At(i).vGet()) / 2;
  EXPECT_LT(dArea, 0.0);

  ASSERT_EQ(Ellipse2PointsGet({1, 1}, 3, 2, Angle(0), Angle(90), AngleRel(0), aPts, n), 0);
  EXPECT_EQ(n, 1);
  ExpectNear(aPts.At(0), Position2(1, 3), 1e-12);

  EXPECT_EQ(Ellipse2PointsGet({1, 1}, -3, 2, Angle(0), Angle(0), AngleRel(90), aPts, n), 1);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(Ellipse2PointsGet({1, 1}, 3, NAN, Angle(0), Angle(0), AngleRel(90), aPts, n), 1);
  EXPECT_EQ(Ellipse2PointsGet({INFINITY, 1}, 3, 2, Angle(0), Angle(0), AngleRel(90), aPts, n), 1);
  // The alias takes the same arguments.
  ASSERT_EQ(EllipseArcPolyline({0, 0}, 2, 1, Angle(0), Angle(0), AngleRel(90), aPts, n), 0);
  ExpectNear(aPts.At(n - 1), Position2(0, 1), 1e-12);
}

// The image of an ellipse under a matrix: every mapped point of the old
// ellipse lies on the new one, the axis stays with the image of the old
// one, and a flattening map changes nothing.
TEST_F(GeoSolve2Test, EllipseTransformGivesTheImageEllipse) {
  struct Case {
    const char* pcName;
    Matrix2 m;
  };
  Matrix2 mAffine = Matrix2::mShear(0.7) * Matrix2::mScale(2.0, 0.5) * Matrix2::mRotation(33.0) *
                    Matrix2::mTranslation(4.0, -1.0);
  const std::vector<Case> aCases = {
      {"identity", Matrix2()},
      {"translation", Matrix2::mTranslation(3.0, -2.0)},
      {"rotation", Matrix2::mRotation(50.0)},
      {"mirror", Matrix2::mScale(-1.0, 1.0)},
      {"stretch across", Matrix2::mScale(1.0, 5.0)},
      {"affine", mAffine},
  };
  for (const Case& c : aCases) {
    Position2 sCentre(1.0, 2.0);
    double a = 3.0, b = 1.0;
    Angle aAxis(20.0);
    const Position2 sOld = sCentre;
    const double aOld = a, bOld = b, dAxisOld = aAxis.dGet() * D_PI / 180;
    ASSERT_EQ(Ellipse2Transform(sCentre, a, b, aAxis, Angle(0.0), AngleRel(360.0), c.m), 0) << c.pcName;
    // The new ellipse in its own frame.
    const double t = aAxis.dGet() * D_PI / 180;
    const Vector2 u(std::cos(t), std::sin(t)), v(-u.y, u.x);
    for (int k = 0; k < 36; ++k) {
      const double s = k * 10.0 * D_PI / 180;
      Position2 p(sOld.x + aOld * std::cos(s) * std::cos(dAxisOld) - bOld * std::sin(s) * std::sin(dAxisOld),
                  sOld.y + aOld * std::cos(s) * std::sin(dAxisOld) + bOld * std::sin(s) * std::cos(dAxisOld));
      p *= c.m;
      const Vector2 d = p - sCentre;
      const double x = (d * u) / a, y = (d * v) / b;
      EXPECT_NEAR(x * x + y * y, 1.0, 1e-9) << c.pcName << " at " << k;
    }
    if (std::string(c.pcName) == "identity" || std::string(c.pcName) == "translation") {
      EXPECT_NEAR(a, 3.0, 1e-12) << c.pcName;
      EXPECT_NEAR(b, 1.0, 1e-12) << c.pcName;
      EXPECT_NEAR(aAxis.dGet(), 20.0, 1e-9) << c.pcName;
    }
  }
  // A 90-degree turn keeps the radii with their axes.
  Position2 sCentre(0, 0);
  double a = 3.0, b = 1.0;
  Angle aAxis(0.0);
  ASSERT_EQ(EllipseTransform(sCentre, a, b, aAxis, Angle(0.0), AngleRel(360.0), Matrix2::mRotation(90.0)), 0);
  EXPECT_NEAR(a, 3.0, 1e-12);
  EXPECT_NEAR(b, 1.0, 1e-12);
  EXPECT_NEAR(aAxis.dGet(), 90.0, 1e-9);
  // A flattening map leaves everything as it was.
  ASSERT_EQ(Ellipse2Transform(sCentre, a, b, aAxis, Angle(0.0), AngleRel(360.0), Matrix2::mScale(1.0, 0.0)), 1);
  EXPECT_EQ(sCentre, Position2(0, 0));
  EXPECT_EQ(a, 3.0);
  EXPECT_EQ(b, 1.0);
  EXPECT_NEAR(aAxis.dGet(), 90.0, 1e-9);
}

TEST_F(GeoSolve2Test, SegmentClosestPoint) {
  struct Case {
    const char* pcName;
    Position2 p;
    bool bUnbounded;
    Position2 foot;
  };
  const Position2 a(1, 1), b(5, 4);  // length 5, direction (0.8, 0.6)
  const std::vector<Case> vCases = {
      {"inside", {4, 0}, false, {2.44, 2.08}},
      {"before the start", {-3, -2}, false, {1, 1}},
      {"after the end", {9, 8}, false, {5, 4}},
      {"before the start, unbounded", {-3, -2}, true, {-3, -2}},
      {"after the end, unbounded", {10, 4}, true, {8.2, 6.4}},
      {"on the segment", {3, 2.5}, false, {3, 2.5}},
  };
  for (const Case& k : vCases) {
    Position2 f;
    const double d = SegmentClosestPoint(a, b, k.p, f, k.bUnbounded);
    ExpectNear(f, k.foot, 1e-12, k.pcName);
    EXPECT_NEAR(d, (k.p - k.foot).dLength(), 1e-12) << k.pcName;
    Position3 f3;
    const double d3 = SegmentClosestPoint(Position3(a.x, 7, a.y), Position3(b.x, 7, b.y), Position3(k.p.x, 7, k.p.y),
                                          f3, k.bUnbounded);
    EXPECT_NEAR(d3, d, 1e-12) << k.pcName;
    EXPECT_NEAR(f3.x, k.foot.x, 1e-12);
    EXPECT_NEAR(f3.y, 7.0, 1e-12);
    EXPECT_NEAR(f3.z, k.foot.y, 1e-12);
  }
  Position2 f;
  EXPECT_DOUBLE_EQ(SegmentClosestPoint(a, a, Position2(4, 5), f, true), 5.0);
  EXPECT_EQ(f, a);
  Position3 f3;
  EXPECT_DOUBLE_EQ(SegmentClosestPoint(Position3(0, 0, 0), Position3(0, 0, 10), Position3(3, 4, 12), f3), std::sqrt(29.0));
  EXPECT_EQ(f3.z, 10.0);
}

}  // namespace
