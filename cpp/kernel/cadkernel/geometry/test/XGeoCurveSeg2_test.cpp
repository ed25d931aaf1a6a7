// Curve segments: arc-type names, the straight, circular and elliptic
// segments made from their values, containment and relative places, closest
// points, limit changes, splits, maps and projections, sharing of carriers
// (boxes that follow, deep copies, undo) and the stored forms.
#include "kernel/cadkernel/geometry/XGeoCurveSeg2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "kernel/cadkernel/geometry/CvPt2.h"
#include "kernel/cadkernel/geometry/XGeoCircleSeg2.h"
#include "kernel/cadkernel/geometry/XGeoEllipseSeg2.h"
#include "kernel/cadkernel/geometry/XGeoStraightSeg2.h"
#include "kernel/cadkernel/geometry/XLCircle2.h"
#include "kernel/cadkernel/geometry/XLEllipse2.h"
#include "kernel/cadkernel/geometry/XLStraight2.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/geometry/XTransform2.h"
#include "kernel/cadkernel/geometry/test/GeoTestSupport.h"
#include "kernel/syskernel/arithmetic/Transform2.h"
#include "kernel/syskernel/system/Exception.h"

namespace {

constexpr double D_PI = std::numbers::pi;

void ExpectNear(const Position2& a, const Position2& b, double dTol, const std::string& sWhat = "") {
  EXPECT_NEAR(a.x, b.x, dTol) << sWhat;
  EXPECT_NEAR(a.y, b.y, dTol) << sWhat;
}

Position2 Polar(const Position2& c, double dRadius, double dDeg) {
  return Position2(c.x + dRadius * std::cos(dDeg * D_PI / 180), c.y + dRadius * std::sin(dDeg * D_PI / 180));
}

Position2 Mapped(const Transform2& t, Position2 p) {
  p *= t.rGetMatrix();
  return p;
}

class SegTest : public GeoQuietTest {};

TEST_F(SegTest, ArcTypeNames) {
  const std::pair<int32_t, const char*> aNames[] = {
      {0, "unknown_Arc"},  {1, "null_Arc"},   {2, "limited_Arc"},  {3, "full_Arc"}, {4, "infinite_Arc"},
      {5, "closed_Arc"},   {6, "periodic_Arc"}, {7, "ERROR"},     {-1, "ERROR"},
  };
  for (auto [e, pc] : aNames) EXPECT_STREQ(ArcTypeName(e), pc) << e;
}

// ---------------------------------------------------------------- made from values

TEST_F(SegTest, CircularArcsFromStartAndSweep) {
  struct Case {
    const char* pcName;
    double dRadius, dStart, dSweep;
    int32_t eType;
    double dStartPos, dEndPos;  // directions of the start and end positions
    double dAngleStart, dSweepOut, dLength;
  };
  const Position2 c(1, 2);
  const Case aCases[] = {
      {"quarter", 2.0, 0.0, 90.0, limited_Arc, 0.0, 90.0, 0.0, 90.0, D_PI},
      {"clockwise", 2.0, 90.0, -90.0, limited_Arc, 90.0, 0.0, 90.0, -90.0, D_PI},
      {"over the seam", 1.0, 350.0, 20.0, limited_Arc, 350.0, 10.0, 350.0, 20.0, 20.0 * D_PI / 180},
      {"full", 1.5, 30.0, 360.0, periodic_Arc, 30.0, 30.0, 30.0, 360.0, 3.0 * D_PI},
      {"full clockwise", 1.5, 0.0, -360.0, periodic_Arc, 0.0, 0.0, 0.0, -360.0, 3.0 * D_PI},
      {"no sweep", 1.0, 45.0, 0.0, null_Arc, 45.0, 45.0, 45.0, 0.0, 0.0},
      {"radius 0", 0.0, 0.0, 90.0, null_Arc, 0.0, 0.0, 0.0, 0.0, 0.0},
  };
  for (const Case& k : aCases) {
    XGeoCircleSeg2 seg(nullptr, c, k.dRadius, k.dStart, k.dSweep);
    EXPECT_EQ(seg.eArcType(), k.eType) << k.pcName;
    ExpectNear(seg.sPos2Start(), Polar(c, k.dRadius, k.dStartPos), 1e-12, k.pcName);
    ExpectNear(seg.sPos2End(), Polar(c, k.dRadius, k.dEndPos), 1e-12, k.pcName);
    EXPECT_NEAR(seg.sAngleStartArc().dGet(), k.dAngleStart, 1e-9) << k.pcName;
    EXPECT_NEAR(seg.sAngleRelSweep().dGet(), k.dSweepOut, 1e-9) << k.pcName;
    EXPECT_NEAR(seg.dLength(), k.dLength, 1e-12) << k.pcName;
    EXPECT_EQ(seg.sPos2Center(), c);
  }
}

TEST_F(SegTest, ASweepAgainstTheCarrierRunsFromTheArcsOtherEnd) {
  XGeoCircleSeg2 seg(nullptr, Position2(0, 0), 1.0, 0.0, 90.0);  // counter-clockwise carrier
  seg.Set(nullptr, Position2(0, 0), 1.0, 90.0, -90.0);            // keeps the carrier's sense
  ASSERT_EQ(seg.eArcType(), limited_Arc);
  // The same points, run in the carrier's sense: from 0 to 90 degrees.
  ExpectNear(seg.sPos2Start(), Position2(1, 0), 1e-12);
  ExpectNear(seg.sPos2End(), Position2(0, 1), 1e-12);
  EXPECT_NEAR(seg.sAngleRelSweep().dGet(), 90.0, 1e-9);
  // With the reference direction and sense given, the sweep's sign holds.
  seg.Set(nullptr, Position2(0, 0), 1.0, 90.0, -90.0, UnitVec2(1, 0), 0);
  ExpectNear(seg.sPos2Start(), Position2(0, 1), 1e-12);
  EXPECT_NEAR(seg.sAngleRelSweep().dGet(), -90.0, 1e-9);
}

TEST_F(SegTest, EllipticArcsFromDirectionsSeenFromTheCentre) {
  struct Case {
    const char* pcName;
    double dAxisDeg, dStart, dSweep;
    int32_t eType;
  };
  const Case aCases[] = {
      {"quarter", 0.0, 0.0, 90.0, limited_Arc},   {"turned axis", 30.0, 50.0, 100.0, limited_Arc},
      {"clockwise", 30.0, 200.0, -70.0, limited_Arc}, {"full", 10.0, 20.0, 360.0, periodic_Arc},
      {"no sweep", 0.0, 20.0, 0.0, null_Arc},
  };
  const Position2 c(-1, 1);
  for (const Case& k : aCases) {
    const UnitVec2 uAxis(std::cos(k.dAxisDeg * D_PI / 180), std::sin(k.dAxisDeg * D_PI / 180));
    XGeoEllipseSeg2 seg(nullptr, c, 3.0, 1.0, uAxis, k.dStart, k.dSweep);
    EXPECT_EQ(seg.eArcType(), k.eType) << k.pcName;
    EXPECT_NEAR(Angle(seg.sPos2Start() - c).dGet(), k.dStart, 1e-9) << k.pcName;
    EXPECT_NEAR(seg.sAngleStart().dGet(), k.dStart, 1e-9) << k.pcName;
    EXPECT_NEAR(seg.sAngleAxis().dGet(), k.dAxisDeg, 1e-9) << k.pcName;
    EXPECT_NEAR(seg.sAngleRelArc().dGet(), k.dSweep, 1e-9) << k.pcName;
    if (k.eType == limited_Arc) {
      EXPECT_NEAR(Angle(seg.sPos2End() - c).dGet(), Angle(k.dStart + k.dSweep).dGet(), 1e-9) << k.pcName;
    }
  }
  // The full ellipse has the perimeter of its carrier.
  XGeoEllipseSeg2 full(nullptr, Position2(0, 0), 2.0, 1.0, UnitVec2(1, 0), 0.0, 360.0);
  EXPECT_NEAR(full.dLength(), 9.688448220547675, 1e-11);
}

TEST_F(SegTest, StraightSegmentsAndGuides) {
  XGeoStraightSeg2 seg(nullptr, Position2(1, 1), Position2(4, 5));
  EXPECT_EQ(seg.eArcType(), limited_Arc);
  EXPECT_EQ(seg.sPos2Start(), Position2(1, 1));
  ExpectNear(seg.sPos2End(), Position2(4, 5), 1e-15);
  ExpectNear(seg.sPos2Mid(), Position2(2.5, 3), 1e-15);
  ExpectNear(seg.sPos2At(2.0), Position2(7, 9), 1e-14);
  EXPECT_DOUBLE_EQ(seg.dLength(), 5.0);
  EXPECT_NEAR(seg.sAngleStart().dGet(), Angle(Vector2(3, 4)).dGet(), 1e-12);
  const Box2& box = seg.sBox2();
  EXPECT_EQ(box.sPos2Low(), Position2(1, 1));
  ExpectNear(box.sPos2High(), Position2(4, 5), 1e-15);
  XGeoStraightSeg2 dot(nullptr, Position2(1, 1), Position2(1, 1 + 1e-8));
  EXPECT_EQ(dot.eArcType(), null_Arc);
  EXPECT_EQ(dot.dLength(), 0.0);
  // A segment on a given carrier from the projections of two positions.
  XLStraight2* pLine = new XLStraight2(nullptr, Position2(0, 0), UnitVec2(1, 0), 2.0);
  XGeoStraightSeg2 onLine(pLine, Position2(6, 3), Position2(2, -1));
  EXPECT_EQ(onLine.dParStart(), 3.0);
  EXPECT_EQ(onLine.dParEnd(), 1.0);
  EXPECT_EQ(onLine.sPos2Start(), Position2(6, 0));
  EXPECT_EQ(onLine.sPos2End(), Position2(2, 0));
  EXPECT_DOUBLE_EQ(onLine.dLength(), 4.0);
  // A whole line.
  XGeoStraightSeg2 guide(nullptr, Position2(1, 1), UnitVec2(0, 1));
  EXPECT_EQ(guide.eArcType(), infinite_Arc);
  EXPECT_TRUE(guide.sBox2().bIsUnbounded());
  CvPt2 far(guide.pCurve(), 1e7);
  EXPECT_EQ(guide.eResContmnt(far), within_ArcRes);
}

// ---------------------------------------------------------------- containment and relative places

TEST_F(SegTest, ContainmentOfCarrierPoints) {
  XGeoStraightSeg2 line(nullptr, Position2(0, 0), Position2(10, 0));
  XGeoCircleSeg2 arc(nullptr, Position2(0, 0), 1.0, 0.0, 90.0);
  XGeoCircleSeg2 full(nullptr, Position2(0, 0), 1.0, 0.0, 360.0);
  XGeoCircleSeg2 clockwise(nullptr, Position2(0, 0), 1.0, 90.0, -90.0);
  XGeoStraightSeg2 dot(nullptr, Position2(2, 0), Position2(2, 0));
  struct Case {
    const char* pcName;
    const XGeoCurveSeg2* pSeg;
    Position2 sAt;
    int32_t eContmnt;
  };
  const Case aCases[] = {
      {"line before", &line, Position2(-1, 0), lt_ArcResStart},
      {"line at start", &line, Position2(0, 0), eq_ArcResStart},
      {"line near start", &line, Position2(-5e-7, 0), eq_ArcResStart},
      {"line inside", &line, Position2(3, 0), within_ArcRes},
      {"line near end", &line, Position2(10 - 5e-7, 0), eq_ArcResEnd},
      {"line after", &line, Position2(10.1, 0), gt_ArcResEnd},
      {"arc inside", &arc, Polar({0, 0}, 1, 45), within_ArcRes},
      {"arc at start", &arc, Polar({0, 0}, 1, 0), eq_ArcResStart},
      {"arc at end", &arc, Polar({0, 0}, 1, 90), eq_ArcResEnd},
      {"arc gap nearer the end", &arc, Polar({0, 0}, 1, 200), gt_ArcResEnd},
      {"arc gap nearer the start", &arc, Polar({0, 0}, 1, 300), lt_ArcResStart},
      {"clockwise start", &clockwise, Polar({0, 0}, 1, 90), eq_ArcResStart},
      {"clockwise after", &clockwise, Polar({0, 0}, 1, 330), gt_ArcResEnd},
      {"full circle", &full, Polar({0, 0}, 1, 0), within_ArcRes},
      {"point segment, at it", &dot, Position2(2, 0), eq_ArcResStart},
      {"point segment, before", &dot, Position2(1, 0), lt_ArcResStart},
      {"point segment, after", &dot, Position2(3, 0), gt_ArcResEnd},
  };
  for (const Case& c : aCases) {
    int32_t e = -1;
    CvPt2* pPt = c.pSeg->ClosestTo2(c.sAt, e);
    ASSERT_NE(pPt, nullptr) << c.pcName;
    EXPECT_EQ(e, c.eContmnt) << c.pcName;
    EXPECT_EQ(c.pSeg->eResContmnt(*pPt), c.eContmnt) << c.pcName;
    // The same through the name of the segment base class.
    EXPECT_EQ(static_cast<const XGeoCurveSeg*>(c.pSeg)->eContmnt(*pPt), c.eContmnt) << c.pcName;
    EXPECT_EQ(c.pSeg->bContains(*pPt), c.eContmnt >= 2 && c.eContmnt <= 4) << c.pcName;
    DeleteIfAllowed(pPt);
  }
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(SegTest, ClampedClosestPointsLandOnTheEnds) {
  XGeoStraightSeg2 line(nullptr, Position2(0, 0), Position2(10, 0));
  int32_t e = 0;
  CvPt2* pPt = line.ClosestTo2Clamped(Position2(-3, 1), e);
  EXPECT_EQ(e, eq_ArcResStart);
  EXPECT_EQ(pPt->sPos2(), Position2(0, 0));
  DeleteIfAllowed(pPt);
  pPt = line.ClosestTo2Clamped(Position2(13, 1), e);
  EXPECT_EQ(e, eq_ArcResEnd);
  EXPECT_EQ(pPt->sPos2(), Position2(10, 0));
  DeleteIfAllowed(pPt);
  EXPECT_EQ(line.sClosestTo2(Position2(4, 3)), Position2(4, 0));
  EXPECT_EQ(line.sClosestTo2(Position2(14, 3)), Position2(10, 0));
  // A circle's centre has no closest point.
  XGeoCircleSeg2 arc(nullptr, Position2(0, 0), 1.0, 0.0, 90.0);
  EXPECT_EQ(arc.ClosestTo2(Position2(0, 0), e), nullptr);
  EXPECT_EQ(e, unknown_ArcContmnt);
  Position2 s;
  double d = 0.0;
  EXPECT_FALSE(arc.bClosestTo2(Position2(0, 0), s, d));
}

// The nearest point of an elliptic arc is the nearest of the arc itself,
// not the nearer end whenever the whole ellipse is nearest elsewhere: each
// answer is checked against a dense walk along the arc.
TEST_F(SegTest, NearestPointOfAnEllipticArcLiesOnTheArcItself) {
  struct Case {
    const char* pcName;
    double dAxisDeg;
    double t0;  // range on the carrier (eccentric angle, radians)
    double t1;
    Position2 sAt;
    Position2 sExpected;  // (nan: only the walk decides)
  };
  const double dNan = std::nan("");
  const std::vector<Case> aCases = {
      // The whole ellipse is nearest at (0, 1), above; the lower arc is
      // nearest at (0, −1) inside, not at its ends (±4, 0).
      {"lower_half_point_inside", 0, D_PI, 2 * D_PI, Position2(0, 0.5), Position2(0, -1)},
      {"lower_half_point_above", 0, D_PI, 2 * D_PI, Position2(0.3, 3), Position2(dNan, dNan)},
      {"rotated_lower_half", 30, D_PI, 2 * D_PI, Polar({0, 0}, 0.5, 120), Polar({0, 0}, 1, 300)},
      // A range across the parameter origin.
      {"across_origin", 0, -0.5 * D_PI, 0.5 * D_PI, Position2(-3, 0.2), Position2(dNan, dNan)},
      {"nearest_is_an_end", 0, 0.2, 1.0, Position2(-5, -5), Position2(dNan, dNan)},
      {"point_on_the_arc", 0, 0.0, 2.0, Position2(4 * std::cos(1.5), std::sin(1.5)),
       Position2(4 * std::cos(1.5), std::sin(1.5))},
      {"centre", 0, 0.3, 2.5, Position2(0, 0), Position2(0, 1)},
  };
  for (const Case& c : aCases) {
    const double dAxis = c.dAxisDeg * D_PI / 180;
    auto* pCarrier = new XLEllipse2(nullptr, Position2(0, 0), 4.0, 1.0, UnitVec2(std::cos(dAxis), std::sin(dAxis)));
    XGeoEllipseSeg2 seg(pCarrier, limited_Arc, c.t0, c.t1);
    Position2 s;
    double dPar = 0.0;
    ASSERT_TRUE(seg.bClosestTo2(c.sAt, s, dPar)) << c.pcName;
    ExpectNear(pCarrier->sPos2At(dPar), s, 1e-12, c.pcName);
    const double dRel = seg.dRelParOf(dPar);
    EXPECT_GE(dRel, -1e-12) << c.pcName;
    EXPECT_LE(dRel, 1 + 1e-12) << c.pcName;
    double dWalk = 1e300;
    constexpr int N = 200000;
    for (int i = 0; i <= N; ++i)
      dWalk = std::min(dWalk, (pCarrier->sPos2At(c.t0 + (c.t1 - c.t0) * i / N) - c.sAt).dLength());
    const double dGot = (s - c.sAt).dLength();
    EXPECT_LE(dGot, dWalk + 1e-12) << c.pcName;
    EXPECT_GE(dGot, dWalk - 1e-6) << c.pcName;
    if (!std::isnan(c.sExpected.x)) ExpectNear(s, c.sExpected, 1e-9, c.pcName);
    EXPECT_EQ(seg.sClosestTo2(c.sAt), s) << c.pcName;
  }
}

TEST_F(SegTest, RelativePlaces) {
  XGeoStraightSeg2 line(nullptr, Position2(0, 0), Position2(10, 0));
  XGeoCircleSeg2 arc(nullptr, Position2(0, 0), 1.0, 0.0, 90.0);
  XGeoCircleSeg2 full(nullptr, Position2(0, 0), 1.0, 90.0, 360.0);
  struct Case {
    const char* pcName;
    const XGeoCurveSeg2* pSeg;
    Position2 sAt;
    double dRel;
  };
  const Case aCases[] = {
      {"line middle", &line, Position2(5, 0), 0.5},       {"line beyond", &line, Position2(15, 0), 1.5},
      {"arc middle", &arc, Polar({0, 0}, 1, 45), 0.5},     {"arc before start", &arc, Polar({0, 0}, 1, 315), -0.5},
      {"arc after end", &arc, Polar({0, 0}, 1, 135), 1.5}, {"full, half way", &full, Polar({0, 0}, 1, 270), 0.5},
      {"full, before its start", &full, Polar({0, 0}, 1, 0), 0.75},
  };
  for (const Case& c : aCases) {
    int32_t e = 0;
    CvPt2* pPt = c.pSeg->ClosestTo2(c.sAt, e);
    ASSERT_NE(pPt, nullptr);
    EXPECT_NEAR(c.pSeg->dRelPar(*pPt), c.dRel, 1e-12) << c.pcName;
    ExpectNear(c.pSeg->sPos2At(c.dRel), pPt->sPos2(), 1e-12, c.pcName);
    DeleteIfAllowed(pPt);
  }
  // A segment of unknown type has no relative places.
  XGeoCircleSeg2 unknown(new XLCircle2(nullptr, Position2(0, 0), 1.0), unknown_Arc, 0.0, 1.0);
  CvPt2 pt(unknown.pCurve(), 0.5);
  EXPECT_EQ(unknown.dRelPar(pt), 0.0);
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_NE(rApp().vErrors[0].sText.find("bad segment type"), std::string::npos);
  EXPECT_EQ(unknown.eResContmnt(pt), unknown_ArcContmnt);
  ASSERT_EQ(rApp().vErrors.size(), 2u);
  EXPECT_NE(rApp().vErrors[1].sText.find("unknown_ArcContmnt shouldn't occur"), std::string::npos);
  rApp().vErrors.clear();
}

// ---------------------------------------------------------------- limit changes and splits

TEST_F(SegTest, ModifyBetweenTwoCurvePoints) {
  XGeoCircleSeg2 seg(nullptr, Position2(0, 0), 1.0, 0.0, 360.0);
  const XLCurve2* p = seg.pCurve();
  CvPt2 a(p, p->dParInPeriod(300.0 * D_PI / 180, 0.0)), b(p, 30.0 * D_PI / 180);
  ASSERT_EQ(seg.eModify(limited_Arc, &a, &b), MODIFY_DONE);
  EXPECT_EQ(seg.eArcType(), limited_Arc);
  EXPECT_NEAR(seg.sAngleRelSweep().dGet(), 90.0, 1e-9);  // across the seam
  ExpectNear(seg.sPos2Start(), Polar({0, 0}, 1, 300), 1e-12);
  EXPECT_NEAR(seg.sBox2().rInterval(0).dMax(), 1.0, 1e-12);
  ASSERT_EQ(seg.eModify(closed_Arc, &b, nullptr), MODIFY_DONE);
  EXPECT_EQ(seg.eArcType(), closed_Arc);
  EXPECT_NEAR(seg.dLength(), 2 * D_PI, 1e-12);
  ASSERT_EQ(seg.eModify(limited_Arc, &b, &b), MODIFY_DONE);
  EXPECT_EQ(seg.eArcType(), null_Arc);
  // Refused: no point, a whole line on a circle, a point of another carrier,
  // an unknown type.
  XLCircle2 other(nullptr, Position2(0, 0), 1.0);
  CvPt2 foreign(&other, 1.0);
  EXPECT_EQ(seg.eModify(limited_Arc, nullptr, &b), MODIFY_REFUSED);
  EXPECT_EQ(seg.eModify(limited_Arc, &a, nullptr), MODIFY_REFUSED);
  EXPECT_EQ(seg.eModify(infinite_Arc, &a, &b), MODIFY_REFUSED);
  EXPECT_EQ(seg.eModify(limited_Arc, &foreign, &b), MODIFY_REFUSED);
  EXPECT_EQ(seg.eModify(17, &a, &b), MODIFY_REFUSED);
  EXPECT_EQ(seg.eArcType(), null_Arc);
  // A straight segment: whole line and back.
  XGeoStraightSeg2 line(nullptr, Position2(0, 0), Position2(1, 0));
  CvPt2 s(line.pCurve(), 2.0), t(line.pCurve(), -1.0);
  EXPECT_EQ(line.eModify(infinite_Arc, &s, &t), MODIFY_DONE);
  EXPECT_EQ(line.eArcType(), infinite_Arc);
  EXPECT_EQ(line.eModify(limited_Arc, &s, &t), MODIFY_DONE);
  EXPECT_EQ(line.sPos2Start(), Position2(2, 0));
  EXPECT_EQ(line.sPos2End(), Position2(-1, 0));
  EXPECT_EQ(line.eModify(periodic_Arc, &s, &t), MODIFY_REFUSED);
}

TEST_F(SegTest, SplitKeepsOnePartAndReturnsTheRestOnTheSameCarrier) {
  for (int32_t eMode : {SPLIT_KEEP_START, SPLIT_KEEP_END}) {
    XGeoCircleSeg2 seg(nullptr, Position2(0, 0), 1.0, 0.0, 180.0);
    int32_t e = 0;
    CvPt2* pPt = seg.ClosestTo2(Polar({0, 0}, 1, 90) + Vector2(0, 0.5), e);
    ASSERT_EQ(e, within_ArcRes);
    XGeoCurveSeg2* pRest = seg.Split(*pPt, e, eMode);
    ASSERT_NE(pRest, nullptr);
    ASSERT_NE(pRest, &seg);
    EXPECT_EQ(pRest->pClassOf(), XGeoCircleSeg2::ClassObj());
    EXPECT_EQ(pRest->pCurve(), seg.pCurve());
    EXPECT_EQ(seg.pCurve()->w4RefCount(), 2u);
    const XGeoCurveSeg2& rFirst = eMode == SPLIT_KEEP_START ? seg : *pRest;
    const XGeoCurveSeg2& rSecond = eMode == SPLIT_KEEP_START ? *pRest : seg;
    ExpectNear(rFirst.sPos2Start(), Position2(1, 0), 1e-12);
    ExpectNear(rFirst.sPos2End(), Position2(0, 1), 1e-12);
    ExpectNear(rSecond.sPos2Start(), Position2(0, 1), 1e-12);
    ExpectNear(rSecond.sPos2End(), Position2(-1, 0), 1e-12);
    EXPECT_NEAR(rSecond.sBox2().rInterval(1).dMin(), 0.0, 1e-12);
    DeleteIfAllowed(pRest);
    EXPECT_EQ(seg.pCurve()->w4RefCount(), 1u);
    // At an end or outside nothing is split.
    for (double dDeg : {0.0, 270.0}) {
      CvPt2* pEnd = seg.ClosestTo2(Polar({0, 0}, 1, dDeg), e);
      EXPECT_EQ(seg.Split(*pEnd, e, eMode), nullptr) << dDeg;
      DeleteIfAllowed(pEnd);
    }
    DeleteIfAllowed(pPt);
  }
}

TEST_F(SegTest, SplitOpensAWholeCurveFirst) {
  XGeoCircleSeg2 seg(nullptr, Position2(0, 0), 2.0, 0.0, 360.0);
  int32_t e = 0;
  CvPt2* pAt90 = seg.ClosestTo2(Position2(0, 5), e);
  EXPECT_EQ(seg.Split(*pAt90, e, SPLIT_KEEP_START), &seg);
  EXPECT_EQ(seg.eArcType(), closed_Arc);
  ExpectNear(seg.sPos2Start(), Position2(0, 2), 1e-12);
  ExpectNear(seg.sPos2End(), Position2(0, 2), 1e-12);
  // At its own start a closed curve is not split; elsewhere it is cut.
  EXPECT_EQ(seg.Split(*pAt90, e, SPLIT_KEEP_START), nullptr);
  CvPt2* pAt270 = seg.ClosestTo2(Position2(0, -5), e);
  XGeoCurveSeg2* pRest = seg.Split(*pAt270, e, SPLIT_KEEP_START);
  ASSERT_NE(pRest, nullptr);
  EXPECT_EQ(seg.eArcType(), limited_Arc);
  EXPECT_EQ(pRest->eArcType(), limited_Arc);
  EXPECT_NEAR(seg.dLength() + pRest->dLength(), 4 * D_PI, 1e-12);
  ExpectNear(pRest->sPos2Start(), Position2(0, -2), 1e-12);
  ExpectNear(pRest->sPos2End(), Position2(0, 2), 1e-12);
  DeleteIfAllowed(pRest);
  DeleteIfAllowed(pAt90);
  DeleteIfAllowed(pAt270);
  // A whole line is not split.
  XGeoStraightSeg2 guide(nullptr, Position2(0, 0), UnitVec2(1, 0));
  CvPt2 pt(guide.pCurve(), 3.0);
  EXPECT_EQ(guide.Split(pt, within_ArcRes, SPLIT_KEEP_START), nullptr);
}

// ---------------------------------------------------------------- maps and projections

// One kind of segment of the map tables.
struct SegKind {
  std::string sName;
  std::function<XGeoCurveSeg2*()> fnMake;
};

std::vector<SegKind> SegKinds() {
  return {
      {"straight", [] { return new XGeoStraightSeg2(nullptr, Position2(1, 2), Position2(-3, 5)); }},
      {"arc", [] { return new XGeoCircleSeg2(nullptr, Position2(1, 1), 2.0, 20.0, 130.0); }},
      {"clockwise_arc", [] { return new XGeoCircleSeg2(nullptr, Position2(1, 1), 2.0, 20.0, -130.0); }},
      {"full_circle", [] { return new XGeoCircleSeg2(nullptr, Position2(0, 3), 1.0, 45.0, 360.0); }},
      {"elliptic_arc",
       [] { return new XGeoEllipseSeg2(nullptr, Position2(0, 0), 3.0, 1.0, UnitVec2(1, 1), 10.0, 200.0); }},
  };
}

class SegMapTest : public SegTest, public ::testing::WithParamInterface<SegKind> {};

TEST_P(SegMapTest, MappedSegmentsRunThroughTheMappedPoints) {
  Transform2 sim, mirror, stretch;
  sim.Rotate(25.0).Scale(2.0).Translate(Vector2(1, -4));
  mirror.MirrorAtYAxis().Translate(Vector2(3, 0));
  stretch.ScaleX(3.0).Rotate(15.0);
  for (const Transform2* pT : {&sim, &mirror, &stretch}) {
    XGeoCurveSeg2* pSeg = GetParam().fnMake();
    XGeoCurveSeg2* pOut = pSeg->pTransformed(*pT);
    ASSERT_NE(pOut, nullptr);
    EXPECT_EQ(pOut->eArcType(), pSeg->eArcType());
    for (double dRel : {0.0, 0.25, 0.5, 1.0}) {
      ExpectNear(pOut->sPos2At(dRel), Mapped(*pT, pSeg->sPos2At(dRel)), 1e-9, std::to_string(dRel));
    }
    if (pT == &mirror) {
      EXPECT_NEAR(pOut->sAngleRelSweep().dGet(), -pSeg->sAngleRelSweep().dGet(), 1e-9);
    }
    if (pT == &sim) {
      EXPECT_NEAR(pOut->dLength(), 2.0 * pSeg->dLength(), 1e-9);
    }
    // The box of the mapped segment is current.
    const Box2 box = pOut->sBox2Get();
    EXPECT_EQ(pOut->sBox2().sPos2Low(), box.sPos2Low());
    // The source is untouched and keeps its carrier to itself.
    EXPECT_EQ(pSeg->pCurve()->w4RefCount(), 1u);
    DeleteIfAllowed(pOut);
    DeleteIfAllowed(pSeg);
  }
}

TEST_P(SegMapTest, ProjectionOntoATiltedPlaneIsThePerpendicularFootOfEveryPoint) {
  XPlane tilted(Position3(0, 0, 5), Vector3(0, -std::sin(D_PI / 3), std::cos(D_PI / 3)), Vector3(1, 0, 0), 1.0,
                1.0);
  XGeoCurveSeg2* pSeg = GetParam().fnMake();
  XGeoCurveSeg2* pOut = pSeg->pProjection(tilted);
  ASSERT_NE(pOut, nullptr);
  EXPECT_EQ(pOut->pPlaneGet()->pRepGet(), tilted.pRepGet());
  for (double dRel : {0.0, 0.3, 0.5, 1.0}) {
    const Position2 sFoot = tilted.sPos2(pSeg->pCurve()->sPos3Of(pSeg->sPos2At(dRel)));
    ExpectNear(pOut->sPos2At(dRel), sFoot, 1e-9, std::to_string(dRel));
  }
  DeleteIfAllowed(pOut);
  DeleteIfAllowed(pSeg);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SegMapTest, ::testing::ValuesIn(SegKinds()),
                         [](const auto& info) { return info.param.sName; });

TEST_F(SegTest, ACircleUnderAStretchBecomesAnEllipse) {
  XGeoCircleSeg2 seg(nullptr, Position2(0, 0), 1.0, 0.0, 90.0);
  Transform2 stretch;
  stretch.ScaleX(2.0);
  XGeoCircleSeg2 copy(seg);
  EXPECT_EQ(copy.eTransform(stretch), 1);  // not in its own class
  EXPECT_TRUE(copy.IsEqual(&seg));
  XGeoCurveSeg2* pOut = seg.pTransformed(stretch);
  ASSERT_NE(pOut, nullptr);
  ASSERT_EQ(pOut->pClassOf(), XGeoEllipseSeg2::ClassObj());
  const XGeoEllipseSeg2* pEll = static_cast<const XGeoEllipseSeg2*>(pOut);
  EXPECT_NEAR(std::max(pEll->dRadAxis(), pEll->dRadCross()), 2.0, 1e-12);
  EXPECT_NEAR(std::min(pEll->dRadAxis(), pEll->dRadCross()), 1.0, 1e-12);
  ExpectNear(pOut->sPos2Start(), Position2(2, 0), 1e-12);
  ExpectNear(pOut->sPos2End(), Position2(0, 1), 1e-12);
  EXPECT_NEAR(pOut->sAngleRelArc().dGet(), 90.0, 1e-9);
  DeleteIfAllowed(pOut);
  // Through the logged transformation object.
  XTransform2 xt;
  xt.Rotate(90.0);
  ASSERT_EQ(copy.eTransform(xt), 0);
  ExpectNear(copy.sPos2Start(), Position2(0, 1), 1e-12);
}

TEST_F(SegTest, ACurveSeenEdgeOnBecomesAStraightSegment) {
  // The target plane stands perpendicular to the XY plane: it holds the x
  // axis and the z axis.
  XPlane upright(Position3(0, 0, 0), Vector3(0, -1, 0), Vector3(1, 0, 0), 1.0, 1.0);
  XGeoCircleSeg2 circle(nullptr, Position2(1, 0), 2.0, 0.0, 360.0);
  XGeoCurveSeg2* pOut = circle.pProjection(upright);
  ASSERT_NE(pOut, nullptr);
  EXPECT_EQ(pOut->pClassOf(), XGeoStraightSeg2::ClassObj());
  EXPECT_NEAR(pOut->dLength(), 4.0, 1e-9);
  ExpectNear(pOut->sPos2Start(), Position2(-1, 0), 1e-9);
  DeleteIfAllowed(pOut);
  // A segment across the view direction becomes a point: nothing.
  XGeoStraightSeg2 across(nullptr, Position2(2, -1), Position2(2, 3));
  EXPECT_EQ(across.pProjection(upright), nullptr);
}

// ---------------------------------------------------------------- sharing

TEST_F(SegTest, SegmentsSharingACarrierFollowItsChanges) {
  XGeoStraightSeg2 a(nullptr, Position2(0, 0), Position2(10, 0));
  XGeoStraightSeg2 b(a.pStraight(), 4.0, 8.0);
  EXPECT_EQ(a.pCurve()->w4RefCount(), 2u);
  EXPECT_TRUE(a.bCarrierShared());
  EXPECT_NEAR(b.sBox2().rInterval(0).dMax(), 8.0, 1e-15);
  // The carrier line is redefined in place: b moves with it.
  a.EndsSet(Position2(0, 0), Position2(0, 10));
  ExpectNear(b.sPos2Start(), Position2(0, 4), 1e-15);
  EXPECT_NEAR(b.sBox2().rInterval(1).dMax(), 8.0, 1e-15);
  EXPECT_NEAR(b.sBox2().rInterval(0).dMax(), 0.0, 1e-15);
  // A map of one segment leaves the other alone.
  Transform2 t;
  t.Translate(Vector2(5, 0));
  ASSERT_EQ(b.eTransform(t), 0);
  EXPECT_NE(b.pCurve(), a.pCurve());
  EXPECT_EQ(a.pCurve()->w4RefCount(), 1u);
  ExpectNear(a.sPos2End(), Position2(0, 10), 1e-15);
  ExpectNear(b.sPos2Start(), Position2(5, 4), 1e-15);
  // UnshareCarrier gives a copy of its own.
  XGeoCurveSeg2* pClone = a.pClone();
  EXPECT_EQ(pClone->pCurve(), a.pCurve());
  pClone->UnshareCarrier();
  EXPECT_NE(pClone->pCurve(), a.pCurve());
  EXPECT_TRUE(pClone->IsEqual(&a));
  DeleteIfAllowed(pClone);
}

TEST_F(SegTest, ADeepCopyGetsACarrierOfItsOwn) {
  XGeoCircleSeg2 seg(nullptr, Position2(0, 0), 1.0, 0.0, 90.0);
  XObject* pCopy = XObject::pDeepCopyOf(&seg);
  ASSERT_NE(pCopy, nullptr);
  XGeoCircleSeg2* p = XGeoCircleSeg2::CastDown(pCopy);
  EXPECT_NE(p->pCurve(), seg.pCurve());
  EXPECT_EQ(p->pCurve()->w4RefCount(), 1u);
  EXPECT_EQ(seg.pCurve()->w4RefCount(), 1u);
  EXPECT_TRUE(p->IsEqual(&seg));
  DeleteIfAllowed(p);
}

TEST_F(SegTest, UndoOfAnEraseAndAChangeGivesEverythingBack) {
  GeoUndoRecorder rec;
  XLCircle2* pCarrier = new XLCircle2(nullptr, Position2(0, 0), 1.0);
  XGeoCircleSeg2* pA = new XGeoCircleSeg2(pCarrier, periodic_Arc, 0.0, 2 * D_PI);
  XGeoCircleSeg2* pB = new XGeoCircleSeg2(pCarrier, limited_Arc, 0.0, 1.0);
  ASSERT_EQ(pCarrier->w4RefCount(), 2u);
  rec.Mark();
  DeleteIfAllowed(pB);  // kept by the undo system, its carrier use given back
  EXPECT_TRUE(rec.bErased(pB));
  EXPECT_EQ(pCarrier->w4RefCount(), 1u);
  pCarrier->Modify(Position2(5, 5), 3.0);
  CvPt2 a(pCarrier, 1.0), b(pCarrier, 2.0);
  pA->eModify(limited_Arc, &a, &b);
  EXPECT_NEAR(pA->sBox2().rInterval(0).dMin(), 5 + 3 * std::cos(2.0), 1e-12);
  rec.Restore();
  EXPECT_EQ(pCarrier->w4RefCount(), 2u);
  EXPECT_EQ(pB->pCurve(), pCarrier);
  EXPECT_EQ(pA->eArcType(), periodic_Arc);
  EXPECT_EQ(pCarrier->dRadius(), 1.0);
  // The box is that of the restored circle.
  EXPECT_NEAR(pA->sBox2().rInterval(0).dMin(), -1.0, 1e-12);
  rec.Finish();
  DeleteIfAllowed(pB);
  DeleteIfAllowed(pA);
}

TEST_F(SegTest, ErasingTheLastUserErasesTheCarrierAndUndoRevivesBoth) {
  GeoUndoRecorder rec;
  XPlane plane(Position3(0, 0, 2), Vector3(0, 0, 1));
  XGeoEllipseSeg2* pSeg = new XGeoEllipseSeg2(&plane, Position2(0, 0), 2.0, 1.0, UnitVec2(1, 0), 0.0, 90.0);
  XLCurve2* pCarrier = pSeg->pCurve();
  XPlane* pCarrierPlane = pCarrier->pPlaneGet();
  rec.Mark();
  DeleteIfAllowed(pSeg);
  EXPECT_TRUE(rec.bErased(pSeg));
  EXPECT_TRUE(rec.bErased(pCarrier));
  EXPECT_TRUE(rec.bErased(pCarrierPlane));
  rec.Restore();
  ASSERT_EQ(pSeg->pCurve(), pCarrier);
  EXPECT_EQ(pCarrier->w4RefCount(), 1u);
  ASSERT_EQ(pCarrier->pPlaneGet(), pCarrierPlane);
  EXPECT_EQ(pCarrierPlane->sAnchor(), Position3(0, 0, 2));
  ExpectNear(pSeg->sPos2End(), Position2(0, 1), 1e-12);
  rec.Finish();
  DeleteIfAllowed(pSeg);
}

// ---------------------------------------------------------------- stored forms

class SegStreamTest : public SegTest, public ::testing::WithParamInterface<StreamForm> {};

TEST_P(SegStreamTest, SegmentsComeBackWithTheirCarriersSharedOnce) {
  XPlane plane(Position3(0, 0, 1), Vector3(0, 0, 1), Vector3(0, 1, 0), 1.0, 1.0);
  XGeoStraightSeg2 line(&plane, Position2(1.0 / 3.0, 2), Position2(-7, 1e-9));
  XGeoStraightSeg2 onLine(line.pStraight(), -2.0, 0.1);
  XGeoStraightSeg2 guide(&plane, Position2(0, 1), UnitVec2(1, 2));
  XGeoCircleSeg2 arc(&plane, Position2(1, 2), std::sqrt(2.0), 33.3, -123.4);
  XGeoCircleSeg2 full(&plane, Position2(1, 2), 0.5, 10.0, 360.0);
  XGeoEllipseSeg2 ell(&plane, Position2(-1, 0), 2.0, 0.5, UnitVec2(1, 3), 200.0, 100.0);
  XGeoEllipseSeg2 ellRest(ell.pEllipse(), limited_Arc, 1.0, 1.5);
  XGeoCircleSeg2 dot(&plane, Position2(1, 2), 1.0, 10.0, 0.0);
  const std::vector<XObject*> v = {&line, &onLine, &guide, &arc, &full, &ell, &ellRest, &dot};
  const std::vector<XObject*> vRead = RoundTrip(GetParam(), sPath("segments.txt"), v, XGeoCurveSeg2::ClassObj());
  ASSERT_EQ(vRead.size(), v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    const XGeoCurveSeg2* pIn = XGeoCurveSeg2::CastDown(vRead[i]);
    const XGeoCurveSeg2* pOut = static_cast<const XGeoCurveSeg2*>(v[i]);
    EXPECT_EQ(pIn->pClassOf(), pOut->pClassOf()) << i;
    EXPECT_TRUE(pIn->IsEqual(pOut)) << i << " " << pcFormName(GetParam());
    EXPECT_EQ(pIn->eLog(), Loggable::LOG_ON);
    EXPECT_EQ(pIn->sBox2().sPos2Low(), pOut->sBox2().sPos2Low()) << i;
    EXPECT_EQ(pIn->sBox2().bIsUnbounded(), pOut->sBox2().bIsUnbounded()) << i;
    EXPECT_EQ(pIn->pPlaneGet()->sAnchor(), plane.sAnchor());
  }
  // Shared carriers were written once and are shared again.
  const XGeoCurveSeg2* pLine = XGeoCurveSeg2::CastDown(vRead[0]);
  EXPECT_EQ(pLine->pCurve(), XGeoCurveSeg2::CastDown(vRead[1])->pCurve());
  EXPECT_EQ(pLine->pCurve()->w4RefCount(), 2u);
  EXPECT_EQ(XGeoCurveSeg2::CastDown(vRead[5])->pCurve(), XGeoCurveSeg2::CastDown(vRead[6])->pCurve());
  EXPECT_EQ(XGeoCurveSeg2::CastDown(vRead[3])->pCurve()->w4RefCount(), 1u);
  for (XObject* p : vRead) DeleteIfAllowed(p);
}

TEST_P(SegStreamTest, ASegmentOnACarrierOfAnotherClassIsADamagedStream) {
  XGeoCircleSeg2 arc(nullptr, Position2(0, 0), 1.0, 0.0, 90.0);
  arc.CarrierSet(new XLStraight2(nullptr, Position2(0, 0), UnitVec2(1, 0)));
  kalvtest::ExpectProgramException(
      [&] { RoundTrip(GetParam(), sPath("bad.txt"), {&arc}, XGeoCurveSeg2::ClassObj()); }, EXC_FILE);
}

INSTANTIATE_TEST_SUITE_P(Forms, SegStreamTest, ::testing::Values(StreamForm::TEXT, StreamForm::BINARY),
                         [](const auto& info) { return std::string(pcFormName(info.param)); });

}  // namespace
