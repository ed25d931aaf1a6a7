// Object-information records and target holders.
#include "kernel/syskernel/xobject/XObjInfo.h"

#include <gtest/gtest.h>

#include <string>

#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "tests/support/TestApplic.h"

// A storage object with a name of its own.
class XObjATestStorageThing : public XObject {
  XCLASS_DECLARE(XObjATestStorageThing, XObject)
 public:
  XObjATestStorageThing() : XObject(ClassObj()), _sName("Sketch_3") {}
  const Strg& sStgName() const override { return _sName; }

 private:
  Strg _sName;
};
XCLASS_DEFINE_FULL(XObjATestStorageThing, "XObjATestStorageThing", XObject, 1, XCLASS_NO_READERS, 1);

namespace {

using kalvtest::KalvTest;

class XObjInfoTest : public KalvTest {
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

void PutBE(std::string& s, uint32_t w) {
  for (int k = 3; k >= 0; --k) s += static_cast<char>((w >> (8 * k)) & 0xFF);
}
void PutText(std::string& s, const std::string& sText) {
  PutBE(s, static_cast<uint32_t>(sText.size()));
  s += sText;
  while (s.size() % 4) s += '\0';
}

TEST_F(XObjInfoTest, RecordNamesTheClassAndStorageNameAndRoundTrips) {
  XObjATestStorageThing thing;
  EXPECT_TRUE(thing.bOwnStorage());
  XObjInfo info(&thing);
  EXPECT_STREQ(info.ObjClsName.pcStr(), "XObjATestStorageThing");
  EXPECT_STREQ(info.ObjName.pcStr(), "Sketch_3");

  XBMStream out;
  out.StoreObject(&info);
  XBMStream in;
  in.SetData(out.pbData(), out.w4Size());
  XObject* p = in.ReadObj(XObjInfo::ClassObj());
  const XObjInfo* pRead = XObjInfo::CastDown(p);
  EXPECT_STREQ(pRead->ObjClsName.pcStr(), "XObjATestStorageThing");
  EXPECT_STREQ(pRead->ObjName.pcStr(), "Sketch_3");
  // The reader looks the class up by name and tests it.
  XObject* pCls = XClass::pClassByName(pRead->ObjClsName);
  ASSERT_FALSE(pCls->bIsNil());
  EXPECT_TRUE(XClass::CastDown(pCls)->bDerivesFrom(XObject::ClassObj()));
  DeleteIfAllowed(p);
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(XObjInfoTest, Version1RecordHasOnlyTheStorageName) {
  std::string s;
  PutBE(s, 1);  // OBJ_CLASS
  PutBE(s, 2);
  PutText(s, "XObject");
  PutBE(s, 1);
  PutText(s, "XObjInfo");
  PutBE(s, 1);
  PutText(s, "Draft_1");
  XBMStream in;
  in.SetData(s.data(), static_cast<uint32_t>(s.size()));
  XObject* p = in.ReadObj(XObjInfo::ClassObj());
  const XObjInfo* pRead = XObjInfo::CastDown(p);
  EXPECT_STREQ(pRead->ObjClsName.pcStr(), "");
  EXPECT_STREQ(pRead->ObjName.pcStr(), "Draft_1");
  DeleteIfAllowed(p);
}

TEST_F(XObjInfoTest, TextStreamsAreNotImplemented) {
  XObjATestStorageThing thing;
  XObjInfo info(&thing);
  const std::string sFile = sPath("info.txt");
  {
    XAFStream out(sFile.c_str(), FStream::FS_WRITE | FStream::FS_TRUNCATE);
    info.StoreObjData(out);
  }
  EXPECT_EQ(kalvtest::FileRead(sFile), "");
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_EQ(rApp().vErrors[0].sModule, "cpp\\kernel\\syskernel\\xobject\\src\\XObjInfo");
  EXPECT_NE(rApp().vErrors[0].sText.find("not implemented"), std::string::npos);
}

TEST_F(XObjInfoTest, Dump) {
  XObjInfo info(nullptr);
  EXPECT_EQ(kalvtest::DebugPrintCapture([&] { info.Print(); }), "# XObject\n_pClsOwner=\"XObjInfo\"\n# XObjInfo\n");
}

// ---------------------------------------------------------------- target holders

XObject* g_pCurrent = nullptr;
XObject* CurrentGet() { return g_pCurrent; }

class Counter : public XObject {
 public:
  Counter() : XObject(XObject::ClassObj()) {}
  void Update(XObject*, XUpdatePara*) override { ++iCount; }
  int iCount = 0;
};

struct ChangeCounter : LogStateHandler {
  int iChanges = 0;
  void RecordCreation(Loggable*) override {}
  Bulletin* RecordChange(Bulletin* p) override {
    ++iChanges;
    return p;
  }
  void RecordDeletion(Bulletin*) override {}
};

TEST_F(XObjInfoTest, TargetSetStoresLogsAndNotifiesOnlyOnAChange) {
  XTargetObject holder(&CurrentGet, false);
  EXPECT_EQ(holder.eLog(), Loggable::LOG_ON);
  Counter counter;
  holder.AddDependent(&counter);
  ChangeCounter handler;
  LogStateHandlerSet(&handler);
  XInteger a(1), b(2);
  holder.TargetSet(&a);
  holder.TargetSet(&a);  // the same target: nothing
  EXPECT_EQ(counter.iCount, 1);
  EXPECT_EQ(handler.iChanges, 1);
  holder.TargetSet(nullptr);  // null not accepted
  EXPECT_EQ(holder.pTarget(), &a);
  holder.TargetSet(&b, false);  // stored, not notified
  EXPECT_EQ(holder.pTarget(), &b);
  EXPECT_EQ(counter.iCount, 1);
  EXPECT_EQ(handler.iChanges, 2);
  holder.RemoveDependent(&counter);
}

TEST_F(XObjInfoTest, RefreshFollowsTheGetterAndPassesTheChangeOn) {
  XInteger a(1), source(0);
  Counter counter;
  {
    // Without accepted null and no current object: neither stored nor passed on.
    XTargetObject holder(&CurrentGet, false);
    holder.AddDependent(&counter);
    g_pCurrent = nullptr;
    holder.Update(&source, nullptr);
    EXPECT_EQ(counter.iCount, 0);
    g_pCurrent = &a;
    holder.Update(&source, nullptr);
    EXPECT_EQ(holder.pTarget(), &a);
    holder.Update(&source, nullptr);  // unchanged: passed on all the same
    EXPECT_EQ(counter.iCount, 2);
    holder.RemoveDependent(&counter);
  }
  {
    // With accepted null the dependents hear of the null target.
    XTargetObject holder(&CurrentGet, true);
    holder.AddDependent(&counter);
    holder.TargetSet(&a);
    counter.iCount = 0;
    g_pCurrent = nullptr;
    holder.Update(&source, nullptr);
    EXPECT_EQ(holder.pTarget(), nullptr);
    EXPECT_EQ(counter.iCount, 1);
    holder.RemoveDependent(&counter);
  }
  // Chained holders: a change of the first refreshes the second.
  XTargetObject first(&CurrentGet, false), second(&CurrentGet, false);
  first.AddDependent(&second);
  second.AddDependent(&counter);
  counter.iCount = 0;
  g_pCurrent = &a;
  first.TargetSet(&a);
  EXPECT_EQ(second.pTarget(), &a);
  EXPECT_EQ(counter.iCount, 1);
  first.RemoveDependent(&second);
  second.RemoveDependent(&counter);
  g_pCurrent = nullptr;
}

}  // namespace
