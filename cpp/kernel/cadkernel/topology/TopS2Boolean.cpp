#include "kernel/cadkernel/topology/TopS2Boolean.h"

#include <cmath>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kernel/cadkernel/attribute/XAttribute.h"
#include "kernel/cadkernel/geometry/XGeoCurveSeg2.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/topology/TopS2Build.h"
#include "kernel/cadkernel/topology/TopSheet2.h"
#include "kernel/syskernel/arithmetic/Resolution.h"
#include "kernel/syskernel/arithmetic/Vector3.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XLink.h"

namespace {

constexpr const char* PC_MODULE = "cpp\\kernel\\cadkernel\\topology\\src\\TopS2Boolean";
constexpr int I_LINE_INSERT = 118;
constexpr int I_LINE_LABELS = 164;
constexpr int I_LINE_ORIGIN = 171;
constexpr int I_LINE_KEEP = 233;
constexpr int I_LINE_CLASSIFY = 352;

// Areas and area ratios below this count as nothing.
constexpr double D_AREA_TOL = 1e-6;

// ------------------------------------------------------------ origin marks
// While a Boolean runs, every edge of the arrangement carries one origin
// mark: which of the two regions change across it (bit 0: this sheet's
// region, bit 1: the other's) and whether the edge was there before the
// other sheet's curves came in. The mark is an attribute, so that it passes
// to both parts when the insertion splits an edge.
constexpr uint32_t ORIGIN_TOGGLES_A = 1;
constexpr uint32_t ORIGIN_TOGGLES_B = 2;
constexpr uint32_t ORIGIN_FROM_A = 4;

class TopS2OriginAtt : public XAttribute {
  XCLASS_DECLARE(TopS2OriginAtt, XAttribute)
 public:
  explicit TopS2OriginAtt(uint32_t w4Bits, XClass* pCls = ClassObj())
      : Loggable(LOG_ON), XAttribute(nullptr, pCls), _w4Bits(w4Bits) {}
  TopS2OriginAtt(const TopS2OriginAtt& r) : Loggable(r), XAttribute(r), _w4Bits(r._w4Bits) {}
  XAttribute* pCopy() const override { return new TopS2OriginAtt(*this); }

  uint32_t w4Bits() const { return _w4Bits; }
  // The region bits flip: an arrangement edge that two toggling edges of one
  // region both run along (a sliver merged away) does not toggle it.
  void BitsFlip(uint32_t w4Bits) {
    if (w4Bits == 0) return;
    LogChange();
    _w4Bits ^= w4Bits;
  }

 private:
  uint32_t _w4Bits;
};

}  // namespace

XCLASS_DEFINE(TopS2OriginAtt, "TopS2OriginAtt", XAttribute, 1);

namespace {

TopS2OriginAtt* pOriginOf(const XTopS2Edge* pEdge) {
  for (XAttribute* p = pEdge->pAttFirst(); p && !p->bIsNilAtt(); p = p->pNext())
    if (p->bIsKindOf(TopS2OriginAtt::ClassObj())) return static_cast<TopS2OriginAtt*>(p);
  return nullptr;
}

void OriginAttach(XTopS2Edge* pEdge, uint32_t w4Bits) {
  TopS2OriginAtt* pAtt = new TopS2OriginAtt(w4Bits);
  pAtt->OwnerChange(pEdge);
}

// Removes every origin mark of the sheet.
void OriginsStrip(const TopSheet2& rSheet) {
  for (XTopS2Edge* pEdge = rSheet.pEdgeFirst(); pEdge; pEdge = pEdge->pNext()) {
    while (TopS2OriginAtt* pAtt = pOriginOf(pEdge)) {
      pAtt->OwnerChange(nullptr);
      DeleteIfAllowed(pAtt);
    }
  }
}

// ----------------------------------------------------------- face walks
// Calls fn (coedge) for every co-edge of every loop of the face.
template <class Fn>
void ForCoEdgesOfFace(const XTopS2Face* pFace, Fn&& fn) {
  for (XTopS2Loop* pLoop : pFace->Loops()) {
    TopS2CoEdge* pFirst = pLoop->pCoEdgeFirst();
    TopS2CoEdge* pCo = pFirst;
    // A broken ring must not run away: a loop holds at most both sides of
    // every edge of the sheet.
    int64_t iGuard = 2 * int64_t(pFace->pSheet() ? pFace->pSheet()->iEdgeCount() : 0) + 2;
    while (pCo && iGuard-- > 0) {
      fn(pCo);
      pCo = pCo->pNext();
      if (pCo == pFirst) break;
    }
  }
}

using DepthMap = std::unordered_map<const XTopS2Face*, int32_t>;

// The nesting depth of every face reached from the unbounded face.
DepthMap FaceDepths(const TopSheet2& rSheet) {
  DepthMap map;
  XTopS2Face* pStart = rSheet.pFaceUnbounded();
  if (!pStart) return map;
  std::deque<const XTopS2Face*> queue;
  map[pStart] = 0;
  queue.push_back(pStart);
  while (!queue.empty()) {
    const XTopS2Face* pFace = queue.front();
    queue.pop_front();
    const int32_t iNext = map[pFace] + 1;
    ForCoEdgesOfFace(pFace, [&](TopS2CoEdge* pCo) {
      TopS2CoEdge* pTwin = pCo->pTwin();
      const XTopS2Face* pOther = pTwin ? pTwin->pFace() : nullptr;
      if (pOther && map.emplace(pOther, iNext).second) queue.push_back(pOther);
    });
  }
  return map;
}

bool bOdd(const DepthMap& map, const XTopS2Face* pFace) {
  auto it = map.find(pFace);
  return it != map.end() && (it->second % 2) == 1;
}

// Faces of the sheet in the sheet's order that the predicate (face, depth;
// depth -1 when unreached) accepts, wrapped into the list.
template <class Pred>
int32_t FacesCollect(const TopSheet2& rSheet, XLinkList& rList, Pred&& pred) {
  const DepthMap map = FaceDepths(rSheet);
  int32_t iCount = 0;
  for (XTopS2Face* pFace = rSheet.pFaceFirst(); pFace; pFace = pFace->pNext()) {
    auto it = map.find(pFace);
    if (pred(pFace, it == map.end() ? -1 : it->second)) {
      rList.ObjAdd(pFace);
      ++iCount;
    }
  }
  return iCount;
}

// True when the region's edge toggles between filled and empty.
bool bEdgeToggles(const DepthMap& map, const XTopS2Edge* pEdge) {
  return bOdd(map, pEdge->pFaceLeft()) != bOdd(map, pEdge->pFaceRight());
}

// ------------------------------------------------------------- insertion
struct InsertData {
  const XTopS2Edge* pSource = nullptr;
  uint32_t w4Bits = 0;    // origin bits the source's curve brings
  bool bCopyAtts = true;  // new edges take copies of the source's attributes
};

// Tag callback of the insertion of another sheet's edge: a new edge takes the
// source's attributes and the source's origin mark; an edge present before
// (it has a mark already) keeps its own attributes and flips whether the
// other region changes across it: one toggling curve along it makes it
// toggle, a second one (the other side of a sliver thinner than the
// resolution) makes it toggle no more.
void InsertTag(XTopS2Edge* pEdge, void* pData) {
  const InsertData& d = *static_cast<const InsertData*>(pData);
  if (TopS2OriginAtt* pAtt = pOriginOf(pEdge)) {
    pAtt->BitsFlip(d.w4Bits);
    return;
  }
  if (d.bCopyAtts && d.pSource) const_cast<XTopS2Edge*>(d.pSource)->AttCopyOwner(pEdge);
  OriginAttach(pEdge, d.w4Bits);
}

// An edge the insertion merged into another one between the same two
// vertices (a sliver thinner than the resolution): the kept edge takes over
// the region changes of the one that goes, each flipping.
void OriginsMerge(XTopS2Edge* pKeep, const XTopS2Edge* pGone) {
  const TopS2OriginAtt* pFrom = pOriginOf(pGone);
  if (!pFrom) return;
  if (TopS2OriginAtt* pAtt = pOriginOf(pKeep))
    pAtt->BitsFlip(pFrom->w4Bits() & (ORIGIN_TOGGLES_A | ORIGIN_TOGGLES_B));
  else
    OriginAttach(pKeep, pFrom->w4Bits());
}

// Marks every edge of the sheet as present before an insertion.
void OriginsMarkPresent(const TopSheet2& rSheet, const DepthMap* pDepths) {
  for (XTopS2Edge* pEdge = rSheet.pEdgeFirst(); pEdge; pEdge = pEdge->pNext())
    OriginAttach(pEdge, ORIGIN_FROM_A | ((pDepths && bEdgeToggles(*pDepths, pEdge)) ? ORIGIN_TOGGLES_A : 0u));
}

// Inserts every edge of the source into the target, whose edges carry origin
// marks. False (reported) when an edge could not be merged in; edges left
// out as tiny are no failure.
bool bEdgesInsert(TopSheet2& rTarget, const TopSheet2& rSource, const DepthMap* pSourceDepths, bool bCopyAtts) {
  // The vertex each source vertex became: the next edge that ends there
  // ends at the same vertex.
  std::unordered_map<const XTopS2Vertex*, XTopS2Vertex*> mapVertex;
  for (XTopS2Edge* pEdge = rSource.pEdgeFirst(); pEdge; pEdge = pEdge->pNext()) {
    const XGeoCurveSeg2* pSeg = pEdge->pGeoCurveSeg2();
    if (!pSeg) continue;
    InsertData d;
    d.pSource = pEdge;
    d.bCopyAtts = bCopyAtts;
    d.w4Bits = (pSourceDepths && bEdgeToggles(*pSourceDepths, pEdge)) ? ORIGIN_TOGGLES_B : 0u;
    int32_t eFailed = TopSheet2::ADD_DONE;
    TopS2Build::EndSnap sSnap;
    sSnap.pfnMerged = &OriginsMerge;
    for (int i = 0; i < 2; ++i) {
      auto it = mapVertex.find(pEdge->pVertex(i));
      sSnap.apIn[i] = it != mapVertex.end() ? it->second : nullptr;
    }
    {
      TopS2Build::EndSnap::Scope sScope(sSnap);
      rTarget.AddEdge(*pSeg, eFailed, &InsertTag, &d);
    }
    for (int i = 0; i < 2; ++i)
      if (sSnap.apOut[i] && pEdge->pVertex(i)) mapVertex[pEdge->pVertex(i)] = sSnap.apOut[i];
    if (eFailed == TopSheet2::ADD_REFUSED) {
      XERROR(PC_MODULE, I_LINE_INSERT, ErrInternalInconsistent,
             ">>> TopSheet2 Boolean: \tERROR - an edge of the other sheet could not be inserted\n");
      return false;
    }
  }
  return true;
}

// ------------------------------------------------------------- Booleans
enum class BoolOp { UNITE, INTERSECT, CUT, OVERLAY };

bool bKeeps(BoolOp eOp, uint32_t w4Label) {
  const bool bA = (w4Label & ORIGIN_TOGGLES_A) != 0;
  const bool bB = (w4Label & ORIGIN_TOGGLES_B) != 0;
  switch (eOp) {
    case BoolOp::UNITE:
      return bA || bB;
    case BoolOp::INTERSECT:
      return bA && bB;
    case BoolOp::CUT:
      return bA && !bB;
    case BoolOp::OVERLAY:
      return true;
  }
  return false;
}

// Labels every face of the arrangement with its membership in both regions
// (bits ORIGIN_TOGGLES_A / _B), walking from the unbounded face (outside
// both) across edges, each of which flips the memberships its mark names.
// False (reported) when the marks contradict each other or a face is not
// reached.
bool bFacesLabel(const TopSheet2& rSheet, std::unordered_map<const XTopS2Face*, uint32_t>& rLabels) {
  XTopS2Face* pStart = rSheet.pFaceUnbounded();
  if (!pStart) return true;
  bool bOk = true;
  bool bUnmarked = false;
  std::deque<const XTopS2Face*> queue;
  rLabels[pStart] = 0;
  queue.push_back(pStart);
  while (!queue.empty() && bOk) {
    const XTopS2Face* pFace = queue.front();
    queue.pop_front();
    const uint32_t w4Here = rLabels[pFace];
    ForCoEdgesOfFace(pFace, [&](TopS2CoEdge* pCo) {
      const TopS2OriginAtt* pAtt = pOriginOf(pCo->pEdge());
      if (!pAtt) bUnmarked = true;
      const uint32_t w4Flip = pAtt ? (pAtt->w4Bits() & (ORIGIN_TOGGLES_A | ORIGIN_TOGGLES_B)) : 0;
      TopS2CoEdge* pTwin = pCo->pTwin();
      const XTopS2Face* pOther = pTwin ? pTwin->pFace() : nullptr;
      if (!pOther) {
        bOk = false;
        return;
      }
      auto [it, bNew] = rLabels.emplace(pOther, w4Here ^ w4Flip);
      if (bNew)
        queue.push_back(pOther);
      else if (it->second != (w4Here ^ w4Flip))
        bOk = false;
    });
  }
  if (bUnmarked) {
    XERROR(PC_MODULE, I_LINE_ORIGIN, ErrInternalInconsistent,
           ">>> TopSheet2 Boolean: \tERROR - edge of unknown origin\n");
    return false;
  }
  if (bOk && int32_t(rLabels.size()) != rSheet.iFaceCount()) bOk = false;
  if (!bOk)
    XERROR(PC_MODULE, I_LINE_LABELS, ErrInternalInconsistent,
           ">>> TopSheet2 Boolean: \tERROR - faces cannot be classified consistently\n");
  return bOk;
}

// The edges whose two sides are both kept or both dropped go; vertices left
// without edges go with them.
void EdgesBetweenEqualSidesRemove(TopSheet2& rSheet, const std::unordered_set<const XTopS2Face*>& setKeep) {
  std::vector<XTopS2Edge*> vGo;
  for (XTopS2Edge* pEdge = rSheet.pEdgeFirst(); pEdge; pEdge = pEdge->pNext()) {
    const bool bLeft = setKeep.count(pEdge->pFaceLeft()) != 0;
    const bool bRight = setKeep.count(pEdge->pFaceRight()) != 0;
    if (bLeft == bRight) vGo.push_back(pEdge);
  }
  for (XTopS2Edge* pEdge : vGo) rSheet.Subtract(pEdge, 1);
  if (rSheet.iEdgeCount() == 0 && !rSheet.bIsEmpty()) rSheet.Empty();
}

// The region of the sheet is put back from the copy taken before a failed
// Boolean: its edges (with their attributes) are inserted anew.
void SheetRestore(TopSheet2& rSheet, const TopSheet2& rSaved) {
  OriginsStrip(rSheet);
  rSheet.Empty();
  bEdgesInsert(rSheet, rSaved, nullptr, true);
  OriginsStrip(rSheet);
}

// The Boolean of the sheet A with the sheet B. bCopyAtts: the edges that B's
// curves bring take copies of B's edge attributes (scratch sheets of
// classifications leave them out).
int BooleanRun(TopSheet2& rA, const TopSheet2& rB, BoolOp eOp, bool bCopyAtts, bool bRestorable) {
  if (!bTopS2SamePlane(rA, rB)) return TOPS2_BOOL_PLANES_DIFFER;
  // The other sheet may be this one: work with a copy of it.
  TopSheet2* pOwnCopy = (&rA == &rB) ? rB.pCopy() : nullptr;
  const TopSheet2& rOther = pOwnCopy ? *pOwnCopy : rB;

  if (eOp == BoolOp::OVERLAY) {
    TopSheet2* pSaved = bRestorable ? rA.pCopy() : nullptr;
    OriginsMarkPresent(rA, nullptr);
    const bool bOk = bEdgesInsert(rA, rOther, nullptr, bCopyAtts);
    if (!bOk && pSaved)
      SheetRestore(rA, *pSaved);
    else
      OriginsStrip(rA);
    if (pSaved) DeleteIfAllowed(pSaved);
    if (pOwnCopy) DeleteIfAllowed(pOwnCopy);
    return bOk ? TOPS2_BOOL_DONE : TOPS2_BOOL_FAILED;
  }

  TopSheet2* pSaved = bRestorable ? rA.pCopy() : nullptr;
  // Marks of this sheet's edges, from this sheet's own face depths.
  {
    const DepthMap mapA = FaceDepths(rA);
    OriginsMarkPresent(rA, &mapA);
  }
  const DepthMap mapB = FaceDepths(rOther);
  bool bOk = bEdgesInsert(rA, rOther, &mapB, bCopyAtts);

  std::unordered_map<const XTopS2Face*, uint32_t> mapLabels;
  if (bOk) bOk = bFacesLabel(rA, mapLabels);
  if (bOk) {
    std::unordered_set<const XTopS2Face*> setKeep;
    for (const auto& [pFace, w4Label] : mapLabels)
      if (bKeeps(eOp, w4Label)) setKeep.insert(pFace);
    OriginsStrip(rA);
    EdgesBetweenEqualSidesRemove(rA, setKeep);
  } else if (pSaved) {
    SheetRestore(rA, *pSaved);
  } else {
    OriginsStrip(rA);
  }
  if (pSaved) DeleteIfAllowed(pSaved);
  if (pOwnCopy) DeleteIfAllowed(pOwnCopy);
  return bOk ? TOPS2_BOOL_DONE : TOPS2_BOOL_FAILED;
}

// A scratch sheet on the plane of the given sheet holding copies of the
// edges' curves (no attributes).
TopSheet2* pScratchFromEdges(const XPlane& rPlane, const std::vector<const XTopS2Edge*>& vEdges) {
  TopSheet2* pSheet = new TopSheet2(rPlane);
  for (const XTopS2Edge* pEdge : vEdges) {
    if (!pEdge->pGeoCurveSeg2()) continue;
    int32_t eFailed = TopSheet2::ADD_DONE;
    pSheet->AddEdge(*pEdge->pGeoCurveSeg2(), eFailed);
  }
  return pSheet;
}

std::vector<const XTopS2Edge*> EdgesOf(const TopSheet2& rSheet) {
  std::vector<const XTopS2Edge*> v;
  for (XTopS2Edge* pEdge = rSheet.pEdgeFirst(); pEdge; pEdge = pEdge->pNext()) v.push_back(pEdge);
  return v;
}

// A position that stands for a region: the centroid of its area, or the mean
// of its vertices when its area is exactly 0.
Position2 sRepresentative(const TopSheet2& rSheet, double dArea, const Position2& sCentroid) {
  if (dArea != 0.0 || rSheet.iVertexCount() == 0) return sCentroid;
  double dX = 0.0, dY = 0.0;
  for (XTopS2Vertex* pV = rSheet.pVertexFirst(); pV; pV = pV->pNext()) {
    dX += pV->sPos2().x;
    dY += pV->sPos2().y;
  }
  const double dN = double(rSheet.iVertexCount());
  return Position2(dX / dN, dY / dN);
}

}  // namespace

// ================================================================ planes

bool bTopS2SamePlane(const TopSheet2& rA, const TopSheet2& rB) {
  if (&rA == &rB) return true;
  UnitVec3 uA, uB;
  double dA = 0.0, dB = 0.0;
  rA.rPlane().NormalOffset(uA, dA);
  rB.rPlane().NormalOffset(uB, dB);
  const int eDir = Resolution::rSystem().eParallel(uA, uB);
  if (eDir == 0) return false;
  return std::fabs(dA - double(eDir) * dB) < Resolution::rSystem().dMinDistance();
}

// ============================================================== Booleans

int TopSheet2::Unite(const TopSheet2& rOther) { return BooleanRun(*this, rOther, BoolOp::UNITE, true, true); }
int TopSheet2::Intersect(const TopSheet2& rOther) {
  return BooleanRun(*this, rOther, BoolOp::INTERSECT, true, true);
}
int TopSheet2::Cut(const TopSheet2& rOther) { return BooleanRun(*this, rOther, BoolOp::CUT, true, true); }
int TopSheet2::Overlay(const TopSheet2& rOther) { return BooleanRun(*this, rOther, BoolOp::OVERLAY, true, true); }

// ======================================================= face collections

int32_t TopSheet2::FilledFacesGet(XLinkList& rFilled, XLinkList& rOther) const {
  const DepthMap map = FaceDepths(*this);
  int32_t iFilled = 0;
  for (XTopS2Face* pFace = pFaceFirst(); pFace; pFace = pFace->pNext()) {
    if (bOdd(map, pFace)) {
      rFilled.ObjAdd(pFace);
      ++iFilled;
    } else {
      rOther.ObjAdd(pFace);
    }
  }
  return iFilled;
}

int32_t TopSheet2::iEvenOddFacesGet(XLinkList& r) const {
  return FacesCollect(*this, r, [](const XTopS2Face*, int32_t iDepth) { return iDepth > 0 && iDepth % 2 == 1; });
}

int32_t TopSheet2::iOuterFacesGet(XLinkList& r) const {
  return FacesCollect(*this, r, [](const XTopS2Face*, int32_t iDepth) { return iDepth == 1; });
}

int32_t TopSheet2::iBoundedFacesGet(XLinkList& r) const {
  return FacesCollect(*this, r, [](const XTopS2Face* pFace, int32_t) { return pFace->bBounded(); });
}

void TopSheet2::KeepFaces(const XLinkList& rFaces) {
  std::unordered_set<const XTopS2Face*> setKeep;
  bool bForeign = false;
  for (XLink* pLink = rFaces.pFirst(); pLink && pLink != XNILLINK; pLink = pLink->pLinkNext()) {
    XObject* pObj = XLinkList::pElementOf(pLink);
    if (!pObj || !pObj->bIsKindOf(XTopS2Face::ClassObj()) || static_cast<XTopS2Face*>(pObj)->pSheet() != this) {
      bForeign = true;
      continue;
    }
    setKeep.insert(static_cast<XTopS2Face*>(pObj));
  }
  if (bForeign)
    XERROR(PC_MODULE, I_LINE_KEEP, ErrInternalPreCondition,
           ">>> TopSheet2::KeepFaces: \tERROR - list holds an object that is no face of this sheet\n");
  EdgesBetweenEqualSidesRemove(*this, setKeep);
}

// ================================================ vertices and edge joins

void TopSheet2::_KillNonManifoldVertices() {
  std::vector<XTopS2Edge*> vGo;
  std::unordered_set<const XTopS2Edge*> setGo;
  for (XTopS2Vertex* pV = pVertexFirst(); pV; pV = pV->pNext()) {
    if (pV->iEdgeCount() <= 2) continue;
    TopS2CoVertex* pFirst = pV->pCoVertexFirst();
    TopS2CoVertex* pCv = pFirst;
    int32_t iGuard = pV->iEdgeCount() + 1;
    while (pCv && iGuard-- > 0) {
      if (setGo.insert(pCv->pEdge()).second) vGo.push_back(pCv->pEdge());
      pCv = pCv->pNextAround();
      if (pCv == pFirst) break;
    }
  }
  for (XTopS2Edge* pEdge : vGo) Subtract(pEdge, 1);
  if (iEdgeCount() == 0 && !bIsEmpty()) Empty();
}

int32_t TopSheet2::iMergeTaggedEdges(const void* (*pfTagOf)(const XTopS2Edge*, void*), void* pData) {
  if (!pfTagOf) return 0;
  int32_t iJoins = 0;
  XTopS2Vertex* pV = pVertexFirst();
  while (pV) {
    // The join removes this vertex only: its successor stays valid.
    XTopS2Vertex* pNextV = pV->pNext();
    if (pV->iEdgeCount() == 2) {
      TopS2CoVertex* pCv1 = pV->pCoVertexFirst();
      TopS2CoVertex* pCv2 = pCv1 ? pCv1->pNextAround() : nullptr;
      XTopS2Edge* pE1 = pCv1 ? pCv1->pEdge() : nullptr;
      XTopS2Edge* pE2 = pCv2 ? pCv2->pEdge() : nullptr;
      if (pE1 && pE2 && pE1 != pE2) {
        const void* pTag1 = pfTagOf(pE1, pData);
        const void* pTag2 = pfTagOf(pE2, pData);
        if (pTag1 && pTag1 == pTag2 && MergeEdges(pE1, pE2, pV)) ++iJoins;
      }
    }
    pV = pNextV;
  }
  return iJoins;
}

// ============================================================== measures

double TopSheet2::dFilledArea(Position2* pCentroid) const {
  const DepthMap map = FaceDepths(*this);
  double dArea = 0.0, dMx = 0.0, dMy = 0.0;
  for (XTopS2Face* pFace = pFaceFirst(); pFace; pFace = pFace->pNext()) {
    if (!bOdd(map, pFace)) continue;
    for (XTopS2Loop* pLoop : pFace->Loops()) {
      Position2 sC;
      const double dA = pLoop->dAreaCentroid(sC);
      dArea += dA;
      if (dA != 0.0) {
        dMx += dA * sC.x;
        dMy += dA * sC.y;
      }
    }
  }
  if (pCentroid) *pCentroid = dArea != 0.0 ? Position2(dMx / dArea, dMy / dArea) : Position2();
  return dArea;
}

int32_t TopSheet2::iClassify(const TopSheet2& rRegion) const {
  if (rRegion.bIsEmpty() || !bTopS2SamePlane(*this, rRegion)) return TOPS2_REGION_OUTSIDE;
  Position2 sCentroid;
  const double dArea = rRegion.dFilledArea(&sCentroid);
  if (std::fabs(dArea) < D_AREA_TOL) {
    const Position2 sAt = sRepresentative(rRegion, dArea, sCentroid);
    const XTopS2Face* pFace = pFaceAt(sAt);
    return (pFace && bOdd(FaceDepths(*this), pFace)) ? TOPS2_REGION_INSIDE : TOPS2_REGION_OUTSIDE;
  }
  TopSheet2* pCommon = pScratchFromEdges(rPlane(), EdgesOf(*this));
  const int eResult = BooleanRun(*pCommon, rRegion, BoolOp::INTERSECT, false, false);
  const double dCommon = pCommon->dFilledArea(nullptr);
  DeleteIfAllowed(pCommon);
  if (eResult != TOPS2_BOOL_DONE) {
    XERROR(PC_MODULE, I_LINE_CLASSIFY, ErrInternalInconsistent,
           ">>> TopSheet2::iClassify: \tERROR - regions could not be intersected\n");
    return TOPS2_REGION_OVERLAP;
  }
  const double dRatio = dCommon / dArea;
  if (std::fabs(dRatio) < D_AREA_TOL) return TOPS2_REGION_OUTSIDE;
  if (std::fabs(1.0 - dRatio) < D_AREA_TOL) return TOPS2_REGION_INSIDE;
  return TOPS2_REGION_OVERLAP;
}

double SharedArea(const TopSheet2& rRegion, const TopSheet2& rSheet) {
  if (!bTopS2SamePlane(rRegion, rSheet)) return 0.0;
  TopSheet2* pCommon = pScratchFromEdges(rRegion.rPlane(), EdgesOf(rRegion));
  const int eResult = BooleanRun(*pCommon, rSheet, BoolOp::INTERSECT, false, false);
  const double dArea = eResult == TOPS2_BOOL_DONE ? pCommon->dFilledArea(nullptr) : 0.0;
  DeleteIfAllowed(pCommon);
  return dArea;
}

double SharedArea(const XTopS2Face& rFace, const TopSheet2& rSheet) {
  const TopSheet2* pOwn = rFace.pSheet();
  if (!pOwn || !rFace.bBounded() || !bTopS2SamePlane(*pOwn, rSheet)) return 0.0;
  std::vector<const XTopS2Edge*> vEdges;
  std::unordered_set<const XTopS2Edge*> setSeen;
  ForCoEdgesOfFace(&rFace, [&](TopS2CoEdge* pCo) {
    if (setSeen.insert(pCo->pEdge()).second) vEdges.push_back(pCo->pEdge());
  });
  TopSheet2* pCommon = pScratchFromEdges(pOwn->rPlane(), vEdges);
  const int eResult = BooleanRun(*pCommon, rSheet, BoolOp::INTERSECT, false, false);
  const double dArea = eResult == TOPS2_BOOL_DONE ? pCommon->dFilledArea(nullptr) : 0.0;
  DeleteIfAllowed(pCommon);
  return dArea;
}
