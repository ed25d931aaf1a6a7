// Tests of the regular-expression compiler and matcher.
#include "kernel/syskernel/system/Regex.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/heap/HeapKeeper.h"
#include "tests/support/TestApplic.h"

namespace {

class RegexTest : public kalvtest::KalvTest {};

// Owns a compiled program.
struct Program {
  explicit Program(const char* pcPattern) : p(RegexCompile(pcPattern)) {}
  ~Program() { MemFree(p); }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  RegexProgram* p;
};

// The text of group i of the last match, or "<none>".
std::string Group(const RegexProgram* p, int i) {
  if (!p->apcStart[i] || !p->apcEnd[i]) return "<none>";
  return std::string(p->apcStart[i], p->apcEnd[i]);
}

struct MatchCase {
  const char* pcPattern;
  const char* pcText;
  int iResult;
  long lStart;          // offset of the match in the text (when it matches)
  const char* pcMatch;  // text of the whole match
  const char* pcGroup1; // text of group 1 (null: not checked)
};

TEST_F(RegexTest, MatchCases) {
  const MatchCase aCases[] = {
      {"", "anything", 1, 0, "", nullptr},
      {"", "", 1, 0, "", nullptr},
      {"a*", "baaa", 1, 0, "", nullptr},  // leftmost wins over longest
      {"a+", "baaa", 1, 1, "aaa", nullptr},
      {"(a|ab)c", "abc", 1, 0, "abc", "ab"},
      {"^x", "yx", 0, 0, nullptr, nullptr},
      {"^x", "xy", 1, 0, "x", nullptr},
      {"x$", "xy", 0, 0, nullptr, nullptr},
      {"x$", "yx", 1, 1, "x", nullptr},
      {"[]a]+", "x]a]b", 1, 1, "]a]", nullptr},
      {"[^-z]+", "-zabz-", 1, 2, "ab", nullptr},
      {"[a-c]+", "xxcabd", 1, 2, "cab", nullptr},
      {"[a-]+", "x-a-", 1, 1, "-a-", nullptr},
      {"(a)*", "aaa", 1, 0, "aaa", "a"},
      {"(a)*b", "aab", 1, 0, "aab", "a"},
      {"a.c", "a\nc", 1, 0, "a\nc", nullptr},  // '.' takes any character
      {"\\*\\(", "x*(", 1, 1, "*(", nullptr},
      {"a\\", "a", -1, 0, nullptr, nullptr},
      {"colou?r", "the color", 1, 4, "color", nullptr},
      {"colou?r", "the colour", 1, 4, "colour", nullptr},
      {"ab*c", "xabbbc", 1, 1, "abbbc", nullptr},
      {"ab+c", "xac abc", 1, 4, "abc", nullptr},
      {"(ab)+c", "ababc", 1, 0, "ababc", "ab"},
      {"(x|y)*z", "xyxz", 1, 0, "xyxz", "x"},
      {"a|b|c", "zzc", 1, 2, "c", nullptr},
      {"a(|b)c", "ac", 1, 0, "ac", ""},
      {"A", "a", 0, 0, nullptr, nullptr},  // case matters
      {"\xE4+", "x\xE4\xE4", 1, 1, "\xE4\xE4", nullptr},
      {"[\xE0-\xE5]", "z\xE3", 1, 1, "\xE3", nullptr},
      {"x*ab", "xxab", 1, 0, "xxab", nullptr},  // required literal "ab"
      {"x*ab", "xxa", 0, 0, nullptr, nullptr},
      {"(a*)b", "aab", 1, 0, "aab", "aa"},
  };
  for (const MatchCase& r : aCases) {
    Program prog(r.pcPattern);
    if (r.iResult < 0) {
      EXPECT_EQ(prog.p, nullptr) << r.pcPattern;
      continue;
    }
    ASSERT_NE(prog.p, nullptr) << r.pcPattern;
    EXPECT_EQ(RegexMatch(prog.p, r.pcText), r.iResult) << r.pcPattern << " on " << r.pcText;
    if (r.iResult != 1) continue;
    EXPECT_EQ(prog.p->apcStart[0] - r.pcText, r.lStart) << r.pcPattern;
    EXPECT_EQ(Group(prog.p, 0), r.pcMatch) << r.pcPattern;
    if (r.pcGroup1) {
      EXPECT_EQ(Group(prog.p, 1), r.pcGroup1) << r.pcPattern;
    }
  }
}

TEST_F(RegexTest, GroupsAreNumberedByOpeningParenthesisAndUnusedGroupsStayNull) {
  Program prog("((a)|(b))+c(d)?");
  ASSERT_NE(prog.p, nullptr);
  ASSERT_EQ(RegexMatch(prog.p, "abc"), 1);
  EXPECT_EQ(Group(prog.p, 0), "abc");
  EXPECT_EQ(Group(prog.p, 1), "b");  // the last iteration
  EXPECT_EQ(Group(prog.p, 2), "a");  // set by the earlier iteration only
  EXPECT_EQ(Group(prog.p, 3), "b");
  EXPECT_EQ(Group(prog.p, 4), "<none>");
  EXPECT_EQ(prog.p->apcStart[5], nullptr);
  // A second match clears what the first set.
  ASSERT_EQ(RegexMatch(prog.p, "bcd"), 1);
  EXPECT_EQ(Group(prog.p, 2), "<none>");
  EXPECT_EQ(Group(prog.p, 4), "d");
}

TEST_F(RegexTest, InvalidPatternsGiveNoProgram) {
  const char* aBad[] = {
      "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)",  // a tenth group
      "(a**)", "a+?", "a?*", "ab\\", "[abc", "[^", "(ab", "ab)", "()*", "(a*)*", "(|a)+", "*a", "a|*", "[z-a]",
  };
  for (const char* pc : aBad) EXPECT_EQ(RegexCompile(pc), nullptr) << pc;
  EXPECT_EQ(RegexCompile(nullptr), nullptr);
  // Nine groups are fine, and so is a range whose end equals its start.
  Program nine("(a)(b)(c)(d)(e)(f)(g)(h)(i)");
  EXPECT_NE(nine.p, nullptr);
  Program same("[a-a]");
  ASSERT_NE(same.p, nullptr);
  EXPECT_EQ(RegexMatch(same.p, "b"), 0);
  EXPECT_EQ(RegexMatch(same.p, "ba"), 1);
  // '?' of something that can be empty is allowed.
  Program optEmpty("()?x");
  EXPECT_NE(optEmpty.p, nullptr);
}

TEST_F(RegexTest, TooLargeProgramsAreRefused) {
  const std::string sFits(30000, 'a');
  Program fits(sFits.c_str());
  EXPECT_NE(fits.p, nullptr);
  const std::string sTooBig(32800, 'a');
  EXPECT_EQ(RegexCompile(sTooBig.c_str()), nullptr);
}

TEST_F(RegexTest, HintsOfTheCompiledProgram) {
  Program lit("abc|x");
  EXPECT_EQ(lit.p->cFirst, '\0');  // two top-level branches: no hint
  Program first("abc");
  EXPECT_EQ(first.p->cFirst, 'a');
  Program anchored("^abc");
  EXPECT_EQ(anchored.p->cAnchored, 1);
  Program must("x*abc(de)*fgh");
  ASSERT_NE(must.p->pcMust, nullptr);
  EXPECT_STREQ(must.p->pcMust, "fgh");  // the last among the longest
  EXPECT_EQ(must.p->iMustLength, 3);
}

TEST_F(RegexTest, NullArgumentsAndForeignBlocksGiveZero) {
  Program prog("a");
  EXPECT_EQ(RegexMatch(nullptr, "a"), 0);
  EXPECT_EQ(RegexMatch(prog.p, nullptr), 0);
  prog.p->abProgram[0] = 0;
  EXPECT_EQ(RegexMatch(prog.p, "a"), 0);
  prog.p->abProgram[0] = 0x9C;
  EXPECT_EQ(RegexMatch(prog.p, "a"), 1);
}

TEST_F(RegexTest, LongTextsStayWithinTheStack) {
  // Each loop iteration through a group nests the backtracking. A text that
  // would nest it deeper than the stack allows ends the search with 0
  // instead of crashing.
  Program prog("(a|b)*c");
  const std::string sShort = std::string(1000, 'a') + "c";
  EXPECT_EQ(RegexMatch(prog.p, sShort.c_str()), 1);
  const std::string sLong = std::string(2000000, 'a') + "c";
  EXPECT_EQ(RegexMatch(prog.p, sLong.c_str()), 0);
  // Single-character repeats do not nest: long runs are fine.
  Program simple("a*c");
  EXPECT_EQ(RegexMatch(simple.p, sLong.c_str()), 1);
}

}  // namespace
