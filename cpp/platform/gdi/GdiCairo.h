// cairo access to the pixels of the drawing layer, for code that renders
// with cairo itself (raster images, previews). Kept apart from Gdi.h so that
// the widely included drawing header stays free of cairo.
#pragma once

#include <cairo.h>

#include "platform/gdi/GdiTypes.h"

namespace platform::gdi {

// The cairo image surface (CAIRO_FORMAT_ARGB32) sharing the pixels of a 32-bit
// bitmap or DIB section, made on first use. It belongs to the bitmap and is
// valid until the bitmap is deleted: take a reference to keep using it after
// that. Null for bitmaps of other formats.
cairo_surface_t* BitmapCairoSurface(HBITMAP hbm);

// A cairo context drawing into the pixels of a context in device
// coordinates, clipped to the context's clip region, without antialiasing.
// Null for contexts without 32-bit pixels. DcCairoEnd destroys the cairo
// context and tells the layer that the pixels changed.
cairo_t* DcCairoBegin(HDC hdc);
void DcCairoEnd(HDC hdc, cairo_t* cr);

}  // namespace platform::gdi
