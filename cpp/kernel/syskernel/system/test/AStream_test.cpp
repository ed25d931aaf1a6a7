// Tests of the text streams: the written form of every item under the format
// settings, reading with its checks, and the string medium.
#include "kernel/syskernel/system/AStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/system/Strg.h"
#include "tests/support/TestApplic.h"

namespace {

using kalvtest::ExpectFileError;

std::string Out(const std::function<void(ASStream&)>& fn) {
  ASStream s;
  fn(s);
  return s.pcText();
}

class AStreamTest : public kalvtest::KalvTest {};

}  // namespace

TEST_F(AStreamTest, IntegerForms) {
  struct Case {
    const char* pcName;
    std::function<void(ASStream&)> fn;
    const char* pcExpected;
  };
  const Case aCases[] = {
      {"decimal", [](ASStream& s) { s << int32_t{-42} << uint32_t{42}; }, "-4242"},
      {"hex showbase", [](ASStream& s) { s._iBase = AStream::BASE_HEX; s._iShowBase = 1; s << uint32_t{255}; }, "0xff"},
      {"binary precision", [](ASStream& s) { s._iBase = AStream::BASE_BIN; s.SetPrecision(12); s << uint32_t{255}; },
       "000011111111"},
      {"binary showbase", [](ASStream& s) { s._iBase = AStream::BASE_BIN; s._iShowBase = 1; s.SetPrecision(12); s << uint32_t{255}; },
       "0b000011111111"},
      {"binary zero", [](ASStream& s) { s._iBase = AStream::BASE_BIN; s << uint32_t{0}; }, "0"},
      {"octal", [](ASStream& s) { s._iBase = AStream::BASE_OCT; s._iShowBase = 1; s << uint32_t{8}; }, "0o10"},
      {"hex of -1 keeps 32 bits", [](ASStream& s) { s << Hex << int32_t{-1}; }, "ffffffff"},
      {"hex of short -1", [](ASStream& s) { s << Hex << int16_t{-1}; }, "ffffffff"},
      {"uint64 decimal", [](ASStream& s) { s << uint64_t{4294967296u}; }, "4294967296"},
      {"uint64 hex", [](ASStream& s) { s << Hex << uint64_t{4294967296u}; }, "100000000"},
      {"show sign", [](ASStream& s) { s.SetShowSign(1); s << int32_t{5} << int16_t{-5}; }, "+5-5"},
      {"precision pads digits", [](ASStream& s) { s.SetPrecision(4); s << uint8_t{7}; }, "0007"},
      {"width fill right", [](ASStream& s) { s.SetWidth(5); s.SetFill('0'); s << int32_t{42}; }, "00042"},
      {"max width overflow", [](ASStream& s) { s.SetMaxWidth(3); s << int32_t{12345}; }, "***"},
      {"width left", [](ASStream& s) { s.SetWidth(4); s.SetAlignFlags(AStream::ALIGN_LEFT); s << int32_t{7}; }, "7   "},
      {"width centred", [](ASStream& s) { s.SetWidth(5); s.SetAlignFlags(AStream::ALIGN_CENTER); s << "ab"; }, " ab  "},
      {"both alignments write twice", [](ASStream& s) { s.SetWidth(3); s.SetAlignFlags(0x30); s << 'x'; }, "x  x"},
      {"no alignment writes the fill", [](ASStream& s) { s.SetWidth(3); s.SetAlignFlags(0); s << 'x'; }, "  "},
      {"separator after each item", [](ASStream& s) { s.SetSeparator(','); s << int32_t{1} << int32_t{2}; }, "1,2,"},
  };
  for (const Case& c : aCases) EXPECT_EQ(Out(c.fn), c.pcExpected) << c.pcName;
}

TEST_F(AStreamTest, OtherItemForms) {
  EXPECT_EQ(Out([](ASStream& s) { s << 1.5; }), "1.500000");
  EXPECT_EQ(Out([](ASStream& s) { s.SetPrecision(2); s << 2.0f; }), "2.00");
  EXPECT_EQ(Out([](ASStream& s) { s.SetFloatMode(AStream::FLOAT_GENERAL); s << 0.25; }), "0.25");
  EXPECT_EQ(Out([](ASStream& s) { s << 1e60; }), "1.000000e+60");
  EXPECT_EQ(Out([](ASStream& s) { s.SetShowSign(1); s.SetPrecision(1); s << 3.0; }), "+3.0");
  EXPECT_EQ(Out([](ASStream& s) { s << TRUE << FALSE; }), "TRUEFALSE");
  EXPECT_EQ(Out([](ASStream& s) { s << static_cast<const char*>(nullptr); }), "<null pointer>");
  EXPECT_EQ(Out([](ASStream& s) { s << std::string("st") << Strg("rg"); }), "strg");
  EXPECT_EQ(Out([](ASStream& s) { s._iCharFlags = AStream::CHAR_UPPER; s << "ab\xE4" << 'c'; }), "AB\xC4" "C");
  EXPECT_EQ(Out([](ASStream& s) { s._iCharFlags = AStream::CHAR_LOWER; s << "AB"; }), "ab");
  EXPECT_EQ(Out([](ASStream& s) { s._iCharFlags = AStream::CHAR_ESCAPE; s << "a\tb\"\\\n"; }), "a\\tb\\\"\\\\\\n");
  EXPECT_EQ(Out([](ASStream& s) { s << static_cast<const void*>(nullptr); }), "0x0000000000000000");
  const uint8_t ab[3] = {1, 2, 255};
  EXPECT_EQ(Out([&](ASStream& s) { s.SetSeparator(' '); s.Write(ab, 3); }), "1 2 255 ");
  EXPECT_EQ(Out([](ASStream& s) { s << "a" << NewLine << "b"; }), "a\nb");
}

TEST_F(AStreamTest, ResetFormatWritesLikeANewStream) {
  ASStream s;
  s.SetWidth(9);
  s.SetFill('#');
  s.SetSeparator(';');
  s.SetPrecision(3);
  s.SetShowSign(1);
  s.SetMaxWidth(2);
  s._iBase = AStream::BASE_BIN;
  s._iShowBase = 1;
  s._iCharFlags = AStream::CHAR_UPPER;
  s._cOverflow = '?';
  s.ResetFormat();
  s << int32_t{17} << 2.5 << "xY";
  EXPECT_STREQ(s.pcText(), Out([](ASStream& r) { r << int32_t{17} << 2.5 << "xY"; }).c_str());
}

TEST_F(AStreamTest, NumbersRead) {
  {
    ASStream s("0x1F 08 -2147483648 4294967297 0b101 0o17 +12");
    int32_t i = 0;
    uint32_t w = 0;
    s >> i;
    EXPECT_EQ(i, 31);
    s >> i;
    EXPECT_EQ(i, 8);
    s >> i;
    EXPECT_EQ(i, INT32_MIN);
    s >> w;
    EXPECT_EQ(w, 1u);  // the low 32 bits, unchecked
    s >> i;
    EXPECT_EQ(i, 5);
    s >> i;
    EXPECT_EQ(i, 15);
    s >> i;
    EXPECT_EQ(i, 12);
  }
  {
    ASStream s("1,2,3");
    s.SetSeparator(',');
    int32_t a = 0, b = 0, c = 0;
    s >> a >> b >> c;
    EXPECT_EQ(a + b * 10 + c * 100, 321);
  }
  {
    ASStream s("18446744073709551615 65535 255");
    uint64_t w8 = 0;
    uint16_t w2 = 0;
    uint8_t w1 = 0;
    s >> w8 >> w2 >> w1;
    EXPECT_EQ(w8, UINT64_MAX);
    EXPECT_EQ(w2, 65535);
    EXPECT_EQ(w1, 255);
  }
}

TEST_F(AStreamTest, NumberErrors) {
  struct Case {
    const char* pcText;
    char cSeparator;
    std::function<void(ASStream&)> fnRead;
    const char* pcMessage;
  };
  auto readInt = [](ASStream& s) { int32_t i; s >> i; };
  const Case aCases[] = {
      {"2147483648", 0, readInt, "file read error: Integer out of Range"},
      {"4294967297", 0, readInt, "file read error: Integer out of Range"},
      {"18446744073709551616", 0, [](ASStream& s) { uint64_t w; s >> w; }, "file read error: Integer out of Range"},
      {"256", 0, [](ASStream& s) { uint8_t w; s >> w; }, "file read error: Integer out of Range"},
      {"-32769", 0, [](ASStream& s) { int16_t i; s >> i; }, "file read error: Integer out of Range"},
      {"abc", 0, readInt, "file read error: integer value expected"},
      {"0x", 0, readInt, "file read error: integer value expected"},
      {"1;2", ',', readInt, "file read error: delimiter missing"},
      {"0X1F", ',', readInt, "file read error: delimiter missing"},
      {"x1.5", 0, [](ASStream& s) { double d; s >> d; }, "file read error: float value expected"},
      {"true", 0, [](ASStream& s) { XBOOL b; s >> b; }, "file read error: boolean value expected"},
  };
  for (const Case& c : aCases) {
    ASStream s(c.pcText);
    s.SetSeparator(c.cSeparator);
    auto e = ExpectFileError([&] { c.fnRead(s); }, FILE_ERR_FORMAT);
    EXPECT_EQ(e.sModule, "AStream") << c.pcText;
    EXPECT_EQ(e.sText, c.pcMessage) << c.pcText;
  }
}

TEST_F(AStreamTest, OtherItemsRead) {
  ASStream s("  1.5abc TRUE FALSE word 0x00000000000000FF 2.5 x");
  double d = 0;
  XBOOL b1 = FALSE, b2 = TRUE;
  Strg str;
  void* p = nullptr;
  float f = 0;
  char c = 0;
  s >> d >> b1 >> b2 >> str >> p >> f >> c;
  EXPECT_EQ(d, 1.5);
  EXPECT_EQ(b1, TRUE);
  EXPECT_EQ(b2, FALSE);
  EXPECT_STREQ(str.pcStr(), "word");
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p), 0xFFu);
  EXPECT_EQ(f, 2.5f);
  EXPECT_EQ(c, 'x');
}

TEST_F(AStreamTest, PointerTextReadsBack) {
  int i = 0;
  ASStream out;
  out << static_cast<const void*>(&i);
  ASStream in(out.pcText());
  void* p = nullptr;
  in >> p;
  EXPECT_EQ(p, &i);
}

TEST_F(AStreamTest, TokensAreBoundedByTheBuffer) {
  ASStream s("short muchtoolongtoken");
  char ac[8];
  s >> ac;
  EXPECT_STREQ(ac, "short");
  auto e = ExpectFileError([&] { s >> ac; }, FILE_ERR_FORMAT);
  EXPECT_EQ(e.sText, "file read error: string to long");
}

TEST_F(AStreamTest, OverlongFloatTokenIsRefused) {
  const std::string sLong = "1." + std::string(150, '5');
  ASStream s(sLong.c_str());
  double d = 0;
  auto e = ExpectFileError([&] { s >> d; }, FILE_ERR_FORMAT);
  EXPECT_EQ(e.sText, "file read error: float value expected");
}

TEST_F(AStreamTest, QuotedTextRoundTrips) {
  const char* pcText = "tab\there \"quoted\" back\\slash\nline 'single'";
  for (char cSeparator : {'\0', ',', '\n'}) {
    ASStream out;
    out.SetSeparator(cSeparator);
    out.WriteQuoted(pcText);
    out << int32_t{7};
    ASStream in(out.pcText());
    in.SetSeparator(cSeparator);
    Strg str;
    int32_t i = 0;
    in.ReadQuoted(str);
    in >> i;
    EXPECT_STREQ(str.pcStr(), pcText) << int(cSeparator);
    EXPECT_EQ(i, 7) << int(cSeparator);
  }
  EXPECT_EQ(Out([](ASStream& s) { s.SetSeparator(','); s.WriteQuoted("a"); }), "\"a\",");
}

TEST_F(AStreamTest, QuotedTextWithTheEndOfDataCharacterReadsBack) {
  // Character 26 ends the data on reading: it is written as "\x1A".
  const std::string aTexts[] = {"a\x1A" "b", "\x1A", "end\x1A", "x\x1A\x1A" "y"};
  for (const std::string& sText : aTexts) {
    ASStream out;
    out.WriteQuoted(sText.c_str());
    out << int32_t{5};
    EXPECT_EQ(std::string(out.pcText()).find('\x1A'), std::string::npos);
    ASStream in(out.pcText());
    Strg str;
    int32_t i = 0;
    in.ReadQuoted(str);
    in >> i;
    EXPECT_EQ(std::string(str.pcStr()), sText);
    EXPECT_EQ(i, 5);
  }
  EXPECT_EQ(Out([](ASStream& s) { s.WriteQuoted("a\x1A"); }), "\"a\\x1A\"");
  // "\x" without two hexadecimal digits keeps its characters, as before.
  struct Case {
    const char* pcIn;
    const char* pcText;
  } aCases[] = {{"\"\\xyz\"", "xyz"}, {"\"\\x4\"", "x4"}, {"\"\\x4g\"", "x4g"}, {"\"\\x41\"", "A"},
                {"\"\\x7e1\"", "~1"}};
  for (const Case& c : aCases) {
    ASStream in(c.pcIn);
    Strg str;
    in.ReadQuoted(str);
    EXPECT_STREQ(str.pcStr(), c.pcText) << c.pcIn;
  }
  // The limit of a character buffer counts the characters read.
  ASStream in("\"ab\\x1A\"");
  char ac[4];
  in.ReadQuoted(ac, 4);
  EXPECT_STREQ(ac, "ab\x1A");
}

TEST_F(AStreamTest, QuotedTextErrors) {
  {
    ASStream s("noquote");
    Strg str;
    auto e = ExpectFileError([&] { s.ReadQuoted(str); }, FILE_ERR_FORMAT);
    EXPECT_EQ(e.sModule, "AStream");
  }
  {
    ASStream s("\"unterminated");
    Strg str;
    ExpectFileError([&] { s.ReadQuoted(str); }, FILE_ERR_FORMAT);
  }
  {
    ASStream s("\"abcd\" \"abc\"");
    char ac[4];
    auto e = ExpectFileError([&] { s.ReadQuoted(ac, 4); }, FILE_ERR_FORMAT);
    EXPECT_EQ(e.sText, "file read error: string to long");
  }
  {
    ASStream s("\"abc\"");
    char ac[4];
    s.ReadQuoted(ac, 4);
    EXPECT_STREQ(ac, "abc");
  }
}

TEST_F(AStreamTest, StringMediumEnds) {
  ASStream s("ab");
  EXPECT_EQ(s.GetChar(), 'a');
  EXPECT_EQ(s.GetChar(), 'b');
  EXPECT_EQ(s.GetChar(), 26);
  auto e = ExpectFileError([&] { s.GetChar(); }, FILE_ERR_READ);
  EXPECT_EQ(e.sModule, "ASStream");
  EXPECT_EQ(e.sText, "can't read behind EOF in string stream");

  e = ExpectFileError([&] { s << 'x'; }, FILE_ERR_WRITE);
  EXPECT_EQ(e.sText, "can't write from read-only string stream");

  ASStream w;
  e = ExpectFileError([&] { w.GetChar(); }, FILE_ERR_READ);
  EXPECT_EQ(e.sText, "can't read from write-only string stream");
}

TEST_F(AStreamTest, SkipSetAndWhiteSpace) {
  ASStream s(";;  ;7");
  s.SetSkipSet(";");
  int32_t i = 0;
  s >> i;
  EXPECT_EQ(i, 7);
  ASStream t("  7");
  t.SetSkipWhite(0);
  EXPECT_THROW(t >> i, Exception*);
  rMsgStack().Clear();
}

// The characters still to be read bound a stored count before anything is
// allocated for it.
TEST_F(AStreamTest, RemainingCharactersBoundStoredCounts) {
  ASStream s("3 abc");
  EXPECT_EQ(s.w8Remaining(), 5u);
  int32_t i = 0;
  s >> i;
  EXPECT_EQ(i, 3);
  const uint64_t w8 = s.w8Remaining();
  EXPECT_GE(w8, 3u);
  EXPECT_LE(w8, 4u);  // the separator may be read already
  EXPECT_TRUE(s.bMayHold(1, 3));
  EXPECT_FALSE(s.bMayHold(3, 2));
  std::string sToken;
  s >> sToken;
  EXPECT_EQ(s.w8Remaining(), 0u);
  ASStream out;
  EXPECT_EQ(out.w8Remaining(), 0u);
}
