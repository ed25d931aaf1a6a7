// ZafWindow: a window object that holds other objects. Its children stand
// in its list (ZafList) in order; its support objects (border, title,
// system, minimize and maximize buttons, window scroll bars, the geometry
// manager) stand in a list of their own and shape the native window's frame.
//
// A window without a parent is a top-level window: its region is its frame
// on the screen, and the window manager shows it. A window inside another
// is a native child window whose client area holds its own children.
#pragma once

#include <cstdint>

#include "platform/gui/zaf/ZafWindowObject.h"

class ZafGeometryManager;

// Status bits of a window.
constexpr uint32_t ZAF_WINDOW_STATUS_READ_ERROR = 16;  // its resource could not be read
constexpr uint32_t ZAF_WINDOW_STATUS_MODAL_DONE = 32;  // a modal loop over it is to end

class ZafWindow : public ZafWindowObject, public ZafList {
  ZAF_CLASS_IDENTITY(ZafWindow, ZafWindowObject, ZafClassId::Window)
 public:
  ZafWindow(int left, int top, int width, int height);
  ZafWindow() : ZafWindow(0, 0, 0, 0) {}
  // Deletes its children and support objects, then its native window.
  ~ZafWindow() override;

  // ---- children
  // Adds a child (or a support object) and creates its native window when
  // this window has one: ChildAdd at the end, or before a position.
  ZafWindowObject* Add(ZafWindowObject* object) { return ChildAdd(object, nullptr); }
  ZafWindowObject* Add(ZafWindowObject* object, ZafWindowObject* position) {
    return ChildAdd(object, position);
  }
  // Takes a child or support object out: ChildSubtract.
  ZafWindowObject* Subtract(ZafWindowObject* object) { return ChildSubtract(object); }
  // Adds before `position` (null: at the end). Answers the object; null for
  // null.
  virtual ZafWindowObject* ChildAdd(ZafWindowObject* object, ZafWindowObject* position = nullptr);
  // Takes a child or support object out (its native window goes, its layout
  // constraints are dropped); the caller owns it afterwards. Null when it
  // is not an object of this window.
  virtual ZafWindowObject* ChildSubtract(ZafWindowObject* object);
  ZafWindowObject* First() const { return static_cast<ZafWindowObject*>(ZafList::First()); }
  ZafWindowObject* Last() const { return static_cast<ZafWindowObject*>(ZafList::Last()); }
  ZafWindowObject* Current() const { return static_cast<ZafWindowObject*>(ZafList::Current()); }
  const ZafList& SupportList() const { return support_; }
  ZafWindowObject* SupportFirst() const {
    return static_cast<ZafWindowObject*>(support_.First());
  }

  // The object with a string id: this window, its support objects, then
  // its children depth first. Null when none (or for an empty id).
  ZafWindowObject* GetObject(const char* stringID);
  ZafWindowObject* GetObject(ZafNumberID numberID);
  // The geometry manager among the support objects, null when none.
  ZafGeometryManager* GeometryManager() const;

  // Sends an event to every child (and their children), support objects
  // first when asked. Answers the number of objects that got it.
  int Broadcast(const ZafEventStruct& event, bool supportToo = false);

  // ---- window properties
  bool Modal() const { return modal_; }
  void SetModal(bool modal) { modal_ = modal; }
  // Temporary windows (pop-ups) are taken out when another window comes.
  bool Temporary() const { return temporary_; }
  void SetTemporary(bool temporary) { temporary_ = temporary; }
  bool ToolWindow() const { return toolWindow_; }
  void SetToolWindow(bool toolWindow) { toolWindow_ = toolWindow; }
  uint32_t Status() const { return status_; }
  void SetStatus(uint32_t status) { status_ = status; }
  void StatusAdd(uint32_t bits) { status_ |= bits; }
  void StatusClear(uint32_t bits) { status_ &= ~bits; }
  ZafWindow* Owner() const { return owner_; }
  void SetOwner(ZafWindow* owner) { owner_ = owner; }
  bool Minimized() const;
  bool Maximized() const;
  // Minimizes, maximizes or restores (both false) the window.
  void SetMinimized(bool minimized);
  void SetMaximized(bool maximized);

  // The client area in pixels, origin (0, 0): children are placed in it.
  ZafRegionStruct ClientRegion() const;
  // Lays the children out anew (the geometry manager's -201), then tells
  // the window's user function (-3504).
  void GeometryCompute();

  // A window's text is its title's text.
  const char* Text() const override;
  void SetText(const char* text) override;

  // ---- events
  //  -10   the window is created: native windows for itself and its
  //        children (each child gets -26), then the user function gets -9
  //  -20   the window is gone: children first, then its own native window
  //  -201  the children are laid out anew
  //  -200  moves and sizes, then lays out
  ZafEventType EventHandle(const ZafEventStruct& event) override;

  void WindowCreate() override;
  // A native child window, or a top-level window (owned by the owner's).
  void NativeWindowCreate() override;
  void WindowDestroy() override;
  platform::gui::DWORD StyleAdjust(platform::gui::DWORD style) const override;
  platform::gui::DWORD ExStyleAdjust(platform::gui::DWORD exStyle) const override;

 protected:
  void NativeGeometryChanged() override;

 private:
  friend class ZafWindowObject;
  void ChildCurrentSet(ZafWindowObject* child);
  ZafList support_;
  ZafWindow* owner_ = nullptr;
  bool modal_ = false;
  bool temporary_ = false;
  bool toolWindow_ = false;
  bool laying_ = false;
  uint32_t status_ = 0;
  int minMax_ = 0;  // 1 minimized, 2 maximized, before a native window exists
};
