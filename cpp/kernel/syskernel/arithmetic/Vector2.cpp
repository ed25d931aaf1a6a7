#include "kernel/syskernel/arithmetic/Vector2.h"

#include <cmath>

#include "kernel/syskernel/arithmetic/StreamForm.h"
#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/BStream.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/XError.h"

namespace {

const char* const MODULE_UNITVEC2 = "cpp\\kernel\\syskernel\\arithmetic\\src\\UnitVec2";
constexpr int LINE_ZERO_LENGTH = 592;

double dLengthOf(double x, double y) { return std::sqrt(std::fabs(x * x + y * y)); }

}  // namespace

// ---------------------------------------------------------------------------
// Position2

void Position2::SetPolar(const Angle& a, double dDistance) {
  x = dDistance * a.dCos();
  y = dDistance * a.dSin();
}

void Position2::SetPolar(double dDegrees, double dDistance) { SetPolar(Angle(dDegrees), dDistance); }

Angle Position2::aGetAngle() const { return Angle::aFromXY(x, y); }

XBOOL Position2::bMinDistance(const Position2& q, double& rdMin) const {
  const double d = (*this - q).dLength();
  if (rdMin < 0.0 || rdMin > d) {
    rdMin = d;
    return TRUE;
  }
  return FALSE;
}

XBOOL Position2::bIsNearer(const Position2& q, const Position2& r) const {
  return (q - *this).dLength() < (r - *this).dLength() ? TRUE : FALSE;
}

void Position2::Dump(const char* pcTitle) const {
  DebugDumpBegin(pcTitle);
  DebugPrintf("# Position2");
  DebugPrintf("adCoord = (%8.2f,%8.2f)", x, y);
  DebugDumpEnd(pcTitle);
}

Position2 MaxCoord(const Position2& p, const Position2& q) {
  return Position2(p.x > q.x ? p.x : q.x, p.y > q.y ? p.y : q.y);
}

Position2 MinCoord(const Position2& p, const Position2& q) {
  return Position2(p.x < q.x ? p.x : q.x, p.y < q.y ? p.y : q.y);
}

// ---------------------------------------------------------------------------
// Vector2

Vector2::Vector2(const Angle& a, double dLength) : x(dLength * a.dCos()), y(dLength * a.dSin()) {}

int Vector2::Normalize() {
  const double dLen = dLength();
  if (dLen == 0.0) return 1;
  x /= dLen;
  y /= dLen;
  return 0;
}

UnitVec2 Vector2::uGetUnit() const { return UnitVec2(x, y); }

UnitVec2 Vector2::uGetUnit(double& rdLength) const { return UnitVec2(x, y, rdLength); }

void Vector2::GetPolar(double& rdDegrees, double& rdLength) const {
  rdDegrees = Angle::aFromXY(x, y).dGet();
  rdLength = dLengthOf(x, y);
}

void Vector2::GetPolar(AngleRel& rAngle, double& rdLength) const {
  double dDegrees = 0.0;
  GetPolar(dDegrees, rdLength);
  rAngle.SetRaw(dDegrees);
}

// ---------------------------------------------------------------------------
// UnitVec2

UnitVec2::UnitVec2(const Angle& a) : x(a.dCos()), y(a.dSin()) {}

UnitVec2::UnitVec2(double dX, double dY, double& rdLength) {
  rdLength = dLengthOf(dX, dY);
  _CoordSet(dX, dY);
}

void UnitVec2::_CoordSet(double dX, double dY) {
  const double dLen = dLengthOf(dX, dY);
  if (dLen == 0.0) {
    XERROR(MODULE_UNITVEC2, LINE_ZERO_LENGTH, ErrInternalIllegal, "UnitVec2::_CoordSet\tVector with length 0!");
  }
  // Carried out also after a report: the coordinates take the IEEE results.
  x = dX / dLen;
  y = dY / dLen;
}

UnitVec2 operator-(const UnitVec2& u) { return UnitVec2(-u.x, -u.y); }

void UnitVec2::Dump(const char* pcTitle) const {
  DebugDumpBegin(pcTitle);
  DebugPrintf("# UnitVec2");
  DebugPrintf("adCoord = (%8.2f,%8.2f)", x, y);
  DebugDumpEnd(pcTitle);
}

// ---------------------------------------------------------------------------
// Stream forms

namespace {

void Write2(AStream& s, double x, double y) {
  CoordFormat format(s);
  CoordSeparator sep(s, ',');
  s << x;
  sep.Restore();
  s << y;
}

void Read2(AStream& s, double& x, double& y) {
  CoordSeparator sep(s, ',');
  s >> x;
  sep.Restore();
  s >> y;
}

// Divides the pair by its length unless that is 0 (no report).
void Unitize2(double& x, double& y) {
  const double dLen = dLengthOf(x, y);
  if (dLen == 0.0) return;
  x /= dLen;
  y /= dLen;
}

}  // namespace

AStream& operator<<(AStream& s, const Position2& p) {
  Write2(s, p.x, p.y);
  return s;
}

AStream& operator<<(AStream& s, const Vector2& v) {
  Write2(s, v.x, v.y);
  return s;
}

AStream& operator<<(AStream& s, const UnitVec2& u) {
  Write2(s, u.x, u.y);
  return s;
}

AStream& operator>>(AStream& s, Position2& p) {
  double x = 0.0, y = 0.0;
  Read2(s, x, y);
  p = Position2(x, y);
  return s;
}

AStream& operator>>(AStream& s, Vector2& v) {
  double x = 0.0, y = 0.0;
  Read2(s, x, y);
  v = Vector2(x, y);
  return s;
}

AStream& operator>>(AStream& s, UnitVec2& u) {
  double x = 0.0, y = 0.0;
  Read2(s, x, y);
  Unitize2(x, y);
  u.x = x;
  u.y = y;
  return s;
}

BStream& operator<<(BStream& s, const Position2& p) { return s << p.x << p.y; }
BStream& operator<<(BStream& s, const Vector2& v) { return s << v.x << v.y; }
BStream& operator<<(BStream& s, const UnitVec2& u) { return s << u.x << u.y; }

BStream& operator>>(BStream& s, Position2& p) {
  double x = 0.0, y = 0.0;
  s >> x >> y;
  p = Position2(x, y);
  return s;
}

BStream& operator>>(BStream& s, Vector2& v) {
  double x = 0.0, y = 0.0;
  s >> x >> y;
  v = Vector2(x, y);
  return s;
}

BStream& operator>>(BStream& s, UnitVec2& u) {
  double x = 0.0, y = 0.0;
  s >> x >> y;
  Unitize2(x, y);
  u.x = x;
  u.y = y;
  return s;
}
