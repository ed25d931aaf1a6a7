// Axis-parallel boxes. Box1 is an interval of a kind (empty, a single point,
// bounded, unbounded) with a low and a high bound; Box2 and Box3 hold an empty
// flag and one interval per axis. A default-constructed box is empty (callers
// grow it); the unbounded box is made explicitly (Unbounded). The kinds are
// judged by the system resolution: a width below the minimum distance is a
// point, a width of 2 x 1000 x the world size or more is unbounded.
#pragma once

#include <cstdint>
#include <type_traits>

#include "kernel/syskernel/arithmetic/Vector2.h"
#include "kernel/syskernel/arithmetic/Vector3.h"
#include "kernel/syskernel/system/XTypes.h"

class Matrix2;
class Matrix3;

class Box1 {
 public:
  enum EType : int32_t { EMPTY = 1, POINT = 2, BOUNDED = 3, UNBOUNDED = 4 };

  // Bound of the empty and unbounded intervals: 1000 x the default world size.
  static constexpr double D_LIMIT = 1000.0 * 100000.0;

  // The empty interval: low +D_LIMIT, high -D_LIMIT.
  constexpr Box1() : _eType(EMPTY), _dMin(D_LIMIT), _dMax(-D_LIMIT) {}
  // The interval of two values in either order, classified by its width.
  Box1(double a, double b);
  Box1(const Box1&) = default;
  Box1& operator=(const Box1&) = default;

  // [-D_LIMIT, +D_LIMIT].
  static constexpr Box1 Unbounded() { return Box1(UNBOUNDED, -D_LIMIT, D_LIMIT); }

  EType eType() const { return _eType; }
  double dMin() const { return _dMin; }
  double dMax() const { return _dMax; }
  XBOOL bIsEmpty() const { return _eType == EMPTY ? TRUE : FALSE; }
  XBOOL bIsUnbounded() const { return _eType == UNBOUNDED ? TRUE : FALSE; }

  // Union in place: an empty operand yields the other, an unbounded one
  // wins, else the hull, classified anew.
  Box1& operator|=(const Box1& b);
  // Intersection in place: empty when either is empty, the other when one
  // is unbounded, else the overlap; bounds that meet within the minimum
  // distance are merged to their mean; disjoint intervals give the empty one.
  Box1& operator&=(const Box1& b);

  // Whether a value lies outside, with the minimum distance as tolerance:
  // never for an unbounded interval, always for an empty one.
  XBOOL bOutside(double d) const;
  XBOOL bContains(double d) const { return bOutside(d) ? FALSE : TRUE; }

 private:
  constexpr Box1(EType eType, double dMin, double dMax) : _eType(eType), _dMin(dMin), _dMax(dMax) {}
  // Reports a kind that is none of the four; true when the kind is sound.
  bool bKnownType(const char* pcOperation) const;

  EType _eType;
  double _dMin;
  double _dMax;
};

Box1 operator|(const Box1& a, const Box1& b);
Box1 operator&(const Box1& a, const Box1& b);

class Box2 {
 public:
  // The empty box: empty flag and empty intervals.
  constexpr Box2() : _eEmpty(TRUE), _x(), _y() {}
  // The box spanned by two corners in any order.
  Box2(const Position2& a, const Position2& b);
  Box2(const Box2&) = default;
  Box2& operator=(const Box2&) = default;

  // Unbounded intervals, empty flag 0.
  static constexpr Box2 Unbounded() { return Box2(Box1::Unbounded(), Box1::Unbounded()); }

  XBOOL bIsEmpty() const { return _eEmpty; }
  // Any axis unbounded.
  XBOOL bIsUnbounded() const;
  const Box1& rInterval(uint16_t wAxis) const { return wAxis == 0 ? _x : _y; }
  // Back to the empty box.
  void Reset() { *this = Box2(); }

  // Union in place: the empty flag stays set only when both were empty; an
  // empty box leaves the other unchanged.
  Box2& operator|=(const Box2& b);
  Box2& operator|=(const Position2& p);
  // Intersection in place: empty when any axis comes out empty.
  Box2& operator&=(const Box2& b);
  // The intersection of this box and another into the out box.
  void sIntersection(const Box2& b, Box2& rOut) const;

  // Corners (x low, y low), (x high, y high), (x high, y low), (x low, y high).
  // An empty box is reported and its interval limits returned as they are.
  Position2 sPos2Low() const;
  Position2 sPos2High() const;
  Position2 sPos2HiLo() const;
  Position2 sPos2LoHi() const;

  // A position outside the box (each interval widened by the tolerance).
  XBOOL bOutside(const Position2& p) const;
  // The x intervals or the y intervals do not meet.
  XBOOL bDisjoint(const Box2& b) const;
  // All four limits of the other box lie within this box's intervals.
  XBOOL bContains(const Box2& b) const;
  // The corners multiplied coordinate by coordinate by a 2D factor.
  void MultiplyCorners(double dFactorX, double dFactorY);

 private:
  constexpr Box2(const Box1& x, const Box1& y) : _eEmpty(FALSE), _x(x), _y(y) {}
  Position2 sCorner(const char* pcOperation, const Box1& rx, bool bHighX, const Box1& ry, bool bHighY) const;

  XBOOL _eEmpty;
  Box1 _x;
  Box1 _y;
};

// 1 when the position lies outside the box, 0 inside.
int Box2PointTest(const Box2& box, const Position2& p);
// The box of the four corners moved by the matrix (row vectors, with
// translation); the empty box stays empty.
Box2 operator*(const Box2& box, const Matrix2& m);

class Box3 {
 public:
  // The empty box: empty flag and empty intervals.
  constexpr Box3() : _eEmpty(TRUE), _x(), _y(), _z() {}
  Box3(const Position3& a, const Position3& b);
  Box3(const Box3&) = default;
  Box3& operator=(const Box3&) = default;

  static constexpr Box3 Unbounded() { return Box3(Box1::Unbounded(), Box1::Unbounded(), Box1::Unbounded()); }

  XBOOL bIsEmpty() const { return _eEmpty; }
  XBOOL bIsUnbounded() const;
  const Box1& rInterval(uint16_t wAxis) const { return wAxis == 0 ? _x : (wAxis == 1 ? _y : _z); }
  void Reset() { *this = Box3(); }

  Box3& operator|=(const Box3& b);
  Box3& operator|=(const Position3& p);
  Box3& operator&=(const Box3& b);
  void sIntersection(const Box3& b, Box3& rOut) const;

  // The low bounds and the high bounds of the three intervals. An empty box
  // is reported and its interval limits returned as they are.
  Position3 sPos3Low() const;
  Position3 sPos3High() const;

  XBOOL bOutside(const Position3& p) const;
  XBOOL bDisjoint(const Box3& b) const;
  XBOOL bContains(const Box3& b) const;

 private:
  constexpr Box3(const Box1& x, const Box1& y, const Box1& z) : _eEmpty(FALSE), _x(x), _y(y), _z(z) {}

  XBOOL _eEmpty;
  Box1 _x;
  Box1 _y;
  Box1 _z;
};

// The box of the eight corners moved by the matrix; the empty box stays empty.
Box3 operator*(const Box3& box, const Matrix3& m);

// The program-wide empty interval and boxes.
extern const Box1 Box1Empty;
extern const Box2 Box2Empty;
extern const Box3 Box3Empty;

static_assert(std::is_trivially_copyable_v<Box1> && std::is_trivially_copyable_v<Box2> &&
              std::is_trivially_copyable_v<Box3>);
