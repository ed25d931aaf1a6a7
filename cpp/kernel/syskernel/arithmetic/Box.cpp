#include "kernel/syskernel/arithmetic/Box.h"

#include <algorithm>
#include <cmath>

#include "kernel/syskernel/arithmetic/Matrix.h"
#include "kernel/syskernel/arithmetic/Resolution.h"
#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/system/XError.h"

constinit const Box1 Box1Empty;
constinit const Box2 Box2Empty;
constinit const Box3 Box3Empty;

namespace {

const char* const MODULE_BOX1 = "cpp\\kernel\\syskernel\\arithmetic\\src\\Box1";
const char* const MODULE_BOX2 = "cpp\\kernel\\syskernel\\arithmetic\\src\\Box2";
const char* const MODULE_BOX3 = "cpp\\kernel\\syskernel\\arithmetic\\src\\Box3";
constexpr int LINE_BOX1_TYPE = 212;
constexpr int LINE_BOX2_EMPTY = 318;
constexpr int LINE_BOX3_EMPTY = 296;

double dTolerance() { return Resolution::rSystem()._dMinDistance; }

void ReportEmpty(const char* pcModule, int iLine, const char* pcOperation) {
  Strg sDetail(pcOperation);
  sDetail += ":\tempty box found!";
  XERROR(pcModule, iLine, ErrInternalPreCondition, sDetail);
}

}  // namespace

// ---------------------------------------------------------------------------
// Box1

Box1::Box1(double a, double b) : _eType(BOUNDED), _dMin(std::min(a, b)), _dMax(std::max(a, b)) {
  const Resolution& r = Resolution::rSystem();
  const double w = _dMax - _dMin;
  if (w < r._dMinDistance) {
    _eType = POINT;
  } else if (w < 2.0 * 1000.0 * r._dWorld) {
    _eType = BOUNDED;
  } else {
    _eType = UNBOUNDED;
  }
}

bool Box1::bKnownType(const char* pcOperation) const {
  if (_eType >= EMPTY && _eType <= UNBOUNDED) return true;
  Strg sDetail(pcOperation);
  sDetail += ":\tunexpected interval type";
  XERROR(MODULE_BOX1, LINE_BOX1_TYPE, ErrInternalIllegal, sDetail);
  return false;
}

Box1& Box1::operator|=(const Box1& b) {
  if (!bKnownType("Box1::operator|") || !b.bKnownType("Box1::operator|")) return *this;
  if (b._eType == EMPTY || _eType == UNBOUNDED) return *this;
  if (_eType == EMPTY || b._eType == UNBOUNDED) {
    *this = b;
    return *this;
  }
  *this = Box1(std::min(_dMin, b._dMin), std::max(_dMax, b._dMax));
  return *this;
}

Box1& Box1::operator&=(const Box1& b) {
  if (!bKnownType("Box1::operator&") || !b.bKnownType("Box1::operator&")) return *this;
  if (_eType == EMPTY || b._eType == EMPTY) {
    *this = Box1();
    return *this;
  }
  if (b._eType == UNBOUNDED) return *this;
  if (_eType == UNBOUNDED) {
    *this = b;
    return *this;
  }
  const double dLow = std::max(_dMin, b._dMin);
  const double dHigh = std::min(_dMax, b._dMax);
  if (std::fabs(dHigh - dLow) < dTolerance()) {
    // The intervals touch: one point, the mean of the two bounds.
    const double dMean = (dLow + dHigh) / 2.0;
    *this = Box1(dMean, dMean);
  } else if (dHigh < dLow) {
    *this = Box1();
  } else {
    *this = Box1(dLow, dHigh);
  }
  return *this;
}

XBOOL Box1::bOutside(double d) const {
  const double t = dTolerance();
  switch (_eType) {
    case UNBOUNDED:
      return FALSE;
    case EMPTY:
      return TRUE;
    case POINT:
      return std::fabs(d - _dMin) <= t ? FALSE : TRUE;
    case BOUNDED:
      return (d < _dMin - t || d >= _dMax + t) ? TRUE : FALSE;
  }
  bKnownType("Box1::bOutside");
  return TRUE;
}

Box1 operator|(const Box1& a, const Box1& b) {
  Box1 r(a);
  r |= b;
  return r;
}

Box1 operator&(const Box1& a, const Box1& b) {
  Box1 r(a);
  r &= b;
  return r;
}

// ---------------------------------------------------------------------------
// Box2

Box2::Box2(const Position2& a, const Position2& b) : _eEmpty(FALSE), _x(a.x, b.x), _y(a.y, b.y) {}

XBOOL Box2::bIsUnbounded() const {
  if (_eEmpty) return FALSE;
  return (_x.bIsUnbounded() || _y.bIsUnbounded()) ? TRUE : FALSE;
}

Box2& Box2::operator|=(const Box2& b) {
  if (b._eEmpty) return *this;
  if (_eEmpty) {
    *this = b;
    return *this;
  }
  _x |= b._x;
  _y |= b._y;
  return *this;
}

Box2& Box2::operator|=(const Position2& p) { return *this |= Box2(p, p); }

Box2& Box2::operator&=(const Box2& b) {
  if (_eEmpty || b._eEmpty) {
    *this = Box2();
    return *this;
  }
  _x &= b._x;
  _y &= b._y;
  if (_x.bIsEmpty() || _y.bIsEmpty()) _eEmpty = TRUE;
  return *this;
}

void Box2::sIntersection(const Box2& b, Box2& rOut) const {
  Box2 r(*this);
  r &= b;
  rOut = r;
}

Position2 Box2::sCorner(const char* pcOperation, const Box1& rx, bool bHighX, const Box1& ry, bool bHighY) const {
  if (_eEmpty) ReportEmpty(MODULE_BOX2, LINE_BOX2_EMPTY, pcOperation);
  return Position2(bHighX ? rx.dMax() : rx.dMin(), bHighY ? ry.dMax() : ry.dMin());
}

Position2 Box2::sPos2Low() const { return sCorner("Box2::sPos2Low", _x, false, _y, false); }
Position2 Box2::sPos2High() const { return sCorner("Box2::sPos2High", _x, true, _y, true); }
Position2 Box2::sPos2HiLo() const { return sCorner("Box2::sPos2HiLo", _x, true, _y, false); }
Position2 Box2::sPos2LoHi() const { return sCorner("Box2::sPos2LoHi", _x, false, _y, true); }

XBOOL Box2::bOutside(const Position2& p) const {
  if (_eEmpty) return TRUE;
  return (_x.bOutside(p.x) || _y.bOutside(p.y)) ? TRUE : FALSE;
}

XBOOL Box2::bDisjoint(const Box2& b) const {
  if (_eEmpty || b._eEmpty) return TRUE;
  return ((_x & b._x).bIsEmpty() || (_y & b._y).bIsEmpty()) ? TRUE : FALSE;
}

XBOOL Box2::bContains(const Box2& b) const {
  if (_eEmpty) return FALSE;
  if (b._eEmpty) return TRUE;
  return (_x.bContains(b._x.dMin()) && _x.bContains(b._x.dMax()) && _y.bContains(b._y.dMin()) &&
          _y.bContains(b._y.dMax()))
             ? TRUE
             : FALSE;
}

namespace {

Box1 ScaledInterval(const Box1& r, double dFactor) {
  if (r.eType() != Box1::BOUNDED && r.eType() != Box1::POINT) return r;
  return Box1(r.dMin() * dFactor, r.dMax() * dFactor);
}

}  // namespace

void Box2::MultiplyCorners(double dFactorX, double dFactorY) {
  if (_eEmpty) return;
  _x = ScaledInterval(_x, dFactorX);
  _y = ScaledInterval(_y, dFactorY);
}

int Box2PointTest(const Box2& box, const Position2& p) { return box.bOutside(p) ? 1 : 0; }

Box2 operator*(const Box2& box, const Matrix2& m) {
  Box2 r;
  if (box.bIsEmpty()) return r;
  const Box1& x = box.rInterval(0);
  const Box1& y = box.rInterval(1);
  for (double dX : {x.dMin(), x.dMax()}) {
    for (double dY : {y.dMin(), y.dMax()}) r |= Position2(dX, dY) * m;
  }
  return r;
}

// ---------------------------------------------------------------------------
// Box3

Box3::Box3(const Position3& a, const Position3& b) : _eEmpty(FALSE), _x(a.x, b.x), _y(a.y, b.y), _z(a.z, b.z) {}

XBOOL Box3::bIsUnbounded() const {
  if (_eEmpty) return FALSE;
  return (_x.bIsUnbounded() || _y.bIsUnbounded() || _z.bIsUnbounded()) ? TRUE : FALSE;
}

Box3& Box3::operator|=(const Box3& b) {
  if (b._eEmpty) return *this;
  if (_eEmpty) {
    *this = b;
    return *this;
  }
  _x |= b._x;
  _y |= b._y;
  _z |= b._z;
  return *this;
}

Box3& Box3::operator|=(const Position3& p) { return *this |= Box3(p, p); }

Box3& Box3::operator&=(const Box3& b) {
  if (_eEmpty || b._eEmpty) {
    *this = Box3();
    return *this;
  }
  _x &= b._x;
  _y &= b._y;
  _z &= b._z;
  if (_x.bIsEmpty() || _y.bIsEmpty() || _z.bIsEmpty()) _eEmpty = TRUE;
  return *this;
}

void Box3::sIntersection(const Box3& b, Box3& rOut) const {
  Box3 r(*this);
  r &= b;
  rOut = r;
}

Position3 Box3::sPos3Low() const {
  if (_eEmpty) ReportEmpty(MODULE_BOX3, LINE_BOX3_EMPTY, "Box3::sPos3Low");
  return Position3(_x.dMin(), _y.dMin(), _z.dMin());
}

Position3 Box3::sPos3High() const {
  if (_eEmpty) ReportEmpty(MODULE_BOX3, LINE_BOX3_EMPTY, "Box3::sPos3High");
  return Position3(_x.dMax(), _y.dMax(), _z.dMax());
}

XBOOL Box3::bOutside(const Position3& p) const {
  if (_eEmpty) return TRUE;
  return (_x.bOutside(p.x) || _y.bOutside(p.y) || _z.bOutside(p.z)) ? TRUE : FALSE;
}

XBOOL Box3::bDisjoint(const Box3& b) const {
  if (_eEmpty || b._eEmpty) return TRUE;
  return ((_x & b._x).bIsEmpty() || (_y & b._y).bIsEmpty() || (_z & b._z).bIsEmpty()) ? TRUE : FALSE;
}

Box3 operator*(const Box3& box, const Matrix3& m) {
  Box3 r;
  if (box.bIsEmpty()) return r;
  const Box1& x = box.rInterval(0);
  const Box1& y = box.rInterval(1);
  const Box1& z = box.rInterval(2);
  for (double dX : {x.dMin(), x.dMax()}) {
    for (double dY : {y.dMin(), y.dMax()}) {
      for (double dZ : {z.dMin(), z.dMax()}) r |= Position3(dX, dY, dZ) * m;
    }
  }
  return r;
}

XBOOL Box3::bContains(const Box3& b) const {
  if (_eEmpty) return FALSE;
  if (b._eEmpty) return TRUE;
  return (_x.bContains(b._x.dMin()) && _x.bContains(b._x.dMax()) && _y.bContains(b._y.dMin()) &&
          _y.bContains(b._y.dMax()) && _z.bContains(b._z.dMin()) && _z.bContains(b._z.dMax()))
             ? TRUE
             : FALSE;
}
