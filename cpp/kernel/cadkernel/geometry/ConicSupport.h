// Helpers shared by the conic carriers XLCircle2 and XLEllipse2 (included by
// their sources only). Both stand for
//     centre + a·cos t·u + b·sin t·v,   v = u turned by ±90 degrees,
// with a = b = radius for the circle: the reductions of parameters and
// directions, the frame and the evaluation live here once. Also the stored
// form they share: the XLCurve2 part, centre, the radii, the unit direction.
#pragma once

#include <cmath>
#include <numbers>

#include "kernel/cadkernel/geometry/XLCurve2.h"
#include "kernel/syskernel/arithmetic/Angle.h"
#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"

namespace conic {

inline constexpr double D_TWO_PI = 2.0 * std::numbers::pi;
inline constexpr double D_DEG = std::numbers::pi / 180.0;

// A parameter reduced to [0, 2π).
inline double dReduceTurn(double d) {
  // Within the turn already (the common case): fmod would give it as it is.
  if (d >= 0.0 && d < D_TWO_PI) return d;
  if (d < 0.0 && d > -D_TWO_PI) {
    const double r = d + D_TWO_PI;
    return r >= D_TWO_PI ? 0.0 : r;
  }
  double r = std::fmod(d, D_TWO_PI);
  if (r < 0.0) r += D_TWO_PI;
  if (r >= D_TWO_PI) r = 0.0;
  return r;
}

// Degrees in [0, 360): a reduction that rounds up to 360 gives 0.
inline double dDegIn360(double d) {
  const double r = Angle::dReduce(d);
  return r >= 360.0 ? 0.0 : r;
}

// The vector scaled to length 1; (1, 0) for a vector of length 0 or one
// that is not finite.
inline UnitVec2 uUnitOr(const UnitVec2& u) {
  const double dLen = std::sqrt(u.x * u.x + u.y * u.y);
  if (!(dLen > 0.0) || !std::isfinite(dLen)) return UnitVec2();
  UnitVec2 r;
  r.x = u.x / dLen;
  r.y = u.y / dLen;
  return r;
}

// The second axis v: u turned by +90 degrees (counter-clockwise) or −90.
inline UnitVec2 uSecondAxis(const UnitVec2& u, bool bCcw) {
  UnitVec2 v;
  v.x = bCcw ? -u.y : u.y;
  v.y = bCcw ? u.x : -u.x;
  return v;
}

// centre + a·cos t·u + b·sin t·v and its first two derivatives.
inline Position2 sPoint(const Position2& sCentre, const UnitVec2& u, const UnitVec2& v, double a, double b,
                        double t) {
  const double c = a * std::cos(t), s = b * std::sin(t);
  return Position2(sCentre.x + c * u.x + s * v.x, sCentre.y + c * u.y + s * v.y);
}

inline Vector2 vDeriv1(const UnitVec2& u, const UnitVec2& v, double a, double b, double t) {
  const double c = b * std::cos(t), s = a * std::sin(t);
  return Vector2(-s * u.x + c * v.x, -s * u.y + c * v.y);
}

inline Vector2 vDeriv2(const UnitVec2& u, const UnitVec2& v, double a, double b, double t) {
  const double c = a * std::cos(t), s = b * std::sin(t);
  return Vector2(-c * u.x - s * v.x, -c * u.y - s * v.y);
}

// Reads the stored data after the XLCurve2 part: centre, the radii in
// order, the direction; each value checked (finite, radii not negative,
// direction of length > 0) and reported under the class name.
template <class Stream, class... Radii>
void ReadForm(Stream& rStream, const char* pcClass, Position2& rCentre, UnitVec2& rDir, Radii&... rRadii) {
  Position2 sCentre, sDir;
  double adRadius[sizeof...(Radii)] = {};
  rStream >> sCentre;
  for (double& d : adRadius) rStream >> d;
  rStream >> sDir;
  rCentre = sFormCheckFinite(sCentre, pcClass);
  int i = 0;
  ((rRadii = dFormCheckNotNegative(adRadius[i++], pcClass)), ...);
  rDir = uFormCheckDirection(sDir.x, sDir.y, pcClass);
}

// Writes the data read by ReadForm: binary in a row, text one value a line
// with exact doubles.
template <class... Radii>
void StoreForm(XBStream& rStream, const Position2& sCentre, const UnitVec2& uDir, Radii... dRadii) {
  rStream << sCentre;
  ((rStream << dRadii), ...);
  rStream << Position2(uDir.x, uDir.y);
}

template <class... Radii>
void StoreForm(XAStream& rStream, const Position2& sCentre, const UnitVec2& uDir, Radii... dRadii) {
  ExactDoubleFormat format(rStream);
  rStream << sCentre << NewLine;
  ((rStream << dRadii << NewLine), ...);
  rStream << Position2(uDir.x, uDir.y) << NewLine;
}

}  // namespace conic
