// The program's heap: allocation calls with a null-on-failure contract and
// allocation statistics kept by this layer (the C library's malloc family
// underneath). Nothing here throws.
#pragma once

#include <cstddef>
#include <cstdint>

// Statistics record filled by MemGetInfo. The two tables stay valid until
// the next MemGetInfo call of any thread.
struct MemInfo {
  uint32_t wClassCount;            // number of block-size classes n
  const uint32_t* pwClassLimits;   // n upper limits (bytes) of the classes
  const uint32_t* pwClassCounts;   // n + 1 block counts; the last counts blocks above the largest limit
  uint32_t wReserved;              // not used
  uint32_t wUsedMemory;            // bytes in use (saturated at 0xFFFFFFFF)
  uint32_t wUsedMemoryMax;         // highest value of wUsedMemory
  uint32_t wAllocCalled;           // number of MemMalloc calls
  uint32_t wReallocCalled;         // number of MemRealloc calls
  uint32_t wFreeCalled;            // number of MemFree calls
};

// A new block of at least wSize bytes; null when no memory is left.
void* MemMalloc(size_t wSize);
// Frees a block of MemMalloc/MemRealloc; null is ignored.
void MemFree(void* pBlock);
// Resizes a block (a null block allocates); the content up to the smaller
// size is kept. Null when no memory is left: the old block is then untouched.
void* MemRealloc(void* pBlock, size_t wSize);
// memcpy, memmove and memset; each returns the destination.
void* MemCopy(void* pDest, const void* pSrc, size_t wSize);
void* MemMove(void* pDest, const void* pSrc, size_t wSize);
void* MemSet(void* pDest, int iValue, size_t wSize);
// Fills the statistics record.
void MemGetInfo(MemInfo* pInfo);
