// Mementos (registration of equal records under one number, the stored
// forms, old records without number, the abstract operations), the pointer
// stack and the dependency-log handler (relaying, unwrapping, logging).
#include "kernel/syskernel/xobject/Memento.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kernel/syskernel/arithmetic/Array.h"
#include "kernel/syskernel/system/FStream.h"
#include "kernel/syskernel/xobject/Rollback.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XLink.h"
#include "kernel/syskernel/xobject/XPara.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "kernel/syskernel/xobject/test/XCollectionTestSupport.h"
#include "tests/support/TestApplic.h"

// A record carrying one value; equal values are equal records.
class XTstRecord : public XLMemento {
  XCLASS_DECLARE(XTstRecord, XLMemento)
 public:
  explicit XTstRecord(int32_t iValue = 0, bool bLogged = false)
      : Loggable(bLogged ? LOG_ON : LOG_OFF), XLMemento(ClassObj()), _iValue(iValue) {}
  XTstRecord(XAStream& rStream, uint16_t w2Version, XClass* pCls) : XLMemento(rStream, w2Version, pCls) {
    rStream >> _iValue;
  }
  XTstRecord(XBStream& rStream, uint16_t w2Version, XClass* pCls) : XLMemento(rStream, w2Version, pCls) {
    rStream >> _iValue;
  }
  ~XTstRecord() override { ++s_iDestroyed; }
  void StoreObjData(XBStream& rStream) override {
    XLMemento::StoreObjData(rStream);
    rStream << _iValue;
  }
  void StoreObjData(XAStream& rStream) override {
    XLMemento::StoreObjData(rStream);
    rStream << _iValue << NewLine;
  }
  int bValuesEqual(const XObject* pOther) const override {
    const XTstRecord* p = dynamic_cast<const XTstRecord*>(pOther);
    return p && p->_iValue == _iValue;
  }
  int32_t _iValue;
  static int s_iDestroyed;
};
int XTstRecord::s_iDestroyed = 0;
XCLASS_DEFINE_STORED(XTstRecord, "XTstRecord", XLMemento, 1);

// A logged memento table.
class XTstTable : public XMemento {
  XCLASS_DECLARE(XTstTable, XMemento)
 public:
  XTstTable() : Loggable(LOG_ON), XMemento(ClassObj()) {}
};
XCLASS_DEFINE(XTstTable, "XTstTable", XMemento, 1);

namespace {

using kalvtest::KalvTest;
using xcolltest::ReportsWith;

std::string Content(const XBMStream& r) { return std::string(reinterpret_cast<const char*>(r.pbData()), r.w4Size()); }

std::vector<int32_t> IdsOf(const XLinkList& rList) {
  std::vector<int32_t> v;
  for (XLink* p = rList.pFirst(); p && p != XNILLINK; p = p->pLinkNext()) {
    v.push_back(static_cast<int32_t>(static_cast<XLMemento*>(p)->w4Id()));
  }
  return v;
}

class MementoTest : public KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    rApp().bErrorContinue = true;
    XTstRecord::s_iDestroyed = 0;
  }
};

// ---------------------------------------------------------------- registration

// Values registered in order, the numbers expected and whether the record
// joined the list (else it was freed).
struct RegisterCase {
  int32_t iValue;
  int32_t iNumber;
  bool bKept;
};

const std::vector<RegisterCase> kRegisterCases = {
    {5, 1, true}, {5, 1, false}, {7, 2, true}, {5, 1, false}, {9, 3, true}, {7, 2, false}, {11, 4, true},
};

TEST_F(MementoTest, EqualRecordsShareANumberAndTheNewOneIsFreed) {
  // The same table of cases through the memento table and through a
  // registry over a collection of its own.
  for (int iWay = 0; iWay < 2; ++iWay) {
    XTstRecord::s_iDestroyed = 0;
    XLinkList list;
    XTstTable table;
    table.ObjectSet(&list);
    MementoRegistry registry(&list);
    int iFreed = 0;
    for (const RegisterCase& c : kRegisterCases) {
      const int32_t iNumber =
          iWay == 0 ? table.iRecordAdd(new XTstRecord(c.iValue)) : registry.iRegister(new XTstRecord(c.iValue));
      EXPECT_EQ(iNumber, c.iNumber) << "value " << c.iValue << " way " << iWay;
      if (!c.bKept) ++iFreed;
      EXPECT_EQ(XTstRecord::s_iDestroyed, iFreed);
    }
    EXPECT_EQ(IdsOf(list), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(iWay == 0 ? static_cast<int32_t>(table.w4Id()) : registry.iCounter(), 4);
    list.DeleteAll();
  }
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(MementoTest, NumbersAreNeverReusedAfterARecordLeaves) {
  XLinkList list;
  MementoRegistry registry(&list);
  ASSERT_EQ(registry.iRegister(new XTstRecord(1)), 1);
  ASSERT_EQ(registry.iRegister(new XTstRecord(2)), 2);
  XLink* pFirst = list.pFirst();
  list.RemoveLink(pFirst);
  delete pFirst;
  // Value 1 is gone: it comes back under a new number.
  EXPECT_EQ(registry.iRegister(new XTstRecord(1)), 3);
  list.DeleteAll();
}

TEST_F(MementoTest, TableWithoutCollectionReportsAndFreesTheRecord) {
  XTstTable table;
  EXPECT_EQ(table.iRecordAdd(new XTstRecord(3)), 0);
  EXPECT_EQ(XTstRecord::s_iDestroyed, 1);
  EXPECT_EQ(ReportsWith("no record collection").size(), 1u);
  EXPECT_EQ(table.w4Id(), 0u);
}

// Under undo, the counter and the list go back with the step.
TEST_F(MementoTest, RegistrationIsUndoneWithTheStep) {
  Rollback::EstablishStateHandler(15);
  StateHandler* pHandler = Rollback::pStateHandler();
  ASSERT_NE(pHandler, nullptr);
  auto* pList = new XLinkListLogged();
  auto* pTable = new XTstTable();
  pTable->ObjectSet(pList);
  ArrayI4 aIds(0);
  int iCount = 0;
  const StateId sFirst = pHandler->sOpenStateId();
  pHandler->NextState(aIds, iCount, "before");
  // The record is logged, so that the list can unlink it on undo.
  ASSERT_EQ(pTable->iRecordAdd(new XTstRecord(8, true)), 1);
  ASSERT_EQ(pTable->iRecordAdd(new XTstRecord(9, true)), 2);
  pHandler->NextState(aIds, iCount, "after");
  EXPECT_EQ(IdsOf(*pList), (std::vector<int32_t>{1, 2}));
  // Back to the version before the records.
  Rollback::ChangeState(sFirst, "undo");
  EXPECT_EQ(pTable->w4Id(), 0u);
  EXPECT_TRUE(IdsOf(*pList).empty());
  // The history owns every object made under it.
  Rollback::KillStateHandler();
  EXPECT_TRUE(rApp().vErrors.empty());
}

// ---------------------------------------------------------------- stored forms

// A table with three records, written and read back in both stream kinds.
TEST_F(MementoTest, TableRoundTripKeepsRecordsNumbersAndCounter) {
  XLinkList list;
  XMemento table;
  table.ObjectSet(&list);
  for (int32_t iValue : {40, 41, 40, 42}) table.iRecordAdd(new XTstRecord(iValue));
  ASSERT_EQ(table.w4Id(), 3u);

  for (bool bText : {false, true}) {
    XObject* pRead = nullptr;
    if (bText) {
      const std::string sFile = sPath("table.txt");
      {
        XAFStream out(sFile.c_str(), FStream::FS_WRITE | FStream::FS_TRUNCATE);
        out.StoreObject(&table);
      }
      XAFStream in(sFile.c_str(), FStream::FS_READ);
      pRead = in.ReadObj(XMemento::ClassObj());
    } else {
      XBMStream out;
      out.StoreObject(&table);
      XBMStream in;
      const std::string s = Content(out);
      in.SetData(s.data(), static_cast<uint32_t>(s.size()));
      pRead = in.ReadObj(XMemento::ClassObj());
    }
    ASSERT_NE(pRead, nullptr);
    ASSERT_EQ(pRead->pClassOf(), XMemento::ClassObj()) << bText;
    auto* pTable = static_cast<XMemento*>(pRead);
    EXPECT_EQ(pTable->w4Id(), 3u);
    auto* pList = dynamic_cast<XLinkList*>(pTable->pObject());
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(IdsOf(*pList), (std::vector<int32_t>{1, 2, 3}));
    std::vector<int32_t> vValues;
    for (XLink* p = pList->pFirst(); p && p != XNILLINK; p = p->pLinkNext()) {
      vValues.push_back(static_cast<XTstRecord*>(p)->_iValue);
    }
    EXPECT_EQ(vValues, (std::vector<int32_t>{40, 41, 42}));
    pList->DeleteAll();
    delete pList;
    delete pTable;
  }
  list.DeleteAll();
  EXPECT_TRUE(rApp().vErrors.empty());
}

// A table without object is written with the nil object and read back so.
TEST_F(MementoTest, TableWithoutObjectStoresNil) {
  XMemento table;
  table.IdSet(7);
  XBMStream out;
  out.StoreObject(&table);
  XBMStream in;
  const std::string s = Content(out);
  in.SetData(s.data(), static_cast<uint32_t>(s.size()));
  auto* pRead = static_cast<XMemento*>(in.ReadObj(XMemento::ClassObj()));
  ASSERT_NE(pRead, nullptr);
  EXPECT_TRUE(pRead->pObject()->bIsNil());
  EXPECT_EQ(pRead->w4Id(), 7u);
  delete pRead;
}

// A record written by class version 0 of "XLMemento" carries no number: it
// reads as 0 and the record's own data still follows correctly.
TEST_F(MementoTest, RecordOfVersionZeroHasNoNumber) {
  for (bool bText : {false, true}) {
    XObject* pRead = nullptr;
    if (bText) {
      // Text form: "XLMemento 0" in the class record and no number line.
      const std::string sFile = sPath("old.txt");
      {
        XTstRecord rec(55);
        XAFStream out(sFile.c_str(), FStream::FS_WRITE | FStream::FS_TRUNCATE);
        out.StoreObject(&rec);
      }
      std::string s = kalvtest::FileRead(sFile);
      const size_t nAt = s.find("XLMemento 1");
      ASSERT_NE(nAt, std::string::npos) << s;
      s.replace(nAt, 11, "XLMemento 0");
      // The number (0) stands on its own line before the value: drop it.
      const size_t nNumber = s.find("\n0\n", nAt);
      ASSERT_NE(nNumber, std::string::npos) << s;
      s.erase(nNumber, 2);
      kalvtest::FileWrite(sFile, s);
      XAFStream in(sFile.c_str(), FStream::FS_READ);
      pRead = in.ReadObj(XTstRecord::ClassObj());
    } else {
      XTstRecord rec(55);
      rec.IdSet(9);
      XBMStream out;
      out.StoreObject(&rec);
      std::string s = Content(out);
      // The class record names "XLMemento" with version 1; the record data
      // ends with the number (9) and the value (55).
      const std::string sName = std::string("\0\0\0\x09XLMemento\0\0\0", 16);
      const size_t nAt = s.find(sName);
      ASSERT_NE(nAt, std::string::npos);
      ASSERT_EQ(s.substr(nAt + 16, 4), std::string("\0\0\0\x01", 4));
      s.replace(nAt + 16, 4, std::string("\0\0\0\0", 4));
      ASSERT_EQ(s.substr(s.size() - 8, 4), std::string("\0\0\0\x09", 4));
      s.erase(s.size() - 8, 4);
      XBMStream in;
      in.SetData(s.data(), static_cast<uint32_t>(s.size()));
      pRead = in.ReadObj(XTstRecord::ClassObj());
    }
    ASSERT_NE(pRead, nullptr) << bText;
    auto* pRec = static_cast<XTstRecord*>(pRead);
    EXPECT_EQ(pRec->w4Id(), 0u) << bText;
    EXPECT_EQ(pRec->_iValue, 55) << bText;
    delete pRec;
  }
}

// ---------------------------------------------------------------- abstract operations

TEST_F(MementoTest, AbstractOperationsReportAndRecordsAnswerOne) {
  XMemento table;
  XLMemento rec;
  XLMemento other;
  XBMStream b;
  const std::string sFile = sPath("x.txt");
  kalvtest::FileWrite(sFile, "");
  XAFStream a(sFile.c_str(), FStream::FS_READ);
  table.MementoRead(b);
  table.MementoRead(a);
  table.MementoApply();
  EXPECT_EQ(rec.bValuesEqual(&other), 1);
  EXPECT_EQ(rec.IsEqual(&other), 1);
  EXPECT_EQ(rec.iRecordOperation2(nullptr, nullptr), 1);
  EXPECT_EQ(rec.iRecordOperation3(nullptr, nullptr), 1);
  const auto v = ReportsWith("No abstract class method!");
  ASSERT_EQ(v.size(), 7u);
  for (const auto& r : v) EXPECT_EQ(r.sModule, "cpp\\kernel\\syskernel\\xobject\\src\\XMemento");
}

// ---------------------------------------------------------------- StackP

TEST_F(MementoTest, StackPopsInReverseOrder) {
  int a = 1, b = 2, c = 3;
  StackP stack;
  stack.Push(&a);
  stack.Push(&b);
  EXPECT_EQ(stack.Pop(), &b);
  EXPECT_EQ(stack.iCount(), 1);
  stack.Push(&c);
  EXPECT_EQ(stack.Top(), &c);
  EXPECT_EQ(stack.iCount(), 2);
  EXPECT_EQ(stack.Pop(), &c);
  EXPECT_EQ(stack.Pop(), &a);
  EXPECT_TRUE(stack.bIsEmpty());
  EXPECT_TRUE(rApp().vErrors.empty());
  // Null pointers are ordinary entries.
  stack.Push(nullptr);
  stack.Push(&a);
  // Destroyed with two nodes left: they are freed, the pointees are not touched.
}

TEST_F(MementoTest, EmptyStackReportsAndGivesNull) {
  StackP stack;
  EXPECT_EQ(stack.Pop(), nullptr);
  EXPECT_EQ(stack.Top(), nullptr);
  EXPECT_EQ(stack.iCount(), 0);
  const auto v = ReportsWith("Stack already empty");
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].sModule, "cpp\\kernel\\syskernel\\xobject\\src\\StackP");
}

// ---------------------------------------------------------------- XDependLogHandler

// An observer of the handler that unwraps every notification it gets and
// keeps what it saw.
class XTstObserver : public XObject {
 public:
  XTstObserver() : XObject(XObject::ClassObj()) {}
  void Update(XObject* pSender, XUpdatePara* pHint) override {
    XObject* pS = pSender;
    XUpdatePara* pH = pHint;
    const int iNoHit = XDependLogHandler::eNoHit(pS, pH, this);
    vSeen.push_back({pS, pH, iNoHit});
    if (fnInside) fnInside();
  }
  struct Seen {
    XObject* pSender;
    XUpdatePara* pHint;
    int iNoHit;
  };
  std::vector<Seen> vSeen;
  std::function<void()> fnInside;
};

// The hit function: a relayed notification concerns the observers listed.
std::vector<XObject*> g_vConcerned;
int HitConcerned(XObject*, XUpdatePara*, XObject* pObject) {
  for (XObject* p : g_vConcerned) {
    if (p == pObject) return 1;
  }
  return 0;
}

class DependLogHandlerTest : public MementoTest {
 protected:
  void TearDown() override {
    g_vConcerned.clear();
    MementoTest::TearDown();
  }
};

TEST_F(DependLogHandlerTest, RelayedNotificationIsUnwrappedForTheObserversItConcerns) {
  XDependLogHandler handler(&HitConcerned, 0);
  XObject subject(XObject::ClassObj());
  XTstObserver hit, miss;
  subject.AddDependent(&handler);
  handler.AddDependent(&hit);
  handler.AddDependent(&miss);
  g_vConcerned = {&hit};
  XUpdatePara hint;

  subject.NotifyDependents(&hint);
  ASSERT_EQ(hit.vSeen.size(), 1u);
  EXPECT_EQ(hit.vSeen[0].iNoHit, 0);
  EXPECT_EQ(hit.vSeen[0].pSender, &subject);  // replaced by the relayed ones
  EXPECT_EQ(hit.vSeen[0].pHint, &hint);
  ASSERT_EQ(miss.vSeen.size(), 1u);
  EXPECT_EQ(miss.vSeen[0].iNoHit, 1);
  EXPECT_EQ(miss.vSeen[0].pSender, &handler);  // left as they were
  EXPECT_EQ(miss.vSeen[0].pHint, nullptr);
  // After the relay the handler is idle again.
  EXPECT_EQ(handler.pRelaySender(), nullptr);
  EXPECT_EQ(handler.pRelayHint(), nullptr);
  subject.RemoveDependent(&handler);
  handler.RemoveDependent(&hit);
  handler.RemoveDependent(&miss);
  EXPECT_TRUE(rApp().vErrors.empty());
}

// Plain notifications (no hint) are relayed only by a handler that relays
// them.
TEST_F(DependLogHandlerTest, PlainNotificationsFollowTheRelayPlainFlag) {
  for (int bRelayPlain : {0, 1}) {
    XDependLogHandler handler(&HitConcerned, bRelayPlain);
    XTstObserver observer;
    handler.AddDependent(&observer);
    XObject subject(XObject::ClassObj());
    g_vConcerned = {&observer};
    handler.Update(&subject, nullptr);
    EXPECT_EQ(observer.vSeen.size(), static_cast<size_t>(bRelayPlain)) << bRelayPlain;
    XUpdatePara hint;
    handler.Update(&subject, &hint);
    EXPECT_EQ(observer.vSeen.size(), static_cast<size_t>(bRelayPlain) + 1) << bRelayPlain;
    handler.RemoveDependent(&observer);
  }
}

// A relay inside a relay: afterwards the outer relay's fields are back.
TEST_F(DependLogHandlerTest, NestedRelayRestoresTheOuterRelay) {
  XDependLogHandler handler(&HitConcerned, 1);
  XTstObserver observer;
  handler.AddDependent(&observer);
  g_vConcerned = {&observer};
  XObject outer(XObject::ClassObj()), inner(XObject::ClassObj());
  XUpdatePara hOuter, hInner;
  bool bInnerDone = false;
  XObject* pSenderAfterInner = nullptr;
  XUpdatePara* pHintAfterInner = nullptr;
  observer.fnInside = [&] {
    if (bInnerDone) return;
    bInnerDone = true;
    handler.Update(&inner, &hInner);
    pSenderAfterInner = handler.pRelaySender();
    pHintAfterInner = handler.pRelayHint();
  };
  handler.Update(&outer, &hOuter);
  ASSERT_EQ(observer.vSeen.size(), 2u);
  EXPECT_EQ(observer.vSeen[0].pSender, &outer);
  EXPECT_EQ(observer.vSeen[1].pSender, &inner);
  EXPECT_EQ(observer.vSeen[1].pHint, &hInner);
  EXPECT_EQ(pSenderAfterInner, &outer);
  EXPECT_EQ(pHintAfterInner, &hOuter);
  EXPECT_EQ(handler.pRelaySender(), nullptr);
  handler.RemoveDependent(&observer);
}

// eNoHit on senders that are no relaying handler.
TEST_F(DependLogHandlerTest, NoHitLeavesOtherSendersAlone) {
  XDependLogHandler handler(&HitConcerned, 1);
  XObject plain(XObject::ClassObj());
  XUpdatePara hint;
  XTstObserver observer;
  struct Case {
    const char* pcName;
    XObject* pSender;
    XUpdatePara* pHint;
    size_t nReports;
  };
  const std::vector<Case> vCases = {
      {"null sender", nullptr, &hint, 0},
      {"plain object", &plain, &hint, 0},
      {"idle handler, other hint", &handler, &hint, 0},
      {"idle handler, no hint", &handler, nullptr, 0},
      {"idle handler, deletion hint", &handler, XDeletionHint(), 1},
  };
  for (const Case& c : vCases) {
    rApp().vErrors.clear();
    XObject* pS = c.pSender;
    XUpdatePara* pH = c.pHint;
    EXPECT_EQ(XDependLogHandler::eNoHit(pS, pH, &observer), 0) << c.pcName;
    EXPECT_EQ(pS, c.pSender) << c.pcName;
    EXPECT_EQ(pH, c.pHint) << c.pcName;
    const auto v = ReportsWith("Handler killed before object killed");
    EXPECT_EQ(v.size(), c.nReports) << c.pcName;
    if (!v.empty()) {
      EXPECT_EQ(v[0].sModule, "cpp\\kernel\\syskernel\\xobject\\src\\XDependLogHandler");
    }
  }
}

// Every relayed notification is recorded in the open undo state.
TEST_F(DependLogHandlerTest, RelayCountsAsAChangeOfTheOpenState) {
  Rollback::EstablishStateHandler(15);
  StateHandler* pHandler = Rollback::pStateHandler();
  ASSERT_NE(pHandler, nullptr);
  auto* pRelay = new XDependLogHandler(&HitConcerned, 0);
  ArrayI4 aIds(0);
  int iCount = 0;
  pHandler->NextState(aIds, iCount, "");
  pHandler->Mark();
  EXPECT_EQ(pHandler->bUnchangedSinceMark(), 1);
  XObject subject(XObject::ClassObj());
  XUpdatePara hint;
  pRelay->Update(&subject, &hint);
  EXPECT_EQ(pHandler->bUnchangedSinceMark(), 0);
  DeleteIfAllowed(pRelay);
  Rollback::KillStateHandler();
  EXPECT_TRUE(rApp().vErrors.empty());
}

}  // namespace
