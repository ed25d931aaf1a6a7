#include "kernel/syskernel/system/Applic.h"

#include <fenv.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/FileName.h"
#include "kernel/syskernel/system/FileSys.h"
#include "kernel/syskernel/system/Logger.h"
#include "kernel/syskernel/system/MsgBox.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/system/XError.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"

namespace {

constinit Applic* g_pApplic = nullptr;
constinit int32_t g_iApplicClassFlag = 0;
constinit ApplicRunState g_eRunState = NotStarted;

// Cursor stack of PushPopCursor.
constexpr int I_CURSOR_STACK_MAX = 64;
constinit uint16_t g_w2CursorDepth = 0;
constinit int32_t g_aiCursorStack[I_CURSOR_STACK_MAX] = {};

Logger& rSysLogger() {
  static Logger& rLogger = Logger::rGetLogger("XVexel.Kernel.SysKernel.System");
  return rLogger;
}

void TraceEnter(const char* pcMethod) { rSysLogger().Fine("Method '#s#' called", pcMethod); }
void TraceReturn(const char* pcMethod) { rSysLogger().Fine("returning from Method '#s#'", pcMethod); }

// The status as the 16-bit value it is, sign-extended.
int StatusOf(XINT2 iStatus) { return static_cast<int>(static_cast<int16_t>(iStatus)); }

// Reads an integer literal as "%i" does: blanks, optional sign, decimal,
// hexadecimal after "0x", octal after a leading "0". Returns the place behind
// it, or null when there is no number.
const char* IntegerLiteralRead(const char* pc, long long& rll) {
  while (std::isspace(static_cast<unsigned char>(*pc))) ++pc;
  const char* pcStart = pc;
  bool bNegative = false;
  if (*pc == '+' || *pc == '-') {
    bNegative = *pc == '-';
    ++pc;
  }
  int iBase = 10;
  if (pc[0] == '0' && (pc[1] == 'x' || pc[1] == 'X') && std::isxdigit(static_cast<unsigned char>(pc[2]))) {
    iBase = 16;
    pc += 2;
  } else if (pc[0] == '0') {
    iBase = 8;
  }
  unsigned long long ull = 0;
  bool bDigit = false;
  for (;; ++pc) {
    int iDigit;
    const char c = *pc;
    if (c >= '0' && c <= '9') {
      iDigit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      iDigit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      iDigit = c - 'A' + 10;
    } else {
      break;
    }
    if (iDigit >= iBase) break;
    bDigit = true;
    // Saturates instead of overflowing; only the low 16 bits are kept anyway.
    if (ull <= (ULLONG_MAX - static_cast<unsigned>(iDigit)) / static_cast<unsigned>(iBase)) {
      ull = ull * static_cast<unsigned>(iBase) + static_cast<unsigned>(iDigit);
    } else {
      ull = ULLONG_MAX;
    }
  }
  if (!bDigit) {
    (void)pcStart;
    return nullptr;
  }
  rll = bNegative ? -static_cast<long long>(ull) : static_cast<long long>(ull);
  return pc;
}

}  // namespace

ApplicRunState eApplicRunState() { return g_eRunState; }
void ApplicRunStateSet(ApplicRunState eState) { g_eRunState = eState; }

int32_t iApplicClassFlag() { return g_iApplicClassFlag; }
void ApplicClassFlagSet(int32_t iFlag) { g_iApplicClassFlag = iFlag; }

Applic* pApplic() { return g_pApplic; }

Applic* ApplicInstanceExchange(Applic* pNew) {
  Applic* pOld = g_pApplic;
  g_pApplic = pNew;
  return pOld;
}

// ---------------------------------------------------------------------------
// ApplicVersion

void ApplicVersion::Set(const char* pcText) {
  _w2Major = 0;
  _w2Minor = 0;
  _iInvalid = 1;
  if (!pcText) return;
  long long llMajor = 0;
  long long llMinor = 0;
  const char* pc = IntegerLiteralRead(pcText, llMajor);
  if (!pc || *pc != '.') return;
  if (!IntegerLiteralRead(pc + 1, llMinor)) return;
  _w2Major = static_cast<uint16_t>(llMajor);
  _w2Minor = static_cast<uint16_t>(llMinor);
  _iInvalid = 0;
}

bool ApplicVersion::bNewerThan(const ApplicVersion& rOther) const {
  return _w2Major > rOther._w2Major || (_w2Major == rOther._w2Major && _w2Minor > rOther._w2Minor);
}

Strg ApplicVersion::sText() const {
  Strg s;
  MsgForm(s, "#w#.#w#", static_cast<uint32_t>(_w2Major), static_cast<uint32_t>(_w2Minor));
  return s;
}

// ---------------------------------------------------------------------------
// Applic

Applic::Applic(const char* pcName, const ApplicVersion& rVersion) : _pcName(pcName), _version(rVersion) {
  static const char* const pcMethod = "Applic::Applic(XCHAR*), ...";
  TraceEnter(pcMethod);
  if (g_pApplic) {
    ErrorMessage("FATAL: can't make second instance of class 'Applic'");
    platform::os::ProcessEnd(11);
  }
  if (g_iApplicClassFlag == 0) {
    ErrorMessage("FATAL: non valid application class used");
    platform::os::ProcessEnd(12);
  }
  g_pApplic = this;
  TraceReturn(pcMethod);
}

Applic::~Applic() {
  if (g_pApplic == this) g_pApplic = nullptr;
}

void Applic::Main(XINT2, const XCHAR**) {}
void Applic::Reserved1(void*, void*, void*) {}
bool Applic::bCanExit() { return true; }

int Applic::PathInit(FileName& rProgramFile, FileName& rDirData, FileName& rDirHome) {
  // The program file and its directory as the data directory; the current
  // directory as the home directory.
  const std::string sProgram = platform::os::ProgramPathText(platform::os::ProgramPath());
  const int iProgramError = rProgramFile.Set(sProgram.c_str());
  int iDataError = rDirData.Set(rProgramFile.pcDirPath(true), nullptr, true);
  char acCwd[FileName::W4_MAX_DIRPATH + 1];
  if (!XGetCwd(acCwd, static_cast<int>(sizeof acCwd))) return 1;
  const int iHomeError = rDirHome.Set(acCwd, nullptr, true);
  if (iDataError == 0 && iIsDirectory(rDirData) != 1) iDataError = 1;
  return (iProgramError != 0 || iDataError != 0 || iHomeError != 0) ? 1 : 0;
}

void Applic::ServerRegistration() {}
void* Applic::pActionStackCreate() { return nullptr; }

void Applic::_Exit(XINT2 iStatus) {
  TraceEnter("Applic::_Exit(XINT2)");
  TraceReturn("Applic::_Exit(XINT2)");
  platform::os::ProcessEnd(StatusOf(iStatus));
}

void Applic::StatusTextSet(const char*, const char*) {}
void Applic::StatusTextSet3(const char*, const char*, const char*) {}
void Applic::SetCursor(int) {}
bool Applic::bOtherInstance(const char*, const char*) { return false; }
int Applic::CommandExecuteQuiet(const char* pcCommand) { return CommandExecute(pcCommand, 0); }
void Applic::Reserved2() {}
bool Applic::ErrorContinue() { return false; }
void Applic::CrashReportInstall() {}
void Applic::CrashReportUninstall() {}

void Applic::Exit(XINT2 iStatus) {
  static const char* const pcMethod = "Applic::Exit(XINT2)";
  TraceEnter(pcMethod);
  if (g_eRunState < Running) platform::os::ProcessEnd(StatusOf(iStatus));
  if (!bCanExit()) {
    TraceReturn(pcMethod);
    return;
  }
  g_eRunState = CleaningUp;
  CleanUp(iStatus);
  g_eRunState = Exiting;
  _Exit(iStatus);
  // An application class whose _Exit returns has not called the base.
  XERROR("Applic", 484, ErrInternalIllegal, "_Exit()' not called from derived class");
  TraceReturn(pcMethod);
  platform::os::ProcessAbort();
}

void Applic::Abort() {
  static const char* const pcMethod = "Applic::Abort()";
  TraceEnter(pcMethod);
  MsgStack& rStack = rMsgStack();
  if (!rStack.bIsEmpty()) {
    rStack.Dump();
    rStack.Clear();
    DebugPrintf("%s", "");
  }
  TraceReturn(pcMethod);
  platform::os::ProcessAbort();
}

FileName& Applic::rProgramFile() {
  static FileName* const pFile = new FileName;  // needed until the process ends
  return *pFile;
}

FileName& Applic::rDirData() {
  static FileName* const pFile = new FileName;
  return *pFile;
}

FileName& Applic::rDirHome() {
  static FileName* const pFile = new FileName;
  return *pFile;
}

void Applic::PushPopCursor(int iType) {
  Applic* pApp = g_pApplic;
  if (iType == -1) {
    if (g_w2CursorDepth > 0) --g_w2CursorDepth;
    const int iCursor = g_w2CursorDepth > 0 ? g_aiCursorStack[g_w2CursorDepth - 1] : 0;
    if (pApp) pApp->SetCursor(iCursor);
    return;
  }
  if (g_w2CursorDepth >= I_CURSOR_STACK_MAX) return;
  if (pApp) pApp->SetCursor(iType);
  g_aiCursorStack[g_w2CursorDepth++] = iType;
}

bool Applic::bOtherInstanceCheck(const char* pcInstanceName, const char* pcData) {
  return g_pApplic ? g_pApplic->bOtherInstance(pcInstanceName, pcData) : false;
}

// ---------------------------------------------------------------------------
// FloatControlGuard: all floating-point exceptions masked (no traps) while
// the guard lives.

FloatControlGuard::FloatControlGuard() : _uSavedExcepts(static_cast<unsigned int>(fegetexcept())) {
  fedisableexcept(FE_ALL_EXCEPT);
}

FloatControlGuard::~FloatControlGuard() {
  fedisableexcept(FE_ALL_EXCEPT);
  if (_uSavedExcepts) feenableexcept(static_cast<int>(_uSavedExcepts));
}
