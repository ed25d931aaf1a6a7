// Curve walks shared by the 2D and 3D primitives of the graphic contexts.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace gcwalk {

constexpr double PI = 3.14159265358979323846;

// Base step of an ellipse walk: coarse while rubber-banding in XOR, but never
// finer than a quarter turn over the larger half axis in pixels.
inline double EllipseStep(bool bXor, int32_t iPixels) {
  const double dBase = bXor ? 0.5 : 0.05;
  return std::max(dBase, (PI / 2) / std::max<int32_t>(iPixels, 1));
}

// Walks the eccentric angle of an ellipse with half axes a and b from t0 to
// t1 (radians, t1 > t0): each step is finer where the ellipse bends tighter,
// and the last angle is exactly t1. fn draws up to the given angle and
// returns 1 when something was drawn; with bStopAtHit the walk ends at the
// first hit (pick mode).
template <class F>
int EllipseWalk(double a, double b, double t0, double t1, double dStep, bool bStopAtHit, F fn) {
  double t = t0;
  int res = 0;
  for (int guard = 0; guard < 1000000; ++guard) {
    const double tm = std::fmod(t, PI);
    const double L = std::fabs(std::fabs(tm) - PI / 2);
    t += dStep / ((PI / 2 - L) * (b / a + 1) + L * (a / b + 1));
    if (t >= t1) t = t1;
    res |= fn(t);
    if (res && bStopAtHit) return 1;
    if (t >= t1) break;
  }
  return res;
}

// The angle range [rdT0, rdT1] of an arc from t0 over a sweep (radians): a
// negative sweep runs back from its end, the start is brought into
// [0, 2 pi) and at most one full turn is walked.
inline void SweepRange(double t0, double dSweep, double& rdT0, double& rdT1) {
  if (dSweep < 0) {
    t0 += dSweep;
    dSweep = -dSweep;
  }
  t0 = std::fmod(t0, 2 * PI);
  if (t0 < 0) t0 += 2 * PI;
  rdT0 = t0;
  rdT1 = t0 + std::min(dSweep, 2 * PI);
}

// The smallest and largest cosine (bCos) or sine over [t0, t1]: the range a
// flat ellipse covers along its remaining axis.
inline void CosSinRange(bool bCos, double t0, double t1, double& rdLo, double& rdHi) {
  auto f = [&](double t) { return bCos ? std::cos(t) : std::sin(t); };
  rdLo = std::min(f(t0), f(t1));
  rdHi = std::max(f(t0), f(t1));
  for (double k = 0; k <= 4; ++k) {
    const double t = k * PI / 2;
    for (double tt : {t, t + 2 * PI})
      if (tt > t0 && tt < t1) rdLo = std::min(rdLo, f(tt)), rdHi = std::max(rdHi, f(tt));
  }
}

}  // namespace gcwalk
