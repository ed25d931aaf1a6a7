// XPoint2: a point object on a plane.
//
// The point keeps a plane of its own (an XPlane handle; a copy of the plane
// it was made on, sharing that plane's representation) and its position in
// the plane's coordinates. Changes of the position are logged and tell the
// point's dependents.
//
// Stored form: class "XPoint2" version 1: the plane's representation as an
// object reference (points on one plane share it in the file), then the
// position; see docs/stored-forms/geometry-base.md.
#pragma once

#include <cstdint>

#include "kernel/syskernel/arithmetic/Matrix.h"
#include "kernel/syskernel/arithmetic/Vector2.h"
#include "kernel/syskernel/arithmetic/Vector3.h"
#include "kernel/syskernel/xobject/XClass.h"

class XPlane;
class XTransform2;
class XTransform3;

class XPoint2 : public XObject {
  XCLASS_DECLARE(XPoint2, XObject)
 public:
  // On the world XY plane at (0, 0). Logging on.
  explicit XPoint2(XClass* pCls = ClassObj());
  // Takes its own copy of the plane. Logging on.
  XPoint2(const XPlane& rPlane, const Position2& sPos2, XClass* pCls = ClassObj());
  // A new point with a copy of the plane. Logging on.
  XPoint2(const XPoint2& r);
  XPoint2(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XPoint2(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XPoint2& operator=(const XPoint2&) = delete;
  ~XPoint2() override;
  // Erases its plane (logged), then as any object.
  int Erase() override;

  void Print(const char* pcHeading = nullptr) const override;
  // 1 for a point whose 3D position lies within the minimum distance.
  int IsEqual(const XObject* pOther) const override;
  XObject* ShallowCopy() const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  const XPlane& rPlane() const { return *_pPlane; }
  XPlane* pPlane() const { return _pPlane; }
  const Position2& sPos2() const { return _sPos2; }
  Position3 sPos3() const;
  // True when the positions (in plane coordinates) lie within the minimum
  // distance of each other.
  bool bSamePosition(const Position2& sPos2) const;
  bool bSamePosition(const XPoint2& r) const { return bSamePosition(r._sPos2); }

  // Sets the position (logged; dependents told). Nothing for an equal one.
  void PositionSet(const Position2& sPos2);
  // Maps the position by the matrix / the transformation (logged).
  void Modify(const Matrix2& m);
  void Modify(const XTransform2& rTransform);
  // Maps the point in space: its plane is transformed, the plane coordinates
  // kept (logged).
  void Modify(const XTransform3& rTransform);
  // Gives the point a copy of another plane (logged); the position is kept.
  void PlaneSet(const XPlane& rPlane);
  // Tells the dependents that the point changed.
  void NotifyChange() { NotifyDependents(nullptr); }

 private:
  void PlaneFree();
  XPlane* _pPlane;
  Position2 _sPos2;
};
