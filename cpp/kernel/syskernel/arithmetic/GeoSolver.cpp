#include "kernel/syskernel/arithmetic/GeoSolver.h"

#include <cmath>

#include "kernel/syskernel/arithmetic/MathFunc.h"
#include "kernel/syskernel/arithmetic/Matrix.h"
#include "kernel/syskernel/arithmetic/Resolution.h"

namespace {

double dEps() { return Resolution::rSystem()._dMinDistance; }

Vector3 vOf(const UnitVec3& u) { return Vector3(u.x, u.y, u.z); }

}  // namespace

XBOOL bSolve2x2(double a, double b, double c, double d, double e, double f, double& rdX, double& rdY) {
  const double dDet = a * d - b * c;
  if (dDet == 0.0) return FALSE;
  rdX = (d * e - b * f) / dDet;
  rdY = (a * f - c * e) / dDet;
  return TRUE;
}

XBOOL bSolveQuadratic(double a, double b, double c, double& rdX1, double& rdX2) {
  if (a != 0.0) {
    const double p = b / a;
    const double dD = p * p / 4.0 - c / a;
    if (dD < 0.0) return FALSE;
    const double dRoot = XSqrt(dD);
    rdX1 = -p / 2.0 - dRoot;
    rdX2 = dRoot - p / 2.0;
    return TRUE;
  }
  if (b != 0.0) {
    rdX1 = rdX2 = -c / b;
    return TRUE;
  }
  return FALSE;
}

double dDistancePointLine2(const Position2& p, const Position2& q, const Position2& r, Position2& rFoot,
                           int iInfinite) {
  double l = 0.0;
  const UnitVec2 v = (q - p).uGetUnit(l);
  double t = (r - p) * v;
  if (!iInfinite) t = t < 0.0 ? 0.0 : (t > l ? l : t);
  rFoot = p + t * v;
  return (rFoot - r).dLength();
}

double dDistancePointLine3(const Position3& p, const Position3& q, const Position3& r, Position3& rFoot,
                           int iInfinite) {
  Vector3 v = q - p;
  const double l = v.dLength();
  v.Normalize();
  double t = (r - p) * v;
  if (!iInfinite) t = t < 0.0 ? 0.0 : (t > l ? l : t);
  rFoot = p + t * v;
  return (rFoot - r).dLength();
}

double dDistanceLineLine3(const Position3& p, const Position3& q, const Position3& o, const UnitVec3& d,
                          Position3& rNearest, int iInfinite) {
  const Vector3 vSeg = q - p;
  const double dSegLen = vSeg.dLength();
  Vector3 u = vSeg;
  u.Normalize();
  const Vector3 c = Cross(u, vOf(d));
  Position3 pFoot;
  if (c.dLength() == 0.0) {
    // Parallel lines: every point of pq is equally near; p stands for them.
    rNearest = p;
    return dDistancePointLine3(o, o + vOf(d), p, pFoot, 1);
  }
  const UnitVec3 w(c);
  const UnitVec3 k(Cross(vOf(w), vOf(d)));
  const double t = (o.vGet() * k - p.vGet() * k) / (u * k);
  Position3 pNearest = p + t * u;
  double dDist = std::fabs(w * (pNearest - o));
  const double s = (pNearest - p) * u;
  if (!iInfinite && (s < 0.0 || s > dSegLen)) {
    const double dP = dDistancePointLine3(o, o + vOf(d), p, pFoot, 1);
    const double dQ = dDistancePointLine3(o, o + vOf(d), q, pFoot, 1);
    if (dP <= dQ) {
      pNearest = p;
      dDist = dP;
    } else {
      pNearest = q;
      dDist = dQ;
    }
  }
  rNearest = pNearest;
  return dDist;
}

void IntersectLinePlane(const Position3& m, const UnitVec3& n, const Position3& o, const UnitVec3& d,
                        Position3& rPoint) {
  const double t = (m.vGet() * n - o.vGet() * n) / (d * n);
  rPoint = o + t * d;
}

XBOOL bIntersectLines2(const Position2& p1, const Position2& p2, const Position2& p3, const Position2& p4,
                       Position2& rPoint) {
  const UnitVec2 u = (p2 - p1).uGetUnit();
  const UnitVec2 v = (p4 - p3).uGetUnit();
  const Vector2 w = p3 - p1;
  const double c = u.y * v.x - u.x * v.y;
  if (c == 0.0) return FALSE;
  const double t = (w.y * v.x - w.x * v.y) / c;
  rPoint = p1 + t * u;
  return TRUE;
}

int eTransformEllipse(const Matrix2& m, UnitVec2& rU, double& rdA, double& rdB) {
  const Vector2 a = (rdA * rU) * m;
  const Vector2 b = (rdB * rU.uNormal()) * m;
  const double dDet = a.x * b.y - a.y * b.x;
  if (dDet == 0.0) return 1;
  EllipseAxesFromInverse(b.y / dDet, -a.y / dDet, -b.x / dDet, a.x / dDet, rU, rdA, rdB);
  return 0;
}

int EllipseAxesFromInverse(double a, double b, double c, double d, UnitVec2& rU, double& rdS1, double& rdS2) {
  const double p = a * a + b * b;
  const double r = c * c + d * d;
  const double e = a * c + b * d;
  const double dTheta = 0.5 * XAtan2(2.0 * e, r - p);
  const double dC = XCos(dTheta), dS = XSin(dTheta);
  rdS1 = XSqrt(1.0 / (dC * dC * p - 2.0 * dC * dS * e + dS * dS * r));
  rdS2 = XSqrt(1.0 / (dS * dS * p + 2.0 * dC * dS * e + dC * dC * r));
  rU = UnitVec2(dC, -dS);
  return 0;
}

double dConeDistance(const Position3& pApex, const UnitVec3& uAxis, double dHalfAngle, const Position3& pPoint) {
  const Vector3 e = vOf(uAxis);
  const Vector3 q = pPoint - pApex;
  const Vector3 r = (q * e) * e;
  const Vector3 s = q - r;
  const double dEpsilon = dEps();
  if (s * s < dEpsilon * dEpsilon) {
    const double h = q * e;
    return h < 0.0 ? -h : -XSin(dHalfAngle) * h;
  }
  const UnitVec3 g(XCos(dHalfAngle) * e + XSin(dHalfAngle) * vOf(s.uGetUnit()));
  const UnitVec3 n(Cross(Cross(e, s), vOf(g)));
  if (q * g < 0.0) return q.dLength();
  return q * n;
}

int iIntersectLineCone(const Position3& pApex, const UnitVec3& uAxis, double dHalfAngle, const Position3& o,
                       const UnitVec3& d, Position3& rX1, Position3& rX2) {
  const Vector3 e = vOf(uAxis), vD = vOf(d);
  const Vector3 vOA = o - pApex;
  const Vector3 vPerp = vOA - (vOA * vD) * vD;
  const double dEpsilon = dEps();
  if (vPerp.dLength() < dEpsilon) {
    rX1 = rX2 = pApex;
    return 1;
  }
  Vector3 h = vOf(UnitVec3(Cross(vOA, vD)));
  if (h * e < 0.0) h = -h;
  // A plane through the apex perpendicular to the axis touches the cone in
  // the apex only.
  const Vector3 vT = Cross(h, e);
  if (vT.dLength() < dEpsilon) return 0;
  const Vector3 t = vOf(UnitVec3(vT));
  const Vector3 v = vOf(UnitVec3(Cross(t, h)));
  double dCosBeta = v * e;
  dCosBeta = dCosBeta > 1.0 ? 1.0 : (dCosBeta < -1.0 ? -1.0 : dCosBeta);
  const double dBeta = XAcos(dCosBeta);
  if (dHalfAngle < dBeta) return 0;
  const double m = XCos(dBeta) / XCos(dHalfAngle) * XSin(dHalfAngle);
  const double dSinBeta = XSin(dBeta);
  const double dRadicand = m * m - dSinBeta * dSinBeta;
  const double dE = XSqrt(dRadicand > 0.0 ? dRadicand : 0.0);
  Position3 x1, x2;
  dDistanceLineLine3(pApex, pApex + v + dE * t, o, d, x1, 1);
  dDistanceLineLine3(pApex, pApex + v - dE * t, o, d, x2, 1);
  const bool b1 = (x1 - pApex) * e > 0.0;
  const bool b2 = (x2 - pApex) * e > 0.0;
  rX1 = x1;
  rX2 = x2;
  if (b1 && b2) {
    if ((x2 - o) * vD < (x1 - o) * vD) {
      rX1 = x2;
      rX2 = x1;
    }
    return 2;
  }
  if (b1) return 1;
  if (b2) {
    rX1 = x2;
    return 1;
  }
  return 0;
}
