// Writing settings files, section lists, and starting programs.
#include "platform/os/ProfileWriter.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/os/Profile.h"
#include "platform/os/ProcessStart.h"

using namespace platform::os;

namespace {

class ProfileWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string s = (std::filesystem::temp_directory_path() / "kalv_profilew_XXXXXX").string();
    ASSERT_NE(::mkdtemp(s.data()), nullptr);
    _sDir = s;
    _sFile = _sDir + "/settings.ini";
  }
  void TearDown() override { std::filesystem::remove_all(_sDir); }

  void Write(const std::string& sText) const { std::ofstream(_sFile, std::ios::binary) << sText; }
  std::string Read() const {
    std::ifstream in(_sFile, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Names of the files in the directory.
  size_t nFiles() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(_sDir), {}));
  }

  std::string _sDir, _sFile;
};

const char* const kBase =
    "; my settings\r\n"
    "[Program]\r\n"
    "  Path = /opt/x   ; not a comment\r\n"
    "NoValue\r\n"
    "\r\n"
    "[Other]\r\n"
    "a=1\r\n"
    "[program]\r\n"
    "Late=2\r\n";

TEST_F(ProfileWriterTest, SettingKeysKeepsTheRestOfTheFile) {
  struct Case {
    const char* pcName;
    const char* pcSection;
    const char* pcKey;
    const char* pcValue;
    const char* pcExpected;
  };
  const Case aCases[] = {
      {"replace keeps spelling and place", "PROGRAM", "path", "/usr",
       "; my settings\n[Program]\nPath=/usr\nNoValue\n\n[Other]\na=1\n[program]\nLate=2\n"},
      {"new key after the last entry of the first section", "program", "New", "v",
       "; my settings\n[Program]\n  Path = /opt/x   ; not a comment\nNoValue\nNew=v\n\n[Other]\na=1\n[program]\n"
       "Late=2\n"},
      {"a line without '=' is a key", "Program", "novalue", "3",
       "; my settings\n[Program]\n  Path = /opt/x   ; not a comment\nNoValue=3\n\n[Other]\na=1\n[program]\nLate=2\n"},
      {"new section at the end", "Fresh", "k", "v",
       "; my settings\n[Program]\n  Path = /opt/x   ; not a comment\nNoValue\n\n[Other]\na=1\n[program]\nLate=2\n"
       "\n[Fresh]\nk=v\n"},
      {"null value removes the key", "other", "A", nullptr,
       "; my settings\n[Program]\n  Path = /opt/x   ; not a comment\nNoValue\n\n[Other]\n[program]\nLate=2\n"},
      {"null key removes the section", "Other", nullptr, nullptr,
       "; my settings\n[Program]\n  Path = /opt/x   ; not a comment\nNoValue\n\n[program]\nLate=2\n"},
      {"removing what is missing changes nothing", "Missing", "k", nullptr,
       "; my settings\r\n[Program]\r\n  Path = /opt/x   ; not a comment\r\nNoValue\r\n\r\n[Other]\r\na=1\r\n"
       "[program]\r\nLate=2\r\n"},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pcName);
    Write(kBase);
    ASSERT_TRUE(WriteProfileString(_sFile, c.pcSection, c.pcKey, c.pcValue));
    EXPECT_EQ(Read(), c.pcExpected);
    EXPECT_EQ(nFiles(), 1u);  // no temporary file left behind
  }
}

TEST_F(ProfileWriterTest, CreatesTheFileAndReadsBack) {
  ASSERT_TRUE(WriteProfileString(_sFile, "Product information", "AppShellKey", "  Vexel  "));
  ASSERT_TRUE(WriteProfileString(_sFile, "Product information", "Quoted", "\"a;b\""));
  EXPECT_EQ(Read(), "[Product information]\nAppShellKey=  Vexel  \nQuoted=\"a;b\"\n");
  EXPECT_EQ(ReadProfileString(_sFile, "product INFORMATION", "appshellkey", "d"), "Vexel");
  EXPECT_EQ(ReadProfileString(_sFile, "Product information", "Quoted", "d"), "a;b");
}

TEST_F(ProfileWriterTest, RefusesWhatCannotStandInAnIniLine) {
  Write(kBase);
  const struct {
    const char* pcSection;
    const char* pcKey;
    const char* pcValue;
  } aCases[] = {
      {"Program", "Key", "two\nlines"}, {"Program", "Key", "cr\r"},   {"Pro]gram", "Key", "v"},
      {"Pro\ngram", "Key", "v"},        {"Program", "K=ey", "v"},     {"Program", "[Key", "v"},
      {"Program", ";Key", "v"},         {"Program", "  ", "v"},       {"Program", "Ke\ny", "v"},
  };
  for (const auto& c : aCases) {
    EXPECT_FALSE(WriteProfileString(_sFile, c.pcSection, c.pcKey, c.pcValue)) << c.pcSection << "/" << c.pcKey;
  }
  EXPECT_EQ(Read(), kBase);
}

TEST_F(ProfileWriterTest, FailedWriteLeavesTheOldFileWhole) {
  Write(kBase);
  // A file-size limit below the new content makes the write fail.
  struct rlimit old;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  small.rlim_cur = 200;
  void (*pOldHandler)(int) = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool bDone = WriteProfileString(_sFile, "Program", "Big", std::string(300, 'x').c_str());
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, pOldHandler);
  EXPECT_FALSE(bDone);
  EXPECT_EQ(Read(), kBase);
  EXPECT_EQ(nFiles(), 1u);

  EXPECT_FALSE(WriteProfileString(_sDir + "/missing/x.ini", "S", "k", "v"));
}

TEST_F(ProfileWriterTest, KeepsPermissionsAndFollowsLinks) {
  Write(kBase);
  std::filesystem::permissions(_sFile, std::filesystem::perms(0640));
  const std::string sLink = _sDir + "/link.ini";
  std::filesystem::create_symlink(_sFile, sLink);
  ASSERT_TRUE(WriteProfileString(sLink, "Other", "a", "9"));
  EXPECT_TRUE(std::filesystem::is_symlink(sLink));
  EXPECT_EQ(ReadProfileString(_sFile, "Other", "a", ""), "9");
  EXPECT_EQ(std::filesystem::status(_sFile).permissions(), std::filesystem::perms(0640));
}

TEST_F(ProfileWriterTest, SectionEntriesAndNames) {
  Write(kBase + std::string("[OTHER]\nb=2\n[Empty]\n"));
  EXPECT_EQ(ReadProfileSection(_sFile, "program"),
            (std::vector<std::string>{"Path = /opt/x   ; not a comment", "NoValue"}));
  EXPECT_EQ(ReadProfileSection(_sFile, "Other"), (std::vector<std::string>{"a=1"}));  // the first section only
  EXPECT_TRUE(ReadProfileSection(_sFile, "Empty").empty());
  EXPECT_TRUE(ReadProfileSection(_sFile, "Missing").empty());
  EXPECT_EQ(ReadProfileSectionNames(_sFile), (std::vector<std::string>{"Program", "Other", "Empty"}));
  EXPECT_TRUE(ReadProfileSectionNames(_sDir + "/none.ini").empty());
}

// ---------------------------------------------------------------------------
// Starting programs

bool bWaitForFile(const std::string& sPath) {
  for (int i = 0; i < 500; ++i) {
    if (std::filesystem::exists(sPath)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

using ProcessStartTest = ProfileWriterTest;

TEST_F(ProcessStartTest, ProgramsGetTheirArgumentsUnchanged) {
  // No shell sees the argument: blanks, quotes and shell characters stay.
  const std::string sName = _sDir + "/a b;c $(id) 'q'";
  ASSERT_TRUE(ProcessStart({"touch", sName}));
  EXPECT_TRUE(bWaitForFile(sName));
  EXPECT_EQ(nFiles(), 1u);

  const std::string sPathName = _sDir + "/second";
  ASSERT_TRUE(ProcessStart({"/usr/bin/touch", sPathName}));
  EXPECT_TRUE(bWaitForFile(sPathName));

  EXPECT_FALSE(ProcessStart({_sDir + "/no-such-program", "x"}));
  EXPECT_FALSE(ProcessStart({"no-such-program-kalvantor", "x"}));
  EXPECT_FALSE(ProcessStart({}));
}

TEST_F(ProcessStartTest, CurrentDirectorySet) {
  const auto old = std::filesystem::current_path();
  ASSERT_TRUE(CurrentDirectorySet(_sDir.c_str()));
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(_sDir));
  EXPECT_FALSE(CurrentDirectorySet((_sDir + "/missing").c_str()));
  EXPECT_FALSE(CurrentDirectorySet(""));
  std::filesystem::current_path(old);
}

}  // namespace
