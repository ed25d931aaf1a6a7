#include "kernel/cadkernel/geometry/XGeoEllipseSeg2.h"

#include <cmath>
#include <numbers>

#include "kernel/cadkernel/geometry/XGeoCircleSeg2.h"
#include "kernel/cadkernel/geometry/XLEllipse2.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/syskernel/arithmetic/Resolution.h"
#include "kernel/syskernel/system/DebugPrint.h"

XCLASS_DEFINE_STORED(XGeoEllipseSeg2, "XGeoEllipseSeg2", XGeoCurveSeg2, 1);

namespace {

constexpr double D_TWO_PI = 2.0 * std::numbers::pi;
constexpr double D_DEG = std::numbers::pi / 180.0;

double dTol() { return Resolution::rSystem()._dMinDistance; }

}  // namespace

XGeoEllipseSeg2::XGeoEllipseSeg2(const XPlane* pPlane, const Position2& sCentre, double dRadAxis, double dRadCross,
                                 const UnitVec2& uAxis, double dStartDeg, double dSweepDeg, XClass* pCls,
                                 int32_t eLog)
    : Loggable(eLog), XGeoCurveSeg2(pCls) {
  CurveTake(new XLEllipse2(pPlane, sCentre, dRadAxis, dRadCross, uAxis, dSweepDeg >= 0.0 ? 1 : 0));
  RangeFromAngles(dStartDeg, dSweepDeg);
}

XGeoEllipseSeg2::XGeoEllipseSeg2(const XPlane* pPlane, const Position2& sCentre, double dRadAxis, double dRadCross,
                                 const UnitVec2& uAxis, double dStartDeg, double dSweepDeg, int bCounterClockwise,
                                 XClass* pCls)
    : Loggable(LOG_ON), XGeoCurveSeg2(pCls) {
  CurveTake(new XLEllipse2(pPlane, sCentre, dRadAxis, dRadCross, uAxis, bCounterClockwise));
  RangeFromAngles(dStartDeg, dSweepDeg);
}

XGeoEllipseSeg2::XGeoEllipseSeg2(XLEllipse2* pCarrier, const Position2& sFrom, const Position2& sTo, XClass* pCls)
    : Loggable(LOG_ON), XGeoCurveSeg2(pCls) {
  CurveTake(pCarrier);
  if (!pCarrier) return;
  int32_t eType = null_Arc;
  double d0 = 0.0, d1 = 0.0;
  ConicRangeBetween(*pCarrier, sFrom, sTo, pCarrier->dLength(0.0, D_TWO_PI) < dTol(), eType, d0, d1);
  RangeSet(eType, d0, d1);
}

XGeoEllipseSeg2::XGeoEllipseSeg2(XLEllipse2* pCarrier, XClass* pCls) : Loggable(LOG_ON), XGeoCurveSeg2(pCls) {
  CurveTake(pCarrier);
  if (!pCarrier) return;
  const bool bFlat = pCarrier->dLength(0.0, D_TWO_PI) < dTol();
  RangeSet(bFlat ? null_Arc : periodic_Arc, 0.0, bFlat ? 0.0 : D_TWO_PI);
}

XGeoEllipseSeg2::XGeoEllipseSeg2(XLEllipse2* pCarrier, int32_t eType, double dParStart, double dParEnd,
                                 XClass* pCls)
    : Loggable(LOG_ON), XGeoCurveSeg2(pCarrier, eType, dParStart, dParEnd, pCls) {}

XGeoEllipseSeg2::XGeoEllipseSeg2(const XGeoEllipseSeg2& r) : Loggable(r), XGeoCurveSeg2(r) {}

XGeoEllipseSeg2::XGeoEllipseSeg2(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XGeoCurveSeg2(rStream, w2Version, pCls) {
  SegCarrierCheck(*this, XLEllipse2::ClassObj(), "XGeoEllipseSeg2");
}

XGeoEllipseSeg2::XGeoEllipseSeg2(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XGeoCurveSeg2(rStream, w2Version, pCls) {
  SegCarrierCheck(*this, XLEllipse2::ClassObj(), "XGeoEllipseSeg2");
}

XGeoEllipseSeg2& XGeoEllipseSeg2::operator=(const XGeoEllipseSeg2& r) {
  XGeoCurveSeg2::operator=(r);
  return *this;
}

void XGeoEllipseSeg2::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("sAngleStart = %.12g", sAngleStart().dGet());
  DebugPrintf("sAngleRelArc = %.12g", sAngleRelArc().dGet());
  PrintTail(pcHeading);
}

XGeoCurveSeg2* XGeoEllipseSeg2::pClone() const { return new XGeoEllipseSeg2(*this); }

XLEllipse2* XGeoEllipseSeg2::pEllipse() const { return static_cast<XLEllipse2*>(pCurve()); }

Position2 XGeoEllipseSeg2::sPos2Center() const { return pEllipse() ? pEllipse()->sPos2Center() : Position2(); }

double XGeoEllipseSeg2::dRadAxis() const { return pEllipse() ? pEllipse()->dRadAxis() : 0.0; }

double XGeoEllipseSeg2::dRadCross() const { return pEllipse() ? pEllipse()->dRadCross() : 0.0; }

void XGeoEllipseSeg2::RangeFromAngles(double dStartDeg, double dSweepDeg) {
  if (!pEllipse()) return;
  int32_t eType = null_Arc;
  double d0 = 0.0, d1 = 0.0;
  ConicArcRange(*pEllipse(), dStartDeg, dSweepDeg, eType, d0, d1);
  RangeSet(eType, d0, d1);
}

void XGeoEllipseSeg2::Set(const XPlane* pPlane, const Position2& sCentre, double dRadAxis, double dRadCross,
                          const UnitVec2& uAxis, double dStartDeg, double dSweepDeg) {
  XLEllipse2* p = pEllipse();
  Set(pPlane, sCentre, dRadAxis, dRadCross, uAxis, dStartDeg, dSweepDeg,
      p ? p->bCounterClockwise() : (dSweepDeg >= 0.0 ? 1 : 0));
}

void XGeoEllipseSeg2::Set(const XPlane* pPlane, const Position2& sCentre, double dRadAxis, double dRadCross,
                          const UnitVec2& uAxis, double dStartDeg, double dSweepDeg, int bCounterClockwise) {
  XLEllipse2* p = pEllipse();
  if (!p) {
    CurveTake(new XLEllipse2(pPlane, sCentre, dRadAxis, dRadCross, uAxis, bCounterClockwise));
  } else {
    if (pPlane) p->PlaneSet(*pPlane);
    p->Modify(sCentre, dRadAxis, dRadCross, uAxis, bCounterClockwise);
  }
  RangeFromAngles(dStartDeg, dSweepDeg);
}

Angle XGeoEllipseSeg2::sAngleStartArc() const {
  const XLEllipse2* p = pEllipse();
  if (!p) return Angle();
  const double dSense = p->bCounterClockwise() ? 1.0 : -1.0;
  return Angle(p->sAngleAxis().dGet() + dSense * _dParStart / D_DEG);
}

AngleRel XGeoEllipseSeg2::sAngleRelSweep() const {
  const XLEllipse2* p = pEllipse();
  return p ? ConicSweep(*p, _eType, bClosed(), _dParEnd - _dParStart) : AngleRel();
}

Angle XGeoEllipseSeg2::sAngleAxis() const { return pEllipse() ? pEllipse()->sAngleAxis() : Angle(); }

Angle XGeoEllipseSeg2::sAngleStart() const {
  return pEllipse() ? Angle(pEllipse()->dAngleOfPar(_dParStart)) : Angle();
}

AngleRel XGeoEllipseSeg2::sAngleRelArc() const {
  const XLEllipse2* p = pEllipse();
  return p ? ConicSweep(*p, _eType, bClosed(), p->dPolarOfPar(_dParEnd) - p->dPolarOfPar(_dParStart)) : AngleRel();
}
