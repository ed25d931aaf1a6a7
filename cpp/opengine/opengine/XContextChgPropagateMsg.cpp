#include "opengine/opengine/XContextChgPropagateMsg.h"

#include "kernel/cadkernel/attribute/AttrOwner.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/InstanceRegistry.h"
#include "opengine/opengine/OpEditHooks.h"
#include "opengine/opengine/OpParentChange.h"
#include "opengine/opengine/XOpSelectionList.h"

XCLASS_DEFINE(XContextChgPropagateMsg, "XContextChgPropagateMsg", XContextChg, 1);

// ---------------------------------------------------------------- display data

ContextChgDynData ContextChgDynData::Init(int32_t iOperationType) {
  ContextChgDynData d;
  d.iOperationType = iOperationType;
  d.Save();
  return d;
}

void ContextChgDynData::Save() {
  OpEditHooks& rH = rOpEditHooks();
  iDyn3DLines = rH.iDyn3DLinesGet();
  iTransparency = rH.iDynTransparencyGet();
}

void ContextChgDynData::Apply() const {
  OpEditHooks& rH = rOpEditHooks();
  rH.Dyn3DLinesSet(iDyn3DLines);
  rH.DynTransparencySet(iTransparency);
}

int32_t& rContextChgDynLevel() {
  static int32_t s_i = 0;
  return s_i;
}

ContextChgDynData& rContextChgDynSaved() {
  static ContextChgDynData s_d;
  return s_d;
}

// ---------------------------------------------------------------- the message

XContextChgPropagateMsg::XContextChgPropagateMsg(const std::vector<XObject*>& vObjects, int32_t bDynamic,
                                                 int32_t iOperationType, XClass* pCls)
    : XContextChg(pCls),
      _bDynamic(bDynamic),
      _iOperationType(iOperationType),
      _pOwners(new XOpSelectionList(0)) {
  for (XObject* p : vObjects) {
    if (!p || p->bIsNil()) continue;
    const int32_t iKey = iKeyOf(p);
    _mPending[iKey] = p;
    _mReached[iKey] = p;
  }
}

XContextChgPropagateMsg::~XContextChgPropagateMsg() {
  if (_pOwners) {
    XOpSelectionList* p = _pOwners;
    _pOwners = nullptr;
    if (p->Erase()) delete p;
  }
}

namespace {

// An object on a cycle of the remaining dependencies: from the smallest key,
// step to the smallest remaining predecessor until a key comes back.
int32_t iCycleMember(const std::map<int32_t, XObject*>& mRemaining,
                     const std::map<int32_t, std::set<int32_t>>& mAfter) {
  std::set<int32_t> setSeen;
  int32_t iKey = mRemaining.begin()->first;
  while (setSeen.insert(iKey).second) {
    auto it = mAfter.find(iKey);
    if (it == mAfter.end()) return iKey;
    int32_t iNext = iKey;
    for (int32_t iPred : it->second)
      if (mRemaining.count(iPred)) {
        iNext = iPred;
        break;
      }
    if (iNext == iKey) return iKey;
    iKey = iNext;
  }
  return iKey;
}

}  // namespace

int32_t XContextChgPropagateMsg::iKeyOf(const XObject* p) { return rObjectNumbering().iNumber(p); }

void XContextChgPropagateMsg::AddOwner(XObject* pObject, int32_t iValue) {
  if (!pObject || pObject->bIsNil()) return;
  _mCollected[iKeyOf(pObject)] = Entry{pObject, iValue};
}

bool XContextChgPropagateMsg::bReached(XObject* pObject) const {
  return pObject && _mReached.count(rObjectNumbering().iNumber(pObject)) != 0;
}

void XContextChgPropagateMsg::Propagate() {
  // Asking: every object reached is asked once, in ascending key order of
  // the objects waiting.
  std::map<int32_t, XObject*> mAsked;
  std::map<int32_t, std::set<int32_t>> mAfter;  // object -> objects it comes after
  while (!_mPending.empty()) {
    const auto itFirst = _mPending.begin();
    const int32_t iKeyO = itFirst->first;
    XObject* pO = itFirst->second;
    _mCollected.clear();
    if (auto* pOwner = dynamic_cast<AttrOwner*>(pO)) pOwner->ChangeContext(this);
    for (const auto& [iKeyX, e] : _mCollected) {
      if (!_mPending.count(iKeyX) && !mAsked.count(iKeyX)) {
        _mPending[iKeyX] = e.pObject;
        _mReached[iKeyX] = e.pObject;
      }
      if (e.iValue == 0 && iKeyX != iKeyO) mAfter[iKeyX].insert(iKeyO);
    }
    _mCollected.clear();
    _mPending.erase(iKeyO);
    mAsked[iKeyO] = pO;
  }

  // Ordering in passes: a pass takes every object none of whose
  // predecessors remains. Dependencies that form a cycle would block every
  // object of the cycle for ever; when a pass finds nothing, one object of
  // a cycle is taken, so the ordering ends and lists each object once.
  std::map<int32_t, XObject*> mRemaining = mAsked;
  while (!mRemaining.empty()) {
    std::vector<int32_t> vTaken;
    for (const auto& [iKey, p] : mRemaining) {
      bool bBlocked = false;
      if (auto it = mAfter.find(iKey); it != mAfter.end())
        for (int32_t iPred : it->second)
          if (mRemaining.count(iPred)) {
            bBlocked = true;
            break;
          }
      if (!bBlocked) vTaken.push_back(iKey);
    }
    if (vTaken.empty()) vTaken.push_back(iCycleMember(mRemaining, mAfter));
    for (int32_t iKey : vTaken) {
      _pOwners->AddObject(mRemaining[iKey], XOpSelectionListBase::SEL_NO_CHECK);
      mRemaining.erase(iKey);
    }
  }
}

void XContextChgPropagateMsg::Print(const char* pcHeading) const {
  XContextChg::Print(pcHeading);
  DebugPrintf("# XContextChgPropagateMsg");
}

int XContextChgPropagateMsg::Erase() {
  _mCollected.clear();
  if (_pOwners) {
    XOpSelectionList* p = _pOwners;
    _pOwners = nullptr;
    if (p->Erase()) delete p;
  }
  _mPending.clear();
  _mReached.clear();
  return XContextChg::Erase();
}

// ---------------------------------------------------------------- opening and closing

namespace {

std::vector<XObject*> Owners(XContextChgPropagateMsg* pMsg) {
  return pMsg->pOwnerList() ? pMsg->pOwnerList()->vObjects() : std::vector<XObject*>{};
}

// Takes the objects of the owner list from the front, closing each one's
// phase, then erases and deletes the message.
void Close(XContextChgPropagateMsg** ppMsg, void (*pfnPhase)(AttrOwner*)) {
  XContextChgPropagateMsg* pMsg = *ppMsg;
  XOpSelectionList* pList = pMsg->pOwnerList();
  while (pList && pList->w4Count() != 0) {
    const uint32_t w4Before = pList->w4Count();
    XObject* pFirst = pList->pObjectAt(0);
    if (auto* pOwner = dynamic_cast<AttrOwner*>(pFirst)) pfnPhase(pOwner);
    // The phase may have taken the object out of the list already.
    if (pList->w4Count() != 0 && pList->pObjectAt(0) == pFirst) pList->Remove(pFirst);
    // A link that cannot be taken out by its object leaves directly, so
    // that closing always ends.
    if (pList->w4Count() >= w4Before) {
      pList->OLRemove(pList->pFirstLink()->pOwner());
      if (pList->w4Count() >= w4Before) break;
    }
  }
  if (pMsg->Erase()) delete pMsg;
  *ppMsg = nullptr;
}

void DynamicEnd(XContextChgPropagateMsg** ppMsg, bool bAbort) {
  if (!ppMsg || !*ppMsg) return;
  if (bAbort)
    Close(ppMsg, [](AttrOwner* p) { p->AbortDynamic(); });
  else
    Close(ppMsg, [](AttrOwner* p) { p->ExitDynamic(); });
  int32_t& rLevel = rContextChgDynLevel();
  if (rLevel > 0 && --rLevel == 0) rContextChgDynSaved().Apply();
}

}  // namespace

XContextChgPropagateMsg* ContextChangePropagateEx(const std::vector<XObject*>& vObjects,
                                                  const ContextChgDynData& rData) {
  int32_t& rLevel = rContextChgDynLevel();
  if (rLevel == 0) {
    rContextChgDynSaved().Save();
    rData.Apply();
  }
  ++rLevel;
  auto* pMsg = new XContextChgPropagateMsg(vObjects, 1, rData.iOperationType);
  pMsg->Propagate();
  for (XObject* p : Owners(pMsg))
    if (auto* pOwner = dynamic_cast<AttrOwner*>(p)) pOwner->InitDynamic(rData.iOperationType);
  return pMsg;
}

XContextChgPropagateMsg* ContextChangePropagateEx(const XLinkList& rObjects, const ContextChgDynData& rData) {
  return ContextChangePropagateEx(OpObjectsOf(rObjects), rData);
}

XContextChgPropagateMsg* ContextChangePropagate(const std::vector<XObject*>& vObjects, int32_t iOperationType) {
  return ContextChangePropagateEx(vObjects, ContextChgDynData::Init(iOperationType));
}

XContextChgPropagateMsg* ContextChangePropagate(const XLinkList& rObjects, int32_t iOperationType) {
  return ContextChangePropagate(OpObjectsOf(rObjects), iOperationType);
}

XContextChgPropagateMsg* ContextChangePropagateOne(XObject* pObject, int32_t iOperationType) {
  return ContextChangePropagate(std::vector<XObject*>{pObject}, iOperationType);
}

XContextChgPropagateMsg* ContextChangeMsgCreate(const std::vector<XObject*>& vObjects) {
  auto* pMsg = new XContextChgPropagateMsg(vObjects, 0, 0);
  pMsg->Propagate();
  for (XObject* p : Owners(pMsg))
    if (auto* pOwner = dynamic_cast<AttrOwner*>(p)) pOwner->InitInstant();
  return pMsg;
}

XContextChgPropagateMsg* ContextChangeMsgCreate(const XLinkList& rObjects) {
  return ContextChangeMsgCreate(OpObjectsOf(rObjects));
}

XContextChgPropagateMsg* ContextChangeMsgCreateOne(XObject* pObject) {
  return ContextChangeMsgCreate(std::vector<XObject*>{pObject});
}

void ContextChangeMsgAbortDynamic(XContextChgPropagateMsg** ppMsg) { DynamicEnd(ppMsg, true); }
void ContextChangeMsgExitDynamic(XContextChgPropagateMsg** ppMsg) { DynamicEnd(ppMsg, false); }

void ContextChangeMsgExitInstant(XContextChgPropagateMsg** ppMsg) {
  if (!ppMsg || !*ppMsg) return;
  Close(ppMsg, [](AttrOwner* p) { p->ExitInstant(); });
}
