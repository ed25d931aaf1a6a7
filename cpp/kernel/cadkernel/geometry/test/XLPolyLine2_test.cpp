// Polyline carrier and polyline segment: the vertex operations with their
// result codes, the settled arc types, the arc-length parameter and the
// queries built on it, the segment's range after every change, splits that
// give pieces their own chains, undo of vertex changes, and stored forms.
#include "kernel/cadkernel/geometry/XLPolyLine2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kernel/cadkernel/geometry/CvPt2.h"
#include "kernel/cadkernel/geometry/XGeoPolyLineSeg2.h"
#include "kernel/cadkernel/geometry/XGeoStraightSeg2.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/geometry/XTransform2.h"
#include "kernel/cadkernel/geometry/test/GeoTestSupport.h"
#include "kernel/syskernel/arithmetic/Transform2.h"
#include "kernel/syskernel/system/Exception.h"

namespace {

std::vector<Position2> Vertices(const XLPolyLine2& r) {
  return std::vector<Position2>(r.pVertices(), r.pVertices() + r.w4VertexCount());
}

std::vector<Position2> Vertices(const XGeoPolyLineSeg2& r) { return Vertices(*r.pPolyLine()); }

void ExpectNear(const Position2& a, const Position2& b, double dTol, const std::string& sWhat = "") {
  EXPECT_NEAR(a.x, b.x, dTol) << sWhat;
  EXPECT_NEAR(a.y, b.y, dTol) << sWhat;
}

// An L with a doubled corner vertex: lengths 3, 0, 4.
const std::vector<Position2> V_L = {{0, 0}, {3, 0}, {3, 0}, {3, 4}};

class PolyLineTest : public GeoTest {};

// ---------------------------------------------------------------- vertex operations

TEST_F(PolyLineTest, VertexOperationsChangeOrRefuseAsTheirCodesSay) {
  Transform2 shift;
  shift.Translate(Vector2(10, 0));
  struct Case {
    std::string sName;
    std::function<int(XLPolyLine2&)> fnOp;
    int iResult;
    std::vector<Position2> vAfter;
  };
  const std::vector<Position2> v = {{0, 0}, {1, 0}, {1, 1}};
  const std::vector<Case> vCases = {
      {"move", [](XLPolyLine2& p) { return p.VertexMove(Position2(5, 5), 1); }, 0, {{0, 0}, {5, 5}, {1, 1}}},
      {"move_same", [](XLPolyLine2& p) { return p.VertexMove(Position2(1, 0), 1); }, 1, v},
      {"move_beyond", [](XLPolyLine2& p) { return p.VertexMove(Position2(5, 5), 3); }, 1, v},
      {"move_negative", [](XLPolyLine2& p) { return p.VertexMove(Position2(5, 5), -1); }, 1, v},
      {"insert_front", [](XLPolyLine2& p) { return p.VertexInsert(Position2(9, 9), 0); }, 0,
       {{9, 9}, {0, 0}, {1, 0}, {1, 1}}},
      {"insert_at_count", [](XLPolyLine2& p) { return p.VertexInsert(Position2(9, 9), 3); }, 0,
       {{0, 0}, {1, 0}, {1, 1}, {9, 9}}},
      {"insert_beyond", [](XLPolyLine2& p) { return p.VertexInsert(Position2(9, 9), 4); }, 1, v},
      {"append", [](XLPolyLine2& p) { return p.VertexAppend(Position2(2, 2)); }, 0,
       {{0, 0}, {1, 0}, {1, 1}, {2, 2}}},
      {"remove", [](XLPolyLine2& p) { return p.VertexRemove(0); }, 0, {{1, 0}, {1, 1}}},
      {"remove_beyond", [](XLPolyLine2& p) { return p.VertexRemove(3); }, 1, v},
      {"map_vertex", [&shift](XLPolyLine2& p) { return p.VertexTransform(2, shift); }, 0,
       {{0, 0}, {1, 0}, {11, 1}}},
      {"map_vertex_beyond", [&shift](XLPolyLine2& p) { return p.VertexTransform(3, shift); }, 1, v},
      {"map_piece", [&shift](XLPolyLine2& p) { return p.SegmentTransform(1, shift); }, 0,
       {{0, 0}, {11, 0}, {11, 1}}},
      {"map_piece_last_vertex", [&shift](XLPolyLine2& p) { return p.SegmentTransform(2, shift); }, 1, v},
      {"points_set", [](XLPolyLine2& p) {
         const Position2 a[] = {{7, 7}, {8, 8}};
         return p.PointsSet(nullptr, a, 2);
       }, 0, {{7, 7}, {8, 8}}},
      {"points_set_same", [&v](XLPolyLine2& p) { return p.PointsSet(nullptr, v.data(), 3); }, 1, v},
  };
  for (const Case& c : vCases) {
    GeoUndoRecorder undo;
    XLPolyLine2* p = new XLPolyLine2(nullptr, v.data(), 3);
    undo.Mark();
    EXPECT_EQ(c.fnOp(*p), c.iResult) << c.sName;
    EXPECT_EQ(Vertices(*p), c.vAfter) << c.sName;
    // A refused operation logs nothing.
    EXPECT_EQ(undo.iChanges > 0, c.iResult == 0) << c.sName;
    undo.Forget(p);
    DeleteIfAllowed(p);
  }
  // An empty chain refuses the piece map.
  XLPolyLine2 empty(nullptr, static_cast<const Position2*>(nullptr), 0);
  EXPECT_EQ(empty.SegmentTransform(0, shift), 1);
}

TEST_F(PolyLineTest, ArcTypeIsSettledFromTheEndsAndTheLength) {
  struct Case {
    std::vector<Position2> v;
    int bClosed;
    int32_t eType;
  };
  const std::vector<Case> vCases = {
      {{{0, 0}, {1, 0}, {1, 1}}, 0, limited_Arc},
      {{{0, 0}, {1, 0}, {1, 1}}, 1, limited_Arc},
      {{{0, 0}, {1, 0}, {1, 1}, {0, 0}}, 0, closed_Arc},
      {{{0, 0}, {1, 0}, {1, 1}, {0, 5e-7}}, 1, periodic_Arc},
      {{{2, 2}, {2, 2}}, 0, null_Arc},
      {{{2, 2}, {2, 2}, {2, 2}}, 1, null_Arc},
      {{{2, 2}}, 0, null_Arc},
      {{}, 0, null_Arc},
  };
  for (const Case& c : vCases) {
    XGeoPolyLineSeg2 seg(nullptr, c.v.data(), static_cast<uint32_t>(c.v.size()), c.bClosed);
    EXPECT_EQ(seg.eArcType(), c.eType) << c.v.size() << " " << c.bClosed;
    EXPECT_EQ(seg.dParStart(), 0.0);
  }
}

// ---------------------------------------------------------------- the chain

TEST_F(PolyLineTest, ParameterIsTheArcLength) {
  XLPolyLine2 p(nullptr, V_L.data(), 4);
  double d0 = -1, d1 = -1;
  p.ParRange(d0, d1);
  EXPECT_EQ(d0, 0.0);
  EXPECT_EQ(d1, 7.0);
  EXPECT_EQ(p.dPeriod(), 0.0);
  ExpectNear(p.sPos2At(1.5), Position2(1.5, 0), 1e-15);
  ExpectNear(p.sPos2At(5.0), Position2(3, 2), 1e-15);
  // Beyond the ends along the end pieces.
  ExpectNear(p.sPos2At(-2.0), Position2(-2, 0), 1e-15);
  ExpectNear(p.sPos2At(8.0), Position2(3, 5), 1e-15);
  ExpectNear(Position2() + p.sVec2Deriv1At(4.0), Position2(0, 1), 1e-15);
  double t = 0;
  ASSERT_TRUE(p.bClosestPar(Position2(5, 3), t));
  EXPECT_DOUBLE_EQ(t, 6.0);
  EXPECT_DOUBLE_EQ(p.dLength(6.0, 1.0), 5.0);
  const Box2 box = p.sBox2(1.0, 5.0);
  ExpectNear(box.sPos2Low(), Position2(1, 0), 1e-15);
  ExpectNear(box.sPos2High(), Position2(3, 2), 1e-15);
}

TEST_F(PolyLineTest, ClosedChainIsPeriodic) {
  const std::vector<Position2> v = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}};
  XLPolyLine2 p(nullptr, v.data(), 5);
  EXPECT_EQ(p.eArcType(), periodic_Arc);
  EXPECT_EQ(p.dPeriod(), 8.0);
  ExpectNear(p.sPos2At(9.0), Position2(1, 0), 1e-15);
  ExpectNear(p.sPos2At(-1.0), Position2(0, 1), 1e-15);
  ArrPos2 a(0);
  p.PointsBetween(7.0, 11.0, a);  // across the seam
  ASSERT_EQ(a.Size(), 4u);
  ExpectNear(a.At(0), Position2(0, 1), 1e-15);
  ExpectNear(a.At(1), Position2(0, 0), 1e-15);
  ExpectNear(a.At(2), Position2(2, 0), 1e-15);
  ExpectNear(a.At(3), Position2(2, 1), 1e-15);
}

TEST_F(PolyLineTest, NearestVertexAndPieceFollowTheirRules) {
  XLPolyLine2 p(nullptr, V_L.data(), 4);
  struct Case {
    Position2 s;
    int32_t iVertex;
    int32_t iPiece;
  };
  const std::vector<Case> vCases = {
      {{1, 1}, 0, 0},         // on the first leg
      {{3.2, 0.1}, 1, 2},     // closest point on the doubled vertex: the piece after it
      {{3, 0.0000005}, 1, 2}, // within the resolution of the vertex
      {{2, 3}, 3, 2},
      {{3, 9}, 3, 3},         // at the very end: count - 1
      {{-5, 0}, 0, 0},
  };
  for (const Case& c : vCases) {
    EXPECT_EQ(p.iVertexNearest(c.s), c.iVertex) << c.s.x << "," << c.s.y;
    EXPECT_EQ(p.iSegmentAt(c.s), c.iPiece) << c.s.x << "," << c.s.y;
  }
  const Position2 one(4, 4);
  XLPolyLine2 single(nullptr, &one, 1);
  EXPECT_EQ(single.iSegmentAt(Position2(0, 0)), 0);
  XLPolyLine2 none(nullptr, static_cast<const Position2*>(nullptr), 0);
  EXPECT_EQ(none.iVertexNearest(Position2(1, 1)), 0);
  EXPECT_EQ(none.iSegmentAt(Position2(1, 1)), 0);
}

// ---------------------------------------------------------------- the segment

TEST_F(PolyLineTest, SegmentFollowsEveryAcceptedVertexChange) {
  const std::vector<Position2> v = {{0, 0}, {1, 0}, {1, 1}};
  XGeoPolyLineSeg2 seg(nullptr, v.data(), 3, 0);
  EXPECT_EQ(seg.dParEnd(), 2.0);
  EXPECT_EQ(seg.VertexAppend(Position2(1, 5)), 0);
  EXPECT_EQ(seg.dParEnd(), 6.0);
  ExpectNear(seg.sPos2End(), Position2(1, 5), 0.0);
  ExpectNear(seg.sBox2().sPos2High(), Position2(1, 5), 0.0);
  EXPECT_EQ(seg.VertexRemove(9), 1);
  EXPECT_EQ(seg.VertexMove(Position2(-3, 0), 0), 0);
  EXPECT_EQ(seg.dParEnd(), 9.0);
  ExpectNear(seg.sBox2().sPos2Low(), Position2(-3, 0), 0.0);
  // The arc type stays, even where the chain would now close.
  EXPECT_EQ(seg.VertexMove(Position2(1, 5), 0), 0);
  EXPECT_EQ(seg.eArcType(), limited_Arc);
  // The all-vertices setter answers 0 also when nothing changes.
  const std::vector<Position2> vNow = Vertices(seg);
  EXPECT_EQ(seg.PointsSet(vNow.data(), static_cast<uint32_t>(vNow.size())), 0);
  ArrPos2 a(0);
  EXPECT_EQ(seg.iPointsGet(a), 4);
  EXPECT_EQ(seg.iPointsGet(a, 1), 4);
  EXPECT_EQ(a.Size(), 8u);
}

TEST_F(PolyLineTest, CopyKeepsItsVerticesWhenTheOriginalChanges) {
  const std::vector<Position2> v = {{0, 0}, {1, 0}, {1, 1}};
  XGeoPolyLineSeg2 seg(nullptr, v.data(), 3, 0);
  XGeoCurveSeg2* pCopy = seg.pClone();
  EXPECT_EQ(pCopy->pCurve(), seg.pCurve());
  EXPECT_EQ(seg.VertexMove(Position2(7, 7), 2), 0);
  EXPECT_NE(pCopy->pCurve(), seg.pCurve());
  EXPECT_EQ(Vertices(*static_cast<XGeoPolyLineSeg2*>(pCopy)), v);
  ExpectNear(pCopy->sPos2End(), Position2(1, 1), 0.0);
  DeleteIfAllowed(pCopy);
}

TEST_F(PolyLineTest, SplitPiecesHaveChainsOfTheirOwn) {
  const std::vector<Position2> v = {{0, 0}, {4, 0}, {4, 4}};
  XGeoPolyLineSeg2 seg(nullptr, v.data(), 3, 0);
  CvPt2 pt(seg.pCurve(), 6.0);  // (4, 2)
  XGeoCurveSeg2* pRest = seg.Split(pt, within_ArcRes, SPLIT_KEEP_START);
  ASSERT_NE(pRest, nullptr);
  ASSERT_NE(pRest, &seg);
  EXPECT_EQ(Vertices(seg), (std::vector<Position2>{{0, 0}, {4, 0}, {4, 2}}));
  auto* pPiece = static_cast<XGeoPolyLineSeg2*>(pRest);
  EXPECT_EQ(Vertices(*pPiece), (std::vector<Position2>{{4, 2}, {4, 4}}));
  EXPECT_NE(pPiece->pCurve(), seg.pCurve());
  // A later vertex change does not grow a piece back to the whole chain.
  EXPECT_EQ(pPiece->VertexAppend(Position2(5, 4)), 0);
  EXPECT_DOUBLE_EQ(pPiece->dLength(), 3.0);
  EXPECT_DOUBLE_EQ(seg.dLength(), 6.0);
  DeleteIfAllowed(pRest);

  // A closed chain is opened at the point and stays one segment.
  const std::vector<Position2> vSq = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}};
  XGeoPolyLineSeg2 sq(nullptr, vSq.data(), 5, 1);
  ASSERT_EQ(sq.eArcType(), periodic_Arc);
  CvPt2 at(sq.pCurve(), 3.0);  // (2, 1)
  EXPECT_EQ(sq.Split(at, within_ArcRes, SPLIT_KEEP_START), &sq);
  EXPECT_EQ(sq.eArcType(), closed_Arc);
  ExpectNear(sq.sPos2Start(), Position2(2, 1), 1e-15);
  EXPECT_EQ(sq.iVertexCount(), 6);
  EXPECT_DOUBLE_EQ(sq.dLength(), 8.0);
}

TEST_F(PolyLineTest, TransformAndProjectionMapTheVertices) {
  const std::vector<Position2> v = {{0, 0}, {1, 0}, {1, 1}};
  XGeoPolyLineSeg2 seg(nullptr, v.data(), 3, 0);
  Transform2 t;
  t.ScaleX(3.0);
  ASSERT_EQ(seg.eTransform(t), 0);
  EXPECT_EQ(Vertices(seg), (std::vector<Position2>{{0, 0}, {3, 0}, {3, 1}}));
  EXPECT_DOUBLE_EQ(seg.dParEnd(), 4.0);
  // Onto a plane standing perpendicular: seen edge-on, a straight segment.
  XPlane side(Position3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0), 1.0, 1.0);
  XGeoCurveSeg2* pProj = seg.pProjection(side);
  ASSERT_NE(pProj, nullptr);
  EXPECT_TRUE(pProj->bIsKindOf(XGeoStraightSeg2::ClassObj()));
  DeleteIfAllowed(pProj);
  // Onto a tilted plane: a polyline again.
  XPlane tilted(Position3(0, 0, 1), Vector3(0, 0.6, 0.8), Vector3(1, 0, 0), 1.0, 1.0);
  pProj = seg.pProjection(tilted);
  ASSERT_NE(pProj, nullptr);
  ASSERT_TRUE(pProj->bIsKindOf(XGeoPolyLineSeg2::ClassObj()));
  EXPECT_EQ(static_cast<XGeoPolyLineSeg2*>(pProj)->iVertexCount(), 3);
  DeleteIfAllowed(pProj);
}

// ---------------------------------------------------------------- undo

TEST_F(PolyLineTest, UndoGivesBackVerticesRangeAndBox) {
  GeoUndoRecorder undo;
  const std::vector<Position2> v = {{0, 0}, {1, 0}, {1, 1}};
  XGeoPolyLineSeg2* pSeg = new XGeoPolyLineSeg2(nullptr, v.data(), 3, 0);
  undo.Mark();
  EXPECT_EQ(pSeg->VertexInsert(Position2(5, 5), 1), 0);
  EXPECT_EQ(pSeg->VertexRemove(0), 0);
  EXPECT_EQ(pSeg->VertexAppend(Position2(-4, 2)), 0);
  undo.Restore();
  EXPECT_EQ(Vertices(*pSeg), v);
  EXPECT_EQ(pSeg->dParEnd(), 2.0);
  ExpectNear(pSeg->sBox2().sPos2Low(), Position2(0, 0), 0.0);
  ExpectNear(pSeg->sBox2().sPos2High(), Position2(1, 1), 0.0);
  undo.Finish();
  DeleteIfAllowed(pSeg);
}

// ---------------------------------------------------------------- stored forms

class PolyLineStreamTest : public PolyLineTest, public ::testing::WithParamInterface<StreamForm> {};

TEST_P(PolyLineStreamTest, SegmentsAndTheirSharedChainComeBack) {
  XPlane plane(Position3(1, 2, 3), Vector3(0, 0.6, 0.8), Vector3(1, 0, 0), 0.5, 2.0);
  const std::vector<Position2> v = {{0.1, 1.0 / 3.0}, {1e-17, 2}, {7, -2.5}, {0.1, 1.0 / 3.0}};
  XGeoPolyLineSeg2 a(&plane, v.data(), 4, 1);
  a.pPolyLine()->FlagsSet(5);
  XGeoCurveSeg2* pB = a.pClone();  // shares the chain
  const std::vector<XObject*> vRead = RoundTrip(GetParam(), sPath("poly.txt"), {&a, pB}, XGeoCurveSeg2::ClassObj());
  ASSERT_EQ(vRead.size(), 2u);
  auto* pA2 = XGeoPolyLineSeg2::CastDown(vRead[0]);
  auto* pB2 = XGeoPolyLineSeg2::CastDown(vRead[1]);
  EXPECT_TRUE(pA2->IsEqual(&a));
  EXPECT_EQ(pA2->eArcType(), periodic_Arc);
  EXPECT_EQ(Vertices(*pA2), v);
  EXPECT_EQ(pA2->pPolyLine()->w4Flags(), 5u);
  EXPECT_EQ(pA2->pCurve(), pB2->pCurve());  // written once
  EXPECT_EQ(pA2->pCurve()->w4RefCount(), 2u);
  for (XObject* p : vRead) DeleteIfAllowed(p);
  DeleteIfAllowed(pB);
}

INSTANTIATE_TEST_SUITE_P(Forms, PolyLineStreamTest, ::testing::Values(StreamForm::TEXT, StreamForm::BINARY),
                         [](const auto& info) { return std::string(pcFormName(info.param)); });

TEST_F(PolyLineTest, AVertexCountBeyondTheStreamIsADamagedFile) {
  const Position2 av[] = {{0, 0}, {1, 0}};
  XLPolyLine2 p(nullptr, av, 2);
  XBMStream out;
  out.StoreObject(&p);
  std::string s(reinterpret_cast<const char*>(out.pbData()), out.w4Size());
  // The count stands right before the 2 · 16 bytes of the vertices.
  const size_t iCount = s.size() - 32 - 4;
  ASSERT_EQ(s.substr(iCount, 4), std::string("\0\0\0\x02", 4));
  s[iCount] = '\x7f';
  XBMStream in;
  in.SetData(s.data(), static_cast<uint32_t>(s.size()));
  kalvtest::ExpectProgramException([&] { in.ReadObj(XLPolyLine2::ClassObj()); }, EXC_FILE);
}

}  // namespace
