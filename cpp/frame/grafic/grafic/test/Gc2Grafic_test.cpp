#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frame/grafic/grafic/Gc2Grafic.h"
#include "frame/grafic/grafic/Gc2SystemData.h"
#include "frame/grafic/grafic/GcSettings.h"
#include "frame/grafic/grafic/GcTarget.h"
#include "frame/grafic/grafic/test/ImageTarget.h"
#include "platform/gdi/Gdi.h"

using namespace platform::gdi;

namespace {

// A memory target that reports a full-HD screen.
class ScreenImageTarget : public ImageTarget {
 public:
  using ImageTarget::ImageTarget;
  int32_t iScreenWidth() override { return 1920; }
  int32_t iScreenHeight() override { return 1080; }
};

class Gc2GraficTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GcProcessStateReset();
    g.ViewPortSet(0, 0, 199, 99);
    g.Window2Set(0, 0, 199, 99);
    g.BgColorSet(Color(255, 255, 255));
    g.ClearWindow();
    g.ColorSet(Color(200, 30, 40));
  }
  ScreenImageTarget t{200, 100};
  Gc2Grafic g{&t};
};

}  // namespace

TEST_F(Gc2GraficTest, ClearFillsTheClipRectangleWithTheBackground) {
  EXPECT_EQ(t.At(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(t.At(199, 99), RGB(255, 255, 255));
  g.Line2(Position2(10, 50), Position2(100, 50));
  EXPECT_EQ(t.At(50, 49), RGB(200, 30, 40));
}

TEST_F(Gc2GraficTest, CursorDrawnTwiceRestoresEveryPixel) {
  // Something under the cursor first.
  g.Arc2(Position2(100, 50), 30, 0, 360);
  g.DevRect(20, 20, 60, 70, 1);
  g.CursorColorSet(Color(0, 0, 255));
  g.CursorCrossColorSet(Color(0, 128, 0));
  g.CursorBoxColorSet(Color(90, 90, 0));
  const auto before = t.Pixels();
  for (int32_t shape : {0, 1, 2}) {
    g.CursorShapeSet(shape);
    g.CursorMove(40, 30);
    EXPECT_NE(t.Pixels(), before) << shape;
    g.CursorMove(100, 50);  // erases at the old place, draws at the new
    g.CursorHide();
    EXPECT_EQ(t.Pixels(), before) << shape;
  }
}

TEST_F(Gc2GraficTest, LongPolylineGoesOutInBuffersWithoutLosingTheSeam) {
  // 300 points go out as 256 and 45 points, the second buffer starting with
  // the 256th point: the segment across the seam is drawn, and the picture
  // equals the one drawn segment by segment.
  std::vector<GcPoint> pts;
  for (int i = 0; i < 300; ++i) pts.push_back(GcPoint{5 + (i * 13) % 190, 5 + (i * 7) % 80});
  pts[255] = GcPoint{150, 95};
  pts[256] = GcPoint{190, 95};  // the seam segment, alone on row 95
  g.GcPolyline(pts.data(), int32_t(pts.size()));
  const auto viaPolyline = t.Pixels();
  EXPECT_EQ(t.At(170, 95), RGB(200, 30, 40));
  g.ClearWindow();
  for (size_t i = 1; i < pts.size(); ++i) {
    MoveToEx(t.hDC(), pts[i - 1].x, pts[i - 1].y, nullptr);
    LineTo(t.hDC(), pts[i].x, pts[i].y);
  }
  EXPECT_EQ(t.Pixels(), viaPolyline);
  // Two points are drawn; one point is not.
  g.ClearWindow();
  const GcPoint two[2] = {{10, 10}, {20, 10}};
  g.GcPolyline(two, 2);
  EXPECT_EQ(t.At(15, 10), RGB(200, 30, 40));
  const GcPoint one[1] = {{30, 30}};
  g.GcPolyline(one, 1);
  EXPECT_EQ(t.At(30, 30), RGB(255, 255, 255));
}

TEST_F(Gc2GraficTest, FillsHaveNoBorder) {
  g.LineWidthSet(7);  // a pen that would show beyond the edges
  EXPECT_EQ(g.DevRect(50, 30, 120, 70, 1), 1);
  EXPECT_EQ(t.At(80, 50), RGB(200, 30, 40));
  EXPECT_EQ(t.At(47, 50), RGB(255, 255, 255));
  EXPECT_EQ(t.At(80, 27), RGB(255, 255, 255));
  EXPECT_EQ(t.At(123, 50), RGB(255, 255, 255));
  EXPECT_EQ(t.At(80, 73), RGB(255, 255, 255));
  // The pen is back afterwards: a line is drawn wide.
  g.DevLine(10, 90, 40, 90);
  EXPECT_EQ(t.At(25, 88), RGB(200, 30, 40));
}

TEST_F(Gc2GraficTest, TextsAreNotDrawnInXor) {
  g.FontSet("DejaVu Sans", 200, 0, 400, 0, 0);
  const auto blank = t.Pixels();
  g.DrawModeSet(GcGrafic::E_MODE_XOR);
  EXPECT_EQ(g.Text2Plain(20, 60, "Kalvantor", 0, 0x10), 1);
  EXPECT_EQ(g.CharClipped(100, 60, 'W'), 1);
  EXPECT_EQ(t.Pixels(), blank);
  g.DrawModeSet(GcGrafic::E_MODE_NORMAL);
  g.Text2Plain(20, 60, "Kalvantor", 0, 0x10);
  EXPECT_NE(t.Pixels(), blank);
  GcSize sz;
  EXPECT_EQ(g.TextExtentOf("Kalvantor", sz), 0);
  EXPECT_GT(sz.cx, 40);
  EXPECT_GT(sz.cy, 10);
}

TEST_F(Gc2GraficTest, WideTextsAreWrittenAsTheirCharacters) {
  g.FontSet("DejaVu Sans", 200, 0, 400, 0, 0);
  GcSize one, two;
  EXPECT_EQ(g.TextExtentWideOf("\u03a9", one), 0);  // one Greek capital omega: two bytes of UTF-8
  EXPECT_EQ(g.TextExtentWideOf("\u03a9\u03a9", two), 0);
  EXPECT_GT(one.cx, 4);
  EXPECT_EQ(two.cx, 2 * one.cx);
  EXPECT_EQ(two.cy, one.cy);
  GcSize none{7, 7};
  EXPECT_EQ(g.TextExtentWideOf("", none), 1);
  EXPECT_EQ(g.GcTextExtentWide("", none), 0);
  EXPECT_EQ(none.cx, 0);
  const auto blank = t.Pixels();
  EXPECT_EQ(g.Text2Wide(20, 60, "", 0, 0x10, nullptr, 0), 0);
  EXPECT_EQ(t.Pixels(), blank);
  // Given advances place the characters: the second omega far to the right.
  const int32_t adv[] = {100, 10};
  EXPECT_EQ(g.Text2Wide(20, 60, "\u03a9\u03a9", 0, 0x10, adv, 2), 1);
  auto inked = [&](int32_t x0, int32_t x1) {
    for (int32_t x = x0; x < x1; ++x)
      for (int32_t y = 30; y < 70; ++y)
        if (t.At(x, y) != RGB(255, 255, 255)) return true;
    return false;
  };
  EXPECT_TRUE(inked(20, 20 + one.cx));
  EXPECT_FALSE(inked(20 + one.cx + 2, 118));
  EXPECT_TRUE(inked(120, 120 + one.cx));
}

TEST_F(Gc2GraficTest, MarkersAndPixelsUseThePenColour) {
  g.Marker2(Position2(30, 69), 5, 1);  // plus: device (30, 30)
  EXPECT_EQ(t.At(30, 30), RGB(200, 30, 40));
  EXPECT_EQ(t.At(33, 30), RGB(200, 30, 40));
  EXPECT_EQ(t.At(33, 33), RGB(255, 255, 255));
  g.Marker2(Position2(60, 69), 6, 1);  // disc: seven rows
  EXPECT_EQ(t.At(57, 30), RGB(200, 30, 40));
  EXPECT_EQ(t.At(57, 27), RGB(255, 255, 255));
  g.LineWidthSet(3);
  g.DevPixel(100, 50);
  EXPECT_EQ(t.At(101, 50), RGB(200, 30, 40));  // a dot of the pen's width
}

TEST(Gc2SystemDataTest, FillPatternsAreSharedAndFreedWithTheLastContext) {
  GcProcessStateReset();
  EXPECT_EQ(Gc2SystemData::iPatternCount(), 0);
  {
    ScreenImageTarget t1(10, 10), t2(10, 10);
    auto* g1 = new Gc2Grafic(&t1);
    Gc2Grafic g2(&t2);
    EXPECT_EQ(Gc2SystemData::iInstanceCount(), 2);
    EXPECT_EQ(Gc2SystemData::iPatternCount(), 16);
    delete g1;
    EXPECT_EQ(Gc2SystemData::iPatternCount(), 16);
    auto* s = static_cast<Gc2SystemData*>(g2.pSystemData());
    HBRUSH hBefore = s->hBrush();
    g2.FillPatternSet(3);
    EXPECT_NE(s->hBrush(), hBefore);
    hBefore = s->hBrush();
    EXPECT_EQ(s->BrushSelect(0x02000000, 16), nullptr);  // no such pattern
    EXPECT_EQ(s->hBrush(), hBefore);
  }
  EXPECT_EQ(Gc2SystemData::iPatternCount(), 0);
  uint16_t rows[16];
  Gc2SystemData::PatternRows(12, rows);
  EXPECT_EQ(rows[0], 0x7F7F);
  EXPECT_EQ(rows[4], 0xF7F7);
  EXPECT_EQ(rows[15], 0xBEBE);
}

TEST(Gc2SystemDataTest, FontIsMadeOnceAndItsFaceCut) {
  GcProcessStateReset();
  ScreenImageTarget t(10, 10);
  Gc2Grafic g(&t);
  auto* s = static_cast<Gc2SystemData*>(g.pSystemData());
  s->FontSelect("DejaVu Sans", 120, 0, 400, 0, 0);
  HFONT h = s->hFont();
  ASSERT_NE(h, nullptr);
  s->FontSelect("DejaVu Sans", 120, 0, 400, 0, 0);
  EXPECT_EQ(s->hFont(), h);
  const std::string sLong(40, 'x');
  s->FontSelect(sLong.c_str(), 120, 0, 400, 0, 0);
  LOGFONTA lf{};
  ASSERT_NE(GetObjectA(s->hFont(), sizeof lf, &lf), 0);
  EXPECT_EQ(std::string(lf.lfFaceName), std::string(31, 'x'));
}

namespace {

// A target that records the rectangles it is asked to invalidate.
class InvalidationTarget : public ImageTarget {
 public:
  using ImageTarget::ImageTarget;
  void Invalidate(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool bErase, bool bNow) override {
    vRects.push_back({x1, y1, x2, y2, bErase && bNow ? 1 : 0});
  }
  std::vector<std::vector<int32_t>> vRects;
};

}  // namespace

TEST(Gc2GraficFrameTest, FrameEraseRepaintsTheFourStrips) {
  GcProcessStateReset();
  InvalidationTarget t(100, 80);
  Gc2Grafic g(&t);
  g.FrameErase(10, 20, 90, 70, 3);
  EXPECT_EQ(t.vRects, (std::vector<std::vector<int32_t>>{
                          {10, 20, 90, 23, 1}, {10, 20, 13, 70, 1}, {10, 67, 90, 70, 1}, {87, 20, 90, 70, 1}}));
  t.vRects.clear();
  g.FrameErase(10, 20, 90, 70, 0);  // no width: nothing
  EXPECT_TRUE(t.vRects.empty());
}
