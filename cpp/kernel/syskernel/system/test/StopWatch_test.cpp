// The stop watch and the "stopWatch" command.
#include "kernel/syskernel/system/StopWatch.h"

#include <string>

#include "tests/support/TestApplic.h"

namespace {

uint32_t g_ulNow = 0;
uint32_t ulFakeNow() { return g_ulNow; }

class StopWatchTest : public kalvtest::KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    g_ulNow = 1000;
    StopWatchClockSet(&ulFakeNow);
  }
  void TearDown() override {
    StopWatchClockSet(nullptr);
    rStopWatch().Reset();
    KalvTest::TearDown();
  }
  static std::string Printed(const DStopWatch& r) {
    return kalvtest::DebugPrintCapture([&r] { r.Print(); });
  }
};

TEST_F(StopWatchTest, RunsAccumulateUntilReset) {
  DStopWatch watch;
  EXPECT_FALSE(watch.bIsRunning());
  EXPECT_EQ(watch.dSeconds(), 0.0);

  watch.Start();
  g_ulNow += 250;
  watch.Start();  // keeps the first start
  g_ulNow += 250;
  EXPECT_DOUBLE_EQ(watch.dSeconds(), 0.5);  // a running watch counts its run
  watch.Stop();
  g_ulNow += 10000;  // stopped: no time passes for the watch
  watch.Stop();
  watch.Start();
  g_ulNow += 1500;
  watch.Stop();
  EXPECT_EQ(watch.ulMilliSeconds(), 2000u);
  EXPECT_DOUBLE_EQ(watch.dSeconds(), 2.0);

  watch.Start();
  watch.Reset();  // stops as well
  EXPECT_FALSE(watch.bIsRunning());
  g_ulNow += 700;
  EXPECT_EQ(watch.ulMilliSeconds(), 0u);
}

TEST_F(StopWatchTest, ClockWrapsAsUnsigned32Bits) {
  DStopWatch watch;
  g_ulNow = 0xFFFFFF00u;
  watch.Start();
  g_ulNow = 0x100u;  // 512 ms later, across the wrap
  watch.Stop();
  EXPECT_EQ(watch.ulMilliSeconds(), 512u);
}

TEST_F(StopWatchTest, PrintSplitsSecondsAndMilliseconds) {
  DStopWatch watch;
  watch.Start();
  g_ulNow += 61005;
  EXPECT_EQ(Printed(watch), "Is running 61.005\n");
  watch.Stop();
  EXPECT_EQ(Printed(watch), "Stopped    61.005\n");
  watch.Reset();
  EXPECT_EQ(Printed(watch), "Stopped    0.000\n");
}

TEST_F(StopWatchTest, CommandDrivesTheGlobalWatch) {
  DStopWatch& rWatch = rStopWatch();
  rWatch._ulElapsed = 5;
  StopWatchCommand(nullptr);  // reset, then start
  EXPECT_TRUE(rWatch.bIsRunning());
  EXPECT_EQ(rWatch._ulElapsed, 0u);
  g_ulNow += 40;
  StopWatchCommand("STOP");
  EXPECT_FALSE(rWatch.bIsRunning());
  EXPECT_EQ(rWatch.ulMilliSeconds(), 40u);
  StopWatchCommand("bogus");  // nothing
  EXPECT_EQ(rWatch.ulMilliSeconds(), 40u);
  StopWatchCommand("Start");
  EXPECT_TRUE(rWatch.bIsRunning());
  EXPECT_EQ(kalvtest::DebugPrintCapture([] { StopWatchCommand("print"); }), "Is running 0.040\n");
  StopWatchCommand("reset");
  EXPECT_FALSE(rWatch.bIsRunning());
  EXPECT_EQ(rWatch.ulMilliSeconds(), 0u);
}

}  // namespace
