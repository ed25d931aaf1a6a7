// The SIGSEGV chain. Every test faults on purpose, so each runs in a child
// process of its own.
#include "platform/os/SignalChain.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

using namespace platform::os;

namespace {

constexpr size_t kPage = 4096;

volatile char* ReadOnlyPage() {
  void* p = ::mmap(nullptr, kPage, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return static_cast<volatile char*>(p);
}

volatile char* g_pcMine = nullptr;
volatile sig_atomic_t g_nFilterCalls = 0;
volatile sig_atomic_t g_nEarlierCalls = 0;

// Takes faults on its own page only, making it writable.
bool MineFilter(int, siginfo_t* pInfo, void*) {
  g_nFilterCalls = g_nFilterCalls + 1;
  if (pInfo->si_addr != g_pcMine) return false;
  ::mprotect(const_cast<char*>(g_pcMine), kPage, PROT_READ | PROT_WRITE);
  return true;
}

void EarlierHandler(int, siginfo_t* pInfo, void*) {
  g_nEarlierCalls = g_nEarlierCalls + 1;
  ::mprotect(pInfo->si_addr, kPage, PROT_READ | PROT_WRITE);
}

TEST(SignalChainDeathTest, FilterTakesItsFaultsAndTheRestGoOn) {
  EXPECT_EXIT(
      {
        struct sigaction act {};
        act.sa_sigaction = &EarlierHandler;
        act.sa_flags = SA_SIGINFO;
        sigaction(SIGSEGV, &act, nullptr);
        g_pcMine = ReadOnlyPage();
        if (!AddFaultFilter(&MineFilter) || AddFaultFilter(&MineFilter)) _exit(1);
        if (!FaultChainInstalled()) _exit(2);
        g_pcMine[0] = 1;  // the filter's
        if (g_nFilterCalls != 1 || g_nEarlierCalls != 0 || g_pcMine[0] != 1) _exit(3);
        volatile char* pcOther = ReadOnlyPage();
        pcOther[0] = 2;  // not the filter's: the earlier handler gets it
        if (g_nFilterCalls != 2 || g_nEarlierCalls != 1 || pcOther[0] != 2) _exit(4);
        // The last filter gone, the earlier handler is back in place.
        if (!RemoveFaultFilter(&MineFilter) || RemoveFaultFilter(&MineFilter)) _exit(5);
        struct sigaction now {};
        sigaction(SIGSEGV, nullptr, &now);
        if (FaultChainInstalled() || now.sa_sigaction != &EarlierHandler) _exit(6);
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(SignalChainDeathTest, UntakenFaultEndsTheProcessByDefault) {
  EXPECT_EXIT(
      {
        g_pcMine = ReadOnlyPage();
        AddFaultFilter(&MineFilter);
        ReadOnlyPage()[0] = 1;
        _exit(0);
      },
      ::testing::KilledBySignal(SIGSEGV), "");
}

TEST(SignalChainDeathTest, ReplacedChainKeepsTheNewHandlerWhenTheLastFilterGoes) {
  EXPECT_EXIT(
      {
        AddFaultFilter(&MineFilter);
        struct sigaction act {};
        act.sa_sigaction = &EarlierHandler;
        act.sa_flags = SA_SIGINFO;
        sigaction(SIGSEGV, &act, nullptr);
        RemoveFaultFilter(&MineFilter);
        struct sigaction now {};
        sigaction(SIGSEGV, nullptr, &now);
        _exit(now.sa_sigaction == &EarlierHandler ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
