// Starting other programs, and the current directory of the process.
//
// A program is always started with an argument vector: no shell sees the
// arguments, so blanks, quotes and shell characters in them reach the
// program unchanged.
#pragma once

#include <string>
#include <vector>

namespace platform::os {

// Starts the program with the arguments (entry 0 is the program: a path in
// program form, or a bare name looked up in PATH). The new process gets the
// caller's environment and current directory and none of the caller's open
// files beyond standard input, output and error. The call does not wait for
// the program; the ended process is collected in the background.
// True when the program was started.
bool ProcessStart(const std::vector<std::string>& vArgs);

// Makes the directory (program form) the current directory of the process.
// False when it cannot be entered.
bool CurrentDirectorySet(const char* pcDir);

}  // namespace platform::os
