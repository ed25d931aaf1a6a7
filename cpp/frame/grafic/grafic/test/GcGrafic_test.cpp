#include <gtest/gtest.h>

#include <cmath>

#include "frame/grafic/grafic/GcSystemData.h"
#include "frame/grafic/grafic/LineStyle.h"
#include "tests/support/GcRecorder.h"
#include "tests/support/TestApplic.h"

using kalvtest::GcRecorder;

namespace {

constexpr double DEG = 3.14159265358979323846 / 180.0;

}  // namespace

TEST(GcGraficTest, WorldDeviceConversions) {
  struct Case {
    int32_t vx1, vy1, vx2, vy2;
    double wx1, wy1, wx2, wy2;
    Position2 p;
    int32_t x, y;
  };
  const Case cases[] = {
      {0, 0, 100, 50, 0, 0, 200, 100, {100, 50}, 50, 25},
      {0, 0, 100, 50, 0, 0, 200, 100, {0, 0}, 0, 50},
      {0, 0, 100, 50, 0, 0, 200, 100, {200, 100}, 100, 0},
      {10, 20, 110, 70, -100, -50, 100, 50, {-100, 50}, 10, 20},
      {10, 10, 10, 10, 0, 0, 200, 100, {100, 50}, 10, 10},  // empty view rectangle
      {0, 0, 100, 50, 5, 5, 5, 5, {100, 50}, 0, 50},        // world window of size 0
      {0, 0, 100, 50, 5, 1, 5, 1, {-7, 3}, 0, 50},
  };
  for (const Case& c : cases) {
    GcRecorder g;
    g.ViewPortSet(c.vx1, c.vy1, c.vx2, c.vy2);
    g.Window2Set(c.wx1, c.wy1, c.wx2, c.wy2);
    const GcPoint d = g.sWorldToDevice2(c.p);
    EXPECT_EQ(d.x, c.x) << c.p.x << "," << c.p.y;
    EXPECT_EQ(d.y, c.y) << c.p.x << "," << c.p.y;
    const Position2 w = g.sDeviceToWorld2(c.x, c.y);
    EXPECT_TRUE(std::isfinite(w.x) && std::isfinite(w.y));
    EXPECT_EQ(g.iWorldToPixels2(std::isfinite(w.x) ? 10.0 : 0.0) >= 0, true);
  }
  GcRecorder g;
  g.Setup(100, 50, 0, 0, 200, 100);
  EXPECT_EQ(g.sDeviceToWorld2(50, 25), Position2(100, 50));
  EXPECT_EQ(g.iWorldToPixels2(20), 10);
  EXPECT_EQ(g.dPixelsToWorld2(10), 20.0);
  g.Window2Set(0, 0, 0, 0);
  EXPECT_EQ(g.iWorldToPixels2(20), 0);
  EXPECT_EQ(g.dPixelsToWorld2(10), 0.0);
}

TEST(GcGraficTest, RectanglesWindowsAndSetters) {
  GcRecorder g;
  g.Setup(100, 50, 0, 0, 100, 50);
  g.ClipRectSet(-10, -10, 500, 500);
  int32_t x1, y1, x2, y2;
  g.ClipRectGet(x1, y1, x2, y2);
  EXPECT_EQ(x1, 0);
  EXPECT_EQ(y1, 0);
  EXPECT_EQ(x2, 100);
  EXPECT_EQ(y2, 50);
  EXPECT_EQ(g.Window3Set(-2, -2, 2, 2), 1);  // clamped to the stored -1 ... 1
  EXPECT_EQ(g.Window3Set(0.5, 0.5, -0.5, -2), 0);
  double a, b, c, d;
  g.Window3Get(a, b, c, d);
  EXPECT_EQ(a, -0.5);
  EXPECT_EQ(b, -1.0);
  EXPECT_EQ(c, 0.5);
  EXPECT_EQ(d, 0.5);

  EXPECT_EQ(g.LineStyleSet(5), 1);  // no line-style data: five styles
  EXPECT_EQ(g.w2LineStyle(), 0);
  EXPECT_EQ(g.LineStyleSet(3), 0);
  EXPECT_EQ(g.pSystemData()->_iPenStyle, 3);
  EXPECT_EQ(g.LineWidthSet(255), 1);

  g.ColorModeSet(1);
  g.ColorSet(Color(255, 0, 0));
  EXPECT_EQ(g.pSystemData()->_iColorPen, GcColorWord(Color(77, 77, 77)));
  g.ColorModeSet(0);
  g.BgColorSet(Color(0, 0, 0));
  g.ClearWindow();
  g.DrawModeSet(GcGrafic::E_MODE_XOR);
  EXPECT_EQ(g.pSystemData()->_iColorPen, GcColorWord(Color(255, 0, 0)));
  g.BgColorSet(Color(255, 255, 255));
  g.ClearWindow();
  g.DrawModeSet(GcGrafic::E_MODE_NORMAL);
  g.DrawModeSet(GcGrafic::E_MODE_XOR);
  EXPECT_EQ(g.pSystemData()->_iColorPen & 0xFFFFFF, GcColorWord(Color(0, 255, 255)) & 0xFFFFFF);
  EXPECT_EQ(g.pSystemData()->_iRop2, 7);
}

TEST(GcGraficTest, DeviceLineBeyondSixteenBitsIsClippedExactly) {
  struct Case {
    int32_t x1, y1, x2, y2;
    std::vector<std::string> lines;
    int iResult;
  };
  const Case cases[] = {
      {-100000, 25, 100000, 25, {"Line 0 25 100 25"}, 1},
      {50, -70000, 50, 70000, {"Line 50 0 50 50"}, 1},
      {-100000, -100000, 100000, 100000, {"Line 0 0 50 50"}, 1},
      {10, 10, 40, 20, {"Line 10 10 40 20"}, 1},
      {-10, 60, -5, 200, {}, 0},
      {0, 60, 200, -40, {"Line 20 50 100 10"}, 1},
  };
  for (const Case& c : cases) {
    GcRecorder g;
    g.Setup(100, 50, 0, 0, 100, 50);
    EXPECT_EQ(g.DevLine(c.x1, c.y1, c.x2, c.y2), c.iResult);
    EXPECT_EQ(g.Lines(), c.lines) << c.x1 << "," << c.y1;
    EXPECT_EQ(g.sDevCur().x, c.x2);
  }
}

TEST(GcGraficTest, TriangleWithOneVertexInsideIsFannedFromItsClippedPolygon) {
  GcRecorder g;
  g.Setup(100, 50, 0, 0, 100, 50);
  EXPECT_EQ(g.DevTriangle(50, 25, 200, 25, 50, 200, 1), 1);
  EXPECT_EQ(g.Lines(), (std::vector<std::string>{"Triangle 50 25 100 25 100 50", "Triangle 50 25 100 50 50 50"}));
  g.vCalls.clear();
  EXPECT_EQ(g.DevTriangle(200, 200, 300, 200, 250, 300, 1), 0);  // trivially outside
  EXPECT_TRUE(g.vCalls.empty());
  g.OutlineOnlySet(1);
  EXPECT_EQ(g.DevTriangle(10, 10, 20, 10, 10, 20, 1), 1);
  EXPECT_EQ(g.Of("Line").size(), 3u);
  EXPECT_TRUE(g.Of("Triangle").empty());
}

TEST(GcGraficTest, ArcWithNegativeSweepRunsFromStartPlusSweep) {
  GcRecorder g;
  g.Setup(1000, 1000, -50, -50, 50, 50);
  const Position2 c(0, 0);
  EXPECT_EQ(g.Arc2(c, 10, 30, -90), 1);
  const auto lines = g.Of("Line");
  ASSERT_EQ(lines.size(), 10u);  // 100 pixels: 40 segments per circle, 90 degrees
  const GcPoint first = g.sWorldToDevice2(Position2(10 * std::cos(-60 * DEG), 10 * std::sin(-60 * DEG)));
  const GcPoint last = g.sWorldToDevice2(Position2(10 * std::cos(30 * DEG), 10 * std::sin(30 * DEG)));
  EXPECT_EQ(lines.front().aArgs[0], first.x);
  EXPECT_EQ(lines.front().aArgs[1], first.y);
  EXPECT_EQ(lines.back().aArgs[2], last.x);
  EXPECT_EQ(lines.back().aArgs[3], last.y);
  g.vCalls.clear();
  EXPECT_EQ(g.Arc2(c, 10, 30, 1e-9), 0);
  EXPECT_TRUE(g.vCalls.empty());
}

TEST(GcGraficTest, CircleFarLargerThanTheWindowDrawsOnlyThePieceInside) {
  GcRecorder g;
  g.Setup(1000, 1000, 0, 0, 10, 10);
  EXPECT_EQ(g.Arc2(Position2(5, -1000), 1005, 0, 360), 1);
  const auto lines = g.Of("Line");
  ASSERT_FALSE(lines.empty());
  for (const auto& l : lines) {
    // The piece inside runs along y = 5 (device row 500), never as a chord
    // of the coarse full-circle walk.
    EXPECT_NEAR(l.aArgs[1], 500, 5);
    EXPECT_NEAR(l.aArgs[3], 500, 5);
  }
  EXPECT_EQ(lines.front().aArgs[0], 1000);
  EXPECT_EQ(lines.back().aArgs[2], 0);
}

TEST(GcGraficTest, DashesContinueAcrossLineToAndRestartAtMove) {
  GcRecorder g;
  g.Setup(1000, 1000, 0, 0, 100, 100);
  LineStyleData data(1.0);
  g.LineStyleDataSet(&data);
  EXPECT_EQ(g.w2LineStyleCount(), 10);
  ASSERT_EQ(g.LineStyleSet(5), 0);  // dash 7.5, gap 7.5
  g.MoveTo2(Position2(0, 50));
  g.LineTo2(Position2(5, 50));
  g.LineTo2(Position2(10, 50));
  g.LineTo2(Position2(20, 50));
  g.MoveTo2(Position2(30, 50));
  g.LineTo2(Position2(35, 50));
  EXPECT_EQ(g.Lines(), (std::vector<std::string>{"Line 0 500 50 500", "Line 50 500 75 500", "Line 150 500 200 500",
                                                 "Line 300 500 350 500"}));
  // A pattern shorter than 2 pixels is drawn solid.
  g.vCalls.clear();
  g.Window2Set(0, 0, 100000, 100000);
  g.Line2(Position2(0, 50000), Position2(50000, 50000));
  EXPECT_EQ(g.Lines(), (std::vector<std::string>{"Line 0 500 500 500"}));
}

TEST(GcGraficTest, LineOnOnePixelIsOnePixelLong) {
  GcRecorder g;
  g.Setup(100, 100, 0, 0, 100, 100);
  g.Line2(Position2(10.2, 10.2), Position2(10.4, 10.4));
  EXPECT_EQ(g.Lines(), (std::vector<std::string>{"Line 10 90 11 90"}));
}

TEST(GcGraficTest, PickModeReachesNoDevicePrimitive) {
  GcRecorder g;
  g.Setup(100, 100, 0, 0, 100, 100);
  g.FontSet("Arial", 100, 0, 0, 0, 0);
  g.PickModeSet(1);
  const Position2 sq[] = {{10, 10}, {40, 10}, {40, 40}, {10, 40}};
  EXPECT_EQ(g.Line2(Position2(0, 0), Position2(50, 50)), 1);
  EXPECT_EQ(g.Arc2(Position2(50, 50), 20, 0, 360), 1);
  EXPECT_EQ(g.Ellipse2(Position2(50, 50), 20, 10, 30, 0, 360), 1);
  EXPECT_EQ(g.Triangle2(Position2(0, 0), Position2(50, 0), Position2(0, 50)), 1);
  EXPECT_EQ(g.Polygon2(sq, 4, 0), 1);
  EXPECT_EQ(g.Pixel2(Position2(5, 5)), 1);
  EXPECT_EQ(g.Marker2(Position2(5, 5), 3, 1), 1);
  EXPECT_EQ(g.DevRect(10, 10, 20, 20, 1), 1);
  EXPECT_EQ(g.CharClipped(10, 20, 'A'), 1);
  EXPECT_EQ(g.Line2(Position2(200, 200), Position2(300, 300)), 0);  // outside the aperture
  EXPECT_TRUE(g.vCalls.empty()) << g.Lines().front();
  g.PickModeSet(0);
  EXPECT_EQ(g.Polygon2(sq, 4, 0), 1);
  EXPECT_EQ(g.Of("Triangle").size(), 2u);
}

TEST(GcGraficTest, EllipseAndCursor) {
  GcRecorder g;
  g.Setup(100, 100, 0, 0, 100, 100);
  // A full unrotated solid ellipse inside the window is one device ellipse.
  EXPECT_EQ(g.Ellipse2(Position2(50, 50), 20, 10, 0, 0, 360), 1);
  EXPECT_EQ(g.Lines(), (std::vector<std::string>{"EllipseArc 50 50 20 10 0 360 0"}));
  g.vCalls.clear();
  // Rotated: walked as lines ending exactly on the end angle.
  g.Ellipse2(Position2(50, 50), 20, 10, 90, 0, 180);
  const auto lines = g.Of("Line");
  ASSERT_GT(lines.size(), 4u);
  EXPECT_EQ(lines.front().aArgs[0], 50);
  EXPECT_EQ(lines.front().aArgs[1], 30);
  EXPECT_EQ(lines.back().aArgs[2], 50);
  EXPECT_EQ(lines.back().aArgs[3], 70);
  // The cursor draws in XOR and leaves the mode and colour as they were.
  g.vCalls.clear();
  g.ColorSet(Color(1, 2, 3));
  g.CursorMove(30, 40);
  EXPECT_EQ(g.Lines(), (std::vector<std::string>{"Line 0 40 100 40", "Line 30 0 30 100"}));
  EXPECT_EQ(g.eDrawMode(), GcGrafic::E_MODE_NORMAL);
  EXPECT_EQ(g.sColor(), Color(1, 2, 3));
  EXPECT_EQ(g.CursorHide(), 0);
  EXPECT_EQ(g.CursorHide(), 1);
}
