// ZafWindowObject: the base of every object that stands in a toolkit window.
//
// An object has a string id and a numeric id (ZafElement), a parent and a
// root, a region in one of the coordinate types (relative to the parent's
// client area; a top-level window's region is its frame on the screen), the
// state flags (disabled, visible, selected, focus, destroyable, automatic
// redraw), a quick tip, a help context, two colour indexes, a text, a user
// object and user data, and a user function that receives the events the
// user causes on it.
//
// Every object is entered in the live-object registry while it lives, so
// that queued events addressed to it are dropped once it is gone. Its
// native window (made when its window is created) is marked as a toolkit
// window: window-system input for it is held back in the toolkit's queue
// and reaches the object through the window manager's dispatch.
#pragma once

#include <string>

#include "platform/gui/GuiTypes.h"
#include "platform/gui/zaf/ZafElement.h"
#include "platform/gui/zaf/ZafEvent.h"
#include "platform/gui/zaf/ZafLiveObjects.h"
#include "platform/gui/zaf/ZafRegion.h"

class ZafWindow;
class ZafWindowObject;

// The user function of an object: (object, event, code) -> answer. The
// code is the logical event the toolkit made of the event (the event's type
// for all events but native ones).
using ZafUserFunction = ZafEventType (*)(ZafWindowObject* object, ZafEventStruct& event,
                                         ZafEventType ccode);

// Registered user functions, found by name (resources and the program name
// them, "UFDefault" for example). Registering a name again replaces it.
void ZafUserFunctionRegister(const char* name, ZafUserFunction function);
ZafUserFunction ZafUserFunctionFind(const char* name);
// The registered name of a function; null when it is not registered.
const char* ZafUserFunctionName(ZafUserFunction function);

// Kinds of native handles of an object.
constexpr int ZAF_HANDLE_FRAME = 0;
constexpr int ZAF_HANDLE_OBJECT = 1;
constexpr int ZAF_HANDLE_CLIENT = 2;

// A colour index that leaves the colour to the parent or the display.
constexpr int ZAF_COLOR_DEFAULT = 255;

// A move/size event (-200) or another event that carries a region: the
// region and its coordinate type in the record's own fields, the mode in data.
ZafEventStruct ZafRegionEvent(ZafEventType type, ZafWindowObject* target,
                              const ZafRegionStruct& region, int mode = 0);
ZafRegionStruct ZafEventRegion(const ZafEventStruct& event);

class ZafWindowObject : public ZafElement {
  ZAF_CLASS_IDENTITY(ZafWindowObject, ZafElement, ZafClassId::WindowObject)
 public:
  // Position and size in cells (the toolkit's default unit).
  ZafWindowObject(int left, int top, int width, int height);
  ZafWindowObject() : ZafWindowObject(0, 0, 0, 0) {}
  // Leaves its parent, destroys its native window and leaves the registry.
  ~ZafWindowObject() override;

  // The object behind a native window: the window's own object, else that
  // of its nearest native parent that has one; null when none.
  static ZafWindowObject* FromHandle(platform::gui::HWND hwnd);

  // ---- family
  ZafWindowObject* Parent() const { return parent_; }
  // The top-most object above this one (itself when it has no parent).
  ZafWindowObject* RootObject() const;
  // The window the object stands in, null when none.
  ZafWindow* ParentWindow() const;
  // Support objects (frame parts, the geometry manager) go into their
  // window's support list instead of the child list.
  bool SupportObject() const { return supportObject_; }
  void SetSupportObject(bool support) { supportObject_ = support; }

  // ---- region
  const ZafRegionStruct& Region() const { return region_; }
  // Takes the region as given; an object with a native window moves it.
  virtual void SetRegion(const ZafRegionStruct& region);
  ZafCoordinateType CoordinateType() const { return region_.coordinateType; }
  // Converts the region to another unit.
  virtual void RegionTypeSet(ZafCoordinateType type);
  // The region in pixels (the same frame of reference).
  virtual ZafRegionStruct RegionCompute() const;

  // ---- state
  bool Disabled() const { return disabled_; }
  virtual void SetDisabled(bool disabled);
  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  bool Selected() const { return selected_; }
  virtual void SelectedSet(bool selected);
  bool Focus() const { return focus_; }
  // Makes the object the current one of its window (the one before gets
  // -3503, this one -3502) and gives its native window the keyboard focus.
  virtual void FocusSet();
  bool Destroyable() const { return destroyable_; }
  void SetDestroyable(bool destroyable) { destroyable_ = destroyable; }
  bool AutomaticUpdate() const { return automaticUpdate_; }
  // Switched back on, the object is redrawn.
  virtual void SetAutomaticUpdate(bool automaticUpdate);
  bool Noncurrent() const { return noncurrent_; }
  void SetNoncurrent(bool noncurrent) { noncurrent_ = noncurrent; }

  // ---- texts, help, colours
  virtual const char* Text() const { return text_.c_str(); }
  virtual void SetText(const char* text);
  const char* QuickTip() const { return quickTip_.c_str(); }
  void SetQuickTip(const char* quickTip) { quickTip_ = quickTip ? quickTip : ""; }
  const char* HelpContext() const { return helpContext_.c_str(); }
  void SetHelpContext(const char* helpContext) { helpContext_ = helpContext ? helpContext : ""; }
  int TextColor() const { return textColor_; }
  int BackgroundColor() const { return backgroundColor_; }
  // Indexes of the display's colour table (ZAF_COLOR_MONOCHROME, or
  // ZAF_COLOR_DEFAULT for the inherited colour); answers the index set.
  virtual int SetTextColor(int index);
  virtual int SetBackgroundColor(int index);

  // ---- program hooks
  void* UserObject() const { return userObject_; }
  void SetUserObject(void* userObject) { userObject_ = userObject; }
  void* UserData() const { return userData_; }
  void SetUserData(void* userData) { userData_ = userData; }
  ZafUserFunction UserFunction() const { return userFunction_; }
  virtual void SetUserFunction(ZafUserFunction function) { userFunction_ = function; }
  // By registered name; an unknown name clears the function and answers
  // false.
  bool SetUserFunction(const char* name);
  // Runs the user function with the event; 0 without one.
  ZafEventType UserFunctionCall(const ZafEventStruct& event, ZafEventType ccode);

  // ---- events
  // Hands the event to EventHandle.
  ZafEventType Event(const ZafEventStruct& event) { return EventHandle(event); }
  // The toolkit's handling of an event; answers the event's type when the
  // object handled it, else what the user function answered (0 without
  // one).
  //  1      native message: NativeMessageHandle
  //  -26    registration: the native window is made
  //  -20    the window is gone: the native window is destroyed
  //  -200   move and size to the event's region
  //  -17    redisplay; -10 rebuild (redisplays)
  //  -3502/-3503 the object becomes or stops being current
  // Other events go to the user function; -3502/-3503 do as well.
  virtual ZafEventType EventHandle(const ZafEventStruct& event);
  // A native message: default handling (held input replayed into its
  // widget, else the window procedure).
  virtual ZafEventType NativeMessageHandle(const ZafEventStruct& event);

  // ---- the native window
  // The native window of a kind (ZAF_HANDLE_*); windows of this toolkit
  // have one native window for frame and client.
  virtual platform::gui::HWND WindowHandleGet(int kind = ZAF_HANDLE_FRAME) const {
    (void)kind;
    return hwnd_;
  }
  // Makes the native windows of the object (and, for windows, of their
  // children); nothing when they exist or the parent has none. Support
  // objects have none of their own.
  virtual void WindowCreate();
  // Makes and binds the object's own native window.
  virtual void NativeWindowCreate();
  // Destroys the native window (and with it those of the children).
  virtual void WindowDestroy();
  // Style bits of the native window; support objects adjust their window's.
  virtual platform::gui::DWORD StyleAdjust(platform::gui::DWORD style) const { return style; }
  virtual platform::gui::DWORD ExStyleAdjust(platform::gui::DWORD exStyle) const {
    return exStyle;
  }
  // Further bits a class adds to the style of its own native window.
  virtual platform::gui::DWORD HostStyleAdd(platform::gui::DWORD style) const { return style; }
  virtual platform::gui::DWORD HostExStyleAdd(platform::gui::DWORD exStyle) const {
    return exStyle;
  }

 protected:
  // The native window this object's native window is made in: the
  // parent's client window (null without a parent or its window).
  platform::gui::HWND ParentHandle() const;
  // Binds a native window to the object (toolkit mark, lookup).
  void HandleBind(platform::gui::HWND hwnd);
  void HandleRelease();
  // Moves the native window to the region (pixels).
  virtual void NativeMove(const ZafRegionStruct& pixels);
  // The native window reports a new size or position.
  virtual void NativeGeometryChanged();
  // Called when the object becomes current (true) or stops being current.
  virtual void CurrentChanged(bool current);

 private:
  friend class ZafWindow;
  friend platform::gui::LRESULT ZafWindowProc(platform::gui::HWND, platform::gui::UINT,
                                              platform::gui::WPARAM, platform::gui::LPARAM);

  ZafLiveObjectGuard live_{this};
  ZafWindowObject* parent_ = nullptr;
  ZafRegionStruct region_;
  platform::gui::HWND hwnd_ = nullptr;
  bool supportObject_ = false;
  bool disabled_ = false;
  bool visible_ = true;
  bool selected_ = false;
  bool focus_ = false;
  bool destroyable_ = true;
  bool automaticUpdate_ = true;
  bool noncurrent_ = false;
  bool moving_ = false;
  int textColor_ = ZAF_COLOR_DEFAULT;
  int backgroundColor_ = ZAF_COLOR_DEFAULT;
  std::string text_;
  std::string quickTip_;
  std::string helpContext_;
  void* userObject_ = nullptr;
  void* userData_ = nullptr;
  ZafUserFunction userFunction_ = nullptr;
};

// The window procedure of the toolkit's native windows.
platform::gui::LRESULT ZafWindowProc(platform::gui::HWND hwnd, platform::gui::UINT message,
                                     platform::gui::WPARAM wParam, platform::gui::LPARAM lParam);
// The class name of the toolkit's native windows (registered on first use).
const char* ZafWindowClassName();
