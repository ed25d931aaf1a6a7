// Tests of the binary stream format: every value's stored bytes, strings and
// their padding, and damaged lengths reported as file errors.
#include "kernel/syskernel/system/BStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/MStream.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/system/Strg.h"
#include "tests/support/TestApplic.h"

namespace {

using kalvtest::ExpectFileError;

using Bytes = std::vector<uint8_t>;

Bytes Written(const std::function<void(BStream&)>& fnWrite) {
  BMStream s(0);
  fnWrite(s);
  return Bytes(s.pbData(), s.pbData() + s.w4Size());
}

// A medium over a byte vector that cannot tell how much it still holds
// (like a storage stream); a short read is a file read error. It records the
// largest single read asked of it.
class UnsizedMedium : public BStream {
 public:
  explicit UnsizedMedium(Bytes ab) : _ab(std::move(ab)) {}
  void WriteRaw(const void* p, uint32_t n) override {
    const uint8_t* pb = static_cast<const uint8_t*>(p);
    _ab.insert(_ab.end(), pb, pb + n);
  }
  void ReadRaw(void* p, uint32_t n) override {
    if (n > w4LargestRead) w4LargestRead = n;
    if (n > _ab.size() - _nPos) {
      rMsgStack().Push("UnsizedMedium", 1, "short read");
      RaiseFileException(FILE_ERR_READ);
    }
    std::memcpy(p, _ab.data() + _nPos, n);
    _nPos += n;
  }
  void Flush() override {}
  size_t nPos() const { return _nPos; }
  uint32_t w4LargestRead = 0;

 private:
  Bytes _ab;
  size_t _nPos = 0;
};

class BStreamTest : public kalvtest::KalvTest {};

}  // namespace

TEST_F(BStreamTest, ScalarsAreBigEndianInFourOrEightBytes) {
  struct Case {
    const char* pcName;
    std::function<void(BStream&)> fnWrite;
    Bytes abExpected;
  };
  const Case aCases[] = {
      {"int32 1", [](BStream& s) { s << int32_t{1}; }, {0, 0, 0, 1}},
      {"uint32", [](BStream& s) { s << uint32_t{0xA1B2C3D4}; }, {0xA1, 0xB2, 0xC3, 0xD4}},
      {"short -2", [](BStream& s) { s << int16_t{-2}; }, {0xFF, 0xFF, 0xFF, 0xFE}},
      {"ushort", [](BStream& s) { s << uint16_t{0xFFFE}; }, {0, 0, 0xFF, 0xFE}},
      {"uchar 200", [](BStream& s) { s << uint8_t{200}; }, {0, 0, 0, 0xC8}},
      {"char -56", [](BStream& s) { s << static_cast<char>(-56); }, {0xFF, 0xFF, 0xFF, 0xC8}},
      {"XBOOL", [](BStream& s) { s << TRUE; }, {0, 0, 0, 1}},
      {"bool", [](BStream& s) { s << true << false; }, {0, 0, 0, 1, 0, 0, 0, 0}},
      {"double 1.0", [](BStream& s) { s << 1.0; }, {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
      {"float 1.0", [](BStream& s) { s << 1.0f; }, {0x3F, 0x80, 0, 0}},
      {"int64 -2", [](BStream& s) { s << int64_t{-2}; }, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}},
      {"uint64", [](BStream& s) { s << uint64_t{0x0102030405060708}; }, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"ull", [](BStream& s) { s << 0x0102030405060708ull; }, {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : aCases) EXPECT_EQ(Written(c.fnWrite), c.abExpected) << c.pcName;
}

TEST_F(BStreamTest, StringsCarryLengthBytesAndPadding) {
  EXPECT_EQ(Written([](BStream& s) { s << "abcde"; }),
            (Bytes{0, 0, 0, 5, 'a', 'b', 'c', 'd', 'e', 0, 0, 0}));
  EXPECT_EQ(Written([](BStream& s) { s << ""; }), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(Written([](BStream& s) { s << Strg("abcd"); }), (Bytes{0, 0, 0, 4, 'a', 'b', 'c', 'd'}));
  EXPECT_EQ(Written([](BStream& s) { s << std::string("xy"); }), (Bytes{0, 0, 0, 2, 'x', 'y', 0, 0}));
  EXPECT_EQ(Written([](BStream& s) { s.WritePadded("abc", 3); }), (Bytes{'a', 'b', 'c', 0}));
}

TEST_F(BStreamTest, ArraysHaveNoCountAndWidenTheirElements) {
  const char ac[2] = {'a', static_cast<char>(-1)};
  const int16_t ai[2] = {1, -1};
  EXPECT_EQ(Written([&](BStream& s) { s.Write(ac, 2); }), (Bytes{0, 0, 0, 'a', 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Written([&](BStream& s) { s.Write(ai, 2); }), (Bytes{0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(BStreamTest, ValuesReadBack) {
  const Bytes ab = Written([](BStream& s) {
    s << 3.25 << -1.5f << uint32_t{4000000000u} << int32_t{-7} << uint16_t{65535} << int16_t{-300}
      << uint8_t{255} << 'z' << int64_t{-5} << uint64_t{1} << "text" << TRUE;
  });
  BMStream s(ab.data(), static_cast<uint32_t>(ab.size()));
  double d;
  float f;
  uint32_t w4;
  int32_t i4;
  uint16_t w2;
  int16_t i2;
  uint8_t w1;
  char c;
  int64_t l;
  uint64_t w8;
  Strg str;
  XBOOL b;
  s >> d >> f >> w4 >> i4 >> w2 >> i2 >> w1 >> c >> l >> w8 >> str >> b;
  EXPECT_EQ(d, 3.25);
  EXPECT_EQ(f, -1.5f);
  EXPECT_EQ(w4, 4000000000u);
  EXPECT_EQ(i4, -7);
  EXPECT_EQ(w2, 65535);
  EXPECT_EQ(i2, -300);
  EXPECT_EQ(w1, 255);
  EXPECT_EQ(c, 'z');
  EXPECT_EQ(l, -5);
  EXPECT_EQ(w8, 1u);
  EXPECT_STREQ(str.pcStr(), "text");
  EXPECT_EQ(b, TRUE);
  EXPECT_EQ(s.w8Remaining(), 0u);
}

TEST_F(BStreamTest, BooleansTakeAnyNonZeroAsTrue) {
  const Bytes ab = {0, 0, 0, 7, 0, 0, 0, 7};
  BMStream s(ab.data(), 8);
  XBOOL b = FALSE;
  bool bb = false;
  s >> b >> bb;
  EXPECT_EQ(b, TRUE);
  EXPECT_TRUE(bb);
}

TEST_F(BStreamTest, StringWithZeroByteConsumesTheWholeStoredLength) {
  const Bytes ab = {0, 0, 0, 5, 'a', 'b', 0, 'c', 'd', 0, 0, 0, 0, 0, 0, 9};
  BMStream s(ab.data(), static_cast<uint32_t>(ab.size()));
  std::string str;
  int32_t i = 0;
  s >> str >> i;
  EXPECT_EQ(str, "ab");
  EXPECT_EQ(i, 9);
}

TEST_F(BStreamTest, BoundedReadTakesAtMostMax) {
  const Bytes abFits = {0, 0, 0, 4, 'a', 'b', 'c', 'd', 0, 0, 0, 1};
  BMStream s(abFits.data(), static_cast<uint32_t>(abFits.size()));
  char ac[5];
  s.ReadBounded(ac, 4);
  EXPECT_STREQ(ac, "abcd");
  EXPECT_EQ(s.w4Position(), 8u);

  const Bytes abLong = {0, 0, 0, 5, 'a', 'b', 'c', 'd', 'e', 0, 0, 0};
  BMStream sLong(abLong.data(), static_cast<uint32_t>(abLong.size()));
  const auto e = ExpectFileError([&] { sLong.ReadBounded(ac, 4); }, FILE_ERR_READ);
  EXPECT_EQ(e.sModule, "BStream");
  EXPECT_EQ(e.iLine, 856);
  EXPECT_EQ(e.sText, "file read error: string to long");
  EXPECT_STREQ(ac, "abcd");

  // The array form bounds by the array's size.
  BMStream sArray(abLong.data(), static_cast<uint32_t>(abLong.size()));
  char acSmall[4];
  ExpectFileError([&] { sArray >> acSmall; }, FILE_ERR_READ);
}

TEST_F(BStreamTest, DamagedLengthsAreFileErrorsNotAllocations) {
  struct Case {
    const char* pcName;
    Bytes ab;
  };
  const Case aCases[] = {
      {"all ones", {0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c', 'd'}},
      {"overlong", {0, 0, 0, 9, 'a', 'b', 'c', 'd'}},
      {"padding missing", {0, 0, 0, 5, 'a', 'b', 'c', 'd', 'e'}},
  };
  for (const Case& c : aCases) {
    BMStream s1(c.ab.data(), static_cast<uint32_t>(c.ab.size()));
    Strg str;
    auto e = ExpectFileError([&] { s1 >> str; }, FILE_ERR_READ);
    EXPECT_EQ(e.sModule, "BStream") << c.pcName;
    EXPECT_EQ(e.iLine, 528) << c.pcName;
    BMStream s2(c.ab.data(), static_cast<uint32_t>(c.ab.size()));
    std::string s;
    ExpectFileError([&] { s2 >> s; }, FILE_ERR_READ);
  }
}

TEST_F(BStreamTest, UnsizedMediumReadsDamagedLengthInBoundedPieces) {
  UnsizedMedium m({0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c', 'd'});
  Strg str;
  auto e = ExpectFileError([&] { m >> str; }, FILE_ERR_READ);
  EXPECT_EQ(e.sModule, "UnsizedMedium");
  EXPECT_LE(m.w4LargestRead, 1u << 20);

  // A sound string on the same medium reads as usual.
  UnsizedMedium ok({0, 0, 0, 3, 'x', 'y', 'z', 0});
  ok >> str;
  EXPECT_STREQ(str.pcStr(), "xyz");
  EXPECT_EQ(ok.nPos(), 8u);
}

TEST_F(BStreamTest, TruncatedScalarIsReportedByTheMedium) {
  const Bytes ab = {0, 0, 1};
  BMStream s(ab.data(), 3);
  int32_t i = 0;
  try {
    s >> i;
    ADD_FAILURE() << "no exception";
  } catch (Exception* p) {
    EXPECT_EQ(p->iKind(), EXC_MEMORY);
  }
  EXPECT_EQ(s.w4Position(), 0u);
}

// Arrays of 4- and 8-byte elements go to the medium in bulk; their bytes are
// the scalar forms one after the other, on a lending medium (memory) and on
// one that lends nothing.
TEST_F(BStreamTest, ArraysInBulkKeepTheScalarForm) {
  const uint32_t N = (1u << 18) + 3;  // more than one piece of a megabyte
  std::vector<double> ad(N);
  std::vector<int32_t> ai(N);
  for (uint32_t k = 0; k < N; ++k) {
    ad[k] = k * 0.25 - 7.0;
    ai[k] = static_cast<int32_t>(k * 2654435761u);
  }
  const Bytes abBulk = Written([&](BStream& s) {
    s.Write(ad.data(), N);
    s.Write(ai.data(), N);
  });
  const Bytes abSingle = Written([&](BStream& s) {
    for (double d : ad) s << d;
    for (int32_t i : ai) s << i;
  });
  ASSERT_EQ(abBulk.size(), N * 12u);
  EXPECT_TRUE(abBulk == abSingle);

  for (int iMedium = 0; iMedium < 2; ++iMedium) {
    SCOPED_TRACE(iMedium);
    BMStream mem(abBulk.data(), static_cast<uint32_t>(abBulk.size()));
    UnsizedMedium unsized(abBulk);
    BStream& s = iMedium == 0 ? static_cast<BStream&>(mem) : unsized;
    double d0 = 0;
    s >> d0;  // one scalar, then the rest as an array
    std::vector<double> adBack(N - 1);
    std::vector<int32_t> aiBack(N);
    s.Read(adBack.data(), N - 1);
    s.Read(aiBack.data(), N);
    EXPECT_EQ(d0, ad[0]);
    EXPECT_TRUE(std::equal(adBack.begin(), adBack.end(), ad.begin() + 1));
    EXPECT_TRUE(aiBack == ai);
    EXPECT_EQ(s.w8Remaining(), iMedium == 0 ? 0u : BStream::W8_UNKNOWN);
  }
  // An array beyond the end is the medium's read error.
  BMStream mem(abBulk.data(), 20);
  std::vector<double> adBack(3);
  kalvtest::ExpectMemoryError([&] { mem.Read(adBack.data(), 3); });
}

TEST_F(BStreamTest, StoredCountsAreCheckedAgainstTheMedium) {
  const Bytes ab(40, 0);
  BMStream s(ab.data(), 40);
  int32_t i = 0;
  s >> i;
  EXPECT_TRUE(s.bMayHold(9, 4));
  EXPECT_FALSE(s.bMayHold(10, 4));
  EXPECT_FALSE(s.bMayHold(UINT64_MAX, 8));
  EXPECT_TRUE(s.bMayHold(UINT64_MAX, 0));
  UnsizedMedium unsized(ab);
  EXPECT_TRUE(unsized.bMayHold(UINT64_MAX, 8));  // cannot tell
}

TEST_F(BStreamTest, StringsOfEveryLengthReadBackOnEveryMedium) {
  std::vector<std::string> aTexts;
  for (size_t n : {0, 1, 3, 4, 5, 251, 252, 253, 256, 1000, 70000}) {
    std::string s(n, 'x');
    for (size_t k = 0; k < n; ++k) s[k] = static_cast<char>('a' + k % 26);
    aTexts.push_back(s);
  }
  const Bytes ab = Written([&](BStream& s) {
    for (const std::string& t : aTexts) s << t;
    s << int32_t{42};
  });
  for (int iMedium = 0; iMedium < 2; ++iMedium) {
    SCOPED_TRACE(iMedium);
    BMStream mem(ab.data(), static_cast<uint32_t>(ab.size()));
    UnsizedMedium unsized(ab);
    BStream& s = iMedium == 0 ? static_cast<BStream&>(mem) : unsized;
    for (const std::string& t : aTexts) {
      Strg str;
      s >> str;
      ASSERT_EQ(std::string(str.pcStr()), t);
    }
    int32_t i = 0;
    s >> i;
    EXPECT_EQ(i, 42);
  }
  // A short text cut off in its padding is the medium's read error.
  UnsizedMedium cut({0, 0, 0, 5, 'a', 'b', 'c', 'd', 'e', 0});
  Strg str;
  auto e = ExpectFileError([&] { cut >> str; }, FILE_ERR_READ);
  EXPECT_EQ(e.sModule, "UnsizedMedium");
}
