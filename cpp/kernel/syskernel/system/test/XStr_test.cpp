// Tests of the character-string functions and the code page 1252 tables.
#include "kernel/syskernel/system/XStr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/syskernel/system/Cp1252.h"
#include "kernel/syskernel/system/MemServices.h"

namespace {

TEST(XStrNumCmp, NaturalOrder) {
  struct Case {
    const char* pc1;
    const char* pc2;
    bool bIgnoreCase;
    int iResult;
  };
  const Case aCases[] = {
      {"10", "9", false, 1},
      {"9a", "9b", false, -1},
      {"a", "1", false, 1},
      {"1", "a", false, -1},
      {"abc", "ABC", false, 1},
      {"abc", "ABC", true, 0},
      {"x10", "x9", false, -1},  // two non-digits: the rests compare as texts
      {"file2.txt", "file10.txt", false, 1},
      {"2file", "10file", false, -1},
      {"12abc", "12abd", false, -1},
      {"007", "7", false, 0},
      {"", "", false, 0},
      {"", "a", false, -1},
      {"a", "", false, 1},
      {"5", "5x", false, -1},
      // Digit runs longer than any integer compare by value.
      {"123456789012345678901", "123456789012345678902", false, -1},
      {"99999999999999999999", "100000000000000000000", false, -1},
      {"4294967296", "1", false, 1},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(std::string(c.pc1) + " <> " + c.pc2);
    EXPECT_EQ(XStrNumCmp(c.pc1, c.pc2, c.bIgnoreCase), c.iResult);
  }
  EXPECT_EQ(XStrNumCmp(nullptr, "a"), 0);
  EXPECT_EQ(XStrNumCmp("a", nullptr), 0);
}

TEST(XStrCompare, SignsAndCodePage) {
  EXPECT_EQ(XStrCmp("a", "b"), -1);
  EXPECT_EQ(XStrCmp("b", "a"), 1);
  EXPECT_EQ(XStrCmp("ab", "ab"), 0);
  EXPECT_EQ(XStrCmp("\xE4", "a"), 1);  // bytes compare unsigned
  EXPECT_EQ(XStrCmp("ab", "abc"), -1);
  EXPECT_EQ(XStrICmp("\xC4pfel", "\xE4PFEL"), 0);
  EXPECT_EQ(XStrICmp("abc", "ABD"), -1);
  EXPECT_EQ(XStrICmp("b", "A"), 1);
  EXPECT_EQ(XStrNICmp("HelloX", "helloY", 5), 0);
  EXPECT_EQ(XStrNICmp("Hello", "help", 4), -1);
  EXPECT_EQ(XStrNCmp("abcd", "abce", 3), 0);
}

TEST(XStrReplace, MovesTheTail) {
  char ac[32] = "one two three";
  EXPECT_EQ(XStrReplace(ac, "two", "twenty"), 1);
  EXPECT_STREQ(ac, "one twenty three");
  EXPECT_EQ(XStrReplace(ac, "twenty", "2"), 1);
  EXPECT_STREQ(ac, "one 2 three");
  EXPECT_EQ(XStrReplace(ac, "four", "4"), 0);
  EXPECT_STREQ(ac, "one 2 three");
  EXPECT_EQ(XStrReplace(ac, "e", "E"), 1);  // only the first occurrence
  EXPECT_STREQ(ac, "onE 2 three");
}

TEST(XStrTokRest, TokenAndRest) {
  char ac[] = "  alpha, beta";
  char* pcRest = nullptr;
  char* pcToken = XStrTokRest(ac, " ,", &pcRest);
  EXPECT_STREQ(pcToken, "alpha");
  EXPECT_STREQ(pcRest, " beta");
  pcToken = XStrTokRest(pcRest, " ,", &pcRest);
  EXPECT_STREQ(pcToken, "beta");
  EXPECT_STREQ(pcRest, "");  // no delimiter followed: the end of the text
  EXPECT_EQ(XStrTokRest(pcRest, " ,", &pcRest), nullptr);
}

TEST(XStrCopy, OverlapTowardsTheFrontAndCat) {
  char ac[16] = "ab--cd";
  XStrCpy(ac + 2, ac + 4);  // closes the gap
  EXPECT_STREQ(ac, "abcd");
  char acCat[16] = "ab";
  EXPECT_EQ(XStrCat(acCat, "cd"), acCat);
  EXPECT_STREQ(acCat, "abcd");
  char* pcDup = XStrDup("copy");
  ASSERT_NE(pcDup, nullptr);
  EXPECT_STREQ(pcDup, "copy");
  HeldMemFree(&pcDup);
  EXPECT_EQ(pcDup, nullptr);
  EXPECT_EQ(XStrDup(nullptr), nullptr);
}

TEST(XStrMisc, BlanksCaseAndNumbers) {
  EXPECT_STREQ(XSkipBlanks("   x "), "x ");
  EXPECT_STREQ(XSkipBlanks("\tx"), "\tx");  // only ' '
  EXPECT_EQ(XSkipBlanks(static_cast<const char*>(nullptr)), nullptr);
  char ac[] = "Stra\xDF" "e \xE4\xFF";
  EXPECT_STREQ(XStrUpr(ac), "STRA\xDF" "E \xC4\x9F");
  EXPECT_STREQ(XStrLwr(ac), "stra\xDF" "e \xE4\xFF");
  EXPECT_DOUBLE_EQ(XAtoF(" 2.5e1x"), 25.0);
  EXPECT_EQ(XAtoI(" -17abc"), -17);
  char* pcEnd = nullptr;
  EXPECT_EQ(XStrToL("0x1F!", &pcEnd, 16), 31);
  EXPECT_STREQ(pcEnd, "!");
  EXPECT_DOUBLE_EQ(XStrToD("1.5;", &pcEnd), 1.5);
  EXPECT_STREQ(pcEnd, ";");
}

TEST(XPtrText, WrittenAndReadAlike) {
  int i = 0;
  const void* aPointers[] = {nullptr, &i, reinterpret_cast<const void*>(uintptr_t{0xFEDCBA9876543210u})};
  for (const void* p : aPointers) {
    const XPtrText t = XPtrFormat(p);
    EXPECT_EQ(std::strlen(t.pc()), 18u);
    EXPECT_EQ(std::string(t.pc(), 2), "0x");
    const void* pRead = &i + 1;
    const char* pcEnd = nullptr;
    ASSERT_TRUE(XPtrParse(t.pc(), &pRead, &pcEnd));
    EXPECT_EQ(pRead, p);
    EXPECT_EQ(*pcEnd, '\0');
  }
  EXPECT_STREQ(XPtrFormat(reinterpret_cast<const void*>(uintptr_t{0xABC})).pc(), "0x0000000000000ABC");
  const void* p = nullptr;
  EXPECT_TRUE(XPtrParse("abc;", &p));
  EXPECT_EQ(p, reinterpret_cast<const void*>(uintptr_t{0xABC}));
  EXPECT_FALSE(XPtrParse("zz", &p));
  const char* pcEnd = nullptr;
  EXPECT_TRUE(XPtrParse("0x", &p, &pcEnd));  // the digit 0; "x" is not a prefix without digits
  EXPECT_EQ(p, nullptr);
  EXPECT_STREQ(pcEnd, "x");
}

TEST(Cp1252, CaseMappingsRoundTrip) {
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    const char up = Cp1252ToUpper(ch);
    const char low = Cp1252ToLower(ch);
    if (up != ch) {
      EXPECT_EQ(Cp1252ToLower(up), ch) << c;
    }
    if (low != ch) {
      EXPECT_EQ(Cp1252ToUpper(low), ch) << c;
    }
    if (up != ch || low != ch) {
      EXPECT_TRUE(Cp1252IsAlpha(ch)) << c;
    }
  }
  EXPECT_EQ(Cp1252ToUpper('\xE9'), '\xC9');
  EXPECT_EQ(Cp1252ToUpper('\xF7'), '\xF7');  // division sign
  EXPECT_EQ(Cp1252ToLower('\xD7'), '\xD7');  // multiplication sign
  EXPECT_EQ(Cp1252ToUpper('\x9C'), '\x8C');
}

TEST(Cp1252, Classes) {
  EXPECT_TRUE(Cp1252IsAlpha('\xDF'));
  EXPECT_TRUE(Cp1252IsAlpha('\xAA'));
  EXPECT_FALSE(Cp1252IsAlpha('\xD7'));
  EXPECT_FALSE(Cp1252IsAlpha('1'));
  EXPECT_TRUE(Cp1252IsDigit('0'));
  EXPECT_FALSE(Cp1252IsDigit('\xB2'));
  EXPECT_TRUE(Cp1252IsAlnum('7'));
  EXPECT_TRUE(Cp1252IsAlnum('\xFC'));
  EXPECT_FALSE(Cp1252IsAlnum('_'));
  EXPECT_TRUE(Cp1252IsSpace('\t'));
  EXPECT_FALSE(Cp1252IsSpace('\xA0'));
  static_assert(Cp1252ToUpper('q') == 'Q');
}

}  // namespace
