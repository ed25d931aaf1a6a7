// The version tree of the undo history: the worked scenario of undo and redo
// over bulletins, pruning by the height limit, objects that live and die
// inside one state, the state switches and their refusals, exact undo and
// redo of lists, trees and texts, and the bulletin pool.
#include "kernel/syskernel/xobject/UndoState.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "kernel/syskernel/arithmetic/Array.h"
#include "kernel/syskernel/xobject/LogMem.h"
#include "kernel/syskernel/xobject/Rollback.h"
#include "kernel/syskernel/xobject/XLink.h"
#include "kernel/syskernel/xobject/XTree.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "kernel/syskernel/xobject/test/UndoTestSupport.h"
#include "tests/support/TestApplic.h"

// A logged text.
class UndoATstString : public XString {
  XCLASS_DECLARE(UndoATstString, XString)
 public:
  explicit UndoATstString(const char* pcText) : Loggable(LOG_ON), XString(pcText, ClassObj()) {}
};
XCLASS_DEFINE(UndoATstString, "UndoATstString", XString, 1);

// A logged tree node with a name (carried through the image as text).
class UndoATstNode : public XNode {
  XCLASS_DECLARE(UndoATstNode, XNode)
 public:
  explicit UndoATstNode(const char* pcName, XNode* pParent = nullptr)
      : Loggable(LOG_ON), XNode(pParent, ClassObj()), _sName(pcName) {}
  uint32_t w4ImageOwnedSize() const override { return LogImageWriter::w4StrgSize(_sName); }
  void ImageOwnedSave(LogImageWriter& rWriter) const override { rWriter.WriteStrg(_sName); }
  void ImageOwnedRelease() override { _sName.Release(); }
  void ImageOwnedRestore(LogImageReader& rReader) override { rReader.ReadStrgInto(_sName); }
  void NameSet(const char* pcName) {
    LogChange();
    _sName = Strg(pcName);
  }
  Strg _sName;
};
XCLASS_DEFINE(UndoATstNode, "UndoATstNode", XNode, 1);

// Derived from a logged class without the class macro: its image has the
// size of UndoTstThing, so its own fields would not come back in undo.
class UndoTstThingWithoutClass : public UndoTstThing {
 public:
  UndoTstThingWithoutClass() : Loggable(LOG_ON), UndoTstThing(0) {}
  void ExtraSet(double d) {
    LogChange();
    _dExtra = d;
  }
  double _dExtra = 0.0;
  int _aiMore[6] = {};
};

// Derived without the macro but adding nothing: the image still covers it.
class UndoTstThingPlainSubclass : public UndoTstThing {
 public:
  UndoTstThingPlainSubclass() : Loggable(LOG_ON), UndoTstThing(0) {}
};

namespace {

class UndoStateTest : public UndoThingTest {
 protected:
  StateHandler& rHandler() { return *Rollback::pStateHandler(); }
  StateId Next(const char* pcName = "") {
    iCount = 0;
    return rHandler().NextState(aIds, iCount, pcName);
  }
  // Closes the open state (one step) and returns its id.
  StateId Step() {
    const StateId sClosed = rHandler().sOpenStateId();
    Next();
    return sClosed;
  }
  StateId Change(StateId sId) {
    iCount = 0;
    return rHandler().ChangeState(sId, aIds, iCount, "");
  }
  std::vector<int> Deleted() const {
    std::vector<int> v;
    for (int i = 0; i < iCount; ++i) v.push_back(aIds.At(static_cast<uint32_t>(i)));
    return v;
  }
  std::vector<std::string> Details() {
    std::vector<std::string> v;
    for (const kalvtest::ErrorReport& r : rApp().vErrors) v.push_back(r.sText);
    return v;
  }
  bool bReported(const std::string& sDetail) {
    for (const kalvtest::ErrorReport& r : rApp().vErrors)
      if (r.sText.find(sDetail) != std::string::npos) return true;
    return false;
  }

  // The awake line holds: on the line of the awake state exactly the newest
  // version of each object is present (and is the object's bulletin), every
  // other change bulletin sleeps. Empty when it holds, else what is wrong.
  static std::string AwakeLineFault(const StateHandler& h) {
    std::set<const State*> setLine;
    std::vector<const State*> vLine;
    for (const State* p = h.pAwakeLine(); p; p = p->pPredecessor()) {
      setLine.insert(p);
      vLine.push_back(p);
    }
    std::set<const Loggable*> setSeen;
    for (const State* pS : vLine)
      for (BulletinBoard* pB = pS->pNewestBoard(); pB; pB = pB->pNextBoard())
        for (Bulletin* pQ = pB->pFirstBulletin(); pQ; pQ = pQ->pNextOnBoard()) {
          const bool bNewest = setSeen.insert(pQ->pObject()).second;
          if (!pQ->bIsChange()) continue;
          if (pQ->bPresent() != bNewest)
            return "state " + std::to_string(pS->sId()) + ": a " + (bNewest ? "newest version sleeps" : "older version is awake");
          if (bNewest && pQ->pObject()->pBulletin() != pQ)
            return "state " + std::to_string(pS->sId()) + ": the object's bulletin is not its newest version";
        }
    for (State* pS = h.pFirstState(); pS; pS = pS->pNextState()) {
      if (setLine.count(pS)) continue;
      for (BulletinBoard* pB = pS->pNewestBoard(); pB; pB = pB->pNextBoard())
        for (Bulletin* pQ = pB->pFirstBulletin(); pQ; pQ = pQ->pNextOnBoard())
          if (pQ->bIsChange() && pQ->bPresent()) return "state " + std::to_string(pS->sId()) + " is off the line but awake";
    }
    return "";
  }

  ArrayI4 aIds{0};
  int iCount = 0;
};

// The worked example: one object, created in S1 and changed in S2; undo to
// S1, redo to S2. Checks every bulletin kind, image and state parity.
TEST_F(UndoStateTest, WorkedExampleUndoAndRedoThroughBulletins) {
  ASSERT_EQ(Rollback::EstablishStateHandler(15), 1);
  StateHandler& h = rHandler();

  auto* pX = new UndoTstThing(1);
  Bulletin* b1 = pX->pBulletin();
  ASSERT_NE(b1, nullptr);
  EXPECT_EQ(b1->eKind(), 1);
  EXPECT_EQ(b1->pOlder(), nullptr);
  EXPECT_EQ(b1->w4Image(), 0u);
  EXPECT_EQ(b1->pState()->sId(), 1);

  ASSERT_EQ(Next(), 2);
  EXPECT_EQ(b1->w4Image(), 0u) << "a chain wholly on its board keeps no image";

  pX->ValueSet(2);
  Bulletin* b2 = pX->pBulletin();
  ASSERT_NE(b2, b1);
  EXPECT_EQ(b2->pOlder(), b1);
  EXPECT_EQ(b2->eKind(), 1);
  EXPECT_NE(b1->w4Image(), 0u) << "the first version gets its image before the change";

  ASSERT_EQ(Next(), 3);
  EXPECT_NE(b2->w4Image(), 0u) << "a version whose chain spans boards keeps its image";

  // Undo to S1.
  ASSERT_EQ(Change(1), 4);
  EXPECT_EQ(pX->iValue(), 1);
  EXPECT_EQ(pX->pBulletin(), b1);
  // Only the states in which the lines differ are touched: S1 keeps its
  // direction, b1 is awake again and b2 sleeps.
  EXPECT_EQ(h.pStateById(1)->iDir(), 1);
  EXPECT_EQ(b1->eKind(), 1);
  EXPECT_EQ(b2->eKind(), -1);
  EXPECT_TRUE(b1->bPresent());
  EXPECT_FALSE(b2->bPresent());
  EXPECT_EQ(h.pStateById(4)->pPredecessor(), h.pStateById(1));
  EXPECT_EQ(h.DeleteStateById(3), 3);

  // Redo to S2.
  ASSERT_EQ(Change(2), 5);
  EXPECT_EQ(pX->iValue(), 2);
  EXPECT_EQ(pX->pBulletin(), b2);
  EXPECT_EQ(b1->eKind(), -1);
  EXPECT_EQ(b2->eKind(), 1);
  EXPECT_FALSE(b1->bPresent());
  EXPECT_TRUE(b2->bPresent());
  EXPECT_EQ(h.DeleteStateById(4), 4);

  std::vector<StateId> vIds;
  for (State* p = h.pFirstState(); p; p = p->pNextState()) vIds.push_back(p->sId());
  EXPECT_EQ(vIds, (std::vector<StateId>{5, 2, 1}));

  // A new change after the redo continues the line from S2.
  pX->ValueSet(3);
  EXPECT_EQ(pX->pBulletin()->pOlder(), b2);
  ASSERT_EQ(Next(), 6);
  ASSERT_EQ(Change(2), 7);
  EXPECT_EQ(pX->iValue(), 2);
  ASSERT_EQ(Change(5), 8);
  EXPECT_EQ(pX->iValue(), 3);

  EXPECT_TRUE(rApp().vErrors.empty()) << ::testing::PrintToString(Details());
  Rollback::KillStateHandler();
  EXPECT_EQ(UndoTstThing::iLive, 0) << "the object goes with its first version";
  EXPECT_TRUE(rApp().vErrors.empty()) << ::testing::PrintToString(Details());
}

// With a height limit, the closed state keeps at most that many
// predecessors; the cut-off ids come back oldest first, one per step, and
// what the kept history says about the objects stays true.
TEST_F(UndoStateTest, HeightLimitPrunesOldestStatesAndReturnsTheirIds) {
  constexpr int LIMIT = 3;
  ASSERT_EQ(Rollback::EstablishStateHandler(LIMIT), 1);
  StateHandler& h = rHandler();
  const uint32_t w4BlocksBefore = LogMem::w4BlockCount();

  auto* pX = new UndoTstThing(0);
  auto* pDoomed = new UndoTstThing(100);  // deleted in state 2
  std::vector<int> vAllDeleted;
  for (int iStep = 1; iStep <= 12; ++iStep) {
    pX->ValueSet(iStep * 10);
    if (iStep == 2) DeleteIfAllowed(pDoomed);
    const StateId sNew = Next();
    ASSERT_EQ(sNew, iStep + 1);
    std::vector<int> v = Deleted();
    vAllDeleted.insert(vAllDeleted.end(), v.begin(), v.end());
    EXPECT_LE(h.pOpenState()->iHeight(), LIMIT + 1) << "step " << iStep;
    EXPECT_LE(v.size(), 1u);
    if (iStep <= LIMIT + 1) {
      EXPECT_TRUE(v.empty()) << "step " << iStep;
    }
  }
  // States 1 .. 12 - LIMIT - 1 are cut off, oldest first.
  std::vector<int> vExpected;
  for (int i = 1; i <= 12 - LIMIT - 1; ++i) vExpected.push_back(i);
  EXPECT_EQ(vAllDeleted, vExpected);
  EXPECT_EQ(h.w4StateCount(), static_cast<uint32_t>(LIMIT + 2));
  EXPECT_EQ(h.pStateById(1), nullptr);

  // The deletion recorded in a cut-off state became final.
  EXPECT_EQ(UndoTstThing::iLive, 1);

  // The oldest kept state still restores its version; the newest comes back.
  State* pOldest = h.pFirstState();
  while (pOldest->pPredecessor()) pOldest = pOldest->pPredecessor();
  EXPECT_EQ(pOldest->sId(), 12 - LIMIT);
  EXPECT_GT(Change(pOldest->sId()), 0);
  EXPECT_EQ(pX->iValue(), (12 - LIMIT) * 10);
  EXPECT_GT(Change(12), 0);
  EXPECT_EQ(pX->iValue(), 120);

  EXPECT_TRUE(rApp().vErrors.empty()) << ::testing::PrintToString(Details());
  Rollback::KillStateHandler();
  EXPECT_EQ(UndoTstThing::iLive, 0);
  EXPECT_EQ(LogMem::w4BlockCount(), w4BlocksBefore) << "every image is given back";
  EXPECT_TRUE(rApp().vErrors.empty()) << ::testing::PrintToString(Details());
}

// Under a height limit the versions of objects that no kept step changed
// stay with the oldest kept state, step after step: undo to it and redo
// back give every object its value, with some objects changed and deleted
// on the way, and the history frees everything when it goes.
TEST_F(UndoStateTest, HeightLimitKeepsTheVersionsOfUnchangedObjects) {
  constexpr int LIMIT = 3;
  constexpr int OBJECTS = 300;
  ASSERT_EQ(Rollback::EstablishStateHandler(LIMIT), 1);
  StateHandler& h = rHandler();
  const uint32_t w4BlocksBefore = LogMem::w4BlockCount();
  std::vector<UndoTstThing*> v;
  for (int i = 0; i < OBJECTS; ++i) v.push_back(new UndoTstThing(i));
  std::map<StateId, std::map<UndoTstThing*, int>> mSnapshots;
  std::map<UndoTstThing*, int> current;
  for (int i = 0; i < OBJECTS; ++i) current[v[static_cast<size_t>(i)]] = i;
  for (int iStep = 1; iStep <= 40; ++iStep) {
    for (int k = 0; k < 3; ++k) {
      UndoTstThing* p = v[static_cast<size_t>((iStep * 37 + k * 11) % OBJECTS)];
      if (!current.count(p)) continue;
      p->ValueSet(iStep * 1000 + k);
      current[p] = iStep * 1000 + k;
    }
    if (iStep % 7 == 0) {
      UndoTstThing* p = v[static_cast<size_t>(iStep)];
      if (current.erase(p)) DeleteIfAllowed(p);
    }
    mSnapshots[h.sOpenStateId()] = current;
    Next();
    ASSERT_EQ(AwakeLineFault(h), "") << "step " << iStep;
  }
  State* pOldest = h.pFirstState();
  while (pOldest->pPredecessor()) pOldest = pOldest->pPredecessor();
  const StateId sNewest = h.pOpenState()->pPredecessor()->sId();
  for (StateId s : {pOldest->sId(), sNewest, pOldest->sId()}) {
    ASSERT_GT(Change(s), 0);
    for (auto& [p, iValue] : mSnapshots[s]) ASSERT_EQ(p->iValue(), iValue) << "state " << s;
    ASSERT_EQ(AwakeLineFault(h), "");
  }
  EXPECT_TRUE(rApp().vErrors.empty()) << ::testing::PrintToString(Details());
  Rollback::KillStateHandler();
  EXPECT_EQ(UndoTstThing::iLive, 0);
  EXPECT_EQ(LogMem::w4BlockCount(), w4BlocksBefore);
  EXPECT_EQ(BulletinPool::w4BlocksInUse(), 0u);
}

// Pruning also cuts off branches that cannot reach the kept state.
TEST_F(UndoStateTest, HeightLimitDiscardsOtherBranches) {
  ASSERT_EQ(Rollback::EstablishStateHandler(2), 1);
  StateHandler& h = rHandler();
  auto* pX = new UndoTstThing(0);
  Next();                                      // 2
  pX->ValueSet(1);
  Next();                                      // 3
  auto* pBranchOnly = new UndoTstThing(7);    // made in state 3 only
  (void)pBranchOnly;
  Next();                                      // 4
  ASSERT_EQ(Change(2), 5);                     // undo: state 5 derives from 2
  EXPECT_EQ(UndoTstThing::iLive, 2) << "the branch's object keeps its memory";
  for (int i = 0; i < 4; ++i) {
    pX->ValueSet(10 + i);
    Next();
  }
  EXPECT_EQ(h.pStateById(3), nullptr);
  EXPECT_EQ(h.pStateById(4), nullptr);
  EXPECT_EQ(UndoTstThing::iLive, 1) << "an object made only in a discarded branch is freed";
  EXPECT_TRUE(rApp().vErrors.empty()) << ::testing::PrintToString(Details());
}

// An object whose whole life lies in one state leaves nothing behind and is
// freed at its deletion; two changes in one state cost one bulletin and no
// image.
TEST_F(UndoStateTest, CreateAndDeleteInsideOneStateLeavesNoTrace) {
  Rollback::EstablishStateHandler(15);
  StateHandler& h = rHandler();
  const uint32_t w4Bulletins = BulletinPool::w4BlocksInUse();
  const uint32_t w4Blocks = LogMem::w4BlockCount();

  auto* p = new UndoTstThing(1);
  Bulletin* b = p->pBulletin();
  p->ValueSet(2);
  p->ValueSet(3);
  EXPECT_EQ(p->pBulletin(), b);
  EXPECT_EQ(h.pOpenState()->pNewestBoard()->Size(), 1u);
  EXPECT_EQ(b->w4Image(), 0u);
  EXPECT_EQ(LogMem::w4BlockCount(), w4Blocks);

  DeleteIfAllowed(p);
  EXPECT_EQ(UndoTstThing::iLive, 0);
  EXPECT_TRUE(h.pOpenState()->pNewestBoard()->bIsEmpty());
  EXPECT_EQ(BulletinPool::w4BlocksInUse(), w4Bulletins);
  EXPECT_EQ(LogMem::w4BlockCount(), w4Blocks);
  EXPECT_EQ(h.bUnchangedSinceMark(), 1);

  // Two changes of an older object in one state: one bulletin, one image
  // (of the older version), none for the open one.
  auto* pOld = new UndoTstThing(5);
  Next();
  pOld->ValueSet(6);
  Bulletin* bNew = pOld->pBulletin();
  pOld->ValueSet(7);
  EXPECT_EQ(pOld->pBulletin(), bNew);
  EXPECT_EQ(h.pOpenState()->pNewestBoard()->Size(), 1u);
  EXPECT_EQ(bNew->w4Image(), 0u);
  EXPECT_EQ(LogMem::w4BlockCount(), w4Blocks + 1);
  EXPECT_TRUE(rApp().vErrors.empty()) << ::testing::PrintToString(Details());
}

// Created in state 2, deleted in state 3: kept in memory; undo to 2 brings
// it back with its last content; once state 3's deletion is final it is
// freed, exactly once.
TEST_F(UndoStateTest, DeletedObjectSurvivesUntilTheDeletionIsFinal) {
  Rollback::EstablishStateHandler(15);
  StateHandler& h = rHandler();
  Next();  // 2
  auto* pY = new UndoTstThing(1);
  pY->ValueSet(2);
  Next();  // 3
  DeleteIfAllowed(pY);
  EXPECT_EQ(UndoTstThing::iLive, 1);
  Next();  // 4
  ASSERT_EQ(Change(2), 5);
  EXPECT_EQ(UndoTstThing::iLive, 1);
  EXPECT_EQ(pY->iValue(), 2);
  // Back to the line with the deletion; then the past up to state 3 goes.
  ASSERT_EQ(Change(4), 6);
  h.DeleteStateById(5);
  h.HeightLimitSet(1);
  Next();  // 7: cuts off everything older than state 6's predecessor
  Next();  // 8
  EXPECT_EQ(h.pStateById(3), nullptr);
  EXPECT_EQ(UndoTstThing::iLive, 0);
  EXPECT_TRUE(rApp().vErrors.empty()) << ::testing::PrintToString(Details());
}

// The state switches: refusals and their reports.
TEST_F(UndoStateTest, ChangeStateRefusals) {
  Rollback::EstablishStateHandler(15);
  StateHandler& h = rHandler();
  auto* pX = new UndoTstThing(1);
  Next();  // 2
  Next();  // 3
  h.DeleteStateById(2) ;  // has a successor: refused
  EXPECT_TRUE(bReported(">>> StateHandler::DeleteState: \tERROR - State has a successor\n"));
  rApp().vErrors.clear();

  struct Case {
    StateId sId;
    StateId sExpected;
    bool bReport;
  };
  const Case aCases[] = {
      {3, 3, false},   // the open state: nothing changes
      {99, 3, false},  // above the last id
      {-5, 3, false},  // below 0
  };
  for (const Case& c : aCases) {
    EXPECT_EQ(Change(c.sId), c.sExpected) << c.sId;
    EXPECT_EQ(h.sOpenStateId(), 3) << c.sId;
    EXPECT_EQ(h.sTopId(), 3) << c.sId;
  }
  EXPECT_TRUE(rApp().vErrors.empty());

  // A missing state (deleted) is reported; the open state stays open and
  // keeps recording.
  ASSERT_EQ(Change(1), 4);
  ASSERT_EQ(h.DeleteStateById(3), 3);
  EXPECT_EQ(Change(3), -1);
  EXPECT_TRUE(bReported(">>> StateHandler::ChangeState: \tERROR - State with given Id not found\n"));
  EXPECT_EQ(h.sOpenStateId(), 4);
  pX->ValueSet(9);
  EXPECT_EQ(pX->pBulletin()->pState()->sId(), 4);

  rApp().vErrors.clear();
  EXPECT_EQ(h.DeleteState(nullptr), 0);
  EXPECT_EQ(h.DeleteStateById(77), 0);
  EXPECT_EQ(Details(), (std::vector<std::string>(2, "inconsistent data : >>> StateHandler::DeleteState: \tERROR - State "
                                                   "with given Id not found\n")));
}

// Clear keeps only the last closed state and the new open one.
TEST_F(UndoStateTest, ClearCutsHistoryToTheLastClosedState) {
  Rollback::EstablishStateHandler(0);
  StateHandler& h = rHandler();
  auto* pX = new UndoTstThing(1);
  Next();
  pX->ValueSet(2);
  Next();
  EXPECT_EQ(h.Clear(aIds, iCount), 0) << "without height limit nothing is cleared";
  EXPECT_EQ(h.w4StateCount(), 3u);
  Rollback::KillStateHandler();

  Rollback::EstablishStateHandler(15);
  StateHandler& h2 = rHandler();
  EXPECT_EQ(h2.Clear(aIds, iCount), 0) << "the first state has no predecessor";
  pX = new UndoTstThing(1);
  for (int i = 2; i <= 4; ++i) {
    pX->ValueSet(i);
    Next();
  }
  // Open state 4; its predecessor 3 is kept, 1 and 2 go.
  const StateId sNew = h2.Clear(aIds, iCount);
  EXPECT_EQ(sNew, 5);
  EXPECT_EQ(Deleted(), (std::vector<int>{2, 1}));
  EXPECT_EQ(h2.pOpenState()->pPredecessor(), h2.pStateById(3));
  EXPECT_EQ(h2.pStateById(3)->pPredecessor(), nullptr);
  EXPECT_EQ(h2.DeleteStateById(4), 4);
  EXPECT_EQ(pX->iValue(), 4);
  pX->ValueSet(5);
  Next();
  ASSERT_GT(Change(3), 0);
  EXPECT_EQ(pX->iValue(), 4);
  EXPECT_TRUE(rApp().vErrors.empty()) << ::testing::PrintToString(Details());
}

TEST_F(UndoStateTest, MarkAndHeightLimit) {
  Rollback::EstablishStateHandler(15);
  StateHandler& h = rHandler();
  h.Mark();
  EXPECT_EQ(h.bUnchangedSinceMark(), 1);
  auto* pX = new UndoTstThing(1);
  EXPECT_EQ(h.bUnchangedSinceMark(), 0);
  Next();
  h.Mark();
  EXPECT_EQ(h.bUnchangedSinceMark(), 1);
  pX->ValueSet(2);
  EXPECT_EQ(h.bUnchangedSinceMark(), 0);

  h.HeightLimitSet(5);
  EXPECT_EQ(h.HeightLimitGet(), 5);
  Rollback::KillStateHandler();
  Rollback::EstablishStateHandler(0);
  Rollback::HeightLimitSet(5);
  EXPECT_EQ(Rollback::HeightLimitGet(), 0) << "a handler made without limit stays without limit";
}

// Random histories against a model: after every switch the objects of the
// target version hold exactly the values they had when that version was
// closed; objects are freed exactly once, all of them when the history goes.
TEST_F(UndoStateTest, RandomHistoriesMatchTheirSnapshots) {
  for (unsigned uSeed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    for (int iLimit : {0, 1, 3}) {
      std::mt19937 rng(uSeed);
      auto iRand = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
      Rollback::EstablishStateHandler(iLimit);
      StateHandler& h = rHandler();
      using Version = std::map<UndoTstThing*, int>;
      std::map<StateId, Version> mSnapshots;
      Version current;
      int iNextValue = 1;
      for (int iOp = 0; iOp < 400; ++iOp) {
        const int iKind = iRand(10);
        if (iKind < 2 || current.empty()) {
          auto* p = new UndoTstThing(iNextValue);
          current[p] = iNextValue++;
        } else if (iKind < 5) {
          auto it = std::next(current.begin(), iRand(static_cast<int>(current.size())));
          it->first->ValueSet(iNextValue);
          it->second = iNextValue++;
        } else if (iKind < 6) {
          auto it = std::next(current.begin(), iRand(static_cast<int>(current.size())));
          DeleteIfAllowed(it->first);
          current.erase(it);
        } else if (iKind < 8) {
          mSnapshots[h.sOpenStateId()] = current;
          Next();
        } else if (iKind < 9) {
          std::vector<StateId> vIds;
          for (State* pS = h.pFirstState(); pS; pS = pS->pNextState())
            if (pS != h.pOpenState()) vIds.push_back(pS->sId());
          if (vIds.empty()) continue;
          const StateId sTarget = vIds[static_cast<size_t>(iRand(static_cast<int>(vIds.size())))];
          mSnapshots[h.sOpenStateId()] = current;
          ASSERT_GT(Change(sTarget), 0) << uSeed << "/" << iLimit << " op " << iOp;
          current = mSnapshots[sTarget];
          for (auto& [p, iValue] : current) ASSERT_EQ(p->iValue(), iValue) << uSeed << "/" << iLimit << " op " << iOp;
        } else {
          // Drops a leaf version other than the open one, as undo does.
          std::vector<StateId> vLeaves;
          for (State* pS = h.pFirstState(); pS; pS = pS->pNextState()) {
            bool bLeaf = pS != h.pOpenState();
            for (State* pT = h.pFirstState(); pT && bLeaf; pT = pT->pNextState()) bLeaf = pT->pPredecessor() != pS;
            if (bLeaf) vLeaves.push_back(pS->sId());
          }
          if (vLeaves.empty()) continue;
          const StateId sDrop = vLeaves[static_cast<size_t>(iRand(static_cast<int>(vLeaves.size())))];
          ASSERT_EQ(h.DeleteStateById(sDrop), sDrop);
          mSnapshots.erase(sDrop);
        }
        if (iLimit > 0) {
          ASSERT_LE(h.pOpenState()->iHeight(), iLimit + 1);
        }
        ASSERT_EQ(h.pAwakeLine(), h.pOpenState()) << uSeed << "/" << iLimit << " op " << iOp;
        ASSERT_EQ(AwakeLineFault(h), "") << uSeed << "/" << iLimit << " op " << iOp;
      }
      ASSERT_GE(UndoTstThing::iLive, static_cast<int>(current.size()));
      Rollback::KillStateHandler();
      EXPECT_EQ(UndoTstThing::iLive, 0) << uSeed << "/" << iLimit;
      EXPECT_EQ(BulletinPool::w4BlocksInUse(), 0u);
      ASSERT_TRUE(rApp().vErrors.empty()) << ::testing::PrintToString(Details());
    }
  }
}

// ---------------------------------------------------------------- exact undo and redo of containers

// The texts of a logged list, in order.
std::vector<std::string> ListTexts(const XLinkList& rList) {
  std::vector<std::string> v;
  for (XLink* p = rList.pFirst(); p && p != XNILLINK && !p->bIsNil(); p = p->pLinkNext()) {
    XObject* pObj = XLinkList::pElementOf(p);
    v.push_back(static_cast<UndoATstString*>(pObj)->rText().pcStr());
    if (p == rList.pLast()) break;
  }
  return v;
}

TEST_F(UndoStateTest, UndoAndRedoOfListChangesRestoreExactContents) {
  Rollback::EstablishStateHandler(15);
  auto* pList = new XLinkListLogged();
  auto* pA = new UndoATstString("a");
  auto* pB = new UndoATstString("b");
  auto* pC = new UndoATstString("c");
  pList->ObjAdd(pA);
  pList->ObjAdd(pB);
  std::vector<StateId> vStates{Step()};
  std::vector<std::vector<std::string>> vExpected{{"a", "b"}};

  pList->ObjAddFirst(pC);
  pList->ObjRemove(pA);
  vStates.push_back(Step());
  vExpected.push_back({"c", "b"});

  pList->ObjAdd(pA);
  pList->RemoveLink(pList->pFirst());  // "c" leaves; its wrapper is kept by undo
  vStates.push_back(Step());
  vExpected.push_back({"b", "a"});

  pList->RemoveAll();
  vStates.push_back(Step());
  vExpected.push_back({});

  // Undo step by step, then redo step by step.
  for (size_t i = vStates.size(); i-- > 0;) {
    ASSERT_GT(Change(vStates[i]), 0);
    EXPECT_EQ(ListTexts(*pList), vExpected[i]) << "undo to " << i;
    EXPECT_EQ(pList->Size(), static_cast<int32_t>(vExpected[i].size()));
  }
  for (size_t i = 0; i < vStates.size(); ++i) {
    ASSERT_GT(Change(vStates[i]), 0);
    EXPECT_EQ(ListTexts(*pList), vExpected[i]) << "redo to " << i;
  }
  // Work on after an undo: the list takes the new branch.
  ASSERT_GT(Change(vStates[1]), 0);
  pList->ObjAdd(pA);
  Next();
  EXPECT_EQ(ListTexts(*pList), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_TRUE(rApp().vErrors.empty()) << ::testing::PrintToString(Details());
}

// The structure of a tree: each node's name, depth and parent, pre-order.
std::string TreeForm(UndoATstNode* pRoot) {
  std::string s;
  struct Walk {
    static void Visit(XNode* p, std::string& r) {
      auto* pN = static_cast<UndoATstNode*>(p);
      r += std::string(pN->_sName.pcStr()) + "@" + std::to_string(pN->iDepth());
      if (p->iChildCount() > 0) {
        r += "(";
        for (XNode* pC = p->pFirstChild(); pC; pC = pC->pNextSibling()) Visit(pC, r);
        r += ")";
      }
      r += " ";
    }
  };
  Walk::Visit(pRoot, s);
  return s;
}

TEST_F(UndoStateTest, UndoAndRedoOfTreeChangesRestoreExactStructure) {
  Rollback::EstablishStateHandler(15);
  auto* pRoot = new UndoATstNode("root");
  auto* pA = new UndoATstNode("a", pRoot);
  auto* pB = new UndoATstNode("b", pRoot);
  auto* pA1 = new UndoATstNode("a1", pA);
  std::vector<StateId> vStates{Step()};
  std::vector<std::string> vForms{TreeForm(pRoot)};

  pA1->SetParent(pB);                           // move a subtree
  auto* pB2 = new UndoATstNode("b2", pB);
  (void)pB2;
  vStates.push_back(Step());
  vForms.push_back(TreeForm(pRoot));

  pB->SetParent(pA);                            // deeper: depths follow
  pA->NameSet("a-renamed-with-a-much-longer-name");
  vStates.push_back(Step());
  vForms.push_back(TreeForm(pRoot));

  DeleteIfAllowed(pA);                          // erases a's subtree
  vStates.push_back(Step());
  vForms.push_back(TreeForm(pRoot));
  EXPECT_EQ(vForms.back(), "root@0 ");
  EXPECT_NE(vForms[2], vForms[1]);

  for (size_t i = vStates.size(); i-- > 0;) {
    ASSERT_GT(Change(vStates[i]), 0);
    EXPECT_EQ(TreeForm(pRoot), vForms[i]) << "undo to " << i;
  }
  for (size_t i = 0; i < vStates.size(); ++i) {
    ASSERT_GT(Change(vStates[i]), 0);
    EXPECT_EQ(TreeForm(pRoot), vForms[i]) << "redo to " << i;
  }
  EXPECT_TRUE(rApp().vErrors.empty()) << ::testing::PrintToString(Details());
}

// A node made only in a discarded branch is freed by the undo system while
// its bytes still name a parent of that branch; freeing it must leave the
// live tree alone. Disabled until the node's destructor skips unlinking for
// objects the undo system frees (their log mode reads LOG_UNDEFINED then).
TEST_F(UndoStateTest, NodesOfADiscardedBranchAreFreedWithoutTouchingTheLiveTree) {
  Rollback::EstablishStateHandler(15);
  auto* pRoot = new UndoATstNode("root");
  auto* pB = new UndoATstNode("b", pRoot);
  const StateId sFirst = Step();
  new UndoATstNode("b2", pB);
  Step();
  ASSERT_GT(Change(sFirst), 0);
  new UndoATstNode("c", pRoot);
  Step();
  ASSERT_GT(rHandler().Clear(aIds, iCount), 0);  // the branch with b2 goes
  EXPECT_EQ(TreeForm(pRoot), "root@0(b@1 c@1 ) ");
  EXPECT_TRUE(rApp().vErrors.empty()) << ::testing::PrintToString(Details());
}

TEST_F(UndoStateTest, UndoAndRedoOfStringChangesRestoreExactTexts) {
  Rollback::EstablishStateHandler(15);
  auto* pS = new UndoATstString("short");
  const std::string sLong(5000, 'x');  // larger than a log-memory page
  const std::vector<std::string> vTexts{"short", sLong + "!", "", "a\tb\nc", "end"};
  std::vector<StateId> vStates{Step()};
  for (size_t i = 1; i < vTexts.size(); ++i) {
    pS->ValueTextSet(vTexts[i].c_str());
    vStates.push_back(Step());
  }
  for (size_t i = vStates.size(); i-- > 0;) {
    ASSERT_GT(Change(vStates[i]), 0);
    EXPECT_EQ(std::string(pS->rText().pcStr()), vTexts[i]) << "undo to " << i;
  }
  for (size_t i = 0; i < vStates.size(); ++i) {
    ASSERT_GT(Change(vStates[i]), 0);
    EXPECT_EQ(std::string(pS->rText().pcStr()), vTexts[i]) << "redo to " << i;
  }
  EXPECT_TRUE(rApp().vErrors.empty()) << ::testing::PrintToString(Details());
}

// ---------------------------------------------------------------- reports of the handler

TEST_F(UndoStateTest, ObjectMadeBeforeTheHandlerIsReportedOnChange) {
  auto* pEarly = new UndoTstThing(1);  // no handler yet: no bulletin
  Rollback::EstablishStateHandler(15);
  pEarly->ValueSet(2);
  EXPECT_EQ(Details(), (std::vector<std::string>{
                           "inconsistent data : >>> StateHandler::RecordChange: \tERROR - backup called for element "
                           "not created with logging or Rollback enabled\n"}));
  rApp().vErrors.clear();
  Rollback::KillStateHandler();
  delete pEarly;
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(UndoStateTest, LeavingWithoutOpenStateIsReportedAndNextStateStartsAfresh) {
  Rollback::EstablishStateHandler(15);
  StateHandler& h = rHandler();
  ASSERT_NE(h._LeaveState(0), nullptr);
  EXPECT_EQ(h._LeaveState(0), nullptr);
  EXPECT_TRUE(bReported(">>> StateId StateHandler::_LeaveState: \tERROR - there is no open State\n"));
  rApp().vErrors.clear();
  const StateId s = Next();
  EXPECT_TRUE(bReported(">>> StateId StateHandler::_LeaveState: \tERROR - there is no open State\n"));
  EXPECT_EQ(s, 2);
  EXPECT_EQ(h.pOpenState()->pPredecessor(), nullptr);
  rApp().vErrors.clear();
  EXPECT_EQ(h._EnterState("again", nullptr), 2);
  EXPECT_TRUE(bReported(">>> StateHandler::_EnterState: \tERROR - Statehandler is open\n"));
}

// ---------------------------------------------------------------- image coverage

// The image covers objects of classes declared with the class macro, and of
// subclasses that add no fields; a subclass that adds fields without the
// macro is found.
TEST_F(UndoStateTest, ImageShortfallFindsClassesWithoutTheirOwnClassObject) {
  UndoTstThing thing(1);
  UndoATstString text("t");
  UndoATstNode node("n");
  UndoTstThingPlainSubclass plain;
  UndoTstThingWithoutClass without;
  EXPECT_EQ(BulletinImageShortfall(&thing), 0u);
  EXPECT_EQ(BulletinImageShortfall(&text), 0u);
  EXPECT_EQ(BulletinImageShortfall(&node), 0u);
  EXPECT_EQ(BulletinImageShortfall(&plain), 0u);
  EXPECT_GE(BulletinImageShortfall(&without), static_cast<uint32_t>(sizeof(double) + sizeof(int) * 6));
}

// Logging such an object is reported when its first image is taken, once
// per class; objects of declared classes are never reported.
TEST_F(UndoStateTest, LoggingAnObjectWhoseImageMissesFieldsIsReported) {
  Rollback::EstablishStateHandler(15);
  auto* pGood = new UndoTstThing(1);
  auto* pBad = new UndoTstThingWithoutClass();
  auto* pBad2 = new UndoTstThingWithoutClass();
  Next();
  pGood->ValueSet(2);
  EXPECT_TRUE(rApp().vErrors.empty()) << ::testing::PrintToString(Details());
  pBad->ExtraSet(1.5);
  ASSERT_EQ(rApp().vErrors.size(), 1u) << ::testing::PrintToString(Details());
  EXPECT_TRUE(bReported(">>> Bulletin::ImageTake: \tERROR - logged object of a class without its own class object "
                        "(derived from UndoTstThing"))
      << ::testing::PrintToString(Details());
  pBad2->ExtraSet(2.5);
  EXPECT_EQ(rApp().vErrors.size(), 1u) << "reported once per class";
}

// ---------------------------------------------------------------- the bulletin pool

TEST_F(UndoStateTest, BulletinPoolHandsOutChunksOfHundredAndGivesEmptyChunksBack) {
  const uint32_t w4Chunks = BulletinPool::w4ChunkCount();
  const uint32_t w4InUse = BulletinPool::w4BlocksInUse();
  if (w4InUse != 0) GTEST_SKIP() << "bulletins left by another test";
  std::vector<void*> v;
  for (int i = 0; i < 100; ++i) v.push_back(BulletinPool::pAlloc(sizeof(Bulletin)));
  EXPECT_EQ(BulletinPool::w4ChunkCount(), w4Chunks + 1);
  v.push_back(BulletinPool::pAlloc(sizeof(Bulletin)));
  EXPECT_EQ(BulletinPool::w4ChunkCount(), w4Chunks + 2);

  // A block freed from the full first chunk makes that chunk current again.
  void* pFreed = v[10];
  BulletinPool::Free(pFreed, sizeof(Bulletin));
  EXPECT_EQ(BulletinPool::pAlloc(sizeof(Bulletin)), pFreed);
  EXPECT_EQ(BulletinPool::w4ChunkCount(), w4Chunks + 2);

  // Another size goes to the heap.
  void* pOther = BulletinPool::pAlloc(sizeof(Bulletin) + 8);
  EXPECT_EQ(BulletinPool::w4ChunkCount(), w4Chunks + 2);
  BulletinPool::Free(pOther, sizeof(Bulletin) + 8);

  // The second chunk goes as soon as its one block is free.
  BulletinPool::Free(v.back(), sizeof(Bulletin));
  v.pop_back();
  EXPECT_EQ(BulletinPool::w4ChunkCount(), w4Chunks + 1);
  for (void* p : v) BulletinPool::Free(p, sizeof(Bulletin));
  EXPECT_EQ(BulletinPool::w4ChunkCount(), w4Chunks);
  EXPECT_EQ(BulletinPool::w4BlocksInUse(), w4InUse);
}

}  // namespace
