// Tests of the math function wrappers: each gives what the standard function
// gives, domain errors included.
#include "kernel/syskernel/arithmetic/MathFunc.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(MathFuncTest, ForwardToTheStandardFunctions) {
  EXPECT_EQ(XAtan2(1, -1), std::atan2(1.0, -1.0));  // the quadrant of (x, y)
  EXPECT_EQ(XFmod(-7, 3), -1);                      // the sign of a
  EXPECT_EQ(XHypot(3, 4), 5);
  EXPECT_EQ(XCeil(-1.5), -1);
  EXPECT_EQ(XFloor(-1.5), -2);
  EXPECT_EQ(XPow(2, 10), 1024);
  EXPECT_EQ(XLog10(1000), 3);
  EXPECT_EQ(XFabs(-2), 2);
  double dIntegral = 0;
  EXPECT_EQ(XModf(-3.25, &dIntegral), -0.25);
  EXPECT_EQ(dIntegral, -3);
  for (double x : {-0.5, 0.0, 0.3, 1.0}) {
    EXPECT_EQ(XAcos(x), std::acos(x));
    EXPECT_EQ(XAsin(x), std::asin(x));
    EXPECT_EQ(XAtan(x), std::atan(x));
    EXPECT_EQ(XCos(x), std::cos(x));
    EXPECT_EQ(XSin(x), std::sin(x));
    EXPECT_EQ(XTan(x), std::tan(x));
    EXPECT_EQ(XCosh(x), std::cosh(x));
    EXPECT_EQ(XSinh(x), std::sinh(x));
    EXPECT_EQ(XTanh(x), std::tanh(x));
    EXPECT_EQ(XExp(x), std::exp(x));
  }
  EXPECT_EQ(XSqrt(2), std::sqrt(2.0));
  EXPECT_EQ(XLog(1), 0);
}

TEST(MathFuncTest, DomainErrorsAreNotChecked) {
  EXPECT_EQ(XIsNan(XSqrt(-1)), 1);
  EXPECT_EQ(XIsNan(XAcos(2)), 1);
  EXPECT_EQ(XIsNan(1.0), 0);
  EXPECT_TRUE(std::isinf(XLog(0)));
  EXPECT_EQ(dPI, 4.0 * std::atan(1.0));
}

}  // namespace
