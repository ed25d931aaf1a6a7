// Pictures drawn by the drawing layer for the seeds of the metafile and DIB
// targets: one call of every kind the recorders write.
#pragma once

#include <string>

#include "platform/gdi/Gdi.h"

namespace kalvfuzz {

inline void GdiPictureDraw(platform::gdi::HDC dc) {
  using namespace platform::gdi;
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetWindowExtEx(dc, 200, 100, nullptr);
  SetViewportExtEx(dc, 40, 20, nullptr);
  SaveDC(dc);
  IntersectClipRect(dc, 0, 0, 190, 90);
  HPEN pen = CreatePen(PS_DASH, 1, RGB(200, 0, 0));
  const WORD rows[8] = {0xAA00, 0x5500, 0xAA00, 0x5500, 0xFF00, 0, 0xF000, 0x0F00};
  HBITMAP bm = CreateBitmap(8, 8, 1, 1, rows);
  HBRUSH pattern = CreatePatternBrush(bm);
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 0, 200));
  HFONT font = CreateFontA(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  SelectObject(dc, pen);
  SelectObject(dc, hatch);
  SelectObject(dc, font);
  MoveToEx(dc, 5, 5, nullptr);
  LineTo(dc, 150, 80);
  Rectangle(dc, 10, 10, 60, 40);
  Ellipse(dc, 70, 10, 120, 50);
  Arc(dc, 0, 0, 100, 100, 100, 0, 0, 100);
  Chord(dc, 100, 0, 200, 100, 200, 50, 100, 50);
  POINT pts[] = {{10, 90}, {50, 60}, {90, 95}};
  SelectObject(dc, pattern);
  Polygon(dc, pts, 3);
  Polyline(dc, pts, 3);
  SetTextColor(dc, RGB(0, 90, 0));
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_BASELINE);
  TextOutA(dc, 20, 80, "Kx", 2);
  RECT rc{100, 60, 190, 95};
  const INT dx[] = {20, 20, 20};
  ExtTextOutA(dc, 100, 90, ETO_OPAQUE | ETO_CLIPPED, &rc, "abc", 3, dx);
  SetROP2(dc, R2_XORPEN);
  SetPixelV(dc, 3, 3, RGB(1, 2, 3));
  PatBlt(dc, 0, 0, 20, 20, PATINVERT);
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD c[2];
  } bi{{sizeof(BITMAPINFOHEADER), 4, 2, 1, 8, BI_RGB, 0, 0, 0, 2, 0}, {{0, 0, 255, 0}, {255, 255, 0, 0}}};
  const BYTE bits[8] = {0, 1, 0, 1, 1, 0, 1, 0};
  StretchDIBits(dc, 150, 0, 40, 20, 0, 0, 4, 2, bits, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, SRCCOPY);
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP colour = CreateBitmap(6, 4, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(mem, colour);
  SetPixelV(mem, 1, 1, RGB(9, 99, 199));
  BitBlt(dc, 160, 30, 6, 4, mem, 0, 0, SRCCOPY);
  StretchBlt(dc, 160, 40, 12, 8, mem, 0, 0, 6, 4, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(colour);
  HRGN clip = CreateRectRgn(0, 0, 30, 15);
  HRGN more = CreateRectRgn(32, 0, 40, 20);
  CombineRgn(clip, clip, more, RGN_OR);
  ExtSelectClipRgn(dc, clip, RGN_AND);
  Rectangle(dc, 0, 0, 200, 100);
  SelectClipRgn(dc, nullptr);
  DeleteObject(clip);
  DeleteObject(more);
  RestoreDC(dc, -1);
  for (HGDIOBJ h : {static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(pattern), static_cast<HGDIOBJ>(hatch),
                    static_cast<HGDIOBJ>(font), static_cast<HGDIOBJ>(bm)})
    DeleteObject(h);
}

}  // namespace kalvfuzz
