#include "opengine/opengine/XOpCirSeg2.h"

#include "kernel/cadkernel/geometry/CvPt2.h"
#include "kernel/cadkernel/geometry/XGeoCircleSeg2.h"
#include "kernel/cadkernel/geometry/XGeoEllipseSeg2.h"
#include "kernel/cadkernel/geometry/XGeoStraightSeg2.h"
#include "kernel/cadkernel/geometry/XLCircle2.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/geometry/XTransform2.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "opengine/opengine/OpCurveTools.h"
#include "opengine/opengine/XOpEllSeg2.h"
#include "opengine/opengine/XOpSkB2.h"
#include "opengine/opengine/XOpStraSeg2.h"

XCLASS_DEFINE_STORED(XOpCirSeg2, "XOpCirSeg2", XOpCurveSeg2, 1);

namespace {

const XPlane* pBoardPlane(XOpSkB2* pSkB) { return pSkB ? &pSkB->rPlane() : nullptr; }

XGeoCurveSeg2* pNewCircle(XOpSkB2* pSkB, const Position2& sCentre, double dRadius, const Angle& sStart,
                          const AngleRel& sWidth) {
  return new XGeoCircleSeg2(pBoardPlane(pSkB), sCentre, dRadius, sStart.dGet(), sWidth.dGet());
}

const XLCircle2* pCircleOf(const XGeoCurveSeg2& rGeometry) {
  return rGeometry.bIsKindOf(XGeoCircleSeg2::ClassObj()) ? static_cast<const XGeoCircleSeg2&>(rGeometry).pCircle()
                                                          : nullptr;
}

}  // namespace

XOpCirSeg2::AutomationHooks& XOpCirSeg2::rAutomationHooks() {
  static AutomationHooks s_hooks;
  return s_hooks;
}

// ---------------------------------------------------------------- construction

XOpCirSeg2::XOpCirSeg2(XOpSkB2* pSkB, const Position2& sCentre, double dRadius, const Angle& sStart,
                       const AngleRel& sWidth, const Angle* pAngleHoriz, XLayer* pLayer, XClass* pCls)
    : Loggable(LOG_ON), XOpCurveSeg2(pSkB, pNewCircle(pSkB, sCentre, dRadius, sStart, sWidth), pLayer, pCls) {
  _stCir.sPos2Center = sCentre;
  _stCir.dRadius = dRadius;
  _stCir.sAngleHoriz = pAngleHoriz ? *pAngleHoriz : Angle();
  _stCir.sAngleStart = sStart;
  _stCir.sAngleWidth = sWidth;
}

XOpCirSeg2::XOpCirSeg2(XOpSkB2* pSkB, const Position2& sCentre, double dRadius, XLayer* pLayer, XClass* pCls)
    : XOpCirSeg2(pSkB, sCentre, dRadius, Angle(D_ANGLE_ZERO), AngleRel(D_ANGLE_FULL), nullptr, pLayer, pCls) {}

XOpCirSeg2::XOpCirSeg2(XOpSkB2* pSkB, const XGeoCurveSeg2& rGeometry, const Angle& sAngleHoriz, const Angle& sStart,
                       const AngleRel& sWidth, XLayer* pLayer, XClass* pCls)
    : Loggable(LOG_ON), XOpCurveSeg2(pSkB, rGeometry.pClone(), pLayer, pCls) {
  if (const XLCircle2* pCircle = pCircleOf(rGeometry)) {
    _stCir.sPos2Center = pCircle->sPos2Center();
    _stCir.dRadius = pCircle->dRadius();
  }
  _stCir.sAngleHoriz = sAngleHoriz;
  _stCir.sAngleStart = sStart;
  _stCir.sAngleWidth = sWidth;
}

XOpCirSeg2::XOpCirSeg2(XOpSkB2* pSkB, const XGeoCurveSeg2& rGeometry, XLayer* pLayer, XClass* pCls)
    : Loggable(LOG_ON), XOpCurveSeg2(pSkB, rGeometry.pClone(), pLayer, pCls) {
  if (const XLCircle2* pCircle = pCircleOf(rGeometry)) {
    _stCir.sPos2Center = pCircle->sPos2Center();
    _stCir.dRadius = pCircle->dRadius();
    _stCir.sAngleHoriz = pCircle->sAngleRef();
  }
  _stCir.sAngleStart = Angle(D_ANGLE_ZERO);
  _stCir.sAngleWidth = AngleRel(D_ANGLE_FULL);
  if (rGeometry.eArcType() != periodic_Arc) {
    _stCir.sAngleStart = rGeometry.sAngleStartArc();
    _stCir.sAngleWidth = rGeometry.sAngleRelSweep();
  }
}

XOpCirSeg2::XOpCirSeg2(const XOpCirSeg2& rOther, GeoCopyTag)
    : Loggable(LOG_ON), XOpCurveSeg2(rOther, GeoCopyTag()), _stCir(rOther._stCir) {}

XOpCirSeg2::XOpCirSeg2(const XOpCirSeg2& rOther, ShallowTag)
    : Loggable(LOG_ON), XOpCurveSeg2(rOther, ShallowTag()), _stCir(rOther._stCir) {}

template <class Stream>
void XOpCirSeg2::ReadValues(Stream& rStream) {
  OpGeometryClassCheck(pArc2(), XGeoCircleSeg2::ClassObj(), "XOpCirSeg2");
  AttRead(rStream);
  _stCir = CirSegState();
  rStream >> _stCir.sPos2Center >> _stCir.dRadius >> _stCir.sAngleHoriz >> _stCir.sAngleStart >> _stCir.sAngleWidth;
}

XOpCirSeg2::XOpCirSeg2(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpCurveSeg2(rStream, w2Version, pCls) {
  ReadValues(rStream);
}

XOpCirSeg2::XOpCirSeg2(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpCurveSeg2(rStream, w2Version, pCls) {
  ReadValues(rStream);
}

// ---------------------------------------------------------------- XObject

void XOpCirSeg2::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  _stCir.sPos2Center.Dump("sPos2Center");
  DebugPrintf("_dRadius = %f ", _stCir.dRadius);
  _stCir.sAngleHoriz.Dump("_sAngleHoriz");
  _stCir.sAngleStart.Dump("_sAngleStart");
  _stCir.sAngleWidth.Dump("_sAngleWidth");
  PrintTail(pcHeading);
}

XObject* XOpCirSeg2::ShallowCopy() const { return new XOpCirSeg2(*this, ShallowTag()); }

void XOpCirSeg2::StoreObjData(XBStream& rStream) {
  XOpCurveSeg2::StoreObjData(rStream);
  AttStore(rStream);
  rStream << _stCir.sPos2Center << _stCir.dRadius << _stCir.sAngleHoriz << _stCir.sAngleStart << _stCir.sAngleWidth;
}

void XOpCirSeg2::StoreObjData(XAStream& rStream) {
  XOpCurveSeg2::StoreObjData(rStream);
  AttStore(rStream);
  ExactDoubleFormat format(rStream);
  rStream << _stCir.sPos2Center << NewLine << _stCir.dRadius << NewLine << _stCir.sAngleHoriz << NewLine
          << _stCir.sAngleStart << NewLine << _stCir.sAngleWidth << NewLine;
}

// ---------------------------------------------------------------- element protocol

XOpElement2* XOpCirSeg2::pCopy() const { return new XOpCirSeg2(*this, GeoCopyTag()); }

void XOpCirSeg2::Modify(const XTransform2& rTransform) {
  LogChange();
  TransformApply(rTransform);
}

void XOpCirSeg2::DynamicModify(const XTransform2& rTransform) {
  bDynamicCheck(PC_MODULE, 10, ">>> XOpCirSeg2::DynamicModify: \tERROR - is not dynamic\n");
  TransformApply(rTransform);
}

int XOpCirSeg2::TransformValues(const XTransform2& rTransform, Position2& rCentre, double& rdRadius, Angle& rStart,
                                AngleRel& rWidth) {
  const Vector2 vStart = rTransform.vMap(Vector2(rStart, 1.0));
  rdRadius *= vStart.dLength();
  rStart = OpAngleOf(vStart);
  rCentre = rTransform.sMap(rCentre);
  if (!rTransform.bPreservesOrientation()) rWidth = -rWidth;
  return 0;
}

void XOpCirSeg2::TransformApply(const XTransform2& rTransform) {
  TransformValues(rTransform, _stCir.sPos2Center, _stCir.dRadius, _stCir.sAngleStart, _stCir.sAngleWidth);
  // The carrier's reference direction follows the map; a mirror turns its
  // orientation over.
  UnitVec2 uRef;
  int bCcw = 1;
  if (const XLCircle2* pCircle = pArc2() ? pCircleOf(*pArc2()) : nullptr) {
    uRef = pCircle->uRef();
    bCcw = pCircle->bCounterClockwise();
  }
  const Vector2 vRef = rTransform.vMap(Vector2(uRef.x, uRef.y));
  double dLength = 0.0;
  const UnitVec2 uNew(vRef.x, vRef.y, dLength);
  if (dLength > 0.0) uRef = uNew;
  if (!rTransform.bPreservesOrientation()) bCcw = bCcw ? 0 : 1;
  GeometryFromValues(uRef, bCcw);
  OpAttTransform2(*this, pPlaneGet(), &rTransform);
}

XOpCurveSeg2& XOpCirSeg2::operator=(const XOpCurveSeg2& rOther) {
  if (rOther.pClassOf() != ClassObj()) {
    // Only the values of another arc can be taken: an element of another
    // class has none of them.
    XERROR(PC_MODULE, 1, ErrInternalPreCondition,
           ">>> XOpCirSeg2::operator =: \tERROR - right hand side not a XOpCirSeg2\n");
    return *this;
  }
  const auto& r = static_cast<const XOpCirSeg2&>(rOther);
  if (&r == this) return *this;
  LogChange();
  _stCir = r._stCir;
  ArcSet(r.pArc2());
  return *this;
}

XOpCurveSeg2* XOpCirSeg2::pElementOfGeometry(XOpSkB2* pTarget, const XGeoCurveSeg2& rGeometry, XLayer* pLayer,
                                             const char* pcBadType) {
  const XClass* pCls = rGeometry.pClassOf();
  if (pCls == XGeoCircleSeg2::ClassObj()) return new XOpCirSeg2(pTarget, rGeometry, pLayer);
  if (pCls == XGeoEllipseSeg2::ClassObj()) return new XOpEllSeg2(pTarget, rGeometry, pLayer);
  if (pCls == XGeoStraightSeg2::ClassObj()) return new XOpStraSeg2(pTarget, rGeometry, pLayer);
  XERROR(PC_MODULE, 2, ErrInternalInconsistent, pcBadType);
  return nullptr;
}

XOpCurveSeg2* XOpCirSeg2::pProjection(XOpSkB2* pTarget, XLayer* pLayer) {
  if (!pTarget || pSkBFind() == pTarget || !pArc2()) return nullptr;
  XGeoCurveSeg2* pProjected = pArc2()->pProjection(pTarget->rPlane());
  if (!pProjected) return nullptr;
  XOpCurveSeg2* pNew =
      pElementOfGeometry(pTarget, *pProjected, pLayer, ">>> XOpCirSeg2::pProjection: \tERROR - bad type\n");
  // The new element holds a copy of its own.
  DeleteIfAllowed(pProjected);
  return pNew;
}

void XOpCirSeg2::SplitSweeps(const Angle& sStart, const AngleRel& sWidth, const Angle& sSplit, AngleRel& rq,
                             AngleRel& rRest) {
  rq = AngleRel(sSplit.dGet() - sStart.dGet());
  if (sWidth.dGet() < 0.0)
    rq.MakeNegativeTurn();
  else
    rq.MakePositiveTurn();
  rRest = AngleRel(sWidth.dGet() - rq.dGet());
}

XOpCurveSeg2* XOpCirSeg2::_Split(CvPt2* pPoint, int32_t eContmnt) {
  if (!pPoint || !pArc2()) return nullptr;
  auto* pSkB = dynamic_cast<XOpSkB2*>(pSkBFind());
  const Position2 sSplit = pPoint->sPos2();
  const bool bMatch = eWidthMatchesSweep();
  XGeoCurveSeg2* pPiece = pArc2()->Split(*pPoint, eContmnt, SPLIT_KEEP_START);
  if (!pPiece) return nullptr;
  pPiece->UnshareCarrier();
  const Angle sSplitAngle = OpAngleOf(sSplit - _stCir.sPos2Center);
  LogChange();
  if (pPiece == pArc2()) {
    // A whole circle opened at the point.
    _stCir.sAngleStart = sSplitAngle;
    return this;
  }
  AngleRel q, rest;
  SplitSweeps(_stCir.sAngleStart, _stCir.sAngleWidth, sSplitAngle, q, rest);
  XOpCirSeg2* pNew;
  if (bMatch) {
    pNew = new XOpCirSeg2(pSkB, *pPiece, _stCir.sAngleHoriz, sSplitAngle, rest, nullptr);
    _stCir.sAngleWidth = q;
  } else {
    // The geometry runs against the values: its kept part is the end of
    // the arc.
    pNew = new XOpCirSeg2(pSkB, *pPiece, _stCir.sAngleHoriz, _stCir.sAngleStart, q, nullptr);
    _stCir.sAngleStart = sSplitAngle;
    _stCir.sAngleWidth = rest;
  }
  DeleteIfAllowed(pPiece);
  return pNew;
}

// ---------------------------------------------------------------- values

void XOpCirSeg2::Modify(const Position2& sCentre, double dRadius, const Angle& sStart, const AngleRel& sWidth) {
  LogChange();
  ValuesApply(sCentre, dRadius, sStart, sWidth);
}

void XOpCirSeg2::DynamicModify(const Position2& sCentre, double dRadius, const Angle& sStart,
                               const AngleRel& sWidth) {
  bDynamicCheck(PC_MODULE, 10, ">>> XOpCirSeg2::DynamicModify: \tERROR - is not dynamic\n");
  ValuesApply(sCentre, dRadius, sStart, sWidth);
}

void XOpCirSeg2::ValuesApply(const Position2& sCentre, double dRadius, const Angle& sStart, const AngleRel& sWidth) {
  _stCir.sPos2Center = sCentre;
  _stCir.dRadius = dRadius;
  _stCir.sAngleHoriz = Angle(D_ANGLE_ZERO);
  _stCir.sAngleStart = sStart;
  _stCir.sAngleWidth = sWidth;
  GeometryFromValues();
  OpAttTransform2(*this, pPlaneGet(), nullptr);
}

bool XOpCirSeg2::eWidthMatchesSweep() const {
  if (!pArc2()) return false;
  return bOpSameSweep(_stCir.sAngleWidth.dGet(), pArc2()->sAngleRelSweep().dGet());
}

void XOpCirSeg2::GeometryFromValues() {
  if (!pArc2() || !pArc2()->bIsKindOf(XGeoCircleSeg2::ClassObj())) return;
  static_cast<XGeoCircleSeg2*>(pArc2())->Set(nullptr, _stCir.sPos2Center, _stCir.dRadius,
                                             _stCir.sAngleStart.dGet(), _stCir.sAngleWidth.dGet());
}

void XOpCirSeg2::GeometryFromValues(const UnitVec2& uRef, int bCounterClockwise) {
  if (!pArc2() || !pArc2()->bIsKindOf(XGeoCircleSeg2::ClassObj())) return;
  static_cast<XGeoCircleSeg2*>(pArc2())->Set(nullptr, _stCir.sPos2Center, _stCir.dRadius,
                                             _stCir.sAngleStart.dGet(), _stCir.sAngleWidth.dGet(), uRef,
                                             bCounterClockwise);
}
