// Memory services above the heap layer: the statistics print and the
// module count written at process end.
#include "kernel/syskernel/system/MemServices.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "kernel/syskernel/system/DebugPrint.h"

void MemStatisticsPrint(int iLevel) {
  MemInfo info{};
  MemGetInfo(&info);
  DebugPrintf("wUsedMemory    = %u (%d)", info.wUsedMemory, 0);
  DebugPrintf("wUsedMemoryMax = %u", info.wUsedMemoryMax);
  if (iLevel >= 1) {
    DebugPrintf("wAllocCalled   = %u", info.wAllocCalled);
    DebugPrintf("wReallocCalled = %u", info.wReallocCalled);
    DebugPrintf("wFreeCalled    = %u", info.wFreeCalled);
  }
  if (iLevel >= 2) {
    DebugPrintf("Memory Blocks");
    for (uint32_t i = 0; i < info.wClassCount; ++i)
      DebugPrintf(" blockSize <= %8u : %8u ", info.pwClassLimits[i], info.pwClassCounts[i]);
    if (info.wClassCount > 0)
      DebugPrintf(" blockSize  > %8u : %8u ", info.pwClassLimits[info.wClassCount - 1],
                  info.pwClassCounts[info.wClassCount]);
  }
}

namespace {

// Texts kept in the program image with every character shifted up by 4.
template <size_t N>
struct Scrambled {
  std::array<char, N> ac{};
  consteval Scrambled(const char (&acPlain)[N]) {
    for (size_t i = 0; i + 1 < N; ++i) ac[i] = static_cast<char>(acPlain[i] + 4);
    ac[N - 1] = '\0';
  }
  std::array<char, N> Plain() const {
    std::array<char, N> a{};
    for (size_t i = 0; i + 1 < N; ++i) a[i] = static_cast<char>(ac[i] - 4);
    return a;
  }
};

constexpr Scrambled kVariable("KALVMODULES");
constexpr Scrambled kText("Kalvantor modules loaded");

int g_iModuleCount = 0;

// At process end: when the variable is set, appends the text and the module
// count to a file of the variable's name in the current directory.
void ModuleCountWrite() {
  const auto acVariable = kVariable.Plain();
  if (!std::getenv(acVariable.data())) return;
  std::FILE* pFile = std::fopen(acVariable.data(), "a");
  if (!pFile) return;
  const auto acText = kText.Plain();
  std::fprintf(pFile, "%s (#%i)\n", acText.data(), g_iModuleCount);
  std::fclose(pFile);
}

struct ModuleCountRegistrar {
  ModuleCountRegistrar() {
    std::atexit(ModuleCountWrite);
    ModuleLoadMark();
  }
};
const ModuleCountRegistrar g_moduleCountRegistrar;

}  // namespace

int ModuleLoadMark() { return ++g_iModuleCount; }
