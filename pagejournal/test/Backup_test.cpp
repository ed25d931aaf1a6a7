// Backup managers: the word-run code of differences, the page-slot pool, the
// backup file's records, and the choice of manager from the settings file.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <random>

#include "JournalFixture.h"
#include "pagejournal/PageSlotPool.h"
#include "pagejournal/WordRunCode.h"

using namespace pjtest;
using namespace transaction;

namespace {

// Word-run code -------------------------------------------------------------

struct Page {
  uint16_t an[kPageWords] = {};
};

uint32_t Encode(const Page& r, std::vector<uint16_t>* pCode = nullptr) {
  std::vector<uint16_t> a(kMaxCodeWords);
  const uint32_t n = EncodeWordRun(r.an, a.data());
  a.resize(n / 2);
  if (pCode) *pCode = a;
  return n;
}

TEST(WordRunCode, KnownSizes) {
  Page zero;
  std::vector<uint16_t> code;
  EXPECT_EQ(Encode(zero, &code), 8u);
  EXPECT_EQ(code, (std::vector<uint16_t>{0x0002, 2048, 0, 0}));

  Page distinct;  // every word differs from its neighbours
  for (uint32_t i = 0; i < kPageWords; ++i) distinct.an[i] = static_cast<uint16_t>(i + 1);
  EXPECT_EQ(Encode(distinct), 4372u);

  // 2040 single values fill 136 groups exactly; a run of 8 follows.
  Page boundary = distinct;
  for (uint32_t i = 2040; i < kPageWords; ++i) boundary.an[i] = 9;
  EXPECT_EQ(Encode(boundary, &code), (136u * 16 + 4) * 2);
  EXPECT_EQ(code[136 * 16 + 1], 8);  // count
  EXPECT_EQ(code[136 * 16 + 2], 9);  // value

  // Words that run out exactly at a group's end get a group of their own
  // for the end marker.
  Page exact;
  for (uint32_t i = 0; i < 13; ++i) exact.an[i] = static_cast<uint16_t>(i + 1);
  // 13 values, then one run: count and value fill entries 13 and 14.
  for (uint32_t i = 13; i < kPageWords; ++i) exact.an[i] = 77;
  EXPECT_EQ(Encode(exact, &code), (16u + 2) * 2);
  EXPECT_EQ(code[16], 0);   // the next group's mask
  EXPECT_EQ(code[17], 0);   // end marker

  // At entry 14 a run is cut to one word.
  Page late;
  for (uint32_t i = 0; i < 14; ++i) late.an[i] = static_cast<uint16_t>(i + 1);
  for (uint32_t i = 14; i < kPageWords; ++i) late.an[i] = 5;
  EXPECT_EQ(Encode(late, &code), (16u + 4) * 2);
  EXPECT_EQ(code[15], 5);      // value alone at entry 14
  EXPECT_EQ(code[17], 2033);   // then the rest of the run
}

TEST(WordRunCode, ApplyingTwiceGivesThePageBack) {
  std::mt19937 rng(3);
  for (int nTrial = 0; nTrial < 50; ++nTrial) {
    Page diff, page, original;
    // Runs of random lengths, some of them zero.
    for (uint32_t i = 0; i < kPageWords;) {
      const uint32_t nRun = 1 + rng() % (nTrial % 5 == 0 ? 3 : 200);
      const auto nValue = static_cast<uint16_t>(rng() % 3 == 0 ? 0 : rng());
      for (uint32_t j = 0; j < nRun && i < kPageWords; ++j) diff.an[i++] = nValue;
    }
    for (auto& n : page.an) n = static_cast<uint16_t>(rng());
    original = page;
    std::vector<uint16_t> code;
    const uint32_t nBytes = Encode(diff, &code);
    ApplyWordRun(code.data(), nBytes, page.an);
    for (uint32_t i = 0; i < kPageWords; ++i)
      ASSERT_EQ(page.an[i], static_cast<uint16_t>(original.an[i] ^ diff.an[i])) << i;
    ApplyWordRun(code.data(), nBytes, page.an);
    ASSERT_EQ(std::memcmp(page.an, original.an, sizeof page.an), 0);
  }
}

TEST(WordRunCode, DamagedCodeNeverWritesPastThePage) {
  // Guard words around the page catch any write beyond it.
  std::vector<uint16_t> buffer(kPageWords + 64, 0);
  uint16_t* pPage = buffer.data() + 32;
  // Runs far longer than a page, and no end marker.
  const std::vector<uint16_t> runs = {0x000a, 60000, 0xffff, 60000, 0xffff};
  ApplyWordRun(runs.data(), static_cast<uint32_t>(runs.size() * 2), pPage);
  for (uint32_t i = 0; i < kPageWords; ++i) ASSERT_EQ(pPage[i], 0xffff);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(buffer[i], 0);
  for (size_t i = 32 + kPageWords; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0);
  // A code cut inside a word or a group.
  const uint16_t anCut[] = {0x0001, 0x1234, 0x0000};
  ApplyWordRun(anCut, 5, pPage);  // the last word is cut in half
  EXPECT_EQ(pPage[0], 0xffff ^ 0x1234);
  EXPECT_EQ(pPage[1], 0xffff);
}

// Page-slot pool --------------------------------------------------------------

TEST(PageSlotPoolDeathTest, ChunksComeAndGoAsTheRulesSay) {
  const std::string sStyle = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a pool nobody used yet
  EXPECT_EXIT(
      {
        PageSlotPool& r = PageSlotPool::Instance();
        std::vector<void*> a;
        for (int i = 0; i < 127; ++i) a.push_back(r.TakeSlot());
        if (r.FullCount() != 1 || r.PartialCount() != 0) _exit(1);
        a.push_back(r.TakeSlot());  // a second chunk
        if (r.FullCount() != 1 || r.PartialCount() != 1) _exit(2);
        for (void* p : a) r.GiveBack(p);
        a.clear();
        if (r.EmptyCount() != 2 || r.FullCount() + r.PartialCount() != 0) _exit(3);  // kept in reserve
        for (int i = 0; i < 3 * 127; ++i) a.push_back(r.TakeSlot());
        if (r.FullCount() != 3 || r.EmptyCount() != 0) _exit(4);
        for (void* p : a) r.GiveBack(p);  // the third empty chunk sends all back
        if (r.EmptyCount() + r.FullCount() + r.PartialCount() != 0) _exit(5);
        // Slots are distinct pages and writable.
        void* p1 = r.TakeSlot();
        void* p2 = r.TakeSlot();
        if (p1 == p2 || !p1 || !p2) _exit(6);
        std::memset(p1, 1, kPageSize);
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, sStyle);
}

// The backup managers at work ------------------------------------------------

class Backups : public BothBackups {
 protected:
  void SetUp() override {
    BothBackups::SetUp();
    _h = NewSpace();
    ASSERT_EQ(transaction_open_transaction(_h), TRANSACTION_OK);
    _pc = static_cast<unsigned char*>(transaction_allocate_id(200000, _h));
    ASSERT_EQ(transaction_commit_transaction(_h), TRANSACTION_OK);
    ASSERT_EQ(transaction_truncate_undo(_h), TRANSACTION_OK);
    // The pages of the block, whole.
    auto n = reinterpret_cast<std::uintptr_t>(_pc);
    _pPage = reinterpret_cast<unsigned char*>((n + kPageSize - 1) / kPageSize * kPageSize);
  }
  TransactionState& Open() { return SpaceOf(_h).undo.front(); }

  transaction_space _h = nullptr;
  unsigned char* _pc = nullptr;
  unsigned char* _pPage = nullptr;
};

using MemoryBackup = Backups;

TEST_P(MemoryBackup, DifferencesAreStoredCoded) {
  ASSERT_EQ(transaction_open_transaction(_h), TRANSACTION_OK);
  const uint32_t nId = transaction_open_transaction_id(_h);
  _pPage[0] = 1;                 // page 0 changes in one word
  _pPage[kPageSize] = 5;         // page 1 is written and put back
  _pPage[kPageSize] = 0;
  ASSERT_EQ(transaction_commit_transaction(_h), TRANSACTION_OK);
  auto& rMemory = dynamic_cast<BackupManagerMemory&>(SpaceManager::Instance().Backup());
  EXPECT_EQ(rMemory.PendingCount(), 0u);
  const auto* pDifferences = rMemory.DifferencesOf(nId);
  ASSERT_NE(pDifferences, nullptr);
  ASSERT_EQ(pDifferences->size(), 2u);
  EXPECT_EQ((*pDifferences)[0][0], 10u);  // mask, value 1, count 2047, value 0, end
  EXPECT_EQ((*pDifferences)[1][0], 8u);   // unchanged page
  ASSERT_EQ(transaction_truncate_undo(_h), TRANSACTION_OK);
  EXPECT_EQ(rMemory.DifferencesOf(nId), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Only, MemoryBackup, ::testing::Values(BackupKind::Memory), KindName);

using FileBackup = Backups;

TEST_P(FileBackup, RecordsHoldImagesThenDifferences) {
  ASSERT_EQ(transaction_open_transaction(_h), TRANSACTION_OK);
  const uint32_t nId = transaction_open_transaction_id(_h);
  auto& rFile = dynamic_cast<BackupManagerFile&>(SpaceManager::Instance().Backup());
  const std::string sPath = rFile.FileOf(nId);
  ASSERT_FALSE(sPath.empty());
  // In TMPDIR, under an unforeseeable name with the process and state in it,
  // readable by the user only.
  EXPECT_EQ(sPath.rfind(_pTmp->Path() + "/" + BackupFilePrefix(::getpid(), nId), 0), 0u) << sPath;
  EXPECT_EQ(sPath.size(), _pTmp->Path().size() + 1 + BackupFilePrefix(::getpid(), nId).size() + 6 + 4);
  struct stat st {};
  ASSERT_EQ(::stat(sPath.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  _pPage[2 * kPageSize + 3] = 0x11;
  _pPage[3] = 0x22;
  const auto Read = [&] {
    std::ifstream in(sPath, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
  };
  auto content = Read();
  ASSERT_EQ(content.size(), 2 * BackupManagerFile::kRecordBytes);
  uint32_t nAddress;
  std::memcpy(&nAddress, content.data(), 4);
  EXPECT_EQ(nAddress, SpaceOf(_h).arena.OffsetOf(_pPage + 2 * kPageSize));
  EXPECT_EQ(content[4 + 3], 0);  // the image before the write
  ASSERT_EQ(transaction_commit_transaction(_h), TRANSACTION_OK);
  content = Read();
  ASSERT_EQ(content.size(), 2 * BackupManagerFile::kRecordBytes);
  EXPECT_EQ(content[4 + 3], 0x11);  // the difference
  EXPECT_EQ(content[BackupManagerFile::kRecordBytes + 4 + 3], 0x22);

  // Released with the history; releasing again finds nothing and does nothing.
  ASSERT_EQ(transaction_truncate_undo(_h), TRANSACTION_OK);
  EXPECT_FALSE(std::ifstream(sPath).good());
  TransactionState gone(nId, &SpaceOf(_h).arena);
  rFile.ReleaseState(gone);
}

TEST_P(FileBackup, CancelDeletesTheFileAndMissingFilesAreReported) {
  ASSERT_EQ(transaction_open_transaction(_h), TRANSACTION_OK);
  auto& rFile = dynamic_cast<BackupManagerFile&>(SpaceManager::Instance().Backup());
  const std::string sPath = rFile.FileOf(transaction_open_transaction_id(_h));
  _pPage[0] = 1;
  ASSERT_EQ(transaction_cancel_transaction(_h), TRANSACTION_OK);
  EXPECT_FALSE(std::ifstream(sPath).good());
  EXPECT_TRUE(_pTmp->Files().empty());

  // An undo whose file has gone changes nothing and says why.
  ASSERT_EQ(transaction_open_transaction(_h), TRANSACTION_OK);
  _pPage[0] = 2;
  ASSERT_EQ(transaction_commit_transaction(_h), TRANSACTION_OK);
  ::unlink(rFile.FileOf(transaction_last_transaction_id(_h)).c_str());
  try {
    transaction_undo(_h);
    ADD_FAILURE() << "no error";
  } catch (const char* pc) {
    EXPECT_STREQ(pc, "cannot open backup file for reading");
  }
  EXPECT_EQ(_pPage[0], 2);
  EXPECT_EQ(SpaceOf(_h).undo.size(), 1u);
}

TEST_P(FileBackup, UnwritableDirectoryRefusesToOpen) {
  ::setenv("TMPDIR", (_pTmp->Path() + "/missing").c_str(), 1);
  try {
    transaction_open_transaction(_h);
    ADD_FAILURE() << "no error";
  } catch (const char* pc) {
    EXPECT_STREQ(pc, "cannot open backup file for writing");
  }
  EXPECT_EQ(transaction_open_transaction_id(_h), 0u);
}

INSTANTIATE_TEST_SUITE_P(Only, FileBackup, ::testing::Values(BackupKind::File), KindName);

// Choosing the manager ----------------------------------------------------------

TEST(BackupChoice, SettingsFileOfTheProgram) {
  EXPECT_EQ(BackupSettingsFile("/opt/k/bin/kalvantor"), "/opt/k/bin/kalvantor.ini");
  EXPECT_EQ(BackupSettingsFile("/opt/k/bin/Kalv.EXE"), "/opt/k/bin/Kalv.ini");
  EXPECT_EQ(BackupSettingsFile("/opt/k/lib/pj.dll"), "/opt/k/lib/pj.ini");
  EXPECT_EQ(BackupSettingsFile("/opt/k.d/bin/kalvantor"), "/opt/k.d/bin/kalvantor.ini");
  EXPECT_EQ(BackupSettingsFile("/opt/k/kalv.1.2"), "/opt/k/kalv.1.2.ini");
  EXPECT_EQ(BackupSettingsFile(""), "");
}

struct ChoiceCase {
  const char* pcIni;  // null: no file
  bool bFile;
};

class BackupChoiceTable : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(BackupChoiceTable, KeyChoosesTheManager) {
  TempDir dir;
  const std::string sIni = dir.Path() + "/host.ini";
  if (GetParam().pcIni) std::ofstream(sIni) << GetParam().pcIni;
  auto p = ChooseBackupManager(sIni);
  if (GetParam().bFile)
    EXPECT_NE(dynamic_cast<BackupManagerFile*>(p.get()), nullptr);
  else
    EXPECT_NE(dynamic_cast<BackupManagerMemory*>(p.get()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BackupChoiceTable,
    ::testing::Values(ChoiceCase{nullptr, false}, ChoiceCase{"[Other]\nBackupManager=FILE\n", false},
                      ChoiceCase{"[PageJournal]\nBackupManager=file\n", true},
                      ChoiceCase{"[pagejournal]\r\n backupmanager = File \r\n", true},
                      ChoiceCase{"[PageJournal]\nBackupManager=FILE\n", true},
                      ChoiceCase{"[PageJournal]\nBackupManager=Memory\n", false},
                      ChoiceCase{"[PageJournal]\nBackupManager=memory\n", false},
                      ChoiceCase{"[PageJournal]\nBackupManager=Files\n", false},
                      ChoiceCase{"[PageJournal]\nOther=FILE\n", false}));

}  // namespace
