// Write tracking: the first write to each page inside a transaction is caught,
// the page saved and made writable; every other fault goes on unchanged.
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "JournalFixture.h"

using namespace pjtest;
using transaction::kPageSize;

namespace {

class WriteTracking : public JournalTest {
 protected:
  // A committed block of several pages in a bootstrapped space.
  void SetUp() override {
    _h = NewSpace();
    ASSERT_EQ(transaction_open_transaction(_h), TRANSACTION_OK);
    _pc = static_cast<char*>(transaction_allocate_id(kBlock, _h));
    ASSERT_NE(_pc, nullptr);
    ASSERT_EQ(transaction_commit_transaction(_h), TRANSACTION_OK);
  }
  // The first byte of page i of the block's page run.
  volatile char* PageStart(int i) {
    auto n = reinterpret_cast<std::uintptr_t>(_pc);
    n = (n + kPageSize - 1) / kPageSize * kPageSize;
    return reinterpret_cast<volatile char*>(n) + i * kPageSize;
  }
  const transaction::MappedArray& OpenPages() { return SpaceOf(_h).undo.front().aPages; }

  static constexpr uint32_t kBlock = 200000;
  transaction_space _h = nullptr;
  char* _pc = nullptr;
};

TEST_F(WriteTracking, FirstWriteOfEachPageIsJournaledOnce) {
  ASSERT_EQ(transaction_open_transaction(_h), TRANSACTION_OK);
  const uint64_t nBefore = Faults();
  PageStart(3)[0] = 1;
  PageStart(3)[100] = 2;
  PageStart(1)[7] = 3;
  PageStart(3)[4095] = 4;
  PageStart(1)[0] = 5;
  EXPECT_EQ(Faults() - nBefore, 2u);
  const transaction::Arena& rArena = SpaceOf(_h).arena;
  ASSERT_EQ(OpenPages().Size(), 2u);
  EXPECT_EQ(OpenPages()[0], rArena.OffsetOf(const_cast<char*>(PageStart(3))));
  EXPECT_EQ(OpenPages()[1], rArena.OffsetOf(const_cast<char*>(PageStart(1))));
  EXPECT_EQ(PageStart(3)[100], 2);
}

TEST_F(WriteTracking, ReadsNeverFault) {
  const uint64_t nBefore = Faults();
  long lSum = 0;
  for (uint32_t i = 0; i < kBlock; i += 512) lSum += static_cast<volatile char*>(_pc)[i];
  ASSERT_EQ(transaction_open_transaction(_h), TRANSACTION_OK);
  for (uint32_t i = 0; i < kBlock; i += 512) lSum += static_cast<volatile char*>(_pc)[i];
  EXPECT_EQ(lSum, 0);
  EXPECT_EQ(Faults(), nBefore);
}

TEST_F(WriteTracking, LibraryBuffersAreCaughtToo) {
  // Writes by library code (not only plain stores) are journaled the same way.
  ASSERT_EQ(transaction_open_transaction(_h), TRANSACTION_OK);
  std::memset(_pc, 0x5a, 3 * kPageSize);
  EXPECT_GE(OpenPages().Size(), 3u);
  EXPECT_EQ(transaction_cancel_transaction(_h), TRANSACTION_OK);
  for (uint32_t i = 0; i < 3 * kPageSize; ++i) ASSERT_EQ(_pc[i], 0) << i;
}

using WriteTrackingDeathTest = WriteTracking;

TEST_F(WriteTrackingDeathTest, WriteOutsideTransactionDiesWithSegv) {
  EXPECT_EXIT(PageStart(0)[0] = 1, ::testing::KilledBySignal(SIGSEGV), "");
}

TEST_F(WriteTrackingDeathTest, WriteAfterDeinstallDiesWithSegv) {
  ASSERT_EQ(transaction_open_transaction(_h), TRANSACTION_OK);
  EXPECT_EXIT(
      {
        transaction_deinstall();
        PageStart(0)[0] = 1;
      },
      ::testing::KilledBySignal(SIGSEGV), "");
}

// The handler installed before the library's: it makes the faulting page
// writable and counts, so the write it was given goes through.
volatile sig_atomic_t g_nEarlierFaults = 0;
void EarlierHandler(int, siginfo_t* pInfo, void*) {
  g_nEarlierFaults = g_nEarlierFaults + 1;
  auto n = reinterpret_cast<std::uintptr_t>(pInfo->si_addr) & ~std::uintptr_t{kPageSize - 1};
  ::mprotect(reinterpret_cast<void*>(n), kPageSize, PROT_READ | PROT_WRITE);
}

TEST_F(WriteTrackingDeathTest, FaultOutsideEverySpaceGoesToTheEarlierHandler) {
  ASSERT_EQ(transaction_open_transaction(_h), TRANSACTION_OK);
  EXPECT_EXIT(
      {
        // Put a handler of our own in front of the chain, as a crash reporter
        // would be.
        transaction_deinstall();
        struct sigaction act {};
        act.sa_sigaction = &EarlierHandler;
        act.sa_flags = SA_SIGINFO;
        sigaction(SIGSEGV, &act, nullptr);
        if (!transaction_install()) _exit(10);
        void* p = ::mmap(nullptr, kPageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        static_cast<volatile char*>(p)[5] = 1;  // not a space page, transaction open
        if (g_nEarlierFaults != 1 || static_cast<volatile char*>(p)[5] != 1) _exit(11);
        const uint64_t nBefore = Faults();
        PageStart(2)[0] = 7;  // a space page: ours, not passed on
        if (g_nEarlierFaults != 1 || Faults() != nBefore + 1) _exit(12);
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// A protection change the system refuses (here: its limit of mappings is
// used up) ends the transaction with an error; the write goes on as a fault
// once instead of being saved again and again.
sigjmp_buf g_Jump;
void JumpOutHandler(int, siginfo_t*, void*) { siglongjmp(g_Jump, 1); }

TEST_F(WriteTrackingDeathTest, RefusedProtectionChangeEndsTheTransactionWithAnError) {
  EXPECT_EXIT(
      {
        transaction_deinstall();
        struct sigaction act {};
        act.sa_sigaction = &JumpOutHandler;
        act.sa_flags = SA_SIGINFO;
        sigaction(SIGSEGV, &act, nullptr);
        if (!transaction_install()) _exit(10);
        if (transaction_open_transaction(_h) != TRANSACTION_OK) _exit(11);
        PageStart(0)[0] = 1;  // journaled while the system still has room
        // Use up the kernel's mappings with pages of alternating protection.
        const size_t nPages = 200000;
        auto* pFill = static_cast<char*>(
            ::mmap(nullptr, nPages * kPageSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0));
        if (pFill == MAP_FAILED) _exit(12);
        size_t i = 0;
        while (i < nPages && ::mprotect(pFill + i * kPageSize, kPageSize, PROT_READ) == 0) i += 2;
        if (i >= nPages) _exit(13);
        int nFaults = 0;
        if (sigsetjmp(g_Jump, 1) == 0) {
          for (int n = 2; n < 40; n += 2) PageStart(n)[0] = 1;
          _exit(14);  // every write went through: the limit was not reached
        }
        ++nFaults;
        // The failed transaction is cancelled: what it journaled is restored.
        if (transaction_commit_transaction(_h) != TRANSACTION_SYSTEM_ERROR) _exit(15);
        if (PageStart(0)[0] != 0) _exit(16);
        _exit(nFaults == 1 ? 0 : 17);
      },
      ::testing::ExitedWithCode(0), "could not be made writable");
}

TEST(WriteTrackingInstall, InstallTwiceThenRemoveTwice) {
  // The handler of the test binary is installed already.
  EXPECT_FALSE(transaction_install());
  EXPECT_TRUE(transaction_deinstall());
  EXPECT_FALSE(transaction_deinstall());
  EXPECT_TRUE(transaction_install());
  EXPECT_FALSE(transaction_install());
}

}  // namespace
