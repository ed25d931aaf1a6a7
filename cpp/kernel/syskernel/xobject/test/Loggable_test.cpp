// Change logging: the paths to the state handler, the deletion protocol, the
// end-of-reading switch and the dead-object marker.
#include "kernel/syskernel/xobject/Loggable.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XError.h"
#include "tests/support/TestApplic.h"

namespace {

using kalvtest::KalvTest;

Bulletin* const FAKE_BULLETIN = reinterpret_cast<Bulletin*>(uintptr_t{0x1000});

// Records the calls of Loggable; a creation gets a fake bulletin.
struct RecordingHandler : LogStateHandler {
  std::vector<std::string> vCalls;
  void RecordCreation(Loggable* p) override {
    vCalls.push_back("create");
    p->BulletinSet(FAKE_BULLETIN);
  }
  Bulletin* RecordChange(Bulletin* p) override {
    vCalls.push_back(p ? "change" : "change-null");
    return p;
  }
  void RecordDeletion(Bulletin*) override { vCalls.push_back("delete"); }
};

class LoggableTest : public KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    rApp().bErrorContinue = true;
  }
  void TearDown() override {
    LogStateHandlerSet(nullptr);
    KalvTest::TearDown();
  }
  RecordingHandler handler;
};

TEST_F(LoggableTest, WithoutHandlerNothingIsRecordedAndEraseFrees) {
  for (int32_t eMode : {Loggable::LOG_OFF, Loggable::LOG_ON, Loggable::LOG_STREAM}) {
    Loggable obj(eMode);
    obj.LogChange();
    EXPECT_EQ(obj.pBulletin(), nullptr);
    EXPECT_EQ(obj.Erase(), 1) << eMode;
  }
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(LoggableTest, HandlerSeesCreationChangeAndDeletionOfLoggedObjectsOnly) {
  LogStateHandlerSet(&handler);
  {
    Loggable off(Loggable::LOG_OFF);
    off.LogChange();
    EXPECT_EQ(off.Erase(), 1);
    EXPECT_TRUE(handler.vCalls.empty());
  }
  Loggable on(Loggable::LOG_ON);
  EXPECT_EQ(on.pBulletin(), FAKE_BULLETIN);
  on.LogChange();
  on.LogChange();
  EXPECT_EQ(on.Erase(), 0);  // kept by the undo system
  EXPECT_EQ(handler.vCalls, (std::vector<std::string>{"create", "change", "change", "delete"}));
  on.BulletinSet(nullptr);
}

TEST_F(LoggableTest, StreamModeLogsChangesOnlyAfterReadingEnds) {
  LogStateHandlerSet(&handler);
  Loggable obj(Loggable::LOG_STREAM);
  handler.vCalls.clear();
  obj.LogChange();  // still being read
  EXPECT_TRUE(handler.vCalls.empty());
  obj._FinishInput();
  EXPECT_EQ(obj.eLog(), Loggable::LOG_ON);
  obj.LogChange();
  EXPECT_EQ(handler.vCalls, std::vector<std::string>{"change"});
  obj.BulletinSet(nullptr);
}

TEST_F(LoggableTest, FinishInputOnLoggedObjectReportsAndStaysLogged) {
  Loggable obj(Loggable::LOG_ON);
  obj._FinishInput();
  EXPECT_EQ(obj.eLog(), Loggable::LOG_ON);
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_NE(rApp().vErrors[0].sText.find("use LOG_STREAM in stream constructors"), std::string::npos);
  EXPECT_EQ(rApp().vErrors[0].sModule, "cpp\\kernel\\syskernel\\xobject\\src\\Loggable");

  Loggable off(Loggable::LOG_OFF);
  off._FinishInput();
  EXPECT_EQ(off.eLog(), Loggable::LOG_OFF);
  EXPECT_EQ(rApp().vErrors.size(), 1u);
}

TEST_F(LoggableTest, FinishInputOnDeadObjectIsFatal) {
#ifdef KALV_SANITIZE
  // Calls a member of the destroyed object, which the sanitizer build
  // refuses as undefined behaviour.
  GTEST_SKIP();
#endif
  alignas(Loggable) unsigned char acMem[sizeof(Loggable)];
  Loggable* p = new (acMem) Loggable(Loggable::LOG_OFF);
  p->~Loggable();  // marks the memory dead
  rApp().bErrorContinue = false;
  kalvtest::ExpectProgramException([&] { p->_FinishInput(); }, EXC_INTERNAL, INTERNAL_ERR_FATAL);
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_TRUE(rApp().vErrors[0].bFatal);
  EXPECT_NE(rApp().vErrors[0].sText.find("FATAL - _eLog undefined"), std::string::npos);
}

TEST_F(LoggableTest, DestroyingAnObjectWithBulletinReportsAndMarksItDead) {
  alignas(Loggable) unsigned char acMem[sizeof(Loggable)];
  Loggable* p = new (acMem) Loggable(Loggable::LOG_ON);
  p->BulletinSet(FAKE_BULLETIN);
  p->~Loggable();
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_NE(rApp().vErrors[0].sText.find(">>> Loggable::~Loggable: \tERROR - carrying non-Null Bulletin"),
            std::string::npos);
  EXPECT_NE(rApp().vErrors[0].sText.find(ErrInternalInconsistent.pcMsg()), std::string::npos);
#ifndef KALV_SANITIZE
  // The marker left behind: read through the destroyed object, which the
  // sanitizer build refuses as undefined behaviour.
  const Loggable* pDead = std::launder(reinterpret_cast<Loggable*>(acMem));
  EXPECT_EQ(pDead->pBulletin(), LOGGABLE_DEAD_BULLETIN);
  EXPECT_EQ(pDead->eLog(), Loggable::LOG_UNDEFINED);
#endif
}

TEST_F(LoggableTest, CopyIsANewObjectAndAssignmentKeepsOwnState) {
  LogStateHandlerSet(&handler);
  Loggable src(Loggable::LOG_STREAM);
  handler.vCalls.clear();
  Loggable copy(src);
  EXPECT_EQ(copy.eLog(), Loggable::LOG_ON);  // a copy is not being read
  EXPECT_EQ(handler.vCalls, std::vector<std::string>{"create"});

  Loggable off(Loggable::LOG_OFF);
  off = src;
  EXPECT_EQ(off.eLog(), Loggable::LOG_OFF);
  EXPECT_EQ(off.pBulletin(), nullptr);
  src.BulletinSet(nullptr);
  copy.BulletinSet(nullptr);
}

TEST_F(LoggableTest, BaseImageCoversTheLoggablePartAndCallsTheHooks) {
  struct Hooked : Loggable {
    std::vector<std::string> v;
    Hooked() : Loggable(LOG_ON) {}
    void ImageSaveBegin() override { v.push_back("sb"); }
    void ImageSaveEnd() override { v.push_back("se"); }
    void ImageRestoreBegin() override { v.push_back("rb"); }
    void ImageRestoreEnd() override { v.push_back("re"); }
  } obj;
  LogMemHandle h;
  EXPECT_EQ(&obj.SaveImage(h), &h);
  ASSERT_FALSE(h.bIsNull());
  EXPECT_EQ(h.w4DataSize(), (sizeof(Loggable) + 3) & ~size_t{3});
  obj.BulletinSet(FAKE_BULLETIN);
  auto vSaved = obj.v;
  obj.RestoreImage(h);  // the Loggable fields as they were
  EXPECT_EQ(obj.pBulletin(), nullptr);
  EXPECT_EQ(obj.eLog(), Loggable::LOG_ON);
  EXPECT_EQ(obj.v.size(), 4u);
  EXPECT_EQ(obj.v, (std::vector<std::string>{"sb", "se", "rb", "re"}));
  h.Free();
}

}  // namespace
