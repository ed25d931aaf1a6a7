// Lines, curves and shapes checked by their pixels.
#include <cmath>
#include <functional>

#include "GdiTestImage.h"

using namespace platform::gdi;
using gditest::Image;
using gditest::Selected;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// A background where every pixel differs from its neighbours.
void Gradient(Image& img) {
  for (int y = 0; y < img.h(); ++y)
    for (int x = 0; x < img.w(); ++x) img.Set(x, y, RGB(BYTE(x * 7), BYTE(y * 11), BYTE(x * y + 3)));
}

// ---- one-pixel lines ----

struct LineCase {
  int x1, y1, x2, y2;
};

class GdiThinLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(GdiThinLine, LeavesOutTheLastPixel) {
  const LineCase c = GetParam();
  Image img(40, 40);
  HPEN pen = CreatePen(PS_SOLID, 0, kRed);
  Selected sp(img.dc(), pen);
  MoveToEx(img.dc(), c.x1, c.y1, nullptr);
  ASSERT_TRUE(LineTo(img.dc(), c.x2, c.y2));
  int n = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1));
  EXPECT_EQ(img.Count(kRed), n) << img.Text(kWhite);
  if (n > 0) {
    EXPECT_EQ(img.At(c.x1, c.y1), kRed) << "the first pixel is drawn";
  }
  EXPECT_EQ(img.At(c.x2, c.y2), kWhite) << "the last pixel is left out";
  // One pixel per step along the longer axis, never outside the line's box.
  bool alongX = std::abs(c.x2 - c.x1) >= std::abs(c.y2 - c.y1);
  for (int y = 0; y < img.h(); ++y)
    for (int x = 0; x < img.w(); ++x)
      if (img.At(x, y) == kRed) {
        EXPECT_GE(x, std::min(c.x1, c.x2));
        EXPECT_LE(x, std::max(c.x1, c.x2));
        EXPECT_GE(y, std::min(c.y1, c.y2));
        EXPECT_LE(y, std::max(c.y1, c.y2));
      }
  for (int k = 0; k < 40; ++k) {
    int inLine = 0;
    for (int j = 0; j < 40; ++j) inLine += (alongX ? img.At(k, j) : img.At(j, k)) == kRed;
    EXPECT_LE(inLine, 1) << (alongX ? "column " : "row ") << k << "\n" << img.Text(kWhite);
  }
  POINT cur;
  GetCurrentPositionEx(img.dc(), &cur);
  EXPECT_EQ(cur.x, c.x2);
  EXPECT_EQ(cur.y, c.y2);
}

INSTANTIATE_TEST_SUITE_P(Lines, GdiThinLine,
                         ::testing::Values(LineCase{5, 5, 30, 5}, LineCase{30, 5, 5, 5}, LineCase{5, 5, 5, 30},
                                           LineCase{5, 30, 5, 5}, LineCase{5, 5, 25, 25}, LineCase{25, 25, 5, 5},
                                           LineCase{5, 25, 25, 5}, LineCase{3, 4, 35, 17}, LineCase{35, 17, 3, 4},
                                           LineCase{10, 2, 14, 37}, LineCase{8, 8, 8, 8}, LineCase{8, 8, 9, 8}));

TEST(GdiLines, PolylineDrawsEveryVertexButTheLast) {
  Image img(20, 20);
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  Selected sp(img.dc(), pen);
  POINT pts[4] = {{2, 2}, {10, 2}, {10, 10}, {4, 10}};
  ASSERT_TRUE(Polyline(img.dc(), pts, 4));
  EXPECT_EQ(img.Count(kRed), 8 + 8 + 6);
  EXPECT_EQ(img.At(10, 2), kRed);
  EXPECT_EQ(img.At(10, 10), kRed);
  EXPECT_EQ(img.At(4, 10), kWhite);
  EXPECT_FALSE(Polyline(img.dc(), pts, 1));

  // Two points draw like MoveToEx and LineTo.
  img.Clear(kWhite);
  Polyline(img.dc(), pts, 2);
  EXPECT_EQ(img.Count(kRed), 8);
}

TEST(GdiLines, LongLinesAreClippedCheaply) {
  Image img(16, 16);
  HPEN pen = CreatePen(PS_SOLID, 0, kRed);
  Selected sp(img.dc(), pen);
  MoveToEx(img.dc(), 3, 3, nullptr);
  LineTo(img.dc(), 2000000000, 3);
  EXPECT_EQ(img.Count(kRed), 13);
  MoveToEx(img.dc(), -1000000000, -1000000000, nullptr);
  LineTo(img.dc(), 1000000000, 1000000000);
  EXPECT_EQ(img.At(7, 7), kRed);
}

// ---- pen styles ----

TEST(GdiPenStyles, DotsStepPerPixelAndGapsTakeTheBackground) {
  Image img(32, 3);
  HDC hdc = img.dc();
  HPEN pen = CreatePen(PS_DOT, 0, kRed);
  Selected sp(hdc, pen);
  SetBkColor(hdc, kGreen);
  MoveToEx(hdc, 0, 0, nullptr);
  LineTo(hdc, 30, 0);
  SetBkMode(hdc, TRANSPARENT);
  MoveToEx(hdc, 0, 1, nullptr);
  LineTo(hdc, 30, 1);
  for (int x = 0; x < 30; ++x) {
    bool on = (x % 6) < 3;
    EXPECT_EQ(img.At(x, 0), on ? kRed : kGreen) << x;
    EXPECT_EQ(img.At(x, 1), on ? kRed : kWhite) << x;
  }
  EXPECT_EQ(img.At(30, 0), kWhite);
}

TEST(GdiPenStyles, UserStylesAndPhaseAcrossSegments) {
  struct Case {
    std::vector<DWORD> dashes;
    const char* row;  // x = 0 .. 11, '#' drawn
  } cases[] = {
      {{2, 1}, "##.##.##.##."},
      {{1, 2}, "#..#..#..#.."},
      {{8, 0}, "############"},
      {{3, 1, 1, 1}, "###.#.###.#."},
      {{1}, "#.#.#.#.#.#."},
  };
  for (const Case& c : cases) {
    Image img(13, 1);
    LOGBRUSH lb{BS_SOLID, kBlue, 0};
    HPEN pen = ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &lb, DWORD(c.dashes.size()), c.dashes.data());
    ASSERT_NE(pen, nullptr);
    Selected sp(img.dc(), pen);
    SetBkMode(img.dc(), TRANSPARENT);
    MoveToEx(img.dc(), 0, 0, nullptr);
    LineTo(img.dc(), 12, 0);
    std::string row;
    for (int x = 0; x < 12; ++x) row += img.At(x, 0) == kBlue ? '#' : '.';
    EXPECT_EQ(row, c.row);
  }

  // The pattern runs on around the corner of a polyline.
  Image img(8, 8);
  HPEN dot = CreatePen(PS_DOT, 0, kRed);
  Selected sp(img.dc(), dot);
  SetBkMode(img.dc(), TRANSPARENT);
  POINT pts[3] = {{0, 0}, {4, 0}, {4, 6}};
  Polyline(img.dc(), pts, 3);
  std::string path;
  for (int x = 0; x < 4; ++x) path += img.At(x, 0) == kRed ? '#' : '.';
  for (int y = 0; y < 6; ++y) path += img.At(4, y) == kRed ? '#' : '.';
  EXPECT_EQ(path, "###...###.");
}

TEST(GdiPenStyles, WidePensAreRoundAndCentred) {
  Image img(30, 20);
  HDC hdc = img.dc();
  HPEN pen = CreatePen(PS_SOLID, 5, kRed);
  Selected sp(hdc, pen);
  MoveToEx(hdc, 5, 10, nullptr);
  LineTo(hdc, 25, 10);
  for (int y = 0; y < 20; ++y) EXPECT_EQ(img.At(15, y) == kRed, y >= 8 && y <= 12) << y;
  EXPECT_EQ(img.At(3, 10), kRed) << "round cap beyond the start";
  EXPECT_EQ(img.At(27, 10), kRed) << "round cap beyond the end";
  EXPECT_EQ(img.At(3, 8), kWhite);

  // A line of no length shows the pen's width as a dot; a thin one draws nothing.
  img.Clear(kWhite);
  MoveToEx(hdc, 10, 10, nullptr);
  LineTo(hdc, 10, 10);
  EXPECT_EQ(img.At(10, 10), kRed);
  EXPECT_GE(img.Count(kRed), 9);
  HPEN thin = CreatePen(PS_SOLID, 1, kBlue);
  Selected st(hdc, thin);
  img.Clear(kWhite);
  LineTo(hdc, 10, 10);
  EXPECT_EQ(img.CountNot(kWhite), 0);
}

TEST(GdiPenStyles, WidthsScaleWithTheMappingUnlessZero) {
  for (int width : {0, 1}) {
    Image img(20, 20);
    HDC hdc = img.dc();
    SetMapMode(hdc, MM_ANISOTROPIC);
    SetWindowExtEx(hdc, 1, 1, nullptr);
    SetViewportExtEx(hdc, 4, 4, nullptr);
    HPEN pen = CreatePen(PS_SOLID, width, kRed);
    Selected sp(hdc, pen);
    MoveToEx(hdc, 0, 2, nullptr);
    LineTo(hdc, 4, 2);
    int rows = 0;
    for (int y = 0; y < 20; ++y) rows += img.At(8, y) == kRed;
    EXPECT_EQ(rows, width == 0 ? 1 : 4) << "width " << width;
  }
}

TEST(GdiPenStyles, NullPenDrawsNothing) {
  Image img(10, 10);
  SelectObject(img.dc(), GetStockObject(NULL_PEN));
  SelectObject(img.dc(), GetStockObject(NULL_BRUSH));
  MoveToEx(img.dc(), 0, 0, nullptr);
  LineTo(img.dc(), 9, 9);
  Rectangle(img.dc(), 1, 1, 8, 8);
  Ellipse(img.dc(), 1, 1, 8, 8);
  EXPECT_EQ(img.CountNot(kWhite), 0);
}

// ---- raster operations ----

COLORREF Rop2Expected(int rop, COLORREF p, COLORREF d) {
  uint32_t r;
  switch (rop) {
    case R2_BLACK: r = 0; break;
    case R2_NOTMERGEPEN: r = ~(p | d); break;
    case R2_MASKNOTPEN: r = ~p & d; break;
    case R2_NOTCOPYPEN: r = ~p; break;
    case R2_MASKPENNOT: r = p & ~d; break;
    case R2_NOT: r = ~d; break;
    case R2_XORPEN: r = p ^ d; break;
    case R2_NOTMASKPEN: r = ~(p & d); break;
    case R2_MASKPEN: r = p & d; break;
    case R2_NOTXORPEN: r = ~(p ^ d); break;
    case R2_NOP: r = d; break;
    case R2_MERGENOTPEN: r = ~p | d; break;
    case R2_COPYPEN: r = p; break;
    case R2_MERGEPENNOT: r = p | ~d; break;
    case R2_MERGEPEN: r = p | d; break;
    default: r = 0xFFFFFF; break;
  }
  return r & 0xFFFFFF;
}

TEST(GdiRop2, EveryModeOnLinesShapesAndPixels) {
  const COLORREF dest[4] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(0x3C, 0x5A, 0xA5), RGB(0xC3, 0xA5, 0x5A)};
  const COLORREF p = RGB(0x0F, 0x33, 0x66);
  using Prim = std::function<void(HDC)>;
  const std::pair<const char*, Prim> prims[] = {
      {"LineTo", [](HDC h) { MoveToEx(h, 0, 0, nullptr); LineTo(h, 4, 0); }},
      {"Rectangle fill", [](HDC h) { Rectangle(h, 0, 0, 5, 2); }},
      {"SetPixelV", [p](HDC h) { for (int x = 0; x < 4; ++x) SetPixelV(h, x, 0, p); }},
  };
  for (int rop = R2_BLACK; rop <= R2_WHITE; ++rop)
    for (const auto& [name, draw] : prims) {
      Image img(5, 1);
      for (int x = 0; x < 4; ++x) img.Set(x, 0, dest[x]);
      HPEN pen = CreatePen(PS_SOLID, 1, p);
      HBRUSH brush = CreateSolidBrush(p);
      Selected sp(img.dc(), pen);
      Selected sb(img.dc(), brush);
      if (std::string(name) == "Rectangle fill") SelectObject(img.dc(), GetStockObject(NULL_PEN));
      EXPECT_EQ(SetROP2(img.dc(), rop), R2_COPYPEN);
      draw(img.dc());
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(img.At(x, 0), Rop2Expected(rop, p, dest[x])) << name << " rop " << rop << " x " << x;
      EXPECT_EQ(img.At(4, 0), kWhite);
      SelectObject(img.dc(), pen);
    }
  Image img(1, 1);
  EXPECT_EQ(SetROP2(img.dc(), 0), 0);
  EXPECT_EQ(SetROP2(img.dc(), 17), 0);
  EXPECT_EQ(GetROP2(img.dc()), R2_COPYPEN);
}

// Every primitive drawn twice in XOR mode leaves the picture as it was.
TEST(GdiRop2, XorDrawnTwiceRestoresEveryPixel) {
  using Prim = std::function<void(HDC)>;
  const std::pair<const char*, Prim> prims[] = {
      {"LineTo", [](HDC h) { MoveToEx(h, 3, 4, nullptr); LineTo(h, 37, 21); }},
      {"Polyline crossing itself",
       [](HDC h) {
         POINT p[5] = {{2, 2}, {30, 20}, {30, 2}, {2, 20}, {2, 2}};
         Polyline(h, p, 5);
       }},
      {"Polygon", [](HDC h) {
         POINT p[5] = {{2, 2}, {30, 25}, {35, 2}, {2, 27}, {20, 1}};
         Polygon(h, p, 5);
       }},
      {"Rectangle", [](HDC h) { Rectangle(h, 4, 5, 33, 22); }},
      {"Ellipse", [](HDC h) { Ellipse(h, 1, 2, 38, 28); }},
      {"Arc", [](HDC h) { Arc(h, 1, 2, 38, 28, 38, 0, 0, 28); }},
      {"Chord", [](HDC h) { Chord(h, 1, 2, 38, 28, 38, 0, 0, 28); }},
      {"SetPixelV", [](HDC h) { SetPixelV(h, 9, 9, RGB(1, 200, 3)); }},
      {"wide pen", [](HDC h) {
         HPEN p = CreatePen(PS_SOLID, 6, RGB(0x5A, 0xC3, 0x0F));
         HGDIOBJ o = SelectObject(h, p);
         POINT pts[3] = {{4, 4}, {30, 10}, {10, 25}};
         Polyline(h, pts, 3);
         SelectObject(h, o);
         DeleteObject(p);
       }},
      {"dash-dot pen, opaque gaps", [](HDC h) {
         HPEN p = CreatePen(PS_DASHDOT, 0, RGB(0x5A, 0xC3, 0x0F));
         HGDIOBJ o = SelectObject(h, p);
         SetBkColor(h, RGB(0x11, 0x22, 0x33));
         Ellipse(h, 2, 2, 36, 26);
         SelectObject(h, o);
         DeleteObject(p);
       }},
      {"hatch brush, transparent", [](HDC h) {
         HBRUSH b = CreateHatchBrush(HS_DIAGCROSS, RGB(0x70, 0x0F, 0xF0));
         HGDIOBJ o = SelectObject(h, b);
         SetBkMode(h, TRANSPARENT);
         Rectangle(h, 3, 3, 30, 25);
         SetBkMode(h, OPAQUE);
         SelectObject(h, o);
         DeleteObject(b);
       }},
  };
  for (const auto& [name, draw] : prims) {
    Image img(40, 30);
    Gradient(img);
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(0x5A, 0xC3, 0x0F));
    HBRUSH brush = CreateSolidBrush(RGB(0xA5, 0x3C, 0x81));
    Selected sp(img.dc(), pen);
    Selected sb(img.dc(), brush);
    SetROP2(img.dc(), R2_XORPEN);
    const std::vector<uint32_t> before = img.Pixels();
    draw(img.dc());
    EXPECT_NE(img.Pixels(), before) << name << " drew nothing";
    draw(img.dc());
    EXPECT_EQ(img.Pixels(), before) << name;
  }
}

// ---- shapes ----

TEST(GdiShapes, RectangleOutlineAndFill) {
  Image img(16, 12);
  HDC hdc = img.dc();
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HBRUSH brush = CreateSolidBrush(kBlue);
  Selected sp(hdc, pen);
  Selected sb(hdc, brush);
  Rectangle(hdc, 2, 3, 12, 9);
  RECT box = img.BoxNot(kWhite);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.top, 3);
  EXPECT_EQ(box.right, 12) << "right and bottom are exclusive";
  EXPECT_EQ(box.bottom, 9);
  EXPECT_EQ(img.Count(kRed), 2 * 10 + 2 * 4);
  EXPECT_EQ(img.Count(kBlue), 8 * 4);
  EXPECT_EQ(img.At(3, 4), kBlue);
  EXPECT_EQ(img.At(11, 8), kRed);

  // Without pen the fill is one pixel smaller each way.
  img.Clear(kWhite);
  SelectObject(hdc, GetStockObject(NULL_PEN));
  Rectangle(hdc, 2, 3, 12, 9);
  box = img.BoxNot(kWhite);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.top, 3);
  EXPECT_EQ(box.right, 11);
  EXPECT_EQ(box.bottom, 8);
  EXPECT_EQ(img.Count(kBlue), 9 * 5);
  SelectObject(hdc, pen);
}

// A fill covers the pixels inside the polygon (integer points are pixel
// centres); pixels on its edges may go either way.
TEST(GdiShapes, PolygonFillFollowsPixelCentres) {
  const POINT tri[3] = {{2, 2}, {37, 8}, {12, 33}};
  for (int mode : {ALTERNATE, WINDING}) {
    Image img(40, 40);
    HDC hdc = img.dc();
    HBRUSH brush = CreateSolidBrush(kBlue);
    Selected sb(hdc, brush);
    SelectObject(hdc, GetStockObject(NULL_PEN));
    SetPolyFillMode(hdc, mode);
    Polygon(hdc, tri, 3);
    EXPECT_EQ(img.Count(kRed), 0);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        double px = x, py = y;
        double side[3];
        for (int i = 0; i < 3; ++i) {
          const POINT& a = tri[i];
          const POINT& b = tri[(i + 1) % 3];
          side[i] = (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
        }
        double m = std::min({std::abs(side[0]), std::abs(side[1]), std::abs(side[2])});
        if (m < 1e-6) continue;  // on an edge: either way
        bool inside = (side[0] > 0 && side[1] > 0 && side[2] > 0) || (side[0] < 0 && side[1] < 0 && side[2] < 0);
        EXPECT_EQ(img.At(x, y) == kBlue, inside) << x << "," << y;
      }
  }
}

TEST(GdiShapes, FillModesDifferForSelfCrossingPolygons) {
  // A pentagram: its centre is inside with WINDING, outside with ALTERNATE.
  POINT star[5] = {{20, 2}, {31, 37}, {2, 15}, {38, 15}, {9, 37}};
  for (int mode : {ALTERNATE, WINDING}) {
    Image img(40, 40);
    HBRUSH brush = CreateSolidBrush(kBlue);
    Selected sb(img.dc(), brush);
    SelectObject(img.dc(), GetStockObject(NULL_PEN));
    SetPolyFillMode(img.dc(), mode);
    Polygon(img.dc(), star, 5);
    EXPECT_EQ(img.At(20, 20) == kBlue, mode == WINDING) << mode;
    EXPECT_EQ(img.At(20, 8), kBlue);
  }
}

// Pixels reachable from the picture's corner without crossing colour c.
std::vector<bool> Outside(const Image& img, COLORREF c) {
  std::vector<bool> seen(size_t(img.w() * img.h()), false);
  std::vector<POINT> todo{{0, 0}};
  while (!todo.empty()) {
    POINT p = todo.back();
    todo.pop_back();
    if (p.x < 0 || p.y < 0 || p.x >= img.w() || p.y >= img.h()) continue;
    size_t i = size_t(p.y * img.w() + p.x);
    if (seen[i] || img.At(p.x, p.y) == c) continue;
    seen[i] = true;
    todo.push_back({p.x + 1, p.y});
    todo.push_back({p.x - 1, p.y});
    todo.push_back({p.x, p.y + 1});
    todo.push_back({p.x, p.y - 1});
  }
  return seen;
}

TEST(GdiShapes, FillsStayInsideTheirOutlines) {
  // Each shape drawn in its box with the right and bottom moved in by `in`.
  using Prim = std::function<void(HDC, int)>;
  const std::pair<const char*, Prim> prims[] = {
      {"Rectangle", [](HDC h, int in) { Rectangle(h, 3, 4, 30 - in, 25 - in); }},
      {"Ellipse", [](HDC h, int in) { Ellipse(h, 2, 3, 37 - in, 27 - in); }},
      {"small Ellipse", [](HDC h, int in) { Ellipse(h, 10, 10, 16 - in, 14 - in); }},
      // Moved in, the chord stands for its whole ellipse: outlines of a part
      // of an ellipse may round to other pixels than the whole outline.
      {"Chord", [](HDC h, int in) {
         if (in)
           Ellipse(h, 2, 3, 37 - in, 27 - in);
         else
           Chord(h, 2, 3, 37, 27, 37, 3, 2, 20);
       }},
      {"Polygon", [](HDC h, int) {
         POINT p[4] = {{3, 3}, {36, 10}, {20, 27}, {5, 20}};
         Polygon(h, p, 4);
       }},
  };
  auto drawOutlined = [](Image& img, const Prim& draw, int in) {
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    Selected sp(img.dc(), pen);
    Selected sb(img.dc(), CreateSolidBrush(kBlue));
    draw(img.dc(), in);
  };
  for (const auto& [name, draw] : prims) {
    // With a pen: no fill pixel can be reached from outside the outline ...
    Image outlined(40, 30);
    drawOutlined(outlined, draw, 0);
    EXPECT_GT(outlined.Count(kBlue), 0) << name;
    // Nor is anything inside the outline left unfilled.
    std::vector<bool> out = Outside(outlined, kRed);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        if (out[size_t(y * 40 + x)]) {
          EXPECT_NE(outlined.At(x, y), kBlue) << name << " leaks at " << x << "," << y;
        } else {
          EXPECT_NE(outlined.At(x, y), kWhite) << name << " leaves a gap at " << x << "," << y;
        }
      }
    // Without pen: the fill stays within what the outlined shape of the box
    // one pixel smaller on the right and at the bottom covers.
    Image smaller(40, 30);
    drawOutlined(smaller, draw, 1);
    Image bare(40, 30);
    {
      Selected sb(bare.dc(), CreateSolidBrush(kBlue));
      SelectObject(bare.dc(), GetStockObject(NULL_PEN));
      draw(bare.dc(), 0);
    }
    EXPECT_GT(bare.Count(kBlue), 0) << name;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x)
        if (bare.At(x, y) == kBlue) {
          EXPECT_NE(smaller.At(x, y), kWhite) << name << " at " << x << "," << y;
        }
  }
}

TEST(GdiShapes, FarAwayGeometryStillDrawsWhatFallsInside) {
  Image img(20, 20);
  HDC hdc = img.dc();
  SelectObject(hdc, GetStockObject(BLACK_BRUSH));
  SelectObject(hdc, GetStockObject(NULL_PEN));
  POINT tri[3] = {{-100000000, -100000000}, {100000000, -100000000}, {0, 100000000}};
  Polygon(hdc, tri, 3);
  EXPECT_EQ(img.Count(RGB(0, 0, 0)), 400);
  // A slanted edge keeps its slope: at x = 0 it passes y = 9.5.
  img.Clear(kWhite);
  POINT slant[3] = {{-100000000, 0}, {100000000, 19}, {-100000000, 19}};
  Polygon(hdc, slant, 3);
  for (int y = 0; y < 19; ++y) EXPECT_EQ(img.At(0, y) == RGB(0, 0, 0), y >= 10) << y;
  img.Clear(kWhite);
  Rectangle(hdc, -2000000000, 5, 2000000000, 2000000000);
  EXPECT_EQ(img.Count(RGB(0, 0, 0)), 15 * 20);
  img.Clear(kWhite);
  HPEN pen = CreatePen(PS_SOLID, 3, kRed);
  Selected sp(hdc, pen);
  POINT band[3] = {{-2000000000, 10}, {2000000000, 10}, {2000000000, 2000000000}};
  Polyline(hdc, band, 3);
  EXPECT_EQ(img.Count(kRed), 3 * 20);
  EXPECT_EQ(img.At(0, 9), kRed);
  EXPECT_EQ(img.At(19, 11), kRed);
  SelectObject(hdc, GetStockObject(WHITE_BRUSH));
}

TEST(GdiShapes, EllipseTouchesItsBoxAndIsClosed) {
  struct Box {
    int l, t, r, b;
  } boxes[] = {{2, 2, 13, 9}, {1, 1, 39, 29}, {5, 5, 8, 8}, {10, 3, 12, 25}};
  for (const Box& bx : boxes) {
    Image img(40, 30);
    HPEN pen = CreatePen(PS_SOLID, 0, kRed);
    Selected sp(img.dc(), pen);
    SelectObject(img.dc(), GetStockObject(NULL_BRUSH));
    Ellipse(img.dc(), bx.l, bx.t, bx.r, bx.b);
    RECT box = img.BoxNot(kWhite);
    EXPECT_EQ(box.left, bx.l);
    EXPECT_EQ(box.top, bx.t);
    EXPECT_EQ(box.right, bx.r);
    EXPECT_EQ(box.bottom, bx.b);
    if (bx.r - bx.l > 4 && bx.b - bx.t > 4) {
      std::vector<bool> out = Outside(img, kRed);
      EXPECT_FALSE(out[size_t(((bx.t + bx.b) / 2) * 40 + (bx.l + bx.r) / 2)]) << "the outline is closed";
    }
  }
}

// Without pen an ellipse or chord is filled one pixel smaller on the right and
// at the bottom: every row is one run, nothing lies outside that smaller box,
// and a symmetric shape gives a symmetric picture.
struct NullPenCase {
  const char* name;
  int l, t, r, b;
  bool chord;
  int xs, ys, xe, ye;
  bool mirrorX, mirrorY;  // symmetric about the vertical / horizontal middle
};

void PrintTo(const NullPenCase& c, std::ostream* os) { *os << c.name; }

class GdiNullPenShape : public ::testing::TestWithParam<NullPenCase> {};

TEST_P(GdiNullPenShape, FillsOneRunPerRowInsideTheSmallerBox) {
  const NullPenCase& c = GetParam();
  Image img(48, 40);
  HDC hdc = img.dc();
  HBRUSH brush = CreateSolidBrush(kBlue);
  Selected sb(hdc, brush);
  SelectObject(hdc, GetStockObject(NULL_PEN));
  if (c.chord)
    Chord(hdc, c.l, c.t, c.r, c.b, c.xs, c.ys, c.xe, c.ye);
  else
    Ellipse(hdc, c.l, c.t, c.r, c.b);
  const std::string pic = img.Text(kWhite);
  ASSERT_GT(img.Count(kBlue), 0) << pic;
  EXPECT_EQ(img.CountNot(kWhite), img.Count(kBlue));
  RECT box = img.BoxNot(kWhite);
  EXPECT_GE(box.left, c.l) << pic;
  EXPECT_GE(box.top, c.t) << pic;
  EXPECT_LE(box.right, c.r - 1) << pic;
  EXPECT_LE(box.bottom, c.b - 1) << pic;
  if (!c.chord) {
    // The whole ellipse touches every side of the smaller box.
    EXPECT_EQ(box.left, c.l) << pic;
    EXPECT_EQ(box.top, c.t) << pic;
    EXPECT_EQ(box.right, c.r - 1) << pic;
    EXPECT_EQ(box.bottom, c.b - 1) << pic;
  }
  for (int y = 0; y < img.h(); ++y) {
    int runs = 0;
    for (int x = 0; x < img.w(); ++x) runs += img.At(x, y) == kBlue && (x == 0 || img.At(x - 1, y) != kBlue);
    EXPECT_LE(runs, 1) << "row " << y << "\n" << pic;
  }
  // The ellipse of (l, t, r - 1, b - 1) mirrors onto itself about its middle.
  for (int y = c.t; y < c.b - 1; ++y)
    for (int x = c.l; x < c.r - 1; ++x) {
      if (c.mirrorX) {
        EXPECT_EQ(img.At(x, y), img.At(c.l + c.r - 2 - x, y)) << x << "," << y << "\n" << pic;
      }
      if (c.mirrorY) {
        EXPECT_EQ(img.At(x, y), img.At(x, c.t + c.b - 2 - y)) << x << "," << y << "\n" << pic;
      }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, GdiNullPenShape,
    ::testing::Values(NullPenCase{"EllipseEven", 2, 3, 40, 33, false, 0, 0, 0, 0, true, true},
                      NullPenCase{"EllipseOdd", 1, 1, 46, 38, false, 0, 0, 0, 0, true, true},
                      NullPenCase{"EllipseFlat", 3, 10, 44, 17, false, 0, 0, 0, 0, true, true},
                      NullPenCase{"EllipseTall", 20, 1, 27, 39, false, 0, 0, 0, 0, true, true},
                      NullPenCase{"EllipseSmall", 10, 10, 16, 14, false, 0, 0, 0, 0, true, true},
                      NullPenCase{"EllipseTiny", 10, 10, 13, 13, false, 0, 0, 0, 0, true, true},
                      NullPenCase{"Circle", 4, 4, 37, 37, false, 0, 0, 0, 0, true, true},
                      // From the right end to the left end: the upper half.
                      NullPenCase{"ChordUpperHalf", 2, 3, 41, 34, true, 47, 18, 0, 18, true, false},
                      // From the top to the bottom: the left half.
                      NullPenCase{"ChordLeftHalf", 2, 3, 41, 34, true, 21, 0, 21, 39, false, true},
                      NullPenCase{"ChordSlanted", 2, 3, 37, 27, true, 37, 3, 2, 20, false, false},
                      NullPenCase{"ChordMostOf", 1, 2, 45, 37, true, 40, 39, 2, 39, false, false}),
    [](const ::testing::TestParamInfo<NullPenCase>& i) { return std::string(i.param.name); });

TEST(GdiShapes, ArcsRunCounterclockwise) {
  // A circle in (0, 0, 41, 41), centre (20, 20); from the right (0 degrees)
  // to the top (90 degrees), and the other way round.
  for (bool quarter : {true, false}) {
    Image img(41, 41);
    HPEN pen = CreatePen(PS_SOLID, 0, kRed);
    Selected sp(img.dc(), pen);
    if (quarter)
      Arc(img.dc(), 0, 0, 41, 41, 40, 20, 20, 0);
    else
      Arc(img.dc(), 0, 0, 41, 41, 20, 0, 40, 20);
    int upperRight = 0, others = 0;
    for (int y = 0; y < 41; ++y)
      for (int x = 0; x < 41; ++x)
        if (img.At(x, y) == kRed) (x >= 20 && y <= 20 ? upperRight : others)++;
    EXPECT_EQ(img.At(40, 20), kRed) << "an end";
    EXPECT_EQ(img.At(20, 0), kRed) << "the other end";
    if (quarter) {
      EXPECT_GT(upperRight, 20);
      EXPECT_EQ(others, 0);
    } else {
      EXPECT_GT(others, 3 * upperRight) << "three quarters";
    }
  }
  // Start and end on the same ray: the whole ellipse.
  Image img(41, 41);
  HPEN pen = CreatePen(PS_SOLID, 0, kRed);
  Selected sp(img.dc(), pen);
  Arc(img.dc(), 0, 0, 41, 41, 40, 20, 40, 20);
  RECT box = img.BoxNot(kWhite);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 41);
}

// ---- brushes ----

HBITMAP Checkerboard8() {
  // 8 x 8, one bit a pixel, rows padded to 16 bits.
  BYTE bits[16];
  for (int y = 0; y < 8; ++y) bits[2 * y] = (y % 2) ? 0xAA : 0x55, bits[2 * y + 1] = 0;
  return CreateBitmap(8, 8, 1, 1, bits);
}

TEST(GdiBrushes, MonochromePatternTakesTextAndBackgroundColours) {
  Image img(16, 8);
  HDC hdc = img.dc();
  HBITMAP bm = Checkerboard8();
  HBRUSH brush = CreatePatternBrush(bm);
  DeleteObject(bm);  // the brush keeps its own copy
  SetTextColor(hdc, kRed);
  SetBkColor(hdc, kBlue);
  SetBkMode(hdc, TRANSPARENT);  // does not matter to pattern brushes
  RECT r{0, 0, 8, 8};
  FillRect(hdc, &r, brush);
  SetBrushOrgEx(hdc, 1, 0, nullptr);
  r = {8, 0, 16, 8};
  FillRect(hdc, &r, brush);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      bool bit = ((x + y) % 2) == 1;  // 0x55 has its 1 bits at odd x
      EXPECT_EQ(img.At(x, y), bit ? kBlue : kRed) << x << "," << y;
      EXPECT_EQ(img.At(x + 8, y), bit ? kRed : kBlue) << "origin moved by one: " << x << "," << y;
    }
  DeleteObject(brush);
}

TEST(GdiBrushes, FillPatternOfSixteenRows) {
  // Rows 5555 FFFF repeated: 0 bits (text colour) every other pixel of every other row.
  BYTE bits[32];
  for (int y = 0; y < 16; ++y) bits[2 * y] = bits[2 * y + 1] = (y % 2) ? 0xFF : 0x55;
  HBITMAP bm = CreateBitmap(16, 16, 1, 1, bits);
  HBRUSH brush = CreatePatternBrush(bm);
  Image img(32, 32);
  HDC hdc = img.dc();
  Selected sb(hdc, brush);
  SelectObject(hdc, GetStockObject(NULL_PEN));
  SetTextColor(hdc, kRed);
  SetBkColor(hdc, kWhite);
  POINT sq[4] = {{0, 0}, {32, 0}, {32, 32}, {0, 32}};
  Polygon(hdc, sq, 4);
  EXPECT_EQ(img.Count(kRed), 16 * 16);
  EXPECT_EQ(img.At(0, 0), kRed);
  EXPECT_EQ(img.At(1, 0), kWhite);
  EXPECT_EQ(img.At(0, 1), kWhite);
  EXPECT_EQ(img.At(30, 30), kRed);
  DeleteObject(bm);
}

TEST(GdiBrushes, HatchBackgroundFollowsTheBackgroundMode) {
  for (int mode : {OPAQUE, TRANSPARENT}) {
    Image img(16, 16, kGreen);
    HDC hdc = img.dc();
    HBRUSH brush = CreateHatchBrush(HS_HORIZONTAL, kRed);
    Selected sb(hdc, brush);
    SelectObject(hdc, GetStockObject(NULL_PEN));
    SetBkColor(hdc, kBlue);
    SetBkMode(hdc, mode);
    Rectangle(hdc, 0, 0, 17, 17);
    EXPECT_EQ(img.Count(kRed), 2 * 16) << "one line in eight rows";
    EXPECT_EQ(img.Count(mode == OPAQUE ? kBlue : kGreen), 14 * 16);
  }
}

TEST(GdiBrushes, ColourPatternRepeats) {
  uint32_t px[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};  // red green / blue white
  HBITMAP bm = CreateBitmap(2, 2, 1, 32, px);
  HBRUSH brush = CreatePatternBrush(bm);
  Image img(4, 4);
  RECT r{0, 0, 4, 4};
  FillRect(img.dc(), &r, brush);
  EXPECT_EQ(img.At(2, 0), kRed);
  EXPECT_EQ(img.At(3, 2), kGreen);
  EXPECT_EQ(img.At(0, 3), kBlue);
  DeleteObject(brush);
  DeleteObject(bm);
}

// ---- pixels ----

TEST(GdiPixels, SetAndGet) {
  Image img(4, 4);
  EXPECT_TRUE(SetPixelV(img.dc(), 1, 2, RGB(10, 20, 30)));
  EXPECT_EQ(GetPixel(img.dc(), 1, 2), RGB(10, 20, 30));
  EXPECT_EQ(img.At(1, 2), RGB(10, 20, 30));
  EXPECT_EQ(img.Raw(1, 2) >> 24, 0xFFu) << "drawn pixels are opaque";
  EXPECT_FALSE(SetPixelV(img.dc(), 4, 0, 0));
  EXPECT_FALSE(SetPixelV(img.dc(), -1, 0, 0));
  EXPECT_EQ(GetPixel(img.dc(), 0, 4), CLR_INVALID);
}

TEST(GdiPixels, MonochromeTargetsTakeTheNearerOfBlackAndWhite) {
  HDC hdc = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateBitmap(16, 2, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(hdc, bm);
  SetPixelV(hdc, 0, 0, RGB(200, 200, 200));
  SetPixelV(hdc, 1, 0, RGB(100, 100, 100));
  SetPixelV(hdc, 9, 1, RGB(255, 255, 0));
  EXPECT_EQ(GetPixel(hdc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(hdc, 1, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(hdc, 9, 1), RGB(255, 255, 255));
  SetROP2(hdc, R2_NOT);
  MoveToEx(hdc, 0, 0, nullptr);
  LineTo(hdc, 3, 0);
  EXPECT_EQ(GetPixel(hdc, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(hdc, 2, 0), RGB(255, 255, 255));
  SelectObject(hdc, old);
  DeleteObject(bm);
  DeleteDC(hdc);
}

TEST(GdiPixels, OpaqueRectangleOfTextOutput) {
  Image img(10, 10);
  SetBkColor(img.dc(), kGreen);
  SetROP2(img.dc(), R2_XORPEN);  // not used by text output
  RECT r{7, 6, 2, 3};            // corners in any order
  EXPECT_TRUE(ExtTextOutA(img.dc(), 0, 0, ETO_OPAQUE, &r, "", 0, nullptr));
  EXPECT_EQ(img.Count(kGreen), 5 * 3);
  EXPECT_EQ(img.At(2, 3), kGreen);
}

}  // namespace
