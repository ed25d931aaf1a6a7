#include "platform/os/Profile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

using namespace platform::os;

namespace {

const char* const kText =
    "; settings\r\n"
    "[General]\r\n"
    "Name = First value  \r\n"
    "name=second\r\n"
    "Quoted=\"  padded  \"\r\n"
    "Single='x'\r\n"
    "Empty=\r\n"
    "Number= 42abc\r\n"
    "Negative=-17\r\n"
    "Word=abc\r\n"
    "NoValueLine\r\n"
    "[  Spaced Section ]\n"
    "Key=spaced\n"
    "[general]\n"
    "Later=ignored\n"
    "[\xC4rger]\n"
    "\xE4=umlaut\n";

struct Case {
  const char* pcSection;
  const char* pcKey;
  const char* pcExpected;  // null: missing
};

class ProfileLookup : public ::testing::TestWithParam<Case> {};

TEST_P(ProfileLookup, FindsAsProfileFunctionsDo) {
  ProfileFile file;
  file.SetText(kText);
  const auto o = file.Find(GetParam().pcSection, GetParam().pcKey);
  if (GetParam().pcExpected) {
    ASSERT_TRUE(o.has_value());
    EXPECT_EQ(*o, GetParam().pcExpected);
  } else {
    EXPECT_FALSE(o.has_value());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProfileLookup,
    ::testing::Values(Case{"General", "Name", "First value"},  // trimmed, first match wins
                      Case{"GENERAL", "NAME", "First value"},  // case does not matter
                      Case{"General", "Quoted", "  padded  "}, Case{"General", "Single", "x"},
                      Case{"General", "Empty", ""}, Case{"General", "Missing", nullptr},
                      Case{"General", "NoValueLine", nullptr},
                      Case{"General", "Later", nullptr},  // only the first section of a name
                      Case{"Spaced Section", "key", "spaced"}, Case{"Missing", "Name", nullptr},
                      Case{"\xE4rger", "\xC4", "umlaut"},  // code page 1252 letters fold too
                      Case{"settings", "Name", nullptr}));

class ProfileFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string s = (std::filesystem::temp_directory_path() / "kalv_profile_XXXXXX").string();
    ASSERT_NE(::mkdtemp(s.data()), nullptr);
    _sDir = s;
    _sFile = _sDir + "/host.ini";
    std::ofstream(_sFile, std::ios::binary) << kText;
  }
  void TearDown() override { std::filesystem::remove_all(_sDir); }
  std::string _sDir, _sFile;
};

TEST_F(ProfileFileOnDisk, StringAndIntWithDefaults) {
  EXPECT_EQ(ReadProfileString(_sFile, "General", "Name", "d"), "First value");
  EXPECT_EQ(ReadProfileString(_sFile, "General", "Missing", "d"), "d");
  EXPECT_EQ(ReadProfileString(_sDir + "/none.ini", "General", "Name", "d"), "d");
  EXPECT_EQ(ReadProfileInt(_sFile, "General", "Number", 7), 42);
  EXPECT_EQ(ReadProfileInt(_sFile, "General", "Negative", 7), -17);
  EXPECT_EQ(ReadProfileInt(_sFile, "General", "Word", 7), 0);
  EXPECT_EQ(ReadProfileInt(_sFile, "General", "Missing", 7), 7);
  EXPECT_EQ(ReadProfileInt(_sDir + "/none.ini", "General", "Number", 7), 7);
}

TEST_F(ProfileFileOnDisk, LinesStayAsTheyStand) {
  ProfileFile file;
  ASSERT_TRUE(file.Load(_sFile));
  EXPECT_EQ(file.Lines().at(2), "Name = First value  ");
  EXPECT_FALSE(file.Load(_sDir + "/none.ini"));
  EXPECT_TRUE(file.Lines().empty());
}

}  // namespace
