// Metafiles: recorded pictures play as the drawing itself, the old layout's
// bytes, 16-bit clamping, record editing during enumeration, files, and
// damaged bytes refused with a report.
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "GdiTestImage.h"

using namespace platform::gdi;
using gditest::Image;

namespace {

constexpr int W = 64;
constexpr int H = 48;
constexpr COLORREF kWhite = RGB(255, 255, 255);

struct DrawCase {
  const char* name;
  std::function<void(HDC)> draw;
};

// A bitmap of stripes to blit from.
struct Source {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateBitmap(12, 10, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  Source() {
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 12; ++x) SetPixelV(dc, x, y, RGB(BYTE(x * 20), BYTE(y * 25), BYTE((x + y) * 9)));
  }
  ~Source() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bm);
  }
};

const std::vector<DrawCase>& Cases() {
  static const std::vector<DrawCase> cases = {
      {"ThinLines",
       [](HDC dc) {
         HPEN p = CreatePen(PS_SOLID, 0, RGB(200, 0, 0));
         HGDIOBJ o = SelectObject(dc, p);
         MoveToEx(dc, 2, 3, nullptr);
         LineTo(dc, 60, 40);
         LineTo(dc, 10, 44);
         SelectObject(dc, o);
         DeleteObject(p);
       }},
      {"DashedAndWidePens",
       [](HDC dc) {
         HPEN dash = CreatePen(PS_DASH, 1, RGB(0, 0, 200));
         HPEN wide = CreatePen(PS_SOLID, 5, RGB(0, 150, 0));
         HGDIOBJ o = SelectObject(dc, dash);
         MoveToEx(dc, 0, 10, nullptr);
         LineTo(dc, 63, 12);
         SelectObject(dc, wide);
         POINT pts[] = {{5, 40}, {20, 20}, {40, 38}, {58, 15}};
         Polyline(dc, pts, 4);
         SelectObject(dc, o);
         DeleteObject(dash);
         DeleteObject(wide);
       }},
      {"GeometricPen",
       [](HDC dc) {
         LOGBRUSH lb{BS_SOLID, RGB(40, 40, 200), 0};
         HPEN p = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 7, &lb, 0, nullptr);
         HGDIOBJ o = SelectObject(dc, p);
         POINT pts[] = {{8, 40}, {20, 8}, {36, 40}, {56, 12}};
         Polyline(dc, pts, 4);
         SelectObject(dc, o);
         DeleteObject(p);
       }},
      {"ShapesWithBrushes",
       [](HDC dc) {
         HBRUSH solid = CreateSolidBrush(RGB(10, 200, 220));
         HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(120, 0, 120));
         HGDIOBJ o = SelectObject(dc, solid);
         Ellipse(dc, 3, 4, 30, 40);
         SelectObject(dc, hatch);
         SetBkColor(dc, RGB(255, 255, 0));
         Rectangle(dc, 28, 6, 60, 30);
         SelectObject(dc, GetStockObject(NULL_PEN));
         Chord(dc, 30, 20, 62, 46, 62, 30, 30, 30);
         SelectObject(dc, GetStockObject(BLACK_PEN));
         Arc(dc, 2, 2, 40, 46, 40, 2, 2, 46);
         SelectObject(dc, o);
         DeleteObject(solid);
         DeleteObject(hatch);
       }},
      {"PolygonWithPattern",
       [](HDC dc) {
         const WORD rows[8] = {0xAA00, 0x5500, 0xAA00, 0x5500, 0xFF00, 0x0000, 0xF000, 0x0F00};
         HBITMAP bm = CreateBitmap(8, 8, 1, 1, rows);
         HBRUSH b = CreatePatternBrush(bm);
         DeleteObject(bm);
         SetTextColor(dc, RGB(0, 90, 0));
         SetBkColor(dc, RGB(250, 220, 200));
         SetPolyFillMode(dc, WINDING);
         HGDIOBJ o = SelectObject(dc, b);
         POINT pts[] = {{4, 4}, {60, 10}, {30, 44}, {50, 44}, {8, 30}};
         Polygon(dc, pts, 5);
         SelectObject(dc, o);
         DeleteObject(b);
       }},
      {"XorAndPixels",
       [](HDC dc) {
         SetROP2(dc, R2_XORPEN);
         HPEN p = CreatePen(PS_SOLID, 0, RGB(255, 255, 0));
         HGDIOBJ o = SelectObject(dc, p);
         MoveToEx(dc, 0, 0, nullptr);
         LineTo(dc, 63, 47);
         MoveToEx(dc, 0, 47, nullptr);
         LineTo(dc, 63, 0);
         SetROP2(dc, R2_COPYPEN);
         for (int i = 0; i < 10; ++i) SetPixelV(dc, 3 + 5 * i, 30, RGB(BYTE(25 * i), 0, 255));
         SelectObject(dc, o);
         DeleteObject(p);
       }},
      {"Text",
       [](HDC dc) {
         HFONT f = CreateFontA(-14, 0, 0, 0, FW_BOLD, 0, 1, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
         HGDIOBJ o = SelectObject(dc, f);
         SetTextColor(dc, RGB(0, 0, 160));
         SetBkMode(dc, TRANSPARENT);
         TextOutA(dc, 2, 2, "Fx\xe9", 3);
         SetBkMode(dc, OPAQUE);
         SetBkColor(dc, RGB(255, 200, 200));
         SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
         RECT rc{20, 22, 60, 40};
         const INT dx[] = {9, 7, 12, 8};
         ExtTextOutA(dc, 60, 36, ETO_OPAQUE | ETO_CLIPPED, &rc, "Wide", 4, dx);
         SelectObject(dc, o);
         DeleteObject(f);
       }},
      {"Blits",
       [](HDC dc) {
         Source s;
         BitBlt(dc, 2, 3, 12, 10, s.dc, 0, 0, SRCCOPY);
         StretchBlt(dc, 20, 5, 24, 20, s.dc, 2, 1, 8, 6, SRCCOPY);
         HBRUSH b = CreateSolidBrush(RGB(0, 128, 255));
         RECT r{40, 30, 60, 44};
         FillRect(dc, &r, b);
         DeleteObject(b);
         SelectObject(dc, GetStockObject(GRAY_BRUSH));
         PatBlt(dc, 4, 30, 20, 10, PATINVERT);
         RECT inv{10, 20, 30, 28};
         InvertRect(dc, &inv);
         RECT frame{30, 2, 50, 20};
         HBRUSH fb = CreateSolidBrush(RGB(90, 0, 0));
         FrameRect(dc, &frame, fb);
         DeleteObject(fb);
       }},
      {"DibRows",
       [](HDC dc) {
         struct {
           BITMAPINFOHEADER h;
           RGBQUAD c[4];
         } bi{};
         bi.h = {sizeof(BITMAPINFOHEADER), 6, 4, 1, 8, BI_RGB, 0, 0, 0, 4, 0};
         bi.c[0] = {0, 0, 255, 0};
         bi.c[1] = {0, 255, 0, 0};
         bi.c[2] = {255, 0, 0, 0};
         bi.c[3] = {40, 40, 40, 0};
         const BYTE rows[4 * 8] = {0, 1, 2, 3, 0, 1, 0, 0, 1, 2, 3, 0, 1, 2, 0, 0,
                                   2, 3, 0, 1, 2, 3, 0, 0, 3, 0, 1, 2, 3, 0, 0, 0};
         StretchDIBits(dc, 5, 5, 30, 20, 0, 0, 6, 4, rows, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS,
                       SRCCOPY);
       }},
      {"MappingClipAndSavedStates",
       [](HDC dc) {
         SaveDC(dc);
         SetMapMode(dc, MM_ANISOTROPIC);
         SetWindowOrgEx(dc, 100, 100, nullptr);
         SetWindowExtEx(dc, 200, 100, nullptr);
         SetViewportExtEx(dc, 64, 48, nullptr);
         IntersectClipRect(dc, 120, 110, 280, 190);
         HBRUSH b = CreateSolidBrush(RGB(200, 100, 0));
         HGDIOBJ o = SelectObject(dc, b);
         Ellipse(dc, 100, 100, 300, 200);
         SelectObject(dc, o);
         DeleteObject(b);
         RestoreDC(dc, -1);
         Rectangle(dc, 0, 0, 8, 8);
       }},
  };
  return cases;
}

// The frame of a W x H pixel picture in 0.01 mm of the screen.
RECT FrameOf(int w, int h) {
  HDC s = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  const double kx = GetDeviceCaps(s, HORZSIZE) * 100.0 / GetDeviceCaps(s, HORZRES);
  const double ky = GetDeviceCaps(s, VERTSIZE) * 100.0 / GetDeviceCaps(s, VERTRES);
  DeleteDC(s);
  return {0, 0, LONG(std::lround(w * kx)), LONG(std::lround(h * ky))};
}

class GdiMetafilePlay : public ::testing::TestWithParam<DrawCase> {};

TEST_P(GdiMetafilePlay, OldLayoutPlaysAsTheDrawingItself) {
  Image direct(W, H), played(W, H);
  GetParam().draw(direct.dc());
  ASSERT_GT(direct.CountNot(kWhite), 20) << "the case draws something";
  HDC mdc = CreateMetaFileA(nullptr);
  ASSERT_NE(mdc, nullptr);
  GetParam().draw(mdc);
  HMETAFILE mf = CloseMetaFile(mdc);
  ASSERT_NE(mf, nullptr);
  ASSERT_TRUE(PlayMetaFile(played.dc(), mf)) << GdiDamageText();
  EXPECT_EQ(played.Pixels(), direct.Pixels()) << "played:\n"
                                              << played.Text(kWhite) << "direct:\n"
                                              << direct.Text(kWhite);
  EXPECT_TRUE(DeleteMetaFile(mf));
}

TEST_P(GdiMetafilePlay, EnhancedLayoutPlaysAsTheDrawingItself) {
  Image direct(W, H), played(W, H);
  GetParam().draw(direct.dc());
  ASSERT_GT(direct.CountNot(kWhite), 20) << "the case draws something";
  RECT frame = FrameOf(W, H);
  HDC mdc = CreateEnhMetaFileA(nullptr, nullptr, &frame, "Test\0Picture\0");
  ASSERT_NE(mdc, nullptr);
  GetParam().draw(mdc);
  HENHMETAFILE mf = CloseEnhMetaFile(mdc);
  ASSERT_NE(mf, nullptr);
  RECT all{0, 0, W, H};
  ASSERT_TRUE(PlayEnhMetaFile(played.dc(), mf, &all)) << GdiDamageText();
  EXPECT_EQ(played.Pixels(), direct.Pixels()) << "played:\n"
                                              << played.Text(kWhite) << "direct:\n"
                                              << direct.Text(kWhite);
  EXPECT_TRUE(DeleteEnhMetaFile(mf));
}

INSTANTIATE_TEST_SUITE_P(Drawings, GdiMetafilePlay, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the bytes of the old layout ----

struct Words {
  std::vector<uint8_t> b;
  Words& w(int v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(unsigned(v) >> 8));
    return *this;
  }
  Words& d(uint32_t v) { return w(int(v & 0xFFFF)).w(int(v >> 16)); }
  // A record: size in words, function, parameters.
  Words& rec(int fn, std::initializer_list<int> params) {
    d(uint32_t(3 + params.size())).w(fn);
    for (int p : params) w(p);
    return *this;
  }
};

// Bytes as hexadecimal words, so that a difference shows where it lies.
std::string Hex(const std::vector<uint8_t>& v) {
  std::string s;
  char buf[8];
  for (size_t i = 0; i < v.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%02x%s", v[i], i % 2 ? " " : "");
    s += buf;
  }
  return s;
}

std::vector<uint8_t> BitsOf(HMETAFILE mf) {
  std::vector<uint8_t> v(GetMetaFileBitsEx(mf, 0, nullptr));
  EXPECT_EQ(GetMetaFileBitsEx(mf, UINT(v.size()), v.data()), v.size());
  return v;
}

TEST(GdiMetafileBits, FixedDrawingGivesTheRecordsOfTheFormat) {
  HDC mdc = CreateMetaFileA(nullptr);
  SetMapMode(mdc, MM_ANISOTROPIC);
  SetWindowOrgEx(mdc, 0, 0, nullptr);
  SetWindowExtEx(mdc, 500, 300, nullptr);
  HPEN pen = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
  HGDIOBJ old = SelectObject(mdc, pen);
  MoveToEx(mdc, 10, 20, nullptr);
  LineTo(mdc, 30, -40);
  Rectangle(mdc, 1, 2, 3, 4);
  SetTextColor(mdc, RGB(9, 8, 7));
  TextOutA(mdc, 5, 6, "abc", 3);
  SelectObject(mdc, old);
  DeleteObject(pen);
  HMETAFILE mf = CloseMetaFile(mdc);
  ASSERT_NE(mf, nullptr);

  Words body;
  body.rec(0x0103, {MM_ANISOTROPIC})
      .rec(0x020B, {0, 0})
      .rec(0x020C, {300, 500})
      .rec(0x02FA, {PS_DASH, 1, 0, 0x0201, 0x0003})  // pen: style, width (x, y), colour
      .rec(0x012D, {0})
      .rec(0x0214, {20, 10})
      .rec(0x0213, {-40, 30})
      .rec(0x041B, {4, 3, 2, 1})
      .rec(0x0209, {0x0809, 0x0007})
      .rec(0x0A32, {6, 5, 3, 0, 'a' | ('b' << 8), 'c'})
      .rec(0x02FA, {PS_SOLID, 0, 0, 0, 0})  // the stock pen selected back: an object of its own
      .rec(0x012D, {1})
      .rec(0x01F0, {0})
      .rec(0x0000, {});
  auto& b = body.b;

  Words expected;
  expected.w(1).w(9).w(0x0300).d(uint32_t(9 + b.size() / 2)).w(2).d(9).w(0);
  expected.b.insert(expected.b.end(), b.begin(), b.end());
  std::vector<uint8_t> got = BitsOf(mf);
  EXPECT_EQ(Hex(got), Hex(expected.b));
  DeleteMetaFile(mf);
}

TEST(GdiMetafileBits, CoordinatesBeyondSixteenBitsAreClampedNeverWrapped) {
  HDC mdc = CreateMetaFileA(nullptr);
  MoveToEx(mdc, 40000, -50000, nullptr);
  LineTo(mdc, 32768, -32768);
  POINT pts[] = {{70000, 5}, {-70000, 65536}};
  Polyline(mdc, pts, 2);
  SetWindowExtEx(mdc, 100000, -100000, nullptr);
  HMETAFILE mf = CloseMetaFile(mdc);
  Words w;
  w.rec(0x0214, {-32767, 32767})
      .rec(0x0213, {-32767, 32767})
      .rec(0x0325, {2, 32767, 5, -32767, 32767})
      .rec(0x020C, {-32767, 32767})
      .rec(0x0000, {});
  std::vector<uint8_t> bits = BitsOf(mf);
  ASSERT_EQ(bits.size(), 18 + w.b.size());
  EXPECT_EQ(std::vector<uint8_t>(bits.begin() + 18, bits.end()), w.b);
  DeleteMetaFile(mf);
}

TEST(GdiMetafileBits, BitsMakeTheSameMetafileAgain) {
  HDC mdc = CreateMetaFileA(nullptr);
  Cases()[2].draw(mdc);
  HMETAFILE mf = CloseMetaFile(mdc);
  std::vector<uint8_t> bits = BitsOf(mf);
  HMETAFILE again = SetMetaFileBitsEx(UINT(bits.size()), bits.data());
  ASSERT_NE(again, nullptr) << GdiDamageText();
  Image a(W, H), b(W, H);
  ASSERT_TRUE(PlayMetaFile(a.dc(), mf));
  ASSERT_TRUE(PlayMetaFile(b.dc(), again));
  EXPECT_EQ(a.Pixels(), b.Pixels());
  EXPECT_NE(a.CountNot(kWhite), 0);
  DeleteMetaFile(mf);
  DeleteMetaFile(again);
}

TEST(GdiMetafileBits, RecordsOfOtherWritersKeepTheObjectTable) {
  // A palette the layer does not make still takes slot 0: the brush is slot 1.
  Words body;
  body.rec(0x00F7, {0x300, 1, 0, 0})
      .rec(0x02FC, {BS_SOLID, 0x00FF, 0x0000, 0})
      .rec(0x012D, {1})
      .rec(0x0940, {0x0021, 0x00F0, 0, 0, 0, 4, 6, 2, 1})  // a blit without source: PATCOPY
      .rec(0x0521, {1, 'A', 2, 10})                       // the old text record
      .rec(0x0000, {});
  Words mf;
  mf.w(1).w(9).w(0x0300).d(uint32_t(9 + body.b.size() / 2)).w(2).d(9).w(0);
  mf.b.insert(mf.b.end(), body.b.begin(), body.b.end());
  HMETAFILE h = SetMetaFileBitsEx(UINT(mf.b.size()), mf.b.data());
  ASSERT_NE(h, nullptr) << GdiDamageText();
  Image img(12, 12);
  ASSERT_TRUE(PlayMetaFile(img.dc(), h)) << GdiDamageText();
  EXPECT_EQ(img.Count(RGB(255, 0, 0)), 24);
  EXPECT_EQ(img.BoxNot(kWhite).left, 1);
  EXPECT_EQ(img.BoxNot(kWhite).top, 2);
  DeleteMetaFile(h);
}

TEST(GdiMetafileBits, PreviewPlaysIntoTheViewportOfItsReader) {
  // Written as the preview records are: anisotropic, window origin 0,0 and
  // the window extent of the drawing; the reader chooses the viewport.
  HDC mdc = CreateMetaFileA(nullptr);
  SetMapMode(mdc, MM_ANISOTROPIC);
  SetWindowOrgEx(mdc, 0, 0, nullptr);
  SetWindowExtEx(mdc, 200, 100, nullptr);
  RECT quarter{100, 50, 200, 100};  // the lower right quarter
  FillRect(mdc, &quarter, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HMETAFILE mf = CloseMetaFile(mdc);
  Image img(40, 20);
  SetMapMode(img.dc(), MM_ANISOTROPIC);
  SetViewportExtEx(img.dc(), 40, 20, nullptr);
  ASSERT_TRUE(PlayMetaFile(img.dc(), mf));
  RECT box = img.BoxNot(kWhite);
  EXPECT_EQ(box.left, 20);
  EXPECT_EQ(box.top, 10);
  EXPECT_EQ(img.Count(RGB(0, 0, 0)), 200);
  DeleteMetaFile(mf);
}

TEST(GdiMetafileBits, OldBitsBecomeAnEnhancedPictureOfTheGivenSize) {
  HDC mdc = CreateMetaFileA(nullptr);
  SetMapMode(mdc, MM_ANISOTROPIC);
  SetWindowOrgEx(mdc, 0, 0, nullptr);
  SetWindowExtEx(mdc, 200, 100, nullptr);
  RECT quarter{100, 50, 200, 100};
  FillRect(mdc, &quarter, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HMETAFILE mf = CloseMetaFile(mdc);
  std::vector<uint8_t> bits = BitsOf(mf);
  DeleteMetaFile(mf);
  RECT f = FrameOf(40, 20);
  METAFILEPICT pict{MM_ANISOTROPIC, f.right, f.bottom, nullptr};
  HENHMETAFILE emf = SetWinMetaFileBits(UINT(bits.size()), bits.data(), nullptr, &pict);
  ASSERT_NE(emf, nullptr) << GdiDamageText();
  Image img(80, 40);
  RECT all{0, 0, 80, 40};  // twice the frame
  ASSERT_TRUE(PlayEnhMetaFile(img.dc(), emf, &all));
  RECT box = img.BoxNot(kWhite);
  EXPECT_EQ(box.left, 40);
  EXPECT_EQ(box.top, 20);
  EXPECT_EQ(img.Count(RGB(0, 0, 0)), 800);
  DeleteEnhMetaFile(emf);
  bits.resize(bits.size() - 6);  // without its end record
  EXPECT_EQ(SetWinMetaFileBits(UINT(bits.size()), bits.data(), nullptr, &pict), nullptr);
  EXPECT_NE(GdiDamageText(), "");
}

TEST(GdiMetafileContext, MeasuresTextAndMapsPointsAsTheScreen) {
  HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  HDC mdc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
  HFONT f = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  SIZE a{}, b{};
  for (HDC dc : {screen, mdc}) {
    SelectObject(dc, f);
    SetMapMode(dc, MM_HIMETRIC);
  }
  ASSERT_TRUE(GetTextExtentPoint32A(screen, "Measure", 7, &a));
  ASSERT_TRUE(GetTextExtentPoint32A(mdc, "Measure", 7, &b));
  EXPECT_EQ(a.cx, b.cx);
  EXPECT_GT(b.cx, 0);
  POINT p{254, -254}, q = p;
  LPtoDP(screen, &p, 1);
  LPtoDP(mdc, &q, 1);
  EXPECT_EQ(p.x, q.x);
  EXPECT_EQ(p.y, q.y);
  DeleteEnhMetaFile(CloseEnhMetaFile(mdc));
  DeleteDC(screen);
  DeleteObject(f);
}

TEST(GdiMetafileBits, PlayingLeavesTheContextAsItWas) {
  HDC mdc = CreateMetaFileA(nullptr);
  SetMapMode(mdc, MM_ANISOTROPIC);
  SetWindowExtEx(mdc, 10, 10, nullptr);
  SetTextColor(mdc, RGB(1, 1, 1));
  SelectObject(mdc, CreateSolidBrush(RGB(5, 5, 5)));
  HMETAFILE mf = CloseMetaFile(mdc);
  Image img(8, 8);
  HGDIOBJ brush = GetCurrentObject(img.dc(), OBJ_BRUSH);
  ASSERT_TRUE(PlayMetaFile(img.dc(), mf));
  EXPECT_EQ(GetMapMode(img.dc()), MM_TEXT);
  EXPECT_EQ(GetTextColor(img.dc()), RGB(0, 0, 0));
  EXPECT_EQ(GetCurrentObject(img.dc(), OBJ_BRUSH), brush);
  DeleteMetaFile(mf);
}

// ---- enhanced metafiles: header, enumeration, files ----

int CountRecords(HDC, HANDLETABLE*, ENHMETARECORD* r, int, LPARAM p) {
  auto* v = reinterpret_cast<std::vector<DWORD>*>(p);
  v->push_back(r->iType);
  return 1;
}

// Turns the first blit into a transparent-background record of the same
// size, as the clipboard copy does with the window background.
int DropFirstBlit(HDC, HANDLETABLE*, ENHMETARECORD* r, int, LPARAM p) {
  bool& first = *reinterpret_cast<bool*>(p);
  if (first && r->iType == EMR_BITBLT) {
    first = false;
    r->iType = EMR_SETBKMODE;
    r->dParm[0] = TRANSPARENT;
  }
  return 1;
}

TEST(GdiEnhMetafile, HeaderRecordsAndEditedRecordsStay) {
  HDC mdc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, "App\0Copy\0");
  RECT bg{0, 0, 20, 10};
  FillRect(mdc, &bg, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  Rectangle(mdc, 4, 2, 12, 8);
  HENHMETAFILE mf = CloseEnhMetaFile(mdc);
  ASSERT_NE(mf, nullptr);

  ENHMETAHEADER h{};
  ASSERT_EQ(GetEnhMetaFileHeader(mf, sizeof h, &h), sizeof h);
  EXPECT_EQ(h.dSignature, ENHMETA_SIGNATURE);
  EXPECT_EQ(h.nBytes, GetEnhMetaFileBits(mf, 0, nullptr));
  EXPECT_EQ(h.rclBounds.left, 0);
  EXPECT_EQ(h.rclBounds.right, 19);
  EXPECT_EQ(h.rclBounds.bottom, 9);
  EXPECT_EQ(h.nDescription, 10u);  // "App", "Copy", each ended, and the closing null

  std::vector<DWORD> types;
  ASSERT_TRUE(EnumEnhMetaFile(nullptr, mf, CountRecords, LPARAM(&types), nullptr));
  EXPECT_EQ(types.size(), h.nRecords);
  EXPECT_EQ(types.front(), EMR_HEADER);
  EXPECT_EQ(types.back(), EMR_EOF);

  Image before(24, 12), after(24, 12);
  RECT all{0, 0, 20, 10};
  ASSERT_TRUE(PlayEnhMetaFile(before.dc(), mf, &all));
  EXPECT_EQ(before.At(1, 1), RGB(0, 0, 0));
  bool first = true;
  ASSERT_TRUE(EnumEnhMetaFile(nullptr, mf, DropFirstBlit, LPARAM(&first), nullptr));
  EXPECT_FALSE(first);
  ASSERT_TRUE(PlayEnhMetaFile(after.dc(), mf, &all));
  EXPECT_EQ(after.At(1, 1), kWhite);
  EXPECT_EQ(after.At(4, 2), RGB(0, 0, 0));  // the rectangle's border is still drawn
  DeleteEnhMetaFile(mf);
}

struct PlayThrough {
  int records = 0;
};
int PlayEach(HDC hdc, HANDLETABLE* ht, ENHMETARECORD* r, int n, LPARAM p) {
  ++reinterpret_cast<PlayThrough*>(p)->records;
  return PlayEnhMetaFileRecord(hdc, ht, r, UINT(n)) || r->iType == EMR_HEADER || r->iType == EMR_EOF;
}

TEST(GdiEnhMetafile, EnumerationWithAContextPlaysTheRecords) {
  RECT frame = FrameOf(W, H);
  HDC mdc = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
  Cases()[2].draw(mdc);
  HENHMETAFILE mf = CloseEnhMetaFile(mdc);
  Image played(W, H), enumerated(W, H);
  RECT all{0, 0, W, H};
  ASSERT_TRUE(PlayEnhMetaFile(played.dc(), mf, &all));
  PlayThrough pt;
  ASSERT_TRUE(EnumEnhMetaFile(enumerated.dc(), mf, PlayEach, LPARAM(&pt), &all));
  EXPECT_GT(pt.records, 5);
  EXPECT_EQ(enumerated.Pixels(), played.Pixels());
  DeleteEnhMetaFile(mf);
}

TEST(GdiEnhMetafile, ClipRegionsPlayScaled) {
  auto draw = [](HDC dc) {
    HRGN a = CreateRectRgn(2, 2, 10, 6);
    HRGN b = CreateRectRgn(12, 0, 16, 8);
    CombineRgn(a, a, b, RGN_OR);
    SelectClipRgn(dc, a);
    RECT all{0, 0, 20, 10};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SelectClipRgn(dc, nullptr);
    RECT corner{18, 8, 20, 10};
    FillRect(dc, &corner, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    DeleteObject(a);
    DeleteObject(b);
  };
  Image direct(20, 10);
  draw(direct.dc());
  RECT frame = FrameOf(20, 10);
  HDC mdc = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
  draw(mdc);
  HENHMETAFILE mf = CloseEnhMetaFile(mdc);
  Image same(20, 10), twice(40, 20);
  RECT r1{0, 0, 20, 10}, r2{0, 0, 40, 20};
  ASSERT_TRUE(PlayEnhMetaFile(same.dc(), mf, &r1));
  ASSERT_TRUE(PlayEnhMetaFile(twice.dc(), mf, &r2));
  EXPECT_EQ(same.Pixels(), direct.Pixels());
  EXPECT_EQ(twice.Count(RGB(0, 0, 0)), 4 * direct.Count(RGB(0, 0, 0)));
  EXPECT_EQ(twice.At(5, 5), RGB(0, 0, 0));
  EXPECT_EQ(twice.At(21, 5), kWhite);
  DeleteEnhMetaFile(mf);
}

TEST(GdiEnhMetafile, UserStylePensKeepTheirDashes) {
  auto draw = [](HDC dc) {
    LOGBRUSH lb{BS_SOLID, RGB(200, 0, 0), 0};
    const DWORD dashes[] = {5, 2, 1, 2};
    HPEN p = ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &lb, 4, dashes);
    HGDIOBJ o = SelectObject(dc, p);
    MoveToEx(dc, 1, 3, nullptr);
    LineTo(dc, 60, 3);
    SelectObject(dc, o);
    DeleteObject(p);
  };
  Image direct(W, 8), played(W, 8), old(W, 8);
  draw(direct.dc());
  RECT frame = FrameOf(W, 8);
  HDC mdc = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
  draw(mdc);
  HENHMETAFILE mf = CloseEnhMetaFile(mdc);
  RECT all{0, 0, W, 8};
  ASSERT_TRUE(PlayEnhMetaFile(played.dc(), mf, &all));
  EXPECT_EQ(played.Pixels(), direct.Pixels());
  DeleteEnhMetaFile(mf);
  // The old layout has no dash lengths: the line is played solid.
  HDC wdc = CreateMetaFileA(nullptr);
  draw(wdc);
  HMETAFILE wmf = CloseMetaFile(wdc);
  ASSERT_TRUE(PlayMetaFile(old.dc(), wmf)) << GdiDamageText();
  EXPECT_EQ(old.Count(RGB(200, 0, 0)), 59);
  DeleteMetaFile(wmf);
}

TEST(GdiEnhMetafile, PlaysScaledIntoTheRectangle) {
  RECT frame = FrameOf(20, 10);
  HDC mdc = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
  RECT half{10, 0, 20, 10};  // the right half
  FillRect(mdc, &half, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HENHMETAFILE mf = CloseEnhMetaFile(mdc);
  Image img(40, 40);
  RECT r{0, 10, 40, 30};
  ASSERT_TRUE(PlayEnhMetaFile(img.dc(), mf, &r));
  EXPECT_EQ(img.BoxNot(kWhite).left, 20);
  EXPECT_EQ(img.BoxNot(kWhite).top, 10);
  EXPECT_EQ(img.BoxNot(kWhite).right, 40);
  EXPECT_EQ(img.BoxNot(kWhite).bottom, 30);
  DeleteEnhMetaFile(mf);
}

TEST(GdiMetafileFiles, WrittenFilesReadBack) {
  char dir[] = "/tmp/kalv-mfXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string wmf = std::string(dir) + "/a.wmf", emf = std::string(dir) + "/a.emf";
  HDC m1 = CreateMetaFileA(wmf.c_str());
  HDC m2 = CreateEnhMetaFileA(nullptr, emf.c_str(), nullptr, nullptr);
  for (HDC d : {m1, m2}) Ellipse(d, 1, 1, 9, 9);
  HMETAFILE a = CloseMetaFile(m1);
  HENHMETAFILE b = CloseEnhMetaFile(m2);
  ASSERT_TRUE(a && b);
  HMETAFILE a2 = GetMetaFileA(wmf.c_str());
  HENHMETAFILE b2 = GetEnhMetaFileA(emf.c_str());
  ASSERT_TRUE(a2 && b2) << GdiDamageText();
  EXPECT_EQ(BitsOf(a2), BitsOf(a));
  EXPECT_EQ(BitsOf(a)[0], 2);  // a disk metafile
  EXPECT_EQ(GetEnhMetaFileBits(b2, 0, nullptr), GetEnhMetaFileBits(b, 0, nullptr));
  EXPECT_EQ(GetMetaFileA((std::string(dir) + "/none.wmf").c_str()), nullptr);
  for (HGDIOBJ h : {static_cast<HGDIOBJ>(a), static_cast<HGDIOBJ>(a2)}) DeleteMetaFile(static_cast<HMETAFILE>(h));
  DeleteEnhMetaFile(b);
  DeleteEnhMetaFile(b2);
  unlink(wmf.c_str());
  unlink(emf.c_str());
  rmdir(dir);
}

TEST(GdiMetafileContext, DeletedWithoutClosingLeavesNothingBehind) {
  HDC mdc = CreateMetaFileA(nullptr);
  HPEN p = CreatePen(PS_SOLID, 1, 0);
  SelectObject(mdc, p);
  SelectObject(mdc, GetStockObject(BLACK_PEN));
  EXPECT_TRUE(DeleteDC(mdc));
  EXPECT_TRUE(DeleteObject(p));  // no recorder left to write the deletion into
  EXPECT_EQ(CloseMetaFile(mdc), nullptr);
  HDC again = CreateMetaFileA(nullptr);
  EXPECT_EQ(GetObjectType(again), OBJ_METADC);
  EXPECT_TRUE(DeleteDC(again));
}

// ---- damaged bytes ----

std::vector<uint8_t> GoodWmf() {
  HDC mdc = CreateMetaFileA(nullptr);
  Rectangle(mdc, 1, 1, 5, 5);
  StretchDIBits(mdc, 0, 0, 2, 2, 0, 0, 2, 2, "\x01\x00\x00\x00\x00\x01\x00\x00", [] {
    static struct {
      BITMAPINFOHEADER h;
      RGBQUAD c[2];
    } bi{{40, 2, 2, 1, 8, BI_RGB, 0, 0, 0, 2, 0}, {{0, 0, 0, 0}, {255, 255, 255, 0}}};
    return reinterpret_cast<const BITMAPINFO*>(&bi);
  }(), DIB_RGB_COLORS, SRCCOPY);
  HMETAFILE mf = CloseMetaFile(mdc);
  std::vector<uint8_t> v = BitsOf(mf);
  DeleteMetaFile(mf);
  return v;
}

struct Hostile {
  const char* name;
  std::function<void(std::vector<uint8_t>&)> harm;
  bool refusedAtLoad;  // else refused when played
};

class GdiMetafileDamage : public ::testing::TestWithParam<Hostile> {};

TEST_P(GdiMetafileDamage, OldLayoutIsRefusedWithAReport) {
  std::vector<uint8_t> v = GoodWmf();
  GetParam().harm(v);
  HMETAFILE mf = SetMetaFileBitsEx(UINT(v.size()), v.data());
  if (GetParam().refusedAtLoad) {
    EXPECT_EQ(mf, nullptr);
    EXPECT_NE(GdiDamageText(), "");
    return;
  }
  ASSERT_NE(mf, nullptr) << GdiDamageText();
  Image img(8, 8);
  EXPECT_FALSE(PlayMetaFile(img.dc(), mf));
  EXPECT_NE(GdiDamageText(), "");
  DeleteMetaFile(mf);
}

// Offsets in GoodWmf: header 18, rectangle record 14 bytes, then the DIB
// record (function at 36, its DIB header at 60).
INSTANTIATE_TEST_SUITE_P(
    Bytes, GdiMetafileDamage,
    ::testing::Values(
        Hostile{"Truncated", [](auto& v) { v.resize(v.size() - 4); }, true},
        Hostile{"NoHeader", [](auto& v) { v.resize(10); }, true},
        Hostile{"SizeBeyondBlock", [](auto& v) { v[18] = 0xFF; v[19] = 0x7F; }, true},
        Hostile{"SizeZero", [](auto& v) { std::memset(&v[18], 0, 4); }, true},
        Hostile{"FourThousandColours", [](auto& v) { v[60 + 32] = 0x00; v[60 + 33] = 0x10; }, false},
        Hostile{"DibHeaderSizeLies", [](auto& v) { v[60] = 0xF0; v[61] = 0xFF; }, false},
        Hostile{"DibBitsBeyondRecord", [](auto& v) { v[60 + 8] = 0x00; v[60 + 9] = 0x40; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GdiMetafileDamage, EnhancedRecordSizesAreBounded) {
  HDC mdc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
  Rectangle(mdc, 1, 1, 5, 5);
  POINT pts[] = {{1, 1}, {4, 4}, {1, 4}};
  Polygon(mdc, pts, 3);
  HENHMETAFILE mf = CloseEnhMetaFile(mdc);
  std::vector<uint8_t> good(GetEnhMetaFileBits(mf, 0, nullptr));
  GetEnhMetaFileBits(mf, UINT(good.size()), good.data());
  DeleteEnhMetaFile(mf);
  const size_t first = good[4] | (good[5] << 8);  // the record after the header
  const size_t second = first + 8 + 16;           // after the rectangle
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> harm;
    bool atLoad;
  } cases[] = {
      {"Truncated", [](auto& v) { v.resize(v.size() - 8); }, true},
      {"RecordBeyondBlock", [&](auto& v) { v[first + 6] = 0x10; }, true},
      {"RecordSizeNotAligned", [&](auto& v) { v[first + 4] += 1; }, true},
      {"BadSignature", [](auto& v) { v[40] = 0; }, true},
      {"LengthBelowHeader", [](auto& v) { v[48] = 8; v[49] = v[50] = v[51] = 0; }, true},
      {"PointCountBeyondRecord", [&](auto& v) { v[second + 8 + 16 + 2] = 0x20; }, false},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> v = good;
    c.harm(v);
    HENHMETAFILE h = SetEnhMetaFileBits(UINT(v.size()), v.data());
    if (c.atLoad) {
      EXPECT_EQ(h, nullptr) << c.name;
    } else {
      ASSERT_NE(h, nullptr) << c.name << GdiDamageText();
      Image img(8, 8);
      RECT r{0, 0, 8, 8};
      EXPECT_FALSE(PlayEnhMetaFile(img.dc(), h, &r)) << c.name;
      DeleteEnhMetaFile(h);
    }
    EXPECT_NE(GdiDamageText(), "") << c.name;
  }
}

}  // namespace
