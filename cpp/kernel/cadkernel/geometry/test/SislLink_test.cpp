#include <gtest/gtest.h>
#include <sisl.h>

// The spline library is linked into the executables; a call from here
// shows that the arrangement holds.
TEST(SislLink, EvaluatesAStraightSpline) {
  double knots[] = {0, 0, 1, 1};
  double coef[] = {0, 0, 2, 4};
  SISLCurve* pCurve = newCurve(2, 2, knots, coef, 1, 2, 1);
  ASSERT_NE(pCurve, nullptr);
  double d[2];
  int left = 0, stat = 0;
  s1221(pCurve, 0, 0.5, &left, d, &stat);
  EXPECT_EQ(stat, 0);
  EXPECT_DOUBLE_EQ(d[0], 1.0);
  EXPECT_DOUBLE_EQ(d[1], 2.0);
  freeCurve(pCurve);
}
