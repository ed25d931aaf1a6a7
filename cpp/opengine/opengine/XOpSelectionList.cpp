#include "opengine/opengine/XOpSelectionList.h"

#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/xobject/XLink.h"
#include "opengine/opengine/OpEditHooks.h"
#include "opengine/opengine/OpParentChange.h"
#include "opengine/opengine/XOpElement.h"
#include "opengine/opengine/XOpGroup.h"
#include "opengine/opengine/XOpModel.h"
#include "opengine/opengine/XOpSkB2.h"
#include "opengine/opengine/XOpSkB3.h"

XCLASS_DEFINE(XDAttLinkTmp, "XDAttLinkTmp", XDAttLink, 1);
XCLASS_DEFINE(XOpSelectionListBase, "XOpSelectionListBase", XDAttList, 1);
XCLASS_DEFINE(XOpSelectionList, "XOpSelectionList", XOpSelectionListBase, 1);

namespace {

bool bKindIn(const XObject* p, const OpTypeSet& rTypes) {
  for (const XClass* pCls : rTypes)
    if (XObject::pIsKindOf(p, pCls)) return true;
  return false;
}

bool bVersion0(const XObject* p) { return p && p->pClassOf() && p->pClassOf()->w2Version() == 0; }

bool bIsBoardOrModel(const XObject* p) {
  return XObject::pIsKindOf(p, XOpSkB2::ClassObj()) || XObject::pIsKindOf(p, XOpSkB3::ClassObj()) ||
         XObject::pIsKindOf(p, XOpModel::ClassObj());
}

// Calls fn for every element of the subtree below p (p excluded), post-order.
template <class Fn>
void ForElementsBelow(XObject* p, Fn&& fn) {
  auto* pObj = XOpObject::pAsOpObject(p);
  if (!pObj) return;
  std::vector<XOpObject*> v;
  pObj->ForSubtreeOfClass(
      XOpElement::ClassObj(),
      [](XOpObject* pE, void* pUser) {
        static_cast<std::vector<XOpObject*>*>(pUser)->push_back(pE);
        return 2;
      },
      &v, 0, XOpObject::ORDER_POST);
  for (XOpObject* pE : v) fn(pE);
}

}  // namespace

// ================================================================ XDAttLinkTmp

XDAttLinkTmp::XDAttLinkTmp(AttrOwner* pOwner, XDAttList* pList, XClass* pCls)
    : Loggable(LOG_ON), XDAttLink(pOwner, pCls) {
  pOwner->AddAtt(this);
  pList->AttAdd(this);
}

// ================================================================ XClipSelRegion

void XClipSelRegion::Print() const {
  DebugPrintf("# XClipSelRegion");
  DebugPrintf("points = %d", static_cast<int>(vPoints.size() / 2));
}

// ================================================================ XOpSelectionListBase

XOpSelectionListBase::XOpSelectionListBase(int32_t bHighlighted, XClass* pCls)
    : Loggable(LOG_ON), XDAttList(pCls), _bHighlighted(bHighlighted ? 1 : 0) {}

XOpSelectionListBase::XOpSelectionListBase(const XOpSelectionListBase& r)
    : Loggable(LOG_ON), XDAttList(r.pClassOf()) {
  CopyFrom(r);
  _bHighlighted = r._bHighlighted;
  for (XObject* p : r.vObjects()) {
    LinkAdd(dynamic_cast<AttrOwner*>(p));
    if (_bHighlighted) Mark(p, 1);
  }
}

XOpSelectionListBase::~XOpSelectionListBase() {
  if (_pAux) {
    XObject* p = _pAux;
    _pAux = nullptr;
    if (p->Erase()) delete p;
  }
}

void XOpSelectionListBase::CopyFrom(const XOpSelectionListBase& r) {
  _iValue = r._iValue;
  _pGroupParent = r._pGroupParent;
}

XOpSelectionListBase& XOpSelectionListBase::operator=(const XOpSelectionListBase& r) {
  if (&r == this) return *this;
  LogChange();
  if (_bHighlighted) {
    HighlightSet(0);
    _bHighlighted = 0;
  }
  RemoveAllLinks();
  CopyFrom(r);
  for (XObject* p : const_cast<XOpSelectionListBase&>(r).vObjects()) LinkAdd(dynamic_cast<AttrOwner*>(p));
  return *this;
}

std::vector<XObject*> XOpSelectionListBase::vObjects() const {
  std::vector<XObject*> v;
  for (XDAttLink* pL = pFirstLink(); pL; pL = pL->pNextLink())
    if (auto* p = dynamic_cast<XObject*>(pL->pOwner())) v.push_back(p);
  return v;
}

bool XOpSelectionListBase::bContains(XObject* pObject) {
  auto* pOwner = dynamic_cast<AttrOwner*>(pObject);
  return pOwner && bContainsObject(pOwner);
}

void XOpSelectionListBase::Mark(XObject* pObject, int bOn) { rOpEditHooks().SelectionMark(pObject, bOn); }

void XOpSelectionListBase::LinkAdd(AttrOwner* pOwner) {
  if (!pOwner) return;
  LogChange();
  new XDAttLinkTmp(pOwner, this);
  if (!bNotificationsOff()) NotifyDependents(nullptr);
}

// ---------------------------------------------------------------- XDAttList hooks

void XOpSelectionListBase::OLRemove(AttrOwner* pObject) {
  LogChange();
  if (pObject) pObject->LogChange();
  ++_iDropping;
  XDAttList::OLRemove(pObject);
  --_iDropping;
  auto* pRemoved = dynamic_cast<XObject*>(pObject);
  if (_pGroupParent && XObject::pIsKindOf(pRemoved, XOpGroup::ClassObj())) {
    XObject* pNew = nullptr;
    for (XObject* p : vObjects())
      if (p->bIsKindOf(XOpGroup::ClassObj())) {
        pNew = static_cast<XOpGroup*>(p)->pXOpParent();
        break;
      }
    _pGroupParent = pNew;
  }
}

void XOpSelectionListBase::RemoveAllLinks() {
  LogChange();
  _pGroupParent = nullptr;
  ++_iDropping;
  XDAttList::RemoveAllLinks();
  --_iDropping;
}

bool XOpSelectionListBase::bContainsObject(AttrOwner* pObject) { return XDAttList::bContainsObject(pObject); }

void XOpSelectionListBase::LinkSplitOwner(XDAttLink* pLink, AttrOwner* pNewOwner) {
  if (!pNewOwner || pNewOwner == pLink->pOwner()) return;
  LogChange();
  const int32_t bHigh = _bHighlighted;
  _bHighlighted = 0;  // the new part joins unmarked
  AddObject(dynamic_cast<XObject*>(pNewOwner), 0);
  _bHighlighted = bHigh;
}

void XOpSelectionListBase::LinkMergeOwner(XDAttLink* pLink, AttrOwner* pOtherOwner, int32_t) {
  if (!pOtherOwner || pOtherOwner == pLink->pOwner()) return;
  LogChange();
  AddObject(dynamic_cast<XObject*>(pOtherOwner), 0);
}

void XOpSelectionListBase::AttRemove(XDAttLink* pLink) {
  const bool bMine = pLink && pLink->pList() == this;
  XDAttList::AttRemove(pLink);
  if (bMine && _iDropping == 0 && w4Count() == 0 && !bNotificationsOff()) NotifyDependents(nullptr);
}

void XOpSelectionListBase::Print(const char* pcHeading) const {
  XDAttList::Print(pcHeading);
  DebugPrintf("# XOpSelectionListBase");
}

int XOpSelectionListBase::Erase() {
  if (_bHighlighted)
    for (XObject* p : vObjects()) Mark(p, 0);
  return XDAttList::Erase();
}

// ---------------------------------------------------------------- adding

void XOpSelectionListBase::AddObject(XObject* pObject, int32_t iFlags) {
  if (XOpObject::bIsNone(pObject)) return;
  if (bIsBoardOrModel(pObject) && (iFlags & SEL_EXPAND)) {
    OpEditHooks& rH = rOpEditHooks();
    rH.DisplayUpdateBegin();
    const int32_t iSub = (iFlags & SEL_NO_STRAIGHTS) ? 7 : 3;
    ForElementsBelow(pObject, [&](XOpObject* pE) { AddObject(pE, iSub); });
    rH.DisplayUpdateEnd();
    return;
  }
  if (pObject->bIsKindOf(XOpGroup::ClassObj()) && (iFlags & SEL_GROUP_MEMBERS)) {
    AddGroupMembers(pObject, OpTypeSet{XOpElement::ClassObj()}, iFlags, nullptr);
    return;
  }
  if (iFlags & SEL_NO_STRAIGHTS) {
    const XClass* pStraight = OpClassNamed("XOpStraight2");
    if (pStraight && pObject->bIsKindOf(pStraight)) return;
  }
  AddPlain(pObject, (iFlags & SEL_NO_CHECK) != 0);
}

void XOpSelectionListBase::AddPlain(XObject* pObject, bool bNoCheck) {
  if (pObject->bIsKindOf(XOpParent::ClassObj())) {
    AddParent(pObject, bNoCheck);
    return;
  }
  if (!bNoCheck) {
    // The object or one of its containers is selected already.
    XObject* p = pObject;
    while (p) {
      if (bContains(p)) return;
      if (p->bIsKindOf(XOpModel::ClassObj())) break;
      auto* pObj = XOpObject::pAsOpObject(p);
      XOpObject* pParent = pObj ? pObj->pXOpParent() : nullptr;
      if (XOpObject::bIsNone(pParent) || !pParent->bIsKindOf(XOpParent::ClassObj())) break;
      p = pParent;
    }
  }
  LogChange();
  LinkAdd(dynamic_cast<AttrOwner*>(pObject));
  if (_bHighlighted) Mark(pObject, 1);
}

void XOpSelectionListBase::AddParent(XObject* pObject, bool bNoCheck) {
  if (!bNoCheck && pSelectedSelfOrAncestor(pObject)) return;
  LogChange();
  if (!bNoCheck) {
    // Selected objects below the new one, or below another selected one,
    // are redundant now.
    for (XObject* pSel : vObjects()) {
      auto* pObj = XOpObject::pAsOpObject(pSel);
      for (XOpObject* pUp = pObj ? pObj->pXOpParent() : nullptr; !XOpObject::bIsNone(pUp); pUp = pUp->pXOpParent()) {
        if (pUp == pObject || bContains(pUp)) {
          RemoveObject(pSel, 0);
          break;
        }
        if (pUp->bIsKindOf(XOpModel::ClassObj())) break;
      }
    }
  }
  LinkAdd(dynamic_cast<AttrOwner*>(pObject));
  if (_bHighlighted) Mark(pObject, 1);
}

XObject* XOpSelectionListBase::pSelectedSelfOrAncestor(XObject* pObject) {
  XObject* p = pObject;
  while (!XOpObject::bIsNone(p)) {
    if (bContains(p)) return p;
    if (p->bIsKindOf(XOpModel::ClassObj())) break;
    auto* pObj = XOpObject::pAsOpObject(p);
    p = pObj ? pObj->pXOpParent() : nullptr;
  }
  return nullptr;
}

void XOpSelectionListBase::AddList(const XLinkList& rList, int32_t iFlags) {
  for (XObject* p : OpObjectsOf(rList)) AddObject(p, iFlags);
}

void XOpSelectionListBase::AddSet(const std::set<XObject*>& rSet, int32_t iFlags) {
  for (XObject* p : rSet) AddObject(p, iFlags);
}

int32_t XOpSelectionListBase::AddGroupMembers(XObject* pObject, const OpTypeSet& rTypes, int32_t iFlags,
                                              XObject* pFilter) {
  if (XOpObject::bIsNone(pObject)) return 0;
  if (bKindIn(pObject, rTypes)) {
    if (pObject->bIsKindOf(XOpSkB2Constr::ClassObj()) || bVersion0(pObject)) {
      AddPlain(pObject, (iFlags & SEL_NO_CHECK) != 0);
      return 1;
    }
    XOpSketchBoard* pSkB = nullptr;
    if (pObject->bIsKindOf(XOpElement2::ClassObj()))
      pSkB = pSketchBoard(XOpObject::pAsOpObject(pObject));
    else if (pObject->bIsKindOf(XOpGroup::ClassObj()))
      pSkB = static_cast<XOpGroup*>(pObject)->rSkBGet();
    else {
      AddObject(pObject, iFlags);
      return 1;
    }
    if (pSkB && pSkB->bIsKindOf(XOpSkB2::ClassObj()) && !XOpObject::bIsNone(pFilter)) {
      if (auto* pList = dynamic_cast<XLinkList*>(pFilter)) {
        bool bIn = false;
        for (XObject* p : OpObjectsOf(*pList)) bIn = bIn || p == pSkB;
        if (!bIn) return 0;
      } else if (pFilter->bIsKindOf(XOpSkB2::ClassObj()) && pFilter != pSkB) {
        return 0;
      }
    }
    AddObject(pObject, iFlags);
    return 1;
  }
  if (pObject->bIsKindOf(XOpGroup::ClassObj()) && (iFlags & SEL_GROUP_MEMBERS)) {
    int32_t iSum = 0;
    std::vector<XOpObject*> vChildren;
    auto* pGrp = static_cast<XOpGroup*>(pObject);
    for (XOpObject* p = pGrp->pChildListFirst(); p; p = p->pNextSibling()) vChildren.push_back(p);
    for (XOpObject* p : vChildren) iSum += AddGroupMembers(p, rTypes, iFlags, pFilter);
    return iSum;
  }
  return 0;
}

int32_t XOpSelectionListBase::AddFromList(XOpSelectionListBase& rOther, const OpTypeSet& rTypes, XObject* pFilter,
                                          int32_t iFlags) {
  int32_t iSum = 0;
  for (XObject* p : rOther.vObjects()) iSum += AddGroupMembers(p, rTypes, iFlags, pFilter);
  return iSum;
}

void XOpSelectionListBase::AddAll(XOpSelectionListBase& rOther) {
  for (XObject* p : rOther.vObjects())
    if (!bContains(p)) AddObject(p, 0);
}

void XOpSelectionListBase::MoveAll(XOpSelectionListBase& rOther) {
  AddAll(rOther);
  rOther.UnhighlightClear();
}

void XOpSelectionListBase::MoveKinds(XOpSelectionListBase& rOther, const OpTypeSet& rTypes) {
  for (XObject* p : rOther.vObjects())
    if (bKindIn(p, rTypes)) {
      AddObject(p, 0);
      rOther.Remove(p);
    }
}

void XOpSelectionListBase::Intersect(XOpSelectionListBase& rOther, const OpTypeSet& rTypes) {
  for (XObject* p : vObjects())
    if (bKindIn(p, rTypes) && !rOther.bContains(p)) Remove(p);
}

// ---------------------------------------------------------------- removing

void XOpSelectionListBase::Remove(XObject* pObject) {
  if (!bContains(pObject)) return;
  LogChange();
  OLRemove(dynamic_cast<AttrOwner*>(pObject));
  if (_bHighlighted) Mark(pObject, 0);
}

void XOpSelectionListBase::RemoveObject(XObject* pObject, int32_t iFlags) {
  if (XOpObject::bIsNone(pObject)) return;
  if (bIsBoardOrModel(pObject)) {
    if (iFlags & SEL_EXPAND) {
      OpEditHooks& rH = rOpEditHooks();
      rH.DisplayUpdateBegin();
      ForElementsBelow(pObject, [&](XOpObject* pE) { RemoveObject(pE, 3); });
      rH.DisplayUpdateEnd();
    } else {
      RemoveSel(pObject);
    }
    return;
  }
  if (pObject->bIsKindOf(XOpGroup::ClassObj())) {
    if (iFlags & SEL_GROUP_MEMBERS)
      RemoveGroupMembers(pObject, OpTypeSet{XOpElement::ClassObj()}, iFlags);
    else
      RemoveSel(pObject);
    return;
  }
  Remove(pObject);
}

void XOpSelectionListBase::RemoveSel(XObject* pObject) {
  XObject* pSel = pSelectedSelfOrAncestor(pObject);
  if (!pSel) return;
  LogChange();
  OLRemove(dynamic_cast<AttrOwner*>(pSel));
  if (_bHighlighted) Mark(pSel, 0);
}

int32_t XOpSelectionListBase::RemoveGroupMembers(XObject* pObject, const OpTypeSet& rTypes, int32_t iFlags) {
  if (XOpObject::bIsNone(pObject)) return 0;
  if (bKindIn(pObject, rTypes)) {
    RemoveObject(pObject, iFlags);
    return 1;
  }
  if (pObject->bIsKindOf(XOpGroup::ClassObj()) && (iFlags & SEL_GROUP_MEMBERS)) {
    int32_t iSum = 0;
    std::vector<XOpObject*> vChildren;
    for (XOpObject* p = static_cast<XOpGroup*>(pObject)->pChildListFirst(); p; p = p->pNextSibling())
      vChildren.push_back(p);
    for (XOpObject* p : vChildren) iSum += RemoveGroupMembers(p, rTypes, iFlags);
    return iSum;
  }
  return 0;
}

void XOpSelectionListBase::RemoveList(const XLinkList& rList, int32_t iFlags) {
  for (XObject* p : OpObjectsOf(rList)) RemoveObject(p, iFlags);
}

void XOpSelectionListBase::RemoveAll(XOpSelectionListBase& rOther) {
  LogChange();
  for (XObject* p : rOther.vObjects()) {
    if (bIsBoardOrModel(p) || p->bIsKindOf(XOpSketchBoard::ClassObj()) || p->bIsKindOf(XOpGroup::ClassObj()))
      RemoveSel(p);
    else
      Remove(p);
  }
}

void XOpSelectionListBase::ElementsRemove(const XClass* pElementCls, const XClass* pSkBCls) {
  LogChange();
  for (XObject* p : vObjects())
    if (p->bIsKindOf(pElementCls)) Remove(p);
  for (XObject* p : vObjects()) {
    if (!p->bIsKindOf(XOpParent::ClassObj())) continue;
    if (XObject::pIsKindOf(static_cast<XOpParent*>(p)->rSkBGet(), pSkBCls)) Remove(p);
  }
}

void XOpSelectionListBase::RemoveElements2D() { ElementsRemove(XOpElement2::ClassObj(), XOpSkB2::ClassObj()); }
void XOpSelectionListBase::RemoveElements3D() { ElementsRemove(XOpElement3::ClassObj(), XOpSkB3::ClassObj()); }

// ---------------------------------------------------------------- queries

XObject* XOpSelectionListBase::pObjectAt(int32_t iPos) { return dynamic_cast<XObject*>(pAt(iPos)); }

int32_t XOpSelectionListBase::iCollectKinds(XLinkList& rOut, const OpTypeSet& rTypes) {
  int32_t n = 0;
  for (XObject* p : vObjects())
    if (bKindIn(p, rTypes)) {
      rOut.Add(new XLinkObj(p));
      ++n;
    }
  return n;
}

int32_t XOpSelectionListBase::iCollectKindsDeep(XLinkList& rOut, const OpTypeSet& rTypes) {
  int32_t n = 0;
  for (XObject* p : vObjects()) {
    if (p->bIsKindOf(XOpGroup::ClassObj()) || bVersion0(p)) {
      ForElementsBelow(p, [&](XOpObject* pE) {
        if (bKindIn(pE, rTypes)) {
          rOut.Add(new XLinkObj(pE));
          ++n;
        }
      });
    } else if (p->bIsKindOf(XOpElement::ClassObj()) && bKindIn(p, rTypes)) {
      rOut.Add(new XLinkObj(p));
      ++n;
    }
  }
  return n;
}

bool XOpSelectionListBase::bHasKind(const XClass* pCls) {
  for (XObject* p : vObjects())
    if (p->bIsKindOf(pCls)) return true;
  return false;
}

bool XOpSelectionListBase::bHas2D() {
  for (XObject* p : vObjects()) {
    if (p->bIsKindOf(XOpElement2::ClassObj())) return true;
    if (p->bIsKindOf(XOpGroup::ClassObj()) &&
        XObject::pIsKindOf(static_cast<XOpGroup*>(p)->rSkBGet(), XOpSkB2::ClassObj()))
      return true;
  }
  return false;
}

bool XOpSelectionListBase::bHas3D() {
  for (XObject* p : vObjects()) {
    if (p->bIsKindOf(XOpElement3::ClassObj())) return true;
    if (p->bIsKindOf(XOpGroup::ClassObj()) &&
        XObject::pIsKindOf(static_cast<XOpGroup*>(p)->rSkBGet(), XOpSkB3::ClassObj()))
      return true;
  }
  return false;
}

// ---------------------------------------------------------------- display marks

void XOpSelectionListBase::HighlightSet(int bOn) {
  if (!_bHighlighted) return;
  OpEditHooks& rH = rOpEditHooks();
  rH.DisplayUpdateBegin();
  rH.DrawingUpdateLock(1);
  for (XObject* p : vObjects()) {
    rH.GrfDynamicSet(p, 1);
    Mark(p, bOn ? 1 : 0);
    rH.GrfDynamicSet(p, 0);
  }
  rH.DrawingUpdateLock(0);
  rH.DisplayUpdateEnd();
}

void XOpSelectionListBase::HighlightOn() {
  if (_bHighlighted) return;
  LogChange();
  _bHighlighted = 1;
  HighlightSet(1);
}

void XOpSelectionListBase::HighlightOff() {
  if (!_bHighlighted) return;
  HighlightSet(0);
  LogChange();
  _bHighlighted = 0;
}

void XOpSelectionListBase::UnhighlightClear() {
  LogChange();
  HighlightSet(0);
  RemoveAllLinks();
}

void XOpSelectionListBase::ClearNotify() { Clear(); }

void XOpSelectionListBase::Clear() {
  LogChange();
  UnhighlightClear();
}

// ================================================================ XOpSelectionList

XOpSelectionList::XOpSelectionList(int32_t bHighlighted, XClass* pCls)
    : Loggable(LOG_ON), XOpSelectionListBase(bHighlighted, pCls), _pRegion(new XClipSelRegion) {}

XOpSelectionList::XOpSelectionList(const XOpSelectionList& r)
    : Loggable(LOG_ON), XOpSelectionListBase(r), _pRegion(new XClipSelRegion(*r._pRegion)) {}

XOpSelectionList& XOpSelectionList::operator=(const XOpSelectionList& r) {
  if (&r == this) return *this;
  XOpSelectionListBase::operator=(r);
  *_pRegion = *r._pRegion;
  return *this;
}

XOpSelectionList::~XOpSelectionList() { delete _pRegion; }

void XOpSelectionList::Print(const char* pcHeading) const {
  DebugPrintf("# XOpSelectionList");
  XOpSelectionListBase::Print(pcHeading);
  if (_pRegion) _pRegion->Print();
}

int XOpSelectionList::Erase() {
  // The region is a plain value of the list; it goes with the list's memory.
  if (_pRegion) _pRegion->Clear();
  return XOpSelectionListBase::Erase();
}

void XOpSelectionList::ClearNotify() {
  LogChange();
  UnhighlightClear();
  _pRegion->Clear();
}

void XOpSelectionList::RemoveElements2DAndRegion() {
  LogChange();
  RemoveElements2D();
  _pRegion->Clear();
}
