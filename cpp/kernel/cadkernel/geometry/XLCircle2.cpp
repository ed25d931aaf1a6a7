#include "kernel/cadkernel/geometry/XLCircle2.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kernel/cadkernel/geometry/ConicSupport.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/syskernel/arithmetic/Matrix.h"
#include "kernel/syskernel/arithmetic/Resolution.h"
#include "kernel/syskernel/arithmetic/Transform2.h"
#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"

XCLASS_DEFINE_STORED(XLCircle2, "XLCircle2", XLCurve2, 1);

namespace {

constexpr const char* PC_MODULE = "cpp\\kernel\\cadkernel\\geometry\\src\\XLCircle2";
constexpr int I_LINE_RADIUS = 41;
using conic::D_DEG;
using conic::D_TWO_PI;
using conic::dDegIn360;
using conic::dReduceTurn;
using conic::uUnitOr;

double dTol() { return Resolution::rSystem()._dMinDistance; }

double dRadiusChecked(double dRadius) {
  if (dRadius >= 0.0) return dRadius;
  XERROR(PC_MODULE, I_LINE_RADIUS, ErrInternalPreCondition, "XLCircle2:\tnegative radius");
  return std::fabs(dRadius);
}

}  // namespace

// ---------------------------------------------------------------- conic helpers

Box2 ConicArcBox(const Position2& sCentre, const Vector2& vA, const Vector2& vB, double dPar0, double dPar1) {
  if (dPar1 < dPar0) std::swap(dPar0, dPar1);
  auto pos = [&](double t) { return sCentre + vA * std::cos(t) + vB * std::sin(t); };
  Box2 box(pos(dPar0), pos(dPar1));
  const bool bWhole = dPar1 - dPar0 >= D_TWO_PI;
  // Extremes in x and y: the derivative −A sin t + B cos t has a zero
  // coordinate at t = atan2(B, A) of that coordinate, and half a turn later.
  const double adBase[2] = {std::atan2(vB.x, vA.x), std::atan2(vB.y, vA.y)};
  for (double dBase : adBase) {
    for (int k = 0; k < 2; ++k) {
      const double t = dBase + k * std::numbers::pi;
      const double dIn = dPar0 + dReduceTurn(t - dPar0);
      if (bWhole || dIn <= dPar1) box |= pos(dIn);
    }
  }
  return box;
}

bool bMapIsSimilarity(const Transform2& rTransform) {
  Vector2 a(1.0, 0.0), b(0.0, 1.0);
  a *= rTransform.rGetMatrix();
  b *= rTransform.rGetMatrix();
  const double dA = a.dLength(), dB = b.dLength();
  if (!(dA > 0.0) || !(dB > 0.0)) return false;
  constexpr double D_REL = 1e-9;
  return std::fabs(dA - dB) <= D_REL * std::max(dA, dB) && std::fabs(a * b) <= D_REL * dA * dB;
}

// ---------------------------------------------------------------- XLCircle2

XLCircle2::XLCircle2(const XPlane* pPlane, const Position2& sCentre, double dRadius, const UnitVec2& uRef,
                     int bCounterClockwise, XClass* pCls)
    : Loggable(LOG_ON), XLCurve2(pPlane, bCounterClockwise, pCls), _sPos2Center(sCentre),
      _dRadius(dRadiusChecked(dRadius)), _uRef(uUnitOr(uRef)) {}

XLCircle2::XLCircle2(const XLCircle2& r)
    : Loggable(r), XLCurve2(r), _sPos2Center(r._sPos2Center), _dRadius(r._dRadius), _uRef(r._uRef) {}

XLCircle2::XLCircle2(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XLCurve2(rStream, w2Version, pCls) {
  conic::ReadForm(rStream, "XLCircle2", _sPos2Center, _uRef, _dRadius);
}

XLCircle2::XLCircle2(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XLCurve2(rStream, w2Version, pCls) {
  conic::ReadForm(rStream, "XLCircle2", _sPos2Center, _uRef, _dRadius);
}

XLCircle2& XLCircle2::operator=(const XLCircle2& r) {
  if (this == &r) return *this;
  XLCurve2::operator=(r);
  ChangeBegin();
  _sPos2Center = r._sPos2Center;
  _dRadius = r._dRadius;
  _uRef = r._uRef;
  return *this;
}

void XLCircle2::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("_sPos2Center = (%.17g, %.17g)", _sPos2Center.x, _sPos2Center.y);
  DebugPrintf("_dRadius = %.17g", _dRadius);
  DebugPrintf("_uRef = (%.17g, %.17g)", _uRef.x, _uRef.y);
  PrintTail(pcHeading);
}

void XLCircle2::StoreObjData(XBStream& rStream) {
  XLCurve2::StoreObjData(rStream);
  conic::StoreForm(rStream, _sPos2Center, _uRef, _dRadius);
}

void XLCircle2::StoreObjData(XAStream& rStream) {
  XLCurve2::StoreObjData(rStream);
  conic::StoreForm(rStream, _sPos2Center, _uRef, _dRadius);
}

int XLCircle2::IsEqual(const XObject* pOther) const {
  if (!XLCurve2::IsEqual(pOther)) return 0;
  if (pOther == this) return 1;
  const XLCircle2* p = static_cast<const XLCircle2*>(pOther);
  return p->_sPos2Center == _sPos2Center && p->_dRadius == _dRadius && p->_uRef == _uRef;
}

Angle XLCircle2::sAngleRef() const { return Angle::aFromXY(_uRef.x, _uRef.y); }

void XLCircle2::Modify(const Position2& sCentre, double dRadius, const UnitVec2& uRef, int bCounterClockwise) {
  ChangeBegin();
  _sPos2Center = sCentre;
  _dRadius = dRadiusChecked(dRadius);
  _uRef = uUnitOr(uRef);
  OrientationSet(bCounterClockwise);
}

void XLCircle2::Modify(const Position2& sCentre, double dRadius) {
  ChangeBegin();
  _sPos2Center = sCentre;
  _dRadius = dRadiusChecked(dRadius);
}

UnitVec2 XLCircle2::uSecond() const { return conic::uSecondAxis(_uRef, _bCcw); }

double XLCircle2::dParOfAngle(double dDegrees) const {
  const double dRel = dDegrees * D_DEG - std::atan2(_uRef.y, _uRef.x);
  return dReduceTurn(_bCcw ? dRel : -dRel);
}

double XLCircle2::dAngleOfPar(double dPar) const {
  const Position2 s = sPos2At(dPar);
  if (_dRadius == 0.0) {
    const double dDir = std::atan2(_uRef.y, _uRef.x) + (_bCcw ? dPar : -dPar);
    return dDegIn360(dDir / D_DEG);
  }
  return dDegIn360(std::atan2(s.y - _sPos2Center.y, s.x - _sPos2Center.x) / D_DEG);
}

Position2 XLCircle2::sPos2Quarter(int i) const { return sPos2At(i * 0.5 * std::numbers::pi); }

int XLCircle2::ePointLocation(const Position2& sPos2) const {
  const double d = (sPos2 - _sPos2Center).dLength();
  if (d < _dRadius - dTol()) return 1;
  if (d > _dRadius + dTol()) return -1;
  return 0;
}

int XLCircle2::iPointsWithTangent(const Vector2& vDir, Position2 aOut[2]) const {
  const double dLen = vDir.dLength();
  if (dLen < dTol() || _dRadius == 0.0) return 0;
  const Vector2 vN(-vDir.y / dLen, vDir.x / dLen);
  aOut[0] = _sPos2Center + vN * _dRadius;
  aOut[1] = _sPos2Center - vN * _dRadius;
  return 2;
}

Position2 XLCircle2::sPos2At(double dPar) const {
  return conic::sPoint(_sPos2Center, _uRef, uSecond(), _dRadius, _dRadius, dPar);
}

Vector2 XLCircle2::sVec2Deriv1At(double dPar) const {
  return conic::vDeriv1(_uRef, uSecond(), _dRadius, _dRadius, dPar);
}

Vector2 XLCircle2::sVec2Deriv2At(double dPar) const {
  return conic::vDeriv2(_uRef, uSecond(), _dRadius, _dRadius, dPar);
}

void XLCircle2::ParRange(double& rdStart, double& rdEnd) const {
  rdStart = 0.0;
  rdEnd = D_TWO_PI;
}

double XLCircle2::dPeriod() const { return D_TWO_PI; }

bool XLCircle2::bClosestPar(const Position2& sPos2, double& rdPar) const {
  const Vector2 d = sPos2 - _sPos2Center;
  if (_dRadius == 0.0) {
    rdPar = 0.0;
    return true;
  }
  if (d.dLength() < dTol()) return false;
  const UnitVec2 v = uSecond();
  rdPar = dReduceTurn(std::atan2(d * v, d * _uRef));
  return true;
}

double XLCircle2::dLength(double dPar0, double dPar1) const { return std::fabs(dPar1 - dPar0) * _dRadius; }

Box2 XLCircle2::sBox2(double dPar0, double dPar1) const {
  const UnitVec2 v = uSecond();
  return ConicArcBox(_sPos2Center, Vector2(_uRef.x, _uRef.y) * _dRadius, Vector2(v.x, v.y) * _dRadius, dPar0,
                     dPar1);
}

int XLCircle2::eTransform(const Transform2& rTransform, double& rdParShift) {
  rdParShift = 0.0;
  if (!bMapIsSimilarity(rTransform)) return 1;
  const Matrix2& m = rTransform.rGetMatrix();
  Position2 sCentre = _sPos2Center;
  sCentre *= m;
  Vector2 vRef(_uRef.x, _uRef.y);
  vRef *= m;
  Vector2 vSecond(uSecond().x, uSecond().y);
  vSecond *= m;
  const double dFactor = vRef.dLength();
  if (!(dFactor > 0.0) || !std::isfinite(dFactor)) return 1;
  ChangeBegin();
  _sPos2Center = sCentre;
  _dRadius *= dFactor;
  _uRef.x = vRef.x / dFactor;
  _uRef.y = vRef.y / dFactor;
  // The image of v decides the sense: a mirror turns it over.
  OrientationSet(Cross(vRef, vSecond) > 0.0 ? 1 : 0);
  return 0;
}

XLCurve2* XLCircle2::pClone() const { return new XLCircle2(*this); }
