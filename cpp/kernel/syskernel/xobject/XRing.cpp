#include "kernel/syskernel/xobject/XRing.h"

#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/system/XStr.h"

// ---------------------------------------------------------------- BiRLink

BiRLink::BiRLink() : _pBiRLinkRight(this), _pBiRLinkUp(this) {}

BiRLink::BiRLink(const BiRLink& rOther) : Loggable(rOther), _pBiRLinkRight(this), _pBiRLinkUp(this) {}

BiRLink::~BiRLink() = default;

void BiRLink::Print(const char* pcHeading) const {
  DebugDumpBegin(pcHeading);
  DebugPrintf("# BiRLink");
  DebugPrintf("_pBiRLinkRight=%s", XPtrFormat(_pBiRLinkRight).pc());
  DebugPrintf("_pBiRLinkUp   =%s", XPtrFormat(_pBiRLinkUp).pc());
  DebugDumpEnd(pcHeading);
}

void BiRLink::BiRLinkSet(BiRLink* pRight, BiRLink* pUp) {
  LogChange();
  _pBiRLinkRight = pRight ? pRight : this;
  _pBiRLinkUp = pUp ? pUp : this;
}

BiRLink* BiRLink::pPredRight() const {
  const BiRLink* p = this;
  while (p->_pBiRLinkRight != this) p = p->_pBiRLinkRight;
  return const_cast<BiRLink*>(p);
}

BiRLink* BiRLink::pPredUp() const {
  const BiRLink* p = this;
  while (p->_pBiRLinkUp != this) p = p->_pBiRLinkUp;
  return const_cast<BiRLink*>(p);
}

BiRLink* BiRLink::AppendRight(BiRLink* p) {
  if (!p) return nullptr;
  BiRLink* pOld = _pBiRLinkRight;
  LogChange();
  _pBiRLinkRight = p;
  p->LogChange();
  p->_pBiRLinkRight = pOld;
  return p;
}

BiRLink* BiRLink::AppendUp(BiRLink* p) {
  if (!p) return nullptr;
  BiRLink* pOld = _pBiRLinkUp;
  LogChange();
  _pBiRLinkUp = p;
  p->LogChange();
  p->_pBiRLinkUp = pOld;
  return p;
}

BiRLink* BiRLink::PrependRight(BiRLink* p) {
  if (!p) return nullptr;
  pPredRight()->AppendRight(p);
  return p;
}

BiRLink* BiRLink::PrependUp(BiRLink* p) {
  if (!p) return nullptr;
  pPredUp()->AppendUp(p);
  return p;
}

BiRLink* BiRLink::pDetachRight(BiRLink* pPred) {
  if (!pPred) pPred = pPredRight();
  if (_pBiRLinkRight == this) return this;
  pPred->LogChange();
  pPred->_pBiRLinkRight = _pBiRLinkRight;
  LogChange();
  _pBiRLinkRight = this;
  return pPred;
}

BiRLink* BiRLink::pDetachUp(BiRLink* pPred) {
  if (!pPred) pPred = pPredUp();
  if (_pBiRLinkUp == this) return this;
  pPred->LogChange();
  pPred->_pBiRLinkUp = _pBiRLinkUp;
  LogChange();
  _pBiRLinkUp = this;
  return pPred;
}

void BiRLink::InsertRingRight(BiRLink* p, BiRLink* pLast) {
  if (!p) return;
  if (!pLast) pLast = p->pPredRight();
  BiRLink* pOld = _pBiRLinkRight;
  LogChange();
  _pBiRLinkRight = p;
  pLast->LogChange();
  pLast->_pBiRLinkRight = pOld;
}

void BiRLink::InsertRingUp(BiRLink* p, BiRLink* pLast) {
  if (!p) return;
  if (!pLast) pLast = p->pPredUp();
  BiRLink* pOld = _pBiRLinkUp;
  LogChange();
  _pBiRLinkUp = p;
  pLast->LogChange();
  pLast->_pBiRLinkUp = pOld;
}

void BiRLink::SwapUp(BiRLink* a, BiRLink* b) {
  if (!a || !b) return;
  BiRLink* pUpA = a->_pBiRLinkUp;
  BiRLink* pUpB = b->_pBiRLinkUp;
  a->LogChange();
  a->_pBiRLinkUp = pUpB;
  b->LogChange();
  b->_pBiRLinkUp = pUpA;
}

void BiRLink::RotateUp(BiRLink* a, BiRLink* b) {
  if (!a || !b || a == b) return;
  BiRLink* pUpA = a->_pBiRLinkUp;
  BiRLink* pUpB = b->_pBiRLinkUp;
  BiRLink* pUpThis = _pBiRLinkUp;
  a->LogChange();
  a->_pBiRLinkUp = pUpB;
  b->LogChange();
  b->_pBiRLinkUp = pUpThis;
  LogChange();
  _pBiRLinkUp = pUpA;
}

// ---------------------------------------------------------------- QueueP

namespace {
constexpr const char* PC_MODULE_QUEUE = "cpp\\kernel\\syskernel\\xobject\\src\\QueueP";
}

QueueP::~QueueP() {
  while (_pLast) {
    Node* pNode = _pLast;
    _pLast = pNode->pPrev;
    delete pNode;
  }
  _pFirst = nullptr;
  _w4Count = 0;
}

void QueueP::Put(void* pItem) {
  auto* pNode = new Node{pItem, _pLast, nullptr};
  if (_pLast) _pLast->pNext = pNode;
  _pLast = pNode;
  if (!_pFirst) _pFirst = pNode;
  ++_w4Count;
}

void* QueueP::pFirstItem() const {
  if (!_pFirst) {
    XERROR(PC_MODULE_QUEUE, 136, ErrInternalInconsistent, "Queue already empty");
    return nullptr;
  }
  return _pFirst->pItem;
}

void* QueueP::pGet() {
  if (!_pFirst) {
    XERROR(PC_MODULE_QUEUE, 90, ErrInternalInconsistent, "Queue already empty");
    return nullptr;
  }
  Node* pNode = _pFirst;
  void* pItem = pNode->pItem;
  _pFirst = pNode->pNext;
  if (_pFirst) _pFirst->pPrev = nullptr;
  else _pLast = nullptr;
  delete pNode;
  --_w4Count;
  return pItem;
}

// ---------------------------------------------------------------- GenericList

GenericList::ListNode::~ListNode() = default;

GenericList::~GenericList() {
  while (!LinkList::bIsEmpty()) delete RemoveLastNode();
}

GenericList::ListNode* GenericList::RemoveLastNode() {
  Link* pLink = LinkList::pLast();
  LinkList::Remove(pLink);
  return static_cast<ListNode*>(pLink);
}

void GenericList::Add(void* pPayload) { LinkList::Add(new ListNode(pPayload)); }

void* GenericList::pAt(uint32_t wIndex) const {
  auto* pNode = static_cast<ListNode*>(LinkList::operator[](wIndex));
  return pNode ? pNode->pPayload() : nullptr;
}

void* GenericList::pRemove(void* pPayload) {
  for (Link* pLink = LinkList::pFirst(); pLink; pLink = pLink->pNext()) {
    auto* pNode = static_cast<ListNode*>(pLink);
    if (pNode->pPayload() == pPayload) {
      LinkList::Remove(pNode);
      delete pNode;
      return pPayload;
    }
  }
  return nullptr;
}

void* GenericList::pRemoveFirst() {
  if (LinkList::bIsEmpty()) return nullptr;
  Link* pLink = LinkList::pFirst();
  LinkList::Remove(pLink);
  auto* pNode = static_cast<ListNode*>(pLink);
  void* pPayload = pNode->pPayload();
  delete pNode;
  return pPayload;
}

void* GenericList::pRemoveLast() {
  if (LinkList::bIsEmpty()) return nullptr;
  ListNode* pNode = RemoveLastNode();
  void* pPayload = pNode->pPayload();
  delete pNode;
  return pPayload;
}
