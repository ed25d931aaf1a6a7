// String patterns and path names: wildcard filters over lists of names,
// class escapes, matches with groups, the scan patterns and path parts.
#include "kernel/syskernel/xobject/XPattern.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/xobject/XLink.h"
#include "kernel/syskernel/xobject/XRing.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "kernel/syskernel/xobject/test/XCollectionTestSupport.h"

namespace {

using kalvtest::KalvTest;

class XPatternTest : public KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    rApp().bErrorContinue = true;
  }
};

// A list of wrapped texts.
struct NameList {
  explicit NameList(std::initializer_list<const char*> il) {
    for (const char* pc : il) list.ObjAdd(new XString(pc));
  }
  ~NameList() { list.ObjDeleteAll(); }
  std::vector<std::string> Names() const {
    std::vector<std::string> v;
    for (int32_t i = 0; i < list.Size(); ++i) v.push_back(static_cast<XString*>(list.ObjAt(i))->pcStr());
    return v;
  }
  XLinkList list;
};

std::vector<std::string> Groups(GenericList& r) {
  std::vector<std::string> v;
  for (uint32_t i = 0; i < r.w4Count(); ++i) v.push_back(static_cast<Strg*>(r.pAt(i))->pcStr());
  return v;
}

TEST_F(XPatternTest, WildcardFilterKeepsWhatMatches) {
  struct Case {
    const char* pcPattern;
    int bFileNameOnly;
    std::vector<std::string> vKept;
  };
  for (const Case& c : {Case{"*.txt", 0, {"a.txt", "atxt", "dir/b.txt"}},  // the point matches any character
                        Case{"*.txt", 1, {"a.txt", "atxt", "dir/b.txt"}},
                        Case{"a*", 0, {"a.txt", "atxt", "a/c.doc"}},
                        Case{"a*", 1, {"a.txt", "atxt"}},
                        Case{"?.doc", 1, {"b.doc", "a/c.doc"}},
                        Case{"", 0, {"a.txt", "atxt", "b.doc", "dir/b.txt", "a/c.doc"}},
                        Case{"[", 0, {"a.txt", "atxt", "b.doc", "dir/b.txt", "a/c.doc"}}}) {
    const int32_t iStrings = XString::ClassObj()->i4Instances();
    const int32_t iWrappers = XLinkObj::ClassObj()->i4Instances();
    NameList names({"a.txt", "atxt", "b.doc", "dir/b.txt", "a/c.doc"});
    FilterByWildcard(c.pcPattern, names.list, c.bFileNameOnly);
    EXPECT_EQ(names.Names(), c.vKept) << c.pcPattern << "/" << c.bFileNameOnly;
    const int32_t iRemoved = 5 - static_cast<int32_t>(c.vKept.size());
    EXPECT_EQ(XString::ClassObj()->i4Instances(), iStrings + 5 - iRemoved);
    EXPECT_EQ(XLinkObj::ClassObj()->i4Instances(), iWrappers + 5 - iRemoved);
  }
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(XPatternTest, ClassEscapesAreExpandedUnlessTheBackslashIsEscaped) {
  struct Case {
    const char* pcIn;
    std::string sOut;
  };
  for (const Case& c : {Case{"\\d+", "[0-9]+"}, Case{"\\\\d", "\\\\d"}, Case{"\\x", "\\x"}, Case{"\\D", "[^0-9]"},
                        Case{"\\w\\W", "[A-Za-z0-9_][^A-Za-z0-9_]"}, Case{"\\s", "[ \t\n\r\f\a]"},
                        Case{"\\S", "[^ \t\n\r\f\a]"}, Case{"\\\\\\d", "\\\\[0-9]"}, Case{"a\\", "a\\"}}) {
    EXPECT_EQ(std::string(sRegExpExpandClasses(c.pcIn).pcStr()), c.sOut) << c.pcIn;
  }
}

TEST_F(XPatternTest, MatchWithGroupsGivesTenStrings) {
  GenericList groups;
  ASSERT_EQ(bRegExpMatchGroups("abc", "a(b)c", groups, 1, REGEXP_MODE_PLAIN), 1);
  EXPECT_EQ(Groups(groups), (std::vector<std::string>{"abc", "b", "", "", "", "", "", "", "", ""}));
  EXPECT_EQ(bRegExpMatchGroups("xyz", "a(b)c", groups, 1, REGEXP_MODE_PLAIN), 0);
  EXPECT_TRUE(groups.bIsEmpty());  // cleared first
  EXPECT_EQ(bRegExpMatchGroups("", "a", groups, 1, REGEXP_MODE_PLAIN), 0);
  EXPECT_EQ(bRegExpMatchGroups("a", nullptr, groups, 1, REGEXP_MODE_PLAIN), 0);
  ASSERT_EQ(bRegExpMatchGroups("item 12-7", "(\\d+)-(\\d+)", groups, 1, REGEXP_MODE_EXPAND), 1);
  EXPECT_EQ(Groups(groups)[1], "12");
  EXPECT_EQ(Groups(groups)[2], "7");
  ClearStringList(groups);
  EXPECT_TRUE(groups.bIsEmpty());
}

TEST_F(XPatternTest, CaseAndModeDecideTheMatch) {
  struct Case {
    const char* pcText;
    const char* pcPattern;
    int bCaseSensitive, iMode, iResult;
  };
  for (const Case& c : {Case{"ABC", "abc", 0, 0, 1}, Case{"ABC", "abc", 1, 0, 0}, Case{"a1", "^a\\d$", 1, 1, 1},
                        Case{"a1", "^a\\d$", 1, 0, 0}, Case{"ad", "^a\\d$", 1, 0, 1}, Case{"", "^$", 1, 0, 0}}) {
    EXPECT_EQ(bRegExpMatch(c.pcText, c.pcPattern, c.bCaseSensitive, c.iMode), c.iResult)
        << c.pcText << " ~ " << c.pcPattern << " " << c.bCaseSensitive << c.iMode;
  }
  EXPECT_EQ(bRegExpMatchMsg("abc", "b"), 1);
  EXPECT_EQ(bRegExpMatchMsg("", ".*"), 0);
}

TEST_F(XPatternTest, ScanPatternsTestNamesAndPaths) {
  struct Case {
    int (*pfn)(const char*);
    const char* pcText;
    int iResult;
  };
  for (const Case& c : {Case{bScanValidName, "part_1.dwg", 1}, Case{bScanValidName, "a b", 0},
                        Case{bScanValidName, "a/b", 0}, Case{bScanValidName, "", 0},
                        Case{bScanValidPath, "/lib/sub/", 1}, Case{bScanValidPath, "/", 1},
                        Case{bScanValidPath, "/lib/sub", 0}, Case{bScanValidPath, "lib/", 0},
                        Case{bScanValidPath, "", 0}, Case{bScanValidPattern, "/lib/a*?", 1},
                        Case{bScanValidPattern, "/lib/a b", 0}, Case{bScanValidPattern, "", 0},
                        Case{bScanValidSymName, "/lib/bolt-M8", 1}, Case{bScanValidSymName, "bolt", 0},
                        Case{bScanValidSymName, "/lib/", 0}, Case{bScanValidSymName, "", 0}}) {
    EXPECT_EQ(c.pfn(c.pcText), c.iResult) << c.pcText;
  }
}

TEST_F(XPatternTest, ScanPatternsComeFromTheMessageTexts) {
  const std::string sOld = StrgScanValidName.pcMsg();
  ASSERT_TRUE(StrgScanValidName.SetMsg("^[a-z]+$"));
  EXPECT_EQ(bScanValidName("abc"), 1);
  EXPECT_EQ(bScanValidName("part_1"), 0);
  ASSERT_TRUE(StrgScanValidName.SetMsg(sOld.c_str()));
  EXPECT_EQ(bScanValidName("part_1"), 1);
}

TEST_F(XPatternTest, PathPartsAroundTheLastSlash) {
  struct Case {
    const char* pcPath;
    const char* pcBase;
    const char* pcDir;
  };
  for (const Case& c : {Case{"a/b/c", "c", "a/b"}, Case{"abc", "abc", "abc"}, Case{"a/", "", "a"},
                        Case{"/c", "c", "/"}, Case{"/", "", "/"}, Case{"", "", ""}}) {
    EXPECT_EQ(std::string(sPathBaseName(c.pcPath).pcStr()), c.pcBase) << c.pcPath;
    EXPECT_EQ(std::string(sPathDirName(c.pcPath).pcStr()), c.pcDir) << c.pcPath;
  }
}

}  // namespace
