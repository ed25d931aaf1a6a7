// The memory reserve: an address-space safety net for out-of-memory
// situations.
//
// The key "Memory" of the section "MemoryManager" of the application ini file
// gives the size of a large reserve in units of 1,024,000 bytes (0: no
// reserve). Installed, the module keeps that much address space and a last
// reserve of 2,048,000 bytes reserved (never committed) and hangs a two-stage
// handler on the allocator (std::set_new_handler):
// 1. the first failed allocation releases the large reserve, warns the user
//    (NewHandlerLowMemory) and lets the allocation try once more;
// 2. the next failed allocation releases the last reserve, tells the user
//    (NewHandlerNoMemory) and ends the process at once with
//    I_EXIT_CODE_NO_MEMORY.
// The reserve counts against the process's address-space limit (RLIMIT_AS),
// so releasing it makes room for the allocations that follow.
#pragma once

#include <cstddef>

class MsgConst;

// Exit code of the process ended by the second stage.
inline constexpr int I_EXIT_CODE_NO_MEMORY = 14;

// Reads the setting and, when it is not 0 and both blocks can be reserved,
// installs the handler; else nothing stays reserved. Called first thing by the
// main entry.
void MemoryReserveInstall();
// Releases whichever reserve still exists and puts the handler back that was
// in force before MemoryReserveInstall.
void MemoryReserveRelease();
// The sizes in bytes of the reserves held now (0 for a released one).
void MemoryReserveSizes(size_t& rnLarge, size_t& rnLast);

// Shows a message of the reserve: the title is the application name with the
// build and revision numbers; "#s#" in the text becomes the argument preceded
// by a blank. The text goes to the standard error stream, and on the
// program's main thread also to the application's information box
// (NewHandlerLowMemory) or warning box (any other text).
void MemoryMessageShow(const MsgConst& rText, const char* pcArgument);

extern MsgConst NewHandlerLowMemory;
extern MsgConst NewHandlerNoMemory;
