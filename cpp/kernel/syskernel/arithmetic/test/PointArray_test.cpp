// Tests of the pointer arrays of points and vectors: the resize rule of
// ArrayVec2, freeing its elements and the reports of its misuse.
#include "kernel/syskernel/arithmetic/PointArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kernel/syskernel/arithmetic/test/AddressSpaceCap.h"
#include "kernel/syskernel/system/MemServices.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XError.h"
#include "tests/support/TestApplic.h"

namespace {

class PointArrayTest : public kalvtest::KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    rApp().bErrorContinue = true;
  }
  void ExpectReport(int iLine, const std::string& sDetail) {
    ASSERT_EQ(rApp().vErrors.size(), 1u) << sDetail;
    EXPECT_EQ(rApp().vErrors[0].sModule, "cpp\\kernel\\syskernel\\arithmetic\\src\\ArrayVec2");
    EXPECT_EQ(rApp().vErrors[0].iLine, iLine);
    EXPECT_EQ(rApp().vErrors[0].sText, std::string(ErrInternalPreCondition.pcMsg()) + " : " + sDetail);
    rApp().vErrors.clear();
  }
  // A vector allocated alone from the kernel heap, as the array's users do.
  static Vector2* pNew(double x, double y) {
    Vector2* p = static_cast<Vector2*>(MemMalloc(sizeof(Vector2)));
    *p = Vector2(x, y);
    return p;
  }
  static uint32_t wFreeCalls() {
    MemInfo info{};
    MemGetInfo(&info);
    return info.wFreeCalled;
  }
};

TEST_F(PointArrayTest, EmptiedAfterFreeingItsElements) {
  ArrayVec2 a(0, 16);
  a.Add(pNew(1, 2));
  a.Add(pNew(3, 4));
  a.Add(pNew(5, 6));
  EXPECT_EQ(*static_cast<Vector2*>(a[1]), Vector2(3, 4));
  const uint32_t wBefore = wFreeCalls();
  a.FreeElements();
  EXPECT_EQ(wFreeCalls() - wBefore, 3u);
  EXPECT_EQ(a.Size(), 3u);  // entries and size left for the caller
  a.ArrayVec2ReSize(0);
  EXPECT_EQ(a.Size(), 0u);
  EXPECT_EQ(a.Capacity(), 16u);
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(PointArrayTest, FreeElementsSkipsNullEntries) {
  ArrayVec2 a(0, 4);
  a.Add(pNew(1, 1));
  a.Add(nullptr);
  a.Add(pNew(2, 2));
  const uint32_t wBefore = wFreeCalls();
  a.FreeElements();
  EXPECT_EQ(wFreeCalls() - wBefore, 2u);
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(PointArrayTest, ReSizeGrowsWithNullEntriesAndNeverShrinks) {
  ArrayVec2 a(0, 16);
  int x = 0, y = 0, z = 0;
  a.Add(&x);
  a.Add(&y);
  a.Add(&z);
  a.ArrayVec2ReSize(40);
  EXPECT_EQ(a.Size(), 40u);
  EXPECT_EQ(a.Capacity(), 40u);
  EXPECT_EQ(a[0], &x);
  EXPECT_EQ(a[2], &z);
  for (uint32_t i = 3; i < 40; ++i) EXPECT_EQ(a[i], nullptr) << i;

  ArrayVec2 b(10, 6);
  b.AtPut(9, &x);
  b.ArrayVec2ReSize(2);
  EXPECT_EQ(b.Size(), 2u);
  EXPECT_EQ(b.Capacity(), 16u);
  b.ArrayVec2ReSize(10);  // entries between size and capacity kept
  EXPECT_EQ(b[9], &x);
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(PointArrayTest, ResizeToZeroWithoutIncrementIsReported) {
  ArrayVec2 a(2, 0);
  a.ArrayVec2ReSize(0);
  ExpectReport(111, "\nArrayVec2::ArrayVec2ReSize: _w4Increment == 0");
  EXPECT_EQ(a.Size(), 0u);
  EXPECT_EQ(a.Capacity(), 0u);
  a.AtPutGrow(0, &a);  // the block is still there
  EXPECT_EQ(a[0], &a);
}

TEST_F(PointArrayTest, FailedReallocationKeepsTheBlock) {
  ArrayVec2 a(0, 4);
  int x = 0;
  a.Add(&x);
  {
    AddressSpaceCap cap;
    a.ArrayVec2ReSize(UINT32_MAX);
  }
  ExpectReport(120, "\nArrayVec2::ArrayVec2ReSize: MemRealloc failed !");
  EXPECT_EQ(a.Size(), 1u);
  EXPECT_EQ(a.Capacity(), 4u);
  EXPECT_EQ(a[0], &x);
}

TEST_F(PointArrayTest, PositionArraysAreObjectArrays) {
  Position2 p(1, 2);
  Position3 q(1, 2, 3);
  ArrayPos2 a(0, 4);
  ArrayPos3 b(0, 4);
  a.Add(&p);
  b.Add(&q);
  EXPECT_EQ(static_cast<Position2*>(a[0])->y, 2);
  EXPECT_EQ(static_cast<Position3*>(b[0])->z, 3);
  ArrayObj* pBase = new ArrayPos3(b);
  delete pBase;  // the block only, never the elements
  EXPECT_EQ(q.z, 3);
}

}  // namespace
