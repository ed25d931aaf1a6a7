// Message constants, pools and message files.
#include "kernel/syskernel/system/MsgConst.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/FileName.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/system/XError.h"
#include "platform/os/Path.h"
#include "tests/support/TestApplic.h"

// A constant that joins its pool before the pool's own initialiser has run.
extern MsgConstPool MsgTestPoolLate;
MSG_CONST_POOL(MsgTestPoolLate, MsgTestLateA, "late a");
MSG_POOL(MsgTestPoolLate, "MsgTestLate");

MSG_POOL(MsgTestPool, "MsgTest");
MSG_CONST_POOL(MsgTestPool, MsgTestHello, "Hello");
MSG_CONST_POOL(MsgTestPool, MsgTestOther, "Other");

MSG_POOL(MsgTestPoolWrite, "MsgTestWrite");
MSG_CONST_POOL(MsgTestPoolWrite, K1, "abc");
MSG_CONST_POOL(MsgTestPoolWrite, Key2, "");

MSG_CONST(MsgTestGlobal, "in the default pool");

namespace {

using kalvtest::StackEntry;

// Byte builders of the binary message file.
std::string U32(uint32_t w) {
  return {static_cast<char>(w >> 24), static_cast<char>(w >> 16), static_cast<char>(w >> 8), static_cast<char>(w)};
}
std::string BStr(const std::string& s) {
  std::string r = U32(static_cast<uint32_t>(s.size())) + s;
  while (r.size() % 4) r += '\0';
  return r;
}
std::string BinaryFile(const std::vector<std::pair<std::string, std::string>>& vEntries) {
  std::string s = U32(static_cast<uint32_t>(vEntries.size()));
  for (const auto& [sKey, sText] : vEntries) s += BStr(sKey) + BStr(sText);
  return s;
}

class MsgConstTest : public kalvtest::KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    for (MsgConst* p : aTestConsts) vSaved.emplace_back(p->pcMsg());
  }
  void TearDown() override {
    for (size_t i = 0; i < std::size(aTestConsts); ++i) aTestConsts[i]->SetMsg(vSaved[i].c_str());
    KalvTest::TearDown();
  }
  void FileWrite(const std::string& sName, const std::string& sBytes) {
    std::ofstream os(sPath(sName), std::ios::binary);
    os << sBytes;
  }
  std::string FileRead(const std::string& sName) {
    std::ifstream is(sPath(sName), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
  }
  // The program form of a path in the test's directory.
  std::string sProgramPath(const std::string& sName) { return platform::os::ProgramPathText(sPath(sName)); }
  static Exception* pRaisedBy(const std::function<void()>& fn) { return kalvtest::pRaisedBy(fn); }

  MsgConst* const aTestConsts[5] = {&MsgTestHello, &MsgTestOther, &K1, &Key2, &MsgTestLateA};
  std::vector<std::string> vSaved;
};

// ---------------------------------------------------------------------------
// Constants and pools

TEST_F(MsgConstTest, ConstantsJoinTheirPoolsInDefinitionOrder) {
  EXPECT_STREQ(MsgTestHello.pcKey(), "MsgTestHello");
  EXPECT_STREQ(MsgTestHello, "Hello");
  EXPECT_EQ(MsgTestHello.pPool(), &MsgTestPool);
  EXPECT_EQ(MsgTestPool.w4Count(), 2u);
  EXPECT_EQ(MsgTestPool.pFirst(), &MsgTestHello);
  EXPECT_EQ(MsgTestHello.pNextInPool(), &MsgTestOther);
  EXPECT_EQ(MsgTestPool.pLast(), &MsgTestOther);
  EXPECT_EQ(MsgTestGlobal.pPool(), &rMsgConstPoolGlobal());
  EXPECT_EQ(pMsgConstFind(&rMsgConstPoolGlobal(), "ErrInternalIllegal"), &ErrInternalIllegal);
}

TEST_F(MsgConstTest, PoolBuiltAfterItsConstantKeepsIt) {
  EXPECT_EQ(pMsgConstPoolFind("MsgTestLate", false), &MsgTestPoolLate);
  EXPECT_EQ(MsgTestPoolLate.w4Count(), 1u);
  EXPECT_EQ(pMsgConstFind(&MsgTestPoolLate, "MsgTestLateA"), &MsgTestLateA);
}

TEST_F(MsgConstTest, PoolMadeAtRunTimeStartsEmptyAtTheHead) {
  MsgConstPool* pPool = MsgConstPoolCreate("MsgTestRunTime");
  ASSERT_NE(pPool, nullptr);
  EXPECT_EQ(MsgConstPool::pListFirst(), pPool);
  EXPECT_EQ(pPool->w4Count(), 0u);
  EXPECT_EQ(pPool->pFirst(), nullptr);
  EXPECT_EQ(pMsgConstPoolFind("MsgTestRunTime", false), pPool);
}

TEST_F(MsgConstTest, KeysAreUniqueInEveryPool) {
  size_t nPools = 0;
  for (MsgConstPool* pPool = MsgConstPool::pListFirst(); pPool; pPool = pPool->pNext()) {
    ++nPools;
    std::set<std::string> setKeys;
    uint32_t w4Count = 0;
    for (MsgConst* p = pPool->pFirst(); p; p = p->pNextInPool()) {
      ++w4Count;
      EXPECT_TRUE(setKeys.insert(p->pcKey()).second) << "pool " << pPool->pcName() << ": key " << p->pcKey();
      EXPECT_EQ(p->pPool(), pPool);
    }
    EXPECT_EQ(w4Count, pPool->w4Count()) << pPool->pcName();
  }
  EXPECT_GE(nPools, 4u);
}

TEST_F(MsgConstTest, PoolLookupIsExactAndCanReport) {
  EXPECT_EQ(pMsgConstPoolFind("Global", false), &rMsgConstPoolGlobal());
  EXPECT_EQ(pMsgConstPoolFind("global", false), nullptr);
  EXPECT_EQ(pMsgConstFind(&MsgTestPool, "msgtesthello"), nullptr);
  EXPECT_TRUE(rApp().vErrors.empty());

  Exception* pExc = pRaisedBy([] { pMsgConstPoolFind("NoSuchPool", true); });
  ASSERT_NE(pExc, nullptr);
  EXPECT_EQ(pExc->iKind(), EXC_INTERNAL);
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_EQ(rApp().vErrors[0].sModule, "MsgConst");
  EXPECT_EQ(rApp().vErrors[0].iLine, 732);
  EXPECT_EQ(rApp().vErrors[0].sText, "bad precondition : illegal message pool name");

  rApp().bErrorContinue = true;
  EXPECT_EQ(pMsgConstPoolFind("NoSuchPool", true), nullptr);
}

TEST_F(MsgConstTest, DumpPrintsKeyAndText) {
  const std::string s = kalvtest::DebugPrintCapture([] { MsgTestHello.Dump(); });
  EXPECT_EQ(s, "# MsgConst\n_pcKey  :MsgTestHello\n_pcMsg  :Hello\n");
}

TEST_F(MsgConstTest, AutomationHooksAreCalledWhenInstalled) {
  void* pOut = &pOut;
  EXPECT_LT(MsgTestHello.AutomationObjectGet(nullptr, &pOut), 0);  // no automation layer
  EXPECT_EQ(pOut, nullptr);

  static std::vector<std::pair<MsgConst*, int32_t>> vCalls;
  static std::vector<MsgConst*> vReleased;
  vCalls.clear();
  vReleased.clear();
  MsgConstAutomationHookSet([](MsgConst* p, const void*, int32_t iCreate, void** pp) -> int32_t {
    vCalls.emplace_back(p, iCreate);
    *pp = p;
    return 0;
  });
  MsgConstReleaseHookSet([](MsgConst* p) { vReleased.push_back(p); });
  EXPECT_EQ(MsgTestHello.AutomationObjectGet(nullptr, &pOut), 0);
  EXPECT_EQ(MsgTestOther.AutomationObjectQuery(nullptr, &pOut), 0);
  MsgTestHello.AutomationObjectRelease();
  MsgConstAutomationHookSet(nullptr);
  MsgConstReleaseHookSet(nullptr);
  EXPECT_EQ(vCalls, (std::vector<std::pair<MsgConst*, int32_t>>{{&MsgTestHello, 1}, {&MsgTestOther, 0}}));
  EXPECT_EQ(vReleased, (std::vector<MsgConst*>{&MsgTestHello}));
}

// ---------------------------------------------------------------------------
// Binary message files

TEST_F(MsgConstTest, BinaryFileReplacesKnownKeys) {
  FileWrite("t.msg", BinaryFile({{"MsgTestHello", "Hallo Welt"}, {"MsgTestNew", "neu"}, {"MsgTestOther", ""}}));
  const uint32_t w4Count = MsgTestPool.w4Count();

  ReplFromBinary(&MsgTestPool, sProgramPath("t.msg").c_str());

  EXPECT_STREQ(MsgTestHello, "Hallo Welt");
  EXPECT_STREQ(MsgTestOther, "");
  EXPECT_EQ(MsgTestPool.w4Count(), w4Count);  // unknown keys are skipped
  EXPECT_EQ(pMsgConstFind(&MsgTestPool, "MsgTestNew"), nullptr);
  EXPECT_TRUE(rMsgStack().bIsEmpty());
}

TEST_F(MsgConstTest, BinaryMergeAppendsUnknownKeys) {
  MsgConstPool* pPool = MsgConstPoolCreate("MsgTestMergeBin");
  FileWrite("m.msg", BinaryFile({{"A", "1"}, {"B", "2"}, {"A", "3"}}));
  MergeFromBinary(pPool, sProgramPath("m.msg").c_str());
  ASSERT_EQ(pPool->w4Count(), 2u);
  MsgConst* pA = pMsgConstFind(pPool, "A");
  ASSERT_NE(pA, nullptr);
  EXPECT_STREQ(pA->pcMsg(), "3");  // the later entry replaced the appended one
  EXPECT_STREQ(pMsgConstFind(pPool, "B")->pcMsg(), "2");
  EXPECT_EQ(pA->pPool(), pPool);
}

TEST_F(MsgConstTest, WriteBinaryIsByteExact) {
  WriteBinary(&MsgTestPoolWrite, sProgramPath("w.ori").c_str());
  const std::string sExpected = U32(2) + U32(2) + std::string("K1\0\0", 4) + U32(3) + std::string("abc\0", 4) +
                                U32(4) + "Key2" + U32(0);
  EXPECT_EQ(FileRead("w.ori"), sExpected);
}

TEST_F(MsgConstTest, FailedWriteLeavesNoPartialFile) {
  // The target cannot be replaced (it is a directory): nothing is left behind.
  std::filesystem::create_directories(sPath("busy.ori"));
  Exception* pExc = pRaisedBy([&] { WriteBinary(&MsgTestPoolWrite, sProgramPath("busy.ori").c_str()); });
  ASSERT_NE(pExc, nullptr);
  EXPECT_EQ(pExc->iKind(), EXC_FILE);
  EXPECT_TRUE(std::filesystem::is_directory(sPath("busy.ori")));
  EXPECT_FALSE(std::filesystem::exists(sPath("busy.ori.tmp")));
  // A directory that does not exist: an open error, no file.
  pExc = pRaisedBy([&] { WriteAscii(&MsgTestPoolWrite, sProgramPath("nodir/x.txt").c_str()); });
  ASSERT_NE(pExc, nullptr);
  EXPECT_EQ(pExc->iDetail(), FILE_ERR_OPEN);
  EXPECT_FALSE(std::filesystem::exists(sPath("nodir")));
}

TEST_F(MsgConstTest, BinaryKeysUpTo512Bytes) {
  const std::string sKey512(512, 'k');
  FileWrite("k512.msg", BinaryFile({{sKey512, "long key"}}));
  MsgConstPool* pPool = MsgConstPoolCreate("MsgTestLongKeys");
  MergeFromBinary(pPool, sProgramPath("k512.msg").c_str());
  ASSERT_NE(pMsgConstFind(pPool, sKey512.c_str()), nullptr);

  FileWrite("k513.msg", BinaryFile({{std::string(513, 'k'), "too long"}}));
  Exception* pExc = pRaisedBy([&] { MergeFromBinary(pPool, sProgramPath("k513.msg").c_str()); });
  ASSERT_NE(pExc, nullptr);
  EXPECT_EQ(pExc->iKind(), EXC_FILE);
  EXPECT_EQ(pExc->iDetail(), FILE_ERR_READ);
  EXPECT_EQ(pPool->w4Count(), 1u);
  EXPECT_FALSE(rMsgStack().bIsEmpty());
}

TEST_F(MsgConstTest, BinaryTextsUpTo2048Bytes) {
  FileWrite("t2048.msg", BinaryFile({{"MsgTestHello", std::string(2048, 't')}}));
  ReplFromBinary(&MsgTestPool, sProgramPath("t2048.msg").c_str());
  EXPECT_EQ(std::strlen(MsgTestHello), 2048u);
  FileWrite("t2049.msg", BinaryFile({{"MsgTestHello", std::string(2049, 'u')}}));
  EXPECT_NE(pRaisedBy([&] { ReplFromBinary(&MsgTestPool, sProgramPath("t2049.msg").c_str()); }), nullptr);
  EXPECT_EQ(std::strlen(MsgTestHello), 2048u);
}

TEST_F(MsgConstTest, TruncatedBinaryFileIsAReadError) {
  std::string s = BinaryFile({{"MsgTestHello", "first"}, {"MsgTestOther", "second"}});
  s.resize(s.size() - 6);
  FileWrite("cut.msg", s);
  Exception* pExc = pRaisedBy([&] { ReplFromBinary(&MsgTestPool, sProgramPath("cut.msg").c_str()); });
  ASSERT_NE(pExc, nullptr);
  EXPECT_EQ(pExc->iKind(), EXC_FILE);
  EXPECT_STREQ(MsgTestHello, "first");
  EXPECT_STREQ(MsgTestOther, "Other");
}

TEST_F(MsgConstTest, MissingBinaryFileIsAnOpenError) {
  Exception* pExc = pRaisedBy([&] { ReplFromBinary(&MsgTestPool, sProgramPath("none.msg").c_str()); });
  ASSERT_NE(pExc, nullptr);
  EXPECT_EQ(pExc->iKind(), EXC_FILE);
  EXPECT_EQ(pExc->iDetail(), FILE_ERR_OPEN);
}

// ---------------------------------------------------------------------------
// Text message files

TEST_F(MsgConstTest, TextFileReplacesKnownKeysAndReportsUnknownOnes) {
  FileWrite("t.txt",
            "  MsgTestHello:\"Hi\\tthere \\\"you\\\"\"\n"
            "\n"
            "MsgTestNope:\"unknown\"\n"
            "MsgTestOther:\"line\\none\\\\two\"\n");
  const uint32_t w4Count = MsgTestPool.w4Count();
  const std::string sPrint = kalvtest::DebugPrintCapture(
      [&] { MsgTestPool.ReplFromAscii(sProgramPath("t.txt").c_str()); });
  EXPECT_STREQ(MsgTestHello, "Hi\tthere \"you\"");
  EXPECT_STREQ(MsgTestOther, "line\none\\two");
  EXPECT_EQ(MsgTestPool.w4Count(), w4Count);
  EXPECT_EQ(sPrint, "MsgConstPool::ReplFromAscii - MsgTestNope not found\n");
}

TEST_F(MsgConstTest, TextMergeAppendsUnknownKeys) {
  MsgConstPool* pPool = MsgConstPoolCreate("MsgTestMergeText");
  FileWrite("m.txt", "New1:\"eins\"\r\nNew2:\"zwei\"");  // CR LF lines, no line end at the end
  MergeFromAscii(pPool, sProgramPath("m.txt").c_str());
  ASSERT_EQ(pPool->w4Count(), 2u);
  EXPECT_STREQ(pMsgConstFind(pPool, "New1")->pcMsg(), "eins");
  EXPECT_STREQ(pMsgConstFind(pPool, "New2")->pcMsg(), "zwei");
}

TEST_F(MsgConstTest, TextLineWithoutQuoteIsAReadErrorWithItsLine) {
  FileWrite("bad.txt", "MsgTestOther:\"ok\"\nMsgTestHello:Hi\nMsgTestOther:\"late\"\n");
  Exception* pExc = pRaisedBy([&] { MsgTestPool.ReplFromAscii(sProgramPath("bad.txt").c_str()); });
  ASSERT_NE(pExc, nullptr);
  EXPECT_EQ(pExc->iKind(), EXC_FILE);
  EXPECT_STREQ(MsgTestOther, "ok");
  EXPECT_STREQ(MsgTestHello, "Hello");
  const std::vector<StackEntry> v = kalvtest::StackEntries();
  ASSERT_GE(v.size(), 2u);
  EXPECT_EQ(v[0].sModule, "MsgConst");
  EXPECT_EQ(v[0].iLine, 232);
  EXPECT_EQ(v[0].sText, "error in line 2, reading message (key='MsgTestHello')");
  EXPECT_EQ(v[1].sModule, "AStream");
  EXPECT_EQ(v[1].sText, "file read error: \" missing");
}

TEST_F(MsgConstTest, TextRoundTripKeepsControlCharactersAndQuotes) {
  const std::string aTexts[] = {"tab\there", "two\nlines", "say \"hi\"", "it's", "back\\slash",
                                "\a\b\v\f\r", "#s# 100%", "end\x1A of text"};
  MsgConstPool* pPool = MsgConstPoolCreate("MsgTestRoundTrip");
  for (size_t i = 0; i < std::size(aTexts); ++i) {
    MsgConst::pCreateOwned(*pPool, ("Key" + std::to_string(i)).c_str(), aTexts[i].c_str());
  }
  WriteAscii(pPool, sProgramPath("rt.txt").c_str());
  EXPECT_EQ(FileRead("rt.txt").substr(0, 16), "Key0:\"tab\\there\"");
  for (MsgConst* p = pPool->pFirst(); p; p = p->pNextInPool()) p->SetMsg("changed");

  pPool->ReplFromAscii(sProgramPath("rt.txt").c_str());

  size_t i = 0;
  for (MsgConst* p = pPool->pFirst(); p; p = p->pNextInPool(), ++i) EXPECT_EQ(p->pcMsg(), aTexts[i]) << i;
  EXPECT_EQ(i, std::size(aTexts));
}

// ---------------------------------------------------------------------------
// Loading at start-up and by file name

class MsgFileLoadTest : public MsgConstTest {
 protected:
  void SetUp() override {
    MsgConstTest::SetUp();
    saved = Applic::rProgramFile();
    Applic::rProgramFile().Set(sProgramPath("Kalvantor").c_str());
  }
  void TearDown() override {
    Applic::rProgramFile() = saved;
    MsgConstTest::TearDown();
  }
  FileName saved;
};

TEST_F(MsgFileLoadTest, LoadAllMsgReadsPoolFilesBesideTheProgram) {
  FileWrite("MsgTest.msg", BinaryFile({{"MsgTestHello", "geladen"}, {"MsgTestUnknown", "x"}}));
  LoadAllMsg();  // the other pools have no file: passed over
  EXPECT_STREQ(MsgTestHello, "geladen");
  EXPECT_EQ(pMsgConstFind(&MsgTestPool, "MsgTestUnknown"), nullptr);
  EXPECT_TRUE(rMsgStack().bIsEmpty());
}

TEST_F(MsgFileLoadTest, LoadAllMsgPassesOnDamagedFiles) {
  FileWrite("MsgTestLate.msg", U32(5));
  Exception* pExc = pRaisedBy([] { LoadAllMsg(); });
  ASSERT_NE(pExc, nullptr);
  EXPECT_EQ(pExc->iKind(), EXC_FILE);
  EXPECT_EQ(pExc->iDetail(), FILE_ERR_READ);
}

TEST_F(MsgFileLoadTest, MsgFileLoadPathUsesProgramDirectoryAndMsgExtension) {
  FileWrite("MsgTestExtra.msg", BinaryFile({{"E1", "extra"}}));
  MsgConstPool* pPool = pMsgFileLoadPath("MsgTestExtra");
  ASSERT_NE(pPool, nullptr);
  EXPECT_STREQ(pPool->pcName(), "MsgTestExtra");
  ASSERT_NE(pMsgConstFind(pPool, "E1"), nullptr);
  EXPECT_STREQ(pMsgConstFind(pPool, "E1")->pcMsg(), "extra");
  // The same file again: the pool is found, not made anew.
  EXPECT_EQ(pMsgFileLoadPath("MsgTestExtra.MSG"), pPool);
}

TEST_F(MsgFileLoadTest, MsgFileLoadByExtension) {
  std::filesystem::create_directories(sPath("sub"));
  FileWrite("sub/MsgTestUser.mes", "U1:\"user text\"\n");
  FileName file;
  file.Set(sProgramPath("sub/MsgTestUser.mes").c_str());
  MsgConstPool* pPool = pMsgFileLoad(file);
  ASSERT_NE(pPool, nullptr);
  EXPECT_STREQ(pMsgConstFind(pPool, "U1")->pcMsg(), "user text");

  // A missing file still makes the pool.
  file.Set(sProgramPath("sub/MsgTestMissing.msg").c_str());
  pPool = pMsgFileLoad(file);
  ASSERT_NE(pPool, nullptr);
  EXPECT_EQ(pPool->w4Count(), 0u);
  EXPECT_EQ(pMsgConstPoolFind("MsgTestMissing", false), pPool);
}

TEST_F(MsgConstTest, WriteAllOriWritesEveryPoolIntoTheCurrentDirectory) {
  WriteAllOri();
  EXPECT_TRUE(std::filesystem::exists(sPath("Global.ori")));
  EXPECT_EQ(FileRead("MsgTestWrite.ori").substr(0, 4), U32(2));
  MsgTestHello.SetMsg("changed");
  ReplFromBinary(&MsgTestPool, sProgramPath("MsgTest.ori").c_str());
  EXPECT_STREQ(MsgTestHello, "Hello");
}

}  // namespace
