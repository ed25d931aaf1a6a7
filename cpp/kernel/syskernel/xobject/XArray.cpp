#include "kernel/syskernel/xobject/XArray.h"

#include <algorithm>
#include <unordered_set>

#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/MemServices.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XValue.h"

XCLASS_DEFINE_STORED(XArray, "XArray", XCollection, 1);

namespace {

constexpr const char* PC_MODULE = "cpp\\kernel\\syskernel\\xobject\\src\\XArray";

void AllocationError(const char* pcWhere) {
  XERROR(PC_MODULE, 596, ErrInternalIllegal, Strg(pcWhere) + " / Allocation Size");
}

// The smallest size of a stored cell: one OBJ_REF record.
constexpr uint32_t W4_MIN_RECORD_BYTES = 8;

}  // namespace

bool XArray::bAllocate(uint32_t w4Size, const char* pcWhere) {
  _ppObj = nullptr;
  _w4Size = 0;
  _w4Allocated = 0;
  if (w4Size == 0) {
    AllocationError(pcWhere);
    return false;
  }
  auto** ppObj = static_cast<XObject**>(MemMalloc(sizeof(XObject*) * static_cast<size_t>(w4Size)));
  if (!ppObj) {
    AllocationError(pcWhere);
    return false;
  }
  XObject* pNil = pXNil();
  for (uint32_t i = 0; i < w4Size; ++i) ppObj[i] = pNil;
  _ppObj = ppObj;
  _w4Size = w4Size;
  _w4Allocated = w4Size;
  return true;
}

bool XArray::bReserve(uint32_t w4Cells, const char* pcWhere) {
  if (w4Cells <= _w4Allocated) return true;
  auto** ppNew = static_cast<XObject**>(MemRealloc(_ppObj, sizeof(XObject*) * static_cast<size_t>(w4Cells)));
  if (!ppNew) {
    if (pcWhere) AllocationError(pcWhere);
    return false;
  }
  _ppObj = ppNew;
  _w4Allocated = w4Cells;
  return true;
}

XArray::XArray(uint32_t w4Size, XClass* pCls) : XCollection(pCls) { bAllocate(w4Size, "XArray::XArray"); }

XArray::XArray(const XArray& rOther) : Loggable(rOther), XCollection(rOther) {
  if (rOther._w4Size == 0) return;
  if (bAllocate(rOther._w4Size, "XArray::XArray")) {
    std::copy(rOther._ppObj, rOther._ppObj + _w4Size, _ppObj);
  }
}

template <class S>
void XArray::ReadCells(S& rStream) {
  uint32_t w4Size = 0;
  rStream >> w4Size;
  rStream.CountCheck(w4Size, W4_MIN_RECORD_BYTES, "XArray");
  if (!bAllocate(w4Size, "XArray::XArray")) {
    if (w4Size == 0) return;  // an empty array stays empty (reported)
    XStream::FatalError("XArray: no room for the stored cells");
  }
  try {
    for (uint32_t i = 0; i < w4Size; ++i) _ppObj[i] = rStream.ReadObj(XObject::ClassObj());
  } catch (...) {
    // The destructor does not run for an object whose constructor failed.
    MemFree(_ppObj);
    _ppObj = nullptr;
    _w4Size = 0;
    _w4Allocated = 0;
    throw;
  }
}

XArray::XArray(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : XCollection(rStream, w2Version, pCls) {
  ReadCells(rStream);
}

XArray::XArray(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : XCollection(rStream, w2Version, pCls) {
  ReadCells(rStream);
}

XArray::~XArray() {
  MemFree(_ppObj);
  _ppObj = nullptr;
  _w4Size = 0;
  _w4Allocated = 0;
}

// ---------------------------------------------------------------- array operations

XCollection& XArray::AddCellsTo(XCollection& rOther) const {
  for (uint32_t i = 0; i < _w4Size; ++i) rOther.Add(_ppObj[i]);
  return rOther;
}

XObject* XArray::operator[](int32_t iIndex) const {
  if (static_cast<uint32_t>(iIndex) >= _w4Size) {
    XERROR(PC_MODULE, 605, ErrInternalIllegal, "XArray::operator[] / Index out of Range");
    return pXNil();
  }
  return _ppObj[iIndex];
}

void XArray::AtPutRaw(int32_t iIndex, XObject* pObject) {
  if (static_cast<uint32_t>(iIndex) >= _w4Size) {
    XERROR(PC_MODULE, 605, ErrInternalIllegal, "XArray::AtPutRaw / Index out of Range");
    return;
  }
  _ppObj[iIndex] = pObject;
}

int32_t XArray::iIndexOf(const XObject* pObject) const {
  for (uint32_t i = 0; i < _w4Size; ++i) {
    if (_ppObj[i] && _ppObj[i]->IsEqual(pObject)) return static_cast<int32_t>(i);
  }
  return -1;
}

void XArray::Clear(int32_t iIndex) { AtPutRaw(iIndex, pXNil()); }

void XArray::DeleteAll() {
  XObject* pNil = pXNil();
  // An object held by several cells is destroyed once.
  std::unordered_set<XObject*> setDeleted;
  for (uint32_t i = 0; i < _w4Size; ++i) {
    XObject* pObject = _ppObj[i];
    _ppObj[i] = pNil;
    if (!pObject || pObject == pNil) continue;
    if (!setDeleted.insert(pObject).second) continue;
    delete pObject;
  }
}

void XArray::ReSize(uint32_t w4NewSize) {
  if (w4NewSize == 0) {
    AllocationError("XArray::ReSize");
    return;
  }
  if (w4NewSize > _w4Allocated || w4NewSize < _w4Allocated / 4) {
    // An explicit size takes a block of exactly that size (a block much
    // larger than the new size is given back).
    auto** ppNew = static_cast<XObject**>(MemRealloc(_ppObj, sizeof(XObject*) * static_cast<size_t>(w4NewSize)));
    if (!ppNew) {
      AllocationError("XArray::ReSize");
      return;
    }
    _ppObj = ppNew;
    _w4Allocated = w4NewSize;
  }
  XObject* pNil = pXNil();
  for (uint32_t i = _w4Size; i < w4NewSize; ++i) _ppObj[i] = pNil;
  _w4Size = w4NewSize;
}

void XArray::Sort() {
  if (_w4Size < 2) return;
  std::stable_sort(_ppObj, _ppObj + _w4Size, [](const XObject* a, const XObject* b) { return a->Compare(b) < 0; });
}

// ---------------------------------------------------------------- XObject

uint32_t XArray::Hash() const {
  uint32_t w4Hash = _w4Size;
  for (uint32_t i = 0; i < _w4Size; ++i) {
    if (_ppObj[i]) w4Hash ^= _ppObj[i]->Hash();
  }
  return w4Hash;
}

int XArray::IsEqual(const XObject* pOther) const {
  if (!pOther || pOther->pClassOf() != ClassObj()) return 0;
  const auto* pArray = static_cast<const XArray*>(pOther);
  if (pArray->_w4Size != _w4Size) return 0;
  for (uint32_t i = 0; i < _w4Size; ++i) {
    const XObject* pMine = _ppObj[i];
    const XObject* pTheirs = pArray->_ppObj[i];
    if (!pMine || !pTheirs) {
      if (pMine != pTheirs) return 0;
      continue;
    }
    if (!pMine->IsEqual(pTheirs)) return 0;
  }
  return 1;
}

void XArray::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("_w4Size = %d", static_cast<int>(_w4Size));
  PrintTail(pcHeading);
}

int XArray::Compare(const XObject* pOther) const {
  if (!pOther) return 1;
  pOther->CheckSpeciesOf(ClassObj(), "XArray::Compare");
  // Only another array can be compared cell by cell.
  if (!pOther->bIsKindOf(ClassObj())) {
    CastDown(pOther);
    return 0;
  }
  const auto* pArray = static_cast<const XArray*>(pOther);
  for (uint32_t i = 0;; ++i) {
    if (i >= _w4Size) return _w4Size != pArray->_w4Size ? -1 : 0;
    if (i >= pArray->_w4Size) return 1;
    const int iResult = _ppObj[i]->Compare(pArray->_ppObj[i]);
    if (iResult != 0) return iResult;
  }
}

XObject* XArray::ShallowCopy() const { return new XArray(*this); }

void XArray::DeepenShallowCopy() {
  for (uint32_t i = 0; i < _w4Size; ++i) _ppObj[i] = XObject::pDeepCopyOf(_ppObj[i]);
}

void XArray::StoreObjData(XBStream& rStream) {
  XCollection::StoreObjData(rStream);
  rStream << _w4Size;
  XObject* pNil = pXNil();
  for (uint32_t i = 0; i < _w4Size; ++i) rStream.StoreObject(_ppObj[i] ? _ppObj[i] : pNil);
}

void XArray::StoreObjData(XAStream& rStream) {
  XCollection::StoreObjData(rStream);
  rStream << _w4Size << NewLine;
  XObject* pNil = pXNil();
  for (uint32_t i = 0; i < _w4Size; ++i) rStream.StoreObject(_ppObj[i] ? _ppObj[i] : pNil);
}

// ---------------------------------------------------------------- XCollection

XObject* XArray::pNext(XIterator& rIter) const {
  if (rIter.w4Index < 0 || static_cast<uint32_t>(rIter.w4Index) >= _w4Size) return nullptr;
  return _ppObj[rIter.w4Index++];
}

XObject* XArray::AddGrowing(XObject* pObject) {
  if (_w4Size == UINT32_MAX) {
    AllocationError("XArray::ReSize");
    return pObject;
  }
  // Twice the cells (at least 4): amortized constant appends.
  uint64_t w8Cells = 2 * static_cast<uint64_t>(_w4Allocated);
  if (w8Cells < 4) w8Cells = 4;
  if (w8Cells > UINT32_MAX) w8Cells = UINT32_MAX;
  if (!bReserve(static_cast<uint32_t>(w8Cells), nullptr) && !bReserve(_w4Size + 1, "XArray::ReSize")) {
    return pObject;
  }
  _ppObj[_w4Size++] = pObject;
  return pObject;
}

XObject* XArray::Remove(XObject* pObject) {
  const int32_t iIndex = iIndexOf(pObject);
  if (iIndex >= 0) _ppObj[iIndex] = pXNil();
  return pObject;
}

XObject* XArray::RemoveAll() {
  XObject* pNil = pXNil();
  for (uint32_t i = 0; i < _w4Size; ++i) _ppObj[i] = pNil;
  return nullptr;
}

int XArray::bIncludes(const XObject* pObject) const { return iIndexOf(pObject) != -1 ? 1 : 0; }

int32_t XArray::iOccurrencesOf(const XObject* pObject) const {
  int32_t iCount = 0;
  for (uint32_t i = 0; i < _w4Size; ++i) {
    if (_ppObj[i] && _ppObj[i]->IsEqual(pObject)) ++iCount;
  }
  return iCount;
}
