// The application base: construction checks, version, exit, abort, cursor stack.
#include "kernel/syskernel/system/Applic.h"

#include <fenv.h>

#include <string>
#include <vector>

#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/FileName.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/system/Strg.h"
#include "tests/support/TestApplic.h"

using kalvtest::ProcessEndCalled;
using kalvtest::ProcessEndExpected;
using kalvtest::ShownMessage;

namespace {

// An application class that leaves the application-class flag as it is.
class BareApplic : public Applic {
 public:
  BareApplic() : Applic("BARE", ApplicVersion(1, 0)) {}
  void Start() override {}
  void CleanUp(XINT2) override {}
  int MessageShow(int, int, const char*, int, int) override { return 0; }
  int InfoShow(const char*, int, void*) override { return 0; }
  int WarningShow(const char*, int, void*) override { return 0; }
  int ErrorShow(const char*, int, void*) override { return 0; }
  int QuestionShow(const char*, const char*, const char*, const char*, const char*, int, int,
                   const char*) override {
    return 0;
  }
  int AskShow(int, int, const char*) override { return 0; }
  int MsgStackShow(MsgStack*) override { return 0; }
  int CommandExecute(const char*, int) override { return 0; }
  void Reserved3(void**) override {}
};

using ApplicTest = kalvtest::KalvTest;
using ApplicDeathTest = kalvtest::KalvTest;

TEST_F(ApplicTest, TheTestApplicationIsTheGlobalInstance) {
  EXPECT_EQ(pApplic(), &rApp());
  EXPECT_STREQ(pApplic()->pcApplicName(), "KALVTEST");
  EXPECT_EQ(pApplic()->rVersion().w2Major(), 1);
  EXPECT_EQ(iApplicClassFlag(), 1);
  EXPECT_GE(eApplicRunState(), Starting);
}

TEST_F(ApplicTest, SecondInstanceEndsWith11) {
  ProcessEndExpected expected;
  try {
    BareApplic other;
    ADD_FAILURE() << "second application constructed";
  } catch (const ProcessEndCalled& r) {
    EXPECT_EQ(r.iStatus, 11);
  }
  EXPECT_EQ(rApp().Texts(ShownMessage::ERROR),
            (std::vector<std::string>{"FATAL: can't make second instance of class 'Applic'"}));
  EXPECT_EQ(pApplic(), &rApp());
}

TEST_F(ApplicDeathTest, ConstructorChecksEndTheProcess) {
  EXPECT_EXIT({ BareApplic other; }, ::testing::ExitedWithCode(11), "");
  EXPECT_EXIT(
      {
        ApplicInstanceExchange(nullptr);
        ApplicClassFlagSet(0);
        BareApplic other;
      },
      ::testing::ExitedWithCode(12), "");
}

TEST(ApplicVersionTest, SetReadsIntegerLiterals) {
  struct Case {
    const char* pcText;
    bool bValid;
    uint16_t w2Major, w2Minor;
  };
  const Case aCases[] = {
      {"1.2", true, 1, 2},        {"2.010", true, 2, 8},      {"0x10.0X1f", true, 16, 31},
      {" 3. 4", true, 3, 4},      {"-1.2", true, 65535, 2},   {"70000.1", true, 4464, 1},
      {"2", false, 0, 0},         {"x.1", false, 0, 0},       {"1.", false, 0, 0},
      {"1,2", false, 0, 0},       {"", false, 0, 0},          {nullptr, false, 0, 0},
      {"08.1", false, 0, 0},  // "0" is read as octal and stops before '8'
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pcText ? c.pcText : "(null)");
    ApplicVersion v(7, 7);
    v.Set(c.pcText);
    EXPECT_EQ(!v.bIsInvalid(), c.bValid);
    EXPECT_EQ(v.w2Major(), c.w2Major);
    EXPECT_EQ(v.w2Minor(), c.w2Minor);
  }
}

TEST(ApplicVersionTest, CompareCopyAndText) {
  const ApplicVersion v28("2.010");
  EXPECT_STREQ(v28.sText().pcStr(), "2.8");
  EXPECT_TRUE(ApplicVersion(3, 0).bNewerThan(v28));
  EXPECT_TRUE(ApplicVersion(2, 9).bNewerThan(v28));
  EXPECT_FALSE(ApplicVersion(2, 8).bNewerThan(v28));
  EXPECT_FALSE(ApplicVersion(1, 99).bNewerThan(v28));
  ApplicVersion copy = ApplicVersion();
  EXPECT_TRUE(copy.bIsInvalid());
  copy = v28;
  EXPECT_FALSE(copy.bIsInvalid());
  EXPECT_EQ(copy.w2Minor(), 8);
  EXPECT_STREQ(ApplicVersion(65535, 0).sText().pcStr(), "65535.0");
}

TEST_F(ApplicTest, ExitBeforeRunningEndsAtOnce) {
  rApp().bCanExitAnswer = false;
  ProcessEndExpected expected;
  try {
    rApp().Exit(-2);
  } catch (const ProcessEndCalled& r) {
    EXPECT_EQ(r.iStatus, -2);  // the 16-bit status, sign-extended
  }
  EXPECT_TRUE(rApp().vCleanUps.empty());
  EXPECT_EQ(rApp().vProcessEnds, (std::vector<int>{-2}));
}

TEST_F(ApplicTest, ExitWhileRunningAsksCleansUpAndEnds) {
  ApplicRunStateSet(Running);
  rApp().bCanExitAnswer = false;
  rApp().Exit(3);  // the application stays
  EXPECT_TRUE(rApp().vProcessEnds.empty());
  EXPECT_EQ(eApplicRunState(), Running);

  rApp().bCanExitAnswer = true;
  ProcessEndExpected expected;
  try {
    rApp().Exit(3);
    ADD_FAILURE() << "Exit returned";
  } catch (const ProcessEndCalled& r) {
    EXPECT_EQ(r.iStatus, 3);
    EXPECT_FALSE(r.bAbort);
  }
  EXPECT_EQ(rApp().vCleanUps, (std::vector<int>{3}));
  EXPECT_EQ(eApplicRunState(), Exiting);
}

TEST_F(ApplicTest, ExitWhoseExitReturnsIsReported) {
  ApplicRunStateSet(Running);
  rApp().bExitReturns = true;
  // The reporter raises: the exception leaves Exit.
  try {
    rApp().Exit(0);
    ADD_FAILURE() << "Exit returned";
  } catch (Exception* p) {
    EXPECT_EQ(p->iKind(), EXC_INTERNAL);
  }
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_EQ(rApp().vErrors[0].sModule, "Applic");
  EXPECT_EQ(rApp().vErrors[0].iLine, 484);
  EXPECT_EQ(rApp().vErrors[0].sText, "should never occur : _Exit()' not called from derived class");

  // The reporter returns: the process is aborted.
  ApplicRunStateSet(Running);
  rApp().bErrorContinue = true;
  ProcessEndExpected expected;
  try {
    rApp().Exit(0);
  } catch (const ProcessEndCalled& r) {
    EXPECT_TRUE(r.bAbort);
  }
}

TEST_F(ApplicTest, AbortDumpsAndClearsTheMessageStack) {
  rMsgStack().Push("M", 1, "pending");
  ProcessEndExpected expected;
  bool bAborted = false;
  const std::string sPrint = kalvtest::DebugPrintCapture([&] {
    try {
      Applic::Abort();
    } catch (const ProcessEndCalled& r) {
      bAborted = r.bAbort;
    }
  });
  EXPECT_TRUE(bAborted);
  EXPECT_TRUE(rMsgStack().bIsEmpty());
  EXPECT_NE(sPrint.find("_sMsg   :\"pending\""), std::string::npos) << sPrint;
}

TEST_F(ApplicTest, CursorStackHoldsSixtyFourTypes) {
  for (int i = 0; i < 70; ++i) Applic::PushPopCursor(-1);  // empty whatever came before
  rApp().vCursors.clear();

  for (int i = 0; i < 65; ++i) Applic::PushPopCursor(100 + i);
  ASSERT_EQ(rApp().vCursors.size(), 64u);  // the 65th push is ignored
  EXPECT_EQ(rApp().vCursors.back(), 163);
  rApp().vCursors.clear();

  Applic::PushPopCursor(-1);
  EXPECT_EQ(rApp().vCursors.back(), 162);
  for (int i = 0; i < 63; ++i) Applic::PushPopCursor(-1);
  EXPECT_EQ(rApp().vCursors.back(), 0);  // empty: the default cursor
  Applic::PushPopCursor(-1);
  EXPECT_EQ(rApp().vCursors.back(), 0);
}

TEST_F(ApplicTest, BaseOperations) {
  EXPECT_EQ(rApp().CommandExecuteQuiet(".op.io.open x"), 0);
  EXPECT_EQ(rApp().vCommands, (std::vector<std::string>{".op.io.open x"}));
  EXPECT_FALSE(Applic::bOtherInstanceCheck("Kalvantor", nullptr));
  Applic* pOld = ApplicInstanceExchange(nullptr);
  EXPECT_FALSE(Applic::bOtherInstanceCheck("Kalvantor", nullptr));
  ApplicInstanceExchange(pOld);
  EXPECT_EQ(rApp().pActionStackCreate(), nullptr);
}

TEST_F(ApplicTest, DirectoryRecordsArePersistentObjects) {
  EXPECT_EQ(&Applic::rProgramFile(), &Applic::rProgramFile());
  EXPECT_NE(&Applic::rDirData(), &Applic::rDirHome());
  // The test application filled them from the running program.
  EXPECT_STRNE(Applic::rProgramFile().pcName(), "");
  EXPECT_STRNE(Applic::rDirData().pcDir(), "");
}

TEST(FloatControlGuardTest, MasksAndRestoresTraps) {
  fedisableexcept(FE_ALL_EXCEPT);
  feenableexcept(FE_DIVBYZERO);
  {
    FloatControlGuard guard;
    EXPECT_EQ(fegetexcept(), 0);
  }
  EXPECT_EQ(fegetexcept(), FE_DIVBYZERO);
  fedisableexcept(FE_ALL_EXCEPT);
}

}  // namespace
