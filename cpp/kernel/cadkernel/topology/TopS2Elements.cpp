#include "kernel/cadkernel/topology/TopS2Elements.h"

#include <algorithm>
#include <cmath>

#include "kernel/cadkernel/geometry/CvCvInt.h"
#include "kernel/cadkernel/geometry/CvPt2.h"
#include "kernel/cadkernel/geometry/ReleaseOnDestroy.h"
#include "kernel/cadkernel/geometry/XGeoCurveSeg2.h"
#include "kernel/cadkernel/geometry/XLStraight2.h"
#include "kernel/cadkernel/topology/TopS2Build.h"
#include "kernel/cadkernel/topology/TopS2Read.h"
#include "kernel/cadkernel/topology/TopSheet2.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XValue.h"

XCLASS_DEFINE(XTopS2Vertex, "XTopS2Vertex", XObject, 1);
XCLASS_DEFINE_STORED(XTopS2Edge, "XTopS2Edge", XObject, 1);
XCLASS_DEFINE(XTopS2Loop, "XTopS2Loop", XObject, 1);
XCLASS_DEFINE_STORED(XTopS2Face, "XTopS2Face", XObject, 1);

// ---------------------------------------------------------------- co-vertex

Position2 TopS2CoVertex::sPos2() const {
  if (_pVertex) return _pVertex->sPos2();
  if (_pEdge && _pEdge->_pSeg) return _iEnd == 0 ? _pEdge->_pSeg->sPos2Start() : _pEdge->_pSeg->sPos2End();
  return Position2();
}

TopS2CoVertex* TopS2CoVertex::pNeighbour() const {
  return _pEdge ? &_pEdge->_aCoVertex[_iEnd == 0 ? 1 : 0] : nullptr;
}

TopS2CoEdge* TopS2CoVertex::pCoEdgeOut() const {
  return _pEdge ? &_pEdge->_aCoEdge[_iEnd == 0 ? 0 : 1] : nullptr;
}

TopS2CoEdge* TopS2CoVertex::pCoEdgeIn() const {
  return _pEdge ? &_pEdge->_aCoEdge[_iEnd == 0 ? 1 : 0] : nullptr;
}

UnitVec2 TopS2CoVertex::uDirection() const { return TopS2Build::uDirOf(this); }

// ------------------------------------------------------------------ co-edge

TopS2CoEdge* TopS2CoEdge::pTwin() const { return _pEdge ? &_pEdge->_aCoEdge[_eSense != 0 ? 1 : 0] : nullptr; }

XTopS2Face* TopS2CoEdge::pFace() const { return _pLoop ? _pLoop->pFace() : nullptr; }

TopS2CoVertex* TopS2CoEdge::pCoVertexStart() const {
  return _pEdge ? &_pEdge->_aCoVertex[_eSense != 0 ? 0 : 1] : nullptr;
}

TopS2CoVertex* TopS2CoEdge::pCoVertexEnd() const {
  return _pEdge ? &_pEdge->_aCoVertex[_eSense != 0 ? 1 : 0] : nullptr;
}

XTopS2Vertex* TopS2CoEdge::pVertexStart() const {
  TopS2CoVertex* p = pCoVertexStart();
  return p ? p->_pVertex : nullptr;
}

XTopS2Vertex* TopS2CoEdge::pVertexEnd() const {
  TopS2CoVertex* p = pCoVertexEnd();
  return p ? p->_pVertex : nullptr;
}

Position2 TopS2CoEdge::sPos2Start() const {
  TopS2CoVertex* p = pCoVertexStart();
  return p ? p->sPos2() : Position2();
}

Position2 TopS2CoEdge::sPos2End() const {
  TopS2CoVertex* p = pCoVertexEnd();
  return p ? p->sPos2() : Position2();
}

Position2 TopS2CoEdge::sPos2At(double dRel) const {
  if (!_pEdge || !_pEdge->_pSeg) return Position2();
  return _pEdge->_pSeg->sPos2At(_eSense != 0 ? dRel : 1.0 - dRel);
}

double TopS2CoEdge::dArea() const {
  double a = 0.0, mx = 0.0, my = 0.0;
  AreaMoments(a, mx, my);
  return a;
}

void TopS2CoEdge::AreaMoments(double& rdArea, double& rdMx, double& rdMy) const {
  rdArea = rdMx = rdMy = 0.0;
  if (!_pEdge || !_pEdge->_pSeg) return;
  TopS2Build::SegMoments(*_pEdge->_pSeg, 0.0, 1.0, Position2(), rdArea, rdMx, rdMy);
  if (_eSense == 0) {
    rdArea = -rdArea;
    rdMx = -rdMx;
    rdMy = -rdMy;
  }
}

double TopS2CoEdge::dLength() const { return _pEdge ? _pEdge->dLength() : 0.0; }

// ------------------------------------------------------------------ co-loop

TopS2CoEdge* TopS2CoLoop::pCoEdgeFirst() const { return _pLoop ? _pLoop->_pCoEdgeFirst : nullptr; }

bool TopS2CoLoop::bIsOuter() const { return _pFace && _pFace->_pCoLoop == this; }

// ------------------------------------------------------------------- vertex

XTopS2Vertex::XTopS2Vertex(const Position2& sPos2, XClass* pCls)
    : Loggable(LOG_ON), XObject(pCls), _sPos2(sPos2) {}

void XTopS2Vertex::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("_sPos2=(%g,%g) edges=%d", _sPos2.x, _sPos2.y, iEdgeCount());
  PrintTail(pcHeading);
}

int32_t XTopS2Vertex::iEdgeCount() const { return static_cast<int32_t>(TopS2Build::Around(this).size()); }

void XTopS2Vertex::MarkWordSet(uint32_t w4Mark) { _w4MarkWord = w4Mark; }

// --------------------------------------------------------------------- edge

void TopS2Build::EdgeInit(XTopS2Edge* pEdge) {
  TopS2CoVertex* aCv = pEdge->_aCoVertex;
  TopS2CoEdge* aCe = pEdge->_aCoEdge;
  for (int i = 0; i < 2; ++i) {
    aCv[i]._pEdge = pEdge;
    aCv[i]._pVertex = nullptr;
    aCv[i]._pNextAround = &aCv[i];
    aCv[i]._pPrevAround = &aCv[i];
    aCv[i]._iEnd = i;
    aCe[i]._pEdge = pEdge;
    aCe[i]._pNext = &aCe[i];
    aCe[i]._pPrev = &aCe[i];
    aCe[i]._pLoop = nullptr;
    aCe[i]._eSense = i == 0 ? 1 : 0;
  }
}

XTopS2Edge::XTopS2Edge(XClass* pCls) : Loggable(LOG_ON), XObject(pCls) { TopS2Build::EdgeInit(this); }

XTopS2Edge::XTopS2Edge(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XObject(rStream, w2Version, pCls) {
  TopS2Build::EdgeInit(this);
  ReadBody(rStream);
}

XTopS2Edge::XTopS2Edge(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XObject(rStream, w2Version, pCls) {
  TopS2Build::EdgeInit(this);
  ReadBody(rStream);
}

template <class S>
void XTopS2Edge::ReadBody(S& rStream) {
  TopS2ReadContext* pCtx = TopS2ReadContext::pCurrent();
  if (!pCtx) XStream::FatalError("XTopS2Edge: an edge record outside a topology sheet");
  AttRead(rStream);
  XObject* pRead =
      pTopS2ReadOwned(rStream, XGeoCurveSeg2::ClassObj(), "XTopS2Edge: segment shared with an object read before");
  if (!pRead || pRead->bIsNil() || !pRead->bIsKindOf(XGeoCurveSeg2::ClassObj()))
    XStream::FatalError("XTopS2Edge: segment missing");
  _pSeg = static_cast<XGeoCurveSeg2*>(pRead);
  int32_t i0 = -1, i1 = -1, iNumber = 0;
  try {
    rStream >> i0 >> i1 >> iNumber;
  } catch (...) {
    // The edge is not made: its segment goes with it.
    XGeoCurveSeg2* pSeg = _pSeg;
    _pSeg = nullptr;
    DeleteIfAllowed(pSeg);
    throw;
  }
  _i4Number = iNumber;
  pCtx->aEdges.push_back(TopS2ReadContext::EdgeRec{this, i0, i1});
}

template <class S>
void XTopS2Edge::StoreBody(S& rStream) {
  AttStore(rStream);
  rStream.StoreObject(_pSeg ? static_cast<XObject*>(_pSeg) : pXNil());
  const int32_t i0 = pVertexStart() ? pVertexStart()->_i4Index : -1;
  const int32_t i1 = pVertexEnd() ? pVertexEnd()->_i4Index : -1;
  TopS2Write(rStream, i0);
  TopS2Write(rStream, i1);
  TopS2Write(rStream, _i4Number);
}

XTopS2Edge::~XTopS2Edge() {
  // Outside the undo system's control the edge frees its segment here;
  // under it, Erase released the segment already. An edge the undo history
  // frees (marked dead first) leaves the segment to the history.
  if (_pSeg && bReleaseOnDestroy(*this)) {
    XGeoCurveSeg2* p = _pSeg;
    _pSeg = nullptr;
    DeleteIfAllowed(p);
  }
}

int XTopS2Edge::Erase() {
  AttDeleteAll();
  if (_pSeg) {
    XGeoCurveSeg2* p = _pSeg;
    LogChange();
    _pSeg = nullptr;
    DeleteIfAllowed(p);
  }
  return XObject::Erase();
}

void XTopS2Edge::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  const Position2 a = sPos2Start(), b = sPos2End();
  DebugPrintf("(%g,%g)->(%g,%g) number=%d", a.x, a.y, b.x, b.y, _i4Number);
  AttrOwner::Print(nullptr);
  PrintTail(pcHeading);
}

void XTopS2Edge::StoreObjData(XBStream& rStream) {
  XObject::StoreObjData(rStream);
  StoreBody(rStream);
}

void XTopS2Edge::StoreObjData(XAStream& rStream) {
  XObject::StoreObjData(rStream);
  StoreBody(rStream);
}

XTopS2Face* XTopS2Edge::pFaceLeft() const { return _aCoEdge[0].pFace(); }
XTopS2Face* XTopS2Edge::pFaceRight() const { return _aCoEdge[1].pFace(); }

Position2 XTopS2Edge::sPos2Start() const { return _aCoVertex[0].sPos2(); }
Position2 XTopS2Edge::sPos2End() const { return _aCoVertex[1].sPos2(); }

double XTopS2Edge::dLength() const { return _pSeg ? _pSeg->dLength() : 0.0; }

const Box2& XTopS2Edge::sBox2() const {
  static const Box2 s_empty;
  return _pSeg ? _pSeg->sBox2() : s_empty;
}

CvPt2* XTopS2Edge::ClosestTo2(const Position2& sPos2, int32_t& reContmnt) const {
  reContmnt = 0;
  return _pSeg ? _pSeg->ClosestTo2(sPos2, reContmnt) : nullptr;
}

void XTopS2Edge::MarkWordSet(uint32_t w4Mark) { _w4MarkWord = w4Mark; }

// --------------------------------------------------------------------- loop

XTopS2Loop::XTopS2Loop(XClass* pCls) : Loggable(LOG_ON), XObject(pCls) { _sCoLoop._pLoop = this; }

void XTopS2Loop::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("coedges=%d area=%g outer=%d", iCoEdgeCount(), dArea(), bIsOuter() ? 1 : 0);
  PrintTail(pcHeading);
}

XTopS2Loop* XTopS2Loop::pNextInFace() const { return _sCoLoop._pNext ? _sCoLoop._pNext->_pLoop : nullptr; }

double XTopS2Loop::dArea() const { return TopS2Build::dCycleArea(_pCoEdgeFirst); }

double XTopS2Loop::dAreaCentroid(Position2& rCentroid) const {
  Position2 sMoment;
  const double dA = TopS2Build::dCycleMoments(_pCoEdgeFirst, sMoment);
  rCentroid = dA != 0.0 ? Position2(sMoment.x / dA, sMoment.y / dA) : sMoment;
  return dA;
}

double XTopS2Loop::dLength() const {
  double d = 0.0;
  for (TopS2CoEdge* p : TopS2Build::Cycle(_pCoEdgeFirst)) d += p->dLength();
  return d;
}

int32_t XTopS2Loop::iCoEdgeCount() const { return static_cast<int32_t>(TopS2Build::Cycle(_pCoEdgeFirst).size()); }

Box2 XTopS2Loop::sBox2() const {
  Box2 b;
  for (TopS2CoEdge* p : TopS2Build::Cycle(_pCoEdgeFirst)) b |= p->_pEdge->sBox2();
  return b;
}

TopS2PosClass XTopS2Loop::eClassify(const Position2& sPos2) const {
  return TopS2Build::eCycleClassify(_pCoEdgeFirst, sPos2);
}

// --------------------------------------------------------------------- face

XTopS2Face::XTopS2Face(XClass* pCls) : Loggable(LOG_ON), XObject(pCls) {}

XTopS2Face::XTopS2Face(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XObject(rStream, w2Version, pCls) {
  ReadBody(rStream);
}

XTopS2Face::XTopS2Face(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XObject(rStream, w2Version, pCls) {
  ReadBody(rStream);
}

template <class S>
void XTopS2Face::ReadBody(S& rStream) {
  TopS2ReadContext* pCtx = TopS2ReadContext::pCurrent();
  if (!pCtx) XStream::FatalError("XTopS2Face: a face record outside a topology sheet");
  AttRead(rStream);
  int32_t bBounded = 0, iLoops = 0;
  rStream >> bBounded >> iLoops;
  if (iLoops < 0) XStream::FatalError("XTopS2Face: bad loop count");
  rStream.CountCheck(static_cast<uint32_t>(iLoops), 2, "XTopS2Face loops");
  TopS2ReadContext::FaceRec rec;
  rec.pFace = this;
  rec.bBounded = bBounded != 0;
  for (int32_t i = 0; i < iLoops; ++i) {
    int32_t iEdge = -1, eSense = 0;
    rStream >> iEdge >> eSense;
    rec.aLoops.emplace_back(iEdge, eSense);
  }
  pCtx->aFaces.push_back(std::move(rec));
}

template <class S>
void XTopS2Face::StoreBody(S& rStream) {
  AttStore(rStream);
  const std::vector<XTopS2Loop*> v = Loops();
  TopS2Write(rStream, _pCoLoop ? 1 : 0);
  TopS2Write(rStream, static_cast<int32_t>(v.size()));
  for (XTopS2Loop* p : v) {
    TopS2CoEdge* pCe = p->_pCoEdgeFirst;
    TopS2Write(rStream, pCe ? pCe->_pEdge->_i4Index : -1);
    TopS2Write(rStream, pCe ? pCe->_eSense : 0);
  }
}

XTopS2Face::~XTopS2Face() = default;

int XTopS2Face::Erase() {
  AttDeleteAll();
  return XObject::Erase();
}

void XTopS2Face::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("bounded=%d loops=%d area=%g", bBounded() ? 1 : 0, iLoopCount(), dArea());
  AttrOwner::Print(nullptr);
  PrintTail(pcHeading);
}

void XTopS2Face::StoreObjData(XBStream& rStream) {
  XObject::StoreObjData(rStream);
  StoreBody(rStream);
}

void XTopS2Face::StoreObjData(XAStream& rStream) {
  XObject::StoreObjData(rStream);
  StoreBody(rStream);
}

XTopS2Loop* XTopS2Face::pLoopOuter() const { return _pCoLoop ? _pCoLoop->_pLoop : nullptr; }

std::vector<XTopS2Loop*> XTopS2Face::Loops() const {
  std::vector<XTopS2Loop*> v;
  const size_t wLimit = _pSheet ? static_cast<size_t>(_pSheet->_i4LoopCount) : 10000000;
  TopS2CoLoop* p = _pBorderFirst;
  if (!p) return v;
  while (p && p->_pLoop && v.size() < wLimit) {
    v.push_back(p->_pLoop);
    p = p->_pNext;
    if (p == _pBorderFirst) return v;
  }
  TopS2Build::WalkBroken("TopSheet2:\tring of a face's loops not closed, walk stopped", v);
  return v;
}

int32_t XTopS2Face::iLoopCount() const { return static_cast<int32_t>(Loops().size()); }

Box2 XTopS2Face::sBox2() const {
  XTopS2Loop* p = pLoopOuter();
  return p ? p->sBox2() : Box2::Unbounded();
}

double XTopS2Face::dArea() const {
  if (!_pCoLoop) return 0.0;
  double d = 0.0;
  for (XTopS2Loop* p : Loops()) d += p->dArea();
  return d;
}

double XTopS2Face::dAreaCentroid(Position2& rCentroid) const {
  if (!bBounded()) return 0.0;
  double dArea = 0.0, dMx = 0.0, dMy = 0.0;
  for (XTopS2Loop* pLoop : Loops()) {
    Position2 sC;
    const double dA = pLoop->dAreaCentroid(sC);
    dArea += dA;
    if (dA != 0.0) {
      dMx += dA * sC.x;
      dMy += dA * sC.y;
    }
  }
  if (dArea != 0.0) rCentroid = Position2(dMx / dArea, dMy / dArea);
  return dArea;
}

std::vector<TopS2CoEdge*> FaceContourLoops(const XTopS2Face& rFace) {
  std::vector<TopS2CoEdge*> v;
  for (XTopS2Loop* pLoop : rFace.Loops())
    if (pLoop->pCoEdgeFirst()) v.push_back(pLoop->pCoEdgeFirst());
  return v;
}

bool XTopS2Face::bOnBoundary(const Position2& sPos2) const {
  const double dTol = TopS2Build::dTol();
  for (XTopS2Loop* pLoop : Loops())
    for (TopS2CoEdge* p : TopS2Build::Cycle(pLoop->_pCoEdgeFirst))
      if (TopS2Build::dDistance(*p->_pEdge->_pSeg, sPos2) <= dTol) return true;
  return false;
}

TopS2PosClass XTopS2Face::eClassify(const Position2& sPos2) const {
  if (bOnBoundary(sPos2)) return TOPS2_ON_BOUNDARY;
  for (XTopS2Loop* pLoop : Loops()) {
    const TopS2PosClass e = pLoop->eClassify(sPos2);
    if (pLoop->_sCoLoop.bIsOuter()) {
      if (e != TOPS2_INSIDE) return TOPS2_OUTSIDE;
    } else if (e != TOPS2_OUTSIDE) {
      return TOPS2_OUTSIDE;
    }
  }
  return TOPS2_INSIDE;
}

bool XTopS2Face::bContains(const Position2& sPos2) const { return eClassify(sPos2) == TOPS2_INSIDE; }

std::vector<double> XTopS2Face::Crossings(const XLStraight2& rLine) const {
  // Every place where the line meets a loop is a candidate; a candidate is
  // a crossing when the face lies on one side of it along the line and not
  // on the other.
  const double dTol = TopS2Build::dTol();
  std::vector<double> aCand;
  for (XTopS2Loop* pLoop : Loops())
    for (TopS2CoEdge* p : TopS2Build::Cycle(pLoop->_pCoEdgeFirst)) {
      CvCvInt sInt(&rLine, p->_pEdge->_pSeg);
      if (!sInt.bCompute()) continue;
      for (int32_t i = 0; i < sInt.iCount(); ++i) aCand.push_back(sInt.pAt(i)->dParA());
      for (int32_t i = 0; i < sInt.iOverlapCount(); ++i) {
        aCand.push_back(sInt.pOverlapAt(i)->dParA0);
        aCand.push_back(sInt.pOverlapAt(i)->dParA1);
      }
    }
  std::sort(aCand.begin(), aCand.end());
  // Parameters closer than the minimum distance (measured along the line).
  std::vector<double> aMerged;
  for (double d : aCand) {
    if (!aMerged.empty() && (rLine.sPos2At(d) - rLine.sPos2At(aMerged.back())).dLength() <= dTol) continue;
    aMerged.push_back(d);
  }
  std::vector<double> aOut;
  if (aMerged.empty()) return aOut;
  auto bIn = [&](double d) { return eClassify(rLine.sPos2At(d)) == TOPS2_INSIDE; };
  // The parameter step of one unit of length along the line.
  const double dUnit = std::max(1e-300, 1.0 / std::max(1e-300, (rLine.sPos2At(1.0) - rLine.sPos2At(0.0)).dLength()));
  bool bBefore = bIn(aMerged.front() - dUnit);
  for (size_t i = 0; i < aMerged.size(); ++i) {
    const double dNext = i + 1 < aMerged.size() ? 0.5 * (aMerged[i] + aMerged[i + 1]) : aMerged[i] + dUnit;
    const bool bAfter = bIn(dNext);
    if (bAfter != bBefore) aOut.push_back(aMerged[i]);
    bBefore = bAfter;
  }
  return aOut;
}

void XTopS2Face::MarkWordSet(uint32_t w4Mark) { _w4MarkWord = w4Mark; }

// ------------------------------------------------------------- read context

TopS2ReadContext*& TopS2ReadContext::rpCurrent() {
  thread_local TopS2ReadContext* s_p = nullptr;
  return s_p;
}
