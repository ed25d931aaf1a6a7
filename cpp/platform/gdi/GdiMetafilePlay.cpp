// The metafile players and the metafile objects: bytes are checked when a
// metafile is made of them, and every record is read within its own size
// when it is played.
#include <fcntl.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/gdi/GdiMetafileRec.h"
#include "platform/os/FileIo.h"

namespace platform::gdi {
namespace detail {
namespace {

constexpr size_t kMaxMetafile = size_t(256) << 20;

// The eight one-byte fields of a font record, the same in both layouts.
void FontBytesRead(Cursor& c, LOGFONTA& lf) {
  lf.lfItalic = BYTE(c.U8());
  lf.lfUnderline = BYTE(c.U8());
  lf.lfStrikeOut = BYTE(c.U8());
  lf.lfCharSet = BYTE(c.U8());
  lf.lfOutPrecision = BYTE(c.U8());
  lf.lfClipPrecision = BYTE(c.U8());
  lf.lfQuality = BYTE(c.U8());
  lf.lfPitchAndFamily = BYTE(c.U8());
}

MetafileObj* FindMf(const void* h, DWORD type) {
  Object* o = Find(h);
  return (o && o->type == type && !o->deleted) ? static_cast<MetafileObj*>(o) : nullptr;
}

bool ReadFileWhole(const char* name, std::vector<uint8_t>& out) {
  platform::os::FileStatus st;
  if (!name || platform::os::FileStat(name, st) != 0 || !st.bIsRegular) return Damage("file cannot be read");
  if (st.w8Size > kMaxMetafile) return Damage("file too large");
  int fd = platform::os::FileOpen(name, O_RDONLY, 0);
  if (fd < 0) return Damage("file cannot be opened");
  out.resize(size_t(st.w8Size));
  int64_t n = platform::os::FileRead(fd, out.data(), out.size());
  platform::os::FileClose(fd);
  if (n != int64_t(out.size())) return Damage("file cannot be read");
  return true;
}

// ---- checks of whole metafiles -------------------------------------------

bool WmfCheck(const uint8_t* p, size_t cb) {
  if (!p || cb < 18) return Damage("metafile header truncated");
  const uint16_t type = Le16(p), hdr = Le16(p + 2), version = Le16(p + 4);
  if ((type != 1 && type != 2) || hdr != 9 || (version != 0x0100 && version != 0x0300))
    return Damage("not a metafile header");
  size_t i = 18;
  while (true) {
    if (cb - i < 6) return Damage("metafile record truncated at byte " + std::to_string(i));
    const uint64_t words = Le32(p + i);
    const uint16_t fn = Le16(p + i + 4);
    if (words < 3 || words * 2 > cb - i)
      return Damage("metafile record size beyond the block at byte " + std::to_string(i));
    i += size_t(words) * 2;
    if (fn == 0) return true;
  }
}

bool EmfCheck(const uint8_t* p, size_t cb) {
  if (!p || cb < 88) return Damage("enhanced metafile header truncated");
  const uint32_t type = Le32(p), size = Le32(p + 4);
  if (type != EMR_HEADER || Le32(p + 40) != ENHMETA_SIGNATURE) return Damage("not an enhanced metafile header");
  if (size < 88 || size % 4 || size > cb) return Damage("enhanced metafile header size beyond the block");
  const uint32_t bytes = Le32(p + 48);
  if (bytes > cb) return Damage("enhanced metafile longer than its block");
  if (bytes && bytes < size) return Damage("enhanced metafile shorter than its header");
  const uint32_t nDesc = Le32(p + 60), offDesc = Le32(p + 64);
  if (nDesc && (offDesc < 88 || offDesc > size || uint64_t(nDesc) * 2 > size - offDesc))
    return Damage("enhanced metafile description beyond its header");
  size_t i = size;
  const size_t end = bytes ? bytes : cb;
  while (true) {
    if (end - i < 8) return Damage("enhanced metafile record truncated at byte " + std::to_string(i));
    const uint32_t t = Le32(p + i), n = Le32(p + i + 4);
    if (n < 8 || n % 4 || n > end - i)
      return Damage("enhanced metafile record size beyond the block at byte " + std::to_string(i));
    i += n;
    if (t == EMR_EOF) return true;
  }
}

// ---- playing the old layout ----------------------------------------------

// A packed DIB inside a record, checked.
struct DibIn {
  const uint8_t* info = nullptr;
  size_t cbInfo = 0;
  const uint8_t* bits = nullptr;
  size_t cbBits = 0;
};
bool DibAt(const uint8_t* p, size_t cb, UINT usage, DibIn& d) {
  size_t info = 0, bits = 0;
  if (!DibLayout(p, cb, usage, &info, &bits)) return false;
  if (bits > cb - info) return Damage("DIB bits beyond their record");
  d = {p, info, p + info, bits};
  return true;
}

int StretchDibIn(HDC hdc, int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs, const DibIn& d,
                 UINT usage, DWORD rop) {
  constexpr int kLimit = 1 << 27;  // the device range
  for (int v : {xs, ys, ws, hs})
    if (v < -kLimit || v > kLimit) return 0;
  // Coded rows are expanded through a bitmap of their own.
  if (d.cbInfo >= 40 && (Le32(d.info + 16) == BI_RLE8 || Le32(d.info + 16) == BI_RLE4)) {
    HBITMAP bm = BitmapOfDib(d.info, d.cbInfo, d.bits, d.cbBits, usage);
    if (!bm) return 0;
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(mem, bm);
    const int h = int32_t(Le32(d.info + 8));
    BOOL ok = StretchBlt(hdc, xd, yd, wd, hd, mem, xs, h - ys - hs, ws, hs, rop);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bm);
    return ok ? std::abs(hs) : 0;
  }
  // Records place their DIBs on any even byte: the header is read from an
  // aligned copy.
  std::vector<uint32_t> info((d.cbInfo + 3) / 4);
  std::memcpy(info.data(), d.info, d.cbInfo);
  return StretchDIBits(hdc, xd, yd, wd, hd, xs, ys, ws, hs, d.bits, reinterpret_cast<const BITMAPINFO*>(info.data()),
                       usage, rop);
}

HBRUSH BrushOfDib(const DibIn& d, UINT usage) {
  HBITMAP bm = BitmapOfDib(d.info, d.cbInfo, d.bits, d.cbBits, usage);
  if (!bm) return nullptr;
  HBRUSH b = CreatePatternBrush(bm);
  DeleteObject(bm);
  return b;
}

struct WmfPlayer {
  HDC hdc;
  std::vector<HGDIOBJ> table;

  // An object the layer cannot make takes its place as a stock object of
  // its kind, so that the later indices stay right.
  bool Store(HGDIOBJ h, int stock = DEFAULT_PALETTE) {
    if (!h) h = GetStockObject(stock);
    for (auto& s : table)
      if (!s) {
        s = h;
        return true;
      }
    if (h) DeleteObject(h);
    return Damage("metafile object table full");
  }

  bool Record(uint16_t fn, Cursor& c) {
    auto pt = [&](int n) {
      std::vector<POINT> v(size_t(std::max(n, 0)));
      for (auto& q : v) {
        q.x = c.I16();
        q.y = c.I16();
      }
      return v;
    };
    switch (fn) {
      case 0x0201: SetBkColor(hdc, c.U32()); break;
      case 0x0209: SetTextColor(hdc, c.U32()); break;
      case 0x0102: SetBkMode(hdc, int(c.U16())); break;
      case 0x012E: SetTextAlign(hdc, c.U16()); break;
      case 0x0104: SetROP2(hdc, int(c.U16())); break;
      case 0x0106: SetPolyFillMode(hdc, int(c.U16())); break;
      case 0x0107: SetStretchBltMode(hdc, int(c.U16())); break;
      case 0x0103: SetMapMode(hdc, int(c.U16())); break;
      case 0x020B: case 0x020C: case 0x020D: case 0x020E: case 0x020F: case 0x0211: case 0x0213:
      case 0x0214: {
        const int y = c.I16(), x = c.I16();
        if (!c.Ok()) break;
        switch (fn) {
          case 0x020B: SetWindowOrgEx(hdc, x, y, nullptr); break;
          case 0x020C: SetWindowExtEx(hdc, x, y, nullptr); break;
          case 0x020D: SetViewportOrgEx(hdc, x, y, nullptr); break;
          case 0x020E: SetViewportExtEx(hdc, x, y, nullptr); break;
          case 0x020F: OffsetWindowOrgEx(hdc, x, y, nullptr); break;
          case 0x0211: OffsetViewportOrgEx(hdc, x, y, nullptr); break;
          case 0x0213: LineTo(hdc, x, y); break;
          default: MoveToEx(hdc, x, y, nullptr);
        }
        break;
      }
      case 0x0410: case 0x0412: {
        const int yd = c.I16(), yn = c.I16(), xd = c.I16(), xn = c.I16();
        if (!c.Ok()) break;
        if (fn == 0x0410) ScaleWindowExtEx(hdc, xn, xd, yn, yd, nullptr);
        else ScaleViewportExtEx(hdc, xn, xd, yn, yd, nullptr);
        break;
      }
      case 0x001E: SaveDC(hdc); break;
      case 0x0127: {
        const int n = c.I16();
        if (c.Ok()) RestoreDC(hdc, n);
        break;
      }
      case 0x0415: case 0x0416: case 0x041B: case 0x0418: {
        const int b = c.I16(), r = c.I16(), t = c.I16(), l = c.I16();
        if (!c.Ok()) break;
        if (fn == 0x0415) ExcludeClipRect(hdc, l, t, r, b);
        else if (fn == 0x0416) IntersectClipRect(hdc, l, t, r, b);
        else if (fn == 0x041B) Rectangle(hdc, l, t, r, b);
        else Ellipse(hdc, l, t, r, b);
        break;
      }
      case 0x0817: case 0x0830: {
        int a[8];
        for (int& v : a) v = c.I16();
        if (!c.Ok()) break;
        if (fn == 0x0817) Arc(hdc, a[7], a[6], a[5], a[4], a[3], a[2], a[1], a[0]);
        else Chord(hdc, a[7], a[6], a[5], a[4], a[3], a[2], a[1], a[0]);
        break;
      }
      case 0x041F: {
        const COLORREF col = c.U32();
        const int y = c.I16(), x = c.I16();
        if (c.Ok()) SetPixelV(hdc, x, y, col);
        break;
      }
      case 0x061D: {
        const DWORD rop = c.U32();
        const int h = c.I16(), w = c.I16(), y = c.I16(), x = c.I16();
        if (c.Ok()) PatBlt(hdc, x, y, w, h, rop);
        break;
      }
      case 0x0324: case 0x0325: {
        const int n = c.I16();
        if (n < 0 || size_t(n) * 4 > c.Left()) return Damage("metafile point count beyond its record");
        std::vector<POINT> v = pt(n);
        if (fn == 0x0324) Polygon(hdc, v.data(), n);
        else Polyline(hdc, v.data(), n);
        break;
      }
      case 0x0538: {
        const int polys = c.I16();
        if (polys < 0 || size_t(polys) * 2 > c.Left()) return Damage("metafile polygon count beyond its record");
        std::vector<int> counts(static_cast<size_t>(polys));
        size_t total = 0;
        for (int& n : counts) {
          n = c.I16();
          if (n < 0) return Damage("metafile polygon count negative");
          total += size_t(n);
        }
        if (total * 4 > c.Left()) return Damage("metafile point count beyond its record");
        for (int n : counts) {
          std::vector<POINT> v = pt(n);
          Polygon(hdc, v.data(), n);
        }
        break;
      }
      case 0x012D: case 0x01F0: {
        const size_t i = c.U16();
        if (!c.Ok()) break;
        if (i >= table.size() || !table[i]) return Damage("metafile object index " + std::to_string(i) + " unknown");
        if (fn == 0x012D) {
          SelectObject(hdc, table[i]);
        } else {
          DeleteObject(table[i]);
          table[i] = nullptr;
        }
        break;
      }
      case 0x02FA: {
        const UINT style = c.U16();
        const int w = c.I16();
        c.I16();
        const COLORREF col = c.U32();
        if (!c.Ok()) break;
        HPEN pen;
        if ((style & (PS_ENDCAP_MASK | PS_JOIN_MASK)) && w > 1) {
          LOGBRUSH lb{BS_SOLID, col, 0};
          pen = ExtCreatePen(PS_GEOMETRIC | (style & (PS_STYLE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK)), DWORD(w),
                             &lb, 0, nullptr);
        } else {
          pen = CreatePen(int(style & PS_STYLE_MASK), w, col);
        }
        if (!Store(pen, BLACK_PEN)) return false;
        break;
      }
      case 0x02FC: {
        const UINT style = c.U16();
        const COLORREF col = c.U32();
        const int hatch = c.I16();
        if (!c.Ok()) break;
        HBRUSH b = style == BS_HATCHED ? CreateHatchBrush(hatch, col)
                   : style == BS_NULL  ? static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))
                                       : CreateSolidBrush(col);
        if (!Store(b, WHITE_BRUSH)) return false;
        break;
      }
      case 0x0142: {
        c.U16();
        const UINT usage = c.U16();
        if (!c.Ok()) break;
        DibIn d;
        if (!DibAt(c.Here(), c.Left(), usage, d)) return false;
        if (!Store(BrushOfDib(d, usage), WHITE_BRUSH)) return false;
        break;
      }
      case 0x02FB: {
        LOGFONTA lf{};
        lf.lfHeight = c.I16();
        lf.lfWidth = c.I16();
        lf.lfEscapement = c.I16();
        lf.lfOrientation = c.I16();
        lf.lfWeight = c.I16();
        FontBytesRead(c, lf);
        if (!c.Ok()) break;
        const size_t n = std::min<size_t>(c.Left(), 31);
        std::memcpy(lf.lfFaceName, c.Here(), n);
        lf.lfFaceName[n] = 0;
        if (!Store(CreateFontIndirectA(&lf), SYSTEM_FONT)) return false;
        break;
      }
      case 0x0A32: {
        const int y = c.I16(), x = c.I16(), n = c.I16();
        const UINT opts = c.U16();
        if (!c.Ok()) break;
        if (n < 0) return Damage("metafile text length negative");
        RECT rc{};
        const bool withRect = (opts & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
        if (withRect) {
          rc.left = c.I16();
          rc.top = c.I16();
          rc.right = c.I16();
          rc.bottom = c.I16();
        }
        if (!c.Ok() || size_t(n) > c.Left()) return Damage("metafile text beyond its record");
        std::string s(reinterpret_cast<const char*>(c.Here()), size_t(n));
        c.Skip((size_t(n) + 1) / 2 * 2);
        std::vector<INT> dx;
        if (c.Ok() && c.Left() >= size_t(n) * 2) {
          dx.resize(size_t(n));
          for (INT& d : dx) d = c.I16();
        }
        ExtTextOutA(hdc, x, y, opts, withRect ? &rc : nullptr, s.data(), UINT(n), dx.empty() ? nullptr : dx.data());
        return true;
      }
      case 0x0B41: case 0x0940: {
        // Without a source the blits carry no bitmap: a pattern blit.
        const DWORD rop = c.U32();
        if (Rop3UsesSource(rop)) {
          int a[8];
          if (fn == 0x0B41) {
            for (int& v : a) v = c.I16();
          } else {
            const int ys = c.I16(), xs = c.I16(), h = c.I16(), w = c.I16(), yd = c.I16(), xd = c.I16();
            const int b[8] = {h, w, ys, xs, h, w, yd, xd};
            std::copy(b, b + 8, a);
          }
          if (!c.Ok()) break;
          DibIn d;
          if (!DibAt(c.Here(), c.Left(), DIB_RGB_COLORS, d)) return false;
          StretchDibIn(hdc, a[7], a[6], a[5], a[4], a[3], a[2], a[1], a[0], d, DIB_RGB_COLORS, rop);
          return true;
        }
        c.Skip(fn == 0x0B41 ? 10 : 6);
        const int h = c.I16(), w = c.I16(), y = c.I16(), x = c.I16();
        if (c.Ok()) PatBlt(hdc, x, y, w, h, rop);
        break;
      }
      case 0x0521: {
        const int n = c.I16();
        if (n < 0 || size_t(n) > c.Left()) return Damage("metafile text beyond its record");
        std::string t(reinterpret_cast<const char*>(c.Here()), size_t(n));
        c.Skip((size_t(n) + 1) / 2 * 2);
        const int y = c.I16(), x = c.I16();
        if (c.Ok()) TextOutA(hdc, x, y, t.data(), n);
        break;
      }
      // Objects the layer does not make still take their place in the table.
      case 0x00F7: case 0x01F9: case 0x06FF:
        if (!Store(GetStockObject(DEFAULT_PALETTE))) return false;
        return true;
      case 0x0F43: {
        const DWORD rop = c.U32();
        const UINT usage = c.U16();
        int a[8];
        for (int& v : a) v = c.I16();
        if (!c.Ok()) break;
        DibIn d;
        if (!DibAt(c.Here(), c.Left(), usage, d)) return false;
        StretchDibIn(hdc, a[7], a[6], a[5], a[4], a[3], a[2], a[1], a[0], d, usage, rop);
        return true;
      }
      default:
        return true;  // records the layer does not play are passed over
    }
    if (!c.Ok()) return Damage("metafile record " + std::to_string(fn) + " shorter than its parameters");
    return true;
  }
};

// ---- playing the enhanced layout -----------------------------------------

constexpr uint32_t kMaxClipRects = 1 << 16;

// A target pixel coordinate, held within the device range.
int Dev(double v) { return int(std::lround(std::clamp(v, -double(1 << 27), double(1 << 27)))); }

struct EmfPlayer {
  HDC hdc = nullptr;
  HDC shadow = nullptr;  // follows the picture's own mapping
  std::vector<HGDIOBJ> table;
  double sx = 1, sy = 1, ox = 0, oy = 0;  // picture device -> target device
  int saves = 0;                           // SaveDC records not yet restored

  // The target's mapping: the picture's mapping followed by the fit of its
  // frame into the rectangle.
  void Compose() {
    POINT wo, vo;
    SIZE we, ve;
    GetWindowOrgEx(shadow, &wo);
    GetWindowExtEx(shadow, &we);
    GetViewportOrgEx(shadow, &vo);
    GetViewportExtEx(shadow, &ve);
    int k = 1;
    if (sx != 1 || sy != 1) {
      const double big = std::max({std::abs(double(we.cx)), std::abs(double(we.cy)), std::abs(ve.cx * sx),
                                   std::abs(ve.cy * sy), 1.0});
      while (k < 4096 && big * k * 2 < 1e9) k *= 2;
    }
    SetMapMode(hdc, MM_ANISOTROPIC);
    SetWindowOrgEx(hdc, wo.x, wo.y, nullptr);
    SetWindowExtEx(hdc, we.cx * k, we.cy * k, nullptr);
    SetViewportExtEx(hdc, int(std::lround(ve.cx * sx * k)), int(std::lround(ve.cy * sy * k)), nullptr);
    SetViewportOrgEx(hdc, int(std::lround(vo.x * sx + ox)), int(std::lround(vo.y * sy + oy)), nullptr);
  }

  HGDIOBJ* Slot(uint32_t ih) { return ih > 0 && ih < table.size() ? &table[ih] : nullptr; }
  bool Store(uint32_t ih, HGDIOBJ h, int stock) {
    if (!h) h = GetStockObject(stock);
    HGDIOBJ* s = Slot(ih);
    if (!s) {
      if (h) DeleteObject(h);
      return Damage("enhanced metafile object index " + std::to_string(ih) + " out of range");
    }
    if (*s) DeleteObject(*s);
    *s = h;
    return true;
  }
  bool DibOf(const uint8_t* rec, size_t size, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits, uint32_t cbBits,
             UINT usage, DibIn& d) {
    if (offBmi > size || cbBmi > size - offBmi || offBits > size || cbBits > size - offBits)
      return Damage("enhanced metafile bitmap beyond its record");
    size_t info = 0, bits = 0;
    if (!DibLayout(rec + offBmi, cbBmi, usage, &info, &bits)) return false;
    if (bits > cbBits) return Damage("enhanced metafile bitmap bits beyond their size");
    d = {rec + offBmi, info, rec + offBits, bits};
    return true;
  }

  bool Record(const uint8_t* rec, size_t size) {
    const uint32_t type = Le32(rec);
    Cursor c(rec + 8, size - 8);
    auto rect = [&](RECT& r) {
      r.left = c.I32();
      r.top = c.I32();
      r.right = c.I32();
      r.bottom = c.I32();
    };
    switch (type) {
      case EMR_HEADER: case EMR_EOF: return true;
      case EMR_SETTEXTCOLOR: SetTextColor(hdc, c.U32()); break;
      case EMR_SETBKCOLOR: SetBkColor(hdc, c.U32()); break;
      case EMR_SETBKMODE: SetBkMode(hdc, int(c.U32())); break;
      case EMR_SETTEXTALIGN: SetTextAlign(hdc, c.U32()); break;
      case EMR_SETROP2: SetROP2(hdc, int(c.U32())); break;
      case EMR_SETPOLYFILLMODE: SetPolyFillMode(hdc, int(c.U32())); break;
      case EMR_SETSTRETCHBLTMODE: SetStretchBltMode(hdc, int(c.U32())); break;
      case EMR_SETMAPMODE: case EMR_SETWINDOWORGEX: case EMR_SETWINDOWEXTEX: case EMR_SETVIEWPORTORGEX:
      case EMR_SETVIEWPORTEXTEX: {
        const int x = c.I32(), y = type == EMR_SETMAPMODE ? 0 : c.I32();
        if (!c.Ok()) break;
        if (type == EMR_SETMAPMODE) SetMapMode(shadow, x);
        else if (type == EMR_SETWINDOWORGEX) SetWindowOrgEx(shadow, x, y, nullptr);
        else if (type == EMR_SETWINDOWEXTEX) SetWindowExtEx(shadow, x, y, nullptr);
        else if (type == EMR_SETVIEWPORTORGEX) SetViewportOrgEx(shadow, x, y, nullptr);
        else SetViewportExtEx(shadow, x, y, nullptr);
        Compose();
        break;
      }
      case EMR_SCALEWINDOWEXTEX: case EMR_SCALEVIEWPORTEXTEX: {
        const int xn = c.I32(), xd = c.I32(), yn = c.I32(), yd = c.I32();
        if (!c.Ok()) break;
        if (type == EMR_SCALEWINDOWEXTEX) ScaleWindowExtEx(shadow, xn, xd, yn, yd, nullptr);
        else ScaleViewportExtEx(shadow, xn, xd, yn, yd, nullptr);
        Compose();
        break;
      }
      case EMR_SETBRUSHORGEX: {
        const int x = c.I32(), y = c.I32();
        if (c.Ok()) SetBrushOrgEx(hdc, int(std::lround(x * sx + ox)), int(std::lround(y * sy + oy)), nullptr);
        break;
      }
      case EMR_SAVEDC:
        SaveDC(hdc);
        SaveDC(shadow);
        ++saves;
        break;
      case EMR_RESTOREDC: {
        const int n = c.I32();
        if (!c.Ok()) break;
        // Only the picture's own saved states can be restored.
        const int level = n < 0 ? -n : saves + 1;
        if (n >= 0 || level > saves) break;
        RestoreDC(hdc, n);
        RestoreDC(shadow, n);
        saves -= level;
        Compose();
        break;
      }
      case EMR_MOVETOEX: case EMR_LINETO: {
        const int x = c.I32(), y = c.I32();
        if (!c.Ok()) break;
        if (type == EMR_LINETO) LineTo(hdc, x, y);
        else MoveToEx(hdc, x, y, nullptr);
        break;
      }
      case EMR_SETPIXELV: {
        const int x = c.I32(), y = c.I32();
        const COLORREF col = c.U32();
        if (c.Ok()) SetPixelV(hdc, x, y, col);
        break;
      }
      case EMR_INTERSECTCLIPRECT: case EMR_EXCLUDECLIPRECT: case EMR_RECTANGLE: case EMR_ELLIPSE: {
        RECT r;
        rect(r);
        if (!c.Ok()) break;
        if (type == EMR_INTERSECTCLIPRECT) IntersectClipRect(hdc, r.left, r.top, r.right, r.bottom);
        else if (type == EMR_EXCLUDECLIPRECT) ExcludeClipRect(hdc, r.left, r.top, r.right, r.bottom);
        else if (type == EMR_RECTANGLE) Rectangle(hdc, r.left, r.top, r.right, r.bottom);
        else Ellipse(hdc, r.left, r.top, r.right, r.bottom);
        break;
      }
      case EMR_ARC: case EMR_CHORD: {
        int a[8];
        for (int& v : a) v = c.I32();
        if (!c.Ok()) break;
        if (type == EMR_ARC) Arc(hdc, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
        else Chord(hdc, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
        break;
      }
      case EMR_POLYLINE: case EMR_POLYGON: {
        c.Skip(16);
        const uint32_t n = c.U32();
        if (!c.Ok() || n > c.Left() / 8) return Damage("enhanced metafile point count beyond its record");
        std::vector<POINT> v(n);
        for (auto& q : v) {
          q.x = c.I32();
          q.y = c.I32();
        }
        if (type == EMR_POLYGON) Polygon(hdc, v.data(), int(n));
        else Polyline(hdc, v.data(), int(n));
        break;
      }
      case EMR_SELECTOBJECT: {
        const uint32_t ih = c.U32();
        if (!c.Ok()) break;
        if (ih & 0x80000000u) {
          const uint32_t i = ih & 0x7FFFFFFFu;
          HGDIOBJ s = i <= uint32_t(DEFAULT_GUI_FONT) ? GetStockObject(int(i)) : nullptr;
          if (!s) return Damage("enhanced metafile stock object " + std::to_string(i) + " unknown");
          SelectObject(hdc, s);
          break;
        }
        HGDIOBJ* s = Slot(ih);
        if (!s || !*s) return Damage("enhanced metafile object index " + std::to_string(ih) + " unknown");
        SelectObject(hdc, *s);
        break;
      }
      case EMR_DELETEOBJECT: {
        const uint32_t ih = c.U32();
        if (!c.Ok()) break;
        HGDIOBJ* s = Slot(ih);
        if (!s || !*s) return Damage("enhanced metafile object index " + std::to_string(ih) + " unknown");
        DeleteObject(*s);
        *s = nullptr;
        break;
      }
      case EMR_CREATEPEN: {
        const uint32_t ih = c.U32(), style = c.U32();
        const int w = c.I32();
        c.I32();
        const COLORREF col = c.U32();
        if (!c.Ok()) break;
        return Store(ih, CreatePen(int(style), w, col), BLACK_PEN);
      }
      case EMR_EXTCREATEPEN: {
        const uint32_t ih = c.U32();
        c.Skip(16);
        const uint32_t style = c.U32(), w = c.U32(), bstyle = c.U32();
        const COLORREF col = c.U32();
        const uint32_t hatch = c.U32(), n = c.U32();
        if (!c.Ok() || n > c.Left() / 4) return Damage("enhanced metafile pen style beyond its record");
        std::vector<DWORD> dashes(n);
        for (DWORD& d : dashes) d = c.U32();
        LOGBRUSH lb{bstyle == BS_HATCHED ? BS_HATCHED : BS_SOLID, col, hatch};
        return Store(ih, ExtCreatePen(style, w, &lb, n, n ? dashes.data() : nullptr), BLACK_PEN);
      }
      case EMR_CREATEBRUSHINDIRECT: {
        const uint32_t ih = c.U32(), style = c.U32();
        const COLORREF col = c.U32();
        const uint32_t hatch = c.U32();
        if (!c.Ok()) break;
        HBRUSH b = style == BS_HATCHED ? CreateHatchBrush(int(hatch), col)
                   : style == BS_NULL  ? static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))
                                       : CreateSolidBrush(col);
        return Store(ih, b, WHITE_BRUSH);
      }
      case EMR_CREATEDIBPATTERNBRUSHPT: {
        const uint32_t ih = c.U32(), usage = c.U32(), offBmi = c.U32(), cbBmi = c.U32(), offBits = c.U32(),
                       cbBits = c.U32();
        if (!c.Ok()) break;
        DibIn d;
        if (!DibOf(rec, size, offBmi, cbBmi, offBits, cbBits, usage, d)) return false;
        return Store(ih, BrushOfDib(d, usage), WHITE_BRUSH);
      }
      case EMR_EXTCREATEFONTINDIRECTW: {
        const uint32_t ih = c.U32();
        LOGFONTA lf{};
        lf.lfHeight = c.I32();
        lf.lfWidth = c.I32();
        lf.lfEscapement = c.I32();
        lf.lfOrientation = c.I32();
        lf.lfWeight = c.I32();
        FontBytesRead(c, lf);
        std::u16string face;
        for (int i = 0; i < 32 && c.Left() >= 2; ++i) {
          char16_t ch = char16_t(c.U16());
          if (!ch) break;
          face.push_back(ch);
        }
        if (!c.Ok()) break;
        std::string n;
        for (char16_t ch : face) n.push_back(ch < 0x100 ? char(ch) : '?');
        std::memcpy(lf.lfFaceName, n.data(), std::min<size_t>(n.size(), 31));
        return Store(ih, CreateFontIndirectA(&lf), SYSTEM_FONT);
      }
      case EMR_EXTTEXTOUTW: {
        c.Skip(16 + 12);
        const int x = c.I32(), y = c.I32();
        const uint32_t n = c.U32(), offString = c.U32(), opts = c.U32();
        RECT r;
        rect(r);
        const uint32_t offDx = c.U32();
        if (!c.Ok()) break;
        if (offString > size || n > (size - offString) / 2) return Damage("enhanced metafile text beyond its record");
        if (offDx && (offDx > size || n > (size - offDx) / 4))
          return Damage("enhanced metafile text advances beyond their record");
        std::u16string t(n, u'\0');
        for (uint32_t i = 0; i < n; ++i) t[i] = char16_t(Le16(rec + offString + 2 * i));
        std::vector<INT> dx;
        if (offDx) {
          dx.resize(n);
          for (uint32_t i = 0; i < n; ++i) dx[i] = int32_t(Le32(rec + offDx + 4 * i));
        }
        const bool withRect = (opts & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
        ExtTextOutW(hdc, x, y, opts, withRect ? &r : nullptr, t.data(), n, dx.empty() ? nullptr : dx.data());
        return true;
      }
      case EMR_EXTSELECTCLIPRGN: {
        const uint32_t cb = c.U32(), mode = c.U32();
        if (!c.Ok()) break;
        if (cb == 0) {
          ExtSelectClipRgn(hdc, nullptr, int(mode));
          return true;
        }
        if (cb > c.Left() || cb < 32) return Damage("enhanced metafile clip region beyond its record");
        const uint32_t head = c.U32();
        c.U32();
        const uint32_t n = c.U32();
        c.Skip(4 + 16);
        if (!c.Ok() || head != 32 || n > (cb - 32) / 16 || n > kMaxClipRects)
          return Damage("enhanced metafile clip region damaged");
        // The rectangles are device pixels of the picture: they go through
        // the fit of the frame into the target's pixels.
        HRGN all = CreateRectRgn(0, 0, 0, 0);
        HRGN one = CreateRectRgn(0, 0, 0, 0);
        for (uint32_t i = 0; i < n; ++i) {
          const double l = c.I32(), t = c.I32(), r = c.I32(), b = c.I32();
          SetRectRgn(one, Dev(l * sx + ox), Dev(t * sy + oy), Dev(r * sx + ox), Dev(b * sy + oy));
          CombineRgn(all, all, one, RGN_OR);
        }
        ExtSelectClipRgn(hdc, all, int(mode));
        DeleteObject(one);
        DeleteObject(all);
        return true;
      }
      case EMR_BITBLT: case EMR_STRETCHBLT: {
        c.Skip(16);
        const int xd = c.I32(), yd = c.I32(), wd = c.I32(), hd = c.I32();
        const DWORD rop = c.U32();
        const int xs = c.I32(), ys = c.I32();
        c.Skip(24 + 4);
        const uint32_t usage = c.U32(), offBmi = c.U32(), cbBmi = c.U32(), offBits = c.U32(), cbBits = c.U32();
        int ws = wd, hs = hd;
        if (type == EMR_STRETCHBLT) {
          ws = c.I32();
          hs = c.I32();
        }
        if (!c.Ok()) break;
        if (!cbBmi) {
          PatBlt(hdc, xd, yd, wd, hd, rop);
          return true;
        }
        DibIn d;
        if (!DibOf(rec, size, offBmi, cbBmi, offBits, cbBits, usage, d)) return false;
        StretchDibIn(hdc, xd, yd, wd, hd, xs, ys, ws, hs, d, usage, rop);
        return true;
      }
      case EMR_STRETCHDIBITS: {
        c.Skip(16);
        int a[6];
        for (int& v : a) v = c.I32();
        const uint32_t offBmi = c.U32(), cbBmi = c.U32(), offBits = c.U32(), cbBits = c.U32(), usage = c.U32();
        const DWORD rop = c.U32();
        const int wd = c.I32(), hd = c.I32();
        if (!c.Ok()) break;
        if (!cbBmi) {
          PatBlt(hdc, a[0], a[1], wd, hd, rop);
          return true;
        }
        DibIn d;
        if (!DibOf(rec, size, offBmi, cbBmi, offBits, cbBits, usage, d)) return false;
        StretchDibIn(hdc, a[0], a[1], wd, hd, a[2], a[3], a[4], a[5], d, usage, rop);
        return true;
      }
      default:
        return true;
    }
    if (!c.Ok()) return Damage("enhanced metafile record " + std::to_string(type) + " shorter than its parameters");
    return true;
  }
};

// Enhanced players running, found again by their handle tables.
std::vector<EmfPlayer*>& Players() {
  static std::vector<EmfPlayer*> v;
  return v;
}

// Starts a player on the context: the frame of the header fitted into the
// rectangle (logical coordinates of the context).
bool EmfBegin(EmfPlayer& p, HDC hdc, const std::vector<uint8_t>& bits, const RECT* rc) {
  const uint8_t* h = bits.data();
  p.hdc = hdc;
  p.table.assign(std::max<size_t>(Le16(h + 56), 1), nullptr);
  RECT dr = *rc;
  LPtoDP(hdc, reinterpret_cast<POINT*>(&dr), 2);
  const double devX = int32_t(Le32(h + 72)), devY = int32_t(Le32(h + 76));
  const double mmX = int32_t(Le32(h + 80)), mmY = int32_t(Le32(h + 84));
  const bool units = devX > 0 && devY > 0 && mmX > 0 && mmY > 0;
  const double kx = units ? devX / (mmX * 100) : 96 / 2540.0, ky = units ? devY / (mmY * 100) : 96 / 2540.0;
  const double fl = std::lround(int32_t(Le32(h + 24)) * kx), ft = std::lround(int32_t(Le32(h + 28)) * ky);
  const double fr = std::lround(int32_t(Le32(h + 32)) * kx), fb = std::lround(int32_t(Le32(h + 36)) * ky);
  p.sx = fr != fl ? (dr.right - dr.left) / (fr - fl) : 1;
  p.sy = fb != ft ? (dr.bottom - dr.top) / (fb - ft) : 1;
  p.ox = dr.left - fl * p.sx;
  p.oy = dr.top - ft * p.sy;
  p.shadow = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  if (!p.shadow) return false;
  p.Compose();
  Players().push_back(&p);
  return true;
}

void EmfEnd(EmfPlayer& p) {
  auto& v = Players();
  v.erase(std::remove(v.begin(), v.end(), &p), v.end());
  if (p.shadow) DeleteDC(p.shadow);
}

void DeleteAll(std::vector<HGDIOBJ>& table) {
  for (HGDIOBJ& h : table)
    if (h) {
      DeleteObject(h);
      h = nullptr;
    }
}

}  // namespace
}  // namespace detail

using namespace detail;

namespace {

// Deleting a metafile of either kind.
BOOL MetafileDelete(void* h, DWORD dwType) {
  MetafileObj* m = FindMf(h, dwType);
  if (!m) return 0;
  Destroy(m);
  return 1;
}

// The bits of a metafile of either kind: their size without a buffer, 0
// when the buffer is too small.
UINT MetafileBits(void* h, DWORD dwType, UINT cbBuffer, void* lpData) {
  MetafileObj* m = FindMf(h, dwType);
  if (!m) return 0;
  if (!lpData) return UINT(m->bits.size());
  if (cbBuffer < m->bits.size()) return 0;
  std::memcpy(lpData, m->bits.data(), m->bits.size());
  return UINT(m->bits.size());
}

}  // namespace

// ---- old-style metafiles -------------------------------------------------

BOOL DeleteMetaFile(HMETAFILE hmf) { return MetafileDelete(hmf, OBJ_METAFILE); }

UINT GetMetaFileBitsEx(HMETAFILE hmf, UINT cbBuffer, void* lpData) {
  return MetafileBits(hmf, OBJ_METAFILE, cbBuffer, lpData);
}

HMETAFILE SetMetaFileBitsEx(UINT cbBuffer, const BYTE* lpData) {
  DamageClear();
  if (!WmfCheck(lpData, cbBuffer)) return nullptr;
  auto mf = std::make_unique<MetafileObj>();
  mf->type = OBJ_METAFILE;
  mf->bits.assign(lpData, lpData + cbBuffer);
  return static_cast<HMETAFILE>(Insert(std::move(mf)));
}

HMETAFILE GetMetaFileA(const char* pszFile) {
  DamageClear();
  std::vector<uint8_t> b;
  if (!ReadFileWhole(pszFile, b)) return nullptr;
  return SetMetaFileBitsEx(UINT(b.size()), b.data());
}

BOOL PlayMetaFile(HDC hdc, HMETAFILE hmf) {
  DamageClear();
  MetafileObj* m = FindMf(hmf, OBJ_METAFILE);
  if (!m || !FindDc(hdc)) return 0;
  const std::vector<uint8_t> bits = m->bits;  // the records may not outlive a deletion
  if (!WmfCheck(bits.data(), bits.size())) return 0;
  WmfPlayer p{hdc, std::vector<HGDIOBJ>(Le16(bits.data() + 10), nullptr)};
  const int saved = SaveDC(hdc);
  bool ok = true;
  for (size_t i = 18; ok;) {
    const size_t words = Le32(bits.data() + i);
    const uint16_t fn = Le16(bits.data() + i + 4);
    if (fn == 0) break;
    Cursor c(bits.data() + i + 6, words * 2 - 6);
    ok = p.Record(fn, c);
    i += words * 2;
  }
  RestoreDC(hdc, saved);
  DeleteAll(p.table);
  return ok;
}

// ---- enhanced metafiles --------------------------------------------------

BOOL DeleteEnhMetaFile(HENHMETAFILE hmf) { return MetafileDelete(hmf, OBJ_ENHMETAFILE); }

UINT GetEnhMetaFileBits(HENHMETAFILE hEMF, UINT nSize, BYTE* lpData) {
  return MetafileBits(hEMF, OBJ_ENHMETAFILE, nSize, lpData);
}

HENHMETAFILE SetEnhMetaFileBits(UINT nSize, const BYTE* pb) {
  DamageClear();
  if (!EmfCheck(pb, nSize)) return nullptr;
  const uint32_t bytes = Le32(pb + 48);
  auto mf = std::make_unique<MetafileObj>();
  mf->type = OBJ_ENHMETAFILE;
  mf->bits.assign(pb, pb + (bytes ? bytes : nSize));
  return static_cast<HENHMETAFILE>(Insert(std::move(mf)));
}

HENHMETAFILE GetEnhMetaFileA(const char* lpName) {
  DamageClear();
  std::vector<uint8_t> b;
  if (!ReadFileWhole(lpName, b)) return nullptr;
  return SetEnhMetaFileBits(UINT(b.size()), b.data());
}

UINT GetEnhMetaFileHeader(HENHMETAFILE hemf, UINT nSize, ENHMETAHEADER* lpEnhMetaHeader) {
  MetafileObj* m = FindMf(hemf, OBJ_ENHMETAFILE);
  if (!m) return 0;
  const UINT have = UINT(std::min<size_t>(Le32(m->bits.data() + 4), sizeof(ENHMETAHEADER)));
  if (!lpEnhMetaHeader) return have;
  ENHMETAHEADER h{};
  std::memcpy(&h, m->bits.data(), have);
  const UINT n = std::min<UINT>(nSize, sizeof h);
  std::memcpy(lpEnhMetaHeader, &h, n);
  return n;
}

HENHMETAFILE CopyEnhMetaFileA(HENHMETAFILE hEnh, const char* lpFileName) {
  MetafileObj* m = FindMf(hEnh, OBJ_ENHMETAFILE);
  if (!m) return nullptr;
  if (lpFileName) {
    const std::string tmp = std::string(lpFileName) + ".tmp~";
    int fd = platform::os::FileOpen(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return nullptr;
    bool ok = platform::os::FileWrite(fd, m->bits.data(), m->bits.size()) == int64_t(m->bits.size());
    ok = platform::os::FileClose(fd) == 0 && ok;
    if (!ok || platform::os::FileRename(tmp.c_str(), lpFileName) != 0) {
      platform::os::FileUnlink(tmp.c_str());
      return nullptr;
    }
  }
  return SetEnhMetaFileBits(UINT(m->bits.size()), m->bits.data());
}

BOOL PlayEnhMetaFileRecord(HDC hdc, HANDLETABLE* pht, const ENHMETARECORD* pmr, UINT cht) {
  if (!pmr || !pht) return 0;
  for (EmfPlayer* p : Players()) {
    if (p->hdc != hdc || reinterpret_cast<HANDLETABLE*>(p->table.data()) != pht || cht != p->table.size()) continue;
    const auto* rec = reinterpret_cast<const uint8_t*>(pmr);
    const uint32_t size = Le32(rec + 4);
    if (size < 8) return Damage("enhanced metafile record too short");
    return p->Record(rec, size);
  }
  return 0;
}

BOOL EnumEnhMetaFile(HDC hdc, HENHMETAFILE hmf, ENHMFENUMPROC proc, LPARAM param, const RECT* lpRect) {
  DamageClear();
  MetafileObj* m = FindMf(hmf, OBJ_ENHMETAFILE);
  if (!m || !proc || (hdc && (!FindDc(hdc) || !lpRect))) return 0;
  if (!EmfCheck(m->bits.data(), m->bits.size())) return 0;
  EmfPlayer p;
  int saved = 0;
  if (hdc) {
    saved = SaveDC(hdc);
    if (!EmfBegin(p, hdc, m->bits, lpRect)) {
      RestoreDC(hdc, saved);
      return 0;
    }
  } else {
    p.table.assign(std::max<size_t>(Le16(m->bits.data() + 56), 1), nullptr);
  }
  // The records are the metafile's own bytes: a procedure may change them.
  // Their sizes were checked above; a changed size is read again each time.
  BOOL result = 1;
  for (size_t i = 0; i + 8 <= m->bits.size();) {
    auto* rec = reinterpret_cast<ENHMETARECORD*>(m->bits.data() + i);
    const uint32_t size = Le32(m->bits.data() + i + 4);
    const uint32_t type = Le32(m->bits.data() + i);
    if (size < 8 || size > m->bits.size() - i) {
      result = Damage("enhanced metafile record size changed beyond the block");
      break;
    }
    if (!proc(hdc, reinterpret_cast<HANDLETABLE*>(p.table.data()), rec, int(p.table.size()), param)) {
      result = 0;
      break;
    }
    i += size;
    if (type == EMR_EOF) break;
  }
  if (hdc) {
    EmfEnd(p);
    RestoreDC(hdc, saved);
  }
  DeleteAll(p.table);
  return result;
}

BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE hmf, const RECT* lprect) {
  DamageClear();
  MetafileObj* m = FindMf(hmf, OBJ_ENHMETAFILE);
  if (!m || !FindDc(hdc) || !lprect) return 0;
  const std::vector<uint8_t> bits = m->bits;
  if (!EmfCheck(bits.data(), bits.size())) return 0;
  EmfPlayer p;
  const int saved = SaveDC(hdc);
  bool ok = EmfBegin(p, hdc, bits, lprect);
  for (size_t i = Le32(bits.data() + 4); ok;) {
    const uint32_t type = Le32(bits.data() + i), size = Le32(bits.data() + i + 4);
    ok = p.Record(bits.data() + i, size);
    i += size;
    if (type == EMR_EOF) break;
  }
  EmfEnd(p);
  RestoreDC(hdc, saved);
  DeleteAll(p.table);
  return ok;
}

HENHMETAFILE SetWinMetaFileBits(UINT nSize, const BYTE* lpMeta16Data, HDC hdcRef, const METAFILEPICT* lpMFP) {
  HMETAFILE old = SetMetaFileBitsEx(nSize, lpMeta16Data);
  if (!old) return nullptr;
  const bool sized = lpMFP && (lpMFP->mm == MM_ISOTROPIC || lpMFP->mm == MM_ANISOTROPIC) && lpMFP->xExt > 0 &&
                     lpMFP->yExt > 0;
  RECT frame{0, 0, sized ? lpMFP->xExt : 0, sized ? lpMFP->yExt : 0};
  HDC mdc = CreateEnhMetaFileA(hdcRef, nullptr, sized ? &frame : nullptr, nullptr);
  if (!mdc) {
    DeleteMetaFile(old);
    return nullptr;
  }
  if (sized) {
    // The frame in pixels of the reference device is the viewport the
    // picture's window maps onto.
    HDC ref = hdcRef ? hdcRef : mdc;
    const double kx = double(GetDeviceCaps(ref, HORZRES)) / (GetDeviceCaps(ref, HORZSIZE) * 100.0);
    const double ky = double(GetDeviceCaps(ref, VERTRES)) / (GetDeviceCaps(ref, VERTSIZE) * 100.0);
    SetMapMode(mdc, lpMFP->mm);
    SetViewportExtEx(mdc, std::max(1, int(std::lround(frame.right * kx))),
                     std::max(1, int(std::lround(frame.bottom * ky))), nullptr);
  }
  const BOOL played = PlayMetaFile(mdc, old);
  const std::string why = GdiDamageText();
  DeleteMetaFile(old);
  HENHMETAFILE emf = CloseEnhMetaFile(mdc);
  if (!played) {
    DeleteEnhMetaFile(emf);
    Damage(why);
    return nullptr;
  }
  return emf;
}

}  // namespace platform::gdi
