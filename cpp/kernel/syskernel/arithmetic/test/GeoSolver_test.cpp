// Tests of the geometric solvers: linear and quadratic equations, distances
// of points and lines, intersections, transformed ellipses and the cone.
#include "kernel/syskernel/arithmetic/GeoSolver.h"

#include <gtest/gtest.h>

#include <cmath>

#include "kernel/syskernel/arithmetic/MathFunc.h"
#include "kernel/syskernel/arithmetic/Matrix.h"
#include "tests/support/TestApplic.h"

namespace {

class GeoSolverTest : public kalvtest::KalvTest {};

void ExpectNear(const Position3& a, const Position3& b, double dTol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, dTol);
  EXPECT_NEAR(a.y, b.y, dTol);
  EXPECT_NEAR(a.z, b.z, dTol);
}

void ExpectNear(const Position2& a, const Position2& b, double dTol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, dTol);
  EXPECT_NEAR(a.y, b.y, dTol);
}

TEST_F(GeoSolverTest, LinearSystem) {
  double x = -1, y = -1;
  EXPECT_EQ(bSolve2x2(1, 1, 1, -1, 3, 1, x, y), TRUE);
  EXPECT_EQ(x, 2.0);
  EXPECT_EQ(y, 1.0);
  x = y = 7;
  EXPECT_EQ(bSolve2x2(1, 2, 2, 4, 1, 1, x, y), FALSE);
  EXPECT_EQ(x, 7.0);  // untouched
  EXPECT_EQ(y, 7.0);
}

TEST_F(GeoSolverTest, QuadraticEquation) {
  struct Case {
    double a, b, c;
    XBOOL eResult;
    double x1, x2;
  };
  const Case aCases[] = {{1, -3, 2, TRUE, 1, 2},  {0, 2, -4, TRUE, 2, 2},  {1, 0, 1, FALSE, 0, 0},
                         {0, 0, 1, FALSE, 0, 0},  {2, 0, -8, TRUE, -2, 2}, {1, -2, 1, TRUE, 1, 1}};
  for (const Case& c : aCases) {
    double x1 = 0, x2 = 0;
    EXPECT_EQ(bSolveQuadratic(c.a, c.b, c.c, x1, x2), c.eResult);
    if (c.eResult) {
      EXPECT_NEAR(x1, c.x1, 1e-12);
      EXPECT_NEAR(x2, c.x2, 1e-12);
    }
  }
}

TEST_F(GeoSolverTest, PointLineDistances) {
  Position2 f;
  EXPECT_NEAR(dDistancePointLine2(Position2(0, 0), Position2(1, 0), Position2(2, 1), f, 0), std::sqrt(2.0), 1e-12);
  EXPECT_EQ(f, Position2(1, 0));
  EXPECT_NEAR(dDistancePointLine2(Position2(0, 0), Position2(1, 0), Position2(2, 1), f, 1), 1.0, 1e-12);
  EXPECT_EQ(f, Position2(2, 0));
  EXPECT_NEAR(dDistancePointLine2(Position2(0, 0), Position2(1, 0), Position2(-3, 4), f, 0), 5.0, 1e-12);
  EXPECT_EQ(f, Position2(0, 0));
  Position3 g;
  EXPECT_NEAR(dDistancePointLine3(Position3(0, 0, 0), Position3(0, 0, 2), Position3(3, 4, 1), g, 0), 5.0, 1e-12);
  ExpectNear(g, Position3(0, 0, 1));
  EXPECT_NEAR(dDistancePointLine3(Position3(0, 0, 0), Position3(0, 0, 2), Position3(0, 3, 6), g, 0), 5.0, 1e-12);
  ExpectNear(g, Position3(0, 0, 2));
  EXPECT_NEAR(dDistancePointLine3(Position3(0, 0, 0), Position3(0, 0, 2), Position3(0, 3, 6), g, 1), 3.0, 1e-12);
}

TEST_F(GeoSolverTest, LineLineDistance) {
  Position3 n;
  // Skew lines: the x axis and the line through (0, 0, 2) along y.
  EXPECT_NEAR(dDistanceLineLine3(Position3(-1, 0, 0), Position3(1, 0, 0), Position3(0, 0, 2), UnitVec3(0, 1, 0), n, 1),
              2.0, 1e-12);
  ExpectNear(n, Position3(0, 0, 0));
  // A segment beyond the common normal: its nearer end wins.
  EXPECT_NEAR(dDistanceLineLine3(Position3(3, 0, 0), Position3(5, 0, 0), Position3(0, 0, 2), UnitVec3(0, 1, 0), n, 0),
              std::sqrt(13.0), 1e-12);
  ExpectNear(n, Position3(3, 0, 0));
  EXPECT_NEAR(dDistanceLineLine3(Position3(-5, 0, 0), Position3(-3, 0, 0), Position3(0, 0, 2), UnitVec3(0, 1, 0), n, 0),
              std::sqrt(13.0), 1e-12);
  ExpectNear(n, Position3(-3, 0, 0));
  // Parallel lines: the distance of the lines, p as the nearest point.
  EXPECT_NEAR(dDistanceLineLine3(Position3(0, 1, 0), Position3(4, 1, 0), Position3(0, 0, 0), UnitVec3(1, 0, 0), n, 0),
              1.0, 1e-12);
  ExpectNear(n, Position3(0, 1, 0));
}

TEST_F(GeoSolverTest, Intersections) {
  Position3 p;
  IntersectLinePlane(Position3(0, 0, 5), UnitVec3(0, 0, 1), Position3(1, 1, 0), UnitVec3(0, 0, 1), p);
  ExpectNear(p, Position3(1, 1, 5));
  IntersectLinePlane(Position3(1, 0, 0), UnitVec3(1, 1, 0), Position3(0, 0, 0), UnitVec3(1, 0, 0), p);
  ExpectNear(p, Position3(1, 0, 0));
  Position2 q(9, 9);
  EXPECT_EQ(bIntersectLines2(Position2(0, 0), Position2(1, 0), Position2(0, 1), Position2(2, 1), q), FALSE);
  EXPECT_EQ(q, Position2(9, 9));
  EXPECT_EQ(bIntersectLines2(Position2(-1, 0), Position2(1, 0), Position2(0, -1), Position2(0, 1), q), TRUE);
  ExpectNear(q, Position2(0, 0));
  EXPECT_EQ(bIntersectLines2(Position2(0, 0), Position2(2, 2), Position2(0, 4), Position2(4, 0), q), TRUE);
  ExpectNear(q, Position2(2, 2));
}

TEST_F(GeoSolverTest, TransformedEllipse) {
  UnitVec2 u(1, 0);
  double a = 1, b = 1;
  EXPECT_EQ(eTransformEllipse(Matrix2::mScale(2, 1), u, a, b), 0);
  EXPECT_NEAR(a, 2.0, 1e-12);
  EXPECT_NEAR(b, 1.0, 1e-12);
  EXPECT_NEAR(std::fabs(u.x), 1.0, 1e-12);
  // An ellipse turned by 90 degrees: the long axis along y.
  UnitVec2 v(1, 0);
  double c = 3, d = 1;
  EXPECT_EQ(eTransformEllipse(Matrix2::mRotation(90.0), v, c, d), 0);
  EXPECT_NEAR(std::fabs(v.y * c) + std::fabs(v.x * d), 3.0, 1e-9);
  EXPECT_NEAR(c * d, 3.0, 1e-9);  // the area is kept by a rotation
  // A flattening map changes nothing.
  UnitVec2 w(1, 0);
  double e = 2, f = 1;
  EXPECT_EQ(eTransformEllipse(Matrix2::mScale(1, 0), w, e, f), 1);
  EXPECT_EQ(e, 2.0);
  EXPECT_EQ(f, 1.0);
  // The axes of x·Q·xᵀ = 1 for Q = diag(1/4, 1).
  UnitVec2 g;
  double s1 = 0, s2 = 0;
  EXPECT_EQ(EllipseAxesFromInverse(0.5, 0, 0, 1, g, s1, s2), 0);
  EXPECT_NEAR(s1, 2.0, 1e-12);
  EXPECT_NEAR(s2, 1.0, 1e-12);
}

TEST_F(GeoSolverTest, ConeDistance) {
  const Position3 apex(0, 0, 0);
  const UnitVec3 axis(0, 0, 1);
  const double alpha = dPI / 4;
  EXPECT_NEAR(dConeDistance(apex, axis, alpha, Position3(1, 0, 1)), 0.0, 1e-12);    // on the surface
  EXPECT_NEAR(dConeDistance(apex, axis, alpha, Position3(0, 0, 2)), -std::sqrt(2.0), 1e-12);  // on the axis
  EXPECT_NEAR(dConeDistance(apex, axis, alpha, Position3(0, 0, -3)), 3.0, 1e-12);   // behind the apex
  EXPECT_NEAR(dConeDistance(apex, axis, alpha, Position3(2, 0, 0)), std::sqrt(2.0), 1e-12);  // outside
  EXPECT_LT(dConeDistance(apex, axis, alpha, Position3(0.5, 0, 2)), 0.0);           // inside
  EXPECT_NEAR(dConeDistance(apex, axis, alpha, Position3(-1, 0, -2)), std::sqrt(5.0), 1e-12);  // apex nearest
}

TEST_F(GeoSolverTest, LineConeIntersections) {
  const Position3 apex(0, 0, 0);
  const UnitVec3 axis(0, 0, 1);
  const double alpha = dPI / 4;
  Position3 x1, x2;
  // Through the axis in front of the apex: two points ordered along d.
  EXPECT_EQ(iIntersectLineCone(apex, axis, alpha, Position3(-5, 0, 1), UnitVec3(1, 0, 0), x1, x2), 2);
  ExpectNear(x1, Position3(-1, 0, 1));
  ExpectNear(x2, Position3(1, 0, 1));
  EXPECT_EQ(iIntersectLineCone(apex, axis, alpha, Position3(5, 0, 1), UnitVec3(-1, 0, 0), x1, x2), 2);
  ExpectNear(x1, Position3(1, 0, 1));
  // Off the axis.
  EXPECT_EQ(iIntersectLineCone(apex, axis, alpha, Position3(-5, 0.6, 1), UnitVec3(1, 0, 0), x1, x2), 2);
  ExpectNear(x1, Position3(-0.8, 0.6, 1), 1e-9);
  ExpectNear(x2, Position3(0.8, 0.6, 1), 1e-9);
  // Missing the cone.
  EXPECT_EQ(iIntersectLineCone(apex, axis, alpha, Position3(-5, 3, 1), UnitVec3(1, 0, 0), x1, x2), 0);
  // Through the apex.
  EXPECT_EQ(iIntersectLineCone(apex, axis, alpha, Position3(1, 1, 1), UnitVec3(1, 1, 1), x1, x2), 1);
  ExpectNear(x1, apex);
  // A line crossing both halves of the cone: only the point on the axis
  // side of the apex counts.
  EXPECT_EQ(iIntersectLineCone(apex, axis, dPI / 6, Position3(0, 0, 1), UnitVec3(1, 0, 0.2), x1, x2), 2);
  EXPECT_EQ(iIntersectLineCone(apex, axis, dPI / 6, Position3(0, 0, 1), UnitVec3(1, 0, -3), x1, x2), 1);
  EXPECT_GT(x1.z, 0.0);
  EXPECT_NEAR(dConeDistance(apex, axis, dPI / 6, x1), 0.0, 1e-9);
  // A plane through the apex perpendicular to the axis.
  EXPECT_EQ(iIntersectLineCone(apex, axis, alpha, Position3(-5, 1, 0), UnitVec3(1, 0, 0), x1, x2), 0);
}

}  // namespace
