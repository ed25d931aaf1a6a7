// Tests of FileName: splitting, character checks, directory combination,
// composed and upper-cased texts, comparisons.
#include "kernel/syskernel/system/FileName.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "kernel/syskernel/system/FStream.h"
#include "kernel/syskernel/system/Strg.h"
#include "tests/support/TestApplic.h"

namespace {

class FileNameTest : public kalvtest::KalvTest {};

}  // namespace

TEST_F(FileNameTest, SetSplitsThePath) {
  struct Case {
    const char* pcPath;
    const char* pcDir;
    const char* pcName;
    const char* pcExt;
  };
  const Case aCases[] = {
      {"/work/part.rev.msg", "/work/", "part.rev", ".msg"},
      {"\\work\\sub\\part.rev.msg", "/work/sub/", "part.rev", ".msg"},
      {"C:\\work\\part.txt", "C:/work/", "part", ".txt"},  // no drive letters here
      {"name", "", "name", ""},
      {"dir/", "dir/", "", ""},
      {"/.config", "/", "", ".config"},
  };
  for (const Case& c : aCases) {
    FileName f;
    ASSERT_EQ(f.Set(c.pcPath), FileName::FILENAME_OK) << c.pcPath;
    EXPECT_STREQ(f.pcDrive(), "") << c.pcPath;
    EXPECT_STREQ(f.pcDir(), c.pcDir) << c.pcPath;
    EXPECT_STREQ(f.pcName(), c.pcName) << c.pcPath;
    EXPECT_STREQ(f.pcExt(), c.pcExt) << c.pcPath;
  }
  FileName f;
  ASSERT_EQ(f.Set("\\a\\b", nullptr, true), FileName::FILENAME_OK);
  EXPECT_STREQ(f.pcDir(), "/a/b/");
  EXPECT_TRUE(f.bIsDirectory());
}

TEST_F(FileNameTest, SetRefusesBadNames) {
  FileName f;
  EXPECT_EQ(f.Set("/work/na*me.txt"), FileName::FILENAME_ILLEGAL);
  EXPECT_EQ(f.Set("/work/a:b"), FileName::FILENAME_ILLEGAL);
  EXPECT_EQ(f.Set(std::string(257, 'a').c_str()), FileName::FILENAME_TOO_LONG);
  EXPECT_EQ(f.SetName(std::string(257, 'a').c_str()), FileName::FILENAME_TOO_LONG);
  EXPECT_EQ(f.SetName(std::string(256, 'a').c_str()), FileName::FILENAME_OK);
  // Letters of code page 1252 and the special characters are allowed.
  EXPECT_EQ(f.SetName("\xC4nderung (1) [a]&{b} \x96 #5%"), FileName::FILENAME_OK);
}

TEST_F(FileNameTest, SetExtRules) {
  FileName f;
  EXPECT_EQ(f.SetExt("txt"), FileName::FILENAME_ILLEGAL);
  EXPECT_EQ(f.SetExt(("." + std::string(33, 'x')).c_str()), FileName::FILENAME_TOO_LONG);
  EXPECT_EQ(f.SetExt(("." + std::string(32, 'x')).c_str()), FileName::FILENAME_OK);
  EXPECT_EQ(f.SetExt(".a/b"), FileName::FILENAME_ILLEGAL);
  EXPECT_EQ(f.SetExt(".MOD"), FileName::FILENAME_OK);
  EXPECT_STREQ(f.pcExt(), ".MOD");
}

TEST_F(FileNameTest, DirectoryCombination) {
  struct Case {
    const char* pcBase;
    const char* pcRelative;
    int iResult;
    const char* pcExpected;
  };
  const Case aCases[] = {
      {"/a/b/", "../c", FileName::FILENAME_OK, "/a/c"},
      {"\\a\\b\\", "..\\c", FileName::FILENAME_OK, "/a/c"},
      {"/a/b/", "../../..", FileName::FILENAME_ILLEGAL, nullptr},
      {"/a/b", "./c/./d/", FileName::FILENAME_OK, "/a/b/c/d/"},
      {"/a/", "/c", FileName::FILENAME_OK, "/a/c"},
      {"/a/", "..x/y", FileName::FILENAME_OK, "/a/..x/y"},
      {"/a/b/", "..", FileName::FILENAME_OK, "/a/"},
  };
  for (const Case& c : aCases) {
    char ac[FileName::W4_MAX_PATH + 1];
    EXPECT_EQ(FileName::CombineDir(c.pcBase, c.pcRelative, ac), c.iResult) << c.pcBase << " + " << c.pcRelative;
    if (c.pcExpected) {
      EXPECT_STREQ(ac, c.pcExpected) << c.pcBase << " + " << c.pcRelative;
    }
  }
  char ac[FileName::W4_MAX_PATH + 1];
  EXPECT_EQ(FileName::CombineDir(("/" + std::string(250, 'a') + "/").c_str(), "bbbbbbbbbb", ac),
            FileName::FILENAME_TOO_LONG);
}

TEST_F(FileNameTest, SetDirAndRelatives) {
  FileName f;
  ASSERT_EQ(f.Set("/a/b/file.txt"), FileName::FILENAME_OK);
  EXPECT_EQ(f.SetDir("..\\c"), FileName::FILENAME_OK);
  EXPECT_STREQ(f.pcDir(), "/a/c/");
  EXPECT_EQ(f.SetDir("../../../x"), FileName::FILENAME_ILLEGAL);
  EXPECT_STREQ(f.pcDir(), "/a/c/");  // unchanged on error
  EXPECT_EQ(f.SetDir("bad*dir"), FileName::FILENAME_ILLEGAL);

  FileName g;
  ASSERT_EQ(g.Set("sub/x.txt"), FileName::FILENAME_OK);
  EXPECT_EQ(g.SetDirRelative("/base/"), FileName::FILENAME_OK);
  EXPECT_STREQ(g.pcFullPath(), "/base/sub/x.txt");

  FileName base;
  ASSERT_EQ(base.Set("/Home/User/", nullptr, true), FileName::FILENAME_OK);
  FileName rel;
  EXPECT_EQ(rel.Set("../Data/m.mod", &base), FileName::FILENAME_OK);
  EXPECT_STREQ(rel.pcFullPath(), "/Home/Data/m.mod");  // own letter case kept
  FileName abs;
  EXPECT_EQ(abs.Set("/x/y.mod", &base), FileName::FILENAME_OK);
  EXPECT_STREQ(abs.pcFullPath(), "/x/y.mod");
  FileName up;
  EXPECT_EQ(up.Set("../../../y.mod", &base), FileName::FILENAME_ILLEGAL);
  EXPECT_STREQ(up.pcDir(), "../../../");
}

TEST_F(FileNameTest, ComposedTexts) {
  FileName f;
  ASSERT_EQ(f.Set("/Work/Dir/Part.Mod"), FileName::FILENAME_OK);
  EXPECT_STREQ(f.pcFullPath(), "/Work/Dir/Part.Mod");
  EXPECT_STREQ(f.pcFullPathUpper(), "/WORK/DIR/PART.MOD");
  EXPECT_STREQ(f.pcDirPath(), "/Work/Dir");
  EXPECT_STREQ(f.pcDirPath(true), "/Work/Dir/");
  EXPECT_STREQ(f.pcDirPathUpper(), "/WORK/DIR");
  EXPECT_STREQ(f.pcNameExt(), "Part.Mod");
  EXPECT_STREQ(f.pcNameExtUpper(), "PART.MOD");
  EXPECT_STREQ(f.pcNameUpper(), "PART");
  EXPECT_STREQ(f.pcExtUpper(), ".MOD");
  EXPECT_STREQ(f.pcDirUpper(), "/WORK/DIR/");
  EXPECT_FALSE(f.bIsDirectory());

  FileName root;
  ASSERT_EQ(root.SetDirPath("\\"), FileName::FILENAME_OK);
  EXPECT_STREQ(root.pcDirPath(), "/");  // the root keeps its slash
  EXPECT_STREQ(root.pcFullPath(), "/");
  EXPECT_TRUE(root.bIsDirectory(1));
  FileName dir;
  ASSERT_EQ(dir.SetDirPath("/tmp/x"), FileName::FILENAME_OK);
  EXPECT_STREQ(dir.pcDir(), "/tmp/x/");
  EXPECT_FALSE(dir.bIsDirectory(1));
  EXPECT_TRUE(dir.bIsDirectory(0));
}

TEST_F(FileNameTest, AssignmentCopiesLastResults) {
  FileName a;
  ASSERT_EQ(a.Set("/p/q.txt"), FileName::FILENAME_OK);
  const char* pc = a.pcFullPathUpper();
  EXPECT_STREQ(pc, "/P/Q.TXT");
  FileName b;
  b = a;
  EXPECT_STREQ(b.pcFullPath(), "/p/q.txt");
  FileName c(a);
  EXPECT_STREQ(c.pcName(), "q");
  a.Clear();
  EXPECT_STREQ(a.pcFullPath(), "");
}

TEST_F(FileNameTest, ComparisonsIgnoreCase) {
  FileName a;
  FileName b;
  ASSERT_EQ(a.Set("/x/y.txt"), FileName::FILENAME_OK);
  ASSERT_EQ(b.Set("\\X\\Y.TXT"), FileName::FILENAME_OK);
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a == "/X/Y.txt");
  EXPECT_TRUE(a == "\\x\\y.TXT");
  EXPECT_TRUE(a == Strg("/x/Y.TXT"));
  EXPECT_FALSE(a == "/x/y.txt2");
  EXPECT_TRUE(a.bNameEqual("Y"));
  EXPECT_TRUE(a.bExtEqual(".TxT"));
  EXPECT_TRUE(a.bExtEqual(Strg(".TXT")));
  EXPECT_TRUE(a.bNameExtEqual("Y.TXT"));
  EXPECT_TRUE(a.bDirPathEqual("\\X"));
  EXPECT_TRUE(a.bDirPathEqual("/X/"));
  EXPECT_FALSE(a.bDirPathEqual("/X/Z"));
}

TEST_F(FileNameTest, SeparatorHelpers) {
  char ac[FileName::W4_MAX_PATH + 2] = "a\\b/c\\";
  FileName::SlashToBackslash(ac);
  EXPECT_STREQ(ac, "a/b/c/");
  Strg s("x\\y");
  FileName::SlashToBackslash(s);
  EXPECT_STREQ(s.pcStr(), "x/y");
  char acPath[FileName::W4_MAX_PATH + 2] = "/dir";
  EXPECT_EQ(FileName::AddBackslash(acPath), 0);
  EXPECT_STREQ(acPath, "/dir/");
  EXPECT_EQ(FileName::AddBackslash(acPath), 0);
  EXPECT_STREQ(acPath, "/dir/");
  char acEmpty[4] = "";
  EXPECT_EQ(FileName::AddBackslash(acEmpty), 0);
  EXPECT_STREQ(acEmpty, "");
  std::string sLong(256, 'a');
  char acLong[FileName::W4_MAX_PATH + 2];
  std::memcpy(acLong, sLong.c_str(), 257);
  EXPECT_EQ(FileName::AddBackslash(acLong), 1);
}

TEST_F(FileNameTest, UpperCasedPathOpensTheFile) {
  std::filesystem::create_directories(sPath("Models/Parts"));
  std::ofstream(sPath("Models/Parts/Bracket.mod")) << "content";
  FileName f;
  ASSERT_EQ(f.Set((sTempDir() + "/Models/Parts/Bracket.mod").c_str()), FileName::FILENAME_OK);
  // The upper-cased path names no file on this file system; opening it finds
  // the file by comparing each component without regard to case.
  FStream s(f.pcFullPathUpper(), FStream::FS_READ | FStream::FS_BINARY);
  char ac[7];
  s.Read(ac, 7);
  EXPECT_EQ(std::string(ac, 7), "content");
}
