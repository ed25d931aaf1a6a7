// The invariants of a sheet, checked element by element.
#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "kernel/cadkernel/geometry/XGeoCurveSeg2.h"
#include "kernel/cadkernel/topology/TopS2Build.h"

namespace {

std::string Fmt(const char* pc, long l = -1) {
  std::string s(pc);
  if (l >= 0) s += " (#" + std::to_string(l) + ")";
  return s;
}

template <class T>
bool bListOk(const TopSheet2& rSheet, T* pFirst, int32_t iCount, std::set<const void*>& rSet, const char* pcWhat,
             std::string& rWhy) {
  int32_t n = 0;
  T* pPrev = nullptr;
  for (T* p = pFirst; p; p = p->pNext()) {
    if (p->pPrev() != pPrev || p->pSheet() != &rSheet || !rSet.insert(p).second || n > iCount) {
      rWhy = Fmt((std::string(pcWhat) + " list broken").c_str(), n);
      return false;
    }
    pPrev = p;
    ++n;
  }
  if (n != iCount) {
    rWhy = std::string(pcWhat) + " count wrong";
    return false;
  }
  return true;
}

}  // namespace

bool TopS2Build::bCheck(const TopSheet2& rSheet, std::string& rWhy) {
  rWhy.clear();
  const double dTolerance = dTol();
  const double dEndTol = 10.0 * dTolerance;
  std::set<const void*> sV, sE, sL, sF;
  if (!bListOk(rSheet, rSheet._pVertexFirst, rSheet._i4VertexCount, sV, "vertex", rWhy)) return false;
  if (!bListOk(rSheet, rSheet._pEdgeFirst, rSheet._i4EdgeCount, sE, "edge", rWhy)) return false;
  if (!bListOk(rSheet, rSheet._pLoopFirst, rSheet._i4LoopCount, sL, "loop", rWhy)) return false;
  if (!bListOk(rSheet, rSheet._pFaceFirst, rSheet._i4FaceCount, sF, "face", rWhy)) return false;
  if (rSheet._pEdgeLast && rSheet._pEdgeLast->_pSheetNext) return rWhy = "edge list end", false;
  // The co-elements of the listed elements: links are followed only to
  // these, so that a broken sheet is described, never walked off.
  std::set<const void*> sCV, sCE, sCL;
  for (XTopS2Edge* e = rSheet._pEdgeFirst; e; e = e->_pSheetNext)
    for (int k = 0; k < 2; ++k) {
      sCV.insert(&e->_aCoVertex[k]);
      sCE.insert(&e->_aCoEdge[k]);
    }
  for (XTopS2Loop* l = rSheet._pLoopFirst; l; l = l->_pSheetNext) sCL.insert(&l->_sCoLoop);

  // Edges, their co-vertices and co-edges.
  long iEdge = 0;
  for (XTopS2Edge* e = rSheet._pEdgeFirst; e; e = e->_pSheetNext, ++iEdge) {
    const XGeoCurveSeg2* pSeg = e->_pSeg;
    if (!pSeg || !pSeg->pCurve()) return rWhy = Fmt("edge without segment", iEdge), false;
    for (int k = 0; k < 2; ++k) {
      const TopS2CoVertex& cv = e->_aCoVertex[k];
      if (cv._pEdge != e || cv._iEnd != k) return rWhy = Fmt("co-vertex links", iEdge), false;
      if (!cv._pVertex || !sV.count(cv._pVertex)) return rWhy = Fmt("edge end without vertex", iEdge), false;
      const Position2 sEnd = k == 0 ? pSeg->sPos2Start() : pSeg->sPos2End();
      if ((sEnd - cv._pVertex->_sPos2).dLength() > dEndTol) return rWhy = Fmt("segment end off its vertex", iEdge), false;
      const TopS2CoEdge& ce = e->_aCoEdge[k];
      if (ce._pEdge != e || ce._eSense != (k == 0 ? 1 : 0)) return rWhy = Fmt("co-edge links", iEdge), false;
      if (!ce._pLoop || !sL.count(ce._pLoop)) return rWhy = Fmt("co-edge in no loop", iEdge), false;
      if (!sCE.count(ce._pNext) || ce._pNext->_pPrev != &ce || !sCE.count(ce._pPrev) || ce._pPrev->_pNext != &ce)
        return rWhy = Fmt("co-edge ring links", iEdge), false;
      if (!sE.count(ce._pNext->_pEdge)) return rWhy = Fmt("co-edge successor outside the sheet", iEdge), false;
      if (ce._pNext->pVertexStart() != ce.pVertexEnd()) return rWhy = Fmt("loop not closed at a vertex", iEdge), false;
      if (ce._pNext->_pLoop != ce._pLoop) return rWhy = Fmt("co-edges of one ring in two loops", iEdge), false;
    }
    if (e->_pSeg->bClosed() && e->_aCoVertex[0]._pVertex != e->_aCoVertex[1]._pVertex)
      return rWhy = Fmt("closed segment between two vertices", iEdge), false;
  }

  // Vertex rings: complete, linked, sorted, and the loop successors follow them.
  long iVertex = 0;
  int32_t iRingTotal = 0;
  for (XTopS2Vertex* v = rSheet._pVertexFirst; v; v = v->_pSheetNext, ++iVertex) {
    TopS2CoVertex* pFirst = v->_pCoVertexFirst;
    if (!pFirst) continue;
    if (!sCV.count(pFirst)) return rWhy = Fmt("vertex ring links", iVertex), false;
    TopS2CoVertex* p = pFirst;
    int32_t n = 0;
    double dTurn = 0.0;
    do {
      if (p->_pVertex != v || !sCV.count(p->_pNextAround) || !sCV.count(p->_pPrevAround) ||
          p->_pNextAround->_pPrevAround != p)
        return rWhy = Fmt("vertex ring links", iVertex), false;
      // Counter-clockwise: the turns from each co-vertex to the next add up
      // to one full turn (directions that tie count as no turn).
      double dGap = dAngleOf(p->_pNextAround) - dAngleOf(p);
      if (dGap < 0.0) dGap += 2.0 * std::numbers::pi;
      if (dGap > 2.0 * std::numbers::pi - 1e-6) dGap = 0.0;
      dTurn += dGap;
      if (p->pCoEdgeIn()->_pNext != p->_pPrevAround->pCoEdgeOut())
        return rWhy = Fmt("loop successor does not follow the ring", iVertex), false;
      p = p->_pNextAround;
      if (++n > 2 * rSheet._i4EdgeCount) return rWhy = Fmt("vertex ring endless", iVertex), false;
    } while (p != pFirst);
    if (dTurn > 2.0 * std::numbers::pi + 1e-6) return rWhy = Fmt("vertex ring not sorted", iVertex), false;
    iRingTotal += n;
  }
  if (iRingTotal != 2 * rSheet._i4EdgeCount) return rWhy = "edge ends missing from the vertex rings", false;

  // Loops: closed rings of co-edges, in a face's ring.
  int32_t iCoEdges = 0;
  long iLoop = 0;
  for (XTopS2Loop* l = rSheet._pLoopFirst; l; l = l->_pSheetNext, ++iLoop) {
    if (!sCE.count(l->_pCoEdgeFirst)) return rWhy = Fmt("loop without co-edges", iLoop), false;
    const std::vector<TopS2CoEdge*> v = Cycle(l->_pCoEdgeFirst, 2 * rSheet._i4EdgeCount + 1, false);
    if (v.empty() || v.back()->_pNext != l->_pCoEdgeFirst) return rWhy = Fmt("loop not closed", iLoop), false;
    for (TopS2CoEdge* p : v)
      if (p->_pLoop != l) return rWhy = Fmt("co-edge of a loop names another loop", iLoop), false;
    iCoEdges += static_cast<int32_t>(v.size());
    const TopS2CoLoop& cl = l->_sCoLoop;
    if (cl._pLoop != l || !cl._pFace || !sF.count(cl._pFace) || !sCL.count(cl._pNext))
      return rWhy = Fmt("co-loop links", iLoop), false;
  }
  if (iCoEdges != 2 * rSheet._i4EdgeCount) return rWhy = "co-edges in no loop or in two", false;

  // Faces: rings of co-loops, the outer loop first and counter-clockwise,
  // further loops clockwise and inside the outer one.
  if ((rSheet._i4EdgeCount > 0) != (rSheet._pFaceUnbounded != nullptr))
    return rWhy = "unbounded face missing or left over", false;
  if (rSheet._pFaceUnbounded && !sF.count(rSheet._pFaceUnbounded)) return rWhy = "unbounded face not listed", false;
  int32_t iLoops = 0;
  long iFace = 0;
  for (XTopS2Face* f = rSheet._pFaceFirst; f; f = f->_pSheetNext, ++iFace) {
    const bool bUnbounded = f == rSheet._pFaceUnbounded;
    if (bUnbounded == (f->_pCoLoop != nullptr)) return rWhy = Fmt("outer loop of a face", iFace), false;
    if (!f->_pBorderFirst) return rWhy = Fmt("face without loops", iFace), false;
    if (!sCL.count(f->_pBorderFirst) || (f->_pCoLoop && !sCL.count(f->_pCoLoop)))
      return rWhy = Fmt("co-loop ring links", iFace), false;
    if (f->_pCoLoop && f->_pCoLoop != f->_pBorderFirst) return rWhy = Fmt("outer loop not first", iFace), false;
    TopS2CoLoop* p = f->_pBorderFirst;
    int32_t n = 0;
    do {
      if (p->_pFace != f) return rWhy = Fmt("co-loop ring links", iFace), false;
      const XTopS2Loop* pLoop = p->_pLoop;
      double dLen = 0.0;
      for (TopS2CoEdge* c : Cycle(pLoop->_pCoEdgeFirst)) dLen += c->dLength();
      const double dSlack = dTolerance * (dLen + 1.0);
      const double dA = pLoop->dArea();
      if (p == f->_pCoLoop) {
        if (dA < -dSlack) return rWhy = Fmt("outer loop turns clockwise", iFace), false;
      } else {
        if (dA > dSlack) return rWhy = Fmt("hole turns counter-clockwise", iFace), false;
        if (f->_pCoLoop) {
          // Inside the outer loop: some position of the hole is found inside.
          TopS2PosClass e = TOPS2_ON_BOUNDARY;
          for (TopS2CoEdge* c : Cycle(pLoop->_pCoEdgeFirst)) {
            e = f->_pCoLoop->_pLoop->eClassify(c->sPos2At(0.5));
            if (e != TOPS2_ON_BOUNDARY) break;
          }
          if (e == TOPS2_OUTSIDE) return rWhy = Fmt("hole outside its face", iFace), false;
        }
      }
      p = p->_pNext;
      if (++n > rSheet._i4LoopCount) return rWhy = Fmt("co-loop ring endless", iFace), false;
    } while (p != f->_pBorderFirst);
    iLoops += n;
  }
  if (iLoops != rSheet._i4LoopCount) return rWhy = "loops in no face or in two", false;
  return true;
}
