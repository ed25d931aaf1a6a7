// The collection protocol: iterators, the generic operations of XCollection
// and XSeqCltn (copying between collections, equality, lexicographic order,
// index reports) and the collection dump.
#include "kernel/syskernel/xobject/XCollection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kernel/syskernel/xobject/XArray.h"
#include "kernel/syskernel/xobject/XLink.h"
#include "kernel/syskernel/xobject/XSet.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "kernel/syskernel/xobject/test/XCollectionTestSupport.h"

namespace {

using kalvtest::KalvTest;
using xcolltest::ReportsWith;

class XCollectionTest : public KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    rApp().bErrorContinue = true;
  }
  void TearDown() override {
    for (XLinkList* p : vLists) {
      p->ObjDeleteAll();
      delete p;
    }
    KalvTest::TearDown();
  }
  // A list of wrapped integers (owned by the fixture).
  XLinkList& List(std::initializer_list<int32_t> il) {
    auto* p = new XLinkList;
    for (int32_t i : il) p->ObjAdd(new XInteger(i));
    vLists.push_back(p);
    return *p;
  }
  std::vector<XLinkList*> vLists;
};

std::vector<int32_t> ValuesOf(const XCollection& r) {
  std::vector<int32_t> v;
  XIterator iter(r);
  while (XObject* p = iter.pNext()) {
    XObject* pValue = dynamic_cast<XLink*>(p) ? XLinkList::pElementOf(static_cast<XLink*>(p)) : p;
    v.push_back(pValue->bIsNil() ? -1 : static_cast<XInteger*>(pValue)->i4Value());
  }
  return v;
}

// A collection that counts the iterator calls it answers.
class XTstCountingArray : public XArray {
  XCLASS_DECLARE(XTstCountingArray, XArray)
 public:
  explicit XTstCountingArray(uint32_t w4Size) : XArray(w4Size, ClassObj()) {}
  void IterDone(XIterator&) const override { ++iDone; }
  mutable int iDone = 0;
};

}  // namespace

XCLASS_DEFINE(XTstCountingArray, "XTstCountingArray", XArray, 1);

namespace {

TEST_F(XCollectionTest, IteratorOverEmptyCollectionsEndsAtOnce) {
  XLinkList list;
  XSet set(4);
  for (const XCollection* p : std::vector<const XCollection*>{&list, &set}) {
    XIterator iter(*p);
    EXPECT_EQ(iter.pNext(), nullptr) << p->pcClassName();
    EXPECT_EQ(iter.pObjCurrent, nullptr);
    EXPECT_EQ(iter.pNext(), nullptr);
  }
}

TEST_F(XCollectionTest, ResetStartsAgainAndTheDestructorEndsTheIteration) {
  XTstCountingArray arr(2);
  XInteger a(1), b(2);
  arr.AtPutRaw(0, &a);
  arr.AtPutRaw(1, &b);
  {
    XIterator iter(arr);
    EXPECT_EQ(iter.pNext(), &a);
    EXPECT_EQ(iter.pObjCurrent, &a);
    EXPECT_EQ(iter.pNext(), &b);
    iter.Reset();
    EXPECT_EQ(iter.pObjCurrent, nullptr);
    EXPECT_EQ(iter.pNext(), &a);
    EXPECT_EQ(arr.iDone, 0);
  }
  EXPECT_EQ(arr.iDone, 1);
}

TEST_F(XCollectionTest, AddAllAndRemoveAllOfWalkTheOtherCollection) {
  XLinkList& src = List({1, 2, 3});
  XSet set(4);
  XArray arr(1);
  // The list delivers its links: the set takes the wrappers.
  set.AddAll(src);
  EXPECT_EQ(set.Size(), 3);
  src.AddContentsTo(arr);
  EXPECT_EQ(arr.Size(), 4);
  arr.RemoveAllOf(src);
  EXPECT_EQ(ValuesOf(arr), (std::vector<int32_t>{-1, -1, -1, -1}));
  XLinkList& empty = List({});
  set.RemoveAllOf(empty);
  set.AddAll(empty);
  EXPECT_EQ(set.Size(), 3);
  set.RemoveAllOf(src);
  EXPECT_EQ(set.Size(), 0);
}

TEST_F(XCollectionTest, SequencesCompareLexicographically) {
  struct Case {
    std::initializer_list<int32_t> ilA, ilB;
    int iCompare;
  };
  for (const Case& c : {Case{{1, 2}, {1, 2, 3}, -1}, Case{{1, 2, 3}, {1, 2}, 1}, Case{{1, 2}, {1, 2}, 0},
                        Case{{1, 3}, {1, 2, 9}, 1}, Case{{}, {}, 0}, Case{{}, {1}, -1}}) {
    XLinkList& a = List(c.ilA);
    XLinkList& b = List(c.ilB);
    EXPECT_EQ(a.Compare(&b), c.iCompare) << ValuesOf(a).size() << " vs " << ValuesOf(b).size();
  }
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(XCollectionTest, SequenceEqualityLooksAtSizesFirst) {
  XLinkList& a = List({1, 2});
  XLinkList& b = List({1, 2});
  XLinkList& c = List({1, 2, 3});
  EXPECT_EQ(a.XSeqCltn::IsEqual(&b), 1);
  EXPECT_EQ(a.XSeqCltn::IsEqual(&c), 0);
  EXPECT_EQ(a.XSeqCltn::Hash(), b.XSeqCltn::Hash());
  EXPECT_EQ(a.iIndexOf(b.pFirst()), 0);
  EXPECT_EQ(c.XSeqCltn::iIndexOf(c.pLast()), 2);
  XInteger notASequence(1);
  EXPECT_EQ(a.XSeqCltn::IsEqual(&notASequence), 0);
  EXPECT_EQ(ReportsWith("XSeqCltn::CastDown(...) called with XInteger").size(), 1u);
  EXPECT_EQ(a.Compare(&notASequence), 0);
  EXPECT_EQ(ReportsWith("XSeqCltn::CastDown(...) called with XInteger").size(), 2u);
}

TEST_F(XCollectionTest, LastOfAnEmptySequenceReportsTheIndex) {
  XLinkList list;
  EXPECT_EQ(list.XSeqCltn::pLast(), XNILLINK);
  auto v = ReportsWith("XLinkList::At / Index out of Range");
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].sModule, "cpp\\kernel\\syskernel\\xobject\\src\\XSeqCltn");
  EXPECT_EQ(v[0].iLine, 265);
}

TEST_F(XCollectionTest, IteratorsAreEqualInTheSameState) {
  XLinkList& a = List({1, 2});
  XIterator i1(a), i2(a);
  EXPECT_EQ(i1.IsEqual(&i2), 1);
  EXPECT_EQ(i1.Hash(), i2.Hash());
  i1.pNext();
  EXPECT_EQ(i1.IsEqual(&i2), 0);
  i2.pNext();
  EXPECT_EQ(i1.IsEqual(&i2), 1);
}

TEST_F(XCollectionTest, DumpShowsEveryElementOneLevelDeeper) {
  XArray arr(1);
  XInteger a(4);
  arr.AtPutRaw(0, &a);
  const std::string sDump = kalvtest::DebugPrintCapture([&] { arr.Print("heading"); });
  const std::string sExpected =
      "heading\n"
      "\t# XObject\n"
      "\t_pClsOwner=\"XArray\"\n"
      "\t# XCollection\n"
      "\t\t# XObject\n"
      "\t\t_pClsOwner=\"XInteger\"\n"
      "\t\t# XSimpleValue\n"
      "\t\t# XInteger\n"
      "\t\t_i4Value=4\n"
      "\t# XArray\n"
      "\t_w4Size = 1\n"
      "\n";
  EXPECT_EQ(sDump, sExpected);
}

}  // namespace
