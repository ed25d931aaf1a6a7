// Regions and the clip region of a context.
#include <algorithm>
#include <cmath>

#include "platform/gdi/GdiInternal.h"

namespace platform::gdi {
namespace detail {

namespace {

HRGN NewRegion(Rgn r) {
  auto o = std::make_unique<RegionObj>();
  o->type = OBJ_REGION;
  o->rgn = std::move(r);
  return static_cast<HRGN>(Insert(std::move(o)));
}

// The clip region of a context in device coordinates, or its whole area when
// it does not clip.
Rgn ClipOrArea(const DcObj* dc) {
  if (dc->st.clip) return *dc->st.clip;
  SIZE sz = DeviceSize(dc);
  return Rgn(0, 0, sz.cx, sz.cy);
}

int SetClip(DcObj* dc, Rgn r) {
  dc->st.clip = std::move(r);
  return dc->st.clip->Type();
}

}  // namespace
}  // namespace detail

using namespace detail;

HRGN CreateRectRgn(int x1, int y1, int x2, int y2) { return NewRegion(Rgn(x1, y1, x2, y2)); }

HRGN CreateRectRgnIndirect(const RECT* lprect) {
  return lprect ? CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom) : nullptr;
}

BOOL SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom) {
  RegionObj* r = FindRegion(hrgn);
  if (!r) return 0;
  r->rgn = Rgn(left, top, right, bottom);
  return 1;
}

int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode) {
  RegionObj* d = FindRegion(hrgnDst);
  RegionObj* a = FindRegion(hrgnSrc1);
  if (!d || !a || iMode < RGN_AND || iMode > RGN_COPY) return ERROR;
  if (iMode == RGN_COPY) {
    d->rgn = a->rgn;
    return d->rgn.Type();
  }
  RegionObj* b = FindRegion(hrgnSrc2);
  if (!b) return ERROR;
  Rgn r = a->rgn;
  switch (iMode) {
    case RGN_AND:
      r.Intersect(b->rgn);
      break;
    case RGN_OR:
      r.Unite(b->rgn);
      break;
    case RGN_XOR: {
      Rgn both = a->rgn;
      both.Intersect(b->rgn);
      r.Unite(b->rgn);
      r.Subtract(both);
      break;
    }
    case RGN_DIFF:
      r.Subtract(b->rgn);
      break;
  }
  d->rgn = std::move(r);
  return d->rgn.Type();
}

int OffsetRgn(HRGN hrgn, int x, int y) {
  RegionObj* r = FindRegion(hrgn);
  if (!r) return ERROR;
  r->rgn.Translate(x, y);
  return r->rgn.Type();
}

int GetRgnBox(HRGN hrgn, RECT* lprc) {
  RegionObj* r = FindRegion(hrgn);
  if (!r || !lprc) return ERROR;
  if (r->rgn.Empty()) {
    *lprc = {0, 0, 0, 0};
    return NULLREGION;
  }
  const pixman_box32_t* e = r->rgn.Extents();
  *lprc = {e->x1, e->y1, e->x2, e->y2};
  return r->rgn.Type();
}

BOOL PtInRegion(HRGN hrgn, int x, int y) {
  RegionObj* r = FindRegion(hrgn);
  return r && r->rgn.Contains(x, y);
}

BOOL RectInRegion(HRGN hrgn, const RECT* lprect) {
  RegionObj* r = FindRegion(hrgn);
  if (!r || !lprect) return 0;
  Rgn t(lprect->left, lprect->top, lprect->right, lprect->bottom);
  t.Intersect(r->rgn);
  return !t.Empty();
}

BOOL EqualRgn(HRGN hrgn1, HRGN hrgn2) {
  RegionObj* a = FindRegion(hrgn1);
  RegionObj* b = FindRegion(hrgn2);
  if (!a || !b) return 0;
  return pixman_region32_equal(a->rgn.Get(), b->rgn.Get()) ? 1 : 0;
}

// ---- clipping ------------------------------------------------------------

int SelectClipRgn(HDC hdc, HRGN hrgn) { return ExtSelectClipRgn(hdc, hrgn, RGN_COPY); }

int ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode) {
  DcObj* dc = FindDc(hdc);
  if (!dc || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  if (!hrgn) {
    if (mode != RGN_COPY) return ERROR;
    if (dc->meta) MetaClipRgn(dc, nullptr, mode);
    dc->st.clip.reset();
    return SIMPLEREGION;
  }
  RegionObj* r = FindRegion(hrgn);
  if (!r) return ERROR;
  if (dc->meta) MetaClipRgn(dc, &r->rgn, mode);
  if (mode == RGN_COPY) return SetClip(dc, r->rgn);
  Rgn cur = ClipOrArea(dc);
  switch (mode) {
    case RGN_AND:
      cur.Intersect(r->rgn);
      break;
    case RGN_OR:
      cur.Unite(r->rgn);
      break;
    case RGN_XOR: {
      Rgn both = cur;
      both.Intersect(r->rgn);
      cur.Unite(r->rgn);
      cur.Subtract(both);
      break;
    }
    case RGN_DIFF:
      cur.Subtract(r->rgn);
      break;
  }
  return SetClip(dc, std::move(cur));
}

int GetClipRgn(HDC hdc, HRGN hrgn) {
  DcObj* dc = FindDc(hdc);
  RegionObj* r = FindRegion(hrgn);
  if (!dc || !r) return -1;
  if (!dc->st.clip) return 0;
  r->rgn = *dc->st.clip;
  return 1;
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DcObj* dc = FindDc(hdc);
  if (!dc) return ERROR;
  if (dc->meta) MetaNote(dc, MetaOp::IntersectClipRect, {left, top, right, bottom});
  RECT d = LpRectToDp(dc->st, left, top, right, bottom);
  Rgn cur = ClipOrArea(dc);
  cur.Intersect(Rgn(d.left, d.top, d.right, d.bottom));
  return SetClip(dc, std::move(cur));
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DcObj* dc = FindDc(hdc);
  if (!dc) return ERROR;
  if (dc->meta) MetaNote(dc, MetaOp::ExcludeClipRect, {left, top, right, bottom});
  RECT d = LpRectToDp(dc->st, left, top, right, bottom);
  Rgn cur = ClipOrArea(dc);
  cur.Subtract(Rgn(d.left, d.top, d.right, d.bottom));
  return SetClip(dc, std::move(cur));
}

int OffsetClipRgn(HDC hdc, int x, int y) {
  DcObj* dc = FindDc(hdc);
  if (!dc) return ERROR;
  if (!dc->st.clip) return SIMPLEREGION;
  const DcState& s = dc->st;
  int dx = int(std::lround(double(x) * s.vpExt.cx / s.winExt.cx));
  int dy = int(std::lround(double(y) * s.vpExt.cy / s.winExt.cy));
  dc->st.clip->Translate(dx, dy);
  return dc->st.clip->Type();
}

int GetClipBox(HDC hdc, RECT* lprect) {
  DcObj* dc = FindDc(hdc);
  if (!dc || !lprect) return ERROR;
  SIZE sz = DeviceSize(dc);
  Rgn vis(0, 0, sz.cx, sz.cy);
  if (dc->st.clip) vis.Intersect(*dc->st.clip);
  if (vis.Empty()) {
    *lprect = {0, 0, 0, 0};
    return NULLREGION;
  }
  const pixman_box32_t* e = vis.Extents();
  POINT a = DpToLp(dc->st, e->x1, e->y1), b = DpToLp(dc->st, e->x2, e->y2);
  *lprect = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  return vis.Type();
}

BOOL PtVisible(HDC hdc, int x, int y) {
  DcObj* dc = FindDc(hdc);
  if (!dc) return -1;
  POINT p = LpToDp(dc->st, x, y);
  SIZE sz = DeviceSize(dc);
  if (p.x < 0 || p.y < 0 || p.x >= sz.cx || p.y >= sz.cy) return 0;
  return (!dc->st.clip || dc->st.clip->Contains(p.x, p.y)) ? 1 : 0;
}

BOOL RectVisible(HDC hdc, const RECT* lprect) {
  DcObj* dc = FindDc(hdc);
  if (!dc || !lprect) return 0;
  RECT d = LpRectToDp(dc->st, lprect->left, lprect->top, lprect->right, lprect->bottom);
  SIZE sz = DeviceSize(dc);
  Rgn vis(0, 0, sz.cx, sz.cy);
  if (dc->st.clip) vis.Intersect(*dc->st.clip);
  vis.Intersect(Rgn(d.left, d.top, d.right, d.bottom));
  return vis.Empty() ? 0 : 1;
}

}  // namespace platform::gdi
