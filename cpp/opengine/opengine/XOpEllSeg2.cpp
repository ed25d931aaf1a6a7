#include "opengine/opengine/XOpEllSeg2.h"

#include <cmath>
#include <utility>

#include "kernel/cadkernel/geometry/CvPt2.h"
#include "kernel/cadkernel/geometry/XGeoEllipseSeg2.h"
#include "kernel/cadkernel/geometry/XLEllipse2.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/geometry/XTransform2.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "opengine/opengine/OpCurveTools.h"
#include "opengine/opengine/XOpCirSeg2.h"
#include "opengine/opengine/XOpSkB2.h"

XCLASS_DEFINE_STORED(XOpEllSeg2, "XOpEllSeg2", XOpCurveSeg2, 1);

namespace {

UnitVec2 uOfAngle(const Angle& a) {
  const Vector2 v(a, 1.0);
  double dLength = 0.0;
  return UnitVec2(v.x, v.y, dLength);
}

XGeoCurveSeg2* pNewEllipse(XOpSkB2* pSkB, const Position2& sCentre, double dRadHoriz, double dRadVert,
                           const Angle& sAngleHoriz, const Angle& sStart, const AngleRel& sWidth) {
  return new XGeoEllipseSeg2(pSkB ? &pSkB->rPlane() : nullptr, sCentre, dRadHoriz, dRadVert, uOfAngle(sAngleHoriz),
                             sStart.dGet(), sWidth.dGet());
}

const XLEllipse2* pEllipseOf(const XGeoCurveSeg2& rGeometry) {
  return rGeometry.bIsKindOf(XGeoEllipseSeg2::ClassObj())
             ? static_cast<const XGeoEllipseSeg2&>(rGeometry).pEllipse()
             : nullptr;
}

}  // namespace

XOpEllSeg2::AutomationHooks& XOpEllSeg2::rAutomationHooks() {
  static AutomationHooks s_hooks;
  return s_hooks;
}

// ---------------------------------------------------------------- construction

XOpEllSeg2::XOpEllSeg2(XOpSkB2* pSkB, const XGeoCurveSeg2& rGeometry, const Angle& sAngleHoriz, const Angle& sStart,
                       const AngleRel& sWidth, XLayer* pLayer, XClass* pCls)
    : Loggable(LOG_ON), XOpCurveSeg2(pSkB, rGeometry.pClone(), pLayer, pCls) {
  if (const XLEllipse2* pEllipse = pEllipseOf(rGeometry)) {
    _stEll.sPos2Center = pEllipse->sPos2Center();
    _stEll.dRadHoriz = pEllipse->dRadAxis();
    _stEll.dRadVert = pEllipse->dRadCross();
  }
  _stEll.sAngleHoriz = sAngleHoriz;
  _stEll.sAngleStart = sStart;
  _stEll.sAngleWidth = sWidth;
}

XOpEllSeg2::XOpEllSeg2(XOpSkB2* pSkB, const Position2& sCentre, double dRadHoriz, double dRadVert,
                       const Angle& sAngleHoriz, const Angle& sStart, const AngleRel& sWidth, XLayer* pLayer,
                       XClass* pCls)
    : Loggable(LOG_ON),
      XOpCurveSeg2(pSkB, pNewEllipse(pSkB, sCentre, dRadHoriz, dRadVert, sAngleHoriz, sStart, sWidth), pLayer,
                   pCls) {
  _stEll.sPos2Center = sCentre;
  _stEll.dRadHoriz = dRadHoriz;
  _stEll.dRadVert = dRadVert;
  _stEll.sAngleHoriz = sAngleHoriz;
  _stEll.sAngleStart = sStart;
  _stEll.sAngleWidth = sWidth;
}

XOpEllSeg2::XOpEllSeg2(XOpSkB2* pSkB, const Position2& sCentre, double dRadHoriz, double dRadVert,
                       const Angle& sAngleHoriz, XLayer* pLayer, XClass* pCls)
    : XOpEllSeg2(pSkB, sCentre, dRadHoriz, dRadVert, sAngleHoriz, Angle(XOpCirSeg2::D_ANGLE_ZERO),
                 AngleRel(XOpCirSeg2::D_ANGLE_FULL), pLayer, pCls) {}

XOpEllSeg2::XOpEllSeg2(XOpSkB2* pSkB, const XGeoCurveSeg2& rGeometry, XLayer* pLayer, XClass* pCls)
    : Loggable(LOG_ON), XOpCurveSeg2(pSkB, rGeometry.pClone(), pLayer, pCls) {
  if (const XLEllipse2* pEllipse = pEllipseOf(rGeometry)) {
    _stEll.sPos2Center = pEllipse->sPos2Center();
    _stEll.dRadHoriz = pEllipse->dRadAxis();
    _stEll.dRadVert = pEllipse->dRadCross();
  }
  _stEll.sAngleHoriz = rGeometry.sAngleAxis();
  _stEll.sAngleStart = Angle(XOpCirSeg2::D_ANGLE_ZERO);
  _stEll.sAngleWidth = AngleRel(XOpCirSeg2::D_ANGLE_FULL);
  if (rGeometry.eArcType() != periodic_Arc) {
    // The element's angles are directions seen from the centre.
    _stEll.sAngleStart = rGeometry.sAngleStart();
    _stEll.sAngleWidth = rGeometry.sAngleRelArc();
  }
}

XOpEllSeg2::XOpEllSeg2(const XOpEllSeg2& rOther, GeoCopyTag)
    : Loggable(LOG_ON), XOpCurveSeg2(rOther, GeoCopyTag()), _stEll(rOther._stEll) {}

XOpEllSeg2::XOpEllSeg2(const XOpEllSeg2& rOther, ShallowTag)
    : Loggable(LOG_ON), XOpCurveSeg2(rOther, ShallowTag()), _stEll(rOther._stEll) {}

template <class Stream>
void XOpEllSeg2::ReadValues(Stream& rStream) {
  OpGeometryClassCheck(pArc2(), XGeoEllipseSeg2::ClassObj(), "XOpEllSeg2");
  AttRead(rStream);
  _stEll = EllSegState();
  rStream >> _stEll.sPos2Center >> _stEll.dRadHoriz >> _stEll.dRadVert >> _stEll.sAngleHoriz >> _stEll.sAngleStart >>
      _stEll.sAngleWidth;
}

XOpEllSeg2::XOpEllSeg2(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpCurveSeg2(rStream, w2Version, pCls) {
  ReadValues(rStream);
}

XOpEllSeg2::XOpEllSeg2(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpCurveSeg2(rStream, w2Version, pCls) {
  ReadValues(rStream);
}

// ---------------------------------------------------------------- XObject

void XOpEllSeg2::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  _stEll.sPos2Center.Dump("sPos2Center");
  DebugPrintf("_dRadHoriz = %f ", _stEll.dRadHoriz);
  DebugPrintf("_dRadVert  = %f ", _stEll.dRadVert);
  _stEll.sAngleHoriz.Dump("_sAngleHoriz");
  _stEll.sAngleStart.Dump("_sAngleStart");
  _stEll.sAngleWidth.Dump("_sAngleWidth");
  PrintTail(pcHeading);
}

XObject* XOpEllSeg2::ShallowCopy() const { return new XOpEllSeg2(*this, ShallowTag()); }

void XOpEllSeg2::StoreObjData(XBStream& rStream) {
  XOpCurveSeg2::StoreObjData(rStream);
  AttStore(rStream);
  rStream << _stEll.sPos2Center << _stEll.dRadHoriz << _stEll.dRadVert << _stEll.sAngleHoriz << _stEll.sAngleStart
          << _stEll.sAngleWidth;
}

void XOpEllSeg2::StoreObjData(XAStream& rStream) {
  XOpCurveSeg2::StoreObjData(rStream);
  AttStore(rStream);
  ExactDoubleFormat format(rStream);
  rStream << _stEll.sPos2Center << NewLine << _stEll.dRadHoriz << NewLine << _stEll.dRadVert << NewLine
          << _stEll.sAngleHoriz << NewLine << _stEll.sAngleStart << NewLine << _stEll.sAngleWidth << NewLine;
}

// ---------------------------------------------------------------- element protocol

XOpElement2* XOpEllSeg2::pCopy() const { return new XOpEllSeg2(*this, GeoCopyTag()); }

void XOpEllSeg2::Modify(const XTransform2& rTransform) {
  LogChange();
  TransformApply(rTransform);
}

void XOpEllSeg2::DynamicModify(const XTransform2& rTransform) {
  bDynamicCheck(PC_MODULE, 10, ">>> XOpEllSeg2::DynamicModify: \tERROR - is not dynamic\n");
  TransformApply(rTransform);
}

bool XOpEllSeg2::TransformValues(EllSegState& v, const XTransform2& rTransform, const Position2& sGeoStart,
                                 const Position2& sGeoEnd, int32_t eArcType) {
  const bool bKeeps = rTransform.bPreservesOrientation();
  if (rTransform.bIsSimilarityFlag()) {
    const Vector2 u = rTransform.vMap(Vector2(v.sAngleHoriz, 1.0));
    const Vector2 w = rTransform.vMap(Vector2(v.sAngleStart, 1.0));
    const double s = u.dLength();
    v.dRadHoriz *= s;
    v.dRadVert *= s;
    v.sPos2Center = rTransform.sMap(v.sPos2Center);
    v.sAngleStart = OpAngleOf(w);
    v.sAngleHoriz = OpAngleOf(u);
    if (!bKeeps) v.sAngleWidth = -v.sAngleWidth;
    return true;
  }
  // The images of the two conjugate semi-diameters along and across the
  // axis span the image ellipse; its principal axes are where the pair,
  // turned by phi, stands perpendicular: tan 2phi = 2 A.B / (|A|^2 - |B|^2).
  const Vector2 u(v.sAngleHoriz, 1.0);
  const Vector2 n(-u.y, u.x);
  const Vector2 vA = rTransform.vMap(u * v.dRadHoriz);
  const Vector2 vB = rTransform.vMap(n * v.dRadVert);
  const double dScale2 = vA * vA + vB * vB;
  if (!(dScale2 > 0.0) || std::fabs(Cross(vA, vB)) <= 1e-12 * dScale2) return false;
  const double dPhi = 0.5 * std::atan2(2.0 * (vA * vB), vA * vA - vB * vB);
  const double c = std::cos(dPhi), s = std::sin(dPhi);
  const Vector2 vA2 = vA * c + vB * s;
  const Vector2 vB2 = vB * c - vA * s;

  const Position2 sCentreOld = v.sPos2Center;
  const bool bStartAtStart = bOpSameAngle(OpAngleOf(sGeoStart - sCentreOld).dGet(), v.sAngleStart.dGet());
  const bool bPositive = v.sAngleWidth.dGet() > 0.0;
  v.dRadHoriz = vA2.dLength();
  v.dRadVert = vB2.dLength();
  v.sPos2Center = rTransform.sMap(sCentreOld);
  v.sAngleHoriz = OpAngleOf(vA2);
  // The element's start is the geometry's end when the geometry runs
  // against the values.
  Position2 sStart = sGeoStart, sEnd = sGeoEnd;
  if (!bStartAtStart && bOpSameAngle(OpAngleOf(sGeoEnd - sCentreOld).dGet(), v.sAngleStart.dGet()))
    std::swap(sStart, sEnd);
  sStart = rTransform.sMap(sStart);
  sEnd = rTransform.sMap(sEnd);
  v.sAngleStart = OpAngleOf(sStart - v.sPos2Center);
  if (eArcType != full_Arc && eArcType != closed_Arc && eArcType != periodic_Arc) {
    // The mapped ends give the sweep; its sense is the old one, turned over
    // by a mirror.
    AngleRel w(OpAngleOf(sEnd - v.sPos2Center).dGet() - v.sAngleStart.dGet());
    if (bPositive == bKeeps)
      w.MakePositiveTurn();
    else
      w.MakeNegativeTurn();
    v.sAngleWidth = w;
  } else if (!bKeeps) {
    v.sAngleWidth = -v.sAngleWidth;
  }
  return true;
}

int XOpEllSeg2::bCarrierCounterClockwise() const {
  const XLEllipse2* pEllipse = pArc2() ? pEllipseOf(*pArc2()) : nullptr;
  return pEllipse ? pEllipse->bCounterClockwise() : 1;
}

void XOpEllSeg2::TransformApply(const XTransform2& rTransform) {
  int bCcw = bCarrierCounterClockwise();
  if (pArc2()) {
    if (TransformValues(_stEll, rTransform, pArc2()->sPos2Start(), pArc2()->sPos2End(), pArc2()->eArcType()) &&
        !rTransform.bPreservesOrientation())
      bCcw = bCcw ? 0 : 1;
  }
  GeometryFromValues(bCcw);
  OpAttTransform2(*this, pPlaneGet(), &rTransform);
}

XOpCurveSeg2& XOpEllSeg2::operator=(const XOpCurveSeg2& rOther) {
  if (rOther.pClassOf() != ClassObj()) {
    // Only the values of another elliptic arc can be taken: an element of
    // another class has none of them.
    XERROR(PC_MODULE, 1, ErrInternalPreCondition,
           ">>> XOpEllSeg2::operator =: \tERROR - right hand side not a XOpEllSeg2\n");
    return *this;
  }
  const auto& r = static_cast<const XOpEllSeg2&>(rOther);
  if (&r == this) return *this;
  LogChange();
  _stEll = r._stEll;
  ArcSet(r.pArc2());
  return *this;
}

XOpCurveSeg2* XOpEllSeg2::pProjection(XOpSkB2* pTarget, XLayer* pLayer) {
  if (!pTarget || pSkBFind() == pTarget || !pArc2()) return nullptr;
  XGeoCurveSeg2* pProjected = pArc2()->pProjection(pTarget->rPlane());
  if (!pProjected) return nullptr;
  XOpCurveSeg2* pNew = XOpCirSeg2::pElementOfGeometry(pTarget, *pProjected, pLayer,
                                                      ">>> XOpEllSeg2::pProjection: \tERROR - bad type\n");
  DeleteIfAllowed(pProjected);
  return pNew;
}

XOpCurveSeg2* XOpEllSeg2::_Split(CvPt2* pPoint, int32_t eContmnt) {
  if (!pPoint || !pArc2()) return nullptr;
  auto* pSkB = dynamic_cast<XOpSkB2*>(pSkBFind());
  const Position2 sSplit = pPoint->sPos2();
  const bool bMatch = eWidthMatchesSweep();
  XGeoCurveSeg2* pPiece = pArc2()->Split(*pPoint, eContmnt, SPLIT_KEEP_START);
  if (!pPiece) return nullptr;
  pPiece->UnshareCarrier();
  const Angle sSplitAngle = OpAngleOf(sSplit - _stEll.sPos2Center);
  LogChange();
  if (pPiece == pArc2()) {
    // A whole ellipse opened at the point.
    _stEll.sAngleStart = sSplitAngle;
    return this;
  }
  AngleRel q, rest;
  XOpCirSeg2::SplitSweeps(_stEll.sAngleStart, _stEll.sAngleWidth, sSplitAngle, q, rest);
  XOpEllSeg2* pNew;
  if (bMatch) {
    pNew = new XOpEllSeg2(pSkB, *pPiece, _stEll.sAngleHoriz, sSplitAngle, rest, nullptr);
    _stEll.sAngleWidth = q;
  } else {
    pNew = new XOpEllSeg2(pSkB, *pPiece, _stEll.sAngleHoriz, _stEll.sAngleStart, q, nullptr);
    _stEll.sAngleStart = sSplitAngle;
    _stEll.sAngleWidth = rest;
  }
  DeleteIfAllowed(pPiece);
  return pNew;
}

// ---------------------------------------------------------------- values

void XOpEllSeg2::Modify(const Position2& sCentre, double dRadHoriz, double dRadVert, const Angle& sAngleHoriz,
                        const Angle& sStart, const AngleRel& sWidth) {
  LogChange();
  ValuesApply(EllSegState{sCentre, dRadHoriz, dRadVert, sAngleHoriz, sStart, sWidth});
}

void XOpEllSeg2::DynamicModify(const Position2& sCentre, double dRadHoriz, double dRadVert, const Angle& sAngleHoriz,
                               const Angle& sStart, const AngleRel& sWidth) {
  bDynamicCheck(PC_MODULE, 10, ">>> XOpEllSeg2::DynamicModify: \tERROR - is not dynamic\n");
  ValuesApply(EllSegState{sCentre, dRadHoriz, dRadVert, sAngleHoriz, sStart, sWidth});
}

void XOpEllSeg2::ValuesApply(const EllSegState& rValues) {
  _stEll = rValues;
  GeometryFromValues(bCarrierCounterClockwise());
  OpAttTransform2(*this, pPlaneGet(), nullptr);
}

bool XOpEllSeg2::eWidthMatchesSweep() const {
  if (!pArc2()) return false;
  return bOpSameSweep(_stEll.sAngleWidth.dGet(), pArc2()->sAngleRelArc().dGet());
}

void XOpEllSeg2::GeometryFromValues(int bCounterClockwise) {
  if (!pArc2() || !pArc2()->bIsKindOf(XGeoEllipseSeg2::ClassObj())) return;
  static_cast<XGeoEllipseSeg2*>(pArc2())->Set(nullptr, _stEll.sPos2Center, _stEll.dRadHoriz, _stEll.dRadVert,
                                              uOfAngle(_stEll.sAngleHoriz), _stEll.sAngleStart.dGet(),
                                              _stEll.sAngleWidth.dGet(), bCounterClockwise);
}
