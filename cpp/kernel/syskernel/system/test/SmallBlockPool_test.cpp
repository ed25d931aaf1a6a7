// Tests of the small-block pool: chunk accounting, the order in which
// blocks come back, and the requests that bypass the pool.
#include "kernel/syskernel/system/SmallBlockPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "platform/heap/HeapKeeper.h"
#include "tests/support/TestApplic.h"

namespace {

class SmallBlockPoolTest : public kalvtest::KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    // Each test starts with an empty pool.
    ASSERT_EQ(SmallBlockPoolStateGet().w4Chunks, 0u);
  }
  void TearDown() override {
    for (void* p : vBlocks) SmallBlockFree(p, W_SMALL_BLOCK_SIZE);
    vBlocks.clear();
    EXPECT_EQ(SmallBlockPoolStateGet().w4Chunks, 0u);
    KalvTest::TearDown();
  }
  void* pTake() {
    void* p = SmallBlockAlloc(W_SMALL_BLOCK_SIZE);
    EXPECT_NE(p, nullptr);
    vBlocks.push_back(p);
    return p;
  }
  void Give(void* p) {
    for (auto it = vBlocks.begin(); it != vBlocks.end(); ++it) {
      if (*it == p) {
        vBlocks.erase(it);
        break;
      }
    }
    SmallBlockFree(p, W_SMALL_BLOCK_SIZE);
  }
  static uint32_t w4UsedMemory() {
    MemInfo info{};
    MemGetInfo(&info);
    return info.wUsedMemory;
  }
  std::vector<void*> vBlocks;
};

TEST_F(SmallBlockPoolTest, TwoHundredAndOneBlocksMakeTwoChunksThatAllGoBack) {
  const uint32_t wUsedBefore = w4UsedMemory();
  std::set<void*> distinct;
  for (int i = 0; i < 201; ++i) {
    void* p = pTake();
    std::memset(p, 0xA5, W_SMALL_BLOCK_SIZE);  // records may use all 32 bytes
    distinct.insert(p);
  }
  EXPECT_EQ(distinct.size(), 201u);
  SmallBlockPoolState state = SmallBlockPoolStateGet();
  EXPECT_EQ(state.w4Chunks, 2u);
  EXPECT_EQ(state.w4BlocksInUse, 201u);
  EXPECT_EQ(state.w4ChunksWithFreeBlocks, 1u);  // the full first chunk left the chain

  // Release in an order that exercises every case.
  std::mt19937 rng(7);
  std::vector<void*> vAll = vBlocks;
  std::shuffle(vAll.begin(), vAll.end(), rng);
  for (void* p : vAll) Give(p);
  state = SmallBlockPoolStateGet();
  EXPECT_EQ(state.w4Chunks, 0u);
  EXPECT_EQ(state.w4BlocksInUse, 0u);
  EXPECT_EQ(w4UsedMemory(), wUsedBefore);
}

TEST_F(SmallBlockPoolTest, BlocksOfANewChunkComeInAddressOrder) {
  char* p1 = static_cast<char*>(pTake());
  char* p2 = static_cast<char*>(pTake());
  EXPECT_EQ(p2 - p1, static_cast<ptrdiff_t>(W_SMALL_BLOCK_SIZE));
  // A released block of the current chunk is the next one handed out.
  Give(p1);
  EXPECT_EQ(pTake(), p1);
}

TEST_F(SmallBlockPoolTest, ReleaseIntoAFullChunkMakesItCurrent) {
  std::vector<void*> vFirst;
  for (int i = 0; i < I_SMALL_BLOCKS_PER_CHUNK; ++i) vFirst.push_back(pTake());
  void* pSecond = pTake();  // a second chunk is current now
  EXPECT_EQ(SmallBlockPoolStateGet().w4Chunks, 2u);
  void* pFromFull = vFirst[57];
  Give(pFromFull);
  EXPECT_EQ(SmallBlockPoolStateGet().w4ChunksWithFreeBlocks, 2u);
  EXPECT_EQ(pTake(), pFromFull);
  // The first chunk is full again; the next block comes from the second.
  void* pNext = pTake();
  EXPECT_EQ(static_cast<char*>(pNext) - static_cast<char*>(pSecond), static_cast<ptrdiff_t>(W_SMALL_BLOCK_SIZE));
  // Emptying the second (chained, not current after another full release)
  // returns it to the heap.
  Give(vFirst[3]);  // first chunk current again, second chained behind it
  Give(pSecond);
  Give(pNext);
  SmallBlockPoolState state = SmallBlockPoolStateGet();
  EXPECT_EQ(state.w4Chunks, 1u);
  EXPECT_EQ(state.w4BlocksInUse, static_cast<uint32_t>(I_SMALL_BLOCKS_PER_CHUNK - 1));
}

TEST_F(SmallBlockPoolTest, OtherSizesBypassThePool) {
  for (size_t wSize : {size_t{16}, size_t{48}, size_t{1}}) {
    void* p = SmallBlockAlloc(wSize);
    ASSERT_NE(p, nullptr);
    std::memset(p, 1, wSize);
    EXPECT_EQ(SmallBlockPoolStateGet().w4Chunks, 0u);
    SmallBlockFree(p, wSize);
  }
  SmallBlockFree(nullptr, W_SMALL_BLOCK_SIZE);
  EXPECT_EQ(SmallBlockPoolStateGet().w4Chunks, 0u);
}

}  // namespace
