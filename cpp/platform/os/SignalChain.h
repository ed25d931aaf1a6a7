// The one SIGSEGV handler chain of the program.
//
// Libraries that must see memory faults first (page journaling of transaction
// spaces) register a fault filter here instead of installing a signal handler
// of their own. The chain's handler asks the filters in turn; the first one
// that answers true has handled the fault, and the faulting instruction runs
// again when the handler returns. A fault that no filter takes goes on to the
// action that was installed before the chain took the signal (a crash reporter,
// or the default action, which ends the process with SIGSEGV).
//
// A handler that must see faults after the filters (a crash reporter) installs
// itself with sigaction before the first filter is added.
#pragma once

#include <csignal>

namespace platform::os {

// Called inside the signal handler: must be async-signal-safe, allocate
// nothing and throw nothing. pContext is the ucontext_t of the fault.
using FaultFilter = bool (*)(int iSignal, siginfo_t* pInfo, void* pContext);

// Adds a filter. The first filter installs the chain's handler for SIGSEGV and
// remembers the action installed before. False when the filter is in the chain
// already, the chain is full or the handler cannot be installed.
bool AddFaultFilter(FaultFilter pFilter);

// Removes a filter; false when it is not in the chain. When the last filter
// goes, the earlier action is put back, but only while the chain's handler is
// still the one installed (whoever replaced it keeps the signal).
bool RemoveFaultFilter(FaultFilter pFilter);

// True while the chain's handler is installed for SIGSEGV.
bool FaultChainInstalled();

}  // namespace platform::os
