// Tests of the linked lists.
#include "kernel/syskernel/system/LinkList.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/system/XStr.h"
#include "tests/support/TestApplic.h"

namespace {

class LinkListTest : public kalvtest::KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    rApp().bErrorContinue = true;
  }
  void ExpectReport(int iLine, const std::string& sDetail) {
    ASSERT_EQ(rApp().vErrors.size(), 1u);
    EXPECT_EQ(rApp().vErrors[0].sModule, "LinkList");
    EXPECT_EQ(rApp().vErrors[0].iLine, iLine);
    EXPECT_EQ(rApp().vErrors[0].sText, std::string(ErrInternalIllegal.pcMsg()) + " : " + sDetail);
    rApp().vErrors.clear();
  }
  // The chain walked both ways must agree with the list's ends and count.
  static void ExpectChain(const LinkList& l, std::initializer_list<const Link*> links) {
    std::vector<const Link*> v(links);
    ASSERT_EQ(l.Size(), v.size());
    EXPECT_EQ(l.bIsEmpty(), v.empty());
    EXPECT_EQ(l.pFirst(), v.empty() ? nullptr : v.front());
    EXPECT_EQ(l.pLast(), v.empty() ? nullptr : v.back());
    size_t i = 0;
    for (const Link* p = l.pFirst(); p; p = p->pNext(), ++i) {
      ASSERT_LT(i, v.size());
      EXPECT_EQ(p, v[i]);
      EXPECT_EQ(p->pPrev(), i ? v[i - 1] : nullptr);
    }
    EXPECT_EQ(i, v.size());
  }

  Link x, y, z, w;
};

TEST_F(LinkListTest, AddInEveryPosition) {
  LinkList l;
  ExpectChain(l, {});
  EXPECT_EQ(l.Add(&y), &y);
  EXPECT_EQ(l.AddFirst(&x), &x);
  EXPECT_EQ(l.pCurrent(), &x);
  EXPECT_EQ(l.AddAfter(&y, &z), &z);  // after the tail: new tail
  ExpectChain(l, {&x, &y, &z});
  EXPECT_EQ(l.AddBefore(&x, &w), &w);  // before the head: new head
  ExpectChain(l, {&w, &x, &y, &z});
  EXPECT_EQ(l.pCurrent(), &w);
  l.RemoveAll();
  EXPECT_EQ(l.AddFirst(&x), &x);  // on an empty list as Add
  EXPECT_EQ(l.AddAfter(&x, &y), &y);
  EXPECT_EQ(l.AddBefore(&y, &z), &z);  // in the middle
  ExpectChain(l, {&x, &z, &y});
  l.RemoveAll();
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(LinkListTest, RemoveGivesTheFollower) {
  LinkList l;
  l.Add(&x);
  l.Add(&y);
  l.Add(&z);
  EXPECT_EQ(l.Remove(&y), &z);
  EXPECT_EQ(l.pCurrent(), &z);
  EXPECT_EQ(y.pNext(), nullptr);
  EXPECT_EQ(y.pPrev(), nullptr);
  ExpectChain(l, {&x, &z});
  EXPECT_EQ(l.Remove(&z), nullptr);
  ExpectChain(l, {&x});
  l.Add(&y);
  l.Add(&z);
  EXPECT_EQ(l.RemoveFirst(), &y);
  EXPECT_EQ(l.RemoveLast(), nullptr);
  ExpectChain(l, {&y});
  EXPECT_EQ(l.RemoveAt(0), nullptr);
  ExpectChain(l, {});
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(LinkListTest, IndexAccess) {
  LinkList l;
  l.Add(&x);
  EXPECT_EQ(l[0], &x);
  EXPECT_EQ(l[1], nullptr);
  ExpectReport(663, "LinkList::operator[] / Index out of Range");
  EXPECT_EQ(l[static_cast<uint32_t>(-1)], nullptr);
  ExpectReport(663, "LinkList::operator[] / Index out of Range");
  l.Add(&y);
  l.Add(&z);
  EXPECT_EQ(l[2], &z);
  EXPECT_EQ(l.RemoveAt(1), &z);
  EXPECT_EQ(l.RemoveAt(5), nullptr);
  ExpectReport(663, "LinkList::operator[] / Index out of Range");
  ExpectChain(l, {&x, &z});
  l.RemoveAll();
}

TEST_F(LinkListTest, MisuseIsReportedAndLeavesTheListUnchanged) {
  LinkList l;
  LinkList other;
  EXPECT_EQ(l.Remove(&x), nullptr);
  ExpectReport(654, "LinkList::Remove / List is Empty");
  EXPECT_EQ(l.RemoveFirst(), nullptr);
  ExpectReport(654, "LinkList::Remove / List is Empty");
  EXPECT_EQ(l.AddAfter(&x, &y), nullptr);
  ExpectReport(645, "LinkList::AddAfter / Missing Link");
  EXPECT_EQ(l.AddBefore(&x, &y), nullptr);
  ExpectReport(645, "LinkList::AddBefore / Missing Link");

  l.Add(&x);
  l.Add(&y);
  EXPECT_EQ(l.Add(&x), nullptr);
  ExpectReport(636, "LinkList::Add / Try to Double Link");
  EXPECT_EQ(l.AddFirst(&x), nullptr);
  ExpectReport(636, "LinkList::AddFirst / Try to Double Link");
  EXPECT_EQ(l.AddAfter(&y, &x), nullptr);
  ExpectReport(636, "LinkList::AddAfter / Try to Double Link");
  EXPECT_EQ(l.AddBefore(&y, &x), nullptr);
  ExpectReport(636, "LinkList::AddBefore / Try to Double Link");
  ExpectChain(l, {&x, &y});

  // A link in no list (or heading another) is refused by Remove.
  other.Add(&z);
  other.Add(&w);
  EXPECT_EQ(l.Remove(&z), nullptr);
  ExpectReport(654, "LinkList::Remove / Link not in List");
  ExpectChain(l, {&x, &y});
  ExpectChain(other, {&z, &w});
  other.RemoveAll();
  l.RemoveAll();
}

TEST_F(LinkListTest, RemovingALinkOfAnotherListIsRefusedAndBothListsStayWhole) {
  Link a1, a2, a3, b1, b2, b3;
  LinkList la, lb;
  for (Link* p : {&a1, &a2, &a3}) la.Add(p);
  for (Link* p : {&b1, &b2, &b3}) lb.Add(p);
  // Head, middle and tail of the other list: each has the neighbours a link
  // of this list would have.
  for (Link* p : {&b2, &b1, &b3}) {
    EXPECT_EQ(la.Remove(p), nullptr);
    ExpectReport(654, "LinkList::Remove / Link not in List");
  }
  ExpectChain(la, {&a1, &a2, &a3});
  ExpectChain(lb, {&b1, &b2, &b3});
  // A removed link is in no list any more.
  EXPECT_EQ(lb.Remove(&b2), &b3);
  EXPECT_EQ(lb.Remove(&b2), nullptr);
  ExpectReport(654, "LinkList::Remove / Link not in List");
  ExpectChain(lb, {&b1, &b3});
  lb.RemoveAll();
  // A copy of a list shares its chain and may remove from it (the original
  // is stale then, as with any change made through a copy).
  LinkList copy(la);
  EXPECT_EQ(copy.Remove(&a2), &a3);
  ExpectChain(copy, {&a1, &a3});
  copy.RemoveAll();
}

TEST_F(LinkListTest, AddFirstOnAnEmptyListReportsAsAdd) {
  LinkList l;
  LinkList other;
  other.Add(&x);
  other.Add(&y);  // x has a next pointer now
  EXPECT_EQ(l.AddFirst(&x), nullptr);
  ExpectReport(636, "LinkList::Add / Try to Double Link");
  // The tail of another list passes the check (only next is looked at).
  EXPECT_EQ(l.Add(&y), &y);
  ExpectChain(l, {&y});
  other.RemoveAll();
}

TEST_F(LinkListTest, RemoveAllKeepsTheLinksAndCopiesShareThem) {
  LinkList l;
  l.Add(&x);
  l.Add(&y);
  l.Add(&z);
  const LinkList copy(l);
  EXPECT_EQ(copy.pFirst(), l.pFirst());
  EXPECT_EQ(copy.pLast(), l.pLast());
  EXPECT_EQ(copy.pCurrent(), l.pCurrent());
  EXPECT_EQ(copy.Size(), 3u);
  l.RemoveAll();
  ExpectChain(l, {});
  EXPECT_EQ(l.pCurrent(), nullptr);
  for (const Link* p : {&x, &y, &z}) {
    EXPECT_EQ(p->pNext(), nullptr);
    EXPECT_EQ(p->pPrev(), nullptr);
  }
}

// A link that counts its destructions.
struct CountedLink : LinkStrg {
  explicit CountedLink(int* piCount) : LinkStrg("t"), _piCount(piCount) {}
  ~CountedLink() override { ++*_piCount; }
  int* _piCount;
};

TEST_F(LinkListTest, OwningListsDeleteTheirLinks) {
  int iDeleted = 0;
  {
    LinkListStrg l;
    for (int i = 0; i < 3; ++i) l.Add(new CountedLink(&iDeleted));
  }
  EXPECT_EQ(iDeleted, 3);
  iDeleted = 0;
  {
    CountedLink a(&iDeleted), b(&iDeleted);
    {
      LinkList l;
      l.Add(&a);
      l.Add(&b);
      l.RemoveAll();
    }
    EXPECT_EQ(iDeleted, 0);  // a plain list deletes none
  }
  iDeleted = 0;
  LinkList l;
  l.Add(new CountedLink(&iDeleted));
  l.Add(new CountedLink(&iDeleted));
  l.DeleteAll();
  EXPECT_EQ(iDeleted, 2);
  EXPECT_TRUE(l.bIsEmpty());
  EXPECT_EQ(l.pCurrent(), nullptr);
}

TEST_F(LinkListTest, LinkStrgText) {
  LinkStrg a("first");
  EXPECT_STREQ(a.rText().pcStr(), "first");
  EXPECT_EQ(a.SetText("second"), 0);
  EXPECT_STREQ(a.rText().pcStr(), "second");
  EXPECT_EQ(a.SetText(nullptr), 0);
  EXPECT_STREQ(a.rText().pcStr(), "");
  EXPECT_STREQ(LinkStrg().rText().pcStr(), "");
}

TEST_F(LinkListTest, CopiedLinkIsInNoList) {
  LinkList l;
  l.Add(&x);
  l.Add(&y);
  const Link copy(x);
  EXPECT_EQ(copy.pNext(), nullptr);
  EXPECT_EQ(copy.pPrev(), nullptr);
  l.RemoveAll();
}

TEST_F(LinkListTest, DumpShowsTheLinkAndItsNeighbours) {
  LinkList l;
  l.Add(&x);
  l.Add(&y);
  const std::string sFile = sPath("print.txt");
  setenv("PRINT", sFile.c_str(), 1);
  DebugPrintReset();
  y.Dump("Link y");
  DebugPrintReset();
  unsetenv("PRINT");
  l.RemoveAll();
  std::ifstream in(sFile);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), std::string("Link y\n\t# Link\n\tthis=") + XPtrFormat(&y).pc() + "\n\t_pLinkNext=" +
                          XPtrFormat(nullptr).pc() + "\n\t_pLinkPrev=" + XPtrFormat(&x).pc() + "\n\n");
}

}  // namespace
