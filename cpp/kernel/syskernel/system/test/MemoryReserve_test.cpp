// The memory reserve: reservation by the application ini file, the two
// handler stages, and a real out-of-memory run under an address-space limit.
#include "kernel/syskernel/system/MemoryReserve.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "kernel/syskernel/system/IniFile.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "platform/os/Path.h"
#include "tests/support/TestApplic.h"

using kalvtest::ProcessEndCalled;
using kalvtest::ProcessEndExpected;
using kalvtest::ShownMessage;

namespace {

void SomeHandler() {}

class MemoryReserveTest : public kalvtest::KalvTest {
 protected:
  void SetUp() override {
    kalvtest::KalvTest::SetUp();
    _pfnOld = std::set_new_handler(&SomeHandler);
  }
  void TearDown() override {
    MemoryReserveRelease();
    std::set_new_handler(_pfnOld);
    ApplicationIniFileNameSet(nullptr);
    kalvtest::KalvTest::TearDown();
  }
  void MemorySet(const char* pcValue) {
    kalvtest::FileWrite(sPath("app.ini"), std::string("[MemoryManager]\nMemory=") + pcValue + "\n");
    ApplicationIniFileNameSet(platform::os::ProgramPathText(sPath("app.ini")).c_str());
  }
  static std::pair<size_t, size_t> Sizes() {
    size_t nLarge = 0, nLast = 0;
    MemoryReserveSizes(nLarge, nLast);
    return {nLarge, nLast};
  }

  std::new_handler _pfnOld = nullptr;
};

TEST_F(MemoryReserveTest, ReservesWhatTheSettingSays) {
  const struct {
    const char* pcValue;
    size_t nLarge;
    size_t nLast;
  } aCases[] = {
      {"100", 102400000, 2048000},  // both whole numbers of pages
      {"1", 1024000, 2048000},
      {"0", 0, 0},
      {"-5", 0, 0},
      {"2147483647", 0, 0},  // more than the address space holds
      {"abc", 0, 0},
  };
  for (const auto& c : aCases) {
    SCOPED_TRACE(c.pcValue);
    MemorySet(c.pcValue);
    MemoryReserveInstall();
    EXPECT_EQ(Sizes(), std::make_pair(c.nLarge, c.nLast));
    EXPECT_EQ(std::get_new_handler() == &SomeHandler, c.nLarge == 0);
    MemoryReserveRelease();
    EXPECT_EQ(Sizes(), std::make_pair(size_t{0}, size_t{0}));
    EXPECT_EQ(std::get_new_handler(), &SomeHandler);
  }
  // Without an application ini file there is no reserve.
  ApplicationIniFileNameSet(platform::os::ProgramPathText(sPath("none.ini")).c_str());
  MemoryReserveInstall();
  EXPECT_EQ(Sizes(), std::make_pair(size_t{0}, size_t{0}));
}

TEST_F(MemoryReserveTest, TwoStagesThenTheEnd) {
  MemorySet("2");
  MemoryReserveInstall();
  const std::new_handler pfnFirst = std::get_new_handler();
  ASSERT_NE(pfnFirst, &SomeHandler);

  // First stage: the large reserve goes, the user is warned, the allocation
  // may try again.
  pfnFirst();
  EXPECT_EQ(Sizes(), std::make_pair(size_t{0}, size_t{2048000}));
  const std::vector<std::string> vInfo = rApp().Texts(ShownMessage::INFO);
  ASSERT_EQ(vInfo.size(), 1u);
  EXPECT_NE(vInfo[0].find("!!! The program runs low on virtual memory !!!"), std::string::npos);
  EXPECT_NE(vInfo[0].find("section of file\n    " + platform::os::ProgramPathText(sPath("app.ini")) + " \n"),
            std::string::npos)
      << vInfo[0];
  const std::new_handler pfnSecond = std::get_new_handler();
  EXPECT_NE(pfnSecond, pfnFirst);

  // Second stage: the last reserve goes, the user is told, the process ends
  // at once with a non-zero code.
  ProcessEndExpected expected;
  try {
    pfnSecond();
    ADD_FAILURE() << "the second stage returned";
  } catch (const ProcessEndCalled& r) {
    EXPECT_EQ(r.iStatus, I_EXIT_CODE_NO_MEMORY);
    EXPECT_NE(r.iStatus, 0);
    EXPECT_FALSE(r.bAbort);
  }
  EXPECT_EQ(Sizes(), std::make_pair(size_t{0}, size_t{0}));
  EXPECT_EQ(rApp().Texts(ShownMessage::WARNING),
            (std::vector<std::string>{"!!! There is no more memory available !!!\nThe program will be terminated ..."}));
  EXPECT_EQ(std::get_new_handler(), &SomeHandler);
}

TEST_F(MemoryReserveTest, MessageWithoutIniFileNamesThePlaceholder) {
  MemoryMessageShow(NewHandlerLowMemory, "<application>.INI");
  ASSERT_EQ(rApp().Texts(ShownMessage::INFO).size(), 1u);
  EXPECT_NE(rApp().Texts(ShownMessage::INFO)[0].find("file\n    <application>.INI \n"), std::string::npos);
  // A text without a placeholder, or no argument, stays as it is.
  MemoryMessageShow(NewHandlerLowMemory, nullptr);
  EXPECT_STREQ(rApp().Texts(ShownMessage::INFO)[1].c_str(), NewHandlerLowMemory.pcMsg());
}

// The resident address space of the process in bytes.
size_t AddressSpaceNow() {
  std::ifstream in("/proc/self/statm");
  size_t nPages = 0;
  in >> nPages;
  return nPages * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

using MemoryReserveDeathTest = MemoryReserveTest;

TEST_F(MemoryReserveDeathTest, OutOfMemoryRunsBothStages) {
  MemorySet("64");  // 65,536,000 bytes
  EXPECT_EXIT(
      {
        MemoryReserveInstall();
        // Room for a little more than the reserve: allocations fail soon,
        // and each released reserve makes room again.
        struct rlimit limit;
        limit.rlim_cur = limit.rlim_max = AddressSpaceNow() + 48 * 1024 * 1024;
        if (::setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(99);
        std::vector<char*> v;
        for (int i = 0; i < 100000; ++i) {
          char* p = new char[1 << 20];
          p[0] = 1;
          v.push_back(p);
        }
        std::_Exit(98);  // never ran out of memory
      },
      ::testing::ExitedWithCode(I_EXIT_CODE_NO_MEMORY),
      "runs low on virtual memory(.|\n)*There is no more memory available");
}

}  // namespace
