// The debug print (module "Print").
#include "kernel/syskernel/system/DebugPrint.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "kernel/syskernel/system/Logger.h"
#include "platform/heap/HeapKeeper.h"

namespace {

std::FILE* g_pPrintFile = nullptr;  // null: the debugger output (stderr)
bool g_bLookedUp = false;
uint32_t g_wDepth = 0;

constexpr size_t kFixedSize = 4096;

void LookUp() {
  if (g_bLookedUp) return;
  g_bLookedUp = true;
  const char* pcPath = std::getenv("PRINT");
  if (!pcPath || !*pcPath) return;
  g_pPrintFile = std::fopen(pcPath, "a");
  if (!g_pPrintFile)
    Logger::rGetLogger("XVexel.Kernel.SysKernel.System")
        .Log(LOG_WARNING, "Print - Initialize: cannot open print file #s#", pcPath);
}

void Out(const char* pcText) {
  if (g_pPrintFile) std::fputs(pcText, g_pPrintFile);
  else std::fputs(pcText, stderr);
}

// Formats into the fixed buffer or, for a longer text, a heap block of the
// exact size; calls the writer with the text.
template <class F>
void Formatted(const char* pcFormat, va_list args, F&& fWrite) {
  char acFixed[kFixedSize];
  va_list argsCopy;
  va_copy(argsCopy, args);
  const int iLen = std::vsnprintf(acFixed, sizeof acFixed, pcFormat, args);
  if (iLen < 0) {
    va_end(argsCopy);
    fWrite("");
    return;
  }
  if (static_cast<size_t>(iLen) < sizeof acFixed) {
    va_end(argsCopy);
    fWrite(acFixed);
    return;
  }
  const size_t wSize = static_cast<size_t>(iLen) + 1;
  char* pcBlock = static_cast<char*>(MemMalloc(wSize));
  if (!pcBlock) {
    va_end(argsCopy);
    throw std::bad_alloc();
  }
  std::vsnprintf(pcBlock, wSize, pcFormat, argsCopy);
  va_end(argsCopy);
  try {
    fWrite(pcBlock);
  } catch (...) {
    MemFree(pcBlock);
    throw;
  }
  MemFree(pcBlock);
}

void Tabs() {
  for (uint32_t i = 0; i < g_wDepth; ++i) Out("\t");
}

void Flush() {
  if (g_pPrintFile) std::fflush(g_pPrintFile);
}

}  // namespace

void DebugPrintf(const char* pcFormat, ...) {
  LookUp();
  va_list args;
  va_start(args, pcFormat);
  Formatted(pcFormat, args, [](const char* pcText) {
    Tabs();
    Out(pcText);
    Out("\n");
    Flush();
  });
  va_end(args);
}

void DebugPrintIndented(const char* pcFormat, ...) {
  LookUp();
  va_list args;
  va_start(args, pcFormat);
  Formatted(pcFormat, args, [](const char* pcText) {
    Tabs();
    Out(pcText);
    Flush();
  });
  va_end(args);
}

void DebugPrintRaw(const char* pcFormat, ...) {
  LookUp();
  va_list args;
  va_start(args, pcFormat);
  Formatted(pcFormat, args, [](const char* pcText) {
    Out(pcText);
    Flush();
  });
  va_end(args);
}

void DebugPrintIndent() { ++g_wDepth; }

void DebugPrintUnindent() {
  if (g_wDepth > 0) --g_wDepth;
}

void DebugDumpBegin(const char* pcTitle) {
  if (!pcTitle) return;
  DebugPrintf("%s", pcTitle);
  DebugPrintIndent();
}

void DebugDumpEnd(const char* pcTitle) {
  if (!pcTitle) return;
  DebugPrintUnindent();
  DebugPrintf("%s", "");
}

void DebugPrintReset() {
  if (g_pPrintFile) std::fclose(g_pPrintFile);
  g_pPrintFile = nullptr;
  g_bLookedUp = false;
  g_wDepth = 0;
}
