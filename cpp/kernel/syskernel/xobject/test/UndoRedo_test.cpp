// Undo and redo of whole steps through the test provider: installation,
// step switching, undo/redo along the step list and the branch they leave,
// the working modes and their checks, clearing the history, the height
// limit, AutoSave counting and its file, the notices, automation events and
// provider calls in their order, and the entry points without provider.
#include "kernel/syskernel/xobject/UndoRedo.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <memory>
#include <string>
#include <vector>

#include "kernel/syskernel/arithmetic/Array.h"
#include "kernel/syskernel/system/LogStreams.h"
#include "kernel/syskernel/system/Logger.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/LogMem.h"
#include "kernel/syskernel/xobject/Rollback.h"
#include "kernel/syskernel/xobject/XLink.h"
#include "kernel/syskernel/xobject/test/TestUndoProvider.h"
#include "kernel/syskernel/xobject/test/XCollectionTestSupport.h"
#include "platform/os/FileIo.h"
#include "tests/support/TestApplic.h"

// A logged document: a number and a text (the text travels in the image as
// characters).
class XTstDoc : public XLink {
  XCLASS_DECLARE(XTstDoc, XLink)
 public:
  explicit XTstDoc(int32_t iValue = 0, const char* pcText = "") : Loggable(LOG_ON), XLink(ClassObj()), _iValue(iValue), _sText(pcText) {}
  void Set(int32_t iValue, const char* pcText) {
    LogChange();
    _iValue = iValue;
    _sText = pcText;
  }
  uint32_t w4ImageOwnedSize() const override { return LogImageWriter::w4StrgSize(_sText); }
  void ImageOwnedSave(LogImageWriter& rWriter) const override { rWriter.WriteStrg(_sText); }
  void ImageOwnedRelease() override { _sText.Release(); }
  void ImageOwnedRestore(LogImageReader& rReader) override { rReader.ReadStrgInto(_sText); }
  int32_t _iValue;
  Strg _sText;
};
XCLASS_DEFINE(XTstDoc, "XTstDoc", XLink, 1);

namespace {

using kalvtest::KalvTest;
using xcolltest::ReportsWith;

// Records the notice codes it receives.
class NoticeListener : public XObject {
 public:
  NoticeListener() : XObject(XObject::ClassObj()) {}
  void Update(XObject* pSender, XUpdatePara*) override {
    const XUndoRedoNotice* p = dynamic_cast<const XUndoRedoNotice*>(pSender);
    vCodes.push_back(p ? p->iNotice() : -1);
  }
  std::vector<int> vCodes;
};

std::vector<int> g_vEvents;
void EventRecord(int iEvent) { g_vEvents.push_back(iEvent); }

int64_t g_lClock = 1000;
int64_t TestClock() { return g_lClock; }

class UndoRedoTest : public KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    rApp().bErrorContinue = true;
    g_vEvents.clear();
    _upSystem = std::make_unique<TestUndoSystem>(15);
    // Known AutoSave settings: counting, no trigger.
    UndoRedo::AutoSaveEnable(1);
    UndoRedo::AutoSaveByActionsSet(0);
    UndoRedo::AutoSaveActionsSet(10);
    UndoRedo::AutoSaveByTimeSet(0);
    UndoRedo::AutoSaveMinutesSet(10);
    UndoRedo::AutoSaveReset();
    UndoRedo::bNoSwitchSinceLastQuery();
    XUndoRedoNotice::AddListener(&_listener);
    UndoRedo::EventHookSet(&EventRecord);
    rProvider().vCalls.clear();
  }
  void TearDown() override {
    UndoRedo::EventHookSet(nullptr);
    UndoRedo::ClockSet(nullptr);
    XUndoRedoNotice::RemoveListener(&_listener);
    _upSystem.reset();
    KalvTest::TearDown();
  }

  TestUndoProvider& rProvider() { return TestUndoProvider::rPrototype(); }
  UndoRedo& rUR() { return _upSystem->rUndoRedo(); }
  std::vector<StateId> Ids() {
    ArrayI4 a(0);
    int n = 0;
    rUR().IdsGet(a, n);
    std::vector<StateId> v;
    for (int i = 0; i < n; ++i) v.push_back(a.At(static_cast<uint32_t>(i)));
    return v;
  }
  int bUndo() {
    int a = 0, b = 0;
    return rUR().bUndoPossible(a, b);
  }
  int bRedo() {
    int a = 0, b = 0;
    return rUR().bRedoPossible(a, b);
  }
  // One command: the document changes, the step is closed.
  void Command(XTstDoc* pDoc, int32_t iValue, const char* pcText = nullptr) {
    pDoc->Set(iValue, pcText ? pcText : ("text " + std::to_string(iValue)).c_str());
    UndoRedo::SwitchState(("cmd " + std::to_string(iValue)).c_str());
  }

  // A new document after the commands 1 to nCommands.
  XTstDoc* pDocAfterCommands(int32_t nCommands) {
    auto* pDoc = new XTstDoc();
    for (int32_t i = 1; i <= nCommands; ++i) Command(pDoc, i);
    return pDoc;
  }

  std::unique_ptr<TestUndoSystem> _upSystem;
  NoticeListener _listener;
};

// ---------------------------------------------------------------- installation

TEST_F(UndoRedoTest, FreshInstallationHasOneLinkAndNothingToUndoOrRedo) {
  EXPECT_TRUE(UndoRedo::bInstalled());
  EXPECT_TRUE(UndoRedo::bExists());
  EXPECT_NE(XUndoRedoNotice::pInstance(), nullptr);
  EXPECT_EQ(Ids().size(), 1u);
  EXPECT_EQ(rUR().iMode(), 0);
  EXPECT_EQ(bUndo(), 0);
  EXPECT_EQ(bRedo(), 0);
  EXPECT_EQ(UndoRedo::HeightLimitGet(), 15);
  // The steps do nothing.
  UndoRedo::UndoStep();
  UndoRedo::RedoStep();
  EXPECT_EQ(Ids().size(), 1u);
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(UndoRedoTest, SecondInstallDoesNothingAndDeinstallRemovesEverything) {
  UndoRedo* pBefore = rProvider().pUndoRedo();
  UndoRedo::Install(3);
  EXPECT_EQ(rProvider().pUndoRedo(), pBefore);
  EXPECT_EQ(UndoRedo::HeightLimitGet(), 15);
  _upSystem.reset();
  EXPECT_FALSE(UndoRedo::bInstalled());
  EXPECT_FALSE(UndoRedo::bExists());
  EXPECT_EQ(Rollback::pStateHandler(), nullptr);
  EXPECT_EQ(XUndoRedoNotice::pInstance(), nullptr);
  // Code 3 reached the listener before the notice object went.
  ASSERT_FALSE(_listener.vCodes.empty());
  EXPECT_EQ(_listener.vCodes.back(), 3);
  _upSystem = std::make_unique<TestUndoSystem>(15);
}

// ---------------------------------------------------------------- undo and redo

// Three commands; two undos lead back to the version after the first
// command, two redos to the newest one; contents exact at every step.
TEST_F(UndoRedoTest, UndoAndRedoWalkTheStepsAndRestoreExactContents) {
  XTstDoc* pDoc = pDocAfterCommands(1);
  Command(pDoc, 2, "a much longer text that needs a new buffer for itself");
  Command(pDoc, 3, "");
  EXPECT_EQ(Ids().size(), 4u);
  EXPECT_EQ(bUndo(), 1);
  EXPECT_EQ(bRedo(), 0);

  struct Expect {
    int32_t iValue;
    const char* pcText;
    int bUndo;
    int bRedo;
  };
  UndoRedo::UndoStep();
  for (const Expect& e : {Expect{2, "a much longer text that needs a new buffer for itself", 1, 1}}) {
    EXPECT_EQ(pDoc->_iValue, e.iValue);
    EXPECT_STREQ(pDoc->_sText.pcStr(), e.pcText);
    EXPECT_EQ(bUndo(), e.bUndo);
    EXPECT_EQ(bRedo(), e.bRedo);
  }
  UndoRedo::UndoStep();
  EXPECT_EQ(pDoc->_iValue, 1);
  EXPECT_STREQ(pDoc->_sText.pcStr(), "text 1");
  EXPECT_EQ(bUndo(), 0);
  EXPECT_EQ(bRedo(), 1);
  UndoRedo::UndoStep();  // refused: the first command's version is the oldest
  EXPECT_EQ(pDoc->_iValue, 1);

  UndoRedo::RedoStep();
  EXPECT_EQ(pDoc->_iValue, 2);
  EXPECT_STREQ(pDoc->_sText.pcStr(), "a much longer text that needs a new buffer for itself");
  UndoRedo::RedoStep();
  EXPECT_EQ(pDoc->_iValue, 3);
  EXPECT_STREQ(pDoc->_sText.pcStr(), "");
  EXPECT_EQ(bRedo(), 0);
  UndoRedo::RedoStep();  // refused
  EXPECT_EQ(pDoc->_iValue, 3);
  EXPECT_EQ(rUR().iMode(), 2);
  EXPECT_TRUE(rApp().vErrors.empty());
}

// Objects added to a logged list in later steps leave the list on undo and
// come back on redo.
TEST_F(UndoRedoTest, ListMembershipFollowsUndoAndRedo) {
  auto* pList = new XLinkListLogged();
  UndoRedo::SwitchState("make list");
  for (int32_t i = 1; i <= 3; ++i) {
    pList->AddLink(new XTstDoc(i));
    UndoRedo::SwitchState("add");
  }
  auto Values = [&] {
    std::vector<int32_t> v;
    for (XLink* p = pList->pFirst(); p && p != XNILLINK; p = p->pLinkNext()) v.push_back(static_cast<XTstDoc*>(p)->_iValue);
    return v;
  };
  EXPECT_EQ(Values(), (std::vector<int32_t>{1, 2, 3}));
  UndoRedo::UndoStep();
  EXPECT_EQ(Values(), (std::vector<int32_t>{1, 2}));
  UndoRedo::UndoStep();
  EXPECT_EQ(Values(), (std::vector<int32_t>{1}));
  UndoRedo::RedoStep();
  UndoRedo::RedoStep();
  EXPECT_EQ(Values(), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_TRUE(rApp().vErrors.empty());
}

// Undo, then a change and a switch: the undone steps are gone.
TEST_F(UndoRedoTest, NewStepAfterUndoDropsTheRedoSteps) {
  XTstDoc* pDoc = pDocAfterCommands(3);
  UndoRedo::UndoStep();
  ASSERT_EQ(pDoc->_iValue, 2);
  pDoc->Set(20, "twenty");
  EXPECT_EQ(rUR().iMode(), 3);
  UndoRedo::SwitchState("branch");
  EXPECT_EQ(rUR().iMode(), 0);
  EXPECT_EQ(bRedo(), 0);
  EXPECT_EQ(pDoc->_iValue, 20);
  UndoRedo::UndoStep();
  EXPECT_EQ(pDoc->_iValue, 2);
  UndoRedo::RedoStep();
  EXPECT_EQ(pDoc->_iValue, 20);
  EXPECT_STREQ(pDoc->_sText.pcStr(), "twenty");
  UndoRedo::UndoStep();
  UndoRedo::UndoStep();
  EXPECT_EQ(pDoc->_iValue, 1);
  EXPECT_EQ(bUndo(), 0);
  EXPECT_TRUE(rApp().vErrors.empty());
}

// UndoLastStep closes the pending changes as a step and undoes it for good.
TEST_F(UndoRedoTest, UndoLastStepCannotBeRedone) {
  XTstDoc* pDoc = pDocAfterCommands(2);
  pDoc->Set(30, "pending");
  const int iAct = UndoRedo::iAutoSaveStepCount();
  UndoRedo::UndoLastStep();
  EXPECT_EQ(pDoc->_iValue, 2);
  EXPECT_EQ(bRedo(), 0);
  EXPECT_EQ(rUR().pBranchFirst(), nullptr);
  EXPECT_EQ(UndoRedo::iAutoSaveStepCount(), iAct);  // not counted
  UndoRedo::UndoStep();
  EXPECT_EQ(pDoc->_iValue, 1);
  UndoRedo::RedoStep();
  EXPECT_EQ(pDoc->_iValue, 2);
  EXPECT_TRUE(rApp().vErrors.empty());
}

// ---------------------------------------------------------------- modes and checks

TEST_F(UndoRedoTest, ChecksFollowTheWorkingMode) {
  XTstDoc* pDoc = pDocAfterCommands(3);
  struct Row {
    const char* pcSituation;
    int iMode;
    int bUndo;
    int bRedo;
    int bClear;
    int bClearFlags;
  };
  std::vector<Row> vSeen;
  auto Take = [&](const char* pcSituation) {
    int a = 0, b = 0;
    const int bClear = rUR().Clear(a, b);
    EXPECT_EQ(a, b);
    vSeen.push_back({pcSituation, rUR().iMode(), bUndo(), bRedo(), bClear, a});
  };
  Take("switched");
  pDoc->Set(4, "");
  Take("changed");
  UndoRedo::SwitchState();
  UndoRedo::UndoStep();
  Take("undone");
  pDoc->Set(5, "");
  Take("undone and changed");
  UndoRedo::SwitchState();
  UndoRedo::UndoStep();
  UndoRedo::UndoStep();
  UndoRedo::UndoStep();
  UndoRedo::UndoStep();
  Take("undone to the oldest");
  const std::vector<Row> vExpected = {
      {"switched", 0, 1, 0, 1, 1},
      {"changed", 1, 1, 0, 0, 0},
      {"undone", 2, 1, 1, 1, 1},
      {"undone and changed", 3, 1, 1, 0, 0},
      {"undone to the oldest", 2, 0, 1, 1, 0},
  };
  ASSERT_EQ(vSeen.size(), vExpected.size());
  for (size_t i = 0; i < vExpected.size(); ++i) {
    const Row& s = vSeen[i];
    const Row& e = vExpected[i];
    EXPECT_EQ(s.iMode, e.iMode) << e.pcSituation;
    EXPECT_EQ(s.bUndo, e.bUndo) << e.pcSituation;
    EXPECT_EQ(s.bRedo, e.bRedo) << e.pcSituation;
    EXPECT_EQ(s.bClear, e.bClear) << e.pcSituation;
    EXPECT_EQ(s.bClearFlags, e.bClearFlags) << e.pcSituation;
  }
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(UndoRedoTest, SwitchWithoutChangesMakesNoStepButCountsForAutoSave) {
  pDocAfterCommands(1);
  const size_t nLinks = Ids().size();
  const int iAct = UndoRedo::iAutoSaveStepCount();
  UndoRedo::SwitchState("idle");
  UndoRedo::SwitchState("idle");
  EXPECT_EQ(Ids().size(), nLinks);
  EXPECT_EQ(UndoRedo::iAutoSaveStepCount(), iAct + 2);
  EXPECT_STREQ(UndoRedo::sPendingName().pcStr(), "idle");
}

TEST_F(UndoRedoTest, RealizingWithoutBranchIsReported) {
  rUR().__RealizeBranch();
  const auto v = ReportsWith("UndoRedo::__RealizeBranch: \tERROR - no branch - ignored");
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].sModule, "cpp\\kernel\\syskernel\\xobject\\src\\UndoRedo");
  EXPECT_EQ(Ids().size(), 1u);
}

TEST_F(UndoRedoTest, SecondObjectIsReportedAndMadeAllTheSame) {
  {
    UndoRedo second;
    EXPECT_EQ(ReportsWith("UndoRedo::UndoRedo: \tXERROR - an instance exists already").size(), 1u);
  }
  // The flag went with the second object: the provider's one reports when
  // it goes.
  _upSystem.reset();
  EXPECT_EQ(ReportsWith("UndoRedo::UndoRedo: \tXERROR - no instance exists").size(), 1u);
  _upSystem = std::make_unique<TestUndoSystem>(15);
}

// ---------------------------------------------------------------- clearing

TEST_F(UndoRedoTest, ClearHistoryKeepsTheCurrentVersionAsTheOldest) {
  XTstDoc* pDoc = pDocAfterCommands(3);
  pDoc->Set(4, "pending");  // closed as a step by the clear first
  UndoRedo::ClearHistory();
  EXPECT_EQ(Ids().size(), 2u);
  EXPECT_EQ(pDoc->_iValue, 4);
  EXPECT_STREQ(pDoc->_sText.pcStr(), "pending");
  EXPECT_EQ(bUndo(), 0);
  EXPECT_EQ(bRedo(), 0);
  EXPECT_EQ(UndoRedo::bSwitched(), 0);
  EXPECT_EQ(UndoRedo::iAutoSaveStepCount(), 0);
  // New steps undo back to the cleared version, not further.
  Command(pDoc, 5);
  Command(pDoc, 6);
  UndoRedo::UndoStep();
  EXPECT_EQ(pDoc->_iValue, 5);
  UndoRedo::UndoStep();
  EXPECT_EQ(pDoc->_iValue, 4);
  EXPECT_STREQ(pDoc->_sText.pcStr(), "pending");
  EXPECT_EQ(bUndo(), 0);
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(UndoRedoTest, ClearHistoryAfterUndoDropsBothDirections) {
  XTstDoc* pDoc = pDocAfterCommands(3);
  UndoRedo::UndoStep();
  ASSERT_EQ(pDoc->_iValue, 2);
  UndoRedo::ClearHistory();
  EXPECT_EQ(pDoc->_iValue, 2);
  EXPECT_EQ(bUndo(), 0);
  EXPECT_EQ(bRedo(), 0);
  EXPECT_EQ(rUR().iMode(), 0);
  Command(pDoc, 7);
  UndoRedo::UndoStep();
  EXPECT_EQ(pDoc->_iValue, 2);
  EXPECT_TRUE(rApp().vErrors.empty());
}

// Undone to the oldest step: the clear is allowed without display work.
TEST_F(UndoRedoTest, ClearHistoryAtTheOldestStep) {
  XTstDoc* pDoc = pDocAfterCommands(2);
  UndoRedo::UndoStep();
  ASSERT_EQ(pDoc->_iValue, 1);
  _listener.vCodes.clear();
  UndoRedo::ClearHistory();
  EXPECT_EQ(pDoc->_iValue, 1);
  EXPECT_EQ(bRedo(), 0);
  EXPECT_EQ(bUndo(), 0);
  EXPECT_EQ(Ids().size(), 2u);
  EXPECT_EQ(_listener.vCodes, (std::vector<int>{4, 6, 7, 1, 2, 5}));
  Command(pDoc, 9);
  UndoRedo::UndoStep();
  EXPECT_EQ(pDoc->_iValue, 1);
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(UndoRedoTest, ClearHistoryWithOneClosedStepClearsNothing) {
  pDocAfterCommands(1);
  const std::vector<StateId> vBefore = Ids();
  ASSERT_EQ(vBefore.size(), 2u);
  _listener.vCodes.clear();
  UndoRedo::ClearHistory();
  EXPECT_EQ(Ids(), vBefore);
  // Neither code 1 nor code 2.
  EXPECT_EQ(_listener.vCodes, (std::vector<int>{4, 6, 7, 5}));
  EXPECT_TRUE(rApp().vErrors.empty());
}

// Without a height limit the state handler clears nothing: the open state
// stays open and usable.
TEST_F(UndoRedoTest, ClearHistoryWithoutHeightLimitLeavesTheHistory) {
  _upSystem.reset();
  _upSystem = std::make_unique<TestUndoSystem>(0);
  XTstDoc* pDoc = pDocAfterCommands(3);
  UndoRedo::ClearHistory();
  EXPECT_NE(Rollback::pStateHandler()->pOpenState(), nullptr);
  EXPECT_EQ(Ids().size(), 4u);
  pDoc->Set(8, "after");
  UndoRedo::SwitchState();
  UndoRedo::UndoStep();
  EXPECT_EQ(pDoc->_iValue, 3);
  EXPECT_TRUE(rApp().vErrors.empty());
}

// ---------------------------------------------------------------- height limit

TEST_F(UndoRedoTest, HeightLimitBoundsTheStepsThatCanBeUndone) {
  UndoRedo::HeightLimitApply(4);
  EXPECT_EQ(UndoRedo::HeightLimitGet(), 4);
  XTstDoc* pDoc = pDocAfterCommands(12);
  // The open state, the closed one and its four predecessors.
  const std::vector<StateId> vIds = Ids();
  EXPECT_EQ(vIds.size(), 6u);
  // Every link still names a state of the handler.
  for (StateId s : vIds) EXPECT_NE(Rollback::pStateHandler()->pStateById(s), nullptr) << s;
  int iUndos = 0;
  while (bUndo()) {
    UndoRedo::UndoStep();
    ++iUndos;
    EXPECT_EQ(pDoc->_iValue, 12 - iUndos);
  }
  EXPECT_EQ(iUndos, 4);
  while (bRedo()) UndoRedo::RedoStep();
  EXPECT_EQ(pDoc->_iValue, 12);
  EXPECT_TRUE(rApp().vErrors.empty());
}

// ---------------------------------------------------------------- AutoSave

TEST_F(UndoRedoTest, AutoSaveByActionsTriggersOnTheCountedSwitches) {
  UndoRedo::AutoSaveByActionsSet(1);
  UndoRedo::AutoSaveActionsSet(3);
  // Switch with or without counting, and the AutoSaves expected after it.
  const std::vector<std::pair<int, int>> vSteps = {{0, 0}, {0, 0}, {1, 0}, {0, 1}, {0, 1}, {0, 1}, {0, 2}};
  for (size_t i = 0; i < vSteps.size(); ++i) {
    UndoRedo::SwitchState(nullptr, vSteps[i].first);
    EXPECT_EQ(rProvider().iAutoSaves, vSteps[i].second) << "switch " << i;
  }
  EXPECT_EQ(UndoRedo::iAutoSaveStepCount(), 0);
}

TEST_F(UndoRedoTest, AutoSaveByTimeTriggersAfterTheMinutes) {
  UndoRedo::ClockSet(&TestClock);
  g_lClock = 5000;
  UndoRedo::AutoSaveByTimeSet(1);
  UndoRedo::AutoSaveMinutesSet(2);
  UndoRedo::AutoSaveReset();
  struct Tick {
    int64_t lClock;
    int iAutoSaves;
  };
  for (const Tick& t : {Tick{5100, 0}, Tick{5119, 0}, Tick{5120, 1}, Tick{5200, 1}, Tick{5240, 2}}) {
    g_lClock = t.lClock;
    UndoRedo::SwitchState();
    EXPECT_EQ(rProvider().iAutoSaves, t.iAutoSaves) << t.lClock;
  }
  // Disabled: nothing is counted or saved.
  UndoRedo::AutoSaveEnable(0);
  g_lClock = 99999;
  UndoRedo::SwitchState();
  EXPECT_EQ(rProvider().iAutoSaves, 2);
}

TEST_F(UndoRedoTest, SwitchLogLinesTellTheCounts) {
  UndoRedo::ClockSet(&TestClock);
  g_lClock = 100;
  UndoRedo::AutoSaveReset();
  LogStreams::rJournalLogger(JOURNAL_EVENT).eSetLevel(LOG_FINE);
  kalvtest::JournalCapture capture;
  g_lClock = 107;
  UndoRedo::SwitchState();
  UndoRedo::SwitchState(nullptr, 1);
  UndoRedo::AutoSaveEnable(0);
  UndoRedo::SwitchState();
  UndoRedo::AutoSaveReset();
  const std::vector<std::string> vExpected = {
      "UndoRedo::SwitchState (Act 1  Sec 7).",
      "UndoRedo::SwitchState (AutoSave ignored).",
      "UndoRedo::SwitchState (AutoSave disabled).",
      "UndoRedo::AutoSaveReset (Act 0  Sec 0).",
  };
  const std::vector<std::string> vLines = capture.Lines();
  ASSERT_EQ(vLines.size(), vExpected.size());
  for (size_t i = 0; i < vExpected.size(); ++i) {
    EXPECT_EQ(vLines[i].substr(0, 1), "(") << vLines[i];
    const size_t nTag = vLines[i].find(") E: ");
    ASSERT_NE(nTag, std::string::npos) << vLines[i];
    EXPECT_EQ(vLines[i].substr(nTag + 5), vExpected[i]);
  }
  // Above FINE nothing is written.
  LogStreams::rJournalLogger(JOURNAL_EVENT).eSetLevel(LOG_INFO);
  kalvtest::JournalCapture quiet;
  UndoRedo::SwitchState();
  EXPECT_TRUE(quiet.Lines().empty());
}

TEST_F(UndoRedoTest, AutoSaveWritesItsFileThroughARename) {
  const std::string sFile = sPath("model.autosave");
  rProvider().sAutoSavePath = sFile;
  UndoRedo::AutoSaveByActionsSet(1);
  UndoRedo::AutoSaveActionsSet(1);
  UndoRedo::SwitchState();
  EXPECT_EQ(kalvtest::FileRead(sFile), "autosave 1\n");
  UndoRedo::SwitchState();
  EXPECT_EQ(kalvtest::FileRead(sFile), "autosave 2\n");
  EXPECT_NE(platform::os::FileAccess((sFile + ".tmp~").c_str(), 0), 0);
}

// A failed write leaves the previous file whole and no temporary file.
TEST_F(UndoRedoTest, FailedAutoSaveFileLeavesTheOldFile) {
  struct Case {
    const char* pcName;
    std::string sPath;
  };
  const std::string sDir = sPath("adir");
  ASSERT_EQ(mkdir(sDir.c_str(), 0755), 0);
  kalvtest::FileWrite(sDir + "/inside", "keep");
  const std::vector<Case> vCases = {
      {"missing directory", sPath("no/such/dir/file")},
      {"destination is a directory", sDir},
      {"empty path", ""},
  };
  for (const Case& c : vCases) {
    errno = 0;
    EXPECT_EQ(UndoRedo::AutoSaveFileWrite(c.sPath.c_str(), "data", 4), 0) << c.pcName;
    EXPECT_NE(errno, 0) << c.pcName;
    if (!c.sPath.empty()) {
      EXPECT_NE(platform::os::FileAccess((c.sPath + ".tmp~").c_str(), 0), 0) << c.pcName;
    }
  }
  EXPECT_EQ(kalvtest::FileRead(sDir + "/inside"), "keep");
  // Over an existing file the new contents replace the old ones whole.
  const std::string sFile = sPath("f");
  kalvtest::FileWrite(sFile, "old contents that are longer");
  EXPECT_EQ(UndoRedo::AutoSaveFileWrite(sFile.c_str(), "new", 3), 1);
  EXPECT_EQ(kalvtest::FileRead(sFile), "new");
}

// ---------------------------------------------------------------- order of calls

TEST_F(UndoRedoTest, OperationsCallProviderNoticesAndEventsInOrder) {
  auto* pDoc = new XTstDoc();
  struct Case {
    const char* pcName;
    std::function<void()> fnRun;
    std::vector<std::string> vCalls;
    std::vector<int> vCodes;
    std::vector<int> vEvents;
  };
  const std::vector<Case> vCases = {
      {"switch", [&] { Command(pDoc, 1); }, {"Notify6", "SwitchStep", "Notify7"}, {6, 7}, {1, 2}},
      {"switch again", [&] { Command(pDoc, 2); }, {"Notify6", "SwitchStep", "Notify7"}, {6, 7}, {1, 2}},
      {"switch a third time", [&] { Command(pDoc, 3); }, {"Notify6", "SwitchStep", "Notify7"}, {6, 7}, {1, 2}},
      {"undo", [] { UndoRedo::UndoStep(); }, {"UndoBegin", "Undo", "UndoEnd"}, {1, 2}, {3, 4}},
      {"redo", [] { UndoRedo::RedoStep(); }, {"RedoBegin", "Redo", "RedoEnd"}, {1, 2}, {5, 6}},
      {"redo refused", [] { UndoRedo::RedoStep(); }, {}, {}, {}},
      {"height limit",
       [] { UndoRedo::HeightLimitApply(20); },
       {"Notify6", "SwitchStep", "Notify7", "HeightLimitSet"},
       {6, 7},
       {1, 2}},
      {"clear",
       [] { UndoRedo::ClearHistory(); },
       {"Notify4", "Notify6", "SwitchStep", "Notify7", "Clear", "ClearStates", "ClearFinish", "Notify5"},
       {4, 6, 7, 1, 2, 5},
       {7, 1, 2, 8}},
  };
  for (const Case& c : vCases) {
    rProvider().vCalls.clear();
    _listener.vCodes.clear();
    g_vEvents.clear();
    c.fnRun();
    EXPECT_EQ(rProvider().vCalls, c.vCalls) << c.pcName;
    EXPECT_EQ(_listener.vCodes, c.vCodes) << c.pcName;
    EXPECT_EQ(g_vEvents, c.vEvents) << c.pcName;
  }
  EXPECT_EQ(UndoRedo::HeightLimitGet(), 20);
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(UndoRedoTest, SwitchedFlagIsClearedByTheQuery) {
  EXPECT_EQ(UndoRedo::bSwitched(), 0);
  EXPECT_EQ(UndoRedo::bNoSwitchSinceLastQuery(), 1);
  UndoRedo::SwitchState();
  EXPECT_EQ(UndoRedo::bSwitched(), 1);
  EXPECT_EQ(UndoRedo::bNoSwitchSinceLastQuery(), 0);
  EXPECT_EQ(UndoRedo::bSwitched(), 0);
  EXPECT_EQ(UndoRedo::bNoSwitchSinceLastQuery(), 1);
}

// An operation of the interface that an implementation leaves to the base is
// reported when it reaches the prototype.
TEST_F(UndoRedoTest, BaseOperationOnThePrototypeIsReported) {
  TestUndoProvider& r = rProvider();
  EXPECT_EQ(r.IfcUndoRedo::Undo(), 0);
  EXPECT_EQ(r.IfcUndoRedo::AutoSave(), 1);
  const auto v = ReportsWith(
      "intermediate class: call to i/f instance function, function must be overloaded in implementation class");
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].sModule, "cpp\\kernel\\syskernel\\xobject\\src\\IfcUndoRedo");
}

// ---------------------------------------------------------------- without provider

class UndoRedoWithoutProviderTest : public KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    rApp().bErrorContinue = true;
    TestUndoProvider::rPrototype().Reset();
  }
};

TEST_F(UndoRedoWithoutProviderTest, EntryPointsDoNothingButTheSwitchedFlag) {
  ASSERT_FALSE(UndoRedo::bInstalled());
  UndoRedo::bNoSwitchSinceLastQuery();
  UndoRedo::SwitchState("x");
  EXPECT_EQ(UndoRedo::bSwitched(), 1);
  UndoRedo::UndoStep();
  UndoRedo::RedoStep();
  UndoRedo::UndoLastStep();
  UndoRedo::ClearHistory();
  UndoRedo::HeightLimitApply(3);
  EXPECT_TRUE(TestUndoProvider::rPrototype().vCalls.empty());
  EXPECT_EQ(UndoRedo::HeightLimitGet(), 0);
  EXPECT_EQ(UndoRedo::bAutoSaveEnabled(), 0);
  EXPECT_EQ(UndoRedo::bAutoSaveByActions(), 0);
  EXPECT_EQ(UndoRedo::bAutoSaveByTime(), 0);
  EXPECT_EQ(UndoRedo::iAutoSaveActions(), -1);
  EXPECT_EQ(UndoRedo::iAutoSaveMinutes(), -1);
  // Setters keep the old values while nothing is installed.
  {
    TestUndoSystem system;
    UndoRedo::AutoSaveActionsSet(7);
  }
  UndoRedo::AutoSaveActionsSet(99);
  {
    TestUndoSystem system;
    EXPECT_EQ(UndoRedo::iAutoSaveActions(), 7);
  }
  // Listener calls without notice object do nothing.
  NoticeListener listener;
  XUndoRedoNotice::AddListener(&listener);
  XUndoRedoNotice::NotifyCode1();
  XUndoRedoNotice::RemoveListener(&listener);
  EXPECT_TRUE(listener.vCodes.empty());
  EXPECT_TRUE(rApp().vErrors.empty());
}

}  // namespace

// ---------------------------------------------------------------- long histories

namespace {

// A long history without height limit, each step changing one of a few
// documents (texts of growing and shrinking length, so images differ in
// size): undo to the first step and redo to the last restore every
// document exactly at every step, and a step costs no more at the end of
// the history than at its start (the whole test keeps to a time limit that
// a walk over all earlier states per step would break).
class UndoRedoLongHistory : public KalvTest {};

TEST_F(UndoRedoLongHistory, UndoAndRedoOfTwentyThousandStepsRestoreExactContents) {
  const auto tStart = std::chrono::steady_clock::now();
  constexpr int STEPS = 20000;
  constexpr int DOCS = 5;
  TestUndoSystem system(0);
  std::vector<XTstDoc*> vDocs;
  for (int i = 0; i < DOCS; ++i) vDocs.push_back(new XTstDoc(i, ""));
  UndoRedo::SwitchState("made");
  using Snapshot = std::vector<std::pair<int32_t, std::string>>;
  auto Take = [&]() {
    Snapshot v;
    for (XTstDoc* p : vDocs) v.emplace_back(p->_iValue, p->_sText.pcStr());
    return v;
  };
  std::vector<Snapshot> vSnapshots{Take()};
  for (int iStep = 1; iStep <= STEPS; ++iStep) {
    XTstDoc* p = vDocs[static_cast<size_t>((iStep * 7) % DOCS)];
    p->Set(iStep, std::string(static_cast<size_t>(iStep % 37), static_cast<char>('a' + iStep % 26)).c_str());
    UndoRedo::SwitchState("step");
    vSnapshots.push_back(Take());
  }
  // The first step made the documents and cannot be undone: the oldest
  // version reachable is the one after it.
  for (int i = STEPS - 1; i >= 0; --i) {
    ASSERT_TRUE(TestUndoProvider::rPrototype().bUndoPossible()) << i;
    UndoRedo::UndoStep();
    ASSERT_EQ(Take(), vSnapshots[static_cast<size_t>(i)]) << "undo to " << i;
  }
  EXPECT_FALSE(TestUndoProvider::rPrototype().bUndoPossible());
  for (int i = 1; i <= STEPS; ++i) {
    UndoRedo::RedoStep();
    ASSERT_EQ(Take(), vSnapshots[static_cast<size_t>(i)]) << "redo to " << i;
  }
  EXPECT_FALSE(TestUndoProvider::rPrototype().bRedoPossible());
  // Half way back, then a new change: the redo steps go, the change stays.
  for (int i = 0; i < STEPS / 2; ++i) UndoRedo::UndoStep();
  ASSERT_EQ(Take(), vSnapshots[STEPS / 2]);
  vDocs[0]->Set(-1, "branch");
  UndoRedo::SwitchState("branch");
  EXPECT_FALSE(TestUndoProvider::rPrototype().bRedoPossible());
  UndoRedo::UndoStep();
  EXPECT_EQ(Take(), vSnapshots[STEPS / 2]);
  UndoRedo::RedoStep();
  EXPECT_EQ(vDocs[0]->_iValue, -1);
  EXPECT_STREQ(vDocs[0]->_sText.pcStr(), "branch");
  const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
  EXPECT_LT(dSeconds, 20.0) << "undo and redo of " << STEPS << " steps";
}

}  // namespace

namespace {

// Random commands through the provider against a model of the user's
// linear history: each command changes, makes or deletes documents and ends
// with SwitchState; undo and redo step along the versions; clearing keeps
// the current version only. After every step the documents of the version
// reached hold exactly what they held when it was left, and undo and redo
// are offered exactly when the model has a version to go to.
class UndoRedoRandomCommands : public KalvTest {};

TEST_F(UndoRedoRandomCommands, MatchTheirModel) {
  using Version = std::map<XTstDoc*, std::pair<int32_t, std::string>>;
  for (int iLimit : {0, 2, 5}) {
    for (unsigned uSeed : {11u, 12u, 13u, 14u, 15u}) {
      std::mt19937 rng(uSeed);
      auto iRand = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
      TestUndoSystem system(iLimit);
      std::vector<Version> vHistory;  // the versions undo and redo reach, oldest first
      size_t iCurrent = 0;
      Version current;
      bool bChanged = false;
      int iNext = 1;
      auto Check = [&](const char* pcWhat, int iOp) {
        for (auto& [p, value] : current) {
          ASSERT_EQ(p->_iValue, value.first) << pcWhat << " op " << iOp << " limit " << iLimit << " seed " << uSeed;
          ASSERT_EQ(std::string(p->_sText.pcStr()), value.second) << pcWhat << " op " << iOp;
        }
      };
      for (int iOp = 0; iOp < 600; ++iOp) {
        const int iKind = iRand(12);
        if (iKind < 6) {
          // A command.
          const int iEdits = 1 + iRand(3);
          for (int i = 0; i < iEdits; ++i) {
            const int iWhat = iRand(10);
            if (iWhat < 2 || current.empty()) {
              auto* p = new XTstDoc(iNext, "new");
              current[p] = {iNext++, "new"};
            } else if (iWhat < 9) {
              auto it = std::next(current.begin(), iRand(static_cast<int>(current.size())));
              const std::string sText(static_cast<size_t>(iRand(40)), static_cast<char>('a' + iRand(26)));
              it->first->Set(iNext, sText.c_str());
              it->second = {iNext++, sText};
            } else {
              auto it = std::next(current.begin(), iRand(static_cast<int>(current.size())));
              DeleteIfAllowed(it->first);
              current.erase(it);
            }
          }
          // A document made and deleted in the same command leaves no trace:
          // a command of nothing else makes no step.
          bChanged = Rollback::pStateHandler()->bUnchangedSinceMark() == 0;
          UndoRedo::SwitchState("command");
          if (!bChanged) continue;
          if (!vHistory.empty()) vHistory.resize(iCurrent + 1);
          vHistory.push_back(current);
          while (iLimit > 0 && vHistory.size() > static_cast<size_t>(iLimit) + 1) vHistory.erase(vHistory.begin());
          iCurrent = vHistory.size() - 1;
          bChanged = false;
        } else if (iKind < 9) {
          const bool bModel = iCurrent > 0;
          ASSERT_EQ(TestUndoProvider::rPrototype().bUndoPossible() != 0, bModel) << "op " << iOp;
          UndoRedo::UndoStep();
          if (bModel) current = vHistory[--iCurrent];
          Check("undo", iOp);
        } else if (iKind < 11) {
          const bool bModel = iCurrent + 1 < vHistory.size();
          ASSERT_EQ(TestUndoProvider::rPrototype().bRedoPossible() != 0, bModel) << "op " << iOp;
          UndoRedo::RedoStep();
          if (bModel) current = vHistory[++iCurrent];
          Check("redo", iOp);
        } else if (iLimit > 0) {
          UndoRedo::ClearHistory();
          if (vHistory.size() > 1) {
            vHistory = {current};
            iCurrent = 0;
          }
          Check("clear", iOp);
          EXPECT_FALSE(TestUndoProvider::rPrototype().bUndoPossible()) << "op " << iOp;
          EXPECT_FALSE(TestUndoProvider::rPrototype().bRedoPossible()) << "op " << iOp;
        }
      }
    }
  }
}

}  // namespace
