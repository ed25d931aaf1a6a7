// Hashed collections: table sizes and growth, the deletion invariant after
// every removal (wrap-around included), dictionaries, identity dictionaries,
// class sets and the stored form.
#include "kernel/syskernel/xobject/XSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/xobject/XArray.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "kernel/syskernel/xobject/test/XCollectionTestSupport.h"
#include "kernel/syskernel/xobject/test/XStreamTestSupport.h"

// A key with a chosen hash: equal when the ids are equal.
class XTstHashKey : public XObject {
  XCLASS_DECLARE(XTstHashKey, XObject)
 public:
  XTstHashKey(int32_t iId, uint32_t w4Hash) : XObject(ClassObj()), _iId(iId), _w4Hash(w4Hash) {}
  uint32_t Hash() const override { return _w4Hash; }
  int IsEqual(const XObject* pOther) const override {
    auto* p = dynamic_cast<const XTstHashKey*>(pOther);
    return p && p->_iId == _iId ? 1 : 0;
  }
  int32_t _iId;
  uint32_t _w4Hash;
};
XCLASS_DEFINE(XTstHashKey, "XTstHashKey", XObject, 1);

// A small class tree for the class sets: base <- {left <- {leftA, leftB}, right}.
#define TST_CLASS(Name, Base)                                 \
  class Name : public Base {                                  \
    XCLASS_DECLARE(Name, Base)                                \
   public:                                                    \
    explicit Name(XClass* pCls = ClassObj()) : Base(pCls) {} \
  };
TST_CLASS(XTstTypeBase, XObject)
TST_CLASS(XTstTypeLeft, XTstTypeBase)
TST_CLASS(XTstTypeRight, XTstTypeBase)
TST_CLASS(XTstTypeLeftA, XTstTypeLeft)
TST_CLASS(XTstTypeLeftB, XTstTypeLeft)
TST_CLASS(XTstOpText2, XTstTypeBase)
TST_CLASS(XTstOpText2Sub, XTstOpText2)
XCLASS_DEFINE(XTstTypeBase, "XTstTypeBase", XObject, 1);
XCLASS_DEFINE(XTstTypeLeft, "XTstTypeLeft", XTstTypeBase, 1);
XCLASS_DEFINE(XTstTypeRight, "XTstTypeRight", XTstTypeBase, 1);
XCLASS_DEFINE(XTstTypeLeftA, "XTstTypeLeftA", XTstTypeLeft, 1);
XCLASS_DEFINE(XTstTypeLeftB, "XTstTypeLeftB", XTstTypeLeft, 1);
XCLASS_DEFINE(XTstOpText2, "XOpText2", XTstTypeBase, 1);
XCLASS_DEFINE(XTstOpText2Sub, "XTstOpText2Sub", XTstOpText2, 1);

namespace {

using kalvtest::KalvTest;
using xcolltest::ReportsWith;

constexpr uint32_t W4_GOLDEN = 2654435769u;

// The inverse of the golden-ratio constant modulo 2^32.
uint32_t w4GoldenInverse() {
  uint32_t x = W4_GOLDEN;  // Newton: x = x * (2 - a * x), 5 rounds give 32 bits
  for (int i = 0; i < 5; ++i) x *= 2u - W4_GOLDEN * x;
  return x;
}

// A hash whose home bucket is iHome in a table of 2^w4Bits buckets.
uint32_t w4HashForHome(uint32_t w4Home, uint32_t w4Bits) { return (w4Home << (32 - w4Bits)) * w4GoldenInverse(); }

class XSetTest : public KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    rApp().bErrorContinue = true;
  }
  void TearDown() override {
    for (XObject* p : vOwned) delete p;
    KalvTest::TearDown();
  }
  XTstHashKey* Key(int32_t iId, uint32_t w4Hash) {
    auto* p = new XTstHashKey(iId, w4Hash);
    vOwned.push_back(p);
    return p;
  }
  XInteger* Int(int32_t i) {
    auto* p = new XInteger(i);
    vOwned.push_back(p);
    return p;
  }
  std::vector<XObject*> vOwned;
};

// Every stored element is reachable by the slot search: the buckets from its
// home down to its own bucket (cyclically) are all occupied; and the count
// is the number of occupied buckets.
void ExpectSetInvariant(const XSet& rSet, const std::vector<XObject*>& vStored, const std::string& sWhere) {
  const uint32_t w4Buckets = rSet.w4BucketCount();
  uint32_t w4Occupied = 0;
  for (uint32_t k = 0; k < w4Buckets; ++k) {
    XObject* pElement = rSet.pBucketAt(static_cast<int32_t>(k));
    if (pElement->bIsNil()) continue;
    ++w4Occupied;
    for (uint32_t i = static_cast<uint32_t>(rSet.iHomeOf(pElement)); i != k; i = (i - 1) & rSet.w4Modul()) {
      ASSERT_FALSE(rSet.pBucketAt(static_cast<int32_t>(i))->bIsNil())
          << sWhere << ": gap at " << i << " in the probe run of bucket " << k;
    }
  }
  ASSERT_EQ(w4Occupied, static_cast<uint32_t>(rSet.Size())) << sWhere;
  ASSERT_EQ(vStored.size(), static_cast<size_t>(rSet.Size())) << sWhere;
  for (XObject* p : vStored) ASSERT_EQ(rSet.pFind(p), p) << sWhere;
}

// ---------------------------------------------------------------- table sizes

TEST_F(XSetTest, BucketCountIsSmallestPowerOfTwoOfAtLeastTwiceTheCapacity) {
  struct Case {
    uint32_t w4Capacity, w4Buckets;
  };
  for (const Case& c : {Case{1, 2}, Case{2, 4}, Case{3, 8}, Case{4, 8}, Case{5, 16}, Case{8, 16}, Case{16, 32},
                        Case{17, 64}}) {
    XSet set(c.w4Capacity);
    EXPECT_EQ(set.w4BucketCount(), c.w4Buckets) << c.w4Capacity;
    EXPECT_EQ(set.Capacity(), static_cast<int32_t>(c.w4Buckets / 2)) << c.w4Capacity;
    EXPECT_EQ(set.Size(), 0);
  }
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(XSetTest, TheSeventeenthElementDoublesATableOfCapacitySixteen) {
  XSet set(16);
  std::vector<XObject*> vStored;
  for (int32_t i = 0; i < 16; ++i) vStored.push_back(set.Add(Int(i)));
  EXPECT_EQ(set.w4BucketCount(), 32u);
  vStored.push_back(set.Add(Int(16)));
  EXPECT_EQ(set.w4BucketCount(), 64u);
  EXPECT_EQ(set.Capacity(), 32);
  ExpectSetInvariant(set, vStored, "after growth");
}

TEST_F(XSetTest, CapacityZeroIsReportedAndTheSetStillWorks) {
  XSet set(0);
  ASSERT_EQ(ReportsWith("XSet::CapacitySet / Allocation Size").size(), 1u);
  EXPECT_EQ(ReportsWith("XSet::CapacitySet").front().sModule, "cpp\\kernel\\syskernel\\xobject\\src\\XSet");
  EXPECT_EQ(ReportsWith("XSet::CapacitySet").front().iLine, 675);
  XInteger* p = Int(5);
  EXPECT_EQ(set.Add(p), p);
  EXPECT_EQ(set.pFind(Int(5)), p);
  set.CapacitySet(0);
  EXPECT_EQ(ReportsWith("XSet::CapacitySet / Allocation Size").size(), 2u);
  EXPECT_EQ(set.pFind(p), p);
}

// ---------------------------------------------------------------- add, find, remove

TEST_F(XSetTest, AddingAnEqualElementReturnsTheStoredOne) {
  XSet set(4);
  XInteger* p = Int(7);
  EXPECT_EQ(set.Add(p), p);
  EXPECT_EQ(set.Add(Int(7)), p);
  EXPECT_EQ(set.Size(), 1);
  EXPECT_EQ(set.iOccurrencesOf(Int(7)), 1);
  EXPECT_TRUE(set.bIncludes(Int(7)));
  EXPECT_FALSE(set.bIncludes(Int(8)));
  // The nil object marks empty buckets and is never stored.
  EXPECT_TRUE(set.Add(pXNil())->bIsNil());
  EXPECT_EQ(set.Size(), 1);
}

TEST_F(XSetTest, RemovingWhatIsNotStoredChangesNothing) {
  XSet set(4);
  XInteger* p = Int(1);
  set.Add(p);
  EXPECT_TRUE(set.Remove(Int(2))->bIsNil());
  EXPECT_TRUE(set.Remove(pXNil())->bIsNil());
  EXPECT_EQ(set.Size(), 1);
  EXPECT_EQ(set.Remove(Int(1)), p);
  EXPECT_EQ(set.Size(), 0);
}

// A run that wraps from bucket 0 to the top: A and B have home 0 (B goes to
// the top bucket), C has home 7 (it goes below B). Removing A closes the gap
// with B, then B's old bucket with C.
TEST_F(XSetTest, DeletionInsideARunThatWrapsMovesTheRunBack) {
  XSet set(4);  // 8 buckets
  ASSERT_EQ(set.w4Bits(), 3u);
  XTstHashKey* a = Key(1, w4HashForHome(0, 3));
  XTstHashKey* b = Key(2, w4HashForHome(0, 3));
  XTstHashKey* c = Key(3, w4HashForHome(7, 3));
  set.Add(a);
  set.Add(b);
  set.Add(c);
  ASSERT_EQ(set.pBucketAt(0), a);
  ASSERT_EQ(set.pBucketAt(7), b);
  ASSERT_EQ(set.pBucketAt(6), c);
  EXPECT_EQ(set.Remove(a), a);
  EXPECT_EQ(set.pBucketAt(0), b);
  EXPECT_EQ(set.pBucketAt(7), c);
  EXPECT_TRUE(set.pBucketAt(6)->bIsNil());
  ExpectSetInvariant(set, {b, c}, "after removing the head of the run");
}

// Random fills with few distinct homes (long runs, many wrapping), random
// removal order; the invariant is checked after every removal.
TEST_F(XSetTest, DeletionInvariantHoldsAfterEveryRemovalFromRandomSets) {
  std::mt19937 rngEngine(20240917);
  auto rng = [&rngEngine] { return static_cast<uint32_t>(rngEngine()); };
  for (int iRound = 0; iRound < 60; ++iRound) {
    const uint32_t w4Capacity = 4u + rng() % 60u;
    XSet set(w4Capacity);
    const uint32_t w4Bits = set.w4Bits();
    const uint32_t w4Buckets = set.w4BucketCount();
    // Homes near both ends of the table, so that runs wrap.
    std::vector<uint32_t> vHomes = {0, 1, w4Buckets - 1, w4Buckets / 2, rng() % w4Buckets};
    std::vector<XObject*> vStored;
    const uint32_t w4Fill = 1 + rng() % w4Capacity;
    for (uint32_t i = 0; i < w4Fill; ++i) {
      const bool bNearHome = rng() % 4 != 0;
      const uint32_t w4Hash = bNearHome ? w4HashForHome(vHomes[rng() % vHomes.size()], w4Bits) : rng();
      vStored.push_back(set.Add(Key(static_cast<int32_t>(vOwned.size()), w4Hash)));
    }
    ASSERT_EQ(set.w4Bits(), w4Bits) << "the fill must not grow the table";
    ExpectSetInvariant(set, vStored, "after filling");
    std::shuffle(vStored.begin(), vStored.end(), rngEngine);
    while (!vStored.empty()) {
      XObject* p = vStored.back();
      vStored.pop_back();
      ASSERT_EQ(set.Remove(p), p);
      ASSERT_TRUE(set.pFind(p)->bIsNil());
      ExpectSetInvariant(set, vStored, "round " + std::to_string(iRound));
      if (HasFatalFailure()) return;
    }
  }
}

TEST_F(XSetTest, IterationDeliversEveryElementOnceInBucketOrder) {
  XSet set(8);
  std::set<XObject*> setIn;
  for (int32_t i = 0; i < 8; ++i) setIn.insert(set.Add(Int(i * 13)));
  std::set<XObject*> setOut;
  int32_t iLastBucket = -1;
  XIterator iter(set);
  while (XObject* p = iter.pNext()) {
    EXPECT_TRUE(setOut.insert(p).second);
    EXPECT_GT(iter.w4Index - 1, iLastBucket);  // the scan moves upward
    iLastBucket = iter.w4Index - 1;
  }
  EXPECT_EQ(setOut, setIn);
  EXPECT_EQ(iter.pObjCurrent, nullptr);
}

// ---------------------------------------------------------------- equality and copies

TEST_F(XSetTest, SetsWithTheSameElementsAreEqualWhateverTheOrder) {
  XSet a(4), b(4);
  for (int32_t i : {1, 2, 3, 4, 5}) a.Add(Int(i));
  for (int32_t i : {5, 4, 3, 2, 1}) b.Add(Int(i));
  EXPECT_EQ(a.IsEqual(&b), 1);
  EXPECT_EQ(a.Hash(), b.Hash());
  b.Remove(Int(3));
  EXPECT_EQ(a.IsEqual(&b), 0);
  // Subclasses are never equal: the other's class must be exactly XSet (or
  // XDictionary for dictionaries).
  XTypeSet t1, t2;
  EXPECT_EQ(t1.IsEqual(&t2), 0);
  XIdentDict d1(4), d2(4);
  EXPECT_EQ(d1.IsEqual(&d2), 0);
}

TEST_F(XSetTest, CopyAssignmentAndIntersectionShareTheElements) {
  XSet a(4);
  XInteger* p1 = Int(1);
  XInteger* p2 = Int(2);
  a.Add(p1);
  a.Add(p2);
  XSet b(a);
  EXPECT_EQ(b.pFind(p1), p1);
  b.Remove(p1);
  EXPECT_EQ(a.pFind(p1), p1);  // the copy has a table of its own
  XSet c(1);
  c = a;
  EXPECT_TRUE(c == a);
  std::unique_ptr<XSet> pBoth(a.pIntersection(b));
  EXPECT_EQ(pBoth->Size(), 1);
  EXPECT_EQ(pBoth->pFind(p2), p2);
}

TEST_F(XSetTest, DeleteAllDestroysTheElements) {
  XSet set(4);
  const int32_t iBefore = XInteger::ClassObj()->i4Instances();
  set.Add(new XInteger(1));
  set.Add(new XInteger(2));
  set.DeleteAll();
  EXPECT_EQ(set.Size(), 0);
  EXPECT_EQ(XInteger::ClassObj()->i4Instances(), iBefore);
}

// ---------------------------------------------------------------- dictionaries

TEST_F(XSetTest, DictionaryKeepsTheFirstValueOfAKey) {
  XDictionary dict(4);
  XString key("key"), sameKey("key");
  XAssoc* pFirst = dict.AddAssoc(&key, Int(1));
  XAssoc* pSecond = dict.AddAssoc(&sameKey, Int(2));
  EXPECT_EQ(pSecond, pFirst);
  EXPECT_EQ(dict.Size(), 1);
  const XLookupKey probe(&key);
  EXPECT_EQ(static_cast<XInteger*>(dict.ValueAt(probe))->i4Value(), 1);
  EXPECT_EQ(dict.pAssocAt(probe), pFirst);
  EXPECT_TRUE(dict.bIncludesKey(probe));
  EXPECT_EQ(dict.pKeyAtValue(Int(1)), &key);
  EXPECT_EQ(dict.iOccurrencesOf(Int(1)), 1);
  EXPECT_TRUE(dict.pKeyAtValue(Int(5))->bIsNil());

  XInteger* pNew = Int(3);
  EXPECT_EQ(static_cast<XInteger*>(dict.ValueAtPut(probe, pNew))->i4Value(), 1);
  EXPECT_EQ(dict.ValueAt(probe), pNew);

  XString missing("missing");
  const XLookupKey probeMissing(&missing);
  EXPECT_TRUE(dict.ValueAtPut(probeMissing, pNew)->bIsNil());
  EXPECT_EQ(dict.Size(), 1);
  EXPECT_TRUE(dict.RemoveKey(probeMissing)->bIsNil());
  EXPECT_TRUE(rApp().vErrors.empty());

  EXPECT_EQ(dict.RemoveKey(probe), pFirst);
  EXPECT_EQ(dict.Size(), 0);
  delete pFirst;
}

TEST_F(XSetTest, RemovingAnAssociationThatIsNotStoredIsReportedByTheCast) {
  XDictionary dict(4);
  XAssoc assoc(Int(1), Int(2));
  EXPECT_TRUE(dict.pRemoveAssoc(&assoc)->bIsNil());
  ASSERT_EQ(ReportsWith("XLookupKey::CastDown(...) called with XNil").size(), 1u);
}

TEST_F(XSetTest, DictionariesCompareAssociationsAndCollectKeysAndValues) {
  XDictionary a(4), b(4);
  XString k1("one"), k2("two");
  std::unique_ptr<XAssoc> p1(a.AddAssoc(&k1, Int(1)));
  std::unique_ptr<XAssoc> p2(a.AddAssoc(&k2, Int(2)));
  std::unique_ptr<XAssoc> p3(b.AddAssoc(&k2, Int(2)));
  std::unique_ptr<XAssoc> p4(b.AddAssoc(&k1, Int(1)));
  EXPECT_EQ(a.IsEqual(&b), 1);
  p4->ObjValueSet(Int(5));
  EXPECT_EQ(a.IsEqual(&b), 0);
  EXPECT_EQ(a.Compare(&b), 0);
  XArray keys(1), values(1);
  a.AddKeysTo(keys);
  a.AddContentsTo(values);
  EXPECT_EQ(keys.Size(), 3);  // the first cell stays nil
  EXPECT_TRUE(keys.bIncludes(&k1) && keys.bIncludes(&k2));
  EXPECT_TRUE(values.bIncludes(Int(1)) && values.bIncludes(Int(2)));
  // An element that is no key is refused.
  EXPECT_TRUE(a.Add(Int(3))->bIsNil());
  EXPECT_EQ(ReportsWith("XLookupKey::CastDown(...) called with XInteger").size(), 1u);
}

TEST_F(XSetTest, IdentityDictionaryTellsEqualKeysApart) {
  XIdentDict dict(2);
  XInteger* k1 = Int(4);
  XInteger* k2 = Int(4);  // equal to k1, another object
  std::unique_ptr<XAssoc> a1(dict.AddAssoc(k1, Int(10)));
  std::unique_ptr<XAssoc> a2(dict.AddAssoc(k2, Int(20)));
  EXPECT_NE(a1.get(), a2.get());
  EXPECT_EQ(dict.Size(), 2);
  EXPECT_EQ(static_cast<XInteger*>(dict.ValueAt(k1))->i4Value(), 10);
  EXPECT_EQ(static_cast<XInteger*>(dict.ValueAt(k2))->i4Value(), 20);
  EXPECT_FALSE(dict.bIncludesKey(Int(4)));
  // Growth re-places the associations by the keys' addresses.
  std::vector<std::unique_ptr<XAssoc>> vMore;
  for (int32_t i = 0; i < 20; ++i) vMore.emplace_back(dict.AddAssoc(Int(4), Int(i)));
  EXPECT_EQ(dict.Size(), 22);
  EXPECT_EQ(static_cast<XInteger*>(dict.ValueAt(k2))->i4Value(), 20);
  EXPECT_EQ(dict.RemoveKey(XLookupKey(k1)), a1.get());
  EXPECT_TRUE(dict.ValueAt(k1)->bIsNil());
  EXPECT_TRUE(rApp().vErrors.empty());
}

// ---------------------------------------------------------------- class sets

TEST_F(XSetTest, TypeSetAnswersClassTests) {
  XTypeSet set(XTstTypeLeft::ClassObj());
  EXPECT_EQ(set.bHoldsBaseOf(XTstTypeLeftA::ClassObj()), 1);
  EXPECT_EQ(set.bHoldsBaseOf(XTstTypeLeft::ClassObj()), 1);
  EXPECT_EQ(set.bHoldsBaseOf(XTstTypeRight::ClassObj()), 0);
  EXPECT_EQ(set.bHoldsBaseOf(XTstTypeBase::ClassObj()), 0);
  XTstTypeLeftB obj;
  EXPECT_EQ(set.bHoldsClassOf(&obj), 1);
  EXPECT_EQ(set.bAllDerivedFrom(XTstTypeBase::ClassObj()), 1);
  set.AddTyped(XTstTypeRight::ClassObj());
  EXPECT_EQ(set.bAllDerivedFrom(XTstTypeLeft::ClassObj()), 0);
  set.AddTyped(XTstTypeLeftA::ClassObj());
  set.RemoveChainOf(XTstTypeLeft::ClassObj());
  EXPECT_EQ(set.Size(), 1);
  EXPECT_EQ(set.pFind(XTstTypeRight::ClassObj()), XTstTypeRight::ClassObj());
  XTypeSet empty;
  EXPECT_EQ(empty.bAllDerivedFrom(XTstTypeLeft::ClassObj()), 1);
}

TEST_F(XSetTest, ExpandToLeafClassesKeepsOnlyLeavesAndTheTextClass) {
  XTypeSet set(XTstTypeBase::ClassObj());
  set.ExpandToLeafClasses();
  std::set<std::string> setNames;
  XIterator iter(set);
  while (XObject* p = iter.pNext()) setNames.insert(static_cast<XClass*>(p)->pcName());
  EXPECT_EQ(setNames, (std::set<std::string>{"XTstTypeLeftA", "XTstTypeLeftB", "XTstTypeRight", "XTstOpText2Sub",
                                             "XOpText2"}));
  XTypeSet leaves(XTstTypeLeft::ClassObj());
  leaves.ExpandToLeafClasses();
  EXPECT_EQ(leaves.Size(), 2);
  EXPECT_EQ(leaves.pFind(XTstTypeLeft::ClassObj())->bIsNil(), true);
}

// ---------------------------------------------------------------- stored form

TEST_F(XSetTest, WrittenAndReadBackKeepsBucketCountAndElements) {
  XSet set(5);
  XInteger i1(1), i2(22), i3(333);
  XString s1("text");
  for (XObject* p : std::vector<XObject*>{&i1, &i2, &i3, &s1}) set.Add(p);
  XBMStream bin;
  bin.StoreObject(&set);
  const std::string sBytes(reinterpret_cast<const char*>(bin.pbData()), bin.w4Size());
  XBMStream in;
  in.SetData(sBytes.data(), static_cast<uint32_t>(sBytes.size()));
  std::unique_ptr<XObject> pRead(in.ReadObj(XSet::ClassObj()));
  auto* pSet = dynamic_cast<XSet*>(pRead.get());
  ASSERT_NE(pSet, nullptr);
  EXPECT_EQ(pSet->w4BucketCount(), set.w4BucketCount());
  EXPECT_EQ(pSet->Size(), 4);
  for (XObject* p : std::vector<XObject*>{&i1, &i2, &i3, &s1}) EXPECT_FALSE(pSet->pFind(p)->bIsNil());
  std::vector<XObject*> vRead;
  XIterator iter(*pSet);
  while (XObject* p = iter.pNext()) vRead.push_back(p);
  for (XObject* p : vRead) delete p;
}

TEST_F(XSetTest, DamagedCountsAreFatalStreamErrors) {
  struct Case {
    uint32_t w4Capacity, w4Count;
  };
  for (const Case& c : {Case{0, 0}, Case{2, 3}, Case{0x40000001u, 0}, Case{8, 1000000}}) {
    const std::string sBytes = Bytes().W(OBJ_CLASS).W(3).Cls("XCollection", 1).Cls("XObject", 1).Cls("XSet", 1)
                                   .W(c.w4Capacity).W(c.w4Count).s;
    XBMStream in;
    in.SetData(sBytes.data(), static_cast<uint32_t>(sBytes.size()));
    kalvtest::ExpectFileError([&] { in.ReadObj(XSet::ClassObj()); }, FILE_ERR_READ);
  }
}

}  // namespace
