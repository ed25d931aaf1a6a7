// CvCvInt: dispatch over the carrier kinds and the common part of every
// curve-curve intersection (ranges, overlaps, duplicates, kinds, order).
#include "kernel/cadkernel/geometry/CvCvInt.h"

#include <algorithm>
#include <cmath>

#include "kernel/cadkernel/geometry/CvPt2.h"
#include "kernel/cadkernel/geometry/XGeoCurveSeg2.h"
#include "kernel/cadkernel/geometry/XLCircle2.h"
#include "kernel/cadkernel/geometry/XLCurve2.h"
#include "kernel/cadkernel/geometry/XLEllipse2.h"
#include "kernel/cadkernel/geometry/XLPolyLine2.h"
#include "kernel/cadkernel/geometry/XLSpline2.h"
#include "kernel/cadkernel/geometry/XLStraight2.h"
#include "kernel/syskernel/arithmetic/Resolution.h"

namespace {

double dTol() { return Resolution::rSystem()._dMinDistance; }

double dDistance(const Position2& p, const Position2& q) { return (p - q).dLength(); }

struct DispatchTable {
  CvCvIntPairFn aPair[CVK_COUNT][CVK_COUNT] = {};
  CvCvIntSelfFn aSelf[CVK_COUNT] = {};
};

// Filled by the registrars of the pair files while the program loads; a
// function-local static, so that it exists before the first registration.
DispatchTable& rTable() {
  static DispatchTable table;
  return table;
}

bool bKindValid(CvCarrierKind e) { return e >= 0 && e < CVK_COUNT; }

// ---------------------------------------------------------------- local numerics

// The parameter of the carrier point nearest to the position, searched by
// Newton steps from dPar (so that it stays on the branch near dPar).
double dProjectNear(const XLCurve2& rCurve, const Position2& sPos2, double dPar) {
  const double dPeriod = rCurve.dPeriod();
  const double dMaxStep = dPeriod > 0.0 ? 0.25 * dPeriod : 0.0;
  for (int i = 0; i < 60; ++i) {
    const Vector2 d1 = rCurve.sVec2Deriv1At(dPar);
    const Vector2 d2 = rCurve.sVec2Deriv2At(dPar);
    const Vector2 w = rCurve.sPos2At(dPar) - sPos2;
    const double g = w * d1;
    double h = d1 * d1 + w * d2;
    if (h <= 0.0) h = d1 * d1;
    if (h <= 0.0) break;
    double dStep = -g / h;
    if (dMaxStep > 0.0) dStep = std::clamp(dStep, -dMaxStep, dMaxStep);
    dPar += dStep;
    if (std::fabs(dStep) <= 1e-15 * (1.0 + std::fabs(dPar))) break;
  }
  return dPar;
}

// Signed distance of a position from the curve near dPar: positive on the
// left of its running direction.
double dSignedFrom(const XLCurve2& rCurve, double dPar, const Position2& sPos2) {
  const double t = dProjectNear(rCurve, sPos2, dPar);
  const Vector2 d1 = rCurve.sVec2Deriv1At(t);
  const double dLen = d1.dLength();
  const Vector2 w = sPos2 - rCurve.sPos2At(t);
  if (dLen == 0.0) return 0.0;
  return Cross(d1, w) / dLen;
}

// The parameter step on A used to look at the curves beside a point: about
// a thousandth of the larger of the parameter scales (at least 1e-3 of
// length), limited by dMaxStep when that is positive.
double dLookStep(const XLCurve2& rA, double dA, const XLCurve2& rB, double dB, double dMaxStep) {
  const double dScaleA = rA.sVec2Deriv1At(dA).dLength();
  const double dScaleB = rB.sVec2Deriv1At(dB).dLength();
  const double dLen = 1e-3 * std::max({1.0, dScaleA, dScaleB});
  double dStep = dScaleA > 0.0 ? dLen / dScaleA : 1e-3;
  if (dMaxStep > 0.0) dStep = std::min(dStep, dMaxStep);
  return dStep;
}

// Noise level of a signed distance near a position.
double dNoiseAt(const Position2& p) { return 1e-13 * (1.0 + std::fabs(p.x) + std::fabs(p.y)); }

// 1 right, 2 left, 0 when the sample lies on the other curve to the noise.
int32_t eSideSign(const XLCurve2& rOther, double dOther, const Position2& sPos2) {
  const double h = dSignedFrom(rOther, dOther, sPos2);
  if (std::fabs(h) <= dNoiseAt(sPos2)) return 0;
  return h > 0.0 ? 2 : 1;
}

int32_t eClassifyStep(const XLCurve2& rA, double dA, const XLCurve2& rB, double dB, double dStep) {
  const int32_t e0 = eSideSign(rB, dB, rA.sPos2At(dA - dStep));
  const int32_t e1 = eSideSign(rB, dB, rA.sPos2At(dA + dStep));
  if (e0 != 0 && e1 != 0 && e0 != e1) return CVCV_CROSSING;
  return CVCV_TOUCHING;
}

// ---------------------------------------------------------------- spans

// The part of a carrier an intersection is asked for: a segment's range or
// the whole carrier.
struct Span {
  const XLCurve2* pCurve = nullptr;
  const XGeoCurveSeg2* pSeg = nullptr;
  int32_t eType = unknown_Arc;
  double d0 = 0.0;
  double d1 = 0.0;
  double dPeriod = 0.0;

  Span() = default;
  explicit Span(const XLCurve2* p) : pCurve(p) {
    eType = p->eArcType();
    p->ParRange(d0, d1);
    dPeriod = p->dPeriod();
  }
  explicit Span(const XGeoCurveSeg2* p) : pCurve(p->pCurve()), pSeg(p) {
    eType = p->eArcType();
    dPeriod = pCurve->dPeriod();
    d0 = p->dParStart();
    d1 = p->dParEnd();
    if (eType == infinite_Arc) pCurve->ParRange(d0, d1);
    if (bArcTypeClosed(eType) && dPeriod > 0.0) d1 = d0 + dPeriod;
    if (eType == null_Arc) d1 = d0;
  }

  bool bClosed() const { return bArcTypeClosed(eType); }
  // End points that can bound an overlap: both ends of an open range, the
  // start of a closed_Arc.
  int iEnds() const {
    if (eType == limited_Arc || eType == null_Arc) return 2;
    if (eType == closed_Arc) return 1;
    return 0;
  }
  double dEnd(int i) const { return i == 0 ? d0 : d1; }
  Position2 sPosEnd(int i) const { return pCurve->sPos2At(dEnd(i)); }

  // A carrier parameter brought into the span's window (periodic carriers).
  double dNorm(double dPar) const {
    if (!(dPeriod > 0.0)) return dPar;
    if (eType == limited_Arc) {
      const double dGap = dPeriod - (d1 - d0);
      return XLCurve::dParInPeriodOf(dPar, d0 - 0.5 * (dGap > 0.0 ? dGap : 0.0), dPeriod);
    }
    if (eType == null_Arc) return XLCurve::dParInPeriodOf(dPar, d0 - 0.5 * dPeriod, dPeriod);
    return XLCurve::dParInPeriodOf(dPar, d0, dPeriod);
  }

  // Containment (ArcContmnt) of a carrier point with its position.
  int32_t eContain(double dPar, const Position2& sPos2) const {
    if (pSeg) return pSeg->eResContmnt(CvPt2(pCurve, dPar, sPos2));
    if (eType != limited_Arc && eType != null_Arc) return within_ArcRes;
    const double dTolerance = dTol();
    if (dDistance(sPos2, sPosEnd(0)) < dTolerance) return eq_ArcResStart;
    if (dDistance(sPos2, sPosEnd(1)) < dTolerance) return eq_ArcResEnd;
    if (dPar < std::min(d0, d1)) return lt_ArcResStart;
    if (dPar > std::max(d0, d1)) return gt_ArcResEnd;
    return within_ArcRes;
  }
  static bool bIn(int32_t e) { return e == eq_ArcResStart || e == within_ArcRes || e == eq_ArcResEnd; }

  // The parameter of a position within the tolerance of the span (false
  // when it is farther or outside the range); rbEnd tells the parameter
  // was snapped onto an end.
  bool bOn(const Position2& sPos2, double& rdPar, int& riEnd) const {
    double t = 0.0;
    riEnd = -1;
    const double dTolerance = dTol();
    const int n = iEnds();
    for (int i = 0; i < n; ++i) {
      if (dDistance(sPosEnd(i), sPos2) <= dTolerance) {
        rdPar = dEnd(i);
        riEnd = i;
        return true;
      }
    }
    if (!pCurve->bClosestPar(sPos2, t)) return false;
    const Position2 q = pCurve->sPos2At(t);
    if (dDistance(q, sPos2) > dTolerance) return false;
    t = dNorm(t);
    if (!bIn(eContain(t, q))) return false;
    rdPar = t;
    return true;
  }
};

// A point at work: parameters, position, kind; whether it sits at an end.
struct Work {
  double dA = 0.0;
  double dB = 0.0;
  Position2 sPos2;
  int32_t eKind = CVCV_UNKNOWN;
  bool bEndA = false;
  bool bEndB = false;
};

// Mirrors an answer of a routine called as (B, A).
void MirrorInto(const XLCurve2& rA, const CvCvIntRaw& rFrom, CvCvIntRaw& rTo) {
  for (const CvCvIntHit& h : rFrom.aHits) rTo.AddHit(h.dParB, h.dParA, h.sPos2, h.eKind);
  for (const CvCvIntOverlap& o : rFrom.aOverlaps) {
    if (o.bFull) {
      rTo.AddFullOverlap(o.dParB0, rA.dPeriod(), o.dParA0, o.bFullSameSense);
    } else if (o.dParB1 >= o.dParB0) {
      rTo.AddOverlap(o.dParB0, o.dParB1, o.dParA0, o.dParA1);
    } else {
      rTo.AddOverlap(o.dParB1, o.dParB0, o.dParA1, o.dParA0);
    }
  }
}

}  // namespace

struct CvCvInt::Range : Span {
  using Span::Span;
};

// ---------------------------------------------------------------- kinds and dispatch

CvCarrierKind eCvCarrierKindOf(const XLCurve2* pCurve) {
  if (!pCurve) return CVK_NONE;
  // The classes themselves by their class objects, derived ones by cast.
  const XClass* pCls = pCurve->pClassOf();
  if (pCls == XLStraight2::ClassObj()) return CVK_STRAIGHT;
  if (pCls == XLCircle2::ClassObj()) return CVK_CIRCLE;
  if (pCls == XLEllipse2::ClassObj()) return CVK_ELLIPSE;
  if (pCls == XLPolyLine2::ClassObj()) return CVK_POLYLINE;
  if (pCls == XLSpline2::ClassObj()) return CVK_SPLINE;
  if (dynamic_cast<const XLStraight2*>(pCurve)) return CVK_STRAIGHT;
  if (dynamic_cast<const XLCircle2*>(pCurve)) return CVK_CIRCLE;
  if (dynamic_cast<const XLEllipse2*>(pCurve)) return CVK_ELLIPSE;
  if (dynamic_cast<const XLPolyLine2*>(pCurve)) return CVK_POLYLINE;
  if (dynamic_cast<const XLSpline2*>(pCurve)) return CVK_SPLINE;
  return CVK_NONE;
}

void CvCvIntDispatch::RegisterPair(CvCarrierKind eA, CvCarrierKind eB, CvCvIntPairFn pfn) {
  if (bKindValid(eA) && bKindValid(eB)) rTable().aPair[eA][eB] = pfn;
}

void CvCvIntDispatch::RegisterSelf(CvCarrierKind eKind, CvCvIntSelfFn pfn) {
  if (bKindValid(eKind)) rTable().aSelf[eKind] = pfn;
}

CvCvIntPairFn CvCvIntDispatch::pfnPair(CvCarrierKind eA, CvCarrierKind eB, bool& rbSwap) {
  rbSwap = false;
  if (!bKindValid(eA) || !bKindValid(eB)) return nullptr;
  if (CvCvIntPairFn pfn = rTable().aPair[eA][eB]) return pfn;
  if (CvCvIntPairFn pfn = rTable().aPair[eB][eA]) {
    rbSwap = true;
    return pfn;
  }
  return nullptr;
}

CvCvIntSelfFn CvCvIntDispatch::pfnSelf(CvCarrierKind eKind) {
  return bKindValid(eKind) ? rTable().aSelf[eKind] : nullptr;
}

bool CvCvIntDispatch::bIntersectCarriers(const XLCurve2& rA, const XLCurve2& rB, CvCvIntRaw& rOut) {
  bool bSwap = false;
  const CvCvIntPairFn pfn = pfnPair(eCvCarrierKindOf(&rA), eCvCarrierKindOf(&rB), bSwap);
  if (!pfn) return false;
  if (!bSwap) return pfn(rA, rB, rOut);
  CvCvIntRaw raw;
  if (!pfn(rB, rA, raw)) return false;
  MirrorInto(rA, raw, rOut);
  return true;
}

// ---------------------------------------------------------------- helpers

bool bCvCvIntRefine(const XLCurve2& rA, const XLCurve2& rB, double& rdA, double& rdB) {
  double a = rdA, b = rdB;
  double dBest = dDistance(rA.sPos2At(a), rB.sPos2At(b));
  double aBest = a, bBest = b;
  const double dPeriodA = rA.dPeriod(), dPeriodB = rB.dPeriod();
  for (int i = 0; i < 50; ++i) {
    const Vector2 f = rA.sPos2At(a) - rB.sPos2At(b);
    const Vector2 dA = rA.sVec2Deriv1At(a), dB = rB.sVec2Deriv1At(b);
    const double det = -Cross(dA, dB);
    if (std::fabs(det) <= 1e-10 * dA.dLength() * dB.dLength() || det == 0.0) {
      // Tangent: the Newton system is singular; alternate projections.
      b = dProjectNear(rB, rA.sPos2At(a), b);
      a = dProjectNear(rA, rB.sPos2At(b), a);
    } else {
      double da = Cross(f, dB) / det;
      double db = Cross(f, dA) / det;
      if (dPeriodA > 0.0) da = std::clamp(da, -0.25 * dPeriodA, 0.25 * dPeriodA);
      if (dPeriodB > 0.0) db = std::clamp(db, -0.25 * dPeriodB, 0.25 * dPeriodB);
      a += da;
      b += db;
    }
    const double d = dDistance(rA.sPos2At(a), rB.sPos2At(b));
    if (d < dBest) {
      dBest = d;
      aBest = a;
      bBest = b;
    }
    if (d <= dNoiseAt(rA.sPos2At(a))) break;
  }
  if (dBest > dTol()) return false;
  rdA = aBest;
  rdB = bBest;
  return true;
}

int32_t eCvCvIntClassify(const XLCurve2& rA, double dA, const XLCurve2& rB, double dB) {
  return eClassifyStep(rA, dA, rB, dB, dLookStep(rA, dA, rB, dB, 0.0));
}

int32_t eCvCvIntSideOf(const XLCurve2& rCurve, double dPar, const Position2& sPos2) {
  const double h = dSignedFrom(rCurve, dPar, sPos2);
  if (std::fabs(h) <= dTol()) return 0;
  return h > 0.0 ? 2 : 1;
}

// ---------------------------------------------------------------- CvCvIntPt

CvCvIntPt::CvCvIntPt(const XLCurve2* pA, double dParA, const XLCurve2* pB, double dParB, const Position2& sPos2,
                     int32_t eKind)
    : _pA(pA), _pB(pB), _sPos2(sPos2), _dParA(dParA), _dParB(dParB), _eKind(eKind) {}

CvCvIntPt::CvCvIntPt(CvCvIntPt&& r) noexcept
    : _pA(r._pA), _pB(r._pB), _sPos2(r._sPos2), _dParA(r._dParA), _dParB(r._dParB), _eKind(r._eKind) {}

CvCvIntPt::~CvCvIntPt() {
  for (int i = 0; i < 2; ++i)
    if (_abPtMade[i]) std::launder(reinterpret_cast<CvPt2*>(_aabPt[i]))->~CvPt2();
}

const CvPt2* CvCvIntPt::pPtMade(int i, const XLCurve2* pCurve, double dPar) const {
  if (!_abPtMade[i]) {
    new (_aabPt[i]) CvPt2(pCurve, dPar, _sPos2);
    _abPtMade[i] = true;
  }
  return std::launder(reinterpret_cast<const CvPt2*>(_aabPt[i]));
}

const CvPt2* CvCvIntPt::pCvPt2A() const { return pPtMade(0, _pA, _dParA); }

const CvPt2* CvCvIntPt::pCvPt2B() const { return pPtMade(1, _pB, _dParB); }

// ---------------------------------------------------------------- CvCvInt

CvCvInt::CvCvInt(const XLCurve2* pA, const XLCurve2* pB) {
  if (!pA || !pB) return;
  const Range rA(pA), rB(pB);
  Compute(pA, &rA, pB, &rB);
}

CvCvInt::CvCvInt(const XGeoCurveSeg2* pA, const XGeoCurveSeg2* pB) {
  if (!pA || !pB || !pA->pCurve() || !pB->pCurve()) return;
  const Range rA(pA), rB(pB);
  Compute(pA->pCurve(), &rA, pB->pCurve(), &rB);
}

CvCvInt::CvCvInt(const XLCurve2* pA, const XGeoCurveSeg2* pB) {
  if (!pA || !pB || !pB->pCurve()) return;
  const Range rA(pA), rB(pB);
  Compute(pA, &rA, pB->pCurve(), &rB);
}

CvCvInt::CvCvInt(const XGeoCurveSeg2* pA, const XLCurve2* pB) {
  if (!pA || !pB || !pA->pCurve()) return;
  const Range rA(pA), rB(pB);
  Compute(pA->pCurve(), &rA, pB, &rB);
}

CvCvInt::CvCvInt(const XGeoCurveSeg2* pSeg, int* pbFlag) {
  const XLCurve2* pCurve = pSeg ? pSeg->pCurve() : nullptr;
  _pA = _pB = pCurve;
  if (!pCurve) {
    if (pbFlag) *pbFlag = 1;
    return;
  }
  const CvCarrierKind eKind = eCvCarrierKindOf(pCurve);
  if (eKind == CVK_STRAIGHT || eKind == CVK_CIRCLE || eKind == CVK_ELLIPSE) {
    // These carriers never meet themselves.
    _bOk = true;
    return;
  }
  const CvCvIntSelfFn pfn = CvCvIntDispatch::pfnSelf(eKind);
  CvCvIntRaw raw;
  if (!pfn || !pfn(*pSeg, raw)) {
    if (pbFlag) *pbFlag = 1;
    return;
  }
  const Span span(pSeg);
  std::vector<Work> aWork;
  for (const CvCvIntHit& h : raw.aHits) {
    Work w;
    w.dA = span.dNorm(h.dParA);
    w.dB = span.dNorm(h.dParB);
    if (w.dB < w.dA) std::swap(w.dA, w.dB);
    w.sPos2 = h.sPos2;
    w.eKind = h.eKind != CVCV_UNKNOWN ? h.eKind : eCvCvIntClassify(*pCurve, w.dA, *pCurve, w.dB);
    aWork.push_back(w);
  }
  std::sort(aWork.begin(), aWork.end(), [](const Work& x, const Work& y) { return x.dA < y.dA; });
  // The same point given twice (the same pair of places on the curve,
  // within the tolerance along it) is kept once; several passes through one
  // place are different pairs and all stay.
  std::vector<Work> aKept;
  const double dTolerance = dTol();
  for (const Work& w : aWork) {
    bool bSeen = false;
    for (const Work& k : aKept)
      if (pCurve->dLength(k.dA, w.dA) <= dTolerance && pCurve->dLength(k.dB, w.dB) <= dTolerance) bSeen = true;
    if (!bSeen) aKept.push_back(w);
  }
  _aPts.reserve(aKept.size());
  for (const Work& w : aKept) _aPts.emplace_back(pCurve, w.dA, pCurve, w.dB, w.sPos2, w.eKind);
  _aOverlaps = raw.aOverlaps;
  std::sort(_aOverlaps.begin(), _aOverlaps.end(),
            [](const CvCvIntOverlap& x, const CvCvIntOverlap& y) { return x.dParA0 < y.dParA0; });
  _bOk = true;
  if (pbFlag) *pbFlag = 0;
}

CvCvInt::~CvCvInt() = default;

void CvCvInt::Clear() {
  _aPts.clear();
  _aOverlaps.clear();
}

const CvCvIntOverlap* CvCvInt::pOverlapAt(int32_t i) const {
  return i >= 0 && i < iOverlapCount() ? &_aOverlaps[static_cast<size_t>(i)] : nullptr;
}

namespace {

// An overlap end or bound found from the ends of the two spans: a point of
// both where one of them ends.
struct EndEvent {
  double dA = 0.0;
  double dB = 0.0;
  Position2 sPos2;
  bool bEndA = false;
  bool bEndB = false;
};

// True when A keeps within the tolerance of B (inside B's span) between
// the parameters a0 and a1 (samples strictly between them).
bool bStretchOn(const Span& rA, const Span& rB, double a0, double a1) {
  constexpr int N = 16;
  for (int k = 1; k < N; ++k) {
    const Position2 p = rA.pCurve->sPos2At(a0 + (a1 - a0) * k / N);
    double t = 0.0;
    int iEnd = -1;
    if (!rB.bOn(p, t, iEnd)) return false;
  }
  return true;
}

// B's parameter at the far end of an overlap, unwrapped so that the step
// from b0 follows B's sense along A.
double dUnwrapB(const Span& rA, const Span& rB, double a0, double a1, double b0, double b1) {
  if (!(rB.dPeriod > 0.0)) return b1;
  const double aMid = 0.5 * (a0 + a1);
  const Position2 p = rA.pCurve->sPos2At(aMid);
  double tMid = 0.0;
  if (!rB.pCurve->bClosestPar(p, tMid)) return b1;
  const bool bSame = rA.pCurve->sVec2Deriv1At(aMid) * rB.pCurve->sVec2Deriv1At(tMid) >= 0.0;
  if (bSame) {
    while (b1 < b0) b1 += rB.dPeriod;
    if (b1 - b0 > rB.dPeriod) b1 -= rB.dPeriod;
  } else {
    while (b1 > b0) b1 -= rB.dPeriod;
    if (b0 - b1 > rB.dPeriod) b1 += rB.dPeriod;
  }
  return b1;
}

// The overlaps bounded by ends of the spans.
void EndOverlaps(const Span& rA, const Span& rB, std::vector<EndEvent>& rEvents, std::vector<CvCvIntOverlap>& rOut) {
  const double dTolerance = dTol();
  auto add = [&](const EndEvent& e) {
    for (EndEvent& x : rEvents) {
      if (dDistance(x.sPos2, e.sPos2) <= dTolerance) {
        if (e.bEndA && !x.bEndA) {
          x.dA = e.dA;
          x.bEndA = true;
          x.sPos2 = e.sPos2;
        }
        if (e.bEndB && !x.bEndB) {
          x.dB = e.dB;
          x.bEndB = true;
          if (!x.bEndA) x.sPos2 = e.sPos2;
        }
        return;
      }
    }
    rEvents.push_back(e);
  };
  for (int i = 0; i < rA.iEnds(); ++i) {
    EndEvent e;
    e.dA = rA.dEnd(i);
    e.sPos2 = rA.sPosEnd(i);
    e.bEndA = true;
    int iEnd = -1;
    if (!rB.bOn(e.sPos2, e.dB, iEnd)) continue;
    e.bEndB = iEnd >= 0;
    add(e);
  }
  for (int i = 0; i < rB.iEnds(); ++i) {
    EndEvent e;
    e.dB = rB.dEnd(i);
    e.sPos2 = rB.sPosEnd(i);
    e.bEndB = true;
    int iEnd = -1;
    if (!rA.bOn(e.sPos2, e.dA, iEnd)) continue;
    e.bEndA = iEnd >= 0;
    add(e);
  }
  std::sort(rEvents.begin(), rEvents.end(), [](const EndEvent& x, const EndEvent& y) { return x.dA < y.dA; });
  const size_t n = rEvents.size();
  if (n == 0) return;
  const bool bWrap = rA.bClosed() || (rA.dPeriod > 0.0 && rA.iEnds() == 0 && !rA.pSeg);
  std::vector<CvCvIntOverlap> aFound;
  for (size_t i = 0; i < n; ++i) {
    const bool bLast = i + 1 == n;
    if (bLast && !bWrap) break;
    const EndEvent& e0 = rEvents[i];
    const EndEvent& e1 = bLast ? rEvents[0] : rEvents[i + 1];
    const double a0 = e0.dA;
    const double a1 = bLast ? e1.dA + rA.dPeriod : e1.dA;
    if (!(a1 > a0)) continue;
    if (n > 1 && dDistance(e0.sPos2, e1.sPos2) <= dTolerance) continue;
    if (!bStretchOn(rA, rB, a0, a1)) continue;
    CvCvIntOverlap o;
    o.dParA0 = a0;
    o.dParA1 = a1;
    o.dParB0 = e0.dB;
    o.dParB1 = dUnwrapB(rA, rB, a0, a1, e0.dB, e1.dB);
    if (n == 1) {
      // A whole closed A lying on B.
      o.bFull = true;
      o.bFullSameSense = o.dParB1 >= o.dParB0;
      o.dParB1 = o.dParB0;
    }
    aFound.push_back(o);
  }
  rOut.insert(rOut.end(), aFound.begin(), aFound.end());
}

// A parameter of a periodic span brought next to a guess.
double dNear(const Span& rS, double t, double dGuess) {
  if (!(rS.dPeriod > 0.0)) return t;
  return dGuess + std::remainder(t - dGuess, rS.dPeriod);
}

// The parameter on To of the point of From at x, in an overlap that maps
// x0 → y0 and x1 → y1 (the closest point on To, next to the straight
// interpolation).
double dMapPar(const Span& rFrom, const Span& rTo, double x, double x0, double x1, double y0, double y1) {
  if (x == x0) return y0;
  if (x == x1) return y1;
  const double dGuess = x1 != x0 ? y0 + (y1 - y0) * (x - x0) / (x1 - x0) : y0;
  double t = dGuess;
  if (!rTo.pCurve->bClosestPar(rFrom.pCurve->sPos2At(x), t)) return dGuess;
  return dNear(rTo, t, dGuess);
}

// The pieces of the interval [x0, x1] inside the span's range: start, end
// and the shift (a multiple of the period) that brought each piece there.
struct Piece {
  double d0;
  double d1;
  double dShift;
};
void ClipToSpan(const Span& rS, double x0, double x1, std::vector<Piece>& rOut) {
  // A segment of length 0 overlaps nothing: where it lies on the other
  // curve it is a point, found from its ends.
  if (rS.eType == null_Arc) return;
  if (rS.eType != limited_Arc) {
    rOut.push_back(Piece{x0, x1, 0.0});
    return;
  }
  const double lo = std::min(rS.d0, rS.d1), hi = std::max(rS.d0, rS.d1);
  const int k0 = rS.dPeriod > 0.0 ? -2 : 0, k1 = rS.dPeriod > 0.0 ? 2 : 0;
  for (int k = k0; k <= k1; ++k) {
    const double dShift = k * rS.dPeriod;
    const double l = std::max(lo, x0 + dShift), h = std::min(hi, x1 + dShift);
    if (h > l) rOut.push_back(Piece{l, h, dShift});
  }
}

// A routine's overlap clipped to both spans (pieces shorter than the
// tolerance are dropped: their ends are points found otherwise).
void ClipOverlap(const Span& rA, const Span& rB, const CvCvIntOverlap& o, std::vector<CvCvIntOverlap>& rOut) {
  const double dTolerance = dTol();
  double a0 = o.dParA0, a1 = o.dParA1, b0 = o.dParB0, b1 = o.dParB1;
  if (o.bFull) {
    if (rA.eType != limited_Arc && rB.eType != limited_Arc && rA.iEnds() == 0 && rB.iEnds() == 0) {
      CvCvIntOverlap c = o;
      c.dParA0 = rA.dNorm(o.dParA0);
      c.dParA1 = c.dParA0 + rA.dPeriod;
      c.dParB0 = c.dParB1 = rB.dNorm(o.dParB0);
      rOut.push_back(c);
      return;
    }
    a1 = a0 + rA.dPeriod;
    b1 = b0 + (o.bFullSameSense ? rB.dPeriod : -rB.dPeriod);
  }
  if (rA.dPeriod > 0.0 && rA.eType != limited_Arc) {
    const double dShift = rA.dNorm(a0) - a0;
    a0 += dShift;
    a1 += dShift;
  }
  std::vector<Piece> aPiecesA;
  ClipToSpan(rA, a0, a1, aPiecesA);
  for (const Piece& pa : aPiecesA) {
    const double bl = dMapPar(rA, rB, pa.d0 - pa.dShift, a0, a1, b0, b1);
    const double bh = dMapPar(rA, rB, pa.d1 - pa.dShift, a0, a1, b0, b1);
    std::vector<Piece> aPiecesB;
    ClipToSpan(rB, std::min(bl, bh), std::max(bl, bh), aPiecesB);
    for (const Piece& pb : aPiecesB) {
      // Back onto A (in the piece's own parameters).
      const double u = pb.d0 - pb.dShift, v = pb.d1 - pb.dShift;
      const double au = dMapPar(rB, rA, u, bl, bh, pa.d0, pa.d1);
      const double av = dMapPar(rB, rA, v, bl, bh, pa.d0, pa.d1);
      CvCvIntOverlap c;
      if (au <= av) {
        c.dParA0 = au;
        c.dParA1 = av;
        c.dParB0 = pb.d0;
        c.dParB1 = pb.d1;
      } else {
        c.dParA0 = av;
        c.dParA1 = au;
        c.dParB0 = pb.d1;
        c.dParB1 = pb.d0;
      }
      if (rB.eType != limited_Arc && rB.dPeriod > 0.0) {
        const double dShift = rB.dNorm(c.dParB0) - c.dParB0;
        c.dParB0 += dShift;
        c.dParB1 += dShift;
      }
      if (rA.pCurve->dLength(c.dParA0, c.dParA1) <= dTolerance) continue;
      rOut.push_back(c);
    }
  }
}

// The overlaps in the order of A with those that meet or share a stretch
// joined; a full one makes any other superfluous.
void MergeOverlaps(const Span& rA, std::vector<CvCvIntOverlap>& rIn, std::vector<CvCvIntOverlap>& rOut) {
  const double dTolerance = dTol();
  rOut.clear();
  for (const CvCvIntOverlap& o : rIn) {
    if (o.bFull) {
      rOut.push_back(o);
      return;
    }
  }
  std::sort(rIn.begin(), rIn.end(),
            [](const CvCvIntOverlap& x, const CvCvIntOverlap& y) { return x.dParA0 < y.dParA0; });
  for (const CvCvIntOverlap& o : rIn) {
    if (!rOut.empty()) {
      CvCvIntOverlap& c = rOut.back();
      const bool bMeet =
          o.dParA0 <= c.dParA1 || dDistance(rA.pCurve->sPos2At(o.dParA0), rA.pCurve->sPos2At(c.dParA1)) <= dTolerance;
      if (bMeet) {
        if (o.dParA1 > c.dParA1) {
          c.dParA1 = o.dParA1;
          c.dParB1 = o.dParB1;
        }
        continue;
      }
    }
    rOut.push_back(o);
  }
  // On a closed A the last may run on into the first.
  if (rOut.size() > 1 && rA.dPeriod > 0.0 && rA.eType != limited_Arc) {
    CvCvIntOverlap& f = rOut.front();
    const CvCvIntOverlap& l = rOut.back();
    if (l.dParA1 - rA.dPeriod >= f.dParA0 ||
        dDistance(rA.pCurve->sPos2At(l.dParA1), rA.pCurve->sPos2At(f.dParA0)) <= dTolerance) {
      const double dEnd = std::max(f.dParA1 + rA.dPeriod, l.dParA1);
      const double dEndB = dEnd == l.dParA1 ? l.dParB1 : f.dParB1;
      f.dParA0 = l.dParA0;
      f.dParB0 = l.dParB0;
      f.dParA1 = dEnd;
      f.dParB1 = dEndB;
      rOut.pop_back();
    }
  }
  // A closed A covered all round.
  if (rA.dPeriod > 0.0 && rA.eType != limited_Arc && rA.eType != null_Arc) {
    for (CvCvIntOverlap& o : rOut) {
      if (o.dParA1 - o.dParA0 < rA.dPeriod * (1.0 - 1e-12)) continue;
      o.bFull = true;
      o.bFullSameSense = o.dParB1 >= o.dParB0;
      o.dParA1 = o.dParA0 + rA.dPeriod;
      o.dParB1 = o.dParB0;
      const CvCvIntOverlap full = o;
      rOut.assign(1, full);
      break;
    }
  }
}

bool bInOverlap(const Span& rA, const CvCvIntOverlap& o, const Work& w) {
  const double dTolerance = dTol();
  if (o.bFull) return true;
  if (dDistance(w.sPos2, rA.pCurve->sPos2At(o.dParA0)) <= dTolerance) return true;
  if (dDistance(w.sPos2, rA.pCurve->sPos2At(o.dParA1)) <= dTolerance) return true;
  double a = w.dA;
  if (rA.dPeriod > 0.0) a = rA.pCurve->dParInPeriod(a, o.dParA0);
  return a >= o.dParA0 && a <= o.dParA1;
}

}  // namespace

namespace {

bool s_bFastPaths = true;

// Farther than dMargin from a straight or a circle carrier.
bool bClearOfStraight(const XLStraight2& rLine, const Position2& p, double dMargin) {
  const UnitVec2& u = rLine.uDirection();
  const Vector2 w = p - rLine.sPos2Base();
  return std::fabs(u.x * w.y - u.y * w.x) > dMargin;
}
bool bClearOfCircle(const XLCircle2& rCircle, const Position2& p, double dMargin) {
  // |p − centre| outside [r − margin, r + margin], compared squared (r > margin).
  const Vector2 d = p - rCircle.sPos2Center();
  const double dd = d.x * d.x + d.y * d.y;
  const double r = rCircle.dRadius();
  return dd > (r + dMargin) * (r + dMargin) || dd < (r - dMargin) * (r - dMargin);
}

// Inside the span for a point farther than the tolerance from its ends: by
// the parameter alone (Span::eContain without the end tests).
bool bInsideAwayFromEnds(const Span& rS, double dPar) {
  if (rS.eType != limited_Arc) return true;
  // On a carrier without a period the range by itself (away from the ends
  // the relative place cannot round across 0 or 1).
  if (rS.pSeg && rS.dPeriod > 0.0) {
    const double dRel = rS.pSeg->dRelParOf(dPar);
    return dRel >= 0.0 && dRel <= 1.0;
  }
  return dPar >= std::min(rS.d0, rS.d1) && dPar <= std::max(rS.d0, rS.d1);
}

}  // namespace

void CvCvInt::FastPathsEnable(bool bOn) { s_bFastPaths = bOn; }
bool CvCvInt::bFastPathsEnabled() { return s_bFastPaths; }

// A straight and a circle that cross (or miss) clearly: every end of both
// spans lies farther than the tolerance from the other carrier, so no point
// sits at an end, no end of one lies on the other and there is no overlap;
// the routine's crossings inside both spans are the answer as they stand.
// False (nothing done) when the case is not that clear: the general path
// then decides.
bool CvCvInt::bStraightCircle(const Range& rA, const Range& rB) {
  const bool bLineFirst = rA.pCurve->pClassOf() == XLStraight2::ClassObj();
  const Span& sLine = bLineFirst ? static_cast<const Span&>(rA) : static_cast<const Span&>(rB);
  const Span& sCircle = bLineFirst ? static_cast<const Span&>(rB) : static_cast<const Span&>(rA);
  if (sLine.pCurve->pClassOf() != XLStraight2::ClassObj() || sCircle.pCurve->pClassOf() != XLCircle2::ClassObj())
    return false;
  const auto& rLine = static_cast<const XLStraight2&>(*sLine.pCurve);
  const auto& rCircle = static_cast<const XLCircle2&>(*sCircle.pCurve);
  auto bKnownType = [](const Span& s) {
    return s.eType == limited_Arc || s.eType == infinite_Arc || bArcTypeClosed(s.eType);
  };
  if (!bKnownType(sLine) || !bKnownType(sCircle)) return false;
  // Room for rounding beyond the tolerance.
  const double dMargin = 2.0 * dTol();
  if (!(rCircle.dRadius() > dMargin)) return false;
  for (int i = 0; i < sLine.iEnds(); ++i)
    if (!bClearOfCircle(rCircle, rLine.XLStraight2::sPos2At(sLine.dEnd(i)), dMargin)) return false;
  for (int i = 0; i < sCircle.iEnds(); ++i)
    if (!bClearOfStraight(rLine, sCircle.sPosEnd(i), dMargin)) return false;
  // The routine of the pair, without its list.
  CvCvIntHit aRaw[2];
  const int nRaw = iCvCvIntStraightCircle(rLine, rCircle, aRaw);
  for (int i = 0; i < nRaw; ++i)
    if (aRaw[i].eKind != CVCV_CROSSING) return false;
  struct Hit {
    double dA;
    double dB;
    Position2 sPos2;
  };
  Hit aHits[2];
  int n = 0;
  for (int i = 0; i < nRaw; ++i) {
    const CvCvIntHit& h = aRaw[i];
    const double dLine = sLine.dNorm(h.dParA);
    const double dCircle = sCircle.dNorm(h.dParB);
    if (!bInsideAwayFromEnds(sLine, dLine) || !bInsideAwayFromEnds(sCircle, dCircle)) continue;
    aHits[n++] = bLineFirst ? Hit{dLine, dCircle, h.sPos2} : Hit{dCircle, dLine, h.sPos2};
  }
  if (n == 2 && aHits[1].dA < aHits[0].dA) std::swap(aHits[0], aHits[1]);
  _aPts.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) _aPts.emplace_back(_pA, aHits[i].dA, _pB, aHits[i].dB, aHits[i].sPos2, CVCV_CROSSING);
  _bOk = true;
  return true;
}

void CvCvInt::Compute(const XLCurve2* pA, const Range* pRangeA, const XLCurve2* pB, const Range* pRangeB) {
  if (!_aPts.empty() || !_aOverlaps.empty()) Clear();
  _pA = pA;
  _pB = pB;
  _bOk = false;
  if (s_bFastPaths && bStraightCircle(*pRangeA, *pRangeB)) return;
  CvCvIntRaw raw;
  if (!CvCvIntDispatch::bIntersectCarriers(*pA, *pB, raw)) return;
  const Span& sA = *pRangeA;
  const Span& sB = *pRangeB;
  const double dTolerance = dTol();

  // Points of the carriers inside both spans; those at an end of a span
  // take the end's parameter and position.
  std::vector<Work> aWork;
  for (const CvCvIntHit& h : raw.aHits) {
    Work w;
    w.dA = sA.dNorm(h.dParA);
    w.dB = sB.dNorm(h.dParB);
    w.sPos2 = h.sPos2;
    w.eKind = h.eKind;
    const int32_t eA = sA.eContain(w.dA, h.sPos2);
    const int32_t eB = sB.eContain(w.dB, h.sPos2);
    if (!Span::bIn(eA) || !Span::bIn(eB)) continue;
    if (sA.iEnds() == 2 && (eA == eq_ArcResStart || eA == eq_ArcResEnd)) {
      const int i = eA == eq_ArcResStart ? 0 : 1;
      w.dA = sA.dEnd(i);
      w.sPos2 = sA.sPosEnd(i);
      w.bEndA = true;
    }
    if (sB.iEnds() == 2 && (eB == eq_ArcResStart || eB == eq_ArcResEnd)) {
      const int i = eB == eq_ArcResStart ? 0 : 1;
      w.dB = sB.dEnd(i);
      if (!w.bEndA) w.sPos2 = sB.sPosEnd(i);
      w.bEndB = true;
    }
    aWork.push_back(w);
  }

  // Overlaps: the carriers' own clipped to both spans, together with those
  // bounded by ends of the spans (which also catch curves that lie within
  // the tolerance of each other without the routine calling it an overlap).
  std::vector<EndEvent> aEvents;
  std::vector<CvCvIntOverlap> aFound;
  if (sA.iEnds() > 0 || sB.iEnds() > 0) EndOverlaps(sA, sB, aEvents, aFound);
  for (const CvCvIntOverlap& o : raw.aOverlaps) ClipOverlap(sA, sB, o, aFound);
  MergeOverlaps(sA, aFound, _aOverlaps);

  // Ends of one span lying on the other are points too (where the carriers
  // miss each other by less than the tolerance).
  for (const EndEvent& e : aEvents) {
    bool bKnown = false;
    for (const Work& w : aWork)
      if (dDistance(w.sPos2, e.sPos2) <= dTolerance) bKnown = true;
    if (bKnown) continue;
    Work w;
    w.dA = e.dA;
    w.dB = e.dB;
    w.sPos2 = e.sPos2;
    w.bEndA = e.bEndA;
    w.bEndB = e.bEndB;
    aWork.push_back(w);
  }

  // Points inside an overlap belong to it.
  std::erase_if(aWork, [&](const Work& w) {
    for (const CvCvIntOverlap& o : _aOverlaps)
      if (bInOverlap(sA, o, w)) return true;
    return false;
  });

  // Duplicates (closer than the tolerance) become one point; an end point
  // wins. The kind of a merged or unclassified point is judged afresh with
  // a look beside it that steps over the merged ones but not up to the
  // next point.
  std::sort(aWork.begin(), aWork.end(), [](const Work& x, const Work& y) { return x.dA < y.dA; });
  struct Cluster {
    Work rep;
    double dExtent = 0.0;
    size_t n = 0;
  };
  std::vector<Cluster> aClusters;
  for (const Work& w : aWork) {
    bool bMerged = false;
    for (Cluster& c : aClusters) {
      if (dDistance(c.rep.sPos2, w.sPos2) > dTolerance) continue;
      double dGap = std::fabs(w.dA - c.rep.dA);
      if (sA.dPeriod > 0.0) dGap = std::min(dGap, sA.dPeriod - dGap);
      c.dExtent = std::max(c.dExtent, dGap);
      if ((w.bEndA && !c.rep.bEndA) || (w.bEndB && !c.rep.bEndB && !c.rep.bEndA)) {
        const double dExtent = c.dExtent;
        const size_t n = c.n;
        c.rep = w;
        c.dExtent = dExtent;
        c.n = n;
      }
      ++c.n;
      bMerged = true;
      break;
    }
    if (!bMerged) aClusters.push_back(Cluster{w, 0.0, 1});
  }
  for (size_t i = 0; i < aClusters.size(); ++i) {
    Cluster& c = aClusters[i];
    if (c.n == 1 && c.rep.eKind != CVCV_UNKNOWN) continue;
    // Half the parameter gap to the nearest other point on A.
    double dMax = 0.0;
    for (size_t j = 0; j < aClusters.size(); ++j) {
      if (j == i) continue;
      double dGap = std::fabs(aClusters[j].rep.dA - c.rep.dA);
      if (sA.dPeriod > 0.0) dGap = std::min(dGap, sA.dPeriod - dGap);
      if (dMax == 0.0 || 0.5 * dGap < dMax) dMax = 0.5 * dGap;
    }
    double dStep = dLookStep(*pA, c.rep.dA, *pB, c.rep.dB, dMax);
    dStep = std::max(dStep, 2.0 * c.dExtent);
    c.rep.eKind = eClassifyStep(*pA, c.rep.dA, *pB, c.rep.dB, dStep);
  }
  std::sort(aClusters.begin(), aClusters.end(), [](const Cluster& x, const Cluster& y) { return x.rep.dA < y.rep.dA; });
  _aPts.reserve(aClusters.size());
  for (const Cluster& c : aClusters) _aPts.emplace_back(pA, c.rep.dA, pB, c.rep.dB, c.rep.sPos2, c.rep.eKind);
  std::sort(_aOverlaps.begin(), _aOverlaps.end(),
            [](const CvCvIntOverlap& x, const CvCvIntOverlap& y) { return x.dParA0 < y.dParA0; });
  _bOk = true;
}

// ---------------------------------------------------------------- array forms

namespace {

// One entry of the array forms: parameters on both and the kind; for an
// overlap end which side of it the overlap lies on (on A: 1 after the
// point, -1 before it; on B the same by B's parameter).
struct Entry {
  double dA = 0.0;
  double dB = 0.0;
  int32_t eKind = CVCV_UNKNOWN;
  int iOverA = 0;
  int iOverB = 0;
};

void EntriesOf(const CvCvInt& rInt, std::vector<Entry>& rOut) {
  for (int32_t i = 0; i < rInt.iCount(); ++i) {
    const CvCvIntPt* p = rInt.pAt(i);
    rOut.push_back(Entry{p->dParA(), p->dParB(), p->eKind(), 0, 0});
  }
  for (int32_t i = 0; i < rInt.iOverlapCount(); ++i) {
    const CvCvIntOverlap* o = rInt.pOverlapAt(i);
    const bool bSame = o->bSameSense();
    if (o->bFull) {
      rOut.push_back(Entry{o->dParA0, o->dParB0, CVCV_OVERLAP, 0, 0});
      continue;
    }
    rOut.push_back(Entry{o->dParA0, o->dParB0, CVCV_OVERLAP, 1, bSame ? 1 : -1});
    rOut.push_back(Entry{o->dParA1, o->dParB1, CVCV_OVERLAP, -1, bSame ? -1 : 1});
  }
  std::sort(rOut.begin(), rOut.end(), [](const Entry& x, const Entry& y) { return x.dA < y.dA; });
}

template <class T>
bool bEnsure(GeoHeapArray<T>& rArray, uint32_t w4Count) {
  if (rArray.w4Count() >= w4Count) return true;
  return rArray.bResize(w4Count);
}

// The side record of curve C at parameter t for a point with the other
// curve O at u; iOver tells where an overlap lies (0 none).
CvCvIntSide SideRecord(const XLCurve2& rC, double t, const XLCurve2& rO, double u, int32_t eKind, int iOver,
                       double dMaxStep) {
  CvCvIntSide s;
  s.eKind = eKind;
  if (eKind == CVCV_OVERLAP && iOver == 0) return s;  // a whole closed curve lying on the other
  const double dStep = dLookStep(rC, t, rO, u, dMaxStep);
  s.eSideBefore = iOver < 0 ? 0 : eSideSign(rO, u, rC.sPos2At(t - dStep));
  s.eSideAfter = iOver > 0 ? 0 : eSideSign(rO, u, rC.sPos2At(t + dStep));
  return s;
}

bool bIntersectSegsOf(const CvCvInt& rInt, const XLCurve2& rC1, const XLCurve2& rC2, GeoHeapArray<double>& rPar1,
                      GeoHeapArray<double>& rPar2, GeoHeapArray<CvCvIntSide>& rSide1,
                      GeoHeapArray<CvCvIntSide>& rSide2, int32_t& riCount) {
  if (!rInt.bCompute()) return false;
  std::vector<Entry> aEntries;
  EntriesOf(rInt, aEntries);
  const uint32_t w4From = static_cast<uint32_t>(std::max<int32_t>(riCount, 0));
  const uint32_t w4To = w4From + static_cast<uint32_t>(aEntries.size());
  if (!bEnsure(rPar1, w4To) || !bEnsure(rPar2, w4To) || !bEnsure(rSide1, w4To) || !bEnsure(rSide2, w4To))
    return false;
  for (size_t i = 0; i < aEntries.size(); ++i) {
    const Entry& e = aEntries[i];
    // Look no farther than half way to the neighbouring entries.
    double dMaxA = 0.0;
    double dMaxB = 0.0;
    for (size_t j = 0; j < aEntries.size(); ++j) {
      if (j == i) continue;
      const double gA = 0.5 * std::fabs(aEntries[j].dA - e.dA);
      const double gB = 0.5 * std::fabs(aEntries[j].dB - e.dB);
      if (gA > 0.0 && (dMaxA == 0.0 || gA < dMaxA)) dMaxA = gA;
      if (gB > 0.0 && (dMaxB == 0.0 || gB < dMaxB)) dMaxB = gB;
    }
    const uint32_t k = w4From + static_cast<uint32_t>(i);
    rPar1[k] = e.dA;
    rPar2[k] = e.dB;
    rSide1[k] = SideRecord(rC1, e.dA, rC2, e.dB, e.eKind, e.iOverA, dMaxA);
    rSide2[k] = SideRecord(rC2, e.dB, rC1, e.dA, e.eKind, e.iOverB, dMaxB);
  }
  riCount = static_cast<int32_t>(w4To);
  return true;
}

}  // namespace

bool CvCvInt::IntersectCurves(const XGeoCurveSeg2& rSeg1, const XGeoCurveSeg2& rSeg2, GeoHeapArray<double>& rPar1,
                              uint32_t w4Start1, GeoHeapArray<double>& rPar2, uint32_t w4Start2, int& rbFound,
                              int32_t& riCount) {
  const CvCvInt cv(&rSeg1, &rSeg2);
  if (!cv.bCompute()) return false;
  std::vector<Entry> aEntries;
  EntriesOf(cv, aEntries);
  const uint32_t n = static_cast<uint32_t>(aEntries.size());
  if (!bEnsure(rPar1, w4Start1 + n) || !bEnsure(rPar2, w4Start2 + n)) return false;
  for (uint32_t i = 0; i < n; ++i) {
    rPar1[w4Start1 + i] = aEntries[i].dA;
    rPar2[w4Start2 + i] = aEntries[i].dB;
  }
  rbFound = n > 0 ? 1 : 0;
  riCount += static_cast<int32_t>(n);
  return true;
}

bool CvCvInt::IntersectSegs(const XLCurve2& rCurve, const XGeoCurveSeg2& rSeg, GeoHeapArray<double>& rParCurve,
                            GeoHeapArray<double>& rParSeg, GeoHeapArray<CvCvIntSide>& rSideCurve,
                            GeoHeapArray<CvCvIntSide>& rSideSeg, int32_t& riCount) {
  if (!rSeg.pCurve()) return false;
  const CvCvInt cv(&rCurve, &rSeg);
  return bIntersectSegsOf(cv, rCurve, *rSeg.pCurve(), rParCurve, rParSeg, rSideCurve, rSideSeg, riCount);
}

bool CvCvInt::IntersectSegs(const XGeoCurveSeg2& rSeg1, const XGeoCurveSeg2& rSeg2, GeoHeapArray<double>& rPar1,
                            GeoHeapArray<double>& rPar2, GeoHeapArray<CvCvIntSide>& rSide1,
                            GeoHeapArray<CvCvIntSide>& rSide2, int32_t& riCount) {
  if (!rSeg1.pCurve() || !rSeg2.pCurve()) return false;
  const CvCvInt cv(&rSeg1, &rSeg2);
  return bIntersectSegsOf(cv, *rSeg1.pCurve(), *rSeg2.pCurve(), rPar1, rPar2, rSide1, rSide2, riCount);
}

bool CvCvInt::_Clip(const XLCurve2& rA, const XLCurve2& rB, GeoHeapArray<double>& rParA, int32_t& riCount) {
  riCount = 0;
  const CvCvInt cv(&rA, &rB);
  if (!cv.bCompute()) return false;
  std::vector<Entry> aEntries;
  EntriesOf(cv, aEntries);
  const uint32_t n = static_cast<uint32_t>(aEntries.size());
  if (!bEnsure(rParA, n)) return false;
  for (uint32_t i = 0; i < n; ++i) rParA[i] = aEntries[i].dA;
  riCount = static_cast<int32_t>(n);
  return true;
}

// ---------------------------------------------------------------- array access

Position2 CurveParArrayPos2At(const XLCurve2& rCurve, const GeoHeapArray<double>& rPars, uint32_t i) {
  if (i >= rPars.w4Count()) return Position2();
  return rCurve.sPos2At(rPars[i]);
}

Position2 CurveParArrayPos2At(const XGeoCurveSeg2& rSeg, const GeoHeapArray<double>& rPars, uint32_t i) {
  if (!rSeg.pCurve()) return Position2();
  return CurveParArrayPos2At(*rSeg.pCurve(), rPars, i);
}

void PositionArrayAt(const GeoHeapArray<Position2>& rArray, uint32_t i, Position2& rOut) {
  PositionArrayAt(rArray.pData(), rArray.w4Count(), i, rOut);
}

void PositionArrayAt(const Position2* pArray, uint32_t w4Count, uint32_t i, Position2& rOut) {
  rOut = (pArray && i < w4Count) ? pArray[i] : Position2();
}
