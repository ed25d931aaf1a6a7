// Coverage masks, paints and the bitwise raster operations.
#include <algorithm>

#include "platform/gdi/GdiInternal.h"

namespace platform::gdi::detail {
namespace {

// 8 x 8 hatch patterns, one byte a row, the leftmost pixel in the top bit.
constexpr uint8_t kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal (top left to bottom right)
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

}  // namespace

Mask MaskFor(const Target& t, int x1, int y1, int x2, int y2) {
  Mask m;
  const pixman_box32_t* e = t.clip.Extents();
  if (t.clip.Empty()) return m;
  int l = std::max(x1, e->x1), tp = std::max(y1, e->y1);
  int r = std::min(x2, e->x2), b = std::min(y2, e->y2);
  if (l >= r || tp >= b) return m;
  m.x0 = l;
  m.y0 = tp;
  m.w = r - l;
  m.h = b - tp;
  m.stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, m.w);
  m.v.assign(size_t(m.stride) * size_t(m.h), 0);
  return m;
}

cairo_t* MaskCairoBegin(Mask& m) {
  cairo_surface_t* s =
      cairo_image_surface_create_for_data(m.v.data(), CAIRO_FORMAT_A8, m.w, m.h, m.stride);
  cairo_t* cr = cairo_create(s);
  cairo_surface_destroy(s);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_translate(cr, -m.x0, -m.y0);
  return cr;
}

void MaskCairoEnd(cairo_t* cr) {
  cairo_surface_flush(cairo_get_target(cr));
  cairo_destroy(cr);
}

Paint SolidPaint(uint32_t colour) {
  Paint p;
  p.kind = Paint::Solid;
  p.colour = colour;
  return p;
}

Paint BrushPaint(const DcObj* dc, const BrushObj* brush, int bpp, bool bTransparentHatch) {
  Paint p;
  if (!brush || brush->style == BS_NULL) return p;
  if (brush->style == BS_SOLID) return SolidPaint(ColourOf(dc, brush->color, bpp));
  auto px = std::make_shared<std::vector<uint32_t>>();
  if (brush->style == BS_HATCHED) {
    uint32_t fg = ColourOf(dc, brush->color, bpp);
    uint32_t bg = (bTransparentHatch && dc->st.bkMode == TRANSPARENT) ? 0u : ColourOf(dc, dc->st.bk, bpp);
    px->resize(64);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) (*px)[size_t(y * 8 + x)] = (kHatch[brush->hatch][y] & (0x80 >> x)) ? fg : bg;
    p.pw = p.ph = 8;
  } else {
    const PatternImg& pat = *brush->pattern;
    px->resize(pat.px.size());
    uint32_t c0 = ColourOf(dc, dc->st.text, bpp), c1 = ColourOf(dc, dc->st.bk, bpp);
    for (size_t i = 0; i < pat.px.size(); ++i) {
      uint32_t v = pat.px[i];
      if (pat.mono)
        (*px)[i] = v ? c1 : c0;
      else
        (*px)[i] = bpp == 1 ? (NearerWhite(v) ? kWhite : kBlack) : v;
    }
    p.pw = pat.w;
    p.ph = pat.h;
  }
  p.kind = Paint::Pattern;
  p.px = std::move(px);
  p.ox = dc->st.brushOrg.x;
  p.oy = dc->st.brushOrg.y;
  return p;
}

uint32_t Rop2Apply(int rop2, uint32_t p, uint32_t d) {
  unsigned t = unsigned(rop2 - 1);
  uint32_t r = 0;
  if (t & 8) r |= p & d;
  if (t & 4) r |= p & ~d;
  if (t & 2) r |= ~p & d;
  if (t & 1) r |= ~p & ~d;
  return r & 0xFFFFFF;
}

uint32_t Rop3Apply(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i) {
    if (!(code & (1u << i))) continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r & 0xFFFFFF;
}

bool Rop3UsesSource(DWORD rop) {
  unsigned c = (rop >> 16) & 0xFF;
  return (((c >> 2) ^ c) & 0x33) != 0;
}

bool Rop3UsesPattern(DWORD rop) {
  unsigned c = (rop >> 16) & 0xFF;
  return (((c >> 4) ^ c) & 0x0F) != 0;
}

void CompositeRop2(const Target& t, const Mask& m, const Paint& p1, const Paint& p2, int rop2) {
  if (m.Empty() || rop2 == R2_NOP) return;
  int n = 0;
  const pixman_box32_t* boxes = t.clip.Boxes(&n);
  const PixelBuf& buf = t.buf;
  // A solid copy into 32-bit pixels writes the words directly.
  const bool direct = rop2 == R2_COPYPEN && buf.bpp == 32 && p1.kind == Paint::Solid && p2.IsNone();
  for (int k = 0; k < n; ++k) {
    int x1 = std::max(boxes[k].x1, m.x0), x2 = std::min(boxes[k].x2, m.x0 + m.w);
    int y1 = std::max(boxes[k].y1, m.y0), y2 = std::min(boxes[k].y2, m.y0 + m.h);
    if (direct) {
      for (int y = y1; y < y2; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(buf.Row(y));
        const uint8_t* mr = m.v.data() + size_t(y - m.y0) * size_t(m.stride);
        for (int x = x1; x < x2; ++x) {
          uint8_t v = mr[x - m.x0];
          if (v && v != 2) row[x] = p1.colour;
        }
      }
      continue;
    }
    for (int y = y1; y < y2; ++y)
      for (int x = x1; x < x2; ++x) {
        uint8_t v = m.At(x, y);
        if (!v) continue;
        const Paint& p = v == 2 ? p2 : p1;
        uint32_t c;
        if (p.IsNone() || !p.At(x, y, c)) continue;
        if (rop2 != R2_COPYPEN) c = kOpaque | Rop2Apply(rop2, c, buf.Get(x, y));
        buf.Put(x, y, c);
      }
  }
  TargetDirty(t);
}

void ThinLine(std::vector<Px>& out, const pixman_box32_t& box, int x1, int y1, int x2, int y2, bool bLast,
              LineStyle& style) {
  const long dx = long(x2) - x1, dy = long(y2) - y1;
  const long adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const bool majorX = adx >= ady;
  const long n = majorX ? adx : ady;
  const long count = bLast ? n + 1 : n;
  const long phase0 = style.phase;
  style.phase = int((phase0 + n) % (style.total > 0 ? style.total : 1));
  if (count <= 0 || box.x1 >= box.x2 || box.y1 >= box.y2) return;
  // Only the steps whose major coordinate lies inside the box.
  long lo = 0, hi = count - 1;
  const int start = majorX ? x1 : y1, s = majorX ? sx : sy;
  const int bmin = majorX ? box.x1 : box.y1, bmax = (majorX ? box.x2 : box.y2) - 1;
  if (s > 0) {
    lo = std::max(lo, long(bmin) - start);
    hi = std::min(hi, long(bmax) - start);
  } else {
    lo = std::max(lo, long(start) - bmax);
    hi = std::min(hi, long(start) - bmin);
  }
  // The minor coordinate of step i is (2·i·amin + amaj) / (2·amaj): the
  // exact position rounded to the nearest pixel, halves onward. Device
  // coordinates have 27 bits, so the products fit 64 bits.
  const int64_t amaj = majorX ? adx : ady, amin = majorX ? ady : adx;
  const int64_t den = 2 * std::max<int64_t>(amaj, 1);
  int64_t num = 2 * int64_t(lo) * amin + amaj;
  int64_t minor = num / den, rem = num % den;
  for (long i = lo; i <= hi; ++i, rem += 2 * amin) {
    if (rem >= den) rem -= den, ++minor;
    int x = majorX ? int(x1 + sx * i) : int(x1 + sx * minor);
    int y = majorX ? int(y1 + sy * minor) : int(y1 + sy * i);
    if (x < box.x1 || x >= box.x2 || y < box.y1 || y >= box.y2) continue;
    uint8_t val = 1;
    if (style.total > 0) {
      long pos = (phase0 + i) % style.total;
      size_t k = 0;
      while (pos >= style.dashes[k]) pos -= style.dashes[k], ++k;
      if (k & 1) {
        if (!style.opaqueGaps) continue;
        val = 2;
      }
    }
    out.push_back({x, y, val});
  }
}

void CompositePixels(const Target& t, std::vector<Px>& px, const Paint& p1, const Paint& p2, int rop2,
                     bool bMayRepeat) {
  if (px.empty() || rop2 == R2_NOP) return;
  if (bMayRepeat)
    std::sort(px.begin(), px.end(), [](const Px& a, const Px& b) {
      return a.y != b.y ? a.y < b.y : (a.x != b.x ? a.x < b.x : a.v < b.v);
    });
  int n = 0;
  const pixman_box32_t* boxes = t.clip.Boxes(&n);
  const bool oneBox = n == 1;
  const PixelBuf& buf = t.buf;
  for (size_t i = 0; i < px.size(); ++i) {
    const Px& q = px[i];
    if (bMayRepeat && i > 0 && px[i - 1].x == q.x && px[i - 1].y == q.y) continue;
    if (oneBox ? (q.x < boxes[0].x1 || q.x >= boxes[0].x2 || q.y < boxes[0].y1 || q.y >= boxes[0].y2)
               : !t.clip.Contains(q.x, q.y))
      continue;
    const Paint& p = q.v == 2 ? p2 : p1;
    uint32_t c;
    if (p.IsNone() || !p.At(q.x, q.y, c)) continue;
    if (rop2 != R2_COPYPEN) c = kOpaque | Rop2Apply(rop2, c, buf.Get(q.x, q.y));
    buf.Put(q.x, q.y, c);
  }
  TargetDirty(t);
}

}  // namespace platform::gdi::detail
