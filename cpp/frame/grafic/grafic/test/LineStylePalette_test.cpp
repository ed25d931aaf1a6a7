#include <gtest/gtest.h>

#include "frame/grafic/grafic/LineStyle.h"
#include "frame/grafic/grafic/Palette.h"
#include "tests/support/TestApplic.h"

using kalvtest::KalvTest;

class LineStyleTest : public KalvTest {};

TEST_F(LineStyleTest, BuiltInStylesKeepTheirExactLengths) {
  struct Case {
    int16_t w2Type;
    int32_t iMembers;
    double dPeriod;
    int32_t iIndex;  // one member checked exactly
    double dLength;
  };
  const Case cases[] = {
      {1, 4, 15.0, 0, 3.75},  {2, 8, 15.0, 1, 3.749}, {3, 4, 15.0, 0, 7.501}, {4, 6, 15.0, 3, 1.874},
      {5, 2, 15.0, 1, 7.5},   {6, 6, 14.991, 5, 2.49}, {7, 16, 15.0, 0, 0.001}, {8, 4, 15.0, 0, 6.0},
      {9, 6, 15.0, 5, 2.0},
  };
  for (const Case& c : cases) {
    LineStyle s(c.w2Type, nullptr);
    EXPECT_EQ(s.iMemberCount(), c.iMembers) << c.w2Type;
    EXPECT_NEAR(s.dLength(), c.dPeriod, 1e-12) << c.w2Type;
    EXPECT_EQ(s.rMember(c.iIndex)._dLength, c.dLength) << c.w2Type;
  }
  LineStyle s12(12, nullptr);
  EXPECT_EQ(s12.iMemberCount(), 0);
  EXPECT_EQ(s12.dLength(), 0.0);
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(LineStyleTest, NumberZeroIsReported) {
  rApp().bErrorContinue = true;
  LineStyle s(0, nullptr);
  EXPECT_EQ(s.iMemberCount(), 0);
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_NE(rApp().vErrors[0].sText.find("No valid line type!"), std::string::npos);
}

TEST_F(LineStyleTest, CursorWalksAndWrapsWithTheFactor) {
  LineStyleData d(2.0);
  EXPECT_EQ(d.iStyleCount(), 9);
  EXPECT_EQ(d.rCursor()._iIndex, -1);
  d.StyleSet(3);
  EXPECT_EQ(d.rCursor()._dRest, 7.501 * 2.0);
  EXPECT_NEAR(d.dPeriod(), 30.0, 1e-12);
  d.rCursor().Next();
  d.rCursor().Next();
  d.rCursor().Next();
  EXPECT_EQ(d.rCursor()._iIndex, 3);
  d.rCursor().Next();
  EXPECT_EQ(d.rCursor()._iIndex, 0);
  EXPECT_EQ(d.rCursor()._dRest, 7.501 * 2.0);
  d.rCursor().Next();
  // 0 and an unknown number change nothing.
  d.StyleSet(0);
  d.StyleSet(10);
  EXPECT_EQ(d.rCursor()._pStyle->w2Type(), 3);
  EXPECT_EQ(d.rCursor()._iIndex, 1);
}

TEST(PaletteTest, BuiltInTables) {
  Palette p1(1);
  EXPECT_EQ(p1.iCount(), 256u);
  EXPECT_EQ(p1.sColor(16), p1.sColor(0));
  EXPECT_EQ(p1.sColor(32), Color(7, 0, 0));
  EXPECT_EQ(p1.sColor(255), Color(255, 255, 255));
  Palette p2(2);
  EXPECT_EQ(p2.sColor(16), Color(0, 0, 0));
  EXPECT_EQ(p2.sColor(17), Color(255, 255, 255));
  EXPECT_EQ(p2.sColor(18), Color(90, 0, 0));
  EXPECT_EQ(p2.sColor(222), Color(90, 90, 90));
  EXPECT_EQ(Palette(7).iCount(), 0u);
}

TEST(PaletteTest, AdjustmentsAndNearest) {
  Palette p;
  const Color ac[10] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {10, 10, 10}, {50, 0, 0},
                        {0, 50, 0}, {0, 0, 50}, {90, 9, 9}, {9, 90, 9}, {10, 10, 10}};
  ASSERT_EQ(p.ColorsSet(10, ac), 0);
  EXPECT_EQ(p.iNearestIndex(12, 10, 10), 9);  // equal distance: the higher index
  EXPECT_EQ(p.iNearestIndex(10, 10, 10), 3);  // the first exact match

  Palette b;
  const Color one[1] = {{200, 100, 10}};
  b.ColorsSet(1, one);
  EXPECT_EQ(b.Brightness(1.0), 1);
  EXPECT_EQ(b.Brightness(2.0), 0);
  EXPECT_EQ(b.sColor(0), Color(255, 200, 20));

  Palette c;
  const Color cl[1] = {{5, 128, 251}};
  c.ColorsSet(1, cl);
  EXPECT_EQ(c.Clamp(0, 255), 1);
  EXPECT_EQ(c.Clamp(10, 250), 0);
  EXPECT_EQ(c.sColor(0), Color(0, 128, 255));

  Palette i(0);
  const Palette orig(i);
  i.Invert();
  i.Invert();
  for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(i.sColor(k), orig.sColor(k));
  EXPECT_EQ(i.eInverted(), 0);

  EXPECT_EQ(i.Reserve(8), 0);
  EXPECT_EQ(i.iCount(), 16u);
  EXPECT_EQ(i.sColor(15), orig.sColor(15));
}

TEST(PaletteTest, GreyRampIsBounded) {
  Palette g;
  EXPECT_EQ(g.InitGrey(256), 0);
  EXPECT_EQ(g.sColor(200), Color(200, 200, 200));
  EXPECT_EQ(g.InitGrey(100000), 0);  // clamped to 256: the walk ends
  EXPECT_EQ(g.iCount(), 256u);
  EXPECT_EQ(g.InitGrey(0), 0);
  EXPECT_EQ(g.iCount(), 1u);
}
