// A plane in space carried as a local frame: an origin, a unit normal and
// two unit directions in the plane. Converts between plane coordinates (2D)
// and world positions, projects points onto the plane and intersects lines
// with it.
#pragma once

#include "kernel/syskernel/arithmetic/Vector2.h"
#include "kernel/syskernel/arithmetic/Vector3.h"

class Plane3 {
 public:
  // Origin (0, 0, 0), normal +z, x direction +x, y direction +y.
  Plane3();
  // The y direction is normal × x direction, normalised (a normal parallel
  // to the x direction is reported as a zero-length unit vector).
  Plane3(const Position3& pOrigin, const UnitVec3& uNormal, const UnitVec3& uXDir);
  // All four taken as given.
  Plane3(const Position3& pOrigin, const UnitVec3& uNormal, const UnitVec3& uXDir, const UnitVec3& uYDir);
  Plane3(const Plane3&) = default;
  Plane3& operator=(const Plane3&) = default;
  ~Plane3() = default;

  // World position of plane coordinates: origin + x·xdir + y·ydir.
  virtual Position3 p3ToSpace(const Position2& p) const;
  // Plane coordinates of a world position: ((p − origin)·xdir, (p − origin)·ydir).
  virtual Position2 p2ToPlane(const Position3& p) const;
  // The same through ToPlaneCoords.
  virtual Position2 p2PlaneCoords(const Position3& p) const;
  // Plane coordinates of a vector's coordinates taken as a position.
  virtual Position2 p2Project(const Vector3& v) const;
  virtual Position2 p2Project(const UnitVec3& u) const;
  // Plane coordinates of a world position through two outputs.
  virtual void ToPlaneCoords(const Position3& p, double& rdX, double& rdY) const;

  // The point where the line through p along d meets the plane; for a line
  // parallel to the plane the foot of the perpendicular from p.
  void p3LineIntersection(Position3& rOut, const Position3& p, const UnitVec3& d) const;

  const Position3& pGetOrigin() const { return _pOrigin; }
  const UnitVec3& uGetNormal() const { return _uNormal; }
  const UnitVec3& uGetXDir() const { return _uXDir; }
  const UnitVec3& uGetYDir() const { return _uYDir; }

 private:
  Position3 _pOrigin;
  UnitVec3 _uNormal;
  UnitVec3 _uXDir;
  UnitVec3 _uYDir;
};
