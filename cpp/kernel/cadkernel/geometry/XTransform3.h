// XTransform3: a logged 3D transformation, an object holding a Transform3 (a
// forward Matrix3 with its inverse, a similarity flag and an orientation
// flag). Every change logs the object first; every step is appended after
// the steps already held (positions are row vectors: p·forward).
//
// The plane forms use the plane coordinate system of XPlane: plane
// coordinates (u, v, w) lie at anchor + horizontal·scaleH·u +
// vertical·scaleV·v + normal·w.
//
// A process-wide identity instance exists between InitDefaults and
// ExitDefaults. Owners write the transformation inline (StoreInline,
// ReadInline: the Transform3 form, 16 + 16 doubles and two flags); the class
// "XTransform3" version 1 carries the same form in an object record.
#pragma once

#include <cstdint>

#include "kernel/cadkernel/geometry/XTransform.h"
#include "kernel/syskernel/arithmetic/Angle.h"
#include "kernel/syskernel/arithmetic/Matrix.h"
#include "kernel/syskernel/arithmetic/Transform3.h"
#include "kernel/syskernel/arithmetic/Vector3.h"

class Transform2;
class XPlane;
class XTransform2;

class XTransform3 : public XTransform {
  XCLASS_DECLARE(XTransform3, XTransform)
 public:
  // The identity, with the class and log mode (logging on by default).
  explicit XTransform3(XClass* pCls = ClassObj(), int32_t eLog = LOG_ON);
  XTransform3(const XTransform3& r);
  explicit XTransform3(const Transform3& t, XClass* pCls = ClassObj());
  // From a 4x4 matrix by rows; its inverse computed. A singular matrix is
  // reported and gives the identity.
  explicit XTransform3(const Matrix3& m, XClass* pCls = ClassObj());
  // The 2D transformation done inside the plane (AssignPlaneTransform2).
  XTransform3(const XPlane& rPlane, const XTransform2& rTransform2, XClass* pCls = ClassObj());
  XTransform3(const XPlane& rPlane, const Transform2& rTransform2, XClass* pCls = ClassObj());
  // Carries every point of the first plane to the point with the same plane
  // coordinates on the second (normal offsets kept).
  XTransform3(const XPlane& rFrom, const XPlane& rTo, XClass* pCls = ClassObj());
  XTransform3(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XTransform3(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XTransform3& operator=(const XTransform3& r);

  // ---- XObject
  void Print(const char* pcHeading = nullptr) const override;
  // 1 when the forward matrices agree within 1e-6.
  int IsEqual(const XObject* pOther) const override;
  XObject* ShallowCopy() const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  // ---- the inline form (no record)
  void StoreInline(AStream& rStream) const;
  void StoreInline(BStream& rStream) const;
  void ReadInline(AStream& rStream);
  void ReadInline(BStream& rStream);

  // ---- XTransform
  void Invert() override;
  void Reset() override;
  int ePreservesOrientation() const override { return _sTransform3.ePreservesOrientation() ? 1 : 0; }
  int eIsSimilarity() const override { return _sTransform3.eIsSimilarity() ? 1 : 0; }

  // ---- whole changes (logged)
  void Assign(const XTransform3& r);
  void Assign(const Transform3& t);
  // Sets the 2D transformation done inside the plane.
  void AssignPlaneTransform2(const XPlane& rPlane, const XTransform2& rTransform2);
  void AssignPlaneTransform2(const XPlane& rPlane, const Transform2& rTransform2);
  void FromPlane2D(const XPlane& rPlane, const XTransform2& rTransform2) { AssignPlaneTransform2(rPlane, rTransform2); }
  // The rigid motion carrying sFrom onto sTo and the direction uFrom onto uTo
  // (RotateOnto about sFrom, then the translation); replaces the transformation.
  void SetRigidMap(const Position3& sFrom, const UnitVec3& uFrom, const Position3& sTo, const UnitVec3& uTo);

  // ---- appended steps (logged)
  void Multiply(const XTransform3& r);
  void Multiply(const Transform3& t);
  // Appends a matrix; one that is singular by the resolution changes nothing.
  void Multiply(const Matrix3& m);
  // Appends a rotation (or any transformation) given as a matrix or a
  // transformation record.
  void Rotate(const Matrix3& m) { Multiply(m); }
  void Rotate(const Transform3& t) { Multiply(t); }
  void Rotate(const XTransform3& r) { Multiply(r); }
  // Appends the 2D transformation done inside the plane.
  void PlaneTransform2(const XPlane& rPlane, const XTransform2& rTransform2);
  void PlaneTransform2(const XPlane& rPlane, const Transform2& rTransform2);
  void Translate(const Vector3& v);
  void TranslateFromTo(const Position3& sFrom, const Position3& sTo);
  // Uniform scaling; a factor of 0 or below changes nothing.
  void Scale(double dFactor);
  // Factors of 0 or below leave the axis unscaled.
  void ScaleX(double dFactor);
  void ScaleY(double dFactor);
  void ScaleZ(double dFactor);
  // Turns about the z axis / an axis through the origin, degrees.
  void RotateZ(double dDegrees);
  void RotateAboutAxis(const UnitVec3& uAxis, const Angle& a);
  void RotateAboutAxis(const UnitVec3& uAxis, double dDegrees);
  void RotateAxis(const UnitVec3& uAxis, double dDegrees) { RotateAboutAxis(uAxis, dDegrees); }
  void RotateAbout(const UnitVec3& uAxis, double dDegrees) { RotateAboutAxis(uAxis, dDegrees); }
  // The turn about the common normal that takes the first direction onto the
  // second: nothing when they agree within 1e-6, a half turn about a
  // perpendicular axis when they are opposite.
  void RotateOnto(const Vector3& vFrom, const Vector3& vTo);
  void RotateFromTo(const Vector3& vFrom, const Vector3& vTo) { RotateOnto(vFrom, vTo); }
  // World coordinates into the frame (origin, x, y; z = unit(x × y)) and back.
  void FrameAppend(const Position3& sOrigin, const Vector3& vX, const Vector3& vY);
  void FrameToWorld(const Position3& sOrigin, const Vector3& vX, const Vector3& vY);
  // Plane coordinates to world and back (the plane system, scales included).
  void PlaneToWorld(const XPlane& rPlane);
  void WorldToPlane(const XPlane& rPlane);
  // The point inversion through the origin (scaling by −1 on all axes).
  void InvertThroughOrigin();

  // ---- queries
  const Transform3& rTransform3() const { return _sTransform3; }
  const Matrix3& rGetMatrix() const { return _sTransform3.rGetMatrix(); }
  const Matrix3& rGetInverse() const { return _sTransform3.rGetInverse(); }
  // Rows of the forward matrix: the images of the axes, then of the origin.
  Vector3 vAxisX() const;
  Vector3 vAxisY() const;
  Vector3 vAxisZ() const;
  Position3 sOrigin() const;
  // The x and y unit vectors and the origin map onto themselves within the
  // minimum distance.
  bool bIsIdentity() const;
  // The linear part maps every axis onto itself within the minimum distance.
  bool bIsTranslation() const;
  // The similarity flag (orthogonal axes of equal length).
  bool bRigid() const { return _sTransform3.eIsSimilarity() != 0; }
  // Rigid and the unit x vector keeps its length within 1e-6.
  bool bLengthKeeping() const;
  Position3 sMap(const Position3& p) const;
  Vector3 vMap(const Vector3& v) const;
  Position3 sMapInverse(const Position3& p) const;
  Vector3 vMapInverse(const Vector3& v) const;
  void Apply(Position3& rp) const { rp = sMap(rp); }
  void Apply(Vector3& rv) const { rv = vMap(rv); }

  // ---- the process-wide identity
  static void InitDefaults();
  static void ExitDefaults();
  static XTransform3* pIdentity();

 private:
  Transform3 _sTransform3;
};
