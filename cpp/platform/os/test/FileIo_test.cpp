#include "platform/os/FileIo.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;
using namespace platform::os;

namespace {

std::string MakeTempDir(const std::string& sBase) {
  std::string sTemplate = sBase + "/kalv_fileio_XXXXXX";
  if (!::mkdtemp(sTemplate.data())) return {};
  return sTemplate;
}

std::string ReadAll(const std::string& sPath) {
  std::ifstream f(sPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

void WriteAll(const std::string& sPath, const std::string& sData) {
  std::ofstream(sPath, std::ios::binary) << sData;
}

class FileIoDir : public ::testing::Test {
 protected:
  void SetUp() override {
    _sDir = MakeTempDir(fs::temp_directory_path().string());
    ASSERT_FALSE(_sDir.empty());
  }
  void TearDown() override { fs::remove_all(_sDir); }
  std::string _sDir;
};

}  // namespace

TEST_F(FileIoDir, OpenReadWriteThroughAnUpperCasedPath) {
  WriteAll(_sDir + "/data.bin", "hello");
  int iFd = FileOpen((_sDir + "\\DATA.BIN").c_str(), O_RDONLY, 0);
  ASSERT_GE(iFd, 0);
  char ac[8] = {};
  EXPECT_EQ(FileRead(iFd, ac, sizeof ac), 5);
  EXPECT_EQ(FileRead(iFd, ac, sizeof ac), 0);
  EXPECT_EQ(FileSeek(iFd, 1, SEEK_SET), 1);
  EXPECT_EQ(FileClose(iFd), 0);
  EXPECT_EQ(FileAccess((_sDir + "/DATA.bin").c_str(), 4), 0);
  EXPECT_EQ(FileAccess((_sDir + "/missing").c_str(), 0), -1);
}

TEST_F(FileIoDir, CopyReplacesALongerDestinationExactly) {
  WriteAll(_sDir + "/src", "abc");
  WriteAll(_sDir + "/dst", "a much longer old content");
  ASSERT_EQ(FileCopyFile((_sDir + "/src").c_str(), (_sDir + "/dst").c_str()), 0);
  EXPECT_EQ(ReadAll(_sDir + "/dst"), "abc");
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(_sDir), fs::directory_iterator()), 2);
}

TEST_F(FileIoDir, FailedCopyLeavesTheDestination) {
  WriteAll(_sDir + "/dst", "old");
  EXPECT_EQ(FileCopyFile((_sDir + "/missing").c_str(), (_sDir + "/dst").c_str()), -1);
  EXPECT_EQ(ReadAll(_sDir + "/dst"), "old");
  fs::create_directory(_sDir + "/dir");
  WriteAll(_sDir + "/src", "new");
  EXPECT_EQ(FileCopyFile((_sDir + "/src").c_str(), (_sDir + "/dir").c_str()), -1);
}

TEST_F(FileIoDir, RenameReplacesTheDestination) {
  WriteAll(_sDir + "/a", "A");
  WriteAll(_sDir + "/b", "B");
  ASSERT_EQ(FileRename((_sDir + "/a").c_str(), (_sDir + "/b").c_str()), 0);
  EXPECT_FALSE(fs::exists(_sDir + "/a"));
  EXPECT_EQ(ReadAll(_sDir + "/b"), "A");
  EXPECT_EQ(FileRename((_sDir + "/a").c_str(), (_sDir + "/c").c_str()), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(FileIoDir, RenameAcrossFileSystemsCopies) {
  struct stat st1, st2;
  if (::stat(_sDir.c_str(), &st1) != 0 || ::stat("/dev/shm", &st2) != 0 || st1.st_dev == st2.st_dev ||
      ::access("/dev/shm", W_OK) != 0) {
    GTEST_SKIP() << "no second writable file system";
  }
  std::string sOther = MakeTempDir("/dev/shm");
  ASSERT_FALSE(sOther.empty());
  WriteAll(_sDir + "/moved", "payload");
  EXPECT_EQ(FileRename((_sDir + "/moved").c_str(), (sOther + "/moved").c_str()), 0);
  EXPECT_FALSE(fs::exists(_sDir + "/moved"));
  EXPECT_EQ(ReadAll(sOther + "/moved"), "payload");
  fs::remove_all(sOther);
}

TEST_F(FileIoDir, StatTellsDirectoriesFromFiles) {
  WriteAll(_sDir + "/f", "12345");
  FileStatus st;
  ASSERT_EQ(FileStat((_sDir + "/F").c_str(), st), 0);
  EXPECT_TRUE(st.bIsRegular);
  EXPECT_FALSE(st.bIsDirectory);
  EXPECT_EQ(st.w8Size, 5u);
  ASSERT_EQ(FileStat(_sDir.c_str(), st), 0);
  EXPECT_TRUE(st.bIsDirectory);
  EXPECT_EQ(FileStat((_sDir + "/none").c_str(), st), -1);
  EXPECT_FALSE(st.bExists);
}

TEST(FileIoVolume, RootVolumeAnswers) {
  VolumeInfo info;
  ASSERT_TRUE(VolumeInformation(nullptr, info));
  EXPECT_GT(info.w4MaxComponentLength, 0u);
  EXPECT_FALSE(info.sFileSystemName.empty());
  EXPECT_FALSE(VolumeInformation("/no/such/place", info));
}

TEST(FileIoTemp, TempDirectoryFollowsTmpdir) {
  const char* pcOld = std::getenv("TMPDIR");
  std::string sOld = pcOld ? pcOld : "";
  std::string sDir = MakeTempDir(fs::temp_directory_path().string());
  ::setenv("TMPDIR", sDir.c_str(), 1);
  EXPECT_EQ(TempDirectory(), sDir + "/");
  ::setenv("TMPDIR", (sDir + "/missing").c_str(), 1);
  EXPECT_EQ(TempDirectory(), "/tmp/");
  if (pcOld) ::setenv("TMPDIR", sOld.c_str(), 1); else ::unsetenv("TMPDIR");
  fs::remove_all(sDir);
}

TEST(FileIoText, ErrorTextAndCurrentDirectory) {
  EXPECT_FALSE(ErrorText(ENOENT).empty());
  std::string sDir;
  ASSERT_TRUE(CurrentDirectory(sDir));
  EXPECT_EQ(sDir.front(), '/');
}
