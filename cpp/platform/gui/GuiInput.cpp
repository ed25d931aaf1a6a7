// Window-system input turned into window messages: the Qt widget of a
// window, virtual keys, key state, focus, activation, capture, hover and
// leave tracking, cursors.
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QTimer>
#include <QWheelEvent>

#include <array>

#include "platform/gui/GuiInternal.h"

namespace platform::gui {
namespace detail {

namespace {

struct InputState {
  HWND capture = nullptr;
  HWND focus = nullptr;
  HWND active = nullptr;
  std::array<uint8_t, 256> keys{};  // bit 7 down, bit 0 toggled (as retrieved)
  std::array<uint8_t, 256> async{};
  // The last button press, for double clicks.
  HWND clickWindow = nullptr;
  UINT clickButton = 0;
  DWORD clickTime = 0;
  POINT clickPoint{};
  UINT doubleClickTime = 500;
  HCURSOR cursor = nullptr;
  int cursorCount = 0;
  POINT cursorPos{};
};

InputState& In() {
  static InputState s;
  return s;
}

void SetAsync(int vk, bool down) {
  uint8_t& k = In().async[vk & 0xff];
  k = down ? uint8_t(k | 0x80) : uint8_t(k & 0x7f);
}

}  // namespace

WPARAM ButtonBits(Qt::MouseButtons b, Qt::KeyboardModifiers m) {
  WPARAM r = 0;
  if (b & Qt::LeftButton) r |= MK_LBUTTON;
  if (b & Qt::RightButton) r |= MK_RBUTTON;
  if (b & Qt::MiddleButton) r |= MK_MBUTTON;
  if (b & Qt::XButton1) r |= MK_XBUTTON1;
  if (b & Qt::XButton2) r |= MK_XBUTTON2;
  if (m & Qt::ShiftModifier) r |= MK_SHIFT;
  if (m & Qt::ControlModifier) r |= MK_CONTROL;
  return r;
}

HWND CaptureWindow() { return Find(In().capture) ? In().capture : nullptr; }

void ForgetWindowInput(HWND h) {
  InputState& s = In();
  if (s.capture == h) s.capture = nullptr;
  if (s.focus == h) s.focus = nullptr;
  if (s.active == h) s.active = nullptr;
  if (s.clickWindow == h) s.clickWindow = nullptr;
  if (Window* w = Find(h); w && w->hoverTimer) {
    delete w->hoverTimer;
    w->hoverTimer = nullptr;
  }
}

void KeyStateFromMessage(const MSG& m) {
  auto& k = In().keys;
  auto set = [&](int vk, bool down) {
    uint8_t& b = k[vk & 0xff];
    if (down && !(b & 0x80)) b ^= 1;  // toggles on each press
    b = down ? uint8_t(b | 0x80) : uint8_t(b & 0x7f);
  };
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: set(static_cast<int>(m.wParam), true); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: set(static_cast<int>(m.wParam), false); break;
    default:
      if ((m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST &&
           m.message != WM_MOUSEWHEEL && m.message != WM_MOUSEHWHEEL)) {
        set(VK_LBUTTON, m.wParam & MK_LBUTTON);
        set(VK_RBUTTON, m.wParam & MK_RBUTTON);
        set(VK_MBUTTON, m.wParam & MK_MBUTTON);
        set(VK_SHIFT, m.wParam & MK_SHIFT);
        set(VK_CONTROL, m.wParam & MK_CONTROL);
      }
  }
  if (m.message == WM_KEYDOWN || m.message == WM_KEYUP || m.message == WM_SYSKEYDOWN ||
      m.message == WM_SYSKEYUP) {
    int vk = static_cast<int>(m.wParam);
    if (vk == VK_SHIFT) set(VK_LSHIFT, k[VK_SHIFT] & 0x80);
    if (vk == VK_CONTROL) set(VK_LCONTROL, k[VK_CONTROL] & 0x80);
    if (vk == VK_MENU) set(VK_LMENU, k[VK_MENU] & 0x80);
  }
}

int VirtualKeyOf(int key, bool keypad) {
  if (key >= Qt::Key_0 && key <= Qt::Key_9)
    return keypad ? VK_NUMPAD0 + (key - Qt::Key_0) : '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Clear: return VK_CLEAR;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Select: return VK_SELECT;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Help: return VK_HELP;
    case Qt::Key_Meta: return VK_LWIN;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Asterisk: return keypad ? VK_MULTIPLY : '8';
    case Qt::Key_Plus: return keypad ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Period:
    case Qt::Key_Greater: return keypad ? VK_DECIMAL : VK_OEM_PERIOD;
    case Qt::Key_Slash:
    case Qt::Key_Question: return keypad ? VK_DIVIDE : VK_OEM_2;
    case Qt::Key_Comma:
    case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Equal: return VK_OEM_PLUS;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return VK_OEM_7;
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
  }
  return 0;
}

UINT ScanCodeOf(int vk) {
  // Set-1 scan codes of a US keyboard.
  static const char* kRow = "1234567890";
  static const uint8_t kDigits[] = {0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B};
  static const uint8_t kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                       0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                       0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  for (int i = 0; i < 10; ++i)
    if (vk == kRow[i]) return kDigits[i];
  if (vk >= 'A' && vk <= 'Z') return kLetters[vk - 'A'];
  if (vk >= VK_F1 && vk <= VK_F1 + 9) return 0x3B + (vk - VK_F1);
  switch (vk) {
    case VK_ESCAPE: return 0x01;
    case VK_BACK: return 0x0E;
    case VK_TAB: return 0x0F;
    case VK_RETURN: return 0x1C;
    case VK_CONTROL: return 0x1D;
    case VK_SHIFT: return 0x2A;
    case VK_MENU: return 0x38;
    case VK_SPACE: return 0x39;
    case VK_CAPITAL: return 0x3A;
    case VK_HOME: return 0x47;
    case VK_UP: return 0x48;
    case VK_PRIOR: return 0x49;
    case VK_LEFT: return 0x4B;
    case VK_RIGHT: return 0x4D;
    case VK_END: return 0x4F;
    case VK_DOWN: return 0x50;
    case VK_NEXT: return 0x51;
    case VK_INSERT: return 0x52;
    case VK_DELETE: return 0x53;
    case VK_OEM_MINUS: return 0x0C;
    case VK_OEM_PLUS: return 0x0D;
    case VK_OEM_4: return 0x1A;
    case VK_OEM_6: return 0x1B;
    case VK_OEM_1: return 0x27;
    case VK_OEM_7: return 0x28;
    case VK_OEM_3: return 0x29;
    case VK_OEM_5: return 0x2B;
    case VK_OEM_COMMA: return 0x33;
    case VK_OEM_PERIOD: return 0x34;
    case VK_OEM_2: return 0x35;
    case VK_F1 + 10: return 0x57;
    case VK_F1 + 11: return 0x58;
  }
  return 0;
}

namespace {

bool Extended(int vk) {
  switch (vk) {
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME: case VK_LEFT: case VK_UP:
    case VK_RIGHT: case VK_DOWN: case VK_INSERT: case VK_DELETE: case VK_DIVIDE:
    case VK_NUMLOCK: case VK_APPS: case VK_LWIN: case VK_RWIN:
      return true;
  }
  return false;
}

void HoverFire(HWND h) {
  Window* w = Find(h);
  if (!w || !(w->trackFlags & TME_HOVER)) return;
  w->trackFlags &= ~TME_HOVER;
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(h, &p);
  WPARAM bits = 0;
  if (QApplication::instance())
    bits = ButtonBits(QApplication::mouseButtons(), QApplication::keyboardModifiers());
  PostMessageA(h, WM_MOUSEHOVER, bits, MAKELPARAM(p.x, p.y));
}

void HoverStart(Window* w, POINT ptClient) {
  if (!w->hoverTimer) {
    w->hoverTimer = new QTimer();
    w->hoverTimer->setSingleShot(true);
    HWND h = w->handle;
    QObject::connect(w->hoverTimer, &QTimer::timeout, [h] { HoverFire(h); });
  }
  w->hoverOrigin = ptClient;
  w->hoverTimer->start(static_cast<int>(w->hoverTime));
}

}  // namespace

void HoverTrackMove(Window* w, POINT c) {
  if (!w || !(w->trackFlags & TME_HOVER)) return;
  // The hover timer restarts when the pointer leaves the hover rectangle.
  int dx = c.x - w->hoverOrigin.x, dy = c.y - w->hoverOrigin.y;
  if (!w->hoverTimer || !w->hoverTimer->isActive() || dx > 2 || dx < -2 || dy > 2 || dy < -2)
    HoverStart(w, c);
}

// ---- the widget ------------------------------------------------------------

WindowWidget::WindowWidget(HWND h, QWidget* parent) : QWidget(parent), hwnd_(h) {
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  hide();
}

void WindowWidget::MouseInput(QMouseEvent* e) {
  InputState& s = In();
  HWND h = CaptureWindow() ? CaptureWindow() : hwnd_;
  Window* w = Find(h);
  if (!w) return;
  QPointF g = e->globalPosition();
  POINT screen{static_cast<LONG>(g.x()), static_cast<LONG>(g.y())};
  s.cursorPos = screen;
  UINT msg = WM_MOUSEMOVE;
  Qt::MouseButton b = e->button();
  int base = 0;
  switch (b) {
    case Qt::LeftButton: base = WM_LBUTTONDOWN; break;
    case Qt::RightButton: base = WM_RBUTTONDOWN; break;
    case Qt::MiddleButton: base = WM_MBUTTONDOWN; break;
    case Qt::XButton1:
    case Qt::XButton2: base = WM_XBUTTONDOWN; break;
    default: break;
  }
  DWORD time = static_cast<DWORD>(e->timestamp());
  if (e->type() == QEvent::MouseButtonPress && base) {
    msg = base;
    int dx = screen.x - s.clickPoint.x, dy = screen.y - s.clickPoint.y;
    int half = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
    bool dbl = s.clickWindow == h && s.clickButton == static_cast<UINT>(base) &&
               time - s.clickTime <= s.doubleClickTime && dx >= -half && dx <= half &&
               dy >= -half && dy <= half;
    if (dbl && (w->cls->wc.style & CS_DBLCLKS)) {
      msg = base + 2;
      s.clickWindow = nullptr;
    } else {
      s.clickWindow = h;
      s.clickButton = base;
      s.clickTime = time;
      s.clickPoint = screen;
    }
  } else if (e->type() == QEvent::MouseButtonRelease && base) {
    msg = base + 1;
  } else if (e->type() != QEvent::MouseMove) {
    return;
  }
  if (b == Qt::LeftButton) SetAsync(VK_LBUTTON, e->type() == QEvent::MouseButtonPress);
  if (b == Qt::RightButton) SetAsync(VK_RBUTTON, e->type() == QEvent::MouseButtonPress);
  if (b == Qt::MiddleButton) SetAsync(VK_MBUTTON, e->type() == QEvent::MouseButtonPress);
  Queued q;
  q.kind = InputKind::Mouse;
  q.resolved = false;
  WPARAM bits = ButtonBits(e->buttons(), e->modifiers());
  if (base == WM_XBUTTONDOWN && msg != WM_MOUSEMOVE)
    bits |= static_cast<WPARAM>(b == Qt::XButton1 ? 1 : 2) << 16;
  q.msg = MSG{h, msg, bits, 0, time, screen};
  Enqueue(std::move(q));
}

void WindowWidget::WheelInput(QWheelEvent* e) {
  HWND h = CaptureWindow() ? CaptureWindow() : hwnd_;
  if (!Find(h)) return;
  QPointF g = e->globalPosition();
  POINT screen{static_cast<LONG>(g.x()), static_cast<LONG>(g.y())};
  WPARAM bits = ButtonBits(e->buttons(), e->modifiers());
  QPoint d = e->angleDelta();
  auto post = [&](UINT msg, int delta) {
    Queued q;
    q.kind = InputKind::Mouse;
    q.resolved = false;
    q.msg = MSG{h, msg, MAKEWPARAM(static_cast<int>(bits), delta), MAKELPARAM(screen.x, screen.y),
                static_cast<DWORD>(e->timestamp()), screen};
    Enqueue(std::move(q));
  };
  if (d.y()) post(WM_MOUSEWHEEL, d.y());
  // Horizontal wheels count positive to the right.
  if (d.x()) post(WM_MOUSEHWHEEL, -d.x());
}

void WindowWidget::KeyInput(QKeyEvent* e) {
  bool press = e->type() == QEvent::KeyPress;
  bool keypad = e->modifiers() & Qt::KeypadModifier;
  int vk = VirtualKeyOf(e->key(), keypad);
  if (!vk) return;
  HWND h = hwnd_;
  if (Find(In().focus) && GetAncestor(In().focus, GA_ROOT) == GetAncestor(hwnd_, GA_ROOT))
    h = In().focus;
  bool alt = e->modifiers() & Qt::AltModifier;
  SetAsync(vk, press);
  bool wasDown = e->isAutoRepeat() || (!press);
  bool sys = (alt || vk == VK_F10 || vk == VK_MENU) && !(e->modifiers() & Qt::ControlModifier);
  UINT msg = press ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  uint32_t lp = 1u | (ScanCodeOf(vk) << 16);
  if (Extended(vk) && !keypad) lp |= 1u << 24;
  if (alt) lp |= 1u << 29;
  if (wasDown) lp |= 1u << 30;
  if (!press) lp |= 1u << 31;
  Queued q;
  q.kind = InputKind::Key;
  QPoint cp = QCursor::pos();
  q.msg = MSG{h, msg, static_cast<WPARAM>(vk), static_cast<LPARAM>(lp),
              static_cast<DWORD>(e->timestamp()), POINT{cp.x(), cp.y()}};
  if (press) {
    QString t = e->text();
    // Control characters come from the key (Enter, Escape, Tab, Backspace,
    // Ctrl+letter) the way the classic keyboard driver makes them.
    if (!(e->modifiers() & Qt::ControlModifier) || !t.isEmpty())
      q.text = t.toStdU16String();
    if (q.text.empty() && (e->modifiers() & Qt::ControlModifier) && vk >= 'A' && vk <= 'Z')
      q.text = std::u16string(1, static_cast<char16_t>(vk - 'A' + 1));
    if (vk == VK_RETURN) q.text.assign(1, u'\r');
    if (vk == VK_DELETE) q.text.clear();
  }
  Enqueue(std::move(q));
}

void WindowWidget::GeometryFromSystem() {
  Window* w = Find(hwnd_);
  if (!w || layerGeometry) return;
  QRect g = geometry();
  if (w->parent) return;
  QPoint o = mapToGlobal(QPoint(0, 0));
  RECT nr{o.x(), o.y(), o.x() + g.width(), o.y() + g.height()};
  RECT old = w->rcWindow;
  if (nr.left == old.left && nr.top == old.top && nr.right == old.right && nr.bottom == old.bottom)
    return;
  bool sized = (nr.right - nr.left) != (old.right - old.left) ||
               (nr.bottom - nr.top) != (old.bottom - old.top);
  w->rcWindow = nr;
  RecalcClient(w);
  if (!(w = Find(hwnd_))) return;
  if (sized) {
    BackingEnsure(w);
    InvalidateClient(w, nullptr, true);
  }
  WINDOWPOS wp{hwnd_, nullptr, nr.left, nr.top, nr.right - nr.left, nr.bottom - nr.top,
               SWP_NOZORDER | SWP_NOACTIVATE | (sized ? 0u : SWP_NOSIZE)};
  Send(hwnd_, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
}

bool WindowWidget::event(QEvent* e) {
  if (!hwnd_ || !Find(hwnd_)) {
    if (e->type() == QEvent::Paint) return true;
    return QWidget::event(e);
  }
  struct Depth {
    Depth() { ++g_qtEventDepth; }
    ~Depth() { --g_qtEventDepth; }
  } depth;
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
      MouseInput(static_cast<QMouseEvent*>(e));
      return true;
    case QEvent::MouseButtonDblClick:
      // Double clicks are made from the presses, by the classic rules.
      return true;
    case QEvent::Wheel:
      WheelInput(static_cast<QWheelEvent*>(e));
      return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      KeyInput(static_cast<QKeyEvent*>(e));
      return true;
    case QEvent::ShortcutOverride:
      e->accept();
      return true;
    case QEvent::Leave: {
      Window* w = Find(hwnd_);
      if (w && (w->trackFlags & TME_LEAVE)) {
        w->trackFlags = 0;
        if (w->hoverTimer) w->hoverTimer->stop();
        PostMessageA(hwnd_, WM_MOUSELEAVE, 0, 0);
      }
      return true;
    }
    case QEvent::FocusIn:
      if (In().focus != hwnd_) SetFocus(hwnd_);
      return true;
    case QEvent::FocusOut:
      return true;
    case QEvent::WindowActivate:
      if (!Find(hwnd_)->parent && In().active != hwnd_) SetActiveWindow(hwnd_);
      return true;
    case QEvent::WindowDeactivate:
      if (In().active == hwnd_) {
        In().active = nullptr;
        Send(hwnd_, WM_NCACTIVATE, FALSE, 0);
        if (Find(hwnd_)) Send(hwnd_, WM_ACTIVATE, WA_INACTIVE, 0);
      }
      return true;
    case QEvent::Close:
      e->ignore();
      PostMessageA(hwnd_, WM_CLOSE, 0, 0);
      return true;
    case QEvent::Move:
    case QEvent::Resize:
      QWidget::event(e);
      GeometryFromSystem();
      return true;
    case QEvent::ContextMenu:
      return true;
    default:
      return QWidget::event(e);
  }
}

void WindowWidget::paintEvent(QPaintEvent* e) {
  Window* w = Find(hwnd_);
  if (!w) return;
  QPainter p(this);
  PaintWidget(w, p, e->rect());
}

}  // namespace detail

using namespace detail;

// ---- focus, activation, capture --------------------------------------------

HWND SetFocus(HWND h) {
  InputState& s = In();
  HWND old = Find(s.focus) ? s.focus : nullptr;
  if (h && !Find(h)) return nullptr;
  if (h == old) return old;
  if (h && (GetWindowLongA(h, GWL_STYLE) & WS_DISABLED)) return nullptr;
  if (h) {
    HWND root = GetAncestor(h, GA_ROOT);
    if (s.active != root) SetActiveWindow(root);
    if (!Find(h)) return old;
  }
  s.focus = h;
  if (old) Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(h), 0);
  if (h && Find(h) && s.focus == h) {
    if (Window* w = Find(h); w->widget) w->widget->setFocus(Qt::OtherFocusReason);
    Send(h, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  }
  return old;
}

HWND GetFocus() { return Find(In().focus) ? In().focus : nullptr; }

HWND SetActiveWindow(HWND h) {
  InputState& s = In();
  HWND old = Find(s.active) ? s.active : nullptr;
  if (h) h = GetAncestor(h, GA_ROOT);
  if (h && !Find(h)) return nullptr;
  if (h == old) return old;
  s.active = h;
  if (old) {
    Send(old, WM_NCACTIVATE, FALSE, 0);
    if (Find(old)) Send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(h));
    if (s.focus && GetAncestor(s.focus, GA_ROOT) == old) {
      HWND f = s.focus;
      s.focus = nullptr;
      if (Find(f)) Send(f, WM_KILLFOCUS, 0, 0);
    }
  }
  if (h && Find(h) && s.active == h) {
    if (Window* w = Find(h); w->widget && w->widget->isVisible()) w->widget->activateWindow();
    Send(h, WM_NCACTIVATE, TRUE, 0);
    if (Find(h)) Send(h, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(old));
  }
  return old;
}

HWND GetActiveWindow() { return Find(In().active) ? In().active : nullptr; }
HWND GetForegroundWindow() { return GetActiveWindow(); }
BOOL SetForegroundWindow(HWND h) { return Find(h) && (SetActiveWindow(h), TRUE); }

HWND SetCapture(HWND h) {
  InputState& s = In();
  HWND old = CaptureWindow();
  if (!Find(h)) return old;
  if (old == h) return old;
  s.capture = h;
  if (old) Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(h));
  if (Window* w = Find(h); w && w->widget && w->widget->isVisible()) w->widget->grabMouse();
  return old;
}

BOOL ReleaseCapture() {
  InputState& s = In();
  HWND old = CaptureWindow();
  s.capture = nullptr;
  if (old) {
    if (Window* w = Find(old); w && w->widget) w->widget->releaseMouse();
    Send(old, WM_CAPTURECHANGED, 0, 0);
  }
  return TRUE;
}

HWND GetCapture() { return CaptureWindow(); }

// ---- key and pointer state -------------------------------------------------

int16_t GetKeyState(int vk) {
  uint8_t k = In().keys[vk & 0xff];
  return static_cast<int16_t>(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

int16_t GetAsyncKeyState(int vk) {
  uint8_t k = In().async[vk & 0xff];
  if (QApplication::instance()) {
    Qt::KeyboardModifiers m = QApplication::queryKeyboardModifiers();
    if (vk == VK_SHIFT || vk == VK_LSHIFT) k = (m & Qt::ShiftModifier) ? 0x80 : 0;
    if (vk == VK_CONTROL || vk == VK_LCONTROL) k = (m & Qt::ControlModifier) ? 0x80 : 0;
    if (vk == VK_MENU || vk == VK_LMENU) k = (m & Qt::AltModifier) ? 0x80 : 0;
  }
  return static_cast<int16_t>((k & 0x80) ? 0x8000 : 0);
}

BOOL GetCursorPos(POINT* p) {
  if (!p) return FALSE;
  if (QApplication::instance()) {
    QPoint c = QCursor::pos();
    *p = POINT{c.x(), c.y()};
  } else {
    *p = In().cursorPos;
  }
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  ApplicationEnsure();
  QCursor::setPos(x, y);
  In().cursorPos = POINT{x, y};
  return TRUE;
}

int16_t VkKeyScanA(char ch) {
  unsigned char c = static_cast<unsigned char>(ch);
  if (c >= 'a' && c <= 'z') return static_cast<int16_t>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return static_cast<int16_t>(0x100 | c);
  if (c >= '0' && c <= '9') return static_cast<int16_t>(c);
  static const char* kShiftDigits = ")!@#$%^&*(";
  for (int i = 0; i < 10; ++i)
    if (c == static_cast<unsigned char>(kShiftDigits[i])) return static_cast<int16_t>(0x100 | ('0' + i));
  struct M {
    char plain, shifted;
    int vk;
  };
  static const M kOem[] = {{';', ':', VK_OEM_1},  {'=', '+', VK_OEM_PLUS},  {',', '<', VK_OEM_COMMA},
                           {'-', '_', VK_OEM_MINUS}, {'.', '>', VK_OEM_PERIOD}, {'/', '?', VK_OEM_2},
                           {'`', '~', VK_OEM_3},  {'[', '{', VK_OEM_4},     {'\\', '|', VK_OEM_5},
                           {']', '}', VK_OEM_6},  {'\'', '"', VK_OEM_7}};
  for (const M& m : kOem) {
    if (ch == m.plain) return static_cast<int16_t>(m.vk);
    if (ch == m.shifted) return static_cast<int16_t>(0x100 | m.vk);
  }
  switch (c) {
    case ' ': return VK_SPACE;
    case '\r': return VK_RETURN;
    case '\t': return VK_TAB;
    case '\b': return VK_BACK;
    case 27: return VK_ESCAPE;
  }
  if (c >= 1 && c <= 26) return static_cast<int16_t>(0x200 | ('A' + c - 1));
  return -1;
}

UINT MapVirtualKeyA(UINT code, UINT type) {
  switch (type) {
    case MAPVK_VK_TO_VSC: return ScanCodeOf(static_cast<int>(code));
    case MAPVK_VSC_TO_VK:
      for (int vk = 1; vk < 256; ++vk)
        if (ScanCodeOf(vk) == code && code) return static_cast<UINT>(vk);
      return 0;
    case MAPVK_VK_TO_CHAR:
      if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return code;
      if (code >= VK_NUMPAD0 && code <= VK_NUMPAD0 + 9) return '0' + (code - VK_NUMPAD0);
      for (int c = 32; c < 127; ++c) {
        int16_t s = VkKeyScanA(static_cast<char>(c));
        if (s >= 0 && (s & 0xff) == static_cast<int>(code) && !(s & 0x100)) return static_cast<UINT>(c);
      }
      return 0;
  }
  return 0;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* t) {
  if (!t) return FALSE;
  if (t->dwFlags & TME_QUERY) {
    Window* w = nullptr;
    for (HWND h : AllWindows())
      if (Window* c = Find(h); c && c->trackFlags) w = c;
    t->dwFlags = w ? w->trackFlags : 0;
    t->hwndTrack = w ? w->handle : nullptr;
    t->dwHoverTime = w ? w->hoverTime : 0;
    return TRUE;
  }
  Window* w = Find(t->hwndTrack);
  if (!w) return FALSE;
  DWORD flags = t->dwFlags & (TME_HOVER | TME_LEAVE);
  if (t->dwFlags & TME_CANCEL) {
    w->trackFlags &= ~flags;
    if ((flags & TME_HOVER) && w->hoverTimer) w->hoverTimer->stop();
    return TRUE;
  }
  // Tracking a window the pointer is not over gives its leave at once.
  POINT p;
  GetCursorPos(&p);
  bool over = WindowFromPoint(p) == t->hwndTrack;
  if ((flags & TME_LEAVE) && !over && !(w->widget && w->widget->underMouse())) {
    PostMessageA(t->hwndTrack, WM_MOUSELEAVE, 0, 0);
    flags &= ~TME_LEAVE;
  }
  w->trackFlags |= flags;
  if (flags & TME_HOVER) {
    w->hoverTime = t->dwHoverTime == HOVER_DEFAULT ? 400 : t->dwHoverTime;
    ScreenToClient(t->hwndTrack, &p);
    HoverStart(w, p);
  }
  return TRUE;
}

UINT GetDoubleClickTime() { return In().doubleClickTime; }
BOOL SetDoubleClickTime(UINT t) {
  In().doubleClickTime = t ? t : 500;
  return TRUE;
}

// ---- cursors ---------------------------------------------------------------

namespace {
Qt::CursorShape ShapeOf(uintptr_t id) {
  switch (id) {
    case IDC_IBEAM: return Qt::IBeamCursor;
    case IDC_WAIT: return Qt::WaitCursor;
    case IDC_CROSS: return Qt::CrossCursor;
    case IDC_UPARROW: return Qt::UpArrowCursor;
    case IDC_SIZENWSE: return Qt::SizeFDiagCursor;
    case IDC_SIZENESW: return Qt::SizeBDiagCursor;
    case IDC_SIZEWE: return Qt::SizeHorCursor;
    case IDC_SIZENS: return Qt::SizeVerCursor;
    case IDC_SIZEALL: return Qt::SizeAllCursor;
    case IDC_NO: return Qt::ForbiddenCursor;
    case IDC_HAND: return Qt::PointingHandCursor;
    case IDC_APPSTARTING: return Qt::BusyCursor;
    case IDC_HELP: return Qt::WhatsThisCursor;
  }
  return Qt::ArrowCursor;
}
}  // namespace

HCURSOR LoadCursorA(HINSTANCE, uintptr_t id) {
  if (id < IDC_ARROW || id > IDC_HELP) return nullptr;
  return reinterpret_cast<HCURSOR>(id);
}

HCURSOR SetCursor(HCURSOR c) {
  InputState& s = In();
  HCURSOR old = s.cursor;
  s.cursor = c;
  if (QApplication::instance()) {
    // The cursor shows over every window of the program until it is set again.
    QApplication::restoreOverrideCursor();
    if (c && s.cursorCount >= 0)
      QApplication::setOverrideCursor(QCursor(ShapeOf(reinterpret_cast<uintptr_t>(c))));
    else
      QApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
  }
  return old;
}

HCURSOR GetCursor() { return In().cursor; }

int ShowCursor(BOOL show) {
  InputState& s = In();
  s.cursorCount += show ? 1 : -1;
  SetCursor(s.cursor);
  return s.cursorCount;
}

}  // namespace platform::gui
