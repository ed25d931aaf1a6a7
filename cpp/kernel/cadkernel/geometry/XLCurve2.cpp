#include "kernel/cadkernel/geometry/XLCurve2.h"

#include <cmath>
#include <limits>

#include "kernel/cadkernel/geometry/CvPt2.h"
#include "kernel/cadkernel/geometry/GeoStreamGuard.h"
#include "kernel/cadkernel/geometry/ReleaseOnDestroy.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"

XCLASS_DEFINE(XLCurve, "XLCurve", XObject, 1);
XCLASS_DEFINE(XLCurve::ECurve, "XLCurve::ECurve", XObject, 1);
XCLASS_DEFINE(XLCurve2, "XLCurve2", XLCurve, 1);

namespace {

constexpr const char* PC_MODULE = "cpp\\kernel\\cadkernel\\geometry\\src\\XLCurve2";
constexpr int I_LINE_RELEASE = 61;
constexpr int I_LINE_NO_PLANE = 180;

// The next change stamp of the carriers (never 0).
uint64_t w8NextStamp() {
  static uint64_t s_w8Stamp = 0;
  return ++s_w8Stamp;
}

}  // namespace

// ---------------------------------------------------------------- stored-form helpers

ExactDoubleFormat::ExactDoubleFormat(AStream& rStream)
    : _rStream(rStream), _iMode(rStream.SetFloatMode(AStream::FLOAT_GENERAL)), _iPrecision(rStream.SetPrecision(17)) {}

ExactDoubleFormat::~ExactDoubleFormat() {
  _rStream.SetPrecision(_iPrecision);
  _rStream.SetFloatMode(_iMode);
}

double dFormCheckFinite(double d, const char* pcWhat) {
  if (!std::isfinite(d)) XStream::FatalError(Strg(pcWhat) + ": value out of range");
  return d;
}

double dFormCheckNotNegative(double d, const char* pcWhat) {
  if (!std::isfinite(d) || d < 0.0) XStream::FatalError(Strg(pcWhat) + ": value out of range");
  return d;
}

Position2 sFormCheckFinite(const Position2& s, const char* pcWhat) {
  dFormCheckFinite(s.x, pcWhat);
  dFormCheckFinite(s.y, pcWhat);
  return s;
}

UnitVec2 uFormCheckDirection(double dX, double dY, const char* pcWhat) {
  dFormCheckFinite(dX, pcWhat);
  dFormCheckFinite(dY, pcWhat);
  const double dLen = std::sqrt(dX * dX + dY * dY);
  // A stored direction is a unit vector; anything far from it is damage.
  if (!(dLen > 0.5 && dLen < 2.0)) XStream::FatalError(Strg(pcWhat) + ": bad direction");
  UnitVec2 u;
  // A unit vector as it was written is kept bit for bit: dividing it by its
  // length once more could change its last digits, and a stored element
  // would not read back equal.
  if (std::fabs(dLen - 1.0) <= 4.0 * std::numeric_limits<double>::epsilon()) {
    u.x = dX;
    u.y = dY;
    return u;
  }
  u.x = dX / dLen;
  u.y = dY / dLen;
  return u;
}

// ---------------------------------------------------------------- XLCurve

XLCurve::XLCurve(XClass* pCls) : Loggable(LOG_ON), XObject(pCls), _w8Stamp(w8NextStamp()) {}

XLCurve::XLCurve(const XLCurve& r) : Loggable(r), XObject(r), _w4RefCount(0), _w8Stamp(w8NextStamp()) {}

XLCurve::XLCurve(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XObject(rStream, w2Version, pCls), _w8Stamp(w8NextStamp()) {}

XLCurve::XLCurve(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XObject(rStream, w2Version, pCls), _w8Stamp(w8NextStamp()) {}

void XLCurve::ChangeBegin() {
  LogChange();
  _w8Stamp = w8NextStamp();
}

XLCurve::~XLCurve() = default;

void XLCurve::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("_w4RefCount = %u", _w4RefCount);
  PrintTail(pcHeading);
}

void XLCurve::StoreObjData(XBStream& rStream) { XObject::StoreObjData(rStream); }
void XLCurve::StoreObjData(XAStream& rStream) { XObject::StoreObjData(rStream); }

void XLCurve::AddRef() {
  LogChange();
  ++_w4RefCount;
}

void XLCurve::Release() {
  if (_w4RefCount == 0) {
    XERROR(PC_MODULE, I_LINE_RELEASE, ErrInternalInconsistent, "XLCurve::Release:\tcarrier without users");
    return;
  }
  LogChange();
  --_w4RefCount;
  if (_w4RefCount == 0) DeleteIfAllowed(this);
}

// ---------------------------------------------------------------- XLCurve::ECurve

XLCurve::ECurve::ECurve(XLCurve* pCurve, XClass* pCls) : Loggable(LOG_ON), XObject(pCls), _pCurve(pCurve) {
  if (_pCurve) _pCurve->AddRef();
}

XLCurve::ECurve::ECurve(const ECurve& r) : Loggable(r), XObject(r), _pCurve(r._pCurve) {
  if (_pCurve) _pCurve->AddRef();
}

XLCurve::ECurve::~ECurve() {
  // Outside the undo system's control the reference lets go of its carrier
  // here; under it, Erase let go of it already, and a reference the history
  // frees leaves the carrier and its count to the history.
  if (!bReleaseOnDestroy(*this)) return;
  XLCurve* pCurve = _pCurve;
  _pCurve = nullptr;
  if (pCurve) pCurve->Release();
}

XLCurve::ECurve& XLCurve::ECurve::operator=(const ECurve& r) {
  if (this != &r) Set(r._pCurve);
  return *this;
}

void XLCurve::ECurve::Set(XLCurve* pCurve) {
  if (pCurve == _pCurve) return;
  LogChange();
  if (pCurve) pCurve->AddRef();
  XLCurve* pOld = _pCurve;
  _pCurve = pCurve;
  if (pOld) pOld->Release();
}

void XLCurve::ECurve::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("_pCurve = %s", _pCurve ? _pCurve->pcClassName() : "NULL");
  PrintTail(pcHeading);
}

int XLCurve::ECurve::Erase() {
  Set(nullptr);
  return XObject::Erase();
}

// ---------------------------------------------------------------- XLCurve2

XLCurve2::XLCurve2(const XPlane* pPlane, int bCounterClockwise, XClass* pCls)
    : Loggable(LOG_ON), XLCurve(pCls), _pPlane(pPlane ? new XPlane(*pPlane) : new XPlane()),
      _bCcw(bCounterClockwise ? 1 : 0) {}

XLCurve2::XLCurve2(const XLCurve2& r)
    : Loggable(r), XLCurve(r), _pPlane(r._pPlane ? new XPlane(*r._pPlane) : new XPlane()), _bCcw(r._bCcw) {}

XLCurve2::XLCurve2(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XLCurve(rStream, w2Version, pCls) {
  GeoStreamRead(
      "XLCurve2",
      [&] {
        PlaneRead(GeoReadOwned(rStream, XPlane::ClassObj(), "XLCurve2"));
        int32_t i = 1;
        rStream >> i;
        _bCcw = i ? 1 : 0;
      },
      [&] { PlaneFree(); });
}

XLCurve2::XLCurve2(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XLCurve(rStream, w2Version, pCls) {
  GeoStreamRead(
      "XLCurve2",
      [&] {
        PlaneRead(GeoReadOwned(rStream, XPlane::ClassObj(), "XLCurve2"));
        int32_t i = 1;
        rStream >> i;
        _bCcw = i ? 1 : 0;
      },
      [&] { PlaneFree(); });
}

void XLCurve2::PlaneRead(XObject* pRead) {
  if (!pRead || pRead->bIsNil() || !pRead->bIsKindOf(XPlane::ClassObj())) {
    XStream::FatalError("XLCurve2: carrier without a plane");
  }
  _pPlane = static_cast<XPlane*>(pRead);
}

XLCurve2::~XLCurve2() {
  // Outside the undo system's control the carrier frees its plane here;
  // under it, Erase erased the plane already, and a carrier the history
  // frees leaves the plane to the history.
  if (bReleaseOnDestroy(*this)) PlaneFree();
}

void XLCurve2::PlaneFree() {
  XPlane* pPlane = _pPlane;
  _pPlane = nullptr;
  DeleteIfAllowed(pPlane);
}

XLCurve2& XLCurve2::operator=(const XLCurve2& r) {
  if (this == &r) return *this;
  if (r._pPlane) PlaneSet(*r._pPlane);
  OrientationSet(r._bCcw);
  return *this;
}

void XLCurve2::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("_bCcw = %d", _bCcw);
  if (_pPlane) _pPlane->Print("_pPlane");
  PrintTail(pcHeading);
}

void XLCurve2::StoreObjData(XBStream& rStream) {
  XLCurve::StoreObjData(rStream);
  rStream.StoreObject(_pPlane);
  rStream << static_cast<int32_t>(_bCcw);
}

void XLCurve2::StoreObjData(XAStream& rStream) {
  XLCurve::StoreObjData(rStream);
  rStream.StoreObject(_pPlane);
  rStream << static_cast<int32_t>(_bCcw) << NewLine;
}

int XLCurve2::IsEqual(const XObject* pOther) const {
  if (pOther == this) return 1;
  if (!pOther || pOther->pClassOf() != pClassOf()) return 0;
  const XLCurve2* p = static_cast<const XLCurve2*>(pOther);
  if (p->_bCcw != _bCcw) return 0;
  if (!_pPlane || !p->_pPlane) return _pPlane == p->_pPlane;
  return _pPlane->IsEqual(p->_pPlane);
}

XObject* XLCurve2::ShallowCopy() const { return pClone(); }

int XLCurve2::Erase() {
  if (_pPlane) {
    LogChange();
    XPlane* pPlane = _pPlane;
    _pPlane = nullptr;
    DeleteIfAllowed(pPlane);
  }
  return XLCurve::Erase();
}

void XLCurve2::PlaneSet(const XPlane& rPlane) {
  if (!_pPlane) {
    XERROR(PC_MODULE, I_LINE_NO_PLANE, ErrInternalInconsistent, "XLCurve2::PlaneSet:\tcarrier without a plane");
    return;
  }
  if (&rPlane == _pPlane) return;
  *_pPlane = rPlane;
}

Position3 XLCurve2::sPos3Of(const Position2& sPos2) const {
  return _pPlane ? _pPlane->sPos3(sPos2) : Position3(sPos2.x, sPos2.y, 0.0);
}

void XLCurve2::OrientationSet(int bCounterClockwise) {
  const int32_t b = bCounterClockwise ? 1 : 0;
  if (b == _bCcw) return;
  LogChange();
  _bCcw = b;
}

void XLCurve2::TangentAt(double dPar, UnitVec2& ruTangent, double& rdScale) const {
  const Vector2 d1 = sVec2Deriv1At(dPar);
  const double dLen = d1.dLength();
  if (dLen == 0.0) {
    ruTangent = UnitVec2();
    rdScale = 0.0;
    return;
  }
  ruTangent.x = d1.x / dLen;
  ruTangent.y = d1.y / dLen;
  rdScale = dLen;
}

void XLCurve2::NormalAt(double dPar, UnitVec2& ruNormal, double& rdCurvature) const {
  const Vector2 d1 = sVec2Deriv1At(dPar);
  const Vector2 d2 = sVec2Deriv2At(dPar);
  const double dLen = d1.dLength();
  if (dLen == 0.0) {
    ruNormal.x = 0.0;
    ruNormal.y = 1.0;
    rdCurvature = 0.0;
    return;
  }
  UnitVec2 uTan;
  uTan.x = d1.x / dLen;
  uTan.y = d1.y / dLen;
  const double dK = Cross(d1, d2) / (dLen * dLen * dLen);
  ruNormal = dK < 0.0 ? UnitVec2(uTan.y, -uTan.x) : uTan.uNormal();
  rdCurvature = dK;
}

CvPt2* XLCurve2::pCvPt2ClosestTo(const Position2& sPos2) const {
  double dPar = 0.0;
  if (!bClosestPar(sPos2, dPar)) return nullptr;
  return new CvPt2(this, dPar);
}

CvPt2* XLCurve2::pCvPt2At(double dPar) const { return new CvPt2(this, dPar); }
