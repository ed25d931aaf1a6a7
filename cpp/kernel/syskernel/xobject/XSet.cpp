#include "kernel/syskernel/xobject/XSet.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/MemServices.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/system/XStr.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XArray.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XValue.h"

XCLASS_DEFINE_STORED(XSet, "XSet", XCollection, 1);
XCLASS_DEFINE(XTypeSet, "XTypeSet", XSet, 1);
XCLASS_DEFINE(XLookupKey, "XLookupKey", XObject, 1);
XCLASS_DEFINE_STORED(XAssoc, "XAssoc", XLookupKey, 1);
XCLASS_DEFINE_STORED(XDictionary, "XDictionary", XSet, 1);
XCLASS_DEFINE(XIdentDict, "XIdentDict", XDictionary, 1);

namespace {

constexpr const char* PC_MODULE = "cpp\\kernel\\syskernel\\xobject\\src\\XSet";
// The bucket table was an object array once; its reports keep that module.
constexpr const char* PC_MODULE_ARRAY = "cpp\\kernel\\syskernel\\xobject\\src\\XArray";

// The smallest size of a stored element: one OBJ_REF record.
constexpr uint32_t W4_MIN_RECORD_BYTES = 8;

// An address folded to 32 bits.
uint32_t w4AddressHash(const void* p) {
  const auto u = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
  return static_cast<uint32_t>(u ^ (u >> 32));
}

}  // namespace

// ---------------------------------------------------------------- XSet: layout

bool XSet::bLayoutFor(uint32_t w4Capacity) {
  if (w4Capacity == 0 || w4Capacity > W4_CAPACITY_MAX) {
    XERROR(PC_MODULE, 675, ErrInternalIllegal, "XSet::CapacitySet / Allocation Size");
    return false;
  }
  uint32_t w4Digits = 0;
  for (uint32_t w = w4Capacity - 1; w != 0; w >>= 1) ++w4Digits;
  _w4Bits = 1 + w4Digits;
  _w4Modul = (1u << _w4Bits) - 1;
  _w4Count = 0;
  return true;
}

bool XSet::bIsEmptyBucket(const XObject* p) const { return !p || p == pXNil(); }

XSet::XSet(uint32_t w4Capacity, XClass* pCls) : XCollection(pCls) {
  // A capacity that cannot be had (reported) gives the smallest table.
  if (!bLayoutFor(w4Capacity)) bLayoutFor(1);
  _pSlots = pSlotsNew(w4BucketCount());
  if (!_pSlots) {
    bLayoutFor(1);
    _pSlots = pSlotsNew(w4BucketCount());
  }
}

XSet::Slot* XSet::pSlotsNew(uint32_t w4Buckets) {
  auto* pSlots = static_cast<Slot*>(MemMalloc(sizeof(Slot) * static_cast<size_t>(w4Buckets)));
  if (!pSlots) {
    XERROR(PC_MODULE_ARRAY, 596, ErrInternalIllegal, "XArray::XArray / Allocation Size");
    return nullptr;
  }
  XObject* pNil = pXNil();
  for (uint32_t i = 0; i < w4Buckets; ++i) pSlots[i] = {pNil, 0};
  return pSlots;
}

bool XSet::bBucketIndexCheck(int32_t iIndex, const char* pcWhat) const {
  if (_pSlots && static_cast<uint32_t>(iIndex) <= _w4Modul) return true;
  XERROR(PC_MODULE_ARRAY, 605, ErrInternalIllegal, pcWhat);
  return false;
}

void XSet::CellPut(uint32_t w4Index, XObject* pObject, uint32_t w4Hash) { _pSlots[w4Index] = {pObject, w4Hash}; }

XSet::XSet(const XSet& rOther)
    : Loggable(rOther),
      XCollection(rOther),
      _w4Count(rOther._w4Count),
      _w4Bits(rOther._w4Bits),
      _w4Modul(rOther._w4Modul),
      _pSlots(nullptr) {
  SlotsCopyFrom(rOther);
}

void XSet::SlotsCopyFrom(const XSet& rOther) {
  _pSlots = rOther._pSlots ? pSlotsNew(rOther.w4BucketCount()) : nullptr;
  if (_pSlots) {
    std::copy(rOther._pSlots, rOther._pSlots + rOther.w4BucketCount(), _pSlots);
    _w4Count = rOther._w4Count;
    _w4Bits = rOther._w4Bits;
    _w4Modul = rOther._w4Modul;
  } else {
    _w4Count = _w4Bits = _w4Modul = 0;
  }
}

template <class S>
void XSet::ReadElements(S& rStream) {
  uint32_t w4Capacity = 0;
  uint32_t w4Count = 0;
  rStream >> w4Capacity;
  rStream >> w4Count;
  rStream.CountCheck(w4Count, W4_MIN_RECORD_BYTES, "XSet");
  if (w4Capacity == 0 || w4Capacity > W4_CAPACITY_MAX || w4Count > w4Capacity) {
    XStream::FatalError("XSet: damaged capacity or count");
  }
  // The table takes 16 bytes per unit of capacity. A capacity beyond its
  // elements and beyond a small table must be backed by as many bytes the
  // medium can still deliver, so that a damaged word cannot ask for
  // gigabytes.
  if (w4Capacity > W4_CAPACITY_UNCHECKED) rStream.CountCheck(w4Capacity, 1, "XSet capacity");
  bLayoutFor(w4Capacity);
  _pSlots = pSlotsNew(w4BucketCount());
  if (!_pSlots) XStream::FatalError("XSet: no room for the stored capacity");
  try {
    std::vector<XObject*> vElements;
    vElements.reserve(w4Count);
    for (uint32_t i = 0; i < w4Count; ++i) vElements.push_back(rStream.ReadObj(XObject::ClassObj()));
    // An element read by back reference may be an object whose data is not
    // read yet (an enclosing object of this set): it is hashed only when the
    // whole graph is read.
    rStream.DeferUntilGraphRead(this, [this, v = std::move(vElements)] { InsertRead(v); });
  } catch (...) {
    // The destructor does not run for an object whose constructor failed.
    MemFree(_pSlots);
    _pSlots = nullptr;
    throw;
  }
}

void XSet::InsertRead(const std::vector<XObject*>& rvElements) {
  for (XObject* pElement : rvElements) {
    if (!bReadElementAccepted(pElement)) {
      XStream::FatalError(Strg(pClassOf()->pcName()) + ": stored element is not accepted (" +
                          (pElement ? pElement->pcClassName() : "null") + ")");
    }
    // An element equal to one stored already is dropped (neither stored nor freed).
    Insert(pElement);
  }
}

bool XSet::bReadElementAccepted(const XObject*) const { return true; }

XSet::XSet(XAStream& rStream, uint16_t w2Version, XClass* pCls) : XCollection(rStream, w2Version, pCls) {
  ReadElements(rStream);
}

XSet::XSet(XBStream& rStream, uint16_t w2Version, XClass* pCls) : XCollection(rStream, w2Version, pCls) {
  ReadElements(rStream);
}

XSet::~XSet() {
  MemFree(_pSlots);
  _pSlots = nullptr;
}

XSet& XSet::operator=(const XSet& rOther) {
  if (&rOther == this) return *this;
  MemFree(_pSlots);
  SlotsCopyFrom(rOther);
  return *this;
}

bool XSet::operator==(const XSet& rOther) const {
  if (_w4Count != rOther._w4Count) return false;
  XIterator iter(*this);
  while (XObject* pElement = iter.pNext()) {
    if (!rOther.bIncludes(pElement)) return false;
  }
  return true;
}

XSet* XSet::pIntersection(const XSet& rOther) const {
  auto* pResult = new XSet(*this);
  // Collected first: removing moves elements between buckets.
  std::vector<XObject*> vDrop;
  XIterator iter(*this);
  while (XObject* pElement = iter.pNext()) {
    if (!rOther.bIncludes(pElement)) vDrop.push_back(pElement);
  }
  for (XObject* pElement : vDrop) pResult->Remove(pElement);
  return pResult;
}

// ---------------------------------------------------------------- XSet: buckets

XObject* XSet::pBucketAt(int32_t iIndex) const {
  if (!bBucketIndexCheck(iIndex, "XArray::operator[] / Index out of Range")) return pXNil();
  return _pSlots[iIndex].pObject;
}

void XSet::BucketPut(int32_t iIndex, XObject* pObject) {
  if (!bBucketIndexCheck(iIndex, "XArray::AtPutRaw / Index out of Range")) return;
  CellPut(static_cast<uint32_t>(iIndex), pObject, bIsEmptyBucket(pObject) ? 0 : w4PlaceHashOf(pObject));
}

uint32_t XSet::w4PlaceHashOf(const XObject* pObject) const { return pObject->Hash(); }

bool XSet::bSlotMatch(const XObject* pStored, const XObject* pProbe) const { return pStored->IsEqual(pProbe) != 0; }

int32_t XSet::iHomeOf(const XObject* pObject) const { return iHomeOfHash(w4PlaceHashOf(pObject)); }

int32_t XSet::iSlotSearchHashed(const XObject* pObject, uint32_t w4Hash) const {
  const Slot* pSlots = _pSlots;
  const XObject* pNil = pXNil();
  uint32_t i = static_cast<uint32_t>(iHomeOfHash(w4Hash));
  // The table is at most half full, so the search meets an empty bucket; the
  // bound only guards a table filled behind the set's back (BucketPut).
  for (uint32_t w4Probes = 0; w4Probes <= _w4Modul; ++w4Probes) {
    const XObject* pStored = pSlots[i].pObject;
    if (!pStored || pStored == pNil) return static_cast<int32_t>(i);
    // Equality is asked only of an element whose place hash is the probe's.
    if (pSlots[i].w4Hash == w4Hash && bSlotMatch(pStored, pObject)) return static_cast<int32_t>(i);
    i = (i - 1) & _w4Modul;
  }
  return static_cast<int32_t>(i);
}

int32_t XSet::iSlotSearch(const XObject* pObject) const { return iSlotSearchHashed(pObject, w4PlaceHashOf(pObject)); }

int32_t XSet::iSlotOf(const XObject* pObject) const { return iSlotSearch(pObject); }

XObject* XSet::pFind(const XObject* pObject) const {
  if (!pObject) return pXNil();
  return pBucketAt(iSlotOf(pObject));
}

XObject* XSet::Insert(XObject* pObject) {
  // The nil object marks an empty bucket and cannot be stored.
  if (bIsEmptyBucket(pObject)) return pXNil();
  const uint32_t w4Hash = w4PlaceHashOf(pObject);
  const int32_t i = iSlotSearchHashed(pObject, w4Hash);
  XObject* pStored = pBucketAt(i);
  if (!bIsEmptyBucket(pStored)) return pStored;
  CellPut(static_cast<uint32_t>(i), pObject, w4Hash);
  ++_w4Count;
  if (static_cast<uint32_t>(Capacity()) < _w4Count) CapacitySet(2u * static_cast<uint32_t>(Capacity()));
  return pObject;
}

void XSet::CapacitySet(uint32_t w4Capacity) {
  if (w4Capacity == 0 || w4Capacity > W4_CAPACITY_MAX) {
    XERROR(PC_MODULE, 675, ErrInternalIllegal, "XSet::CapacitySet / Allocation Size");
    return;
  }
  if (_w4Count >= w4Capacity) return;
  const uint32_t w4OldBits = _w4Bits;
  const uint32_t w4OldModul = _w4Modul;
  const uint32_t w4OldCount = _w4Count;
  bLayoutFor(w4Capacity);
  Slot* pNew = pSlotsNew(w4BucketCount());
  if (!pNew) {
    // The table could not grow (reported): it stays as it is.
    _w4Bits = w4OldBits;
    _w4Modul = w4OldModul;
    _w4Count = w4OldCount;
    return;
  }
  // The elements leave their buckets in bucket order and go in once more,
  // placed by their stored hashes.
  Slot* pOld = _pSlots;
  _pSlots = pNew;
  for (uint32_t i = 0; i <= w4OldModul && _w4Count < w4OldCount; ++i) {
    XObject* pElement = pOld[i].pObject;
    if (bIsEmptyBucket(pElement)) continue;
    uint32_t j = static_cast<uint32_t>(iHomeOfHash(pOld[i].w4Hash));
    while (!bIsEmptyBucket(_pSlots[j].pObject)) j = (j - 1) & _w4Modul;
    _pSlots[j] = pOld[i];
    ++_w4Count;
  }
  MemFree(pOld);
}

void XSet::DeleteAll() {
  XObject* pNil = pXNil();
  // An object held by several buckets (put there behind the set's back) is
  // destroyed once.
  std::unordered_set<XObject*> setDeleted;
  for (uint32_t i = 0; _pSlots && i <= _w4Modul; ++i) {
    XObject* pObject = _pSlots[i].pObject;
    _pSlots[i].pObject = pNil;
    if (bIsEmptyBucket(pObject)) continue;
    if (!setDeleted.insert(pObject).second) continue;
    delete pObject;
  }
  _w4Count = 0;
}

// ---------------------------------------------------------------- XSet: XObject

uint32_t XSet::Hash() const {
  uint32_t w4Hash = 0;
  XIterator iter(*this);
  while (XObject* pElement = iter.pNext()) w4Hash ^= pElement->Hash();
  return w4Hash;
}

int XSet::IsEqual(const XObject* pOther) const {
  if (!pOther || pOther->pClassOf() != ClassObj()) return 0;
  return *this == *static_cast<const XSet*>(pOther) ? 1 : 0;
}

void XSet::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("w4Count = %d", static_cast<int>(_w4Count));
  DebugPrintf("w4Modul = %d", static_cast<int>(_w4Modul));
  PrintTail(pcHeading);
}

void XSet::DeepenShallowCopy() {
  for (uint32_t i = 0; _pSlots && i <= _w4Modul; ++i) _pSlots[i].pObject = XObject::pDeepCopyOf(_pSlots[i].pObject);
}

void XSet::StoreObjData(XBStream& rStream) {
  XCollection::StoreObjData(rStream);
  rStream << static_cast<uint32_t>(Capacity());
  rStream << _w4Count;
  XIterator iter(*this);
  while (XObject* pElement = iter.pNext()) rStream.StoreObject(pElement);
}

void XSet::StoreObjData(XAStream& rStream) {
  XCollection::StoreObjData(rStream);
  rStream << static_cast<uint32_t>(Capacity()) << NewLine;
  rStream << _w4Count << NewLine;
  XIterator iter(*this);
  while (XObject* pElement = iter.pNext()) rStream.StoreObject(pElement);
}

// ---------------------------------------------------------------- XSet: XCollection

XObject* XSet::pNext(XIterator& rIter) const {
  while (rIter.w4Index >= 0 && static_cast<uint32_t>(rIter.w4Index) <= _w4Modul) {
    XObject* pElement = _pSlots[rIter.w4Index++].pObject;
    if (!bIsEmptyBucket(pElement)) return pElement;
  }
  return nullptr;
}

XObject* XSet::Add(XObject* pObject) { return Insert(pObject); }

XObject* XSet::Remove(XObject* pObject) {
  if (bIsEmptyBucket(pObject)) return pXNil();
  int32_t i = iSlotOf(pObject);
  XObject* pRemoved = pBucketAt(i);
  if (bIsEmptyBucket(pRemoved)) return pXNil();
  XObject* pNil = pXNil();
  Slot* pSlots = _pSlots;
  // Knuth's algorithm R for a probe sequence that runs downward: the gap at
  // j is filled by a later element of the run whose home does not lie
  // cyclically in [i, j). Homes come from the stored place hashes.
  int32_t j = i;
  pSlots[j].pObject = pNil;
  for (;;) {
    i = static_cast<int32_t>((static_cast<uint32_t>(i) - 1) & _w4Modul);
    XObject* pElement = pSlots[i].pObject;
    if (bIsEmptyBucket(pElement)) break;
    const int32_t r = iHomeOfHash(pSlots[i].w4Hash);
    if ((i <= r && r < j) || (r < j && j < i) || (j < i && i <= r)) continue;
    pSlots[j] = pSlots[i];
    j = i;
    pSlots[j].pObject = pNil;
  }
  --_w4Count;
  return pRemoved;
}

XObject* XSet::RemoveAll() {
  XObject* pNil = pXNil();
  for (uint32_t i = 0; _pSlots && i <= _w4Modul; ++i) _pSlots[i].pObject = pNil;
  _w4Count = 0;
  return nullptr;
}

int32_t XSet::iOccurrencesOf(const XObject* pObject) const {
  if (bIsEmptyBucket(pObject)) return 0;
  return bIsEmptyBucket(pFind(pObject)) ? 0 : 1;
}

int32_t XSet::Capacity() const { return static_cast<int32_t>((_w4Modul + 1) / 2); }

// ---------------------------------------------------------------- XTypeSet

XTypeSet::XTypeSet() : XSet(16, ClassObj()) {}

XTypeSet::XTypeSet(XClass* pClass) : XSet(16, ClassObj()) { XSet::Add(pClass); }

XTypeSet::XTypeSet(const XTypeSet& rOther) : Loggable(rOther), XSet(rOther) {}

XTypeSet::~XTypeSet() = default;

void XTypeSet::AddTyped(XClass* pClass) { XSet::Add(pClass); }

void XTypeSet::RemoveTyped(XClass* pClass) { XSet::Remove(pClass); }

namespace {

// The classes of a type set (a snapshot: changing the set moves elements
// between buckets).
std::vector<XClass*> ClassesOf(const XSet& rSet) {
  std::vector<XClass*> v;
  XIterator iter(rSet);
  while (XObject* pElement = iter.pNext()) {
    if (auto* pClass = dynamic_cast<XClass*>(pElement)) v.push_back(pClass);
  }
  return v;
}

// The class test on classes: version 0 counts as derived from every class.
bool bKindOf(const XClass* pClass, const XClass* pBase) {
  return pClass->w2Version() == 0 || pClass->bDerivesFrom(pBase);
}

}  // namespace

void XTypeSet::RemoveChainOf(const XClass* pClass) {
  for (;;) {
    bool bRemoved = false;
    for (XClass* pMember : ClassesOf(*this)) {
      if (bKindOf(pMember, pClass)) {
        RemoveTyped(pMember);
        bRemoved = true;
        break;
      }
    }
    if (!bRemoved) return;
  }
}

int XTypeSet::bHoldsBaseOf(const XClass* pClass) const {
  if (!pClass) return 0;
  if (pClass->w2Version() == 0 && Size() > 0) return 1;
  for (XClass* pMember : ClassesOf(*this)) {
    if (pClass->bDerivesFrom(pMember)) return 1;
  }
  return 0;
}

int XTypeSet::bHoldsClassOf(const XObject* pObject) const {
  return pObject ? bHoldsBaseOf(pObject->pClassOf()) : 0;
}

int XTypeSet::bAllDerivedFrom(const XClass* pClass) const {
  for (XClass* pMember : ClassesOf(*this)) {
    if (!bKindOf(pMember, pClass)) return 0;
  }
  return 1;
}

void XTypeSet::ExpandToLeafClasses() {
  XClass* pKept = nullptr;
  for (;;) {
    bool bExpanded = false;
    for (XClass* pMember : ClassesOf(*this)) {
      const std::vector<XClass*>& rvSubs = pMember->rSubClasses();
      if (rvSubs.empty()) continue;
      for (XClass* pSub : rvSubs) AddTyped(pSub);
      if (XStrCmp(pMember->pcName(), "XOpText2") == 0) pKept = pMember;
      RemoveTyped(pMember);
      bExpanded = true;
    }
    if (!bExpanded) break;
  }
  if (pKept) AddTyped(pKept);
}

void XTypeSet::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}

// ---------------------------------------------------------------- XLookupKey

XLookupKey::XLookupKey(XObject* pKey, XClass* pCls) : XObject(pCls), _pObjKey(pKey ? pKey : pXNil()) {}
XLookupKey::XLookupKey(const XLookupKey& rOther) : Loggable(rOther), XObject(rOther), _pObjKey(rOther._pObjKey) {}

XLookupKey::XLookupKey(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : XObject(rStream, w2Version, pCls), _pObjKey(pXNil()) {
  _pObjKey = rStream.ReadObj(XObject::ClassObj());
  if (!_pObjKey) _pObjKey = pXNil();
}

XLookupKey::XLookupKey(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : XObject(rStream, w2Version, pCls), _pObjKey(pXNil()) {
  _pObjKey = rStream.ReadObj(XObject::ClassObj());
  if (!_pObjKey) _pObjKey = pXNil();
}

XLookupKey::~XLookupKey() = default;

XObject* XLookupKey::pObjKey() const { return _pObjKey; }

XObject* XLookupKey::ObjKeySet(XObject* pKey) {
  XObject* pOld = _pObjKey;
  _pObjKey = pKey ? pKey : pXNil();
  return pOld;
}

XObject* XLookupKey::ObjValueGet() const { return pXNil(); }
XObject* XLookupKey::ObjValueGet() { return pXNil(); }
XObject* XLookupKey::ObjValueSet(XObject*) { return pXNil(); }

uint32_t XLookupKey::Hash() const { return _pObjKey->Hash(); }
int XLookupKey::IsEqual(const XObject* pOther) const { return pOther ? pOther->IsEqual(_pObjKey) : 0; }

void XLookupKey::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("_pObjKey=%s", XPtrFormat(_pObjKey).pc());
  PrintTail(pcHeading);
}

int XLookupKey::Compare(const XObject* pOther) const { return pOther ? pOther->Compare(_pObjKey) : 0; }

void XLookupKey::DeepenShallowCopy() { _pObjKey = XObject::pDeepCopyOf(_pObjKey); }

void XLookupKey::StoreObjData(XBStream& rStream) {
  XObject::StoreObjData(rStream);
  rStream.StoreObject(_pObjKey);
}

void XLookupKey::StoreObjData(XAStream& rStream) {
  XObject::StoreObjData(rStream);
  rStream.StoreObject(_pObjKey);
}

// ---------------------------------------------------------------- XAssoc

XAssoc::XAssoc(XObject* pKey, XObject* pValue, XClass* pCls)
    : XLookupKey(pKey, pCls), _pObjValue(pValue ? pValue : pXNil()) {}
XAssoc::XAssoc(const XAssoc& rOther) : Loggable(rOther), XLookupKey(rOther), _pObjValue(rOther._pObjValue) {}

XAssoc::XAssoc(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : XLookupKey(rStream, w2Version, pCls), _pObjValue(pXNil()) {
  _pObjValue = rStream.ReadObj(XObject::ClassObj());
  if (!_pObjValue) _pObjValue = pXNil();
}

XAssoc::XAssoc(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : XLookupKey(rStream, w2Version, pCls), _pObjValue(pXNil()) {
  _pObjValue = rStream.ReadObj(XObject::ClassObj());
  if (!_pObjValue) _pObjValue = pXNil();
}

XAssoc::~XAssoc() = default;

XObject* XAssoc::ObjValueGet() const { return _pObjValue; }
XObject* XAssoc::ObjValueGet() { return _pObjValue; }

XObject* XAssoc::ObjValueSet(XObject* pValue) {
  XObject* pOld = _pObjValue;
  _pObjValue = pValue ? pValue : pXNil();
  return pOld;
}

void XAssoc::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("_pObjValue=%s", XPtrFormat(_pObjValue).pc());
  PrintTail(pcHeading);
}

void XAssoc::DeepenShallowCopy() {
  XLookupKey::DeepenShallowCopy();
  _pObjValue = XObject::pDeepCopyOf(_pObjValue);
}

void XAssoc::StoreObjData(XBStream& rStream) {
  XLookupKey::StoreObjData(rStream);
  rStream.StoreObject(_pObjValue);
}

void XAssoc::StoreObjData(XAStream& rStream) {
  XLookupKey::StoreObjData(rStream);
  rStream.StoreObject(_pObjValue);
}

// ---------------------------------------------------------------- XDictionary

namespace {

const XLookupKey* pKeyOf(const XObject* pElement) {
  // The classes a dictionary holds nearly always, without the cast's walk.
  if (pElement) {
    const XClass* pClass = pElement->pClassOf();
    if (pClass == XAssoc::ClassObj() || pClass == XLookupKey::ClassObj()) {
      return static_cast<const XLookupKey*>(pElement);
    }
  }
  return dynamic_cast<const XLookupKey*>(pElement);
}

// Every element of a dictionary read from a stream must be a key.
void KeysCheck(const XSet& rSet) {
  XIterator iter(rSet);
  while (XObject* pElement = iter.pNext()) {
    if (!pKeyOf(pElement)) {
      XStream::FatalError(Strg("XDictionary: stored element is no key (") + pElement->pcClassName() + ")");
    }
  }
}

}  // namespace

XDictionary::XDictionary(uint32_t w4Capacity, XClass* pCls) : XSet(w4Capacity, pCls) {}
XDictionary::XDictionary(const XDictionary& rOther) : Loggable(rOther), XSet(rOther) {}

XDictionary::XDictionary(XAStream& rStream, uint16_t w2Version, XClass* pCls) : XSet(rStream, w2Version, pCls) {
  KeysCheck(*this);
}

XDictionary::XDictionary(XBStream& rStream, uint16_t w2Version, XClass* pCls) : XSet(rStream, w2Version, pCls) {
  KeysCheck(*this);
}

XDictionary::~XDictionary() = default;

bool XDictionary::bReadElementAccepted(const XObject* pElement) const { return pKeyOf(pElement) != nullptr; }

bool XDictionary::bSlotMatch(const XObject* pStored, const XObject* pProbe) const {
  // Both of the plain key classes, whose IsEqual asks the other side with
  // its key: stored->IsEqual(probe) is probe->IsEqual(storedKey), which is
  // storedKey->IsEqual(probeKey).
  const XClass* pStoredClass = pStored->pClassOf();
  const XClass* pProbeClass = pProbe->pClassOf();
  const XClass* pAssocClass = XAssoc::ClassObj();
  const XClass* pKeyClass = XLookupKey::ClassObj();
  if ((pStoredClass == pAssocClass || pStoredClass == pKeyClass) &&
      (pProbeClass == pAssocClass || pProbeClass == pKeyClass)) {
    const XObject* pStoredKey = static_cast<const XLookupKey*>(pStored)->_pObjKey;
    const XObject* pProbeKey = static_cast<const XLookupKey*>(pProbe)->_pObjKey;
    return pStoredKey->IsEqual(pProbeKey) != 0;
  }
  return XSet::bSlotMatch(pStored, pProbe);
}

XObject* XDictionary::Add(XObject* pObject) {
  if (!pKeyOf(pObject)) {
    XObject::CastDownError("XLookupKey", pObject ? pObject : pXNil());
    return pXNil();
  }
  return XSet::Add(pObject);
}

XAssoc* XDictionary::AddAssoc(XObject* pKey, XObject* pValue) {
  auto* pAssoc = new XAssoc(pKey, pValue);
  XObject* pStored = XSet::Add(pAssoc);
  if (pStored != pAssoc) {
    delete pAssoc;
    return dynamic_cast<XAssoc*>(pStored);
  }
  return pAssoc;
}

XCollection& XDictionary::AddKeysTo(XCollection& rOther) const {
  XIterator iter(*this);
  while (XObject* pElement = iter.pNext()) {
    if (const XLookupKey* pKey = pKeyOf(pElement)) rOther.Add(pKey->pObjKey());
  }
  return rOther;
}

XCollection& XDictionary::AddValuesTo(XCollection& rOther) const { return AddContentsTo(rOther); }

XCollection& XDictionary::AddContentsTo(XCollection& rOther) const {
  XIterator iter(*this);
  while (XObject* pElement = iter.pNext()) {
    if (const XLookupKey* pKey = pKeyOf(pElement)) rOther.Add(pKey->ObjValueGet());
  }
  return rOther;
}

XObject* XDictionary::pAssocAt(const XLookupKey& rKey) const { return pBucketAt(iSlotOf(&rKey)); }

XObject* XDictionary::ValueAt(const XLookupKey& rKey) const {
  const XLookupKey* pStored = pKeyOf(pAssocAt(rKey));
  return pStored ? pStored->ObjValueGet() : pXNil();
}

XObject* XDictionary::ValueAtPut(const XLookupKey& rKey, XObject* pValue) {
  auto* pStored = const_cast<XLookupKey*>(pKeyOf(pAssocAt(rKey)));
  return pStored ? pStored->ObjValueSet(pValue) : pXNil();
}

int XDictionary::bIncludesAssoc(const XLookupKey& rAssoc) const {
  const XLookupKey* pStored = pKeyOf(pAssocAt(rAssoc));
  if (!pStored) return 0;
  return rAssoc.ObjValueGet()->IsEqual(pStored->ObjValueGet()) ? 1 : 0;
}

int XDictionary::bIncludesKey(const XLookupKey& rKey) const { return pKeyOf(pAssocAt(rKey)) ? 1 : 0; }

XObject* XDictionary::pKeyAtValue(const XObject* pValue) const {
  if (!pValue) return pXNil();
  XIterator iter(*this);
  while (XObject* pElement = iter.pNext()) {
    const XLookupKey* pKey = pKeyOf(pElement);
    if (pKey && pValue->IsEqual(pKey->ObjValueGet())) return pKey->pObjKey();
  }
  return pXNil();
}

XObject* XDictionary::pRemoveAssoc(XLookupKey* pAssoc) {
  XObject* pRemoved = pAssoc ? Remove(pAssoc) : pXNil();
  if (!pKeyOf(pRemoved)) {
    XObject::CastDownError("XLookupKey", pRemoved);
    return pXNil();
  }
  return pRemoved;
}

XObject* XDictionary::RemoveKey(const XLookupKey& rKey) {
  auto* pStored = const_cast<XLookupKey*>(pKeyOf(pAssocAt(rKey)));
  if (!pStored) return pXNil();
  return pRemoveAssoc(pStored);
}

int32_t XDictionary::iOccurrencesOf(const XObject* pValue) const {
  if (!pValue) return 0;
  int32_t iCount = 0;
  XIterator iter(*this);
  while (XObject* pElement = iter.pNext()) {
    const XLookupKey* pKey = pKeyOf(pElement);
    if (pKey && pValue->IsEqual(pKey->ObjValueGet())) ++iCount;
  }
  return iCount;
}

int XDictionary::Compare(const XObject*) const { return 0; }

int XDictionary::IsEqual(const XObject* pOther) const {
  if (!pOther || pOther->pClassOf() != ClassObj()) return 0;
  const auto* pDict = static_cast<const XDictionary*>(pOther);
  if (pDict->Size() != Size()) return 0;
  XIterator iter(*this);
  while (XObject* pElement = iter.pNext()) {
    const XLookupKey* pKey = pKeyOf(pElement);
    if (!pKey || !pDict->bIncludesAssoc(*pKey)) return 0;
  }
  return 1;
}

void XDictionary::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}

// ---------------------------------------------------------------- XIdentDict

XIdentDict::XIdentDict(uint32_t w4Capacity, XClass* pCls) : XDictionary(w4Capacity, pCls) {}
XIdentDict::XIdentDict(const XIdentDict& rOther) : Loggable(rOther), XDictionary(rOther) {}
XIdentDict::~XIdentDict() = default;

namespace {

// The key object of a probe or stored element of an identity dictionary; an
// element that is no key is reported and stands for itself.
const XObject* pIdentKeyOf(const XObject* pElement) {
  if (const XLookupKey* pKey = pKeyOf(pElement)) return pKey->pObjKey();
  XObject::CastDownError("XLookupKey", pElement ? pElement : pXNil());
  return pElement;
}

}  // namespace

uint32_t XIdentDict::w4PlaceHashOf(const XObject* pObject) const { return w4AddressHash(pIdentKeyOf(pObject)); }

bool XIdentDict::bSlotMatch(const XObject* pStored, const XObject* pProbe) const {
  return pIdentKeyOf(pStored) == pIdentKeyOf(pProbe);
}

int32_t XIdentDict::iSlotOf(const XObject* pObject) const { return iSlotSearch(pObject); }

XObject* XIdentDict::pAssocAt(const XObject* pKey) const {
  const XLookupKey key(const_cast<XObject*>(pKey));
  return XDictionary::pAssocAt(key);
}

XObject* XIdentDict::ValueAt(const XObject* pKey) const {
  const XLookupKey key(const_cast<XObject*>(pKey));
  return XDictionary::ValueAt(key);
}

XObject* XIdentDict::ValueAtPut(const XObject* pKey, XObject* pValue) {
  const XLookupKey key(const_cast<XObject*>(pKey));
  return XDictionary::ValueAtPut(key, pValue);
}

int XIdentDict::bIncludesKey(const XObject* pKey) const {
  const XLookupKey key(const_cast<XObject*>(pKey));
  return XDictionary::bIncludesKey(key);
}

void XIdentDict::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}
