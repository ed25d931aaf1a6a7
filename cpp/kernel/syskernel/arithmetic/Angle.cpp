#include "kernel/syskernel/arithmetic/Angle.h"

#include <algorithm>
#include <cmath>

#include "kernel/syskernel/arithmetic/MathFunc.h"
#include "kernel/syskernel/arithmetic/Vector2.h"
#include "kernel/syskernel/arithmetic/Vector3.h"
#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/BStream.h"
#include "kernel/syskernel/system/DebugPrint.h"

double dDegToRad(double dDegrees) { return dDegrees / 180.0 * dPI; }
double dRadToDeg(double dRadians) { return dRadians * 180.0 / dPI; }

// ---------------------------------------------------------------------------
// Angle

double Angle::dReduce(double dDegrees) {
  double f = std::fmod(dDegrees, 360.0);
  // -0 is not below 0 and is kept; a tiny negative value may round to 360.
  if (f < 0.0) f += 360.0;
  return f;
}

Angle::Angle(const Vector2& v) { Set(dRadToDeg(std::atan2(v.y, v.x))); }

Angle Angle::aFromXY(double x, double y) { return Angle(dRadToDeg(std::atan2(y, x))); }

Angle& Angle::operator+=(const Angle& a) {
  Set(_dValue + a._dValue);
  return *this;
}

Angle& Angle::operator-=(const Angle& a) {
  Set(_dValue - a._dValue);
  return *this;
}

double Angle::dCos() const { return std::cos(dDegToRad(_dValue)); }
double Angle::dSin() const { return std::sin(dDegToRad(_dValue)); }

double Angle::dCot() const {
  const double dRad = dDegToRad(_dValue);
  return std::cos(dRad) / std::sin(dRad);
}

double Angle::dGon() const {
  double g = std::fmod((1.0 - _dValue / 90.0) * 100.0, 400.0);
  if (g < 0.0) g += 400.0;
  return g;
}

void Angle::SetGon(double dGon) { Set((1.0 - dGon / 100.0) * 90.0); }

void Angle::Dump(const char* pcTitle) const {
  DebugDumpBegin(pcTitle);
  DebugPrintf("# Angle");
  DebugPrintf("_dValue = %4.2f (%5.2f, %5.2f)", _dValue, _dValue * dPI / 180.0, dGon());
  DebugDumpEnd(pcTitle);
}

Angle operator+(const Angle& a, const Angle& b) { return Angle(a.dGet() + b.dGet()); }
Angle operator-(const Angle& a, const Angle& b) { return Angle(a.dGet() - b.dGet()); }
Angle operator-(const Angle& a) { return Angle(-a.dGet()); }
Angle operator*(const Angle& a, double dFactor) { return Angle(a.dGet() * dFactor); }

// ---------------------------------------------------------------------------
// AngleRel

double AngleRel::dReduce(double dDegrees) {
  if (dDegrees == 0.0) return 0.0;
  const double f = std::fmod(dDegrees, 360.0);
  if (f == 0.0) return dDegrees > 0.0 ? 360.0 : -360.0;
  return f;
}

AngleRel AngleRel::arFromXY(double x, double y) { return AngleRel(dRadToDeg(std::atan2(y, x))); }

AngleRel::AngleRel(const Vector2& v) { Set(dRadToDeg(std::atan2(v.y, v.x))); }

AngleRel::AngleRel(const Vector2& v1, const Vector2& v2) : _dValue(0.0) {
  const double d = Angle(v2).dGet() - Angle(v1).dGet();
  if (d == 0.0) return;
  Set(d);
  MakePositiveTurn();
}

AngleRel::AngleRel(const UnitVec3& u1, const UnitVec3& u2) {
  // Rounding can carry the dot product of parallel unit vectors past 1.
  const double dDot = std::clamp(u1 * u2, -1.0, 1.0);
  Set(dRadToDeg(std::acos(dDot)));
}

AngleRel::AngleRel(const Vector3& v1, const Vector3& v2) : AngleRel(v1.uGetUnit(), v2.uGetUnit()) {}

AngleRel& AngleRel::operator+=(const AngleRel& a) {
  Set(_dValue + a._dValue);
  return *this;
}

AngleRel& AngleRel::operator-=(const AngleRel& a) {
  Set(_dValue - a._dValue);
  return *this;
}

AngleRel& AngleRel::operator*=(double dFactor) {
  Set(_dValue * dFactor);
  return *this;
}

void AngleRel::MakePositiveTurn() {
  if (_dValue == 0.0) return;
  double f = std::fmod(_dValue, 360.0);
  if (f == 0.0) {
    f = 360.0;
  } else if (f < 0.0) {
    f += 360.0;
  }
  _dValue = f;
}

void AngleRel::MakeNegativeTurn() {
  if (_dValue == 0.0) return;
  double f = std::fmod(_dValue, 360.0);
  if (f == 0.0) {
    f = -360.0;
  } else if (f > 0.0) {
    f -= 360.0;
  }
  _dValue = f;
}

double AngleRel::dTan() const {
  const double dRad = dDegToRad(_dValue);
  return std::sin(dRad) / std::cos(dRad);
}

double AngleRel::dGon() const {
  const double g = _dValue / 90.0 * 100.0;
  if (g == 0.0) return 0.0;
  const double f = std::fmod(g, 400.0);
  if (f == 0.0) return g > 0.0 ? 400.0 : -400.0;
  return f;
}

void AngleRel::SetGon(double dGon) { Set(dGon * 90.0 / 100.0); }

void AngleRel::Dump(const char* pcTitle) const {
  DebugDumpBegin(pcTitle);
  DebugPrintf("# AngleRel");
  DebugPrintf("_dValue = %4.2f (%5.2f, %5.2f)", _dValue, _dValue * dPI / 180.0, dGon());
  DebugDumpEnd(pcTitle);
}

AngleRel operator+(const AngleRel& a, const AngleRel& b) { return AngleRel(a.dGet() + b.dGet()); }
AngleRel operator-(const AngleRel& a, const AngleRel& b) { return AngleRel(a.dGet() - b.dGet()); }
AngleRel operator-(const AngleRel& a) { return AngleRel(-a.dGet()); }
AngleRel operator*(const AngleRel& a, double dFactor) { return AngleRel(a.dGet() * dFactor); }
AngleRel operator/(const AngleRel& a, double dDivisor) { return AngleRel(a.dGet() / dDivisor); }

// ---------------------------------------------------------------------------
// Stream forms

AStream& operator<<(AStream& s, const Angle& a) { return s << a.dGet(); }

AStream& operator>>(AStream& s, Angle& a) {
  double d = 0.0;
  s >> d;
  a.Set(d);
  return s;
}

AStream& operator<<(AStream& s, const AngleRel& a) { return s << a.dGet(); }

AStream& operator>>(AStream& s, AngleRel& a) {
  double d = 0.0;
  s >> d;
  a.Set(d);
  return s;
}

BStream& operator<<(BStream& s, const Angle& a) { return s << a.dGet(); }

BStream& operator>>(BStream& s, Angle& a) {
  double d = 0.0;
  s >> d;
  a.Set(d);
  return s;
}

BStream& operator<<(BStream& s, const AngleRel& a) { return s << a.dGet(); }

BStream& operator>>(BStream& s, AngleRel& a) {
  double d = 0.0;
  s >> d;
  a.Set(d);
  return s;
}
