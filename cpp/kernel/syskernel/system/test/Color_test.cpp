// Tests of the colour value.
#include "kernel/syskernel/system/Color.h"

#include <gtest/gtest.h>

#include <boost/numeric/conversion/cast.hpp>
#include <string>
#include <tuple>

#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/MStream.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "tests/support/TestApplic.h"

namespace {

class ColorTest : public kalvtest::KalvTest {};

std::tuple<int, int, int> Rgb(const Color& c) { return {c.w1Red(), c.w1Green(), c.w1Blue()}; }

TEST_F(ColorTest, PaletteIndexAndNearestIndex) {
  Color c;
  EXPECT_EQ(c.SetIndex(9), 0);
  EXPECT_EQ(Rgb(c), std::make_tuple(180, 0, 0));
  c = Color(255, 1, 2);
  EXPECT_EQ(c.SetIndex(16), 1);
  EXPECT_EQ(Rgb(c), std::make_tuple(0, 0, 0));
  EXPECT_EQ(c.SetIndex(-1), 1);
  EXPECT_EQ(Color(180, 180, 180).iIndex(), 8);
  EXPECT_EQ(Color(192, 192, 192).iIndex(), 15);
  EXPECT_EQ(Color(1, 2, 3).iIndex(), -1);
  EXPECT_EQ(Color(185, 185, 185).iNearestIndex(), 8);
  // (90,90,90) lies as near to black as to several palette colours: the
  // lower index wins.
  EXPECT_EQ(Color(90, 90, 90).iNearestIndex(), 0);
  for (int32_t i = 0; i < Color::I_PALETTE_SIZE; ++i) EXPECT_EQ(Color(i).iIndex(), i);
}

TEST_F(ColorTest, SetRefusesComponentsOf256AndMore) {
  Color c(1, 2, 3);
  EXPECT_EQ(c.Set(256, 0, 0), 1);
  EXPECT_EQ(c.Set(0, 0, 256), 1);
  EXPECT_EQ(Rgb(c), std::make_tuple(1, 2, 3));
  EXPECT_EQ(c.Set(255, 0, 7), 0);
  EXPECT_EQ(Rgb(c), std::make_tuple(255, 0, 7));
}

TEST_F(ColorTest, SetFloatRoundsInSinglePrecisionAndChecksRanges) {
  Color c;
  EXPECT_EQ(c.SetFloat(0.0f, 0.7f, 0.05f), 0);
  EXPECT_EQ(Rgb(c), std::make_tuple(0, 179, 13));
  // Just over one: a byte of 256 is refused and nothing changes.
  EXPECT_EQ(c.SetFloat(1.002f, 0.0f, 0.0f), 1);
  EXPECT_EQ(Rgb(c), std::make_tuple(0, 179, 13));
  // Slightly negative values are cut toward zero.
  EXPECT_EQ(c.SetFloat(-0.005f, 0.0f, 0.0f), 0);
  EXPECT_EQ(Rgb(c), std::make_tuple(0, 0, 0));
  // Far out of range: the conversion throws, blue first.
  EXPECT_THROW(c.SetFloat(0.0f, 0.0f, -1.0f), boost::numeric::negative_overflow);
  EXPECT_THROW(c.SetFloat(0.0f, 0.0f, 300.0f), boost::numeric::positive_overflow);
  EXPECT_THROW(c.SetFloat(300.0f, 0.0f, -1.0f), boost::numeric::negative_overflow);
}

TEST_F(ColorTest, TextFormWritesWidthThreeAndRestoresTheStream) {
  ASStream s;
  s.SetSeparator(';');
  s.SetWidth(5);
  s.SetAlignFlags(AStream::ALIGN_LEFT);
  s << Color(255, 0, 10);
  s << int32_t{7};
  EXPECT_STREQ(s.pcText(), "255,  0, 10;7    ;");
}

TEST_F(ColorTest, TextFormReadsAndReportsOutOfRangeColoursAsDamage) {
  struct Case {
    const char* pcText;
    std::tuple<int, int, int> rgb;
  } aCases[] = {
      {"12,34,56", {12, 34, 56}},
      {"255,  0, 10", {255, 0, 10}},
  };
  for (const Case& rCase : aCases) {
    ASStream s(rCase.pcText);
    Color c(9, 9, 9);
    s >> c;
    EXPECT_EQ(Rgb(c), rCase.rgb) << rCase.pcText;
  }
  // A component of 256 or more is damage; the colour stays as it was.
  for (const char* pc : {"300,0,0", "0,0,256", "0,65535,0"}) {
    ASStream s(pc);
    Color c(9, 9, 9);
    const kalvtest::StackEntry e = kalvtest::ExpectFileError([&] { s >> c; }, FILE_ERR_FORMAT);
    EXPECT_EQ(e.sModule, "Color") << pc;
    EXPECT_EQ(e.sText, "file read error: Integer out of Range") << pc;
    EXPECT_EQ(Rgb(c), std::make_tuple(9, 9, 9)) << pc;
    rMsgStack().Clear();
  }
  // The separator is the stream's own again after reading.
  ASStream s("1,2,3 4");
  Color c;
  int32_t i = 0;
  s >> c >> i;
  EXPECT_EQ(Rgb(c), std::make_tuple(1, 2, 3));
  EXPECT_EQ(i, 4);
}

TEST_F(ColorTest, TextFormWithoutCommaIsAReadError) {
  ASStream s("1 2 3");
  Color c;
  kalvtest::ExpectFileError([&] { s >> c; }, FILE_ERR_FORMAT);
}

TEST_F(ColorTest, BinaryFormIsTwelveBytes) {
  BMStream w;
  w << Color(1, 128, 255);
  const uint8_t aExpected[] = {0, 0, 0, 1, 0, 0, 0, 128, 0, 0, 0, 255};
  ASSERT_EQ(w.w4Size(), sizeof aExpected);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(w.pbData()), w.w4Size()),
            std::string(reinterpret_cast<const char*>(aExpected), sizeof aExpected));
  // Reading keeps the low 8 bits.
  const uint8_t aStored[] = {0, 0, 1, 2, 0, 0, 0, 3, 0, 0, 0, 4};
  BMStream r(aStored, sizeof aStored);
  Color c;
  r >> c;
  EXPECT_EQ(Rgb(c), std::make_tuple(2, 3, 4));
}

TEST_F(ColorTest, HslAndHsvConversions) {
  struct Case {
    Color c;
    int h, s, l;
  } aHsl[] = {
      {{255, 0, 0}, 0, 100, 50},  {{128, 128, 128}, 0, 0, 50}, {{0, 255, 0}, 120, 100, 50},
      {{0, 0, 0}, 0, 0, 0},       {{255, 255, 255}, 0, 0, 100}, {{0, 0, 255}, 240, 100, 50},
      {{255, 0, 255}, 300, 100, 50},
  };
  for (const Case& r : aHsl) {
    int h = -1, s = -1, l = -1;
    r.c.ToHsl(h, s, l);
    EXPECT_EQ(std::make_tuple(h, s, l), std::make_tuple(r.h, r.s, r.l)) << int(r.c.w1Red());
    Color back;
    back.FromHsl(h, s, l);
    EXPECT_EQ(back, r.c);
  }
  Color c;
  c.FromHsl(120, 100, 50);
  EXPECT_EQ(Rgb(c), std::make_tuple(0, 255, 0));
  c.FromHsl(400, 100, 50);  // a hue outside 0..359 counts as 0
  EXPECT_EQ(Rgb(c), std::make_tuple(255, 0, 0));
  c.FromHsl(0, 0, 150);  // lightness clamped to 100
  EXPECT_EQ(Rgb(c), std::make_tuple(255, 255, 255));

  c.FromHsv(0, 0, 100);
  EXPECT_EQ(Rgb(c), std::make_tuple(255, 255, 255));
  struct HsvCase {
    int h, s, v;
    std::tuple<int, int, int> rgb;
  } aHsv[] = {
      {0, 100, 100, {255, 0, 0}},   {60, 100, 100, {255, 255, 0}}, {120, 100, 100, {0, 255, 0}},
      {180, 100, 100, {0, 255, 255}}, {240, 100, 100, {0, 0, 255}}, {300, 100, 100, {255, 0, 255}},
      {30, 100, 100, {255, 128, 0}},
  };
  for (const HsvCase& r : aHsv) {
    c.FromHsv(r.h, r.s, r.v);
    EXPECT_EQ(Rgb(c), r.rgb) << r.h;
    int h, s, v;
    c.ToHsv(h, s, v);
    EXPECT_EQ(std::make_tuple(h, s, v), std::make_tuple(r.h, r.s, r.v));
  }
}

TEST_F(ColorTest, ContrastOperations) {
  Color c(10, 200, 30);
  c.Xor(Color(255, 0, 30));
  EXPECT_EQ(Rgb(c), std::make_tuple(245, 200, 0));
  c.InvertBlackWhite();
  EXPECT_EQ(Rgb(c), std::make_tuple(0, 0, 255));

  // Near-white on white is inverted, black on white is kept.
  Color cLight(250, 250, 250);
  EXPECT_TRUE(cLight.bAdjustToBackground(Color(255, 255, 255)));
  EXPECT_EQ(Rgb(cLight), std::make_tuple(0, 0, 0));
  Color cBlack(0, 0, 0);
  EXPECT_FALSE(cBlack.bAdjustToBackground(Color(255, 255, 255)));
  EXPECT_EQ(Rgb(cBlack), std::make_tuple(0, 0, 0));

  Color cBw;
  cBw.ContrastBlackWhite(Color(200, 200, 200));
  EXPECT_EQ(Rgb(cBw), std::make_tuple(0, 0, 0));
  cBw.ContrastBlackWhite(Color(128, 128, 128));  // lightness 50: white
  EXPECT_EQ(Rgb(cBw), std::make_tuple(255, 255, 255));

  // Lightness 40 beside lightness 30 becomes 75.
  Color cGrey40, cGrey30;
  cGrey40.FromHsl(0, 0, 40);
  cGrey30.FromHsl(0, 0, 30);
  cGrey40.ContrastLightness(cGrey30);
  int h, s, l;
  cGrey40.ToHsl(h, s, l);
  EXPECT_EQ(l, 75);
  // Far enough apart: unchanged.
  Color cDark(0, 0, 0);
  cDark.ContrastLightness(Color(255, 255, 255));
  EXPECT_EQ(Rgb(cDark), std::make_tuple(0, 0, 0));
}

TEST_F(ColorTest, DistinctFromTurnsACloseColourToTheOppositeHue) {
  Color cRed(255, 0, 0);
  EXPECT_EQ(Color::sDistinctFrom(cRed, Color(0, 0, 255)), cRed);
  // Close in hue, saturation and lightness: the opposite hue of c.
  Color cTeal;
  cTeal.FromHsl(190, 100, 50);
  Color cNear;
  cNear.FromHsl(185, 100, 50);
  Color cResult = Color::sDistinctFrom(cTeal, cNear);
  int h, s, l;
  cResult.ToHsl(h, s, l);
  EXPECT_EQ(h, 10);
  EXPECT_EQ(s, 100);
  EXPECT_EQ(l, 50);
}

TEST_F(ColorTest, DumpShowsTheComponents) {
  const std::string sOut = kalvtest::DebugPrintCapture([] { Color(1, 22, 255).Dump(); });
  EXPECT_NE(sOut.find("# Color"), std::string::npos);
  EXPECT_NE(sOut.find("Rgb = (  1, 22,255)"), std::string::npos);
}

}  // namespace
