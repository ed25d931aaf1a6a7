// Pointer arrays of the value types: polylines, contours and point sets of
// the geometry code. The entries point to separately allocated values that
// belong to the array's user; the arrays never free them on their own.
#pragma once

#include <cstdint>

#include "kernel/syskernel/arithmetic/Array.h"

// Entries point to Vector2 values, each allocated alone from the kernel heap
// (MemMalloc). The user frees them with FreeElements before the array is
// emptied or goes away.
class ArrayVec2 : public ArrayObj {
 public:
  using ArrayObj::ArrayObj;
  ~ArrayVec2() override = default;

  // Frees (MemFree) every non-null entry below the size; entries and size
  // stay, so the array is emptied or destroyed next.
  void FreeElements();
  // Sets the size to n, growing the pointer block when needed (new entries
  // null); a smaller n never shrinks the block. n = 0 sets the capacity to
  // the increment.
  void ArrayVec2ReSize(uint32_t n);
};

class ArrayPos2 : public ArrayObj {
 public:
  using ArrayObj::ArrayObj;
  ~ArrayPos2() override = default;
};

class ArrayPos3 : public ArrayObj {
 public:
  using ArrayObj::ArrayObj;
  ~ArrayPos3() override = default;
};
