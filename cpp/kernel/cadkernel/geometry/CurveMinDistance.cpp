#include "kernel/cadkernel/geometry/CurveMinDistance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "kernel/cadkernel/geometry/XGeoCurveSeg2.h"
#include "kernel/cadkernel/geometry/XLCircle2.h"
#include "kernel/cadkernel/geometry/XLCurve2.h"
#include "kernel/cadkernel/geometry/XLEllipse2.h"
#include "kernel/cadkernel/geometry/XLPolyLine2.h"
#include "kernel/cadkernel/geometry/XLSpline2.h"
#include "kernel/cadkernel/geometry/XLStraight2.h"
#include "kernel/syskernel/arithmetic/Resolution.h"

namespace {

constexpr double D_PI = std::numbers::pi;
constexpr double D_HUGE = std::numeric_limits<double>::max();
// Largest parameter step of the chords of a circle or an ellipse.
constexpr double D_CONIC_STEP = D_PI / 32.0;
// Chords per knot interval of a spline, and the most chords of one curve.
constexpr int I_SPLINE_CHORDS = 8;
constexpr size_t W_MAX_SAMPLES = 1200;
// Most chord pairs refined on the exact curves.
constexpr size_t W_MAX_CANDIDATES = 32;

double dTol() { return Resolution::rSystem()._dMinDistance; }

enum Kind { K_STRAIGHT = 0, K_CIRCLE = 1, K_ELLIPSE = 2, K_POLY = 3, K_SPLINE = 4, K_OTHER = 5 };

Kind eKindOf(const XLCurve2* p) {
  if (p->bIsKindOf(XLStraight2::ClassObj())) return K_STRAIGHT;
  if (p->bIsKindOf(XLCircle2::ClassObj())) return K_CIRCLE;
  if (p->bIsKindOf(XLEllipse2::ClassObj())) return K_ELLIPSE;
  if (p->bIsKindOf(XLPolyLine2::ClassObj())) return K_POLY;
  if (p->bIsKindOf(XLSpline2::ClassObj())) return K_SPLINE;
  return K_OTHER;
}

// The part of a curve a question is about: a parameter range d0 ≤ d1, or a
// whole period from d0 (bWrap: parameters run on across d1), or a whole
// straight (bInfinite).
struct Span {
  const XLCurve2* pC = nullptr;
  Kind eKind = K_OTHER;
  double d0 = 0.0;
  double d1 = 0.0;
  bool bWrap = false;
  bool bInfinite = false;
  double dPeriod() const { return d1 - d0; }
  // A parameter of a whole period brought into [d0, d1).
  double dNormal(double t) const {
    if (!bWrap || !(d1 > d0)) return t;
    double r = std::fmod(t - d0, d1 - d0);
    if (r < 0.0) r += d1 - d0;
    return d0 + r;
  }
};

bool bSpanOfCarrier(const XLCurve2& c, Span& s) {
  s.pC = &c;
  s.eKind = eKindOf(&c);
  if (s.eKind == K_STRAIGHT) {
    s.bInfinite = true;
    return true;
  }
  double d0 = 0.0, d1 = 0.0;
  c.ParRange(d0, d1);
  if (!std::isfinite(d0) || !std::isfinite(d1)) return false;
  const double dPeriod = c.dPeriod();
  if (dPeriod > 0.0) {
    s.d0 = d0;
    s.d1 = d0 + dPeriod;
    s.bWrap = true;
  } else {
    s.d0 = std::min(d0, d1);
    s.d1 = std::max(d0, d1);
  }
  return true;
}

bool bSpanOfSegment(const XGeoCurveSeg2& seg, Span& s) {
  const XLCurve2* c = seg.pCurve();
  if (!c) return false;
  s.pC = c;
  s.eKind = eKindOf(c);
  const double a = seg.dParStart();
  const double b = seg.dParEnd();
  if (!std::isfinite(a) || !std::isfinite(b)) return false;
  const double dPeriod = c->dPeriod();
  switch (seg.eArcType()) {
    case null_Arc:
      s.d0 = s.d1 = a;
      return true;
    case limited_Arc:
      if (dPeriod > 0.0) {
        s.d0 = a;
        s.d1 = c->dParInPeriod(b, a);
        if (s.d1 < a) s.d1 = a;
      } else {
        s.d0 = std::min(a, b);
        s.d1 = std::max(a, b);
      }
      return true;
    case full_Arc:
    case closed_Arc:
    case periodic_Arc:
      if (dPeriod > 0.0) {
        s.d0 = a;
        s.d1 = a + dPeriod;
        s.bWrap = true;
      } else {
        s.d0 = std::min(a, b);
        s.d1 = std::max(a, b);
      }
      return true;
    case infinite_Arc:
      if (s.eKind == K_STRAIGHT) {
        s.bInfinite = true;
        return true;
      }
      return bSpanOfCarrier(*c, s);
    default:
      return false;
  }
}

// ---------------------------------------------------------------- sampling

// Parameters of the chord ends of a span (first d0, last d1, ascending).
std::vector<double> Samples(const Span& s) {
  std::vector<double> v;
  const double dLen = s.d1 - s.d0;
  if (!(dLen > 0.0)) return {s.d0};
  auto uniform = [&](size_t n) {
    n = std::clamp<size_t>(n, 1, W_MAX_SAMPLES);
    for (size_t i = 0; i <= n; ++i) v.push_back(i == n ? s.d1 : s.d0 + dLen * static_cast<double>(i) / n);
  };
  switch (s.eKind) {
    case K_STRAIGHT:
      return {s.d0, s.d1};
    case K_CIRCLE:
    case K_ELLIPSE:
      uniform(static_cast<size_t>(std::ceil(dLen / D_CONIC_STEP)));
      return v;
    case K_POLY: {
      // The vertices inside the span: the chords are the legs themselves.
      const XLPolyLine2* p = static_cast<const XLPolyLine2*>(s.pC);
      const double dPeriod = p->dPeriod();
      v.push_back(s.d0);
      for (int32_t i = 0; i < p->iVertexCount(); ++i) {
        const double t = p->dParOfVertex(i);
        if (dPeriod > 0.0) {
          for (double k = std::floor((s.d0 - t) / dPeriod); t + k * dPeriod < s.d1; k += 1.0) {
            const double u = t + k * dPeriod;
            if (u > s.d0) v.push_back(u);
          }
        } else if (t > s.d0 && t < s.d1) {
          v.push_back(t);
        }
      }
      v.push_back(s.d1);
      std::sort(v.begin(), v.end());
      v.erase(std::unique(v.begin(), v.end()), v.end());
      return v;
    }
    case K_SPLINE: {
      // Every knot interval in chords of its own.
      const XLSpline2* p = static_cast<const XLSpline2*>(s.pC);
      std::vector<double> vKnots;
      double k0 = 0.0, k1 = 0.0;
      p->ParRange(k0, k1);
      const double dPeriod = p->dPeriod();
      const int32_t nKnots = p->iN() + p->iK();
      const double* pKnots = p->pdKnots();
      vKnots.push_back(s.d0);
      for (int32_t i = 0; pKnots && i < nKnots; ++i) {
        const double t = pKnots[i];
        if (t < k0 || t > k1) continue;
        if (dPeriod > 0.0) {
          for (double k = std::floor((s.d0 - t) / dPeriod); t + k * dPeriod < s.d1; k += 1.0) {
            const double u = t + k * dPeriod;
            if (u > s.d0) vKnots.push_back(u);
          }
        } else if (t > s.d0 && t < s.d1) {
          vKnots.push_back(t);
        }
      }
      vKnots.push_back(s.d1);
      std::sort(vKnots.begin(), vKnots.end());
      vKnots.erase(std::unique(vKnots.begin(), vKnots.end()), vKnots.end());
      const size_t nIntervals = vKnots.size() - 1;
      const int iPer = static_cast<int>(std::clamp<size_t>(W_MAX_SAMPLES / std::max<size_t>(nIntervals, 1), 1,
                                                           static_cast<size_t>(I_SPLINE_CHORDS)));
      for (size_t k = 0; k < nIntervals; ++k) {
        for (int i = 0; i < iPer; ++i) v.push_back(vKnots[k] + (vKnots[k + 1] - vKnots[k]) * i / iPer);
      }
      v.push_back(s.d1);
      return v;
    }
    default:
      uniform(64);
      return v;
  }
}

// The chords of a span: their end parameters and positions, and for each
// chord a bound of how far the curve strays from it.
struct Chords {
  std::vector<double> vT;
  std::vector<Position2> vP;
  std::vector<double> vSag;
};

Chords ChordsOf(const Span& s) {
  Chords c;
  c.vT = Samples(s);
  for (double t : c.vT) c.vP.push_back(s.pC->sPos2At(t));
  const bool bExact = s.eKind == K_STRAIGHT || s.eKind == K_POLY;
  for (size_t i = 0; i + 1 < c.vT.size(); ++i) {
    double dSag = 0.0;
    if (!bExact) {
      // The deviation at the chord's middle, with a margin for curves that
      // bend unevenly within the chord.
      const Position2 m = s.pC->sPos2At(0.5 * (c.vT[i] + c.vT[i + 1]));
      const Position2 q(0.5 * (c.vP[i].x + c.vP[i + 1].x), 0.5 * (c.vP[i].y + c.vP[i + 1].y));
      dSag = 2.0 * (m - q).dLength() + 1e-12;
    }
    c.vSag.push_back(dSag);
  }
  return c;
}

// The distance between two straight legs p0p1 and q0q1 and where it is
// taken (fractions s and t of the legs).
double dLegDistance(const Position2& p0, const Position2& p1, const Position2& q0, const Position2& q1, double& rs,
                      double& rt) {
  const Vector2 u = p1 - p0;
  const Vector2 v = q1 - q0;
  const double dDen = Cross(u, v);
  if (dDen != 0.0) {
    const Vector2 w = q0 - p0;
    const double s = Cross(w, v) / dDen;
    const double t = Cross(w, u) / dDen;
    if (s >= 0.0 && s <= 1.0 && t >= 0.0 && t <= 1.0) {
      rs = s;
      rt = t;
      return 0.0;
    }
  }
  // Legs that do not cross are nearest at an end of one of them.
  double dBest = D_HUGE;
  auto foot = [](const Position2& a, const Vector2& d, const Position2& p) {
    const double dd = d * d;
    return dd > 0.0 ? std::clamp(((p - a) * d) / dd, 0.0, 1.0) : 0.0;
  };
  auto consider = [&](double s, double t) {
    const double d = ((p0 + u * s) - (q0 + v * t)).dLength();
    if (d < dBest) {
      dBest = d;
      rs = s;
      rt = t;
    }
  };
  consider(0.0, foot(q0, v, p0));
  consider(1.0, foot(q0, v, p1));
  consider(foot(p0, u, q0), 0.0);
  consider(foot(p0, u, q1), 1.0);
  return dBest;
}

double dBoxGap(const Position2& a0, const Position2& a1, const Position2& b0, const Position2& b1) {
  const double dx = std::max({0.0, std::min(b0.x, b1.x) - std::max(a0.x, a1.x), std::min(a0.x, a1.x) - std::max(b0.x, b1.x)});
  const double dy = std::max({0.0, std::min(b0.y, b1.y) - std::max(a0.y, a1.y), std::min(a0.y, a1.y) - std::max(b0.y, b1.y)});
  return std::sqrt(dx * dx + dy * dy);
}

// ---------------------------------------------------------------- refinement

// One parameter of the refinement: bounds, or free on a whole period.
struct Var {
  double lo = 0.0;
  double hi = 0.0;
  bool bWrap = false;
  double Clamp(double t) const { return bWrap ? t : std::clamp(t, lo, hi); }
};

// Moves (rs, rt) to a local minimum of |A(s) − B(t)| within the bounds
// (damped Newton steps on the squared distance; a parameter at a bound that
// the descent pushes outwards stays there). Answers the distance.
double dRefine(const XLCurve2& rA, const Var& vs, const XLCurve2& rB, const Var& vt, double& rs, double& rt) {
  double s = vs.Clamp(rs), t = vt.Clamp(rt);
  Vector2 D = rA.sPos2At(s) - rB.sPos2At(t);
  double f = 0.5 * (D * D);
  double dLambda = 1e-3;
  for (int iIter = 0; iIter < 100 && f > 0.0; ++iIter) {
    const Vector2 A1 = rA.sVec2Deriv1At(s), A2 = rA.sVec2Deriv2At(s);
    const Vector2 B1 = rB.sVec2Deriv1At(t), B2 = rB.sVec2Deriv2At(t);
    const double g0 = D * A1, g1 = -(D * B1);
    const double h00 = A1 * A1 + D * A2, h11 = B1 * B1 - D * B2, h01 = -(A1 * B1);
    const bool bFreeS = vs.bWrap || !((s <= vs.lo && g0 > 0.0) || (s >= vs.hi && g0 < 0.0) || vs.hi <= vs.lo);
    const bool bFreeT = vt.bWrap || !((t <= vt.lo && g1 > 0.0) || (t >= vt.hi && g1 < 0.0) || vt.hi <= vt.lo);
    if (!bFreeS && !bFreeT) break;
    const double d00 = std::max({std::fabs(h00), A1 * A1, 1e-300});
    const double d11 = std::max({std::fabs(h11), B1 * B1, 1e-300});
    bool bAccepted = false;
    double ds = 0.0, dt = 0.0;
    for (int iTry = 0; iTry < 30; ++iTry) {
      ds = dt = 0.0;
      const double m00 = h00 + dLambda * d00, m11 = h11 + dLambda * d11;
      if (bFreeS && bFreeT) {
        const double dDet = m00 * m11 - h01 * h01;
        if (dDet > 0.0 && m00 > 0.0) {
          ds = (-g0 * m11 + g1 * h01) / dDet;
          dt = (-g1 * m00 + g0 * h01) / dDet;
        } else {
          dLambda = std::max(dLambda * 10.0, 1e-6);
          continue;
        }
      } else if (bFreeS) {
        if (!(m00 > 0.0)) {
          dLambda = std::max(dLambda * 10.0, 1e-6);
          continue;
        }
        ds = -g0 / m00;
      } else {
        if (!(m11 > 0.0)) {
          dLambda = std::max(dLambda * 10.0, 1e-6);
          continue;
        }
        dt = -g1 / m11;
      }
      const double s2 = vs.Clamp(s + ds), t2 = vt.Clamp(t + dt);
      const Vector2 D2 = rA.sPos2At(s2) - rB.sPos2At(t2);
      const double f2 = 0.5 * (D2 * D2);
      if (f2 < f) {
        ds = s2 - s;
        dt = t2 - t;
        s = s2;
        t = t2;
        D = D2;
        f = f2;
        dLambda = std::max(dLambda * 0.3, 1e-12);
        bAccepted = true;
        break;
      }
      dLambda = std::max(dLambda * 10.0, 1e-6);
    }
    if (!bAccepted) break;
    // A step that moves the points by less than a tiny fraction of the
    // resolution ends the search.
    if (std::fabs(ds) * A1.dLength() + std::fabs(dt) * B1.dLength() < 1e-15 * (1.0 + std::sqrt(2.0 * f))) break;
  }
  rs = s;
  rt = t;
  return std::sqrt(2.0 * f);
}

// ---------------------------------------------------------------- answers

void Fill(CurveMinDistRec& r, const XLCurve2& rA, double s, const XLCurve2& rB, double t) {
  r.eFlag = 1;
  r.dParFirst = s;
  r.dParSecond = t;
  r.sPos2First = rA.sPos2At(s);
  r.sPos2Second = rB.sPos2At(t);
  const double d = (r.sPos2First - r.sPos2Second).dLength();
  r.dDistance = d < dTol() ? 0.0 : d;
  r.eContmntFirst = r.eContmntSecond = within_ArcRes;
}

// The line of a straight carrier: base, unit direction.
void LineOf(const XLStraight2& l, Position2& rBase, Vector2& rDir) {
  rBase = l.sPos2Base();
  rDir = Vector2(l.uDirection().x, l.uDirection().y);
}

// The parameter of a position of a carrier (0 when it has none there).
double dParOf(const XLCurve2& c, const Position2& p) {
  double t = 0.0;
  if (!c.bClosestPar(p, t)) t = 0.0;
  return t;
}

// Two bounded (or whole periodic) spans: chords of both, the pairs that can
// hold the minimum refined on the exact curves, the best kept.
bool bSpanPair(const Span& a, const Span& b, CurveMinDistRec& rRec) {
  const Chords ca = ChordsOf(a);
  const Chords cb = ChordsOf(b);
  struct Cand {
    double dChord;
    size_t i, j;
    double s, t;
  };
  std::vector<Cand> vCand;
  double dUpper = D_HUGE;
  const size_t na = std::max<size_t>(ca.vT.size(), 2) - 1;
  const size_t nb = std::max<size_t>(cb.vT.size(), 2) - 1;
  auto at = [](const Chords& c, size_t i, size_t k) { return c.vP[std::min(i + k, c.vP.size() - 1)]; };
  auto sag = [](const Chords& c, size_t i) { return c.vSag.empty() ? 0.0 : c.vSag[i]; };
  for (size_t i = 0; i < na; ++i) {
    const Position2 p0 = at(ca, i, 0), p1 = at(ca, i, 1);
    for (size_t j = 0; j < nb; ++j) {
      const Position2 q0 = at(cb, j, 0), q1 = at(cb, j, 1);
      const double dSags = sag(ca, i) + sag(cb, j);
      if (dBoxGap(p0, p1, q0, q1) - dSags > dUpper) continue;
      double s = 0.0, t = 0.0;
      const double d = dLegDistance(p0, p1, q0, q1, s, t);
      if (d - dSags > dUpper) continue;
      dUpper = std::min(dUpper, d + dSags);
      vCand.push_back(Cand{d, i, j, s, t});
    }
  }
  std::erase_if(vCand, [&](const Cand& c) { return c.dChord - sag(ca, c.i) - sag(cb, c.j) > dUpper; });
  std::sort(vCand.begin(), vCand.end(), [](const Cand& x, const Cand& y) { return x.dChord < y.dChord; });
  if (vCand.size() > W_MAX_CANDIDATES) vCand.resize(W_MAX_CANDIDATES);

  auto var = [](const Span& sp, const Chords& c, size_t i) {
    Var v;
    if (sp.eKind == K_POLY || sp.eKind == K_STRAIGHT) {
      // Straight legs: the minimum on a leg is found on the leg.
      v.lo = c.vT[std::min(i, c.vT.size() - 1)];
      v.hi = c.vT[std::min(i + 1, c.vT.size() - 1)];
    } else {
      v.lo = sp.d0;
      v.hi = sp.d1;
      v.bWrap = sp.bWrap;
    }
    return v;
  };
  auto par = [](const Chords& c, size_t i, double f) {
    const double t0 = c.vT[std::min(i, c.vT.size() - 1)], t1 = c.vT[std::min(i + 1, c.vT.size() - 1)];
    return t0 + (t1 - t0) * f;
  };
  double dBest = D_HUGE, sBest = a.d0, tBest = b.d0;
  auto keep = [&](double d, double s, double t) {
    if (d < dBest) {
      dBest = d;
      sBest = s;
      tBest = t;
    }
  };
  for (const Cand& c : vCand) {
    double s = par(ca, c.i, c.s), t = par(cb, c.j, c.t);
    const double d = dRefine(*a.pC, var(a, ca, c.i), *b.pC, var(b, cb, c.j), s, t);
    keep(d, s, t);
  }
  // The ends of each span projected onto the other.
  auto ends = [&](const Span& from, const Span& onto, bool bFirst) {
    if (from.bWrap) return;
    for (double e : {from.d0, from.d1}) {
      const Position2 p = from.pC->sPos2At(e);
      double u = 0.0;
      if (!onto.pC->bClosestPar(p, u)) continue;
      if (onto.bWrap) {
        u = onto.dNormal(u);
      } else {
        if (onto.pC->dPeriod() > 0.0) u = onto.pC->dParInPeriod(u, onto.d0);
        if (u < onto.d0 || u > onto.d1) continue;
      }
      const double d = (p - onto.pC->sPos2At(u)).dLength();
      if (bFirst) keep(d, e, u);
      else keep(d, u, e);
    }
  };
  ends(a, b, true);
  ends(b, a, false);
  if (dBest == D_HUGE) return false;
  Fill(rRec, *a.pC, a.dNormal(sBest), *b.pC, b.dNormal(tBest));
  return true;
}

// A bounded (or whole periodic) span and a whole line (base, unit
// direction): a crossing gives 0, else the point of the span nearest to the
// line. The first point of the record on the span, the second on the line
// (parameter of pLine when given).
bool bSpanLine(const Span& a, const Position2& sBase, const Vector2& uDir, const XLStraight2* pLine,
               CurveMinDistRec& rRec) {
  const XLCurve2& c = *a.pC;
  auto g = [&](double t) { return Cross(uDir, c.sPos2At(t) - sBase); };
  const Chords ch = ChordsOf(a);
  const size_t n = ch.vT.size();
  std::vector<double> vG(n);
  for (size_t i = 0; i < n; ++i) vG[i] = Cross(uDir, ch.vP[i] - sBase);
  const double dTolerance = dTol();

  double dBest = D_HUGE, tBest = a.d0;
  bool bCrossing = false;
  auto keep = [&](double t, double d) {
    if (d < dBest) {
      dBest = d;
      tBest = t;
    }
  };
  // A root between two parameters whose values have opposite signs.
  auto root = [&](double lo, double hi) {
    double glo = g(lo);
    for (int i = 0; i < 200 && hi - lo > 0.0; ++i) {
      const double m = 0.5 * (lo + hi);
      if (m <= lo || m >= hi) break;
      const double gm = g(m);
      if ((gm < 0.0) == (glo < 0.0)) {
        lo = m;
        glo = gm;
      } else {
        hi = m;
      }
    }
    return std::fabs(g(lo)) <= std::fabs(g(hi)) ? lo : hi;
  };
  // The smallest value of σ·g on [lo, hi] (golden section).
  auto lowest = [&](double lo, double hi, double dSign) {
    constexpr double R = 0.6180339887498949;
    double x1 = hi - R * (hi - lo), x2 = lo + R * (hi - lo);
    double f1 = dSign * g(x1), f2 = dSign * g(x2);
    for (int i = 0; i < 120 && hi - lo > 1e-15 * (1.0 + std::fabs(lo)); ++i) {
      if (f1 < f2) {
        hi = x2;
        x2 = x1;
        f2 = f1;
        x1 = hi - R * (hi - lo);
        f1 = dSign * g(x1);
      } else {
        lo = x1;
        x1 = x2;
        f1 = f2;
        x2 = lo + R * (hi - lo);
        f2 = dSign * g(x2);
      }
    }
    return f1 < f2 ? x1 : x2;
  };
  for (size_t i = 0; i < n; ++i) {
    if (std::fabs(vG[i]) <= dTolerance) {
      keep(ch.vT[i], std::fabs(vG[i]));
      bCrossing = true;
    }
  }
  for (size_t i = 0; i + 1 < n; ++i) {
    if ((vG[i] < -dTolerance && vG[i + 1] > dTolerance) || (vG[i] > dTolerance && vG[i + 1] < -dTolerance)) {
      const double t = root(ch.vT[i], ch.vT[i + 1]);
      keep(t, std::fabs(g(t)));
      bCrossing = true;
    }
  }
  if (!bCrossing) {
    // Where the curve comes closest to the line: around each sample nearer
    // than its neighbours, and on each chord the curve may stray from far
    // enough to reach the line.
    for (size_t i = 0; i < n; ++i) {
      const bool bLocal = (i == 0 || std::fabs(vG[i]) <= std::fabs(vG[i - 1])) &&
                          (i + 1 == n || std::fabs(vG[i]) <= std::fabs(vG[i + 1]));
      const bool bNearChord = (i + 1 < n && std::min(std::fabs(vG[i]), std::fabs(vG[i + 1])) <= ch.vSag[i]) ||
                              (i > 0 && std::min(std::fabs(vG[i]), std::fabs(vG[i - 1])) <= ch.vSag[i - 1]);
      keep(ch.vT[i], std::fabs(vG[i]));
      if (!bLocal && !bNearChord) continue;
      const double lo = ch.vT[i > 0 ? i - 1 : i];
      const double hi = ch.vT[i + 1 < n ? i + 1 : i];
      if (!(hi > lo)) continue;
      const double dSign = vG[i] < 0.0 ? -1.0 : 1.0;
      const double tm = lowest(lo, hi, dSign);
      if (dSign * g(tm) < 0.0) {
        // The curve dips across the line: it crosses it.
        const double t = root(ch.vT[i], tm);
        keep(t, std::fabs(g(t)));
      } else {
        keep(tm, std::fabs(g(tm)));
      }
    }
  }
  if (dBest == D_HUGE) return false;
  const double t = a.dNormal(tBest);
  const Position2 p = c.sPos2At(t);
  const Position2 q = sBase + uDir * ((p - sBase) * uDir);
  rRec.eFlag = 1;
  rRec.dParFirst = t;
  rRec.sPos2First = p;
  rRec.sPos2Second = q;
  rRec.dParSecond = pLine ? dParOf(*pLine, q) : 0.0;
  const double d = (p - q).dLength();
  rRec.dDistance = d < dTolerance ? 0.0 : d;
  rRec.eContmntFirst = rRec.eContmntSecond = within_ArcRes;
  return true;
}

// ---------------------------------------------------------------- carrier pairs

bool bStraightStraight(const XLStraight2& a, const XLStraight2& b, CurveMinDistRec& r) {
  Position2 pa, pb;
  Vector2 ua, ub;
  LineOf(a, pa, ua);
  LineOf(b, pb, ub);
  const double dDen = Cross(ua, ub);
  if (Resolution::rSystem().eParallel(ua, ub) != 0 || dDen == 0.0) {
    // Parallel: as far apart everywhere; the base of the first and its foot.
    const Position2 q = pb + ub * ((pa - pb) * ub);
    Fill(r, a, dParOf(a, pa), b, dParOf(b, q));
    return true;
  }
  const double s = Cross(pb - pa, ub) / dDen;
  const Position2 x = pa + ua * s;
  Fill(r, a, dParOf(a, x), b, dParOf(b, x));
  return true;
}

bool bStraightCircle(const XLStraight2& a, const XLCircle2& b, CurveMinDistRec& r) {
  Position2 p;
  Vector2 u;
  LineOf(a, p, u);
  const Position2 c = b.sPos2Center();
  const double dR = b.dRadius();
  const Position2 f = p + u * ((c - p) * u);
  const double h = (f - c).dLength();
  Position2 sOnLine = f, sOnCircle = f;
  if (h > dR + dTol()) {
    sOnCircle = c + (f - c) * (dR / h);
  } else if (h >= dR) {
    // Touching within the resolution.
    sOnLine = sOnCircle = h > 0.0 ? c + (f - c) * (dR / h) : c;
  } else {
    // Crossing: the first meeting point along the line.
    const double w = std::sqrt(std::max(0.0, dR * dR - h * h));
    sOnLine = sOnCircle = f - u * w;
  }
  Fill(r, a, dParOf(a, sOnLine), b, dParOf(b, sOnCircle));
  return true;
}

bool bStraightEllipse(const XLStraight2& a, const XLEllipse2& b, CurveMinDistRec& r) {
  Position2 p;
  Vector2 u;
  LineOf(a, p, u);
  Position2 aT[2];
  if (b.iPointsWithTangent(u, aT) == 2) {
    // The ellipse lies between its two tangents parallel to the line.
    const double s0 = Cross(u, aT[0] - p), s1 = Cross(u, aT[1] - p);
    if ((s0 > dTol() && s1 > dTol()) || (s0 < -dTol() && s1 < -dTol())) {
      const Position2 t = std::fabs(s0) <= std::fabs(s1) ? aT[0] : aT[1];
      const Position2 f = p + u * ((t - p) * u);
      Fill(r, a, dParOf(a, f), b, dParOf(b, t));
      return true;
    }
  }
  // The line meets the ellipse (or the ellipse is flat): the crossing.
  Span s;
  if (!bSpanOfCarrier(b, s) || !bSpanLine(s, p, u, &a, r)) return false;
  r.Swap();
  return true;
}

bool bCircleCircle(const XLCircle2& a, const XLCircle2& b, CurveMinDistRec& r) {
  const Position2 ca = a.sPos2Center(), cb = b.sPos2Center();
  const double ra = a.dRadius(), rb = b.dRadius();
  const Vector2 v = cb - ca;
  const double d = v.dLength();
  Position2 pa, pb;
  if (d < dTol()) {
    // Concentric: as far apart everywhere; along the first's reference.
    const Vector2 w(a.uRef().x, a.uRef().y);
    pa = ca + w * ra;
    pb = cb + w * rb;
  } else {
    const Vector2 w = v / d;
    if (d >= ra + rb) {
      pa = ca + w * ra;
      pb = cb - w * rb;
    } else if (d <= std::fabs(ra - rb)) {
      // One inside the other: nearest on the side of the inner one's centre.
      const double dSign = ra >= rb ? 1.0 : -1.0;
      pa = ca + w * (dSign * ra);
      pb = cb + w * (dSign * rb);
    } else {
      // Crossing: the meeting point to the left of the centre line.
      const double x = (d * d + ra * ra - rb * rb) / (2.0 * d);
      const double y = std::sqrt(std::max(0.0, ra * ra - x * x));
      pa = pb = ca + w * x + Vector2(-w.y, w.x) * y;
    }
  }
  Fill(r, a, dParOf(a, pa), b, dParOf(b, pb));
  return true;
}

// The pair routine of two carriers of kinds ka ≤ kb.
bool bCarrierPair(const XLCurve2& a, Kind ka, const XLCurve2& b, Kind kb, CurveMinDistRec& r) {
  if (ka == K_STRAIGHT) {
    const XLStraight2& l = static_cast<const XLStraight2&>(a);
    switch (kb) {
      case K_STRAIGHT:
        return bStraightStraight(l, static_cast<const XLStraight2&>(b), r);
      case K_CIRCLE:
        return bStraightCircle(l, static_cast<const XLCircle2&>(b), r);
      case K_ELLIPSE:
        return bStraightEllipse(l, static_cast<const XLEllipse2&>(b), r);
      default: {
        // Polylines, splines: the curve against the line.
        Span s;
        Position2 p;
        Vector2 u;
        LineOf(l, p, u);
        if (!bSpanOfCarrier(b, s) || !bSpanLine(s, p, u, &l, r)) return false;
        r.Swap();
        return true;
      }
    }
  }
  if (ka == K_CIRCLE && kb == K_CIRCLE) {
    return bCircleCircle(static_cast<const XLCircle2&>(a), static_cast<const XLCircle2&>(b), r);
  }
  // Circle–ellipse, and every pair with a polyline or a spline: the chord
  // search on the whole curves.
  Span sa, sb;
  if (!bSpanOfCarrier(a, sa) || !bSpanOfCarrier(b, sb)) return false;
  return bSpanPair(sa, sb, r);
}

}  // namespace

void CurveMinDistRec::Swap() {
  std::swap(sPos2First, sPos2Second);
  std::swap(dParFirst, dParSecond);
  std::swap(eContmntFirst, eContmntSecond);
}

bool CurveMinDistance::bCompute(const XLCurve2* pA, const XLCurve2* pB, CurveMinDistRec& rRec) {
  rRec = CurveMinDistRec();
  if (!pA || !pB) return false;
  const Kind ka = eKindOf(pA), kb = eKindOf(pB);
  bool bOk = false;
  if (ka <= kb) {
    bOk = bCarrierPair(*pA, ka, *pB, kb, rRec);
  } else {
    bOk = bCarrierPair(*pB, kb, *pA, ka, rRec);
    if (bOk) rRec.Swap();
  }
  if (!bOk) rRec = CurveMinDistRec();
  return bOk;
}

bool CurveMinDistance::bCompute(const XGeoCurveSeg2* pA, const XGeoCurveSeg2* pB, CurveMinDistRec& rRec) {
  rRec = CurveMinDistRec();
  Span sa, sb;
  if (!pA || !pB || !bSpanOfSegment(*pA, sa) || !bSpanOfSegment(*pB, sb)) return false;
  bool bOk = false;
  if (sa.bInfinite && sb.bInfinite) {
    bOk = bCompute(sa.pC, sb.pC, rRec);
  } else if (sa.bInfinite || sb.bInfinite) {
    const bool bLineFirst = sa.bInfinite;
    const XLStraight2& l = static_cast<const XLStraight2&>(*(bLineFirst ? sa.pC : sb.pC));
    Position2 p;
    Vector2 u;
    LineOf(l, p, u);
    bOk = bSpanLine(bLineFirst ? sb : sa, p, u, &l, rRec);
    if (bOk && bLineFirst) rRec.Swap();
  } else {
    bOk = bSpanPair(sa, sb, rRec);
  }
  if (!bOk) {
    rRec = CurveMinDistRec();
    return false;
  }
  rRec.eContmntFirst = pA->eResContmntPar(rRec.dParFirst);
  rRec.eContmntSecond = pB->eResContmntPar(rRec.dParSecond);
  return true;
}

bool CurveMinDistance::bCompute(const XGeoCurveSeg2* pSeg, const XLStraight2* pLine, CurveMinDistRec& rRec) {
  rRec = CurveMinDistRec();
  Span s;
  if (!pSeg || !pLine || !bSpanOfSegment(*pSeg, s)) return false;
  bool bOk = false;
  if (s.bInfinite) {
    bOk = bCompute(s.pC, pLine, rRec);
  } else {
    Position2 p;
    Vector2 u;
    LineOf(*pLine, p, u);
    bOk = bSpanLine(s, p, u, pLine, rRec);
  }
  if (!bOk) {
    rRec = CurveMinDistRec();
    return false;
  }
  rRec.eContmntFirst = pSeg->eResContmntPar(rRec.dParFirst);
  rRec.eContmntSecond = within_ArcRes;
  return true;
}

double CurveLineDistance(const XGeoCurveSeg2& rSeg, const XLStraight2& rLine, Position2& rOnSeg, Position2& rOnLine) {
  CurveMinDistRec r;
  if (!CurveMinDistance::bCompute(&rSeg, &rLine, r)) return -1.0;
  rOnSeg = r.sPos2First;
  rOnLine = r.sPos2Second;
  return r.dDistance;
}

double CurveCurveDistance(const XGeoCurveSeg2& rA, const XGeoCurveSeg2& rB, Position2& rOnA, Position2& rOnB) {
  CurveMinDistRec r;
  if (!CurveMinDistance::bCompute(&rA, &rB, r)) return -1.0;
  rOnA = r.sPos2First;
  rOnB = r.sPos2Second;
  return r.dDistance;
}
