// Rings, queues and pointer lists.
#include "kernel/syskernel/xobject/XRing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/syskernel/system/XStr.h"
#include "kernel/syskernel/xobject/test/XCollectionTestSupport.h"

namespace {

using kalvtest::KalvTest;
using xcolltest::ReportsWith;

class XRingTest : public KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    rApp().bErrorContinue = true;
  }
};

// A ring element with a name.
struct Elem : BiRLink {
  explicit Elem(char c) : cName(c) {}
  char cName;
};

// The right (up) ring from an element, as names.
std::string RightRing(BiRLink* p) {
  std::string s;
  BiRLink* q = p;
  do {
    s += static_cast<Elem*>(q)->cName;
    q = q->pBiRLinkRight();
  } while (q != p && s.size() < 100);
  return s;
}

std::string UpRing(BiRLink* p) {
  std::string s;
  BiRLink* q = p;
  do {
    s += static_cast<Elem*>(q)->cName;
    q = q->pBiRLinkUp();
  } while (q != p && s.size() < 100);
  return s;
}

// ---------------------------------------------------------------- BiRLink

TEST_F(XRingTest, AppendPrependAndDetachOnTheRightRing) {
  Elem a('a'), b('b'), c('c');
  EXPECT_EQ(RightRing(&a), "a");
  EXPECT_EQ(a.AppendRight(&b), &b);
  EXPECT_EQ(RightRing(&a), "ab");
  EXPECT_EQ(UpRing(&a), "a");  // the up rings are untouched
  EXPECT_EQ(UpRing(&b), "b");
  a.PrependRight(&c);  // just before a
  EXPECT_EQ(RightRing(&a), "abc");
  EXPECT_EQ(b.pDetachRight(nullptr), &a);
  EXPECT_EQ(RightRing(&a), "ac");
  EXPECT_EQ(RightRing(&b), "b");
  EXPECT_EQ(b.pDetachRight(nullptr), &b);  // alone: nothing changes
  EXPECT_EQ(a.AppendRight(nullptr), nullptr);
  EXPECT_EQ(a.PrependUp(nullptr), nullptr);
  EXPECT_EQ(RightRing(&a), "ac");
  // Prepend on a fresh element gives the same ring as append.
  Elem d('d'), e('e');
  d.PrependRight(&e);
  EXPECT_EQ(RightRing(&d), "de");
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(XRingTest, SwapUpSplitsAndJoinsRings) {
  Elem a('a'), b('b'), c('c'), d('d');
  a.AppendUp(&b);
  b.AppendUp(&c);
  c.AppendUp(&d);
  EXPECT_EQ(UpRing(&a), "abcd");
  BiRLink::SwapUp(&a, &c);  // two apart: two rings of two
  EXPECT_EQ(UpRing(&a), "ad");
  EXPECT_EQ(UpRing(&b), "bc");
  BiRLink::SwapUp(&a, &c);  // and back to one
  EXPECT_EQ(UpRing(&a), "abcd");
}

TEST_F(XRingTest, InsertRingAndRotate) {
  Elem a('a'), b('b'), x('x'), y('y');
  a.AppendRight(&b);
  x.AppendRight(&y);
  a.InsertRingRight(&x, nullptr);
  EXPECT_EQ(RightRing(&a), "axyb");

  Elem p('p'), q('q'), r('r'), s('s'), t('t');
  p.AppendUp(&q);
  q.AppendUp(&r);
  r.AppendUp(&s);
  s.AppendUp(&t);
  // The chain after p up to and including q moves behind s.
  p.RotateUp(&q, &s);
  EXPECT_EQ(UpRing(&p), "prsqt");
  p.RotateUp(&r, &r);  // a is b: nothing
  EXPECT_EQ(UpRing(&p), "prsqt");
}

TEST_F(XRingTest, DumpPrintsBothPointers) {
  Elem a('a');
  const std::string sDump = kalvtest::DebugPrintCapture([&] { a.Print("ring"); });
  const std::string sPtr = XPtrFormat(static_cast<BiRLink*>(&a)).pc();
  EXPECT_EQ(sDump, "ring\n\t# BiRLink\n\t_pBiRLinkRight=" + sPtr + "\n\t_pBiRLinkUp   =" + sPtr + "\n\n");
}

TEST_F(XRingTest, EveryPointerChangeIsLogged) {
  xcolltest::UndoRecorder undo;
  struct LoggedElem : BiRLink {
    LoggedElem() : Loggable(LOG_ON) {}
  };
  LoggedElem a, b, c;
  undo.Step();
  a.AppendRight(&b);
  EXPECT_EQ(undo.iChangesOf(&a), 1);
  EXPECT_EQ(undo.iChangesOf(&b), 1);
  b.pDetachRight(&a);
  EXPECT_EQ(undo.iChangesOf(&a), 2);
  EXPECT_EQ(undo.iChangesOf(&b), 2);
  BiRLink::SwapUp(&a, &c);
  EXPECT_EQ(undo.iChangesOf(&c), 1);
  for (LoggedElem* p : {&a, &b, &c}) undo.Forget(p);
}

// ---------------------------------------------------------------- QueueP

TEST_F(XRingTest, QueueGivesItemsBackInOrder) {
  int i1 = 1, i2 = 2, i3 = 3;
  QueueP queue;
  EXPECT_TRUE(queue.bIsEmpty());
  queue.Put(&i1);
  queue.Put(&i2);
  queue.Put(&i3);
  EXPECT_EQ(queue.w4Count(), 3);
  EXPECT_EQ(queue.pFirstItem(), &i1);
  EXPECT_EQ(queue.pGet(), &i1);
  EXPECT_EQ(queue.pGet(), &i2);
  queue.Put(&i1);
  EXPECT_EQ(queue.pGet(), &i3);
  EXPECT_EQ(queue.pGet(), &i1);
  EXPECT_TRUE(queue.bIsEmpty());
  EXPECT_EQ(queue.w4Count(), 0);
  queue.Put(&i2);  // usable after running empty
  EXPECT_EQ(queue.pFirstItem(), &i2);
}

TEST_F(XRingTest, AnEmptyQueueIsReported) {
  QueueP queue;
  EXPECT_EQ(queue.pGet(), nullptr);
  EXPECT_EQ(queue.pFirstItem(), nullptr);
  const auto v = ReportsWith("Queue already empty");
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].sModule, "cpp\\kernel\\syskernel\\xobject\\src\\QueueP");
  EXPECT_EQ(v[0].iLine, 90);
  EXPECT_EQ(v[1].iLine, 136);
  EXPECT_NE(v[0].sText.find("inconsistent data"), std::string::npos);
  EXPECT_TRUE(queue.bIsEmpty());
}

// ---------------------------------------------------------------- GenericList

TEST_F(XRingTest, GenericListRemovesTheFirstNodeOfAPayload) {
  int i1 = 1, i2 = 2;
  GenericList list;
  list.Add(&i1);
  list.Add(&i2);
  list.Add(&i1);
  EXPECT_EQ(list.w4Count(), 3u);
  EXPECT_EQ(list.pRemove(&i1), &i1);
  EXPECT_EQ(list.w4Count(), 2u);
  EXPECT_EQ(list.pAt(0), &i2);
  EXPECT_EQ(list.pAt(1), &i1);
  int iOther = 0;
  EXPECT_EQ(list.pRemove(&iOther), nullptr);
  EXPECT_EQ(list.pRemoveLast(), &i1);
  EXPECT_EQ(list.pRemoveFirst(), &i2);
  EXPECT_TRUE(list.bIsEmpty());
  EXPECT_EQ(list.pRemoveFirst(), nullptr);
  EXPECT_EQ(list.pRemoveLast(), nullptr);
  EXPECT_TRUE(rApp().vErrors.empty());
  EXPECT_EQ(list.pAt(0), nullptr);  // the index check of LinkList reports
  EXPECT_EQ(rApp().vErrors.size(), 1u);
  list.Add(&i1);  // the destructor deletes the remaining node
}

}  // namespace
