// Fonts: the face table and fallback, logical font descriptions, metrics,
// glyph outlines and enumeration. The installed fonts are those of the
// build machine's packages (Liberation 2 and DejaVu): only what the face
// table pins is asserted exactly, metrics within tolerances.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "GdiTestImage.h"

using namespace platform::gdi;
using gditest::Image;
using gditest::Selected;

namespace {

HFONT Font(const char* face, int height, int weight = FW_NORMAL, bool italic = false, BYTE pitchFamily = 0) {
  return CreateFontA(height, 0, 0, 0, weight, italic, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, pitchFamily, face);
}

std::string Face(HDC hdc) {
  char name[LF_FACESIZE * 2] = {};
  EXPECT_GT(GetTextFaceA(hdc, sizeof name, name), 0);
  return name;
}

std::string File(HDC hdc) {
  char name[256] = {};
  EXPECT_GT(GetFontFileA(hdc, sizeof name, name), 0);
  return name;
}

TEXTMETRICA Metrics(HDC hdc) {
  TEXTMETRICA tm{};
  EXPECT_TRUE(GetTextMetricsA(hdc, &tm));
  return tm;
}

// ---- the face table ----

struct FaceCase {
  const char* asked;
  BYTE pitchFamily;
  const char* family;
  const char* file;
};

void PrintTo(const FaceCase& c, std::ostream* os) { *os << '"' << c.asked << "\" " << int(c.pitchFamily); }

class GdiFaceTable : public ::testing::TestWithParam<FaceCase> {};

TEST_P(GdiFaceTable, MapsWindowsNamesToInstalledFamilies) {
  const FaceCase c = GetParam();
  Image img(4, 4);
  Selected sf(img.dc(), Font(c.asked, -16, FW_NORMAL, false, c.pitchFamily));
  EXPECT_EQ(Face(img.dc()), c.family) << "asked for \"" << c.asked << "\"";
  EXPECT_EQ(File(img.dc()), c.file);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, GdiFaceTable,
    ::testing::Values(FaceCase{"Arial", 0, "Liberation Sans", "LiberationSans-Regular.ttf"},
                      FaceCase{"ARIAL", 0, "Liberation Sans", "LiberationSans-Regular.ttf"},
                      FaceCase{"MS Sans Serif", 0, "Liberation Sans", "LiberationSans-Regular.ttf"},
                      FaceCase{"MS Shell Dlg", 0, "Liberation Sans", "LiberationSans-Regular.ttf"},
                      FaceCase{"Times New Roman", 0, "Liberation Serif", "LiberationSerif-Regular.ttf"},
                      FaceCase{"Courier New", 0, "Liberation Mono", "LiberationMono-Regular.ttf"},
                      FaceCase{"Verdana", 0, "DejaVu Sans", "DejaVuSans.ttf"},
                      // An installed family by its own name.
                      FaceCase{"DejaVu Serif", 0, "DejaVu Serif", "DejaVuSerif.ttf"},
                      // Unknown names and no name: the default face of the pitch and family.
                      FaceCase{"No Such Face At All", 0, "Liberation Sans", "LiberationSans-Regular.ttf"},
                      FaceCase{"", 0, "Liberation Sans", "LiberationSans-Regular.ttf"},
                      FaceCase{"Marlett", 0, "Liberation Sans", "LiberationSans-Regular.ttf"},
                      FaceCase{"No Such Face", FIXED_PITCH, "Liberation Mono", "LiberationMono-Regular.ttf"},
                      FaceCase{"", FF_ROMAN, "Liberation Serif", "LiberationSerif-Regular.ttf"}));

TEST(GdiFontMapping, UnknownFaceDrawsLikeTheDefaultFace) {
  Image a(200, 30), b(200, 30);
  Selected fa(a.dc(), Font("Unknown Face 123", -18));
  Selected fb(b.dc(), Font("", -18));
  TEXTMETRICA ta = Metrics(a.dc()), tb = Metrics(b.dc());
  EXPECT_EQ(ta.tmHeight, tb.tmHeight);
  EXPECT_EQ(ta.tmAveCharWidth, tb.tmAveCharWidth);
  ASSERT_TRUE(TextOutA(a.dc(), 2, 2, "Fallback", 8));
  ASSERT_TRUE(TextOutA(b.dc(), 2, 2, "Fallback", 8));
  EXPECT_GT(a.CountNot(RGB(255, 255, 255)), 20);
  EXPECT_EQ(a.Pixels(), b.Pixels());
}

TEST(GdiFontMapping, WeightAndItalicChooseTheFaceOfTheFamily) {
  Image img(4, 4);
  {
    Selected sf(img.dc(), Font("Arial", -16, FW_BOLD));
    EXPECT_EQ(File(img.dc()), "LiberationSans-Bold.ttf");
    EXPECT_GE(Metrics(img.dc()).tmWeight, 700);
  }
  {
    Selected sf(img.dc(), Font("Arial", -16, FW_NORMAL, true));
    EXPECT_EQ(File(img.dc()), "LiberationSans-Italic.ttf");
    EXPECT_NE(Metrics(img.dc()).tmItalic, 0);
  }
  {
    Selected sf(img.dc(), Font("Courier New", -16, FW_BOLD, true));
    EXPECT_EQ(File(img.dc()), "LiberationMono-BoldItalic.ttf");
  }
}

// ---- descriptions ----

TEST(GdiFontObject, KeepsItsDescriptionWithTheFaceNameCutTo31) {
  const char* longName = "A face name of forty characters, 1234567";
  ASSERT_EQ(std::strlen(longName), 40u);
  HFONT f = CreateFontA(-24, 7, 450, 450, FW_BOLD, 1, 1, 1, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_LH_ANGLES, 0,
                        VARIABLE_PITCH | FF_SWISS, longName);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(GetObjectType(f), OBJ_FONT);
  EXPECT_EQ(GetObject(f, 0, nullptr), int(sizeof(LOGFONTA)));
  LOGFONTA lf{};
  ASSERT_EQ(GetObject(f, sizeof lf, &lf), int(sizeof lf));
  EXPECT_EQ(std::string(lf.lfFaceName), std::string(longName, 31));
  EXPECT_EQ(lf.lfHeight, -24);
  EXPECT_EQ(lf.lfWidth, 7);
  EXPECT_EQ(lf.lfEscapement, 450);
  EXPECT_EQ(lf.lfOrientation, 450);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfUnderline, 1);
  EXPECT_EQ(lf.lfStrikeOut, 1);
  EXPECT_EQ(lf.lfClipPrecision, CLIP_LH_ANGLES);
  EXPECT_EQ(lf.lfPitchAndFamily, VARIABLE_PITCH | FF_SWISS);
  EXPECT_EQ(GetObject(f, sizeof lf - 1, &lf), 0) << "a buffer too small";

  // The same through the indirect form, from a name that fills the array.
  LOGFONTA full{};
  std::memset(full.lfFaceName, 'x', sizeof full.lfFaceName);
  HFONT g = CreateFontIndirectA(&full);
  ASSERT_EQ(GetObject(g, sizeof lf, &lf), int(sizeof lf));
  EXPECT_EQ(std::strlen(lf.lfFaceName), 31u);
  EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
  DeleteObject(f);
  DeleteObject(g);
}

TEST(GdiFontObject, StockFontsHaveFaces) {
  Image img(4, 4);
  for (int i : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT, SYSTEM_FIXED_FONT,
                DEFAULT_GUI_FONT}) {
    HGDIOBJ h = GetStockObject(i);
    LOGFONTA lf{};
    ASSERT_EQ(GetObject(h, sizeof lf, &lf), int(sizeof lf)) << i;
    EXPECT_NE(lf.lfFaceName[0], 0) << i;
    HGDIOBJ old = SelectObject(img.dc(), h);
    TEXTMETRICA tm = Metrics(img.dc());
    EXPECT_GE(tm.tmHeight, 11) << i;
    EXPECT_LE(tm.tmHeight, 18) << i;
    SelectObject(img.dc(), old);
  }
  // A new context draws with the system font.
  SIZE sz{};
  EXPECT_TRUE(GetTextExtentPoint32A(img.dc(), "x", 1, &sz));
  EXPECT_EQ(sz.cy, 16);
}

// ---- metrics ----

TEST(GdiFontMetrics, HeightsFollowTheirSign) {
  Image img(4, 4);
  for (int h : {8, 13, 20, 36, 72}) {
    {
      Selected sf(img.dc(), Font("Arial", -h));
      TEXTMETRICA tm = Metrics(img.dc());
      EXPECT_NEAR(tm.tmHeight - tm.tmInternalLeading, h, 1) << "character height " << h;
      EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
      EXPECT_GT(tm.tmAscent, 2 * tm.tmDescent);
    }
    {
      Selected sf(img.dc(), Font("Arial", h));
      EXPECT_NEAR(Metrics(img.dc()).tmHeight, h, 1) << "cell height " << h;
    }
  }
}

TEST(GdiFontMetrics, WidthSetsTheAverageCharacterWidth) {
  Image img(4, 4);
  SIZE natural{}, narrow{}, wide{};
  {
    Selected sf(img.dc(), Font("Arial", -20));
    GetTextExtentPoint32A(img.dc(), "Width test", 10, &natural);
  }
  for (int w : {4, 9, 20}) {
    Selected sf(img.dc(), CreateFontA(-20, w, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"));
    TEXTMETRICA tm = Metrics(img.dc());
    EXPECT_NEAR(tm.tmAveCharWidth, w, 1);
    EXPECT_NEAR(tm.tmHeight - tm.tmInternalLeading, 20, 1) << "the height stays";
    if (w == 4) GetTextExtentPoint32A(img.dc(), "Width test", 10, &narrow);
    if (w == 20) GetTextExtentPoint32A(img.dc(), "Width test", 10, &wide);
  }
  EXPECT_LT(narrow.cx * 2, natural.cx);
  EXPECT_GT(wide.cx, natural.cx * 3 / 2);
}

TEST(GdiFontMetrics, MonospacedFaceHasEqualAdvances) {
  Image img(4, 4);
  Selected sf(img.dc(), Font("Courier New", -20));
  SIZE i{}, m{};
  GetTextExtentPoint32A(img.dc(), "iiiii", 5, &i);
  GetTextExtentPoint32A(img.dc(), "MMMMM", 5, &m);
  EXPECT_EQ(i.cx, m.cx);
  TEXTMETRICA tm = Metrics(img.dc());
  EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << "the bit is set for variable pitch";
  EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, FF_MODERN);
  EXPECT_NE(tm.tmPitchAndFamily & TMPF_TRUETYPE, 0);
}

TEST(GdiFontMetrics, OutlineTextMetricsAgreeWithTheTextMetrics) {
  Image img(4, 4);
  Selected sf(img.dc(), Font("Arial", -40));
  const UINT size = GetOutlineTextMetricsA(img.dc(), 0, nullptr);
  ASSERT_GT(size, sizeof(OUTLINETEXTMETRICA));
  std::vector<uint8_t> buf(size);
  auto* otm = reinterpret_cast<OUTLINETEXTMETRICA*>(buf.data());
  ASSERT_EQ(GetOutlineTextMetricsA(img.dc(), size, otm), size);
  EXPECT_EQ(otm->otmSize, size);
  TEXTMETRICA tm = Metrics(img.dc());
  EXPECT_EQ(std::memcmp(&otm->otmTextMetrics, &tm, sizeof tm), 0);
  EXPECT_GT(otm->otmEMSquare, 0u);
  EXPECT_NEAR(otm->otmAscent, 0.7 * 40, 0.15 * 40);
  EXPECT_LT(otm->otmDescent, 0);
  EXPECT_LT(otm->otmsUnderscorePosition, 0) << "below the baseline";
  EXPECT_GE(otm->otmsUnderscoreSize, 1);
  EXPECT_GT(otm->otmsStrikeoutPosition, 0);
  EXPECT_GT(otm->otmsCapEmHeight, 0u);
  EXPECT_LE(otm->otmsCapEmHeight, UINT(tm.tmAscent));
  EXPECT_GT(otm->otmrcFontBox.top, otm->otmrcFontBox.bottom);
  auto name = [&](char* field) {
    auto at = reinterpret_cast<uintptr_t>(field);
    EXPECT_GE(at, sizeof(OUTLINETEXTMETRICA));
    EXPECT_LT(at, size);
    return std::string(reinterpret_cast<const char*>(buf.data() + at));
  };
  EXPECT_EQ(name(otm->otmpFamilyName), "Liberation Sans");
  EXPECT_EQ(name(otm->otmpStyleName), "Regular");
  EXPECT_EQ(name(otm->otmpFullName), "Liberation Sans");
  // A short buffer gets the start of the record.
  OUTLINETEXTMETRICA head{};
  EXPECT_EQ(GetOutlineTextMetricsA(img.dc(), sizeof(UINT), &head), sizeof(UINT));
  EXPECT_EQ(head.otmSize, size);
}

TEST(GdiFontMetrics, ScaleWithTheMappingMode) {
  Image img(4, 4);
  Selected sf(img.dc(), Font("Arial", -20));
  TEXTMETRICA plain = Metrics(img.dc());
  SIZE plainExt{};
  GetTextExtentPoint32A(img.dc(), "Scaled text", 11, &plainExt);
  SetMapMode(img.dc(), MM_ANISOTROPIC);
  SetWindowExtEx(img.dc(), 1, 1, nullptr);
  SetViewportExtEx(img.dc(), 3, 3, nullptr);
  TEXTMETRICA scaled = Metrics(img.dc());
  SIZE scaledExt{};
  GetTextExtentPoint32A(img.dc(), "Scaled text", 11, &scaledExt);
  // The same logical size, drawn three times as large.
  EXPECT_NEAR(scaled.tmHeight, plain.tmHeight, 1);
  EXPECT_NEAR(scaledExt.cx, plainExt.cx, plainExt.cx / 10 + 1);
  EXPECT_NEAR(scaledExt.cy, plainExt.cy, 1);
}

// ---- glyph outlines ----

struct Contours {
  int count = 0;
  int lines = 0;
  int splines = 0;
  double xmin = 1e9, ymin = 1e9, xmax = -1e9, ymax = -1e9;
};

double Fx(FIXED f) { return f.value + f.fract / 65536.0; }

// Walks the native records, checking that their sizes add up.
Contours Walk(const std::vector<uint8_t>& buf) {
  Contours c;
  size_t at = 0;
  auto see = [&](const POINTFX& p) {
    c.xmin = std::min(c.xmin, Fx(p.x));
    c.xmax = std::max(c.xmax, Fx(p.x));
    c.ymin = std::min(c.ymin, Fx(p.y));
    c.ymax = std::max(c.ymax, Fx(p.y));
  };
  while (at < buf.size()) {
    TTPOLYGONHEADER h;
    std::memcpy(&h, buf.data() + at, sizeof h);
    EXPECT_EQ(h.dwType, TT_POLYGON_TYPE);
    EXPECT_GE(h.cb, sizeof h);
    EXPECT_LE(at + h.cb, buf.size());
    if (h.cb < sizeof h || at + h.cb > buf.size()) return c;
    see(h.pfxStart);
    size_t r = at + sizeof h;
    while (r < at + h.cb) {
      WORD head[2];
      std::memcpy(head, buf.data() + r, sizeof head);
      EXPECT_TRUE(head[0] == TT_PRIM_LINE || head[0] == TT_PRIM_QSPLINE || head[0] == TT_PRIM_CSPLINE);
      EXPECT_GE(head[1], 1);
      c.lines += head[0] == TT_PRIM_LINE;
      c.splines += head[0] != TT_PRIM_LINE;
      for (WORD k = 0; k < head[1]; ++k) {
        POINTFX p;
        std::memcpy(&p, buf.data() + r + 4 + 8 * k, sizeof p);
        see(p);
      }
      r += 4 + 8 * size_t(head[1]);
    }
    EXPECT_EQ(r, at + h.cb) << "records fill the contour exactly";
    at += h.cb;
    ++c.count;
  }
  return c;
}

const MAT2 kIdentity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};

std::vector<uint8_t> Outline(HDC hdc, UINT ch, GLYPHMETRICS& gm, const MAT2& mat = kIdentity) {
  DWORD size = GetGlyphOutlineW(hdc, ch, GGO_NATIVE, &gm, 0, nullptr, &mat);
  EXPECT_NE(size, GDI_ERROR);
  std::vector<uint8_t> buf(size == GDI_ERROR ? 0 : size);
  if (!buf.empty()) {
    EXPECT_EQ(GetGlyphOutlineW(hdc, ch, GGO_NATIVE, &gm, size, buf.data(), &mat), size);
  }
  return buf;
}

struct GlyphCase {
  char16_t ch;
  int contours;
};

void PrintTo(const GlyphCase& c, std::ostream* os) { *os << char(c.ch); }

class GdiGlyphOutline : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(GdiGlyphOutline, HasTheClosedContoursOfTheLetter) {
  const GlyphCase c = GetParam();
  Image img(4, 4);
  // The size the text-to-geometry conversion asks for.
  Selected sf(img.dc(), CreateFontA(3600, 0, 0, 0, FW_LIGHT, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"));
  GLYPHMETRICS gm{};
  Contours k = Walk(Outline(img.dc(), c.ch, gm));
  EXPECT_EQ(k.count, c.contours) << "character " << char(c.ch);
  EXPECT_GT(k.splines + k.lines, 0);
  // The records lie in the glyph's box, y upwards from the baseline.
  EXPECT_GE(k.xmin, gm.gmptGlyphOrigin.x - 1);
  EXPECT_LE(k.ymax, gm.gmptGlyphOrigin.y + 1);
  EXPECT_LE(k.xmax, gm.gmptGlyphOrigin.x + double(gm.gmBlackBoxX) + 1);
  EXPECT_GE(k.ymin, gm.gmptGlyphOrigin.y - double(gm.gmBlackBoxY) - 1);
  SIZE ext{};
  GetTextExtentPoint32W(img.dc(), &c.ch, 1, &ext);
  EXPECT_EQ(gm.gmCellIncX, ext.cx) << "the advance of the text calls";
  EXPECT_EQ(gm.gmCellIncY, 0);
}

INSTANTIATE_TEST_SUITE_P(Letters, GdiGlyphOutline,
                         ::testing::Values(GlyphCase{u'H', 1}, GlyphCase{u'l', 1}, GlyphCase{u'O', 2},
                                           GlyphCase{u'o', 2}, GlyphCase{u'i', 2}, GlyphCase{u'B', 3},
                                           GlyphCase{u'8', 3}, GlyphCase{u'%', 5}));

TEST(GdiGlyphOutlines, LettersStandOnTheBaselineAtTheFontSize) {
  Image img(4, 4);
  Selected sf(img.dc(), CreateFontA(-1000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"));
  GLYPHMETRICS gm{};
  Contours h = Walk(Outline(img.dc(), u'H', gm));
  // A capital: from the baseline up to the capital height (about 0.72 em).
  EXPECT_NEAR(h.ymin, 0, 2);
  EXPECT_NEAR(h.ymax, 720, 60);
  Contours o = Walk(Outline(img.dc(), u'o', gm));
  EXPECT_LT(o.ymin, 0) << "round letters overshoot the baseline";
  EXPECT_LT(o.ymax, h.ymax);
  EXPECT_EQ(o.lines, 0) << "an o is all curves";
  Contours x = Walk(Outline(img.dc(), u'H', gm));
  EXPECT_GT(x.lines, 0);
  EXPECT_EQ(x.splines, 0) << "an H is all lines";
}

// The area the records enclose, with quadratic B-splines (implied on-curve
// midpoints between control points) and cubic Béziers flattened.
double Area(const std::vector<uint8_t>& buf) {
  double area = 0;
  size_t at = 0;
  while (at + sizeof(TTPOLYGONHEADER) <= buf.size()) {
    TTPOLYGONHEADER h;
    std::memcpy(&h, buf.data() + at, sizeof h);
    std::vector<std::pair<double, double>> poly{{Fx(h.pfxStart.x), Fx(h.pfxStart.y)}};
    auto quad = [&](std::pair<double, double> c, std::pair<double, double> e) {
      auto p = poly.back();
      for (int k = 1; k <= 16; ++k) {
        double t = k / 16.0, u = 1 - t;
        poly.push_back({u * u * p.first + 2 * u * t * c.first + t * t * e.first,
                        u * u * p.second + 2 * u * t * c.second + t * t * e.second});
      }
    };
    size_t r = at + sizeof h;
    while (r < at + h.cb) {
      WORD head[2];
      std::memcpy(head, buf.data() + r, sizeof head);
      std::vector<std::pair<double, double>> pts;
      for (WORD k = 0; k < head[1]; ++k) {
        POINTFX p;
        std::memcpy(&p, buf.data() + r + 4 + 8 * k, sizeof p);
        pts.push_back({Fx(p.x), Fx(p.y)});
      }
      if (head[0] == TT_PRIM_LINE) {
        poly.insert(poly.end(), pts.begin(), pts.end());
      } else if (head[0] == TT_PRIM_QSPLINE) {
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
          auto end = i + 2 == pts.size() ? pts[i + 1]
                                         : std::make_pair((pts[i].first + pts[i + 1].first) / 2,
                                                          (pts[i].second + pts[i + 1].second) / 2);
          quad(pts[i], end);
        }
      }
      r += 4 + 8 * size_t(head[1]);
    }
    for (size_t i = 0; i < poly.size(); ++i) {
      auto a = poly[i], b = poly[(i + 1) % poly.size()];
      area += a.first * b.second - b.first * a.second;
    }
    at += h.cb;
  }
  return std::abs(area) / 2;
}

TEST(GdiGlyphOutlines, EncloseTheAreaTheTextCallsDraw) {
  Image img(300, 300);
  Selected sf(img.dc(), CreateFontA(-200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"));
  SetBkMode(img.dc(), TRANSPARENT);
  for (char16_t ch : {u'O', u'B', u'e', u'&', u'S'}) {
    GLYPHMETRICS gm{};
    const double area = Area(Outline(img.dc(), ch, gm));
    img.Clear(RGB(255, 255, 255));
    ExtTextOutW(img.dc(), 20, 20, 0, nullptr, &ch, 1, nullptr);
    const int ink = img.CountNot(RGB(255, 255, 255));
    EXPECT_NEAR(area, ink, 0.02 * ink) << "character " << char(ch);
  }
}

TEST(GdiGlyphOutlines, TheMatrixTransformsThePoints) {
  Image img(4, 4);
  Selected sf(img.dc(), CreateFontA(-500, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"));
  GLYPHMETRICS gm{}, gm2{};
  Contours a = Walk(Outline(img.dc(), u'L', gm));
  const MAT2 twiceWide{{0, 2}, {0, 0}, {0, 0}, {0, 1}};
  Contours b = Walk(Outline(img.dc(), u'L', gm2, twiceWide));
  EXPECT_NEAR(b.xmax - b.xmin, 2 * (a.xmax - a.xmin), 1);
  EXPECT_NEAR(b.ymax - b.ymin, a.ymax - a.ymin, 1);
  EXPECT_NEAR(gm2.gmCellIncX, 2 * gm.gmCellIncX, 1);
}

TEST(GdiGlyphOutlines, BlankHasNoOutlineAndErrorsAreReported) {
  Image img(4, 4);
  Selected sf(img.dc(), Font("Arial", 3600));
  GLYPHMETRICS gm{};
  EXPECT_EQ(GetGlyphOutlineW(img.dc(), u' ', GGO_NATIVE, &gm, 0, nullptr, &kIdentity), 0u);
  EXPECT_GT(gm.gmCellIncX, 0) << "a blank still advances";
  EXPECT_NE(GetGlyphOutlineW(img.dc(), u'A', GGO_METRICS, &gm, 0, nullptr, &kIdentity), GDI_ERROR);
  EXPECT_GT(gm.gmBlackBoxX, 100u);
  uint8_t small[8];
  EXPECT_EQ(GetGlyphOutlineW(img.dc(), u'A', GGO_NATIVE, &gm, sizeof small, small, &kIdentity), GDI_ERROR);
  EXPECT_EQ(GetGlyphOutlineW(img.dc(), u'A', GGO_NATIVE, &gm, 0, nullptr, nullptr), GDI_ERROR);
  EXPECT_EQ(GetGlyphOutlineW(img.dc(), u'A', 1 /* GGO_BITMAP */, &gm, 0, nullptr, &kIdentity), GDI_ERROR);
  // The narrow form reads code page 1252: 0x80 is the euro sign.
  GLYPHMETRICS ga{}, gw{};
  DWORD na = GetGlyphOutlineA(img.dc(), 0x80, GGO_NATIVE, &ga, 0, nullptr, &kIdentity);
  DWORD nw = GetGlyphOutlineW(img.dc(), 0x20AC, GGO_NATIVE, &gw, 0, nullptr, &kIdentity);
  EXPECT_GT(na, 0u);
  EXPECT_EQ(na, nw);
  EXPECT_EQ(ga.gmCellIncX, gw.gmCellIncX);
}

// ---- enumeration ----

struct Seen {
  std::vector<std::string> faces;
  std::vector<std::string> styles;
  std::vector<LONG> weights;
  std::vector<DWORD> types;
  int stopAfter = -1;
};

int CALLBACK_Collect(const LOGFONTA* lf, const TEXTMETRICA* tm, DWORD type, LPARAM lp) {
  auto* s = reinterpret_cast<Seen*>(lp);
  const auto* elf = reinterpret_cast<const ENUMLOGFONTEXA*>(lf);
  const auto* ntm = reinterpret_cast<const NEWTEXTMETRICEXA*>(tm);
  s->faces.push_back(lf->lfFaceName);
  s->styles.push_back(reinterpret_cast<const char*>(elf->elfStyle));
  s->weights.push_back(ntm->ntmTm.tmWeight);
  s->types.push_back(type);
  EXPECT_GT(ntm->ntmTm.ntmSizeEM, 0u);
  return s->stopAfter > 0 && int(s->faces.size()) >= s->stopAfter ? 0 : 1;
}

TEST(GdiFontEnumeration, ListsFamiliesOnceAndTheEquivalentsOfTheTable) {
  Image img(4, 4);
  LOGFONTA lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  Seen s;
  EXPECT_EQ(EnumFontFamiliesExA(img.dc(), &lf, CALLBACK_Collect, reinterpret_cast<LPARAM>(&s), 0), 1);
  auto count = [&](const char* name) { return std::count(s.faces.begin(), s.faces.end(), std::string(name)); };
  EXPECT_EQ(count("Liberation Sans"), 1);
  EXPECT_EQ(count("DejaVu Sans"), 1);
  EXPECT_EQ(count("Arial"), 1);
  EXPECT_EQ(count("Times New Roman"), 1);
  EXPECT_EQ(count("Courier New"), 1);
  EXPECT_EQ(count("MS Shell Dlg"), 0) << "not an outline face of its own";
  for (DWORD t : s.types) EXPECT_EQ(t, TRUETYPE_FONTTYPE);

  // Stopping early.
  Seen first;
  first.stopAfter = 2;
  EXPECT_EQ(EnumFontFamiliesExA(img.dc(), &lf, CALLBACK_Collect, reinterpret_cast<LPARAM>(&first), 0), 0);
  EXPECT_EQ(first.faces.size(), 2u);

  // Other character sets are not offered.
  lf.lfCharSet = 128;
  Seen none;
  EnumFontFamiliesExA(img.dc(), &lf, CALLBACK_Collect, reinterpret_cast<LPARAM>(&none), 0);
  EXPECT_TRUE(none.faces.empty());
}

TEST(GdiFontEnumeration, ListsTheStylesOfOneFamily) {
  Image img(4, 4);
  LOGFONTA lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  std::strcpy(lf.lfFaceName, "Arial");
  Seen s;
  EnumFontFamiliesExA(img.dc(), &lf, CALLBACK_Collect, reinterpret_cast<LPARAM>(&s), 0);
  ASSERT_EQ(s.faces.size(), 4u);
  for (const std::string& f : s.faces) EXPECT_EQ(f, "Arial");
  EXPECT_EQ(s.styles.front(), "Regular");
  EXPECT_EQ(s.weights.front(), 400);
  EXPECT_EQ(s.weights.back(), 700);
  EXPECT_NE(std::find(s.styles.begin(), s.styles.end(), "Bold Italic"), s.styles.end());
}

}  // namespace
