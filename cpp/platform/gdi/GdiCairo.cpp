// cairo surfaces over the layer's bitmaps.
#include "platform/gdi/GdiCairo.h"

#include "platform/gdi/GdiInternal.h"

namespace platform::gdi {

using namespace detail;

cairo_surface_t* BitmapCairoSurface(HBITMAP hbm) {
  BitmapObj* bm = FindBitmap(hbm);
  if (!bm || bm->bpp != 32) return nullptr;
  if (!bm->surface) {
    PixelBuf b = bm->Buf();
    cairo_surface_t* s = cairo_image_surface_create_for_data(b.row0, CAIRO_FORMAT_ARGB32, b.w, b.h, int(b.stride));
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(s);
      return nullptr;
    }
    bm->surface = s;
  }
  return bm->surface;
}

cairo_t* DcCairoBegin(HDC hdc) {
  DcObj* dc = FindDc(hdc);
  Target t;
  if (!dc || !TargetOf(dc, t) || !t.bitmap || t.buf.bpp != 32) return nullptr;
  cairo_surface_t* whole = BitmapCairoSurface(HandleOf<HBITMAP>(t.bitmap));
  if (!whole) return nullptr;
  cairo_t* cr;
  if (dc->kind == DcKind::Surface) {
    cairo_surface_t* part = cairo_surface_create_for_rectangle(
        whole, dc->area.left, dc->area.top, dc->area.right - dc->area.left, dc->area.bottom - dc->area.top);
    cr = cairo_create(part);
    cairo_surface_destroy(part);
  } else {
    cr = cairo_create(whole);
  }
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  int n = 0;
  const pixman_box32_t* b = t.clip.Boxes(&n);
  for (int i = 0; i < n; ++i) cairo_rectangle(cr, b[i].x1, b[i].y1, b[i].x2 - b[i].x1, b[i].y2 - b[i].y1);
  cairo_clip(cr);
  return cr;
}

void DcCairoEnd(HDC hdc, cairo_t* cr) {
  if (!cr) return;
  cairo_surface_flush(cairo_get_target(cr));
  cairo_destroy(cr);
  DcObj* dc = FindDc(hdc);
  Target t;
  if (dc && TargetOf(dc, t)) TargetDirty(t);
}

}  // namespace platform::gdi
