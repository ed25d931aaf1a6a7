// Rectangle fills, blits and device-independent bitmaps: everything that
// combines pattern, source and destination by a ternary raster operation.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/GdiInternal.h"

namespace platform::gdi {
namespace detail {
namespace {

// Fills a device region of the context by a ternary raster operation with
// the brush as pattern.
BOOL RegionRop3(DcObj* dc, const Rgn& rgn, const BrushObj* brush, DWORD rop) {
  Target t;
  if (!TargetOf(dc, t)) return 0;
  const uint8_t code = uint8_t(rop >> 16);
  Paint pat;
  if (Rop3UsesPattern(rop)) {
    pat = BrushPaint(dc, brush, t.buf.bpp, false);
    if (pat.IsNone()) return 1;
  }
  Rgn area = rgn;
  area.Intersect(t.clip);
  // A constant result (a solid pattern copied, black, white) fills spans.
  bool constant = code == 0x00 || code == 0xFF || (code == 0xF0 && pat.kind == Paint::Solid);
  uint32_t fill = code == 0x00 ? kBlack : (code == 0xFF ? kWhite : pat.colour);
  int n = 0;
  const pixman_box32_t* b = area.Boxes(&n);
  for (int k = 0; k < n; ++k)
    for (int y = b[k].y1; y < b[k].y2; ++y) {
      if (constant && t.buf.bpp == 32) {
        auto* row = reinterpret_cast<uint32_t*>(t.buf.Row(y));
        std::fill(row + b[k].x1, row + b[k].x2, fill);
        continue;
      }
      for (int x = b[k].x1; x < b[k].x2; ++x) {
        if (constant) {
          t.buf.Put(x, y, fill);
          continue;
        }
        uint32_t p = 0;
        if (!pat.IsNone()) pat.At(x, y, p);
        t.buf.Put(x, y, kOpaque | Rop3Apply(code, p, 0, t.buf.Get(x, y)));
      }
    }
  TargetDirty(t);
  return 1;
}

// A DIB decoded into top-down pixel words.
struct DibImage {
  int w = 0;
  int h = 0;
  bool bottomUp = true;
  std::vector<uint32_t> px;
  PixelBuf Buf() {
    PixelBuf b;
    b.row0 = reinterpret_cast<uint8_t*>(px.data());
    b.stride = ptrdiff_t(w) * 4;
    b.w = w;
    b.h = h;
    b.bpp = 32;
    return b;
  }
};

struct DibFormat {
  int w = 0;
  int h = 0;  // signed as stored
  int bpp = 0;
  DWORD compression = BI_RGB;
  const uint8_t* colours = nullptr;
  int colourSize = 4;  // 4 for RGBQUAD, 3 for core headers, 2 for palette indices
  int colourCount = 0;
  DWORD masks[3] = {0, 0, 0};
};

bool ReadFormat(const BITMAPINFO* bmi, UINT usage, DibFormat& f) {
  if (!bmi) return false;
  const auto* base = reinterpret_cast<const uint8_t*>(bmi);
  DWORD size = bmi->bmiHeader.biSize;
  if (size == sizeof(BITMAPCOREHEADER)) {
    const auto* c = reinterpret_cast<const BITMAPCOREHEADER*>(bmi);
    f.w = c->bcWidth;
    f.h = c->bcHeight;
    f.bpp = c->bcBitCount;
    f.colourSize = 3;
  } else if (size >= sizeof(BITMAPINFOHEADER)) {
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    f.w = h.biWidth;
    f.h = h.biHeight;
    f.bpp = h.biBitCount;
    f.compression = h.biCompression;
    if (f.compression == BI_BITFIELDS) {
      std::memcpy(f.masks, base + size, sizeof f.masks);
      if (size == sizeof(BITMAPINFOHEADER)) size += sizeof f.masks;
    } else if (f.compression != BI_RGB) {
      return false;
    }
    if (h.biClrUsed) f.colourCount = int(std::min<DWORD>(h.biClrUsed, 256));
  } else {
    return false;
  }
  if (f.w <= 0 || f.w > 65535 || f.h == 0 || f.h > 65535 || f.h < -65535) return false;
  switch (f.bpp) {
    case 1:
    case 4:
    case 8:
      if (f.compression != BI_RGB) return false;
      if (!f.colourCount) f.colourCount = 1 << f.bpp;
      break;
    case 16:
      if (f.compression == BI_RGB) f.masks[0] = 0x7C00, f.masks[1] = 0x03E0, f.masks[2] = 0x001F;
      break;
    case 24:
      if (f.compression != BI_RGB) return false;
      break;
    case 32:
      break;
    default:
      return false;
  }
  if (f.compression == BI_BITFIELDS && (!f.masks[0] || !f.masks[1] || !f.masks[2])) return false;
  if (usage == DIB_PAL_COLORS) f.colourSize = 2;
  f.colours = base + size;
  return true;
}

uint32_t MaskChannel(DWORD v, DWORD mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  DWORD m = mask >> shift, c = (v & mask) >> shift;
  return m ? uint32_t(c * 255 / m) : 0;
}

// Decodes rows rows of a DIB (all of them for a negative count) into
// top-down pixel words.
bool DecodeDib(const BITMAPINFO* bmi, const void* bits, UINT usage, const DcObj* dc, int rows,
               DibImage& out) {
  DibFormat f;
  if (!bits || !ReadFormat(bmi, usage, f)) return false;
  out.w = f.w;
  out.bottomUp = f.h > 0;
  out.h = rows >= 0 ? rows : std::abs(f.h);
  out.px.assign(size_t(out.w) * size_t(out.h), 0);
  uint32_t table[256] = {};
  for (int i = 0; i < f.colourCount; ++i) {
    const uint8_t* c = f.colours + size_t(i) * size_t(f.colourSize);
    if (f.colourSize == 2) {
      WORD idx;
      std::memcpy(&idx, c, 2);
      table[i] = ColourOf(dc, PALETTEINDEX(idx), 32);
    } else {
      table[i] = kOpaque | (uint32_t(c[2]) << 16) | (uint32_t(c[1]) << 8) | c[0];
    }
  }
  const size_t rowBytes = (size_t(f.w) * size_t(f.bpp) + 31) / 32 * 4;
  for (int k = 0; k < out.h; ++k) {
    const uint8_t* r = static_cast<const uint8_t*>(bits) + size_t(k) * rowBytes;
    int y = out.bottomUp ? out.h - 1 - k : k;
    uint32_t* o = out.px.data() + size_t(y) * size_t(out.w);
    for (int x = 0; x < f.w; ++x) {
      uint32_t p;
      switch (f.bpp) {
        case 1:
          p = table[(r[x >> 3] >> (7 - (x & 7))) & 1];
          break;
        case 4:
          p = table[(r[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF];
          break;
        case 8:
          p = table[r[x]];
          break;
        case 16: {
          DWORD v = DWORD(r[2 * x]) | (DWORD(r[2 * x + 1]) << 8);
          p = kOpaque | (MaskChannel(v, f.masks[0]) << 16) | (MaskChannel(v, f.masks[1]) << 8) |
              MaskChannel(v, f.masks[2]);
          break;
        }
        case 24:
          p = kOpaque | (uint32_t(r[3 * x + 2]) << 16) | (uint32_t(r[3 * x + 1]) << 8) | r[3 * x];
          break;
        default: {
          DWORD v;
          std::memcpy(&v, r + 4 * x, 4);
          if (f.compression == BI_BITFIELDS)
            p = kOpaque | (MaskChannel(v, f.masks[0]) << 16) | (MaskChannel(v, f.masks[1]) << 8) |
                MaskChannel(v, f.masks[2]);
          else
            p = v;
        }
      }
      o[x] = p;
    }
  }
  return true;
}

// Where a source pixel comes from and how it becomes a destination pixel.
struct Source {
  PixelBuf buf;
  const DcObj* dc = nullptr;  // null for DIBs
  std::vector<uint8_t> copy;  // the source's pixels when it is the destination too
};

uint32_t Convert(const Source& s, uint32_t p, const DcObj* ddc, int dbpp) {
  if (s.buf.bpp == 1 && dbpp != 1 && s.dc)
    return ColourOf(ddc, p == kWhite ? ddc->st.bk : ddc->st.text, dbpp);
  if (s.buf.bpp != 1 && dbpp == 1) {
    if (!s.dc) return NearerWhite(p) ? kWhite : kBlack;
    uint32_t bk = ColourOf(s.dc, s.dc->st.bk, 32);
    return ((p ^ bk) & 0xFFFFFF) == 0 ? kWhite : kBlack;
  }
  return p;
}

// Device rectangle of a blit side, possibly mirrored (negative extent).
struct Side {
  int x, y, w, h;
};

Side SideOf(const DcState& s, int x, int y, int w, int h) {
  POINT a = LpToDp(s, x, y), b = LpToDp(s, double(x) + w, double(y) + h);
  return {a.x, a.y, b.x - a.x, b.y - a.y};
}

// Maps each destination pixel of d onto a pixel of the source side s and
// calls fn (x, y, sx, sy) for those inside the clip and the source.
template <class Fn>
void ForEachMapped(const Target& t, Side d, Side s, const PixelBuf& src, Fn fn) {
  bool mirrorX = (d.w < 0) != (s.w < 0), mirrorY = (d.h < 0) != (s.h < 0);
  if (d.w < 0) d.x += d.w, d.w = -d.w;
  if (d.h < 0) d.y += d.h, d.h = -d.h;
  if (s.w < 0) s.x += s.w, s.w = -s.w;
  if (s.h < 0) s.y += s.h, s.h = -s.h;
  if (d.w == 0 || d.h == 0 || s.w == 0 || s.h == 0) return;
  Rgn area(d.x, d.y, d.x + d.w, d.y + d.h);
  area.Intersect(t.clip);
  int n = 0;
  const pixman_box32_t* b = area.Boxes(&n);
  if (d.w == s.w && d.h == s.h && !mirrorX && !mirrorY) {
    // One source pixel for each destination pixel.
    for (int k = 0; k < n; ++k)
      for (int y = b[k].y1; y < b[k].y2; ++y) {
        int sy = s.y + (y - d.y);
        if (sy < 0 || sy >= src.h) continue;
        for (int x = b[k].x1; x < b[k].x2; ++x) {
          int sx = s.x + (x - d.x);
          if (sx >= 0 && sx < src.w) fn(x, y, sx, sy);
        }
      }
    return;
  }
  for (int k = 0; k < n; ++k)
    for (int y = b[k].y1; y < b[k].y2; ++y) {
      int j = int((int64_t(2 * (y - d.y) + 1) * s.h) / (2 * int64_t(d.h)));
      int sy = s.y + (mirrorY ? s.h - 1 - j : j);
      if (sy < 0 || sy >= src.h) continue;
      for (int x = b[k].x1; x < b[k].x2; ++x) {
        int i = int((int64_t(2 * (x - d.x) + 1) * s.w) / (2 * int64_t(d.w)));
        int sx = s.x + (mirrorX ? s.w - 1 - i : i);
        if (sx < 0 || sx >= src.w) continue;
        fn(x, y, sx, sy);
      }
    }
}

// The mean of the source pixels that fall onto one destination pixel of a
// shrinking blit (the HALFTONE stretch mode).
uint32_t BoxMean(const PixelBuf& src, const Side& d0, const Side& s0, int x, int y) {
  Side d = d0, s = s0;
  bool mirrorX = (d.w < 0) != (s.w < 0), mirrorY = (d.h < 0) != (s.h < 0);
  if (d.w < 0) d.x += d.w, d.w = -d.w;
  if (d.h < 0) d.y += d.h, d.h = -d.h;
  if (s.w < 0) s.x += s.w, s.w = -s.w;
  if (s.h < 0) s.y += s.h, s.h = -s.h;
  auto range = [](int i, int dn, int sn, bool mirror, int& a, int& b) {
    a = int(int64_t(i) * sn / dn);
    b = std::max(a + 1, int(int64_t(i + 1) * sn / dn));
    if (mirror) {
      int a2 = sn - b, b2 = sn - a;
      a = a2, b = b2;
    }
  };
  int xa, xb, ya, yb;
  range(x - d.x, d.w, s.w, mirrorX, xa, xb);
  range(y - d.y, d.h, s.h, mirrorY, ya, yb);
  uint64_t sum[4] = {0, 0, 0, 0};
  uint64_t cnt = 0;
  for (int sy = s.y + ya; sy < s.y + yb; ++sy) {
    if (sy < 0 || sy >= src.h) continue;
    for (int sx = s.x + xa; sx < s.x + xb; ++sx) {
      if (sx < 0 || sx >= src.w) continue;
      uint32_t p = src.Get(sx, sy);
      for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 0xFF;
      ++cnt;
    }
  }
  if (!cnt) return 0;
  uint32_t r = 0;
  for (int c = 0; c < 4; ++c) r |= uint32_t((sum[c] + cnt / 2) / cnt) << (8 * c);
  return r;
}

BOOL StretchCore(DcObj* ddc, Side d, Source& src, Side s, DWORD rop) {
  Target t;
  if (!TargetOf(ddc, t)) return 0;
  const uint8_t code = uint8_t(rop >> 16);
  const bool useSrc = Rop3UsesSource(rop);
  Paint pat;
  if (Rop3UsesPattern(rop)) {
    pat = BrushPaint(ddc, ddc->st.brush, t.buf.bpp, false);
    if (pat.IsNone()) return 1;
  }
  if (useSrc && !src.buf.Valid()) return 0;
  if (!useSrc) {
    // Pattern and destination only: the source does not matter.
    RECT r{std::min(d.x, d.x + d.w), std::min(d.y, d.y + d.h), std::max(d.x, d.x + d.w),
           std::max(d.y, d.y + d.h)};
    return RegionRop3(ddc, Rgn(r.left, r.top, r.right, r.bottom), ddc->st.brush, rop);
  }
  if (src.dc) {
    Target st;
    if (src.dc == ddc || (TargetOf(src.dc, st) && st.bitmap && st.bitmap == t.bitmap)) {
      // The same pixels on both sides: read from a copy.
      size_t rowLen = (size_t(src.buf.w) * size_t(src.buf.bpp) + 7) / 8;
      size_t stride = (rowLen + 3) / 4 * 4;
      src.copy.assign(stride * size_t(src.buf.h), 0);
      for (int y = 0; y < src.buf.h; ++y) std::memcpy(src.copy.data() + stride * size_t(y), src.buf.Row(y), rowLen);
      src.buf.row0 = src.copy.data();
      src.buf.stride = ptrdiff_t(stride);
    }
  }
  const int dbpp = t.buf.bpp;
  const bool shrink = std::abs(s.w) > std::abs(d.w) || std::abs(s.h) > std::abs(d.h);
  const bool mean = ddc->st.stretchMode == HALFTONE && shrink && src.buf.bpp >= 24 && dbpp >= 24;
  if (code == 0xCC && dbpp == 32 && src.buf.bpp == 32 && d.w == s.w && d.h == s.h && d.w > 0 && d.h > 0) {
    // Unscaled copies of 32-bit pixels, row by row.
    Rgn area(d.x, d.y, d.x + d.w, d.y + d.h);
    area.Intersect(t.clip);
    area.Intersect(Rgn(d.x - s.x, d.y - s.y, d.x - s.x + src.buf.w, d.y - s.y + src.buf.h));
    int n = 0;
    const pixman_box32_t* b = area.Boxes(&n);
    for (int k = 0; k < n; ++k)
      for (int y = b[k].y1; y < b[k].y2; ++y)
        std::memmove(reinterpret_cast<uint32_t*>(t.buf.Row(y)) + b[k].x1,
                     reinterpret_cast<const uint32_t*>(src.buf.Row(y - d.y + s.y)) + (b[k].x1 - d.x + s.x),
                     size_t(b[k].x2 - b[k].x1) * 4);
    TargetDirty(t);
    return 1;
  }
  if (code == 0xCC && dbpp == 32 && src.buf.bpp == 32) {
    // Plain copies of 32-bit pixels.
    ForEachMapped(t, d, s, src.buf, [&](int x, int y, int sx, int sy) {
      reinterpret_cast<uint32_t*>(t.buf.Row(y))[x] =
          mean ? BoxMean(src.buf, d, s, x, y) : reinterpret_cast<const uint32_t*>(src.buf.Row(sy))[sx];
    });
    TargetDirty(t);
    return 1;
  }
  ForEachMapped(t, d, s, src.buf, [&](int x, int y, int sx, int sy) {
    uint32_t sp = mean ? BoxMean(src.buf, d, s, x, y) : src.buf.Get(sx, sy);
    sp = Convert(src, sp, ddc, dbpp);
    if (code == 0xCC) {
      t.buf.Put(x, y, sp);
      return;
    }
    uint32_t p = 0;
    if (!pat.IsNone()) pat.At(x, y, p);
    t.buf.Put(x, y, kOpaque | Rop3Apply(code, p, sp, t.buf.Get(x, y)));
  });
  TargetDirty(t);
  return 1;
}

bool SourceOf(HDC hdcSrc, Source& s) {
  s.dc = FindDc(hdcSrc);
  if (!s.dc) return false;
  Target st;
  if (!TargetOf(s.dc, st)) return false;
  s.buf = st.buf;
  return true;
}

BOOL RectRop3(HDC hdc, const RECT* rc, const BrushObj* brush, DWORD rop) {
  DcObj* dc = FindDc(hdc);
  if (!dc || !rc) return 0;
  RECT d = LpRectToDp(dc->st, rc->left, rc->top, rc->right, rc->bottom);
  return RegionRop3(dc, Rgn(d.left, d.top, d.right, d.bottom), brush, rop);
}

}  // namespace
}  // namespace detail

using namespace detail;

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  DcObj* dc = FindDc(hdc);
  if (!dc || Rop3UsesSource(rop)) return 0;
  if (dc->meta) return MetaDraw(dc, MetaOp::PatBlt, {x, y, w, h, int(rop)});
  RECT d = LpRectToDp(dc->st, x, y, double(x) + w, double(y) + h);
  return RegionRop3(dc, Rgn(d.left, d.top, d.right, d.bottom), dc->st.brush, rop);
}

int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  if (DcObj* m = MetaDc(hDC)) return MetaFillRect(m, lprc, hbr);
  BrushObj* b = FindBrush(hbr);
  if (!b) return 0;
  return RectRop3(hDC, lprc, b, PATCOPY);
}

int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  if (DcObj* m = MetaDc(hDC)) return MetaFrameRect(m, lprc, hbr);
  DcObj* dc = FindDc(hDC);
  BrushObj* b = FindBrush(hbr);
  if (!dc || !b || !lprc || IsRectEmpty(lprc)) return 0;
  const RECT& r = *lprc;
  // A border one logical unit wide inside the rectangle.
  RECT o = LpRectToDp(dc->st, r.left, r.top, r.right, r.bottom);
  RECT i = LpRectToDp(dc->st, r.left + 1.0, r.top + 1.0, r.right - 1.0, r.bottom - 1.0);
  Rgn frame(o.left, o.top, o.right, o.bottom);
  if (double(r.right) - r.left > 2 && double(r.bottom) - r.top > 2)
    frame.Subtract(Rgn(i.left, i.top, i.right, i.bottom));
  return RegionRop3(dc, frame, b, PATCOPY);
}

BOOL InvertRect(HDC hDC, const RECT* lprc) {
  if (DcObj* m = MetaDc(hDC))
    return lprc && MetaDraw(m, MetaOp::PatBlt, {lprc->left, lprc->top, lprc->right - lprc->left,
                                                 lprc->bottom - lprc->top, int(DSTINVERT)});
  return RectRop3(hDC, lprc, nullptr, DSTINVERT);
}

BOOL DrawFocusRect(HDC hDC, const RECT* lprc) {
  DcObj* dc = FindDc(hDC);
  Target t;
  if (!dc || !lprc || !TargetOf(dc, t)) return 0;
  RECT o = LpRectToDp(dc->st, lprc->left, lprc->top, lprc->right, lprc->bottom);
  if (o.right - o.left < 1 || o.bottom - o.top < 1) return 1;
  Rgn frame(o.left, o.top, o.right, o.bottom);
  frame.Subtract(Rgn(o.left + 1, o.top + 1, o.right - 1, o.bottom - 1));
  frame.Intersect(t.clip);
  int n = 0;
  const pixman_box32_t* b = frame.Boxes(&n);
  for (int k = 0; k < n; ++k)
    for (int y = b[k].y1; y < b[k].y2; ++y)
      for (int x = b[k].x1; x < b[k].x2; ++x)
        if (((x - o.left) + (y - o.top)) % 2 == 0) t.buf.Put(x, y, kOpaque | (~t.buf.Get(x, y) & 0xFFFFFF));
  TargetDirty(t);
  return 1;
}

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  return StretchBlt(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}

BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                int ySrc, int wSrc, int hSrc, DWORD rop) {
  DcObj* ddc = FindDc(hdcDest);
  if (!ddc) return 0;
  if (ddc->meta)
    return MetaBlit(ddc, xDest, yDest, wDest, hDest, Rop3UsesSource(rop) ? FindDc(hdcSrc) : nullptr, xSrc,
                    ySrc, wSrc, hSrc, rop);
  Source src;
  Side s{0, 0, 0, 0};
  if (Rop3UsesSource(rop)) {
    if (!SourceOf(hdcSrc, src)) return 0;
    s = SideOf(src.dc->st, xSrc, ySrc, wSrc, hSrc);
  }
  return StretchCore(ddc, SideOf(ddc->st, xDest, yDest, wDest, hDest), src, s, rop);
}

BOOL AlphaBlend(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc,
                int xoriginSrc, int yoriginSrc, int wSrc, int hSrc, BLENDFUNCTION ftn) {
  DcObj* ddc = FindDc(hdcDest);
  Source src;
  Target t;
  if (!ddc || !SourceOf(hdcSrc, src) || !TargetOf(ddc, t)) return 0;
  if (wDest < 0 || hDest < 0 || wSrc < 0 || hSrc < 0 || ftn.BlendOp != AC_SRC_OVER) return 0;
  if (t.buf.bpp == 1 || src.buf.bpp == 1) return 0;
  Side d = SideOf(ddc->st, xoriginDest, yoriginDest, wDest, hDest);
  Side s = SideOf(src.dc->st, xoriginSrc, yoriginSrc, wSrc, hSrc);
  Side sn = s;
  if (sn.w < 0) sn.x += sn.w, sn.w = -sn.w;
  if (sn.h < 0) sn.y += sn.h, sn.h = -sn.h;
  if (sn.x < 0 || sn.y < 0 || sn.x + sn.w > src.buf.w || sn.y + sn.h > src.buf.h) return 0;
  const uint32_t ca = ftn.SourceConstantAlpha;
  const bool perPixel = (ftn.AlphaFormat & AC_SRC_ALPHA) != 0;
  auto mul = [](uint32_t a, uint32_t b) { return (a * b + 127) / 255; };
  ForEachMapped(t, d, s, src.buf, [&](int x, int y, int sx, int sy) {
    uint32_t sp = src.buf.Get(sx, sy);
    uint32_t sa = perPixel ? sp >> 24 : 255;
    uint32_t dp = t.buf.Get(x, y);
    uint32_t a = mul(sa, ca);  // the source's effective alpha
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
      uint32_t sc = c == 3 ? sa : (sp >> (8 * c)) & 0xFF;
      uint32_t dc = (dp >> (8 * c)) & 0xFF;
      uint32_t v = mul(sc, ca) + mul(dc, 255 - a);
      out |= std::min<uint32_t>(v, 255) << (8 * c);
    }
    t.buf.Put(x, y, out);
  });
  TargetDirty(t);
  return 1;
}

BOOL TransparentBlt(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest,
                    HDC hdcSrc, int xoriginSrc, int yoriginSrc, int wSrc, int hSrc,
                    UINT crTransparent) {
  DcObj* ddc = FindDc(hdcDest);
  Source src;
  Target t;
  if (!ddc || !SourceOf(hdcSrc, src) || !TargetOf(ddc, t)) return 0;
  if (wDest <= 0 || hDest <= 0 || wSrc <= 0 || hSrc <= 0) return 0;
  Side d = SideOf(ddc->st, xoriginDest, yoriginDest, wDest, hDest);
  Side s = SideOf(src.dc->st, xoriginSrc, yoriginSrc, wSrc, hSrc);
  const uint32_t key = ColourOf(src.dc, crTransparent, src.buf.bpp) & 0xFFFFFF;
  ForEachMapped(t, d, s, src.buf, [&](int x, int y, int sx, int sy) {
    uint32_t sp = src.buf.Get(sx, sy);
    if ((sp & 0xFFFFFF) == key) return;
    t.buf.Put(x, y, Convert(src, sp, ddc, t.buf.bpp) | kOpaque);
  });
  TargetDirty(t);
  return 1;
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                  int SrcWidth, int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi,
                  UINT iUsage, DWORD rop) {
  DcObj* dc = FindDc(hdc);
  if (!dc) return 0;
  if (dc->meta)
    return MetaStretchDib(dc, xDest, yDest, DestWidth, DestHeight, xSrc, ySrc, SrcWidth, SrcHeight, lpBits,
                          lpbmi, iUsage, rop);
  Source src;
  Side s{0, 0, 0, 0};
  DibImage img;
  if (Rop3UsesSource(rop)) {
    // Source rectangles are held within the device range, so that their sums
    // never overflow.
    constexpr int kLimit = 1 << 27;
    for (int v : {xSrc, ySrc, SrcWidth, SrcHeight})
      if (v < -kLimit || v > kLimit) return 0;
    if (!DecodeDib(lpbmi, lpBits, iUsage, dc, -1, img)) return 0;
    src.buf = img.Buf();
    // The source rectangle of a bottom-up DIB counts its rows from the bottom.
    int top = img.bottomUp ? img.h - ySrc - SrcHeight : ySrc;
    s = {xSrc, top, SrcWidth, SrcHeight};
  }
  Side d = SideOf(dc->st, xDest, yDest, DestWidth, DestHeight);
  if (!StretchCore(dc, d, src, s, rop)) return 0;
  return std::abs(SrcHeight);
}

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc,
                      UINT StartScan, UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi,
                      UINT ColorUse) {
  DcObj* dc = FindDc(hdc);
  Target t;
  if (!dc || !TargetOf(dc, t) || cLines == 0 || cLines > 65535 || w > 65535 || h > 65535) return 0;
  DibImage img;
  if (!DecodeDib(lpbmi, lpvBits, ColorUse, dc, int(cLines), img)) return 0;
  POINT o = LpToDp(dc->st, xDest, yDest);
  // Scan lines are numbered from the bottom of a bottom-up DIB and from the
  // top of a top-down one; the bits hold lines StartScan .. StartScan+cLines-1.
  const int64_t r0 = std::max<int64_t>(ySrc, StartScan);
  const int64_t r1 = std::min<int64_t>(int64_t(ySrc) + h, int64_t(StartScan) + cLines);
  for (int64_t r = r0; r < r1; ++r) {
    int dy = int(o.y + (img.bottomUp ? int64_t(ySrc) + h - 1 - r : r - ySrc));
    int row = int(img.bottomUp ? int64_t(StartScan) + cLines - 1 - r : r - StartScan);
    for (DWORD i = 0; i < w; ++i) {
      int sx = int(xSrc + int64_t(i)), dx = int(o.x + int64_t(i));
      if (sx < 0 || sx >= img.w || !t.clip.Contains(dx, dy)) continue;
      t.buf.Put(dx, dy, img.px[size_t(row) * size_t(img.w) + size_t(sx)]);
    }
  }
  TargetDirty(t);
  return int(cLines);
}

int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, void* lpvBits, BITMAPINFO* lpbmi,
              UINT usage) {
  (void)usage;
  BitmapObj* bm = FindBitmap(hbm);
  if (!FindDc(hdc) || !bm || !lpbmi || lpbmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  BITMAPINFOHEADER& h = lpbmi->bmiHeader;
  if (h.biBitCount == 4 || h.biBitCount == 8)
    return GetDIBitsIndexed(FindDc(hdc), bm, start, cLines, lpvBits, lpbmi);
  if (h.biBitCount == 0) {
    if (lpvBits) return 0;
    h.biWidth = bm->w;
    h.biHeight = bm->h;
    h.biPlanes = 1;
    h.biBitCount = WORD(bm->bpp);
    h.biCompression = BI_RGB;
  }
  const int bpp = h.biBitCount;
  if ((bpp != 1 && bpp != 24 && bpp != 32) || h.biCompression != BI_RGB) return 0;
  if (h.biWidth == 0) h.biWidth = bm->w;
  if (h.biHeight == 0) h.biHeight = bm->h;
  const size_t rowBytes = (size_t(bm->w) * size_t(bpp) + 31) / 32 * 4;
  h.biSizeImage = DWORD(rowBytes * size_t(bm->h));
  h.biClrUsed = 0;
  if (bpp == 1) {
    lpbmi->bmiColors[0] = {0, 0, 0, 0};
    (&lpbmi->bmiColors[0])[1] = {255, 255, 255, 0};
  }
  if (!lpvBits) return bm->h;
  const bool bottomUp = h.biHeight > 0;
  PixelBuf b = bm->Buf();
  UINT done = 0;
  for (UINT k = 0; k < cLines; ++k) {
    int64_t line = int64_t(start) + k;
    if (line >= bm->h) break;
    int y = int(bottomUp ? bm->h - 1 - line : line);
    uint8_t* o = static_cast<uint8_t*>(lpvBits) + size_t(k) * rowBytes;
    std::memset(o, 0, rowBytes);
    for (int x = 0; x < bm->w; ++x) {
      uint32_t p = b.Get(x, y);
      if (bpp == 1) {
        if (NearerWhite(p)) o[x >> 3] |= uint8_t(0x80 >> (x & 7));
      } else if (bpp == 24) {
        o[3 * x] = uint8_t(p);
        o[3 * x + 1] = uint8_t(p >> 8);
        o[3 * x + 2] = uint8_t(p >> 16);
      } else {
        std::memcpy(o + 4 * x, &p, 4);
      }
    }
    ++done;
  }
  return int(done);
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits,
                       const BITMAPINFO* pbmi, UINT iUsage) {
  DcObj* dc = hdc ? FindDc(hdc) : nullptr;
  if ((hdc && !dc) || !pbmih || pbmih->biSize < sizeof(BITMAPINFOHEADER)) return nullptr;
  if ((flInit & CBM_INIT) && pbmi && (pbmi->bmiHeader.biCompression == BI_RLE8 ||
                                      pbmi->bmiHeader.biCompression == BI_RLE4))
    return CreateDIBitmapCoded(hdc, pbmih, flInit, pjBits, pbmi, iUsage);
  int w = pbmih->biWidth, h = std::abs(pbmih->biHeight);
  if (w <= 0 || h <= 0) return nullptr;
  bool mono = dc && dc->kind == DcKind::Memory && dc->st.bitmap && dc->st.bitmap->bpp == 1;
  HBITMAP hbm = CreateBitmap(w, h, 1, mono ? 1 : 32, nullptr);
  if (!hbm) return nullptr;
  if (flInit & CBM_INIT) {
    DibImage img;
    if (!DecodeDib(pbmi, pjBits, iUsage, dc, -1, img)) {
      DeleteObject(hbm);
      return nullptr;
    }
    PixelBuf b = FindBitmap(hbm)->Buf();
    for (int y = 0; y < std::min(h, img.h); ++y)
      for (int x = 0; x < std::min(w, img.w); ++x) b.Put(x, y, img.px[size_t(y) * size_t(img.w) + size_t(x)]);
  }
  return hbm;
}

}  // namespace platform::gdi
