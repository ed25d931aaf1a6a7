#include "kernel/cadkernel/topology/TopSheet2.h"

#include <algorithm>

#include "kernel/cadkernel/geometry/CvPt2.h"
#include "kernel/cadkernel/geometry/ReleaseOnDestroy.h"
#include "kernel/cadkernel/geometry/XGeoCurveSeg2.h"
#include "kernel/cadkernel/geometry/XLCurve2.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/topology/TopS2Build.h"
#include "kernel/cadkernel/topology/TopS2Index.h"
#include "kernel/cadkernel/topology/TopS2Read.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XValue.h"

XCLASS_DEFINE_STORED(TopSheet2, "TopSheet2", XObject, 1);

namespace {

// Line numbers of the reports.
constexpr int I_LINE_NOT_IN_FACE = 101;
constexpr int I_LINE_SCANNER = 102;
constexpr int I_LINE_FOREIGN = 103;
constexpr int I_LINE_SPLIT = 104;

void EndLine(XAStream& r) { r << NewLine; }
void EndLine(XBStream&) {}

// A position: in a text stream with every digit a double needs.
void PosWrite(XAStream& r, const Position2& s) {
  ExactDoubleFormat sFormat(r);
  r << s;
}
void PosWrite(XBStream& r, const Position2& s) { r << s; }

}  // namespace

TopSheet2::TopSheet2(XClass* pCls) : Loggable(LOG_ON), XObject(pCls), _pPlane(new XPlane(XPlane::ClassObj())) {}

TopSheet2::TopSheet2(const XPlane& rPlane, XClass* pCls)
    : Loggable(LOG_ON), XObject(pCls), _pPlane(rPlane.pCopy()) {}

TopSheet2::TopSheet2(const TopSheet2& r) : Loggable(LOG_ON), XObject(r), _pPlane(r._pPlane->pCopy()) {
  // Index the source's elements, then build the same structure.
  std::vector<XTopS2Vertex*> aV;
  std::vector<XTopS2Edge*> aE;
  std::vector<XTopS2Loop*> aL;
  std::vector<XTopS2Face*> aF;
  int32_t i = 0;
  for (XTopS2Vertex* p = r._pVertexFirst; p; p = p->_pSheetNext) {
    p->_i4Index = i++;
    XTopS2Vertex* pNew = TopS2Build::NewVertex(*this, p->_sPos2);
    pNew->_w4MarkWord = p->_w4MarkWord;
    aV.push_back(pNew);
  }
  i = 0;
  for (XTopS2Edge* p = r._pEdgeFirst; p; p = p->_pSheetNext) {
    p->_i4Index = i++;
    XGeoCurveSeg2* pSeg = p->_pSeg ? p->_pSeg->pClone() : nullptr;
    if (pSeg) pSeg->UnshareCarrier();
    XTopS2Edge* pNew = TopS2Build::NewEdge(*this, pSeg);
    pNew->_i4Number = p->_i4Number;
    pNew->_w4MarkWord = p->_w4MarkWord;
    for (int k = 0; k < 2; ++k)
      pNew->_aCoVertex[k]._pVertex = p->_aCoVertex[k]._pVertex ? aV[p->_aCoVertex[k]._pVertex->_i4Index] : nullptr;
    p->AttCopyOwner(pNew);
    aE.push_back(pNew);
  }
  i = 0;
  for (XTopS2Loop* p = r._pLoopFirst; p; p = p->_pSheetNext) {
    p->_i4Index = i++;
    aL.push_back(TopS2Build::NewLoop(*this));
  }
  i = 0;
  for (XTopS2Face* p = r._pFaceFirst; p; p = p->_pSheetNext) {
    p->_i4Index = i++;
    XTopS2Face* pNew = TopS2Build::NewFace(*this);
    pNew->_w4MarkWord = p->_w4MarkWord;
    p->AttCopyOwner(pNew);
    aF.push_back(pNew);
    if (p == r._pFaceUnbounded) _pFaceUnbounded = pNew;
  }
  auto MapCv = [&](const TopS2CoVertex* p) { return &aE[p->_pEdge->_i4Index]->_aCoVertex[p->_iEnd]; };
  auto MapCe = [&](const TopS2CoEdge* p) { return &aE[p->_pEdge->_i4Index]->_aCoEdge[p->_eSense != 0 ? 0 : 1]; };
  for (XTopS2Vertex* p = r._pVertexFirst; p; p = p->_pSheetNext) {
    XTopS2Vertex* pNew = aV[p->_i4Index];
    if (p->_pCoVertexFirst) pNew->_pCoVertexFirst = MapCv(p->_pCoVertexFirst);
  }
  for (XTopS2Edge* p = r._pEdgeFirst; p; p = p->_pSheetNext) {
    XTopS2Edge* pNew = aE[p->_i4Index];
    for (int k = 0; k < 2; ++k) {
      pNew->_aCoVertex[k]._pNextAround = MapCv(p->_aCoVertex[k]._pNextAround);
      pNew->_aCoVertex[k]._pPrevAround = MapCv(p->_aCoVertex[k]._pPrevAround);
      pNew->_aCoEdge[k]._pNext = MapCe(p->_aCoEdge[k]._pNext);
      pNew->_aCoEdge[k]._pPrev = MapCe(p->_aCoEdge[k]._pPrev);
      pNew->_aCoEdge[k]._pLoop = p->_aCoEdge[k]._pLoop ? aL[p->_aCoEdge[k]._pLoop->_i4Index] : nullptr;
    }
  }
  for (XTopS2Loop* p = r._pLoopFirst; p; p = p->_pSheetNext) {
    XTopS2Loop* pNew = aL[p->_i4Index];
    pNew->_pCoEdgeFirst = p->_pCoEdgeFirst ? MapCe(p->_pCoEdgeFirst) : nullptr;
    pNew->_sCoLoop._pFace = p->_sCoLoop._pFace ? aF[p->_sCoLoop._pFace->_i4Index] : nullptr;
    pNew->_sCoLoop._pNext = p->_sCoLoop._pNext ? &aL[p->_sCoLoop._pNext->_pLoop->_i4Index]->_sCoLoop : nullptr;
  }
  for (XTopS2Face* p = r._pFaceFirst; p; p = p->_pSheetNext) {
    XTopS2Face* pNew = aF[p->_i4Index];
    pNew->_pBorderFirst = p->_pBorderFirst ? &aL[p->_pBorderFirst->_pLoop->_i4Index]->_sCoLoop : nullptr;
    pNew->_pCoLoop = p->_pCoLoop ? &aL[p->_pCoLoop->_pLoop->_i4Index]->_sCoLoop : nullptr;
  }
}

// ------------------------------------------------------------------ reading

TopSheet2::TopSheet2(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XObject(rStream, w2Version, pCls) {
  ReadBody(rStream);
}

TopSheet2::TopSheet2(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XObject(rStream, w2Version, pCls) {
  ReadBody(rStream);
}

template <class S>
void TopSheet2::ReadBody(S& rStream) {
  XObject* pRead =
      pTopS2ReadOwned(rStream, XPlane::ClassObj(), "TopSheet2: plane shared with an object read before");
  _pPlane = (pRead && !pRead->bIsNil()) ? XPlane::CastDown(pRead) : new XPlane(XPlane::ClassObj());
  TopS2ReadContext sCtx;
  try {
    ReadElements(rStream, sCtx);
  } catch (...) {
    // The reader gives up: every element read so far, and the plane, go.
    if (!sCtx.bEdgesTaken)
      for (const auto& rec : sCtx.aEdges) TopS2Build::Append(*this, rec.pEdge);
    if (!sCtx.bFacesTaken)
      for (const auto& rec : sCtx.aFaces) TopS2Build::Append(*this, rec.pFace);
    Empty();
    XPlane* p = _pPlane;
    _pPlane = nullptr;
    DeleteIfAllowed(p);
    throw;
  }
}

template <class S>
void TopSheet2::ReadElements(S& rStream, TopS2ReadContext& sCtx) {
  std::vector<XTopS2Vertex*> aV;
  std::string sDamage;
  auto Damaged = [&](const char* pc) {
    if (sDamage.empty()) sDamage = pc;
  };
  {
    TopS2ReadContext::Scope sScope(sCtx);
    int32_t n = 0;
    rStream >> n;
    if (n < 0) XStream::FatalError("TopSheet2: bad vertex count");
    rStream.CountCheck(static_cast<uint32_t>(n), 16, "TopSheet2 vertices");
    for (int32_t i = 0; i < n; ++i) {
      Position2 s;
      rStream >> s;
      aV.push_back(TopS2Build::NewVertex(*this, sFormCheckFinite(s, "TopSheet2")));
    }
    rStream >> n;
    if (n < 0) Damaged("bad edge count");
    rStream.CountCheck(static_cast<uint32_t>(std::max(n, 0)), 8, "TopSheet2 edges");
    for (int32_t i = 0; i < n && sDamage.empty(); ++i) {
      const size_t wBefore = sCtx.aEdges.size();
      XObject* p = rStream.ReadObj(XTopS2Edge::ClassObj());
      if (!p || sCtx.aEdges.size() != wBefore + 1 || sCtx.aEdges.back().pEdge != p) Damaged("edge record");
    }
    // The edges read are ours whatever comes next.
    for (const auto& rec : sCtx.aEdges) TopS2Build::Append(*this, rec.pEdge);
    sCtx.bEdgesTaken = true;
    for (const auto& rec : sCtx.aEdges) {
      if (rec.iVertex0 < 0 || rec.iVertex0 >= static_cast<int32_t>(aV.size()) || rec.iVertex1 < 0 ||
          rec.iVertex1 >= static_cast<int32_t>(aV.size())) {
        Damaged("vertex index of an edge");
        break;
      }
    }
    // The vertex rings.
    std::vector<char> aUsed(2 * sCtx.aEdges.size(), 0);
    for (size_t iv = 0; iv < aV.size() && sDamage.empty(); ++iv) {
      int32_t m = 0;
      rStream >> m;
      if (m < 0) {
        Damaged("bad ring count");
        break;
      }
      rStream.CountCheck(static_cast<uint32_t>(m), 8, "TopSheet2 ring");
      TopS2CoVertex* pPrev = nullptr;
      for (int32_t k = 0; k < m; ++k) {
        int32_t iEdge = -1, iEnd = -1;
        rStream >> iEdge >> iEnd;
        if (!sDamage.empty()) continue;
        if (iEdge < 0 || iEdge >= static_cast<int32_t>(sCtx.aEdges.size()) || (iEnd != 0 && iEnd != 1) ||
            aUsed[2 * iEdge + iEnd]) {
          Damaged("ring entry");
          continue;
        }
        const auto& rec = sCtx.aEdges[iEdge];
        if ((iEnd == 0 ? rec.iVertex0 : rec.iVertex1) != static_cast<int32_t>(iv)) {
          Damaged("ring entry of another vertex");
          continue;
        }
        aUsed[2 * iEdge + iEnd] = 1;
        TopS2CoVertex* pCv = &rec.pEdge->_aCoVertex[iEnd];
        pCv->_pVertex = aV[iv];
        if (!pPrev) {
          aV[iv]->_pCoVertexFirst = pCv;
          pCv->_pNextAround = pCv;
          pCv->_pPrevAround = pCv;
        } else {
          TopS2CoVertex* pFirst = aV[iv]->_pCoVertexFirst;
          pCv->_pPrevAround = pPrev;
          pCv->_pNextAround = pFirst;
          pPrev->_pNextAround = pCv;
          pFirst->_pPrevAround = pCv;
        }
        pPrev = pCv;
      }
    }
    if (sDamage.empty() && std::find(aUsed.begin(), aUsed.end(), 0) != aUsed.end()) Damaged("edge end in no ring");
    int32_t nF = 0;
    if (sDamage.empty()) {
      rStream >> nF;
      if (nF < 0) Damaged("bad face count");
      rStream.CountCheck(static_cast<uint32_t>(std::max(nF, 0)), 8, "TopSheet2 faces");
    }
    for (int32_t i = 0; i < nF && sDamage.empty(); ++i) {
      const size_t wBefore = sCtx.aFaces.size();
      XObject* p = rStream.ReadObj(XTopS2Face::ClassObj());
      if (!p || sCtx.aFaces.size() != wBefore + 1 || sCtx.aFaces.back().pFace != p) Damaged("face record");
    }
    for (const auto& rec : sCtx.aFaces) TopS2Build::Append(*this, rec.pFace);
    sCtx.bFacesTaken = true;
    int32_t iUnbounded = -1;
    if (sDamage.empty()) rStream >> iUnbounded;
    if (sDamage.empty()) {
      for (XTopS2Vertex* p : aV) TopS2Build::RingRelink(p);
      for (size_t i = 0; i < sCtx.aFaces.size() && sDamage.empty(); ++i) {
        const auto& rec = sCtx.aFaces[i];
        if (!rec.bBounded) {
          if (static_cast<int32_t>(i) != iUnbounded || _pFaceUnbounded) Damaged("unbounded face");
          _pFaceUnbounded = rec.pFace;
        }
        bool bFirst = true;
        for (const auto& [iEdge, eSense] : rec.aLoops) {
          if (iEdge < 0 || iEdge >= static_cast<int32_t>(sCtx.aEdges.size())) {
            Damaged("loop edge index");
            break;
          }
          TopS2CoEdge* pCe = sCtx.aEdges[iEdge].pEdge->pCoEdge(eSense);
          if (pCe->_pLoop) {
            Damaged("co-edge in two loops");
            break;
          }
          XTopS2Loop* pLoop = TopS2Build::NewLoop(*this);
          TopS2Build::LoopTake(pLoop, pCe);
          TopS2Build::FaceAddLoop(rec.pFace, pLoop, rec.bBounded && bFirst);
          bFirst = false;
        }
        if (rec.bBounded && rec.aLoops.empty()) Damaged("bounded face without loops");
      }
      if (sDamage.empty() && (nF > 0) != (_pFaceUnbounded != nullptr)) Damaged("unbounded face");
    }
  }
  std::string sWhy;
  if (sDamage.empty() && !TopS2Build::bCheck(*this, sWhy)) sDamage = sWhy;
  if (!sDamage.empty()) {
    Empty();
    XStream::FatalError(Strg("TopSheet2: damaged sheet: ") + Strg(sDamage.c_str()));
  }
}

// ------------------------------------------------------------------ storing

template <class S>
void TopSheet2::StoreBody(S& rStream) {
  rStream.StoreObject(_pPlane ? static_cast<XObject*>(_pPlane) : pXNil());
  int32_t i = 0;
  for (XTopS2Vertex* p = _pVertexFirst; p; p = p->_pSheetNext) p->_i4Index = i++;
  i = 0;
  for (XTopS2Edge* p = _pEdgeFirst; p; p = p->_pSheetNext) p->_i4Index = i++;
  TopS2Write(rStream, _i4VertexCount);
  for (XTopS2Vertex* p = _pVertexFirst; p; p = p->_pSheetNext) {
    PosWrite(rStream, p->_sPos2);
    EndLine(rStream);
  }
  TopS2Write(rStream, _i4EdgeCount);
  for (XTopS2Edge* p = _pEdgeFirst; p; p = p->_pSheetNext) rStream.StoreObject(p);
  for (XTopS2Vertex* p = _pVertexFirst; p; p = p->_pSheetNext) {
    TopS2Write(rStream, p->iEdgeCount());
    for (const TopS2CoVertex* pCv : TopS2Build::Around(p)) {
      TopS2Write(rStream, pCv->_pEdge->_i4Index);
      TopS2Write(rStream, pCv->_iEnd);
    }
  }
  TopS2Write(rStream, _i4FaceCount);
  int32_t iUnbounded = -1;
  i = 0;
  for (XTopS2Face* p = _pFaceFirst; p; p = p->_pSheetNext, ++i) {
    if (p == _pFaceUnbounded) iUnbounded = i;
    rStream.StoreObject(p);
  }
  TopS2Write(rStream, iUnbounded);
}

void TopSheet2::StoreObjData(XBStream& rStream) {
  XObject::StoreObjData(rStream);
  StoreBody(rStream);
}

void TopSheet2::StoreObjData(XAStream& rStream) {
  XObject::StoreObjData(rStream);
  StoreBody(rStream);
}

// ------------------------------------------------------------- life cycle

TopSheet2::~TopSheet2() {
  TopS2Index::Forget(this);
  // Outside the undo system's control the sheet frees its elements and
  // plane here; under it, Erase did. A sheet the undo history frees (marked
  // dead first) lets go of nothing: the history frees the plane and the
  // elements it kept with it on its own, in any order.
  if (bReleaseOnDestroy(*this)) {
    Empty();
    if (_pPlane) {
      XPlane* p = _pPlane;
      _pPlane = nullptr;
      DeleteIfAllowed(p);
    }
  }
}

int TopSheet2::Erase() {
  Empty();
  TopS2Index::Forget(this);
  if (_pPlane) {
    XPlane* p = _pPlane;
    LogChange();
    _pPlane = nullptr;
    DeleteIfAllowed(p);
  }
  return XObject::Erase();
}

void TopSheet2::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("vertices=%d edges=%d loops=%d faces=%d", _i4VertexCount, _i4EdgeCount, _i4LoopCount, _i4FaceCount);
  PrintTail(pcHeading);
}

XObject* TopSheet2::ShallowCopy() const { return new TopSheet2(*this); }

void TopSheet2::PlaneSet(const XPlane& rPlane) {
  if (&rPlane == _pPlane) return;
  XPlane* pNew = rPlane.pCopy();
  XPlane* pOld = _pPlane;
  LogChange();
  _pPlane = pNew;
  if (pOld) DeleteIfAllowed(pOld);
  for (XTopS2Edge* p = _pEdgeFirst; p; p = p->_pSheetNext) {
    if (!p->_pSeg) continue;
    // A carrier shared with a segment outside the sheet stays where it is.
    if (p->_pSeg->bCarrierShared()) p->_pSeg->UnshareCarrier();
    p->_pSeg->PlaneSet(rPlane);
  }
}

bool TopSheet2::bIsEmpty() const { return !_pVertexFirst && !_pEdgeFirst && !_pFaceFirst; }

void TopSheet2::Empty() {
  while (_pEdgeFirst) TopS2Build::Kill(*this, _pEdgeFirst);
  while (_pLoopFirst) TopS2Build::Kill(*this, _pLoopFirst);
  while (_pFaceFirst) TopS2Build::Kill(*this, _pFaceFirst);
  while (_pVertexFirst) TopS2Build::Kill(*this, _pVertexFirst);
}

int32_t TopSheet2::iRegionsGet(std::vector<XTopS2Face*>& rOut) const {
  int32_t n = 0;
  for (XTopS2Face* p = _pFaceFirst; p; p = p->_pSheetNext, ++n) rOut.push_back(p);
  return n;
}

// ------------------------------------------------------------------- edits

int32_t TopSheet2::AddEdge(const XGeoCurveSeg2& rSeg, int32_t& reFailed, TagEdgeFn pfnTag, void* pTagData,
                           int32_t* piEdgeNumber, int32_t* peSelfIntAborted) {
  return TopS2Build::Imprint(*this, rSeg, reFailed, pfnTag, pTagData, piEdgeNumber, peSelfIntAborted);
}

void TopSheet2::Subtract(XTopS2Edge* pEdge, int32_t eFlag) {
  if (!pEdge) return;
  if (pEdge->_pSheet != this) {
    XERROR(PC_MODULE, I_LINE_FOREIGN, ErrInternalPreCondition, "TopSheet2::Subtract:\tedge of another sheet");
    return;
  }
  TopS2Build::RemoveEdge(*this, pEdge, eFlag != 0);
}

XTopS2Edge* TopSheet2::SplitEdge(XTopS2Edge* pEdge, const CvPt2& rPt) {
  if (!pEdge || !pEdge->_pSeg) return nullptr;
  if (rPt.pCurve() && rPt.pCurve() != pEdge->_pSeg->pCurve()) {
    // A point of another carrier: its position, brought onto the edge.
    double dPar = 0.0;
    Position2 sNear;
    if (!pEdge->_pSeg->bClosestTo2(rPt.sPos2(), sNear, dPar)) return nullptr;
    return SplitEdgeAtPar(pEdge, dPar);
  }
  return SplitEdgeAtPar(pEdge, rPt.dPar());
}

XTopS2Edge* TopSheet2::SplitEdgeAtPar(XTopS2Edge* pEdge, double dPar) {
  if (!pEdge) return nullptr;
  if (pEdge->_pSheet != this) {
    XERROR(PC_MODULE, I_LINE_SPLIT, ErrInternalPreCondition, "TopSheet2::SplitEdge:\tedge of another sheet");
    return nullptr;
  }
  return TopS2Build::SplitAt(*this, pEdge, dPar, nullptr);
}

XTopS2Edge* TopSheet2::pJoinEdges(XTopS2Vertex* pVertex) {
  if (!pVertex || pVertex->_pSheet != this || pVertex->iEdgeCount() != 2) return nullptr;
  TopS2CoVertex* pA = pVertex->_pCoVertexFirst;
  TopS2CoVertex* pB = pA->_pNextAround;
  return TopS2Build::Join(*this, pA->_pEdge, pB->_pEdge, pVertex);
}

XTopS2Edge* TopSheet2::MergeEdges(XTopS2Edge* pKeep, XTopS2Edge* pGone, XTopS2Vertex* pAt) {
  return TopS2Build::Join(*this, pKeep, pGone, pAt);
}

// ------------------------------------------------------------------- walks

int TopSheet2::eFaceIterate(FaceIterFn pfn, void* pUser) const {
  int e = 1;
  for (XTopS2Face* p = _pFaceFirst; p;) {
    XTopS2Face* pNext = p->_pSheetNext;
    e = pfn(p, pUser);
    if (e != 2) break;
    p = pNext;
  }
  return e;
}

int TopSheet2::eLoopIterate(LoopIterFn pfn, void* pUser) const {
  int e = 1;
  for (XTopS2Loop* p = _pLoopFirst; p;) {
    XTopS2Loop* pNext = p->_pSheetNext;
    e = pfn(p, pUser);
    if (e != 2) break;
    p = pNext;
  }
  return e;
}

int TopSheet2::eEdgeIterate(EdgeIterFn pfn, void* pUser) const {
  int e = 1;
  for (XTopS2Edge* p = _pEdgeFirst; p;) {
    XTopS2Edge* pNext = p->_pSheetNext;
    e = pfn(p, pUser);
    if (e != 2) break;
    p = pNext;
  }
  return e;
}

int TopSheet2::eVertexIterate(VertexIterFn pfn, void* pUser) const {
  int e = 1;
  for (XTopS2Vertex* p = _pVertexFirst; p;) {
    XTopS2Vertex* pNext = p->_pSheetNext;
    e = pfn(p, pUser);
    if (e != 2) break;
    p = pNext;
  }
  return e;
}

// ---------------------------------------------------------------- location

namespace {

// 0: none, 1: found (rpFace), 2: on an edge, 3: claimed twice.
int iLocate(const TopSheet2& rSheet, const Position2& sPos2, XTopS2Face*& rpFace) {
  rpFace = nullptr;
  if (!rSheet.pFaceFirst()) return 0;
  const double dTol = TopS2Build::dTol();
  std::vector<XTopS2Edge*> vNear;
  TopS2Index::rOf(rSheet).EdgesNear(Position2(sPos2.x - dTol, sPos2.y - dTol), Position2(sPos2.x + dTol, sPos2.y + dTol),
                                    vNear);
  for (XTopS2Edge* p : vNear)
    if (p->pGeoCurveSeg2() && TopS2Build::dDistance(*p->pGeoCurveSeg2(), sPos2) <= dTol) return 2;
  XTopS2Face* pFound = nullptr;
  for (XTopS2Face* p = rSheet.pFaceFirst(); p; p = p->pNext()) {
    if (!p->bBounded()) continue;
    if (p->eClassify(sPos2) == TOPS2_INSIDE) {
      if (pFound) return 3;
      pFound = p;
    }
  }
  if (!pFound) {
    XTopS2Face* pU = rSheet.pFaceUnbounded();
    if (pU && pU->eClassify(sPos2) == TOPS2_INSIDE) pFound = pU;
  }
  rpFace = pFound;
  return pFound ? 1 : 0;
}

}  // namespace

XTopS2Face* TopSheet2::pPickFace(const Position2& sPos2) const {
  XTopS2Face* p = nullptr;
  switch (iLocate(*this, sPos2, p)) {
    case 1:
      return p;
    case 3:
      XERROR(PC_MODULE, I_LINE_SCANNER, ErrInternalIllegal, "bad return of Scanner");
      return nullptr;
    default:
      XERROR(PC_MODULE, I_LINE_NOT_IN_FACE, ErrInternalIllegal, "rPos2 not in any Face");
      return nullptr;
  }
}

XTopS2Face* TopSheet2::pFaceAt(const Position2& sPos2) const {
  XTopS2Face* p = nullptr;
  return iLocate(*this, sPos2, p) == 1 ? p : nullptr;
}

XTopS2Vertex* TopSheet2::pVertexAt(const Position2& sPos2) const {
  // The minimum distance with room for the rounding of positions computed
  // on different curves: places the intersections find at the minimum
  // distance apart are one vertex.
  const double dTol = TopS2Build::dTol() * (1.0 + 1e-8);
  if (!_pVertexFirst) return nullptr;
  std::vector<XTopS2Vertex*> v;
  TopS2Index::rOf(*this).VerticesNear(sPos2, dTol, v);
  XTopS2Vertex* pBest = nullptr;
  double dBest = dTol;
  for (XTopS2Vertex* p : v) {
    const double d = (p->_sPos2 - sPos2).dLength();
    if (d <= dBest) {
      dBest = d;
      pBest = p;
    }
  }
  return pBest;
}

bool TopSheet2::bCheck(std::string* pWhy) const {
  std::string s;
  const bool b = TopS2Build::bCheck(*this, s);
  if (pWhy) *pWhy = s;
  return b;
}
