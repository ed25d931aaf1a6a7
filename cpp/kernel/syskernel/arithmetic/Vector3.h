// 3D value types: Position3 (a point), Vector3 (a displacement) and UnitVec3
// (a direction of length 1). Each is three doubles, x first, with no other
// members: the render interface takes them by reference, and arrays and the
// stored form copy them as raw triples. Row vectors; comparisons are exact.
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "kernel/syskernel/arithmetic/Angle.h"
#include "kernel/syskernel/system/XTypes.h"

class AStream;
class BStream;
class Matrix3;
class Vector3;
class UnitVec3;

class Position3 {
 public:
  double x;
  double y;
  double z;

  constexpr Position3() : x(0.0), y(0.0), z(0.0) {}
  constexpr Position3(double dX, double dY, double dZ) : x(dX), y(dY), z(dZ) {}
  Position3(const Position3&) = default;
  Position3& operator=(const Position3&) = default;

  // Index 0 gives x, 1 gives y, every other index z.
  double operator[](uint16_t i) const { return i == 0 ? x : (i == 1 ? y : z); }

  inline Vector3 vGet() const;

  bool operator==(const Position3& p) const { return x == p.x && y == p.y && z == p.z; }
  bool operator!=(const Position3& p) const { return !(*this == p); }

  inline Position3& operator+=(const Vector3& v);
  inline Position3& operator-=(const Vector3& v);
  // Row vector times matrix, with translation (defined with the matrices).
  Position3& operator*=(const Matrix3& m);

  // TRUE when q is strictly nearer to this point than r.
  XBOOL bIsNearer(const Position3& q, const Position3& r) const;

  void Dump(const char* pcTitle = nullptr) const;
};

class Vector3 {
 public:
  double x;
  double y;
  double z;

  constexpr Vector3() : x(0.0), y(0.0), z(0.0) {}
  constexpr Vector3(double dX, double dY, double dZ) : x(dX), y(dY), z(dZ) {}
  Vector3(const Vector3&) = default;
  Vector3& operator=(const Vector3&) = default;

  double operator[](uint16_t i) const { return i == 0 ? x : (i == 1 ? y : z); }

  void Assign(const Vector3& v) { x = v.x; y = v.y; z = v.z; }

  bool operator==(const Vector3& v) const { return x == v.x && y == v.y && z == v.z; }
  bool operator!=(const Vector3& v) const { return !(*this == v); }

  Vector3& operator+=(const Vector3& v) { x += v.x; y += v.y; z += v.z; return *this; }
  Vector3& operator-=(const Vector3& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
  Vector3& operator*=(double d) { x *= d; y *= d; z *= d; return *this; }
  Vector3& operator/=(double d) { x /= d; y /= d; z /= d; return *this; }
  // Linear part of the matrix only (defined with the matrices).
  Vector3& operator*=(const Matrix3& m);

  double dLength() const { return std::sqrt(x * x + y * y + z * z); }
  // A length of exactly 0 returns 1 and leaves the vector; else 0.
  int Normalize();
  UnitVec3 uGetUnit() const;
  UnitVec3 uGetUnit(double& rdLength) const;

  void Dump(const char* pcTitle = nullptr) const;
};

class UnitVec3 {
 public:
  double x;
  double y;
  double z;

  // The default direction is +z.
  constexpr UnitVec3() : x(0.0), y(0.0), z(1.0) {}
  UnitVec3(double dX, double dY, double dZ) { _CoordSet(dX, dY, dZ); }
  // The fourth argument receives the length before normalising.
  UnitVec3(double dX, double dY, double dZ, double& rdLength);
  explicit UnitVec3(const Vector3& v);
  UnitVec3(const UnitVec3&) = default;
  UnitVec3& operator=(const UnitVec3&) = default;

  double operator[](uint16_t i) const { return i == 0 ? x : (i == 1 ? y : z); }
  double& operator[](uint16_t i) { return i == 0 ? x : (i == 1 ? y : z); }

  // Normalises; a zero length is reported and the division still carried out.
  void _CoordSet(double dX, double dY, double dZ);
  void _CoordSet(const Vector3& v);

  bool operator==(const UnitVec3& u) const { return x == u.x && y == u.y && z == u.z; }
  bool operator!=(const UnitVec3& u) const { return !(*this == u); }

  // A unit vector perpendicular to this one (cross product with the axis of
  // the smallest component).
  UnitVec3 uOrthogonal() const;
  // Unit vector of u x (u x w): the part of w perpendicular to u, reversed.
  UnitVec3 uPerpendicular(const Vector3& w) const;
  // Tilt from +z and turn of the direction; returns 0.
  int GetAngles(Angle& rTilt, Angle& rTurn) const;

  void Dump(const char* pcTitle = nullptr) const;
};

inline Vector3 Position3::vGet() const { return Vector3(x, y, z); }
inline Position3& Position3::operator+=(const Vector3& v) { x += v.x; y += v.y; z += v.z; return *this; }
inline Position3& Position3::operator-=(const Vector3& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }

Position3 MaxCoord(const Position3& p, const Position3& q);
Position3 MinCoord(const Position3& p, const Position3& q);

inline Vector3 operator-(const Position3& p, const Position3& q) { return Vector3(p.x - q.x, p.y - q.y, p.z - q.z); }
inline Position3 operator+(const Position3& p, const Vector3& v) { return Position3(p.x + v.x, p.y + v.y, p.z + v.z); }
inline Position3 operator+(const Vector3& v, const Position3& p) { return Position3(p.x + v.x, p.y + v.y, p.z + v.z); }
inline Position3 operator-(const Position3& p, const Vector3& v) { return Position3(p.x - v.x, p.y - v.y, p.z - v.z); }
inline Vector3 operator+(const Vector3& a, const Vector3& b) { return Vector3(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vector3 operator-(const Vector3& a, const Vector3& b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Vector3 operator-(const Vector3& v) { return Vector3(-v.x, -v.y, -v.z); }
inline Vector3 operator*(const Vector3& v, double d) { return Vector3(v.x * d, v.y * d, v.z * d); }
inline Vector3 operator*(double d, const Vector3& v) { return Vector3(v.x * d, v.y * d, v.z * d); }
inline Vector3 operator/(const Vector3& v, double d) { return Vector3(v.x / d, v.y / d, v.z / d); }
// Dot products.
inline double operator*(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double operator*(const UnitVec3& a, const UnitVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double operator*(const Vector3& a, const UnitVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double operator*(const UnitVec3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// A vector of the given length along u.
inline Vector3 operator*(double d, const UnitVec3& u) { return Vector3(d * u.x, d * u.y, d * u.z); }
inline Vector3 operator+(const UnitVec3& a, const UnitVec3& b) { return Vector3(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vector3 operator-(const UnitVec3& a, const UnitVec3& b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Vector3 Cross(const Vector3& a, const Vector3& b) {
  return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
UnitVec3 operator-(const UnitVec3& u);

// Text form: "x,y,z", each right-aligned in 10 characters.
AStream& operator<<(AStream& s, const Position3& p);
AStream& operator<<(AStream& s, const Vector3& v);
AStream& operator<<(AStream& s, const UnitVec3& u);
AStream& operator>>(AStream& s, Position3& p);
AStream& operator>>(AStream& s, Vector3& v);
// Normalised with the zero-length report.
AStream& operator>>(AStream& s, UnitVec3& u);
// Binary form: x, y and z as big-endian doubles.
BStream& operator<<(BStream& s, const Position3& p);
BStream& operator<<(BStream& s, const Vector3& v);
BStream& operator<<(BStream& s, const UnitVec3& u);
BStream& operator>>(BStream& s, Position3& p);
BStream& operator>>(BStream& s, Vector3& v);
BStream& operator>>(BStream& s, UnitVec3& u);

static_assert(sizeof(Position3) == 24 && std::is_trivially_copyable_v<Position3>);
static_assert(sizeof(Vector3) == 24 && std::is_trivially_copyable_v<Vector3>);
static_assert(sizeof(UnitVec3) == 24 && std::is_trivially_copyable_v<UnitVec3>);
