#include <gtest/gtest.h>

#include "frame/grafic/grafic/XGrfPoint.h"
#include "tests/support/GcRecorder.h"

using kalvtest::GcRecorder;

namespace {

XGrf2Grid Grid(double dStep, int32_t eStyle, int32_t eShowCoarse, Position2 a, Position2 b) {
  return XGrf2Grid(Position2(0, 0), Vector2(dStep, dStep), 0, a, b, eShowCoarse, eStyle, 2, 2, nullptr,
                   GrfAttrRec());
}

}  // namespace

TEST(XGrf2GridTest, CoarseningAndStyles) {
  GcRecorder g;
  g.Setup(100, 100, 0, 0, 100, 100);  // 1 pixel per unit
  struct Case {
    double dStep;
    int32_t eStyle, eShowCoarse;
    Position2 a, b;
    size_t iPixels, iLines;
    int iResult;
  };
  const Case cases[] = {
      {10, 0, 0, {0, 0}, {20, 20}, 9, 0, 1},       // 3 x 3 nodes
      {5, 0, 0, {0, 0}, {20, 20}, 0, 0, 0},        // exactly 5 pixels: coarsened, not shown
      {5, 0, 1, {0, 0}, {100, 100}, 9, 0, 1},      // coarsened to 50: nodes 0, 50 and 100 each way
      {10, 2, 0, {0, 0}, {30, 20}, 0, 3 + 4, 1},   // one line per row and per column
      {10, 3, 0, {0, 0}, {30, 20}, 0, 0, 0},       // style 3 draws nothing
      {10, 0, 0, {20, 20}, {0, 0}, 0, 0, 0},       // corners not ordered: no node
      {10, 0, 0, {-5, 0}, {10, 0}, 2, 0, 1},       // column trunc(-0.5) = 0: nodes 0 and 10
      {0, 0, 1, {0, 0}, {10, 10}, 0, 0, 0},        // zero step: nothing
  };
  for (const Case& c : cases) {
    g.vCalls.clear();
    XGrf2Grid grid = Grid(c.dStep, c.eStyle, c.eShowCoarse, c.a, c.b);
    EXPECT_EQ(grid.Draw2D(g), c.iResult) << c.dStep << " " << c.eStyle;
    EXPECT_EQ(g.Of("Pixel").size(), c.iPixels) << c.dStep << " " << c.eStyle;
    EXPECT_EQ(g.Of("Line").size(), c.iLines) << c.dStep << " " << c.eStyle;
  }
  Position3 p, q;
  EXPECT_EQ(Grid(10, 0, 0, {0, 0}, {1, 1}).eExtentGet(p, q), 1);
}

TEST(XGrf2GridTest, LargeSheetWalksOnlyTheWindow) {
  GcRecorder g;
  g.Setup(100, 100, 0, 0, 100, 100);
  XGrf2Grid grid = Grid(10, 0, 0, {-1e7, -1e7}, {1e7, 1e7});
  EXPECT_EQ(grid.Draw2D(g), 1);
  EXPECT_EQ(g.Of("Pixel").size(), 121u);  // 11 x 11 nodes inside the window
}

TEST(XGrfPointTest, ExtentIsThePoint) {
  XGrfPoint pt(Position3(1, 2, 3), Color(0, 0, 0));
  Position3 a, b;
  EXPECT_EQ(pt.eExtentGet(a, b), 0);
  EXPECT_EQ(a.z, 3);
  EXPECT_EQ(b.x, 1);
  EXPECT_TRUE(pt.eIsKindOf("XGrf3"));
  EXPECT_TRUE(pt.eIsA("XGrfPoint"));
}
