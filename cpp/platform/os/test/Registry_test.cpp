// The registry key tree in the user's configuration directory.
#include "platform/os/Registry.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace platform::os;

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string s = (std::filesystem::temp_directory_path() / "kalv_registry_XXXXXX").string();
    ASSERT_NE(::mkdtemp(s.data()), nullptr);
    _sDir = s;
    const char* pc = std::getenv("XDG_CONFIG_HOME");
    _bHadOld = pc != nullptr;
    if (pc) _sOld = pc;
    ::setenv("XDG_CONFIG_HOME", (_sDir + "/config").c_str(), 1);
  }
  void TearDown() override {
    if (_bHadOld) ::setenv("XDG_CONFIG_HOME", _sOld.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(_sDir);
  }
  std::string _sDir, _sOld;
  bool _bHadOld = false;
};

TEST_F(RegistryTest, KeysAreCreatedReadAndDeletedInTheUsersFile) {
  const RegRoot eCu = RegRoot::CURRENT_USER;
  EXPECT_EQ(RegistryFilePath(), _sDir + "/config/kalvantor/registry");
  EXPECT_FALSE(RegKeyExists(eCu, "Software\\Kalv\\Docs"));
  ASSERT_TRUE(RegKeyCreate(eCu, "Software\\Kalv\\Docs"));
  EXPECT_TRUE(RegKeyExists(eCu, "software\\KALV\\docs"));  // names compare without case
  EXPECT_TRUE(RegKeyExists(eCu, "Software\\Kalv"));        // parents are made too
  EXPECT_FALSE(RegKeyExists(RegRoot::LOCAL_MACHINE, "Software\\Kalv\\Docs"));

  ASSERT_TRUE(RegValueSet(eCu, "Software\\Kalv\\Docs", "", "default text"));
  ASSERT_TRUE(RegValueSet(eCu, "Software\\Kalv\\Docs", "Path", "a \"quoted\"\nline\\x"));
  std::string s;
  ASSERT_TRUE(RegValueGet(eCu, "Software\\Kalv\\Docs", "", s));
  EXPECT_EQ(s, "default text");
  ASSERT_TRUE(RegValueGet(eCu, "Software\\Kalv\\Docs", "path", s));
  EXPECT_EQ(s, "a \"quoted\"\nline\\x");
  EXPECT_FALSE(RegValueGet(eCu, "Software\\Kalv\\Docs", "Other", s));
  EXPECT_FALSE(RegValueSet(eCu, "Software\\Missing", "x", "y"));

  // A key with subkeys is kept; leaves go first.
  EXPECT_FALSE(RegKeyDelete(eCu, "Software\\Kalv"));
  EXPECT_TRUE(RegKeyDelete(eCu, "Software\\Kalv\\Docs"));
  EXPECT_FALSE(RegKeyExists(eCu, "Software\\Kalv\\Docs"));
  EXPECT_FALSE(RegValueGet(eCu, "Software\\Kalv\\Docs", "", s));
  EXPECT_FALSE(RegKeyDelete(eCu, "Software\\Kalv\\Docs"));
  EXPECT_TRUE(RegKeyExists(eCu, "Software\\Kalv"));
  // No temporary file is left beside the registry.
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(_sDir + "/config/kalvantor")) {
    (void)e;
    ++n;
  }
  EXPECT_EQ(n, 1);
}

TEST_F(RegistryTest, RootKeysAndMalformedPathsAreRefused) {
  for (RegRoot e : {RegRoot::CLASSES_ROOT, RegRoot::CURRENT_USER, RegRoot::LOCAL_MACHINE, RegRoot::USERS}) {
    EXPECT_TRUE(RegKeyExists(e, ""));
    EXPECT_FALSE(RegKeyCreate(e, ""));
    EXPECT_FALSE(RegKeyDelete(e, ""));
    EXPECT_TRUE(RegKeyExists(e, ""));
  }
  for (const char* pc : {"a\\\\b", "\\a", "a\\", "a]b", "a\nb"}) EXPECT_FALSE(RegKeyCreate(RegRoot::USERS, pc)) << pc;
}

TEST_F(RegistryTest, DamagedLinesAreSkippedAndTheRestIsRead) {
  std::filesystem::create_directories(_sDir + "/config/kalvantor");
  std::ofstream(RegistryFilePath()) << "garbage\n\"orphan\"=\"x\"\n[HKEY_USERS\\K]\n\"v\"=\"1\"\n\"bad\"=\"unterminated\n";
  std::string s;
  EXPECT_TRUE(RegValueGet(RegRoot::USERS, "K", "v", s));
  EXPECT_EQ(s, "1");
  EXPECT_FALSE(RegValueGet(RegRoot::USERS, "K", "bad", s));
}

}  // namespace
