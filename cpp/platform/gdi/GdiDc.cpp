// Device contexts: creation, selection, saved states, attributes, mapping
// modes and device capabilities.
#include <cmath>
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/GdiPrintInternal.h"

namespace platform::gdi {
namespace detail {
namespace {

SIZE& ScreenSize() {
  static SIZE s{1920, 1080};
  return s;
}

void RefState(const DcState& s) {
  Ref(s.pen);
  Ref(s.brush);
  Ref(s.font);
  Ref(s.palette);
  Ref(s.bitmap);
}

void UnrefState(const DcState& s) {
  Unref(s.pen);
  Unref(s.brush);
  Unref(s.font);
  Unref(s.palette);
  Unref(s.bitmap);
}

}  // namespace

DcObj* NewDc(DcKind kind) {
  auto dc = std::make_unique<DcObj>();
  dc->type = kind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
  dc->kind = kind;
  dc->st.pen = static_cast<PenObj*>(StockObject(BLACK_PEN));
  dc->st.brush = static_cast<BrushObj*>(StockObject(WHITE_BRUSH));
  dc->st.font = static_cast<FontObj*>(StockObject(SYSTEM_FONT));
  dc->st.palette = static_cast<PaletteObj*>(StockObject(DEFAULT_PALETTE));
  if (kind == DcKind::Memory) dc->st.bitmap = StockBitmap();
  DcObj* p = dc.get();
  Insert(std::move(dc));
  return p;
}

namespace {

// Keeps the units of MM_ISOTROPIC square: the viewport extent shrinks along
// the axis whose scale is the larger one.
void IsotropicFix(DcState& s) {
  if (s.mapMode != MM_ISOTROPIC) return;
  double wx = std::abs(double(s.winExt.cx)), wy = std::abs(double(s.winExt.cy));
  double vx = std::abs(double(s.vpExt.cx)), vy = std::abs(double(s.vpExt.cy));
  if (wx == 0 || wy == 0) return;
  double xs = vx / wx, ys = vy / wy;
  if (xs > ys) {
    LONG n = LONG(std::lround(wx * ys));
    s.vpExt.cx = s.vpExt.cx < 0 ? -n : n;
  } else if (ys > xs) {
    LONG n = LONG(std::lround(wy * xs));
    s.vpExt.cy = s.vpExt.cy < 0 ? -n : n;
  }
}

bool Scalable(const DcState& s) { return s.mapMode == MM_ISOTROPIC || s.mapMode == MM_ANISOTROPIC; }

}  // namespace

double LpToDpX(const DcState& s, double x) {
  return (x - s.winOrg.x) * double(s.vpExt.cx) / double(s.winExt.cx) + s.vpOrg.x;
}
double LpToDpY(const DcState& s, double y) {
  return (y - s.winOrg.y) * double(s.vpExt.cy) / double(s.winExt.cy) + s.vpOrg.y;
}
namespace {
// Rounds to the nearest integer. Device coordinates are held within 27 bits
// (the range the drawing interface promises), so that sums and differences
// of them never overflow.
constexpr double kDeviceLimit = 1 << 27;
LONG ToDevice(double v) { return LONG(std::lround(std::clamp(v, -kDeviceLimit, kDeviceLimit))); }
LONG ToLong(double v) { return LONG(std::lround(std::clamp(v, -2147483647.0, 2147483647.0))); }
}  // namespace

POINT LpToDp(const DcState& s, double x, double y) {
  return {ToDevice(LpToDpX(s, x)), ToDevice(LpToDpY(s, y))};
}
POINT DpToLp(const DcState& s, int x, int y) {
  double lx = (double(x) - s.vpOrg.x) * double(s.winExt.cx) / double(s.vpExt.cx) + s.winOrg.x;
  double ly = (double(y) - s.vpOrg.y) * double(s.winExt.cy) / double(s.vpExt.cy) + s.winOrg.y;
  return {ToLong(lx), ToLong(ly)};
}
RECT LpRectToDp(const DcState& s, double l, double t, double r, double b) {
  POINT a = LpToDp(s, l, t), c = LpToDp(s, r, b);
  return {std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}
double ScaleX(const DcState& s) { return std::abs(double(s.vpExt.cx) / double(s.winExt.cx)); }

SIZE DeviceSize(const DcObj* dc) {
  switch (dc->kind) {
    case DcKind::Memory:
      return {dc->st.bitmap ? dc->st.bitmap->w : 0, dc->st.bitmap ? dc->st.bitmap->h : 0};
    case DcKind::Surface:
    case DcKind::Printer:
      return {dc->area.right - dc->area.left, dc->area.bottom - dc->area.top};
    default:
      // A printer's information context measures its printable area.
      if (dc->printer) return {dc->area.right - dc->area.left, dc->area.bottom - dc->area.top};
      return ScreenSize();
  }
}

bool TargetOf(const DcObj* dc, Target& t) {
  if (dc->kind == DcKind::Memory) {
    if (!dc->st.bitmap) return false;
    t.bitmap = dc->st.bitmap;
    t.buf = t.bitmap->Buf();
  } else if ((dc->kind == DcKind::Surface || dc->kind == DcKind::Printer) && dc->target) {
    t.bitmap = dc->target;
    PixelBuf b = t.bitmap->Buf();
    b.row0 = b.Row(dc->area.top) + dc->area.left * (b.bpp / 8);
    b.w = dc->area.right - dc->area.left;
    b.h = dc->area.bottom - dc->area.top;
    t.buf = b;
  } else {
    return false;
  }
  t.clip = Rgn(0, 0, t.buf.w, t.buf.h);
  if (dc->st.clip) t.clip.Intersect(*dc->st.clip);
  return true;
}

void TargetDirty(const Target& t) {
  if (t.bitmap) t.bitmap->Dirty();
}

uint32_t ColourOf(const DcObj* dc, COLORREF c, int bpp) {
  uint32_t argb;
  if ((c >> 24) == 0x01) {
    const PaletteObj* pal = dc && dc->st.palette ? dc->st.palette : nullptr;
    UINT i = c & 0xFFFF;
    if (pal && i < pal->entries.size()) {
      const PALETTEENTRY& e = pal->entries[i];
      argb = ArgbFromRef(RGB(e.peRed, e.peGreen, e.peBlue));
    } else {
      argb = kBlack;
    }
  } else {
    argb = ArgbFromRef(c & 0xFFFFFF);
  }
  if (bpp == 1) argb = NearerWhite(argb) ? kWhite : kBlack;
  return argb;
}

}  // namespace detail

using namespace detail;

// ---- contexts ------------------------------------------------------------

HDC CreateCompatibleDC(HDC hdc) {
  if (hdc && !FindDc(hdc)) return nullptr;
  return HandleOf<HDC>(NewDc(DcKind::Memory));
}

HDC CreateDCA(const char* pszDriver, const char* pszDevice, const char* pszPort, const void* pdm) {
  auto isDisplay = [](const char* s) { return s && strcasecmp(s, "DISPLAY") == 0; };
  if (!isDisplay(pszDriver) && !(pszDriver == nullptr && isDisplay(pszDevice)))
    return HandleOf<HDC>(PrinterDcCreate(pszDevice, pszPort, pdm, false));
  return HandleOf<HDC>(NewDc(DcKind::Info));
}

HDC SurfaceDcCreate(HBITMAP hbmTarget, const RECT* prcArea) {
  BitmapObj* bm = FindBitmap(hbmTarget);
  if (!bm || bm->bpp < 24) return nullptr;
  RECT a{0, 0, bm->w, bm->h};
  if (prcArea) {
    a = *prcArea;
    if (a.left < 0 || a.top < 0 || a.right > bm->w || a.bottom > bm->h || a.left >= a.right ||
        a.top >= a.bottom)
      return nullptr;
  }
  DcObj* dc = NewDc(DcKind::Surface);
  dc->target = bm;
  dc->area = a;
  ++bm->surfaceDcs;
  return HandleOf<HDC>(dc);
}

void ScreenSizeSet(int cx, int cy) {
  if (cx > 0 && cy > 0) ScreenSize() = {cx, cy};
}

BOOL DeleteDC(HDC hdc) {
  DcObj* dc = FindDc(hdc);
  if (!dc) return 0;
  if (dc->printer) PrinterDcGone(dc);
  if (dc->meta) MetaDcDeleted(dc);
  if (dc->st.bitmap && dc->st.bitmap->selectedIn == dc) dc->st.bitmap->selectedIn = nullptr;
  for (const DcState& s : dc->saved)
    if (s.bitmap && s.bitmap->selectedIn == dc) s.bitmap->selectedIn = nullptr;
  if (dc->target) --dc->target->surfaceDcs;
  // Take the context out of the table first: releasing its objects may
  // destroy objects that were deleted while it held them.
  DcState st = dc->st;
  std::vector<DcState> saved = std::move(dc->saved);
  Destroy(dc);
  UnrefState(st);
  for (const DcState& s : saved) UnrefState(s);
  return 1;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  DcObj* dc = FindDc(hdc);
  Object* o = Find(h);
  if (!dc || !o || o->deleted) return nullptr;
  DcState& s = dc->st;
  switch (o->type) {
    case OBJ_PEN:
    case OBJ_EXTPEN: {
      PenObj* old = s.pen;
      HGDIOBJ hOld = HandleOf<HGDIOBJ>(old);  // before Unref may free it
      if (old != o) {
        Ref(o);
        s.pen = static_cast<PenObj*>(o);
        Unref(old);
      }
      if (dc->meta) MetaSelect(dc, o);
      return hOld;
    }
    case OBJ_BRUSH: {
      BrushObj* old = s.brush;
      HGDIOBJ hOld = HandleOf<HGDIOBJ>(old);  // before Unref may free it
      if (old != o) {
        Ref(o);
        s.brush = static_cast<BrushObj*>(o);
        Unref(old);
      }
      if (dc->meta) MetaSelect(dc, o);
      return hOld;
    }
    case OBJ_FONT: {
      FontObj* old = s.font;
      HGDIOBJ hOld = HandleOf<HGDIOBJ>(old);  // before Unref may free it
      if (old != o) {
        Ref(o);
        s.font = static_cast<FontObj*>(o);
        Unref(old);
      }
      if (dc->meta) MetaSelect(dc, o);
      return hOld;
    }
    case OBJ_BITMAP: {
      if (dc->kind != DcKind::Memory) return nullptr;
      auto* bm = static_cast<BitmapObj*>(o);
      BitmapObj* old = s.bitmap;
      if (old == bm) return HandleOf<HGDIOBJ>(old);
      if (!bm->stock && bm->selectedIn && bm->selectedIn != dc) return nullptr;
      if (!bm->stock && bm->surfaceDcs > 0) return nullptr;
      Ref(bm);
      if (!bm->stock) bm->selectedIn = dc;
      s.bitmap = bm;
      if (old && old->selectedIn == dc) old->selectedIn = nullptr;
      HGDIOBJ hOld = HandleOf<HGDIOBJ>(old);
      Unref(old);
      return hOld;
    }
    case OBJ_REGION: {
      int r = SelectClipRgn(hdc, static_cast<HRGN>(h));
      return r == ERROR ? HGDI_ERROR : reinterpret_cast<HGDIOBJ>(intptr_t(r));
    }
    default:
      return nullptr;
  }
}

int SaveDC(HDC hdc) {
  DcObj* dc = FindDc(hdc);
  if (!dc) return 0;
  RefState(dc->st);
  dc->saved.push_back(dc->st);
  if (dc->meta) MetaNote(dc, MetaOp::SaveDC, {});
  return int(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int nSavedDC) {
  DcObj* dc = FindDc(hdc);
  if (!dc) return 0;
  int n = int(dc->saved.size());
  int level = nSavedDC < 0 ? n + 1 + nSavedDC : nSavedDC;
  if (level < 1 || level > n) return 0;
  if (dc->meta) MetaNote(dc, MetaOp::RestoreDC, {nSavedDC});
  // The saved state's references pass to the current state; the states above
  // it and the current one let go of theirs.
  DcState cur = dc->st;
  std::vector<DcState> dropped(dc->saved.begin() + level, dc->saved.end());
  dc->st = dc->saved[size_t(level - 1)];
  dc->saved.resize(size_t(level - 1));
  if (cur.bitmap != dc->st.bitmap) {
    if (cur.bitmap && cur.bitmap->selectedIn == dc) cur.bitmap->selectedIn = nullptr;
    if (dc->st.bitmap && !dc->st.bitmap->stock) dc->st.bitmap->selectedIn = dc;
  }
  for (const DcState& s : dropped)
    if (s.bitmap && s.bitmap != dc->st.bitmap && s.bitmap->selectedIn == dc)
      s.bitmap->selectedIn = nullptr;
  UnrefState(cur);
  for (const DcState& s : dropped) UnrefState(s);
  return 1;
}

namespace detail {

int CommonDeviceCaps(int index) {
  switch (index) {
    case DRIVERVERSION:
      return 0x4000;
    case BITSPIXEL:
      return 32;
    case PLANES:
      return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS:
      return -1;
    case CURVECAPS:
    case LINECAPS:
    case POLYGONALCAPS:
      return 0xFF;
    case CLIPCAPS:
      return 1;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case COLORRES:
      return 24;
    case SHADEBLENDCAPS:
      return SB_CONST_ALPHA | SB_PIXEL_ALPHA;
    default:
      return 0;
  }
}

}  // namespace detail

int GetDeviceCaps(HDC hdc, int index) {
  DcObj* dc = FindDc(hdc);
  if (!dc) return 0;
  if (dc->printer) return PrinterCaps(dc, index);
  const SIZE scr = ScreenSize();
  switch (index) {
    case TECHNOLOGY:
      return DT_RASDISPLAY;
    case HORZSIZE:
      return int(std::lround(scr.cx * 25.4 / 96.0));
    case VERTSIZE:
      return int(std::lround(scr.cy * 25.4 / 96.0));
    case HORZRES:
    case DESKTOPHORZRES:
      return scr.cx;
    case VERTRES:
    case DESKTOPVERTRES:
      return scr.cy;
    case NUMFONTS:
      return 0;
    case TEXTCAPS:
      return 0;
    case ASPECTX:
    case ASPECTY:
      return 36;
    case ASPECTXY:
      return 51;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return 96;
    case SIZEPALETTE:
    case NUMRESERVED:
      return 0;
    case PHYSICALWIDTH:
    case PHYSICALHEIGHT:
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY:
    case SCALINGFACTORX:
    case SCALINGFACTORY:
    case BLTALIGNMENT:
      return 0;
    case VREFRESH:
      return 60;
    default:
      return CommonDeviceCaps(index);
  }
}

BOOL GdiFlush() { return 1; }

// ---- attributes ----------------------------------------------------------

#define KALV_GDI_ATTR(Type, Set, Get, field, bad)  \
  Type Set(HDC hdc, Type v) {                     \
    DcObj* dc = FindDc(hdc);                      \
    if (!dc) return bad;                          \
    Type old = dc->st.field;                      \
    dc->st.field = v;                             \
    if (dc->meta) MetaNote(dc, MetaOp::Set, {int(v)}); \
    return old;                                   \
  }                                               \
  Type Get(HDC hdc) {                             \
    DcObj* dc = FindDc(hdc);                      \
    return dc ? dc->st.field : bad;               \
  }

KALV_GDI_ATTR(COLORREF, SetTextColor, GetTextColor, text, CLR_INVALID)
KALV_GDI_ATTR(COLORREF, SetBkColor, GetBkColor, bk, CLR_INVALID)
KALV_GDI_ATTR(UINT, SetTextAlign, GetTextAlign, align, GDI_ERROR)
#undef KALV_GDI_ATTR

#define KALV_GDI_MODE(Set, Get, field, lo, hi) \
  int Set(HDC hdc, int v) {                    \
    DcObj* dc = FindDc(hdc);                   \
    if (!dc || v < lo || v > hi) return 0;     \
    int old = dc->st.field;                    \
    dc->st.field = v;                          \
    if (dc->meta) MetaNote(dc, MetaOp::Set, {v}); \
    return old;                                \
  }                                            \
  int Get(HDC hdc) {                           \
    DcObj* dc = FindDc(hdc);                   \
    return dc ? dc->st.field : 0;              \
  }

KALV_GDI_MODE(SetBkMode, GetBkMode, bkMode, TRANSPARENT, OPAQUE)
KALV_GDI_MODE(SetROP2, GetROP2, rop2, R2_BLACK, R2_WHITE)
KALV_GDI_MODE(SetPolyFillMode, GetPolyFillMode, polyFill, ALTERNATE, WINDING)
KALV_GDI_MODE(SetStretchBltMode, GetStretchBltMode, stretchMode, BLACKONWHITE, HALFTONE)
#undef KALV_GDI_MODE

BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* lppt) {
  DcObj* dc = FindDc(hdc);
  if (!dc) return 0;
  if (lppt) *lppt = dc->st.brushOrg;
  dc->st.brushOrg = {x, y};
  if (dc->meta) MetaNote(dc, MetaOp::SetBrushOrg, {x, y});
  return 1;
}

BOOL GetBrushOrgEx(HDC hdc, POINT* lppt) {
  DcObj* dc = FindDc(hdc);
  if (!dc || !lppt) return 0;
  *lppt = dc->st.brushOrg;
  return 1;
}

// ---- coordinates ---------------------------------------------------------

int SetMapMode(HDC hdc, int iMode) {
  DcObj* dc = FindDc(hdc);
  if (!dc || iMode < MM_TEXT || iMode > MM_ANISOTROPIC) return 0;
  DcState& s = dc->st;
  int old = s.mapMode;
  if (iMode == old && Scalable(s)) {
    if (dc->meta) MetaNote(dc, MetaOp::SetMapMode, {iMode});
    return old;
  }
  // Logical units per inch of the fixed modes, at the device's pixels per
  // inch (96 on the screen and on metafile contexts).
  const LONG dpi = GetDeviceCaps(hdc, LOGPIXELSX);
  auto fixed = [&](LONG unitsPerInch) {
    s.winExt = {unitsPerInch, unitsPerInch};
    s.vpExt = {dpi, -dpi};
  };
  switch (iMode) {
    case MM_TEXT:
      s.winExt = {1, 1};
      s.vpExt = {1, 1};
      break;
    case MM_LOMETRIC:
    case MM_ISOTROPIC:
      if (iMode == MM_LOMETRIC || !Scalable(s)) fixed(254);
      break;
    case MM_HIMETRIC:
      fixed(2540);
      break;
    case MM_LOENGLISH:
      fixed(100);
      break;
    case MM_HIENGLISH:
      fixed(1000);
      break;
    case MM_TWIPS:
      fixed(1440);
      break;
    case MM_ANISOTROPIC:
      break;
  }
  s.mapMode = iMode;
  IsotropicFix(s);
  if (dc->meta) MetaNote(dc, MetaOp::SetMapMode, {iMode});
  return old;
}

int GetMapMode(HDC hdc) {
  DcObj* dc = FindDc(hdc);
  return dc ? dc->st.mapMode : 0;
}

BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* lppt) {
  DcObj* dc = FindDc(hdc);
  if (!dc) return 0;
  if (lppt) *lppt = dc->st.winOrg;
  dc->st.winOrg = {x, y};
  if (dc->meta) MetaNote(dc, MetaOp::SetWindowOrg, {x, y});
  return 1;
}

BOOL GetWindowOrgEx(HDC hdc, POINT* lppoint) {
  DcObj* dc = FindDc(hdc);
  if (!dc || !lppoint) return 0;
  *lppoint = dc->st.winOrg;
  return 1;
}

BOOL OffsetWindowOrgEx(HDC hdc, int x, int y, POINT* lppt) {
  DcObj* dc = FindDc(hdc);
  if (!dc) return 0;
  if (lppt) *lppt = dc->st.winOrg;
  dc->st.winOrg.x += x;
  dc->st.winOrg.y += y;
  if (dc->meta) MetaNote(dc, MetaOp::OffsetWindowOrg, {x, y});
  return 1;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* lppt) {
  DcObj* dc = FindDc(hdc);
  if (!dc) return 0;
  if (lppt) *lppt = dc->st.vpOrg;
  dc->st.vpOrg = {x, y};
  if (dc->meta) MetaNote(dc, MetaOp::SetViewportOrg, {x, y});
  return 1;
}

BOOL GetViewportOrgEx(HDC hdc, POINT* lppoint) {
  DcObj* dc = FindDc(hdc);
  if (!dc || !lppoint) return 0;
  *lppoint = dc->st.vpOrg;
  return 1;
}

BOOL OffsetViewportOrgEx(HDC hdc, int x, int y, POINT* lppt) {
  DcObj* dc = FindDc(hdc);
  if (!dc) return 0;
  if (lppt) *lppt = dc->st.vpOrg;
  dc->st.vpOrg.x += x;
  dc->st.vpOrg.y += y;
  if (dc->meta) MetaNote(dc, MetaOp::OffsetViewportOrg, {x, y});
  return 1;
}

BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* lpsz) {
  DcObj* dc = FindDc(hdc);
  if (!dc) return 0;
  if (lpsz) *lpsz = dc->st.winExt;
  // A metafile keeps the call whatever the mode: it may be played in another.
  if (dc->meta) MetaNote(dc, MetaOp::SetWindowExt, {x, y});
  if (!Scalable(dc->st)) return 1;
  if (x == 0 || y == 0) return 0;
  dc->st.winExt = {x, y};
  IsotropicFix(dc->st);
  return 1;
}

BOOL GetWindowExtEx(HDC hdc, SIZE* lpsize) {
  DcObj* dc = FindDc(hdc);
  if (!dc || !lpsize) return 0;
  *lpsize = dc->st.winExt;
  return 1;
}

BOOL ScaleWindowExtEx(HDC hdc, int xn, int xd, int yn, int yd, SIZE* lpsz) {
  DcObj* dc = FindDc(hdc);
  if (!dc) return 0;
  if (lpsz) *lpsz = dc->st.winExt;
  // A metafile keeps the call whatever the mode: it may be played in another.
  if (dc->meta) MetaNote(dc, MetaOp::ScaleWindowExt, {xn, xd, yn, yd});
  if (!Scalable(dc->st)) return 1;
  if (xd == 0 || yd == 0) return 0;
  LONG cx = LONG(int64_t(dc->st.winExt.cx) * xn / xd);
  LONG cy = LONG(int64_t(dc->st.winExt.cy) * yn / yd);
  if (cx == 0 || cy == 0) return 0;
  dc->st.winExt = {cx, cy};
  IsotropicFix(dc->st);
  return 1;
}

BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* lpsz) {
  DcObj* dc = FindDc(hdc);
  if (!dc) return 0;
  if (lpsz) *lpsz = dc->st.vpExt;
  // A metafile keeps the call whatever the mode: it may be played in another.
  if (dc->meta) MetaNote(dc, MetaOp::SetViewportExt, {x, y});
  if (!Scalable(dc->st)) return 1;
  if (x == 0 || y == 0) return 0;
  dc->st.vpExt = {x, y};
  IsotropicFix(dc->st);
  return 1;
}

BOOL GetViewportExtEx(HDC hdc, SIZE* lpsize) {
  DcObj* dc = FindDc(hdc);
  if (!dc || !lpsize) return 0;
  *lpsize = dc->st.vpExt;
  return 1;
}

BOOL ScaleViewportExtEx(HDC hdc, int xn, int xd, int yn, int yd, SIZE* lpsz) {
  DcObj* dc = FindDc(hdc);
  if (!dc) return 0;
  if (lpsz) *lpsz = dc->st.vpExt;
  // A metafile keeps the call whatever the mode: it may be played in another.
  if (dc->meta) MetaNote(dc, MetaOp::ScaleViewportExt, {xn, xd, yn, yd});
  if (!Scalable(dc->st)) return 1;
  if (xd == 0 || yd == 0) return 0;
  LONG cx = LONG(int64_t(dc->st.vpExt.cx) * xn / xd);
  LONG cy = LONG(int64_t(dc->st.vpExt.cy) * yn / yd);
  if (cx == 0 || cy == 0) return 0;
  dc->st.vpExt = {cx, cy};
  IsotropicFix(dc->st);
  return 1;
}

BOOL LPtoDP(HDC hdc, POINT* lppt, int c) {
  DcObj* dc = FindDc(hdc);
  if (!dc || (c > 0 && !lppt)) return 0;
  for (int i = 0; i < c; ++i) lppt[i] = LpToDp(dc->st, lppt[i].x, lppt[i].y);
  return 1;
}

BOOL DPtoLP(HDC hdc, POINT* lppt, int c) {
  DcObj* dc = FindDc(hdc);
  if (!dc || (c > 0 && !lppt)) return 0;
  for (int i = 0; i < c; ++i) lppt[i] = DpToLp(dc->st, lppt[i].x, lppt[i].y);
  return 1;
}

// ---- rectangle arithmetic ------------------------------------------------

BOOL SetRect(RECT* lprc, int xLeft, int yTop, int xRight, int yBottom) {
  if (!lprc) return 0;
  *lprc = {xLeft, yTop, xRight, yBottom};
  return 1;
}

BOOL SetRectEmpty(RECT* lprc) { return SetRect(lprc, 0, 0, 0, 0); }

BOOL CopyRect(RECT* lprcDst, const RECT* lprcSrc) {
  if (!lprcDst || !lprcSrc) return 0;
  *lprcDst = *lprcSrc;
  return 1;
}

BOOL IsRectEmpty(const RECT* lprc) {
  return !lprc || lprc->left >= lprc->right || lprc->top >= lprc->bottom;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
         a->bottom == b->bottom;
}

BOOL PtInRect(const RECT* lprc, POINT pt) {
  return lprc && pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top &&
         pt.y < lprc->bottom;
}

BOOL OffsetRect(RECT* lprc, int dx, int dy) {
  if (!lprc) return 0;
  lprc->left += dx;
  lprc->right += dx;
  lprc->top += dy;
  lprc->bottom += dy;
  return 1;
}

BOOL InflateRect(RECT* lprc, int dx, int dy) {
  if (!lprc) return 0;
  lprc->left -= dx;
  lprc->right += dx;
  lprc->top -= dy;
  lprc->bottom += dy;
  return 1;
}

BOOL IntersectRect(RECT* d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return 0;
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    *d = {0, 0, 0, 0};
    return 0;
  }
  *d = r;
  return 1;
}

BOOL UnionRect(RECT* d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return 0;
  bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
  if (ea && eb) {
    *d = {0, 0, 0, 0};
    return 0;
  }
  if (ea) {
    *d = *b;
    return 1;
  }
  if (eb) {
    *d = *a;
    return 1;
  }
  *d = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
        std::max(a->bottom, b->bottom)};
  return 1;
}

int MulDiv(int nNumber, int nNumerator, int nDenominator) {
  if (nDenominator == 0) return -1;
  int64_t p = int64_t(nNumber) * nNumerator;
  int64_t d = nDenominator;
  if (d < 0) p = -p, d = -d;
  // Rounds halves away from zero.
  int64_t q = p >= 0 ? (p + d / 2) / d : -((-p + d / 2) / d);
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return int(q);
}

}  // namespace platform::gdi
