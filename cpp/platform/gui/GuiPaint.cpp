// The paint model: backing images, update regions, paint and window
// contexts, the non-client area of child windows, window scroll bars and
// the default window procedure.
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cstring>

#include "platform/gdi/Gdi.h"
#include "platform/gui/GuiInternal.h"

namespace platform::gui {
namespace detail {

namespace {

struct DcRecord {
  HWND hwnd;
  bool own;
  bool screen = false;
};

// The screen context draws into an image of the screen that starts black.
// Black counts as "nothing drawn": what XOR drawing puts there shows in its
// colour, and drawing it again takes it away. The overlay window is shaped
// to the drawn pixels, so it needs no compositing window manager and hides
// when nothing is drawn.
class OverlayWidget : public QWidget {
 public:
  OverlayWidget()
      : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                             Qt::Tool | Qt::WindowTransparentForInput |
                             Qt::X11BypassWindowManagerHint) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
  }
  HBITMAP image = nullptr;
  int w = 0, h = 0;
  uint32_t* bits = nullptr;

  void Ensure() {
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    if (image && sw == w && sh == h) return;
    gdi::BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(gdi::BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = sw;
    bi.bmiHeader.biHeight = -sh;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* p = nullptr;
    HBITMAP bm = gdi::CreateDIBSection(nullptr, &bi, gdi::DIB_RGB_COLORS, &p, nullptr, 0);
    if (!bm) return;
    if (image) gdi::DeleteObject(image);
    image = bm;
    w = sw;
    h = sh;
    bits = static_cast<uint32_t*>(p);
    std::fill(bits, bits + static_cast<size_t>(w) * h, 0xFF000000u);
    setGeometry(0, 0, w, h);
  }

  void Present() {
    if (!bits) return;
    // The shape: runs of drawn pixels, row by row.
    QRegion shape;
    for (int y = 0; y < h; ++y) {
      const uint32_t* row = bits + static_cast<size_t>(y) * w;
      int x = 0;
      while (x < w) {
        while (x < w && !(row[x] & 0xFFFFFF)) ++x;
        int start = x;
        while (x < w && (row[x] & 0xFFFFFF)) ++x;
        if (x > start) shape += QRect(start, y, x - start, 1);
      }
    }
    if (shape.isEmpty()) {
      hide();
      return;
    }
    setMask(shape);
    if (isHidden()) show();
    update();
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    if (!bits) return;
    QImage img(reinterpret_cast<const uchar*>(bits), w, h, w * 4, QImage::Format_RGB32);
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(e->rect(), img, e->rect());
  }
};

OverlayWidget& Overlay() {
  static OverlayWidget* o = new OverlayWidget();
  return *o;
}

std::map<HDC, DcRecord>& LiveDcs() {
  static std::map<HDC, DcRecord> m;
  return m;
}

std::vector<HWND>& DirtyWindows() {
  static std::vector<HWND> v;
  return v;
}

void MarkDirty(HWND h) {
  auto& d = DirtyWindows();
  if (std::find(d.begin(), d.end(), h) == d.end()) d.push_back(h);
}

bool HasFrame(Window* w) { return OwnFrame(w); }

int BorderWidth(Window* w) {
  int b = 0;
  if (w->style & WS_THICKFRAME) b += GetSystemMetrics(SM_CXFRAME);
  else if (w->style & WS_DLGFRAME) b += GetSystemMetrics(SM_CXDLGFRAME);
  else if (w->style & WS_BORDER) b += GetSystemMetrics(SM_CXBORDER);
  if (w->exStyle & WS_EX_CLIENTEDGE) b += GetSystemMetrics(SM_CXEDGE);
  if (w->exStyle & WS_EX_STATICEDGE) b += GetSystemMetrics(SM_CXBORDER);
  return b;
}

int CaptionHeight(Window* w) {
  if ((w->style & WS_CAPTION) != WS_CAPTION) return 0;
  return (w->exStyle & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION)
                                         : GetSystemMetrics(SM_CYCAPTION);
}

bool ScrollShown(Window* w, int bar) {
  DWORD style = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  return (w->style & style) != 0;
}

HRGN RectRgn(const RECT& r) { return gdi::CreateRectRgn(r.left, r.top, r.right, r.bottom); }

}  // namespace

QWidget* ScreenOverlayWidget() { return &Overlay(); }


void BackingEnsure(Window* w) {
  int cx = std::max<LONG>(1, w->rcWindow.right - w->rcWindow.left);
  int cy = std::max<LONG>(1, w->rcWindow.bottom - w->rcWindow.top);
  if (w->backing && w->backingW == cx && w->backingH == cy) return;
  gdi::BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(gdi::BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = cx;
  bi.bmiHeader.biHeight = -cy;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = gdi::BI_RGB;
  void* bits = nullptr;
  HBITMAP bm = gdi::CreateDIBSection(nullptr, &bi, gdi::DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bm) return;
  auto* px = static_cast<uint32_t*>(bits);
  std::fill(px, px + static_cast<size_t>(cx) * cy, 0xFFFFFFFFu);
  // Keep what the old image showed.
  if (w->backing) {
    HDC src = gdi::CreateCompatibleDC(nullptr);
    HDC dst = gdi::CreateCompatibleDC(nullptr);
    gdi::HGDIOBJ os = gdi::SelectObject(src, w->backing);
    gdi::HGDIOBJ od = gdi::SelectObject(dst, bm);
    gdi::BitBlt(dst, 0, 0, std::min(cx, w->backingW), std::min(cy, w->backingH), src, 0, 0,
                gdi::SRCCOPY);
    gdi::SelectObject(src, os);
    gdi::SelectObject(dst, od);
    gdi::DeleteDC(src);
    gdi::DeleteDC(dst);
  }
  // A window's own context follows the new image.
  if (w->ownDc) {
    LiveDcs().erase(w->ownDc);
    gdi::DeleteDC(w->ownDc);
    w->ownDc = nullptr;
  }
  if (w->backing) gdi::DeleteObject(w->backing);
  w->backing = bm;
  w->backingW = cx;
  w->backingH = cy;
}

void BackingRelease(Window* w) {
  for (auto it = LiveDcs().begin(); it != LiveDcs().end();) {
    if (it->second.hwnd == w->handle) {
      gdi::DeleteDC(it->first);
      it = LiveDcs().erase(it);
    } else {
      ++it;
    }
  }
  w->ownDc = nullptr;
  if (w->update) gdi::DeleteObject(w->update);
  w->update = nullptr;
  if (w->backing) gdi::DeleteObject(w->backing);
  w->backing = nullptr;
}

void ForgetWindowPaint(HWND h) {
  auto& d = DirtyWindows();
  d.erase(std::remove(d.begin(), d.end(), h), d.end());
}

void InvalidateClient(Window* w, const RECT* rc, bool erase) {
  RECT c{0, 0, w->rcClient.right - w->rcClient.left, w->rcClient.bottom - w->rcClient.top};
  RECT r = c;
  if (rc && !gdi::IntersectRect(&r, rc, &c)) return;
  if (r.right <= r.left || r.bottom <= r.top) return;
  HRGN add = RectRgn(r);
  if (!w->update) {
    w->update = add;
  } else {
    gdi::CombineRgn(w->update, w->update, add, gdi::RGN_OR);
    gdi::DeleteObject(add);
  }
  if (erase) w->erase = true;
  WakeLoop();
}

void PresentWindow(Window* w, const RECT* rc) {
  if (!w->widget) return;
  if (rc)
    w->widget->update(QRect(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top));
  else
    w->widget->update();
}

void PaintWidget(Window* w, QPainter& p, const QRect& rc) {
  gdi::DIBSECTION ds{};
  if (!w->backing || !gdi::GetObject(w->backing, sizeof ds, &ds) || !ds.dsBm.bmBits) return;
  QImage img(static_cast<const uchar*>(ds.dsBm.bmBits), w->backingW, w->backingH,
             w->backingW * 4, QImage::Format_ARGB32_Premultiplied);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(rc, img, rc);
}

namespace {

HDC MakeDc(Window* w, bool whole) {
  BackingEnsure(w);
  if (!w->backing) return nullptr;
  RECT area{0, 0, w->backingW, w->backingH};
  if (!whole) {
    area = w->rcClient;
    if (area.right <= area.left || area.bottom <= area.top) area = RECT{0, 0, 1, 1};
    area.right = std::min<LONG>(area.right, w->backingW);
    area.bottom = std::min<LONG>(area.bottom, w->backingH);
  }
  return gdi::SurfaceDcCreate(w->backing, &area);
}

}  // namespace

}  // namespace detail

using namespace detail;

// ---- invalidation ----------------------------------------------------------

BOOL InvalidateRect(HWND h, const RECT* rc, BOOL erase) {
  if (!h) {
    for (HWND t : TopLevels()) InvalidateRect(t, nullptr, erase);
    return TRUE;
  }
  Window* w = Find(h);
  if (!w) return FALSE;
  InvalidateClient(w, rc, erase != 0);
  return TRUE;
}

BOOL InvalidateRgn(HWND h, HRGN rgn, BOOL erase) {
  Window* w = Find(h);
  if (!w) return FALSE;
  if (!rgn) return InvalidateRect(h, nullptr, erase);
  RECT c{0, 0, w->rcClient.right - w->rcClient.left, w->rcClient.bottom - w->rcClient.top};
  HRGN clip = RectRgn(c);
  HRGN add = gdi::CreateRectRgn(0, 0, 0, 0);
  if (gdi::CombineRgn(add, rgn, clip, gdi::RGN_AND) != gdi::NULLREGION) {
    if (!w->update) {
      w->update = add;
      add = nullptr;
    } else {
      gdi::CombineRgn(w->update, w->update, add, gdi::RGN_OR);
    }
    if (erase) w->erase = true;
    WakeLoop();
  }
  if (add) gdi::DeleteObject(add);
  gdi::DeleteObject(clip);
  return TRUE;
}

BOOL ValidateRgn(HWND h, HRGN rgn) {
  Window* w = Find(h);
  if (!w) return FALSE;
  w->internalPaint = false;
  if (!w->update) return TRUE;
  if (!rgn) {
    gdi::DeleteObject(w->update);
    w->update = nullptr;
    w->erase = false;
    return TRUE;
  }
  if (gdi::CombineRgn(w->update, w->update, rgn, gdi::RGN_DIFF) == gdi::NULLREGION) {
    gdi::DeleteObject(w->update);
    w->update = nullptr;
    w->erase = false;
  }
  return TRUE;
}

BOOL ValidateRect(HWND h, const RECT* rc) {
  if (!rc) return ValidateRgn(h, nullptr);
  HRGN r = RectRgn(*rc);
  BOOL ok = ValidateRgn(h, r);
  gdi::DeleteObject(r);
  return ok;
}

BOOL GetUpdateRect(HWND h, RECT* rc, BOOL erase) {
  Window* w = Find(h);
  if (!w) return FALSE;
  RECT box{0, 0, 0, 0};
  if (w->update) gdi::GetRgnBox(w->update, &box);
  if (rc) *rc = box;
  if (w->update && erase && w->erase) {
    HDC dc = GetDC(h);
    w->erase = false;
    if (!Send(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0))
      if (Window* w2 = Find(h)) w2->erase = true;
    ReleaseDC(h, dc);
  }
  return w->update ? TRUE : FALSE;
}

int GetUpdateRgn(HWND h, HRGN rgn, BOOL) {
  Window* w = Find(h);
  if (!w || !rgn) return gdi::ERROR;
  if (!w->update) {
    gdi::SetRectRgn(rgn, 0, 0, 0, 0);
    return gdi::NULLREGION;
  }
  return gdi::CombineRgn(rgn, w->update, nullptr, gdi::RGN_COPY);
}

BOOL UpdateWindow(HWND h) {
  Window* w = Find(h);
  if (!w) return FALSE;
  if (w->ncPaint && HasFrame(w)) {
    w->ncPaint = false;
    Send(h, WM_NCPAINT, 1, 0);
    if (!(w = Find(h))) return TRUE;
  }
  w->ncPaint = false;
  if (w->update || w->internalPaint) Send(h, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL RedrawWindow(HWND h, const RECT* rc, HRGN rgn, UINT flags) {
  Window* w = Find(h);
  if (!w) return FALSE;
  if (flags & RDW_INVALIDATE) {
    if (rgn) InvalidateRgn(h, rgn, (flags & RDW_ERASE) != 0);
    else InvalidateRect(h, rc, (flags & RDW_ERASE) != 0);
    if (flags & RDW_FRAME) w->ncPaint = true;
  }
  if (flags & RDW_INTERNALPAINT) w->internalPaint = true;
  if (flags & RDW_VALIDATE) {
    if (rgn) ValidateRgn(h, rgn);
    else ValidateRect(h, rc);
  }
  if (flags & RDW_ALLCHILDREN)
    for (HWND c : std::vector<HWND>(w->children))
      RedrawWindow(c, nullptr, nullptr, flags & ~(RDW_UPDATENOW | RDW_ERASENOW));
  if (flags & RDW_UPDATENOW) {
    UpdateWindow(h);
    if (flags & RDW_ALLCHILDREN)
      if (Window* w2 = Find(h))
        for (HWND c : std::vector<HWND>(w2->children)) UpdateWindow(c);
  }
  return TRUE;
}

HDC BeginPaint(HWND h, PAINTSTRUCT* ps) {
  Window* w = Find(h);
  if (!w || !ps) return nullptr;
  std::memset(ps, 0, sizeof *ps);
  if (w->ncPaint && HasFrame(w)) {
    w->ncPaint = false;
    Send(h, WM_NCPAINT, 1, 0);
    if (!(w = Find(h))) return nullptr;
  }
  w->ncPaint = false;
  HRGN update = w->update;
  bool erase = w->erase;
  w->update = nullptr;
  w->erase = false;
  w->internalPaint = false;
  HDC dc = MakeDc(w, false);
  if (!dc) {
    if (update) gdi::DeleteObject(update);
    return nullptr;
  }
  LiveDcs()[dc] = DcRecord{h, false};
  RECT box{0, 0, 0, 0};
  if (update) {
    gdi::GetRgnBox(update, &box);
    gdi::SelectClipRgn(dc, update);
    gdi::DeleteObject(update);
  } else {
    HRGN none = gdi::CreateRectRgn(0, 0, 0, 0);
    gdi::SelectClipRgn(dc, none);
    gdi::DeleteObject(none);
  }
  ps->hdc = dc;
  ps->rcPaint = box;
  w->inPaint = true;
  if (erase) {
    ps->fErase = Send(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  }
  return dc;
}

BOOL EndPaint(HWND h, const PAINTSTRUCT* ps) {
  if (!ps || !ps->hdc) return FALSE;
  Window* w = Find(h);
  if (LiveDcs().erase(ps->hdc)) gdi::DeleteDC(ps->hdc);
  if (!w) return FALSE;
  w->inPaint = false;
  RECT r = ps->rcPaint;
  gdi::OffsetRect(&r, w->rcClient.left, w->rcClient.top);
  PresentWindow(w, &r);
  return TRUE;
}

HDC GetDCEx(HWND h, HRGN clip, DWORD flags) {
  ApplicationEnsure();
  if (!h) {
    OverlayWidget& o = Overlay();
    o.Ensure();
    HDC dc = o.image ? gdi::SurfaceDcCreate(o.image, nullptr) : nullptr;
    if (dc) LiveDcs()[dc] = DcRecord{nullptr, false, true};
    return dc;
  }
  Window* w = Find(h);
  if (!w) return nullptr;
  bool whole = flags & DCX_WINDOW;
  bool own = (w->cls->wc.style & CS_OWNDC) && !whole && !(flags & DCX_CACHE);
  HDC dc = nullptr;
  if (own) {
    if (!w->ownDc) {
      w->ownDc = MakeDc(w, false);
      if (w->ownDc) LiveDcs()[w->ownDc] = DcRecord{h, true};
    }
    dc = w->ownDc;
  } else {
    dc = MakeDc(w, whole);
    if (dc) LiveDcs()[dc] = DcRecord{h, false};
  }
  if (dc && clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN)))
    gdi::ExtSelectClipRgn(dc, clip, (flags & DCX_INTERSECTRGN) ? gdi::RGN_AND : gdi::RGN_DIFF);
  if (dc) MarkDirty(h);
  return dc;
}

HDC GetDC(HWND h) { return GetDCEx(h, nullptr, 0); }
HDC GetWindowDC(HWND h) { return GetDCEx(h, nullptr, DCX_WINDOW); }

int ReleaseDC(HWND h, HDC dc) {
  auto it = LiveDcs().find(dc);
  if (it == LiveDcs().end()) return 0;
  if (it->second.screen) {
    LiveDcs().erase(it);
    gdi::DeleteDC(dc);
    Overlay().Present();
    return 1;
  }
  // A context is given back by the window it came from.
  if (it->second.hwnd != h) return 0;
  HWND owner = it->second.hwnd;
  if (Window* w = Find(owner)) PresentWindow(w, nullptr);
  if (it->second.own) return 1;
  LiveDcs().erase(it);
  gdi::DeleteDC(dc);
  return 1;
}

HWND WindowFromDC(HDC dc) {
  auto it = LiveDcs().find(dc);
  return it == LiveDcs().end() ? nullptr : it->second.hwnd;
}

BOOL LockWindowUpdate(HWND) { return TRUE; }

BOOL ScrollWindow(HWND h, int dx, int dy, const RECT* rc, const RECT* clip) {
  Window* w = Find(h);
  if (!w) return FALSE;
  RECT c{0, 0, w->rcClient.right - w->rcClient.left, w->rcClient.bottom - w->rcClient.top};
  RECT src = rc ? *rc : c;
  RECT cl = clip ? *clip : c;
  gdi::IntersectRect(&cl, &cl, &c);
  HDC dc = GetDCEx(h, nullptr, DCX_CACHE);
  if (!dc) return FALSE;
  gdi::IntersectClipRect(dc, cl.left, cl.top, cl.right, cl.bottom);
  gdi::BitBlt(dc, src.left + dx, src.top + dy, src.right - src.left, src.bottom - src.top, dc,
              src.left, src.top, gdi::SRCCOPY);
  ReleaseDC(h, dc);
  // What the move uncovered has to be painted.
  RECT moved = src;
  gdi::OffsetRect(&moved, dx, dy);
  HRGN all = RectRgn(cl);
  HRGN still = RectRgn(moved);
  gdi::CombineRgn(all, all, still, gdi::RGN_DIFF);
  InvalidateRgn(h, all, TRUE);
  gdi::DeleteObject(all);
  gdi::DeleteObject(still);
  return TRUE;
}

void GdiFlushWindows() {
  for (HWND h : DirtyWindows())
    if (Window* w = Find(h)) PresentWindow(w, nullptr);
  DirtyWindows().clear();
}

// ---- window scroll bars ----------------------------------------------------

int SetScrollInfo(HWND h, int bar, const SCROLLINFO* si, BOOL redraw) {
  Window* w = Find(h);
  if (!w || !si || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  ScrollState& s = w->scroll[bar];
  if (si->fMask & SIF_RANGE) {
    s.min = si->nMin;
    s.max = si->nMax;
  }
  if (si->fMask & SIF_PAGE) s.page = si->nPage;
  if (si->fMask & SIF_POS) s.pos = si->nPos;
  int range = s.max - s.min + 1;
  if (s.page > static_cast<UINT>(std::max(0, range))) s.page = static_cast<UINT>(std::max(0, range));
  int maxPos = s.max - std::max<int>(static_cast<int>(s.page) - 1, 0);
  s.pos = std::clamp(s.pos, s.min, std::max(s.min, maxPos));
  // A bar that has nothing to scroll goes away unless it is asked to stay.
  bool need = s.max > s.min && static_cast<int>(s.page) < range;
  bool show = need || (si->fMask & SIF_DISABLENOSCROLL);
  DWORD style = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  if (((w->style & style) != 0) != show) {
    if (show) w->style |= style;
    else w->style &= ~style;
    SetWindowPos(h, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if (!(w = Find(h))) return 0;
  } else if (redraw) {
    w->ncPaint = true;
    WakeLoop();
  }
  return w->scroll[bar].pos;
}

BOOL GetScrollInfo(HWND h, int bar, SCROLLINFO* si) {
  Window* w = Find(h);
  if (!w || !si || (bar != SB_HORZ && bar != SB_VERT)) return FALSE;
  const ScrollState& s = w->scroll[bar];
  if (si->fMask & SIF_RANGE) {
    si->nMin = s.min;
    si->nMax = s.max;
  }
  if (si->fMask & SIF_PAGE) si->nPage = s.page;
  if (si->fMask & SIF_POS) si->nPos = s.pos;
  if (si->fMask & SIF_TRACKPOS) si->nTrackPos = s.trackPos;
  return TRUE;
}

int SetScrollPos(HWND h, int bar, int pos, BOOL redraw) {
  Window* w = Find(h);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  int old = w->scroll[bar].pos;
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(h, bar, &si, redraw);
  return old;
}

int GetScrollPos(HWND h, int bar) {
  Window* w = Find(h);
  return w && (bar == SB_HORZ || bar == SB_VERT) ? w->scroll[bar].pos : 0;
}

BOOL SetScrollRange(HWND h, int bar, int lo, int hi, BOOL redraw) {
  SCROLLINFO si{sizeof si, SIF_RANGE, lo, hi, 0, 0, 0};
  return Find(h) && (SetScrollInfo(h, bar, &si, redraw), TRUE);
}

BOOL ShowScrollBar(HWND h, int bar, BOOL show) {
  Window* w = Find(h);
  if (!w) return FALSE;
  DWORD style = (bar == SB_VERT ? WS_VSCROLL : bar == SB_HORZ ? WS_HSCROLL
                                                                : (WS_VSCROLL | WS_HSCROLL));
  DWORD ns = show ? (w->style | style) : (w->style & ~style);
  if (ns == w->style) return TRUE;
  w->style = ns;
  return SetWindowPos(h, nullptr, 0, 0, 0, 0,
                      SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// ---- the default window procedure ------------------------------------------

namespace {

// The frame parts of a child window, in window coordinates.
struct FrameParts {
  RECT window, caption, vscroll, hscroll, client;
  int border;
};

FrameParts Parts(Window* w) {
  FrameParts f{};
  int cx = w->rcWindow.right - w->rcWindow.left, cy = w->rcWindow.bottom - w->rcWindow.top;
  f.window = RECT{0, 0, cx, cy};
  f.border = BorderWidth(w);
  RECT in{f.border, f.border, cx - f.border, cy - f.border};
  int cap = CaptionHeight(w);
  f.caption = RECT{in.left, in.top, in.right, in.top + cap};
  in.top += cap;
  if (ScrollShown(w, SB_VERT)) {
    int sx = GetSystemMetrics(SM_CXVSCROLL);
    f.vscroll = RECT{in.right - sx, in.top, in.right, in.bottom};
    in.right -= sx;
  }
  if (ScrollShown(w, SB_HORZ)) {
    int sy = GetSystemMetrics(SM_CYHSCROLL);
    f.hscroll = RECT{in.left, in.bottom - sy, in.right, in.bottom};
    if (ScrollShown(w, SB_VERT)) f.vscroll.bottom -= sy;
    in.bottom -= sy;
  }
  if (in.right < in.left) in.right = in.left;
  if (in.bottom < in.top) in.bottom = in.top;
  f.client = in;
  return f;
}

bool In(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

LRESULT HitTest(Window* w, POINT screen) {
  RECT wr;
  GetWindowRect(w->handle, &wr);
  POINT p{screen.x - wr.left, screen.y - wr.top};
  FrameParts f = Parts(w);
  if (!In(f.window, p)) return HTNOWHERE;
  if (!OwnFrame(w) || In(f.client, p)) return HTCLIENT;
  if (In(f.caption, p)) return HTCAPTION;
  if (In(f.vscroll, p)) return HTVSCROLL;
  if (In(f.hscroll, p)) return HTHSCROLL;
  if (w->style & WS_THICKFRAME) {
    int corner = GetSystemMetrics(SM_CYCAPTION);
    bool left = p.x < f.border, right = p.x >= f.window.right - f.border;
    bool top = p.y < f.border, bottom = p.y >= f.window.bottom - f.border;
    bool nearLeft = p.x < corner, nearRight = p.x >= f.window.right - corner;
    bool nearTop = p.y < corner, nearBottom = p.y >= f.window.bottom - corner;
    if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
    if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
    if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
    if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
  }
  return HTBORDER;
}

void PaintFrame(HWND h) {
  Window* w = Find(h);
  if (!w || !OwnFrame(w)) return;
  FrameParts f = Parts(w);
  HDC dc = GetWindowDC(h);
  if (!dc) return;
  gdi::ExcludeClipRect(dc, f.client.left, f.client.top, f.client.right, f.client.bottom);
  RECT r = f.window;
  if (f.border > 0) {
    gdi::FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    if (w->exStyle & WS_EX_CLIENTEDGE) {
      RECT e = r;
      int o = f.border - GetSystemMetrics(SM_CXEDGE);
      gdi::InflateRect(&e, -o, -o);
      gdi::FrameRect(dc, &e, GetSysColorBrush(COLOR_BTNSHADOW));
      gdi::InflateRect(&e, -1, -1);
      gdi::FrameRect(dc, &e, GetSysColorBrush(COLOR_3DDKSHADOW));
    }
    if (w->style & (WS_BORDER | WS_THICKFRAME | WS_DLGFRAME))
      gdi::FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
  }
  if (f.caption.bottom > f.caption.top) {
    bool active = GetActiveWindow() == GetAncestor(h, GA_ROOT);
    gdi::FillRect(dc, &f.caption,
                  GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    if (!w->text.empty()) {
      gdi::SetBkMode(dc, gdi::TRANSPARENT);
      gdi::SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
      RECT t = f.caption;
      t.left += 4;
      gdi::DrawTextA(dc, w->text.c_str(), static_cast<int>(w->text.size()), &t,
                     gdi::DT_LEFT | gdi::DT_VCENTER | gdi::DT_SINGLELINE | gdi::DT_END_ELLIPSIS);
    }
  }
  for (int bar = 0; bar < 2; ++bar) {
    const RECT& sr = bar == SB_VERT ? f.vscroll : f.hscroll;
    if (sr.right <= sr.left || sr.bottom <= sr.top) continue;
    gdi::FillRect(dc, &sr, GetSysColorBrush(COLOR_SCROLLBAR));
    const ScrollState& s = w->scroll[bar];
    int len = bar == SB_VERT ? sr.bottom - sr.top : sr.right - sr.left;
    int range = std::max(1, s.max - s.min + 1);
    int thumb = s.page ? std::max(8, static_cast<int>(len * static_cast<int64_t>(s.page) / range)) : 16;
    thumb = std::min(thumb, len);
    int span = std::max(1, range - static_cast<int>(s.page ? s.page : 1));
    int at = static_cast<int>((len - thumb) * static_cast<int64_t>(s.pos - s.min) / span);
    RECT tr = sr;
    if (bar == SB_VERT) {
      tr.top += at;
      tr.bottom = tr.top + thumb;
    } else {
      tr.left += at;
      tr.right = tr.left + thumb;
    }
    gdi::FillRect(dc, &tr, GetSysColorBrush(COLOR_BTNFACE));
    gdi::FrameRect(dc, &tr, GetSysColorBrush(COLOR_BTNSHADOW));
  }
  ReleaseDC(h, dc);
}

// A press on a window scroll bar: the part under the pointer decides the
// request (the arrows at the ends, the page areas beside the thumb).
void ScrollBarPress(HWND h, int bar, POINT screen) {
  Window* w = Find(h);
  if (!w) return;
  FrameParts f = Parts(w);
  RECT wr;
  GetWindowRect(h, &wr);
  POINT p{screen.x - wr.left, screen.y - wr.top};
  const RECT& sr = bar == SB_VERT ? f.vscroll : f.hscroll;
  int arrow = bar == SB_VERT ? GetSystemMetrics(SM_CYVSCROLL) : GetSystemMetrics(SM_CXHSCROLL);
  int at = bar == SB_VERT ? p.y - sr.top : p.x - sr.left;
  int len = bar == SB_VERT ? sr.bottom - sr.top : sr.right - sr.left;
  WORD code;
  if (at < arrow) code = SB_LINEUP;
  else if (at >= len - arrow) code = SB_LINEDOWN;
  else {
    const ScrollState& s = w->scroll[bar];
    int range = std::max(1, s.max - s.min + 1);
    int mid = arrow + static_cast<int>((len - 2 * arrow) * static_cast<int64_t>(s.pos - s.min) / range);
    code = at < mid ? SB_PAGEUP : SB_PAGEDOWN;
  }
  UINT msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
  Send(h, msg, MAKEWPARAM(code, 0), 0);
  if (Find(h)) Send(h, msg, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
}

// The size and move loop of child windows: runs until the button goes up,
// Escape is pressed or the capture is lost; Escape puts the window back.
void SizeMoveLoop(HWND h, LRESULT hit, POINT start) {
  Window* w = Find(h);
  if (!w) return;
  RECT orig = w->rcWindow;
  SetCapture(h);
  Send(h, WM_ENTERSIZEMOVE, 0, 0);
  int minx = GetSystemMetrics(SM_CXMINTRACK) / 4, miny = GetSystemMetrics(SM_CYMINTRACK) / 4;
  for (;;) {
    if (!Find(h) || GetCapture() != h) break;
    MSG m;
    if (!GetMessageA(&m, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP) {
      POINT p = m.pt;
      int dx = p.x - start.x, dy = p.y - start.y;
      RECT r = orig;
      if (hit == HTCAPTION) {
        gdi::OffsetRect(&r, dx, dy);
      } else {
        if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT)
          r.left = std::min<LONG>(r.left + dx, r.right - minx);
        if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT)
          r.right = std::max<LONG>(r.right + dx, r.left + minx);
        if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT)
          r.top = std::min<LONG>(r.top + dy, r.bottom - miny);
        if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT)
          r.bottom = std::max<LONG>(r.bottom + dy, r.top + miny);
      }
      // WM_MOVING and WM_SIZING see and may change the rectangle (screen).
      RECT sr = r;
      POINT o{0, 0};
      if (Window* pw = Find(Find(h)->parent)) o = ClientOriginOnScreen(pw);
      gdi::OffsetRect(&sr, o.x, o.y);
      Send(h, hit == HTCAPTION ? WM_MOVING : WM_SIZING,
           hit == HTCAPTION ? 0 : static_cast<WPARAM>(hit - HTLEFT + 1),
           reinterpret_cast<LPARAM>(&sr));
      if (!Find(h)) break;
      gdi::OffsetRect(&sr, -o.x, -o.y);
      SetWindowPos(h, nullptr, sr.left, sr.top, sr.right - sr.left, sr.bottom - sr.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      if (m.message == WM_LBUTTONUP) break;
      continue;
    }
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
      SetWindowPos(h, nullptr, orig.left, orig.top, orig.right - orig.left, orig.bottom - orig.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    }
    // Other input is dropped while the loop runs; everything else is served.
    if ((m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
        (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST))
      continue;
    DispatchMessageA(&m);
  }
  if (GetCapture() == h) ReleaseCapture();
  if (Find(h)) Send(h, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace

LRESULT DefWindowProcA(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = Find(h);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lp);
      if (cs && cs->lpszName) w->text = cs->lpszName;
      if (w->widget && !w->parent) w->widget->setWindowTitle(QString::fromLatin1(w->text.c_str()));
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      if (!lp) return 0;
      auto* r = reinterpret_cast<RECT*>(lp);
      if (!OwnFrame(w)) return 0;
      RECT win = *r;
      // Parts() works on the current window size; use the proposed one.
      RECT saved = w->rcWindow;
      w->rcWindow = win;
      FrameParts f = Parts(w);
      w->rcWindow = saved;
      *r = f.client;
      gdi::OffsetRect(r, win.left, win.top);
      return 0;
    }
    case WM_NCHITTEST: return HitTest(w, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
    case WM_NCPAINT: PaintFrame(h); return 0;
    case WM_NCACTIVATE:
      if (OwnFrame(w)) w->ncPaint = true;
      return TRUE;
    case WM_ERASEBKGND: {
      HBRUSH b = w->cls->wc.hbrBackground;
      if (!b) return 0;
      uintptr_t v = reinterpret_cast<uintptr_t>(b);
      // A class brush may be given as a system colour index plus one.
      if (v > 0 && v <= 31) b = GetSysColorBrush(static_cast<int>(v - 1));
      RECT c;
      GetClientRect(h, &c);
      gdi::FillRect(reinterpret_cast<HDC>(wp), &c, b);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      if (BeginPaint(h, &ps)) EndPaint(h, &ps);
      return 0;
    }
    case WM_SETCURSOR: {
      HWND parent = w->parent;
      if (parent && (w->style & WS_CHILD)) {
        if (Send(parent, WM_SETCURSOR, wp, lp)) return TRUE;
        if (!(w = Find(h))) return TRUE;
      }
      LRESULT hit = static_cast<int16_t>(LOWORD(lp));
      uintptr_t id = 0;
      switch (hit) {
        case HTLEFT: case HTRIGHT: id = IDC_SIZEWE; break;
        case HTTOP: case HTBOTTOM: id = IDC_SIZENS; break;
        case HTTOPLEFT: case HTBOTTOMRIGHT: id = IDC_SIZENWSE; break;
        case HTTOPRIGHT: case HTBOTTOMLEFT: id = IDC_SIZENESW; break;
        case HTCLIENT: {
          // The class cursor of the window under the pointer.
          HCURSOR c = reinterpret_cast<HCURSOR>(GetClassLongPtrA(reinterpret_cast<HWND>(wp), GCLP_HCURSOR));
          if (!c) return FALSE;
          SetCursor(c);
          return TRUE;
        }
        default: id = IDC_ARROW;
      }
      SetCursor(LoadCursorA(nullptr, id));
      return TRUE;
    }
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      if (w->parent && (w->style & WS_CHILD)) return Send(w->parent, msg, wp, lp);
      return 0;
    case WM_MOUSEACTIVATE:
      if (w->parent && (w->style & WS_CHILD)) {
        LRESULT r = Send(w->parent, msg, wp, lp);
        if (r) return r;
      }
      return MA_ACTIVATE;
    case WM_RBUTTONUP: {
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      ClientToScreen(h, &p);
      Send(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), MAKELPARAM(p.x, p.y));
      return 0;
    }
    case WM_NCRBUTTONUP:
      Send(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), lp);
      return 0;
    case WM_CONTEXTMENU:
      if (w->parent && (w->style & WS_CHILD)) return Send(w->parent, msg, wp, lp);
      return 0;
    case WM_KEYUP:
      if (wp == static_cast<WPARAM>(VK_APPS))
        Send(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), MAKELPARAM(-1, -1));
      return 0;
    case WM_SYSKEYDOWN:
      if (wp == static_cast<WPARAM>(VK_F10) && (GetKeyState(VK_SHIFT) & 0x8000))
        Send(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), MAKELPARAM(-1, -1));
      return 0;
    case WM_NCLBUTTONDOWN: {
      LRESULT hit = static_cast<LRESULT>(wp);
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      if (!OwnFrame(w)) return 0;
      if (hit == HTVSCROLL || hit == HTHSCROLL) {
        ScrollBarPress(h, hit == HTVSCROLL ? SB_VERT : SB_HORZ, p);
        return 0;
      }
      if (hit == HTCAPTION || (hit >= HTLEFT && hit <= HTBOTTOMRIGHT && (w->style & WS_THICKFRAME)))
        SizeMoveLoop(h, hit, p);
      return 0;
    }
    case WM_CLOSE: DestroyWindow(h); return 0;
    case WM_ACTIVATE:
      if (LOWORD(wp) != WA_INACTIVE && !IsIconic(h)) {
        HWND f = GetFocus();
        if (!f || GetAncestor(f, GA_ROOT) != h) SetFocus(h);
      }
      return 0;
    case WM_WINDOWPOSCHANGED: {
      auto* pos = reinterpret_cast<const WINDOWPOS*>(lp);
      if (!pos) return 0;
      if (!(pos->flags & SWP_NOMOVE))
        Send(h, WM_MOVE, 0,
             MAKELPARAM(w->rcWindow.left + w->rcClient.left, w->rcWindow.top + w->rcClient.top));
      if (!(pos->flags & SWP_NOSIZE) && (w = Find(h))) {
        WPARAM kind = IsZoomed(h) ? SIZE_MAXIMIZED : IsIconic(h) ? SIZE_MINIMIZED : SIZE_RESTORED;
        Send(h, WM_SIZE, kind,
             MAKELPARAM(w->rcClient.right - w->rcClient.left, w->rcClient.bottom - w->rcClient.top));
      }
      return 0;
    }
    case WM_GETMINMAXINFO: return 0;
    case WM_SETTEXT: {
      const char* s = reinterpret_cast<const char*>(lp);
      w->text = s ? s : "";
      if (w->widget && !w->parent) w->widget->setWindowTitle(QString::fromLatin1(w->text.c_str()));
      if (OwnFrame(w) && CaptionHeight(w)) {
        w->ncPaint = true;
        WakeLoop();
      }
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buf = reinterpret_cast<char*>(lp);
      if (!buf || wp == 0) return 0;
      size_t n = std::min<size_t>(wp - 1, w->text.size());
      std::memcpy(buf, w->text.data(), n);
      buf[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
  }
  return 0;
}

BOOL AdjustWindowRectEx(RECT* lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle) {
  if (!lpRect) return FALSE;
  // The frame the styles give, as the non-client area of the layer draws it.
  detail::Window w{};
  w.style = dwStyle;
  w.exStyle = dwExStyle;
  const int b = detail::BorderWidth(&w);
  lpRect->left -= b;
  lpRect->right += b;
  lpRect->top -= b + detail::CaptionHeight(&w);
  lpRect->bottom += b;
  if (bMenu) lpRect->top -= GetSystemMetrics(SM_CYMENU);
  return TRUE;
}

}  // namespace platform::gui
