// Backup managers: where the page contents that make transactions reversible
// are kept.
//
// For the open transaction a manager keeps the pre-write image of every page
// saved; at commit it turns them into differences (the exclusive or of the
// images before and after), so that applying a committed state once undoes it
// and applying it again redoes it. The pages of a state are handled in the
// order of its page list by every operation.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pagejournal/MappedArray.h"
#include "pagejournal/TransactionState.h"

namespace transaction {

class BackupManagerImpl {
 public:
  // Saves the content of the page (an offset in the state's space) and
  // appends it to the state's page list. Runs inside the fault handler:
  // async-signal-safe, allocates nothing, throws nothing. True when saving
  // failed.
  virtual bool BackupPage(TransactionState& rState, uint32_t nPage) = 0;
  // A transaction state has been made.
  virtual void BeginState(TransactionState& rState) = 0;
  // The state's transaction is committed: the saved images become differences
  // and every page of the page list becomes read-only.
  virtual void CommitState(TransactionState& rState) = 0;
  // The state's transaction is cancelled: the saved images go back into the
  // pages, which become read-only; the saved contents are given up.
  virtual void CancelState(TransactionState& rState) = 0;
  // Applies the state's differences to its pages (undo and redo alike).
  virtual void ApplyState(TransactionState& rState) = 0;
  // Gives the state's saved contents up.
  virtual void ReleaseState(TransactionState& rState) = 0;
  // The library is being unloaded.
  virtual void Shutdown() = 0;
  virtual ~BackupManagerImpl();

  // Takes back the last BackupPage of the state (its page could not be made
  // writable). Async-signal-safe.
  virtual void ForgetLastPage(TransactionState& rState) = 0;
};

// Keeps the pending images in slots of the page-slot pool and the committed
// differences, word-run coded, on the heap.
class BackupManagerMemory : public BackupManagerImpl {
 public:
  bool BackupPage(TransactionState& rState, uint32_t nPage) override;
  void BeginState(TransactionState& rState) override;
  void CommitState(TransactionState& rState) override;
  void CancelState(TransactionState& rState) override;
  void ApplyState(TransactionState& rState) override;
  void ReleaseState(TransactionState& rState) override;
  void Shutdown() override;
  void ForgetLastPage(TransactionState& rState) override;

  // A difference buffer: the byte count n, then n bytes of word-run code.
  using Difference = std::unique_ptr<uint32_t[]>;
  // The differences kept for a state, or null.
  const std::vector<Difference>* DifferencesOf(uint32_t nStateId) const;
  size_t PendingCount() const { return _aPending.Size(); }

 private:
  void GiveBackPending();

  std::map<uint32_t, std::vector<Difference>> _mapDifferences;
  MappedArray _aPending;  // slots (offsets in the pool) of the open transaction
};

// Writes the saved pages of every transaction into a temporary file of its
// own and turns the images into differences in place at commit. Record of a
// page: its offset in the space (4 bytes, little-endian), then 4096 bytes.
class BackupManagerFile : public BackupManagerImpl {
 public:
  static constexpr uint32_t kRecordBytes = 4 + 4096;

  BackupManagerFile() = default;
  ~BackupManagerFile() override;

  bool BackupPage(TransactionState& rState, uint32_t nPage) override;
  void BeginState(TransactionState& rState) override;
  void CommitState(TransactionState& rState) override;
  void CancelState(TransactionState& rState) override;
  void ApplyState(TransactionState& rState) override;
  void ReleaseState(TransactionState& rState) override;
  void Shutdown() override;
  void ForgetLastPage(TransactionState& rState) override;

  // The file of a state, or an empty text.
  std::string FileOf(uint32_t nStateId) const;

 private:
  void CloseOpenFile();

  int _iOpenFile = -1;              // file of the most recently begun state
  uint32_t _nOpenState = 0;
  volatile uint64_t _nOpenBytes = 0;  // its length, grown by the fault handler
  std::map<uint32_t, std::string> _mapFiles;  // state id -> file path
};

// The start of the name of a state's temporary file: "backup_" + process id
// (8 lower-case hex digits) + "-" + state id (at least 4) + "-"; a random part
// and ".tmp" follow.
std::string BackupFilePrefix(uint32_t nProcessId, uint32_t nStateId);
// The directory of the temporary files: $TMPDIR, else /tmp.
std::string BackupFileDirectory();

// The settings file of a host program: its path with ".exe" or ".dll" replaced
// by ".ini", else with ".ini" appended.
std::string BackupSettingsFile(std::string_view sProgramPath);
// True when the settings value chooses the file backup ("FILE" in any case).
bool bFileBackupChosen(std::string_view sValue);
// Makes the backup manager the settings file chooses: key "BackupManager" of
// section "PageJournal"; the memory manager when the file or key is missing.
std::unique_ptr<BackupManagerImpl> ChooseBackupManager(const std::string& sSettingsFile);

}  // namespace transaction
