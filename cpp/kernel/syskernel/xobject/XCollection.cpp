#include "kernel/syskernel/xobject/XCollection.h"

#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XValue.h"

XCLASS_DEFINE(XCollection, "XCollection", XObject, 1);
XCLASS_DEFINE(XSeqCltn, "XSeqCltn", XCollection, 1);
XCLASS_DEFINE(XIterator, "XIterator", XObject, 1);

namespace {
constexpr const char* PC_MODULE_SEQCLTN = "cpp\\kernel\\syskernel\\xobject\\src\\XSeqCltn";
}

// ---------------------------------------------------------------- XCollection

XCollection::XCollection(XClass* pCls) : XObject(pCls) {}
XCollection::XCollection(const XCollection& rOther) : Loggable(rOther), XObject(rOther) {}
XCollection::XCollection(XAStream& rStream, uint16_t w2Version, XClass* pCls) : XObject(rStream, w2Version, pCls) {}
XCollection::XCollection(XBStream& rStream, uint16_t w2Version, XClass* pCls) : XObject(rStream, w2Version, pCls) {}
XCollection::~XCollection() = default;

void XCollection::IterDone(XIterator&) const {}

void XCollection::IterReset(XIterator& rIter) const {
  rIter.w4Index = 0;
  rIter.pObjCurrent = nullptr;
  rIter.w4Number = 0;
}

XCollection& XCollection::AddAll(XCollection& rOther) { return rOther.AddContentsTo(*this); }

XCollection& XCollection::AddContentsTo(XCollection& rOther) const {
  XIterator iter(*this);
  while (XObject* pObject = iter.pNext()) rOther.Add(pObject);
  return rOther;
}

XCollection& XCollection::RemoveAllOf(XCollection& rOther) {
  XIterator iter(rOther);
  while (XObject* pObject = iter.pNext()) Remove(pObject);
  return rOther;
}

int XCollection::bIncludes(const XObject* pObject) const { return iOccurrencesOf(pObject) != 0 ? 1 : 0; }

int XCollection::bIsEmpty() const { return Size() == 0 ? 1 : 0; }

void XCollection::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintIndent();
  XIterator iter(*this);
  while (XObject* pObject = iter.pNext()) pObject->Print(nullptr);
  DebugPrintUnindent();
  PrintTail(pcHeading);
}

// ---------------------------------------------------------------- XSeqCltn

XSeqCltn::XSeqCltn(XClass* pCls) : XCollection(pCls) {}
XSeqCltn::XSeqCltn(const XSeqCltn& rOther) : Loggable(rOther), XCollection(rOther) {}
XSeqCltn::XSeqCltn(XAStream& rStream, uint16_t w2Version, XClass* pCls) : XCollection(rStream, w2Version, pCls) {}
XSeqCltn::XSeqCltn(XBStream& rStream, uint16_t w2Version, XClass* pCls) : XCollection(rStream, w2Version, pCls) {}
XSeqCltn::~XSeqCltn() = default;

void XSeqCltn::IndexError(const char* pcCaller) {
  XERROR(PC_MODULE_SEQCLTN, 265, ErrInternalIllegal, Strg(pcCaller) + " / Index out of Range");
}

XObject* XSeqCltn::pNextByIndex(XIterator& rIter) const {
  if (rIter.w4Index >= Size()) return nullptr;
  return At(rIter.w4Index++);
}

XObject* XSeqCltn::pFirst() const { return At(0); }

XObject* XSeqCltn::pLast() const { return At(Size() - 1); }

int32_t XSeqCltn::iIndexOf(const XObject* pObject) const {
  XIterator iter(*this);
  int32_t iIndex = 0;
  while (XObject* pElement = iter.pNext()) {
    if (pElement->IsEqual(pObject)) return iIndex;
    ++iIndex;
  }
  return -1;
}

uint32_t XSeqCltn::Hash() const {
  uint32_t w4Hash = static_cast<uint32_t>(Size());
  XIterator iter(*this);
  while (XObject* pElement = iter.pNext()) w4Hash ^= pElement->Hash();
  return w4Hash;
}

int XSeqCltn::IsEqual(const XObject* pOther) const {
  if (!pOther) return 0;
  // Only a sequence can be compared element by element.
  if (!pOther->bIsKindOf(ClassObj())) {
    CastDown(pOther);
    return 0;
  }
  const auto* pSeq = static_cast<const XSeqCltn*>(pOther);
  if (pSeq->Size() != Size()) return 0;
  XIterator iterMine(*this);
  XIterator iterTheirs(*pSeq);
  for (;;) {
    XObject* pMine = iterMine.pNext();
    XObject* pTheirs = iterTheirs.pNext();
    if (!pMine || !pTheirs) return pMine == pTheirs ? 1 : 0;
    if (!pMine->IsEqual(pTheirs)) return 0;
  }
}

void XSeqCltn::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}

int XSeqCltn::Compare(const XObject* pOther) const {
  if (!pOther) return 1;
  if (!pOther->bIsKindOf(ClassObj())) {
    CastDown(pOther);
    return 0;
  }
  const auto* pSeq = static_cast<const XSeqCltn*>(pOther);
  XIterator iterMine(*this);
  XIterator iterTheirs(*pSeq);
  for (;;) {
    XObject* pTheirs = iterTheirs.pNext();
    XObject* pMine = iterMine.pNext();
    if (!pMine) return pTheirs ? -1 : 0;
    if (!pTheirs) return 1;
    const int iResult = pMine->Compare(pTheirs);
    if (iResult != 0) return iResult;
  }
}

int32_t XSeqCltn::iOccurrencesOf(const XObject* pObject) const {
  int32_t iCount = 0;
  XIterator iter(*this);
  while (XObject* pElement = iter.pNext()) {
    if (pElement->IsEqual(pObject)) ++iCount;
  }
  return iCount;
}

// ---------------------------------------------------------------- XIterator

XIterator::XIterator(const XCollection& rCltn)
    : XObject(ClassObj()),
      pCltn(&rCltn),
      pObjCurrent(nullptr),
      w4Index(0),
      pPosition(pXNil()),
      w4Number(0),
      pObjState(pXNil()) {
  pCltn->IterReset(*this);
}

XIterator::~XIterator() { pCltn->IterDone(*this); }

XObject* XIterator::pNext() {
  pObjCurrent = pCltn->pNext(*this);
  return pObjCurrent;
}

void XIterator::Reset() { pCltn->IterReset(*this); }

uint32_t XIterator::Hash() const {
  const uint32_t w4State = pObjState ? pObjState->Hash() : 0;
  const auto uAddress = reinterpret_cast<uintptr_t>(pCltn);
  return w4State ^ static_cast<uint32_t>(w4Number) ^ static_cast<uint32_t>(w4Index) ^ static_cast<uint32_t>(uAddress);
}

int XIterator::IsEqual(const XObject* pOther) const {
  if (!pOther || pOther->pClassOf() != ClassObj()) return 0;
  const auto* p = static_cast<const XIterator*>(pOther);
  if (w4Index != p->w4Index || w4Number != p->w4Number || pCltn != p->pCltn || pObjCurrent != p->pObjCurrent ||
      pPosition != p->pPosition) {
    return 0;
  }
  if (!pObjState || !p->pObjState) return pObjState == p->pObjState ? 1 : 0;
  return pObjState->IsEqual(p->pObjState);
}

void XIterator::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("pCltn=\"%s\"", pCltn ? pCltn->pcClassName() : "");
  if (pObjCurrent) pObjCurrent->Print("pObjCurrent=");
  else DebugPrintf("pObjCurrent=NULL");
  DebugPrintf("w4Number=%d", static_cast<int>(w4Number));
  if (pObjState) pObjState->Print("pObjState=");
  else DebugPrintf("pObjState=NULL");
  PrintTail(pcHeading);
}

void XIterator::DeepenShallowCopy() {}
