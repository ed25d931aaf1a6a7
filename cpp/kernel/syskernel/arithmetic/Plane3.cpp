#include "kernel/syskernel/arithmetic/Plane3.h"

#include <cmath>

#include "kernel/syskernel/arithmetic/Resolution.h"

namespace {

Vector3 vOf(const UnitVec3& u) { return Vector3(u.x, u.y, u.z); }

}  // namespace

Plane3::Plane3() : _pOrigin(0.0, 0.0, 0.0), _uNormal(), _uXDir(1.0, 0.0, 0.0) {
  _uYDir._CoordSet(Cross(vOf(_uNormal), vOf(_uXDir)));
}

Plane3::Plane3(const Position3& pOrigin, const UnitVec3& uNormal, const UnitVec3& uXDir)
    : _pOrigin(pOrigin), _uNormal(uNormal), _uXDir(uXDir) {
  _uYDir._CoordSet(Cross(vOf(_uNormal), vOf(_uXDir)));
}

Plane3::Plane3(const Position3& pOrigin, const UnitVec3& uNormal, const UnitVec3& uXDir, const UnitVec3& uYDir)
    : _pOrigin(pOrigin), _uNormal(uNormal), _uXDir(uXDir), _uYDir(uYDir) {}

Position3 Plane3::p3ToSpace(const Position2& p) const {
  return _pOrigin + p.x * _uXDir + p.y * _uYDir;
}

Position2 Plane3::p2ToPlane(const Position3& p) const {
  const Vector3 v = p - _pOrigin;
  return Position2(v * _uXDir, v * _uYDir);
}

Position2 Plane3::p2PlaneCoords(const Position3& p) const {
  Position2 r;
  ToPlaneCoords(p, r.x, r.y);
  return r;
}

Position2 Plane3::p2Project(const Vector3& v) const {
  Position2 r;
  ToPlaneCoords(Position3(v.x, v.y, v.z), r.x, r.y);
  return r;
}

Position2 Plane3::p2Project(const UnitVec3& u) const {
  Position2 r;
  ToPlaneCoords(Position3(u.x, u.y, u.z), r.x, r.y);
  return r;
}

void Plane3::ToPlaneCoords(const Position3& p, double& rdX, double& rdY) const {
  const Vector3 v = p - _pOrigin;
  rdX = v * _uXDir;
  rdY = v * _uYDir;
}

void Plane3::p3LineIntersection(Position3& rOut, const Position3& p, const UnitVec3& d) const {
  const double b = d * _uNormal;
  const double a = p.vGet() * _uNormal;
  const double c = _pOrigin.vGet() * _uNormal;
  if (std::fabs(b) < Resolution::rSystem()._dMinAngle) {
    rOut = p3ToSpace(p2PlaneCoords(p));
    return;
  }
  const double t = (c - a) / b;
  rOut = p + t * d;
}
