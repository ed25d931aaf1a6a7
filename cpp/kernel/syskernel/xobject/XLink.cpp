#include "kernel/syskernel/xobject/XLink.h"

#include <unordered_set>

#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XValue.h"

XCLASS_DEFINE_STORED(XLink, "XLink", XObject, 1);
XCLASS_DEFINE_STORED(XLinkObj, "XLinkObj", XLink, 1);
XCLASS_DEFINE_STORED(XLinkObjLogged, "XLinkObjLogged", XLink, 1);
XCLASS_DEFINE_STORED(XLinkList, "XLinkList", XSeqCltn, 1);
XCLASS_DEFINE_STORED(XLinkListLogged, "XLinkListLogged", XLinkList, 1);

namespace {

constexpr const char* PC_MODULE = "cpp\\kernel\\syskernel\\xobject\\src\\XLinkList";

constexpr int I_LINE_DOUBLE_LINK = 1279;
constexpr int I_LINE_MISSING_LINK = 1291;
constexpr int I_LINE_EMPTY = 1300;
constexpr int I_LINE_NOT_IMPLEMENTED = 1318;
constexpr int I_LINE_WRONG_USAGE = 996;

// The smallest size of a stored link: one OBJ_REF record.
constexpr uint32_t W4_MIN_RECORD_BYTES = 8;

void Report(int iLine, const char* pcName, const char* pcText) {
  XERROR(PC_MODULE, iLine, ErrInternalIllegal, Strg(pcName) + pcText);
}

void ReportNotImplemented(const char* pcName, const char* pcMethod) {
  XERROR(PC_MODULE, I_LINE_NOT_IMPLEMENTED, ErrInternalIllegal,
         Strg(pcName) + " / Method '" + pcMethod + "' not implemented");
}

}  // namespace

// A wrapper read from a stream whose chain of wrapped wrappers leads back to
// itself is damaged data: its Hash and IsEqual would recurse without end.
static void WrapCycleCheck(const XLink* pSelf) {
  const XObject* p = pSelf;
  // Each step follows one wrapper; the bound only ends a cycle that does not
  // pass this wrapper (such a cycle was refused when it was read).
  for (uint32_t w4Step = 0; w4Step < (1u << 20); ++w4Step) {
    if (const auto* pWrapper = dynamic_cast<const XLinkObj*>(p)) {
      p = pWrapper->pObj();
    } else if (const auto* pLogged = dynamic_cast<const XLinkObjLogged*>(p)) {
      p = pLogged->pObjRaw();
    } else {
      return;
    }
    if (p == pSelf) XStream::FatalError(Strg(pSelf->pcClassName()) + ": the link wraps itself");
  }
}

// ---------------------------------------------------------------- the nil link

XLinkObj* XNilLink() {
  // Made on first use (at the latest by the registrar below, during program
  // load) and never destroyed.
  static XLinkObj* const s_pNilLink = new XLinkObj(pXNil());
  return s_pNilLink;
}

namespace {
const XLinkObj* const g_pNilLinkAtLoad = XNilLink();
}

// ---------------------------------------------------------------- XLink

XLink::XLink(XClass* pCls) : XObject(pCls) {}
XLink::XLink(const XLink& rOther) : Loggable(rOther), XObject(rOther) {}
XLink::XLink(XAStream& rStream, uint16_t w2Version, XClass* pCls) : XObject(rStream, w2Version, pCls) {}
XLink::XLink(XBStream& rStream, uint16_t w2Version, XClass* pCls) : XObject(rStream, w2Version, pCls) {}
XLink::~XLink() = default;

void XLink::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}

void XLink::DeepenShallowCopy() {}
void XLink::StoreObjData(XBStream& rStream) { XObject::StoreObjData(rStream); }
void XLink::StoreObjData(XAStream& rStream) { XObject::StoreObjData(rStream); }

// ---------------------------------------------------------------- XLinkObj

XLinkObj::XLinkObj(XObject* pObject, XClass* pCls) : XLink(pCls), _pObj(pObject ? pObject : pXNil()) {}
XLinkObj::XLinkObj(const XLinkObj& rOther) : Loggable(rOther), XLink(rOther), _pObj(rOther._pObj) {}

XLinkObj::XLinkObj(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : XLink(rStream, w2Version, pCls), _pObj(pXNil()) {
  _pObj = rStream.ReadObj(XObject::ClassObj());
  if (!_pObj) _pObj = pXNil();
  WrapCycleCheck(this);
}

XLinkObj::XLinkObj(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : XLink(rStream, w2Version, pCls), _pObj(pXNil()) {
  _pObj = rStream.ReadObj(XObject::ClassObj());
  if (!_pObj) _pObj = pXNil();
  WrapCycleCheck(this);
}

XLinkObj::~XLinkObj() = default;

uint32_t XLinkObj::Hash() const { return _pObj->Hash(); }
int XLinkObj::IsEqual(const XObject* pOther) const { return pOther ? pOther->IsEqual(_pObj) : 0; }

void XLinkObj::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}

int XLinkObj::Compare(const XObject* pOther) const { return pOther ? pOther->Compare(_pObj) : 0; }
XObject* XLinkObj::ShallowCopy() const { return new XLinkObj(*this); }
void XLinkObj::DeepenShallowCopy() { _pObj = XObject::pDeepCopyOf(_pObj); }

void XLinkObj::StoreObjData(XBStream& rStream) {
  XLink::StoreObjData(rStream);
  rStream.StoreObject(_pObj);
}

void XLinkObj::StoreObjData(XAStream& rStream) {
  XLink::StoreObjData(rStream);
  rStream.StoreObject(_pObj);
}

void XLinkObj::ObjSet(XObject* pObject) {
  LogChange();
  _pObj = pObject ? pObject : pXNil();
}

// ---------------------------------------------------------------- XLinkObjLogged

XLinkObjLogged::XLinkObjLogged(XObject* pObject, XClass* pCls) : Loggable(LOG_ON), XLink(pCls), _pObj(pObject) {}
XLinkObjLogged::XLinkObjLogged(const XLinkObjLogged& rOther)
    : Loggable(LOG_ON), XLink(rOther), _pObj(rOther._pObj) {}

XLinkObjLogged::XLinkObjLogged(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XLink(rStream, w2Version, pCls), _pObj(nullptr) {
  _pObj = rStream.ReadObj(XObject::ClassObj());
  WrapCycleCheck(this);
}

XLinkObjLogged::XLinkObjLogged(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XLink(rStream, w2Version, pCls), _pObj(nullptr) {
  _pObj = rStream.ReadObj(XObject::ClassObj());
  WrapCycleCheck(this);
}

XLinkObjLogged::~XLinkObjLogged() = default;

XObject* XLinkObjLogged::pObj() const { return _pObj ? _pObj : pXNil(); }
uint32_t XLinkObjLogged::Hash() const { return pObj()->Hash(); }
int XLinkObjLogged::IsEqual(const XObject* pOther) const { return pOther ? pOther->IsEqual(pObj()) : 0; }

void XLinkObjLogged::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}

int XLinkObjLogged::Compare(const XObject* pOther) const { return pOther ? pOther->Compare(pObj()) : 0; }
XObject* XLinkObjLogged::ShallowCopy() const { return new XLinkObjLogged(*this); }

void XLinkObjLogged::DeepenShallowCopy() {
  if (_pObj) _pObj = XObject::pDeepCopyOf(_pObj);
}

void XLinkObjLogged::StoreObjData(XBStream& rStream) {
  XLink::StoreObjData(rStream);
  rStream.StoreObject(pObj());
}

void XLinkObjLogged::StoreObjData(XAStream& rStream) {
  XLink::StoreObjData(rStream);
  rStream.StoreObject(pObj());
}

void XLinkObjLogged::ObjSet(XObject* pObject) {
  LogChange();
  _pObj = pObject;
}

// ---------------------------------------------------------------- XLinkList: life

XLinkList::XLinkList(XClass* pCls)
    : XSeqCltn(pCls), _pLinkFirst(XNILLINK), _pLinkLast(XNILLINK), _pLinkCurrent(XNILLINK), _w4Count(0) {}

XLinkList::XLinkList(const XLinkList& rOther)
    : Loggable(rOther),
      XSeqCltn(rOther),
      _pLinkFirst(rOther._pLinkFirst),
      _pLinkLast(rOther._pLinkLast),
      _pLinkCurrent(rOther._pLinkCurrent),
      _w4Count(rOther._w4Count) {}

template <class S>
void XLinkList::ReadLinks(S& rStream) {
  uint32_t w4Count = 0;
  rStream >> w4Count;
  rStream.CountCheck(w4Count, W4_MIN_RECORD_BYTES, "XLinkList");
  try {
    for (uint32_t i = 0; i < w4Count; ++i) {
      XObject* pObject = rStream.ReadObj(XLink::ClassObj());
      auto* pLink = dynamic_cast<XLink*>(pObject);
      if (!pLink) XStream::FatalError(Strg("XLinkList: stored element is no link (") + pObject->pcClassName() + ")");
      AddLink(pLink);
    }
  } catch (...) {
    // The destructor does not run for an object whose constructor failed:
    // the links read so far leave the list, so that they can be used again.
    while (pUnchainFirst()) {
    }
    throw;
  }
}

XLinkList::XLinkList(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : XSeqCltn(rStream, w2Version, pCls),
      _pLinkFirst(XNILLINK),
      _pLinkLast(XNILLINK),
      _pLinkCurrent(XNILLINK),
      _w4Count(0) {
  ReadLinks(rStream);
}

XLinkList::XLinkList(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : XSeqCltn(rStream, w2Version, pCls),
      _pLinkFirst(XNILLINK),
      _pLinkLast(XNILLINK),
      _pLinkCurrent(XNILLINK),
      _w4Count(0) {
  ReadLinks(rStream);
}

XLinkList::~XLinkList() = default;

// ---------------------------------------------------------------- checks

bool XLinkList::bDoubleLinkCheck(const XLink* pLink, const char* pcName) const {
  if (!pLink || pLink == XNILLINK) {
    Report(I_LINE_DOUBLE_LINK, pcName, " / Missing Link");
    return false;
  }
  if (pLink->_pLinkNext) {
    Report(I_LINE_DOUBLE_LINK, pcName, " / Try to Double Link");
    return false;
  }
  return true;
}

// A member link is chained in this list (a link of another list has the
// same shape: its neighbours point back at it), its neighbours point back at
// it, and at the ends of the chain it is this list's first or last link.
bool XLinkList::bMemberCheck(const XLink* pLink) const {
  if (!pLink || pLink == XNILLINK || !pLink->_pLinkNext || !pLink->_pLinkPrev) return false;
  if (pLink->_pLinkList != this) return false;
  const XLink* pNil = XNILLINK;
  const XLink* pPrev = pLink->_pLinkPrev;
  const XLink* pNext = pLink->_pLinkNext;
  if (pPrev == pNil ? pLink != _pLinkFirst : pPrev->_pLinkNext != pLink) return false;
  if (pNext == pNil ? pLink != _pLinkLast : pNext->_pLinkPrev != pLink) return false;
  return true;
}

// ---------------------------------------------------------------- links

XLink* XLinkList::AddLink(XLink* pLink) {
  if (!bDoubleLinkCheck(pLink, "XLinkList::Add")) return nullptr;
  LogChange();
  XLink* pOldLast = _pLinkLast;
  if (_w4Count == 0) {
    _pLinkFirst = pLink;
  } else {
    pOldLast->LogChange();
    pOldLast->_pLinkNext = pLink;
  }
  pLink->LogChange();
  pLink->_pLinkNext = XNILLINK;
  pLink->_pLinkPrev = _w4Count == 0 ? XNILLINK : pOldLast;
  pLink->_pLinkList = this;
  ++_w4Count;
  _pLinkLast = pLink;
  _pLinkCurrent = pLink;
  return pLink;
}

XLink* XLinkList::AddFirst(XLink* pLink) {
  if (_w4Count == 0) return AddLink(pLink);
  if (!bDoubleLinkCheck(pLink, "XLinkList::AddFirst")) return nullptr;
  LogChange();
  pLink->LogChange();
  XLink* pOldFirst = _pLinkFirst;
  pLink->_pLinkNext = pOldFirst;
  pLink->_pLinkPrev = XNILLINK;
  pLink->_pLinkList = this;
  pOldFirst->LogChange();
  pOldFirst->_pLinkPrev = pLink;
  ++_w4Count;
  _pLinkFirst = pLink;
  _pLinkCurrent = pLink;
  return pLink;
}

XLink* XLinkList::AddLast(XLink* pLink) { return AddLink(pLink); }

XLink* XLinkList::AddAfter(XLink* pLink, XLink* pAfter) {
  if (!bDoubleLinkCheck(pLink, "XLinkList::AddAfter")) return nullptr;
  if (_w4Count == 0 || !bMemberCheck(pAfter)) {
    Report(I_LINE_MISSING_LINK, "XLinkList::AddAfter", " / Missing Link");
    return nullptr;
  }
  LogChange();
  XLink* pSucc = pAfter->_pLinkNext;
  if (pAfter == _pLinkLast) {
    _pLinkLast = pLink;
  } else {
    pSucc->LogChange();
    pSucc->_pLinkPrev = pLink;
  }
  pAfter->LogChange();
  pAfter->_pLinkNext = pLink;
  pLink->LogChange();
  pLink->_pLinkNext = pSucc;
  pLink->_pLinkPrev = pAfter;
  pLink->_pLinkList = this;
  ++_w4Count;
  _pLinkCurrent = pLink;
  return pLink;
}

XLink* XLinkList::AddAfterCurrent(XLink* pLink) {
  if (_pLinkCurrent == XNILLINK) AddLink(pLink);
  else AddAfter(pLink, _pLinkCurrent);
  return _pLinkCurrent;
}

XLink* XLinkList::AddBefore(XLink* pLink, XLink* pBefore) {
  if (!bDoubleLinkCheck(pLink, "XLinkList::AddBefore")) return nullptr;
  if (_w4Count == 0 || !bMemberCheck(pBefore)) {
    Report(I_LINE_MISSING_LINK, "XLinkList::AddBefore", " / Missing Link");
    return nullptr;
  }
  LogChange();
  XLink* pPred = pBefore->_pLinkPrev;
  if (pBefore == _pLinkFirst) {
    _pLinkFirst = pLink;
  } else {
    pPred->LogChange();
    pPred->_pLinkNext = pLink;
  }
  pBefore->LogChange();
  pBefore->_pLinkPrev = pLink;
  pLink->LogChange();
  pLink->_pLinkPrev = pPred;
  pLink->_pLinkNext = pBefore;
  pLink->_pLinkList = this;
  ++_w4Count;
  _pLinkCurrent = pLink;
  return pLink;
}

XLink* XLinkList::AddBeforeCurrent(XLink* pLink) {
  if (_pLinkCurrent == XNILLINK) AddLink(pLink);
  else AddBefore(pLink, _pLinkCurrent);
  return _pLinkCurrent;
}

XLink* XLinkList::RemoveLink(XLink* pLink) {
  if (_w4Count == 0) {
    Report(I_LINE_EMPTY, "XLinkList::Remove", " / List is Empty");
    return _pLinkCurrent;
  }
  if (!bMemberCheck(pLink)) {
    Report(I_LINE_EMPTY, "XLinkList::Remove", " / Link not in List");
    return _pLinkCurrent;
  }
  LogChange();
  XLink* pSucc = pLink->_pLinkNext;
  XLink* pPred = pLink->_pLinkPrev;
  if (pLink == _pLinkFirst) {
    _pLinkFirst = pSucc;
    if (pLink == _pLinkLast) {
      _pLinkLast = pSucc;
    } else {
      pSucc->LogChange();
      pSucc->_pLinkPrev = XNILLINK;
    }
  } else if (pLink == _pLinkLast) {
    _pLinkLast = pPred;
    pPred->LogChange();
    pPred->_pLinkNext = XNILLINK;
  } else {
    pSucc->LogChange();
    pSucc->_pLinkPrev = pPred;
    pPred->LogChange();
    pPred->_pLinkNext = pSucc;
  }
  _pLinkCurrent = pSucc;
  pLink->LogChange();
  pLink->_pLinkNext = nullptr;
  pLink->_pLinkPrev = nullptr;
  pLink->_pLinkList = nullptr;
  --_w4Count;
  return _pLinkCurrent;
}

XLink* XLinkList::RemoveAt(int32_t iIndex) {
  if (iIndex < 0 || iIndex >= _w4Count) {
    IndexError("XLinkList::At");
    return _pLinkCurrent;
  }
  return RemoveLink(At(iIndex));
}

XLink* XLinkList::RemoveFirst() { return RemoveLink(_pLinkFirst); }
XLink* XLinkList::RemoveLast() { return RemoveLink(_pLinkLast); }

XLink* XLinkList::pUnchainFirst() {
  if (_w4Count <= 0) return nullptr;
  XLink* pLink = _pLinkFirst;
  const int32_t iCount = _w4Count;
  RemoveLink(pLink);
  return _w4Count < iCount ? pLink : nullptr;
}

void XLinkList::DeleteAll() {
  while (XLink* pLink = pUnchainFirst()) DeleteIfAllowed(pLink);
  _pLinkCurrent = XNILLINK;
}

XLink* XLinkList::pCurrent() const { return _pLinkCurrent; }

XObject* XLinkList::pElementOf(XLink* pLink) {
  if (auto* pWrapper = dynamic_cast<XLinkObj*>(pLink)) return pWrapper->_pObj;
  if (auto* pWrapper = dynamic_cast<XLinkObjLogged*>(pLink)) return pWrapper->pObj();
  return pLink;
}

int XLinkList::bAllOfClass(const XClass* pCls) const {
  const XLink* pNil = XNILLINK;
  for (XLink* pLink = _pLinkFirst; pLink != pNil && pLink; pLink = pLink->_pLinkNext) {
    if (!pElementOf(pLink)->bIsKindOf(pCls)) return 0;
  }
  return 1;
}

void XLinkList::Reserved(void*) {}

int32_t XLinkList::w4MoveListDataFrom(XLinkList& rOther) {
  if (&rOther == this) return _w4Count;
  if (_w4Count != 0) {
    XERROR(PC_MODULE, I_LINE_WRONG_USAGE, ErrInternalIllegal, "XLinkList::w4MoveListDataFrom:\tWrong usage");
    return _w4Count;
  }
  _pLinkFirst = rOther._pLinkFirst;
  _pLinkLast = rOther._pLinkLast;
  _pLinkCurrent = rOther._pLinkCurrent;
  _w4Count = rOther._w4Count;
  const XLink* pNil = XNILLINK;
  for (XLink* pLink = _pLinkFirst; pLink && pLink != pNil; pLink = pLink->_pLinkNext) {
    pLink->LogChange();
    pLink->_pLinkList = this;
  }
  rOther._pLinkFirst = XNILLINK;
  rOther._pLinkLast = XNILLINK;
  rOther._pLinkCurrent = XNILLINK;
  rOther._w4Count = 0;
  return _w4Count;
}

// ---------------------------------------------------------------- wrapped objects

bool XLinkList::bLogsWrappers() const { return pClassOf() == XLinkListLogged::ClassObj(); }

XLink* XLinkList::pWrap(XObject* pObject) const {
  if (bLogsWrappers()) return new XLinkObjLogged(pObject);
  return new XLinkObj(pObject);
}

XLink* XLinkList::ObjAdd(XObject* pObject, int bUnique) {
  if (bUnique && bObjIncludes(pObject)) return _pLinkCurrent;
  AddLink(pWrap(pObject));
  return _pLinkCurrent;
}

XLink* XLinkList::ObjAddAfter(XObject* pObject, XLink* pAfter) {
  XLink* pWrapper = pWrap(pObject);
  if (!AddAfter(pWrapper, pAfter)) {
    delete pWrapper;
    return nullptr;
  }
  return pWrapper;
}

XLink* XLinkList::ObjAddAfterCurrent(XObject* pObject) {
  XLink* pWrapper = pWrap(pObject);
  AddAfterCurrent(pWrapper);
  if (!pWrapper->bIsChained()) delete pWrapper;
  return _pLinkCurrent;
}

XLink* XLinkList::ObjAddBefore(XObject* pObject, XLink* pBefore) {
  XLink* pWrapper = pWrap(pObject);
  if (!AddBefore(pWrapper, pBefore)) {
    delete pWrapper;
    return nullptr;
  }
  return pWrapper;
}

XLink* XLinkList::ObjAddBeforeCurrent(XObject* pObject) {
  XLink* pWrapper = pWrap(pObject);
  AddBeforeCurrent(pWrapper);
  if (!pWrapper->bIsChained()) delete pWrapper;
  return _pLinkCurrent;
}

XLink* XLinkList::ObjAddFirst(XObject* pObject, int bUnique) {
  if (bUnique && bObjIncludes(pObject)) return _pLinkCurrent;
  AddFirst(pWrap(pObject));
  return _pLinkCurrent;
}

XLink* XLinkList::ObjAddLast(XObject* pObject, int bUnique) { return ObjAdd(pObject, bUnique); }

XObject* XLinkList::ObjAt(int32_t iIndex) const {
  if (iIndex < 0 || iIndex >= _w4Count) {
    IndexError("XLinkList::At");
    return pXNil();
  }
  return pElementOf(At(iIndex));
}

XObject* XLinkList::ObjAtCurrent() const { return pElementOf(_pLinkCurrent); }

void XLinkList::ObjAtPut(int32_t iIndex, XObject* pObject) {
  if (iIndex < 0 || iIndex >= _w4Count) {
    IndexError("XLinkList::At");
    return;
  }
  XLink* pLink = At(iIndex);
  if (auto* pWrapper = dynamic_cast<XLinkObj*>(pLink)) {
    pWrapper->ObjSet(pObject);
  } else if (auto* pLogged = dynamic_cast<XLinkObjLogged*>(pLink)) {
    pLogged->ObjSet(pObject);
  } else {
    Report(I_LINE_NOT_IMPLEMENTED, "XLinkList::ObjAtPut", " / Link is no wrapper");
  }
}

XObject* XLinkList::ObjRemove(const XObject* pObject) {
  const XLink* pNil = XNILLINK;
  for (XLink* pLink = _pLinkFirst; pLink != pNil && pLink; pLink = pLink->_pLinkNext) {
    if (pLink->IsEqual(pObject)) {
      XLink* pCursor = RemoveLink(pLink);
      DeleteIfAllowed(pLink);
      return pCursor;
    }
  }
  return pXNil();
}

XObject* XLinkList::ObjFirst() const { return pElementOf(_pLinkFirst); }
XObject* XLinkList::ObjLast() const { return pElementOf(_pLinkLast); }
XObject* XLinkList::ObjCurrent() const { return pElementOf(_pLinkCurrent); }

int32_t XLinkList::iObjIndexOf(const XObject* pObject, XLinkObjLogged*& rpLink) const {
  const XLink* pNil = XNILLINK;
  int32_t iIndex = 0;
  for (XLink* pLink = _pLinkFirst; pLink != pNil && pLink; pLink = pLink->_pLinkNext, ++iIndex) {
    auto* pWrapper = dynamic_cast<XLinkObjLogged*>(pLink);
    if (pWrapper && pWrapper->pObj()->IsEqual(pObject)) {
      rpLink = pWrapper;
      return iIndex;
    }
  }
  rpLink = nullptr;
  return -1;
}

int32_t XLinkList::iObjIndexOf(const XObject* pObject, XLinkObj*& rpLink) const {
  const XLink* pNil = XNILLINK;
  int32_t iIndex = 0;
  for (XLink* pLink = _pLinkFirst; pLink != pNil && pLink; pLink = pLink->_pLinkNext, ++iIndex) {
    auto* pWrapper = dynamic_cast<XLinkObj*>(pLink);
    if (pWrapper && pWrapper->_pObj->IsEqual(pObject)) {
      rpLink = pWrapper;
      return iIndex;
    }
  }
  rpLink = XNILLINK;
  return -1;
}

int XLinkList::bObjIncludesLogged(const XObject* pObject, XLinkObjLogged*& rpLink) const {
  return iObjIndexOf(pObject, rpLink) != -1 ? 1 : 0;
}

int XLinkList::bObjIncludes(const XObject* pObject, XLinkObj*& rpLink) const {
  return iObjIndexOf(pObject, rpLink) != -1 ? 1 : 0;
}

int XLinkList::bObjIncludes(const XObject* pObject) const {
  if (bLogsWrappers()) {
    XLinkObjLogged* pLink = nullptr;
    return bObjIncludesLogged(pObject, pLink);
  }
  XLinkObj* pLink = nullptr;
  return bObjIncludes(pObject, pLink);
}

void XLinkList::ObjDeleteAll() {
  XObject* pNil = pXNil();
  // An object wrapped several times is erased once.
  std::unordered_set<XObject*> setErased;
  while (XLink* pLink = pUnchainFirst()) {
    XObject* pObject = pElementOf(pLink);
    if (pObject && pObject != pLink && pObject != pNil && setErased.insert(pObject).second) {
      DeleteIfAllowed(pObject);
    }
    DeleteIfAllowed(pLink);
  }
  _pLinkCurrent = XNILLINK;
}

// ---------------------------------------------------------------- XObject

uint32_t XLinkList::Hash() const {
  uint32_t w4Hash = static_cast<uint32_t>(_w4Count);
  const XLink* pNil = XNILLINK;
  for (XLink* pLink = _pLinkFirst; pLink != pNil && pLink; pLink = pLink->_pLinkNext) w4Hash ^= pLink->Hash();
  return w4Hash;
}

int XLinkList::IsEqual(const XObject* pOther) const {
  if (!pOther || pOther->pClassOf() != ClassObj()) return 0;
  const auto* pList = static_cast<const XLinkList*>(pOther);
  if (pList->_w4Count != _w4Count) return 0;
  const XLink* pNil = XNILLINK;
  const XLink* pTheirs = pList->_pLinkFirst;
  for (const XLink* pMine = _pLinkFirst; pMine != pNil && pMine; pMine = pMine->_pLinkNext) {
    if (!pTheirs || pTheirs == pNil || !pMine->IsEqual(pTheirs)) return 0;
    pTheirs = pTheirs->_pLinkNext;
  }
  return 1;
}

void XLinkList::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("_w4Count      =%d", static_cast<int>(_w4Count));
  PrintTail(pcHeading);
}

void XLinkList::DeepenShallowCopy() {
  XLink* pLink = _pLinkFirst;
  const XLink* pNil = XNILLINK;
  _pLinkFirst = XNILLINK;
  _pLinkLast = XNILLINK;
  _w4Count = 0;
  while (pLink && pLink != pNil) {
    XLink* pNext = pLink->_pLinkNext;
    Add(XObject::pDeepCopyOf(pLink));
    pLink = pNext;
  }
}

void XLinkList::StoreObjData(XBStream& rStream) {
  XSeqCltn::StoreObjData(rStream);
  rStream << static_cast<uint32_t>(_w4Count);
  const XLink* pNil = XNILLINK;
  for (XLink* pLink = _pLinkFirst; pLink != pNil && pLink; pLink = pLink->_pLinkNext) rStream.StoreObject(pLink);
}

void XLinkList::StoreObjData(XAStream& rStream) {
  XSeqCltn::StoreObjData(rStream);
  rStream << static_cast<uint32_t>(_w4Count) << NewLine;
  const XLink* pNil = XNILLINK;
  for (XLink* pLink = _pLinkFirst; pLink != pNil && pLink; pLink = pLink->_pLinkNext) rStream.StoreObject(pLink);
}

// ---------------------------------------------------------------- XCollection

void XLinkList::IterReset(XIterator& rIter) const {
  XSeqCltn::IterReset(rIter);
  rIter.pPosition = pXNil();
}

XObject* XLinkList::pNext(XIterator& rIter) const {
  XObject* pPosition = rIter.pPosition;
  if (!pPosition || pPosition == pXNil()) {
    if (_w4Count == 0) return nullptr;
    rIter.pPosition = _pLinkFirst;
    rIter.w4Index = 1;
    return _pLinkFirst;
  }
  if (pPosition == _pLinkLast) return nullptr;
  XLink* pNext = static_cast<XLink*>(pPosition)->_pLinkNext;
  // A position that has left the list ends the iteration.
  if (!pNext || pNext == XNILLINK) return nullptr;
  rIter.pPosition = pNext;
  ++rIter.w4Index;
  return pNext;
}

XObject* XLinkList::Add(XObject* pObject) {
  auto* pLink = dynamic_cast<XLink*>(pObject);
  if (!pLink) {
    XObject::CastDownError("XLink", pObject ? pObject : pXNil());
    return pXNil();
  }
  return AddLink(pLink);
}

XObject* XLinkList::Remove(XObject* pObject) {
  auto* pLink = dynamic_cast<XLink*>(pObject);
  if (!pLink) {
    XObject::CastDownError("XLink", pObject ? pObject : pXNil());
    return _pLinkCurrent;
  }
  return RemoveLink(pLink);
}

XObject* XLinkList::RemoveAll() {
  while (pUnchainFirst()) {
  }
  _pLinkCurrent = XNILLINK;
  return _pLinkCurrent;
}

int XLinkList::bIncludes(const XObject* pObject) const { return iIndexOf(pObject) != -1 ? 1 : 0; }
int XLinkList::bIsEmpty() const { return _w4Count == 0 ? 1 : 0; }

int32_t XLinkList::iOccurrencesOf(const XObject* pObject) const {
  int32_t iCount = 0;
  const XLink* pNil = XNILLINK;
  for (XLink* pLink = _pLinkFirst; pLink != pNil && pLink; pLink = pLink->_pLinkNext) {
    if (pLink->IsEqual(pObject)) ++iCount;
  }
  return iCount;
}

int32_t XLinkList::Size() const { return _w4Count; }
int32_t XLinkList::Capacity() const { return 2147483647; }

// ---------------------------------------------------------------- XSeqCltn

XLink* XLinkList::At(int32_t iIndex) const {
  if (iIndex < 0 || iIndex >= _w4Count) {
    IndexError("XLinkList::At");
    // A negative index gives the first link; one past the end the nil link.
    if (iIndex >= _w4Count) return XNILLINK;
  }
  XLink* pLink = _pLinkFirst;
  for (int32_t i = 0; i < iIndex; ++i) pLink = pLink->_pLinkNext;
  return pLink;
}

XObject* XLinkList::AtPut(int32_t, XObject*) {
  ReportNotImplemented("XLinkList::AtPut", "XObject* AtPut(XINT,XObject*)");
  return pXNil();
}

void XLinkList::AtAllPut(XObject*) { ReportNotImplemented("XLinkList::AtAllPut", "XVOID AtAllPut(XObject*)"); }

int32_t XLinkList::IndexOfSubCltn(const XSeqCltn&, int32_t) const {
  ReportNotImplemented("XLinkList::IndexOfSubCltn", "XINT4 IndexOfSubCltn(...)");
  return 0;
}

void XLinkList::ReplaceFrom(int32_t, int32_t, const XSeqCltn&, int32_t) {
  ReportNotImplemented("XLinkList::ReplaceFrom", "XVOID ReplaceFrom (XINT4,...)");
}

XLink* XLinkList::pFirst() const { return _pLinkFirst; }
XLink* XLinkList::pLast() const { return _pLinkLast; }

int32_t XLinkList::iIndexOf(const XObject* pObject) const {
  const XLink* pNil = XNILLINK;
  int32_t iIndex = 0;
  for (XLink* pLink = _pLinkFirst; pLink != pNil && pLink; pLink = pLink->_pLinkNext, ++iIndex) {
    if (pLink->IsEqual(pObject)) return iIndex;
  }
  return -1;
}

// ---------------------------------------------------------------- XLinkListLogged

XLinkListLogged::XLinkListLogged(XClass* pCls) : Loggable(LOG_ON), XLinkList(pCls) {}
XLinkListLogged::XLinkListLogged(const XLinkListLogged& rOther) : Loggable(LOG_ON), XLinkList(rOther) {}
XLinkListLogged::XLinkListLogged(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XLinkList(rStream, w2Version, pCls) {}
XLinkListLogged::XLinkListLogged(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XLinkList(rStream, w2Version, pCls) {}
XLinkListLogged::~XLinkListLogged() = default;

void XLinkListLogged::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}

XObject* XLinkListLogged::ShallowCopy() const { return new XLinkListLogged(*this); }
