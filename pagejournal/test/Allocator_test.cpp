// Blocks inside spaces: size classes, slot pages and their reuse, buckets, the
// block heap with splitting and coalescing, the new-handler protocol, and the
// allocator coming back with undo.
#include <cstring>
#include <new>
#include <set>
#include <utility>
#include <vector>

#include "JournalFixture.h"

using namespace pjtest;
using namespace transaction;

namespace {

class Allocator : public JournalTest {
 protected:
  void SetUp() override {
    _h = NewSpace();
    ASSERT_EQ(transaction_open_transaction(_h), TRANSACTION_OK);
  }
  void* Alloc(uint32_t n) { return transaction_allocate_id(n, _h); }
  Space& S() const { return SpaceOf(_h); }
  uint32_t Offset(const void* p) const { return S().arena.OffsetOf(p); }
  AllocatorRecord& Record() const { return *S().arena.Ptr<AllocatorRecord>(S().nAllocatorRecord); }
  RegionPool& Pool() const { return *S().arena.Ptr<RegionPool>(S().nRegionPool); }
  // The free heap blocks (header offset, size) in list order.
  std::vector<std::pair<uint32_t, uint32_t>> FreeBlocks() const {
    std::vector<std::pair<uint32_t, uint32_t>> a;
    const Arena& r = S().arena;
    for (uint32_t n = r.Ptr<BlockHeap>(S().nBlockHeap)->nFreeList; n; n = r.Ptr<FreeBlock>(n + 8)->nNext)
      a.emplace_back(n, r.Ptr<BlockHeader>(n)->nSize);
    return a;
  }
  size_t ListLength(uint32_t nHead) const {
    size_t n = 0;
    for (; nHead; nHead = S().arena.Ptr<SlotPage>(nHead)->nNext) ++n;
    return n;
  }
  // The slot page that holds a block.
  uint32_t PageOf(const void* p) const { return Offset(p) & ~uint32_t{0xFFFF}; }

  transaction_space _h = nullptr;
};

// Size word of the block a request gets in a fresh space (heap blocks come
// from a new region there: split when the region leaves more than 2m + 48).
struct SizeCase {
  uint32_t nRequest;
  uint32_t nSizeWord;
  bool bSlot;
};

class SizeClasses : public Allocator, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SizeClasses, RequestGetsItsClass) {
  const SizeCase& c = GetParam();
  void* p = Alloc(c.nRequest);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 8, 0u);
  EXPECT_EQ(SizeWord(p), c.nSizeWord);
  if (c.bSlot) {
    // Only requests of a slot class have an entry in the class table.
    const SlotClass& rClass = Record().aClasses[SlotClassOf(c.nRequest)];
    EXPECT_EQ(rClass.nPartial, PageOf(p));
  } else {
    for (const SlotClass& r : Record().aClasses) EXPECT_EQ(r.nPartial, 0u);
  }
  // The whole payload is usable.
  std::memset(p, 0xab, c.nRequest);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SizeClasses,
    ::testing::Values(SizeCase{0, 1, true},             // 0 counts as 1
                      SizeCase{8, 8, true}, SizeCase{9, 9, true},
                      SizeCase{64, 64, true},           // slot class 7
                      SizeCase{65, 128, false},         // bucket 0, carved from the heap
                      SizeCase{128, 256, false},        // the next power of two above
                      SizeCase{131071, 196600, false},  // bucket 10: the whole new region
                      SizeCase{131072, 196600, false},  // the heap at its own size
                      SizeCase{131073, 196600, false},  // rounded to 131080
                      SizeCase{200000, 262136, false}));

TEST(SlotGeometry, ClassesAsLaidOut) {
  const uint32_t anSize[] = {16, 24, 32, 40, 48, 56, 64, 72};
  const uint32_t anFirst[] = {32, 48, 32, 40, 48, 56, 64, 72};
  const uint32_t anCount[] = {4094, 2728, 2047, 1637, 1364, 1169, 1023, 909};
  for (uint32_t c = 0; c < 8; ++c) {
    EXPECT_EQ(SlotSizeOf(c), anSize[c]);
    EXPECT_EQ(FirstSlotOf(c), anFirst[c]);
    EXPECT_EQ(SlotCountOf(c), anCount[c]);
  }
  EXPECT_EQ(HighestBit(1), 0u);
  EXPECT_EQ(HighestBit(65), 6u);
  EXPECT_EQ(HighestBit(131071), 16u);
  EXPECT_EQ(HighestBit(131072), 17u);
  EXPECT_EQ(HighestBit(0xFFFFFFFF), 31u);
}

TEST_F(Allocator, FirstAllocationTakesTheRecordPageAndOneSlotPage) {
  transaction_space h = NewSpace(0, -1);
  ASSERT_EQ(transaction_cancel_transaction(_h), TRANSACTION_OK);
  ASSERT_EQ(transaction_open_transaction(h), TRANSACTION_OK);
  EXPECT_EQ(SpaceOf(h).arena.MappedPageCount(), 0u);
  ASSERT_NE(transaction_allocate_id(10, h), nullptr);
  EXPECT_EQ(SpaceOf(h).arena.MappedPageCount(), 1u + 16u);
  EXPECT_EQ(SpaceOf(h).undo.front().mapRegions.size(), 2u);
  ASSERT_EQ(transaction_commit_transaction(h), TRANSACTION_OK);
}

TEST_F(Allocator, SlotPagesHoldTheirCountOfSlots) {
  for (uint32_t nSize : {8u, 64u}) {
    const uint32_t nCount = SlotCountOf(SlotClassOf(nSize));
    std::set<void*> aSeen;
    const void* pFirst = Alloc(nSize);
    aSeen.insert(const_cast<void*>(pFirst));
    for (uint32_t i = 1; i < nCount; ++i) {
      void* p = Alloc(nSize);
      ASSERT_EQ(PageOf(p), PageOf(pFirst)) << "slot " << i;
      ASSERT_TRUE(aSeen.insert(p).second);
    }
    EXPECT_NE(PageOf(Alloc(nSize)), PageOf(pFirst));
  }
}

TEST_F(Allocator, EmptySlotPagesGoToQuickReuseThreeAtATime) {
  // Three pages of class 3 (25 to 32 bytes).
  const uint32_t nCount = SlotCountOf(3);
  std::vector<void*> a;
  for (uint32_t i = 0; i < 3 * nCount; ++i) a.push_back(Alloc(32));
  std::set<uint32_t> aPages;
  for (void* p : a) aPages.insert(PageOf(p));
  ASSERT_EQ(aPages.size(), 3u);
  // Emptying two pages leaves both on the empty list.
  for (uint32_t i = 0; i < 2 * nCount; ++i) ASSERT_EQ(transaction_deallocate_id(a[i], _h), 1);
  EXPECT_EQ(ListLength(Record().aClasses[3].nEmpty), 2u);
  EXPECT_EQ(Pool().nQuickList, 0u);
  // Emptying the third sends all three to the quick-reuse list.
  for (uint32_t i = 2 * nCount; i < 3 * nCount; ++i) ASSERT_EQ(transaction_deallocate_id(a[i], _h), 1);
  EXPECT_EQ(Record().aClasses[3].nEmpty, 0u);
  std::set<uint32_t> aQuick;
  for (uint32_t n = Pool().nQuickList; n; n = S().arena.Word(n)) aQuick.insert(n);
  EXPECT_EQ(aQuick, aPages);
  // A new page of another class comes from there without a new region.
  const size_t nRegions = S().arena.Regions().size();
  void* p = Alloc(48);
  EXPECT_EQ(S().arena.Regions().size(), nRegions);
  EXPECT_TRUE(aPages.count(PageOf(p)));
}

TEST_F(Allocator, FreedBlockGoesToTheBucketOfTheLargestClassNotAboveIt) {
  // Carve the first heap region down until a 384-byte block is left, which a
  // 256-byte request then takes whole.
  const uint32_t anRequests[] = {100,  10000, 10000, 5000, 5000, 3000, 3000, 1500,
                                 1500, 600,   600,   300,  300,  200,  100};
  for (uint32_t n : anRequests) ASSERT_NE(Alloc(n), nullptr);
  ASSERT_EQ(FreeBlocks().size(), 1u);
  ASSERT_EQ(FreeBlocks()[0].second, 384u);
  void* p = Alloc(200);
  ASSERT_EQ(SizeWord(p), 384u);
  EXPECT_TRUE(FreeBlocks().empty());
  ASSERT_EQ(transaction_deallocate_id(p, _h), 1);
  EXPECT_EQ(Record().anBuckets[1], Offset(p));
  EXPECT_EQ(Record().anBuckets[2], 0u);
  // Bucket 1 serves the next request of its class.
  EXPECT_EQ(Alloc(130), p);
  EXPECT_EQ(Record().anBuckets[1], 0u);
}

class Coalescing : public Allocator, public ::testing::WithParamInterface<bool> {};

TEST_P(Coalescing, AdjacentBlocksMergeInEitherOrder) {
  // A big free block to carve adjacent large blocks from.
  void* pBig = Alloc(1000000);
  ASSERT_EQ(transaction_deallocate_id(pBig, _h), 1);
  void* pA = Alloc(200000);
  void* pB = Alloc(200000);
  void* pC = Alloc(200000);  // keeps B away from the remaining front
  ASSERT_EQ(Offset(pB) + 200000 + 8, Offset(pA));
  ASSERT_EQ(Offset(pC) + 200000 + 8, Offset(pB));
  const auto front = FreeBlocks();
  ASSERT_EQ(front.size(), 1u);
  const bool bAFirst = GetParam();
  ASSERT_EQ(transaction_deallocate_id(bAFirst ? pA : pB, _h), 1);
  ASSERT_EQ(transaction_deallocate_id(bAFirst ? pB : pA, _h), 1);
  const auto after = FreeBlocks();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0], front[0]);
  EXPECT_EQ(after[1].first, Offset(pB) - 8);
  EXPECT_EQ(after[1].second, 200000u + 200000u + 8u);
  // Freeing C joins everything into one block.
  ASSERT_EQ(transaction_deallocate_id(pC, _h), 1);
  ASSERT_EQ(FreeBlocks().size(), 1u);
  EXPECT_EQ(FreeBlocks()[0].second, front[0].second + 3 * (200000u + 8u));
}

INSTANTIATE_TEST_SUITE_P(Order, Coalescing, ::testing::Bool());

TEST_F(Allocator, ManyHeapBlocksKeepListAndTreeInStep) {
  // Release blocks in a scattered order: the tree must keep finding the right
  // predecessor, and neighbours must always merge.
  std::vector<void*> a;
  for (int i = 0; i < 200; ++i) a.push_back(Alloc(140000 + 8 * (i % 7)));
  for (size_t i = 0; i < a.size(); i += 3) ASSERT_EQ(transaction_deallocate_id(a[i], _h), 1);
  for (size_t i = 1; i < a.size(); i += 3) ASSERT_EQ(transaction_deallocate_id(a[i], _h), 1);
  for (size_t i = 2; i < a.size(); i += 3) ASSERT_EQ(transaction_deallocate_id(a[i], _h), 1);
  const auto blocks = FreeBlocks();
  for (size_t i = 1; i < blocks.size(); ++i) {
    ASSERT_LT(blocks[i - 1].first, blocks[i].first);
    ASSERT_NE(uint64_t{blocks[i - 1].first} + 8 + blocks[i - 1].second, blocks[i].first) << "unmerged";
  }
  // Everything freed: each region is one block again.
  EXPECT_LE(blocks.size(), S().arena.Regions().size());
}

TEST_F(Allocator, SplitOnlyAboveTwiceTheRequestPlus48) {
  // A free block of 786424 bytes (a whole region of 786432).
  void* pHole = Alloc(750000);
  ASSERT_EQ(SizeWord(pHole), 786424u);
  ASSERT_EQ(transaction_deallocate_id(pHole, _h), 1);
  // Leave exactly 2 x 200000 + 48 bytes in front: handed out whole.
  ASSERT_EQ(SizeWord(Alloc(386368)), 386368u);
  ASSERT_EQ(FreeBlocks().at(0).second, 400048u);
  EXPECT_EQ(SizeWord(Alloc(200000)), 400048u);
  // 8 bytes more: split, the tail handed out.
  void* pHole2 = Alloc(750000);
  ASSERT_EQ(transaction_deallocate_id(pHole2, _h), 1);
  ASSERT_EQ(SizeWord(Alloc(386360)), 386360u);
  ASSERT_EQ(FreeBlocks().at(0).second, 400056u);
  void* p = Alloc(200000);
  EXPECT_EQ(SizeWord(p), 200000u);
  EXPECT_EQ(FreeBlocks().at(0).second, 400056u - 200008u);
  EXPECT_EQ(Offset(p) + 200000, FreeBlocks().at(0).first + 8 + 400056u);
}

TEST_F(Allocator, DeallocationResults) {
  int iOutside = 0;
  EXPECT_EQ(transaction_deallocate(&iOutside), 0);
  EXPECT_EQ(transaction_deallocate(nullptr), 0);
  EXPECT_EQ(transaction_deallocate_id(nullptr, _h), 0);
  void* p = Alloc(40);
  // The size argument is not used: the size word decides.
  EXPECT_EQ(transaction_deallocate_size(p, 5000), 1);
  EXPECT_EQ(Alloc(40), p);
}

TEST_F(Allocator, BlockHandedBackTwiceIsRecognised) {
  for (uint32_t n : {24u, 1000u, 300000u}) {
    void* p = Alloc(n);
    ASSERT_EQ(transaction_deallocate(p), 1);
    EXPECT_EQ(transaction_deallocate(p), 0) << n;
    // It is on its free list once: two requests get two blocks.
    void* p1 = Alloc(n);
    void* p2 = Alloc(n);
    EXPECT_NE(p1, p2) << n;
  }
}

TEST_F(Allocator, HintFindsTheSpace) {
  void* p = Alloc(16);
  void* q = transaction_allocate_hint(p, 16);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(PageOf(q), PageOf(p));
  int iOutside = 0;
  EXPECT_EQ(transaction_allocate_hint(&iOutside, 16), nullptr);
}

TEST_F(Allocator, NoTransactionGivesNullOrConsultsTheNewHandler) {
  ASSERT_EQ(transaction_commit_transaction(_h), TRANSACTION_OK);
  EXPECT_EQ(Alloc(16), nullptr);

  // A handler that opens a transaction: the request then succeeds.
  static transaction_space s_h;
  static int s_nCalls;
  s_h = _h;
  s_nCalls = 0;
  std::new_handler pOld = std::set_new_handler([] {
    ++s_nCalls;
    transaction_open_transaction(s_h);
  });
  void* p = Alloc(16);
  std::set_new_handler(pOld);
  EXPECT_NE(p, nullptr);
  EXPECT_EQ(s_nCalls, 1);
}

TEST_F(Allocator, UndoAndRedoMoveTheAllocatorWithTheData) {
  ASSERT_EQ(transaction_commit_transaction(_h), TRANSACTION_OK);
  const auto Records = [&] {
    const auto* pc = static_cast<const unsigned char*>(S().arena.At(S().nAllocatorRecord));
    return std::vector<unsigned char>(pc, pc + kPageSize);
  };
  const auto before = Records();
  const size_t nRegions = S().arena.Regions().size();
  // One transaction allocates one block of each range.
  ASSERT_EQ(transaction_open_transaction(_h), TRANSACTION_OK);
  ASSERT_NE(Alloc(16), nullptr);
  ASSERT_NE(Alloc(1000), nullptr);
  ASSERT_NE(Alloc(500000), nullptr);
  ASSERT_EQ(transaction_commit_transaction(_h), TRANSACTION_OK);
  const auto after = Records();
  ASSERT_NE(after, before);
  ASSERT_EQ(transaction_undo(_h), TRANSACTION_OK);
  EXPECT_EQ(Records(), before);
  ASSERT_EQ(transaction_redo(_h), TRANSACTION_OK);
  EXPECT_EQ(Records(), after);
  ASSERT_EQ(transaction_undo(_h), TRANSACTION_OK);
  // The undone transaction's regions go once a new transaction is committed.
  ASSERT_EQ(transaction_open_transaction(_h), TRANSACTION_OK);
  ASSERT_EQ(transaction_commit_transaction(_h), TRANSACTION_OK);
  EXPECT_EQ(S().arena.Regions().size(), nRegions);
  ASSERT_EQ(transaction_open_transaction(_h), TRANSACTION_OK);
  EXPECT_NE(Alloc(16), nullptr);
}

}  // namespace
