// An image context for the drawing tests: a memory context holding a 32-bit
// top-down DIB section, with helpers to read pixels and to show a picture as
// text when an assertion fails.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace gditest {

using namespace platform::gdi;

// A memory context holding a DIB section of w x h pixels with bpp bits per
// pixel (24 or 32), top-down unless asked otherwise.
class DibContext {
 public:
  DibContext(int w, int h, int bpp = 32, bool bottomUp = false) : _w(w), _h(h), _bpp(bpp), _bottomUp(bottomUp) {
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = w;
    bmi.bmiHeader.biHeight = bottomUp ? h : -h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = WORD(bpp);
    bmi.bmiHeader.biCompression = BI_RGB;
    _hbm = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &_pvBits, nullptr, 0);
    _hdc = CreateCompatibleDC(nullptr);
    _hOld = SelectObject(_hdc, _hbm);
  }
  ~DibContext() {
    SelectObject(_hdc, _hOld);
    DeleteDC(_hdc);
    DeleteObject(_hbm);
  }
  DibContext(const DibContext&) = delete;
  DibContext& operator=(const DibContext&) = delete;

  HDC dc() const { return _hdc; }
  HBITMAP bitmap() const { return _hbm; }
  int w() const { return _w; }
  int h() const { return _h; }

 protected:
  void* Bits() const { return _pvBits; }

  const int _w, _h, _bpp;
  const bool _bottomUp;

 private:
  HBITMAP _hbm = nullptr;
  HDC _hdc = nullptr;
  HGDIOBJ _hOld = nullptr;
  void* _pvBits = nullptr;
};

// A 32-bit top-down image, cleared to a background colour.
class Image : public DibContext {
 public:
  Image(int w, int h, COLORREF background = RGB(255, 255, 255))
      : DibContext(w, h), _px(static_cast<uint32_t*>(Bits())) {
    Clear(background);
  }

  void Clear(COLORREF c) {
    uint32_t v = Word(c);
    for (int i = 0; i < _w * _h; ++i) _px[i] = v;
  }
  // The pixel as a colour (the alpha byte dropped).
  COLORREF At(int x, int y) const {
    uint32_t p = _px[y * _w + x];
    return RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p));
  }
  uint32_t Raw(int x, int y) const { return _px[y * _w + x]; }
  void Set(int x, int y, COLORREF c) { _px[y * _w + x] = Word(c); }
  std::vector<uint32_t> Pixels() const { return std::vector<uint32_t>(_px, _px + _w * _h); }
  // Pixels that differ from c.
  int CountNot(COLORREF c) const {
    int n = 0;
    for (int y = 0; y < _h; ++y)
      for (int x = 0; x < _w; ++x) n += At(x, y) != c;
    return n;
  }
  int Count(COLORREF c) const { return _w * _h - CountNot(c); }
  // The bounding box of the pixels that differ from c (empty: all zero).
  RECT BoxNot(COLORREF c) const {
    RECT r{_w, _h, 0, 0};
    for (int y = 0; y < _h; ++y)
      for (int x = 0; x < _w; ++x)
        if (At(x, y) != c) {
          r.left = std::min<LONG>(r.left, x);
          r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x + 1);
          r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    if (r.right == 0) r = {0, 0, 0, 0};
    return r;
  }
  // The picture as rows of characters: '.' for the background colour, '#'
  // for anything else.
  std::string Text(COLORREF background) const {
    std::string s;
    for (int y = 0; y < _h; ++y) {
      for (int x = 0; x < _w; ++x) s += At(x, y) == background ? '.' : '#';
      s += '\n';
    }
    return s;
  }

  static uint32_t Word(COLORREF c) {
    return 0xFF000000u | (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
  }

 private:
  uint32_t* _px;
};

// Selects an object for a scope and deletes it afterwards.
class Selected {
 public:
  Selected(HDC hdc, HGDIOBJ h) : _hdc(hdc), _h(h) { _old = SelectObject(hdc, h); }
  ~Selected() {
    SelectObject(_hdc, _old);
    DeleteObject(_h);
  }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC _hdc;
  HGDIOBJ _h;
  HGDIOBJ _old;
};

}  // namespace gditest
