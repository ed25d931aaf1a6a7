#include "opengine/opengine/XOpStraSeg2.h"

#include "kernel/cadkernel/geometry/CvPt2.h"
#include "kernel/cadkernel/geometry/XGeoStraightSeg2.h"
#include "kernel/cadkernel/geometry/XLStraight2.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/geometry/XTransform2.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "opengine/opengine/OpCurveTools.h"
#include "opengine/opengine/OpMessages.h"
#include "opengine/opengine/XOpSkB2.h"

XCLASS_DEFINE_STORED(XOpStraSeg2, "XOpStraSeg2", XOpCurveSeg2, 1);

namespace {

XGeoCurveSeg2* pNewSegment(XOpSkB2* pSkB, const Position2& sStart, const Position2& sEnd) {
  return new XGeoStraightSeg2(pSkB ? &pSkB->rPlane() : nullptr, sStart, sEnd);
}

// The segment of the carrier over the interval; the carrier must lie on the
// board's plane. Checked before anything is built, so that a refusal leaves
// nothing behind.
XGeoCurveSeg2* pNewSegmentOnInterval(XOpSkB2* pSkB, XLStraight2* pCarrier, double dParStart, double dParEnd) {
  const XPlane* pCarrierPlane = pCarrier ? pCarrier->pPlaneGet() : nullptr;
  if (!pCarrier || (pSkB && (!pCarrierPlane || !pCarrierPlane->IsEqual(&pSkB->rPlane())))) {
    rMsgStack().Push(XOpStraSeg2::PC_MODULE, 1, ErrIntOpInconsistent.pcMsg());
    RaiseException(RAISE_OPENGINE);
  }
  return new XGeoStraightSeg2(pCarrier, dParStart, dParEnd);
}

}  // namespace

XOpStraSeg2::AutomationHooks& XOpStraSeg2::rAutomationHooks() {
  static AutomationHooks s_hooks;
  return s_hooks;
}

// ---------------------------------------------------------------- construction

XOpStraSeg2::XOpStraSeg2(XOpSkB2* pSkB, const Position2& sStart, const Position2& sEnd, XLayer* pLayer,
                         XClass* pCls)
    : Loggable(LOG_ON), XOpCurveSeg2(pSkB, pNewSegment(pSkB, sStart, sEnd), pLayer, pCls) {
  _stSeg.sPos2Start = sStart;
  _stSeg.sPos2End = sEnd;
}

XOpStraSeg2::XOpStraSeg2(XOpSkB2* pSkB, XLStraight2* pCarrier, const Position2& sStart, const Position2& sEnd,
                         XLayer* pLayer, XClass* pCls)
    : Loggable(LOG_ON), XOpCurveSeg2(pSkB, new XGeoStraightSeg2(pCarrier, sStart, sEnd), pLayer, pCls) {
  _stSeg.sPos2Start = sStart;
  _stSeg.sPos2End = sEnd;
}

XOpStraSeg2::XOpStraSeg2(XOpSkB2* pSkB, XLStraight2* pCarrier, double dParStart, double dParEnd, XLayer* pLayer,
                         XClass* pCls)
    : Loggable(LOG_ON),
      XOpCurveSeg2(pSkB, pNewSegmentOnInterval(pSkB, pCarrier, dParStart, dParEnd), pLayer, pCls) {
  _stSeg.sPos2Start = pArc2()->sPos2Start();
  _stSeg.sPos2End = pArc2()->sPos2End();
}

XOpStraSeg2::XOpStraSeg2(XOpSkB2* pSkB, const XGeoCurveSeg2& rGeometry, XLayer* pLayer, XClass* pCls)
    : Loggable(LOG_ON), XOpCurveSeg2(pSkB, rGeometry.pClone(), pLayer, pCls) {
  _stSeg.sPos2Start = rGeometry.sPos2Start();
  _stSeg.sPos2End = rGeometry.sPos2End();
}

XOpStraSeg2::XOpStraSeg2(const XOpStraSeg2& rOther, GeoCopyTag)
    : Loggable(LOG_ON), XOpCurveSeg2(rOther, GeoCopyTag()), _stSeg(rOther._stSeg) {}

XOpStraSeg2::XOpStraSeg2(const XOpStraSeg2& rOther, ShallowTag)
    : Loggable(LOG_ON), XOpCurveSeg2(rOther, ShallowTag()), _stSeg(rOther._stSeg) {}

template <class Stream>
void XOpStraSeg2::ReadValues(Stream& rStream) {
  OpGeometryClassCheck(pArc2(), XGeoStraightSeg2::ClassObj(), "XOpStraSeg2");
  AttRead(rStream);
  _stSeg = StraSegState();
  rStream >> _stSeg.sPos2Start >> _stSeg.sPos2End;
}

XOpStraSeg2::XOpStraSeg2(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpCurveSeg2(rStream, w2Version, pCls) {
  ReadValues(rStream);
}

XOpStraSeg2::XOpStraSeg2(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpCurveSeg2(rStream, w2Version, pCls) {
  ReadValues(rStream);
}

// ---------------------------------------------------------------- XObject

void XOpStraSeg2::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  _stSeg.sPos2Start.Dump("_sPos2Start");
  _stSeg.sPos2End.Dump("_sPos2End");
  PrintTail(pcHeading);
}

XObject* XOpStraSeg2::ShallowCopy() const { return new XOpStraSeg2(*this, ShallowTag()); }

void XOpStraSeg2::StoreObjData(XBStream& rStream) {
  XOpCurveSeg2::StoreObjData(rStream);
  AttStore(rStream);
  rStream << _stSeg.sPos2Start << _stSeg.sPos2End;
}

void XOpStraSeg2::StoreObjData(XAStream& rStream) {
  XOpCurveSeg2::StoreObjData(rStream);
  AttStore(rStream);
  ExactDoubleFormat format(rStream);
  rStream << _stSeg.sPos2Start << NewLine << _stSeg.sPos2End << NewLine;
}

// ---------------------------------------------------------------- element protocol

XOpElement2* XOpStraSeg2::pCopy() const { return new XOpStraSeg2(*this, GeoCopyTag()); }

int XOpStraSeg2::TransformPositions(const XTransform2& rTransform, Position2& rStart, Position2& rEnd) {
  rStart = rTransform.sMap(rStart);
  rEnd = rTransform.sMap(rEnd);
  return 0;
}

void XOpStraSeg2::TransformApply(const XTransform2& rTransform) {
  TransformPositions(rTransform, _stSeg.sPos2Start, _stSeg.sPos2End);
  GeometryFromValues();
  OpAttTransform2(*this, pPlaneGet(), &rTransform);
}

void XOpStraSeg2::Modify(const XTransform2& rTransform) {
  LogChange();
  TransformApply(rTransform);
}

void XOpStraSeg2::DynamicModify(const XTransform2& rTransform) {
  bDynamicCheck(PC_MODULE, 10, ">>> XOpStraSeg2::DynamicModify: \tERROR - is not dynamic\n");
  TransformApply(rTransform);
}

XOpCurveSeg2& XOpStraSeg2::operator=(const XOpCurveSeg2& rOther) {
  if (rOther.pClassOf() != ClassObj()) {
    // An element of another class has no end positions to take.
    XERROR(PC_MODULE, 2, ErrInternalPreCondition,
           ">>> XOpStraSeg2::operator =: \tERROR - right hand side not a XOpStraSeg2\n");
    return *this;
  }
  const auto& r = static_cast<const XOpStraSeg2&>(rOther);
  if (&r == this) return *this;
  LogChange();
  _stSeg = r._stSeg;
  ArcSet(r.pArc2());
  return *this;
}

XOpCurveSeg2* XOpStraSeg2::pProjection(XOpSkB2* pTarget, XLayer* pLayer) {
  if (!pTarget || pSkBFind() == pTarget || !pArc2()) return nullptr;
  XGeoCurveSeg2* pProjected = pArc2()->pProjection(pTarget->rPlane());
  if (!pProjected) return nullptr;
  auto* pNew = new XOpStraSeg2(pTarget, *pProjected, pLayer);
  DeleteIfAllowed(pProjected);
  return pNew;
}

XOpCurveSeg2* XOpStraSeg2::_Split(CvPt2* pPoint, int32_t eContmnt) {
  if (!pPoint || !pArc2()) return nullptr;
  const Position2 sSplit = pPoint->sPos2();
  XGeoCurveSeg2* pPiece = pArc2()->Split(*pPoint, eContmnt, SPLIT_KEEP_START);
  if (!pPiece) return nullptr;
  pPiece->UnshareCarrier();
  auto* pSkB = dynamic_cast<XOpSkB2*>(pSkBFind());
  auto* pNew = new XOpStraSeg2(pSkB, static_cast<XLStraight2*>(pPiece->pCarrier()), sSplit, _stSeg.sPos2End, nullptr);
  LogChange();
  _stSeg.sPos2End = sSplit;
  DeleteIfAllowed(pPiece);
  return pNew;
}

// ---------------------------------------------------------------- the two ends

void XOpStraSeg2::Modify(const Position2& sStart, const Position2& sEnd) {
  LogChange();
  EndsApply(sStart, sEnd);
}

void XOpStraSeg2::DynamicModify(const Position2& sStart, const Position2& sEnd) {
  bDynamicCheck(PC_MODULE, 10, ">>> XOpStraSeg2::DynamicModify: \tERROR - is not dynamic\n");
  EndsApply(sStart, sEnd);
}

void XOpStraSeg2::EndsApply(const Position2& sStart, const Position2& sEnd) {
  // The similarity carrying the old ends onto the new ones, for this one
  // use: not logged. None for a segment of length 0.
  XTransform2 similarity(XTransform2::ClassObj(), LOG_OFF);
  const Vector2 vOld = _stSeg.sPos2End - _stSeg.sPos2Start;
  const bool bSimilarity = vOld * vOld >= 1e-12;
  if (bSimilarity) similarity.SetTwoPoints(_stSeg.sPos2Start, _stSeg.sPos2End, sStart, sEnd);
  _stSeg.sPos2Start = sStart;
  _stSeg.sPos2End = sEnd;
  GeometryFromValues();
  OpAttTransform2(*this, pPlaneGet(), bSimilarity ? &similarity : nullptr);
}

void XOpStraSeg2::GeometryFromValues() {
  if (!pArc2() || !pArc2()->bIsKindOf(XGeoStraightSeg2::ClassObj())) return;
  static_cast<XGeoStraightSeg2*>(pArc2())->EndsSet(_stSeg.sPos2Start, _stSeg.sPos2End);
}
