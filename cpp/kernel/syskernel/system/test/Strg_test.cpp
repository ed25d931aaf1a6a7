// Tests of the string class and its substrings.
#include "kernel/syskernel/system/Strg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "tests/support/TestApplic.h"

namespace {

using kalvtest::KalvTest;

// Reports of the error reporter when the application lets the program go on.
class StrgTest : public KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    rApp().bErrorContinue = true;
  }
  void ExpectReport(int iLine, const std::string& sDetail) {
    ASSERT_EQ(rApp().vErrors.size(), 1u);
    EXPECT_EQ(rApp().vErrors[0].sModule, "Strg");
    EXPECT_EQ(rApp().vErrors[0].iLine, iLine);
    EXPECT_EQ(rApp().vErrors[0].sText, std::string(ErrInternalIllegal.pcMsg()) + " : " + sDetail);
  }
};

std::string S(const Strg& s) { return std::string(s.pcStr(), s.wLength()); }

// ---- construction and buffer sizes ----------------------------------------

TEST(StrgConstruct, BufferSizesFollowTheirRule) {
  const Strg sRoomy("abc", 100u);
  struct Case {
    const char* pcName;
    Strg s;
    const char* pcText;
    uint32_t wCapacity;
  };
  const Case aCases[] = {
      {"empty", Strg(), "", 15},
      {"null", Strg(static_cast<const char*>(nullptr)), "", 15},
      {"text", Strg("abc"), "abc", 18},
      {"text+room", Strg("abc", 5u), "abc", 8},
      {"null+room", Strg(static_cast<const char*>(nullptr), 4u), "", 4},
      {"copy", Strg(sRoomy), "abc", 18},
      {"std::string", Strg(std::string("hello")), "hello", 20},
      {"capacity", Strg(40u), "", 40},
      {"repeat", Strg('x', 3, 2), "xxx", 5},
      {"repeat none", Strg('x', 0, 0), "", 0},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pcName);
    EXPECT_EQ(S(c.s), c.pcText);
    EXPECT_EQ(c.s.wLength(), std::string(c.pcText).size());
    EXPECT_EQ(c.s.wCapacity(), c.wCapacity);
    EXPECT_EQ(c.s.wSize(), c.s.wLength() + 1);
    EXPECT_EQ(c.s.pcStr()[c.s.wLength()], '\0');
  }
}

TEST(StrgConstruct, FromStdStringStopsAtZeroByte) {
  const Strg s(std::string("ab\0cd", 5));
  EXPECT_EQ(S(s), "ab");
}

TEST(StrgConstruct, EmptyConstantIsEmptyWithSixteenBytes) {
  EXPECT_EQ(StrgEmpty.wLength(), 0u);
  EXPECT_EQ(StrgEmpty.wCapacity(), 15u);
  EXPECT_STREQ(StrgEmpty.pcStr(), "");
  Strg s("x");
  s = StrgEmpty;
  EXPECT_EQ(S(s), "");
}

// ---- assignment -----------------------------------------------------------

TEST(StrgAssign, NullEmptiesWithoutShrinking) {
  Strg s("a long enough text");
  const uint32_t wCap = s.wCapacity();
  s = static_cast<const char*>(nullptr);
  EXPECT_EQ(S(s), "");
  EXPECT_EQ(s.wCapacity(), wCap);
}

TEST(StrgAssign, GrowsOnlyWhenTheTextDoesNotFit) {
  Strg s("abc");  // buffer 19
  s = "0123456789abcdef";  // 16 < 19: kept
  EXPECT_EQ(s.wCapacity(), 18u);
  s = "0123456789abcdefghi";  // 19: a buffer of 19 + 16
  EXPECT_EQ(S(s), "0123456789abcdefghi");
  EXPECT_EQ(s.wCapacity(), 34u);

  Strg t("x");
  const Strg big("a text of some length", 50u);  // buffer 21 + 51
  t = big;  // the source's buffer size
  EXPECT_EQ(S(t), "a text of some length");
  EXPECT_EQ(t.wCapacity(), big.wCapacity());
}

TEST(StrgAssign, SelfAndOwnTextAreSafe) {
  Strg s("abcdef");
  const Strg& r = s;
  s = r;
  EXPECT_EQ(S(s), "abcdef");
  s = s.pcStr() + 2;  // the tail of its own text
  EXPECT_EQ(S(s), "cdef");

  Strg t("0123456789");
  t = t(3, 4);  // a substring of itself moves down in place
  EXPECT_EQ(S(t), "3456");
  EXPECT_EQ(t.wCapacity(), 25u);
}

// ---- concatenation and appending ----------------------------------------

TEST(StrgConcat, TextsAndBufferSizes) {
  Strg a("abc");
  Strg b("de");
  struct Case {
    const char* pcName;
    Strg s;
    const char* pcText;
    uint32_t wCapacity;
  };
  const Case aCases[] = {
      {"Strg+Strg", a + b, "abcde", 5},
      {"Strg+SubStrg", a + b(1, 1), "abce", 4},
      {"Strg+char", a + 'z', "abcz", 4},
      {"Strg+text", a + "xy", "abcxy", 20},
      {"Strg+null", a + static_cast<const char*>(nullptr), "abc", 18},
      {"text+Strg", "xy" + a, "xyabc", 20},
      {"null+Strg", static_cast<const char*>(nullptr) + a, "abc", 18},
      {"SubStrg+Strg", a(0, 2) + b, "abde", 2 + 18 - 1},
      {"SubStrg+text", a(1, 2) + "!", "bc!", 18},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pcName);
    EXPECT_EQ(S(c.s), c.pcText);
    EXPECT_EQ(c.s.wCapacity(), c.wCapacity);
  }
}

TEST(StrgAppend, GrowthKeepsHeadroom) {
  Strg s;  // buffer 16
  for (int i = 0; i < 15; ++i) s += 'a';
  EXPECT_EQ(s.wCapacity(), 15u);
  s += 'b';  // grows by 16
  EXPECT_EQ(s.wCapacity(), 31u);
  EXPECT_EQ(S(s), std::string(15, 'a') + "b");

  Strg t("abc");            // buffer 19
  t += "0123456789abcdef";  // 3 + 16 >= 19: 19 + 16 + 15
  EXPECT_EQ(S(t), "abc0123456789abcdef");
  EXPECT_EQ(t.wCapacity(), 49u);
  t += static_cast<const char*>(nullptr);
  t += '\0';
  EXPECT_EQ(t.wLength(), 19u);
}

TEST(StrgAppend, AppendingItselfDoublesTheText) {
  Strg s("0123456789");
  s += s;
  EXPECT_EQ(S(s), "01234567890123456789");
  Strg t("abcdefghijklmnopqrstuvwxyz");
  t += t(20, 6);  // a part of itself, with growth
  EXPECT_EQ(S(t), "abcdefghijklmnopqrstuvwxyzuvwxyz");
  Strg u("xy");
  u += u.pcStr();
  EXPECT_EQ(S(u), "xyxy");
}

// ---- cutting and comparing -----------------------------------------------

TEST(StrgCut, BeforeFirstOccurrence) {
  struct Case {
    const char* pcText;
    const char* pcPattern;
    const char* pcResult;
  };
  const Case aCases[] = {{"abc", "b", "a"},    {"abc", "x", "abc"}, {"ab", "abc", "ab"},
                         {"abcabc", "c", "ab"}, {"abc", "abc", ""}};
  for (const Case& c : aCases) {
    SCOPED_TRACE(std::string(c.pcText) + " - " + c.pcPattern);
    const Strg s(c.pcText);
    const Strg r = s - c.pcPattern;
    EXPECT_EQ(S(r), c.pcResult);
    EXPECT_EQ(r.wCapacity(), r.wLength() + 15);
    Strg t(c.pcText);
    t -= c.pcPattern;
    EXPECT_EQ(S(t), c.pcResult);
    Strg u(c.pcText);
    u -= Strg(c.pcPattern);
    EXPECT_EQ(S(u), c.pcResult);
  }
}

TEST(StrgCompare, EqualityIgnoresTheRestOfTheBuffer) {
  Strg a("abcdefgh");
  a -= "e";  // "abcd", "efgh" stays behind the terminator
  Strg b("abcdxyz");
  b -= "x";
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.wHash(), b.wHash());
  EXPECT_TRUE(a == "abcd");
  EXPECT_FALSE(a == "abc");
  EXPECT_FALSE(a == Strg("abce"));
  EXPECT_FALSE(Strg("abc") == Strg("abcd"));
  EXPECT_TRUE(Strg() == static_cast<const char*>(nullptr));
}

TEST(StrgHash, WordsAndTail) {
  EXPECT_EQ(Strg().wHash(), 0u);
  EXPECT_EQ(Strg("a").wHash(), 0x60u);  // 1 ^ 0x61
  EXPECT_EQ(Strg("abcd").wHash(), 4u ^ 0x64636261u);
  EXPECT_EQ(Strg("abcdefg").wHash(), 7u ^ 0x64636261u ^ 0x00676665u);
  EXPECT_EQ(StrgHash("abcdefg"), Strg("abcdefg").wHash());
  EXPECT_EQ(StrgHash(nullptr), 0u);
  // A string whose buffer ends right behind its terminator.
  const Strg s = Strg("abcde") + Strg("f");
  EXPECT_EQ(s.wCapacity(), 6u);
  EXPECT_EQ(s.wHash(), 6u ^ 0x64636261u ^ 0x6665u);
}

// ---- case and character operations ---------------------------------------

TEST(StrgCase, CodePage1252Letters) {
  Strg s("abc \xE4\xF6\xFC\xFF\x9A \xDF\xB5 1!");
  s.ToUpper();
  EXPECT_EQ(S(s), "ABC \xC4\xD6\xDC\x9F\x8A \xDF\xB5 1!");
  s.ToLower();
  EXPECT_EQ(S(s), "abc \xE4\xF6\xFC\xFF\x9A \xDF\xB5 1!");
}

TEST(StrgCase, Ascii7ClearsBitSevenAndEndsAtAZeroResult) {
  Strg s("A\xC1z");
  s.ToAscii7();
  EXPECT_EQ(S(s), "AAz");
  Strg t("ab\x80" "cd");
  t.ToAscii7();
  EXPECT_EQ(S(t), "ab");
  EXPECT_EQ(t.wLength(), 2u);
}

TEST(StrgChars, ReplaceAndRemove) {
  Strg s("a-b-c");
  EXPECT_TRUE(s.ReplaceChar('-', '+'));
  EXPECT_EQ(S(s), "a+b+c");
  EXPECT_FALSE(s.ReplaceChar('x', 'y'));
  EXPECT_TRUE(s.RemoveChar('+'));
  EXPECT_EQ(S(s), "abc");
  EXPECT_EQ(s.wLength(), 3u);
  EXPECT_FALSE(s.RemoveChar('x'));
  EXPECT_EQ(S(s), "abc");
  Strg t("ab;cd;e");
  EXPECT_TRUE(t.ReplaceChar(';', '\0'));  // a zero byte ends the text
  EXPECT_EQ(S(t), "ab");
}

TEST(StrgBuffer, CapacityCopyAndRestore) {
  Strg s("abc");
  EXPECT_EQ(s.SetCapacity(100), 100u);
  EXPECT_EQ(S(s), "abc");
  EXPECT_EQ(s.SetCapacity(1), 3u);  // never below the length
  char ac[8];
  s.CopyTo(ac);
  EXPECT_STREQ(ac, "abc");

  // Restoring a string whose record was overwritten byte for byte.
  Strg t("hello");
  t.Release();
  EXPECT_EQ(t.wLength(), 0u);
  EXPECT_EQ(t.wCapacity(), 0u);
  t.SetBuffer("world", 6);
  EXPECT_EQ(S(t), "world");
  EXPECT_EQ(t.wCapacity(), 20u);  // size + 15 bytes
  t.Release();
  t = "abcd";  // a released string can be assigned
  EXPECT_EQ(S(t), "abcd");

  // AllocCopy: the record (length 5) was overwritten byte for byte, the
  // buffer pointer is stale; AllocCopy takes a new buffer for the length.
  Strg original("12345");
  alignas(Strg) unsigned char acRecord[sizeof(Strg)];
  std::memcpy(static_cast<void*>(acRecord), static_cast<const void*>(&original), sizeof(Strg));
  Strg* pRestored = reinterpret_cast<Strg*>(acRecord);
  pRestored->AllocCopy("abcde");
  EXPECT_EQ(S(*pRestored), "abcde");
  EXPECT_EQ(pRestored->wCapacity(), 20u);
  EXPECT_EQ(S(original), "12345");  // the original buffer was not touched
  pRestored->~Strg();
}

// ---- index access --------------------------------------------------------

TEST_F(StrgTest, IndexAtLengthGivesTheTerminator) {
  Strg s("abc");
  EXPECT_EQ(s[0], 'a');
  EXPECT_EQ(s[2u], 'c');
  EXPECT_EQ(s[3], '\0');
  s[1] = 'X';
  EXPECT_EQ(S(s), "aXc");
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(StrgTest, IndexBeyondTheLengthIsReported) {
  const Strg s("abc");
  EXPECT_EQ(s[4], '\0');
  ExpectReport(816, "Strg::operator[] / Index out of Range");
  rApp().vErrors.clear();
  EXPECT_EQ(s[-1], '\0');
  ExpectReport(816, "Strg::operator[] / Index out of Range");
}

TEST_F(StrgTest, IndexReportRaisesTheInternalExceptionUnlessTheApplicationGoesOn) {
  rApp().bErrorContinue = false;
  const Strg s("abc");
  try {
    (void)s[10];
    FAIL() << "no exception";
  } catch (Exception* pException) {
    EXPECT_TRUE(pException != nullptr);
  }
  rMsgStack().Clear();
}

// ---- substrings ----------------------------------------------------------

TEST_F(StrgTest, SubstringRangeChecks) {
  Strg s("abc");
  const SubStrg atEnd(s, 3, 0);
  EXPECT_EQ(atEnd.wLength(), 0u);
  const SubStrg whole(s, 0, 3);
  EXPECT_EQ(whole.Compare("abc"), 0);
  EXPECT_TRUE(rApp().vErrors.empty());

  const SubStrg past(s, 3, 1);
  ExpectReport(799, "SubStrg::SubStrg / Substring out of Range");
  EXPECT_EQ(past.wLength(), 0u);
  rApp().vErrors.clear();
  const SubStrg viaOperator = s(2, 5);
  ExpectReport(799, "Strg::operator[] / Substring out of Range");
  EXPECT_EQ(Strg(viaOperator), "c");  // only what lies inside the text
}

TEST(SubStrgCompare, OrderAndLength) {
  Strg s("abcabd");
  EXPECT_EQ(s(0, 3).Compare(s(3, 3)), -1);
  EXPECT_EQ(s(3, 3).Compare(s(0, 3)), 1);
  EXPECT_EQ(s(0, 2).Compare(s(3, 2)), 0);
  EXPECT_EQ(s(0, 2).Compare(s(0, 3)), -1);  // shorter is less
  EXPECT_EQ(s(0, 3).Compare("abc"), 0);
  EXPECT_EQ(s(0, 3).Compare("abcd"), -1);  // same bytes, the other is longer
  EXPECT_EQ(s(0, 3).Compare("ab"), 1);
  EXPECT_EQ(s(0, 3).Compare("abb"), 1);
  EXPECT_EQ(s(0, 3).Compare(Strg("abd")), -1);
  EXPECT_TRUE(s(0, 2) == s(3, 2));
  EXPECT_TRUE(s(0, 3) == Strg("abc"));
}

TEST(SubStrgAssign, ReplacesTheRangeInTheOwner) {
  struct Case {
    const char* pcOwner;
    uint32_t wStart, wLen;
    const char* pcNew;
    const char* pcResult;
  };
  const Case aCases[] = {
      {"0123456789", 2, 3, "abc", "01abc56789"},     // same length: in place
      {"0123456789", 2, 3, "a", "01a56789"},         // shorter
      {"0123456789", 2, 3, "abcdefgh", "01abcdefgh56789"},  // longer
      {"0123456789", 10, 0, "XY", "0123456789XY"},   // at the end
      {"0123456789", 0, 10, "", ""},                 // all of it
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pcResult);
    Strg s(c.pcOwner);
    SubStrg sub(s, c.wStart, c.wLen);
    sub = c.pcNew;
    EXPECT_EQ(S(s), c.pcResult);
    Strg t(c.pcOwner);
    SubStrg subT(t, c.wStart, c.wLen);
    subT = Strg(c.pcNew);
    EXPECT_EQ(S(t), c.pcResult);
  }
}

TEST(SubStrgAssign, GrowsTheOwnerToItsNewLengthAndHeadroom) {
  Strg s("abc");  // buffer 19
  SubStrg sub(s, 1, 1);
  sub = "0123456789abcdefghij";  // 3 - 1 + 20 = 22 >= 19
  EXPECT_EQ(S(s), "a0123456789abcdefghijc");
  EXPECT_EQ(s.wCapacity(), 22u + 15u);
}

TEST(SubStrgAssign, NewTextFromTheOwnersOwnText) {
  {
    // Begins before the end of the range and reaches into it.
    Strg s("0123456789");
    SubStrg sub(s, 4, 2);
    sub = Strg(s(3, 5));  // copy: "34567"
    EXPECT_EQ(S(s), "0123345676789");
  }
  {
    Strg s("0123456789");
    SubStrg sub(s, 4, 2);
    sub = s(3, 5);  // the view itself: read before the move
    EXPECT_EQ(S(s), "0123345676789");
  }
  {
    // Lies behind the range.
    Strg s("0123456789");
    SubStrg sub(s, 1, 3);
    sub = s.pcStr() + 7;  // "789"
    EXPECT_EQ(S(s), "07894567" "89");
    Strg t("0123456789");
    SubStrg subT(t, 1, 1);
    subT = t.pcStr() + 7;  // longer than the range
    EXPECT_EQ(S(t), "0789" "23456789");
  }
}

// ---- dump ----------------------------------------------------------------

TEST_F(StrgTest, DumpWritesTheFieldsFramedByTheTitle) {
  const std::string sFile = sPath("print.txt");
  setenv("PRINT", sFile.c_str(), 1);
  DebugPrintReset();
  Strg("abc").Dump("Title");
  Strg("x").Dump();
  DebugPrintReset();
  unsetenv("PRINT");
  std::ifstream in(sFile);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(),
            "Title\n\twStrLen  =3\n\twStrAlloc=19\n\tpStr     =\"abc\"\n\n"
            "wStrLen  =1\nwStrAlloc=17\npStr     =\"x\"\n");
}

}  // namespace
