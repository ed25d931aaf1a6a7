// Object table: selection, stock objects, deletion, saved states, object
// queries and palettes.
#include "GdiTestImage.h"

using namespace platform::gdi;
using gditest::Image;

namespace {

TEST(GdiSelection, SelectReturnsTheReplacedObject) {
  HDC hdc = CreateCompatibleDC(nullptr);
  ASSERT_NE(hdc, nullptr);
  EXPECT_EQ(GetObjectType(hdc), OBJ_MEMDC);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));

  // A new context holds the stock defaults.
  EXPECT_EQ(SelectObject(hdc, red), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(hdc, blue), red);
  EXPECT_EQ(SelectObject(hdc, blue), blue) << "selecting the selected object again";
  EXPECT_EQ(SelectObject(hdc, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(hdc, OBJ_PEN), blue);
  EXPECT_EQ(GetCurrentObject(hdc, OBJ_BRUSH), brush);
  EXPECT_EQ(GetCurrentObject(hdc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(GetCurrentObject(hdc, OBJ_PAL), GetStockObject(DEFAULT_PALETTE));

  SelectObject(hdc, GetStockObject(BLACK_PEN));
  SelectObject(hdc, GetStockObject(WHITE_BRUSH));
  EXPECT_TRUE(DeleteObject(red));
  EXPECT_TRUE(DeleteObject(blue));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteDC(hdc));
  EXPECT_EQ(GetObjectType(hdc), 0u);
}

TEST(GdiSelection, StockObjectsAreSharedAndNeverDeleted) {
  for (int i : {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN,
                BLACK_PEN, NULL_PEN, SYSTEM_FONT, DEFAULT_GUI_FONT, DEFAULT_PALETTE}) {
    HGDIOBJ h = GetStockObject(i);
    ASSERT_NE(h, nullptr) << i;
    EXPECT_EQ(GetStockObject(i), h) << i;
    EXPECT_TRUE(DeleteObject(h)) << i;
    EXPECT_NE(GetObjectType(h), 0u) << "stock object " << i << " survives DeleteObject";
  }
  EXPECT_EQ(GetStockObject(9), nullptr);
  EXPECT_EQ(GetStockObject(-1), nullptr);
  LOGBRUSH lb{};
  ASSERT_EQ(GetObject(GetStockObject(LTGRAY_BRUSH), sizeof lb, &lb), int(sizeof lb));
  EXPECT_EQ(lb.lbColor, RGB(192, 192, 192));
}

TEST(GdiDeletion, SelectedPenGoesWhenTheContextLetsGo) {
  Image img(8, 1);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(img.dc(), red);
  EXPECT_TRUE(DeleteObject(red)) << "deleting a selected pen succeeds";
  EXPECT_EQ(GetObjectType(red), 0u);

  // It still draws where it is selected ...
  MoveToEx(img.dc(), 0, 0, nullptr);
  LineTo(img.dc(), 4, 0);
  EXPECT_EQ(img.At(0, 0), RGB(255, 0, 0));

  // ... but can be selected nowhere else, and is gone once let go of.
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, red), nullptr);
  EXPECT_EQ(SelectObject(img.dc(), old), red);
  EXPECT_EQ(SelectObject(img.dc(), red), nullptr);
  EXPECT_FALSE(DeleteObject(red));
  DeleteDC(other);
}

TEST(GdiDeletion, SelectedBitmapCannotBeDeleted) {
  HDC a = CreateCompatibleDC(nullptr);
  HDC b = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateCompatibleBitmap(a, 4, 4);  // monochrome: a holds the 1x1 bitmap
  HGDIOBJ initial = SelectObject(a, bm);
  ASSERT_NE(initial, nullptr);
  EXPECT_FALSE(DeleteObject(bm));
  EXPECT_EQ(SelectObject(b, bm), nullptr) << "a bitmap lives in one context at a time";
  EXPECT_EQ(SelectObject(a, initial), bm);
  EXPECT_NE(SelectObject(b, bm), nullptr);
  EXPECT_TRUE(DeleteDC(b)) << "deleting the context lets go of its bitmap";
  EXPECT_TRUE(DeleteObject(bm));
  DeleteDC(a);
}

TEST(GdiDeletion, ObjectsHeldOnlyBySavedStatesStayUntilRestored) {
  Image img(4, 1);
  HPEN green = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
  HGDIOBJ old = SelectObject(img.dc(), green);
  ASSERT_EQ(SaveDC(img.dc()), 1);
  SelectObject(img.dc(), old);
  EXPECT_TRUE(DeleteObject(green));
  ASSERT_TRUE(RestoreDC(img.dc(), -1));
  MoveToEx(img.dc(), 0, 0, nullptr);
  LineTo(img.dc(), 2, 0);
  EXPECT_EQ(img.At(1, 0), RGB(0, 255, 0)) << "the restored state draws with the deleted pen";
  SelectObject(img.dc(), old);
  EXPECT_EQ(GetObjectType(green), 0u);
}

TEST(GdiDeletion, DeleteDcFreesPendingObjectsAndBitmap) {
  HDC hdc = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateBitmap(4, 4, 1, 32, nullptr);
  HBRUSH br = CreateSolidBrush(RGB(9, 9, 9));
  SelectObject(hdc, bm);
  SelectObject(hdc, br);
  SaveDC(hdc);
  EXPECT_TRUE(DeleteObject(br));
  EXPECT_FALSE(DeleteObject(bm));
  EXPECT_TRUE(DeleteDC(hdc));
  EXPECT_TRUE(DeleteObject(bm));
  EXPECT_FALSE(DeleteDC(hdc)) << "a context is deleted once";
}

TEST(GdiSavedStates, RestoreBringsBackEveryAttribute) {
  Image img(10, 10);
  HDC hdc = img.dc();
  HPEN pen = CreatePen(PS_DOT, 0, RGB(1, 2, 3));
  HGDIOBJ oldPen = SelectObject(hdc, pen);
  SetTextColor(hdc, RGB(10, 20, 30));
  SetBkMode(hdc, TRANSPARENT);
  SetROP2(hdc, R2_XORPEN);
  SetMapMode(hdc, MM_LOMETRIC);
  SetViewportOrgEx(hdc, 3, 4, nullptr);
  IntersectClipRect(hdc, 0, 0, 100, -100);
  MoveToEx(hdc, 7, 8, nullptr);

  EXPECT_EQ(SaveDC(hdc), 1);
  SelectObject(hdc, GetStockObject(NULL_PEN));
  SetTextColor(hdc, RGB(0, 0, 0));
  SetBkMode(hdc, OPAQUE);
  SetROP2(hdc, R2_COPYPEN);
  SetMapMode(hdc, MM_TEXT);
  SetViewportOrgEx(hdc, 0, 0, nullptr);
  SelectClipRgn(hdc, nullptr);
  MoveToEx(hdc, 0, 0, nullptr);
  EXPECT_EQ(SaveDC(hdc), 2);
  EXPECT_EQ(SaveDC(hdc), 3);

  EXPECT_FALSE(RestoreDC(hdc, 4));
  EXPECT_FALSE(RestoreDC(hdc, 0));
  EXPECT_FALSE(RestoreDC(hdc, -4));
  EXPECT_TRUE(RestoreDC(hdc, 1)) << "restoring level 1 drops the levels above";
  EXPECT_EQ(GetCurrentObject(hdc, OBJ_PEN), pen);
  EXPECT_EQ(GetTextColor(hdc), RGB(10, 20, 30));
  EXPECT_EQ(GetBkMode(hdc), TRANSPARENT);
  EXPECT_EQ(GetROP2(hdc), R2_XORPEN);
  EXPECT_EQ(GetMapMode(hdc), MM_LOMETRIC);
  POINT p;
  GetViewportOrgEx(hdc, &p);
  EXPECT_EQ(p.x, 3);
  EXPECT_EQ(p.y, 4);
  GetCurrentPositionEx(hdc, &p);
  EXPECT_EQ(p.x, 7);
  EXPECT_EQ(p.y, 8);
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(hdc, r), 1);
  RECT box;
  GetRgnBox(r, &box);
  EXPECT_EQ(box.left, 3);
  EXPECT_EQ(box.top, 4);
  EXPECT_FALSE(RestoreDC(hdc, -1)) << "nothing is saved any more";
  DeleteObject(r);
  SelectObject(hdc, oldPen);
  DeleteObject(pen);
}

TEST(GdiSavedStates, RestoreReselectsTheSavedBitmap) {
  HDC hdc = CreateCompatibleDC(nullptr);
  HBITMAP a = CreateBitmap(2, 2, 1, 32, nullptr);
  HBITMAP b = CreateBitmap(3, 3, 1, 32, nullptr);
  SelectObject(hdc, a);
  SaveDC(hdc);
  SelectObject(hdc, b);
  EXPECT_FALSE(DeleteObject(a)) << "a saved state holds the bitmap";
  RestoreDC(hdc, -1);
  EXPECT_EQ(GetCurrentObject(hdc, OBJ_BITMAP), a);
  EXPECT_TRUE(DeleteObject(b));
  DeleteDC(hdc);
  EXPECT_TRUE(DeleteObject(a));
}

TEST(GdiBitmaps, MemoryContextStartsWithOneMonochromePixel) {
  HDC hdc = CreateCompatibleDC(nullptr);
  BITMAP bm{};
  ASSERT_EQ(GetObject(GetCurrentObject(hdc, OBJ_BITMAP), sizeof bm, &bm), int(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmHeight, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);

  // Compatible bitmaps take the format of the selected bitmap.
  HBITMAP mono = CreateCompatibleBitmap(hdc, 5, 3);
  GetObject(mono, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(bm.bmWidthBytes, 2) << "rows of device bitmaps are padded to 16 bits";
  HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(screen, nullptr);
  HBITMAP colour = CreateCompatibleBitmap(screen, 5, 3);
  GetObject(colour, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_EQ(bm.bmBits, nullptr);
  SelectObject(hdc, colour);
  HBITMAP colour2 = CreateCompatibleBitmap(hdc, 2, 2);
  GetObject(colour2, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  HBITMAP empty = CreateCompatibleBitmap(screen, 0, 7);
  GetObject(empty, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);

  DeleteDC(hdc);
  DeleteDC(screen);
  for (HBITMAP h : {mono, colour, colour2, empty}) EXPECT_TRUE(DeleteObject(h));
}

TEST(GdiBitmaps, DibSectionDescribesItself) {
  BITMAPINFO bmi{};
  bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 7, 5, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP h = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(h, nullptr);
  ASSERT_NE(bits, nullptr);
  DIBSECTION ds{};
  EXPECT_EQ(GetObject(h, 0, nullptr), int(sizeof ds));
  ASSERT_EQ(GetObject(h, sizeof ds, &ds), int(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmWidth, 7);
  EXPECT_EQ(ds.dsBm.bmHeight, 5);
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 24) << "DIB rows are padded to 32 bits";
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  EXPECT_EQ(ds.dsBmih.biHeight, 5);
  EXPECT_EQ(ds.dsBmih.biSizeImage, 120u);
  BITMAP bm{};
  EXPECT_EQ(GetObject(h, sizeof bm, &bm), int(sizeof bm));
  EXPECT_EQ(GetObject(h, 4, &bm), 0);
  DeleteObject(h);

  bmi.bmiHeader.biBitCount = 8;
  EXPECT_EQ(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biWidth = 0;
  EXPECT_EQ(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

TEST(GdiPens, DescribeThemselves) {
  struct Case {
    int style, width;
    UINT expectStyle;
  } cases[] = {
      {PS_SOLID, 3, PS_SOLID},   {PS_DASH, 0, PS_DASH},  {PS_DASH, 2, PS_SOLID},
      {PS_DOT, 5, PS_SOLID},     {PS_NULL, 0, PS_NULL},  {PS_DASHDOTDOT, 1, PS_DASHDOTDOT},
  };
  for (const Case& c : cases) {
    HPEN p = CreatePen(c.style, c.width, RGB(4, 5, 6));
    LOGPEN lp{};
    ASSERT_EQ(GetObject(p, sizeof lp, &lp), int(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, c.expectStyle) << "style " << c.style << " width " << c.width;
    EXPECT_EQ(lp.lopnWidth.x, c.width);
    EXPECT_EQ(lp.lopnColor, RGB(4, 5, 6));
    DeleteObject(p);
  }
  EXPECT_EQ(CreatePen(PS_USERSTYLE, 1, 0), nullptr);
  LOGBRUSH lb{BS_SOLID, 0, 0};
  DWORD none[2] = {0, 0};
  EXPECT_EQ(ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &lb, 2, none), nullptr);
  EXPECT_EQ(ExtCreatePen(PS_COSMETIC | PS_SOLID, 2, &lb, 0, nullptr), nullptr);
  HPEN ext = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 4, &lb, 0, nullptr);
  EXPECT_EQ(GetObjectType(ext), OBJ_EXTPEN);
  DeleteObject(ext);
}

TEST(GdiPalettes, SelectAndDrawWithPaletteIndices) {
  struct {
    LOGPALETTE head;
    PALETTEENTRY more[2];
  } lp{};
  lp.head.palVersion = 0x300;
  lp.head.palNumEntries = 3;
  PALETTEENTRY* e = lp.head.palPalEntry;
  e[0] = {10, 20, 30, 0};
  e[1] = {200, 0, 0, 0};
  e[2] = {0, 0, 250, 0};
  HPALETTE pal = CreatePalette(&lp.head);
  ASSERT_NE(pal, nullptr);
  EXPECT_EQ(GetPaletteEntries(pal, 0, 0, nullptr), 3u);

  Image img(2, 1);
  EXPECT_EQ(SelectPalette(img.dc(), pal, 0), GetStockObject(DEFAULT_PALETTE));
  EXPECT_EQ(RealizePalette(img.dc()), 0u);
  SetPixelV(img.dc(), 0, 0, PALETTEINDEX(2));
  SetPixelV(img.dc(), 1, 0, PALETTERGB(1, 2, 3));
  EXPECT_EQ(img.At(0, 0), RGB(0, 0, 250));
  EXPECT_EQ(img.At(1, 0), RGB(1, 2, 3)) << "palette-relative colours draw their RGB";
  PALETTEENTRY got[3];
  EXPECT_EQ(GetPaletteEntries(pal, 1, 5, got), 2u);
  EXPECT_EQ(got[1].peBlue, 250);

  EXPECT_TRUE(DeleteObject(pal)) << "deleting a selected palette is deferred";
  EXPECT_EQ(SelectPalette(img.dc(), static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0), pal);
  LOGPALETTE bad{0x200, 1, {{0, 0, 0, 0}}};
  EXPECT_EQ(CreatePalette(&bad), nullptr);
}

TEST(GdiHandles, UnknownHandlesFailQuietly) {
  auto bogus = reinterpret_cast<HDC>(uintptr_t(0xDEAD0000));
  EXPECT_EQ(SelectObject(bogus, GetStockObject(BLACK_PEN)), nullptr);
  EXPECT_EQ(SaveDC(bogus), 0);
  EXPECT_FALSE(LineTo(bogus, 1, 1));
  EXPECT_EQ(GetPixel(bogus, 0, 0), CLR_INVALID);
  EXPECT_EQ(SetTextColor(bogus, 0), CLR_INVALID);
  EXPECT_FALSE(DeleteDC(bogus));
  EXPECT_FALSE(DeleteObject(nullptr));
  EXPECT_EQ(GetObjectType(nullptr), 0u);
  HDC hdc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(hdc, nullptr), nullptr);
  EXPECT_EQ(SelectObject(hdc, hdc), nullptr) << "a context is not a selectable object";
  EXPECT_FALSE(DeleteObject(hdc)) << "contexts go with DeleteDC";
  EXPECT_EQ(CreateDCA("PRINTER", nullptr, nullptr, nullptr), nullptr);
  DeleteDC(hdc);
}

TEST(GdiDeviceCaps, DisplayAt96Dpi) {
  HDC hdc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(hdc, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(hdc, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(hdc, TECHNOLOGY), DT_RASDISPLAY);
  EXPECT_EQ(GetDeviceCaps(hdc, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(hdc, PLANES), 1);
  EXPECT_EQ(GetDeviceCaps(hdc, RASTERCAPS) & RC_PALETTE, 0);
  EXPECT_NE(GetDeviceCaps(hdc, RASTERCAPS) & RC_STRETCHBLT, 0);
  ScreenSizeSet(1280, 960);
  EXPECT_EQ(GetDeviceCaps(hdc, HORZRES), 1280);
  EXPECT_EQ(GetDeviceCaps(hdc, VERTRES), 960);
  EXPECT_EQ(GetDeviceCaps(hdc, HORZSIZE), 339);  // 1280 px at 96 dpi
  EXPECT_EQ(GetDeviceCaps(hdc, VERTSIZE), 254);
  ScreenSizeSet(1920, 1080);
  DeleteDC(hdc);
}

}  // namespace
