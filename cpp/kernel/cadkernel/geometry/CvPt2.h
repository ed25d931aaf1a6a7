// CvPt2: a point on a 2D carrier curve, given by its carrier parameter.
//
// A curve point remembers its carrier, its parameter and the position there
// (plane coordinates). It refers to the carrier without holding a use of it:
// a curve point is a short-lived answer (closest points, intersections, ends
// of a segment) and is good while its carrier lives. Curve points compare by
// carrier parameter. They are made by the carriers and segments and released
// by the caller through DeleteIfAllowed (they are not logged).
#pragma once

#include <cstdint>

#include "kernel/syskernel/arithmetic/Vector2.h"
#include "kernel/syskernel/arithmetic/Vector3.h"
#include "kernel/syskernel/xobject/XClass.h"

class XLCurve2;

class CvPt2 : public XObject {
  XCLASS_DECLARE(CvPt2, XObject)
 public:
  // The point of the carrier at the parameter (position evaluated here).
  CvPt2(const XLCurve2* pCurve, double dPar, XClass* pCls = ClassObj());
  // A point with a known position (intersections computed elsewhere).
  CvPt2(const XLCurve2* pCurve, double dPar, const Position2& sPos2, XClass* pCls = ClassObj());
  CvPt2(const CvPt2& r);
  CvPt2& operator=(const CvPt2& r);

  void Print(const char* pcHeading = nullptr) const override;
  // Same carrier and same parameter.
  int IsEqual(const XObject* pOther) const override;
  // By parameter: -1, 0 or 1 (another kind of object compares equal).
  int Compare(const XObject* pOther) const override;
  bool operator<(const CvPt2& r) const { return _dPar < r._dPar; }

  const XLCurve2* pCurve() const { return _pCurve; }
  double dPar() const { return _dPar; }
  double dParGet() const { return _dPar; }
  const Position2& sPos2() const { return _sPos2; }
  // The position on the carrier's plane in 3D.
  Position3 sPos3() const;

  // Unit tangent of the carrier at the point and the parameter scale
  // (length per unit of parameter: the scale of a straight, the radius of
  // a circle).
  void sVec2Tan(UnitVec2& ruTangent, double& rdScale) const;
  UnitVec2 sVec2Tan() const;
  // Unit normal of the carrier at the point (towards the centre of
  // curvature; a straight: its direction turned by +90 degrees) and the
  // signed curvature (0 for a straight, ±1/radius for a circle).
  void sVec2Normal(UnitVec2& ruNormal, double& rdCurvature) const;
  UnitVec2 sVec2Normal() const;

  // Moves the point to another parameter of its carrier (position evaluated).
  void ParSet(double dPar);

 private:
  const XLCurve2* _pCurve;
  double _dPar;
  Position2 _sPos2;
};
