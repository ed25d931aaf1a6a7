#include "opengine/opengine/OpDrawings.h"

#include "kernel/cadkernel/attribute/XAttribute.h"
#include "opengine/opengine/OpEditHooks.h"
#include "opengine/opengine/OpHooks.h"
#include "opengine/opengine/XOpDraft.h"
#include "opengine/opengine/XOpElement.h"
#include "opengine/opengine/XOpMan.h"
#include "opengine/opengine/XOpModel.h"
#include "opengine/opengine/XOpSkB2.h"
#include "opengine/opengine/XOpSkB3.h"

namespace {

int32_t& rScopeCount() {
  static int32_t s_i = 0;
  return s_i;
}

// Takes the attribute out of its owner's chain and erases it.
void AttDrop(AttrOwner* pOwner, XAttribute* pAtt) {
  pOwner->RemAtt(pAtt);
  pAtt->OwnerChange(nullptr);
  DeleteIfAllowed(pAtt);
}

// The objects of a class in the subtree, in walk order (the root included).
std::vector<XOpObject*> SubtreeOfClass(XOpObject* pRoot, const XClass* pCls, int iOrder) {
  std::vector<XOpObject*> v;
  if (!pRoot) return v;
  pRoot->ForSubtreeOfClass(
      pCls,
      [](XOpObject* p, void* pUser) {
        static_cast<std::vector<XOpObject*>*>(pUser)->push_back(p);
        return 2;
      },
      &v, 1, iOrder);
  return v;
}

// Makes a new drawing attribute for the object and attaches it.
XAttribute* AttMake(XOpObject* pObject, XObject* pView) {
  OpEditHooks& rH = rOpEditHooks();
  XAttribute* pAtt = nullptr;
  if (!pObject->bIsKindOf(XOpSkB2Draft::ClassObj())) {
    pAtt = rH.pDrawingAttNew(pObject, pView, pObject->bIsKindOf(XOpSkB3::ClassObj()) ? 1 : 0, nullptr);
  } else {
    double adBox[4] = {0.0, 0.0, 0.0, 0.0};
    if (!pView || !rH.bViewWorldBox(pView, adBox))
      for (double& d : adBox) d = 0.0;
    pAtt = rH.pDrawingAttNew(pObject, pView, 0, adBox);
  }
  if (pAtt) pObject->AddAtt(pAtt);
  return pAtt;
}

}  // namespace

XAttribute* pDrawingAttOf(XObject* pObject) {
  const XClass* pCls = rOpEditHooks().pDrawingAttClass();
  auto* pOwner = dynamic_cast<AttrOwner*>(pObject);
  if (XOpObject::bIsNone(pObject) || !pCls || !pOwner) return nullptr;
  XAttribute* pFound = nullptr;
  pOwner->eAttIterate(
      pCls,
      [](XAttribute* pAtt, void* pUser) {
        *static_cast<XAttribute**>(pUser) = pAtt;
        return 3;
      },
      &pFound, 0);
  return pFound;
}

XObject* pDrawingOf(XObject* pObject) {
  XAttribute* pAtt = pDrawingAttOf(pObject);
  return pAtt ? rOpEditHooks().pAttDrawing(pAtt) : nullptr;
}

XObject* pDrawingOfCurrentSkB() {
  XOpModel* pModel = XOpMan::pModelAct();
  return pModel ? pDrawingOf(pModel->rSkBGet()) : nullptr;
}

// ---------------------------------------------------------------- update scopes

DrawingUpdateScope::DrawingUpdateScope() : _pDrawing(pDrawingOfCurrentSkB()) {
  if (rScopeCount()++ == 0) rOpEditHooks().DrawingUpdateLock(1);
}

DrawingUpdateScope::~DrawingUpdateScope() {
  if (--rScopeCount() == 0) rOpEditHooks().DrawingUpdateLock(0);
}

int32_t DrawingUpdateScope::iOpenScopes() { return rScopeCount(); }

// ---------------------------------------------------------------- views

int DrawingAttachViews(XOpObject* pObject, const std::vector<XObject*>& vViews) {
  if (!pObject) return 1;
  OpEditHooks& rH = rOpEditHooks();
  if (XAttribute* pOld = pDrawingAttOf(pObject)) {
    if (rH.pAttDrawing(pOld)) return 0;
    AttDrop(pObject, pOld);
  }
  XAttribute* pAtt = AttMake(pObject, vViews.empty() ? nullptr : vViews.front());
  XObject* pDrawing = pAtt ? rH.pAttDrawing(pAtt) : nullptr;
  if (!pDrawing) return 1;
  for (XObject* pView : vViews) rH.ViewDrawingAdd(pView, pDrawing);
  return 0;
}

int DrawingAttachView(XOpObject* pObject, XObject* pWindow) {
  if (!pObject) return 1;
  OpEditHooks& rH = rOpEditHooks();
  XObject* pView = pWindow ? rH.pWindowView(pWindow) : nullptr;
  if (XAttribute* pOld = pDrawingAttOf(pObject)) {
    if (XObject* pDrawing = rH.pAttDrawing(pOld)) {
      if (!pView) return 1;
      rH.ViewDrawingAdd(pView, pDrawing);
      return 0;
    }
    AttDrop(pObject, pOld);
  }
  XAttribute* pAtt = AttMake(pObject, pView);
  return pAtt && rH.pAttDrawing(pAtt) ? 0 : 1;
}

int DrawingViewsSwap(XOpObject* pObject, const std::vector<XObject*>& vLeave, const std::vector<XObject*>& vJoin) {
  XAttribute* pAtt = pDrawingAttOf(pObject);
  if (!pAtt) return 0;
  OpEditHooks& rH = rOpEditHooks();
  XObject* pDrawing = rH.pAttDrawing(pAtt);
  if (!pDrawing) return 1;
  for (XObject* pView : vLeave) rH.ViewDrawingRemove(pView, pDrawing);
  for (XObject* pView : vJoin) rH.ViewDrawingAdd(pView, pDrawing);
  return 0;
}

int DrawingDetach(XOpObject* pObject, const std::vector<XObject*>& vViews) {
  XAttribute* pAtt = pDrawingAttOf(pObject);
  if (!pAtt) return 0;
  OpEditHooks& rH = rOpEditHooks();
  XObject* pDrawing = rH.pAttDrawing(pAtt);
  if (!pDrawing) return 1;
  for (XObject* pView : vViews) rH.ViewDrawingRemove(pView, pDrawing);
  AttDrop(pObject, pAtt);
  return 0;
}

namespace {
int ViewAttachToKind(XOpObject* pRoot, XObject* pWindow, const XClass* pCls, const XClass* pExclude = nullptr) {
  if (!pWindow) return 0;
  for (XOpObject* p : SubtreeOfClass(pRoot, pCls, XOpObject::ORDER_PRE))
    if (!pExclude || !p->bIsKindOf(pExclude)) DrawingAttachView(p, pWindow);
  return 0;
}
}  // namespace

int ViewAttachToSkB2Constr(XOpObject* pRoot, XObject* pWindow) {
  return ViewAttachToKind(pRoot, pWindow, XOpSkB2Constr::ClassObj());
}
int ViewAttachToSkB2Draft(XOpObject* pRoot, XObject* pWindow) {
  return ViewAttachToKind(pRoot, pWindow, XOpSkB2Draft::ClassObj());
}
int ViewAttachToSkB3(XOpObject* pRoot, XObject* pWindow) {
  return ViewAttachToKind(pRoot, pWindow, XOpSkB3::ClassObj());
}

// ---------------------------------------------------------------- scenes

int SceneBuildFor(XObject* pObject, XObject* pDrawing, XOpObject* pSkB) {
  XOpObject* pSkB2 = XObject::pIsKindOf(pSkB, XOpSkB2::ClassObj()) ? pSkB : nullptr;
  return rOpEditHooks().iSceneBuild(pObject, pDrawing, pSkB2, nullptr);
}

int SceneRebuild(XOpObject* pObject) {
  XObject* pDrawing = pDrawingOf(pObject);
  if (!pDrawing) return 0;
  return rOpEditHooks().iSceneBuild(pObject, pDrawing, nullptr, nullptr);
}

void SceneRebuildSkB3All(XOpObject* pRoot) {
  for (XOpObject* p : SubtreeOfClass(pRoot, XOpSkB3::ClassObj(), XOpObject::ORDER_PRE)) SceneRebuild(p);
}

namespace {
// The board lies in a drawing of a model.
XOpModel* pModelOfBoard(XOpObject* pSkB2) {
  XOpObject* pParent = pSkB2->pXOpParent();
  if (!XObject::pIsKindOf(pParent, XOpDraft::ClassObj())) return nullptr;
  XOpObject* pGrand = pParent->pXOpParent();
  return XObject::pIsKindOf(pGrand, XOpModel::ClassObj()) ? static_cast<XOpModel*>(pGrand) : nullptr;
}
}  // namespace

void SceneRebuildDraftsOf(XOpObject* pDraft) {
  auto* pD = dynamic_cast<XOpDraft*>(pDraft);
  if (!pD) return;
  for (XOpObject* p : SubtreeOfClass(pD, XOpSkB2Draft::ClassObj(), XOpObject::ORDER_PRE))
    SceneRebuildSkB2(p, pD->pSkBAct());
}

void SceneRebuildSkB2(XOpObject* pSkB2, XObject* pObject) {
  XObject* pDrawing = pDrawingOf(pSkB2);
  if (!pDrawing) return;
  OpEditHooks& rH = rOpEditHooks();
  rH.iSceneBuild(pSkB2, pDrawing, pSkB2, nullptr);
  if (!pModelOfBoard(pSkB2)) return;
  if (pSkB2 != pObject && rH.bGrfCurrent()) rOpHooks().SkB2DisplayDeactivate(pSkB2);
  rH.FrameShow(pSkB2);
}

void SceneRebuildSkB2Activate(XOpObject* pSkB2) {
  XObject* pDrawing = pDrawingOf(pSkB2);
  if (!pDrawing) return;
  OpEditHooks& rH = rOpEditHooks();
  rH.iSceneBuild(pSkB2, pDrawing, pSkB2, nullptr);
  XOpModel* pModel = pModelOfBoard(pSkB2);
  if (!pModel) return;
  if (pModel->rSkBGet() == pSkB2)
    rOpHooks().SkB2DisplayActivate(pSkB2, 1);
  else
    rOpHooks().SkB2DisplayDeactivate(pSkB2);
  rH.FrameShow(pSkB2);
}

int SkB2ConstrGraphicsEnsure(XOpObject* pPlane) {
  if (!XObject::pIsKindOf(pPlane, XOpSkB2Constr::ClassObj())) return 1;
  XObject* pDrawing = pDrawingOf(pPlane);
  OpEditHooks& rH = rOpEditHooks();
  const XClass* pCls = rH.pCPlaneGrfClass();
  if (!pDrawing) return 1;
  if (!pCls) return 0;
  bool bHas = false;
  pPlane->eAttIterate(
      pCls,
      [](XAttribute*, void* pUser) {
        *static_cast<bool*>(pUser) = true;
        return 3;
      },
      &bHas, 0);
  if (bHas) return 0;
  XAttribute* pPlaneAtt = rH.pCPlaneGrfNew(pPlane, 0);
  XAttribute* pCoordAtt = rH.pCPlaneGrfNew(pPlane, 1);
  int iResult = 0;
  if (pCoordAtt) {
    pPlane->AddAtt(pCoordAtt);
    rH.DrawingObjectAdd(pDrawing, rH.pGrfDisplayObject(pCoordAtt));
    iResult = rH.iDrawingRedraw(pDrawing);
  }
  if (pPlaneAtt) {
    pPlane->AddAtt(pPlaneAtt);
    if (rH.bCPlane3DShown(pPlane))
      if (XObject* pSpaceDrawing = rH.pSpaceDrawing()) {
        rH.DrawingObjectAdd(pSpaceDrawing, rH.pGrfDisplayObject(pPlaneAtt));
        iResult = rH.iDrawingRedraw(pSpaceDrawing);
      }
  }
  return iResult;
}

// ---------------------------------------------------------------- graphics of subtrees

void GraphicsRemoveAll(XOpObject* pParent) {
  const XClass* pGrf = rOpHooks().pGrfAttClass();
  if (!pParent || !pGrf) return;
  for (XOpObject* pElement : SubtreeOfClass(pParent, XOpElement::ClassObj(), XOpObject::ORDER_POST)) {
    std::vector<XAttribute*> vAtts;
    pElement->eAttIterate(
        pGrf,
        [](XAttribute* pAtt, void* pUser) {
          static_cast<std::vector<XAttribute*>*>(pUser)->push_back(pAtt);
          return 2;
        },
        &vAtts, 0);
    for (XAttribute* pAtt : vAtts) {
      rOpEditHooks().GrfOwnerDetach(pAtt);
      if (pAtt->pOwner() == pElement) pElement->RemAtt(pAtt);
      pAtt->OwnerChange(nullptr);
      DeleteIfAllowed(pAtt);
    }
  }
}
