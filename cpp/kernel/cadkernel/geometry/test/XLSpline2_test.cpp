// Spline carrier and spline segment: interpolation with the conditions 1, 13
// and 14 and control-point splines, each compared with the spline library's
// own evaluation of the same input; degenerate input; point edits, joins
// and their error codes; queries by defining point and knot span; undo of
// edits; SISL forms; approximation of other segments; stored forms.
#include "kernel/cadkernel/geometry/XLSpline2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "kernel/cadkernel/geometry/CvPt2.h"
#include "kernel/cadkernel/geometry/SISLInterface.h"
#include "kernel/cadkernel/geometry/XGeoCircleSeg2.h"
#include "kernel/cadkernel/geometry/XGeoSplineSeg2.h"
#include "kernel/cadkernel/geometry/XGeoStraightSeg2.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/geometry/test/GeoTestSupport.h"
#include "kernel/syskernel/arithmetic/Transform2.h"
#include "kernel/syskernel/system/Exception.h"

namespace {

void ExpectNear(const Position2& a, const Position2& b, double dTol, const std::string& sWhat = "") {
  EXPECT_NEAR(a.x, b.x, dTol) << sWhat;
  EXPECT_NEAR(a.y, b.y, dTol) << sWhat;
}

Position2 SislAt(SISLCurve* pc, double t, int iDer = 0) {
  double ad[6] = {0, 0, 0, 0, 0, 0};
  int iLeft = 0, iStat = 0;
  s1221(pc, iDer, t, &iLeft, ad, &iStat);
  EXPECT_GE(iStat, 0);
  return Position2(ad[2 * iDer], ad[2 * iDer + 1]);
}

// The library's interpolant of the points, for comparison.
SISLCurvePtr Reference(const std::vector<Position2>& v, std::vector<int> viTypes, int iOrder, int iOpen) {
  std::vector<double> vd;
  for (const Position2& s : v) {
    vd.push_back(s.x);
    vd.push_back(s.y);
  }
  double dEnd = 0;
  SISLCurve* pc = nullptr;
  double* pdPar = nullptr;
  int iPar = 0, iStat = 0;
  s1356(vd.data(), static_cast<int>(v.size()), 2, viTypes.data(), 0, 0, iOpen, iOrder, 0.0, &dEnd, &pc, &pdPar,
        &iPar, &iStat);
  std::free(pdPar);
  EXPECT_GE(iStat, 0);
  return SISLCurvePtr(pc);
}

class SplineTest : public GeoTest {};

// ---------------------------------------------------------------- interpolation

struct SplineCase {
  std::string sName;
  std::vector<Position2> vPoints;
  std::vector<int> viTypes;  // empty: control points
  int iOrder;
  int bClosed;
};

void PrintTo(const SplineCase& c, std::ostream* pOut) { *pOut << c.sName; }

class SplineEvaluationTest : public SplineTest, public ::testing::WithParamInterface<SplineCase> {};

TEST_P(SplineEvaluationTest, AgreesWithTheLibrarysEvaluation) {
  const SplineCase& c = GetParam();
  std::vector<int32_t> vi(c.viTypes.begin(), c.viTypes.end());
  XLSpline2 spline(nullptr, c.vPoints.data(), vi.empty() ? nullptr : vi.data(),
                   static_cast<int32_t>(c.vPoints.size()), c.iOrder, c.bClosed, 1);
  SISLCurvePtr pRef;
  if (!vi.empty()) {
    pRef = Reference(c.vPoints, c.viTypes, c.iOrder, c.bClosed ? -1 : 1);
  } else {
    // A control-point spline built by hand: clamped or periodic uniform knots.
    const int n = static_cast<int>(c.vPoints.size()), k = c.iOrder;
    std::vector<double> vdKnots, vdCoef;
    const int iN = c.bClosed ? n + k - 1 : n;
    for (int i = 0; i < iN; ++i) {
      vdCoef.push_back(c.vPoints[i % n].x);
      vdCoef.push_back(c.vPoints[i % n].y);
    }
    if (c.bClosed) {
      for (int i = 0; i < iN + k; ++i) vdKnots.push_back(i - (k - 1));
    } else {
      for (int i = 0; i < k; ++i) vdKnots.push_back(0);
      for (int i = 1; i <= n - k; ++i) vdKnots.push_back(i);
      for (int i = 0; i < k; ++i) vdKnots.push_back(n - k + 1);
    }
    pRef.reset(newCurve(iN, k, vdKnots.data(), vdCoef.data(), 1, 2, 1));
  }
  ASSERT_TRUE(pRef);
  double d0 = 0, d1 = 0;
  spline.ParRange(d0, d1);
  EXPECT_DOUBLE_EQ(d0, pRef->et[pRef->ik - 1]);
  EXPECT_DOUBLE_EQ(d1, pRef->et[pRef->in]);
  for (int i = 0; i <= 20; ++i) {
    const double t = d0 + (d1 - d0) * i / 20.0;
    ExpectNear(spline.sPos2At(t), SislAt(pRef.get(), t), 1e-12, c.sName);
    const Position2 sD1 = SislAt(pRef.get(), t, 1);
    ExpectNear(Position2() + spline.sVec2Deriv1At(t), sD1, 1e-9, c.sName);
  }
  EXPECT_EQ(spline.eArcType(), c.bClosed ? periodic_Arc : limited_Arc);
  EXPECT_EQ(spline.dPeriod() > 0.0, c.bClosed != 0);
  EXPECT_EQ(spline.iPointCount(), static_cast<int32_t>(c.vPoints.size()));
  EXPECT_EQ(spline.eByIpn(), !vi.empty());
  if (c.bClosed) {
    ExpectNear(spline.sPos2At(d0), spline.sPos2At(d1), 1e-12, c.sName);
    ExpectNear(Position2() + spline.sVec2Deriv1At(d0), Position2() + spline.sVec2Deriv1At(d1), 1e-9, c.sName);
  }
  // Its SISL form is a copy of the same curve.
  SISLCurvePtr pForm(spline.pSislCurveGet());
  ASSERT_TRUE(pForm);
  EXPECT_EQ(pForm->cuopen, c.bClosed ? -1 : 1);
  ExpectNear(SislAt(pForm.get(), 0.5 * (d0 + d1)), SislAt(pRef.get(), 0.5 * (d0 + d1)), 1e-12, c.sName);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplineEvaluationTest,
    ::testing::Values(
        SplineCase{"ipn_open", {{0, 0}, {1, 2}, {3, 2}, {4, 0}, {6, 1}}, {1, 1, 1, 1, 1}, 4, 0},
        SplineCase{"ipn_order3", {{0, 0}, {1, 2}, {3, 2}, {4, 0}}, {1, 1, 1, 1}, 3, 0},
        SplineCase{"ipn_closed", {{0, 0}, {4, 0}, {5, 3}, {1, 4}}, {1, 1, 1, 1}, 4, 1},
        SplineCase{"ipn_tangents", {{-1, -1}, {0, 0}, {2, 1}, {4, 0}, {4, -2}}, {13, 1, 1, 1, 14}, 4, 0},
        SplineCase{"ipn_tangent_inside", {{0, 0}, {2, 0}, {3, 1}, {5, 0}}, {1, 13, 1, 1}, 4, 0},
        SplineCase{"ctl_open", {{0, 0}, {1, 3}, {3, 3}, {4, 0}, {6, 2}}, {}, 4, 0},
        SplineCase{"ctl_closed", {{0, 0}, {4, 0}, {5, 3}, {1, 4}}, {}, 4, 1},
        SplineCase{"ctl_order2", {{0, 0}, {1, 3}, {3, 3}}, {}, 2, 0}),
    [](const auto& info) { return info.param.sName; });

TEST_F(SplineTest, InterpolationPointsAndControlEndsAreOnTheCurve) {
  const std::vector<Position2> v = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
  XLSpline2 ipn(nullptr, v.data(), std::vector<int32_t>(4, 1).data(), 4, 4, 0, 1);
  for (const Position2& s : v) {
    double t = 0;
    ASSERT_TRUE(ipn.bClosestPar(s, t));
    ExpectNear(ipn.sPos2At(t), s, 1e-9);
    EXPECT_EQ(ipn.sPos2Ipn(ipn.iClosestVertex(s)), s);
  }
  XLSpline2 ctl(nullptr, v.data(), nullptr, 4, 4, 0, 1);
  double d0 = 0, d1 = 0;
  ctl.ParRange(d0, d1);
  ExpectNear(ctl.sPos2At(d0), v.front(), 1e-15);
  ExpectNear(ctl.sPos2At(d1), v.back(), 1e-15);
  EXPECT_EQ(ctl.iControlCount(), 4);
  EXPECT_EQ(ctl.sPos2Ctl(2), v[2]);
  // The Greville point of a vertex lies on the curve near it.
  double t = 0, dDist = 0;
  SISLCurvePtr pc(ctl.pSislCurveGet());
  SISLInterface::iClosestPar(pc.get(), ctl.sPos2Ipn(1), t, dDist);
  EXPECT_LT(dDist, 1e-9);
}

TEST_F(SplineTest, PointsThatCannotBeInterpolatedLeaveAUsableCurve) {
  // The creation filter makes a spline while its third point still lies on
  // the second: the repeat is dropped.
  const std::vector<Position2> v = {{0, 0}, {2, 1}, {2, 1}};
  const std::vector<int32_t> vi(3, 1);
  XLSpline2 s(nullptr, v.data(), vi.data(), 3, 4, 0, 1);
  EXPECT_EQ(s.eArcType(), limited_Arc);
  EXPECT_EQ(s.iPointCount(), 3);
  double d0 = 0, d1 = 0;
  s.ParRange(d0, d1);
  ExpectNear(s.sPos2At(d1), Position2(2, 1), 1e-12);
  // All on one spot: a point.
  const std::vector<Position2> vSame = {{1, 1}, {1, 1}, {1, 1}};
  XLSpline2 p(nullptr, vSame.data(), vi.data(), 3, 4, 1, 1);
  EXPECT_EQ(p.eArcType(), null_Arc);
  EXPECT_EQ(p.dLength(0.0, 1.0), 0.0);
  ExpectNear(p.sPos2At(0.3), Position2(1, 1), 0.0);
  // Nothing to interpolate at all.
  XLSpline2 none(nullptr, static_cast<const Position2*>(nullptr), nullptr, 0, 4, 0, 1);
  EXPECT_EQ(none.eArcType(), null_Arc);
  EXPECT_TRUE(rApp().vErrors.empty());
  // An order out of range is reported and 4 used.
  XLSpline2 bad(nullptr, v.data(), vi.data(), 2, 40, 0, 1);
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_EQ(bad.iOrderRequested(), 4);
}

// ---------------------------------------------------------------- edits

TEST_F(SplineTest, PointChangesFollowKindAndMoveWholeFlag) {
  const std::vector<Position2> v = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
  const std::vector<int32_t> vi(4, 1);
  XLSpline2 s(nullptr, v.data(), vi.data(), 4, 4, 0, 1);
  EXPECT_EQ(s.ModifyPoint(Position2(2, 5), 1), 0);
  double t = 0;
  ASSERT_TRUE(s.bClosestPar(Position2(2, 5), t));
  ExpectNear(s.sPos2At(t), Position2(2, 5), 1e-9);
  EXPECT_EQ(s.ModifyPoint(Position2(2, 5), 1), 1);            // nothing to change
  EXPECT_EQ(s.ModifyPoint(Position2(2, 5), 4), 1);            // no point 4
  EXPECT_EQ(s.ModifyPoint(Position2(2, 5), 1, 7), 1);         // no such condition
  EXPECT_EQ(s.ModifyPoint(Position2(-1, -1), 0, 13), 0);      // now the start of a tangent
  EXPECT_EQ(s.iPointKind(0), XLSpline2::POINT_TANGENT_START);
  double d0 = 0, d1 = 0;
  s.ParRange(d0, d1);
  ExpectNear(s.sPos2At(d0), Position2(2, 5), 1e-12);  // the curve starts at point 1
  // Move-whole: every point and the curve move by the point's displacement.
  const Position2 sMid = s.sPos2At(0.5 * (d0 + d1));
  EXPECT_EQ(s.ModifyPoint(Position2(5, 0), 3, XLSpline2::POINT_KEEP, 1), 0);
  EXPECT_EQ(s.sPointGet(3), Position2(5, 0));
  EXPECT_EQ(s.sPointGet(1), Position2(3, 5));
  ExpectNear(s.sPos2At(0.5 * (d0 + d1)), sMid + Vector2(1, 0), 1e-12);
  // A control point moves alone and the knots stay.
  XLSpline2 c(nullptr, v.data(), nullptr, 4, 3, 0, 1);
  const std::vector<double> vdKnots(c.pdKnots(), c.pdKnots() + c.iN() + c.iK());
  EXPECT_EQ(c.ModifyPoint(Position2(1, -2), 1, XLSpline2::POINT_POSITION), 0);
  EXPECT_EQ(std::vector<double>(c.pdKnots(), c.pdKnots() + c.iN() + c.iK()), vdKnots);
  EXPECT_EQ(c.sPos2Ctl(1), Position2(1, -2));
}

TEST_F(SplineTest, AddedPointsExtendEitherEnd) {
  const std::vector<Position2> v = {{0, 0}, {1, 2}, {3, 2}};
  XGeoSplineSeg2 seg(nullptr, v.data(), std::vector<int32_t>(3, 1).data(), 3);
  EXPECT_EQ(seg.ModifyAdd(Position2(5, 0), 0), 0);
  ExpectNear(seg.sPos2End(), Position2(5, 0), 1e-12);
  EXPECT_EQ(seg.ModifyAdd(Position2(-2, 1), 1), 0);
  ExpectNear(seg.sPos2Start(), Position2(-2, 1), 1e-12);
  EXPECT_EQ(seg.iNum(), 5);
  // Closer than the point tolerance to that end: ignored.
  EXPECT_EQ(seg.ModifyAdd(Position2(5, 5e-7), 0), 1);
  EXPECT_EQ(seg.iNum(), 5);
  // A segment that covers only a part of its carrier is reported.
  CvPt2 pt(seg.pCurve(), 0.5 * (seg.dParStart() + seg.dParEnd()));
  XGeoCurveSeg2* pRest = seg.Split(pt, within_ArcRes, SPLIT_KEEP_START);
  ASSERT_NE(pRest, nullptr);
  EXPECT_EQ(seg.ModifyAdd(Position2(9, 9), 0), 1);
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_NE(rApp().vErrors[0].sText.find("XGeoSplineSeg2::ModifyAdd: \tERROR - arc and curve do not coincide\n"),
            std::string::npos);
  DeleteIfAllowed(pRest);
}

TEST_F(SplineTest, JoinsMeetAtThePickedEnds) {
  const std::vector<int32_t> vi(3, 1);
  const std::vector<Position2> va = {{0, 0}, {1, 1}, {2, 0}};
  const std::vector<Position2> vb = {{5, 5}, {6, 6}, {7, 5}};
  struct Case {
    bool bEndA, bEndB;
    Position2 sStart, sEnd;
  };
  // The second spline is moved so that its joined end lies on the first's.
  for (const Case& c : {Case{true, false, {0, 0}, {4, 0}}, Case{true, true, {0, 0}, {0, 0}},
                        Case{false, true, {2, 0}, {-2, 0}}}) {
    XGeoSplineSeg2 a(nullptr, va.data(), vi.data(), 3);
    XGeoSplineSeg2 b(nullptr, vb.data(), vi.data(), 3);
    const double dA = c.bEndA ? a.dParEnd() : a.dParStart();
    const double dB = c.bEndB ? b.dParEnd() : b.dParStart();
    int32_t iError = 99;
    EXPECT_EQ(a.eJoinSpline(&b, dA, dB, iError), XGeoSplineSeg2::JOIN_DONE);
    EXPECT_EQ(iError, 0);
    ExpectNear(a.sPos2Start(), c.sStart, 1e-12);
    ExpectNear(a.sPos2End(), c.sEnd, 1e-12);
    EXPECT_FALSE(a.eByIpn());
    // The join point lies on the result.
    int32_t eContmnt = 0;
    CvPt2* pPt = a.ClosestTo2(c.bEndA ? Position2(2, 0) : Position2(0, 0), eContmnt);
    ASSERT_NE(pPt, nullptr);
    EXPECT_LT((pPt->sPos2() - (c.bEndA ? Position2(2, 0) : Position2(0, 0))).dLength(), 1e-9);
    DeleteIfAllowed(pPt);
  }
  // Error codes.
  XGeoSplineSeg2 a(nullptr, va.data(), vi.data(), 3);
  const std::vector<Position2> vc = {{0, 0}, {4, 0}, {2, 3}};
  XGeoSplineSeg2 closed(nullptr, vc.data(), vi.data(), 3, 4, 1);
  XPlane other(Position3(0, 0, 5), Vector3(0, 0, 1), Vector3(1, 0, 0), 1.0, 1.0);
  XGeoSplineSeg2 elsewhere(&other, vb.data(), vi.data(), 3);
  int32_t iError = 0;
  EXPECT_EQ(a.eJoinSpline(nullptr, 0, 0, iError), XGeoSplineSeg2::JOIN_NO_OTHER);
  EXPECT_EQ(a.eJoinSpline(&a, 0, 0, iError), XGeoSplineSeg2::JOIN_NO_OTHER);
  EXPECT_EQ(a.eJoinSpline(&closed, 0, 0, iError), XGeoSplineSeg2::JOIN_CLOSED);
  EXPECT_EQ(iError, XGeoSplineSeg2::JOIN_CLOSED);
  EXPECT_EQ(a.eJoinSpline(&elsewhere, 0, 0, iError), XGeoSplineSeg2::JOIN_PLANE);
  ExpectNear(a.sPos2End(), Position2(2, 0), 1e-12);  // unchanged
}

TEST_F(SplineTest, AnOtherCurveJoinsThroughItsSplineApproximation) {
  // The join of a curve element: the curve first becomes a spline.
  const std::vector<Position2> va = {{0, 0}, {1, 1}, {2, 0}};
  XGeoSplineSeg2 a(nullptr, va.data(), std::vector<int32_t>(3, 1).data(), 3);
  XGeoCircleSeg2 arc(nullptr, Position2(2, 1), 1.0, 270.0, 180.0);  // from (2, 0) round to (2, 2)
  XGeoSplineSeg2 tmp(nullptr, &arc, 1, 1e-4);
  for (int i = 0; i <= 16; ++i) {
    EXPECT_NEAR((tmp.sPos2At(i / 16.0) - Position2(2, 1)).dLength(), 1.0, 1e-4);
  }
  ExpectNear(tmp.sPos2Start(), Position2(2, 0), 1e-9);
  int32_t iError = 0;
  ASSERT_EQ(a.eJoinSpline(&tmp, a.dParEnd(), tmp.dParStart(), iError), 0);
  ExpectNear(a.sPos2End(), Position2(2, 2), 1e-6);
  // The other way round and a line taken exactly.
  XGeoStraightSeg2 line(static_cast<const XPlane*>(nullptr), Position2(1, 1), Position2(4, 5));
  XGeoSplineSeg2 back(nullptr, &line, 0, 1e-4);
  ExpectNear(back.sPos2Start(), Position2(4, 5), 1e-12);
  ExpectNear(back.sPos2At(0.5), Position2(2.5, 3), 1e-12);
}

// ---------------------------------------------------------------- queries

TEST_F(SplineTest, ClosestVertexAndSpan) {
  const std::vector<Position2> v = {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}};
  XLSpline2 s(nullptr, v.data(), std::vector<int32_t>(5, 1).data(), 5, 4, 0, 1);
  EXPECT_EQ(s.iClosestVertex(Position2(3.1, 1)), 2);
  EXPECT_EQ(s.iClosestVertex(Position2(3, 1)), 1);  // equally near: the lower index
  // The library's cubic interpolant of five points has one inner knot, at
  // the middle point's parameter 4: the spans are [0,4) and [4,8].
  ASSERT_EQ(s.iN(), 5);
  ASSERT_EQ(s.pdKnots()[4], 4.0);
  struct Case {
    double x;
    int32_t iSpan;
  };
  for (const Case& c : {Case{1.0, 0}, Case{3.9, 0}, Case{4.0, 1}, Case{7.0, 1}, Case{9.0, 1}}) {
    EXPECT_EQ(s.iClosestSpan(Position2(c.x, 0.5)), c.iSpan) << c.x;
    EXPECT_EQ(s.iSegmentAt(Position2(c.x, 0.5)), c.iSpan) << c.x;
  }
}

TEST_F(SplineTest, IndexOutOfRangeIsReported) {
  const std::vector<Position2> v = {{0, 0}, {1, 1}, {2, 0}};
  XLSpline2 s(nullptr, v.data(), std::vector<int32_t>(3, 1).data(), 3, 4, 0, 1);
  EXPECT_EQ(s.sPos2Ipn(3), Position2());
  EXPECT_EQ(s.sPos2Ctl(-1), Position2());
  EXPECT_EQ(rApp().vErrors.size(), 2u);
}

// ---------------------------------------------------------------- segment forms

TEST_F(SplineTest, SegmentFormsFollowTheArcType) {
  const std::vector<Position2> v = {{0, 0}, {4, 0}, {5, 3}, {1, 4}};
  XGeoSplineSeg2 seg(nullptr, v.data(), std::vector<int32_t>(4, 1).data(), 4, 4, 1);
  ASSERT_EQ(seg.eArcType(), periodic_Arc);
  SISLCurvePtr pWhole(seg.pSislCurveGet());
  ASSERT_TRUE(pWhole);
  EXPECT_EQ(pWhole->cuopen, -1);
  // The opened copy starts where the segment starts.
  XGeoSplineSeg2* pCopy = seg.pOpenedCopy();
  EXPECT_EQ(pCopy->eArcType(), closed_Arc);
  ExpectNear(pCopy->sPos2Start(), seg.sPos2Start(), 0.0);
  DeleteIfAllowed(pCopy);
  // Opened at a point: an open curve from there round to there.
  XGeoSplineSeg2* pOpen = static_cast<XGeoSplineSeg2*>(seg.pClone());
  CvPt2 pt(seg.pCurve(), seg.dParStart() + 0.3 * (seg.dParEnd() - seg.dParStart()));
  EXPECT_EQ(pOpen->Split(pt, within_ArcRes, SPLIT_KEEP_START), pOpen);
  EXPECT_EQ(pOpen->eArcType(), closed_Arc);
  SISLCurvePtr pOpened(pOpen->pSislCurveGet());
  ASSERT_TRUE(pOpened);
  EXPECT_EQ(pOpened->cuopen, 1);
  ExpectNear(SislAt(pOpened.get(), pOpened->et[pOpened->ik - 1]), pt.sPos2(), 1e-9);
  ExpectNear(SislAt(pOpened.get(), pOpened->et[pOpened->in]), pt.sPos2(), 1e-9);
  double dLenOpen = 0, dLenWhole = 0;
  SISLInterface::iLength(pOpened.get(), dLenOpen);
  SISLInterface::iLength(pWhole.get(), dLenWhole);
  EXPECT_NEAR(dLenOpen, dLenWhole, 1e-6);
  EXPECT_NEAR(seg.dLength(), dLenWhole, 1e-6);
  DeleteIfAllowed(pOpen);
}

TEST_F(SplineTest, ProjectionSeenEdgeOnIsAStraight) {
  const std::vector<Position2> v = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
  XGeoSplineSeg2 seg(nullptr, v.data(), std::vector<int32_t>(4, 1).data(), 4);
  XPlane side(Position3(0, 0, 0), Vector3(0, 1, 0), Vector3(1, 0, 0), 1.0, 1.0);
  XGeoCurveSeg2* p = seg.pProjection(side);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->bIsKindOf(XGeoStraightSeg2::ClassObj()));
  DeleteIfAllowed(p);
  XPlane tilted(Position3(0, 0, 1), Vector3(0, 0.6, 0.8), Vector3(1, 0, 0), 1.0, 1.0);
  p = seg.pProjection(tilted);
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->bIsKindOf(XGeoSplineSeg2::ClassObj()));
  // Points of the curve project onto points of the projection.
  const Position3 s3 = seg.pCurve()->sPos3Of(seg.sPos2At(0.4));
  const Position2 sOn = tilted.sPos2(s3);
  EXPECT_LT((p->sClosestTo2(sOn) - sOn).dLength(), 1e-9);
  DeleteIfAllowed(p);
}

// ---------------------------------------------------------------- undo

TEST_F(SplineTest, UndoGivesBackTheWholeSpline) {
  GeoUndoRecorder undo;
  const std::vector<Position2> v = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
  XGeoSplineSeg2* pSeg = new XGeoSplineSeg2(nullptr, v.data(), std::vector<int32_t>(4, 1).data(), 4);
  XLSpline2* pBefore = static_cast<XLSpline2*>(pSeg->pSpline()->pClone());
  const double dEnd = pSeg->dParEnd();
  undo.Mark();
  EXPECT_EQ(pSeg->ModifyPoint(Position2(2, 9), 1), 0);
  EXPECT_EQ(pSeg->ModifyAdd(Position2(7, 7), 0), 0);
  EXPECT_NE(pSeg->dParEnd(), dEnd);
  undo.Restore();
  EXPECT_TRUE(pSeg->pSpline()->IsEqual(pBefore));
  EXPECT_EQ(pSeg->pSpline()->iPointCount(), 4);
  EXPECT_EQ(pSeg->pSpline()->sPointGet(1), Position2(1, 2));
  EXPECT_EQ(pSeg->dParEnd(), dEnd);
  undo.Finish();
  DeleteIfAllowed(pBefore);
  DeleteIfAllowed(pSeg);
}

// ---------------------------------------------------------------- stored forms

class SplineStreamTest : public SplineTest, public ::testing::WithParamInterface<StreamForm> {};

TEST_P(SplineStreamTest, SplinesComeBackWithTheSameBits) {
  XPlane plane(Position3(1, 2, 3), Vector3(0, 0.6, 0.8), Vector3(1, 0, 0), 0.5, 2.0);
  const std::vector<Position2> v = {{0.1, 1.0 / 3.0}, {1, 2}, {3, 2.0 / 7.0}, {4, 0}};
  const std::vector<int32_t> vi = {13, 1, 1, 1};
  XGeoSplineSeg2 ipn(&plane, v.data(), vi.data(), 4, 4, 0, 1);
  XGeoSplineSeg2 ctl(&plane, v.data(), nullptr, 4, 3, 1, 1);
  XGeoCurveSeg2* pShare = ipn.pClone();
  const std::vector<XObject*> vRead =
      RoundTrip(GetParam(), sPath("splines.txt"), {&ipn, &ctl, pShare}, XGeoCurveSeg2::ClassObj());
  ASSERT_EQ(vRead.size(), 3u);
  auto* pIpn = XGeoSplineSeg2::CastDown(vRead[0]);
  auto* pCtl = XGeoSplineSeg2::CastDown(vRead[1]);
  EXPECT_TRUE(pIpn->IsEqual(&ipn));
  EXPECT_TRUE(pCtl->IsEqual(&ctl));
  EXPECT_TRUE(pIpn->eByIpn());
  EXPECT_EQ(pIpn->pSpline()->iPointKind(0), XLSpline2::POINT_TANGENT_START);
  EXPECT_EQ(pIpn->pSpline()->sPointGet(2), v[2]);
  EXPECT_FALSE(pCtl->eByIpn());
  EXPECT_EQ(pCtl->eArcType(), periodic_Arc);
  EXPECT_EQ(vRead[2]->pClassOf(), XGeoSplineSeg2::ClassObj());
  EXPECT_EQ(static_cast<XGeoCurveSeg2*>(vRead[2])->pCurve(), pIpn->pCurve());
  // The carrier read can be edited like the original.
  EXPECT_EQ(pIpn->ModifyPoint(Position2(2, 3), 2), 0);
  for (XObject* p : vRead) DeleteIfAllowed(p);
  DeleteIfAllowed(pShare);
}

INSTANTIATE_TEST_SUITE_P(Forms, SplineStreamTest, ::testing::Values(StreamForm::TEXT, StreamForm::BINARY),
                         [](const auto& info) { return std::string(pcFormName(info.param)); });

TEST_F(SplineTest, DecreasingKnotsAreADamagedFile) {
  const std::vector<Position2> v = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
  XLSpline2 s(nullptr, v.data(), nullptr, 4, 4, 0, 1);
  XBMStream out;
  out.StoreObject(&s);
  std::string sData(reinterpret_cast<const char*>(out.pbData()), out.w4Size());
  // The record ends with 8 knots and 8 vertex coordinates (8 bytes each):
  // make the last knot smaller than the first inner one.
  const size_t iLastKnot = sData.size() - 8 * 8 - 8;
  for (int i = 0; i < 8; ++i) sData[iLastKnot + i] = '\0';  // 0.0
  sData[iLastKnot] = '\xbf';
  sData[iLastKnot + 1] = '\xf0';  // -1.0
  XBMStream in;
  in.SetData(sData.data(), static_cast<uint32_t>(sData.size()));
  kalvtest::ExpectProgramException([&] { in.ReadObj(XLSpline2::ClassObj()); }, EXC_FILE);
}

}  // namespace
