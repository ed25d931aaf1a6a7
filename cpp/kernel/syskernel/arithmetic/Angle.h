// Angles in degrees: Angle, an absolute direction kept in [0, 360) (rule A),
// and AngleRel, a signed relative angle that keeps a full turn as +360 or
// -360 (rule R). Every operation that produces a value applies the rule of
// its type. Radians appear only inside the trigonometric calls.
#pragma once

#include <type_traits>

class AStream;
class BStream;
class Vector2;
class Vector3;
class UnitVec3;

class Angle {
 public:
  constexpr Angle() : _dValue(0.0) {}
  explicit Angle(double dDegrees) { Set(dDegrees); }
  // Direction of a vector: atan2(y, x) in degrees, by rule A.
  explicit Angle(const Vector2& v);
  Angle(const Angle&) = default;
  Angle& operator=(const Angle&) = default;

  // Direction of the point (x, y).
  static Angle aFromXY(double x, double y);
  // Rule A: fmod by 360, negative values moved up by 360.
  static double dReduce(double dDegrees);

  void Set(double dDegrees) { _dValue = dReduce(dDegrees); }
  double dGet() const { return _dValue; }

  Angle& operator+=(const Angle& a);
  Angle& operator-=(const Angle& a);

  double dCos() const;
  double dSin() const;
  // Cosine over sine; a zero sine gives the IEEE result.
  double dCot() const;
  // Direction in gon counted clockwise from the +y axis, [0, 400).
  double dGon() const;
  void SetGon(double dGon);

  bool operator==(const Angle& a) const { return _dValue == a._dValue; }
  bool operator!=(const Angle& a) const { return _dValue != a._dValue; }

  void Dump(const char* pcTitle = nullptr) const;

 private:
  double _dValue;  // degrees, [0, 360)
};

Angle operator+(const Angle& a, const Angle& b);
Angle operator-(const Angle& a, const Angle& b);
Angle operator-(const Angle& a);
Angle operator*(const Angle& a, double dFactor);

class AngleRel {
 public:
  constexpr AngleRel() : _dValue(0.0) {}
  explicit AngleRel(double dDegrees) { Set(dDegrees); }
  // Direction of the vector's coordinates, (-180, 180].
  explicit AngleRel(const Vector2& v);
  // Counterclockwise turn from the first direction to the second, [0, 360).
  AngleRel(const Vector2& v1, const Vector2& v2);
  // Angle between two directions, [0, 180].
  AngleRel(const UnitVec3& u1, const UnitVec3& u2);
  AngleRel(const Vector3& v1, const Vector3& v2);
  AngleRel(const AngleRel&) = default;
  AngleRel& operator=(const AngleRel&) = default;

  static AngleRel arFromXY(double x, double y);
  // Rule R: 0 stays 0; a multiple of 360 becomes +360 or -360 by the sign.
  static double dReduce(double dDegrees);

  void Set(double dDegrees) { _dValue = dReduce(dDegrees); }
  double dGet() const { return _dValue; }

  AngleRel& operator+=(const AngleRel& a);
  AngleRel& operator-=(const AngleRel& a);
  AngleRel& operator*=(double dFactor);

  // (0, 360]; 0 stays 0.
  void MakePositiveTurn();
  // [-360, 0); 0 stays 0.
  void MakeNegativeTurn();

  // Sine over cosine; a zero cosine gives the IEEE result.
  double dTan() const;
  double dGon() const;
  void SetGon(double dGon);

  bool operator==(const AngleRel& a) const { return _dValue == a._dValue; }
  bool operator!=(const AngleRel& a) const { return _dValue != a._dValue; }

  void Dump(const char* pcTitle = nullptr) const;

 private:
  // Stores a value that the caller has already reduced (or deliberately not).
  friend class Vector2;
  void SetRaw(double dDegrees) { _dValue = dDegrees; }

  double _dValue;  // degrees, 0 or within [-360, 360] without 0
};

AngleRel operator+(const AngleRel& a, const AngleRel& b);
AngleRel operator-(const AngleRel& a, const AngleRel& b);
AngleRel operator-(const AngleRel& a);
AngleRel operator*(const AngleRel& a, double dFactor);
AngleRel operator/(const AngleRel& a, double dDivisor);

// Degrees and radians in the program's order of operations.
double dDegToRad(double dDegrees);
double dRadToDeg(double dRadians);

// Stream forms: one double; reading applies the type's rule.
AStream& operator<<(AStream& s, const Angle& a);
AStream& operator>>(AStream& s, Angle& a);
AStream& operator<<(AStream& s, const AngleRel& a);
AStream& operator>>(AStream& s, AngleRel& a);
BStream& operator<<(BStream& s, const Angle& a);
BStream& operator>>(BStream& s, Angle& a);
BStream& operator<<(BStream& s, const AngleRel& a);
BStream& operator>>(BStream& s, AngleRel& a);

static_assert(sizeof(Angle) == 8 && std::is_trivially_copyable_v<Angle>);
static_assert(sizeof(AngleRel) == 8 && std::is_trivially_copyable_v<AngleRel>);
