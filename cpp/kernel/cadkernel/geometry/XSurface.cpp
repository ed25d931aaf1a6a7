#include "kernel/cadkernel/geometry/XSurface.h"

#include <utility>

#include "kernel/cadkernel/geometry/RefCount.h"
#include "kernel/cadkernel/geometry/ReleaseOnDestroy.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XValue.h"

XCLASS_DEFINE(XSurface, "XSurface", XObject, 1);

namespace {
// The representation a stream record names (the nil object: none). A record
// that names a surface which is no representation is a damaged stream.
XSurface* RepOf(XObject* pRead) {
  if (!pRead || pRead->bIsNil()) return nullptr;
  XSurface* pRep = XSurface::CastDown(pRead);
  if (!pRep->bIsRep()) XStream::FatalError("XSurface: the representation record names no representation");
  return pRep;
}
}  // namespace

XSurface::XSurface(XClass* pCls) : XObject(pCls) {}

XSurface::XSurface(const XSurface& r) : Loggable(r), XObject(r) {
  XSurface* pRep = r.bIsRep() ? const_cast<XSurface*>(&r) : r._pRep;
  RepAddRef(pRep);
  _pRep = pRep;
}

XSurface::XSurface(XSurface* pRep, XClass* pCls) : XObject(pCls) {
  RepAddRef(pRep);
  _pRep = pRep;
}

XSurface::XSurface(XAStream& rStream, uint16_t w2Version, XClass* pCls, const XClass* pRepClass)
    : XObject(rStream, w2Version, pCls) {
  XSurface* pRep = RepOf(rStream.ReadObj(pRepClass ? pRepClass : XSurface::ClassObj()));
  RepAddRef(pRep);
  _pRep = pRep;
}

XSurface::XSurface(XBStream& rStream, uint16_t w2Version, XClass* pCls, const XClass* pRepClass)
    : XObject(rStream, w2Version, pCls) {
  XSurface* pRep = RepOf(rStream.ReadObj(pRepClass ? pRepClass : XSurface::ClassObj()));
  RepAddRef(pRep);
  _pRep = pRep;
}

XSurface::~XSurface() {
  if (!bReleaseOnDestroy(*this)) return;
  RepRelease(std::exchange(_pRep, nullptr));
  RefCountFree(_pRefCount);
}

int XSurface::Erase() {
  if (_pRep) RepSet(nullptr);
  if (_pRefCount) {
    LogChange();
    RefCountFree(_pRefCount);
  }
  return XObject::Erase();
}

XSurface& XSurface::operator=(const XSurface& r) {
  if (&r == this) return *this;
  RepSet(r.bIsRep() ? const_cast<XSurface*>(&r) : r._pRep);
  return *this;
}

void XSurface::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("_pRep=%p refs=%u", static_cast<const void*>(_pRep), w4RefCount());
  PrintTail(pcHeading);
}

void XSurface::StoreObjData(XBStream& rStream) {
  XObject::StoreObjData(rStream);
  rStream.StoreObject(_pRep ? static_cast<XObject*>(_pRep) : pXNil());
}

void XSurface::StoreObjData(XAStream& rStream) {
  XObject::StoreObjData(rStream);
  rStream.StoreObject(_pRep ? static_cast<XObject*>(_pRep) : pXNil());
}

Position3 XSurface::sPos3(const Position2& sPos2) const {
  if (_pRep) return _pRep->sPos3(sPos2);
  return Position3(sPos2.x, sPos2.y, 0.0);
}

Position2 XSurface::sPos2(const Position3& sPos3) const {
  if (_pRep) return _pRep->sPos2(sPos3);
  return Position2(sPos3.x, sPos3.y);
}

UnitVec3 XSurface::uNormalAt(const Position2& sPos2) const {
  if (_pRep) return _pRep->uNormalAt(sPos2);
  return UnitVec3();
}

uint32_t XSurface::w4RefCount() const {
  return w4RefCountOf(_pRefCount);
}

bool XSurface::bShared() const { return _pRep && _pRep->w4RefCount() > 1; }

void XSurface::Unshare() {
  if (!bShared()) return;
  XSurface* pCopy = _pRep->pRepCopy();
  if (!pCopy) return;
  RepSet(pCopy);
}

void XSurface::RefCountMake() { RefCountEnsure(_pRefCount, eLog()); }

void XSurface::RepSet(XSurface* pRep) {
  if (pRep == _pRep) return;
  RepAddRef(pRep);
  XSurface* pOld = _pRep;
  LogChange();
  _pRep = pRep;
  RepRelease(pOld);
}

void XSurface::RepInit(XSurface* pRep) {
  if (_pRep == pRep) return;
  RepAddRef(pRep);
  XSurface* pOld = _pRep;
  _pRep = pRep;
  RepRelease(pOld);
}

void XSurface::RepAddRef(XSurface* pRep) {
  if (pRep) RefCountRaise(pRep->_pRefCount, pRep->eLog());
}

void XSurface::RepRelease(XSurface* pRep) {
  if (pRep && bRefCountLowerToZero(pRep->_pRefCount)) DeleteIfAllowed(pRep);
}
