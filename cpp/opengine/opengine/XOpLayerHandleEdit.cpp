// Editing the layer tree of a layer handle and moving elements between
// layers.
#include <map>
#include <string>
#include <vector>

#include "opengine/opengine/OpEditHooks.h"
#include "opengine/opengine/OpHooks.h"
#include "opengine/opengine/OpMessages.h"
#include "opengine/opengine/OpTargets.h"
#include "opengine/opengine/XOpElement.h"
#include "opengine/opengine/XOpLayerHandle.h"
#include "opengine/opengine/XOpMan.h"
#include "opengine/opengine/XOpModel.h"

namespace {

const char* Pc(const char* pc) { return pc ? pc : ""; }

// The layers of the subtree, each before its sub-layers.
void LayersPreOrder(XLayer* pLayer, std::vector<XLayer*>& rOut) {
  if (!pLayer) return;
  rOut.push_back(pLayer);
  for (const XLink* pL = pLayer->rChildren().pFirst(); pL && pL != XNILLINK; pL = pL->pLinkNext())
    LayersPreOrder(dynamic_cast<XLayer*>(const_cast<XLink*>(pL)), rOut);
}

// The elements of the model's tree (groups entered), in walk order.
std::vector<XOpElement*> ModelElements(XOpModel* pModel) {
  std::vector<XOpElement*> v;
  if (!pModel) return v;
  pModel->ForSubtreeOfClass(
      XOpElement::ClassObj(),
      [](XOpObject* p, void* pUser) {
        static_cast<std::vector<XOpElement*>*>(pUser)->push_back(static_cast<XOpElement*>(p));
        return 2;
      },
      &v, 0, XOpObject::ORDER_POST);
  return v;
}

// Every graphic attribute of the element takes its display modes afresh.
void GraphicsRefresh(XOpElement* pElement) {
  const XClass* pGrf = rOpHooks().pGrfAttClass();
  if (!pGrf) return;
  std::vector<XAttribute*> v;
  pElement->eAttIterate(
      pGrf,
      [](XAttribute* pAtt, void* pUser) {
        static_cast<std::vector<XAttribute*>*>(pUser)->push_back(pAtt);
        return 2;
      },
      &v, 0);
  for (XAttribute* pAtt : v) rOpHooks().GrfDisplayModesUpdate(pAtt, 1);
}

// The open model whose handle this is (the current one first).
XOpModel* pModelOf(const XOpLayerHandle* pHandle) {
  if (XOpModel* p = XOpMan::pModelAct(); p && p->pLayerHandle() == pHandle) return p;
  XOpMan* pMan = XOpMan::pInstance();
  if (!pMan) return nullptr;
  for (XLink* pL = pMan->rModelList().pFirst(); pL && pL != XNILLINK; pL = pL->pLinkNext()) {
    auto* pW = dynamic_cast<XLinkObj*>(pL);
    auto* pModel = dynamic_cast<XOpModel*>(pW ? pW->pObj() : pL);
    if (pModel && pModel->pLayerHandle() == pHandle) return pModel;
  }
  return nullptr;
}

void HandleTargetNotify() { OpTargetUpdate(OpTarget::LAYER_HANDLE); }

constexpr uint32_t A_SETTABLE[10] = {0, 1, 2, 3, 8, 9, 10, 11, 12, 14};

}  // namespace

void ElementLayerChange(XLayer* pLayer, XOpElement* pElement) {
  if (!pElement || pElement->pLayer() == pLayer) return;
  pElement->LayerSet(pLayer);
  GraphicsRefresh(pElement);
}

int XOpLayerHandle::iSettableSlot(uint32_t iType) {
  switch (iType) {
    case TYPE_GEOMETRY: return SLOT_GEOMETRY;
    case TYPE_TEXT: return SLOT_TEXT;
    case TYPE_HATCH: return SLOT_HATCH;
    case TYPE_DIMENSION: return SLOT_DIMENSION;
    case TYPE_HELP: return SLOT_HELP;
    case TYPE_CENTRE: return SLOT_CENTRE;
    case TYPE_WINDING: return SLOT_WINDING;
    case TYPE_HIDDEN: return SLOT_HIDDEN;
    case TYPE_GRF2HIDDEN: return SLOT_GRF2HIDDEN;
    case TYPE_TANGENT: return SLOT_TANGENT;
    default: return -1;
  }
}

// ---------------------------------------------------------------- adding, renaming

int XOpLayerHandle::bLayerAdd(const char* pcName, const DisplayModes& rModes) {
  return bLayerAddUnder("", pcName, rModes);
}

int XOpLayerHandle::bLayerAddUnder(const char* pcParentName, const char* pcName, const DisplayModes& rModes) {
  return bLayerInsert(pcParentName, nullptr, pcName, rModes);
}

int XOpLayerHandle::bLayerInsert(const char* pcParentName, const char* pcSiblingName, const char* pcName,
                                 const DisplayModes& rModes) {
  LogChange();
  XLayer* pParent = *Pc(pcParentName) ? pLayerByName(pcParentName) : pRoot();
  if (!pParent || bNameUsed(Pc(pcName))) return 0;
  auto* pNew = new XLayer(Pc(pcName), rModes);
  XLayer* pSibling = pcSiblingName ? pLayerByName(pcSiblingName) : nullptr;
  if (pSibling && pSibling->pParent() == pParent)
    pParent->SubLayerInsertBefore(pNew, pSibling);
  else
    XLayer::SubLayerAdd(pParent, pNew);
  return 1;
}

int XOpLayerHandle::bLayerRename(const char* pcOldName, const char* pcNewName) {
  LogChange();
  if (bNameUsed(Pc(pcNewName))) return 0;
  XLayer* p = pLayerByName(Pc(pcOldName));
  if (!p) return 0;
  p->NameSet(Pc(pcNewName));
  HandleTargetNotify();
  return 1;
}

// ---------------------------------------------------------------- defaults

int XOpLayerHandle::bDefaultLayerSet(const char* pcName, uint32_t iType) {
  LogChange();
  bool bChanged = false;
  const int iResult = iDefaultSlotSet(pcName, iType, bChanged);
  if (bChanged) HandleTargetNotify();
  return iResult;
}

int XOpLayerHandle::iDefaultSlotSet(const char* pcName, uint32_t iType, bool& rbChanged) {
  rbChanged = false;
  const int iSlot = iSettableSlot(iType);
  if (iSlot < 0) return 0;
  XLayer* pNow = _st.apSlots[iSlot];
  const char* pc = Pc(pcName);
  if (pNow && pNow->sName() == pc) return 1;
  XLayer* pNew = nullptr;
  if (*pc || iType == TYPE_GEOMETRY) {
    pNew = pLayerByName(pc);
    if (!pNew) return 0;
  }
  SlotSet(static_cast<Slot>(iSlot), pNew);
  rbChanged = true;
  return 1;
}

int XOpLayerHandle::bDefaultLayerUp(uint32_t iType) {
  LogChange();
  const int iSlot = iSettableSlot(iType);
  if (iSlot < 0) return 0;
  XLayer* pNow = _st.apSlots[iSlot];
  if (!pNow || pNow == pRoot()) return 0;
  SlotSet(static_cast<Slot>(iSlot), pNow->pParentLayer());
  HandleTargetNotify();
  return 1;
}

// ---------------------------------------------------------------- deleting

int XOpLayerHandle::bLayerDelete(const char* pcName) {
  LogChange();
  XLayer* pRootLayer = pRoot();
  const char* pc = Pc(pcName);
  if (!pRootLayer || pRootLayer->sName() == pc) return 0;
  XLayer* pDel = pLayerByName(pc);
  if (!pDel || pDel == pRootLayer) return 0;
  XLayer* pParent = pDel->pParentLayer();
  std::vector<XLayer*> vVisit;
  LayersPreOrder(pDel, vVisit);
  const std::vector<XOpElement*> vElements = ModelElements(pModelOf(this));
  for (XLayer* pX : vVisit) {
    for (uint32_t iType : A_SETTABLE)
      if (pLayerForType(iType) == pX) {
        bool bChanged = false;
        iDefaultSlotSet(pParent ? pParent->sName().pcStr() : "", iType, bChanged);
      }
    for (XOpElement* pE : vElements)
      if (pE->pLayer() == pX) ElementLayerChange(pParent, pE);
  }
  if (pParent) pParent->SubLayerRemove(pDel);
  DeleteIfAllowed(pDel);
  HandleTargetNotify();
  return 1;
}

// ---------------------------------------------------------------- display records

int XOpLayerHandle::bElementsRefresh(XObject* pLayer) {
  if (XOpObject::bIsNone(pLayer)) return 0;
  for (XOpElement* pE : ModelElements(XOpMan::pModelAct()))
    if (pE->pLayer() == pLayer) GraphicsRefresh(pE);
  return 1;
}

int XOpLayerHandle::bDisplayRecordSet(const char* pcName, const DisplayModes& rModes) {
  LogChange();
  XLayer* p = pLayerByName(Pc(pcName));
  if (!p) return 0;
  const DisplayModes old = p->rDisplayModes();
  p->sDisplayModesSet(rModes);
  bElementsRefresh(p);
  if (old._w1Visible && !rModes._w1Visible) rOpEditHooks().CurrentViewRedraw();
  HandleTargetNotify();
  return 1;
}

// ---------------------------------------------------------------- dimension sub-layers

int XOpLayerHandle::bDimSubLayersCreate(const char* pcName) {
  LogChange();
  XLayer* p = pLayerByName(Pc(pcName));
  if (!p || p->sKey().wLength() != 0) return 0;
  p->Name2Set("DIMENSION");
  struct Role {
    const MsgConst* pMsg;
    const char* pcKey;
    int iColor;
  } const aRoles[4] = {{&MsgUILayerLayerDimText, "DIM TEXTS", 5},
                       {&MsgUILayerLayerDimHelp, "DIM LINES", 4},
                       {&MsgUILayerLayerDimBound, "DIM BOUNDS", 4},
                       {&MsgUILayerLayerDimTolerance, "DIM TOLERANCE", 5}};
  for (const Role& r : aRoles) {
    std::string sName = r.pMsg->pcMsg();
    for (int i = 0; bNameUsed(sName.c_str()); ++i) sName = std::string(r.pMsg->pcMsg()) + std::to_string(i);
    DisplayModes dm(Color(static_cast<int32_t>(r.iColor)), 0, 0.0f, 1, 1, 0);
    auto* pSub = new XLayer(sName.c_str(), dm);
    pSub->Name2Set(r.pcKey);
    XLayer::SubLayerAdd(p, pSub);
  }
  HandleTargetNotify();
  return 1;
}

// ---------------------------------------------------------------- rebinding

void XOpLayerHandle::RebindElements(XOpModel* pModel, XOpLayerHandle* pNew) {
  if (!pModel || !pNew) return;
  std::map<XLayer*, XLayer*> mCache;
  for (XOpElement* pE : ModelElements(pModel)) {
    XLayer* pOld = pE->pLayer();
    if (!pOld) continue;
    auto it = mCache.find(pOld);
    if (it == mCache.end()) {
      XLayer* pFound = pNew->pLayerByName(pOld->sName());
      it = mCache.emplace(pOld, pFound ? pFound : pNew->pSlot(SLOT_GEOMETRY)).first;
    }
    pE->LayerChangeHook(pOld, it->second);
    if (pE->pLayer() != it->second) ElementLayerChange(it->second, pE);
  }
}
