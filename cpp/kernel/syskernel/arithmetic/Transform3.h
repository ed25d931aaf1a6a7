// Transform3: an invertible affine transformation of space, built like
// Transform2: the forward matrix and its inverse are updated together by
// every step (forward ← forward·S, inverse ← S⁻¹·inverse), and a similarity
// flag and an orientation flag travel with them. Matrices follow the
// row-vector convention of Matrix3.
//
// Beyond the planar steps it offers rotations about the coordinate axes and
// arbitrary axes, the rotation of one direction onto another, mirrors at the
// coordinate planes, the passage between world coordinates and the
// coordinates of a plane or frame, a 2D transformation acting inside a plane
// and the mapping of four points onto four points.
//
// A process-wide default instance (the identity) lives between InitDefaults
// and ExitDefaults, run right after those of Transform2.
#pragma once

#include "kernel/syskernel/arithmetic/Angle.h"
#include "kernel/syskernel/arithmetic/Matrix.h"
#include "kernel/syskernel/arithmetic/Vector3.h"
#include "kernel/syskernel/system/XTypes.h"

class AStream;
class BStream;
class Plane3;
class Transform2;

class Transform3 {
 public:
  // The identity, both flags 1.
  Transform3();
  Transform3(const Transform3& t);
  // Carries a point to the point with the same plane coordinates on the
  // second plane.
  Transform3(const Plane3& from, const Plane3& to);
  // t acting inside the plane P.
  Transform3(const Plane3& p, const Transform2& t);
  // a, then b.
  Transform3(const Transform3& a, const Transform3& b);
  Transform3& operator=(const Transform3& t);
  virtual ~Transform3();

  // Exchanges the forward matrix and the inverse; flags unchanged.
  virtual Transform3& Invert();

  Transform3& Multiply(const Transform3& t);
  // Appends an arbitrary matrix; a singular one changes nothing.
  Transform3& Multiply(const Matrix3& a);
  Transform3& Translate(const Vector3& v);
  Transform3& TranslateFromTo(const Position3& p, const Position3& q);
  Transform3& RotateX(const Angle& a);
  Transform3& RotateY(const Angle& a);
  Transform3& RotateZ(const Angle& a);
  Transform3& RotateX(double dDegrees);
  Transform3& RotateY(double dDegrees);
  Transform3& RotateZ(double dDegrees);
  // The rotation about the common normal carrying the direction from onto
  // to; a half turn for opposite directions; nothing for equal ones.
  Transform3& RotateOnto(const UnitVec3& from, const UnitVec3& to);
  Transform3& RotateAboutAxis(const UnitVec3& axis, const Angle& a);
  // Uniform scaling; a negative factor also mirrors at the origin, 0 changes
  // nothing.
  Transform3& Scale(double s);
  // Factors ≤ 0 change nothing.
  Transform3& ScaleX(double s);
  Transform3& ScaleY(double s);
  Transform3& ScaleZ(double s);
  Transform3& MirrorAtOrigin();
  Transform3& MirrorAtXYPlane();
  Transform3& MirrorAtXZPlane();
  Transform3& MirrorAtYZPlane();
  // World to plane coordinates and back.
  Transform3& WorldToPlane(const Plane3& p);
  Transform3& PlaneToWorld(const Plane3& p);
  // World to frame coordinates and back; the normal is unit(x × y).
  Transform3& WorldToFrame(const Position3& o, const UnitVec3& x, const UnitVec3& y);
  Transform3& FrameToWorld(const Position3& o, const UnitVec3& x, const UnitVec3& y);
  // t acting inside the plane P.
  Transform3& TransformInPlane(const Plane3& p, const Transform2& t);
  // A similarity carrying p0 to q0 and the direction and length of p1 − p0
  // onto those of q1 − q0. A source or target segment shorter than the
  // minimum distance changes nothing.
  Transform3& MapSegment(const Position3& p0, const Position3& p1, const Position3& q0, const Position3& q1);
  // The affine map carrying a0..a3 onto b0..b3; a flat quadruple changes
  // nothing.
  Transform3& MapTetrahedron(const Position3& a0, const Position3& a1, const Position3& a2, const Position3& a3,
                             const Position3& b0, const Position3& b1, const Position3& b2, const Position3& b3);

  XBOOL bIsIsometry() const;
  XBOOL bIsTranslation() const;
  XBOOL bIsIdentity() const;

  const Matrix3& rGetMatrix() const { return _pMat3; }
  const Matrix3& rGetInverse() const { return _pMat3Inverse; }
  XBOOL eIsSimilarity() const { return _eIsSimilarity; }
  XBOOL ePreservesOrientation() const { return _ePreservesOrientation; }

  // The default instance (null outside InitDefaults..ExitDefaults).
  static Transform3* pGetDefault();
  static void InitDefaults();
  static void ExitDefaults();

  friend AStream& operator<<(AStream& s, const Transform3& t);
  friend AStream& operator>>(AStream& s, Transform3& t);
  friend BStream& operator<<(BStream& s, const Transform3& t);
  friend BStream& operator>>(BStream& s, Transform3& t);

 private:
  Matrix3 _pMat3;                  // forward
  Matrix3 _pMat3Inverse;           // its inverse
  XBOOL _eIsSimilarity;
  XBOOL _ePreservesOrientation;

  void Append(const Matrix3& s, const Matrix3& sInverse);
  // t's map inside P: G(P)·E(t)·F(P) with its exact inverse.
  void AppendInPlane(const Plane3& p, const Transform2& t);
  void TestSimilarity();
  void NonUniformStep(bool bNeutral);
  void FlagsFromMatrix();
};

// Text form: forward matrix, inverse matrix, the two flags as "TRUE" or
// "FALSE", each followed by a newline. Binary form: sixteen doubles of each
// matrix, then each flag as a 4-byte signed integer. Both readers recompute
// the flags from the forward matrix.
AStream& operator<<(AStream& s, const Transform3& t);
AStream& operator>>(AStream& s, Transform3& t);
BStream& operator<<(BStream& s, const Transform3& t);
BStream& operator>>(BStream& s, Transform3& t);
