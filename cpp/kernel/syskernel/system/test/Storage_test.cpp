// Tests of the structured storages: the stamps of created storages (checked
// by an independent reader as well), nested storages and reopened streams,
// the write buffer and the current stream, the medium-full tolerance, the
// failures with their message-stack entries, and the element iterator.
#include "kernel/syskernel/system/Storage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/File.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "platform/storage/CompoundFile.h"
#include "tests/support/OleCheck.h"
#include "tests/support/TestApplic.h"

namespace {

namespace stg = platform::storage;
using kalvtest::ExpectFileError;
using kalvtest::OleReader;
using kalvtest::RunProgram;
using kalvtest::StackEntries;
using kalvtest::StackEntry;

FileType g_ModelLikeType(".KSM", 1, "Vexel ++ Model", "25.0", nullptr);
FileType g_OtherType(".KSO", 0, "Sheet Data", "3.1", nullptr);

constexpr uint32_t CREATE_RW = 4114;  // create, exclusive, read-write
constexpr uint32_t CREATE_W = 4113;   // create, exclusive, write
constexpr uint32_t REOPEN_W = 17;     // exclusive, write
constexpr uint32_t OPEN_R = 16;       // exclusive, read

// Size of a stream as the document holds it now (pending bytes excluded).
uint64_t StoredSize(Storage& r, const char16_t* pwName) {
  std::unique_ptr<stg::CompoundEnum> p;
  EXPECT_EQ(r.pCompound()->EnumElements(p), stg::STG_OK);
  stg::ElementStat st;
  while (p && p->Next(st) == stg::STG_OK)
    if (st.sName == pwName) return st.w8Size;
  ADD_FAILURE() << "no such stream";
  return 0;
}

std::string Texts(const std::vector<StackEntry>& a) {
  std::string s;
  for (const StackEntry& e : a) s += e.sModule + ":" + std::to_string(e.iLine) + ":" + e.sText + "\n";
  return s;
}

class StorageTest : public kalvtest::KalvTest {
 protected:
  void TearDown() override {
    StgStream::SetMediumFullTolerance(0);
    stg::SetMediumLimitForTests(0);
    kalvtest::KalvTest::TearDown();
  }
  std::string Path(const char* pc) { return sPath(pc); }

  // A model file: root streams "Info" and "Data", sub-storage "Part_0"
  // (type "Part", version 3.0, clipboard format 7) with a stream written,
  // released and reopened for writing, and inside it "Part_0_0" with a stream.
  void WriteModel(const std::string& sFile) {
    Storage root(sFile.c_str(), CREATE_RW, 1, 12);
    StgStream info(root, "Info", CREATE_W, 1);
    info.Write("info", 4);
    info.Close();
    StgStream data(root, "Data", CREATE_W, 1);
    data.Write("root data", 9);
    const ApplicVersion v(3, 0);
    Storage part(root, "Part_0", CREATE_RW, 1, "Part", &v, 7);
    StgStream partData(part, "Part_0d", CREATE_W, 1);
    partData.Close();
    Storage inner(part, "Part_0_0", CREATE_RW, 1, "Part", &v, 7);
    StgStream innerData(inner, "Part_0_0d", CREATE_W, 1);
    innerData.Write("inner", 5);
    partData.Open(part, "Part_0d", REOPEN_W, 0);
    partData.Write("part data", 9);
  }
};

}  // namespace

TEST_F(StorageTest, CreatedFileCarriesClassAndUserTypeForAnIndependentReader) {
  const std::string sPython = OleReader();
  ASSERT_FALSE(sPython.empty()) << "python3-olefile is needed (tools/install-deps.sh)";
  const std::string sFile = Path("model.ksm");
  WriteModel(sFile);
  const char* pcScript =
      "import olefile,struct,sys\n"
      "o=olefile.OleFileIO(sys.argv[1])\n"
      "for e in sorted(o.listdir(streams=True,storages=True)): print(repr('/'.join(e)))\n"
      "print(o.root.clsid, o.getclsid('Part_0'), o.getclsid('Part_0/Part_0_0'))\n"
      "def usertype(path):\n"
      "  d=o.openstream(path).read()\n"
      "  n=struct.unpack_from('<I',d,28)[0]\n"
      "  ansi=d[32:32+n-1].decode('cp1252')\n"
      "  m,cf=struct.unpack_from('<II',d,32+n)\n"
      "  return ansi, cf if m==0xffffffff else None\n"
      "print(repr(usertype(['\\x01CompObj'])))\n"
      "print(repr(usertype(['Part_0','\\x01CompObj'])))\n"
      "print(o.openstream(['Part_0','Part_0d']).read().decode(), o.openstream(['Data']).read().decode())\n";
  std::string sOut;
  ASSERT_EQ(RunProgram({sPython, "-c", pcScript, sFile}, &sOut), 0) << sOut;
  EXPECT_EQ(sOut,
            "'\\x01CompObj'\n'Data'\n'Info'\n'Part_0'\n'Part_0/\\x01CompObj'\n'Part_0/Part_0_0'\n"
            "'Part_0/Part_0_0/\\x01CompObj'\n'Part_0/Part_0_0/Part_0_0d'\n'Part_0/Part_0d'\n"
            "0FF9E4D0-4E5A-11D4-981D-0060080B6B72 0FF9E4D0-4E5A-11D4-981D-0060080B6B72 "
            "0FF9E4D0-4E5A-11D4-981D-0060080B6B72\n"
            "('KALVTEST\\nVexel ++ Model\\n25.0\\n', 12)\n"
            "('KALVTEST\\nPart\\n3.0\\n', 7)\n"
            "part data root data\n");
}

TEST_F(StorageTest, ReopenedStoragesReadTheirStamps) {
  const std::string sFile = Path("model.ksm");
  WriteModel(sFile);
  Storage root(sFile.c_str(), OPEN_R, 0);
  EXPECT_STREQ(root.rTypeName().pcStr(), "Vexel ++ Model");
  EXPECT_STREQ(root.rVersion().pcStr(), "25.0");
  EXPECT_EQ(root.w2ClipFormat(), 12);
  EXPECT_EQ(root.pFileType(), &g_ModelLikeType);
  // The given type name is replaced by the stored one.
  Storage part(root, "Part_0", OPEN_R, 0, "given", nullptr);
  EXPECT_STREQ(part.rTypeName().pcStr(), "Part");
  EXPECT_STREQ(part.rVersion().pcStr(), "3.0");
  EXPECT_EQ(part.w2ClipFormat(), 7);
  StgStream s(part, "Part_0d", OPEN_R, 0);
  char ac[9];
  s.Read(ac, 9);
  EXPECT_EQ(std::string(ac, 9), "part data");
  EXPECT_EQ(s.Tell(), 9u);
  s.Seek(5);
  s.Read(ac, 4);
  EXPECT_EQ(std::string(ac, 4), "data");

  EXPECT_EQ(root.bStorageExists("Part_0", OPEN_R), 0);  // open already
  EXPECT_EQ(part.bStorageExists("Part_0_0", OPEN_R), 1);
  EXPECT_EQ(part.bStorageExists("missing", OPEN_R), 0);

  const ApplicVersion v = Storage::FileVersion(root.rFileName());
  EXPECT_EQ(v.w2Major(), 0) << "the open file denies other readers that deny writing";
}

TEST_F(StorageTest, FileVersionFromTheUserType) {
  WriteModel(Path("model.ksm"));
  { Storage other(Path("sheet.kso").c_str(), CREATE_RW, 1); }
  kalvtest::FileWrite(Path("plain.ksm"), "no compound file");
  FileName f;
  f.Set(Path("model.ksm").c_str());
  ApplicVersion v = Storage::FileVersion(f);
  EXPECT_EQ(v.w2Major(), 25);
  EXPECT_EQ(v.w2Minor(), 0);
  for (const char* pc : {"sheet.kso", "plain.ksm", "missing.ksm"}) {
    SCOPED_TRACE(pc);
    f.Set(Path(pc).c_str());
    EXPECT_EQ(Storage::FileVersion(f).w2Major(), 0);
  }
  EXPECT_TRUE(StackEntries().empty());
}

TEST_F(StorageTest, PlainUserTypeAndOlderCompObjRecords) {
  const std::string sFile = Path("model.ksm");
  {
    std::unique_ptr<stg::CompoundStorage> pRoot, pPlain, pOld;
    ASSERT_EQ(stg::StgCreateDocfile(sFile.c_str(), CREATE_RW, pRoot), stg::STG_OK);
    ASSERT_EQ(pRoot->CreateStorage(u"plain", CREATE_RW, pPlain), stg::STG_OK);
    ASSERT_EQ(stg::WriteFmtUserTypeStg(*pPlain, 3, u"Vexel++ Structured Storage 1.0"), stg::STG_OK);
    // An older writer: the ANSI user type only, no Unicode part.
    ASSERT_EQ(pRoot->CreateStorage(u"old", CREATE_RW, pOld), stg::STG_OK);
    std::unique_ptr<stg::CompoundStream> p;
    ASSERT_EQ(pOld->CreateStream(u"\001CompObj", CREATE_W, p), stg::STG_OK);
    const std::string sType = "Other\nOld Part\n2.5\n";
    std::string s(12, '\0');
    s.replace(0, 12, "\x01\x00\xFE\xFF\x03\x0A\x00\x00\xFF\xFF\xFF\xFF", 12);
    s += std::string(16, '\0');
    const uint32_t n = static_cast<uint32_t>(sType.size() + 1);
    s.append(reinterpret_cast<const char*>(&n), 4);
    s += sType;
    s += '\0';
    s += std::string("\xFF\xFF\xFF\xFF\x09\x00\x00\x00", 8);
    uint32_t w = 0;
    ASSERT_EQ(p->Write(s.data(), static_cast<uint32_t>(s.size()), &w), stg::STG_OK);
    ASSERT_EQ(pRoot->Close(), stg::STG_OK);
  }
  Storage root(sFile.c_str(), OPEN_R, 0);
  Storage plain(root, "plain", OPEN_R, 0, "given", nullptr);
  EXPECT_STREQ(plain.rTypeName().pcStr(), "given");
  EXPECT_STREQ(plain.rVersion().pcStr(), "");
  EXPECT_EQ(plain.w2ClipFormat(), 3);
  Storage old(root, "old", OPEN_R, 0, "given", nullptr);
  EXPECT_STREQ(old.rTypeName().pcStr(), "Old Part");
  EXPECT_STREQ(old.rVersion().pcStr(), "2.5");
  EXPECT_EQ(old.w2ClipFormat(), 9);
}

TEST_F(StorageTest, WriteBufferOf1024Bytes) {
  Storage root(Path("buffer.kso").c_str(), CREATE_RW, 1);
  StgStream s(root, "s", CREATE_W, 1);
  const std::string s1000(1000, 'a'), s24(24, 'b');
  s.Write(s1000.data(), 1000);
  s.Write(s24.data(), 24);
  EXPECT_EQ(s.w4Pending(), 1024u);
  EXPECT_EQ(StoredSize(root, u"s"), 0u);
  s.Write("c", 1);
  EXPECT_EQ(s.w4Pending(), 1u);
  EXPECT_EQ(StoredSize(root, u"s"), 1024u);
  // A large write goes out directly after the pending bytes.
  const std::string s2000(2000, 'd');
  s.Write(s2000.data(), 2000);
  EXPECT_EQ(s.w4Pending(), 0u);
  EXPECT_EQ(StoredSize(root, u"s"), 3025u);
  s.Write("e", 1);
  s.MakeCurrent();  // the flush of the object streams
  EXPECT_EQ(StoredSize(root, u"s"), 3026u);
}

TEST_F(StorageTest, AnotherStreamsOperationWritesThePendingBytesFirst) {
  Storage root(Path("current.kso").c_str(), CREATE_RW, 1);
  StgStream b(root, "b", CREATE_RW, 1);
  b.Write("bbbb", 4);
  b.Seek(0);
  StgStream a(root, "a", CREATE_W, 1);
  a.Write("pending", 7);
  EXPECT_EQ(StgStream::pCurrent(), &a);
  EXPECT_EQ(StoredSize(root, u"a"), 0u);
  char ac[4];
  b.Read(ac, 4);
  EXPECT_EQ(StoredSize(root, u"a"), 7u);
  EXPECT_EQ(a.w4Pending(), 0u);
  EXPECT_EQ(StgStream::pCurrent(), &b);
  // Closing any stream writes the current one's bytes and clears it.
  a.Write("more", 4);
  b.Close();
  EXPECT_EQ(StgStream::pCurrent(), nullptr);
  EXPECT_EQ(StoredSize(root, u"a"), 11u);
}

// Reads take the stream's bytes in blocks ahead of the caller; positions,
// seeks and writes after a read still act at the caller's place.
TEST_F(StorageTest, ReadAheadKeepsTheCallersPosition) {
  Storage root(Path("ahead.kso").c_str(), CREATE_RW, 1);
  StgStream s(root, "s", CREATE_RW, 1);
  std::string sAll(100000, '\0');
  for (size_t i = 0; i < sAll.size(); ++i) sAll[i] = static_cast<char>('a' + i % 23);
  s.Write(sAll.data(), static_cast<uint32_t>(sAll.size()));
  s.Seek(0);
  char ac[8] = {};
  s.Read(ac, 4);
  EXPECT_EQ(std::string(ac, 4), sAll.substr(0, 4));
  EXPECT_EQ(s.Tell(), 4u);
  std::string sBig(70000, '\0');  // more than a block: partly from the block, the rest directly
  s.Read(sBig.data(), 70000);
  EXPECT_EQ(sBig, sAll.substr(4, 70000));
  EXPECT_EQ(s.Tell(), 70004u);
  s.Seek(10);
  s.Read(ac, 4);
  EXPECT_EQ(std::string(ac, 4), sAll.substr(10, 4));
  // A write after a read lands right after the bytes read.
  s.Write("XY", 2);
  EXPECT_EQ(s.Tell(), 16u);
  s.Seek(12);
  s.Read(ac, 6);
  EXPECT_EQ(std::string(ac, 6), sAll.substr(12, 2) + "XY" + sAll.substr(16, 2));
  // The last bytes, then a read past the end is the read error.
  s.Seek(99996);
  s.Read(ac, 4);
  EXPECT_EQ(std::string(ac, 4), sAll.substr(99996, 4));
  ExpectFileError([&] { s.Read(ac, 1); }, FILE_ERR_READ);
}

TEST_F(StorageTest, MediumFullTolerance) {
  stg::SetMediumLimitForTests(1500);
  Storage root(Path("full.kso").c_str(), CREATE_RW, 1);
  StgStream s(root, "s", CREATE_W, 1);
  const std::string s2000(2000, 'x');
  StgStream::SetMediumFullTolerance(1);
  s.Write(s2000.data(), 2000);
  EXPECT_EQ(StgStream::bMediumFull(), 1);
  EXPECT_TRUE(StackEntries().empty());
  StgStream::SetMediumFullTolerance(0);
  EXPECT_EQ(StgStream::bMediumFull(), 0);
  const StackEntry e = ExpectFileError([&] { s.Write(s2000.data(), 2000); }, FILE_ERR_WRITE);
  EXPECT_EQ(e.sModule, "StgStream");
  EXPECT_EQ(e.iLine, 387);
  EXPECT_EQ(e.sText, "stream write error");
}

TEST_F(StorageTest, ThrownTextsComeBeforeAnyMessage) {
  auto Thrown = [](const std::string& sPath, int iCreate) -> std::string {
    try {
      Storage s(sPath.c_str(), OPEN_R, iCreate);
    } catch (const char* pc) {
      return pc;
    }
    return "nothing thrown";
  };
  EXPECT_EQ(Thrown(Path("missing.ksm"), 0), "file not found");
  EXPECT_EQ(Thrown(Path("nodir/missing.ksm"), 0), "file not found");
  EXPECT_EQ(Thrown(Path("model.unknown"), 1), "illegal filetype!");
  EXPECT_EQ(Thrown(Path("bad*name.ksm"), 1), "illegal filename!");
  EXPECT_TRUE(StackEntries().empty());
}

TEST_F(StorageTest, OpenFailuresPushCodeAndOperation) {
  WriteModel(Path("model.ksm"));
  kalvtest::FileWrite(Path("plain.ksm"), "not a compound file");
  Storage root(Path("model.ksm").c_str(), OPEN_R, 0);
  struct Case {
    const char* pcWhat;
    std::function<void()> fn;
    std::string sExpected;
  };
  StgStream s;
  const std::string sDir = sTempDir();
  const Case aCases[] = {
      {"sub-storage", [&] { Storage x(root, "missing", OPEN_R, 0, "t", nullptr); },
       "Storage:335:can't open storage on file 'missing'\nStorage:1208:error code 'STG_E_FILENOTFOUND'\n"},
      {"stream", [&] { s.Open(root, "Nothing", OPEN_R, 0); },
       "Storage:569:can't open storage on file 'Nothing'\nStorage:1208:error code 'STG_E_FILENOTFOUND'\n"},
      {"write access in a read-only file", [&] { Storage x(root, "Part_0", CREATE_RW, 1, "t", nullptr); },
       "Storage:335:can't open storage on file 'Part_0'\nStorage:1211:error code 'STG_E_ACCESSDENIED'\n"},
      {"existing file without create flag", [&] { Storage x(Path("model.ksm").c_str(), 0x12, 1); },
       "Storage:388:can't open storage on file '" + sDir +
           "/model.ksm'\nStorage:1221:error code 'STG_E_FILEALREADYEXISTS'\n"},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pcWhat);
    std::vector<StackEntry> a;
    Exception* p = kalvtest::pRaisedBy([&] {
      try {
        c.fn();
      } catch (Exception*) {
        a = StackEntries();
        throw;
      }
    });
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->iKind(), EXC_FILE);
    EXPECT_EQ(p->iDetail(), FILE_ERR_OPEN);
    EXPECT_EQ(Texts(a), c.sExpected);
    rMsgStack().Clear();
  }
  EXPECT_EQ(StgStream::pCurrent(), nullptr) << "a stream whose open failed is not current";
}

TEST_F(StorageTest, FileThatIsNoCompoundFileIsReportedFirst) {
  kalvtest::FileWrite(Path("plain.ksm"), "not a compound file");
  rApp().bErrorContinue = true;
  std::vector<StackEntry> a;
  Exception* p = kalvtest::pRaisedBy([&] {
    try {
      Storage x(Path("PLAIN.KSM").c_str(), OPEN_R, 0);
    } catch (Exception*) {
      a = StackEntries();
      throw;
    }
  });
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->iDetail(), FILE_ERR_OPEN);
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_EQ(rApp().vErrors[0].sModule, "Storage");
  EXPECT_EQ(rApp().vErrors[0].iLine, 368);
  EXPECT_EQ(rApp().vErrors[0].sText, "bad precondition : not a structured storage file");
  ASSERT_GE(a.size(), 2u);
  EXPECT_EQ(a[1].sText, "error code 'STG_E_FILEALREADYEXISTS'");
  rMsgStack().Clear();
}

TEST_F(StorageTest, StreamFailuresAfterItsFileWasClosed) {
  StgStream s;
  {
    Storage root(Path("short.kso").c_str(), CREATE_RW, 1);
    s.Open(root, "s", CREATE_RW, 1);
    s.Write("abc", 3);
    s.Seek(0);
    char ac[4];
    StackEntry e = ExpectFileError([&] { s.Read(ac, 4); }, FILE_ERR_READ);  // fewer bytes than asked
    EXPECT_EQ(e.iLine, 258);
    EXPECT_EQ(e.sText, "stream read error");
  }
  EXPECT_EQ(s.pStorage(), nullptr);
  StackEntry e = ExpectFileError([&] { s.Seek(1); }, FILE_ERR_SEEK);
  EXPECT_EQ(e.iLine, 305);
  e = ExpectFileError([&] { s.Tell(); }, FILE_ERR_SEEK);
  EXPECT_EQ(e.iLine, 286);
  e = ExpectFileError([&] { s.Commit(); }, FILE_ERR_OPEN);
  EXPECT_EQ(e.sModule, "StgStream");
  EXPECT_EQ(e.iLine, 190);
  EXPECT_EQ(e.sText, "stream commit error on file ");
}

TEST_F(StorageTest, SubStorageOutlivingItsFile) {
  auto pRoot = std::make_unique<Storage>(Path("outlived.kso").c_str(), CREATE_RW, 1);
  Storage sub(*pRoot, "sub", CREATE_RW, 1, "Sub", nullptr);
  pRoot.reset();
  std::vector<StackEntry> a;
  Exception* p = kalvtest::pRaisedBy([&] {
    try {
      StorageIterator it(sub);
    } catch (Exception*) {
      a = StackEntries();
      throw;
    }
  });
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->iDetail(), FILE_ERR_OPEN);
  EXPECT_EQ(Texts(a), "Storage:703:can't open storage on file 'Storage'\nStorage:1233:error code 'STG_E_REVERTED'\n");
  rMsgStack().Clear();
  EXPECT_EQ(sub.bStorageExists("x", OPEN_R), 0);
}

TEST_F(StorageTest, FailedWriteOfTheFileIsReported) {
  std::filesystem::create_directory(Path("gone"));
  const std::string sFile = Path("gone/lost.kso");
  {
    auto pRoot = std::make_unique<Storage>(sFile.c_str(), CREATE_RW, 1);
    StgStream s(*pRoot, "s", CREATE_W, 1);
    s.Write("data", 4);
    std::filesystem::remove_all(Path("gone"));
    const StackEntry e = ExpectFileError([&] { pRoot->Commit(); }, FILE_ERR_OPEN);
    EXPECT_EQ(e.sText, "can't commit storage on file '" + sFile + "'");
    rApp().vShown.clear();
    pRoot.reset();  // cannot raise: shows the report
  }
  ASSERT_EQ(rApp().vShown.size(), 1u);
  EXPECT_EQ(rApp().vShown[0].eKind, kalvtest::ShownMessage::MSGSTACK);
  EXPECT_EQ(Texts(rApp().vShown[0].vStack),
            "Storage:720:can't commit storage on file '" + sFile +
                "'\nStorage:1209:error code 'STG_E_PATHNOTFOUND'\n");
  EXPECT_TRUE(StackEntries().empty());
}

TEST_F(StorageTest, IteratorPassesOverReservedAndUnusualNames) {
  const std::string sFile = Path("walk.kso");
  {
    Storage root(sFile.c_str(), CREATE_RW, 1);
    Storage sub(root, "Sub_1", CREATE_RW, 1, "Sub Type", nullptr);
    StgStream s1(root, "\x05Props", CREATE_W, 1);
    StgStream s2(root, "\xC4nderung", CREATE_W, 1);  // first character 196 in code page 1252
    StgStream s3(root, "Data", CREATE_W, 1);
  }
  Storage root(sFile.c_str(), OPEN_R, 0);
  std::vector<std::string> aSeen;
  for (StorageIterator it(root); !it.bAtEnd(); it.Next()) {
    aSeen.push_back(std::to_string(it.eKind()) + " " + it.rName().pcStr() + " [" + it.sElementTypeName().pcStr() +
                    "]");
  }
  EXPECT_EQ(aSeen, (std::vector<std::string>{"2 Data []", "1 Sub_1 [Sub Type]"}));
}
