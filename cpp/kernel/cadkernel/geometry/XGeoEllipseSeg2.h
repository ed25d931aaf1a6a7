// XGeoEllipseSeg2: an ellipse or elliptic arc on an ellipse carrier
// (XLEllipse2).
//
// Arcs are given like circular ones (XGeoCircleSeg2.h): a start direction
// seen from the centre and a signed sweep, in degrees measured in plane
// coordinates; 360 or more is the full ellipse (periodic_Arc). A new carrier
// without an explicit orientation takes the sense of the sweep.
//
// Stored form "XGeoEllipseSeg2" version 1: the XGeoCurveSeg2 part only.
#pragma once

#include <cstdint>

#include "kernel/cadkernel/geometry/XGeoCurveSeg2.h"

class XLEllipse2;

class XGeoEllipseSeg2 : public XGeoCurveSeg2 {
  XCLASS_DECLARE(XGeoEllipseSeg2, XGeoCurveSeg2)
 public:
  // A new carrier (centre, radius along the axis, radius across it, unit
  // axis direction; the sense of the sweep) on a copy of the plane.
  XGeoEllipseSeg2(const XPlane* pPlane, const Position2& sCentre, double dRadAxis, double dRadCross,
                  const UnitVec2& uAxis, double dStartDeg, double dSweepDeg, XClass* pCls = ClassObj(),
                  int32_t eLog = LOG_ON);
  // The same with the orientation given.
  XGeoEllipseSeg2(const XPlane* pPlane, const Position2& sCentre, double dRadAxis, double dRadCross,
                  const UnitVec2& uAxis, double dStartDeg, double dSweepDeg, int bCounterClockwise,
                  XClass* pCls = ClassObj());
  // On a carrier from the closest point of one position to that of another
  // in the carrier's sense (equal points: the whole ellipse from there,
  // closed_Arc).
  XGeoEllipseSeg2(XLEllipse2* pCarrier, const Position2& sFrom, const Position2& sTo, XClass* pCls = ClassObj());
  // The whole carrier (periodic_Arc).
  explicit XGeoEllipseSeg2(XLEllipse2* pCarrier, XClass* pCls = ClassObj());
  // On a carrier with arc type and range as given.
  XGeoEllipseSeg2(XLEllipse2* pCarrier, int32_t eType, double dParStart, double dParEnd, XClass* pCls = ClassObj());
  XGeoEllipseSeg2(const XGeoEllipseSeg2& r);
  XGeoEllipseSeg2(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XGeoEllipseSeg2(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XGeoEllipseSeg2& operator=(const XGeoEllipseSeg2& r);

  void Print(const char* pcHeading = nullptr) const override;
  XGeoCurveSeg2* pClone() const override;

  XLEllipse2* pEllipse() const;
  Position2 sPos2Center() const;
  double dRadAxis() const;
  double dRadCross() const;
  // Sets the ellipse and the arc (logged), keeping the carrier's orientation
  // (carrier changed in place); with a plane the carrier's plane takes its
  // values first.
  void Set(const XPlane* pPlane, const Position2& sCentre, double dRadAxis, double dRadCross, const UnitVec2& uAxis,
           double dStartDeg, double dSweepDeg);
  // The same with the orientation given.
  void Set(const XPlane* pPlane, const Position2& sCentre, double dRadAxis, double dRadCross, const UnitVec2& uAxis,
           double dStartDeg, double dSweepDeg, int bCounterClockwise);

  // Start on the carrier: the axis direction turned by the start parameter
  // in the carrier's sense.
  Angle sAngleStartArc() const override;
  // The parameter sweep in degrees, signed by the carrier's sense.
  AngleRel sAngleRelSweep() const override;
  Angle sAngleAxis() const override;
  // Direction from the centre to the start position.
  Angle sAngleStart() const override;
  // Sweep of the directions seen from the centre, signed by the sense.
  AngleRel sAngleRelArc() const override;

 private:
  void RangeFromAngles(double dStartDeg, double dSweepDeg);
};
