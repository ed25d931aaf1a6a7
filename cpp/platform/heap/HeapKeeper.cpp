// The heap layer over the C library's malloc family. The statistics are our
// own: the C library gives none. Block sizes are counted as the usable size
// the C library reports for a block, so that a block is counted alike when it
// is made and when it is freed.
#include "platform/heap/HeapKeeper.h"

#include <malloc.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr std::array<uint32_t, 12> kClassLimits = {16,   32,   64,    128,   256,   512,
                                                   1024, 4096, 16384, 65536, 262144, 1048576};
constexpr size_t kClassCount = kClassLimits.size();

struct Counters {
  std::atomic<uint64_t> used{0};
  std::atomic<uint64_t> usedMax{0};
  std::atomic<uint32_t> allocCalled{0};
  std::atomic<uint32_t> reallocCalled{0};
  std::atomic<uint32_t> freeCalled{0};
  std::array<std::atomic<uint32_t>, kClassCount + 1> classCounts{};
};

// Constant-initialised: usable by any allocation during static initialisation.
constinit Counters g_counters;
std::array<uint32_t, kClassCount + 1> g_classSnapshot{};

size_t ClassOf(size_t wSize) {
  for (size_t i = 0; i < kClassCount; ++i)
    if (wSize <= kClassLimits[i]) return i;
  return kClassCount;
}

void CountIn(void* pBlock) {
  const size_t wSize = malloc_usable_size(pBlock);
  const uint64_t wUsed = g_counters.used.fetch_add(wSize, std::memory_order_relaxed) + wSize;
  uint64_t wMax = g_counters.usedMax.load(std::memory_order_relaxed);
  while (wUsed > wMax && !g_counters.usedMax.compare_exchange_weak(wMax, wUsed, std::memory_order_relaxed)) {
  }
  g_counters.classCounts[ClassOf(wSize)].fetch_add(1, std::memory_order_relaxed);
}

void CountOut(void* pBlock) {
  const size_t wSize = malloc_usable_size(pBlock);
  g_counters.used.fetch_sub(wSize, std::memory_order_relaxed);
  g_counters.classCounts[ClassOf(wSize)].fetch_sub(1, std::memory_order_relaxed);
}

uint32_t Saturated(uint64_t w) {
  return w > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                  : static_cast<uint32_t>(w);
}

}  // namespace

void* MemMalloc(size_t wSize) {
  g_counters.allocCalled.fetch_add(1, std::memory_order_relaxed);
  void* pBlock = std::malloc(wSize == 0 ? 1 : wSize);
  if (pBlock) CountIn(pBlock);
  return pBlock;
}

void MemFree(void* pBlock) {
  g_counters.freeCalled.fetch_add(1, std::memory_order_relaxed);
  if (!pBlock) return;
  CountOut(pBlock);
  std::free(pBlock);
}

void* MemRealloc(void* pBlock, size_t wSize) {
  g_counters.reallocCalled.fetch_add(1, std::memory_order_relaxed);
  if (wSize == 0) wSize = 1;  // never the C library's free-and-return-null form
  if (!pBlock) {
    void* pNew = std::malloc(wSize);
    if (pNew) CountIn(pNew);
    return pNew;
  }
  const size_t wOld = malloc_usable_size(pBlock);
  void* pNew = std::realloc(pBlock, wSize);
  if (!pNew) return nullptr;  // the old block is untouched and still counted
  // Count the old size out and the new one in.
  g_counters.used.fetch_sub(wOld, std::memory_order_relaxed);
  g_counters.classCounts[ClassOf(wOld)].fetch_sub(1, std::memory_order_relaxed);
  CountIn(pNew);
  return pNew;
}

void* MemCopy(void* pDest, const void* pSrc, size_t wSize) {
  return wSize ? std::memcpy(pDest, pSrc, wSize) : pDest;
}

void* MemMove(void* pDest, const void* pSrc, size_t wSize) {
  return wSize ? std::memmove(pDest, pSrc, wSize) : pDest;
}

void* MemSet(void* pDest, int iValue, size_t wSize) {
  return wSize ? std::memset(pDest, iValue, wSize) : pDest;
}

void MemGetInfo(MemInfo* pInfo) {
  if (!pInfo) return;
  for (size_t i = 0; i <= kClassCount; ++i)
    g_classSnapshot[i] = g_counters.classCounts[i].load(std::memory_order_relaxed);
  pInfo->wClassCount = static_cast<uint32_t>(kClassCount);
  pInfo->pwClassLimits = kClassLimits.data();
  pInfo->pwClassCounts = g_classSnapshot.data();
  pInfo->wReserved = 0;
  pInfo->wUsedMemory = Saturated(g_counters.used.load(std::memory_order_relaxed));
  pInfo->wUsedMemoryMax = Saturated(g_counters.usedMax.load(std::memory_order_relaxed));
  pInfo->wAllocCalled = g_counters.allocCalled.load(std::memory_order_relaxed);
  pInfo->wReallocCalled = g_counters.reallocCalled.load(std::memory_order_relaxed);
  pInfo->wFreeCalled = g_counters.freeCalled.load(std::memory_order_relaxed);
}
