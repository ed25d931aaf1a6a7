// Sketchboards and groups: the target group, groups by name, limits and
// boxes, the display states of drawing boards, the child rules of 3D boards,
// dynamic editing of construction planes and the current plane of a space.
#include <gtest/gtest.h>

#include <string>

#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/geometry/XTransform3.h"
#include "kernel/syskernel/arithmetic/Transform3.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "opengine/opengine/XOpDraft.h"
#include "opengine/opengine/XOpElement.h"
#include "opengine/opengine/XOpGroup.h"
#include "opengine/opengine/XOpModel.h"
#include "opengine/opengine/XOpSkB3.h"
#include "opengine/opengine/test/OpTestSupport.h"

namespace {

using optest::NameOf;
using optest::Tree;

class SketchBoardTest : public OpTest {
 protected:
  void TearDown() override {
    for (XObject* p : vKeep) DeleteIfAllowed(p);
    OpTest::TearDown();
  }
  template <class T>
  T* Keep(T* p) {
    vKeep.push_back(p);
    return p;
  }
  std::vector<XObject*> vKeep;
};

TEST_F(SketchBoardTest, TargetGroupFollowsItsSketchBoard) {
  auto* pBoard = Keep(new XOpSkB2Draft("B", 1, 0));
  auto* pOther = Keep(new XOpSkB2Draft("O", 1, 0));
  auto* pOuter = new XOpGroup("outer");
  auto* pInner = new XOpGroup("inner");
  auto* pStranger = new XOpGroup("stranger");
  pBoard->AddChild(pOuter);
  pOuter->AddChild(pInner);
  pOther->AddChild(pStranger);
  EXPECT_EQ(pBoard->pGroupActSet(pInner), nullptr);
  EXPECT_EQ(pBoard->pGroupActSet(pStranger), pInner);  // refused
  EXPECT_EQ(pBoard->pGroupAct(), pInner);
  ASSERT_EQ(rApp().Texts(kalvtest::ShownMessage::ERROR).size(), 1u);
  EXPECT_EQ(rApp().Texts(kalvtest::ShownMessage::ERROR)[0], "Error: Couldnt set target group");
  // Unhooking the target group makes its parent group the target; a group
  // directly on the board leaves no target.
  pOuter->UnhookChild(pInner, 1);
  EXPECT_EQ(pBoard->pGroupAct(), pOuter);
  pBoard->UnhookChild(pOuter, 1);
  EXPECT_EQ(pBoard->pGroupAct(), nullptr);
  DeleteIfAllowed(pInner);
  DeleteIfAllowed(pOuter);
  // Only groups and elements go into groups and boards.
  auto* pRefused = new OpTstLeaf("x");
  EXPECT_EQ(pStranger->AddChild(pRefused), 1);
  DeleteIfAllowed(pRefused);  // the caller still owns what a group refuses
  EXPECT_EQ(pOther->AddChild(Keep(new OpTstLeaf("y"))), 1);
  EXPECT_EQ(Reports().size(), 2u);
}

TEST_F(SketchBoardTest, GroupsByNameAndStoringOneGroup) {
  auto* pBoard = Keep(new XOpSkB2Draft("B", 1, 0));
  auto* pA = new XOpGroup("A");
  auto* pDeep = new XOpGroup("same");
  auto* pB = new XOpGroup("B");
  auto* pLater = new XOpGroup("same");
  pBoard->AddChild(pA);
  pA->AddChild(pDeep);
  pBoard->AddChild(pB);
  pBoard->AddChild(pLater);
  EXPECT_EQ(pBoard->pGroupByName("same"), pDeep);  // first in post-order
  EXPECT_EQ(pBoard->pGroupByName("nosuch"), nullptr);
  pBoard->pGroupActSet(pB);
  XBMStream stream;
  EXPECT_EQ(pBoard->GroupByNameApply2(stream, "nosuch"), 1);
  EXPECT_EQ(pBoard->GroupByNameApply2(stream, "B"), 0);
  // The group keeps its place and stays the target group.
  EXPECT_EQ(Tree(pBoard), "B(A(same) B same)");
  EXPECT_EQ(pBoard->pGroupAct(), pB);
  stream.SetData(stream.pbData(), stream.w4Size());
  auto* pRead = dynamic_cast<XOpGroup*>(stream.ReadObj(XOpGroup::ClassObj()));
  ASSERT_NE(pRead, nullptr);
  EXPECT_EQ(pRead->pXOpParent(), nullptr);
  Keep(pRead);
}

TEST_F(SketchBoardTest, LimitsAndBoxes) {
  auto* pBoard = Keep(new XOpSkB2Draft("B", 1, 0));
  EXPECT_EQ(pBoard->eLimitsSet(Position2(841, 594), Position2(0, 0)), 1);  // the defaults, any order
  EXPECT_EQ(pBoard->eLimitsSet(Position2(100, 50), Position2(10, 20)), 0);
  EXPECT_EQ(pBoard->sPos2LimitLow(), Position2(10, 20));
  EXPECT_EQ(pBoard->sPos2LimitHigh(), Position2(100, 50));
  EXPECT_EQ(pBoard->eLimitsSet(Position2(5, 5), Position2(5, 80)), 0);  // degenerate: the A1 sheet
  EXPECT_EQ(pBoard->sPos2LimitHigh(), Position2(841, 594));
  EXPECT_TRUE(pBoard->sBox2(1).bIsEmpty());  // limits off
  pBoard->LimitsOnSet(1, 0);
  pBoard->ScaleSet(1.0, 2.0);
  Box2 box = pBoard->sBox2(1);
  EXPECT_EQ(box.sPos2High(), Position2(1682, 1188));
  auto* pDraft = Keep(new XOpDraft("D"));
  pDraft->AddChild(new XOpSkB2Draft("C", 1, 0));
  XOpSkB2* pMoved = dynamic_cast<XOpSkB2*>(pDraft->pChildListFirst());
  pMoved->LimitsOnSet(1, 0);
  EXPECT_EQ(pDraft->sBox2All(1).sPos2High(), Position2(841, 594));
  EXPECT_TRUE(pBoard->bOnPlane(Position3(3, 4, 0.0000009)));
  EXPECT_FALSE(pBoard->bOnPlane(Position3(3, 4, 0.000001)));
}

TEST_F(SketchBoardTest, DisplayStatesOfDrawingBoards) {
  auto* p = Keep(new XOpSkB2Draft("B", 1, 0));
  EXPECT_EQ(p->eDisplayState(), XOpSkB2Draft::STATE_UNSET);
  p->eVisibleSet(1, 1);  // from 3: unchanged
  EXPECT_EQ(p->eDisplayState(), XOpSkB2Draft::STATE_UNSET);
  p->eVisibleSet(0, 1);
  EXPECT_EQ(p->eDisplayState(), XOpSkB2Draft::STATE_HIDDEN);
  EXPECT_EQ(p->rDisplayModes()._w1Pickable, 0);
  p->eVisibleSet(1, 1);  // from 2 with the pickable flag off: visible only
  EXPECT_EQ(p->eDisplayState(), XOpSkB2Draft::STATE_UNPICKABLE);
  p->ePickableSet(1, 1);
  EXPECT_EQ(p->eDisplayState(), XOpSkB2Draft::STATE_SHOWN);
  p->ePickableSet(0, 1);
  EXPECT_EQ(p->eDisplayState(), XOpSkB2Draft::STATE_UNPICKABLE);
  DisplayModes dm;
  p->sDisplayModesSet(dm, 0);
  EXPECT_EQ(p->eDisplayState(), XOpSkB2Draft::STATE_SHOWN);
  EXPECT_EQ(p->ScaleSet(1.0, 1.0), 1);  // unchanged pair
}

TEST_F(SketchBoardTest, ThreeDBoardsTakeGroupsAndThreeDElementsOnly) {
  auto* p = Keep(new XOpSkB3Solids("W"));
  auto* pDraft = Keep(new XOpDraft("D"));
  EXPECT_EQ(p->AddChild(pDraft), 1);
  EXPECT_EQ(p->AddChild(new XOpGroup("G")), 0);
  EXPECT_EQ(p->RemoveChild(Keep(new OpTstLeaf("x"))), 1);
  const std::vector<std::string> v = Reports();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_NE(v[0].find("XOpSkB3::AddChild: Can only add XOpGroups or XOpElement3s"), std::string::npos);
  EXPECT_NE(v[1].find("XOpSkB3::RemoveChild: Can only remove XOpGroups or XOpElement3s"), std::string::npos);
}

TEST_F(SketchBoardTest, DynamicEditingOfConstructionPlanes) {
  auto* p = Keep(new XOpSkB2Constr("C", *XPlane::PlaneXYDefault(), Color(1), 0, 0));
  p->InitDynamic(1);
  p->InitDynamic(1);  // nested: one backup
  ASSERT_NE(p->pBackup(), nullptr);
  p->PlaneSet(*XPlane::pStandard(XPlane::PLANE_YZ));
  p->eLimitsSet(Position2(0, 0), Position2(10, 10));
  p->AbortDynamic();
  EXPECT_NE(p->pBackup(), nullptr);
  p->AbortDynamic();
  EXPECT_EQ(p->pBackup(), nullptr);
  EXPECT_TRUE(p->bOnPlane(Position3(5, 7, 0)));
  EXPECT_EQ(p->sPos2LimitHigh(), Position2(841, 594));
  p->InitDynamic(1);
  p->PlaneSet(*XPlane::pStandard(XPlane::PLANE_YZ));
  p->ExitDynamic();
  EXPECT_EQ(p->pBackup(), nullptr);
  EXPECT_TRUE(p->bOnPlane(Position3(0, 5, 7)));
  EXPECT_TRUE(Reports().empty());
}

class PlaneHooks : public RecordingHooks {
 public:
  void GrfTakeOut(XOpObject* p) override { vCalls.push_back("out " + NameOf(p)); }
  void GrfPutBack(XOpObject* p) override { vCalls.push_back("back " + NameOf(p)); }
};

TEST_F(SketchBoardTest, ConstructionPlanesMoveThroughTheirPlane) {
  PlaneHooks plane;
  OpHooksSet(&plane);
  auto* p = Keep(new XOpSkB2Constr("C", *XPlane::PlaneXYDefault(), Color(1), 0, 0));
  Transform3 t;
  t.Translate(Vector3(0, 0, 5));
  p->PlaneTransform(XTransform3(t));
  EXPECT_TRUE(p->bOnPlane(Position3(1, 2, 5)));
  EXPECT_FALSE(p->bOnPlane(Position3(1, 2, 0)));
  p->PlaneModify(Position3(0, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1), Vector3(1, 0, 0), 1.0, 1.0);
  EXPECT_TRUE(p->bOnPlane(Position3(0, 3, 4)));
  ASSERT_EQ(plane.vCalls.size(), 4u);
  EXPECT_EQ(plane.vCalls[0], "out C");
  EXPECT_EQ(plane.vCalls[1], "back C");
  OpHooksSet(&hooks);
}

// The drawing of a board as the display keeps it: a pick mode and the one
// before.
class PickHooks : public RecordingHooks {
 public:
  void PickModeSet(XOpObject*, int iMode) override {
    iPrev = iMode_;
    iMode_ = iMode;
  }
  int iPickModeGet(XOpObject*) override { return iMode_; }
  int iPickModePrevGet(XOpObject*) override { return iPrev; }
  int iMode_ = 2;
  int iPrev = 0;
};

TEST_F(SketchBoardTest, PickModeOnTwiceOffOnceRestoresTheModeBefore) {
  PickHooks pick;
  OpHooksSet(&pick);
  auto* p = Keep(new XOpSkB2Draft("B", 1, 0));
  p->PickModeActivate(1);
  p->PickModeActivate(1);
  EXPECT_EQ(p->iPickModeGet(), 1);
  p->PickModeActivate(0);
  EXPECT_EQ(p->iPickModeGet(), 2);
  p->DisplayStateSet(XOpSkB2Draft::STATE_UNPICKABLE, 0);
  p->PickModeActivate(1);  // a visible-only board stays as it is
  EXPECT_EQ(p->iPickModeGet(), 2);
  p->PickModeSetIfShown(0, 0);
  EXPECT_EQ(p->iPickModeGet(), 2);
  p->PickModeSetIfShown(0, 1);
  EXPECT_EQ(p->iPickModeGet(), 0);
  OpHooksSet(&hooks);
}

class ShowHooks : public RecordingHooks {
 public:
  void SubtreeShownSet(XOpObject* p, int b) override { vCalls.push_back("shown " + NameOf(p) + " " + std::to_string(b)); }
  void DisplayMarkSet(XOpObject* p, int i) override { vCalls.push_back("mark " + NameOf(p) + " " + std::to_string(i)); }
  void SubtreeRebuildShow(XOpObject* p) override { vCalls.push_back("rebuild " + NameOf(p)); }
  bool bEmphasisOption() override { return bOption; }
  bool bOption = false;
};

TEST_F(SketchBoardTest, DisplayStatesUpdateTheBoardsDisplay) {
  ShowHooks show;
  OpHooksSet(&show);
  auto* p = Keep(new XOpSkB2Draft("B", 1, 0));
  p->DisplayStateSet(XOpSkB2Draft::STATE_HIDDEN, 0);  // flags only
  EXPECT_TRUE(show.vCalls.empty());
  p->DisplayStateSet(XOpSkB2Draft::STATE_SHOWN, 1);  // from hidden, no emphasis: rebuilt and shown
  p->eVisibleSet(0, 0);
  p->ePickableSet(1, 0);  // hidden stays hidden without the visible flag
  EXPECT_EQ(p->eDisplayState(), XOpSkB2Draft::STATE_HIDDEN);
  EXPECT_EQ(show.vCalls, (std::vector<std::string>{"rebuild B", "shown B 0"}));
  // With emphasis (the option on and another board active in the model) the
  // marks follow the state.
  auto* pModel = Keep(new XOpModel("/m/e.MOD"));
  optest::ModelDefaultsCreate(pModel);
  auto* pSheet = dynamic_cast<XOpSkB2Draft*>(pModel->pDraftAct()->pChildListLast());
  show.bOption = true;
  show.vCalls.clear();
  pSheet->DisplayStateSet(XOpSkB2Draft::STATE_UNPICKABLE, 1);
  pSheet->DisplayStateSet(XOpSkB2Draft::STATE_SHOWN, 1);
  EXPECT_EQ(show.vCalls, (std::vector<std::string>{"mark STANDARD_SHEET 2", "mark STANDARD_SHEET 1"}));
  OpHooksSet(&hooks);
}

TEST_F(SketchBoardTest, ErasingTheCurrentPlaneOfASpace) {
  auto* pSpace = Keep(new XOpSpace("S"));
  auto* p1 = new XOpSkB2Constr("P1", *XPlane::PlaneXYDefault(), Color(1), 0, 0);
  auto* p2 = new XOpSkB2Constr("P2", *XPlane::PlaneXYDefault(), Color(1), 0, 0);
  pSpace->AddChild(p1);
  pSpace->AddChild(p2);
  pSpace->CPlaneActSet(p1);
  DeleteIfAllowed(p1);
  EXPECT_EQ(pSpace->pCPlaneAct(), p2);
  DeleteIfAllowed(p2);
  EXPECT_EQ(pSpace->pCPlaneAct(), nullptr);
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
