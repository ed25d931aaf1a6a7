// The metafile recorders: a metafile context writes the records of the calls
// made on it, in the old 16-bit layout or the enhanced one.
#include <fcntl.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/gdi/GdiMetafileRec.h"
#include "platform/os/FileIo.h"
#include "platform/os/Path.h"

namespace platform::gdi {
namespace detail {
namespace {

thread_local std::string tDamage;

// Recorders alive, so that deleting an object reaches every one that wrote it.
std::vector<DcObj*>& Recorders() {
  static std::vector<DcObj*> v;
  return v;
}

// Old-layout coordinates are 16-bit: held within -32767..32767.
int C16(int64_t v) { return int(std::clamp<int64_t>(v, -32767, 32767)); }

// One character of code page 1252 as UTF-16 (all of them lie in the BMP).
char16_t Wide1252(uint8_t b) {
  if (b < 0x80) return b;
  char c = char(b);
  std::string one = platform::os::Cp1252ToUtf8(std::string_view(&c, 1));
  const auto* u = reinterpret_cast<const uint8_t*>(one.data());
  if (one.size() == 2) return char16_t(((u[0] & 0x1F) << 6) | (u[1] & 0x3F));
  if (one.size() == 3) return char16_t(((u[0] & 0x0F) << 12) | ((u[1] & 0x3F) << 6) | (u[2] & 0x3F));
  return u'?';
}

// ---- record writing ------------------------------------------------------

void Wmf(MetaRec& r, uint16_t fn, const Bytes& p) {
  Bytes b = p;
  b.Pad(2);
  const uint32_t words = 3 + uint32_t(b.Size() / 2);
  r.body.U32(words);
  r.body.U16(fn);
  r.body.Raw(b.v.data(), b.Size());
  r.maxRecordWords = std::max(r.maxRecordWords, words);
  ++r.records;
}

void Emf(MetaRec& r, uint32_t type, const Bytes& p) {
  Bytes b = p;
  b.Pad(4);
  r.body.U32(type);
  r.body.U32(uint32_t(8 + b.Size()));
  r.body.Raw(b.v.data(), b.Size());
  ++r.records;
}

void Wmf0(MetaRec& r, uint16_t fn, std::initializer_list<int> words) {
  Bytes b;
  for (int w : words) b.I16(w);
  Wmf(r, fn, b);
}

void Emf0(MetaRec& r, uint32_t type, std::initializer_list<int> dwords) {
  Bytes b;
  for (int w : dwords) b.I32(w);
  Emf(r, type, b);
}

// ---- bounds --------------------------------------------------------------

void Grow(MetaRec& r, RECT d) {
  if (d.right <= d.left || d.bottom <= d.top) return;
  if (!r.hasBounds) {
    r.bounds = d;
    r.hasBounds = true;
    return;
  }
  r.bounds.left = std::min(r.bounds.left, d.left);
  r.bounds.top = std::min(r.bounds.top, d.top);
  r.bounds.right = std::max(r.bounds.right, d.right);
  r.bounds.bottom = std::max(r.bounds.bottom, d.bottom);
}

// The device box of logical corners, widened by half the pen.
RECT DevBox(const DcObj* dc, double l, double t, double rr, double b) {
  RECT d = LpRectToDp(dc->st, l, t, rr, b);
  int half = 1;
  if (dc->st.pen && dc->st.pen->width > 1) half += int(std::ceil(dc->st.pen->width * ScaleX(dc->st) / 2));
  d.left -= half;
  d.top -= half;
  d.right += half;
  d.bottom += half;
  return d;
}

void BoundsRec(Bytes& b, const RECT& d) {
  b.I32(d.left);
  b.I32(d.top);
  b.I32(d.right - 1);
  b.I32(d.bottom - 1);
}

// ---- objects -------------------------------------------------------------

int StockIndex(const Object* o) {
  for (int i = 0; i <= DEFAULT_GUI_FONT; ++i)
    if (StockObject(i) == o) return i;
  return -1;
}

int FreeSlot(MetaRec& r) {
  const size_t first = r.emf ? 1 : 0;
  if (r.used.size() < first) r.used.resize(first, true);
  for (size_t i = first; i < r.used.size(); ++i)
    if (!r.used[i]) {
      r.used[i] = true;
      return int(i);
    }
  r.used.push_back(true);
  return int(r.used.size() - 1);
}

// A packed DIB of a pattern: 1 bit with black and white for a monochrome
// pattern, else 24 bits; rows bottom-up.
Bytes PatternDib(const PatternImg& img, size_t* pcbInfo) {
  Bytes b;
  const int bpp = img.mono ? 1 : 24;
  b.U32(40);
  b.I32(img.w);
  b.I32(img.h);
  b.U16(1);
  b.U16(uint32_t(bpp));
  b.U32(BI_RGB);
  b.U32(uint32_t(DibRowBytes(img.w, bpp) * size_t(img.h)));
  b.I32(0);
  b.I32(0);
  b.U32(img.mono ? 2 : 0);
  b.U32(0);
  if (img.mono) {
    b.U32(0x000000);
    b.U32(0xFFFFFF);
  }
  *pcbInfo = b.Size();
  const size_t row = DibRowBytes(img.w, bpp);
  for (int y = img.h - 1; y >= 0; --y) {
    std::vector<uint8_t> r(row, 0);
    for (int x = 0; x < img.w; ++x) {
      uint32_t p = img.px[size_t(y) * size_t(img.w) + size_t(x)];
      if (img.mono) {
        if (p) r[size_t(x) >> 3] |= uint8_t(0x80 >> (x & 7));
      } else {
        r[3 * size_t(x)] = uint8_t(p);
        r[3 * size_t(x) + 1] = uint8_t(p >> 8);
        r[3 * size_t(x) + 2] = uint8_t(p >> 16);
      }
    }
    b.Raw(r.data(), r.size());
  }
  return b;
}

void WriteCreate(MetaRec& r, Object* o, int slot) {
  if (o->type == OBJ_PEN || o->type == OBJ_EXTPEN) {
    auto* p = static_cast<PenObj*>(o);
    Bytes b;
    if (!r.emf) {
      // The old layout has no dash lengths: a user style is written solid.
      b.U16(((p->style == PS_USERSTYLE ? PS_SOLID : p->style) | p->flags) & 0xFFFF);
      b.I16(C16(p->width));
      b.I16(0);
      b.U32(p->color);
      Wmf(r, 0x02FA, b);
    } else if (!p->ext) {
      b.U32(uint32_t(slot));
      b.U32(p->style);
      b.I32(p->width);
      b.I32(0);
      b.U32(p->color);
      Emf(r, EMR_CREATEPEN, b);
    } else {
      b.U32(uint32_t(slot));
      b.U32(0);  // no brush bitmap
      b.U32(0);
      b.U32(0);
      b.U32(0);
      b.U32(p->style | p->flags);
      b.U32(uint32_t(p->width));
      b.U32(BS_SOLID);
      b.U32(p->color);
      b.U32(0);
      b.U32(uint32_t(p->dashes.size()));
      for (DWORD d : p->dashes) b.U32(d);
      Emf(r, EMR_EXTCREATEPEN, b);
    }
  } else if (o->type == OBJ_BRUSH) {
    auto* br = static_cast<BrushObj*>(o);
    Bytes b;
    if (br->pattern) {
      size_t cbInfo = 0;
      Bytes dib = PatternDib(*br->pattern, &cbInfo);
      if (!r.emf) {
        b.U16(6);  // a DIB pattern
        b.U16(DIB_RGB_COLORS);
        b.Raw(dib.v.data(), dib.Size());
        Wmf(r, 0x0142, b);
      } else {
        const uint32_t fixed = 8 + 24;
        b.U32(uint32_t(slot));
        b.U32(DIB_RGB_COLORS);
        b.U32(fixed);
        b.U32(uint32_t(cbInfo));
        b.U32(fixed + uint32_t(cbInfo));
        b.U32(uint32_t(dib.Size() - cbInfo));
        b.Raw(dib.v.data(), dib.Size());
        Emf(r, EMR_CREATEDIBPATTERNBRUSHPT, b);
      }
    } else if (!r.emf) {
      b.U16(br->style);
      b.U32(br->color);
      b.U16(uint32_t(br->hatch));
      Wmf(r, 0x02FC, b);
    } else {
      b.U32(uint32_t(slot));
      b.U32(br->style);
      b.U32(br->color);
      b.U32(uint32_t(br->hatch));
      Emf(r, EMR_CREATEBRUSHINDIRECT, b);
    }
  } else if (o->type == OBJ_FONT) {
    const LOGFONTA& lf = static_cast<FontObj*>(o)->lf;
    Bytes b;
    if (!r.emf) {
      b.I16(C16(lf.lfHeight));
      b.I16(C16(lf.lfWidth));
      b.I16(C16(lf.lfEscapement));
      b.I16(C16(lf.lfOrientation));
      b.I16(C16(lf.lfWeight));
    } else {
      b.U32(uint32_t(slot));
      b.I32(lf.lfHeight);
      b.I32(lf.lfWidth);
      b.I32(lf.lfEscapement);
      b.I32(lf.lfOrientation);
      b.I32(lf.lfWeight);
    }
    for (BYTE v : {lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet, lf.lfOutPrecision,
                   lf.lfClipPrecision, lf.lfQuality, lf.lfPitchAndFamily})
      b.U8(v);
    char face[32] = {};
    std::memcpy(face, lf.lfFaceName, std::min(sizeof face, sizeof lf.lfFaceName));
    face[31] = 0;
    if (!r.emf) {
      b.Raw(face, 32);
      Wmf(r, 0x02FB, b);
    } else {
      std::u16string w;
      for (size_t i = 0; i < std::strlen(face); ++i) w.push_back(Wide1252(uint8_t(face[i])));
      w.resize(32, u'\0');
      for (char16_t c : w) b.U16(c);
      Emf(r, EMR_EXTCREATEFONTINDIRECTW, b);
    }
  }
}

MetaRec& Rec(DcObj* dc) { return *dc->meta; }


// ---- text ----------------------------------------------------------------

// UTF-16 units to code page 1252, one byte per unit ('?' where it has none).
std::string Narrow(std::u16string_view t) {
  static const std::vector<char16_t> table = [] {
    std::vector<char16_t> v(256);
    for (int b = 0; b < 256; ++b) v[size_t(b)] = Wide1252(uint8_t(b));
    return v;
  }();
  std::string s;
  for (char16_t c : t) {
    char out = '?';
    if (c < 0x80) {
      out = char(c);
    } else {
      for (int b = 0x80; b < 256; ++b)
        if (table[size_t(b)] == c) {
          out = char(b);
          break;
        }
    }
    s.push_back(out);
  }
  return s;
}

bool WriteFileWhole(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string tmp = name + ".tmp~";
  int fd = platform::os::FileOpen(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  bool ok = platform::os::FileWrite(fd, bytes.data(), bytes.size()) == int64_t(bytes.size());
  ok = platform::os::FileClose(fd) == 0 && ok;
  if (ok) ok = platform::os::FileRename(tmp.c_str(), name.c_str()) == 0;
  if (!ok) platform::os::FileUnlink(tmp.c_str());
  return ok;
}

HDC NewMetaDc(bool emf, const char* file) {
  HDC hdc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  DcObj* dc = FindDc(hdc);
  if (!dc) return nullptr;
  dc->kind = DcKind::Metafile;
  dc->type = emf ? OBJ_ENHMETADC : OBJ_METADC;
  dc->meta = std::make_shared<MetaRec>();
  dc->meta->emf = emf;
  if (file) dc->meta->file = file;
  Recorders().push_back(dc);
  return hdc;
}

// Takes the recorder off its context and deletes the context.
std::shared_ptr<MetaRec> EndMetaDc(HDC hdc, bool emf) {
  DcObj* dc = FindDc(hdc);
  if (!dc || !dc->meta || dc->meta->emf != emf) return nullptr;
  std::shared_ptr<MetaRec> r = dc->meta;
  DeleteDC(hdc);
  return r;
}

}  // namespace

void DamageClear() { tDamage.clear(); }
bool Damage(const std::string& why) {
  tDamage = why;
  return false;
}

// ---- hooks of the drawing calls ------------------------------------------

void MetaNote(DcObj* dc, MetaOp op, std::initializer_list<int> a) {
  MetaRec& r = Rec(dc);
  const int* v = a.begin();
  const size_t n = a.size();
  auto at = [&](size_t i) { return i < n ? v[i] : 0; };
  const DcState& s = dc->st;
  if (!r.emf) {
    switch (op) {
      case MetaOp::SetTextColor:
      case MetaOp::SetBkColor: {
        Bytes b;
        b.U32(uint32_t(at(0)));
        Wmf(r, op == MetaOp::SetTextColor ? 0x0209 : 0x0201, b);
        return;
      }
      case MetaOp::SetBkMode: return Wmf0(r, 0x0102, {at(0)});
      case MetaOp::SetTextAlign: return Wmf0(r, 0x012E, {at(0)});
      case MetaOp::SetROP2: return Wmf0(r, 0x0104, {at(0)});
      case MetaOp::SetPolyFillMode: return Wmf0(r, 0x0106, {at(0)});
      case MetaOp::SetStretchBltMode: return Wmf0(r, 0x0107, {at(0)});
      case MetaOp::SetMapMode: return Wmf0(r, 0x0103, {at(0)});
      case MetaOp::SetWindowOrg: return Wmf0(r, 0x020B, {C16(at(1)), C16(at(0))});
      case MetaOp::SetWindowExt: return Wmf0(r, 0x020C, {C16(at(1)), C16(at(0))});
      case MetaOp::SetViewportOrg: return Wmf0(r, 0x020D, {C16(at(1)), C16(at(0))});
      case MetaOp::SetViewportExt: return Wmf0(r, 0x020E, {C16(at(1)), C16(at(0))});
      case MetaOp::OffsetWindowOrg: return Wmf0(r, 0x020F, {C16(at(1)), C16(at(0))});
      case MetaOp::OffsetViewportOrg: return Wmf0(r, 0x0211, {C16(at(1)), C16(at(0))});
      case MetaOp::ScaleWindowExt: return Wmf0(r, 0x0410, {C16(at(3)), C16(at(2)), C16(at(1)), C16(at(0))});
      case MetaOp::ScaleViewportExt: return Wmf0(r, 0x0412, {C16(at(3)), C16(at(2)), C16(at(1)), C16(at(0))});
      case MetaOp::SetBrushOrg: return;  // the old layout has no record for it
      case MetaOp::SaveDC: return Wmf0(r, 0x001E, {});
      case MetaOp::RestoreDC: return Wmf0(r, 0x0127, {C16(at(0))});
      case MetaOp::IntersectClipRect:
        return Wmf0(r, 0x0416, {C16(at(3)), C16(at(2)), C16(at(1)), C16(at(0))});
      case MetaOp::ExcludeClipRect:
        return Wmf0(r, 0x0415, {C16(at(3)), C16(at(2)), C16(at(1)), C16(at(0))});
      case MetaOp::MoveTo: return Wmf0(r, 0x0214, {C16(at(1)), C16(at(0))});
      default: return;
    }
  }
  switch (op) {
    case MetaOp::SetTextColor: return Emf0(r, EMR_SETTEXTCOLOR, {at(0)});
    case MetaOp::SetBkColor: return Emf0(r, EMR_SETBKCOLOR, {at(0)});
    case MetaOp::SetBkMode: return Emf0(r, EMR_SETBKMODE, {at(0)});
    case MetaOp::SetTextAlign: return Emf0(r, EMR_SETTEXTALIGN, {at(0)});
    case MetaOp::SetROP2: return Emf0(r, EMR_SETROP2, {at(0)});
    case MetaOp::SetPolyFillMode: return Emf0(r, EMR_SETPOLYFILLMODE, {at(0)});
    case MetaOp::SetStretchBltMode: return Emf0(r, EMR_SETSTRETCHBLTMODE, {at(0)});
    case MetaOp::SetMapMode: return Emf0(r, EMR_SETMAPMODE, {at(0)});
    case MetaOp::SetWindowOrg: return Emf0(r, EMR_SETWINDOWORGEX, {at(0), at(1)});
    case MetaOp::SetWindowExt: return Emf0(r, EMR_SETWINDOWEXTEX, {at(0), at(1)});
    case MetaOp::SetViewportOrg: return Emf0(r, EMR_SETVIEWPORTORGEX, {at(0), at(1)});
    case MetaOp::SetViewportExt: return Emf0(r, EMR_SETVIEWPORTEXTEX, {at(0), at(1)});
    // The enhanced layout has no offset records: the new origin is written.
    case MetaOp::OffsetWindowOrg: return Emf0(r, EMR_SETWINDOWORGEX, {s.winOrg.x, s.winOrg.y});
    case MetaOp::OffsetViewportOrg: return Emf0(r, EMR_SETVIEWPORTORGEX, {s.vpOrg.x, s.vpOrg.y});
    case MetaOp::ScaleWindowExt: return Emf0(r, EMR_SCALEWINDOWEXTEX, {at(0), at(1), at(2), at(3)});
    case MetaOp::ScaleViewportExt: return Emf0(r, EMR_SCALEVIEWPORTEXTEX, {at(0), at(1), at(2), at(3)});
    case MetaOp::SetBrushOrg: return Emf0(r, EMR_SETBRUSHORGEX, {at(0), at(1)});
    case MetaOp::SaveDC: return Emf0(r, EMR_SAVEDC, {});
    case MetaOp::RestoreDC: return Emf0(r, EMR_RESTOREDC, {at(0)});
    case MetaOp::IntersectClipRect: return Emf0(r, EMR_INTERSECTCLIPRECT, {at(0), at(1), at(2), at(3)});
    case MetaOp::ExcludeClipRect: return Emf0(r, EMR_EXCLUDECLIPRECT, {at(0), at(1), at(2), at(3)});
    case MetaOp::MoveTo: return Emf0(r, EMR_MOVETOEX, {at(0), at(1)});
    default: return;
  }
}

BOOL MetaDraw(DcObj* dc, MetaOp op, std::initializer_list<int> a) {
  MetaRec& r = Rec(dc);
  const int* v = a.begin();
  auto at = [&](size_t i) { return i < a.size() ? v[i] : 0; };
  switch (op) {
    case MetaOp::LineTo: {
      POINT from = dc->st.cur;
      dc->st.cur = {at(0), at(1)};
      Grow(r, DevBox(dc, std::min(from.x, at(0)), std::min(from.y, at(1)), std::max(from.x, at(0)),
                     std::max(from.y, at(1))));
      if (!r.emf) Wmf0(r, 0x0213, {C16(at(1)), C16(at(0))});
      else Emf0(r, EMR_LINETO, {at(0), at(1)});
      return 1;
    }
    case MetaOp::Rectangle:
    case MetaOp::Ellipse:
    case MetaOp::Arc:
    case MetaOp::Chord: {
      RECT d = DevBox(dc, at(0), at(1), at(2), at(3));
      Grow(r, d);
      if (!r.emf) {
        uint16_t fn = op == MetaOp::Rectangle ? 0x041B : op == MetaOp::Ellipse ? 0x0418
                      : op == MetaOp::Arc     ? 0x0817
                                              : 0x0830;
        if (op == MetaOp::Rectangle || op == MetaOp::Ellipse)
          Wmf0(r, fn, {C16(at(3)), C16(at(2)), C16(at(1)), C16(at(0))});
        else
          Wmf0(r, fn, {C16(at(7)), C16(at(6)), C16(at(5)), C16(at(4)), C16(at(3)), C16(at(2)), C16(at(1)),
                       C16(at(0))});
      } else {
        DWORD type = op == MetaOp::Rectangle ? EMR_RECTANGLE : op == MetaOp::Ellipse ? EMR_ELLIPSE
                     : op == MetaOp::Arc     ? EMR_ARC
                                             : EMR_CHORD;
        if (op == MetaOp::Rectangle || op == MetaOp::Ellipse)
          Emf0(r, type, {at(0), at(1), at(2), at(3)});
        else
          Emf0(r, type, {at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7)});
      }
      return 1;
    }
    case MetaOp::SetPixel: {
      Grow(r, LpRectToDp(dc->st, at(0), at(1), at(0) + 1.0, at(1) + 1.0));
      Bytes b;
      if (!r.emf) {
        b.U32(uint32_t(at(2)));
        b.I16(C16(at(1)));
        b.I16(C16(at(0)));
        Wmf(r, 0x041F, b);
      } else {
        b.I32(at(0));
        b.I32(at(1));
        b.U32(uint32_t(at(2)));
        Emf(r, EMR_SETPIXELV, b);
      }
      return 1;
    }
    case MetaOp::PatBlt: {
      const int x = at(0), y = at(1), w = at(2), h = at(3);
      const DWORD rop = DWORD(at(4));
      RECT d = LpRectToDp(dc->st, x, y, double(x) + w, double(y) + h);
      Grow(r, d);
      Bytes b;
      if (!r.emf) {
        b.U32(rop);
        b.I16(C16(h));
        b.I16(C16(w));
        b.I16(C16(y));
        b.I16(C16(x));
        Wmf(r, 0x061D, b);
      } else {
        BoundsRec(b, d);
        b.I32(x);
        b.I32(y);
        b.I32(w);
        b.I32(h);
        b.U32(rop);
        b.I32(0);
        b.I32(0);
        for (float f : {1.f, 0.f, 0.f, 1.f, 0.f, 0.f}) b.F32(f);
        for (int i = 0; i < 6; ++i) b.U32(0);  // colour, usage, no source bitmap
        Emf(r, EMR_BITBLT, b);
      }
      return 1;
    }
    default:
      return 0;
  }
}

BOOL MetaPoints(DcObj* dc, MetaOp op, const POINT* pt, int n) {
  MetaRec& r = Rec(dc);
  if (!pt || n < 2 || n > 32767) return 0;
  int64_t l = pt[0].x, t = pt[0].y, rr = pt[0].x, b = pt[0].y;
  for (int i = 1; i < n; ++i) {
    l = std::min<int64_t>(l, pt[i].x);
    t = std::min<int64_t>(t, pt[i].y);
    rr = std::max<int64_t>(rr, pt[i].x);
    b = std::max<int64_t>(b, pt[i].y);
  }
  RECT d = DevBox(dc, double(l), double(t), double(rr), double(b));
  Grow(r, d);
  Bytes p;
  if (!r.emf) {
    p.I16(n);
    for (int i = 0; i < n; ++i) {
      p.I16(C16(pt[i].x));
      p.I16(C16(pt[i].y));
    }
    Wmf(r, op == MetaOp::Polygon ? 0x0324 : 0x0325, p);
  } else {
    BoundsRec(p, d);
    p.U32(uint32_t(n));
    for (int i = 0; i < n; ++i) {
      p.I32(pt[i].x);
      p.I32(pt[i].y);
    }
    Emf(r, op == MetaOp::Polygon ? EMR_POLYGON : EMR_POLYLINE, p);
  }
  return 1;
}

void MetaSelect(DcObj* dc, Object* o) {
  MetaRec& r = Rec(dc);
  if (r.emf && o->stock) {
    int i = StockIndex(o);
    if (i >= 0) Emf0(r, EMR_SELECTOBJECT, {int(0x80000000u | uint32_t(i))});
    return;
  }
  auto it = r.slots.find(o->id);
  int slot;
  if (it == r.slots.end()) {
    slot = FreeSlot(r);
    r.slots[o->id] = slot;
    WriteCreate(r, o, slot);
  } else {
    slot = it->second;
  }
  if (!r.emf) Wmf0(r, 0x012D, {slot});
  else Emf0(r, EMR_SELECTOBJECT, {slot});
}

void MetaDeleting(Object* o) {
  for (DcObj* dc : Recorders()) {
    MetaRec& r = Rec(dc);
    auto it = r.slots.find(o->id);
    if (it == r.slots.end()) continue;
    if (!r.emf) Wmf0(r, 0x01F0, {it->second});
    else Emf0(r, EMR_DELETEOBJECT, {it->second});
    r.used[size_t(it->second)] = false;
    r.slots.erase(it);
  }
}

BOOL MetaText(DcObj* dc, int x, int y, UINT options, const RECT* rc, std::u16string_view text,
              const INT* dx) {
  MetaRec& r = Rec(dc);
  if (text.size() > 32767) return 0;
  const DcState& s = dc->st;
  SIZE ext{0, 0};
  HDC hdc = HandleOf<HDC>(dc);
  GetTextExtentPoint32W(hdc, text.data(), int(text.size()), &ext);
  if (dx) {
    int64_t sum = 0;
    for (size_t i = 0; i < text.size(); ++i) sum += dx[i];
    ext.cx = LONG(std::clamp<int64_t>(sum, 0, INT32_MAX / 2));
  }
  const bool updateCp = (s.align & TA_UPDATECP) != 0;
  if (updateCp) x = s.cur.x, y = s.cur.y;
  // A box that holds the text whatever its alignment.
  RECT d = LpRectToDp(s, double(x) - ext.cx, double(y) - ext.cy, double(x) + ext.cx, double(y) + ext.cy);
  if (rc && (options & ETO_OPAQUE)) Grow(r, LpRectToDp(s, rc->left, rc->top, rc->right, rc->bottom));
  Grow(r, d);
  const bool withRect = rc && (options & (ETO_OPAQUE | ETO_CLIPPED));
  Bytes b;
  if (!r.emf) {
    std::string n = Narrow(text);
    b.I16(C16(y));
    b.I16(C16(x));
    b.I16(int(n.size()));
    b.U16(withRect ? (options & 0xFFFF) : (options & 0xFFFF & ~(ETO_OPAQUE | ETO_CLIPPED)));
    if (withRect) {
      b.I16(C16(rc->left));
      b.I16(C16(rc->top));
      b.I16(C16(rc->right));
      b.I16(C16(rc->bottom));
    }
    b.Raw(n.data(), n.size());
    b.Pad(2);
    if (dx)
      for (size_t i = 0; i < n.size(); ++i) b.I16(C16(dx[i]));
    Wmf(r, 0x0A32, b);
  } else {
    BoundsRec(b, d);
    b.U32(1);  // compatible graphics mode
    b.F32(0);
    b.F32(0);
    const uint32_t strOff = 8 + 16 + 12 + 40;
    const uint32_t strBytes = uint32_t((text.size() * 2 + 3) / 4 * 4);
    b.I32(x);
    b.I32(y);
    b.U32(uint32_t(text.size()));
    b.U32(strOff);
    b.U32(withRect ? options : (options & ~(ETO_OPAQUE | ETO_CLIPPED)));
    if (withRect) {
      b.I32(rc->left);
      b.I32(rc->top);
      b.I32(rc->right);
      b.I32(rc->bottom);
    } else {
      for (int i = 0; i < 4; ++i) b.I32(0);
    }
    b.U32(dx ? strOff + strBytes : 0);
    for (char16_t c : text) b.U16(c);
    b.Pad(4);
    if (dx)
      for (size_t i = 0; i < text.size(); ++i) b.I32(dx[i]);
    Emf(r, EMR_EXTTEXTOUTW, b);
  }
  if (updateCp) {
    const UINT h = s.align & (TA_CENTER | TA_RIGHT);
    if (h == TA_LEFT) dc->st.cur.x += ext.cx;
    else if (h == TA_RIGHT) dc->st.cur.x -= ext.cx;
  }
  return 1;
}

namespace {

// The pixels of a rectangle of a context as a packed DIB: 1 bit with the
// destination's text and background colours for a monochrome source (so
// that they play as a monochrome blit would draw), else 24 bits.
bool SourceDib(const DcObj* dst, DcObj* src, int xs, int ys, int ws, int hs, Bytes& dib, size_t* pcbInfo,
               int* pw, int* ph) {
  Target t;
  if (!src || !TargetOf(src, t)) return false;
  RECT d = LpRectToDp(src->st, xs, ys, double(xs) + ws, double(ys) + hs);
  const int w = d.right - d.left, h = d.bottom - d.top;
  if (w <= 0 || h <= 0 || int64_t(w) * h > (int64_t(1) << 26)) return false;
  const bool mono = t.buf.bpp == 1;
  const int bpp = mono ? 1 : 24;
  dib.U32(40);
  dib.I32(w);
  dib.I32(h);
  dib.U16(1);
  dib.U16(uint32_t(bpp));
  dib.U32(BI_RGB);
  dib.U32(uint32_t(DibRowBytes(w, bpp) * size_t(h)));
  dib.I32(0);
  dib.I32(0);
  dib.U32(mono ? 2 : 0);
  dib.U32(0);
  if (mono) {
    for (COLORREF c : {dst->st.text, dst->st.bk}) {
      dib.U8(c >> 16);
      dib.U8(c >> 8);
      dib.U8(c);
      dib.U8(0);
    }
  }
  *pcbInfo = dib.Size();
  const size_t row = DibRowBytes(w, bpp);
  std::vector<uint8_t> rb(row);
  for (int y = h - 1; y >= 0; --y) {
    std::fill(rb.begin(), rb.end(), uint8_t(0));
    const int sy = d.top + y;
    for (int x = 0; x < w; ++x) {
      const int sx = d.left + x;
      uint32_t p = (sx >= 0 && sy >= 0 && sx < t.buf.w && sy < t.buf.h) ? t.buf.Get(sx, sy) : kBlack;
      if (mono) {
        if (NearerWhite(p)) rb[size_t(x) >> 3] |= uint8_t(0x80 >> (x & 7));
      } else {
        rb[3 * size_t(x)] = uint8_t(p);
        rb[3 * size_t(x) + 1] = uint8_t(p >> 8);
        rb[3 * size_t(x) + 2] = uint8_t(p >> 16);
      }
    }
    dib.Raw(rb.data(), row);
  }
  *pw = w;
  *ph = h;
  return true;
}

void WriteDibBlit(MetaRec& r, const DcObj* dc, int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs,
                  const uint8_t* info, size_t cbInfo, const uint8_t* bits, size_t cbBits, UINT usage,
                  DWORD rop, bool stretchDib, COLORREF bkSrc) {
  RECT d = LpRectToDp(dc->st, xd, yd, double(xd) + wd, double(yd) + hd);
  Grow(r, d);
  Bytes b;
  if (!r.emf) {
    b.U32(rop);
    if (stretchDib) b.U16(usage);
    b.I16(C16(hs));
    b.I16(C16(ws));
    b.I16(C16(ys));
    b.I16(C16(xs));
    b.I16(C16(hd));
    b.I16(C16(wd));
    b.I16(C16(yd));
    b.I16(C16(xd));
    b.Raw(info, cbInfo);
    b.Raw(bits, cbBits);
    Wmf(r, stretchDib ? 0x0F43 : 0x0B41, b);
    return;
  }
  if (stretchDib) {
    const uint32_t fixed = 8 + 16 + 4 * 14;
    BoundsRec(b, d);
    for (int v : {xd, yd, xs, ys, ws, hs}) b.I32(v);
    b.U32(fixed);
    b.U32(uint32_t(cbInfo));
    b.U32(fixed + uint32_t(cbInfo));
    b.U32(uint32_t(cbBits));
    b.U32(usage);
    b.U32(rop);
    b.I32(wd);
    b.I32(hd);
    b.Raw(info, cbInfo);
    b.Raw(bits, cbBits);
    Emf(r, EMR_STRETCHDIBITS, b);
    return;
  }
  const bool stretch = ws != wd || hs != hd;
  const uint32_t fixed = stretch ? 108 : 100;
  BoundsRec(b, d);
  for (int v : {xd, yd, wd, hd}) b.I32(v);
  b.U32(rop);
  b.I32(xs);
  b.I32(ys);
  for (float f : {1.f, 0.f, 0.f, 1.f, 0.f, 0.f}) b.F32(f);
  b.U32(bkSrc);
  b.U32(usage);
  b.U32(fixed);
  b.U32(uint32_t(cbInfo));
  b.U32(fixed + uint32_t(cbInfo));
  b.U32(uint32_t(cbBits));
  if (stretch) {
    b.I32(ws);
    b.I32(hs);
  }
  b.Raw(info, cbInfo);
  b.Raw(bits, cbBits);
  Emf(r, stretch ? EMR_STRETCHBLT : EMR_BITBLT, b);
}

}  // namespace

BOOL MetaBlit(DcObj* dc, int xd, int yd, int wd, int hd, DcObj* src, int xs, int ys, int ws, int hs,
              DWORD rop) {
  if (!Rop3UsesSource(rop)) return MetaDraw(dc, MetaOp::PatBlt, {xd, yd, wd, hd, int(rop)});
  Bytes dib;
  size_t cbInfo = 0;
  int w = 0, h = 0;
  if (!SourceDib(dc, src, xs, ys, ws, hs, dib, &cbInfo, &w, &h)) return 0;
  WriteDibBlit(Rec(dc), dc, xd, yd, wd, hd, 0, 0, w, h, dib.v.data(), cbInfo, dib.v.data() + cbInfo,
               dib.Size() - cbInfo, DIB_RGB_COLORS, rop, false, src->st.bk);
  return 1;
}

int MetaStretchDib(DcObj* dc, int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs,
                   const void* bits, const BITMAPINFO* bmi, UINT usage, DWORD rop) {
  if (!Rop3UsesSource(rop)) return MetaDraw(dc, MetaOp::PatBlt, {xd, yd, wd, hd, int(rop)}) ? 1 : 0;
  if (!bmi || !bits) return 0;
  size_t cbInfo = 0, cbBits = 0;
  // The caller's header is trusted as far as its own bits go: it lies in memory.
  if (!DibLayout(reinterpret_cast<const uint8_t*>(bmi), SIZE_MAX / 4, usage, &cbInfo, &cbBits)) return 0;
  if (cbBits > (size_t(1) << 28)) return 0;
  WriteDibBlit(Rec(dc), dc, xd, yd, wd, hd, xs, ys, ws, hs, reinterpret_cast<const uint8_t*>(bmi), cbInfo,
               static_cast<const uint8_t*>(bits), cbBits, usage, rop, true, 0);
  return std::abs(hs);
}

void MetaDcDeleted(DcObj* dc) {
  auto& v = Recorders();
  v.erase(std::remove(v.begin(), v.end(), dc), v.end());
  dc->meta.reset();
}

BOOL MetaFillRect(DcObj* dc, const RECT* rc, HBRUSH hbr) {
  if (!rc || !FindBrush(hbr)) return 0;
  HDC hdc = HandleOf<HDC>(dc);
  HGDIOBJ old = SelectObject(hdc, hbr);
  BOOL ok = PatBlt(hdc, rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, PATCOPY);
  SelectObject(hdc, old);
  return ok;
}

void MetaClipRgn(DcObj* dc, const Rgn* rgn, int mode) {
  MetaRec& r = Rec(dc);
  if (!r.emf) return;
  Bytes b;
  int n = 0;
  const pixman_box32_t* boxes = rgn ? rgn->Boxes(&n) : nullptr;
  b.U32(rgn ? uint32_t(32 + 16 * n) : 0);
  b.U32(uint32_t(mode));
  if (rgn) {
    const pixman_box32_t* e = rgn->Extents();
    b.U32(32);  // the region data header
    b.U32(1);   // rectangles
    b.U32(uint32_t(n));
    b.U32(uint32_t(16 * n));
    for (int v : {e->x1, e->y1, e->x2, e->y2}) b.I32(v);
    for (int i = 0; i < n; ++i)
      for (int v : {boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2}) b.I32(v);
  }
  Emf(r, EMR_EXTSELECTCLIPRGN, b);
}

// The border one logical unit wide inside the rectangle, as four blits.
BOOL MetaFrameRect(DcObj* dc, const RECT* rc, HBRUSH hbr) {
  if (!rc || !FindBrush(hbr) || IsRectEmpty(rc)) return 0;
  HDC hdc = HandleOf<HDC>(dc);
  HGDIOBJ old = SelectObject(hdc, hbr);
  const int l = rc->left, t = rc->top, w = rc->right - rc->left, h = rc->bottom - rc->top;
  PatBlt(hdc, l, t, w, 1, PATCOPY);
  if (h > 1) PatBlt(hdc, l, t + h - 1, w, 1, PATCOPY);
  if (h > 2) {
    PatBlt(hdc, l, t + 1, 1, h - 2, PATCOPY);
    if (w > 1) PatBlt(hdc, l + w - 1, t + 1, 1, h - 2, PATCOPY);
  }
  SelectObject(hdc, old);
  return 1;
}

}  // namespace detail

using namespace detail;

std::string GdiDamageText() { return tDamage; }

// ---- old-style metafiles -------------------------------------------------

HDC CreateMetaFileA(const char* pszFile) { return NewMetaDc(false, pszFile); }

HMETAFILE CloseMetaFile(HDC hdc) {
  std::shared_ptr<MetaRec> r = EndMetaDc(hdc, false);
  if (!r) return nullptr;
  Wmf(*r, 0x0000, Bytes());  // the end record
  Bytes h;
  const uint32_t words = 9 + uint32_t(r->body.Size() / 2);
  h.U16(r->file.empty() ? 1 : 2);
  h.U16(9);
  h.U16(0x0300);
  h.U32(words);
  h.U16(uint32_t(r->used.size()));
  h.U32(r->maxRecordWords);
  h.U16(0);
  auto mf = std::make_unique<MetafileObj>();
  mf->type = OBJ_METAFILE;
  mf->bits = std::move(h.v);
  mf->bits.insert(mf->bits.end(), r->body.v.begin(), r->body.v.end());
  if (!r->file.empty() && !WriteFileWhole(r->file, mf->bits)) return nullptr;
  return static_cast<HMETAFILE>(Insert(std::move(mf)));
}

// ---- enhanced metafiles --------------------------------------------------

HDC CreateEnhMetaFileA(HDC hdcRef, const char* lpFilename, const RECT* lprc, const char* lpDesc) {
  if (hdcRef && !FindDc(hdcRef)) return nullptr;
  HDC hdc = NewMetaDc(true, lpFilename);
  if (!hdc) return nullptr;
  MetaRec& r = *FindDc(hdc)->meta;
  HDC ref = hdcRef ? hdcRef : hdc;
  r.devPx = {GetDeviceCaps(ref, HORZRES), GetDeviceCaps(ref, VERTRES)};
  r.devMm = {GetDeviceCaps(ref, HORZSIZE), GetDeviceCaps(ref, VERTSIZE)};
  if (r.devPx.cx <= 0 || r.devPx.cy <= 0 || r.devMm.cx <= 0 || r.devMm.cy <= 0) {
    r.devPx = {1920, 1080};
    r.devMm = {508, 286};
  }
  if (lprc) {
    r.hasFrame = true;
    r.frame = *lprc;
  }
  if (lpDesc) {
    // Two texts, each ended by a null, the pair ended by a second null.
    size_t n = std::strlen(lpDesc);
    if (n) n += 1 + std::strlen(lpDesc + n + 1);
    for (size_t i = 0; i < n; ++i) r.desc.push_back(Wide1252(uint8_t(lpDesc[i])));
    r.desc.push_back(u'\0');
    r.desc.push_back(u'\0');
  }
  return hdc;
}

HENHMETAFILE CloseEnhMetaFile(HDC hdc) {
  std::shared_ptr<MetaRec> r = EndMetaDc(hdc, true);
  if (!r) return nullptr;
  {
    Bytes eof;
    eof.U32(0);
    eof.U32(16);
    eof.U32(20);
    Emf(*r, EMR_EOF, eof);
  }
  const uint32_t descBytes = uint32_t(r->desc.size() * 2);
  const uint32_t headSize = 108 + (descBytes + 3) / 4 * 4;
  RECT b = r->hasBounds ? r->bounds : RECT{0, 0, 0, 0};
  RECT f = r->frame;
  if (!r->hasFrame) {
    // The bounds in 0.01 mm of the reference device.
    auto cx = [&](LONG v) { return LONG(std::lround(double(v) * r->devMm.cx * 100.0 / r->devPx.cx)); };
    auto cy = [&](LONG v) { return LONG(std::lround(double(v) * r->devMm.cy * 100.0 / r->devPx.cy)); };
    f = {cx(b.left), cy(b.top), cx(b.right), cy(b.bottom)};
  }
  Bytes h;
  h.U32(EMR_HEADER);
  h.U32(headSize);
  if (r->hasBounds) {
    BoundsRec(h, b);
  } else {
    h.I32(0);
    h.I32(0);
    h.I32(-1);
    h.I32(-1);
  }
  for (LONG v : {f.left, f.top, f.right, f.bottom}) h.I32(v);
  h.U32(ENHMETA_SIGNATURE);
  h.U32(0x10000);
  h.U32(headSize + uint32_t(r->body.Size()));
  h.U32(r->records + 1);
  h.U16(uint32_t(std::max<size_t>(r->used.size(), 1)));
  h.U16(0);
  h.U32(uint32_t(r->desc.size()));
  h.U32(r->desc.empty() ? 0 : 108);
  h.U32(0);
  h.I32(r->devPx.cx);
  h.I32(r->devPx.cy);
  h.I32(r->devMm.cx);
  h.I32(r->devMm.cy);
  h.U32(0);
  h.U32(0);
  h.U32(0);
  h.I32(r->devMm.cx * 1000);
  h.I32(r->devMm.cy * 1000);
  for (char16_t c : r->desc) h.U16(c);
  h.Pad(4);
  auto mf = std::make_unique<MetafileObj>();
  mf->type = OBJ_ENHMETAFILE;
  mf->bits = std::move(h.v);
  mf->bits.insert(mf->bits.end(), r->body.v.begin(), r->body.v.end());
  if (!r->file.empty() && !WriteFileWhole(r->file, mf->bits)) return nullptr;
  return static_cast<HENHMETAFILE>(Insert(std::move(mf)));
}

}  // namespace platform::gdi
