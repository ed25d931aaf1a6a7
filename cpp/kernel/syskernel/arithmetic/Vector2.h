// 2D value types: Position2 (a point), Vector2 (a displacement) and UnitVec2
// (a direction of length 1). Each is two doubles, x first, with no other
// members: arrays, the render interface and the stored form copy them as raw
// pairs of doubles. Points and vectors are row vectors; comparisons are exact.
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "kernel/syskernel/arithmetic/Angle.h"
#include "kernel/syskernel/system/XTypes.h"

class AStream;
class BStream;
class Matrix2;
class Vector2;
class UnitVec2;

class Position2 {
 public:
  double x;
  double y;

  constexpr Position2() : x(0.0), y(0.0) {}
  constexpr Position2(double dX, double dY) : x(dX), y(dY) {}
  Position2(const Position2&) = default;
  Position2& operator=(const Position2&) = default;

  // Index 0 gives x, every other index y.
  double operator[](uint16_t i) const { return i == 0 ? x : y; }

  // x = d cos a, y = d sin a.
  void SetPolar(const Angle& a, double dDistance);
  // The same with the angle in degrees (first made an Angle).
  void SetPolar(double dDegrees, double dDistance);
  // Direction from the origin to this point.
  Angle aGetAngle() const;
  inline Vector2 vGet() const;

  bool operator==(const Position2& p) const { return x == p.x && y == p.y; }
  bool operator!=(const Position2& p) const { return !(*this == p); }

  inline Position2& operator+=(const Vector2& v);
  inline Position2& operator-=(const Vector2& v);
  // Row vector times matrix, with translation (defined with the matrices).
  Position2& operator*=(const Matrix2& m);

  // With a running minimum: takes the distance to q when the minimum is
  // negative or larger (TRUE), else keeps it (FALSE).
  XBOOL bMinDistance(const Position2& q, double& rdMin) const;
  // TRUE when q is strictly nearer to this point than r.
  XBOOL bIsNearer(const Position2& q, const Position2& r) const;

  void Dump(const char* pcTitle = nullptr) const;
};

class Vector2 {
 public:
  double x;
  double y;

  constexpr Vector2() : x(0.0), y(0.0) {}
  constexpr Vector2(double dX, double dY) : x(dX), y(dY) {}
  // (d cos a, d sin a).
  Vector2(const Angle& a, double dLength);
  Vector2(const Vector2&) = default;
  Vector2& operator=(const Vector2&) = default;

  double operator[](uint16_t i) const { return i == 0 ? x : y; }

  void Assign(const Vector2& v) { x = v.x; y = v.y; }

  bool operator==(const Vector2& v) const { return x == v.x && y == v.y; }
  bool operator!=(const Vector2& v) const { return !(*this == v); }

  Vector2& operator+=(const Vector2& v) { x += v.x; y += v.y; return *this; }
  Vector2& operator-=(const Vector2& v) { x -= v.x; y -= v.y; return *this; }
  Vector2& operator*=(double d) { x *= d; y *= d; return *this; }
  Vector2& operator/=(double d) { x /= d; y /= d; return *this; }
  // Linear part of the matrix only (defined with the matrices).
  Vector2& operator*=(const Matrix2& m);

  double dLength() const { return std::sqrt(x * x + y * y); }
  // A length of exactly 0 returns 1 and leaves the vector; else 0.
  int Normalize();
  // Turned by +90 degrees: (-y, x).
  Vector2 vNormal() const { return Vector2(-y, x); }
  UnitVec2 uGetUnit() const;
  UnitVec2 uGetUnit(double& rdLength) const;
  // Direction in degrees [0, 360) and length.
  void GetPolar(double& rdDegrees, double& rdLength) const;
  // As above; the angle is copied into the relative angle unreduced.
  void GetPolar(AngleRel& rAngle, double& rdLength) const;
};

class UnitVec2 {
 public:
  double x;
  double y;

  constexpr UnitVec2() : x(1.0), y(0.0) {}
  // (cos a, sin a), not renormalised.
  explicit UnitVec2(const Angle& a);
  UnitVec2(double dX, double dY) { _CoordSet(dX, dY); }
  // The third argument receives the length before normalising.
  UnitVec2(double dX, double dY, double& rdLength);
  UnitVec2(const UnitVec2&) = default;
  UnitVec2& operator=(const UnitVec2&) = default;

  double operator[](uint16_t i) const { return i == 0 ? x : y; }

  // Normalises (x, y); a zero length is reported and the division still
  // carried out.
  void _CoordSet(double dX, double dY);

  bool operator==(const UnitVec2& u) const { return x == u.x && y == u.y; }
  bool operator!=(const UnitVec2& u) const { return !(*this == u); }

  // Turned by +90 degrees.
  UnitVec2 uNormal() const { return UnitVec2(-y, x); }

  void Dump(const char* pcTitle = nullptr) const;
};

inline Vector2 Position2::vGet() const { return Vector2(x, y); }
inline Position2& Position2::operator+=(const Vector2& v) { x += v.x; y += v.y; return *this; }
inline Position2& Position2::operator-=(const Vector2& v) { x -= v.x; y -= v.y; return *this; }

Position2 MaxCoord(const Position2& p, const Position2& q);
Position2 MinCoord(const Position2& p, const Position2& q);
// The first value when it is not greater than the second, else the second.
inline double dMin(double a, double b) { return a <= b ? a : b; }

inline Vector2 operator-(const Position2& p, const Position2& q) { return Vector2(p.x - q.x, p.y - q.y); }
inline Position2 operator+(const Position2& p, const Vector2& v) { return Position2(p.x + v.x, p.y + v.y); }
inline Position2 operator+(const Vector2& v, const Position2& p) { return Position2(p.x + v.x, p.y + v.y); }
inline Position2 operator-(const Position2& p, const Vector2& v) { return Position2(p.x - v.x, p.y - v.y); }
inline Vector2 operator+(const Vector2& a, const Vector2& b) { return Vector2(a.x + b.x, a.y + b.y); }
inline Vector2 operator-(const Vector2& a, const Vector2& b) { return Vector2(a.x - b.x, a.y - b.y); }
inline Vector2 operator-(const Vector2& v) { return Vector2(-v.x, -v.y); }
inline Vector2 operator*(const Vector2& v, double d) { return Vector2(v.x * d, v.y * d); }
inline Vector2 operator*(double d, const Vector2& v) { return Vector2(v.x * d, v.y * d); }
inline Vector2 operator/(const Vector2& v, double d) { return Vector2(v.x / d, v.y / d); }
// Dot product.
inline double operator*(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
// Positive when b lies counterclockwise of a.
inline double Cross(const Vector2& a, const Vector2& b) { return a.x * b.y - a.y * b.x; }

UnitVec2 operator-(const UnitVec2& u);
inline Vector2 operator*(double d, const UnitVec2& u) { return Vector2(d * u.x, d * u.y); }
inline double operator*(const UnitVec2& u, const Vector2& v) { return u.x * v.x + u.y * v.y; }
inline double operator*(const Vector2& v, const UnitVec2& u) { return u.x * v.x + u.y * v.y; }
inline double operator*(const UnitVec2& a, const UnitVec2& b) { return a.x * b.x + a.y * b.y; }
inline Vector2 operator+(const UnitVec2& a, const UnitVec2& b) { return Vector2(a.x + b.x, a.y + b.y); }
inline Vector2 operator-(const UnitVec2& a, const UnitVec2& b) { return Vector2(a.x - b.x, a.y - b.y); }

// Text form: "x,y", each right-aligned in 10 characters.
AStream& operator<<(AStream& s, const Position2& p);
AStream& operator<<(AStream& s, const Vector2& v);
AStream& operator<<(AStream& s, const UnitVec2& u);
AStream& operator>>(AStream& s, Position2& p);
AStream& operator>>(AStream& s, Vector2& v);
// A pair of length 0 is kept as read, without a report.
AStream& operator>>(AStream& s, UnitVec2& u);
// Binary form: x and y as big-endian doubles.
BStream& operator<<(BStream& s, const Position2& p);
BStream& operator<<(BStream& s, const Vector2& v);
BStream& operator<<(BStream& s, const UnitVec2& u);
BStream& operator>>(BStream& s, Position2& p);
BStream& operator>>(BStream& s, Vector2& v);
BStream& operator>>(BStream& s, UnitVec2& u);

static_assert(sizeof(Position2) == 16 && std::is_trivially_copyable_v<Position2>);
static_assert(sizeof(Vector2) == 16 && std::is_trivially_copyable_v<Vector2>);
static_assert(sizeof(UnitVec2) == 16 && std::is_trivially_copyable_v<UnitVec2>);
