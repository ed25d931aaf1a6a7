// Tests of the file streams: opening (also by an upper-cased name), reading
// and writing, the end of a file, failures with their message-stack entries
// and journal lines, text files and damaged binary files.
#include "kernel/syskernel/system/FStream.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/File.h"
#include "kernel/syskernel/system/LogStreams.h"
#include "kernel/syskernel/system/Logger.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/system/Strg.h"
#include "tests/support/TestApplic.h"

namespace {

using kalvtest::ExpectFileError;

FileType g_FStreamTestType(".KFS", 0, "FStream Test", "1.0", nullptr);

using Lines = std::vector<std::string>;

using kalvtest::FileRead;
using kalvtest::FileWrite;

class FStreamTest : public kalvtest::KalvTest {};

}  // namespace

TEST_F(FStreamTest, BinaryRoundTripThroughAFile) {
  const std::string sFile = sPath("data.bin");
  {
    BFStream out(sFile.c_str(), FStream::FS_WRITE | FStream::FS_BINARY);
    out << int32_t{-3} << "text" << 2.5;
  }
  EXPECT_EQ(FileRead(sFile), std::string("\xFF\xFF\xFF\xFD\0\0\0\4text@\x04\0\0\0\0\0\0", 20));
  BFStream in(sFile.c_str(), FStream::FS_READ | FStream::FS_BINARY);
  int32_t i = 0;
  Strg s;
  double d = 0;
  in >> i >> s >> d;
  EXPECT_EQ(i, -3);
  EXPECT_STREQ(s.pcStr(), "text");
  EXPECT_EQ(d, 2.5);
  EXPECT_TRUE(in.bEof());
  EXPECT_EQ(in.w8Remaining(), 0u);
}

TEST_F(FStreamTest, ReadCharAtTheEndYieldsCtrlZ) {
  FileWrite(sPath("one"), "a");
  FStream s(sPath("one").c_str(), FStream::FS_READ);
  char c = 0;
  s.ReadChar(c);
  EXPECT_EQ(c, 'a');
  EXPECT_TRUE(s.bEof());
  s.ReadChar(c);
  EXPECT_EQ(c, 26);
  s.ReadChar(c);
  EXPECT_EQ(c, 26);
  EXPECT_EQ(s.TellG(), 1u);
  s.SeekG(0);
  s.ReadChar(c);
  EXPECT_EQ(c, 'a');
}

TEST_F(FStreamTest, UpperCasedNamesOpenExistingFiles) {
  FileWrite(sPath("Mixed.Txt"), "xyz");
  // The test directory itself is in lower case; every component is resolved.
  FStream s((sTempDir() + "/MIXED.TXT").c_str(), FStream::FS_READ);
  char ac[3];
  s.Read(ac, 3);
  EXPECT_EQ(std::string(ac, 3), "xyz");
}

TEST_F(FStreamTest, OpenFailuresNameThePath) {
  const std::string sMissing = sPath("missing.kfs");
  auto e = ExpectFileError([&] { FStream s(sMissing.c_str(), FStream::FS_READ); }, FILE_ERR_OPEN);
  EXPECT_EQ(e.sModule, "FStream");
  EXPECT_EQ(e.iLine, 157);
  EXPECT_EQ(e.sText, "can't open file '" + sMissing + "'");

  File file(sMissing.c_str());
  e = ExpectFileError([&] { FStream s(file, FStream::FS_READ); }, FILE_ERR_OPEN);
  EXPECT_EQ(e.iLine, 177);
  EXPECT_EQ(e.sText, std::string("can't open file '") + file.rFileName().pcFullPathUpper() + "'");

  FStream s;
  e = ExpectFileError([&] { s.Open(sMissing.c_str(), FStream::FS_READ); }, FILE_ERR_OPEN);
  EXPECT_EQ(e.iLine, 251);

  // A directory is no file.
  e = ExpectFileError([&] { FStream d(sTempDir().c_str(), FStream::FS_READ); }, FILE_ERR_OPEN);
  EXPECT_EQ(e.iLine, 157);

  // A failed constructor of a joined stream leaves nothing behind.
  e = ExpectFileError([&] { AFStream a(sMissing.c_str(), FStream::FS_READ); }, FILE_ERR_OPEN);
  EXPECT_EQ(e.iLine, 157);
}

TEST_F(FStreamTest, OpenedThroughAFileRecordKeepsItsOwnCase) {
  File file(sPath("NewDoc.kfs").c_str());
  {
    BFStream out(file, FStream::FS_WRITE | FStream::FS_BINARY);
    out << int32_t{1};
  }
  // The new file is created with the name as given, not upper-cased.
  EXPECT_EQ(FileRead(sPath("NewDoc.kfs")), std::string("\0\0\0\1", 4));
}

TEST_F(FStreamTest, CloseFailures) {
  FStream s;
  auto e = ExpectFileError([&] { s.Close(); }, FILE_ERR_CLOSE);
  EXPECT_EQ(e.iLine, 268);
  EXPECT_EQ(e.sText, "can't close file '?\?\?'");

  FileWrite(sPath("c.kfs"), "x");
  File file(sPath("c.kfs").c_str());
  FStream f(file, FStream::FS_READ);
  f.Close();
  e = ExpectFileError([&] { f.Close(); }, FILE_ERR_CLOSE);
  EXPECT_EQ(e.iLine, 267);
  EXPECT_EQ(e.sText, std::string("can't close file '") + file.rFileName().pcFullPathUpper() + "'");
}

TEST_F(FStreamTest, FailedReadWritesJournalLines) {
  for (const char* pc : {"LogStreams.Event", "LogStreams.Read", "LogStreams.Write"})
    Logger::rGetLogger(pc).eSetLevel(LOG_FINE);
  LogStreams* pInstance = LogStreams::pInstance();
  kalvtest::JournalCapture capture;
  const uint32_t w4Before = pInstance->_ulEntryNo;
  FileWrite(sPath("short"), "A");
  FStream s(sPath("short").c_str(), FStream::FS_READ | FStream::FS_BINARY);
  unsigned char ab[3] = {0, 7, 9};
  auto e = ExpectFileError([&] { s.Read(ab, 3); }, FILE_ERR_READ);
  EXPECT_EQ(e.sModule, "FStream");
  EXPECT_EQ(e.iLine, 350);
  EXPECT_EQ(e.sText, "file read error");
  const std::string n = std::to_string(w4Before);
  EXPECT_EQ(capture.Lines(),
            (Lines{"(" + n + ") E: SYNCH FStream::Read failed !", "(" + n + ") R: SYNCH FStream::Read failed !",
                   "(" + n + ") W: SYNCH FStream::Read failed !",
                   "(" + std::to_string(w4Before + 1) + ") R: last buffer contents:",
                   "(" + std::to_string(w4Before + 2) + ") R: pos 0  byte 65",
                   "(" + std::to_string(w4Before + 3) + ") R: pos 1  byte 7",
                   "(" + std::to_string(w4Before + 4) + ") R: pos 2  byte 9"}));
  EXPECT_EQ(pInstance->_ulEntryNo, w4Before + 5);
}

TEST_F(FStreamTest, FailedReadCountsJournalNumbersWhenNothingIsWritten) {
  LogStreams* pInstance = LogStreams::pInstance();
  const uint32_t w4Before = pInstance->_ulEntryNo;
  FileWrite(sPath("short"), "");
  FStream s(sPath("short").c_str(), FStream::FS_READ | FStream::FS_BINARY);
  char ab[3];
  ExpectFileError([&] { s.Read(ab, 3); }, FILE_ERR_READ);
  EXPECT_EQ(pInstance->_ulEntryNo, w4Before + 5);
}

TEST_F(FStreamTest, WriteFailures) {
  FileWrite(sPath("ro"), "x");
  FStream s(sPath("ro").c_str(), FStream::FS_READ);
  auto e = ExpectFileError([&] { s.WriteChar('a'); }, FILE_ERR_WRITE);
  EXPECT_EQ(e.iLine, 364);
  EXPECT_EQ(e.sText, "file write error");
  e = ExpectFileError([&] { s.WriteBlock("abc", 3); }, FILE_ERR_WRITE);
  EXPECT_EQ(e.iLine, 326);
}

TEST_F(FStreamTest, TextFilesDropCarriageReturnsBeforeLineFeeds) {
  FileWrite(sPath("t.txt"), "one\r\ntwo\rx\n3\r\n");
  AFStream in(sPath("t.txt").c_str(), FStream::FS_READ);
  in.SetSeparator('\n');
  std::string a, b;
  int32_t i = 0;
  in >> a >> b >> i;
  EXPECT_EQ(a, "one");
  EXPECT_EQ(b, "two\rx");
  EXPECT_EQ(i, 3);
  EXPECT_TRUE(in.bEof());

  {
    AFStream out(sPath("w.txt").c_str(), FStream::FS_WRITE);
    out << "line" << NewLine << int32_t{5} << NewLine;
  }
  EXPECT_EQ(FileRead(sPath("w.txt")), "line\n5\n");
}

TEST_F(FStreamTest, UnterminatedQuoteInAFileEndsWithAnError) {
  FileWrite(sPath("q.txt"), "key:\"no end");
  AFStream in(sPath("q.txt").c_str(), FStream::FS_READ);
  in.SetSeparator(':');
  std::string sKey;
  in >> sKey;
  in.SetSeparator(0);
  Strg s;
  auto e = ExpectFileError([&] { in.ReadQuoted(s); }, FILE_ERR_FORMAT);
  EXPECT_EQ(e.sModule, "AStream");
}

TEST_F(FStreamTest, DamagedBinaryFilesAreFileErrors) {
  struct Case {
    const char* pcName;
    std::string sData;
    int iLine;
    const char* pcModule;
  };
  const Case aCases[] = {
      {"length all ones", std::string("\xFF\xFF\xFF\xFF" "abcd", 8), 528, "BStream"},
      {"overlong length", std::string("\0\0\0\x10" "abcd", 8), 528, "BStream"},
      {"truncated length", std::string("\0\0", 2), 350, "FStream"},
      {"truncated text", std::string("\0\0\0\x03" "ab", 6), 528, "BStream"},
  };
  for (const Case& c : aCases) {
    FileWrite(sPath("damaged"), c.sData);
    BFStream in(sPath("damaged").c_str(), FStream::FS_READ | FStream::FS_BINARY);
    Strg s;
    auto e = ExpectFileError([&] { in >> s; }, FILE_ERR_READ);
    EXPECT_EQ(e.sModule, c.pcModule) << c.pcName;
    EXPECT_EQ(e.iLine, c.iLine) << c.pcName;
  }
}

// The stream buffers: values across the buffer's end, seeks inside and
// outside the buffered bytes, writing after reading and reading after
// writing at the stream's position, and the bytes remaining known for every
// readable file.
TEST_F(FStreamTest, BufferedReadingWritingAndSeeking) {
  const std::string sFile = sPath("values.bin");
  constexpr uint32_t N = 50000;  // 200 000 bytes: several buffers
  {
    BFStream out(sFile.c_str(), FStream::FS_WRITE | FStream::FS_BINARY);
    for (uint32_t i = 0; i < N; ++i) out << i;
    EXPECT_EQ(out.TellP(), N * 4);
    EXPECT_EQ(out.w8Remaining(), BStream::W8_UNKNOWN);  // written only
  }
  BFStream s(sFile.c_str(), FStream::FS_READ | FStream::FS_WRITE | FStream::FS_BINARY);
  EXPECT_EQ(s.w8Remaining(), N * 4u);
  for (uint32_t i = 0; i < N; i += 7) {
    s.SeekG(i * 4);
    uint32_t w = 0;
    s >> w;
    ASSERT_EQ(w, i);
    ASSERT_EQ(s.TellG(), i * 4 + 4);
    ASSERT_EQ(s.w8Remaining(), (N - i - 1) * 4u);
  }
  // Back and forth by offsets.
  s.SeekG(-8, FStream::FS_END);
  uint32_t w = 0;
  s >> w;
  EXPECT_EQ(w, N - 2);
  s.SeekG(-12, FStream::FS_CUR);
  s >> w;
  EXPECT_EQ(w, N - 4);
  // Writing at the read position replaces the bytes there and extends the file.
  s.SeekP(4 * 10);
  s << uint32_t{777};
  s >> w;
  EXPECT_EQ(w, 11u);
  s.SeekG(-4, FStream::FS_END);
  s >> w;
  s << uint32_t{888} << uint32_t{999};
  EXPECT_EQ(s.TellG(), N * 4 + 8);
  s.SeekG(4 * 10);
  s >> w;
  EXPECT_EQ(w, 777u);
  s.SeekG(N * 4);
  EXPECT_EQ(s.w8Remaining(), 8u);
  s >> w;
  EXPECT_EQ(w, 888u);
  s >> w;
  EXPECT_EQ(w, 999u);
  EXPECT_TRUE(s.bEof());
  s.Close();
  EXPECT_EQ(FileRead(sFile).size(), N * 4 + 8);

  // A seek before the start fails the next read and reports no position.
  BFStream r(sFile.c_str(), FStream::FS_READ | FStream::FS_BINARY);
  r.SeekG(-1, FStream::FS_CUR);
  EXPECT_EQ(r.TellG(), UINT32_MAX);
  auto e = ExpectFileError([&] { r >> w; }, FILE_ERR_READ);
  EXPECT_EQ(e.iLine, 350);
  r.SeekG(0);
  r >> w;
  EXPECT_EQ(w, 0u);
}

TEST_F(FStreamTest, AppendingAndOpeningAtTheEnd) {
  const std::string sFile = sPath("log.txt");
  FileWrite(sFile, "one\n");
  {
    AFStream a(sFile.c_str(), FStream::FS_WRITE | FStream::FS_APPEND);
    a << "two" << NewLine;
    a.SeekP(0);  // appending ignores the position
    a << "three" << NewLine;
  }
  EXPECT_EQ(FileRead(sFile), "one\ntwo\nthree\n");
  {
    FStream f(sFile.c_str(), FStream::FS_READ | FStream::FS_WRITE | FStream::FS_ATEND);
    EXPECT_EQ(f.TellG(), 14u);
    f.WriteBlock("four\n", 5);
  }
  EXPECT_EQ(FileRead(sFile), "one\ntwo\nthree\nfour\n");
  // A mode the file streams refuse.
  auto e = ExpectFileError([&] { FStream f(sFile.c_str(), FStream::FS_READ | FStream::FS_TRUNCATE); }, FILE_ERR_OPEN);
  EXPECT_EQ(e.iLine, 157);
}

TEST_F(FStreamTest, DamagedLengthInAFileOpenedForReadingAndWritingIsRefusedUpFront) {
  FileWrite(sPath("rw.bin"), std::string("\x7F\xFF\xFF\xF0" "abcd", 8));
  BFStream in(sPath("rw.bin").c_str(), FStream::FS_READ | FStream::FS_WRITE | FStream::FS_BINARY);
  Strg s;
  auto e = ExpectFileError([&] { in >> s; }, FILE_ERR_READ);
  EXPECT_EQ(e.sModule, "BStream");
  EXPECT_EQ(e.iLine, 528);
}

TEST_F(FStreamTest, TextFileKnowsTheCharactersRemaining) {
  FileWrite(sPath("n.txt"), "12 abcdef\n");
  AFStream in(sPath("n.txt").c_str(), FStream::FS_READ);
  EXPECT_EQ(in.w8Remaining(), 10u);
  int32_t i = 0;
  in >> i;
  EXPECT_LE(in.w8Remaining(), 8u);
  EXPECT_FALSE(in.bMayHold(static_cast<uint64_t>(i), 1));
  AFStream out(sPath("o.txt").c_str(), FStream::FS_WRITE);
  EXPECT_EQ(out.w8Remaining(), AStream::W8_UNKNOWN);
}
