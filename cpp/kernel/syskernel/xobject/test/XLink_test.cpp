// Links and linked lists: the nil link, chaining and the cursor, structural
// reports that leave the list whole, wrappers, deep copies, undo of list
// changes through the images of a step, and the stored form.
#include "kernel/syskernel/xobject/XLink.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "kernel/syskernel/xobject/test/XCollectionTestSupport.h"
#include "kernel/syskernel/xobject/test/XStreamTestSupport.h"

// A link that carries a number (not a wrapper).
class XTstLink : public XLink {
  XCLASS_DECLARE(XTstLink, XLink)
 public:
  explicit XTstLink(int32_t iId = 0) : XLink(ClassObj()), _iId(iId) {}
  int32_t _iId;
};
XCLASS_DEFINE(XTstLink, "XTstLink", XLink, 1);

// A logged link (as the model objects are).
class XTstLoggedLink : public XLink {
  XCLASS_DECLARE(XTstLoggedLink, XLink)
 public:
  explicit XTstLoggedLink(int32_t iId = 0) : Loggable(LOG_ON), XLink(ClassObj()), _iId(iId) {}
  int32_t _iId;
};
XCLASS_DEFINE(XTstLoggedLink, "XTstLoggedLink", XLink, 1);

namespace {

using kalvtest::KalvTest;
using xcolltest::ReportsWith;
using xcolltest::UndoRecorder;

class XLinkTest : public KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    rApp().bErrorContinue = true;
  }
};

// The ids of a list of test links, first to last, checked against the
// backward chain.
template <class L = XTstLink>
std::vector<int32_t> Ids(const XLinkList& r) {
  std::vector<int32_t> v;
  for (XLink* p = r.pFirst(); p != XNILLINK; p = p->pLinkNext()) {
    v.push_back(static_cast<L*>(p)->_iId);
    if (v.size() > 1000) break;
  }
  std::vector<int32_t> vBack;
  for (XLink* p = r.pLast(); p != XNILLINK; p = p->pLinkPrev()) {
    vBack.insert(vBack.begin(), static_cast<L*>(p)->_iId);
    if (vBack.size() > 1000) break;
  }
  EXPECT_EQ(v, vBack) << "the backward chain differs";
  EXPECT_EQ(static_cast<int32_t>(v.size()), r.Size());
  return v;
}

std::vector<int32_t> Values(const XLinkList& r) {
  std::vector<int32_t> v;
  for (int32_t i = 0; i < r.Size(); ++i) v.push_back(static_cast<XInteger*>(r.ObjAt(i))->i4Value());
  return v;
}

// ---------------------------------------------------------------- the nil link and empty lists

TEST_F(XLinkTest, AnEmptyListEndsInTheNilLink) {
  XLinkList list;
  EXPECT_EQ(list.pFirst(), XNILLINK);
  EXPECT_EQ(list.pLast(), XNILLINK);
  EXPECT_EQ(list.pCurrent(), XNILLINK);
  EXPECT_TRUE(list.ObjFirst()->bIsNil());
  EXPECT_EQ(list.Capacity(), 2147483647);
  EXPECT_TRUE(list.bIsEmpty());
  XIterator iter(list);
  EXPECT_EQ(iter.pNext(), nullptr);
  EXPECT_TRUE(rApp().vErrors.empty());
  EXPECT_EQ(list.At(0), XNILLINK);
  EXPECT_EQ(ReportsWith("XLinkList::At / Index out of Range").size(), 1u);
  EXPECT_TRUE(XNILLINK->pObj()->bIsNil());
  EXPECT_EQ(XNILLINK->pLinkNext(), nullptr);
  EXPECT_EQ(XNILLINK->pLinkPrev(), nullptr);
}

// ---------------------------------------------------------------- chaining and the cursor

TEST_F(XLinkTest, AddOperationsChainInOrderAndMoveTheCursor) {
  XTstLink l1(1), l2(2), l3(3), l4(4), l5(5), l6(6);
  XLinkList list;
  list.AddFirst(&l2);  // on an empty list: AddLink
  EXPECT_EQ(Ids(list), (std::vector<int32_t>{2}));
  list.AddLink(&l4);
  list.AddFirst(&l1);
  EXPECT_EQ(list.pCurrent(), &l1);
  list.AddAfter(&l3, &l2);
  EXPECT_EQ(list.pCurrent(), &l3);
  list.AddBefore(&l5, &l1);
  EXPECT_EQ(Ids(list), (std::vector<int32_t>{5, 1, 2, 3, 4}));
  list.AddAfter(&l6, &l4);  // after the last link
  EXPECT_EQ(list.pLast(), &l6);
  EXPECT_EQ(list.pLast()->pLinkNext(), XNILLINK);
  EXPECT_EQ(list.pFirst()->pLinkPrev(), XNILLINK);
  EXPECT_EQ(list.iIndexOf(&l3), 3);
  EXPECT_EQ(list.At(3), &l3);
  list.RemoveAll();
  EXPECT_EQ(list.pCurrent(), XNILLINK);
  for (XTstLink* p : {&l1, &l2, &l3, &l4, &l5, &l6}) EXPECT_FALSE(p->bIsChained());
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(XLinkTest, AddAtTheCursorFollowsTheLinkAddedLast) {
  XTstLink l1(1), l2(2), l3(3), l4(4);
  XLinkList list;
  EXPECT_EQ(list.AddAfterCurrent(&l1), &l1);  // no cursor: appended
  EXPECT_EQ(list.AddAfterCurrent(&l3), &l3);
  EXPECT_EQ(list.AddBeforeCurrent(&l2), &l2);
  list.RemoveLink(&l3);  // the cursor moves to the nil link
  EXPECT_EQ(list.AddBeforeCurrent(&l4), &l4);
  EXPECT_EQ(Ids(list), (std::vector<int32_t>{1, 2, 4}));
  list.RemoveAll();
}

TEST_F(XLinkTest, RemovingALinkMovesTheCursorToItsSuccessor) {
  struct Case {
    int32_t iRemove;  // index in a list 1, 2, 3 (-1: a list of only one link)
    std::vector<int32_t> vAfter;
    int32_t iCursor;  // id of the cursor, 0 for the nil link
  };
  for (const Case& c : {Case{0, {2, 3}, 2}, Case{1, {1, 3}, 3}, Case{2, {1, 2}, 0}, Case{-1, {}, 0}}) {
    XTstLink l1(1), l2(2), l3(3);
    XLinkList list;
    list.AddLink(&l1);
    if (c.iRemove >= 0) {
      list.AddLink(&l2);
      list.AddLink(&l3);
    }
    XLink* pLink = list.At(c.iRemove < 0 ? 0 : c.iRemove);
    XLink* pCursor = list.RemoveLink(pLink);
    EXPECT_EQ(Ids(list), c.vAfter) << c.iRemove;
    EXPECT_EQ(pCursor, list.pCurrent());
    if (c.iCursor == 0) EXPECT_EQ(pCursor, XNILLINK) << c.iRemove;
    else EXPECT_EQ(static_cast<XTstLink*>(pCursor)->_iId, c.iCursor) << c.iRemove;
    EXPECT_FALSE(pLink->bIsChained());
    if (list.Size() == 0) {
      EXPECT_EQ(list.pFirst(), XNILLINK);
      EXPECT_EQ(list.pLast(), XNILLINK);
    }
    list.RemoveAll();
  }
}

// ---------------------------------------------------------------- structural reports

TEST_F(XLinkTest, StructuralFaultsAreReportedAndLeaveTheListsWhole) {
  // The other list's link 9 lies inside its chain: its neighbours point
  // back at it just as a member's would.
  XTstLink l1(1), l2(2), l3(3), l8(8), lOther(9), l10(10), lFree(7);
  XLinkList list, other;
  list.AddLink(&l1);
  list.AddLink(&l2);
  other.AddLink(&l8);
  other.AddLink(&lOther);
  other.AddLink(&l10);
  struct Case {
    std::function<void()> fn;
    std::string sDetail;
  };
  const std::vector<Case> vCases = {
      {[&] { list.AddLink(&l1); }, "XLinkList::Add / Try to Double Link"},
      {[&] { list.AddFirst(&lOther); }, "XLinkList::AddFirst / Try to Double Link"},
      {[&] { list.AddAfter(&l2, &l1); }, "XLinkList::AddAfter / Try to Double Link"},
      {[&] { list.AddBefore(&l1, &l2); }, "XLinkList::AddBefore / Try to Double Link"},
      {[&] { list.AddAfter(&l3, &lFree); }, "XLinkList::AddAfter / Missing Link"},
      {[&] { list.AddBefore(&l3, XNILLINK); }, "XLinkList::AddBefore / Missing Link"},
      {[&] { list.AddAfter(&l3, &lOther); }, "XLinkList::AddAfter / Missing Link"},
      {[&] { list.RemoveLink(&lFree); }, "XLinkList::Remove / Link not in List"},
      {[&] { list.RemoveLink(&lOther); }, "XLinkList::Remove / Link not in List"},
      {[&] { list.RemoveLink(&l10); }, "XLinkList::Remove / Link not in List"},
      {[&] { list.AddBefore(&l3, &lOther); }, "XLinkList::AddBefore / Missing Link"},
      {[&] { list.AddLink(XNILLINK); }, "XLinkList::Add / Missing Link"},
      {[&] { list.w4MoveListDataFrom(other); }, "XLinkList::w4MoveListDataFrom:\tWrong usage"},
  };
  for (const Case& c : vCases) {
    rApp().vErrors.clear();
    c.fn();
    ASSERT_EQ(ReportsWith(c.sDetail).size(), 1u) << c.sDetail;
    EXPECT_EQ(ReportsWith(c.sDetail)[0].sModule, "cpp\\kernel\\syskernel\\xobject\\src\\XLinkList");
    EXPECT_EQ(Ids(list), (std::vector<int32_t>{1, 2})) << c.sDetail;
    EXPECT_EQ(Ids(other), (std::vector<int32_t>{8, 9, 10})) << c.sDetail;
    EXPECT_FALSE(l3.bIsChained());
    EXPECT_EQ(XNILLINK->pLinkNext(), nullptr);
  }
  XLinkList empty;
  empty.RemoveFirst();
  auto v = ReportsWith("XLinkList::Remove / List is Empty");
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].iLine, 1300);
  list.RemoveAll();
  other.RemoveAll();
}

TEST_F(XLinkTest, UnsupportedIndexedOperationsAreReported) {
  XLinkList list;
  XInteger i(1);
  EXPECT_TRUE(list.AtPut(0, &i)->bIsNil());
  list.AtAllPut(&i);
  EXPECT_EQ(list.IndexOfSubCltn(list, 0), 0);
  list.ReplaceFrom(0, 0, list, 0);
  for (const char* pc : {"XLinkList::AtPut / Method 'XObject* AtPut(XINT,XObject*)' not implemented",
                         "XLinkList::AtAllPut / Method 'XVOID AtAllPut(XObject*)' not implemented",
                         "XLinkList::IndexOfSubCltn / Method 'XINT4 IndexOfSubCltn(...)' not implemented",
                         "XLinkList::ReplaceFrom / Method 'XVOID ReplaceFrom (XINT4,...)' not implemented"}) {
    auto v = ReportsWith(pc);
    ASSERT_EQ(v.size(), 1u) << pc;
    EXPECT_EQ(v[0].iLine, 1318);
  }
}

TEST_F(XLinkTest, ADestroyedListLeavesItsLinksChained) {
  XTstLink l1(1);
  XLinkList target;
  {
    XLinkList list;
    list.AddLink(&l1);
  }
  EXPECT_TRUE(l1.bIsChained());
  target.AddLink(&l1);
  EXPECT_EQ(ReportsWith("XLinkList::Add / Try to Double Link").size(), 1u);
  EXPECT_EQ(target.Size(), 0);
}

TEST_F(XLinkTest, MoveListDataTakesTheWholeChain) {
  XTstLink l1(1), l2(2);
  XLinkList from, to;
  from.AddLink(&l1);
  from.AddLink(&l2);
  EXPECT_EQ(l1.pList(), &from);
  EXPECT_EQ(to.w4MoveListDataFrom(from), 2);
  EXPECT_EQ(Ids(to), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(from.Size(), 0);
  EXPECT_EQ(from.pFirst(), XNILLINK);
  // The links moved with the chain: the new list can take them out.
  EXPECT_EQ(l1.pList(), &to);
  EXPECT_EQ(l2.pList(), &to);
  to.RemoveLink(&l2);
  EXPECT_EQ(Ids(to), (std::vector<int32_t>{1}));
  EXPECT_EQ(l2.pList(), nullptr);
  to.RemoveAll();
}

// ---------------------------------------------------------------- wrapped objects

TEST_F(XLinkTest, WrappersFollowTheListClass) {
  XInteger a(1), b(1), c(2);
  XLinkList plain;
  XLinkListLogged logged;
  for (XLinkList* pList : {&plain, static_cast<XLinkList*>(&logged)}) {
    pList->ObjAdd(&a);
    XLink* pCursor = pList->pCurrent();
    EXPECT_EQ(pList->ObjAdd(&b, 1), pCursor) << "an equal object is wrapped already";
    EXPECT_EQ(pList->Size(), 1);
    pList->ObjAdd(&b, 0);
    pList->ObjAddFirst(&c, 0);
    EXPECT_EQ(Values(*pList), (std::vector<int32_t>{2, 1, 1}));
    EXPECT_EQ(pList->ObjFirst(), &c);
    EXPECT_EQ(pList->ObjLast(), &b);
    EXPECT_TRUE(pList->bObjIncludes(&c));
  }
  EXPECT_NE(dynamic_cast<XLinkObj*>(plain.pFirst()), nullptr);
  EXPECT_NE(dynamic_cast<XLinkObjLogged*>(logged.pFirst()), nullptr);
  EXPECT_EQ(logged.pFirst()->eLog(), Loggable::LOG_ON);
  EXPECT_EQ(plain.pFirst()->eLog(), Loggable::LOG_OFF);
  plain.DeleteAll();
  logged.DeleteAll();
  EXPECT_EQ(a.i4Value(), 1);  // the objects live on
}

TEST_F(XLinkTest, NullWrappedObjectsReadAsNil) {
  XLinkObj obj(nullptr);
  EXPECT_TRUE(obj.pObj()->bIsNil());
  XLinkObjLogged logged(nullptr);
  EXPECT_EQ(logged.pObjRaw(), nullptr);
  EXPECT_TRUE(logged.pObj()->bIsNil());
  EXPECT_EQ(logged.Hash(), pXNil()->Hash());
  EXPECT_EQ(logged.IsEqual(pXNil()), 1);
}

TEST_F(XLinkTest, ObjRemoveFreesTheWrapperAndKeepsTheObject) {
  XInteger a(1), b(2), c(3);
  XLinkList list;
  list.ObjAdd(&a);
  list.ObjAdd(&b);
  list.ObjAdd(&c);
  const int32_t iWrappers = XLinkObj::ClassObj()->i4Instances();
  XObject* pCursor = list.ObjRemove(&b);
  EXPECT_EQ(list.pCurrent(), pCursor);
  EXPECT_EQ(list.ObjCurrent(), &c);
  EXPECT_EQ(XLinkObj::ClassObj()->i4Instances(), iWrappers - 1);
  XInteger d(4);
  EXPECT_TRUE(list.ObjRemove(&d)->bIsNil());
  EXPECT_EQ(Values(list), (std::vector<int32_t>{1, 3}));
  list.ObjAtPut(1, &d);
  EXPECT_EQ(Values(list), (std::vector<int32_t>{1, 4}));
  XLinkObj* pFound = nullptr;
  EXPECT_EQ(list.iObjIndexOf(&d, pFound), 1);
  EXPECT_EQ(pFound->pObj(), &d);
  EXPECT_EQ(list.iObjIndexOf(&b, pFound), -1);
  EXPECT_EQ(pFound, XNILLINK);
  EXPECT_TRUE(list.ObjAt(5)->bIsNil());
  EXPECT_EQ(ReportsWith("XLinkList::At / Index out of Range").size(), 1u);
  list.DeleteAll();
}

TEST_F(XLinkTest, ObjDeleteAllErasesEachObjectOnceAndTakesPlainLinksAsThey_Are) {
  const int32_t iIntegers = XInteger::ClassObj()->i4Instances();
  const int32_t iWrappers = XLinkObj::ClassObj()->i4Instances();
  const int32_t iLinks = XTstLink::ClassObj()->i4Instances();
  auto* pShared = new XInteger(1);
  XLinkList list;
  list.ObjAdd(pShared);
  list.ObjAdd(pShared);  // wrapped twice
  list.ObjAdd(new XInteger(2));
  list.AddLink(new XTstLink(3));  // no wrapper
  list.ObjDeleteAll();
  EXPECT_EQ(list.Size(), 0);
  EXPECT_EQ(list.pCurrent(), XNILLINK);
  EXPECT_EQ(XInteger::ClassObj()->i4Instances(), iIntegers);
  EXPECT_EQ(XLinkObj::ClassObj()->i4Instances(), iWrappers);
  EXPECT_EQ(XTstLink::ClassObj()->i4Instances(), iLinks);
}

TEST_F(XLinkTest, ElementsOfWrappersAreTheirObjects) {
  XInteger a(1);
  XTstLink l(2);
  XLinkList list;
  list.ObjAdd(&a);
  EXPECT_EQ(list.bAllOfClass(XInteger::ClassObj()), 1);
  list.AddLink(&l);
  EXPECT_EQ(list.bAllOfClass(XInteger::ClassObj()), 0);
  EXPECT_EQ(list.bAllOfClass(XObject::ClassObj()), 1);
  EXPECT_EQ(list.ObjAt(1), &l);
  list.ObjAtPut(1, &a);
  EXPECT_EQ(ReportsWith("XLinkList::ObjAtPut / Link is no wrapper").size(), 1u);
  XLinkList empty;
  EXPECT_EQ(empty.bAllOfClass(XInteger::ClassObj()), 1);
  list.RemoveLink(&l);
  list.DeleteAll();
}

TEST_F(XLinkTest, WrapperOrderAndEqualityAskTheArgument) {
  XInteger a(1), b(2);
  XLinkObj wa(&a);
  EXPECT_EQ(wa.Compare(&b), b.Compare(&a));
  EXPECT_EQ(wa.Compare(&b), 1);
  EXPECT_EQ(wa.IsEqual(&a), 1);
  EXPECT_EQ(wa.Hash(), a.Hash());
  XLinkObj wa2(&a);
  EXPECT_EQ(wa.IsEqual(&wa2), 1);
}

TEST_F(XLinkTest, OnlyPlainListsAreEqualToOthers) {
  XInteger a(1), b(2);
  XLinkList plain1, plain2;
  XLinkListLogged logged1, logged2;
  for (XLinkList* p : {&plain1, &plain2, static_cast<XLinkList*>(&logged1), static_cast<XLinkList*>(&logged2)}) {
    p->ObjAdd(&a);
    p->ObjAdd(&b);
  }
  EXPECT_EQ(plain1.IsEqual(&plain2), 1);
  EXPECT_EQ(logged1.IsEqual(&logged2), 0);
  EXPECT_EQ(logged1.IsEqual(&plain1), 1);
  EXPECT_EQ(plain1.IsEqual(&logged1), 0);
  EXPECT_EQ(plain1.Hash(), plain2.Hash());
  plain2.ObjRemove(&b);
  EXPECT_EQ(plain1.IsEqual(&plain2), 0);
  for (XLinkList* p : {&plain1, &plain2, static_cast<XLinkList*>(&logged1), static_cast<XLinkList*>(&logged2)}) {
    p->DeleteAll();
  }
}

TEST_F(XLinkTest, DeepCopyOfALoggedListMakesNewLinksInTheSameOrder) {
  XInteger a(1), b(2), c(3);
  XLinkListLogged list;
  list.ObjAdd(&a);
  list.ObjAdd(&b);
  list.ObjAdd(&c);
  std::vector<XLink*> vSource;
  for (XLink* p = list.pFirst(); p != XNILLINK; p = p->pLinkNext()) vSource.push_back(p);
  std::unique_ptr<XObject> pCopy(XObject::pDeepCopyOf(&list));
  auto* pList = dynamic_cast<XLinkListLogged*>(pCopy.get());
  ASSERT_NE(pList, nullptr);
  EXPECT_EQ(Values(*pList), (std::vector<int32_t>{1, 2, 3}));
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_NE(pList->At(i), vSource[static_cast<size_t>(i)]);
    EXPECT_NE(pList->ObjAt(i), list.ObjAt(i));
  }
  EXPECT_EQ(pList->pCurrent(), pList->pLast());
  EXPECT_EQ(Values(list), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(list.At(0), vSource[0]);
  pList->ObjDeleteAll();
  list.DeleteAll();
  // A plain list is not copied (it has no shallow copy).
  XLinkList plain;
  EXPECT_TRUE(XObject::pDeepCopyOf(&plain)->bIsNil());
}

// ---------------------------------------------------------------- iteration

TEST_F(XLinkTest, IterationMeetsLinksAddedBehindThePosition) {
  XTstLink l1(1), l2(2), l3(3);
  XLinkList list;
  list.AddLink(&l1);
  XIterator iter(list);
  EXPECT_EQ(iter.pNext(), &l1);
  EXPECT_EQ(iter.w4Index, 1);
  list.AddLink(&l2);
  EXPECT_EQ(iter.pNext(), &l2);
  EXPECT_EQ(iter.pNext(), nullptr);
  list.AddLink(&l3);  // the position stayed on the old last link
  EXPECT_EQ(iter.pNext(), &l3);
  EXPECT_EQ(iter.w4Index, 3);
  list.RemoveAll();
}

// ---------------------------------------------------------------- undo of list changes

// Every pointer change of a logged list and its logged links is announced,
// so restoring the images of the step gives back the list as it was.
TEST_F(XLinkTest, UndoOfAStepRestoresTheChain) {
  struct Case {
    const char* pcName;
    std::function<void(XLinkList&, std::vector<XTstLoggedLink*>&)> fn;
  };
  const std::vector<Case> vCases = {
      {"AddLink", [](XLinkList& r, auto& v) { r.AddLink(v[4]); }},
      {"AddFirst", [](XLinkList& r, auto& v) { r.AddFirst(v[4]); }},
      {"AddAfter inner", [](XLinkList& r, auto& v) { r.AddAfter(v[4], v[1]); }},
      {"AddAfter last", [](XLinkList& r, auto& v) { r.AddAfter(v[4], v[3]); }},
      {"AddBefore first", [](XLinkList& r, auto& v) { r.AddBefore(v[4], v[0]); }},
      {"AddBefore inner", [](XLinkList& r, auto& v) { r.AddBefore(v[4], v[2]); }},
      {"Remove first", [](XLinkList& r, auto& v) { r.RemoveLink(v[0]); }},
      {"Remove inner", [](XLinkList& r, auto& v) { r.RemoveLink(v[2]); }},
      {"Remove last", [](XLinkList& r, auto& v) { r.RemoveLink(v[3]); }},
      {"RemoveAll", [](XLinkList& r, auto&) { r.RemoveAll(); }},
      {"mixed",
       [](XLinkList& r, auto& v) {
         r.RemoveLink(v[1]);
         r.AddFirst(v[1]);
         r.RemoveLink(v[3]);
         r.AddAfter(v[3], v[0]);
         r.AddLink(v[4]);
       }},
  };
  for (const Case& c : vCases) {
    UndoRecorder undo;
    XLinkListLogged list;
    std::vector<XTstLoggedLink*> v;
    for (int32_t i = 0; i < 5; ++i) v.push_back(new XTstLoggedLink(i));
    for (int32_t i = 0; i < 4; ++i) list.AddLink(v[static_cast<size_t>(i)]);
    undo.Step();
    const std::vector<int32_t> vBefore = Ids<XTstLoggedLink>(list);
    c.fn(list, v);
    EXPECT_NE(Ids<XTstLoggedLink>(list), vBefore) << c.pcName;
    undo.Undo();
    EXPECT_EQ(Ids<XTstLoggedLink>(list), vBefore) << c.pcName;
    EXPECT_FALSE(v[4]->bIsChained()) << c.pcName;
    EXPECT_EQ(list.pCurrent(), v[3]) << c.pcName;
    EXPECT_EQ(undo.iUnknownChanges, 0);
    list.RemoveAll();
    for (XTstLoggedLink* p : v) {
      undo.Forget(p);
      delete p;
    }
    undo.Forget(&list);
  }
}

// ---------------------------------------------------------------- stored form

TEST_F(XLinkTest, ListsOfWrappersAreWrittenAndReadBack) {
  XInteger a(1), b(2);
  XLinkListLogged list;
  list.ObjAdd(&a);
  list.ObjAdd(&b);
  list.ObjAdd(&a);  // the same object twice: a back reference
  XBMStream out;
  out.StoreObject(&list);
  const std::string sBytes(reinterpret_cast<const char*>(out.pbData()), out.w4Size());
  XBMStream in;
  in.SetData(sBytes.data(), static_cast<uint32_t>(sBytes.size()));
  std::unique_ptr<XObject> pRead(in.ReadObj(XLinkList::ClassObj()));
  auto* pList = dynamic_cast<XLinkListLogged*>(pRead.get());
  ASSERT_NE(pList, nullptr);
  EXPECT_EQ(pList->eLog(), Loggable::LOG_ON);  // reading has ended
  EXPECT_EQ(Values(*pList), (std::vector<int32_t>{1, 2, 1}));
  EXPECT_EQ(pList->ObjAt(0), pList->ObjAt(2));
  EXPECT_EQ(pList->pFirst()->eLog(), Loggable::LOG_ON);
  XObject* p1 = pList->ObjAt(0);
  XObject* p2 = pList->ObjAt(1);
  pList->DeleteAll();
  delete p1;
  delete p2;
  list.DeleteAll();
}

TEST_F(XLinkTest, AStoredElementThatIsNoLinkIsAFatalStreamError) {
  // A list of one element that is the nil object.
  const std::string sBytes = Bytes()
                                 .W(OBJ_CLASS).W(4).Cls("XSeqCltn", 1).Cls("XCollection", 1).Cls("XObject", 1)
                                 .Cls("XLinkList", 1).W(1).W(OBJ_REF).W(0).s;
  XBMStream in;
  in.SetData(sBytes.data(), static_cast<uint32_t>(sBytes.size()));
  kalvtest::ExpectFileError([&] { in.ReadObj(XLinkList::ClassObj()); }, FILE_ERR_READ);
}

}  // namespace
