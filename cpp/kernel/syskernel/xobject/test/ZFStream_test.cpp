#include "kernel/syskernel/xobject/ZFStream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/TestApplic.h"

namespace {

using kalvtest::KalvTest;

// The uncompressed content of a gzip file, read independently of ZFStream.
std::string Unpacked(const std::string& sPath) {
  gzFile f = gzopen(sPath.c_str(), "rb");
  EXPECT_NE(f, nullptr);
  std::string s;
  if (!f) return s;
  char ac[65536];
  int n;
  while ((n = gzread(f, ac, sizeof ac)) > 0) s.append(ac, static_cast<size_t>(n));
  gzclose(f);
  return s;
}

// Writes raw uncompressed content as a gzip file (fixtures of damaged files).
void Packed(const std::string& sPath, const std::string& sContent) {
  gzFile f = gzopen(sPath.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  if (!sContent.empty()) {
    ASSERT_EQ(gzwrite(f, sContent.data(), static_cast<unsigned>(sContent.size())), static_cast<int>(sContent.size()));
  }
  gzclose(f);
}

std::string Le32(uint32_t w) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((w >> (8 * i)) & 0xFF);
  return s;
}

std::string Block(const std::string& sData) { return Le32(static_cast<uint32_t>(sData.size())) + sData; }

std::string Pattern(size_t n, int iSeed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + static_cast<size_t>(iSeed)) & 0xFF);
  return s;
}

class ZFStreamTest : public KalvTest {};

TEST_F(ZFStreamTest, SmallWritesFormOneBlockOnClose) {
  const std::string sPath = this->sPath("a.pak");
  const std::string sData = Pattern(100, 1);
  {
    ZFStream z(sPath.c_str(), ZFStream::ZF_WRITE | 0x80);
    ASSERT_TRUE(z.bIsOpen());
    z.Write(sData.data(), 60);
    z.Write(sData.data() + 60, 40);
  }
  EXPECT_EQ(Unpacked(sPath), Block(sData));
}

// Block framing of the writer, checked against the unpacked content.
struct FramingCase {
  const char* pcName;
  std::vector<size_t> vWrites;     // sizes written in order
  std::vector<size_t> vBlocks;     // block lengths expected in the file
};

class ZFStreamFraming : public ZFStreamTest, public ::testing::WithParamInterface<FramingCase> {};

TEST_P(ZFStreamFraming, BlocksAndReadBack) {
  const FramingCase& c = GetParam();
  const std::string sPath = this->sPath("f.pak");
  std::vector<std::string> vData;
  std::string sAll;
  {
    ZFStream z(sPath.c_str(), ZFStream::ZF_WRITE);
    int iSeed = 0;
    for (size_t n : c.vWrites) {
      vData.push_back(Pattern(n, ++iSeed));
      z.Write(vData.back().data(), static_cast<uint32_t>(n));
      sAll += vData.back();
    }
  }
  const std::string sFile = Unpacked(sPath);
  std::string sExpected;
  size_t wAt = 0;
  for (size_t n : c.vBlocks) {
    sExpected += Block(sAll.substr(wAt, n));
    wAt += n;
  }
  ASSERT_EQ(sFile.size(), sExpected.size());
  EXPECT_TRUE(sFile == sExpected);

  // Reads that repeat the writes give the data back.
  ZFStream z(sPath.c_str(), ZFStream::ZF_READ);
  for (const std::string& s : vData) {
    std::string sRead(s.size(), '\0');
    ASSERT_EQ(z.Read(sRead.data(), static_cast<uint32_t>(s.size())), s.size());
    EXPECT_TRUE(sRead == s);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZFStreamFraming,
    ::testing::Values(FramingCase{"FullBufferThenOneByte", {0x40000, 1}, {0x40000, 1}},
                      FramingCase{"FirstLargeWriteNoEmptyBlock", {300000}, {300000}},
                      FramingCase{"TwoLargeWrites", {300000, 400000}, {300000, 400000}},
                      FramingCase{"SmallLargeSmall", {10, 20, 300000, 4}, {30, 300000, 4}},
                      FramingCase{"OverflowStartsNewBlock", {200000, 100000}, {200000, 100000}}),
    [](const ::testing::TestParamInfo<FramingCase>& i) { return std::string(i.param.pcName); });

TEST_F(ZFStreamTest, FlushWritesPendingBlockAndEmptyFlushAddsNone) {
  const std::string sPath = this->sPath("fl.pak");
  ZFStream z(sPath.c_str(), ZFStream::ZF_WRITE);
  z.Write("abcdefghij", 10);
  z.Flush();
  EXPECT_EQ(Unpacked(sPath), Block("abcdefghij"));
  z.Flush();  // nothing pending: no block, the layer still flushes
  EXPECT_EQ(Unpacked(sPath), Block("abcdefghij"));
  z.Write("xy", 2);
  z.Close();
  EXPECT_EQ(Unpacked(sPath), Block("abcdefghij") + Block("xy"));
}

TEST_F(ZFStreamTest, MissingFileDeliversNothing) {
  ZFStream z(this->sPath("missing.pak").c_str(), ZFStream::ZF_READ);
  EXPECT_FALSE(z.bIsOpen());
  char ac[4] = {'k', 'k', 'k', 'k'};
  EXPECT_EQ(z.Read(ac, 4), 0u);
  EXPECT_EQ(std::string(ac, 4), "kkkk");
  z.Flush();
  z.Write("ab", 2);  // nothing happens
}

TEST_F(ZFStreamTest, BlockPositionLooksAheadAndComesBack) {
  const std::string sPath = this->sPath("p.pak");
  {
    ZFStream z(sPath.c_str(), ZFStream::ZF_WRITE);
    z.Write("\x01\x02\x03\x04", 4);
    z.Write("\x05\x06\x07\x08", 4);
  }
  ZFStream z(sPath.c_str(), ZFStream::ZF_READ);
  const uint32_t w4Pos = z.iBlockPosition();  // reads the first block
  EXPECT_EQ(w4Pos, 0u);
  char ac[4];
  z.Read(ac, 4);
  EXPECT_EQ(ac[0], 1);
  z.BlockPositionSet(w4Pos);
  z.Read(ac, 4);
  EXPECT_EQ(ac[0], 1);
  z.Read(ac, 4);
  EXPECT_EQ(ac[3], 8);
}

TEST_F(ZFStreamTest, LargeBlockMayBeReadInParts) {
  const std::string sPath = this->sPath("l.pak");
  const std::string sData = Pattern(600000, 7);
  {
    ZFStream z(sPath.c_str(), ZFStream::ZF_WRITE);
    z.Write(sData.data(), static_cast<uint32_t>(sData.size()));
    z.Write("tail", 4);
  }
  ZFStream z(sPath.c_str(), ZFStream::ZF_READ);
  std::string s1(400000, '\0'), s2(200000, '\0');
  z.Read(s1.data(), 400000);
  z.Read(s2.data(), 200000);  // the rest of the large block, although small
  EXPECT_TRUE(s1 + s2 == sData);
  char ac[4];
  z.Read(ac, 4);
  EXPECT_EQ(std::string(ac, 4), "tail");
}

// Damaged block structures: each is reported, none is read past.
struct DamageCase {
  const char* pcName;
  std::string sContent;          // unpacked content of the fixture
  std::vector<uint32_t> vReads;  // read sizes; the last one fails
};

class ZFStreamDamage : public ZFStreamTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(ZFStreamDamage, IsReportedNotReadPast) {
  const DamageCase& c = GetParam();
  const std::string sPath = this->sPath("d.pak");
  Packed(sPath, c.sContent);
  ZFStream z(sPath.c_str(), ZFStream::ZF_READ);
  ASSERT_TRUE(z.bIsOpen());
  std::vector<char> v(700000);
  for (size_t i = 0; i + 1 < c.vReads.size(); ++i) z.Read(v.data(), c.vReads[i]);
  const kalvtest::StackEntry e = kalvtest::ExpectFileError([&] { z.Read(v.data(), c.vReads.back()); }, FILE_ERR_READ);
  EXPECT_NE(e.sText.find("damaged packed file"), std::string::npos) << e.sText;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZFStreamDamage,
    ::testing::Values(
        DamageCase{"BlockLongerThanBuffer", Le32(0x40001) + std::string(16, 'x'), {4}},
        DamageCase{"SmallReadPastBlock", Block("abcdef"), {4, 4}},
        DamageCase{"LargeReadMeetsShorterBlock", Le32(300000) + std::string(300000, 'x'), {300001}},
        DamageCase{"LargeReadWithBufferedBytesLeft", Block("abcdefgh") + Block(std::string(300000, 'y')), {4, 300000}},
        DamageCase{"FileEndsInsideBlock", Le32(100) + std::string(50, 'x'), {4}},
        DamageCase{"FileEndsInsideLength", std::string("\x10\x00", 2), {4}},
        DamageCase{"ReadPastLastBlock", Block("abcd"), {4, 4}},
        DamageCase{"LargeBlockPartsOverrun", Le32(300000) + std::string(300000, 'x'), {290000, 10001}}),
    [](const ::testing::TestParamInfo<DamageCase>& i) { return std::string(i.param.pcName); });

TEST_F(ZFStreamTest, DumpLine) {
  ZFStream z(nullptr, 0);
  const std::string s = kalvtest::DebugPrintCapture([&] { z.Dump(); });
  EXPECT_NE(s.find("# ZFStream"), std::string::npos);
}

// ---------------------------------------------------------------- compression parameters

struct ParamsCase {
  const char* pcName;
  bool bWriteBefore;  // data written and flushed before the change
  int iLevel;
  int iStrategy;
  int iResult;
  bool bStored;  // the data after the change goes out uncompressed
};

TEST_F(ZFStreamTest, SetParamsGovernsTheDataWrittenAfterIt) {
  const ParamsCase aCases[] = {
      {"none", false, Z_NO_COMPRESSION, Z_DEFAULT_STRATEGY, Z_OK, true},
      {"none after data", true, Z_NO_COMPRESSION, Z_DEFAULT_STRATEGY, Z_OK, true},
      {"best, filtered", false, Z_BEST_COMPRESSION, Z_FILTERED, Z_OK, false},
      {"level above best", false, 10, Z_DEFAULT_STRATEGY, Z_STREAM_ERROR, false},
      {"level below default", true, -2, Z_DEFAULT_STRATEGY, Z_STREAM_ERROR, false},
      {"unknown strategy", false, Z_NO_COMPRESSION, Z_FIXED + 1, Z_STREAM_ERROR, false},
  };
  const std::string sHead(1000, 'h');
  const std::string sData(200000, 'a');
  for (const ParamsCase& c : aCases) {
    const std::string sPath = this->sPath("params.pak");
    {
      ZFStream z(sPath.c_str(), ZFStream::ZF_WRITE);
      ASSERT_TRUE(z.bIsOpen());
      if (c.bWriteBefore) {
        z.Write(sHead.data(), static_cast<uint32_t>(sHead.size()));
        z.Flush();
      }
      EXPECT_EQ(z.SetParams(c.iLevel, c.iStrategy), c.iResult) << c.pcName;
      z.Write(sData.data(), static_cast<uint32_t>(sData.size()));
    }
    const std::string sFile = kalvtest::FileRead(sPath);
    if (c.bStored) {
      EXPECT_GT(sFile.size(), sData.size()) << c.pcName;
    } else {
      EXPECT_LT(sFile.size(), sData.size() / 20) << c.pcName;
    }
    const std::string sExpected = (c.bWriteBefore ? Block(sHead) : std::string()) + Block(sData);
    EXPECT_TRUE(Unpacked(sPath) == sExpected) << c.pcName;
  }
}

TEST_F(ZFStreamTest, SetParamsNeedsAFileOpenForWriting) {
  const std::string sPath = this->sPath("r.pak");
  Packed(sPath, Block("abc"));
  ZFStream reader(sPath.c_str(), ZFStream::ZF_READ);
  ASSERT_TRUE(reader.bIsOpen());
  EXPECT_EQ(reader.SetParams(Z_BEST_SPEED, Z_DEFAULT_STRATEGY), Z_STREAM_ERROR);
  ZFStream none(sPath.c_str(), 0);
  EXPECT_EQ(none.SetParams(Z_BEST_SPEED, Z_DEFAULT_STRATEGY), Z_STREAM_ERROR);
}

}  // namespace
