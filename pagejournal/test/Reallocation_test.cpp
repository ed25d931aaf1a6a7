// Reallocation: which blocks stay where they are and which move, and what a
// moved block takes along.
#include <cstring>

#include "JournalFixture.h"

using namespace pjtest;
using namespace transaction;

namespace {

class Reallocation : public JournalTest {
 protected:
  void SetUp() override {
    _h = NewSpace();
    ASSERT_EQ(transaction_open_transaction(_h), TRANSACTION_OK);
  }
  transaction_space _h = nullptr;
};

struct ResizeCase {
  uint32_t nOld;       // request that made the block
  uint32_t nNew;       // new size
  bool bKeep;          // the block stays where it is
  uint32_t nSizeWord;  // size word after the call
  uint32_t nCopied;    // bytes that must come along
};

class ResizeTable : public Reallocation, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(ResizeTable, KeepOrMove) {
  const ResizeCase& c = GetParam();
  auto* pOld = static_cast<unsigned char*>(transaction_allocate_id(c.nOld, _h));
  ASSERT_NE(pOld, nullptr);
  for (uint32_t i = 0; i < c.nCopied; ++i) pOld[i] = static_cast<unsigned char>(i * 7 + 1);
  auto* pNew = static_cast<unsigned char*>(transaction_reallocate(pOld, c.nNew));
  ASSERT_NE(pNew, nullptr);
  EXPECT_EQ(pNew == pOld, c.bKeep);
  EXPECT_EQ(SizeWord(pNew), c.nSizeWord);
  for (uint32_t i = 0; i < c.nCopied; ++i)
    ASSERT_EQ(pNew[i], static_cast<unsigned char>(i * 7 + 1)) << "byte " << i;
  if (!c.bKeep) {
    // The old block was handed back.
    EXPECT_EQ(transaction_deallocate_id(pOld, _h), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResizeTable,
    ::testing::Values(ResizeCase{10, 16, true, 10, 10},           // same slot class: kept, size word 10
                      ResizeCase{10, 17, false, 17, 16},          // next class: all 16 bytes come along
                      ResizeCase{40, 8, false, 8, 8},             // smaller class: moves, keeps 8 bytes
                      ResizeCase{32, 100000, false, 196600, 32},  // slot to a bucket-10 block
                      ResizeCase{200, 200, false, 256, 200},      // medium moves, also in its bucket
                      ResizeCase{100, 10, false, 10, 10},         // medium to slot
                      ResizeCase{200000, 150000, true, 262136, 150000},  // large that does not grow
                      ResizeCase{200000, 262136, false, 262136, 200000},  // equal to its size word: moves
                      ResizeCase{200000, 300000, false, 327672, 200000}));

TEST_F(Reallocation, MediumBlockMovesAndItsOldPlaceGoesToItsBucket) {
  void* p = transaction_allocate_id(200, _h);
  ASSERT_EQ(SizeWord(p), 256u);
  void* q = transaction_reallocate_id(p, 200, _h);
  ASSERT_NE(q, p);
  const Space& r = SpaceOf(_h);
  EXPECT_EQ(r.arena.Ptr<AllocatorRecord>(r.nAllocatorRecord)->anBuckets[1], r.arena.OffsetOf(p));
}

TEST_F(Reallocation, AddressesOutsideSpacesAndNullBlocks) {
  int iOutside = 42;
  EXPECT_EQ(transaction_reallocate(&iOutside, 1000), &iOutside);
  EXPECT_EQ(transaction_reallocate(nullptr, 10), nullptr);
  // The null block with a space allocates, and 0 bytes stay 0.
  void* p = transaction_reallocate_id(nullptr, 0, _h);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(SizeWord(p), 0u);
  ASSERT_EQ(transaction_commit_transaction(_h), TRANSACTION_OK);
  EXPECT_EQ(transaction_reallocate_id(nullptr, 10, _h), nullptr);  // no transaction open
}

TEST_F(Reallocation, FailedMoveLeavesTheOldBlockAlone) {
  void* p = transaction_allocate_id(100, _h);
  std::memset(p, 0x77, 100);
  // More than the space's whole range can hold.
  EXPECT_EQ(transaction_reallocate(p, 0xFFFFFF00u), nullptr);
  EXPECT_EQ(static_cast<unsigned char*>(p)[99], 0x77);
  EXPECT_EQ(transaction_deallocate_id(p, _h), 1);
}

}  // namespace
