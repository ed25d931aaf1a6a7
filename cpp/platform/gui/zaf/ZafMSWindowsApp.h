// The toolkit's application object: lives for the whole of the program's
// entry point, makes the window system ready and holds the toolkit's
// current event manager, window manager, display and help object for those
// that ask the application for them.
#pragma once

#include "platform/gui/GuiTypes.h"
#include "platform/gui/zaf/ZafEvent.h"

class ZafEventManager;
class ZafScreenDisplay;

class ZafMSWindowsApp {
 public:
  explicit ZafMSWindowsApp(platform::gui::HINSTANCE instance = nullptr, int showCommand = platform::gui::SW_SHOWNORMAL);
  virtual ~ZafMSWindowsApp();
  ZafMSWindowsApp(const ZafMSWindowsApp&) = delete;
  ZafMSWindowsApp& operator=(const ZafMSWindowsApp&) = delete;

  // The application object while one lives, else null.
  static ZafMSWindowsApp* Current();

  platform::gui::HINSTANCE Instance() const { return instance_; }
  int ShowCommand() const { return showCommand_; }

  // The toolkit's current event manager and display (ZafEventManager::
  // Current, ZafScreenDisplay::Current).
  ZafEventManager* EventManager() const;
  ZafScreenDisplay* Display() const;
  // The window manager that dispatches the events (not owned).
  ZafEventDispatcher* WindowManager() const { return windowManager_; }
  void SetWindowManager(ZafEventDispatcher* windowManager) { windowManager_ = windowManager; }

  // The plain toolkit loop: waits for each event, skips wake-ups, hands the
  // rest to the window manager, and ends with the answer ZAF_ANSWER_EXIT or
  // ZAF_ANSWER_NO_WINDOW. Answers ZAF_ANSWER_NO_WINDOW at once without an
  // event manager or window manager.
  ZafEventType Control();

 private:
  platform::gui::HINSTANCE instance_;
  int showCommand_;
  ZafEventDispatcher* windowManager_ = nullptr;
  ZafMSWindowsApp* previous_ = nullptr;
};
