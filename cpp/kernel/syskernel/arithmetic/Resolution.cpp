#include "kernel/syskernel/arithmetic/Resolution.h"

#include <cmath>

#include "kernel/syskernel/arithmetic/Angle.h"
#include "kernel/syskernel/arithmetic/MathFunc.h"
#include "kernel/syskernel/arithmetic/Matrix.h"
#include "kernel/syskernel/arithmetic/Vector2.h"
#include "kernel/syskernel/arithmetic/Vector3.h"

namespace {

// The process-wide resolution: constant-initialised, so that it is valid for
// every static initialiser of the program.
constinit Resolution g_resolutionSystem;

}  // namespace

Resolution& Resolution::rSystem() { return g_resolutionSystem; }

double ResolutionDistance() { return g_resolutionSystem._dMinDistance; }

int Resolution::eParallelAngle(double x) const {
  // x reduced to the nearest multiple of 2 pi: r lies in [-pi, pi].
  const double r = std::fabs(std::remainder(x, 2.0 * dPI));
  if (r < _dMinAngle) return 1;
  if (dPI - r < _dMinAngle) return -1;
  return 0;
}

int Resolution::eParallel(const Vector2& a, const Vector2& b) const {
  if (a.dLength() < _dMinDistance || b.dLength() < _dMinDistance) return 0;
  // The angle between the two directions, in [0, pi].
  return eParallelAngle(std::atan2(std::fabs(Cross(a, b)), a * b));
}

int Resolution::eParallel(const Vector3& a, const Vector3& b) const {
  if (a.dLength() < _dMinDistance || b.dLength() < _dMinDistance) return 0;
  return eParallelAngle(std::atan2(Cross(a, b).dLength(), a * b));
}

int Resolution::eParallel(const UnitVec2& a, const UnitVec2& b) const {
  return eParallel(Vector2(a.x, a.y), Vector2(b.x, b.y));
}

int Resolution::eParallel(const UnitVec3& a, const UnitVec3& b) const {
  return eParallel(Vector3(a.x, a.y, a.z), Vector3(b.x, b.y, b.z));
}

XBOOL Resolution::bSameDirection(const UnitVec2& a, const UnitVec2& b) const {
  return eParallel(a, b) == 1 ? TRUE : FALSE;
}

XBOOL Resolution::bSameDirection(const UnitVec3& a, const UnitVec3& b) const {
  return eParallel(a, b) == 1 ? TRUE : FALSE;
}

int Resolution::eSameAngle(double dDegreesA, double dDegreesB) const {
  return eParallelAngle(dDegToRad(dDegreesB - dDegreesA));
}

XBOOL Resolution::bFullTurn(double dDegrees) const {
  return eParallelAngle(2.0 * dPI - std::fabs(dDegToRad(dDegrees))) == 1 ? TRUE : FALSE;
}

double Resolution::dDist(const Position2& p, const Position2& q) const {
  const double d = (p - q).dLength();
  return d < _dMinDistance ? 0.0 : d;
}

double Resolution::dDist(const Position3& p, const Position3& q) const {
  const double d = (p - q).dLength();
  return d < _dMinDistance ? 0.0 : d;
}

XBOOL Resolution::bMatricesEqual(const Matrix3& a, const Matrix3& b) const {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      if (!(std::fabs(a._adCoeff[i][j] - b._adCoeff[i][j]) < _dMinDistance)) return FALSE;
    }
  }
  return TRUE;
}

XBOOL Resolution::IsEqualValue(double a, double b) const { return std::fabs(b - a) < _dMinDistance ? TRUE : FALSE; }

XBOOL Resolution::IsEqual2D(const Position2& a, const Position2& b) const {
  const Vector2 d = b - a;
  return d * d < _dMinDistance * _dMinDistance ? TRUE : FALSE;
}

XBOOL Resolution::IsEqual3D(const Position3& a, const Position3& b) const {
  const Vector3 d = b - a;
  return d * d < _dMinDistance * _dMinDistance ? TRUE : FALSE;
}

XBOOL Resolution::IsEqualAngle(const Angle& a, const Angle& b) const {
  return IsEqualValue(a.dGet(), b.dGet());
}
