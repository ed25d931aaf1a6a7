// Homogeneous matrices of planar (Matrix2, 3x3) and spatial (Matrix3, 4x4)
// transformations.
//
// Conventions shared with the transformations:
// - points and vectors are row vectors multiplied from the left: a position
//   (x, y) maps as (x, y, 1)·M, a position (x, y, z) as (x, y, z, 1)·M;
// - the linear part is rows and columns 0-1 (0-2); the translation is the
//   last row without its last coefficient;
// - applying A and then B is the product A·B;
// - angles are degrees; a positive angle turns counterclockwise seen from the
//   positive end of the axis.
// The coefficients are stored row by row and nothing else: the render
// interface takes a Matrix3 by reference, so the layout is part of it.
#pragma once

#include <cstdint>
#include <type_traits>

#include "kernel/syskernel/arithmetic/Angle.h"
#include "kernel/syskernel/arithmetic/Vector2.h"
#include "kernel/syskernel/arithmetic/Vector3.h"

class AStream;
class BStream;
class Logger;
class Matrix3;
enum LogLevel : int32_t;

class Matrix2 {
 public:
  double _adCoeff[3][3];  // [row][column]

  // The identity.
  Matrix2() : Matrix2(1) {}
  // All coefficients 0; with 1 the identity (any other value: the zero matrix).
  explicit Matrix2(int iInit);
  // The xy part of a spatial matrix: everything of z is dropped.
  explicit Matrix2(const Matrix3& m);
  Matrix2(const Matrix2&) = default;
  Matrix2& operator=(const Matrix2&) = default;

  void GetCoeffs(double (&ad)[3][3]) const;
  void GetCoeffs(double* pd) const;  // nine values, row by row
  void SetCoeffs(const double (&ad)[3][3]);
  void SetCoeffs(const double* pd);

  bool operator==(const Matrix2& m) const;
  bool operator!=(const Matrix2& m) const { return !(*this == m); }

  // Factories; each starts from the identity.
  static Matrix2 mRotation(const Angle& a);
  static Matrix2 mRotation(const AngleRel& a);
  static Matrix2 mRotation(double dDegrees);
  static Matrix2 mScale(double dSx, double dSy);
  // (x, y) maps to (x + k·y, y).
  static Matrix2 mShear(double dK);
  static Matrix2 mTranslation(const Vector2& v);
  static Matrix2 mTranslation(double dDx, double dDy);
  static Matrix2 mTranspose(const Matrix2& m);
  // The inverse affine map, given the matrix and its determinant (not checked).
  static Matrix2 mInverse(const Matrix2& m, double dDet);

  // this = this·B (B may be this matrix).
  Matrix2& operator*=(const Matrix2& b);

  // Determinant of the linear part.
  double dDet() const;

  // The matrix to a logger: the title, one line per row, an empty message.
  void Log(Logger& rLogger, LogLevel eLevel, const char* pcTitle = nullptr) const;
  void Dump(const char* pcTitle = nullptr) const;
};

class Matrix3 {
 public:
  double _adCoeff[4][4];  // [row][column]

  // The identity.
  Matrix3() : Matrix3(1) {}
  // All coefficients 0; with 1 the identity (any other value: the zero matrix).
  explicit Matrix3(int iInit);
  // The planar map in the xy plane, z scaled like the planar x axis.
  explicit Matrix3(const Matrix2& m);
  Matrix3(const Matrix3&) = default;
  Matrix3& operator=(const Matrix3&) = default;

  int GetCoeffs(double (&ad)[4][4]) const;  // returns 0
  int GetCoeffs(double* pd) const;          // sixteen values, row by row; returns 0
  void SetCoeffs(const double (&ad)[4][4]);
  void SetCoeffs(const double* pd);
  // 1 when row or column is above 3 (nothing written or changed), else 0.
  int GetCoeff(uint16_t wRow, uint16_t wCol, double& rdValue) const;
  int SetCoeff(uint16_t wRow, uint16_t wCol, double dValue);

  bool operator==(const Matrix3& m) const;
  bool operator!=(const Matrix3& m) const { return !(*this == m); }

  // Rotation about a coordinate axis: code 0 or 'x' for x, 1 or 'y' for y,
  // any other value for z.
  static Matrix3 mRotation(short iAxis, const Angle& a);
  static Matrix3 mRotation(short iAxis, double dDegrees);
  // Rx(ax)·Ry(ay)·Rz(az): first about x, then y, then z.
  static Matrix3 mRotation(const Angle& ax, const Angle& ay, const Angle& az);
  // Rz(e3)·Rx(e2)·Rz(e1), degrees.
  static Matrix3 mEulerZXZ(double dE1, double dE2, double dE3);
  // Rz(e3)·Ry(e2)·Rz(e1), degrees.
  static Matrix3 mEulerZYZ(double dE1, double dE2, double dE3);
  static Matrix3 mScale(double dSx, double dSy, double dSz);
  static Matrix3 mTranslation(const Vector3& v);
  static Matrix3 mTranslation(double dDx, double dDy, double dDz);
  static Matrix3 mTranspose(const Matrix3& m);
  // Frame to world: local (a, b, c) goes to o + a·x + b·y + c·z. The axes
  // are given in the order z, x, y.
  static Matrix3 mFrame(const Position3& o, const UnitVec3& z, const UnitVec3& x, const UnitVec3& y);
  // World to frame: p goes to ((p − o)·x, (p − o)·y, (p − o)·z).
  static Matrix3 mFrameInverse(const Position3& o, const UnitVec3& z, const UnitVec3& x, const UnitVec3& y);
  // The adjugate divided by the given determinant (not checked).
  static Matrix3 mInverse(const Matrix3& m, double dDet);

  Matrix3& operator*=(const Matrix3& b);
  Matrix3& operator+=(const Matrix3& b);

  // Fills rAdj with the adjugate and returns the determinant.
  double dAdjoint(Matrix3& rAdj) const;
  double dDet() const;

  // Eigenvalues (not sorted) and unit eigenvectors of the symmetric 3x3 part
  // by shifted QR iteration; returns the last convergence measure.
  static double dEigen(const Matrix3& m, double dTol, double& rdL1, double& rdL2, double& rdL3, UnitVec3& rU1,
                       UnitVec3& rU2, UnitVec3& rU3);
  // The QR iteration with shift index k and at most nMax steps; V collects
  // the rotations.
  static double dQRIterate(Matrix3& rW, double dTol, Matrix3& rV, int iK, int iMax);
  // One shifted QR step; returns the convergence measure.
  static double dQRStep(Matrix3& rW, double dTol, Matrix3& rV, int iK);
  // B = Q·R in the 3x3 part by two Householder reflections.
  static void QRDecompose(const Matrix3& b, Matrix3& rQ, Matrix3& rR);

  void Dump(const char* pcTitle = nullptr) const;
};

Matrix2 operator*(const Matrix2& a, const Matrix2& b);
Matrix2 operator+(const Matrix2& a, const Matrix2& b);
Matrix2 operator*(const Matrix2& m, double d);
Matrix3 operator*(const Matrix3& a, const Matrix3& b);
Matrix3 operator+(const Matrix3& a, const Matrix3& b);
Matrix3 operator-(const Matrix3& a, const Matrix3& b);
Matrix3 operator*(const Matrix3& m, double d);
Matrix3 operator*(double d, const Matrix3& m);

// Row forms (with translation for positions, linear part only for vectors)
// and column forms.
Position2 operator*(const Position2& p, const Matrix2& m);
Position2 operator*(const Matrix2& m, const Position2& p);
Vector2 operator*(const Vector2& v, const Matrix2& m);
Vector2 operator*(const Matrix2& m, const Vector2& v);
Position3 operator*(const Position3& p, const Matrix3& m);
Position3 operator*(const Matrix3& m, const Position3& p);
Vector3 operator*(const Vector3& v, const Matrix3& m);
Vector3 operator*(const Matrix3& m, const Vector3& v);

// Text form: rows of comma-separated coefficients, the first row padded to
// width 10; the stream is left with its initial formatting.
AStream& operator<<(AStream& s, const Matrix2& m);
AStream& operator>>(AStream& s, Matrix2& m);
AStream& operator<<(AStream& s, const Matrix3& m);
AStream& operator>>(AStream& s, Matrix3& m);
// Binary form: the coefficients row by row as big-endian doubles (72 and 128
// bytes), no header.
BStream& operator<<(BStream& s, const Matrix2& m);
BStream& operator>>(BStream& s, Matrix2& m);
BStream& operator<<(BStream& s, const Matrix3& m);
BStream& operator>>(BStream& s, Matrix3& m);

static_assert(sizeof(Matrix2) == 72 && std::is_trivially_copyable_v<Matrix2>);
static_assert(sizeof(Matrix3) == 128 && std::is_trivially_copyable_v<Matrix3>);
