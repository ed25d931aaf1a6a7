#include "opengine/opengine/XOpSplSeg2.h"

#include "kernel/cadkernel/geometry/CvPt2.h"
#include "kernel/cadkernel/geometry/XGeoSplineSeg2.h"
#include "kernel/cadkernel/geometry/XGeoStraightSeg2.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/geometry/XTransform2.h"
#include "kernel/syskernel/arithmetic/Plane3.h"
#include "kernel/syskernel/arithmetic/Transform3.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "opengine/opengine/XOpSkB2.h"
#include "opengine/opengine/XOpStraSeg2.h"

XCLASS_DEFINE_STORED(XOpSplSeg2, "XOpSplSeg2", XOpCurveSeg2, 1);

namespace {

const XPlane* pPlaneOf(const XOpSkB2* pSkB) { return pSkB ? &pSkB->rPlane() : nullptr; }

constexpr const char* PC_NOT_DYNAMIC = ">>> XOpSplSeg2::DynamicModify: \tERROR - is not dynamic\n";

}  // namespace

// ---------------------------------------------------------------- construction

XOpSplSeg2::XOpSplSeg2(XOpSkB2*, const XGeoSplineSeg2* pGeo, XLayer* pLayer, XClass* pCls)
    : Loggable(LOG_ON), XOpCurveSeg2(pGeo ? pGeo->pClone() : nullptr, pLayer, pCls) {}

XOpSplSeg2::XOpSplSeg2(XOpSkB2* pSkB, const Position2* pPoints, const int32_t* piTypes, int32_t iCount,
                       int32_t iOrder, int32_t bClosed, int32_t iParam, XLayer* pLayer, XClass* pCls)
    : Loggable(LOG_ON),
      XOpCurveSeg2(new XGeoSplineSeg2(pPlaneOf(pSkB), pPoints, piTypes, iCount, iOrder, bClosed, iParam), pLayer,
                   pCls) {}

XOpSplSeg2::XOpSplSeg2(XOpSkB2* pSkB, const Position2* pPoints, int32_t iCount, int32_t iOrder, int32_t bClosed,
                       int32_t iParam, XLayer* pLayer, XClass* pCls)
    : XOpSplSeg2(pSkB, pPoints, nullptr, iCount, iOrder, bClosed, iParam, pLayer, pCls) {}

XOpSplSeg2::XOpSplSeg2(XOpSkB2* pSkB, const ArrPos2& rPoints, int32_t iOrder, int32_t bClosed, XLayer* pLayer,
                       XClass* pCls)
    : Loggable(LOG_ON), XOpCurveSeg2(new XGeoSplineSeg2(pPlaneOf(pSkB), rPoints, iOrder, bClosed), pLayer, pCls) {}

XOpSplSeg2::XOpSplSeg2(XOpSkB2* pSkB, const XGeoCurveSeg2* pSource, int bFromStart, double dTolerance,
                       XLayer* pLayer, XClass* pCls)
    : Loggable(LOG_ON),
      XOpCurveSeg2(new XGeoSplineSeg2(pPlaneOf(pSkB), pSource, bFromStart, dTolerance), pLayer, pCls) {}

XOpSplSeg2::XOpSplSeg2(const XOpSplSeg2& rOther, GeoCopyTag) : Loggable(LOG_ON), XOpCurveSeg2(rOther, GeoCopyTag{}) {}

XOpSplSeg2::XOpSplSeg2(const XOpSplSeg2& rOther, ShallowTag) : Loggable(rOther), XOpCurveSeg2(rOther, ShallowTag{}) {}

XOpSplSeg2::XOpSplSeg2(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpCurveSeg2(rStream, w2Version, pCls) {
  AttRead(rStream);
}

XOpSplSeg2::XOpSplSeg2(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpCurveSeg2(rStream, w2Version, pCls) {
  AttRead(rStream);
}

// ---------------------------------------------------------------- element protocol

void XOpSplSeg2::Print(const char* pcHeading) const {
  DebugDumpBegin(pcHeading);
  XOpCurveSeg2::Print(nullptr);
  DebugPrintf("# XOpSplSeg2");
  DebugDumpEnd(pcHeading);
}

XObject* XOpSplSeg2::ShallowCopy() const { return new XOpSplSeg2(*this, ShallowTag{}); }

void XOpSplSeg2::StoreObjData(XBStream& rStream) {
  XOpCurveSeg2::StoreObjData(rStream);
  AttStore(rStream);
}

void XOpSplSeg2::StoreObjData(XAStream& rStream) {
  XOpCurveSeg2::StoreObjData(rStream);
  AttStore(rStream);
}

XOpElement2* XOpSplSeg2::pCopy() const { return new XOpSplSeg2(*this, GeoCopyTag{}); }

XOpElement2::AutomationHooks& XOpSplSeg2::rAutomationHooks() {
  static AutomationHooks s_hooks;
  return s_hooks;
}

void XOpSplSeg2::AttsTransformed(const XTransform2& rTransform) {
  const XPlane* pPlane = pPlaneGet();
  if (!pPlane) {
    iAttTransform(nullptr);
    return;
  }
  const Transform3 t(pPlane->sPlane3(), rTransform.rTransform2());
  iAttTransform(&t);
}

void XOpSplSeg2::Modify(const XTransform2& rTransform) {
  if (!pArc2()) return;
  pArc2()->eTransform(rTransform);
  AttsTransformed(rTransform);
}

void XOpSplSeg2::DynamicModify(const XTransform2& rTransform) {
  bDynamicCheck(PC_MODULE_SPL, 10, PC_NOT_DYNAMIC);
  Modify(rTransform);
}

XOpCurveSeg2& XOpSplSeg2::operator=(const XOpCurveSeg2& rOther) {
  if (&rOther == this) return *this;
  if (rOther.pClassOf() != ClassObj()) {
    // Taking another class's geometry would leave a spline element without
    // a spline: report and keep the element as it is.
    XERROR(PC_MODULE_SPL, 20, ErrInternalPreCondition,
           ">>> XOpSplSeg2::operator =: \tERROR - right hand side not a XOpSplSeg2\n");
    return *this;
  }
  ArcSet(rOther.pArc2());
  return *this;
}

XOpCurveSeg2* XOpSplSeg2::pProjection(XOpSkB2* pTarget, XLayer* pLayer) {
  if (!pTarget || !pArc2() || static_cast<XOpSketchBoard*>(pTarget) == pSkBFind()) return nullptr;
  XGeoCurveSeg2* pGeo = pArc2()->pProjection(pTarget->rPlane());
  if (!pGeo) return nullptr;
  XOpCurveSeg2* pNew = nullptr;
  if (auto* pSpline = dynamic_cast<XGeoSplineSeg2*>(pGeo)) {
    pNew = new XOpSplSeg2(pTarget, pSpline, pLayer);
  } else if (auto* pStraight = dynamic_cast<XGeoStraightSeg2*>(pGeo)) {
    pNew = new XOpStraSeg2(pTarget, *pStraight, pLayer);
  } else {
    XERROR(PC_MODULE_SPL, 30, ErrInternalInconsistent, ">>> XOpSplSeg2::pProjection: \tERROR - bad type\n");
  }
  DeleteIfAllowed(pGeo);
  return pNew;
}

XOpCurveSeg2* XOpSplSeg2::_Split(CvPt2* pPoint, int32_t eContmnt) {
  if (!pPoint || !pArc2()) return nullptr;
  XGeoCurveSeg2* pPiece = pArc2()->Split(*pPoint, eContmnt, SPLIT_KEEP_START);
  if (!pPiece) return nullptr;
  if (pPiece == pArc2()) return this;
  auto* pSpline = dynamic_cast<XGeoSplineSeg2*>(pPiece);
  XOpCurveSeg2* pNew =
      pSpline ? new XOpSplSeg2(dynamic_cast<XOpSkB2*>(pSkBFind()), pSpline, nullptr, ClassObj()) : nullptr;
  DeleteIfAllowed(pPiece);
  return pNew;
}

// ---------------------------------------------------------------- spline edits

XGeoSplineSeg2* XOpSplSeg2::pSplineSeg2Get() const { return dynamic_cast<XGeoSplineSeg2*>(pArc2()); }

void XOpSplSeg2::ModifyPoint(const Position2& sPos2, int32_t iIndex) {
  XGeoSplineSeg2* p = pSplineSeg2Get();
  if (!p) return;
  p->ModifyPoint(sPos2, iIndex, XLSpline2::POINT_POSITION);
  iAttTransform(nullptr);
}

void XOpSplSeg2::DynamicModifyPoint(const Position2& sPos2, int32_t iIndex) {
  DynamicModifyPoint(sPos2, iIndex, XLSpline2::POINT_KEEP, 0);
}

void XOpSplSeg2::DynamicModifyPoint(const Position2& sPos2, int32_t iIndex, int32_t iKind, int bMoveWhole) {
  bDynamicCheck(PC_MODULE_SPL, 40, PC_NOT_DYNAMIC);
  XGeoSplineSeg2* p = pSplineSeg2Get();
  if (!p) return;
  p->ModifyPoint(sPos2, iIndex, iKind, bMoveWhole);
  iAttTransform(nullptr);
}

int32_t XOpSplSeg2::eJoinSpline(XOpSplSeg2* pOther, double dParThis, double dParOther, int32_t& riError) {
  bDynamicCheck(PC_MODULE_SPL, 50, PC_NOT_DYNAMIC);
  riError = XGeoSplineSeg2::JOIN_NO_OTHER;
  XGeoSplineSeg2* p = pSplineSeg2Get();
  if (!p) return riError;
  p->eJoinSpline(pOther ? pOther->pSplineSeg2Get() : nullptr, dParThis, dParOther, riError);
  if (riError >= 0) iAttTransform(nullptr);
  return riError;
}

int32_t XOpSplSeg2::eJoinCurve(XOpCurveSeg2* pOther, double dParThis, double dParOther, int32_t& riError) {
  bDynamicCheck(PC_MODULE_SPL, 51, PC_NOT_DYNAMIC);
  riError = XGeoSplineSeg2::JOIN_NO_OTHER;
  XGeoSplineSeg2* p = pSplineSeg2Get();
  if (!p || !pOther || pOther == this || !pOther->pArc2()) return riError;
  // The other curve as a spline running the same way; its parameter is
  // carried over by the relative place on the curve.
  const XGeoCurveSeg2* pSource = pOther->pArc2();
  auto* pTemp = new XGeoSplineSeg2(pSource->pPlaneGet(), pSource, 1, 0.0);
  const double dRel = pSource->dRelParOf(dParOther);
  p->eJoinSpline(pTemp, dParThis, pTemp->dParAt(dRel), riError);
  DeleteIfAllowed(pTemp);
  if (riError >= 0) iAttTransform(nullptr);
  return riError;
}

void XOpSplSeg2::ModifyAdd(const Position2& sPos2, int bAtStart) {
  XGeoSplineSeg2* p = pSplineSeg2Get();
  if (!p) return;
  p->ModifyAdd(sPos2, bAtStart);
  iAttTransform(nullptr);
}

int XOpSplSeg2::ModifyArc(const XGeoSplineSeg2* pGeo) {
  ArcSet(pGeo);
  iAttTransform(nullptr);
  return 0;
}

int XOpSplSeg2::ArcReplace(const XGeoSplineSeg2* pGeo) {
  ArcSet(pGeo);
  return 0;
}

int32_t XOpSplSeg2::iClosestVertex(const Position2& sPos2) const {
  const XGeoSplineSeg2* p = pSplineSeg2Get();
  return p ? p->iClosestVertex(sPos2) : 0;
}

int32_t XOpSplSeg2::iClosestSpan(const Position2& sPos2) const {
  const XGeoSplineSeg2* p = pSplineSeg2Get();
  return p ? p->iClosestSpan(sPos2) : 0;
}

// ---------------------------------------------------------------- queries of a dynamic phase

bool XOpSplSeg2::bDynamicQueryCheck(int iLine, const char* pcDetail) const {
  if (i4OperationType() != 0) return true;
  XERROR(PC_MODULE_SPL, iLine, ErrInternalPreCondition, pcDetail);
  return false;
}

bool XOpSplSeg2::eByIpn() const {
  bDynamicQueryCheck(60, ">>> XOpSplSeg2::eByIpn: \tERROR - must be dynamic\n");
  const XGeoSplineSeg2* p = pSplineSeg2Get();
  return p && p->eByIpn();
}

int32_t XOpSplSeg2::iNum() const {
  bDynamicQueryCheck(61, ">>> XOpSplSeg2::iNum: \tERROR - must be dynamic\n");
  const XGeoSplineSeg2* p = pSplineSeg2Get();
  return p ? p->iNum() : 0;
}

Position2 XOpSplSeg2::sPos2Ctl(int32_t iIndex) const {
  bDynamicQueryCheck(62, ">>> XOpSplSeg2::sPos2Ctl: \tERROR - must be dynamic\n");
  const XGeoSplineSeg2* p = pSplineSeg2Get();
  return p ? p->sPos2Ctl(iIndex) : Position2();
}

Position2 XOpSplSeg2::sPos2Ipn(int32_t iIndex) const {
  bDynamicQueryCheck(63, ">>> XOpSplSeg2::sPos2Ipn: \tERROR - must be dynamic\n");
  const XGeoSplineSeg2* p = pSplineSeg2Get();
  return p ? p->sPos2Ipn(iIndex) : Position2();
}
