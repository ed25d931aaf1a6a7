#include "kernel/cadkernel/geometry/XLEllipse2.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kernel/cadkernel/geometry/ConicSupport.h"
#include "kernel/cadkernel/geometry/XLCircle2.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/syskernel/arithmetic/Matrix.h"
#include "kernel/syskernel/arithmetic/Resolution.h"
#include "kernel/syskernel/arithmetic/Transform2.h"
#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"

XCLASS_DEFINE_STORED(XLEllipse2, "XLEllipse2", XLCurve2, 1);

namespace {

constexpr const char* PC_MODULE = "cpp\\kernel\\cadkernel\\geometry\\src\\XLEllipse2";
constexpr int I_LINE_RADIUS = 44;
constexpr double D_PI = std::numbers::pi;
using conic::D_DEG;
using conic::D_TWO_PI;
using conic::dDegIn360;
using conic::dReduceTurn;
using conic::uUnitOr;

double dTol() { return Resolution::rSystem()._dMinDistance; }

double dRadiusChecked(double dRadius) {
  if (dRadius >= 0.0) return dRadius;
  XERROR(PC_MODULE, I_LINE_RADIUS, ErrInternalPreCondition, "XLEllipse2:\tnegative radius");
  return std::fabs(dRadius);
}

UnitVec2 uOfDegrees(double dDegrees) {
  UnitVec2 u;
  u.x = std::cos(dDegrees * D_DEG);
  u.y = std::sin(dDegrees * D_DEG);
  return u;
}

// Adaptive Simpson integration of the speed.
template <class F>
double dSimpson(const F& f, double a, double b, double fa, double fm, double fb, double dWhole, double dEps,
                int iDepth) {
  const double m = 0.5 * (a + b);
  const double lm = 0.5 * (a + m), rm = 0.5 * (m + b);
  const double flm = f(lm), frm = f(rm);
  const double dLeft = (m - a) / 6.0 * (fa + 4.0 * flm + fm);
  const double dRight = (b - m) / 6.0 * (fm + 4.0 * frm + fb);
  const double dDelta = dLeft + dRight - dWhole;
  if (iDepth <= 0 || std::fabs(dDelta) <= 15.0 * dEps) return dLeft + dRight + dDelta / 15.0;
  return dSimpson(f, a, m, fa, flm, fm, dLeft, 0.5 * dEps, iDepth - 1) +
         dSimpson(f, m, b, fm, frm, fb, dRight, 0.5 * dEps, iDepth - 1);
}

}  // namespace

XLEllipse2::XLEllipse2(const XPlane* pPlane, const Position2& sCentre, double dRadAxis, double dRadCross,
                       const UnitVec2& uAxis, int bCounterClockwise, XClass* pCls)
    : Loggable(LOG_ON), XLCurve2(pPlane, bCounterClockwise, pCls), _sPos2Center(sCentre),
      _dRadAxis(dRadiusChecked(dRadAxis)), _dRadCross(dRadiusChecked(dRadCross)), _uAxis(uUnitOr(uAxis)) {}

XLEllipse2::XLEllipse2(const XPlane* pPlane, const Position2& sCentre, double dRadAxis, double dRadCross,
                       double dAxisDegrees, int bCounterClockwise, XClass* pCls)
    : XLEllipse2(pPlane, sCentre, dRadAxis, dRadCross, uOfDegrees(dAxisDegrees), bCounterClockwise, pCls) {}

XLEllipse2::XLEllipse2(const XLEllipse2& r)
    : Loggable(r), XLCurve2(r), _sPos2Center(r._sPos2Center), _dRadAxis(r._dRadAxis), _dRadCross(r._dRadCross),
      _uAxis(r._uAxis) {}

XLEllipse2::XLEllipse2(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XLCurve2(rStream, w2Version, pCls) {
  conic::ReadForm(rStream, "XLEllipse2", _sPos2Center, _uAxis, _dRadAxis, _dRadCross);
}

XLEllipse2::XLEllipse2(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XLCurve2(rStream, w2Version, pCls) {
  conic::ReadForm(rStream, "XLEllipse2", _sPos2Center, _uAxis, _dRadAxis, _dRadCross);
}

XLEllipse2& XLEllipse2::operator=(const XLEllipse2& r) {
  if (this == &r) return *this;
  XLCurve2::operator=(r);
  ChangeBegin();
  _sPos2Center = r._sPos2Center;
  _dRadAxis = r._dRadAxis;
  _dRadCross = r._dRadCross;
  _uAxis = r._uAxis;
  return *this;
}

void XLEllipse2::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("_sPos2Center = (%.17g, %.17g)", _sPos2Center.x, _sPos2Center.y);
  DebugPrintf("_dRadAxis = %.17g", _dRadAxis);
  DebugPrintf("_dRadCross = %.17g", _dRadCross);
  DebugPrintf("_uAxis = (%.17g, %.17g)", _uAxis.x, _uAxis.y);
  PrintTail(pcHeading);
}

void XLEllipse2::StoreObjData(XBStream& rStream) {
  XLCurve2::StoreObjData(rStream);
  conic::StoreForm(rStream, _sPos2Center, _uAxis, _dRadAxis, _dRadCross);
}

void XLEllipse2::StoreObjData(XAStream& rStream) {
  XLCurve2::StoreObjData(rStream);
  conic::StoreForm(rStream, _sPos2Center, _uAxis, _dRadAxis, _dRadCross);
}

int XLEllipse2::IsEqual(const XObject* pOther) const {
  if (!XLCurve2::IsEqual(pOther)) return 0;
  if (pOther == this) return 1;
  const XLEllipse2* p = static_cast<const XLEllipse2*>(pOther);
  return p->_sPos2Center == _sPos2Center && p->_dRadAxis == _dRadAxis && p->_dRadCross == _dRadCross &&
         p->_uAxis == _uAxis;
}

Angle XLEllipse2::sAngleAxis() const { return Angle::aFromXY(_uAxis.x, _uAxis.y); }

void XLEllipse2::Modify(const Position2& sCentre, double dRadAxis, double dRadCross, const UnitVec2& uAxis,
                        int bCounterClockwise) {
  ChangeBegin();
  _sPos2Center = sCentre;
  _dRadAxis = dRadiusChecked(dRadAxis);
  _dRadCross = dRadiusChecked(dRadCross);
  _uAxis = uUnitOr(uAxis);
  OrientationSet(bCounterClockwise);
}

UnitVec2 XLEllipse2::uSecond() const { return conic::uSecondAxis(_uAxis, _bCcw); }

double XLEllipse2::dParOfAngle(double dDegrees) const {
  // Relative direction φ from the axis (counter-clockwise); the point there
  // has coordinates ∝ (cos φ, ±sin φ) in the frame (u, v), so
  // tan t = a·(±sin φ) / (b·cos φ).
  const double dPhi = dDegrees * D_DEG - std::atan2(_uAxis.y, _uAxis.x);
  const double dS = _bCcw ? std::sin(dPhi) : -std::sin(dPhi);
  return dReduceTurn(std::atan2(_dRadAxis * dS, _dRadCross * std::cos(dPhi)));
}

double XLEllipse2::dPolarOfPar(double dPar) const {
  // The direction of (a cos t, b sin t) differs from t by less than a
  // quarter turn; unwrapped along t.
  double dDelta = std::atan2(_dRadCross * std::sin(dPar), _dRadAxis * std::cos(dPar)) - dPar;
  dDelta = std::remainder(dDelta, D_TWO_PI);
  return dPar + dDelta;
}

double XLEllipse2::dAngleOfPar(double dPar) const {
  const double dRel = dPolarOfPar(dPar);
  const double dDir = std::atan2(_uAxis.y, _uAxis.x) + (_bCcw ? dRel : -dRel);
  return dDegIn360(dDir / D_DEG);
}

int XLEllipse2::iPointsWithTangent(const Vector2& vDir, Position2 aOut[2]) const {
  if (vDir.dLength() < dTol()) return 0;
  const UnitVec2 v = uSecond();
  // −a sin t·cross(u, d) + b cos t·cross(v, d) = 0
  const double dU = _dRadAxis * Cross(Vector2(_uAxis.x, _uAxis.y), vDir);
  const double dV = _dRadCross * Cross(Vector2(v.x, v.y), vDir);
  if (dU == 0.0 && dV == 0.0) return 0;
  const double t = std::atan2(dV, dU);
  aOut[0] = sPos2At(t);
  aOut[1] = sPos2At(t + D_PI);
  return 2;
}

Position2 XLEllipse2::sPos2At(double dPar) const {
  return conic::sPoint(_sPos2Center, _uAxis, uSecond(), _dRadAxis, _dRadCross, dPar);
}

Vector2 XLEllipse2::sVec2Deriv1At(double dPar) const {
  return conic::vDeriv1(_uAxis, uSecond(), _dRadAxis, _dRadCross, dPar);
}

Vector2 XLEllipse2::sVec2Deriv2At(double dPar) const {
  return conic::vDeriv2(_uAxis, uSecond(), _dRadAxis, _dRadCross, dPar);
}

void XLEllipse2::ParRange(double& rdStart, double& rdEnd) const {
  rdStart = 0.0;
  rdEnd = D_TWO_PI;
}

double XLEllipse2::dPeriod() const { return D_TWO_PI; }

bool XLEllipse2::bClosestPar(const Position2& sPos2, double& rdPar) const {
  // In the frame of the axes: q = (x, y); minimise |(a cos t, b sin t) − q|.
  const UnitVec2 v = uSecond();
  const Vector2 d = sPos2 - _sPos2Center;
  const double x = d * _uAxis, y = d * v;
  const double a = _dRadAxis, b = _dRadCross;
  auto dDist2 = [&](double t) {
    const double ex = a * std::cos(t) - x, ey = b * std::sin(t) - y;
    return ex * ex + ey * ey;
  };
  // f(t) = derivative of half the squared distance.
  auto f = [&](double t) {
    const double c = std::cos(t), s = std::sin(t);
    return (b * b - a * a) * s * c + a * x * s - b * y * c;
  };
  auto fd = [&](double t) {
    const double c = std::cos(t), s = std::sin(t);
    return (b * b - a * a) * (c * c - s * s) + a * x * c + b * y * s;
  };
  constexpr int I_SAMPLES = 64;
  double dBest = 0.0, dBestDist = dDist2(0.0);
  for (int i = 1; i < I_SAMPLES; ++i) {
    const double t = D_TWO_PI * i / I_SAMPLES;
    const double dd = dDist2(t);
    if (dd < dBestDist) {
      dBestDist = dd;
      dBest = t;
    }
  }
  // Newton steps, kept inside the bracket of the best sample.
  const double dStep = D_TWO_PI / I_SAMPLES;
  double lo = dBest - dStep, hi = dBest + dStep, t = dBest;
  for (int k = 0; k < 60; ++k) {
    const double dF = f(t), dD = fd(t);
    double tn = dD != 0.0 ? t - dF / dD : 0.5 * (lo + hi);
    if (!(tn > lo && tn < hi)) tn = 0.5 * (lo + hi);
    if (f(tn) * f(lo) <= 0.0) {
      hi = tn;
    } else {
      lo = tn;
    }
    if (std::fabs(tn - t) < 1e-15) {
      t = tn;
      break;
    }
    t = tn;
  }
  if (dDist2(t) > dBestDist) t = dBest;
  rdPar = dReduceTurn(t);
  return true;
}

int XLEllipse2::iStationaryPars(const Position2& sPos2, double aOut[4]) const {
  // f(t) = d/dt of half the squared distance, a trigonometric polynomial of
  // degree 2 with at most four roots a turn. Sign changes are bracketed on
  // a fine grid and refined by bisection with Newton steps; a double root
  // (the position on the evolute) is no minimum or maximum and is passed.
  const UnitVec2 v = uSecond();
  const Vector2 d = sPos2 - _sPos2Center;
  const double x = d * _uAxis, y = d * v;
  const double a = _dRadAxis, b = _dRadCross;
  const double dScale = std::max({a, b, std::fabs(x), std::fabs(y)});
  if (!(dScale > 0.0)) return 0;
  auto f = [&](double t) {
    const double c = std::cos(t), s = std::sin(t);
    return (b * b - a * a) * s * c + a * x * s - b * y * c;
  };
  auto fd = [&](double t) {
    const double c = std::cos(t), s = std::sin(t);
    return (b * b - a * a) * (c * c - s * s) + a * x * c + b * y * s;
  };
  // Everything stationary (the centre of a circle): no isolated point.
  const double dNoise = 1e-14 * dScale * dScale;
  if (std::fabs(b * b - a * a) <= dNoise && std::fabs(a * x) <= dNoise && std::fabs(b * y) <= dNoise) return 0;
  constexpr int I_GRID = 256;
  int n = 0;
  double tLo = 0.0, fLo = f(0.0);
  for (int i = 1; i <= I_GRID && n < 4; ++i) {
    const double tHi = D_TWO_PI * i / I_GRID;
    const double fHi = f(tHi);
    if (fLo == 0.0) {
      aOut[n++] = dReduceTurn(tLo);
    } else if (fLo * fHi < 0.0) {
      double lo = tLo, hi = tHi, fl = fLo, t = 0.5 * (tLo + tHi);
      for (int k = 0; k < 200; ++k) {
        const double dD = fd(t);
        double tn = dD != 0.0 ? t - f(t) / dD : 0.5 * (lo + hi);
        const bool bNewton = tn > lo && tn < hi;
        if (!bNewton) tn = 0.5 * (lo + hi);
        const double fn = f(tn);
        const double dMove = std::fabs(tn - t);
        t = tn;
        if (fn == 0.0) break;
        if (fn * fl < 0.0) {
          hi = tn;
        } else {
          lo = tn;
          fl = fn;
        }
        if ((bNewton && dMove <= 1e-15 * (1.0 + std::fabs(t))) || hi - lo <= 1e-15 * (1.0 + std::fabs(t))) break;
      }
      aOut[n++] = dReduceTurn(t);
    }
    tLo = tHi;
    fLo = fHi;
  }
  std::sort(aOut, aOut + n);
  return n;
}

double XLEllipse2::dLength(double dPar0, double dPar1) const {
  if (dPar1 < dPar0) std::swap(dPar0, dPar1);
  if (dPar1 == dPar0) return 0.0;
  const double a = _dRadAxis, b = _dRadCross;
  auto speed = [a, b](double t) {
    const double s = std::sin(t), c = std::cos(t);
    return std::sqrt(a * a * s * s + b * b * c * c);
  };
  // Whole quarter turns are cut at the vertices, where the speed has its kinks.
  double dSum = 0.0;
  const double dEps = 1e-13 * std::max(a, b);
  double t = dPar0;
  while (t < dPar1) {
    double tNext = (std::floor(t / (0.5 * D_PI) + 1e-12) + 1.0) * (0.5 * D_PI);
    if (tNext > dPar1) tNext = dPar1;
    if (tNext <= t) tNext = std::min(dPar1, t + 0.5 * D_PI);
    const double fa = speed(t), fb = speed(tNext), fm = speed(0.5 * (t + tNext));
    const double dWhole = (tNext - t) / 6.0 * (fa + 4.0 * fm + fb);
    dSum += dSimpson(speed, t, tNext, fa, fm, fb, dWhole, dEps, 40);
    t = tNext;
  }
  return dSum;
}

Box2 XLEllipse2::sBox2(double dPar0, double dPar1) const {
  const UnitVec2 v = uSecond();
  return ConicArcBox(_sPos2Center, Vector2(_uAxis.x, _uAxis.y) * _dRadAxis, Vector2(v.x, v.y) * _dRadCross, dPar0,
                     dPar1);
}

int XLEllipse2::eTransform(const Transform2& rTransform, double& rdParShift) {
  rdParShift = 0.0;
  const Matrix2& m = rTransform.rGetMatrix();
  const UnitVec2 v = uSecond();
  Vector2 vA = Vector2(_uAxis.x, _uAxis.y) * _dRadAxis;
  Vector2 vB = Vector2(v.x, v.y) * _dRadCross;
  vA *= m;
  vB *= m;
  Position2 sCentre = _sPos2Center;
  sCentre *= m;
  const double dScale2 = vA * vA + vB * vB;
  if (!(dScale2 > 0.0) || !std::isfinite(dScale2)) return 1;
  // A flattened image is refused (the sine between the images).
  if (std::fabs(Cross(vA, vB)) <= dTol() * std::sqrt((vA * vA) * (vB * vB))) return 1;
  // The conjugate semi-diameters A, B turned by φ become the principal ones:
  // tan 2φ = 2 A·B / (|A|² − |B|²); a similarity keeps φ = 0.
  double dPhi = 0.0;
  const double dDot = vA * vB, dDiff = vA * vA - vB * vB;
  if (!bMapIsSimilarity(rTransform) && std::fabs(dDot) + std::fabs(dDiff) > 1e-12 * dScale2) {
    dPhi = 0.5 * std::atan2(2.0 * dDot, dDiff);
  }
  const double c = std::cos(dPhi), s = std::sin(dPhi);
  const Vector2 vA2 = vA * c + vB * s;
  const Vector2 vB2 = vB * c - vA * s;
  const double dA = vA2.dLength(), dB = vB2.dLength();
  if (!(dA > 0.0) || !(dB > 0.0)) return 1;
  ChangeBegin();
  _sPos2Center = sCentre;
  _dRadAxis = dA;
  _dRadCross = dB;
  _uAxis.x = vA2.x / dA;
  _uAxis.y = vA2.y / dA;
  OrientationSet(Cross(vA2, vB2) > 0.0 ? 1 : 0);
  // The image point of t is at t − φ on the new parametrisation.
  rdParShift = -dPhi;
  return 0;
}

XLCurve2* XLEllipse2::pClone() const { return new XLEllipse2(*this); }
