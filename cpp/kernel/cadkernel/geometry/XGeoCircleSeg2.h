// XGeoCircleSeg2: a circle or circular arc on a circle carrier (XLCircle2).
//
// Arcs are given by a start direction and a signed sweep in degrees measured
// in plane coordinates (negative: clockwise; 360 or more: the full circle,
// periodic_Arc). A new carrier without an explicit reference direction has
// reference (1, 0) and the sense of the sweep. The segment's range always
// grows in the carrier's sense: an arc whose sweep runs against the carrier
// is the same point set from its other end (its start is the arc's end), so
// sAngleRelSweep then has the other sign than the sweep given. An arc of
// length below the minimum distance is a null_Arc at its start.
//
// Stored form "XGeoCircleSeg2" version 1: the XGeoCurveSeg2 part only.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

#include "kernel/cadkernel/geometry/XGeoCurveSeg2.h"
#include "kernel/syskernel/arithmetic/Resolution.h"

class XLCircle2;

class XGeoCircleSeg2 : public XGeoCurveSeg2 {
  XCLASS_DECLARE(XGeoCircleSeg2, XGeoCurveSeg2)
 public:
  // A new carrier (reference (1, 0), sense of the sweep) on a copy of the plane.
  XGeoCircleSeg2(const XPlane* pPlane, const Position2& sCentre, double dRadius, double dStartDeg, double dSweepDeg,
                 XClass* pCls = ClassObj(), int32_t eLog = LOG_ON);
  // A new carrier with the reference direction and orientation given.
  XGeoCircleSeg2(const XPlane* pPlane, const Position2& sCentre, double dRadius, double dStartDeg, double dSweepDeg,
                 const UnitVec2& uRef, int bCounterClockwise, XClass* pCls = ClassObj());
  // On a carrier from the closest point of one position to that of another,
  // in the carrier's sense (equal points: the whole circle from there,
  // closed_Arc).
  XGeoCircleSeg2(XLCircle2* pCarrier, const Position2& sFrom, const Position2& sTo, XClass* pCls = ClassObj());
  // The whole carrier (periodic_Arc).
  explicit XGeoCircleSeg2(XLCircle2* pCarrier, XClass* pCls = ClassObj());
  // On a carrier with arc type and range as given.
  XGeoCircleSeg2(XLCircle2* pCarrier, int32_t eType, double dParStart, double dParEnd, XClass* pCls = ClassObj());
  XGeoCircleSeg2(const XGeoCircleSeg2& r);
  XGeoCircleSeg2(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XGeoCircleSeg2(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XGeoCircleSeg2& operator=(const XGeoCircleSeg2& r);

  void Print(const char* pcHeading = nullptr) const override;
  XGeoCurveSeg2* pClone() const override;

  XLCircle2* pCircle() const;
  Position2 sPos2Center() const;
  double dRadius() const;
  // Sets centre, radius, start and sweep (logged) keeping the carrier's
  // reference direction and orientation (carrier changed in place, so
  // segments sharing it follow); with a plane the carrier's plane takes its
  // values first.
  void Set(const XPlane* pPlane, const Position2& sCentre, double dRadius, double dStartDeg, double dSweepDeg);
  // The same with a new reference direction and orientation.
  void Set(const XPlane* pPlane, const Position2& sCentre, double dRadius, double dStartDeg, double dSweepDeg,
           const UnitVec2& uRef, int bCounterClockwise);

  Angle sAngleStartArc() const override;
  AngleRel sAngleRelSweep() const override;
  Angle sAngleAxis() const override;
  Angle sAngleStart() const override;
  AngleRel sAngleRelArc() const override;
  // A map that is not a similarity gives an elliptic segment.
  XGeoCurveSeg2* pTransformed(const Transform2& rTransform) const override;

 private:
  void RangeFromAngles(double dStartDeg, double dSweepDeg);
};

// The arc type and carrier range on a conic carrier from the closest point of
// one position to that of another, in the carrier's sense; equal points give
// the whole curve from there (closed_Arc, or null_Arc at that point when the
// carrier is flat). Used by the circular and elliptic segments.
void ConicRangeBetween(const XLCurve2& rCarrier, const Position2& sFrom, const Position2& sTo, bool bFlat,
                       int32_t& reType, double& rdStart, double& rdEnd);

// The signed sweep in degrees of a segment on a conic carrier whose
// parameters (or directions, in radians) advance by dDelta: 0 for a null
// arc, a whole turn for a closed one, signed by the carrier's sense.
AngleRel ConicSweep(const XLCurve2& rCarrier, int32_t eType, bool bClosed, double dDelta);

// The arc type and carrier range of an arc given by a start direction and a
// signed sweep (degrees) on a conic carrier C (dParOfAngle, bCounterClockwise,
// dLength). Used by the circular and elliptic segments.
template <class C>
void ConicArcRange(const C& rCarrier, double dStartDeg, double dSweepDeg, int32_t& reType, double& rdStart,
                   double& rdEnd) {
  constexpr double D_TWO_PI = 2.0 * std::numbers::pi;
  const Resolution& rRes = Resolution::rSystem();
  const double dA = rCarrier.dParOfAngle(dStartDeg);
  const double dAbs = std::fabs(dSweepDeg);
  auto reduce = [](double d) {
    double r = std::fmod(d, D_TWO_PI);
    if (r < 0.0) r += D_TWO_PI;
    return r;
  };
  if (!std::isfinite(dSweepDeg) || dAbs == 0.0) {
    reType = null_Arc;
    rdStart = rdEnd = dA;
    return;
  }
  if (dAbs >= 360.0 || rRes.eParallelAngle(dAbs * std::numbers::pi / 180.0) == 1) {
    reType = rCarrier.dLength(0.0, D_TWO_PI) < rRes._dMinDistance ? null_Arc : periodic_Arc;
    rdStart = dA;
    rdEnd = reType == null_Arc ? dA : dA + D_TWO_PI;
    return;
  }
  const double dB = rCarrier.dParOfAngle(dStartDeg + dSweepDeg);
  const bool bWithCarrier = (dSweepDeg > 0.0) == (rCarrier.bCounterClockwise() != 0);
  rdStart = bWithCarrier ? dA : dB;
  rdEnd = rdStart + reduce((bWithCarrier ? dB : dA) - rdStart);
  if (rCarrier.dLength(rdStart, rdEnd) < rRes._dMinDistance) {
    reType = null_Arc;
    rdStart = rdEnd = dA;
    return;
  }
  reType = limited_Arc;
}
