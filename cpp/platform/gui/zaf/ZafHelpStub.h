// The toolkit's help object: an interface with empty bodies that the
// program specialises. The toolkit asks the current help object when the
// user presses the help key on an object; the program asks it for explicit
// requests.
#pragma once

#include "platform/gui/GuiTypes.h"

class ZafWindowObject;

class ZafHelpStub {
 public:
  ZafHelpStub() = default;
  virtual ~ZafHelpStub();
  ZafHelpStub(const ZafHelpStub&) = delete;
  ZafHelpStub& operator=(const ZafHelpStub&) = delete;

  // Help for a window object: HelpObject (object, true); nothing for null.
  virtual void DisplayHelp(ZafWindowObject* object);
  // Help for "section::key" given as one text: split at the first "::" (an
  // empty key when nothing follows it, the whole text as the section when
  // there is no "::"), then HelpKey; nothing for null.
  virtual void DisplayHelp(const char* sectionAndKey);
  // Shows a context with a topic in a help file (null: the help file).
  virtual void HelpContext(int context, const char* topic, const char* file);
  // Looks a key up in a section and shows what it finds.
  virtual void HelpKey(const char* section, const char* key, const char* file);
  // Shows a context, owned by the top window of a native window.
  virtual void HelpContextWindow(platform::gui::HWND owner, int context, const char* topic);
  // Help for an object; shows it when asked to.
  virtual void HelpObject(ZafWindowObject* object, bool show);

  // The help object the toolkit asks (not owned; null: no help).
  static ZafHelpStub* Current();
  static void SetCurrent(ZafHelpStub* help);
};
