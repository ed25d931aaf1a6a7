#include "kernel/cadkernel/geometry/XLStraight2.h"

#include <algorithm>
#include <cmath>

#include "kernel/cadkernel/geometry/CvPt2.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/syskernel/arithmetic/Matrix.h"
#include "kernel/syskernel/arithmetic/Resolution.h"
#include "kernel/syskernel/arithmetic/Transform2.h"
#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"

XCLASS_DEFINE_STORED(XLStraight2, "XLStraight2", XLCurve2, 1);

namespace {

constexpr const char* PC_MODULE = "cpp\\kernel\\cadkernel\\geometry\\src\\XLStraight2";
constexpr int I_LINE_SCALE = 48;
constexpr int I_LINE_DIR = 56;

// The stored data after the XLCurve2 part (text and binary alike), checked.
template <class S>
void ReadForm(S& rStream, Position2& rBase, UnitVec2& rDir, double& rdScale) {
  Position2 sBase, sDir;
  double dScale = 1.0;
  rStream >> sBase >> sDir >> dScale;
  rBase = sFormCheckFinite(sBase, "XLStraight2");
  rDir = uFormCheckDirection(sDir.x, sDir.y, "XLStraight2");
  rdScale = dFormCheckFinite(dScale, "XLStraight2");
  if (!(rdScale > 0.0)) XStream::FatalError("XLStraight2: scale not above 0");
}

double dTol() { return Resolution::rSystem()._dMinDistance; }

double dScaleChecked(double dScale) {
  if (dScale > 0.0) return dScale;
  XERROR(PC_MODULE, I_LINE_SCALE, ErrInternalPreCondition, "XLStraight2:\tscale not above 0");
  return 1.0;
}

// The unit direction of a vector; (1, 0) after a report for a vector shorter
// than the minimum distance.
UnitVec2 uDirChecked(const Vector2& v) {
  const double dLen = v.dLength();
  if (dLen < dTol() || !std::isfinite(dLen)) {
    XERROR(PC_MODULE, I_LINE_DIR, ErrInternalPreCondition, "XLStraight2:\tdirection of length 0");
    return UnitVec2();
  }
  UnitVec2 u;
  u.x = v.x / dLen;
  u.y = v.y / dLen;
  return u;
}

}  // namespace

XLStraight2::XLStraight2(const XPlane* pPlane, const Position2& sBase, const UnitVec2& uDir, double dScale,
                         XClass* pCls)
    : Loggable(LOG_ON), XLCurve2(pPlane, 1, pCls), _sPos2Base(sBase), _uDir(uDirChecked(Vector2(uDir.x, uDir.y))),
      _dScale(dScaleChecked(dScale)) {}

XLStraight2::XLStraight2(const XPlane* pPlane, const Position2& sBase, const Position2& sSecond, double dScale,
                         XClass* pCls)
    : Loggable(LOG_ON), XLCurve2(pPlane, 1, pCls), _sPos2Base(sBase), _uDir(uDirChecked(sSecond - sBase)),
      _dScale(dScaleChecked(dScale)) {}

XLStraight2::XLStraight2(const XLStraight2& r)
    : Loggable(r), XLCurve2(r), _sPos2Base(r._sPos2Base), _uDir(r._uDir), _dScale(r._dScale) {}

XLStraight2::XLStraight2(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XLCurve2(rStream, w2Version, pCls) {
  ReadForm(rStream, _sPos2Base, _uDir, _dScale);
}

XLStraight2::XLStraight2(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XLCurve2(rStream, w2Version, pCls) {
  ReadForm(rStream, _sPos2Base, _uDir, _dScale);
}

XLStraight2& XLStraight2::operator=(const XLStraight2& r) {
  if (this == &r) return *this;
  XLCurve2::operator=(r);
  ChangeBegin();
  _sPos2Base = r._sPos2Base;
  _uDir = r._uDir;
  _dScale = r._dScale;
  return *this;
}

void XLStraight2::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("_sPos2Base = (%.17g, %.17g)", _sPos2Base.x, _sPos2Base.y);
  DebugPrintf("_uDir = (%.17g, %.17g)", _uDir.x, _uDir.y);
  DebugPrintf("_dScale = %.17g", _dScale);
  PrintTail(pcHeading);
}

void XLStraight2::StoreObjData(XBStream& rStream) {
  XLCurve2::StoreObjData(rStream);
  rStream << _sPos2Base << Position2(_uDir.x, _uDir.y) << _dScale;
}

void XLStraight2::StoreObjData(XAStream& rStream) {
  XLCurve2::StoreObjData(rStream);
  ExactDoubleFormat format(rStream);
  rStream << _sPos2Base << NewLine;
  rStream << Position2(_uDir.x, _uDir.y) << NewLine;
  rStream << _dScale << NewLine;
}

int XLStraight2::IsEqual(const XObject* pOther) const {
  if (!XLCurve2::IsEqual(pOther)) return 0;
  if (pOther == this) return 1;
  const XLStraight2* p = static_cast<const XLStraight2*>(pOther);
  return p->_sPos2Base == _sPos2Base && p->_uDir == _uDir && p->_dScale == _dScale;
}

int XLStraight2::Modify(const XPlane* pPlane, const Position2& sBase, const Vector2& vDir, double dScale) {
  if (!(dScale > 0.0)) {
    XERROR(PC_MODULE, I_LINE_SCALE, ErrInternalPreCondition, "XLStraight2::Modify:\tscale not above 0");
    return 1;
  }
  const double dLen = vDir.dLength();
  if (dLen < dTol() || !std::isfinite(dLen)) {
    XERROR(PC_MODULE, I_LINE_DIR, ErrInternalPreCondition, "XLStraight2::Modify:\tdirection of length 0");
    return 1;
  }
  if (pPlane) PlaneSet(*pPlane);
  ChangeBegin();
  _sPos2Base = sBase;
  _uDir.x = vDir.x / dLen;
  _uDir.y = vDir.y / dLen;
  _dScale = dScale;
  return 0;
}

int XLStraight2::Reset(const Position2& sFirst, const Position2& sSecond) {
  ChangeBegin();
  _sPos2Base = sFirst;
  const Vector2 v = sSecond - sFirst;
  const double dLen = v.dLength();
  if (dLen >= dTol()) {
    _uDir.x = v.x / dLen;
    _uDir.y = v.y / dLen;
  }
  _dScale = 1.0;
  return 0;
}

CvPt2* XLStraight2::IntersectWith(const XLStraight2& rOther) const {
  const Vector2 d1(_uDir.x, _uDir.y);
  const Vector2 d2(rOther._uDir.x, rOther._uDir.y);
  if (Resolution::rSystem().eParallel(_uDir, rOther._uDir) != 0) return nullptr;
  const double dDen = Cross(d1, d2);
  if (dDen == 0.0) return nullptr;
  // base + s·d1 = other base + u·d2  →  s = cross(other base − base, d2) / cross(d1, d2)
  const double dS = Cross(rOther._sPos2Base - _sPos2Base, d2) / dDen;
  return new CvPt2(this, dS / _dScale);
}

double XLStraight2::dSignedDistance(const Position2& sPos2) const {
  return Cross(Vector2(_uDir.x, _uDir.y), sPos2 - _sPos2Base);
}

int32_t XLStraight2::eSide(const Position2& sPos2) const {
  const double d = dSignedDistance(sPos2);
  if (std::fabs(d) < dTol()) return 0;
  return d < 0.0 ? 1 : 2;
}

bool XLStraight2::bInBox(const Box2& rBox, Position2& rStart, Position2& rEnd) const {
  if (rBox.bIsEmpty()) return false;
  // Clipping of base + s·dir against both intervals.
  double dLo = -D_PAR_INFINITE, dHi = D_PAR_INFINITE;
  const double adBase[2] = {_sPos2Base.x, _sPos2Base.y};
  const double adDir[2] = {_uDir.x, _uDir.y};
  for (uint16_t w = 0; w < 2; ++w) {
    const Box1& rI = rBox.rInterval(w);
    if (adDir[w] == 0.0) {
      if (adBase[w] < rI.dMin() || adBase[w] > rI.dMax()) return false;
      continue;
    }
    double d0 = (rI.dMin() - adBase[w]) / adDir[w];
    double d1 = (rI.dMax() - adBase[w]) / adDir[w];
    if (d0 > d1) std::swap(d0, d1);
    dLo = std::max(dLo, d0);
    dHi = std::min(dHi, d1);
  }
  if (dLo > dHi) return false;
  const Vector2 vDir(_uDir.x, _uDir.y);
  rStart = _sPos2Base + vDir * dLo;
  rEnd = _sPos2Base + vDir * dHi;
  return true;
}

bool XLStraight2::bCrossesBox(const Box2& rBox) const {
  if (rBox.bIsEmpty()) return false;
  auto dDist = [this](const Position2& c) {
    const Vector2 v = c - _sPos2Base;
    if (v.dLength() < dTol()) return 0.0;
    if (Resolution::rSystem().eParallel(Vector2(_uDir.x, _uDir.y), v) != 0) return 0.0;
    return dSignedDistance(c);
  };
  const double dLL = dDist(rBox.sPos2Low()), dHH = dDist(rBox.sPos2High());
  const double dHL = dDist(rBox.sPos2HiLo()), dLH = dDist(rBox.sPos2LoHi());
  return dLL * dHH < 0.0 || dHL * dLH < 0.0;
}

Position2 XLStraight2::sPos2At(double dPar) const {
  const double d = dPar * _dScale;
  return Position2(_sPos2Base.x + d * _uDir.x, _sPos2Base.y + d * _uDir.y);
}

Vector2 XLStraight2::sVec2Deriv1At(double) const { return Vector2(_uDir.x * _dScale, _uDir.y * _dScale); }

Vector2 XLStraight2::sVec2Deriv2At(double) const { return Vector2(); }

void XLStraight2::ParRange(double& rdStart, double& rdEnd) const {
  rdStart = -D_PAR_INFINITE / _dScale;
  rdEnd = D_PAR_INFINITE / _dScale;
}

bool XLStraight2::bClosestPar(const Position2& sPos2, double& rdPar) const {
  rdPar = ((sPos2 - _sPos2Base) * _uDir) / _dScale;
  return true;
}

double XLStraight2::dLength(double dPar0, double dPar1) const { return std::fabs(dPar1 - dPar0) * _dScale; }

Box2 XLStraight2::sBox2(double dPar0, double dPar1) const { return Box2(sPos2At(dPar0), sPos2At(dPar1)); }

int XLStraight2::eTransform(const Transform2& rTransform, double& rdParShift) {
  rdParShift = 0.0;
  const Matrix2& m = rTransform.rGetMatrix();
  Position2 sBase = _sPos2Base;
  sBase *= m;
  Vector2 v(_uDir.x * _dScale, _uDir.y * _dScale);
  v *= m;
  const double dLen = v.dLength();
  if (!(dLen > 0.0) || !std::isfinite(dLen)) return 1;
  ChangeBegin();
  _sPos2Base = sBase;
  _uDir.x = v.x / dLen;
  _uDir.y = v.y / dLen;
  _dScale = dLen;
  return 0;
}

XLCurve2* XLStraight2::pClone() const { return new XLStraight2(*this); }

void XLStraight2::TangentAt(double, UnitVec2& ruTangent, double& rdScale) const {
  ruTangent = _uDir;
  rdScale = _dScale;
}

void XLStraight2::NormalAt(double, UnitVec2& ruNormal, double& rdCurvature) const {
  ruNormal = _uDir.uNormal();
  rdCurvature = 0.0;
}
