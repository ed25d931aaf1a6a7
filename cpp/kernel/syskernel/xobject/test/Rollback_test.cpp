// Rollback: making, reaching and destroying the one state handler, the
// reports of a missing handler, and starting and stopping the undo system of
// each kind.
#include "kernel/syskernel/xobject/Rollback.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kernel/syskernel/arithmetic/Array.h"
#include "kernel/syskernel/xobject/RegistrySystem.h"
#include "kernel/syskernel/xobject/UndoRedo.h"
#include "kernel/syskernel/xobject/test/TestUndoProvider.h"
#include "kernel/syskernel/xobject/test/UndoTestSupport.h"
#include "tests/support/TestApplic.h"

namespace {

// Records the notice codes it is sent.
class NoticeListener : public XObject {
 public:
  NoticeListener() : XObject(XObject::ClassObj()) {}
  void Update(XObject* pSender, XUpdatePara*) override {
    if (auto* p = dynamic_cast<XUndoRedoNotice*>(pSender)) vCodes.push_back(p->iNotice());
  }
  std::vector<int> vCodes;
};

class RollbackTest : public UndoThingTest {
 protected:
  void TearDown() override {
    if (iUndoSystemKind() != UNDO_SYSTEM_NONE) UndoSystemStop();
    UndoThingTest::TearDown();
  }
  std::vector<std::string> Details() {
    std::vector<std::string> v;
    for (const kalvtest::ErrorReport& r : rApp().vErrors) v.push_back(r.sText);
    return v;
  }
};

TEST_F(RollbackTest, EveryCallWithoutHandlerIsReportedAndDoesNothing) {
  ArrayI4 aIds(0);
  int iCount = 0;
  struct Case {
    const char* pcName;
    std::function<int()> fn;
  };
  const Case aCases[] = {
      {"KillStateHandler", [] { Rollback::KillStateHandler(); return 0; }},
      {"HeightLimitSet", [] { Rollback::HeightLimitSet(3); return 0; }},
      {"HeightLimitGet", [] { return Rollback::HeightLimitGet(); }},
      {"Clear", [&] { return Rollback::Clear(aIds, iCount); }},
      {"ChangeState", [] { return Rollback::ChangeState(1, "x"); }},
  };
  for (const Case& c : aCases) {
    rApp().vErrors.clear();
    EXPECT_EQ(c.fn(), 0) << c.pcName;
    ASSERT_EQ(rApp().vErrors.size(), 1u) << c.pcName;
    const kalvtest::ErrorReport& r = rApp().vErrors[0];
    EXPECT_EQ(r.sModule, "cpp\\kernel\\syskernel\\xobject\\src\\Rollback");
    EXPECT_EQ(r.sText, std::string("inconsistent data : >>> Rollback::") + c.pcName +
                           ": \tERROR - no StateHandler is active\n");
  }
  EXPECT_EQ(iCount, 0);
  EXPECT_EQ(pLogStateHandler(), nullptr);
}

TEST_F(RollbackTest, EstablishMakesTheActiveHandlerWithAnOpenFirstState) {
  EXPECT_EQ(Rollback::EstablishStateHandler(15), 1);
  StateHandler* p = Rollback::pStateHandler();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(pLogStateHandler(), static_cast<LogStateHandler*>(p));
  EXPECT_EQ(Rollback::HeightLimitGet(), 15);
  ASSERT_NE(p->pOpenState(), nullptr);
  EXPECT_EQ(p->pOpenState()->sId(), 1);
  EXPECT_STREQ(p->pOpenState()->sName().pcStr(), "");
  EXPECT_TRUE(rApp().vErrors.empty());

  // A second one is reported and becomes the active one.
  EXPECT_EQ(Rollback::EstablishStateHandler(4), 1);
  EXPECT_EQ(Details(), (std::vector<std::string>{
                           "inconsistent data : >>> Rollback::EstablishStateHandler: \tERROR - a StateHandler is "
                           "active\n"}));
  EXPECT_NE(Rollback::pStateHandler(), p);
  EXPECT_EQ(Rollback::HeightLimitGet(), 4);
  Rollback::KillStateHandler();
  p->_LeaveState(0);
  delete p;
}

TEST_F(RollbackTest, KillDiscardsTheHistoryAndStopsLogging) {
  Rollback::EstablishStateHandler(15);
  auto* pA = new UndoTstThing(1);
  ArrayI4 aIds(0);
  int iCount = 0;
  Rollback::pStateHandler()->NextState(aIds, iCount, "step");
  pA->ValueSet(2);
  DeleteIfAllowed(pA);  // kept by the history
  new UndoTstThing(3);
  EXPECT_EQ(UndoTstThing::iLive, 2);

  Rollback::KillStateHandler();
  EXPECT_EQ(Rollback::pStateHandler(), nullptr);
  EXPECT_EQ(pLogStateHandler(), nullptr);
  EXPECT_EQ(UndoTstThing::iLive, 0) << "every object whose first version was in the history is freed";

  auto* pAfter = new UndoTstThing(4);
  EXPECT_EQ(pAfter->pBulletin(), nullptr);
  EXPECT_EQ(pAfter->Erase(), 1);
  delete pAfter;
  EXPECT_TRUE(rApp().vErrors.empty()) << ::testing::PrintToString(Details());
}

TEST_F(RollbackTest, ChangeStateAndClearForwardToTheHandler) {
  Rollback::EstablishStateHandler(15);
  StateHandler* p = Rollback::pStateHandler();
  auto* pA = new UndoTstThing(1);
  ArrayI4 aIds(0);
  int iCount = 0;
  p->NextState(aIds, iCount, "");  // 2
  pA->ValueSet(2);
  p->NextState(aIds, iCount, "");  // 3
  EXPECT_EQ(Rollback::ChangeState(1, "undo"), 4);
  EXPECT_EQ(pA->iValue(), 1);
  EXPECT_STREQ(p->pOpenState()->sName().pcStr(), "undo");
  EXPECT_EQ(Rollback::ChangeState(2, "redo"), 5);
  EXPECT_EQ(pA->iValue(), 2);

  EXPECT_EQ(Rollback::Clear(aIds, iCount), 6);
  EXPECT_EQ(iCount, 1);
  EXPECT_EQ(aIds.At(0), 1);
  EXPECT_EQ(pA->iValue(), 2);
  EXPECT_TRUE(rApp().vErrors.empty()) << ::testing::PrintToString(Details());
}

TEST_F(RollbackTest, UndoSystemStartAndStopByKind) {
  TestUndoProvider::rPrototype().Reset();
  struct Case {
    int iKind;
    bool bProvider;  // installed through the undo provider, with a notice object
    bool bHandler;   // a state handler exists
  };
  const Case aCases[] = {
      {UNDO_SYSTEM_PROVIDER, true, true},
      {UNDO_SYSTEM_ROLLBACK, false, true},
      {7, false, false},  // no such kind: nothing starts
  };
  for (const Case& c : aCases) {
    UndoSystemStart(c.iKind);
    EXPECT_EQ(iUndoSystemKind(), c.bHandler ? c.iKind : UNDO_SYSTEM_NONE) << c.iKind;
    EXPECT_EQ(UndoRedo::bInstalled(), c.bProvider) << c.iKind;
    EXPECT_EQ(XUndoRedoNotice::pInstance() != nullptr, c.bProvider) << c.iKind;
    EXPECT_EQ(Rollback::pStateHandler() != nullptr, c.bHandler) << c.iKind;
    if (c.bHandler) {
      EXPECT_EQ(Rollback::HeightLimitGet(), UNDO_SYSTEM_HEIGHT_LIMIT) << c.iKind;
    }

    NoticeListener listener;
    XUndoRedoNotice::AddListener(&listener);
    UndoSystemStop();
    EXPECT_EQ(iUndoSystemKind(), UNDO_SYSTEM_NONE) << c.iKind;
    EXPECT_FALSE(UndoRedo::bInstalled()) << c.iKind;
    EXPECT_EQ(XUndoRedoNotice::pInstance(), nullptr) << c.iKind;
    EXPECT_EQ(Rollback::pStateHandler(), nullptr) << c.iKind;
    EXPECT_EQ(pLogStateHandler(), nullptr) << c.iKind;
    // The shut-down notice reaches the listeners of a provider's notice.
    EXPECT_EQ(listener.vCodes, c.bProvider ? std::vector<int>{3} : std::vector<int>{}) << c.iKind;
    EXPECT_TRUE(rApp().vErrors.empty()) << c.iKind << ::testing::PrintToString(Details());
  }
}

TEST_F(RollbackTest, UndoSystemRecordsObjectsMadeAfterItsStart) {
  UndoSystemStart(UNDO_SYSTEM_ROLLBACK);
  auto* pA = new UndoTstThing(1);
  EXPECT_NE(pA->pBulletin(), nullptr);
  pA->ValueSet(2);
  UndoSystemStop();
  EXPECT_EQ(UndoTstThing::iLive, 0);
  EXPECT_TRUE(rApp().vErrors.empty()) << ::testing::PrintToString(Details());
}

}  // namespace
