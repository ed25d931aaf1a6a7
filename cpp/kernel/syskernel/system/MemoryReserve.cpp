#include "kernel/syskernel/system/MemoryReserve.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/IniFile.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "platform/os/Process.h"

MSG_CONST(NewHandlerLowMemory,
          "!!! The program runs low on virtual memory !!!\n"
          "===================================\n\n"
          "Please save your work after the end of the currently running task and\n"
          "restart the application.\n\n"
          "You should not ignore this warning - if the rest of the available memory\n"
          "is consumed, the application will be terminated immediately!\n\n"
          "If the currently running task could not be finished, or the recommended\n"
          "saving operation fails, you have to resort to the last backup of your model.\n"
          "In this case only, it is recommended to increase the 'Memory' value found\n"
          "in the 'MemoryManager' section of file\n"
          "   #s# \n\n"
          "Please consult the documentation for any further questions.\n");
MSG_CONST(NewHandlerNoMemory, "!!! There is no more memory available !!!\nThe program will be terminated ...");

namespace {

constexpr uint64_t W8_RESERVE_UNIT = 1024000;   // bytes per unit of the "Memory" setting
constexpr size_t N_LAST_RESERVE = 2048000;      // bytes of the last reserve
constexpr int I_BUILD_NUMBER = 7830;
constexpr int I_BUILD_REVISION = 205;
constexpr size_t N_MESSAGE_MAX = 4095;

struct Reserve {
  void* p = nullptr;
  size_t n = 0;
};

constinit Reserve g_large;
constinit Reserve g_last;
constinit std::new_handler g_pfnSavedHandler = nullptr;
constinit bool g_bHandlerSaved = false;
// The thread that loaded the program: the one that runs the user interface.
const std::thread::id g_mainThread = std::this_thread::get_id();

// The one mutex of the two handler stages. Recursive, because a message
// shown by the first stage may itself run out of memory and enter the second.
std::recursive_mutex& rMutex() {
  static std::recursive_mutex* const pMutex = new std::recursive_mutex;  // used until the process ends
  return *pMutex;
}

// Reserves address space only: nothing is committed.
bool bReserve(Reserve& r, uint64_t w8Bytes) {
  const uint64_t w8Page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
  if (w8Bytes == 0 || w8Bytes > SIZE_MAX - w8Page) return false;
  const size_t n = static_cast<size_t>((w8Bytes + w8Page - 1) / w8Page * w8Page);
  void* p = ::mmap(nullptr, n, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return false;
  r.p = p;
  r.n = n;
  return true;
}

void Free(Reserve& r) {
  if (r.p) ::munmap(r.p, r.n);
  r = Reserve{};
}

void NoMemoryHandler();

void LowMemoryHandler() {
  std::lock_guard<std::recursive_mutex> lock(rMutex());
  if (!g_large.p) return;  // another thread has released it: try once more
  Free(g_large);
  std::set_new_handler(&NoMemoryHandler);
  const char* pcIni = ApplicationIniFileName();
  MemoryMessageShow(NewHandlerLowMemory, pcIni ? pcIni : "<application>.INI");
}

void NoMemoryHandler() {
  std::lock_guard<std::recursive_mutex> lock(rMutex());
  if (g_last.p) {
    Free(g_last);
    if (g_bHandlerSaved) std::set_new_handler(g_pfnSavedHandler);
    MemoryMessageShow(NewHandlerNoMemory, nullptr);
  }
  platform::os::ProcessEndImmediate(I_EXIT_CODE_NO_MEMORY);
}

void WriteAll(const char* pc, size_t n) {
  while (n > 0) {
    const ssize_t nDone = ::write(STDERR_FILENO, pc, n);
    if (nDone <= 0) return;
    pc += nDone;
    n -= static_cast<size_t>(nDone);
  }
}

}  // namespace

void MemoryReserveInstall() {
  std::lock_guard<std::recursive_mutex> lock(rMutex());
  if (g_large.p || g_last.p) MemoryReserveRelease();
  g_pfnSavedHandler = std::get_new_handler();
  g_bHandlerSaved = true;
  const int iUnits = ApplicationIniIntegerGet("MemoryManager", "Memory", 0);
  if (iUnits == 0) return;
  // A negative size, or one the address space cannot hold, fails.
  const bool bDone = iUnits > 0 && bReserve(g_last, N_LAST_RESERVE) &&
                     bReserve(g_large, static_cast<uint64_t>(iUnits) * W8_RESERVE_UNIT);
  if (bDone) {
    std::set_new_handler(&LowMemoryHandler);
  } else {
    MemoryReserveRelease();
  }
}

void MemoryReserveRelease() {
  std::lock_guard<std::recursive_mutex> lock(rMutex());
  Free(g_large);
  Free(g_last);
  if (g_bHandlerSaved) std::set_new_handler(g_pfnSavedHandler);
}

void MemoryReserveSizes(size_t& rnLarge, size_t& rnLast) {
  std::lock_guard<std::recursive_mutex> lock(rMutex());
  rnLarge = g_large.n;
  rnLast = g_last.n;
}

void MemoryMessageShow(const MsgConst& rText, const char* pcArgument) {
  // Formatted in fixed buffers: the heap may be exhausted.
  static char s_acTitle[300];
  static char s_acText[N_MESSAGE_MAX + 1];
  const Applic* pApp = pApplic();
  const char* pcName = pApp && pApp->pcApplicName() ? pApp->pcApplicName() : "";
  std::snprintf(s_acTitle, sizeof s_acTitle, "%s %d.%d", pcName, I_BUILD_NUMBER, I_BUILD_REVISION);

  const char* pcMsg = rText.pcMsg();
  const char* pcPlace = pcArgument ? std::strstr(pcMsg, "#s#") : nullptr;
  if (pcPlace) {
    std::snprintf(s_acText, sizeof s_acText, "%.*s %s%s", static_cast<int>(pcPlace - pcMsg), pcMsg, pcArgument,
                  pcPlace + 3);
  } else {
    std::snprintf(s_acText, sizeof s_acText, "%s", pcMsg);
  }

  WriteAll(s_acTitle, std::strlen(s_acTitle));
  WriteAll("\n", 1);
  WriteAll(s_acText, std::strlen(s_acText));
  WriteAll("\n", 1);

  // The application's boxes only on the thread that runs the user interface.
  Applic* pShow = pApplic();
  if (!pShow || std::this_thread::get_id() != g_mainThread) return;
  if (&rText == &NewHandlerLowMemory) {
    pShow->InfoShow(s_acText, 0, nullptr);
  } else {
    pShow->WarningShow(s_acText, 0, nullptr);
  }
}
