// Quaternions for 3D rotations: the vector part (x, y, z) and the scalar
// part w, stored in this order.
//
// Conventions:
// - the product is the Hamilton product (i² = j² = k² = ijk = −1);
// - a unit quaternion q turns a vector v into q·v·q⁻¹; turning by q1·q2
//   turns first by q2, then by q1;
// - the "column" matrix C maps column vectors (v' = C·v); the "row" matrix
//   is its transpose and maps row vectors (v' = v·Cᵀ), the convention of the
//   program's matrices. So the row matrix of q1·q2 is row(q2)·row(q1);
// - angles are degrees at this interface (Angle, AngleRel); the Euler angles
//   returned by vGetEuler are radians.
#pragma once

#include <type_traits>

#include "kernel/syskernel/arithmetic/Angle.h"
#include "kernel/syskernel/arithmetic/Vector3.h"
#include "kernel/syskernel/system/XTypes.h"

class Matrix3;

class Quaternion {
 public:
  double x;
  double y;
  double z;
  double w;

  // The identity (0, 0, 0, 1).
  Quaternion() : x(0.0), y(0.0), z(0.0), w(1.0) {}
  // From yaw (about z), pitch (about y) and roll (about x), degrees: the
  // rotation first by roll, then by pitch, then by yaw.
  Quaternion(const Angle& aYaw, const Angle& aPitch, const Angle& aRoll);
  // From a rotation matrix: TRUE for a matrix of column vectors, FALSE for
  // one of row vectors.
  Quaternion(const Matrix3& m, XBOOL bColumn);
  // The pure quaternion (x, y, z, 0).
  explicit Quaternion(const Vector3& v);
  // The rotation that turns the first direction into the second.
  Quaternion(const Vector3& vFrom, const Vector3& vTo);
  // Rotation about an axis (normalised here; an axis shorter than 1e-10
  // gives the identity) by an angle.
  Quaternion(const Vector3& vAxis, const Angle& a);
  Quaternion(double dX, double dY, double dZ, const Angle& a);
  Quaternion(const Quaternion&) = default;
  Quaternion& operator=(const Quaternion&) = default;

  // (x, y, z, w) in and out.
  void SetCoeffs(const double* pd);
  void GetCoeffs(double* pd) const;

  bool operator==(const Quaternion& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
  bool operator!=(const Quaternion& q) const { return !(*this == q); }

  // this = this·q.
  Quaternion& operator*=(const Quaternion& q);

  // In place: (−x, −y, −z, w).
  void Conjugate();
  // In place: the conjugate divided by the squared norm (a zero quaternion
  // is left unchanged).
  void Invert();
  // In place: divided by its norm (a zero quaternion is left unchanged).
  void Normalize();
  // In place: e^q = e^w·(cos|v|, sin|v|·v/|v|).
  void Exp();
  // In place: ln q = (ln|q|, atan2(|v|, w)·v/|v|).
  void Log();

  // Yaw, pitch and roll in radians.
  void vGetEuler(double& rdYaw, double& rdPitch, double& rdRoll) const;
  // The rotation matrix: TRUE the column matrix, FALSE the row matrix.
  void GetMatrix(Matrix3& rM, XBOOL bColumn) const;

  // Spherical interpolation from a (t ≤ 0) to b (t ≥ 1).
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, double t);

  // The unit vector of the vector part (a zero vector part is reported).
  UnitVec3 uGetAxis() const;
  // The rotation axis; (0, 0, 1) when the vector part is shorter than 1e-10.
  void vGetAxis(double& rdX, double& rdY, double& rdZ) const;
  // The rotation angle 2·acos w (0 without a vector part), by rule A.
  Angle aGetAngle() const;
  // The same angle by rule R.
  AngleRel arGetAngle() const;

 private:
  void SetAxisAngle(double dX, double dY, double dZ, double dRadians);
  // The angle in radians of the axis-angle form.
  double dAngleRadians() const;
};

// The Hamilton product a·b.
Quaternion operator*(const Quaternion& a, const Quaternion& b);

static_assert(sizeof(Quaternion) == 32 && std::is_trivially_copyable_v<Quaternion>);
