#include "kernel/syskernel/system/CodePage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/FileName.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/system/Strg.h"
#include "tests/support/TestApplic.h"

using namespace kalvtest;

namespace {

// Each test sees the program directory in its own temporary directory, and
// the character tables are the defaults again afterwards.
class CharacterTableTest : public KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    _savedProgram = Applic::rProgramFile();
    Applic::rProgramFile().Set((sTempDir() + "/kalvantor").c_str());
  }
  void TearDown() override {
    // Back to the defaults: written from a fresh default file.
    FileWrite(sPath("ISO_IBM.CTB"), sDefaultTableText());
    CharacterTableLoad();
    Applic::rProgramFile() = _savedProgram;
    KalvTest::TearDown();
  }

  // The table file of the default tables, built from the code page 850
  // positions of the ISO 8859-1 characters (independent of the code).
  static std::string sDefaultTableText() {
    static const std::pair<int, int> aPairs[] = {
        {169, 184}, {188, 172}, {189, 171}, {190, 243}, {192, 183}, {193, 181}, {194, 182}, {195, 199}, {196, 142},
        {197, 143}, {198, 146}, {199, 128}, {200, 212}, {201, 144}, {202, 210}, {203, 211}, {204, 222}, {205, 214},
        {206, 215}, {207, 216}, {208, 209}, {209, 165}, {210, 227}, {211, 224}, {212, 226}, {213, 229}, {214, 153},
        {215, 158}, {216, 157}, {217, 235}, {218, 233}, {219, 234}, {220, 154}, {221, 237}, {222, 232}, {223, 225},
        {224, 133}, {225, 160}, {226, 131}, {227, 198}, {228, 132}, {229, 134}, {230, 145}, {231, 135}, {232, 138},
        {233, 130}, {234, 136}, {235, 137}, {236, 141}, {237, 161}, {238, 140}, {239, 139}, {241, 164}, {242, 149},
        {243, 162}, {244, 147}, {245, 228}, {246, 148}, {247, 246}, {248, 155}, {249, 151}, {250, 163}, {251, 150},
        {252, 129}, {253, 236}, {255, 152}};
    int aToIso[256];
    int aToIbm[256];
    for (int i = 0; i < 256; ++i) aToIso[i] = aToIbm[i] = i;
    for (const auto& [iso, ibm] : aPairs) {
      aToIbm[iso] = ibm;
      aToIso[ibm] = iso;
    }
    return sTableText(aToIso, aToIbm);
  }

  static std::string sTableText(const int* pToIso, const int* pToIbm) {
    std::string s;
    auto block = [&](const char* pcWord, const int* p) {
      s += pcWord;
      for (int i = 0; i < 256; ++i) {
        if (i % 10 == 0) s += '\n';
        char ac[8];
        std::snprintf(ac, sizeof ac, "%4d", p[i]);
        s += ac;
      }
      s += '\n';
    };
    block("ToISO", pToIso);
    block("ToIBM", pToIbm);
    return s;
  }

 private:
  FileName _savedProgram;
};

TEST_F(CharacterTableTest, DefaultsTranslateBetweenIsoAndCodePage850) {
  EXPECT_EQ(CharToIBM(233), 130);  // é
  char ac[] = {static_cast<char>(130), static_cast<char>(171), 'A', 0};
  EXPECT_EQ(StringToISO(ac), ac);
  EXPECT_EQ(static_cast<unsigned char>(ac[0]), 233);
  EXPECT_EQ(static_cast<unsigned char>(ac[1]), 189);  // ½
  EXPECT_EQ(ac[2], 'A');
  StringToIBM(ac);
  EXPECT_EQ(static_cast<unsigned char>(ac[0]), 130);
  EXPECT_EQ(static_cast<unsigned char>(ac[1]), 171);
  StringToIBM(nullptr);
  EXPECT_EQ(StringToISO(nullptr), nullptr);

  Strg s("\x82\x81");
  EXPECT_STREQ(TranslateChars(s), "\xE9\xFC");  // éü
}

TEST_F(CharacterTableTest, WrittenFileHasTheFixedLayoutAndReadsBack) {
  ASSERT_FALSE(CharacterTableWrite());
  const std::string sText = FileRead(sPath("ISO_IBM.CTB"));
  EXPECT_EQ(sText, sDefaultTableText());
  std::istringstream lines(sText);
  std::string sLine;
  std::getline(lines, sLine);
  EXPECT_EQ(sLine, "ToISO");
  std::getline(lines, sLine);
  EXPECT_EQ(sLine, "   0   1   2   3   4   5   6   7   8   9");

  // A changed file replaces both tables; the written defaults bring them back.
  std::string sChanged = sText;
  const size_t wPos = sChanged.find("ToIBM");
  // Entry 233 of ToIBM is on line 23 of its block, column 3.
  const size_t wLine = wPos + 6 + 23 * 41 + 3 * 4;
  ASSERT_EQ(sChanged.substr(wLine, 4), " 130");
  sChanged.replace(wLine, 4, "  65");
  FileWrite(sPath("ISO_IBM.CTB"), sChanged);
  EXPECT_FALSE(CharacterTableLoad());
  EXPECT_EQ(CharToIBM(233), 65);
  FileWrite(sPath("ISO_IBM.CTB"), sText);
  EXPECT_FALSE(CharacterTableLoad());
  EXPECT_EQ(CharToIBM(233), 130);
  EXPECT_TRUE(rApp().vShown.empty());
}

TEST_F(CharacterTableTest, MissingFileKeepsTablesSilently) {
  rMsgStack().Push("Test", 1, "earlier entry");
  EXPECT_TRUE(CharacterTableLoad());
  EXPECT_TRUE(rApp().vShown.empty());
  const auto vStack = StackEntries();
  ASSERT_EQ(vStack.size(), 1u);  // the entries of the failed open are gone
  EXPECT_EQ(vStack[0].sText, "earlier entry");
  EXPECT_EQ(CharToIBM(233), 130);
}

TEST_F(CharacterTableTest, DamagedFilesLeaveTheDefaults) {
  const std::string sDefault = sDefaultTableText();
  std::string sOutOfRange = sDefault;
  sOutOfRange.replace(sOutOfRange.find(" 130"), 4, " 300");
  std::string sOtherFirstWord = sDefault;
  sOtherFirstWord.replace(0, 5, "ToIBM");
  std::string sOtherThirdWord = sDefault;
  sOtherThirdWord.replace(sOtherThirdWord.find("ToIBM"), 5, "TOIBM");
  struct Case {
    const char* pcName;
    std::string sText;
    bool bResult;
    bool bWarning;
  };
  const Case aCases[] = {
      {"number out of range", sOutOfRange, true, true},
      {"premature end", sDefault.substr(0, sDefault.size() / 2), true, true},
      {"not a number", "ToISO\n  1 x\n", true, true},
      {"empty file", "", true, true},
      {"other first word", sOtherFirstWord, false, false},
      {"other third word", sOtherThirdWord, false, false},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pcName);
    rApp().Reset();
    rMsgStack().Clear();
    FileWrite(sPath("ISO_IBM.CTB"), c.sText);
    EXPECT_EQ(CharacterTableLoad(), c.bResult);
    const auto vWarnings = rApp().Texts(ShownMessage::WARNING);
    if (c.bWarning) {
      ASSERT_EQ(vWarnings.size(), 1u);
      EXPECT_EQ(vWarnings[0], "Error reading file 'ISO_IBM.TBL'!\nDefault Character Table will be used.");
    } else {
      EXPECT_TRUE(vWarnings.empty());
    }
    EXPECT_EQ(CharToIBM(233), 130);
    char ac[] = {static_cast<char>(130), 0};
    EXPECT_EQ(static_cast<unsigned char>(*StringToISO(ac)), 233);
  }
  rMsgStack().Clear();
}

// --- conversions --------------------------------------------------------

class ConversionTest : public KalvTest {};

TEST_F(ConversionTest, CodePagesToWideAndBack) {
  EXPECT_EQ(WideStringFromText("A\x80\xE9", CP_WIN1252), u"A\u20AC\u00E9");
  EXPECT_EQ(WideStringFromText("A\x80\xE9", CP_ACP), u"A\u20AC\u00E9");
  EXPECT_EQ(WideStringFromText("\x82\x9C", CP_IBM850), u"\u00E9\u00A3");
  // A byte that code page 1252 leaves undefined keeps its number.
  EXPECT_EQ(WideStringFromText("\x81", CP_WIN1252), u"\u0081");
  EXPECT_EQ(WideStringFromUtf8("a\xC3\xA9\xE2\x82\xAC"), u"a\u00E9\u20AC");
  EXPECT_EQ(WideStringFromUtf8Bytes("\xF0\x9F\x98\x80z", 5), u"\U0001F600z");
  // Broken UTF-8 gives replacement characters.
  EXPECT_EQ(WideStringFromUtf8("a\xC3(\xFF"), u"a\uFFFD(\uFFFD");
  EXPECT_EQ(WideStringFromText("", CP_UTF8), u"");
  EXPECT_EQ(WideStringFromText(nullptr, CP_UTF8), u"");
  EXPECT_EQ(WideStringFromText("abc", 4711), u"");  // unknown code page
  EXPECT_EQ(WideStringCopy(u"xyz"), u"xyz");

  std::u16string s;
  MultiByteToWideString(s, "abcdef", 3, CP_ACP);
  EXPECT_EQ(s, u"abc");

  EXPECT_EQ(Utf8StringFromWideText(u"a\u00E9\u20AC"), "a\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(Utf8StringFromText("\xE9", CP_ACP), "\xC3\xA9");
  std::string sUtf8;
  Utf8StringFromWide(sUtf8, u"\xD800x", 2);  // a lone surrogate
  EXPECT_EQ(sUtf8, "\xEF\xBF\xBDx");

  uint32_t w4 = 0x41;
  EXPECT_EQ(Utf8StringFromCodeUnits(&w4), "A");
  w4 = 0xDE00D83D;  // U+1F600 as high surrogate (low half) and low surrogate (high half)
  EXPECT_EQ(Utf8StringFromCodeUnits(&w4), "\xF0\x9F\x98\x80");
  w4 = 0x12340041;  // not a surrogate: the high half is ignored
  EXPECT_EQ(Utf8StringFromCodeUnits(&w4), "A");
}

TEST_F(ConversionTest, TextFromUtf8ReplacesWhatTheCodePageLacks) {
  struct Case {
    const char* pcUtf8;
    CodePageId wCodePage;
    const char* pcExpected;
  };
  const Case aCases[] = {
      {"A\xC3\xA9\xE2\x82\xAC", CP_WIN1252, "A\xE9\x80"},
      {"A\xC3\xA9\xE2\x82\xAC", CP_IBM850, "A\x82?"},
      {"\xC4\x81", CP_WIN1252, "?"},  // ā: no best-fit "a"
      {"\xE4\xB8\xAD", CP_WIN1252, "?"},
      {"\xE4\xB8\xAD", CP_UTF8, "\xE4\xB8\xAD"},
      {"", CP_WIN1252, ""},
  };
  for (const Case& c : aCases) {
    std::string s = "old";
    TextFromUtf8String(c.pcUtf8, s, c.wCodePage);
    EXPECT_EQ(s, c.pcExpected) << c.pcUtf8 << " in " << c.wCodePage;
  }
}

TEST_F(ConversionTest, Utf8CharacterCount) {
  struct Case {
    const char* pcText;
    int iCount;
  };
  const Case aCases[] = {
      {"a\xC3\xA9\xE2\x82\xAC", 3}, {"\x80", 0}, {"\xC3\x61", 2}, {"\xF8\x61\x62", 2}, {"", 0},
      {"\xF0\x9F\x98\x80", 1},      {"\xE2\x82", 1}, {"abc", 3},
  };
  for (const Case& c : aCases) EXPECT_EQ(Utf8CharacterCount(c.pcText), c.iCount) << c.pcText;
  EXPECT_EQ(Utf8CharacterCount(nullptr), 0);
}

TEST_F(ConversionTest, WideToNarrowForPaths) {
  EXPECT_EQ(WideToNarrow(u""), "");
  EXPECT_EQ(WideToNarrow(u"/home/b\u00E9a/\u20AC.mod"), "/home/b\xE9" "a/\x80.mod");
  EXPECT_THROW(WideToNarrow(u"\u4E2D"), std::system_error);
}

// --- character references -----------------------------------------------

TEST_F(ConversionTest, CharRefsDecode) {
  struct Case {
    const char* pcText;
    CodePageId wCodePage;
    std::u16string sExpected;
    int iFlag;
  };
  const Case aCases[] = {
      {"A&amp;B", CP_WIN1252, u"A&B", 1},
      {"A&zz;B", CP_WIN1252, u"A&zz;B", 0},      // unknown name: kept
      {"A&B", CP_WIN1252, u"A&B", 0},            // no ";": kept
      {"R & D", CP_WIN1252, u"R & D", 0},        // a plain "&": kept
      {"&#65;&#x42;&#X43;", CP_WIN1252, u"ABC", 1},
      {"&#0;&#70000;", CP_WIN1252, u"", 0},      // no UTF-16 unit: dropped
      {"&#99999999999999999999999;", CP_WIN1252, u"", 0},  // long digit runs saturate
      {"x&#12a", CP_WIN1252, u"x&#12a", 0},      // incomplete: kept
      {"end&#", CP_WIN1252, u"end&#", 0},
      {"&#x;", CP_WIN1252, u"", 0},
      {"&euro;&lt;&nbsp;", CP_WIN1252, u"\u20AC<\u00A0", 1},
      {"&mdash;", CP_WIN1252, u"&mdash;", 0},    // not in the built-in list
      {"\x80 &amp; \xE9", CP_WIN1252, u"\u20AC & \u00E9", 1},
      {"\x82&amp;", CP_IBM850, u"\u00E9&", 1},
      {"caf\xC3\xA9 &#x263A;", CP_UTF8, u"caf\u00E9 \u263A", 1},
      {"", CP_WIN1252, u"", 0},
  };
  for (const Case& c : aCases) {
    std::u16string s = u"old";
    EXPECT_EQ(CharRefsDecode(c.pcText, c.wCodePage, s), c.iFlag) << c.pcText;
    EXPECT_EQ(s, c.sExpected) << c.pcText;
  }
  std::u16string s = u"old";
  EXPECT_EQ(CharRefsDecode(nullptr, CP_ACP, s), 0);
  EXPECT_EQ(s, u"");
}

TEST_F(ConversionTest, CharRefsEncode) {
  struct Case {
    std::u16string sText;
    CodePageId wCodePage;
    const char* pcExpected;
    int iFlag;
  };
  const Case aCases[] = {
      {u"A\u00E9\u20AC", CP_WIN1252, "A\xE9\x80", 0},
      {u"A\u00E9\u20AC", CP_IBM850, "A\x82&#8364;", 1},
      {u"R & D?", CP_WIN1252, "R & D?", 0},
      {u"A&B", CP_WIN1252, "A&B", 0},
      {u"&amp;", CP_WIN1252, "&#38;amp;", 1},  // would otherwise decode to "&"
      {u"&#65;", CP_WIN1252, "&#38;#65;", 1},
      {u"&zz;", CP_WIN1252, "&zz;", 0},
      {u"\U0001F600", CP_WIN1252, "&#55357;&#56832;", 1},
      {u"\U0001F600", CP_UTF8, "\xF0\x9F\x98\x80", 0},
      {u"", CP_WIN1252, "", 0},
  };
  for (const Case& c : aCases) {
    Strg s("old");
    EXPECT_EQ(CharRefsEncode(c.sText.c_str(), c.wCodePage, s), c.iFlag) << c.pcExpected;
    EXPECT_STREQ(s.pcStr(), c.pcExpected);
  }
}

TEST_F(ConversionTest, EncodedTextDecodesToTheSameText) {
  const std::u16string aTexts[] = {
      u"plain", u"R & D", u"A&B", u"&amp; &lt;x&gt;", u"&#65; &#x41; &#0; &#", u"&zz; &euro;",
      u"\u20AC \u00E9 \u4E2D \U0001F600", u"Stra\u00DFe & Weg; ?&", u"&&&;;",
  };
  for (CodePageId wCodePage : {CP_WIN1252, CP_IBM850, CP_UTF8}) {
    for (const std::u16string& sText : aTexts) {
      Strg sNarrow;
      CharRefsEncode(sText.c_str(), wCodePage, sNarrow);
      std::u16string sBack;
      CharRefsDecode(sNarrow.pcStr(), wCodePage, sBack);
      EXPECT_EQ(sBack, sText) << sNarrow.pcStr() << " in " << wCodePage;
    }
  }
}

}  // namespace
