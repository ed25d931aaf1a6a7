// The prompt object: the stack of prompt texts and its overflow, unwinding on
// a mismatching pop, the slot room, the command stack, and temporary prompts
// whose removal the timer thread hands to the main thread.
#include "kernel/syskernel/xobject/XPrompt.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Stands in for the prompt line: records what it is told and on which thread.
class DisplayRecorder : public XPromptDisplay {
 public:
  void PromptShow(const char* pcTopText) override {
    vTexts.push_back(pcTopText);
    if (std::this_thread::get_id() != idMain) ++iOffMain;
  }
  void CommandShow(XCommand*) override {
    if (std::this_thread::get_id() != idMain) ++iOffMain;
  }
  std::vector<std::string> vTexts;
  std::thread::id idMain = std::this_thread::get_id();
  int iOffMain = 0;
};

// Counts the notifications of the prompt's dependents.
class NoticeCounter : public XObject {
 public:
  NoticeCounter() : XObject(XObject::ClassObj()) {}
  void Update(XObject*, XUpdatePara*) override { ++iCount; }
  int iCount = 0;
};

XCommand* Cmd(int i) { return reinterpret_cast<XCommand*>(static_cast<uintptr_t>(0x1000 * i)); }

class XPromptTest : public ::testing::Test {
 protected:
  void SetUp() override { _pOldDisplay = XPrompt::DisplaySet(&_Display); }
  void TearDown() override { XPrompt::DisplaySet(_pOldDisplay); }
  DisplayRecorder _Display;
  XPromptDisplay* _pOldDisplay = nullptr;
};

TEST_F(XPromptTest, PushAndPopWithMismatchUnwinds) {
  XPrompt prompt;
  prompt.PromptPush("A");
  prompt.PromptPush("B");
  EXPECT_STREQ(prompt.pcPromptTop(), "B");
  prompt.PromptPop("B");
  EXPECT_STREQ(prompt.pcPromptTop(), "A");
  prompt.PromptPop("C");  // mismatch: back to the base line
  EXPECT_EQ(prompt.i4PromptIndex(), 0);
  EXPECT_STREQ(prompt.pcPromptTop(), "");
  prompt.PromptPop(nullptr);  // at level 0 nothing happens
  EXPECT_EQ(prompt.i4PromptIndex(), 0);
  EXPECT_EQ(_Display.vTexts.back(), "");
}

TEST_F(XPromptTest, OverflowIsCountedAndShowsTheMarker) {
  XPrompt prompt;
  for (int i = 1; i <= 10; ++i) prompt.PromptPush(("P" + std::to_string(i)).c_str());
  EXPECT_EQ(prompt.i4PromptIndex(), 10);
  EXPECT_STREQ(prompt.pcPromptTop(), XPrompt::PC_OVERFLOW_MARKER);
  prompt.PromptPop(nullptr);
  EXPECT_STREQ(prompt.pcPromptTop(), "P9");
  // A text pop above level 9 is not compared.
  prompt.PromptPush("X");
  prompt.PromptPop("other");
  EXPECT_STREQ(prompt.pcPromptTop(), "P9");
}

TEST_F(XPromptTest, ReplaceAndAppendRespectTheSlotRoom) {
  XPrompt prompt;
  prompt.PromptReplace("nothing");  // level 0: no change
  EXPECT_STREQ(prompt.pcPromptTop(), "");
  prompt.PromptPush("one");
  prompt.PromptPush("two");
  prompt.PromptReplace("new");
  EXPECT_STREQ(prompt.pcPromptTop(), "new");
  prompt.PromptAppend("more");
  EXPECT_STREQ(prompt.pcPromptTop(), "new more");

  const std::string s200(200, 'a');
  prompt.PromptReplace(s200.c_str());
  prompt.PromptAppend(std::string(100, 'b').c_str());  // 200 + 100 + 1 > 278
  EXPECT_EQ(std::string(prompt.pcPromptTop()), s200);
  prompt.PromptAppend(std::string(77, 'c').c_str());   // 200 + 77 + 1 = 278 fits
  EXPECT_EQ(std::string(prompt.pcPromptTop()), s200 + " " + std::string(77, 'c'));
}

TEST_F(XPromptTest, CommandStack) {
  XPrompt prompt;
  NoticeCounter counter;
  prompt.AddDependent(&counter);
  EXPECT_EQ(prompt.pCommandTop(), nullptr);
  prompt.CommandPush(Cmd(1));
  prompt.CommandPush(Cmd(2));
  EXPECT_EQ(prompt.pCommandTop(), Cmd(2));
  EXPECT_EQ(counter.iCount, 2);
  prompt.CommandPop(Cmd(2));
  EXPECT_EQ(prompt.pCommandTop(), Cmd(1));
  prompt.CommandPush(Cmd(3));
  prompt.CommandPop(Cmd(1));  // another command on top: unwound
  EXPECT_EQ(prompt.i4CommandIndex(), 0);
  EXPECT_EQ(prompt.pCommandTop(), nullptr);
  for (int i = 1; i <= 10; ++i) prompt.CommandPush(Cmd(i));
  EXPECT_EQ(prompt.pCommandTop(), nullptr);  // above level 9
  prompt.CommandPop(Cmd(99));               // above 9: just counted down
  EXPECT_EQ(prompt.pCommandTop(), Cmd(9));
  prompt.Reset();
  EXPECT_EQ(prompt.i4CommandIndex(), 0);
  prompt.RemoveDependent(&counter);
}

TEST_F(XPromptTest, FlashIsRemovedByTheNextPromptOperation) {
  XPrompt prompt;
  prompt.PromptPush("base");
  prompt.PromptFlash("saved");
  EXPECT_STREQ(prompt.pcPromptTop(), "saved");
  EXPECT_TRUE(prompt.bTemporary());
  prompt.PromptPush("next");
  EXPECT_FALSE(prompt.bTemporary());
  EXPECT_EQ(prompt.i4PromptIndex(), 2);
  EXPECT_STREQ(prompt.pcPromptTop(), "next");
  prompt.PromptFlash(nullptr);  // nothing
  EXPECT_EQ(prompt.i4PromptIndex(), 2);
}

// The main-thread queue of the test: the poster puts calls here; the test
// runs them as an event loop would.
std::mutex g_Queue;
std::vector<std::function<void()>> g_vQueued;
void QueuePoster(std::function<void()> fn) {
  std::lock_guard<std::mutex> guard(g_Queue);
  g_vQueued.push_back(std::move(fn));
}
size_t RunQueued() {
  std::vector<std::function<void()>> v;
  {
    std::lock_guard<std::mutex> guard(g_Queue);
    v.swap(g_vQueued);
  }
  for (auto& fn : v) fn();
  return v.size();
}

TEST_F(XPromptTest, FlashExpiresOnTheMainThreadThroughThePoster) {
  XMainThreadPoster pOld = XPrompt::MainThreadPosterSet(&QueuePoster);
  {
    XPrompt prompt;
    NoticeCounter counter;
    prompt.AddDependent(&counter);
    prompt.PromptPush("base");
    prompt.PromptFlash("hello");
    const int iBefore = counter.iCount;
    std::this_thread::sleep_for(std::chrono::milliseconds(XPrompt::I_FLASH_MS + 300));
    // The time is up, but nothing changed off the main thread.
    EXPECT_TRUE(prompt.bTemporary());
    EXPECT_EQ(counter.iCount, iBefore);
    EXPECT_EQ(RunQueued(), 1u);
    EXPECT_FALSE(prompt.bTemporary());
    EXPECT_STREQ(prompt.pcPromptTop(), "base");
    EXPECT_EQ(counter.iCount, iBefore + 1);
    EXPECT_EQ(_Display.iOffMain, 0);
    prompt.RemoveDependent(&counter);
  }
  XPrompt::MainThreadPosterSet(pOld);
}

TEST_F(XPromptTest, FlashExpiresAtThePollWithoutAPoster) {
  XMainThreadPoster pOld = XPrompt::MainThreadPosterSet(nullptr);
  XPrompt prompt;
  prompt.PromptFlash("one");
  std::this_thread::sleep_for(std::chrono::milliseconds(XPrompt::I_FLASH_MS + 300));
  EXPECT_TRUE(prompt.bTemporary());
  prompt.MainThreadPoll();
  EXPECT_FALSE(prompt.bTemporary());
  EXPECT_EQ(prompt.i4PromptIndex(), 0);
  EXPECT_EQ(_Display.iOffMain, 0);
  XPrompt::MainThreadPosterSet(pOld);
}

TEST_F(XPromptTest, ProgramWidePromptExists) {
  ASSERT_NE(XPrompt::pPrompt(), nullptr);
  EXPECT_EQ(XPrompt::pPrompt(), XPrompt::pPrompt());
}

}  // namespace
