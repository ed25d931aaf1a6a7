// The pair routines of the analytic carriers: straight, circle and ellipse
// among themselves. Each answers the raw intersections of the two whole
// carriers; points where the carriers come within the minimum distance of
// each other without meeting are answered as touching points, and carriers
// that lie within the minimum distance of each other everywhere as an
// overlap.
//
// straight–straight, straight–circle, circle–circle and straight–ellipse are
// solved in closed form (the ellipse mapped onto the unit circle). The pairs
// circle–ellipse and ellipse–ellipse follow the first carrier around its
// period: the implicit equation of the second carrier along the first is a
// trigonometric polynomial of degree 2, so it has at most four roots and
// four extremes, which a fine sampling with root and extreme searches
// between the samples finds; every point found is then refined on both
// carriers.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "kernel/cadkernel/geometry/ConicSupport.h"
#include "kernel/cadkernel/geometry/CvCvInt.h"
#include "kernel/cadkernel/geometry/XLCircle2.h"
#include "kernel/cadkernel/geometry/XLEllipse2.h"
#include "kernel/cadkernel/geometry/XLStraight2.h"
#include "kernel/syskernel/arithmetic/Resolution.h"

namespace {

constexpr double D_TWO_PI = 2.0 * std::numbers::pi;

double dTol() { return Resolution::rSystem()._dMinDistance; }
double dTolAngle() { return Resolution::rSystem()._dMinAngle; }

double dDistance(const Position2& p, const Position2& q) { return (p - q).dLength(); }

Position2 sMid(const Position2& p, const Position2& q) { return Position2(0.5 * (p.x + q.x), 0.5 * (p.y + q.y)); }

// The parameter of a position known to lie on (or within the tolerance of)
// the carrier; a point the carrier cannot place (a circle's centre) gets 0.
double dParOn(const XLCurve2& rCurve, const Position2& sPos2) {
  double d = 0.0;
  if (!rCurve.bClosestPar(sPos2, d)) return 0.0;
  return d;
}

// A conic carrier (circle or ellipse) in its own frame: centre, the axis u,
// the second axis v (orientation included) and the radii along them.
struct Conic {
  Position2 sCentre;
  UnitVec2 uA;
  UnitVec2 uB;
  double dA = 0.0;
  double dB = 0.0;
};

Conic ConicOf(const XLCurve2& rCurve) {
  Conic c;
  if (const XLCircle2* pC = dynamic_cast<const XLCircle2*>(&rCurve)) {
    c.sCentre = pC->sPos2Center();
    c.uA = pC->uRef();
    c.uB = pC->uSecond();
    c.dA = c.dB = pC->dRadius();
  } else if (const XLEllipse2* pE = dynamic_cast<const XLEllipse2*>(&rCurve)) {
    c.sCentre = pE->sPos2Center();
    c.uA = pE->uAxis();
    c.uB = pE->uSecond();
    c.dA = pE->dRadAxis();
    c.dB = pE->dRadCross();
  }
  return c;
}

// True when every one of 32 points of A lies within the tolerance of B: two
// closed carriers that agree that well coincide (five points fix a conic).
bool bCarrierOnCarrier(const XLCurve2& rA, const XLCurve2& rB) {
  double d0 = 0.0, d1 = 0.0;
  rA.ParRange(d0, d1);
  const double dTolerance = dTol();
  for (int i = 0; i < 32; ++i) {
    const Position2 p = rA.sPos2At(d0 + (d1 - d0) * (i + 0.5) / 32.0);
    double t = 0.0;
    if (!rB.bClosestPar(p, t)) return false;
    if (dDistance(rB.sPos2At(t), p) > dTolerance) return false;
  }
  return true;
}

// A full overlap of two closed carriers: A from its range start, B at the
// same position, and whether B runs along with A.
void AddFullOverlap(const XLCurve2& rA, const XLCurve2& rB, CvCvIntRaw& rOut) {
  double d0 = 0.0, d1 = 0.0;
  rA.ParRange(d0, d1);
  const Position2 p = rA.sPos2At(d0);
  const double dB0 = dParOn(rB, p);
  const bool bSame = rA.sVec2Deriv1At(d0) * rB.sVec2Deriv1At(dB0) >= 0.0;
  rOut.AddFullOverlap(d0, rA.dPeriod(), dB0, bSame);
}

// ---------------------------------------------------------------- straight × straight

bool StraightStraight(const XLCurve2& rA, const XLCurve2& rB, CvCvIntRaw& rOut) {
  const XLStraight2& a = static_cast<const XLStraight2&>(rA);
  const XLStraight2& b = static_cast<const XLStraight2&>(rB);
  const UnitVec2 uA = a.uDirection(), uB = b.uDirection();
  const double dCross = uA.x * uB.y - uA.y * uB.x;
  const Vector2 w = b.sPos2Base() - a.sPos2Base();
  if (std::fabs(dCross) <= dTolAngle()) {
    // Parallel: the same line when B's base lies on A.
    const double dOff = std::fabs(uA.x * w.y - uA.y * w.x);
    if (dOff > dTol()) return true;
    double d0 = 0.0, d1 = 0.0;
    a.ParRange(d0, d1);
    rOut.AddOverlap(d0, d1, dParOn(b, a.sPos2At(d0)), dParOn(b, a.sPos2At(d1)));
    return true;
  }
  // base_a + s·uA = base_b + r·uB  →  s = (w × uB) / (uA × uB).
  const double s = (w.x * uB.y - w.y * uB.x) / dCross;
  const Position2 p = a.sPos2Base() + s * uA;
  rOut.AddHit(s / a.dScale(), dParOn(b, p), p, CVCV_CROSSING);
  return true;
}

// ---------------------------------------------------------------- straight × circle

bool StraightCircle(const XLCurve2& rA, const XLCurve2& rB, CvCvIntRaw& rOut) {
  CvCvIntHit aHits[2];
  const int n = iCvCvIntStraightCircle(rA, rB, aHits);
  for (int i = 0; i < n; ++i) rOut.aHits.push_back(aHits[i]);
  return true;
}

// ---------------------------------------------------------------- circle × circle

bool CircleCircle(const XLCurve2& rA, const XLCurve2& rB, CvCvIntRaw& rOut) {
  const XLCircle2& a = static_cast<const XLCircle2&>(rA);
  const XLCircle2& b = static_cast<const XLCircle2&>(rB);
  const double dTolerance = dTol();
  const Vector2 vD = b.sPos2Center() - a.sPos2Center();
  const double d = vD.dLength();
  const double r1 = a.dRadius(), r2 = b.dRadius();
  // Farthest apart the two circles get: d + |r1 − r2|.
  if (d + std::fabs(r1 - r2) <= dTolerance) {
    if (r1 <= dTolerance && r2 <= dTolerance) {
      rOut.AddHit(0.0, 0.0, sMid(a.sPos2Center(), b.sPos2Center()), CVCV_TOUCHING);
      return true;
    }
    AddFullOverlap(a, b, rOut);
    return true;
  }
  if (d <= dTolerance) return true;  // concentric, different radii
  const Vector2 u = vD / d;
  const double dOuter = d - (r1 + r2);
  const double dInner = d - std::fabs(r1 - r2);
  if (dOuter > dTolerance || dInner < -dTolerance) return true;
  if (std::fabs(dOuter) <= dTolerance || std::fabs(dInner) <= dTolerance) {
    // Touching from outside (normals opposite) or from inside (the normal of
    // the larger circle in the smaller's direction).
    Position2 pA, pB;
    if (std::fabs(dOuter) <= dTolerance) {
      pA = a.sPos2Center() + r1 * u;
      pB = b.sPos2Center() - r2 * u;
    } else {
      const double dSide = r1 >= r2 ? 1.0 : -1.0;
      pA = a.sPos2Center() + (dSide * r1) * u;
      pB = b.sPos2Center() + (dSide * r2) * u;
    }
    rOut.AddHit(dParOn(a, pA), dParOn(b, pB), sMid(pA, pB), CVCV_TOUCHING);
    return true;
  }
  const double x = (d * d + r1 * r1 - r2 * r2) / (2.0 * d);
  const double y = std::sqrt(std::max(0.0, r1 * r1 - x * x));
  const Vector2 n = u.vNormal();
  for (const double dSign : {-1.0, 1.0}) {
    const Position2 p = a.sPos2Center() + x * u + (dSign * y) * n;
    rOut.AddHit(dParOn(a, p), dParOn(b, p), p, CVCV_CROSSING);
  }
  return true;
}

// ---------------------------------------------------------------- straight × ellipse

bool StraightEllipse(const XLCurve2& rA, const XLCurve2& rB, CvCvIntRaw& rOut) {
  const XLStraight2& a = static_cast<const XLStraight2&>(rA);
  const XLEllipse2& e = static_cast<const XLEllipse2&>(rB);
  const double dTolerance = dTol();
  const Conic c = ConicOf(e);
  if (std::min(c.dA, c.dB) <= dTolerance) {
    // A flat ellipse: a doubled stretch along one axis. Its crossings with the
    // line are found on that stretch by the general search.
    return false;
  }
  const UnitVec2 u = a.uDirection();
  // The line in the ellipse's frame scaled onto the unit circle: q + λ·g,
  // λ the length along the line from its base.
  const Vector2 w = a.sPos2Base() - c.sCentre;
  const Vector2 q(w * c.uA / c.dA, w * c.uB / c.dB);
  const Vector2 g(u * c.uA / c.dA, u * c.uB / c.dB);
  const double gg = g * g;
  const double l0 = -(q * g) / gg;
  const Vector2 f = q + l0 * g;  // nearest point of the scaled line to the centre
  const double rho2 = f * f;
  // The ellipse point where its tangent runs along the line (nearest to it
  // from the side of the line's foot), and its true distance to the line.
  // (In the scaled frame that point lies on the unit circle across the line's
  // direction, on the side of the foot; a line through the centre takes
  // either side, both lie off it.)
  Vector2 vAcross = g.vNormal() / std::sqrt(gg);
  if (vAcross * f < 0.0) vAcross = -vAcross;
  const double t0 = std::atan2(vAcross.y, vAcross.x);
  const Position2 sE0 = e.sPos2At(t0);
  const double dOff = std::fabs(u.x * (sE0.y - a.sPos2Base().y) - u.y * (sE0.x - a.sPos2Base().x));
  if (dOff <= dTolerance) {
    // The line keeps within the tolerance of the ellipse between the two
    // crossings (or misses it by less): one touching point.
    const double s = (sE0 - a.sPos2Base()) * u;
    const Position2 sFoot = a.sPos2Base() + s * u;
    rOut.AddHit(s / a.dScale(), t0, sMid(sFoot, sE0), CVCV_TOUCHING);
    return true;
  }
  if (rho2 >= 1.0) return true;
  const double dHalf = std::sqrt((1.0 - rho2) / gg);
  for (const double dSign : {-1.0, 1.0}) {
    const double s = l0 + dSign * dHalf;
    const Position2 p = a.sPos2Base() + s * u;
    const Vector2 pl = q + s * g;
    rOut.AddHit(s / a.dScale(), std::atan2(pl.y, pl.x), p, CVCV_CROSSING);
  }
  return true;
}

// ---------------------------------------------------------------- conic × conic (search)

// The implicit function of conic B at a position, (x/a)² + (y/b)² − 1 in B's
// frame, its gradient, and the first-order distance f / |∇f|.
struct Implicit {
  Conic c;
  double dValue(const Position2& p, Vector2* pGrad = nullptr) const {
    const Vector2 w = p - c.sCentre;
    const double x = w * c.uA, y = w * c.uB;
    if (pGrad) {
      const double gx = 2.0 * x / (c.dA * c.dA), gy = 2.0 * y / (c.dB * c.dB);
      *pGrad = gx * c.uA + gy * c.uB;
    }
    return x * x / (c.dA * c.dA) + y * y / (c.dB * c.dB) - 1.0;
  }
};

// f along A and its derivative by t.
struct Along {
  const XLCurve2& a;
  const Implicit& imp;
  double f(double t) const { return imp.dValue(a.sPos2At(t)); }
  double df(double t) const {
    Vector2 g;
    imp.dValue(a.sPos2At(t), &g);
    return g * a.sVec2Deriv1At(t);
  }
};

// A root of fn between t0 and t1 (values of different signs) by bisection
// to the last bit.
template <class F>
double dBisect(const F& fn, double t0, double t1) {
  double f0 = fn(t0);
  for (int i = 0; i < 200; ++i) {
    const double tm = 0.5 * (t0 + t1);
    if (tm <= std::min(t0, t1) || tm >= std::max(t0, t1)) break;
    const double fm = fn(tm);
    if (fm == 0.0) return tm;
    if ((fm < 0.0) == (f0 < 0.0)) {
      t0 = tm;
      f0 = fm;
    } else {
      t1 = tm;
    }
  }
  return 0.5 * (t0 + t1);
}

// The closest approach of A and B near (rdA, rdB) by alternating
// projections; answers the distance.
double dClosestApproach(const XLCurve2& rA, const XLCurve2& rB, double& rdA, double& rdB) {
  double dLast = -1.0;
  for (int i = 0; i < 60; ++i) {
    double tB = rdB, tA = rdA;
    if (!rB.bClosestPar(rA.sPos2At(rdA), tB)) break;
    if (!rA.bClosestPar(rB.sPos2At(tB), tA)) break;
    rdA = tA;
    rdB = tB;
    const double d = dDistance(rA.sPos2At(rdA), rB.sPos2At(rdB));
    if (dLast >= 0.0 && std::fabs(dLast - d) <= 1e-15 * (1.0 + d)) {
      dLast = d;
      break;
    }
    dLast = d;
  }
  return dLast >= 0.0 ? dLast : dDistance(rA.sPos2At(rdA), rB.sPos2At(rdB));
}

void AddSearchedRoot(const XLCurve2& rA, const XLCurve2& rB, double t, CvCvIntRaw& rOut) {
  double dA = t, dB = dParOn(rB, rA.sPos2At(t));
  if (!bCvCvIntRefine(rA, rB, dA, dB)) {
    dA = t;
    dB = dParOn(rB, rA.sPos2At(t));
  }
  const Position2 pA = rA.sPos2At(dA);
  rOut.AddHit(dA, dB, sMid(pA, rB.sPos2At(dB)), CVCV_UNKNOWN);
}

bool ConicConicSearch(const XLCurve2& rA, const XLCurve2& rB, CvCvIntRaw& rOut) {
  const Conic cB = ConicOf(rB);
  const Conic cA = ConicOf(rA);
  const double dTolerance = dTol();
  if (std::min(cB.dA, cB.dB) <= dTolerance || std::min(cA.dA, cA.dB) <= dTolerance) return false;
  if (bCarrierOnCarrier(rA, rB) && bCarrierOnCarrier(rB, rA)) {
    AddFullOverlap(rA, rB, rOut);
    return true;
  }
  // Boxes apart by more than the tolerance: nothing to find.
  const double dRA = std::max(cA.dA, cA.dB), dRB = std::max(cB.dA, cB.dB);
  if (dDistance(cA.sCentre, cB.sCentre) > dRA + dRB + dTolerance) return true;

  const Implicit imp{cB};
  const Along along{rA, imp};
  double d0 = 0.0, d1 = 0.0;
  rA.ParRange(d0, d1);
  constexpr int N = 256;
  const double h = (d1 - d0) / N;
  auto fn = [&](double t) { return along.f(t); };
  auto dfn = [&](double t) { return along.df(t); };
  // True distance from B of A's point at t.
  auto dDistB = [&](double t) {
    const Position2 p = rA.sPos2At(t);
    double tb = 0.0;
    if (!rB.bClosestPar(p, tb)) return 1e300;
    return dDistance(rB.sPos2At(tb), p);
  };
  std::vector<double> aRoots;
  std::vector<double> aTouch;
  for (int i = 0; i < N; ++i) {
    const double t0 = d0 + i * h, t1 = (i + 1 == N) ? d1 : d0 + (i + 1) * h;
    const double f0 = fn(t0), f1 = fn(t1);
    const double g0 = dfn(t0), g1 = dfn(t1);
    if (f0 == 0.0) {
      aRoots.push_back(t0);
      continue;
    }
    // An extreme of f inside the interval: it may hold two roots close
    // together, or a touching point.
    if ((g0 < 0.0) != (g1 < 0.0) && g0 != 0.0 && g1 != 0.0) {
      const double tExt = dBisect(dfn, t0, t1);
      const double fE = fn(tExt);
      if (fE == 0.0) {
        aRoots.push_back(tExt);
        continue;
      }
      if ((fE < 0.0) != (f0 < 0.0)) {
        aRoots.push_back(dBisect(fn, t0, tExt));
        if (f1 != 0.0 && (fE < 0.0) != (f1 < 0.0)) aRoots.push_back(dBisect(fn, tExt, t1));
        continue;
      }
      if (f1 != 0.0 && (f1 < 0.0) == (f0 < 0.0)) {
        // No root at the extreme: a touching point when A comes within the
        // tolerance of B there.
        if (dDistB(tExt) <= 10.0 * dTolerance) aTouch.push_back(tExt);
        continue;
      }
    }
    if (f1 != 0.0 && (f0 < 0.0) != (f1 < 0.0)) aRoots.push_back(dBisect(fn, t0, t1));
  }
  std::sort(aRoots.begin(), aRoots.end());
  // Two neighbouring roots between which A keeps within the tolerance of B
  // are one touching point (the curves cannot be told apart there).
  std::vector<bool> aUsed(aRoots.size(), false);
  const size_t n = aRoots.size();
  for (size_t i = 0; n >= 2 && i < n; ++i) {
    const size_t j = (i + 1) % n;
    if (aUsed[i] || aUsed[j] || i == j) continue;
    double tI = aRoots[i], tJ = aRoots[j];
    if (j < i) tJ += (d1 - d0);
    if (tJ - tI > 4.0 * h) continue;
    double tExt = 0.5 * (tI + tJ);
    const double gI = dfn(tI), gJ = dfn(tJ);
    if ((gI < 0.0) != (gJ < 0.0) && gI != 0.0 && gJ != 0.0) tExt = dBisect(dfn, tI, tJ);
    if (dDistB(tExt) <= dTolerance) {
      aUsed[i] = aUsed[j] = true;
      const Position2 p = rA.sPos2At(tExt);
      const double dB = dParOn(rB, p);
      rOut.AddHit(tExt, dB, sMid(p, rB.sPos2At(dB)), CVCV_TOUCHING);
    }
  }
  for (size_t i = 0; i < n; ++i)
    if (!aUsed[i]) AddSearchedRoot(rA, rB, aRoots[i], rOut);
  for (const double t : aTouch) {
    double dA = t, dB = dParOn(rB, rA.sPos2At(t));
    if (dClosestApproach(rA, rB, dA, dB) <= dTolerance)
      rOut.AddHit(dA, dB, sMid(rA.sPos2At(dA), rB.sPos2At(dB)), CVCV_TOUCHING);
  }
  return true;
}

bool CircleEllipse(const XLCurve2& rA, const XLCurve2& rB, CvCvIntRaw& rOut) { return ConicConicSearch(rA, rB, rOut); }
bool EllipseEllipse(const XLCurve2& rA, const XLCurve2& rB, CvCvIntRaw& rOut) {
  return ConicConicSearch(rA, rB, rOut);
}

const CvCvIntRegistrar regStraightStraight(CVK_STRAIGHT, CVK_STRAIGHT, &StraightStraight);
const CvCvIntRegistrar regStraightCircle(CVK_STRAIGHT, CVK_CIRCLE, &StraightCircle);
const CvCvIntRegistrar regCircleCircle(CVK_CIRCLE, CVK_CIRCLE, &CircleCircle);
const CvCvIntRegistrar regStraightEllipse(CVK_STRAIGHT, CVK_ELLIPSE, &StraightEllipse);
const CvCvIntRegistrar regCircleEllipse(CVK_CIRCLE, CVK_ELLIPSE, &CircleEllipse);
const CvCvIntRegistrar regEllipseEllipse(CVK_ELLIPSE, CVK_ELLIPSE, &EllipseEllipse);

}  // namespace

// ---------------------------------------------------------------- straight × circle, closed form

int iCvCvIntStraightCircle(const XLCurve2& rA, const XLCurve2& rB, CvCvIntHit aOut[2]) {
  const XLStraight2& a = static_cast<const XLStraight2&>(rA);
  const XLCircle2& c = static_cast<const XLCircle2&>(rB);
  const double dTolerance = dTol();
  const UnitVec2 u = a.uDirection();
  const Vector2 w = c.sPos2Center() - a.sPos2Base();
  const double dAlong = w * u;
  const Position2 sFoot = a.sPos2Base() + dAlong * u;
  const double h = (c.sPos2Center() - sFoot).dLength();  // distance of the centre from the line
  const double r = c.dRadius();
  if (r <= dTolerance) {
    // A circle shrunk to a point: on the line or not.
    if (h > dTolerance) return 0;
    aOut[0] = CvCvIntHit{dAlong / a.dScale(), 0.0, c.sPos2Center(), CVCV_TOUCHING};
    return 1;
  }
  // Both tests on the same difference: h > r + tol and |h − r| <= tol can
  // both fail by rounding, which left a root of a negative number.
  if (h - r > dTolerance) return 0;
  if (std::fabs(h - r) <= dTolerance) {
    // Tangent (within the tolerance): the circle's point nearest to the line.
    Position2 sOnCircle = sFoot;
    if (h > 0.0) sOnCircle = c.sPos2Center() + (r / h) * (sFoot - c.sPos2Center());
    aOut[0] = CvCvIntHit{dAlong / a.dScale(), dParOn(c, sOnCircle), sMid(sFoot, sOnCircle), CVCV_TOUCHING};
    return 1;
  }
  const double dHalf = std::sqrt((r - h) * (r + h));
  // The crossings lie a radius from the centre: with a radius well above the
  // tolerance the circle's closest-point parameter is its angle there,
  // worked out here as XLCircle2::bClosestPar does.
  const bool bAngle = r > 2.0 * dTolerance;
  const UnitVec2 v = c.uSecond();
  for (int i = 0; i < 2; ++i) {
    const double s = dAlong + (i == 0 ? -dHalf : dHalf);
    const Position2 p = a.sPos2Base() + s * u;
    const Vector2 d = p - c.sPos2Center();
    const double dPar = bAngle ? conic::dReduceTurn(std::atan2(d * v, d * c.uRef())) : dParOn(c, p);
    aOut[i] = CvCvIntHit{s / a.dScale(), dPar, p, CVCV_CROSSING};
  }
  return 2;
}
