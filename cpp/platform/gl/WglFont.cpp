// Display lists of character bitmaps.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gl/WglInternal.h"

namespace platform::gl {
namespace detail {
namespace {

// One character as glBitmap takes it: rows bottom-up, leftmost pixel in the
// highest bit, rows padded to 4 bytes.
struct Glyph {
  int w = 0;
  int h = 0;
  float xorig = 0;  // the bitmap's lower-left corner lies at the raster
  float yorig = 0;  // position minus (xorig, yorig)
  float advance = 0;
  std::vector<GLubyte> bits;

  int RowBytes() const { return (w + 31) / 32 * 4; }
  void Set(int x, int yFromBottom) {
    bits[size_t(yFromBottom * RowBytes() + x / 8)] |= GLubyte(0x80 >> (x % 8));
  }
};

// A character without pixels: one pixel wide, with the bit clear (glBitmap
// refuses empty bitmaps in display lists).
Glyph Blank(Glyph g) {
  g.w = g.h = 1;
  g.xorig = g.yorig = 0;
  g.bits.assign(size_t(g.RowBytes()), 0);
  return g;
}

// Rasterises characters of a font through the drawing layer: each is drawn
// white on black into a 32-bit bitmap with its base line at a known row, and
// the pixels it set become the glyph.
class FontRaster {
 public:
  explicit FontRaster(gdi::HGDIOBJ font) {
    _dc = gdi::CreateCompatibleDC(nullptr);
    if (!_dc || !font || !gdi::SelectObject(_dc, font)) return;
    if (!gdi::GetTextMetricsA(_dc, &_tm) || _tm.tmHeight <= 0) return;
    // Room for overhangs on every side of the cell.
    _pad = std::max<int>(2, _tm.tmHeight / 2 + _tm.tmOverhang);
    _w = std::max<int>(1, _tm.tmMaxCharWidth) + 2 * _pad;
    _h = _tm.tmHeight + 2 * _pad;
    if (_w > kMaxCell || _h > kMaxCell) return;
    gdi::BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(gdi::BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = _w;
    bmi.bmiHeader.biHeight = -_h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = gdi::BI_RGB;
    void* bits = nullptr;
    _bm = gdi::CreateDIBSection(nullptr, &bmi, gdi::DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!_bm) return;
    _old = gdi::SelectObject(_dc, _bm);
    _px = static_cast<uint32_t*>(bits);
    gdi::SetBkMode(_dc, gdi::TRANSPARENT);
    gdi::SetTextColor(_dc, gdi::RGB(255, 255, 255));
    gdi::SetTextAlign(_dc, gdi::TA_BASELINE | gdi::TA_LEFT);
  }
  ~FontRaster() {
    if (_old) gdi::SelectObject(_dc, _old);
    if (_bm) gdi::DeleteObject(_bm);
    if (_dc) gdi::DeleteDC(_dc);
  }
  FontRaster(const FontRaster&) = delete;
  FontRaster& operator=(const FontRaster&) = delete;

  bool Ready() const { return _px != nullptr; }

  Glyph Make(unsigned c) {
    Glyph g;
    const char ch = char(c);
    gdi::SIZE sz{0, 0};
    if (gdi::GetTextExtentPoint32A(_dc, &ch, 1, &sz)) g.advance = float(sz.cx);
    std::fill(_px, _px + size_t(_w) * size_t(_h), 0u);
    const int baseline = _pad + _tm.tmAscent;
    gdi::TextOutA(_dc, _pad, baseline, &ch, 1);
    int x0 = _w, y0 = _h, x1 = -1, y1 = -1;
    for (int y = 0; y < _h; ++y)
      for (int x = 0; x < _w; ++x)
        if (Inked(x, y)) {
          x0 = std::min(x0, x);
          y0 = std::min(y0, y);
          x1 = std::max(x1, x);
          y1 = std::max(y1, y);
        }
    if (x1 < 0) return Blank(g);
    g.w = x1 - x0 + 1;
    g.h = y1 - y0 + 1;
    // Bitmap column 0 is pixel column x0; bitmap row 0 (the bottom one) is
    // pixel row y1, which lies y1 − baseline + 1 rows below the base line.
    g.xorig = float(_pad - x0);
    g.yorig = float(y1 - baseline + 1);
    g.bits.assign(size_t(g.RowBytes() * g.h), 0);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (Inked(x, y)) g.Set(x - x0, y1 - y);
    return g;
  }

 private:
  static constexpr int kMaxCell = 4096;  // pixels a side, padding included

  bool Inked(int x, int y) const { return (_px[size_t(y) * size_t(_w) + size_t(x)] & 0xFFFFFFu) != 0; }

  HDC _dc = nullptr;
  gdi::HBITMAP _bm = nullptr;
  gdi::HGDIOBJ _old = nullptr;
  uint32_t* _px = nullptr;
  gdi::TEXTMETRICA _tm{};
  int _pad = 0;
  int _w = 0;
  int _h = 0;
};

// Unpack settings for glBitmap while lists are compiled (the bitmap is
// copied into the list); the caller's settings come back afterwards.
class BitmapUnpack {
 public:
  BitmapUnpack() {
    for (int i = 0; i < kCount; ++i) glGetIntegerv(kNames[i], &_v[i]);
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &_buffer);
    for (int i = 0; i < kCount; ++i) glPixelStorei(kNames[i], i == 0 ? 4 : 0);
    if (_buffer) glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  }
  ~BitmapUnpack() {
    for (int i = 0; i < kCount; ++i) glPixelStorei(kNames[i], _v[i]);
    if (_buffer) glBindBuffer(GL_PIXEL_UNPACK_BUFFER, GLuint(_buffer));
  }
  BitmapUnpack(const BitmapUnpack&) = delete;
  BitmapUnpack& operator=(const BitmapUnpack&) = delete;

 private:
  static constexpr int kCount = 6;
  static constexpr GLenum kNames[kCount] = {GL_UNPACK_ALIGNMENT,  GL_UNPACK_ROW_LENGTH,  GL_UNPACK_SKIP_ROWS,
                                            GL_UNPACK_SKIP_PIXELS, GL_UNPACK_SWAP_BYTES, GL_UNPACK_LSB_FIRST};
  GLint _v[kCount] = {};
  GLint _buffer = 0;
};

}  // namespace
}  // namespace detail

using namespace detail;

BOOL wglUseFontBitmapsA(HDC hdc, DWORD first, DWORD count, DWORD listBase) {
  Context* ctx = TheState().cur;
  if (!ctx || !ctx->compat || !IsDc(hdc) || first > 255 || count > 256 - first) return 0;
  GLint open = 0;
  glGetIntegerv(GL_LIST_INDEX, &open);
  if (open) return 0;  // a list is being recorded: lists cannot nest
  FontRaster font(gdi::GetCurrentObject(hdc, gdi::OBJ_FONT));
  if (!font.Ready()) return 0;
  BitmapUnpack unpack;
  for (DWORD i = 0; i < count; ++i) {
    const Glyph g = font.Make(first + i);
    glNewList(listBase + i, GL_COMPILE);
    glBitmap(g.w, g.h, g.xorig, g.yorig, g.advance, 0, g.bits.data());
    glEndList();
  }
  return 1;
}

}  // namespace platform::gl
