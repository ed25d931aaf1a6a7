#include "opengine/opengine/XOpPolyLine2.h"

#include "kernel/cadkernel/geometry/CvPt2.h"
#include "kernel/cadkernel/geometry/XGeoPolyLineSeg2.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/geometry/XTransform2.h"
#include "kernel/syskernel/arithmetic/Plane3.h"
#include "kernel/syskernel/arithmetic/Transform3.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "opengine/opengine/XOpSkB2.h"

XCLASS_DEFINE_STORED(XOpPolyLine2, "XOpPolyLine2", XOpCurveSeg2, 1);

namespace {

const XPlane* pPlaneOf(const XOpSkB2* pSkB) { return pSkB ? &pSkB->rPlane() : nullptr; }

}  // namespace

// ---------------------------------------------------------------- construction

XOpPolyLine2::XOpPolyLine2(XOpSkB2* pSkB, const ArrPos2& rVertices, uint32_t n, int bClosed, XLayer* pLayer,
                           XClass* pCls)
    : Loggable(LOG_ON), XOpCurveSeg2(new XGeoPolyLineSeg2(pPlaneOf(pSkB), rVertices, n, bClosed), pLayer, pCls) {
  _stPoly.w4Flags = bClosed ? uint32_t{FLAG_CLOSED} : 0u;
}

XOpPolyLine2::XOpPolyLine2(XOpSkB2* pSkB, const Position2* pVertices, uint32_t n, int bClosed, XLayer* pLayer,
                           XClass* pCls)
    : Loggable(LOG_ON), XOpCurveSeg2(new XGeoPolyLineSeg2(pPlaneOf(pSkB), pVertices, n, bClosed), pLayer, pCls) {
  _stPoly.w4Flags = bClosed ? uint32_t{FLAG_CLOSED} : 0u;
}

XOpPolyLine2::XOpPolyLine2(XOpSkB2*, const XGeoPolyLineSeg2* pGeo, XLayer* pLayer, XClass* pCls)
    : Loggable(LOG_ON), XOpCurveSeg2(pGeo ? pGeo->pClone() : nullptr, pLayer, pCls) {}

XOpPolyLine2::XOpPolyLine2(const XOpPolyLine2& rOther, GeoCopyTag)
    : Loggable(LOG_ON), XOpCurveSeg2(rOther, GeoCopyTag{}), _stPoly(rOther._stPoly) {}

XOpPolyLine2::XOpPolyLine2(const XOpPolyLine2& rOther, ShallowTag)
    : Loggable(rOther), XOpCurveSeg2(rOther, ShallowTag{}), _stPoly(rOther._stPoly) {}

XOpPolyLine2::XOpPolyLine2(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpCurveSeg2(rStream, w2Version, pCls) {
  AttRead(rStream);
  rStream >> _stPoly.w4Flags;
}

XOpPolyLine2::XOpPolyLine2(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpCurveSeg2(rStream, w2Version, pCls) {
  AttRead(rStream);
  rStream >> _stPoly.w4Flags;
}

// ---------------------------------------------------------------- element protocol

void XOpPolyLine2::Print(const char* pcHeading) const {
  DebugDumpBegin(pcHeading);
  XOpCurveSeg2::Print(nullptr);
  DebugPrintf("# XOpPolyLine2");
  DebugPrintf("_uFlags = %u", _stPoly.w4Flags);
  DebugDumpEnd(pcHeading);
}

XObject* XOpPolyLine2::ShallowCopy() const { return new XOpPolyLine2(*this, ShallowTag{}); }

void XOpPolyLine2::StoreObjData(XBStream& rStream) {
  XOpCurveSeg2::StoreObjData(rStream);
  AttStore(rStream);
  rStream << _stPoly.w4Flags;
}

void XOpPolyLine2::StoreObjData(XAStream& rStream) {
  XOpCurveSeg2::StoreObjData(rStream);
  AttStore(rStream);
  rStream << _stPoly.w4Flags;
}

XOpElement2* XOpPolyLine2::pCopy() const { return new XOpPolyLine2(*this, GeoCopyTag{}); }

XOpElement2::AutomationHooks& XOpPolyLine2::rAutomationHooks() {
  static AutomationHooks s_hooks;
  return s_hooks;
}

XGeoPolyLineSeg2* XOpPolyLine2::pPolyLineSeg2Get() const { return dynamic_cast<XGeoPolyLineSeg2*>(pArc2()); }

int32_t XOpPolyLine2::iVertexCount() const {
  const XGeoPolyLineSeg2* p = pPolyLineSeg2Get();
  return p ? p->iVertexCount() : 0;
}

XOpElement2* XOpPolyLine2::pOpCopy(XOpSkB2* pTarget) {
  const XGeoPolyLineSeg2* pGeo = pPolyLineSeg2Get();
  const XLPolyLine2* pCarrier = pGeo ? pGeo->pPolyLine() : nullptr;
  if (!pTarget || !pCarrier) return nullptr;
  auto* pCopy = new XOpPolyLine2(pTarget, pCarrier->pVertices(), pCarrier->w4VertexCount(), 0, nullptr);
  if (bFilled()) pCopy->FilledSet(1);
  pTarget->AddChild(pCopy);
  pTarget->AddToGroupAct(pCopy);
  AttCopyOwner(pCopy);
  return pCopy;
}

void XOpPolyLine2::Modify(const XTransform2& rTransform) {
  if (!pArc2()) return;
  pArc2()->eTransform(rTransform);
  const XPlane* pPlane = pPlaneGet();
  if (!pPlane) {
    iAttTransform(nullptr);
    return;
  }
  const Transform3 t(pPlane->sPlane3(), rTransform.rTransform2());
  iAttTransform(&t);
}

void XOpPolyLine2::DynamicModify(const XTransform2& rTransform) {
  bDynamicCheck(PC_MODULE_PL, 10, ">>> XOpPolyLine2::DynamicModify: \tERROR - is not dynamic\n");
  Modify(rTransform);
}

Box2 XOpPolyLine2::sBox2() const {
  Box2 sBox;
  const XGeoPolyLineSeg2* pGeo = pPolyLineSeg2Get();
  const XLPolyLine2* pCarrier = pGeo ? pGeo->pPolyLine() : nullptr;
  if (!pCarrier) return sBox;
  const Position2* p = pCarrier->pVertices();
  for (uint32_t i = 0; i < pCarrier->w4VertexCount(); ++i) sBox |= p[i];
  return sBox;
}

XOpCurveSeg2& XOpPolyLine2::operator=(const XOpCurveSeg2& rOther) {
  if (&rOther == this) return *this;
  if (rOther.pClassOf() != ClassObj()) {
    // Another class's geometry would leave a polyline element without a
    // polyline: report and keep the element as it is.
    XERROR(PC_MODULE_PL, 20, ErrInternalPreCondition,
           ">>> XOpPolyLine2::operator =: \tERROR - right hand side not a XOpPolyLine2\n");
    return *this;
  }
  ArcSet(rOther.pArc2());
  return *this;
}

void XOpPolyLine2::SingleAbortDynamic() {
  // operator= leaves the flags alone; the backup taken at the start of the
  // phase holds them, so a fill changed during the phase goes back too.
  const auto* pBack = dynamic_cast<const XOpPolyLine2*>(pBackup());
  if (bOutermostDynamic() && pBack && pBack->_stPoly.w4Flags != _stPoly.w4Flags) {
    LogChange();
    _stPoly.w4Flags = pBack->_stPoly.w4Flags;
    iAttTransform(nullptr);
  }
  XOpCurveSeg2::SingleAbortDynamic();
}

XOpCurveSeg2* XOpPolyLine2::pProjection(XOpSkB2* pTarget, XLayer* pLayer) {
  if (!pTarget || !pArc2() || static_cast<XOpSketchBoard*>(pTarget) == pSkBFind()) return nullptr;
  XGeoCurveSeg2* pGeo = pArc2()->pProjection(pTarget->rPlane());
  if (!pGeo) return nullptr;
  auto* pPoly = dynamic_cast<XGeoPolyLineSeg2*>(pGeo);
  XOpCurveSeg2* pNew = pPoly ? new XOpPolyLine2(pTarget, pPoly, pLayer, ClassObj()) : nullptr;
  DeleteIfAllowed(pGeo);
  return pNew;
}

XOpCurveSeg2* XOpPolyLine2::_Split(CvPt2* pPoint, int32_t eContmnt) {
  if (!pPoint || !pArc2()) return nullptr;
  XGeoCurveSeg2* pPiece = pArc2()->Split(*pPoint, eContmnt, SPLIT_KEEP_START);
  if (!pPiece) return nullptr;
  if (pPiece == pArc2()) return this;
  auto* pPoly = dynamic_cast<XGeoPolyLineSeg2*>(pPiece);
  XOpCurveSeg2* pNew =
      pPoly ? new XOpPolyLine2(dynamic_cast<XOpSkB2*>(pSkBFind()), pPoly, nullptr, ClassObj()) : nullptr;
  DeleteIfAllowed(pPiece);
  return pNew;
}

// ---------------------------------------------------------------- vertex operations

int XOpPolyLine2::Changed(int iResult) {
  if (iResult == 0) iAttTransform(nullptr);
  return iResult;
}

int XOpPolyLine2::PointsSet(const ArrPos2& rVertices, uint32_t n) {
  XGeoPolyLineSeg2* p = pPolyLineSeg2Get();
  if (!p) return 1;
  p->PointsSet(rVertices, n);
  iAttTransform(nullptr);
  return 0;
}

int XOpPolyLine2::VertexMove(const Position2& sPos2, int32_t iIndex) {
  XGeoPolyLineSeg2* p = pPolyLineSeg2Get();
  return p ? Changed(p->VertexMove(sPos2, iIndex)) : 1;
}

int XOpPolyLine2::VertexInsert(const Position2& sPos2, int32_t iIndex) {
  XGeoPolyLineSeg2* p = pPolyLineSeg2Get();
  return p ? Changed(p->VertexInsert(sPos2, iIndex)) : 1;
}

int XOpPolyLine2::VertexAppend(const Position2& sPos2) {
  XGeoPolyLineSeg2* p = pPolyLineSeg2Get();
  return p ? Changed(p->VertexAppend(sPos2)) : 1;
}

int XOpPolyLine2::VertexRemove(int32_t iIndex) {
  XGeoPolyLineSeg2* p = pPolyLineSeg2Get();
  return p ? Changed(p->VertexRemove(iIndex)) : 1;
}

int XOpPolyLine2::VertexTransform(int32_t iIndex, const XTransform2& rTransform) {
  XGeoPolyLineSeg2* p = pPolyLineSeg2Get();
  return p ? Changed(p->VertexTransform(iIndex, rTransform)) : 1;
}

int XOpPolyLine2::SegmentTransform(int32_t iIndex, const XTransform2& rTransform) {
  XGeoPolyLineSeg2* p = pPolyLineSeg2Get();
  return p ? Changed(p->SegmentTransform(iIndex, rTransform)) : 1;
}

int XOpPolyLine2::FilledSet(int bFilled) {
  const bool bNow = bFilled != 0;
  if (bNow == this->bFilled()) return 1;
  // Logged, so that undo gives the fill back with everything else.
  LogChange();
  if (bNow)
    _stPoly.w4Flags |= FLAG_FILLED;
  else
    _stPoly.w4Flags &= ~uint32_t{FLAG_FILLED};
  iAttTransform(nullptr);
  return 0;
}

void XOpPolyLine2::FilledToggle() {
  if (!pArc2() || pArc2()->eArcType() != closed_Arc) return;
  FilledSet(bFilled() ? 0 : 1);
}

int32_t XOpPolyLine2::iVertexNearest(const Position2& sPos2) const {
  const XGeoPolyLineSeg2* p = pPolyLineSeg2Get();
  return p ? p->iVertexNearest(sPos2) : 0;
}

int32_t XOpPolyLine2::iSegmentAt(const Position2& sPos2) const {
  const XGeoPolyLineSeg2* p = pPolyLineSeg2Get();
  return p ? p->iSegmentAt(sPos2) : 0;
}
