#include "kernel/cadkernel/topology/TopS2Build.h"
#include "kernel/cadkernel/topology/TopS2Index.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "kernel/cadkernel/geometry/CvCvInt.h"
#include "kernel/cadkernel/geometry/CvPt2.h"
#include "kernel/cadkernel/geometry/XGeoCurveSeg2.h"
#include "kernel/cadkernel/geometry/XLPolyLine2.h"
#include "kernel/cadkernel/geometry/XLSpline2.h"
#include "kernel/syskernel/arithmetic/Resolution.h"
#include "kernel/syskernel/system/XError.h"

namespace {

constexpr double D_2PI = 2.0 * std::numbers::pi;
constexpr int I_LINE_WALK = 301;
// Tangent directions closer than this (radians) are told apart by the way
// the curves bend away from each other.
constexpr double D_ANGLE_TIE = 1e-6;

void Log(Loggable* p) {
  if (p) p->LogChange();
}

}  // namespace

double TopS2Build::dTol() { return Resolution::rSystem().dMinDistance(); }

// -------------------------------------------------------------------- lists

#define TOPS2_LIST_OPS(Type, First, Last, Count)                \
  void TopS2Build::Append(TopSheet2& rSheet, Type* p) {         \
    rSheet.LogChange();                                         \
    p->LogChange();                                             \
    p->_pSheet = &rSheet;                                       \
    p->_pSheetPrev = rSheet.Last;                               \
    p->_pSheetNext = nullptr;                                   \
    if (rSheet.Last) {                                          \
      rSheet.Last->LogChange();                                 \
      rSheet.Last->_pSheetNext = p;                             \
    } else {                                                    \
      rSheet.First = p;                                         \
    }                                                           \
    rSheet.Last = p;                                            \
    ++rSheet.Count;                                             \
    IndexAdded(rSheet, p);                                      \
  }                                                             \
  void TopS2Build::Unlink(TopSheet2& rSheet, Type* p) {         \
    rSheet.LogChange();                                         \
    p->LogChange();                                             \
    if (p->_pSheetPrev) {                                       \
      p->_pSheetPrev->LogChange();                              \
      p->_pSheetPrev->_pSheetNext = p->_pSheetNext;             \
    } else {                                                    \
      rSheet.First = p->_pSheetNext;                            \
    }                                                           \
    if (p->_pSheetNext) {                                       \
      p->_pSheetNext->LogChange();                              \
      p->_pSheetNext->_pSheetPrev = p->_pSheetPrev;             \
    } else {                                                    \
      rSheet.Last = p->_pSheetPrev;                             \
    }                                                           \
    p->_pSheetPrev = nullptr;                                   \
    p->_pSheetNext = nullptr;                                   \
    p->_pSheet = nullptr;                                       \
    --rSheet.Count;                                             \
    IndexRemoved(rSheet, p);                                    \
  }

namespace {

// The spatial index follows the edge and vertex lists.
void IndexAdded(TopSheet2& r, XTopS2Vertex* p) { TopS2Index::VertexAdded(r, p); }
void IndexAdded(TopSheet2& r, XTopS2Edge* p) { TopS2Index::EdgeAdded(r, p); }
void IndexAdded(TopSheet2&, XTopS2Loop*) {}
void IndexAdded(TopSheet2&, XTopS2Face*) {}
void IndexRemoved(TopSheet2& r, XTopS2Vertex* p) { TopS2Index::VertexRemoved(r, p); }
void IndexRemoved(TopSheet2& r, XTopS2Edge* p) { TopS2Index::EdgeRemoved(r, p); }
void IndexRemoved(TopSheet2&, XTopS2Loop*) {}
void IndexRemoved(TopSheet2&, XTopS2Face*) {}

}  // namespace

TOPS2_LIST_OPS(XTopS2Vertex, _pVertexFirst, _pVertexLast, _i4VertexCount)
TOPS2_LIST_OPS(XTopS2Edge, _pEdgeFirst, _pEdgeLast, _i4EdgeCount)
TOPS2_LIST_OPS(XTopS2Loop, _pLoopFirst, _pLoopLast, _i4LoopCount)
TOPS2_LIST_OPS(XTopS2Face, _pFaceFirst, _pFaceLast, _i4FaceCount)
#undef TOPS2_LIST_OPS

void TopS2Build::Kill(TopSheet2& rSheet, XTopS2Vertex* p) {
  Unlink(rSheet, p);
  DeleteIfAllowed(p);
}

void TopS2Build::Kill(TopSheet2& rSheet, XTopS2Edge* p) {
  Unlink(rSheet, p);
  DeleteIfAllowed(p);
}

void TopS2Build::Kill(TopSheet2& rSheet, XTopS2Loop* p) {
  Unlink(rSheet, p);
  DeleteIfAllowed(p);
}

void TopS2Build::Kill(TopSheet2& rSheet, XTopS2Face* p) {
  if (rSheet._pFaceUnbounded == p) {
    rSheet.LogChange();
    rSheet._pFaceUnbounded = nullptr;
  }
  Unlink(rSheet, p);
  DeleteIfAllowed(p);
}

// ------------------------------------------------------------- new elements

XTopS2Vertex* TopS2Build::NewVertex(TopSheet2& rSheet, const Position2& sPos2) {
  XTopS2Vertex* p = new XTopS2Vertex(sPos2);
  Append(rSheet, p);
  return p;
}

XTopS2Loop* TopS2Build::NewLoop(TopSheet2& rSheet) {
  XTopS2Loop* p = new XTopS2Loop();
  Append(rSheet, p);
  return p;
}

XTopS2Face* TopS2Build::NewFace(TopSheet2& rSheet) {
  XTopS2Face* p = new XTopS2Face();
  Append(rSheet, p);
  return p;
}

XTopS2Edge* TopS2Build::NewEdge(TopSheet2& rSheet, XGeoCurveSeg2* pSeg) {
  XTopS2Edge* p = new XTopS2Edge();
  p->_pSeg = pSeg;
  Append(rSheet, p);
  return p;
}

XTopS2Face* TopS2Build::UnboundedFace(TopSheet2& rSheet) {
  if (!rSheet._pFaceUnbounded) {
    XTopS2Face* p = NewFace(rSheet);
    rSheet.LogChange();
    rSheet._pFaceUnbounded = p;
  }
  return rSheet._pFaceUnbounded;
}

// ----------------------------------------------------------- curve geometry

Position2 TopS2Build::sPosFrom(const TopS2CoVertex* pCv, double dRel) {
  const XGeoCurveSeg2* pSeg = pCv->_pEdge->_pSeg;
  return pSeg->sPos2At(pCv->_iEnd == 0 ? dRel : 1.0 - dRel);
}

UnitVec2 TopS2Build::uDirOf(const TopS2CoVertex* pCv) {
  const XGeoCurveSeg2* pSeg = pCv->_pEdge->_pSeg;
  Vector2 d = pCv->_iEnd == 0 ? pSeg->sDeriv1At(0.0) : -pSeg->sDeriv1At(1.0);
  if (!(d.dLength() > 1e-14 * (1.0 + pSeg->dLength()))) {
    // A curve that starts with a vanishing derivative: the chord to a point
    // a little along it.
    d = sPosFrom(pCv, 1e-4) - sPosFrom(pCv, 0.0);
  }
  if (!(d.dLength() > 0.0)) return UnitVec2(1.0, 0.0);
  return UnitVec2(d.x, d.y);
}

namespace {

// Parameters of the segment's carrier where its smooth pieces meet, as
// relative places strictly between dRel0 and dRel1 (sorted).
std::vector<double> SegBreaks(const XGeoCurveSeg2& rSeg, double dRel0, double dRel1) {
  std::vector<double> aPars;
  const XLCurve2* pCurve = rSeg.pCurve();
  switch (eCvCarrierKindOf(pCurve)) {
    case CVK_POLYLINE: {
      const XLPolyLine2* p = static_cast<const XLPolyLine2*>(pCurve);
      for (int32_t i = 0; i < p->iVertexCount(); ++i) aPars.push_back(p->dParOfVertex(i));
      break;
    }
    case CVK_SPLINE: {
      const XLSpline2* p = static_cast<const XLSpline2*>(pCurve);
      const double* pd = p->pdKnots();
      const int32_t n = p->iN() + p->iK();
      if (pd)
        for (int32_t i = 0; i < n; ++i) aPars.push_back(pd[i]);
      break;
    }
    default:
      break;
  }
  std::vector<double> aRel;
  if (aPars.empty()) return aRel;
  const double p0 = rSeg.dParAt(0.0), p1 = rSeg.dParAt(1.0);
  if (p1 == p0) return aRel;
  const double dPeriod = pCurve->dPeriod();
  for (double b : aPars)
    for (int k = -2; k <= 2; ++k) {
      if (k != 0 && dPeriod <= 0.0) continue;
      const double r = (b + k * dPeriod - p0) / (p1 - p0);
      if (r > dRel0 + 1e-12 && r < dRel1 - 1e-12) aRel.push_back(r);
    }
  std::sort(aRel.begin(), aRel.end());
  aRel.erase(std::unique(aRel.begin(), aRel.end()), aRel.end());
  return aRel;
}

bool bStraightPieces(const XGeoCurveSeg2& rSeg) {
  const CvCarrierKind e = eCvCarrierKindOf(rSeg.pCurve());
  return e == CVK_STRAIGHT || e == CVK_POLYLINE;
}

}  // namespace

void TopS2Build::SegMoments(const XGeoCurveSeg2& rSeg, double dRel0, double dRel1, const Position2& sRef,
                            double& rdA, double& rdMx, double& rdMy) {
  // Gauss-Legendre rule of 8 points on [-1, 1].
  static const double s_adX[8] = {-0.9602898564975363, -0.7966664774136267, -0.5255324099163290,
                                  -0.1834346424956498, 0.1834346424956498,  0.5255324099163290,
                                  0.7966664774136267,  0.9602898564975363};
  static const double s_adW[8] = {0.1012285362903763, 0.2223810344533745, 0.3137066458778873, 0.3626837833783620,
                                  0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};
  rdA = rdMx = rdMy = 0.0;
  if (!rSeg.pCurve() || dRel1 == dRel0) return;
  std::vector<double> aCuts;
  aCuts.push_back(dRel0);
  for (double r : SegBreaks(rSeg, dRel0, dRel1)) aCuts.push_back(r);
  aCuts.push_back(dRel1);
  const bool bStraight = bStraightPieces(rSeg);
  // Pieces of the rule: circles and ellipses (parameter = angle) one per
  // quarter turn, which the rule integrates to rounding; splines four per
  // knot span.
  const CvCarrierKind eKind = eCvCarrierKindOf(rSeg.pCurve());
  const bool bConic = eKind == CVK_CIRCLE || eKind == CVK_ELLIPSE;
  for (size_t k = 0; k + 1 < aCuts.size(); ++k) {
    int n = bStraight ? 1 : 4;
    if (bConic) {
      const double dSpan = std::fabs(rSeg.dParAt(aCuts[k + 1]) - rSeg.dParAt(aCuts[k]));
      n = std::max(1, static_cast<int>(std::ceil(dSpan / (0.5 * std::numbers::pi) - 1e-9)));
    }
    for (int j = 0; j < n; ++j) {
      const double a = aCuts[k] + (aCuts[k + 1] - aCuts[k]) * j / n;
      const double b = aCuts[k] + (aCuts[k + 1] - aCuts[k]) * (j + 1) / n;
      const double h = 0.5 * (b - a), m = 0.5 * (a + b);
      if (bStraight) {
        // A straight piece: exact from its ends.
        const Vector2 q0 = rSeg.sPos2At(a) - sRef, q1 = rSeg.sPos2At(b) - sRef;
        const double c = Cross(q0, q1);
        rdA += 0.5 * c;
        rdMx += c * (q0.x + q1.x) / 6.0;
        rdMy += c * (q0.y + q1.y) / 6.0;
        continue;
      }
      for (int i = 0; i < 8; ++i) {
        const double t = m + h * s_adX[i];
        const Vector2 q = rSeg.sPos2At(t) - sRef;
        const Vector2 dq = rSeg.sDeriv1At(t);
        const double c = Cross(q, dq) * h * s_adW[i];
        rdA += 0.5 * c;
        rdMx += q.x * c / 3.0;
        rdMy += q.y * c / 3.0;
      }
    }
  }
}

namespace {

// The angle the part of the segment between two relative places sweeps
// seen from the position. A part whose exact box (not widened by the
// tolerance) leaves the position out sweeps the angle of its chord; other
// parts are halved. Only the few parts whose boxes hold the position are
// halved again, and a part smaller than its distance from the position never
// holds it, so the work grows with the logarithm of length over distance;
// a budget of halvings keeps it bounded for positions on the curve as well.
double dWind(const XGeoCurveSeg2& rSeg, double a, double b, const Position2& pa, const Position2& pb,
             const Position2& sPos, int iDepth, int& riBudget) {
  const Vector2 va = pa - sPos, vb = pb - sPos;
  const double dChord = std::atan2(Cross(va, vb), va * vb);
  if (iDepth >= 60 || riBudget <= 0) return dChord;
  const Box2 box = rSeg.pCurve()->sBox2(rSeg.dParAt(a), rSeg.dParAt(b));
  if (box.bIsEmpty()) return dChord;
  const Position2 lo = box.sPos2Low(), hi = box.sPos2High();
  if (sPos.x < lo.x || sPos.x > hi.x || sPos.y < lo.y || sPos.y > hi.y) return dChord;
  --riBudget;
  const double m = 0.5 * (a + b);
  const Position2 pm = rSeg.sPos2At(m);
  return dWind(rSeg, a, m, pa, pm, sPos, iDepth + 1, riBudget) +
         dWind(rSeg, m, b, pm, pb, sPos, iDepth + 1, riBudget);
}

}  // namespace

double TopS2Build::dWindingAngle(const XGeoCurveSeg2& rSeg, const Position2& sPos2) {
  if (!rSeg.pCurve()) return 0.0;
  std::vector<double> aCuts{0.0};
  for (double r : SegBreaks(rSeg, 0.0, 1.0)) aCuts.push_back(r);
  aCuts.push_back(1.0);
  const bool bStraight = bStraightPieces(rSeg);
  int iBudget = 4096;
  double d = 0.0;
  for (size_t k = 0; k + 1 < aCuts.size(); ++k) {
    const Position2 pa = rSeg.sPos2At(aCuts[k]), pb = rSeg.sPos2At(aCuts[k + 1]);
    if (bStraight) {
      // A straight piece sweeps exactly the angle of its ends.
      const Vector2 va = pa - sPos2, vb = pb - sPos2;
      d += std::atan2(Cross(va, vb), va * vb);
    } else {
      d += dWind(rSeg, aCuts[k], aCuts[k + 1], pa, pb, sPos2, 0, iBudget);
    }
  }
  return d;
}

double TopS2Build::dDistance(const XGeoCurveSeg2& rSeg, const Position2& sPos2) {
  const Box2& box = rSeg.sBox2();
  if (box.bIsEmpty()) return std::numeric_limits<double>::max();
  if (box.bOutside(sPos2)) {
    const Position2 lo = box.sPos2Low(), hi = box.sPos2High();
    const double dx = std::max({lo.x - sPos2.x, 0.0, sPos2.x - hi.x});
    const double dy = std::max({lo.y - sPos2.y, 0.0, sPos2.y - hi.y});
    return std::max(std::sqrt(dx * dx + dy * dy), dTol() * 1.0000001);
  }
  Position2 sNear;
  double dPar = 0.0;
  double d = std::min((rSeg.sPos2Start() - sPos2).dLength(), (rSeg.sPos2End() - sPos2).dLength());
  if (rSeg.bClosestTo2(sPos2, sNear, dPar)) d = std::min(d, (sNear - sPos2).dLength());
  return d;
}

XGeoCurveSeg2* TopS2Build::pSubSeg(const XGeoCurveSeg2& rSeg, double dRel0, double dRel1) {
  // Made by splits (a range between two points is not enough: both ends of
  // a part may lie on one position, where the curve meets itself). Some
  // classes give each part a carrier of its own, so every split point is
  // taken on the part's present carrier.
  XGeoCurveSeg2* p = rSeg.pClone();
  if (!p) return nullptr;
  if (dRel0 <= 0.0 && dRel1 >= 1.0) return p;
  auto Cut = [](XGeoCurveSeg2* pSeg, double dRel, int32_t eMode) {
    CvPt2* pPt = pSeg->pCurve()->pCvPt2At(pSeg->dParAt(dRel));
    XGeoCurveSeg2* pRest = pSeg->Split(*pPt, within_ArcRes, eMode);
    DeleteIfAllowed(pPt);
    if (!pRest) return false;
    if (pRest != pSeg) DeleteIfAllowed(pRest);
    return true;
  };
  bool bOk = true;
  if (p->bClosed()) {
    // Turned to start at the first place, then cut at the second.
    if (dRel0 > 0.0 && dRel0 < 1.0) {
      CvPt2* pA = p->pCurve()->pCvPt2At(p->dParAt(dRel0));
      bOk = p->eModify(closed_Arc, pA, nullptr) == MODIFY_DONE;
      DeleteIfAllowed(pA);
    }
    const double dSpan = dRel1 - dRel0;
    if (bOk && dSpan < 1.0) bOk = Cut(p, dSpan, SPLIT_KEEP_START);
  } else {
    if (dRel1 < 1.0) bOk = Cut(p, dRel1, SPLIT_KEEP_START);
    if (bOk && dRel0 > 0.0) bOk = Cut(p, dRel0 / dRel1, SPLIT_KEEP_END);
  }
  if (!bOk) {
    DeleteIfAllowed(p);
    return nullptr;
  }
  return p;
}

// -------------------------------------------------------------------- rings

double TopS2Build::dAngleOf(const TopS2CoVertex* pCv) {
  const UnitVec2 u = uDirOf(pCv);
  double a = std::atan2(u.y, u.x);
  if (a < 0.0) a += D_2PI;
  if (a >= D_2PI) a = 0.0;
  return a;
}

namespace {

// The length along which tied directions are told apart at a vertex: a
// sixteenth of the shortest edge there (and of the edges given).
double dTieLength(const XTopS2Vertex* pVertex, const TopS2CoVertex* pA, const TopS2CoVertex* pB) {
  double d = std::min(pA->pEdge()->dLength(), pB->pEdge()->dLength());
  for (const TopS2CoVertex* p : TopS2Build::Around(pVertex)) d = std::min(d, p->pEdge()->dLength());
  return d / 16.0;
}

// The angle of the chord to the point at the length along the edge from
// the vertex, measured from the direction u (signed).
double dBendAngle(const TopS2CoVertex* pCv, double dLen, const UnitVec2& u) {
  const double dEdge = pCv->pEdge()->dLength();
  const double r = dEdge > 0.0 ? std::min(1.0, dLen / dEdge) : 0.0;
  const Vector2 c = TopS2Build::sPosFrom(pCv, r) - TopS2Build::sPosFrom(pCv, 0.0);
  return std::atan2(Cross(Vector2(u.x, u.y), c), Vector2(u.x, u.y) * c);
}

// The place of pX in the counter-clockwise turn that starts at pFrom, in
// [0, 2pi): directions tied with pFrom's come just after it (0 < value <
// tie/2) when they bend to the left of it, just before the full turn when
// they bend to the right.
double dRelAngle(const XTopS2Vertex* pVertex, const TopS2CoVertex* pFrom, const TopS2CoVertex* pX) {
  if (pX == pFrom) return 0.0;
  const double a0 = TopS2Build::dAngleOf(pFrom), a1 = TopS2Build::dAngleOf(pX);
  double d = a1 - a0;
  if (d < 0.0) d += D_2PI;
  if (d >= D_2PI) d -= D_2PI;
  if (d > D_ANGLE_TIE && d < D_2PI - D_ANGLE_TIE) return d;
  const double dLen = dTieLength(pVertex, pFrom, pX);
  const UnitVec2 u = TopS2Build::uDirOf(pFrom);
  double t = 0.0;
  for (double f : {1.0, 1.0 / 8.0, 1.0 / 64.0}) {
    t = dBendAngle(pX, dLen * f, u) - dBendAngle(pFrom, dLen * f, u);
    if (std::fabs(t) > 1e-12) break;
  }
  const double dSquash = 0.5 * D_ANGLE_TIE * std::fabs(t) / (1.0 + std::fabs(t));
  if (t > 0.0) return dSquash;
  if (t < 0.0) return D_2PI - dSquash;
  // Directions that cannot be told apart: by the plain angle difference.
  return d <= D_ANGLE_TIE ? 0.5 * d : d;
}

// The co-vertex after which a new co-vertex goes in the vertex's ring (null
// for a vertex without edges). Seen from the new one, the places of the
// ring's co-vertices grow around the ring and fall back once, where the new
// one belongs: the largest fall (co-vertices tied with each other may
// differ by rounding noise in either direction).
TopS2CoVertex* pRingPlace(XTopS2Vertex* pVertex, TopS2CoVertex* pCv) {
  TopS2CoVertex* pFirst = pVertex->pCoVertexFirst();
  if (!pFirst) return nullptr;
  const std::vector<TopS2CoVertex*> aRing = TopS2Build::Around(pVertex);
  std::vector<double> aRel;
  for (TopS2CoVertex* p : aRing) aRel.push_back(dRelAngle(pVertex, pCv, p));
  size_t iBest = aRing.size() - 1;
  double dBest = -1.0;
  for (size_t i = 0; i < aRing.size(); ++i) {
    const double dFall = aRel[i] - aRel[(i + 1) % aRing.size()];
    if (dFall > dBest) {
      dBest = dFall;
      iBest = i;
    }
  }
  return aRing[iBest];
}

}  // namespace

int TopS2Build::iCompareAround(const TopS2CoVertex* pA, const TopS2CoVertex* pB) {
  if (pA == pB) return 0;
  const double d = dRelAngle(pA->pVertex(), pA, pB);
  return d < std::numbers::pi ? -1 : 1;
}

void TopS2Build::RingInsert(XTopS2Vertex* pVertex, TopS2CoVertex* pCv) {
  Log(pVertex);
  Log(pCv->_pEdge);
  pCv->_pVertex = pVertex;
  TopS2CoVertex* pFirst = pVertex->_pCoVertexFirst;
  if (!pFirst) {
    pCv->_pNextAround = pCv;
    pCv->_pPrevAround = pCv;
    pVertex->_pCoVertexFirst = pCv;
    return;
  }
  TopS2CoVertex* pBest = pRingPlace(pVertex, pCv);
  TopS2CoVertex* pNext = pBest->_pNextAround;
  Log(pBest->_pEdge);
  Log(pNext->_pEdge);
  pCv->_pPrevAround = pBest;
  pCv->_pNextAround = pNext;
  pBest->_pNextAround = pCv;
  pNext->_pPrevAround = pCv;
}

void TopS2Build::RingRemove(TopS2CoVertex* pCv) {
  XTopS2Vertex* pVertex = pCv->_pVertex;
  Log(pCv->_pEdge);
  if (pVertex) {
    Log(pVertex);
    if (pCv->_pNextAround == pCv) {
      pVertex->_pCoVertexFirst = nullptr;
    } else {
      TopS2CoVertex* pPrev = pCv->_pPrevAround;
      TopS2CoVertex* pNext = pCv->_pNextAround;
      Log(pPrev->_pEdge);
      Log(pNext->_pEdge);
      pPrev->_pNextAround = pNext;
      pNext->_pPrevAround = pPrev;
      if (pVertex->_pCoVertexFirst == pCv) pVertex->_pCoVertexFirst = pNext;
    }
  }
  pCv->_pNextAround = pCv;
  pCv->_pPrevAround = pCv;
  pCv->_pVertex = nullptr;
}

void TopS2Build::RingReplace(TopS2CoVertex* pOld, TopS2CoVertex* pNew) {
  XTopS2Vertex* pVertex = pOld->_pVertex;
  Log(pOld->_pEdge);
  Log(pNew->_pEdge);
  pNew->_pVertex = pVertex;
  if (pOld->_pNextAround == pOld) {
    pNew->_pNextAround = pNew;
    pNew->_pPrevAround = pNew;
  } else {
    TopS2CoVertex* pPrev = pOld->_pPrevAround;
    TopS2CoVertex* pNext = pOld->_pNextAround;
    Log(pPrev->_pEdge);
    Log(pNext->_pEdge);
    pNew->_pPrevAround = pPrev;
    pNew->_pNextAround = pNext;
    pPrev->_pNextAround = pNew;
    pNext->_pPrevAround = pNew;
  }
  if (pVertex && pVertex->_pCoVertexFirst == pOld) {
    Log(pVertex);
    pVertex->_pCoVertexFirst = pNew;
  }
  pOld->_pNextAround = pOld;
  pOld->_pPrevAround = pOld;
  pOld->_pVertex = nullptr;
}

void TopS2Build::CoEdgeLink(TopS2CoEdge* pFrom, TopS2CoEdge* pTo) {
  Log(pFrom->_pEdge);
  Log(pTo->_pEdge);
  pFrom->_pNext = pTo;
  pTo->_pPrev = pFrom;
}

void TopS2Build::RingRelink(XTopS2Vertex* pVertex) {
  TopS2CoVertex* pFirst = pVertex ? pVertex->_pCoVertexFirst : nullptr;
  if (!pFirst) return;
  for (TopS2CoVertex* p : Around(pVertex)) {
    if (!p->_pPrevAround) {
      WalkBroken("TopSheet2:\tring of edge ends at a vertex not closed, walk stopped");
      return;
    }
    CoEdgeLink(p->pCoEdgeIn(), p->_pPrevAround->pCoEdgeOut());
  }
}

// ------------------------------------------------------------ loops & faces

void TopS2Build::WalkBroken(const char* pcDetail) {
  XERROR(TopSheet2::PC_MODULE, I_LINE_WALK, ErrInternalInconsistent, pcDetail);
}

std::vector<TopS2CoEdge*> TopS2Build::Cycle(TopS2CoEdge* pFirst, int32_t iLimit, bool bReport) {
  std::vector<TopS2CoEdge*> v;
  if (!pFirst) return v;
  if (iLimit < 0) {
    TopSheet2* pSheet = pFirst->_pEdge ? pFirst->_pEdge->_pSheet : nullptr;
    iLimit = pSheet ? 2 * pSheet->_i4EdgeCount + 2 : 1000000;
  }
  TopS2CoEdge* p = pFirst;
  do {
    v.push_back(p);
    p = p->_pNext;
  } while (p && p != pFirst && static_cast<int32_t>(v.size()) < iLimit);
  if (p != pFirst && bReport) WalkBroken("TopSheet2:\tring of co-edges not closed, walk stopped", v);
  return v;
}

std::vector<TopS2CoVertex*> TopS2Build::Around(const XTopS2Vertex* pVertex, bool bReport) {
  std::vector<TopS2CoVertex*> v;
  TopS2CoVertex* pFirst = pVertex ? pVertex->_pCoVertexFirst : nullptr;
  if (!pFirst) return v;
  const TopSheet2* pSheet = pVertex->_pSheet;
  const size_t wLimit = pSheet ? 2 * static_cast<size_t>(pSheet->_i4EdgeCount) + 2 : 1000000;
  TopS2CoVertex* p = pFirst;
  do {
    v.push_back(p);
    p = p->_pNextAround;
  } while (p && p != pFirst && v.size() < wLimit);
  if (p != pFirst && bReport) WalkBroken("TopSheet2:\tring of edge ends at a vertex not closed, walk stopped", v);
  return v;
}

void TopS2Build::LoopTake(XTopS2Loop* pLoop, TopS2CoEdge* pFirst) {
  Log(pLoop);
  pLoop->_pCoEdgeFirst = pFirst;
  for (TopS2CoEdge* p : Cycle(pFirst)) {
    if (p->_pLoop != pLoop) {
      Log(p->_pEdge);
      p->_pLoop = pLoop;
    }
  }
}

void TopS2Build::FaceAddLoop(XTopS2Face* pFace, XTopS2Loop* pLoop, bool bOuter) {
  TopS2CoLoop* pCl = &pLoop->_sCoLoop;
  Log(pFace);
  Log(pLoop);
  pCl->_pFace = pFace;
  TopS2CoLoop* pFirst = pFace->_pBorderFirst;
  if (!pFirst) {
    pCl->_pNext = pCl;
    pFace->_pBorderFirst = pCl;
  } else {
    TopS2CoLoop* pLast = pFirst;
    const int32_t iLimit = pFace->_pSheet ? pFace->_pSheet->_i4LoopCount + 1 : 10000000;
    int32_t n = 0;
    while (pLast->_pNext && pLast->_pNext != pFirst && ++n <= iLimit) pLast = pLast->_pNext;
    if (pLast->_pNext != pFirst) {
      WalkBroken("TopSheet2:\tring of a face's loops not closed, walk stopped");
      return;
    }
    Log(pLast->_pLoop);
    pLast->_pNext = pCl;
    pCl->_pNext = pFirst;
    if (bOuter) pFace->_pBorderFirst = pCl;
  }
  if (bOuter) pFace->_pCoLoop = pCl;
}

void TopS2Build::FaceRemoveLoop(XTopS2Face* pFace, XTopS2Loop* pLoop) {
  TopS2CoLoop* pCl = &pLoop->_sCoLoop;
  Log(pFace);
  Log(pLoop);
  if (pFace->_pCoLoop == pCl) pFace->_pCoLoop = nullptr;
  if (pCl->_pNext == pCl || !pCl->_pNext) {
    if (pFace->_pBorderFirst == pCl) pFace->_pBorderFirst = nullptr;
  } else {
    TopS2CoLoop* pPrev = pCl;
    const int32_t iLimit = pFace->_pSheet ? pFace->_pSheet->_i4LoopCount + 1 : 10000000;
    int32_t n = 0;
    while (pPrev->_pNext && pPrev->_pNext != pCl && ++n <= iLimit) pPrev = pPrev->_pNext;
    if (pPrev->_pNext != pCl) {
      WalkBroken("TopSheet2:\tring of a face's loops not closed, walk stopped");
      return;
    }
    Log(pPrev->_pLoop);
    pPrev->_pNext = pCl->_pNext;
    if (pFace->_pBorderFirst == pCl) pFace->_pBorderFirst = pCl->_pNext;
  }
  pCl->_pNext = nullptr;
  pCl->_pFace = nullptr;
}

double TopS2Build::dCycleMoments(TopS2CoEdge* pFirst, Position2& rMoment) {
  rMoment = Position2();
  if (!pFirst) return 0.0;
  const Position2 sRef = pFirst->sPos2Start();
  double dA = 0.0, dMx = 0.0, dMy = 0.0;
  for (TopS2CoEdge* p : Cycle(pFirst)) {
    double a = 0.0, mx = 0.0, my = 0.0;
    SegMoments(*p->_pEdge->_pSeg, 0.0, 1.0, sRef, a, mx, my);
    const double s = p->_eSense != 0 ? 1.0 : -1.0;
    dA += s * a;
    dMx += s * mx;
    dMy += s * my;
  }
  rMoment = Position2(dMx + sRef.x * dA, dMy + sRef.y * dA);
  return dA;
}

double TopS2Build::dCycleArea(TopS2CoEdge* pFirst) {
  Position2 m;
  return dCycleMoments(pFirst, m);
}

TopS2PosClass TopS2Build::eCycleClassify(TopS2CoEdge* pFirst, const Position2& sPos2) {
  const std::vector<TopS2CoEdge*> v = Cycle(pFirst);
  if (v.empty()) return TOPS2_OUTSIDE;
  Box2 box;
  for (TopS2CoEdge* p : v) box |= p->_pEdge->sBox2();
  if (box.bOutside(sPos2)) return TOPS2_OUTSIDE;
  const double dTolerance = dTol();
  for (TopS2CoEdge* p : v)
    if (dDistance(*p->_pEdge->_pSeg, sPos2) <= dTolerance) return TOPS2_ON_BOUNDARY;
  double dAngle = 0.0;
  for (TopS2CoEdge* p : v) {
    const double d = dWindingAngle(*p->_pEdge->_pSeg, sPos2);
    dAngle += p->_eSense != 0 ? d : -d;
  }
  const long lWinding = std::lround(dAngle / D_2PI);
  return lWinding != 0 ? TOPS2_INSIDE : TOPS2_OUTSIDE;
}

void TopS2Build::HolesDistribute(XTopS2Face* pFrom, XTopS2Face* pTo) {
  XTopS2Loop* pOuter = pTo->pLoopOuter();
  if (!pOuter) return;
  const Box2 boxOuter = pOuter->sBox2();
  const double dTolerance = dTol();
  for (XTopS2Loop* pLoop : pFrom->Loops()) {
    if (pLoop->_sCoLoop.bIsOuter()) continue;
    const std::vector<TopS2CoEdge*> vLoop = Cycle(pLoop->_pCoEdgeFirst);
    // A loop across an edge from the new outer loop lies on its outer side;
    // a loop whose box leaves the outer loop's box lies outside it.
    bool bOutside = false;
    Box2 boxLoop;
    for (TopS2CoEdge* p : vLoop) {
      const TopS2CoEdge* pTwin = p->pTwin();
      if (pTwin && pTwin->_pLoop == pOuter) {
        bOutside = true;
        break;
      }
      boxLoop |= p->_pEdge->sBox2();
    }
    if (bOutside || boxLoop.bIsEmpty() || boxOuter.bIsEmpty()) continue;
    {
      const Position2 lo = boxLoop.sPos2Low(), hi = boxLoop.sPos2High();
      const Position2 olo = boxOuter.sPos2Low(), ohi = boxOuter.sPos2High();
      if (lo.x < olo.x - dTolerance || lo.y < olo.y - dTolerance || hi.x > ohi.x + dTolerance ||
          hi.y > ohi.y + dTolerance)
        continue;
    }
    // Every position of a loop that belongs to another part of the sheet
    // lies off the new outer loop; test a few in case one touches it.
    TopS2PosClass e = TOPS2_ON_BOUNDARY;
    for (TopS2CoEdge* p : vLoop) {
      e = pOuter->eClassify(p->sPos2Start());
      if (e != TOPS2_ON_BOUNDARY) break;
      e = pOuter->eClassify(p->sPos2At(0.5));
      if (e != TOPS2_ON_BOUNDARY) break;
    }
    if (e == TOPS2_INSIDE) {
      FaceRemoveLoop(pFrom, pLoop);
      FaceAddLoop(pTo, pLoop, false);
    }
  }
}

// ------------------------------------------------------- structural edits

namespace {

bool bInCycle(const std::vector<TopS2CoEdge*>& v, const TopS2CoEdge* p) {
  return std::find(v.begin(), v.end(), p) != v.end();
}

}  // namespace

namespace {

// Two walks along co-edge cycles, one step each in turn, from pA and from
// pB, until one of them meets the other's start (one cycle holds both) or
// comes back to its own (two cycles). v holds the co-edges of the walk that
// ended first, from its start up to before where it ended: in one cycle the
// stretch from its start to the other start, in two cycles its whole cycle;
// bFromA tells whether that walk started at pA. Broken when a link is
// missing or the limit is reached.
struct StepWalk {
  bool bSame = false;
  bool bFromA = false;
  bool bBroken = false;
  std::vector<TopS2CoEdge*> v;
};

StepWalk WalkInStep(TopS2CoEdge* pA, TopS2CoEdge* pB, int64_t iLimit) {
  StepWalk r;
  std::vector<TopS2CoEdge*> va{pA}, vb{pB};
  TopS2CoEdge* a = pA->pNext();
  TopS2CoEdge* b = pB->pNext();
  for (int64_t k = 0; k <= iLimit; ++k) {
    if (!a || !b) break;
    if (a == pB || a == pA) {
      r.bSame = a == pB;
      r.bFromA = true;
      r.v.swap(va);
      return r;
    }
    if (b == pA || b == pB) {
      r.bSame = b == pA;
      r.bFromA = false;
      r.v.swap(vb);
      return r;
    }
    va.push_back(a);
    vb.push_back(b);
    a = a->pNext();
    b = b->pNext();
  }
  r.bBroken = true;
  return r;
}

}  // namespace

XTopS2Loop* TopS2Build::LoopsJoin(TopSheet2& rSheet, XTopS2Face* pFace, XTopS2Loop* pKeep, XTopS2Loop* pGone) {
  if (!pKeep) {
    pKeep = NewLoop(rSheet);
    FaceAddLoop(pFace, pKeep, false);
  }
  if (pGone) {
    const bool bGoneOuter = pGone->_sCoLoop.bIsOuter();
    FaceRemoveLoop(pFace, pGone);
    Log(pGone);
    pGone->_pCoEdgeFirst = nullptr;
    Kill(rSheet, pGone);
    if (bGoneOuter) {
      FaceRemoveLoop(pFace, pKeep);
      FaceAddLoop(pFace, pKeep, true);
    }
  }
  return pKeep;
}

XTopS2Edge* TopS2Build::InsertEdge(TopSheet2& rSheet, XGeoCurveSeg2* pSeg, XTopS2Vertex* pV0, XTopS2Vertex* pV1) {
  // An edge that touches nothing lies inside one face: found by position
  // before the edge is there.
  XTopS2Face* pFaceFloat = nullptr;
  if (!pV0->_pCoVertexFirst && !pV1->_pCoVertexFirst) {
    if (!rSheet._pFaceUnbounded) {
      pFaceFloat = UnboundedFace(rSheet);
    } else {
      pFaceFloat = rSheet.pFaceAt(pSeg->sPos2At(0.5));
      if (!pFaceFloat) pFaceFloat = rSheet.pFaceAt(pSeg->sPos2At(0.25));
      if (!pFaceFloat) {
        DeleteIfAllowed(pSeg);
        return nullptr;
      }
    }
  }
  XTopS2Edge* pEdge = NewEdge(rSheet, pSeg);
  TopS2CoVertex* pCv0 = &pEdge->_aCoVertex[0];
  TopS2CoVertex* pCv1 = &pEdge->_aCoVertex[1];
  pCv0->_pVertex = pV0;
  pCv1->_pVertex = pV1;
  // The face the new edge runs in, from the wedges at its ends.
  TopS2CoVertex* pA0 = pRingPlace(pV0, pCv0);
  TopS2CoVertex* pA1 = pRingPlace(pV1, pCv1);
  XTopS2Face* pF0 = pA0 ? pA0->pCoEdgeOut()->pFace() : nullptr;
  XTopS2Face* pF1 = pA1 ? pA1->pCoEdgeOut()->pFace() : nullptr;
  XTopS2Loop* pL0 = pA0 ? pA0->pCoEdgeOut()->_pLoop : nullptr;
  XTopS2Loop* pL1 = pA1 ? pA1->pCoEdgeOut()->_pLoop : nullptr;
  XTopS2Face* pFace = pF0 ? pF0 : pF1 ? pF1 : pFaceFloat;
  const bool bOk = pFace && !(pA0 && !pF0) && !(pA1 && !pF1) && !(pF0 && pF1 && pF0 != pF1);
  if (!bOk) {
    pCv0->_pVertex = nullptr;
    pCv1->_pVertex = nullptr;
    Kill(rSheet, pEdge);
    return nullptr;
  }
  RingInsert(pV0, pCv0);
  RingInsert(pV1, pCv1);
  RingRelink(pV0);
  if (pV1 != pV0) RingRelink(pV1);

  TopS2CoEdge* pC1 = &pEdge->_aCoEdge[0];
  TopS2CoEdge* pC0 = &pEdge->_aCoEdge[1];
  // The new co-edges are walked from in step, so that only the shorter
  // stretch is walked: the work per edge does not grow with the loop.
  const StepWalk w = WalkInStep(pC1, pC0, 2 * int64_t(rSheet._i4EdgeCount) + 2);
  if (!w.bBroken && w.bSame) {
    // One loop: a new loop, a loop grown by the edge, or two loops joined.
    // The short stretch runs from the walk's start round the loop at the far
    // end of its co-edge; the loop of the long stretch stays.
    XTopS2Loop* pShort = w.bFromA ? pL1 : pL0;
    XTopS2Loop* pLong = w.bFromA ? pL0 : pL1;
    XTopS2Loop* pKeep = pLong ? pLong : pShort;
    pKeep = LoopsJoin(rSheet, pFace, pKeep, (pShort && pShort != pKeep) ? pShort : nullptr);
    for (TopS2CoEdge* p : w.v) {
      if (p->_pLoop != pKeep) {
        Log(p->_pEdge);
        p->_pLoop = pKeep;
      }
    }
    for (TopS2CoEdge* p : {pC1, pC0}) {
      if (p->_pLoop != pKeep) {
        Log(p->_pEdge);
        p->_pLoop = pKeep;
      }
    }
    if (!pKeep->_pCoEdgeFirst || pKeep->_pCoEdgeFirst->_pLoop != pKeep) {
      Log(pKeep);
      pKeep->_pCoEdgeFirst = pC1;
    }
    return pEdge;
  }
  if (!w.bBroken && (pL0 || pL1)) {
    // Two loops: the short cycle is known; the other is walked only as far
    // as a few times the short one's length. A long other cycle is never
    // walked: the division is decided by the short cycle's area.
    TopS2CoEdge* pOtherStart = w.bFromA ? pC0 : pC1;
    const size_t wBound = 4 * w.v.size() + 64;
    size_t wOther = 1;
    for (TopS2CoEdge* p = pOtherStart->_pNext; p && p != pOtherStart && wOther <= wBound; p = p->_pNext) ++wOther;
    if (wOther > wBound) {
      XTopS2Loop* pLoop = pL0 ? pL0 : pL1;
      const bool bWasOuter = pLoop->_sCoLoop.bIsOuter();
      const double dS = dCycleArea(w.v.front());
      double dLen = 0.0;
      for (TopS2CoEdge* p : w.v) dLen += p->dLength();
      const double dSlack = dTol() * (dLen + 1.0);
      // An outer loop divides into two outer loops: the face keeps the long
      // one. A hole or the unbounded face's loop divides into a clockwise
      // loop that stays and the counter-clockwise outer loop of the new face.
      const bool bShortNewFace = bWasOuter || dS > 0.0;
      const bool bBad = bWasOuter ? dS < -dSlack : false;
      // The loop object keeps the long cycle; the short one takes a new loop.
      XTopS2Loop* pNewLoop = NewLoop(rSheet);
      LoopTake(pNewLoop, w.v.front());
      if (pOtherStart->_pLoop != pLoop) {
        Log(pOtherStart->_pEdge);
        pOtherStart->_pLoop = pLoop;
      }
      if (!pLoop->_pCoEdgeFirst || pLoop->_pCoEdgeFirst->_pLoop != pLoop) {
        Log(pLoop);
        pLoop->_pCoEdgeFirst = pOtherStart;
      }
      XTopS2Face* pNewFace = NewFace(rSheet);
      if (bShortNewFace) {
        FaceAddLoop(pNewFace, pNewLoop, true);
      } else {
        FaceRemoveLoop(pFace, pLoop);
        FaceAddLoop(pFace, pNewLoop, false);
        FaceAddLoop(pNewFace, pLoop, true);
      }
      pFace->AttSplitOwner(pNewFace);
      HolesDistribute(pFace, pNewFace);
      if (bBad) {
        RemoveEdge(rSheet, pEdge, false);
        return nullptr;
      }
      return pEdge;
    }
  }
  const std::vector<TopS2CoEdge*> aCyc1 = Cycle(pC1);
  if (bInCycle(aCyc1, pC0)) {
    // One loop: a new loop, a loop grown by the edge, or two loops joined.
    XTopS2Loop* pKeep = pL0 ? pL0 : pL1;
    pKeep = LoopsJoin(rSheet, pFace, pKeep, (pL1 && pL1 != pKeep) ? pL1 : nullptr);
    TopS2CoEdge* pFirst = pKeep->_pCoEdgeFirst && bInCycle(aCyc1, pKeep->_pCoEdgeFirst) ? pKeep->_pCoEdgeFirst : pC1;
    LoopTake(pKeep, pFirst);
    return pEdge;
  }
  // Two loops: the loop at both ends is divided and a new face is made.
  XTopS2Loop* pLoop = pL0 ? pL0 : pL1;
  if (!pLoop) {
    // A closed edge at a vertex of its own: its outer side is a new loop
    // of the face it lies in.
    pLoop = NewLoop(rSheet);
    FaceAddLoop(pFace, pLoop, false);
  }
  const double dA1 = dCycleArea(pC1), dA0 = dCycleArea(pC0);
  const bool bWasOuter = pLoop->_sCoLoop.bIsOuter();
  TopS2CoEdge* pKeepFirst;
  TopS2CoEdge* pNewFirst;
  if (bWasOuter) {
    // Both are outer loops: the face keeps the larger one.
    pKeepFirst = dA1 >= dA0 ? pC1 : pC0;
    pNewFirst = dA1 >= dA0 ? pC0 : pC1;
  } else {
    // The counter-clockwise one bounds the new face.
    pKeepFirst = dA1 >= dA0 ? pC0 : pC1;
    pNewFirst = dA1 >= dA0 ? pC1 : pC0;
  }
  const double dKeepArea = pKeepFirst == pC1 ? dA1 : dA0;
  const double dNewArea = pNewFirst == pC1 ? dA1 : dA0;
  const std::vector<TopS2CoEdge*> aKeep = Cycle(pKeepFirst);
  TopS2CoEdge* pFirst = pLoop->_pCoEdgeFirst && bInCycle(aKeep, pLoop->_pCoEdgeFirst) ? pLoop->_pCoEdgeFirst : pKeepFirst;
  LoopTake(pLoop, pFirst);
  XTopS2Loop* pNewLoop = NewLoop(rSheet);
  LoopTake(pNewLoop, pNewFirst);
  XTopS2Face* pNewFace = NewFace(rSheet);
  FaceAddLoop(pNewFace, pNewLoop, true);
  pFace->AttSplitOwner(pNewFace);
  HolesDistribute(pFace, pNewFace);
  // A division whose loops turn the wrong way means that the geometry at the
  // ends does not fit the structure: the edge is taken out again.
  double dLen = 0.0;
  for (TopS2CoEdge* p : aCyc1) dLen += p->dLength();
  const double dSlack = dTol() * (dLen + 1.0);
  const bool bBad = bWasOuter ? (dKeepArea < -dSlack || dNewArea < -dSlack) : (dNewArea < -dSlack || dKeepArea > dSlack);
  if (bBad) {
    RemoveEdge(rSheet, pEdge, false);
    return nullptr;
  }
  return pEdge;
}

void TopS2Build::RemoveEdge(TopSheet2& rSheet, XTopS2Edge* pEdge, bool bKillIsolated) {
  if (bRemoveEdgeInStep(rSheet, pEdge, bKillIsolated)) return;
  TopS2CoEdge* pC1 = &pEdge->_aCoEdge[0];
  TopS2CoEdge* pC0 = &pEdge->_aCoEdge[1];
  XTopS2Loop* pL1 = pC1->_pLoop;
  XTopS2Loop* pL0 = pC0->_pLoop;
  XTopS2Face* pF1 = pL1 ? pL1->pFace() : nullptr;
  XTopS2Face* pF0 = pL0 ? pL0->pFace() : nullptr;
  std::vector<TopS2CoEdge*> aAnchors;
  for (TopS2CoEdge* p : {pC1->_pPrev, pC1->_pNext, pC0->_pPrev, pC0->_pNext})
    if (p && p != pC1 && p != pC0 && std::find(aAnchors.begin(), aAnchors.end(), p) == aAnchors.end())
      aAnchors.push_back(p);
  // Areas of the outer loops before the change (to choose the surviving
  // face when both sides are bounded faces' outer loops).
  const bool bBothOuter = pL1 && pL0 && pL1 != pL0 && pL1->_sCoLoop.bIsOuter() && pL0->_sCoLoop.bIsOuter();
  const double dAreaF1 = bBothOuter ? std::fabs(pL1->dArea()) : 0.0;
  const double dAreaF0 = bBothOuter ? std::fabs(pL0->dArea()) : 0.0;

  XTopS2Vertex* pV0 = pEdge->_aCoVertex[0]._pVertex;
  XTopS2Vertex* pV1 = pEdge->_aCoVertex[1]._pVertex;
  RingRemove(&pEdge->_aCoVertex[0]);
  RingRemove(&pEdge->_aCoVertex[1]);
  RingRelink(pV0);
  if (pV1 != pV0) RingRelink(pV1);
  Log(pEdge);
  for (TopS2CoEdge* p : {pC1, pC0}) {
    p->_pNext = p;
    p->_pPrev = p;
    p->_pLoop = nullptr;
  }

  // The cycles through the former neighbours.
  std::vector<std::vector<TopS2CoEdge*>> aCycles;
  for (TopS2CoEdge* p : aAnchors) {
    bool bSeen = false;
    for (const auto& c : aCycles) bSeen = bSeen || bInCycle(c, p);
    if (!bSeen) aCycles.push_back(Cycle(p));
  }
  auto FirstOf = [](XTopS2Loop* pLoop, const std::vector<TopS2CoEdge*>& c) {
    return pLoop->_pCoEdgeFirst && bInCycle(c, pLoop->_pCoEdgeFirst) ? pLoop->_pCoEdgeFirst : c.front();
  };

  if (pL1 == pL0 && pL1) {
    XTopS2Loop* pLoop = pL1;
    XTopS2Face* pFace = pF1;
    if (aCycles.empty()) {
      FaceRemoveLoop(pFace, pLoop);
      Log(pLoop);
      pLoop->_pCoEdgeFirst = nullptr;
      Kill(rSheet, pLoop);
    } else if (aCycles.size() == 1) {
      LoopTake(pLoop, FirstOf(pLoop, aCycles[0]));
    } else {
      const bool bWasOuter = pLoop->_sCoLoop.bIsOuter();
      const double dA = dCycleArea(aCycles[0].front()), dB = dCycleArea(aCycles[1].front());
      const size_t iKeep = (!bWasOuter || dA >= dB) ? 0 : 1;
      const std::vector<TopS2CoEdge*>& cKeep = aCycles[iKeep];
      const std::vector<TopS2CoEdge*>& cNew = aCycles[1 - iKeep];
      LoopTake(pLoop, FirstOf(pLoop, cKeep));
      XTopS2Loop* pNew = NewLoop(rSheet);
      LoopTake(pNew, cNew.front());
      FaceAddLoop(pFace, pNew, false);
    }
  } else if (pL1 && pL0) {
    // The faces on the two sides become one.
    std::vector<TopS2CoEdge*> aMerged = aCycles.empty() ? std::vector<TopS2CoEdge*>() : aCycles[0];
    if (pF1 == pF0) {
      XTopS2Loop* pKeep = pL0->_sCoLoop.bIsOuter() ? pL0 : pL1;
      XTopS2Loop* pGone = pKeep == pL0 ? pL1 : pL0;
      FaceRemoveLoop(pF1, pGone);
      Log(pGone);
      pGone->_pCoEdgeFirst = nullptr;
      Kill(rSheet, pGone);
      if (!aMerged.empty()) {
        LoopTake(pKeep, FirstOf(pKeep, aMerged));
      } else {
        FaceRemoveLoop(pF1, pKeep);
        Log(pKeep);
        pKeep->_pCoEdgeFirst = nullptr;
        Kill(rSheet, pKeep);
      }
    } else {
      XTopS2Face* pSurv;
      if (pF1 == rSheet._pFaceUnbounded)
        pSurv = pF1;
      else if (pF0 == rSheet._pFaceUnbounded)
        pSurv = pF0;
      else if (pL1->_sCoLoop.bIsOuter() && pL0->_sCoLoop.bIsOuter())
        pSurv = dAreaF1 >= dAreaF0 ? pF1 : pF0;
      else if (!pL1->_sCoLoop.bIsOuter())
        pSurv = pF1;
      else
        pSurv = pF0;
      XTopS2Face* pGoneFace = pSurv == pF1 ? pF0 : pF1;
      XTopS2Loop* pLS = pSurv == pF1 ? pL1 : pL0;
      XTopS2Loop* pLG = pSurv == pF1 ? pL0 : pL1;
      for (XTopS2Loop* p : pGoneFace->Loops()) {
        if (p == pLG) continue;
        FaceRemoveLoop(pGoneFace, p);
        FaceAddLoop(pSurv, p, false);
      }
      FaceRemoveLoop(pGoneFace, pLG);
      Log(pLG);
      pLG->_pCoEdgeFirst = nullptr;
      Kill(rSheet, pLG);
      if (!aMerged.empty()) {
        LoopTake(pLS, FirstOf(pLS, aMerged));
      } else {
        // A closed edge alone: both its loops go.
        FaceRemoveLoop(pSurv, pLS);
        Log(pLS);
        pLS->_pCoEdgeFirst = nullptr;
        Kill(rSheet, pLS);
      }
      pSurv->AttMergeOwner(pGoneFace, 0);
      Kill(rSheet, pGoneFace);
    }
  }
  RemoveEdgeFinish(rSheet, pEdge, pV0, pV1, bKillIsolated);
}

void TopS2Build::RemoveEdgeFinish(TopSheet2& rSheet, XTopS2Edge* pEdge, XTopS2Vertex* pV0, XTopS2Vertex* pV1,
                                  bool bKillIsolated) {
  Kill(rSheet, pEdge);
  if (bKillIsolated) {
    if (pV0 && !pV0->_pCoVertexFirst) Kill(rSheet, pV0);
    if (pV1 && pV1 != pV0 && !pV1->_pCoVertexFirst) Kill(rSheet, pV1);
  }
  if (rSheet._i4EdgeCount == 0) {
    while (rSheet._pLoopFirst) {
      XTopS2Loop* p = rSheet._pLoopFirst;
      if (p->pFace()) FaceRemoveLoop(p->pFace(), p);
      Kill(rSheet, p);
    }
    while (rSheet._pFaceFirst) Kill(rSheet, rSheet._pFaceFirst);
  }
}

bool TopS2Build::bRemoveEdgeInStep(TopSheet2& rSheet, XTopS2Edge* pEdge, bool bKillIsolated) {
  TopS2CoEdge* pC1 = &pEdge->_aCoEdge[0];
  TopS2CoEdge* pC0 = &pEdge->_aCoEdge[1];
  XTopS2Loop* pL1 = pC1->_pLoop;
  XTopS2Loop* pL0 = pC0->_pLoop;
  if (!pL1 || !pL0) return false;
  XTopS2Face* pF1 = pL1->pFace();
  XTopS2Face* pF0 = pL0->pFace();
  if (!pF1 || !pF0) return false;
  if (pL1 != pL0 && pF1 == pF0) return false;
  const StepWalk w = WalkInStep(pC1, pC0, 2 * int64_t(rSheet._i4EdgeCount) + 2);
  if (w.bBroken || w.bSame != (pL1 == pL0)) return false;
  // The other side must be long: walked only as far as a few times the
  // short side's length.
  TopS2CoEdge* pOtherStart = w.bFromA ? pC0 : pC1;
  TopS2CoEdge* pShortStart = w.bFromA ? pC1 : pC0;
  const size_t wBound = 4 * w.v.size() + 64;
  size_t wOther = 1;
  for (TopS2CoEdge* p = pOtherStart->_pNext; p && p != pOtherStart && p != pShortStart && wOther <= wBound;
       p = p->_pNext)
    ++wOther;
  if (wOther <= wBound) return false;
  // The short side's own co-edges (without the edge's).
  std::vector<TopS2CoEdge*> vShort;
  for (TopS2CoEdge* p : w.v)
    if (p != pC1 && p != pC0) vShort.push_back(p);
  // A co-edge of the long side that stays.
  TopS2CoEdge* pLongAnchor = pOtherStart->_pNext;
  if (pLongAnchor == pC1 || pLongAnchor == pC0) pLongAnchor = pOtherStart->_pPrev;
  if (pLongAnchor == pC1 || pLongAnchor == pC0) return false;
  // Where a bridge goes, the short side closes into a cycle of its own: its
  // area (the sum of its co-edges' shares) tells whether it bounds a region
  // or an island. A counter-clockwise short side of a loop that is no outer
  // loop, or of an outer loop, needs the long side's area too: RemoveEdge
  // then walks both.
  double dShortArea = 0.0;
  for (TopS2CoEdge* p : vShort) dShortArea += p->dArea();
  if (pL1 == pL0 && !vShort.empty() && dShortArea > 0.0) return false;

  XTopS2Vertex* pV0 = pEdge->_aCoVertex[0]._pVertex;
  XTopS2Vertex* pV1 = pEdge->_aCoVertex[1]._pVertex;
  RingRemove(&pEdge->_aCoVertex[0]);
  RingRemove(&pEdge->_aCoVertex[1]);
  RingRelink(pV0);
  if (pV1 != pV0) RingRelink(pV1);
  Log(pEdge);
  for (TopS2CoEdge* p : {pC1, pC0}) {
    p->_pNext = p;
    p->_pPrev = p;
    p->_pLoop = nullptr;
  }
  auto FirstFix = [](XTopS2Loop* pLoop, TopS2CoEdge* pAnchor) {
    if (!pLoop->_pCoEdgeFirst || pLoop->_pCoEdgeFirst->_pLoop != pLoop) {
      Log(pLoop);
      pLoop->_pCoEdgeFirst = pAnchor;
    }
  };
  if (pL1 == pL0) {
    XTopS2Loop* pLoop = pL1;
    XTopS2Face* pFace = pF1;
    if (!vShort.empty()) {
      // A bridge: the short side, turning clockwise, bounds an island (or
      // another part of the sheet) and becomes a further loop of the face.
      XTopS2Loop* pNew = NewLoop(rSheet);
      LoopTake(pNew, vShort.front());
      FaceAddLoop(pFace, pNew, false);
    }
    FirstFix(pLoop, pLongAnchor);
  } else {
    // The faces on the two sides become one (as RemoveEdge chooses); the
    // long loop's object stays, the short loop's co-edges join it.
    XTopS2Face* pSurv;
    XTopS2Loop* pShortLoop = w.bFromA ? pL1 : pL0;
    if (pF1 == rSheet._pFaceUnbounded)
      pSurv = pF1;
    else if (pF0 == rSheet._pFaceUnbounded)
      pSurv = pF0;
    else if (pL1->_sCoLoop.bIsOuter() && pL0->_sCoLoop.bIsOuter())
      pSurv = pShortLoop == pL1 ? pF0 : pF1;
    else if (!pL1->_sCoLoop.bIsOuter())
      pSurv = pF1;
    else
      pSurv = pF0;
    XTopS2Face* pGoneFace = pSurv == pF1 ? pF0 : pF1;
    XTopS2Loop* pLS = pSurv == pF1 ? pL1 : pL0;
    XTopS2Loop* pLG = pSurv == pF1 ? pL0 : pL1;
    for (XTopS2Loop* p : pGoneFace->Loops()) {
      if (p == pLG) continue;
      FaceRemoveLoop(pGoneFace, p);
      FaceAddLoop(pSurv, p, false);
    }
    FaceRemoveLoop(pGoneFace, pLG);
    XTopS2Loop* pKeep = pShortLoop == pLS ? pLG : pLS;
    XTopS2Loop* pGone = pShortLoop;
    if (pKeep == pLG) {
      // The gone face's loop object takes the surviving loop's place.
      const bool bOuter = pLS->_sCoLoop.bIsOuter();
      FaceRemoveLoop(pSurv, pLS);
      FaceAddLoop(pSurv, pLG, bOuter);
    }
    for (TopS2CoEdge* p : vShort) {
      if (p->_pLoop != pKeep) {
        Log(p->_pEdge);
        p->_pLoop = pKeep;
      }
    }
    Log(pGone);
    pGone->_pCoEdgeFirst = nullptr;
    Kill(rSheet, pGone);
    FirstFix(pKeep, pLongAnchor);
    pSurv->AttMergeOwner(pGoneFace, 0);
    Kill(rSheet, pGoneFace);
  }
  RemoveEdgeFinish(rSheet, pEdge, pV0, pV1, bKillIsolated);
  return true;
}

XTopS2Edge* TopS2Build::SplitAt(TopSheet2& rSheet, XTopS2Edge* pEdge, double dPar, const Position2* pPos) {
  XGeoCurveSeg2* pSeg = pEdge->_pSeg;
  if (!pSeg || !pSeg->pCurve()) return nullptr;
  const double dTolerance = dTol();
  const Position2 sPos = pPos ? *pPos : pSeg->pCurve()->sPos2At(dPar);
  if ((sPos - pEdge->sPos2Start()).dLength() <= dTolerance || (sPos - pEdge->sPos2End()).dLength() <= dTolerance)
    return nullptr;
  if (pSeg->eResContmntPar(dPar) != within_ArcRes) return nullptr;
  XLCurve2* pCurve = pSeg->pCurve();
  XGeoCurveSeg2* pRest = nullptr;
  CvPt2* pPt = pCurve->pCvPt2At(dPar);
  if (pSeg->bClosed()) {
    // A closed edge: its vertex stays at the start, the point becomes the
    // end of the first part and the start of the second.
    const double dRel = pSeg->dRelParOf(dPar);
    pRest = pSubSeg(*pSeg, dRel, 1.0);
    XGeoCurveSeg2* pFirst = pSubSeg(*pSeg, 0.0, dRel);
    if (!pRest || !pFirst) {
      if (pRest) DeleteIfAllowed(pRest);
      if (pFirst) DeleteIfAllowed(pFirst);
      DeleteIfAllowed(pPt);
      return nullptr;
    }
    Log(pEdge);
    pEdge->_pSeg = pFirst;
    DeleteIfAllowed(pSeg);
  } else {
    pRest = pSeg->Split(*pPt, within_ArcRes, SPLIT_KEEP_START);
    if (!pRest || pRest == pSeg) {
      DeleteIfAllowed(pPt);
      return nullptr;
    }
  }
  DeleteIfAllowed(pPt);
  XTopS2Vertex* pV = NewVertex(rSheet, sPos);
  XTopS2Edge* pNew = NewEdge(rSheet, pRest);
  XTopS2Vertex* pEnd = pEdge->_aCoVertex[1]._pVertex;
  RingReplace(&pEdge->_aCoVertex[1], &pNew->_aCoVertex[1]);
  RingInsert(pV, &pEdge->_aCoVertex[1]);
  RingInsert(pV, &pNew->_aCoVertex[0]);
  Log(pNew);
  pNew->_aCoEdge[0]._pLoop = pEdge->_aCoEdge[0]._pLoop;
  pNew->_aCoEdge[1]._pLoop = pEdge->_aCoEdge[1]._pLoop;
  RingRelink(pV);
  RingRelink(pEnd);
  pEdge->AttSplitOwner(pNew);
  return pNew;
}

XTopS2Edge* TopS2Build::Join(TopSheet2& rSheet, XTopS2Edge* pKeep, XTopS2Edge* pGone, XTopS2Vertex* pAt) {
  if (!pKeep || !pGone || !pAt || pKeep == pGone || pAt->iEdgeCount() != 2) return nullptr;
  if (pKeep->_pSheet != &rSheet || pGone->_pSheet != &rSheet || pAt->_pSheet != &rSheet) return nullptr;
  int iK = -1, iG = -1;
  for (int i = 0; i < 2; ++i) {
    if (pKeep->_aCoVertex[i]._pVertex == pAt && iK < 0) iK = i;
    if (pGone->_aCoVertex[i]._pVertex == pAt && iG < 0) iG = i;
  }
  if (iK < 0 || iG < 0) return nullptr;
  XGeoCurveSeg2* pSK = pKeep->_pSeg;
  XGeoCurveSeg2* pSG = pGone->_pSeg;
  if (!pSK || !pSG || !pSK->pCurve() || !pSG->pCurve()) return nullptr;
  if (pSK->pCurve() != pSG->pCurve() && !pSK->pCurve()->IsEqual(pSG->pCurve())) return nullptr;
  TopS2CoVertex* pFarG = &pGone->_aCoVertex[1 - iG];
  const double dParFarG = pSG->dParAt(iG == 0 ? 1.0 : 0.0);
  const double dParStart = iK == 1 ? pSK->dParAt(0.0) : dParFarG;
  const double dParEnd = iK == 1 ? dParFarG : pSK->dParAt(1.0);
  XLCurve2* pCurve = pSK->pCurve();
  XGeoCurveSeg2* pJoined = pSK->pClone();
  CvPt2* pA = pCurve->pCvPt2At(dParStart);
  CvPt2* pB = pCurve->pCvPt2At(dParEnd);
  const bool bClosedResult = pFarG->_pVertex == pKeep->_aCoVertex[1 - iK]._pVertex;
  const int32_t e = bClosedResult && pCurve->bPeriodic() ? pJoined->eModify(closed_Arc, pA, nullptr)
                                                          : pJoined->eModify(limited_Arc, pA, pB);
  DeleteIfAllowed(pA);
  DeleteIfAllowed(pB);
  const double dTolerance = dTol();
  const double dWant = pSK->dLength() + pSG->dLength();
  bool bOk = e == MODIFY_DONE && std::fabs(pJoined->dLength() - dWant) <= dTolerance * (1.0 + dWant) * 10.0 &&
             dDistance(*pJoined, pAt->_sPos2) <= dTolerance * 10.0;
  if (bOk) {
    const Position2 s = pJoined->sPos2Start(), t = pJoined->sPos2End();
    const Position2 sWantS = iK == 1 ? pKeep->sPos2Start() : pFarG->sPos2();
    const Position2 sWantT = iK == 1 ? pFarG->sPos2() : pKeep->sPos2End();
    bOk = (s - sWantS).dLength() <= dTolerance * 10.0 && (t - sWantT).dLength() <= dTolerance * 10.0;
  }
  if (!bOk) {
    DeleteIfAllowed(pJoined);
    return nullptr;
  }
  // The co-edges of the gone edge that start loops hand that over.
  for (TopS2CoEdge* p : {&pGone->_aCoEdge[0], &pGone->_aCoEdge[1]}) {
    XTopS2Loop* pLoop = p->_pLoop;
    if (pLoop && pLoop->_pCoEdgeFirst == p) {
      Log(pLoop);
      pLoop->_pCoEdgeFirst = pKeep->_aCoEdge[0]._pLoop == pLoop ? &pKeep->_aCoEdge[0] : &pKeep->_aCoEdge[1];
    }
  }
  Log(pKeep);
  pKeep->_pSeg = pJoined;
  DeleteIfAllowed(pSK);
  rSheet.LogChange();
  TopS2Index::EdgeGrown(rSheet, pKeep);
  TopS2CoVertex* pCvK = &pKeep->_aCoVertex[iK];
  RingRemove(pCvK);
  RingRemove(&pGone->_aCoVertex[iG]);
  XTopS2Vertex* pFarVertex = pFarG->_pVertex;
  RingReplace(pFarG, pCvK);
  RingRelink(pFarVertex);
  Log(pGone);
  for (TopS2CoEdge* p : {&pGone->_aCoEdge[0], &pGone->_aCoEdge[1]}) {
    p->_pNext = p;
    p->_pPrev = p;
    p->_pLoop = nullptr;
  }
  pKeep->AttMergeOwner(pGone, 0);
  Kill(rSheet, pGone);
  Kill(rSheet, pAt);
  return pKeep;
}
