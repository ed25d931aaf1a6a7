// Journal streams, their running numbers, and the system time.
#include "kernel/syskernel/system/LogStreams.h"

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/Logger.h"
#include "kernel/syskernel/system/MStream.h"
#include "tests/support/TestApplic.h"

using kalvtest::CaptureLogHandler;
using Lines = std::vector<std::string>;

namespace {

class LogStreamsTest : public kalvtest::KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    pAll = std::make_unique<kalvtest::JournalCapture>();
  }
  void TearDown() override {
    pAll.reset();
    for (CaptureLogHandler* p : {&event, &read})
      if (p->pLogger()) p->pLogger()->RemoveHandler(p);
    KalvTest::TearDown();
  }
  static void Level(const char* pcLogger, LogLevel e) { Logger::rGetLogger(pcLogger).eSetLevel(e); }

  kalvtest::JournalCapture& all() { return *pAll; }
  std::unique_ptr<kalvtest::JournalCapture> pAll;
  CaptureLogHandler event, read;
};

TEST_F(LogStreamsTest, FirstInstanceWritesTheInitialSynchEntry) {
  Level("LogStreams.Event", LOG_FINE);
  Level("LogStreams.Read", LOG_FINE);
  Level("LogStreams.Write", LOG_FINE);
  LogStreams* p = LogStreams::pInstance();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(LogStreams::pInstance(), p);
  EXPECT_EQ(all().Lines(), (Lines{"(0) E: SYNCH Initial Log Message", "(0) R: SYNCH Initial Log Message",
                                "(0) W: SYNCH Initial Log Message"}));
  EXPECT_EQ(p->_ulEntryNo, 1u);
  EXPECT_EQ(p->_ulMacroLineNo, 0u);
}

TEST_F(LogStreamsTest, DisabledJournalsFormatNothingButCount) {
  LogStreams* p = LogStreams::pInstance();
  for (LogJournal e : {JOURNAL_EVENT, JOURNAL_COMMAND, JOURNAL_POINT, JOURNAL_SLCT, JOURNAL_SKB, JOURNAL_READ,
                       JOURNAL_WRITE}) {
    EXPECT_FALSE(LogStreams::bIsOn(e));
    LogStreams::Write(e, "x");
  }
  LogStreams::Synch("s");
  EXPECT_TRUE(all().vRecords.empty());
  EXPECT_EQ(p->_ulEntryNo, 1u + 7u + 1u);
}

TEST_F(LogStreamsTest, JournalLinesCarryConsecutiveNumbersAndTags) {
  LogStreams* p = LogStreams::pInstance();
  Level("LogStreams.Event", LOG_FINE);  // enables C, P, S and B too
  Level("LogStreams.Read", LOG_FINE);
  Level("LogStreams.Write", LOG_FINE);
  all().vRecords.clear();
  p->_ulEntryNo = 10;
  LogStreams::Write(JOURNAL_EVENT, "ev");
  LogStreams::Write(JOURNAL_COMMAND, "cmd");
  LogStreams::Write(JOURNAL_POINT, "pt");
  LogStreams::Write(JOURNAL_SLCT, "sel");
  LogStreams::Write(JOURNAL_SKB, "skb");
  LogStreams::Write(JOURNAL_READ, "rd");
  LogStreams::Write(JOURNAL_WRITE, "wr #s# 5%");
  EXPECT_EQ(all().Lines(), (Lines{"(10) E: ev", "(11) C: cmd", "(12) P: pt", "(13) S: sel", "(14) B: skb",
                                "(15) R: rd", "(16) W: wr #s# 5%"}));
  for (const auto& r : all().vRecords) EXPECT_EQ(r.eLevel, LOG_FINE);
  EXPECT_EQ(p->_ulEntryNo, 17u);
}

TEST_F(LogStreamsTest, ChildJournalConfiguredOnItsOwn) {
  LogStreams::pInstance();
  Level("LogStreams.Event", LOG_FINE);
  Level("LogStreams.Event.Point", LOG_INFO);
  EXPECT_TRUE(LogStreams::bIsOn(JOURNAL_COMMAND));
  EXPECT_FALSE(LogStreams::bIsOn(JOURNAL_POINT));
}

TEST_F(LogStreamsTest, SynchWithOnlyTheReadJournalWritesOneLineAndOneNumber) {
  LogStreams* p = LogStreams::pInstance();
  Logger::rGetLogger("LogStreams.Read").AddHandler(&read);
  Logger::rGetLogger("LogStreams.Event").AddHandler(&event);
  Level("LogStreams.Read", LOG_FINE);
  const uint32_t w4 = p->_ulEntryNo;
  LogStreams::Synch("menu loaded");
  EXPECT_EQ(read.Lines(), (Lines{"(" + std::to_string(w4) + ") R: SYNCH menu loaded"}));
  EXPECT_TRUE(event.vRecords.empty());
  EXPECT_EQ(p->_ulEntryNo, w4 + 1);
}

TEST_F(LogStreamsTest, MacroJournalHasItsOwnNumber) {
  LogStreams* p = LogStreams::pInstance();
  Level("LogStreams.Macro", LOG_FINE);
  const uint32_t w4Entry = p->_ulEntryNo;
  LogStreams::Write(JOURNAL_MACRO, ".op.io.open a.mod");
  LogStreams::Write(JOURNAL_MACRO, "second");
  EXPECT_EQ(all().Lines(), (Lines{"0 : .op.io.open a.mod", "1 : second"}));
  EXPECT_EQ(p->_ulMacroLineNo, 2u);
  EXPECT_EQ(p->_ulEntryNo, w4Entry);
}

TEST_F(LogStreamsTest, WithoutInstanceLinesCarryZeroAndNothingCounts) {
  Level("LogStreams.Event", LOG_FINE);
  LogStreams::Write(JOURNAL_EVENT, "a");
  LogStreams::Write(JOURNAL_EVENT, "b");
  EXPECT_EQ(all().Lines(), (Lines{"(0) E: a", "(0) E: b"}));
  EXPECT_EQ(LogStreams::pInstanceIfAny(), nullptr);
  EXPECT_EQ(LogStreams::ulEntryNoCurrent(), 0u);
}

TEST_F(LogStreamsTest, SecondInstanceIsReportedAndTakesOver) {
  LogStreams* pFirst = LogStreams::pInstance();
  rApp().bErrorContinue = true;
  LogStreams* pSecond = new LogStreams;
  EXPECT_EQ(LogStreams::pInstanceIfAny(), pSecond);
  EXPECT_EQ(pSecond->_ulEntryNo, 0u);
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_EQ(rApp().vErrors[0].sModule, "cpp\\kernel\\syskernel\\system\\src\\LogStreams");
  EXPECT_EQ(rApp().vErrors[0].iLine, 86);
  EXPECT_EQ(rApp().vErrors[0].sText,
            "should never occur : LogStreams::LogStreams:\tInstance of LogStreams already exists.");
  delete pFirst;  // not the instance any more: the pointer stays
  EXPECT_EQ(LogStreams::pInstanceIfAny(), pSecond);
  delete pSecond;
  EXPECT_EQ(LogStreams::pInstanceIfAny(), nullptr);
}

TEST(ClockMilliSeconds, FollowsWallTimeNotProcessorTime) {
  const uint32_t w4Start = ulClockMilliSeconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  const uint32_t w4Elapsed = ulClockMilliSeconds() - w4Start;
  EXPECT_GE(w4Elapsed, 120u);
  EXPECT_LT(w4Elapsed, 5000u);
}

// ---------------------------------------------------------------------------
// SystemTime

void ExpectLocalFields(const SystemTime& r) {
  const std::time_t t = static_cast<std::time_t>(r._tSeconds);
  std::tm tm{};
  ASSERT_NE(localtime_r(&t, &tm), nullptr);
  EXPECT_EQ(r._w2Year, tm.tm_year);
  EXPECT_EQ(r._w2Month, tm.tm_mon + 1);
  EXPECT_EQ(r._w2Day, tm.tm_mday);
  EXPECT_EQ(r._w2Hour, tm.tm_hour);
  EXPECT_EQ(r._w2Minute, tm.tm_min);
  EXPECT_EQ(r._w2Second, tm.tm_sec);
}

TEST(SystemTimeTest, NowAndSetFollowTheLocalTime) {
  const uint32_t w4Before = static_cast<uint32_t>(std::time(nullptr));
  SystemTime now;
  EXPECT_GE(now._tSeconds, w4Before);
  EXPECT_LE(now._tSeconds, w4Before + 5);
  ExpectLocalFields(now);

  SystemTime t(now);
  EXPECT_TRUE(t.bSet(now._tSeconds));  // the same value: nothing changes
  EXPECT_FALSE(t.bSet(1718000000u));    // 2024-06-10
  EXPECT_EQ(t._tSeconds, 1718000000u);
  EXPECT_EQ(t._w2Year, 124);
  ExpectLocalFields(t);
}

TEST_F(LogStreamsTest, SystemTimeStreamsKeepOnlyTheSeconds) {
  SystemTime t(1718000000u);
  BMStream bsOut;
  bsOut << t;
  ASSERT_EQ(bsOut.w4Size(), 4u);
  const uint8_t abExpected[] = {0x66, 0x66, 0x99, 0x80};  // big-endian 1718000000
  EXPECT_EQ(std::vector<uint8_t>(bsOut.pbData(), bsOut.pbData() + 4),
            std::vector<uint8_t>(abExpected, abExpected + 4));
  BMStream bsIn(bsOut.pbData(), bsOut.w4Size());
  SystemTime u(5u);
  bsIn >> u;
  EXPECT_EQ(u._tSeconds, 1718000000u);
  ExpectLocalFields(u);

  ASStream asOut;
  asOut << t;
  EXPECT_STREQ(asOut.pcText(), "1718000000");
  ASStream asIn("4000000000");
  asIn >> u;
  EXPECT_EQ(u._tSeconds, 4000000000u);
  ExpectLocalFields(u);
}

}  // namespace
