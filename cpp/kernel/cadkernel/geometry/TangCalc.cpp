#include "kernel/cadkernel/geometry/TangCalc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kernel/cadkernel/geometry/CvCvInt.h"
#include "kernel/cadkernel/geometry/CvPt2.h"
#include "kernel/cadkernel/geometry/XLCurve2.h"
#include "kernel/syskernel/arithmetic/Resolution.h"
#include "kernel/syskernel/xobject/XObject.h"

namespace {

constexpr double D_PI = std::numbers::pi;
constexpr double D_TWO_PI = 2.0 * std::numbers::pi;
// Samples of the normal direction on the scan for common tangents.
constexpr int I_SCAN = 2048;

double dTol() { return Resolution::rSystem()._dMinDistance; }

// A circle or ellipse as centre + U·cos t + V·sin t, t the carrier's own
// parameter (read off the carrier, so it holds for both classes and either
// orientation).
struct Conic {
  const XLCurve2* pCurve = nullptr;
  Position2 c;
  Vector2 U;
  Vector2 V;
  bool bCircle = false;
  double dRadius = 0.0;  // circles only

  Position2 sAt(double t) const { return c + U * std::cos(t) + V * std::sin(t); }
  // Half width of the curve across the unit normal n: the largest n·(x − c).
  double dSupport(const Vector2& n) const { return std::hypot(n * U, n * V); }
  // The parameter where n·x is largest (bMax) or smallest.
  double dParExtreme(const Vector2& n, bool bMax) const {
    return bMax ? std::atan2(n * V, n * U) : std::atan2(-(n * V), -(n * U));
  }
};

// The conic of a circle or ellipse carrier of positive radii; false for any
// other carrier.
bool bConicOf(const XLCurve2* pCurve, Conic& r) {
  const CvCarrierKind eKind = eCvCarrierKindOf(pCurve);
  if (eKind != CVK_CIRCLE && eKind != CVK_ELLIPSE) return false;
  const Position2 s0 = pCurve->sPos2At(0.0);
  const Position2 s1 = pCurve->sPos2At(0.5 * D_PI);
  const Position2 s2 = pCurve->sPos2At(D_PI);
  r.pCurve = pCurve;
  r.c = Position2(0.5 * (s0.x + s2.x), 0.5 * (s0.y + s2.y));
  r.U = s0 - r.c;
  r.V = s1 - r.c;
  r.bCircle = eKind == CVK_CIRCLE;
  r.dRadius = r.U.dLength();
  const double dTolerance = dTol();
  return r.U.dLength() >= dTolerance && r.V.dLength() >= dTolerance && std::isfinite(Cross(r.U, r.V));
}

// A new curve point at parameter t, brought into the carrier's period.
CvPt2* pCvPtAt(const XLCurve2* pCurve, double t) {
  double dStart = 0.0;
  double dEnd = 0.0;
  pCurve->ParRange(dStart, dEnd);
  return pCurve->pCvPt2At(pCurve->dParInPeriod(t, dStart));
}

double dParInRange(const XLCurve2* pCurve, double t) {
  double dStart = 0.0;
  double dEnd = 0.0;
  pCurve->ParRange(dStart, dEnd);
  return pCurve->dParInPeriod(t, dStart);
}

Vector2 vNormalOf(double dTheta) { return Vector2(std::cos(dTheta), std::sin(dTheta)); }

// One common tangent line: its unit normal n and the side of B (+1: B on the
// same side as A, the outer tangents; −1: the inner ones). The line is
// n·x = n·cA + hA(n), A lying on the side n·x ≤ that offset.
struct Line {
  Vector2 n;
  int iSideB = 1;
};

// The offset gap of the two support lines with normal angle θ: 0 where one
// line touches both curves.
double dGap(const Conic& a, const Conic& b, int iSideB, double dTheta) {
  const Vector2 n = vNormalOf(dTheta);
  return n * (a.c - b.c) + a.dSupport(n) - iSideB * b.dSupport(n);
}

// The common tangents of two circles in closed form: n·(cB − cA) = rA − σ·rB.
void CircleLines(const Conic& a, const Conic& b, int iSideB, std::vector<Line>& rOut) {
  const double dTolerance = dTol();
  const Vector2 D = b.c - a.c;
  const double d = D.dLength();
  if (d < dTolerance) return;  // concentric (or equal): none taken
  const double m = a.dRadius - iSideB * b.dRadius;
  if (d < std::fabs(m) - dTolerance) return;  // the line would have to pass between nested curves
  const Vector2 vD = D / d;
  const Vector2 vDn(-vD.y, vD.x);
  const double k = std::clamp(m / d, -1.0, 1.0);
  if (std::fabs(d - std::fabs(m)) <= dTolerance) {
    rOut.push_back(Line{vD * (k < 0.0 ? -1.0 : 1.0), iSideB});
    return;
  }
  const double s = std::sqrt(std::max(0.0, 1.0 - k * k));
  rOut.push_back(Line{vD * k + vDn * s, iSideB});
  rOut.push_back(Line{vD * k - vDn * s, iSideB});
}

// The common tangents of two conics found on the exact carriers: sign changes
// of the gap along a scan of the normal angle, refined by bisection, and
// minima of |gap| within the tolerance (curves touching each other, where the
// gap has a double root), refined by golden-section search.
void ConicLines(const Conic& a, const Conic& b, int iSideB, std::vector<Line>& rOut) {
  const double dTolerance = dTol();
  std::vector<double> vF(I_SCAN);
  const double dStep = D_TWO_PI / I_SCAN;
  bool bAllZero = true;
  for (int i = 0; i < I_SCAN; ++i) {
    vF[i] = dGap(a, b, iSideB, i * dStep);
    if (std::fabs(vF[i]) >= dTolerance) bAllZero = false;
  }
  if (bAllZero) return;  // equal curves: every support line is common
  auto f = [&](int i) { return vF[static_cast<size_t>((i % I_SCAN + I_SCAN) % I_SCAN)]; };
  std::vector<double> vRoots;
  for (int i = 0; i < I_SCAN; ++i) {
    const double f0 = f(i);
    const double f1 = f(i + 1);
    if (f0 == 0.0) {
      vRoots.push_back(i * dStep);
      continue;
    }
    if ((f0 < 0.0) != (f1 < 0.0) && f1 != 0.0) {
      double lo = i * dStep;
      double hi = lo + dStep;
      double flo = f0;
      for (int it = 0; it < 200 && hi - lo > 0.0; ++it) {
        const double mid = 0.5 * (lo + hi);
        if (mid <= lo || mid >= hi) break;
        const double fm = dGap(a, b, iSideB, mid);
        if (fm == 0.0) {
          lo = hi = mid;
          break;
        }
        if ((fm < 0.0) == (flo < 0.0)) {
          lo = mid;
          flo = fm;
        } else {
          hi = mid;
        }
      }
      vRoots.push_back(0.5 * (lo + hi));
      continue;
    }
    // A local minimum of |gap| without a sign change around it.
    const double fm1 = f(i - 1);
    if (std::fabs(f0) <= std::fabs(fm1) && std::fabs(f0) < std::fabs(f1) && (fm1 < 0.0) == (f0 < 0.0) &&
        (f1 < 0.0) == (f0 < 0.0)) {
      const double g = 0.5 * (std::sqrt(5.0) - 1.0);
      double lo = (i - 1) * dStep;
      double hi = (i + 1) * dStep;
      double x1 = hi - g * (hi - lo);
      double x2 = lo + g * (hi - lo);
      double g1 = std::fabs(dGap(a, b, iSideB, x1));
      double g2 = std::fabs(dGap(a, b, iSideB, x2));
      for (int it = 0; it < 200 && hi - lo > 1e-15; ++it) {
        if (g1 <= g2) {
          hi = x2;
          x2 = x1;
          g2 = g1;
          x1 = hi - g * (hi - lo);
          g1 = std::fabs(dGap(a, b, iSideB, x1));
        } else {
          lo = x1;
          x1 = x2;
          g1 = g2;
          x2 = lo + g * (hi - lo);
          g2 = std::fabs(dGap(a, b, iSideB, x2));
        }
      }
      const double x = 0.5 * (lo + hi);
      if (std::fabs(dGap(a, b, iSideB, x)) < dTolerance) vRoots.push_back(x);
    }
  }
  for (double x : vRoots) rOut.push_back(Line{vNormalOf(x), iSideB});
}

}  // namespace

// ---- ArrayTangData

CvPt2* ArrayTangData::pTakeCvPtA(uint32_t i) {
  CvPt2* p = _v[i].pCvPtA;
  _v[i].pCvPtA = nullptr;
  return p;
}

CvPt2* ArrayTangData::pTakeCvPtB(uint32_t i) {
  CvPt2* p = _v[i].pCvPtB;
  _v[i].pCvPtB = nullptr;
  return p;
}

void ArrayTangData::Clear() {
  for (TangData& r : _v) {
    if (r.pCvPtA) DeleteIfAllowed(r.pCvPtA);
    if (r.pCvPtB) DeleteIfAllowed(r.pCvPtB);
    r.pCvPtA = r.pCvPtB = nullptr;
  }
  _v.clear();
}

// ---- TangCalc

TangCalc::TangCalc(const XLCurve2* pCarrier, const Position2& sPos2) { FromPosition(pCarrier, sPos2); }

TangCalc::TangCalc(const XLCurve2* pCarrierA, const Position2& sPickA, const XLCurve2* pCarrierB,
                   const Position2& sPickB) {
  Common(pCarrierA, sPickA, pCarrierB, sPickB);
}

int TangCalc::iCountIncluded() const {
  int n = 0;
  for (uint32_t i = 0; i < _arr.w4Count(); ++i)
    if (!_arr[i].bExcluded) ++n;
  return n;
}

void TangCalc::FromPosition(const XLCurve2* pCarrier, const Position2& sPos2) {
  Conic k;
  if (!bConicOf(pCarrier, k)) return;
  _bOk = true;
  const double dTolerance = dTol();
  // On the curve: the one tangent is the carrier's own there.
  double dPar = 0.0;
  if (pCarrier->bClosestPar(sPos2, dPar) && (pCarrier->sPos2At(dPar) - sPos2).dLength() < dTolerance) {
    TangData r;
    r.pCvPtA = pCvPtAt(pCarrier, dPar);
    double dScale = 0.0;
    pCarrier->TangentAt(dPar, r.uDir, dScale);
    _arr.Append(r);
    return;
  }
  // In the conic's own frame (U, V) the curve is the unit circle, and
  // tangency survives the affine map back.
  const Vector2 q = sPos2 - k.c;
  const double dDet = Cross(k.U, k.V);
  const double px = Cross(q, k.V) / dDet;
  const double py = Cross(k.U, q) / dDet;
  const double rho = std::hypot(px, py);
  if (!(rho > 1.0)) return;  // inside
  const double phi = std::atan2(py, px);
  const double alpha = std::acos(1.0 / rho);
  double t[2] = {dParInRange(pCarrier, phi + alpha), dParInRange(pCarrier, phi - alpha)};
  if (t[1] < t[0]) std::swap(t[0], t[1]);
  for (double tt : t) {
    TangData r;
    r.pCvPtA = pCarrier->pCvPt2At(tt);
    const Vector2 v = pCarrier->sPos2At(tt) - sPos2;
    r.uDir = UnitVec2(v.x, v.y);
    _arr.Append(r);
  }
}

void TangCalc::Common(const XLCurve2* pA, const Position2& sPickA, const XLCurve2* pB, const Position2& sPickB) {
  Conic a;
  Conic b;
  if (!bConicOf(pA, a) || !bConicOf(pB, b)) return;
  _bOk = true;
  const double dTolerance = dTol();
  std::vector<Line> vLines;
  for (int iSideB : {1, -1}) {
    if (a.bCircle && b.bCircle) {
      CircleLines(a, b, iSideB, vLines);
    } else {
      ConicLines(a, b, iSideB, vLines);
    }
  }
  // Entries, duplicates (the same touch points on both curves) dropped.
  std::vector<double> vScore;
  for (const Line& l : vLines) {
    const double tA = a.dParExtreme(l.n, true);
    const double tB = b.dParExtreme(l.n, l.iSideB > 0);
    const Position2 sA = a.sAt(tA);
    const Position2 sB = b.sAt(tB);
    bool bDuplicate = false;
    for (uint32_t i = 0; i < _arr.w4Count() && !bDuplicate; ++i) {
      bDuplicate = (_arr[i].pCvPtA->sPos2() - sA).dLength() < 10.0 * dTolerance &&
                   (_arr[i].pCvPtB->sPos2() - sB).dLength() < 10.0 * dTolerance;
    }
    if (bDuplicate) continue;
    TangData r;
    r.pCvPtA = pCvPtAt(pA, tA);
    r.pCvPtB = pCvPtAt(pB, tB);
    const Vector2 v = sB - sA;
    r.uDir = v.dLength() > dTolerance ? UnitVec2(v.x, v.y) : UnitVec2(-l.n.y, l.n.x);
    _arr.Append(r);
    vScore.push_back((sA - sPickA).dLength() + (sB - sPickB).dLength());
  }
  if (vScore.empty()) return;
  const double dBest = *std::min_element(vScore.begin(), vScore.end());
  for (uint32_t i = 0; i < _arr.w4Count(); ++i) _arr.ExcludedSet(i, vScore[i] > dBest + dTolerance ? 1 : 0);
}
