// Clipboard formats beyond text, as the window system's clipboard carries
// them:
// - CF_TEXT (code page 1252) and CF_UNICODETEXT as UTF-8 text;
// - CF_BITMAP (a bitmap handle) and CF_DIB (a global block holding a DIB) as
//   "image/png" and "image/bmp"; images from other programs come back in both
//   formats (opaque, 32 bits per pixel, at most 16384 pixels a side);
// - CF_ENHMETAFILE (a metafile handle) as "image/x-emf" and CF_METAFILEPICT
//   (a global block holding a METAFILEPICT) as "image/x-wmf", each with a PNG
//   rendering, through the metafile functions (those of the drawing layer
//   unless others are set; with none, metafiles stay inside the program).
// The clipboard owns what it is given: bitmaps are deleted, metafiles deleted
// through the metafile functions, blocks freed when the clipboard is emptied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gui/GuiTypes.h"

namespace platform::gui {

// The block of CF_METAFILEPICT: mapping mode, extents (in hundredths of a
// millimetre for MM_ISOTROPIC and MM_ANISOTROPIC) and the old-style metafile.
struct METAFILEPICT {
  LONG mm;
  LONG xExt;
  LONG yExt;
  HANDLE hMF;
};

// What the clipboard needs of the metafile code: the bytes of a metafile, a
// metafile made from bytes, deleting one, its size in pixels and playing it
// into a rectangle of a context. For enhanced (emf*) and old-style (wmf*)
// metafiles.
struct ClipMetafileFuncs {
  std::vector<uint8_t> (*emfBits)(HANDLE hemf) = nullptr;
  HANDLE (*emfFromBits)(const uint8_t* p, size_t cb) = nullptr;
  BOOL (*emfDelete)(HANDLE hemf) = nullptr;
  SIZE (*emfSize)(HANDLE hemf) = nullptr;
  BOOL (*emfPlay)(HDC hdc, HANDLE hemf, const RECT* prc) = nullptr;
  std::vector<uint8_t> (*wmfBits)(HANDLE hmf) = nullptr;
  HANDLE (*wmfFromBits)(const uint8_t* p, size_t cb) = nullptr;
  BOOL (*wmfDelete)(HANDLE hmf) = nullptr;
  SIZE (*wmfSize)(HANDLE hmf) = nullptr;
  BOOL (*wmfPlay)(HDC hdc, HANDLE hmf, const RECT* prc) = nullptr;
};
void ClipMetafileFuncsSet(const ClipMetafileFuncs& funcs);
// The metafile functions of the drawing layer (the clipboard's default).
ClipMetafileFuncs ClipMetafileFuncsOfLayer();

}  // namespace platform::gui
