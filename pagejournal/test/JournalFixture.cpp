#include "JournalFixture.h"

#include <dirent.h>
#include <stdlib.h>

#include <filesystem>

namespace pjtest {

namespace {

// The handler is installed once for the whole binary, as the host program does
// before anything else.
class InstallHandler : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(transaction_install()); }
  void TearDown() override { transaction_deinstall(); }
};

[[maybe_unused]] ::testing::Environment* const g_pInstall =
    ::testing::AddGlobalTestEnvironment(new InstallHandler);

}  // namespace

TempDir::TempDir() {
  std::string sTemplate = (std::filesystem::temp_directory_path() / "pagejournal_XXXXXX").string();
  if (::mkdtemp(sTemplate.data())) _sPath = sTemplate;
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!_sPath.empty()) std::filesystem::remove_all(_sPath, ec);
}

std::vector<std::string> TempDir::Files() const {
  std::vector<std::string> a;
  for (const auto& rEntry : std::filesystem::directory_iterator(_sPath))
    a.push_back(rEntry.path().filename().string());
  return a;
}

transaction_space JournalTest::NewSpace(int iBootstrap, int iLimit) {
  transaction_space h = transaction_create_space(iBootstrap, iLimit);
  EXPECT_NE(h, nullptr);
  _aSpaces.push_back(h);
  return h;
}

void JournalTest::TearDown() {
  for (transaction_space h : _aSpaces) {
    transaction_cancel_transaction(h);
    transaction_destroy(h);
  }
  _aSpaces.clear();
}

void BothBackups::SetUp() {
  _pTmp = std::make_unique<TempDir>();
  ASSERT_FALSE(_pTmp->Path().empty());
  if (const char* pc = std::getenv("TMPDIR")) {
    _bHadTmpDir = true;
    _sOldTmpDir = pc;
  }
  ::setenv("TMPDIR", _pTmp->Path().c_str(), 1);
  std::unique_ptr<transaction::BackupManagerImpl> p;
  if (GetParam() == BackupKind::File)
    p = std::make_unique<transaction::BackupManagerFile>();
  else
    p = std::make_unique<transaction::BackupManagerMemory>();
  _pOldBackup = transaction::SpaceManager::Instance().ReplaceBackupManager(std::move(p));
}

void BothBackups::TearDown() {
  JournalTest::TearDown();
  transaction::SpaceManager::Instance().ReplaceBackupManager(std::move(_pOldBackup));
  if (_bHadTmpDir)
    ::setenv("TMPDIR", _sOldTmpDir.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  _pTmp.reset();
}

}  // namespace pjtest
