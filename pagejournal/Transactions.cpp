// Transactions of a space: opening, commit and cancel, undo and redo of whole
// transactions, and truncating the history. The backup manager does all work
// on page contents; this decides which state goes to which backup operation
// and how the undo, redo and retired lists change.
#include <atomic>

#include "pagejournal/BlockAllocator.h"
#include "pagejournal/SpaceManager.h"

namespace transaction {

int SpaceManager::ProtectionResult(Space& rSpace) {
  const Arena::ProtectionFailures failures = rSpace.arena.TakeProtectionFailures();
  if (!failures.bReadOnly && !failures.bWritable) return TRANSACTION_OK;
  // Protect every region of the space with one call each, which needs no new
  // kernel mapping: no page may stay writable outside a transaction.
  const bool bProtected = rSpace.arena.ProtectAllReadOnly();
  if (!bProtected)
    ReportProblem("PageJournal: pages of a transaction space could not be made read-only again\n");
  if (failures.bWritable)
    ReportProblem("PageJournal: a page of a transaction space could not be made writable to restore it\n");
  return bProtected && !failures.bWritable ? TRANSACTION_OK : TRANSACTION_SYSTEM_ERROR;
}

int SpaceManager::Open(Space& rSpace) {
  if (rSpace.bOpen) return TRANSACTION_IS_OPEN;
  if (rSpace.iStateLimit == 0) return TRANSACTION_LIMIT_ZERO;
  // The oldest committed states beyond the limit leave the history. After the
  // limit was lowered, that may be more than one: all of them go now. Were
  // only one dropped per opening, the list would never shrink (each opening
  // also adds a state), and a lowered limit would never take effect.
  while (rSpace.iStateLimit > 0 && rSpace.undo.size() > static_cast<size_t>(rSpace.iStateLimit)) {
    _pBackup->ReleaseState(rSpace.undo.back());
    rSpace.retired.push_back(std::move(rSpace.undo.back()));
    rSpace.undo.pop_back();
  }
  TransactionState state(NextStateId(), &rSpace.arena);
  _pBackup->BeginState(state);
  rSpace.undo.push_front(std::move(state));
  rSpace.bTrackingFailed = false;
  rSpace.bOpen = true;
  // The fault handler reads the flag: it must be set before the next write.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  return TRANSACTION_OK;
}

int SpaceManager::Commit(Space& rSpace) {
  if (!rSpace.bOpen) return TRANSACTION_NOT_OPEN;
  if (rSpace.bTrackingFailed) {
    // A write of this transaction was not journaled: what it saved cannot
    // stand as an undo step. Put back what was saved.
    Cancel(rSpace);
    ReportProblem("PageJournal: a transaction with a write that could not be journaled was cancelled\n");
    return TRANSACTION_SYSTEM_ERROR;
  }
  // The open state is committed first: should its backup fail, the redo list
  // is still whole and the transaction stays open.
  _pBackup->CommitState(rSpace.undo.front());
  for (TransactionState& rState : rSpace.redo) {
    GiveBackRegions(rSpace, rState);
    _pBackup->ReleaseState(rState);
  }
  rSpace.redo.clear();
  rSpace.bOpen = false;
  return ProtectionResult(rSpace);
}

int SpaceManager::Cancel(Space& rSpace) {
  if (!rSpace.bOpen) return TRANSACTION_NOT_OPEN;
  _pBackup->CancelState(rSpace.undo.front());
  TransactionState state = std::move(rSpace.undo.front());
  rSpace.undo.pop_front();
  rSpace.bOpen = false;
  // Nothing refers to the regions the cancelled transaction took once its
  // pages are back as they were.
  GiveBackRegions(rSpace, state);
  return ProtectionResult(rSpace);
}

int SpaceManager::Undo(Space& rSpace) {
  if (rSpace.bOpen) return TRANSACTION_IS_OPEN;
  if (rSpace.undo.empty()) return TRANSACTION_NOTHING_TO_DO;
  _pBackup->ApplyState(rSpace.undo.front());
  rSpace.redo.push_front(std::move(rSpace.undo.front()));
  rSpace.undo.pop_front();
  return ProtectionResult(rSpace);
}

int SpaceManager::Redo(Space& rSpace) {
  if (rSpace.bOpen) return TRANSACTION_IS_OPEN;
  if (rSpace.redo.empty()) return TRANSACTION_NOTHING_TO_DO;
  _pBackup->ApplyState(rSpace.redo.front());
  rSpace.undo.push_front(std::move(rSpace.redo.front()));
  rSpace.redo.pop_front();
  return ProtectionResult(rSpace);
}

int SpaceManager::TruncateUndo(Space& rSpace) {
  if (rSpace.bOpen) return TRANSACTION_IS_OPEN;
  for (TransactionState& rState : rSpace.undo) {
    _pBackup->ReleaseState(rState);
    rSpace.retired.push_back(std::move(rState));
  }
  rSpace.undo.clear();
  return TRANSACTION_OK;
}

int SpaceManager::TruncateRedo(Space& rSpace) {
  if (rSpace.bOpen) return TRANSACTION_IS_OPEN;
  for (TransactionState& rState : rSpace.redo) {
    GiveBackRegions(rSpace, rState);
    _pBackup->ReleaseState(rState);
  }
  rSpace.redo.clear();
  return TRANSACTION_OK;
}

int SpaceManager::UndoRedoClear(Space& rSpace) {
  if (rSpace.bOpen) return TRANSACTION_IS_OPEN;
  TruncateUndo(rSpace);
  TruncateRedo(rSpace);
  // The retired states' regions hold live data: only the records go.
  rSpace.retired.clear();
  if (Open(rSpace) != TRANSACTION_OK) return TRANSACTION_OK;
  GiveBackReleaseList(rSpace);
  const int iResult = Commit(rSpace);
  TruncateUndo(rSpace);
  return iResult;
}

}  // namespace transaction
