#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "ZafTestSupport.h"
#include "platform/gui/test/GuiQtInput.h"
#include "platform/gui/zaf/ZafInputHold.h"

using namespace platform::gui;
using platform::gui::test::Drain;

namespace zaftest {
namespace {

std::vector<UINT> Messages(const std::vector<ZafEventStruct>& v) {
  std::vector<UINT> r;
  for (const ZafEventStruct& e : v) r.push_back(e.osEvent.message);
  return r;
}

// A widget hosted by the toolkit, with an entry field and a button.
class ZafHold : public ZafTest {
 protected:
  void SetUp() override {
    ZafTest::SetUp();
    host = new QWidget();
    host->setGeometry(40, 40, 300, 200);
    edit = new QLineEdit(host);
    edit->setGeometry(10, 10, 150, 24);
    button = new QPushButton("Go", host);
    button->setGeometry(10, 60, 80, 30);
    QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    ZafInputHold::HoldWidget(host, true);
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host));
    TakeAll();
  }
  void TearDown() override {
    TakeAll();
    delete host;
    ZafTest::TearDown();
  }
  QWidget* host = nullptr;
  QLineEdit* edit = nullptr;
  QPushButton* button = nullptr;
  int clicks = 0;
};

TEST_F(ZafHold, InputReachesWidgetsOnlyThroughDispatchAndInOrder) {
  QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(20, 15));
  QTest::mouseMove(button, QPoint(25, 16));
  QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(25, 16));
  QTest::keyClicks(edit, "abc");
  QCoreApplication::processEvents();

  // Nothing has reached the widgets yet.
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button->isDown());
  EXPECT_EQ(edit->text(), "");

  std::vector<ZafEventStruct> got = TakeAll(/*replay=*/true);
  EXPECT_EQ(Messages(got),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP, WM_KEYDOWN, WM_CHAR,
                               WM_KEYUP, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYDOWN, WM_CHAR,
                               WM_KEYUP}));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(edit->text(), "abc");
  ASSERT_GE(got.size(), 4u);
  EXPECT_EQ(got[0].rawCode, ZAF_RAW_LEFT_HELD | ZAF_RAW_LEFT_CHANGE);
  EXPECT_EQ(got[2].rawCode, ZAF_RAW_LEFT_CHANGE);
  EXPECT_EQ(got[3].osEvent.wParam, static_cast<WPARAM>('A'));
  EXPECT_EQ(got[3].rawCode, static_cast<ZafRawCode>('A'));
  EXPECT_EQ(got[4].osEvent.wParam, static_cast<WPARAM>('a'));
  for (const ZafEventStruct& e : got) {
    EXPECT_EQ(e.type, ZAF_EVENT_NATIVE);
    EXPECT_TRUE(e.HasHeldInput());
  }
}

// A handler consumes one message of the key typed second; the others are
// replayed.
struct ConsumeCase {
  const char* name;
  UINT message;
  WPARAM wParam;
  const char* text;
  int cursor;
};

class ZafHoldConsume : public ZafHold, public ::testing::WithParamInterface<ConsumeCase> {};

TEST_P(ZafHoldConsume, ConsumedInputIsNeverReplayed) {
  const ConsumeCase& c = GetParam();
  QTest::keyClicks(edit, "abc");
  QTest::keyClick(edit, Qt::Key_Left);
  QTest::keyClick(edit, Qt::Key_Space);
  ZafEventStruct e;
  while (manager->Get(e, ZAF_Q_NO_BLOCK) == ZAF_Q_FETCHED) {
    if (e.osEvent.message == c.message && e.osEvent.wParam == c.wParam) continue;
    EXPECT_TRUE(ZafEventManager::ReplayInput(e));
  }
  EXPECT_EQ(edit->text(), QString(c.text));
  EXPECT_EQ(edit->cursorPosition(), c.cursor);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZafHoldConsume,
    ::testing::Values(ConsumeCase{"Nothing", 0, 0, "ab c", 3},
                      ConsumeCase{"CharacterOfB", WM_CHAR, 'b', "a c", 2},
                      // The key-down alone does not type: its character still does.
                      ConsumeCase{"KeyDownOfB", WM_KEYDOWN, 'B', "ab c", 3},
                      ConsumeCase{"CursorKey", WM_KEYDOWN, VK_LEFT, "abc ", 4},
                      ConsumeCase{"Blank", WM_CHAR, ' ', "abc", 2}),
    [](const ::testing::TestParamInfo<ConsumeCase>& i) { return std::string(i.param.name); });

TEST_F(ZafHold, InputDuringALoopInsideAReplayIsHeldToo) {
  // A click opens a loop of its own (as a modal window does) while its
  // replay is still on the stack; a key arriving then waits for dispatch.
  std::vector<UINT> inner;
  QObject::connect(button, &QPushButton::clicked, [&] {
    EXPECT_TRUE(ZafEventManager::Replaying());
    QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, "z"));
    ZafEventStruct e;
    while (manager->Get(e, ZAF_Q_NO_BLOCK) == ZAF_Q_FETCHED) {
      inner.push_back(e.osEvent.message);
      EXPECT_EQ(edit->text(), "");
      ZafEventManager::ReplayInput(e);
    }
    EXPECT_TRUE(ZafEventManager::Replaying());
  });
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  TakeAll(/*replay=*/true);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(inner, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR}));
  EXPECT_EQ(edit->text(), "z");
  EXPECT_FALSE(ZafEventManager::Replaying());
}

TEST_F(ZafHold, InputForAWidgetThatIsGoneIsDropped) {
  QTest::keyClicks(edit, "x");
  delete edit;
  edit = nullptr;
  std::vector<ZafEventStruct> got = TakeAll();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_FALSE(ZafEventManager::ReplayInput(got[0]));
  EXPECT_FALSE(ZafInputHold::Receiver(*got[0].heldInput));
}

TEST_F(ZafHold, AReleasedWidgetGetsItsInputAtOnce) {
  ZafInputHold::HoldWidget(host, false);
  QTest::keyClicks(edit, "ok");
  EXPECT_EQ(edit->text(), "ok");
  EXPECT_EQ(TakeAll().size(), 0u);
}

// Widgets inside native windows: held only when the window is a toolkit
// window; the event names the window and gives the position in its client
// area.
struct NativeCase {
  const char* name;
  bool toolkit;
  bool held;
};

class ZafHoldNative : public ZafTest, public ::testing::WithParamInterface<NativeCase> {};

TEST_P(ZafHoldNative, HeldOnlyInToolkitWindows) {
  HWND top = Top(60, 60, 320, 240);
  Drain();
  ZafToolkitWindowSet(top, GetParam().toolkit);
  EXPECT_EQ(ZafIsToolkitWindow(top), GetParam().toolkit);
  auto* field = new QLineEdit(test::WidgetOf(top));
  field->setGeometry(20, 30, 120, 24);
  field->show();
  QTest::keyClick(field, Qt::Key_Q);
  QTest::mousePress(field, Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
  QTest::mouseRelease(field, Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
  std::vector<ZafEventStruct> got;
  for (const ZafEventStruct& e : TakeAll(/*replay=*/true))
    if (e.HasHeldInput()) got.push_back(e);
  EXPECT_EQ(field->text(), "q");
  if (GetParam().held) {
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].osEvent.hwnd, top);
    EXPECT_EQ(got[3].osEvent.message, WM_LBUTTONDOWN);
    EXPECT_EQ(got[3].position.x, 25);
    EXPECT_EQ(got[3].position.y, 36);
    EXPECT_EQ(got[3].osEvent.lParam, MAKELPARAM(25, 36));
  } else {
    EXPECT_TRUE(got.empty());
  }
  delete field;
}

INSTANTIATE_TEST_SUITE_P(Cases, ZafHoldNative,
                         ::testing::Values(NativeCase{"ToolkitWindow", true, true},
                                           NativeCase{"PlainWindow", false, false}),
                         [](const ::testing::TestParamInfo<NativeCase>& i) {
                           return std::string(i.param.name);
                         });

TEST_F(ZafHold, AFullQueueRefusesInputInsteadOfDeliveringItOutOfOrder) {
  ZafEventManager small(2);
  ZafEventManager::SetCurrent(&small);
  QTest::keyClicks(edit, "ab");
  EXPECT_EQ(small.Count(), 2u);
  EXPECT_EQ(small.RefusedCount(), 4u);
  EXPECT_EQ(edit->text(), "");
  ZafEventStruct e;
  while (small.Get(e, ZAF_Q_NO_BLOCK | ZAF_Q_NO_POLL) == ZAF_Q_FETCHED) ZafEventManager::ReplayInput(e);
  EXPECT_EQ(edit->text(), "a");
  ZafEventManager::SetCurrent(manager.get());
}

}  // namespace
}  // namespace zaftest
