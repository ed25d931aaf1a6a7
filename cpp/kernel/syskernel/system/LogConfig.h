// The logging configuration: the file "Logger.config" beside the program and
// the parameter store that keeps what it said.
//
// Each line "key = value" addresses a logger and a parameter: the parameter
// is the last part of the dotted key, or the last two parts when the
// second-to-last is a handler word ("FileHandler", ...); the logger name is
// what stands before it (a key of one part addresses the root logger).
// Known parameters: "level", "useParentHandler", "handler" and the four
// "FileHandler.*" parameters, which file handlers read when they open.
#pragma once

#include "kernel/syskernel/system/Logger.h"
#include "kernel/syskernel/system/Strg.h"

// The parameter store: one process-wide ordered map from "logger.parameter"
// to the value text (the root logger's keys begin with the dot). The last
// value stored for a key wins; parameters are not inherited from ancestors.
class LogConfig {
 public:
  static void Set(const char* pcLogger, const char* pcParameter, const char* pcValue);
  // The stored value, or null.
  static const char* pcGet(const char* pcLogger, const char* pcParameter);
  // The stored value, or the default.
  static const char* pcGetString(const char* pcLogger, const char* pcParameter, const char* pcDefault);
  // The stored value read as a level name (unknown names give INFO), or the default.
  static LogLevel eGetLevel(const char* pcLogger, const char* pcParameter, LogLevel eDefault);
  // "true" or "false" in any case; any other stored value is reported as a
  // WARNING and gives the default, as does a missing value.
  static bool pcGetBool(const char* pcLogger, const char* pcParameter, bool bDefault);
  // Debug print of every entry in key order.
  static void PrintAll();
  // Empties the store (the reset point of the tests).
  static void Clear();
};

// The path of the configuration file: "Logger" + ".config" in the directory
// of the program file (program form).
Strg sLogConfigFileName();

// Reads and applies a logging configuration file (program path). False when
// the file cannot be opened; nothing is reported then.
bool LogConfigReadFile(const char* pcPath);
