// The event manager: the queue, the collection of native messages and timer
// events, devices and dispatch bookkeeping.
#include "platform/gui/zaf/ZafEventManager.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>

#include "platform/gui/Gui.h"
#include "platform/gui/GuiInternal.h"
#include "platform/gui/zaf/ZafInputHold.h"
#include "platform/gui/zaf/ZafLiveObjects.h"

using namespace platform::gui;

namespace {

// Ranks of queued events: what Get serves first.
enum Rank { kRankInput = 0, kRankPaint = 1, kRankTimer = 2 };

std::atomic<ZafEventManager*> g_current{nullptr};

int RankOf(const ZafEventStruct& e) {
  if (e.type == ZAF_EVENT_NATIVE) {
    if (e.osEvent.message == WM_PAINT) return kRankPaint;
    if (e.osEvent.message == WM_TIMER) return kRankTimer;
  }
  return kRankInput;
}

bool IsMouseMessage(UINT m) {
  return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST && m != WM_MOUSEWHEEL && m != WM_MOUSEHWHEEL;
}

bool Down(int vk) { return GetKeyState(vk) & 0x8000; }

// A type-1 event for a native message.
ZafEventStruct NativeEvent(const MSG& m) {
  ZafEventStruct e(ZAF_EVENT_NATIVE);
  e.osEvent = m;
  if (IsMouseMessage(m.message)) {
    e.rawCode = ZafMouseRawCode(m.message, m.wParam, Down(VK_MENU));
    e.position = POINT{static_cast<int16_t>(m.lParam & 0xffff),
                       static_cast<int16_t>((m.lParam >> 16) & 0xffff)};
  } else if (m.message == WM_KEYDOWN || m.message == WM_KEYUP || m.message == WM_SYSKEYDOWN ||
             m.message == WM_SYSKEYUP) {
    e.rawCode = ZafKeyRawCode(static_cast<int>(m.wParam), Down(VK_SHIFT), Down(VK_CONTROL),
                              Down(VK_MENU));
  } else if (m.message == WM_CHAR || m.message == WM_SYSCHAR) {
    e.rawCode = static_cast<ZafRawCode>(m.wParam);
  }
  return e;
}

}  // namespace

// ---- the queue -----------------------------------------------------------

struct ZafQueueSlot {
  ZafEventStruct event;
  int rank = kRankInput;
  uint64_t targetSerial = 0;  // the target's registration when put (0: none)
  uint64_t userSerial = 0;    // the program object's registration when put
  ZafTimer* timer = nullptr;  // the timer that put it
};

class ZafEventManager::Impl {
 public:
  mutable std::mutex lock;
  std::deque<ZafQueueSlot> queue;
  size_t refused = 0;
  // What the window layer's queue held at its head after the last collection.
  MSG nativeHead{};
  bool nativeHeadValid = false;

  // Whether a queued event may still be dispatched.
  static bool Alive(const ZafQueueSlot& s) {
    const ZafEventStruct& e = s.event;
    if (e.IsUserEvent()) {
      // User events are only for objects that are in the registry.
      if (e.windowObject && !ZafLiveObjects::IsSame(e.windowObject, s.targetSerial)) return false;
      if (e.userObject && !ZafLiveObjects::IsSame(e.userObject, s.userSerial)) return false;
      return true;
    }
    if (e.windowObject && s.targetSerial &&
        !ZafLiveObjects::IsSame(e.windowObject, s.targetSerial))
      return false;
    return true;
  }

  // Takes the first live event of a rank; dead ones met on the way go.
  bool TakeRank(int rank, ZafEventStruct& out, bool remove) {
    std::lock_guard<std::mutex> g(lock);
    for (auto it = queue.begin(); it != queue.end();) {
      if (it->rank != rank) {
        ++it;
        continue;
      }
      if (!Alive(*it)) {
        if (it->timer) it->timer->EventTaken();
        it = queue.erase(it);
        continue;
      }
      out = it->event;
      if (remove) {
        if (it->timer) it->timer->EventTaken();
        queue.erase(it);
      }
      return true;
    }
    return false;
  }
};

// The timer's Qt side.
class ZafTimer::Impl : public QObject {
 public:
  explicit Impl(ZafTimer* owner) : owner_(owner) {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { owner_->Fire(); });
  }
  QTimer timer_;
  int waiting = 0;  // events of this timer that wait in the queue

 private:
  ZafTimer* owner_;
};

void ZafTimer::EventTaken() {
  if (impl_ && impl_->waiting > 0) --impl_->waiting;
}

ZafEventManager::ZafEventManager(size_t room) : room_(room ? room : 1), impl_(new Impl()) {
  ApplicationEnsure();
  ZafInputHold::Install();
}

ZafEventManager::~ZafEventManager() {
  for (ZafDevice* d : std::vector<ZafDevice*>(devices_)) Subtract(d);
  ZafEventManager* self = this;
  g_current.compare_exchange_strong(self, nullptr);
}

ZafEventManager* ZafEventManager::Current() { return g_current.load(); }
void ZafEventManager::SetCurrent(ZafEventManager* manager) { g_current.store(manager); }

int ZafEventManager::Put(const ZafEventStruct& event, int placement) {
  return PutRanked(event, placement, RankOf(event), nullptr);
}

int ZafEventManager::PutRanked(const ZafEventStruct& event, int placement, int rank,
                               ZafTimer* timer) {
  ZafQueueSlot s;
  s.event = event;
  s.rank = rank;
  s.timer = timer;
  s.targetSerial = ZafLiveObjects::Serial(event.windowObject);
  s.userSerial = ZafLiveObjects::Serial(event.userObject);
  {
    std::lock_guard<std::mutex> g(impl_->lock);
    if (impl_->queue.size() >= room_) {
      ++impl_->refused;
      return 0;
    }
    if (placement == ZAF_QUEUE_HEAD)
      impl_->queue.push_front(std::move(s));
    else
      impl_->queue.push_back(std::move(s));
  }
  WakeUp();
  return 1;
}

void ZafEventManager::WakeUp() {
  if (QCoreApplication* app = QCoreApplication::instance())
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(app->thread()))
      d->wakeUp();
}

size_t ZafEventManager::Count() const {
  std::lock_guard<std::mutex> g(impl_->lock);
  return impl_->queue.size();
}

size_t ZafEventManager::RefusedCount() const {
  std::lock_guard<std::mutex> g(impl_->lock);
  return impl_->refused;
}

bool ZafEventManager::IsQueued(ZafEventType type, const ZafWindowObject* target) const {
  std::lock_guard<std::mutex> g(impl_->lock);
  return std::any_of(impl_->queue.begin(), impl_->queue.end(), [&](const ZafQueueSlot& s) {
    return s.event.type == type && (!target || s.event.windowObject == target) && Impl::Alive(s);
  });
}

void ZafEventManager::Forget(const ZafWindowObject* target) {
  if (!target) return;
  std::lock_guard<std::mutex> g(impl_->lock);
  auto& q = impl_->queue;
  for (auto it = q.begin(); it != q.end();) {
    if (it->event.windowObject == target) {
      if (it->timer) it->timer->EventTaken();
      it = q.erase(it);
    } else {
      ++it;
    }
  }
}

void ZafEventManager::Clear() {
  std::lock_guard<std::mutex> g(impl_->lock);
  for (ZafQueueSlot& s : impl_->queue)
    if (s.timer) s.timer->EventTaken();
  impl_->queue.clear();
}

// Moves the posted messages and input of the window layer into the queue,
// in their order, as far as there is room; notes what stays at its head
// (WM_PAINT or WM_TIMER: they are served by rank).
void ZafEventManager::Collect() {
  impl_->nativeHeadValid = false;
  MSG m{};
  while (PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE)) {
    if (m.message == WM_PAINT || m.message == WM_TIMER) {
      impl_->nativeHead = m;
      impl_->nativeHeadValid = true;
      return;
    }
    {
      std::lock_guard<std::mutex> g(impl_->lock);
      if (impl_->queue.size() >= room_) return;  // it waits in the window layer
    }
    if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) return;
    ZafQueueSlot s;
    s.event = NativeEvent(m);
    {
      std::lock_guard<std::mutex> g(impl_->lock);
      impl_->queue.push_back(std::move(s));
    }
    // The characters a key-down types follow it (the window layer puts
    // them at the head of its queue), as in a classic message loop.
    if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) TranslateMessage(&m);
  }
}

bool ZafEventManager::Take(ZafEventStruct& event, bool remove, bool poll) {
  if (impl_->TakeRank(kRankInput, event, remove)) return true;
  if (impl_->TakeRank(kRankPaint, event, remove)) return true;
  if (poll && impl_->nativeHeadValid && impl_->nativeHead.message == WM_PAINT) {
    // A window with an update region: it stays until the window paints.
    event = NativeEvent(impl_->nativeHead);
    return true;
  }
  if (impl_->TakeRank(kRankTimer, event, remove)) return true;
  if (poll && impl_->nativeHeadValid && impl_->nativeHead.message == WM_TIMER) {
    MSG m{};
    if (PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, remove ? PM_REMOVE : PM_NOREMOVE)) {
      event = NativeEvent(m);
      return true;
    }
  }
  return false;
}

int ZafEventManager::Get(ZafEventStruct& event, int flags) {
  bool remove = !(flags & ZAF_Q_NO_DESTROY);
  bool poll = !(flags & ZAF_Q_NO_POLL);
  // Input that arrives while this Get runs is held as usual, also when the
  // Get runs inside the replay of an earlier event.
  ZafInputHold::Suspend suspend;
  for (;;) {
    if (poll) {
      for (ZafDevice* d : std::vector<ZafDevice*>(devices_)) d->Poll();
      // What was drawn so far reaches the screen at every look at the
      // queue, so drawing in slices shows progressively.
      GdiFlushWindows();
      Collect();
    }
    if (Take(event, remove, poll)) {
      // Held input becomes the last input taken, as native input does.
      if (remove && event.heldInput) detail::KeyStateFromMessage(event.osEvent);
      return ZAF_Q_FETCHED;
    }
    if (flags & ZAF_Q_NO_BLOCK) return ZAF_Q_EMPTY;
    // Nothing waits: show what was drawn, then sleep until the window
    // system, a timer or another thread has something.
    GdiFlushWindows();
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    poll = true;
  }
}

// ---- devices -------------------------------------------------------------

void ZafEventManager::Add(ZafDevice* device) {
  if (!device || device->manager_ == this) return;
  if (device->manager_) device->manager_->Subtract(device);
  devices_.push_back(device);
  device->manager_ = this;
  if (auto* t = dynamic_cast<ZafTimer*>(device)) t->Arm();
}

void ZafEventManager::Subtract(ZafDevice* device) {
  auto it = std::find(devices_.begin(), devices_.end(), device);
  if (it == devices_.end()) return;
  devices_.erase(it);
  device->manager_ = nullptr;
  if (auto* t = dynamic_cast<ZafTimer*>(device)) {
    t->Arm();
    std::lock_guard<std::mutex> g(impl_->lock);
    auto& q = impl_->queue;
    q.erase(std::remove_if(q.begin(), q.end(), [t](const ZafQueueSlot& s) { return s.timer == t; }),
            q.end());
    t->impl_->waiting = 0;
  }
}

ZafEventType ZafEventManager::DeviceEvent(const ZafEventStruct& event, ZafDeviceType deviceType) {
  ZafEventType answer = 0;
  for (ZafDevice* d : std::vector<ZafDevice*>(devices_))
    if (deviceType == 0 || d->DeviceType() == deviceType) answer = d->Event(event);
  return answer;
}

ZafDevice* ZafEventManager::FirstDevice(ZafDeviceType deviceType) const {
  for (ZafDevice* d : devices_)
    if (d->DeviceType() == deviceType) return d;
  return nullptr;
}

// ---- dispatch ------------------------------------------------------------

ZafEventType ZafEventManager::Dispatch(const ZafEventStruct& event) {
  if (!dispatcher_) return ZAF_ANSWER_NO_WINDOW;
  struct Depth {
    int& d;
    explicit Depth(int& x) : d(x) { ++d; }
    ~Depth() { --d; }
  } depth(dispatchDepth_);
  return dispatcher_->Event(event);
}

ZafEventType ZafEventManager::Notify(const ZafEventStruct& event) {
  if (InDispatch()) return Dispatch(event);
  Put(event, ZAF_QUEUE_TAIL);
  return 0;
}

bool ZafEventManager::ReplayInput(const ZafEventStruct& event) {
  return event.heldInput && ZafInputHold::Replay(*event.heldInput);
}

bool ZafEventManager::Replaying() { return ZafInputHold::Replaying(); }

LRESULT ZafEventManager::DefaultNativeHandle(const ZafEventStruct& event, bool) {
  if (event.heldInput) {
    ReplayInput(event);
    return 0;
  }
  if (event.type != ZAF_EVENT_NATIVE) return 0;
  return DispatchMessageA(&event.osEvent);
}

// ---- devices -------------------------------------------------------------

ZafDevice::ZafDevice(ZafDeviceType deviceType, ZafDeviceState state)
    : deviceType_(deviceType), state_(state) {}

ZafDevice::~ZafDevice() {
  if (manager_) manager_->Subtract(this);
}

ZafEventType ZafDevice::Event(const ZafEventStruct& event) {
  if (event.type == ZAF_DEVICE_ON || event.type == ZAF_DEVICE_OFF) {
    state_ = event.type;
    return event.type;
  }
  return 0;
}

ZafKeyboardDevice::ZafKeyboardDevice(ZafDeviceState state) : ZafDevice(ZAF_DEVICE_KEYBOARD, state) {}

ZafMouseDevice::ZafMouseDevice(ZafDeviceState state, int image)
    : ZafDevice(ZAF_DEVICE_MOUSE, state), image_(image) {}

ZafEventType ZafMouseDevice::Event(const ZafEventStruct& event) {
  if (event.type == ZAF_DEVICE_ON || event.type == ZAF_DEVICE_OFF) return ZafDevice::Event(event);
  if (event.type == ZAF_MOUSE_IMAGE) {
    image_ = static_cast<int>(event.rawCode);
    return event.type;
  }
  return 0;
}

ZafCursorDevice::ZafCursorDevice(ZafDeviceState state, int image)
    : ZafDevice(ZAF_DEVICE_CURSOR, state), image_(image) {}

ZafEventType ZafCursorDevice::Event(const ZafEventStruct& event) {
  if (event.type == ZAF_DEVICE_ON || event.type == ZAF_DEVICE_OFF) return ZafDevice::Event(event);
  if (event.type == ZAF_CURSOR_IMAGE) {
    image_ = static_cast<int>(event.rawCode);
    return event.type;
  }
  return 0;
}

ZafHelpTipsDevice::ZafHelpTipsDevice(ZafDeviceState state, int mode)
    : ZafDevice(ZAF_DEVICE_HELP_TIPS, state), mode_(mode) {}

// ---- timers --------------------------------------------------------------

ZafTimer::ZafTimer(ZafDeviceState state, int intervalMs)
    : ZafDevice(ZAF_DEVICE_TIMER, state == ZAF_DEVICE_OFF ? ZAF_DEVICE_OFF : ZAF_DEVICE_ON),
      interval_(std::max(0, intervalMs)) {
  ApplicationEnsure();
  impl_ = std::make_unique<Impl>(this);
}

ZafTimer::~ZafTimer() {
  if (EventManager()) EventManager()->Subtract(this);
}

ZafEventType ZafTimer::Event(const ZafEventStruct& event) {
  switch (event.type) {
    case ZAF_TIMER_START:
    case ZAF_DEVICE_ON:
      SetDeviceState(ZAF_DEVICE_ON);
      Arm();
      return event.type;
    case ZAF_TIMER_STOP:
    case ZAF_DEVICE_OFF:
      SetDeviceState(ZAF_DEVICE_OFF);
      Arm();
      return event.type;
    default: return 0;
  }
}

void ZafTimer::SetInterval(int intervalMs) {
  interval_ = std::max(0, intervalMs);
  Arm();
}

void ZafTimer::AddRecipient(ZafWindowObject* recipient) {
  if (recipient && std::find(recipients_.begin(), recipients_.end(), recipient) == recipients_.end())
    recipients_.push_back(recipient);
}

void ZafTimer::SubtractRecipient(ZafWindowObject* recipient) {
  recipients_.erase(std::remove(recipients_.begin(), recipients_.end(), recipient),
                    recipients_.end());
}

bool ZafTimer::IsRunning() const { return impl_->timer_.isActive(); }

// Starts the interval anew while the timer is on and attached, stops it
// otherwise.
void ZafTimer::Arm() {
  if (IsOn() && EventManager()) {
    impl_->timer_.start(interval_);
  } else {
    impl_->timer_.stop();
  }
}

// The interval elapsed: one event per recipient, unless the last ones wait.
void ZafTimer::Fire() {
  ZafEventManager* m = EventManager();
  if (!m || !IsOn() || impl_->waiting > 0) return;
  std::vector<ZafWindowObject*> targets = recipients_;
  if (targets.empty()) targets.push_back(nullptr);
  for (ZafWindowObject* t : targets) {
    ZafEventStruct e(eventType_, t);
    e.osEvent.time = GetTickCount();
    if (m->PutRanked(e, ZAF_QUEUE_TAIL, kRankTimer, this)) ++impl_->waiting;
  }
}

// ---- toolkit windows -----------------------------------------------------

namespace {
constexpr const char* kToolkitProp = "ZafToolkitWindow";
}

void ZafToolkitWindowSet(HWND hwnd, bool toolkit) {
  if (!IsWindow(hwnd)) return;
  if (toolkit)
    SetPropA(hwnd, kToolkitProp, reinterpret_cast<HANDLE>(1));
  else
    RemovePropA(hwnd, kToolkitProp);
}

bool ZafIsToolkitWindow(HWND hwnd) {
  return IsWindow(hwnd) && GetPropA(hwnd, kToolkitProp) != nullptr;
}
