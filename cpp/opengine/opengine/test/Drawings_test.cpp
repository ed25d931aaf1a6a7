// Drawings of model objects: the lookup through the drawing attribute, the
// nesting of update scopes, attaching drawings to views and taking them off,
// scene rebuilds and the removal of the graphics of a subtree.
#include "opengine/opengine/OpDrawings.h"

#include <gtest/gtest.h>

#include "kernel/syskernel/xobject/XValue.h"
#include "opengine/opengine/XOpDraft.h"
#include "opengine/opengine/XOpGroup.h"
#include "opengine/opengine/XOpMan.h"
#include "opengine/opengine/XOpModel.h"
#include "opengine/opengine/XOpSkB2.h"
#include "opengine/opengine/XOpSkB3.h"
#include "opengine/opengine/test/CtxTestSupport.h"

namespace {

class DrawingsTest : public CtxTest {
 protected:
  void SetUp() override {
    CtxTest::SetUp();
    pModel = new XOpModel("/m/d.MOD");
    optest::ModelDefaultsCreate(pModel);
    pMan = new XOpMan(pModel);
    pView = Keep(new XObject(XObject::ClassObj()));
    edit.mNames[pView] = "v";
  }
  void TearDown() override {
    DeleteIfAllowed(pMan);
    CtxTest::TearDown();
  }
  XOpModel* pModel;
  XOpMan* pMan;
  XObject* pView;
};

TEST_F(DrawingsTest, LookupGoesThroughTheDrawingAttribute) {
  XOpSkB2Draft* pBoard = pModel->pDraftAct()->pSkBAct();
  ASSERT_NE(pBoard, nullptr);
  EXPECT_EQ(pDrawingOf(nullptr), nullptr);
  EXPECT_EQ(pDrawingOf(pXNil()), nullptr);
  EXPECT_EQ(pDrawingOf(pBoard), nullptr);  // no attribute

  // An attribute that came out without a drawing: null, and 1 from attaching.
  edit.bDrawingsMade = false;
  EXPECT_EQ(DrawingAttachViews(pBoard, {pView}), 1);
  ASSERT_NE(pDrawingAttOf(pBoard), nullptr);
  EXPECT_EQ(pDrawingOf(pBoard), nullptr);
  EXPECT_EQ(DrawingViewsSwap(pBoard, {}, {pView}), 1);

  // The next attach replaces that attribute.
  edit.bDrawingsMade = true;
  edit.Take();
  EXPECT_EQ(DrawingAttachViews(pBoard, {pView}), 0);
  XObject* pDrawing = pDrawingOf(pBoard);
  ASSERT_NE(pDrawing, nullptr);
  // A drawing board whose view has no valid box gets the zero box.
  EXPECT_EQ(edit.Take(), (std::vector<std::string>{"new drawing of DRAFT_PLANE view v box 0.000000,0.000000",
                                                   "show D(DRAFT_PLANE) in v"}));
  // The active board of the current model.
  EXPECT_EQ(pDrawingOfCurrentSkB(), pModel->rSkBGet() == pBoard ? pDrawing : pDrawingOf(pModel->rSkBGet()));

  // With a drawing nothing changes.
  EXPECT_EQ(DrawingAttachViews(pBoard, {pView}), 0);
  EXPECT_EQ(pDrawingOf(pBoard), pDrawing);
  EXPECT_TRUE(edit.Take().empty());
  EXPECT_EQ(DrawingAttachView(pBoard, pView), 0);
  EXPECT_EQ(edit.Take(), std::vector<std::string>{"show D(DRAFT_PLANE) in v"});

  EXPECT_EQ(DrawingDetach(pBoard, {pView}), 0);
  EXPECT_EQ(pDrawingAttOf(pBoard), nullptr);
  EXPECT_EQ(edit.Take(), std::vector<std::string>{"hide D(DRAFT_PLANE) in v"});
}

TEST_F(DrawingsTest, NestedUpdateScopesLockOnce) {
  {
    DrawingUpdateScope outer;
    {
      DrawingUpdateScope inner;
      EXPECT_EQ(DrawingUpdateScope::iOpenScopes(), 2);
    }
    EXPECT_EQ(edit.vCalls, std::vector<std::string>{"lock"});
  }
  EXPECT_EQ(edit.Take(), (std::vector<std::string>{"lock", "unlock"}));
  EXPECT_EQ(DrawingUpdateScope::iOpenScopes(), 0);
}

TEST_F(DrawingsTest, ViewsAttachToEveryBoardOfAKindAndScenesRebuild) {
  EXPECT_EQ(ViewAttachToSkB2Constr(pModel, nullptr), 0);
  EXPECT_TRUE(edit.Take().empty());
  EXPECT_EQ(ViewAttachToSkB2Constr(pModel, pView), 0);
  EXPECT_EQ(edit.Take(), (std::vector<std::string>{"new drawing of WORKINGPLANE view v",
                                                   "new drawing of WORKINGPLANE_YZ view v",
                                                   "new drawing of WORKINGPLANE_ZX view v"}));
  EXPECT_EQ(ViewAttachToSkB3(pModel, pView), 0);
  EXPECT_EQ(edit.Take(), std::vector<std::string>{"new drawing of WORKSPACE view v 3d"});
  SceneRebuildSkB3All(pModel);
  EXPECT_EQ(edit.Take(), std::vector<std::string>{"scene WORKSPACE in D(WORKSPACE)"});
  XOpSkB2Draft* pBoard = pModel->pDraftAct()->pSkBAct();
  EXPECT_EQ(SceneRebuild(pBoard), 0);  // no drawing: nothing
  EXPECT_EQ(SceneBuildFor(pBoard, pView, pBoard), 0);
  EXPECT_EQ(edit.Take(), std::vector<std::string>{"scene DRAFT_PLANE in v on plane"});
}

TEST_F(DrawingsTest, BoardRebuildsSwitchTheBoardsOfAModelsDrawing) {
  XOpDraft* pDraft = pModel->pDraftAct();
  auto* pPlane = dynamic_cast<XOpSkB2Draft*>(pDraft->pChildListFirst());
  auto* pSheet = dynamic_cast<XOpSkB2Draft*>(pDraft->pChildListLast());
  ASSERT_EQ(pModel->rSkBGet(), pPlane);
  SceneRebuildSkB2Activate(pSheet);  // no drawing: nothing
  ASSERT_EQ(DrawingAttachViews(pPlane, {}), 0);
  ASSERT_EQ(DrawingAttachViews(pSheet, {}), 0);
  edit.Take();
  hooks.bRecordBoards = true;
  hooks.vCalls.clear();

  SceneRebuildSkB2Activate(pPlane);
  SceneRebuildSkB2Activate(pSheet);
  EXPECT_EQ(hooks.vCalls, (std::vector<std::string>{"show active DRAFT_PLANE 1", "show inactive STANDARD_SHEET"}));
  EXPECT_EQ(edit.Take(), (std::vector<std::string>{"scene DRAFT_PLANE in D(DRAFT_PLANE) on plane", "frame DRAFT_PLANE",
                                                   "scene STANDARD_SHEET in D(STANDARD_SHEET) on plane",
                                                   "frame STANDARD_SHEET"}));
  // Only with a current graphic object, and never the given object.
  hooks.vCalls.clear();
  SceneRebuildDraftsOf(pDraft);
  EXPECT_TRUE(hooks.vCalls.empty());
  edit.bGrf = true;
  SceneRebuildDraftsOf(pDraft);
  EXPECT_EQ(hooks.vCalls, std::vector<std::string>{"show inactive STANDARD_SHEET"});
  hooks.bRecordBoards = false;
}

TEST_F(DrawingsTest, ConstructionPlaneGetsItsGraphicsOnce) {
  auto* pSpace = dynamic_cast<XOpParent*>(pModel->pDraftAct()->pNextSibling());
  XOpObject* pPlane = pSpace->pChildListFirst();
  EXPECT_EQ(SkB2ConstrGraphicsEnsure(pPlane), 1);  // no drawing
  ASSERT_EQ(DrawingAttachViews(pPlane, {}), 0);
  XObject* pSpaceDrawing = Keep(new XObject(XObject::ClassObj()));
  edit.mNames[pSpaceDrawing] = "space";
  edit.pSpaceDrw = pSpaceDrawing;
  edit.bPlane3D = true;
  edit.Take();
  EXPECT_EQ(SkB2ConstrGraphicsEnsure(pPlane), 7);
  EXPECT_EQ(edit.Take(), (std::vector<std::string>{"add coord to D(WORKINGPLANE)", "redraw D(WORKINGPLANE)",
                                                   "add plane to space", "redraw space"}));
  EXPECT_EQ(SkB2ConstrGraphicsEnsure(pPlane), 0);
  EXPECT_TRUE(edit.Take().empty());
}

TEST_F(DrawingsTest, GraphicsOfASubtreeAreRemoved) {
  auto* pSpace = dynamic_cast<XOpParent*>(pModel->pDraftAct()->pNextSibling());
  auto* pBoard = dynamic_cast<XOpSkB3*>(pSpace->pChildListLast());
  auto* pGroup = new XOpGroup("g");
  pBoard->AddChild(pGroup);
  auto* pE1 = new CtxTstElem("e1");
  auto* pE2 = new CtxTstElem("e2");
  pBoard->AddChild(pE1);
  pGroup->AddChild(pE2);
  optest::Grf(pE1, "g1");
  optest::Grf(pE2, "g2");
  GraphicsRemoveAll(pBoard);
  EXPECT_EQ(edit.Take(), (std::vector<std::string>{"detach g2", "detach g1"}));
  EXPECT_TRUE(pE1->bAttEmpty());
  EXPECT_TRUE(pE2->bAttEmpty());
}

}  // namespace
