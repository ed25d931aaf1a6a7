#include "opengine/opengine/XOpObject.h"

#include <cstring>
#include <deque>

#include "kernel/cadkernel/attribute/XAttribute.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/StgNode.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "opengine/opengine/OpHooks.h"

XCLASS_DEFINE(XOpObject, "XOpObject", XLink, 1);

// ---------------------------------------------------------------- construction

int32_t& XOpObject::ri4InstanceCount() {
  static int32_t s_i4Count = 0;
  return s_i4Count;
}

XOpObject::XOpObject(XClass* pCls) : Loggable(LOG_ON), XLink(pCls), AttrOwner() { ++ri4InstanceCount(); }

XOpObject::XOpObject(const XOpObject& rOther) : Loggable(rOther), XLink(rOther), AttrOwner() {
  ++ri4InstanceCount();
}

XOpObject::XOpObject(const XOpObject& rOther, ShallowTag) : Loggable(rOther), XLink(rOther), AttrOwner(rOther) {
  _stObj.pChildren = rOther._stObj.pChildren;
  ++ri4InstanceCount();
}

template <class Stream>
void XOpObject::ReadPlainForm(Stream& rStream) {
  XObject* pList = rStream.ReadObj(XLinkListLogged::ClassObj());
  _stObj.pChildren = bIsNone(pList) ? nullptr : dynamic_cast<XLinkListLogged*>(pList);
  _stObj.pParent = pAsOpObject(rStream.ReadObj(XOpObject::ClassObj()));
}

void XOpObject::ReadPartnersGone(GoneTest pfnGone, void* pUser) {
  XLink::ReadPartnersGone(pfnGone, pUser);
  // Addresses only: the cast to the object part moves the pointer without
  // reading through it.
  if (_stObj.pParent && pfnGone(static_cast<const XObject*>(_stObj.pParent), pUser)) _stObj.pParent = nullptr;
  if (_stObj.pChildren && pfnGone(static_cast<const XObject*>(_stObj.pChildren), pUser)) _stObj.pChildren = nullptr;
}

XOpObject::XOpObject(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XLink(rStream, w2Version, pCls), AttrOwner() {
  ++ri4InstanceCount();
  ReadPlainForm(rStream);
  rStream >> _stObj.w4Depth;
}

XOpObject::XOpObject(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XLink(rStream, w2Version, pCls), AttrOwner() {
  ++ri4InstanceCount();
  if (rStream.bInStorage() && bStgNodeFormRead(rStream) && bNoEmbedding()) {
    OpHooks& rHooks = rOpHooks();
    rHooks.LayerEnvReadBegin(rStream);
    uint32_t w4Count = 0;
    rStream >> w4Count;
    rStream.CountCheck(w4Count, 4, "XOpObject children");
    XObject* pAfter = nullptr;
    for (uint32_t i = 0; i < w4Count; ++i) {
      XObject* pChild = rStream.ReadObj(XObject::ClassObj());
      if (!pAsOpObject(pChild)) XStream::FatalError("XOpObject: a child record that is no model object");
      pAddStgChildAfter(pChild, pAfter);
      pAfter = pChild;
    }
    rHooks.LayerEnvReadEnd(rStream);
  } else {
    ReadPlainForm(rStream);
  }
  rStream >> _stObj.w4Depth;
}

XOpObject::~XOpObject() = default;

XOpObject* XOpObject::pAsOpObject(XObject* p) {
  if (bIsNone(p)) return nullptr;
  return dynamic_cast<XOpObject*>(p);
}

bool XOpObject::bStgNodeFormRead(XBStream&) { return bOwnStorage(); }

// Components and symbols hold node splitting (and mark embedded reads)
// while they store or read the group they own, so that it stays inline.
bool XOpObject::bNoEmbedding() { return iStgNodeSplitHoldLevel() == 0 && XObject::bNotEmbeddedRead(); }

bool XOpObject::bStgNodeFormWrite(XBStream& rStream) const {
  return rStream.bInStorage() && bOwnStorage() && bNoEmbedding();
}

// ---------------------------------------------------------------- XObject

void XOpObject::Print(const char* pcHeading) const {
  DebugDumpBegin(pcHeading);
  DebugPrintf("# XOpObject");
  if (_stObj.pParent)
    DebugPrintf("pXOpParent : %p", static_cast<const void*>(_stObj.pParent));
  else
    DebugPrintf("pXOpParent : XNIL");
  DebugDumpEnd(pcHeading);
}

void XOpObject::DeepenShallowCopy() {
  AddAttCopies();
  if (_stObj.pChildren) {
    XObject* pCopy = XObject::pDeepCopyOf(_stObj.pChildren);
    _stObj.pChildren = bIsNone(pCopy) ? nullptr : dynamic_cast<XLinkListLogged*>(pCopy);
    for (XOpObject* p = pChildListFirst(); p; p = p->pNextSibling()) p->ParentSet(this);
  }
}

void XOpObject::StoreObjData(XBStream& rStream) {
  XLink::StoreObjData(rStream);
  if (bStgNodeFormWrite(rStream)) {
    rOpHooks().LayerEnvStore(rStream, this);
    uint32_t w4Count = 0;
    for (XObject* p = pStgFirstChild(); p; p = p->pStgNextSibling())
      if (!p->bOwnStorage()) ++w4Count;
    rStream << w4Count;
    for (XObject* p = pStgFirstChild(); p; p = p->pStgNextSibling())
      if (!p->bOwnStorage()) rStream.StoreObject(p);
  } else {
    rStream.StoreObject(_stObj.pChildren ? static_cast<XObject*>(_stObj.pChildren) : pXNil());
    rStream.StoreObject(_stObj.pParent ? static_cast<XObject*>(_stObj.pParent) : pXNil());
  }
  rStream << _stObj.w4Depth;
}

void XOpObject::StoreObjData(XAStream& rStream) {
  XLink::StoreObjData(rStream);
  rStream.StoreObject(_stObj.pChildren ? static_cast<XObject*>(_stObj.pChildren) : pXNil());
  rStream.StoreObject(_stObj.pParent ? static_cast<XObject*>(_stObj.pParent) : pXNil());
  rStream << _stObj.w4Depth << NewLine;
}

XObject* XOpObject::pAddStgChildAfter(XObject* pChild, XObject* pAfter) {
  XOpObject* pC = pAsOpObject(pChild);
  if (!pC) return pChild;
  XOpObject* pA = pAsOpObject(pAfter);
  XLinkListLogged* pList = pChildListMake();
  if (pA && pA->_stObj.pParent == this)
    pList->AddAfter(pC, pA);
  else
    pList->AddLink(pC);
  pC->_stObj.pParent = this;
  return pChild;
}

XObject* XOpObject::pStgFirstChild() { return pChildListFirst(); }
XObject* XOpObject::pStgNextSibling() { return pNextSibling(); }

// ---------------------------------------------------------------- structure

XLinkListLogged* XOpObject::pChildListMake() {
  if (!_stObj.pChildren) {
    LogChange();
    _stObj.pChildren = new XLinkListLogged();
  }
  return _stObj.pChildren;
}

void XOpObject::ParentSet(XOpObject* pParent) {
  if (_stObj.pParent == pParent) return;
  LogChange();
  _stObj.pParent = pParent;
}

int XOpObject::DepthUpdate() {
  const uint32_t w4New = _stObj.pParent ? _stObj.pParent->_stObj.w4Depth + 1 : 0;
  LogChange();
  _stObj.w4Depth = w4New;
  return 1;
}

namespace {

int MaxDepthFn(XOpObject* p, void* pUser) {
  uint32_t& rMax = *static_cast<uint32_t*>(pUser);
  if (p->w4Depth() > rMax) rMax = p->w4Depth();
  return 2;
}

XOpObject* ElementOfLink(XLink* p) {
  if (!p || p == XNILLINK) return nullptr;
  return dynamic_cast<XOpObject*>(p);
}

}  // namespace

uint32_t XOpObject::iSubtreeDepth() {
  uint32_t w4Max = _stObj.w4Depth;
  ForSubtree(&MaxDepthFn, &w4Max, 1, ORDER_PRE);
  return w4Max - _stObj.w4Depth;
}

Strg XOpObject::sFriendlyName() const { return Strg(pcFriendlyName()); }

XOpObject* XOpObject::pChildListFirst() const {
  return _stObj.pChildren ? ElementOfLink(_stObj.pChildren->pFirst()) : nullptr;
}

XOpObject* XOpObject::pChildListLast() const {
  return _stObj.pChildren ? ElementOfLink(_stObj.pChildren->pLast()) : nullptr;
}

XOpObject* XOpObject::pNextSibling() const { return _stObj.pParent ? ElementOfLink(pLinkNext()) : nullptr; }

XOpObject* XOpObject::pPrevSibling() const { return _stObj.pParent ? ElementOfLink(pLinkPrev()) : nullptr; }

int32_t XOpObject::iChildCount() const { return _stObj.pChildren ? _stObj.pChildren->Size() : 0; }

// ---------------------------------------------------------------- walks

namespace {

// Whether the callback took the node from the place it had before the call:
// decided from the parent and the previous sibling alone, so that a node the
// callback freed is never touched.
struct Place {
  XOpObject* pParent = nullptr;
  XOpObject* pPrev = nullptr;
  explicit Place(XOpObject* p) : pParent(p->pXOpParent()), pPrev(p->pPrevSibling()) {}
  bool bStillHolds(XOpObject* p) const {
    if (!pParent) return true;  // a parentless root: nothing to compare with
    return pPrev ? pPrev->pNextSibling() == p : pParent->pChildListFirst() == p;
  }
};

class PostDepthIterator : public OpIterator {
 public:
  using OpIterator::OpIterator;
  int Start() override {
    if (!_pRoot) return 1;
    _pCurrent = Descend(_pRoot);
    return 0;
  }
  XOpObject* pNext() override {
    XOpObject* pNode = _pCurrent;
    if (!pNode) return nullptr;
    if (pNode == _pRoot)
      _pCurrent = nullptr;
    else if (XOpObject* pSib = pNode->pNextSibling())
      _pCurrent = Descend(pSib);
    else
      _pCurrent = pNode->pXOpParent();
    return pNode;
  }

 private:
  static XOpObject* Descend(XOpObject* p) {
    while (XOpObject* pFirst = p->pChildListFirst()) p = pFirst;
    return p;
  }
};

class PreDepthIterator : public OpIterator {
 public:
  using OpIterator::OpIterator;
  int Start() override { return _pRoot ? 0 : 1; }
  XOpObject* pNext() override {
    XOpObject* pNode = _pCurrent;
    if (!pNode) return nullptr;
    _pSkip = pAfterSubtree(pNode);
    XOpObject* pFirst = pNode->pChildListFirst();
    _pCurrent = pFirst ? pFirst : _pSkip;
    return pNode;
  }
  void Visited(XOpObject* pNode, bool bRemoved) override {
    if (!bRemoved) return;
    _pCurrent = pNode == _pRoot ? nullptr : _pSkip;
  }

 private:
  // The node after the subtree of p: a next sibling of p or of an ancestor
  // below the root.
  XOpObject* pAfterSubtree(XOpObject* p) const {
    for (XOpObject* x = p; x && x != _pRoot; x = x->pXOpParent())
      if (XOpObject* pSib = x->pNextSibling()) return pSib;
    return nullptr;
  }
  XOpObject* _pSkip = nullptr;
};

class BreadthIterator : public OpIterator {
 public:
  using OpIterator::OpIterator;
  int Start() override {
    if (!_pRoot) return 1;
    _dq.push_back(_pRoot);
    return 0;
  }
  XOpObject* pNext() override {
    if (_dq.empty()) return nullptr;
    XOpObject* pNode = _dq.front();
    _dq.pop_front();
    return pNode;
  }
  // The children are queued once the node has been visited, so that a
  // callback that erases the node takes its subtree out of the walk.
  void Visited(XOpObject* pNode, bool bRemoved) override {
    if (bRemoved) return;
    for (XOpObject* p = pNode->pChildListFirst(); p; p = p->pNextSibling()) _dq.push_back(p);
  }

 private:
  std::deque<XOpObject*> _dq;
};

// Runs a subtree walk: fn(node) answers whether to stop (and with which
// result). The nodes that do not pass the filter are handed to Visited too.
template <class Fn>
int SubtreeWalk(XOpObject* pRoot, const XClass* pFilter, int bSelf, int iOrder, Fn&& fn) {
  PostDepthIterator post(pRoot);
  PreDepthIterator pre(pRoot);
  BreadthIterator breadth(pRoot);
  OpIterator* pIt = nullptr;
  switch (iOrder) {
    case XOpObject::ORDER_POST:
      pIt = &post;
      break;
    case XOpObject::ORDER_PRE:
      pIt = &pre;
      break;
    case XOpObject::ORDER_BREADTH:
      pIt = &breadth;
      break;
    default:
      return 1;
  }
  if (pIt->Start() != 0) return 1;
  int iResult = 1;
  while (XOpObject* p = pIt->pNext()) {
    if ((!bSelf && p == pRoot) || (pFilter && !p->bIsKindOf(pFilter))) {
      pIt->Visited(p, false);
      continue;
    }
    const Place place(p);
    bool bStop = false;
    iResult = fn(p, bStop);
    pIt->Visited(p, !place.bStillHolds(p));
    if (bStop) return iResult;
  }
  return iResult;
}

// The attribute pass of one object: 1 when no attribute was visited.
int AttPass(XOpObject* p, const XClass* pAttCls, XOpObject::AttFn pfn, void* pUser, int bExact) {
  if (!pAttCls) return p->eAttIterateAny(pfn, pUser);
  return p->eAttIterate(pAttCls, pfn, pUser, bExact);
}

int AllAttsFn(XAttribute* pAtt, void* pUser) {
  auto* pPair = static_cast<std::pair<XOpObject::AttFn, void*>*>(pUser);
  pPair->first(pAtt, pPair->second);
  return 2;
}

// Calls pfn for the objects of a chain from p on (each next one taken before
// the call) that are of the filter's class, all without filter, while it
// returns 2; its last result, 1 when it was not called.
template <class Next>
int ChainOfClassWalk(XOpObject* p, Next next, const XClass* pFilter, XOpObject::ObjFn pfn, void* pUser) {
  if (!pfn) return 1;
  int iResult = 1;
  while (p) {
    XOpObject* pNext = next(p);
    if (!pFilter || p->bIsKindOf(pFilter)) {
      iResult = pfn(p, pUser);
      if (iResult != 2) return iResult;
    }
    p = pNext;
  }
  return iResult;
}

}  // namespace

int XOpObject::ForChildrenOfClass(const XClass* pFilter, ObjFn pfn, void* pUser) {
  return ChainOfClassWalk(pChildListFirst(), [](XOpObject* p) { return p->pNextSibling(); }, pFilter, pfn, pUser);
}

void XOpObject::ForAllChildren(ObjFn pfn, void* pUser) {
  if (!pfn) return;
  XOpObject* p = pChildListFirst();
  while (p) {
    XOpObject* pNext = p->pNextSibling();
    pfn(p, pUser);
    p = pNext;
  }
}

int XOpObject::ForSubtreeOfClass(const XClass* pFilter, ObjFn pfn, void* pUser, int bSelf, int iOrder) {
  if (!pfn) return 1;
  return SubtreeWalk(this, pFilter, bSelf, iOrder, [&](XOpObject* p, bool& rbStop) {
    const int i = pfn(p, pUser);
    rbStop = i != 2;
    return i;
  });
}

void XOpObject::ForSubtree(ObjFn pfn, void* pUser, int bSelf, int iOrder) {
  if (!pfn) return;
  SubtreeWalk(this, nullptr, bSelf, iOrder, [&](XOpObject* p, bool&) {
    pfn(p, pUser);
    return 2;
  });
}

int XOpObject::ForParentsOfClass(const XClass* pFilter, ObjFn pfn, void* pUser) {
  return ChainOfClassWalk(_stObj.pParent, [](XOpObject* p) { return p->_stObj.pParent; }, pFilter, pfn, pUser);
}

void XOpObject::ForAllParents(ObjFn pfn, void* pUser) {
  if (!pfn) return;
  for (XOpObject* p = _stObj.pParent; p; p = p->_stObj.pParent) pfn(p, pUser);
}

int XOpObject::ForChildAttsOfClass(const XClass* pFilter, const XClass* pAttCls, AttFn pfn, void* pUser, int bExact) {
  if (!pfn) return 1;
  int iResult = 1;
  XOpObject* p = pChildListFirst();
  while (p) {
    XOpObject* pNext = p->pNextSibling();
    if (!pFilter || p->bIsKindOf(pFilter)) {
      iResult = AttPass(p, pAttCls, pfn, pUser, bExact);
      if (iResult != 2 && iResult != 1) return iResult;
    }
    p = pNext;
  }
  return iResult;
}

int XOpObject::ForChildAtts(const XClass* pAttCls, AttFn pfn, void* pUser, int bExact) {
  return ForChildAttsOfClass(nullptr, pAttCls, pfn, pUser, bExact);
}

void XOpObject::ForAllChildAtts(AttFn pfn, void* pUser) {
  if (!pfn) return;
  std::pair<AttFn, void*> pair(pfn, pUser);
  for (XOpObject* p = pChildListFirst(); p;) {
    XOpObject* pNext = p->pNextSibling();
    p->AttForEach(&AllAttsFn, &pair);
    p = pNext;
  }
}

int XOpObject::ForSubtreeAttsOfClass(const XClass* pFilter, const XClass* pAttCls, AttFn pfn, void* pUser, int bExact,
                                     int bSelf, int iOrder) {
  if (!pfn) return 1;
  return SubtreeWalk(this, pFilter, bSelf, iOrder, [&](XOpObject* p, bool& rbStop) {
    const int i = AttPass(p, pAttCls, pfn, pUser, bExact);
    rbStop = i != 2 && i != 1;
    return i;
  });
}

int XOpObject::ForSubtreeAtts(const XClass* pAttCls, AttFn pfn, void* pUser, int bExact, int bSelf, int iOrder) {
  return ForSubtreeAttsOfClass(nullptr, pAttCls, pfn, pUser, bExact, bSelf, iOrder);
}

void XOpObject::ForAllSubtreeAtts(AttFn pfn, void* pUser, int bSelf, int iOrder) {
  if (!pfn) return;
  std::pair<AttFn, void*> pair(pfn, pUser);
  SubtreeWalk(this, nullptr, bSelf, iOrder, [&](XOpObject* p, bool&) {
    p->AttForEach(&AllAttsFn, &pair);
    return 2;
  });
}

int XOpObject::ForParentAttsOfClass(const XClass* pFilter, const XClass* pAttCls, AttFn pfn, void* pUser, int bExact) {
  if (!pfn) return 1;
  int iResult = 1;
  XOpObject* p = _stObj.pParent;
  while (p) {
    XOpObject* pNext = p->_stObj.pParent;
    if (!pFilter || p->bIsKindOf(pFilter)) {
      iResult = AttPass(p, pAttCls, pfn, pUser, bExact);
      if (iResult != 2 && iResult != 1) return iResult;
    }
    p = pNext;
  }
  return iResult;
}

int XOpObject::ForParentAtts(const XClass* pAttCls, AttFn pfn, void* pUser, int bExact) {
  if (!pfn) return 1;
  int iResult = 1;
  for (XOpObject* p = _stObj.pParent; p; p = p->_stObj.pParent) {
    iResult = AttPass(p, pAttCls, pfn, pUser, bExact);
    if (iResult != 2 && iResult != 1) return iResult;
  }
  return iResult;
}

void XOpObject::ForAllParentAtts(AttFn pfn, void* pUser) {
  if (!pfn) return;
  std::pair<AttFn, void*> pair(pfn, pUser);
  for (XOpObject* p = _stObj.pParent; p; p = p->_stObj.pParent) p->AttForEach(&AllAttsFn, &pair);
}

// ---------------------------------------------------------------- tree edits

void XOpObject::LinkAttsNotify(XOpObject* pChild, int iMode, bool bChildToo) {
  if (bChildToo) pChild->AttParentChange(iMode, this);
  AttChildChange(iMode, pChild);
}

namespace {

// A child that would close a cycle (the parent itself or one of its
// ancestors) or that is no object at all is refused.
bool bChildRefused(XOpObject* pParent, XOpObject* pChild, const char* pcOperation) {
  bool bRefused = pChild == nullptr;
  for (XOpObject* p = pParent; p && !bRefused; p = p->pXOpParent()) bRefused = p == pChild;
  if (bRefused) {
    Strg sDetail("XOpObject::");
    sDetail += pcOperation;
    sDetail += ":\tchild is the parent itself or one of its ancestors";
    XERROR(XOpObject::PC_MODULE, 1, ErrInternalPreCondition, sDetail);
  }
  return bRefused;
}

}  // namespace

int XOpObject::AddChild(XOpObject* pChild) {
  if (bChildRefused(this, pChild, "AddChild")) return 1;
  if (pChild->_stObj.pParent == this) return 0;
  LogChange();
  intptr_t iHookData = 0;
  pChild->UnhookNode(this, iHookData);
  if (pChild->_stObj.pParent) pChild->_stObj.pParent->UnhookChild(pChild, 0);
  pChildListMake()->AddLink(pChild);
  pChild->ParentSet(this);
  LinkAttsNotify(pChild, 0, true);
  pChild->DepthUpdateAll(this, iHookData);
  return 0;
}

int XOpObject::InsertChild(XOpObject* pChild, XObject* pAfter) {
  if (bChildRefused(this, pChild, "InsertChild")) return 1;
  if (pChild->_stObj.pParent == this) return 0;
  XOpObject* pA = pAsOpObject(pAfter);
  if (pA && pA->_stObj.pParent != this) {
    XERROR(PC_MODULE, 2, ErrInternalPreCondition, "XOpObject::InsertChild:\tsibling is no child of this object");
    return 1;
  }
  LogChange();
  intptr_t iHookData = 0;
  pChild->UnhookNode(this, iHookData);
  if (pChild->_stObj.pParent) pChild->_stObj.pParent->UnhookChild(pChild, 0);
  XLinkListLogged* pList = pChildListMake();
  if (pA)
    pList->AddAfter(pChild, pA);
  else
    pList->AddFirst(pChild);
  pChild->ParentSet(this);
  LinkAttsNotify(pChild, 0, false);
  pChild->DepthUpdateAll(this, iHookData);
  return 0;
}

int XOpObject::UnhookChild(XOpObject* pChild, int bHooks) {
  if (!pChild || pChild->_stObj.pParent != this || !_stObj.pChildren) return 1;
  LogChange();
  intptr_t iHookData = 0;
  if (bHooks) pChild->UnhookNode(nullptr, iHookData);
  _stObj.pChildren->RemoveLink(pChild);
  pChild->ParentSet(nullptr);
  LinkAttsNotify(pChild, 1, true);
  if (bHooks) pChild->DepthUpdateAll(nullptr, iHookData);
  return 0;
}

int XOpObject::DetachChild(XOpObject* pChild, XOpObject*& rpPrev) {
  rpPrev = nullptr;
  if (pChild && pChild->_stObj.pParent == this) rpPrev = pChild->pPrevSibling();
  return UnhookChild(pChild, 1);
}

void XOpObject::UnhookNode(XOpObject*, intptr_t&) {}

namespace {
int DepthFn(XOpObject* p, void*) {
  p->DepthUpdate();
  return 2;
}
}  // namespace

void XOpObject::DepthUpdateAll(XOpObject*, intptr_t) { ForSubtree(&DepthFn, nullptr, 1, ORDER_PRE); }

int XOpObject::eAttQuery(int iFlag) {
  OpHooks& rHooks = rOpHooks();
  const XClass* pCls = rHooks.pConditionClass();
  if (!pCls) return 1;
  struct Ctx {
    OpHooks* pHooks;
    int iFlag;
    int iResult;
  } ctx{&rHooks, iFlag, 1};
  AttIterateAll(
      pCls,
      [](XAttribute* pAtt, void* pUser) {
        auto* c = static_cast<Ctx*>(pUser);
        if (c->pHooks->eConditionReEvaluate(pAtt, c->iFlag) == 0) c->iResult = 0;
        return 2;
      },
      &ctx, 0);
  return ctx.iResult;
}

Strg XOpObject::sDescName() const { return sFriendlyName(); }
int XOpObject::eDescNameSet(const char*) { return 0; }
int XOpObject::bDescNameEditable() const { return 0; }

int XOpObject::ParentChange(XOpObject* pNewParent) {
  if (pNewParent == _stObj.pParent) return 0;
  if (!pNewParent) {
    if (_stObj.pParent) _stObj.pParent->UnhookChild(this, 1);
    return 0;
  }
  pNewParent->AddChild(this);
  return 0;
}

int XOpObject::bContains(const XObject* pObject) const {
  if (bIsNone(pObject) || !_stObj.pParent) return 0;
  const XOpObject* pTarget = dynamic_cast<const XOpObject*>(pObject);
  if (!pTarget) return 0;
  for (const XOpObject* p = pTarget; p; p = p->pOwnerUp())
    if (p == this) return 1;
  return 0;
}

int XOpObject::bHasAncestor(const XObject* pObject) {
  struct Ctx {
    const XObject* p;
  } ctx{pObject};
  return ForParentsOfClass(
             nullptr, [](XOpObject* p, void* pUser) { return p == static_cast<Ctx*>(pUser)->p ? 3 : 2; }, &ctx) == 3;
}

// ---------------------------------------------------------------- erase and images

int XOpObject::Erase() {
  --ri4InstanceCount();
  AttDeleteAll();
  if (_stObj.pChildren) {
    while (XOpObject* pChild = pChildListFirst()) {
      XOpObject* pBefore = pChild;
      if (pChild->Erase()) delete pChild;
      // A child whose erase left it in the list would loop for ever.
      if (pChildListFirst() == pBefore) {
        XERROR(PC_MODULE, 3, ErrInternalInconsistent, "XOpObject::Erase:\tchild stayed in the list");
        UnhookChild(pBefore, 1);
      }
    }
    XLinkListLogged* pList = _stObj.pChildren;
    LogChange();
    _stObj.pChildren = nullptr;
    if (pList->Erase()) delete pList;
  }
  if (_stObj.pParent) _stObj.pParent->UnhookChild(this, 1);
  return XLink::Erase();
}

void XOpObject::LogExtra1(void*) {
  OpHooks& rHooks = rOpHooks();
  const XClass* pCls = rHooks.pGrfAttClass();
  if (!pCls) return;
  AttIterateAll(
      pCls,
      [](XAttribute* pAtt, void* pUser) {
        static_cast<OpHooks*>(pUser)->GrfRemove(pAtt);
        return 2;
      },
      &rHooks, 0);
}

const void* XOpObject::pRawImageStart() const { return static_cast<const XLink*>(this); }

uint32_t XOpObject::w4RawImageSize() const {
  return static_cast<uint32_t>(reinterpret_cast<const char*>(&_stObj) -
                               static_cast<const char*>(pRawImageStart()));
}

LogMemHandle& XOpObject::SaveImage(LogMemHandle& rHandle) {
  ImageSaveBegin();
  OpImageSave(rHandle, pRawImageStart(), w4RawImageSize(), [this](OpImageIo& rIo) { ImageState(rIo); });
  ImageSaveEnd();
  return rHandle;
}

void XOpObject::RestoreImage(const LogMemHandle& rHandle) {
  ImageRestoreBegin();
  if (!OpImageRestore(rHandle, const_cast<void*>(pRawImageStart()), w4RawImageSize(),
                      [this](OpImageIo& rIo) { ImageState(rIo); }))
    XERROR(PC_MODULE, 4, ErrInternalInconsistent, "XOpObject::RestoreImage:\timage shorter than the state");
  ImageRestoreEnd();
}
