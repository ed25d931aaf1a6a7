// The names under which the geometry's callers use the tolerances and
// comparisons of the system resolution.
#pragma once

#include "kernel/syskernel/arithmetic/Resolution.h"

class Matrix3;
class Position2;
class Position3;

// The geometric tolerance: two points closer than it coincide (callers
// compare its square with squared distances), extents and scales below it
// count as zero. The minimum distance of the system resolution, which the
// program never changes.
inline constexpr double GeoTolerance = 1e-6;
inline constexpr double GeometricTolerance = GeoTolerance;
static_assert(Resolution()._dMinDistance == GeoTolerance);

// Every one of the sixteen coefficients of the two matrices differs by less
// than the minimum distance (Resolution::bMatricesEqual of the system).
XBOOL bMatrixEqual(const Matrix3& a, const Matrix3& b);
// |p - q|, or 0 when that is below the minimum distance (Resolution::dDist
// of the system).
double dDistanceRes(const Position2& p, const Position2& q);
double dDistanceRes(const Position3& p, const Position3& q);
