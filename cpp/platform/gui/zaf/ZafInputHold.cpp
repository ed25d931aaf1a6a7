// The Qt event filter that holds back input for widgets inside toolkit
// windows, and the replay of what it held.
//
// Input for the native windows of the window layer is queued by the layer
// itself; this filter takes the input of the Qt widgets placed inside a
// toolkit window (or inside a widget marked with HoldWidget): mouse
// buttons, moves, wheel, keys and input-method text. Each becomes a type-1
// event with the window message it stands for and a copy of the Qt event,
// and the widget gets nothing until the event is dispatched and its default
// handling replays the copy. A key that types text is split into its
// key-down and its characters, each held and replayed on its own. Enter, leave and hover events are not held:
// they change no state that the program reads.
#include "platform/gui/zaf/ZafInputHold.h"

#include <QApplication>
#include <QCursor>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

#include "platform/gui/GuiInternal.h"
#include "platform/os/CodePageConv.h"
#include "platform/gui/zaf/ZafEventManager.h"

using namespace platform::gui;

class ZafHeldInput {
 public:
  ZafHeldInput(QWidget* receiver, QEvent* copy) : receiver_(receiver) {
    copies_.emplace_back(copy);
  }
  QPointer<QWidget> receiver_;
  // What is replayed, in order (a double click holds the press and the
  // double click that Qt delivers for the second press).
  std::vector<std::unique_ptr<QEvent>> copies_;
};

namespace {

constexpr const char* kHoldProperty = "zafHoldInput";
int g_replaying = 0;

// The nearest native window of the layer that holds the widget, or null.
detail::WindowWidget* NativeHost(QWidget* w) {
  for (QWidget* p = w; p; p = p->parentWidget())
    if (auto* ww = dynamic_cast<detail::WindowWidget*>(p)) return ww;
  return nullptr;
}

// Whether input for the widget is held: the nearest marked widget or native
// window above it decides.
bool Holds(QWidget* w) {
  if (dynamic_cast<detail::WindowWidget*>(w)) return false;  // the layer queues it
  for (QWidget* p = w; p; p = p->parentWidget()) {
    if (p->property(kHoldProperty).toBool()) return true;
    if (auto* ww = dynamic_cast<detail::WindowWidget*>(p))
      return ww->hwnd() && ZafIsToolkitWindow(ww->hwnd());
  }
  return false;
}

UINT ButtonMessage(QEvent::Type t, Qt::MouseButton b) {
  UINT base = WM_LBUTTONDOWN;
  if (b == Qt::RightButton) base = WM_RBUTTONDOWN;
  else if (b == Qt::MiddleButton) base = WM_MBUTTONDOWN;
  else if (b == Qt::XButton1 || b == Qt::XButton2) base = WM_XBUTTONDOWN;
  if (t == QEvent::MouseButtonRelease) return base + 1;
  if (t == QEvent::MouseButtonDblClick) return base + 2;
  return base;
}

ZafRawCode KeyRaw(int vk, Qt::KeyboardModifiers m) {
  return ZafKeyRawCode(vk, m & Qt::ShiftModifier, m & Qt::ControlModifier, m & Qt::AltModifier);
}

// The type-1 event for a piece of input, or false when it stands for no
// window message.
bool Describe(QWidget* w, QEvent* e, ZafEventStruct& z) {
  detail::WindowWidget* host = NativeHost(w);
  z.type = ZAF_EVENT_NATIVE;
  z.osEvent.hwnd = host ? host->hwnd() : nullptr;
  z.osEvent.time = GetTickCount();
  QPoint cursor = QCursor::pos();
  z.osEvent.pt = POINT{cursor.x(), cursor.y()};
  auto local = [&](QPointF p) {
    QPoint q = p.toPoint();
    if (host) {
      q = w->mapTo(host, q);
      // From the widget's origin to the window's client area.
      if (detail::Window* win = detail::Find(host->hwnd())) {
        q.rx() -= win->rcClient.left;
        q.ry() -= win->rcClient.top;
      }
    }
    return POINT{q.x(), q.y()};
  };
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(e);
      WPARAM bits = detail::ButtonBits(me->buttons(), me->modifiers());
      UINT msg = e->type() == QEvent::MouseMove ? WM_MOUSEMOVE : ButtonMessage(e->type(), me->button());
      if (msg >= WM_XBUTTONDOWN && msg <= WM_XBUTTONDBLCLK)
        bits |= static_cast<WPARAM>(me->button() == Qt::XButton2 ? 2 : 1) << 16;
      z.position = local(me->position());
      z.rawCode = ZafMouseRawCode(msg, bits, me->modifiers() & Qt::AltModifier);
      z.osEvent.message = msg;
      z.osEvent.wParam = bits;
      z.osEvent.lParam = MAKELPARAM(z.position.x, z.position.y);
      QPoint g = me->globalPosition().toPoint();
      z.osEvent.pt = POINT{g.x(), g.y()};
      return true;
    }
    case QEvent::Wheel: {
      auto* we = static_cast<QWheelEvent*>(e);
      bool horizontal = we->angleDelta().y() == 0 && we->angleDelta().x() != 0;
      int delta = horizontal ? we->angleDelta().x() : we->angleDelta().y();
      WPARAM bits = detail::ButtonBits(we->buttons(), we->modifiers());
      QPoint g = we->globalPosition().toPoint();
      z.position = local(we->position());
      z.osEvent.message = horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL;
      z.osEvent.wParam = MAKEWPARAM(static_cast<int>(bits), delta);
      z.osEvent.lParam = MAKELPARAM(g.x(), g.y());
      z.osEvent.pt = POINT{g.x(), g.y()};
      return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* ke = static_cast<QKeyEvent*>(e);
      bool keypad = ke->modifiers() & Qt::KeypadModifier;
      int vk = detail::VirtualKeyOf(ke->key(), keypad);
      bool press = e->type() == QEvent::KeyPress;
      bool alt = ke->modifiers() & Qt::AltModifier;
      bool sys = alt && !(ke->modifiers() & Qt::ControlModifier);
      uint32_t lp = 1u | (detail::ScanCodeOf(vk) << 16);
      if (alt) lp |= 1u << 29;
      if (ke->isAutoRepeat() || !press) lp |= 1u << 30;
      if (!press) lp |= 1u << 31;
      z.rawCode = KeyRaw(vk, ke->modifiers());
      z.osEvent.message = press ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
      z.osEvent.wParam = static_cast<WPARAM>(vk);
      z.osEvent.lParam = static_cast<LPARAM>(lp);
      return true;
    }
    case QEvent::InputMethod: {
      auto* ie = static_cast<QInputMethodEvent*>(e);
      QString t = ie->commitString();
      z.osEvent.message = WM_CHAR;
      z.osEvent.wParam = t.isEmpty() ? 0 : static_cast<WPARAM>(t.at(0).unicode());
      z.osEvent.lParam = 1;
      z.rawCode = static_cast<ZafRawCode>(z.osEvent.wParam);
      return true;
    }
    default: return false;
  }
}

class HoldFilter : public QObject {
 protected:
  bool eventFilter(QObject* obj, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::InputMethod: break;
      default: return false;
    }
    if (g_replaying || !obj->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(obj);
    if (!Holds(w)) return false;
    ZafEventManager* m = ZafEventManager::Current();
    if (!m) return false;
    ZafEventStruct z;
    if (!Describe(w, e, z)) return false;
    // A full queue refuses the input (and counts it); it never reaches the
    // widget out of order.
    if (e->type() == QEvent::MouseButtonDblClick) {
      UINT press = ButtonMessage(QEvent::MouseButtonPress, static_cast<QMouseEvent*>(e)->button());
      std::unique_ptr<QEvent> copy(e->clone());
      if (ZafInputHold::MergeDoubleClick(m, w, press, copy.get())) {
        copy.release();
        return true;
      }
      z.heldInput = std::make_shared<ZafHeldInput>(w, copy.release());
      m->Put(z, ZAF_QUEUE_TAIL);
      return true;
    }
    if (e->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(e)->text().isEmpty()) {
      HoldKeyWithText(m, w, static_cast<QKeyEvent*>(e), z);
      return true;
    }
    z.heldInput = std::make_shared<ZafHeldInput>(w, e->clone());
    m->Put(z, ZAF_QUEUE_TAIL);
    return true;
  }

 private:
  // A key that types text is held as the key-down, without its text, and
  // one character event (WM_CHAR, or WM_SYSCHAR with Alt) for each
  // character, the way the classic message loop splits it. Each part is
  // replayed on its own, so a handler that consumes the character keeps it
  // out of the widget while the key itself still acts, and the reverse.
  static void HoldKeyWithText(ZafEventManager* m, QWidget* w, QKeyEvent* ke,
                              ZafEventStruct& keyDown) {
    QString text = ke->text();
    keyDown.heldInput = std::make_shared<ZafHeldInput>(
        w, new QKeyEvent(ke->type(), ke->key(), ke->modifiers(), ke->nativeScanCode(),
                         ke->nativeVirtualKey(), ke->nativeModifiers(), QString(),
                         ke->isAutoRepeat(), ke->count(), ke->device()));
    m->Put(keyDown, ZAF_QUEUE_TAIL);
    UINT charMessage = keyDown.osEvent.message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    for (qsizetype i = 0; i < text.size();) {
      qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
      QString piece = text.mid(i, n);
      i += n;
      ZafEventStruct c = keyDown;
      c.osEvent.message = charMessage;
      c.osEvent.wParam = CharacterCode(piece);
      c.rawCode = static_cast<ZafRawCode>(c.osEvent.wParam);
      c.heldInput = std::make_shared<ZafHeldInput>(
          w, new QKeyEvent(QEvent::KeyPress, 0, ke->modifiers(), ke->nativeScanCode(), 0,
                           ke->nativeModifiers(), piece, ke->isAutoRepeat(), 1, ke->device()));
      m->Put(c, ZAF_QUEUE_TAIL);
    }
  }
  // The character in the program's code page ('?' outside it).
  static WPARAM CharacterCode(const QString& piece) {
    char16_t c = piece.at(0).unicode();
    if (piece.size() != 1 || (c >= 0xD800 && c <= 0xDFFF)) return '?';
    if (c < 0x80) return c;
    std::string out;
    return platform::os::Utf16ToCodePage(1252, std::u16string(1, c), out, "?") && out.size() == 1
               ? static_cast<unsigned char>(out[0])
               : '?';
  }
};

}  // namespace

void ZafInputHold::Install() {
  static HoldFilter* filter = nullptr;
  if (filter) return;
  ApplicationEnsure();
  filter = new HoldFilter();
  QCoreApplication::instance()->installEventFilter(filter);
}

void ZafInputHold::HoldWidget(QWidget* widget, bool hold) {
  if (!widget) return;
  Install();
  widget->setProperty(kHoldProperty, hold);
}

bool ZafInputHold::IsHeld(QWidget* widget) { return widget && Holds(widget); }

bool ZafInputHold::MergeDoubleClick(ZafEventManager* manager, QWidget* widget, UINT pressMessage,
                                    QEvent* doubleClick) {
  return manager->AmendLast([&](ZafEventStruct& last) {
    if (!last.heldInput || last.heldInput->receiver_ != widget ||
        last.osEvent.message != pressMessage)
      return false;
    last.osEvent.message = pressMessage + 2;  // the button's double click
    last.heldInput->copies_.emplace_back(doubleClick);
    return true;
  });
}

bool ZafInputHold::Replay(const ZafHeldInput& input) {
  QWidget* w = input.receiver_.data();
  if (!w || input.copies_.empty()) return false;
  // The widget's handlers are on the stack: deferred deletions wait (the
  // window layer's rule for its own widgets), and the filter lets the event
  // and what Qt makes of it at once pass.
  struct Flag {
    Flag() {
      ++g_replaying;
      ++detail::g_qtEventDepth;
    }
    ~Flag() {
      --g_replaying;
      --detail::g_qtEventDepth;
    }
  } flag;
  QPointer<QWidget> alive(w);
  for (const std::unique_ptr<QEvent>& copy : input.copies_) {
    if (!alive) break;
    // A copy of the copy, so that an event replayed twice looks the same.
    std::unique_ptr<QEvent> e(copy->clone());
    e->setAccepted(true);
    QCoreApplication::sendEvent(alive.data(), e.get());
  }
  return true;
}

ZafInputHold::Suspend::Suspend() : saved_(g_replaying) { g_replaying = 0; }
ZafInputHold::Suspend::~Suspend() { g_replaying = saved_; }

bool ZafInputHold::Replaying() { return g_replaying > 0; }

QWidget* ZafInputHold::Receiver(const ZafHeldInput& input) { return input.receiver_.data(); }
