// Intersections with polylines and splines: a table of polyline pairs with
// known answers (crossings, touching, overlaps), spline pairs checked against
// an independent count of sign changes, overlaps of coincident curves, and
// the self-intersections of polyline and spline segments.
#include "kernel/cadkernel/geometry/CvCvIntFree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kernel/cadkernel/geometry/CvPt2.h"
#include "kernel/cadkernel/geometry/XGeoCircleSeg2.h"
#include "kernel/cadkernel/geometry/XGeoEllipseSeg2.h"
#include "kernel/cadkernel/geometry/XGeoPolyLineSeg2.h"
#include "kernel/cadkernel/geometry/XGeoSplineSeg2.h"
#include "kernel/cadkernel/geometry/XGeoStraightSeg2.h"
#include "kernel/cadkernel/geometry/XLCircle2.h"
#include "kernel/cadkernel/geometry/XLEllipse2.h"
#include "kernel/cadkernel/geometry/XLPolyLine2.h"
#include "kernel/cadkernel/geometry/XLSpline2.h"
#include "kernel/cadkernel/geometry/XLStraight2.h"
#include "kernel/cadkernel/geometry/test/GeoTestSupport.h"

namespace {

using kalvtest::KalvTest;
using P = Position2;
using SegMaker = std::function<XGeoCurveSeg2*()>;
constexpr double TOL = 1e-6;
constexpr int32_t ANY_KIND = -1;

SegMaker Line(double x0, double y0, double x1, double y1) {
  return [=] { return new XGeoStraightSeg2(nullptr, P(x0, y0), P(x1, y1)); };
}
SegMaker Circle(double cx, double cy, double r) {
  return [=] { return new XGeoCircleSeg2(nullptr, P(cx, cy), r, 0.0, 360.0); };
}
SegMaker Ellipse(double cx, double cy, double a, double b) {
  return [=] { return new XGeoEllipseSeg2(nullptr, P(cx, cy), a, b, UnitVec2(1, 0), 0.0, 360.0); };
}
SegMaker Poly(std::vector<P> v, int bClosed = 0) {
  return [=] { return new XGeoPolyLineSeg2(nullptr, v.data(), static_cast<uint32_t>(v.size()), bClosed); };
}
ArrPos2 Arr(const std::vector<P>& v) {
  ArrPos2 a(0);
  for (const P& p : v) a.Add(p);
  return a;
}
SegMaker Spline(std::vector<P> v, int bClosed = 0) {
  return [=] { return new XGeoSplineSeg2(nullptr, Arr(v), 4, bClosed); };
}
// A spline on control points (order 2: the polyline through them).
SegMaker SplineCtl(std::vector<P> v, int iOrder) {
  return [=] {
    return new XGeoSplineSeg2(nullptr, v.data(), nullptr, static_cast<int32_t>(v.size()), iOrder, 0, 1);
  };
}

struct ExpPt {
  double x, y;
  int32_t eKind;
};
struct ExpOverlap {
  P sFrom, sTo;  // ends, in any order
};
struct PairCase {
  const char* pcName;
  SegMaker fnA, fnB;
  std::vector<ExpPt> aPts;
  std::vector<ExpOverlap> aOverlaps;
};

class CvCvIntFreeTest : public GeoQuietTest {};

bool bNear(const P& a, const P& b, double d) { return (a - b).dLength() <= d; }

// Checks an answer against the expected points and overlaps (positions),
// whichever order the curves were given in.
void Check(const CvCvInt& r, const PairCase& k, const XLCurve2& rA, const XLCurve2& rB, const std::string& sWhat) {
  ASSERT_TRUE(r.bCompute()) << sWhat;
  ASSERT_EQ(r.iCount(), static_cast<int32_t>(k.aPts.size())) << sWhat;
  for (const ExpPt& e : k.aPts) {
    bool bFound = false;
    for (int32_t i = 0; i < r.iCount(); ++i) {
      const CvCvIntPt* p = r.pAt(i);
      if (!bNear(p->sPos2(), P(e.x, e.y), TOL)) continue;
      bFound = true;
      EXPECT_LE((rA.sPos2At(p->dParA()) - p->sPos2()).dLength(), TOL) << sWhat;
      EXPECT_LE((rB.sPos2At(p->dParB()) - p->sPos2()).dLength(), TOL) << sWhat;
      if (e.eKind != ANY_KIND) {
        EXPECT_EQ(p->eKind(), e.eKind) << sWhat << " at " << e.x << "," << e.y;
      }
    }
    EXPECT_TRUE(bFound) << sWhat << ": no point at " << e.x << "," << e.y;
  }
  for (int32_t i = 1; i < r.iCount(); ++i) EXPECT_LE(r.pAt(i - 1)->dParA(), r.pAt(i)->dParA()) << sWhat;
  ASSERT_EQ(r.iOverlapCount(), static_cast<int32_t>(k.aOverlaps.size())) << sWhat;
  for (const ExpOverlap& e : k.aOverlaps) {
    bool bFound = false;
    for (int32_t i = 0; i < r.iOverlapCount(); ++i) {
      const CvCvIntOverlap* o = r.pOverlapAt(i);
      const P a0 = rA.sPos2At(o->dParA0), a1 = rA.sPos2At(o->dParA1);
      const P b0 = rB.sPos2At(o->dParB0), b1 = rB.sPos2At(o->dParB1);
      if ((bNear(a0, e.sFrom, 1e-7) && bNear(a1, e.sTo, 1e-7)) || (bNear(a0, e.sTo, 1e-7) && bNear(a1, e.sFrom, 1e-7))) {
        bFound = true;
        EXPECT_TRUE(bNear(a0, b0, TOL) && bNear(a1, b1, TOL)) << sWhat << ": the overlap's ends differ on B";
      }
    }
    EXPECT_TRUE(bFound) << sWhat << ": no overlap from " << e.sFrom.x << "," << e.sFrom.y;
  }
}

TEST_F(CvCvIntFreeTest, PolylinePairsWithKnownAnswers) {
  const std::vector<P> vZigzag = {{0, 0}, {1, 2}, {2, 0}, {3, 2}};
  const std::vector<P> vSquare = {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}, {-2, -2}};
  const std::vector<PairCase> vCases = {
      {"zigzag_across_line", Poly(vZigzag), Line(-1, 1, 4, 1),
       {{0.5, 1, CVCV_CROSSING}, {1.5, 1, CVCV_CROSSING}, {2.5, 1, CVCV_CROSSING}}, {}},
      {"zigzag_peaks_on_line", Poly(vZigzag), Line(-1, 2, 4, 2), {{1, 2, CVCV_TOUCHING}, {3, 2, ANY_KIND}}, {}},
      {"zigzag_crossing_at_a_vertex", Poly(vZigzag), Line(2, -1, 2, 1), {{2, 0, CVCV_CROSSING}}, {}},
      {"polyline_leg_on_line", Poly({{0, 1}, {1, 0}, {3, 0}, {4, 1}}), Line(-1, 0, 5, 0), {}, {{P(1, 0), P(3, 0)}}},
      {"square_across_circle", Poly(vSquare, 1), Circle(0, 0, 2.5),
       {{2, 1.5, CVCV_CROSSING},
        {1.5, 2, CVCV_CROSSING},
        {-1.5, 2, CVCV_CROSSING},
        {-2, 1.5, CVCV_CROSSING},
        {-2, -1.5, CVCV_CROSSING},
        {-1.5, -2, CVCV_CROSSING},
        {1.5, -2, CVCV_CROSSING},
        {2, -1.5, CVCV_CROSSING}},
       {}},
      {"square_round_inscribed_circle", Poly(vSquare, 1), Circle(0, 0, 2),
       {{2, 0, CVCV_TOUCHING}, {0, 2, CVCV_TOUCHING}, {-2, 0, CVCV_TOUCHING}, {0, -2, CVCV_TOUCHING}}, {}},
      {"circle_passing_a_leg_by_less_than_the_resolution", Poly({{-3, 2 + 4e-7}, {3, 2 + 4e-7}}), Circle(0, 0, 2),
       {{0, 2, CVCV_TOUCHING}}, {}},
      {"vertex_touching_an_ellipse", Poly({{-5, 1}, {0, 1}, {5, 3}}), Ellipse(0, 0, 3, 1), {{0, 1, CVCV_TOUCHING}},
       {}},
      {"polyline_across_ellipse", Poly({{-4, -2}, {4, 2}}), Ellipse(0, 0, 2, 1),
       {{-std::sqrt(2.0), -std::sqrt(0.5), CVCV_CROSSING}, {std::sqrt(2.0), std::sqrt(0.5), CVCV_CROSSING}}, {}},
      {"polylines_crossing_and_ending_together", Poly({{0, 0}, {4, 4}}), Poly({{0, 4}, {2, 0}, {4, 4}}),
       {{4.0 / 3, 4.0 / 3, CVCV_CROSSING}, {4, 4, ANY_KIND}}, {}},
      {"polylines_sharing_a_stretch", Poly({{0, 0}, {2, 0}, {4, 0}}), Poly({{1, 0}, {3, 0}, {3, 2}}), {},
       {{P(1, 0), P(3, 0)}}},
      {"spline_through_the_line", Spline({{-3, 0}, {-1, 2}, {1, -2}, {3, 0}}), Line(-5, 0, 5, 0),
       {{-3, 0, ANY_KIND}, {0, 0, CVCV_CROSSING}, {3, 0, ANY_KIND}}, {}},
      {"spline_on_control_points_along_line", SplineCtl({{-2, 0}, {2, 0}, {2, 2}}, 2), Line(-5, 0, 5, 0), {},
       {{P(-2, 0), P(2, 0)}}},
      {"spline_and_polyline_the_same", SplineCtl({{0, 0}, {2, 1}, {4, 0}}, 2), Poly({{0, 0}, {2, 1}, {4, 0}}), {},
       {{P(0, 0), P(4, 0)}}},
      {"leg_missing_a_circle_by_twice_the_resolution", Poly({{-3, 1 + 2e-6}, {3, 1 + 2e-6}}), Circle(0, 0, 1), {},
       {}},
      {"identical_splines", Spline({{-3, 0}, {-1, 2}, {1, -2}, {3, 0}}), Spline({{-3, 0}, {-1, 2}, {1, -2}, {3, 0}}), {},
       {{P(-3, 0), P(3, 0)}}},
      {"straight_spline_on_a_line", Spline({{-3, 1}, {0, 1}, {3, 1}}), Line(-5, 1, 5, 1), {}, {{P(-3, 1), P(3, 1)}}},
      {"spline_touching_circle", Spline({{-3, 1}, {0, 2}, {3, 1}}), Circle(0, 4, 2), {{0, 2, CVCV_TOUCHING}}, {}},
  };
  for (const PairCase& k : vCases) {
    XGeoCurveSeg2* pA = k.fnA();
    XGeoCurveSeg2* pB = k.fnB();
    {
      CvCvInt r(pA, pB);
      Check(r, k, *pA->pCurve(), *pB->pCurve(), k.pcName);
    }
    {
      CvCvInt r(pB, pA);
      Check(r, k, *pB->pCurve(), *pA->pCurve(), std::string(k.pcName) + " (swapped)");
    }
    DeleteIfAllowed(pA);
    DeleteIfAllowed(pB);
  }
}

TEST_F(CvCvIntFreeTest, CoincidentClosedCurvesOverlapAllRound) {
  const std::vector<P> vSquare = {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}, {-2, -2}};
  XLPolyLine2* pA = new XLPolyLine2(nullptr, vSquare.data(), 5);
  const std::vector<P> vTurned = {{2, 2}, {-2, 2}, {-2, -2}, {2, -2}, {2, 2}};
  XLPolyLine2* pB = new XLPolyLine2(nullptr, vTurned.data(), 5);
  CvCvIntRaw raw;
  ASSERT_TRUE(CvCvIntPolyPoly(*pA, *pB, raw));
  ASSERT_EQ(raw.aOverlaps.size(), 1u);
  EXPECT_TRUE(raw.aOverlaps[0].bFull);
  EXPECT_TRUE(raw.aOverlaps[0].bSameSense());
  EXPECT_NEAR(raw.aOverlaps[0].dParA1 - raw.aOverlaps[0].dParA0, 16.0, 1e-12);
  DeleteIfAllowed(pA);
  DeleteIfAllowed(pB);
  // Two closed splines through the same points.
  XGeoCurveSeg2* pS1 = Spline({{-2, 0}, {0, -1}, {2, 0}, {0, 1}}, 1)();
  XGeoCurveSeg2* pS2 = Spline({{-2, 0}, {0, -1}, {2, 0}, {0, 1}}, 1)();
  CvCvInt r(pS1, pS2);
  ASSERT_TRUE(r.bCompute());
  EXPECT_EQ(r.iCount(), 0);
  ASSERT_EQ(r.iOverlapCount(), 1);
  EXPECT_TRUE(r.pOverlapAt(0)->bFull);
  EXPECT_TRUE(r.pOverlapAt(0)->bSameSense());
  DeleteIfAllowed(pS1);
  DeleteIfAllowed(pS2);
}

// F(p) changes sign where a curve crosses the curve F describes.
struct Other {
  const char* pcName;
  std::function<XLCurve2*()> fnMake;
  std::function<double(const XLCurve2&, const P&)> fnSide;
};

// y of a curve that is a graph over x, at x (bisection on its parameter).
double dGraphY(const XLCurve2& c, double x) {
  double t0 = 0.0, t1 = 0.0;
  c.ParRange(t0, t1);
  for (int i = 0; i < 200; ++i) {
    const double m = 0.5 * (t0 + t1);
    if (c.sPos2At(m).x < x) t0 = m;
    else t1 = m;
  }
  return c.sPos2At(0.5 * (t0 + t1)).y;
}

TEST_F(CvCvIntFreeTest, SplineAgainstEveryKindAgreesWithTheSignChangesAlongIt) {
  XLSpline2* pS = new XLSpline2(nullptr, Arr({{-4, -1}, {-2, 1.5}, {0, -1}, {2, 1.2}, {4, -0.5}}), 4, 0);
  const std::vector<Other> vOthers = {
      {"straight", [] { return new XLStraight2(nullptr, P(0, 0.2), UnitVec2(1, 0.05)); },
       [](const XLCurve2& c, const P& p) {
         const XLStraight2& l = static_cast<const XLStraight2&>(c);
         return Cross(Vector2(l.uDirection().x, l.uDirection().y), p - l.sPos2Base());
       }},
      {"circle", [] { return new XLCircle2(nullptr, P(0.3, 0), 1.5); },
       [](const XLCurve2&, const P& p) { return (p - P(0.3, 0)).dLength() - 1.5; }},
      {"ellipse", [] { return new XLEllipse2(nullptr, P(0.5, 0), 3.0, 1.0, 0.0, 1); },
       [](const XLCurve2&, const P& p) { return (p.x - 0.5) * (p.x - 0.5) / 9 + p.y * p.y - 1; }},
      {"polyline",
       [] {
         const std::vector<P> v = {{-5, 0}, {-1, 1}, {1, -1}, {5, 0.5}};
         return new XLPolyLine2(nullptr, v.data(), 4);
       },
       [](const XLCurve2& c, const P& p) { return p.y - dGraphY(c, p.x); }},
      {"spline", [] { return new XLSpline2(nullptr, Arr({{-5, 0.5}, {0, -0.8}, {5, 0.6}}), 3, 0); },
       [](const XLCurve2& c, const P& p) { return p.y - dGraphY(c, p.x); }},
  };
  double t0 = 0.0, t1 = 0.0;
  pS->ParRange(t0, t1);
  for (const Other& k : vOthers) {
    XLCurve2* pB = k.fnMake();
    int iChanges = 0;
    double dPrev = k.fnSide(*pB, pS->sPos2At(t0));
    const int n = 4000;
    for (int i = 1; i <= n; ++i) {
      const double d = k.fnSide(*pB, pS->sPos2At(t0 + (t1 - t0) * i / n));
      if ((d > 0) != (dPrev > 0)) ++iChanges;
      dPrev = d;
    }
    ASSERT_GT(iChanges, 0) << k.pcName;
    for (int iOrder = 0; iOrder < 2; ++iOrder) {
      const std::string sWhat = std::string(k.pcName) + (iOrder ? " (swapped)" : "");
      CvCvInt r(iOrder ? pB : static_cast<XLCurve2*>(pS), iOrder ? static_cast<XLCurve2*>(pS) : pB);
      ASSERT_TRUE(r.bCompute()) << sWhat;
      EXPECT_EQ(r.iCount(), iChanges) << sWhat;
      EXPECT_EQ(r.iOverlapCount(), 0) << sWhat;
      for (int32_t i = 0; i < r.iCount(); ++i) {
        const CvCvIntPt* p = r.pAt(i);
        EXPECT_LE((r.pCurveA()->sPos2At(p->dParA()) - p->sPos2()).dLength(), TOL) << sWhat;
        EXPECT_LE((r.pCurveB()->sPos2At(p->dParB()) - p->sPos2()).dLength(), TOL) << sWhat;
        EXPECT_EQ(p->eKind(), CVCV_CROSSING) << sWhat;
      }
    }
    DeleteIfAllowed(pB);
  }
  DeleteIfAllowed(pS);
}

// ---------------------------------------------------------------- self-intersections

// Self-crossings of a dense polyline through the curve within [t0, t1]:
// the parameter pairs, found independently of the routines under test.
std::vector<std::pair<double, double>> BruteSelfCrossings(const XLCurve2& c, double t0, double t1, bool bClosed) {
  const int n = 3000;
  std::vector<P> v;
  for (int i = 0; i <= n; ++i) v.push_back(c.sPos2At(t0 + (t1 - t0) * i / n));
  std::vector<std::pair<double, double>> vOut;
  for (int i = 0; i < n; ++i) {
    for (int j = i + 2; j < n; ++j) {
      if (bClosed && i == 0 && j == n - 1) continue;
      const Vector2 u = v[i + 1] - v[i], w = v[j + 1] - v[j];
      const double d = Cross(u, w);
      if (d == 0.0) continue;
      const Vector2 q = v[j] - v[i];
      const double s1 = Cross(q, w) / d, s2 = Cross(q, u) / d;
      if (s1 >= 0 && s1 < 1 && s2 >= 0 && s2 < 1)
        vOut.push_back({t0 + (t1 - t0) * (i + s1) / n, t0 + (t1 - t0) * (j + s2) / n});
    }
  }
  return vOut;
}

struct SelfCase {
  const char* pcName;
  SegMaker fn;
  std::vector<ExpPt> aPts;  // for splines: taken from the dense polyline
  int iOverlaps;
};

TEST_F(CvCvIntFreeTest, SelfIntersectionsOfPolylinesAndSplines) {
  const std::vector<SelfCase> vCases = {
      {"polyline_crossing_itself", Poly({{0, 0}, {2, 2}, {2, 0}, {0, 2}}), {{1, 1, CVCV_CROSSING}}, 0},
      {"closed_square", Poly({{-2, -2}, {2, -2}, {2, 2}, {-2, 2}, {-2, -2}}, 1), {}, 0},
      {"polyline_ending_on_itself", Poly({{0, 0}, {4, 0}, {4, 2}, {2, 0}}), {{2, 0, ANY_KIND}}, 0},
      {"polyline_folding_back", Poly({{0, 0}, {2, 0}, {1, 0}}), {}, 1},
      {"polyline_through_one_place_three_times",
       Poly({{-1, 0}, {1, 0}, {1, 1}, {0, 0.5}, {0, -0.5}, {-0.5, -1}, {0.5, 1}}),
       {{0, 0, ANY_KIND}, {0, 0, ANY_KIND}, {0, 0, ANY_KIND}, {1.0 / 3, 2.0 / 3, CVCV_CROSSING}}, 0},
      {"spline_of_order_two_crossing_itself", SplineCtl({{0, 0}, {2, 2}, {2, 0}, {0, 2}}, 2),
       {{1, 1, CVCV_CROSSING}}, 0},
      {"spline_tangled", Spline({{-2, 0}, {1, 1.5}, {0, 2.5}, {-1, 1.5}, {2, 0}}), {}, 0},
      {"closed_spline_figure_eight", Spline({{-2, 0}, {-1, 1}, {1, -1}, {2, 0}, {1, 1}, {-1, -1}}, 1), {}, 0},
      {"closed_spline_round", Spline({{-2, 0}, {0, -1}, {2, 0}, {0, 1}}, 1), {}, 0},
      {"open_spline_without_loop", Spline({{-3, 0}, {-1, 2}, {1, -2}, {3, 0}}), {}, 0},
  };
  for (const SelfCase& k : vCases) {
    XGeoCurveSeg2* pSeg = k.fn();
    const XLCurve2& c = *pSeg->pCurve();
    std::vector<ExpPt> vExp = k.aPts;
    const bool bCurved = c.bIsKindOf(XLSpline2::ClassObj()) && static_cast<const XLSpline2&>(c).iK() > 2;
    if (bCurved) {
      double t0 = 0.0, t1 = 0.0;
      c.ParRange(t0, t1);
      for (const auto& [a, b] : BruteSelfCrossings(c, t0, t1, c.dPeriod() > 0.0)) {
        const P p = c.sPos2At(a);
        vExp.push_back({p.x, p.y, CVCV_CROSSING});
      }
    }
    int bFlag = 7;
    CvCvInt r(pSeg, &bFlag);
    EXPECT_EQ(bFlag, 0) << k.pcName;
    ASSERT_TRUE(r.bCompute()) << k.pcName;
    ASSERT_EQ(r.iCount(), static_cast<int32_t>(vExp.size())) << k.pcName;
    for (int32_t i = 0; i < r.iCount(); ++i) {
      const CvCvIntPt* p = r.pAt(i);
      EXPECT_LT(p->dParA(), p->dParB()) << k.pcName;
      EXPECT_GT(c.dLength(p->dParA(), p->dParB()), 10 * TOL) << k.pcName;
      EXPECT_LE((c.sPos2At(p->dParA()) - c.sPos2At(p->dParB())).dLength(), TOL) << k.pcName;
      bool bFound = false;
      for (const ExpPt& f : vExp) {
        if (!bNear(p->sPos2(), P(f.x, f.y), bCurved ? 1e-4 : 1e-7)) continue;
        bFound = true;
        if (f.eKind != ANY_KIND) {
          EXPECT_EQ(p->eKind(), f.eKind) << k.pcName;
        }
      }
      EXPECT_TRUE(bFound) << k.pcName << " point " << p->sPos2().x << "," << p->sPos2().y;
    }
    EXPECT_EQ(r.iOverlapCount(), k.iOverlaps) << k.pcName;
    DeleteIfAllowed(pSeg);
  }
}

TEST_F(CvCvIntFreeTest, SelfIntersectionsOnlyWithinTheSegment) {
  // The points of a part are those of the whole with both parameters in it.
  auto check = [](XGeoCurveSeg2* pWhole, auto fnPart, const std::vector<std::pair<double, double>>& vRanges) {
    int bFlag = 1;
    CvCvInt whole(pWhole, &bFlag);
    ASSERT_GT(whole.iCount(), 0);
    for (const auto& [d0, d1] : vRanges) {
      XGeoCurveSeg2* pPart = fnPart(d0, d1);
      int iExpected = 0;
      for (int32_t i = 0; i < whole.iCount(); ++i) {
        const double a = whole.pAt(i)->dParA(), b = whole.pAt(i)->dParB();
        if (a >= std::min(d0, d1) && b <= std::max(d0, d1)) ++iExpected;
      }
      CvCvInt part(pPart, &bFlag);
      EXPECT_EQ(bFlag, 0);
      EXPECT_EQ(part.iCount(), iExpected) << d0 << ".." << d1;
      DeleteIfAllowed(pPart);
    }
  };
  XGeoSplineSeg2* pSpl = new XGeoSplineSeg2(nullptr, Arr({{-2, 0}, {1, 1.5}, {0, 2.5}, {-1, 1.5}, {2, 0}}), 4, 0);
  XLSpline2* pSplCarrier = static_cast<XLSpline2*>(pSpl->pCurve());
  double k0 = 0.0, k1 = 0.0;
  pSplCarrier->ParRange(k0, k1);
  const double h = 0.5 * (k0 + k1);
  check(pSpl, [&](double d0, double d1) { return new XGeoSplineSeg2(pSplCarrier, limited_Arc, d0, d1); },
        {{k0, h}, {h, k1}, {0.4, 8.2}, {0.8, 9.1}, {k1, k0}});
  // A polyline part that leaves out one of the two crossing legs.
  XGeoPolyLineSeg2* pPoly = static_cast<XGeoPolyLineSeg2*>(Poly({{0, 0}, {2, 2}, {2, 0}, {0, 2}})());
  XLPolyLine2* pPolyCarrier = static_cast<XLPolyLine2*>(pPoly->pCurve());
  check(pPoly, [&](double d0, double d1) { return new XGeoPolyLineSeg2(pPolyCarrier, limited_Arc, d0, d1); },
        {{0.0, 5.0}, {0.5, 6.0}, {1.0, 2 * std::sqrt(8.0) + 2.0}, {2 * std::sqrt(8.0) + 2.0, 1.0}});
  DeleteIfAllowed(pPoly);
  DeleteIfAllowed(pSpl);
}

TEST_F(CvCvIntFreeTest, CarriersThatCannotMeetThemselvesLeaveTheFlag) {
  for (const SegMaker& fn : std::vector<SegMaker>{Line(0, 0, 1, 1), Circle(0, 0, 1), Ellipse(0, 0, 2, 1)}) {
    XGeoCurveSeg2* pSeg = fn();
    int bFlag = 7;
    CvCvInt r(pSeg, &bFlag);
    EXPECT_EQ(bFlag, 7);
    EXPECT_TRUE(r.bCompute());
    EXPECT_EQ(r.iCount(), 0);
    DeleteIfAllowed(pSeg);
  }
  // The routines refuse carriers of other kinds.
  XGeoCurveSeg2* pLine = Line(0, 0, 1, 1)();
  CvCvIntRaw raw;
  EXPECT_FALSE(CvCvIntPolySelf(*pLine, raw));
  EXPECT_FALSE(CvCvIntSplineSelf(*pLine, raw));
  EXPECT_FALSE(CvCvIntPolyPoly(*pLine->pCurve(), *pLine->pCurve(), raw));
  EXPECT_FALSE(CvCvIntSplineCurve(*pLine->pCurve(), *pLine->pCurve(), raw));
  DeleteIfAllowed(pLine);
}

}  // namespace
