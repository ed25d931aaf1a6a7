#include "kernel/cadkernel/geometry/XTransform3.h"

#include <cmath>

#include "kernel/cadkernel/geometry/GeometryInit.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/geometry/XTransform2.h"
#include "kernel/syskernel/arithmetic/Resolution.h"
#include "kernel/syskernel/arithmetic/Transform2.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/Logger.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"

XCLASS_DEFINE_STORED(XTransform3, "XTransform3", XTransform, 1);

namespace {

double dEps() { return Resolution::rSystem().dMinDistance(); }

bool bMatricesClose(const Matrix3& a, const Matrix3& b, double dTol) {
  return bTransformCoeffsClose(&a._adCoeff[0][0], &b._adCoeff[0][0], 4, dTol);
}

bool bSingular(const Matrix3& m) {
  const double dDet = m.dDet();
  return !std::isfinite(dDet) || Resolution::rSystem().eParallelAngle(dDet) != 0;
}

// The matrix of a 2D transformation done inside the plane: plane
// coordinates, the planar map, back to the world.
Matrix3 mInPlane(const XPlane& rPlane, const Transform2& t) {
  return rPlane.mWorldToPlane() * Matrix3(t.rGetMatrix()) * rPlane.mPlaneToWorld();
}

// A unit vector without the zero-length report; false for a zero vector.
bool bUnit(const Vector3& v, UnitVec3& ru) {
  const double d = v.dLength();
  if (!(d > 0.0)) return false;
  ru.x = v.x / d;
  ru.y = v.y / d;
  ru.z = v.z / d;
  return true;
}

XTransform3* s_pIdentity = nullptr;

}  // namespace

XTransform3::XTransform3(XClass* pCls, int32_t eLogMode) : Loggable(eLogMode), XTransform(pCls) {}

XTransform3::XTransform3(const XTransform3& r) : Loggable(LOG_ON), XTransform(r), _sTransform3(r._sTransform3) {}

XTransform3::XTransform3(const Transform3& t, XClass* pCls) : Loggable(LOG_ON), XTransform(pCls), _sTransform3(t) {}

XTransform3::XTransform3(const Matrix3& m, XClass* pCls) : Loggable(LOG_ON), XTransform(pCls) {
  if (bSingular(m)) {
    rGeometryLogger().Warning("XTransform3: singular matrix, identity taken");
    return;
  }
  _sTransform3.Multiply(m);
}

XTransform3::XTransform3(const XPlane& rPlane, const XTransform2& rTransform2, XClass* pCls)
    : XTransform3(rPlane, rTransform2.rTransform2(), pCls) {}

XTransform3::XTransform3(const XPlane& rPlane, const Transform2& rTransform2, XClass* pCls)
    : Loggable(LOG_ON), XTransform(pCls) {
  const Matrix3 m = mInPlane(rPlane, rTransform2);
  if (!bSingular(m)) _sTransform3.Multiply(m);
}

XTransform3::XTransform3(const XPlane& rFrom, const XPlane& rTo, XClass* pCls) : Loggable(LOG_ON), XTransform(pCls) {
  const Matrix3 m = rFrom.mWorldToPlane() * rTo.mPlaneToWorld();
  if (!bSingular(m)) _sTransform3.Multiply(m);
}

XTransform3::XTransform3(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XTransform(rStream, w2Version, pCls) {
  rStream >> _sTransform3;
}

XTransform3::XTransform3(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XTransform(rStream, w2Version, pCls) {
  rStream >> _sTransform3;
}

XTransform3& XTransform3::operator=(const XTransform3& r) {
  Assign(r);
  return *this;
}

void XTransform3::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  const auto& a = rGetMatrix()._adCoeff;
  for (int i = 0; i < 4; ++i) DebugPrintf("row %d: %g %g %g", i, a[i][0], a[i][1], a[i][2]);
  DebugPrintf("similarity=%d orientation=%d", eIsSimilarity(), ePreservesOrientation());
  PrintTail(pcHeading);
}

int XTransform3::IsEqual(const XObject* pOther) const {
  if (pOther == this) return 1;
  if (!XObject::pIsKindOf(pOther, XTransform3::ClassObj())) return 0;
  return bMatricesClose(rGetMatrix(), static_cast<const XTransform3*>(pOther)->rGetMatrix(), 1e-6) ? 1 : 0;
}

XObject* XTransform3::ShallowCopy() const { return new XTransform3(*this); }

void XTransform3::StoreObjData(XBStream& rStream) {
  XTransform::StoreObjData(rStream);
  StoreInline(rStream);
}

void XTransform3::StoreObjData(XAStream& rStream) {
  XTransform::StoreObjData(rStream);
  StoreInline(rStream);
}

void XTransform3::StoreInline(AStream& rStream) const {
  // The Transform3 text form with exact coefficients.
  WriteTransformText(rStream, &_sTransform3.rGetMatrix()._adCoeff[0][0], &_sTransform3.rGetInverse()._adCoeff[0][0], 4,
                     _sTransform3.eIsSimilarity(), _sTransform3.ePreservesOrientation());
}

void XTransform3::StoreInline(BStream& rStream) const { rStream << _sTransform3; }

void XTransform3::ReadInline(AStream& rStream) {
  Transform3 t;
  rStream >> t;
  Assign(t);
}

void XTransform3::ReadInline(BStream& rStream) {
  Transform3 t;
  rStream >> t;
  Assign(t);
}

void XTransform3::Invert() {
  LogChange();
  _sTransform3.Invert();
}

void XTransform3::Reset() {
  LogChange();
  _sTransform3 = Transform3();
}

void XTransform3::Assign(const XTransform3& r) {
  if (&r == this) return;
  Assign(r._sTransform3);
}

void XTransform3::Assign(const Transform3& t) {
  if (&t == &_sTransform3) return;
  LogChange();
  _sTransform3 = t;
}

void XTransform3::AssignPlaneTransform2(const XPlane& rPlane, const XTransform2& rTransform2) {
  AssignPlaneTransform2(rPlane, rTransform2.rTransform2());
}

void XTransform3::AssignPlaneTransform2(const XPlane& rPlane, const Transform2& rTransform2) {
  Transform3 t;
  const Matrix3 m = mInPlane(rPlane, rTransform2);
  if (!bSingular(m)) t.Multiply(m);
  Assign(t);
}

void XTransform3::SetRigidMap(const Position3& sFrom, const UnitVec3& uFrom, const Position3& sTo,
                              const UnitVec3& uTo) {
  Transform3 t;
  t.Translate(Vector3(-sFrom.x, -sFrom.y, -sFrom.z));
  t.RotateOnto(uFrom, uTo);
  t.Translate(sTo.vGet());
  Assign(t);
}

void XTransform3::Multiply(const XTransform3& r) {
  const Transform3 t = r._sTransform3;
  Multiply(t);
}

void XTransform3::Multiply(const Transform3& t) {
  LogChange();
  _sTransform3.Multiply(t);
}

void XTransform3::Multiply(const Matrix3& m) {
  if (bSingular(m)) return;
  LogChange();
  _sTransform3.Multiply(m);
}

void XTransform3::PlaneTransform2(const XPlane& rPlane, const XTransform2& rTransform2) {
  PlaneTransform2(rPlane, rTransform2.rTransform2());
}

void XTransform3::PlaneTransform2(const XPlane& rPlane, const Transform2& rTransform2) {
  Multiply(mInPlane(rPlane, rTransform2));
}

void XTransform3::Translate(const Vector3& v) {
  LogChange();
  _sTransform3.Translate(v);
}

void XTransform3::TranslateFromTo(const Position3& sFrom, const Position3& sTo) {
  LogChange();
  _sTransform3.TranslateFromTo(sFrom, sTo);
}

void XTransform3::Scale(double dFactor) {
  if (!(dFactor > 0.0)) return;
  LogChange();
  _sTransform3.Scale(dFactor);
}

void XTransform3::ScaleX(double dFactor) {
  if (!(dFactor > 0.0)) return;
  LogChange();
  _sTransform3.ScaleX(dFactor);
}

void XTransform3::ScaleY(double dFactor) {
  if (!(dFactor > 0.0)) return;
  LogChange();
  _sTransform3.ScaleY(dFactor);
}

void XTransform3::ScaleZ(double dFactor) {
  if (!(dFactor > 0.0)) return;
  LogChange();
  _sTransform3.ScaleZ(dFactor);
}

void XTransform3::RotateZ(double dDegrees) {
  LogChange();
  _sTransform3.RotateZ(dDegrees);
}

void XTransform3::RotateAboutAxis(const UnitVec3& uAxis, const Angle& a) {
  LogChange();
  _sTransform3.RotateAboutAxis(uAxis, a);
}

void XTransform3::RotateAboutAxis(const UnitVec3& uAxis, double dDegrees) { RotateAboutAxis(uAxis, Angle(dDegrees)); }

void XTransform3::RotateOnto(const Vector3& vFrom, const Vector3& vTo) {
  UnitVec3 uFrom, uTo;
  if (!bUnit(vFrom, uFrom) || !bUnit(vTo, uTo)) return;
  if ((uTo - uFrom).dLength() < 1e-6) return;
  LogChange();
  _sTransform3.RotateOnto(uFrom, uTo);
}

namespace {
// The unit frame of an origin and two directions: x, and y made
// perpendicular to x; false when they do not span a plane.
bool bFrame(const Vector3& vX, const Vector3& vY, UnitVec3& ruX, UnitVec3& ruY) {
  if (!bUnit(vX, ruX)) return false;
  const Vector3 x(ruX.x, ruX.y, ruX.z);
  return bUnit(vY - x * (vY * x), ruY) && Cross(vX, vY).dLength() >= dEps() * vX.dLength();
}
}  // namespace

void XTransform3::FrameAppend(const Position3& sOrigin, const Vector3& vX, const Vector3& vY) {
  UnitVec3 uX, uY;
  if (!bFrame(vX, vY, uX, uY)) {
    rGeometryLogger().Warning("XTransform3::FrameAppend: axes do not span a plane, unchanged");
    return;
  }
  LogChange();
  _sTransform3.WorldToFrame(sOrigin, uX, uY);
}

void XTransform3::FrameToWorld(const Position3& sOrigin, const Vector3& vX, const Vector3& vY) {
  UnitVec3 uX, uY;
  if (!bFrame(vX, vY, uX, uY)) {
    rGeometryLogger().Warning("XTransform3::FrameToWorld: axes do not span a plane, unchanged");
    return;
  }
  LogChange();
  _sTransform3.FrameToWorld(sOrigin, uX, uY);
}

void XTransform3::PlaneToWorld(const XPlane& rPlane) { Multiply(rPlane.mPlaneToWorld()); }

void XTransform3::WorldToPlane(const XPlane& rPlane) { Multiply(rPlane.mWorldToPlane()); }

void XTransform3::InvertThroughOrigin() {
  LogChange();
  _sTransform3.MirrorAtOrigin();
}

Vector3 XTransform3::vAxisX() const {
  const auto& a = rGetMatrix()._adCoeff;
  return Vector3(a[0][0], a[0][1], a[0][2]);
}

Vector3 XTransform3::vAxisY() const {
  const auto& a = rGetMatrix()._adCoeff;
  return Vector3(a[1][0], a[1][1], a[1][2]);
}

Vector3 XTransform3::vAxisZ() const {
  const auto& a = rGetMatrix()._adCoeff;
  return Vector3(a[2][0], a[2][1], a[2][2]);
}

Position3 XTransform3::sOrigin() const {
  const auto& a = rGetMatrix()._adCoeff;
  return Position3(a[3][0], a[3][1], a[3][2]);
}

bool XTransform3::bIsIdentity() const {
  const double e = dEps();
  const Position3 o(0.0, 0.0, 0.0), x(1.0, 0.0, 0.0), y(0.0, 1.0, 0.0);
  return (sMap(o) - o).dLength() < e && (sMap(x) - x).dLength() < e && (sMap(y) - y).dLength() < e;
}

bool XTransform3::bIsTranslation() const {
  const double e = dEps();
  const Vector3 x(1.0, 0.0, 0.0), y(0.0, 1.0, 0.0), z(0.0, 0.0, 1.0);
  return (vMap(x) - x).dLength() < e && (vMap(y) - y).dLength() < e && (vMap(z) - z).dLength() < e;
}

bool XTransform3::bLengthKeeping() const {
  return bRigid() && std::fabs(vMap(Vector3(1.0, 0.0, 0.0)).dLength() - 1.0) < 1e-6;
}

Position3 XTransform3::sMap(const Position3& p) const { return p * rGetMatrix(); }
Vector3 XTransform3::vMap(const Vector3& v) const { return v * rGetMatrix(); }
Position3 XTransform3::sMapInverse(const Position3& p) const { return p * rGetInverse(); }
Vector3 XTransform3::vMapInverse(const Vector3& v) const { return v * rGetInverse(); }

void XTransform3::InitDefaults() {
  if (s_pIdentity) return;
  s_pIdentity = new XTransform3(ClassObj(), LOG_OFF);
}

void XTransform3::ExitDefaults() {
  XTransform3* p = s_pIdentity;
  s_pIdentity = nullptr;
  if (p) DeleteIfAllowed(p);
}

XTransform3* XTransform3::pIdentity() { return s_pIdentity; }
