// Log handlers: where log records go.
//
// - LogFileHandler writes each record as a line into a log file. A handler
//   made with a file name opens it at once; one made without a file name
//   opens at its first record, with the "FileHandler.*" parameters of the
//   logger it is attached to (LogConfig.h).
// - LogMsgBoxHandler shows each record in the application's information,
//   warning or error box.
// - LogOutputDebugHandler writes each record to the debugger output (stderr).
#pragma once

#include <cstdio>

#include "kernel/syskernel/system/Logger.h"
#include "kernel/syskernel/system/Strg.h"

class LogFileHandler : public LogHandler {
 public:
  // Without a file name: nothing is opened until the first record.
  LogFileHandler();
  // Opens the file at once (see OpenFile), appending or truncating.
  LogFileHandler(const char* pcFileName, bool bAppend);
  ~LogFileHandler() override;

  // Opens the file of a handler made without a file name, once.
  void Open();
  // Opens the file at once (before Publish ever runs), then writes the
  // message and a line feed when the record passes the handler's level.
  void Publish(const LogRecord& rRecord) override;
  // Closes the file for good.
  void Close() override;
  void Flush() override;

  bool bIsOpen() const { return _pFile != nullptr; }
  const Strg& rPattern() const { return _sPattern; }
  // The full path of the file opened or tried (program form); empty before.
  const Strg& rFullPath() const { return _sFullPath; }

 private:
  // Expands the pattern, completes it to a full path (extension ".log",
  // the application's home directory) and opens it with a header.
  void OpenFile(const char* pcName);

  bool _bOpenTried;
  std::FILE* _pFile = nullptr;
  Strg _sPattern;
  Strg _sFullPath;
};

class LogMsgBoxHandler : public LogHandler {
 public:
  LogMsgBoxHandler() = default;
  // INFO and finer levels: the information box; WARNING: the warning box;
  // SEVERE: the error box; any other level is not shown.
  void Publish(const LogRecord& rRecord) override;
  void Close() override {}
  void Flush() override {}
};

class LogOutputDebugHandler : public LogHandler {
 public:
  // Writes the log header to the debugger output.
  LogOutputDebugHandler();
  // "[" level name "] " message "\n" to the debugger output.
  void Publish(const LogRecord& rRecord) override;
  void Close() override {}
  void Flush() override {}
};

// The debugger output of this platform: the text goes to stderr.
void DebuggerOutput(const char* pcText);
