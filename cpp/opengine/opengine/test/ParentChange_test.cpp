// Moving objects between parents: the parent table, the move of a board's
// display drawing between the windows of its old and new parent, the move of
// an element's graphics to the drawing of its new sketchboard, and the tree
// helpers.
#include "opengine/opengine/OpParentChange.h"

#include <gtest/gtest.h>

#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "opengine/opengine/OpDrawings.h"
#include "opengine/opengine/XOpDraft.h"
#include "opengine/opengine/XOpGroup.h"
#include "opengine/opengine/XOpModel.h"
#include "opengine/opengine/XOpSkB2.h"
#include "opengine/opengine/XOpSkB3.h"
#include "opengine/opengine/test/CtxTestSupport.h"

namespace {

class ParentChangeTest : public CtxTest {
 protected:
  void SetUp() override {
    CtxTest::SetUp();
    pModel = Keep(new XOpModel("/m/p.MOD"));
    optest::ModelDefaultsCreate(pModel);
    pDraft = pModel->pDraftAct();
    pSpace = dynamic_cast<XOpSpace*>(pDraft->pNextSibling());
    pPlane = dynamic_cast<XOpSkB2Draft*>(pDraft->pChildListFirst());
    pSheet = dynamic_cast<XOpSkB2Draft*>(pDraft->pChildListLast());
    pCPlane = dynamic_cast<XOpSkB2Constr*>(pSpace->pChildListFirst());
    pSolids = dynamic_cast<XOpSkB3Solids*>(pSpace->pChildListLast());
    ASSERT_TRUE(pDraft && pSpace && pPlane && pSheet && pCPlane && pSolids);
    pGroup = new XOpGroup("grp");
    pSolids->AddChild(pGroup);
    pElem = new CtxTstElem("e");
    pGroup->AddChild(pElem);
  }
  XOpModel* pModel;
  XOpDraft* pDraft;
  XOpSpace* pSpace;
  XOpSkB2Draft *pPlane, *pSheet;
  XOpSkB2Constr* pCPlane;
  XOpSkB3Solids* pSolids;
  XOpGroup* pGroup;
  CtxTstElem* pElem;
};

TEST_F(ParentChangeTest, ParentTable) {
  auto* pSecondDraft = new XOpDraft("SECOND");
  pModel->AddChild(pSecondDraft);
  auto* pFreeGroup = Keep(new XOpGroup("free"));
  auto* pFreeElem = Keep(new CtxTstElem("free"));
  struct Case {
    XOpObject* pObject;
    XObject* pParent;
    int iRefused;
  } aCases[] = {
      {pModel, nullptr, 1},         {pModel, pDraft, 1},          {pDraft, pModel, 0},
      {pDraft, nullptr, 0},         {pSpace, pDraft, 1},          {pSheet, pSecondDraft, 0},
      {pSheet, pSpace, 1},          {pSheet, pXNil(), 0},         {pCPlane, pSpace, 0},
      {pCPlane, pDraft, 1},         {pSolids, pModel, 1},         {pFreeGroup, pSheet, 0},
      {pFreeGroup, pSolids, 0},     {pFreeGroup, pGroup, 0},      {pFreeGroup, pDraft, 1},
      {pFreeElem, pSolids, 0},      {pFreeElem, pGroup, 0},       {pFreeElem, pSheet, 1},
      {pFreeElem, pCPlane, 1},      {pFreeElem, nullptr, 0},
  };
  for (const Case& c : aCases)
    EXPECT_EQ(bParentRefused(c.pObject, c.pParent), c.iRefused)
        << edit.Name(c.pObject) << " under " << (c.pParent ? edit.Name(c.pParent) : "none");
}

TEST_F(ParentChangeTest, RefusedMoveChangesNothing) {
  XObject* pOut = pXNil();
  EXPECT_EQ(eParentChange(pElem, pSheet, pOut), 1);
  EXPECT_EQ(pOut, nullptr);
  EXPECT_EQ(pElem->pXOpParent(), pGroup);
  EXPECT_EQ(eParentChange(pCPlane, pDraft, pOut), 1);
  EXPECT_EQ(pCPlane->pXOpParent(), pSpace);
  EXPECT_TRUE(edit.Take().empty());
}

TEST_F(ParentChangeTest, BoardTakesItsDisplayDrawingToTheWindowsOfItsNewDrawing) {
  XObject* pView1 = Keep(new XObject(XObject::ClassObj()));
  XObject* pView2 = Keep(new XObject(XObject::ClassObj()));
  edit.mNames[pView1] = "v1";
  edit.mNames[pView2] = "v2";
  auto* pEmpty = new XOpDraft("EMPTY");
  pModel->AddChild(pEmpty);
  edit.mViews[pDraft] = {pView1};
  edit.mViews[pEmpty] = {pView2};
  ASSERT_EQ(DrawingAttachViews(pSheet, {pView1}), 0);
  XObject* pDrawing = pDrawingOf(pSheet);
  ASSERT_NE(pDrawing, nullptr);
  edit.Take();

  XObject* pOut = nullptr;
  EXPECT_EQ(eParentChange(pSheet, pEmpty, pOut), 0);
  EXPECT_EQ(pSheet->pXOpParent(), pEmpty);
  EXPECT_EQ(pEmpty->pSkBAct(), pSheet);
  EXPECT_EQ(pOut, pDrawing);
  EXPECT_EQ(pDrawingOf(pSheet), pDrawing);
  EXPECT_EQ(edit.Take(), (std::vector<std::string>{"hide D(STANDARD_SHEET) in v1", "show D(STANDARD_SHEET) in v2"}));

  // Into a drawing that has a current board: the board is shown there, the
  // current board stays.
  EXPECT_EQ(eParentChange(pSheet, pDraft, pOut), 0);
  EXPECT_EQ(pDraft->pSkBAct(), pPlane);
  EXPECT_EQ(edit.Take(), (std::vector<std::string>{"hide D(STANDARD_SHEET) in v2", "show D(STANDARD_SHEET) in v1"}));
  ASSERT_EQ(eParentChange(pSheet, pEmpty, pOut), 0);
  edit.Take();

  // Detached, the board's drawing leaves the windows that showed it and the
  // board's graphics leave the drawing.
  EXPECT_EQ(eParentChange(pSheet, nullptr, pOut), 0);
  EXPECT_EQ(pSheet->pXOpParent(), nullptr);
  EXPECT_EQ(edit.Take(), (std::vector<std::string>{"hide D(STANDARD_SHEET) in v2",
                                                   "take out STANDARD_SHEET from D(STANDARD_SHEET)"}));
  Keep(pSheet);
}

TEST_F(ParentChangeTest, ElementGraphicsFollowToTheDrawingOfTheNewBoard) {
  auto* pOtherBoard = Keep(new XOpSkB3("other"));
  XObject* pView = Keep(new XObject(XObject::ClassObj()));
  ASSERT_EQ(DrawingAttachViews(pSolids, {pView}), 0);
  ASSERT_EQ(DrawingAttachViews(pOtherBoard, {pView}), 0);
  OpTstGrf* pGrf = optest::Grf(pElem, "g");
  edit.mGrfDrawings[pGrf] = pDrawingOf(pSolids);
  edit.Take();

  XObject* pOut = nullptr;
  EXPECT_EQ(eParentChange(pElem, pOtherBoard, pOut), 0);
  EXPECT_EQ(pOut, pDrawingOf(pSolids));
  EXPECT_EQ(pElem->pXOpParent(), pOtherBoard);
  EXPECT_EQ(edit.Take(), (std::vector<std::string>{"take out e from D(WORKSPACE)", "put in e to D(other)"}));
  // Within the same drawing nothing moves.
  auto* pSub = new XOpGroup("sub");
  pOtherBoard->AddChild(pSub);
  edit.mGrfDrawings[pGrf] = pDrawingOf(pOtherBoard);
  EXPECT_EQ(eParentChange(pElem, pSub, pOut), 0);
  EXPECT_TRUE(edit.Take().empty());
}

TEST_F(ParentChangeTest, TwoDElementTakesThePlaneAndDrawingOfItsNewBoard) {
  XObject* pView = Keep(new XObject(XObject::ClassObj()));
  ASSERT_EQ(DrawingAttachViews(pPlane, {pView}), 0);
  ASSERT_EQ(DrawingAttachViews(pCPlane, {pView}), 0);
  auto* pGroup2 = new XOpGroup("g2");
  pGroup2->KindSet(XOpGroup::KIND_2D);
  pPlane->AddChild(pGroup2);
  auto* pLine = new CtxTstElem2("line");
  auto* pArc = new CtxTstElem2("arc");
  pPlane->AddChild(pLine);
  pGroup2->AddChild(pArc);
  OpTstGrf* pGrf = optest::Grf(pLine, "g");
  edit.mGrfDrawings[pGrf] = pDrawingOf(pPlane);
  edit.Take();
  rPhaseLog().clear();

  XObject* pOut = nullptr;
  EXPECT_EQ(eParentChange(pLine, pCPlane, pOut), 0);
  EXPECT_EQ(pLine->pXOpParent(), pCPlane);
  ASSERT_EQ(pLine->vPlanes.size(), 1u);
  EXPECT_EQ(pLine->vPlanes[0], &pCPlane->rPlane());
  EXPECT_EQ(rPhaseLog(), (std::vector<std::string>{"iinit line", "iexit line"}));
  EXPECT_EQ(edit.Take(), (std::vector<std::string>{"take out line from D(DRAFT_PLANE)", "put in line to D(WORKINGPLANE)"}));

  // A 2D group takes its elements along onto the new plane.
  EXPECT_EQ(eParentChange(pGroup2, pCPlane, pOut), 0);
  ASSERT_EQ(pArc->vPlanes.size(), 1u);
  EXPECT_EQ(pArc->vPlanes[0], &pCPlane->rPlane());
  // A 2D element under a 3D board is refused.
  EXPECT_EQ(eParentChange(pLine, pSolids, pOut), 1);
  EXPECT_EQ(pLine->pXOpParent(), pCPlane);
}

TEST_F(ParentChangeTest, TreeHelpers) {
  auto* pOtherDraft = new XOpDraft("OTHER");
  pModel->AddChild(pOtherDraft);
  auto* pOtherBoard = new XOpSkB2Draft("OB", 1, 0);
  pModel->AddChild(pOtherBoard, pOtherDraft);
  auto* pSibling = new CtxTstElem("s");
  pSolids->AddChild(pSibling);

  EXPECT_EQ(pCommonAncestor(pElem, pSibling), pSolids);
  EXPECT_EQ(pCommonAncestor(pElem, pGroup), pSolids);
  EXPECT_EQ(pCommonAncestor(pSheet, pOtherBoard), nullptr);  // the model is never the answer
  EXPECT_EQ(pSkBAbove(pElem), pSolids);
  EXPECT_EQ(pSkBAbove(pSolids), pSolids);
  EXPECT_EQ(pSketchBoard(pElem), pSolids);
  EXPECT_EQ(pSkBAbove(Keep(new CtxTstElem("loose"))), nullptr);
  EXPECT_EQ(pOwnerComponent(pGroup), nullptr);
  EXPECT_EQ(pTopComponent(pElem), nullptr);

  // A space without current construction plane takes the board.
  auto* pSpace2 = new XOpSpace("S2");
  pModel->AddChild(pSpace2);
  auto* pNewPlane = new XOpSkB2Constr("NP", *XPlane::PlaneXYDefault(), Color(1), 0, 0);
  XObject* pOut = nullptr;
  EXPECT_EQ(eParentChange(pNewPlane, pSpace2, pOut), 0);
  EXPECT_EQ(pSpace2->pCPlaneAct(), pNewPlane);
  // One that has one keeps it.
  EXPECT_EQ(pSpace->pCPlaneAct() != nullptr, true);
  XOpSkB2Constr* pBefore = pSpace->pCPlaneAct();
  EXPECT_EQ(eParentChange(pNewPlane, pSpace, pOut), 0);
  EXPECT_EQ(pSpace->pCPlaneAct(), pBefore);
}

}  // namespace
