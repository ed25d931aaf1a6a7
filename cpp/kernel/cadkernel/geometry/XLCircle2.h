// XLCircle2: the circular carrier of the 2D geometry.
//
// A circle is a centre, a radius, a unit reference direction u and an
// orientation. The parameter t (radians, period 2π) stands for
//     centre + radius·(cos t·u + sin t·v),   v = u turned by ±90 degrees
// (+90 when counter-clockwise). Angles in degrees measured in plane
// coordinates ("directions") are converted to parameters and back here.
//
// Stored form "XLCircle2" version 1 (docs/stored-forms/curves.md): the
// XLCurve2 part, centre, radius, reference direction.
#pragma once

#include <cstdint>

#include "kernel/cadkernel/geometry/XLCurve2.h"

class XLCircle2 : public XLCurve2 {
  XCLASS_DECLARE(XLCircle2, XLCurve2)
 public:
  // A negative radius is reported and its amount taken; a reference
  // direction of length 0 gives (1, 0).
  XLCircle2(const XPlane* pPlane, const Position2& sCentre, double dRadius, const UnitVec2& uRef = UnitVec2(),
            int bCounterClockwise = 1, XClass* pCls = ClassObj());
  XLCircle2(const XLCircle2& r);
  XLCircle2(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XLCircle2(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XLCircle2& operator=(const XLCircle2& r);

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  int IsEqual(const XObject* pOther) const override;

  // ---- data
  const Position2& sPos2Center() const { return _sPos2Center; }
  double dRadius() const { return _dRadius; }
  const UnitVec2& uRef() const { return _uRef; }
  // Direction of the reference direction in degrees.
  Angle sAngleRef() const;
  // Changes the circle (logged); radius and direction as the constructor.
  void Modify(const Position2& sCentre, double dRadius, const UnitVec2& uRef, int bCounterClockwise);
  void Modify(const Position2& sCentre, double dRadius);

  // ---- directions and parameters
  // The parameter of the point in the direction (degrees) from the centre,
  // in [0, 2π).
  double dParOfAngle(double dDegrees) const;
  // The direction (degrees, [0, 360)) from the centre to the point at t.
  double dAngleOfPar(double dPar) const;
  // The point in the direction (degrees) from the centre.
  Position2 sPos2AtAngle(double dDegrees) const { return sPos2At(dParOfAngle(dDegrees)); }
  // The points at 0, ¼, ½ and ¾ of a turn of the parameter (i = 0..3).
  Position2 sPos2Quarter(int i) const;
  // 1 inside (nearer the centre than radius − minimum distance), 0 on the
  // circle, -1 outside.
  int ePointLocation(const Position2& sPos2) const;
  // The two points whose tangent runs along the direction (into aOut);
  // answers 2, or 0 for a direction or radius of length 0.
  int iPointsWithTangent(const Vector2& vDir, Position2 aOut[2]) const;

  // ---- XLCurve2
  Position2 sPos2At(double dPar) const override;
  Vector2 sVec2Deriv1At(double dPar) const override;
  Vector2 sVec2Deriv2At(double dPar) const override;
  void ParRange(double& rdStart, double& rdEnd) const override;
  double dPeriod() const override;
  int32_t eArcType() const override { return periodic_Arc; }
  // False for the centre of a circle of positive radius.
  bool bClosestPar(const Position2& sPos2, double& rdPar) const override;
  double dLength(double dPar0, double dPar1) const override;
  Box2 sBox2(double dPar0, double dPar1) const override;
  // Similarities only (1 for any other map): centre, radius, reference
  // direction mapped, the orientation turned over by a mirror; every point
  // keeps its parameter.
  int eTransform(const Transform2& rTransform, double& rdParShift) override;
  XLCurve2* pClone() const override;

  // The second axis v of the parametrisation.
  UnitVec2 uSecond() const;

 private:
  Position2 _sPos2Center;
  double _dRadius = 0.0;
  UnitVec2 _uRef;
};

// Shared helpers of the conic carriers (centre + A·cos t + B·sin t).
// The box of the arc between two parameters (order does not matter; a range
// of a whole turn or more gives the whole curve).
Box2 ConicArcBox(const Position2& sCentre, const Vector2& vA, const Vector2& vB, double dPar0, double dPar1);
// True when the linear part of the map keeps shapes: images of two
// perpendicular unit vectors of equal length and perpendicular (relative
// tolerance 1e-9).
bool bMapIsSimilarity(const Transform2& rTransform);
