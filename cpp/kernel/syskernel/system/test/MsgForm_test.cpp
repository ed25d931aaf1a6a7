// Tests of the message formatting.
#include "kernel/syskernel/system/MsgForm.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "kernel/syskernel/system/XStr.h"

namespace {

template <class... A>
std::string Form(const char* pcFormat, const A&... args) {
  Strg s;
  MsgForm(s, pcFormat, args...);
  return s.pcStr();
}

std::string FormV(const char* pcFormat, ...) {
  Strg s;
  va_list args;
  va_start(args, pcFormat);
  MsgFormV(s, pcFormat, args);
  va_end(args);
  return s.pcStr();
}

TEST(MsgForm, PlaceholdersOfEveryKind) {
  const Strg sPath("C:/data/parts.db");
  const char acName[] = "arr";
  EXPECT_EQ(Form("Can't find database file!\n'#s#'", sPath), "Can't find database file!\n'C:/data/parts.db'");
  EXPECT_EQ(Form("#s#|#s#|#s#", "lit", acName, std::string("std")), "lit|arr|std");
  EXPECT_EQ(Form("#i# #i#", int32_t{-42}, int16_t{7}), "-42 7");
  EXPECT_EQ(Form("#w#", uint32_t{4294967295u}), "4294967295");
  EXPECT_EQ(Form("#c##c#", 'o', 'k'), "ok");
  EXPECT_EQ(Form("#d# #.2d# #.0d# #.0d#", 2.0, 3.14159, 2.5, 3.5), "2.000 3.14 2 4");
  EXPECT_EQ(Form("#f# #.1f#", 1.25f, 0.25f), "1.250 0.2");
  EXPECT_EQ(Form("#.d#", 7.6), "8");  // '.' without digits: no decimals
  EXPECT_EQ(Form("#d#", 1e20), "100000000000000000000.000");
  const int i = 0;
  EXPECT_EQ(Form("#p#", &i), std::string(XPtrFormat(&i).pc()));
  EXPECT_EQ(Form("#p#", nullptr), "0x0000000000000000");
}

TEST(MsgForm, BadlyFormedPlaceholders) {
  struct Case {
    const char* pcFormat;
    const char* pcResult;
  };
  const Case aCases[] = {
      {"100##", "100#"},
      {"a##b", "a#b"},
      {"#x#abc", "bc"},  // the '#' after x starts a new placeholder with letter a
      {"50%", "50%"},
      {"%s %d", "%s %d"},
      {"#s", "T"},          // ends after the letter
      {"#sX rest", "T rest"},  // the character after the letter is swallowed
      {"end #", "end "},
      {"end #.2", "end "},
      {"#.2s#", "T"},  // a precision in front of s is ignored
      {"", ""},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pcFormat);
    EXPECT_EQ(Form(c.pcFormat, "T"), c.pcResult);
    EXPECT_EQ(FormV(c.pcFormat, "T"), c.pcResult);
  }
}

TEST(MsgForm, AppendsToTheTarget) {
  Strg s("Head: ");
  MsgForm(s, "#i#", 5);
  EXPECT_STREQ(s.pcStr(), "Head: 5");
  MsgForm(s, nullptr);
  EXPECT_STREQ(s.pcStr(), "Head: 5");
  // The target's own text as argument and as format.
  MsgForm(s, " [#s#]", s);
  EXPECT_STREQ(s.pcStr(), "Head: 5 [Head: 5]");
}

TEST(MsgForm, MismatchedOrMissingArgumentsAppendNothing) {
  EXPECT_EQ(Form("<#s#><#i#>", 12, "x"), "<><>");
  EXPECT_EQ(Form("<#d#>", 3), "<>");
  EXPECT_EQ(Form("<#s#><#i#><#s#>", "a"), "<a><><>");
  EXPECT_EQ(Form("<#s#>", static_cast<const char*>(nullptr)), "<>");
  EXPECT_EQ(Form("<#c#>", '\0'), "<>");  // a zero byte never enters a text
  // Integers of either sign pass between #i# and #w# as a variable argument list would.
  EXPECT_EQ(Form("#w# #i#", -1, uint32_t{4294967295u}), "4294967295 -1");
  EXPECT_EQ(Form("#c#", 65), "A");
}

TEST(MsgForm, VariableArgumentListReadsByLetter) {
  EXPECT_EQ(FormV("#s#=#i#, #w#, #c#, #.1d#, #f#", "v", -3, 3u, 'q', 1.25, 0.5), "v=-3, 3, q, 1.2, 0.500");
  // An unknown letter takes no argument; the '#' behind it starts a new
  // placeholder (its letter ' ' is unknown as well).
  EXPECT_EQ(FormV("#z# #i#", 9), "9");
  EXPECT_EQ(FormV("#z#", 9), "");
}

TEST(MsgForm, HugePrecisionIsBounded) {
  const std::string s = Form("#.99999999999d#", 1.0);
  EXPECT_EQ(s.substr(0, 2), "1.");
  EXPECT_LT(s.size(), 1000u);
}

TEST(MsgArgs, KindsOfArgumentTypes) {
  enum Small { SMALL_A = 3 };
  const auto a = MsgArgsMake("t", Strg("s"), int32_t{1}, uint32_t{2}, 'c', 1.5f, SMALL_A, TRUE);
  EXPECT_EQ(a[0].eKind, MsgArg::Text);
  EXPECT_EQ(a[1].eKind, MsgArg::Text);
  EXPECT_EQ(a[2].eKind, MsgArg::Int);
  EXPECT_EQ(a[3].eKind, MsgArg::UInt);
  EXPECT_EQ(a[4].eKind, MsgArg::Char);
  EXPECT_EQ(a[5].eKind, MsgArg::Double);
  EXPECT_EQ(a[6].eKind, MsgArg::Int);
  EXPECT_EQ(a[7].i, 1);
}

}  // namespace
