// XLStraight2: the straight carrier line of the 2D geometry.
//
// A straight is a base position, a unit direction and a parameter scale (the
// length per unit of parameter): the parameter t stands for the position
// base + t·scale·direction. Its range is unbounded (±D_PAR_INFINITE / scale
// where a range must be named); its arc type is infinite_Arc.
//
// Stored form "XLStraight2" version 1 (docs/stored-forms/curves.md): the
// XLCurve2 part, base, direction, scale.
#pragma once

#include <cstdint>

#include "kernel/cadkernel/geometry/XLCurve2.h"

class XLStraight2 : public XLCurve2 {
  XCLASS_DECLARE(XLStraight2, XLCurve2)
 public:
  // Base, unit direction (made unit) and scale. A scale not above 0 is
  // reported and 1 taken; a direction of length 0 is reported and (1, 0)
  // taken.
  XLStraight2(const XPlane* pPlane, const Position2& sBase, const UnitVec2& uDir, double dScale = 1.0,
              XClass* pCls = ClassObj());
  // Base and a second position towards which the direction runs.
  XLStraight2(const XPlane* pPlane, const Position2& sBase, const Position2& sSecond, double dScale = 1.0,
              XClass* pCls = ClassObj());
  XLStraight2(const XLStraight2& r);
  XLStraight2(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XLStraight2(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XLStraight2& operator=(const XLStraight2& r);

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  int IsEqual(const XObject* pOther) const override;

  // ---- data
  const Position2& sPos2Base() const { return _sPos2Base; }
  const UnitVec2& uDirection() const { return _uDir; }
  UnitVec2 uDir() const { return _uDir; }
  double dScale() const { return _dScale; }
  // Moves the line (logged): plane (null: kept), base, direction, scale.
  // A scale not above 0 or a direction of length 0 is reported and refused
  // (answer 1, nothing changes); else 0.
  int Modify(const XPlane* pPlane, const Position2& sBase, const Vector2& vDir, double dScale);
  // Through two positions (logged): base at the first, direction towards the
  // second, scale 1. Two positions closer than the minimum distance keep the
  // direction. Answers 0.
  int Reset(const Position2& sFirst, const Position2& sSecond);

  // ---- geometry of the line
  // The intersection with another line as a new curve point on this line;
  // null for parallel lines. The caller releases it.
  CvPt2* IntersectWith(const XLStraight2& rOther) const;
  // Signed distance of a position: positive to the left of the direction.
  double dSignedDistance(const Position2& sPos2) const;
  // Side of a position: 1 where the direction turned by 270 degrees points
  // (right), 2 on the left, 0 on the line (within the minimum distance).
  int32_t eSide(const Position2& sPos2) const;
  // The part of the line inside a box: start and end in the line's
  // direction; false when the line misses the box (or the box is empty).
  bool bInBox(const Box2& rBox, Position2& rStart, Position2& rEnd) const;
  // Whether the line crosses the box: the signed distances of the two corners
  // of each diagonal are multiplied, and a negative product is a crossing (a
  // corner on the line, within the minimum distance of the base, or in the
  // line's direction from it counts as distance 0).
  bool bCrossesBox(const Box2& rBox) const;

  // ---- XLCurve2
  Position2 sPos2At(double dPar) const override;
  Vector2 sVec2Deriv1At(double dPar) const override;
  Vector2 sVec2Deriv2At(double dPar) const override;
  void ParRange(double& rdStart, double& rdEnd) const override;
  int32_t eArcType() const override { return infinite_Arc; }
  bool bClosestPar(const Position2& sPos2, double& rdPar) const override;
  double dLength(double dPar0, double dPar1) const override;
  Box2 sBox2(double dPar0, double dPar1) const override;
  int eTransform(const Transform2& rTransform, double& rdParShift) override;
  XLCurve2* pClone() const override;
  void TangentAt(double dPar, UnitVec2& ruTangent, double& rdScale) const override;
  void NormalAt(double dPar, UnitVec2& ruNormal, double& rdCurvature) const override;

 private:
  Position2 _sPos2Base;
  UnitVec2 _uDir;
  double _dScale = 1.0;
};
