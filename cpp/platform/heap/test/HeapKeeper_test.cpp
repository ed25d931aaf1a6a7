// Tests of the heap layer: the null contract and the statistics.
#include "platform/heap/HeapKeeper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

MemInfo Info() {
  MemInfo info{};
  MemGetInfo(&info);
  return info;
}

uint64_t BlockCount(const MemInfo& info) {
  uint64_t w = 0;
  for (uint32_t i = 0; i <= info.wClassCount; ++i) w += info.pwClassCounts[i];
  return w;
}

TEST(HeapKeeper, AllocationAndFreeAreCounted) {
  const MemInfo before = Info();
  const uint64_t wBlocksBefore = BlockCount(before);
  void* p = MemMalloc(1000);
  ASSERT_NE(p, nullptr);
  std::memset(p, 0x5A, 1000);
  const MemInfo during = Info();
  EXPECT_EQ(during.wAllocCalled, before.wAllocCalled + 1);
  EXPECT_GE(during.wUsedMemory, before.wUsedMemory + 1000);
  EXPECT_GE(during.wUsedMemoryMax, during.wUsedMemory);
  EXPECT_EQ(BlockCount(during), wBlocksBefore + 1);
  MemFree(p);
  const MemInfo after = Info();
  EXPECT_EQ(after.wFreeCalled, before.wFreeCalled + 1);
  EXPECT_EQ(after.wUsedMemory, before.wUsedMemory);
  EXPECT_EQ(BlockCount(after), wBlocksBefore);
  EXPECT_GE(after.wUsedMemoryMax, during.wUsedMemory);
  MemFree(nullptr);  // ignored, still counted as a call
  EXPECT_EQ(Info().wFreeCalled, before.wFreeCalled + 2);
}

TEST(HeapKeeper, BlockClassesSortBySize) {
  const MemInfo before = Info();
  ASSERT_GT(before.wClassCount, 1u);
  for (uint32_t i = 1; i < before.wClassCount; ++i)
    EXPECT_LT(before.pwClassLimits[i - 1], before.pwClassLimits[i]);
  const std::vector<uint32_t> vSmallBefore(before.pwClassCounts, before.pwClassCounts + before.wClassCount + 1);
  const uint32_t wHuge = before.pwClassLimits[before.wClassCount - 1] + 1;
  void* pSmall = MemMalloc(1);
  void* pHuge = MemMalloc(wHuge);
  ASSERT_NE(pSmall, nullptr);
  ASSERT_NE(pHuge, nullptr);
  const MemInfo during = Info();
  // The huge block is counted above the largest limit, the small one in a
  // class below it.
  EXPECT_EQ(during.pwClassCounts[during.wClassCount], vSmallBefore[before.wClassCount] + 1);
  uint64_t wBelowBefore = 0, wBelowDuring = 0;
  for (uint32_t i = 0; i < before.wClassCount; ++i) {
    wBelowBefore += vSmallBefore[i];
    wBelowDuring += during.pwClassCounts[i];
  }
  EXPECT_EQ(wBelowDuring, wBelowBefore + 1);
  MemFree(pSmall);
  MemFree(pHuge);
}

TEST(HeapKeeper, FailureGivesNullWithoutThrowing) {
  const MemInfo before = Info();
  EXPECT_EQ(MemMalloc(SIZE_MAX / 2), nullptr);
  char* p = static_cast<char*>(MemMalloc(8));
  ASSERT_NE(p, nullptr);
  std::memcpy(p, "1234567", 8);
  EXPECT_EQ(MemRealloc(p, SIZE_MAX / 2), nullptr);
  EXPECT_STREQ(p, "1234567");  // the old block is untouched
  MemFree(p);
  EXPECT_EQ(Info().wUsedMemory, before.wUsedMemory);
}

TEST(HeapKeeper, ReallocKeepsTheContent) {
  const MemInfo before = Info();
  char* p = static_cast<char*>(MemRealloc(nullptr, 4));  // a null block allocates
  ASSERT_NE(p, nullptr);
  std::memcpy(p, "abc", 4);
  p = static_cast<char*>(MemRealloc(p, 100000));
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, "abc");
  EXPECT_GE(Info().wUsedMemory, before.wUsedMemory + 100000);
  p = static_cast<char*>(MemRealloc(p, 0));  // never the free-and-null form
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Info().wReallocCalled, before.wReallocCalled + 3);
  MemFree(p);
  EXPECT_EQ(Info().wUsedMemory, before.wUsedMemory);
}

TEST(HeapKeeper, CopyMoveAndSet) {
  char ac[16] = "abcdef";
  EXPECT_EQ(MemMove(ac + 2, ac, 4), ac + 2);  // overlapping
  EXPECT_STREQ(ac, "ababcd");
  EXPECT_EQ(MemSet(ac, 'x', 3), ac);
  EXPECT_STREQ(ac, "xxxbcd");
  char acDest[4] = {};
  EXPECT_EQ(MemCopy(acDest, "hey", 4), acDest);
  EXPECT_STREQ(acDest, "hey");
  EXPECT_EQ(MemCopy(nullptr, nullptr, 0), nullptr);
}

}  // namespace
