// What every kernel test needs.
//
// - TestApplic: the one application object of a test binary (constructed
//   during static initialisation, like the program's own application class).
//   It records every error report and every message box, answers questions
//   from a script and turns process ends into test failures, into a
//   ProcessEndCalled exception a test expects, or (inside a death test) into
//   the real exit that EXPECT_EXIT observes.
// - KalvTest: a fixture base that gives each test its own HOME,
//   XDG_CONFIG_HOME, XDG_DATA_HOME, TMPDIR, ODBCSYSINI/ODBCINI and current
//   directory in a fresh temporary directory, and resets process-wide state
//   before and after each test.
// - CaptureLogHandler: a log handler that keeps the records it receives.
// - ResetProcessState: the reset point for process-wide state.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/Logger.h"

namespace kalvtest {

// Thrown by the process-end hook instead of ending the process.
struct ProcessEndCalled {
  int iStatus;
  bool bAbort;
};

// One entry of the message stack, copied.
struct StackEntry {
  std::string sModule;
  int iLine;
  std::string sText;
};

// One call of a message operation of the application.
struct ShownMessage {
  enum Kind { MESSAGE, INFO, WARNING, ERROR, QUESTION, ASK, MSGSTACK };
  Kind eKind = MESSAGE;
  std::string sText;
  int iFlag = 0;      // InfoShow/WarningShow/ErrorShow flag, AskShow with-cancel flag, MessageShow kind
  int iOption = 0;    // AskShow/QuestionShow/MessageShow option
  int iOption2 = 0;   // QuestionShow second option
  void* pData = nullptr;
  std::vector<std::string> vButtons;  // QuestionShow (null buttons as empty texts)
  std::vector<StackEntry> vStack;     // MsgStackShow: the list shown, newest first
  int iAnswer = 0;
};

// One report of the error reporter, as the application saw it when asked
// whether to go on.
struct ErrorReport {
  std::string sModule;  // the reporter's module
  int iLine;
  std::string sText;    // message text " : " detail
  bool bFatal;          // marked by the fatal marker
};

// What a process end does.
enum class ProcessEndMode {
  FAIL,   // inside a test: a test failure, then ProcessEndCalled is thrown
  THROW,  // ProcessEndCalled is thrown (the test expects the end)
  EXIT,   // the process really ends
};

class TestApplic : public Applic {
 public:
  TestApplic();
  ~TestApplic() override;

  // Recorded calls.
  std::vector<ShownMessage> vShown;
  std::vector<ErrorReport> vErrors;
  std::vector<std::string> vCommands;
  std::vector<int> vCursors;
  std::vector<int> vProcessEnds;  // statuses of process ends seen (abort: 134)

  // Scripted behaviour.
  std::deque<int> dqAnswers;  // answers of the message operations, in order
  int iDefaultAnswer = 0;     // answer when the script is empty
  bool bErrorContinue = false;
  bool bCanExitAnswer = true;
  bool bExitReturns = false;  // _Exit returns instead of ending the process
  ProcessEndMode eProcessEndMode = ProcessEndMode::FAIL;

  // Clears recorded calls and script.
  void Reset();

  // Shown messages of one kind, texts only.
  std::vector<std::string> Texts(ShownMessage::Kind eKind) const;

  // The application's operations.
  void Start() override {}
  void CleanUp(XINT2 iStatus) override;
  bool bCanExit() override { return bCanExitAnswer; }
  void _Exit(XINT2 iStatus) override {
    if (!bExitReturns) Applic::_Exit(iStatus);
  }
  int MessageShow(int iDisplayOption, int iKind, const char* pcText, int iArg1, int iArg2) override;
  int InfoShow(const char* pcText, int iFlag, void* pData) override;
  int WarningShow(const char* pcText, int iFlag, void* pData) override;
  int ErrorShow(const char* pcText, int iFlag, void* pData) override;
  int QuestionShow(const char* pcButton1, const char* pcButton2, const char* pcButton3, const char* pcButton4,
                   const char* pcButton5, int iOption1, int iOption2, const char* pcText) override;
  int AskShow(int iWithCancel, int iOption, const char* pcText) override;
  int MsgStackShow(MsgStack* pList) override;
  void SetCursor(int iType) override { vCursors.push_back(iType); }
  int CommandExecute(const char* pcCommand, int iJournal) override;
  void Reserved3(void** ppOut) override {
    if (ppOut) *ppOut = nullptr;
  }
  bool ErrorContinue() override;

  std::vector<int> vCleanUps;

 private:
  int iAnswerNext();
};

// The one test application of the binary.
TestApplic& rTestApplic();

// Copies a message list (null: the global message stack), newest first.
std::vector<StackEntry> StackEntries(MsgStack* pList = nullptr);

// Runs fn and expects the program exception of the kind (EXC_FILE, EXC_MEMORY,
// ...) and, when iDetail is not negative, of that detail. Returns the newest
// message-stack entry (empty when there is none) and clears the stack.
StackEntry ExpectProgramException(const std::function<void()>& fn, int iKind, int iDetail = -1);

inline StackEntry ExpectFileError(const std::function<void()>& fn, int iDetail) {
  return ExpectProgramException(fn, EXC_FILE, iDetail);
}
inline StackEntry ExpectMemoryError(const std::function<void()>& fn) { return ExpectProgramException(fn, EXC_MEMORY); }

// Runs fn and returns the program exception that left it (null: none).
Exception* pRaisedBy(const std::function<void()>& fn);

// Whole files for fixtures, byte for byte.
void FileWrite(const std::string& sPath, const std::string& sData);
std::string FileRead(const std::string& sPath);

// Process ends inside the scope throw ProcessEndCalled (the test expects them).
class ProcessEndExpected {
 public:
  ProcessEndExpected();
  ~ProcessEndExpected();
  ProcessEndExpected(const ProcessEndExpected&) = delete;
  ProcessEndExpected& operator=(const ProcessEndExpected&) = delete;

 private:
  ProcessEndMode _eSaved;
};

// A log handler that keeps every record at or above its level (ALL by
// default). Several handlers (one per logger) can share one record list.
class CaptureLogHandler : public LogHandler {
 public:
  struct Record {
    LogLevel eLevel;
    std::string sText;
  };

  explicit CaptureLogHandler(std::vector<Record>* pShared = nullptr) : _pShared(pShared) { eSetLevel(LOG_ALL); }
  ~CaptureLogHandler() override = default;
  void Publish(const LogRecord& rRecord) override {
    if (rRecord._eLevel < eGetLevel()) return;
    (_pShared ? *_pShared : vRecords).push_back({rRecord._eLevel, rRecord._sMessage.pcStr()});
  }
  void Close() override {}
  void Flush() override {}

  std::vector<Record> vRecords;
  std::vector<std::string> Lines() const { return LinesOf(_pShared ? *_pShared : vRecords); }
  static std::vector<std::string> LinesOf(const std::vector<Record>& v) {
    std::vector<std::string> vLines;
    for (const Record& r : v) vLines.push_back(r.sText);
    return vLines;
  }

 private:
  std::vector<Record>* _pShared;
};

// Captures the lines of the journal loggers in one list, in the order they
// are written: handlers on "LogStreams.Event" (which also sees the lines of
// its children C, P, S and B when it admits them), "LogStreams.Read",
// "LogStreams.Write" and "LogStreams.Macro". Detaches itself when destroyed.
class JournalCapture {
 public:
  JournalCapture();
  ~JournalCapture();
  JournalCapture(const JournalCapture&) = delete;
  JournalCapture& operator=(const JournalCapture&) = delete;
  std::vector<std::string> Lines() const { return CaptureLogHandler::LinesOf(vRecords); }
  std::vector<CaptureLogHandler::Record> vRecords;

 private:
  std::vector<CaptureLogHandler*> _vHandlers;
};

// Runs the function with the debug print going to a file of its own and
// returns what was printed.
std::string DebugPrintCapture(const std::function<void()>& fnRun);

// Brings process-wide state back to the start of a test: empty message stack,
// recorded calls and script cleared, run state Starting, every logger at its
// default (root INFO, others inherit, parent handlers used, no handlers),
// no journal instance, the debug print reset, the home directory record at
// the starting directory. Further reset functions can be added.
void ResetProcessState();
void ResetFunctionAdd(void (*pfnReset)());

// Fixture base: each test in its own temporary directory, which is also the
// current directory, HOME, TMPDIR and the home directory record.
class KalvTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The test's directory (UTF-8, no trailing '/').
  const std::string& sTempDir() const { return _sTempDir; }
  // A path inside the test's directory.
  std::string sPath(const std::string& sName) const { return _sTempDir + "/" + sName; }
  TestApplic& rApp() { return rTestApplic(); }

 private:
  std::string _sTempDir;
  std::string _sOldCwd;
  std::vector<std::pair<std::string, std::string>> _vOldEnv;  // name, value ("\x01" = unset)
};

}  // namespace kalvtest
