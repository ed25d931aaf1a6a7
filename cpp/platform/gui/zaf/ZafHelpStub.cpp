// The help object's default bodies.
#include "platform/gui/zaf/ZafHelpStub.h"

#include <string>

namespace {
ZafHelpStub* g_help = nullptr;
}

ZafHelpStub::~ZafHelpStub() {
  if (g_help == this) g_help = nullptr;
}

void ZafHelpStub::DisplayHelp(ZafWindowObject* object) {
  if (object) HelpObject(object, true);
}

void ZafHelpStub::DisplayHelp(const char* sectionAndKey) {
  if (!sectionAndKey) return;
  std::string text(sectionAndKey);
  size_t at = text.find("::");
  if (at == std::string::npos) {
    HelpKey(text.c_str(), "", nullptr);
    return;
  }
  std::string section = text.substr(0, at);
  std::string key = text.substr(at + 2);
  HelpKey(section.c_str(), key.c_str(), nullptr);
}

void ZafHelpStub::HelpContext(int, const char*, const char*) {}
void ZafHelpStub::HelpKey(const char*, const char*, const char*) {}
void ZafHelpStub::HelpContextWindow(platform::gui::HWND, int, const char*) {}
void ZafHelpStub::HelpObject(ZafWindowObject*, bool) {}

ZafHelpStub* ZafHelpStub::Current() { return g_help; }
void ZafHelpStub::SetCurrent(ZafHelpStub* help) { g_help = help; }
