// The heap-backed log memory and the image writer and reader.
#include "kernel/syskernel/xobject/LogMem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kernel/syskernel/system/Strg.h"

namespace {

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
