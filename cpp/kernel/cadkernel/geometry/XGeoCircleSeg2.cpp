#include "kernel/cadkernel/geometry/XGeoCircleSeg2.h"

#include <cmath>
#include <numbers>

#include "kernel/cadkernel/geometry/XGeoEllipseSeg2.h"
#include "kernel/cadkernel/geometry/XLCircle2.h"
#include "kernel/cadkernel/geometry/XLEllipse2.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/syskernel/arithmetic/Resolution.h"
#include "kernel/syskernel/arithmetic/Transform2.h"
#include "kernel/syskernel/system/DebugPrint.h"

XCLASS_DEFINE_STORED(XGeoCircleSeg2, "XGeoCircleSeg2", XGeoCurveSeg2, 1);

namespace {

constexpr double D_TWO_PI = 2.0 * std::numbers::pi;
constexpr double D_DEG = std::numbers::pi / 180.0;

double dTol() { return Resolution::rSystem()._dMinDistance; }

}  // namespace

void ConicRangeBetween(const XLCurve2& rCarrier, const Position2& sFrom, const Position2& sTo, bool bFlat,
                       int32_t& reType, double& rdStart, double& rdEnd) {
  double d0 = 0.0, d1 = 0.0;
  rCarrier.bClosestPar(sFrom, d0);
  rCarrier.bClosestPar(sTo, d1);
  rdStart = d0;
  if ((rCarrier.sPos2At(d0) - rCarrier.sPos2At(d1)).dLength() < dTol()) {
    reType = bFlat ? null_Arc : closed_Arc;
    rdEnd = bFlat ? d0 : d0 + D_TWO_PI;
  } else {
    reType = limited_Arc;
    rdEnd = rCarrier.dParInPeriod(d1, d0);
  }
}

AngleRel ConicSweep(const XLCurve2& rCarrier, int32_t eType, bool bClosed, double dDelta) {
  if (eType == null_Arc) return AngleRel();
  const double dSense = rCarrier.bCounterClockwise() ? 1.0 : -1.0;
  if (bClosed) return AngleRel(360.0 * dSense);
  return AngleRel(dSense * dDelta / D_DEG);
}

XGeoCircleSeg2::XGeoCircleSeg2(const XPlane* pPlane, const Position2& sCentre, double dRadius, double dStartDeg,
                               double dSweepDeg, XClass* pCls, int32_t eLog)
    : Loggable(eLog), XGeoCurveSeg2(pCls) {
  CurveTake(new XLCircle2(pPlane, sCentre, dRadius, UnitVec2(), dSweepDeg >= 0.0 ? 1 : 0));
  RangeFromAngles(dStartDeg, dSweepDeg);
}

XGeoCircleSeg2::XGeoCircleSeg2(const XPlane* pPlane, const Position2& sCentre, double dRadius, double dStartDeg,
                               double dSweepDeg, const UnitVec2& uRef, int bCounterClockwise, XClass* pCls)
    : Loggable(LOG_ON), XGeoCurveSeg2(pCls) {
  CurveTake(new XLCircle2(pPlane, sCentre, dRadius, uRef, bCounterClockwise));
  RangeFromAngles(dStartDeg, dSweepDeg);
}

XGeoCircleSeg2::XGeoCircleSeg2(XLCircle2* pCarrier, const Position2& sFrom, const Position2& sTo, XClass* pCls)
    : Loggable(LOG_ON), XGeoCurveSeg2(pCls) {
  CurveTake(pCarrier);
  if (!pCarrier) return;
  int32_t eType = null_Arc;
  double d0 = 0.0, d1 = 0.0;
  ConicRangeBetween(*pCarrier, sFrom, sTo, pCarrier->dRadius() == 0.0, eType, d0, d1);
  RangeSet(eType, d0, d1);
}

XGeoCircleSeg2::XGeoCircleSeg2(XLCircle2* pCarrier, XClass* pCls) : Loggable(LOG_ON), XGeoCurveSeg2(pCls) {
  CurveTake(pCarrier);
  if (pCarrier) RangeSet(pCarrier->dRadius() == 0.0 ? null_Arc : periodic_Arc, 0.0,
                         pCarrier->dRadius() == 0.0 ? 0.0 : D_TWO_PI);
}

XGeoCircleSeg2::XGeoCircleSeg2(XLCircle2* pCarrier, int32_t eType, double dParStart, double dParEnd, XClass* pCls)
    : Loggable(LOG_ON), XGeoCurveSeg2(pCarrier, eType, dParStart, dParEnd, pCls) {}

XGeoCircleSeg2::XGeoCircleSeg2(const XGeoCircleSeg2& r) : Loggable(r), XGeoCurveSeg2(r) {}

XGeoCircleSeg2::XGeoCircleSeg2(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XGeoCurveSeg2(rStream, w2Version, pCls) {
  SegCarrierCheck(*this, XLCircle2::ClassObj(), "XGeoCircleSeg2");
}

XGeoCircleSeg2::XGeoCircleSeg2(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XGeoCurveSeg2(rStream, w2Version, pCls) {
  SegCarrierCheck(*this, XLCircle2::ClassObj(), "XGeoCircleSeg2");
}

XGeoCircleSeg2& XGeoCircleSeg2::operator=(const XGeoCircleSeg2& r) {
  XGeoCurveSeg2::operator=(r);
  return *this;
}

void XGeoCircleSeg2::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("sAngleStartArc = %.12g", sAngleStartArc().dGet());
  DebugPrintf("sAngleRelSweep = %.12g", sAngleRelSweep().dGet());
  PrintTail(pcHeading);
}

XGeoCurveSeg2* XGeoCircleSeg2::pClone() const { return new XGeoCircleSeg2(*this); }

XLCircle2* XGeoCircleSeg2::pCircle() const { return static_cast<XLCircle2*>(pCurve()); }

Position2 XGeoCircleSeg2::sPos2Center() const { return pCircle() ? pCircle()->sPos2Center() : Position2(); }

double XGeoCircleSeg2::dRadius() const { return pCircle() ? pCircle()->dRadius() : 0.0; }

void XGeoCircleSeg2::RangeFromAngles(double dStartDeg, double dSweepDeg) {
  if (!pCircle()) return;
  int32_t eType = null_Arc;
  double d0 = 0.0, d1 = 0.0;
  ConicArcRange(*pCircle(), dStartDeg, dSweepDeg, eType, d0, d1);
  RangeSet(eType, d0, d1);
}

void XGeoCircleSeg2::Set(const XPlane* pPlane, const Position2& sCentre, double dRadius, double dStartDeg,
                         double dSweepDeg) {
  XLCircle2* p = pCircle();
  if (!p) {
    p = new XLCircle2(pPlane, sCentre, dRadius, UnitVec2(), dSweepDeg >= 0.0 ? 1 : 0);
    CurveTake(p);
  } else {
    if (pPlane) p->PlaneSet(*pPlane);
    p->Modify(sCentre, dRadius);
  }
  RangeFromAngles(dStartDeg, dSweepDeg);
}

void XGeoCircleSeg2::Set(const XPlane* pPlane, const Position2& sCentre, double dRadius, double dStartDeg,
                         double dSweepDeg, const UnitVec2& uRef, int bCounterClockwise) {
  XLCircle2* p = pCircle();
  if (!p) {
    p = new XLCircle2(pPlane, sCentre, dRadius, uRef, bCounterClockwise);
    CurveTake(p);
  } else {
    if (pPlane) p->PlaneSet(*pPlane);
    p->Modify(sCentre, dRadius, uRef, bCounterClockwise);
  }
  RangeFromAngles(dStartDeg, dSweepDeg);
}

Angle XGeoCircleSeg2::sAngleStartArc() const {
  return pCircle() ? Angle(pCircle()->dAngleOfPar(_dParStart)) : Angle();
}

AngleRel XGeoCircleSeg2::sAngleRelSweep() const {
  const XLCircle2* p = pCircle();
  return p ? ConicSweep(*p, _eType, bClosed(), _dParEnd - _dParStart) : AngleRel();
}

Angle XGeoCircleSeg2::sAngleAxis() const { return pCircle() ? pCircle()->sAngleRef() : Angle(); }

Angle XGeoCircleSeg2::sAngleStart() const { return sAngleStartArc(); }

AngleRel XGeoCircleSeg2::sAngleRelArc() const { return sAngleRelSweep(); }

XGeoCurveSeg2* XGeoCircleSeg2::pTransformed(const Transform2& rTransform) const {
  const XLCircle2* p = pCircle();
  if (!p || bMapIsSimilarity(rTransform)) return XGeoCurveSeg2::pTransformed(rTransform);
  // The circle as an ellipse with equal radii along its reference direction:
  // every point keeps its parameter.
  XLEllipse2* pEll = new XLEllipse2(p->pPlaneGet(), p->sPos2Center(), p->dRadius(), p->dRadius(), p->uRef(),
                                    p->bCounterClockwise());
  XGeoEllipseSeg2* pSeg = new XGeoEllipseSeg2(pEll, _eType, _dParStart, _dParEnd);
  if (pSeg->eTransform(rTransform) != 0) {
    DeleteIfAllowed(pSeg);
    return nullptr;
  }
  return pSeg;
}
