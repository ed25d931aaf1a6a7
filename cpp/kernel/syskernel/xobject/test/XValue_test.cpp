// Value objects: setting with the undefined and forced-change bits, equality,
// ordering, hashes, texts, dates, the nil object and the stream records.
#include "kernel/syskernel/xobject/XValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "tests/support/TestApplic.h"

namespace {

using kalvtest::KalvTest;

// Counts the notifications it receives.
class Counter : public XObject {
 public:
  Counter() : XObject(XObject::ClassObj()) {}
  void Update(XObject*, XUpdatePara*) override { ++iCount; }
  int iCount = 0;
};

struct RecordingHandler : LogStateHandler {
  int iChanges = 0;
  void RecordCreation(Loggable*) override {}
  Bulletin* RecordChange(Bulletin* p) override {
    ++iChanges;
    return p;
  }
  void RecordDeletion(Bulletin*) override {}
};

class XValueTest : public KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    rApp().bErrorContinue = true;
  }
  void TearDown() override {
    LogStateHandlerSet(nullptr);
    KalvTest::TearDown();
  }
};

// A logged, undefined integer (as read from a stream before its first set).
class LoggedInteger : public XInteger {
 public:
  LoggedInteger() : Loggable(LOG_ON), XInteger(0) { _w4Flags = FLAG_UNDEFINED; }
  void FlagsSet(uint32_t w) { _w4Flags = w; }
};

// ---------------------------------------------------------------- setting

TEST_F(XValueTest, SetStoresAndNotifiesByTheFlagBits) {
  struct Case {
    uint32_t w4Flags;  // before
    int32_t iOld, iNew;
    bool bNotified;
    uint32_t w4FlagsAfter;
  };
  const Case aCases[] = {
      {1, 0, 0, true, 0},   // undefined: stored even when equal
      {0, 0, 0, false, 0},  // equal: nothing
      {0, 0, 3, true, 0},   // different: stored
      {4, 3, 3, true, 0},   // forced: stored, bit cleared
      {5, 3, 3, true, 4},   // undefined and forced: only the undefined bit goes
      {0x10, 1, 2, true, 0x10},  // other bits are kept
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.w4Flags);
    LoggedInteger v;
    v.ValueSet(c.iOld);
    v.FlagsSet(c.w4Flags);
    Counter counter;
    v.AddDependent(&counter);
    RecordingHandler handler;
    LogStateHandlerSet(&handler);
    v.ValueSet(c.iNew);
    LogStateHandlerSet(nullptr);
    EXPECT_EQ(handler.iChanges, 1);  // the change is always announced first
    EXPECT_EQ(counter.iCount, c.bNotified ? 1 : 0);
    EXPECT_EQ(v.w4Flags(), c.w4FlagsAfter);
    EXPECT_EQ(v.i4Value(), c.iNew);
    v.RemoveDependent(&counter);
  }
}

TEST_F(XValueTest, UndefinedIntegerSetToZeroNotifiesOnceThenNotAgain) {
  XInteger v(5);
  XInteger undefined(v);
  LoggedInteger fresh;
  Counter counter;
  fresh.AddDependent(&counter);
  fresh.ValueSet(0);
  fresh.ValueSet(0);
  EXPECT_EQ(counter.iCount, 1);
  EXPECT_TRUE(fresh.bDefined());
  fresh.RemoveDependent(&counter);
}

TEST_F(XValueTest, TextSettersAndTheirErrors) {
  XReal r(1.0, 1);
  XInteger i(1);
  XBoolean b(FALSE);
  XString s("x");
  r.ValueTextSet("2.5");
  i.ValueTextSet("-17");
  b.ValueTextSet("TRUE");
  s.ValueTextSet("text");
  EXPECT_EQ(r.dValue(), 2.5);
  EXPECT_EQ(i.i4Value(), -17);
  EXPECT_EQ(b.eValue(), TRUE);
  EXPECT_STREQ(s.pcStr(), "text");
  EXPECT_STREQ(i.sValueText().pcStr(), "-17");
  EXPECT_STREQ(b.sValueText().pcStr(), "TRUE");
  EXPECT_STREQ(s.sValueText().pcStr(), "text");
  XReal back(0.0, 1);
  back.ValueTextSet(r.sValueText());
  EXPECT_EQ(back.dValue(), 2.5);

  // Unreadable text: the reader's exception passes, the value stays.
  RecordingHandler handler;
  LogStateHandlerSet(&handler);
  kalvtest::ExpectFileError([&] { i.ValueTextSet("abc"); }, FILE_ERR_FORMAT);
  EXPECT_EQ(i.i4Value(), -17);
  EXPECT_EQ(handler.iChanges, 0);
}

TEST_F(XValueTest, ValidTextAnswersAndLeavesTheReadersMessage) {
  XReal r(1.0, 1);
  XInteger i(1);
  XBoolean b(TRUE);
  XString s;
  struct Case {
    const XSimpleValue* p;
    const char* pcText;
    int iValid;
  };
  const Case aCases[] = {{&r, "1.5", 1}, {&r, "x", 0},    {&i, "12", 1},   {&i, "x1", 0},
                         {&b, "FALSE", 1}, {&b, "yes", 0}, {&s, "any", 1}, {&s, "", 1}};
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pcText);
    rMsgStack().Clear();
    EXPECT_EQ(c.p->bValidText(c.pcText), c.iValid);
    EXPECT_EQ(rMsgStack().bIsEmpty(), c.iValid == 1);
  }
  rMsgStack().Clear();
}

TEST_F(XValueTest, BooleanTextSetIsNotLoggedButStringTextSetIsEvenWhenEqual) {
  XBoolean b(FALSE);
  XString s("same");
  Counter counter;
  s.AddDependent(&counter);
  RecordingHandler handler;
  LogStateHandlerSet(&handler);
  b.ValueTextSet("TRUE");
  EXPECT_EQ(handler.iChanges, 0);
  s.ValueTextSet("same");
  EXPECT_EQ(counter.iCount, 1);
  s.RemoveDependent(&counter);
}

// ---------------------------------------------------------------- equality and order

TEST_F(XValueTest, EqualityNeedsTheSameClassAndTreatsUndefinedAlike) {
  XInteger a(3), b(3), c(4);
  XReal r(3.0, 1);
  LoggedInteger u1, u2;
  EXPECT_EQ(a.IsEqual(&b), 1);
  EXPECT_EQ(a.IsEqual(&c), 0);
  EXPECT_EQ(a.IsEqual(&r), 0);
  EXPECT_EQ(u1.IsEqual(&u2), 1);  // both undefined
  EXPECT_EQ(u1.IsEqual(&a), 0);   // one undefined
  XString s1("t"), s2;
  s2.ValueTextSet("t");
  XString s3;  // undefined, empty
  XString s4("t");
  EXPECT_EQ(s1.IsEqual(&s2), 1);
  EXPECT_EQ(s3.IsEqual(&s4), 0);
  XString undefinedT;
  static_cast<Strg&>(undefinedT) = "t";  // undefined, same text
  EXPECT_EQ(undefinedT.IsEqual(&s1), 1);

  XReal ru1(1.0, 1), ru2(2.0, 1);
  XReal d1(1.0, 1);
  EXPECT_TRUE(ru1 != ru2);
  EXPECT_FALSE(ru1 != d1);
  EXPECT_EQ(XNil::Instance().IsEqual(pXNil()), 1);
  EXPECT_EQ(XNil::Instance().IsEqual(&a), 0);
}

TEST_F(XValueTest, SortingPutsUndefinedValuesLast) {
  std::vector<XReal*> v;
  for (double d : {3.0, -1.0, 2.0}) v.push_back(new XReal(d, 1));
  // Two undefined reals: read from a stream they would be; here by copy
  // of a fresh undefined base.
  struct UndefinedReal : XReal {
    UndefinedReal() : XReal(0.0, 1, XReal::ClassObj()) { _w4Flags = FLAG_UNDEFINED; }
  };
  v.push_back(new UndefinedReal);
  v.push_back(new XReal(0.5, 1));
  std::stable_sort(v.begin(), v.end(), [](XReal* a, XReal* b) { return a->Compare(b) < 0; });
  std::vector<double> vOrder;
  for (XReal* p : v) vOrder.push_back(p->bUndefined() ? 99.0 : p->dValue());
  EXPECT_EQ(vOrder, (std::vector<double>{-1.0, 0.5, 2.0, 3.0, 99.0}));
  EXPECT_TRUE(rApp().vErrors.empty());
  for (XReal* p : v) delete p;
}

TEST_F(XValueTest, ComparingWithAnotherClassIsReported) {
  XReal r(1.0, 1);
  XInteger i(1);
  EXPECT_EQ(r.Compare(&i), 0);
  ASSERT_EQ(rApp().vErrors.size(), 2u);
  EXPECT_NE(rApp().vErrors[0].sText.find("XReal::Compare / Species of 'XReal' expected"), std::string::npos);
  EXPECT_NE(rApp().vErrors[1].sText.find("XReal::CastDown(...) called with XInteger"), std::string::npos);

  XString a("abc"), b("abd"), c("ab");
  EXPECT_EQ(a.Compare(&b), -1);
  EXPECT_EQ(b.Compare(&a), 1);
  EXPECT_EQ(c.Compare(&a), -1);
  EXPECT_EQ(a.Compare(&a), 0);
  XBoolean t(TRUE), f(FALSE);
  EXPECT_EQ(f.Compare(&t), -1);
}

// ---------------------------------------------------------------- hashes

TEST_F(XValueTest, HashesAreDefinedForEveryValue) {
  struct Case {
    double d;
    uint32_t w4Hash;
  };
  const Case aCases[] = {
      {3.9, 3u},
      {-1.0, 0xFFFFFFFFu},
      {4294967296.0 + 5.0, 5u},
      {std::numeric_limits<double>::quiet_NaN(), 0u},
      {1e300, 0xFFFFFFFFu},  // saturates at the largest 64-bit value
      {-1e300, 0u},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.d);
    EXPECT_EQ(XReal(c.d, 1).Hash(), c.w4Hash);
  }
  EXPECT_EQ(XInteger(-2).Hash(), 0xFFFFFFFEu);
  EXPECT_EQ(XBoolean(TRUE).Hash(), 1u);
  EXPECT_EQ(XNil::Instance().Hash(), 0u);
  XString s("key");
  EXPECT_EQ(s.Hash(), StrgHash("key"));
  EXPECT_EQ(s.wHash(), s.Hash());
}

// ---------------------------------------------------------------- dates

TEST_F(XValueTest, DateTextDumpAndHash) {
  XDate d(5, 3, 107);
  ASStream out;
  out << d;
  EXPECT_STREQ(out.pcText(), "05.03.07");
  const std::string s = kalvtest::DebugPrintCapture([&] { d.Print(); });
  EXPECT_NE(s.find("# XDate\n_w2Day   =5\n_w2Month =3\n_w2Year  =7\n"), std::string::npos);
  XDate same(5, 3, 107), other(6, 3, 107);
  EXPECT_EQ(d.IsEqual(&same), 1);
  EXPECT_EQ(d.Hash(), same.Hash());
  EXPECT_EQ(d.Hash(), 107u << 6 << 10);
  EXPECT_EQ(XDate(27, 29, 9).Hash(), 9u);  // both shifts are 32 mod 32
  EXPECT_EQ(d.Compare(&other), -1);
  EXPECT_EQ(XDate(1, 1, 108).Compare(&d), 1);

  XDate today;
  EXPECT_GE(today.w2Year(), 120);
  EXPECT_GE(today.w2Month(), 1);
  EXPECT_LE(today.w2Month(), 12);
}

// ---------------------------------------------------------------- the nil object

TEST_F(XValueTest, NilIsOneObjectAndASecondOneIsFatal) {
  EXPECT_EQ(&XNil::Instance(), pXNil());
  EXPECT_TRUE(pXNil()->bIsNil());
  EXPECT_FALSE(XInteger(0).bIsNil());
  EXPECT_EQ(XNil::ClassObj()->i4Instances(), 1);
  rApp().bErrorContinue = false;
  kalvtest::ExpectProgramException([] { XNil second; }, EXC_INTERNAL, INTERNAL_ERR_FATAL);
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_EQ(rApp().vErrors[0].sModule, "cpp\\kernel\\syskernel\\xobject\\src\\XNil");
  EXPECT_EQ(rApp().vErrors[0].iLine, 115);
  EXPECT_NE(rApp().vErrors[0].sText.find("XNil::XNil:\tIllegal Call of Constructor"), std::string::npos);
  EXPECT_EQ(XNil::ClassObj()->i4Instances(), 1);
}

// ---------------------------------------------------------------- streams

// Writes the values into a binary memory stream and reads them back.
TEST_F(XValueTest, BinaryRecordsRoundTrip) {
  XReal r(-2.25, 1);
  XInteger i(123456);
  XBoolean b(TRUE);
  XString s("quoted \"text\"");
  XString u;  // undefined
  XBMStream out;
  for (XObject* p : std::vector<XObject*>{&r, &i, &b, &s, &u}) out.StoreObject(p);
  XBMStream in;
  in.SetData(out.pbData(), out.w4Size());
  std::vector<XObject*> vRead;
  for (int k = 0; k < 5; ++k) vRead.push_back(in.ReadObj(XSimpleValue::ClassObj()));
  EXPECT_EQ(vRead[0]->IsEqual(&r), 1);
  EXPECT_EQ(XReal::CastDown(vRead[0])->w2Tag(), 1);
  EXPECT_EQ(vRead[1]->IsEqual(&i), 1);
  EXPECT_EQ(vRead[2]->IsEqual(&b), 1);
  EXPECT_EQ(vRead[3]->IsEqual(&s), 1);
  EXPECT_TRUE(XString::CastDown(vRead[4])->bUndefined());
  for (XObject* p : vRead) {
    EXPECT_EQ(p->eLog(), Loggable::LOG_ON);  // read with LOG_STREAM, finished by the stream
    DeleteIfAllowed(p);
  }
}

TEST_F(XValueTest, TextRecordsRoundTrip) {
  const std::string sFile = sPath("values.txt");
  XReal r(0.125, 1);
  XInteger i(-5);
  XBoolean b(FALSE);
  XString s("two words");
  {
    XAFStream out(sFile.c_str(), FStream::FS_WRITE | FStream::FS_TRUNCATE);
    for (XObject* p : std::vector<XObject*>{&r, &i, &b, &s}) out.StoreObject(p);
  }
  const std::string sText = kalvtest::FileRead(sFile);
  EXPECT_NE(sText.find("XInteger 1\n0\n-5\n"), std::string::npos) << sText;
  EXPECT_NE(sText.find("\"two words\""), std::string::npos);
  EXPECT_NE(sText.find("FALSE"), std::string::npos);
  XAFStream in(sFile.c_str(), FStream::FS_READ);
  for (XObject* p : std::vector<XObject*>{&r, &i, &b, &s}) {
    XObject* pRead = in.ReadObj(XSimpleValue::ClassObj());
    EXPECT_EQ(pRead->IsEqual(p), 1) << p->pcClassName();
    DeleteIfAllowed(pRead);
  }
}

void PutBE(std::string& s, uint32_t w) {
  for (int k = 3; k >= 0; --k) s += static_cast<char>((w >> (8 * k)) & 0xFF);
}
void PutName(std::string& s, const std::string& sName, uint32_t w4Version) {
  PutBE(s, static_cast<uint32_t>(sName.size()));
  s += sName;
  while (s.size() % 4) s += '\0';
  PutBE(s, w4Version);
}

TEST_F(XValueTest, RealWrittenByVersion1HasNoTagAndReadsWithTag1) {
  std::string s;
  PutBE(s, 1);  // OBJ_CLASS
  PutBE(s, 3);
  PutName(s, "XSimpleValue", 1);
  PutName(s, "XObject", 1);
  PutName(s, "XReal", 1);
  PutBE(s, 0);  // flags
  const double d = 6.5;
  uint64_t w8;
  std::memcpy(&w8, &d, 8);
  PutBE(s, static_cast<uint32_t>(w8 >> 32));
  PutBE(s, static_cast<uint32_t>(w8));
  PutBE(s, 3);  // OBJ_REF 1: the same object again
  PutBE(s, 1);
  XBMStream in;
  in.SetData(s.data(), static_cast<uint32_t>(s.size()));
  XObject* p = in.ReadObj(XReal::ClassObj());
  ASSERT_TRUE(p->bIsKindOf(XReal::ClassObj()));
  EXPECT_EQ(XReal::CastDown(p)->dValue(), 6.5);
  EXPECT_EQ(XReal::CastDown(p)->w2Tag(), 1);
  EXPECT_EQ(in.w2VersionOf(XReal::ClassObj()), 1);
  EXPECT_EQ(in.ReadObj(XReal::ClassObj()), p);
  DeleteIfAllowed(p);
}

TEST_F(XValueTest, NilWritesNothingOfItsOwn) {
  XBMStream out;
  XNil::Instance().StoreObjData(static_cast<XBStream&>(out));
  EXPECT_EQ(out.w4Size(), 0u);
  out.StoreObject(pXNil());  // OBJ_REF 0
  XBMStream in;
  in.SetData(out.pbData(), out.w4Size());
  EXPECT_EQ(in.ReadObj(XObject::ClassObj()), pXNil());
}

}  // namespace
