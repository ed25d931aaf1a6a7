// Object arrays: nil cells, growth and shrinking, index reports, ordering,
// sorting, copies and the stored form.
#include "kernel/syskernel/xobject/XArray.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include <memory>
#include <string>
#include <vector>

#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "kernel/syskernel/xobject/test/XCollectionTestSupport.h"
#include "kernel/syskernel/xobject/test/XStreamTestSupport.h"

namespace {

using kalvtest::KalvTest;
using xcolltest::ReportsWith;

class XArrayTest : public KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    rApp().bErrorContinue = true;
  }
};

std::vector<int32_t> Values(const XArray& r) {
  std::vector<int32_t> v;
  for (int32_t i = 0; i < r.Size(); ++i) {
    XObject* p = r[i];
    v.push_back(p->bIsNil() ? -1 : static_cast<XInteger*>(p)->i4Value());
  }
  return v;
}

TEST_F(XArrayTest, NewCellsHoldTheNilObjectAndIterationDeliversThem) {
  XArray arr(3);
  EXPECT_EQ(arr.Size(), 3);
  EXPECT_EQ(arr.Capacity(), 3);
  int iCount = 0;
  XIterator iter(arr);
  while (XObject* p = iter.pNext()) {
    EXPECT_TRUE(p->bIsNil());
    ++iCount;
  }
  EXPECT_EQ(iCount, 3);
}

// Appends, explicit sizes and clears in any mix keep exactly the cells a
// plain vector of the same operations keeps (the block grows ahead of the
// size and shrinks again when much too large).
TEST_F(XArrayTest, AppendsAndResizesKeepTheCellsOfAVector) {
  XInteger a(1), b(2);
  XArray arr(1);
  std::vector<XObject*> v(1, pXNil());
  std::mt19937 rng(7);
  for (int i = 0; i < 20000; ++i) {
    const unsigned u = rng() % 100;
    if (u < 90) {
      XObject* p = (u % 2) ? static_cast<XObject*>(&a) : &b;
      arr.Add(p);
      v.push_back(p);
    } else if (u < 95) {
      const uint32_t n = 1 + rng() % (static_cast<uint32_t>(v.size()) + 8);
      arr.ReSize(n);
      v.resize(n, pXNil());
    } else {
      const int32_t k = static_cast<int32_t>(rng() % v.size());
      arr.Clear(k);
      v[static_cast<size_t>(k)] = pXNil();
    }
    ASSERT_EQ(arr.w4Size(), v.size());
  }
  for (size_t i = 0; i < v.size(); ++i) ASSERT_EQ(arr[static_cast<int32_t>(i)], v[i]) << i;
  EXPECT_EQ(arr.Capacity(), static_cast<int32_t>(v.size()));
}

TEST_F(XArrayTest, AddRemoveAndResizeKeepOrMoveTheCells) {
  XInteger a(1), b(2), c(3);
  XArray arr(1);
  EXPECT_EQ(arr.Add(&a), &a);
  EXPECT_EQ(arr.Add(&b), &b);
  EXPECT_EQ(Values(arr), (std::vector<int32_t>{-1, 1, 2}));
  EXPECT_EQ(arr.Remove(&a), &a);
  EXPECT_EQ(Values(arr), (std::vector<int32_t>{-1, -1, 2}));
  XInteger notThere(9);
  arr.Remove(&notThere);
  EXPECT_EQ(arr.Size(), 3);
  arr.ReSize(5);
  arr.AtPutRaw(4, &c);
  EXPECT_EQ(Values(arr), (std::vector<int32_t>{-1, -1, 2, -1, 3}));
  arr.ReSize(2);
  EXPECT_EQ(Values(arr), (std::vector<int32_t>{-1, -1}));
  arr.AtPutRaw(0, &a);
  arr.RemoveAll();
  EXPECT_EQ(Values(arr), (std::vector<int32_t>{-1, -1}));
  arr.AtPutRaw(1, &b);
  arr.Clear(1);
  EXPECT_EQ(Values(arr), (std::vector<int32_t>{-1, -1}));
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(XArrayTest, IndicesOutsideTheArrayAreReportedAndTouchNothing) {
  XInteger a(1);
  XArray arr(2);
  struct Case {
    int32_t iIndex;
  };
  for (const Case& c : {Case{2}, Case{-1}, Case{1000}}) {
    rApp().vErrors.clear();
    EXPECT_TRUE(arr[c.iIndex]->bIsNil()) << c.iIndex;
    auto v = ReportsWith("XArray::operator[] / Index out of Range");
    ASSERT_EQ(v.size(), 1u) << c.iIndex;
    EXPECT_EQ(v[0].sModule, "cpp\\kernel\\syskernel\\xobject\\src\\XArray");
    EXPECT_EQ(v[0].iLine, 605);
    arr.AtPutRaw(c.iIndex, &a);
    EXPECT_EQ(ReportsWith("XArray::AtPutRaw / Index out of Range").size(), 1u);
  }
  EXPECT_EQ(Values(arr), (std::vector<int32_t>{-1, -1}));
}

TEST_F(XArrayTest, SizeZeroIsReportedAndLeavesTheArrayAsItWas) {
  XArray empty(0);
  EXPECT_EQ(ReportsWith("XArray::XArray / Allocation Size").size(), 1u);
  EXPECT_EQ(empty.Size(), 0);
  XInteger a(1);
  empty.Add(&a);  // an array without cells can still grow
  EXPECT_EQ(empty.Size(), 1);
  XArray arr(2);
  arr.AtPutRaw(0, &a);
  arr.ReSize(0);
  EXPECT_EQ(ReportsWith("XArray::ReSize / Allocation Size").size(), 1u);
  EXPECT_EQ(Values(arr), (std::vector<int32_t>{1, -1}));
}

TEST_F(XArrayTest, CompareIsLexicographic) {
  XInteger a(1), b(2);
  XArray ab(2), a1(1), ab2(2), ba(2);
  ab.AtPutRaw(0, &a);
  ab.AtPutRaw(1, &b);
  a1.AtPutRaw(0, &a);
  ab2.AtPutRaw(0, &a);
  ab2.AtPutRaw(1, &b);
  ba.AtPutRaw(0, &b);
  ba.AtPutRaw(1, &a);
  EXPECT_EQ(a1.Compare(&ab), -1);
  EXPECT_EQ(ab.Compare(&a1), 1);
  EXPECT_EQ(ab.Compare(&ab2), 0);
  EXPECT_EQ(ab.Compare(&ba), -1);
  EXPECT_EQ(ab.IsEqual(&ab2), 1);
  EXPECT_EQ(ab.IsEqual(&ba), 0);
  EXPECT_EQ(ab.Hash(), ab2.Hash());
  EXPECT_TRUE(rApp().vErrors.empty());
  // Another class: the species report, and no comparison.
  EXPECT_EQ(ab.Compare(&a), 0);
  EXPECT_EQ(ReportsWith("XArray::Compare / Species of 'XArray' expected").size(), 1u);
}

TEST_F(XArrayTest, SortOrdersTheCellsByCompare) {
  std::vector<std::unique_ptr<XInteger>> vValues;
  XArray arr(6);
  const int32_t aiIn[] = {5, 3, 9, 1, 3, 7};
  for (int32_t i = 0; i < 6; ++i) {
    vValues.push_back(std::make_unique<XInteger>(aiIn[i]));
    arr.AtPutRaw(i, vValues.back().get());
  }
  arr.Sort();
  EXPECT_EQ(Values(arr), (std::vector<int32_t>{1, 3, 3, 5, 7, 9}));
}

TEST_F(XArrayTest, DeleteAllDestroysEveryObjectOnceAndKeepsTheSize) {
  const int32_t iBefore = XInteger::ClassObj()->i4Instances();
  XArray arr(4);
  auto* p = new XInteger(1);
  arr.AtPutRaw(0, p);
  arr.AtPutRaw(2, p);  // the same object in two cells
  arr.AtPutRaw(3, new XInteger(2));
  arr.DeleteAll();
  EXPECT_EQ(arr.Size(), 4);
  EXPECT_EQ(Values(arr), (std::vector<int32_t>{-1, -1, -1, -1}));
  EXPECT_EQ(XInteger::ClassObj()->i4Instances(), iBefore);
}

TEST_F(XArrayTest, ShallowAndDeepCopies) {
  XInteger a(1);
  XArray arr(2);
  arr.AtPutRaw(0, &a);
  std::unique_ptr<XObject> pShallow(arr.ShallowCopy());
  auto* pArr = static_cast<XArray*>(pShallow.get());
  EXPECT_EQ((*pArr)[0], &a);
  std::unique_ptr<XObject> pDeep(XObject::pDeepCopyOf(&arr));
  auto* pDeepArr = static_cast<XArray*>(pDeep.get());
  XObject* pCopy = (*pDeepArr)[0];
  EXPECT_NE(pCopy, &a);
  EXPECT_EQ(pCopy->IsEqual(&a), 1);
  EXPECT_TRUE((*pDeepArr)[1]->bIsNil());  // nil stays nil
  delete pCopy;
}

TEST_F(XArrayTest, StoredFormKeepsNilCellsAndReadsBack) {
  XInteger a(7);
  XArray arr(3);
  arr.AtPutRaw(1, &a);
  XBMStream out;
  out.StoreObject(&arr);
  const std::string sBytes(reinterpret_cast<const char*>(out.pbData()), out.w4Size());
  // size, then the cells: nil is OBJ_REF 0.
  const std::string sExpected = Bytes().W(OBJ_CLASS).W(3).Cls("XCollection", 1).Cls("XObject", 1).Cls("XArray", 1)
                                    .W(3).W(OBJ_REF).W(0)
                                    .W(OBJ_CLASS).W(2).Cls("XSimpleValue", 1).Cls("XInteger", 1).W(0).W(7)
                                    .W(OBJ_REF).W(0).s;
  EXPECT_EQ(Hex(sBytes), Hex(sExpected));
  XBMStream in;
  in.SetData(sBytes.data(), static_cast<uint32_t>(sBytes.size()));
  std::unique_ptr<XObject> pRead(in.ReadObj(XArray::ClassObj()));
  auto* pArr = dynamic_cast<XArray*>(pRead.get());
  ASSERT_NE(pArr, nullptr);
  ASSERT_EQ(pArr->Size(), 3);
  EXPECT_TRUE((*pArr)[0]->bIsNil());
  EXPECT_TRUE((*pArr)[2]->bIsNil());
  EXPECT_EQ((*pArr)[1]->IsEqual(&a), 1);
  delete (*pArr)[1];
}

TEST_F(XArrayTest, ASizeTheStreamCannotHoldIsAFatalStreamError) {
  const std::string sBytes =
      Bytes().W(OBJ_CLASS).W(3).Cls("XCollection", 1).Cls("XObject", 1).Cls("XArray", 1).W(0x7FFFFFFF).s;
  XBMStream in;
  in.SetData(sBytes.data(), static_cast<uint32_t>(sBytes.size()));
  kalvtest::ExpectFileError([&] { in.ReadObj(XArray::ClassObj()); }, FILE_ERR_READ);
}

}  // namespace
