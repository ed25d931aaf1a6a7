#include <QElapsedTimer>

#include <stdexcept>
#include <thread>

#include "ZafTestSupport.h"
#include "platform/gui/test/GuiQtInput.h"
#include "platform/gui/zaf/ZafLiveObjects.h"
#include "platform/gui/zaf/ZafMSWindowsApp.h"

using namespace platform::gui;
using platform::gui::test::Drain;

namespace zaftest {
namespace {

ZafWindowObject* FakeObject(void* p) { return reinterpret_cast<ZafWindowObject*>(p); }

std::vector<ZafEventType> Types(const std::vector<ZafEventStruct>& v) {
  std::vector<ZafEventType> r;
  for (const ZafEventStruct& e : v) r.push_back(e.type);
  return r;
}

class ZafQueue : public ZafTest {};

TEST_F(ZafQueue, PlacementsPeekAndEmpty) {
  EXPECT_EQ(manager->Put(ZafEventStruct(10001), ZAF_QUEUE_TAIL), 1);
  EXPECT_EQ(manager->Put(ZafEventStruct(10002), ZAF_QUEUE_TAIL), 1);
  EXPECT_EQ(manager->Put(ZafEventStruct(10003), ZAF_QUEUE_HEAD), 1);

  // A peek neither waits nor removes.
  ZafEventStruct e;
  ASSERT_EQ(manager->Get(e, ZAF_Q_PEEK), ZAF_Q_FETCHED);
  EXPECT_EQ(e.type, 10003);
  EXPECT_EQ(manager->Count(), 3u);
  EXPECT_TRUE(manager->IsQueued(10002));
  EXPECT_FALSE(manager->IsQueued(10004));

  EXPECT_EQ(Types(TakeAll()), (std::vector<ZafEventType>{10003, 10001, 10002}));
  EXPECT_EQ(manager->Get(e, ZAF_Q_NO_BLOCK), ZAF_Q_EMPTY);
  EXPECT_EQ(manager->Get(e, ZAF_Q_PEEK), ZAF_Q_EMPTY);
}

TEST_F(ZafQueue, InputBeforePaintBeforeTimer) {
  HWND top = Top(50, 50, 200, 150);
  HWND other = Child(top, 10, 10, 50, 50);
  Drain();
  ZafTimer timer(ZAF_DEVICE_ON, 1);
  timer.SetEventType(10066);
  manager->Add(&timer);
  Spin(30);
  // The timer event is queued first, and only once although the interval
  // elapsed many times.
  ASSERT_TRUE(manager->IsQueued(10066));
  timer.Event(ZafEventStruct(ZAF_TIMER_STOP));
  InvalidateRect(top, nullptr, TRUE);
  ZafEventStruct paintMarker(ZAF_EVENT_NATIVE);
  paintMarker.osEvent = MSG{other, WM_PAINT, 0, 0, 0, {}};
  manager->Put(paintMarker);
  manager->Put(ZafEventStruct(10001));
  PostMessageA(top, WM_USER + 1, 7, 0);

  std::vector<std::pair<ZafEventType, UINT>> got;
  ZafEventStruct e;
  while (got.size() < 10 && manager->Get(e, ZAF_Q_NO_BLOCK) == ZAF_Q_FETCHED) {
    got.emplace_back(e.type, e.type == ZAF_EVENT_NATIVE ? e.osEvent.message : 0);
    if (e.osEvent.message == WM_PAINT) {
      EXPECT_EQ(e.osEvent.hwnd, got.size() == 3 ? other : top);
    }
    // Painting validates the window, so the window layer's paint marker goes.
    ZafEventManager::DefaultNativeHandle(e);
  }
  std::vector<std::pair<ZafEventType, UINT>> want = {
      {10001, 0}, {ZAF_EVENT_NATIVE, WM_USER + 1}, {ZAF_EVENT_NATIVE, WM_PAINT},
      {ZAF_EVENT_NATIVE, WM_PAINT}, {10066, 0}};
  EXPECT_EQ(got, want);
}

TEST_F(ZafQueue, NativeMessagesKeepTheirOrderAndCarryTheirFields) {
  HWND top = Top(50, 50, 200, 150);
  Drain();
  PostMessageA(top, WM_USER + 1, 1, 2);
  manager->Put(ZafEventStruct(10001));
  PostMessageA(top, WM_USER + 2, 3, 4);
  std::vector<ZafEventStruct> all = TakeAll();
  ASSERT_EQ(all.size(), 3u);
  // Events put before the collection come first; native messages follow in
  // the order they were posted.
  EXPECT_EQ(all[0].type, 10001);
  EXPECT_EQ(all[1].osEvent.hwnd, top);
  EXPECT_EQ(all[1].osEvent.message, WM_USER + 1);
  EXPECT_EQ(all[1].osEvent.wParam, 1u);
  EXPECT_EQ(all[1].osEvent.lParam, 2);
  EXPECT_EQ(all[2].osEvent.message, WM_USER + 2);
}

TEST_F(ZafQueue, KeysOfNativeWindowsAreFollowedByTheirCharacters) {
  HWND top = Top(50, 50, 200, 150);
  Drain();
  test::QtInput in;
  for (auto [key, text] : {std::pair{Qt::Key_A, "a"}, std::pair{Qt::Key_B, "b"}}) {
    in.Key(top, QEvent::KeyPress, key, Qt::NoModifier, text);
    in.Key(top, QEvent::KeyRelease, key, Qt::NoModifier, text);
  }
  std::vector<std::pair<UINT, WPARAM>> got;
  for (const ZafEventStruct& e : TakeAll(/*replay=*/true))
    got.emplace_back(e.osEvent.message, e.osEvent.wParam);
  std::vector<std::pair<UINT, WPARAM>> want = {{WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'}, {WM_KEYUP, 'A'},
                                               {WM_KEYDOWN, 'B'}, {WM_CHAR, 'b'}, {WM_KEYUP, 'B'}};
  EXPECT_EQ(got, want);
  // Dispatching does not translate once more.
  EXPECT_EQ(test::Recorder::Get().Of(WM_CHAR).size(), 2u);
}

TEST_F(ZafQueue, FullQueueRefusesWithoutOverwriting) {
  ZafEventManager small(3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(small.Put(ZafEventStruct(10001 + i)), 1);
  EXPECT_EQ(small.Put(ZafEventStruct(10099)), 0);
  EXPECT_EQ(small.Put(ZafEventStruct(10098), ZAF_QUEUE_HEAD), 0);
  EXPECT_EQ(small.RefusedCount(), 2u);
  EXPECT_EQ(small.Count(), 3u);
  std::vector<ZafEventType> got;
  ZafEventStruct e;
  while (small.Get(e, ZAF_Q_NO_BLOCK | ZAF_Q_NO_POLL) == ZAF_Q_FETCHED) got.push_back(e.type);
  EXPECT_EQ(got, (std::vector<ZafEventType>{10001, 10002, 10003}));
  EXPECT_EQ(ZafEventManager().Room(), 10000u);
}

TEST_F(ZafQueue, NativeMessagesWaitInTheWindowLayerWhileTheQueueIsFull) {
  HWND top = Top(50, 50, 200, 150);
  Drain();
  ZafEventManager small(1);
  small.Put(ZafEventStruct(10001));
  PostMessageA(top, WM_USER + 5, 0, 0);
  ZafEventStruct e;
  ASSERT_EQ(small.Get(e, ZAF_Q_NO_BLOCK), ZAF_Q_FETCHED);
  EXPECT_EQ(e.type, 10001);
  ASSERT_EQ(small.Get(e, ZAF_Q_NO_BLOCK), ZAF_Q_FETCHED);
  EXPECT_EQ(e.osEvent.message, WM_USER + 5);
  EXPECT_EQ(small.RefusedCount(), 0u);
}

// ---- user events and the live-object registry ------------------------------

struct LiveCase {
  const char* name;
  ZafEventType type;
  bool targetRegistered;
  bool userRegistered;
  // What happens between Put and Get: 0 nothing, 1 target leaves, 2 the
  // program object leaves, 3 the target leaves and another object takes
  // its address.
  int change;
  bool delivered;
};

class ZafLive : public ZafTest, public ::testing::WithParamInterface<LiveCase> {};

TEST_P(ZafLive, UserEventsReachOnlyLiveObjects) {
  const LiveCase& c = GetParam();
  int target = 0, user = 0;
  if (c.targetRegistered) ZafLiveObjects::Register(&target);
  if (c.userRegistered) ZafLiveObjects::Register(&user);
  ZafEventStruct e(c.type, FakeObject(&target));
  e.userObject = &user;
  e.userKind = ZAF_USER_KIND_DIALOG;
  ASSERT_EQ(manager->Put(e), 1);
  if (c.change == 1 || c.change == 3) ZafLiveObjects::Unregister(&target);
  if (c.change == 2) ZafLiveObjects::Unregister(&user);
  if (c.change == 3) ZafLiveObjects::Register(&target);
  EXPECT_EQ(manager->IsQueued(c.type), c.delivered);
  std::vector<ZafEventStruct> got = TakeAll();
  EXPECT_EQ(got.size(), c.delivered ? 1u : 0u);
  ZafLiveObjects::Unregister(&target);
  ZafLiveObjects::Unregister(&user);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZafLive,
    ::testing::Values(LiveCase{"UserBothLive", 20001, true, true, 0, true},
                      LiveCase{"UserTargetGone", 20001, true, true, 1, false},
                      LiveCase{"UserObjectGone", 20001, true, true, 2, false},
                      LiveCase{"UserAddressReused", 20001, true, true, 3, false},
                      LiveCase{"UserObjectNeverLive", 20001, true, false, 0, false},
                      LiveCase{"PlainEventUnknownTarget", 10001, false, false, 0, true},
                      LiveCase{"PlainEventTargetGone", 10001, true, false, 1, false}),
    [](const ::testing::TestParamInfo<LiveCase>& i) { return std::string(i.param.name); });

TEST(ZafLiveObjects, GuardEntersForItsLifeAndNumbersAreNotReused) {
  int object = 0;
  uint64_t first = 0;
  {
    ZafLiveObjectGuard guard(&object);
    first = ZafLiveObjects::Serial(&object);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(ZafLiveObjects::Register(&object), first);  // entering again keeps it
  }
  EXPECT_FALSE(ZafLiveObjects::IsLive(&object));
  EXPECT_TRUE(ZafLiveObjects::IsSame(nullptr, 0));
  ZafLiveObjectGuard again(&object);
  EXPECT_NE(ZafLiveObjects::Serial(&object), first);
  EXPECT_FALSE(ZafLiveObjects::IsSame(&object, first));
}

TEST_F(ZafQueue, ForgetDropsTheEventsOfAnObject) {
  int a = 0, b = 0;
  manager->Put(ZafEventStruct(10001, FakeObject(&a)));
  manager->Put(ZafEventStruct(10002, FakeObject(&b)));
  manager->Put(ZafEventStruct(10003, FakeObject(&a)));
  EXPECT_TRUE(manager->IsQueued(10003, FakeObject(&a)));
  EXPECT_FALSE(manager->IsQueued(10003, FakeObject(&b)));
  manager->Forget(FakeObject(&a));
  EXPECT_EQ(Types(TakeAll()), (std::vector<ZafEventType>{10002}));
}

// ---- waiting, waking and dispatch -----------------------------------------

TEST_F(ZafQueue, WakeUpFromAnotherThreadEndsABlockingGetWithoutDispatch) {
  QElapsedTimer clock;
  clock.start();
  std::thread poster([m = manager.get()] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    m->Put(ZafEventStruct(ZAF_EVENT_WAKE_UP));
  });
  ZafEventStruct e;
  EXPECT_EQ(manager->Get(e, ZAF_Q_WAIT), ZAF_Q_FETCHED);
  poster.join();
  EXPECT_EQ(e.type, ZAF_EVENT_WAKE_UP);
  EXPECT_GE(clock.elapsed(), 90);
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_TRUE(dispatcher.seen.empty());
}

TEST_F(ZafQueue, PlainLoopSkipsWakeUpsAndEndsOnExitOrNoWindow) {
  ZafMSWindowsApp app;
  EXPECT_EQ(app.Control(), ZAF_ANSWER_NO_WINDOW);  // no window manager yet
  app.SetWindowManager(&dispatcher);
  dispatcher.handler = [](const ZafEventStruct& e) {
    return e.type == 10002 ? ZAF_ANSWER_EXIT : ZafEventType(0);
  };
  manager->Put(ZafEventStruct(ZAF_EVENT_WAKE_UP));
  manager->Put(ZafEventStruct(10001));
  manager->Put(ZafEventStruct(ZAF_EVENT_WAKE_UP));
  manager->Put(ZafEventStruct(10002));
  manager->Put(ZafEventStruct(10003));
  EXPECT_EQ(app.Control(), ZAF_ANSWER_EXIT);
  EXPECT_EQ(dispatcher.Types(), (std::vector<ZafEventType>{10001, 10002}));
  EXPECT_TRUE(manager->IsQueued(10003));
  EXPECT_EQ(ZafMSWindowsApp::Current(), &app);
  EXPECT_EQ(app.EventManager(), manager.get());
}

TEST_F(ZafQueue, AnExceptionInAHandlerLeavesTheLoopWorking) {
  dispatcher.handler = [](const ZafEventStruct& e) -> ZafEventType {
    if (e.type == 10001) throw std::runtime_error("handler failed");
    return 0;
  };
  manager->Put(ZafEventStruct(10001));
  manager->Put(ZafEventStruct(10002));
  int failures = 0;
  ZafEventStruct e;
  while (manager->Get(e, ZAF_Q_NO_BLOCK) == ZAF_Q_FETCHED) {
    try {
      manager->Dispatch(e);
    } catch (const std::runtime_error&) {
      ++failures;
    }
    EXPECT_FALSE(manager->InDispatch());
  }
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(dispatcher.Types(), (std::vector<ZafEventType>{10001, 10002}));
  // Notifications are queued again once no dispatch is under way.
  EXPECT_EQ(manager->Notify(ZafEventStruct(10003)), 0);
  EXPECT_TRUE(manager->IsQueued(10003));
}

TEST_F(ZafQueue, NotificationsAreSynchronousOnlyDuringADispatch) {
  std::vector<ZafEventType> order;
  dispatcher.handler = [&](const ZafEventStruct& e) -> ZafEventType {
    order.push_back(e.type);
    if (e.type == 10001) {
      EXPECT_TRUE(manager->InDispatch());
      EXPECT_EQ(manager->Notify(ZafEventStruct(1002)), 55);
      order.push_back(-1);
    }
    return e.type == 1002 ? 55 : 0;
  };
  EXPECT_EQ(manager->Notify(ZafEventStruct(10001)), 0);  // queued
  EXPECT_TRUE(order.empty());
  ZafEventStruct e;
  ASSERT_EQ(manager->Get(e, ZAF_Q_NO_BLOCK), ZAF_Q_FETCHED);
  manager->Dispatch(e);
  EXPECT_EQ(order, (std::vector<ZafEventType>{10001, 1002, -1}));
  EXPECT_EQ(manager->Count(), 0u);
}

// ---- devices and timers ---------------------------------------------------

TEST_F(ZafQueue, TimerPutsItsEventForEachRecipientUntilStopped) {
  int a = 0, b = 0;
  // A user event: its recipients must be live objects.
  ZafLiveObjectGuard liveA(&a), liveB(&b);
  ZafTimer timer(ZAF_DEVICE_ON, 20);
  timer.SetEventType(20001);
  timer.AddRecipient(FakeObject(&a));
  timer.AddRecipient(FakeObject(&b));
  timer.AddRecipient(FakeObject(&a));  // once only
  ASSERT_EQ(timer.Recipients().size(), 2u);
  EXPECT_FALSE(timer.IsRunning());  // not attached yet
  manager->Add(&timer);
  EXPECT_TRUE(timer.IsRunning());
  EXPECT_EQ(manager->FirstDevice(ZAF_DEVICE_TIMER), &timer);

  QElapsedTimer clock;
  clock.start();
  ZafEventStruct e;
  ASSERT_EQ(manager->Get(e, ZAF_Q_WAIT), ZAF_Q_FETCHED);
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_EQ(e.type, 20001);
  EXPECT_EQ(e.windowObject, FakeObject(&a));
  // While the event of the second recipient waits, the timer puts nothing.
  Spin(80);
  std::vector<ZafEventStruct> rest = TakeQueued();
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0].windowObject, FakeObject(&b));

  // Stopped, it puts nothing; started again, it does.
  EXPECT_EQ(manager->DeviceEvent(ZafEventStruct(ZAF_TIMER_STOP), ZAF_DEVICE_TIMER), ZAF_TIMER_STOP);
  EXPECT_FALSE(timer.IsRunning());
  Spin(80);
  EXPECT_EQ(TakeQueued().size(), 0u);
  timer.Event(ZafEventStruct(ZAF_TIMER_START));
  EXPECT_TRUE(timer.IsRunning());
  Spin(80);
  EXPECT_EQ(TakeQueued().size(), 2u);

  // Taken out of the manager, its waiting events go with it.
  Spin(60);
  EXPECT_TRUE(manager->IsQueued(20001));
  manager->Subtract(&timer);
  EXPECT_FALSE(timer.IsRunning());
  EXPECT_FALSE(manager->IsQueued(20001));
}

TEST_F(ZafQueue, DevicesFollowTheirStateEvents) {
  ZafKeyboardDevice keyboard;
  ZafMouseDevice mouse(ZAF_DEVICE_ON, ZAF_MOUSE_IMAGE);
  ZafCursorDevice cursor(ZAF_DEVICE_ON, ZAF_CURSOR_IMAGE);
  ZafHelpTipsDevice tips(ZAF_DEVICE_ON, 2);
  for (ZafDevice* d : std::initializer_list<ZafDevice*>{&tips, &keyboard, &mouse, &cursor})
    manager->Add(d);
  manager->Add(&mouse);  // once only
  ASSERT_EQ(manager->Devices().size(), 4u);
  EXPECT_EQ(manager->DeviceEvent(ZafEventStruct(ZAF_DEVICE_OFF), ZAF_DEVICE_MOUSE), ZAF_DEVICE_OFF);
  EXPECT_FALSE(mouse.IsOn());
  EXPECT_TRUE(keyboard.IsOn());
  EXPECT_EQ(tips.Mode(), 2);
  {
    ZafEventManager other;
    other.Add(&cursor);  // moves
    EXPECT_EQ(cursor.EventManager(), &other);
    EXPECT_EQ(manager->Devices().size(), 3u);
  }
  EXPECT_EQ(cursor.EventManager(), nullptr);
}

}  // namespace
}  // namespace zaftest
