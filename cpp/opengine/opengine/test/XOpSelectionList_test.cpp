// Selection lists: free of redundancy when objects and their containers are
// added and removed, expansion of boards and groups, the list following its
// objects through split, merge and erase, the display marks, and the set
// operations between lists.
#include "opengine/opengine/XOpSelectionList.h"

#include <gtest/gtest.h>

#include <string>

#include "opengine/opengine/XOpGroup.h"
#include "opengine/opengine/XOpSkB3.h"
#include "opengine/opengine/test/CtxTestSupport.h"

namespace {

// board
//   outer (group)
//     a, b
//     inner (group)
//       c
//   d
class SelectionTest : public CtxTest {
 protected:
  void SetUp() override {
    CtxTest::SetUp();
    pBoard = Keep(new XOpSkB3("board"));
    pOuter = new XOpGroup("outer");
    pInner = new XOpGroup("inner");
    pA = new CtxTstElem("a");
    pB = new CtxTstElem("b");
    pC = new CtxTstElem("c");
    pD = new CtxTstElem("d");
    pBoard->AddChild(pOuter);
    pOuter->AddChild(pA);
    pOuter->AddChild(pB);
    pOuter->AddChild(pInner);
    pInner->AddChild(pC);
    pBoard->AddChild(pD);
    pList = Keep(new XOpSelectionList(0));
  }
  void TearDown() override {
    // Lists go first: their links hang on the objects.
    std::swap(vKeep[0], vKeep[1]);
    CtxTest::TearDown();
  }
  std::string Sel(XOpSelectionListBase* p = nullptr) const {
    std::string s;
    for (XObject* pObj : (p ? p : pList)->vObjects()) s += (s.empty() ? "" : " ") + edit.Name(pObj);
    return s;
  }
  XOpSkB3* pBoard;
  XOpGroup *pOuter, *pInner;
  CtxTstElem *pA, *pB, *pC, *pD;
  XOpSelectionList* pList;
};

TEST_F(SelectionTest, AddingKeepsTheSelectionFreeOfRedundancy) {
  struct Case {
    const char* pcName;
    std::vector<int> vAdd;  // 0 outer, 1 inner, 2 a, 3 c, 4 d
    int32_t iFlags;
    const char* pcExpected;
  } aCases[] = {
      {"element under a selected group is not added", {0, 2}, 0, "outer"},
      {"element deep under a selected group", {0, 3}, 0, "outer"},
      {"without check the element is added as well", {0, 2}, XOpSelectionListBase::SEL_NO_CHECK, "outer a"},
      {"a group replaces its selected elements", {2, 3, 4, 0}, 0, "d outer"},
      {"a group under a selected group is not added", {0, 1}, 0, "outer"},
      {"the same object twice", {4, 4}, 0, "d"},
      {"group members instead of the group", {0}, XOpSelectionListBase::SEL_GROUP_MEMBERS, "a b c"},
  };
  for (const Case& c : aCases) {
    pList->Clear();
    XObject* apObj[] = {pOuter, pInner, pA, pC, pD};
    for (int i : c.vAdd) pList->AddObject(apObj[i], c.iFlags);
    EXPECT_EQ(Sel(), c.pcExpected) << c.pcName;
  }
}

TEST_F(SelectionTest, BoardsExpandIntoTheirElements) {
  pList->AddObject(pBoard, XOpSelectionListBase::SEL_EXPAND);
  EXPECT_EQ(Sel(), "a b c d");
  EXPECT_EQ(edit.Take(), (std::vector<std::string>{"begin", "end"}));
  // Removing with the expansion takes each element out again.
  pList->RemoveObject(pBoard, XOpSelectionListBase::SEL_EXPAND);
  EXPECT_EQ(Sel(), "");
  // Without the flag the board itself is selected.
  pList->AddObject(pBoard, 0);
  EXPECT_EQ(Sel(), "board");
  pList->AddObject(pA, 0);
  EXPECT_EQ(Sel(), "board");
}

TEST_F(SelectionTest, RemovingAnElementSelectedThroughItsGroupRemovesTheGroup) {
  pList->AddObject(pOuter, 0);
  pList->AddObject(pD, 0);
  pList->RemoveObject(pC, 0);  // an element removes only itself
  EXPECT_EQ(Sel(), "outer d");
  pList->RemoveSel(pC);  // c is selected only through outer
  EXPECT_EQ(Sel(), "d");
  pList->AddObject(pOuter, 0);
  pList->RemoveObject(pInner, 0);  // a group without flag 1: the same
  EXPECT_EQ(Sel(), "d");
  // Removing members of a group removes those selected.
  pList->AddObject(pOuter, XOpSelectionListBase::SEL_GROUP_MEMBERS);
  EXPECT_EQ(pList->RemoveGroupMembers(pInner, OpTypeSet{XOpElement::ClassObj()},
                                      XOpSelectionListBase::SEL_GROUP_MEMBERS),
            1);
  EXPECT_EQ(Sel(), "d a b");
}

TEST_F(SelectionTest, GroupParentFollowsTheSelectedGroups) {
  pList->AddObject(pInner, 0);
  pList->AddObject(pD, 0);
  pList->GroupParentSet(pOuter);
  pList->Remove(pD);
  EXPECT_EQ(pList->pGroupParent(), pOuter);
  pList->Remove(pInner);  // the last selected group
  EXPECT_EQ(pList->pGroupParent(), nullptr);
}

TEST_F(SelectionTest, ListFollowsSplitMergeAndErase) {
  pList->AddObject(pA, 0);
  pList->AddObject(pD, 0);
  pList->HighlightOn();
  edit.Take();

  // A split part joins the selection unmarked.
  auto* pPart = new CtxTstElem("a2");
  pOuter->AddChild(pPart);
  pA->AttSplitOwner(pPart);
  EXPECT_EQ(Sel(), "a d a2");
  EXPECT_EQ(edit.Take(), std::vector<std::string>{});

  // A merged object joins the selection.
  pA->AttMergeOwner(pB, 0);
  EXPECT_EQ(Sel(), "a d a2 b");
  EXPECT_EQ(edit.Take(), std::vector<std::string>{"mark b"});

  // An erased object drops out.
  pOuter->UnhookChild(pPart, 1);
  if (pPart->Erase()) delete pPart;
  EXPECT_EQ(Sel(), "a d b");
  pInner->AddChild(new CtxTstElem("spare"));  // the tree stays usable
  pBoard->UnhookChild(pD, 1);
  if (pD->Erase()) delete pD;
  EXPECT_EQ(Sel(), "a b");

  // The list's dependents hear when its last object goes.
  struct Listener : XObject {
    Listener() : XObject(XObject::ClassObj()) {}
    void Update(XObject*, XUpdatePara*) override { ++iCount; }
    int iCount = 0;
  } listener;
  pList->Remove(pB);
  pList->AddDependent(&listener);
  pOuter->UnhookChild(pA, 1);
  if (pA->Erase()) delete pA;
  EXPECT_EQ(Sel(), "");
  EXPECT_EQ(listener.iCount, 1);
  pList->RemoveDependent(&listener);
}

TEST_F(SelectionTest, MarksFollowTheHighlightedSwitch) {
  pList->AddObject(pA, 0);
  pList->HighlightSet(1);  // not highlighted: nothing
  EXPECT_TRUE(edit.Take().empty());
  pList->HighlightOn();
  EXPECT_EQ(edit.Take(), (std::vector<std::string>{"begin", "lock", "mark a", "unlock", "end"}));
  pList->HighlightOn();
  EXPECT_TRUE(edit.Take().empty());
  pList->AddObject(pD, 0);
  pList->Remove(pA);
  EXPECT_EQ(edit.Take(), (std::vector<std::string>{"mark d", "unmark a"}));
  // A copy of a highlighted list marks its objects.
  auto* pCopy = Keep(new XOpSelectionList(*pList));
  EXPECT_EQ(Sel(pCopy), "d");
  EXPECT_EQ(edit.Take(), std::vector<std::string>{"mark d"});
  pList->Clear();
  EXPECT_EQ(edit.Take(), (std::vector<std::string>{"begin", "lock", "unmark d", "unlock", "end"}));
  EXPECT_EQ(pList->bHighlighted(), 1);
}

TEST_F(SelectionTest, SetOperationsBetweenLists) {
  auto* pOther = Keep(new XOpSelectionList(0));
  pOther->AddObject(pA, 0);
  pOther->AddObject(pInner, 0);
  pList->AddObject(pD, 0);

  // No object of the kinds: neither list changes.
  pList->MoveKinds(*pOther, OpTypeSet{XOpSkB3::ClassObj()});
  EXPECT_EQ(Sel(), "d");
  EXPECT_EQ(Sel(pOther), "a inner");

  pList->MoveKinds(*pOther, OpTypeSet{XOpGroup::ClassObj()});
  EXPECT_EQ(Sel(), "d inner");
  EXPECT_EQ(Sel(pOther), "a");

  pList->AddAll(*pOther);
  EXPECT_EQ(Sel(), "d inner a");
  pList->Intersect(*pOther, OpTypeSet{XOpElement::ClassObj()});
  EXPECT_EQ(Sel(), "inner a");

  pOther->AddObject(pD, 0);
  pList->MoveAll(*pOther);
  EXPECT_EQ(Sel(), "inner a d");
  EXPECT_EQ(Sel(pOther), "");

  *pOther = *pList;
  EXPECT_EQ(Sel(pOther), "inner a d");
  pOther->RemoveElements3D();
  EXPECT_EQ(Sel(pOther), "");
  EXPECT_EQ(pList->AddFromList(*pOther, OpTypeSet{XOpElement::ClassObj()}, nullptr, 0), 0);
  EXPECT_TRUE(pList->bHas3D());
  EXPECT_FALSE(pList->bHas2D());
}

}  // namespace

namespace {

class SelectionUndoTest : public OpUndoTest {
 protected:
  void SetUp() override {
    OpUndoTest::SetUp();
    OpEditHooksSet(&edit);
  }
  void TearDown() override {
    OpEditHooksSet(nullptr);
    OpUndoTest::TearDown();
  }
  RecordingEditHooks edit;
};

// Every change of a list and of its objects' attribute chains goes back with
// undo and comes again with redo.
TEST_F(SelectionUndoTest, ChangesOfTheListAreUndone) {
  auto* pBoard = new XOpSkB3("board");
  auto* pGroup = new XOpGroup("grp");
  auto* pA = new CtxTstElem("a");
  auto* pB = new CtxTstElem("b");
  pBoard->AddChild(pGroup);
  pGroup->AddChild(pA);
  pGroup->AddChild(pB);
  auto* pList = new XOpSelectionList(0);
  auto fnPicture = [&] {
    std::string s;
    for (XObject* p : pList->vObjects()) s += edit.Name(p) + " ";
    for (AttrOwner* p : std::vector<AttrOwner*>{pGroup, pA, pB}) s += p->bAttEmpty() ? "-" : "L";
    return s + " v" + std::to_string(pList->iValue());
  };
  std::vector<StateId> vStates{Next()};
  std::vector<std::string> vPictures{fnPicture()};
  pList->AddObject(pA, 0);
  pList->AddObject(pB, 0);
  vStates.push_back(Next());
  vPictures.push_back(fnPicture());
  pList->AddObject(pGroup, 0);  // replaces a and b
  pList->ValueSet(4);
  vStates.push_back(Next());
  vPictures.push_back(fnPicture());
  pList->Clear();
  pList->AddObject(pB, 0);
  vStates.push_back(Next());
  vPictures.push_back(fnPicture());
  ASSERT_EQ(vPictures[2], "grp L-- v4");
  UndoRedoCompare(vStates, vPictures, fnPicture);
  EXPECT_TRUE(Reports().empty());
  DeleteIfAllowed(pList);
  DeleteIfAllowed(pBoard);
}

}  // namespace
