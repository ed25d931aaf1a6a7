#include "kernel/cadkernel/geometry/GeoSolve2.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kernel/syskernel/arithmetic/GeoSolver.h"
#include "kernel/syskernel/arithmetic/Matrix.h"
#include "kernel/syskernel/arithmetic/Resolution.h"

namespace {

constexpr double D_PI = std::numbers::pi;
constexpr double D_TWO_PI = 2.0 * std::numbers::pi;
constexpr double D_DEG = std::numbers::pi / 180.0;
// Largest parameter step between two points of an elliptic polyline.
constexpr double D_ELLIPSE_STEP = 5.0 * D_DEG;

double dSquared(const Vector2& v) { return v * v; }

bool bFinite(const Position2& s) { return std::isfinite(s.x) && std::isfinite(s.y); }

}  // namespace

int CircleFrom3Points(const XPlane* /*pPlane*/, Position2& rCentre, double& rdRadius, const Position2& sA,
                      const Position2& sB, const Position2& sC) {
  const Resolution& rRes = Resolution::rSystem();
  const double dMin2 = rRes._dMinDistance * rRes._dMinDistance;
  if (!bFinite(sA) || !bFinite(sB) || !bFinite(sC)) return 1;
  if (dSquared(sB - sA) < dMin2 || dSquared(sC - sB) < dMin2 || dSquared(sA - sC) < dMin2) return 1;
  if (rRes.eParallel(sB - sA, sC - sA) != 0) return 1;
  // The bisectors of B→A and B→C, relative to B: p·X = |p|²/2, q·X = |q|²/2.
  const Vector2 p = sA - sB;
  const Vector2 q = sC - sB;
  const double dDet = Cross(p, q);
  if (dDet == 0.0) return 1;
  const double dP2 = dSquared(p);
  const double dQ2 = dSquared(q);
  const Vector2 vX((dP2 * q.y - dQ2 * p.y) / (2.0 * dDet), (dQ2 * p.x - dP2 * q.x) / (2.0 * dDet));
  const Position2 sCentre = sB + vX;
  const double dRadius = vX.dLength();
  if (!bFinite(sCentre) || !std::isfinite(dRadius)) return 1;
  rCentre = sCentre;
  rdRadius = dRadius;
  return 0;
}

void ArcAnglesFrom3Points(const Position2& sCentre, const Position2& sA, const Position2& sB, const Position2& sC,
                          Angle& rStart, AngleRel& rSweep) {
  const Angle aStart(sA - sCentre);
  AngleRel arSweep(Angle(sB - sCentre).dGet() - aStart.dGet());
  arSweep.MakePositiveTurn();
  AngleRel arVia(Angle(sC - sCentre).dGet() - aStart.dGet());
  arVia.MakePositiveTurn();
  if (arVia.dGet() > arSweep.dGet()) arSweep.MakeNegativeTurn();
  rStart = aStart;
  rSweep = arSweep;
}

int ArcFrom3Points(const XPlane* pPlane, Position2& rCentre, double& rdRadius, Angle& rStart, AngleRel& rSweep,
                   const Position2& sA, const Position2& sB, const Position2& sC) {
  Position2 sCentre;
  double dRadius = 0.0;
  if (CircleFrom3Points(pPlane, sCentre, dRadius, sA, sB, sC) != 0) return 1;
  rCentre = sCentre;
  rdRadius = dRadius;
  ArcAnglesFrom3Points(sCentre, sA, sB, sC, rStart, rSweep);
  return 0;
}

int Ellipse2PointsGet(const Position2& sCentre, double dRadHoriz, double dRadVert, const Angle& aAxis,
                      const Angle& aStart, const AngleRel& arOpening, ArrPos2& rOut, int& riCount) {
  riCount = 0;
  const double a = dRadHoriz;
  const double b = dRadVert;
  const double dOpening = arOpening.dGet();
  if (!bFinite(sCentre) || !std::isfinite(a) || !std::isfinite(b) || a < 0.0 || b < 0.0 ||
      !std::isfinite(aAxis.dGet()) || !std::isfinite(aStart.dGet()) || !std::isfinite(dOpening)) {
    return 1;
  }
  const double dAxis = aAxis.dGet() * D_DEG;
  const Vector2 u(std::cos(dAxis), std::sin(dAxis));
  const Vector2 v(-u.y, u.x);
  auto at = [&](double t) { return sCentre + u * (a * std::cos(t)) + v * (b * std::sin(t)); };
  // The parameter of the point seen in a direction (degrees) from the
  // centre: tan t = (a/b)·tan φ, φ measured from the axis.
  auto par = [&](double dDegrees) {
    const double dPhi = dDegrees * D_DEG - dAxis;
    return std::atan2(a * std::sin(dPhi), b * std::cos(dPhi));
  };
  const double t0 = par(aStart.dGet());
  if (dOpening == 0.0) {
    rOut.AtPutGrow(0, at(t0));
    riCount = 1;
    return 0;
  }
  const double dAbs = std::fabs(dOpening);
  const bool bFull = dAbs >= 360.0 || Resolution::rSystem().eParallelAngle(dAbs * D_DEG) == 1;
  double dt = 0.0;
  if (bFull) {
    dt = dOpening > 0.0 ? D_TWO_PI : -D_TWO_PI;
  } else {
    // The parameter sweep has the sign of the opening, and it is below half
    // a turn exactly when the opening is (opposite directions belong to
    // opposite parameters).
    dt = std::fmod(par(aStart.dGet() + dOpening) - t0, D_TWO_PI);
    if (dOpening > 0.0) {
      if (dt < 0.0) dt += D_TWO_PI;
      if (dAbs < 180.0 && dt > D_PI) dt = 0.0;
      if (dAbs > 180.0 && dt < D_PI) dt += D_TWO_PI;
    } else {
      if (dt > 0.0) dt -= D_TWO_PI;
      if (dAbs < 180.0 && dt < -D_PI) dt = 0.0;
      if (dAbs > 180.0 && dt > -D_PI) dt -= D_TWO_PI;
    }
  }
  const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(dt) / D_ELLIPSE_STEP - 1e-9)));
  const Position2 sFirst = at(t0);
  rOut.AtPutGrow(0, sFirst);
  for (int i = 1; i <= n; ++i) {
    rOut.AtPutGrow(static_cast<uint32_t>(i), (bFull && i == n) ? sFirst : at(t0 + dt * i / n));
  }
  riCount = n + 1;
  return 0;
}

double SegmentClosestPoint(const Position2& sA, const Position2& sB, const Position2& sP, Position2& rFoot,
                           bool bUnbounded) {
  const Vector2 v = sB - sA;
  const double dLen = v.dLength();
  if (dLen == 0.0) {
    rFoot = sA;
    return (sP - sA).dLength();
  }
  const Vector2 w = v / dLen;
  double s = (sP - sA) * w;
  if (!bUnbounded) s = std::clamp(s, 0.0, dLen);
  rFoot = sA + w * s;
  return (rFoot - sP).dLength();
}

double SegmentClosestPoint(const Position3& sA, const Position3& sB, const Position3& sP, Position3& rFoot,
                           bool bUnbounded) {
  const Vector3 v = sB - sA;
  const double dLen = v.dLength();
  if (dLen == 0.0) {
    rFoot = sA;
    return (sP - sA).dLength();
  }
  const Vector3 w = v * (1.0 / dLen);
  double s = (sP - sA) * w;
  if (!bUnbounded) s = std::clamp(s, 0.0, dLen);
  rFoot = sA + w * s;
  return (rFoot - sP).dLength();
}

int Ellipse2Transform(Position2& rCentre, double& rdRadHoriz, double& rdRadVert, Angle& rAxis, const Angle&,
                      const AngleRel&, const Matrix2& m) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!std::isfinite(m._adCoeff[i][j])) return 1;
  if (!bFinite(rCentre) || !std::isfinite(rdRadHoriz) || !std::isfinite(rdRadVert) || !std::isfinite(rAxis.dGet()))
    return 1;
  const double dAxis = rAxis.dGet() * D_DEG;
  UnitVec2 u(std::cos(dAxis), std::sin(dAxis));
  double a = std::fabs(rdRadHoriz), b = std::fabs(rdRadVert);
  // A flattened image (or a flat ellipse) has no axes to give.
  const Vector2 vA = Vector2(u.x, u.y) * a * m;
  const Vector2 vB = Vector2(-u.y, u.x) * b * m;
  const double dScale = std::max(vA.dLength(), vB.dLength());
  if (!(dScale > 0.0) || std::fabs(vA.x * vB.y - vA.y * vB.x) <= 1e-15 * dScale * dScale) return 1;
  if (eTransformEllipse(m, u, a, b) != 0) return 1;
  // The new axis is the image axis nearer to the image of the old one, and
  // runs its way (the identity keeps the ellipse as it was given).
  const Vector2 vN(-u.y, u.x);
  if (std::fabs(vN * vA) > std::fabs(Vector2(u.x, u.y) * vA)) {
    std::swap(a, b);
    u = UnitVec2(vN.x, vN.y);
  }
  if (Vector2(u.x, u.y) * vA < 0.0) u = UnitVec2(-u.x, -u.y);
  Position2 c = rCentre;
  c *= m;
  rCentre = c;
  rdRadHoriz = a;
  rdRadVert = b;
  rAxis = Angle::aFromXY(u.x, u.y);
  return 0;
}
