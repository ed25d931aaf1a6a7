#include "kernel/cadkernel/geometry/XGeoPolyLineSeg2.h"

#include "kernel/cadkernel/geometry/CvPt2.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/geometry/XTransform2.h"
#include "kernel/syskernel/arithmetic/Transform2.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"

XCLASS_DEFINE_STORED(XGeoPolyLineSeg2, "XGeoPolyLineSeg2", XGeoCurveSeg2, 1);

namespace {

// The range of the whole chain for an arc type.
void WholeRange(const XLPolyLine2* p, double& rd0, double& rd1) {
  rd0 = 0.0;
  rd1 = p ? p->dTotalLength() : 0.0;
}

}  // namespace

XGeoPolyLineSeg2::XGeoPolyLineSeg2(NewCarrierTag, XLPolyLine2* pCurve, int bClosed, XClass* pCls)
    : Loggable(LOG_ON),
      XGeoCurveSeg2(pCurve, pCurve->eArcTypeSettle(bClosed ? periodic_Arc : limited_Arc), 0.0,
                    pCurve->eArcTypeSettle(bClosed ? periodic_Arc : limited_Arc) == null_Arc ? 0.0
                                                                                              : pCurve->dTotalLength(),
                    pCls) {}

XGeoPolyLineSeg2::XGeoPolyLineSeg2(const XPlane* pPlane, const Position2* pVertices, uint32_t n, int bClosed,
                                   XClass* pCls)
    : XGeoPolyLineSeg2(NewCarrierTag{}, new XLPolyLine2(pPlane, pVertices, n), bClosed, pCls) {}

XGeoPolyLineSeg2::XGeoPolyLineSeg2(const XPlane* pPlane, const ArrPos2& rVertices, uint32_t n, int bClosed,
                                   XClass* pCls)
    : XGeoPolyLineSeg2(NewCarrierTag{}, new XLPolyLine2(pPlane, rVertices, n), bClosed, pCls) {}

XGeoPolyLineSeg2::XGeoPolyLineSeg2(XLPolyLine2* pCurve, int32_t eType, double dParStart, double dParEnd,
                                   XClass* pCls)
    : Loggable(LOG_ON), XGeoCurveSeg2(pCurve, eType, dParStart, dParEnd, pCls) {}

XGeoPolyLineSeg2::XGeoPolyLineSeg2(const XGeoPolyLineSeg2& r) : Loggable(LOG_ON), XGeoCurveSeg2(r) {}

XGeoPolyLineSeg2::XGeoPolyLineSeg2(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XGeoCurveSeg2(rStream, w2Version, pCls) {
  SegCarrierCheck(*this, XLPolyLine2::ClassObj(), "XGeoPolyLineSeg2");
}

XGeoPolyLineSeg2::XGeoPolyLineSeg2(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XGeoCurveSeg2(rStream, w2Version, pCls) {
  SegCarrierCheck(*this, XLPolyLine2::ClassObj(), "XGeoPolyLineSeg2");
}

XGeoPolyLineSeg2& XGeoPolyLineSeg2::operator=(const XGeoPolyLineSeg2& r) {
  XGeoCurveSeg2::operator=(r);
  return *this;
}

void XGeoPolyLineSeg2::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}

void XGeoPolyLineSeg2::StoreObjData(XBStream& rStream) { XGeoCurveSeg2::StoreObjData(rStream); }
void XGeoPolyLineSeg2::StoreObjData(XAStream& rStream) { XGeoCurveSeg2::StoreObjData(rStream); }

XLPolyLine2* XGeoPolyLineSeg2::pPolyLine() const {
  return XObject::pIsKindOf(_pCurve, XLPolyLine2::ClassObj()) ? static_cast<XLPolyLine2*>(_pCurve) : nullptr;
}

XGeoCurveSeg2* XGeoPolyLineSeg2::pClone() const { return new XGeoPolyLineSeg2(*this); }

// ---------------------------------------------------------------- range and carrier

void XGeoPolyLineSeg2::WholeRangeSet() {
  double d0 = 0.0, d1 = 0.0;
  WholeRange(pPolyLine(), d0, d1);
  if (_eType == null_Arc) d1 = d0;
  RangeSet(_eType, d0, d1);
}

void XGeoPolyLineSeg2::Rechain() {
  XLPolyLine2* p = pPolyLine();
  if (!p) return;
  double d0 = _dParStart;
  double d1 = _dParEnd;
  if (bClosed()) {
    const double dP = p->dPeriod() > 0.0 ? p->dPeriod() : _dParEnd - _dParStart;
    d1 = d0 + dP;
  } else if (_eType == null_Arc) {
    d1 = d0;
  }
  ArrPos2 aPoints(0);
  p->PointsBetween(d0, d1, aPoints);
  XLPolyLine2* pNew = new XLPolyLine2(p->pPlaneGet(), aPoints, aPoints.Size());
  pNew->FlagsSet(p->w4Flags());
  CurveTake(pNew);
  WholeRangeSet();
}

XLPolyLine2* XGeoPolyLineSeg2::pOwnCarrier() {
  UnshareCarrier();
  return pPolyLine();
}

int XGeoPolyLineSeg2::Changed(int iResult) {
  if (iResult == 0) WholeRangeSet();
  return iResult;
}

// ---------------------------------------------------------------- XGeoCurveSeg2

int XGeoPolyLineSeg2::eTransform(const Transform2& rTransform) {
  XLPolyLine2* p = pPolyLine();
  if (!p) return 1;
  double d0 = 0.0, d1 = 0.0;
  WholeRange(p, d0, d1);
  // A part of a chain first becomes a chain of its own: the map changes the
  // lengths, so a part cannot keep its parameters.
  if (_dParStart != d0 || (_eType != null_Arc && _dParEnd != d1)) Rechain();
  const int e = XGeoCurveSeg2::eTransform(rTransform);
  if (e == 0) WholeRangeSet();
  return e;
}

int32_t XGeoPolyLineSeg2::eModify(int32_t eType, const CvPt2* pFrom, const CvPt2* pTo) {
  const int32_t e = XGeoCurveSeg2::eModify(eType, pFrom, pTo);
  if (e == MODIFY_DONE) Rechain();
  return e;
}

XGeoCurveSeg2* XGeoPolyLineSeg2::Split(const CvPt2& rPt, int32_t eContmnt, int32_t eMode) {
  XGeoCurveSeg2* pRest = XGeoCurveSeg2::Split(rPt, eContmnt, eMode);
  if (!pRest) return nullptr;
  Rechain();
  if (pRest != this) static_cast<XGeoPolyLineSeg2*>(pRest)->Rechain();
  return pRest;
}

// ---------------------------------------------------------------- vertex operations

int XGeoPolyLineSeg2::PointsSet(const Position2* pVertices, uint32_t n) {
  XLPolyLine2* p = pOwnCarrier();
  if (p) Changed(p->PointsSet(nullptr, pVertices, n));
  return 0;
}

int XGeoPolyLineSeg2::PointsSet(const ArrPos2& rVertices, uint32_t n) {
  XLPolyLine2* p = pOwnCarrier();
  if (p) Changed(p->PointsSet(nullptr, rVertices, n));
  return 0;
}

int XGeoPolyLineSeg2::VertexMove(const Position2& sPos2, int32_t iIndex) {
  XLPolyLine2* p = pPolyLine();
  if (!p || iIndex < 0 || iIndex >= p->iVertexCount() || p->sVertexGet(iIndex) == sPos2) return 1;
  p = pOwnCarrier();
  return Changed(p->VertexMove(sPos2, iIndex));
}

int XGeoPolyLineSeg2::VertexInsert(const Position2& sPos2, int32_t iIndex) {
  XLPolyLine2* p = pPolyLine();
  if (!p || iIndex < 0 || iIndex > p->iVertexCount()) return 1;
  p = pOwnCarrier();
  return Changed(p->VertexInsert(sPos2, iIndex));
}

int XGeoPolyLineSeg2::VertexAppend(const Position2& sPos2) {
  XLPolyLine2* p = pOwnCarrier();
  return p ? Changed(p->VertexAppend(sPos2)) : 1;
}

int XGeoPolyLineSeg2::VertexRemove(int32_t iIndex) {
  XLPolyLine2* p = pPolyLine();
  if (!p || iIndex < 0 || iIndex >= p->iVertexCount()) return 1;
  p = pOwnCarrier();
  return Changed(p->VertexRemove(iIndex));
}

int XGeoPolyLineSeg2::VertexTransform(int32_t iIndex, const Transform2& rTransform) {
  XLPolyLine2* p = pPolyLine();
  if (!p || iIndex < 0 || iIndex >= p->iVertexCount()) return 1;
  p = pOwnCarrier();
  return Changed(p->VertexTransform(iIndex, rTransform));
}

int XGeoPolyLineSeg2::VertexTransform(int32_t iIndex, const XTransform2& rTransform) {
  return VertexTransform(iIndex, rTransform.rTransform2());
}

int XGeoPolyLineSeg2::SegmentTransform(int32_t iIndex, const Transform2& rTransform) {
  XLPolyLine2* p = pPolyLine();
  if (!p || p->iVertexCount() == 0 || iIndex < 0 || iIndex >= p->iVertexCount() - 1) return 1;
  p = pOwnCarrier();
  return Changed(p->SegmentTransform(iIndex, rTransform));
}

int XGeoPolyLineSeg2::SegmentTransform(int32_t iIndex, const XTransform2& rTransform) {
  return SegmentTransform(iIndex, rTransform.rTransform2());
}

int32_t XGeoPolyLineSeg2::iVertexNearest(const Position2& sPos2) const {
  const XLPolyLine2* p = pPolyLine();
  return p ? p->iVertexNearest(sPos2) : 0;
}

int32_t XGeoPolyLineSeg2::iSegmentAt(const Position2& sPos2) const {
  const XLPolyLine2* p = pPolyLine();
  return p ? p->iSegmentAt(sPos2) : 0;
}

int32_t XGeoPolyLineSeg2::iVertexCount() const {
  const XLPolyLine2* p = pPolyLine();
  return p ? p->iVertexCount() : 0;
}

int32_t XGeoPolyLineSeg2::iPointsGet(ArrPos2& rOut, int bAppend) const {
  const XLPolyLine2* p = pPolyLine();
  if (!bAppend) rOut.ReSize(0);
  if (!p) return 0;
  double d1 = _dParEnd;
  if (bClosed()) {
    d1 = _dParStart + (p->dPeriod() > 0.0 ? p->dPeriod() : _dParEnd - _dParStart);
  } else if (_eType == null_Arc) {
    d1 = _dParStart;
  }
  ArrPos2 aPoints(0);
  p->PointsBetween(_dParStart, d1, aPoints);
  for (uint32_t i = 0; i < aPoints.Size(); ++i) rOut.Add(aPoints.At(i));
  return static_cast<int32_t>(aPoints.Size());
}
