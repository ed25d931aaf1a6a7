#include "kernel/cadkernel/topology/TopS2Distance.h"

#include "kernel/cadkernel/geometry/XGeoCurveSeg2.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/topology/TopS2Build.h"
#include "kernel/cadkernel/topology/TopS2Elements.h"
#include "kernel/cadkernel/topology/TopSheet2.h"

namespace {

// The segment's positions are plane coordinates of the face's sheet: the
// segment is on the sheet's plane with the same frame and scales (a segment
// or sheet without a plane is taken as it is).
bool bSameCoordinates(const XTopS2Face& rFace, const XGeoCurveSeg2& rSeg) {
  const TopSheet2* pSheet = rFace.pSheet();
  const XPlane* pSheetPlane = pSheet ? pSheet->pPlane() : nullptr;
  const XPlane* pSegPlane = rSeg.pPlaneGet();
  if (!pSheetPlane || !pSegPlane || pSheetPlane == pSegPlane) return true;
  if (pSheetPlane->pRepGet() && pSheetPlane->pRepGet() == pSegPlane->pRepGet()) return true;
  return pSheetPlane->IsEqual(pSegPlane) == 1;
}

}  // namespace

bool CurveMinDistanceFace(const XTopS2Face* pFace, const XGeoCurveSeg2* pSeg, CurveMinDistRec& rRec) {
  rRec = CurveMinDistRec();
  if (!pFace || !pSeg || !pSeg->pCurve() || !bSameCoordinates(*pFace, *pSeg)) return false;

  // The nearest pair over the boundary edges. An edge with the face on both
  // sides appears twice in the loops: it is taken once.
  CurveMinDistRec sBest;
  bool bAny = false;
  for (XTopS2Loop* pLoop : pFace->Loops()) {
    if (!pLoop->pCoEdgeFirst()) continue;
    for (TopS2CoEdge* pCoEdge : TopS2Build::Cycle(pLoop->pCoEdgeFirst())) {
      const XTopS2Edge* pEdge = pCoEdge->pEdge();
      if (!pEdge || !pEdge->pGeoCurveSeg2()) return false;
      if (!pCoEdge->bSameSense() && pCoEdge->pTwin()->pFace() == pFace) continue;
      CurveMinDistRec sRec;
      if (!CurveMinDistance::bCompute(pEdge->pGeoCurveSeg2(), pSeg, sRec)) return false;
      if (!bAny || sRec.dDistance < sBest.dDistance) {
        sBest = sRec;
        bAny = true;
      }
      if (sBest.dDistance == 0.0) break;
    }
    if (bAny && sBest.dDistance == 0.0) break;
  }
  if (!bAny) return false;

  // Clear of the boundary, the segment lies wholly inside the region or
  // wholly outside it: one of its points decides. The middle is used, as a
  // segment without ends (a whole closed curve) has one too.
  if (sBest.dDistance > 0.0) {
    const double dPar = pSeg->dParAt(0.5);
    const Position2 sMid = pSeg->sPos2At(0.5);
    if (pFace->bContains(sMid)) {
      sBest.sPos2First = sMid;
      sBest.dParFirst = 0.0;
      sBest.sPos2Second = sMid;
      sBest.dParSecond = dPar;
      sBest.eContmntSecond = pSeg->eResContmntPar(dPar);
      sBest.dDistance = 0.0;
    }
  }
  sBest.eContmntFirst = within_ArcRes;
  sBest.eFlag = 1;
  rRec = sBest;
  return true;
}
