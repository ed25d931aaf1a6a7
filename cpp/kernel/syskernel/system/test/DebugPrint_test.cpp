// Tests of the debug print and the memory statistics print.
#include "kernel/syskernel/system/DebugPrint.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "kernel/syskernel/system/Logger.h"
#include "kernel/syskernel/system/MemServices.h"
#include "tests/support/TestApplic.h"

namespace {

class DebugPrintTest : public kalvtest::KalvTest {
 protected:
  void TearDown() override {
    DebugPrintReset();
    unsetenv("PRINT");
    KalvTest::TearDown();
  }
  // Routes the print to a file of the test.
  void PrintToFile(const char* pcName = "print.txt") {
    _sFile = sPath(pcName);
    setenv("PRINT", _sFile.c_str(), 1);
    DebugPrintReset();
  }
  std::string Printed() {
    DebugPrintReset();  // closes the file
    std::ifstream in(_sFile);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string _sFile;
};

TEST_F(DebugPrintTest, LinesTabsAndRawText) {
  PrintToFile();
  DebugPrintf("top %d", 1);
  DebugPrintIndent();
  DebugPrintf("in %s", "one");
  DebugPrintf("%s", "");  // only the tabs and the newline
  DebugPrintIndented("part");
  DebugPrintRaw("|raw %c", 'x');
  DebugPrintRaw("\n");
  DebugPrintUnindent();
  DebugPrintUnindent();  // never below zero
  DebugPrintf("back");
  EXPECT_EQ(Printed(), "top 1\n\tin one\n\t\n\tpart|raw x\nback\n");
}

TEST_F(DebugPrintTest, LongTextIsWrittenWhole) {
  PrintToFile();
  const std::string sLong(10000, 'q');
  DebugPrintf("%s", sLong.c_str());
  DebugPrintf("%s", std::string(4095, 'w').c_str());
  EXPECT_EQ(Printed(), sLong + "\n" + std::string(4095, 'w') + "\n");
}

TEST_F(DebugPrintTest, AppendsToAnExistingFile) {
  _sFile = sPath("print.txt");
  std::ofstream(_sFile) << "old\n";
  setenv("PRINT", _sFile.c_str(), 1);
  DebugPrintReset();
  DebugPrintf("new");
  EXPECT_EQ(Printed(), "old\nnew\n");
}

TEST_F(DebugPrintTest, WithoutTheVariableTheDebuggerOutputIsUsed) {
  unsetenv("PRINT");
  DebugPrintReset();
  testing::internal::CaptureStderr();
  DebugPrintIndent();
  DebugPrintf("to stderr %d", 5);
  DebugPrintUnindent();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "\tto stderr 5\n");
}

TEST_F(DebugPrintTest, UnwritableFileWarnsOnceThenUsesTheDebuggerOutput) {
  kalvtest::CaptureLogHandler handler;
  Logger& rLogger = Logger::rGetLogger("XVexel.Kernel.SysKernel.System");
  rLogger.AddHandler(&handler);
  const std::string sBad = sPath("missing-dir/print.txt");
  setenv("PRINT", sBad.c_str(), 1);
  DebugPrintReset();
  testing::internal::CaptureStderr();
  DebugPrintf("first");
  DebugPrintf("second");
  const std::string sErr = testing::internal::GetCapturedStderr();
  rLogger.RemoveHandler(&handler);
  EXPECT_NE(sErr.find("first\nsecond\n"), std::string::npos);
  ASSERT_EQ(handler.vRecords.size(), 1u);
  EXPECT_EQ(handler.vRecords[0].eLevel, LOG_WARNING);
  EXPECT_EQ(handler.vRecords[0].sText, "Print - Initialize: cannot open print file " + sBad);
}

TEST_F(DebugPrintTest, DumpFrame) {
  PrintToFile();
  DebugDumpBegin("T");
  DebugPrintf("field");
  DebugDumpEnd("T");
  DebugDumpBegin(nullptr);
  DebugPrintf("plain");
  DebugDumpEnd(nullptr);
  EXPECT_EQ(Printed(), "T\n\tfield\n\nplain\n");
}

TEST_F(DebugPrintTest, MemoryStatisticsByLevel) {
  MemInfo info{};
  MemGetInfo(&info);
  const size_t aLines[] = {2, 5, 5 + 1 + info.wClassCount + 1};
  for (int iLevel = 0; iLevel <= 2; ++iLevel) {
    SCOPED_TRACE(iLevel);
    PrintToFile(("stat" + std::to_string(iLevel) + ".txt").c_str());
    MemStatisticsPrint(iLevel);
    const std::string s = Printed();
    EXPECT_EQ(static_cast<size_t>(std::count(s.begin(), s.end(), '\n')), aLines[iLevel]) << s;
    EXPECT_TRUE(std::regex_search(s, std::regex("^wUsedMemory    = [0-9]+ \\(0\\)\nwUsedMemoryMax = [0-9]+\n")));
    if (iLevel == 2) {
      EXPECT_NE(s.find("Memory Blocks\n blockSize <=       16 : "), std::string::npos);
      EXPECT_NE(s.find(" blockSize  > " ), std::string::npos);
    }
  }
}

TEST(ModuleCount, WrittenAtProcessEndWhenTheVariableIsSet) {
  char acDir[] = "/tmp/kalv-modcount-XXXXXX";
  ASSERT_NE(mkdtemp(acDir), nullptr);
  const std::string sFile = std::string(acDir) + "/KALVMODULES";
  EXPECT_EXIT(
      {
        setenv("KALVMODULES", "1", 1);
        if (chdir(acDir) != 0) std::_Exit(2);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
  std::ifstream in(sFile);
  std::string sLine;
  ASSERT_TRUE(std::getline(in, sLine));
  EXPECT_TRUE(std::regex_match(sLine, std::regex("Kalvantor modules loaded \\(#[1-9][0-9]*\\)"))) << sLine;
  in.close();
  std::remove(sFile.c_str());
  rmdir(acDir);
}

}  // namespace
