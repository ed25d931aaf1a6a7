#include "platform/os/Process.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace platform::os {

namespace {
ProcessEndHook& Hook() {
  static ProcessEndHook pHook = nullptr;
  return pHook;
}
}  // namespace

void ProcessEnd(int iStatus) {
  if (ProcessEndHook pHook = Hook()) pHook(iStatus, false);
  std::exit(iStatus & 0xFF);
}

void ProcessAbort() {
  if (ProcessEndHook pHook = Hook()) pHook(134, true);
  std::abort();
}

void ProcessEndImmediate(int iStatus) {
  if (ProcessEndHook pHook = Hook()) pHook(iStatus, false);
  ::_exit(iStatus & 0xFF);
}

ProcessEndHook SetProcessEndHook(ProcessEndHook pHook) {
  ProcessEndHook pOld = Hook();
  Hook() = pHook;
  return pOld;
}

const std::string& ProgramPath() {
  static const std::string sPath = [] {
    char acBuf[PATH_MAX + 1];
    ssize_t n = ::readlink("/proc/self/exe", acBuf, PATH_MAX);
    return n > 0 ? std::string(acBuf, static_cast<size_t>(n)) : std::string();
  }();
  return sPath;
}

}  // namespace platform::os
