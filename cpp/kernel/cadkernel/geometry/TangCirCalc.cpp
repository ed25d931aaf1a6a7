// The tangent-circle constructions. See TangCirCalc.h.
//
// Every curve condition on a circle with centre c and radius r is written in
// the unknowns (x, y, r, q) with q = x² + y² − r²:
//   through a point P:         |c − P|² = r²          → −2P·c + q = −|P|²
//   touching a circle (C, R):  |c − C|² = (r + sR)²   → −2C·c − 2sR·r + q = R² − |C|²
//   touching a line n·X = p:   n·c − p = s·r           (s: the side)
//   a given radius r0:         r = r0
//   centre on the normal of a line at its point P: n⊥·c = n⊥·P
// Three such rows (one choice of the sides s) leave a line of (x, y, r, q) in
// four-space; the quadric q = x² + y² − r² cuts it in at most two points.
// The figure is first moved to its centre and scaled to size 1 so that the
// rows are of like size.
#include "kernel/cadkernel/geometry/TangCirCalc.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "kernel/cadkernel/geometry/CvPt2.h"
#include "kernel/cadkernel/geometry/XLCircle2.h"
#include "kernel/cadkernel/geometry/XLCurve2.h"
#include "kernel/cadkernel/geometry/XLStraight2.h"
#include "kernel/syskernel/arithmetic/Resolution.h"
#include "kernel/syskernel/xobject/XObject.h"

struct TangCirCalc::Item {
  enum Kind { POINT, LINE, CIRCLE };
  Kind eKind = POINT;
  Position2 sP;       // the point or the circle's centre
  UnitVec2 uN;        // line: unit normal
  double dOff = 0.0;  // line: n·X = dOff
  double dR = 0.0;    // circle: radius
  const XLCurve2* pCurve = nullptr;
  bool bSlot = false;  // a curve that gets a touch slot
};

namespace {

using Row = std::array<double, 5>;  // four coefficients and the right side

double dMinDist() { return Resolution::rSystem().dMinDistance(); }

double dDet3(const double m[3][3]) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// The 3×3 minor of the rows without column iSkip.
double dMinor(const Row aRows[3], int iSkip) {
  double m[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0, k = 0; j < 4; ++j)
      if (j != iSkip) m[i][k++] = aRows[i][j];
  return dDet3(m);
}

// Points (x, y, r) of the three rows on the quadric q = x² + y² − r² (0 to 2
// of them, appended). Rows that do not fix a line are skipped.
void SolveRows(const Row aRows[3], std::vector<std::array<double, 3>>& rvOut) {
  double aM[3][3];
  double dNorms = 1.0;
  for (int i = 0; i < 3; ++i) {
    double dN = 0.0;
    for (int k = 0; k < 4; ++k) dN += aRows[i][k] * aRows[i][k];
    dNorms *= dN;
    for (int j = 0; j < 3; ++j) {
      double d = 0.0;
      for (int k = 0; k < 4; ++k) d += aRows[i][k] * aRows[j][k];
      aM[i][j] = d;
    }
  }
  const double dDet = dDet3(aM);
  if (dNorms <= 0.0 || std::fabs(dDet) <= 1e-14 * dNorms) return;
  // Least-norm point: v0 = Aᵀ·M⁻¹·b (Cramer's rule for M·w = b).
  double aW[3];
  for (int c = 0; c < 3; ++c) {
    double m[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[i][j] = (j == c) ? aRows[i][4] : aM[i][j];
    aW[c] = dDet3(m) / dDet;
  }
  double aV0[4], aD[4];
  for (int k = 0; k < 4; ++k) aV0[k] = aW[0] * aRows[0][k] + aW[1] * aRows[1][k] + aW[2] * aRows[2][k];
  // Direction of the line: the generalised cross product of the rows.
  double dLen = 0.0;
  for (int k = 0; k < 4; ++k) {
    aD[k] = ((k % 2) ? -1.0 : 1.0) * dMinor(aRows, k);
    dLen += aD[k] * aD[k];
  }
  dLen = std::sqrt(dLen);
  if (dLen == 0.0) return;
  for (double& d : aD) d /= dLen;
  const double dA = aD[0] * aD[0] + aD[1] * aD[1] - aD[2] * aD[2];
  const double dB = 2.0 * (aV0[0] * aD[0] + aV0[1] * aD[1] - aV0[2] * aD[2]) - aD[3];
  const double dC = aV0[0] * aV0[0] + aV0[1] * aV0[1] - aV0[2] * aV0[2] - aV0[3];
  std::vector<double> vT;
  if (std::fabs(dA) <= 1e-12 * (std::fabs(dB) + std::fabs(dC) + 1.0)) {
    if (std::fabs(dB) > 1e-14) vT.push_back(-dC / dB);
  } else {
    double dDisc = dB * dB - 4.0 * dA * dC;
    // A touching configuration gives a double root that rounding may push
    // just below 0.
    if (dDisc < 0.0 && dDisc > -1e-10 * (dB * dB + std::fabs(4.0 * dA * dC))) dDisc = 0.0;
    if (dDisc >= 0.0) {
      const double dS = std::sqrt(dDisc);
      // The stable pair of roots.
      const double dQ = -0.5 * (dB + (dB >= 0.0 ? dS : -dS));
      if (dQ != 0.0) {
        vT.push_back(dQ / dA);
        vT.push_back(dC / dQ);
      } else {
        vT.push_back(0.0);
      }
    }
  }
  for (double t : vT) rvOut.push_back({aV0[0] + t * aD[0], aV0[1] + t * aD[1], aV0[2] + t * aD[2]});
}

// Distance from the centre to the item less the radius (the smallest over the
// kinds of tangency).
double dResidual(const TangCirCalc::Item& r, const Position2& sC, double dR) {
  switch (r.eKind) {
    case TangCirCalc::Item::POINT:
      return std::fabs((sC - r.sP).dLength() - dR);
    case TangCirCalc::Item::LINE:
      return std::fabs(std::fabs(r.uN * sC.vGet() - r.dOff) - dR);
    case TangCirCalc::Item::CIRCLE: {
      const double dD = (sC - r.sP).dLength();
      return std::min(std::fabs(dD - (dR + r.dR)), std::fabs(dD - std::fabs(dR - r.dR)));
    }
  }
  return 0.0;
}

}  // namespace

TangCirCalc::TangCirCalc(const XLCurve2& rCurve, const Position2& sTouch, double dRadius) {
  iOnCurveAt(rCurve, sTouch, dRadius);
}

TangCirCalc::~TangCirCalc() { Clear(); }

void TangCirCalc::Clear() {
  for (TangCirSolution& r : _vSol)
    for (CvPt2*& p : r.apTouch)
      if (p) {
        DeleteIfAllowed(p);
        p = nullptr;
      }
  _vSol.clear();
  _eResult = TC_OK;
}

bool TangCirCalc::_bItemOfCurve(const XLCurve2& rCurve, Item& rItem) {
  rItem.pCurve = &rCurve;
  rItem.bSlot = true;
  if (rCurve.bIsKindOf(XLStraight2::ClassObj())) {
    const XLStraight2& r = static_cast<const XLStraight2&>(rCurve);
    rItem.eKind = Item::LINE;
    rItem.uN = r.uDirection().uNormal();
    rItem.dOff = rItem.uN * r.sPos2Base().vGet();
    return true;
  }
  if (rCurve.bIsKindOf(XLCircle2::ClassObj())) {
    const XLCircle2& r = static_cast<const XLCircle2&>(rCurve);
    rItem.sP = r.sPos2Center();
    rItem.dR = r.dRadius();
    rItem.eKind = rItem.dR > dMinDist() ? Item::CIRCLE : Item::POINT;
    return true;
  }
  _eResult = TC_UNSUPPORTED;
  return false;
}

void TangCirCalc::_Add(const Position2& sCentre, double dRadius, const std::vector<Item>& vItems) {
  const double dTol = dMinDist();
  for (const TangCirSolution& r : _vSol)
    if ((r.sCentre - sCentre).dLength() <= dTol && std::fabs(r.dRadius - dRadius) <= dTol) return;
  TangCirSolution s;
  s.sCentre = sCentre;
  s.dRadius = dRadius;
  for (const Item& r : vItems) {
    if (!r.bSlot || s.iTouchCount >= 3) continue;
    Position2 sT;
    if (r.eKind == Item::LINE) {
      sT = sCentre - (r.uN * sCentre.vGet() - r.dOff) * r.uN;
    } else {
      Vector2 v = sCentre - r.sP;
      const double dLen = v.dLength();
      v = dLen > 0.0 ? v / dLen : Vector2(1.0, 0.0);
      const Position2 sA = r.sP + r.dR * v, sB = r.sP - r.dR * v;
      sT = std::fabs((sA - sCentre).dLength() - dRadius) <= std::fabs((sB - sCentre).dLength() - dRadius) ? sA : sB;
    }
    s.asTouch[s.iTouchCount] = sT;
    s.apTouch[s.iTouchCount] = r.pCurve ? r.pCurve->pCvPt2ClosestTo(sT) : nullptr;
    ++s.iTouchCount;
  }
  _vSol.push_back(s);
}

int TangCirCalc::_Solve(const std::vector<Item>& vItems, double dRadius, const Position2* pOnLine,
                        const UnitVec2* pNormal) {
  // Centre and size of the figure.
  std::vector<Position2> vAnchors;
  double dSize = std::max(dRadius, 0.0);
  for (const Item& r : vItems) {
    if (r.eKind == Item::LINE)
      vAnchors.push_back(Position2(0.0, 0.0) + r.dOff * r.uN);
    else
      vAnchors.push_back(r.sP);
    dSize = std::max(dSize, r.dR);
  }
  if (pOnLine) vAnchors.push_back(*pOnLine);
  Position2 sO;
  for (const Position2& s : vAnchors) sO += s.vGet() / static_cast<double>(vAnchors.size());
  for (const Position2& s : vAnchors) dSize = std::max(dSize, (s - sO).dLength());
  if (dSize <= dMinDist()) dSize = 1.0;
  const double dS = dSize;

  // Rows of the fixed conditions.
  std::vector<Row> vFixed;
  if (dRadius > 0.0) vFixed.push_back({0.0, 0.0, 1.0, 0.0, dRadius / dS});
  if (pOnLine && pNormal) {
    const UnitVec2 uT = pNormal->uNormal();
    vFixed.push_back({uT.x, uT.y, 0.0, 0.0, uT * ((*pOnLine - sO) / dS)});
  }
  if (vFixed.size() + vItems.size() != 3) {
    _eResult = TC_BAD_INPUT;
    return 0;
  }

  // Each choice of sides.
  const size_t n = vItems.size();
  std::vector<int> vSides(n, 0);
  std::vector<std::array<double, 3>> vCand;
  for (;;) {
    Row aRows[3];
    size_t iRow = 0;
    for (const Row& r : vFixed) aRows[iRow++] = r;
    for (size_t i = 0; i < n; ++i) {
      const Item& r = vItems[i];
      const double s = vSides[i] ? -1.0 : 1.0;
      if (r.eKind == Item::LINE) {
        aRows[iRow++] = {r.uN.x, r.uN.y, -s, 0.0, (r.dOff - r.uN * sO.vGet()) / dS};
      } else {
        const Vector2 c = (r.sP - sO) / dS;
        const double dR = r.eKind == Item::CIRCLE ? r.dR / dS : 0.0;
        aRows[iRow++] = {-2.0 * c.x, -2.0 * c.y, -2.0 * s * dR, 1.0, dR * dR - c * c};
      }
    }
    SolveRows(aRows, vCand);
    // Next choice: points take one side only.
    size_t i = 0;
    for (; i < n; ++i) {
      if (vItems[i].eKind == Item::POINT || vSides[i] == 1) {
        vSides[i] = 0;
        continue;
      }
      vSides[i] = 1;
      break;
    }
    if (i == n) break;
  }

  const double dTol = dMinDist() * std::max(1.0, dS);
  for (const auto& a : vCand) {
    const Position2 sC = sO + Vector2(a[0], a[1]) * dS;
    const double dR = dRadius > 0.0 ? dRadius : a[2] * dS;
    if (!(dR > dMinDist()) || !std::isfinite(sC.x) || !std::isfinite(sC.y)) continue;
    bool bOk = true;
    for (const Item& r : vItems) bOk = bOk && dResidual(r, sC, dR) <= dTol;
    if (bOk) _Add(sC, dR, vItems);
  }
  return iCount();
}

int TangCirCalc::iOnCurveAt(const XLCurve2& rCurve, const Position2& sTouch, double dRadius) {
  Clear();
  double dPar = 0.0;
  if (!(dRadius > dMinDist()) || !rCurve.bClosestPar(sTouch, dPar)) {
    _eResult = TC_BAD_INPUT;
    return 0;
  }
  UnitVec2 uN;
  double dCurv = 0.0;
  rCurve.NormalAt(dPar, uN, dCurv);
  const Position2 sT = rCurve.sPos2At(dPar);
  for (double s : {1.0, -1.0}) {
    TangCirSolution r;
    r.sCentre = sT + (s * dRadius) * uN;
    r.dRadius = dRadius;
    r.iTouchCount = 1;
    r.asTouch[0] = sT;
    r.apTouch[0] = rCurve.pCvPt2At(dPar);
    _vSol.push_back(r);
  }
  return iCount();
}

int TangCirCalc::iRadiusTwoPoints(const Position2& sA, const Position2& sB, double dRadius) {
  Clear();
  if (!(dRadius > dMinDist()) || (sA - sB).dLength() <= dMinDist()) {
    _eResult = TC_BAD_INPUT;
    return 0;
  }
  Item a, b;
  a.sP = sA;
  b.sP = sB;
  return _Solve({a, b}, dRadius, nullptr, nullptr);
}

int TangCirCalc::iRadiusPointCurve(const Position2& sPoint, const XLCurve2& rCurve, double dRadius) {
  Clear();
  Item c, p;
  if (!_bItemOfCurve(rCurve, c)) return 0;
  if (!(dRadius > dMinDist())) {
    _eResult = TC_BAD_INPUT;
    return 0;
  }
  p.sP = sPoint;
  // A point on the curve: the two circles touching the curve there (the
  // general system has a double root there and rounding may lose it).
  if (dResidual(c, sPoint, 0.0) <= dMinDist()) return iOnCurveAt(rCurve, sPoint, dRadius);
  return _Solve({p, c}, dRadius, nullptr, nullptr);
}

int TangCirCalc::iPointLineAt(const Position2& sPoint, const Position2& sOnLine, const UnitVec2& uNormal) {
  Clear();
  Item p, l;
  p.sP = sPoint;
  l.eKind = Item::LINE;
  l.uN = uNormal;
  l.dOff = uNormal * sOnLine.vGet();
  l.bSlot = true;
  return _Solve({p, l}, 0.0, &sOnLine, &uNormal);
}

int TangCirCalc::iCurveLineAt(const XLCurve2& rCurve, const Position2& sOnLine, const UnitVec2& uNormal) {
  Clear();
  Item c, l;
  if (!_bItemOfCurve(rCurve, c)) return 0;
  l.eKind = Item::LINE;
  l.uN = uNormal;
  l.dOff = uNormal * sOnLine.vGet();
  l.bSlot = true;
  return _Solve({c, l}, 0.0, &sOnLine, &uNormal);
}

int TangCirCalc::iRadiusTwoCurves(const XLCurve2& rCurveA, const XLCurve2& rCurveB, double dRadius) {
  Clear();
  Item a, b;
  if (!_bItemOfCurve(rCurveA, a) || !_bItemOfCurve(rCurveB, b)) return 0;
  if (!(dRadius > dMinDist())) {
    _eResult = TC_BAD_INPUT;
    return 0;
  }
  return _Solve({a, b}, dRadius, nullptr, nullptr);
}

int TangCirCalc::iTwoPointsCurve(const Position2& sA, const Position2& sB, const XLCurve2& rCurve) {
  Clear();
  Item a, b, c;
  if (!_bItemOfCurve(rCurve, c)) return 0;
  if ((sA - sB).dLength() <= dMinDist()) {
    _eResult = TC_BAD_INPUT;
    return 0;
  }
  a.sP = sA;
  b.sP = sB;
  return _Solve({a, b, c}, 0.0, nullptr, nullptr);
}

int TangCirCalc::iPointTwoCurves(const Position2& sPoint, const XLCurve2& rCurveA, const XLCurve2& rCurveB) {
  Clear();
  Item p, a, b;
  if (!_bItemOfCurve(rCurveA, a) || !_bItemOfCurve(rCurveB, b)) return 0;
  p.sP = sPoint;
  return _Solve({p, a, b}, 0.0, nullptr, nullptr);
}

int TangCirCalc::iThreeCurves(const XLCurve2& rCurveA, const XLCurve2& rCurveB, const XLCurve2& rCurveC) {
  Clear();
  Item a, b, c;
  if (!_bItemOfCurve(rCurveA, a) || !_bItemOfCurve(rCurveB, b) || !_bItemOfCurve(rCurveC, c)) return 0;
  return _Solve({a, b, c}, 0.0, nullptr, nullptr);
}
