// The paged log memory and the image writer and reader.
#include "kernel/syskernel/xobject/LogMem.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/xobject/XObject.h"
#include "tests/support/TestApplic.h"

namespace {

// The log memory is process-wide: each test works relative to the state the
// tests before it left.
class LogMemPaging : public kalvtest::KalvTest {
 protected:
  // Fills the current page to its end so that the next small block starts a
  // new page.
  static void FinishCurrentPage(std::vector<uint32_t>& rKeep) {
    if (LogMem::w4PageCount() == 0) rKeep.push_back(LogMem::Alloc(0));
    const uint32_t w4Used = LogMem::w4CurrentPageUsed();
    if (w4Used == 0) return;
    // The rest of the page less one block length, so that used + length
    // reaches 4096 with the following block.
    if (LogMem::PAGE_SIZE - w4Used > 8) rKeep.push_back(LogMem::Alloc(LogMem::PAGE_SIZE - w4Used - 8));
  }
  // Handle of a block that fills a fresh page whole.
  static uint32_t FullPage() { return LogMem::Alloc(4092); }
  static void FreeAll(std::vector<uint32_t>& r) {
    for (uint32_t h : r) LogMem::Free(h);
    r.clear();
  }
};

TEST_F(LogMemPaging, HandlesNamePageAndWordOffsetAndLargeBlocksGoToTheHeap) {
  std::vector<uint32_t> vKeep;
  FinishCurrentPage(vKeep);
  const uint32_t hFull = FullPage();  // 4092 bytes: a fresh page whole
  EXPECT_EQ(hFull & 1023u, 0u);
  const uint32_t w4Page = hFull >> 10;
  EXPECT_TRUE(LogMem::bPageIsCurrent(w4Page));
  EXPECT_EQ(LogMem::w4PageLiveBlocks(w4Page), 1u);
  const uint32_t hSmall = LogMem::Alloc(10);  // the full page is left
  EXPECT_NE(hSmall >> 10, w4Page);
  const uint32_t hSmall2 = LogMem::Alloc(1);
  EXPECT_EQ(hSmall2 >> 10, hSmall >> 10);
  EXPECT_EQ((hSmall2 & 1023u) - (hSmall & 1023u), LogMem::w4BlockLength(10) / 4);
  const uint32_t hLarge = LogMem::Alloc(4093);
  EXPECT_EQ(hLarge & 1023u, 1023u);
  const uint32_t w4Pages = LogMem::w4PageCount();
  std::memset(LogMem::pAddress(hLarge), 0x5A, 4093);
  EXPECT_EQ(LogMem::w4PageCount(), w4Pages);
  EXPECT_EQ(LogMem::w4DataSize(hLarge), 4096u);
  for (uint32_t h : {hFull, hSmall, hSmall2, hLarge}) LogMem::Free(h);
  FreeAll(vKeep);
  EXPECT_EQ(LogMem::iCheckConsistency(), 0);
}

TEST_F(LogMemPaging, PagesSwapOutPastTheCacheAndComeBackIntact) {
  std::vector<uint32_t> vKeep;
  FinishCurrentPage(vKeep);
  std::vector<uint32_t> vPages;
  const uint32_t w4Faults = LogMem::w4PageFaults();
  for (uint32_t i = 0; i < 3 * LogMem::CACHE_PAGES; ++i) {
    const uint32_t h = FullPage();
    auto* pc = static_cast<unsigned char*>(LogMem::pAddress(h));
    for (uint32_t j = 0; j < 4092; ++j) pc[j] = static_cast<unsigned char>(i * 7 + j);
    vPages.push_back(h);
  }
  // Every page is read back from the swap file with what was written.
  for (uint32_t i = 0; i < vPages.size(); ++i) {
    const auto* pc = static_cast<const unsigned char*>(LogMem::pAddress(vPages[i]));
    ASSERT_NE(pc, nullptr);
    for (uint32_t j = 0; j < 4092; ++j)
      ASSERT_EQ(pc[j], static_cast<unsigned char>(i * 7 + j)) << "page " << i << " byte " << j;
  }
  EXPECT_GE(LogMem::w4PageFaults() - w4Faults, 2 * LogMem::CACHE_PAGES);
  uint32_t w4Cached = 0;
  for (uint32_t p = 1; p <= LogMem::w4PageCount(); ++p) w4Cached += LogMem::bPageIsCached(p);
  EXPECT_EQ(w4Cached, LogMem::CACHE_PAGES);
  EXPECT_EQ(LogMem::iCheckConsistency(), 0);
  FreeAll(vPages);
  FreeAll(vKeep);
  EXPECT_EQ(LogMem::iCheckConsistency(), 0);
}

// Pages that were only read leave the cache without a write; pages written
// through a writable address after being read come back with the change.
TEST_F(LogMemPaging, ReadAndWrittenPagesComeBackAsTheyWereLeft) {
  std::vector<uint32_t> vKeep;
  FinishCurrentPage(vKeep);
  std::vector<uint32_t> vPages;
  for (uint32_t i = 0; i < 2 * LogMem::CACHE_PAGES; ++i) {
    const uint32_t h = FullPage();
    std::memset(LogMem::pAddress(h), static_cast<int>(i + 1), 4092);
    vPages.push_back(h);
  }
  auto Byte = [](uint32_t h, uint32_t j) { return static_cast<const unsigned char*>(LogMem::pReadAddress(h))[j]; };
  for (int iRound = 0; iRound < 3; ++iRound) {
    for (uint32_t i = 0; i < vPages.size(); ++i) {
      const LogMemHandle h = LogMemHandle::FromValue(vPages[i]);
      const auto* pc = static_cast<const unsigned char*>(h.pAddress());  // read only
      ASSERT_EQ(pc[100], static_cast<unsigned char>(i + 1 + (i % 3 == 0 && iRound > 0 ? 100 : 0))) << iRound << "/" << i;
      if (iRound == 0 && i % 3 == 0) {
        LogMemHandle hWrite = LogMemHandle::FromValue(vPages[i]);
        static_cast<unsigned char*>(hWrite.pAddress())[100] = static_cast<unsigned char>(i + 101);
      }
    }
  }
  EXPECT_EQ(Byte(vPages[0], 0), 1u);
  EXPECT_EQ(LogMem::iCheckConsistency(), 0);
  FreeAll(vPages);
  FreeAll(vKeep);
}

TEST_F(LogMemPaging, TouchingAnUncachedPageCountsOneFault) {
  std::vector<uint32_t> vKeep;
  FinishCurrentPage(vKeep);
  std::vector<uint32_t> v;
  for (uint32_t i = 0; i <= LogMem::CACHE_PAGES; ++i) v.push_back(FullPage());
  // The first of the 17 pages is the least recently used and left the cache.
  EXPECT_FALSE(LogMem::bPageIsCached(v[0] >> 10));
  const uint32_t w4Faults = LogMem::w4PageFaults();
  LogMem::pAddress(v[0]);
  EXPECT_EQ(LogMem::w4PageFaults(), w4Faults + 1);
  LogMem::pAddress(v[0]);  // now cached
  EXPECT_EQ(LogMem::w4PageFaults(), w4Faults + 1);
  FreeAll(v);
  FreeAll(vKeep);
}

TEST_F(LogMemPaging, FreedPagesAreReusedBeforeTheFileGrows) {
  std::vector<uint32_t> vKeep;
  FinishCurrentPage(vKeep);
  const uint32_t h1 = FullPage();
  const uint32_t h2 = FullPage();  // h1's page is no longer current
  const uint32_t w4Page1 = h1 >> 10;
  const uint32_t w4Free = LogMem::w4FreePageCount();
  LogMem::Free(h1);
  EXPECT_TRUE(LogMem::bPageIsFree(w4Page1));
  EXPECT_EQ(LogMem::w4FreePageCount(), w4Free + 1);
  EXPECT_EQ(LogMem::pAddress(h1), nullptr);
  const uint32_t w4Pages = LogMem::w4PageCount();
  const uint32_t h3 = FullPage();
  EXPECT_EQ(LogMem::w4PageCount(), w4Pages);
  EXPECT_FALSE(LogMem::bPageIsFree(h3 >> 10));
  EXPECT_EQ(LogMem::iCheckConsistency(), 0);
  LogMem::Free(h2);
  LogMem::Free(h3);
  FreeAll(vKeep);
}

TEST_F(LogMemPaging, TheObserverHearsOfNewCurrentAndFreedPages) {
  struct Counter : XObject {
    Counter() : XObject(XObject::ClassObj()) {}
    void Update(XObject*, XUpdatePara*) override { ++iCalls; }
    int iCalls = 0;
  };
  Counter* pCounter = new Counter;
  LogMem::pObserver()->AddDependent(pCounter);
  std::vector<uint32_t> vKeep;
  FinishCurrentPage(vKeep);
  const int iBefore = pCounter->iCalls;
  const uint32_t h1 = FullPage();  // new current page
  EXPECT_EQ(pCounter->iCalls, iBefore + 1);
  const uint32_t h2 = FullPage();  // another one
  LogMem::Free(h1);                // h1's page becomes free
  EXPECT_EQ(pCounter->iCalls, iBefore + 3);
  LogMem::Free(h2);
  FreeAll(vKeep);
  LogMem::pObserver()->RemoveDependent(pCounter);
  delete pCounter;
}

TEST_F(LogMemPaging, FreeingTheCurrentPageResetsItsFill) {
  std::vector<uint32_t> vKeep;
  FinishCurrentPage(vKeep);
  const uint32_t hA = LogMem::Alloc(100);
  const uint32_t hB = LogMem::Alloc(100);
  ASSERT_TRUE(LogMem::bPageIsCurrent(hA >> 10));
  EXPECT_EQ(LogMem::w4PageBlocksHandedOut(hA >> 10), 2u);
  LogMem::Free(hA);
  LogMem::Free(hB);
  EXPECT_EQ(LogMem::w4CurrentPageUsed(), 0u);
  EXPECT_FALSE(LogMem::bPageIsFree(hA >> 10));
  EXPECT_EQ(LogMem::w4PageBlocksHandedOut(hA >> 10), 0u);
  EXPECT_EQ(LogMem::Alloc(100) , hA);  // the page is reused from its start
  LogMem::Free(hA);
  FreeAll(vKeep);
  EXPECT_EQ(LogMem::iCheckConsistency(), 0);
}

TEST_F(LogMemPaging, SwapFileIsNamedInTheTemporaryDirectoryAndGoneFromIt) {
  LogMem::Free(LogMem::Alloc(4));
  const std::string sName = LogMem::pcSwapFileName();
  EXPECT_NE(sName.find("log00000.tmp"), std::string::npos) << sName;
  EXPECT_EQ(::access(sName.c_str(), F_OK), -1);  // unlinked as soon as made
}

TEST(LogMemTest, ExitReportScalesTheFileSize) {
  struct Case {
    uint64_t w8Bytes;
    uint32_t w4Faults;
    const char* pcLine;
  };
  const Case aCase[] = {
      {8192, 2048, "2026.03.04 05:06 - FileSize:    8.00 KB  PageFaults:      2 K\n"},
      {uint64_t{10000} * 1024, 0, "2026.03.04 05:06 - FileSize:    9.77 MB  PageFaults:      0 K\n"},
      {uint64_t{20} << 30, 1023, "2026.03.04 05:06 - FileSize:   20.00 GB  PageFaults:      0 K\n"},
  };
  for (const Case& c : aCase) {
    char ac[160];
    LogMem::ExitReportLine(ac, sizeof ac, c.w8Bytes, c.w4Faults, 2026, 3, 4, 5, 6);
    EXPECT_STREQ(ac, c.pcLine);
  }
}

TEST(LogMemTest, BlockLengthIsRequestPlusHeaderRoundedUpTo4) {
  struct Case {
    uint32_t w4Request, w4Length;
  };
  for (const Case& c : {Case{0, 4}, Case{1, 8}, Case{4, 8}, Case{5, 12}, Case{4092, 4096}, Case{4093, 4100}}) {
    EXPECT_EQ(LogMem::w4BlockLength(c.w4Request), c.w4Length) << c.w4Request;
    LogMemHandle h(c.w4Request);
    ASSERT_FALSE(h.bIsNull());
    EXPECT_EQ(h.w4DataSize(), c.w4Length - 4);
    h.Free();
    EXPECT_TRUE(h.bIsNull());
  }
}

TEST(LogMemTest, BlocksAreDistinctZeroedAndFreedBlocksGoAway) {
  const uint32_t w4Before = LogMem::w4BlockCount();
  LogMemHandle a(16), b(16);
  EXPECT_NE(a.w4Value(), b.w4Value());
  EXPECT_EQ(LogMem::w4BlockCount(), w4Before + 2);
  const unsigned char acZero[16] = {};
  EXPECT_EQ(std::memcmp(a.pAddress(), acZero, 16), 0);
  std::memset(a.pAddress(), 0xAB, 16);
  std::memset(b.pAddress(), 0xCD, 16);
  EXPECT_EQ(static_cast<unsigned char*>(a.pAddress())[15], 0xAB);
  const uint32_t w4A = a.w4Value();
  a.Free();
  EXPECT_EQ(LogMem::pAddress(w4A), nullptr);
  EXPECT_EQ(LogMem::w4DataSize(w4A), 0u);
  LogMem::Free(w4A);  // a second free of the same name does nothing
  EXPECT_EQ(LogMem::w4BlockCount(), w4Before + 1);
  b.Free();
  EXPECT_EQ(LogMem::pAddress(0), nullptr);
}

TEST(LogMemTest, ImageWriterAndReaderCarryTextsAndRefuseOverflow) {
  Strg sText("owned text");
  const uint32_t w4Room = LogImageWriter::w4StrgSize(sText) + 4;
  std::vector<char> vBuf(w4Room);
  LogImageWriter w(vBuf.data(), w4Room);
  w.WriteStrg(sText);
  w.WriteU32(0x11223344u);
  EXPECT_FALSE(w.bOverflow());
  EXPECT_EQ(w.w4Used(), w4Room);
  w.WriteU32(1);  // no room left
  EXPECT_TRUE(w.bOverflow());

  Strg sBack("something else");
  sBack.Release();  // as after a raw restore: the record holds no live buffer
  LogImageReader r(vBuf.data(), w4Room);
  r.ReadStrgInto(sBack);
  EXPECT_STREQ(sBack.pcStr(), "owned text");
  EXPECT_EQ(r.w4ReadU32(), 0x11223344u);
  EXPECT_FALSE(r.bOverflow());
  EXPECT_EQ(r.w4ReadU32(), 0u);
  EXPECT_TRUE(r.bOverflow());
}

TEST(LogMemTest, ReaderRefusesATextLongerThanTheImage) {
  uint32_t aw[2] = {1000, 0};  // length beyond the block
  Strg s;
  s.Release();
  LogImageReader r(aw, sizeof aw);
  r.ReadStrgInto(s);
  EXPECT_TRUE(r.bOverflow());
  EXPECT_STREQ(s.pcStr(), "");
}

}  // namespace

namespace {

// Large blocks take the first free slot of the large-block table, also when
// slots below the last one taken are given back in any order.
TEST(LogMemLargeBlocks, TakeTheFirstFreeSlot) {
  auto Slot = [](uint32_t h) { return h >> 10; };
  std::vector<uint32_t> v;
  for (int i = 0; i < 5; ++i) v.push_back(LogMem::Alloc(5000));
  for (size_t i = 1; i < v.size(); ++i) ASSERT_EQ(Slot(v[i]), Slot(v[0]) + i);
  LogMem::Free(v[3]);
  LogMem::Free(v[1]);
  const uint32_t hA = LogMem::Alloc(5000);
  EXPECT_EQ(Slot(hA), Slot(v[1]));
  const uint32_t hB = LogMem::Alloc(5000);
  EXPECT_EQ(Slot(hB), Slot(v[3]));
  const uint32_t hC = LogMem::Alloc(5000);
  EXPECT_EQ(Slot(hC), Slot(v[4]) + 1);
  for (uint32_t h : {v[0], hA, v[2], hB, v[4], hC}) LogMem::Free(h);
}

}  // namespace
