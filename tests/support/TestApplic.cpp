#include "tests/support/TestApplic.h"

#include <gtest/gtest-death-test.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/FileName.h"
#include "kernel/syskernel/system/LogStreams.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/system/XError.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"

namespace kalvtest {

namespace {

void ProcessEndHook(int iStatus, bool bAbort) {
  TestApplic& rApp = rTestApplic();
  rApp.vProcessEnds.push_back(iStatus);
  // A death test's child really ends, so that EXPECT_EXIT sees the status.
  if (::testing::internal::InDeathTestChild()) return;
  if (rApp.eProcessEndMode == ProcessEndMode::EXIT) return;
  const bool bInTest = ::testing::UnitTest::GetInstance()->current_test_info() != nullptr;
  if (!bInTest) return;
  if (rApp.eProcessEndMode == ProcessEndMode::FAIL) {
    ADD_FAILURE() << "unexpected process end with status " << iStatus << (bAbort ? " (abort)" : "");
  }
  throw ProcessEndCalled{iStatus, bAbort};
}

std::vector<void (*)()>& rResetFunctions() {
  static std::vector<void (*)()>* const pv = new std::vector<void (*)()>;
  return *pv;
}

// The directory the binary started in.
const std::string& rStartDir() {
  static const std::string s = [] {
    std::error_code ec;
    return std::filesystem::current_path(ec).string();
  }();
  return s;
}

void LoggerReset(Logger& rLogger, void*) {
  rLogger.eSetLevel(rLogger.pParent() ? LOG_PARENT : LOG_DEFAULT_LEVEL);
  rLogger.bSetUseParentHandlers(true);
  while (rLogger.nHandlers() > 0) rLogger.RemoveHandler(rLogger.pHandler(rLogger.nHandlers() - 1));
}

std::string Text(const char* pc) { return pc ? std::string(pc) : std::string(); }

ShownMessage Shown(ShownMessage::Kind eKind, const char* pcText) {
  ShownMessage m;
  m.eKind = eKind;
  m.sText = Text(pcText);
  return m;
}

}  // namespace

// ---------------------------------------------------------------------------
// TestApplic

TestApplic::TestApplic() : Applic((ApplicClassFlagSet(1), "KALVTEST"), ApplicVersion(1, 0)) {
  platform::os::SetProcessEndHook(&ProcessEndHook);
  // Log records of every logger are kept from now on.
  ApplicRunStateSet(Starting);
  rStartDir();
  PathInit(rProgramFile(), rDirData(), rDirHome());
}

TestApplic::~TestApplic() { platform::os::SetProcessEndHook(nullptr); }

void TestApplic::Reset() {
  vShown.clear();
  vErrors.clear();
  vCommands.clear();
  vCursors.clear();
  vProcessEnds.clear();
  vCleanUps.clear();
  dqAnswers.clear();
  iDefaultAnswer = 0;
  bErrorContinue = false;
  bCanExitAnswer = true;
  bExitReturns = false;
  eProcessEndMode = ProcessEndMode::FAIL;
}

std::vector<std::string> TestApplic::Texts(ShownMessage::Kind eKind) const {
  std::vector<std::string> v;
  for (const ShownMessage& r : vShown) {
    if (r.eKind == eKind) v.push_back(r.sText);
  }
  return v;
}

int TestApplic::iAnswerNext() {
  if (dqAnswers.empty()) return iDefaultAnswer;
  const int i = dqAnswers.front();
  dqAnswers.pop_front();
  return i;
}

void TestApplic::CleanUp(XINT2 iStatus) { vCleanUps.push_back(iStatus); }

int TestApplic::MessageShow(int iDisplayOption, int iKind, const char* pcText, int, int) {
  ShownMessage m = Shown(ShownMessage::MESSAGE, pcText);
  m.iFlag = iKind;
  m.iOption = iDisplayOption;
  m.iAnswer = iAnswerNext();
  vShown.push_back(m);
  return m.iAnswer;
}

int TestApplic::InfoShow(const char* pcText, int iFlag, void* pData) {
  ShownMessage m = Shown(ShownMessage::INFO, pcText);
  m.iFlag = iFlag;
  m.pData = pData;
  m.iAnswer = iAnswerNext();
  vShown.push_back(m);
  return m.iAnswer;
}

int TestApplic::WarningShow(const char* pcText, int iFlag, void* pData) {
  ShownMessage m = Shown(ShownMessage::WARNING, pcText);
  m.iFlag = iFlag;
  m.pData = pData;
  m.iAnswer = iAnswerNext();
  vShown.push_back(m);
  return m.iAnswer;
}

int TestApplic::ErrorShow(const char* pcText, int iFlag, void* pData) {
  ShownMessage m = Shown(ShownMessage::ERROR, pcText);
  m.iFlag = iFlag;
  m.pData = pData;
  m.iAnswer = iAnswerNext();
  vShown.push_back(m);
  return m.iAnswer;
}

int TestApplic::QuestionShow(const char* pcButton1, const char* pcButton2, const char* pcButton3,
                             const char* pcButton4, const char* pcButton5, int iOption1, int iOption2,
                             const char* pcText) {
  ShownMessage m = Shown(ShownMessage::QUESTION, pcText);
  for (const char* pc : {pcButton1, pcButton2, pcButton3, pcButton4, pcButton5}) m.vButtons.push_back(Text(pc));
  m.iOption = iOption1;
  m.iOption2 = iOption2;
  m.iAnswer = iAnswerNext();
  vShown.push_back(m);
  return m.iAnswer;
}

int TestApplic::AskShow(int iWithCancel, int iOption, const char* pcText) {
  ShownMessage m = Shown(ShownMessage::ASK, pcText);
  m.iFlag = iWithCancel;
  m.iOption = iOption;
  m.iAnswer = iAnswerNext();
  vShown.push_back(m);
  return m.iAnswer;
}

int TestApplic::MsgStackShow(MsgStack* pList) {
  ShownMessage m = Shown(ShownMessage::MSGSTACK, nullptr);
  m.vStack = StackEntries(pList);
  m.iAnswer = iAnswerNext();
  vShown.push_back(m);
  return m.iAnswer;
}

int TestApplic::CommandExecute(const char* pcCommand, int) {
  vCommands.push_back(Text(pcCommand));
  return 0;
}

bool TestApplic::ErrorContinue() {
  // The reporter has just pushed its report and the marker on top of it.
  std::vector<StackEntry> v = StackEntries();
  if (v.size() >= 2) {
    const bool bFatal = v[0].sText == ErrInternalFatal.pcMsg();
    vErrors.push_back({v[1].sModule, v[1].iLine, v[1].sText, bFatal});
  }
  return bErrorContinue;
}

TestApplic& rTestApplic() {
  static TestApplic* const pApp = [] {
    // The one application object; it lives to the end of the process.
    static TestApplic app;
    return &app;
  }();
  return *pApp;
}

// Constructed during static initialisation, like the program's application.
namespace {
const bool g_bTestApplicMade = (rTestApplic(), true);
}

std::vector<StackEntry> StackEntries(MsgStack* pList) {
  MsgStack& rStack = pList ? *pList : rMsgStack();
  std::vector<StackEntry> v;
  const char* pcModule = nullptr;
  uint16_t w2Line = 0;
  const char* pcText = nullptr;
  for (int i = rStack.First(pcModule, w2Line, pcText); i; i = rStack.Next(pcModule, w2Line, pcText)) {
    v.push_back({Text(pcModule), w2Line, Text(pcText)});
  }
  return v;
}

StackEntry ExpectProgramException(const std::function<void()>& fn, int iKind, int iDetail) {
  Exception* p = pRaisedBy(fn);
  if (!p) {
    ADD_FAILURE() << "no program exception";
    return {};
  }
  EXPECT_EQ(p->iKind(), iKind);
  if (iDetail >= 0) {
    EXPECT_EQ(p->iDetail(), iDetail);
  }
  std::vector<StackEntry> v = StackEntries();
  rMsgStack().Clear();
  return v.empty() ? StackEntry{} : v.front();
}

Exception* pRaisedBy(const std::function<void()>& fn) {
  try {
    fn();
  } catch (Exception* p) {
    return p;
  }
  return nullptr;
}

void FileWrite(const std::string& sPath, const std::string& sData) {
  std::ofstream(sPath, std::ios::binary) << sData;
}

std::string FileRead(const std::string& sPath) {
  std::ifstream f(sPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

ProcessEndExpected::ProcessEndExpected() : _eSaved(rTestApplic().eProcessEndMode) {
  rTestApplic().eProcessEndMode = ProcessEndMode::THROW;
}

ProcessEndExpected::~ProcessEndExpected() { rTestApplic().eProcessEndMode = _eSaved; }

std::string DebugPrintCapture(const std::function<void()>& fnRun) {
  const char* pcBase = std::getenv("TMPDIR");
  std::string sTemplate = std::string(pcBase && *pcBase ? pcBase : "/tmp") + "/kalvprint-XXXXXX";
  std::vector<char> vBuf(sTemplate.begin(), sTemplate.end());
  vBuf.push_back('\0');
  const int iFd = ::mkstemp(vBuf.data());
  if (iFd < 0) return std::string();
  ::close(iFd);
  const std::string sFile = vBuf.data();

  const char* pcOld = std::getenv("PRINT");
  const std::string sOld = pcOld ? pcOld : "";
  ::setenv("PRINT", sFile.c_str(), 1);
  DebugPrintReset();
  try {
    fnRun();
  } catch (...) {
    DebugPrintReset();
    if (pcOld) ::setenv("PRINT", sOld.c_str(), 1); else ::unsetenv("PRINT");
    std::remove(sFile.c_str());
    throw;
  }
  DebugPrintReset();
  if (pcOld) ::setenv("PRINT", sOld.c_str(), 1); else ::unsetenv("PRINT");

  std::ifstream is(sFile, std::ios::binary);
  std::string sText((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
  is.close();
  std::remove(sFile.c_str());
  return sText;
}

JournalCapture::JournalCapture() {
  // The C, P, S and B journals are children of the event journal: their
  // lines reach its handler.
  for (LogJournal e : {JOURNAL_EVENT, JOURNAL_READ, JOURNAL_WRITE, JOURNAL_MACRO}) {
    CaptureLogHandler* p = new CaptureLogHandler(&vRecords);
    LogStreams::rJournalLogger(e).AddHandler(p);
    _vHandlers.push_back(p);
  }
}

JournalCapture::~JournalCapture() {
  for (CaptureLogHandler* p : _vHandlers) delete p;  // each detaches itself
}

// ---------------------------------------------------------------------------
// Reset point

void ResetFunctionAdd(void (*pfnReset)()) { rResetFunctions().push_back(pfnReset); }

void ResetProcessState() {
  rMsgStack().Clear();
  ApplicInstanceExchange(&rTestApplic());
  ApplicClassFlagSet(1);
  rTestApplic().Reset();
  ApplicRunStateSet(Starting);
  Logger::ForEach(&LoggerReset, nullptr);
  delete LogStreams::pInstanceIfAny();
  DebugPrintReset();
  for (void (*pfn)() : rResetFunctions()) pfn();
}

// ---------------------------------------------------------------------------
// KalvTest

namespace {
const char* const A_ENV_NAMES[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "TMPDIR", "ODBCSYSINI", "ODBCINI"};
constexpr const char* PC_UNSET = "\x01";
}  // namespace

void KalvTest::SetUp() {
  ResetProcessState();

  const char* pcBase = std::getenv("TMPDIR");
  std::string sTemplate = std::string(pcBase && *pcBase ? pcBase : "/tmp") + "/kalvtest-XXXXXX";
  std::vector<char> vBuf(sTemplate.begin(), sTemplate.end());
  vBuf.push_back('\0');
  ASSERT_NE(::mkdtemp(vBuf.data()), nullptr) << "mkdtemp: " << std::strerror(errno);
  _sTempDir = vBuf.data();

  std::error_code ec;
  for (const char* pcDir : {"home", "config", "data", "tmp", "odbc"}) {
    std::filesystem::create_directories(_sTempDir + "/" + pcDir, ec);
  }
  std::ofstream(_sTempDir + "/odbc/odbcinst.ini").close();
  std::ofstream(_sTempDir + "/odbc/odbc.ini").close();

  const std::string aValues[] = {_sTempDir + "/home", _sTempDir + "/config", _sTempDir + "/data",
                                 _sTempDir + "/tmp",  _sTempDir + "/odbc",   _sTempDir + "/odbc/odbc.ini"};
  _vOldEnv.clear();
  for (size_t i = 0; i < std::size(A_ENV_NAMES); ++i) {
    const char* pcOld = std::getenv(A_ENV_NAMES[i]);
    _vOldEnv.emplace_back(A_ENV_NAMES[i], pcOld ? pcOld : PC_UNSET);
    ::setenv(A_ENV_NAMES[i], aValues[i].c_str(), 1);
  }

  _sOldCwd = std::filesystem::current_path(ec).string();
  std::filesystem::current_path(_sTempDir, ec);
  const std::string sDir = platform::os::ProgramPathText(_sTempDir);
  Applic::rDirHome().Set(sDir.c_str(), nullptr, true);
}

void KalvTest::TearDown() {
  std::error_code ec;
  if (!_sOldCwd.empty()) std::filesystem::current_path(_sOldCwd, ec);
  for (const auto& [sName, sValue] : _vOldEnv) {
    if (sValue == PC_UNSET) {
      ::unsetenv(sName.c_str());
    } else {
      ::setenv(sName.c_str(), sValue.c_str(), 1);
    }
  }
  _vOldEnv.clear();
  ResetProcessState();
  const std::string sStart = platform::os::ProgramPathText(rStartDir());
  Applic::rDirHome().Set(sStart.c_str(), nullptr, true);
  if (!_sTempDir.empty()) std::filesystem::remove_all(_sTempDir, ec);
}

}  // namespace kalvtest
