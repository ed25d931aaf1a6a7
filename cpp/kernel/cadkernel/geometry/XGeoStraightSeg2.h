// XGeoStraightSeg2: a straight segment (or a whole straight) on a straight
// carrier line (XLStraight2).
//
// Made on a plane from two positions (a new carrier through both: base at
// the start, scale 1, so the parameter is the distance from the start), on an
// existing carrier from two positions (parameters of their projections) or
// from a parameter interval, or as a whole infinite line (a guide) from a
// point and a direction. Two positions closer than the minimum distance give
// a null_Arc segment.
//
// Stored form "XGeoStraightSeg2" version 1: the XGeoCurveSeg2 part only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/cadkernel/geometry/XGeoCurveSeg2.h"

class XLStraight2;

class XGeoStraightSeg2 : public XGeoCurveSeg2 {
  XCLASS_DECLARE(XGeoStraightSeg2, XGeoCurveSeg2)
 public:
  // From start to end on a new carrier on a copy of the plane (null: the
  // world XY plane).
  XGeoStraightSeg2(const XPlane* pPlane, const Position2& sStart, const Position2& sEnd, XClass* pCls = ClassObj(),
                   int32_t eLog = LOG_ON);
  // The same on the world XY plane (a null plane, so that the call does not
  // take the carrier form below).
  XGeoStraightSeg2(std::nullptr_t, const Position2& sStart, const Position2& sEnd, XClass* pCls = ClassObj(),
                   int32_t eLog = LOG_ON)
      : XGeoStraightSeg2(static_cast<const XPlane*>(nullptr), sStart, sEnd, pCls, eLog) {}
  // On an existing carrier from the projections of two positions.
  XGeoStraightSeg2(XLStraight2* pCarrier, const Position2& sFrom, const Position2& sTo, XClass* pCls = ClassObj());
  // On an existing carrier over a parameter interval.
  XGeoStraightSeg2(XLStraight2* pCarrier, double dParStart, double dParEnd, XClass* pCls = ClassObj());
  // The whole line through the point along the direction (infinite_Arc).
  XGeoStraightSeg2(const XPlane* pPlane, const Position2& sPoint, const UnitVec2& uDir, XClass* pCls = ClassObj());
  XGeoStraightSeg2(const XGeoStraightSeg2& r);
  XGeoStraightSeg2(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XGeoStraightSeg2(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XGeoStraightSeg2& operator=(const XGeoStraightSeg2& r);

  void Print(const char* pcHeading = nullptr) const override;
  XGeoCurveSeg2* pClone() const override;

  XLStraight2* pStraight() const;
  // New ends (logged): the carrier line is redefined in place through the two
  // positions (segments sharing it follow), the range runs from 0 to the
  // distance; with a plane the carrier's plane takes its values first.
  void EndsSet(const XPlane* pPlane, const Position2& sStart, const Position2& sEnd);
  void EndsSet(const Position2& sStart, const Position2& sEnd) { EndsSet(nullptr, sStart, sEnd); }
  void Set(const XPlane* pPlane, const Position2& sStart, const Position2& sEnd) { EndsSet(pPlane, sStart, sEnd); }
  // Direction of the segment from start to end (of the carrier for a
  // segment of length 0), in degrees.
  Angle sAngleStart() const override;
  Angle sAngleAxis() const override;
};
