#include "platform/storage/CompoundFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/storage/DirectoryTree.h"
#include "platform/storage/NameCase.h"
#include "tests/support/OleCheck.h"

namespace fs = std::filesystem;
using namespace platform::storage;
using kalvtest::OleReader;
using kalvtest::RunProgram;

namespace {

constexpr uint32_t CREATE_RW = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;  // 4114
constexpr uint32_t CREATE_W = STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE;       // 4113
constexpr uint32_t REOPEN_W = STGM_WRITE | STGM_SHARE_EXCLUSIVE;                     // 17
constexpr uint32_t OPEN_R = STGM_READ | STGM_SHARE_EXCLUSIVE;                        // 16
constexpr uint32_t OPEN_RW = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

constexpr ClassId CLSID_A{0x0FF9E4D0, 0x4E5A, 0x11D4, {0x98, 0x1D, 0x00, 0x60, 0x08, 0x0B, 0x6B, 0x72}};
constexpr ClassId CLSID_B{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};

std::string ReadAll(const std::string& sPath) {
  std::ifstream f(sPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

void WriteAll(const std::string& sPath, const std::string& sData) {
  std::ofstream(sPath, std::ios::binary) << sData;
}

std::string Bytes(CompoundStream& r) {
  ElementStat st;
  EXPECT_EQ(r.Stat(st), STG_OK);
  std::string s(static_cast<size_t>(st.w8Size), '\0');
  uint32_t n = 0;
  EXPECT_EQ(r.Seek(0, STREAM_SEEK_SET, nullptr), STG_OK);
  EXPECT_EQ(r.Read(s.data(), static_cast<uint32_t>(s.size()), &n), STG_OK);
  s.resize(n);
  return s;
}

void Put(CompoundStream& r, const std::string& s) {
  uint32_t n = 0;
  ASSERT_EQ(r.Write(s.data(), static_cast<uint32_t>(s.size()), &n), STG_OK);
  ASSERT_EQ(n, s.size());
}

std::vector<std::u16string> Names(CompoundStorage& r) {
  std::unique_ptr<CompoundEnum> pEnum;
  EXPECT_EQ(r.EnumElements(pEnum), STG_OK);
  std::vector<std::u16string> a;
  ElementStat st;
  while (pEnum && pEnum->Next(st) == STG_OK) a.push_back(st.sName);
  return a;
}

class CompoundFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string s = (fs::temp_directory_path() / "kalv_cfb_XXXXXX").string();
    ASSERT_NE(mkdtemp(s.data()), nullptr);
    _sDir = s;
  }
  void TearDown() override {
    SetMediumLimitForTests(0);
    fs::remove_all(_sDir);
  }
  std::string Path(const char* pc) const { return _sDir + "/" + pc; }

  // A document: root class A; "Data" stream; storage "Sub" (class B) with
  // stream "inner" and storage "Deeper" with a 100 000-byte stream "big".
  void WriteSample(const std::string& sPath) {
    std::unique_ptr<CompoundStorage> pRoot;
    ASSERT_EQ(StgCreateDocfile(sPath.c_str(), CREATE_RW, pRoot), STG_OK);
    ASSERT_EQ(WriteClassStg(*pRoot, CLSID_A), STG_OK);
    std::unique_ptr<CompoundStream> pData;
    ASSERT_EQ(pRoot->CreateStream(u"Data", CREATE_W, pData), STG_OK);
    Put(*pData, "root data");
    pData.reset();
    std::unique_ptr<CompoundStorage> pSub, pDeeper;
    ASSERT_EQ(pRoot->CreateStorage(u"Sub", CREATE_RW, pSub), STG_OK);
    ASSERT_EQ(pSub->SetClass(CLSID_B), STG_OK);
    ASSERT_EQ(pSub->CreateStorage(u"Deeper", CREATE_RW, pDeeper), STG_OK);
    std::unique_ptr<CompoundStream> pInner, pBig;
    ASSERT_EQ(pSub->CreateStream(u"inner", CREATE_W, pInner), STG_OK);
    pInner.reset();  // created, released ...
    ASSERT_EQ(pDeeper->CreateStream(u"big", CREATE_W, pBig), STG_OK);
    std::string sBig(100000, '\0');
    for (size_t i = 0; i < sBig.size(); ++i) sBig[i] = static_cast<char>(i * 7);
    Put(*pBig, sBig);
    pBig.reset();
    ASSERT_EQ(pSub->OpenStream(u"inner", REOPEN_W, pInner), STG_OK);  // ... and reopened for writing
    Put(*pInner, "written after reopening");
    pInner.reset();
    pDeeper.reset();
    pSub.reset();
    ASSERT_EQ(pRoot->Close(), STG_OK);
  }

  std::string _sDir;
};

}  // namespace

TEST_F(CompoundFileTest, TreeWrittenAtCloseReadsBackWithClassesAndContents) {
  const std::string sPath = Path("doc.cfb");
  WriteSample(sPath);

  std::unique_ptr<CompoundStorage> pRoot;
  ASSERT_EQ(StgOpenStorage(sPath.c_str(), OPEN_R, pRoot), STG_OK);
  ClassId c;
  ASSERT_EQ(ReadClassStg(*pRoot, c), STG_OK);
  EXPECT_EQ(c, CLSID_A);
  // Shorter names first, then by upper-cased name.
  EXPECT_EQ(Names(*pRoot), (std::vector<std::u16string>{u"Sub", u"Data"}));

  std::unique_ptr<CompoundStream> pData;
  ASSERT_EQ(pRoot->OpenStream(u"DATA", OPEN_R, pData), STG_OK);  // names ignore letter case
  EXPECT_EQ(Bytes(*pData), "root data");

  std::unique_ptr<CompoundStorage> pSub, pDeeper;
  ASSERT_EQ(pRoot->OpenStorage(u"Sub", OPEN_R, pSub), STG_OK);
  ASSERT_EQ(ReadClassStg(*pSub, c), STG_OK);
  EXPECT_EQ(c, CLSID_B);
  std::unique_ptr<CompoundStream> pInner;
  ASSERT_EQ(pSub->OpenStream(u"inner", OPEN_R, pInner), STG_OK);
  EXPECT_EQ(Bytes(*pInner), "written after reopening");
  ASSERT_EQ(pSub->OpenStorage(u"Deeper", OPEN_R, pDeeper), STG_OK);
  std::unique_ptr<CompoundStream> pBig;
  ASSERT_EQ(pDeeper->OpenStream(u"big", OPEN_R, pBig), STG_OK);
  const std::string sBig = Bytes(*pBig);
  ASSERT_EQ(sBig.size(), 100000u);
  EXPECT_EQ(sBig[99999], static_cast<char>(99999 * 7));
}

TEST_F(CompoundFileTest, IndependentReaderSeesTheTree) {
  const std::string sPython = OleReader();
  ASSERT_FALSE(sPython.empty()) << "python3-olefile is needed (tools/install-deps.sh)";
  const std::string sPath = Path("doc.cfb");
  WriteSample(sPath);
  const char* pcScript =
      "import olefile,sys\n"
      "o=olefile.OleFileIO(sys.argv[1])\n"
      "for e in sorted(o.listdir(streams=True,storages=True)): print('/'.join(e))\n"
      "print('root', o.root.clsid)\n"
      "print('sub', o.getclsid('Sub'))\n"
      "print('inner', o.openstream('Sub/inner').read().decode())\n"
      "print('big', len(o.openstream('Sub/Deeper/big').read()))\n";
  std::string sOut;
  ASSERT_EQ(RunProgram({sPython, "-c", pcScript, sPath}, &sOut), 0) << sOut;
  EXPECT_EQ(sOut,
            "Data\nSub\nSub/Deeper\nSub/Deeper/big\nSub/inner\n"
            "root 0FF9E4D0-4E5A-11D4-981D-0060080B6B72\n"
            "sub 12345678-9ABC-DEF0-0102-030405060708\n"
            "inner written after reopening\n"
            "big 100000\n");
}

TEST_F(CompoundFileTest, RewritingKeepsStreamsThatWereNotTouched) {
  const std::string sPath = Path("doc.cfb");
  WriteSample(sPath);
  {
    std::unique_ptr<CompoundStorage> pRoot;
    ASSERT_EQ(StgOpenStorage(sPath.c_str(), OPEN_RW, pRoot), STG_OK);
    std::unique_ptr<CompoundStream> pData;
    ASSERT_EQ(pRoot->OpenStream(u"Data", REOPEN_W, pData), STG_OK);
    Put(*pData, "ROOT");  // overwrites the first bytes, keeps the rest
    pData.reset();
    ASSERT_EQ(pRoot->Close(), STG_OK);
  }
  std::unique_ptr<CompoundStorage> pRoot, pSub, pDeeper;
  ASSERT_EQ(StgOpenStorage(sPath.c_str(), OPEN_R, pRoot), STG_OK);
  std::unique_ptr<CompoundStream> p;
  ASSERT_EQ(pRoot->OpenStream(u"Data", OPEN_R, p), STG_OK);
  EXPECT_EQ(Bytes(*p), "ROOT data");
  ASSERT_EQ(pRoot->OpenStorage(u"Sub", OPEN_R, pSub), STG_OK);
  ASSERT_EQ(pSub->OpenStorage(u"Deeper", OPEN_R, pDeeper), STG_OK);
  ASSERT_EQ(pDeeper->OpenStream(u"big", OPEN_R, p), STG_OK);
  EXPECT_EQ(Bytes(*p).size(), 100000u);
}

TEST_F(CompoundFileTest, StreamReadAgainAfterReleaseGivesTheSameBytes) {
  const std::string sPath = Path("doc.cfb");
  WriteSample(sPath);
  std::unique_ptr<CompoundStorage> pRoot, pSub;
  ASSERT_EQ(StgOpenStorage(sPath.c_str(), OPEN_R, pRoot), STG_OK);
  ASSERT_EQ(pRoot->OpenStorage(u"Sub", OPEN_R, pSub), STG_OK);
  for (int i = 0; i < 2; ++i) {
    std::unique_ptr<CompoundStream> p;
    ASSERT_EQ(pSub->OpenStream(u"inner", OPEN_R, p), STG_OK);
    char ac[7];
    uint32_t n = 0;
    ASSERT_EQ(p->Seek(8, STREAM_SEEK_SET, nullptr), STG_OK);
    ASSERT_EQ(p->Read(ac, 7, &n), STG_OK);
    EXPECT_EQ(std::string(ac, n), "after r");
    ASSERT_EQ(p->Seek(-3, STREAM_SEEK_END, nullptr), STG_OK);
    ASSERT_EQ(p->Read(ac, 7, &n), STG_OK);  // a short read at the end is no failure
    EXPECT_EQ(std::string(ac, n), "ing");
  }
}

TEST_F(CompoundFileTest, FileFailures) {
  WriteAll(Path("plain.txt"), "not a compound file at all, just text of some length");
  WriteAll(Path("broken.cfb"), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\xFF'));
  WriteSample(Path("doc.cfb"));
  struct Case {
    const char* pcName;
    bool bCreate;
    uint32_t w4Mode;
    StgResult r;
  } aCases[] = {
      {"missing.cfb", false, OPEN_R, STG_E_FILENOTFOUND},
      {"nodir/x.cfb", false, OPEN_R, STG_E_PATHNOTFOUND},
      {"nodir/x.cfb", true, CREATE_RW, STG_E_PATHNOTFOUND},
      {"plain.txt", false, OPEN_R, STG_E_FILEALREADYEXISTS},
      {"broken.cfb", false, OPEN_R, STG_E_DOCFILECORRUPT},
      {"doc.cfb", true, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, STG_E_FILEALREADYEXISTS},
      {"doc.cfb", true, STGM_CREATE | STGM_READ | STGM_SHARE_EXCLUSIVE, STG_E_INVALIDFLAG},
      {"doc.cfb", false, OPEN_R | STGM_CREATE, STG_E_INVALIDFLAG},
      {"doc.cfb", false, OPEN_R | STGM_DELETEONRELEASE, STG_E_INVALIDFLAG},
      {"doc.cfb", false, 3, STG_E_INVALIDFLAG},
      {"", false, OPEN_R, STG_E_INVALIDNAME},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pcName);
    std::unique_ptr<CompoundStorage> p;
    const std::string sPath = *c.pcName ? Path(c.pcName) : std::string();
    EXPECT_EQ(c.bCreate ? StgCreateDocfile(sPath.c_str(), c.w4Mode, p) : StgOpenStorage(sPath.c_str(), c.w4Mode, p),
              c.r);
    EXPECT_EQ(p, nullptr);
  }
  EXPECT_EQ(StgIsStorageFile(Path("doc.cfb").c_str()), STG_OK);
  EXPECT_EQ(StgIsStorageFile(Path("DOC.CFB").c_str()), STG_OK);  // resolved ignoring case
  EXPECT_EQ(StgIsStorageFile(Path("plain.txt").c_str()), STG_FALSE);
  EXPECT_EQ(StgIsStorageFile(Path("missing.cfb").c_str()), STG_E_FILENOTFOUND);
}

TEST_F(CompoundFileTest, ElementFailures) {
  std::unique_ptr<CompoundStorage> pRoot;
  ASSERT_EQ(StgCreateDocfile(Path("doc.cfb").c_str(), CREATE_RW, pRoot), STG_OK);
  std::unique_ptr<CompoundStream> pOpen;
  ASSERT_EQ(pRoot->CreateStream(u"open", CREATE_W, pOpen), STG_OK);
  std::unique_ptr<CompoundStorage> pSub;
  ASSERT_EQ(pRoot->CreateStorage(u"sub", CREATE_RW, pSub), STG_OK);
  pSub.reset();
  std::unique_ptr<CompoundStream> pReadOnly;
  ASSERT_EQ(pRoot->OpenStream(u"open", OPEN_R, pReadOnly), STG_E_ACCESSDENIED);  // open already

  struct Case {
    std::u16string sName;
    bool bStorage;
    bool bCreate;
    uint32_t w4Mode;
    StgResult r;
  } aCases[] = {
      {u"", false, true, CREATE_W, STG_E_INVALIDNAME},
      {std::u16string(32, u'x'), false, true, CREATE_W, STG_E_INVALIDNAME},
      {u"a/b", false, true, CREATE_W, STG_E_INVALIDNAME},
      {u"a!b", true, true, CREATE_RW, STG_E_INVALIDNAME},
      {u"shared", false, true, STGM_CREATE | STGM_WRITE | STGM_SHARE_DENY_NONE, STG_E_INVALIDFLAG},
      {u"OPEN", false, true, CREATE_W, STG_E_ACCESSDENIED},          // replacing an open stream
      {u"sub", true, true, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, STG_E_FILEALREADYEXISTS},
      {u"missing", false, false, OPEN_R, STG_E_FILENOTFOUND},
      {u"sub", false, false, OPEN_R, STG_E_FILENOTFOUND},            // a storage is no stream
      {u"open", true, false, OPEN_R, STG_E_FILENOTFOUND},            // and the other way round
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(std::string(c.sName.begin(), c.sName.end()));
    std::unique_ptr<CompoundStorage> pS;
    std::unique_ptr<CompoundStream> pT;
    StgResult r;
    if (c.bStorage)
      r = c.bCreate ? pRoot->CreateStorage(c.sName, c.w4Mode, pS) : pRoot->OpenStorage(c.sName, c.w4Mode, pS);
    else
      r = c.bCreate ? pRoot->CreateStream(c.sName, c.w4Mode, pT) : pRoot->OpenStream(c.sName, c.w4Mode, pT);
    EXPECT_EQ(r, c.r);
  }
  // Access follows the open mode.
  char c = 'x';
  uint32_t n = 0;
  EXPECT_EQ(pOpen->Read(&c, 1, &n), STG_E_ACCESSDENIED);  // write-only
  pOpen.reset();
  ASSERT_EQ(pRoot->Close(), STG_OK);

  ASSERT_EQ(StgOpenStorage(Path("doc.cfb").c_str(), OPEN_R, pRoot), STG_OK);
  ASSERT_EQ(pRoot->OpenStream(u"open", OPEN_R, pReadOnly), STG_OK);
  EXPECT_EQ(pReadOnly->Write(&c, 1, &n), STG_E_ACCESSDENIED);
  std::unique_ptr<CompoundStream> pT;
  EXPECT_EQ(pRoot->CreateStream(u"new", CREATE_W, pT), STG_E_ACCESSDENIED);
  EXPECT_EQ(pRoot->OpenStorage(u"sub", OPEN_RW, pSub), STG_E_ACCESSDENIED);
  EXPECT_EQ(WriteClassStg(*pRoot, CLSID_B), STG_E_ACCESSDENIED);
}

TEST_F(CompoundFileTest, ClosingTheRootRevertsWhatIsStillOpen) {
  std::unique_ptr<CompoundStorage> pRoot, pSub;
  ASSERT_EQ(StgCreateDocfile(Path("doc.cfb").c_str(), CREATE_RW, pRoot), STG_OK);
  ASSERT_EQ(pRoot->CreateStorage(u"sub", CREATE_RW, pSub), STG_OK);
  std::unique_ptr<CompoundStream> pStream;
  ASSERT_EQ(pSub->CreateStream(u"s", CREATE_W, pStream), STG_OK);
  Put(*pStream, "kept");
  ASSERT_EQ(pRoot->Close(), STG_OK);
  uint32_t n = 0;
  EXPECT_EQ(pStream->Write("x", 1, &n), STG_E_REVERTED);
  std::unique_ptr<CompoundStream> p;
  EXPECT_EQ(pSub->CreateStream(u"t", CREATE_W, p), STG_E_REVERTED);
  pStream.reset();
  pSub.reset();
  // What was written before the root was closed is in the file.
  ASSERT_EQ(StgOpenStorage(Path("doc.cfb").c_str(), OPEN_R, pRoot), STG_OK);
  ASSERT_EQ(pRoot->OpenStorage(u"sub", OPEN_R, pSub), STG_OK);
  ASSERT_EQ(pSub->OpenStream(u"s", OPEN_R, p), STG_OK);
  EXPECT_EQ(Bytes(*p), "kept");
}

TEST_F(CompoundFileTest, SharingModesWithinTheProcess) {
  WriteSample(Path("doc.cfb"));
  std::unique_ptr<CompoundStorage> pWriter, pReader;
  ASSERT_EQ(StgOpenStorage(Path("doc.cfb").c_str(), OPEN_RW, pWriter), STG_OK);
  EXPECT_EQ(StgOpenStorage(Path("doc.cfb").c_str(), STGM_READ | STGM_SHARE_DENY_WRITE, pReader),
            STG_E_SHAREVIOLATION);
  EXPECT_EQ(StgCreateDocfile(Path("doc.cfb").c_str(), CREATE_RW, pReader), STG_E_SHAREVIOLATION);
  ASSERT_EQ(pWriter->Close(), STG_OK);
  EXPECT_EQ(StgOpenStorage(Path("doc.cfb").c_str(), STGM_READ | STGM_SHARE_DENY_WRITE, pReader), STG_OK);
  std::unique_ptr<CompoundStorage> pSecond;
  EXPECT_EQ(StgOpenStorage(Path("doc.cfb").c_str(), STGM_READ | STGM_SHARE_DENY_WRITE, pSecond), STG_OK);
}

TEST_F(CompoundFileTest, TransactedRootReachesTheFileOnlyOnCommit) {
  const std::string sPath = Path("doc.cfb");
  WriteSample(sPath);
  const std::string sBefore = ReadAll(sPath);
  for (bool bCommit : {false, true}) {
    std::unique_ptr<CompoundStorage> pRoot;
    ASSERT_EQ(StgOpenStorage(sPath.c_str(), OPEN_RW | STGM_TRANSACTED, pRoot), STG_OK);
    std::unique_ptr<CompoundStream> p;
    ASSERT_EQ(pRoot->CreateStream(u"added", CREATE_W, p), STG_OK);
    p.reset();
    if (bCommit) {
      ASSERT_EQ(pRoot->Commit(), STG_OK);
    }
    ASSERT_EQ(pRoot->Close(), STG_OK);
    ASSERT_EQ(StgOpenStorage(sPath.c_str(), OPEN_R, pRoot), STG_OK);
    EXPECT_EQ(pRoot->OpenStream(u"added", OPEN_R, p), bCommit ? STG_OK : STG_E_FILENOTFOUND);
    if (!bCommit) {
      EXPECT_EQ(ReadAll(sPath), sBefore);
    }
  }
}

TEST_F(CompoundFileTest, FailedWriteIsReportedAndLeavesNoFile) {
  const std::string sSubDir = Path("gone");
  fs::create_directory(sSubDir);
  const std::string sPath = sSubDir + "/doc.cfb";
  std::unique_ptr<CompoundStorage> pRoot;
  ASSERT_EQ(StgCreateDocfile(sPath.c_str(), CREATE_RW, pRoot), STG_OK);
  std::unique_ptr<CompoundStream> p;
  ASSERT_EQ(pRoot->CreateStream(u"s", CREATE_W, p), STG_OK);
  Put(*p, "data");
  p.reset();
  fs::remove_all(sSubDir);
  EXPECT_EQ(pRoot->Commit(), STG_E_PATHNOTFOUND);
  EXPECT_EQ(pRoot->Close(), STG_E_PATHNOTFOUND);
  EXPECT_FALSE(fs::exists(sSubDir));
}

TEST_F(CompoundFileTest, ExistingFileIsReplacedOnlyWhenWritten) {
  const std::string sPath = Path("doc.cfb");
  WriteSample(sPath);
  const std::string sBefore = ReadAll(sPath);
  std::unique_ptr<CompoundStorage> pRoot;
  ASSERT_EQ(StgCreateDocfile(sPath.c_str(), CREATE_RW, pRoot), STG_OK);
  EXPECT_EQ(ReadAll(sPath), sBefore);
  ASSERT_EQ(pRoot->Close(), STG_OK);
  ASSERT_EQ(StgOpenStorage(sPath.c_str(), OPEN_R, pRoot), STG_OK);
  EXPECT_TRUE(Names(*pRoot).empty());
}

TEST_F(CompoundFileTest, MediumFullWhenTheDocumentOutgrowsTheMedium) {
  SetMediumLimitForTests(1500);
  std::unique_ptr<CompoundStorage> pRoot;
  ASSERT_EQ(StgCreateDocfile(Path("doc.cfb").c_str(), CREATE_RW, pRoot), STG_OK);
  std::unique_ptr<CompoundStream> pA, pB;
  ASSERT_EQ(pRoot->CreateStream(u"a", CREATE_W, pA), STG_OK);
  ASSERT_EQ(pRoot->CreateStream(u"b", CREATE_W, pB), STG_OK);
  const std::string s(1000, 'x');
  Put(*pA, s);
  uint32_t n = 7;
  EXPECT_EQ(pB->Write(s.data(), 1000, &n), STG_E_MEDIUMFULL);
  EXPECT_EQ(n, 0u);
  ASSERT_EQ(pA->SetSize(100), STG_OK);  // room again
  EXPECT_EQ(pB->Write(s.data(), 1000, &n), STG_OK);
}

TEST_F(CompoundFileTest, UserTypeStampRoundTrip) {
  std::unique_ptr<CompoundStorage> pRoot;
  ASSERT_EQ(StgCreateDocfile(Path("doc.cfb").c_str(), CREATE_RW, pRoot), STG_OK);
  uint16_t w2 = 0;
  std::u16string s;
  EXPECT_EQ(ReadFmtUserTypeStg(*pRoot, w2, s), STG_E_FILENOTFOUND);
  ASSERT_EQ(WriteClassStg(*pRoot, CLSID_A), STG_OK);
  ASSERT_EQ(WriteFmtUserTypeStg(*pRoot, 0xC123, u"App\nType \u00e9\u20ac\n1.0\n"), STG_OK);
  ASSERT_EQ(ReadFmtUserTypeStg(*pRoot, w2, s), STG_OK);
  EXPECT_EQ(w2, 0xC123);
  EXPECT_EQ(s, u"App\nType \u00e9\u20ac\n1.0\n");
  EXPECT_EQ(Names(*pRoot), (std::vector<std::u16string>{u"\001CompObj"}));
}

TEST(CompObj, LayoutOfThePublishedRecord) {
  const std::string s = CompObjEncode(CLSID_A, 0x31, u"A\u20ac");
  const std::string sExpected = std::string(
      "\x01\x00\xFE\xFF\x03\x0A\x00\x00\xFF\xFF\xFF\xFF"                  // reserved, version, marker
      "\xD0\xE4\xF9\x0F\x5A\x4E\xD4\x11\x98\x1D\x00\x60\x08\x0B\x6B\x72"  // class id
      "\x03\x00\x00\x00" "A\x80\x00"                                       // ANSI user type (1252)
      "\xFF\xFF\xFF\xFF\x31\x00\x00\x00"                                   // clipboard format
      "\x00\x00\x00\x00"                                                   // no program id
      "\xF4\x39\xB2\x71"                                                   // Unicode marker
      "\x03\x00\x00\x00" "A\x00\xAC\x20\x00\x00"                           // Unicode user type
      "\xFF\xFF\xFF\xFF\x31\x00\x00\x00"
      "\x00\x00\x00\x00",
      73);
  EXPECT_EQ(s, sExpected);
}

TEST(CompObj, ReadingOlderAndDamagedRecords) {
  const std::string sHeader(28, '\x01');
  // ANSI part only, clipboard format as a registered name (unknown here: 0).
  const std::string sAnsiOnly = sHeader + std::string("\x06\x00\x00\x00" "Old\xE9t\x00", 10) +
                                std::string("\x05\x00\x00\x00" "Name\x00", 9);
  uint16_t w2 = 9;
  std::u16string s;
  ASSERT_EQ(CompObjDecode(sAnsiOnly, w2, s), STG_OK);
  EXPECT_EQ(s, u"Old\u00e9t");
  EXPECT_EQ(w2, 0);
  // Every cut of a full record before the end of the clipboard format is damaged.
  const std::string sFull = CompObjEncode(CLSID_A, 5, u"Type");
  for (size_t n : {size_t{0}, size_t{27}, size_t{31}, size_t{36}, size_t{40}, size_t{43}}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(CompObjDecode(std::string_view(sFull).substr(0, n), w2, s), STG_E_DOCFILECORRUPT);
  }
  ASSERT_EQ(CompObjDecode(std::string_view(sFull).substr(0, 45), w2, s), STG_OK);  // no Unicode part
  EXPECT_EQ(s, u"Type");
  EXPECT_EQ(w2, 5);
  // A Unicode length beyond the record.
  std::string sLong = sFull;
  sLong[53] = '\x7F';
  EXPECT_EQ(CompObjDecode(sLong, w2, s), STG_E_DOCFILECORRUPT);
}

// ------------------------------------------------------- interrupted saves

namespace {

std::vector<std::string> Hidden(const std::string& sDir) {
  std::vector<std::string> a;
  for (const auto& e : fs::directory_iterator(sDir))
    if (e.path().filename().string()[0] == '.') a.push_back(e.path().filename().string());
  std::sort(a.begin(), a.end());
  return a;
}

[[noreturn]] void KillTheSave() { _exit(3); }

std::string StreamText(const std::string& sPath, const char16_t* pcName) {
  std::unique_ptr<CompoundStorage> pRoot;
  if (StgOpenStorage(sPath.c_str(), OPEN_R, pRoot) != STG_OK) return "<no document>";
  std::unique_ptr<CompoundStream> p;
  if (pRoot->OpenStream(pcName, OPEN_R, p) != STG_OK) return "<no stream>";
  return Bytes(*p);
}

}  // namespace

TEST_F(CompoundFileTest, KilledSaveLeavesTheOldDocumentAndItsTemporaryGoesAtTheNextOpen) {
  const std::string sPath = Path("doc.cfb");
  WriteSample(sPath);
  const std::string sBefore = ReadAll(sPath);
  ASSERT_TRUE(Hidden(_sDir).empty());

  // A save killed after its temporary file is complete, before the rename.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::unique_ptr<CompoundStorage> pRoot;
    if (StgOpenStorage(sPath.c_str(), OPEN_RW, pRoot) != STG_OK) _exit(1);
    std::unique_ptr<CompoundStream> p;
    if (pRoot->OpenStream(u"Data", REOPEN_W, p) != STG_OK) _exit(2);
    uint32_t n = 0;
    p->Write("NEW!", 4, &n);
    p.reset();
    SetBeforeRenameHookForTests(&KillTheSave);
    pRoot->Close();
    _exit(4);
  }
  int iStatus = 0;
  ASSERT_EQ(waitpid(pid, &iStatus, 0), pid);
  ASSERT_TRUE(WIFEXITED(iStatus));
  ASSERT_EQ(WEXITSTATUS(iStatus), 3);
  EXPECT_EQ(ReadAll(sPath), sBefore);  // the old document, whole
  const std::vector<std::string> aLeft = Hidden(_sDir);
  ASSERT_EQ(aLeft.size(), 1u);
  EXPECT_EQ(aLeft[0].rfind(".doc.cfb.save~", 0), 0u) << aLeft[0];

  // A temporary file held by a writer is not touched, nor one of another
  // document; a left-over one goes when the document is opened.
  WriteAll(Path(".other.cfb.save~ABCDEF"), "another document's");
  const std::string sLeft = Path(aLeft[0].c_str());
  {
    const int fd = open(sLeft.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    EXPECT_EQ(StreamText(sPath, u"Data"), "root data");
    EXPECT_TRUE(fs::exists(sLeft));
    close(fd);
  }
  EXPECT_EQ(StreamText(sPath, u"Data"), "root data");
  EXPECT_FALSE(fs::exists(sLeft));
  EXPECT_EQ(Hidden(_sDir), (std::vector<std::string>{".other.cfb.save~ABCDEF"}));

  // ... and when it is saved.
  WriteAll(sLeft, "left over");
  std::unique_ptr<CompoundStorage> pRoot;
  ASSERT_EQ(StgCreateDocfile(sPath.c_str(), CREATE_RW, pRoot), STG_OK);
  EXPECT_TRUE(fs::exists(sLeft));
  ASSERT_EQ(pRoot->Close(), STG_OK);
  EXPECT_EQ(Hidden(_sDir), (std::vector<std::string>{".other.cfb.save~ABCDEF"}));
}

TEST_F(CompoundFileTest, SavedDocumentKeepsThePermissionsOfTheFileItReplaces) {
  const std::string sPath = Path("doc.cfb");
  WriteSample(sPath);
  ASSERT_EQ(chmod(sPath.c_str(), 0640), 0);
  WriteSample(sPath);
  struct stat st;
  ASSERT_EQ(stat(sPath.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_TRUE(Hidden(_sDir).empty());
}

// ------------------------------------------------------------------ names

TEST(CompoundNames, UpperCaseOfEveryCodeUnit) {
  struct Case {
    char16_t c, cUpper;
  } aCases[] = {
      {u'a', u'A'},         {u'Z', u'Z'},           {u'1', u'1'},
      {0x00E9, 0x00C9},     {0x00FF, 0x0178},       {0x00F7, 0x00F7},  // é, ÿ, division sign
      {0x00DF, 0x00DF},     {0x00B5, 0x039C},       {0x0131, u'I'},    // ß (no one-unit upper case), µ, dotless i
      {0x017F, u'S'},       {0x01C6, 0x01C4},       {0x01C5, 0x01C4},  // long s, dž, Dž
      {0x03C9, 0x03A9},     {0x03C2, 0x03A3},       {0x0430, 0x0410},  // ω, final ς, Cyrillic а
      {0x0561, 0x0531},     {0x1F80, 0x1F88},       {0x24D0, 0x24B6},  // Armenian, Greek extended, circled a
      {0x2C65, 0x023A},     {0xA641, 0xA640},       {0xFF41, 0xFF21},  // Latin ext-C, Cyrillic ext-B, fullwidth a
      {0x10D0, 0x1C90},     {0xD801, 0xD801},       {0xDC28, 0xDC28},  // Georgian, surrogates unchanged
      {0xFFFF, 0xFFFF},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(static_cast<int>(c.c));
    EXPECT_EQ(NameUnitUpper(c.c), c.cUpper);
  }
  EXPECT_EQ(NameCompare(u"\u03a9mega", u"\u03c9MEGA"), 0);
  EXPECT_LT(NameCompare(u"zz", u"aaa"), 0);  // shorter first
  EXPECT_LT(NameCompare(u"ab", u"AC"), 0);
  EXPECT_NE(NameCompare(u"Stra\u00dfe", u"STRASSE"), 0);
}

TEST_F(CompoundFileTest, ElementsAreFoundIgnoringCaseInEveryScript) {
  const std::string sPath = Path("doc.cfb");
  {
    std::unique_ptr<CompoundStorage> pRoot, pSub;
    ASSERT_EQ(StgCreateDocfile(sPath.c_str(), CREATE_RW, pRoot), STG_OK);
    std::unique_ptr<CompoundStream> p;
    ASSERT_EQ(pRoot->CreateStream(u"\u03a9mega", CREATE_W, p), STG_OK);
    Put(*p, "greek");
    p.reset();
    ASSERT_EQ(pRoot->CreateStorage(u"\u0434\u0430\u043d\u043d\u044b\u0435", CREATE_RW, pSub), STG_OK);
    pSub.reset();
    // The same name in other letter case is the same element.
    EXPECT_EQ(pRoot->CreateStream(u"\u03c9MEGA", STGM_WRITE | STGM_SHARE_EXCLUSIVE, p), STG_E_FILEALREADYEXISTS);
    ASSERT_EQ(pRoot->Close(), STG_OK);
  }
  std::unique_ptr<CompoundStorage> pRoot, pSub;
  ASSERT_EQ(StgOpenStorage(sPath.c_str(), OPEN_R, pRoot), STG_OK);
  std::unique_ptr<CompoundStream> p;
  ASSERT_EQ(pRoot->OpenStream(u"\u03c9MEGA", OPEN_R, p), STG_OK);
  EXPECT_EQ(Bytes(*p), "greek");
  EXPECT_EQ(pRoot->OpenStorage(u"\u0414\u0410\u041d\u041d\u042b\u0415", OPEN_R, pSub), STG_OK);
}

// ------------------------------------------------------ directory balance

namespace {

// Checks the sibling tree below an entry: ordered by NameCompare, a valid
// red-black tree; gives its count and depth.
struct TreeFacts {
  size_t nNodes = 0;
  int iDepth = 0;
  bool bOrdered = true;
  bool bRedBlack = true;
};

int BlackHeight(const std::vector<DirectoryEntry>& a, uint32_t w4, int iDepth, TreeFacts& rFacts,
                const std::u16string* psLow, const std::u16string* psHigh, bool bParentRed) {
  if (w4 == DIRECTORY_NONE) return 1;
  const DirectoryEntry& e = a.at(w4);
  ++rFacts.nNodes;
  rFacts.iDepth = std::max(rFacts.iDepth, iDepth + 1);
  if ((psLow && NameCompare(*psLow, e.sName) >= 0) || (psHigh && NameCompare(e.sName, *psHigh) >= 0))
    rFacts.bOrdered = false;
  const bool bRed = e.bColor == 0;
  if (bRed && bParentRed) rFacts.bRedBlack = false;
  const int iLeft = BlackHeight(a, e.w4Left, iDepth + 1, rFacts, psLow, &e.sName, bRed);
  const int iRight = BlackHeight(a, e.w4Right, iDepth + 1, rFacts, &e.sName, psHigh, bRed);
  if (iLeft != iRight) rFacts.bRedBlack = false;
  return iLeft + (bRed ? 0 : 1);
}

TreeFacts FactsOf(const std::vector<DirectoryEntry>& a, uint32_t w4Root) {
  TreeFacts f;
  if (w4Root != DIRECTORY_NONE && a.at(w4Root).bColor == 0) f.bRedBlack = false;  // the root is black
  BlackHeight(a, w4Root, 0, f, nullptr, nullptr, false);
  return f;
}

}  // namespace

TEST_F(CompoundFileTest, SiblingTreesAreWrittenBalanced) {
  const std::string sPath = Path("doc.cfb");
  constexpr size_t N_STREAMS = 3000;
  {
    std::unique_ptr<CompoundStorage> pRoot, pSub;
    ASSERT_EQ(StgCreateDocfile(sPath.c_str(), CREATE_RW, pRoot), STG_OK);
    ASSERT_EQ(pRoot->CreateStorage(u"Sub", CREATE_RW, pSub), STG_OK);
    for (size_t i = 0; i < N_STREAMS; ++i) {
      std::string s = "s" + std::to_string(i * 7919 % N_STREAMS);  // names of several lengths, any order
      std::unique_ptr<CompoundStream> p;
      ASSERT_EQ(pSub->CreateStream(std::u16string(s.begin(), s.end()), CREATE_W, p), STG_OK);
      Put(*p, s);
    }
    for (size_t i = 0; i < 5; ++i) {
      std::unique_ptr<CompoundStream> p;
      ASSERT_EQ(pRoot->CreateStream(u"r" + std::u16string(1, static_cast<char16_t>(u'0' + i)), CREATE_W, p), STG_OK);
    }
    pSub.reset();
    ASSERT_EQ(pRoot->Close(), STG_OK);
  }
  for (int iRound = 0; iRound < 2; ++iRound) {
    SCOPED_TRACE(iRound);
    const int fd = open(sPath.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    std::vector<DirectoryEntry> a;
    ASSERT_EQ(ReadDirectory(fd, a), STG_OK);
    close(fd);
    ASSERT_EQ(a.at(0).bType, 5);
    const TreeFacts fRoot = FactsOf(a, a[0].w4Child);
    EXPECT_EQ(fRoot.nNodes, iRound == 0 ? 6u : 7u);
    EXPECT_TRUE(fRoot.bOrdered && fRoot.bRedBlack);
    EXPECT_LE(fRoot.iDepth, 3);
    const auto itSub = std::find_if(a.begin(), a.end(), [](const DirectoryEntry& e) { return e.sName == u"Sub"; });
    ASSERT_NE(itSub, a.end());
    const TreeFacts fSub = FactsOf(a, itSub->w4Child);
    EXPECT_EQ(fSub.nNodes, N_STREAMS);
    EXPECT_TRUE(fSub.bOrdered);
    EXPECT_TRUE(fSub.bRedBlack);
    EXPECT_LE(fSub.iDepth, 12);  // ceil(log2(3001))
    // Rewritten from the file (streams not loaded), the tree stays balanced.
    std::unique_ptr<CompoundStorage> pRoot;
    ASSERT_EQ(StgOpenStorage(sPath.c_str(), OPEN_RW, pRoot), STG_OK);
    std::unique_ptr<CompoundStream> p;
    ASSERT_EQ(pRoot->CreateStream(u"r9", CREATE_W, p), STG_OK);
    p.reset();
    ASSERT_EQ(pRoot->CreateStream(u"r4", CREATE_W, p), STG_OK);  // replaced
    p.reset();
    ASSERT_EQ(pRoot->Close(), STG_OK);
  }
  // An independent reader follows the tree.
  const std::string sPython = OleReader();
  ASSERT_FALSE(sPython.empty());
  std::string sOut;
  ASSERT_EQ(RunProgram({sPython, "-c",
                        "import olefile,sys\n"
                        "o=olefile.OleFileIO(sys.argv[1])\n"
                        "print(len(o.listdir()), o.openstream('Sub/s2999').read().decode())\n",
                        sPath},
                       &sOut),
            0)
      << sOut;
  EXPECT_EQ(sOut, "3006 s2999\n");
}
