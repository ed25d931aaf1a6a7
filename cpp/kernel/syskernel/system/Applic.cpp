#include "kernel/syskernel/system/Applic.h"

#include <fenv.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "kernel/syskernel/system/CodePage.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/FileName.h"
#include "kernel/syskernel/system/FileSys.h"
#include "kernel/syskernel/system/IniFile.h"
#include "kernel/syskernel/system/Logger.h"
#include "kernel/syskernel/system/MemoryReserve.h"
#include "kernel/syskernel/system/MsgBox.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/system/XError.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"
#include "platform/os/ProcessStart.h"


// The character-type locale the program asks for; a message file can change it.
MSG_CONST(SetLocaleCategoryCTYPE, "english");

namespace {

constinit Applic* g_pApplic = nullptr;
constinit Applic::Args* g_pArgs = nullptr;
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
  Logger& rLog = rSysLogger();
  // The program file and its directory as the data directory.
  const std::string sProgram = platform::os::ProgramPathText(platform::os::ProgramPath());
  int iProgramError = rProgramFile.Set(sProgram.c_str());
  if (sProgram.empty()) iProgramError = 1;
  int iDataError = rDirData.Set(rProgramFile.pcDirPath(true), nullptr, true);

  char acCwd[FileName::W4_MAX_DIRPATH + 1];
  if (!XGetCwd(acCwd, static_cast<int>(sizeof acCwd))) return 1;
  FileName cwd;
  cwd.Set(acCwd, nullptr, true);
  // Started in the root directory, where no user's files belong (as a
  // launcher may start it): the default user directory of the application
  // ini file, when it names an existing directory, becomes the current one.
  if (std::strcmp(acCwd, "/") == 0) {
    const Strg sUserDir = ApplicationIniStringGet("Program", "DefaultUserDir", rProgramFile.pcFullPath());
    if (iIsDirectory(sUserDir.pcStr()) == 1 && platform::os::CurrentDirectorySet(sUserDir.pcStr())) {
      cwd.Set(sUserDir.pcStr(), nullptr, true);
    }
  }

  int iHomeError = rDirHome.Set(cwd.pcDirPath(true), nullptr, true);

  const Strg sDataDir = ApplicationIniStringGet("Program", "DefaultDataDir", rDirData.pcDirPath(true));
  if (iIsDirectory(sDataDir.pcStr()) == 1) iDataError = rDirData.Set(sDataDir.pcStr(), nullptr, true);

  // The switches -HOME:dir and -DATA:dir; a relative directory is taken
  // relative to the record's directory before the switch.
  if (Args* pArgs = g_pArgs) {
    const char** ppcItems = pArgs->ppcItems();
    rLog.Fine("Program Options:");
    rLog.Fine("  arg0    : #s#", pArgs->iCount() > 0 && ppcItems[0] ? ppcItems[0] : "");
    pArgs->OptionFirst();
    while (pArgs->iIndex() < pArgs->iCount() && !pArgs->bEndOfOptions()) {
      const char* pc = ppcItems[pArgs->iIndex()];
      if (Args::bIsEndMarker(pc)) {
        pArgs->SetEndOfOptions(true);
        pArgs->Skip();
        break;
      }
      if (!Args::bIsOption(pc)) break;
      Option* pOption = pArgs->pOptionCurrent();
      if (!pOption) break;
      rLog.Fine("  _cSign  : #c#", pOption->_cSign ? pOption->_cSign : ' ');
      rLog.Fine("  _cId    : #c#", pOption->_cId ? pOption->_cId : ' ');
      rLog.Fine("  _pID    : #s#", pOption->_pID ? pOption->_pID : "<NULL>");
      rLog.Fine("  _pName  : #s#", pOption->_pName ? pOption->_pName : "<NULL>");
      rLog.Fine("  _pValue : #s#", pOption->_pValue ? pOption->_pValue : "<NULL>");
      const bool bHome = pOption->_pID && platform::os::bPathNamesEqualNoCase(pOption->_pID, "HOME");
      const bool bData = pOption->_pID && platform::os::bPathNamesEqualNoCase(pOption->_pID, "DATA");
      if (bHome || bData) {
        FileName& rDir = bHome ? rDirHome : rDirData;
        const FileName before(rDir);
        // A switch without a name names no directory.
        const int iResult = pOption->_pName ? rDir.Set(pOption->_pName, &before, true) : 1;
        const int iError = iResult == 0 && iIsDirectory(rDir) == 1 ? 0 : 1;
        (bHome ? iHomeError : iDataError) = iError;
        pArgs->Remove();
      } else {
        pArgs->OptionNext();
      }
    }
  }

  const int iResult = (iProgramError != 0 || iDataError != 0 || iHomeError != 0) ? 1 : 0;
  rLog.Config("\nProgram Directories:");
  rLog.Config("  sDirExe  : #s# <#s#>", rProgramFile.pcDirPath(true), iProgramError ? "ERROR" : "OK");
  rLog.Config("  rDirData : #s# <#s#>", rDirData.pcDirPath(true), iDataError ? "ERROR" : "OK");
  rLog.Config("  rDirHome : #s# <#s#>", rDirHome.pcDirPath(true), iHomeError ? "ERROR" : "OK");
  rLog.Config("  sDirCwd  : #s#\n", cwd.pcDirPath(true));
  return iResult;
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
// The argument list

Applic::Args* ApplicArgsExchange(Applic::Args* pNew) {
  Applic::Args* pOld = g_pArgs;
  g_pArgs = pNew;
  return pOld;
}

Applic::Args* Applic::pArgs() { return g_pArgs; }

Applic::Args* Applic::pArgsCopy() { return g_pArgs ? new Args(*g_pArgs) : nullptr; }

namespace {

// Removes one pair of matching quotes ('"' or '\'') around the text.
void QuotesStrip(std::string& r) {
  if (r.size() >= 2 && (r.front() == '"' || r.front() == '\'') && r.back() == r.front()) {
    r.erase(r.size() - 1);
    r.erase(0, 1);
  }
}

// The quotes of an argument: for an option with ':' around its value and its
// name, for any other argument around the whole of it.
std::string ArgumentUnquoted(const char* pc) {
  std::string s = pc ? pc : "";
  if (s.empty() || (s[0] != '-' && s[0] != '+')) {
    QuotesStrip(s);
    return s;
  }
  const size_t nColon = s.find(':');
  if (nColon == std::string::npos) return s;
  const size_t nEq = s.find('=', nColon + 1);
  std::string sName = s.substr(nColon + 1, nEq == std::string::npos ? std::string::npos : nEq - nColon - 1);
  QuotesStrip(sName);
  std::string sResult = s.substr(0, nColon + 1) + sName;
  if (nEq != std::string::npos) {
    std::string sValue = s.substr(nEq + 1);
    QuotesStrip(sValue);
    sResult += '=';
    sResult += sValue;
  }
  return sResult;
}

}  // namespace

struct Applic::Args::Texts {
  std::vector<std::string> v;
  int iRefs = 1;
};

Applic::Args::Args(int argc, const char* const* argv) : _pTexts(new Texts) {
  const int n = argc > 0 && argv ? argc : 0;
  _pTexts->v.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) _pTexts->v.push_back(ArgumentUnquoted(argv[i]));
  _iCount = n;
  _ppcItems = new const char*[static_cast<size_t>(n) + 1];
  for (int i = 0; i < n; ++i) _ppcItems[i] = _pTexts->v[static_cast<size_t>(i)].c_str();
  _ppcItems[n] = nullptr;
}

Applic::Args::Args(const Args& r)
    : _option(r._option), _iCount(r._iCount), _iIndex(r._iIndex), _iEndFlag(r._iEndFlag), _pTexts(r._pTexts) {
  ++_pTexts->iRefs;
  _ppcItems = new const char*[static_cast<size_t>(_iCount) + 1];
  for (int32_t i = 0; i < _iCount; ++i) _ppcItems[i] = r._ppcItems[i];
  _ppcItems[_iCount] = nullptr;
}

Applic::Args::~Args() {
  delete[] _ppcItems;
  if (--_pTexts->iRefs == 0) delete _pTexts;
}

// Moves from the current index to the next option; an end marker sets the
// end flag and is passed over, and so is every entry after it.
void Applic::Args::AdvanceToOption() {
  while (_iIndex < _iCount) {
    const char* pc = _ppcItems[_iIndex];
    if (_iEndFlag) {
      ++_iIndex;
    } else if (bIsEndMarker(pc)) {
      _iEndFlag = 1;
      ++_iIndex;
    } else if (bIsOption(pc)) {
      return;
    } else {
      ++_iIndex;
    }
  }
}

// Moves from the current index to the next plain argument; any entry after
// the end marker is plain.
void Applic::Args::AdvanceToArg() {
  while (_iIndex < _iCount) {
    const char* pc = _ppcItems[_iIndex];
    if (_iEndFlag) return;
    if (bIsEndMarker(pc)) {
      _iEndFlag = 1;
      ++_iIndex;
    } else if (bIsOption(pc)) {
      ++_iIndex;
    } else {
      return;
    }
  }
}

void Applic::Args::OptionFirst() {
  _iIndex = 1;
  _iEndFlag = 0;
  AdvanceToOption();
}

void Applic::Args::OptionNext() {
  ++_iIndex;
  AdvanceToOption();
}

Applic::Option* Applic::Args::pOptionCurrent() {
  if (_iIndex < 0 || _iIndex >= _iCount || _iEndFlag) return nullptr;
  const char* pc = _ppcItems[_iIndex];
  if (bIsEndMarker(pc)) {
    _iEndFlag = 1;
    ++_iIndex;
    return nullptr;
  }
  return bIsOption(pc) ? _option.Scan(pc) : nullptr;
}

void Applic::Args::ArgFirst() {
  _iIndex = 1;
  _iEndFlag = 0;
  AdvanceToArg();
}

void Applic::Args::ArgNext() {
  ++_iIndex;
  if (!_iEndFlag) AdvanceToArg();
}

const char* Applic::Args::pcArgCurrent() {
  if (_iIndex < 0 || _iIndex >= _iCount) return nullptr;
  const char* pc = _ppcItems[_iIndex];
  if (_iEndFlag) return pc;
  if (bIsEndMarker(pc)) {
    _iEndFlag = 1;
    ++_iIndex;
    return _iIndex < _iCount ? _ppcItems[_iIndex] : nullptr;
  }
  return bIsOption(pc) ? nullptr : pc;
}

void Applic::Args::Remove() {
  if (_iIndex < 0 || _iIndex >= _iCount) return;
  for (int32_t i = _iIndex; i < _iCount; ++i) _ppcItems[i] = _ppcItems[i + 1];
  --_iCount;
}

// ---------------------------------------------------------------------------
// Applic::Option

Applic::Option::Option(const Option& r) { *this = r; }

Applic::Option& Applic::Option::operator=(const Option& r) {
  if (this == &r) return *this;
  _cSign = r._cSign;
  _cId = r._cId;
  _sID = r._sID;
  _sName = r._sName;
  _sValue = r._sValue;
  // The pointers name this record's own strings.
  _pID = r._pID ? _sID.pcStr() : nullptr;
  _pName = r._pName ? _sName.pcStr() : nullptr;
  _pValue = r._pValue ? _sValue.pcStr() : nullptr;
  return *this;
}

Applic::Option* Applic::Option::Scan(const char* pc) {
  rSysLogger().Fine("Applic::Option::Scan : pc = '#s#'", pc ? pc : "");
  _cSign = 0;
  _cId = 0;
  _pID = _pName = _pValue = nullptr;
  _sID = "";
  _sName = "";
  _sValue = "";
  if (!pc || (pc[0] != '-' && pc[0] != '+')) return nullptr;
  _cSign = pc[0];
  const char* pcId = pc + 1;
  const char* pcColon = std::strchr(pcId, ':');
  const size_t nId = pcColon ? static_cast<size_t>(pcColon - pcId) : std::strlen(pcId);
  if (nId == 0) return this;
  _sID = std::string(pcId, nId);
  _pID = _sID.pcStr();
  if (nId == 1) _cId = pcId[0];
  if (!pcColon) return this;
  const char* pcName = pcColon + 1;
  const char* pcEq = std::strchr(pcName, '=');
  const size_t nName = pcEq ? static_cast<size_t>(pcEq - pcName) : std::strlen(pcName);
  if (nName == 0) return this;
  _sName = std::string(pcName, nName);
  _pName = _sName.pcStr();
  if (pcEq && pcEq[1] != '\0') {
    _sValue = pcEq + 1;
    _pValue = _sValue.pcStr();
  }
  return this;
}

// ---------------------------------------------------------------------------
// The kernel's switches and the program body

namespace {

// atoi without its undefined overflow: saturates at the int range.
int32_t IntegerOf(const char* pc) {
  long long ll = std::strtoll(pc, nullptr, 10);
  if (ll > INT32_MAX) ll = INT32_MAX;
  if (ll < INT32_MIN) ll = INT32_MIN;
  return static_cast<int32_t>(ll);
}

}  // namespace

bool Applic::ScanArgList() {
  static const char* const pcMethod = "Applic::ScanArgList()";
  TraceEnter(pcMethod);
  bool bResult = false;
  Args* pArgs = g_pArgs;
  if (pArgs) {
    pArgs->SetIndex(1);
    pArgs->SetEndOfOptions(false);
    while (pArgs->iIndex() < pArgs->iCount() && !pArgs->bEndOfOptions()) {
      if (!Args::bIsOption(pArgs->ppcItems()[pArgs->iIndex()])) {
        // The end marker ends the scan past it; a plain argument ends it here.
        pArgs->pOptionCurrent();
        break;
      }
      Option* pOption = pArgs->pOptionCurrent();
      if (!pOption) break;
      if (pOption->_cId == 'D') {
        if (pOption->_pName) {
          rSysLogger().Fine("Debug Flag '#s#' set to #i#", pOption->_pName,
                            pOption->_pValue ? IntegerOf(pOption->_pValue) : int32_t{32767});
        } else {
          bResult = true;
        }
        pArgs->Remove();
      } else if (pOption->_pID && std::strcmp(pOption->_pID, "Msg") == 0) {
        WriteAllOri();
        rSysLogger().Fine("Message Write");
        bResult = true;
        pArgs->Remove();
      } else if (pOption->_pID && std::strcmp(pOption->_pID, "CTB") == 0) {
        rSysLogger().Fine("Write Character Table");
        (void)CharacterTableWrite();
        bResult = true;
        pArgs->Remove();
      } else {
        pArgs->Skip();
      }
    }
  }
  TraceReturn(pcMethod);
  return bResult;
}

namespace {

// The character types of the program's text are those of its own code page
// 1252 tables, whatever locale the message texts ask for: the C library's
// locale stays "C" and nothing depends on it.
void LocaleSet() {
  std::setlocale(LC_ALL, "C");
  rSysLogger().Fine("Locale '#s#': character types of code page 1252", SetLocaleCategoryCTYPE.pcMsg());
}

// A message for the message stack from an exception that is not the
// program's own.
void ForeignExceptionPush(const char* pcText) {
  rMsgStack().Push("Applic", 0, "#s#", pcText ? pcText : "");
}

}  // namespace

int Applic::_main(XINT2 argc, const XCHAR** argv) {
  static const char* const pcMethod = "Applic::_main(XINT2,const XCHAR**)";
  TraceEnter(pcMethod);
  MemoryReserveInstall();
  g_eRunState = Starting;
  const auto Return = [](int iResult) {
    MemoryReserveRelease();
    TraceReturn(pcMethod);
    return iResult;
  };

  Applic* pApp = g_pApplic;
  if (!pApp) {
    ErrorMessage("FATAL: global instance of class 'Applic' missing");
    // Without an application nobody shows the message.
    std::fprintf(stderr, "FATAL: global instance of class 'Applic' missing\n");
    return Return(13);
  }

  delete g_pArgs;
  g_pArgs = new Args(argc, argv);

  if (ScanArgList()) return Return(0);
  if (pApp->PathInit(rProgramFile(), rDirData(), rDirHome()) != 0) return Return(17);

  if (!pApp->pcApplicName()) {
    const char* pcUpper = rProgramFile().pcNameUpper();
    char* pcName = new char[std::strlen(pcUpper) + 1];  // the name of the run: never freed
    std::strcpy(pcName, pcUpper);
    pApp->SetApplicName(pcName);
  }

  (void)CharacterTableLoad();

  try {
    LoadAllMsg();
    LocaleSet();
    pApp->Main(static_cast<XINT2>(g_pArgs->iCount()), g_pArgs->ppcItems());
    MemoryReserveRelease();
    pApp->Exit(0);
  } catch (Exception*) {
    pApp->MsgStackShow(nullptr);
  } catch (const std::bad_alloc&) {
    // Reported as the memory kind of the program exception.
    if (rMsgStack().bIsEmpty()) rMsgStack().Push("Applic", 0, "#s#", ErrExceptionMemory.pcMsg());
    pApp->MsgStackShow(nullptr);
  } catch (const std::exception& r) {
    ForeignExceptionPush(r.what());
    pApp->MsgStackShow(nullptr);
  } catch (const char* pc) {
    ForeignExceptionPush(pc);
    pApp->MsgStackShow(nullptr);
  }
  return Return(1);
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
