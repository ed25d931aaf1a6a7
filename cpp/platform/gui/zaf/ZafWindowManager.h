// The window manager: holds the top-level windows (the first in its list is
// the front window) and takes every event from the event manager.
//
// Dispatch (Event):
// - 1 (native message): to the toolkit object of the message's window,
//   whose default handling replays held input or calls the window
//   procedure; messages of windows that belong to no toolkit object go to
//   their window procedure. While the front window is modal, mouse and key
//   input for the other windows is dropped.
// - 1000 (exit): the exit function decides; without one the answer is 1000.
//   An exit function answering -7 leaves ending to the program.
// - -11 (close): the event's window (the front window when none) is taken
//   out and, when destroyable, deleted. Closing the main window asks to
//   exit instead.
// - an event with a target object: to that object while it lives, else
//   dropped; without a target: to the front window.
// The answer is the handler's, but 1000 after an exit and -3 whenever no
// window is left.
#pragma once

#include "platform/gui/zaf/ZafWindow.h"

class ZafEventManager;
class ZafScreenDisplay;
class ZafWindowManager;

using ZafExitFunction = ZafEventType (*)(ZafScreenDisplay* display,
                                         ZafEventManager* eventManager,
                                         ZafWindowManager* windowManager);

class ZafWindowManager : public ZafWindow, public ZafEventDispatcher {
  ZAF_CLASS_IDENTITY(ZafWindowManager, ZafWindow, ZafClassId::WindowManager)
 public:
  // Becomes the event manager's dispatcher (when one is given).
  ZafWindowManager(ZafScreenDisplay* display, ZafEventManager* eventManager,
                   ZafExitFunction exitFunction = nullptr);
  // Takes every window out; deletes the destroyable ones.
  ~ZafWindowManager() override;

  // The toolkit's current window manager (set by the application's run).
  static ZafWindowManager* Current();
  static void SetCurrent(ZafWindowManager* windowManager);

  ZafScreenDisplay* Display() const { return display_; }
  ZafEventManager* EventManager() const { return eventManager_; }
  ZafExitFunction ExitFunction() const { return exitFunction_; }
  void SetExitFunction(ZafExitFunction exitFunction) { exitFunction_ = exitFunction; }

  // Add: a top-level window at the front (before `position` when given): its native windows are made
  // (-10) and it is shown when visible. A window already in the list comes
  // to the front. Answers the window; null for null or for an object that
  // is not a window or stands inside another window.
  ZafWindowObject* ChildAdd(ZafWindowObject* window, ZafWindowObject* position = nullptr) override;
  // Takes a window out: it gets -20 and loses its native windows; it is not
  // deleted. Null when it is not in the list.
  ZafWindowObject* ChildSubtract(ZafWindowObject* window) override;
  // Closes a window as -11 does; answers as the dispatch does.
  ZafEventType Close(ZafWindow* window);

  // The front window, null when none.
  ZafWindow* FrontWindow() const { return static_cast<ZafWindow*>(First()); }
  // Whether the window stands in the manager's list.
  bool Contains(const ZafWindowObject* window) const;
  // The native handle of the main window (0 when none). Closing the window
  // with that handle asks to exit.
  platform::gui::HWND MainWindow() const { return mainWindow_; }
  void SetMainWindow(platform::gui::HWND hwnd) { mainWindow_ = hwnd; }
  // The window system activated a window of the list: it becomes the front
  // window, unless a modal window is in front.
  void Activated(ZafWindow* window);
  // Centres a top-level window on the screen, its size clamped to the
  // screen.
  void Center(ZafWindow* window);

  // The dispatch; the manager's EventHandle is the same.
  ZafEventType Event(const ZafEventStruct& event) override;
  ZafEventType EventHandle(const ZafEventStruct& event) override { return Event(event); }
  // The manager stands for the screen: it has no native window.
  void WindowCreate() override {}

 protected:
  // Exit request (1000): the exit function's answer, 1000 without one.
  virtual ZafEventType ExitRequest();
  // A native message (type 1).
  virtual ZafEventType NativeDispatch(const ZafEventStruct& event);

 private:
  ZafEventType Answer(ZafEventType answer) const;
  ZafScreenDisplay* display_;
  ZafEventManager* eventManager_;
  ZafExitFunction exitFunction_;
  platform::gui::HWND mainWindow_ = nullptr;
};
