// Mapping modes and clipping in logical coordinates.
#include "GdiTestImage.h"

using namespace platform::gdi;
using gditest::Image;

namespace {

struct FixedMode {
  int mode;
  int unitsPerInch;  // logical units that make 96 device pixels
};

class GdiFixedModes : public ::testing::TestWithParam<FixedMode> {};

TEST_P(GdiFixedModes, InchIs96PixelsWithYUp) {
  const FixedMode m = GetParam();
  HDC hdc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SetMapMode(hdc, m.mode), MM_TEXT);
  EXPECT_EQ(GetMapMode(hdc), m.mode);
  POINT p[3] = {{0, 0}, {m.unitsPerInch, -m.unitsPerInch}, {-2 * m.unitsPerInch, m.unitsPerInch / 2}};
  ASSERT_TRUE(LPtoDP(hdc, p, 3));
  EXPECT_EQ(p[0].x, 0);
  EXPECT_EQ(p[0].y, 0);
  EXPECT_EQ(p[1].x, 96);
  EXPECT_EQ(p[1].y, 96);
  EXPECT_EQ(p[2].x, -192);
  EXPECT_EQ(p[2].y, -48);

  // Logical units are finer than pixels: device points survive the way back.
  for (int x = -40; x <= 40; x += 7)
    for (int y = -40; y <= 40; y += 9) {
      POINT q{x, y};
      DPtoLP(hdc, &q, 1);
      LPtoDP(hdc, &q, 1);
      EXPECT_EQ(q.x, x);
      EXPECT_EQ(q.y, y);
    }

  // Extents cannot be changed in a fixed mode.
  SIZE before, after, prev;
  GetWindowExtEx(hdc, &before);
  EXPECT_TRUE(SetWindowExtEx(hdc, 5, 5, &prev));
  EXPECT_EQ(prev.cx, before.cx);
  GetWindowExtEx(hdc, &after);
  EXPECT_EQ(after.cx, before.cx);
  DeleteDC(hdc);
}

INSTANTIATE_TEST_SUITE_P(All, GdiFixedModes,
                         ::testing::Values(FixedMode{MM_LOMETRIC, 254}, FixedMode{MM_HIMETRIC, 2540},
                                           FixedMode{MM_LOENGLISH, 100}, FixedMode{MM_HIENGLISH, 1000},
                                           FixedMode{MM_TWIPS, 1440}));

TEST(GdiMapping, TextModeWithOrigins) {
  HDC hdc = CreateCompatibleDC(nullptr);
  SetWindowOrgEx(hdc, 10, 20, nullptr);
  SetViewportOrgEx(hdc, 100, 200, nullptr);
  OffsetViewportOrgEx(hdc, 1, 2, nullptr);
  POINT old;
  OffsetWindowOrgEx(hdc, -5, -5, &old);
  EXPECT_EQ(old.x, 10);
  POINT p{5, 15};
  LPtoDP(hdc, &p, 1);
  EXPECT_EQ(p.x, 5 - 5 + 101);
  EXPECT_EQ(p.y, 15 - 15 + 202);
  DPtoLP(hdc, &p, 1);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 15);
  DeleteDC(hdc);
}

TEST(GdiMapping, AnisotropicBothWays) {
  HDC hdc = CreateCompatibleDC(nullptr);
  SetMapMode(hdc, MM_ANISOTROPIC);
  SetWindowExtEx(hdc, 1000, 1000, nullptr);
  SetViewportExtEx(hdc, 200, -50, nullptr);
  SetWindowOrgEx(hdc, 500, 0, nullptr);
  SetViewportOrgEx(hdc, 10, 60, nullptr);
  POINT p{1500, 400};
  LPtoDP(hdc, &p, 1);
  EXPECT_EQ(p.x, 10 + 200);
  EXPECT_EQ(p.y, 60 - 20);
  // Device units finer than logical ones: logical points survive the way back.
  SetWindowExtEx(hdc, 10, 10, nullptr);
  for (int x = -30; x <= 30; x += 3) {
    POINT q{x, -x};
    LPtoDP(hdc, &q, 1);
    DPtoLP(hdc, &q, 1);
    EXPECT_EQ(q.x, x);
    EXPECT_EQ(q.y, -x);
  }
  SIZE s;
  EXPECT_TRUE(ScaleViewportExtEx(hdc, 1, 2, 3, 1, &s));
  EXPECT_EQ(s.cx, 200);
  GetViewportExtEx(hdc, &s);
  EXPECT_EQ(s.cx, 100);
  EXPECT_EQ(s.cy, -150);
  EXPECT_FALSE(SetViewportExtEx(hdc, 0, 5, nullptr));
  EXPECT_FALSE(ScaleWindowExtEx(hdc, 1, 0, 1, 1, nullptr));
  DeleteDC(hdc);
}

TEST(GdiMapping, IsotropicKeepsUnitsSquare) {
  HDC hdc = CreateCompatibleDC(nullptr);
  SetMapMode(hdc, MM_ISOTROPIC);
  SetWindowExtEx(hdc, 100, 100, nullptr);
  SetViewportExtEx(hdc, 300, -150, nullptr);
  SIZE s;
  GetViewportExtEx(hdc, &s);
  EXPECT_EQ(s.cx, 150);
  EXPECT_EQ(s.cy, -150);
  POINT p{100, 100};
  LPtoDP(hdc, &p, 1);
  EXPECT_EQ(p.x, 150);
  EXPECT_EQ(p.y, -150);
  // Back to the text mode: one unit a pixel again.
  SetMapMode(hdc, MM_TEXT);
  p = {7, 9};
  LPtoDP(hdc, &p, 1);
  EXPECT_EQ(p.x, 7);
  EXPECT_EQ(p.y, 9);
  EXPECT_EQ(SetMapMode(hdc, 9), 0);
  DeleteDC(hdc);
}

TEST(GdiMapping, DrawingAndClippingFollowTheMapping) {
  Image img(40, 40);
  HDC hdc = img.dc();
  SetMapMode(hdc, MM_LOENGLISH);      // 100 units an inch, y up
  SetViewportOrgEx(hdc, 0, 40, nullptr);  // logical (0, 0) at the bottom left
  SelectObject(hdc, GetStockObject(BLACK_BRUSH));
  SelectObject(hdc, GetStockObject(NULL_PEN));
  // 25 units make 24 pixels.
  Rectangle(hdc, 0, 25, 25, 0);
  RECT box = img.BoxNot(RGB(255, 255, 255));
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 16);
  EXPECT_EQ(box.right, 23) << "a fill without pen stops one pixel short";
  EXPECT_EQ(box.bottom, 39);

  RECT clip;
  EXPECT_EQ(GetClipBox(hdc, &clip), SIMPLEREGION);
  EXPECT_EQ(clip.left, 0);
  EXPECT_EQ(clip.right, 42);  // 40 pixels
  EXPECT_EQ(clip.top, 0);
  EXPECT_EQ(clip.bottom, 42);
  EXPECT_TRUE(PtVisible(hdc, 1, 1));
  EXPECT_FALSE(PtVisible(hdc, 1, -1)) << "below the bottom edge";

  IntersectClipRect(hdc, 0, 0, 10, 10);  // about 10 by 10 pixels at the bottom left
  img.Clear(RGB(255, 255, 255));
  Rectangle(hdc, -100, 100, 100, -100);
  box = img.BoxNot(RGB(255, 255, 255));
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 10);
  EXPECT_EQ(box.top, 30);
  EXPECT_EQ(box.bottom, 40);
  RECT probe{20, 20, 30, 30};
  EXPECT_FALSE(RectVisible(hdc, &probe));
  probe = {5, 5, 30, 30};
  EXPECT_TRUE(RectVisible(hdc, &probe));
}

// The painting buffer of the widgets: a memory context over a part of a
// target, with the window origin at the part's corner, copied back at the end.
TEST(GdiMapping, PaintingBufferLandsWhereTheTargetExpectsIt) {
  Image target(30, 20);
  RECT part{10, 5, 25, 15};
  HDC mem = CreateCompatibleDC(target.dc());
  HBITMAP buffer = CreateCompatibleBitmap(target.dc(), part.right - part.left, part.bottom - part.top);
  HGDIOBJ old = SelectObject(mem, buffer);
  SetMapMode(mem, GetMapMode(target.dc()));
  SetWindowOrgEx(mem, part.left, part.top, nullptr);
  SetBkColor(mem, RGB(200, 200, 200));
  ExtTextOutA(mem, 0, 0, ETO_OPAQUE, &part, "", 0, nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  SelectObject(mem, pen);
  MoveToEx(mem, 12, 7, nullptr);
  LineTo(mem, 20, 7);
  BitBlt(target.dc(), part.left, part.top, part.right - part.left, part.bottom - part.top, mem, part.left,
         part.top, SRCCOPY);
  EXPECT_EQ(target.At(12, 7), RGB(255, 0, 0));
  EXPECT_EQ(target.At(19, 7), RGB(255, 0, 0));
  EXPECT_EQ(target.At(20, 7), RGB(200, 200, 200));
  EXPECT_EQ(target.At(10, 5), RGB(200, 200, 200));
  EXPECT_EQ(target.At(24, 14), RGB(200, 200, 200));
  EXPECT_EQ(target.At(9, 5), RGB(255, 255, 255));
  EXPECT_EQ(target.At(25, 14), RGB(255, 255, 255));
  SelectObject(mem, old);
  SelectObject(mem, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
  DeleteObject(buffer);
  DeleteDC(mem);
}

TEST(GdiClipping, RegionsCombineAndClip) {
  Image img(20, 20);
  HDC hdc = img.dc();
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(5, 5, 15, 15);
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  struct {
    int mode, type, area;
  } cases[] = {{RGN_AND, SIMPLEREGION, 25},
               {RGN_OR, COMPLEXREGION, 175},
               {RGN_XOR, COMPLEXREGION, 150},
               {RGN_DIFF, COMPLEXREGION, 75},
               {RGN_COPY, SIMPLEREGION, 100}};
  for (const auto& c : cases) {
    EXPECT_EQ(CombineRgn(r, a, b, c.mode), c.type) << c.mode;
    SelectClipRgn(hdc, r);
    img.Clear(RGB(255, 255, 255));
    RECT all{0, 0, 20, 20};
    FillRect(hdc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(img.Count(RGB(0, 0, 0)), c.area) << c.mode;
  }
  EXPECT_EQ(SelectClipRgn(hdc, nullptr), SIMPLEREGION);
  EXPECT_EQ(GetClipRgn(hdc, r), 0);

  EXPECT_EQ(ExcludeClipRect(hdc, 0, 0, 20, 10), SIMPLEREGION);
  EXPECT_EQ(IntersectClipRect(hdc, 0, 0, 5, 20), SIMPLEREGION);
  EXPECT_EQ(OffsetClipRgn(hdc, 2, 0), SIMPLEREGION);
  RECT box;
  GetClipBox(hdc, &box);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.top, 10);
  EXPECT_EQ(box.right, 7);
  EXPECT_EQ(box.bottom, 20);
  EXPECT_EQ(IntersectClipRect(hdc, 50, 50, 60, 60), NULLREGION);
  EXPECT_EQ(GetClipBox(hdc, &box), NULLREGION);
  img.Clear(RGB(255, 255, 255));
  SetPixelV(hdc, 3, 15, 0);
  EXPECT_EQ(img.CountNot(RGB(255, 255, 255)), 0) << "nothing is drawn through an empty clip";
  EXPECT_EQ(GetPixel(hdc, 3, 15), CLR_INVALID);

  HRGN ring = CreateRectRgn(0, 0, 20, 20);
  HRGN hole = CreateRectRgn(5, 5, 15, 15);
  EXPECT_EQ(CombineRgn(ring, ring, hole, RGN_DIFF), COMPLEXREGION);
  EXPECT_EQ(SelectClipRgn(hdc, ring), COMPLEXREGION);
  EXPECT_TRUE(PtVisible(hdc, 0, 0));
  EXPECT_FALSE(PtVisible(hdc, 10, 10));
  EXPECT_FALSE(PtInRegion(ring, 10, 10));
  EXPECT_EQ(OffsetRgn(ring, 100, 0), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(ring, 100, 0));
  EXPECT_TRUE(PtVisible(hdc, 0, 0)) << "the clip region is a copy";
  RECT rb;
  EXPECT_EQ(GetRgnBox(ring, &rb), COMPLEXREGION);
  EXPECT_EQ(rb.left, 100);
  EXPECT_EQ(rb.right, 120);
  HRGN t = CreateRectRgn(0, 0, 0, 0);
  SetRectRgn(t, 1, 1, 3, 3);
  HRGN t2 = CreateRectRgn(3, 3, 1, 1);
  EXPECT_TRUE(EqualRgn(t, t2)) << "corners are put in order";
  RECT probe{2, 2, 8, 8};
  EXPECT_TRUE(RectInRegion(t, &probe));
  EXPECT_EQ(GetRgnBox(hole, &rb), SIMPLEREGION);
  for (HRGN h : {a, b, r, ring, hole, t, t2}) EXPECT_TRUE(DeleteObject(h));
}

}  // namespace
