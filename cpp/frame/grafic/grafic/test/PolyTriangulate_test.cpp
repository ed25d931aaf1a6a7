#include <gtest/gtest.h>

#include <cmath>

#include "frame/grafic/grafic/PolyTriangulate.h"

namespace {

double Area(const std::vector<Position2>& p, const std::vector<int32_t>& tri, int32_t n) {
  double a = 0;
  for (int32_t k = 0; k < n; ++k) {
    const Position2 &u = p[tri[3 * k]], &v = p[tri[3 * k + 1]], &w = p[tri[3 * k + 2]];
    a += std::fabs((v.x - u.x) * (w.y - u.y) - (v.y - u.y) * (w.x - u.x)) / 2;
  }
  return a;
}

}  // namespace

TEST(PolyTriangulateTest, AreasOfLoopsAreCovered) {
  // Point 0 is unused: a loop never ends on point 0.
  const std::vector<Position2> pts = {{0, 0},   {0, 0},   {10, 0}, {10, 10}, {0, 10}, {5, 5},
                                      {3, 3},   {7, 3},   {7, 7},  {3, 7}};
  struct Case {
    std::vector<int32_t> idx;
    bool bConvex;
    int32_t iTriangles;
    double dArea;
  };
  const Case cases[] = {
      {{1, 2}, false, 0, 0},                          // two points: nothing
      {{1, 2, 3}, false, 1, 50},                      // one triangle
      {{1, 2, 3, 4}, true, 2, 100},                   // convex fan
      {{1, 2, 3, 5, 4}, false, 3, 75},                // concave (notch at the centre)
      {{1, 2, 3, -4, 6, 7, 8, 9}, false, 8, 84},      // square with a square hole
  };
  for (const Case& c : cases) {
    std::vector<int32_t> idx = c.idx, tri;
    int32_t n = -1;
    int r = PolygonTriangulate(pts.data(), idx, c.bConvex, tri, n);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(n, c.iTriangles) << c.idx.size();
    EXPECT_NEAR(Area(pts, tri, n), c.dArea, 1e-9) << c.idx.size();
  }
}

TEST(PolyTriangulateTest, ConvexityAndAreaSign) {
  const std::vector<Position2> pts = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}, {5, 0}};
  const int32_t sq[] = {0, 1, 2, 3};
  const int32_t notch[] = {0, 1, 2, 4, 3};
  const int32_t colinear[] = {0, 5, 1, 2, 3};
  EXPECT_EQ(PolygonIsConvex(pts.data(), sq, 4), 1);
  EXPECT_EQ(PolygonIsConvex(pts.data(), notch, 5), 0);
  EXPECT_EQ(PolygonIsConvex(pts.data(), colinear, 5), 1);
  EXPECT_DOUBLE_EQ(PolygonAreaSign(pts.data(), sq, 4), 200.0);
  EXPECT_EQ(PolygonAreaSign(pts.data(), sq, 2), 0.0);
}
