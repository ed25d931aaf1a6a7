#include "platform/os/Path.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using namespace platform::os;

namespace {

class PathTree : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string sTemplate = (fs::temp_directory_path() / "kalv_path_XXXXXX").string();
    ASSERT_NE(::mkdtemp(sTemplate.data()), nullptr);
    _sRoot = sTemplate;
  }
  void TearDown() override { fs::remove_all(_sRoot); }
  void Touch(const std::string& sRel) {
    fs::create_directories(fs::path(_sRoot + "/" + sRel).parent_path());
    std::ofstream(_sRoot + "/" + sRel) << "x";
  }
  std::string _sRoot;  // UTF-8 == program form for ASCII roots
};

}  // namespace

TEST(PathCodePage, EveryByteSurvivesTheRoundTrip) {
  std::string sAll;
  for (int c = 1; c < 256; ++c) sAll += static_cast<char>(c);
  const std::string sUtf8 = Cp1252ToUtf8(sAll);
  EXPECT_TRUE(bUtf8IsCp1252(sUtf8));
  EXPECT_EQ(Utf8ToCp1252(sUtf8), sAll);
}

TEST(PathCodePage, KnownCharacters) {
  EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");      // euro sign
  EXPECT_EQ(Cp1252ToUtf8("\xC4"), "\xC3\x84");          // A umlaut
  EXPECT_EQ(Cp1252ToUtf8("\x96"), "\xE2\x80\x93");      // en dash
  EXPECT_EQ(Utf8ToCp1252("\xC4\x81"), "?");             // a macron: not in the code page
  EXPECT_FALSE(bUtf8IsCp1252("\xC4\x81"));
  EXPECT_EQ(Utf8ToCp1252("a\xFF" "b"), "a\xFF" "b");    // invalid UTF-8 byte read as Latin-1
  EXPECT_EQ(Utf8ToCp1252("\xE2\x82"), "\xE2\x82");      // truncated sequence
  EXPECT_FALSE(bUtf8IsCp1252("\xE2\x82"));
}

TEST(PathCodePage, NamesCompareIgnoringCase) {
  EXPECT_TRUE(bPathNamesEqualNoCase("Part.MOD", "pART.mod"));
  EXPECT_TRUE(bPathNamesEqualNoCase("\xC4rger", "\xE4RGER"));  // code page 1252 letters
  EXPECT_FALSE(bPathNamesEqualNoCase("a", "ab"));
  EXPECT_FALSE(bPathNamesEqualNoCase("a_", "a-"));
}

TEST_F(PathTree, BackslashesBecomeSlashes) {
  Touch("Docs/Part.mod");
  std::string sIn = _sRoot + "\\Docs\\Part.mod";
  EXPECT_EQ(SystemPath(sIn), _sRoot + "/Docs/Part.mod");
}

TEST_F(PathTree, UpperCasedPathFindsTheFile) {
  Touch("Docs/Sub/Part.mod");
  EXPECT_EQ(SystemPath(_sRoot + "/DOCS/SUB/PART.MOD"), _sRoot + "/Docs/Sub/Part.mod");
  EXPECT_EQ(SystemPath(_sRoot + "/docs/sub/"), _sRoot + "/Docs/Sub/");
}

TEST_F(PathTree, ExactMatchComesFirst) {
  Touch("a.txt");
  Touch("A.TXT");
  EXPECT_EQ(SystemPath(_sRoot + "/a.txt"), _sRoot + "/a.txt");
  EXPECT_EQ(SystemPath(_sRoot + "/A.TXT"), _sRoot + "/A.TXT");
  // Neither spelling exists: the first match in byte order is taken.
  EXPECT_EQ(SystemPath(_sRoot + "/a.TXT"), _sRoot + "/A.TXT");
}

TEST_F(PathTree, NewNamesStayAsGiven) {
  Touch("Docs/x");
  EXPECT_EQ(SystemPath(_sRoot + "/DOCS/NewFile.Txt"), _sRoot + "/Docs/NewFile.Txt");
  EXPECT_EQ(SystemPath(_sRoot + "/NoDir/DOCS/f"), _sRoot + "/NoDir/DOCS/f");
}

TEST_F(PathTree, NamesOutsideAsciiResolve) {
  Touch("\xC3\x84rger.txt");  // UTF-8 on disk
  EXPECT_EQ(SystemPath(_sRoot + "/\xE4RGER.TXT"), _sRoot + "/\xC3\x84rger.txt");
  EXPECT_EQ(ProgramPathText(SystemPath(_sRoot + "/\xC4rger.txt")), _sRoot + "/\xC4rger.txt");
}

TEST(PathEmpty, EmptyAndNull) {
  EXPECT_EQ(SystemPath(static_cast<const char*>(nullptr)), "");
  EXPECT_EQ(SystemPath(""), "");
}
