// The call-stack tracer. Names are matched loosely: the compiler may inline
// or merge frames, so the tests look for what must be there and for what
// must not.
#include "kernel/syskernel/system/CallStack.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/os/Path.h"
#include "tests/support/TestApplic.h"

namespace cstest {

// A small call chain with names of its own.
__attribute__((noinline)) void Inner(CallStack& rStack, uint32_t w4Depth) {
  rStack.Trace(w4Depth);
  asm volatile("" ::: "memory");  // keeps the call from becoming a jump
}
__attribute__((noinline)) void Middle(CallStack& rStack, uint32_t w4Depth) {
  Inner(rStack, w4Depth);
  asm volatile("" ::: "memory");
}
__attribute__((noinline)) void Outer(CallStack& rStack, uint32_t w4Depth) {
  Middle(rStack, w4Depth);
  asm volatile("" ::: "memory");
}

}  // namespace cstest

namespace {

const std::string S_HEADING = "\nStack Trace:\n\n";
const std::string S_FOOTER = "\n" + std::string(152, '=') + "\n";

std::string FileText(const std::string& sPath) {
  std::ifstream is(sPath, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
}

// The frame lines between heading and footer.
std::vector<std::string> FrameLines(const std::string& sText) {
  std::vector<std::string> v;
  if (sText.size() < S_HEADING.size() + S_FOOTER.size()) return v;
  const std::string sBody = sText.substr(S_HEADING.size(), sText.size() - S_HEADING.size() - S_FOOTER.size());
  size_t wStart = 0;
  while (wStart < sBody.size()) {
    const size_t wEnd = sBody.find('\n', wStart);
    v.push_back(sBody.substr(wStart, wEnd - wStart));
    if (wEnd == std::string::npos) break;
    wStart = wEnd + 1;
  }
  return v;
}

// Index of the first line that contains the text, or -1.
int iLineWith(const std::vector<std::string>& v, const char* pcText) {
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].find(pcText) != std::string::npos) return static_cast<int>(i);
  return -1;
}

class CallStackTest : public kalvtest::KalvTest {
 protected:
  std::string OutFile() const { return sPath("stack.log"); }
  std::string OutProgramPath() const { return platform::os::ProgramPathText(OutFile()); }
};

TEST_F(CallStackTest, TraceWritesFramesWithFileLineAndFunction) {
  SafeCallStack stack(OutProgramPath().c_str(), false);
  cstest::Outer(stack, UINT32_MAX);
  EXPECT_TRUE(stack.bTraced());
  stack.Print();

  const std::string sText = FileText(OutFile());
  ASSERT_EQ(sText.compare(0, S_HEADING.size(), S_HEADING), 0) << sText;
  ASSERT_EQ(sText.compare(sText.size() - S_FOOTER.size(), S_FOOTER.size(), S_FOOTER), 0) << sText;
  const std::vector<std::string> v = FrameLines(sText);
  ASSERT_FALSE(v.empty());
  for (const std::string& s : v) {
    EXPECT_EQ(s.compare(0, 4, "    "), 0) << s;
    EXPECT_NE(s.find(" ("), std::string::npos) << s;
    EXPECT_NE(s.find("): "), std::string::npos) << s;
  }
  // The chain and the test itself are there, innermost first; the tracer's
  // own frame is not.
  const int iInner = iLineWith(v, "cstest::Inner");
  const int iOuter = iLineWith(v, "cstest::Outer");
  const int iTest = iLineWith(v, "TraceWritesFramesWithFileLineAndFunction");
  EXPECT_NE(iOuter, -1) << sText;
  EXPECT_NE(iTest, -1) << sText;
  if (iInner != -1) {
    EXPECT_LT(iInner, iOuter);
  }
  EXPECT_LT(iOuter, iTest);
  EXPECT_EQ(iLineWith(v, "SafeCallStack::Trace"), -1) << sText;
  EXPECT_NE(iLineWith(v, "CallStack_test.cpp ("), -1) << sText;

  // Printing appends.
  stack.Print();
  EXPECT_EQ(FileText(OutFile()), sText + sText);
}

TEST_F(CallStackTest, WritingBeginsAfterTheNamedFunction) {
  SafeCallStack stack(OutProgramPath().c_str(), false);
  stack.SetBeginAfter("cstest::Middle");
  stack.AddSkipPattern("cstest::Outer");  // skipped, but the search goes on
  cstest::Outer(stack, UINT32_MAX);
  stack.Print();
  const std::vector<std::string> v = FrameLines(FileText(OutFile()));
  EXPECT_EQ(iLineWith(v, "cstest::Inner"), -1);
  EXPECT_EQ(iLineWith(v, "cstest::Middle"), -1);
  EXPECT_EQ(iLineWith(v, "cstest::Outer"), -1);
  EXPECT_NE(iLineWith(v, "WritingBeginsAfterTheNamedFunction"), -1);
}

TEST_F(CallStackTest, BeginAfterAFunctionNotOnTheStackWritesNoFrames) {
  SafeCallStack stack(OutProgramPath().c_str(), false);
  stack.SetBeginAfter("cstest::NotThere");
  cstest::Outer(stack, UINT32_MAX);
  stack.Print();
  EXPECT_EQ(FileText(OutFile()), S_HEADING + S_FOOTER);
}

TEST_F(CallStackTest, DepthIsLimitedAndASecondTraceReplacesTheFirst) {
  SafeCallStack stack(OutProgramPath().c_str(), false);
  cstest::Outer(stack, UINT32_MAX);
  const size_t nFull = stack.nFrames();
  EXPECT_GT(nFull, 3u);
  cstest::Outer(stack, 2);
  EXPECT_EQ(stack.nFrames(), 2u);
  stack.Trace(0);
  EXPECT_EQ(stack.nFrames(), 0u);
  EXPECT_TRUE(stack.bTraced());
}

TEST_F(CallStackTest, WithoutATraceOnlyTheWarningIsWritten) {
  SafeCallStack stack(OutProgramPath().c_str(), false);
  stack.Print();
  EXPECT_EQ(FileText(OutFile()), S_HEADING + "    WARNING: No stack trace is available.\n" + S_FOOTER);
}

TEST_F(CallStackTest, DebuggerOutputReceivesTheTextWhenAsked) {
  SafeCallStack stack("", true);  // no file
  testing::internal::CaptureStderr();
  stack.Print();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            S_HEADING + "    WARNING: No stack trace is available.\n" + S_FOOTER);
}

TEST_F(CallStackTest, SymbolSearchPathEndsWithTheVariablesWithoutQuotes) {
  const char* apcNames[] = {"_NT_SYMBOL_PATH", "_NT_ALT_SYMBOL_PATH"};
  std::string asOld[2];
  bool abHad[2];
  for (int i = 0; i < 2; ++i) {
    const char* pc = std::getenv(apcNames[i]);
    abHad[i] = pc != nullptr;
    if (pc) asOld[i] = pc;
  }
  ::setenv("_NT_SYMBOL_PATH", "\"/sym one\"", 1);
  ::setenv("_NT_ALT_SYMBOL_PATH", "/alt", 1);
  const std::string sPath(CallStack::sSymbolSearchPath().pcStr());
  for (int i = 0; i < 2; ++i) {
    if (abHad[i]) ::setenv(apcNames[i], asOld[i].c_str(), 1);
    else ::unsetenv(apcNames[i]);
  }
  const std::string sEnd = ";/sym one;/alt";
  ASSERT_GT(sPath.size(), sEnd.size());
  EXPECT_EQ(sPath.substr(sPath.size() - sEnd.size()), sEnd);
  EXPECT_EQ(sPath.find('"'), std::string::npos);
  // The program's directory comes first, then the current directory.
  EXPECT_NE(sPath.find(";" + platform::os::ProgramPathText(sTempDir()) + ";"), std::string::npos) << sPath;
}

}  // namespace
