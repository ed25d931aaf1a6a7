// Shared pieces of the toolkit's tests: a recording dispatcher and a fixture
// with a fresh current event manager.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <vector>

#include "platform/gui/test/GuiTestSupport.h"
#include "platform/gui/zaf/ZafEventManager.h"

namespace zaftest {

struct RecordingDispatcher : ZafEventDispatcher {
  std::vector<ZafEventStruct> seen;
  std::function<ZafEventType(const ZafEventStruct&)> handler;
  ZafEventType Event(const ZafEventStruct& e) override {
    seen.push_back(e);
    return handler ? handler(e) : 0;
  }
  std::vector<ZafEventType> Types() const {
    std::vector<ZafEventType> r;
    for (const ZafEventStruct& e : seen) r.push_back(e.type);
    return r;
  }
};

class ZafTest : public platform::gui::test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    manager = std::make_unique<ZafEventManager>();
    ZafEventManager::SetCurrent(manager.get());
    manager->SetDispatcher(&dispatcher);
  }
  void TearDown() override {
    ZafEventManager::SetCurrent(nullptr);
    manager.reset();
    GuiTest::TearDown();
  }
  // Takes every event that is ready without waiting.
  std::vector<ZafEventStruct> TakeAll(bool replay = false, int limit = 1000) {
    std::vector<ZafEventStruct> r;
    ZafEventStruct e;
    while (static_cast<int>(r.size()) < limit && manager->Get(e, ZAF_Q_NO_BLOCK) == ZAF_Q_FETCHED) {
      if (replay) ZafEventManager::DefaultNativeHandle(e);
      r.push_back(e);
    }
    return r;
  }
  // Takes what the queue holds now, without pumping the window system.
  std::vector<ZafEventStruct> TakeQueued() {
    std::vector<ZafEventStruct> r;
    ZafEventStruct e;
    while (manager->Get(e, ZAF_Q_NO_BLOCK | ZAF_Q_NO_POLL) == ZAF_Q_FETCHED) r.push_back(e);
    return r;
  }
  // Lets Qt run for a while (timers fire, nothing is taken from the queue).
  static void Spin(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  std::unique_ptr<ZafEventManager> manager;
  RecordingDispatcher dispatcher;
};

}  // namespace zaftest
