// Shared lists and links read from damaged streams: whatever gives up, no
// list is left naming a freed link and no link a freed list, with or without
// an open undo state (whose Erase touches the list of a link).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/cadkernel/attribute/AttrOwner.h"
#include "kernel/cadkernel/attribute/ExtRef.h"
#include "kernel/cadkernel/attribute/XDAttList.h"
#include "kernel/cadkernel/attribute/test/AttrTestSupport.h"
#include "kernel/cadkernel/attribute/test/SharedListTestSupport.h"
#include "kernel/syskernel/arithmetic/Array.h"
#include "kernel/syskernel/xobject/Rollback.h"
#include "kernel/syskernel/xobject/UndoState.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/TestApplic.h"

// The classes whose reading fails here are not logged: an object whose
// constructor fails is gone before the undo state could forget its creation.
// Their links are logged, so that with a state open the failed read erases
// them (and an erased link leaves its list).

// A shared list that is not logged.
class SLUnloggedList : public XDAttList {
  XCLASS_DECLARE(SLUnloggedList, XDAttList)
 public:
  SLUnloggedList() : XDAttList(ClassObj()) {}
  SLUnloggedList(XAStream& rStream, uint16_t w2Version, XClass* pCls) : XDAttList(rStream, w2Version, pCls) {}
  SLUnloggedList(XBStream& rStream, uint16_t w2Version, XClass* pCls) : XDAttList(rStream, w2Version, pCls) {}
  // Appends a new link for the object.
  void ObjAdd(AttrOwner* pObject) {
    auto* pLink = new SLLink;
    pLink->OwnerSet(pObject);
    pObject->AddAtt(pLink);
    AttAdd(pLink);
  }
};

// A list whose own part follows the shared list's part in the stream.
class SLTailList : public XDAttList {
  XCLASS_DECLARE(SLTailList, XDAttList)
 public:
  SLTailList() : XDAttList(ClassObj()) {}
  SLTailList(XAStream& rStream, uint16_t w2Version, XClass* pCls) : XDAttList(rStream, w2Version, pCls) {
    rStream >> _iTail;
  }
  SLTailList(XBStream& rStream, uint16_t w2Version, XClass* pCls) : XDAttList(rStream, w2Version, pCls) {
    rStream >> _iTail;
  }
  void StoreObjData(XBStream& rStream) override {
    XDAttList::StoreObjData(rStream);
    rStream << _iTail;
  }
  // Appends a new link for the object.
  void ObjAdd(AttrOwner* pObject) {
    auto* pLink = new SLLink;
    pLink->OwnerSet(pObject);
    pObject->AddAtt(pLink);
    AttAdd(pLink);
  }
  int32_t _iTail = 7;
};

// A link whose own part follows the link's part in the stream.
class SLTailLink : public XDAttLink {
  XCLASS_DECLARE(SLTailLink, XDAttLink)
 public:
  SLTailLink() : XDAttLink(nullptr, ClassObj()) {}
  SLTailLink(XAStream& rStream, uint16_t w2Version, XClass* pCls) : XDAttLink(rStream, w2Version, pCls) {
    rStream >> _iTail;
  }
  SLTailLink(XBStream& rStream, uint16_t w2Version, XClass* pCls) : XDAttLink(rStream, w2Version, pCls) {
    rStream >> _iTail;
  }
  void StoreObjData(XBStream& rStream) override {
    XDAttLink::StoreObjData(rStream);
    rStream << _iTail;
  }
  int32_t _iTail = 9;
};

XCLASS_DEFINE_STORED(SLUnloggedList, "SLUnloggedList", XDAttList, 1);
XCLASS_DEFINE_STORED(SLTailList, "SLTailList", XDAttList, 1);
XCLASS_DEFINE_STORED(SLTailLink, "SLTailLink", XDAttLink, 1);

namespace {

using kalvtest::Bytes;
using kalvtest::KalvTest;

class SharedListReadTest : public KalvTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    rApp().bErrorContinue = true;
    sltest::riLinksDestroyed() = 0;
    ExtRefClear();
  }
  // Opens an undo state for the undo variant; called once the stored bytes
  // are made (the objects written are freed without the history).
  void UndoOpenIfAsked() {
    if (GetParam()) {
      ASSERT_EQ(Rollback::EstablishStateHandler(15), 1);
    }
  }
  void TearDown() override {
    // The history frees what it keeps of the failed reads.
    if (Rollback::pStateHandler()) {
      ArrayI4 aIds{0};
      int iCount = 0;
      Rollback::pStateHandler()->NextState(aIds, iCount, "");
      Rollback::KillStateHandler();
    }
    ExtRefClear();
    KalvTest::TearDown();
  }
  static std::string Written(const XBMStream& r) {
    return std::string(reinterpret_cast<const char*>(r.pbData()), r.w4Size());
  }
  // Reads the bytes as one object; the read must fail with a program
  // exception (a file error, or the end of the medium).
  template <class Stream = XBMStream>
  static void ReadFails(const std::string& s) {
    Stream in;
    in.SetData(s.data(), static_cast<uint32_t>(s.size()));
    EXPECT_NE(kalvtest::pRaisedBy([&] { in.ReadObj(nullptr); }), nullptr);
  }
  // The bytes of a list of the objects, written alone (the links come with
  // the list, their owners do not).
  template <class List>
  static std::string ListBytes(int iObjects) {
    List list;
    std::vector<SLOwner*> vOwners;
    for (int i = 0; i < iObjects; ++i) {
      vOwners.push_back(new SLOwner(i + 1));
      list.ObjAdd(vOwners.back());
    }
    XBMStream out;
    out.StoreObject(&list);
    for (SLOwner* p : vOwners) DeleteIfAllowed(p);
    return Written(out);
  }
};

INSTANTIATE_TEST_SUITE_P(UndoOpenOrNot, SharedListReadTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& r) { return r.param ? "UndoOpen" : "NoUndo"; });

TEST_P(SharedListReadTest, AListThatGivesUpLetsGoOfTheLinksItRead) {
  const std::string sWhole = ListBytes<SLUnloggedList>(2);
  const size_t iCount =
      Bytes().U32(1).U32(3).Str("XDAttList").U32(3).Str("XObject").U32(1).Str("SLUnloggedList").U32(1).s().size();
  struct Case {
    const char* pcName;
    std::string sBytes;
    int iLinksMade;
    bool bLinkCutShort;
  };
  // The first link named twice: the second naming is refused.
  std::string sTwice;
  {
    SLUnloggedList list;
    SLOwner o1(1);
    list.ObjAdd(&o1);
    XBMStream out;
    out.StoreObject(&list);
    sTwice = Written(out);
    sTwice.replace(iCount, 4, Bytes().U32(2).s());
    sTwice += Bytes().U32(3).U32(2).s();  // OBJ_REF to the link (object 2)
  }
  // A count one above the links stored.
  std::string sMissing = sWhole;
  sMissing.replace(iCount, 4, Bytes().U32(3).s());
  UndoOpenIfAsked();
  for (const Case& c : std::vector<Case>{{"link named twice", sTwice, 1, false},
                                         {"second link cut short", sWhole.substr(0, sWhole.size() - 3), 1, true},
                                         {"third link missing", sMissing, 2, false}}) {
    SCOPED_TRACE(c.pcName);
    // A logged link whose constructor fails leaves its creation in the open
    // state: the undo system, not the list, would have to forget it.
    if (GetParam() && c.bLinkCutShort) continue;
    sltest::riLinksDestroyed() = 0;
    ReadFails(c.sBytes);
    // Without undo every link made is freed at once (the one cut short
    // never was a whole link); with undo the history keeps them until it
    // lets them go.
    if (!GetParam()) {
      EXPECT_EQ(sltest::riLinksDestroyed(), c.iLinksMade);
    }
  }
}

TEST_P(SharedListReadTest, ADerivedListThatGivesUpAfterItsLinksLetsGoOfThem) {
  const std::string sWhole = ListBytes<SLTailList>(3);
  sltest::riLinksDestroyed() = 0;
  UndoOpenIfAsked();
  ReadFails(sWhole.substr(0, sWhole.size() - 2));
  if (!GetParam()) {
    EXPECT_EQ(sltest::riLinksDestroyed(), 3);
  }
}

TEST_P(SharedListReadTest, ALinkThatGivesUpAfterJoiningItsListInStorageLeavesIt) {
  std::string sList, sOwner;
  {
    SLList list;
    SLOwner o1(1);
    UnloggedOwner o2;
    list.ObjAdd(&o1);
    auto* pLink = new SLTailLink;
    pLink->OwnerSet(&o2);
    o2.AddAtt(pLink);
    list.AttAdd(pLink);
    SLStorageStream a, b;
    a.StoreObject(&list);
    b.StoreObject(&o2);
    sList = Written(a);
    sOwner = Written(b);
  }
  UndoOpenIfAsked();
  SLStorageStream inList;
  inList.SetData(sList.data(), static_cast<uint32_t>(sList.size()));
  auto* pList = static_cast<SLList*>(inList.ReadObj(SLList::ClassObj()));
  ASSERT_TRUE(pList && pList->bIsKindOf(SLList::ClassObj()));
  EXPECT_EQ(pList->w4OpenRefs(), 2u);
  // The owner's link joins the list, then its own part is cut short.
  ReadFails<SLStorageStream>(sOwner.substr(0, sOwner.size() - 2));
  EXPECT_EQ(pList->w4Count(), 0u);
  EXPECT_EQ(pList->pFirstLink(), nullptr);
  EXPECT_EQ(pList->pLastLink(), nullptr);
  EXPECT_TRUE(sltest::Ids(*pList).empty());
  XDAttList::ResolvePending();
  DeleteIfAllowed(pList);
}

TEST_P(SharedListReadTest, ALinkNamingAListThatDoesNotHoldItIsRefused) {
  // An owner with a link; the list comes inside the link's record.
  std::string s;
  {
    SLUnloggedList list;
    auto* pOwner = new UnloggedOwner;
    list.ObjAdd(pOwner);
    XBMStream out;
    out.StoreObject(pOwner);
    s = Written(out);
    DeleteIfAllowed(pOwner);
  }
  const std::string sListClass = Bytes().Str("SLUnloggedList").U32(1).s();
  const size_t iAt = s.find(sListClass);
  ASSERT_NE(iAt, std::string::npos);
  const size_t iCount = iAt + sListClass.size();
  ASSERT_EQ(s.substr(iCount, 4), Bytes().U32(1).s());
  UndoOpenIfAsked();
  // As written, the owner, its link and the list come back together.
  {
    XBMStream in;
    in.SetData(s.data(), static_cast<uint32_t>(s.size()));
    auto* pOwner = dynamic_cast<UnloggedOwner*>(in.ReadObj(nullptr));
    ASSERT_NE(pOwner, nullptr);
    auto* pLink = dynamic_cast<XDAttLink*>(pOwner->pAttFirst());
    ASSERT_NE(pLink, nullptr);
    ASSERT_NE(pLink->pList(), nullptr);
    XDAttList* pList = pLink->pList();
    EXPECT_EQ(pList->w4Count(), 1u);
    DeleteIfAllowed(pOwner);
    DeleteIfAllowed(pList);
  }
  // The list stored without the link: it would belong to nobody. (The
  // link's constructor fails; under an open state its creation record is
  // forgotten with it.)
  s.replace(iCount, 4, Bytes().U32(0).s());
  sltest::riLinksDestroyed() = 0;
  ReadFails(s);
  EXPECT_EQ(sltest::riLinksDestroyed(), 0);  // never a whole link
}

TEST_P(SharedListReadTest, AListFreedBeforeItsLinksLeavesThemUnchained) {
  // Links of a list that is freed without Erase can still be erased.
  SLOwner o1(1), o2(2);
  auto* pList = new SLList;
  XDAttLink* p1 = pList->ObjAdd(&o1);
  XDAttLink* p2 = pList->ObjAdd(&o2);
  delete pList;
  EXPECT_EQ(p1->pList(), nullptr);
  EXPECT_EQ(p2->pList(), nullptr);
  EXPECT_EQ(p1->pNextLink(), nullptr);
  EXPECT_EQ(p2->pPrevLink(), nullptr);
}

}  // namespace
