// XLEllipse2: the elliptic carrier of the 2D geometry.
//
// An ellipse is a centre, a radius along its axis (a), a radius across it
// (b), a unit axis direction u and an orientation. The parameter t (radians,
// period 2π, the eccentric angle) stands for
//     centre + a·cos t·u + b·sin t·v,   v = u turned by ±90 degrees
// (+90 when counter-clockwise). Directions (degrees in plane coordinates,
// seen from the centre) are converted to parameters and back here.
//
// Stored form "XLEllipse2" version 1 (docs/stored-forms/curves.md): the
// XLCurve2 part, centre, a, b, axis direction.
#pragma once

#include <cstdint>

#include "kernel/cadkernel/geometry/XLCurve2.h"

class XLEllipse2 : public XLCurve2 {
  XCLASS_DECLARE(XLEllipse2, XLCurve2)
 public:
  // Negative radii are reported and their amounts taken; an axis of length
  // 0 gives (1, 0).
  XLEllipse2(const XPlane* pPlane, const Position2& sCentre, double dRadAxis, double dRadCross, const UnitVec2& uAxis,
             int bCounterClockwise = 1, XClass* pCls = ClassObj());
  // The axis given by its direction in degrees.
  XLEllipse2(const XPlane* pPlane, const Position2& sCentre, double dRadAxis, double dRadCross, double dAxisDegrees,
             int bCounterClockwise = 1, XClass* pCls = ClassObj());
  XLEllipse2(const XLEllipse2& r);
  XLEllipse2(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XLEllipse2(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XLEllipse2& operator=(const XLEllipse2& r);

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  int IsEqual(const XObject* pOther) const override;

  // ---- data
  const Position2& sPos2Center() const { return _sPos2Center; }
  double dRadAxis() const { return _dRadAxis; }
  double dRadCross() const { return _dRadCross; }
  double dRadHoriz() const { return _dRadAxis; }
  double dRadVert() const { return _dRadCross; }
  const UnitVec2& uAxis() const { return _uAxis; }
  // Direction of the axis in degrees ([0, 360)).
  Angle sAngleAxis() const;
  double dDirectionAngle() const { return sAngleAxis().dGet(); }
  // Changes the ellipse in place (logged).
  void Modify(const Position2& sCentre, double dRadAxis, double dRadCross, const UnitVec2& uAxis,
              int bCounterClockwise);

  // ---- directions and parameters
  // The parameter of the point in the direction (degrees) from the centre,
  // in [0, 2π).
  double dParOfAngle(double dDegrees) const;
  // The direction (degrees, [0, 360)) from the centre to the point at t.
  double dAngleOfPar(double dPar) const;
  // The direction from the centre unwrapped along the parameter: grows (in
  // the carrier's sense) by 2π with every turn, in radians, relative to the
  // axis.
  double dPolarOfPar(double dPar) const;
  // The point in the direction (degrees) from the centre.
  Position2 sPos2AtAngle(double dDegrees) const { return sPos2At(dParOfAngle(dDegrees)); }
  // The two points whose tangent runs along the direction (into aOut);
  // answers 2, or 0 for a direction of length 0 or a flat ellipse.
  int iPointsWithTangent(const Vector2& vDir, Position2 aOut[2]) const;

  // ---- XLCurve2
  Position2 sPos2At(double dPar) const override;
  Vector2 sVec2Deriv1At(double dPar) const override;
  Vector2 sVec2Deriv2At(double dPar) const override;
  void ParRange(double& rdStart, double& rdEnd) const override;
  double dPeriod() const override;
  int32_t eArcType() const override { return periodic_Arc; }
  bool bClosestPar(const Position2& sPos2, double& rdPar) const override;
  // The parameters (in [0, 2π)) where the distance to the position is
  // stationary: the feet of the normals through it, at most four, ascending;
  // answers their number. None for the centre of a circle (every point is
  // as near as any other).
  int iStationaryPars(const Position2& sPos2, double aOut[4]) const;
  double dLength(double dPar0, double dPar1) const override;
  Box2 sBox2(double dPar0, double dPar1) const override;
  // Any regular affine map: the image is brought to its principal axes; the
  // parameters shift by rdParShift (0 for similarities). A map that flattens
  // the ellipse answers 1 and changes nothing.
  int eTransform(const Transform2& rTransform, double& rdParShift) override;
  XLCurve2* pClone() const override;

  UnitVec2 uSecond() const;

 private:
  Position2 _sPos2Center;
  double _dRadAxis = 0.0;
  double _dRadCross = 0.0;
  UnitVec2 _uAxis;
};
