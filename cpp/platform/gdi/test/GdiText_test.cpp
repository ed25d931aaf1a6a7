// Text output checked by geometry: extents against the drawn cells,
// alignment anchors, rotation, advances, clipping, tabs and formatted text.
// The background mode OPAQUE paints the text cell, which shows exactly where
// the layer put it whatever the glyphs look like.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "GdiTestImage.h"

using namespace platform::gdi;
using gditest::Image;
using gditest::Selected;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

HFONT Font(int height, int escapement = 0, const char* face = "Arial") {
  return CreateFontA(height, 0, escapement, escapement, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
}

SIZE Extent(HDC hdc, const char* s) {
  SIZE sz{};
  EXPECT_TRUE(GetTextExtentPoint32A(hdc, s, int(std::strlen(s)), &sz));
  return sz;
}

TEXTMETRICA Metrics(HDC hdc) {
  TEXTMETRICA tm{};
  EXPECT_TRUE(GetTextMetricsA(hdc, &tm));
  return tm;
}

bool Out(HDC hdc, int x, int y, const char* s) { return TextOutA(hdc, x, y, s, int(std::strlen(s))); }

// The box of the pixels of one colour (empty: all zero).
RECT BoxOf(const Image& img, COLORREF c) {
  RECT r{img.w(), img.h(), 0, 0};
  for (int y = 0; y < img.h(); ++y)
    for (int x = 0; x < img.w(); ++x)
      if (img.At(x, y) == c) {
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x + 1);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
  if (r.right == 0) r = {0, 0, 0, 0};
  return r;
}

std::string Str(const RECT& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + ")";
}

::testing::AssertionResult IsRect(const RECT& a, LONG l, LONG t, LONG r, LONG b) {
  RECT e{l, t, r, b};
  if (EqualRect(&a, &e)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Str(a) << " should be " << Str(e);
}
#define EXPECT_RECT(actual, ...) EXPECT_TRUE(IsRect((actual), __VA_ARGS__))

// A white image with an Arial font selected, red text on a green cell.
class TextImage {
 public:
  TextImage(int w, int h, int height = -20, int escapement = 0, const char* face = "Arial")
      : img(w, h), _font(img.dc(), Font(height, escapement, face)) {
    SetTextColor(img.dc(), kRed);
    SetBkColor(img.dc(), kGreen);
    SetBkMode(img.dc(), OPAQUE);
  }
  HDC dc() const { return img.dc(); }
  // The text cell and the glyphs.
  RECT Drawn() const { return img.BoxNot(kWhite); }
  RECT Ink() const { return BoxOf(img, kRed); }

  Image img;

 private:
  Selected _font;
};

// ---- extents against drawing ----

class GdiTextExtent : public ::testing::TestWithParam<const char*> {};

TEST_P(GdiTextExtent, IsTheCellThatIsDrawn) {
  const char* s = GetParam();
  TextImage t(400, 60);
  const SIZE ext = Extent(t.dc(), s);
  const TEXTMETRICA tm = Metrics(t.dc());
  EXPECT_EQ(ext.cy, tm.tmHeight);
  ASSERT_TRUE(Out(t.dc(), 7, 9, s));
  EXPECT_RECT(t.Drawn(), 7, 9, 7 + ext.cx, 9 + ext.cy);
  // Without the cell only glyphs are drawn, inside it.
  t.img.Clear(kWhite);
  SetBkMode(t.dc(), TRANSPARENT);
  ASSERT_TRUE(Out(t.dc(), 7, 9, s));
  RECT ink = t.Drawn();
  EXPECT_EQ(t.img.Count(kGreen), 0);
  EXPECT_GE(ink.left, 7);
  EXPECT_LE(ink.right, 7 + ext.cx + 1);
  EXPECT_GE(ink.top, 9);
  EXPECT_LE(ink.bottom, 9 + ext.cy);
  EXPECT_GT(ink.right - ink.left, ext.cx * 8 / 10) << "the glyphs fill their advance";
}

INSTANTIATE_TEST_SUITE_P(Strings, GdiTextExtent,
                         ::testing::Values("Hello, World", "Height gjpqy", "iiiiilllll", "WWWMMM",
                                           "Caf\xe9 \x80 10", "x"));

TEST(GdiTextExtents, AddUpCharacterByCharacter) {
  TextImage t(4, 4);
  const char* s = "AVATAR Typewriter, 1234567890";
  LONG sum = 0;
  for (const char* p = s; *p; ++p) {
    SIZE one{};
    GetTextExtentPoint32A(t.dc(), p, 1, &one);
    sum += one.cx;
  }
  EXPECT_EQ(Extent(t.dc(), s).cx, sum) << "no kerning: advances add up";
  SIZE none{};
  EXPECT_TRUE(GetTextExtentPoint32A(t.dc(), "", 0, &none));
  EXPECT_EQ(none.cx, 0);
  EXPECT_EQ(none.cy, Metrics(t.dc()).tmHeight);
  EXPECT_FALSE(GetTextExtentPoint32A(t.dc(), "x", -1, &none));
  EXPECT_FALSE(GetTextExtentPoint32A(t.dc(), "x", 1, nullptr));
  EXPECT_FALSE(GetTextExtentPoint32A(nullptr, "x", 1, &none));
}

TEST(GdiTextExtents, NarrowTextIsCodePage1252) {
  TextImage a(120, 40), w(120, 40);
  const char narrow[] = "\x80\xe4\x96\x9c";
  const char16_t wide[] = u"\u20ac\u00e4\u2013\u0153";
  SIZE sa{}, sw{};
  GetTextExtentPoint32A(a.dc(), narrow, 4, &sa);
  GetTextExtentPoint32W(w.dc(), wide, 4, &sw);
  EXPECT_EQ(sa.cx, sw.cx);
  ASSERT_TRUE(ExtTextOutA(a.dc(), 5, 5, 0, nullptr, narrow, 4, nullptr));
  ASSERT_TRUE(ExtTextOutW(w.dc(), 5, 5, 0, nullptr, wide, 4, nullptr));
  EXPECT_EQ(a.img.Pixels(), w.img.Pixels());
  EXPECT_GT(a.img.Count(kRed), 20);
}

TEST(GdiTextExtents, InfoContextMeasuresButDoesNotDraw) {
  HDC ic = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  HGDIOBJ old = SelectObject(ic, Font(-20));
  TextImage t(4, 4);
  EXPECT_EQ(Extent(ic, "Measured").cx, Extent(t.dc(), "Measured").cx);
  EXPECT_FALSE(Out(ic, 0, 0, "Measured"));
  DeleteObject(SelectObject(ic, old));
  DeleteDC(ic);
}

// The names without suffix are the narrow forms: code page 1252 text that
// draws and measures like the same characters in UTF-16.
TEST(GdiTextNames, WithoutSuffixTheyTakeCodePage1252Text) {
  const char narrow[] = "Caf\xe9 \x80\x96\x9c";
  const char16_t wide[] = u"Caf\u00e9 \u20ac\u2013\u0153";
  const int n = 9;
  TextImage a(200, 40), w(200, 40);
  SIZE sa{}, sw{};
  ASSERT_TRUE(GetTextExtentPoint32(a.dc(), narrow, n, &sa));
  ASSERT_TRUE(GetTextExtentPoint32W(w.dc(), wide, n, &sw));
  EXPECT_EQ(sa.cx, sw.cx);
  EXPECT_EQ(sa.cy, sw.cy);
  EXPECT_FALSE(GetTextExtentPoint32(a.dc(), narrow, -1, &sa));

  ASSERT_TRUE(TextOut(a.dc(), 5, 5, narrow, n));
  ASSERT_TRUE(ExtTextOutW(w.dc(), 5, 5, 0, nullptr, wide, n, nullptr));
  EXPECT_EQ(a.img.Pixels(), w.img.Pixels());
  EXPECT_GT(a.img.Count(kRed), 20);
  EXPECT_FALSE(TextOut(a.dc(), 5, 5, nullptr, 3));

  a.img.Clear(kWhite);
  w.img.Clear(kWhite);
  const RECT clip{10, 8, 60, 30};
  const INT dx[n] = {12, 11, 10, 9, 8, 14, 13, 12, 11};
  ASSERT_TRUE(ExtTextOut(a.dc(), 5, 5, ETO_OPAQUE | ETO_CLIPPED, &clip, narrow, n, dx));
  ASSERT_TRUE(ExtTextOutW(w.dc(), 5, 5, ETO_OPAQUE | ETO_CLIPPED, &clip, wide, n, dx));
  EXPECT_EQ(a.img.Pixels(), w.img.Pixels());
  EXPECT_RECT(a.Drawn(), 10, 8, 60, 30);
}

TEST(GdiTextNames, TabbedAndFormattedTextAsTheNarrowForms) {
  TextImage a(300, 80), b(300, 80);
  const INT stops[] = {40};
  const LONG r = TabbedTextOut(a.dc(), 10, 5, "\x80\tb\tc", 5, 1, stops, 10);
  EXPECT_EQ(r, TabbedTextOutA(b.dc(), 10, 5, "\x80\tb\tc", 5, 1, stops, 10));
  EXPECT_EQ(LONG(r & 0xFFFF), 80 + Extent(a.dc(), "c").cx);
  EXPECT_EQ(a.img.Pixels(), b.img.Pixels());

  a.img.Clear(kWhite);
  b.img.Clear(kWhite);
  RECT ra{5, 5, 120, 75}, rb = ra;
  const UINT format = DT_WORDBREAK | DT_CENTER;
  const int ha = DrawText(a.dc(), "&Caf\xe9 au lait, \x80 2", -1, &ra, format);
  EXPECT_EQ(ha, DrawTextA(b.dc(), "&Caf\xe9 au lait, \x80 2", -1, &rb, format));
  EXPECT_EQ(ha, 2 * Metrics(a.dc()).tmHeight) << "two lines";
  EXPECT_EQ(a.img.Pixels(), b.img.Pixels());
  EXPECT_EQ(DrawText(a.dc(), "x", 1, nullptr, 0), 0);
}

TEST(GdiTextNames, CreateFontDescribesTheFontLikeCreateFontA) {
  HFONT f = CreateFont(-17, 5, 900, 900, FW_BOLD, 1, 1, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, 17, DEFAULT_QUALITY,
                       VARIABLE_PITCH, "Courier New");
  HFONT g = CreateFontA(-17, 5, 900, 900, FW_BOLD, 1, 1, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, 17, DEFAULT_QUALITY,
                        VARIABLE_PITCH, "Courier New");
  ASSERT_NE(f, nullptr);
  ASSERT_NE(f, g);
  LOGFONTA lf{}, lg{};
  ASSERT_EQ(GetObjectA(f, sizeof lf, &lf), int(sizeof lf));
  ASSERT_EQ(GetObjectA(g, sizeof lg, &lg), int(sizeof lg));
  EXPECT_EQ(std::memcmp(&lf, &lg, sizeof lf), 0);
  EXPECT_EQ(lf.lfHeight, -17);
  EXPECT_EQ(lf.lfEscapement, 900);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfClipPrecision, 17);
  EXPECT_STREQ(lf.lfFaceName, "Courier New");
  DeleteObject(f);
  DeleteObject(g);
}

// ---- alignment ----

struct AlignCase {
  UINT align;
  int dx;  // of the cell's left edge from x: 0, -1 (half the advance), -2 (all of it)
  int dy;  // of its top from y: 0, -1 (the ascent), -2 (the height)
};

void PrintTo(const AlignCase& c, std::ostream* os) { *os << "align " << c.align; }

class GdiTextAlign : public ::testing::TestWithParam<AlignCase> {};

TEST_P(GdiTextAlign, PlacesTheCellWhereTheFlagsSay) {
  const AlignCase c = GetParam();
  TextImage t(200, 100);
  const char* s = "Align Hg";
  const SIZE ext = Extent(t.dc(), s);
  const TEXTMETRICA tm = Metrics(t.dc());
  const int x = 100, y = 50;
  EXPECT_EQ(SetTextAlign(t.dc(), c.align), 0u);
  ASSERT_TRUE(Out(t.dc(), x, y, s));
  const int left = x - (c.dx == 0 ? 0 : (c.dx == -1 ? ext.cx / 2 : ext.cx));
  const int top = y - (c.dy == 0 ? 0 : (c.dy == -1 ? tm.tmAscent : ext.cy));
  EXPECT_RECT(t.Drawn(), left, top, left + ext.cx, top + ext.cy);
}

INSTANTIATE_TEST_SUITE_P(
    Anchors, GdiTextAlign,
    ::testing::Values(AlignCase{TA_LEFT | TA_TOP, 0, 0}, AlignCase{TA_CENTER | TA_TOP, -1, 0},
                      AlignCase{TA_RIGHT | TA_TOP, -2, 0}, AlignCase{TA_LEFT | TA_BASELINE, 0, -1},
                      AlignCase{TA_CENTER | TA_BASELINE, -1, -1}, AlignCase{TA_RIGHT | TA_BASELINE, -2, -1},
                      AlignCase{TA_LEFT | TA_BOTTOM, 0, -2}, AlignCase{TA_CENTER | TA_BOTTOM, -1, -2},
                      AlignCase{TA_RIGHT | TA_BOTTOM, -2, -2}));

TEST(GdiTextAlignment, CapitalsStandOnTheBaseline) {
  TextImage t(100, 60, -30);
  SetBkMode(t.dc(), TRANSPARENT);
  SetTextAlign(t.dc(), TA_BASELINE);
  Out(t.dc(), 10, 40, "HEL");
  EXPECT_EQ(t.Ink().bottom, 40) << "the last row of the capitals is just above the baseline\n"
                                << t.img.Text(kWhite);
  const RECT caps = t.Ink();
  t.img.Clear(kWhite);
  Out(t.dc(), 10, 40, "gjp");
  EXPECT_GT(t.Ink().bottom, 44) << "descenders go below it";
  EXPECT_NEAR(caps.bottom - caps.top, 0.72 * 30, 3) << "the capital height";
}

TEST(GdiTextAlignment, UpdateCpUsesAndMovesTheCurrentPosition) {
  TextImage a(300, 40), b(300, 40);
  MoveToEx(a.dc(), 10, 5, nullptr);
  SetTextAlign(a.dc(), TA_UPDATECP);
  Out(a.dc(), 200, 30, "Update ");  // the position given is not used
  Out(a.dc(), 0, 0, "position");
  POINT cp{};
  GetCurrentPositionEx(a.dc(), &cp);
  Out(b.dc(), 10, 5, "Update position");
  EXPECT_EQ(a.img.Pixels(), b.img.Pixels());
  EXPECT_EQ(cp.x, 10 + Extent(b.dc(), "Update position").cx);
  EXPECT_EQ(cp.y, 5);
  // Right-aligned text ends at the position and moves it back to its start.
  SetTextAlign(a.dc(), TA_UPDATECP | TA_RIGHT);
  MoveToEx(a.dc(), 250, 5, nullptr);
  Out(a.dc(), 0, 0, "back");
  GetCurrentPositionEx(a.dc(), &cp);
  EXPECT_EQ(cp.x, 250 - Extent(a.dc(), "back").cx);
}

// ---- rotation ----

struct TurnCase {
  int escapement;
  // The cell of TA_LEFT | TA_TOP at (x, y) for an advance w and height h:
  // left = x + lw·w + lh·h, top = y + tw·w + th·h.
  int lw, lh, tw, th;
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << "escapement " << c.escapement; }

class GdiTextRotation : public ::testing::TestWithParam<TurnCase> {};

TEST_P(GdiTextRotation, TurnsTheCellAboutTheReferencePoint) {
  const TurnCase c = GetParam();
  TextImage t(200, 200, -20, c.escapement);
  const char* s = "Turned";
  const SIZE ext = Extent(t.dc(), s);  // along the baseline, whatever the angle
  {
    TextImage upright(4, 4);
    EXPECT_EQ(ext.cx, Extent(upright.dc(), s).cx);
  }
  const int x = 100, y = 100;
  ASSERT_TRUE(Out(t.dc(), x, y, s));
  const int w = ext.cx, h = ext.cy;
  const bool across = c.escapement % 1800 != 0;
  const int left = x + c.lw * w + c.lh * h, top = y + c.tw * w + c.th * h;
  EXPECT_RECT(t.Drawn(), left, top, left + (across ? h : w), top + (across ? w : h));
  // The glyphs are turned too: they lie inside the cell and run along it.
  RECT ink = t.Ink();
  EXPECT_GE(ink.left, left);
  EXPECT_GE(ink.top, top);
  if (across)
    EXPECT_GT(ink.bottom - ink.top, 2 * (ink.right - ink.left));
  else
    EXPECT_GT(ink.right - ink.left, 2 * (ink.bottom - ink.top));
}

INSTANTIATE_TEST_SUITE_P(Angles, GdiTextRotation,
                         ::testing::Values(TurnCase{0, 0, 0, 0, 0}, TurnCase{900, 0, 0, -1, 0},
                                           TurnCase{1800, -1, 0, 0, -1}, TurnCase{2700, 0, -1, 0, 0}));

TEST(GdiTextRotations, ObliqueTextRunsAlongItsAngle) {
  TextImage t(300, 300, -20, 450);
  SetBkMode(t.dc(), TRANSPARENT);
  const char* s = "Forty-five degrees";
  const SIZE ext = Extent(t.dc(), s);
  SetTextAlign(t.dc(), TA_BASELINE);
  Out(t.dc(), 40, 260, s);
  RECT ink = t.Ink();
  const double run = ext.cx / std::sqrt(2.0);
  EXPECT_NEAR(ink.right - 40, run, 12) << t.img.Text(kWhite);
  EXPECT_NEAR(260 - ink.top, run, 22);
  EXPECT_GT(ink.bottom, 255);
  EXPECT_LE(ink.bottom, 260 + 12);
}

// ---- advances, opaque rectangle, clipping ----

TEST(GdiTextOutput, AdvancesPlaceEveryCharacter) {
  TextImage a(200, 40), b(200, 40);
  SetBkMode(a.dc(), TRANSPARENT);
  SetBkMode(b.dc(), TRANSPARENT);
  const INT dx[] = {40, 25, 60};
  ASSERT_TRUE(ExtTextOutA(a.dc(), 10, 5, 0, nullptr, "IWo", 3, dx));
  Out(b.dc(), 10, 5, "I");
  Out(b.dc(), 50, 5, "W");
  Out(b.dc(), 75, 5, "o");
  EXPECT_EQ(a.img.Pixels(), b.img.Pixels());
  // The cell spans the sum of the advances, also for right alignment.
  a.img.Clear(kWhite);
  SetBkMode(a.dc(), OPAQUE);
  SetTextAlign(a.dc(), TA_RIGHT);
  ExtTextOutA(a.dc(), 190, 5, 0, nullptr, "IWo", 3, dx);
  EXPECT_RECT(a.Drawn(), 190 - 125, 5, 190, 5 + Metrics(a.dc()).tmHeight);
  // Wide text takes its advances per UTF-16 unit.
  b.img.Clear(kWhite);
  SetBkMode(b.dc(), OPAQUE);
  SetTextAlign(b.dc(), TA_RIGHT);
  ExtTextOutW(b.dc(), 190, 5, 0, nullptr, u"IWo", 3, dx);
  EXPECT_EQ(a.img.Pixels(), b.img.Pixels());
}

TEST(GdiTextOutput, OpaqueRectangleAndClipping) {
  TextImage t(200, 60);
  SetBkMode(t.dc(), TRANSPARENT);
  RECT r{20, 10, 60, 40};
  ASSERT_TRUE(ExtTextOutA(t.dc(), 10, 15, ETO_OPAQUE | ETO_CLIPPED, &r, "Clipped text", 12, nullptr));
  EXPECT_RECT(t.Drawn(), 20, 10, 60, 40) << "only inside the rectangle";
  EXPECT_RECT(BoxOf(t.img, kGreen), 20, 10, 60, 40);
  EXPECT_GT(t.img.Count(kRed), 10);
  // Unclipped, the text runs over the rectangle.
  t.img.Clear(kWhite);
  ExtTextOutA(t.dc(), 10, 15, ETO_OPAQUE, &r, "Clipped text", 12, nullptr);
  EXPECT_LT(t.Ink().left, 20);
  EXPECT_GT(t.Ink().right, 60);
  // The clip region of the context applies as well.
  t.img.Clear(kWhite);
  IntersectClipRect(t.dc(), 0, 0, 40, 60);
  Out(t.dc(), 10, 15, "Clipped text");
  EXPECT_LE(t.Drawn().right, 40);
}

TEST(GdiTextOutput, UnderlineAndStrikeOutSpanTheAdvance) {
  Image img(200, 50);
  HFONT f = CreateFontA(-24, 0, 0, 0, FW_NORMAL, 0, 1, 1, 0, 0, 0, 0, 0, "Arial");
  Selected sf(img.dc(), f);
  SetBkMode(img.dc(), TRANSPARENT);
  SetTextColor(img.dc(), kRed);
  const SIZE ext = Extent(img.dc(), "a b");
  const TEXTMETRICA tm = Metrics(img.dc());
  EXPECT_NE(tm.tmUnderlined, 0);
  EXPECT_NE(tm.tmStruckOut, 0);
  Out(img.dc(), 10, 10, "a b");
  const int baseline = 10 + tm.tmAscent;
  // Full rows of red across the advance: one below the baseline, one above it.
  int below = 0, above = 0;
  for (int y = 10; y < 10 + ext.cy; ++y) {
    int n = 0;
    for (int x = 10; x < 10 + ext.cx; ++x) n += img.At(x, y) == kRed;
    if (n == ext.cx) (y >= baseline ? below : above)++;
  }
  EXPECT_GE(below, 1);
  EXPECT_GE(above, 1);
  EXPECT_EQ(img.At(9, baseline + 1), kWhite);
  EXPECT_EQ(img.At(10 + ext.cx, baseline + 1), kWhite);
}

TEST(GdiTextOutput, RasterOperationsApply) {
  TextImage t(160, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 160; ++x) t.img.Set(x, y, RGB(BYTE(x * 3), BYTE(y * 5), BYTE(x + y)));
  const auto before = t.img.Pixels();
  SetROP2(t.dc(), R2_XORPEN);
  Out(t.dc(), 5, 5, "XOR twice");
  EXPECT_NE(t.img.Pixels(), before);
  Out(t.dc(), 5, 5, "XOR twice");
  EXPECT_EQ(t.img.Pixels(), before) << "drawing twice restores every pixel, cell and glyphs";
}

TEST(GdiTextOutput, DrawsIntoMonochromeBitmaps) {
  HDC hdc = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateBitmap(80, 30, 1, 1, nullptr);
  HGDIOBJ oldBm = SelectObject(hdc, bm);
  PatBlt(hdc, 0, 0, 80, 30, WHITENESS);
  HGDIOBJ oldFont = SelectObject(hdc, Font(-20));
  SetBkMode(hdc, TRANSPARENT);
  ASSERT_TRUE(Out(hdc, 2, 2, "Mono"));
  int black = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x) black += GetPixel(hdc, x, y) == kBlack;
  EXPECT_GT(black, 30);
  DeleteObject(SelectObject(hdc, oldFont));
  SelectObject(hdc, oldBm);
  DeleteObject(bm);
  DeleteDC(hdc);
}

TEST(GdiTextOutput, MappingModesScaleTheText) {
  TextImage plain(300, 100), scaled(300, 100);
  SetMapMode(scaled.dc(), MM_ANISOTROPIC);
  SetWindowExtEx(scaled.dc(), 1, 1, nullptr);
  SetViewportExtEx(scaled.dc(), 2, 2, nullptr);
  Out(plain.dc(), 5, 5, "Scale");
  Out(scaled.dc(), 5, 5, "Scale");
  RECT p = plain.Drawn(), s = scaled.Drawn();
  EXPECT_EQ(s.left, 10);
  EXPECT_EQ(s.top, 10);
  EXPECT_NEAR(s.bottom - s.top, 2 * (p.bottom - p.top), 2);
  EXPECT_NEAR(s.right - s.left, 2 * (p.right - p.left), (p.right - p.left) / 8 + 2);
}

TEST(GdiTextOutput, RejectsBadArguments) {
  TextImage t(10, 10);
  EXPECT_FALSE(TextOutA(t.dc(), 0, 0, nullptr, 3));
  EXPECT_FALSE(TextOutA(t.dc(), 0, 0, "abc", -1));
  EXPECT_FALSE(TextOutA(nullptr, 0, 0, "abc", 3));
  EXPECT_FALSE(ExtTextOutW(t.dc(), 0, 0, 0, nullptr, nullptr, 2, nullptr));
  EXPECT_TRUE(TextOutA(t.dc(), 0, 0, "", 0));
  EXPECT_EQ(t.img.CountNot(kWhite), 0);
}

// ---- tabs ----

TEST(GdiTabbedText, TabsMoveToTheStops) {
  TextImage a(300, 40), b(300, 40);
  SetBkMode(a.dc(), TRANSPARENT);
  SetBkMode(b.dc(), TRANSPARENT);
  const INT every[] = {50};
  LONG r = TabbedTextOutA(a.dc(), 10, 5, "a\tb\tc", 5, 1, every, 10);
  Out(b.dc(), 10, 5, "a");
  Out(b.dc(), 60, 5, "b");
  Out(b.dc(), 110, 5, "c");
  EXPECT_EQ(a.img.Pixels(), b.img.Pixels());
  EXPECT_EQ(LONG(r & 0xFFFF), 100 + Extent(a.dc(), "c").cx);
  EXPECT_EQ(LONG(r >> 16), Metrics(a.dc()).tmHeight);
  EXPECT_EQ(GetTabbedTextExtentA(a.dc(), "a\tb\tc", 5, 1, every), DWORD(r));

  // Listed stops, counted from the tab origin.
  a.img.Clear(kWhite);
  b.img.Clear(kWhite);
  const INT stops[] = {30, 100};
  TabbedTextOutA(a.dc(), 20, 5, "x\ty\tz", 5, 2, stops, 0);
  Out(b.dc(), 20, 5, "x");
  Out(b.dc(), 30, 5, "y");
  Out(b.dc(), 100, 5, "z");
  EXPECT_EQ(a.img.Pixels(), b.img.Pixels());

  // Without stops: every eight average character widths.
  const int step = 8 * Metrics(a.dc()).tmAveCharWidth;
  EXPECT_EQ(LONG(GetTabbedTextExtentA(a.dc(), "\t", 1, 0, nullptr) & 0xFFFF), step);
  EXPECT_EQ(LONG(GetTabbedTextExtentA(a.dc(), "w\t", 2, 0, nullptr) & 0xFFFF), step);
}

// ---- formatted text ----

int Calc(HDC hdc, const char* s, RECT& r, UINT format) {
  return DrawTextA(hdc, s, -1, &r, format | DT_CALCRECT);
}

TEST(GdiDrawText, CalcRectMeasuresLines) {
  TextImage t(10, 10);
  const int h = Metrics(t.dc()).tmHeight;
  RECT r{10, 20, 500, 500};
  EXPECT_EQ(Calc(t.dc(), "Single line", r, DT_SINGLELINE), h);
  EXPECT_RECT(r, 10, 20, 10 + Extent(t.dc(), "Single line").cx, 20 + h);

  r = {0, 0, 500, 500};
  EXPECT_EQ(Calc(t.dc(), "one\r\ntwo\nthree", r, 0), 3 * h);
  EXPECT_RECT(r, 0, 0, Extent(t.dc(), "three").cx, 3 * h);
  EXPECT_EQ(t.img.CountNot(kWhite), 0) << "nothing is drawn";

  // Line breaks are characters in a single line.
  r = {0, 0, 500, 500};
  EXPECT_EQ(Calc(t.dc(), "one\ntwo", r, DT_SINGLELINE), h);

  // Mnemonic prefixes take no room.
  r = {0, 0, 500, 500};
  Calc(t.dc(), "&File && more", r, DT_SINGLELINE);
  EXPECT_EQ(r.right, Extent(t.dc(), "File & more").cx);
  r = {0, 0, 500, 500};
  Calc(t.dc(), "&File", r, DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(r.right, Extent(t.dc(), "&File").cx);

  r = {5, 5, 100, 100};
  EXPECT_EQ(Calc(t.dc(), "", r, 0), 0);
  EXPECT_RECT(r, 5, 5, 5, 5);
}

TEST(GdiDrawText, WordBreakWrapsBetweenWords) {
  TextImage t(300, 200);
  const int h = Metrics(t.dc()).tmHeight;
  const int width = Extent(t.dc(), "alpha beta").cx + 2;
  RECT r{0, 0, width, 500};
  EXPECT_EQ(Calc(t.dc(), "alpha beta gamma", r, DT_WORDBREAK), 2 * h);
  EXPECT_EQ(r.right, Extent(t.dc(), "alpha beta").cx);
  r = {0, 0, width, 500};
  EXPECT_EQ(Calc(t.dc(), "alpha beta gamma delta epsilon", r, DT_WORDBREAK), 4 * h);
  // A word longer than the line stays whole on a line of its own.
  r = {0, 0, 30, 500};
  EXPECT_EQ(Calc(t.dc(), "Extraordinary go", r, DT_WORDBREAK), 2 * h);
  EXPECT_EQ(r.right, Extent(t.dc(), "Extraordinary").cx);

  // Drawn lines are the same as the words drawn one line below the other.
  Image lines(300, 200);
  Selected sf(lines.dc(), Font(-20));
  SetTextColor(lines.dc(), kRed);
  SetBkColor(lines.dc(), kGreen);
  r = {10, 10, 10 + width, 200};
  DrawTextA(t.dc(), "alpha beta gamma", -1, &r, DT_WORDBREAK);
  Out(lines.dc(), 10, 10, "alpha beta");
  Out(lines.dc(), 10, 10 + h, "gamma");
  EXPECT_EQ(t.img.Pixels(), lines.Pixels());
}

TEST(GdiDrawText, PlacesASingleLineInTheRectangle) {
  const RECT box{20, 10, 220, 90};
  struct Case {
    UINT format;
    int hx;  // 0 left, 1 centre, 2 right
    int vy;  // 0 top, 1 centre, 2 bottom
  };
  for (const Case c : {Case{DT_LEFT | DT_TOP, 0, 0}, Case{DT_CENTER | DT_VCENTER, 1, 1},
                       Case{DT_RIGHT | DT_BOTTOM, 2, 2}, Case{DT_CENTER | DT_BOTTOM, 1, 2},
                       Case{DT_RIGHT | DT_VCENTER, 2, 1}}) {
    TextImage t(240, 100);
    const SIZE ext = Extent(t.dc(), "Placed");
    RECT r = box;
    const int res = DrawTextA(t.dc(), "Placed", -1, &r, c.format | DT_SINGLELINE);
    const int w = box.right - box.left, hgt = box.bottom - box.top;
    const int left = box.left + (c.hx == 0 ? 0 : (c.hx == 1 ? (w - ext.cx) / 2 : w - ext.cx));
    const int top = box.top + (c.vy == 0 ? 0 : (c.vy == 1 ? (hgt - ext.cy) / 2 : hgt - ext.cy));
    EXPECT_RECT(t.Drawn(), left, top, left + ext.cx, top + ext.cy) << "format " << c.format;
    EXPECT_EQ(res, c.vy == 0 ? ext.cy : top + ext.cy - box.top) << "format " << c.format;
    EXPECT_TRUE(EqualRect(&r, &box)) << "the rectangle is kept";
  }
}

TEST(GdiDrawText, ClipsToTheRectangleUnlessNoClip) {
  TextImage t(300, 60);
  RECT r{10, 10, 60, 50};
  DrawTextA(t.dc(), "A text much wider than its rectangle", -1, &r, DT_SINGLELINE);
  RECT d = t.Drawn();
  EXPECT_GE(d.left, 10);
  EXPECT_LE(d.right, 60);
  t.img.Clear(kWhite);
  DrawTextA(t.dc(), "A text much wider than its rectangle", -1, &r, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(t.Drawn().right, 100);
}

TEST(GdiDrawText, EndEllipsisKeepsTheLongestPrefixThatFits) {
  const char* s = "Ellipsis at the end of a long text";
  TextImage t(400, 40);
  const int width = 120;
  RECT r{5, 5, 5 + width, 35};
  RECT calc = r;
  Calc(t.dc(), s, calc, DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_LE(calc.right - calc.left, width);
  EXPECT_GT(calc.right - calc.left, width / 2);
  DrawTextA(t.dc(), s, -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);

  // The longest prefix that fits with "..." is drawn, followed by "...".
  std::string best;
  for (size_t n = 0; n < std::strlen(s); ++n) {
    std::string cand = std::string(s, n) + "...";
    if (Extent(t.dc(), cand.c_str()).cx <= width) best = cand;
  }
  ASSERT_FALSE(best.empty());
  TextImage expect(400, 40);
  Out(expect.dc(), 5, 5, best.c_str());
  EXPECT_EQ(t.img.Pixels(), expect.img.Pixels()) << "expected \"" << best << "\"";
  EXPECT_EQ(calc.right - calc.left, Extent(t.dc(), best.c_str()).cx);

  // A text that fits keeps all of it.
  RECT wide{0, 0, 1000, 40};
  Calc(t.dc(), "Short", wide, DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_EQ(wide.right, Extent(t.dc(), "Short").cx);
}

TEST(GdiDrawText, PrefixUnderlinesOneCharacter) {
  TextImage a(200, 40), b(200, 40), hidden(200, 40);
  for (TextImage* t : {&a, &b, &hidden}) SetBkMode(t->dc(), TRANSPARENT);
  RECT r{10, 5, 190, 35};
  DrawTextA(a.dc(), "F&ile", -1, &r, DT_SINGLELINE);
  DrawTextA(b.dc(), "File", -1, &r, DT_SINGLELINE);
  DrawTextA(hidden.dc(), "F&ile", -1, &r, DT_SINGLELINE | DT_HIDEPREFIX);
  EXPECT_EQ(hidden.img.Pixels(), b.img.Pixels());
  const int from = 10 + Extent(a.dc(), "F").cx, to = 10 + Extent(a.dc(), "Fi").cx;
  const int baseline = 5 + Metrics(a.dc()).tmAscent;
  int extra = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x)
      if (a.img.At(x, y) != b.img.At(x, y)) {
        ++extra;
        EXPECT_GE(x, from);
        EXPECT_LT(x, to);
        EXPECT_GE(y, baseline);
      }
  EXPECT_GE(extra, to - from - 1) << "a line under the i";

  // "&&" draws one "&"; DT_NOPREFIX draws the text as it is.
  a.img.Clear(kWhite);
  b.img.Clear(kWhite);
  DrawTextA(a.dc(), "R&&D", -1, &r, DT_SINGLELINE);
  Out(b.dc(), 10, 5, "R&D");
  EXPECT_EQ(a.img.Pixels(), b.img.Pixels());
  a.img.Clear(kWhite);
  b.img.Clear(kWhite);
  DrawTextA(a.dc(), "R&&D", -1, &r, DT_SINGLELINE | DT_NOPREFIX);
  Out(b.dc(), 10, 5, "R&&D");
  EXPECT_EQ(a.img.Pixels(), b.img.Pixels());
}

TEST(GdiDrawText, ExpandsTabsOnRequest) {
  TextImage a(300, 40), b(300, 40);
  RECT r{10, 5, 290, 35};
  DrawTextA(a.dc(), "a\tb", -1, &r, DT_SINGLELINE | DT_EXPANDTABS | DT_NOCLIP);
  TabbedTextOutA(b.dc(), 10, 5, "a\tb", 3, 0, nullptr, 10);
  EXPECT_EQ(a.img.Pixels(), b.img.Pixels());
  // DT_TABSTOP takes the tab size in characters from the high byte (where
  // it stands for the flags of that byte).
  a.img.Clear(kWhite);
  b.img.Clear(kWhite);
  DrawTextA(a.dc(), "\tx\ty", -1, &r, DT_SINGLELINE | DT_EXPANDTABS | DT_TABSTOP | (4u << 8));
  const INT four[] = {4 * Metrics(a.dc()).tmAveCharWidth};
  TabbedTextOutA(b.dc(), 10, 5, "\tx\ty", 4, 1, four, 10);
  EXPECT_EQ(a.img.Pixels(), b.img.Pixels());
}

TEST(GdiDrawText, RejectsBadArguments) {
  TextImage t(10, 10);
  RECT r{0, 0, 10, 10};
  EXPECT_EQ(DrawTextA(t.dc(), nullptr, 3, &r, 0), 0);
  EXPECT_EQ(DrawTextA(t.dc(), "abc", 3, nullptr, 0), 0);
  EXPECT_EQ(DrawTextA(nullptr, "abc", 3, &r, 0), 0);
}

}  // namespace
