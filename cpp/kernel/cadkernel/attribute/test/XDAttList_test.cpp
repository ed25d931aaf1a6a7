// Shared attribute lists: the doubly linked chain of links, objects leaving
// the list, the owner events of the links, deep copies, storing into plain
// streams and into separate storages (rejoined through the registry of
// pending storage keys), and the registry itself.
#include "kernel/cadkernel/attribute/XDAttList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kernel/cadkernel/attribute/AttrOwner.h"
#include "kernel/cadkernel/attribute/ExtRef.h"
#include "kernel/cadkernel/attribute/XAttrEvent.h"
#include "kernel/cadkernel/attribute/test/SharedListTestSupport.h"
#include "kernel/syskernel/arithmetic/Transform3.h"
#include "kernel/syskernel/system/FStream.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/TestApplic.h"

namespace {

using kalvtest::Bytes;
using kalvtest::KalvTest;
using sltest::Ids;
using sltest::LinkCount;
using Vi = std::vector<int32_t>;

class SharedListTest : public KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    rApp().bErrorContinue = true;
    sltest::rHeard().clear();
    sltest::riLinksDestroyed() = 0;
    ExtRefClear();
  }
  void TearDown() override {
    ExtRefClear();
    KalvTest::TearDown();
  }
  std::vector<std::string> Details() {
    std::vector<std::string> v;
    for (const auto& e : rApp().vErrors) {
      const size_t i = e.sText.find(" : ");
      v.push_back(i == std::string::npos ? e.sText : e.sText.substr(i + 3));
    }
    return v;
  }
  // A link on the owner that is in no list.
  static SLLink* Link(AttrOwner& rOwner) {
    auto* p = new SLLink;
    p->OwnerSet(&rOwner);
    rOwner.AddAtt(p);
    return p;
  }
  static std::string Written(const XBMStream& r) {
    return std::string(reinterpret_cast<const char*>(r.pbData()), r.w4Size());
  }
};

// ---------------------------------------------------------------- the chain

TEST_F(SharedListTest, ChainOperationsKeepTheLinksWholeInEveryPosition) {
  struct Case {
    const char* pcName;
    std::function<void(XDAttList&, std::vector<SLLink*>&)> fn;
    Vi vExpected;
  };
  // The list holds the links of 1, 2, 3; the link of 4 is in no list.
  const std::vector<Case> vCases = {
      {"add", [](XDAttList& l, auto& v) { l.AttAdd(v[3]); }, {1, 2, 3, 4}},
      {"after middle", [](XDAttList& l, auto& v) { l.AttInsertAfter(v[1], v[3]); }, {1, 2, 4, 3}},
      {"after last", [](XDAttList& l, auto& v) { l.AttInsertAfter(v[2], v[3]); }, {1, 2, 3, 4}},
      {"after none", [](XDAttList& l, auto& v) { l.AttInsertAfter(nullptr, v[3]); }, {4, 1, 2, 3}},
      {"before first", [](XDAttList& l, auto& v) { l.AttInsertBefore(v[0], v[3]); }, {4, 1, 2, 3}},
      {"before middle", [](XDAttList& l, auto& v) { l.AttInsertBefore(v[2], v[3]); }, {1, 2, 4, 3}},
      {"before none", [](XDAttList& l, auto& v) { l.AttInsertBefore(nullptr, v[3]); }, {1, 2, 3, 4}},
      {"remove first", [](XDAttList& l, auto& v) { l.AttRemove(v[0]); }, {2, 3}},
      {"remove middle", [](XDAttList& l, auto& v) { l.AttRemove(v[1]); }, {1, 3}},
      {"remove last", [](XDAttList& l, auto& v) { l.AttRemove(v[2]); }, {1, 2}},
      {"remove all",
       [](XDAttList& l, auto& v) {
         for (int i : {1, 0, 2}) l.AttRemove(v[i]);
       },
       {}},
  };
  for (const Case& c : vCases) {
    SCOPED_TRACE(c.pcName);
    SLList list;
    SLOwner o1(1), o2(2), o3(3), o4(4);
    std::vector<SLLink*> vLinks = {Link(o1), Link(o2), Link(o3), Link(o4)};
    for (int i = 0; i < 3; ++i) list.AttAdd(vLinks[i]);
    c.fn(list, vLinks);
    EXPECT_EQ(Ids(list), c.vExpected);
    for (SLLink* p : vLinks) {
      if (p->pList()) continue;
      // A link out of the list keeps no neighbours.
      EXPECT_EQ(p->pNextLink(), nullptr);
      EXPECT_EQ(p->pPrevLink(), nullptr);
    }
    if (c.vExpected.empty()) {
      EXPECT_EQ(list.pFirstLink(), nullptr);
      EXPECT_EQ(list.pLastLink(), nullptr);
    }
  }
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(SharedListTest, RemovingFromAnEmptyListOrALinkOfAnotherListDoesNothing) {
  SLList empty, other, third;
  SLOwner o1(1), o2(2);
  SLLink* a = Link(o1);
  empty.AttRemove(a);
  EXPECT_EQ(a->pList(), nullptr);
  other.AttAdd(a);
  other.AttAdd(Link(o2));
  third.AttAdd(Link(o2));
  third.AttRemove(a);  // a belongs to another list
  EXPECT_EQ(Ids(other), (Vi{1, 2}));
  EXPECT_EQ(Ids(third), (Vi{2}));
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(SharedListTest, ALinkIsInOneListOnlyAndAForeignPositionIsRefused) {
  const std::string sAdd = ">>> XDAttList::AttAdd: \tERROR - link is NULL or in a list already\n";
  const std::string sPos = ">>> XDAttList::AttInsert: \tERROR - position link not in this list\n";
  struct Case {
    const char* pcName;
    std::function<void(XDAttList&, XDAttList&, std::vector<SLLink*>&)> fn;
    std::string sDetail;
  };
  // List a holds 1, 2; list b holds 3; the link of 4 is free.
  const std::vector<Case> vCases = {
      {"again", [](XDAttList& a, XDAttList&, auto& v) { a.AttAdd(v[0]); }, sAdd},
      {"from another list", [](XDAttList& a, XDAttList&, auto& v) { a.AttAdd(v[2]); }, sAdd},
      {"insert of a linked one", [](XDAttList& a, XDAttList&, auto& v) { a.AttInsertAfter(v[1], v[0]); }, sAdd},
      {"null", [](XDAttList& a, XDAttList&, auto&) { a.AttAdd(nullptr); }, sAdd},
      {"after foreign", [](XDAttList& a, XDAttList&, auto& v) { a.AttInsertAfter(v[2], v[3]); }, sPos},
      {"before foreign", [](XDAttList& a, XDAttList&, auto& v) { a.AttInsertBefore(v[2], v[3]); }, sPos},
  };
  for (const Case& c : vCases) {
    SCOPED_TRACE(c.pcName);
    SLList a, b;
    SLOwner o1(1), o2(2), o3(3), o4(4);
    std::vector<SLLink*> v = {Link(o1), Link(o2), Link(o3), Link(o4)};
    a.AttAdd(v[0]);
    a.AttAdd(v[1]);
    b.AttAdd(v[2]);
    rApp().vErrors.clear();
    c.fn(a, b, v);
    EXPECT_EQ(Details(), std::vector<std::string>{c.sDetail});
    EXPECT_EQ(Ids(a), (Vi{1, 2}));
    EXPECT_EQ(Ids(b), (Vi{3}));
    EXPECT_EQ(v[3]->pList(), nullptr);
  }
}

TEST_F(SharedListTest, PAtResumesFromItsCacheAndRestartsWhenGoingBack) {
  SLList list;
  EXPECT_EQ(list.pAt(0), nullptr);
  std::vector<std::unique_ptr<SLOwner>> vOwners;
  for (int32_t i = 0; i < 5; ++i) {
    vOwners.push_back(std::make_unique<SLOwner>(10 + i));
    list.ObjAdd(vOwners.back().get());
  }
  struct Step {
    int32_t i4Index;
    int32_t iId;  // -1: null
  };
  for (const Step& s :
       std::vector<Step>{{0, 10}, {1, 11}, {2, 12}, {4, 14}, {5, -1}, {3, 13}, {0, 10}, {-1, -1}, {2, 12}}) {
    AttrOwner* p = list.pAt(s.i4Index);
    EXPECT_EQ(p ? sltest::IdOf(p) : -1, s.iId) << "index " << s.i4Index;
  }
  // A change clears the cache: the same index now names the next object.
  list.OLRemove(vOwners[2].get());
  EXPECT_EQ(sltest::IdOf(list.pAt(2)), 13);
  list.AttInsertAfter(nullptr, Link(*vOwners[2]));
  EXPECT_EQ(sltest::IdOf(list.pAt(2)), 11);
  EXPECT_EQ(sltest::IdOf(list.pAt(0)), 12);
  vOwners.clear();  // the objects leave the list as they go
  EXPECT_EQ(list.w4Count(), 0u);
}

// ---------------------------------------------------------------- objects leaving

TEST_F(SharedListTest, OLRemoveDropsTheLinkAndNotifiesUnlessNotificationsAreOff) {
  for (bool bOff : {false, true}) {
    SCOPED_TRACE(bOff ? "notifications off" : "notifications on");
    SLList list, other;
    SLWatcher watcher;
    SLOwner o1(1), o2(2), o3(3), stranger(4);
    list.ObjAdd(&o1);
    list.ObjAdd(&o2);
    list.ObjAdd(&o3);
    other.ObjAdd(&stranger);
    list.NotificationsOffSet(bOff);
    list.AddDependent(&watcher);
    sltest::riLinksDestroyed() = 0;

    EXPECT_TRUE(list.bContainsObject(&o2));
    EXPECT_FALSE(list.bContainsObject(&stranger));
    list.OLRemove(&stranger);  // in another list only: nothing
    list.OLRemove(nullptr);
    EXPECT_EQ(watcher.iUpdates, 0);
    EXPECT_EQ(Ids(other), (Vi{4}));

    list.OLRemove(&o2);
    EXPECT_EQ(Ids(list), (Vi{1, 3}));
    EXPECT_FALSE(list.bContainsObject(&o2));
    EXPECT_EQ(LinkCount(o2), 0);
    EXPECT_EQ(sltest::riLinksDestroyed(), 1);
    EXPECT_EQ(watcher.iUpdates, bOff ? 0 : 1);
    list.OLRemove(&o2);  // no longer in the list
    EXPECT_EQ(watcher.iUpdates, bOff ? 0 : 1);
    list.RemoveDependent(&watcher);
  }
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(SharedListTest, DeletingAnObjectTakesItOutOfEveryListSilently) {
  SLList a, b;
  SLWatcher watcher;
  SLOwner o1(1), o3(3);
  auto* o2 = new SLOwner(2);
  a.ObjAdd(&o1);
  a.ObjAdd(o2);
  a.ObjAdd(&o3);
  b.ObjAdd(o2);
  a.AddDependent(&watcher);
  b.AddDependent(&watcher);
  DeleteIfAllowed(o2);
  EXPECT_EQ(Ids(a), (Vi{1, 3}));
  EXPECT_EQ(Ids(b), (Vi{}));
  EXPECT_EQ(sltest::riLinksDestroyed(), 2);
  EXPECT_EQ(watcher.iUpdates, 0);
  a.RemoveDependent(&watcher);
  b.RemoveDependent(&watcher);
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(SharedListTest, RemoveAllLinksAndEraseLetEveryObjectGoWithOneNotification) {
  SLWatcher watcher;
  SLOwner o1(1), o2(2), o3(3);
  {
    SLList list;
    list.AddDependent(&watcher);
    list.RemoveAllLinks();  // empty: only notifies
    EXPECT_EQ(watcher.iUpdates, 1);
    for (SLOwner* p : {&o1, &o2, &o3}) list.ObjAdd(p);
    list.RemoveAllLinks();
    EXPECT_EQ(watcher.iUpdates, 2);
    EXPECT_EQ(Ids(list), (Vi{}));
    list.RemoveDependent(&watcher);
  }
  for (SLOwner* p : {&o1, &o2, &o3}) EXPECT_EQ(LinkCount(*p), 0);
  EXPECT_EQ(sltest::riLinksDestroyed(), 3);

  auto* pList = new SLList;
  for (SLOwner* p : {&o1, &o2, &o3}) pList->ObjAdd(p);
  DeleteIfAllowed(pList);
  for (SLOwner* p : {&o1, &o2, &o3}) EXPECT_EQ(LinkCount(*p), 0);
  EXPECT_EQ(sltest::riLinksDestroyed(), 6);
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(SharedListTest, AListThatKeepsALinkInItsAttRemoveCannotKeepAnErasedLink) {
  class Stubborn : public SLList {
   public:
    void AttRemove(XDAttLink*) override { sltest::rHeard().push_back("kept"); }
  };
  Stubborn list;
  SLOwner o1(1), o2(2);
  list.ObjAdd(&o1);
  list.ObjAdd(&o2);
  list.OLRemove(&o1);
  EXPECT_EQ(Ids(list), (Vi{2}));
  list.RemoveAllLinks();
  EXPECT_EQ(Ids(list), (Vi{}));
  EXPECT_EQ(sltest::riLinksDestroyed(), 2);
  EXPECT_EQ(LinkCount(o2), 0);
}

// ---------------------------------------------------------------- owner events

TEST_F(SharedListTest, OwnerEventsOfALinkGoToItsListAndPutNoLinkOnOtherObjects) {
  struct Case {
    const char* pcName;
    std::function<void(SLOwner&, SLOwner&)> fn;
    std::string sHeard;
  };
  const std::vector<Case> vCases = {
      {"split", [](SLOwner& o, SLOwner& n) { o.AttSplitOwner(&n); }, "split:1:2"},
      {"merge", [](SLOwner& o, SLOwner& n) { o.AttMergeOwner(&n, 1); }, "merge1:1:2"},
      {"copy", [](SLOwner& o, SLOwner& n) { o.AttCopyOwner(&n); }, "copy:1:2"},
      {"transform",
       [](SLOwner& o, SLOwner&) {
         const Transform3 t;
         o.iAttTransform(&t);
       },
       "modify:1"},
      {"context",
       [](SLOwner& o, SLOwner&) {
         XContextChg event;
         o.ChangeContext(&event);
       },
       "context:1"},
  };
  for (const Case& c : vCases) {
    SCOPED_TRACE(c.pcName);
    SLList list;
    SLOwner owner(1), other(2);
    list.ObjAdd(&owner);
    sltest::rHeard().clear();
    c.fn(owner, other);
    EXPECT_EQ(sltest::rHeard(), std::vector<std::string>{c.sHeard});
    EXPECT_EQ(LinkCount(other), 0);
    EXPECT_EQ(Ids(list), (Vi{1}));
  }
  // A link in no list ignores every event.
  SLOwner lone(5), other(6);
  Link(lone);
  sltest::rHeard().clear();
  lone.AttSplitOwner(&other);
  lone.AttCopyOwner(&other);
  lone.iAttTransform(nullptr);
  EXPECT_TRUE(sltest::rHeard().empty());
  EXPECT_EQ(LinkCount(other), 0);
  EXPECT_TRUE(rApp().vErrors.empty());
}

// ---------------------------------------------------------------- deep copy

TEST_F(SharedListTest, DeepCopyOfListAndObjectsLinksTheCopiesInOrder) {
  // The same result whichever of list and objects the copy run meets first.
  for (int iListAt : {0, 1, 2}) {
    SCOPED_TRACE(iListAt);
    SLList list;
    SLOwner o1(1), o2(2);
    list.ObjAdd(&o1);
    list.ObjAdd(&o2);
    SLBundle bundle;
    bundle.vObjects = {&o1, &o2};
    bundle.vObjects.insert(bundle.vObjects.begin() + iListAt, &list);
    auto* pCopy = static_cast<SLBundle*>(XObject::pDeepCopyOf(&bundle));
    auto* pListCopy = static_cast<SLList*>(pCopy->vObjects[iListAt]);
    ASSERT_NE(pListCopy, &list);
    EXPECT_EQ(Ids(*pListCopy), (Vi{101, 102}));
    EXPECT_EQ(Ids(list), (Vi{1, 2}));
    for (XObject* p : pCopy->vObjects) {
      auto* pOwner = dynamic_cast<SLOwner*>(p);
      if (!pOwner) continue;
      EXPECT_EQ(LinkCount(*pOwner), 1);
      EXPECT_TRUE(pListCopy->bContainsObject(pOwner));
      EXPECT_FALSE(list.bContainsObject(pOwner));
    }
    for (XObject* p : pCopy->vObjects) {
      if (p != pListCopy) DeleteIfAllowed(p);
    }
    EXPECT_EQ(pListCopy->w4Count(), 0u);
    DeleteIfAllowed(pListCopy);
    delete pCopy;
  }
  EXPECT_TRUE(rApp().vErrors.empty());
}

// ---------------------------------------------------------------- plain streams

TEST_F(SharedListTest, ListAndObjectsComeBackThroughPlainStreamsInListOrder) {
  struct Case {
    const char* pcName;
    bool bText;
    bool bListFirst;
  };
  for (const Case& c : std::vector<Case>{{"binary, list first", false, true},
                                         {"binary, objects first", false, false},
                                         {"text, list first", true, true},
                                         {"text, objects first", true, false}}) {
    SCOPED_TRACE(c.pcName);
    std::vector<XObject*> vRead;
    {
      SLList list;
      SLOwner o1(1), o2(2), o3(3);
      list.ObjAdd(&o2);
      list.ObjAdd(&o3);
      list.ObjAdd(&o1);
      std::vector<XObject*> vOut = {&o1, &o2, &o3};
      vOut.insert(c.bListFirst ? vOut.begin() : vOut.end(), &list);
      const std::string sFile = sPath("list.txt");
      XBMStream bin;
      if (c.bText) {
        XAFStream out(sFile.c_str(), FStream::FS_WRITE | FStream::FS_TRUNCATE);
        for (XObject* p : vOut) out.StoreObject(p);
      } else {
        for (XObject* p : vOut) bin.StoreObject(p);
      }
      if (c.bText) {
        XAFStream in(sFile.c_str(), FStream::FS_READ);
        for (size_t i = 0; i < vOut.size(); ++i) vRead.push_back(in.ReadObj(nullptr));
      } else {
        XBMStream in;
        const std::string s = Written(bin);
        in.SetData(s.data(), static_cast<uint32_t>(s.size()));
        for (size_t i = 0; i < vOut.size(); ++i) vRead.push_back(in.ReadObj(nullptr));
      }
    }
    auto* pList = static_cast<SLList*>(vRead[c.bListFirst ? 0 : 3]);
    ASSERT_TRUE(pList->bIsKindOf(SLList::ClassObj()));
    EXPECT_EQ(Ids(*pList), (Vi{2, 3, 1}));
    EXPECT_EQ(pList->u8StgKey(), 0u);
    for (XObject* p : vRead) {
      if (p == pList) continue;
      auto* pOwner = dynamic_cast<SLOwner*>(p);
      ASSERT_NE(pOwner, nullptr);
      EXPECT_EQ(LinkCount(*pOwner), 1);
      EXPECT_TRUE(pList->bContainsObject(pOwner));
    }
    for (XObject* p : vRead) {
      if (p != pList) DeleteIfAllowed(p);
    }
    EXPECT_EQ(pList->w4Count(), 0u);
    DeleteIfAllowed(pList);
  }
  EXPECT_EQ(w4ExtRefCount(), 0u);
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(SharedListTest, DamagedListRecordsAreAFileErrorNotACrash) {
  // A count no medium can deliver.
  {
    SLList list;
    XBMStream out;
    out.StoreObject(&list);
    std::string s = Written(out);
    const size_t iCount =
        Bytes().U32(1).U32(3).Str("XDAttList").U32(3).Str("XObject").U32(1).Str("SLList").U32(1).s().size();
    ASSERT_EQ(s.size(), iCount + 4);
    s.replace(iCount, 4, Bytes().U32(0x7FFFFFFF).s());
    XBMStream in;
    in.SetData(s.data(), static_cast<uint32_t>(s.size()));
    kalvtest::ExpectProgramException([&] { in.ReadObj(nullptr); }, EXC_FILE);
  }
  // The same link named twice.
  {
    SLList list;
    SLOwner o1(1);
    list.ObjAdd(&o1);
    XBMStream out;
    out.StoreObject(&list);
    std::string s = Written(out);
    const size_t iCount =
        Bytes().U32(1).U32(3).Str("XDAttList").U32(3).Str("XObject").U32(1).Str("SLList").U32(1).s().size();
    s.replace(iCount, 4, Bytes().U32(2).s());
    s += Bytes().U32(3).U32(2).s();  // OBJ_REF to the link (object 2)
    XBMStream in;
    in.SetData(s.data(), static_cast<uint32_t>(s.size()));
    kalvtest::ExpectProgramException([&] { in.ReadObj(nullptr); }, EXC_FILE);
  }
}

// ---------------------------------------------------------------- separate storages

// Writes the list into one storage and the objects into two others; reads
// them back in any order.
class SeparateStorages {
 public:
  SeparateStorages() {
    SLList list;
    SLOwner o1(1), o2(2), o3(3);
    for (SLOwner* p : {&o1, &o2, &o3}) list.ObjAdd(p);
    u8Key = list.u8Identity();
    SLStorageStream a, b, c;
    a.StoreObject(&list);
    b.StoreObject(&o1);
    b.StoreObject(&o2);
    c.StoreObject(&o3);
    for (const XBMStream* p : {&a, &b, &c})
      vBytes.emplace_back(reinterpret_cast<const char*>(p->pbData()), p->w4Size());
  }
  ~SeparateStorages() {
    // Objects first: they leave the list as they go.
    for (XObject* p : vOwners) DeleteIfAllowed(p);
    if (pList) DeleteIfAllowed(pList);
  }
  // Reads storage 0 (the list), 1 (objects 1 and 2) or 2 (object 3).
  void Read(int iStorage) {
    SLStorageStream in;
    in.SetData(vBytes[iStorage].data(), static_cast<uint32_t>(vBytes[iStorage].size()));
    if (iStorage == 0) {
      pList = static_cast<SLList*>(in.ReadObj(SLList::ClassObj()));
      return;
    }
    for (int i = iStorage == 1 ? 2 : 1; i > 0; --i)
      vOwners.push_back(static_cast<SLOwner*>(in.ReadObj(SLOwner::ClassObj())));
    EXPECT_EQ(in.w8Remaining(), 0u);
  }
  std::vector<std::string> vBytes;
  uint64_t u8Key = 0;
  SLList* pList = nullptr;
  std::vector<SLOwner*> vOwners;
};

TEST_F(SharedListTest, SeparateStoragesRejoinInAnyReadOrder) {
  for (const std::vector<int>& vOrder : std::vector<std::vector<int>>{{0, 1, 2}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}}) {
    SCOPED_TRACE(::testing::PrintToString(vOrder));
    SeparateStorages stg;
    uint32_t w4Waiting = 0;  // links read before the list
    for (int iStorage : vOrder) {
      stg.Read(iStorage);
      if (iStorage != 0 && !stg.pList) {
        // The links wait under the list's key.
        w4Waiting += iStorage == 1 ? 2 : 1;
        EXPECT_EQ(w4ExtRefCount(), w4Waiting);
        EXPECT_NE(pExtRefFind(stg.u8Key, XDAttLink::ClassObj()), nullptr);
      }
      if (iStorage == 0) {
        // The list took every waiting link and waits for the others only.
        EXPECT_EQ(stg.pList->w4OpenRefs(), 3 - w4Waiting);
        EXPECT_EQ(stg.pList->w4Count(), w4Waiting);
        EXPECT_EQ(pExtRefFind(stg.u8Key, XDAttList::ClassObj()), w4Waiting < 3 ? stg.pList : nullptr);
        EXPECT_EQ(pExtRefFind(stg.u8Key, XDAttLink::ClassObj()), nullptr);
      }
    }
    // The last one to join took the list out of the registry.
    EXPECT_EQ(w4ExtRefCount(), 0u);
    ASSERT_NE(stg.pList, nullptr);
    EXPECT_EQ(stg.pList->u8StgKey(), 0u);
    EXPECT_EQ(stg.pList->w4OpenRefs(), 0u);
    std::vector<int32_t> vIds = Ids(*stg.pList);
    std::sort(vIds.begin(), vIds.end());
    EXPECT_EQ(vIds, (Vi{1, 2, 3}));
    for (SLOwner* p : stg.vOwners) {
      EXPECT_EQ(LinkCount(*p), 1);
      EXPECT_EQ(p->pAttFirst()->u8StgKey(), 0u);
    }
  }
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(SharedListTest, AListStoredWithFewerLinksThanWaitTakesThemAllWithoutAReport) {
  for (uint32_t w4Stored : {0u, 1u, 2u}) {
    SCOPED_TRACE(w4Stored);
    SeparateStorages stg;
    std::string& rList = stg.vBytes[0];
    const std::string sClass = Bytes().Str("SLList").U32(1).s();
    const size_t iCount = rList.find(sClass) + sClass.size();
    ASSERT_EQ(rList.substr(iCount, 4), Bytes().U32(3).s());
    rList.replace(iCount, 4, Bytes().U32(w4Stored).s());
    stg.Read(1);
    stg.Read(2);
    stg.Read(0);
    ASSERT_NE(stg.pList, nullptr);
    EXPECT_EQ(stg.pList->w4Count(), 3u);
    EXPECT_EQ(stg.pList->w4OpenRefs(), 0u);
    EXPECT_EQ(w4ExtRefCount(), 0u);
    EXPECT_TRUE(rApp().vErrors.empty());
    rApp().vErrors.clear();
  }
}

TEST_F(SharedListTest, ResolvePendingDropsOrphanLinksAndEmptiesTheRegistry) {
  // The list and two of its three objects: the list keeps waiting until the
  // model is read, then stops.
  {
    SeparateStorages stg;
    stg.Read(0);
    stg.Read(1);
    EXPECT_EQ(stg.pList->w4OpenRefs(), 1u);
    EXPECT_EQ(w4ExtRefCount(), 1u);
    XDAttList::ResolvePending();
    EXPECT_EQ(w4ExtRefCount(), 0u);
    EXPECT_EQ(stg.pList->w4OpenRefs(), 0u);
    EXPECT_EQ(stg.pList->u8StgKey(), 0u);
    EXPECT_EQ(stg.pList->w4Count(), 2u);
  }
  // An object whose list never turns up loses its link.
  {
    SeparateStorages stg;
    stg.Read(2);
    sltest::riLinksDestroyed() = 0;
    XDAttList::ResolvePending();
    EXPECT_EQ(w4ExtRefCount(), 0u);
    EXPECT_EQ(LinkCount(*stg.vOwners[0]), 0);
    EXPECT_EQ(sltest::riLinksDestroyed(), 1);
  }
  XDAttList::ResolvePending();  // an empty registry: nothing
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(SharedListTest, KeysOfOneLoadNeverJoinObjectsOfAnother) {
  // Load 1 reads the list alone; load 2 reads a link written with the same
  // key (the writer's identity of the list): it must not join the old list.
  SeparateStorages stg;
  stg.Read(0);
  XDAttList::ResolvePending();
  stg.Read(2);
  EXPECT_EQ(stg.pList->w4Count(), 0u);
  EXPECT_EQ(w4ExtRefCount(), 1u);
  XDAttList::ResolvePending();
  EXPECT_EQ(LinkCount(*stg.vOwners[0]), 0);
  EXPECT_EQ(w4ExtRefCount(), 0u);

  // A waiting list that is erased leaves the registry at once.
  SeparateStorages stg2;
  stg2.Read(0);
  DeleteIfAllowed(stg2.pList);
  stg2.pList = nullptr;
  EXPECT_EQ(pExtRefFind(stg2.u8Key), nullptr);
  stg2.Read(1);
  EXPECT_EQ(w4ExtRefCount(), 2u);  // the links wait instead of joining a dead list
  XDAttList::ResolvePending();
  for (SLOwner* p : stg2.vOwners) EXPECT_EQ(LinkCount(*p), 0);
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(SharedListTest, OlderStreamsCarryNarrowerKeysOrNoneAtAll) {
  struct Case {
    uint32_t w4Version;
    std::string sKey;  // the key's bytes
    uint64_t u8Key;    // the key read; 0: the list reads link records
  };
  const std::vector<Case> vCases = {
      {3, Bytes().U32(0x00000001).U32(0xFFFFFFF0).s(), 0x00000001FFFFFFF0ull},
      {2, Bytes().U32(0xFFFFFFF0).s(), 0x00000000FFFFFFF0ull},
      {1, "", 0},
  };
  for (const Case& c : vCases) {
    SCOPED_TRACE(c.w4Version);
    const std::string sList =
        Bytes().U32(1).U32(2).Str("XObject").U32(1).Str("XDAttList").U32(c.w4Version).U32(c.u8Key ? 1 : 0).s() + c.sKey;
    SLStorageStream in;
    in.SetData(sList.data(), static_cast<uint32_t>(sList.size()));
    auto* pList = static_cast<XDAttList*>(in.ReadObj(XDAttList::ClassObj()));
    EXPECT_EQ(in.w8Remaining(), 0u);
    EXPECT_EQ(pList->u8StgKey(), c.u8Key);
    EXPECT_EQ(pList->w4OpenRefs(), c.u8Key ? 1u : 0u);
    if (c.u8Key) {
      const std::string sLink =
          Bytes().U32(1).U32(3).Str("XAttribute").U32(1).Str("XObject").U32(1).Str("XDAttLink").U32(c.w4Version).s() +
          c.sKey;
      SLStorageStream inLink;
      inLink.SetData(sLink.data(), static_cast<uint32_t>(sLink.size()));
      auto* pLink = static_cast<XDAttLink*>(inLink.ReadObj(XDAttLink::ClassObj()));
      EXPECT_EQ(inLink.w8Remaining(), 0u);
      EXPECT_EQ(pLink->pList(), pList);
      EXPECT_EQ(pList->w4Count(), 1u);
      EXPECT_EQ(w4ExtRefCount(), 0u);
    }
    DeleteIfAllowed(pList);
  }
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(SharedListTest, StoredFormOfAListInStorageIsItsCountAndIdentity) {
  SLList list;
  SLOwner o1(1);
  list.ObjAdd(&o1);
  SLStorageStream out;
  out.StoreObject(&list);
  const std::string sExpected = Bytes()
                                    .U32(1)
                                    .U32(3)
                                    .Str("XDAttList")
                                    .U32(3)
                                    .Str("XObject")
                                    .U32(1)
                                    .Str("SLList")
                                    .U32(1)
                                    .U32(1)
                                    .U32(static_cast<uint32_t>(list.u8Identity() >> 32))
                                    .U32(static_cast<uint32_t>(list.u8Identity()))
                                    .s();
  EXPECT_EQ(Written(out), sExpected);
  EXPECT_NE(list.u8Identity(), 0u);
}

// ---------------------------------------------------------------- the registry

TEST_F(SharedListTest, RegistryFindsByKeyAndClassCollectsSubclassesAndErases) {
  XDAttList plain;
  SLList derived;
  XDAttLink link;
  plain.ExtKeySet(7);
  derived.ExtKeySet(7);
  link.ExtKeySet(9);
  ExtRefEnter(&plain);
  ExtRefEnter(&derived);
  ExtRefEnter(&derived);  // already waiting under its key
  ExtRefEnter(&link);
  ExtRefEnter(nullptr);
  EXPECT_EQ(w4ExtRefCount(), 3u);

  struct Find {
    uint64_t u8Key;
    const XClass* pCls;
    XObject* pExpected;
  };
  for (const Find& f : std::vector<Find>{{7, nullptr, &plain},
                                         {7, XDAttList::ClassObj(), &plain},
                                         {7, SLList::ClassObj(), &derived},
                                         {7, XDAttLink::ClassObj(), nullptr},
                                         {9, XDAttLink::ClassObj(), &link},
                                         {8, nullptr, nullptr}}) {
    EXPECT_EQ(pExtRefFind(f.u8Key, f.pCls), f.pExpected) << f.u8Key;
  }
  std::vector<XObject*> vLists;
  for (const ExtRefEntry& e : ExtRefCollect(XDAttList::ClassObj())) vLists.push_back(e.pObject);
  EXPECT_EQ(vLists, (std::vector<XObject*>{&plain, &derived}));
  EXPECT_EQ(ExtRefCollect(SLList::ClassObj()).size(), 1u);

  ExtRefErase(7, &plain);
  EXPECT_EQ(pExtRefFind(7), &derived);
  EXPECT_FALSE(ExtRefDrop(&link));
  EXPECT_TRUE(ExtRefDrop(&link));
  ExtRefErase(7);
  EXPECT_EQ(w4ExtRefCount(), 0u);
  EXPECT_EQ(pExtRefFind(7), nullptr);
}

TEST_F(SharedListTest, OpenReferencesBelowZeroAreReported) {
  XDAttList list;
  EXPECT_EQ(list.w4ExtRefCountDecrement(), 0u);
  EXPECT_EQ(Details(), std::vector<std::string>{"XDAttList::w4ExtRefCountDecrement:\topen refs already 0"});
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_EQ(rApp().vErrors[0].sModule, "cpp\\kernel\\cadkernel\\attribute\\src\\XDAttList");
}

}  // namespace
