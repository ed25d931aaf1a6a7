// The spline and polyline elements: registration and stored forms, the
// transformation, split and projection of the elements with carriers shared
// within one deep-copy pass, the vertex and point edits with their refusals,
// and undo of every edit giving the exact geometry back.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "kernel/cadkernel/geometry/XGeoPolyLineSeg2.h"
#include "kernel/cadkernel/geometry/XGeoSplineSeg2.h"
#include "kernel/cadkernel/geometry/XGeoStraightSeg2.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/geometry/XTransform2.h"
#include "kernel/syskernel/arithmetic/Plane3.h"
#include "opengine/opengine/XLayer.h"
#include "opengine/opengine/XOpDraft.h"
#include "opengine/opengine/XOpLayerHandle.h"
#include "opengine/opengine/XOpMan.h"
#include "opengine/opengine/XOpModel.h"
#include "opengine/opengine/XOpPolyLine2.h"
#include "opengine/opengine/XOpSkB2.h"
#include "opengine/opengine/XOpSplSeg2.h"
#include "opengine/opengine/test/OpTestSupport.h"

namespace {

std::string Num(double d) {
  char ac[40];
  std::snprintf(ac, sizeof ac, "%.17g", d == 0.0 ? 0.0 : d);
  return ac;
}

std::string Pos(const Position2& s) { return Num(s.x) + "," + Num(s.y); }

// Everything that makes up the geometry of a spline or polyline element,
// to full precision.
std::string Geometry(const XOpCurveSeg2* p) {
  if (!p) return "null";
  std::string s = p->pcClassName();
  const XGeoCurveSeg2* pArc = p->pArc2();
  if (!pArc) return s + " no geometry";
  s += std::string(" ") + ArcTypeName(pArc->eArcType()) + " " + Num(pArc->dParStart()) + ".." + Num(pArc->dParEnd());
  if (auto* pSpl = dynamic_cast<const XGeoSplineSeg2*>(pArc)) {
    const XLSpline2* c = pSpl->pSpline();
    s += " ipn " + std::to_string(c->eByIpn()) + " closed " + std::to_string(c->bClosedSpline()) + " pts";
    for (int32_t i = 0; i < c->iPointCount(); ++i) s += " " + Pos(c->sPointGet(i));
    s += " k " + std::to_string(c->iK()) + " n " + std::to_string(c->iN()) + " cv";
    for (int32_t i = 0; i < c->iN(); ++i) s += " " + Num(c->pdCoef()[2 * i]) + "," + Num(c->pdCoef()[2 * i + 1]);
  }
  if (auto* pPoly = dynamic_cast<const XGeoPolyLineSeg2*>(pArc)) {
    const XLPolyLine2* c = pPoly->pPolyLine();
    s += " v";
    for (int32_t i = 0; i < c->iVertexCount(); ++i) s += " " + Pos(c->sVertexGet(i));
  }
  if (auto* pEl = dynamic_cast<const XOpPolyLine2*>(p)) s += " flags " + std::to_string(pEl->w4Flags());
  if (const XPlane* pPlane = pArc->pPlaneGet()) s += " plane " + Num(pPlane->sPlane3().uGetNormal().x);
  return s;
}

// The default model, current in the op manager; its drawing's first board
// holds the elements.
template <class Base>
class SplinePolyLineFixture : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    pModel = new XOpModel("/m/curves.MOD");
    optest::ModelDefaultsCreate(pModel);
    new XOpMan(pModel);
    pBoard = dynamic_cast<XOpSkB2*>(pModel->pDraftAct()->pChildListFirst());
    ASSERT_NE(pBoard, nullptr);
    // The set-up is a step of its own: what a test erases never takes the
    // model or the op manager with it.
    if constexpr (std::is_same_v<Base, OpUndoTest>) this->Next();
  }
  void TearDown() override {
    if (XOpMan* p = XOpMan::pInstance()) DeleteIfAllowed(p);
    Base::TearDown();
  }
  // A board of the space by name (the construction planes).
  XOpSkB2* Plane(const char* pcName) {
    for (XOpObject* p = pModel->pSpaceAct()->pChildListFirst(); p; p = p->pNextSibling()) {
      auto* pB = dynamic_cast<XOpSkB2*>(p);
      if (pB && std::string(pB->sName().pcStr()) == pcName) return pB;
    }
    return nullptr;
  }
  template <class T>
  T* Add(T* p, XOpSkB2* pTo = nullptr) {
    (pTo ? pTo : pBoard)->AddChild(p);
    return p;
  }
  XOpSplSeg2* Spline(int bClosed = 0) {
    const Position2 a[5] = {{0, 0}, {1, 2}, {3, 2}, {4, 0}, {6, 1}};
    const int32_t ai[5] = {1, 1, 1, 1, 1};
    return Add(new XOpSplSeg2(pBoard, a, ai, 5, 4, bClosed, 1, nullptr));
  }
  XOpPolyLine2* Poly(int bClosed = 0, uint32_t n = 6) {
    const Position2 a[6] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {-1, 1}, {0, 0}};
    return Add(new XOpPolyLine2(pBoard, a, n, bClosed, nullptr));
  }
  std::vector<std::string> Details() {
    std::vector<std::string> v;
    for (const kalvtest::ErrorReport& r : this->rApp().vErrors) v.push_back(r.sText);
    this->rApp().vErrors.clear();
    return v;
  }
  static bool bHas(const std::vector<std::string>& v, const std::string& s) {
    for (const std::string& x : v)
      if (x.find(s) != std::string::npos) return true;
    return false;
  }
  XOpModel* pModel = nullptr;
  XOpSkB2* pBoard = nullptr;
};

// With the undo system running.
using SplinePolyLineTest = SplinePolyLineFixture<OpUndoTest>;
// Without it (stored forms).
using SplinePolyLineFormsTest = SplinePolyLineFixture<OpTest>;

// A logged transformation, freed through the undo system's rules.
struct Moved {
  Moved(double dx, double dy) {
    Transform2 t;
    t.Translate(Vector2(dx, dy));
    p = new XTransform2(t);
  }
  ~Moved() { DeleteIfAllowed(p); }
  operator const XTransform2&() const { return *p; }
  XTransform2* p;
};

// ------------------------------------------------------------ stored forms

TEST_F(SplinePolyLineTest, ClassesAreRegisteredWithTheirVersionsAndReaders) {
  struct Row {
    const char* pcName;
    XClass* pCls;
  } aRows[] = {{"XOpSplSeg2", XOpSplSeg2::ClassObj()}, {"XOpPolyLine2", XOpPolyLine2::ClassObj()}};
  for (const Row& r : aRows) {
    XObject* p = XClass::pClassByName(r.pcName);
    EXPECT_EQ(p, r.pCls) << r.pcName;
    EXPECT_EQ(r.pCls->w2Version(), 1) << r.pcName;
    EXPECT_EQ(r.pCls->pBase(), XOpCurveSeg2::ClassObj()) << r.pcName;
    EXPECT_TRUE(r.pCls->AReader() && r.pCls->BReader()) << r.pcName;
  }
}

TEST_F(SplinePolyLineFormsTest, ElementsReadBackEqualInBothStreamForms) {
  const Position2 aCtl[4] = {{0, 0}, {1, 1}, {2, -1}, {3, 0}};
  std::vector<XOpCurveSeg2*> v = {Spline(0), Spline(1),
                                  Add(new XOpSplSeg2(pBoard, aCtl, 4, 3, 0, 1, nullptr)), Poly(0), Poly(1, 6)};
  dynamic_cast<XOpPolyLine2*>(v[4])->FilledSet(1);
  for (XOpCurveSeg2* p : v) {
    const std::string sWant = Geometry(p);
    for (int iForm = 0; iForm < 2; ++iForm) {
      XObject* pRead = iForm ? optest::FromBinary(optest::BinaryOf(p)) : optest::FromText(optest::TextOf(p));
      auto* pEl = dynamic_cast<XOpCurveSeg2*>(pRead);
      ASSERT_NE(pEl, nullptr) << sWant;
      EXPECT_EQ(Geometry(pEl), sWant) << "form " << iForm;
      EXPECT_TRUE(pEl->pArc2()->IsEqual(p->pArc2())) << sWant;
      EXPECT_EQ(pEl->rDisplayModes()._cColor, p->rDisplayModes()._cColor);
      DeleteIfAllowed(pEl);
    }
  }
  // The polyline's flags close its text record without a line end; the
  // spline's record holds the curve part and the attribute block only.
  const std::string sText = optest::TextOf(v[4]);
  EXPECT_EQ(sText.substr(sText.size() - 1), "3") << sText;
  EXPECT_TRUE(Details().empty());
}

// A board holding both kinds, in the compound-free forms: the sketchboard
// record with its children written inline.
TEST_F(SplinePolyLineFormsTest, BoardOfCurvesReadsBackInOrder) {
  Spline(0);
  Poly(1)->FilledSet(1);
  Spline(1);
  std::vector<std::string> vWant;
  for (XOpObject* p = pBoard->pChildListFirst(); p; p = p->pNextSibling())
    vWant.push_back(Geometry(dynamic_cast<XOpCurveSeg2*>(p)));
  for (int iForm = 0; iForm < 2; ++iForm) {
    XObject* pRead = iForm ? optest::FromBinary(optest::BinaryOf(pBoard)) : optest::FromText(optest::TextOf(pBoard));
    auto* pB = dynamic_cast<XOpSkB2*>(pRead);
    ASSERT_NE(pB, nullptr);
    std::vector<std::string> vGot;
    for (XOpObject* p = pB->pChildListFirst(); p; p = p->pNextSibling())
      vGot.push_back(Geometry(dynamic_cast<XOpCurveSeg2*>(p)));
    EXPECT_EQ(vGot, vWant) << "form " << iForm;
    DeleteIfAllowed(pB);
  }
}

// ------------------------------------------------- transform, split, project

TEST_F(SplinePolyLineTest, TransformMovesTheGeometryOnly) {
  XOpSplSeg2* pS = Spline();
  XOpPolyLine2* pP = Poly();
  pS->Modify(Moved(10, 5));
  pP->Modify(Moved(10, 5));
  EXPECT_EQ(Pos(pS->pArc2()->sPos2Start()), "10,5");
  EXPECT_EQ(Pos(pS->pSplineSeg2Get()->pSpline()->sPointGet(4)), "16,6");
  EXPECT_EQ(Pos(pP->pPolyLineSeg2Get()->pPolyLine()->sVertexGet(2)), "12,7");
  for (const std::string& x : Details()) ADD_FAILURE() << x;
  pS->DynamicModify(Moved(1, 0));  // outside a phase: reported, applied
  pP->DynamicModify(Moved(1, 0));
  const std::vector<std::string> v = Details();
  EXPECT_TRUE(bHas(v, ">>> XOpSplSeg2::DynamicModify: \tERROR - is not dynamic\n"));
  EXPECT_TRUE(bHas(v, ">>> XOpPolyLine2::DynamicModify: \tERROR - is not dynamic\n"));
  EXPECT_EQ(Pos(pS->pArc2()->sPos2Start()), "11,5");
  EXPECT_EQ(Pos(pP->pArc2()->sPos2Start()), "11,5");
}

TEST_F(SplinePolyLineTest, SplitGivesTheRestOrOpensAClosedCurve) {
  struct Case {
    std::function<XOpCurveSeg2*()> fnMake;
    Position2 sAt;
    bool bSelf;  // a closed curve is opened and answers itself
  };
  Case aCases[] = {
      {[&] { return Spline(0); }, {3, 2}, false},
      {[&] { return Spline(1); }, {3, 2}, true},
      {[&] { return Poly(0, 5); }, {2, 1}, false},
      {[&] { return Poly(1, 6); }, {2, 1}, true},
  };
  for (const Case& c : aCases) {
    XOpCurveSeg2* p = c.fnMake();
    p->LayerSet(pModel->pLayerHandle()->pRoot());
    const double dLength = p->dLength();
    XOpCurveSeg2* pRest = p->pSplit(c.sAt);
    ASSERT_NE(pRest, nullptr) << Geometry(p);
    EXPECT_EQ(pRest == p, c.bSelf) << Geometry(p);
    EXPECT_TRUE(Details().empty()) << Geometry(p);
    if (c.bSelf) {
      EXPECT_EQ(p->pArc2()->eArcType(), closed_Arc) << Geometry(p);
      EXPECT_NEAR(Pos(p->pArc2()->sPos2Start()) == Pos(c.sAt) ? 0 : (p->pArc2()->sPos2Start() - c.sAt).dLength(), 0,
                  1e-6);
    } else {
      EXPECT_EQ(pRest->pClassOf(), p->pClassOf());
      EXPECT_EQ(pRest->pXOpParent(), pBoard);
      EXPECT_EQ(pRest->pLayer(), p->pLayer());
      EXPECT_NEAR(p->dLength() + pRest->dLength(), dLength, 1e-6) << Geometry(p);
      EXPECT_NEAR((p->pArc2()->sPos2End() - c.sAt).dLength(), 0, 1e-6);
      EXPECT_NEAR((pRest->pArc2()->sPos2Start() - c.sAt).dLength(), 0, 1e-6);
      if (auto* pPoly = dynamic_cast<XOpPolyLine2*>(pRest)) {
        EXPECT_EQ(pPoly->w4Flags(), 0u);
      }
    }
  }
  EXPECT_TRUE(Details().empty());
}

TEST_F(SplinePolyLineTest, ProjectionOntoAnotherBoard) {
  XOpSplSeg2* pS = Spline();
  XOpPolyLine2* pP = Poly();
  // Onto its own board: nothing, and nothing reported.
  EXPECT_EQ(pS->pOpProjection(pBoard, nullptr), nullptr);
  EXPECT_EQ(pP->pOpProjection(pBoard, nullptr), nullptr);
  // Onto a parallel board: the same shape there.
  XOpSkB2* pXY = Plane("WORKINGPLANE");
  auto* pSp = dynamic_cast<XOpSplSeg2*>(pS->pOpProjection(pXY, nullptr));
  auto* pPp = dynamic_cast<XOpPolyLine2*>(pP->pOpProjection(pXY, nullptr));
  ASSERT_NE(pSp, nullptr);
  ASSERT_NE(pPp, nullptr);
  EXPECT_EQ(pSp->pXOpParent(), pXY);
  EXPECT_NEAR(pSp->dLength(), pS->dLength(), 1e-6);
  EXPECT_EQ(Pos(pPp->pPolyLineSeg2Get()->pPolyLine()->sVertexGet(2)), "2,2");
  // Seen edge-on (a board standing upright on the drawing's plane): a
  // straight segment element.
  XOpSkB2* pYZ = Plane("WORKINGPLANE_YZ");
  ASSERT_NE(pYZ, nullptr);
  XOpCurveSeg2* pEdge = pS->pOpProjection(pYZ, nullptr);
  ASSERT_NE(pEdge, nullptr);
  EXPECT_STREQ(pEdge->pcClassName(), "XOpStraSeg2");
  EXPECT_GT(pEdge->dLength(), 1.0);
  EXPECT_TRUE(Details().empty());
}

// Within one deep-copy pass, copies of elements that shared a carrier share
// one new carrier; polylines always get carriers of their own.
TEST_F(SplinePolyLineTest, CopiesShareCarriersWithinOneDeepCopyPass) {
  XOpSplSeg2* pA = Spline();
  XOpSplSeg2* pB = Add(new XOpSplSeg2(pBoard, pA->pSplineSeg2Get(), nullptr));
  ASSERT_EQ(pA->pArc2()->pCarrier(), pB->pArc2()->pCarrier());
  XOpPolyLine2* pP = Poly(1);
  pP->FilledSet(1);
  XOpPolyLine2* pQ = Add(new XOpPolyLine2(pBoard, pP->pPolyLineSeg2Get(), nullptr));
  ASSERT_EQ(pP->pArc2()->pCarrier(), pQ->pArc2()->pCarrier());
  XOpSkB2* pTarget = Plane("WORKINGPLANE");
  XOpElement2 *pA2, *pB2, *pP2, *pQ2;
  {
    XObject::DeepCopyPass pass;
    pA2 = pA->pOpCopy(pTarget);
    pB2 = pB->pOpCopy(pTarget);
    EXPECT_EQ(pA->pOpCopy(pTarget), pA2);  // once per pass
    pP2 = pP->pOpCopy(pTarget);
    pQ2 = pQ->pOpCopy(pTarget);
  }
  auto* pA2c = dynamic_cast<XOpCurveSeg2*>(pA2);
  auto* pB2c = dynamic_cast<XOpCurveSeg2*>(pB2);
  ASSERT_TRUE(pA2c && pB2c);
  EXPECT_EQ(pA2c->pArc2()->pCarrier(), pB2c->pArc2()->pCarrier());
  EXPECT_NE(pA2c->pArc2()->pCarrier(), pA->pArc2()->pCarrier());
  auto* pP2p = dynamic_cast<XOpPolyLine2*>(pP2);
  auto* pQ2p = dynamic_cast<XOpPolyLine2*>(pQ2);
  ASSERT_TRUE(pP2p && pQ2p);
  EXPECT_NE(pP2p->pArc2()->pCarrier(), pQ2p->pArc2()->pCarrier());
  EXPECT_NE(pP2p->pArc2()->pCarrier(), pP->pArc2()->pCarrier());
  // A polyline built closed keeps its vertices and fill in the copy, bit 0 clear.
  EXPECT_EQ(pP2p->w4Flags(), uint32_t{XOpPolyLine2::FLAG_FILLED});
  EXPECT_EQ(pQ2p->w4Flags(), 0u);
  EXPECT_EQ(pP2p->iVertexCount(), pP->iVertexCount());
  EXPECT_EQ(pP2p->pXOpParent(), pTarget);
  // A second pass copies afresh.
  {
    XObject::DeepCopyPass pass;
    EXPECT_NE(pA->pOpCopy(pTarget), pA2);
  }
}

// ------------------------------------------------------------ polyline edits

TEST_F(SplinePolyLineTest, PolyLineVertexOperationsAndTheirRefusals) {
  struct Case {
    const char* pcWhat;
    std::function<int(XOpPolyLine2*)> fnOp;
    int iResult;
    const char* pcVertices;  // after the operation (count 5 start: 0,0 2,0 2,2 0,2 -1,1)
  };
  const Moved up(0, 10);
  ArrPos2 aSame(0);
  const Position2 aStart[5] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {-1, 1}};
  for (const Position2& s : aStart) aSame.Add(s);
  const Case aCases[] = {
      {"insert at count appends", [](XOpPolyLine2* p) { return p->VertexInsert(Position2(5, 5), 5); }, 0,
       "0,0 2,0 2,2 0,2 -1,1 5,5"},
      {"insert beyond count", [](XOpPolyLine2* p) { return p->VertexInsert(Position2(5, 5), 6); }, 1,
       "0,0 2,0 2,2 0,2 -1,1"},
      {"move onto itself", [](XOpPolyLine2* p) { return p->VertexMove(Position2(2, 2), 2); }, 1,
       "0,0 2,0 2,2 0,2 -1,1"},
      {"move", [](XOpPolyLine2* p) { return p->VertexMove(Position2(3, 3), 2); }, 0, "0,0 2,0 3,3 0,2 -1,1"},
      {"remove last", [](XOpPolyLine2* p) { return p->VertexRemove(4); }, 0, "0,0 2,0 2,2 0,2"},
      {"remove beyond", [](XOpPolyLine2* p) { return p->VertexRemove(5); }, 1, "0,0 2,0 2,2 0,2 -1,1"},
      {"segment count-2", [&](XOpPolyLine2* p) { return p->SegmentTransform(3, up); }, 0,
       "0,0 2,0 2,2 0,12 -1,11"},
      {"segment count-1", [&](XOpPolyLine2* p) { return p->SegmentTransform(4, up); }, 1, "0,0 2,0 2,2 0,2 -1,1"},
      {"vertex transform", [&](XOpPolyLine2* p) { return p->VertexTransform(0, up); }, 0, "0,10 2,0 2,2 0,2 -1,1"},
      {"same points", [&](XOpPolyLine2* p) { return p->PointsSet(aSame, 5); }, 0, "0,0 2,0 2,2 0,2 -1,1"},
      {"fewer points", [&](XOpPolyLine2* p) { return p->PointsSet(aSame, 3); }, 0, "0,0 2,0 2,2"},
  };
  for (const Case& c : aCases) {
    XOpPolyLine2* p = Poly(0, 5);
    EXPECT_EQ(c.fnOp(p), c.iResult) << c.pcWhat;
    std::string s;
    const XLPolyLine2* pC = p->pPolyLineSeg2Get()->pPolyLine();
    for (int32_t i = 0; i < pC->iVertexCount(); ++i) s += (i ? " " : "") + Pos(pC->sVertexGet(i));
    EXPECT_EQ(s, c.pcVertices) << c.pcWhat;
    // The segment spans the whole chain after every operation.
    EXPECT_NEAR(p->dLength(), pC->dTotalLength(), 1e-9) << c.pcWhat;
  }
}

TEST_F(SplinePolyLineTest, PolyLineFillNearestVertexAndBox) {
  XOpPolyLine2* pOpen = Poly(0, 5);
  XOpPolyLine2* pClosed = Poly(0, 6);  // ends meet: closed_Arc
  ASSERT_EQ(pClosed->pArc2()->eArcType(), closed_Arc);
  EXPECT_EQ(pOpen->FilledSet(0), 1);
  EXPECT_EQ(pOpen->FilledSet(1), 0);
  EXPECT_EQ(pOpen->FilledSet(1), 1);
  EXPECT_EQ(pOpen->FilledSet(0), 0);
  pOpen->FilledToggle();  // limited_Arc: nothing
  EXPECT_FALSE(pOpen->bFilled());
  XOpPolyLine2* pPeriodic = Poly(1, 5);
  pPeriodic->FilledToggle();  // periodic_Arc: nothing
  EXPECT_FALSE(pPeriodic->bFilled());
  pClosed->FilledToggle();
  EXPECT_TRUE(pClosed->bFilled());
  // Equally near to vertices 1 and 2: the lower index.
  EXPECT_EQ(pOpen->iVertexNearest(Position2(2.5, 1)), 1);
  EXPECT_EQ(pOpen->iVertexNearest(Position2(-5, 1)), 4);
  EXPECT_EQ(pOpen->iSegmentAt(Position2(2.1, 1)), 1);
  // The box covers every vertex of the chain.
  const Box2 b = pOpen->sBox2();
  EXPECT_EQ(b.rInterval(0).dMin(), -1.0);
  EXPECT_EQ(b.rInterval(1).dMax(), 2.0);
}

// ------------------------------------------------------------ spline edits

TEST_F(SplinePolyLineTest, SplinePointEditsQueriesAndJoins) {
  XOpSplSeg2* p = Spline();
  const std::string sBefore = Geometry(p);
  p->ModifyPoint(Position2(3, 4), 2);
  EXPECT_NE(Geometry(p), sBefore);
  EXPECT_NEAR((p->pArc2()->sClosestTo2(Position2(3, 4)) - Position2(3, 4)).dLength(), 0, 1e-9);
  EXPECT_TRUE(Details().empty());
  // Queries outside a phase: reported and answered.
  EXPECT_EQ(p->iNum(), 5);
  EXPECT_TRUE(p->eByIpn());
  EXPECT_EQ(Pos(p->sPos2Ipn(2)), "3,4");
  std::vector<std::string> v = Details();
  EXPECT_TRUE(bHas(v, ">>> XOpSplSeg2::iNum: \tERROR - must be dynamic\n"));
  EXPECT_TRUE(bHas(v, ">>> XOpSplSeg2::eByIpn: \tERROR - must be dynamic\n"));
  EXPECT_TRUE(bHas(v, ">>> XOpSplSeg2::sPos2Ipn: \tERROR - must be dynamic\n"));
  p->InitDynamic(1);
  EXPECT_EQ(p->iNum(), 5);
  p->ExitDynamic();
  EXPECT_TRUE(Details().empty());
  EXPECT_EQ(p->iClosestVertex(Position2(6.2, 1)), 4);
  p->ModifyAdd(Position2(8, 0), 0);
  EXPECT_EQ(Pos(p->pArc2()->sPos2End()), "8,0");
  // Joins: a spline, a polyline taken as a spline, a failed join.
  const Position2 a[3] = {{8, 0}, {9, 1}, {10, 0}};
  XOpSplSeg2* pOther = Add(new XOpSplSeg2(pBoard, a, 3, 3, 0, 1, nullptr));
  int32_t iError = 7;
  p->InitDynamic(1);
  EXPECT_EQ(p->eJoinSpline(pOther, p->pArc2()->dParEnd(), pOther->pArc2()->dParStart(), iError), 0);
  EXPECT_EQ(iError, 0);
  EXPECT_EQ(Pos(p->pArc2()->sPos2End()), "10,0");
  XOpPolyLine2* pPoly = Add(new XOpPolyLine2(pBoard, std::vector<Position2>{{10, 0}, {12, 0}}.data(), 2, 0, nullptr));
  EXPECT_EQ(p->eJoinCurve(pPoly, p->pArc2()->dParEnd(), pPoly->pArc2()->dParStart(), iError), 0);
  EXPECT_NEAR((p->pArc2()->sPos2End() - Position2(12, 0)).dLength(), 0, 1e-9);
  XOpSplSeg2* pClosed = Spline(1);
  EXPECT_LT(p->eJoinSpline(pClosed, 0, 0, iError), 0);
  EXPECT_EQ(iError, XGeoSplineSeg2::JOIN_CLOSED);
  p->ExitDynamic();
  EXPECT_TRUE(Details().empty());
}

TEST_F(SplinePolyLineTest, AssignmentFromAnotherClassIsRefused) {
  XOpSplSeg2* pS = Spline();
  XOpPolyLine2* pP = Poly();
  const std::string sS = Geometry(pS), sP = Geometry(pP);
  *pS = *pP;
  *pP = *pS;
  EXPECT_EQ(Geometry(pS), sS);
  EXPECT_EQ(Geometry(pP), sP);
  const std::vector<std::string> v = Details();
  EXPECT_TRUE(bHas(v, "right hand side not a XOpSplSeg2"));
  EXPECT_TRUE(bHas(v, "right hand side not a XOpPolyLine2"));
}

// ------------------------------------------------------------ undo

// Every edit is its own undo step; undoing and redoing them one by one gives
// the exact geometry of each step back.
TEST_F(SplinePolyLineTest, UndoOfEveryEditRestoresExactGeometry) {
  XOpSplSeg2* pS = Spline();
  XOpPolyLine2* pP = Poly(0, 6);
  const Position2 aOther[3] = {{6, 1}, {7, 3}, {9, 1}};
  XOpSplSeg2* pOther = Add(new XOpSplSeg2(pBoard, aOther, 3, 3, 0, 1, nullptr));
  auto fnPicture = [&] {
    std::string s;
    for (XOpObject* p = pBoard->pChildListFirst(); p; p = p->pNextSibling())
      s += Geometry(dynamic_cast<XOpCurveSeg2*>(p)) + "\n";
    return s;
  };
  ArrPos2 aNew(0);
  aNew.Add(Position2(0, 0));
  aNew.Add(Position2(5, 5));
  aNew.Add(Position2(0, 5));
  int32_t iError = 0;
  const std::vector<std::function<void()>> vEdits = {
      [&] { pS->ModifyPoint(Position2(3, 5), 2); },
      [&] { pS->Modify(Moved(1, 1)); },
      [&] { pS->ModifyAdd(Position2(-2, 0), 1); },
      [&] { pS->pSplit(Position2(3, 3)); },
      [&] {
        pOther->InitDynamic(1);
        pOther->eJoinSpline(pOther, 0, 0, iError);
        pOther->DynamicModifyPoint(Position2(7, 4), 1);
        pOther->ExitDynamic();
      },
      [&] { pP->VertexMove(Position2(3, -1), 1); },
      [&] { pP->VertexInsert(Position2(1, -1), 1); },
      [&] { pP->VertexRemove(3); },
      [&] { pP->FilledSet(1); },
      [&] { pP->Modify(Moved(-3, 0)); },
      [&] { pP->PointsSet(aNew, 3); },
      [&] { pP->pSplit(Position2(2.5, 2.5)); },
  };
  std::vector<StateId> vStates;
  std::vector<std::string> vPictures;
  vStates.push_back(Next());
  vPictures.push_back(fnPicture());
  for (const auto& fn : vEdits) {
    fn();
    vStates.push_back(Next());
    vPictures.push_back(fnPicture());
    EXPECT_NE(vPictures.back(), vPictures[vPictures.size() - 2]) << "edit " << vPictures.size() - 1;
  }
  UndoRedoCompare(vStates, vPictures, fnPicture);
}

// An aborted dynamic phase gives the element back as it was, the polyline's
// fill included.
TEST_F(SplinePolyLineTest, AbortOfADynamicPhaseRestoresTheElement) {
  XOpSplSeg2* pS = Spline();
  XOpPolyLine2* pP = Poly(0, 6);
  const std::string sS = Geometry(pS), sP = Geometry(pP);
  pS->InitDynamic(1);
  pS->DynamicModifyPoint(Position2(3, 7), 2);
  pS->DynamicModify(Moved(4, 4));
  pS->AbortDynamic();
  pP->InitDynamic(1);
  pP->VertexMove(Position2(9, 9), 2);
  pP->FilledSet(1);
  pP->DynamicModify(Moved(4, 4));
  pP->AbortDynamic();
  EXPECT_EQ(Geometry(pS), sS);
  EXPECT_EQ(Geometry(pP), sP);
  for (const std::string& x : Details()) ADD_FAILURE() << x;
}

}  // namespace
