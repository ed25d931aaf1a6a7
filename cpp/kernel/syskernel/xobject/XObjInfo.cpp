#include "kernel/syskernel/xobject/XObjInfo.h"

#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"

XCLASS_DEFINE_STORED(XObjInfo, "XObjInfo", XObject, 2);
XCLASS_DEFINE(XTargetObject, "XTargetObject", XObject, 1);

namespace {
constexpr const char* PC_MODULE = "cpp\\kernel\\syskernel\\xobject\\src\\XObjInfo";
}

// ================================================================ XObjInfo

XObjInfo::XObjInfo(XObject* pObject, XClass* pCls) : XObject(pCls) {
  if (!pObject) return;
  ObjClsName = pObject->pcClassName();
  ObjName = pObject->sStgName();
}

XObjInfo::XObjInfo(const XObjInfo& r) : Loggable(r), XObject(r), ObjClsName(r.ObjClsName), ObjName(r.ObjName) {}

XObjInfo::XObjInfo(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XObject(rStream, w2Version, pCls) {
  XERROR(PC_MODULE, 74, ErrInternalIllegal, "XObjInfo::XObjInfo(XAStream&) not implemented");
}

XObjInfo::XObjInfo(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XObject(rStream, w2Version, pCls) {
  if (rStream.w2VersionOf(XObjInfo::ClassObj()) >= 2) rStream >> ObjClsName;
  rStream >> ObjName;
}

void XObjInfo::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}

void XObjInfo::StoreObjData(XBStream& rStream) {
  XObject::StoreObjData(rStream);
  rStream << ObjClsName;
  rStream << ObjName;
}

void XObjInfo::StoreObjData(XAStream&) {
  XERROR(PC_MODULE, 104, ErrInternalIllegal, "XObjInfo::StoreObjData(XAStream&) not implemented");
}

uint32_t XObjInfo::w4ImageOwnedSize() const {
  return XObject::w4ImageOwnedSize() + LogImageWriter::w4StrgSize(ObjClsName) + LogImageWriter::w4StrgSize(ObjName);
}

void XObjInfo::ImageOwnedSave(LogImageWriter& rWriter) const {
  XObject::ImageOwnedSave(rWriter);
  rWriter.WriteStrg(ObjClsName);
  rWriter.WriteStrg(ObjName);
}

void XObjInfo::ImageOwnedRelease() {
  XObject::ImageOwnedRelease();
  ObjClsName.Release();
  ObjName.Release();
}

void XObjInfo::ImageOwnedRestore(LogImageReader& rReader) {
  XObject::ImageOwnedRestore(rReader);
  rReader.ReadStrgInto(ObjClsName);
  rReader.ReadStrgInto(ObjName);
}

// ================================================================ XTargetObject

XTargetObject::XTargetObject(XTargetGetter pfnGetter, bool bAcceptNull, XClass* pCls)
    : Loggable(LOG_ON), XObject(pCls), _pTarget(nullptr), _pfnGetter(pfnGetter), _bAcceptNull(bAcceptNull ? 1 : 0) {}

bool XTargetObject::bTargetStore(XObject* pTarget) {
  if (!pTarget && !_bAcceptNull) return false;
  if (pTarget == _pTarget) return false;
  LogChange();
  _pTarget = pTarget;
  return true;
}

void XTargetObject::TargetSet(XObject* pTarget) {
  if (bTargetStore(pTarget)) NotifyDependents(nullptr);
}

void XTargetObject::TargetSet(XObject* pTarget, bool bNotify) {
  if (bTargetStore(pTarget) && bNotify) NotifyDependents(nullptr);
}

void XTargetObject::Update(XObject*, XUpdatePara* pHint) {
  XObject* pCurrent = _pfnGetter ? _pfnGetter() : nullptr;
  bTargetStore(pCurrent);
  if (_pTarget || _bAcceptNull) NotifyDependents(pHint);
}

void XTargetObject::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}
