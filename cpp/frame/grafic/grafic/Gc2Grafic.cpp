#include "frame/grafic/grafic/Gc2Grafic.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "frame/grafic/grafic/Gc2SystemData.h"
#include "frame/grafic/grafic/GcSettings.h"
#include "frame/grafic/grafic/GcTarget.h"
#include "kernel/syskernel/system/CodePage.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "platform/gdi/Gdi.h"

using namespace platform::gdi;

namespace {

constexpr double DEG = 3.14159265358979323846 / 180.0;

}  // namespace

Gc2Grafic::Gc2Grafic(GcTarget* pTarget) : GcGrafic(0) {
  GcAttach(pTarget);
  const uint16_t w = _w2LineStyle;
  _w2LineStyle = 0xFFFF;
  if (LineStyleSet(w) != 0) _w2LineStyle = w;
}

Gc2Grafic::~Gc2Grafic() = default;

Gc2SystemData* Gc2Grafic::pSys() const { return static_cast<Gc2SystemData*>(_pSystemData); }

void* Gc2Grafic::pDc(bool bAlwaysOverride) const {
  const GcProcessState& s = rGcProcessState();
  if (s.hPlotDC && s.bFinePlot && (bAlwaysOverride || s.bPlotting)) return s.hPlotDC;
  return _pSystemData ? _pSystemData->hDC() : nullptr;
}

#define DC static_cast<HDC>(pDc())

int Gc2Grafic::GcAttach(GcTarget* pTarget) {
  _eDoubleBuffered = 0;
  delete _pSystemData;
  _pSystemData = new Gc2SystemData(pTarget, _sColor, _sColorBg);
  _eBackBuffer = 0;
  GcDrawBufferSet(0);
  _i4XScreenMin = _i4YScreenMin = 0;
  _i4XScreenMax = pTarget ? pTarget->iScreenWidth() : 0;
  _i4YScreenMax = pTarget ? pTarget->iScreenHeight() : 0;
  pSys()->PaletteRealize(_sPalette);
  return 0;
}

int Gc2Grafic::GcCursorDraw() {
  CrosshairDraw();
  return 1;
}

void Gc2Grafic::GcFlush() { GdiFlush(); }

int Gc2Grafic::GcLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  HDC hdc = static_cast<HDC>(pDc(false));
  if (!hdc) return 0;
  MoveToEx(hdc, x1 - _i4XDrawMin, y1 - _i4YDrawMin, nullptr);
  LineTo(hdc, x2 - _i4XDrawMin, y2 - _i4YDrawMin);
  return 1;
}

int Gc2Grafic::GcPixel(int32_t x, int32_t y) {
  HDC hdc = DC;
  if (!hdc) return 0;
  x -= _i4XDrawMin;
  y -= _i4YDrawMin;
  if (pSys()->_iLineWidth < 2) {
    SetPixelV(hdc, x, y, pSys()->_iColorPen);
  } else {
    MoveToEx(hdc, x, y, nullptr);
    LineTo(hdc, x, y);
  }
  return 1;
}

int Gc2Grafic::FillPolygon(const GcPoint* pPoints, int32_t iCount) {
  HDC hdc = DC;
  if (!hdc || iCount < 3) return 0;
  Gc2SystemData* s = pSys();
  const uint32_t iFill = eAppliedMode() == E_MODE_COPY ? s->_iColorBg : s->_iColorPen;
  // No border: the null pen for the fill, the previous style afterwards.
  const int32_t iOldStyle = s->_iPenStyle;
  s->_iPenStyle = 5;
  s->PenApply();
  HGDIOBJ hOld = s->BrushSelect(iFill, _iFillPattern);
  COLORREF cOldText = 0;
  if (_iFillPattern != 0) cOldText = SetTextColor(hdc, iFill);
  std::vector<POINT> pts(static_cast<size_t>(iCount));
  for (int32_t i = 0; i < iCount; ++i) pts[size_t(i)] = POINT{pPoints[i].x - _i4XDrawMin, pPoints[i].y - _i4YDrawMin};
  Polygon(hdc, pts.data(), iCount);
  if (_iFillPattern != 0) SetTextColor(hdc, cOldText);
  s->ObjectRestore(hOld);
  s->_iPenStyle = iOldStyle;
  s->PenApply();
  return 1;
}

int Gc2Grafic::GcTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
  const GcPoint p[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
  return FillPolygon(p, 3);
}

int Gc2Grafic::GcPolygon(const GcPoint* pPoints, int32_t iCount) { return FillPolygon(pPoints, iCount); }

int Gc2Grafic::GcPolyline(const GcPoint* pPoints, int32_t iCount) {
  HDC hdc = DC;
  if (!hdc || iCount <= 0) return 0;
  POINT buf[I_POLYLINE_BUFFER];
  int32_t n = 0;
  for (int32_t i = 0; i < iCount; ++i) {
    buf[n++] = POINT{pPoints[i].x - _i4XDrawMin, pPoints[i].y - _i4YDrawMin};
    if (n == I_POLYLINE_BUFFER) {
      Polyline(hdc, buf, n);
      buf[0] = buf[n - 1];  // the next buffer starts with the last point
      n = 1;
    }
  }
  if (n >= 2) Polyline(hdc, buf, n);
  return 1;
}

int Gc2Grafic::GcEllipseArc(int32_t x, int32_t y, int32_t rx, int32_t ry, double dStart, double dEnd, int eFilled) {
  HDC hdc = DC;
  if (!hdc) return 0;
  x -= _i4XDrawMin;
  y -= _i4YDrawMin;
  auto radial = [&](double a, bool bEnd) {
    if ((!bEnd && a == 0.0) || (bEnd && a == 360.0)) return POINT{x + rx, y};
    return POINT{x + int32_t(std::lround(rx * std::cos(a * DEG))), y - int32_t(std::lround(rx * std::sin(a * DEG)))};
  };
  const POINT s = radial(dStart, false), e = radial(dEnd, true);
  if (eFilled) {
    Gc2SystemData* sys = pSys();
    HGDIOBJ hOld = sys->BrushSelect(eAppliedMode() == E_MODE_COPY ? sys->_iColorBg : sys->_iColorPen, _iFillPattern);
    Chord(hdc, x - rx, y - ry, x + rx, y + ry, s.x, s.y, e.x, e.y);
    sys->ObjectRestore(hOld);
  } else {
    Arc(hdc, x - rx, y - ry, x + rx, y + ry, s.x, s.y, e.x, e.y);
  }
  return 1;
}

int Gc2Grafic::GcCircleArc(int32_t x, int32_t y, int32_t r, double dStart, double dEnd, int eFilled) {
  return GcEllipseArc(x, y, r, r, dStart, dEnd, eFilled);
}

int Gc2Grafic::GcMarker(int32_t x, int32_t y, int32_t iIndex, int32_t n) {
  HDC hdc = DC;
  if (!hdc || iIndex < 0 || iIndex > 8 || n < 1) return 0;
  x -= _i4XDrawMin;
  y -= _i4YDrawMin;
  const COLORREF c = pSys()->_iColorPen;
  if (iIndex == 6 && n == 1) {
    // The disc as seven rows of 3, 5, 7, 7, 7, 5, 3 pixels.
    static constexpr int ROWS[7] = {3, 5, 7, 7, 7, 5, 3};
    for (int r = 0; r < 7; ++r) {
      const int half = ROWS[r] / 2;
      for (int k = -half; k <= half; ++k) SetPixelV(hdc, x + k, y - 3 + r, c);
    }
    return 1;
  }
  const int32_t off = 3 * n + (n - 1) / 2;
  for (int row = 0; row < 8; ++row)
    for (int bit = 0; bit < 8; ++bit)
      if (A_MARKER_GLYPHS[iIndex][row] & (1 << bit))
        for (int dy = 0; dy < n; ++dy)
          for (int dx = 0; dx < n; ++dx) SetPixelV(hdc, x - off + bit * n + dx, y - off + row * n + dy, c);
  return 1;
}

bool Gc2Grafic::TextBegin(uint32_t wFlags, uint32_t wAlign, uint32_t (&aSaved)[4]) {
  HDC hdc = DC;
  if (!hdc || _eDrawMode == E_MODE_XOR) return false;  // no text in XOR
  UINT ta = (wAlign & 4) ? TA_RIGHT : (wAlign & 2) ? TA_CENTER : TA_LEFT;
  if (!(wAlign & 0x20)) ta |= (wAlign & 0x10) ? TA_BASELINE : TA_BOTTOM;
  aSaved[0] = SetTextAlign(hdc, ta);
  aSaved[1] = uint32_t(SetBkMode(hdc, (wFlags & 0x10) ? OPAQUE : TRANSPARENT));
  aSaved[2] = SetBkColor(hdc, pSys()->_iColorBg);
  aSaved[3] = SetTextColor(hdc, pSys()->_iColorPen);
  if (pSys()->hFont()) SelectObject(hdc, pSys()->hFont());
  return true;
}

void Gc2Grafic::TextEnd(const uint32_t (&aSaved)[4]) {
  HDC hdc = DC;
  SetTextAlign(hdc, aSaved[0]);
  SetBkMode(hdc, int(aSaved[1]));
  SetBkColor(hdc, aSaved[2]);
  SetTextColor(hdc, aSaved[3]);
}

int Gc2Grafic::GcText(int32_t x, int32_t y, const char* pcText, uint32_t wFlags, uint32_t wAlign) {
  if (!pcText || !*pcText) return 0;
  uint32_t saved[4];
  if (!TextBegin(wFlags, wAlign, saved)) return 0;
  TextOutA(DC, x - _i4XDrawMin, y - _i4YDrawMin, pcText, int(std::strlen(pcText)));
  TextEnd(saved);
  return 0;
}

namespace {

// Writes a text with given advances: a short or missing array is completed
// with the font's own advances of the remaining characters.
template <class Ch, class Extent, class Out>
void SpacedTextOut(HDC hdc, const Ch* pText, int32_t n, const int32_t* piAdvances, int32_t iAdvanceCount,
                   Extent extent, Out out) {
  std::vector<INT> adv(size_t(n), 0);
  for (int32_t i = 0; i < n; ++i) {
    if (piAdvances && i < iAdvanceCount) {
      adv[size_t(i)] = piAdvances[i];
    } else {
      SIZE sz{};
      extent(hdc, pText + i, 1, &sz);
      adv[size_t(i)] = sz.cx;
    }
  }
  out(adv.data());
}

// The extent of a text with the context's font selected.
template <class Ch, class Extent>
int TextExtentIn(HDC hdc, HFONT hFont, const Ch* pText, int32_t n, GcSize& rSize, Extent extent) {
  if (!hdc) return 1;
  HGDIOBJ hOld = hFont ? SelectObject(hdc, hFont) : nullptr;
  SIZE sz{};
  extent(hdc, pText, int(n), &sz);
  if (hOld) SelectObject(hdc, hOld);
  rSize = GcSize{sz.cx, sz.cy};
  return 0;
}

}  // namespace

int Gc2Grafic::GcTextSpaced(int32_t x, int32_t y, const char* pcText, uint32_t wFlags, uint32_t wAlign,
                            const int32_t* piAdvances, int32_t iAdvanceCount) {
  if (!pcText || !*pcText) return 0;
  uint32_t saved[4];
  if (!TextBegin(wFlags, wAlign, saved)) return 0;
  HDC hdc = DC;
  const auto n = int32_t(std::strlen(pcText));
  const RECT rc = ClipRectOnDevice();
  SpacedTextOut(hdc, pcText, n, piAdvances, iAdvanceCount, GetTextExtentPoint32A, [&](const INT* piAdv) {
    ExtTextOutA(hdc, x - _i4XDrawMin, y - _i4YDrawMin, ETO_CLIPPED, &rc, pcText, UINT(n), piAdv);
  });
  TextEnd(saved);
  return 0;
}

int Gc2Grafic::GcTextWide(int32_t x, int32_t y, const char* pcText, uint32_t wFlags, uint32_t wAlign,
                          const int32_t* piAdvances, int32_t iAdvanceCount) {
  if (!pcText || !*pcText) return 0;
  const std::u16string w = WideStringFromUtf8(pcText);
  if (w.empty()) return 0;
  uint32_t saved[4];
  if (!TextBegin(wFlags, wAlign, saved)) return 0;
  HDC hdc = DC;
  const auto n = int32_t(w.size());
  const RECT rc = ClipRectOnDevice();
  SpacedTextOut(hdc, w.data(), n, piAdvances, iAdvanceCount, GetTextExtentPoint32W, [&](const INT* piAdv) {
    ExtTextOutW(hdc, x - _i4XDrawMin, y - _i4YDrawMin, ETO_CLIPPED, &rc, w.data(), UINT(n), piAdv);
  });
  TextEnd(saved);
  return 0;
}

RECT Gc2Grafic::ClipRectOnDevice() const {
  return RECT{_i4XClipMin - _i4XDrawMin, _i4YClipMin - _i4YDrawMin, _i4XClipMax - _i4XDrawMin + 1,
              _i4YClipMax - _i4YDrawMin + 1};
}

int Gc2Grafic::GcTextExtent(const char* pcText, GcSize& rSize) {
  if (!pcText) return 1;
  rSize = GcSize{};
  if (!*pcText) return 0;
  return TextExtentIn(DC, pSys()->hFont(), pcText, int32_t(std::strlen(pcText)), rSize, GetTextExtentPoint32A);
}

int Gc2Grafic::GcTextExtentWide(const char* pcText, GcSize& rSize) {
  if (!pcText) return 1;
  rSize = GcSize{};
  const std::u16string w = WideStringFromUtf8(pcText);
  if (w.empty()) return 0;
  return TextExtentIn(DC, pSys()->hFont(), w.data(), int32_t(w.size()), rSize, GetTextExtentPoint32W);
}

int Gc2Grafic::GcChar(int32_t x, int32_t y, char c) {
  HDC hdc = DC;
  if (!hdc || _eDrawMode == E_MODE_XOR) return 0;
  const UINT oldAlign = SetTextAlign(hdc, TA_BASELINE | TA_LEFT);
  const int oldMode = SetBkMode(hdc, TRANSPARENT);
  const COLORREF oldColor = SetTextColor(hdc, pSys()->_iColorPen);
  TextOutA(hdc, x - _i4XDrawMin, y - _i4YDrawMin, &c, 1);
  SetTextAlign(hdc, oldAlign);
  SetBkMode(hdc, oldMode);
  SetTextColor(hdc, oldColor);
  return 1;
}

int Gc2Grafic::GcPaletteSet(const Palette& rPalette) {
  pSys()->PaletteRealize(rPalette);
  return 0;
}

int Gc2Grafic::GcFontSelect(const char* pcFace, int32_t iHeight, int32_t iWidth, int32_t iWeight, int32_t iAngle,
                            int32_t iFlags) {
  if (!pcFace) return 1;
  pSys()->FontSelect(pcFace, iHeight, iWidth, iWeight, iAngle, iFlags);
  if (DC && pSys()->hFont()) SelectObject(DC, pSys()->hFont());
  return 0;
}

int Gc2Grafic::GcEndPaint() {
  GcSystemData* s = _pSystemData;
  if (!s) return 0;
  --s->_w2PaintCount;
  if (s->_w2PaintCount < 0) {
    DebugPrintf("ERROR in GcEndPaint");
    s->_w2PaintCount = 0;
    return 0;
  }
  if (s->_w2PaintCount == 0 && !s->_eNothingDrawn && !s->_eRectEmpty && s->pTarget() &&
      s->_iRectRight > s->_iRectLeft)
    s->pTarget()->Invalidate(s->_iRectLeft - 1, s->_iRectTop - 1, s->_iRectRight + 1, s->_iRectBottom + 1, true, true);
  return 0;
}

int Gc2Grafic::GcClear(const Color* pColor) {
  HDC hdc = DC;
  if (!hdc) return 0;
  Gc2SystemData* s = pSys();
  if (pColor) s->ColorStore(*pColor, 1);
  const GcProcessState& st = rGcProcessState();
  if (st.bPlotting && GetDeviceCaps(hdc, TECHNOLOGY) != DT_RASDISPLAY) return 0;
  HGDIOBJ hOld = s->BrushSelect(s->_iColorBg, 0);
  const RECT rc{_i4XClipMin - _i4XDrawMin, _i4YClipMin - _i4YDrawMin, _i4XClipMax - _i4XDrawMin + 1,
                _i4YClipMax - _i4YDrawMin + 1};
  FillRect(hdc, &rc, s->hBrush());
  s->ObjectRestore(hOld);
  if (!s->hPalette()) s->PaletteRealize(_sPalette);
  // The pens follow the new background (XOR and copy modes use it).
  s->DrawModeColors(eAppliedMode());
  return 0;
}

void* Gc2Grafic::GcFillPatternSelect(int32_t iPattern) {
  Gc2SystemData* s = pSys();
  return s->BrushSelect(eAppliedMode() == E_MODE_COPY ? s->_iColorBg : s->_iColorPen, iPattern);
}

void Gc2Grafic::GcFillPatternRestore(void* pPrevious) { pSys()->ObjectRestore(static_cast<HGDIOBJ>(pPrevious)); }

void Gc2Grafic::GcFrameDraw(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t iWidth, uint32_t iColor,
                            int32_t iPattern) {
  HDC hdc = DC;
  if (!_pSystemData || !hdc) return;
  Gc2SystemData* s = pSys();
  HGDIOBJ hOld = s->BrushSelect(0x02000000u | (iColor & 0xFFFFFF), iPattern);
  const RECT strips[4] = {
      {x1, y1, x2, y1 + iWidth},
      {x1, y1 + iWidth, x1 + iWidth, y2},
      {x1 + iWidth, y2 - iWidth, x2 - iWidth, y2},
      {x2 - iWidth, y1 + iWidth, x2, y2},
  };
  for (const RECT& r : strips) FillRect(hdc, &r, s->hBrush());
  s->ObjectRestore(hOld);
}

void Gc2Grafic::Dump(const char* pcTitle) const {
  if (pcTitle) {
    DebugPrintf("%s", pcTitle);
    DebugPrintIndent();
  }
  DebugPrintf("# Gc2Grafic");
  GcGrafic::Dump(nullptr);
  if (pcTitle) {
    DebugPrintUnindent();
    DebugPrintf("%s", "");
  }
}
