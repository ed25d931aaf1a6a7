#include "kernel/syskernel/xobject/XTree.h"

#include <algorithm>
#include <vector>

#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/system/XStr.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XValue.h"

XCLASS_DEFINE(XNode, "XNode", XLink, 1);
XCLASS_DEFINE(XSignaler, "XSignaler", XObject, 1);

namespace {

constexpr const char* PC_MODULE = "cpp\\kernel\\syskernel\\xobject\\src\\XNode";

int32_t g_iLiveNodes = 0;

}  // namespace

// ---------------------------------------------------------------- life

XNode::XNode(XNode* pParent, XClass* pCls) : XLink(pCls), _pOpParent(XNILLINK), _iDepth(0) {
  ++g_iLiveNodes;
  if (pParent) SetParent(pParent);
}

template <class S>
void XNode::ReadNode(S& rStream) {
  XObject* pParent = rStream.ReadObj(XNode::ClassObj());
  if (pParent && !pParent->bIsNil()) {
    XNode* pNode = dynamic_cast<XNode*>(pParent);
    if (!pNode) XStream::FatalError(Strg("XNode: stored parent is no node (") + pParent->pcClassName() + ")");
    _pOpParent = pNode;
  }
  uint32_t w4Depth = 0;
  rStream >> w4Depth;
  _iDepth = static_cast<int32_t>(w4Depth);
}

XNode::XNode(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : XLink(rStream, w2Version, pCls),
      _pOpParent(XNILLINK),
      _lstChildren(rStream, 0xFFFF, XLinkList::ClassObj()),
      _iDepth(0) {
  ++g_iLiveNodes;
  ReadNode(rStream);
}

XNode::XNode(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : XLink(rStream, w2Version, pCls),
      _pOpParent(XNILLINK),
      _lstChildren(rStream, 0xFFFF, XLinkList::ClassObj()),
      _iDepth(0) {
  ++g_iLiveNodes;
  ReadNode(rStream);
}

XNode::~XNode() {
  // A node destroyed without leaving its tree first leaves no pointers to
  // itself behind: it leaves its parent, and its children become roots.
  // A node that the undo history frees (marked dead before the delete) may
  // hold links of a discarded version: the live tree no longer names it, so
  // it touches nothing.
  if (eLog() == LOG_UNDEFINED) return;
  if (pParent()) Detach();
  while (_lstChildren.Size() > 0) {
    const int32_t iCount = _lstChildren.Size();
    XLink* pLink = _lstChildren.pFirst();
    XNode* pChild = pNodeOf(pLink);
    if (pChild && pChild->pParent() == this) pChild->Detach();
    else _lstChildren.RemoveLink(pLink);
    if (_lstChildren.Size() >= iCount) break;  // a damaged chain (reported)
  }
}

int32_t XNode::iLiveNodes() { return g_iLiveNodes; }

XNode* XNode::pNodeOf(XLink* pLink) {
  if (!pLink || pLink == XNILLINK) return nullptr;
  return dynamic_cast<XNode*>(pLink);
}

XNode* XNode::pParent() const { return pNodeOf(_pOpParent); }

// ---------------------------------------------------------------- XObject and Loggable

void XNode::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  if (XNode* pNode = pParent()) DebugPrintf("pOpParent : %s", XPtrFormat(pNode).pc());
  else DebugPrintf("pOpParent : NILNODE");
  PrintTail(pcHeading);
}

void XNode::StoreObjData(XBStream& rStream) {
  XLink::StoreObjData(rStream);
  rStream.StoreObjNoRef(&_lstChildren);
  // A root's parent is stored as the nil object.
  XNode* pNode = pParent();
  rStream.StoreObject(pNode ? static_cast<XObject*>(pNode) : pXNil());
  rStream << static_cast<uint32_t>(_iDepth);
}

void XNode::StoreObjData(XAStream& rStream) {
  XLink::StoreObjData(rStream);
  rStream.StoreObjNoRef(&_lstChildren);
  XNode* pNode = pParent();
  rStream.StoreObject(pNode ? static_cast<XObject*>(pNode) : pXNil());
  rStream << static_cast<uint32_t>(_iDepth) << NewLine;
}

int XNode::Erase() {
  --g_iLiveNodes;
  if (XNode* pNode = pParent()) {
    LogChange();
    pNode->LogChange();
    pNode->_lstChildren.RemoveLink(this);
    _pOpParent = XNILLINK;
    _iDepth = 0;
  }
  // Every child leaves this list through its own Erase.
  while (_lstChildren.Size() > 0) {
    const int32_t iCount = _lstChildren.Size();
    XLink* pLink = _lstChildren.pFirst();
    XNode* pChild = pNodeOf(pLink);
    if (pChild && pChild->pParent() == this) {
      if (pChild->Erase()) delete pChild;
    } else {
      // A link that is no child node of this one leaves the list here.
      LogChange();
      _lstChildren.RemoveLink(pLink);
      if (_lstChildren.Size() < iCount && !pChild) DeleteIfAllowed(pLink);
    }
    if (_lstChildren.Size() >= iCount) break;  // a damaged chain (reported)
  }
  return XLink::Erase();
}

// ---------------------------------------------------------------- linking

void XNode::SetParent(XNode* pParentNew) { LinkChildOf(pParentNew, nullptr); }

void XNode::AddChild(XNode* pChild) {
  if (pChild) pChild->SetParent(this);
}

void XNode::InsertChildAfter(XNode* pChild, XNode* pAfter) {
  if (pChild) pChild->LinkChildOf(this, pAfter);
}

void XNode::LinkChildOf(XNode* pParentNew, XNode* pAfter) {
  if (pParentNew == pParent()) return;
  // A node cannot become a child of itself or of a node of its own subtree.
  for (XNode* p = pParentNew; p; p = p->pParent()) {
    if (p == this) {
      XERROR(PC_MODULE, 0, ErrInternalPreCondition, ">>> XNode::SetParent\tERROR - parent lies in the node's own subtree");
      return;
    }
  }
  Detach();
  LogChange();
  if (pParentNew) {
    _pOpParent = pParentNew;
    pParentNew->LogChange();
    if (pAfter && pAfter != this && pAfter->pParent() == pParentNew) pParentNew->_lstChildren.AddAfter(this, pAfter);
    else pParentNew->_lstChildren.AddLink(this);
  } else {
    _pOpParent = XNILLINK;
  }
  SubtreeDepthUpdate();
}

void XNode::Detach() {
  XNode* pNode = pParent();
  if (!pNode) return;
  LogChange();
  pNode->LogChange();
  pNode->_lstChildren.RemoveLink(this);
  _pOpParent = XNILLINK;
  _iDepth = 0;
}

void XNode::SubtreeDepthUpdate() {
  LOCAL_PreDepthIterator iter(this);
  if (iter.Reset()) return;
  while (XNode* pNode = iter.pNext()) pNode->DepthUpdate();
}

// ---------------------------------------------------------------- structure

int XNode::DepthUpdate() {
  LogChange();
  XNode* pNode = pParent();
  _iDepth = pNode ? pNode->_iDepth + 1 : 0;
  return 1;
}

int XNode::iSubtreeDepth() {
  int32_t iMax = _iDepth;
  LOCAL_PreDepthIterator iter(this);
  if (iter.Reset()) return 0;
  while (XNode* pNode = iter.pNext()) iMax = std::max(iMax, pNode->_iDepth);
  return iMax - _iDepth;
}

XNode* XNode::pFirstChild() const {
  const XLink* pNil = XNILLINK;
  for (XLink* pLink = _lstChildren.pFirst(); pLink && pLink != pNil; pLink = pLink->pLinkNext()) {
    if (XNode* pNode = pNodeOf(pLink)) return pNode;
  }
  return nullptr;
}

XNode* XNode::pNextSibling() const {
  if (!pParent() || !bIsChained()) return nullptr;
  const XLink* pNil = XNILLINK;
  for (XLink* pLink = pLinkNext(); pLink && pLink != pNil; pLink = pLink->pLinkNext()) {
    if (XNode* pNode = pNodeOf(pLink)) return pNode;
  }
  return nullptr;
}

// ---------------------------------------------------------------- walks

int XNode::ForChildrenOfClass(const XClass* pCls, XNodeWalkFn pfn, void* pData) {
  if (!pfn) return 1;
  int iResult = 1;
  const XLink* pNil = XNILLINK;
  XLink* pLink = _lstChildren.pFirst();
  while (pLink && pLink != pNil) {
    XLink* pNext = pLink->pLinkNext();
    XNode* pNode = pNodeOf(pLink);
    if (pNode && (!pCls || pNode->bIsKindOf(pCls))) {
      iResult = pfn(pNode, pData);
      if (iResult != 2) return iResult;
    }
    pLink = pNext;
  }
  return iResult;
}

void XNode::ForAllChildren(XNodeWalkFn pfn, void* pData) {
  if (!pfn) return;
  const XLink* pNil = XNILLINK;
  XLink* pLink = _lstChildren.pFirst();
  while (pLink && pLink != pNil) {
    XLink* pNext = pLink->pLinkNext();
    if (XNode* pNode = pNodeOf(pLink)) pfn(pNode, pData);
    pLink = pNext;
  }
}

namespace {

// Runs a subtree walk over the iterator; bStop: a result other than 2 ends it.
int SubtreeWalk(LOCAL_TreeIterator& rIter, XNode* pStart, const XClass* pCls, XNodeWalkFn pfn, void* pData,
                int bIncludeStart, bool bStop) {
  if (rIter.Reset()) return 1;
  int iResult = 1;
  while (XNode* pNode = rIter.pNext()) {
    if (pNode == pStart && !bIncludeStart) continue;
    if (pCls && !pNode->bIsKindOf(pCls)) continue;
    const int iCall = pfn(pNode, pData);
    if (!bStop) continue;
    iResult = iCall;
    if (iResult != 2) return iResult;
  }
  return iResult;
}

int SubtreeWalkOfType(XNode* pStart, const XClass* pCls, XNodeWalkFn pfn, void* pData, int bIncludeStart,
                      int iWalkType, bool bStop) {
  switch (iWalkType) {
    case WALK_POST_ORDER: {
      LOCAL_PostDepthIterator iter(pStart);
      return SubtreeWalk(iter, pStart, pCls, pfn, pData, bIncludeStart, bStop);
    }
    case WALK_PRE_ORDER: {
      LOCAL_PreDepthIterator iter(pStart);
      return SubtreeWalk(iter, pStart, pCls, pfn, pData, bIncludeStart, bStop);
    }
    case WALK_BREADTH_FIRST: {
      LOCAL_BreadthIterator iter(pStart);
      return SubtreeWalk(iter, pStart, pCls, pfn, pData, bIncludeStart, bStop);
    }
    default:
      return 1;
  }
}

}  // namespace

int XNode::ForSubtreeOfClass(const XClass* pCls, XNodeWalkFn pfn, void* pData, int bIncludeStart, int iWalkType) {
  if (!pfn) return 1;
  return SubtreeWalkOfType(this, pCls, pfn, pData, bIncludeStart, iWalkType, true);
}

void XNode::ForSubtree(XNodeWalkFn pfn, void* pData, int bIncludeStart, int iWalkType) {
  if (!pfn) return;
  SubtreeWalkOfType(this, nullptr, pfn, pData, bIncludeStart, iWalkType, false);
}

int XNode::ForAncestorsOfClass(const XClass* pCls, XNodeWalkFn pfn, void* pData) {
  if (!pfn) return 1;
  int iResult = 1;
  XNode* pNode = pParent();
  while (pNode) {
    XNode* pNext = pNode->pParent();
    if (!pCls || pNode->bIsKindOf(pCls)) {
      iResult = pfn(pNode, pData);
      if (iResult != 2) return iResult;
    }
    pNode = pNext;
  }
  return iResult;
}

void XNode::ForAncestors(XNodeWalkFn pfn, void* pData) {
  if (!pfn) return;
  XNode* pNode = pParent();
  while (pNode) {
    XNode* pNext = pNode->pParent();
    pfn(pNode, pData);
    pNode = pNext;
  }
}

void XNode::CompareChildren(const XNodeCompareRecord& rRecord) {
  if (!rRecord.pfnOrder) return;
  auto fnChildren = [](const XNode* pNode) {
    std::vector<XNode*> v;
    if (!pNode) return v;
    const XLink* pNil = XNILLINK;
    for (XLink* pLink = pNode->_lstChildren.pFirst(); pLink && pLink != pNil; pLink = pLink->pLinkNext()) {
      if (XNode* pChild = pNodeOf(pLink)) v.push_back(pChild);
    }
    return v;
  };
  auto fnLess = [&rRecord](XNode* a, XNode* b) { return rRecord.pfnOrder(a, b, rRecord.pData); };
  std::vector<XNode*> vHere = fnChildren(this);
  std::vector<XNode*> vThere = fnChildren(rRecord.pOther);
  std::stable_sort(vHere.begin(), vHere.end(), fnLess);
  std::stable_sort(vThere.begin(), vThere.end(), fnLess);
  std::vector<XNode*> vOnlyHere;
  std::vector<XNode*> vOnlyThere;
  std::vector<XNode*> vBoth;
  std::set_difference(vHere.begin(), vHere.end(), vThere.begin(), vThere.end(), std::back_inserter(vOnlyHere), fnLess);
  std::set_difference(vThere.begin(), vThere.end(), vHere.begin(), vHere.end(), std::back_inserter(vOnlyThere), fnLess);
  std::set_intersection(vHere.begin(), vHere.end(), vThere.begin(), vThere.end(), std::back_inserter(vBoth), fnLess);
  if (rRecord.pfnOnlyHere) {
    for (XNode* pNode : vOnlyHere) rRecord.pfnOnlyHere(pNode, rRecord.pData);
  }
  if (rRecord.pfnOnlyThere) {
    for (XNode* pNode : vOnlyThere) rRecord.pfnOnlyThere(pNode, rRecord.pData);
  }
  if (rRecord.pfnBoth) {
    for (XNode* pNode : vBoth) rRecord.pfnBoth(pNode, rRecord.pData);
  }
}

// ---------------------------------------------------------------- iterators

XNode* LOCAL_TreeIterator::pLeftmostLeaf(XNode* pNode) {
  while (XNode* pChild = pNode->pFirstChild()) pNode = pChild;
  return pNode;
}

int LOCAL_PreDepthIterator::Reset() {
  _pCurrent = _pStart;
  return _pStart ? 0 : 1;
}

XNode* LOCAL_PreDepthIterator::pNext() {
  XNode* pNode = _pCurrent;
  if (!pNode) return nullptr;
  if (XNode* pChild = pFirstChildOf(pNode)) {
    _pCurrent = pChild;
    return pNode;
  }
  // Up to the nearest node (this one first) with a next sibling; the way up
  // ends at the start node or at a root.
  _pCurrent = nullptr;
  for (XNode* pUp = pNode; pUp && pUp != _pStart; pUp = pParentOf(pUp)) {
    if (XNode* pSibling = pNextSiblingOf(pUp)) {
      _pCurrent = pSibling;
      break;
    }
  }
  return pNode;
}

int LOCAL_PostDepthIterator::Reset() {
  if (!_pStart) return 1;
  _pCurrent = pLeftmostLeaf(_pStart);
  return 0;
}

XNode* LOCAL_PostDepthIterator::pNext() {
  XNode* pNode = _pCurrent;
  if (!pNode) return nullptr;
  if (pNode == _pStart) {
    _pCurrent = nullptr;
  } else if (XNode* pSibling = pNextSiblingOf(pNode)) {
    _pCurrent = pLeftmostLeaf(pSibling);
  } else {
    _pCurrent = pParentOf(pNode);
  }
  return pNode;
}

int LOCAL_BreadthIterator::Reset() {
  _dqQueue.clear();
  if (!_pStart) return 1;
  _dqQueue.push_front(_pStart);
  return 0;
}

XNode* LOCAL_BreadthIterator::pNext() {
  if (_dqQueue.empty()) return nullptr;
  XNode* pNode = _dqQueue.front();
  _dqQueue.pop_front();
  for (XNode* pChild = pFirstChildOf(pNode); pChild; pChild = pNextSiblingOf(pChild)) _dqQueue.push_back(pChild);
  _pCurrent = pNode;
  return pNode;
}

// ---------------------------------------------------------------- XSignaler

XSignaler::XSignaler(XClass* pCls) : XObject(pCls) {}
XSignaler::~XSignaler() = default;

void XSignaler::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}
