// The model-tree node: walks, child bookkeeping and depths, the container's
// display modes, stored forms and undo of tree edits.
#include "opengine/opengine/XOpObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "kernel/syskernel/xobject/XLink.h"
#include "opengine/opengine/test/OpTestSupport.h"

namespace {

using optest::NameOf;
using optest::Tree;

// node(C1(D) C2), each a box except the leaf D.
struct SmallTree {
  OpTstBox* pNode = new OpTstBox("node");
  OpTstBox* pC1 = new OpTstBox("C1");
  OpTstLeaf* pD = new OpTstLeaf("D");
  OpTstBox* pC2 = new OpTstBox("C2");
  SmallTree() {
    pNode->AddChild(pC1);
    pC1->AddChild(pD);
    pNode->AddChild(pC2);
  }
  ~SmallTree() {
    if (pNode && pNode->Erase()) delete pNode;
  }
};

struct Visits {
  std::vector<std::string> v;
  int iStopAt = -1;  // index of the visit that answers iStopValue
  int iStopValue = 2;
};

int Record(XOpObject* p, void* pUser) {
  auto* pV = static_cast<Visits*>(pUser);
  pV->v.push_back(NameOf(p));
  return static_cast<int>(pV->v.size()) - 1 == pV->iStopAt ? pV->iStopValue : 2;
}

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += (s.empty() ? "" : " ") + x;
  return s;
}

class XOpObjectTest : public OpTest {};

TEST_F(XOpObjectTest, SubtreeWalksVisitInTheirOrder) {
  SmallTree t;
  struct Case {
    int iOrder;
    int bSelf;
    const char* pcExpected;
  } aCases[] = {
      {XOpObject::ORDER_POST, 1, "D C1 C2 node"},   {XOpObject::ORDER_PRE, 1, "node C1 D C2"},
      {XOpObject::ORDER_BREADTH, 1, "node C1 C2 D"}, {XOpObject::ORDER_POST, 0, "D C1 C2"},
      {XOpObject::ORDER_PRE, 0, "C1 D C2"},          {XOpObject::ORDER_BREADTH, 0, "C1 C2 D"},
  };
  for (const Case& c : aCases) {
    Visits v;
    EXPECT_EQ(t.pNode->ForSubtreeOfClass(nullptr, &Record, &v, c.bSelf, c.iOrder), 2);
    EXPECT_EQ(Join(v.v), c.pcExpected) << c.iOrder << " " << c.bSelf;
  }
  // Filters: only the leaf; only boxes in pre-order.
  Visits vLeaf;
  EXPECT_EQ(t.pNode->ForSubtreeOfClass(OpTstLeaf::ClassObj(), &Record, &vLeaf, 1, XOpObject::ORDER_POST), 2);
  EXPECT_EQ(Join(vLeaf.v), "D");
  Visits vBox;
  t.pNode->ForSubtreeOfClass(OpTstBox::ClassObj(), &Record, &vBox, 1, XOpObject::ORDER_PRE);
  EXPECT_EQ(Join(vBox.v), "node C1 C2");
}

TEST_F(XOpObjectTest, WalksThatVisitNothingAnswerOne) {
  SmallTree t;
  Visits v;
  EXPECT_EQ(t.pD->ForSubtreeOfClass(nullptr, &Record, &v, 0, XOpObject::ORDER_POST), 1);  // leaf, no self
  EXPECT_EQ(t.pNode->ForSubtreeOfClass(nullptr, &Record, &v, 1, 7), 1);                   // unknown order
  EXPECT_EQ(t.pNode->ForSubtreeOfClass(nullptr, nullptr, &v, 1, XOpObject::ORDER_PRE), 1);
  EXPECT_EQ(t.pD->ForChildrenOfClass(nullptr, &Record, &v), 1);
  EXPECT_EQ(t.pNode->ForSubtreeOfClass(XOpParent::ClassObj(), &Record, &v, 0, XOpObject::ORDER_PRE), 2);
  EXPECT_EQ(t.pC2->ForChildrenOfClass(OpTstLeaf::ClassObj(), &Record, &v), 1);
  EXPECT_EQ(Join(v.v), "C1 C2");
}

TEST_F(XOpObjectTest, StopValuesEndTheWalkAndBecomeItsResult) {
  SmallTree t;
  Visits vChildren;
  vChildren.iStopAt = 1;
  vChildren.iStopValue = 5;
  EXPECT_EQ(t.pNode->ForChildrenOfClass(nullptr, &Record, &vChildren), 5);
  EXPECT_EQ(Join(vChildren.v), "C1 C2");
  for (int iOrder : {1, 2, 3}) {
    Visits v;
    v.iStopAt = 1;
    v.iStopValue = 3;
    EXPECT_EQ(t.pNode->ForSubtreeOfClass(nullptr, &Record, &v, 1, iOrder), 3);
    EXPECT_EQ(v.v.size(), 2u) << iOrder;
  }
  Visits vUp;
  vUp.iStopAt = 0;
  vUp.iStopValue = 0;
  EXPECT_EQ(t.pD->ForParentsOfClass(nullptr, &Record, &vUp), 0);
  EXPECT_EQ(Join(vUp.v), "C1");
  EXPECT_TRUE(t.pD->bHasAncestor(t.pNode));
  EXPECT_FALSE(t.pD->bHasAncestor(t.pC2));
}

// A callback that erases the node it is given: the walk goes on with the
// rest of the tree and never touches the erased subtree.
TEST_F(XOpObjectTest, CallbackMayEraseTheNodeItVisits) {
  struct Case {
    int iOrder;
    const char* pcErase;
    const char* pcVisits;
    const char* pcTreeAfter;
  } aCases[] = {
      {XOpObject::ORDER_POST, "D", "D C1 C2 node", "node(C1 C2)"},
      {XOpObject::ORDER_POST, "C1", "D C1 C2 node", "node(C2)"},
      {XOpObject::ORDER_PRE, "C1", "node C1 C2", "node(C2)"},
      {XOpObject::ORDER_PRE, "C2", "node C1 D C2", "node(C1(D))"},
      {XOpObject::ORDER_BREADTH, "C1", "node C1 C2", "node(C2)"},
      {XOpObject::ORDER_BREADTH, "D", "node C1 C2 D", "node(C1 C2)"},
  };
  for (const Case& c : aCases) {
    SmallTree t;
    struct Ctx {
      std::string sErase;
      std::vector<std::string> v;
    } ctx{c.pcErase, {}};
    t.pNode->ForSubtree(
        [](XOpObject* p, void* pUser) {
          auto* pC = static_cast<Ctx*>(pUser);
          pC->v.push_back(NameOf(p));
          if (NameOf(p) == pC->sErase) DeleteIfAllowed(p);
          return 2;
        },
        &ctx, 1, c.iOrder);
    EXPECT_EQ(Join(ctx.v), c.pcVisits) << c.iOrder << " " << c.pcErase;
    EXPECT_EQ(Tree(t.pNode), c.pcTreeAfter);
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(XOpObjectTest, AttributeWalksGoOnAfterAnAnswerOfOne) {
  SmallTree t;
  optest::Grf(t.pC1, "c1");
  optest::Grf(t.pC2, "c2a");
  optest::Grf(t.pC2, "c2b");
  std::vector<std::string> v;
  const int iResult = t.pNode->ForChildAtts(
      OpTstGrf::ClassObj(),
      [](XAttribute* pAtt, void* pUser) {
        static_cast<std::vector<std::string>*>(pUser)->push_back(static_cast<OpTstGrf*>(pAtt)->sTag);
        return static_cast<OpTstGrf*>(pAtt)->sTag == "c1" ? 1 : 2;
      },
      &v, 0);
  EXPECT_EQ(iResult, 2);
  EXPECT_EQ(Join(v), "c1 c2a c2b");
  // A stop value inside one object's attributes ends the whole walk.
  v.clear();
  EXPECT_EQ(t.pNode->ForSubtreeAtts(
                OpTstGrf::ClassObj(),
                [](XAttribute* pAtt, void* pUser) {
                  static_cast<std::vector<std::string>*>(pUser)->push_back(static_cast<OpTstGrf*>(pAtt)->sTag);
                  return 4;
                },
                &v, 0, 1, XOpObject::ORDER_PRE),
            4);
  EXPECT_EQ(Join(v), "c1");
  v.clear();
  t.pD->ForAllParentAtts(
      [](XAttribute* pAtt, void* pUser) {
        static_cast<std::vector<std::string>*>(pUser)->push_back(static_cast<OpTstGrf*>(pAtt)->sTag);
        return 0;
      },
      &v);
  EXPECT_EQ(Join(v), "c1");
}

TEST_F(XOpObjectTest, ChildBookkeepingAndDepths) {
  SmallTree t;
  EXPECT_EQ(Tree(t.pNode), "node(C1(D) C2)");
  EXPECT_EQ(t.pNode->iSubtreeDepth(), 2u);
  EXPECT_EQ(t.pD->iSubtreeDepth(), 0u);
  // Detach the first child: no previous sibling; insert it back at the front.
  XOpObject* pPrev = t.pD;
  EXPECT_EQ(t.pNode->DetachChild(t.pC1, pPrev), 0);
  EXPECT_EQ(pPrev, nullptr);
  EXPECT_EQ(Tree(t.pC1), "C1(D)");
  EXPECT_EQ(t.pNode->InsertChild(t.pC1, pXNil()), 0);
  EXPECT_EQ(Tree(t.pNode), "node(C1(D) C2)");
  // Detach the second: C1 before it; insert after C1 restores the place.
  EXPECT_EQ(t.pNode->DetachChild(t.pC2, pPrev), 0);
  EXPECT_EQ(pPrev, t.pC1);
  EXPECT_EQ(t.pNode->InsertChild(t.pC2, pPrev), 0);
  EXPECT_EQ(Tree(t.pNode), "node(C1(D) C2)");
  // Moving C1 under C2 takes it from node and deepens its subtree.
  EXPECT_EQ(t.pC2->AddChild(t.pC1), 0);
  EXPECT_EQ(Tree(t.pNode), "node(C2(C1(D)))");
  EXPECT_EQ(t.pD->w4Depth(), 3u);
  // Adding an existing child keeps its place; a stranger is no child.
  auto* pE = new OpTstLeaf("E");
  t.pC2->AddChild(pE);
  EXPECT_EQ(t.pC2->AddChild(t.pC1), 0);
  EXPECT_EQ(Tree(t.pC2), "C2(C1(D) E)");
  EXPECT_EQ(t.pNode->UnhookChild(pE, 1), 1);
  EXPECT_EQ(t.pNode->DetachChild(pE, pPrev), 1);
  EXPECT_EQ(pPrev, nullptr);
  // ParentChange to none unhooks; back under node appends.
  t.pC1->ParentChange(nullptr);
  EXPECT_TRUE(t.pC1->bIsRoot());
  EXPECT_EQ(t.pD->w4Depth(), 1u);
  t.pC1->ParentChange(t.pNode);
  EXPECT_EQ(Tree(t.pNode), "node(C2(E) C1(D))");
  EXPECT_TRUE(Reports().empty());
}

TEST_F(XOpObjectTest, CyclesAreRefused) {
  SmallTree t;
  EXPECT_EQ(t.pC1->AddChild(t.pNode), 1);
  EXPECT_EQ(t.pD->InsertChild(t.pC1, pXNil()), 1);
  EXPECT_EQ(t.pC1->AddChild(t.pC1), 1);
  EXPECT_EQ(Tree(t.pNode), "node(C1(D) C2)");
  EXPECT_EQ(Reports().size(), 3u);
}

TEST_F(XOpObjectTest, ContainsFollowsTheOwnerChain) {
  SmallTree t;
  EXPECT_EQ(t.pNode->bContains(t.pNode), 0);  // a root contains nothing
  EXPECT_EQ(t.pC1->bContains(t.pD), 1);
  EXPECT_EQ(t.pC1->bContains(t.pC1), 1);
  EXPECT_EQ(t.pC1->bContains(t.pC2), 0);
  EXPECT_EQ(t.pC1->bContains(pXNil()), 0);
  EXPECT_EQ(t.pC1->bContains(nullptr), 0);
}

TEST_F(XOpObjectTest, ImageRawPartHoldsLinkAndAttributeOwnerOnly) {
  // The raw part of an image ends where the own state begins: the link and
  // attribute-owner parts lie inside it, the virtual Loggable part outside.
  OpTstLeaf leaf("x");
  const char* pObj = reinterpret_cast<const char*>(static_cast<const XLink*>(&leaf));
  const char* pOwner = reinterpret_cast<const char*>(static_cast<const AttrOwner*>(&leaf));
  const char* pLog = reinterpret_cast<const char*>(static_cast<const Loggable*>(&leaf));
  LogMemHandle h;
  leaf.SaveImage(h);
  const uint32_t w4Size = h.w4DataSize();
  h.Free();
  EXPECT_GT(pOwner, pObj);
  EXPECT_GT(pLog, pOwner);
  EXPECT_GT(w4Size, static_cast<uint32_t>(pOwner - pObj));
}

TEST_F(XOpObjectTest, ContainerDisplayModesRefreshTheSubtree) {
  SmallTree t;
  auto* pE = new OpTstLeaf("E");
  t.pC2->AddChild(pE);
  optest::Grf(t.pD, "d");
  optest::Grf(pE, "e");
  optest::Grf(t.pC1, "box");  // containers' own graphics are not refreshed
  t.pNode->eVisibleSet(0, 0);
  EXPECT_TRUE(hooks.vCalls.empty());
  EXPECT_EQ(t.pNode->rDisplayModes()._w1Visible, 0);
  t.pNode->eVisibleSet(1, 1);
  EXPECT_EQ(Join(hooks.vCalls), "update d 1 update e 1");
  hooks.vCalls.clear();
  DisplayModes dm = t.pC1->rDisplayModes();
  t.pC1->sDisplayModesSet(dm, 1);  // equal record: still refreshes
  EXPECT_EQ(Join(hooks.vCalls), "update d 1");
  hooks.vCalls.clear();
  t.pC1->ePickableSet(0, 1);
  EXPECT_EQ(t.pC1->rDisplayModes()._w1Pickable, 0);
  EXPECT_EQ(t.pC1->rSkBGet(), nullptr);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_NE(Reports()[0].find("XOpParent::rSkBGet:\t no implementation in derived class."), std::string::npos);
  // Erase tells the graphic attributes to let their display objects go.
  hooks.vCalls.clear();
  pE->LogExtra1(nullptr);
  EXPECT_EQ(Join(hooks.vCalls), "remove e");
}

TEST_F(XOpObjectTest, ChildrenMoveFromKeepsTheirOrder) {
  SmallTree t;
  auto* pOther = new OpTstBox("other");
  pOther->AddChild(new OpTstLeaf("a"));
  pOther->AddChild(new OpTstLeaf("b"));
  t.pC2->ChildrenMoveFrom(pOther);
  EXPECT_EQ(Tree(t.pNode), "node(C1(D) C2(a b))");
  EXPECT_EQ(pOther->iChildCount(), 0);
  if (pOther->Erase()) delete pOther;
}

// ---------------------------------------------------------------- stored forms

class XOpObjectStreamTest : public OpTest, public ::testing::WithParamInterface<bool> {
 protected:
  std::string Write(XObject* p) { return GetParam() ? optest::BinaryOf(p) : optest::TextOf(p); }
  XObject* Read(const std::string& s) { return GetParam() ? optest::FromBinary(s) : optest::FromText(s); }
};

TEST_P(XOpObjectStreamTest, TreeRoundTripsWithNamesDepthsAndDisplayModes) {
  SmallTree t;
  DisplayModes dm(Color(3), 2, 0.5f, 0, 1, 7);
  t.pC1->sDisplayModesSet(dm, 0);
  t.pD->ValueSet(42);
  XOpObject* pRead = XOpObject::pAsOpObject(Read(Write(t.pNode)));
  ASSERT_NE(pRead, nullptr);
  EXPECT_EQ(Tree(pRead), "node(C1(D) C2)");
  auto* pC1 = dynamic_cast<OpTstBox*>(pRead->pChildListFirst());
  ASSERT_NE(pC1, nullptr);
  EXPECT_TRUE(pC1->rDisplayModes() == dm);
  EXPECT_EQ(dynamic_cast<OpTstLeaf*>(pC1->pChildListFirst())->iValue(), 42);
  EXPECT_TRUE(pRead->pChildListLast()->bIsKindOf(OpTstBox::ClassObj()));
  // A leaf stores the nil object as its child list.
  auto* pLone = new OpTstLeaf("lone", 1);
  XOpObject* pLoneRead = XOpObject::pAsOpObject(Read(Write(pLone)));
  ASSERT_NE(pLoneRead, nullptr);
  EXPECT_EQ(pLoneRead->pChildList(), nullptr);
  EXPECT_EQ(pLoneRead->pXOpParent(), nullptr);
  for (XOpObject* p : {pRead, pLoneRead, static_cast<XOpObject*>(pLone)})
    if (p->Erase()) delete p;
}

INSTANTIATE_TEST_SUITE_P(Forms, XOpObjectStreamTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Binary" : "Text"; });

// A container written by a version-1 stream of XOpParent carries no display
// modes: the defaults apply and the next fields are read right.
TEST_F(XOpObjectTest, ContainerOfVersionOneHasDefaultDisplayModes) {
  const std::string sText =
      "OBJ_CLASS 6\nXObject 1\nXLink 1\nXOpObject 1\nXOpParent 1\nOpTstBox 1\nOpTstNodeBox 1\n"
      "OBJ_REF 0\nOBJ_REF 0\n0\n\"old\"\n";
  XOpObject* p = XOpObject::pAsOpObject(optest::FromText(sText));
  ASSERT_NE(p, nullptr);
  auto* pBox = dynamic_cast<OpTstBox*>(p);
  EXPECT_EQ(std::string(pBox->sName().pcStr()), "old");
  EXPECT_TRUE(pBox->rDisplayModes() == DisplayModes());
  if (p->Erase()) delete p;
}

TEST_F(XOpObjectTest, NewerClassVersionIsRefused) {
  const std::string sText = "OBJ_CLASS 4\nXObject 1\nXLink 1\nXOpObject 2\nOpTstLeaf 1\n";
  EXPECT_ANY_THROW(optest::FromText(sText));
}

// ---------------------------------------------------------------- undo

class XOpObjectUndoTest : public OpUndoTest {};

TEST_F(XOpObjectUndoTest, TreeEditsComeBackExactlyOnUndoAndRedo) {
  auto* pRoot = new OpTstBox("root");
  auto* pA = new OpTstBox("A");
  auto* pB = new OpTstLeaf("B", 1);
  auto* pC = new OpTstLeaf("C", 2);
  pRoot->AddChild(pA);
  pA->AddChild(pB);
  pRoot->AddChild(pC);
  const auto fnPicture = [&] {
    std::string s = Tree(pRoot) + " B=" + std::to_string(pB->iValue()) + " C=" + pC->sName().pcStr();
    return s + " vis=" + std::to_string(pA->rDisplayModes()._w1Visible);
  };
  std::vector<StateId> vStates{Next()};
  std::vector<std::string> vPictures{fnPicture()};
  ASSERT_EQ(vPictures.back(), "root(A(B) C) B=1 C=C vis=1");

  pA->AddChild(pC);  // move
  pB->ValueSet(5);
  pC->NameSet("a much longer name than the old one, so that the text grows");
  vStates.push_back(Next());
  vPictures.push_back(fnPicture());

  XOpObject* pPrev = nullptr;
  pA->DetachChild(pB, pPrev);
  pRoot->InsertChild(pB, pXNil());
  pA->eVisibleSet(0, 1);
  vStates.push_back(Next());
  vPictures.push_back(fnPicture());
  const std::string sLong = "a much longer name than the old one, so that the text grows";
  ASSERT_EQ(vPictures.back(), "root(B A(" + sLong + ")) B=5 C=" + sLong + " vis=0");

  DeleteIfAllowed(pA);  // the subtree A(C) goes through the undo log
  vStates.push_back(Next());
  vPictures.push_back(fnPicture());
  ASSERT_EQ(vPictures.back(), "root(B) B=5 C=" + sLong + " vis=0");

  UndoRedoCompare(vStates, vPictures, fnPicture);
  EXPECT_TRUE(Reports().empty());
  ASSERT_GT(Change(vStates[0]), 0);
  EXPECT_EQ(fnPicture(), vPictures[0]);
  if (pRoot->Erase()) delete pRoot;
}

TEST_F(XOpObjectUndoTest, ErasedSubtreeStaysAliveForUndoAndLogOffFrees) {
  auto* pRoot = new OpTstBox("root");
  auto* pA = new OpTstBox("A");
  pRoot->AddChild(pA);
  pA->AddChild(new OpTstLeaf("x"));
  Next();
  const int32_t iBefore = XOpObject::ri4InstanceCount();
  DeleteIfAllowed(pA);
  EXPECT_EQ(XOpObject::ri4InstanceCount(), iBefore - 2);
  EXPECT_EQ(Tree(pRoot), "root");
  // Kept by the history: the object is intact and unhooked.
  EXPECT_EQ(pA->pXOpParent(), nullptr);
  EXPECT_EQ(pA->iChildCount(), 0);
  if (pRoot->Erase()) delete pRoot;
}

}  // namespace
