// Inside of the drawing layer: the object table, the context state, pixel
// buffers, coverage masks and the compositing of raster operations. Only the
// layer's own sources include this header.
#pragma once

#include <cairo.h>
#include <pixman.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace platform::gdi::detail {

// ---- pixels --------------------------------------------------------------

// Pixel words are 0xAARRGGBB. A monochrome pixel reads as opaque black (bit 0)
// or opaque white (bit 1) and is written as the nearer of the two.
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;

inline uint32_t ArgbFromRef(COLORREF c) {
  return kOpaque | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF RefFromArgb(uint32_t p) {
  return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}
inline bool NearerWhite(uint32_t p) {
  return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) > 382;
}

// A view of pixel rows: 1 bit (most significant bit leftmost), 24 bits (blue,
// green, red) or 32 bits (a native 0xAARRGGBB word) per pixel. The stride may
// be negative (bottom-up rows).
struct PixelBuf {
  uint8_t* row0 = nullptr;
  ptrdiff_t stride = 0;
  int w = 0;
  int h = 0;
  int bpp = 0;

  bool Valid() const { return row0 != nullptr && w > 0 && h > 0; }
  uint8_t* Row(int y) const { return row0 + stride * y; }
  uint32_t Get(int x, int y) const {
    const uint8_t* r = Row(y);
    switch (bpp) {
      case 32:
        return reinterpret_cast<const uint32_t*>(r)[x];
      case 24: {
        const uint8_t* p = r + 3 * x;
        return kOpaque | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
      }
      default:
        return (r[x >> 3] & (0x80 >> (x & 7))) ? kWhite : kBlack;
    }
  }
  void Put(int x, int y, uint32_t argb) const {
    uint8_t* r = Row(y);
    switch (bpp) {
      case 32:
        reinterpret_cast<uint32_t*>(r)[x] = argb;
        break;
      case 24: {
        uint8_t* p = r + 3 * x;
        p[0] = uint8_t(argb);
        p[1] = uint8_t(argb >> 8);
        p[2] = uint8_t(argb >> 16);
        break;
      }
      default:
        if (NearerWhite(argb))
          r[x >> 3] |= uint8_t(0x80 >> (x & 7));
        else
          r[x >> 3] &= uint8_t(~(0x80 >> (x & 7)));
    }
  }
};

// ---- regions -------------------------------------------------------------

// A set of pixels (pixman region, right and bottom exclusive) with value
// semantics.
class Rgn {
 public:
  Rgn() { pixman_region32_init(&_r); }
  Rgn(int x1, int y1, int x2, int y2);
  Rgn(const Rgn& o) {
    pixman_region32_init(&_r);
    pixman_region32_copy(&_r, &o._r);
  }
  Rgn& operator=(const Rgn& o) {
    if (this != &o) pixman_region32_copy(&_r, &o._r);
    return *this;
  }
  ~Rgn() { pixman_region32_fini(&_r); }

  pixman_region32_t* Get() { return &_r; }
  const pixman_region32_t* Get() const { return &_r; }
  bool Empty() const { return !pixman_region32_not_empty(const_cast<pixman_region32_t*>(&_r)); }
  const pixman_box32_t* Extents() const {
    return pixman_region32_extents(const_cast<pixman_region32_t*>(&_r));
  }
  const pixman_box32_t* Boxes(int* n) const {
    return pixman_region32_rectangles(const_cast<pixman_region32_t*>(&_r), n);
  }
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int Type() const;
  void Intersect(const Rgn& o) { pixman_region32_intersect(&_r, &_r, const_cast<pixman_region32_t*>(&o._r)); }
  void Unite(const Rgn& o) { pixman_region32_union(&_r, &_r, const_cast<pixman_region32_t*>(&o._r)); }
  void Subtract(const Rgn& o) { pixman_region32_subtract(&_r, &_r, const_cast<pixman_region32_t*>(&o._r)); }
  void Translate(int dx, int dy) { pixman_region32_translate(&_r, dx, dy); }
  bool Contains(int x, int y) const {
    return pixman_region32_contains_point(const_cast<pixman_region32_t*>(&_r), x, y, nullptr);
  }

 private:
  pixman_region32_t _r;
};

// ---- objects -------------------------------------------------------------

struct Object {
  DWORD type = 0;
  uintptr_t id = 0;
  bool stock = false;
  bool deleted = false;  // deleted while still held: goes with the last reference
  int refs = 0;          // selections and saved states that hold the object
  virtual ~Object() = default;
};

struct PenObj : Object {
  UINT style = PS_SOLID;  // PS_SOLID ... PS_ALTERNATE
  UINT flags = 0;         // end cap, join and type bits
  int width = 0;          // logical units; 0 and 1 are one pixel
  COLORREF color = 0;
  bool ext = false;
  std::vector<DWORD> dashes;  // PS_USERSTYLE
};

// A brush pattern: mono patterns hold 0 and 1, colour patterns pixel words.
struct PatternImg {
  int w = 0;
  int h = 0;
  bool mono = false;
  std::vector<uint32_t> px;
};

struct BrushObj : Object {
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  std::shared_ptr<const PatternImg> pattern;
};

struct DcObj;

struct BitmapObj : Object {
  int w = 0;
  int h = 0;
  int bpp = 0;
  bool dib = false;
  bool bottomUp = false;
  int widthBytes = 0;        // bytes of one row
  uint8_t* mem = nullptr;    // owned, malloc'd
  size_t memSize = 0;
  cairo_surface_t* surface = nullptr;  // 32-bit only, made on demand
  DcObj* selectedIn = nullptr;         // the memory context it is selected into
  int surfaceDcs = 0;                  // contexts drawing into it

  PixelBuf Buf() const {
    PixelBuf b;
    b.w = w;
    b.h = h;
    b.bpp = bpp;
    if (bottomUp) {
      b.row0 = mem + size_t(widthBytes) * size_t(h - 1);
      b.stride = -ptrdiff_t(widthBytes);
    } else {
      b.row0 = mem;
      b.stride = widthBytes;
    }
    return b;
  }
  // Tells cairo that the pixels changed behind its back.
  void Dirty() const {
    if (surface) cairo_surface_mark_dirty(surface);
  }
  ~BitmapObj() override;
};

struct PaletteObj : Object {
  std::vector<PALETTEENTRY> entries;
};

struct FontFace;  // GdiFontInternal.h

// A logical font; the installed face it maps to is found on first use.
struct FontObj : Object {
  LOGFONTA lf{};
  std::shared_ptr<const FontFace> face;
};
// A font object of the description (face name cut to 31 characters).
std::unique_ptr<FontObj> NewFont(const LOGFONTA& lf);
// The description of a stock font (OEM_FIXED_FONT ... DEFAULT_GUI_FONT).
LOGFONTA StockFontDesc(int i);

struct RegionObj : Object {
  Rgn rgn;
};

struct DcState {
  PenObj* pen = nullptr;
  BrushObj* brush = nullptr;
  FontObj* font = nullptr;
  PaletteObj* palette = nullptr;
  BitmapObj* bitmap = nullptr;  // memory contexts
  COLORREF text = 0;
  COLORREF bk = 0xFFFFFF;
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  UINT align = 0;
  int stretchMode = BLACKONWHITE;
  int polyFill = ALTERNATE;
  int mapMode = MM_TEXT;
  POINT brushOrg{0, 0};
  POINT winOrg{0, 0};
  POINT vpOrg{0, 0};
  SIZE winExt{1, 1};
  SIZE vpExt{1, 1};
  POINT cur{0, 0};
  std::optional<Rgn> clip;  // device coordinates
};

// Metafile: a context without pixels whose calls are written as records.
enum class DcKind { Memory, Surface, Info, Printer, Metafile };

struct PrinterDc;  // GdiPrintInternal.h

// The device capabilities every raster device of the layer answers alike
// (0 for those it does not know).
int CommonDeviceCaps(int index);
struct MetaRec;    // GdiMetafileRec.h

struct DcObj : Object {
  DcKind kind = DcKind::Memory;
  DcState st;
  std::vector<DcState> saved;
  BitmapObj* target = nullptr;  // Surface, Printer: the bitmap drawn into
  RECT area{0, 0, 0, 0};        // Surface, Printer: the area of the target
  std::shared_ptr<PrinterDc> printer;  // printer contexts and their information contexts
  std::shared_ptr<MetaRec> meta;  // Metafile: the recorder
};

// The object table. Lookups give null for unknown, deleted or other kinds.
Object* Find(const void* h);
template <class T>
T* FindAs(const void* h, DWORD type) {
  Object* o = Find(h);
  return (o && o->type == type && !o->deleted) ? static_cast<T*>(o) : nullptr;
}
DcObj* FindDc(HDC hdc);
PenObj* FindPen(const void* h);
BrushObj* FindBrush(const void* h);
BitmapObj* FindBitmap(const void* h);
RegionObj* FindRegion(const void* h);
PaletteObj* FindPalette(const void* h);
void* Insert(std::unique_ptr<Object> o);
// A new context of a kind in the table, holding the stock objects.
DcObj* NewDc(DcKind kind);
template <class H>
H HandleOf(const Object* o) {
  return o ? reinterpret_cast<H>(o->id) : nullptr;
}
void Ref(Object* o);
void Unref(Object* o);  // may destroy an object deleted while it was held
void Destroy(Object* o);  // takes the object out of the table and frees it

Object* StockObject(int i);
BitmapObj* StockBitmap();  // the one-pixel monochrome bitmap of a new memory context

// A new bitmap with zeroed rows (bpp 1: rows padded to 16 bits; 24/32: rows
// padded to 32 bits). Null when the size is not positive or too large.
std::unique_ptr<BitmapObj> NewBitmap(int w, int h, int bpp, bool dib, bool bottomUp);

// ---- context geometry ----------------------------------------------------

double LpToDpX(const DcState& s, double x);
double LpToDpY(const DcState& s, double y);
// Device points are held within 27 bits.
POINT LpToDp(const DcState& s, double x, double y);
POINT DpToLp(const DcState& s, int x, int y);
// The device rectangle of a logical one, ordered, right/bottom exclusive.
RECT LpRectToDp(const DcState& s, double l, double t, double r, double b);
// Device pixels per logical unit along x (absolute).
double ScaleX(const DcState& s);

// The pixels of a context and the part of them that may be drawn (its area
// intersected with the clip region), in device coordinates.
struct Target {
  PixelBuf buf;
  Rgn clip;
  BitmapObj* bitmap = nullptr;
};
// False for contexts without pixels.
bool TargetOf(const DcObj* dc, Target& t);
// The device size of a context.
SIZE DeviceSize(const DcObj* dc);
// Called after pixels of the target changed.
void TargetDirty(const Target& t);

// A colour of the context as a pixel word of the target (palette indices
// resolved; black or white on monochrome targets).
uint32_t ColourOf(const DcObj* dc, COLORREF c, int bpp);

// ---- coverage masks and compositing --------------------------------------

// Per-pixel coverage over a device box (cairo's A8 layout): 0 nothing, 2 the
// second paint, any other value the first paint.
struct Mask {
  int x0 = 0;
  int y0 = 0;
  int w = 0;
  int h = 0;
  int stride = 0;
  std::vector<uint8_t> v;

  bool Empty() const { return w <= 0 || h <= 0; }
  bool Inside(int x, int y) const { return x >= x0 && y >= y0 && x < x0 + w && y < y0 + h; }
  uint8_t& At(int x, int y) { return v[size_t(y - y0) * size_t(stride) + size_t(x - x0)]; }
  uint8_t At(int x, int y) const { return v[size_t(y - y0) * size_t(stride) + size_t(x - x0)]; }
};
// A mask over the box (x1, y1)-(x2, y2) (exclusive) clipped to the target's
// drawable extents.
Mask MaskFor(const Target& t, int x1, int y1, int x2, int y2);

// A cairo context drawing coverage into the mask in device coordinates
// without antialiasing. Finish with MaskCairoEnd.
cairo_t* MaskCairoBegin(Mask& m);
void MaskCairoEnd(cairo_t* cr);

// What covered pixels are painted with.
struct Paint {
  enum Kind { None, Solid, Pattern } kind = None;
  uint32_t colour = 0;
  std::shared_ptr<const std::vector<uint32_t>> px;  // alpha 0: leave the pixel
  int pw = 0;
  int ph = 0;
  int ox = 0;  // brush origin
  int oy = 0;

  bool IsNone() const { return kind == None; }
  // False where a pattern leaves the pixel alone.
  bool At(int x, int y, uint32_t& c) const {
    if (kind == Solid) {
      c = colour;
      return true;
    }
    int u = (x - ox) % pw;
    int v = (y - oy) % ph;
    if (u < 0) u += pw;
    if (v < 0) v += ph;
    c = (*px)[size_t(v) * size_t(pw) + size_t(u)];
    return (c & kOpaque) != 0;
  }
};
Paint SolidPaint(uint32_t colour);
// The brush as the context would paint it. With bTransparentHatch the
// background of hatch lines is left alone in the transparent background mode.
Paint BrushPaint(const DcObj* dc, const BrushObj* brush, int bpp, bool bTransparentHatch);

// Combines the mask's paints with the target's pixels by the binary raster
// operation, within the target's clip.
void CompositeRop2(const Target& t, const Mask& m, const Paint& p1, const Paint& p2, int rop2);

// Binary and ternary raster operations on the colour bits (the low 24).
uint32_t Rop2Apply(int rop2, uint32_t p, uint32_t d);
uint32_t Rop3Apply(uint8_t code, uint32_t p, uint32_t s, uint32_t d);
bool Rop3UsesSource(DWORD rop);
bool Rop3UsesPattern(DWORD rop);

// ---- line rasterising ----------------------------------------------------

// A dash pattern in pixels (dash first), empty for solid lines; the phase runs
// on across the segments of one call.
struct LineStyle {
  std::vector<int> dashes;
  int total = 0;
  bool opaqueGaps = false;
  int phase = 0;
};
// The pixels of one-pixel lines, kept sparse: v is 1 for the first paint,
// 2 for the second.
struct Px {
  int32_t x;
  int32_t y;
  uint8_t v;
};
// A one-pixel line from (x1, y1) to (x2, y2), the end pixel only when bLast;
// only pixels inside the box (x0, y0)-(xe, ye) (exclusive) are kept.
void ThinLine(std::vector<Px>& out, const pixman_box32_t& box, int x1, int y1, int x2, int y2, bool bLast,
              LineStyle& style);
// Combines the pixels with the target like CompositeRop2. With bMayRepeat a
// pixel listed twice is painted once, with the first paint when either asks
// for it; without, every pixel must be listed once.
void CompositePixels(const Target& t, std::vector<Px>& px, const Paint& p1, const Paint& p2, int rop2,
                     bool bMayRepeat);

// ---- metafile recording (GdiMetafileRec.cpp) ------------------------------

// The calls of a metafile context that take only numbers. State calls are
// noted after the context's state changed; drawing calls are recorded in
// place of drawing.
enum class MetaOp {
  SetTextColor, SetBkColor, SetBkMode, SetTextAlign, SetROP2, SetPolyFillMode, SetStretchBltMode,
  SetMapMode, SetWindowOrg, SetWindowExt, SetViewportOrg, SetViewportExt, OffsetWindowOrg,
  OffsetViewportOrg, ScaleWindowExt, ScaleViewportExt, SetBrushOrg, SaveDC, RestoreDC,
  IntersectClipRect, ExcludeClipRect,
  MoveTo, LineTo, Rectangle, Ellipse, Arc, Chord, SetPixel, PatBlt, Polyline, Polygon
};
// The metafile context of a handle, or null.
inline DcObj* MetaDc(const void* hdc) {
  DcObj* dc = FindDc(static_cast<HDC>(const_cast<void*>(hdc)));
  return dc && dc->meta ? dc : nullptr;
}
void MetaNote(DcObj* dc, MetaOp op, std::initializer_list<int> a);
BOOL MetaDraw(DcObj* dc, MetaOp op, std::initializer_list<int> a);
BOOL MetaPoints(DcObj* dc, MetaOp op, const POINT* pt, int n);
// After an object was selected into the context.
void MetaSelect(DcObj* dc, Object* o);
// Before an object is deleted: every recorder that wrote it writes its
// deletion.
void MetaDeleting(Object* o);
BOOL MetaText(DcObj* dc, int x, int y, UINT options, const RECT* rc, std::u16string_view text,
              const INT* dx);
BOOL MetaBlit(DcObj* dc, int xd, int yd, int wd, int hd, DcObj* src, int xs, int ys, int ws, int hs,
              DWORD rop);
int MetaStretchDib(DcObj* dc, int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs,
                   const void* bits, const BITMAPINFO* bmi, UINT usage, DWORD rop);
BOOL MetaFillRect(DcObj* dc, const RECT* rc, HBRUSH hbr);
BOOL MetaFrameRect(DcObj* dc, const RECT* rc, HBRUSH hbr);
// A clip region (device coordinates; null: none) combined by the mode. The
// old layout keeps clip rectangles only: it writes nothing.
void MetaClipRgn(DcObj* dc, const Rgn* rgn, int mode);
// A metafile context deleted without being closed: its records are dropped.
void MetaDcDeleted(DcObj* dc);

// ---- DIBs of palette indices (GdiDib.cpp) ----------------------------------

// GetDIBits for 4 and 8 bits per pixel, plain or run-length coded, through
// the context's palette.
int GetDIBitsIndexed(DcObj* dc, BitmapObj* bm, UINT start, UINT cLines, void* lpvBits, BITMAPINFO* lpbmi);
// CreateDIBitmap of run-length coded bits (the image size bounds the codes).
HBITMAP CreateDIBitmapCoded(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits,
                            const BITMAPINFO* pbmi, UINT iUsage);

}  // namespace platform::gdi::detail
