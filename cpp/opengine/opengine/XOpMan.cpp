#include "opengine/opengine/XOpMan.h"

#include <strings.h>

#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/MsgBox.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/Memento.h"
#include "kernel/syskernel/xobject/Rollback.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "opengine/opengine/OpHooks.h"
#include "opengine/opengine/OpMessages.h"
#include "opengine/opengine/TxtStyleOps.h"
#include "opengine/opengine/XOpDraft.h"
#include "opengine/opengine/XOpGroup.h"
#include "opengine/opengine/XLayer.h"
#include "opengine/opengine/XOpLayerHandle.h"
#include "opengine/opengine/XOpModel.h"
#include "opengine/opengine/XOpSkB3.h"

XCLASS_DEFINE(XOpMan, "XOpMan", XObject, 1);

namespace {

constexpr const char* PC_OPMAN = "cpp\\opengine\\opengine\\src\\XOpMan";

XOpMan*& rpOpMan() {
  static XOpMan* s_p = nullptr;
  return s_p;
}

// The current model; the program exception of kind 5 without one.
XOpModel* pModelOrRaise() {
  XOpMan* p = rpOpMan();
  XOpModel* pModel = p ? p->pModelAct() : nullptr;
  if (!pModel) RaiseException(RAISE_OPENGINE);
  return pModel;
}

XObject* GetModel() { return pModelOrRaise(); }
template <class T>
XObject* AsObject(T* p) {
  return p ? static_cast<XObject*>(static_cast<XOpObject*>(p)) : nullptr;
}
XObject* GetLayerHandle() { return AsObject(pModelOrRaise()->pLayerHandle()); }
XObject* GetDraft() { return AsObject(pModelOrRaise()->pDraftAct()); }
XObject* GetSpace() { return AsObject(pModelOrRaise()->pSpaceAct()); }
XObject* GetSkB2() { return AsObject(pModelOrRaise()->pSkB2Act()); }
// The 3D board and the groups are computed from the model's own active
// objects, not from the other targets: a target may still hold an object
// that was freed after it last refreshed.
XObject* GetSkB3() {
  XOpSpace* pSpace = pModelOrRaise()->pSpaceAct();
  if (!pSpace) return nullptr;
  XOpSkB3Solids* p = pSpace->pFirstChildOfClass();
  return p ? AsObject(p) : pXNil();
}
XObject* GetGroup2() {
  XOpSkB2* pSkB = pModelOrRaise()->pSkB2Act();
  return pSkB ? AsObject(pSkB->pGroupAct()) : nullptr;
}
XObject* GetGroup3() {
  XOpSpace* pSpace = pModelOrRaise()->pSpaceAct();
  XOpSkB3Solids* pSkB = pSpace ? pSpace->pFirstChildOfClass() : nullptr;
  return pSkB ? AsObject(pSkB->pGroupAct()) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- targets

void OpTargetUpdate(OpTarget eTarget) {
  XOpMan* p = rpOpMan();
  if (!p || !p->pModelAct()) return;
  if (XTargetObject* pT = XOpMan::pTarget(eTarget)) pT->Update(nullptr, nullptr);
}

// ---------------------------------------------------------------- start and end

XOpMan::XOpMan(XOpModel* pModel) : Loggable(LOG_ON), XObject(ClassObj()) {
  if (rpOpMan()) XERROR(PC_OPMAN, 100, ErrInternalIllegal, "Attempt to create second op manager!");
  rpOpMan() = this;
  _pModelAct = pModel;
  if (pModel) _llModels.ObjAdd(pModel);
  try {
    rOpHooks().EngineStart(this);
    TxtStyleInit();
    // Creation order: drawing, space, 2D group, 3D group, 2D board, 3D board,
    // model, layer table.
    _apTargets[static_cast<int>(OpTarget::DRAFT)] = new XTargetObject(&GetDraft, false);
    _apTargets[static_cast<int>(OpTarget::SPACE)] = new XTargetObject(&GetSpace, false);
    _apTargets[static_cast<int>(OpTarget::GROUP2)] = new XTargetObject(&GetGroup2, true);
    _apTargets[static_cast<int>(OpTarget::GROUP3)] = new XTargetObject(&GetGroup3, true);
    _apTargets[static_cast<int>(OpTarget::SKB2)] = new XTargetObject(&GetSkB2, false);
    _apTargets[static_cast<int>(OpTarget::SKB3)] = new XTargetObject(&GetSkB3, false);
    _apTargets[static_cast<int>(OpTarget::MODEL)] = new XTargetObject(&GetModel, false);
    _apTargets[static_cast<int>(OpTarget::LAYER_HANDLE)] = new XTargetObject(&GetLayerHandle, false);
    if (pModel) {
      const XTargetGetter apfn[] = {&GetModel, &GetLayerHandle, &GetSkB2, &GetSkB3,
                                    &GetDraft, &GetSpace,       &GetGroup2, &GetGroup3};
      const OpTarget ae[] = {OpTarget::MODEL, OpTarget::LAYER_HANDLE, OpTarget::SKB2,   OpTarget::SKB3,
                             OpTarget::DRAFT, OpTarget::SPACE,        OpTarget::GROUP2, OpTarget::GROUP3};
      for (size_t i = 0; i < 8; ++i) pTarget(ae[i])->TargetSet(apfn[i]());
    }
    TargetsRelate(true);
    _pDependLogHandler = new XDependLogHandler(nullptr, 1);
    // The drawings and spaces of the model report to the handler.
    if (pModel)
      pModel->ForSubtree(
          [](XOpObject* p, void*) {
            if (auto* pD = dynamic_cast<XOpDraft*>(p)) pD->bDependentRegister();
            if (auto* pS = dynamic_cast<XOpSpace*>(p)) pS->bDependentRegister();
            return 2;
          },
          nullptr, 1, XOpObject::ORDER_POST);
  } catch (Exception* pExc) {
    if (pExc->iKind() & EXC_OPENGINE)
      rMsgStack().Push(PC_OPMAN, 110, "OpApplicInit: already initialized !");
    else
      rMsgStack().Push(PC_OPMAN, 112, "OpApplicInit: Error while initialize ... !");
    throw;
  }
}

XOpMan::~XOpMan() {
  if (rpOpMan() == this) rpOpMan() = nullptr;
}

void XOpMan::TargetsRelate(bool bRegister) {
  auto fnRel = [bRegister](OpTarget eFrom, OpTarget eTo) {
    if (bRegister)
      pTarget(eFrom)->AddDependent(pTarget(eTo));
    else
      pTarget(eFrom)->RemoveDependent(pTarget(eTo));
  };
  fnRel(OpTarget::MODEL, OpTarget::DRAFT);
  fnRel(OpTarget::MODEL, OpTarget::SPACE);
  fnRel(OpTarget::MODEL, OpTarget::LAYER_HANDLE);
  fnRel(OpTarget::DRAFT, OpTarget::SKB2);
  fnRel(OpTarget::SPACE, OpTarget::SKB3);
  fnRel(OpTarget::SPACE, OpTarget::SKB2);
  fnRel(OpTarget::SKB2, OpTarget::GROUP2);
  fnRel(OpTarget::SKB3, OpTarget::GROUP3);
  if (bRegister)
    AddDependent(pTarget(OpTarget::MODEL));
  else
    RemoveDependent(pTarget(OpTarget::MODEL));
}

int XOpMan::Erase() {
  rOpHooks().EngineEnd(this);
  TxtStyleExit();
  // No target refreshes while the models go.
  _pModelAct = nullptr;
  // Every open model goes.
  while (XLink* pLink = _llModels.pFirst()) {
    if (pLink == XNILLINK) break;
    XObject* pObj = XLinkList::pElementOf(pLink);
    _llModels.RemoveLink(pLink);
    DeleteIfAllowed(pLink);
    if (auto* pModel = dynamic_cast<XOpModel*>(pObj)) DeleteIfAllowed(pModel);
  }
  _pModelAct = nullptr;
  if (pTarget(OpTarget::MODEL)) TargetsRelate(false);
  if (_pDependLogHandler) {
    DeleteIfAllowed(_pDependLogHandler);
    _pDependLogHandler = nullptr;
  }
  for (XTargetObject*& p : _apTargets) {
    if (p) DeleteIfAllowed(p);
    p = nullptr;
  }
  XOpLayerHandle::NameIndexClear();
  if (rpOpMan() == this) rpOpMan() = nullptr;
  return XObject::Erase();
}

void XOpMan::Print(const char* pcHeading) const {
  DebugDumpBegin(pcHeading);
  XObject::Print(nullptr);
  DebugPrintf("# XOpMan");
  DebugDumpEnd(pcHeading);
}

// ---------------------------------------------------------------- access

XOpMan* XOpMan::pInstance() { return rpOpMan(); }

XOpModel* XOpMan::pModelAct() {
  XOpMan* p = rpOpMan();
  return p ? p->_pModelAct : nullptr;
}

XTargetObject* XOpMan::pTarget(OpTarget eTarget) {
  XOpMan* p = rpOpMan();
  return p ? p->_apTargets[static_cast<int>(eTarget)] : nullptr;
}

XDependLogHandler* XOpMan::pDependLogHandler() {
  XOpMan* p = rpOpMan();
  return p ? p->_pDependLogHandler : nullptr;
}

namespace {
template <class T>
T* TargetAs(OpTarget e) {
  XTargetObject* p = XOpMan::pTarget(e);
  if (!p) return nullptr;
  XObject* pObj = p->pTarget();
  return XOpObject::bIsNone(pObj) ? nullptr : dynamic_cast<T*>(pObj);
}
}  // namespace

XOpLayerHandle* XOpMan::pLayerHandle() { return TargetAs<XOpLayerHandle>(OpTarget::LAYER_HANDLE); }
XOpDraft* XOpMan::pDraftAct() { return TargetAs<XOpDraft>(OpTarget::DRAFT); }
XObject* XOpMan::pSpaceAct() {
  auto* p = TargetAs<XOpSpace>(OpTarget::SPACE);
  return p ? static_cast<XObject*>(static_cast<XOpObject*>(p)) : pXNil();
}
XOpSkB2* XOpMan::pSkB2Act() { return TargetAs<XOpSkB2>(OpTarget::SKB2); }
XObject* XOpMan::pSkB3Act() {
  auto* p = TargetAs<XOpSkB3>(OpTarget::SKB3);
  return p ? static_cast<XObject*>(static_cast<XOpObject*>(p)) : pXNil();
}
XOpGroup* XOpMan::pGroupAct() { return TargetAs<XOpGroup>(OpTarget::GROUP2); }
XOpGroup* XOpMan::pGroup3Act() { return TargetAs<XOpGroup>(OpTarget::GROUP3); }
XOpSkB2* XOpMan::pSkB2ActDirect() { return pModelOrRaise()->pSkB2Act(); }
XOpGroup* XOpMan::pGroupActDirect() {
  XOpSkB2* p = pSkB2ActDirect();
  return p ? p->pGroupAct() : nullptr;
}

// ---------------------------------------------------------------- models

XOpModel* XOpMan::pModelByName(const char* pcName) {
  for (XLink* p = _llModels.pFirst(); p && p != XNILLINK; p = p->pLinkNext())
    if (auto* pModel = dynamic_cast<XOpModel*>(XLinkList::pElementOf(p)); pModel && pModel->sName() == pcName)
      return pModel;
  return nullptr;
}

int XOpMan::eModelNew(const char* pcName) {
  if (pModelByName(pcName)) return 1;
  LogChange();
  _llModels.ObjAdd(new XOpModel(pcName));
  return 0;
}

int XOpMan::eModelRemove(const char* pcName, int bDelete) {
  XOpModel* pModel = pModelByName(pcName);
  if (!pModel || pModel == _pModelAct) return 1;
  LogChange();
  for (XLink* p = _llModels.pFirst(); p && p != XNILLINK; p = p->pLinkNext())
    if (XLinkList::pElementOf(p) == pModel) {
      _llModels.RemoveLink(p);
      DeleteIfAllowed(p);
      break;
    }
  if (bDelete) DeleteIfAllowed(pModel);
  return 0;
}

int XOpMan::ModelActSet(const char* pcName, bool bNotify) {
  LogChange();
  XOpModel* pModel = pModelByName(pcName);
  if (!pModel) return 1;
  _pModelAct = pModel;
  const XTargetGetter apfn[] = {&GetModel, &GetLayerHandle, &GetDraft, &GetSpace,
                                &GetSkB2,  &GetSkB3,        &GetGroup2, &GetGroup3};
  const OpTarget ae[] = {OpTarget::MODEL, OpTarget::LAYER_HANDLE, OpTarget::DRAFT,  OpTarget::SPACE,
                         OpTarget::SKB2,  OpTarget::SKB3,         OpTarget::GROUP2, OpTarget::GROUP3};
  for (size_t i = 0; i < 8; ++i) pTarget(ae[i])->SetQuiet(apfn[i]());
  if (bNotify) NotifyDependents(nullptr);
  return 0;
}

int XOpMan::eModelActSet(const char* pcName) { return ModelActSet(pcName, true); }
int XOpMan::eModelActSetQuiet(const char* pcName) { return ModelActSet(pcName, false); }

XOpModel* XOpMan::pModelReplace(XOpModel* pModel) {
  if (!pModel || pModel == _pModelAct) return _pModelAct;
  LogChange();
  if (XOpModel* pOld = _pModelAct) {
    for (XLink* p = _llModels.pFirst(); p && p != XNILLINK; p = p->pLinkNext())
      if (XLinkList::pElementOf(p) == pOld) {
        _llModels.RemoveLink(p);
        DeleteIfAllowed(p);
        break;
      }
    _pModelAct = nullptr;
    DeleteIfAllowed(pOld);
  }
  _llModels.ObjAdd(pModel);
  eModelActSet(pModel->sName());
  rOpHooks().ModelOpenHook(pModel);
  NotifyDependents(nullptr);
  if (XOpSkB2* p = pModel->pSkB2Act()) p->GridUpdate();
  return _pModelAct;
}

int XOpMan::eModelSwitch(const char* pcName, int bSwitched) {
  if (eModelActSetQuiet(pcName) != 0) return 1;
  LogChange();
  _bModelSwitched = bSwitched ? 1 : 0;
  return 0;
}

OpModelSwitchGuard::OpModelSwitchGuard(const char* pcName, bool bLayerTarget) : _bLayerTarget(bLayerTarget) {
  XOpMan* pMan = XOpMan::pInstance();
  if (!pMan || !pcName || !*pcName || !XOpMan::pModelAct()) return;
  _sPrevious = XOpMan::pModelAct()->sName();
  _bActive = pMan->eModelSwitch(pcName, 1) == 0;
  if (_bActive && _bLayerTarget) OpTargetUpdate(OpTarget::LAYER_HANDLE);
}

OpModelSwitchGuard::~OpModelSwitchGuard() {
  XOpMan* pMan = XOpMan::pInstance();
  if (!_bActive || !pMan) return;
  pMan->eModelSwitch(_sPrevious, 0);
  if (_bLayerTarget) OpTargetUpdate(OpTarget::LAYER_HANDLE);
}

int XOpMan::bModelsClear() {
  int bAll = 1;
  for (XLink* p = _llModels.pFirst(); p && p != XNILLINK; p = p->pLinkNext())
    if (auto* pModel = dynamic_cast<XOpModel*>(XLinkList::pElementOf(p)); pModel && pModel->Clear() != 1) bAll = 0;
  return bAll;
}

void XOpMan::ModelNameSet(const char* pcName) {
  LogChange();
  pModelOrRaise()->NameSet(pcName);
  NotifyDependents(nullptr);
}

// ---------------------------------------------------------------- names

// The path is kept as built: file names are matched case-insensitively
// where they meet the file system, and a new file gets the name as given.
Strg XOpMan::sDefaultFileName(int bTemplate) {
  Strg sDir = rOpHooks().sDefaultModelDir(bTemplate);
  Strg s(sDir);
  if (s.wLength() && s[s.wLength() - 1] != '/') s += "/";
  s += bTemplate ? THE_DEFAULT_TEMPLATE.pcMsg() : THE_DEFAULT_MODEL.pcMsg();
  s += bTemplate ? ".TPL" : ".MOD";
  return s;
}

int XOpMan::bModelUntitled(XOpModel* pModel) {
  if (!pModel) return 0;
  return strcasecmp(sDefaultFileName(pModel->bTemplate()).pcStr(), pModel->sName().pcStr()) == 0;
}

namespace {
std::vector<XOpSkB2Constr*> CPlanesOfCurrentModel(bool bWithModel) {
  std::vector<XOpSkB2Constr*> v;
  XOpModel* pModel = pModelOrRaise();
  pModel->ForSubtreeOfClass(
      XOpSkB2Constr::ClassObj(),
      [](XOpObject* p, void* pU) {
        static_cast<std::vector<XOpSkB2Constr*>*>(pU)->push_back(static_cast<XOpSkB2Constr*>(p));
        return 2;
      },
      &v, bWithModel ? 1 : 0, XOpObject::ORDER_POST);
  return v;
}
}  // namespace

int XOpMan::bCPlaneNameOk(const char* pcName, int bQuiet, const std::vector<XOpSkB2Constr*>* pPlanes) {
  if (!pcName || !*pcName || *pcName == ' ') {
    if (!bQuiet) InfoMessage(MsgUICPlaneNoName.pcMsg());
    return 0;
  }
  std::vector<XOpSkB2Constr*> vOwn;
  if (!pPlanes) {
    vOwn = CPlanesOfCurrentModel(true);
    pPlanes = &vOwn;
  }
  for (XOpSkB2Constr* p : *pPlanes)
    if (p->sName() == pcName) {
      if (!bQuiet) InfoMessage(MsgUICPlaneUsedName.pcMsg());
      return 0;
    }
  return 1;
}

Strg XOpMan::sUniqueName(const char* pcBase, int bQuiet) {
  const Strg sBase = pcBase && *pcBase ? Strg(pcBase) : Strg(MsgUICPlaneDefaultName.pcMsg());
  const std::vector<XOpSkB2Constr*> vPlanes = CPlanesOfCurrentModel(false);
  Strg sCandidate = sBase;
  for (int32_t i = 1; !bCPlaneNameOk(sCandidate, bQuiet, &vPlanes); ++i) {
    sCandidate = sBase;
    sCandidate += std::to_string(i).c_str();
  }
  return sCandidate;
}

// ---------------------------------------------------------------- debug dumps

namespace {

std::string NameOfNode(XOpObject* p) {
  if (auto* q = dynamic_cast<XOpSketchBoard*>(p)) return q->sName().pcStr();
  if (auto* q = dynamic_cast<XOpGroup*>(p)) return q->sName().pcStr();
  if (auto* q = dynamic_cast<XOpDraft*>(p)) return q->sName().pcStr();
  if (auto* q = dynamic_cast<XOpSpace*>(p)) return q->sName().pcStr();
  if (auto* q = dynamic_cast<XOpModel*>(p)) return q->sName().pcStr();
  return std::string();
}

void TreeLines(XOpObject* pParent) {
  for (XOpObject* p = pParent->pChildListFirst(); p; p = p->pNextSibling()) {
    if (dynamic_cast<XOpParent*>(p))
      DebugPrintf("%u: %s : <%s>", p->w4Depth(), p->pcClassName(), NameOfNode(p).c_str());
    else
      DebugPrintf("%u: %s", p->w4Depth(), p->pcClassName());
    DebugPrintIndent();
    p->Print(nullptr);
    TreeLines(p);
    DebugPrintUnindent();
  }
}

}  // namespace

int XOpMan::ModelTreePrint(const char* pcName) {
  XOpModel* pModel = pcName && *pcName ? pModelByName(pcName) : _pModelAct;
  if (!pModel) return 1;
  TreeLines(pModel);
  return 0;
}

int XOpMan::ModelsPrint(int bFull) {
  DebugPrintf("ModelsPrint:");
  DebugPrintf("%s", "");
  DebugPrintIndent();
  DebugPrintf("  %s: %d", "iModelCount", _llModels.Size());
  int iNo = 0;
  for (XLink* p = _llModels.pFirst(); p && p != XNILLINK; p = p->pLinkNext(), ++iNo) {
    auto* pModel = dynamic_cast<XOpModel*>(XLinkList::pElementOf(p));
    if (!pModel) continue;
    DebugPrintf("  %s: %d", "iModelNo", iNo);
    DebugPrintf("  %s: %s", "pModelName", pModel->sName().pcStr());
    DebugPrintf("  %s: %p", "pModelName", static_cast<const void*>(pModel->sName().pcStr()));
    if (bFull) {
      pModel->Print(nullptr);
      TreeLines(pModel);
    }
    DebugPrintf("%s", "");
  }
  DebugPrintUnindent();
  return 0;
}

void XOpMan::LayerPrint(const XLayer* pLayer, int bHeader) {
  if (!pLayer) return;
  if (bHeader) DebugPrintf("Name [R,G,B] Rank Style Width Visible Pickable");
  const DisplayModes& dm = pLayer->rDisplayModes();
  DebugPrintf("%s [%3i,%3i,%3i] %d %d %lf %s %s", pLayer->sName().pcStr(), dm._cColor.w1Red(), dm._cColor.w1Green(),
              dm._cColor.w1Blue(), static_cast<int8_t>(dm._w1Rank), dm._w1Style, static_cast<double>(dm._fWidth),
              dm._w1Visible ? "true" : "false", dm._w1Pickable ? "true" : "false");
  DebugPrintIndent();
  for (const XLink* pL = pLayer->rChildren().pFirst(); pL && pL != XNILLINK; pL = pL->pLinkNext())
    LayerPrint(dynamic_cast<const XLayer*>(pL), 0);
  DebugPrintUnindent();
}

// ---------------------------------------------------------------- saved mark

void XOpMan::ModelSavedMark() {
  LogChange();
  StateHandler* p = Rollback::pStateHandler();
  _iSavedState = p ? p->sOpenStateId() : 0;
}

int XOpMan::bModelChanged() const {
  StateHandler* p = Rollback::pStateHandler();
  return p ? p->sOpenStateId() != _iSavedState : 0;
}

// ---------------------------------------------------------------- activation

namespace {

// The switch from the model's active 2D sketchboard to S; with bFromRemoval
// the event names no old board.
int SkB2Switch(XOpModel* pModel, XOpSkB2* pS, bool bFromRemoval) {
  if (!pModel || !pS) return 1;
  XOpSkB2* pO = pModel->pSkB2Act();
  if (!pO) return 1;
  if (pO == pS) return 0;
  OpHooks& rHooks = rOpHooks();
  rHooks.SkBChangeEventPost(bFromRemoval ? nullptr : pO, pS, pModel);
  const bool bQuick = pO->pClassOf() == pS->pClassOf() && pO->pXOpParent() == pS->pXOpParent();
  if (bQuick) {
    rHooks.GrfUpdateBegin();
    if (auto* pPlane = dynamic_cast<XOpSkB2Constr*>(pO)) pPlane->iModeSet(0, 0);
    rHooks.SkB2DisplayDeactivate(pO);
  } else {
    pO->GridOff();
    rHooks.PickModeSet(pO, 2);
  }
  pModel->SkBActSet(pS, 0);
  if (bQuick) {
    if (auto* pPlane = dynamic_cast<XOpSkB2Constr*>(pS)) {
      pPlane->LimitsOnSet(1, 0);
      pPlane->iModeSet(1, 0);
    }
    rHooks.PickModeSet(pS, 0);
    rHooks.SkB2DisplayActivate(pS, 1);
    pS->GridUpdate();
    rHooks.GrfUpdateEnd();
  } else {
    rHooks.PickModeSet(pS, 0);
    pS->GridUpdate();
  }
  return 0;
}

}  // namespace

int eSkB2ActSet(XOpModel* pModel, XOpSkB2* pSkB) { return SkB2Switch(pModel, pSkB, false); }

int eSkB3ActSet(XOpModel* pModel, XOpSkB3* pSkB) {
  if (!pModel || !pSkB) return 1;
  XOpSketchBoard* pAct = pModel->pSkBAct();
  if (!pAct || !pAct->bIsKindOf(XOpSkB3::ClassObj())) return 1;
  if (pAct == pSkB) return 0;
  rOpHooks().SkBChangeEventPost(pAct, pSkB, pModel);
  pModel->SkBActSet(pSkB, 0);
  return 0;
}

int eDraftActSet(XOpModel* pModel, XOpDraft* pDraft) {
  if (!pModel || !pDraft) return 1;
  pModel->DraftActSet(pDraft);
  if (XOpSkB2Draft* p = pDraft->pSkBAct()) SkB2Switch(pModel, p, false);
  return 0;
}

int eSpaceActSet(XOpModel* pModel, XOpSpace* pSpace) {
  if (!pModel || !pSpace) return 1;
  pModel->SpaceActSet(pSpace);
  if (XOpSkB2Constr* p = pSpace->pCPlaneAct()) SkB2Switch(pModel, p, false);
  return 0;
}

// When the switch away from the board fails, the board stays: erasing the
// model's active board would leave the model pointing at a freed object.
int eSkB2Remove(XOpModel* pModel, XOpSkB2* pSkB) {
  if (!pModel || !pSkB) return 1;
  OpHooks& rHooks = rOpHooks();
  rHooks.GrfUpdateBegin();
  XOpSkB2* pReplacement = nullptr;
  if (pSkB->bIsKindOf(XOpSkB2Constr::ClassObj()) || pSkB->bIsKindOf(XOpSkB2Draft::ClassObj())) {
    struct Ctx {
      XOpSkB2* pS;
      XOpSkB2* pFound;
    } ctx{pSkB, nullptr};
    pModel->ForSubtreeOfClass(
        XOpSkB2::ClassObj(),
        [](XOpObject* p, void* pU) {
          auto* c = static_cast<Ctx*>(pU);
          if (p == c->pS || p->pClassOf() != c->pS->pClassOf()) return 2;
          c->pFound = static_cast<XOpSkB2*>(p);
          return 3;
        },
        &ctx, 1, XOpObject::ORDER_POST);
    pReplacement = ctx.pFound;
  }
  if (!pReplacement) {
    ErrorMessage(ErrSkB2Remove.pcMsg());
    rHooks.GrfUpdateEnd();
    return 1;
  }
  if (pModel->pSkBAct() == pSkB && SkB2Switch(pModel, pReplacement, true) != 0) {
    rHooks.GrfUpdateEnd();
    return 1;
  }
  DeleteIfAllowed(pSkB);
  if (XTargetObject* p = XOpMan::pTarget(OpTarget::SKB2)) p->NotifyDependents(nullptr);
  rHooks.GrfUpdateEnd();
  return 0;
}
