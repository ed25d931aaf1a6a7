// Intrusive doubly linked lists.
#include "kernel/syskernel/system/LinkList.h"

#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/system/XStr.h"

namespace {
constexpr const char* kModule = "LinkList";
}

Link::~Link() = default;

void Link::Dump(const char* pcTitle) const {
  DebugDumpBegin(pcTitle);
  DebugPrintf("# Link");
  DebugPrintf("this=%s", XPtrFormat(this).pc());
  DebugPrintf("_pLinkNext=%s", XPtrFormat(_pLinkNext).pc());
  DebugPrintf("_pLinkPrev=%s", XPtrFormat(_pLinkPrev).pc());
  DebugDumpEnd(pcTitle);
}

LinkList::~LinkList() = default;

// A link counts as linked when its next pointer is set.
bool LinkList::bLinkCheck(const Link* pLink, const char* pcOperation) const {
  if (!pLink) {
    XERROR(kModule, 636, ErrInternalIllegal, Strg(pcOperation) + " / Null Link");
    return false;
  }
  if (pLink->_pLinkNext) {
    XERROR(kModule, 636, ErrInternalIllegal, Strg(pcOperation) + " / Try to Double Link");
    return false;
  }
  return true;
}

Link* LinkList::Add(Link* pLink) {
  if (!bLinkCheck(pLink, "LinkList::Add")) return nullptr;
  pLink->_pLinkPrev = _pLinkLast;
  pLink->_pLinkNext = nullptr;
  if (_pLinkLast) _pLinkLast->_pLinkNext = pLink;
  else _pLinkFirst = pLink;
  _pLinkLast = pLink;
  _pLinkCurrent = pLink;
  pLink->_pLinkList = this;
  ++_w4Count;
  return pLink;
}

Link* LinkList::AddFirst(Link* pLink) {
  if (!_pLinkFirst) return Add(pLink);
  if (!bLinkCheck(pLink, "LinkList::AddFirst")) return nullptr;
  pLink->_pLinkPrev = nullptr;
  pLink->_pLinkNext = _pLinkFirst;
  _pLinkFirst->_pLinkPrev = pLink;
  _pLinkFirst = pLink;
  _pLinkCurrent = pLink;
  pLink->_pLinkList = this;
  ++_w4Count;
  return pLink;
}

Link* LinkList::AddAfter(Link* pPosition, Link* pLink) {
  if (!bLinkCheck(pLink, "LinkList::AddAfter")) return nullptr;
  if (!_pLinkFirst || !pPosition) {
    XERROR(kModule, 645, ErrInternalIllegal, "LinkList::AddAfter / Missing Link");
    return nullptr;
  }
  pLink->_pLinkPrev = pPosition;
  pLink->_pLinkNext = pPosition->_pLinkNext;
  if (pPosition->_pLinkNext) pPosition->_pLinkNext->_pLinkPrev = pLink;
  else _pLinkLast = pLink;
  pPosition->_pLinkNext = pLink;
  _pLinkCurrent = pLink;
  pLink->_pLinkList = this;
  ++_w4Count;
  return pLink;
}

Link* LinkList::AddBefore(Link* pPosition, Link* pLink) {
  if (!bLinkCheck(pLink, "LinkList::AddBefore")) return nullptr;
  if (!_pLinkFirst || !pPosition) {
    XERROR(kModule, 645, ErrInternalIllegal, "LinkList::AddBefore / Missing Link");
    return nullptr;
  }
  pLink->_pLinkNext = pPosition;
  pLink->_pLinkPrev = pPosition->_pLinkPrev;
  if (pPosition->_pLinkPrev) pPosition->_pLinkPrev->_pLinkNext = pLink;
  else _pLinkFirst = pLink;
  pPosition->_pLinkPrev = pLink;
  _pLinkCurrent = pLink;
  pLink->_pLinkList = this;
  ++_w4Count;
  return pLink;
}

Link* LinkList::operator[](uint32_t wIndex) const {
  if (wIndex >= _w4Count) {
    XERROR(kModule, 663, ErrInternalIllegal, "LinkList::operator[] / Index out of Range");
    return nullptr;
  }
  Link* pLink = _pLinkFirst;
  for (uint32_t i = 0; i < wIndex && pLink; ++i) pLink = pLink->_pLinkNext;
  return pLink;
}

void LinkList::Unlink(Link* pLink) {
  if (pLink == _pLinkFirst) {
    _pLinkFirst = pLink->_pLinkNext;
    if (pLink == _pLinkLast) _pLinkLast = _pLinkFirst;
    else _pLinkFirst->_pLinkPrev = nullptr;
  } else if (pLink == _pLinkLast) {
    _pLinkLast = pLink->_pLinkPrev;
    _pLinkLast->_pLinkNext = nullptr;
  } else {
    pLink->_pLinkPrev->_pLinkNext = pLink->_pLinkNext;
    pLink->_pLinkNext->_pLinkPrev = pLink->_pLinkPrev;
  }
  _pLinkCurrent = pLink->_pLinkNext;
  pLink->_pLinkNext = nullptr;
  pLink->_pLinkPrev = nullptr;
  pLink->_pLinkList = nullptr;
  --_w4Count;
}

// The link is in this list: this list linked it, or (for a copy of a list,
// which shares its chain) the chain holds it.
bool LinkList::bHolds(const Link* pLink) const {
  if (pLink->_pLinkList == this) return true;
  const Link* p = _pLinkFirst;
  for (uint32_t i = 0; p && i < _w4Count; ++i, p = p->_pLinkNext)
    if (p == pLink) return true;
  return false;
}

Link* LinkList::Remove(Link* pLink) {
  if (!_pLinkFirst) {
    XERROR(kModule, 654, ErrInternalIllegal, "LinkList::Remove / List is Empty");
    return nullptr;
  }
  // Unlinking a link of another list would break both chains.
  if (!pLink || !bHolds(pLink)) {
    XERROR(kModule, 654, ErrInternalIllegal, "LinkList::Remove / Link not in List");
    return nullptr;
  }
  Unlink(pLink);
  return _pLinkCurrent;
}

Link* LinkList::RemoveAt(uint32_t wIndex) {
  Link* pLink = (*this)[wIndex];
  if (!pLink) return nullptr;
  return Remove(pLink);
}

Link* LinkList::RemoveFirst() { return Remove(_pLinkFirst); }

Link* LinkList::RemoveLast() { return Remove(_pLinkLast); }

void LinkList::RemoveAll() {
  while (_pLinkFirst) Unlink(_pLinkFirst);
  _pLinkCurrent = nullptr;
}

void LinkList::DeleteAll() {
  while (Link* pLink = _pLinkFirst) {
    Unlink(pLink);
    delete pLink;
  }
  _pLinkCurrent = nullptr;
}

// ---- LinkStrg, LinkListStrg -----------------------------------------------

LinkStrg::LinkStrg(const char* pcText) : _sText(pcText) {}

LinkStrg::~LinkStrg() = default;

int LinkStrg::SetText(const char* pcText) {
  _sText = pcText;
  return 0;
}

LinkListStrg::~LinkListStrg() {
  while (Link* pLink = pFirst()) {
    RemoveFirst();
    delete pLink;
  }
}
