#include "frame/grafic/grafic/Gc2SystemData.h"

#include <cstring>
#include <vector>

#include "frame/grafic/grafic/Palette.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "platform/gdi/Gdi.h"

using namespace platform::gdi;

namespace {

// The 4-row units of the fill patterns (pattern 12 has an 8-row unit).
constexpr uint16_t PATTERN_UNITS[16][8] = {
    {0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},
    {0x5555, 0xFFFF, 0x5555, 0xFFFF, 0x5555, 0xFFFF, 0x5555, 0xFFFF},
    {0x7777, 0xFFFF, 0xFFFF, 0xFFFF, 0x7777, 0xFFFF, 0xFFFF, 0xFFFF},
    {0x5555, 0x5555, 0x5555, 0x5555, 0x5555, 0x5555, 0x5555, 0x5555},
    {0x7777, 0x7777, 0x7777, 0x7777, 0x7777, 0x7777, 0x7777, 0x7777},
    {0x0000, 0xFFFF, 0x0000, 0xFFFF, 0x0000, 0xFFFF, 0x0000, 0xFFFF},
    {0x0000, 0xFFFF, 0xFFFF, 0xFFFF, 0x0000, 0xFFFF, 0xFFFF, 0xFFFF},
    {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA},
    {0x7777, 0xBBBB, 0xDDDD, 0xEEEE, 0x7777, 0xBBBB, 0xDDDD, 0xEEEE},
    {0x7777, 0xEEEE, 0xDDDD, 0xBBBB, 0x7777, 0xEEEE, 0xDDDD, 0xBBBB},
    {0x0000, 0x7777, 0x7777, 0x7777, 0x0000, 0x7777, 0x7777, 0x7777},
    {0x7777, 0xAAAA, 0xDDDD, 0xAAAA, 0x7777, 0xAAAA, 0xDDDD, 0xAAAA},
    {0x7F7F, 0xBEBE, 0xDDDD, 0xEBEB, 0xF7F7, 0xEBEB, 0xDDDD, 0xBEBE},
    {0x9999, 0x9999, 0x9999, 0x9999, 0x9999, 0x9999, 0x9999, 0x9999},
    {0xFFFF, 0x0000, 0x0000, 0xFFFF, 0xFFFF, 0x0000, 0x0000, 0xFFFF},
    {0x9999, 0x0000, 0x0000, 0x9999, 0x9999, 0x0000, 0x0000, 0x9999},
};

// The dash rows of the user pen style.
const std::vector<DWORD> DASH_ROWS[10] = {
    {8, 0}, {2, 1}, {1, 1}, {3, 1, 1, 1}, {3, 1, 1, 1, 1, 1}, {3, 1}, {3, 1, 3, 1, 1, 1}, {1, 2}, {3, 1, 2, 1},
    {3, 1, 2, 1, 2, 1},
};

constexpr int PATTERN_COUNT = 16;

struct SharedPatterns {
  HBITMAP ahBitmaps[PATTERN_COUNT] = {};
  int32_t iCount = 0;
  int32_t iInstances = 0;
};

SharedPatterns& Shared() {
  static SharedPatterns* p = new SharedPatterns;  // never destroyed
  return *p;
}

}  // namespace

void Gc2SystemData::PatternRows(int32_t iPattern, uint16_t (&aw2Rows)[16]) {
  for (int r = 0; r < 16; ++r) aw2Rows[r] = PATTERN_UNITS[iPattern & 15][r % 8];
}

int32_t Gc2SystemData::iPatternCount() { return Shared().iCount; }
int32_t Gc2SystemData::iInstanceCount() { return Shared().iInstances; }

Gc2SystemData::Gc2SystemData(GcTarget* pTarget, const Color& c1, const Color& c2)
    : GcSystemData(pTarget, c1, c2, 0) {
  SharedPatterns& s = Shared();
  ++s.iInstances;
  if (s.iCount == 0) {
    for (int i = 0; i < PATTERN_COUNT; ++i) {
      uint16_t aw[16];
      PatternRows(i, aw);
      uint8_t ab[32];
      for (int r = 0; r < 16; ++r) {
        ab[2 * r] = uint8_t(aw[r] >> 8);
        ab[2 * r + 1] = uint8_t(aw[r] & 0xFF);
      }
      s.ahBitmaps[i] = CreateBitmap(16, 16, 1, 1, ab);
    }
    s.iCount = PATTERN_COUNT;
  }
  if (_hDC) SetROP2(_hDC, _iRop2);
  PenApply();
}

Gc2SystemData::~Gc2SystemData() {
  if (_hDC) {
    SelectObject(_hDC, GetStockObject(BLACK_PEN));
    SelectObject(_hDC, GetStockObject(WHITE_BRUSH));
  }
  if (_hPen) DeleteObject(_hPen);
  if (_hBrush) DeleteObject(_hBrush);
  if (_hPalette) DeleteObject(_hPalette);
  if (_hFont) DeleteObject(_hFont);
  SharedPatterns& s = Shared();
  if (--s.iInstances == 0) {
    for (HBITMAP& h : s.ahBitmaps) {
      if (h) DeleteObject(h);
      h = nullptr;
    }
    s.iCount = 0;
  }
}

void Gc2SystemData::Rop2Apply(int32_t iRop2) {
  _iRop2 = iRop2;
  if (_hDC) SetROP2(_hDC, iRop2);
}

void Gc2SystemData::PenApply() {
  HPEN hNew;
  if (_iPenStyle == 7) {
    LOGBRUSH lb{BS_SOLID, _iColorPen, 0};
    const std::vector<DWORD>& row = DASH_ROWS[_iDashIndex >= 0 && _iDashIndex < 10 ? _iDashIndex : 0];
    hNew = ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &lb, DWORD(row.size()), row.data());
  } else {
    hNew = CreatePen(_iPenStyle, _iPenStyle == 0 ? _iLineWidth : 0, _iColorPen);
  }
  if (_hDC) {
    SetBkMode(_hDC, _iPenStyle == 0 ? OPAQUE : TRANSPARENT);
    if (hNew) SelectObject(_hDC, hNew);
  }
  if (_hPen) DeleteObject(_hPen);
  _hPen = hNew;
}

HGDIOBJ Gc2SystemData::BrushSelect(uint32_t iColor, int32_t iPattern) {
  if (_hBrush && _iColorBrush == iColor && _iFillPattern == iPattern) {
    if (!_hDC) return nullptr;
    HGDIOBJ hOld = SelectObject(_hDC, _hBrush);
    return hOld == _hBrush ? nullptr : hOld;
  }
  if (iPattern < 0 || iPattern >= Shared().iCount) return nullptr;
  HBRUSH hNew = iPattern == 0 ? CreateSolidBrush(iColor) : CreatePatternBrush(Shared().ahBitmaps[iPattern]);
  if (!hNew) return nullptr;
  _iColorBrush = iColor;
  _iFillPattern = iPattern;
  HGDIOBJ hOld = _hDC ? SelectObject(_hDC, hNew) : nullptr;
  HBRUSH hPrev = _hBrush;
  _hBrush = hNew;
  if (hPrev) DeleteObject(hPrev);
  return hOld == hPrev ? nullptr : hOld;
}

bool Gc2SystemData::ObjectRestore(HGDIOBJ hObject) {
  if (!hObject || !_hDC) return false;
  SelectObject(_hDC, hObject);
  return true;
}

void Gc2SystemData::FontSelect(const char* pcFace, int32_t iHeight, int32_t iWidth, int32_t iWeight, int32_t iAngle,
                               int32_t iFlags) {
  if (!pcFace) return;
  if (std::strcmp(_sFontName.pcStr(), pcFace) == 0 && iHeight == _i4FontHeight && iWidth == _i4FontWidth &&
      iWeight == _i4FontWeight && iAngle == _i4FontAngle && iFlags == _i4FontFlags && _hFont)
    return;
  _sFontName = pcFace;
  _i4FontHeight = iHeight;
  _i4FontWidth = iWidth;
  _i4FontWeight = iWeight;
  _i4FontAngle = iAngle;
  _i4FontFlags = iFlags;
  char acFace[32];
  std::strncpy(acFace, pcFace, 31);
  acFace[31] = 0;
  HFONT hNew = CreateFontA(iHeight / 10, iWidth / 10, iAngle, iAngle, iWeight, (iFlags & 2) ? 1 : 0,
                           (iFlags & 1) ? 1 : 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, acFace);
  if (!hNew) return;
  if (_hFont) {
    if (_hDC && GetCurrentObject(_hDC, OBJ_FONT) == _hFont) SelectObject(_hDC, GetStockObject(SYSTEM_FONT));
    DeleteObject(_hFont);
  }
  _hFont = hNew;
}

void Gc2SystemData::PaletteRealize(const Palette& rPalette) {
  const uint32_t n = rPalette.iCount();
  if (n == 0) return;
  std::vector<uint8_t> buf(sizeof(LOGPALETTE) + n * sizeof(PALETTEENTRY));
  auto* pLog = reinterpret_cast<LOGPALETTE*>(buf.data());
  pLog->palVersion = 0x300;
  pLog->palNumEntries = WORD(n);
  for (uint32_t i = 0; i < n; ++i) {
    const Color c = rPalette.sColor(i);
    pLog->palPalEntry[i] = PALETTEENTRY{c.w1Red(), c.w1Green(), c.w1Blue(), 0};
  }
  HPALETTE hNew = CreatePalette(pLog);
  if (!hNew) return;
  if (_hDC) {
    SelectPalette(_hDC, hNew, 0);
    RealizePalette(_hDC);
  }
  if (_hPalette) DeleteObject(_hPalette);
  _hPalette = hNew;
}

void Gc2SystemData::DumpSystemData() const {
  GcSystemData::DumpSystemData();
  DebugPrintf("_hDc               = '%i'", _hDC ? 1 : 0);
}
