// A memory target for drawing tests and benchmarks: a 32-bit top-down image
// selected into a memory device context.
#pragma once

#include <vector>

#include "frame/grafic/grafic/GcTarget.h"
#include "platform/gdi/Gdi.h"

class ImageTarget : public GcTarget {
 public:
  ImageTarget(int w, int h) : _w(w), _h(h) {
    using namespace platform::gdi;
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = w;
    bmi.bmiHeader.biHeight = -h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pv = nullptr;
    _hbm = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pv, nullptr, 0);
    _hdc = CreateCompatibleDC(nullptr);
    _hOld = SelectObject(_hdc, _hbm);
  }
  ImageTarget(const ImageTarget&) = delete;
  ImageTarget& operator=(const ImageTarget&) = delete;
  ~ImageTarget() override {
    using namespace platform::gdi;
    SelectObject(_hdc, _hOld);
    DeleteDC(_hdc);
    DeleteObject(_hbm);
  }
  platform::gdi::HDC hDC() override { return _hdc; }
  platform::gdi::HBITMAP hBitmap() const { return _hbm; }

  // The colour of a pixel, without its alpha byte.
  platform::gdi::COLORREF At(int x, int y) const { return platform::gdi::GetPixel(_hdc, x, y) & 0xFFFFFF; }
  // Every pixel row by row, without alpha bytes.
  std::vector<platform::gdi::COLORREF> Pixels() const {
    std::vector<platform::gdi::COLORREF> v;
    for (int y = 0; y < _h; ++y)
      for (int x = 0; x < _w; ++x) v.push_back(At(x, y));
    return v;
  }

 private:
  int _w, _h;
  platform::gdi::HBITMAP _hbm = nullptr;
  platform::gdi::HDC _hdc = nullptr;
  platform::gdi::HGDIOBJ _hOld = nullptr;
};
