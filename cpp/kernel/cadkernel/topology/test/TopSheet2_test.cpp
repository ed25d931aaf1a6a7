// The planar topology sheet: arrangements of straight, circular and polyline
// curves (a table of shapes checked by counts, areas and the invariants),
// overlapping, tangent and coincident curves, a vertex where many edges meet,
// faces with holes, picking, loop measures and crossings, Subtract,
// SplitEdge and joins with their attribute passes, copies, moving the plane,
// the stored forms, undo of an imprint, and a randomized run checked after
// every insertion.
#include "kernel/cadkernel/topology/TopSheet2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "kernel/cadkernel/attribute/XAttribute.h"
#include "kernel/cadkernel/geometry/CvPt2.h"
#include "kernel/cadkernel/geometry/XGeoCircleSeg2.h"
#include "kernel/cadkernel/geometry/XGeoPolyLineSeg2.h"
#include "kernel/cadkernel/geometry/XGeoStraightSeg2.h"
#include "kernel/cadkernel/geometry/XLStraight2.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/geometry/test/GeoTestSupport.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/xobject/Rollback.h"
#include "kernel/syskernel/xobject/UndoState.h"

namespace {

using kalvtest::KalvTest;
constexpr double D_PI = std::numbers::pi;

// A stored attribute with a number; copies keep it.
class TAttr : public XAttribute {
  XCLASS_DECLARE(TAttr, XAttribute)
 public:
  explicit TAttr(int32_t i = 0, XClass* pCls = ClassObj()) : Loggable(LOG_ON), XAttribute(nullptr, pCls), iId(i) {}
  TAttr(const TAttr& r) : Loggable(r), XAttribute(r), iId(r.iId) {}
  TAttr(XAStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), XAttribute(rStream, w2Version, pCls) {
    rStream >> iId;
    pOwnerRead = pOwner();
  }
  TAttr(XBStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), XAttribute(rStream, w2Version, pCls) {
    rStream >> iId;
    pOwnerRead = pOwner();
  }
  void StoreObjData(XBStream& rStream) override {
    XAttribute::StoreObjData(rStream);
    rStream << iId;
  }
  void StoreObjData(XAStream& rStream) override {
    XAttribute::StoreObjData(rStream);
    rStream << iId << NewLine;
  }
  XAttribute* pCopy() const override { return new TAttr(*this); }
  void MergeOwner(AttrOwner* pOther, int32_t) override { vMerged.push_back(pOther); }
  int32_t iId = 0;
  AttrOwner* pOwnerRead = nullptr;
  std::vector<AttrOwner*> vMerged;
};

}  // namespace

XCLASS_DEFINE_STORED(TAttr, "TopSheet2TestAttr", XAttribute, 1);

namespace {

std::vector<int32_t> AttrIds(const AttrOwner* p) {
  std::vector<int32_t> v;
  for (XAttribute* a = p->pAttFirst(); a && !a->bIsNilAtt(); a = a->pNext())
    if (a->bIsKindOf(TAttr::ClassObj())) v.push_back(static_cast<TAttr*>(a)->iId);
  return v;
}

void Attach(AttrOwner* pOwner, int32_t iId) {
  TAttr* p = new TAttr(iId);
  p->OwnerSet(pOwner);
  pOwner->AddAtt(p);
}

// ------------------------------------------------------------ curve makers
using Seg = XGeoCurveSeg2*;
Seg Line(double x0, double y0, double x1, double y1) {
  return new XGeoStraightSeg2(nullptr, Position2(x0, y0), Position2(x1, y1));
}
Seg Arc(double cx, double cy, double r, double dStart, double dSweep) {
  return new XGeoCircleSeg2(nullptr, Position2(cx, cy), r, dStart, dSweep);
}
Seg Circle(double cx, double cy, double r) { return Arc(cx, cy, r, 0.0, 360.0); }
Seg Poly(const std::vector<Position2>& v, bool bClosed) {
  return new XGeoPolyLineSeg2(nullptr, v.data(), static_cast<uint32_t>(v.size()), bClosed ? 1 : 0);
}
std::vector<Seg> Rect(double x0, double y0, double x1, double y1) {
  return {Line(x0, y0, x1, y0), Line(x1, y0, x1, y1), Line(x1, y1, x0, y1), Line(x0, y1, x0, y0)};
}

// Inserts the curve and frees it; answers the failure flag.
int32_t Add(TopSheet2& rSheet, Seg p, int32_t* piNew = nullptr) {
  int32_t e = -1;
  const int32_t n = rSheet.AddEdge(*p, e);
  if (piNew) *piNew = n;
  DeleteIfAllowed(p);
  return e;
}
void AddAll(TopSheet2& rSheet, const std::vector<Seg>& v) {
  for (Seg p : v) EXPECT_EQ(Add(rSheet, p), TopSheet2::ADD_DONE);
}

double BoundedArea(const TopSheet2& r) {
  double d = 0.0;
  for (XTopS2Face* p = r.pFaceFirst(); p; p = p->pNext())
    if (p->bBounded()) d += p->dArea();
  return d;
}

int Components(const TopSheet2& r) {
  std::map<XTopS2Vertex*, XTopS2Vertex*> up;
  std::function<XTopS2Vertex*(XTopS2Vertex*)> Find = [&](XTopS2Vertex* v) {
    while (up[v] != v) v = up[v] = up[up[v]];
    return v;
  };
  for (XTopS2Vertex* v = r.pVertexFirst(); v; v = v->pNext()) up[v] = v;
  int n = r.iVertexCount();
  for (XTopS2Edge* e = r.pEdgeFirst(); e; e = e->pNext()) {
    XTopS2Vertex* a = Find(e->pVertexStart());
    XTopS2Vertex* b = Find(e->pVertexEnd());
    if (a != b) {
      up[a] = b;
      --n;
    }
  }
  return n;
}

// The invariants and Euler's relation V - E + F = 1 + components.
void ExpectSound(const TopSheet2& r, const std::string& sWhat = "") {
  std::string sWhy;
  EXPECT_TRUE(r.bCheck(&sWhy)) << sWhat << ": " << sWhy;
  if (r.iEdgeCount() > 0) {
    EXPECT_EQ(r.iVertexCount() - r.iEdgeCount() + r.iFaceCount(), 1 + Components(r)) << sWhat;
  }
}

class TopSheetTest : public GeoQuietTest {
 protected:
  // The detail texts of the reports made since the last call (after the
  // message's text and " : "), then forgotten.
  std::vector<std::string> Reports() {
    std::vector<std::string> v;
    for (const auto& r : rApp().vErrors) {
      const size_t w = r.sText.find(" : ");
      v.push_back(w == std::string::npos ? r.sText : r.sText.substr(w + 3));
    }
    rApp().vErrors.clear();
    return v;
  }
};

// ------------------------------------------------------------------ shapes

struct ShapeCase {
  const char* pcName;
  std::function<std::vector<Seg>()> fnMake;
  int32_t iV, iE, iF;
  double dBoundedArea;
};

std::vector<Seg> Join(std::vector<Seg> a, const std::vector<Seg>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const ShapeCase s_aShapes[] = {
    {"rectangle", [] { return Rect(0, 0, 4, 3); }, 4, 4, 2, 12.0},
    {"closed polyline", [] { return std::vector<Seg>{Poly({{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}}, true)}; }, 1, 1, 2, 12.0},
    {"circle", [] { return std::vector<Seg>{Circle(1, 1, 2)}; }, 1, 1, 2, 4.0 * D_PI},
    {"rectangle with diagonal", [] { return Join(Rect(0, 0, 4, 3), {Line(0, 0, 4, 3)}); }, 4, 5, 3, 12.0},
    {"overlapping squares", [] { return Join(Rect(0, 0, 2, 2), Rect(1, 1, 3, 3)); }, 10, 12, 4, 7.0},
    {"square with a hole", [] { return Join(Rect(0, 0, 4, 4), Rect(1, 1, 2, 2)); }, 8, 8, 3, 16.0},
    {"crossing lines", [] { return std::vector<Seg>{Line(-1, 0, 1, 0), Line(0, -1, 0, 1)}; }, 5, 4, 1, 0.0},
    {"six lines through one point",
     [] {
       std::vector<Seg> v;
       for (int k = 0; k < 6; ++k) {
         const double a = k * D_PI / 6.0;
         v.push_back(Line(-std::cos(a), -std::sin(a), std::cos(a), std::sin(a)));
       }
       return v;
     },
     13, 12, 1, 0.0},
    {"collinear overlap", [] { return std::vector<Seg>{Line(0, 0, 2, 0), Line(1, 0, 3, 0)}; }, 4, 3, 1, 0.0},
    {"reversed overlap", [] { return std::vector<Seg>{Line(0, 0, 2, 0), Line(3, 0, 1, 0)}; }, 4, 3, 1, 0.0},
    {"square drawn twice", [] { return Join(Rect(0, 0, 2, 2), Rect(0, 0, 2, 2)); }, 4, 4, 2, 4.0},
    {"square and its reversed copy", [] { return Join(Rect(0, 0, 2, 2), Rect(2, 0, 0, 2)); }, 4, 4, 2, 4.0},
    {"circles touching outside", [] { return std::vector<Seg>{Circle(0, 0, 1), Circle(2, 0, 1)}; }, 1, 2, 3,
     2.0 * D_PI},
    {"circles touching inside", [] { return std::vector<Seg>{Circle(0, 0, 2), Circle(1, 0, 1)}; }, 1, 2, 3,
     4.0 * D_PI},
    {"circle through a line", [] { return std::vector<Seg>{Line(-2, 0, 2, 0), Circle(0, 0, 1)}; }, 4, 5, 3, D_PI},
    {"three circles tangent at one point",
     [] { return std::vector<Seg>{Circle(0, 1, 1), Circle(0, 2, 2), Circle(0, 3, 3)}; }, 2, 4, 4, 9.0 * D_PI},
    {"arc closing a line", [] { return std::vector<Seg>{Line(-1, 0, 1, 0), Arc(0, 0, 1, 0, 180)}; }, 2, 2, 2,
     0.5 * D_PI},
    {"bow tie polyline", [] { return std::vector<Seg>{Poly({{0, 0}, {2, 2}, {2, 0}, {0, 2}, {0, 0}}, true)}; }, 3, 4, 3, 2.0},
    {"line ending near a corner", [] { return Join(Rect(0, 0, 2, 2), {Line(2 + 4e-7, 2 + 3e-7, 5, 5)}); }, 5, 5, 2,
     4.0},
    {"line ending near a side", [] { return Join(Rect(0, 0, 2, 2), {Line(1, 2 + 5e-7, 1, 5)}); }, 6, 6, 2, 4.0},
    {"circles nearly touching", [] { return std::vector<Seg>{Circle(0, 0, 1), Circle(2 + 1e-7, 0, 1)}; }, 1, 2, 3,
     2.0 * D_PI},
    {"overlapping arcs", [] { return std::vector<Seg>{Arc(0, 0, 1, 0, 180), Arc(0, 0, 1, 90, 180), Line(1, 0, 0, -1)}; },
     4, 4, 2, 0.75 * D_PI + 0.5},
    {"squares apart", [] { return Join(Rect(0, 0, 2, 2), Rect(5, 0, 6, 1)); }, 8, 8, 3, 5.0},
    {"small square inside a square", [] { return Join(Rect(0, 0, 2, 2), Rect(0.5, 0.5, 1, 1)); }, 8, 8, 3, 4.0},
    {"square inside, added first", [] { return Join(Rect(0.5, 0.5, 1, 1), Rect(0, 0, 2, 2)); }, 8, 8, 3, 4.0},
};

class ShapeTest : public TopSheetTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeTest, CountsAreasAndInvariants) {
  const ShapeCase& c = GetParam();
  TopSheet2 sheet;
  for (Seg p : c.fnMake()) {
    EXPECT_EQ(Add(sheet, p), TopSheet2::ADD_DONE) << c.pcName;
    ExpectSound(sheet, c.pcName);
  }
  EXPECT_EQ(sheet.iVertexCount(), c.iV) << c.pcName;
  EXPECT_EQ(sheet.iEdgeCount(), c.iE) << c.pcName;
  EXPECT_EQ(sheet.iFaceCount(), c.iF) << c.pcName;
  EXPECT_NEAR(BoundedArea(sheet), c.dBoundedArea, 1e-9) << c.pcName;
  ASSERT_NE(sheet.pFaceUnbounded(), nullptr);
  EXPECT_EQ(sheet.pFaceUnbounded()->pCoLoop(), nullptr);
  // Each bounded face has a positive area and the unbounded face none.
  for (XTopS2Face* f = sheet.pFaceFirst(); f; f = f->pNext()) {
    if (f->bBounded()) {
      EXPECT_GT(f->dArea(), 1e-9) << c.pcName;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeTest, ::testing::ValuesIn(s_aShapes), [](const auto& info) {
  std::string s = info.param.pcName;
  for (char& ch : s)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return s;
});

// ---------------------------------------------------------------- insertion

TEST_F(TopSheetTest, EmptySheet) {
  TopSheet2 sheet;
  EXPECT_TRUE(sheet.bIsEmpty());
  EXPECT_TRUE(sheet.bCheck());
  EXPECT_EQ(sheet.eFaceIterate([](XTopS2Face*, void*) { return 2; }, nullptr), 1);
  EXPECT_EQ(sheet.eEdgeIterate([](XTopS2Edge*, void*) { return 2; }, nullptr), 1);
  EXPECT_EQ(sheet.pPickFace(Position2(0, 0)), nullptr);
  EXPECT_EQ(Reports(), std::vector<std::string>{"rPos2 not in any Face"});
}

TEST_F(TopSheetTest, CurvesLeftOut) {
  TopSheet2 sheet;
  EXPECT_EQ(Add(sheet, Line(0, 0, 1e-7, 0)), TopSheet2::ADD_TINY_OR_UNDECIDABLE);
  XPlane other(Position3(0, 0, 5), Vector3(0, 0, 1));
  EXPECT_EQ(Add(sheet, new XGeoStraightSeg2(&other, Position2(0, 0), Position2(1, 0))),
            TopSheet2::ADD_TINY_OR_UNDECIDABLE);
  XPlane tilted(Position3(0, 0, 0), Vector3(0, 1, 1));
  EXPECT_EQ(Add(sheet, new XGeoStraightSeg2(&tilted, Position2(0, 0), Position2(1, 0))),
            TopSheet2::ADD_TINY_OR_UNDECIDABLE);
  EXPECT_TRUE(sheet.bIsEmpty());
}

TEST_F(TopSheetTest, CurveOnTheSamePlaneInOtherCoordinates) {
  // The plane z = 0 with its origin at (10, 0) and turned by 90 degrees: a
  // curve from its (0,0) to (1,0) lies from (10,0) to (10,1) on the sheet.
  XPlane moved(Position3(10, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0), 1.0, 1.0);
  TopSheet2 sheet;
  EXPECT_EQ(Add(sheet, new XGeoStraightSeg2(&moved, Position2(0, 0), Position2(1, 0))), TopSheet2::ADD_DONE);
  ASSERT_EQ(sheet.iEdgeCount(), 1);
  const XTopS2Edge* e = sheet.pEdgeFirst();
  EXPECT_NEAR(e->sPos2Start().x, 10.0, 1e-12);
  EXPECT_NEAR(e->sPos2End().y, 1.0, 1e-12);
}

TEST_F(TopSheetTest, TagsAndRunningNumbers) {
  TopSheet2 sheet;
  AddAll(sheet, Rect(0, 0, 2, 2));
  std::vector<XTopS2Edge*> vTagged;
  auto Tag = [](XTopS2Edge* p, void* pv) { static_cast<std::vector<XTopS2Edge*>*>(pv)->push_back(p); };
  int32_t iNumber = 100, eFailed = -1;
  // A line that crosses the square, and runs along its bottom side part way.
  Seg p = Line(-1, 0, 1, 0);
  const int32_t iNew = sheet.AddEdge(*p, eFailed, Tag, &vTagged, &iNumber);
  DeleteIfAllowed(p);
  EXPECT_EQ(eFailed, TopSheet2::ADD_DONE);
  EXPECT_EQ(iNew, 1);  // (-1,0)-(0,0); (0,0)-(1,0) runs along the bottom side
  EXPECT_EQ(iNumber, 101);
  ASSERT_EQ(vTagged.size(), 2u);
  EXPECT_EQ(vTagged[0]->i4Number(), 100);
  // The overlapped part of the bottom side is an edge of its own now.
  EXPECT_NEAR(vTagged[1]->sPos2Start().x + vTagged[1]->sPos2End().x, 1.0, 1e-9);
  EXPECT_EQ(vTagged[1]->i4Number(), 0);
  ExpectSound(sheet);
}

TEST_F(TopSheetTest, FaceWithHolesAndIslands) {
  // A square with two holes, and an island inside the first hole.
  TopSheet2 sheet;
  AddAll(sheet, Join(Join(Rect(0, 0, 10, 10), Rect(1, 1, 4, 4)), Join(Rect(6, 6, 8, 8), Rect(2, 2, 3, 3))));
  ExpectSound(sheet);
  EXPECT_EQ(sheet.iFaceCount(), 5);
  XTopS2Face* pRing = sheet.pPickFace(Position2(5, 5));
  ASSERT_NE(pRing, nullptr);
  EXPECT_EQ(pRing->iLoopCount(), 3);
  EXPECT_NEAR(pRing->dArea(), 100.0 - 9.0 - 4.0, 1e-9);
  EXPECT_TRUE(pRing->pCoLoop()->bIsOuter());
  EXPECT_EQ(pRing->pBorderFirst(), pRing->pCoLoop());
  EXPECT_NEAR(pRing->pLoopOuter()->dArea(), 100.0, 1e-9);
  // Walking the ring of loops: outer first, then the holes (clockwise).
  int n = 0;
  TopS2CoLoop* pCl = pRing->pBorderFirst();
  do {
    if (n > 0) {
      EXPECT_LT(pCl->pLoop()->dArea(), 0.0);
    }
    ++n;
    pCl = pCl->pNext();
  } while (pCl != pRing->pBorderFirst());
  EXPECT_EQ(n, 3);
  XTopS2Face* pHole = sheet.pPickFace(Position2(1.5, 1.5));
  ASSERT_NE(pHole, nullptr);
  EXPECT_EQ(pHole->iLoopCount(), 2);
  EXPECT_NEAR(pHole->dArea(), 8.0, 1e-9);
  XTopS2Face* pIsland = sheet.pPickFace(Position2(2.5, 2.5));
  ASSERT_NE(pIsland, nullptr);
  EXPECT_NEAR(pIsland->dArea(), 1.0, 1e-9);
  EXPECT_EQ(sheet.pPickFace(Position2(20, 0)), sheet.pFaceUnbounded());
  EXPECT_TRUE(Reports().empty());
  // On an edge: no face.
  EXPECT_EQ(sheet.pPickFace(Position2(10, 5)), nullptr);
  EXPECT_EQ(Reports(), std::vector<std::string>{"rPos2 not in any Face"});
  EXPECT_EQ(sheet.pFaceAt(Position2(10, 5)), nullptr);
  EXPECT_TRUE(pRing->bOnBoundary(Position2(4, 2)));
  EXPECT_EQ(pRing->eClassify(Position2(2.5, 2.5)), TOPS2_OUTSIDE);
  // A wall that joins the first hole to the outer border merges their loops.
  EXPECT_EQ(Add(sheet, Line(0, 2, 1, 2)), TopSheet2::ADD_DONE);
  ExpectSound(sheet);
  pRing = sheet.pPickFace(Position2(5, 5));
  EXPECT_EQ(pRing->iLoopCount(), 2);
  EXPECT_NEAR(pRing->dArea(), 87.0, 1e-9);
}

TEST_F(TopSheetTest, NewEdgeDividesAFaceAndItsAttributes) {
  TopSheet2 sheet;
  AddAll(sheet, Join(Rect(0, 0, 4, 4), Rect(3, 1, 3.5, 1.5)));
  XTopS2Face* pFace = sheet.pPickFace(Position2(1, 1));
  Attach(pFace, 7);
  // A wall across the square: the small hole goes with the right part.
  EXPECT_EQ(Add(sheet, Line(2, 0, 2, 4)), TopSheet2::ADD_DONE);
  ExpectSound(sheet);
  XTopS2Face* pLeft = sheet.pPickFace(Position2(1, 1));
  XTopS2Face* pRight = sheet.pPickFace(Position2(2.5, 1));
  ASSERT_TRUE(pLeft && pRight && pLeft != pRight);
  EXPECT_EQ(AttrIds(pLeft), std::vector<int32_t>{7});
  EXPECT_EQ(AttrIds(pRight), std::vector<int32_t>{7});
  EXPECT_EQ(pLeft->iLoopCount(), 1);
  EXPECT_EQ(pRight->iLoopCount(), 2);
  EXPECT_NEAR(pRight->dArea(), 8.0 - 0.25, 1e-9);
}

// A whole circle inserted over arcs of itself: only the parts the arcs do
// not cover become edges, whichever way the arcs run and wherever they lie
// relative to the circle's start.
struct CircleOverArcsCase {
  const char* pcName;
  std::vector<std::pair<double, double>> aArcs;  // start and sweep in degrees on the unit circle
  double dSweep;                                 // 360: counter-clockwise circle, -360: clockwise
  int32_t iNew;                                  // edges the circle adds
  int32_t iVertices;
};

const CircleOverArcsCase s_aCircleOverArcs[] = {
    {"arc from the start", {{0, 90}}, 360, 1, 2},
    {"arc up to the start", {{270, 90}}, 360, 1, 2},
    {"arc across the start", {{300, 120}}, 360, 1, 2},
    {"two arcs with gaps", {{30, 60}, {180, 90}}, 360, 2, 4},
    {"arc from and arc up to the start", {{0, 90}, {180, 180}}, 360, 1, 3},
    {"two arcs, one up to the start", {{30, 60}, {270, 90}}, 360, 2, 4},
    {"reversed arc up to the start", {{90, -90}}, 360, 1, 2},
    {"reversed arc across the start", {{60, -120}}, 360, 1, 2},
    {"clockwise circle, arc from the start", {{0, 90}}, -360, 1, 2},
    {"clockwise circle, arc across the start", {{300, 120}}, -360, 1, 2},
    {"clockwise circle, two arcs with gaps", {{30, 60}, {180, 90}}, -360, 2, 4},
};

class CircleOverArcsTest : public TopSheetTest, public ::testing::WithParamInterface<CircleOverArcsCase> {};

TEST_P(CircleOverArcsTest, OnlyTheUncoveredPartsAreAdded) {
  const CircleOverArcsCase& c = GetParam();
  TopSheet2 sheet;
  for (const auto& [a, w] : c.aArcs) EXPECT_EQ(Add(sheet, Arc(0, 0, 1, a, w)), TopSheet2::ADD_DONE) << c.pcName;
  const int32_t iBefore = sheet.iEdgeCount();
  int32_t iNew = -1;
  EXPECT_EQ(Add(sheet, Arc(0, 0, 1, 0, c.dSweep), &iNew), TopSheet2::ADD_DONE) << c.pcName;
  ExpectSound(sheet, c.pcName);
  EXPECT_EQ(iNew, c.iNew) << c.pcName;
  EXPECT_EQ(sheet.iEdgeCount(), iBefore + c.iNew) << c.pcName;
  EXPECT_EQ(sheet.iVertexCount(), c.iVertices) << c.pcName;
  EXPECT_EQ(sheet.iFaceCount(), 2) << c.pcName;
  double dLen = 0.0;
  for (XTopS2Edge* e = sheet.pEdgeFirst(); e; e = e->pNext()) dLen += e->dLength();
  EXPECT_NEAR(dLen, 2.0 * D_PI, 1e-9) << c.pcName;
  EXPECT_NEAR(BoundedArea(sheet), D_PI, 1e-9) << c.pcName;
}

INSTANTIATE_TEST_SUITE_P(Arcs, CircleOverArcsTest, ::testing::ValuesIn(s_aCircleOverArcs), [](const auto& info) {
  std::string s = info.param.pcName;
  for (char& ch : s)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return s;
});

TEST_F(TopSheetTest, CircleOverTheOutlineOfTwoCircles) {
  // The outline of the union of circles A and B (three arcs, A's outer arc
  // running across A's start), then the whole of A: its arc inside B is the
  // one new edge.
  const Position2 a(1.75, 6.75), b(1.0, 8.25);
  const double ra = 1.125, rb = 1.375;
  const double d = (b - a).dLength();
  const double x = (d * d + ra * ra - rb * rb) / (2.0 * d), h = std::sqrt(ra * ra - x * x);
  const Vector2 u = (b - a) * (1.0 / d);
  Position2 p = a + u * x + Vector2(-u.y, u.x) * h;
  Position2 q = a + u * x - Vector2(-u.y, u.x) * h;
  auto Deg = [](const Position2& c, const Position2& s) {
    double g = std::atan2(s.y - c.y, s.x - c.x) * 180.0 / D_PI;
    return g < 0.0 ? g + 360.0 : g;
  };
  // A runs ccw from q to p outside B (across its start at angle 0); B
  // runs ccw from p to q outside A.
  if (Deg(a, p) > Deg(a, q)) std::swap(p, q);
  const double aP = Deg(a, p), aQ = Deg(a, q), bP = Deg(b, p), bQ = Deg(b, q);
  double wB = bQ - bP;
  if (wB < 0.0) wB += 360.0;
  TopSheet2 sheet;
  AddAll(sheet, {Arc(a.x, a.y, ra, 0.0, aP), Arc(b.x, b.y, rb, bP, wB), Arc(a.x, a.y, ra, aQ, 360.0 - aQ)});
  ASSERT_EQ(sheet.iEdgeCount(), 3);
  int32_t iNew = -1;
  EXPECT_EQ(Add(sheet, Circle(a.x, a.y, ra), &iNew), TopSheet2::ADD_DONE);
  ExpectSound(sheet);
  EXPECT_EQ(iNew, 1);
  EXPECT_EQ(sheet.iEdgeCount(), 4);
  EXPECT_EQ(sheet.iFaceCount(), 3);
  XTopS2Face* pA = sheet.pPickFace(a);
  ASSERT_NE(pA, nullptr);
  EXPECT_NEAR(pA->dArea(), D_PI * ra * ra, 1e-9);
}

// ---------------------------------------------------------------- measures

TEST_F(TopSheetTest, LoopMeasures) {
  TopSheet2 sheet;
  AddAll(sheet, Rect(1, 1, 5, 3));
  EXPECT_EQ(Add(sheet, Circle(10, 10, 2)), TopSheet2::ADD_DONE);
  XTopS2Loop* pRect = sheet.pPickFace(Position2(2, 2))->pLoopOuter();
  Position2 c;
  EXPECT_NEAR(pRect->dAreaCentroid(c), 8.0, 1e-12);
  EXPECT_NEAR(c.x, 3.0, 1e-12);
  EXPECT_NEAR(c.y, 2.0, 1e-12);
  EXPECT_NEAR(pRect->dLength(), 12.0, 1e-12);
  EXPECT_EQ(pRect->iCoEdgeCount(), 4);
  XTopS2Loop* pCircle = sheet.pPickFace(Position2(10, 10))->pLoopOuter();
  EXPECT_NEAR(pCircle->dAreaCentroid(c), 4.0 * D_PI, 1e-9);
  EXPECT_NEAR(c.x, 10.0, 1e-9);
  EXPECT_NEAR(c.y, 10.0, 1e-9);
  EXPECT_NEAR(pCircle->dLength(), 4.0 * D_PI, 1e-9);
  // The other side of the circle: the same area, negative.
  const TopS2CoEdge* pCe = pCircle->pCoEdgeFirst();
  EXPECT_NEAR(pCe->pTwin()->pLoop()->dArea(), -4.0 * D_PI, 1e-9);
  EXPECT_NEAR(pCe->dArea() + pCe->pTwin()->dArea(), 0.0, 1e-9);
  // A spur leaves the area alone and adds two co-edges.
  EXPECT_EQ(Add(sheet, Line(2, 2, 3, 2)), TopSheet2::ADD_DONE);
  ExpectSound(sheet);
  pRect = sheet.pPickFace(Position2(4, 2))->pLoopOuter();
  EXPECT_NEAR(pRect->dArea(), 8.0, 1e-12);
  EXPECT_EQ(sheet.pPickFace(Position2(4, 2))->iLoopCount(), 2);
  EXPECT_EQ(sheet.pPickFace(Position2(4, 2))->Loops()[1]->iCoEdgeCount(), 2);
}

TEST_F(TopSheetTest, CrossingsWithAStraight) {
  TopSheet2 sheet;
  AddAll(sheet, Join(Rect(0, 0, 10, 10), Rect(2, 2, 4, 4)));
  XTopS2Face* pRing = sheet.pPickFace(Position2(5, 5));
  XLStraight2 line(nullptr, Position2(-5, 3), UnitVec2(1, 0));
  std::vector<double> v = pRing->Crossings(line);
  ASSERT_EQ(v.size(), 4u);
  const double a[4] = {5, 7, 9, 15};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(v[i], a[i], 1e-9);
  // Along the hole's bottom side: the face ends where the line runs on its
  // boundary.
  XLStraight2 along(nullptr, Position2(-5, 2), UnitVec2(1, 0));
  v = pRing->Crossings(along);
  ASSERT_EQ(v.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(v[i], a[i], 1e-9);
  // Touching the outer border at a corner only: no crossing there.
  XLStraight2 touching(nullptr, Position2(10, 10), UnitVec2(1, -1));
  EXPECT_TRUE(pRing->Crossings(touching).empty());
  XLStraight2 diagonal(nullptr, Position2(0, 0), UnitVec2(1, 1));
  v = pRing->Crossings(diagonal);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_NEAR(v[0], 0.0, 1e-9);
}

// ------------------------------------------------------------------- edits

TEST_F(TopSheetTest, SubtractJoinsFacesAndLoops) {
  TopSheet2 sheet;
  AddAll(sheet, Join(Rect(0, 0, 4, 4), {Line(0, 0, 4, 4)}));
  XTopS2Face* pLower = sheet.pPickFace(Position2(3, 1));
  XTopS2Face* pUpper = sheet.pPickFace(Position2(1, 3));
  Attach(pLower, 1);
  Attach(pUpper, 2);
  XTopS2Edge* pDiag = sheet.pEdgeLast();
  ASSERT_EQ(pDiag->pFaceLeft(), pUpper);
  ASSERT_EQ(pDiag->pFaceRight(), pLower);
  const size_t wMergedBefore = 0;
  sheet.Subtract(pDiag, 1);
  ExpectSound(sheet);
  EXPECT_EQ(sheet.iFaceCount(), 2);
  XTopS2Face* pWhole = sheet.pPickFace(Position2(1, 3));
  EXPECT_NEAR(pWhole->dArea(), 16.0, 1e-9);
  // The surviving face kept its attributes and heard of the other one.
  ASSERT_EQ(AttrIds(pWhole).size(), 1u);
  TAttr* pAtt = static_cast<TAttr*>(pWhole->pAttFirst());
  EXPECT_EQ(pAtt->vMerged.size(), wMergedBefore + 1);
  // Opening the square: one face left; the remaining edges form a path.
  sheet.Subtract(sheet.pEdgeFirst(), 1);
  ExpectSound(sheet);
  EXPECT_EQ(sheet.iFaceCount(), 1);
  EXPECT_EQ(sheet.iVertexCount(), 4);
  // Flag 0 keeps a vertex without edges; flag 1 removes it.
  sheet.Subtract(sheet.pEdgeFirst(), 0);
  ExpectSound(sheet);
  EXPECT_EQ(sheet.iVertexCount(), 4);
  while (sheet.pEdgeFirst()) sheet.Subtract(sheet.pEdgeFirst(), 1);
  EXPECT_EQ(sheet.iFaceCount(), 0);
  EXPECT_EQ(sheet.iLoopCount(), 0);
  EXPECT_EQ(sheet.iVertexCount(), 1);  // the one kept by flag 0
  EXPECT_FALSE(sheet.bIsEmpty());
  sheet.Empty();
  EXPECT_TRUE(sheet.bIsEmpty());
  // An edge of another sheet is refused with a report.
  TopSheet2 other;
  AddAll(other, {Line(0, 0, 1, 0)});
  sheet.Subtract(other.pEdgeFirst(), 1);
  EXPECT_EQ(Reports().size(), 1u);
  EXPECT_EQ(other.iEdgeCount(), 1);
}

TEST_F(TopSheetTest, SubtractClosedEdgesAlone) {
  // A circle inside the square and one outside: each goes with both its
  // loops and its face.
  TopSheet2 sheet;
  AddAll(sheet, Rect(0, 0, 4, 4));
  EXPECT_EQ(Add(sheet, Circle(2, 2, 1)), TopSheet2::ADD_DONE);
  EXPECT_EQ(Add(sheet, Circle(10, 2, 1)), TopSheet2::ADD_DONE);
  EXPECT_EQ(sheet.iFaceCount(), 4);
  XTopS2Edge* pInner = sheet.pPickFace(Position2(2, 2))->pLoopOuter()->pCoEdgeFirst()->pEdge();
  XTopS2Edge* pOuter = sheet.pEdgeLast();
  sheet.Subtract(pInner, 1);
  ExpectSound(sheet);
  EXPECT_EQ(sheet.iFaceCount(), 3);
  EXPECT_EQ(sheet.iLoopCount(), 4);
  EXPECT_NEAR(sheet.pPickFace(Position2(2, 2))->dArea(), 16.0, 1e-9);
  sheet.Subtract(pOuter, 1);
  ExpectSound(sheet);
  EXPECT_EQ(sheet.iFaceCount(), 2);
  EXPECT_EQ(sheet.iVertexCount(), 4);
  // An island circle inside a ring of two circles.
  EXPECT_EQ(Add(sheet, Circle(2, 2, 1.5)), TopSheet2::ADD_DONE);
  EXPECT_EQ(Add(sheet, Circle(2, 2, 0.5)), TopSheet2::ADD_DONE);
  EXPECT_EQ(sheet.iLoopCount(), 6);
  sheet.Subtract(sheet.pEdgeLast(), 1);
  ExpectSound(sheet);
  EXPECT_EQ(sheet.iFaceCount(), 3);
  EXPECT_EQ(sheet.iLoopCount(), 4);
}

// Removing a closed edge between a face and a face nested in it (a hole
// and its island): each face's ring of loops stays whole.
struct NestedSubtractCase {
  const char* pcName;
  std::vector<double> aRadii;  // circles round (5, 5) inside the square (0,0)-(10,10)
  size_t iRemove;              // index of the circle to remove
  int32_t iFaces, iLoops;
  double dAreaAtCentre;        // area of the face at (5, 5) afterwards
};

const NestedSubtractCase s_aNestedSubtract[] = {
    {"island of a hole", {3, 1}, 1, 3, 4, 9.0 * D_PI},
    {"hole around an island", {3, 1}, 0, 3, 4, D_PI},
    {"island of the square", {1}, 0, 2, 2, 100.0},
    {"middle of three rings", {3, 2, 1}, 1, 4, 6, D_PI},
    {"innermost of three rings", {3, 2, 1}, 2, 4, 6, 4.0 * D_PI},
    {"outermost of three rings", {3, 2, 1}, 0, 4, 6, D_PI},
};

class NestedSubtractTest : public TopSheetTest, public ::testing::WithParamInterface<NestedSubtractCase> {};

TEST_P(NestedSubtractTest, LoopsOfBothFacesStayWhole) {
  const NestedSubtractCase& c = GetParam();
  TopSheet2 sheet;
  AddAll(sheet, Rect(0, 0, 10, 10));
  std::vector<XTopS2Edge*> vCircles;
  for (double r : c.aRadii) {
    EXPECT_EQ(Add(sheet, Circle(5, 5, r)), TopSheet2::ADD_DONE);
    vCircles.push_back(sheet.pEdgeLast());
  }
  ExpectSound(sheet, c.pcName);
  sheet.Subtract(vCircles[c.iRemove], 1);
  ExpectSound(sheet, c.pcName);
  EXPECT_EQ(sheet.iFaceCount(), c.iFaces) << c.pcName;
  EXPECT_EQ(sheet.iLoopCount(), c.iLoops) << c.pcName;
  // Every loop is in exactly one face's ring.
  int32_t iLoops = 0;
  for (XTopS2Face* f = sheet.pFaceFirst(); f; f = f->pNext())
    for (XTopS2Loop* l : f->Loops()) {
      EXPECT_EQ(l->pFace(), f) << c.pcName;
      ++iLoops;
    }
  EXPECT_EQ(iLoops, sheet.iLoopCount()) << c.pcName;
  XTopS2Face* pCentre = sheet.pPickFace(Position2(5, 5));
  ASSERT_NE(pCentre, nullptr);
  EXPECT_NEAR(pCentre->dArea(), c.dAreaAtCentre, 1e-9) << c.pcName;
  EXPECT_NEAR(BoundedArea(sheet), 100.0, 1e-9) << c.pcName;
}

INSTANTIATE_TEST_SUITE_P(Circles, NestedSubtractTest, ::testing::ValuesIn(s_aNestedSubtract),
                         [](const auto& info) {
                           std::string s = info.param.pcName;
                           for (char& ch : s)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return s;
                         });

TEST_F(TopSheetTest, SubtractBridgeSplitsALoop) {
  // A square with a hole joined to the border by a wall; removing the wall
  // gives the hole a loop of its own again.
  TopSheet2 sheet;
  AddAll(sheet, Join(Rect(0, 0, 6, 6), Rect(2, 2, 4, 4)));
  EXPECT_EQ(Add(sheet, Line(0, 3, 2, 3)), TopSheet2::ADD_DONE);
  XTopS2Face* pRing = sheet.pPickFace(Position2(1, 1));
  EXPECT_EQ(pRing->iLoopCount(), 1);
  sheet.Subtract(sheet.pEdgeLast(), 1);
  ExpectSound(sheet);
  pRing = sheet.pPickFace(Position2(1, 1));
  EXPECT_EQ(pRing->iLoopCount(), 2);
  EXPECT_NEAR(pRing->dArea(), 32.0, 1e-9);
  EXPECT_EQ(sheet.iVertexCount(), 10);  // the wall's ends split the sides; those vertices stay
}

TEST_F(TopSheetTest, SplitAndJoinEdges) {
  TopSheet2 sheet;
  AddAll(sheet, Rect(0, 0, 4, 2));
  XTopS2Edge* pBottom = sheet.pEdgeFirst();
  Attach(pBottom, 5);
  CvPt2* pPt = pBottom->pGeoCurveSeg2()->pCvPt2At(0.25);
  XTopS2Edge* pNew = sheet.SplitEdge(pBottom, *pPt);
  DeleteIfAllowed(pPt);
  ASSERT_NE(pNew, nullptr);
  ExpectSound(sheet);
  EXPECT_EQ(sheet.pEdgeLast(), pNew);
  EXPECT_EQ(sheet.iEdgeCount(), 5);
  EXPECT_NEAR(pBottom->sPos2End().x, 1.0, 1e-12);
  EXPECT_NEAR(pNew->sPos2Start().x, 1.0, 1e-12);
  EXPECT_EQ(pNew->pVertexEnd(), sheet.pVertexAt(Position2(4, 0)));
  EXPECT_EQ(AttrIds(pNew), std::vector<int32_t>{5});
  EXPECT_NEAR(BoundedArea(sheet), 8.0, 1e-12);
  // At an end: nothing.
  CvPt2* pEnd = pNew->pGeoCurveSeg2()->pPtEnd();
  EXPECT_EQ(sheet.SplitEdge(pNew, *pEnd), nullptr);
  DeleteIfAllowed(pEnd);
  // Joined again at the new vertex.
  XTopS2Vertex* pAt = pNew->pVertexStart();
  XTopS2Edge* pJoined = sheet.pJoinEdges(pAt);
  ASSERT_NE(pJoined, nullptr);
  ExpectSound(sheet);
  EXPECT_EQ(sheet.iEdgeCount(), 4);
  EXPECT_EQ(sheet.iVertexCount(), 4);
  EXPECT_NEAR(pJoined->dLength(), 4.0, 1e-12);
  // A corner does not join (two carriers).
  EXPECT_EQ(sheet.pJoinEdges(sheet.pVertexAt(Position2(4, 0))), nullptr);
  ExpectSound(sheet);
}

TEST_F(TopSheetTest, SplitAndJoinAClosedEdge) {
  TopSheet2 sheet;
  EXPECT_EQ(Add(sheet, Circle(0, 0, 1)), TopSheet2::ADD_DONE);
  XTopS2Edge* pCircle = sheet.pEdgeFirst();
  XTopS2Edge* pNew = sheet.SplitEdgeAtPar(pCircle, pCircle->pGeoCurveSeg2()->dParAt(0.5));
  ASSERT_NE(pNew, nullptr);
  ExpectSound(sheet);
  EXPECT_EQ(sheet.iVertexCount(), 2);
  EXPECT_NEAR(pCircle->dLength(), D_PI, 1e-9);
  EXPECT_NEAR(pNew->dLength(), D_PI, 1e-9);
  EXPECT_NEAR(BoundedArea(sheet), D_PI, 1e-9);
  XTopS2Edge* pJoined = sheet.pJoinEdges(pNew->pVertexStart());
  ASSERT_NE(pJoined, nullptr);
  ExpectSound(sheet);
  EXPECT_EQ(sheet.iEdgeCount(), 1);
  EXPECT_TRUE(pJoined->bIsClosed());
  EXPECT_NEAR(BoundedArea(sheet), D_PI, 1e-9);
}

// ------------------------------------------------------- copy, plane, walks

TEST_F(TopSheetTest, CopyIsIndependent) {
  TopSheet2 sheet;
  AddAll(sheet, Join(Rect(0, 0, 4, 4), Rect(1, 1, 2, 2)));
  EXPECT_EQ(Add(sheet, Circle(3, 3, 0.5)), TopSheet2::ADD_DONE);
  Attach(sheet.pPickFace(Position2(3, 1)), 9);
  Attach(sheet.pEdgeFirst(), 4);
  ExpectSound(sheet);
  TopSheet2* pCopy = sheet.pCopy();
  ExpectSound(*pCopy);
  EXPECT_EQ(pCopy->iFaceCount(), sheet.iFaceCount());
  EXPECT_EQ(pCopy->iEdgeCount(), sheet.iEdgeCount());
  EXPECT_NEAR(BoundedArea(*pCopy), BoundedArea(sheet), 1e-12);
  EXPECT_EQ(AttrIds(pCopy->pPickFace(Position2(3, 1))), std::vector<int32_t>{9});
  EXPECT_EQ(AttrIds(pCopy->pEdgeFirst()), std::vector<int32_t>{4});
  EXPECT_NE(pCopy->pEdgeFirst()->pGeoCurveSeg2()->pCurve(), sheet.pEdgeFirst()->pGeoCurveSeg2()->pCurve());
  EXPECT_EQ(Add(*pCopy, Line(0, 0, 4, 4)), TopSheet2::ADD_DONE);
  ExpectSound(*pCopy);
  EXPECT_EQ(sheet.iFaceCount(), 4);
  EXPECT_GT(pCopy->iFaceCount(), 4);
  DeleteIfAllowed(pCopy);
  ExpectSound(sheet);
}

TEST_F(TopSheetTest, PlaneMoveCarriesTheElements) {
  TopSheet2 sheet;
  Seg pInput = Line(0, 0, 2, 0);
  int32_t e = -1;
  sheet.AddEdge(*pInput, e);
  AddAll(sheet, {Line(2, 0, 2, 2), Line(2, 2, 0, 0)});
  XPlane raised(Position3(0, 0, 7), Vector3(0, 0, 1));
  sheet.PlaneSet(raised);
  EXPECT_NE(sheet.pPlane(), &raised);
  EXPECT_EQ(sheet.pPlane()->eCoincidentWith(raised), 1);
  for (XTopS2Edge* p = sheet.pEdgeFirst(); p; p = p->pNext()) {
    EXPECT_NEAR(p->pGeoCurveSeg2()->sPos3Start().z, 7.0, 1e-12);
  }
  EXPECT_NEAR(BoundedArea(sheet), 2.0, 1e-12);
  // The curve that was inserted stays where it was.
  EXPECT_NEAR(pInput->sPos3Start().z, 0.0, 1e-12);
  DeleteIfAllowed(pInput);
  ExpectSound(sheet);
}

TEST_F(TopSheetTest, WalksStopWhenTheCallbackSaysSo) {
  TopSheet2 sheet;
  AddAll(sheet, Join(Rect(0, 0, 4, 4), {Line(0, 0, 4, 4)}));
  int n = 0;
  EXPECT_EQ(sheet.eFaceIterate(
                [](XTopS2Face*, void* pv) {
                  ++*static_cast<int*>(pv);
                  return 2;
                },
                &n),
            2);
  EXPECT_EQ(n, 3);
  n = 0;
  EXPECT_EQ(sheet.eEdgeIterate(
                [](XTopS2Edge*, void* pv) {
                  return ++*static_cast<int*>(pv) == 2 ? 3 : 2;
                },
                &n),
            3);
  EXPECT_EQ(n, 2);
  // Vertices with their edges and curves.
  int iEnds = 0;
  sheet.eVertexIterate(
      [](XTopS2Vertex* v, void* pv) {
        const TopS2CoVertex* p = v->pCoVertexFirst();
        do {
          EXPECT_NEAR((p->sPos2() - v->sPos2()).dLength(), 0.0, 1e-12);
          EXPECT_NE(p->pEdge()->pGeoCurveSeg2(), nullptr);
          EXPECT_EQ(p->pNeighbour()->pNeighbour(), p);
          ++*static_cast<int*>(pv);
          p = p->pNextAround();
        } while (p != v->pCoVertexFirst());
        return 2;
      },
      &iEnds);
  EXPECT_EQ(iEnds, 10);
  std::vector<XTopS2Face*> v;
  EXPECT_EQ(sheet.iRegionsGet(v), 3);
  EXPECT_EQ(sheet.eLoopIterate([](XTopS2Loop*, void*) { return 2; }, nullptr), 2);
}

// ------------------------------------------------------- broken structure

// The links of the co-elements, laid out as the co-elements hold them: the
// test breaks a ring through these (the co-elements are plain records), as
// a fault in an edit would, and mends it again afterwards.
struct CoLoopLinks {
  XTopS2Loop* pLoop;
  XTopS2Face* pFace;
  TopS2CoLoop* pNext;
};
struct CoEdgeLinks {
  XTopS2Edge* pEdge;
  TopS2CoEdge* pNext;
  TopS2CoEdge* pPrev;
  XTopS2Loop* pLoop;
  int32_t eSense;
};
struct CoVertexLinks {
  XTopS2Edge* pEdge;
  XTopS2Vertex* pVertex;
  TopS2CoVertex* pNextAround;
  TopS2CoVertex* pPrevAround;
  int32_t iEnd;
};
static_assert(sizeof(CoLoopLinks) == sizeof(TopS2CoLoop) && std::is_trivially_copyable_v<TopS2CoLoop>);
static_assert(sizeof(CoEdgeLinks) == sizeof(TopS2CoEdge) && std::is_trivially_copyable_v<TopS2CoEdge>);
static_assert(sizeof(CoVertexLinks) == sizeof(TopS2CoVertex) && std::is_trivially_copyable_v<TopS2CoVertex>);

template <class L, class T>
L LinksOf(const T* p) {
  L l;
  std::memcpy(&l, p, sizeof(L));
  return l;
}
template <class L, class T>
void LinksSet(T* p, const L& l) {
  std::memcpy(static_cast<void*>(p), &l, sizeof(L));
}

enum class Break { LOOP_RING_ENDS, LOOP_RING_SHORT, COEDGE_RING_ENDS, COEDGE_RING_SHORT, VERTEX_RING_ENDS };

class BrokenRingTest : public TopSheetTest, public ::testing::WithParamInterface<Break> {};

TEST_P(BrokenRingTest, WalksReportAndStop) {
  // A square with a hole: the square's face has a ring of two loops.
  TopSheet2 sheet;
  AddAll(sheet, Join(Rect(0, 0, 4, 4), Rect(1, 1, 2, 2)));
  XTopS2Face* pRing = sheet.pPickFace(Position2(3, 3));
  ASSERT_NE(pRing, nullptr);
  ASSERT_EQ(pRing->iLoopCount(), 2);
  XTopS2Loop* pHole = pRing->Loops()[1];
  TopS2CoLoop* pCl = pHole->pCoLoop();
  TopS2CoEdge* pCe = pHole->pCoEdgeFirst();
  TopS2CoVertex* pCv = sheet.pVertexFirst()->pCoVertexFirst();
  const CoLoopLinks sClOld = LinksOf<CoLoopLinks>(pCl);
  const CoEdgeLinks sCeOld = LinksOf<CoEdgeLinks>(pCe);
  TopS2CoEdge* pCe1 = pCe->pNext();
  const CoEdgeLinks sCe1Old = LinksOf<CoEdgeLinks>(pCe1);
  const CoVertexLinks sCvOld = LinksOf<CoVertexLinks>(pCv);
  ASSERT_TRUE(sClOld.pNext == pCl->pNext() && sClOld.pFace == pRing && sClOld.pLoop == pHole);
  ASSERT_TRUE(sCeOld.pNext == pCe->pNext() && sCeOld.pPrev == pCe->pPrev() && sCeOld.pLoop == pHole);
  ASSERT_TRUE(sCvOld.pNextAround == pCv->pNextAround() && sCvOld.pVertex == sheet.pVertexFirst());
  switch (GetParam()) {
    case Break::LOOP_RING_ENDS: LinksSet(pCl, CoLoopLinks{sClOld.pLoop, sClOld.pFace, nullptr}); break;
    case Break::LOOP_RING_SHORT: LinksSet(pCl, CoLoopLinks{sClOld.pLoop, sClOld.pFace, pCl}); break;
    case Break::COEDGE_RING_ENDS:
      LinksSet(pCe, CoEdgeLinks{sCeOld.pEdge, nullptr, sCeOld.pPrev, sCeOld.pLoop, sCeOld.eSense});
      break;
    case Break::COEDGE_RING_SHORT:  // the second co-edge goes on with itself
      LinksSet(pCe1, CoEdgeLinks{sCe1Old.pEdge, pCe1, sCe1Old.pPrev, sCe1Old.pLoop, sCe1Old.eSense});
      break;
    case Break::VERTEX_RING_ENDS:
      LinksSet(pCv, CoVertexLinks{sCvOld.pEdge, sCvOld.pVertex, nullptr, sCvOld.pPrevAround, sCvOld.iEnd});
      break;
  }
  std::string sWhy;
  EXPECT_FALSE(sheet.bCheck(&sWhy));
  EXPECT_FALSE(sWhy.empty());
  Reports();
  // Every walk over the elements ends, with each element met at most once.
  for (XTopS2Face* f = sheet.pFaceFirst(); f; f = f->pNext()) {
    const std::vector<XTopS2Loop*> v = f->Loops();
    EXPECT_LE(v.size(), 2u);
    for (size_t i = 0; i < v.size(); ++i)
      for (size_t k = i + 1; k < v.size(); ++k) EXPECT_NE(v[i], v[k]);
    (void)f->dArea();
    (void)f->bContains(Position2(3, 3));
  }
  for (XTopS2Loop* l = sheet.pLoopFirst(); l; l = l->pNext()) {
    EXPECT_LE(l->iCoEdgeCount(), 4);
    (void)l->dArea();
    (void)l->dLength();
  }
  for (XTopS2Vertex* v = sheet.pVertexFirst(); v; v = v->pNext()) EXPECT_LE(v->iEdgeCount(), 2);
  (void)sheet.pFaceAt(Position2(1.5, 1.5));
  // The walk over the broken ring said so.
  const std::vector<std::string> vReports = Reports();
  ASSERT_FALSE(vReports.empty());
  EXPECT_NE(vReports.front().find("walk stopped"), std::string::npos) << vReports.front();
  // Mended again, the sheet is whole.
  LinksSet(pCl, sClOld);
  LinksSet(pCe, sCeOld);
  LinksSet(pCe1, sCe1Old);
  LinksSet(pCv, sCvOld);
  ExpectSound(sheet);
  Reports();
}

INSTANTIATE_TEST_SUITE_P(Rings, BrokenRingTest,
                         ::testing::Values(Break::LOOP_RING_ENDS, Break::LOOP_RING_SHORT, Break::COEDGE_RING_ENDS,
                                           Break::COEDGE_RING_SHORT, Break::VERTEX_RING_ENDS));

// ------------------------------------------------------------ stored forms

class StoredSheetTest : public TopSheetTest, public ::testing::WithParamInterface<StreamForm> {};

TEST_P(StoredSheetTest, RoundTrip) {
  TopSheet2 sheet;
  AddAll(sheet, Join(Rect(0, 0, 4, 4), Rect(1, 1, 2, 2)));
  EXPECT_EQ(Add(sheet, Arc(3, 3, 0.5, 30, 300)), TopSheet2::ADD_DONE);
  EXPECT_EQ(Add(sheet, Line(0, 0, 1, 1)), TopSheet2::ADD_DONE);
  Attach(sheet.pPickFace(Position2(3, 1)), 11);
  Attach(sheet.pEdgeFirst(), 12);
  Attach(sheet.pEdgeFirst(), 13);
  std::vector<XObject*> v = RoundTrip(GetParam(), sPath("sheet.txt"), {&sheet}, TopSheet2::ClassObj());
  ASSERT_EQ(v.size(), 1u);
  TopSheet2* pRead = TopSheet2::CastDown(v[0]);
  ExpectSound(*pRead);
  EXPECT_EQ(pRead->iVertexCount(), sheet.iVertexCount());
  EXPECT_EQ(pRead->iEdgeCount(), sheet.iEdgeCount());
  EXPECT_EQ(pRead->iLoopCount(), sheet.iLoopCount());
  EXPECT_EQ(pRead->iFaceCount(), sheet.iFaceCount());
  EXPECT_NEAR(BoundedArea(*pRead), BoundedArea(sheet), 1e-12);
  XTopS2Face* pFace = pRead->pPickFace(Position2(3, 1));
  ASSERT_NE(pFace, nullptr);
  EXPECT_EQ(AttrIds(pFace), std::vector<int32_t>{11});
  EXPECT_EQ(static_cast<TAttr*>(pFace->pAttFirst())->pOwnerRead, static_cast<AttrOwner*>(pFace));
  EXPECT_EQ(AttrIds(pRead->pEdgeFirst()), (std::vector<int32_t>{12, 13}));
  // The same structure: the first edge's faces match.
  EXPECT_NEAR(pRead->pEdgeFirst()->pFaceLeft()->dArea(), sheet.pEdgeFirst()->pFaceLeft()->dArea(), 1e-12);
  DeleteIfAllowed(pRead);
  // An empty sheet too.
  TopSheet2 empty;
  v = RoundTrip(GetParam(), sPath("empty.txt"), {&empty}, TopSheet2::ClassObj());
  ASSERT_EQ(v.size(), 1u);
  EXPECT_TRUE(TopSheet2::CastDown(v[0])->bIsEmpty());
  DeleteIfAllowed(v[0]);
}

INSTANTIATE_TEST_SUITE_P(Forms, StoredSheetTest, ::testing::Values(StreamForm::TEXT, StreamForm::BINARY),
                         [](const auto& info) { return std::string(pcFormName(info.param)); });

TEST_F(TopSheetTest, DamagedStoredSheetIsReported) {
  TopSheet2 sheet;
  AddAll(sheet, Rect(0, 0, 1, 1));
  // The text form with one ring entry pointing at an edge that does not exist.
  {
    XAFStream out(sPath("s.txt").c_str(), FStream::FS_WRITE | FStream::FS_TRUNCATE);
    out.StoreObject(&sheet);
  }
  std::string sText;
  {
    FILE* f = fopen(sPath("s.txt").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char ac[4096];
    size_t n;
    while ((n = fread(ac, 1, sizeof ac, f)) > 0) sText.append(ac, n);
    fclose(f);
  }
  // The ring of the first vertex: its count, then edge and end of each
  // edge end there (edge 0 at its start, edge 3 at its end).
  const std::string sRing = "\n2\n0\n0\n3\n1\n";
  const size_t w = sText.find(sRing);
  ASSERT_NE(w, std::string::npos) << sText;
  sText.replace(w, sRing.size(), "\n2\n0\n0\n9\n1\n");
  {
    FILE* f = fopen(sPath("s.txt").c_str(), "wb");
    fwrite(sText.data(), 1, sText.size(), f);
    fclose(f);
  }
  bool bThrown = false;
  try {
    XAFStream in(sPath("s.txt").c_str(), FStream::FS_READ);
    XObject* p = in.ReadObj(TopSheet2::ClassObj());
    if (p) DeleteIfAllowed(p);
  } catch (...) {
    bThrown = true;
  }
  EXPECT_TRUE(bThrown);
  rApp().vErrors.clear();
}

// A stored form in which an object the reader would own alone is a
// back-reference to an object read before: reported as a damaged file, and
// nothing is freed twice.
namespace {

std::string sFileText(const std::string& sPath) {
  std::string s;
  FILE* f = fopen(sPath.c_str(), "rb");
  if (!f) return s;
  char ac[4096];
  size_t n;
  while ((n = fread(ac, 1, sizeof ac, f)) > 0) s.append(ac, n);
  fclose(f);
  return s;
}

void FileTextSet(const std::string& sPath, const std::string& s) {
  FILE* f = fopen(sPath.c_str(), "wb");
  fwrite(s.data(), 1, s.size(), f);
  fclose(f);
}

}  // namespace

TEST_F(TopSheetTest, SharedObjectsInAStoredSheetAreReported) {
  // A triangle: the second edge's segment record is replaced by a reference
  // to the first edge's segment (object 4: sheet 1, plane 2, edge 3).
  {
    TopSheet2 sheet;
    AddAll(sheet, {Line(0, 0, 1, 0), Line(1, 0, 0, 1), Line(0, 1, 0, 0)});
    XAFStream out(sPath("edge.txt").c_str(), FStream::FS_WRITE | FStream::FS_TRUNCATE);
    out.StoreObject(&sheet);
  }
  std::string sText = sFileText(sPath("edge.txt"));
  const size_t wSeg = sText.find("OBJ_CLASS_REF 9\n");
  const std::string sSegEnd = "-0.70710678118654746,0.70710678118654746\n1\n";
  const size_t wEnd = sText.find(sSegEnd, wSeg);
  ASSERT_NE(wSeg, std::string::npos) << sText;
  ASSERT_NE(wEnd, std::string::npos) << sText;
  sText.replace(wSeg, wEnd + sSegEnd.size() - wSeg, "OBJ_REF 4\n");
  FileTextSet(sPath("edge.txt"), sText);
  bool bThrown = false;
  try {
    XAFStream in(sPath("edge.txt").c_str(), FStream::FS_READ);
    XObject* p = in.ReadObj(TopSheet2::ClassObj());
    if (p) DeleteIfAllowed(p);
  } catch (...) {
    bThrown = true;
  }
  EXPECT_TRUE(bThrown);
  rApp().vErrors.clear();

  // Two empty sheets: the second one's plane record is replaced by a
  // reference to the first one's plane (object 2).
  {
    TopSheet2 a, b;
    XAFStream out(sPath("plane.txt").c_str(), FStream::FS_WRITE | FStream::FS_TRUNCATE);
    out.StoreObject(&a);
    out.StoreObject(&b);
  }
  sText = sFileText(sPath("plane.txt"));
  const std::string sPlane = "OBJ_CLASS_REF 2\nOBJ_CLASS_REF 4\nOBJ_REF 0\n";
  const size_t wPlane = sText.find(sPlane);
  ASSERT_NE(wPlane, std::string::npos) << sText;
  sText.replace(wPlane, sPlane.size(), "OBJ_CLASS_REF 2\nOBJ_REF 2\n");
  FileTextSet(sPath("plane.txt"), sText);
  bThrown = false;
  XObject* pFirst = nullptr;
  try {
    XAFStream in(sPath("plane.txt").c_str(), FStream::FS_READ);
    pFirst = in.ReadObj(TopSheet2::ClassObj());
    XObject* p = in.ReadObj(TopSheet2::ClassObj());
    if (p) DeleteIfAllowed(p);
  } catch (...) {
    bThrown = true;
  }
  EXPECT_TRUE(bThrown);
  // The first sheet still owns its plane alone.
  ASSERT_NE(pFirst, nullptr);
  EXPECT_NE(TopSheet2::CastDown(pFirst)->pPlane(), nullptr);
  DeleteIfAllowed(pFirst);
  rApp().vErrors.clear();
}

// ------------------------------------------------------------------- undo

// The undo history frees the sheets it keeps (erased, or created in a step
// that was undone) together with their planes, edges and segments, in its
// own order: a sheet freed by it lets go of nothing, each is freed once.
TEST_F(TopSheetTest, HistoryDiscardFreesKeptSheetsOnce) {
  for (const bool bUndoCreation : {false, true}) {
    SCOPED_TRACE(bUndoCreation ? "creation undone" : "erased");
    ASSERT_EQ(Rollback::EstablishStateHandler(15), 1);
    StateHandler& h = *Rollback::pStateHandler();
    ArrayI4 aIds;
    int iCount = 0;
    ASSERT_EQ(h.NextState(aIds, iCount, ""), 2);
    TopSheet2* pSheet = new TopSheet2();
    AddAll(*pSheet, Join(Rect(0, 0, 4, 4), {Line(0, 0, 4, 4)}));
    ASSERT_EQ(pSheet->iFaceCount(), 3);
    ASSERT_EQ(h.NextState(aIds, iCount, ""), 3);
    if (bUndoCreation) {
      // Back to the state before the sheet was made: the history keeps it.
      ASSERT_EQ(h.ChangeState(1, aIds, iCount, ""), 4);
    } else {
      DeleteIfAllowed(pSheet);
      ASSERT_EQ(h.NextState(aIds, iCount, ""), 4);
    }
    Rollback::KillStateHandler();
    EXPECT_TRUE(rApp().vErrors.empty()) << rApp().vErrors.front().sText;
  }
}

// Undo in the history gives the sheet back as it was before an imprint (or a
// Subtract); the edges and segments the undone step made are kept by the
// history and freed, once, when it is discarded.
TEST_F(TopSheetTest, UndoOfAnImprintGivesTheSheetBack) {
  ASSERT_EQ(Rollback::EstablishStateHandler(15), 1);
  StateHandler& h = *Rollback::pStateHandler();
  ArrayI4 aIds;
  int iCount = 0;
  ASSERT_EQ(h.NextState(aIds, iCount, ""), 2);
  TopSheet2* pSheet = new TopSheet2();
  AddAll(*pSheet, Join(Rect(0, 0, 4, 4), Rect(1, 1, 2, 2)));
  // State 2 closes with the two rectangles: each undo goes back to it.
  ASSERT_EQ(h.NextState(aIds, iCount, ""), 3);
  EXPECT_EQ(Add(*pSheet, Line(0, 0, 4, 4)), TopSheet2::ADD_DONE);
  EXPECT_EQ(pSheet->iFaceCount(), 5);
  ASSERT_EQ(h.NextState(aIds, iCount, ""), 4);
  ASSERT_EQ(h.ChangeState(2, aIds, iCount, ""), 5);
  ExpectSound(*pSheet);
  EXPECT_EQ(pSheet->iFaceCount(), 3);
  EXPECT_EQ(pSheet->iEdgeCount(), 8);
  EXPECT_NEAR(BoundedArea(*pSheet), 16.0, 1e-12);
  // Lookups see the state undo brought back: (3, 3) lay on the diagonal and
  // lies in a face again; the same line goes in again.
  EXPECT_EQ(pSheet->iVertexCount(), 8);
  EXPECT_NE(pSheet->pVertexAt(Position2(2, 2)), nullptr);
  XTopS2Face* pOn = pSheet->pFaceAt(Position2(3, 3));
  ASSERT_NE(pOn, nullptr);
  EXPECT_TRUE(pOn->bBounded());
  EXPECT_EQ(Add(*pSheet, Line(0, 0, 4, 4)), TopSheet2::ADD_DONE);
  ExpectSound(*pSheet);
  EXPECT_EQ(pSheet->iFaceCount(), 5);
  EXPECT_EQ(pSheet->pFaceAt(Position2(3, 3)), nullptr);
  ASSERT_EQ(h.NextState(aIds, iCount, ""), 6);
  ASSERT_EQ(h.ChangeState(2, aIds, iCount, ""), 7);
  ExpectSound(*pSheet);
  EXPECT_EQ(pSheet->iFaceCount(), 3);
  // And a Subtract.
  pSheet->Subtract(pSheet->pEdgeFirst(), 1);
  ASSERT_EQ(h.NextState(aIds, iCount, ""), 8);
  ASSERT_EQ(h.ChangeState(2, aIds, iCount, ""), 9);
  ExpectSound(*pSheet);
  EXPECT_EQ(pSheet->iFaceCount(), 3);
  EXPECT_EQ(pSheet->iEdgeCount(), 8);
  DeleteIfAllowed(pSheet);
  ASSERT_EQ(h.NextState(aIds, iCount, ""), 10);
  Rollback::KillStateHandler();
  EXPECT_TRUE(rApp().vErrors.empty()) << rApp().vErrors.front().sText;
}

// ------------------------------------------------------------- randomized

TEST_F(TopSheetTest, RandomCurvesKeepTheSheetSound) {
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> U(0.0, 10.0);
  std::uniform_int_distribution<int> K(0, 9);
  TopSheet2 sheet;
  for (int i = 0; i < 80; ++i) {
    Seg p;
    const int k = K(rng);
    // Snap to a coarse grid now and then, so that curves meet at ends,
    // overlap and pass through vertices.
    auto G = [&](double d) { return k < 4 ? std::round(d) : d; };
    if (k < 6)
      p = Line(G(U(rng)), G(U(rng)), G(U(rng)), G(U(rng)));
    else if (k == 6)  // on the grid: circles that touch each other and the lines
      p = Circle(std::round(U(rng)), std::round(U(rng)), std::round(1.0 + U(rng) / 4.0));
    else if (k == 7)
      p = Circle(U(rng), U(rng), 0.5 + U(rng) / 4.0);
    else
      p = Arc(std::round(U(rng)), std::round(U(rng)), std::round(1.0 + U(rng) / 4.0), 90.0 * K(rng), 45.0 + 30.0 * K(rng));
    const bool bTiny = !(p->dLength() > 1e-3);
    const int32_t e = Add(sheet, p);
    EXPECT_EQ(e, bTiny ? TopSheet2::ADD_TINY_OR_UNDECIDABLE : TopSheet2::ADD_DONE) << i;
    ExpectSound(sheet, "step " + std::to_string(i));
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_GT(sheet.iFaceCount(), 10);
  // Every point of a bounded face picks that face.
  for (XTopS2Face* f = sheet.pFaceFirst(); f; f = f->pNext()) {
    if (!f->bBounded()) continue;
    Position2 c;
    f->pLoopOuter()->dAreaCentroid(c);
    XTopS2Face* pAt = sheet.pFaceAt(c);
    if (pAt && f->bContains(c)) {
      EXPECT_EQ(pAt, f);
    }
  }
  // Splitting edges and joining them again keeps it sound.
  for (int i = 0; i < 20; ++i) {
    std::vector<XTopS2Edge*> v;
    for (XTopS2Edge* p = sheet.pEdgeFirst(); p; p = p->pNext()) v.push_back(p);
    XTopS2Edge* p = v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng)];
    XTopS2Edge* pNew = sheet.SplitEdgeAtPar(p, p->pGeoCurveSeg2()->dParAt(0.3));
    ExpectSound(sheet, "split " + std::to_string(i));
    if (pNew) {
      EXPECT_EQ(sheet.pJoinEdges(pNew->pVertexStart()), p);
      ExpectSound(sheet, "join " + std::to_string(i));
    }
    if (::testing::Test::HasFailure()) return;
  }
  // Removing every edge again, in any order, keeps it sound and ends empty.
  while (sheet.pEdgeFirst()) {
    std::vector<XTopS2Edge*> v;
    for (XTopS2Edge* p = sheet.pEdgeFirst(); p; p = p->pNext()) v.push_back(p);
    sheet.Subtract(v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng)], 1);
    ExpectSound(sheet, "subtract");
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_TRUE(sheet.bIsEmpty());
  rApp().vErrors.clear();
}

}  // namespace
