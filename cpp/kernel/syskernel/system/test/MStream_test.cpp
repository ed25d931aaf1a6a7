// Tests of the memory streams.
#include "kernel/syskernel/system/MStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "tests/support/TestApplic.h"

namespace {

using kalvtest::ExpectMemoryError;

class MStreamTest : public kalvtest::KalvTest {};

}  // namespace

TEST_F(MStreamTest, WrittenBytesReadBackAfterSetData) {
  BMStream s(16);
  s << int32_t{1};
  ASSERT_EQ(s.w4Size(), 4u);
  EXPECT_EQ(std::vector<uint8_t>(s.pbData(), s.pbData() + 4), (std::vector<uint8_t>{0, 0, 0, 1}));
  const std::vector<uint8_t> ab(s.pbData(), s.pbData() + 4);
  s.SetData(ab.data(), 4);
  int32_t i = 0;
  s >> i;
  EXPECT_EQ(i, 1);
  EXPECT_EQ(s.w4Position(), 4u);
}

TEST_F(MStreamTest, ReadingBeyondTheEndFailsAndKeepsThePosition) {
  const uint8_t ab[6] = {1, 2, 3, 4, 5, 6};
  BMStream s(ab, 6);
  uint8_t abOut[6];
  s.ReadRaw(abOut, 4);
  auto e = ExpectMemoryError([&] { s.ReadRaw(abOut, 3); });
  EXPECT_EQ(e.sModule, "MStream");
  EXPECT_EQ(e.iLine, 93);
  EXPECT_EQ(e.sText, "can't read behind EOF in memory stream");
  EXPECT_EQ(s.w4Position(), 4u);
  s.ReadRaw(abOut, 2);  // exactly the rest
  EXPECT_EQ(abOut[1], 6);
}

TEST_F(MStreamTest, ModeIsCheckedBeforeLength) {
  BMStream sWrite(0);
  auto e = ExpectMemoryError([&] {
    uint8_t b;
    sWrite.ReadRaw(&b, 1);
  });
  EXPECT_EQ(e.iLine, 101);
  EXPECT_EQ(e.sText, "can't read from write-only memory stream");

  const uint8_t ab[1] = {0};
  BMStream sRead(ab, 1);
  e = ExpectMemoryError([&] { sRead << int32_t{1}; });
  EXPECT_EQ(e.iLine, 109);
  EXPECT_EQ(e.sText, "can't write from read-only memory stream");
  EXPECT_EQ(sRead.w4Size(), 1u);
}

TEST_F(MStreamTest, GrowsFromNothing) {
  BMStream s(0);
  EXPECT_EQ(s.pbData(), nullptr);
  for (int i = 0; i < 1000; ++i) s << int32_t{i};
  ASSERT_EQ(s.w4Size(), 4000u);
  EXPECT_EQ(s.pbData()[3996 + 3], 999 & 0xFF);
  EXPECT_EQ(s.pbData()[3996 + 2], 999 >> 8);
}
