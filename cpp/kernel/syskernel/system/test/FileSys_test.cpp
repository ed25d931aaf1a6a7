// Tests of the file-system helpers.
#include "kernel/syskernel/system/FileSys.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "kernel/syskernel/system/Strg.h"
#include "tests/support/TestApplic.h"

namespace {

using kalvtest::FileRead;
using kalvtest::FileWrite;

FileName Name(const std::string& s) {
  FileName f;
  EXPECT_EQ(f.Set(s.c_str()), FileName::FILENAME_OK) << s;
  return f;
}

class FileSysTest : public kalvtest::KalvTest {};

}  // namespace

TEST_F(FileSysTest, AccessTestsExistenceAndReadWriteOnly) {
  FileWrite(sPath("plain.txt"), "x");
  ::chmod(sPath("plain.txt").c_str(), 0644);
  EXPECT_EQ(XAccess(sPath("plain.txt").c_str(), XACCESS_EXECUTE), 0);  // execute bit ignored
  EXPECT_EQ(XAccess(sPath("plain.txt").c_str(), XACCESS_READ | XACCESS_WRITE), 0);
  EXPECT_EQ(XAccess(Name(sPath("PLAIN.TXT")), XACCESS_EXIST), 0);
  EXPECT_EQ(XAccess(sPath("none").c_str(), XACCESS_EXIST), -1);
  EXPECT_EQ(XAccess(static_cast<const char*>(nullptr), 0), -1);
}

TEST_F(FileSysTest, IsDirectory) {
  std::filesystem::create_directories(sPath("Sub"));
  FileWrite(sPath("f"), "x");
  EXPECT_EQ(iIsDirectory("/"), 1);
  EXPECT_EQ(iIsDirectory((sTempDir() + "/Sub/").c_str()), 1);
  EXPECT_EQ(iIsDirectory((sTempDir() + "\\SUB").c_str()), 1);
  EXPECT_EQ(iIsDirectory(sPath("f").c_str()), 0);
  EXPECT_EQ(iIsDirectory(sPath("missing").c_str()), -1);
  FileName root;
  root.SetDirPath("/");
  EXPECT_EQ(iIsDirectory(root), 1);
}

TEST_F(FileSysTest, ErrnoCodes) {
  const struct {
    int iErrno;
    int iCode;
  } aCases[] = {{1, 1}, {14, 14}, {15, 10000}, {16, 16}, {25, 25}, {26, 10000}, {27, 27}, {34, 34}, {35, 10000}, {0, 10000}};
  for (const auto& c : aCases) {
    errno = c.iErrno;
    EXPECT_EQ(XErrnoCode(), c.iCode) << c.iErrno;
  }
}

TEST_F(FileSysTest, LowLevelCallsThroughAFileName) {
  const FileName f = Name(sPath("Data.Bin"));
  int iFd = XOpen(f, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(iFd, 0);
  EXPECT_EQ(XWrite(iFd, "hello", 5), 5);
  EXPECT_EQ(XClose(iFd), 0);
  iFd = XOpen(Name(sPath("DATA.BIN")), O_RDONLY);
  ASSERT_GE(iFd, 0);
  EXPECT_EQ(XLSeek64(iFd, 1, SEEK_SET), 1);
  char ac[8] = {};
  EXPECT_EQ(XRead(iFd, ac, 8), 4);
  EXPECT_STREQ(ac, "ello");
  EXPECT_EQ(XRead(iFd, ac, 8), 0);
  XClose(iFd);
  EXPECT_EQ(XRename(sPath("Data.Bin").c_str(), sPath("b.bin").c_str()), 0);
  EXPECT_EQ(XUnlink(sPath("B.BIN").c_str()), 0);
  EXPECT_EQ(XUnlink(sPath("b.bin").c_str()), -1);
}

TEST_F(FileSysTest, CopyAndMove) {
  FileWrite(sPath("src"), "abc");
  FileWrite(sPath("dst"), "a much longer destination");
  EXPECT_EQ(FileCopy(Name(sPath("src")), Name(sPath("dst"))), 0);
  EXPECT_EQ(FileRead(sPath("dst")), "abc");
  EXPECT_EQ(FileCopy(sPath("SRC").c_str(), sPath("copy2").c_str()), 0);
  EXPECT_EQ(FileRead(sPath("copy2")), "abc");
  EXPECT_EQ(FileCopy(sPath("missing").c_str(), sPath("copy3").c_str()), -1);
  EXPECT_FALSE(std::filesystem::exists(sPath("copy3")));

  EXPECT_EQ(FileMove(Name(sPath("src")), Name(sPath("moved"))), 0);
  EXPECT_FALSE(std::filesystem::exists(sPath("src")));
  EXPECT_EQ(FileRead(sPath("moved")), "abc");
  // A failed move leaves the source where it was.
  EXPECT_NE(FileMove(Name(sPath("moved")), Name(sPath("nodir/x"))), 0);
  EXPECT_EQ(FileRead(sPath("moved")), "abc");
}

TEST_F(FileSysTest, CurrentDirectory) {
  char ac[4096];
  ASSERT_NE(XGetCwd(ac, sizeof ac), nullptr);
  EXPECT_EQ(std::string(ac), std::filesystem::current_path().string());
  char acSmall[2];
  EXPECT_EQ(XGetCwd(acSmall, sizeof acSmall), nullptr);
}

TEST_F(FileSysTest, VolumeAndSystemInformation) {
  uint32_t w4Max = 0;
  uint32_t w4Flags = 0;
  char acFs[256] = {};
  ASSERT_TRUE(bVolumeInformation(nullptr, &w4Max, acFs, &w4Flags));
  EXPECT_GT(w4Max, 0u);
  EXPECT_NE(acFs[0], '\0');
  ASSERT_TRUE(bVolumeInformation(sTempDir().c_str(), &w4Max, acFs, &w4Flags));
  EXPECT_FALSE(bVolumeInformation(sPath("no/such").c_str(), &w4Max, acFs, &w4Flags));
  EXPECT_FALSE(bIsOnNetworkDrive(Name(sPath("x.txt"))));

  SystemInfo& r = rSystemInfo();
  EXPECT_EQ(&r, &rSystemInfo());
  EXPECT_EQ(r.iWindowsVersion, 11);
  EXPECT_NE(r.rTempDir.pcDir()[0], '\0');
  EXPECT_TRUE(bWindowsAbove351());
}

TEST_F(FileSysTest, SystemErrorTexts) {
  EXPECT_GT(sSystemErrorText(ENOENT).wLength(), 0u);
  EXPECT_EQ(sSystemErrorText(0).wLength(), 0u);
  EXPECT_EQ(sSystemErrorText(99999).wLength(), 0u);
}
