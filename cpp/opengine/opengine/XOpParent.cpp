#include "opengine/opengine/XOpParent.h"

#include "kernel/cadkernel/attribute/XAttribute.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "opengine/opengine/OpHooks.h"
#include "opengine/opengine/XContextChgPropagateMsg.h"
#include "opengine/opengine/XOpElement.h"

XCLASS_DEFINE(XOpParent, "XOpParent", XOpObject, 2);

XOpParent::XOpParent(XClass* pCls) : Loggable(LOG_ON), XOpObject(pCls) {}

XOpParent::XOpParent(const XOpParent& rOther) : Loggable(rOther), XOpObject(rOther), _stPar(rOther._stPar) {}

XOpParent::XOpParent(const XOpParent& rOther, ShallowTag t)
    : Loggable(rOther), XOpObject(rOther, t), _stPar(rOther._stPar) {}

XOpParent::XOpParent(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpObject(rStream, w2Version, pCls) {
  if (rStream.w2VersionOf(ClassObj()) > 1) rStream >> _stPar.dm;
}

XOpParent::XOpParent(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpObject(rStream, w2Version, pCls) {
  if (rStream.w2VersionOf(ClassObj()) > 1) rStream >> _stPar.dm;
}

void XOpParent::Print(const char* pcHeading) const {
  DebugDumpBegin(pcHeading);
  DebugPrintf("# XOpParent");
  DebugDumpEnd(pcHeading);
}

void XOpParent::StoreObjData(XBStream& rStream) {
  XOpObject::StoreObjData(rStream);
  rStream << _stPar.dm;
}

void XOpParent::StoreObjData(XAStream& rStream) {
  XOpObject::StoreObjData(rStream);
  rStream << _stPar.dm << NewLine;
}

XOpSketchBoard* XOpParent::rSkBGet() {
  XERROR(PC_MODULE, 20, ErrInternalIllegal, "XOpParent::rSkBGet:\t no implementation in derived class.");
  return nullptr;
}

void XOpParent::eVisibleSet(int bVisible, int bNotify) {
  LogChange();
  _stPar.dm._w1Visible = bVisible ? 1 : 0;
  iAttTransform(nullptr);
  if (bNotify) SubtreeRefresh();
}

void XOpParent::ePickableSet(int bPickable, int bNotify) {
  LogChange();
  _stPar.dm._w1Pickable = bPickable ? 1 : 0;
  iAttTransform(nullptr);
  if (bNotify) SubtreeRefresh();
}

void XOpParent::sDisplayModesSet(const DisplayModes& rModes, int bNotify) {
  LogChange();
  if (_stPar.dm != rModes) _stPar.dm = rModes;
  if (bNotify) SubtreeRefresh();
}

void XOpParent::SubtreeRefresh() {
  OpHooks& rHooks = rOpHooks();
  const XClass* pGrf = rHooks.pGrfAttClass();
  if (!pGrf) return;
  // The elements are the objects of the subtree that hold no others.
  ForSubtree(
      [](XOpObject* p, void* pUser) {
        if (p->bIsKindOf(XOpParent::ClassObj())) return 2;
        auto* pH = static_cast<OpHooks*>(pUser);
        p->AttIterateAll(
            pH->pGrfAttClass(),
            [](XAttribute* pAtt, void* pU) {
              static_cast<OpHooks*>(pU)->GrfDisplayModesUpdate(pAtt, 1);
              return 2;
            },
            pH, 0);
        return 2;
      },
      &rHooks, 1, ORDER_POST);
}

void XOpParent::ChildrenMoveFrom(XOpParent* pOther) {
  if (!pOther || pOther == this) return;
  struct Ctx {
    XOpParent* pFrom;
    XOpParent* pTo;
  } ctx{pOther, this};
  pOther->ForAllChildren(
      [](XOpObject* p, void* pUser) {
        auto* c = static_cast<Ctx*>(pUser);
        c->pFrom->UnhookChild(p, 1);
        c->pTo->AddChild(p);
        return 2;
      },
      &ctx);
}

void XOpParent::ChangeContext(XContextChg* pEvent) {
  if (XObject::pIsKindOf(pEvent, XContextChgPropagateMsg::ClassObj())) {
    struct Ctx {
      XOpParent* pSelf;
      XContextChgPropagateMsg* pMsg;
    } ctx{this, static_cast<XContextChgPropagateMsg*>(pEvent)};
    ForSubtreeOfClass(
        XOpElement::ClassObj(),
        [](XOpObject* p, void* pUser) {
          auto* pCtx = static_cast<Ctx*>(pUser);
          if (p != pCtx->pSelf) pCtx->pMsg->AddOwner(p, 0);
          return 2;
        },
        &ctx, 1, ORDER_POST);
  }
  XOpObject::ChangeContext(pEvent);
}
