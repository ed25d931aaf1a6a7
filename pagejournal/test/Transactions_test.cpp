// Transactions: commit, cancel, undo and redo restore exact bytes with both
// backup managers; result codes, ids and the state limit.
#include <random>
#include <vector>

#include "JournalFixture.h"

using namespace pjtest;
using transaction::kPageSize;

namespace {

class Transactions : public BothBackups {
 protected:
  void SetUp() override {
    BothBackups::SetUp();
    _h = NewSpace();
    ASSERT_EQ(transaction_open_transaction(_h), TRANSACTION_OK);
    _pc = static_cast<unsigned char*>(transaction_allocate_id(kBytes, _h));
    ASSERT_NE(_pc, nullptr);
    ASSERT_EQ(transaction_commit_transaction(_h), TRANSACTION_OK);
    ASSERT_EQ(transaction_truncate_undo(_h), TRANSACTION_OK);
  }
  std::vector<unsigned char> Snapshot() const { return {_pc, _pc + kBytes}; }
  // Writes random bytes at random places, on about half of the pages.
  void Scribble(unsigned nSeed) {
    std::mt19937 rng(nSeed);
    for (int n = 0; n < 3000; ++n) {
      const uint32_t nAt = rng() % kBytes;
      if ((nAt / kPageSize) % 2 == nSeed % 2) _pc[nAt] = static_cast<unsigned char>(rng());
    }
  }
  // No page of the space may be left writable between transactions.
  void ExpectAllReadOnly() const {
    const transaction::Arena& rArena = SpaceOf(_h).arena;
    for (const auto& [nRegion, nBytes] : rArena.Regions())
      for (uint32_t n = 0; n < nBytes; n += kPageSize)
        ASSERT_FALSE(rArena.bPageWritable(nRegion + n)) << "page " << nRegion + n;
  }
  size_t UndoCount() const { return SpaceOf(_h).undo.size(); }
  size_t RedoCount() const { return SpaceOf(_h).redo.size(); }
  size_t RetiredCount() const { return SpaceOf(_h).retired.size(); }
  void Cycle() {
    ASSERT_EQ(transaction_open_transaction(_h), TRANSACTION_OK);
    ASSERT_EQ(transaction_commit_transaction(_h), TRANSACTION_OK);
  }

  static constexpr uint32_t kBytes = 300000;
  transaction_space _h = nullptr;
  unsigned char* _pc = nullptr;
};

TEST_P(Transactions, CommitCancelUndoRedoRestoreExactBytes) {
  const auto base = Snapshot();
  std::vector<std::vector<unsigned char>> aAfter;
  for (unsigned nStep = 1; nStep <= 3; ++nStep) {
    ASSERT_EQ(transaction_open_transaction(_h), TRANSACTION_OK);
    Scribble(nStep);
    ASSERT_EQ(transaction_commit_transaction(_h), TRANSACTION_OK);
    aAfter.push_back(Snapshot());
    ExpectAllReadOnly();
  }
  // A cancelled transaction leaves nothing behind.
  ASSERT_EQ(transaction_open_transaction(_h), TRANSACTION_OK);
  Scribble(7);
  ASSERT_EQ(transaction_cancel_transaction(_h), TRANSACTION_OK);
  EXPECT_EQ(Snapshot(), aAfter[2]);
  ExpectAllReadOnly();

  ASSERT_EQ(transaction_undo(_h), TRANSACTION_OK);
  EXPECT_EQ(Snapshot(), aAfter[1]);
  ASSERT_EQ(transaction_undo(_h), TRANSACTION_OK);
  EXPECT_EQ(Snapshot(), aAfter[0]);
  ASSERT_EQ(transaction_undo(_h), TRANSACTION_OK);
  EXPECT_EQ(Snapshot(), base);
  EXPECT_EQ(transaction_undo(_h), TRANSACTION_NOTHING_TO_DO);
  ExpectAllReadOnly();
  ASSERT_EQ(transaction_redo(_h), TRANSACTION_OK);
  EXPECT_EQ(Snapshot(), aAfter[0]);
  ASSERT_EQ(transaction_redo(_h), TRANSACTION_OK);
  ASSERT_EQ(transaction_redo(_h), TRANSACTION_OK);
  EXPECT_EQ(Snapshot(), aAfter[2]);
  EXPECT_EQ(transaction_redo(_h), TRANSACTION_NOTHING_TO_DO);
  ExpectAllReadOnly();
}

TEST_P(Transactions, ResultCodesByPhase) {
  // Idle space.
  EXPECT_EQ(transaction_commit_transaction(_h), TRANSACTION_NOT_OPEN);
  EXPECT_EQ(transaction_cancel_transaction(_h), TRANSACTION_NOT_OPEN);
  EXPECT_EQ(transaction_undo(_h), TRANSACTION_NOTHING_TO_DO);
  EXPECT_EQ(transaction_redo(_h), TRANSACTION_NOTHING_TO_DO);
  EXPECT_EQ(transaction_open_transaction_id(_h), 0u);
  // Open transaction.
  ASSERT_EQ(transaction_open_transaction(_h), TRANSACTION_OK);
  _pc[0] = 1;
  const uint32_t nId = transaction_open_transaction_id(_h);
  EXPECT_NE(nId, 0u);
  EXPECT_EQ(transaction_last_transaction_id(_h), nId);
  const auto before = Snapshot();
  for (auto pOp : {&transaction_open_transaction, &transaction_undo, &transaction_redo,
                   &transaction_truncate_undo, &transaction_truncate_redo,
                   &transaction_undo_redo_clear, &transaction_destroy, &transaction_clear}) {
    EXPECT_EQ(pOp(_h), TRANSACTION_IS_OPEN);
  }
  EXPECT_EQ(transaction_clear_all(), TRANSACTION_IS_OPEN);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(UndoCount(), 1u);
  EXPECT_EQ(transaction_open_transaction_id(_h), nId);
  // Limit 0.
  ASSERT_EQ(transaction_commit_transaction(_h), TRANSACTION_OK);
  transaction_set_num_transaction_states(0, _h);
  EXPECT_EQ(transaction_open_transaction(_h), TRANSACTION_LIMIT_ZERO);
  EXPECT_EQ(transaction_open_transaction_id(_h), 0u);
}

TEST_P(Transactions, StateLimitRetiresOneStatePerOpening) {
  const size_t nRetired = RetiredCount();  // the states of the set-up
  transaction_set_num_transaction_states(2, _h);
  for (int i = 0; i < 5; ++i) Cycle();
  EXPECT_EQ(UndoCount(), 3u);
  EXPECT_EQ(RetiredCount(), nRetired + 2);
  ASSERT_EQ(transaction_open_transaction(_h), TRANSACTION_OK);
  EXPECT_EQ(UndoCount(), 3u);  // the open state and 2 committed ones
  EXPECT_EQ(RetiredCount(), nRetired + 3);
  ASSERT_EQ(transaction_commit_transaction(_h), TRANSACTION_OK);
}

// A lowered limit drops every state beyond it at the next opening. Dropping
// one state per opening would keep the list at its old length for ever, since
// every opening adds a state as well: the lowered limit would never hold.
TEST_P(Transactions, LoweredLimitTakesEffectAtTheNextOpening) {
  const size_t nRetired = RetiredCount();
  transaction_set_num_transaction_states(4, _h);
  for (int i = 0; i < 6; ++i) Cycle();
  EXPECT_EQ(UndoCount(), 5u);
  EXPECT_EQ(RetiredCount(), nRetired + 1);
  transaction_set_num_transaction_states(1, _h);
  ASSERT_EQ(transaction_open_transaction(_h), TRANSACTION_OK);
  EXPECT_EQ(UndoCount(), 2u);  // the open state and 1 committed one
  EXPECT_EQ(RetiredCount(), nRetired + 5);
  ASSERT_EQ(transaction_commit_transaction(_h), TRANSACTION_OK);
  for (int i = 0; i < 4; ++i) {
    Cycle();
    EXPECT_EQ(UndoCount(), 2u) << "cycle " << i;
  }
  // Only the states within the limit can be undone.
  EXPECT_EQ(transaction_undo(_h), TRANSACTION_OK);
  EXPECT_EQ(transaction_undo(_h), TRANSACTION_OK);
  EXPECT_EQ(transaction_undo(_h), TRANSACTION_NOTHING_TO_DO);
}

TEST_P(Transactions, NegativeLimitKeepsEveryState) {
  const size_t nRetired = RetiredCount();
  for (int i = 0; i < 10; ++i) Cycle();
  EXPECT_EQ(UndoCount(), 10u);
  EXPECT_EQ(RetiredCount(), nRetired);
}

TEST_P(Transactions, CommitAfterUndoDiscardsRedoCancelKeepsIt) {
  ASSERT_EQ(transaction_open_transaction(_h), TRANSACTION_OK);
  _pc[10] = 10;
  ASSERT_EQ(transaction_commit_transaction(_h), TRANSACTION_OK);
  ASSERT_EQ(transaction_undo(_h), TRANSACTION_OK);
  EXPECT_EQ(_pc[10], 0);
  const uint32_t nRedo = transaction_next_transaction_id(_h);
  EXPECT_NE(nRedo, 0u);
  // Cancel keeps the redo list.
  ASSERT_EQ(transaction_open_transaction(_h), TRANSACTION_OK);
  _pc[20] = 20;
  ASSERT_EQ(transaction_cancel_transaction(_h), TRANSACTION_OK);
  EXPECT_EQ(transaction_next_transaction_id(_h), nRedo);
  ASSERT_EQ(transaction_redo(_h), TRANSACTION_OK);
  EXPECT_EQ(_pc[10], 10);
  EXPECT_EQ(_pc[20], 0);
  // Commit discards it.
  ASSERT_EQ(transaction_undo(_h), TRANSACTION_OK);
  ASSERT_EQ(transaction_open_transaction(_h), TRANSACTION_OK);
  _pc[30] = 30;
  ASSERT_EQ(transaction_commit_transaction(_h), TRANSACTION_OK);
  EXPECT_EQ(transaction_next_transaction_id(_h), 0u);
  EXPECT_EQ(transaction_redo(_h), TRANSACTION_NOTHING_TO_DO);
  EXPECT_EQ(_pc[10], 0);
  EXPECT_EQ(_pc[30], 30);
}

TEST_P(Transactions, EmptyTransactionCommitsAndUndoes) {
  Cycle();
  EXPECT_EQ(SpaceOf(_h).undo.front().aPages.Size(), 0u);
  const auto before = Snapshot();
  ASSERT_EQ(transaction_undo(_h), TRANSACTION_OK);
  EXPECT_EQ(RedoCount(), 1u);
  EXPECT_EQ(Snapshot(), before);
}

TEST_P(Transactions, UndoRedoClearLeavesOneRetiredState) {
  Cycle();
  Cycle();
  ASSERT_EQ(transaction_undo(_h), TRANSACTION_OK);
  ASSERT_EQ(transaction_undo_redo_clear(_h), TRANSACTION_OK);
  EXPECT_EQ(UndoCount(), 0u);
  EXPECT_EQ(RedoCount(), 0u);
  EXPECT_EQ(RetiredCount(), 1u);
}

TEST_P(Transactions, UndoRedoClearGivesTheReleaseListBack) {
  // Fill and empty enough class-0 slot pages that some reach the release list.
  ASSERT_EQ(transaction_open_transaction(_h), TRANSACTION_OK);
  std::vector<void*> a;
  for (uint32_t i = 0; i < 16 * transaction::SlotCountOf(0); ++i) a.push_back(transaction_allocate_id(8, _h));
  for (void* p : a) transaction_deallocate_id(p, _h);
  ASSERT_EQ(transaction_commit_transaction(_h), TRANSACTION_OK);
  const transaction::Space& rSpace = SpaceOf(_h);
  const auto& rPool = *rSpace.arena.Ptr<transaction::RegionPool>(rSpace.nRegionPool);
  ASSERT_NE(rPool.nReleaseList, 0u);
  const size_t nRegions = rSpace.arena.Regions().size();
  ASSERT_EQ(transaction_undo_redo_clear(_h), TRANSACTION_OK);
  EXPECT_EQ(rPool.nReleaseList, 0u);
  EXPECT_LT(rSpace.arena.Regions().size(), nRegions);
  // Pages of the space are all still read-only and intact.
  ExpectAllReadOnly();
}

TEST_P(Transactions, DestroyAndClearNeedAnIdleSpace) {
  transaction_space hOther = NewSpace();
  ASSERT_EQ(transaction_open_transaction(hOther), TRANSACTION_OK);
  ASSERT_NE(transaction_allocate_id(100, hOther), nullptr);
  ASSERT_EQ(transaction_commit_transaction(hOther), TRANSACTION_OK);
  const uint32_t nOtherPages = SpaceOf(hOther).arena.MappedPageCount();

  ASSERT_EQ(transaction_open_transaction(_h), TRANSACTION_OK);
  EXPECT_EQ(transaction_clear_all(), TRANSACTION_IS_OPEN);
  EXPECT_EQ(SpaceOf(hOther).arena.MappedPageCount(), nOtherPages);  // not cleared either
  EXPECT_EQ(transaction_destroy(_h), TRANSACTION_IS_OPEN);
  EXPECT_EQ(transaction_clear(_h), TRANSACTION_IS_OPEN);
  ASSERT_EQ(transaction_cancel_transaction(_h), TRANSACTION_OK);

  // A clear drops every page of the space; the next allocation builds a new
  // allocator in a fresh page.
  ASSERT_EQ(transaction_clear(_h), TRANSACTION_OK);
  EXPECT_EQ(SpaceOf(_h).arena.MappedPageCount(), 0u);
  EXPECT_EQ(SpaceOf(_h).nAllocatorRecord, 0u);
  ASSERT_EQ(transaction_open_transaction(_h), TRANSACTION_OK);
  void* p = transaction_allocate_id(8, _h);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(SpaceOf(_h).arena.MappedPageCount(), 1u + 16u);
  ASSERT_EQ(transaction_commit_transaction(_h), TRANSACTION_OK);

  EXPECT_EQ(transaction_clear_all(), TRANSACTION_OK);
  EXPECT_EQ(SpaceOf(hOther).arena.MappedPageCount(), 0u);
  EXPECT_EQ(transaction_destroy(hOther), TRANSACTION_OK);
  _aSpaces.pop_back();
}

TEST_P(Transactions, CancelGivesBackTheRegionsItTook) {
  const size_t nRegions = SpaceOf(_h).arena.Regions().size();
  ASSERT_EQ(transaction_open_transaction(_h), TRANSACTION_OK);
  ASSERT_NE(transaction_allocate_id(1000000, _h), nullptr);
  EXPECT_EQ(SpaceOf(_h).arena.Regions().size(), nRegions + 1);
  ASSERT_EQ(transaction_cancel_transaction(_h), TRANSACTION_OK);
  EXPECT_EQ(SpaceOf(_h).arena.Regions().size(), nRegions);
  // The allocator is back as it was: the space still serves requests.
  ASSERT_EQ(transaction_open_transaction(_h), TRANSACTION_OK);
  EXPECT_NE(transaction_allocate_id(1000000, _h), nullptr);
  ASSERT_EQ(transaction_commit_transaction(_h), TRANSACTION_OK);
}

INSTANTIATE_TEST_SUITE_P(Backups, Transactions,
                         ::testing::Values(BackupKind::Memory, BackupKind::File), KindName);

class SpaceIds : public JournalTest {};

TEST_F(SpaceIds, BootstrappedSpaceHasNoOpenOrLastTransaction) {
  transaction_space h = NewSpace(1, 5);
  EXPECT_EQ(transaction_open_transaction_id(h), 0u);
  EXPECT_EQ(transaction_last_transaction_id(h), 0u);
  EXPECT_EQ(SpaceOf(h).retired.size(), 1u);
  EXPECT_NE(SpaceOf(h).nAllocatorRecord, 0u);
  ASSERT_EQ(transaction_open_transaction(h), TRANSACTION_OK);
  EXPECT_NE(transaction_open_transaction_id(h), 0u);
}

TEST_F(SpaceIds, BootstrapWithLimitZeroBuildsNothing) {
  transaction_space h = NewSpace(1, 0);
  EXPECT_EQ(SpaceOf(h).nAllocatorRecord, 0u);
  EXPECT_EQ(SpaceOf(h).retired.size(), 0u);
  EXPECT_EQ(SpaceOf(h).arena.MappedPageCount(), 0u);
}

TEST_F(SpaceIds, IdsRiseAcrossSpaces) {
  transaction_space h1 = NewSpace(0, -1);
  transaction_space h2 = NewSpace(0, -1);
  ASSERT_EQ(transaction_open_transaction(h1), TRANSACTION_OK);
  const uint32_t n1 = transaction_open_transaction_id(h1);
  ASSERT_EQ(transaction_commit_transaction(h1), TRANSACTION_OK);
  ASSERT_EQ(transaction_open_transaction(h2), TRANSACTION_OK);
  const uint32_t n2 = transaction_open_transaction_id(h2);
  ASSERT_EQ(transaction_commit_transaction(h2), TRANSACTION_OK);
  EXPECT_EQ(n2, n1 + 1);
  EXPECT_EQ(transaction_last_transaction_id(h1), n1);
  ASSERT_EQ(transaction_undo(h1), TRANSACTION_OK);
  EXPECT_EQ(transaction_next_transaction_id(h1), n1);
  EXPECT_EQ(transaction_last_transaction_id(h1), 0u);
}

TEST(SpaceIdsDeathTest, FirstStateOfTheProcessHasIdOne) {
  const std::string sStyle = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process
  EXPECT_EXIT(
      {
        transaction_space h = transaction_create_space(0, -1);
        transaction_open_transaction(h);
        _exit(transaction_open_transaction_id(h) == 1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, sStyle);
}

}  // namespace
