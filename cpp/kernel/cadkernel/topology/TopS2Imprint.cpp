// The imprint of a curve into a sheet: the curve is cut at its
// self-intersections, each piece is intersected with the present edges, the
// edges are split at the crossings, and the parts of the piece that do not
// run along a present edge become new edges.
#include <algorithm>
#include <cmath>
#include <memory>

#include "kernel/cadkernel/geometry/CvCvInt.h"
#include "kernel/cadkernel/geometry/CvPt2.h"
#include "kernel/cadkernel/geometry/XGeoCurveSeg2.h"
#include "kernel/cadkernel/geometry/XLCircle2.h"
#include "kernel/cadkernel/geometry/XLEllipse2.h"
#include "kernel/cadkernel/geometry/XLStraight2.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/topology/TopS2Build.h"
#include "kernel/cadkernel/topology/TopS2Index.h"
#include "kernel/syskernel/arithmetic/Vector3.h"
#include "kernel/syskernel/system/XError.h"

namespace {

constexpr int I_LINE_MERGE = 201;
constexpr int I_LINE_INTERSECT = 202;

// Frees a segment through DeleteIfAllowed when it goes out of scope.
struct SegDeleter {
  void operator()(XGeoCurveSeg2* p) const {
    if (p) DeleteIfAllowed(p);
  }
};
using SegPtr = std::unique_ptr<XGeoCurveSeg2, SegDeleter>;

// A place on the piece being merged: relative place and position, and the
// positions of further places merged into it (closer than the tolerance):
// the vertex of the place is the one at any of them, so that a crossing
// found at a position a present edge gives, and an end of the piece, come to
// the same vertex whichever of the two the intersections reported.
struct Cut {
  double dRel;
  Position2 sPos;
  std::vector<Position2> aAlias = {};
};

// Plane coordinates of both planes are the same: one representation, or
// coincident frames with equal scales.
bool bSameCoordinates(const XPlane& a, const XPlane& b) {
  if (&a == &b) return true;
  if (a.pRepGet() && a.pRepGet() == b.pRepGet()) return true;
  return a.eCoincidentWith(b) == 1 && !a.bScalesDiffer(b);
}

// Both planes are one plane in space (their frames may differ).
bool bSamePlane(const XPlane& a, const XPlane& b) {
  UnitVec3 na, nb;
  double da = 0.0, db = 0.0;
  a.NormalOffset(na, da);
  b.NormalOffset(nb, db);
  const double dCross = Vector3(na.y * nb.z - na.z * nb.y, na.z * nb.x - na.x * nb.z, na.x * nb.y - na.y * nb.x).dLength();
  if (dCross > 1e-9) return false;
  const Position3 sAnchor = b.sAnchor();
  const double dDist = na.x * sAnchor.x + na.y * sAnchor.y + na.z * sAnchor.z - da;
  return std::fabs(dDist) <= TopS2Build::dTol();
}

double dDist(const Position2& a, const Position2& b) { return (a - b).dLength(); }

// The range between two relative places, as one range, or as two when both
// ends lie on one position (a part that runs round to where it began): a
// segment cannot have coincident ends unless it is a whole closed curve.
std::vector<std::pair<double, double>> Ranges(const XGeoCurveSeg2& rSeg, double a, double b) {
  const bool bWholeClosed = rSeg.bClosed() && b - a >= 1.0 - 1e-12;
  if (!bWholeClosed && dDist(rSeg.sPos2At(a >= 1.0 ? a - 1.0 : a), rSeg.sPos2At(b > 1.0 ? b - 1.0 : b)) <=
                           TopS2Build::dTol()) {
    const double m = 0.5 * (a + b);
    return {{a, m}, {m, b}};
  }
  return {{a, b}};
}

// Sorts the cuts and merges those closer than the tolerance to another one
// into it (their positions become its aliases); for an open piece, cuts at
// its ends go, their positions becoming aliases of the ends.
void CutsSettle(std::vector<Cut>& a, const XGeoCurveSeg2& rPiece, bool bClosed, std::vector<Position2>& rStartAlias,
                std::vector<Position2>& rEndAlias) {
  const double dTol = TopS2Build::dTol();
  std::sort(a.begin(), a.end(), [](const Cut& x, const Cut& y) { return x.dRel < y.dRel; });
  std::vector<Cut> aOut;
  const Position2 sStart = rPiece.sPos2Start(), sEnd = rPiece.sPos2End();
  for (const Cut& c : a) {
    if (!bClosed) {
      const bool bAtStart = dDist(c.sPos, sStart) <= dTol || (c.dRel <= 0.0 && dDist(c.sPos, sEnd) > dTol);
      const bool bAtEnd = !bAtStart && (dDist(c.sPos, sEnd) <= dTol || c.dRel >= 1.0);
      if (bAtStart || bAtEnd) {
        std::vector<Position2>& r = bAtStart ? rStartAlias : rEndAlias;
        r.push_back(c.sPos);
        r.insert(r.end(), c.aAlias.begin(), c.aAlias.end());
        continue;
      }
    }
    if (!aOut.empty() && dDist(aOut.back().sPos, c.sPos) <= dTol) {
      aOut.back().aAlias.push_back(c.sPos);
      aOut.back().aAlias.insert(aOut.back().aAlias.end(), c.aAlias.begin(), c.aAlias.end());
      continue;
    }
    aOut.push_back(c);
  }
  if (bClosed && aOut.size() > 1 && dDist(aOut.front().sPos, aOut.back().sPos) <= dTol) {
    aOut.front().aAlias.push_back(aOut.back().sPos);
    aOut.front().aAlias.insert(aOut.front().aAlias.end(), aOut.back().aAlias.begin(), aOut.back().aAlias.end());
    aOut.pop_back();
  }
  a.swap(aOut);
}

// The edge that runs through the position (nearest within a few
// tolerances), or null.
XTopS2Edge* pEdgeThrough(TopSheet2& rSheet, const Position2& sPos) {
  XTopS2Edge* pBest = nullptr;
  double dBest = 10.0 * TopS2Build::dTol();
  std::vector<XTopS2Edge*> vNear;
  TopS2Index::rOf(rSheet).EdgesNear(Position2(sPos.x - dBest, sPos.y - dBest), Position2(sPos.x + dBest, sPos.y + dBest),
                                    vNear);
  for (XTopS2Edge* p : vNear) {
    const double d = TopS2Build::dDistance(*p->pGeoCurveSeg2(), sPos);
    if (d <= dBest) {
      dBest = d;
      pBest = p;
    }
  }
  return pBest;
}

// The present edge a part of the piece runs along: one between the
// vertices at the part's ends through the part's middle, else the edge
// nearest to the middle.
XTopS2Edge* pEdgeAlong(TopSheet2& rSheet, const Position2& sA, const Position2& sB, const Position2& sMid) {
  XTopS2Vertex* pA = rSheet.pVertexAt(sA);
  XTopS2Vertex* pB = rSheet.pVertexAt(sB);
  if (pA && pB) {
    XTopS2Edge* pBest = nullptr;
    double dBest = 10.0 * TopS2Build::dTol();
    for (const TopS2CoVertex* p : TopS2Build::Around(pA)) {
      if (p->pNeighbour()->pVertex() == pB) {
        const double d = TopS2Build::dDistance(*p->pEdge()->pGeoCurveSeg2(), sMid);
        if (d <= dBest) {
          dBest = d;
          pBest = p->pEdge();
        }
      }
    }
    if (pBest) return pBest;
  }
  return pEdgeThrough(rSheet, sMid);
}

// The present vertex of a place: the vertex given for it (an end of the
// curve whose vertex the caller knows), else the one at its position or at
// one of the positions merged into it; null when there is none.
XTopS2Vertex* pVertexOf(TopSheet2& rSheet, const Cut& rCut, XTopS2Vertex* pHint) {
  if (pHint && pHint->pSheet() == &rSheet && pHint->pCoVertexFirst() &&
      dDist(pHint->sPos2(), rCut.sPos) <= 4.0 * TopS2Build::dTol())
    return pHint;
  XTopS2Vertex* p = rSheet.pVertexAt(rCut.sPos);
  for (size_t i = 0; !p && i < rCut.aAlias.size(); ++i) p = rSheet.pVertexAt(rCut.aAlias[i]);
  return p;
}

// The vertex of a place, made when there is none (and then listed, so that
// one left without edges can go again).
XTopS2Vertex* pVertexFor(TopSheet2& rSheet, const Cut& rCut, std::vector<XTopS2Vertex*>& rMade,
                         XTopS2Vertex* pHint = nullptr) {
  const Position2& sPos = rCut.sPos;
  XTopS2Vertex* p = pVertexOf(rSheet, rCut, pHint);
  if (p) return p;
  p = TopS2Build::NewVertex(rSheet, sPos);
  rMade.push_back(p);
  return p;
}

// Removes the vertices made for a piece that got no edge.
void VerticesUnusedKill(TopSheet2& rSheet, std::vector<XTopS2Vertex*>& rMade) {
  for (XTopS2Vertex* p : rMade)
    if (!p->pCoVertexFirst()) TopS2Build::Kill(rSheet, p);
  rMade.clear();
}

// A present edge between the two vertices that has the sub-piece's
// geometry (a duplicate the intersections did not report as overlap).
XTopS2Edge* pSameEdge(XTopS2Vertex* pV0, XTopS2Vertex* pV1, const XGeoCurveSeg2& rSub) {
  const double dTol = TopS2Build::dTol();
  const double dLen = rSub.dLength();
  for (const TopS2CoVertex* p : TopS2Build::Around(pV0)) {
    XTopS2Edge* pEdge = p->pEdge();
    if (p->pNeighbour()->pVertex() == pV1 && std::fabs(pEdge->dLength() - dLen) <= 10.0 * dTol &&
        TopS2Build::dDistance(*pEdge->pGeoCurveSeg2(), rSub.sPos2At(0.5)) <= 10.0 * dTol &&
        TopS2Build::dDistance(*pEdge->pGeoCurveSeg2(), rSub.sPos2At(0.25)) <= 10.0 * dTol)
      return pEdge;
  }
  return nullptr;
}

// The shortest edge between the two vertices, or null.
XTopS2Edge* pShortestEdge(XTopS2Vertex* pV0, XTopS2Vertex* pV1) {
  XTopS2Edge* pBest = nullptr;
  for (const TopS2CoVertex* p : TopS2Build::Around(pV0))
    if (p->pNeighbour()->pVertex() == pV1 && (!pBest || p->pEdge()->dLength() < pBest->dLength())) pBest = p->pEdge();
  return pBest;
}

// For a closed piece: true when the overlap (of edge carrier A and the
// piece) does not lie between the relative places dLo <= dHi but runs
// from dHi across the piece's start round to dLo. Decided by where the
// overlap's middle on A lies on the piece; when that cannot be found, by
// the senses (a same-sense overlap that ends before it starts wraps).
bool bOverlapWraps(const XLCurve2& rCA, const CvCvIntOverlap& rO, const XGeoCurveSeg2& rPiece, double dLo,
                   double dHi) {
  const Position2 sMid = rCA.sPos2At(0.5 * (rO.dParA0 + rO.dParA1));
  double dPar = 0.0;
  if (rPiece.pCurve()->bClosestPar(sMid, dPar)) {
    const double m = rPiece.dRelParOf(dPar);
    return m < dLo || m > dHi;
  }
  const double r0 = rPiece.dRelParOf(rO.dParB0), r1 = rPiece.dRelParOf(rO.dParB1);
  return rO.bSameSense() ? r1 <= r0 : r0 <= r1;
}

struct ImprintState {
  TopSheet2& rSheet;
  TopS2Build::EndSnap* pSnap = nullptr;
  TopSheet2::TagEdgeFn pfnTag;
  void* pTagData;
  int32_t* piEdgeNumber;
  int32_t iNew = 0;
  void Tag(XTopS2Edge* p) const {
    if (pfnTag && p) pfnTag(p, pTagData);
  }
  void Numbered(XTopS2Edge* p) {
    if (piEdgeNumber) {
      TopS2Build::NumberSet(p, (*piEdgeNumber)++);
    }
    ++iNew;
  }
};

// True when the edge pGone runs within the resolution of pKeep (both
// between the same two vertices): checked at places along pGone.
bool bRunsAlong(const XTopS2Edge* pKeep, const XTopS2Edge* pGone) {
  const double dTol = TopS2Build::dTol();
  const XGeoCurveSeg2* pK = pKeep->pGeoCurveSeg2();
  const XGeoCurveSeg2* pG = pGone->pGeoCurveSeg2();
  if (!pK || !pG) return false;
  for (double r : {0.25, 0.5, 0.75})
    if (TopS2Build::dDistance(*pK, pG->sPos2At(r)) > 10.0 * dTol) return false;
  return true;
}

// Merges the vertex pGone (just made where a present edge was split within
// the resolution of the present vertex pKeep) into pKeep: an edge at pGone
// that runs along an edge between pKeep and its own other end is merged into
// that edge (one edge between two vertices within the resolution), every
// other edge at pGone is put in anew ending at pKeep, keeping its
// attributes and number. rpWatch follows the edge it names (null when that
// edge was merged away). False when an edge could not be put in again.
bool bVertexMerge(ImprintState& rSt, XTopS2Vertex* pGone, XTopS2Vertex* pKeep, XTopS2Edge*& rpWatch) {
  TopSheet2& rSheet = rSt.rSheet;
  std::vector<XTopS2Edge*> vEdges;
  for (const TopS2CoVertex* p : TopS2Build::Around(pGone))
    if (std::find(vEdges.begin(), vEdges.end(), p->pEdge()) == vEdges.end()) vEdges.push_back(p->pEdge());
  // First the edges that run along one at pKeep go, so that those put in
  // anew find their faces.
  std::vector<XTopS2Edge*> vMove;
  for (XTopS2Edge* pEdge : vEdges) {
    const int iAt = pEdge->pVertex(0) == pGone ? 0 : 1;
    XTopS2Vertex* pOther = pEdge->pVertex(1 - iAt);
    XTopS2Edge* pAlong = nullptr;
    if (pOther != pGone) {
      for (const TopS2CoVertex* p : TopS2Build::Around(pKeep)) {
        if (p->pNeighbour()->pVertex() == pOther && bRunsAlong(p->pEdge(), pEdge)) {
          pAlong = p->pEdge();
          break;
        }
      }
    }
    if (!pAlong) {
      vMove.push_back(pEdge);
      continue;
    }
    if (rSt.pSnap && rSt.pSnap->pfnMerged) rSt.pSnap->pfnMerged(pAlong, pEdge);
    if (rpWatch == pEdge) rpWatch = nullptr;
    TopS2Build::RemoveEdge(rSheet, pEdge, false);
  }
  // The others are taken out and put in again from pKeep; their attributes
  // wait on a holder meanwhile.
  for (XTopS2Edge* pEdge : vMove) {
    const int iAt = pEdge->pVertex(0) == pGone ? 0 : 1;
    XTopS2Vertex* pOther = pEdge->pVertex(1 - iAt);
    if (pOther == pGone) pOther = pKeep;
    XGeoCurveSeg2* pSeg = pEdge->pGeoCurveSeg2()->pClone();
    const int32_t iNumber = pEdge->i4Number();
    XTopS2Edge* pHold = new XTopS2Edge();
    pEdge->AttCopyOwner(pHold);
    TopS2Build::RemoveEdge(rSheet, pEdge, false);
    XTopS2Edge* pNew = iAt == 0 ? TopS2Build::InsertEdge(rSheet, pSeg, pKeep, pOther)
                                : TopS2Build::InsertEdge(rSheet, pSeg, pOther, pKeep);
    if (pNew) {
      pHold->AttCopyOwner(pNew);
      TopS2Build::NumberSet(pNew, iNumber);
    }
    DeleteIfAllowed(pHold);
    if (rpWatch == pEdge) rpWatch = pNew;
    if (!pNew) return false;
  }
  if (!pGone->pCoVertexFirst()) TopS2Build::Kill(rSheet, pGone);
  return true;
}

}  // namespace

// Merges one piece (free of self-intersections) into the sheet. False when
// its intersections could not be computed (nothing changed) or an edge could
// not be put in consistently (the sheet stays consistent).
static bool bMergePiece(ImprintState& rSt, const XGeoCurveSeg2& rPiece, bool bCurveStart, bool bCurveEnd) {
  TopSheet2& rSheet = rSt.rSheet;
  const double dTol = TopS2Build::dTol();
  const bool bClosed = rPiece.bClosed();
  std::vector<Cut> aCuts;
  std::vector<std::pair<double, double>> aOverlaps;
  struct EdgeSplit {
    XTopS2Edge* pEdge;
    struct At {
      double dRel;  // relative place on the edge as it was
      double dPar;  // carrier parameter
      Position2 sPos;
    };
    std::vector<At> aAt;
  };
  std::vector<EdgeSplit> aSplits;
  Box2 boxPiece = rPiece.sBox2();
  // The present edges near the piece.
  std::vector<XTopS2Edge*> vNear;
  if (!boxPiece.bIsEmpty() && !boxPiece.bIsUnbounded()) {
    const Position2 lo = boxPiece.sPos2Low(), hi = boxPiece.sPos2High();
    TopS2Index::rOf(rSheet).EdgesNear(Position2(lo.x - dTol, lo.y - dTol), Position2(hi.x + dTol, hi.y + dTol), vNear);
  } else {
    for (XTopS2Edge* pEdge = rSheet.pEdgeFirst(); pEdge; pEdge = pEdge->pNext()) vNear.push_back(pEdge);
  }
  for (XTopS2Edge* pEdge : vNear) {
    const XGeoCurveSeg2* pSeg = pEdge->pGeoCurveSeg2();
    Box2 boxEdge = pSeg->sBox2();
    if (boxEdge.bDisjoint(boxPiece)) {
      // Boxes apart by more than the tolerance cannot meet.
      const Position2 lo = boxEdge.sPos2Low(), hi = boxEdge.sPos2High();
      const Position2 plo = boxPiece.sPos2Low(), phi = boxPiece.sPos2High();
      if (lo.x > phi.x + dTol || plo.x > hi.x + dTol || lo.y > phi.y + dTol || plo.y > hi.y + dTol) continue;
    }
    CvCvInt sInt(pSeg, &rPiece);
    if (!sInt.bCompute()) {
      XERROR(TopSheet2::PC_MODULE, I_LINE_INTERSECT, ErrInternalInconsistent,
             "TopSheet2::AddEdge:\tintersection of curves failed, curve left out");
      return false;
    }
    EdgeSplit sSplit{pEdge, {}};
    const Position2 sE0 = pEdge->sPos2Start(), sE1 = pEdge->sPos2End();
    auto AddEdgeCut = [&](double dParEdge, const Position2& sPos) {
      if (dDist(sPos, sE0) <= dTol || dDist(sPos, sE1) <= dTol) return;
      sSplit.aAt.push_back({pSeg->dRelParOf(dParEdge), dParEdge, sPos});
    };
    for (int32_t i = 0; i < sInt.iCount(); ++i) {
      const CvCvIntPt* p = sInt.pAt(i);
      aCuts.push_back(Cut{rPiece.dRelParOf(p->dParB()), p->sPos2()});
      AddEdgeCut(p->dParA(), p->sPos2());
    }
    for (int32_t i = 0; i < sInt.iOverlapCount(); ++i) {
      const CvCvIntOverlap* o = sInt.pOverlapAt(i);
      if (o->bFull) {
        aOverlaps.emplace_back(0.0, 1.0);
        continue;
      }
      const XLCurve2* pCA = pSeg->pCurve();
      const XLCurve2* pCB = rPiece.pCurve();
      const Position2 sA0 = pCA->sPos2At(o->dParA0), sA1 = pCA->sPos2At(o->dParA1);
      AddEdgeCut(o->dParA0, sA0);
      AddEdgeCut(o->dParA1, sA1);
      const double r0 = rPiece.dRelParOf(o->dParB0), r1 = rPiece.dRelParOf(o->dParB1);
      double dLo = std::min(r0, r1), dHi = std::max(r0, r1);
      if (bClosed && bOverlapWraps(*pCA, *o, rPiece, dLo, dHi)) {
        // On a closed piece the overlap runs from the upper place across
        // the piece's start to the lower one.
        std::swap(dLo, dHi);
        dHi += 1.0;
      }
      // The ends of the overlap are where the present edge is split: their
      // vertices are found by the edge's positions as well.
      aCuts.push_back(Cut{r0, pCB->sPos2At(rPiece.dParAt(r0)), {sA0}});
      aCuts.push_back(Cut{r1, pCB->sPos2At(rPiece.dParAt(r1)), {sA1}});
      aOverlaps.emplace_back(dLo, dHi);
    }
    if (!sSplit.aAt.empty()) aSplits.push_back(std::move(sSplit));
  }
  // Present vertices within the resolution of the piece that its
  // intersections did not report (a corner just beside it): the piece is
  // cut there, so that it runs through them.
  {
    const Position2 plo = boxPiece.sPos2Low(), phi = boxPiece.sPos2High();
    const bool bBoxed = !boxPiece.bIsEmpty() && !boxPiece.bIsUnbounded();
    for (XTopS2Edge* pEdge : vNear) {
      for (int i = 0; i < 2; ++i) {
        const Position2 p = pEdge->pVertex(i)->sPos2();
        if (bBoxed && (p.x < plo.x - dTol || p.x > phi.x + dTol || p.y < plo.y - dTol || p.y > phi.y + dTol)) continue;
        if (TopS2Build::dDistance(rPiece, p) > dTol) continue;
        double dPar = 0.0;
        if (!rPiece.pCurve()->bClosestPar(p, dPar)) continue;
        const double r = rPiece.dRelParOf(dPar);
        if (!bClosed && (r <= 0.0 || r >= 1.0)) continue;
        aCuts.push_back(Cut{r, rPiece.pCurve()->sPos2At(dPar), {p}});
      }
    }
  }
  // Split the present edges, each from its end backwards so that the edge
  // keeps the part before every later place.
  for (EdgeSplit& s : aSplits) {
    std::sort(s.aAt.begin(), s.aAt.end(), [](const auto& a, const auto& b) { return a.dRel > b.dRel; });
    Position2 sLast(1e300, 1e300);
    XTopS2Edge* pEdge = s.pEdge;
    for (const auto& a : s.aAt) {
      if (!pEdge) break;
      if (dDist(a.sPos, sLast) <= dTol) continue;
      // A present vertex within the resolution of the place (a crossing
      // with another present edge merged into it): the edge is split there
      // and goes through that vertex, so that no edge passes a vertex
      // within the resolution without meeting it.
      XTopS2Vertex* pNear = rSheet.pVertexAt(a.sPos);
      if (pNear && (pNear == pEdge->pVertex(0) || pNear == pEdge->pVertex(1))) continue;
      if (!TopS2Build::SplitAt(rSheet, pEdge, a.dPar, &a.sPos)) continue;
      sLast = a.sPos;
      if (pNear && !bVertexMerge(rSt, pEdge->pVertex(1), pNear, pEdge)) {
        XERROR(TopSheet2::PC_MODULE, I_LINE_MERGE, ErrInternalInconsistent,
               "TopSheet2::AddEdge:\tcurve does not fit the sheet, part left out");
        return false;
      }
    }
  }
  std::vector<Position2> aStartAlias, aEndAlias;
  CutsSettle(aCuts, rPiece, bClosed, aStartAlias, aEndAlias);
  // The parts of the piece between the cuts.
  std::vector<std::pair<Cut, Cut>> aParts;
  if (bClosed) {
    if (aCuts.empty()) {
      const Position2 s = rPiece.sPos2Start();
      aParts.emplace_back(Cut{0.0, s}, Cut{1.0, s});
    } else {
      for (size_t i = 0; i < aCuts.size(); ++i) {
        Cut b = aCuts[(i + 1) % aCuts.size()];
        if (i + 1 == aCuts.size()) b.dRel += 1.0;
        aParts.emplace_back(aCuts[i], b);
      }
    }
  } else {
    Cut a{0.0, rPiece.sPos2Start(), aStartAlias};
    for (const Cut& c : aCuts) {
      aParts.emplace_back(a, c);
      a = c;
    }
    aParts.emplace_back(a, Cut{1.0, rPiece.sPos2End(), aEndAlias});
  }
  auto bInOverlap = [&](double r0, double r1) {
    auto In = [&](double r) {
      for (const auto& [a, b] : aOverlaps)
        if (r >= a - 1e-12 && r <= b + 1e-12) return true;
      return false;
    };
    const double m = 0.5 * (r0 + r1);
    return In(m) || In(m - 1.0) || In(m + 1.0);
  };
  std::vector<XTopS2Vertex*> aMade;
  XTopS2Vertex* pHintStart = (!bClosed && rSt.pSnap) ? rSt.pSnap->apIn[0] : nullptr;
  XTopS2Vertex* pHintEnd = (!bClosed && rSt.pSnap) ? rSt.pSnap->apIn[1] : nullptr;
  // Parts that run round to where they began go in as two.
  {
    std::vector<std::pair<Cut, Cut>> aSplitParts;
    for (const auto& [a, b] : aParts) {
      const auto v = Ranges(rPiece, a.dRel, b.dRel);
      if (v.size() == 1 || (bClosed && aCuts.empty())) {
        aSplitParts.emplace_back(a, b);
        continue;
      }
      const double m = v[0].second;
      const Cut c{m, rPiece.sPos2At(m >= 1.0 ? m - 1.0 : m)};
      aSplitParts.emplace_back(a, c);
      aSplitParts.emplace_back(c, b);
    }
    aParts.swap(aSplitParts);
  }
  for (const auto& [a, b] : aParts) {
    const double dMid = 0.5 * (a.dRel + b.dRel);
    if (bInOverlap(a.dRel, b.dRel)) {
      rSt.Tag(pEdgeAlong(rSheet, a.sPos, b.sPos, rPiece.sPos2At(dMid >= 1.0 ? dMid - 1.0 : dMid)));
      continue;
    }
    SegPtr pSub(TopS2Build::pSubSeg(rPiece, a.dRel, b.dRel));
    if (!pSub && !bClosed) {
      // A place within the resolution of an end of the piece cannot be cut
      // at: the part runs from (or to) that end instead.
      const double dLen = rPiece.dLength();
      const double r0 = dLen * a.dRel <= 2.0 * dTol ? 0.0 : a.dRel;
      const double r1 = dLen * (1.0 - b.dRel) <= 2.0 * dTol ? 1.0 : b.dRel;
      if (r0 != a.dRel || r1 != b.dRel) pSub.reset(TopS2Build::pSubSeg(rPiece, r0, r1));
    }
    if (!pSub || pSub->dLength() <= dTol) {
      // A part within the resolution between two distinct present
      // vertices (a corner just off the piece, beside a crossing): the
      // piece runs along the edge that joins them.
      XTopS2Vertex* pV0 = pVertexOf(rSheet, a, a.dRel <= 0.0 && bCurveStart ? pHintStart : nullptr);
      XTopS2Vertex* pV1 = pVertexOf(rSheet, b, b.dRel >= 1.0 && bCurveEnd ? pHintEnd : nullptr);
      if (pV0 && pV1 && pV0 != pV1) rSt.Tag(pShortestEdge(pV0, pV1));
      continue;
    }
    XTopS2Vertex* pV0 = pVertexFor(rSheet, a, aMade, a.dRel <= 0.0 && bCurveStart ? pHintStart : nullptr);
    XTopS2Vertex* pV1 = pVertexFor(rSheet, b, aMade, b.dRel >= 1.0 && bCurveEnd ? pHintEnd : nullptr);
    // A part that the merging of close places made run from a vertex back
    // to it is left out when it is no longer than a few tolerances: it
    // encloses nothing the resolution can tell.
    if (pV0 == pV1 && pSub->dLength() <= 10.0 * dTol) continue;
    if (XTopS2Edge* pSame = pSameEdge(pV0, pV1, *pSub)) {
      rSt.Tag(pSame);
      continue;
    }
    XTopS2Edge* pNew = TopS2Build::InsertEdge(rSheet, pSub.release(), pV0, pV1);
    if (!pNew) {
      VerticesUnusedKill(rSheet, aMade);
      XERROR(TopSheet2::PC_MODULE, I_LINE_MERGE, ErrInternalInconsistent,
             "TopSheet2::AddEdge:\tcurve does not fit the sheet, part left out");
      return false;
    }
    rSt.Numbered(pNew);
    rSt.Tag(pNew);
  }
  VerticesUnusedKill(rSheet, aMade);
  if (rSt.pSnap && !bClosed && !aParts.empty()) {
    if (bCurveStart) {
      XTopS2Vertex* p = pVertexOf(rSheet, aParts.front().first, pHintStart);
      rSt.pSnap->apOut[0] = (p && p->pCoVertexFirst()) ? p : nullptr;
    }
    if (bCurveEnd) {
      XTopS2Vertex* p = pVertexOf(rSheet, aParts.back().second, pHintEnd);
      rSt.pSnap->apOut[1] = (p && p->pCoVertexFirst()) ? p : nullptr;
    }
  }
  return true;
}

TopS2Build::EndSnap*& TopS2Build::EndSnap::rpCurrent() {
  thread_local EndSnap* s_p = nullptr;
  return s_p;
}

int32_t TopS2Build::Imprint(TopSheet2& rSheet, const XGeoCurveSeg2& rSeg, int32_t& reFailed,
                            TopSheet2::TagEdgeFn pfnTag, void* pTagData, int32_t* piEdgeNumber,
                            int32_t* peSelfIntAborted) {
  reFailed = TopSheet2::ADD_DONE;
  if (peSelfIntAborted) *peSelfIntAborted = 0;
  const double dTolerance = dTol();
  const int32_t eType = rSeg.eArcType();
  if (!rSeg.pCurve() || eType == unknown_Arc || eType == null_Arc || eType == infinite_Arc) {
    reFailed = TopSheet2::ADD_TINY_OR_UNDECIDABLE;
    return 0;
  }
  // The curve on the sheet's plane coordinates.
  SegPtr pWork;
  const XPlane* pPlane = rSeg.pPlaneGet();
  if (!pPlane || bSameCoordinates(*pPlane, rSheet.rPlane()))
    pWork.reset(rSeg.pClone());
  else if (bSamePlane(*pPlane, rSheet.rPlane()))
    pWork.reset(rSeg.pProjection(rSheet.rPlane()));
  if (!pWork || !pWork->pCurve() || !(pWork->dLength() >= dTolerance)) {
    reFailed = TopSheet2::ADD_TINY_OR_UNDECIDABLE;
    return 0;
  }
  // A whole closed curve starts at its start point.
  if (pWork->eArcType() == periodic_Arc || pWork->eArcType() == full_Arc) {
    CvPt2* pStart = pWork->pCurve()->pCvPt2At(pWork->dParStart());
    pWork->eModify(closed_Arc, pStart, nullptr);
    DeleteIfAllowed(pStart);
  }
  // Its self-intersections. A straight, circle or ellipse arc has none:
  // the test is left out for them.
  std::vector<Cut> aCuts;
  const XLCurve2* pCarrier = pWork->pCurve();
  const bool bSimpleCarrier = pCarrier->bIsKindOf(XLStraight2::ClassObj()) ||
                              pCarrier->bIsKindOf(XLCircle2::ClassObj()) ||
                              pCarrier->bIsKindOf(XLEllipse2::ClassObj());
  if (!bSimpleCarrier) {
    int bFlag = 0;
    CvCvInt sSelf(pWork.get(), &bFlag);
    if (bFlag != 0 || !sSelf.bCompute()) {
      if (peSelfIntAborted) *peSelfIntAborted = 1;
      reFailed = TopSheet2::ADD_TINY_OR_UNDECIDABLE;
      return 0;
    }
    const XLCurve2* pCurve = pWork->pCurve();
    for (int32_t i = 0; i < sSelf.iCount(); ++i) {
      const CvCvIntPt* p = sSelf.pAt(i);
      aCuts.push_back(Cut{pWork->dRelParOf(p->dParA()), p->sPos2()});
      aCuts.push_back(Cut{pWork->dRelParOf(p->dParB()), p->sPos2()});
    }
    for (int32_t i = 0; i < sSelf.iOverlapCount(); ++i) {
      const CvCvIntOverlap* o = sSelf.pOverlapAt(i);
      for (double d : {o->dParA0, o->dParA1, o->dParB0, o->dParB1})
        aCuts.push_back(Cut{pWork->dRelParOf(d), pCurve->sPos2At(d)});
    }
  }
  const bool bClosed = pWork->bClosed();
  // Cuts at the same relative place are one; distinct places at one position
  // stay (that is where the curve meets itself).
  std::sort(aCuts.begin(), aCuts.end(), [](const Cut& x, const Cut& y) { return x.dRel < y.dRel; });
  std::vector<double> aRel;
  for (const Cut& c : aCuts) {
    if (!bClosed && (c.dRel <= 1e-12 || c.dRel >= 1.0 - 1e-12)) continue;
    const double dLenAlong = pWork->dLength() * (aRel.empty() ? c.dRel : c.dRel - aRel.back());
    if (!aRel.empty() && dLenAlong <= dTolerance) continue;
    if (aRel.empty() && !bClosed && dLenAlong <= dTolerance) continue;
    aRel.push_back(c.dRel);
  }
  if (!bClosed) {
    while (!aRel.empty() && pWork->dLength() * (1.0 - aRel.back()) <= dTolerance) aRel.pop_back();
  } else if (aRel.size() > 1 && pWork->dLength() * (aRel.front() + 1.0 - aRel.back()) <= dTolerance) {
    aRel.pop_back();
  }
  std::vector<std::pair<double, double>> aRanges;
  if (aRel.empty()) {
    aRanges.emplace_back(0.0, 1.0);
  } else if (bClosed) {
    for (size_t i = 0; i < aRel.size(); ++i) {
      const double b = i + 1 < aRel.size() ? aRel[i + 1] : aRel[0] + 1.0;
      for (const auto& r : Ranges(*pWork, aRel[i], b)) aRanges.push_back(r);
    }
  } else {
    double a = 0.0;
    for (double r : aRel) {
      for (const auto& x : Ranges(*pWork, a, r)) aRanges.push_back(x);
      a = r;
    }
    for (const auto& x : Ranges(*pWork, a, 1.0)) aRanges.push_back(x);
  }
  std::vector<SegPtr> aPieces;
  for (const auto& [a, b] : aRanges) {
    // The whole curve is one piece: the working copy serves as it.
    if (a <= 0.0 && b >= 1.0 && aRanges.size() == 1) {
      aPieces.push_back(std::move(pWork));
      break;
    }
    aPieces.emplace_back(a <= 0.0 && b >= 1.0 ? pWork->pClone() : pSubSeg(*pWork, a, b));
    if (!aPieces.back()) {
      // A part the geometry cannot give: the curve is left out whole.
      reFailed = TopSheet2::ADD_TINY_OR_UNDECIDABLE;
      return 0;
    }
  }
  ImprintState sSt{rSheet, EndSnap::rpCurrent(), pfnTag, pTagData, piEdgeNumber};
  if (sSt.pSnap) sSt.pSnap->apOut[0] = sSt.pSnap->apOut[1] = nullptr;
  for (size_t i = 0; i < aPieces.size(); ++i) {
    SegPtr& p = aPieces[i];
    if (!p || p->dLength() <= dTolerance) continue;
    if (!bMergePiece(sSt, *p, !bClosed && i == 0, !bClosed && i + 1 == aPieces.size())) {
      reFailed = TopSheet2::ADD_REFUSED;
      break;
    }
  }
  return sSt.iNew;
}
