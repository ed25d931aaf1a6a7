// The call-stack tracer: captures the call stack of the current thread and
// appends it, resolved to source files, line numbers and function names from
// the program's own debug information, to a log file.
//
// Usage: construct with the output file; optionally SetBeginAfter (frames are
// written only after the frame of that function) and AddSkipPattern (frames
// whose function name contains the text are left out); Trace; Print.
// Frames without file and line information are not written, so the binaries
// need debug information (-g). A function inlined into another is reported as
// a frame of its own before the frame it was inlined into.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "kernel/syskernel/system/Strg.h"

class CallStack {
 public:
  // Output file path (program form; empty: no file) and whether the text
  // also goes to the debugger output.
  CallStack(const char* pcOutputFile, bool bDebugOutput);
  CallStack(const CallStack&) = delete;
  CallStack& operator=(const CallStack&) = delete;

  // Captures the stack of the calling thread, starting with the frame of the
  // caller of Trace; at most w4MaxDepth frames (UINT32_MAX: no limit). A
  // second trace replaces the first.
  virtual void Trace(uint32_t w4MaxDepth) = 0;
  virtual ~CallStack();

  void AddSkipPattern(const char* pcPattern);
  // The function after whose frame writing begins. The name is compared with
  // the frame's function name up to its parameter list.
  void SetBeginAfter(const char* pcFunction);
  // Appends heading, frames ("    file (line): function") and footer to the
  // output file.
  void Print();

  bool bTraced() const { return _bTraced; }
  size_t nFrames() const { return _vFrames.size(); }

  // The symbol search path: the program's directory, the current directory,
  // "_NT_SYMBOL_PATH" and "_NT_ALT_SYMBOL_PATH", joined with ';', without '"'.
  // Symbols are found through the binaries' own debug information; the path
  // is kept for the record only.
  static Strg sSymbolSearchPath();

 protected:
  // Prepares the symbol lookup once per process; a failure is written as a
  // warning and the next call tries again.
  void InitSymbols();
  // Formats into a buffer of 2048 characters (longer texts are cut) and
  // writes to the open output file and, when asked, the debugger output.
  void Write(const char* pcFormat, ...) __attribute__((format(printf, 2, 3)));

  bool _bTraced = false;
  std::vector<uintptr_t> _vFrames;  // return addresses, innermost first
  Strg _sOutputFile;
  bool _bDebugOutput;
  std::FILE* _pFile = nullptr;  // while Print runs
  Strg _sHeading;
  Strg _sFooter;
  Strg _sBeginAfter;
  std::vector<Strg> _vSkipPatterns;
};

// Captures with the unwinder of the platform (glibc's backtrace); file,
// line and function names come from the debug information through
// libbacktrace.
class SafeCallStack : public CallStack {
 public:
  SafeCallStack(const char* pcOutputFile, bool bDebugOutput) : CallStack(pcOutputFile, bDebugOutput) {}
  void Trace(uint32_t w4MaxDepth) override;
};
