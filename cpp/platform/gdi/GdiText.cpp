// Text output and measurement: glyphs are laid out with the hinted
// advances of the font (whole pixels, no kerning), drawn by cairo without
// antialiasing into a coverage mask together with the text cell, underline
// and strike-out, and combined with the destination by the raster operation.
//
// Text cells follow the device pixel grid: a cell whose top left corner is
// the point (x, y) covers the pixels x ... x + advance − 1 and y ... y +
// ascent + descent − 1; the baseline runs between the rows y + ascent − 1
// and y + ascent.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/GdiFontInternal.h"
#include "platform/os/CodePageConv.h"

namespace platform::gdi {
namespace detail {
namespace {

struct Cell {
  uint32_t glyph = 0;
  bool ink = true;   // false: advances without drawing (tabs, second half of a pair)
  bool tab = false;  // advances to the next tab stop
  bool ul = false;   // underlined by a "&" prefix
  double adv = 0;    // device pixels along the baseline
};

struct PtD {
  double x;
  double y;
};

std::u16string Wide(const char* s, size_t n) {
  std::u16string w;
  platform::os::CodePageToUtf16(platform::os::CODEPAGE_ANSI, std::string_view(s, n), w);
  return w;
}

bool HighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool LowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

// One cell per UTF-16 unit, so that advance arrays index units; a surrogate
// pair draws its character in the first cell.
std::vector<Cell> Shape(const FontReal& f, std::u16string_view text, const INT* dx) {
  std::vector<Cell> cells(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    Cell& c = cells[i];
    char32_t cp = text[i];
    if (HighSurrogate(text[i]) && i + 1 < text.size() && LowSurrogate(text[i + 1])) {
      cp = 0x10000 + ((char32_t(text[i]) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
      Cell& second = cells[i + 1];
      second.ink = false;
      second.adv = dx ? dx[i + 1] * f.sx : 0.0;
      c.glyph = f.Glyph(cp);
      c.adv = dx ? dx[i] * f.sx : f.Advance(c.glyph);
      ++i;
      continue;
    }
    c.glyph = f.Glyph(cp);
    c.adv = dx ? dx[i] * f.sx : f.Advance(c.glyph);
  }
  return cells;
}

double Width(const std::vector<Cell>& cells) {
  double w = 0;
  for (const Cell& c : cells) w += c.adv;
  return w;
}

// The start of the baseline for a reference point and an alignment.
PtD Origin(const FontReal& f, PtD ref, UINT align, double width) {
  double along = 0;
  if ((align & TA_CENTER) == TA_CENTER)
    along = std::floor(width / 2);
  else if ((align & TA_CENTER) == TA_RIGHT)
    along = width;
  double down = 0;
  if ((align & TA_BASELINE) == TA_BASELINE)
    down = 0;
  else if ((align & TA_BASELINE) == TA_BOTTOM)
    down = -f.descent;
  else
    down = f.ascent;
  return {ref.x - f.Ux() * along + f.Dx() * down, ref.y - f.Uy() * along + f.Dy() * down};
}

struct RunStyle {
  bool underline = false;
  bool strike = false;
  const RECT* clip = nullptr;  // device
};

// Draws the cells with their baseline starting at o (device).
void RunDraw(DcObj* dc, Target t, const FontReal& f, PtD o, const std::vector<Cell>& cells,
             const RunStyle& rs) {
  const double width = Width(cells);
  const double ux = f.Ux(), uy = f.Uy(), dx = f.Dx(), dy = f.Dy();
  auto at = [&](double along, double down) { return PtD{o.x + ux * along + dx * down, o.y + uy * along + dy * down}; };
  const PtD corners[4] = {at(0, -f.ascent), at(width, -f.ascent), at(width, f.descent), at(0, f.descent)};
  double l = corners[0].x, r = l, tp = corners[0].y, b = tp;
  for (const PtD& p : corners) {
    l = std::min(l, p.x);
    r = std::max(r, p.x);
    tp = std::min(tp, p.y);
    b = std::max(b, p.y);
  }
  // Ink may leave the cell (overhangs, accents): a margin of an em.
  const double margin = std::max(f.emX, f.emY) + 2;
  auto hold = [](double v) { return int(std::clamp(v, -1.0e9, 1.0e9)); };
  if (rs.clip) t.clip.Intersect(Rgn(rs.clip->left, rs.clip->top, rs.clip->right, rs.clip->bottom));
  Mask m = MaskFor(t, hold(std::floor(l - margin)), hold(std::floor(tp - margin)), hold(std::ceil(r + margin)),
                   hold(std::ceil(b + margin)));
  if (m.Empty()) return;

  auto band = [&](cairo_t* cr, double a0, double a1, double d0, double d1) {
    PtD p = at(a0, d0);
    cairo_move_to(cr, p.x, p.y);
    p = at(a1, d0);
    cairo_line_to(cr, p.x, p.y);
    p = at(a1, d1);
    cairo_line_to(cr, p.x, p.y);
    p = at(a0, d1);
    cairo_line_to(cr, p.x, p.y);
    cairo_close_path(cr);
  };

  const bool opaque = dc->st.bkMode == OPAQUE;
  if (opaque && width != 0) {
    cairo_t* cr = MaskCairoBegin(m);
    band(cr, 0, width, -f.ascent, f.descent);
    cairo_fill(cr);
    MaskCairoEnd(cr);
    for (uint8_t& v : m.v)
      if (v) v = 2;
  }
  cairo_t* cr = MaskCairoBegin(m);
  cairo_set_scaled_font(cr, f.turned);
  std::vector<cairo_glyph_t> glyphs;
  glyphs.reserve(cells.size());
  double pos = 0;
  bool prefixLine = false;
  for (const Cell& c : cells) {
    if (c.ink) {
      PtD p = at(pos, 0);
      glyphs.push_back({c.glyph, p.x, p.y});
    }
    if (c.ul) {
      band(cr, pos, pos + c.adv, f.ulTop, f.ulTop + f.ulThick);
      prefixLine = true;
    }
    pos += c.adv;
  }
  if (!glyphs.empty()) cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
  if (rs.underline) band(cr, 0, width, f.ulTop, f.ulTop + f.ulThick);
  if (rs.strike) band(cr, 0, width, -f.stTop, -f.stTop + f.stThick);
  if (rs.underline || rs.strike || prefixLine) cairo_fill(cr);
  MaskCairoEnd(cr);
  const int bpp = t.buf.bpp;
  CompositeRop2(t, m, SolidPaint(ColourOf(dc, dc->st.text, bpp)),
                opaque ? SolidPaint(ColourOf(dc, dc->st.bk, bpp)) : Paint(), dc->st.rop2);
}

PtD DevPoint(const DcState& s, int x, int y) {
  POINT p = LpToDp(s, x, y);
  return {double(p.x), double(p.y)};
}

// Shaped cells written to a metafile context as text with advances (tabs
// and other cells without ink as blanks), its reference point at the
// logical point (x, y) by the alignment align.
BOOL MetaCells(DcObj* dc, double x, double y, UINT align, UINT options, const RECT* lprect,
               std::u16string_view text, const std::vector<Cell>& cells, double sx) {
  std::u16string t(text.substr(0, std::min(text.size(), cells.size())));
  std::vector<INT> dx(t.size());
  for (size_t i = 0; i < t.size(); ++i) {
    if (!cells[i].ink || cells[i].tab) t[i] = u' ';
    dx[i] = INT(std::lround(cells[i].adv / sx));
  }
  const UINT old = dc->st.align;
  if (old != align) MetaNote(dc, MetaOp::SetTextAlign, {int(align)});
  BOOL ok = MetaText(dc, int(std::lround(x)), int(std::lround(y)), options, lprect, t, dx.data());
  if (old != align) MetaNote(dc, MetaOp::SetTextAlign, {int(old)});
  return ok;
}

// Text output at a reference point by the context's alignment: the
// common part of the output calls.
BOOL Output(HDC hdc, int x, int y, UINT options, const RECT* lprect, std::u16string_view text,
            std::vector<Cell>* pre, const INT* lpDx) {
  DcObj* dc = FindDc(hdc);
  Target t;
  if (dc && dc->meta) {
    if (!pre) return MetaText(dc, x, y, options, lprect, text, lpDx);
    return MetaCells(dc, x, y, dc->st.align, options, lprect, text, *pre, ScaleX(dc->st));
  }
  if (!dc || !TargetOf(dc, t)) return 0;
  const DcState& s = dc->st;
  RECT rDev{};
  if (lprect) rDev = LpRectToDp(s, lprect->left, lprect->top, lprect->right, lprect->bottom);
  if ((options & ETO_OPAQUE) && lprect) {
    Mask m = MaskFor(t, rDev.left, rDev.top, rDev.right, rDev.bottom);
    std::fill(m.v.begin(), m.v.end(), uint8_t(1));
    CompositeRop2(t, m, SolidPaint(ColourOf(dc, s.bk, t.buf.bpp)), Paint(), R2_COPYPEN);
  }
  if (text.empty() && !pre) return 1;
  FontReal f;
  if (!FontRealize(dc, f)) return 0;
  std::vector<Cell> cells = pre ? std::move(*pre) : Shape(f, text, lpDx);
  const double width = Width(cells);
  const bool updateCp = (s.align & TA_UPDATECP) != 0;
  const PtD ref = updateCp ? DevPoint(s, s.cur.x, s.cur.y) : DevPoint(s, x, y);
  RunStyle rs;
  rs.underline = f.font->lf.lfUnderline != 0;
  rs.strike = f.font->lf.lfStrikeOut != 0;
  rs.clip = (options & ETO_CLIPPED) && lprect ? &rDev : nullptr;
  RunDraw(dc, t, f, Origin(f, ref, s.align, width), cells, rs);
  if (updateCp) {
    // TA_LEFT moves on to the end of the text, TA_RIGHT back to its start.
    const UINT h = s.align & TA_CENTER;
    const double along = h == TA_CENTER ? 0 : (h == TA_RIGHT ? -width : width);
    dc->st.cur = DpToLp(s, int(std::lround(ref.x + f.Ux() * along)), int(std::lround(ref.y + f.Uy() * along)));
  }
  return 1;
}

// Tab cells of a line get the advance to the next stop (device pixels);
// stops are given in logical units from the origin, `start` is where the
// line begins relative to it.
struct TabStops {
  double first = 0;  // logical units from the origin to the line's start
  std::vector<double> stops;  // logical, ascending
  double step = 0;            // logical, beyond the listed stops
};

void TabsApply(const FontReal& f, const TabStops& ts, std::vector<Cell>& cells) {
  double pos = 0;  // device
  for (Cell& c : cells) {
    if (c.tab) {
      const double cur = ts.first + pos / f.sx;
      double next = -1;
      for (double st : ts.stops)
        if (st > cur + 1e-9) {
          next = st;
          break;
        }
      if (next < 0) next = ts.step > 0 ? (std::floor(cur / ts.step + 1e-9) + 1) * ts.step : cur;
      c.adv = std::max(0.0, std::round((next - ts.first) * f.sx) - pos);
      c.ink = false;
    }
    pos += c.adv;
  }
}

TabStops StopsOf(const FontReal& f, int nTabPositions, const INT* lpnTabStopPositions, double first) {
  TabStops ts;
  ts.first = first;
  ts.step = 8.0 * f.aveWidth / f.sx;
  if (nTabPositions == 1 && lpnTabStopPositions && lpnTabStopPositions[0] != 0) {
    ts.step = std::abs(double(lpnTabStopPositions[0]));
  } else if (nTabPositions > 1 && lpnTabStopPositions) {
    for (int i = 0; i < nTabPositions; ++i) ts.stops.push_back(std::abs(double(lpnTabStopPositions[i])));
    std::sort(ts.stops.begin(), ts.stops.end());
  }
  return ts;
}

LONG PackSize(LONG cx, LONG cy) { return LONG((uint32_t(uint16_t(cy)) << 16) | uint16_t(cx)); }

LONG Tabbed(HDC hdc, bool draw, int x, int y, const char* lpString, int chCount, int nTabPositions,
            const INT* lpnTabStopPositions, int nTabOrigin) {
  DcObj* dc = FindDc(hdc);
  if (!dc || chCount < 0 || (chCount > 0 && !lpString)) return 0;
  FontReal f;
  if (!FontRealize(dc, f)) return 0;
  std::u16string text = Wide(lpString ? lpString : "", size_t(chCount));
  std::vector<Cell> cells = Shape(f, text, nullptr);
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == u'\t') cells[i].tab = true;
  TabsApply(f, StopsOf(f, nTabPositions, lpnTabStopPositions, double(x) - nTabOrigin), cells);
  const double width = Width(cells);
  if (draw && !Output(hdc, x, y, 0, nullptr, text, &cells, nullptr)) return 0;
  return PackSize(LONG(std::lround(width / f.sx)), LONG(std::lround(f.Height() / f.sy)));
}

BOOL Extent(HDC hdc, std::u16string_view text, SIZE* psizl) {
  DcObj* dc = FindDc(hdc);
  FontReal f;
  if (!dc || !psizl || !FontRealize(dc, f)) return 0;
  const double width = Width(Shape(f, text, nullptr));
  psizl->cx = LONG(std::lround(width / f.sx));
  psizl->cy = LONG(std::lround(f.Height() / f.sy));
  return 1;
}

// ---- formatted text ------------------------------------------------------

bool Blank(char16_t c) { return c == u' '; }

struct Line {
  std::vector<Cell> cells;
  std::u16string text;
  double width = 0;
};

// The line cut down to fit the width with "..." at its end.
void EndEllipsis(const FontReal& f, Line& line, double maxW) {
  if (line.width <= maxW) return;
  Cell dot;
  dot.glyph = f.Glyph(U'.');
  dot.adv = f.Advance(dot.glyph);
  const double dots = 3 * dot.adv;
  while (!line.cells.empty() && line.width + dots > maxW) {
    line.width -= line.cells.back().adv;
    line.cells.pop_back();
    line.text.pop_back();
  }
  for (int i = 0; i < 3; ++i) {
    line.cells.push_back(dot);
    line.text.push_back(u'.');
  }
  line.width += dots;
}

}  // namespace
}  // namespace detail

using namespace detail;

BOOL TextOutA(HDC hdc, int x, int y, const char* lpString, int c) {
  if (c < 0 || (c > 0 && !lpString)) return 0;
  return Output(hdc, x, y, 0, nullptr, Wide(lpString ? lpString : "", size_t(c)), nullptr, nullptr);
}

BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect, const char* lpString,
                 UINT c, const INT* lpDx) {
  if (c > 0 && !lpString) return 0;
  if (c > 0x7FFFFFFF) return 0;
  return Output(hdc, x, y, options, lprect, Wide(lpString ? lpString : "", c), nullptr, lpDx);
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, const char16_t* lpString,
                 UINT c, const INT* lpDx) {
  if (c > 0 && !lpString) return 0;
  if (c > 0x7FFFFFFF) return 0;
  return Output(hdc, x, y, options, lprect, std::u16string_view(lpString ? lpString : u"", c), nullptr,
                lpDx);
}

LONG TabbedTextOutA(HDC hdc, int x, int y, const char* lpString, int chCount, int nTabPositions,
                    const INT* lpnTabStopPositions, int nTabOrigin) {
  return Tabbed(hdc, true, x, y, lpString, chCount, nTabPositions, lpnTabStopPositions, nTabOrigin);
}

DWORD GetTabbedTextExtentA(HDC hdc, const char* lpString, int chCount, int nTabPositions,
                           const INT* lpnTabStopPositions) {
  return DWORD(Tabbed(hdc, false, 0, 0, lpString, chCount, nTabPositions, lpnTabStopPositions, 0));
}

BOOL GetTextExtentPoint32A(HDC hdc, const char* lpString, int c, SIZE* psizl) {
  if (c < 0 || (c > 0 && !lpString)) return 0;
  return Extent(hdc, Wide(lpString ? lpString : "", size_t(c)), psizl);
}

BOOL GetTextExtentPoint32W(HDC hdc, const char16_t* lpString, int c, SIZE* psizl) {
  if (c < 0 || (c > 0 && !lpString)) return 0;
  return Extent(hdc, std::u16string_view(lpString ? lpString : u"", size_t(c)), psizl);
}

int DrawTextA(HDC hdc, const char* lpchText, int cchText, RECT* lprc, UINT format) {
  DcObj* dc = FindDc(hdc);
  if (!dc || !lprc || (cchText != 0 && !lpchText)) return 0;
  const size_t n = cchText < 0 ? std::strlen(lpchText) : size_t(cchText);
  int tabChars = 8;
  if (format & DT_TABSTOP) {
    // The high byte of the low word is the tab size in characters.
    tabChars = int((format >> 8) & 0xFF);
    format &= ~0xFF00u;
  }
  FontReal f;
  if (!FontRealize(dc, f)) return 0;
  const DcState& s = dc->st;
  const std::u16string raw = Wide(lpchText ? lpchText : "", n);

  // Mnemonic prefixes: "&&" is one "&", "&x" underlines x.
  std::u16string text;
  std::vector<bool> mark;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == u'&' && !(format & DT_NOPREFIX)) {
      if (i + 1 >= raw.size()) break;
      if (raw[i + 1] == u'&') {
        text.push_back(u'&');
        mark.push_back(false);
      } else {
        text.push_back(raw[i + 1]);
        mark.push_back(!(format & DT_HIDEPREFIX));
      }
      ++i;
      continue;
    }
    text.push_back(raw[i]);
    mark.push_back(false);
  }

  const RECT rd = LpRectToDp(s, lprc->left, lprc->top, lprc->right, lprc->bottom);
  const double maxW = double(rd.right - rd.left);
  const bool single = (format & DT_SINGLELINE) != 0;
  const bool expandTabs = (format & DT_EXPANDTABS) != 0;
  TabStops ts;
  ts.step = std::max(1, tabChars) * double(f.aveWidth) / f.sx;

  // Paragraphs, then lines.
  std::vector<Line> lines;
  auto addLine = [&](size_t from, size_t to) {
    Line ln;
    ln.text = text.substr(from, to - from);
    ln.cells = Shape(f, ln.text, nullptr);
    for (size_t i = 0; i < ln.text.size(); ++i) {
      ln.cells[i].ul = mark[from + i];
      ln.cells[i].tab = expandTabs && ln.text[i] == u'\t';
    }
    TabsApply(f, ts, ln.cells);
    ln.width = Width(ln.cells);
    lines.push_back(std::move(ln));
  };
  auto paragraph = [&](size_t from, size_t to) {
    if (!(format & DT_WORDBREAK) || single) {
      addLine(from, to);
      return;
    }
    // Greedy breaks between words; a word wider than the line stays whole.
    size_t start = from;
    do {
      std::vector<Cell> cells = Shape(f, std::u16string_view(text).substr(start, to - start), nullptr);
      for (size_t i = 0; i < cells.size(); ++i) cells[i].tab = expandTabs && text[start + i] == u'\t';
      TabsApply(f, ts, cells);
      double pos = 0;
      size_t i = start, lastBlank = std::string::npos;
      for (; i < to; ++i) {
        const double adv = cells[i - start].adv;
        if (!Blank(text[i]) && i > start && pos + adv > maxW) break;
        if (Blank(text[i])) lastBlank = i;
        pos += adv;
      }
      if (i >= to) {
        addLine(start, to);
        break;
      }
      size_t end = lastBlank != std::string::npos && lastBlank > start ? lastBlank : i;
      if (end == i && !Blank(text[i])) {
        // No blank before the break: the word runs on to its end.
        while (end < to && !Blank(text[end])) ++end;
      }
      size_t lineEnd = end;
      while (lineEnd > start && Blank(text[lineEnd - 1])) --lineEnd;
      addLine(start, lineEnd);
      start = end;
      while (start < to && Blank(text[start])) ++start;
    } while (start < to);
  };
  if (!text.empty()) {
    if (single) {
      paragraph(0, text.size());
    } else {
      size_t from = 0;
      for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u'\r' || text[i] == u'\n') {
          paragraph(from, i);
          if (i < text.size() && text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
          from = i + 1;
        }
      }
    }
  }
  if (format & DT_END_ELLIPSIS)
    for (Line& ln : lines) EndEllipsis(f, ln, maxW);

  const int lineH = f.Height() + ((format & DT_EXTERNALLEADING) ? f.extLeading : 0);
  const int total = lineH * int(lines.size());
  int top = rd.top;
  if (single && !lines.empty()) {
    if (format & DT_VCENTER)
      top = rd.top + (rd.bottom - rd.top - lineH) / 2;
    else if (format & DT_BOTTOM)
      top = rd.bottom - lineH;
  }
  double widest = 0;
  for (const Line& ln : lines) widest = std::max(widest, ln.width);
  const int height = int(std::lround(total / f.sy));
  const int result = single && (format & (DT_VCENTER | DT_BOTTOM)) && !lines.empty()
                         ? int(std::lround((top + total - rd.top) / f.sy))
                         : height;

  if (format & DT_CALCRECT) {
    const int sgnX = double(s.vpExt.cx) / double(s.winExt.cx) < 0 ? -1 : 1;
    const int sgnY = double(s.vpExt.cy) / double(s.winExt.cy) < 0 ? -1 : 1;
    lprc->right = lprc->left + sgnX * LONG(std::lround(widest / f.sx));
    lprc->bottom = lprc->top + sgnY * height;
    return result;
  }
  if (dc->meta) {
    // Each line as text of its own, placed by its top left corner.
    RECT clip = *lprc;
    for (size_t k = 0; k < lines.size(); ++k) {
      const Line& ln = lines[k];
      const int w = int(std::lround(ln.width));
      double x = rd.left;
      if (format & DT_CENTER)
        x = rd.left + (rd.right - rd.left - w) / 2;
      else if (format & DT_RIGHT)
        x = rd.right - w;
      const double y = top + double(k) * lineH;
      POINT lp = DpToLp(s, int(std::lround(x)), int(std::lround(y)));
      if (!MetaCells(dc, lp.x, lp.y, TA_LEFT | TA_TOP, (format & DT_NOCLIP) ? 0 : ETO_CLIPPED,
                     (format & DT_NOCLIP) ? nullptr : &clip, ln.text, ln.cells, f.sx))
        return 0;
    }
    return result;
  }
  Target t;
  if (!TargetOf(dc, t)) return 0;
  RunStyle rs;
  rs.underline = f.font->lf.lfUnderline != 0;
  rs.strike = f.font->lf.lfStrikeOut != 0;
  rs.clip = (format & DT_NOCLIP) ? nullptr : &rd;
  for (size_t k = 0; k < lines.size(); ++k) {
    const Line& ln = lines[k];
    double x = rd.left;
    const int w = int(std::lround(ln.width));
    if (format & DT_CENTER)
      x = rd.left + (rd.right - rd.left - w) / 2;
    else if (format & DT_RIGHT)
      x = rd.right - w;
    const double y = top + double(k) * lineH;
    RunDraw(dc, t, f, Origin(f, {x, y}, TA_LEFT | TA_TOP, ln.width), ln.cells, rs);
  }
  return result;
}

// ---- the narrow forms under the names without suffix ----

BOOL TextOut(HDC hdc, int x, int y, const char* lpString, int c) { return TextOutA(hdc, x, y, lpString, c); }

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* lprect, const char* lpString, UINT c,
                const INT* lpDx) {
  return ExtTextOutA(hdc, x, y, options, lprect, lpString, c, lpDx);
}

LONG TabbedTextOut(HDC hdc, int x, int y, const char* lpString, int chCount, int nTabPositions,
                   const INT* lpnTabStopPositions, int nTabOrigin) {
  return TabbedTextOutA(hdc, x, y, lpString, chCount, nTabPositions, lpnTabStopPositions, nTabOrigin);
}

BOOL GetTextExtentPoint32(HDC hdc, const char* lpString, int c, SIZE* psizl) {
  return GetTextExtentPoint32A(hdc, lpString, c, psizl);
}

int DrawText(HDC hdc, const char* lpchText, int cchText, RECT* lprc, UINT format) {
  return DrawTextA(hdc, lpchText, cchText, lprc, format);
}

}  // namespace platform::gdi
