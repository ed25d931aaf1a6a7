// The second names of the resolution's tolerance and comparisons: the
// boundaries lie where the minimum distance puts them.
#include "kernel/syskernel/arithmetic/GeoTolerance.h"

#include <gtest/gtest.h>

#include "kernel/syskernel/arithmetic/Matrix.h"
#include "kernel/syskernel/arithmetic/Vector2.h"
#include "kernel/syskernel/arithmetic/Vector3.h"
#include "tests/support/TestApplic.h"

namespace {

class GeoToleranceTest : public kalvtest::KalvTest {};

TEST_F(GeoToleranceTest, TheToleranceIsTheMinimumDistance) {
  EXPECT_EQ(GeoTolerance, 1e-6);
  EXPECT_EQ(GeometricTolerance, GeoTolerance);
  EXPECT_EQ(GeoTolerance, Resolution::rSystem().dMinDistance());
}

TEST_F(GeoToleranceTest, DistancesBelowTheToleranceAreZero) {
  struct Case {
    double dOff;
    double dExpected;
  };
  for (const Case& c : {Case{0.0, 0.0}, Case{0.9e-6, 0.0}, Case{1.1e-6, 1.1e-6}, Case{3.0, 3.0}}) {
    EXPECT_NEAR(dDistanceRes(Position2(1, 2), Position2(1, 2 + c.dOff)), c.dExpected, 1e-15) << c.dOff;
    EXPECT_NEAR(dDistanceRes(Position3(1, 2, 3), Position3(1, 2, 3 + c.dOff)), c.dExpected, 1e-15) << c.dOff;
  }
}

TEST_F(GeoToleranceTest, MatricesAreEqualWhenEveryCoefficientIsWithinTheTolerance) {
  const Matrix3 a;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      Matrix3 b;
      b._adCoeff[i][j] += 0.9e-6;
      EXPECT_TRUE(bMatrixEqual(a, b)) << i << j;
      b._adCoeff[i][j] += 0.2e-6;
      EXPECT_FALSE(bMatrixEqual(a, b)) << i << j;
      EXPECT_FALSE(bMatrixEqual(b, a)) << i << j;
    }
  }
}

}  // namespace
