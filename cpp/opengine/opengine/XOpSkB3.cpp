#include "opengine/opengine/XOpSkB3.h"

#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "opengine/opengine/OpHooks.h"
#include "opengine/opengine/XStgModel.h"
#include "opengine/opengine/XOpElement.h"
#include "opengine/opengine/XOpGroup.h"

XCLASS_DEFINE_STORED(XOpSkB3, "XOpSkB3", XOpSketchBoard, 1);
XCLASS_DEFINE_FULL(XOpSkB3Solids, "XOpSkB3Solids", XOpSkB3, 2, XCLASS_READERS(XOpSkB3Solids), 1);

namespace {
constexpr const char* PC_SKB3 = "opengine\\opengine\\src\\XOpSkB3";
bool bBoardChild3(const XOpObject* p) {
  return p && (p->bIsKindOf(XOpGroup::ClassObj()) || p->bIsKindOf(XOpElement3::ClassObj()));
}
}  // namespace

void XOpSkB3::Print(const char* pcHeading) const {
  DebugDumpBegin(pcHeading);
  DebugPrintf("# XOpSkB3");
  XOpSketchBoard::Print(nullptr);
  DebugDumpEnd(pcHeading);
}

int XOpSkB3::AddChild(XOpObject* pChild) {
  if (!bBoardChild3(pChild)) {
    XERROR(PC_SKB3, 60, ErrInternalIllegal, "XOpSkB3::AddChild: Can only add XOpGroups or XOpElement3s");
    return 1;
  }
  return XOpSketchBoard::AddChild(pChild);
}

int XOpSkB3::RemoveChild(XOpObject* pChild) {
  if (!bBoardChild3(pChild)) {
    XERROR(PC_SKB3, 61, ErrInternalIllegal, "XOpSkB3::RemoveChild: Can only remove XOpGroups or XOpElement3s");
    return 1;
  }
  return UnhookChild(pChild, 1);
}

XOpSkB3Solids::XOpSkB3Solids(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpSkB3(rStream, w2Version, pCls) {
  if (rStream.w2VersionOf(ClassObj()) > 1) AttRead(rStream);
}

XOpSkB3Solids::XOpSkB3Solids(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpSkB3(rStream, w2Version, pCls) {
  if (rStream.w2VersionOf(ClassObj()) > 1) AttRead(rStream);
  if (rStream.bInStorage()) rOpHooks().SideRead(rStream, this, "Textures");
}

void XOpSkB3Solids::Print(const char* pcHeading) const {
  DebugDumpBegin(pcHeading);
  DebugPrintf("# XOpSkB3Solids");
  XOpSkB3::Print(nullptr);
  DebugDumpEnd(pcHeading);
}

void XOpSkB3Solids::StoreObjData(XBStream& rStream) {
  XOpSkB3::StoreObjData(rStream);
  AttStore(rStream);
  if (rStream.bInStorage()) rOpHooks().SideStore(rStream, this, "Textures");
}

void XOpSkB3Solids::StoreObjData(XAStream& rStream) {
  XOpSkB3::StoreObjData(rStream);
  AttStore(rStream);
}

void XOpSkB3Solids::StoreObjInfo(XBStream& rStream) { OpStoreObjInfo(this, rStream); }
