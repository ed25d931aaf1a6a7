// The 2D element protocol and what the curve-segment base does with the
// geometry alone: dynamic phases with one backup and an unshared carrier,
// abort back onto the sketchboard's plane, copies that share carriers within
// one deep-copy pass, edits by a position, split, limits, projection,
// distances and the walk up to the sketchboard.
#include "opengine/opengine/XOpCurveSeg2.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kernel/cadkernel/geometry/XLCurve2.h"
#include "kernel/cadkernel/geometry/XLStraight2.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/geometry/XTransform2.h"
#include "kernel/cadkernel/topology/TopSheet2.h"
#include "opengine/opengine/XLayer.h"
#include "opengine/opengine/XOpGroup.h"
#include "opengine/opengine/XOpLayerHandle.h"
#include "opengine/opengine/XOpMan.h"
#include "opengine/opengine/XOpSkB2.h"
#include "opengine/opengine/test/ElementTestSupport.h"

namespace {

XLayer* GeometryLayer() { return XOpMan::pLayerHandle()->pLayerForType(0); }

XPlane PlaneAtZ(double dZ) { return XPlane(Position3(0, 0, dZ), Vector3(0, 0, 1)); }

XLCurve2* Carrier(const ElTstSeg2* p) { return p->pArc2()->pCarrier(); }

void Translate(ElTstSeg2* p, double dX, double dY, bool bDynamic) {
  XTransform2 t(XTransform2::ClassObj(), Loggable::LOG_OFF);
  t.Translate(Vector2(dX, dY));
  if (bDynamic)
    p->DynamicModify(t);
  else
    p->Modify(t);
}

class CurveSegTest : public ElementTest {
 protected:
  // A construction-plane board on the plane.
  XOpSkB2Constr* NewBoard(const XPlane& rPlane) {
    return Keep(new XOpSkB2Constr("C", rPlane, Color(1), 0, 0));
  }
  // A segment on the board's plane, added to it.
  ElTstSeg2* NewSegOn(XOpSkB2* pBoard, const Position2& a, const Position2& b) {
    auto* p = new ElTstSeg2(&pBoard->rPlane(), a, b, GeometryLayer());
    pBoard->AddChild(p);
    return p;
  }
};

TEST_F(CurveSegTest, NestedPhasesTakeOneBackupAndMoveOnlyThisSegment) {
  ElTstSeg2* pA = NewSegOn(Board(), Position2(0, 0), Position2(10, 0));
  auto* pB = new ElTstSeg2(pA->pArc2()->pClone(), GeometryLayer());
  Board()->AddChild(pB);
  ASSERT_EQ(Carrier(pA), Carrier(pB));

  EXPECT_NE(pA->SingleInitDynamic(1), nullptr);  // outermost: the backup
  XOpCurveSeg2* pBackup = pA->pBackup();
  ASSERT_NE(pBackup, nullptr);
  EXPECT_NE(Carrier(pA), Carrier(pB));  // unshared for the drag
  EXPECT_EQ(pA->SingleInitDynamic(1), nullptr);  // inner: no new backup
  EXPECT_EQ(pA->pBackup(), pBackup);

  Translate(pA, 0, 5, true);
  EXPECT_EQ(pA->sStart(), Position2(0, 5));
  EXPECT_EQ(pB->sStart(), Position2(0, 0));
  pA->ExitDynamic();  // inner exit changes nothing
  EXPECT_EQ(pA->pBackup(), pBackup);
  pA->ExitDynamic();
  EXPECT_EQ(pA->pBackup(), nullptr);
  EXPECT_EQ(pA->i4DynamicCount(), 0);
  EXPECT_NE(Carrier(pA), Carrier(pB));  // it keeps its own carrier
  EXPECT_EQ(pA->sEnd(), Position2(10, 5));
  EXPECT_EQ(pB->sEnd(), Position2(10, 0));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(CurveSegTest, AbortRestoresTheElementOntoItsBoardsPlane) {
  const XPlane board = PlaneAtZ(10);
  const XPlane other = PlaneAtZ(0);
  struct Case {
    const char* pcName;
    const XPlane* pMadeOn;  // the plane the segment starts on
    bool bMoveToOther;      // moved onto another plane during the phase
  } aCases[] = {
      {"moved onto another plane while dragged", &board, true},
      {"made off the board's plane", &other, false},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pcName);
    XOpSkB2Constr* pBoard = NewBoard(board);
    auto* p = new ElTstSeg2(c.pMadeOn, Position2(1, 2), Position2(5, 2), GeometryLayer());
    pBoard->AddChild(p);
    p->InitDynamic(1);
    Translate(p, 3, 3, true);
    if (c.bMoveToOther) p->PlaneSet(other);
    p->AbortDynamic();
    EXPECT_EQ(p->pBackup(), nullptr);
    EXPECT_EQ(p->sStart(), Position2(1, 2));
    EXPECT_EQ(p->sEnd(), Position2(5, 2));
    ASSERT_NE(p->pPlaneGet(), nullptr);
    EXPECT_TRUE(p->pPlaneGet()->IsEqual(&pBoard->rPlane()));
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(CurveSegTest, DragOutsideAPhaseIsReportedAndStillApplied) {
  ElTstSeg2* p = NewSegOn(Board(), Position2(0, 0), Position2(10, 0));
  p->DynamicModify(Position2(2, 2), 1);
  ASSERT_FALSE(Reports().empty());
  EXPECT_NE(Reports()[0].find("XOpCurveSeg2::DynamicModify: \tERROR - is not dynamic"), std::string::npos);
  EXPECT_NEAR(p->sStart().x, 2.0, 1e-9);
  EXPECT_NEAR(p->sStart().y, 2.0, 1e-9);
}

TEST_F(CurveSegTest, CopiesShareOneNewCarrierWithinAPass) {
  ElTstSeg2* pA = NewSegOn(Board(), Position2(0, 0), Position2(10, 0));
  auto* pB = new ElTstSeg2(new XGeoStraightSeg2(dynamic_cast<XLStraight2*>(Carrier(pA)), 12.0, 20.0), nullptr);
  Board()->AddChild(pB);
  ASSERT_EQ(Carrier(pA), Carrier(pB));
  std::vector<std::string> vLog;
  auto* pAtt = new ElTstAtt("a", &vLog);
  pAtt->OwnerSet(pA);
  pA->AddAtt(pAtt);
  XOpSkB2Constr* pTarget = NewBoard(PlaneAtZ(10));
  const uint32_t w4Uses = Carrier(pA)->w4RefCount();

  ElTstSeg2* pCopyA = nullptr;
  ElTstSeg2* pCopyB = nullptr;
  {
    XObject::DeepCopyPass pass;
    pCopyA = dynamic_cast<ElTstSeg2*>(pA->pOpCopy(pTarget));
    pCopyB = dynamic_cast<ElTstSeg2*>(pB->pOpCopy(pTarget));
    ASSERT_NE(pCopyA, nullptr);
    ASSERT_NE(pCopyB, nullptr);
    EXPECT_EQ(pA->pOpCopy(pTarget), pCopyA);  // the same copy, nothing added
  }
  EXPECT_EQ(pTarget->iChildCount(), 2);
  EXPECT_EQ(Carrier(pCopyA), Carrier(pCopyB));
  EXPECT_NE(Carrier(pCopyA), Carrier(pA));
  EXPECT_EQ(Carrier(pA)->w4RefCount(), w4Uses);
  EXPECT_TRUE(Carrier(pCopyA)->pPlaneGet()->IsEqual(&pTarget->rPlane()));
  EXPECT_EQ(pCopyA->sStart(), pA->sStart());
  EXPECT_EQ(pCopyB->sEnd(), pB->sEnd());
  EXPECT_EQ(pCopyA->pXOpParent(), pTarget);
  // The copies take the layer defaults of new elements.
  EXPECT_EQ(pCopyB->pLayer(), GeometryLayer());

  // Outside a pass every copy has a carrier of its own.
  auto* pOutA = dynamic_cast<ElTstSeg2*>(pA->pOpCopy(pTarget));
  auto* pOutB = dynamic_cast<ElTstSeg2*>(pB->pOpCopy(pTarget));
  ASSERT_NE(pOutA, nullptr);
  ASSERT_NE(pOutB, nullptr);
  EXPECT_NE(Carrier(pOutA), Carrier(pOutB));
  EXPECT_NE(pOutA, pCopyA);
  EXPECT_TRUE(Carrier(pOutB)->pPlaneGet()->IsEqual(&pTarget->rPlane()));
  // The attributes followed each copy of A.
  EXPECT_EQ(vLog, (std::vector<std::string>{"a copy", "a copy"}));
}

TEST_F(CurveSegTest, EachPassMakesCopiesOfItsOwn) {
  ElTstSeg2* p = NewSegOn(Board(), Position2(0, 0), Position2(10, 0));
  XOpSkB2Constr* pTarget = NewBoard(PlaneAtZ(10));
  XOpElement2* pFirst = nullptr;
  XOpElement2* pSecond = nullptr;
  {
    XObject::DeepCopyPass pass;
    pFirst = p->pOpCopy(pTarget);
  }
  {
    XObject::DeepCopyPass pass;
    pSecond = p->pOpCopy(pTarget);
  }
  ASSERT_NE(pFirst, nullptr);
  ASSERT_NE(pSecond, nullptr);
  EXPECT_NE(pFirst, pSecond);
  EXPECT_EQ(pTarget->iChildCount(), 2);
}

TEST_F(CurveSegTest, ModifyByAPositionTurnsAndScalesAboutTheFixedEnd) {
  struct Case {
    int bMoveStart;
    Position2 sTo;
    Position2 sStart, sEnd;
  } aCases[] = {
      {0, Position2(0, 10), Position2(0, 0), Position2(0, 10)},
      {0, Position2(20, 0), Position2(0, 0), Position2(20, 0)},
      {1, Position2(10, 5), Position2(10, 5), Position2(10, 0)},
  };
  for (const Case& c : aCases) {
    ElTstSeg2* p = NewSegOn(Board(), Position2(0, 0), Position2(10, 0));
    p->Modify(c.sTo, c.bMoveStart);
    EXPECT_NEAR(p->sStart().x, c.sStart.x, 1e-9);
    EXPECT_NEAR(p->sStart().y, c.sStart.y, 1e-9);
    EXPECT_NEAR(p->sEnd().x, c.sEnd.x, 1e-9);
    EXPECT_NEAR(p->sEnd().y, c.sEnd.y, 1e-9);
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(CurveSegTest, SplitAndLimitsWorkOnTheClosestCarrierPoints) {
  auto* pGroup = new XOpGroup("G");
  Board()->AddChild(pGroup);
  auto* p = new ElTstSeg2(&Board()->rPlane(), Position2(0, 0), Position2(10, 0), GeometryLayer());
  pGroup->AddChild(p);
  p->ColorSet(Color(7, 8, 9));
  std::vector<std::string> vLog;
  auto* pAtt = new ElTstAtt("a", &vLog);
  pAtt->OwnerSet(p);
  p->AddAtt(pAtt);

  auto* pPiece = dynamic_cast<ElTstSeg2*>(p->pSplit(Position2(4, 1)));
  ASSERT_NE(pPiece, nullptr);
  EXPECT_EQ(p->sEnd(), Position2(4, 0));
  EXPECT_EQ(pPiece->sStart(), Position2(4, 0));
  EXPECT_EQ(pPiece->sEnd(), Position2(10, 0));
  EXPECT_EQ(pPiece->pXOpParent(), pGroup);
  EXPECT_EQ(pPiece->pLayer(), p->pLayer());
  EXPECT_EQ(pPiece->wDisplaySwitch(), p->wDisplaySwitch());
  EXPECT_EQ(pPiece->ColorGet(), Color(7, 8, 9));
  EXPECT_EQ(vLog, (std::vector<std::string>{"a split"}));
  EXPECT_EQ(p->pSplit(Position2(4, 0)), nullptr);  // at the end: nothing cut off

  vLog.clear();
  EXPECT_EQ(pPiece->eModifyBetween(Position2(5, 1), Position2(8, -1)), 0);
  EXPECT_EQ(pPiece->sStart(), Position2(5, 0));
  EXPECT_EQ(pPiece->sEnd(), Position2(8, 0));
  EXPECT_DOUBLE_EQ(pPiece->dLength(), 3.0);
  EXPECT_EQ(pPiece->eIsSpline(), 0);
  const Box2 box = pPiece->sBox2();
  EXPECT_EQ(box.sPos2Low(), Position2(5, 0));
  EXPECT_EQ(box.sPos2High(), Position2(8, 0));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(CurveSegTest, DistancesCompareThePlanesAndRoundTinyValuesToZero) {
  ElTstSeg2* p = NewSegOn(Board(), Position2(0, 0), Position2(10, 0));
  struct Case {
    const char* pcName;
    double dZ;  // the point's plane
    Position2 sPos;
    double dExpected;
    size_t nReports;
  } aCases[] = {
      {"closer than 1e-6", 0, Position2(3, 5e-7), 0.0, 0},
      {"beside the segment", 0, Position2(3, 2), 2.0, 0},
      {"beyond the end", 0, Position2(13, 4), 5.0, 0},
      {"on another plane", 10, Position2(3, 2), 2.0, 1},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pcName);
    rApp().vErrors.clear();
    ElTstPoint2 point(PlaneAtZ(c.dZ), c.sPos);
    EXPECT_DOUBLE_EQ(p->dDistancePoint(&point), c.dExpected);
    ASSERT_EQ(Reports().size(), c.nReports);
    if (c.nReports) {
      EXPECT_NE(Reports()[0].find("XOpCurveSeg2::dDistance: different planes"), std::string::npos);
    }
  }
  rApp().vErrors.clear();
  ElTstSeg2* pOther = NewSegOn(Board(), Position2(2, 3), Position2(6, 7));
  Position2 sOnThis;
  Position2 sOnOther;
  EXPECT_DOUBLE_EQ(p->dDistance(pOther, sOnThis, sOnOther), 3.0);
  EXPECT_EQ(sOnThis, Position2(2, 0));
  EXPECT_EQ(sOnOther, Position2(2, 3));
  EXPECT_DOUBLE_EQ(p->dDistanceCurve(pOther), 3.0);
  EXPECT_TRUE(Reports().empty());
  // The protocol's own answers for classes that lack an operation.
  ElTstPoint2 point(PlaneAtZ(0), Position2(0, 0));
  EXPECT_EQ(point.dDistanceCurve(p), 0.0);
  EXPECT_TRUE(point.sBox2Get().bIsEmpty());
  EXPECT_EQ(point.XOpElement2::pCopy(), nullptr);
  EXPECT_EQ(point.XOpElement2::pOpCopy(Board()), nullptr);
  ASSERT_EQ(Reports().size(), 2u);
  EXPECT_NE(Reports()[0].find("XOpElement2::dDistance: \tERROR - not implemented"), std::string::npos);
  EXPECT_NE(Reports()[1].find("XOpElement2::sBox2: \tERROR - not implemented"), std::string::npos);
}

TEST_F(CurveSegTest, ProjectionGoesIntoTheTargetWithTheAttributes) {
  ElTstSeg2* p = NewSegOn(Board(), Position2(1, 1), Position2(4, 5));
  std::vector<std::string> vLog;
  auto* pAtt = new ElTstAtt("a", &vLog);
  pAtt->OwnerSet(p);
  p->AddAtt(pAtt);
  XOpSkB2Constr* pTarget = NewBoard(PlaneAtZ(10));
  auto* pProj = dynamic_cast<ElTstSeg2*>(p->pOpProjection(pTarget, GeometryLayer()));
  ASSERT_NE(pProj, nullptr);
  EXPECT_EQ(pProj->pXOpParent(), pTarget);
  EXPECT_NEAR(pProj->sStart().x, 1.0, 1e-9);
  EXPECT_NEAR(pProj->sEnd().y, 5.0, 1e-9);
  EXPECT_TRUE(pProj->pPlaneGet()->IsEqual(&pTarget->rPlane()));
  EXPECT_EQ(vLog, (std::vector<std::string>{"a copy"}));
}

TEST_F(CurveSegTest, TheWalkUpFindsTheSketchboardThroughGroups) {
  auto* pOuter = new XOpGroup("outer");
  auto* pInner = new XOpGroup("inner");
  Board()->AddChild(pOuter);
  pOuter->AddChild(pInner);
  auto* p = new ElTstSeg2(nullptr, Position2(0, 0), Position2(1, 0), GeometryLayer());
  pInner->AddChild(p);
  EXPECT_EQ(p->pSkBFind(), Board());
  EXPECT_EQ(p->pComponentFind(), nullptr);
  EXPECT_EQ(p->pTopComponentFind(), nullptr);
  // A chain that ends before any sketchboard.
  auto* pLoose = Keep(new XOpGroup("loose"));
  auto* pFree = new ElTstSeg2(nullptr, Position2(0, 0), Position2(1, 0), GeometryLayer());
  pLoose->AddChild(pFree);
  EXPECT_EQ(pFree->pSkBFind(), nullptr);
  auto* pAlone = Keep(new ElTstSeg2(nullptr, Position2(0, 0), Position2(1, 0), GeometryLayer()));
  EXPECT_EQ(pAlone->pSkBFind(), nullptr);
  EXPECT_EQ(pAlone->pTopComponentFind(), nullptr);
}

TEST_F(CurveSegTest, AssignmentOfTheBaseIsReportedAndChangesNothing) {
  ElTstSeg2* p = NewSegOn(Board(), Position2(0, 0), Position2(10, 0));
  ElTstSeg2* pOther = NewSegOn(Board(), Position2(5, 5), Position2(6, 6));
  p->XOpCurveSeg2::operator=(*pOther);
  EXPECT_EQ(p->sStart(), Position2(0, 0));
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_NE(Reports()[0].find("virtual must be reimplemented in derived class"), std::string::npos);
}

// Links of curve elements to sheet edges kept as the condition layer would.
class TopoHooks : public ElTstHooks {
 public:
  // Links to edges that left the sheet went with them.
  void CurveEdgeLinksGet(XOpCurveSeg2* pCurve, std::vector<CurveEdgeLink>& rOut) override {
    for (const Link& r : vLinks) {
      bool bInSheet = false;
      for (XTopS2Edge* p = pSheet->pEdgeFirst(); p; p = p->pNext()) bInSheet = bInSheet || p == r.pEdge;
      if (r.pCurve == pCurve && bInSheet) rOut.push_back(CurveEdgeLink{r.pEdge, pSheet});
    }
  }
  void CurveEdgeLinkMake(XOpCurveSeg2* pCurve, XTopS2Edge* pEdge, XObject* pFaceSide) override {
    vLinks.push_back(Link{pCurve, pEdge});
    vCalls.push_back(std::string("link") + (pFaceSide ? " face" : " -"));
  }
  void EdgeTagMake(XTopS2Edge*, XOpCurveSeg2*, XObject* pFaceSide) override {
    vCalls.push_back(std::string("tag") + (pFaceSide ? " face" : " -"));
  }
  struct Link {
    XOpCurveSeg2* pCurve;
    XTopS2Edge* pEdge;
  };
  std::vector<Link> vLinks;
  TopSheet2* pSheet = nullptr;
};

class CurveTopologyTest : public CurveSegTest {
 protected:
  void SetUp() override {
    CurveSegTest::SetUp();
    OpElementHooksSet(&topo);
    topo.pSheet = Board()->pSheet();
  }
  // Imprints the element into the board's sheet and links the new edges.
  void Imprint(ElTstSeg2* p) {
    TopSheet2* pSheet = Board()->pSheet();
    struct Ctx {
      TopoHooks* pHooks;
      ElTstSeg2* p;
    } ctx{&topo, p};
    int32_t eFailed = 0;
    pSheet->AddEdge(
        *p->pArc2(), eFailed,
        [](XTopS2Edge* pEdge, void* pData) {
          auto* c = static_cast<Ctx*>(pData);
          c->pHooks->vLinks.push_back(TopoHooks::Link{c->p, pEdge});
        },
        &ctx);
  }
  TopoHooks topo;
};

TEST_F(CurveTopologyTest, TheEndOfADragImprintsTheSegmentAnew) {
  ElTstSeg2* p = NewSegOn(Board(), Position2(0, 0), Position2(10, 0));
  Imprint(p);
  TopSheet2* pSheet = Board()->pSheet();
  ASSERT_EQ(pSheet->iEdgeCount(), 1);
  XTopS2Edge* pOld = topo.vLinks[0].pEdge;
  int32_t eContmnt = 0;
  EXPECT_EQ(p->pLinkedEdgeAt(Position2(4, 0.5), eContmnt), pOld);
  EXPECT_EQ(eContmnt, 3);

  p->InitDynamic(1);
  Translate(p, 0, 5, true);
  p->ExitDynamic();
  // The old edge gave way to one under the moved segment, linked anew.
  ASSERT_EQ(pSheet->iEdgeCount(), 1);
  XTopS2Edge* pNew = pSheet->pEdgeFirst();
  EXPECT_NE(pNew, pOld);
  EXPECT_EQ(pNew->sPos2Start(), Position2(0, 5));
  EXPECT_EQ(topo.vLinks.back().pEdge, pNew);
  EXPECT_EQ(topo.vCalls, (std::vector<std::string>{"link face"}));
  EXPECT_EQ(p->pLinkedEdgeAt(Position2(4, 5.5), eContmnt), pNew);
  EXPECT_EQ(eContmnt, 3);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(CurveTopologyTest, TaggingAnEdgeNeedsItsFaceSide) {
  ElTstSeg2* p = NewSegOn(Board(), Position2(0, 0), Position2(10, 0));
  Imprint(p);
  XOpCurveSeg2::tfTagEdge(Board()->pSheet()->pEdgeFirst(), p);
  EXPECT_TRUE(Reports().empty());
  // An edge outside any sheet has no loop.
  auto* pLone = new XTopS2Edge();
  XOpCurveSeg2::tfTagEdge(pLone, p);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_NE(Reports()[0].find("XOpCurveSeg2::tfTagEdge: Loop missing"), std::string::npos);
  EXPECT_EQ(topo.vCalls, (std::vector<std::string>{"tag face", "tag -"}));
  DeleteIfAllowed(pLone);
}

TEST_F(ElementUndoTest, DragsAreUndoneToTheExactGeometry) {
  auto* p = new ElTstSeg2(&Board()->rPlane(), Position2(0.1, 0.2), Position2(10.3, 0.4), nullptr);
  Board()->AddChild(p);
  auto* pTwin = new ElTstSeg2(p->pArc2()->pClone(), nullptr);  // shares the carrier
  Board()->AddChild(pTwin);
  auto fnPicture = [&] {
    char ac[200];
    std::snprintf(ac, sizeof ac, "%.17g %.17g %.17g %.17g | %.17g %s", p->sStart().x, p->sStart().y, p->sEnd().x,
                  p->sEnd().y, pTwin->sEnd().y, p->pBackup() ? "backup" : "-");
    return std::string(ac);
  };
  const StateId s0 = Next();
  const std::string p0 = fnPicture();
  p->InitDynamic(1);
  Translate(p, 1.5, -2.25, true);
  p->DynamicModify(Position2(3.3, 7.7), 0);
  p->ExitDynamic();
  const StateId s1 = Next();
  const std::string p1 = fnPicture();
  p->InitDynamic(1);
  Translate(p, 4, 4, true);
  p->AbortDynamic();
  const StateId s2 = Next();
  ASSERT_NE(p1, p0);
  EXPECT_EQ(fnPicture(), p1);  // the abort brought the dragged state back
  ASSERT_GT(Change(s0), 0);
  EXPECT_EQ(fnPicture(), p0);
  ASSERT_GT(Change(s2), 0);
  EXPECT_EQ(fnPicture(), p1);
  ASSERT_GT(Change(s1), 0);
  EXPECT_EQ(fnPicture(), p1);
  for (const std::string& r : Reports()) ADD_FAILURE() << r;
}

// Rule 1 through the protocol's helpers, for an element that is no curve.
TEST_F(CurveSegTest, PointBackupFollowsTheOutermostPhase) {
  XOpSkB2Constr* pBoard = NewBoard(PlaneAtZ(10));
  auto* p = new ElTstPoint2(PlaneAtZ(10), Position2(1, 1));
  pBoard->AddChild(p);
  EXPECT_NE(p->SingleInitDynamic(1), nullptr);
  ElTstPoint2* pBackup = p->pBackup();
  EXPECT_EQ(p->SingleInitDynamic(1), nullptr);
  EXPECT_EQ(p->pBackup(), pBackup);
  XTransform2 t(XTransform2::ClassObj(), Loggable::LOG_OFF);
  t.Translate(Vector2(2, 0));
  p->DynamicModify(t);
  p->PlaneSet(PlaneAtZ(3));
  p->AbortDynamic();  // inner: nothing restored yet
  EXPECT_EQ(p->sPos(), Position2(3, 1));
  EXPECT_EQ(p->pBackup(), pBackup);
  p->AbortDynamic();
  EXPECT_EQ(p->pBackup(), nullptr);
  EXPECT_EQ(p->sPos(), Position2(1, 1));
  EXPECT_TRUE(p->pPlaneGet()->IsEqual(&pBoard->rPlane()));
  // A point made off the board's plane lands on it after an abort; an exit
  // keeps the change and drops the backup.
  auto* pOff = new ElTstPoint2(PlaneAtZ(0), Position2(2, 2));
  pBoard->AddChild(pOff);
  pOff->InitDynamic(1);
  pOff->AbortDynamic();
  EXPECT_TRUE(pOff->pPlaneGet()->IsEqual(&pBoard->rPlane()));
  pOff->InitDynamic(1);
  pOff->DynamicModify(t);
  pOff->ExitDynamic();
  EXPECT_EQ(pOff->pBackup(), nullptr);
  EXPECT_EQ(pOff->sPos(), Position2(4, 2));
  EXPECT_TRUE(Reports().empty());
}

TEST(CurveSegClass, IsRegisteredWithoutReaders) {
  auto* pCls = dynamic_cast<XClass*>(XClass::pClassByName("XOpCurveSeg2"));
  ASSERT_NE(pCls, nullptr);
  EXPECT_EQ(pCls->w2Version(), 2);
  EXPECT_STREQ(pCls->pBase()->pcName(), "XOpElement2");
  EXPECT_EQ(pCls->AReader(), nullptr);
  EXPECT_EQ(pCls->BReader(), nullptr);
}

}  // namespace
