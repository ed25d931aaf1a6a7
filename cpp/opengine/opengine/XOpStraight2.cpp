#include "opengine/opengine/XOpStraight2.h"

#include "kernel/cadkernel/geometry/CurveMinDistance.h"
#include "kernel/cadkernel/geometry/CvPt2.h"
#include "kernel/cadkernel/geometry/XGeoStraightSeg2.h"
#include "kernel/cadkernel/geometry/XLStraight2.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/geometry/XTransform2.h"
#include "kernel/syskernel/arithmetic/Resolution.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "opengine/opengine/OpCurveTools.h"
#include "opengine/opengine/XOpPoint2.h"
#include "opengine/opengine/XOpSkB2.h"

XCLASS_DEFINE_STORED(XOpStraight2, "XOpStraight2", XOpCurveSeg2, 2);

namespace {

UnitVec2 uUnitOf(const Vector2& v) {
  double dLength = 0.0;
  const UnitVec2 u(v.x, v.y, dLength);
  return dLength > 0.0 ? u : UnitVec2();
}

XGeoCurveSeg2* pNewLine(XOpSkB2* pSkB, const Position2& sPoint, const Vector2& sDir) {
  return new XGeoStraightSeg2(pSkB ? &pSkB->rPlane() : nullptr, sPoint, uUnitOf(sDir));
}

}  // namespace

XOpStraight2::AutomationHooks& XOpStraight2::rAutomationHooks() {
  static AutomationHooks s_hooks;
  return s_hooks;
}

// ---------------------------------------------------------------- construction

XOpStraight2::XOpStraight2(XOpSkB2* pSkB, const Position2& sPoint, const Vector2& sDir, XLayer* pLayer, XClass* pCls)
    : Loggable(LOG_ON), XOpCurveSeg2(pSkB, pNewLine(pSkB, sPoint, sDir), pLayer, pCls) {
  _stStr.sPos2Point = sPoint;
  _stStr.sVec2Dir = sDir;
}

XOpStraight2::XOpStraight2(const XOpStraight2& rOther, GeoCopyTag)
    : Loggable(LOG_ON), XOpCurveSeg2(rOther, GeoCopyTag()), _stStr(rOther._stStr) {}

XOpStraight2::XOpStraight2(const XOpStraight2& rOther, ShallowTag)
    : Loggable(LOG_ON), XOpCurveSeg2(rOther, ShallowTag()), _stStr(rOther._stStr) {}

template <class Stream>
void XOpStraight2::ReadValues(Stream& rStream, uint16_t w2Version) {
  OpGeometryClassCheck(pArc2(), XGeoStraightSeg2::ClassObj(), "XOpStraight2");
  AttRead(rStream);
  _stStr = StraightState();
  rStream >> _stStr.sPos2Point >> _stStr.sVec2Dir;
  if (w2Version < 2) {
    // Version 1 kept one more number here; nothing uses it any more.
    int32_t iDropped = 0;
    rStream >> iDropped;
  }
}

XOpStraight2::XOpStraight2(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpCurveSeg2(rStream, w2Version, pCls) {
  ReadValues(rStream, rStream.w2VersionOf(ClassObj()));
}

XOpStraight2::XOpStraight2(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpCurveSeg2(rStream, w2Version, pCls) {
  ReadValues(rStream, rStream.w2VersionOf(ClassObj()));
}

// ---------------------------------------------------------------- XObject

void XOpStraight2::Print(const char* pcHeading) const {
  // This class writes its own line before the base dump.
  DebugDumpBegin(pcHeading);
  DebugPrintf("# XOpStraight2");
  XOpCurveSeg2::Print(nullptr);
  DebugDumpEnd(pcHeading);
}

XObject* XOpStraight2::ShallowCopy() const { return new XOpStraight2(*this, ShallowTag()); }

void XOpStraight2::StoreObjData(XBStream& rStream) {
  XOpCurveSeg2::StoreObjData(rStream);
  AttStore(rStream);
  rStream << _stStr.sPos2Point << _stStr.sVec2Dir;
}

void XOpStraight2::StoreObjData(XAStream& rStream) {
  XOpCurveSeg2::StoreObjData(rStream);
  AttStore(rStream);
  ExactDoubleFormat format(rStream);
  rStream << _stStr.sPos2Point << NewLine << _stStr.sVec2Dir << NewLine;
}

// ---------------------------------------------------------------- attribute owner

void XOpStraight2::ChangeContext(XContextChg* pEvent) {
  // Symbol context changes (which register the straights they reach) come
  // with the symbols; every message goes to the attributes.
  AttrOwner::ChangeContext(pEvent);
}

// ---------------------------------------------------------------- element protocol

XOpElement2* XOpStraight2::pCopy() const { return new XOpStraight2(*this, GeoCopyTag()); }

int XOpStraight2::TransformValues(const XTransform2& rTransform, Position2& rPoint, Vector2& rDir) {
  rPoint = rTransform.sMap(rPoint);
  rDir = rTransform.vMap(rDir);
  return 0;
}

void XOpStraight2::TransformApply(const XTransform2& rTransform) {
  TransformValues(rTransform, _stStr.sPos2Point, _stStr.sVec2Dir);
  GeometryFromValues();
  OpAttTransform2(*this, pPlaneGet(), &rTransform);
}

void XOpStraight2::Modify(const XTransform2& rTransform) {
  LogChange();
  TransformApply(rTransform);
}

void XOpStraight2::DynamicModify(const XTransform2& rTransform) {
  bDynamicCheck(PC_MODULE, 10, "\nXOpStraight2::DynamicModify: - is not dynamic\n");
  TransformApply(rTransform);
}

void XOpStraight2::Modify(const Position2& sPoint, const Vector2& sDir) {
  LogChange();
  _stStr.sPos2Point = sPoint;
  _stStr.sVec2Dir = sDir;
  GeometryFromValues();
  OpAttTransform2(*this, pPlaneGet(), nullptr);
}

double XOpStraight2::dDistancePoint(const XOpElement2* pPoint) const {
  Position2 sPos2;
  if (!pPoint || !pPoint->bPointPositionGet(sPos2) || !pArc2() || !pArc2()->pCarrier()) return 0.0;
  bPlanesCheck(pPoint, PC_MODULE, 2, "XOpCurveSeg2::dDistance: different planes");
  CvPt2* pClosest = pArc2()->pCarrier()->pCvPt2ClosestTo(sPos2);
  if (!pClosest) return 0.0;
  const double d = (pClosest->sPos2() - sPos2).dLength();
  DeleteIfAllowed(pClosest);
  return dDistanceResult(d);
}

XOpCurveSeg2& XOpStraight2::operator=(const XOpCurveSeg2& rOther) {
  if (rOther.pClassOf() != ClassObj()) {
    // An element of another class has no point and direction to take.
    XERROR(PC_MODULE, 1, ErrInternalPreCondition, "\nXOpStraight2::operator =: right hand side not a XOpStraight2\n");
    return *this;
  }
  const auto& r = static_cast<const XOpStraight2&>(rOther);
  if (&r == this) return *this;
  LogChange();
  _stStr = r._stStr;
  ArcSet(r.pArc2());
  return *this;
}

XOpCurveSeg2* XOpStraight2::pProjection(XOpSkB2*, XLayer*) { return nullptr; }

XOpCurveSeg2* XOpStraight2::_Split(CvPt2*, int32_t) { return nullptr; }

double XOpStraight2::dDistance(const XOpCurveSeg2* pOther, Position2& rOnThis, Position2& rOnOther) const {
  if (!pOther || !pArc2() || !pOther->pArc2()) return 0.0;
  bPlanesCheck(pOther, PC_MODULE, 3, "XOpCurveSeg2::dDistance: different planes");
  const auto* pLine = static_cast<const XLStraight2*>(pArc2()->pCarrier());
  CurveMinDistRec rec;
  if (pOther->bIsKindOf(ClassObj())) {
    CurveMinDistance::bCompute(pLine, pOther->pArc2()->pCarrier(), rec);
  } else {
    // The segment first, the line second: the pair comes back swapped.
    CurveMinDistance::bCompute(pOther->pArc2(), pLine, rec);
    rec.Swap();
  }
  rOnThis = rec.sPos2First;
  rOnOther = rec.sPos2Second;
  return rec.dDistance;
}

double XOpStraight2::dLength() const { return -1.0; }

void XOpStraight2::GeometryFromValues() {
  XGeoCurveSeg2* pGeo = pArc2();
  if (!pGeo || !pGeo->pCarrier() || !pGeo->pCarrier()->bIsKindOf(XLStraight2::ClassObj())) return;
  static_cast<XLStraight2*>(pGeo->pCarrier())->Reset(_stStr.sPos2Point, _stStr.sPos2Point + _stStr.sVec2Dir);
  if (pGeo->eArcType() != infinite_Arc) pGeo->eModify(infinite_Arc, nullptr, nullptr);
}
