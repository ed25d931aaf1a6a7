#include "platform/gui/zaf/ZafWindowObject.h"

#include <algorithm>
#include <map>
#include <string>

#include "platform/gui/Gui.h"
#include "platform/gui/zaf/ZafEventManager.h"
#include "platform/gui/zaf/ZafWindow.h"
#include "platform/gui/zaf/ZafWindowManager.h"

namespace gui = platform::gui;

namespace {

constexpr const char* kObjectProperty = "ZafWindowObject";

std::map<std::string, ZafUserFunction>& UserFunctions() {
  static std::map<std::string, ZafUserFunction> table;
  return table;
}

}  // namespace

// ---- user functions --------------------------------------------------------

void ZafUserFunctionRegister(const char* name, ZafUserFunction function) {
  if (!name) return;
  if (function)
    UserFunctions()[name] = function;
  else
    UserFunctions().erase(name);
}

ZafUserFunction ZafUserFunctionFind(const char* name) {
  if (!name) return nullptr;
  auto it = UserFunctions().find(name);
  return it == UserFunctions().end() ? nullptr : it->second;
}

const char* ZafUserFunctionName(ZafUserFunction function) {
  if (!function) return nullptr;
  for (const auto& [name, f] : UserFunctions())
    if (f == function) return name.c_str();
  return nullptr;
}

// ---- region events -----------------------------------------------------------

ZafEventStruct ZafRegionEvent(ZafEventType type, ZafWindowObject* target,
                              const ZafRegionStruct& region, int mode) {
  ZafEventStruct event(type, target);
  event.region = gui::RECT{region.left, region.top, region.right, region.bottom};
  event.coordinateType = region.coordinateType;
  event.data = mode;
  return event;
}

ZafRegionStruct ZafEventRegion(const ZafEventStruct& event) {
  ZafRegionStruct region;
  region.left = event.region.left;
  region.top = event.region.top;
  region.right = event.region.right;
  region.bottom = event.region.bottom;
  region.coordinateType = event.coordinateType >= ZAF_CELL && event.coordinateType <= ZAF_PIXEL
                              ? static_cast<ZafCoordinateType>(event.coordinateType)
                              : ZAF_PIXEL;
  return region;
}

// ---- the native window class ---------------------------------------------------

const char* ZafWindowClassName() {
  static const char* name = [] {
    gui::ApplicationEnsure();
    gui::WNDCLASSA wc{};
    wc.style = gui::CS_DBLCLKS;
    wc.lpfnWndProc = ZafWindowProc;
    wc.hCursor = gui::LoadCursorA(nullptr, gui::IDC_ARROW);
    wc.lpszClassName = "ZafWindow";
    gui::RegisterClassA(&wc);
    return "ZafWindow";
  }();
  return name;
}

gui::LRESULT ZafWindowProc(gui::HWND hwnd, gui::UINT message, gui::WPARAM wParam,
                           gui::LPARAM lParam) {
  auto* object = static_cast<ZafWindowObject*>(gui::GetPropA(hwnd, kObjectProperty));
  if (object && object->hwnd_ == hwnd) {
    switch (message) {
      case gui::WM_SIZE:
      case gui::WM_MOVE:
        object->NativeGeometryChanged();
        break;
      case gui::WM_CLOSE: {
        // The user asks to close a top-level window: the request goes
        // through the toolkit's queue like any other close.
        ZafEventStruct close(ZAF_EVENT_CLOSE, object->RootObject());
        if (ZafEventManager* manager = ZafEventManager::Current())
          manager->Put(close);
        else if (ZafWindowManager* windows = ZafWindowManager::Current())
          windows->Event(close);
        return 0;
      }
      case gui::WM_ACTIVATE:
        // A top-level window the user activated comes to the front of its
        // window manager's list.
        if (gui::LOWORD(wParam) != gui::WA_INACTIVE)
          if (auto* manager = dynamic_cast<ZafWindowManager*>(object->ListOwner()))
            manager->Activated(static_cast<ZafWindow*>(object));
        break;
      case gui::WM_NCDESTROY:
        object->HandleRelease();
        break;
      default:
        break;
    }
  }
  return gui::DefWindowProcA(hwnd, message, wParam, lParam);
}

// ---- ZafWindowObject -----------------------------------------------------------

ZafWindowObject::ZafWindowObject(int left, int top, int width, int height) {
  region_ = ZafRegion(left, top, left + width - 1, top + height - 1, ZAF_CELL);
}

ZafWindowObject::~ZafWindowObject() {
  if (ZafWindow* window = ParentWindow()) window->ZafWindow::ChildSubtract(this);
  WindowDestroy();
  if (ZafEventManager* manager = ZafEventManager::Current()) manager->Forget(this);
}

ZafWindowObject* ZafWindowObject::FromHandle(gui::HWND hwnd) {
  for (gui::HWND h = hwnd; h && gui::IsWindow(h); h = gui::GetParent(h)) {
    auto* object = static_cast<ZafWindowObject*>(gui::GetPropA(h, kObjectProperty));
    if (object && ZafLiveObjects::IsLive(object) && object->hwnd_ == h) return object;
  }
  return nullptr;
}

ZafWindowObject* ZafWindowObject::RootObject() const {
  const ZafWindowObject* object = this;
  while (object->parent_) object = object->parent_;
  return const_cast<ZafWindowObject*>(object);
}

ZafWindow* ZafWindowObject::ParentWindow() const {
  return parent_ ? dynamic_cast<ZafWindow*>(parent_) : nullptr;
}

void ZafWindowObject::SetRegion(const ZafRegionStruct& region) {
  region_ = region;
  if (hwnd_ && !supportObject_) NativeMove(RegionCompute());
}

void ZafWindowObject::RegionTypeSet(ZafCoordinateType type) {
  region_ = ZafRegionConvert(region_, type);
}

ZafRegionStruct ZafWindowObject::RegionCompute() const {
  return ZafRegionConvert(region_, ZAF_PIXEL);
}

void ZafWindowObject::SetDisabled(bool disabled) {
  disabled_ = disabled;
  if (hwnd_) gui::EnableWindow(hwnd_, disabled ? gui::FALSE : gui::TRUE);
}

void ZafWindowObject::SetVisible(bool visible) {
  visible_ = visible;
  if (hwnd_) gui::ShowWindow(hwnd_, visible ? gui::SW_SHOWNA : gui::SW_HIDE);
}

void ZafWindowObject::SelectedSet(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  if (hwnd_ && automaticUpdate_) gui::InvalidateRect(hwnd_, nullptr, gui::TRUE);
}

void ZafWindowObject::FocusSet() {
  if (ZafWindow* window = ParentWindow()) window->ChildCurrentSet(this);
  else CurrentChanged(true);
  if (hwnd_) gui::SetFocus(hwnd_);
}

void ZafWindowObject::SetAutomaticUpdate(bool automaticUpdate) {
  const bool wasOff = !automaticUpdate_;
  automaticUpdate_ = automaticUpdate;
  if (automaticUpdate && wasOff && hwnd_)
    gui::RedrawWindow(hwnd_, nullptr, nullptr,
                      gui::RDW_INVALIDATE | gui::RDW_ERASE | gui::RDW_ALLCHILDREN);
}

void ZafWindowObject::SetText(const char* text) {
  text_ = text ? text : "";
  if (hwnd_ && !supportObject_) gui::SetWindowTextA(hwnd_, text_.c_str());
}

int ZafWindowObject::SetTextColor(int index) {
  if (index < 0 || index > 255) return textColor_;
  textColor_ = index;
  if (hwnd_ && automaticUpdate_) gui::InvalidateRect(hwnd_, nullptr, gui::TRUE);
  return textColor_;
}

int ZafWindowObject::SetBackgroundColor(int index) {
  if (index < 0 || index > 255) return backgroundColor_;
  backgroundColor_ = index;
  if (hwnd_ && automaticUpdate_) gui::InvalidateRect(hwnd_, nullptr, gui::TRUE);
  return backgroundColor_;
}

bool ZafWindowObject::SetUserFunction(const char* name) {
  userFunction_ = ZafUserFunctionFind(name);
  return userFunction_ != nullptr;
}

ZafEventType ZafWindowObject::UserFunctionCall(const ZafEventStruct& event, ZafEventType ccode) {
  if (!userFunction_) return 0;
  ZafEventStruct copy = event;
  return userFunction_(this, copy, ccode);
}

void ZafWindowObject::CurrentChanged(bool current) { focus_ = current; }

ZafEventType ZafWindowObject::EventHandle(const ZafEventStruct& event) {
  switch (event.type) {
    case ZAF_EVENT_NATIVE:
      return NativeMessageHandle(event);
    case ZAF_EVENT_REGISTRATION:
      WindowCreate();
      return event.type;
    case ZAF_EVENT_WINDOW_GONE:
      WindowDestroy();
      return event.type;
    case ZAF_EVENT_MOVE_SIZE:
      // The region is taken in the event's unit.
      SetRegion(ZafEventRegion(event));
      return event.type;
    case ZAF_EVENT_REDISPLAY:
    case ZAF_EVENT_WINDOW_CREATED:
      if (hwnd_) gui::InvalidateRect(hwnd_, nullptr, gui::TRUE);
      return event.type;
    case ZAF_EVENT_CURRENT:
    case ZAF_EVENT_NOT_CURRENT:
      CurrentChanged(event.type == ZAF_EVENT_CURRENT);
      UserFunctionCall(event, event.type);
      return event.type;
    default:
      return UserFunctionCall(event, event.type);
  }
}

ZafEventType ZafWindowObject::NativeMessageHandle(const ZafEventStruct& event) {
  ZafEventManager::DefaultNativeHandle(event);
  return event.type;
}

// ---- the native window ------------------------------------------------------------

void ZafWindowObject::HandleBind(gui::HWND hwnd) {
  hwnd_ = hwnd;
  if (!hwnd) return;
  gui::SetPropA(hwnd, kObjectProperty, this);
  ZafToolkitWindowSet(hwnd, true);
}

void ZafWindowObject::HandleRelease() {
  if (!hwnd_) return;
  if (gui::IsWindow(hwnd_)) gui::RemovePropA(hwnd_, kObjectProperty);
  hwnd_ = nullptr;
}

gui::HWND ZafWindowObject::ParentHandle() const {
  return parent_ ? parent_->WindowHandleGet(ZAF_HANDLE_CLIENT) : nullptr;
}

void ZafWindowObject::NativeWindowCreate() {
  if (hwnd_ || supportObject_) return;
  gui::HWND parent = ParentHandle();
  if (!parent) return;
  const ZafRegionStruct pixels = RegionCompute();
  gui::DWORD style = gui::WS_CHILD | gui::WS_CLIPSIBLINGS;
  if (visible_) style |= gui::WS_VISIBLE;
  if (disabled_) style |= gui::WS_DISABLED;
  HandleBind(gui::CreateWindowExA(HostExStyleAdd(ExStyleAdjust(0)), ZafWindowClassName(),
                                  text_.c_str(), HostStyleAdd(StyleAdjust(style)), pixels.left,
                                  pixels.top, std::max(0, pixels.Width()),
                                  std::max(0, pixels.Height()), parent, nullptr, nullptr,
                                  nullptr));
}

void ZafWindowObject::WindowCreate() {
  if (hwnd_ || supportObject_) return;
  NativeWindowCreate();
}

void ZafWindowObject::WindowDestroy() {
  if (!hwnd_) return;
  gui::HWND hwnd = hwnd_;
  HandleRelease();
  if (gui::IsWindow(hwnd)) gui::DestroyWindow(hwnd);
}

void ZafWindowObject::NativeMove(const ZafRegionStruct& pixels) {
  if (!hwnd_) return;
  moving_ = true;
  gui::MoveWindow(hwnd_, pixels.left, pixels.top, std::max(0, pixels.Width()),
                  std::max(0, pixels.Height()), gui::TRUE);
  moving_ = false;
}

void ZafWindowObject::NativeGeometryChanged() {
  if (!hwnd_ || moving_) return;
  // The window system moved or sized the window: the region follows, in
  // pixels (other units could not hold every size).
  gui::RECT rc{};
  gui::GetWindowRect(hwnd_, &rc);
  // A child's region is relative to its parent's client area, a top-level
  // window's is on the screen.
  if (gui::HWND parent = ParentHandle()) {
    gui::POINT corners[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
    gui::MapWindowPoints(nullptr, parent, corners, 2);
    rc = gui::RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  }
  const ZafRegionStruct pixels = ZafRegion(rc.left, rc.top, rc.right - 1, rc.bottom - 1);
  if (pixels != RegionCompute()) region_ = pixels;
}
