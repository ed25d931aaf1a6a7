// Tests of the growable arrays: construction, the shared growth rule, checked
// access and its reports, the 4-byte helpers, sorting, pointer-sized
// elements and the automation hooks of the pointer array.
#include "kernel/syskernel/arithmetic/Array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/arithmetic/test/AddressSpaceCap.h"
#include "tests/support/TestApplic.h"

namespace {

constexpr int32_t E_POINTER_CODE = static_cast<int32_t>(0x80004003u);
constexpr int32_t E_FAIL_CODE = static_cast<int32_t>(0x80004005u);

class ArrayTest : public kalvtest::KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    rApp().bErrorContinue = true;
  }
  void ExpectReport(const char* pcModule, int iLine, const std::string& sDetail) {
    ASSERT_EQ(rApp().vErrors.size(), 1u) << sDetail;
    EXPECT_EQ(rApp().vErrors[0].sModule, pcModule);
    EXPECT_EQ(rApp().vErrors[0].iLine, iLine);
    EXPECT_EQ(rApp().vErrors[0].sText, std::string(ErrInternalIllegal.pcMsg()) + " : " + sDetail);
    rApp().vErrors.clear();
  }
  void ExpectNoReport() {
    EXPECT_TRUE(rApp().vErrors.empty());
    rApp().vErrors.clear();
  }
};

TEST_F(ArrayTest, NewArrayHoldsZeroElements) {
  ArrayI4 a;
  EXPECT_EQ(a.Size(), 16u);
  EXPECT_EQ(a.Capacity(), 16u);
  EXPECT_EQ(a.Increment(), 16u);
  for (uint32_t i = 0; i < a.Size(); ++i) EXPECT_EQ(a.At(i), 0);
  ArrayD d(0, 8);
  EXPECT_EQ(d.Size(), 0u);
  EXPECT_EQ(d.Capacity(), 8u);
  ExpectNoReport();
  ArrayD none(0, 0);
  ExpectReport("Array", 202, "Array::Array() / Allocation Size");
}

TEST_F(ArrayTest, ElementSizes) {
  EXPECT_EQ(ArrayI4().ElementSize(), 4u);
  EXPECT_EQ(ArrayW4().ElementSize(), 4u);
  EXPECT_EQ(ArrayB().ElementSize(), 4u);
  EXPECT_EQ(ArrayD().ElementSize(), 8u);
  EXPECT_EQ(ArrayP().ElementSize(), sizeof(void*));  // pointer-sized, not 4 bytes
  EXPECT_EQ(ArrPos2().ElementSize(), 16u);
  EXPECT_EQ(ArrPos3().ElementSize(), 24u);
  EXPECT_EQ(ArrayColor().ElementSize(), 3u);
}

TEST_F(ArrayTest, GrowthRule) {
  struct Case {
    uint64_t r;
    uint32_t c, k, result;
  };
  const std::vector<Case> cases = {
      {17, 16, 16, 32},         {101, 100, 1, 125},       {70001, 70000, 1, 135536}, {41, 16, 16, 41},
      {5, 16, 16, 5},           {0, 16, 8, 8},            {1, 0, 0, 1},              {65536, 65535, 0, 81918},
      {UINT32_MAX, 0xF0000000u, 0, UINT32_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ArrayGrowthCapacity(c.r, c.c, c.k), c.result) << c.r << " " << c.c << " " << c.k;
  }
}

TEST_F(ArrayTest, GrowingThroughTheOperations) {
  ArrayI4 a;
  a.AtPutGrow(16, 7);  // capacity 16 + 16
  EXPECT_EQ(a.Size(), 17u);
  EXPECT_EQ(a.Capacity(), 32u);
  a.AtPutGrow(40, 9);
  EXPECT_EQ(a.Size(), 41u);
  EXPECT_EQ(a.Capacity(), 48u);
  for (uint32_t i = 17; i < 40; ++i) EXPECT_EQ(a.At(i), 0) << i;
  EXPECT_EQ(a.At(40), 9);
  EXPECT_EQ(a.At(16), 7);
  a.AtPutGrow(3, 5);  // within the size: stores only
  EXPECT_EQ(a.Size(), 41u);
  EXPECT_EQ(a.At(3), 5);

  ArrayD d(0, 4);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(d.Add(i * 1.5), i * 1.5);
  EXPECT_EQ(d.Size(), 5u);
  EXPECT_EQ(d.Capacity(), 8u);
  EXPECT_EQ(d.At(4), 6.0);
  ExpectNoReport();
}

TEST_F(ArrayTest, AppendWithoutIncrementIsReportedButStored) {
  ArrayW4 a(2, 0);
  a.Add(5);
  ExpectReport("Array", 211, "ArrayObj::Add / Index out of Range");
  EXPECT_EQ(a.Size(), 3u);
  EXPECT_EQ(a.Capacity(), 3u);
  EXPECT_EQ(a.At(2), 5u);
}

TEST_F(ArrayTest, IndexBeyondTheSizeIsReported) {
  ArrayI4 a(4, 4);
  EXPECT_EQ(a.At(4), 0);  // a zero element
  ExpectReport("Array", 211, "Array::At() / Index out of Range");
  a.AtPut(4, 3);  // dropped: within the capacity, but not the size
  ExpectReport("Array", 211, "Array::AtPut() / Index out of Range");
  a.AtPut(UINT32_MAX, 3);
  ExpectReport("Array", 211, "Array::AtPut() / Index out of Range");
  EXPECT_EQ(a.Size(), 4u);
  a.ReSize(8);
  EXPECT_EQ(a.At(4), 0);  // the dropped store left nothing
  ExpectNoReport();
}

TEST_F(ArrayTest, ImpossibleGrowthIsReportedAndChangesNothing) {
  ArrayD a(2, 2);
  a.AtPut(1, 4.5);
  // One past the last index a 32-bit size can hold.
  a.AtPutGrow(UINT32_MAX, 1.0);
  ExpectReport("Array", 202, "Array::ReSize / Allocation Size");
  EXPECT_EQ(a.Size(), 2u);
  EXPECT_EQ(a.Capacity(), 2u);
  // A block beyond the memory the process may have.
  AddressSpaceCap cap;
  a.AtPutGrow(UINT32_MAX - 1, 1.0);
  ExpectReport("Array", 202, "Array::ReSize / Allocation Size");
  EXPECT_EQ(a.Size(), 2u);
  EXPECT_EQ(a.At(1), 4.5);
}

TEST_F(ArrayTest, ReSizeSetsSizeAndCapacity) {
  ArrayI4 a(16, 16);
  a.ReSize(0);
  EXPECT_EQ(a.Size(), 0u);
  EXPECT_EQ(a.Capacity(), 16u);
  a.ReSize(40);
  EXPECT_EQ(a.Size(), 40u);
  EXPECT_EQ(a.Capacity(), 40u);
  EXPECT_EQ(a.At(39), 0);
  a.ReSize(3);
  EXPECT_EQ(a.Size(), 3u);
  EXPECT_EQ(a.Capacity(), 3u);
  ExpectNoReport();
  ArrayI4 b(2, 0);
  b.ReSize(0);
  ExpectReport("Array", 202, "Array::ReSize / Allocation Size");
  EXPECT_EQ(b.Size(), 0u);
  b.AtPutGrow(0, 1);  // still usable
  EXPECT_EQ(b.At(0), 1);
}

TEST_F(ArrayTest, CopiesAreIndependent) {
  ArrPos3 a(0, 4);
  a.Add(Position3(1, 2, 3));
  a.Add(Position3(4, 5, 6));
  ArrPos3 b(a);
  EXPECT_EQ(b.Size(), 2u);
  EXPECT_EQ(b.Capacity(), 4u);
  EXPECT_EQ(b.At(1), Position3(4, 5, 6));
  b.AtPut(0, Position3(0, 0, 0));
  EXPECT_EQ(a.At(0), Position3(1, 2, 3));
  ArrPos3 c(1, 1);
  c = a;
  EXPECT_EQ(c.Size(), 2u);
  EXPECT_EQ(c.At(0), Position3(1, 2, 3));
  c = c;
  EXPECT_EQ(c.At(1), Position3(4, 5, 6));
  ArrPos2 p(0, 2);
  p.AtPutGrow(2, Position2(1, 2));
  EXPECT_EQ(p.At(2), Position2(1, 2));
  EXPECT_EQ(p.At(0), Position2(0, 0));
  ExpectNoReport();
}

TEST_F(ArrayTest, ShiftDownAndFind) {
  ArrayI4 a(0, 8);
  for (int32_t v : {10, 20, 30, 20, 50}) a.Add(v);
  EXPECT_EQ(a.iFind(20, -1), 1);  // the first of several
  EXPECT_EQ(a.iFind(20, 1), -1);
  EXPECT_EQ(a.iFind(50, 99), 4);  // beyond the size: the size
  EXPECT_EQ(a.iFind(10, 0), -1);
  EXPECT_EQ(a.iFind(99, -1), -1);
  a.ShiftDown(2, -1);  // 30, 20, 50 move one place down
  const std::vector<int32_t> expected = {10, 30, 20, 50, 50};
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(a.At(i), expected[i]) << i;
  EXPECT_EQ(a.Size(), 5u);
  a.ShiftDown(0, 2);  // start below 1 means 1
  EXPECT_EQ(a.At(0), 30);
  EXPECT_EQ(a.At(1), 30);
  ArrayB b(0, 4);
  b.Add(FALSE);
  b.Add(TRUE);
  EXPECT_EQ(b.iFind(TRUE, -1), 1);
  ExpectNoReport();
}

TEST_F(ArrayTest, SortDoubles) {
  ArrayD d(0, 8);
  for (double v : {3.0, -1.0, 2.5, 3.0, 0.0}) d.Add(v);
  d.Sort(3);
  EXPECT_EQ(d.At(0), -1.0);
  EXPECT_EQ(d.At(1), 2.5);
  EXPECT_EQ(d.At(2), 3.0);
  EXPECT_EQ(d.At(4), 0.0);  // beyond the first three: untouched
  d.Sort();
  const std::vector<double> expected = {-1.0, 0.0, 2.5, 3.0, 3.0};
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(d.At(i), expected[i]);
  d.Sort(99);  // clamped to the size
  ExpectNoReport();
}

TEST_F(ArrayTest, PointersKeepTheirFullWidth) {
  ArrayP a(0, 2);
  int x = 0, y = 0, z = 0;
  a.Add(&x);
  a.Add(&y);
  a.Add(&z);
  EXPECT_EQ(a.At(0), &x);
  EXPECT_EQ(a.At(1), &y);
  EXPECT_EQ(a.At(2), &z);
  ExpectNoReport();
}

TEST_F(ArrayTest, AutomationHooks) {
  ArrayD d;
  void* p = &d;
  EXPECT_EQ(d.AutomationObjectGet(nullptr, nullptr), E_POINTER_CODE);
  EXPECT_EQ(d.AutomationObjectGet(nullptr, &p), E_FAIL_CODE);
  EXPECT_EQ(p, nullptr);
  p = &d;
  EXPECT_EQ(d.AutomationObjectQuery(nullptr, &p), E_FAIL_CODE);
  EXPECT_EQ(p, nullptr);

  static std::vector<std::pair<ArrayP*, int32_t>> s_vCalls;
  static std::vector<ArrayP*> s_vReleased;
  s_vCalls.clear();
  s_vReleased.clear();
  const ArrayPAutomationHook pOldHook = ArrayPAutomationHookSet([](ArrayP* pa, const void*, int32_t iCreate, void** pp) {
    s_vCalls.push_back({pa, iCreate});
    *pp = pa;
    return int32_t{0};
  });
  const ArrayPReleaseHook pOldRelease = ArrayPReleaseHookSet([](ArrayP* pa) { s_vReleased.push_back(pa); });
  ArrayP* pa = new ArrayP;
  void* pOut = nullptr;
  EXPECT_EQ(pa->AutomationObjectGet(nullptr, &pOut), 0);
  EXPECT_EQ(pa->AutomationObjectQuery(nullptr, &pOut), 0);
  EXPECT_EQ(pOut, pa);
  ASSERT_EQ(s_vCalls.size(), 2u);
  EXPECT_EQ(s_vCalls[0].second, 1);
  EXPECT_EQ(s_vCalls[1].second, 0);
  pa->AutomationObjectRelease();
  delete pa;  // the destructor releases it too
  ASSERT_EQ(s_vReleased.size(), 2u);
  EXPECT_EQ(s_vReleased[1], pa);
  ArrayPAutomationHookSet(pOldHook);
  ArrayPReleaseHookSet(pOldRelease);

  // Without the automation layer there is no object.
  ArrayP b;
  pOut = &b;
  EXPECT_NE(b.AutomationObjectGet(nullptr, &pOut), 0);
  EXPECT_EQ(pOut, nullptr);
}

TEST_F(ArrayTest, Dump) {
  const std::string s = kalvtest::DebugPrintCapture([] { ArrayI4(3, 5).Dump("A"); });
  EXPECT_EQ(s, "A\n\t# Array\n\t_w4Size      = 3\n\t_w4Capacity  = 3\n\t_w4Increment = 5\n\n");
}

// ---------------------------------------------------------------------------
// ArrayObj

TEST_F(ArrayTest, ObjectArrayConstruction) {
  ArrayObj a(0, 16);
  EXPECT_EQ(a.Size(), 0u);
  EXPECT_EQ(a.Capacity(), 16u);
  ArrayObj b(3, 2);  // capacity n + increment, always
  EXPECT_EQ(b.Size(), 3u);
  EXPECT_EQ(b.Capacity(), 5u);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(b[i], nullptr);
  ExpectNoReport();
  ArrayObj c(0, 0);
  ExpectReport("ArrayObj", 354, "ArrayObj::ArrayObj / Allocation Size");
  int x = 0;
  c.Add(&x);  // the report of a zero increment, then growth
  ExpectReport("ArrayObj", 364, "ArrayObj::Add / Index out of Range");
  EXPECT_EQ(c[0], &x);
}

TEST_F(ArrayTest, ObjectArrayAccess) {
  int x = 0, y = 0;
  ArrayObj a(0, 2);
  EXPECT_EQ(a.Add(&x), &x);
  EXPECT_EQ(a.Add(&y), &y);
  EXPECT_EQ(a.Add(&x), &x);
  EXPECT_EQ(a.Size(), 3u);
  EXPECT_EQ(a.Capacity(), 4u);
  EXPECT_EQ(a.AtPut(0, &y), &y);
  EXPECT_EQ(a[0], &y);
  a.AtPutNull(1);
  EXPECT_EQ(a[1], nullptr);
  EXPECT_EQ(a.AtPutGrow(9, &x), &x);
  EXPECT_EQ(a.Size(), 10u);
  EXPECT_EQ(a[8], nullptr);
  ExpectNoReport();

  EXPECT_EQ(a[10], nullptr);
  ExpectReport("ArrayObj", 364, "ArrayObj::operator[] / Index out of Range");
  a.AtPut(10, &x);
  ExpectReport("ArrayObj", 364, "ArrayObj::AtPut / Index out of Range");
  a.AtPutNull(12);
  ExpectReport("ArrayObj", 364, "ArrayObj::AtPut / Index out of Range");
  EXPECT_EQ(a.AtPutGrow(UINT32_MAX, &x), nullptr);
  ExpectReport("ArrayObj", 354, "ArrayObj::ReSize / Allocation Size");

  ArrayObj b(a);  // entries shared
  EXPECT_EQ(b[9], &x);
  a.Clear();
  EXPECT_EQ(a.Size(), 10u);
  EXPECT_EQ(a[9], nullptr);
  EXPECT_EQ(b[9], &x);
  a = b;
  EXPECT_EQ(a[9], &x);
  a.ReSize(0);
  EXPECT_EQ(a.Size(), 0u);
  EXPECT_EQ(a.Capacity(), 2u);
  ExpectNoReport();
  ArrayObj z(1, 0);
  z.ReSize(0);
  ExpectReport("ArrayObj", 354, "ArrayObj::ReSize / Allocation Size");
}

}  // namespace
