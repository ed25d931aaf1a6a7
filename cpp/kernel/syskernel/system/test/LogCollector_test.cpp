// The log collector: records kept behind a target, one summary record.
#include "kernel/syskernel/system/LogCollector.h"

#include <string>
#include <vector>

#include "tests/support/TestApplic.h"

using kalvtest::CaptureLogHandler;

namespace {

// A target that counts its own destruction.
class Target : public CaptureLogHandler {
 public:
  explicit Target(LogLevel eLevel, int* piDeleted) : _piDeleted(piDeleted) { eSetLevel(eLevel); }
  ~Target() override { ++*_piDeleted; }

 private:
  int* _piDeleted;
};

class LogCollectorTest : public kalvtest::KalvTest {
 protected:
  int iDeleted = 0;
};

TEST_F(LogCollectorTest, SummaryGroupsByLevelAndMessage) {
  Target* pTarget = new Target(LOG_WARNING, &iDeleted);
  LogCollector collector(pTarget);
  collector.eSetLevel(LOG_ALL);  // not used: the target's level decides
  for (const auto& [eLevel, pcText] : std::vector<std::pair<LogLevel, const char*>>{
           {LOG_SEVERE, "x"}, {LOG_WARNING, "y"}, {LOG_SEVERE, "x"}, {LOG_INFO, "below"},
           {LOG_WARNING, "b"}, {LOG_WARNING, "B"}}) {
    collector.Publish(LogRecord{eLevel, Strg(pcText)});
  }
  EXPECT_FALSE(collector.bIsEmpty());
  EXPECT_TRUE(pTarget->vRecords.empty());  // nothing reaches the target while collecting

  collector.PublishSummary();
  ASSERT_EQ(pTarget->vRecords.size(), 1u);
  EXPECT_EQ(pTarget->vRecords[0].eLevel, LOG_SEVERE);
  EXPECT_EQ(pTarget->vRecords[0].sText, "[1] WARNING - B\n[1] WARNING - b\n[1] WARNING - y\n[2] SEVERE - x");
  EXPECT_TRUE(collector.bIsEmpty());

  collector.PublishSummary("nothing left");
  EXPECT_EQ(pTarget->vRecords.size(), 1u);
}

TEST_F(LogCollectorTest, TitleIsFormattedBeforeAnEmptyLine) {
  Target* pTarget = new Target(LOG_INFO, &iDeleted);
  LogCollector collector(pTarget);
  collector.Publish(LogRecord{LOG_INFO, Strg("only")});
  collector.PublishSummary("Some Error occured in #s# (#i#):", "part", 3);
  ASSERT_EQ(pTarget->vRecords.size(), 1u);
  EXPECT_EQ(pTarget->vRecords[0].sText, "Some Error occured in part (3):\n\n[1] INFO - only");
  EXPECT_EQ(pTarget->vRecords[0].eLevel, LOG_INFO);
}

TEST_F(LogCollectorTest, DestructionPublishesWhatIsLeftAndDeletesTheTarget) {
  std::vector<CaptureLogHandler::Record> vSeen;
  // The target writes into a list that outlives it.
  class Outliving : public LogHandler {
   public:
    Outliving(std::vector<CaptureLogHandler::Record>* pv, int* pi) : _pv(pv), _pi(pi) { eSetLevel(LOG_ALL); }
    ~Outliving() override { ++*_pi; }
    void Publish(const LogRecord& r) override { _pv->push_back({r._eLevel, r._sMessage.pcStr()}); }
    void Close() override {}
    void Flush() override {}

   private:
    std::vector<CaptureLogHandler::Record>* _pv;
    int* _pi;
  };
  Logger& rLogger = Logger::rGetLogger("CollT.Import");
  {
    LogCollector collector(new Outliving(&vSeen, &iDeleted));
    rLogger.AddHandler(&collector);
    rLogger.Warning("late #i#", 1);
  }
  EXPECT_EQ(iDeleted, 1);
  EXPECT_EQ(rLogger.nHandlers(), 0u);  // detached
  ASSERT_EQ(vSeen.size(), 1u);
  EXPECT_EQ(vSeen[0].sText, "[1] WARNING - late 1");

  // An empty collector only deletes its target.
  vSeen.clear();
  { LogCollector collector(new Outliving(&vSeen, &iDeleted)); }
  EXPECT_EQ(iDeleted, 2);
  EXPECT_TRUE(vSeen.empty());
}

}  // namespace
