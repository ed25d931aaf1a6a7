// The distance between a face of a planar sheet and a curve segment: a table
// of faces and segments (outside, across the boundary, inside, in a hole,
// against the unbounded face, an arc near a circular face), then the
// questions that have no answer.
#include "kernel/cadkernel/topology/TopS2Distance.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "kernel/cadkernel/geometry/XGeoCircleSeg2.h"
#include "kernel/cadkernel/geometry/XGeoCurveSeg2.h"
#include "kernel/cadkernel/geometry/XGeoStraightSeg2.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/geometry/test/GeoTestSupport.h"
#include "kernel/cadkernel/topology/TopSheet2.h"

namespace {

struct SegDeleter {
  void operator()(XGeoCurveSeg2* p) const {
    if (p) DeleteIfAllowed(p);
  }
};
using SegPtr = std::unique_ptr<XGeoCurveSeg2, SegDeleter>;

SegPtr Line(double x0, double y0, double x1, double y1) {
  return SegPtr(new XGeoStraightSeg2(nullptr, Position2(x0, y0), Position2(x1, y1)));
}
SegPtr Arc(double cx, double cy, double r, double dStart, double dSweep) {
  return SegPtr(new XGeoCircleSeg2(nullptr, Position2(cx, cy), r, dStart, dSweep));
}
std::vector<SegPtr> Square(double x0, double y0, double x1, double y1) {
  std::vector<SegPtr> v;
  v.push_back(Line(x0, y0, x1, y0));
  v.push_back(Line(x1, y0, x1, y1));
  v.push_back(Line(x1, y1, x0, y1));
  v.push_back(Line(x0, y1, x0, y0));
  return v;
}

void AddAll(TopSheet2& rSheet, const std::vector<SegPtr>& v) {
  for (const SegPtr& p : v) {
    int32_t eFailed = -1;
    rSheet.AddEdge(*p, eFailed);
    ASSERT_EQ(eFailed, TopSheet2::ADD_DONE);
  }
}

struct FaceDistCase {
  const char* pcName;
  std::function<std::vector<SegPtr>()> fnSheet;
  // The face: the one at this position, or the unbounded face.
  bool bUnbounded;
  Position2 sPos2InFace;
  std::function<SegPtr()> fnSeg;
  double dDistance;
  Position2 sPos2Face;
  Position2 sPos2Seg;
  int32_t eContmntSeg;
};

void PrintTo(const FaceDistCase& c, std::ostream* pOs) { *pOs << c.pcName; }

std::vector<SegPtr> SquareWithHole() {
  std::vector<SegPtr> v = Square(0, 0, 6, 6);
  for (SegPtr& p : Square(2, 2, 4, 4)) v.push_back(std::move(p));
  return v;
}
std::vector<SegPtr> CircleSheet() {
  std::vector<SegPtr> v;
  v.push_back(Arc(0, 0, 2, 0, 360));
  return v;
}

const FaceDistCase s_aCases[] = {
    // Nearest pair: the segment's start and the right side of the square.
    {"outside", [] { return Square(0, 0, 4, 4); }, false, {1, 1}, [] { return Line(6, 1, 8, 5); }, 2.0, {4, 1}, {6, 1},
     eq_ArcResStart},
    {"across the boundary", [] { return Square(0, 0, 4, 4); }, false, {1, 1}, [] { return Line(2, 2, 6, 2); }, 0.0,
     {4, 2}, {4, 2}, within_ArcRes},
    {"ending on a corner", [] { return Square(0, 0, 4, 4); }, false, {1, 1}, [] { return Line(6, 6, 4, 4); }, 0.0,
     {4, 4}, {4, 4}, eq_ArcResEnd},
    // Clear of the boundary and inside: 0 at the segment's middle.
    {"wholly inside", [] { return Square(0, 0, 4, 4); }, false, {1, 1}, [] { return Line(1, 1, 3, 2); }, 0.0,
     {2, 1.5}, {2, 1.5}, within_ArcRes},
    // In the hole of the face: the hole's left side is nearest.
    {"inside a hole", SquareWithHole, false, {1, 1}, [] { return Line(2.5, 2.8, 3.2, 3.0); }, 0.5, {2, 2.8},
     {2.5, 2.8}, eq_ArcResStart},
    {"in the region around a hole", SquareWithHole, false, {1, 1}, [] { return Line(0.5, 1, 1, 5); }, 0.0,
     {0.75, 3}, {0.75, 3}, within_ArcRes},
    // The unbounded face covers all but the square.
    {"unbounded face, segment outside", [] { return Square(0, 0, 4, 4); }, true, {}, [] { return Line(6, 1, 8, 5); },
     0.0, {7, 3}, {7, 3}, within_ArcRes},
    {"unbounded face, segment in the square", [] { return Square(0, 0, 4, 4); }, true, {},
     [] { return Line(1, 3, 3, 3.5); }, 0.5, {3, 4}, {3, 3.5}, eq_ArcResEnd},
    // An arc of radius 1 about (5, 0) facing a circle of radius 2 about the
    // origin: nearest at (4, 0) and (2, 0).
    {"arc near a circular face", CircleSheet, false, {0, 0}, [] { return Arc(5, 0, 1, 90, 180); }, 2.0, {2, 0},
     {4, 0}, within_ArcRes},
    {"arc across a circular face", CircleSheet, false, {0, 0}, [] { return Arc(2, 0, 1, 90, 90); }, 0.0, {1.75, 0.968246},
     {1.75, 0.968246}, within_ArcRes},
};

class FaceDistTest : public GeoQuietTest, public ::testing::WithParamInterface<FaceDistCase> {};

TEST_P(FaceDistTest, NearestPair) {
  const FaceDistCase& c = GetParam();
  TopSheet2 sheet;
  AddAll(sheet, c.fnSheet());
  XTopS2Face* pFace = c.bUnbounded ? sheet.pFaceUnbounded() : sheet.pFaceAt(c.sPos2InFace);
  ASSERT_NE(pFace, nullptr);
  SegPtr pSeg = c.fnSeg();
  CurveMinDistRec r;
  ASSERT_TRUE(CurveMinDistanceFace(pFace, pSeg.get(), r));
  EXPECT_EQ(r.eFlag, 1);
  EXPECT_NEAR(r.dDistance, c.dDistance, 1e-9);
  EXPECT_NEAR(r.sPos2First.x, c.sPos2Face.x, 1e-6);
  EXPECT_NEAR(r.sPos2First.y, c.sPos2Face.y, 1e-6);
  EXPECT_NEAR(r.sPos2Second.x, c.sPos2Seg.x, 1e-6);
  EXPECT_NEAR(r.sPos2Second.y, c.sPos2Seg.y, 1e-6);
  EXPECT_EQ(r.eContmntFirst, within_ArcRes);
  EXPECT_EQ(r.eContmntSecond, c.eContmntSeg);
  // The segment side is the segment's own point at its parameter; the face
  // side is a point of the region (on its boundary when apart).
  const Position2 sAtPar = pSeg->pCurve()->sPos2At(r.dParSecond);
  EXPECT_NEAR((sAtPar - r.sPos2Second).dLength(), 0.0, 1e-9);
  if (r.dDistance > 0.0)
    EXPECT_TRUE(pFace->bOnBoundary(r.sPos2First));
  else
    EXPECT_TRUE(pFace->bOnBoundary(r.sPos2First) || pFace->bContains(r.sPos2First));
}

INSTANTIATE_TEST_SUITE_P(Cases, FaceDistTest, ::testing::ValuesIn(s_aCases),
                         [](const ::testing::TestParamInfo<FaceDistCase>& i) {
                           std::string s;
                           for (const char* p = i.param.pcName; *p; ++p)
                             s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return s;
                         });

class FaceDistNoAnswerTest : public GeoQuietTest {};

TEST_F(FaceDistNoAnswerTest, NullsAndOtherPlanes) {
  TopSheet2 sheet;
  AddAll(sheet, Square(0, 0, 4, 4));
  XTopS2Face* pFace = sheet.pFaceAt(Position2(1, 1));
  ASSERT_NE(pFace, nullptr);
  SegPtr pSeg = Line(6, 1, 8, 5);
  CurveMinDistRec r;
  r.eFlag = 7;
  EXPECT_FALSE(CurveMinDistanceFace(nullptr, pSeg.get(), r));
  EXPECT_EQ(r.eFlag, 0);
  EXPECT_FALSE(CurveMinDistanceFace(pFace, nullptr, r));
  EXPECT_EQ(r.eFlag, 0);
  // A parallel plane and a tilted one through the origin: not the sheet's
  // plane, no answer and no report.
  const XPlane raised(Position3(0, 0, 5), Vector3(0, 0, 1));
  const XPlane tilted(Position3(0, 0, 0), Vector3(0, 1, 1));
  for (const XPlane* pPlane : {&raised, &tilted}) {
    SegPtr pOther(new XGeoStraightSeg2(pPlane, Position2(6, 1), Position2(8, 5)));
    r.eFlag = 7;
    EXPECT_FALSE(CurveMinDistanceFace(pFace, pOther.get(), r));
    EXPECT_EQ(r.eFlag, 0);
  }
  // An equal plane of its own is the sheet's plane.
  const XPlane equal(Position3(0, 0, 0), Vector3(0, 0, 1));
  SegPtr pSame(new XGeoStraightSeg2(&equal, Position2(6, 1), Position2(8, 5)));
  ASSERT_TRUE(CurveMinDistanceFace(pFace, pSame.get(), r));
  EXPECT_NEAR(r.dDistance, 2.0, 1e-9);
}

}  // namespace
