// Lines, curves and shapes. Fills go through cairo (no antialiasing) into a
// coverage mask, one-pixel lines through our own rasteriser, and both are
// combined with the destination by the context's binary raster operation.
//
// Geometry follows the device pixel grid: integer points are pixel centres.
// An outline passes through the pixels at its points; a fill covers the
// pixels inside the shape and those on its left and top edges, not those on
// its right and bottom edges. So a filled shape without pen stops one pixel
// short on the right and at the bottom, fills meet their outline without a
// gap, and shapes that share an edge do not overlap.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/gdi/GdiInternal.h"

namespace platform::gdi {
namespace detail {
namespace {

struct PtD {
  double x;
  double y;
};

struct Draw {
  DcObj* dc = nullptr;
  Target t;
};

bool Begin(HDC hdc, Draw& d) {
  d.dc = FindDc(hdc);
  return d.dc && TargetOf(d.dc, d.t);
}

PtD Dev(const DcState& s, int x, int y) {
  POINT p = LpToDp(s, x, y);
  return {double(p.x), double(p.y)};
}

// ---- pens ----

struct PenUse {
  bool null = true;
  bool thin = true;
  double width = 1;
  cairo_line_cap_t cap = CAIRO_LINE_CAP_ROUND;
  cairo_line_join_t join = CAIRO_LINE_JOIN_ROUND;
  LineStyle style;
  Paint p1, p2;
};

PenUse PenOf(const Draw& d) {
  PenUse u;
  const PenObj* pen = d.dc->st.pen;
  if (!pen || pen->style == PS_NULL) return u;
  u.null = false;
  const int bpp = d.t.buf.bpp;
  u.p1 = SolidPaint(ColourOf(d.dc, pen->color, bpp));
  // Width 0 is one pixel whatever the mapping; other widths are logical
  // units. Styled pens keep one pixel so that their pattern shows.
  bool cosmetic = pen->ext ? (pen->flags & PS_TYPE_MASK) == PS_COSMETIC
                           : pen->width == 0 || (pen->style != PS_SOLID && pen->style != PS_INSIDEFRAME);
  double w = cosmetic ? 1.0 : std::round(pen->width * ScaleX(d.dc->st));
  u.thin = w <= 1.0;
  u.width = std::max(1.0, w);
  if (pen->ext) {
    UINT cap = pen->flags & PS_ENDCAP_MASK, join = pen->flags & PS_JOIN_MASK;
    u.cap = cap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                                    : (cap == PS_ENDCAP_FLAT ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_ROUND);
    u.join = join == PS_JOIN_BEVEL ? CAIRO_LINE_JOIN_BEVEL
                                   : (join == PS_JOIN_MITER ? CAIRO_LINE_JOIN_MITER : CAIRO_LINE_JOIN_ROUND);
  }
  if (!u.thin) return u;
  // Dash patterns of the cosmetic styles, in pixels, dash first.
  switch (pen->style) {
    case PS_DASH:
      u.style.dashes = {18, 6};
      break;
    case PS_DOT:
      u.style.dashes = {3, 3};
      break;
    case PS_DASHDOT:
      u.style.dashes = {9, 6, 3, 6};
      break;
    case PS_DASHDOTDOT:
      u.style.dashes = {9, 3, 3, 3, 3, 3};
      break;
    case PS_ALTERNATE:
      u.style.dashes = {1, 1};
      break;
    case PS_USERSTYLE:
      for (DWORD v : pen->dashes) u.style.dashes.push_back(int(v));
      break;
    default:
      break;
  }
  if (u.style.dashes.size() % 2) {
    // An odd count repeats once more, so dashes and gaps alternate.
    std::vector<int> twice = u.style.dashes;
    twice.insert(twice.end(), u.style.dashes.begin(), u.style.dashes.end());
    u.style.dashes = twice;
  }
  for (int v : u.style.dashes) u.style.total += v;
  if (u.style.total == 0) u.style.dashes.clear();
  u.style.opaqueGaps = d.dc->st.bkMode == OPAQUE;
  u.p2 = SolidPaint(ColourOf(d.dc, d.dc->st.bk, bpp));
  return u;
}

void Bounds(const std::vector<PtD>& pts, double margin, int& x1, int& y1, int& x2, int& y2) {
  double l = pts[0].x, t = pts[0].y, r = l, b = t;
  for (const PtD& p : pts) {
    l = std::min(l, p.x);
    r = std::max(r, p.x);
    t = std::min(t, p.y);
    b = std::max(b, p.y);
  }
  auto clampI = [](double v) { return int(std::clamp(v, -2.0e9, 2.0e9)); };
  x1 = clampI(std::floor(l - margin));
  y1 = clampI(std::floor(t - margin));
  x2 = clampI(std::ceil(r + margin)) + 1;
  y2 = clampI(std::ceil(b + margin)) + 1;
}

// cairo keeps coordinates in 24.8 fixed point: geometry far outside the
// mask is cut back to a guard box around it first.
constexpr double kGuard = 64.0;

struct GuardBox {
  double x1, y1, x2, y2;
};

GuardBox GuardOf(const Mask& m, double margin) {
  return {m.x0 - margin - kGuard, m.y0 - margin - kGuard, m.x0 + m.w + margin + kGuard,
          m.y0 + m.h + margin + kGuard};
}

bool Inside(const GuardBox& g, const PtD& p) { return p.x >= g.x1 && p.x <= g.x2 && p.y >= g.y1 && p.y <= g.y2; }

// A closed polygon clipped to the box edge by edge; winding numbers inside
// the box stay as they were.
std::vector<PtD> ClipPolygon(const std::vector<PtD>& poly, const GuardBox& g) {
  std::vector<PtD> cur = poly;
  for (int edge = 0; edge < 4 && !cur.empty(); ++edge) {
    auto in = [&](const PtD& p) {
      switch (edge) {
        case 0: return p.x >= g.x1;
        case 1: return p.x <= g.x2;
        case 2: return p.y >= g.y1;
        default: return p.y <= g.y2;
      }
    };
    auto cut = [&](const PtD& a, const PtD& b) {
      double t;
      switch (edge) {
        case 0: t = (g.x1 - a.x) / (b.x - a.x); break;
        case 1: t = (g.x2 - a.x) / (b.x - a.x); break;
        case 2: t = (g.y1 - a.y) / (b.y - a.y); break;
        default: t = (g.y2 - a.y) / (b.y - a.y); break;
      }
      return PtD{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
    };
    std::vector<PtD> next;
    for (size_t i = 0; i < cur.size(); ++i) {
      const PtD& a = cur[i];
      const PtD& b = cur[(i + 1) % cur.size()];
      if (in(a)) {
        next.push_back(a);
        if (!in(b)) next.push_back(cut(a, b));
      } else if (in(b)) {
        next.push_back(cut(a, b));
      }
    }
    cur = std::move(next);
  }
  return cur;
}

// The part of a segment inside the box (Liang-Barsky); false when none.
bool ClipSegment(PtD& a, PtD& b, const GuardBox& g) {
  double t0 = 0, t1 = 1, dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - g.x1, g.x2 - a.x, a.y - g.y1, g.y2 - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
    } else {
      double r = q[i] / p[i];
      if (p[i] < 0)
        t0 = std::max(t0, r);
      else
        t1 = std::min(t1, r);
    }
  }
  if (t0 > t1) return false;
  PtD a0 = a;
  a = {a0.x + t0 * dx, a0.y + t0 * dy};
  b = {a0.x + t1 * dx, a0.y + t1 * dy};
  return true;
}

// One outline through pixel centres. bLast draws the end pixel of an open
// one-pixel outline.
void Stroke(Draw& d, const std::vector<PtD>& pts, bool closed, bool bLast) {
  if (pts.empty()) return;
  PenUse u = PenOf(d);
  if (u.null) return;
  int x1, y1, x2, y2;
  Bounds(pts, u.thin ? 1.0 : u.width, x1, y1, x2, y2);
  if (u.thin) {
    if (d.t.clip.Empty()) return;
    const pixman_box32_t* e = d.t.clip.Extents();
    const pixman_box32_t box{std::max(x1, e->x1), std::max(y1, e->y1), std::min(x2, e->x2), std::min(y2, e->y2)};
    if (box.x1 >= box.x2 || box.y1 >= box.y2) return;
    std::vector<Px> px;
    std::vector<POINT> ip;
    ip.reserve(pts.size() + 1);
    for (const PtD& p : pts) {
      POINT q{LONG(std::lround(p.x)), LONG(std::lround(p.y))};
      if (ip.empty() || q.x != ip.back().x || q.y != ip.back().y) ip.push_back(q);
    }
    if (closed && ip.size() > 1 && ip.front().x == ip.back().x && ip.front().y == ip.back().y)
      ip.pop_back();
    for (size_t i = 0; i + 1 < ip.size(); ++i)
      ThinLine(px, box, ip[i].x, ip[i].y, ip[i + 1].x, ip[i + 1].y, false, u.style);
    if (closed && ip.size() > 1) {
      ThinLine(px, box, ip.back().x, ip.back().y, ip.front().x, ip.front().y, false, u.style);
    } else if (bLast || (closed && ip.size() == 1)) {
      ThinLine(px, box, ip.back().x, ip.back().y, ip.back().x, ip.back().y, true, u.style);
    }
    // One segment lists each pixel once; several may cross or touch.
    CompositePixels(d.t, px, u.p1, u.p2, d.dc->st.rop2, ip.size() > 2 || (closed && ip.size() > 1));
  } else {
    Mask m = MaskFor(d.t, x1, y1, x2, y2);
    if (m.Empty()) return;
    cairo_t* cr = MaskCairoBegin(m);
    const GuardBox g = GuardOf(m, u.width);
    bool far = false;
    for (const PtD& p : pts) far = far || !Inside(g, p);
    if (!far) {
      cairo_move_to(cr, pts[0].x + 0.5, pts[0].y + 0.5);
      for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x + 0.5, pts[i].y + 0.5);
      if (pts.size() == 1) cairo_line_to(cr, pts[0].x + 0.5, pts[0].y + 0.5);
      if (closed) cairo_close_path(cr);
    } else {
      // Segment by segment, each cut to the guard box; the path stays joined
      // where a segment ends inside the box.
      size_t n = closed ? pts.size() : pts.size() - 1;
      bool joined = false;
      for (size_t i = 0; i < n; ++i) {
        PtD a = pts[i], b = pts[(i + 1) % pts.size()];
        const bool endInside = Inside(g, b);
        if (!ClipSegment(a, b, g)) {
          joined = false;
          continue;
        }
        if (!joined) cairo_move_to(cr, a.x + 0.5, a.y + 0.5);
        cairo_line_to(cr, b.x + 0.5, b.y + 0.5);
        joined = endInside;
      }
    }
    cairo_set_line_width(cr, u.width);
    cairo_set_line_cap(cr, u.cap);
    cairo_set_line_join(cr, u.join);
    cairo_stroke(cr);
    MaskCairoEnd(cr);
    CompositeRop2(d.t, m, u.p1, u.p2, d.dc->st.rop2);
  }
}

// Fills polygons (points as pixel centres) with the selected brush.
void Fill(Draw& d, const std::vector<std::vector<PtD>>& polys) {
  Paint p = BrushPaint(d.dc, d.dc->st.brush, d.t.buf.bpp, true);
  if (p.IsNone()) return;
  std::vector<PtD> all;
  for (const auto& poly : polys) all.insert(all.end(), poly.begin(), poly.end());
  if (all.size() < 3) return;
  int x1, y1, x2, y2;
  Bounds(all, 1.0, x1, y1, x2, y2);
  Mask m = MaskFor(d.t, x1, y1, x2, y2);
  if (m.Empty()) return;
  cairo_t* cr = MaskCairoBegin(m);
  const GuardBox g = GuardOf(m, 1.0);
  for (const auto& whole : polys) {
    if (whole.size() < 3) continue;
    bool far = false;
    for (const PtD& p : whole) far = far || !Inside(g, p);
    const std::vector<PtD> poly = far ? ClipPolygon(whole, g) : whole;
    if (poly.size() < 3) continue;
    cairo_move_to(cr, poly[0].x + 0.5, poly[0].y + 0.5);
    for (size_t i = 1; i < poly.size(); ++i) cairo_line_to(cr, poly[i].x + 0.5, poly[i].y + 0.5);
    cairo_close_path(cr);
  }
  cairo_set_fill_rule(cr, d.dc->st.polyFill == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(cr);
  MaskCairoEnd(cr);
  CompositeRop2(d.t, m, p, Paint(), d.dc->st.rop2);
}

// ---- ellipses ----

struct EllipseBox {
  double cx, cy, rx, ry;
};

// The ellipse of a device bounding box (right and bottom exclusive); false
// when the box is empty.
bool EllipseOf(const RECT& r, EllipseBox& e) {
  if (r.right - r.left < 1 || r.bottom - r.top < 1) return false;
  e.cx = (r.left + r.right - 1) / 2.0;
  e.cy = (r.top + r.bottom - 1) / 2.0;
  e.rx = (r.right - r.left - 1) / 2.0;
  e.ry = (r.bottom - r.top - 1) / 2.0;
  return true;
}

// The parameter of the point where the ray from the centre towards (x, y)
// meets the ellipse; angles count counterclockwise on the screen.
double ParamOf(const EllipseBox& e, double x, double y) {
  double phi = std::atan2(-(y - e.cy), x - e.cx);
  return std::atan2(e.rx * std::sin(phi), e.ry * std::cos(phi));
}

// Points along the ellipse from t0 over the signed sweep.
std::vector<PtD> ArcPoints(const EllipseBox& e, double t0, double sweep) {
  double r = std::max(e.rx, e.ry);
  int n = int(std::ceil(std::abs(sweep) * std::max(r, 1.0)));
  n = (std::clamp(n, 4, 40000) + 3) / 4 * 4;
  std::vector<PtD> pts;
  pts.reserve(size_t(n) + 1);
  for (int i = 0; i <= n; ++i) {
    double t = t0 + sweep * i / n;
    pts.push_back({e.cx + e.rx * std::cos(t), e.cy - e.ry * std::sin(t)});
  }
  return pts;
}

// The outline's pixels as the points of the fill: a curved fill then meets
// its outline the way a polygon's does.
std::vector<PtD> Rounded(const std::vector<PtD>& pts) {
  std::vector<PtD> r;
  r.reserve(pts.size());
  for (const PtD& p : pts) r.push_back({std::round(p.x), std::round(p.y)});
  return r;
}

// ---- ellipses and chords without pen ----

// Without pen an ellipse keeps to the box one pixel smaller on the right and
// at the bottom: it covers the pixels whose centres lie inside or on the
// ellipse inscribed in that box, the box taken as pixel squares. The middle
// and the axes are kept doubled so that they stay integers: each row is then
// one run that mirrors exactly about the middle.
struct BareEllipse {
  int64_t c2x = 0, c2y = 0;  // twice the middle, in pixel-centre coordinates
  double w = 0, h = 0;       // twice the half axes: the smaller box's size
};

// False when the smaller box is empty.
bool BareEllipseOf(const RECT& r, BareEllipse& e) {
  if (r.right - r.left < 2 || r.bottom - r.top < 2) return false;
  e.c2x = int64_t(r.left) + r.right - 2;
  e.c2y = int64_t(r.top) + r.bottom - 2;
  e.w = double(r.right - r.left - 1);
  e.h = double(r.bottom - r.top - 1);
  return true;
}

// The ellipse's pixels in row y, x1 to x2 inclusive; false when none.
bool BareRow(const BareEllipse& e, int y, int64_t& x1, int64_t& x2) {
  const double dy = std::abs(double(2 * int64_t(y) - e.c2y)) / e.h;
  if (dy > 1) return false;
  int64_t m = int64_t(std::floor(e.w * std::sqrt(1 - dy * dy)));
  // The doubled offset of a pixel centre from the middle has the parity of
  // the doubled middle.
  if ((m ^ e.c2x) & 1) --m;
  if (m < 0) return false;
  x1 = (e.c2x - m) / 2;
  x2 = (e.c2x + m) / 2;
  return true;
}

// Fills the ellipse of a device box, or with bChord only the part of it on
// the left of the chord from the end point back to the start point (the arc
// runs counterclockwise on the screen from start to end).
void FillBare(Draw& d, const RECT& box, bool bChord, double xs, double ys, double xe, double ye) {
  BareEllipse be;
  if (!BareEllipseOf(box, be)) return;
  Paint p = BrushPaint(d.dc, d.dc->st.brush, d.t.buf.bpp, true);
  if (p.IsNone()) return;
  Mask m = MaskFor(d.t, box.left, box.top, box.right - 1, box.bottom - 1);
  if (m.Empty()) return;
  const double cx = double(be.c2x) / 2, cy = double(be.c2y) / 2;
  // The chord in coordinates about the middle with y upwards.
  double su = 0, sv = 0, eu = 0, ev = 0, eps = 0;
  if (bChord) {
    const EllipseBox e{cx, cy, be.w / 2, be.h / 2};
    const double ts = ParamOf(e, xs, ys), te = ParamOf(e, xe, ye);
    su = e.rx * std::cos(ts);
    sv = e.ry * std::sin(ts);
    eu = e.rx * std::cos(te);
    ev = e.ry * std::sin(te);
    eps = 1e-9 * std::max(be.w, be.h) * std::max(be.w, be.h);
  }
  for (int y = m.y0; y < m.y0 + m.h; ++y) {
    int64_t x1, x2;
    if (!BareRow(be, y, x1, x2)) continue;
    x1 = std::max<int64_t>(x1, m.x0);
    x2 = std::min<int64_t>(x2, m.x0 + m.w - 1);
    const double v = cy - y;
    for (int64_t x = x1; x <= x2; ++x) {
      if (bChord && (su - eu) * (v - ev) - (sv - ev) * (double(x) - cx - eu) < -eps) continue;
      m.At(int(x), y) = 1;
    }
  }
  CompositeRop2(d.t, m, p, Paint(), d.dc->st.rop2);
}

enum class ArcKind { Arc, Chord };

BOOL ArcShape(HDC hdc, ArcKind kind, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  Draw d;
  if (!Begin(hdc, d)) return 0;
  const DcState& s = d.dc->st;
  const RECT box = LpRectToDp(s, l, t, r, b);
  if (kind == ArcKind::Chord && PenOf(d).null) {
    FillBare(d, box, true, LpToDpX(s, xs), LpToDpY(s, ys), LpToDpX(s, xe), LpToDpY(s, ye));
    return 1;
  }
  EllipseBox e;
  if (!EllipseOf(box, e)) return 1;
  double ts = ParamOf(e, LpToDpX(s, xs), LpToDpY(s, ys));
  double te = ParamOf(e, LpToDpX(s, xe), LpToDpY(s, ye));
  // Counterclockwise on the screen, the whole ellipse when the ends meet.
  double sweep = te - ts;
  while (sweep <= 1e-12) sweep += 6.283185307179586;
  std::vector<PtD> arc = ArcPoints(e, ts, sweep);
  if (kind == ArcKind::Arc) {
    Stroke(d, arc, false, true);
    return 1;
  }
  Fill(d, {Rounded(arc)});
  Stroke(d, arc, true, false);
  return 1;
}

}  // namespace
}  // namespace detail

using namespace detail;

BOOL MoveToEx(HDC hdc, int x, int y, POINT* lppt) {
  DcObj* dc = FindDc(hdc);
  if (!dc) return 0;
  if (lppt) *lppt = dc->st.cur;
  dc->st.cur = {x, y};
  if (dc->meta) MetaNote(dc, MetaOp::MoveTo, {x, y});
  return 1;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* lppt) {
  DcObj* dc = FindDc(hdc);
  if (!dc || !lppt) return 0;
  *lppt = dc->st.cur;
  return 1;
}

BOOL LineTo(HDC hdc, int x, int y) {
  DcObj* dc = FindDc(hdc);
  if (!dc) return 0;
  if (dc->meta) return MetaDraw(dc, MetaOp::LineTo, {x, y});
  Draw d;
  POINT from = dc->st.cur;
  dc->st.cur = {x, y};
  if (!Begin(hdc, d)) return 0;
  Stroke(d, {Dev(dc->st, from.x, from.y), Dev(dc->st, x, y)}, false, false);
  return 1;
}

BOOL Polyline(HDC hdc, const POINT* apt, int cpt) {
  if (DcObj* m = MetaDc(hdc)) return MetaPoints(m, MetaOp::Polyline, apt, cpt);
  Draw d;
  if (!Begin(hdc, d) || !apt || cpt < 2) return 0;
  std::vector<PtD> pts;
  for (int i = 0; i < cpt; ++i) pts.push_back(Dev(d.dc->st, apt[i].x, apt[i].y));
  Stroke(d, pts, false, false);
  return 1;
}

BOOL Polygon(HDC hdc, const POINT* apt, int cpt) {
  if (DcObj* m = MetaDc(hdc)) return MetaPoints(m, MetaOp::Polygon, apt, cpt);
  Draw d;
  if (!Begin(hdc, d) || !apt || cpt < 2) return 0;
  std::vector<PtD> pts;
  for (int i = 0; i < cpt; ++i) pts.push_back(Dev(d.dc->st, apt[i].x, apt[i].y));
  Fill(d, {pts});
  Stroke(d, pts, true, false);
  return 1;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  if (DcObj* m = MetaDc(hdc)) return MetaDraw(m, MetaOp::Rectangle, {left, top, right, bottom});
  Draw d;
  if (!Begin(hdc, d)) return 0;
  RECT r = LpRectToDp(d.dc->st, left, top, right, bottom);
  if (r.right - r.left < 1 || r.bottom - r.top < 1) return 1;
  double l = r.left, t = r.top, rr = r.right - 1, b = r.bottom - 1;
  std::vector<PtD> box{{l, t}, {rr, t}, {rr, b}, {l, b}};
  Fill(d, {box});
  Stroke(d, box, true, false);
  return 1;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  if (DcObj* m = MetaDc(hdc)) return MetaDraw(m, MetaOp::Ellipse, {left, top, right, bottom});
  Draw d;
  if (!Begin(hdc, d)) return 0;
  const RECT box = LpRectToDp(d.dc->st, left, top, right, bottom);
  if (PenOf(d).null) {
    FillBare(d, box, false, 0, 0, 0, 0);
    return 1;
  }
  EllipseBox e;
  if (!EllipseOf(box, e)) return 1;
  std::vector<PtD> pts = ArcPoints(e, 0, 6.283185307179586);
  Fill(d, {Rounded(pts)});
  Stroke(d, pts, true, false);
  return 1;
}

BOOL Arc(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  if (DcObj* m = MetaDc(hdc)) return MetaDraw(m, MetaOp::Arc, {x1, y1, x2, y2, x3, y3, x4, y4});
  return ArcShape(hdc, ArcKind::Arc, x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL Chord(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  if (DcObj* m = MetaDc(hdc)) return MetaDraw(m, MetaOp::Chord, {x1, y1, x2, y2, x3, y3, x4, y4});
  return ArcShape(hdc, ArcKind::Chord, x1, y1, x2, y2, x3, y3, x4, y4);
}

namespace {
COLORREF PixelSet(HDC hdc, int x, int y, COLORREF color) {
  if (DcObj* m = MetaDc(hdc)) return MetaDraw(m, MetaOp::SetPixel, {x, y, int(color)}) ? color : CLR_INVALID;
  Draw d;
  if (!Begin(hdc, d)) return CLR_INVALID;
  POINT p = LpToDp(d.dc->st, x, y);
  if (!d.t.clip.Contains(p.x, p.y)) return CLR_INVALID;
  std::vector<Px> px{{p.x, p.y, 1}};
  uint32_t c = ColourOf(d.dc, color, d.t.buf.bpp);
  CompositePixels(d.t, px, SolidPaint(c), Paint(), d.dc->st.rop2, false);
  return RefFromArgb(d.t.buf.Get(p.x, p.y));
}

}  // namespace

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) { return PixelSet(hdc, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC hdc, int x, int y) {
  Draw d;
  if (!Begin(hdc, d)) return CLR_INVALID;
  POINT p = LpToDp(d.dc->st, x, y);
  if (!d.t.clip.Contains(p.x, p.y)) return CLR_INVALID;
  return RefFromArgb(d.t.buf.Get(p.x, p.y));
}

}  // namespace platform::gdi
