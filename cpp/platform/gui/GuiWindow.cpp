// Window table, classes, creation and destruction, window data, family,
// placement and coordinates.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/Gdi.h"
#include "platform/gui/GuiInternal.h"

namespace platform::gui {
namespace detail {

namespace {

struct Slot {
  std::unique_ptr<Window> w;
  uint32_t generation = 1;
};

std::vector<Slot>& Slots() {
  static std::vector<Slot> s;
  return s;
}

std::map<std::string, std::shared_ptr<WindowClass>>& Classes() {
  static std::map<std::string, std::shared_ptr<WindowClass>> c;
  return c;
}

std::string Upper(const char* s) {
  std::string r = s ? s : "";
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

HWND MakeHandle(uint32_t slot, uint32_t generation) {
  return reinterpret_cast<HWND>(static_cast<uintptr_t>((uintptr_t{generation} << 24) | (slot + 1)));
}

}  // namespace

Window* Find(HWND h) {
  uintptr_t v = reinterpret_cast<uintptr_t>(h);
  if (!v) return nullptr;
  uint32_t slot = static_cast<uint32_t>((v & 0xffffff) - 1);
  uint32_t gen = static_cast<uint32_t>(v >> 24);
  auto& s = Slots();
  if (slot >= s.size() || s[slot].generation != gen || !s[slot].w) return nullptr;
  return s[slot].w.get();
}

std::vector<HWND> AllWindows() {
  std::vector<HWND> r;
  for (auto& s : Slots())
    if (s.w) r.push_back(s.w->handle);
  return r;
}

std::vector<HWND>& TopLevels() {
  static std::vector<HWND> t;
  return t;
}

LRESULT Send(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = Find(h);
  if (!w) return 0;
  if (!w->subclasses.empty()) {
    w->subclassCalls.push_back(1);
    SubclassEntry e = w->subclasses.front();
    LRESULT r = e.proc(h, msg, wp, lp, e.id, e.ref);
    if (Window* w2 = Find(h); w2 && !w2->subclassCalls.empty()) w2->subclassCalls.pop_back();
    return r;
  }
  WNDPROC p = w->proc;
  return p ? p(h, msg, wp, lp) : DefWindowProcA(h, msg, wp, lp);
}

POINT ClientOriginOnScreen(Window* w) {
  POINT p{w->rcClient.left, w->rcClient.top};
  if (w->widget) {
    QPoint g = w->widget->mapToGlobal(QPoint(p.x, p.y));
    return POINT{g.x(), g.y()};
  }
  p.x += w->rcWindow.left;
  p.y += w->rcWindow.top;
  if (Window* pw = Find(w->parent)) {
    POINT o = ClientOriginOnScreen(pw);
    p.x += o.x;
    p.y += o.y;
  }
  return p;
}

void RecalcClient(Window* w) {
  int cx = w->rcWindow.right - w->rcWindow.left;
  int cy = w->rcWindow.bottom - w->rcWindow.top;
  if (!OwnFrame(w)) {
    w->rcClient = RECT{0, 0, cx, cy};
    return;
  }
  NCCALCSIZE_PARAMS p{};
  p.rgrc[0] = w->rcWindow;
  Send(w->handle, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&p.rgrc[0]));
  if (Window* w2 = Find(w->handle)) {
    RECT c = p.rgrc[0];
    w2->rcClient = RECT{c.left - w2->rcWindow.left, c.top - w2->rcWindow.top,
                        c.right - w2->rcWindow.left, c.bottom - w2->rcWindow.top};
    if (w2->rcClient.right < w2->rcClient.left) w2->rcClient.right = w2->rcClient.left;
    if (w2->rcClient.bottom < w2->rcClient.top) w2->rcClient.bottom = w2->rcClient.top;
  }
}

void ApplyGeometry(Window* w) {
  if (!w->widget) return;
  w->widget->layerGeometry = true;
  int cx = std::max<LONG>(0, w->rcWindow.right - w->rcWindow.left);
  int cy = std::max<LONG>(0, w->rcWindow.bottom - w->rcWindow.top);
  QRect r(w->rcWindow.left, w->rcWindow.top, cx, cy);
  if (w->widget->geometry() != r) w->widget->setGeometry(r);
  w->widget->layerGeometry = false;
}

WindowWidget* ParentWidget(Window* w) {
  Window* p = Find(w->parent);
  return p ? p->widget : nullptr;
}

void DestroyRecord(HWND h) {
  Window* w = Find(h);
  if (!w) return;
  ForgetWindowTimers(h);
  ForgetWindowQueue(h);
  ForgetWindowInput(h);
  ForgetWindowPaint(h);
  if (WindowWidget* ww = w->widget) {
    ww->Detach();
    ww->hide();
    ww->deleteLater();
    w->widget = nullptr;
  }
  BackingRelease(w);
  auto& top = TopLevels();
  top.erase(std::remove(top.begin(), top.end(), h), top.end());
  if (Window* p = Find(w->parent))
    p->children.erase(std::remove(p->children.begin(), p->children.end(), h), p->children.end());
  auto& s = Slots()[w->slot];
  // The slot may be used again, never the handle.
  ++s.generation;
  s.w.reset();
}

}  // namespace detail

using namespace detail;

// ---- application ---------------------------------------------------------

void ApplicationEnsure() {
  if (QApplication::instance()) return;
  if (!std::getenv("QT_QPA_PLATFORM"))
    setenv("QT_QPA_PLATFORM", std::getenv("DISPLAY") ? "xcb" : "offscreen", 1);
  if (!std::getenv("QT_ENABLE_HIGHDPI_SCALING")) setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  static int argc = 1;
  static char name[] = "kalvantor";
  static char* argv[] = {name, nullptr};
  // The application lives as long as the process: widgets may be deleted
  // while the process ends.
  new QApplication(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  if (QScreen* s = QGuiApplication::primaryScreen())
    gdi::ScreenSizeSet(s->geometry().width(), s->geometry().height());
}

// ---- classes -------------------------------------------------------------

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpszClassName || !*wc->lpszClassName) return 0;
  std::string key = detail::Upper(wc->lpszClassName);
  if (Classes().count(key)) return 0;
  auto c = std::make_shared<WindowClass>();
  c->name = wc->lpszClassName;
  c->wc = *wc;
  c->wc.lpszClassName = c->name.c_str();
  c->wc.lpszMenuName = nullptr;
  Classes()[key] = c;
  static ATOM next = 0xC000;
  return next++;
}

BOOL UnregisterClassA(const char* name, HINSTANCE) {
  return Classes().erase(detail::Upper(name)) ? TRUE : FALSE;
}

BOOL GetClassInfoA(HINSTANCE, const char* name, WNDCLASSA* out) {
  auto it = Classes().find(detail::Upper(name));
  if (it == Classes().end() || !out) return FALSE;
  *out = it->second->wc;
  return TRUE;
}

int GetClassNameA(HWND h, char* buf, int n) {
  Window* w = Find(h);
  if (!w || !buf || n <= 0) return 0;
  int len = std::min<int>(n - 1, static_cast<int>(w->cls->name.size()));
  std::memcpy(buf, w->cls->name.data(), len);
  buf[len] = 0;
  return len;
}

uintptr_t GetClassLongPtrA(HWND h, int i) {
  Window* w = Find(h);
  if (!w) return 0;
  switch (i) {
    case GCLP_HCURSOR: return reinterpret_cast<uintptr_t>(w->cls->wc.hCursor);
    case GCLP_HBRBACKGROUND: return reinterpret_cast<uintptr_t>(w->cls->wc.hbrBackground);
    case GCL_STYLE: return w->cls->wc.style;
  }
  return 0;
}

uintptr_t SetClassLongPtrA(HWND h, int i, LONG_PTR v) {
  Window* w = Find(h);
  if (!w) return 0;
  uintptr_t old = GetClassLongPtrA(h, i);
  switch (i) {
    case GCLP_HCURSOR: w->cls->wc.hCursor = reinterpret_cast<HCURSOR>(v); break;
    case GCLP_HBRBACKGROUND: w->cls->wc.hbrBackground = reinterpret_cast<HBRUSH>(v); break;
    case GCL_STYLE: w->cls->wc.style = static_cast<UINT>(v); break;
    default: return 0;
  }
  return old;
}

// ---- creation and destruction --------------------------------------------

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                     int x, int y, int cx, int cy, HWND parent, HMENU menu, HINSTANCE inst,
                     void* param) {
  ApplicationEnsure();
  auto it = Classes().find(detail::Upper(className));
  if (it == Classes().end()) return nullptr;
  if (parent && !Find(parent)) return nullptr;
  if ((style & WS_CHILD) && !parent) return nullptr;

  auto& table = Slots();
  uint32_t slot = 0;
  while (slot < table.size() && table[slot].w) ++slot;
  if (slot == table.size()) table.emplace_back();
  table[slot].w = std::make_unique<Window>();
  Window* w = table[slot].w.get();
  HWND h = MakeHandle(slot, table[slot].generation);
  w->handle = h;
  w->slot = slot;
  w->cls = it->second;
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->proc = it->second->wc.lpfnWndProc;
  if (style & WS_CHILD) {
    w->parent = parent;
    w->id = reinterpret_cast<LONG_PTR>(menu);
  } else if (parent) {
    // A top-level window's "parent" is its owner.
    w->owner = GetAncestor(parent, GA_ROOT);
  }
  if (x == CW_USEDEFAULT) x = y = 0;
  if (cx == CW_USEDEFAULT) {
    cx = 640;
    cy = 480;
  }
  w->rcWindow = RECT{x, y, x + std::max(0, cx), y + std::max(0, cy)};

  if (Window* p = Find(w->parent)) {
    p->children.insert(p->children.begin(), h);
  } else {
    TopLevels().insert(TopLevels().begin(), h);
  }
  w->widget = new WindowWidget(h, ParentWidget(w));
  if (!w->parent) {
    Qt::WindowFlags f = Qt::Window;
    if (style & WS_POPUP) f |= Qt::FramelessWindowHint;
    if (exStyle & WS_EX_TOOLWINDOW) f |= Qt::Tool;
    if (exStyle & WS_EX_TOPMOST) f |= Qt::WindowStaysOnTopHint;
    w->widget->setWindowFlags(f);
  }
  w->widget->setEnabled(!(style & WS_DISABLED));

  CREATESTRUCTA cs{param, inst, menu, parent, cy, cx, y, x, static_cast<LONG>(style), windowName,
                   className, exStyle};
  if (!Send(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(h);
    return nullptr;
  }
  if (!(w = Find(h))) return nullptr;
  RecalcClient(w);
  if (!(w = Find(h))) return nullptr;
  ApplyGeometry(w);
  BackingEnsure(w);
  if (Send(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  if (!(w = Find(h))) return nullptr;
  RECT rc = w->rcClient;
  Send(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right - rc.left, rc.bottom - rc.top));
  if (!(w = Find(h))) return nullptr;
  Send(h, WM_MOVE, 0,
       MAKELPARAM(w->rcWindow.left + w->rcClient.left, w->rcWindow.top + w->rcClient.top));
  if (!Find(h)) return nullptr;
  if (style & WS_VISIBLE) ShowWindow(h, SW_SHOW);
  return Find(h) ? h : nullptr;
}

HWND CreateWindowA(const char* c, const char* n, DWORD s, int x, int y, int cx, int cy, HWND p,
                   HMENU m, HINSTANCE i, void* param) {
  return CreateWindowExA(0, c, n, s, x, y, cx, cy, p, m, i, param);
}

namespace {

void CollectTree(HWND h, std::vector<HWND>& out) {
  out.push_back(h);
  if (Window* w = Find(h)) {
    std::vector<HWND> kids = w->children;
    for (HWND k : kids) CollectTree(k, out);
  }
}

}  // namespace

BOOL DestroyWindow(HWND h) {
  Window* w = Find(h);
  if (!w) return FALSE;
  // Owned windows go first.
  for (HWND t : std::vector<HWND>(TopLevels()))
    if (Window* tw = Find(t); tw && tw->owner == h) DestroyWindow(t);
  if (!(w = Find(h))) return TRUE;
  if (w->widget && w->widget->isVisible()) {
    ShowWindow(h, SW_HIDE);
    if (!(w = Find(h))) return TRUE;
  }
  if (CaptureWindow() && IsChild(h, CaptureWindow())) ReleaseCapture();
  if (CaptureWindow() == h) ReleaseCapture();
  HWND f = GetFocus();
  if (f && (f == h || IsChild(h, f))) {
    HWND p = GetParent(h);
    SetFocus(p && Find(p) ? p : nullptr);
  }
  std::vector<HWND> tree;
  CollectTree(h, tree);
  for (HWND t : tree)
    if (Find(t)) Send(t, WM_DESTROY, 0, 0);
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    if (!Find(*it)) continue;
    Send(*it, WM_NCDESTROY, 0, 0);
    DestroyRecord(*it);
  }
  return TRUE;
}

BOOL IsWindow(HWND h) { return Find(h) ? TRUE : FALSE; }

// ---- window data ---------------------------------------------------------

LONG_PTR GetWindowLongPtrA(HWND h, int i) {
  Window* w = Find(h);
  if (!w) return 0;
  switch (i) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_STYLE: {
      DWORD s = w->style;
      if (w->widget && !w->widget->isHidden()) s |= WS_VISIBLE;
      return static_cast<LONG_PTR>(static_cast<int32_t>(s));
    }
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<int32_t>(w->exStyle));
    case GWLP_USERDATA: return w->userData;
    case GWLP_ID: return w->id;
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_HINSTANCE: return 0;
  }
  return 0;
}

LONG_PTR SetWindowLongPtrA(HWND h, int i, LONG_PTR v) {
  Window* w = Find(h);
  if (!w) return 0;
  LONG_PTR old = GetWindowLongPtrA(h, i);
  switch (i) {
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(v); break;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      struct {
        DWORD oldStyle, newStyle;
      } ss{static_cast<DWORD>(old), static_cast<DWORD>(v)};
      WPARAM which = static_cast<WPARAM>(static_cast<intptr_t>(i));
      Send(h, WM_STYLECHANGING, which, reinterpret_cast<LPARAM>(&ss));
      if (!(w = Find(h))) return old;
      if (i == GWL_STYLE) {
        bool vis = ss.newStyle & WS_VISIBLE;
        w->style = ss.newStyle & ~WS_VISIBLE;
        if (w->widget) w->widget->setVisible(vis);
        if (w->widget) w->widget->setEnabled(!(w->style & WS_DISABLED));
      } else {
        w->exStyle = ss.newStyle;
      }
      Send(h, WM_STYLECHANGED, which, reinterpret_cast<LPARAM>(&ss));
      break;
    }
    case GWLP_USERDATA: w->userData = v; break;
    case GWLP_ID: w->id = v; break;
    case GWLP_HWNDPARENT:
      if (!w->parent) w->owner = reinterpret_cast<HWND>(v);
      break;
    default: return 0;
  }
  return old;
}

LONG GetWindowLongA(HWND h, int i) { return static_cast<LONG>(GetWindowLongPtrA(h, i)); }
LONG SetWindowLongA(HWND h, int i, LONG v) {
  return static_cast<LONG>(SetWindowLongPtrA(h, i, static_cast<LONG_PTR>(v)));
}

LRESULT CallWindowProcA(WNDPROC p, HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (!p) return 0;
  return p(h, m, wp, lp);
}

BOOL SetWindowSubclass(HWND h, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR ref) {
  Window* w = Find(h);
  if (!w || !proc) return FALSE;
  for (SubclassEntry& e : w->subclasses)
    if (e.proc == proc && e.id == id) {
      e.ref = ref;
      return TRUE;
    }
  w->subclasses.insert(w->subclasses.begin(), SubclassEntry{proc, id, ref});
  // Calls running through the chain keep their place.
  for (size_t& c : w->subclassCalls) ++c;
  return TRUE;
}

BOOL GetWindowSubclass(HWND h, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR* ref) {
  Window* w = Find(h);
  if (!w) return FALSE;
  for (SubclassEntry& e : w->subclasses)
    if (e.proc == proc && e.id == id) {
      if (ref) *ref = e.ref;
      return TRUE;
    }
  return FALSE;
}

BOOL RemoveWindowSubclass(HWND h, SUBCLASSPROC proc, UINT_PTR id) {
  Window* w = Find(h);
  if (!w) return FALSE;
  for (size_t i = 0; i < w->subclasses.size(); ++i)
    if (w->subclasses[i].proc == proc && w->subclasses[i].id == id) {
      w->subclasses.erase(w->subclasses.begin() + static_cast<ptrdiff_t>(i));
      for (size_t& c : w->subclassCalls)
        if (c > i) --c;
      return TRUE;
    }
  return FALSE;
}

LRESULT DefSubclassProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  Window* w = Find(h);
  if (!w) return 0;
  if (w->subclassCalls.empty()) return Send(h, m, wp, lp);
  size_t& next = w->subclassCalls.back();
  if (next < w->subclasses.size()) {
    SubclassEntry e = w->subclasses[next];
    ++next;
    size_t depth = w->subclassCalls.size();
    LRESULT r = e.proc(h, m, wp, lp, e.id, e.ref);
    if (Window* w2 = Find(h); w2 && w2->subclassCalls.size() == depth) --w2->subclassCalls.back();
    return r;
  }
  WNDPROC p = w->proc;
  return p ? p(h, m, wp, lp) : DefWindowProcA(h, m, wp, lp);
}

BOOL SetPropA(HWND h, const char* name, HANDLE data) {
  Window* w = Find(h);
  if (!w || !name) return FALSE;
  w->props[detail::Upper(name)] = data;
  return TRUE;
}

HANDLE GetPropA(HWND h, const char* name) {
  Window* w = Find(h);
  if (!w || !name) return nullptr;
  auto it = w->props.find(detail::Upper(name));
  return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemovePropA(HWND h, const char* name) {
  Window* w = Find(h);
  if (!w || !name) return nullptr;
  auto it = w->props.find(detail::Upper(name));
  if (it == w->props.end()) return nullptr;
  HANDLE r = it->second;
  w->props.erase(it);
  return r;
}

BOOL SetWindowTextA(HWND h, const char* s) {
  return Send(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s ? s : "")) ? TRUE : FALSE;
}

int GetWindowTextA(HWND h, char* buf, int n) {
  if (!buf || n <= 0) return 0;
  buf[0] = 0;
  return static_cast<int>(Send(h, WM_GETTEXT, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(buf)));
}

int GetWindowTextLengthA(HWND h) { return static_cast<int>(Send(h, WM_GETTEXTLENGTH, 0, 0)); }

// ---- family and enumeration ----------------------------------------------

HWND GetParent(HWND h) {
  Window* w = Find(h);
  if (!w) return nullptr;
  if (w->style & WS_CHILD) return w->parent;
  return w->owner;
}

HWND SetParent(HWND h, HWND np) {
  Window* w = Find(h);
  if (!w || (np && !Find(np)) || np == h || (np && IsChild(h, np))) return nullptr;
  HWND old = w->parent;
  if (Window* p = Find(old))
    p->children.erase(std::remove(p->children.begin(), p->children.end(), h), p->children.end());
  else
    TopLevels().erase(std::remove(TopLevels().begin(), TopLevels().end(), h), TopLevels().end());
  w->parent = np;
  bool vis = w->widget && !w->widget->isHidden();
  if (Window* p = Find(np)) {
    p->children.insert(p->children.begin(), h);
    w->style = (w->style | WS_CHILD) & ~WS_POPUP;
    if (w->widget) w->widget->setParent(p->widget, Qt::Widget);
  } else {
    TopLevels().insert(TopLevels().begin(), h);
    w->style &= ~WS_CHILD;
    if (w->widget) w->widget->setParent(nullptr, Qt::Window);
  }
  RecalcClient(w);
  ApplyGeometry(w);
  if (w->widget && vis) w->widget->show();
  return old ? old : GetDesktopWindow();
}

HWND GetAncestor(HWND h, UINT flags) {
  Window* w = Find(h);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->parent ? w->parent : GetDesktopWindow();
    case GA_ROOT:
      while (w->parent) w = Find(w->parent);
      return w->handle;
    case GA_ROOTOWNER: {
      HWND r = GetAncestor(h, GA_ROOT);
      while (Window* rw = Find(r)) {
        if (!rw->owner) break;
        r = GetAncestor(rw->owner, GA_ROOT);
      }
      return r;
    }
  }
  return nullptr;
}

namespace {
std::vector<HWND>* Siblings(Window* w) {
  if (Window* p = Find(w->parent)) return &p->children;
  return &TopLevels();
}
}  // namespace

HWND GetWindow(HWND h, UINT cmd) {
  Window* w = Find(h);
  if (!w) return nullptr;
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (cmd == GW_OWNER) return w->owner;
  const std::vector<HWND>& s = *Siblings(w);
  auto it = std::find(s.begin(), s.end(), h);
  switch (cmd) {
    case GW_HWNDFIRST: return s.front();
    case GW_HWNDLAST: return s.back();
    case GW_HWNDNEXT: return (it == s.end() || it + 1 == s.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == s.begin() || it == s.end()) ? nullptr : *(it - 1);
  }
  return nullptr;
}

HWND GetTopWindow(HWND h) {
  if (!h || h == GetDesktopWindow()) return TopLevels().empty() ? nullptr : TopLevels().front();
  return GetWindow(h, GW_CHILD);
}

BOOL IsChild(HWND parent, HWND h) {
  Window* w = Find(h);
  while (w && w->parent) {
    if (w->parent == parent) return TRUE;
    w = Find(w->parent);
  }
  return FALSE;
}

HWND GetDesktopWindow() {
  // A handle that is never a window of the table.
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(0xffffff));
}

HWND GetDlgItem(HWND h, int id) {
  Window* w = Find(h);
  if (!w) return nullptr;
  for (HWND c : w->children)
    if (Window* cw = Find(c); cw && cw->id == id) return c;
  return nullptr;
}

int GetDlgCtrlID(HWND h) {
  Window* w = Find(h);
  return w ? static_cast<int>(w->id) : 0;
}

BOOL EnumWindows(WNDENUMPROC fn, LPARAM lp) {
  if (!fn) return FALSE;
  for (HWND h : std::vector<HWND>(TopLevels()))
    if (Find(h) && !fn(h, lp)) return FALSE;
  return TRUE;
}

BOOL EnumThreadWindows(DWORD, WNDENUMPROC fn, LPARAM lp) { return EnumWindows(fn, lp); }

namespace {
bool EnumTree(HWND h, WNDENUMPROC fn, LPARAM lp) {
  Window* w = Find(h);
  if (!w) return true;
  for (HWND c : std::vector<HWND>(w->children)) {
    if (!Find(c)) continue;
    if (!fn(c, lp)) return false;
    if (!EnumTree(c, fn, lp)) return false;
  }
  return true;
}
}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC fn, LPARAM lp) {
  if (!fn) return FALSE;
  if (!parent) return EnumWindows(fn, lp);
  return EnumTree(parent, fn, lp) ? TRUE : FALSE;
}

HWND FindWindowExA(HWND parent, HWND after, const char* cls, const char* title) {
  const std::vector<HWND>* list = &TopLevels();
  if (parent && parent != GetDesktopWindow()) {
    Window* p = Find(parent);
    if (!p) return nullptr;
    list = &p->children;
  }
  bool started = after == nullptr;
  for (HWND h : *list) {
    if (!started) {
      started = h == after;
      continue;
    }
    Window* w = Find(h);
    if (!w) continue;
    if (cls && detail::Upper(cls) != detail::Upper(w->cls->name.c_str())) continue;
    if (title && w->text != title) continue;
    return h;
  }
  return nullptr;
}

HWND FindWindowA(const char* cls, const char* title) {
  return FindWindowExA(nullptr, nullptr, cls, title);
}

namespace {

bool Hidden(Window* w) { return !w->widget || w->widget->isHidden(); }

RECT ScreenRectOf(Window* w) {
  RECT r;
  GetWindowRect(w->handle, &r);
  return r;
}

bool Contains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

HWND DeepestAt(HWND h, POINT pt) {
  Window* w = Find(h);
  for (HWND c : w->children) {
    Window* cw = Find(c);
    if (!cw || Hidden(cw)) continue;
    if (Contains(ScreenRectOf(cw), pt)) {
      if (cw->style & WS_DISABLED) return c;
      return DeepestAt(c, pt);
    }
  }
  return h;
}

}  // namespace

HWND WindowFromPoint(POINT pt) {
  for (HWND t : TopLevels()) {
    Window* w = Find(t);
    if (!w || Hidden(w)) continue;
    if (Contains(ScreenRectOf(w), pt)) return DeepestAt(t, pt);
  }
  return nullptr;
}

HWND ChildWindowFromPointEx(HWND parent, POINT pt, UINT flags) {
  Window* p = Find(parent);
  if (!p) return nullptr;
  RECT cr;
  GetClientRect(parent, &cr);
  if (!Contains(cr, pt)) return nullptr;
  POINT s = pt;
  ClientToScreen(parent, &s);
  for (HWND c : p->children) {
    Window* cw = Find(c);
    if (!cw) continue;
    if ((flags & CWP_SKIPINVISIBLE) && Hidden(cw)) continue;
    if ((flags & CWP_SKIPDISABLED) && (cw->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (cw->exStyle & WS_EX_TRANSPARENT)) continue;
    if (Contains(ScreenRectOf(cw), s)) return c;
  }
  return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) {
  return ChildWindowFromPointEx(parent, pt, CWP_ALL);
}

// ---- showing and placing -------------------------------------------------

BOOL ShowWindow(HWND h, int cmd) {
  Window* w = Find(h);
  if (!w || !w->widget) return FALSE;
  bool was = !w->widget->isHidden();
  bool show = cmd != SW_HIDE;
  if (show != was) {
    Send(h, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (!(w = Find(h))) return was;
    WINDOWPOS wp{h, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW)};
    Send(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(w = Find(h))) return was;
  }
  if (!w->parent) {
    switch (cmd) {
      case SW_SHOWMINIMIZED:
      case SW_MINIMIZE:
      case SW_SHOWMINNOACTIVE: w->widget->showMinimized(); break;
      case SW_SHOWMAXIMIZED: w->widget->showMaximized(); break;
      case SW_RESTORE:
      case SW_SHOWNORMAL: w->widget->showNormal(); break;
      case SW_HIDE: w->widget->hide(); break;
      default: w->widget->show();
    }
    w->showState = cmd;
  } else {
    w->widget->setVisible(show);
  }
  if (show && !was) {
    InvalidateClient(w, nullptr, true);
    w->ncPaint = true;
  }
  if (!show && was) {
    // Uncovering the parent's area.
    if (Window* p = Find(w->parent)) {
      RECT r = w->rcWindow;
      InvalidateClient(p, &r, true);
    }
  }
  if (show != was) {
    WINDOWPOS wp{h, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW)};
    Send(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    if (show && Find(h) && !Find(h)->parent && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE &&
        cmd != SW_SHOWMINNOACTIVE)
      SetActiveWindow(h);
  }
  return was ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND h) {
  Window* w = Find(h);
  if (!w || !w->widget) return FALSE;
  while (w) {
    if (!w->widget || w->widget->isHidden()) return FALSE;
    w = Find(w->parent);
  }
  return TRUE;
}

BOOL IsIconic(HWND h) {
  Window* w = Find(h);
  return w && w->widget && !w->parent && w->widget->isMinimized() ? TRUE : FALSE;
}

BOOL IsZoomed(HWND h) {
  Window* w = Find(h);
  return w && w->widget && !w->parent && w->widget->isMaximized() ? TRUE : FALSE;
}

BOOL EnableWindow(HWND h, BOOL enable) {
  Window* w = Find(h);
  if (!w) return FALSE;
  bool wasDisabled = w->style & WS_DISABLED;
  if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
  if (!enable) {
    HWND f = GetFocus();
    if (f && (f == h || IsChild(h, f))) SetFocus(nullptr);
    if (CaptureWindow() == h) ReleaseCapture();
    if (!(w = Find(h))) return FALSE;
    w->style |= WS_DISABLED;
  } else {
    w->style &= ~WS_DISABLED;
  }
  if (w->widget) w->widget->setEnabled(enable != 0);
  Send(h, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND h) {
  Window* w = Find(h);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
  Window* w = Find(h);
  if (!w) return FALSE;
  WINDOWPOS wp{h, after, x, y, cx, cy, flags};
  if (flags & SWP_NOMOVE) {
    wp.x = w->rcWindow.left;
    wp.y = w->rcWindow.top;
  }
  if (flags & SWP_NOSIZE) {
    wp.cx = w->rcWindow.right - w->rcWindow.left;
    wp.cy = w->rcWindow.bottom - w->rcWindow.top;
  }
  if (!(flags & SWP_NOSENDCHANGING)) {
    Send(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(w = Find(h))) return FALSE;
  }
  RECT old = w->rcWindow;
  RECT oldClient = w->rcClient;
  w->rcWindow = RECT{wp.x, wp.y, wp.x + std::max(0, wp.cx), wp.y + std::max(0, wp.cy)};
  bool sized = (old.right - old.left != w->rcWindow.right - w->rcWindow.left) ||
               (old.bottom - old.top != w->rcWindow.bottom - w->rcWindow.top);
  bool moved = old.left != w->rcWindow.left || old.top != w->rcWindow.top;
  if (sized || (flags & SWP_FRAMECHANGED)) {
    RecalcClient(w);
    if (!(w = Find(h))) return FALSE;
  }
  if (!(flags & SWP_NOZORDER) && w->widget) {
    std::vector<HWND>& s = *Siblings(w);
    s.erase(std::remove(s.begin(), s.end(), h), s.end());
    if (after == HWND_BOTTOM) {
      s.push_back(h);
      w->widget->lower();
    } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST ||
               !Find(after)) {
      s.insert(s.begin(), h);
      w->widget->raise();
    } else {
      auto it = std::find(s.begin(), s.end(), after);
      s.insert(it == s.end() ? s.end() : it + 1, h);
      if (Window* aw = Find(after); aw && aw->widget) w->widget->stackUnder(aw->widget);
    }
  }
  ApplyGeometry(w);
  if (sized || (flags & SWP_FRAMECHANGED)) {
    BackingEnsure(w);
    bool all = (w->cls->wc.style & (CS_HREDRAW | CS_VREDRAW)) || (flags & SWP_FRAMECHANGED);
    if (all) {
      InvalidateClient(w, nullptr, true);
    } else {
      // Only the area the window gained.
      RECT c = w->rcClient;
      int ow = oldClient.right - oldClient.left, oh = oldClient.bottom - oldClient.top;
      RECT right{ow, 0, c.right - c.left, c.bottom - c.top};
      RECT bottom{0, oh, c.right - c.left, c.bottom - c.top};
      if (right.right > right.left) InvalidateClient(w, &right, true);
      if (bottom.bottom > bottom.top) InvalidateClient(w, &bottom, true);
    }
    w->ncPaint = true;
  }
  if ((moved || sized) && !(flags & SWP_NOREDRAW)) {
    if (Window* p = Find(w->parent)) {
      RECT r = old;
      InvalidateClient(p, &r, true);
    }
  }
  if (flags & SWP_SHOWWINDOW) ShowWindow(h, SW_SHOWNA);
  if (flags & SWP_HIDEWINDOW) ShowWindow(h, SW_HIDE);
  if (!Find(h)) return TRUE;
  if (!moved) wp.flags |= SWP_NOMOVE;
  if (!sized) wp.flags |= SWP_NOSIZE;
  if (moved || sized || (flags & SWP_FRAMECHANGED))
    Send(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  return TRUE;
}

BOOL MoveWindow(HWND h, int x, int y, int cx, int cy, BOOL repaint) {
  return SetWindowPos(h, nullptr, x, y, cx, cy,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND h) {
  return SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL GetWindowPlacement(HWND h, WINDOWPLACEMENT* p) {
  Window* w = Find(h);
  if (!w || !p) return FALSE;
  p->flags = 0;
  p->showCmd = IsIconic(h) ? SW_SHOWMINIMIZED : IsZoomed(h) ? SW_SHOWMAXIMIZED
               : IsWindowVisible(h) ? SW_SHOWNORMAL : SW_HIDE;
  p->ptMinPosition = POINT{-1, -1};
  p->ptMaxPosition = POINT{-1, -1};
  p->rcNormalPosition = w->rcWindow;
  if (!w->parent && w->widget) {
    QRect n = w->widget->normalGeometry();
    if (n.isValid()) p->rcNormalPosition = RECT{n.x(), n.y(), n.x() + n.width(), n.y() + n.height()};
  }
  return TRUE;
}

// ---- rectangles and coordinates ------------------------------------------

BOOL GetWindowRect(HWND h, RECT* r) {
  Window* w = Find(h);
  if (!w || !r) return FALSE;
  if (!w->parent && w->widget) {
    QRect g = w->widget->geometry();
    QPoint o = w->widget->mapToGlobal(QPoint(0, 0));
    *r = RECT{o.x(), o.y(), o.x() + g.width(), o.y() + g.height()};
    return TRUE;
  }
  POINT o{0, 0};
  if (Window* p = Find(w->parent)) o = ClientOriginOnScreen(p);
  *r = w->rcWindow;
  gdi::OffsetRect(r, o.x, o.y);
  return TRUE;
}

BOOL GetClientRect(HWND h, RECT* r) {
  Window* w = Find(h);
  if (!w || !r) return FALSE;
  *r = RECT{0, 0, w->rcClient.right - w->rcClient.left, w->rcClient.bottom - w->rcClient.top};
  return TRUE;
}

BOOL ClientToScreen(HWND h, POINT* p) {
  Window* w = Find(h);
  if (!w || !p) return FALSE;
  POINT o = ClientOriginOnScreen(w);
  p->x += o.x;
  p->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND h, POINT* p) {
  Window* w = Find(h);
  if (!w || !p) return FALSE;
  POINT o = ClientOriginOnScreen(w);
  p->x -= o.x;
  p->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* pts, UINT n) {
  POINT a{0, 0}, b{0, 0};
  if (from && from != GetDesktopWindow()) {
    Window* w = Find(from);
    if (!w) return 0;
    a = ClientOriginOnScreen(w);
  }
  if (to && to != GetDesktopWindow()) {
    Window* w = Find(to);
    if (!w) return 0;
    b = ClientOriginOnScreen(w);
  }
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; i < n; ++i) {
    pts[i].x += dx;
    pts[i].y += dy;
  }
  return MAKELPARAM(dx, dy);
}

}  // namespace platform::gui
