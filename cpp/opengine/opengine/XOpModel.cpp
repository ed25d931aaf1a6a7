#include "opengine/opengine/XOpModel.h"

#include <type_traits>

#include "kernel/cadkernel/attribute/XAttribute.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XPara.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "opengine/opengine/OpHooks.h"
#include "opengine/opengine/XStgModel.h"
#include "opengine/opengine/OpMessages.h"
#include "opengine/opengine/OpTargets.h"
#include "opengine/opengine/XOpDraft.h"
#include "opengine/opengine/XOpLayerHandle.h"
#include "opengine/opengine/XOpSkB3.h"

XCLASS_DEFINE_FULL(XOpModel, "XOpModel", XOpParent, 4, XCLASS_READERS(XOpModel), 1);

namespace {
constexpr const char* PC_MODEL = "cpp\\opengine\\opengine\\src\\XOpModel";

// The storage-node name of a model: the name part of its path, upper-cased.
Strg& rStgNameCache() {
  static Strg s_s;
  return s_s;
}

template <class T>
T* pFirstOf(XOpObject* pRoot, bool (*fnTest)(XOpObject*)) {
  struct Ctx {
    bool (*fn)(XOpObject*);
    XOpObject* pFound;
  } ctx{fnTest, nullptr};
  pRoot->ForSubtreeOfClass(
      T::ClassObj(),
      [](XOpObject* p, void* pU) {
        auto* c = static_cast<Ctx*>(pU);
        if (c->fn && !c->fn(p)) return 2;
        c->pFound = p;
        return 3;
      },
      &ctx, 1, XOpObject::ORDER_POST);
  return static_cast<T*>(ctx.pFound);
}

}  // namespace

XOpLayerHandle* XOpModel::pDefaultLayerHandle() {
  DisplayModes dm(Color(0, 0, 0), 0, 0.0f, 1, 1, 0);
  return new XOpLayerHandle(THE_DEFAULT_ROOTLAYER.pcMsg(), dm);
}

XOpModel::XOpModel(const char* pcName, XClass* pCls) : Loggable(LOG_ON), XOpParent(pCls) {
  _stMod.sName = pcName;
  _stMod.pLayerHandle = pDefaultLayerHandle();
  GridTypeObserve(true);
}

void XOpModel::GridTypeObserve(bool bOn) {
  XParaType* pType = XParaType::pFind(PC_GRID_TYPE, false);
  if (!pType || bOn == _bGridObserved) return;
  if (bOn)
    pType->AddDependent(this);
  else
    pType->RemoveDependent(this);
  _bGridObserved = bOn;
}

void XOpModel::Update(XObject* pSender, XUpdatePara* pHint) {
  XParaType* pType = XParaType::pFind(PC_GRID_TYPE, false);
  if (!pType || pSender != pType || !_stMod.pSkBAct) return;
  if (!rOpHooks().bGridShown(_stMod.pSkBAct)) {
    _stMod.pSkBAct->GridOn(1);
    return;
  }
  if (auto* pGeneric = dynamic_cast<XUpdateParaGeneric*>(pHint); pGeneric && pGeneric->w4Value() == 1) return;
  _stMod.pSkBAct->GridUpdate();
}

int XOpModel::Clear() {
  OpHooks& rHooks = rOpHooks();
  if (rHooks.pGrfAttClass())
    ForSubtreeOfClass(
        XOpSketchBoard::ClassObj(),
        [](XOpObject* pSkB, void* pU) {
          pSkB->ForAllSubtreeAtts(
              [](XAttribute* pAtt, void* pH) {
                auto* h = static_cast<OpHooks*>(pH);
                if (pAtt->bIsKindOf(h->pGrfAttClass())) h->GrfDynamicBegin(pAtt);
                return 2;
              },
              pU, 0, ORDER_POST);
          return 2;
        },
        &rHooks, 1, ORDER_POST);
  const int iErased = rHooks.iEraseModelClear(this);
  NotifyDependents(nullptr);
  return iErased == 0 ? 1 : 0;
}

template <class Stream>
void XOpModel::ReadModel(Stream& rStream) {
  constexpr bool bText = std::is_same_v<Stream, XAStream>;
  bool bRecords = true;
  if constexpr (!bText) {
    bRecords = !rStream.bInStorage();
    if (!bRecords) {
      rOpHooks().SideRead(rStream, this, "Images");
      rOpHooks().SideRead(rStream, this, "Embedded");
    }
  }
  const uint16_t w2V = rStream.w2VersionOf(ClassObj());
  if (w2V > 3) rStream >> _stMod.i4BuildNo >> _stMod.i4RevisionNo;
  if (w2V <= 2) {
    _stMod.pSkBAct = nullptr;
    _stMod.pLayerHandle = nullptr;
    rOpHooks().ModelHook(this);
    if (XOpLayerHandle* pMade = _stMod.pLayerHandle) {
      _stMod.pLayerHandle = nullptr;
      if (pMade->Erase()) delete pMade;
    }
  }
  XOpSketchBoard* pRemembered = _stMod.pSkBAct;
  int32_t iTemplate = 0;
  rStream >> iTemplate;
  _stMod.bTemplate = iTemplate ? 1 : 0;
  auto fnSkB = [&] {
    _stMod.pSkBAct = dynamic_cast<XOpSketchBoard*>(pAsOpObject(rStream.ReadObj(XOpSketchBoard::ClassObj())));
    if (_stMod.pSkBAct) _stMod.pSkBAct->GridOn(1);
  };
  auto fnName = [&] {
    if constexpr (bText)
      rStream.ReadQuoted(_stMod.sName);
    else
      rStream >> _stMod.sName;
  };
  auto fnHandle = [&] {
    _stMod.pLayerHandle = dynamic_cast<XOpLayerHandle*>(pAsOpObject(rStream.ReadObj(XOpLayerHandle::ClassObj())));
  };
  if (w2V < 2) {
    fnSkB();
    fnName();
    fnHandle();
  } else {
    if (bRecords) {
      fnHandle();
      fnSkB();
    }
    fnName();
  }
  if (w2V < 3) {
    OldSketchBoardsConvert();
    _stMod.pSkBAct = pRemembered;
  } else if (bRecords) {
    _stMod.pDraftAct = dynamic_cast<XOpDraft*>(pAsOpObject(rStream.ReadObj(XOpDraft::ClassObj())));
    _stMod.pSpaceAct = dynamic_cast<XOpSpace*>(pAsOpObject(rStream.ReadObj(XOpSpace::ClassObj())));
  }
  if (bRecords) GridTypeObserve(true);
}

XOpModel::XOpModel(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpParent(rStream, w2Version, pCls) {
  ReadModel(rStream);
}

XOpModel::XOpModel(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpParent(rStream, w2Version, pCls) {
  ReadModel(rStream);
}

XOpModel::~XOpModel() { GridTypeObserve(false); }

void XOpModel::OldSketchBoardsConvert() {
  std::vector<XOpSkB2*> vOld;
  ForSubtreeOfClass(
      XOpSkB2::ClassObj(),
      [](XOpObject* p, void* pU) {
        if (p->pClassOf() == XOpSkB2::ClassObj()) static_cast<std::vector<XOpSkB2*>*>(pU)->push_back(static_cast<XOpSkB2*>(p));
        return 2;
      },
      &vOld, 1, ORDER_POST);
  bool bConverted = false;
  for (XOpSkB2* pOld : vOld) {
    if (pOld != _stMod.pSkBAct) continue;
    XOpSkB2Draft* pNew = pFirstOf<XOpSkB2Draft>(this, nullptr);
    if (!pNew) continue;
    pNew->NameSet(pOld->sName());
    pNew->PlaneSet(pOld->rPlane());
    pNew->LimitsOnSet(pOld->bLimitsOn(), 1);
    pNew->eLimitsSet(pOld->sPos2LimitLow(), pOld->sPos2LimitHigh());
    XOpGroup* pGroup = pOld->pGroupAct();
    pNew->ChildrenMoveFrom(pOld);
    if (pGroup) pNew->pGroupActSet(pGroup);
    bConverted = true;
  }
  for (XOpSkB2* pOld : vOld) {
    if (pOld == _stMod.pSkBAct) _stMod.pSkBAct = nullptr;
    if (pOld->Erase()) delete pOld;
  }
  if (!bConverted) XERROR(PC_MODEL, 90, ErrInternalIllegal, "Model conversion failed!");
}

void XOpModel::Print(const char* pcHeading) const {
  DebugDumpBegin(pcHeading);
  XOpParent::Print(nullptr);
  DebugPrintf("# XOpModel");
  DebugDumpBegin("_sStrgName");
  DebugPrintf("pStr     =\"%s\"", _stMod.sName.pcStr());
  DebugDumpEnd("_sStrgName");
  DebugDumpEnd(pcHeading);
}

// Without an active sketchboard the nil object stands in its place, so that
// the file reads back.
void XOpModel::StoreObjData(XBStream& rStream) {
  XOpParent::StoreObjData(rStream);
  rStream << I4_BUILD_NO << I4_REVISION_NO << _stMod.bTemplate;
  const bool bStorage = rStream.bInStorage();
  if (!bStorage) {
    rStream.StoreObject(_stMod.pLayerHandle ? static_cast<XObject*>(_stMod.pLayerHandle) : pXNil());
    rStream.StoreObject(_stMod.pSkBAct ? static_cast<XObject*>(_stMod.pSkBAct) : pXNil());
  } else if (_stMod.pSkBAct) {
    rOpHooks().StoreMarkerSet(_stMod.pSkBAct, OpHooks::MARK_ACTIVE);
  }
  rStream << _stMod.sName;
  if (bStorage) {
    if (_stMod.pDraftAct) rOpHooks().StoreMarkerSet(_stMod.pDraftAct, OpHooks::MARK_ACTIVE);
    if (_stMod.pSpaceAct) rOpHooks().StoreMarkerSet(_stMod.pSpaceAct, OpHooks::MARK_ACTIVE);
    rOpHooks().SideStore(rStream, this, "Images");
    rOpHooks().SideStore(rStream, this, "Embedded");
  } else {
    rStream.StoreObject(_stMod.pDraftAct ? static_cast<XObject*>(_stMod.pDraftAct) : pXNil());
    rStream.StoreObject(_stMod.pSpaceAct ? static_cast<XObject*>(_stMod.pSpaceAct) : pXNil());
  }
}

void XOpModel::StoreObjData(XAStream& rStream) {
  XOpParent::StoreObjData(rStream);
  rStream << I4_BUILD_NO << NewLine << I4_REVISION_NO << NewLine << _stMod.bTemplate << NewLine;
  rStream.StoreObject(_stMod.pLayerHandle ? static_cast<XObject*>(_stMod.pLayerHandle) : pXNil());
  rStream.StoreObject(_stMod.pSkBAct ? static_cast<XObject*>(_stMod.pSkBAct) : pXNil());
  rStream.WriteQuoted(_stMod.sName.pcStr()) << NewLine;
  rStream.StoreObject(_stMod.pDraftAct ? static_cast<XObject*>(_stMod.pDraftAct) : pXNil());
  rStream.StoreObject(_stMod.pSpaceAct ? static_cast<XObject*>(_stMod.pSpaceAct) : pXNil());
}

const Strg& XOpModel::sStgName() const {
  std::string s = _stMod.sName.pcStr();
  const size_t nSlash = s.find_last_of("/\\");
  if (nSlash != std::string::npos) s = s.substr(nSlash + 1);
  const size_t nDot = s.find_last_of('.');
  if (nDot != std::string::npos && nDot > 0) s = s.substr(0, nDot);
  Strg& r = rStgNameCache();
  r = s.c_str();
  r.ToUpper();
  return r;
}

XObject* XOpModel::pAddStgChildAfter(XObject* pChild, XObject* pAfter) {
  XOpParent::pAddStgChildAfter(pChild, pAfter);
  StgMarksTake(pAsOpObject(pChild));
  return pChild;
}

void XOpModel::StgMarksTake(XOpObject* pAttached) {
  if (!pAttached) return;
  struct Ctx {
    ModelState* pSt;
  } ctx{&_stMod};
  pAttached->ForSubtree(
      [](XOpObject* p, void* pU) {
        auto* c = static_cast<Ctx*>(pU);
        OpHooks& rH = rOpHooks();
        if (!c->pSt->pSkBAct && p->bIsKindOf(XOpSketchBoard::ClassObj()) &&
            rH.iStoreMarkerTake(p, OpHooks::MARK_ACTIVE) > 0)
          c->pSt->pSkBAct = static_cast<XOpSketchBoard*>(p);
        else if (!c->pSt->pDraftAct && p->bIsKindOf(XOpDraft::ClassObj()) &&
                 rH.iStoreMarkerTake(p, OpHooks::MARK_ACTIVE) > 0)
          c->pSt->pDraftAct = static_cast<XOpDraft*>(p);
        else if (!c->pSt->pSpaceAct && p->bIsKindOf(XOpSpace::ClassObj()) &&
                 rH.iStoreMarkerTake(p, OpHooks::MARK_ACTIVE) > 0)
          c->pSt->pSpaceAct = static_cast<XOpSpace*>(p);
        return 2;
      },
      &ctx, 1, ORDER_POST);
}

int XOpModel::AddChild(XOpObject* pChild) {
  if (pChild && pChild->bIsKindOf(XOpSpace::ClassObj())) {
    if (XOpParent::AddChild(pChild)) return 1;
    if (!_stMod.pSpaceAct) {
      LogChange();
      _stMod.pSpaceAct = static_cast<XOpSpace*>(pChild);
      OpTargetUpdate(OpTarget::SPACE);
    }
    return 0;
  }
  if (pChild && pChild->bIsKindOf(XOpDraft::ClassObj())) {
    if (XOpParent::AddChild(pChild)) return 1;
    if (!_stMod.pDraftAct) {
      LogChange();
      _stMod.pDraftAct = static_cast<XOpDraft*>(pChild);
      OpTargetUpdate(OpTarget::DRAFT);
    }
    return 0;
  }
  XERROR(PC_MODEL, 91, ErrInternalIllegal, "XOpModel::AddChild: Can only add XOpSpace or XOpDraft");
  return 1;
}

int XOpModel::AddChild(XOpSketchBoard* pSkB, XOpObject* pParent) {
  if (!pSkB || !pParent || pParent->AddChild(pSkB)) return 1;
  if (auto* pBoard = dynamic_cast<XOpSkB2Draft*>(pSkB)) {
    auto* pDraft = dynamic_cast<XOpDraft*>(pParent);
    if (!pDraft) {
      XERROR(PC_MODEL, 92, ErrInternalPreCondition, "XOpModel::AddChild:\ttrying to add XOpSkB2Draft under non-XOpDraft");
      return 1;
    }
    if (!pDraft->pSkBAct()) pDraft->SkBActSetRaw(pBoard);
    if (!_stMod.pSkBAct) {
      LogChange();
      _stMod.pSkBAct = pBoard;
      pBoard->GridOn(1);
      OpTargetUpdate(OpTarget::SKB2);
    }
  } else if (auto* pPlane = dynamic_cast<XOpSkB2Constr*>(pSkB)) {
    auto* pSpace = dynamic_cast<XOpSpace*>(pParent);
    if (!pSpace) {
      XERROR(PC_MODEL, 93, ErrInternalPreCondition,
             "XOpModel::AddChild:\ttrying to add XOpSkB2Constr under non-XOpSpace");
      return 1;
    }
    if (!pSpace->pCPlaneAct()) pSpace->CPlaneActSet(pPlane);
    if (!_stMod.pSkBAct) {
      LogChange();
      _stMod.pSkBAct = pPlane;
      OpTargetUpdate(OpTarget::SKB2);
    }
  } else if (auto* pSolids = dynamic_cast<XOpSkB3Solids*>(pSkB)) {
    auto* pSpace = dynamic_cast<XOpSpace*>(pParent);
    if (!pSpace) {
      XERROR(PC_MODEL, 94, ErrInternalPreCondition,
             "XOpModel::AddChild:\ttrying to add XOpSkB2Constr or XOpSkB3Space under non-XOpSpace");
      return 1;
    }
    if (!pSpace->pSkB3Act()) pSpace->SkB3ActSet(pSolids);
    if (!_stMod.pSkBAct) {
      LogChange();
      _stMod.pSkBAct = pSolids;
      OpTargetUpdate(OpTarget::SKB3);
    }
  }
  return 0;
}

int XOpModel::RemoveChild(XOpObject* pChild) {
  if (pChild && pChild->bIsKindOf(XOpSpace::ClassObj())) {
    if (pChild == _stMod.pSpaceAct) return 1;
  } else if (pChild && pChild->bIsKindOf(XOpDraft::ClassObj())) {
    if (pChild == _stMod.pDraftAct) return 1;
  } else {
    XERROR(PC_MODEL, 95, ErrInternalIllegal, "XOpModel::RemoveChild: Can only remove XOpSpace or XOpDraft");
    return 1;
  }
  return UnhookChild(pChild, 1);
}

int XOpModel::RemoveChild(XOpSketchBoard* pSkB, XOpObject* pParent) {
  if (!pSkB || pSkB == _stMod.pSkBAct || !pParent) return 1;
  LogChange();
  if (pSkB->bIsKindOf(XOpSkB2Draft::ClassObj()) && !pParent->bIsKindOf(XOpDraft::ClassObj())) return 1;
  if ((pSkB->bIsKindOf(XOpSkB2Constr::ClassObj()) || pSkB->bIsKindOf(XOpSkB3Solids::ClassObj())) &&
      !pParent->bIsKindOf(XOpSpace::ClassObj()))
    return 1;
  return pParent->UnhookChild(pSkB, 1);
}

void XOpModel::NameSet(const char* pcName) {
  LogChange();
  _stMod.sName = pcName;
  iAttTransform(nullptr);
}

XOpSketchBoard* XOpModel::pSkBByName(const char* pcName, XOpObject** ppParent) {
  struct Ctx {
    const char* pc;
    XOpSketchBoard* pFound;
  } ctx{pcName ? pcName : "", nullptr};
  ForSubtreeOfClass(
      XOpSketchBoard::ClassObj(),
      [](XOpObject* p, void* pU) {
        auto* c = static_cast<Ctx*>(pU);
        auto* pS = static_cast<XOpSketchBoard*>(p);
        if (!(pS->sName() == c->pc)) return 2;
        c->pFound = pS;
        return 3;
      },
      &ctx, 1, ORDER_POST);
  if (ppParent) *ppParent = ctx.pFound ? ctx.pFound->pXOpParent() : nullptr;
  return ctx.pFound;
}

XOpSketchBoard* XOpModel::SkBActSet(XOpSketchBoard* pSkB, int iGridMode) {
  LogChange();
  if (_stMod.pSkBAct) _stMod.pSkBAct->GridOff();
  if (pSkB) {
    XOpObject* pParent = pSkB->pXOpParent();
    if (auto* pDraft = dynamic_cast<XOpDraft*>(pParent)) _stMod.pDraftAct = pDraft;
    if (auto* pSpace = dynamic_cast<XOpSpace*>(pParent)) _stMod.pSpaceAct = pSpace;
  }
  _stMod.pSkBAct = pSkB;
  if (pSkB) pSkB->GridOn(iGridMode);
  OpTargetUpdate(OpTarget::MODEL);
  return pSkB;
}

XOpSketchBoard* XOpModel::SkBActSetByName(const char* pcName, int iGridMode) {
  XOpSketchBoard* p = pSkBByName(pcName);
  return p ? SkBActSet(p, iGridMode) : nullptr;
}

XOpDraft* XOpModel::DraftActSet(XOpDraft* pDraft) {
  if (!pDraft) return nullptr;
  LogChange();
  _stMod.pDraftAct = pDraft;
  OpTargetUpdate(OpTarget::DRAFT);
  return pDraft;
}

XOpDraft* XOpModel::DraftActSetByName(const char* pcName) { return DraftActSet(pDraftByName(pcName)); }

XOpSpace* XOpModel::SpaceActSet(XOpSpace* pSpace) {
  if (!pSpace) return nullptr;
  LogChange();
  _stMod.pSpaceAct = pSpace;
  OpTargetUpdate(OpTarget::SPACE);
  return pSpace;
}

namespace {
template <class T>
T* pByName(XOpObject* pRoot, const char* pcName) {
  struct Ctx {
    const char* pc;
    T* pFound;
  } ctx{pcName ? pcName : "", nullptr};
  pRoot->ForSubtreeOfClass(
      T::ClassObj(),
      [](XOpObject* p, void* pU) {
        auto* c = static_cast<Ctx*>(pU);
        if (!(static_cast<T*>(p)->sName() == c->pc)) return 2;
        c->pFound = static_cast<T*>(p);
        return 3;
      },
      &ctx, 1, XOpObject::ORDER_POST);
  return ctx.pFound;
}
}  // namespace

XOpDraft* XOpModel::pDraftByName(const char* pcName) { return pByName<XOpDraft>(this, pcName); }
XOpSpace* XOpModel::pSpaceByName(const char* pcName) { return pByName<XOpSpace>(this, pcName); }

void XOpModel::ReadOnlySet(int bReadOnly) {
  if ((_stMod.bReadOnly != 0) == (bReadOnly != 0)) return;
  LogChange();
  _stMod.bReadOnly = bReadOnly ? 1 : 0;
}

void XOpModel::TemplateSet(int bTemplate) {
  if ((_stMod.bTemplate != 0) == (bTemplate != 0)) return;
  LogChange();
  _stMod.bTemplate = bTemplate ? 1 : 0;
}

XOpSkB2* XOpModel::pSkB2Act() const { return dynamic_cast<XOpSkB2*>(_stMod.pSkBAct); }
XOpSkB3* XOpModel::pSkB3Act() const { return dynamic_cast<XOpSkB3*>(_stMod.pSkBAct); }

void XOpModel::LayerHandleSet(XOpLayerHandle* pHandle, int bReplace) {
  if (bReplace && _stMod.pLayerHandle && _stMod.pLayerHandle != pHandle) {
    XOpLayerHandle* pOld = _stMod.pLayerHandle;
    // The elements leave the old handle's layers before it goes.
    XOpLayerHandle::RebindElements(this, pHandle);
    _stMod.pLayerHandle = nullptr;
    if (pOld->Erase()) delete pOld;
  }
  _stMod.pLayerHandle = pHandle;
}

void XOpModel::Reset() {
  LogChange();
  if (XOpLayerHandle* p = _stMod.pLayerHandle) {
    _stMod.pLayerHandle = nullptr;
    if (p->Erase()) delete p;
  }
  if (XOpSketchBoard* p = _stMod.pSkBAct) {
    p->GridOff();
    UnhookChild(p, 1);
    _stMod.pSkBAct = nullptr;
    if (p->Erase()) delete p;
  }
  if (XOpDraft* p = _stMod.pDraftAct) {
    _stMod.pDraftAct = nullptr;
    if (p->Erase()) delete p;
  }
  if (XOpSpace* p = _stMod.pSpaceAct) {
    _stMod.pSpaceAct = nullptr;
    if (p->Erase()) delete p;
  }
  _stMod.pLayerHandle = pDefaultLayerHandle();
  OpTargetUpdate(OpTarget::LAYER_HANDLE);
}

int XOpModel::Erase() {
  if (_stMod.pSkBAct) _stMod.pSkBAct->GridOff();
  GridTypeObserve(false);
  if (XOpLayerHandle* p = _stMod.pLayerHandle) {
    LogChange();
    _stMod.pLayerHandle = nullptr;
    if (p->Erase()) delete p;
  }
  return XOpParent::Erase();
}

void XOpModel::StoreObjInfo(XBStream& rStream) { OpStoreObjInfo(this, rStream); }
