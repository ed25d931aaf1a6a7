#include "kernel/cadkernel/geometry/SISLInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kernel/cadkernel/geometry/XGeoCurveSeg2.h"
#include "kernel/cadkernel/geometry/XGeoPolyLineSeg2.h"
#include "kernel/cadkernel/geometry/XGeoSplineSeg2.h"
#include "kernel/cadkernel/geometry/XLCircle2.h"
#include "kernel/cadkernel/geometry/XLEllipse2.h"
#include "kernel/cadkernel/geometry/XLPolyLine2.h"
#include "kernel/cadkernel/geometry/XLSpline2.h"
#include "kernel/cadkernel/geometry/XLStraight2.h"
#include "kernel/syskernel/arithmetic/Array.h"
#include "kernel/syskernel/arithmetic/Matrix.h"
#include "kernel/syskernel/arithmetic/Resolution.h"
#include "kernel/syskernel/arithmetic/Vector3.h"

void SISLCurveDeleter::operator()(SISLCurve* pCurve) const {
  if (pCurve) freeCurve(pCurve);
}

namespace {

bool bFinite(double d) { return std::isfinite(d); }

// Parameter range of a valid curve.
double dStartOf(const SISLCurve* pc) { return pc->et[pc->ik - 1]; }
double dEndOf(const SISLCurve* pc) { return pc->et[pc->in]; }

// A parameter brought into the range: wrapped on closed and periodic curves,
// clamped on open ones.
double dParIntoRange(const SISLCurve* pc, double dPar) {
  const double dA = dStartOf(pc);
  const double dB = dEndOf(pc);
  if (pc->cuopen != SISL_CRV_OPEN) {
    const double dPeriod = dB - dA;
    if (dPar < dA || dPar > dB) {
      dPar = dA + std::fmod(dPar - dA, dPeriod);
      if (dPar < dA) dPar += dPeriod;
      if (dPar > dB) dPar = dB;
    }
    return dPar;
  }
  return std::min(std::max(dPar, dA), dB);
}

// The library's routines take non-const records; they do not change the
// curves passed to the routines called here except where a copy is made.
SISLCurve* pMutable(const SISLCurve* pc) { return const_cast<SISLCurve*>(pc); }

// Replaces the contents of pTarget by those of pNew and frees the old
// contents (and pNew's shell) with the library's free, so that arrays the
// target referenced without owning them are left alone.
void SwapInto(SISLCurve* pTarget, SISLCurve* pNew) {
  const SISLCurve sOld = *pTarget;
  *pTarget = *pNew;
  *pNew = sOld;
  freeCurve(pNew);
}

// The curve a library routine made, marked open; null (and the curve
// freed) when the routine failed or the result is not a valid curve.
SISLCurve* pOpenResult(SISLCurve* pNew, int iStat) {
  if (iStat < 0 || !pNew) {
    if (pNew) freeCurve(pNew);
    return nullptr;
  }
  pNew->cuopen = SISL_CRV_OPEN;
  if (!SISLInterface::bCurveValid(pNew)) {
    freeCurve(pNew);
    return nullptr;
  }
  return pNew;
}

}  // namespace

// ---------------------------------------------------------------- records

bool SISLInterface::bKnotsEqual(double a, double b) {
  return std::fabs(a - b) <= D_KNOT_RES * std::max({std::fabs(a), std::fabs(b), 1.0});
}

bool SISLInterface::bCurveValid(const SISLCurve* pc) {
  if (!pc) return false;
  if (pc->ik < 1 || pc->ik > I_ORDER_MAX) return false;
  if (pc->idim < 1 || pc->idim > 3) return false;
  if (pc->in < pc->ik || pc->in > (1 << 24)) return false;
  if (!pc->et || !pc->ecoef) return false;
  if (pc->ikind < 1 || pc->ikind > 4) return false;
  if (pc->cuopen < -1 || pc->cuopen > 1) return false;
  const int iKnots = pc->in + pc->ik;
  for (int i = 0; i < iKnots; ++i) {
    if (!bFinite(pc->et[i])) return false;
    if (i > 0 && pc->et[i] < pc->et[i - 1]) return false;
  }
  // The library takes knots closer than its own parameter resolution for
  // one knot: the range and the multiplicities are judged as it judges them.
  if (!(pc->et[pc->ik - 1] < pc->et[pc->in]) || bKnotsEqual(pc->et[pc->ik - 1], pc->et[pc->in])) return false;
  // Multiplicity above the order anywhere makes the basis degenerate (and
  // overflows the library's work arrays, sized by the order).
  int iRun = 1;
  for (int i = 1; i < iKnots; ++i) {
    iRun = bKnotsEqual(pc->et[i], pc->et[i - 1]) ? iRun + 1 : 1;
    if (iRun > pc->ik) return false;
  }
  const long lCoef = static_cast<long>(pc->in) * pc->idim;
  for (long i = 0; i < lCoef; ++i) {
    if (!bFinite(pc->ecoef[i])) return false;
  }
  if (pc->ikind == 2 || pc->ikind == 4) {
    if (!pc->rcoef) return false;
    const int iRd = pc->idim + 1;
    for (int i = 0; i < pc->in; ++i) {
      for (int j = 0; j < iRd; ++j) {
        if (!bFinite(pc->rcoef[i * iRd + j])) return false;
      }
      if (!(pc->rcoef[i * iRd + pc->idim] > 0.0)) return false;
    }
  }
  return true;
}

SISLCurve* SISLInterface::pCurveNew(int ik, int in, const double* pdKnots, const double* pdCoef, int idim,
                                    int iOpen) {
  if (ik < 1 || ik > I_ORDER_MAX || in < ik || idim < 1 || idim > 3 || !pdKnots || !pdCoef) return nullptr;
  if (iOpen < -1 || iOpen > 1) return nullptr;
  // The library's constructor moves entries of the arrays it is given (it
  // drops superfluous end knots), so it gets scratch copies.
  std::vector<double> vdKnots(pdKnots, pdKnots + (in + ik));
  std::vector<double> vdCoef(pdCoef, pdCoef + static_cast<size_t>(in) * idim);
  // Checked before the library sees it.
  SISLCurve sProbe{};
  sProbe.ik = ik;
  sProbe.in = in;
  sProbe.et = vdKnots.data();
  sProbe.ecoef = vdCoef.data();
  sProbe.ikind = 1;
  sProbe.idim = idim;
  sProbe.cuopen = iOpen;
  if (!bCurveValid(&sProbe)) return nullptr;
  SISLCurve* pc = newCurve(in, ik, vdKnots.data(), vdCoef.data(), 1, idim, 1);
  if (!pc) return nullptr;
  pc->cuopen = iOpen;
  return pc;
}

SISLCurve* SISLInterface::pCurveCopy(const SISLCurve* pc) {
  if (!bCurveValid(pc)) return nullptr;
  SISLCurve* pCopy = copyCurve(pMutable(pc));
  if (pCopy) pCopy->cuopen = pc->cuopen;
  return pCopy;
}

void SISLInterface::CurveFree(SISLCurve* pc) {
  if (pc) freeCurve(pc);
}

// ---------------------------------------------------------------- construction

int SISLInterface::iInterpolate(const Position2* pPoints, const int* piTypes, int iCount, int iOrder, int iOpen,
                                SISLCurve*& rpCurve, std::vector<double>* pvdPar) {
  rpCurve = nullptr;
  if (pvdPar) pvdPar->clear();
  if (!pPoints || iCount < 2 || iCount > (1 << 20)) return BAD_ARGUMENT;
  if (iOrder < 2 || iOrder > I_ORDER_MAX || iOpen < -1 || iOpen > 1) return BAD_ARGUMENT;
  const double dMin = Resolution::rSystem().dMinDistance();
  std::vector<int> viTypes(iCount, 1);
  if (piTypes) viTypes.assign(piTypes, piTypes + iCount);
  // The library reads the neighbour of a tangent condition without looking:
  // a 13 must have a position after it and a 14 one before it.
  int iPositions = 0;
  int iLastPos = -1;
  for (int i = 0; i < iCount; ++i) {
    if (!bFinite(pPoints[i].x) || !bFinite(pPoints[i].y)) return BAD_ARGUMENT;
    const int t = viTypes[i];
    if (t == 13) {
      if (i + 1 >= iCount || viTypes[i + 1] != 1) return BAD_ARGUMENT;
      if ((pPoints[i + 1] - pPoints[i]).dLength() < dMin) return BAD_ARGUMENT;
    } else if (t == 14) {
      if (i == 0 || viTypes[i - 1] != 1) return BAD_ARGUMENT;
      if ((pPoints[i] - pPoints[i - 1]).dLength() < dMin) return BAD_ARGUMENT;
    } else if (t == 1) {
      if (iLastPos >= 0 && (pPoints[i] - pPoints[iLastPos]).dLength() < dMin) return BAD_ARGUMENT;
      iLastPos = i;
      ++iPositions;
    } else {
      return BAD_ARGUMENT;
    }
  }
  if (iPositions < 2) return BAD_ARGUMENT;
  if (iOpen != 1) {
    // A closed curve must not repeat its first position at the end.
    int iFirst = 0;
    while (viTypes[iFirst] != 1) ++iFirst;
    if (iPositions < 3 || (pPoints[iFirst] - pPoints[iLastPos]).dLength() < dMin) return BAD_ARGUMENT;
  }
  std::vector<double> vdPoints(static_cast<size_t>(iCount) * 2);
  for (int i = 0; i < iCount; ++i) {
    vdPoints[2 * i] = pPoints[i].x;
    vdPoints[2 * i + 1] = pPoints[i].y;
  }
  double dEndPar = 0.0;
  SISLCurve* pc = nullptr;
  double* pdPar = nullptr;
  int iParCount = 0;
  int iStat = 0;
  s1356(vdPoints.data(), iCount, 2, viTypes.data(), 0, 0, iOpen, iOrder, 0.0, &dEndPar, &pc, &pdPar, &iParCount,
        &iStat);
  if (iStat >= 0 && pc && pvdPar && pdPar && iParCount > 0) pvdPar->assign(pdPar, pdPar + iParCount);
  if (pdPar) std::free(pdPar);
  if (iStat < 0 || !bCurveValid(pc)) {
    if (pc) freeCurve(pc);
    if (pvdPar) pvdPar->clear();
    return iStat < 0 ? iStat : BAD_CURVE;
  }
  rpCurve = pc;
  return iStat;
}

// ---------------------------------------------------------------- queries

int SISLInterface::iParRange(const SISLCurve* pc, double& rdStart, double& rdEnd) {
  if (!bCurveValid(pc)) return BAD_CURVE;
  rdStart = dStartOf(pc);
  rdEnd = dEndOf(pc);
  return OK;
}

int SISLInterface::iEvaluate(const SISLCurve* pc, double dPar, Position2& rPos, Vector2* pD1, Vector2* pD2) {
  if (!bCurveValid(pc) || pc->idim != 2) return BAD_CURVE;
  if (!bFinite(dPar)) return BAD_ARGUMENT;
  const int iDer = pD2 ? 2 : (pD1 ? 1 : 0);
  double adD[6] = {0, 0, 0, 0, 0, 0};
  int iLeft = 0;
  int iStat = 0;
  s1221(pMutable(pc), iDer, dParIntoRange(pc, dPar), &iLeft, adD, &iStat);
  if (iStat < 0) return iStat;
  rPos = Position2(adD[0], adD[1]);
  if (pD1) *pD1 = Vector2(adD[2], adD[3]);
  if (pD2) *pD2 = Vector2(adD[4], adD[5]);
  return OK;
}

int SISLInterface::iClosestPar(const SISLCurve* pc, const Position2& rPos, double& rdPar, double& rdDistance) {
  if (!bCurveValid(pc) || pc->idim != 2) return BAD_CURVE;
  if (!bFinite(rPos.x) || !bFinite(rPos.y)) return BAD_ARGUMENT;
  double adPoint[2] = {rPos.x, rPos.y};
  int iPoints = 0;
  int iCurves = 0;
  double* pdPar = nullptr;
  SISLIntcurve** ppCurves = nullptr;
  int iStat = 0;
  s1953(pMutable(pc), adPoint, 2, 1e-15, D_TOLERANCE, &iPoints, &pdPar, &iCurves, &ppCurves, &iStat);
  // The candidates: what the library found, the ends of the range, and the
  // ends of curve pieces of equal distance.
  std::vector<double> vdCand = {dStartOf(pc), dEndOf(pc)};
  if (iStat >= 0) {
    for (int i = 0; i < iPoints; ++i) vdCand.push_back(pdPar[i]);
    for (int i = 0; i < iCurves; ++i) {
      const SISLIntcurve* pIc = ppCurves[i];
      if (pIc && pIc->epar1 && pIc->ipoint > 0) vdCand.push_back(pIc->epar1[0]);
    }
  }
  if (pdPar) std::free(pdPar);
  if (ppCurves) freeIntcrvlist(ppCurves, iCurves);
  bool bFound = false;
  for (double dCand : vdCand) {
    if (!bFinite(dCand)) continue;
    Position2 sAt;
    if (iEvaluate(pc, dCand, sAt) != OK) continue;
    const double dDist = (sAt - rPos).dLength();
    if (!bFound || dDist < rdDistance) {
      bFound = true;
      rdDistance = dDist;
      rdPar = dParIntoRange(pc, dCand);
    }
  }
  if (!bFound) return iStat < 0 ? iStat : BAD_CURVE;
  return OK;
}

int SISLInterface::iLength(const SISLCurve* pc, double& rdLength) {
  if (!bCurveValid(pc)) return BAD_CURVE;
  double dLength = 0.0;
  int iStat = 0;
  s1240(pMutable(pc), D_TOLERANCE, &dLength, &iStat);
  if (iStat < 0) return iStat;
  rdLength = dLength;
  return OK;
}

int SISLInterface::iSpanAt(const SISLCurve* pc, double dPar) {
  if (!bCurveValid(pc)) return 0;
  const double t = dParIntoRange(pc, dPar);
  int iSpan = 0;
  int iSpans = 0;
  for (int i = pc->ik - 1; i < pc->in; ++i) {
    if (pc->et[i] < pc->et[i + 1]) {
      if (pc->et[i + 1] <= t) ++iSpan;
      ++iSpans;
    }
  }
  return std::min(iSpan, std::max(iSpans - 1, 0));
}

int SISLInterface::iControlBox(const SISLCurve* pc, Position2& rLow, Position2& rHigh) {
  if (!bCurveValid(pc) || pc->idim != 2) return BAD_CURVE;
  rLow = rHigh = Position2(pc->ecoef[0], pc->ecoef[1]);
  for (int i = 1; i < pc->in; ++i) {
    const Position2 s(pc->ecoef[2 * i], pc->ecoef[2 * i + 1]);
    rLow = MinCoord(rLow, s);
    rHigh = MaxCoord(rHigh, s);
  }
  return OK;
}

int SISLInterface::iPolyline(const SISLCurve* pc, double dTolerance, std::vector<double>& rvdPoints) {
  rvdPoints.clear();
  if (!bCurveValid(pc)) return BAD_CURVE;
  // A tolerance of 0 or below makes the library divide by it.
  if (!bFinite(dTolerance) || !(dTolerance > 0.0)) return BAD_ARGUMENT;
  double* pdPoints = nullptr;
  int iPoints = 0;
  int iStat = 0;
  s1613(pMutable(pc), dTolerance, &pdPoints, &iPoints, &iStat);
  if (iStat < 0 || !pdPoints || iPoints <= 0) {
    if (pdPoints) std::free(pdPoints);
    return iStat < 0 ? iStat : BAD_CURVE;
  }
  rvdPoints.assign(pdPoints, pdPoints + static_cast<size_t>(iPoints) * pc->idim);
  std::free(pdPoints);
  return iStat;
}

int SISLInterface::iPolyline(const SISLCurve* pc, double dTolerance, std::vector<Position2>& rvPoints) {
  rvPoints.clear();
  if (pc && pc->idim != 2) return BAD_CURVE;
  std::vector<double> vd;
  const int iStat = iPolyline(pc, dTolerance, vd);
  if (iStat < 0) return iStat;
  rvPoints.reserve(vd.size() / 2);
  for (size_t i = 0; i + 1 < vd.size(); i += 2) rvPoints.emplace_back(vd[i], vd[i + 1]);
  return iStat;
}

// ---------------------------------------------------------------- changes

namespace {

// Maps the vertices of the record through the position map (dimension d),
// keeping the weights of a rational record, into a new record.
template <class MapFn>
int TransformRecord(SISLCurve* pc, int iDim, MapFn fnMap) {
  const bool bRational = pc->ikind == 2 || pc->ikind == 4;
  const int iRd = bRational ? iDim + 1 : iDim;
  std::vector<double> vdCoef(static_cast<size_t>(pc->in) * iRd);
  for (int i = 0; i < pc->in; ++i) {
    double adIn[3] = {0, 0, 0};
    double adOut[3] = {0, 0, 0};
    for (int j = 0; j < iDim; ++j) adIn[j] = pc->ecoef[i * iDim + j];
    fnMap(adIn, adOut);
    const double dW = bRational ? pc->rcoef[i * iRd + iDim] : 1.0;
    for (int j = 0; j < iDim; ++j) vdCoef[static_cast<size_t>(i) * iRd + j] = adOut[j] * dW;
    if (bRational) vdCoef[static_cast<size_t>(i) * iRd + iDim] = dW;
  }
  std::vector<double> vdKnots(pc->et, pc->et + (pc->in + pc->ik));
  SISLCurve* pNew = newCurve(pc->in, pc->ik, vdKnots.data(), vdCoef.data(), pc->ikind, iDim, 1);
  if (!pNew) return SISLInterface::NO_MEMORY;
  pNew->cuopen = pc->cuopen;
  SwapInto(pc, pNew);
  return SISLInterface::OK;
}

}  // namespace

int SISLInterface::SISLTransform(SISLCurve* pc, const Matrix2& rMatrix) {
  if (!bCurveValid(pc)) return BAD_CURVE;
  if (pc->idim != 2) return BAD_ARGUMENT;
  return TransformRecord(pc, 2, [&rMatrix](const double* pIn, double* pOut) {
    const Position2 s = Position2(pIn[0], pIn[1]) * rMatrix;
    pOut[0] = s.x;
    pOut[1] = s.y;
  });
}

int SISLInterface::SISLTransform(SISLCurve* pc, const Matrix3& rMatrix) {
  if (!bCurveValid(pc)) return BAD_CURVE;
  if (pc->idim != 3) return BAD_ARGUMENT;
  return TransformRecord(pc, 3, [&rMatrix](const double* pIn, double* pOut) {
    const Position3 s = Position3(pIn[0], pIn[1], pIn[2]) * rMatrix;
    pOut[0] = s.x;
    pOut[1] = s.y;
    pOut[2] = s.z;
  });
}

SISLCurve* SISLInterface::SISLCut(const SISLCurve* pc, double dStart, double dEnd) {
  if (!bCurveValid(pc) || !bFinite(dStart) || !bFinite(dEnd)) return nullptr;
  const double dA = dStartOf(pc);
  const double dB = dEndOf(pc);
  const double dEps = 1e-12 * std::max(1.0, std::max(std::fabs(dA), std::fabs(dB)));
  SISLCurve* pNew = nullptr;
  int iStat = 0;
  if (pc->cuopen == SISL_CRV_OPEN) {
    if (dStart < dA - dEps || dStart > dB + dEps || dEnd < dA - dEps || dEnd > dB + dEps) return nullptr;
    dStart = std::min(std::max(dStart, dA), dB);
    dEnd = std::min(std::max(dEnd, dA), dB);
    if (std::fabs(dEnd - dStart) <= dEps) return nullptr;
    s1712(pMutable(pc), dStart, dEnd, &pNew, &iStat);
  } else {
    const double dPeriod = dB - dA;
    dStart = dParIntoRange(pc, dStart);
    if (dStart >= dB - dEps) dStart = dA;
    // The end follows the start within one period.
    double dTo = dEnd;
    if (std::fabs(dEnd - dStart) > dEps) {
      dTo = dStart + std::fmod(dEnd - dStart, dPeriod);
      if (dTo < dStart - dEps) dTo += dPeriod;
    } else {
      dTo = dStart;
    }
    if (std::fabs(dTo - dStart) <= dEps || std::fabs(dTo - dStart - dPeriod) <= dEps) {
      // The whole curve opened at the start. The library's division of a
      // periodic curve gives one curve on a basis closed at the point.
      if (pc->cuopen == SISL_CRV_PERIODIC) {
        SISLCurve* pSecond = nullptr;
        s1710(pMutable(pc), dStart, &pNew, &pSecond, &iStat);
        if (pSecond) freeCurve(pSecond);
      } else if (std::fabs(dStart - dA) <= dEps) {
        pNew = copyCurve(pMutable(pc));
        iStat = pNew ? 0 : -101;
      } else {
        s1713(pMutable(pc), dStart, dStart, &pNew, &iStat);
      }
    } else if (dTo <= dB + dEps) {
      s1712(pMutable(pc), dStart, std::min(dTo, dB), &pNew, &iStat);
    } else {
      s1713(pMutable(pc), dStart, dTo - dPeriod, &pNew, &iStat);
    }
  }
  return pOpenResult(pNew, iStat);
}

SISLCurve* SISLInterface::pJoin(const SISLCurve* pFirst, bool bEnd1, const SISLCurve* pSecond, bool bEnd2) {
  if (!bCurveValid(pFirst) || !bCurveValid(pSecond) || pFirst->idim != pSecond->idim) return nullptr;
  SISLCurvePtr pCopy1(copyCurve(pMutable(pFirst)));
  SISLCurvePtr pCopy2(copyCurve(pMutable(pSecond)));
  if (!pCopy1 || !pCopy2) return nullptr;
  pCopy1->cuopen = SISL_CRV_OPEN;
  pCopy2->cuopen = SISL_CRV_OPEN;
  SISLCurve* pNew = nullptr;
  int iStat = 0;
  s1715(pCopy1.get(), pCopy2.get(), bEnd1 ? 1 : 0, bEnd2 ? 1 : 0, &pNew, &iStat);
  return pOpenResult(pNew, iStat);
}

SISLCurve* SISLInterface::pReversed(const SISLCurve* pc) {
  if (!bCurveValid(pc)) return nullptr;
  SISLCurve* pNew = copyCurve(pMutable(pc));
  if (!pNew) return nullptr;
  pNew->cuopen = pc->cuopen;
  s1706(pNew);
  return pNew;
}

// ---------------------------------------------------------------- SISL forms

namespace {

// Order 2 curve through the points with their parameters as knots (points
// with the parameter of the one before are dropped); null for fewer than two.
SISLCurve* pPolygonCurve(const std::vector<Position2>& vPoints, const std::vector<double>& vdPar, int iOpen) {
  std::vector<double> vdKnots, vdCoef;
  for (size_t i = 0; i < vPoints.size(); ++i) {
    if (i > 0 && !(vdPar[i] > vdPar[i - 1])) continue;
    if (vdKnots.empty()) vdKnots.push_back(vdPar[i]);
    vdKnots.push_back(vdPar[i]);
    vdCoef.push_back(vPoints[i].x);
    vdCoef.push_back(vPoints[i].y);
  }
  const int iN = static_cast<int>(vdCoef.size() / 2);
  if (iN < 2) return nullptr;
  vdKnots.push_back(vdKnots.back());
  return SISLInterface::pCurveNew(2, iN, vdKnots.data(), vdCoef.data(), 2, iOpen);
}

// Order 2 curve along a polyline carrier from one parameter to another.
SISLCurve* pPolyLineCurve(const XLPolyLine2* p, double dPar0, double dPar1, bool bClosed) {
  ArrPos2 aPoints(0);
  p->PointsBetween(dPar0, dPar1, aPoints);
  std::vector<Position2> vPoints;
  std::vector<double> vdPar;
  double dAt = std::min(dPar0, dPar1);
  for (uint32_t i = 0; i < aPoints.Size(); ++i) {
    const Position2 s = aPoints.At(i);
    if (i > 0) dAt += (s - vPoints.back()).dLength();
    vPoints.push_back(s);
    vdPar.push_back(dAt);
  }
  return pPolygonCurve(vPoints, vdPar, bClosed ? SISL_CRV_CLOSED : SISL_CRV_OPEN);
}

// The rational quadratic curve of a conic carrier c + u·cos t + v·sin t (the
// circle and the ellipse) from t0 to t1 > t0, in pieces of at most a
// quarter turn; the knots at the ends of the pieces are the carrier's
// parameters there.
SISLCurve* pConicCurve(const XLCurve2* p, double dPar0, double dPar1, bool bClosed) {
  const double dPi = std::acos(-1.0);
  const Position2 s0 = p->sPos2At(0.0);
  const Position2 sPi = p->sPos2At(dPi);
  const Position2 sC(0.5 * (s0.x + sPi.x), 0.5 * (s0.y + sPi.y));
  const Vector2 vU = s0 - sC;
  const Vector2 vV = p->sPos2At(0.5 * dPi) - sC;
  const double dSweep = dPar1 - dPar0;
  if (!(dSweep > 0.0)) return nullptr;
  const int iPieces = std::max(1, static_cast<int>(std::ceil(dSweep / (0.5 * dPi) - 1e-9)));
  const double dStep = dSweep / iPieces;
  const double dW = std::cos(0.5 * dStep);
  auto at = [&](double t) { return sC + vU * std::cos(t) + vV * std::sin(t); };
  std::vector<double> vdKnots = {dPar0, dPar0, dPar0};
  std::vector<double> vdCoef;
  auto add = [&vdCoef](const Position2& s, double w) {
    vdCoef.push_back(s.x * w);
    vdCoef.push_back(s.y * w);
    vdCoef.push_back(w);
  };
  add(at(dPar0), 1.0);
  for (int i = 0; i < iPieces; ++i) {
    const double dA = dPar0 + i * dStep;
    const double dMid = dA + 0.5 * dStep;
    const double dB = i + 1 == iPieces ? dPar1 : dA + dStep;
    // The middle vertex: where the tangents at the piece's ends meet.
    const Position2 sMid = sC + (vU * std::cos(dMid) + vV * std::sin(dMid)) / dW;
    add(sMid, dW);
    add(at(dB), 1.0);
    vdKnots.push_back(dB);
    vdKnots.push_back(dB);
  }
  vdKnots.push_back(dPar1);
  const int iN = 2 * iPieces + 1;
  SISLCurve* pc = newCurve(iN, 3, vdKnots.data(), vdCoef.data(), 2, 2, 1);
  if (!pc) return nullptr;
  pc->cuopen = bClosed ? SISL_CRV_CLOSED : SISL_CRV_OPEN;
  if (!SISLInterface::bCurveValid(pc)) {
    freeCurve(pc);
    return nullptr;
  }
  return pc;
}

bool bConic(const XLCurve2* p) {
  return p->bIsKindOf(XLCircle2::ClassObj()) || p->bIsKindOf(XLEllipse2::ClassObj());
}

// Order 2 curve of a straight between two parameters, running from the
// first to the second.
SISLCurve* pLineCurve(const XLCurve2* p, double dPar0, double dPar1) {
  const std::vector<Position2> vPoints = {p->sPos2At(dPar0), p->sPos2At(dPar1)};
  const std::vector<double> vdPar = {std::min(dPar0, dPar1), std::max(dPar0, dPar1)};
  return pPolygonCurve(vPoints, vdPar, SISL_CRV_OPEN);
}

}  // namespace

SISLCurve* SISLInterface::pCurveOf(const XLCurve2* pCarrier) {
  if (!pCarrier) return nullptr;
  if (pCarrier->bIsKindOf(XLSpline2::ClassObj())) return static_cast<const XLSpline2*>(pCarrier)->pSislCurveGet();
  double d0 = 0.0, d1 = 0.0;
  pCarrier->ParRange(d0, d1);
  if (pCarrier->bIsKindOf(XLPolyLine2::ClassObj())) {
    const XLPolyLine2* p = static_cast<const XLPolyLine2*>(pCarrier);
    return pPolyLineCurve(p, d0, d1, p->bEndsMeet());
  }
  if (bConic(pCarrier)) return pConicCurve(pCarrier, d0, d0 + pCarrier->dPeriod(), true);
  if (pCarrier->bIsKindOf(XLStraight2::ClassObj())) return pLineCurve(pCarrier, d0, d1);
  return nullptr;
}

SISLCurve* SISLInterface::pCurveOf(const XGeoCurveSeg2* pSegment) {
  if (!pSegment || !pSegment->pCurve()) return nullptr;
  if (pSegment->bIsKindOf(XGeoSplineSeg2::ClassObj())) {
    return static_cast<const XGeoSplineSeg2*>(pSegment)->pSislCurveGet();
  }
  const XLCurve2* p = pSegment->pCurve();
  const int32_t eType = pSegment->eArcType();
  const double d0 = pSegment->dParStart();
  double d1 = pSegment->dParEnd();
  if (eType == null_Arc || eType == unknown_Arc) return nullptr;
  const bool bWhole = pSegment->bClosed();
  if (bWhole) d1 = d0 + (p->dPeriod() > 0.0 ? p->dPeriod() : d1 - d0);
  if (p->bIsKindOf(XLPolyLine2::ClassObj())) {
    return pPolyLineCurve(static_cast<const XLPolyLine2*>(p), d0, d1, bWhole);
  }
  if (bConic(p)) {
    // Limited arcs of periodic carriers run upwards from their start.
    if (!bWhole && d1 < d0) d1 = p->dParInPeriod(d1, d0);
    return pConicCurve(p, d0, d1, bWhole);
  }
  if (eType == infinite_Arc) return nullptr;
  if (p->bIsKindOf(XLStraight2::ClassObj())) return pLineCurve(p, d0, d1);
  return nullptr;
}

SISLCurve* SplSegToSisl(const XGeoCurveSeg2* pSegment) { return SISLInterface::pCurveOf(pSegment); }
