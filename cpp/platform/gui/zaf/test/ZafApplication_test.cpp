#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gui/Gui.h"
#include "platform/gui/zaf/ZafHelpStub.h"
#include "platform/gui/zaf/ZafMSWindowsApp.h"
#include "platform/gui/zaf/ZafScreenDisplay.h"

using platform::gdi::RGB;

namespace zaftest {
namespace {

TEST(ZafRawCodes, MouseButtonsAndShiftState) {
  using namespace platform::gui;
  struct Case {
    UINT message;
    WPARAM buttons;
    bool alt;
    ZafRawCode raw;
  } cases[] = {
      {WM_MOUSEMOVE, 0, false, 0},
      {WM_MOUSEMOVE, MK_LBUTTON, false, 0x100},
      {WM_MOUSEMOVE, MK_MBUTTON, false, 0x400},
      {WM_MOUSEMOVE, MK_RBUTTON, false, 0x200},
      {WM_LBUTTONDOWN, MK_LBUTTON, false, 0x1100},
      {WM_LBUTTONUP, 0, false, 0x1000},
      {WM_LBUTTONDBLCLK, MK_LBUTTON, false, 0x1100},
      {WM_MBUTTONDOWN, MK_MBUTTON, false, 0x4400},
      {WM_MBUTTONUP, 0, false, 0x4000},
      {WM_MBUTTONDBLCLK, MK_MBUTTON, false, 0x4400},
      {WM_RBUTTONDOWN, MK_RBUTTON, false, 0x2200},
      {WM_RBUTTONUP, 0, false, 0x2000},
      {WM_RBUTTONDBLCLK, MK_RBUTTON, false, 0x2200},
      // The shift state sits in the low byte, apart from the buttons.
      {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT | MK_CONTROL, true, 0x110E},
      {WM_LBUTTONUP, MK_RBUTTON, false, 0x1200},
      {WM_MOUSEWHEEL, MK_LBUTTON, false, 0},
      {WM_KEYDOWN, MK_LBUTTON, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZafMouseRawCode(c.message, c.buttons, c.alt), c.raw) << std::hex << c.message;
  EXPECT_EQ(ZafKeyRawCode(VK_F1 + 3, false, true, false), 0x273u);
  EXPECT_EQ(ZafKeyRawCode('A', true, false, true), 0x541u);
}

TEST(ZafScreenDisplay, StandardColoursAndEntriesTheProgramSets) {
  char arg0[] = "kalvantor";
  char* argv[] = {arg0, nullptr};
  ZafScreenDisplay display(1, argv);
  EXPECT_TRUE(display.IsInstalled());
  EXPECT_GT(display.ColumnCount(), 0);
  EXPECT_GT(display.LineCount(), 0);
  EXPECT_GT(display.CellHeight(), 0);
  EXPECT_EQ(display.Color(0), RGB(0, 0, 0));
  EXPECT_EQ(display.Color(6), RGB(128, 128, 0));
  EXPECT_EQ(display.Color(7), RGB(192, 192, 192));
  EXPECT_EQ(display.Color(15), RGB(255, 255, 255));
  EXPECT_TRUE(display.SetColor(33, RGB(14, 14, 14)));
  EXPECT_EQ(display.Color(33), RGB(14, 14, 14));
  for (int bad : {-1, 256}) {
    EXPECT_FALSE(display.SetColor(bad, RGB(1, 2, 3)));
    EXPECT_EQ(display.Color(bad), RGB(0, 0, 0));
  }
  ZafScreenDisplay::SetCurrent(&display);
  EXPECT_EQ(ZafMSWindowsApp().Display(), &display);
}

TEST(ZafScreenDisplay, CoordinateTypes) {
  ZafScreenDisplay d(0, nullptr);
  int w = d.CellWidth(), h = d.CellHeight();
  struct Case {
    int value, type;
    bool vertical;
    int pixels;
  } cases[] = {{3, 0, false, 3 * w}, {3, 0, true, 3 * h}, {16, 1, true, 2 * h},
               {8, 1, false, w},     {17, 2, true, 17},   {-4, 2, false, -4}};
  for (const Case& c : cases) {
    EXPECT_EQ(d.ToPixels(c.value, c.type, c.vertical), c.pixels) << c.value << " " << c.type;
    EXPECT_EQ(d.FromPixels(c.pixels, c.type, c.vertical), c.value) << c.value << " " << c.type;
  }
}

struct RecordingHelp : ZafHelpStub {
  std::vector<std::string> calls;
  void HelpKey(const char* section, const char* key, const char* file) override {
    calls.push_back(std::string(section) + "|" + key + "|" + (file ? file : "-"));
  }
  void HelpObject(ZafWindowObject* object, bool show) override {
    calls.push_back(std::string("object|") + (object ? "x" : "null") + "|" + (show ? "1" : "0"));
  }
};

TEST(ZafHelpStub, SectionAndKeyTextAndObjects) {
  struct Case {
    const char* text;
    const char* call;
  } cases[] = {{"DLG_MAIN::OK", "DLG_MAIN|OK|-"},
               {"DLG_MAIN::", "DLG_MAIN||-"},
               {"DLG_MAIN", "DLG_MAIN||-"},
               {"A::B::C", "A|B::C|-"},
               {"::K", "|K|-"}};
  for (const Case& c : cases) {
    RecordingHelp help;
    help.DisplayHelp(c.text);
    EXPECT_EQ(help.calls, std::vector<std::string>{c.call}) << c.text;
  }
  RecordingHelp help;
  help.DisplayHelp(static_cast<const char*>(nullptr));
  help.DisplayHelp(static_cast<ZafWindowObject*>(nullptr));
  EXPECT_TRUE(help.calls.empty());
  int object = 0;
  help.DisplayHelp(reinterpret_cast<ZafWindowObject*>(&object));
  EXPECT_EQ(help.calls, std::vector<std::string>{"object|x|1"});

  ZafHelpStub::SetCurrent(&help);
  EXPECT_EQ(ZafHelpStub::Current(), &help);
}

TEST(ZafHelpStub, CurrentGoesWithTheObject) {
  {
    RecordingHelp help;
    ZafHelpStub::SetCurrent(&help);
  }
  EXPECT_EQ(ZafHelpStub::Current(), nullptr);
}

TEST(ZafMSWindowsApp, CurrentWhileItLivesAndNested) {
  EXPECT_EQ(ZafMSWindowsApp::Current(), nullptr);
  {
    ZafMSWindowsApp outer(reinterpret_cast<platform::gui::HINSTANCE>(0x400000), 3);
    EXPECT_EQ(ZafMSWindowsApp::Current(), &outer);
    EXPECT_EQ(outer.ShowCommand(), 3);
    {
      ZafMSWindowsApp inner;
      EXPECT_EQ(ZafMSWindowsApp::Current(), &inner);
    }
    EXPECT_EQ(ZafMSWindowsApp::Current(), &outer);
  }
  EXPECT_EQ(ZafMSWindowsApp::Current(), nullptr);
}

}  // namespace
}  // namespace zaftest
