#include "opengine/opengine/OpParentChange.h"

#include "kernel/syskernel/xobject/XLink.h"
#include "opengine/opengine/OpDrawings.h"
#include "opengine/opengine/OpEditHooks.h"
#include "opengine/opengine/OpHooks.h"
#include "opengine/opengine/XContextChgPropagateMsg.h"
#include "opengine/opengine/XOpDraft.h"
#include "opengine/opengine/XOpElement.h"
#include "opengine/opengine/XOpGroup.h"
#include "opengine/opengine/XOpModel.h"
#include "opengine/opengine/XOpSkB2.h"
#include "opengine/opengine/XOpSkB3.h"

namespace {

bool bKind(const XObject* p, const XClass* pCls) { return XObject::pIsKindOf(p, pCls); }

// The first drawing in which a display object of the subtree lies.
XObject* pSubtreeGrfDrawing(XOpObject* pObject) {
  const XClass* pGrf = rOpHooks().pGrfAttClass();
  if (!pGrf) return nullptr;
  struct Ctx {
    XObject* pFound = nullptr;
  } ctx;
  pObject->ForSubtreeAtts(
      pGrf,
      [](XAttribute* pAtt, void* pUser) {
        XObject* pDrw = rOpEditHooks().pGrfDrawing(pAtt);
        if (!pDrw) return 2;
        static_cast<Ctx*>(pUser)->pFound = pDrw;
        return 3;
      },
      &ctx, 0, 1, XOpObject::ORDER_POST);
  return ctx.pFound;
}

}  // namespace

std::vector<XObject*> OpObjectsOf(const XLinkList& rList) {
  std::vector<XObject*> v;
  for (XLink* pL = rList.pFirst(); pL && pL != XNILLINK; pL = pL->pLinkNext()) {
    if (auto* pW = dynamic_cast<XLinkObj*>(pL))
      v.push_back(pW->pObj());
    else if (auto* pWL = dynamic_cast<XLinkObjLogged*>(pL))
      v.push_back(pWL->pObj());
    else
      v.push_back(pL);
  }
  return v;
}

const XClass* OpClassNamed(const char* pcName) { return dynamic_cast<XClass*>(XClass::pClassByName(pcName)); }

int bParentRefused(XOpObject* pObject, XObject* pNewParent) {
  if (!pObject) return 1;
  if (pObject->bIsKindOf(XOpModel::ClassObj())) return 1;
  const bool bNone = XOpObject::bIsNone(pNewParent);
  auto fnAllowed = [&](std::initializer_list<const XClass*> l) {
    if (bNone) return 0;
    for (const XClass* pCls : l)
      if (bKind(pNewParent, pCls)) return 0;
    return 1;
  };
  if (pObject->bIsKindOf(XOpSpace::ClassObj()) || pObject->bIsKindOf(XOpDraft::ClassObj()))
    return fnAllowed({XOpModel::ClassObj()});
  if (pObject->bIsKindOf(XOpSkB2Draft::ClassObj())) return fnAllowed({XOpDraft::ClassObj()});
  if (pObject->bIsKindOf(XOpSkB2Constr::ClassObj()) || pObject->bIsKindOf(XOpSkB3::ClassObj()))
    return fnAllowed({XOpSpace::ClassObj()});
  if (pObject->bIsKindOf(XOpGroup::ClassObj())) return fnAllowed({XOpGroup::ClassObj(), XOpSketchBoard::ClassObj()});
  if (pObject->bIsKindOf(XOpElement2::ClassObj())) return fnAllowed({XOpGroup::ClassObj(), XOpSkB2::ClassObj()});
  if (pObject->bIsKindOf(XOpElement3::ClassObj())) return fnAllowed({XOpGroup::ClassObj(), XOpSkB3::ClassObj()});
  return 0;
}

XOpSketchBoard* pSkBAbove(XObject* pObject) {
  for (XOpObject* p = XOpObject::pAsOpObject(pObject); p && !p->bIsNil(); p = p->pXOpParent())
    if (p->bIsKindOf(XOpSketchBoard::ClassObj())) return static_cast<XOpSketchBoard*>(p);
  return nullptr;
}

XOpSketchBoard* pSketchBoard(XOpObject* pObject) {
  for (XOpObject* p = pObject; p && !p->bIsNil(); p = p->pOwnerUp())
    if (p->bIsKindOf(XOpSketchBoard::ClassObj())) return static_cast<XOpSketchBoard*>(p);
  return nullptr;
}

XOpObject* pOwnerComponent(XOpGroup* pGroup) {
  const XClass* pComp = OpClassNamed("XOpComponent");
  if (!pGroup || !pComp) return nullptr;
  XOpObject* pOwner = pGroup->pOwner();
  return bKind(pOwner, pComp) ? pOwner : nullptr;
}

XOpObject* pTopComponent(XOpObject* pObject) {
  const XClass* pComp = OpClassNamed("XOpComponent");
  if (!pComp) return nullptr;
  XOpObject* pTop = nullptr;
  for (XOpObject* p = pObject ? pObject->pOwnerUp() : nullptr; p && !p->bIsNil(); p = p->pOwnerUp()) {
    if (p->bIsKindOf(XOpSketchBoard::ClassObj())) break;
    if (p->bIsKindOf(pComp)) pTop = p;
  }
  return pTop;
}

XOpObject* pCommonAncestor(XOpObject* pA, XOpObject* pB) {
  if (!pA || !pB) return nullptr;
  for (XOpObject* p = pA->pXOpParent(); p && !p->bIsNil(); p = p->pXOpParent()) {
    if (p->bIsKindOf(XOpModel::ClassObj())) break;
    for (XOpObject* q = pB->pXOpParent(); q && !q->bIsNil(); q = q->pXOpParent()) {
      if (q->bIsKindOf(XOpModel::ClassObj())) break;
      if (q == p) return p;
    }
  }
  return nullptr;
}

void CurrentBoardTake(XOpObject* pBoard, XOpSpace* pSpace) {
  if (!pBoard || !pSpace) return;
  if (pBoard->bIsKindOf(XOpSkB2Constr::ClassObj())) {
    if (!pSpace->pCPlaneAct()) pSpace->CPlaneActSet(static_cast<XOpSkB2Constr*>(pBoard));
  } else if (pBoard->bIsKindOf(XOpSkB3Solids::ClassObj())) {
    if (!pSpace->pSkB3Act()) pSpace->SkB3ActSet(static_cast<XOpSkB3Solids*>(pBoard));
  }
}

int eParentChange(XOpObject* pObject, XObject* pNewParent, XObject*& rpDrawingOut) {
  rpDrawingOut = nullptr;
  if (!pObject || bParentRefused(pObject, pNewParent)) return 1;
  XOpObject* pNew = XOpObject::bIsNone(pNewParent) ? nullptr : XOpObject::pAsOpObject(pNewParent);
  if (!XOpObject::bIsNone(pNewParent) && !pNew) return 1;
  XOpObject* pOld = pObject->pXOpParent();
  OpEditHooks& rH = rOpEditHooks();

  // What shows the object now, taken before the move.
  const bool bBoard = pObject->bIsKindOf(XOpSketchBoard::ClassObj());
  std::vector<XObject*> vOldViews;
  if (bBoard && pOld && !pOld->bIsNil()) vOldViews = rH.vViewsOf(pOld);
  XObject* pDrawingOut = bBoard ? pDrawingOf(pObject) : pSubtreeGrfDrawing(pObject);

  pObject->ParentChange(pNew);
  if (pObject->pXOpParent() != pNew && !(pNew == nullptr && XOpObject::bIsNone(pObject->pXOpParent()))) return 1;
  rpDrawingOut = pDrawingOut;

  if (pObject->bIsKindOf(XOpModel::ClassObj()) || pObject->bIsKindOf(XOpDraft::ClassObj()) ||
      pObject->bIsKindOf(XOpSpace::ClassObj()))
    return 0;

  XOpSketchBoard* pSkB = nullptr;
  XObject* pDrawingNew = nullptr;
  if (bBoard) {
    std::vector<XObject*> vNewViews;
    if (bKind(pNew, XOpSpace::ClassObj())) {
      CurrentBoardTake(pObject, static_cast<XOpSpace*>(pNew));
      vNewViews = rH.vViewsOf(pNew);
    } else if (bKind(pNew, XOpDraft::ClassObj())) {
      // The board is shown in the drawing's windows whether or not it
      // becomes the drawing's current board.
      auto* pDraft = static_cast<XOpDraft*>(pNew);
      if (!pDraft->pSkBAct() && pObject->bIsKindOf(XOpSkB2Draft::ClassObj()))
        pDraft->SkBActSet(static_cast<XOpSkB2Draft*>(pObject));
      vNewViews = rH.vViewsOf(pNew);
    }
    if (!pNew) {
      if (pDrawingOut)
        for (XObject* pV : vOldViews) rH.ViewDrawingRemove(pV, pDrawingOut);
      pDrawingNew = nullptr;
    } else if (pDrawingOut) {
      DrawingViewsSwap(pObject, vOldViews, vNewViews);
      pDrawingNew = pDrawingOut;
    } else {
      DrawingAttachViews(pObject, vNewViews);
      pDrawingNew = pDrawingOf(pObject);
    }
    pSkB = static_cast<XOpSketchBoard*>(pObject);
  } else {
    pSkB = pSkBAbove(pNew);
    pDrawingNew = pSkB ? pDrawingOf(pSkB) : nullptr;
  }

  if (bKind(pSkB, XOpSkB2::ClassObj()) &&
      (pObject->bIsKindOf(XOpElement2::ClassObj()) ||
       (pObject->bIsKindOf(XOpGroup::ClassObj()) && (static_cast<XOpGroup*>(pObject)->iKind() & 1))))
    PlaneSetAll(pObject, static_cast<XOpSkB2*>(pSkB)->rPlane());

  if (pDrawingNew != pDrawingOut) {
    if (pDrawingOut) rH.GrfSubtreeTakeOut(pObject, pDrawingOut);
    if (pDrawingNew) rH.GrfSubtreePutIn(pObject, pDrawingNew, pSkB);
  }
  return 0;
}
