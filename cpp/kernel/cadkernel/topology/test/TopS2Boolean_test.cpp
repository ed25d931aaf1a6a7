// Operations on whole sheets: Booleans of rectangles, circles and shapes with
// holes (checked by area and loops), face collections by nesting depth,
// keeping faces, removing non-manifold vertices, joining tagged edges, region
// classification, shared areas, face containment, a randomized run that
// checks the invariants after each imprint and Boolean, and a Boolean result
// stored and read back with its edge attributes.
#include "kernel/cadkernel/topology/TopS2Boolean.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "kernel/cadkernel/attribute/XAttribute.h"
#include "kernel/cadkernel/geometry/CvPt2.h"
#include "kernel/cadkernel/geometry/XGeoCircleSeg2.h"
#include "kernel/cadkernel/geometry/XGeoEllipseSeg2.h"
#include "kernel/cadkernel/geometry/XGeoStraightSeg2.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/geometry/test/GeoTestSupport.h"
#include "kernel/cadkernel/topology/TopSheet2.h"
#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/xobject/XLink.h"

namespace {

using kalvtest::KalvTest;
constexpr double D_PI = std::numbers::pi;

// ------------------------------------------------------------ a stored tag
// An edge attribute that names an element by a number (stored, so that a
// sheet's edges carry it through the object streams).
class TTag : public XAttribute {
  XCLASS_DECLARE(TTag, XAttribute)
 public:
  explicit TTag(int32_t iId = 0, XClass* pCls = ClassObj()) : Loggable(LOG_ON), XAttribute(nullptr, pCls), iId(iId) {}
  TTag(const TTag& r) : Loggable(r), XAttribute(r), iId(r.iId) {}
  TTag(XAStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), XAttribute(rStream, w2Version, pCls) {
    rStream >> iId;
  }
  TTag(XBStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), XAttribute(rStream, w2Version, pCls) {
    rStream >> iId;
  }
  void StoreObjData(XBStream& rStream) override {
    XAttribute::StoreObjData(rStream);
    rStream << iId;
  }
  void StoreObjData(XAStream& rStream) override {
    XAttribute::StoreObjData(rStream);
    rStream << iId << NewLine;
  }
  XAttribute* pCopy() const override { return new TTag(*this); }
  int32_t iId;
};

}  // namespace

XCLASS_DEFINE_STORED(TTag, "TopS2TestTag", XAttribute, 1);

namespace {

// The tags of an edge, in chain order.
std::vector<int32_t> TagsOf(const XTopS2Edge* pEdge) {
  std::vector<int32_t> v;
  for (XAttribute* p = pEdge->pAttFirst(); p && !p->bIsNilAtt(); p = p->pNext())
    if (p->bIsKindOf(TTag::ClassObj())) v.push_back(static_cast<TTag*>(p)->iId);
  return v;
}

// Tag function of the joins: the number of the edge's first tag.
const void* TagOf(const XTopS2Edge* pEdge, void*) {
  std::vector<int32_t> v = TagsOf(pEdge);
  return v.empty() ? nullptr : reinterpret_cast<const void*>(static_cast<intptr_t>(v.front()));
}

void TagEdge(XTopS2Edge* pEdge, void* pData) {
  const int32_t iId = *static_cast<int32_t*>(pData);
  if (!TagsOf(pEdge).empty()) return;
  (new TTag(iId))->OwnerChange(pEdge);
}

// ------------------------------------------------------------ shapes
using Segs = std::vector<XGeoCurveSeg2*>;

// On the plane (null: the world XY plane).
Segs Rect(double x0, double y0, double x1, double y1, const XPlane* pPlane = nullptr) {
  const Position2 a(x0, y0), b(x1, y0), c(x1, y1), d(x0, y1);
  return {new XGeoStraightSeg2(pPlane, a, b), new XGeoStraightSeg2(pPlane, b, c),
          new XGeoStraightSeg2(pPlane, c, d), new XGeoStraightSeg2(pPlane, d, a)};
}

Segs Circle(double cx, double cy, double r) {
  return {new XGeoCircleSeg2(static_cast<const XPlane*>(nullptr), Position2(cx, cy), r, 0.0, 360.0)};
}

Segs Quad(const Position2& a, const Position2& b, const Position2& c, const Position2& d) {
  return {new XGeoStraightSeg2(nullptr, a, b), new XGeoStraightSeg2(nullptr, b, c),
          new XGeoStraightSeg2(nullptr, c, d), new XGeoStraightSeg2(nullptr, d, a)};
}

Segs operator+(Segs a, const Segs& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Inserts the segments (each tagged with its own number from iFirstTag on
// when iFirstTag > 0) and frees them.
void Add(TopSheet2& rSheet, const Segs& v, int32_t iFirstTag = 0) {
  int32_t iTag = iFirstTag;
  for (XGeoCurveSeg2* pSeg : v) {
    int32_t eFailed = -1;
    rSheet.AddEdge(*pSeg, eFailed, iFirstTag > 0 ? &TagEdge : nullptr, &iTag);
    EXPECT_EQ(eFailed, TopSheet2::ADD_DONE);
    DeleteIfAllowed(pSeg);
    if (iFirstTag > 0) ++iTag;
  }
}

TopSheet2* pSheetOf(const Segs& v, int32_t iFirstTag = 0) {
  TopSheet2* p = new TopSheet2();
  Add(*p, v, iFirstTag);
  return p;
}

std::string sCheck(const TopSheet2& r) {
  std::string s;
  return r.bCheck(&s) ? std::string() : s;
}

// Filled faces and the loops they have.
struct Census {
  int32_t iFaces = 0;
  int32_t iLoops = 0;
};

Census CensusOf(const TopSheet2& r) {
  Census c;
  XLinkList list;
  c.iFaces = r.iEvenOddFacesGet(list);
  for (int32_t i = 0; i < list.Size(); ++i) c.iLoops += static_cast<XTopS2Face*>(list.ObjAt(i))->iLoopCount();
  list.DeleteAll();
  return c;
}

std::vector<XTopS2Face*> Faces(const XLinkList& list) {
  std::vector<XTopS2Face*> v;
  for (int32_t i = 0; i < list.Size(); ++i) v.push_back(static_cast<XTopS2Face*>(list.ObjAt(i)));
  return v;
}

class TopS2BoolTest : public GeoQuietTest {};

// ================================================================ Booleans

enum class Op { UNITE, INTERSECT, CUT, OVERLAY };

int BoolRun(TopSheet2& a, const TopSheet2& b, Op e) {
  switch (e) {
    case Op::UNITE:
      return a.Unite(b);
    case Op::INTERSECT:
      return a.Intersect(b);
    case Op::CUT:
      return a.Cut(b);
    case Op::OVERLAY:
      return a.Overlay(b);
  }
  return -1;
}

struct BoolCase {
  const char* pcName;
  std::function<Segs()> fnA;
  std::function<Segs()> fnB;
  Op eOp;
  double dArea;     // filled area of the result
  int32_t iFaces;   // filled faces
  int32_t iLoops;   // loops of the filled faces
};

TEST_F(TopS2BoolTest, BooleansGiveTheExpectedAreasAndLoops) {
  // Two unit circles whose centres lie 1 apart share a lens.
  const double dLens = 2.0 * std::acos(0.5) - 0.5 * std::sqrt(3.0);
  auto sq02 = [] { return Rect(0, 0, 2, 2); };
  auto sq13 = [] { return Rect(1, 1, 3, 3); };
  auto c0 = [] { return Circle(0, 0, 1); };
  auto c1 = [] { return Circle(1, 0, 1); };
  auto ring = [] { return Rect(0, 0, 4, 4) + Circle(2, 2, 1); };
  auto plug = [] { return Rect(1, 1, 3, 3); };
  const std::vector<BoolCase> cases = {
      {"overlapping squares unite", sq02, sq13, Op::UNITE, 7.0, 1, 1},
      {"overlapping squares intersect", sq02, sq13, Op::INTERSECT, 1.0, 1, 1},
      {"overlapping squares cut", sq02, sq13, Op::CUT, 3.0, 1, 1},
      {"overlapping squares overlay", sq02, sq13, Op::OVERLAY, 6.0, 2, 2},
      {"disjoint squares unite", sq02, [] { return Rect(5, 0, 6, 1); }, Op::UNITE, 5.0, 2, 2},
      {"disjoint squares intersect", sq02, [] { return Rect(5, 0, 6, 1); }, Op::INTERSECT, 0.0, 0, 0},
      {"disjoint squares cut", sq02, [] { return Rect(5, 0, 6, 1); }, Op::CUT, 4.0, 1, 1},
      {"square inside cut makes a hole", [] { return Rect(0, 0, 4, 4); }, [] { return Rect(1, 1, 2, 2); }, Op::CUT,
       15.0, 1, 2},
      {"square inside unite", [] { return Rect(0, 0, 4, 4); }, [] { return Rect(1, 1, 2, 2); }, Op::UNITE, 16.0, 1,
       1},
      {"squares sharing a side unite", [] { return Rect(0, 0, 1, 1); }, [] { return Rect(1, 0, 2, 1); }, Op::UNITE,
       2.0, 1, 1},
      {"squares sharing a side intersect", [] { return Rect(0, 0, 1, 1); }, [] { return Rect(1, 0, 2, 1); },
       Op::INTERSECT, 0.0, 0, 0},
      {"squares sharing a corner unite", [] { return Rect(0, 0, 1, 1); }, [] { return Rect(1, 1, 2, 2); }, Op::UNITE,
       2.0, 2, 2},
      {"equal squares unite", sq02, sq02, Op::UNITE, 4.0, 1, 1},
      {"equal squares intersect", sq02, sq02, Op::INTERSECT, 4.0, 1, 1},
      {"equal squares cut", sq02, sq02, Op::CUT, 0.0, 0, 0},
      {"circles unite", c0, c1, Op::UNITE, 2.0 * D_PI - dLens, 1, 1},
      {"circles intersect", c0, c1, Op::INTERSECT, dLens, 1, 1},
      {"circles cut", c0, c1, Op::CUT, D_PI - dLens, 1, 1},
      {"touching circles unite", c0, [] { return Circle(2, 0, 1); }, Op::UNITE, 2.0 * D_PI, 2, 2},
      {"touching circles intersect", c0, [] { return Circle(2, 0, 1); }, Op::INTERSECT, 0.0, 0, 0},
      {"ring united with a plug over its hole", ring, plug, Op::UNITE, 16.0, 1, 1},
      // The plug's sides touch the hole's circle at four points: four corners.
      {"ring intersected with a plug touching its hole", ring, plug, Op::INTERSECT, 4.0 - D_PI, 4, 4},
      {"ring intersected with a wider plug", ring, [] { return Rect(0.5, 0.5, 3.5, 3.5); }, Op::INTERSECT,
       9.0 - D_PI, 1, 2},
      {"ring cut by a wider plug", ring, [] { return Rect(0.5, 0.5, 3.5, 3.5); }, Op::CUT, 7.0, 1, 2},
      {"ring cut by the plug", ring, plug, Op::CUT, 12.0, 1, 2},
      {"plug cut by the ring leaves the hole's disc", plug, ring, Op::CUT, D_PI, 1, 1},
      // Four squares meet at the origin, two from each sheet.
      {"checkerboard quarters unite", [] { return Rect(0, 0, 1, 1) + Rect(-1, -1, 0, 0); },
       [] { return Rect(-1, 0, 0, 1) + Rect(0, -1, 1, 0); }, Op::UNITE, 4.0, 1, 1},
      {"checkerboard quarters intersect", [] { return Rect(0, 0, 1, 1) + Rect(-1, -1, 0, 0); },
       [] { return Rect(-1, 0, 0, 1) + Rect(0, -1, 1, 0); }, Op::INTERSECT, 0.0, 0, 0},
      {"checkerboard quarters overlay", [] { return Rect(0, 0, 1, 1) + Rect(-1, -1, 0, 0); },
       [] { return Rect(-1, 0, 0, 1) + Rect(0, -1, 1, 0); }, Op::OVERLAY, 4.0, 4, 4},
      {"circle crossing a square's side", sq02, [] { return Circle(2, 1, 0.5); }, Op::UNITE, 4.0 + D_PI / 8.0, 1,
       1},
  };
  for (const BoolCase& c : cases) {
    SCOPED_TRACE(c.pcName);
    TopSheet2* pA = pSheetOf(c.fnA());
    TopSheet2* pB = pSheetOf(c.fnB());
    const double dAreaB = pB->dFilledArea(nullptr);
    EXPECT_EQ(BoolRun(*pA, *pB, c.eOp), TOPS2_BOOL_DONE);
    EXPECT_EQ(sCheck(*pA), "");
    EXPECT_NEAR(pA->dFilledArea(nullptr), c.dArea, 1e-9);
    const Census census = CensusOf(*pA);
    EXPECT_EQ(census.iFaces, c.iFaces);
    EXPECT_EQ(census.iLoops, c.iLoops);
    if (c.iFaces == 0) {
      EXPECT_TRUE(pA->bIsEmpty());
    }
    // The other sheet is left as it was.
    EXPECT_EQ(sCheck(*pB), "");
    EXPECT_NEAR(pB->dFilledArea(nullptr), dAreaB, 1e-12);
    DeleteIfAllowed(pA);
    DeleteIfAllowed(pB);
  }
}

TEST_F(TopS2BoolTest, BooleanWithItselfAndWithEmptySheets) {
  TopSheet2* pA = pSheetOf(Rect(0, 0, 2, 1) + Circle(5, 5, 1));
  const double dArea = pA->dFilledArea(nullptr);
  EXPECT_EQ(pA->Unite(*pA), TOPS2_BOOL_DONE);
  EXPECT_NEAR(pA->dFilledArea(nullptr), dArea, 1e-9);
  EXPECT_EQ(pA->Intersect(*pA), TOPS2_BOOL_DONE);
  EXPECT_NEAR(pA->dFilledArea(nullptr), dArea, 1e-9);

  TopSheet2* pEmpty = new TopSheet2();
  EXPECT_EQ(pA->Unite(*pEmpty), TOPS2_BOOL_DONE);
  EXPECT_NEAR(pA->dFilledArea(nullptr), dArea, 1e-9);
  EXPECT_EQ(pEmpty->Unite(*pA), TOPS2_BOOL_DONE);
  EXPECT_NEAR(pEmpty->dFilledArea(nullptr), dArea, 1e-9);
  EXPECT_EQ(sCheck(*pEmpty), "");

  EXPECT_EQ(pA->Cut(*pA), TOPS2_BOOL_DONE);
  EXPECT_TRUE(pA->bIsEmpty());
  DeleteIfAllowed(pA);
  DeleteIfAllowed(pEmpty);
}

TEST_F(TopS2BoolTest, NothingHappensWhenThePlanesDiffer) {
  TopSheet2* pA = pSheetOf(Rect(0, 0, 2, 2));
  XPlane plane(Position3(0, 0, 5), Vector3(0, 0, 1));
  TopSheet2* pB = new TopSheet2(plane);
  Add(*pB, Rect(1, 1, 3, 3, &plane));
  for (Op e : {Op::UNITE, Op::INTERSECT, Op::CUT, Op::OVERLAY}) {
    EXPECT_EQ(BoolRun(*pA, *pB, e), TOPS2_BOOL_PLANES_DIFFER);
    EXPECT_EQ(pA->iEdgeCount(), 4);
    EXPECT_NEAR(pA->dFilledArea(nullptr), 4.0, 1e-12);
  }
  EXPECT_EQ(pA->iClassify(*pB), TOPS2_REGION_OUTSIDE);
  EXPECT_EQ(SharedArea(*pA, *pB), 0.0);
  // The same plane with the normal reversed and another frame is one plane.
  XPlane flipped(Position3(7, 3, 0), Vector3(0, 0, -1));
  TopSheet2* pC = new TopSheet2(flipped);
  EXPECT_TRUE(bTopS2SamePlane(*pA, *pC));
  EXPECT_FALSE(bTopS2SamePlane(*pA, *pB));
  DeleteIfAllowed(pA);
  DeleteIfAllowed(pB);
  DeleteIfAllowed(pC);
}

// The edges that another sheet's curves bring carry copies of that sheet's
// edge attributes; where both run together the present edge keeps its own.
TEST_F(TopS2BoolTest, EdgesKeepTheAttributesOfTheirSheet) {
  TopSheet2* pA = pSheetOf(Rect(0, 0, 4, 2), 1);    // tags 1 bottom, 2 right, 3 top, 4 left
  TopSheet2* pB = pSheetOf(Rect(1, 0, 3, 3), 11);   // 11 bottom (along A's), 12 right, 13 top, 14 left
  ASSERT_EQ(pA->Unite(*pB), TOPS2_BOOL_DONE);
  EXPECT_EQ(sCheck(*pA), "");
  EXPECT_NEAR(pA->dFilledArea(nullptr), 8.0 + 2.0, 1e-9);
  std::map<int32_t, int32_t> mapCount;
  for (XTopS2Edge* pEdge = pA->pEdgeFirst(); pEdge; pEdge = pEdge->pNext()) {
    const std::vector<int32_t> v = TagsOf(pEdge);
    ASSERT_EQ(v.size(), 1u);
    ++mapCount[v.front()];
  }
  // A's bottom in three parts (B's bottom ran along its middle), B's bottom
  // gone, the parts of B's sides above A and B's top, A's top in two parts.
  EXPECT_EQ(mapCount[1], 3);
  EXPECT_EQ(mapCount[11], 0);
  EXPECT_EQ(mapCount[12], 1);
  EXPECT_EQ(mapCount[13], 1);
  EXPECT_EQ(mapCount[14], 1);
  EXPECT_EQ(mapCount[3], 2);
  EXPECT_EQ(mapCount[2], 1);
  EXPECT_EQ(mapCount[4], 1);
  // Joining equal tags at two-edge vertices gives A's bottom back as one edge;
  // the top parts meet B's sides there, so they stay.
  EXPECT_EQ(pA->iMergeTaggedEdges(&TagOf, nullptr), 2);
  EXPECT_EQ(sCheck(*pA), "");
  int32_t iBottom = 0;
  for (XTopS2Edge* pEdge = pA->pEdgeFirst(); pEdge; pEdge = pEdge->pNext())
    if (TagsOf(pEdge) == std::vector<int32_t>{1}) {
      ++iBottom;
      EXPECT_NEAR(pEdge->dLength(), 4.0, 1e-9);
    }
  EXPECT_EQ(iBottom, 1);
  EXPECT_NEAR(pA->dFilledArea(nullptr), 10.0, 1e-9);
  // Nothing more to join; without a tag function nothing happens.
  EXPECT_EQ(pA->iMergeTaggedEdges(&TagOf, nullptr), 0);
  EXPECT_EQ(pA->iMergeTaggedEdges(nullptr, nullptr), 0);
  DeleteIfAllowed(pA);
  DeleteIfAllowed(pB);
}

TEST_F(TopS2BoolTest, TaggedJoinsNeedEqualTagsAndTwoEdgeVertices) {
  // An edge split in two keeps its tag on both parts: they join again. An
  // arc split in two also joins, to the whole closed circle.
  TopSheet2* pA = pSheetOf(Rect(0, 0, 2, 2), 1);
  Add(*pA, Circle(5, 0, 1), 7);
  XTopS2Edge* pBottom = pA->pEdgeFirst();
  ASSERT_EQ(TagsOf(pBottom), std::vector<int32_t>{1});
  CvPt2* pPt = pBottom->pGeoCurveSeg2()->pPtMid();
  ASSERT_NE(pA->SplitEdge(pBottom, *pPt), nullptr);
  DeleteIfAllowed(pPt);
  XTopS2Edge* pCircle = nullptr;
  for (XTopS2Edge* pEdge = pA->pEdgeFirst(); pEdge; pEdge = pEdge->pNext())
    if (TagsOf(pEdge) == std::vector<int32_t>{7}) pCircle = pEdge;
  ASSERT_NE(pCircle, nullptr);
  pPt = pCircle->pGeoCurveSeg2()->pPtMid();
  ASSERT_NE(pA->SplitEdge(pCircle, *pPt), nullptr);
  DeleteIfAllowed(pPt);
  EXPECT_EQ(pA->iEdgeCount(), 7);
  EXPECT_EQ(pA->iMergeTaggedEdges(&TagOf, nullptr), 2);
  EXPECT_EQ(pA->iEdgeCount(), 5);
  EXPECT_EQ(sCheck(*pA), "");
  EXPECT_NEAR(pA->dFilledArea(nullptr), 4.0 + D_PI, 1e-9);
  // Corners join nothing: their two edges carry different tags.
  EXPECT_EQ(pA->iMergeTaggedEdges(&TagOf, nullptr), 0);
  DeleteIfAllowed(pA);
}

// ======================================================= face collections

TEST_F(TopS2BoolTest, FacesAreCollectedByNestingDepth) {
  // A square with a round hole holding an island; a second square apart.
  TopSheet2* pS = pSheetOf(Rect(0, 0, 10, 10) + Circle(5, 5, 3) + Circle(5, 5, 1) + Rect(20, 0, 21, 1));
  const double dOuter = 100.0 - 9.0 * D_PI, dHole = 8.0 * D_PI, dIsland = D_PI;
  XLinkList filled, other;
  EXPECT_EQ(pS->FilledFacesGet(filled, other), 3);
  double dFilled = 0.0;
  for (XTopS2Face* p : Faces(filled)) dFilled += p->dArea();
  EXPECT_NEAR(dFilled, dOuter + dIsland + 1.0, 1e-9);
  ASSERT_EQ(other.Size(), 2);
  int32_t iUnbounded = 0;
  for (XTopS2Face* p : Faces(other)) {
    if (!p->bBounded())
      ++iUnbounded;
    else
      EXPECT_NEAR(p->dArea(), dHole, 1e-9);
  }
  EXPECT_EQ(iUnbounded, 1);
  filled.DeleteAll();
  other.DeleteAll();

  XLinkList list;
  EXPECT_EQ(pS->iOuterFacesGet(list), 2);
  for (XTopS2Face* p : Faces(list)) EXPECT_TRUE(std::fabs(p->dArea() - dOuter) < 1e-9 || std::fabs(p->dArea() - 1.0) < 1e-9);
  list.DeleteAll();
  EXPECT_EQ(pS->iBoundedFacesGet(list), 4);
  list.DeleteAll();
  EXPECT_EQ(pS->iEvenOddFacesGet(list), 3);
  list.DeleteAll();
  EXPECT_NEAR(pS->dFilledArea(nullptr), dOuter + dIsland + 1.0, 1e-9);

  // Keeping the outer faces drops the island: its circle separates two
  // faces that both go.
  EXPECT_EQ(pS->iOuterFacesGet(list), 2);
  pS->KeepFaces(list);
  list.DeleteAll();
  EXPECT_EQ(sCheck(*pS), "");
  EXPECT_EQ(pS->iEdgeCount(), 4 + 1 + 4);
  EXPECT_NEAR(pS->dFilledArea(nullptr), dOuter + 1.0, 1e-9);
  DeleteIfAllowed(pS);
}

TEST_F(TopS2BoolTest, KeepingFacesMergesThemIntoTheirRegions) {
  // Two overlapping squares: keeping the lens and one lune gives that
  // square; keeping every bounded face gives the union; keeping none empties.
  struct KeepCase {
    const char* pcName;
    std::function<bool(const XTopS2Face*)> fnKeep;
    double dArea;
    int32_t iEdges;
  };
  const std::vector<KeepCase> cases = {
      {"all bounded", [](const XTopS2Face* p) { return p->bBounded(); }, 7.0, 8},
      {"lens only", [](const XTopS2Face* p) { return p->bBounded() && std::fabs(p->dArea() - 1.0) < 1e-9; }, 1.0, 4},
      {"none", [](const XTopS2Face*) { return false; }, 0.0, 0},
  };
  for (const KeepCase& c : cases) {
    SCOPED_TRACE(c.pcName);
    TopSheet2* pS = pSheetOf(Rect(0, 0, 2, 2) + Rect(1, 1, 3, 3));
    XLinkList list;
    for (XTopS2Face* p = pS->pFaceFirst(); p; p = p->pNext())
      if (c.fnKeep(p)) list.ObjAdd(p);
    pS->KeepFaces(list);
    list.DeleteAll();
    EXPECT_EQ(sCheck(*pS), "");
    EXPECT_NEAR(pS->dFilledArea(nullptr), c.dArea, 1e-9);
    EXPECT_EQ(pS->iEdgeCount(), c.iEdges);
    EXPECT_EQ(pS->bIsEmpty(), c.iEdges == 0);
    DeleteIfAllowed(pS);
  }
}

TEST_F(TopS2BoolTest, KeepFacesReportsObjectsThatAreNoFacesOfTheSheet) {
  TopSheet2* pS = pSheetOf(Rect(0, 0, 1, 1));
  TopSheet2* pT = pSheetOf(Rect(0, 0, 1, 1));
  XLinkList list;
  pT->iBoundedFacesGet(list);
  pS->iBoundedFacesGet(list);
  pS->KeepFaces(list);
  list.DeleteAll();
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  rApp().vErrors.clear();
  // Its own face was kept all the same.
  EXPECT_NEAR(pS->dFilledArea(nullptr), 1.0, 1e-12);
  DeleteIfAllowed(pS);
  DeleteIfAllowed(pT);
}

TEST_F(TopS2BoolTest, NonManifoldVerticesGoWithTheirEdges) {
  // Two squares meeting at one corner: the four edges there go, the other
  // four stay as open chains around no face.
  TopSheet2* pS = pSheetOf(Rect(0, 0, 1, 1) + Rect(1, 1, 2, 2));
  ASSERT_EQ(pS->iEdgeCount(), 8);
  pS->_KillNonManifoldVertices();
  EXPECT_EQ(sCheck(*pS), "");
  EXPECT_EQ(pS->iEdgeCount(), 4);
  EXPECT_EQ(pS->pVertexAt(Position2(1, 1)), nullptr);
  EXPECT_NEAR(pS->dFilledArea(nullptr), 0.0, 1e-12);
  XLinkList list;
  EXPECT_EQ(pS->iEvenOddFacesGet(list), 0);
  list.DeleteAll();
  DeleteIfAllowed(pS);

  // A sheet without such vertices is left alone.
  TopSheet2* pT = pSheetOf(Rect(0, 0, 1, 1) + Circle(5, 5, 1));
  pT->_KillNonManifoldVertices();
  EXPECT_EQ(pT->iEdgeCount(), 5);
  EXPECT_NEAR(pT->dFilledArea(nullptr), 1.0 + D_PI, 1e-9);
  DeleteIfAllowed(pT);
}

// ================================================ classification, areas

TEST_F(TopS2BoolTest, RegionsAreClassifiedInsideOutsideOrOverlapping) {
  // The face: a square with a round hole.
  TopSheet2* pFace = pSheetOf(Rect(0, 0, 4, 4) + Circle(2, 2, 1));
  struct ClassCase {
    const char* pcName;
    std::function<Segs()> fn;
    int32_t iExpected;
  };
  auto sq = [](double x, double y, double s) { return Rect(x, y, x + s, y + s); };
  const std::vector<ClassCase> cases = {
      {"inside", [&] { return sq(0.2, 0.2, 0.5); }, TOPS2_REGION_INSIDE},
      {"crossing the outer boundary", [&] { return sq(3.5, 3.5, 1.0); }, TOPS2_REGION_OVERLAP},
      {"crossing the hole", [&] { return sq(2.5, 2.5, 1.0); }, TOPS2_REGION_OVERLAP},
      {"outside", [&] { return sq(5, 5, 1); }, TOPS2_REGION_OUTSIDE},
      {"in the hole", [&] { return sq(1.9, 1.9, 0.2); }, TOPS2_REGION_OUTSIDE},
      {"covering the face", [&] { return sq(-1, -1, 6); }, TOPS2_REGION_OVERLAP},
      {"the face's own outline", [&] { return sq(0, 0, 4); }, TOPS2_REGION_OVERLAP},
      {"touching along a side", [&] { return sq(4, 0, 1); }, TOPS2_REGION_OUTSIDE},
      {"degenerate square inside",
       [&] { return Quad(Position2(0.5, 0.5), Position2(1, 0.5), Position2(1.5, 0.5), Position2(1, 0.5)); },
       TOPS2_REGION_INSIDE},
      {"degenerate square outside",
       [&] { return Quad(Position2(6, 6), Position2(7, 6), Position2(8, 6), Position2(7, 6)); },
       TOPS2_REGION_OUTSIDE},
  };
  for (const ClassCase& c : cases) {
    SCOPED_TRACE(c.pcName);
    TopSheet2* pR = pSheetOf(c.fn());
    EXPECT_EQ(pFace->iClassify(*pR), c.iExpected);
    DeleteIfAllowed(pR);
  }
  TopSheet2* pEmpty = new TopSheet2();
  EXPECT_EQ(pFace->iClassify(*pEmpty), TOPS2_REGION_OUTSIDE);
  DeleteIfAllowed(pEmpty);
  // The face's sheet is not changed by classifying.
  EXPECT_EQ(pFace->iEdgeCount(), 5);
  EXPECT_NEAR(pFace->dFilledArea(nullptr), 16.0 - D_PI, 1e-9);
  DeleteIfAllowed(pFace);
}

TEST_F(TopS2BoolTest, SharedAreaOfFacesAndSheets) {
  TopSheet2* pS = pSheetOf(Rect(0, 0, 4, 4) + Circle(2, 2, 1));
  XTopS2Face* pRing = nullptr;
  for (XTopS2Face* p = pS->pFaceFirst(); p; p = p->pNext())
    if (p->bBounded() && p->iLoopCount() == 2) pRing = p;
  ASSERT_NE(pRing, nullptr);
  struct AreaCase {
    const char* pcName;
    std::function<Segs()> fn;
    double dArea;
  };
  const std::vector<AreaCase> cases = {
      {"polygon over a corner", [] { return Rect(3, 3, 5, 5); }, 1.0},
      {"polygon over the hole", [] { return Rect(1, 1, 3, 3); }, 4.0 - D_PI},
      {"polygon touching along an edge", [] { return Rect(4, 0, 5, 4); }, 0.0},
      {"polygon apart", [] { return Rect(6, 6, 7, 7); }, 0.0},
  };
  for (const AreaCase& c : cases) {
    SCOPED_TRACE(c.pcName);
    TopSheet2* pPoly = pSheetOf(c.fn());
    EXPECT_NEAR(SharedArea(*pRing, *pPoly), c.dArea, 1e-9);
    EXPECT_NEAR(SharedArea(*pS, *pPoly), c.dArea, 1e-9);
    DeleteIfAllowed(pPoly);
  }
  // The ring face is still in place.
  EXPECT_EQ(sCheck(*pS), "");
  EXPECT_EQ(pS->iEdgeCount(), 5);
  DeleteIfAllowed(pS);
}

TEST_F(TopS2BoolTest, FilledAreaAndCentroid) {
  // A 4 x 2 rectangle with a unit square hole in its left half.
  TopSheet2* pS = pSheetOf(Rect(0, 0, 4, 2) + Rect(0.5, 0.5, 1.5, 1.5));
  Position2 c;
  EXPECT_NEAR(pS->dFilledArea(&c), 7.0, 1e-12);
  EXPECT_NEAR(c.x, (8.0 * 2.0 - 1.0 * 1.0) / 7.0, 1e-12);
  EXPECT_NEAR(c.y, 1.0, 1e-12);
  TopSheet2* pEmpty = new TopSheet2();
  c = Position2(9, 9);
  EXPECT_EQ(pEmpty->dFilledArea(&c), 0.0);
  EXPECT_EQ(c, Position2(0, 0));
  DeleteIfAllowed(pS);
  DeleteIfAllowed(pEmpty);
}

TEST_F(TopS2BoolTest, FaceAreaCentroidAndContourLoops) {
  // A 4 x 2 rectangle with a unit square hole and a unit square island in
  // the hole's place elsewhere: the ring face alone is measured.
  TopSheet2* pS = pSheetOf(Rect(0, 0, 4, 2) + Rect(0.5, 0.5, 1.5, 1.5));
  XTopS2Face* pRing = pS->pPickFace(Position2(3, 1));
  XTopS2Face* pHole = pS->pPickFace(Position2(1, 1));
  ASSERT_TRUE(pRing && pHole);
  Position2 c(9, 9);
  EXPECT_NEAR(pRing->dAreaCentroid(c), 7.0, 1e-12);
  EXPECT_NEAR(c.x, (8.0 * 2.0 - 1.0 * 1.0) / 7.0, 1e-12);
  EXPECT_NEAR(c.y, 1.0, 1e-12);
  EXPECT_NEAR(pHole->dAreaCentroid(c), 1.0, 1e-12);
  EXPECT_NEAR(c.x, 1.0, 1e-12);
  EXPECT_NEAR(c.y, 1.0, 1e-12);
  // The unbounded face has no area and leaves the centroid alone.
  c = Position2(9, 9);
  EXPECT_EQ(pS->pFaceUnbounded()->dAreaCentroid(c), 0.0);
  EXPECT_EQ(c, Position2(9, 9));
  // The ring's loops: the outer one first (counter-clockwise), then the hole;
  // following each co-edge's next comes back to the first.
  const std::vector<TopS2CoEdge*> vLoops = FaceContourLoops(*pRing);
  ASSERT_EQ(vLoops.size(), 2u);
  double adArea[2] = {0.0, 0.0};
  for (size_t i = 0; i < 2; ++i) {
    TopS2CoEdge* p = vLoops[i];
    int n = 0;
    do {
      ASSERT_NE(p->pEdge()->pGeoCurveSeg2(), nullptr);
      adArea[i] += p->dArea();
      p = p->pNext();
    } while (p != vLoops[i] && ++n < 100);
    EXPECT_EQ(n, 3);
  }
  EXPECT_NEAR(adArea[0], 8.0, 1e-12);
  EXPECT_NEAR(adArea[1], -1.0, 1e-12);
  DeleteIfAllowed(pS);
}

TEST_F(TopS2BoolTest, SubtractOfASheetIsTheCut) {
  TopSheet2* pA = pSheetOf(Rect(0, 0, 2, 2));
  TopSheet2* pB = pSheetOf(Rect(1, 1, 3, 3));
  EXPECT_EQ(pA->Subtract(*pB), TOPS2_BOOL_DONE);
  EXPECT_NEAR(pA->dFilledArea(nullptr), 3.0, 1e-12);
  EXPECT_EQ(sCheck(*pA), "");
  // The other sheet stays as it was.
  EXPECT_NEAR(pB->dFilledArea(nullptr), 4.0, 1e-12);
  DeleteIfAllowed(pA);
  DeleteIfAllowed(pB);
}

TEST_F(TopS2BoolTest, FaceContainmentHonoursHoles) {
  TopSheet2* pS = pSheetOf(Rect(0, 0, 4, 4) + Circle(2, 2, 1));
  XTopS2Face* pRing = nullptr;
  for (XTopS2Face* p = pS->pFaceFirst(); p; p = p->pNext())
    if (p->bBounded() && p->iLoopCount() == 2) pRing = p;
  ASSERT_NE(pRing, nullptr);
  struct PosCase {
    Position2 sPos;
    TopS2PosClass eRing;
    TopS2PosClass eUnbounded;
  };
  const std::vector<PosCase> cases = {
      {Position2(0.5, 0.5), TOPS2_INSIDE, TOPS2_OUTSIDE},
      {Position2(2, 2), TOPS2_OUTSIDE, TOPS2_OUTSIDE},
      {Position2(2, 3), TOPS2_ON_BOUNDARY, TOPS2_OUTSIDE},
      {Position2(4, 1), TOPS2_ON_BOUNDARY, TOPS2_ON_BOUNDARY},
      {Position2(9, 1), TOPS2_OUTSIDE, TOPS2_INSIDE},
  };
  for (const PosCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sPos.x << "," << c.sPos.y);
    EXPECT_EQ(pRing->eClassify(c.sPos), c.eRing);
    EXPECT_EQ(pRing->bContains(c.sPos), c.eRing == TOPS2_INSIDE);
    EXPECT_EQ(pRing->bOnBoundary(c.sPos), c.eRing == TOPS2_ON_BOUNDARY);
    EXPECT_EQ(pS->pFaceUnbounded()->eClassify(c.sPos), c.eUnbounded);
  }
  DeleteIfAllowed(pS);
}

// ================================================================ random

// Random rectangles, circles, ellipses, arcs and lines go into a sheet one by one; the
// sheet's invariants hold after every insertion. Random closed shapes make
// two sheets whose Booleans must agree in area:
// |A ∪ B| + |A ∩ B| = |A| + |B| and |A − B| = |A| − |A ∩ B|.
TEST_F(TopS2BoolTest, RandomImprintsKeepTheInvariantsAndBooleansAgree) {
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<double> pos(0.0, 10.0);
  std::uniform_real_distribution<double> len(0.5, 4.0);
  std::uniform_int_distribution<int> kind(0, 4);
  // Closed shapes are kinds 0 to 2.
  auto shape = [&](bool bClosedOnly) -> Segs {
    const int k = bClosedOnly ? kind(rng) % 3 : kind(rng);
    // Coordinates on a grid of quarters, so that coincident and touching
    // edges happen often.
    auto q = [](double d) { return std::round(d * 4.0) / 4.0; };
    const double x = q(pos(rng)), y = q(pos(rng)), s = q(len(rng)), t = q(len(rng));
    switch (k) {
      case 0:
        return Rect(x, y, x + s, y + t);
      case 1:
        return Circle(x, y, s / 2.0);
      case 2:
        return {new XGeoEllipseSeg2(static_cast<const XPlane*>(nullptr), Position2(x, y), s / 2.0, t / 3.0,
                                    UnitVec2(1.0, q(t) - 2.0), 0.0, 360.0)};
      case 3:
        return {new XGeoCircleSeg2(static_cast<const XPlane*>(nullptr), Position2(x, y), s, 30.0 * q(t), 200.0)};
      default:
        return {new XGeoStraightSeg2(nullptr, Position2(x, y), Position2(q(pos(rng)), q(pos(rng))))};
    }
  };

  for (int iRound = 0; iRound < 10; ++iRound) {
    SCOPED_TRACE(testing::Message() << "imprint round " << iRound);
    TopSheet2* pS = new TopSheet2();
    for (int i = 0; i < 12; ++i) {
      for (XGeoCurveSeg2* pSeg : shape(false)) {
        int32_t eFailed = -1;
        pS->AddEdge(*pSeg, eFailed);
        DeleteIfAllowed(pSeg);
        ASSERT_EQ(sCheck(*pS), "") << "after insertion " << i;
      }
    }
    DeleteIfAllowed(pS);
  }

  for (int iRound = 0; iRound < 30; ++iRound) {
    SCOPED_TRACE(testing::Message() << "Boolean round " << iRound);
    Segs va, vb;
    for (int i = 0; i < 3; ++i) va = va + shape(true);
    for (int i = 0; i < 3; ++i) vb = vb + shape(true);
    TopSheet2* pA = pSheetOf(va);
    TopSheet2* pB = pSheetOf(vb);
    const double dA = pA->dFilledArea(nullptr), dB = pB->dFilledArea(nullptr);
    TopSheet2* pUnion = pA->pCopy();
    TopSheet2* pCommon = pA->pCopy();
    TopSheet2* pRest = pA->pCopy();
    ASSERT_EQ(pUnion->Unite(*pB), TOPS2_BOOL_DONE);
    ASSERT_EQ(pCommon->Intersect(*pB), TOPS2_BOOL_DONE);
    ASSERT_EQ(pRest->Cut(*pB), TOPS2_BOOL_DONE);
    TopSheet2* pOver = pA->pCopy();
    ASSERT_EQ(pOver->Overlay(*pB), TOPS2_BOOL_DONE);
    for (TopSheet2* p : {pUnion, pCommon, pRest, pOver}) EXPECT_EQ(sCheck(*p), "");
    const double dU = pUnion->dFilledArea(nullptr), dI = pCommon->dFilledArea(nullptr),
                 dC = pRest->dFilledArea(nullptr);
    EXPECT_NEAR(dU + dI, dA + dB, 1e-7);
    EXPECT_NEAR(dC, dA - dI, 1e-7);
    EXPECT_GE(dI, -1e-9);
    // The union holds both, the common part lies in both.
    EXPECT_NE(pUnion->iClassify(*pA), TOPS2_REGION_OVERLAP);
    if (dI > 1e-3) {
      EXPECT_EQ(pA->iClassify(*pCommon), TOPS2_REGION_INSIDE);
    }
    for (TopSheet2* p : {pA, pB, pUnion, pCommon, pRest, pOver}) DeleteIfAllowed(p);
  }
}

// ================================================================ storing

TEST_F(TopS2BoolTest, StoredBooleanResultComesBackWithItsEdgeAttributes) {
  TopSheet2* pA = pSheetOf(Rect(0, 0, 4, 2) + Circle(1, 1, 0.5), 1);
  TopSheet2* pB = pSheetOf(Rect(2, 1, 5, 3), 11);
  ASSERT_EQ(pA->Unite(*pB), TOPS2_BOOL_DONE);
  std::multiset<int32_t> setTags;
  for (XTopS2Edge* pEdge = pA->pEdgeFirst(); pEdge; pEdge = pEdge->pNext())
    for (int32_t i : TagsOf(pEdge)) setTags.insert(i);
  const double dArea = pA->dFilledArea(nullptr);
  for (StreamForm eForm : {StreamForm::TEXT, StreamForm::BINARY}) {
    SCOPED_TRACE(pcFormName(eForm));
    std::vector<XObject*> v = RoundTrip(eForm, ::testing::TempDir() + "tops2bool.txt", {pA});
    ASSERT_EQ(v.size(), 1u);
    ASSERT_NE(v[0], nullptr);
    ASSERT_TRUE(v[0]->bIsKindOf(TopSheet2::ClassObj()));
    TopSheet2* pRead = static_cast<TopSheet2*>(v[0]);
    EXPECT_EQ(sCheck(*pRead), "");
    EXPECT_EQ(pRead->iEdgeCount(), pA->iEdgeCount());
    EXPECT_EQ(pRead->iFaceCount(), pA->iFaceCount());
    EXPECT_NEAR(pRead->dFilledArea(nullptr), dArea, 1e-9);
    std::multiset<int32_t> setRead;
    for (XTopS2Edge* pEdge = pRead->pEdgeFirst(); pEdge; pEdge = pEdge->pNext())
      for (int32_t i : TagsOf(pEdge)) setRead.insert(i);
    EXPECT_EQ(setRead, setTags);
    // The sheet read works on: a Boolean with it gives what the original gives.
    TopSheet2* pCut = pSheetOf(Rect(-1, -1, 1, 4));
    EXPECT_EQ(pRead->Cut(*pCut), TOPS2_BOOL_DONE);
    EXPECT_NEAR(pRead->dFilledArea(nullptr), dArea - (2.0 - D_PI * 0.25 / 2.0), 1e-9);
    DeleteIfAllowed(pCut);
    DeleteIfAllowed(pRead);
  }
  DeleteIfAllowed(pA);
  DeleteIfAllowed(pB);
}

}  // namespace
