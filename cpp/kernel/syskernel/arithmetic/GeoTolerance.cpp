#include "kernel/syskernel/arithmetic/GeoTolerance.h"

#include "kernel/syskernel/arithmetic/Matrix.h"
#include "kernel/syskernel/arithmetic/Vector2.h"
#include "kernel/syskernel/arithmetic/Vector3.h"

XBOOL bMatrixEqual(const Matrix3& a, const Matrix3& b) { return Resolution::rSystem().bMatricesEqual(a, b); }

double dDistanceRes(const Position2& p, const Position2& q) { return Resolution::rSystem().dDist(p, q); }

double dDistanceRes(const Position3& p, const Position3& q) { return Resolution::rSystem().dDist(p, q); }
