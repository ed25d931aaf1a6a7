#include "kernel/cadkernel/geometry/XGeoStraightSeg2.h"

#include <cmath>

#include "kernel/cadkernel/geometry/XLStraight2.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/syskernel/arithmetic/Resolution.h"
#include "kernel/syskernel/system/DebugPrint.h"

XCLASS_DEFINE_STORED(XGeoStraightSeg2, "XGeoStraightSeg2", XGeoCurveSeg2, 1);

namespace {

double dTol() { return Resolution::rSystem()._dMinDistance; }

int32_t eTypeOfLength(double dLength) { return dLength < dTol() ? null_Arc : limited_Arc; }

}  // namespace

XGeoStraightSeg2::XGeoStraightSeg2(const XPlane* pPlane, const Position2& sStart, const Position2& sEnd,
                                   XClass* pCls, int32_t eLog)
    : Loggable(eLog), XGeoCurveSeg2(pCls) {
  const double dLen = (sEnd - sStart).dLength();
  XLStraight2* pLine = dLen >= dTol() ? new XLStraight2(pPlane, sStart, sEnd, 1.0)
                                      : new XLStraight2(pPlane, sStart, UnitVec2(), 1.0);
  CurveTake(pLine);
  RangeSet(eTypeOfLength(dLen), 0.0, dLen >= dTol() ? dLen : 0.0);
}

XGeoStraightSeg2::XGeoStraightSeg2(XLStraight2* pCarrier, const Position2& sFrom, const Position2& sTo,
                                   XClass* pCls)
    : Loggable(LOG_ON), XGeoCurveSeg2(pCls) {
  CurveTake(pCarrier);
  double d0 = 0.0, d1 = 0.0;
  if (pCarrier) {
    pCarrier->bClosestPar(sFrom, d0);
    pCarrier->bClosestPar(sTo, d1);
  }
  const double dLen = pCarrier ? pCarrier->dLength(d0, d1) : 0.0;
  if (dLen < dTol()) d1 = d0;
  RangeSet(eTypeOfLength(dLen), d0, d1);
}

XGeoStraightSeg2::XGeoStraightSeg2(XLStraight2* pCarrier, double dParStart, double dParEnd, XClass* pCls)
    : Loggable(LOG_ON), XGeoCurveSeg2(pCls) {
  CurveTake(pCarrier);
  const double dLen = pCarrier ? pCarrier->dLength(dParStart, dParEnd) : 0.0;
  RangeSet(eTypeOfLength(dLen), dParStart, dLen < dTol() ? dParStart : dParEnd);
}

XGeoStraightSeg2::XGeoStraightSeg2(const XPlane* pPlane, const Position2& sPoint, const UnitVec2& uDir,
                                   XClass* pCls)
    : Loggable(LOG_ON), XGeoCurveSeg2(pCls) {
  XLStraight2* pLine = new XLStraight2(pPlane, sPoint, uDir, 1.0);
  CurveTake(pLine);
  double d0 = 0.0, d1 = 0.0;
  pLine->ParRange(d0, d1);
  RangeSet(infinite_Arc, d0, d1);
}

XGeoStraightSeg2::XGeoStraightSeg2(const XGeoStraightSeg2& r) : Loggable(r), XGeoCurveSeg2(r) {}

XGeoStraightSeg2::XGeoStraightSeg2(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XGeoCurveSeg2(rStream, w2Version, pCls) {
  SegCarrierCheck(*this, XLStraight2::ClassObj(), "XGeoStraightSeg2");
}

XGeoStraightSeg2::XGeoStraightSeg2(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XGeoCurveSeg2(rStream, w2Version, pCls) {
  SegCarrierCheck(*this, XLStraight2::ClassObj(), "XGeoStraightSeg2");
}

XGeoStraightSeg2& XGeoStraightSeg2::operator=(const XGeoStraightSeg2& r) {
  XGeoCurveSeg2::operator=(r);
  return *this;
}

void XGeoStraightSeg2::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}

XGeoCurveSeg2* XGeoStraightSeg2::pClone() const { return new XGeoStraightSeg2(*this); }

XLStraight2* XGeoStraightSeg2::pStraight() const { return static_cast<XLStraight2*>(pCurve()); }

void XGeoStraightSeg2::EndsSet(const XPlane* pPlane, const Position2& sStart, const Position2& sEnd) {
  XLStraight2* pLine = pStraight();
  if (!pLine) {
    pLine = new XLStraight2(pPlane, sStart, UnitVec2(), 1.0);
    CurveTake(pLine);
  } else if (pPlane) {
    pLine->PlaneSet(*pPlane);
  }
  pLine->Reset(sStart, sEnd);
  const double dLen = (sEnd - sStart).dLength();
  RangeSet(eTypeOfLength(dLen), 0.0, dLen >= dTol() ? dLen : 0.0);
}

Angle XGeoStraightSeg2::sAngleStart() const {
  const Vector2 v = sPos2End() - sPos2Start();
  if (v.dLength() >= dTol() && _eType != infinite_Arc) return Angle(v);
  return sAngleAxis();
}

Angle XGeoStraightSeg2::sAngleAxis() const {
  const XLStraight2* p = pStraight();
  return p ? Angle(Vector2(p->uDir().x, p->uDir().y)) : Angle();
}
