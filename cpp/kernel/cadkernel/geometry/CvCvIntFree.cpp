#include "kernel/cadkernel/geometry/CvCvIntFree.h"

#include <sisl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>
#include <vector>

#include "kernel/cadkernel/geometry/SISLInterface.h"
#include "kernel/cadkernel/geometry/XGeoCurveSeg2.h"
#include "kernel/cadkernel/geometry/XLCircle2.h"
#include "kernel/cadkernel/geometry/XLEllipse2.h"
#include "kernel/cadkernel/geometry/XLPolyLine2.h"
#include "kernel/cadkernel/geometry/XLSpline2.h"
#include "kernel/cadkernel/geometry/XLStraight2.h"
#include "kernel/syskernel/arithmetic/Resolution.h"

namespace {

constexpr double D_PI = std::numbers::pi;
// Computational resolution handed to the spline library.
constexpr double D_EPSCO = 1e-15;
// Largest turn of the tangent within one arc of a spline cut for its
// self-intersections.
constexpr double D_ARC_TURN = 0.5 * D_PI;
// Tangent samples per knot interval when cutting a spline into arcs.
constexpr int I_TURN_SAMPLES = 16;

double dTol() { return Resolution::rSystem()._dMinDistance; }

double dDist(const Position2& p, const Position2& q) { return (p - q).dLength(); }

// The length of a carrier between two parameters, for comparisons with the
// resolution: exact for polylines, else the sum of 32 chords (a spline's
// own length is a costly library call).
double dArcLen(const XLCurve2& c, double a, double b) {
  if (c.bIsKindOf(XLPolyLine2::ClassObj())) return c.dLength(a, b);
  constexpr int N = 32;
  double dSum = 0.0;
  Position2 p = c.sPos2At(a);
  for (int i = 1; i <= N; ++i) {
    const Position2 q = c.sPos2At(a + (b - a) * i / N);
    dSum += dDist(p, q);
    p = q;
  }
  return dSum;
}

// The parameter of the carrier point nearest to a position (0 when none).
double dParOn(const XLCurve2& c, const Position2& p) {
  double t = 0.0;
  if (!c.bClosestPar(p, t)) t = 0.0;
  return t;
}

// A carrier of no length (a polyline or spline that is a point): its point.
bool bPointCarrier(const XLCurve2& c, Position2& rPoint) {
  if (c.eArcType() != null_Arc) return false;
  double d0 = 0.0, d1 = 0.0;
  c.ParRange(d0, d1);
  rPoint = c.sPos2At(d0);
  return true;
}

// A carrier that is a point meets the other where it lies on it.
void PointOnCurve(const XLCurve2& rPointCarrier, const Position2& p, const XLCurve2& rOther, bool bPointIsA,
                  CvCvIntRaw& rOut) {
  double t = 0.0;
  if (!rOther.bClosestPar(p, t) || dDist(rOther.sPos2At(t), p) > dTol()) return;
  double d0 = 0.0, d1 = 0.0;
  rPointCarrier.ParRange(d0, d1);
  if (bPointIsA) rOut.AddHit(d0, t, p);
  else rOut.AddHit(t, d0, p);
}

// ---------------------------------------------------------------- polyline legs

// A leg of a polyline with a length: ends, carrier parameters of the ends,
// length and unit direction.
struct Leg {
  Position2 p0, p1;
  double t0 = 0.0, t1 = 0.0;
  double dLen = 0.0;
  Vector2 u;
  // The carrier parameter at a distance along the leg.
  double dParAt(double dAlong) const { return t0 + (t1 - t0) * (dAlong / dLen); }
  // The carrier parameter of the leg point nearest to a position.
  double dParOf(const Position2& p) const { return dParAt(std::clamp((p - p0) * u, 0.0, dLen)); }
  double dDistanceTo(const Position2& p) const {
    const double s = std::clamp((p - p0) * u, 0.0, dLen);
    return dDist(p0 + u * s, p);
  }
};

std::vector<Leg> LegsOf(const XLPolyLine2& c) {
  std::vector<Leg> v;
  const int32_t n = c.iVertexCount();
  for (int32_t k = 0; k + 1 < n; ++k) {
    Leg p;
    p.p0 = c.sVertexGet(k);
    p.p1 = c.sVertexGet(k + 1);
    p.dLen = dDist(p.p0, p.p1);
    if (!(p.dLen > 0.0)) continue;
    p.t0 = c.dParOfVertex(k);
    p.t1 = c.dParOfVertex(k + 1);
    if (!(p.t1 > p.t0)) continue;
    p.u = (p.p1 - p.p0) / p.dLen;
    v.push_back(p);
  }
  return v;
}

const XLPolyLine2* pPoly(const XLCurve2& c) {
  return c.bIsKindOf(XLPolyLine2::ClassObj()) ? static_cast<const XLPolyLine2*>(&c) : nullptr;
}
const XLSpline2* pSpline(const XLCurve2& c) {
  return c.bIsKindOf(XLSpline2::ClassObj()) ? static_cast<const XLSpline2*>(&c) : nullptr;
}

// The legs of a spline of order 2, which is the chain of its control
// points, each leg linear in the parameter over its knot interval; false
// for other splines (or when the curve does not pass its control points at
// the knots, which a usable order-2 spline always does).
bool bLinearSplineLegs(const XLSpline2& s, std::vector<Leg>& rv) {
  rv.clear();
  if (s.iK() != 2 || s.eArcType() == null_Arc) return false;
  const int32_t n = s.iN();
  const double* pKnots = s.pdKnots();
  const double* pCoef = s.pdCoef();
  if (!pKnots || !pCoef || n < 2) return false;
  for (int32_t i = 0; i + 1 < n; ++i) {
    Leg p;
    p.p0 = Position2(pCoef[2 * i], pCoef[2 * i + 1]);
    p.p1 = Position2(pCoef[2 * i + 2], pCoef[2 * i + 3]);
    p.t0 = pKnots[i + 1];
    p.t1 = pKnots[i + 2];
    if (dDist(s.sPos2At(p.t0), p.p0) > 1e-9 * (1.0 + std::fabs(p.p0.x) + std::fabs(p.p0.y))) return false;
    p.dLen = dDist(p.p0, p.p1);
    if (!(p.dLen > 0.0) || !(p.t1 > p.t0)) continue;
    p.u = (p.p1 - p.p0) / p.dLen;
    rv.push_back(p);
  }
  return !rv.empty();
}

// The straight legs of a polyline or of a spline of order 2; false for
// other carriers.
bool bLegsOf(const XLCurve2& c, std::vector<Leg>& rv) {
  if (const XLPolyLine2* p = pPoly(c)) {
    rv = LegsOf(*p);
    return true;
  }
  if (const XLSpline2* s = pSpline(c)) return bLinearSplineLegs(*s, rv);
  return false;
}

bool bBoxesApart(const Leg& a, const Leg& b, double dMargin) {
  return std::max(a.p0.x, a.p1.x) + dMargin < std::min(b.p0.x, b.p1.x) ||
         std::max(b.p0.x, b.p1.x) + dMargin < std::min(a.p0.x, a.p1.x) ||
         std::max(a.p0.y, a.p1.y) + dMargin < std::min(b.p0.y, b.p1.y) ||
         std::max(b.p0.y, b.p1.y) + dMargin < std::min(a.p0.y, a.p1.y);
}

bool bOpposite(double d0, double d1, double dTolerance) {
  return (d0 > dTolerance && d1 < -dTolerance) || (d0 < -dTolerance && d1 > dTolerance);
}

// A leg against the whole line of a straight carrier.
void LegLine(const Leg& pc, const XLStraight2& rLine, CvCvIntRaw& rOut) {
  const double dTolerance = dTol();
  const Position2 b = rLine.sPos2Base();
  const Vector2 u(rLine.uDirection().x, rLine.uDirection().y);
  const double d0 = Cross(u, pc.p0 - b);
  const double d1 = Cross(u, pc.p1 - b);
  const bool bOn0 = std::fabs(d0) <= dTolerance;
  const bool bOn1 = std::fabs(d1) <= dTolerance;
  if (bOn0 && bOn1) {
    rOut.AddOverlap(pc.t0, pc.t1, dParOn(rLine, pc.p0), dParOn(rLine, pc.p1));
    return;
  }
  if (bOn0) rOut.AddHit(pc.t0, dParOn(rLine, pc.p0), pc.p0);
  if (bOn1) rOut.AddHit(pc.t1, dParOn(rLine, pc.p1), pc.p1);
  if (bOpposite(d0, d1, dTolerance)) {
    const double s = d0 / (d0 - d1);
    const Position2 p = pc.p0 + (pc.p1 - pc.p0) * s;
    rOut.AddHit(pc.dParAt(s * pc.dLen), dParOn(rLine, p), p, CVCV_CROSSING);
  }
}

// Two legs: a point where they meet or touch, or the common part of
// collinear legs as an overlap (A's parameters ascending).
void LegLeg(const Leg& a, const Leg& b, CvCvIntRaw& rOut) {
  const double dTolerance = dTol();
  if (bBoxesApart(a, b, dTolerance)) return;
  // Collinear: judged against the line of the longer leg.
  const bool bRefA = a.dLen >= b.dLen;
  const Leg& r = bRefA ? a : b;
  const Leg& o = bRefA ? b : a;
  const double dO0 = Cross(r.u, o.p0 - r.p0);
  const double dO1 = Cross(r.u, o.p1 - r.p0);
  if (std::fabs(dO0) <= dTolerance && std::fabs(dO1) <= dTolerance) {
    const double l0 = (o.p0 - r.p0) * r.u;
    const double l1 = (o.p1 - r.p0) * r.u;
    const double lo = std::max(0.0, std::min(l0, l1));
    const double hi = std::min(r.dLen, std::max(l0, l1));
    if (hi - lo < -dTolerance) return;
    if (hi - lo <= dTolerance) {
      const Position2 p = r.p0 + r.u * (0.5 * (lo + hi));
      rOut.AddHit(a.dParOf(p), b.dParOf(p), p);
      return;
    }
    const Position2 pLo = r.p0 + r.u * lo;
    const Position2 pHi = r.p0 + r.u * hi;
    double a0 = a.dParOf(pLo), a1 = a.dParOf(pHi);
    double b0 = b.dParOf(pLo), b1 = b.dParOf(pHi);
    if (a0 > a1) {
      std::swap(a0, a1);
      std::swap(b0, b1);
    }
    rOut.AddOverlap(a0, a1, b0, b1);
    return;
  }
  // Ends lying on the other leg.
  if (b.dDistanceTo(a.p0) <= dTolerance) rOut.AddHit(a.t0, b.dParOf(a.p0), a.p0);
  if (b.dDistanceTo(a.p1) <= dTolerance) rOut.AddHit(a.t1, b.dParOf(a.p1), a.p1);
  if (a.dDistanceTo(b.p0) <= dTolerance) rOut.AddHit(a.dParOf(b.p0), b.t0, b.p0);
  if (a.dDistanceTo(b.p1) <= dTolerance) rOut.AddHit(a.dParOf(b.p1), b.t1, b.p1);
  // A proper crossing.
  const double dA0 = Cross(b.u, a.p0 - b.p0), dA1 = Cross(b.u, a.p1 - b.p0);
  const double dB0 = Cross(a.u, b.p0 - a.p0), dB1 = Cross(a.u, b.p1 - a.p0);
  if (bOpposite(dA0, dA1, dTolerance) && bOpposite(dB0, dB1, dTolerance)) {
    const double s = dA0 / (dA0 - dA1);
    const Position2 p = a.p0 + (a.p1 - a.p0) * s;
    rOut.AddHit(a.dParAt(s * a.dLen), b.dParOf(p), p, CVCV_CROSSING);
  }
}

// A conic carrier as centre, axes and radii: c + ra·cos t·u + rb·sin t·v.
struct Conic {
  Position2 c;
  Vector2 u, v;
  double ra = 0.0, rb = 0.0;
};

bool bConicOf(const XLCurve2& rCurve, Conic& k) {
  if (rCurve.bIsKindOf(XLCircle2::ClassObj())) {
    const XLCircle2& c = static_cast<const XLCircle2&>(rCurve);
    k.c = c.sPos2Center();
    k.u = Vector2(c.uRef().x, c.uRef().y);
    k.ra = k.rb = c.dRadius();
  } else if (rCurve.bIsKindOf(XLEllipse2::ClassObj())) {
    const XLEllipse2& e = static_cast<const XLEllipse2&>(rCurve);
    k.c = e.sPos2Center();
    k.u = Vector2(e.uAxis().x, e.uAxis().y);
    k.ra = e.dRadAxis();
    k.rb = e.dRadCross();
  } else {
    return false;
  }
  k.v = Vector2(-k.u.y, k.u.x);
  return true;
}

// A leg against a circle or an ellipse. The two points of the conic whose
// tangents are parallel to the leg bound it across the leg's line: a
// point within the minimum distance of the line is a touching point, points
// on both sides mean two crossings.
void LegConic(const Leg& pc, const Conic& k, const XLCurve2& rConic, CvCvIntRaw& rOut) {
  const double dTolerance = dTol();
  if (!(k.ra > dTolerance) || !(k.rb > dTolerance)) {
    // A conic flattened to (less than) the resolution: its long axis.
    Leg axis;
    const double dR = std::max(k.ra, k.rb);
    const Vector2 w = k.ra >= k.rb ? k.u : k.v;
    axis.p0 = k.c - w * dR;
    axis.p1 = k.c + w * dR;
    axis.dLen = 2.0 * dR;
    if (!(axis.dLen > 0.0)) {
      if (pc.dDistanceTo(k.c) <= dTolerance) rOut.AddHit(pc.dParOf(k.c), dParOn(rConic, k.c), k.c);
      return;
    }
    axis.u = w;
    axis.t1 = axis.dLen;
    CvCvIntRaw raw;
    LegLeg(pc, axis, raw);
    for (const CvCvIntHit& h : raw.aHits) rOut.AddHit(h.dParA, dParOn(rConic, h.sPos2), h.sPos2);
    for (const CvCvIntOverlap& o : raw.aOverlaps) {
      const Position2 p = pc.p0 + pc.u * ((o.dParA0 - pc.t0) / (pc.t1 - pc.t0) * pc.dLen);
      rOut.AddHit(o.dParA0, dParOn(rConic, p), p);
    }
    return;
  }
  const Vector2 w = pc.u;
  const double ts = std::atan2(k.rb * Cross(k.v, w), k.ra * Cross(k.u, w));
  const Position2 t0 = k.c + k.u * (k.ra * std::cos(ts)) + k.v * (k.rb * std::sin(ts));
  const Position2 t1 = k.c - (t0 - k.c);
  const double s0 = Cross(w, t0 - pc.p0);
  const double s1 = Cross(w, t1 - pc.p0);
  if (std::fabs(s0) <= dTolerance || std::fabs(s1) <= dTolerance) {
    const Position2 t = std::fabs(s0) <= std::fabs(s1) ? t0 : t1;
    const double l = (t - pc.p0) * w;
    if (l < -dTolerance || l > pc.dLen + dTolerance) return;
    const double lc = std::clamp(l, 0.0, pc.dLen);
    const Position2 p = (l >= 0.0 && l <= pc.dLen) ? t : pc.p0 + w * lc;
    rOut.AddHit(pc.dParAt(lc), dParOn(rConic, p), p);
    return;
  }
  if (!((s0 > 0.0) != (s1 > 0.0))) return;
  // q(l) = p0 + l·w in the frame where the conic is the unit circle.
  const Vector2 d = pc.p0 - k.c;
  const double x0 = (d * k.u) / k.ra, y0 = (d * k.v) / k.rb;
  const double xw = (w * k.u) / k.ra, yw = (w * k.v) / k.rb;
  const double qa = xw * xw + yw * yw;
  const double qb = 2.0 * (x0 * xw + y0 * yw);
  const double qc = x0 * x0 + y0 * y0 - 1.0;
  if (!(qa > 0.0)) return;
  const double dDisc = std::sqrt(std::max(0.0, qb * qb - 4.0 * qa * qc));
  const double q = -0.5 * (qb + (qb >= 0.0 ? dDisc : -dDisc));
  double l1 = q / qa;
  double l2 = q != 0.0 ? qc / q : l1;
  if (l1 > l2) std::swap(l1, l2);
  for (double l : {l1, l2}) {
    if (l < -dTolerance || l > pc.dLen + dTolerance) continue;
    const double lc = std::clamp(l, 0.0, pc.dLen);
    const Position2 p = pc.p0 + w * lc;
    const bool bInside = l > dTolerance && l < pc.dLen - dTolerance;
    rOut.AddHit(pc.dParAt(lc), dParOn(rConic, p), p, bInside ? CVCV_CROSSING : CVCV_UNKNOWN);
  }
}

// Overlaps of neighbouring legs that continue each other become one; on
// a closed A the stretch across its seam too, and one all round is a full
// overlap.
void MergeOverlaps(std::vector<CvCvIntOverlap>& rv, double dPeriodA, double dPeriodB) {
  if (rv.size() < 2 && !(dPeriodA > 0.0)) return;
  std::sort(rv.begin(), rv.end(),
            [](const CvCvIntOverlap& x, const CvCvIntOverlap& y) { return x.dParA0 < y.dParA0; });
  auto same = [](double x, double y, double dPeriod) {
    const double e = 1e-9 * (1.0 + std::fabs(x) + std::fabs(y));
    if (std::fabs(x - y) <= e) return true;
    return dPeriod > 0.0 && std::fabs(std::fabs(x - y) - dPeriod) <= e + 1e-9 * dPeriod;
  };
  std::vector<CvCvIntOverlap> v;
  for (const CvCvIntOverlap& o : rv) {
    if (!v.empty() && same(v.back().dParA1, o.dParA0, 0.0) && same(v.back().dParB1, o.dParB0, dPeriodB)) {
      v.back().dParA1 = o.dParA1;
      v.back().dParB1 = v.back().dParB1 + (o.dParB1 - o.dParB0);
    } else {
      v.push_back(o);
    }
  }
  if (dPeriodA > 0.0 && v.size() > 1 && same(v.back().dParA1 - dPeriodA, v.front().dParA0, 0.0) &&
      same(v.back().dParB1, v.front().dParB0, dPeriodB)) {
    // The last stretch runs on into the first: one stretch from the last's
    // start across the seam.
    CvCvIntOverlap& f = v.front();
    const CvCvIntOverlap l = v.back();
    f.dParB1 = l.dParB1 + (f.dParB1 - f.dParB0);
    f.dParB0 = l.dParB0;
    f.dParA1 = f.dParA1 + dPeriodA;
    f.dParA0 = l.dParA0;
    v.pop_back();
  }
  for (CvCvIntOverlap& o : v) {
    if (dPeriodA > 0.0 && o.dParA1 - o.dParA0 >= dPeriodA * (1.0 - 1e-12)) {
      o.bFull = true;
      o.bFullSameSense = o.dParB1 >= o.dParB0;
      o.dParA1 = o.dParA0 + dPeriodA;
      o.dParB1 = o.dParB0;
    }
  }
  rv = v;
}

// True when one of the carriers is a point: the answer is whether it lies
// on the other.
bool bPointCase(const XLCurve2& rA, const XLCurve2& rB, CvCvIntRaw& rOut) {
  Position2 p;
  if (bPointCarrier(rA, p)) {
    PointOnCurve(rA, p, rB, true, rOut);
    return true;
  }
  if (bPointCarrier(rB, p)) {
    PointOnCurve(rB, p, rA, false, rOut);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- splines

// What a spline-library intersection delivers, freed with it.
struct SislAnswer {
  int jpt = 0;
  double* gpar1 = nullptr;
  double* gpar2 = nullptr;
  int jcrv = 0;
  SISLIntcurve** wcurve = nullptr;
  int jstat = 0;
  SislAnswer() = default;
  SislAnswer(const SislAnswer&) = delete;
  SislAnswer& operator=(const SislAnswer&) = delete;
  ~SislAnswer() {
    if (gpar1) std::free(gpar1);
    if (gpar2) std::free(gpar2);
    if (wcurve) freeIntcrvlist(wcurve, jcrv);
  }
};

// A point of the spline at a (and of B near bGuess when that fits) refined
// on the exact carriers; dropped when the curves are farther apart than the
// resolution there.
void AddSplineHit(const XLCurve2& rS, double a, const XLCurve2& rB, const double* pdGuess, CvCvIntRaw& rOut) {
  const Position2 p = rS.sPos2At(a);
  double b = 0.0;
  if (pdGuess && dDist(rB.sPos2At(*pdGuess), p) <= dTol()) {
    b = *pdGuess;
  } else if (!rB.bClosestPar(p, b)) {
    return;
  }
  double a2 = a, b2 = b;
  if (bCvCvIntRefine(rS, rB, a2, b2)) {
    a = a2;
    b = b2;
  } else if (dDist(rS.sPos2At(a), rB.sPos2At(b)) > dTol()) {
    return;
  }
  rOut.AddHit(a, b, rS.sPos2At(a));
}

// The intersection curves of the library as overlaps (A ascending); one of
// no length as a point.
void AddSplineOverlaps(const XLCurve2& rS, const XLCurve2& rB, const SislAnswer& r, CvCvIntRaw& rOut) {
  for (int i = 0; i < r.jcrv; ++i) {
    const SISLIntcurve* pc = r.wcurve[i];
    if (!pc || pc->ipoint < 1 || !pc->epar1) continue;
    const int n = pc->ipoint;
    double a0 = pc->epar1[0];
    double a1 = pc->epar1[(n - 1) * pc->ipar1];
    const bool bHaveB = pc->ipar2 >= 1 && pc->epar2;
    double g0 = bHaveB ? pc->epar2[0] : 0.0;
    double g1 = bHaveB ? pc->epar2[(n - 1) * pc->ipar2] : 0.0;
    if (a0 > a1) {
      std::swap(a0, a1);
      std::swap(g0, g1);
    }
    const Position2 p0 = rS.sPos2At(a0), p1 = rS.sPos2At(a1);
    if (dDist(p0, p1) <= dTol() && dArcLen(rS, a0, a1) <= dTol()) {
      AddSplineHit(rS, a0, rB, bHaveB ? &g0 : nullptr, rOut);
      continue;
    }
    double b0 = 0.0, b1 = 0.0;
    if (!(bHaveB && dDist(rB.sPos2At(g0), p0) <= dTol())) g0 = dParOn(rB, p0);
    if (!(bHaveB && dDist(rB.sPos2At(g1), p1) <= dTol())) g1 = dParOn(rB, p1);
    b0 = g0;
    b1 = g1;
    rOut.AddOverlap(a0, a1, b0, b1);
  }
}

// The spline form of a carrier for the library (null when none).
SISLCurvePtr CurveFormOf(const XLCurve2& c) { return SISLCurvePtr(SISLInterface::pCurveOf(&c)); }

// The parameter on a spline-form curve of a carrier is the carrier's own
// for splines and polylines (their forms keep it); conic forms have their
// own parametrisation, and their points are mapped by position.
bool bNativeForm(const XLCurve2& c) { return pSpline(c) || pPoly(c); }

// Arcs of a spline range that turn by at most D_ARC_TURN each: their
// parameter bounds in running order.
std::vector<double> TurnCuts(const XLSpline2& s, double lo, double hi) {
  std::vector<double> vSamples = {lo};
  const int32_t nKnots = s.iN() + s.iK();
  const double* pKnots = s.pdKnots();
  std::vector<double> vKnots = {lo, hi};
  for (int32_t i = 0; pKnots && i < nKnots; ++i)
    if (pKnots[i] > lo && pKnots[i] < hi) vKnots.push_back(pKnots[i]);
  std::sort(vKnots.begin(), vKnots.end());
  vKnots.erase(std::unique(vKnots.begin(), vKnots.end()), vKnots.end());
  vSamples.clear();
  for (size_t k = 0; k + 1 < vKnots.size(); ++k)
    for (int i = 0; i < I_TURN_SAMPLES; ++i)
      vSamples.push_back(vKnots[k] + (vKnots[k + 1] - vKnots[k]) * i / I_TURN_SAMPLES);
  vSamples.push_back(hi);
  std::vector<double> vCuts = {lo};
  double dTurn = 0.0;
  Vector2 dPrev = s.sVec2Deriv1At(vSamples.front());
  for (size_t i = 1; i < vSamples.size(); ++i) {
    const Vector2 d = s.sVec2Deriv1At(vSamples[i]);
    double dAngle = D_PI;  // a vanishing tangent (cusp) counts as a half turn
    if (d.dLength() > 0.0 && dPrev.dLength() > 0.0) dAngle = std::atan2(std::fabs(Cross(dPrev, d)), dPrev * d);
    if (dTurn + dAngle > D_ARC_TURN && vSamples[i - 1] > vCuts.back()) {
      vCuts.push_back(vSamples[i - 1]);
      dTurn = dAngle;
    } else {
      dTurn += dAngle;
    }
    dPrev = d;
  }
  if (hi > vCuts.back()) vCuts.push_back(hi);
  return vCuts;
}

// The window of a segment's range on its carrier: from d0 to d1 ≥ d0 in the
// carrier's sense, bWhole for a whole closed curve.
bool bWindowOf(const XGeoCurveSeg2& rSeg, double& rd0, double& rd1, bool& rbWhole) {
  const XLCurve2* c = rSeg.pCurve();
  const double dPeriod = c->dPeriod();
  rbWhole = false;
  switch (rSeg.eArcType()) {
    case null_Arc:
      rd0 = rd1 = rSeg.dParStart();
      return true;
    case limited_Arc:
      rd0 = rSeg.dParStart();
      rd1 = rSeg.dParEnd();
      if (dPeriod > 0.0) {
        rd1 = c->dParInPeriod(rd1, rd0);
      } else if (rd1 < rd0) {
        std::swap(rd0, rd1);
      }
      return true;
    case full_Arc:
    case closed_Arc:
    case periodic_Arc:
    case infinite_Arc: {
      double k0 = 0.0, k1 = 0.0;
      c->ParRange(k0, k1);
      if (dPeriod > 0.0) {
        rd0 = rSeg.eArcType() == infinite_Arc ? k0 : rSeg.dParStart();
        rd1 = rd0 + dPeriod;
        rbWhole = true;
      } else {
        rd0 = std::min(k0, k1);
        rd1 = std::max(k0, k1);
      }
      return true;
    }
    default:
      return false;
  }
}

// A self-intersection found on a carrier: both parameters brought into the
// window (false when one lies outside), A the smaller.
bool bIntoWindow(const XLCurve2& c, double d0, double d1, double& a, double& b) {
  const double dPeriod = c.dPeriod();
  const double e = 1e-12 * (1.0 + std::fabs(d0) + std::fabs(d1));
  for (double* p : {&a, &b}) {
    if (dPeriod > 0.0) {
      *p = c.dParInPeriod(*p, d0);
      if (*p > d1 + e && *p - dPeriod >= d0 - e) *p -= dPeriod;
    }
    if (*p < d0 - e || *p > d1 + e) return false;
  }
  if (b < a) std::swap(a, b);
  return true;
}

// Drops self-intersection points found twice (by neighbouring legs).
void DedupeSelf(const XLCurve2& c, CvCvIntRaw& r) {
  std::vector<CvCvIntHit> v;
  for (const CvCvIntHit& h : r.aHits) {
    bool bKnown = false;
    for (const CvCvIntHit& k : v)
      if (dArcLen(c, h.dParA, k.dParA) <= dTol() && dArcLen(c, h.dParB, k.dParB) <= dTol()) bKnown = true;
    if (!bKnown) v.push_back(h);
  }
  r.aHits = v;
}

}  // namespace

namespace {

// Straight legs of A against a carrier B: a straight, a conic or another
// chain of legs; false when B is none of these.
bool bLegsAgainst(const XLCurve2& rA, const std::vector<Leg>& va, const XLCurve2& rB, CvCvIntRaw& rOut) {
  Conic k;
  std::vector<Leg> vb;
  if (rB.bIsKindOf(XLStraight2::ClassObj())) {
    for (const Leg& pc : va) LegLine(pc, static_cast<const XLStraight2&>(rB), rOut);
  } else if (bConicOf(rB, k)) {
    for (const Leg& pc : va) LegConic(pc, k, rB, rOut);
  } else if (bLegsOf(rB, vb)) {
    for (const Leg& a : va)
      for (const Leg& b : vb) LegLeg(a, b, rOut);
  } else {
    return false;
  }
  MergeOverlaps(rOut.aOverlaps, rA.dPeriod(), rB.dPeriod());
  return true;
}

// Stretches of a spline between neighbouring points found on B (or its
// ends lying on B) that keep within the resolution of B: overlaps that the
// library reported as single points.
void AddStretches(const XLCurve2& rS, const XLCurve2& rB, CvCvIntRaw& rOut) {
  const double dTolerance = dTol();
  auto onB = [&](const Position2& p, double& rb) {
    return rB.bClosestPar(p, rb) && dDist(rB.sPos2At(rb), p) <= dTolerance;
  };
  struct At {
    double a, b;
  };
  std::vector<At> v;
  for (const CvCvIntHit& h : rOut.aHits) v.push_back({h.dParA, h.dParB});
  double k0 = 0.0, k1 = 0.0;
  rS.ParRange(k0, k1);
  const double dPeriod = rS.dPeriod();
  if (!(dPeriod > 0.0)) {
    for (double t : {k0, k1}) {
      double b = 0.0;
      if (onB(rS.sPos2At(t), b)) v.push_back({t, b});
    }
  }
  if (v.size() < 2) return;
  for (At& x : v)
    if (dPeriod > 0.0) x.a = rS.dParInPeriod(x.a, k0);
  std::sort(v.begin(), v.end(), [](const At& x, const At& y) { return x.a < y.a; });
  const size_t n = v.size();
  for (size_t i = 0; i < n; ++i) {
    const bool bLast = i + 1 == n;
    if (bLast && !(dPeriod > 0.0)) break;
    const double a0 = v[i].a;
    const double a1 = bLast ? v[0].a + dPeriod : v[i + 1].a;
    if (dArcLen(rS, a0, a1) <= dTolerance) continue;
    bool bOn = true;
    for (int k = 1; k < 8 && bOn; ++k) {
      double b = 0.0;
      bOn = onB(rS.sPos2At(a0 + (a1 - a0) * k / 8), b);
    }
    if (bOn) rOut.AddOverlap(a0, a1, v[i].b, bLast ? v[0].b : v[i + 1].b);
  }
  MergeOverlaps(rOut.aOverlaps, dPeriod, rB.dPeriod());
}

// The self-intersections of a chain of straight legs within the window
// [d0, d1] of its carrier (bArcLength: the parameters are arc lengths, so
// overlaps can be clipped to the window; else only overlaps wholly inside
// it are kept).
void LegsSelf(const XLCurve2& c, const std::vector<Leg>& v, double d0, double d1, bool bArcLength,
                CvCvIntRaw& rOut) {
  const size_t n = v.size();
  const bool bClosed = c.dPeriod() > 0.0;
  const double dTolerance = dTol();
  CvCvIntRaw raw;
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      const bool bNext = j == i + 1;
      const bool bSeam = bClosed && i == 0 && j + 1 == n && n > 2;
      if (!bNext && !bSeam) {
        LegLeg(v[i], v[j], raw);
        continue;
      }
      // Neighbours share a vertex; they meet elsewhere only where the
      // second folds back over the first.
      const Leg& first = bNext ? v[i] : v[j];  // the leg that runs into the shared vertex
      const Leg& second = bNext ? v[j] : v[i];
      if (first.u * second.u >= 0.0) continue;
      if (std::fabs(Cross(first.u, second.p1 - first.p0)) > dTolerance) continue;
      const double m = std::min(first.dLen, second.dLen);
      if (m <= dTolerance) continue;
      // On the first leg up to the vertex, on the second from it back.
      const double a0 = first.dParAt(first.dLen - m), a1 = first.t1;
      const double b0 = second.dParAt(m), b1 = second.t0;
      if (bNext) {
        raw.AddOverlap(a0, a1, b0, b1);
      } else {
        // Across the seam: the earlier run is the first leg of the chain.
        raw.AddOverlap(b1, b0, a1, a0);
      }
    }
  }
  for (const CvCvIntHit& h : raw.aHits) {
    double a = h.dParA, b = h.dParB;
    if (!bIntoWindow(c, d0, d1, a, b)) continue;
    if (dArcLen(c, a, b) <= dTolerance) continue;
    rOut.AddHit(a, b, h.sPos2, h.eKind);
  }
  DedupeSelf(c, rOut);
  for (const CvCvIntOverlap& o : raw.aOverlaps) {
    double a0 = o.dParA0, a1 = o.dParA1, b0 = o.dParB0, b1 = o.dParB1;
    if (!bArcLength) {
      if (bIntoWindow(c, d0, d1, a0, b0) && bIntoWindow(c, d0, d1, a1, b1)) {
        rOut.AddOverlap(std::min(a0, a1), std::max(a0, a1), a0 <= a1 ? b0 : b1, a0 <= a1 ? b1 : b0);
      }
      continue;
    }
    // Clipped to the window; both runs move alike along arc length.
    const double dSense = b1 >= b0 ? 1.0 : -1.0;
    const double dA0 = std::max(a0, d0), dA1 = std::min(a1, d1);
    if (!(dA1 > dA0)) continue;
    b0 += dSense * (dA0 - a0);
    b1 -= dSense * (a1 - dA1);
    a0 = dA0;
    a1 = dA1;
    const double bLo = std::min(b0, b1), bHi = std::max(b0, b1);
    const double cLo = std::max(bLo, d0), cHi = std::min(bHi, d1);
    if (!(cHi - cLo > dTolerance)) continue;
    if (dSense > 0.0) {
      a0 += cLo - bLo;
      a1 -= bHi - cHi;
      b0 = cLo;
      b1 = cHi;
    } else {
      a0 += bHi - cHi;
      a1 -= cLo - bLo;
      b0 = cHi;
      b1 = cLo;
    }
    if (a1 - a0 > dTolerance) rOut.AddOverlap(a0, a1, b0, b1);
  }
}

}  // namespace

// ---------------------------------------------------------------- polylines

bool CvCvIntPolyStraight(const XLCurve2& rPoly, const XLCurve2& rStraight, CvCvIntRaw& rOut) {
  if (!pPoly(rPoly) || !rStraight.bIsKindOf(XLStraight2::ClassObj())) return false;
  if (bPointCase(rPoly, rStraight, rOut)) return true;
  return bLegsAgainst(rPoly, LegsOf(*pPoly(rPoly)), rStraight, rOut);
}

bool CvCvIntPolyConic(const XLCurve2& rPoly, const XLCurve2& rConic, CvCvIntRaw& rOut) {
  Conic k;
  if (!pPoly(rPoly) || !bConicOf(rConic, k)) return false;
  if (bPointCase(rPoly, rConic, rOut)) return true;
  return bLegsAgainst(rPoly, LegsOf(*pPoly(rPoly)), rConic, rOut);
}

bool CvCvIntPolyPoly(const XLCurve2& rPolyA, const XLCurve2& rPolyB, CvCvIntRaw& rOut) {
  if (!pPoly(rPolyA) || !pPoly(rPolyB)) return false;
  if (bPointCase(rPolyA, rPolyB, rOut)) return true;
  return bLegsAgainst(rPolyA, LegsOf(*pPoly(rPolyA)), rPolyB, rOut);
}

bool CvCvIntPolySelf(const XGeoCurveSeg2& rSeg, CvCvIntRaw& rOut) {
  const XLCurve2* c = rSeg.pCurve();
  const XLPolyLine2* p = c ? pPoly(*c) : nullptr;
  if (!p) return false;
  double d0 = 0.0, d1 = 0.0;
  bool bWhole = false;
  if (!bWindowOf(rSeg, d0, d1, bWhole)) return false;
  if (d1 > d0) LegsSelf(*c, LegsOf(*p), d0, d1, true, rOut);
  return true;
}

// ---------------------------------------------------------------- splines

bool CvCvIntSplineStraight(const XLCurve2& rSpline, const XLCurve2& rStraight, CvCvIntRaw& rOut) {
  if (!pSpline(rSpline) || !rStraight.bIsKindOf(XLStraight2::ClassObj())) return false;
  if (bPointCase(rSpline, rStraight, rOut)) return true;
  std::vector<Leg> va;
  if (bLinearSplineLegs(*pSpline(rSpline), va)) return bLegsAgainst(rSpline, va, rStraight, rOut);
  SISLCurvePtr pc(pSpline(rSpline)->pSislCurveGet());
  if (!pc) return false;
  const XLStraight2& l = static_cast<const XLStraight2&>(rStraight);
  double adPoint[2] = {l.sPos2Base().x, l.sPos2Base().y};
  double adNormal[2] = {-l.uDirection().y, l.uDirection().x};
  SislAnswer r;
  s1850(pc.get(), adPoint, adNormal, 2, D_EPSCO, dTol(), &r.jpt, &r.gpar1, &r.jcrv, &r.wcurve, &r.jstat);
  if (r.jstat < 0) return false;
  for (int i = 0; i < r.jpt; ++i) AddSplineHit(rSpline, r.gpar1[i], rStraight, nullptr, rOut);
  AddSplineOverlaps(rSpline, rStraight, r, rOut);
  AddStretches(rSpline, rStraight, rOut);
  return true;
}

bool CvCvIntSplineCircle(const XLCurve2& rSpline, const XLCurve2& rCircle, CvCvIntRaw& rOut) {
  if (!pSpline(rSpline) || !rCircle.bIsKindOf(XLCircle2::ClassObj())) return false;
  if (bPointCase(rSpline, rCircle, rOut)) return true;
  std::vector<Leg> va;
  if (bLinearSplineLegs(*pSpline(rSpline), va)) return bLegsAgainst(rSpline, va, rCircle, rOut);
  const XLCircle2& k = static_cast<const XLCircle2&>(rCircle);
  if (!(k.dRadius() > dTol())) {
    // A circle of no size is its centre.
    PointOnCurve(rCircle, k.sPos2Center(), rSpline, false, rOut);
    return true;
  }
  SISLCurvePtr pc(pSpline(rSpline)->pSislCurveGet());
  if (!pc) return false;
  double adCentre[2] = {k.sPos2Center().x, k.sPos2Center().y};
  SislAnswer r;
  s1371(pc.get(), adCentre, k.dRadius(), 2, D_EPSCO, dTol(), &r.jpt, &r.gpar1, &r.jcrv, &r.wcurve, &r.jstat);
  if (r.jstat < 0) return false;
  for (int i = 0; i < r.jpt; ++i) AddSplineHit(rSpline, r.gpar1[i], rCircle, nullptr, rOut);
  AddSplineOverlaps(rSpline, rCircle, r, rOut);
  AddStretches(rSpline, rCircle, rOut);
  return true;
}

bool CvCvIntSplineCurve(const XLCurve2& rSpline, const XLCurve2& rOther, CvCvIntRaw& rOut) {
  if (!pSpline(rSpline)) return false;
  if (bPointCase(rSpline, rOther, rOut)) return true;
  std::vector<Leg> va;
  if (bLinearSplineLegs(*pSpline(rSpline), va)) {
    CvCvIntRaw raw;
    if (bLegsAgainst(rSpline, va, rOther, raw)) {
      rOut = raw;
      return true;
    }
    // Against a curved spline: the library, with the roles swapped so the
    // curved one comes first.
    if (!pSpline(rOther)) return false;
    if (!CvCvIntSplineCurve(rOther, rSpline, raw)) return false;
    for (const CvCvIntHit& h : raw.aHits) rOut.AddHit(h.dParB, h.dParA, h.sPos2, h.eKind);
    for (const CvCvIntOverlap& o : raw.aOverlaps) {
      if (o.dParB0 <= o.dParB1) rOut.AddOverlap(o.dParB0, o.dParB1, o.dParA0, o.dParA1);
      else rOut.AddOverlap(o.dParB1, o.dParB0, o.dParA1, o.dParA0);
    }
    return true;
  }
  SISLCurvePtr pa(pSpline(rSpline)->pSislCurveGet());
  SISLCurvePtr pb = CurveFormOf(rOther);
  if (!pa || !pb) return false;
  SislAnswer r;
  s1857(pa.get(), pb.get(), D_EPSCO, dTol(), &r.jpt, &r.gpar1, &r.gpar2, &r.jcrv, &r.wcurve, &r.jstat);
  if (r.jstat < 0) return false;
  const bool bNative = bNativeForm(rOther);
  for (int i = 0; i < r.jpt; ++i) AddSplineHit(rSpline, r.gpar1[i], rOther, bNative ? &r.gpar2[i] : nullptr, rOut);
  if (!bNative) {
    // The other form's parameters are not the carrier's: map by position.
    for (int i = 0; i < r.jcrv; ++i)
      if (r.wcurve[i]) r.wcurve[i]->ipar2 = 0;
  }
  AddSplineOverlaps(rSpline, rOther, r, rOut);
  AddStretches(rSpline, rOther, rOut);
  return true;
}

bool CvCvIntSplineSelf(const XGeoCurveSeg2& rSeg, CvCvIntRaw& rOut) {
  const XLCurve2* c = rSeg.pCurve();
  const XLSpline2* s = c ? pSpline(*c) : nullptr;
  if (!s) return false;
  double d0 = 0.0, d1 = 0.0;
  bool bWhole = false;
  if (!bWindowOf(rSeg, d0, d1, bWhole)) return false;
  if (!(d1 > d0) || s->eArcType() == null_Arc) return true;
  std::vector<Leg> vLinear;
  if (bLinearSplineLegs(*s, vLinear)) {
    LegsSelf(*s, vLinear, d0, d1, false, rOut);
    return true;
  }
  SISLCurvePtr pc(s->pSislCurveGet());
  if (!pc) return false;
  // The window in the carrier's own parameter range, in running order (a
  // window across the seam of a closed spline in two parts).
  double k0 = 0.0, k1 = 0.0;
  s->ParRange(k0, k1);
  const double dPeriod = s->dPeriod();
  std::vector<std::pair<double, double>> vRanges;
  if (dPeriod > 0.0) {
    const double a = s->dParInPeriod(d0, k0);
    const double b = a + (d1 - d0);
    if (b > k1) {
      vRanges.push_back({a, k1});
      if (b - dPeriod > k0) vRanges.push_back({k0, b - dPeriod});
    } else {
      vRanges.push_back({a, b});
    }
  } else {
    vRanges.push_back({std::max(d0, k0), std::min(d1, k1)});
  }
  std::vector<std::pair<double, double>> vArcs;
  for (const auto& [lo, hi] : vRanges) {
    if (!(hi > lo)) continue;
    const std::vector<double> vCuts = TurnCuts(*s, lo, hi);
    for (size_t i = 0; i + 1 < vCuts.size(); ++i) vArcs.push_back({vCuts[i], vCuts[i + 1]});
  }
  const size_t n = vArcs.size();
  CvCvIntRaw raw;
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 2; j < n; ++j) {
      // Neighbours (and the last and first arc of a whole closed curve)
      // turn by at most half a turn together: they cannot meet.
      if (bWhole && i == 0 && j + 1 == n) continue;
      SISLCurvePtr pi(SISLInterface::SISLCut(pc.get(), vArcs[i].first, vArcs[i].second));
      SISLCurvePtr pj(SISLInterface::SISLCut(pc.get(), vArcs[j].first, vArcs[j].second));
      if (!pi || !pj) return false;
      SislAnswer r;
      s1857(pi.get(), pj.get(), D_EPSCO, dTol(), &r.jpt, &r.gpar1, &r.gpar2, &r.jcrv, &r.wcurve, &r.jstat);
      if (r.jstat < 0) return false;
      for (int k = 0; k < r.jpt; ++k) {
        double a = r.gpar1[k], b = r.gpar2[k];
        double a2 = a, b2 = b;
        // Refined on the carrier, unless the refinement slides both onto
        // one place.
        if (bCvCvIntRefine(*s, *s, a2, b2) && dArcLen(*s, a2, b2) > dTol()) {
          a = a2;
          b = b2;
        } else if (dDist(s->sPos2At(a), s->sPos2At(b)) > dTol()) {
          continue;
        }
        raw.AddHit(a, b, s->sPos2At(a));
      }
      for (int k = 0; k < r.jcrv; ++k) {
        const SISLIntcurve* pk = r.wcurve[k];
        if (!pk || pk->ipoint < 1 || !pk->epar1 || !pk->epar2) continue;
        const int m = pk->ipoint;
        double a0 = pk->epar1[0], a1 = pk->epar1[(m - 1) * pk->ipar1];
        double b0 = pk->epar2[0], b1 = pk->epar2[(m - 1) * pk->ipar2];
        if (a0 > a1) {
          std::swap(a0, a1);
          std::swap(b0, b1);
        }
        if (dArcLen(*s, a0, a1) <= dTol()) {
          raw.AddHit(a0, b0, s->sPos2At(a0));
        } else {
          raw.AddOverlap(a0, a1, b0, b1);
        }
      }
    }
  }
  for (const CvCvIntHit& h : raw.aHits) {
    double a = h.dParA, b = h.dParB;
    if (!bIntoWindow(*s, d0, d1, a, b)) continue;
    if (dArcLen(*s, a, b) <= dTol()) continue;
    rOut.AddHit(a, b, h.sPos2, h.eKind);
  }
  DedupeSelf(*s, rOut);
  for (const CvCvIntOverlap& o : raw.aOverlaps) {
    double a0 = o.dParA0, a1 = o.dParA1, b0 = o.dParB0, b1 = o.dParB1;
    if (!bIntoWindow(*s, d0, d1, a0, b0) || !bIntoWindow(*s, d0, d1, a1, b1)) continue;
    rOut.AddOverlap(std::min(a0, a1), std::max(a0, a1), a0 <= a1 ? b0 : b1, a0 <= a1 ? b1 : b0);
  }
  return true;
}

// ---------------------------------------------------------------- registration

namespace {

const CvCvIntRegistrar gPolyStraight(CVK_POLYLINE, CVK_STRAIGHT, &CvCvIntPolyStraight);
const CvCvIntRegistrar gPolyCircle(CVK_POLYLINE, CVK_CIRCLE, &CvCvIntPolyConic);
const CvCvIntRegistrar gPolyEllipse(CVK_POLYLINE, CVK_ELLIPSE, &CvCvIntPolyConic);
const CvCvIntRegistrar gPolyPoly(CVK_POLYLINE, CVK_POLYLINE, &CvCvIntPolyPoly);
const CvCvIntRegistrar gSplineStraight(CVK_SPLINE, CVK_STRAIGHT, &CvCvIntSplineStraight);
const CvCvIntRegistrar gSplineCircle(CVK_SPLINE, CVK_CIRCLE, &CvCvIntSplineCircle);
const CvCvIntRegistrar gSplineEllipse(CVK_SPLINE, CVK_ELLIPSE, &CvCvIntSplineCurve);
const CvCvIntRegistrar gSplinePoly(CVK_SPLINE, CVK_POLYLINE, &CvCvIntSplineCurve);
const CvCvIntRegistrar gSplineSpline(CVK_SPLINE, CVK_SPLINE, &CvCvIntSplineCurve);
const CvCvIntRegistrar gPolySelf(CVK_POLYLINE, &CvCvIntPolySelf);
const CvCvIntRegistrar gSplineSelf(CVK_SPLINE, &CvCvIntSplineSelf);

}  // namespace
