// The object table, stock objects, pens, brushes, bitmaps and palettes.
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/gdi/GdiInternal.h"

namespace platform::gdi {
namespace detail {
namespace {

struct Table {
  std::unordered_map<uintptr_t, std::unique_ptr<Object>> objects;
  uintptr_t next = 0x100;
};

// Never destroyed: objects may still be released while the process ends.
Table& TheTable() {
  static Table* t = new Table;
  return *t;
}

void Erase(Object* o) { TheTable().objects.erase(o->id); }

// The twenty static colours of the default palette.
constexpr PALETTEENTRY kDefaultPalette[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0}};

constexpr int kStockCount = DEFAULT_GUI_FONT + 1;

struct Stock {
  Object* objects[kStockCount] = {};
  BitmapObj* bitmap = nullptr;
};

Object* AddStock(std::unique_ptr<Object> o) {
  o->stock = true;
  Object* p = o.get();
  Insert(std::move(o));
  return p;
}

Object* StockBrush(UINT style, COLORREF c) {
  auto b = std::make_unique<BrushObj>();
  b->type = OBJ_BRUSH;
  b->style = style;
  b->color = c;
  return AddStock(std::move(b));
}

Object* StockPen(UINT style, COLORREF c) {
  auto p = std::make_unique<PenObj>();
  p->type = OBJ_PEN;
  p->style = style;
  p->color = c;
  return AddStock(std::move(p));
}

Stock& TheStock() {
  static Stock* s = [] {
    auto* st = new Stock;
    st->objects[WHITE_BRUSH] = StockBrush(BS_SOLID, RGB(255, 255, 255));
    st->objects[LTGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(192, 192, 192));
    st->objects[GRAY_BRUSH] = StockBrush(BS_SOLID, RGB(128, 128, 128));
    st->objects[DKGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(64, 64, 64));
    st->objects[BLACK_BRUSH] = StockBrush(BS_SOLID, RGB(0, 0, 0));
    st->objects[NULL_BRUSH] = StockBrush(BS_NULL, 0);
    st->objects[WHITE_PEN] = StockPen(PS_SOLID, RGB(255, 255, 255));
    st->objects[BLACK_PEN] = StockPen(PS_SOLID, RGB(0, 0, 0));
    st->objects[NULL_PEN] = StockPen(PS_NULL, 0);
    for (int i : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT,
                  SYSTEM_FIXED_FONT, DEFAULT_GUI_FONT}) {
      st->objects[i] = AddStock(NewFont(StockFontDesc(i)));
    }
    auto pal = std::make_unique<PaletteObj>();
    pal->type = OBJ_PAL;
    pal->entries.assign(std::begin(kDefaultPalette), std::end(kDefaultPalette));
    st->objects[DEFAULT_PALETTE] = AddStock(std::move(pal));
    auto bm = NewBitmap(1, 1, 1, false, false);
    st->bitmap = static_cast<BitmapObj*>(AddStock(std::move(bm)));
    return st;
  }();
  return *s;
}

}  // namespace

BitmapObj::~BitmapObj() {
  if (surface) {
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
  }
  std::free(mem);
}

int Rgn::Type() const {
  int n = 0;
  Boxes(&n);
  return n == 0 ? NULLREGION : (n == 1 ? SIMPLEREGION : COMPLEXREGION);
}

Rgn::Rgn(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x1 == x2 || y1 == y2)
    pixman_region32_init(&_r);
  else
    pixman_region32_init_rect(&_r, x1, y1, unsigned(x2 - x1), unsigned(y2 - y1));
}

Object* Find(const void* h) {
  if (!h) return nullptr;
  auto& m = TheTable().objects;
  auto it = m.find(reinterpret_cast<uintptr_t>(h));
  return it == m.end() ? nullptr : it->second.get();
}

DcObj* FindDc(HDC hdc) {
  Object* o = Find(hdc);
  return (o && (o->type == OBJ_DC || o->type == OBJ_MEMDC || o->type == OBJ_METADC ||
                o->type == OBJ_ENHMETADC))
             ? static_cast<DcObj*>(o)
             : nullptr;
}
PenObj* FindPen(const void* h) {
  Object* o = Find(h);
  return (o && (o->type == OBJ_PEN || o->type == OBJ_EXTPEN) && !o->deleted)
             ? static_cast<PenObj*>(o)
             : nullptr;
}
BrushObj* FindBrush(const void* h) { return FindAs<BrushObj>(h, OBJ_BRUSH); }
BitmapObj* FindBitmap(const void* h) { return FindAs<BitmapObj>(h, OBJ_BITMAP); }
RegionObj* FindRegion(const void* h) { return FindAs<RegionObj>(h, OBJ_REGION); }
PaletteObj* FindPalette(const void* h) { return FindAs<PaletteObj>(h, OBJ_PAL); }

void* Insert(std::unique_ptr<Object> o) {
  Table& t = TheTable();
  o->id = t.next++;
  void* h = reinterpret_cast<void*>(o->id);
  t.objects.emplace(o->id, std::move(o));
  return h;
}

void Destroy(Object* o) { Erase(o); }

void Ref(Object* o) {
  if (o && !o->stock) ++o->refs;
}

void Unref(Object* o) {
  if (!o || o->stock) return;
  if (--o->refs <= 0) {
    o->refs = 0;
    if (o->deleted) Erase(o);
  }
}

Object* StockObject(int i) {
  if (i < 0 || i >= kStockCount) return nullptr;
  return TheStock().objects[i];
}

BitmapObj* StockBitmap() { return TheStock().bitmap; }

std::unique_ptr<BitmapObj> NewBitmap(int w, int h, int bpp, bool dib, bool bottomUp) {
  if (w <= 0 || h <= 0 || w > 65535 || h > 65535) return nullptr;
  int widthBytes = 0;
  if (bpp == 1)
    widthBytes = dib ? (w + 31) / 32 * 4 : (w + 15) / 16 * 2;
  else if (bpp == 24)
    widthBytes = (3 * w + 3) / 4 * 4;
  else if (bpp == 32)
    widthBytes = 4 * w;
  else
    return nullptr;
  size_t size = size_t(widthBytes) * size_t(h);
  if (size > (size_t(1) << 30)) return nullptr;
  auto* mem = static_cast<uint8_t*>(std::calloc(size, 1));
  if (!mem) return nullptr;
  auto b = std::make_unique<BitmapObj>();
  b->type = OBJ_BITMAP;
  b->w = w;
  b->h = h;
  b->bpp = bpp;
  b->dib = dib;
  b->bottomUp = bottomUp;
  b->widthBytes = widthBytes;
  b->mem = mem;
  b->memSize = size;
  return b;
}

}  // namespace detail

using namespace detail;

// ---- objects -------------------------------------------------------------

HGDIOBJ GetStockObject(int iObject) { return HandleOf<HGDIOBJ>(StockObject(iObject)); }

BOOL DeleteObject(HGDIOBJ hObject) {
  Object* o = Find(hObject);
  if (!o || o->deleted) return 0;
  if (o->type == OBJ_DC || o->type == OBJ_MEMDC || o->type == OBJ_METADC || o->type == OBJ_ENHMETADC)
    return 0;
  if (o->stock) return 1;
  MetaDeleting(o);
  if (o->type == OBJ_BITMAP) {
    auto* b = static_cast<BitmapObj*>(o);
    if (b->selectedIn || b->surfaceDcs > 0 || b->refs > 0) return 0;
  }
  if (o->refs > 0) {
    o->deleted = true;
    return 1;
  }
  TheTable().objects.erase(o->id);
  return 1;
}

DWORD GetObjectType(HGDIOBJ h) {
  Object* o = Find(h);
  return (o && !o->deleted) ? o->type : 0;
}

int GetObject(HGDIOBJ h, int cbBuffer, void* pv) {
  Object* o = Find(h);
  if (!o || o->deleted) return 0;
  switch (o->type) {
    case OBJ_BITMAP: {
      auto* b = static_cast<BitmapObj*>(o);
      BITMAP bm{};
      bm.bmType = 0;
      bm.bmWidth = b->w;
      bm.bmHeight = b->h;
      bm.bmWidthBytes = b->widthBytes;
      bm.bmPlanes = 1;
      bm.bmBitsPixel = WORD(b->bpp);
      bm.bmBits = b->dib ? b->mem : nullptr;
      if (!pv) return b->dib ? int(sizeof(DIBSECTION)) : int(sizeof(BITMAP));
      if (b->dib && cbBuffer >= int(sizeof(DIBSECTION))) {
        DIBSECTION ds{};
        ds.dsBm = bm;
        ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
        ds.dsBmih.biWidth = b->w;
        ds.dsBmih.biHeight = b->bottomUp ? b->h : -b->h;
        ds.dsBmih.biPlanes = 1;
        ds.dsBmih.biBitCount = WORD(b->bpp);
        ds.dsBmih.biCompression = BI_RGB;
        ds.dsBmih.biSizeImage = DWORD(b->memSize);
        std::memcpy(pv, &ds, sizeof ds);
        return int(sizeof ds);
      }
      if (cbBuffer < int(sizeof(BITMAP))) return 0;
      std::memcpy(pv, &bm, sizeof bm);
      return int(sizeof bm);
    }
    case OBJ_PEN:
    case OBJ_EXTPEN: {
      if (!pv) return int(sizeof(LOGPEN));
      if (cbBuffer < int(sizeof(LOGPEN))) return 0;
      auto* p = static_cast<PenObj*>(o);
      LOGPEN lp{p->style | p->flags, {p->width, 0}, p->color};
      std::memcpy(pv, &lp, sizeof lp);
      return int(sizeof lp);
    }
    case OBJ_BRUSH: {
      if (!pv) return int(sizeof(LOGBRUSH));
      if (cbBuffer < int(sizeof(LOGBRUSH))) return 0;
      auto* b = static_cast<BrushObj*>(o);
      LOGBRUSH lb{b->style, b->color, ULONG_PTR(b->style == BS_HATCHED ? b->hatch : 0)};
      std::memcpy(pv, &lb, sizeof lb);
      return int(sizeof lb);
    }
    case OBJ_FONT: {
      if (!pv) return int(sizeof(LOGFONTA));
      if (cbBuffer < int(sizeof(LOGFONTA))) return 0;
      std::memcpy(pv, &static_cast<FontObj*>(o)->lf, sizeof(LOGFONTA));
      return int(sizeof(LOGFONTA));
    }
    case OBJ_PAL: {
      if (!pv) return int(sizeof(WORD));
      if (cbBuffer < int(sizeof(WORD))) return 0;
      WORD n = WORD(static_cast<PaletteObj*>(o)->entries.size());
      std::memcpy(pv, &n, sizeof n);
      return int(sizeof n);
    }
    default:
      return 0;
  }
}

int GetObjectA(HGDIOBJ h, int cbBuffer, void* pv) { return GetObject(h, cbBuffer, pv); }

HGDIOBJ GetCurrentObject(HDC hdc, UINT uType) {
  DcObj* dc = FindDc(hdc);
  if (!dc) return nullptr;
  switch (uType) {
    case OBJ_PEN:
      return HandleOf<HGDIOBJ>(dc->st.pen);
    case OBJ_BRUSH:
      return HandleOf<HGDIOBJ>(dc->st.brush);
    case OBJ_FONT:
      return HandleOf<HGDIOBJ>(dc->st.font);
    case OBJ_PAL:
      return HandleOf<HGDIOBJ>(dc->st.palette);
    case OBJ_BITMAP:
      return HandleOf<HGDIOBJ>(dc->st.bitmap);
    default:
      return nullptr;
  }
}

// ---- pens ----------------------------------------------------------------

HPEN CreatePen(int iStyle, int cWidth, COLORREF color) {
  UINT style = UINT(iStyle) & PS_STYLE_MASK;
  if (style > PS_INSIDEFRAME || (UINT(iStyle) & ~PS_STYLE_MASK) != 0) return nullptr;
  if (cWidth < 0) cWidth = 0;
  // Wide pens of the dashed and dotted styles draw solid.
  if (cWidth > 1 && style >= PS_DASH && style <= PS_DASHDOTDOT) style = PS_SOLID;
  auto p = std::make_unique<PenObj>();
  p->type = OBJ_PEN;
  p->style = style;
  p->width = cWidth;
  p->color = color;
  return static_cast<HPEN>(Insert(std::move(p)));
}

HPEN ExtCreatePen(DWORD dwPenStyle, DWORD cWidth, const LOGBRUSH* plb, DWORD cStyle,
                  const DWORD* pstyle) {
  if (!plb) return nullptr;
  UINT style = dwPenStyle & PS_STYLE_MASK;
  UINT type = dwPenStyle & PS_TYPE_MASK;
  if (style > PS_ALTERNATE) return nullptr;
  if (type == PS_COSMETIC) {
    if (cWidth != 1 || plb->lbStyle != BS_SOLID || style == PS_INSIDEFRAME) return nullptr;
  } else if (type != PS_GEOMETRIC || style == PS_ALTERNATE) {
    return nullptr;
  }
  auto p = std::make_unique<PenObj>();
  if (style == PS_USERSTYLE) {
    if (cStyle == 0 || cStyle > 16 || !pstyle) return nullptr;
    DWORD total = 0;
    for (DWORD i = 0; i < cStyle; ++i) {
      if (pstyle[i] > 0xFFFF) return nullptr;
      total += pstyle[i];
    }
    if (total == 0) return nullptr;
    p->dashes.assign(pstyle, pstyle + cStyle);
  } else if (cStyle != 0 || pstyle) {
    return nullptr;
  }
  p->type = OBJ_EXTPEN;
  p->ext = true;
  p->style = style;
  p->flags = dwPenStyle & (PS_ENDCAP_MASK | PS_JOIN_MASK | PS_TYPE_MASK);
  p->width = int(cWidth > 0x7FFF ? 0x7FFF : cWidth);
  p->color = plb->lbStyle == BS_NULL ? 0 : plb->lbColor;
  if (plb->lbStyle == BS_NULL) p->style = PS_NULL;
  return static_cast<HPEN>(Insert(std::move(p)));
}

// ---- brushes -------------------------------------------------------------

HBRUSH CreateSolidBrush(COLORREF color) {
  auto b = std::make_unique<BrushObj>();
  b->type = OBJ_BRUSH;
  b->style = BS_SOLID;
  b->color = color;
  return static_cast<HBRUSH>(Insert(std::move(b)));
}

HBRUSH CreateHatchBrush(int iHatch, COLORREF color) {
  if (iHatch < HS_HORIZONTAL || iHatch > HS_DIAGCROSS) return nullptr;
  auto b = std::make_unique<BrushObj>();
  b->type = OBJ_BRUSH;
  b->style = BS_HATCHED;
  b->color = color;
  b->hatch = iHatch;
  return static_cast<HBRUSH>(Insert(std::move(b)));
}

HBRUSH CreatePatternBrush(HBITMAP hbm) {
  BitmapObj* bm = FindBitmap(hbm);
  if (!bm) return nullptr;
  auto pat = std::make_shared<PatternImg>();
  pat->w = bm->w;
  pat->h = bm->h;
  pat->mono = bm->bpp == 1;
  pat->px.resize(size_t(bm->w) * size_t(bm->h));
  PixelBuf buf = bm->Buf();
  for (int y = 0; y < bm->h; ++y)
    for (int x = 0; x < bm->w; ++x) {
      uint32_t p = buf.Get(x, y);
      pat->px[size_t(y) * size_t(bm->w) + size_t(x)] = pat->mono ? (p == kWhite ? 1u : 0u) : (p | kOpaque);
    }
  auto b = std::make_unique<BrushObj>();
  b->type = OBJ_BRUSH;
  b->style = BS_PATTERN;
  b->pattern = std::move(pat);
  return static_cast<HBRUSH>(Insert(std::move(b)));
}

// ---- bitmaps -------------------------------------------------------------

HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits) {
  if (nWidth < 0 || nHeight < 0 || nPlanes != 1) return nullptr;
  if (nWidth == 0 || nHeight == 0) nWidth = nHeight = 1, nBitCount = 1, lpBits = nullptr;
  if (nBitCount != 1 && nBitCount != 32) return nullptr;
  auto b = NewBitmap(nWidth, nHeight, int(nBitCount), false, false);
  if (!b) return nullptr;
  if (lpBits) {
    // Rows of device-dependent bits are padded to 16 bits.
    size_t srcRow = (size_t(nWidth) * nBitCount + 15) / 16 * 2;
    size_t n = std::min(srcRow, size_t(b->widthBytes));
    for (int y = 0; y < nHeight; ++y)
      std::memcpy(b->mem + size_t(y) * size_t(b->widthBytes),
                  static_cast<const uint8_t*>(lpBits) + size_t(y) * srcRow, n);
  } else if (nBitCount == 32) {
    auto* p = reinterpret_cast<uint32_t*>(b->mem);
    std::fill(p, p + size_t(nWidth) * size_t(nHeight), kBlack);
  }
  return static_cast<HBITMAP>(Insert(std::move(b)));
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  DcObj* dc = FindDc(hdc);
  if (!dc || cx < 0 || cy < 0) return nullptr;
  if (cx == 0 || cy == 0) return CreateBitmap(1, 1, 1, 1, nullptr);
  int bpp = (dc->kind == DcKind::Memory && dc->st.bitmap && dc->st.bitmap->bpp == 1) ? 1 : 32;
  return CreateBitmap(cx, cy, 1, UINT(bpp), nullptr);
}

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
                         HANDLE hSection, DWORD offset) {
  (void)offset;
  if (ppvBits) *ppvBits = nullptr;
  if (!pbmi || hSection || (hdc && !FindDc(hdc))) return nullptr;
  if (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS) return nullptr;
  const BITMAPINFOHEADER& h = pbmi->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1) return nullptr;
  if (h.biBitCount != 24 && h.biBitCount != 32) return nullptr;
  if (h.biCompression == BI_BITFIELDS) {
    const auto* masks = reinterpret_cast<const DWORD*>(reinterpret_cast<const uint8_t*>(pbmi) + h.biSize);
    if (h.biBitCount != 32 || masks[0] != 0xFF0000 || masks[1] != 0xFF00 || masks[2] != 0xFF)
      return nullptr;
  } else if (h.biCompression != BI_RGB) {
    return nullptr;
  }
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return nullptr;
  auto b = NewBitmap(h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight, h.biBitCount, true,
                     h.biHeight > 0);
  if (!b) return nullptr;
  if (ppvBits) *ppvBits = b->mem;
  return static_cast<HBITMAP>(Insert(std::move(b)));
}

// ---- palettes ------------------------------------------------------------

HPALETTE CreatePalette(const LOGPALETTE* plpal) {
  if (!plpal || plpal->palVersion != 0x300 || plpal->palNumEntries == 0) return nullptr;
  auto p = std::make_unique<PaletteObj>();
  p->type = OBJ_PAL;
  p->entries.assign(plpal->palPalEntry, plpal->palPalEntry + plpal->palNumEntries);
  return static_cast<HPALETTE>(Insert(std::move(p)));
}

HPALETTE SelectPalette(HDC hdc, HPALETTE hPal, BOOL bForceBkgd) {
  (void)bForceBkgd;
  DcObj* dc = FindDc(hdc);
  PaletteObj* pal = FindPalette(hPal);
  if (!dc || !pal) return nullptr;
  PaletteObj* old = dc->st.palette;
  HPALETTE hOld = HandleOf<HPALETTE>(old);
  if (old != pal) {
    Ref(pal);
    dc->st.palette = pal;
    Unref(old);
  }
  return hOld;
}

UINT RealizePalette(HDC hdc) { return FindDc(hdc) ? 0 : GDI_ERROR; }

UINT GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, PALETTEENTRY* pPalEntries) {
  PaletteObj* p = FindPalette(hpal);
  if (!p) return 0;
  UINT n = UINT(p->entries.size());
  if (!pPalEntries) return n;
  if (iStart >= n) return 0;
  UINT c = std::min(cEntries, n - iStart);
  std::copy(p->entries.begin() + iStart, p->entries.begin() + iStart + c, pPalEntries);
  return c;
}

}  // namespace platform::gdi
