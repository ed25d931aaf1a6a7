#include <gtest/gtest.h>

#include <fstream>

#include "frame/grafic/grafic/WaterMark.h"
#include "tests/support/GcRecorder.h"
#include "tests/support/TestApplic.h"

using kalvtest::GcRecorder;
using kalvtest::KalvTest;

class WaterMarkTest : public KalvTest {
 protected:
  void Write(const std::string& sText) {
    std::ofstream(sPath("WaterMark.txt")) << sText;
    WaterMarkLoadFrom(sPath("WaterMark.txt"));
  }
};

TEST_F(WaterMarkTest, HorizontalLinesOneLetterHeightApart) {
  Write("# a comment\ndirection=horizontal\ncolor= 10 20\npostprint\n[text]\nDRAFT\nNOT FOR USE\n");
  const WaterMark* p = pWaterMarkCurrent();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->_sColor, Color(240, 240, 240));  // two integers leave the colour
  GcRecorder g;
  g.ViewPortSet(0, 0, 1100, 500);
  WaterMarkDraw(g, true);
  EXPECT_TRUE(g.vCalls.empty());  // not before the drawings
  WaterMarkDraw(g, false);
  const auto texts = g.Of("Text");
  ASSERT_EQ(texts.size(), 2u);
  // L = 1100, 11 characters at most: letter height 100.
  EXPECT_EQ(texts[0].aArgs, (std::vector<double>{550, 150, 0, 18}));
  EXPECT_EQ(texts[1].aArgs, (std::vector<double>{550, 250, 0, 18}));
  EXPECT_EQ(texts[1].sText, "NOT FOR USE");
}

TEST_F(WaterMarkTest, VerticalFontAndKeysAfterText) {
  Write("direction=vertical\nscale=0.5\npreprint\n[text]\nAB\nfont=DejaVu Sans\nCD\n");
  const WaterMark* p = pWaterMarkCurrent();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->_sFont, "DejaVu Sans");
  ASSERT_EQ(p->_aLines.size(), 2u);
  GcRecorder g;
  g.ViewPortSet(0, 0, 400, 800);
  WaterMarkDraw(g, true);
  const auto texts = g.Of("Text");
  ASSERT_EQ(texts.size(), 2u);
  // L = 800, scale 0.5, 2 characters: letter height 200, each line one height to the right.
  EXPECT_EQ(texts[1].aArgs[0] - texts[0].aArgs[0], 200);
  EXPECT_EQ(texts[1].aArgs[1], texts[0].aArgs[1]);
}

TEST_F(WaterMarkTest, NothingToDraw) {
  Write("# only comments\n");
  ASSERT_NE(pWaterMarkCurrent(), nullptr);
  GcRecorder g;
  g.ViewPortSet(0, 0, 100, 100);
  WaterMarkDraw(g, true);
  WaterMarkDraw(g, false);
  Write("preprint\npostprint\n[text]\n\n\n");  // only empty lines: nothing, no division by zero
  WaterMarkDraw(g, true);
  EXPECT_TRUE(g.vCalls.empty());
  WaterMarkLoadFrom(sPath("missing.txt"));
  EXPECT_EQ(pWaterMarkCurrent(), nullptr);
}
