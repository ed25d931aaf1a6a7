#include "opengine/opengine/XOpSketchBoard.h"

#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/MsgBox.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "opengine/opengine/OpHooks.h"
#include "opengine/opengine/OpMessages.h"
#include "opengine/opengine/OpTargets.h"
#include "opengine/opengine/XOpGroup.h"
#include "opengine/opengine/XOpModel.h"
#include "opengine/opengine/XOpSkB2.h"

XCLASS_DEFINE_STORED(XOpSketchBoard, "XOpSketchBoard", XOpParent, 2);

XOpSketchBoard::XOpSketchBoard(const char* pcName, XClass* pCls) : Loggable(LOG_ON), XOpParent(pCls) {
  _stSkB.sName = pcName;
}

XOpSketchBoard::XOpSketchBoard(const XOpSketchBoard& rOther) : Loggable(rOther), XOpParent(rOther) {}

XOpSketchBoard::XOpSketchBoard(const XOpSketchBoard& rOther, ShallowTag t) : Loggable(rOther), XOpParent(rOther, t) {}

XOpSketchBoard::XOpSketchBoard(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpParent(rStream, w2Version, pCls) {
  _stSkB.pGroupAct = dynamic_cast<XOpGroup*>(pAsOpObject(rStream.ReadObj(XOpGroup::ClassObj())));
  rStream.ReadQuoted(_stSkB.sName);
}

XOpSketchBoard::XOpSketchBoard(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpParent(rStream, w2Version, pCls) {
  if (rStream.w2VersionOf(ClassObj()) > 1 || !rStream.bInStorage())
    _stSkB.pGroupAct = dynamic_cast<XOpGroup*>(pAsOpObject(rStream.ReadObj(XOpGroup::ClassObj())));
  rStream >> _stSkB.sName;
}

void XOpSketchBoard::Print(const char* pcHeading) const {
  DebugDumpBegin(pcHeading);
  XOpParent::Print(nullptr);
  DebugPrintf("# XOpSketchBoard");
  DebugDumpBegin("_sStrgName");
  DebugPrintf("wStrLen  =%u", _stSkB.sName.wLength());
  DebugPrintf("wStrAlloc=%u", _stSkB.sName.wCapacity());
  DebugPrintf("pStr     =\"%s\"", _stSkB.sName.pcStr());
  DebugDumpEnd("_sStrgName");
  DebugDumpEnd(pcHeading);
}

XObject* XOpSketchBoard::ShallowCopy() const { return new XOpSketchBoard(*this, ShallowTag{}); }

void XOpSketchBoard::StoreObjData(XBStream& rStream) {
  XOpParent::StoreObjData(rStream);
  XObject* pGroup = pXNil();
  if (_stSkB.pGroupAct) {
    struct Ctx {
      XOpGroup* p;
    } ctx{_stSkB.pGroupAct};
    const int i = ForSubtreeOfClass(
        XOpGroup::ClassObj(), [](XOpObject* p, void* pU) { return p == static_cast<Ctx*>(pU)->p ? 3 : 2; }, &ctx, 1,
        ORDER_POST);
    if (i == 3)
      pGroup = _stSkB.pGroupAct;
    else
      ErrorMessage(SKBStoreWrongTargetGroup.pcMsg());
  }
  rStream.StoreObject(pGroup);
  rStream << _stSkB.sName;
}

void XOpSketchBoard::StoreObjData(XAStream& rStream) {
  XOpParent::StoreObjData(rStream);
  rStream.StoreObject(_stSkB.pGroupAct ? static_cast<XObject*>(_stSkB.pGroupAct) : pXNil());
  rStream.WriteQuoted(_stSkB.sName.pcStr()) << NewLine;
}

XObject* XOpSketchBoard::pAddStgChildAfter(XObject* pChild, XObject* pAfter) {
  XOpParent::pAddStgChildAfter(pChild, pAfter);
  auto* pGroup = dynamic_cast<XOpGroup*>(pAsOpObject(pChild));
  if (!pGroup) return pChild;
  OpHooks& rHooks = rOpHooks();
  rHooks.iStoreMarkerTake(pGroup);
  struct Ctx {
    OpHooks* pHooks;
    XOpGroup* pRoot;
    XOpGroup* pMarked;
  } ctx{&rHooks, pGroup, nullptr};
  pGroup->ForSubtreeOfClass(
      XOpGroup::ClassObj(),
      [](XOpObject* p, void* pU) {
        auto* c = static_cast<Ctx*>(pU);
        if (c->pHooks->iStoreMarkerTake(p) > 0) c->pMarked = static_cast<XOpGroup*>(p);
        return 2;
      },
      &ctx, 0, ORDER_POST);
  _stSkB.pGroupAct = ctx.pMarked ? ctx.pMarked : pGroup;
  return pChild;
}

int XOpSketchBoard::AddChild(XOpObject* pChild) { return XOpParent::AddChild(pChild) ? 1 : 0; }

XOpSketchBoard& XOpSketchBoard::operator=(const XOpSketchBoard&) {
  XERROR(PC_MODULE, 30, ErrInternalIllegal,
         "XOpSketchBoard::operator=:\tERROR - virtual mustbe reimplemented in derived class\n");
  return *this;
}

int XOpSketchBoard::NameSet(const char* pcName) {
  LogChange();
  _stSkB.sName = pcName;
  iAttTransform(nullptr);
  return 0;
}

XOpGroup* XOpSketchBoard::pGroupByName(const char* pcName) {
  struct Ctx {
    const char* pc;
    XOpGroup* pFound;
  } ctx{pcName ? pcName : "", nullptr};
  ForSubtreeOfClass(
      XOpGroup::ClassObj(),
      [](XOpObject* p, void* pU) {
        auto* c = static_cast<Ctx*>(pU);
        auto* g = static_cast<XOpGroup*>(p);
        if (g->sName() == c->pc) {
          c->pFound = g;
          return 3;
        }
        return 2;
      },
      &ctx, 1, ORDER_POST);
  return ctx.pFound;
}

template <class Stream>
int XOpSketchBoard::GroupByNameStore(Stream& rStream, const char* pcName) {
  XOpGroup* pGroup = pGroupByName(pcName);
  if (!pGroup) return 1;
  const bool bWasTarget = pGroup == _stSkB.pGroupAct;
  if (bWasTarget) {
    LogChange();
    _stSkB.pGroupAct = nullptr;
  }
  // The group leaves its parent for the time of the store, so that the
  // stream receives its subtree without the parent chain; it comes back at
  // its old place.
  XOpObject* pParent = pGroup->pXOpParent();
  XOpObject* pPrev = nullptr;
  const bool bTaken = pParent && (pParent->bIsKindOf(XOpSketchBoard::ClassObj()) ||
                                  pParent->bIsKindOf(XOpGroup::ClassObj())) &&
                      pParent->DetachChild(pGroup, pPrev) == 0;
  rStream.StoreObject(pGroup);
  if (bTaken) pParent->InsertChild(pGroup, pPrev);
  if (bWasTarget) _stSkB.pGroupAct = pGroup;
  return 0;
}

int XOpSketchBoard::GroupByNameApply(XAStream& rStream, const char* pcName) {
  return GroupByNameStore(rStream, pcName);
}

int XOpSketchBoard::GroupByNameApply2(XBStream& rStream, const char* pcName) {
  return GroupByNameStore(rStream, pcName);
}

int XOpSketchBoard::AddToGroupAct(XOpObject* pObject) {
  if (_stSkB.pGroupAct) _stSkB.pGroupAct->AddChild(pObject);
  return 0;
}

XOpGroup* XOpSketchBoard::pGroupActSet(XOpGroup* pGroup) {
  LogChange();
  XOpGroup* pOld = _stSkB.pGroupAct;
  if (pGroup && pGroup->rSkBGet() != this) {
    ErrorMessage(SKBSetWrongTargetGroup.pcMsg());
    return pOld;
  }
  _stSkB.pGroupAct = pGroup;
  OpTargetUpdate(bIsKindOf(XOpSkB2::ClassObj()) ? OpTarget::GROUP2 : OpTarget::GROUP3);
  return pOld;
}

XOpModel* XOpSketchBoard::pModel() const {
  XOpObject* pParent = pXOpParent();
  XOpObject* pGrand = pParent ? pParent->pXOpParent() : nullptr;
  return pGrand && pGrand->bIsKindOf(XOpModel::ClassObj()) ? static_cast<XOpModel*>(pGrand) : nullptr;
}

template <class Stream>
void XOpSketchBoard::AttributesRead(Stream& rStream) {
  AttRead(rStream);
}
template void XOpSketchBoard::AttributesRead(XAStream&);
template void XOpSketchBoard::AttributesRead(XBStream&);
