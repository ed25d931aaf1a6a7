#include "kernel/syskernel/system/CallStack.h"

#include <backtrace.h>
#include <cxxabi.h>
#include <execinfo.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "kernel/syskernel/system/LogHandlers.h"
#include "platform/os/FileIo.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"

namespace {

// Held for the whole of a capture.
std::mutex& rTraceMutex() {
  static std::mutex* const p = new std::mutex;
  return *p;
}

// Held around the symbol and line lookups of one frame.
std::mutex& rSymbolMutex() {
  static std::mutex* const p = new std::mutex;
  return *p;
}

// The symbol state of the process, once it was made (never released).
backtrace_state* g_pSymbolState = nullptr;
int g_iSymbolError = 0;

void StateErrorCallback(void*, const char*, int iErrnum) { g_iSymbolError = iErrnum; }
void LookupErrorCallback(void*, const char*, int) {}

std::string Demangled(const char* pcName) {
  if (!pcName) return std::string();
  int iStatus = 0;
  char* pcPlain = abi::__cxa_demangle(pcName, nullptr, nullptr, &iStatus);
  if (iStatus == 0 && pcPlain) {
    std::string s(pcPlain);
    std::free(pcPlain);
    return s;
  }
  std::free(pcPlain);
  return std::string(pcName);
}

// One source-level frame of an address: a function inlined at the address
// gives a frame of its own, innermost first.
struct FrameInfo {
  std::string sFile;
  int iLine = 0;
  std::string sFunction;
};

int PcInfoCallback(void* pData, uintptr_t, const char* pcFile, int iLine, const char* pcFunction) {
  auto* pv = static_cast<std::vector<FrameInfo>*>(pData);
  FrameInfo info;
  if (pcFile) info.sFile = pcFile;
  info.iLine = iLine;
  if (pcFunction) info.sFunction = Demangled(pcFunction);
  pv->push_back(std::move(info));
  return 0;
}

void SymInfoCallback(void* pData, uintptr_t, const char* pcSymbol, uintptr_t, uintptr_t) {
  if (pcSymbol) *static_cast<std::string*>(pData) = Demangled(pcSymbol);
}

// True when the frame's function is the named one: the names are equal, or
// the frame's name continues with its parameter list.
bool bIsFunction(const std::string& sFrameName, const char* pcName) {
  const size_t n = std::strlen(pcName);
  if (sFrameName.compare(0, n, pcName) != 0) return false;
  return sFrameName.size() == n || sFrameName[n] == '(';
}

constexpr const char* PC_NO_FUNCTION = "    (Function name unavailable)";

}  // namespace

// ---------------------------------------------------------------------------
// CallStack

CallStack::CallStack(const char* pcOutputFile, bool bDebugOutput)
    : _sOutputFile(pcOutputFile), _bDebugOutput(bDebugOutput), _sHeading("\nStack Trace:\n\n") {
  _sFooter = "\n";
  _sFooter += Strg('=', 152, 0);
  _sFooter += "\n";
}

CallStack::~CallStack() {
  if (_pFile) std::fclose(_pFile);
}

void CallStack::AddSkipPattern(const char* pcPattern) { _vSkipPatterns.emplace_back(pcPattern); }

void CallStack::SetBeginAfter(const char* pcFunction) { _sBeginAfter = pcFunction; }

Strg CallStack::sSymbolSearchPath() {
  std::string sPath;
  auto add = [&sPath](const std::string& s) {
    if (s.empty()) return;
    if (!sPath.empty()) sPath += ';';
    sPath += s;
  };
  std::string sProgramDir = platform::os::ProgramPathText(platform::os::ProgramPath());
  const size_t wSlash = sProgramDir.find_last_of('/');
  if (wSlash != std::string::npos) sProgramDir.erase(wSlash == 0 ? 1 : wSlash);
  add(sProgramDir);
  std::string sCurrent;
  if (platform::os::CurrentDirectory(sCurrent)) add(sCurrent);
  // This platform has no Windows or system directory.
  for (const char* pcVariable : {"_NT_SYMBOL_PATH", "_NT_ALT_SYMBOL_PATH"}) {
    const char* pcValue = std::getenv(pcVariable);
    if (pcValue) add(pcValue);
  }
  std::string sResult;
  for (char c : sPath) {
    if (c != '"') sResult += c;
  }
  return Strg(sResult);
}

void CallStack::InitSymbols() {
  std::lock_guard<std::mutex> lock(rSymbolMutex());
  if (g_pSymbolState) return;
  g_iSymbolError = 0;
  // The symbols come from the debug information of the program and of the
  // libraries it has loaded.
  g_pSymbolState = backtrace_create_state(nullptr, 1, &StateErrorCallback, nullptr);
  if (!g_pSymbolState) {
    Write("WARNING: Leak Detector: The symbol handler failed to initialize (error=%lu).\n"
          "    File and function names will probably not be available in call stacks.\n",
          static_cast<unsigned long>(static_cast<unsigned>(g_iSymbolError)));
  }
}

void CallStack::Write(const char* pcFormat, ...) {
  char acBuffer[2048];
  va_list args;
  va_start(args, pcFormat);
  std::vsnprintf(acBuffer, sizeof acBuffer, pcFormat, args);
  va_end(args);
  if (_pFile) std::fputs(acBuffer, _pFile);
  if (_bDebugOutput) DebuggerOutput(acBuffer);
}

void CallStack::Print() {
  InitSymbols();
  if (_sOutputFile.wLength() > 0) {
    const std::string sPath = platform::os::SystemPath(_sOutputFile.pcStr());
    _pFile = sPath.empty() ? nullptr : std::fopen(sPath.c_str(), "a");
  }
  Write("%s", _sHeading.pcStr());
  if (!_bTraced) {
    Write("    WARNING: No stack trace is available.\n");
  } else {
    bool bWriting = _sBeginAfter.wLength() == 0;
    for (uintptr_t wAddress : _vFrames) {
      std::vector<FrameInfo> vInfo;
      {
        std::lock_guard<std::mutex> lock(rSymbolMutex());
        if (g_pSymbolState) {
          // A return address points behind the call; the call itself lies before it.
          const uintptr_t wLookup = wAddress > 0 ? wAddress - 1 : wAddress;
          backtrace_pcinfo(g_pSymbolState, wLookup, &PcInfoCallback, &LookupErrorCallback, &vInfo);
          if (vInfo.empty()) vInfo.emplace_back();
          // The function the address lies in by the symbol table: its name is
          // fully qualified, which the debug information's plain name of a
          // function with internal linkage is not.
          std::string sSymbol;
          backtrace_syminfo(g_pSymbolState, wLookup, &SymInfoCallback, &LookupErrorCallback, &sSymbol);
          if (!sSymbol.empty()) vInfo.back().sFunction = sSymbol;
        } else {
          vInfo.emplace_back();
        }
      }
      for (const FrameInfo& rInfo : vInfo) {
        const std::string sFunction = rInfo.sFunction.empty() ? std::string(PC_NO_FUNCTION) : rInfo.sFunction;
        bool bSkip = false;
        for (const Strg& rPattern : _vSkipPatterns) {
          if (sFunction.find(rPattern.pcStr()) != std::string::npos) {
            bSkip = true;
            break;
          }
        }
        if (bWriting && !bSkip && !rInfo.sFile.empty() && rInfo.iLine > 0) {
          Write("    %s (%d): %s\n", rInfo.sFile.c_str(), rInfo.iLine, sFunction.c_str());
        }
        if (_sBeginAfter.wLength() > 0 && bIsFunction(sFunction, _sBeginAfter)) bWriting = true;
      }
    }
  }
  Write("%s", _sFooter.pcStr());
  if (_pFile) std::fclose(_pFile);
  _pFile = nullptr;
}

// ---------------------------------------------------------------------------
// SafeCallStack

__attribute__((noinline)) void SafeCallStack::Trace(uint32_t w4MaxDepth) {
  std::lock_guard<std::mutex> lock(rTraceMutex());
  if (_bTraced) {
    _vFrames.clear();
    _bTraced = false;
  }
  InitSymbols();

  // The first frame is this function's own; the trace starts with its caller.
  const size_t nWanted = w4MaxDepth == UINT32_MAX ? SIZE_MAX : static_cast<size_t>(w4MaxDepth) + 1;
  std::vector<void*> vBuffer(64);
  int n = 0;
  for (;;) {
    n = backtrace(vBuffer.data(), static_cast<int>(vBuffer.size()));
    if (static_cast<size_t>(n) < vBuffer.size() || vBuffer.size() >= nWanted || vBuffer.size() >= (1u << 20)) break;
    vBuffer.resize(vBuffer.size() * 2);
  }
  // Frames before the caller's (this function's own, and a wrapper of
  // backtrace such as a sanitizer's interceptor) are left out: the trace
  // starts at the frame that returns into the caller.
  size_t nFirst = 1;
  void* const pReturn = __builtin_return_address(0);
  for (size_t i = 0; i < static_cast<size_t>(n) && i < 4; ++i) {
    if (vBuffer[i] == pReturn) {
      nFirst = i;
      break;
    }
  }
  const size_t nTaken =
      nWanted == SIZE_MAX ? static_cast<size_t>(n) : std::min(static_cast<size_t>(n), nWanted + nFirst - 1);
  for (size_t i = nFirst; i < nTaken; ++i) _vFrames.push_back(reinterpret_cast<uintptr_t>(vBuffer[i]));
  _bTraced = true;
}
