#include "platform/os/CodePageConv.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform::os;

namespace {

TEST(CodePageConv, KnownCodePages) {
  for (unsigned u : {0u, 1u, 850u, 1252u, 65001u, 28591u, 932u}) EXPECT_TRUE(bCodePageKnown(u)) << u;
  EXPECT_FALSE(bCodePageKnown(4711));
  std::u16string s = u"old";
  EXPECT_FALSE(CodePageToUtf16(4711, "abc", s));
  EXPECT_EQ(s, u"");
}

TEST(CodePageConv, MultiByteCodePageThroughIconv) {
  // "日本" in Shift-JIS (code page 932).
  const std::string sSjis = "\x93\xFA\x96\x7B";
  std::u16string sWide;
  ASSERT_TRUE(CodePageToUtf16(932, sSjis, sWide));
  EXPECT_EQ(sWide, u"\u65E5\u672C");
  std::string sBack;
  bool bReplaced = true;
  ASSERT_TRUE(Utf16ToCodePage(932, u"\u65E5\u672C", sBack, "?", &bReplaced));
  EXPECT_EQ(sBack, sSjis);
  EXPECT_FALSE(bReplaced);
  // A character the code page lacks, and a truncated lead byte.
  ASSERT_TRUE(Utf16ToCodePage(932, u"a\u0101b", sBack, "?", &bReplaced));
  EXPECT_EQ(sBack, "a?b");
  EXPECT_TRUE(bReplaced);
  ASSERT_TRUE(CodePageToUtf16(932, "a\x93", sWide));
  EXPECT_EQ(sWide, u"a\uFFFD");
}

TEST(CodePageConv, SingleByteTablesRoundTripEveryByte) {
  for (unsigned u : {1252u, 850u, 28591u}) {
    std::string sAll;
    for (int i = 1; i < 256; ++i) sAll += static_cast<char>(i);
    std::u16string sWide;
    ASSERT_TRUE(CodePageToUtf16(u, sAll, sWide));
    ASSERT_EQ(sWide.size(), sAll.size());
    std::string sBack;
    bool bReplaced = true;
    ASSERT_TRUE(Utf16ToCodePage(u, sWide, sBack, "?", &bReplaced));
    EXPECT_EQ(sBack, sAll) << u;
    EXPECT_FALSE(bReplaced);
  }
}

TEST(CodePageConv, Utf8EdgeCases) {
  std::u16string s;
  ASSERT_TRUE(CodePageToUtf16(65001, "\xC0\xAF|\xED\xA0\x80|\xF4\x90\x80\x80|\xE2\x82", s));
  EXPECT_EQ(s, u"\uFFFD\uFFFD|\uFFFD|\uFFFD|\uFFFD");  // overlong, surrogate, beyond U+10FFFF, cut off
  std::string sOut;
  bool bReplaced = false;
  ASSERT_TRUE(Utf16ToCodePage(65001, std::u16string(u"\U0001F600") + char16_t(0xDC00), sOut, "?", &bReplaced));
  EXPECT_EQ(sOut, "\xF0\x9F\x98\x80\xEF\xBF\xBD");
  EXPECT_TRUE(bReplaced);
}

}  // namespace
