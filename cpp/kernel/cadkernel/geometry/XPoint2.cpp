#include "kernel/cadkernel/geometry/XPoint2.h"

#include "kernel/cadkernel/geometry/Double2.h"
#include "kernel/cadkernel/geometry/GeoStreamGuard.h"
#include "kernel/cadkernel/geometry/ReleaseOnDestroy.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/geometry/XTransform2.h"
#include "kernel/cadkernel/geometry/XTransform3.h"
#include "kernel/syskernel/arithmetic/Resolution.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XValue.h"

XCLASS_DEFINE_STORED(XPoint2, "XPoint2", XObject, 1);

namespace {

double dEps() { return Resolution::rSystem().dMinDistance(); }

// The point's own plane on the representation a stream record names (the
// nil object: an empty plane, the world XY plane).
XPlane* PlaneOf(XObject* pRead) {
  if (!pRead || pRead->bIsNil()) return new XPlane(XPlane::ClassObj());
  return new XPlane(XPlaneRep::CastDown(pRead), XPlane::ClassObj());
}

}  // namespace

XPoint2::XPoint2(XClass* pCls) : Loggable(LOG_ON), XObject(pCls), _pPlane(new XPlane(XPlane::ClassObj())) {}

XPoint2::XPoint2(const XPlane& rPlane, const Position2& sPos2, XClass* pCls)
    : Loggable(LOG_ON), XObject(pCls), _pPlane(rPlane.pCopy()), _sPos2(sPos2) {}

XPoint2::XPoint2(const XPoint2& r)
    : Loggable(LOG_ON), XObject(r), _pPlane(r._pPlane->pCopy()), _sPos2(r._sPos2) {}

XPoint2::XPoint2(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XObject(rStream, w2Version, pCls), _pPlane(nullptr) {
  GeoStreamRead(
      "XPoint2",
      [&] {
        _pPlane = PlaneOf(rStream.ReadObj(XPlaneRep::ClassObj()));
        rStream >> _sPos2;
      },
      [&] { PlaneFree(); });
}

XPoint2::XPoint2(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XObject(rStream, w2Version, pCls), _pPlane(nullptr) {
  GeoStreamRead(
      "XPoint2",
      [&] {
        _pPlane = PlaneOf(rStream.ReadObj(XPlaneRep::ClassObj()));
        rStream >> _sPos2;
      },
      [&] { PlaneFree(); });
}

void XPoint2::PlaneFree() {
  XPlane* p = _pPlane;
  _pPlane = nullptr;
  DeleteIfAllowed(p);
}

XPoint2::~XPoint2() {
  // Outside the undo system's control the point frees its plane here;
  // under it, Erase erased the plane already, and a point the history frees
  // leaves the plane to the history.
  if (_pPlane && bReleaseOnDestroy(*this)) {
    XPlane* p = _pPlane;
    _pPlane = nullptr;
    DeleteIfAllowed(p);
  }
}

int XPoint2::Erase() {
  if (_pPlane) {
    XPlane* p = _pPlane;
    LogChange();
    _pPlane = nullptr;
    DeleteIfAllowed(p);
  }
  return XObject::Erase();
}

void XPoint2::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("_sPos2=(%g,%g) _pPlane=%p", _sPos2.x, _sPos2.y, static_cast<const void*>(_pPlane));
  PrintTail(pcHeading);
}

int XPoint2::IsEqual(const XObject* pOther) const {
  if (pOther == this) return 1;
  if (!XObject::pIsKindOf(pOther, XPoint2::ClassObj())) return 0;
  const XPoint2& r = *static_cast<const XPoint2*>(pOther);
  return (sPos3() - r.sPos3()).dLength() < dEps() ? 1 : 0;
}

XObject* XPoint2::ShallowCopy() const { return new XPoint2(*this); }

namespace {
template <class S>
void StoreRepOf(S& rStream, const XPlane* pPlane) {
  XPlaneRep* pRep = pPlane ? pPlane->pRepGet() : nullptr;
  rStream.StoreObject(pRep ? static_cast<XObject*>(pRep) : pXNil());
}
}  // namespace

void XPoint2::StoreObjData(XBStream& rStream) {
  XObject::StoreObjData(rStream);
  StoreRepOf(rStream, _pPlane);
  rStream << _sPos2;
}

void XPoint2::StoreObjData(XAStream& rStream) {
  XObject::StoreObjData(rStream);
  StoreRepOf(rStream, _pPlane);
  ExactDoubleText exact(rStream);
  rStream << _sPos2 << NewLine;
}

Position3 XPoint2::sPos3() const { return _pPlane ? _pPlane->sPos3(_sPos2) : Position3(_sPos2.x, _sPos2.y, 0.0); }

bool XPoint2::bSamePosition(const Position2& sPos2) const {
  const Vector2 d = _sPos2 - sPos2;
  return d * d < dEps() * dEps();
}

void XPoint2::PositionSet(const Position2& sPos2) {
  if (sPos2 == _sPos2) return;
  LogChange();
  _sPos2 = sPos2;
  NotifyDependents(nullptr);
}

void XPoint2::Modify(const Matrix2& m) { PositionSet(_sPos2 * m); }

void XPoint2::Modify(const XTransform2& rTransform) { Modify(rTransform.rGetMatrix()); }

void XPoint2::Modify(const XTransform3& rTransform) {
  if (!_pPlane) return;
  _pPlane->Transform(rTransform);
  NotifyDependents(nullptr);
}

void XPoint2::PlaneSet(const XPlane& rPlane) {
  if (&rPlane == _pPlane) return;
  XPlane* pNew = rPlane.pCopy();
  XPlane* pOld = _pPlane;
  LogChange();
  _pPlane = pNew;
  if (pOld) DeleteIfAllowed(pOld);
  NotifyDependents(nullptr);
}
