// The records of the transaction memory manager: spaces, and the one manager
// that owns the backup manager, the page map and the set of live spaces.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>

#include "pagejournal/Arena.h"
#include "pagejournal/BackupManager.h"
#include "pagejournal/PageJournal.h"
#include "pagejournal/TransactionState.h"

namespace transaction {

// Writes a line to standard error with one plain write: usable inside the
// fault handler.
void ReportProblem(const char* pcText);

class Space {
 public:
  Space(uint32_t nSpaceNumber, int32_t iLimit) : iStateLimit(iLimit), nNumber(nSpaceNumber) {}

  // Newest first. While a transaction is open, its state is the front.
  std::deque<TransactionState> undo;
  // The state redo would restore first at the front.
  std::deque<TransactionState> redo;
  // States whose saved pages were given up; kept for their region maps.
  std::deque<TransactionState> retired;

  // The allocator's records (offsets in the arena; 0 until it is built).
  uint32_t nAllocatorRecord = 0;
  uint32_t nBlockHeap = 0;
  uint32_t nRegionPool = 0;

  // Read by the fault handler.
  volatile bool bOpen = false;
  // A write of the open transaction could not be journaled.
  volatile bool bTrackingFailed = false;

  // Committed transactions kept for undo; 0 refuses to open, < 0 no limit.
  int32_t iStateLimit;
  // The 32-bit number that the space's own records hold as their owner.
  const uint32_t nNumber;

  Arena arena;

  transaction_space Handle() { return reinterpret_cast<transaction_space>(this); }
  static Space* From(transaction_space h) { return reinterpret_cast<Space*>(h); }
};

class SpaceManager {
 public:
  // The manager, made on first use (reading the host's settings to choose the
  // backup manager).
  static SpaceManager& Instance();
  // The manager if it exists, else null. Async-signal-safe.
  static SpaceManager* Existing() { return s_pManager.load(std::memory_order_acquire); }

  BackupManagerImpl& Backup() { return *_pBackup; }

  // Spaces.
  Space* CreateSpace(int iBootstrap, int iStateLimit);
  int Destroy(Space& rSpace);
  int Clear(Space& rSpace);
  int ClearAll();
  // The space whose page map holds the page of p, or null. Async-signal-safe.
  Space* SpaceOfAddress(const void* p) const;

  // Transactions.
  int Open(Space& rSpace);
  int Commit(Space& rSpace);
  int Cancel(Space& rSpace);
  int Undo(Space& rSpace);
  int Redo(Space& rSpace);
  int TruncateUndo(Space& rSpace);
  int TruncateRedo(Space& rSpace);
  int UndoRedoClear(Space& rSpace);

  // Gives the regions of a state's region map back to the system.
  void GiveBackRegions(Space& rSpace, const TransactionState& rState);
  // Gives one region back; a region that holds the allocator's records takes
  // the allocator with it.
  void GiveBackRegion(Space& rSpace, uint32_t nRegion);

  // The fault handler's work for a write into a space page. True when the page
  // was saved and made writable. Async-signal-safe.
  bool OnWriteFault(void* pAddress);
  // Write faults served so far.
  uint64_t FaultCount() const { return _nFaults.load(std::memory_order_relaxed); }

  // Puts another backup manager in place and answers the old one; only while
  // no transaction is open (tests run both kinds in one process).
  std::unique_ptr<BackupManagerImpl> ReplaceBackupManager(std::unique_ptr<BackupManagerImpl> p);

  ~SpaceManager();

 private:
  SpaceManager();
  uint32_t NextStateId() { return ++_nLastStateId; }
  // After an operation that re-protects pages: TRANSACTION_OK, or
  // TRANSACTION_SYSTEM_ERROR when the space's pages could not all be made
  // read-only.
  int ProtectionResult(Space& rSpace);
  void ClearLists(Space& rSpace);

  static std::atomic<SpaceManager*> s_pManager;

  std::unique_ptr<BackupManagerImpl> _pBackup;
  std::set<Space*> _setSpaces;
  // The page map: spaces by the base of their address range; each arena
  // knows which of its pages are mapped.
  std::map<std::uintptr_t, Space*> _mapArenas;
  uint32_t _nLastStateId = 0;
  uint32_t _nLastSpaceNumber = 0;
  std::atomic<uint64_t> _nFaults{0};
};

}  // namespace transaction
