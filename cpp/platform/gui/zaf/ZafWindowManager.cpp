#include "platform/gui/zaf/ZafWindowManager.h"

#include <algorithm>

#include "platform/gui/Gui.h"
#include "platform/gui/zaf/ZafEventManager.h"
#include "platform/gui/zaf/ZafScreenDisplay.h"

namespace gui = platform::gui;

namespace {

ZafWindowManager*& CurrentManager() {
  static ZafWindowManager* manager = nullptr;
  return manager;
}

bool IsInput(gui::UINT message) {
  return (message >= gui::WM_MOUSEFIRST && message <= gui::WM_MOUSELAST) ||
         (message >= gui::WM_KEYFIRST && message <= gui::WM_KEYLAST);
}

}  // namespace

ZafWindowManager::ZafWindowManager(ZafScreenDisplay* display, ZafEventManager* eventManager,
                                   ZafExitFunction exitFunction)
    : display_(display), eventManager_(eventManager), exitFunction_(exitFunction) {
  SetStringID("ZAF_WINDOW_MANAGER");
  if (eventManager_) eventManager_->SetDispatcher(this);
}

ZafWindowManager::~ZafWindowManager() {
  if (eventManager_ && eventManager_->Dispatcher() == this) eventManager_->SetDispatcher(nullptr);
  if (CurrentManager() == this) CurrentManager() = nullptr;
  while (ZafWindowObject* window = First()) {
    ZafWindowManager::ChildSubtract(window);
    if (window->Destroyable()) delete window;
  }
}

ZafWindowManager* ZafWindowManager::Current() { return CurrentManager(); }
void ZafWindowManager::SetCurrent(ZafWindowManager* windowManager) {
  CurrentManager() = windowManager;
}

bool ZafWindowManager::Contains(const ZafWindowObject* window) const {
  return window && window->ListOwner() == static_cast<const ZafList*>(this);
}

ZafWindowObject* ZafWindowManager::ChildAdd(ZafWindowObject* window, ZafWindowObject* position) {
  if (!window || window == this || window->Parent()) return nullptr;
  if (!position) position = First();
  auto* w = dynamic_cast<ZafWindow*>(window);
  if (!w) return nullptr;
  if (Contains(w)) {
    // Already here: it comes to the front.
    if (w != position) ZafList::Add(w, position);
    if (gui::HWND hwnd = w->WindowHandleGet()) {
      gui::BringWindowToTop(hwnd);
      gui::SetActiveWindow(hwnd);
    }
    return w;
  }
  if (ZafList* other = w->ListOwner()) other->Subtract(w);
  ZafList::Add(w, position);
  w->Event(ZafEventStruct(ZAF_EVENT_WINDOW_CREATED, w));
  if (gui::HWND hwnd = w->WindowHandleGet()) {
    if (w->Visible()) {
      gui::ShowWindow(hwnd, gui::SW_SHOW);
      gui::SetActiveWindow(hwnd);
    }
  }
  return w;
}

ZafWindowObject* ZafWindowManager::ChildSubtract(ZafWindowObject* window) {
  if (!Contains(window)) return nullptr;
  if (window->WindowHandleGet() && window->WindowHandleGet() == mainWindow_) mainWindow_ = nullptr;
  ZafList::Subtract(window);
  window->Event(ZafEventStruct(ZAF_EVENT_WINDOW_GONE, window));
  return window;
}

ZafEventType ZafWindowManager::Answer(ZafEventType answer) const {
  if (answer == ZAF_ANSWER_EXIT) return answer;
  return First() ? answer : ZAF_ANSWER_NO_WINDOW;
}

ZafEventType ZafWindowManager::Close(ZafWindow* window) {
  if (!window) window = FrontWindow();
  if (!window || !Contains(window)) return Answer(0);
  if (mainWindow_ && window->WindowHandleGet() == mainWindow_) return Answer(ExitRequest());
  Subtract(window);
  if (window->Destroyable()) delete window;
  return Answer(ZAF_EVENT_CLOSE);
}

void ZafWindowManager::Activated(ZafWindow* window) {
  ZafWindow* front = FrontWindow();
  if (!Contains(window) || window == front) return;
  if (front && front->Modal()) return;
  ZafList::Add(window, front);
}

void ZafWindowManager::Center(ZafWindow* window) {
  if (!window) return;
  int screenWidth = display_ ? display_->ColumnCount() : 0;
  int screenHeight = display_ ? display_->LineCount() : 0;
  if (screenWidth <= 0) screenWidth = gui::GetSystemMetrics(gui::SM_CXSCREEN);
  if (screenHeight <= 0) screenHeight = gui::GetSystemMetrics(gui::SM_CYSCREEN);
  const ZafRegionStruct pixels = window->RegionCompute();
  const int width = std::clamp(pixels.Width(), 0, std::max(0, screenWidth));
  const int height = std::clamp(pixels.Height(), 0, std::max(0, screenHeight));
  const int left = (screenWidth - width) / 2;
  const int top = (screenHeight - height) / 2;
  window->Event(ZafRegionEvent(ZAF_EVENT_MOVE_SIZE, window,
                               ZafRegion(left, top, left + width - 1, top + height - 1)));
}

ZafEventType ZafWindowManager::ExitRequest() {
  if (!exitFunction_) return ZAF_ANSWER_EXIT;
  return exitFunction_(display_, eventManager_, this);
}

ZafEventType ZafWindowManager::NativeDispatch(const ZafEventStruct& event) {
  ZafWindowObject* object = ZafWindowObject::FromHandle(event.osEvent.hwnd);
  if (!object) {
    // A window that belongs to no toolkit object.
    ZafEventManager::DefaultNativeHandle(event);
    return Answer(0);
  }
  // While a modal window is in front, input for the others is dropped.
  ZafWindow* front = FrontWindow();
  if (front && front->Modal() && IsInput(event.osEvent.message) && object->RootObject() != front)
    return Answer(0);
  return Answer(object->Event(event));
}

ZafEventType ZafWindowManager::Event(const ZafEventStruct& event) {
  switch (event.type) {
    case ZAF_EVENT_NATIVE:
      return NativeDispatch(event);
    case ZAF_ANSWER_EXIT:
      return Answer(ExitRequest());
    case ZAF_EVENT_CLOSE: {
      ZafWindowObject* target = event.windowObject;
      if (target && !ZafLiveObjects::IsLive(target)) return Answer(0);
      ZafWindow* window = nullptr;
      if (target) window = dynamic_cast<ZafWindow*>(target->RootObject());
      if (target && !Contains(window)) return Answer(0);
      return Close(window);
    }
    default:
      break;
  }
  if (ZafWindowObject* target = event.windowObject) {
    if (target == this) return Answer(ZafWindow::EventHandle(event));
    if (!ZafLiveObjects::IsLive(target)) return Answer(0);
    return Answer(target->Event(event));
  }
  if (ZafWindow* front = FrontWindow()) return Answer(front->Event(event));
  return ZAF_ANSWER_NO_WINDOW;
}
