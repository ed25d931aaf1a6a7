#include "kernel/syskernel/arithmetic/PointArray.h"

#include <algorithm>

#include "kernel/syskernel/system/MemServices.h"
#include "kernel/syskernel/system/XError.h"

namespace {

const char* const MODULE_ARRAYVEC2 = "cpp\\kernel\\syskernel\\arithmetic\\src\\ArrayVec2";
constexpr int LINE_NO_INCREMENT = 111;
constexpr int LINE_REALLOC = 120;

}  // namespace

void ArrayVec2::FreeElements() {
  for (uint32_t i = 0; i < _w4Size; ++i) {
    void* p = (*this)[i];
    if (p) MemFree(p);
  }
}

void ArrayVec2::ArrayVec2ReSize(uint32_t n) {
  uint32_t w4Capacity = _w4Capacity;
  if (n == 0) {
    if (_w4Increment == 0) {
      XERROR(MODULE_ARRAYVEC2, LINE_NO_INCREMENT, ErrInternalPreCondition,
             "\nArrayVec2::ArrayVec2ReSize: _w4Increment == 0");
    }
    w4Capacity = _w4Increment;
  }
  // Pointer-sized entries; the block always keeps at least one entry, so
  // that a zero-size reallocation never frees it.
  const uint32_t w4Entries = std::max({n, w4Capacity, 1u});
  void* p = MemRealloc(_ppItems, static_cast<size_t>(w4Entries) * sizeof(void*));
  if (!p) {
    // The old block stays the array's block, unchanged.
    XERROR(MODULE_ARRAYVEC2, LINE_REALLOC, ErrInternalPreCondition, "\nArrayVec2::ArrayVec2ReSize: MemRealloc failed !");
    return;
  }
  _ppItems = static_cast<void**>(p);
  _w4Capacity = w4Capacity;
  while (_w4Capacity < n) {
    _ppItems[_w4Capacity] = nullptr;
    ++_w4Capacity;
  }
  _w4Size = n;
}
