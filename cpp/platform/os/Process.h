// Process-level services: the one way the process ends, and the program's own path.
#pragma once

#include <string>

namespace platform::os {

// Every way the program ends goes through here. The hook (set by tests)
// is called first with the status; when it returns, the process ends with
// std::exit (static destructors run) and the low 8 bits of the status.
[[noreturn]] void ProcessEnd(int iStatus);

// Ends the process at once without running static destructors (the abort
// of the application and the low-memory handler). Also goes through the hook.
[[noreturn]] void ProcessAbort();

// Ends the process at once with the status: no exit functions, no static
// destructors, no clean-up (the last resort when no memory is left). Also
// goes through the hook.
[[noreturn]] void ProcessEndImmediate(int iStatus);

using ProcessEndHook = void (*)(int iStatus, bool bAbort);
// Installs a hook that sees every process end before it happens; returns the
// previous hook. A hook may throw (tests turn a process end into an exception).
ProcessEndHook SetProcessEndHook(ProcessEndHook pHook);

// Full path of the running program (UTF-8, from /proc/self/exe). Usable during
// static initialisation; empty when it cannot be read.
const std::string& ProgramPath();

}  // namespace platform::os
