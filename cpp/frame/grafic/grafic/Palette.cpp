#include "frame/grafic/grafic/Palette.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

namespace {

uint8_t Limited(double d) {
  if (d < 0.0) return 0;
  if (d > 255.0) return 255;
  return static_cast<uint8_t>(std::trunc(d + 0.5) > 255.0 ? 255 : std::trunc(d + 0.5));
}

Color StandardColor(int32_t i) {
  Color c;
  c.SetIndex(i);
  return c;
}

// Seven ramps of iLength colours from iFirst on, one after the other: red,
// green, yellow, blue, magenta, cyan and grey, the level of step j being
// iStep * j + iBase.
void ColorRamps(Color* pColors, int32_t iFirst, int32_t iLength, int32_t iStep, int32_t iBase) {
  for (int32_t j = 0; j < iLength; ++j) {
    auto v = static_cast<uint8_t>(iStep * j + iBase);
    pColors[iFirst + j] = Color(v, 0, 0);
    pColors[iFirst + iLength + j] = Color(0, v, 0);
    pColors[iFirst + 2 * iLength + j] = Color(v, v, 0);
    pColors[iFirst + 3 * iLength + j] = Color(0, 0, v);
    pColors[iFirst + 4 * iLength + j] = Color(v, 0, v);
    pColors[iFirst + 5 * iLength + j] = Color(0, v, v);
    pColors[iFirst + 6 * iLength + j] = Color(v, v, v);
  }
}

}  // namespace

Palette::Palette(int32_t eKind) {
  switch (eKind) {
    case 0: Init16(); break;
    case 1: Init256(); break;
    case 2: Init256Ramps(); break;
    default: break;
  }
}

Palette::Palette(const Palette& r) { *this = r; }

Palette& Palette::operator=(const Palette& r) {
  if (this == &r) return *this;
  if (Reserve(r._iCount) == 0) {
    std::copy(r._pColors, r._pColors + r._iCount, _pColors);
    _iCount = r._iCount;
    _eInverted = r._eInverted;
  }
  return *this;
}

Palette::~Palette() { delete[] _pColors; }

int Palette::Reserve(uint32_t n) {
  if (_iCapacity >= n) return 0;
  delete[] _pColors;
  _pColors = nullptr;
  _iCapacity = _iCount = 0;
  _eInverted = 0;
  if (n == 0) return 0;
  _pColors = new (std::nothrow) Color[n];
  if (!_pColors) return 1;
  _iCapacity = n;
  return 0;
}

int Palette::ColorsSet(uint32_t iCount, const Color* pColors) {
  if (Reserve(iCount)) return 1;
  _iCount = iCount;
  std::copy(pColors, pColors + iCount, _pColors);
  return 0;
}

int Palette::ColorSet(uint32_t iIndex, const Color& c) {
  if (iIndex >= _iCount || _pColors[iIndex] == c) return 1;
  _pColors[iIndex] = c;
  return 0;
}

int Palette::Invert() {
  for (uint32_t i = 0; i < _iCount; ++i) {
    Color& c = _pColors[i];
    c = Color(255 - c.w1Red(), 255 - c.w1Green(), 255 - c.w1Blue());
  }
  _eInverted = !_eInverted;
  return 0;
}

int Palette::Grey() {
  for (uint32_t i = 0; i < _iCount; ++i) {
    Color& c = _pColors[i];
    auto g = static_cast<uint8_t>(std::trunc(0.3 * c.w1Red() + 0.59 * c.w1Green() + 0.11 * c.w1Blue() + 0.5));
    c = Color(g, g, g);
  }
  return 0;
}

int Palette::Brightness(double dFactor) {
  if (_iCount == 0 || dFactor == 1.0) return 1;
  for (uint32_t i = 0; i < _iCount; ++i) {
    Color& c = _pColors[i];
    c = Color(Limited(c.w1Red() * dFactor), Limited(c.w1Green() * dFactor), Limited(c.w1Blue() * dFactor));
  }
  return 0;
}

int Palette::Contrast(double dFactor) {
  if (_iCount == 0 || dFactor == 1.0) return 1;
  double dR = 0, dG = 0, dB = 0;
  for (uint32_t i = 0; i < _iCount; ++i) {
    dR += _pColors[i].w1Red();
    dG += _pColors[i].w1Green();
    dB += _pColors[i].w1Blue();
  }
  dR /= _iCount;
  dG /= _iCount;
  dB /= _iCount;
  for (uint32_t i = 0; i < _iCount; ++i) {
    Color& c = _pColors[i];
    c = Color(Limited(dR + (c.w1Red() - dR) * dFactor), Limited(dG + (c.w1Green() - dG) * dFactor),
              Limited(dB + (c.w1Blue() - dB) * dFactor));
  }
  return 0;
}

int Palette::Clamp(uint8_t w1Low, uint8_t w1High) {
  if (_iCount == 0 || (w1High == 255 && w1Low == 0)) return 1;
  auto f = [&](uint8_t v) -> uint8_t {
    if (v <= w1Low) v = 0;
    if (v >= w1High) v = 255;
    return v;
  };
  for (uint32_t i = 0; i < _iCount; ++i) {
    Color& c = _pColors[i];
    c = Color(f(c.w1Red()), f(c.w1Green()), f(c.w1Blue()));
  }
  return 0;
}

int Palette::Init16() {
  if (Reserve(16)) return 1;
  _iCount = 16;
  for (int32_t i = 0; i < 16; ++i) _pColors[i] = StandardColor(i);
  return 0;
}

int Palette::Init256() {
  if (Reserve(256)) return 1;
  _iCount = 256;
  for (int32_t i = 0; i < 16; ++i) _pColors[i] = _pColors[i + 16] = StandardColor(i);
  ColorRamps(_pColors, 32, 32, 8, 7);
  return 0;
}

int Palette::Init256Ramps() {
  if (Reserve(256)) return 1;
  _iCount = 256;
  for (int32_t i = 0; i < 16; ++i) _pColors[i] = StandardColor(i);
  _pColors[16] = Color(0, 0, 0);
  _pColors[17] = Color(255, 255, 255);
  ColorRamps(_pColors, 18, 34, 5, 90);
  return 0;
}

int Palette::InitGrey(uint32_t n) {
  n = std::clamp<uint32_t>(n, 1, 256);
  if (Reserve(n)) return 1;
  _iCount = n;
  uint32_t s = 256 / n;
  for (uint32_t v = 0; v < n; v += s) _pColors[v] = Color(uint8_t(v), uint8_t(v), uint8_t(v));
  return 0;
}

int Palette::IndicesOf(const Palette& rOther, uint32_t iCount, int32_t* piOut) const {
  if (rOther._iCount == 0) return 0;
  for (uint32_t i = 0; i < iCount; ++i) piOut[i] = iNearestColor(i < rOther._iCount ? rOther._pColors[i] : Color());
  return 0;
}

int32_t Palette::iNearestIndex(uint8_t w1Red, uint8_t w1Green, uint8_t w1Blue) const {
  if (_iCount == 0) return 0;
  uint32_t iBestDist = UINT_MAX;
  int32_t iBest = 0;
  for (uint32_t i = 0; i < _iCount; ++i) {
    const Color& c = _pColors[i];
    uint32_t d = 0;
    bool bAbandon = false;
    for (int k = 0; k < 3 && !bAbandon; ++k) {
      int a = k == 0 ? c.w1Red() - w1Red : k == 1 ? c.w1Green() - w1Green : c.w1Blue() - w1Blue;
      uint32_t ad = static_cast<uint32_t>(a < 0 ? -a : a);
      if (ad > iBestDist) {
        bAbandon = true;
        break;
      }
      d += ad * ad;
      if (d > iBestDist) bAbandon = true;
    }
    if (bAbandon) continue;
    if (d == 0) return static_cast<int32_t>(i);
    iBestDist = d;
    iBest = static_cast<int32_t>(i);
  }
  return iBest;
}

int32_t Palette::iNearestColor(const Color& c) const { return iNearestIndex(c.w1Red(), c.w1Green(), c.w1Blue()); }
