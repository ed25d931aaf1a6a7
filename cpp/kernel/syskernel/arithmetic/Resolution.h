// The system resolution: the tolerances of every geometric comparison.
// Lengths, dot products and determinants count as zero below the minimum
// distance; angles (radians) are judged by the minimum angle, which is the
// minimum distance divided by the size of the working world. There is one
// process-wide object (Resolution::rSystem); the kernel reads it at every use
// and never changes it.
#pragma once

#include <type_traits>

#include "kernel/syskernel/system/XTypes.h"

class Position2;
class Position3;
class Vector2;
class Vector3;
class UnitVec2;
class UnitVec3;
class Angle;
class Matrix3;

class Resolution {
 public:
  double _dWorld;        // size of the working world
  double _dMinDistance;  // tolerance of lengths, dot products, determinants
  double _dMinAngle;     // tolerance of angles in radians: _dMinDistance / _dWorld

  // World 100000, minimum distance 1e-6, minimum angle 1e-11.
  constexpr Resolution() : _dWorld(100000.0), _dMinDistance(1e-6), _dMinAngle(1e-6 / 100000.0) {}
  // From the minimum distance and the range (world size).
  constexpr Resolution(double dMinDistance, double dRange)
      : _dWorld(dRange), _dMinDistance(dMinDistance), _dMinAngle(dMinDistance / dRange) {}
  Resolution(const Resolution&) = default;
  Resolution& operator=(const Resolution&) = default;

  // The process-wide resolution.
  static Resolution& rSystem();

  double dMinDistance() const { return _dMinDistance; }
  double dMinAngle() const { return _dMinAngle; }
  double dRange() const { return _dWorld; }

  // 1 when x lies within the minimum angle of a multiple of 2 pi, -1 when
  // within it of an odd multiple of pi, else 0.
  int eParallelAngle(double x) const;
  // 1 same direction, -1 opposite, 0 otherwise; 0 also when either vector
  // is shorter than the minimum distance.
  int eParallel(const Vector2& a, const Vector2& b) const;
  int eParallel(const Vector3& a, const Vector3& b) const;
  int eParallel(const UnitVec2& a, const UnitVec2& b) const;
  int eParallel(const UnitVec3& a, const UnitVec3& b) const;
  int eParallel3(const Vector3& a, const Vector3& b) const { return eParallel(a, b); }
  // 1 when the two directions agree within the minimum angle.
  XBOOL bSameDirection(const UnitVec2& a, const UnitVec2& b) const;
  XBOOL bSameDirection(const UnitVec3& a, const UnitVec3& b) const;
  // eParallelAngle of the difference b - a of two angles in degrees.
  int eSameAngle(double dDegreesA, double dDegreesB) const;
  // An angle in degrees that is a full turn or no turn.
  XBOOL bFullTurn(double dDegrees) const;

  // |p - q|, or 0 when that is below the minimum distance.
  double dDist(const Position2& p, const Position2& q) const;
  double dDist(const Position3& p, const Position3& q) const;
  // Every one of the sixteen entries differs by less than the minimum distance.
  XBOOL bMatricesEqual(const Matrix3& a, const Matrix3& b) const;

  // |b - a| below the minimum distance.
  XBOOL IsEqualValue(double a, double b) const;
  // The squared distance below the squared minimum distance.
  XBOOL IsEqual2D(const Position2& a, const Position2& b) const;
  XBOOL IsEqual3D(const Position3& a, const Position3& b) const;
  // Two angles whose degrees differ by less than the minimum distance.
  XBOOL IsEqualAngle(const Angle& a, const Angle& b) const;
};

// The minimum distance of the system resolution.
double ResolutionDistance();

static_assert(sizeof(Resolution) == 24 && std::is_trivially_copyable_v<Resolution>);
