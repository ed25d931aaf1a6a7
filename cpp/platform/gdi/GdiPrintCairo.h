// The cairo surface behind a device context, for code that hands a context's
// output to cairo itself. Kept apart from Gdi.h so that the widely included
// drawing header stays free of cairo.
#pragma once

#include <cairo.h>

#include "platform/gdi/GdiCairo.h"
#include "platform/gdi/GdiTypes.h"

namespace platform::gdi {

// The image surface of a memory context's bitmap or of the bitmap a surface
// context draws into (the whole bitmap, see BitmapCairoSurface), the PDF
// surface of a printer context while a job runs; null otherwise. The surface
// belongs to the context or its bitmap.
cairo_surface_t* DcCairoTarget(HDC hdc);

}  // namespace platform::gdi
