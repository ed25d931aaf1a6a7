// The toolkit's event manager: the one event queue of the program, its
// devices and timers.
//
// The queue is the source of truth; the window system only pumps it:
// - Put queues an event at the head (placement 0) or the tail (placement 2)
//   of a queue of fixed room (10 000 events by default). A full queue refuses
//   the event (Put answers 0) and counts it; nothing queued is overwritten.
// - Get takes the next event: first input, posted and user events in queue
//   order, then paint markers, then timer events, so a window repaints only
//   when no input waits and a timer never overtakes input or paint. Native
//   window messages of the window layer join as type-1 events (posted and
//   input messages in their order, WM_PAINT as a paint marker, WM_TIMER as a
//   timer event). A key-down taken from the window layer is followed by the
//   WM_CHAR messages it types, as in a classic message loop, so keys need no
//   translation at dispatch. Get waits (flags 0), or does not
//   (ZAF_Q_NO_BLOCK), and removes the event unless ZAF_Q_NO_DESTROY says so:
//   the peek of "is anything pending" is flags 5.
// - A user event (>= 20000) is delivered only while its target object and
//   its program object are the live objects they were when it was put (see
//   ZafLiveObjects); otherwise it is dropped when it is met. Other events are
//   dropped when their target was live when put and has gone since.
// - Input that the window system delivers to Qt widgets inside toolkit
//   windows is held back and queued as type-1 events with the synthesized
//   window message; the default handling replays it into its widget
//   (ReplayInput), so nothing reaches a widget before the program's loop has
//   dispatched it, and consumed input never does.
// - Put may be called from any thread: the event is queued under a lock and
//   a waiting Get wakes up. Everything else runs on the GUI thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gui/zaf/ZafEvent.h"

class ZafEventManager;

// Placements of Put.
constexpr int ZAF_QUEUE_HEAD = 0;
constexpr int ZAF_QUEUE_TAIL = 2;

// Flags of Get.
constexpr int ZAF_Q_WAIT = 0;
constexpr int ZAF_Q_NO_BLOCK = 1;
// Look at the queue without pumping the window system first.
constexpr int ZAF_Q_NO_POLL = 2;
constexpr int ZAF_Q_NO_DESTROY = 4;
constexpr int ZAF_Q_PEEK = ZAF_Q_NO_BLOCK | ZAF_Q_NO_DESTROY;

// Answers of Get.
constexpr int ZAF_Q_FETCHED = 0;
constexpr int ZAF_Q_EMPTY = -1;

// ---- devices -------------------------------------------------------------

// A source or sink of events attached to an event manager. A device is
// switched on and off by the events ZAF_DEVICE_ON and ZAF_DEVICE_OFF.
class ZafDevice {
 public:
  ZafDevice(ZafDeviceType deviceType, ZafDeviceState state);
  virtual ~ZafDevice();
  ZafDevice(const ZafDevice&) = delete;
  ZafDevice& operator=(const ZafDevice&) = delete;

  // Handles an event sent to the device; answers the event's type, or 0
  // when the device does not know it.
  virtual ZafEventType Event(const ZafEventStruct& event);
  // Called by Get before it looks at the queue.
  virtual void Poll() {}

  ZafDeviceType DeviceType() const { return deviceType_; }
  ZafDeviceState DeviceState() const { return state_; }
  bool IsOn() const { return state_ != ZAF_DEVICE_OFF; }
  // The manager the device is attached to, or null.
  ZafEventManager* EventManager() const { return manager_; }

 protected:
  void SetDeviceState(ZafDeviceState state) { state_ = state; }

 private:
  friend class ZafEventManager;
  ZafDeviceType deviceType_;
  ZafDeviceState state_;
  ZafEventManager* manager_ = nullptr;
};

class ZafKeyboardDevice : public ZafDevice {
 public:
  explicit ZafKeyboardDevice(ZafDeviceState state = ZAF_DEVICE_ON);
};

// The mouse device; the image is its pointer shape (ZAF_MOUSE_IMAGE).
class ZafMouseDevice : public ZafDevice {
 public:
  explicit ZafMouseDevice(ZafDeviceState state = ZAF_DEVICE_ON, int image = ZAF_MOUSE_IMAGE);
  ZafEventType Event(const ZafEventStruct& event) override;
  int Image() const { return image_; }

 private:
  int image_;
};

// The text cursor device (ZAF_CURSOR_IMAGE).
class ZafCursorDevice : public ZafDevice {
 public:
  explicit ZafCursorDevice(ZafDeviceState state = ZAF_DEVICE_ON, int image = ZAF_CURSOR_IMAGE);
  ZafEventType Event(const ZafEventStruct& event) override;
  int Image() const { return image_; }

 private:
  int image_;
};

// Quick tips; the mode says when they show (2: after the pointer rests).
class ZafHelpTipsDevice : public ZafDevice {
 public:
  explicit ZafHelpTipsDevice(ZafDeviceState state = ZAF_DEVICE_ON, int mode = 2);
  int Mode() const { return mode_; }
  void SetMode(int mode) { mode_ = mode; }

 private:
  int mode_;
};

// A timer: while it runs and is attached to an event manager, every interval
// puts one event of its event type for each of its recipients (one without
// a target when it has none), unless events it put before still wait; timer
// events rank below input and paint.
// Events: ZAF_TIMER_START and ZAF_DEVICE_ON (re)start it, ZAF_TIMER_STOP
// and ZAF_DEVICE_OFF stop it.
class ZafTimer : public ZafDevice {
 public:
  explicit ZafTimer(ZafDeviceState state = ZAF_DEVICE_ON, int intervalMs = 1000);
  ~ZafTimer() override;
  ZafEventType Event(const ZafEventStruct& event) override;

  int Interval() const { return interval_; }
  // Takes effect at once on a running timer (it starts its interval anew).
  void SetInterval(int intervalMs);
  ZafEventType EventType() const { return eventType_; }
  void SetEventType(ZafEventType type) { eventType_ = type; }
  void AddRecipient(ZafWindowObject* recipient);
  void SubtractRecipient(ZafWindowObject* recipient);
  const std::vector<ZafWindowObject*>& Recipients() const { return recipients_; }
  bool IsRunning() const;

  class Impl;

 private:
  friend class ZafEventManager;
  void Arm();
  void Fire();
  void EventTaken();
  int interval_;
  ZafEventType eventType_ = ZAF_TIMER_START;
  std::vector<ZafWindowObject*> recipients_;
  std::unique_ptr<Impl> impl_;
};

// ---- the event manager ---------------------------------------------------

class ZafEventManager {
 public:
  static constexpr size_t kDefaultRoom = 10000;

  explicit ZafEventManager(size_t room = kDefaultRoom);
  virtual ~ZafEventManager();
  ZafEventManager(const ZafEventManager&) = delete;
  ZafEventManager& operator=(const ZafEventManager&) = delete;

  // The toolkit's current event manager (set by the application's run).
  static ZafEventManager* Current();
  static void SetCurrent(ZafEventManager* manager);

  // ---- the queue
  // Queues an event (ZAF_QUEUE_HEAD or ZAF_QUEUE_TAIL; other values queue
  // at the tail). Answers 1 when it was queued, 0 when the queue was full.
  // Any thread.
  int Put(const ZafEventStruct& event, int placement = ZAF_QUEUE_TAIL);
  // Takes the next event (flags ZAF_Q_*). Answers ZAF_Q_FETCHED with the
  // event, or ZAF_Q_EMPTY when there is none and the flags say not to wait.
  int Get(ZafEventStruct& event, int flags = ZAF_Q_WAIT);
  // Whether an event of the type (for the target, when one is given) waits
  // in the queue.
  bool IsQueued(ZafEventType type, const ZafWindowObject* target = nullptr) const;
  // Events waiting in the queue itself (not counting native messages and
  // timers still to be collected).
  size_t Count() const;
  size_t Room() const { return room_; }
  // Events refused because the queue was full.
  size_t RefusedCount() const;
  // Drops every queued event addressed to the object (it is going away).
  void Forget(const ZafWindowObject* target);
  // Empties the queue.
  void Clear();
  // Wakes a Get that waits; any thread.
  void WakeUp();

  // ---- devices
  // Attaches a device (the manager does not own it); nothing when it is
  // attached already. A device attached to another manager moves.
  void Add(ZafDevice* device);
  void Subtract(ZafDevice* device);
  // Sends an event to the devices of the type (all devices for 0); answers
  // the answer of the last device, 0 without one.
  ZafEventType DeviceEvent(const ZafEventStruct& event, ZafDeviceType deviceType = 0);
  const std::vector<ZafDevice*>& Devices() const { return devices_; }
  ZafDevice* FirstDevice(ZafDeviceType deviceType) const;

  // ---- dispatch
  // The window manager, which takes the events; not owned.
  void SetDispatcher(ZafEventDispatcher* dispatcher) { dispatcher_ = dispatcher; }
  ZafEventDispatcher* Dispatcher() const { return dispatcher_; }
  // Hands an event to the dispatcher (ZAF_ANSWER_NO_WINDOW without one)
  // and keeps count of the dispatches under way, also when the handler
  // throws.
  ZafEventType Dispatch(const ZafEventStruct& event);
  // Whether a dispatch is under way.
  bool InDispatch() const { return dispatchDepth_ > 0; }
  // A notification: dispatched at once while a dispatch is under way,
  // queued at the tail otherwise. Answers the dispatch's answer, or 0 when
  // it was queued.
  ZafEventType Notify(const ZafEventStruct& event);

  // ---- default handling of native and held input
  // Replays the held input of an event into the widget it was meant for;
  // false when the event holds none or the widget is gone.
  static bool ReplayInput(const ZafEventStruct& event);
  // The default handling of a type-1 event: replays held input, otherwise
  // dispatches the native message to its window procedure. Answers the
  // window procedure's result. Key-downs were translated when they were
  // taken from the window layer: their characters follow them as events of
  // their own, so the flag changes nothing and is kept for callers that
  // name it.
  static platform::gui::LRESULT DefaultNativeHandle(const ZafEventStruct& event, bool translate = true);
  // Whether held input is being replayed just now.
  static bool Replaying();

  class Impl;

 private:
  friend class ZafTimer;
  int PutRanked(const ZafEventStruct& event, int placement, int rank, ZafTimer* timer);
  void Collect();
  bool Take(ZafEventStruct& event, bool remove, bool poll);
  size_t room_;
  std::unique_ptr<Impl> impl_;
  std::vector<ZafDevice*> devices_;
  ZafEventDispatcher* dispatcher_ = nullptr;
  int dispatchDepth_ = 0;
};

// ---- toolkit windows -----------------------------------------------------

// Marks a native window as a toolkit window: window-system input for the Qt
// widgets inside it is held back and queued (see ZafEventManager). The mark
// goes with the window.
void ZafToolkitWindowSet(platform::gui::HWND hwnd, bool toolkit);
bool ZafIsToolkitWindow(platform::gui::HWND hwnd);
