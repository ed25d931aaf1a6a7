// Write tracking: every page of a space is read-only unless it has been
// written in the open transaction. The first write to a page faults; the
// fault filter below has the backup manager save the page as it was, makes it
// writable and lets the write run once more.
//
// The filter runs inside the SIGSEGV handler: it allocates nothing, reads no
// file, takes no lock and throws nothing. It never creates the manager (no
// manager means no space, so the fault is not ours).
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>

#include "pagejournal/PageJournal.h"
#include "pagejournal/SpaceManager.h"
#include "platform/os/SignalChain.h"

namespace transaction {

namespace {

std::atomic<bool> g_bInstalled{false};

// True for a write access: reads of a space page never fault (its pages are
// readable), but a read of a reserved, unmapped part of an arena does.
bool bWriteAccess(const siginfo_t* pInfo, const void* pContext) {
  if (pInfo->si_code != SEGV_ACCERR) return false;
#if defined(__x86_64__)
  const auto* pUc = static_cast<const ucontext_t*>(pContext);
  return (pUc->uc_mcontext.gregs[REG_ERR] & 2) != 0;
#else
  (void)pContext;
  return true;
#endif
}

bool WriteFaultFilter(int iSignal, siginfo_t* pInfo, void* pContext) {
  if (iSignal != SIGSEGV || !bWriteAccess(pInfo, pContext)) return false;
  SpaceManager* pManager = SpaceManager::Existing();
  return pManager && pManager->OnWriteFault(pInfo->si_addr);
}

}  // namespace

void ReportProblem(const char* pcText) {
  if (::write(STDERR_FILENO, pcText, __builtin_strlen(pcText)) < 0) return;
}

bool SpaceManager::OnWriteFault(void* pAddress) {
  Space* pSpace = SpaceOfAddress(pAddress);
  if (!pSpace || !pSpace->bOpen || pSpace->bTrackingFailed || pSpace->undo.empty()) return false;
  Arena& rArena = pSpace->arena;
  const uint32_t nPage = rArena.OffsetOf(pAddress) & ~(kPageSize - 1);
  if (rArena.bPageWritable(nPage)) return false;  // a fault of another kind
  TransactionState& rState = pSpace->undo.front();
  if (_pBackup->BackupPage(rState, nPage)) {
    pSpace->bTrackingFailed = true;
    ReportProblem("PageJournal: a page of a transaction space could not be saved\n");
    return false;
  }
  if (!rArena.SetPageWritable(nPage, true)) {
    // The system refused (for instance its limit of mappings is reached).
    // The write cannot run: it goes on as a memory fault, once, instead of
    // saving the page again and again.
    _pBackup->ForgetLastPage(rState);
    pSpace->bTrackingFailed = true;
    ReportProblem("PageJournal: a page of a transaction space could not be made writable\n");
    return false;
  }
  _nFaults.fetch_add(1, std::memory_order_relaxed);
  return true;
}

bool Install() {
  SpaceManager::Instance();
  if (g_bInstalled.load()) return false;
  // Pages are tracked 4096 bytes at a time.
  if (::sysconf(_SC_PAGESIZE) != static_cast<long>(kPageSize)) return false;
  if (!platform::os::AddFaultFilter(&WriteFaultFilter)) return false;
  g_bInstalled.store(true);
  return true;
}

bool Deinstall() {
  SpaceManager::Instance();
  if (!g_bInstalled.load()) return false;
  platform::os::RemoveFaultFilter(&WriteFaultFilter);
  g_bInstalled.store(false);
  return true;
}

}  // namespace transaction

extern "C" bool transaction_install(void) { return transaction::Install(); }
extern "C" bool transaction_deinstall(void) { return transaction::Deinstall(); }
