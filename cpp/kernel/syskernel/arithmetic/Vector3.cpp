#include "kernel/syskernel/arithmetic/Vector3.h"

#include <cmath>

#include "kernel/syskernel/arithmetic/StreamForm.h"
#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/BStream.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/XError.h"

namespace {

const char* const MODULE_UNITVEC3 = "cpp\\kernel\\syskernel\\arithmetic\\src\\UnitVec3";
constexpr int LINE_ZERO_LENGTH = 702;

double dLengthOf(double x, double y, double z) { return std::sqrt(std::fabs(x * x + y * y + z * z)); }

void Dump3(const char* pcTitle, const char* pcClass, double x, double y, double z) {
  DebugDumpBegin(pcTitle);
  DebugPrintf("# %s", pcClass);
  DebugPrintf("adCoord = (%8.2f,%8.2f,%8.2f)", x, y, z);
  DebugDumpEnd(pcTitle);
}

}  // namespace

// ---------------------------------------------------------------------------
// Position3

XBOOL Position3::bIsNearer(const Position3& q, const Position3& r) const {
  return (q - *this).dLength() < (r - *this).dLength() ? TRUE : FALSE;
}

void Position3::Dump(const char* pcTitle) const { Dump3(pcTitle, "Position3", x, y, z); }

Position3 MaxCoord(const Position3& p, const Position3& q) {
  return Position3(p.x > q.x ? p.x : q.x, p.y > q.y ? p.y : q.y, p.z > q.z ? p.z : q.z);
}

Position3 MinCoord(const Position3& p, const Position3& q) {
  return Position3(p.x < q.x ? p.x : q.x, p.y < q.y ? p.y : q.y, p.z < q.z ? p.z : q.z);
}

// ---------------------------------------------------------------------------
// Vector3

int Vector3::Normalize() {
  const double dLen = dLength();
  if (dLen == 0.0) return 1;
  x /= dLen;
  y /= dLen;
  z /= dLen;
  return 0;
}

UnitVec3 Vector3::uGetUnit() const { return UnitVec3(x, y, z); }

UnitVec3 Vector3::uGetUnit(double& rdLength) const { return UnitVec3(x, y, z, rdLength); }

void Vector3::Dump(const char* pcTitle) const { Dump3(pcTitle, "Vector3", x, y, z); }

// ---------------------------------------------------------------------------
// UnitVec3

UnitVec3::UnitVec3(double dX, double dY, double dZ, double& rdLength) {
  rdLength = dLengthOf(dX, dY, dZ);
  _CoordSet(dX, dY, dZ);
}

UnitVec3::UnitVec3(const Vector3& v) { _CoordSet(v.x, v.y, v.z); }

void UnitVec3::_CoordSet(double dX, double dY, double dZ) {
  const double dLen = dLengthOf(dX, dY, dZ);
  if (dLen == 0.0) {
    XERROR(MODULE_UNITVEC3, LINE_ZERO_LENGTH, ErrInternalIllegal, "UnitVec3::_CoordSet\tVector with length 0!");
  }
  // Carried out also after a report: the coordinates take the IEEE results.
  x = dX / dLen;
  y = dY / dLen;
  z = dZ / dLen;
}

void UnitVec3::_CoordSet(const Vector3& v) { _CoordSet(v.x, v.y, v.z); }

UnitVec3 operator-(const UnitVec3& u) { return UnitVec3(-u.x, -u.y, -u.z); }

UnitVec3 UnitVec3::uOrthogonal() const {
  const double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
  // The axis of the smallest component; among equal ones z before y before x.
  enum { AXIS_X, AXIS_Y, AXIS_Z } eAxis;
  if (ay > ax) {
    eAxis = az > ax ? AXIS_X : AXIS_Z;
  } else {
    eAxis = az <= ay ? AXIS_Z : AXIS_Y;
  }
  // The axis crossed with this vector.
  switch (eAxis) {
    case AXIS_X:
      return UnitVec3(0.0, -z, y);
    case AXIS_Y:
      return UnitVec3(z, 0.0, -x);
    case AXIS_Z:
    default:
      return UnitVec3(-y, x, 0.0);
  }
}

UnitVec3 UnitVec3::uPerpendicular(const Vector3& w) const {
  const Vector3 u(x, y, z);
  return UnitVec3(Cross(u, Cross(u, w)));
}

int UnitVec3::GetAngles(Angle& rTilt, Angle& rTurn) const {
  const double r = std::sqrt(std::fabs(x * x + y * y));
  if (std::fabs(r) > 0.0) {
    rTilt = Angle(Angle::aFromXY(r, z).dGet() - 90.0);
    rTurn = Angle(-Angle::aFromXY(x, y).dGet() - 90.0);
  } else {
    rTurn = Angle(0.0);
    rTilt = Angle(z < 0.0 ? 180.0 : 0.0);
  }
  return 0;
}

void UnitVec3::Dump(const char* pcTitle) const { Dump3(pcTitle, "UnitVec3", x, y, z); }

// ---------------------------------------------------------------------------
// Stream forms

namespace {

void Write3(AStream& s, double x, double y, double z) {
  CoordFormat format(s);
  CoordSeparator sep(s, ',');
  s << x << y;
  sep.Restore();
  s << z;
}

void Read3(AStream& s, double& x, double& y, double& z) {
  CoordSeparator sep(s, ',');
  s >> x >> y;
  sep.Restore();
  s >> z;
}

}  // namespace

AStream& operator<<(AStream& s, const Position3& p) {
  Write3(s, p.x, p.y, p.z);
  return s;
}

AStream& operator<<(AStream& s, const Vector3& v) {
  Write3(s, v.x, v.y, v.z);
  return s;
}

AStream& operator<<(AStream& s, const UnitVec3& u) {
  Write3(s, u.x, u.y, u.z);
  return s;
}

AStream& operator>>(AStream& s, Position3& p) {
  double x = 0.0, y = 0.0, z = 0.0;
  Read3(s, x, y, z);
  p = Position3(x, y, z);
  return s;
}

AStream& operator>>(AStream& s, Vector3& v) {
  double x = 0.0, y = 0.0, z = 0.0;
  Read3(s, x, y, z);
  v = Vector3(x, y, z);
  return s;
}

AStream& operator>>(AStream& s, UnitVec3& u) {
  double x = 0.0, y = 0.0, z = 0.0;
  Read3(s, x, y, z);
  u._CoordSet(x, y, z);
  return s;
}

BStream& operator<<(BStream& s, const Position3& p) { return s << p.x << p.y << p.z; }
BStream& operator<<(BStream& s, const Vector3& v) { return s << v.x << v.y << v.z; }
BStream& operator<<(BStream& s, const UnitVec3& u) { return s << u.x << u.y << u.z; }

BStream& operator>>(BStream& s, Position3& p) {
  double x = 0.0, y = 0.0, z = 0.0;
  s >> x >> y >> z;
  p = Position3(x, y, z);
  return s;
}

BStream& operator>>(BStream& s, Vector3& v) {
  double x = 0.0, y = 0.0, z = 0.0;
  s >> x >> y >> z;
  v = Vector3(x, y, z);
  return s;
}

BStream& operator>>(BStream& s, UnitVec3& u) {
  double x = 0.0, y = 0.0, z = 0.0;
  s >> x >> y >> z;
  u._CoordSet(x, y, z);
  return s;
}
