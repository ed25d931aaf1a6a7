#include "platform/os/SignalChain.h"

#include <atomic>
#include <cerrno>

namespace platform::os {

namespace {

constexpr int kMaxFilters = 8;

// Read by the signal handler: filters are atomics so that a fault on any
// thread sees either a filter or none, never a torn value.
std::atomic<FaultFilter> g_apFilters[kMaxFilters];

// The action installed before the chain took SIGSEGV. Written only while the
// chain's handler is not installed, read only by the handler.
struct sigaction g_Previous;
std::atomic<bool> g_bInstalled{false};

// Hands a fault that no filter took to the action installed before.
void PassOn(int iSignal, siginfo_t* pInfo, void* pContext) {
  const struct sigaction& rPrev = g_Previous;
  if (rPrev.sa_flags & SA_SIGINFO) {
    if (rPrev.sa_sigaction) {
      rPrev.sa_sigaction(iSignal, pInfo, pContext);
      return;
    }
  } else if (rPrev.sa_handler != SIG_DFL && rPrev.sa_handler != SIG_IGN) {
    rPrev.sa_handler(iSignal);
    return;
  }
  // Default action (an ignored fault would only repeat): put the default back
  // and raise the signal; it is delivered as soon as the handler returns and
  // ends the process with SIGSEGV, also for a signal sent by another process.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(iSignal, &dfl, nullptr);
  raise(iSignal);
}

void ChainHandler(int iSignal, siginfo_t* pInfo, void* pContext) {
  const int iSavedErrno = errno;
  for (auto& rFilter : g_apFilters) {
    FaultFilter pFilter = rFilter.load(std::memory_order_acquire);
    if (pFilter && pFilter(iSignal, pInfo, pContext)) {
      errno = iSavedErrno;
      return;
    }
  }
  PassOn(iSignal, pInfo, pContext);
  errno = iSavedErrno;
}

bool InstallHandler() {
  struct sigaction act {};
  act.sa_sigaction = &ChainHandler;
  act.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&act.sa_mask);
  struct sigaction prev {};
  if (sigaction(SIGSEGV, &act, &prev) != 0) return false;
  // The handler runs only after sigaction returned, and a fault before the
  // previous action is stored finds no filter yet: nothing reads g_Previous
  // before this point.
  g_Previous = prev;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_bInstalled.store(true, std::memory_order_release);
  return true;
}

void UninstallHandler() {
  struct sigaction current {};
  if (sigaction(SIGSEGV, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) &&
      current.sa_sigaction == &ChainHandler) {
    sigaction(SIGSEGV, &g_Previous, nullptr);
  }
  g_bInstalled.store(false, std::memory_order_release);
}

bool AnyFilter() {
  for (auto& rFilter : g_apFilters)
    if (rFilter.load(std::memory_order_relaxed)) return true;
  return false;
}

}  // namespace

bool AddFaultFilter(FaultFilter pFilter) {
  if (!pFilter) return false;
  int iFree = -1;
  for (int i = 0; i < kMaxFilters; ++i) {
    FaultFilter p = g_apFilters[i].load(std::memory_order_relaxed);
    if (p == pFilter) return false;
    if (!p && iFree < 0) iFree = i;
  }
  if (iFree < 0) return false;
  if (!g_bInstalled.load(std::memory_order_acquire) && !InstallHandler()) return false;
  g_apFilters[iFree].store(pFilter, std::memory_order_release);
  return true;
}

bool RemoveFaultFilter(FaultFilter pFilter) {
  if (!pFilter) return false;
  for (auto& rFilter : g_apFilters) {
    if (rFilter.load(std::memory_order_relaxed) == pFilter) {
      rFilter.store(nullptr, std::memory_order_release);
      if (!AnyFilter() && g_bInstalled.load(std::memory_order_acquire)) UninstallHandler();
      return true;
    }
  }
  return false;
}

bool FaultChainInstalled() {
  return g_bInstalled.load(std::memory_order_acquire);
}

}  // namespace platform::os
