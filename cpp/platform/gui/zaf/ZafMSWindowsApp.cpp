// The toolkit's application object and its plain loop.
#include "platform/gui/zaf/ZafMSWindowsApp.h"

#include "platform/gui/Gui.h"
#include "platform/gui/zaf/ZafEventManager.h"
#include "platform/gui/zaf/ZafScreenDisplay.h"

using namespace platform::gui;

namespace {
ZafMSWindowsApp* g_app = nullptr;
}

ZafMSWindowsApp::ZafMSWindowsApp(HINSTANCE instance, int showCommand)
    : instance_(instance), showCommand_(showCommand), previous_(g_app) {
  ApplicationEnsure();
  g_app = this;
}

ZafMSWindowsApp::~ZafMSWindowsApp() {
  if (g_app == this) g_app = previous_;
}

ZafMSWindowsApp* ZafMSWindowsApp::Current() { return g_app; }

ZafEventManager* ZafMSWindowsApp::EventManager() const { return ZafEventManager::Current(); }
ZafScreenDisplay* ZafMSWindowsApp::Display() const { return ZafScreenDisplay::Current(); }

ZafEventType ZafMSWindowsApp::Control() {
  ZafEventManager* m = EventManager();
  if (!m || !windowManager_) return ZAF_ANSWER_NO_WINDOW;
  if (!m->Dispatcher()) m->SetDispatcher(windowManager_);
  for (;;) {
    ZafEventStruct e;
    m->Get(e, ZAF_Q_WAIT);
    if (e.type == ZAF_EVENT_WAKE_UP) continue;
    ZafEventType answer = m->Dispatch(e);
    if (answer == ZAF_ANSWER_EXIT || answer == ZAF_ANSWER_NO_WINDOW) return answer;
  }
}
