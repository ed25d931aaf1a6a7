// The error reporter, the program exception and the message boxes.
#include "kernel/syskernel/system/XError.h"

#include <memory>
#include <string>
#include <vector>

#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/LogStreams.h"
#include "kernel/syskernel/system/Logger.h"
#include "kernel/syskernel/system/MsgBox.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/system/Strg.h"
#include "tests/support/TestApplic.h"

using kalvtest::StackEntry;

namespace {

class XErrorTest : public kalvtest::KalvTest {
 protected:
  static void JournalsAt(LogLevel eLevel) {
    for (const char* pc : {"LogStreams.Event", "LogStreams.Read", "LogStreams.Write"})
      Logger::rGetLogger(pc).eSetLevel(eLevel);
  }
  static Exception* pRaisedBy(const std::function<void()>& fn) { return kalvtest::pRaisedBy(fn); }

  void SetUp() override {
    KalvTest::SetUp();
    pCapture = std::make_unique<kalvtest::JournalCapture>();
  }
  void TearDown() override {
    pCapture.reset();
    KalvTest::TearDown();
  }
  kalvtest::JournalCapture& capture() { return *pCapture; }
  std::unique_ptr<kalvtest::JournalCapture> pCapture;
};

TEST_F(XErrorTest, ReportJournalsStacksAndRaises) {
  JournalsAt(LOG_FINE);
  LogStreams* pStreams = LogStreams::pInstance();  // its initial SYNCH takes number 0
  capture().vRecords.clear();
  pStreams->_ulEntryNo = 7;

  Exception* pExc = pRaisedBy([] { XERROR("cpp\\kernel\\x\\src\\Mod", 42, ErrInternalPreCondition, "x"); });

  ASSERT_NE(pExc, nullptr);
  EXPECT_EQ(pExc, pExceptionCurrent());
  EXPECT_EQ(pExc->iKind(), EXC_INTERNAL);
  EXPECT_EQ(pExc->iDetail(), INTERNAL_ERR_ERROR);
  EXPECT_EQ(capture().Lines(), (std::vector<std::string>{"(7) E: SYNCH \tXERROR (bad precondition : x)",
                                                       "(7) R: SYNCH \tXERROR (bad precondition : x)",
                                                       "(7) W: SYNCH \tXERROR (bad precondition : x)"}));
  for (const auto& r : capture().vRecords) EXPECT_EQ(r.eLevel, LOG_FINE);
  EXPECT_EQ(pStreams->_ulEntryNo, 8u);

  // Marker on top of the report; no generic exception text (the stack was not empty).
  const std::vector<StackEntry> v = kalvtest::StackEntries();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].sModule, "Applic");
  EXPECT_EQ(v[0].iLine, 1797);
  EXPECT_EQ(v[0].sText, "*** internal error ***");
  EXPECT_EQ(v[1].sModule, "cpp\\kernel\\x\\src\\Mod");
  EXPECT_EQ(v[1].iLine, 42);
  EXPECT_EQ(v[1].sText, "bad precondition : x");

  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_EQ(rApp().vErrors[0].sText, "bad precondition : x");
  EXPECT_FALSE(rApp().vErrors[0].bFatal);
}

TEST_F(XErrorTest, JournalsAboveFineWriteNothingButReportStillStacksAndRaises) {
  LogStreams* pStreams = LogStreams::pInstance();
  const uint32_t w4Before = pStreams->_ulEntryNo;
  capture().vRecords.clear();

  Exception* pExc = pRaisedBy([] { XERROR("Mod", 1, ErrInternalIllegal, Strg("detail")); });

  ASSERT_NE(pExc, nullptr);
  EXPECT_TRUE(capture().vRecords.empty());
  EXPECT_EQ(pStreams->_ulEntryNo, w4Before + 1);  // the report still consumes a number
  EXPECT_EQ(kalvtest::StackEntries().size(), 2u);
}

TEST_F(XErrorTest, WithoutJournalInstanceNumberIsZero) {
  JournalsAt(LOG_FINE);
  ASSERT_EQ(LogStreams::pInstanceIfAny(), nullptr);
  pRaisedBy([] { XERROR("Mod", 1, ErrInternalIllegal, "a"); });
  ASSERT_EQ(capture().vRecords.size(), 3u);
  EXPECT_EQ(capture().vRecords[0].sText, "(0) E: SYNCH \tXERROR (should never occur : a)");
  EXPECT_EQ(LogStreams::pInstanceIfAny(), nullptr);  // the reporter creates none
}

TEST_F(XErrorTest, ReturnsWhenApplicationGoesOn) {
  rApp().bErrorContinue = true;
  EXPECT_EQ(pRaisedBy([] { XERROR("Mod", 3, ErrInternalInconsistent, "go on"); }), nullptr);
  EXPECT_EQ(kalvtest::StackEntries().size(), 2u);
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_EQ(rApp().vErrors[0].iLine, 3);
}

TEST_F(XErrorTest, DetailIsTakenLiterally) {
  rApp().bErrorContinue = true;
  XERROR("Mod", 3, ErrInternalIllegal, "#s# 100% ##");
  EXPECT_EQ(kalvtest::StackEntries()[1].sText, "should never occur : #s# 100% ##");
}

TEST_F(XErrorTest, FatalReportHasNoJournalLinesAndTheFatalMarker) {
  JournalsAt(LOG_FINE);
  LogStreams* pStreams = LogStreams::pInstance();
  capture().vRecords.clear();
  const uint32_t w4Before = pStreams->_ulEntryNo;

  Exception* pExc = pRaisedBy([] { XERRORFATAL("Mod", 9, ErrInternalError, "boom"); });

  ASSERT_NE(pExc, nullptr);
  EXPECT_EQ(pExc->iKind(), EXC_INTERNAL);
  EXPECT_EQ(pExc->iDetail(), INTERNAL_ERR_FATAL);
  EXPECT_TRUE(capture().vRecords.empty());
  EXPECT_EQ(pStreams->_ulEntryNo, w4Before);
  const std::vector<StackEntry> v = kalvtest::StackEntries();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].iLine, 1758);
  EXPECT_EQ(v[0].sText, "*** internal fatal error ***");
  EXPECT_TRUE(bIsErrorMarkerText(v[0].sText.c_str()));
  EXPECT_FALSE(bIsErrorMarkerText(v[1].sText.c_str()));
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_TRUE(rApp().vErrors[0].bFatal);
}

TEST_F(XErrorTest, WithoutApplicationTheReporterRaises) {
  Applic* pOld = ApplicInstanceExchange(nullptr);
  Exception* pExc = pRaisedBy([] { XERROR("Mod", 1, ErrInternalIllegal, "no app"); });
  ApplicInstanceExchange(pOld);
  ASSERT_NE(pExc, nullptr);
  EXPECT_EQ(pExc->iKind(), EXC_INTERNAL);
}

// ---------------------------------------------------------------------------
// The program exception

using ExceptionTest = kalvtest::KalvTest;

TEST_F(ExceptionTest, KindNumbersSelectTheKindRecords) {
  struct Case {
    int iNumber;
    int32_t iKind;
    const char* pcGeneric;
  };
  const Case aCases[] = {
      {0, EXC_UNKNOWN, "Exeption Handler: Unknown Error"},
      {1, EXC_INTERNAL, "Exeption Handler: Internal Error"},
      {2, EXC_MEMORY, "Exeption Handler: Memory Error"},
      {3, EXC_FILE, "Exeption Handler: File IO Error"},
      {4, EXC_TOPOLOGY, "Exeption Handler: Topology Error"},
      {5, EXC_OPENGINE, "Exeption Handler: Operative Engine Error"},
      {6, EXC_UNKNOWN, "Exeption Handler: Unknown Error"},
      {-1, EXC_UNKNOWN, "Exeption Handler: Unknown Error"},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.iNumber);
    rMsgStack().Clear();
    try {
      RaiseException(c.iNumber);
      ADD_FAILURE() << "no exception";
    } catch (Exception* p) {
      EXPECT_EQ(p->iKind(), c.iKind);
      EXPECT_EQ(p, pExceptionCurrent());
    }
    // The generic message goes onto an empty stack.
    const std::vector<StackEntry> v = kalvtest::StackEntries();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].sModule, "Exception");
    EXPECT_EQ(v[0].iLine, 116);
    EXPECT_EQ(v[0].sText, c.pcGeneric);
  }
}

TEST_F(ExceptionTest, GenericMessageOnlyOnAnEmptyStack) {
  rMsgStack().Push("Reader", 5, "can't open file '#s#'", "x.mod");
  for (int i = 0; i < 2; ++i) {
    try {
      RaiseFileException(FILE_ERR_OPEN);
    } catch (Exception*) {
    }
  }
  const std::vector<StackEntry> v = kalvtest::StackEntries();
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].sText, "can't open file 'x.mod'");
}

TEST_F(ExceptionTest, DetailsAreStoredAndRethrowKeepsTheRecord) {
  try {
    RaiseFileException(FILE_ERR_WRITE);
  } catch (Exception* p) {
    EXPECT_TRUE(p->bIsKind(EXC_FILE));
    EXPECT_EQ(p->iDetail(), FILE_ERR_WRITE);
  }
  rMsgStack().Clear();
  try {
    try {
      RaiseInternalException(INTERNAL_ERR_FATAL);
    } catch (Exception*) {
      rMsgStack().Clear();  // a handler that adds nothing and passes it on
      RethrowCurrent();
    }
  } catch (Exception* p) {
    EXPECT_EQ(p->iKind(), EXC_INTERNAL);
    EXPECT_EQ(p->iDetail(), INTERNAL_ERR_FATAL);
  }
  ASSERT_EQ(kalvtest::StackEntries().size(), 1u);
  EXPECT_EQ(kalvtest::StackEntries()[0].sText, "Exeption Handler: Internal Error");
}

// ---------------------------------------------------------------------------
// Message boxes

using MsgBoxTest = kalvtest::KalvTest;
using kalvtest::ShownMessage;

TEST_F(MsgBoxTest, BoxesFormatTheirTextAndPassTheirArguments) {
  rApp().dqAnswers = {0, 0, 0, 7, 2, 1, 4, 3};
  int iData = 0;
  ErrorMessage("can't open '#s#'", "a.mod");
  WarningMessage("#i# warnings", 3);
  InfoMessage("done");
  EXPECT_EQ(InfoMessageData(&iData, "#w# items", 5u), 7);
  EXPECT_EQ(AskMessage(1, "save '#s#'?", "b"), 2);
  EXPECT_EQ(AskMessageEx(0, 9, "sure?"), 1);
  EXPECT_EQ(QuestionMessage("A", "B", nullptr, nullptr, nullptr, 5, 6, "which #c#?", 'x'), 4);
  EXPECT_EQ(MessageShowKind(4, 2, "help #.2d#", 1.5), 3);

  const std::vector<ShownMessage>& v = rApp().vShown;
  ASSERT_EQ(v.size(), 8u);
  EXPECT_EQ(v[0].eKind, ShownMessage::ERROR);
  EXPECT_EQ(v[0].sText, "can't open 'a.mod'");
  EXPECT_EQ(v[0].pData, nullptr);
  EXPECT_EQ(v[1].eKind, ShownMessage::WARNING);
  EXPECT_EQ(v[1].sText, "3 warnings");
  EXPECT_EQ(v[2].eKind, ShownMessage::INFO);
  EXPECT_EQ(v[2].iFlag, 0);
  EXPECT_EQ(v[3].eKind, ShownMessage::INFO);
  EXPECT_EQ(v[3].iFlag, 1);
  EXPECT_EQ(v[3].pData, &iData);
  EXPECT_EQ(v[3].sText, "5 items");
  EXPECT_EQ(v[4].eKind, ShownMessage::ASK);
  EXPECT_EQ(v[4].iFlag, 1);
  EXPECT_EQ(v[4].iOption, 0);
  EXPECT_EQ(v[4].sText, "save 'b'?");
  EXPECT_EQ(v[5].iFlag, 0);
  EXPECT_EQ(v[5].iOption, 9);
  EXPECT_EQ(v[6].eKind, ShownMessage::QUESTION);
  EXPECT_EQ(v[6].vButtons, (std::vector<std::string>{"A", "B", "", "", ""}));
  EXPECT_EQ(v[6].iOption, 5);
  EXPECT_EQ(v[6].iOption2, 6);
  EXPECT_EQ(v[6].sText, "which x?");
  EXPECT_EQ(v[7].eKind, ShownMessage::MESSAGE);
  EXPECT_EQ(v[7].iOption, 4);
  EXPECT_EQ(v[7].iFlag, 2);
  EXPECT_EQ(v[7].sText, "help 1.50");
}

TEST_F(MsgBoxTest, MsgStackShowListPassesTheList) {
  rMsgStack().Push("M", 1, "first");
  rMsgStack().Push("M", 2, "second");
  rApp().dqAnswers = {1};
  EXPECT_EQ(MsgStackShowList(nullptr), 1);
  ASSERT_EQ(rApp().vShown.size(), 1u);
  const auto& vStack = rApp().vShown[0].vStack;
  ASSERT_EQ(vStack.size(), 2u);
  EXPECT_EQ(vStack[0].sText, "second");
  EXPECT_EQ(vStack[1].sText, "first");
}

TEST_F(MsgBoxTest, WithoutApplicationNothingIsShown) {
  Applic* pOld = ApplicInstanceExchange(nullptr);
  ErrorMessage("lost");
  const int iAnswer = AskMessage(1, "lost?");
  const int iQuestion = QuestionMessage("a", nullptr, nullptr, nullptr, nullptr, 0, 0, "q");
  ApplicInstanceExchange(pOld);
  EXPECT_EQ(iAnswer, 0);
  EXPECT_EQ(iQuestion, 0);
  EXPECT_TRUE(rApp().vShown.empty());
}

}  // namespace
