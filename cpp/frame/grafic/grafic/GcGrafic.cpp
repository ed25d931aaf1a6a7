#include "frame/grafic/grafic/GcGrafic.h"
#include "frame/grafic/grafic/GcTarget.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "frame/grafic/grafic/GcSettings.h"
#include "frame/grafic/grafic/GcSystemData.h"
#include "frame/grafic/grafic/LineStyle.h"
#include "frame/grafic/grafic/XGrf.h"
#include "kernel/syskernel/system/DebugPrint.h"

namespace {

Color IndexColor(int32_t i) {
  Color c;
  c.SetIndex(i);
  return c;
}

int32_t Rop2OfMode(uint32_t eMode) {
  switch (eMode) {
    case 1: return 15;  // merge pen
    case 2: return 7;   // XOR pen
    default: return 13; // copy pen
  }
}

}  // namespace

const uint8_t GcGrafic::A_MARKER_GLYPHS[9][8] = {
    {0x7F, 0x41, 0x41, 0x49, 0x41, 0x41, 0x7F, 0x00}, {0x1C, 0x22, 0x41, 0x49, 0x41, 0x22, 0x1C, 0x00},
    {0x08, 0x1C, 0x3E, 0x7F, 0x08, 0x08, 0x08, 0x00}, {0x49, 0x2A, 0x1C, 0x7F, 0x1C, 0x2A, 0x49, 0x00},
    {0x08, 0x14, 0x22, 0x49, 0x7F, 0x00, 0x00, 0x00}, {0x08, 0x08, 0x08, 0x7F, 0x08, 0x08, 0x08, 0x00},
    {0x1C, 0x3E, 0x7F, 0x7F, 0x7F, 0x3E, 0x1C, 0x00}, {0x00, 0x00, 0x00, 0x7F, 0x00, 0x00, 0x00, 0x00},
    {0x08, 0x3A, 0x38, 0x77, 0x0E, 0x2E, 0x08, 0x00},
};

GcGrafic::GcGrafic(int32_t iDimension)
    : _sColorCursor(IndexColor(7)),
      _sColorCursorCross(IndexColor(14)),
      _sColorCursorBox(IndexColor(9)),
      _sColorCursorTicks(IndexColor(9)),
      _iDimension(iDimension) {}

GcGrafic::~GcGrafic() { delete _pSystemData; }

bool GcGrafic::bFinePlot() const { return rGcProcessState().bFinePlot; }

void GcGrafic::Dump(const char* pcTitle) const {
  if (pcTitle) {
    DebugPrintf("%s", pcTitle);
    DebugPrintIndent();
  }
  DebugPrintf("# GcGrafic");
  DebugPrintf("_i4XScreenMin    ='%i'", _i4XScreenMin);
  DebugPrintf("_i4YScreenMin    ='%i'", _i4YScreenMin);
  DebugPrintf("_i4XScreenMax    ='%i'", _i4XScreenMax);
  DebugPrintf("_i4YScreenMax    ='%i'", _i4YScreenMax);
  DebugPrintf("_i4XViewMin    ='%i'", _i4XViewMin);
  DebugPrintf("_i4YViewMin    ='%i'", _i4YViewMin);
  DebugPrintf("_i4XViewMax    ='%i'", _i4XViewMax);
  DebugPrintf("_i4YViewMax    ='%i'", _i4YViewMax);
  DebugPrintf("_i4XDrawMin    ='%i'", _i4XDrawMin);
  DebugPrintf("_i4YDrawMin    ='%i'", _i4YDrawMin);
  DebugPrintf("_i4XDrawMax    ='%i'", _i4XDrawMax);
  DebugPrintf("_i4YDrawMax    ='%i'", _i4YDrawMax);
  DebugPrintf("_i4XClipMin    ='%i'", _i4XClipMin);
  DebugPrintf("_i4YClipMin    ='%i'", _i4YClipMin);
  DebugPrintf("_i4XClipMax    ='%i'", _i4XClipMax);
  DebugPrintf("_i4YClipMax    ='%i'", _i4YClipMax);
  DebugPrintf("# SystemData");
  DumpSystemData();
  DebugPrintf("_dXWin2Min    ='%f'", _dXWin2Min);
  DebugPrintf("_dYWin2Min    ='%f'", _dYWin2Min);
  DebugPrintf("_dXWin2Max    ='%f'", _dXWin2Max);
  DebugPrintf("_dYWin2Max    ='%f'", _dYWin2Max);
  DebugPrintf("_dXWin2Size    ='%f'", _dXWin2Size);
  DebugPrintf("_dYWin2Size    ='%f'", _dYWin2Size);
  DebugPrintf("_dXClip2Min    ='%f'", _dXClip2Min);
  DebugPrintf("_dYClip2Min    ='%f'", _dYClip2Min);
  DebugPrintf("_dXClip2Max    ='%f'", _dXClip2Max);
  DebugPrintf("_dYClip2Max    ='%f'", _dYClip2Max);
  if (pcTitle) {
    DebugPrintUnindent();
    DebugPrintf("%s", "");
  }
}

void GcGrafic::DumpSystemData() const {
  if (_pSystemData) _pSystemData->DumpSystemData();
}

// ---- rectangles and windows ----

int GcGrafic::ViewPortSet(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  _i4XViewMin = _i4XDrawMin = _i4XClipMin = _i4XUpdMin = x1;
  _i4YViewMin = _i4YDrawMin = _i4YClipMin = _i4YUpdMin = y1;
  _i4XViewMax = _i4XDrawMax = _i4XClipMax = _i4XUpdMax = x2;
  _i4YViewMax = _i4YDrawMax = _i4YClipMax = _i4YUpdMax = y2;
  GcPixelProjectionSet();
  GcClipRectChanged();
  _ePixelModeLost = 0;
  return 0;
}

int GcGrafic::DrawRectSet(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (x1 == _i4XDrawMin && y1 == _i4YDrawMin && x2 == _i4XDrawMax && y2 == _i4YDrawMax) return 0;
  _i4XDrawMin = _i4XClipMin = _i4XUpdMin = x1;
  _i4YDrawMin = _i4YClipMin = _i4YUpdMin = y1;
  _i4XDrawMax = _i4XClipMax = _i4XUpdMax = x2;
  _i4YDrawMax = _i4YClipMax = _i4YUpdMax = y2;
  GcClipRectChanged();
  return 0;
}

int GcGrafic::ClipRectSet(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  x1 = std::clamp(x1, _i4XDrawMin, _i4XDrawMax);
  x2 = std::clamp(x2, _i4XDrawMin, _i4XDrawMax);
  y1 = std::clamp(y1, _i4YDrawMin, _i4YDrawMax);
  y2 = std::clamp(y2, _i4YDrawMin, _i4YDrawMax);
  if (x1 == _i4XClipMin && y1 == _i4YClipMin && x2 == _i4XClipMax && y2 == _i4YClipMax) return 0;
  _i4XClipMin = _i4XUpdMin = x1;
  _i4YClipMin = _i4YUpdMin = y1;
  _i4XClipMax = _i4XUpdMax = x2;
  _i4YClipMax = _i4YUpdMax = y2;
  GcClipRectChanged();
  return 0;
}

int GcGrafic::Window2Set(double x1, double y1, double x2, double y2) {
  _dXWin2Min = _dXClip2Min = std::min(x1, x2);
  _dXWin2Max = _dXClip2Max = std::max(x1, x2);
  _dYWin2Min = _dYClip2Min = std::min(y1, y2);
  _dYWin2Max = _dYClip2Max = std::max(y1, y2);
  _dXWin2Size = _dXWin2Max - _dXWin2Min;
  _dYWin2Size = _dYWin2Max - _dYWin2Min;
  return 0;
}

int GcGrafic::Window3Set(double x1, double y1, double x2, double y2) {
  x1 = std::clamp(x1, -1.0, 1.0);
  x2 = std::clamp(x2, -1.0, 1.0);
  y1 = std::clamp(y1, -1.0, 1.0);
  y2 = std::clamp(y2, -1.0, 1.0);
  double xMin = std::min(x1, x2), xMax = std::max(x1, x2), yMin = std::min(y1, y2), yMax = std::max(y1, y2);
  if (xMin == _dXWin3Min && xMax == _dXWin3Max && yMin == _dYWin3Min && yMax == _dYWin3Max) return 1;
  _dXWin3Min = xMin;
  _dXWin3Max = xMax;
  _dYWin3Min = yMin;
  _dYWin3Max = yMax;
  _dXWin3Size = xMax - xMin;
  _dYWin3Size = yMax - yMin;
  _eViewUpdate = 1;
  return 0;
}

// ---- modes and pens ----

int GcGrafic::DrawModeSet(uint32_t eMode) {
  if (eMode == _eDrawMode && _pSystemData && _pSystemData->_iRop2 == Rop2OfMode(eAppliedMode())) return 0;
  _eDrawMode = eMode;
  uint32_t eApplied = eAppliedMode();
  if (eApplied > 3) return 0;
  if (_pSystemData) {
    _pSystemData->Rop2Apply(Rop2OfMode(eApplied));
    _pSystemData->DrawModeColors(eApplied);
  }
  return 0;
}

int GcGrafic::LineStyleSet(uint16_t w2Index) {
  if (w2Index == _w2LineStyle) return 0;
  if (w2Index >= _w2LineStyleCount) return 1;
  _w2LineStyle = w2Index;
  if (_pLineStyleData) {
    _pLineStyleData->StyleSet(static_cast<int16_t>(w2Index));
  } else if (_pSystemData) {
    if (w2Index <= 4) {
      _pSystemData->_iPenStyle = w2Index;
    } else {
      _pSystemData->_iPenStyle = 7;
      _pSystemData->_iDashIndex = w2Index;
    }
    _pSystemData->PenApply();
  }
  return 0;
}

int GcGrafic::LineStyleDataSet(LineStyleData* pData) {
  _pLineStyleData = pData;
  if (!pData) {
    uint16_t w = _w2LineStyle;
    _w2LineStyleCount = 5;
    _w2LineStyle = 0xFFFF;
    if (LineStyleSet(w < 5 ? w : 0) != 0) _w2LineStyle = 0;
    return 0;
  }
  pData->StyleSet(static_cast<int16_t>(_w2LineStyle));
  _w2LineStyle = 0;
  _w2LineStyleCount = static_cast<uint16_t>(pData->iStyleCount() + 1);
  return 0;
}

int GcGrafic::LineWidthSet(uint16_t w2Index) {
  if (w2Index == _w2LineWidth) return 0;
  if (w2Index >= _w2LineWidthCount) return 1;
  _w2LineWidth = w2Index;
  if (_pSystemData) {
    _pSystemData->_iLineWidth = w2Index;
    _pSystemData->PenApply();
  }
  return 0;
}

int GcGrafic::FillPatternSet(int32_t iIndex) {
  if (iIndex < 0 || iIndex >= _iFillPatternCount) return 0;
  _iFillPattern = iIndex;
  if (_pSystemData) _pSystemData->_iFillPattern = iIndex;
  GcFillPatternSelect(iIndex);
  return 0;
}

void GcGrafic::ColorApply() {
  Color c = _sColor;
  if (_eColorMode == 1) {
    auto g = static_cast<uint8_t>(std::trunc(0.3 * c.w1Red() + 0.59 * c.w1Green() + 0.11 * c.w1Blue() + 0.5));
    c = Color(g, g, g);
  } else if (_eColorMode == 2) {
    Color p0 = _sPalette.iCount() > 0 ? _sPalette.sColor(0) : IndexColor(0);
    Color p7 = _sPalette.iCount() > 7 ? _sPalette.sColor(7) : IndexColor(7);
    bool bBgIsP0 = _sColorBg == p0;
    if (c == _sColorBg)
      c = bBgIsP0 ? p0 : p7;
    else
      c = bBgIsP0 ? p7 : p0;
  }
  if (_pSystemData) {
    _pSystemData->ColorStore(c, 0);
    _pSystemData->DrawModeColors(eAppliedMode());
  }
}

int GcGrafic::ColorSet(const Color& c) {
  _sColor = c;
  ColorApply();
  return 0;
}

int GcGrafic::ColorModeSet(int32_t eMode) {
  if (eMode == _eColorMode) return 0;
  _eColorMode = eMode;
  ColorApply();
  return 0;
}

int GcGrafic::FontSet(const char* pcFace, int32_t iHeight, int32_t iWidth, int32_t iWeight, int32_t iAngle,
                      int32_t iFlags) {
  if (!pcFace) return 0;
  bool bChanged = false;
  if (std::strcmp(_sFontName.pcStr(), pcFace) != 0) {
    _sFontName = pcFace;
    bChanged = true;
  }
  if (iHeight != _i4FontHeight) _i4FontHeight = iHeight, bChanged = true;
  if (iWidth != _i4FontWidth) _i4FontWidth = iWidth, bChanged = true;
  if (iAngle != _i4FontAngle) _i4FontAngle = iAngle, bChanged = true;
  if (iFlags != _i4FontFlags) _i4FontFlags = iFlags, bChanged = true;
  _i4FontWeight = iWeight;
  if (iWeight != 0) bChanged = true;
  if (bChanged)
    GcFontSelect(_sFontName.pcStr(), _i4FontHeight, _i4FontWidth, _i4FontWeight, _i4FontAngle, _i4FontFlags);
  return 0;
}

int GcGrafic::PickModeSet(int eOn) {
  _ePickMode = eOn;
  return 0;
}

int GcGrafic::NoClipSet(int eOn) {
  _eNoClip = eOn;
  GcClipModeChanged(!eOn);
  return 0;
}

int GcGrafic::NoClip3Set(int eOn) {
  if (_eNoClip3 == eOn) return 1;
  _eNoClip3 = eOn;
  return 0;
}

int GcGrafic::SpareFlagSet(int eOn) {
  if (_eSpareFlag == eOn) return 1;
  _eSpareFlag = eOn;
  return 0;
}

int GcGrafic::BackBufferBegin() {
  if (!_eDoubleBuffered) return 1;
  _eBackBuffer = 1;
  GcDrawBufferSet(1);
  return 0;
}

int GcGrafic::BackBufferEnd() {
  _eBackBuffer = 0;
  GcDrawBufferSet(0);
  return 0;
}

int GcGrafic::BgColorSet(const Color& c) {
  _sColorBgNew = c;
  return 0;
}
int GcGrafic::CursorColorSet(const Color& c) {
  _sColorCursor = c;
  return 0;
}
int GcGrafic::CursorCrossColorSet(const Color& c) {
  _sColorCursorCross = c;
  return 0;
}
int GcGrafic::CursorBoxColorSet(const Color& c) {
  _sColorCursorBox = c;
  _sColorCursorTicks = c;
  return 0;
}

// ---- services ----

int GcGrafic::ClearWindow() {
  if (_sColorBgNew != _sColorBg) _sColorBg = _sColorBgNew;
  return GcClear(&_sColorBg);
}

void GcGrafic::GdiPlusStart() {
  GcProcessState& st = rGcProcessState();
  if (!st.iGdiPlusToken) st.iGdiPlusToken = 1;
}

void GcGrafic::GdiPlusStop() { rGcProcessState().iGdiPlusToken = 0; }

bool GcGrafic::bGdiPlusStarted() { return rGcProcessState().iGdiPlusToken != 0; }

void GcGrafic::FrameErase(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t iWidth) {
  GcTarget* pTarget = _pSystemData ? _pSystemData->pTarget() : nullptr;
  if (!pTarget || iWidth <= 0) return;
  pTarget->Invalidate(x1, y1, x2, y1 + iWidth, true, true);
  pTarget->Invalidate(x1, y1, x1 + iWidth, y2, true, true);
  pTarget->Invalidate(x1, y2 - iWidth, x2, y2, true, true);
  pTarget->Invalidate(x2 - iWidth, y1, x2, y2, true, true);
}

int GcGrafic::ObjectBeginOf(XGrf* pObject, uint32_t wKind, uint32_t wCulling) {
  GcObjectBegin(pObject, wKind, wCulling);
  return 0;
}

int GcGrafic::PrimitiveEndOf() {
  GcPrimitiveEnd();
  return 0;
}

int GcGrafic::Vertex3Of(double nx, double ny, double nz, double x, double y, double z) {
  GcVertex3(nx, ny, nz, x, y, z);
  return 0;
}

int GcGrafic::Vertex3TexOf(double nx, double ny, double nz, double x, double y, double z, double u, double v) {
  GcVertex3Tex(nx, ny, nz, x, y, z, u, v);
  return 0;
}

int GcGrafic::SwapIfDoubleBuffered() {
  if (!_eDoubleBuffered) return 1;
  return GcSwapBuffers();
}

int GcGrafic::Text2Plain(int32_t x, int32_t y, const char* pcText, uint32_t wFlags, uint32_t wAlign) {
  if (!pcText || _sFontName.pcStr()[0] == 0) return 0;
  GcText(x, y, pcText, wFlags, wAlign);
  return 1;
}

int GcGrafic::TextExtentOf(const char* pcText, GcSize& rSize) {
  if (!pcText || _sFontName.pcStr()[0] == 0) return 1;
  GcTextExtent(pcText, rSize);
  return 0;
}

int GcGrafic::TextExtentWideOf(const char* pcText, GcSize& rSize) {
  if (!pcText || !*pcText) return 1;
  GcTextExtentWide(pcText, rSize);
  return 0;
}

int GcGrafic::Text2Wide(int32_t x, int32_t y, const char* pcText, uint32_t wFlags, uint32_t wAlign,
                        const int32_t* piAdvances, int32_t iAdvanceCount) {
  if (!pcText || !*pcText) return 0;
  GcTextWide(x, y, pcText, wFlags, wAlign, piAdvances, iAdvanceCount);
  return 1;
}

int GcGrafic::Text2(int32_t x, int32_t y, const char* pcText, uint32_t wFlags, uint32_t wAlign,
                    const int32_t* piAdvances, int32_t iAdvanceCount) {
  if (!pcText || _sFontName.pcStr()[0] == 0) return 0;
  GcTextSpaced(x, y, pcText, wFlags, wAlign, piAdvances, iAdvanceCount);
  return 1;
}

// ---- cursor ----

void GcGrafic::CrosshairDraw() {
  uint32_t eOldMode = _eDrawMode;
  Color sOld = _sColor;
  int eOldPick = _ePickMode;
  _ePickMode = 0;
  DrawModeSet(E_MODE_XOR);
  const int32_t x = _i4CursorX, y = _i4CursorY;
  switch (_eCursorShape) {
    case 1: {
      ColorSet(_sColorCursorCross);
      const int32_t a = _w2CursorCross / 2;
      DevLine(x - a, y, x + a, y);
      DevLine(x, y - a, x, y + a);
      ColorSet(_sColorCursorBox);
      const int32_t b = _w2CursorBox / 2;
      DevRect(x - b, y - b, x + b, y + b, 0);
      break;
    }
    case 2: {
      ColorSet(_sColorCursor);
      DevPixel(x, y);
      ColorSet(_sColorCursorTicks);
      const int32_t g = _w2CursorTickGap, l = _w2CursorTickLength;
      DevLine(x + g, y, x + g + l - 1, y);
      DevLine(x - g, y, x - g - l + 1, y);
      DevLine(x, y + g, x, y + g + l - 1);
      DevLine(x, y - g, x, y - g - l + 1);
      break;
    }
    default:
      ColorSet(_sColorCursor);
      DevLine(_i4XViewMin, y, _i4XViewMax, y);
      DevLine(x, _i4YViewMin, x, _i4YViewMax);
      break;
  }
  ColorSet(sOld);
  DrawModeSet(eOldMode);
  _ePickMode = eOldPick;
}

int GcGrafic::CursorMove(int32_t x, int32_t y) {
  if (_eCursorVisible) GcCursorDraw();
  _i4CursorX = x;
  _i4CursorY = y;
  GcCursorDraw();
  _eCursorVisible = 1;
  return 0;
}

int GcGrafic::CursorHide() {
  if (!_eCursorVisible) return 1;
  GcCursorDraw();
  _eCursorVisible = 0;
  return 0;
}

int GcGrafic::CursorShapeSet(int32_t eShape) {
  _eCursorShape = eShape;
  return 0;
}

void GcGrafic::PaintBegin() {
  if (!_pSystemData) return;
  if (_pSystemData->_w2PaintCount == 0) _pSystemData->_eNothingDrawn = 1;
  ++_pSystemData->_w2PaintCount;
}

// ---- conversions ----

GcPoint GcGrafic::sWorldToDevice2(const Position2& p) const {
  GcPoint r{_i4XViewMin, _i4YViewMax};
  if (_dXWin2Size > 0) r.x += static_cast<int32_t>(std::trunc((_i4XViewMax - _i4XViewMin) * (p.x - _dXWin2Min) / _dXWin2Size));
  if (_dYWin2Size > 0) r.y -= static_cast<int32_t>(std::trunc((_i4YViewMax - _i4YViewMin) * (p.y - _dYWin2Min) / _dYWin2Size));
  return r;
}

Position2 GcGrafic::sDeviceToWorld2(int32_t x, int32_t y) const {
  Position2 p(_dXWin2Min, _dYWin2Min);
  const int32_t w = _i4XViewMax - _i4XViewMin, h = _i4YViewMax - _i4YViewMin;
  if (w != 0) p.x += _dXWin2Size * (x - _i4XViewMin) / w;
  if (h != 0) p.y += _dYWin2Size * (_i4YViewMax - y) / h;
  return p;
}

int32_t GcGrafic::iWorldToPixels2(double dLength) const {
  const double w = _i4XViewMax - _i4XViewMin, s = _dXWin2Size;
  if (s <= 0 || w <= 0) return 0;
  return static_cast<int32_t>(std::trunc(std::fabs(w * (dLength - _dXWin2Min) / s - w * (0 - _dXWin2Min) / s)));
}

double GcGrafic::dPixelsToWorld2(double dPixels) const {
  const double w = _i4XViewMax - _i4XViewMin, s = _dXWin2Size;
  if (s <= 0 || w <= 0) return 0.0;
  return std::fabs(s * dPixels / w);
}

int GcGrafic::GcListBegin(XGrf* pObject, uint32_t wFlags, const Matrix3* pMatrix) {
  return GcListObjectBegin(pObject ? pObject->iSerial() : 0, pObject, wFlags, pMatrix);
}
