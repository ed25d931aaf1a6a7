// Shared fixtures of the PageJournal tests: the write-fault handler is
// installed for the whole test binary; every space a test makes is cancelled
// and destroyed when the test ends, so no test leaves pages read-only behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pagejournal/BlockAllocator.h"
#include "pagejournal/PageJournal.h"
#include "pagejournal/SpaceManager.h"

namespace pjtest {

enum class BackupKind { Memory, File };

inline std::string KindName(const ::testing::TestParamInfo<BackupKind>& info) {
  return info.param == BackupKind::Memory ? "Memory" : "File";
}

inline transaction::Space& SpaceOf(transaction_space h) { return *transaction::Space::From(h); }

// The size word of a block.
inline uint32_t SizeWord(const void* p) { return static_cast<const uint32_t*>(p)[-2]; }

// A directory of its own under the system's temporary directory, removed with
// everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& Path() const { return _sPath; }
  std::vector<std::string> Files() const;

 private:
  std::string _sPath;
};

class JournalTest : public ::testing::Test {
 protected:
  void TearDown() override;
  transaction_space NewSpace(int iBootstrap = 1, int iLimit = -1);
  static uint64_t Faults() { return transaction::SpaceManager::Instance().FaultCount(); }

  std::vector<transaction_space> _aSpaces;
};

// Runs each test with the memory and the file backup manager; file backups go
// to a temporary directory of the test.
class BothBackups : public JournalTest, public ::testing::WithParamInterface<BackupKind> {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<TempDir> _pTmp;
  std::string _sOldTmpDir;
  bool _bHadTmpDir = false;
  std::unique_ptr<transaction::BackupManagerImpl> _pOldBackup;
};

}  // namespace pjtest
