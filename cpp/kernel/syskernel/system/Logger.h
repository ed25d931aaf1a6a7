// The logger tree.
//
// A module asks for the logger of a dotted name once, keeps the reference in a
// static and logs #-placeholder messages with a level through it. A logger
// hands each accepted message as a LogRecord to its own handlers and then, as
// far as its settings allow, to the handlers of its ancestors. Loggers are
// never destroyed.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kernel/syskernel/system/MsgForm.h"
#include "kernel/syskernel/system/Strg.h"

// Levels: larger means more important.
enum LogLevel : int32_t {
  LOG_ALL = -32000,
  LOG_FINEST = 300,
  LOG_FINER = 400,
  LOG_FINE = 500,
  LOG_CONFIG = 700,
  LOG_INFO = 800,
  LOG_WARNING = 900,
  LOG_SEVERE = 1000,
  LOG_OFF = 32000,
  LOG_PARENT = 32001,  // the level is taken from the parent
};
// Level of a new root logger and of every new handler.
inline constexpr LogLevel LOG_DEFAULT_LEVEL = LOG_INFO;

// "OFF", "SEVERE", ..., "ALL", "_PARENT"; "<unknown>" for any other value.
const char* pcLogLevelName(LogLevel eLevel);
// The level of an exact (case-sensitive) name "OFF" ... "ALL"; anything else gives INFO.
LogLevel eLogLevelFromName(const char* pcName);

struct LogRecord {
  LogLevel _eLevel;
  Strg _sMessage;
};

class Logger;

// Base of all log handlers. Records below the handler's level are ignored by
// the handler itself. A handler is owned by whoever created it; its destructor
// detaches it from its logger.
class LogHandler {
 public:
  LogHandler() = default;
  LogHandler(const LogHandler&) = delete;
  LogHandler& operator=(const LogHandler&) = delete;
  virtual ~LogHandler();
  virtual void Publish(const LogRecord& rRecord) = 0;
  virtual void Close() = 0;
  virtual void Flush() = 0;

  LogLevel eGetLevel() const { return _eHandlerLevel; }
  // Sets the level; returns the previous one.
  LogLevel eSetLevel(LogLevel eLevel);
  Logger* pLogger() const { return _pLogger; }
  bool bAutoFlush() const { return _bAutoFlush; }
  bool bAppend() const { return _bAppend; }

  // The shared handlers named in the logging configuration (LogHandlers.cpp):
  // created on first request with level ALL, never destroyed.
  static LogHandler* pDefaultFileHandler();
  static LogHandler* pDefaultMsgBoxHandler();
  static LogHandler* pDefaultOutputDebugHandler();
  // Expands %h (home directory), %p (program directory), %t (temporary
  // directory) and %% in a log file name pattern.
  static Strg sReplaceSpecialCharacter(const char* pcPattern);
  // The header written at the top of every log.
  static Strg sLogHeader();

 protected:
  bool bIsLoggable(LogLevel eLevel) const { return eLevel >= _eHandlerLevel; }

  LogLevel _eHandlerLevel = LOG_DEFAULT_LEVEL;
  Logger* _pLogger = nullptr;
  bool _bAutoFlush = true;
  bool _bAppend = false;

  friend class Logger;
};

class Logger {
 public:
  // Null or empty name: the root logger. Otherwise the logger of exactly that
  // name, created with all missing ancestors on first request. The first call
  // creates the root and reads the logging configuration.
  static Logger& rGetLogger(const char* pcName = nullptr);
  static Logger& rRoot() { return rGetLogger(nullptr); }

  // Logs at a level; nothing is formatted when the level is not loggable.
  template <class... A>
  void Log(LogLevel eLevel, const char* pcFormat, const A&... args) {
    if (!bIsLoggable(eLevel)) return;
    const auto a = MsgArgsMake(args...);
    LogA(eLevel, pcFormat, a.data(), a.size());
  }
  template <class... A> void Severe(const char* f, const A&... a) { Log(LOG_SEVERE, f, a...); }
  template <class... A> void Warning(const char* f, const A&... a) { Log(LOG_WARNING, f, a...); }
  template <class... A> void Info(const char* f, const A&... a) { Log(LOG_INFO, f, a...); }
  template <class... A> void Config(const char* f, const A&... a) { Log(LOG_CONFIG, f, a...); }
  template <class... A> void Fine(const char* f, const A&... a) { Log(LOG_FINE, f, a...); }
  template <class... A> void Finer(const char* f, const A&... a) { Log(LOG_FINER, f, a...); }
  template <class... A> void Finest(const char* f, const A&... a) { Log(LOG_FINEST, f, a...); }

  // The same on a logger that may be missing (null: the root logger).
  template <class... A>
  static void LogTo(Logger* pLogger, LogLevel eLevel, const char* pcFormat, const A&... args) {
    (pLogger ? *pLogger : rRoot()).Log(eLevel, pcFormat, args...);
  }

  // Cores: level test, formatting, publishing.
  void LogA(LogLevel eLevel, const char* pcFormat, const MsgArg* pArgs, size_t nArgs);
  void LogV(LogLevel eLevel, const char* pcFormat, va_list args);

  // True when the level is at or above the effective level.
  bool bIsLoggable(LogLevel eLevel) const { return eLevel >= eGetLevel(); }
  // Effective level: the own level, or the nearest ancestor's when _PARENT.
  LogLevel eGetLevel() const;
  // Effective level of a logger that may be missing: the root's own level, or
  // the default level when there is no root yet.
  static LogLevel eGetLevelOf(const Logger* pLogger);
  LogLevel eGetOwnLevel() const { return _eLevel; }
  LogLevel eSetLevel(LogLevel eLevel);
  // Changes with every level set and every logger made: an effective level
  // kept beside the stamp it was read at is still valid while the stamp is
  // the same.
  static uint32_t w4LevelStamp();
  bool bSetUseParentHandlers(bool bUse);
  bool bUseParentHandlers() const { return _eUseParentHandlers; }

  void AddHandler(LogHandler* pHandler);
  void RemoveHandler(LogHandler* pHandler);
  size_t nHandlers() const { return _vHandlers.size(); }
  LogHandler* pHandler(size_t i) const { return _vHandlers[i]; }

  // Publishes a finished text: records to a non-root logger are dropped before
  // the application has started.
  void Publish(LogLevel eLevel, const char* pcText);
  static void PublishTo(Logger* pLogger, LogLevel eLevel, const char* pcText);
  void PublishRecord(const LogRecord& rRecord);

  const Strg& rName() const { return _sName; }
  const char* pcName() const { return _sName; }
  Logger* pParent() const { return _pParentLogger; }

  // Debug print of all loggers in name order.
  static void PrintAll();
  // Reads and applies the logging configuration file (once, on creation of the root).
  static void ReadConfigFile();
  // Applies one configuration parameter to a logger and stores it in the
  // parameter store (LogConfig.cpp).
  static void SetConfigParameter(Logger& rLogger, const char* pcParameter, const char* pcValue);
  // Calls the function for every logger, in name order.
  static void ForEach(void (*pfnVisit)(Logger& rLogger, void* pData), void* pData);

  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

 private:
  Logger(Logger* pParent, const char* pcName, LogLevel eLevel);
  ~Logger() = default;

  Logger* _pParentLogger;
  LogLevel _eLevel;
  Strg _sName;
  bool _eUseParentHandlers = true;
  std::vector<LogHandler*> _vHandlers;
};
