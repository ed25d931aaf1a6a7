// The toolkit's event record, its event codes and the dispatch interface.
//
// An event is a value: a type (the event code), a raw code, the native
// window message it came from (type 1), a target object and, for the
// program's user events, the program object it is for and that object's
// kind. Input taken from the window system for the toolkit's own windows
// also carries the held input, which the default handling hands on to the
// widget it was meant for (see ZafEventManager::ReplayInput).
//
// Codes below 0 are the toolkit's own, 1 carries a native message, 1000 to
// 1999 are the toolkit's logical events, 10000 and above belong to the
// program (user events start at 20000).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gui/GuiTypes.h"

class ZafWindowObject;

using ZafEventType = int;
using ZafRawCode = uint32_t;
using ZafDeviceType = int;
using ZafDeviceState = int;

// ---- event codes ---------------------------------------------------------

// A native window message; the record's osEvent holds it.
constexpr ZafEventType ZAF_EVENT_NATIVE = 1;

// The toolkit's events.
constexpr ZafEventType ZAF_EVENT_CREATE_OBJECTS = -9;
constexpr ZafEventType ZAF_EVENT_WINDOW_CREATED = -10;
constexpr ZafEventType ZAF_EVENT_CLOSE = -11;
constexpr ZafEventType ZAF_EVENT_BITMAP_CHANGED = -16;
constexpr ZafEventType ZAF_EVENT_REDISPLAY = -17;
constexpr ZafEventType ZAF_EVENT_WINDOW_GONE = -20;
constexpr ZafEventType ZAF_EVENT_RESTORE = -25;
constexpr ZafEventType ZAF_EVENT_REGISTRATION = -26;
constexpr ZafEventType ZAF_EVENT_CHILD_NOTIFY = -27;
constexpr ZafEventType ZAF_EVENT_PENDING_CHILDREN_CREATED = -52;
constexpr ZafEventType ZAF_EVENT_PENDING_CHILDREN_CLOSED = -53;
constexpr ZafEventType ZAF_EVENT_KEY = -120;
constexpr ZafEventType ZAF_EVENT_MOVE_SIZE = -200;
constexpr ZafEventType ZAF_EVENT_COMPUTE_LAYOUT = -201;
constexpr ZafEventType ZAF_EVENT_TEXT_SELECT = -204;
constexpr ZafEventType ZAF_EVENT_LIST_CLEAR = -304;
constexpr ZafEventType ZAF_EVENT_LIST_SELECT = -400;
constexpr ZafEventType ZAF_EVENT_MDI_FIRST = -504;
constexpr ZafEventType ZAF_EVENT_MDI_LAST = -501;
constexpr ZafEventType ZAF_EVENT_DEINITIALIZE = -3500;
constexpr ZafEventType ZAF_EVENT_CURRENT = -3502;
constexpr ZafEventType ZAF_EVENT_NOT_CURRENT = -3503;
constexpr ZafEventType ZAF_EVENT_GEOMETRY_COMPUTED = -3504;
constexpr ZafEventType ZAF_EVENT_SCROLL_MOVED = -3506;

// Device states and device events.
constexpr ZafDeviceState ZAF_DEVICE_OFF = -3000;
constexpr ZafDeviceState ZAF_DEVICE_ON = -3001;
constexpr ZafEventType ZAF_TIMER_START = -3006;
constexpr ZafEventType ZAF_TIMER_STOP = -3007;
// Images of the cursor and mouse devices.
constexpr ZafDeviceState ZAF_CURSOR_IMAGE = -3100;
constexpr ZafDeviceState ZAF_MOUSE_IMAGE = -3202;

// Device types.
constexpr ZafDeviceType ZAF_DEVICE_KEYBOARD = 1;
constexpr ZafDeviceType ZAF_DEVICE_MOUSE = 2;
constexpr ZafDeviceType ZAF_DEVICE_CURSOR = 3;
constexpr ZafDeviceType ZAF_DEVICE_HELP_TIPS = 4;
constexpr ZafDeviceType ZAF_DEVICE_TIMER = 5;

// Logical events.
constexpr ZafEventType ZAF_EVENT_SELECT = 1002;
constexpr ZafEventType ZAF_EVENT_MOUSE_ENTER = 1003;
constexpr ZafEventType ZAF_EVENT_MOUSE_LEAVE = 1005;
constexpr ZafEventType ZAF_EVENT_DOUBLE_CLICK = 1012;
constexpr ZafEventType ZAF_EVENT_STATE_CHANGED = 1016;

// Answers of the window manager's dispatch.
constexpr ZafEventType ZAF_ANSWER_EXIT = 1000;
constexpr ZafEventType ZAF_ANSWER_NO_WINDOW = -3;
constexpr ZafEventType ZAF_ANSWER_EXIT_FUNCTION = -7;

// The program's events.
constexpr ZafEventType ZAF_EVENT_PROGRAM_FIRST = 10000;
// Wakes a loop that waits for toolkit input; it is never dispatched.
constexpr ZafEventType ZAF_EVENT_WAKE_UP = 19998;
// User events carry a program object and its kind; they are dropped when
// the object (or their target) is no longer alive.
constexpr ZafEventType ZAF_EVENT_USER_FIRST = 20000;

// Kinds of the program object of a user event.
constexpr int ZAF_USER_KIND_NONE = 0;
constexpr int ZAF_USER_KIND_DIALOG = 1;
constexpr int ZAF_USER_KIND_OBJECT = 2;

// ---- raw codes -----------------------------------------------------------

// Mouse events: the low byte holds the keyboard shift state, the second
// byte the buttons held after the event, the high nibble of the low word
// the button whose state the event changes (press, release, double click).
constexpr ZafRawCode ZAF_RAW_RIGHT_SHIFT = 0x01;
constexpr ZafRawCode ZAF_RAW_LEFT_SHIFT = 0x02;
constexpr ZafRawCode ZAF_RAW_CONTROL = 0x04;
constexpr ZafRawCode ZAF_RAW_ALT = 0x08;
constexpr ZafRawCode ZAF_RAW_SHIFT_STATE = 0xff;
constexpr ZafRawCode ZAF_RAW_LEFT_HELD = 0x100;
constexpr ZafRawCode ZAF_RAW_RIGHT_HELD = 0x200;
constexpr ZafRawCode ZAF_RAW_MIDDLE_HELD = 0x400;
constexpr ZafRawCode ZAF_RAW_LEFT_CHANGE = 0x1000;
constexpr ZafRawCode ZAF_RAW_RIGHT_CHANGE = 0x2000;
constexpr ZafRawCode ZAF_RAW_MIDDLE_CHANGE = 0x4000;
// Key events: the virtual key with these modifiers.
constexpr ZafRawCode ZAF_KEY_SHIFT = 0x100;
constexpr ZafRawCode ZAF_KEY_CONTROL = 0x200;
constexpr ZafRawCode ZAF_KEY_ALT = 0x400;

// The raw code of a mouse message from its button bits (MK_*, as in the
// message's wParam) and whether Alt is down; 0 for other messages.
ZafRawCode ZafMouseRawCode(platform::gui::UINT message, platform::gui::WPARAM buttons,
                           bool altDown);
// The raw code of a key message from its virtual key and the modifiers.
ZafRawCode ZafKeyRawCode(int virtualKey, bool shift, bool control, bool alt);

// ---- the record ----------------------------------------------------------

// Input held back for a widget of a toolkit window (opaque; made and
// replayed by the event manager).
class ZafHeldInput;

struct ZafEventStruct {
  ZafEventStruct() = default;
  explicit ZafEventStruct(ZafEventType t) : type(t) {}
  ZafEventStruct(ZafEventType t, ZafWindowObject* target) : type(t), windowObject(target) {}

  ZafEventType type = 0;
  // Mouse: shift state and button bits (ZAF_RAW_*); keys: the virtual key
  // with ZAF_KEY_SHIFT, ZAF_KEY_CONTROL, ZAF_KEY_ALT; characters: the
  // character.
  ZafRawCode rawCode = 0;
  // The native message of a type-1 event (window, message, wParam, lParam,
  // time, screen position of the pointer).
  platform::gui::MSG osEvent{};
  // The object the event is addressed to; null leaves the routing to the
  // window manager.
  ZafWindowObject* windowObject = nullptr;
  // User events: the program object and its kind (ZAF_USER_KIND_*).
  void* userObject = nullptr;
  int userKind = ZAF_USER_KIND_NONE;
  // Flag word and further data of program events.
  uint32_t flags = 0;
  intptr_t data = 0;
  // Position in the client area of the target window (mouse input).
  platform::gui::POINT position{};
  // Held window-system input of a toolkit window (shared by copies).
  std::shared_ptr<ZafHeldInput> heldInput;

  bool IsUserEvent() const { return type >= ZAF_EVENT_USER_FIRST; }
  bool HasHeldInput() const { return heldInput != nullptr; }
};

// ---- dispatch ------------------------------------------------------------

// What takes the events from the queue: the window manager implements it.
class ZafEventDispatcher {
 public:
  virtual ~ZafEventDispatcher() = default;
  virtual ZafEventType Event(const ZafEventStruct& event) = 0;
};
