// Attributes under undo: chain changes, shared-list changes and the
// reactions of attributes to owner events come back exactly on undo and go
// again on redo, step by step in both directions.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kernel/cadkernel/attribute/AttrOwner.h"
#include "kernel/cadkernel/attribute/XAttribute.h"
#include "kernel/cadkernel/attribute/XDAttList.h"
#include "kernel/cadkernel/attribute/test/SharedListTestSupport.h"
#include "kernel/syskernel/arithmetic/Array.h"
#include "kernel/syskernel/xobject/Rollback.h"
#include "kernel/syskernel/xobject/UndoState.h"
#include "tests/support/TestApplic.h"

namespace {

using kalvtest::KalvTest;

class AttrUndoTest : public KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    rApp().bErrorContinue = true;
    ASSERT_EQ(Rollback::EstablishStateHandler(15), 1);
  }
  void TearDown() override {
    // The history frees every object made in it, in its own order: an owner
    // freed after its attributes must not walk its chain.
    if (Rollback::pStateHandler()) {
      Next();
      Rollback::KillStateHandler();
    }
    KalvTest::TearDown();
  }
  SLOwner* Owner(int32_t iId) {
    vOwners.push_back(new SLOwner(iId));
    return vOwners.back();
  }
  // Closes the open state (one step) and returns its id: undo and redo to
  // that id bring back the data as the step left it.
  StateId Next() {
    const StateId sClosed = Rollback::pStateHandler()->sOpenStateId();
    iCount = 0;
    Rollback::pStateHandler()->NextState(aIds, iCount, "");
    return sClosed;
  }
  StateId Change(StateId sId) {
    iCount = 0;
    return Rollback::pStateHandler()->ChangeState(sId, aIds, iCount, "");
  }
  std::vector<std::string> Reports() {
    std::vector<std::string> v;
    for (const kalvtest::ErrorReport& r : rApp().vErrors) v.push_back(r.sText);
    return v;
  }

  // A picture of the data after one step, and the steps recorded.
  using Picture = std::function<std::string()>;
  // Undoes step by step to the first state, then redoes step by step to the
  // last, comparing the picture with the one taken when each step closed.
  void UndoRedoCompare(const std::vector<StateId>& vStates, const std::vector<std::string>& vPictures,
                       const Picture& fnPicture) {
    for (size_t i = vStates.size(); i-- > 0;) {
      ASSERT_GT(Change(vStates[i]), 0);
      EXPECT_EQ(fnPicture(), vPictures[i]) << "undo to step " << i;
    }
    for (size_t i = 0; i < vStates.size(); ++i) {
      ASSERT_GT(Change(vStates[i]), 0);
      EXPECT_EQ(fnPicture(), vPictures[i]) << "redo to step " << i;
    }
  }

  ArrayI4 aIds{0};
  int iCount = 0;
  std::vector<SLOwner*> vOwners;
};

// The owner's chain as "<id> <id> L" (L: a link of a shared list), after
// checking the chain against its ends and every attribute's owner.
std::string ChainOf(AttrOwner& rOwner) {
  std::string s;
  XAttribute* pLast = nullptr;
  int iGuard = 0;
  for (XAttribute* p = rOwner.pAttFirst(); p != XAttribute::pNilAtt() && ++iGuard < 100; p = p->pNext()) {
    EXPECT_NE(p, nullptr);
    if (!p) break;
    EXPECT_EQ(p->pOwner(), &rOwner);
    if (!s.empty()) s += " ";
    auto* pAtt = dynamic_cast<SLAtt*>(p);
    s += pAtt ? std::to_string(pAtt->_iId) : std::string(p->bIsKindOf(XDAttLink::ClassObj()) ? "L" : "?");
    pLast = p;
  }
  EXPECT_EQ(rOwner.pAttLast(), pLast ? pLast : XAttribute::pNilAtt());
  return s;
}

SLAtt* Attach(AttrOwner& rOwner, int32_t iId) {
  auto* p = new SLAtt(iId);
  p->OwnerSet(&rOwner);
  rOwner.AddAtt(p);
  return p;
}

std::string IdsText(XDAttList& rList) {
  std::string s;
  for (int32_t i : sltest::Ids(rList)) s += std::to_string(i) + " ";
  // The position cache must fit the restored chain: every index answers the
  // object of the walk.
  std::string sAt;
  for (int32_t i = 0; AttrOwner* p = rList.pAt(i); ++i) sAt += std::to_string(sltest::IdOf(p)) + " ";
  EXPECT_EQ(sAt, s);
  return s;
}

TEST_F(AttrUndoTest, ChainChangesComeBackExactlyOnUndoAndRedo) {
  auto* pO1 = Owner(1);
  auto* pO2 = Owner(2);
  SLAtt* a1 = Attach(*pO1, 1);
  SLAtt* a2 = Attach(*pO1, 2);
  const Picture fnPicture = [&] { return ChainOf(*pO1) + " | " + ChainOf(*pO2); };
  std::vector<StateId> vStates{Next()};
  std::vector<std::string> vPictures{fnPicture()};
  ASSERT_EQ(vPictures.back(), "1 2 | ");

  Attach(*pO1, 3);
  a1->OwnerChange(nullptr);
  DeleteIfAllowed(a1);  // the undo history keeps it
  vStates.push_back(Next());
  vPictures.push_back(fnPicture());
  ASSERT_EQ(vPictures.back(), "2 3 | ");

  a2->OwnerChange(pO2);
  pO2->InitDynamic(1);
  vStates.push_back(Next());
  vPictures.push_back(fnPicture() + " dyn " + std::to_string(pO2->i4DynamicCount()));
  ASSERT_EQ(vPictures.back(), "3 | 2 dyn 1");

  pO2->ExitDynamic();
  pO1->AttDeleteAll();
  vStates.push_back(Next());
  vPictures.push_back(fnPicture() + " dyn " + std::to_string(pO2->i4DynamicCount()));
  ASSERT_EQ(vPictures.back(), " | 2 dyn 0");

  vPictures[0] += " dyn 0";
  vPictures[1] += " dyn 0";
  UndoRedoCompare(vStates, vPictures,
                  [&] { return fnPicture() + " dyn " + std::to_string(pO2->i4DynamicCount()); });
  EXPECT_EQ(pO2->i4OperationType(), 0);
  EXPECT_TRUE(rApp().vErrors.empty()) << ::testing::PrintToString(Reports());
}

TEST_F(AttrUndoTest, SharedListChangesComeBackExactlyOnUndoAndRedo) {
  auto* pList = new SLList;
  std::vector<SLOwner*> vObjects;
  for (int32_t i = 1; i <= 4; ++i) vObjects.push_back(Owner(i));
  const Picture fnPicture = [&] {
    std::string s = IdsText(*pList) + "|";
    for (SLOwner* p : vObjects) s += " " + std::to_string(sltest::LinkCount(*p));
    return s;
  };
  for (int i = 0; i < 3; ++i) pList->ObjAdd(vObjects[i]);
  std::vector<StateId> vStates{Next()};
  std::vector<std::string> vPictures{fnPicture()};
  ASSERT_EQ(vPictures.back(), "1 2 3 | 1 1 1 0");

  pList->OLRemove(vObjects[1]);
  auto* pLink = new SLLink;
  pLink->OwnerSet(vObjects[3]);
  vObjects[3]->AddAtt(pLink);
  pList->AttInsertAfter(nullptr, pLink);
  vStates.push_back(Next());
  vPictures.push_back(fnPicture());
  ASSERT_EQ(vPictures.back(), "4 1 3 | 1 0 1 1");

  // Deleting an object: it leaves the list; undo brings both back.
  SLOwner* pThird = vObjects[2];
  DeleteIfAllowed(pThird);
  const Picture fnWithout3 = [&] {
    std::string s = IdsText(*pList) + "|";
    for (int i : {0, 1, 3}) s += " " + std::to_string(sltest::LinkCount(*vObjects[i]));
    return s;
  };
  vStates.push_back(Next());
  vPictures.push_back(fnWithout3());
  ASSERT_EQ(vPictures.back(), "4 1 | 1 0 1");

  pList->pAt(1);  // a cache that the next step must not carry into undo
  pList->RemoveAllLinks();
  vStates.push_back(Next());
  vPictures.push_back(fnWithout3());
  ASSERT_EQ(vPictures.back(), "| 0 0 0");

  // The third object is alive again in every state before its deletion.
  for (size_t i = vStates.size(); i-- > 0;) {
    ASSERT_GT(Change(vStates[i]), 0);
    EXPECT_EQ(i < 2 ? fnPicture() : fnWithout3(), vPictures[i]) << "undo to step " << i;
  }
  EXPECT_TRUE(pList->bContainsObject(pThird));
  for (size_t i = 0; i < vStates.size(); ++i) {
    ASSERT_GT(Change(vStates[i]), 0);
    EXPECT_EQ(i < 2 ? fnPicture() : fnWithout3(), vPictures[i]) << "redo to step " << i;
  }
  EXPECT_TRUE(rApp().vErrors.empty()) << ::testing::PrintToString(Reports());
}

TEST_F(AttrUndoTest, AttributesFollowOwnerEventsAndUndoTakesTheirReactionsBack) {
  auto* pList = new SLList;
  auto* pO1 = Owner(1);
  auto* pCopy = Owner(2);
  auto* pPart = Owner(3);
  Attach(*pO1, 7);
  pList->ObjAdd(pO1);
  const Picture fnPicture = [&] {
    return ChainOf(*pO1) + " | " + ChainOf(*pCopy) + " | " + ChainOf(*pPart) + " | " + IdsText(*pList) + "op " +
           std::to_string(pO1->i4OperationType()) + "/" + std::to_string(pO1->i4DynamicCount());
  };
  std::vector<StateId> vStates{Next()};
  std::vector<std::string> vPictures{fnPicture()};
  ASSERT_EQ(vPictures.back(), "7 L |  |  | 1 op 0/0");

  // Copy and split: the plain attribute follows with a copy, the link puts
  // none on the new objects.
  pO1->AttCopyOwner(pCopy);
  pO1->AttSplitOwner(pPart);
  vStates.push_back(Next());
  vPictures.push_back(fnPicture());
  ASSERT_EQ(vPictures.back(), "7 L | 1007 | 1007 | 1 op 0/0");

  // A dynamic modification left open across a step.
  pO1->InitDynamic(1);
  pO1->InitDynamic(1);
  vStates.push_back(Next());
  vPictures.push_back(fnPicture());
  ASSERT_EQ(vPictures.back(), "7 L | 1007 | 1007 | 1 op 1/2");

  // The owner is deleted: its attributes leave it, the list loses it.
  pO1->ExitDynamic();
  pO1->ExitDynamic();
  DeleteIfAllowed(pO1);
  vStates.push_back(Next());
  const auto fnAfter = [&] { return ChainOf(*pCopy) + " | " + ChainOf(*pPart) + " | " + IdsText(*pList); };
  vPictures.push_back(fnAfter());
  ASSERT_EQ(vPictures.back(), "1007 | 1007 | ");

  for (size_t i = vStates.size(); i-- > 0;) {
    ASSERT_GT(Change(vStates[i]), 0);
    EXPECT_EQ(i < 3 ? fnPicture() : fnAfter(), vPictures[i]) << "undo to step " << i;
  }
  for (size_t i = 0; i < vStates.size(); ++i) {
    ASSERT_GT(Change(vStates[i]), 0);
    EXPECT_EQ(i < 3 ? fnPicture() : fnAfter(), vPictures[i]) << "redo to step " << i;
  }
  // Work goes on after an undo: a new branch from the copy step.
  ASSERT_GT(Change(vStates[1]), 0);
  pO1->AttCopyOwner(pPart);
  Next();
  EXPECT_EQ(ChainOf(*pPart), "1007 1007");
  EXPECT_EQ(ChainOf(*pO1), "7 L");
  EXPECT_TRUE(rApp().vErrors.empty()) << ::testing::PrintToString(Reports());
}

}  // namespace
