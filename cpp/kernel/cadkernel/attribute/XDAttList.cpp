#include "kernel/cadkernel/attribute/XDAttList.h"

#include <algorithm>
#include <vector>

#include "kernel/cadkernel/attribute/AttrOwner.h"
#include "kernel/cadkernel/attribute/ExtRef.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XValue.h"

XCLASS_DEFINE_STORED(XDAttList, "XDAttList", XObject, 3);
XCLASS_DEFINE_STORED(XDAttLink, "XDAttLink", XAttribute, 3);

namespace {

// Report lines of this module.
constexpr int I_LINE_OPEN_REFS = 388;
constexpr int I_LINE_ADD = 142;
constexpr int I_LINE_POSITION = 147;

// Reads a storage key: 64 bits from version 3, 32 bits (high half zero)
// before.
uint64_t u8KeyRead(XBStream& rStream, uint16_t w2Version) {
  if (w2Version >= 3) {
    uint64_t u8Key = 0;
    rStream >> u8Key;
    return u8Key;
  }
  uint32_t w4Key = 0;
  rStream >> w4Key;
  return w4Key;
}

struct LinkSearch {
  const XDAttList* pList;
  XDAttLink* pFound;
};

// A position link must be in the list: reported when it is not.
bool bPositionIn(const XDAttList* pList, const XDAttLink* pPos) {
  if (pPos->pList() == pList) return true;
  XERROR(XDAttList::PC_MODULE, I_LINE_POSITION, ErrInternalPreCondition,
         ">>> XDAttList::AttInsert: \tERROR - position link not in this list\n");
  return false;
}

int FindLinkOfList(XAttribute* pAtt, void* pUser) {
  auto* pSearch = static_cast<LinkSearch*>(pUser);
  auto* pLink = static_cast<XDAttLink*>(pAtt);
  if (pLink->pList() != pSearch->pList) return 2;
  pSearch->pFound = pLink;
  return 3;
}

}  // namespace

// ================================================================ XDAttList

XDAttList::XDAttList(XClass* pCls) : Loggable(LOG_ON), XObject(pCls) {}

XDAttList::XDAttList(const XDAttList& r)
    : Loggable(r), XObject(r), _pFirst(r._pFirst), _pLast(r._pLast), _w4Count(r._w4Count) {}

XDAttList::XDAttList(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XObject(rStream, w2Version, pCls) {
  uint32_t w4Count = 0;
  rStream >> w4Count;
  ReadLinks(rStream, w4Count);
}

XDAttList::XDAttList(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XObject(rStream, w2Version, pCls) {
  const uint16_t w2Stored = rStream.w2VersionOf(ClassObj());
  uint32_t w4Count = 0;
  rStream >> w4Count;
  if (w2Stored < 2 || !rStream.bInStorage()) {
    ReadLinks(rStream, w4Count);
    return;
  }
  // The links live in other storages: take those read already, wait for the
  // rest.
  const uint64_t u8Key = u8KeyRead(rStream, w2Stored);
  if (u8Key == 0) return;  // names no list: nothing can join
  _u8StgKey = u8Key;
  _w4OpenRefs = w4Count;
  while (XObject* pFound = pExtRefFind(u8Key, XDAttLink::ClassObj())) {
    auto* pLink = static_cast<XDAttLink*>(pFound);
    ExtRefDrop(pLink);
    pLink->ExtKeySet(0);
    AttAdd(pLink);
    // More links waiting than the list stored (a damaged file): each is
    // taken, none counts below zero.
    if (_w4OpenRefs > 0) w4ExtRefCountDecrement();
  }
  if (_w4OpenRefs > 0) {
    ExtRefEnter(this);
  } else {
    ExtRefDrop(this);
    _u8StgKey = 0;
  }
}

namespace {

// The lists of this thread reading their links from a plain stream,
// innermost last. A link that names one of them is chained when its reading
// returns; a link that names any other list must be in it by then.
std::vector<const XDAttList*>& rListsReadingLinks() {
  thread_local std::vector<const XDAttList*> s_v;
  return s_v;
}

bool bReadingLinks(const XObject* pList) {
  const std::vector<const XDAttList*>& v = rListsReadingLinks();
  return std::find(v.begin(), v.end(), pList) != v.end();
}

}  // namespace

template <class Stream>
void XDAttList::ReadLinks(Stream& rStream, uint32_t w4Count) {
  rStream.CountCheck(w4Count, 4, "links of a shared list");
  struct Reading {
    explicit Reading(const XDAttList* p) { rListsReadingLinks().push_back(p); }
    ~Reading() { rListsReadingLinks().pop_back(); }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
  } reading(this);
  try {
    for (uint32_t i = 0; i < w4Count; ++i) {
      XObject* pObject = rStream.ReadObj(XDAttLink::ClassObj());
      if (!pObject || pObject->bIsNil()) continue;
      auto* pLink = static_cast<XDAttLink*>(pObject);
      // A link chained twice would break both chains.
      if (pLink->_pList) XStream::FatalError("shared list names a link that is in a list already");
      AttAdd(pLink);
    }
  } catch (...) {
    // The destructor does not run for a list whose constructor failed: the
    // links read so far leave it, so that none of them is left pointing at
    // the freed list when the stream frees or erases them.
    UnchainAll();
    throw;
  }
}

void XDAttList::UnchainAll() {
  XDAttLink* pLink = _pFirst;
  for (uint32_t i = 0; pLink && i <= _w4Count; ++i) {
    XDAttLink* const pNext = pLink->_pNextLink;
    if (pLink->_pList == this) {
      pLink->LogChange();
      pLink->_pList = nullptr;
      pLink->_pNextLink = nullptr;
      pLink->_pPrevLink = nullptr;
    }
    pLink = pNext;
  }
  _pFirst = _pLast = nullptr;
  _w4Count = 0;
  _pCache = nullptr;
  _i4CacheIndex = 0;
}

XDAttList::~XDAttList() {
  ExtRefDrop(this);
  // A list that the undo history frees (marked dead before the delete)
  // lost its links when it was erased. Any other list freed with links in
  // its chain (a derived list whose reading failed after this part had
  // read the links, a list freed without Erase) lets them go, so that no
  // link is left pointing at freed memory.
  if (eLog() != LOG_UNDEFINED) UnchainAll();
}

// ---------------------------------------------------------------- the chain

void XDAttList::Chain(XDAttLink* pPrev, XDAttLink* pLink) {
  if (!pLink || pLink->_pList) {
    XERROR(PC_MODULE, I_LINE_ADD, ErrInternalPreCondition,
           ">>> XDAttList::AttAdd: \tERROR - link is NULL or in a list already\n");
    return;
  }
  if (pPrev && !bPositionIn(this, pPrev)) return;
  LogChange();
  ++_w4Count;
  _pCache = nullptr;
  _i4CacheIndex = 0;
  pLink->LogChange();
  pLink->_pList = this;
  XDAttLink* const pNext = pPrev ? pPrev->_pNextLink : _pFirst;
  pLink->_pPrevLink = pPrev;
  pLink->_pNextLink = pNext;
  NextSet(pPrev, pLink);
  PrevSet(pNext, pLink);
}

void XDAttList::NextSet(XDAttLink* pLink, XDAttLink* pNext) {
  if (pLink) {
    pLink->LogChange();
    pLink->_pNextLink = pNext;
  } else {
    _pFirst = pNext;
  }
}

void XDAttList::PrevSet(XDAttLink* pLink, XDAttLink* pPrev) {
  if (pLink) {
    pLink->LogChange();
    pLink->_pPrevLink = pPrev;
  } else {
    _pLast = pPrev;
  }
}

void XDAttList::AttAdd(XDAttLink* pLink) { Chain(_pLast, pLink); }

void XDAttList::AttInsertAfter(XDAttLink* pPos, XDAttLink* pLink) { Chain(pPos, pLink); }

void XDAttList::AttInsertBefore(XDAttLink* pPos, XDAttLink* pLink) {
  if (!pPos) {
    Chain(_pLast, pLink);
    return;
  }
  if (!bPositionIn(this, pPos)) return;
  Chain(pPos->_pPrevLink, pLink);
}

void XDAttList::AttRemove(XDAttLink* pLink) {
  if (!pLink || !_pFirst || pLink->_pList != this) return;
  LogChange();
  --_w4Count;
  _pCache = nullptr;
  _i4CacheIndex = 0;
  pLink->LogChange();
  pLink->_pList = nullptr;
  XDAttLink* const pPrev = pLink->_pPrevLink;
  XDAttLink* const pNext = pLink->_pNextLink;
  NextSet(pPrev, pNext);
  PrevSet(pNext, pPrev);
  pLink->_pNextLink = nullptr;
  pLink->_pPrevLink = nullptr;
}

AttrOwner* XDAttList::pAt(int32_t i4Index) {
  if (i4Index < 0) return nullptr;
  XDAttLink* pLink = _pFirst;
  int32_t i4At = 0;
  if (_pCache && i4Index >= _i4CacheIndex) {
    pLink = _pCache;
    i4At = _i4CacheIndex;
  }
  while (pLink && i4At < i4Index) {
    pLink = pLink->_pNextLink;
    ++i4At;
  }
  if (!pLink) return nullptr;
  _pCache = pLink;
  _i4CacheIndex = i4At;
  return pLink->pOwner();
}

// ---------------------------------------------------------------- objects

XDAttLink* XDAttList::pLinkOf(AttrOwner* pObject) {
  if (!pObject) return nullptr;
  LinkSearch search{this, nullptr};
  pObject->eAttIterate(XDAttLink::ClassObj(), &FindLinkOfList, &search, 0);
  return search.pFound;
}

void XDAttList::LinkDrop(XDAttLink* pLink) {
  AttRemove(pLink);
  // An override that kept the link must not leave the list pointing at a
  // link that is erased now.
  if (pLink->_pList == this) XDAttList::AttRemove(pLink);
  pLink->OwnerChange(nullptr);
  DeleteIfAllowed(pLink);
}

void XDAttList::OLRemove(AttrOwner* pObject) {
  XDAttLink* pLink = pLinkOf(pObject);
  if (!pLink) return;
  LinkDrop(pLink);
  if (!_bNotifyOff) NotifyDependents(nullptr);
}

void XDAttList::RemoveAllLinks() {
  while (XDAttLink* pLink = _pFirst) {
    LinkDrop(pLink);
    // A chain that cannot shrink is broken; stop instead of looping.
    if (_pFirst == pLink) break;
  }
  if (!_bNotifyOff) NotifyDependents(nullptr);
}

bool XDAttList::bContainsObject(AttrOwner* pObject) { return pLinkOf(pObject) != nullptr; }

void XDAttList::LinkSplitOwner(XDAttLink*, AttrOwner*) {}
void XDAttList::LinkMergeOwner(XDAttLink*, AttrOwner*, int32_t) {}
void XDAttList::LinkCopyOwner(XDAttLink*, AttrOwner*) {}
void XDAttList::LinkModifyOwner(XDAttLink*) {}
void XDAttList::LinkAddDependents(XContextChg*, XDAttLink*) {}

void XDAttList::NotificationsOffSet(bool bOff) {
  const int32_t bNew = bOff ? 1 : 0;
  if (bNew == _bNotifyOff) return;
  LogChange();
  _bNotifyOff = bNew;
}

// ---------------------------------------------------------------- separate storages

uint32_t XDAttList::w4ExtRefCountDecrement() {
  if (_w4OpenRefs == 0) {
    XERROR(PC_MODULE, I_LINE_OPEN_REFS, ErrInternalInconsistent,
           "XDAttList::w4ExtRefCountDecrement:\topen refs already 0");
    return 0;
  }
  LogChange();
  return --_w4OpenRefs;
}

void XDAttList::ExtKeySet(uint64_t u8Key) {
  LogChange();
  _u8StgKey = u8Key;
}

uint64_t XDAttList::u8Identity() const {
  // The address, sign-extended to 64 bits: unique among the objects alive
  // while a model is written, and never 0.
  return static_cast<uint64_t>(static_cast<int64_t>(reinterpret_cast<intptr_t>(this)));
}

void XDAttList::ResolvePending() {
  if (::w4ExtRefCount() == 0) return;
  for (const ExtRefEntry& rEntry : ExtRefCollect(XDAttLink::ClassObj())) {
    auto* pLink = static_cast<XDAttLink*>(rEntry.pObject);
    ExtRefErase(rEntry.u8Key, pLink);
    XObject* pFound = pExtRefFind(rEntry.u8Key, XDAttList::ClassObj());
    if (pFound && !pLink->_pList) {
      // Joined; the list's open references are not touched.
      static_cast<XDAttList*>(pFound)->AttAdd(pLink);
      pLink->ExtKeySet(0);
    } else if (!pLink->_pList) {
      // The list never turned up: the link is dropped.
      pLink->OwnerChange(nullptr);
      DeleteIfAllowed(pLink);
    }
  }
  ClearPending();
}

void XDAttList::ClearPending() {
  for (const ExtRefEntry& rEntry : ExtRefCollect(XDAttList::ClassObj())) {
    auto* pList = static_cast<XDAttList*>(rEntry.pObject);
    ExtRefErase(rEntry.u8Key, pList);
    pList->LogChange();
    pList->_w4OpenRefs = 0;
    pList->_u8StgKey = 0;
  }
}

// ---------------------------------------------------------------- XObject

void XDAttList::DeepenShallowCopy() {
  // The chain taken over from the source: its links are replaced by their
  // copies (one copy per link within one deep-copy run).
  XDAttLink* pSource = _pFirst;
  LogChange();
  _pFirst = _pLast = nullptr;
  _w4Count = 0;
  _pCache = nullptr;
  _i4CacheIndex = 0;
  while (pSource) {
    XDAttLink* const pNextSource = pSource->_pNextLink;
    XObject* pCopy = XObject::pDeepCopyOf(pSource);
    if (pCopy && !pCopy->bIsNil() && pCopy->bIsKindOf(XDAttLink::ClassObj())) {
      auto* pLink = static_cast<XDAttLink*>(pCopy);
      if (!pLink->_pList) AttAdd(pLink);
    }
    pSource = pNextSource;
  }
}

void XDAttList::StoreObjData(XBStream& rStream) {
  XObject::StoreObjData(rStream);
  rStream << _w4Count;
  if (rStream.bInStorage()) {
    rStream << u8Identity();
    return;
  }
  for (XDAttLink* p = _pFirst; p; p = p->_pNextLink) rStream.StoreObject(p);
}

void XDAttList::StoreObjData(XAStream& rStream) {
  XObject::StoreObjData(rStream);
  rStream << _w4Count << NewLine;
  for (XDAttLink* p = _pFirst; p; p = p->_pNextLink) rStream.StoreObject(p);
}

void XDAttList::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}

int XDAttList::Erase() {
  RemoveAllLinks();
  ExtRefDrop(this);
  return XObject::Erase();
}

// ================================================================ XDAttLink

XDAttLink::XDAttLink(AttrOwner* pOwner, XClass* pCls) : Loggable(LOG_ON), XAttribute(pOwner, pCls) {}

XDAttLink::XDAttLink(const XDAttLink& r) : Loggable(r), XAttribute(r) {}

XDAttLink::XDAttLink(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XAttribute(rStream, w2Version, pCls) {
  ListRead(rStream.ReadObj(XDAttList::ClassObj()));
}

void XDAttLink::ListRead(XObject* pList) {
  // A list still reading its links appends this link when its reading
  // reaches it; any other list has read its links and must hold this one.
  // A list that does not (a damaged file) would be left to nobody.
  if (!pList || pList->bIsNil() || pList == _pList || bReadingLinks(pList)) return;
  XStream::FatalError("shared link names a list that does not hold it");
}

XDAttLink::XDAttLink(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XAttribute(rStream, w2Version, pCls) {
  const uint16_t w2Stored = rStream.w2VersionOf(ClassObj());
  if (w2Stored >= 2 && rStream.bInStorage()) {
    const uint64_t u8Key = u8KeyRead(rStream, w2Stored);
    if (u8Key != 0) JoinOrWait(u8Key);
    return;
  }
  ListRead(rStream.ReadObj(XDAttList::ClassObj()));
}

void XDAttLink::JoinOrWait(uint64_t u8Key) {
  XObject* pFound = pExtRefFind(u8Key, XDAttList::ClassObj());
  if (!pFound) {
    _u8StgKey = u8Key;
    ExtRefEnter(this);
    return;
  }
  auto* pList = static_cast<XDAttList*>(pFound);
  pList->AttAdd(this);
  if (pList->w4ExtRefCountDecrement() == 0) {
    ExtRefDrop(pList);
    pList->ExtKeySet(0);
  }
}

XDAttLink::~XDAttLink() {
  ExtRefDrop(this);
  // A link freed while still in a list (a derived link whose reading failed
  // after this part had joined its list) leaves the list, so that the list
  // never names freed memory. One that the undo history frees left its
  // list when it was erased.
  if (eLog() != LOG_UNDEFINED && _pList) _pList->XDAttList::AttRemove(this);
}

void XDAttLink::ExtKeySet(uint64_t u8Key) {
  LogChange();
  _u8StgKey = u8Key;
}

// ---------------------------------------------------------------- owner events

void XDAttLink::SplitOwner(AttrOwner* pNewOwner) {
  if (_pList) _pList->LinkSplitOwner(this, pNewOwner);
}

void XDAttLink::MergeOwner(AttrOwner* pOtherOwner, int32_t iMode) {
  if (_pList) _pList->LinkMergeOwner(this, pOtherOwner, iMode);
}

void XDAttLink::CopyOwner(AttrOwner* pNewOwner) {
  if (_pList) _pList->LinkCopyOwner(this, pNewOwner);
}

void XDAttLink::ModifyOwner(const Transform3*) {
  if (_pList) _pList->LinkModifyOwner(this);
}

void XDAttLink::AddDependents(XContextChg* pEvent) {
  if (_pList) _pList->LinkAddDependents(pEvent, this);
}

void XDAttLink::DeleteOwner() {
  if (_pList) _pList->AttRemove(this);
  XAttribute::DeleteOwner();
}

// ---------------------------------------------------------------- XObject

XObject* XDAttLink::ShallowCopy() const { return new XDAttLink(*this); }

void XDAttLink::DeepenShallowCopy() {}

void XDAttLink::StoreObjData(XBStream& rStream) {
  XAttribute::StoreObjData(rStream);
  if (rStream.bInStorage()) {
    rStream << (_pList ? _pList->u8Identity() : uint64_t{0});
    return;
  }
  rStream.StoreObject(_pList ? static_cast<XObject*>(_pList) : pXNil());
}

void XDAttLink::StoreObjData(XAStream& rStream) {
  XAttribute::StoreObjData(rStream);
  rStream.StoreObject(_pList ? static_cast<XObject*>(_pList) : pXNil());
}

void XDAttLink::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}

int XDAttLink::Erase() {
  ExtRefDrop(this);
  if (XDAttList* pList = _pList) {
    pList->AttRemove(this);
    if (_pList == pList) pList->XDAttList::AttRemove(this);
  }
  return XAttribute::Erase();
}
