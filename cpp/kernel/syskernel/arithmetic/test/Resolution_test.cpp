// Tests of the system resolution: its defaults, the angle classification
// modulo a half turn and the parallel tests judged by it.
#include "kernel/syskernel/arithmetic/Resolution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/syskernel/arithmetic/MathFunc.h"
#include "kernel/syskernel/arithmetic/Matrix.h"
#include "kernel/syskernel/arithmetic/Vector2.h"
#include "kernel/syskernel/arithmetic/Vector3.h"
#include "tests/support/TestApplic.h"

namespace {

class ResolutionTest : public kalvtest::KalvTest {
 protected:
  const Resolution& r = Resolution::rSystem();
};

TEST_F(ResolutionTest, DefaultsAndTwoValueConstructor) {
  EXPECT_EQ(r._dWorld, 100000.0);
  EXPECT_EQ(r._dMinDistance, 1e-6);
  EXPECT_EQ(r._dMinAngle, 1e-6 / 100000.0);
  EXPECT_DOUBLE_EQ(r._dMinAngle, 1e-11);
  EXPECT_EQ(&Resolution::rSystem(), &r);  // one object
  EXPECT_EQ(ResolutionDistance(), 1e-6);

  const Resolution own(1e-3, 500.0);  // minimum distance, range
  EXPECT_EQ(own._dMinDistance, 1e-3);
  EXPECT_EQ(own._dWorld, 500.0);
  EXPECT_EQ(own._dMinAngle, 1e-3 / 500.0);
  EXPECT_EQ(own.dMinDistance(), 1e-3);
  EXPECT_EQ(own.dRange(), 500.0);
  EXPECT_EQ(own.dMinAngle(), 2e-6);
}

TEST_F(ResolutionTest, AngleClassifiedModuloAHalfTurn) {
  struct Case {
    double x;
    int e;
  };
  const std::vector<Case> cases = {
      {0, 1},         {-0.0, 1},       {5e-12, 1},         {-5e-12, 1},       {2e-11, 0},    {2 * dPI, 1},
      {-2 * dPI, 1},  {4 * dPI + 5e-12, 1}, {dPI, -1},      {-dPI, -1},        {3 * dPI, -1}, {dPI - 5e-12, -1},
      {dPI - 2e-11, 0}, {dPI / 2, 0},    {1e-6, 0},          {1.0, 0},          {NAN, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(r.eParallelAngle(c.x), c.e) << c.x;
  // A determinant is judged like an angle: 0 and pi alike are "parallel".
  EXPECT_EQ(r.eParallelAngle(3.141592653589793), -1);
}

TEST_F(ResolutionTest, ParallelVectors) {
  struct Case2 {
    Vector2 a, b;
    int e;
  };
  const std::vector<Case2> cases2 = {
      {{1, 0}, {5, 0}, 1},       {{1, 1}, {3, 3}, 1},        {{0.1, 0.2}, {0.3, 0.6}, 1}, {{1, 0}, {-2, 0}, -1},
      {{1, 2}, {-1, -2}, -1},    {{1, 0}, {0, 1}, 0},         {{1, 0}, {1, 1e-9}, 0},     {{1, 0}, {1e-7, 0}, 0},
      {{0, 0}, {0, 0}, 0},       {{1e-7, 0}, {1, 0}, 0},
  };
  for (const Case2& c : cases2) {
    EXPECT_EQ(r.eParallel(c.a, c.b), c.e) << c.a.x << "," << c.a.y << " / " << c.b.x << "," << c.b.y;
  }
  struct Case3 {
    Vector3 a, b;
    int e;
  };
  const std::vector<Case3> cases3 = {
      {{0, 0, 1}, {0, 0, 7}, 1},  {{1, 2, 3}, {-2, -4, -6}, -1}, {{1, 0, 0}, {0, 1, 0}, 0},
      {{1, 0, 0}, {1, 0, 1e-9}, 0}, {{0, 0, 0}, {1, 0, 0}, 0},
  };
  for (const Case3& c : cases3) {
    EXPECT_EQ(r.eParallel(c.a, c.b), c.e);
    EXPECT_EQ(r.eParallel3(c.a, c.b), c.e);
  }
  EXPECT_EQ(r.eParallel(UnitVec2(1, 1), UnitVec2(-1, -1)), -1);
  EXPECT_EQ(r.eParallel(UnitVec3(0, 1, 0), UnitVec3(0, 2, 0)), 1);
  EXPECT_EQ(r.bSameDirection(UnitVec3(0, 1, 0), UnitVec3(0, -1, 0)), FALSE);
  EXPECT_EQ(r.bSameDirection(UnitVec2(0, 1), UnitVec2(0, 3)), TRUE);
}

TEST_F(ResolutionTest, AnglesInDegrees) {
  EXPECT_EQ(r.eSameAngle(10, 10), 1);
  EXPECT_EQ(r.eSameAngle(10, 370), 1);
  EXPECT_EQ(r.eSameAngle(0, 180), -1);
  EXPECT_EQ(r.eSameAngle(0, 1e-6), 0);
  EXPECT_EQ(r.bFullTurn(360), TRUE);
  EXPECT_EQ(r.bFullTurn(-360), TRUE);
  EXPECT_EQ(r.bFullTurn(0), TRUE);  // no turn
  EXPECT_EQ(r.bFullTurn(180), FALSE);
  EXPECT_EQ(r.bFullTurn(359), FALSE);
}

TEST_F(ResolutionTest, DistanceAndEqualityTests) {
  EXPECT_EQ(r.dDist(Position2(0, 0), Position2(3, 4)), 5);
  EXPECT_EQ(r.dDist(Position2(0, 0), Position2(5e-7, 0)), 0);
  EXPECT_EQ(r.dDist(Position3(0, 0, 0), Position3(0, 0, 2e-6)), 2e-6);
  EXPECT_EQ(r.IsEqualValue(1, 1 + 5e-7), TRUE);
  EXPECT_EQ(r.IsEqualValue(1, 1 + 2e-6), FALSE);
  EXPECT_EQ(r.IsEqual2D(Position2(0, 0), Position2(6e-7, 6e-7)), TRUE);
  EXPECT_EQ(r.IsEqual2D(Position2(0, 0), Position2(8e-7, 8e-7)), FALSE);
  EXPECT_EQ(r.IsEqual3D(Position3(1, 1, 1), Position3(1, 1, 1 + 9e-7)), TRUE);
  EXPECT_EQ(r.IsEqual3D(Position3(1, 1, 1), Position3(1, 1, 1 + 1e-6 + 1e-9)), FALSE);
  EXPECT_EQ(r.IsEqualAngle(Angle(10), Angle(370)), TRUE);
  EXPECT_EQ(r.IsEqualAngle(Angle(10), Angle(10.001)), FALSE);

  Matrix3 a, b;
  EXPECT_EQ(r.bMatricesEqual(a, b), TRUE);
  b._adCoeff[3][2] = 5e-7;
  EXPECT_EQ(r.bMatricesEqual(a, b), TRUE);
  b._adCoeff[0][1] = 2e-6;
  EXPECT_EQ(r.bMatricesEqual(a, b), FALSE);
}

}  // namespace
