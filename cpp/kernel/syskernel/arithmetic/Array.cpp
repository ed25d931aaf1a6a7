#include "kernel/syskernel/arithmetic/Array.h"

#include <algorithm>

#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/MemServices.h"
#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/system/XError.h"

namespace {

const char* const MODULE_ARRAY = "Array";
const char* const MODULE_ARRAYOBJ = "ArrayObj";
constexpr int LINE_ARRAY_SIZE = 202;
constexpr int LINE_ARRAY_INDEX = 211;
constexpr int LINE_ARRAYOBJ_SIZE = 354;
constexpr int LINE_ARRAYOBJ_INDEX = 364;

const char* const PROBLEM_SIZE = " / Allocation Size";
const char* const PROBLEM_INDEX = " / Index out of Range";

constexpr int32_t E_NOTIMPL_CODE = static_cast<int32_t>(0x80004001u);
constexpr int32_t E_POINTER_CODE = static_cast<int32_t>(0x80004003u);
constexpr int32_t E_FAIL_CODE = static_cast<int32_t>(0x80004005u);

void Report(const char* pcModule, int iLine, const char* pcOperation, const char* pcProblem) {
  Strg sDetail(pcOperation);
  sDetail += pcProblem;
  XERROR(pcModule, iLine, ErrInternalIllegal, sDetail);
}

// Bytes of a block for the capacity; a block always holds at least one
// element, so that a capacity of 0 never frees it through a zero-size
// reallocation.
size_t wBlockBytes(uint32_t w4Capacity, uint32_t w4ElementSize) {
  return static_cast<size_t>(std::max<uint32_t>(w4Capacity, 1)) * w4ElementSize;
}

ArrayPAutomationHook g_pArrayPHook = nullptr;
ArrayPReleaseHook g_pArrayPReleaseHook = nullptr;

}  // namespace

uint32_t ArrayGrowthCapacity(uint64_t w8Required, uint32_t w4Capacity, uint32_t w4Increment) {
  const uint64_t c = w4Capacity;
  if (w8Required < c) return w8Required ? static_cast<uint32_t>(w8Required) : w4Increment;
  const uint64_t w8Step = c < 65536 ? c + c / 4 : c + 65536;
  const uint64_t w8New = std::max({w8Required, c + w4Increment, w8Step});
  return static_cast<uint32_t>(std::min<uint64_t>(w8New, UINT32_MAX));
}

// ---------------------------------------------------------------------------
// Array

Array::Array(uint32_t w4ElementSize, uint32_t n, uint32_t w4Increment)
    : _pcBuffer(nullptr), _w4Size(n), _w4Capacity(n ? n : w4Increment), _w4Increment(w4Increment),
      _w4ElementSize(w4ElementSize) {
  if (n == 0 && w4Increment == 0) Report(MODULE_ARRAY, LINE_ARRAY_SIZE, "Array::Array()", PROBLEM_SIZE);
  const size_t wBytes = wBlockBytes(_w4Capacity, _w4ElementSize);
  _pcBuffer = static_cast<char*>(MemMalloc(wBytes));
  if (!_pcBuffer) {
    _w4Size = _w4Capacity = 0;
    Report(MODULE_ARRAY, LINE_ARRAY_SIZE, "Array::Array()", PROBLEM_SIZE);
    return;
  }
  MemSet(_pcBuffer, 0, wBytes);
}

Array::Array(const Array& r)
    : IVexelCOMWrapped(), _pcBuffer(nullptr), _w4Size(r._w4Size), _w4Capacity(r._w4Capacity),
      _w4Increment(r._w4Increment), _w4ElementSize(r._w4ElementSize) {
  const size_t wBytes = wBlockBytes(_w4Capacity, _w4ElementSize);
  _pcBuffer = static_cast<char*>(MemMalloc(wBytes));
  if (!_pcBuffer) {
    _w4Size = _w4Capacity = 0;
    Report(MODULE_ARRAY, LINE_ARRAY_SIZE, "Array::Array()", PROBLEM_SIZE);
    return;
  }
  MemCopy(_pcBuffer, r._pcBuffer, wBytes);
}

Array& Array::operator=(const Array& r) {
  if (this == &r || _pcBuffer == r._pcBuffer) return *this;
  const size_t wBytes = wBlockBytes(r._w4Capacity, r._w4ElementSize);
  char* pc = static_cast<char*>(MemMalloc(wBytes));
  if (!pc) {
    // The array keeps what it held.
    Report(MODULE_ARRAY, LINE_ARRAY_SIZE, "Array::ReSize", PROBLEM_SIZE);
    return *this;
  }
  MemCopy(pc, r._pcBuffer, wBytes);
  MemFree(_pcBuffer);
  _pcBuffer = pc;
  _w4Size = r._w4Size;
  _w4Capacity = r._w4Capacity;
  _w4Increment = r._w4Increment;
  _w4ElementSize = r._w4ElementSize;
  return *this;
}

Array::~Array() { MemFree(_pcBuffer); }

int32_t Array::AutomationObjectGet(const void*, void** ppOut) {
  if (!ppOut) return E_POINTER_CODE;
  *ppOut = nullptr;
  return E_FAIL_CODE;
}

int32_t Array::AutomationObjectQuery(const void*, void** ppOut) {
  if (!ppOut) return E_POINTER_CODE;
  *ppOut = nullptr;
  return E_FAIL_CODE;
}

void Array::IndexOutOfRange(const char* pcOperation) const {
  Report(MODULE_ARRAY, LINE_ARRAY_INDEX, pcOperation, PROBLEM_INDEX);
}

void* Array::pChecked(uint32_t i, const char* pcOperation) const {
  if (i >= _w4Size) {
    IndexOutOfRange(pcOperation);
    return nullptr;
  }
  return pRaw(i);
}

bool Array::bSetCapacity(uint32_t w4Capacity, const char* pcOperation) {
  void* p = MemRealloc(_pcBuffer, wBlockBytes(w4Capacity, _w4ElementSize));
  if (!p) {
    Report(MODULE_ARRAY, LINE_ARRAY_SIZE, pcOperation, PROBLEM_SIZE);
    return false;
  }
  _pcBuffer = static_cast<char*>(p);
  if (w4Capacity > _w4Capacity) {
    const size_t wOld = static_cast<size_t>(_w4Capacity) * _w4ElementSize;
    MemSet(_pcBuffer + wOld, 0, static_cast<size_t>(w4Capacity) * _w4ElementSize - wOld);
  }
  _w4Capacity = w4Capacity;
  if (_w4Size > _w4Capacity) _w4Size = _w4Capacity;
  return true;
}

bool Array::bGrowFor(uint64_t w8Required, const char* pcOperation) {
  if (w8Required > UINT32_MAX) {
    Report(MODULE_ARRAY, LINE_ARRAY_SIZE, pcOperation, PROBLEM_SIZE);
    return false;
  }
  return bSetCapacity(ArrayGrowthCapacity(w8Required, _w4Capacity, _w4Increment), pcOperation);
}

bool Array::bMakeRoom(uint32_t i) {
  if (i >= _w4Capacity && !bGrowFor(static_cast<uint64_t>(i) + 1, "Array::ReSize")) return false;
  if (i >= _w4Size) _w4Size = i + 1;
  return true;
}

bool Array::bMakeRoomAtEnd() {
  if (_w4Size == _w4Capacity) {
    if (_w4Increment == 0) Report(MODULE_ARRAY, LINE_ARRAY_INDEX, "ArrayObj::Add", PROBLEM_INDEX);
    if (!bGrowFor(static_cast<uint64_t>(_w4Size) + 1, "Array::ReSize")) return false;
  }
  ++_w4Size;
  return true;
}

void Array::ReSize(uint32_t n) {
  if (n == 0 && _w4Increment == 0) Report(MODULE_ARRAY, LINE_ARRAY_SIZE, "Array::ReSize", PROBLEM_SIZE);
  if (bSetCapacity(n ? n : _w4Increment, "Array::ReSize")) _w4Size = n;
}

void Array::Dump(const char* pcTitle) const {
  DebugDumpBegin(pcTitle);
  DebugPrintf("# Array");
  DebugPrintf("_w4Size      = %d", static_cast<int>(_w4Size));
  DebugPrintf("_w4Capacity  = %d", static_cast<int>(_w4Capacity));
  DebugPrintf("_w4Increment = %d", static_cast<int>(_w4Increment));
  DebugDumpEnd(pcTitle);
}

// ---------------------------------------------------------------------------
// ArrayP

ArrayPAutomationHook ArrayPAutomationHookSet(ArrayPAutomationHook pHook) {
  const ArrayPAutomationHook pOld = g_pArrayPHook;
  g_pArrayPHook = pHook;
  return pOld;
}

ArrayPReleaseHook ArrayPReleaseHookSet(ArrayPReleaseHook pHook) {
  const ArrayPReleaseHook pOld = g_pArrayPReleaseHook;
  g_pArrayPReleaseHook = pHook;
  return pOld;
}

ArrayP::~ArrayP() {
  if (g_pArrayPReleaseHook) g_pArrayPReleaseHook(this);
}

int32_t ArrayP::AutomationObjectGet(const void* pIid, void** ppOut) {
  // Without the automation layer there is no automation object.
  if (!g_pArrayPHook) {
    if (ppOut) *ppOut = nullptr;
    return E_NOTIMPL_CODE;
  }
  return g_pArrayPHook(this, pIid, 1, ppOut);
}

int32_t ArrayP::AutomationObjectQuery(const void* pIid, void** ppOut) {
  if (!g_pArrayPHook) {
    if (ppOut) *ppOut = nullptr;
    return E_NOTIMPL_CODE;
  }
  return g_pArrayPHook(this, pIid, 0, ppOut);
}

void ArrayP::AutomationObjectRelease() {
  if (g_pArrayPReleaseHook) g_pArrayPReleaseHook(this);
}

// ---------------------------------------------------------------------------
// ArrayObj

ArrayObj::ArrayObj(uint32_t n, uint32_t w4Increment)
    : _ppItems(nullptr), _w4Size(n), _w4Capacity(0), _w4Increment(w4Increment) {
  if (n == 0 && w4Increment == 0) Report(MODULE_ARRAYOBJ, LINE_ARRAYOBJ_SIZE, "ArrayObj::ArrayObj", PROBLEM_SIZE);
  const uint64_t w8Capacity = static_cast<uint64_t>(n) + w4Increment;
  const size_t wBytes = wBlockBytes(static_cast<uint32_t>(std::min<uint64_t>(w8Capacity, UINT32_MAX)), sizeof(void*));
  if (w8Capacity <= UINT32_MAX) _ppItems = static_cast<void**>(MemMalloc(wBytes));
  if (!_ppItems) {
    _w4Size = 0;
    Report(MODULE_ARRAYOBJ, LINE_ARRAYOBJ_SIZE, "ArrayObj::ArrayObj", PROBLEM_SIZE);
    return;
  }
  MemSet(_ppItems, 0, wBytes);
  _w4Capacity = static_cast<uint32_t>(w8Capacity);
}

ArrayObj::ArrayObj(const ArrayObj& r)
    : _ppItems(nullptr), _w4Size(r._w4Size), _w4Capacity(r._w4Capacity), _w4Increment(r._w4Increment) {
  const size_t wBytes = wBlockBytes(_w4Capacity, sizeof(void*));
  _ppItems = static_cast<void**>(MemMalloc(wBytes));
  if (!_ppItems) {
    _w4Size = _w4Capacity = 0;
    Report(MODULE_ARRAYOBJ, LINE_ARRAYOBJ_SIZE, "ArrayObj::ArrayObj", PROBLEM_SIZE);
    return;
  }
  if (r._ppItems) {
    MemCopy(_ppItems, r._ppItems, wBytes);
  } else {
    MemSet(_ppItems, 0, wBytes);
  }
}

ArrayObj& ArrayObj::operator=(const ArrayObj& r) {
  if (this == &r || _ppItems == r._ppItems) return *this;
  const size_t wBytes = wBlockBytes(r._w4Capacity, sizeof(void*));
  void** pp = static_cast<void**>(MemMalloc(wBytes));
  if (!pp) {
    Report(MODULE_ARRAYOBJ, LINE_ARRAYOBJ_SIZE, "ArrayObj::ReSize", PROBLEM_SIZE);
    return *this;
  }
  if (r._ppItems) {
    MemCopy(pp, r._ppItems, wBytes);
  } else {
    MemSet(pp, 0, wBytes);
  }
  MemFree(_ppItems);
  _ppItems = pp;
  _w4Size = r._w4Size;
  _w4Capacity = r._w4Capacity;
  _w4Increment = r._w4Increment;
  return *this;
}

ArrayObj::~ArrayObj() { MemFree(_ppItems); }

bool ArrayObj::bSetCapacity(uint32_t w4Capacity, const char* pcOperation) {
  void* p = MemRealloc(_ppItems, wBlockBytes(w4Capacity, sizeof(void*)));
  if (!p) {
    Report(MODULE_ARRAYOBJ, LINE_ARRAYOBJ_SIZE, pcOperation, PROBLEM_SIZE);
    return false;
  }
  _ppItems = static_cast<void**>(p);
  for (uint32_t i = _w4Capacity; i < w4Capacity; ++i) _ppItems[i] = nullptr;
  _w4Capacity = w4Capacity;
  if (_w4Size > _w4Capacity) _w4Size = _w4Capacity;
  return true;
}

bool ArrayObj::bGrowFor(uint64_t w8Required, const char* pcOperation) {
  if (w8Required > UINT32_MAX) {
    Report(MODULE_ARRAYOBJ, LINE_ARRAYOBJ_SIZE, pcOperation, PROBLEM_SIZE);
    return false;
  }
  return bSetCapacity(ArrayGrowthCapacity(w8Required, _w4Capacity, _w4Increment), pcOperation);
}

void* ArrayObj::Add(void* p) {
  if (_w4Size == _w4Capacity) {
    if (_w4Increment == 0) Report(MODULE_ARRAYOBJ, LINE_ARRAYOBJ_INDEX, "ArrayObj::Add", PROBLEM_INDEX);
    if (!bGrowFor(static_cast<uint64_t>(_w4Size) + 1, "ArrayObj::ReSize")) return nullptr;
  }
  _ppItems[_w4Size++] = p;
  return p;
}

void* ArrayObj::operator[](uint32_t i) const {
  if (i >= _w4Size) {
    Report(MODULE_ARRAYOBJ, LINE_ARRAYOBJ_INDEX, "ArrayObj::operator[]", PROBLEM_INDEX);
    return nullptr;
  }
  return _ppItems[i];
}

void* ArrayObj::AtPut(uint32_t i, void* p) {
  if (i >= _w4Size) {
    Report(MODULE_ARRAYOBJ, LINE_ARRAYOBJ_INDEX, "ArrayObj::AtPut", PROBLEM_INDEX);
    return p;
  }
  _ppItems[i] = p;
  return p;
}

void* ArrayObj::AtPutGrow(uint32_t i, void* p) {
  if (i >= _w4Capacity && !bGrowFor(static_cast<uint64_t>(i) + 1, "ArrayObj::ReSize")) return nullptr;
  if (i >= _w4Size) _w4Size = i + 1;
  _ppItems[i] = p;
  return p;
}

void ArrayObj::Clear() {
  for (uint32_t i = 0; i < _w4Size; ++i) _ppItems[i] = nullptr;
}

void ArrayObj::ReSize(uint32_t n) {
  if (n == 0 && _w4Increment == 0) Report(MODULE_ARRAYOBJ, LINE_ARRAYOBJ_SIZE, "ArrayObj::ReSize", PROBLEM_SIZE);
  if (bSetCapacity(n ? n : _w4Increment, "ArrayObj::ReSize")) _w4Size = n;
}
