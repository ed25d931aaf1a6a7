// The message queue, the message loop calls and timers.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QThread>

#include <chrono>
#include <mutex>

#include "platform/gdi/Gdi.h"
#include "platform/os/CodePageConv.h"
#include "platform/gui/GuiInternal.h"

namespace platform::gui {
namespace detail {

int g_qtEventDepth = 0;

namespace {

struct QueueState {
  std::mutex lock;             // posts may come from other threads
  std::deque<Queued> posted;   // posted messages and input, in order
  bool quit = false;
  int quitCode = 0;
  uint64_t sequence = 0;       // numbers the queued entries
  MSG last{};                  // the last message retrieved
  std::u16string lastText;     // the characters of the last key-down retrieved
  int sendDepth = 0;
};

QueueState& Q() {
  static QueueState q;
  return q;
}

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  TIMERPROC proc;
  int qtId;
  bool pending;
  uint64_t order;
};

class TimerHost : public QObject {
 public:
  std::vector<Timer> timers;
  uint64_t counter = 0;

 protected:
  void timerEvent(QTimerEvent* e) override {
    for (Timer& t : timers)
      if (t.qtId == e->timerId() && !t.pending) {
        t.pending = true;
        t.order = ++counter;
      }
  }
};

TimerHost& Timers() {
  static TimerHost* h = [] {
    ApplicationEnsure();
    return new TimerHost();
  }();
  return *h;
}

bool OnGuiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && app->thread() == QThread::currentThread();
}

bool Matches(const MSG& m, HWND h, UINT lo, UINT hi) {
  if (h == reinterpret_cast<HWND>(-1)) {
    if (m.hwnd) return false;
  } else if (h && m.hwnd != h) {
    return false;
  }
  if (lo == 0 && hi == 0) return true;
  return m.message >= lo && m.message <= hi;
}

// Hit-tests a mouse message from the window system and makes it a client or
// non-client message of its window (WM_NCHITTEST and WM_SETCURSOR are sent
// here, as the message leaves the queue).
void Resolve(Queued& q) {
  if (q.resolved) return;
  q.resolved = true;
  HWND h = q.msg.hwnd;
  Window* w = Find(h);
  if (!w) return;
  POINT screen = q.msg.pt;
  UINT msg = q.msg.message;
  HWND cap = CaptureWindow();
  LRESULT hit = HTCLIENT;
  bool press = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN ||
               msg == WM_XBUTTONDOWN || msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK ||
               msg == WM_MBUTTONDBLCLK || msg == WM_XBUTTONDBLCLK;
  if (cap != h) {
    hit = Send(h, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    if (!Find(h)) return;
    // A press in a window of an inactive top-level window asks whether to
    // activate it, and whether the click goes on to the window.
    HWND root = GetAncestor(h, GA_ROOT);
    if (press && root && GetActiveWindow() != root) {
      LRESULT r = Send(h, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root),
                       MAKELPARAM(static_cast<int>(hit), msg));
      if (!Find(h)) return;
      if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) SetActiveWindow(root);
      if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT) {
        q.eaten = true;
        return;
      }
      if (!Find(h)) return;
    }
    if (msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN ||
        msg == WM_MBUTTONDOWN || msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK ||
        msg == WM_MBUTTONDBLCLK)
      Send(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(static_cast<int>(hit), msg));
    if (!Find(h)) return;
  }
  if (msg == WM_MOUSEWHEEL || msg == WM_MOUSEHWHEEL) return;
  if (hit == HTCLIENT) {
    POINT c = screen;
    ScreenToClient(h, &c);
    q.msg.lParam = MAKELPARAM(c.x, c.y);
    if (msg == WM_MOUSEMOVE) HoverTrackMove(Find(h), c);
  } else {
    q.msg.message = msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    q.msg.wParam = static_cast<WPARAM>(hit);
    q.msg.lParam = MAKELPARAM(screen.x, screen.y);
  }
}

bool TakePosted(MSG* out, HWND h, UINT lo, UINT hi, bool remove) {
  QueueState& q = Q();
  for (;;) {
    Queued item;
    size_t index = 0;
    {
      std::lock_guard<std::mutex> g(q.lock);
      for (index = 0; index < q.posted.size(); ++index) {
        Queued& c = q.posted[index];
        // A mouse message's final form is known only after its hit test.
        if (!c.resolved) break;
        if (Matches(c.msg, h, lo, hi)) break;
      }
      if (index == q.posted.size()) return false;
      item = q.posted[index];
    }
    if (!item.resolved) {
      Resolve(item);
      std::lock_guard<std::mutex> g(q.lock);
      // The queue may have changed while the hit test ran.
      if (index < q.posted.size() && q.posted[index].seq == item.seq) {
        if (!Find(item.msg.hwnd) || item.eaten)
          q.posted.erase(q.posted.begin() + static_cast<ptrdiff_t>(index));
        else
          q.posted[index] = item;
      }
      continue;
    }
    bool drop = item.eaten || (item.msg.hwnd && !Find(item.msg.hwnd));
    if (remove || drop) {
      std::lock_guard<std::mutex> g(q.lock);
      if (index < q.posted.size() && q.posted[index].seq == item.seq)
        q.posted.erase(q.posted.begin() + static_cast<ptrdiff_t>(index));
    }
    if (drop) continue;
    *out = item.msg;
    if (remove) {
      q.lastText = item.text;
      KeyStateFromMessage(item.msg);
    }
    return true;
  }
}

bool TakePaint(MSG* out, HWND h, UINT lo, UINT hi) {
  for (HWND wh : AllWindows()) {
    Window* w = Find(wh);
    if (!w || !(w->update || w->internalPaint || w->ncPaint)) continue;
    if (!IsWindowVisible(wh)) continue;
    MSG m{wh, WM_PAINT, 0, 0, Now(), {}};
    if (Matches(m, h, lo, hi)) {
      *out = m;
      return true;
    }
  }
  return false;
}

bool TakeTimer(MSG* out, HWND h, UINT lo, UINT hi, bool remove) {
  TimerHost& th = Timers();
  Timer* best = nullptr;
  for (Timer& t : th.timers) {
    if (!t.pending) continue;
    MSG m{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), Now(), {}};
    if (!Matches(m, h, lo, hi)) continue;
    if (!best || t.order < best->order) best = &t;
  }
  if (!best) return false;
  *out = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), Now(), {}};
  if (remove) best->pending = false;
  return true;
}

bool Take(MSG* out, HWND h, UINT lo, UINT hi, UINT flags) {
  bool remove = flags & PM_REMOVE;
  QueueState& q = Q();
  if (TakePosted(out, h, lo, hi, remove)) return true;
  if (g_qtEventDepth == 0) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Let the window system hand over what waits before paint and timers are
  // considered.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (TakePosted(out, h, lo, hi, remove)) return true;
  if (q.quit && (h == nullptr) && (lo == 0 || (WM_QUIT >= lo && WM_QUIT <= hi))) {
    *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, Now(), {}};
    if (remove) q.quit = false;
    return true;
  }
  if (TakePaint(out, h, lo, hi)) return true;
  if (TakeTimer(out, h, lo, hi, remove)) return true;
  return false;
}

}  // namespace

DWORD Now() {
  using namespace std::chrono;
  return static_cast<DWORD>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void WakeLoop() {
  if (QCoreApplication* app = QCoreApplication::instance())
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(app->thread())) d->wakeUp();
}

void Enqueue(Queued q) {
  {
    std::lock_guard<std::mutex> g(Q().lock);
    q.seq = ++Q().sequence;
    Q().posted.push_back(std::move(q));
  }
  WakeLoop();
}

void ForgetWindowQueue(HWND h) {
  std::lock_guard<std::mutex> g(Q().lock);
  auto& p = Q().posted;
  p.erase(std::remove_if(p.begin(), p.end(), [h](const Queued& q) { return q.msg.hwnd == h; }),
          p.end());
}

void ForgetWindowTimers(HWND h) {
  TimerHost& th = Timers();
  for (auto it = th.timers.begin(); it != th.timers.end();) {
    if (it->hwnd == h) {
      th.killTimer(it->qtId);
      it = th.timers.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace detail

using namespace detail;

DWORD GetCurrentThreadId() { return 1; }
DWORD GetTickCount() { return Now(); }

LRESULT SendMessageA(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (!Find(h)) return 0;
  ++Q().sendDepth;
  LRESULT r = Send(h, m, wp, lp);
  --Q().sendDepth;
  return r;
}

BOOL InSendMessage() { return FALSE; }

BOOL PostMessageA(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  bool gui = OnGuiThread();
  // The window table belongs to the GUI thread: other threads post blind,
  // and a message for a window that is gone is dropped when it is taken.
  if (h && gui && !Find(h)) return FALSE;
  Queued q;
  q.msg = MSG{h, m, wp, lp, Now(), {}};
  if (gui) GetCursorPos(&q.msg.pt);
  Enqueue(std::move(q));
  return TRUE;
}

BOOL PostThreadMessageA(DWORD, UINT m, WPARAM wp, LPARAM lp) {
  return PostMessageA(nullptr, m, wp, lp);
}

void PostQuitMessage(int code) {
  Q().quit = true;
  Q().quitCode = code;
  WakeLoop();
}

BOOL PeekMessageA(MSG* m, HWND h, UINT lo, UINT hi, UINT flags) {
  ApplicationEnsure();
  if (h && h != reinterpret_cast<HWND>(-1) && !Find(h)) return FALSE;
  MSG tmp;
  if (!Take(&tmp, h, lo, hi, flags)) return FALSE;
  if (flags & PM_REMOVE) Q().last = tmp;
  if (m) *m = tmp;
  return TRUE;
}

BOOL GetMessageA(MSG* m, HWND h, UINT lo, UINT hi) {
  ApplicationEnsure();
  if (!m) return -1;
  for (;;) {
    if (h && h != reinterpret_cast<HWND>(-1) && !Find(h)) return -1;
    if (Take(m, h, lo, hi, PM_REMOVE)) {
      Q().last = *m;
      return m->message == WM_QUIT ? FALSE : TRUE;
    }
    GdiFlushWindows();
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

BOOL WaitMessage() {
  ApplicationEnsure();
  MSG m;
  if (Take(&m, nullptr, 0, 0, PM_NOREMOVE)) return TRUE;
  GdiFlushWindows();
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return TRUE;
}

DWORD GetQueueStatus(UINT flags) {
  DWORD r = 0;
  {
    std::lock_guard<std::mutex> g(Q().lock);
    for (const Queued& q : Q().posted) {
      if (q.kind == InputKind::Key) r |= QS_KEY;
      else if (q.kind == InputKind::Mouse)
        r |= (q.msg.message == WM_MOUSEMOVE ? QS_MOUSEMOVE : QS_MOUSEBUTTON);
      else r |= QS_POSTMESSAGE;
    }
  }
  MSG m;
  if (TakePaint(&m, nullptr, 0, 0)) r |= QS_PAINT;
  for (const Timer& t : Timers().timers)
    if (t.pending) r |= QS_TIMER;
  return (r & flags) | ((r & flags) << 16);
}

DWORD GetMessageTime() { return Q().last.time; }
DWORD GetMessagePos() {
  return static_cast<DWORD>(MAKELPARAM(Q().last.pt.x, Q().last.pt.y));
}

UINT RegisterWindowMessageA(const char* s) {
  static std::map<std::string, UINT> names;
  if (!s || !*s) return 0;
  std::string k = s;
  for (char& c : k)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  auto it = names.find(k);
  if (it != names.end()) return it->second;
  UINT id = 0xC000 + static_cast<UINT>(names.size());
  names[k] = id;
  return id;
}

BOOL TranslateMessage(const MSG* m) {
  if (!m) return FALSE;
  if (m->message != WM_KEYDOWN && m->message != WM_SYSKEYDOWN) return FALSE;
  if (m->hwnd != Q().last.hwnd || m->time != Q().last.time || Q().lastText.empty()) return FALSE;
  UINT charMsg = m->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  for (char16_t c : Q().lastText) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    WPARAM ch = c;
    // Narrow windows see the program's code page; characters outside it
    // become '?'.
    if (c >= 0x80) {
      std::string out;
      std::u16string one(1, c);
      ch = os::Utf16ToCodePage(1252, one, out, "?") && out.size() == 1
               ? static_cast<unsigned char>(out[0])
               : '?';
    }
    Queued q;
    q.msg = MSG{m->hwnd, charMsg, ch, m->lParam, m->time, m->pt};
    std::lock_guard<std::mutex> g(Q().lock);
    q.seq = ++Q().sequence;
    // The character comes next, before input that came in after the key.
    Q().posted.push_front(q);
  }
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* m) {
  if (!m) return 0;
  if (m->message == WM_TIMER && m->lParam) {
    // The timer may have been killed meanwhile.
    for (const Timer& t : Timers().timers)
      if (t.hwnd == m->hwnd && t.id == m->wParam) {
        reinterpret_cast<TIMERPROC>(m->lParam)(m->hwnd, WM_TIMER, m->wParam, Now());
        return 0;
      }
    return 0;
  }
  if (!m->hwnd) return 0;
  return Send(m->hwnd, m->message, m->wParam, m->lParam);
}

LRESULT NotifyParent(HWND from, UINT code, NMHDR* record) {
  Window* w = Find(from);
  if (!w || !record || !(w->style & WS_CHILD) || !Find(w->parent)) return 0;
  record->hwndFrom = from;
  record->idFrom = static_cast<UINT_PTR>(w->id);
  record->code = code;
  return Send(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(record));
}

LRESULT CommandNotifyParent(HWND from, UINT code) {
  Window* w = Find(from);
  if (!w || !(w->style & WS_CHILD) || !Find(w->parent)) return 0;
  return Send(w->parent, WM_COMMAND, MAKEWPARAM(static_cast<int>(w->id), static_cast<int>(code)),
              reinterpret_cast<LPARAM>(from));
}

UINT_PTR SetTimer(HWND h, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  ApplicationEnsure();
  if (h && !Find(h)) return 0;
  TimerHost& th = Timers();
  if (elapse < 10) elapse = 10;
  if (!h) {
    // Thread timers get an id of their own unless an existing one is reset.
    bool known = false;
    for (const Timer& t : th.timers)
      if (!t.hwnd && t.id == id) known = true;
    if (!known) {
      static UINT_PTR next = 0x7000;
      id = ++next;
    }
  }
  for (Timer& t : th.timers)
    if (t.hwnd == h && t.id == id) {
      th.killTimer(t.qtId);
      t.qtId = th.startTimer(static_cast<int>(elapse), Qt::PreciseTimer);
      t.proc = proc;
      t.pending = false;
      return h ? (id ? id : 1) : id;
    }
  int q = th.startTimer(static_cast<int>(elapse), Qt::PreciseTimer);
  if (!q) return 0;
  th.timers.push_back(Timer{h, id, proc, q, false, 0});
  return h ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND h, UINT_PTR id) {
  TimerHost& th = Timers();
  for (auto it = th.timers.begin(); it != th.timers.end(); ++it)
    if (it->hwnd == h && it->id == id) {
      th.killTimer(it->qtId);
      th.timers.erase(it);
      return TRUE;
    }
  return FALSE;
}

}  // namespace platform::gui
