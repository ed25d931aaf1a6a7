#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Gui.h"
#include "platform/gui/test/GuiQtInput.h"
#include "platform/gui/zaf/ZafEventManager.h"
#include "platform/gui/zaf/ZafGeometryManager.h"
#include "platform/gui/zaf/ZafSupport.h"
#include "platform/gui/zaf/ZafWindowManager.h"

namespace gui = platform::gui;

namespace {

// What the probes saw, in order: "<string id>:<event type>" and, for
// native messages, ":<message>".
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

std::string Entry(const ZafWindowObject* object, const ZafEventStruct& event) {
  std::string s = std::string(object->StringID()) + ":" + std::to_string(event.type);
  if (event.type == ZAF_EVENT_NATIVE) s += ":" + std::to_string(event.osEvent.message);
  return s;
}

bool Logged(const std::string& entry) {
  return std::find(Log().begin(), Log().end(), entry) != Log().end();
}

// A window object that logs every event it gets.
class Probe : public ZafWindowObject {
 public:
  Probe(const char* id, const ZafRegionStruct& region) {
    SetStringID(id);
    SetRegion(region);
  }
  ZafEventType EventHandle(const ZafEventStruct& event) override {
    Log().push_back(Entry(this, event));
    return ZafWindowObject::EventHandle(event);
  }
};

// A window that logs the toolkit events it gets (not the native ones).
class LoggingWindow : public ZafWindow {
 public:
  explicit LoggingWindow(const char* id, const ZafRegionStruct& region) {
    SetStringID(id);
    SetRegion(region);
  }
  ZafEventType EventHandle(const ZafEventStruct& event) override {
    if (event.type != ZAF_EVENT_NATIVE) Log().push_back(Entry(this, event));
    return ZafWindow::EventHandle(event);
  }
};

ZafEventType Answer42(ZafWindowObject*, ZafEventStruct&, ZafEventType ccode) {
  return ccode == 10031 ? 42 : 0;
}

gui::RECT ChildRect(gui::HWND child) {
  gui::RECT rc{};
  gui::GetWindowRect(child, &rc);
  gui::POINT corners[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
  gui::MapWindowPoints(nullptr, gui::GetParent(child), corners, 2);
  return gui::RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

class ZafWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZafEventManager::SetCurrent(&events);
    ZafWindowManager::SetCurrent(&windows);
    Drain();
    Log().clear();
  }
  void TearDown() override {
    ZafWindowManager::SetCurrent(nullptr);
    ZafEventManager::SetCurrent(nullptr);
  }
  // Takes every waiting event (without blocking) and dispatches it.
  void Drain() {
    ZafEventStruct event;
    while (events.Get(event, ZAF_Q_NO_BLOCK) == ZAF_Q_FETCHED)
      if (event.type != ZAF_EVENT_WAKE_UP) events.Dispatch(event);
  }

  ZafEventManager events;
  ZafWindowManager windows{nullptr, &events};
};

// ---- class identity ----------------------------------------------------------

class ProgramWindow : public ZafWindow {
  ZAF_CLASS_IDENTITY(ProgramWindow, ZafWindow, 3501)
};

TEST(ZafClassIdentity, ToolkitClassesAnswerTheirIdsAndAskTheirBases) {
  struct Case {
    std::unique_ptr<ZafElement> object;
    int id;
    const char* name;
    std::vector<int> alsoIds;
    std::vector<const char*> notNames;
  };
  std::vector<Case> cases;
  cases.push_back({std::make_unique<ZafWindowObject>(), ZafClassId::WindowObject,
                   "ZafWindowObject", {ZafClassId::Element}, {"ZafWindow"}});
  cases.push_back({std::make_unique<ZafWindow>(), 1007, "ZafWindow",
                   {ZafClassId::WindowObject, ZafClassId::Element}, {"ZafWindowManager"}});
  cases.push_back({std::make_unique<ZafWindowManager>(nullptr, nullptr),
                   ZafClassId::WindowManager, "ZafWindowManager",
                   {1007, ZafClassId::WindowObject}, {"ZafGeometryManager"}});
  cases.push_back({std::make_unique<ProgramWindow>(), 3501, "ProgramWindow",
                   {1007, ZafClassId::WindowObject}, {"UIWGrafic"}});
  cases.push_back({std::make_unique<ZafGeometryManager>(), ZafClassId::GeometryManager,
                   "ZafGeometryManager", {ZafClassId::WindowObject}, {"ZafWindow"}});
  cases.push_back({std::make_unique<ZafTitle>(), ZafClassId::Title, "ZafTitle",
                   {ZafClassId::WindowObject}, {"ZafWindow", "ZafBorder"}});
  cases.push_back({std::make_unique<ZafBorder>(), ZafClassId::Border, "ZafBorder",
                   {ZafClassId::WindowObject}, {"ZafTitle"}});
  cases.push_back({std::make_unique<ZafScrollBar>(ZAF_SCROLL_VERTICAL), ZafClassId::ScrollBar,
                   "ZafScrollBar", {ZafClassId::WindowObject}, {"ZafWindow"}});
  cases.push_back({std::make_unique<ZafAttachment>(nullptr, ZAF_EDGE_LEFT, nullptr, false, 0,
                                                   false),
                   ZafClassId::Attachment, "ZafAttachment", {ZafClassId::Constraint},
                   {"ZafRelativeConstraint", "ZafWindowObject"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.object->iClassId(), c.id);
    EXPECT_STREQ(c.object->pcClassName(), c.name);
    EXPECT_TRUE(c.object->bIsOfClassId(c.id));
    EXPECT_TRUE(c.object->bIsOfClassName(c.name));
    for (int id : c.alsoIds) EXPECT_TRUE(c.object->bIsOfClassId(id)) << id;
    for (const char* name : c.notNames) EXPECT_FALSE(c.object->bIsOfClassName(name)) << name;
  }
}

// ---- windows, children, lookups --------------------------------------------------

TEST_F(ZafWindowTest, WindowTreeGetsNativeWindowsAndIsFoundByIds) {
  auto* main = new ZafWindow();
  main->SetStringID("DLG-MAIN");
  main->SetRegion(ZafRegion(50, 50, 449, 349));
  main->Add(new ZafBorder);
  main->Add(new ZafTitle("Main"));
  auto* group = new ZafWindow();
  group->SetStringID("GROUP");
  group->SetRegion(ZafRegion(10, 10, 209, 109));
  auto* grafic = new Probe("OBJ_GRAFIC", ZafRegion(5, 6, 54, 35));
  group->Add(grafic);
  main->Add(group);
  auto* ok = new Probe("BUTTON_OK", ZafRegion(300, 250, 379, 273));
  main->Add(ok);

  EXPECT_EQ(main->Count(), 2);
  EXPECT_EQ(main->SupportList().Count(), 2);
  EXPECT_EQ(grafic->RootObject(), main);
  EXPECT_EQ(grafic->ParentWindow(), group);
  EXPECT_EQ(grafic->WindowHandleGet(), nullptr);  // no native window before it is shown

  ASSERT_EQ(windows.Add(main), main);
  gui::HWND hMain = main->WindowHandleGet();
  gui::HWND hGrafic = grafic->WindowHandleGet();
  ASSERT_NE(hMain, nullptr);
  ASSERT_NE(hGrafic, nullptr);
  EXPECT_TRUE(gui::IsChild(hMain, hGrafic));
  EXPECT_EQ(gui::GetParent(hGrafic), group->WindowHandleGet());
  EXPECT_TRUE(ZafIsToolkitWindow(hGrafic));
  EXPECT_EQ(ZafWindowObject::FromHandle(hGrafic), grafic);
  EXPECT_TRUE(gui::IsWindowVisible(hMain));
  const gui::LONG style = gui::GetWindowLongA(hMain, gui::GWL_STYLE);
  EXPECT_EQ(style & gui::WS_CAPTION, gui::WS_CAPTION);
  EXPECT_NE(style & gui::WS_THICKFRAME, 0u);
  const gui::RECT rc = ChildRect(hGrafic);
  EXPECT_EQ(rc.left, 5);
  EXPECT_EQ(rc.top, 6);
  EXPECT_EQ(rc.right - rc.left, 50);
  EXPECT_EQ(rc.bottom - rc.top, 30);
  EXPECT_TRUE(Logged("OBJ_GRAFIC:" + std::to_string(ZAF_EVENT_REGISTRATION)));

  // Lookups by string id and number id, through the window and the manager.
  struct Lookup {
    const char* id;
    ZafWindowObject* expected;
  };
  const Lookup lookups[] = {{"DLG-MAIN", main},        {"OBJ_GRAFIC", grafic},
                            {"BUTTON_OK", ok},         {"GROUP", group},
                            {"ZAF_NUMID_TITLE", nullptr}, {"obj_grafic", nullptr},
                            {"", nullptr},             {"MISSING", nullptr}};
  ZafWindowObject* title = main->GetObject("ZAF_NUMID_TITLE");
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(title->bIsOfClassId(ZafClassId::Title));
  EXPECT_EQ(main->GetObject(ZAF_NUMID_TITLE), title);
  for (const Lookup& l : lookups) {
    if (!l.expected) continue;
    EXPECT_EQ(main->GetObject(l.id), l.expected) << l.id;
    EXPECT_EQ(windows.GetObject(l.id), l.expected) << l.id;
  }
  EXPECT_EQ(windows.GetObject("obj_grafic"), nullptr);
  EXPECT_EQ(windows.GetObject(""), nullptr);
  EXPECT_EQ(windows.GetObject("MISSING"), nullptr);

  // The title is the window's text.
  EXPECT_STREQ(main->Text(), "Main");
  main->SetText("Drawing 1");
  char text[64] = {};
  gui::GetWindowTextA(hMain, text, sizeof text);
  EXPECT_STREQ(text, "Drawing 1");
  EXPECT_STREQ(title->Text(), "Drawing 1");

  // A child taken out loses its native window and is not found any more.
  gui::HWND hOk = ok->WindowHandleGet();
  EXPECT_EQ(main->Subtract(ok), ok);
  EXPECT_EQ(main->Subtract(ok), nullptr);
  EXPECT_EQ(ok->WindowHandleGet(), nullptr);
  EXPECT_FALSE(gui::IsWindow(hOk));
  EXPECT_EQ(ok->Parent(), nullptr);
  EXPECT_EQ(windows.GetObject("BUTTON_OK"), nullptr);
  delete ok;

  // Deleting the window deletes its children and their native windows;
  // they leave the live-object registry.
  EXPECT_TRUE(ZafLiveObjects::IsLive(grafic));
  EXPECT_EQ(windows.Subtract(main), main);
  EXPECT_EQ(main->WindowHandleGet(), nullptr);
  EXPECT_FALSE(gui::IsWindow(hGrafic));
  delete main;
  EXPECT_FALSE(ZafLiveObjects::IsLive(grafic));
  EXPECT_FALSE(gui::IsWindow(hMain));
}

TEST_F(ZafWindowTest, FocusMovesBetweenChildrenWithCurrentEvents) {
  auto* window = new LoggingWindow("WIN", ZafRegion(0, 0, 199, 99));
  auto* a = new Probe("A", ZafRegion(0, 0, 9, 9));
  auto* b = new Probe("B", ZafRegion(20, 0, 29, 9));
  window->Add(a);
  window->Add(b);
  windows.Add(window);
  Log().clear();
  a->FocusSet();
  b->FocusSet();
  const std::vector<std::string> expected = {"A:-3502", "A:-3503", "B:-3502"};
  EXPECT_EQ(Log(), expected);
  EXPECT_FALSE(a->Focus());
  EXPECT_TRUE(b->Focus());
  EXPECT_EQ(window->Current(), b);

  // A top-level window added into another window leaves the manager and
  // becomes a native child.
  auto* other = new ZafWindow();
  other->SetRegion(ZafRegion(0, 0, 49, 49));
  windows.Add(other);
  window->Add(other);
  EXPECT_FALSE(windows.Contains(other));
  EXPECT_EQ(other->Parent(), window);
  ASSERT_NE(other->WindowHandleGet(), nullptr);
  EXPECT_EQ(gui::GetParent(other->WindowHandleGet()), window->WindowHandleGet());
  windows.Close(window);
}

// ---- frame parts ---------------------------------------------------------------------

TEST_F(ZafWindowTest, SupportObjectsShapeTheNativeFrame) {
  using Make = std::function<ZafWindowObject*()>;
  struct Case {
    const char* what;
    std::vector<Make> parts;
    bool toolWindow;
    gui::DWORD styleBits;
    gui::DWORD exStyleBits;
  };
  const std::vector<Case> cases = {
      {"bare pop-up", {}, false, gui::WS_POPUP, 0},
      {"border and title",
       {[] { return new ZafBorder; }, [] { return new ZafTitle("T"); }},
       false,
       gui::WS_THICKFRAME | gui::WS_CAPTION,
       0},
      {"system, minimize, maximize",
       {[] { return new ZafTitle("T"); }, [] { return new ZafSystemButton; },
        [] { return new ZafMinimizeButton; }, [] { return new ZafMaximizeButton; }},
       false,
       gui::WS_CAPTION | gui::WS_SYSMENU | gui::WS_MINIMIZEBOX | gui::WS_MAXIMIZEBOX,
       0},
      {"scroll bars of kinds 2 and 1, tool window",
       {[] {
          auto* bar = new ZafScrollBar(ZAF_SCROLL_HORIZONTAL);
          bar->SetScroll(0, 500, 0, 1, 100);
          return bar;
        },
        [] {
          auto* bar = new ZafScrollBar(ZAF_SCROLL_VERTICAL);
          bar->SetScroll(0, 500, 0, 1, 100);
          return bar;
        }},
       true,
       gui::WS_HSCROLL | gui::WS_VSCROLL,
       gui::WS_EX_TOOLWINDOW},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* window = new ZafWindow();
    window->SetRegion(ZafRegion(10, 10, 209, 109));
    window->SetToolWindow(c.toolWindow);
    for (const Make& make : c.parts) EXPECT_TRUE(window->Add(make())->SupportObject());
    EXPECT_EQ(window->Count(), 0);
    windows.Add(window);
    const auto style = static_cast<gui::DWORD>(gui::GetWindowLongA(window->WindowHandleGet(), gui::GWL_STYLE));
    const auto exStyle =
        static_cast<gui::DWORD>(gui::GetWindowLongA(window->WindowHandleGet(), gui::GWL_EXSTYLE));
    EXPECT_EQ(style & c.styleBits, c.styleBits);
    EXPECT_EQ(exStyle & c.exStyleBits, c.exStyleBits);
    if (c.styleBits & (gui::WS_CAPTION | gui::WS_THICKFRAME)) {
      EXPECT_EQ(style & gui::WS_POPUP, 0u);
    }
    windows.Close(window);
  }
}

TEST_F(ZafWindowTest, ScrollBarsOwnersPlacementAndUserFunctionsByName) {
  auto* owner = new ZafWindow();
  owner->SetRegion(ZafRegion(0, 0, 299, 199));
  windows.Add(owner);
  auto* window = new ZafWindow();
  window->SetRegion(ZafRegion(0, 0, 99, 79));
  window->SetOwner(owner);
  auto* vertical = new ZafScrollBar(ZAF_SCROLL_VERTICAL);
  vertical->SetScroll(0, 99, 150, 5, 20);  // the position is kept in range
  window->Add(vertical);
  EXPECT_EQ(vertical->Position(), 99);
  EXPECT_EQ(window->GetObject("ZAF_NUMID_VT_SCROLL"), vertical);
  windows.Add(window);
  gui::SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = gui::SIF_ALL;
  ASSERT_TRUE(gui::GetScrollInfo(window->WindowHandleGet(), gui::SB_VERT, &si));
  EXPECT_EQ(si.nMax, 99);
  EXPECT_EQ(si.nPage, 20u);
  vertical->SetPosition(-4);
  gui::GetScrollInfo(window->WindowHandleGet(), gui::SB_VERT, &si);
  EXPECT_EQ(si.nPos, 0);
  EXPECT_EQ(gui::GetWindow(window->WindowHandleGet(), gui::GW_OWNER), owner->WindowHandleGet());

  // Centred on the screen, its size kept.
  windows.Center(window);
  const int sw = gui::GetSystemMetrics(gui::SM_CXSCREEN);
  const int sh = gui::GetSystemMetrics(gui::SM_CYSCREEN);
  EXPECT_EQ(window->Region(), ZafRegion((sw - 100) / 2, (sh - 80) / 2, (sw - 100) / 2 + 99,
                                        (sh - 80) / 2 + 79));

  // User functions are found by their registered names.
  ZafUserFunctionRegister("UFTest", Answer42);
  EXPECT_TRUE(window->SetUserFunction("UFTest"));
  EXPECT_EQ(window->Event(ZafEventStruct(10031, window)), 42);
  EXPECT_STREQ(ZafUserFunctionName(window->UserFunction()), "UFTest");
  EXPECT_FALSE(window->SetUserFunction("UFUnknown"));
  EXPECT_EQ(window->UserFunction(), nullptr);
  ZafUserFunctionRegister("UFTest", nullptr);
  EXPECT_EQ(ZafUserFunctionFind("UFTest"), nullptr);
  windows.Close(window);
  windows.Close(owner);
}

// ---- layout --------------------------------------------------------------------------

int layoutCount = 0;
ZafEventType CountLayouts(ZafWindowObject*, ZafEventStruct&, ZafEventType ccode) {
  if (ccode == ZAF_EVENT_GEOMETRY_COMPUTED) ++layoutCount;
  return 0;
}

TEST_F(ZafWindowTest, ConstraintsAreRecomputedWhenTheWindowIsResized) {
  // A pop-up window without frame: its client area is its region.
  auto* window = new ZafWindow();
  window->SetStringID("DLG");
  window->SetRegion(ZafRegion(100, 100, 499, 399));  // 400 x 300
  window->SetUserFunction(CountLayouts);
  auto* geometry = new ZafGeometryManager;
  window->Add(geometry);
  EXPECT_EQ(geometry->CoordinateType(), ZAF_PIXEL);  // the window's unit
  auto* list = new Probe("LIST", ZafRegion(10, 10, 109, 59));
  auto* ok = new Probe("OK", ZafRegion(0, 0, 79, 23));
  auto* name = new Probe("NAME", ZafRegion(10, 0, 59, 9));
  window->Add(list);
  window->Add(ok);
  window->Add(name);
  // The list fills the window but a margin and room for the button below
  // it; the button sits under the list at the right; the name's right edge
  // stays at a quarter of the width.
  geometry->Add(new ZafAttachment(list, ZAF_EDGE_RIGHT, nullptr, false, 10, true));
  geometry->Add(new ZafAttachment(list, ZAF_EDGE_BOTTOM, nullptr, false, 40, true));
  geometry->Add(new ZafAttachment(ok, ZAF_EDGE_TOP, list, true, 8, false));
  geometry->Add(new ZafAttachment(ok, ZAF_EDGE_RIGHT, nullptr, false, 10, false));
  geometry->Add(new ZafRelativeConstraint(name, ZAF_EDGE_RIGHT, 75, true));
  EXPECT_EQ(window->GetObject("ZAF_NUMID_GEOMETRY"), geometry);
  EXPECT_EQ(window->GeometryManager(), geometry);

  layoutCount = 0;
  windows.Add(window);
  EXPECT_GE(layoutCount, 1);

  struct Case {
    const char* how;
    int width;
    int height;
    ZafRegionStruct list;
    ZafRegionStruct ok;
    ZafRegionStruct name;
  };
  const Case cases[] = {
      {"shown", 400, 300, ZafRegion(10, 10, 389, 259), ZafRegion(310, 267, 389, 290),
       ZafRegion(10, 0, 99, 9)},
      {"move/size event", 600, 400, ZafRegion(10, 10, 589, 359), ZafRegion(510, 367, 589, 390),
       ZafRegion(10, 0, 149, 9)},
      {"native resize", 300, 200, ZafRegion(10, 10, 289, 159), ZafRegion(210, 167, 289, 190),
       ZafRegion(10, 0, 74, 9)},
      {"smaller than the margins", 30, 30, ZafRegion(10, 10, 19, 9), ZafRegion(-60, 17, 19, 40),
       ZafRegion(10, 0, 9, 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    const int before = layoutCount;
    if (std::string(c.how) == "move/size event") {
      windows.Event(ZafRegionEvent(ZAF_EVENT_MOVE_SIZE, window,
                                   ZafRegion(100, 100, 100 + c.width - 1, 100 + c.height - 1)));
    } else if (std::string(c.how) != "shown") {
      gui::SetWindowPos(window->WindowHandleGet(), nullptr, 0, 0, c.width, c.height,
                        gui::SWP_NOMOVE | gui::SWP_NOZORDER | gui::SWP_NOACTIVATE);
    }
    if (std::string(c.how) != "shown") {
      EXPECT_EQ(layoutCount, before + 1);
    }
    EXPECT_EQ(window->ClientRegion(), ZafRegion(0, 0, c.width - 1, c.height - 1));
    EXPECT_EQ(list->Region(), c.list);
    EXPECT_EQ(ok->Region(), c.ok);
    EXPECT_EQ(name->Region(), c.name);
    const gui::RECT rc = ChildRect(list->WindowHandleGet());
    EXPECT_EQ(rc.left, c.list.left);
    EXPECT_EQ(rc.right - rc.left, std::max(0, c.list.Width()));
  }

  // Laying out again changes nothing (the layout is re-applied).
  Log().clear();
  windows.Event(ZafEventStruct(ZAF_EVENT_COMPUTE_LAYOUT, window));
  EXPECT_TRUE(Log().empty());

  // An object taken out takes its constraints and those measured from it.
  EXPECT_EQ(geometry->Count(), 5);
  delete window->Subtract(list);
  EXPECT_EQ(geometry->Count(), 2);
  EXPECT_EQ(geometry->Objects(), (std::vector<ZafWindowObject*>{ok, name}));
  windows.Close(window);
}

// ---- dispatch -----------------------------------------------------------------------------

struct ExitRecord {
  int calls = 0;
  ZafWindowManager* manager = nullptr;
  ZafEventManager* events = nullptr;
};
ExitRecord exitRecord;
ZafEventType ExitToProgram(ZafScreenDisplay*, ZafEventManager* events, ZafWindowManager* manager) {
  ++exitRecord.calls;
  exitRecord.manager = manager;
  exitRecord.events = events;
  return ZAF_ANSWER_EXIT_FUNCTION;
}

TEST_F(ZafWindowTest, DispatchAnswersAndWindowList) {
  exitRecord = ExitRecord{};
  ZafWindow* a = nullptr;
  ZafWindow* b = nullptr;
  ZafWindow* mainWindow = nullptr;
  Probe* dead = nullptr;
  struct Step {
    const char* what;
    std::function<ZafEventType()> run;
    ZafEventType expected;
  };
  const std::vector<Step> steps = {
      {"no window", [&] { return windows.Event(ZafEventStruct(10031)); }, ZAF_ANSWER_NO_WINDOW},
      {"exit without exit function",
       [&] { return windows.Event(ZafEventStruct(ZAF_ANSWER_EXIT)); }, ZAF_ANSWER_EXIT},
      {"windows added",
       [&] {
         mainWindow = new LoggingWindow("DLG-MAIN", ZafRegion(0, 0, 299, 199));
         a = new LoggingWindow("A", ZafRegion(10, 10, 109, 109));
         b = new LoggingWindow("B", ZafRegion(20, 20, 119, 119));
         b->SetDestroyable(false);
         a->SetUserFunction(Answer42);
         windows.Add(mainWindow);
         windows.Add(b);
         windows.Add(a);
         return windows.FrontWindow() == a ? 0 : 1;
       },
       0},
      {"untargeted event to the front window",
       [&] { return windows.Event(ZafEventStruct(10031)); }, 42},
      {"a window added again comes to the front",
       [&] {
         windows.Add(b);
         return windows.FrontWindow() == b && windows.Count() == 3 ? 0 : 1;
       },
       0},
      {"targeted event", [&] { return windows.Event(ZafEventStruct(10032, a)); }, 0},
      {"event for a dead object is dropped",
       [&] {
         dead = new Probe("DEAD", ZafRegion(0, 0, 9, 9));
         a->Add(dead);
         delete dead;
         return windows.Event(ZafEventStruct(10033, dead));
       },
       0},
      {"close of a destroyable window deletes it",
       [&] { return windows.Event(ZafEventStruct(ZAF_EVENT_CLOSE, a)); }, ZAF_EVENT_CLOSE},
      {"close of another window only takes it out",
       [&] { return windows.Event(ZafEventStruct(ZAF_EVENT_CLOSE, b)); }, ZAF_EVENT_CLOSE},
      {"exit through the exit function",
       [&] {
         windows.SetExitFunction(ExitToProgram);
         return windows.Event(ZafEventStruct(ZAF_ANSWER_EXIT));
       },
       ZAF_ANSWER_EXIT_FUNCTION},
      {"closing the main window asks to exit",
       [&] {
         windows.SetMainWindow(mainWindow->WindowHandleGet());
         return windows.Event(ZafEventStruct(ZAF_EVENT_CLOSE, mainWindow));
       },
       ZAF_ANSWER_EXIT_FUNCTION},
      {"without exit function the answer is exit",
       [&] {
         windows.SetExitFunction(nullptr);
         return windows.Event(ZafEventStruct(ZAF_EVENT_CLOSE));
       },
       ZAF_ANSWER_EXIT},
      {"closing the last window leaves none",
       [&] {
         windows.SetMainWindow(nullptr);
         return windows.Event(ZafEventStruct(ZAF_EVENT_CLOSE, mainWindow));
       },
       ZAF_ANSWER_NO_WINDOW},
  };
  for (const Step& s : steps) EXPECT_EQ(s.run(), s.expected) << s.what;

  EXPECT_EQ(exitRecord.calls, 2);
  EXPECT_EQ(exitRecord.manager, &windows);
  EXPECT_EQ(exitRecord.events, &events);
  EXPECT_TRUE(Logged("A:10032"));
  EXPECT_FALSE(Logged("DEAD:10033"));
  EXPECT_FALSE(ZafLiveObjects::IsLive(a));         // destroyable: deleted
  EXPECT_FALSE(ZafLiveObjects::IsLive(mainWindow));
  ASSERT_TRUE(ZafLiveObjects::IsLive(b));          // not destroyable: the caller's
  EXPECT_EQ(b->WindowHandleGet(), nullptr);
  EXPECT_TRUE(Logged("B:" + std::to_string(ZAF_EVENT_WINDOW_GONE)));
  EXPECT_FALSE(windows.Contains(b));
  delete b;
}

TEST_F(ZafWindowTest, ActivationBringsAWindowToTheFrontUnlessAModalOneIsThere) {
  auto* a = new ZafWindow();
  a->SetRegion(ZafRegion(0, 0, 99, 99));
  auto* b = new ZafWindow();
  b->SetRegion(ZafRegion(50, 50, 149, 149));
  windows.Add(a);
  windows.Add(b);
  ASSERT_EQ(windows.FrontWindow(), b);
  gui::SetActiveWindow(a->WindowHandleGet());
  EXPECT_EQ(windows.FrontWindow(), a);
  b->SetModal(true);
  windows.Add(b);
  ASSERT_EQ(windows.FrontWindow(), b);
  gui::SetActiveWindow(a->WindowHandleGet());
  EXPECT_EQ(windows.FrontWindow(), b);
  windows.Close(b);
  EXPECT_EQ(windows.FrontWindow(), a);
  windows.Close(a);
}

TEST_F(ZafWindowTest, NativeInputReachesItsObjectAndIsHeldFromWindowsBehindAModalOne) {
  auto* w1 = new ZafWindow();
  w1->SetRegion(ZafRegion(0, 0, 199, 99));
  auto* p1 = new Probe("P1", ZafRegion(0, 0, 49, 49));
  w1->Add(p1);
  windows.Add(w1);
  const gui::UINT kPrivate = gui::WM_USER + 7;
  const std::string click1 = "P1:1:" + std::to_string(gui::WM_LBUTTONDOWN);
  gui::PostMessageA(p1->WindowHandleGet(), gui::WM_LBUTTONDOWN, 0, gui::MAKELPARAM(3, 4));
  Drain();
  EXPECT_TRUE(Logged(click1));

  auto* w2 = new ZafWindow();
  w2->SetRegion(ZafRegion(20, 20, 219, 119));
  w2->SetModal(true);
  auto* p2 = new Probe("P2", ZafRegion(0, 0, 49, 49));
  w2->Add(p2);
  windows.Add(w2);
  Log().clear();
  gui::PostMessageA(p1->WindowHandleGet(), gui::WM_LBUTTONDOWN, 0, gui::MAKELPARAM(3, 4));
  gui::PostMessageA(p1->WindowHandleGet(), kPrivate, 1, 2);
  gui::PostMessageA(p2->WindowHandleGet(), gui::WM_LBUTTONDOWN, 0, gui::MAKELPARAM(3, 4));
  Drain();
  EXPECT_FALSE(Logged(click1));  // input behind the modal window is dropped
  EXPECT_TRUE(Logged("P1:1:" + std::to_string(kPrivate)));
  EXPECT_TRUE(Logged("P2:1:" + std::to_string(gui::WM_LBUTTONDOWN)));

  // Closed through the window system, the modal window goes through the
  // queue; then the window behind gets its input again.
  gui::SendMessageA(w2->WindowHandleGet(), gui::WM_CLOSE, 0, 0);
  EXPECT_TRUE(ZafLiveObjects::IsLive(w2));
  Drain();
  EXPECT_FALSE(ZafLiveObjects::IsLive(w2));
  Log().clear();
  gui::PostMessageA(p1->WindowHandleGet(), gui::WM_LBUTTONDOWN, 0, gui::MAKELPARAM(3, 4));
  Drain();
  EXPECT_TRUE(Logged(click1));
  windows.Close(w1);
}

TEST_F(ZafWindowTest, HeldWidgetInputIsReplayedWhenTheWindowManagerDispatchesIt) {
  auto* window = new ZafWindow();
  window->SetRegion(ZafRegion(40, 40, 339, 239));
  auto* field = new Probe("FIELD", ZafRegion(10, 10, 209, 39));
  window->Add(field);
  windows.Add(window);
  auto* edit = new QLineEdit(gui::test::WidgetOf(field->WindowHandleGet()));
  edit->setGeometry(0, 0, 200, 30);
  edit->show();
  Drain();
  Log().clear();

  QTest::keyClicks(edit, "ab");
  EXPECT_EQ(edit->text(), "");  // held in the queue
  Drain();
  EXPECT_EQ(edit->text(), "ab");
  EXPECT_TRUE(Logged("FIELD:1:" + std::to_string(gui::WM_KEYDOWN)));

  // Behind a modal window the input is dropped, never replayed.
  auto* modal = new ZafWindow();
  modal->SetRegion(ZafRegion(60, 60, 159, 119));
  modal->SetModal(true);
  windows.Add(modal);
  QTest::keyClicks(edit, "c");
  Drain();
  EXPECT_EQ(edit->text(), "ab");
  windows.Close(modal);
  QTest::keyClicks(edit, "d");
  Drain();
  EXPECT_EQ(edit->text(), "abd");
  delete edit;
  windows.Close(window);
}

// ---- a modal loop nested in a dispatch ---------------------------------------------------

struct ModalScene {
  ZafEventManager* events = nullptr;
  ZafWindowManager* windows = nullptr;
  ZafWindow* main = nullptr;
  Probe* button = nullptr;
  Probe* field = nullptr;
  bool nestedInDispatch = false;
};
ModalScene scene;

// The user function of the main window's button: opens a modal dialog and
// runs its loop until the dialog is gone, inside the dispatch of the press.
ZafEventType OpenDialog(ZafWindowObject*, ZafEventStruct&, ZafEventType ccode) {
  if (ccode != ZAF_EVENT_SELECT) return 0;
  Log().push_back("open");
  auto* dialog = new LoggingWindow("DLG_TEST", ZafRegion(30, 30, 229, 129));
  dialog->SetModal(true);
  scene.field = new Probe("FIELD", ZafRegion(5, 5, 54, 20));
  dialog->Add(scene.field);
  scene.windows->Add(dialog);
  scene.nestedInDispatch = scene.events->InDispatch();

  // What the program and the user do while the dialog is open: an event
  // for the field, a click on the main window behind the dialog, the user
  // closing the dialog.
  scene.events->Put(ZafEventStruct(20001, scene.field));
  gui::PostMessageA(scene.button->WindowHandleGet(), gui::WM_LBUTTONDOWN, 0, 0);
  gui::PostMessageA(dialog->WindowHandleGet(), gui::WM_CLOSE, 0, 0);

  ZafEventStruct event;
  while (ZafLiveObjects::IsLive(dialog)) {
    if (scene.events->Get(event, ZAF_Q_NO_BLOCK) != ZAF_Q_FETCHED) break;
    if (event.type == ZAF_EVENT_WAKE_UP) continue;
    scene.events->Dispatch(event);
  }
  Log().push_back(ZafLiveObjects::IsLive(dialog) ? "loop ran dry" : "loop ended");
  return ZAF_EVENT_SELECT;
}

TEST_F(ZafWindowTest, ModalLoopNestedInADispatch) {
  scene = ModalScene{};
  scene.events = &events;
  scene.windows = &windows;
  scene.main = new LoggingWindow("DLG-MAIN", ZafRegion(0, 0, 399, 299));
  scene.button = new Probe("BUTTON_OPEN", ZafRegion(10, 10, 89, 33));
  scene.button->SetUserFunction(OpenDialog);
  scene.main->Add(scene.button);
  windows.Add(scene.main);
  Log().clear();

  // The press selects the button. An event for the main window already
  // waits behind it: the dialog's loop takes it in its turn.
  events.Put(ZafEventStruct(ZAF_EVENT_SELECT, scene.button));
  events.Put(ZafEventStruct(10031, scene.main));
  int outer = 0;
  ZafEventStruct event;
  while (events.Get(event, ZAF_Q_NO_BLOCK) == ZAF_Q_FETCHED) {
    if (event.type == ZAF_EVENT_WAKE_UP) continue;
    if (event.type != ZAF_EVENT_NATIVE) ++outer;  // paint messages may follow
    EXPECT_NE(events.Dispatch(event), ZAF_ANSWER_NO_WINDOW);
  }

  EXPECT_TRUE(scene.nestedInDispatch);
  const std::string gone = "DLG_TEST:" + std::to_string(ZAF_EVENT_WINDOW_GONE);
  std::vector<std::string> relevant;
  for (const std::string& s : Log())
    if (s == "open" || s == "loop ended" || s == "loop ran dry" || s == "FIELD:20001" ||
        s == "DLG-MAIN:10031" || s == "BUTTON_OPEN:1:" + std::to_string(gui::WM_LBUTTONDOWN) || s == gone)
      relevant.push_back(s);
  // The click on the main window was dropped while the dialog was modal.
  const std::vector<std::string> expected = {"open", "DLG-MAIN:10031", "FIELD:20001", gone,
                                             "loop ended"};
  EXPECT_EQ(relevant, expected);
  EXPECT_EQ(outer, 1);  // the other events ran inside the press
  EXPECT_EQ(windows.FrontWindow(), scene.main);
  EXPECT_FALSE(events.InDispatch());

  // An event for the dialog's field that comes after the dialog is gone.
  Log().clear();
  events.Put(ZafEventStruct(20002, scene.field));
  Drain();
  EXPECT_TRUE(Log().empty());
  windows.Close(scene.main);
}

}  // namespace
