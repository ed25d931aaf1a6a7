#include "platform/gui/zaf/ZafWindow.h"

#include <algorithm>

#include "platform/gui/Gui.h"
#include "platform/gui/zaf/ZafGeometryManager.h"
#include "platform/gui/zaf/ZafSupport.h"

namespace gui = platform::gui;

ZafWindow::ZafWindow(int left, int top, int width, int height)
    : ZafWindowObject(left, top, width, height) {}

ZafWindow::~ZafWindow() {
  // Children first (their constraints go with them), then the frame parts,
  // then the window's own native window.
  while (ZafWindowObject* child = First()) {
    ZafWindow::ChildSubtract(child);
    delete child;
  }
  while (ZafWindowObject* support = SupportFirst()) {
    ZafWindow::ChildSubtract(support);
    delete support;
  }
  WindowDestroy();
}

// ---- children ------------------------------------------------------------------

ZafWindowObject* ZafWindow::ChildAdd(ZafWindowObject* object, ZafWindowObject* position) {
  if (!object || object == this) return nullptr;
  if (object->parent_ && object->parent_ != this)
    if (ZafWindow* old = object->ParentWindow()) old->ChildSubtract(object);
  // A top-level window leaves its window manager first (and its native
  // window with it).
  if (!object->parent_ && object->ListOwner())
    if (auto* manager = dynamic_cast<ZafWindow*>(object->ListOwner())) manager->ChildSubtract(object);
  object->parent_ = this;
  if (object->SupportObject()) {
    support_.Add(object, position);
  } else {
    ZafList::Add(object, position);
  }
  if (object->bIsOfClassId(ZafClassId::GeometryManager))
    // Distances of the layout are in the window's unit.
    object->region_.coordinateType = CoordinateType();
  if (hwnd_) {
    if (object->SupportObject()) {
      // A new frame part changes the native window's frame.
      const gui::LONG style = gui::GetWindowLongA(hwnd_, gui::GWL_STYLE);
      gui::SetWindowLongA(hwnd_, gui::GWL_STYLE, static_cast<gui::LONG>(StyleAdjust(style)));
      gui::SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                        gui::SWP_NOMOVE | gui::SWP_NOSIZE | gui::SWP_NOZORDER |
                            gui::SWP_NOACTIVATE | gui::SWP_FRAMECHANGED);
      object->WindowCreate();
      if (object->bIsOfClassId(ZafClassId::Title)) gui::SetWindowTextA(hwnd_, object->Text());
      if (object->bIsOfClassId(ZafClassId::GeometryManager)) GeometryCompute();
    } else {
      object->Event(ZafEventStruct(ZAF_EVENT_REGISTRATION, object));
    }
  }
  return object;
}

ZafWindowObject* ZafWindow::ChildSubtract(ZafWindowObject* object) {
  if (!object || object->parent_ != this) return nullptr;
  if (!object->bIsOfClassId(ZafClassId::GeometryManager))
    if (ZafGeometryManager* manager = GeometryManager()) manager->Forget(object);
  object->WindowDestroy();
  if (object->SupportObject())
    support_.Subtract(object);
  else
    ZafList::Subtract(object);
  object->parent_ = nullptr;
  object->focus_ = false;
  return object;
}

ZafWindowObject* ZafWindow::GetObject(const char* stringID) {
  if (!stringID || !*stringID) return nullptr;
  if (std::strcmp(StringID(), stringID) == 0) return this;
  if (ZafElement* support = support_.Get(stringID)) return static_cast<ZafWindowObject*>(support);
  for (ZafWindowObject* child = First(); child;
       child = static_cast<ZafWindowObject*>(child->Next())) {
    if (std::strcmp(child->StringID(), stringID) == 0) return child;
    if (auto* window = dynamic_cast<ZafWindow*>(child))
      if (ZafWindowObject* found = window->GetObject(stringID)) return found;
  }
  return nullptr;
}

ZafWindowObject* ZafWindow::GetObject(ZafNumberID numberID) {
  if (NumberID() == numberID) return this;
  if (ZafElement* support = support_.GetByNumberID(numberID))
    return static_cast<ZafWindowObject*>(support);
  for (ZafWindowObject* child = First(); child;
       child = static_cast<ZafWindowObject*>(child->Next())) {
    if (child->NumberID() == numberID) return child;
    if (auto* window = dynamic_cast<ZafWindow*>(child))
      if (ZafWindowObject* found = window->GetObject(numberID)) return found;
  }
  return nullptr;
}

ZafGeometryManager* ZafWindow::GeometryManager() const {
  for (ZafElement* e = support_.First(); e; e = e->Next())
    if (e->bIsOfClassId(ZafClassId::GeometryManager))
      return static_cast<ZafGeometryManager*>(static_cast<ZafWindowObject*>(e));
  return nullptr;
}

int ZafWindow::Broadcast(const ZafEventStruct& event, bool supportToo) {
  int count = 0;
  if (supportToo)
    for (ZafElement* e = support_.First(); e;) {
      ZafElement* next = e->Next();
      static_cast<ZafWindowObject*>(e)->Event(event);
      ++count;
      e = next;
    }
  for (ZafWindowObject* child = First(); child;) {
    auto* next = static_cast<ZafWindowObject*>(child->Next());
    child->Event(event);
    ++count;
    if (auto* window = dynamic_cast<ZafWindow*>(child)) count += window->Broadcast(event, supportToo);
    child = next;
  }
  return count;
}

void ZafWindow::ChildCurrentSet(ZafWindowObject* child) {
  ZafWindowObject* previous = Current();
  if (previous == child) {
    child->CurrentChanged(true);
    return;
  }
  ZafList::SetCurrent(child);
  if (previous) previous->Event(ZafEventStruct(ZAF_EVENT_NOT_CURRENT, previous));
  child->Event(ZafEventStruct(ZAF_EVENT_CURRENT, child));
}

// ---- window properties -------------------------------------------------------------

bool ZafWindow::Minimized() const { return hwnd_ ? gui::IsIconic(hwnd_) != 0 : minMax_ == 1; }
bool ZafWindow::Maximized() const { return hwnd_ ? gui::IsZoomed(hwnd_) != 0 : minMax_ == 2; }

void ZafWindow::SetMinimized(bool minimized) {
  minMax_ = minimized ? 1 : 0;
  if (hwnd_) gui::ShowWindow(hwnd_, minimized ? gui::SW_MINIMIZE : gui::SW_RESTORE);
}

void ZafWindow::SetMaximized(bool maximized) {
  minMax_ = maximized ? 2 : 0;
  if (hwnd_) gui::ShowWindow(hwnd_, maximized ? gui::SW_MAXIMIZE : gui::SW_RESTORE);
}

ZafRegionStruct ZafWindow::ClientRegion() const {
  if (hwnd_) {
    gui::RECT rc{};
    gui::GetClientRect(hwnd_, &rc);
    return ZafRegion(0, 0, rc.right - rc.left - 1, rc.bottom - rc.top - 1);
  }
  // Without a native window: the region less the frame its style will give
  // (child and pop-up windows draw their own frame; the window system's
  // frame of other top-level windows lies outside the region).
  const ZafRegionStruct pixels = RegionCompute();
  const gui::DWORD style = StyleAdjust(parent_ ? gui::WS_CHILD : gui::WS_POPUP);
  const gui::DWORD exStyle = ExStyleAdjust(0);
  int horizontal = 0, vertical = 0;
  if (style & (gui::WS_CHILD | gui::WS_POPUP)) {
    gui::RECT frame{0, 0, 0, 0};
    gui::AdjustWindowRectEx(&frame, style, gui::FALSE, exStyle);
    horizontal = frame.right - frame.left;
    vertical = frame.bottom - frame.top;
  }
  if (style & gui::WS_VSCROLL) horizontal += gui::GetSystemMetrics(gui::SM_CXVSCROLL);
  if (style & gui::WS_HSCROLL) vertical += gui::GetSystemMetrics(gui::SM_CYHSCROLL);
  const int width = std::max(0, pixels.Width() - horizontal);
  const int height = std::max(0, pixels.Height() - vertical);
  return ZafRegion(0, 0, width - 1, height - 1);
}

void ZafWindow::GeometryCompute() {
  if (laying_) return;
  laying_ = true;
  if (ZafGeometryManager* manager = GeometryManager())
    manager->Event(ZafEventStruct(ZAF_EVENT_COMPUTE_LAYOUT, manager));
  laying_ = false;
  UserFunctionCall(ZafEventStruct(ZAF_EVENT_GEOMETRY_COMPUTED, this),
                   ZAF_EVENT_GEOMETRY_COMPUTED);
}

const char* ZafWindow::Text() const {
  for (ZafElement* e = support_.First(); e; e = e->Next())
    if (e->bIsOfClassId(ZafClassId::Title)) return static_cast<ZafWindowObject*>(e)->Text();
  return ZafWindowObject::Text();
}

void ZafWindow::SetText(const char* text) {
  for (ZafElement* e = support_.First(); e; e = e->Next())
    if (e->bIsOfClassId(ZafClassId::Title)) {
      static_cast<ZafWindowObject*>(e)->SetText(text);
      return;
    }
  ZafWindowObject::SetText(text);
}

// ---- events --------------------------------------------------------------------------

ZafEventType ZafWindow::EventHandle(const ZafEventStruct& event) {
  switch (event.type) {
    case ZAF_EVENT_WINDOW_CREATED:
      WindowCreate();
      // The window is there: derived windows and the user function make or
      // bind their objects now.
      Event(ZafEventStruct(ZAF_EVENT_CREATE_OBJECTS, this));
      return event.type;
    case ZAF_EVENT_WINDOW_GONE:
      WindowDestroy();
      UserFunctionCall(event, event.type);
      return event.type;
    case ZAF_EVENT_COMPUTE_LAYOUT:
      GeometryCompute();
      return event.type;
    case ZAF_EVENT_MOVE_SIZE: {
      const ZafRegionStruct before = RegionCompute();
      ZafWindowObject::EventHandle(event);
      const ZafRegionStruct after = RegionCompute();
      if (before.Width() != after.Width() || before.Height() != after.Height())
        GeometryCompute();
      return event.type;
    }
    case ZAF_EVENT_REDISPLAY:
      if (hwnd_)
        gui::RedrawWindow(hwnd_, nullptr, nullptr,
                          gui::RDW_INVALIDATE | gui::RDW_ERASE | gui::RDW_ALLCHILDREN);
      return event.type;
    default:
      return ZafWindowObject::EventHandle(event);
  }
}

// ---- the native window ------------------------------------------------------------------

gui::DWORD ZafWindow::StyleAdjust(gui::DWORD style) const {
  for (ZafElement* e = support_.First(); e; e = e->Next())
    style = static_cast<ZafWindowObject*>(e)->StyleAdjust(style);
  // A top-level window with a caption or a sizing frame is an overlapped
  // window, without them a pop-up.
  if (!(style & gui::WS_CHILD) && (style & (gui::WS_CAPTION | gui::WS_THICKFRAME)))
    style &= ~gui::WS_POPUP;
  return style;
}

gui::DWORD ZafWindow::ExStyleAdjust(gui::DWORD exStyle) const {
  for (ZafElement* e = support_.First(); e; e = e->Next())
    exStyle = static_cast<ZafWindowObject*>(e)->ExStyleAdjust(exStyle);
  if (toolWindow_) exStyle |= gui::WS_EX_TOOLWINDOW;
  return exStyle;
}

void ZafWindow::NativeWindowCreate() {
  if (hwnd_) return;
  gui::HWND parent = nullptr;
  gui::DWORD style = gui::WS_CLIPCHILDREN;
  if (parent_) {
    parent = ParentHandle();
    if (!parent) return;
    style |= gui::WS_CHILD | gui::WS_CLIPSIBLINGS;
    if (Visible()) style |= gui::WS_VISIBLE;
  } else {
    // Top-level windows are shown by the window manager.
    if (owner_) parent = owner_->WindowHandleGet();
    style |= gui::WS_POPUP;
  }
  if (Disabled()) style |= gui::WS_DISABLED;
  const ZafRegionStruct pixels = RegionCompute();
  HandleBind(gui::CreateWindowExA(HostExStyleAdd(ExStyleAdjust(0)), ZafWindowClassName(), Text(),
                                  HostStyleAdd(StyleAdjust(style)), pixels.left, pixels.top,
                                  std::max(0, pixels.Width()), std::max(0, pixels.Height()),
                                  parent, nullptr, nullptr, nullptr));
}

void ZafWindow::WindowCreate() {
  if (hwnd_) return;
  NativeWindowCreate();
  if (!hwnd_) return;
  for (ZafElement* e = support_.First(); e; e = e->Next())
    static_cast<ZafWindowObject*>(e)->WindowCreate();
  for (ZafWindowObject* child = First(); child;
       child = static_cast<ZafWindowObject*>(child->Next()))
    child->Event(ZafEventStruct(ZAF_EVENT_REGISTRATION, child));
  if (minMax_ == 1) gui::ShowWindow(hwnd_, gui::SW_MINIMIZE);
  if (minMax_ == 2) gui::ShowWindow(hwnd_, gui::SW_MAXIMIZE);
  GeometryCompute();
}

void ZafWindow::WindowDestroy() {
  for (ZafWindowObject* child = First(); child;
       child = static_cast<ZafWindowObject*>(child->Next()))
    child->WindowDestroy();
  for (ZafElement* e = support_.First(); e; e = e->Next())
    static_cast<ZafWindowObject*>(e)->WindowDestroy();
  ZafWindowObject::WindowDestroy();
}

void ZafWindow::NativeGeometryChanged() {
  if (!hwnd_ || moving_) return;
  const ZafRegionStruct before = RegionCompute();
  ZafWindowObject::NativeGeometryChanged();
  const ZafRegionStruct after = RegionCompute();
  if (before.Width() != after.Width() || before.Height() != after.Height()) GeometryCompute();
}
