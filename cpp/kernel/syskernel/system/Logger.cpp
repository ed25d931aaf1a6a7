#include "kernel/syskernel/system/Logger.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <string>

#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/LogConfig.h"

namespace {

std::atomic<uint32_t>& rLevelStamp() {
  static std::atomic<uint32_t> s_w4{0};
  return s_w4;
}

void LevelStampBump() { rLevelStamp().fetch_add(1, std::memory_order_relaxed); }

using LoggerMap = std::map<std::string, Logger*>;

// Every logger by name, the root under the empty name. Never destroyed:
// loggers are used while the process ends.
LoggerMap& rLoggerMap() {
  static LoggerMap* const pMap = new LoggerMap;
  return *pMap;
}

constinit Logger* g_pRootLogger = nullptr;

struct LevelName {
  LogLevel eLevel;
  const char* pcName;
};
constexpr LevelName A_LEVEL_NAMES[] = {
    {LOG_OFF, "OFF"},     {LOG_SEVERE, "SEVERE"}, {LOG_WARNING, "WARNING"}, {LOG_INFO, "INFO"},
    {LOG_CONFIG, "CONFIG"}, {LOG_FINE, "FINE"},   {LOG_FINER, "FINER"},     {LOG_FINEST, "FINEST"},
    {LOG_ALL, "ALL"},
};

// The parent of a dotted name: split at every '.', drop the last part and the
// empty parts, join the rest with '.'.
std::string ParentName(const std::string& sName) {
  std::string sParent;
  size_t wStart = 0;
  for (;;) {
    const size_t wDot = sName.find('.', wStart);
    if (wDot == std::string::npos) break;  // the last part is dropped
    if (wDot > wStart) {
      if (!sParent.empty()) sParent += '.';
      sParent.append(sName, wStart, wDot - wStart);
    }
    wStart = wDot + 1;
  }
  return sParent;
}

}  // namespace

const char* pcLogLevelName(LogLevel eLevel) {
  for (const LevelName& r : A_LEVEL_NAMES) {
    if (r.eLevel == eLevel) return r.pcName;
  }
  if (eLevel == LOG_PARENT) return "_PARENT";
  return "<unknown>";
}

LogLevel eLogLevelFromName(const char* pcName) {
  if (pcName) {
    for (const LevelName& r : A_LEVEL_NAMES) {
      if (std::strcmp(r.pcName, pcName) == 0) return r.eLevel;
    }
  }
  return LOG_INFO;
}

// ---------------------------------------------------------------------------
// LogHandler

LogHandler::~LogHandler() {
  if (_pLogger) _pLogger->RemoveHandler(this);
}

LogLevel LogHandler::eSetLevel(LogLevel eLevel) {
  const LogLevel eOld = _eHandlerLevel;
  _eHandlerLevel = eLevel;
  return eOld;
}

// ---------------------------------------------------------------------------
// Logger

Logger::Logger(Logger* pParent, const char* pcName, LogLevel eLevel)
    : _pParentLogger(pParent), _eLevel(eLevel), _sName(pcName) {
  LevelStampBump();
}

Logger& Logger::rGetLogger(const char* pcName) {
  if (!g_pRootLogger) {
    Logger* pRoot = new Logger(nullptr, "", LOG_DEFAULT_LEVEL);
    g_pRootLogger = pRoot;
    rLoggerMap()[std::string()] = pRoot;
    pRoot->Finer("Logger::rGetLogger: Root Logger created and added to map");
    ReadConfigFile();
  }
  if (!pcName || !*pcName) return *g_pRootLogger;

  const std::string sName(pcName);
  LoggerMap& rMap = rLoggerMap();
  if (auto it = rMap.find(sName); it != rMap.end()) return *it->second;

  const std::string sParent = ParentName(sName);
  Logger& rParent = rGetLogger(sParent.c_str());
  Logger* pLogger = new Logger(&rParent, pcName, LOG_PARENT);
  rMap[sName] = pLogger;
  g_pRootLogger->Finer("Logger::rGetLogger: new Logger created and added to map: '#s#' (parent: '#s#')",
                       pcName, rParent.pcName());
  return *pLogger;
}

void Logger::LogA(LogLevel eLevel, const char* pcFormat, const MsgArg* pArgs, size_t nArgs) {
  if (!bIsLoggable(eLevel)) return;
  Strg sText;
  MsgFormA(sText, pcFormat, pArgs, nArgs);
  Publish(eLevel, sText);
}

void Logger::LogV(LogLevel eLevel, const char* pcFormat, va_list args) {
  if (!bIsLoggable(eLevel)) return;
  Strg sText;
  MsgFormV(sText, pcFormat, args);
  Publish(eLevel, sText);
}

LogLevel Logger::eGetLevel() const {
  const Logger* p = this;
  while (p && p->_eLevel == LOG_PARENT) p = p->_pParentLogger;
  return p ? p->_eLevel : LOG_DEFAULT_LEVEL;
}

LogLevel Logger::eGetLevelOf(const Logger* pLogger) {
  if (pLogger) return pLogger->eGetLevel();
  return g_pRootLogger ? g_pRootLogger->_eLevel : LOG_DEFAULT_LEVEL;
}

uint32_t Logger::w4LevelStamp() { return rLevelStamp().load(std::memory_order_relaxed); }

LogLevel Logger::eSetLevel(LogLevel eLevel) {
  LevelStampBump();
  const LogLevel eOld = _eLevel;
  // The root has no parent to inherit from.
  _eLevel = (eLevel == LOG_PARENT && !_pParentLogger) ? LOG_DEFAULT_LEVEL : eLevel;
  return eOld;
}

bool Logger::bSetUseParentHandlers(bool bUse) {
  const bool bOld = _eUseParentHandlers;
  _eUseParentHandlers = bUse;
  return bOld;
}

void Logger::AddHandler(LogHandler* pHandler) {
  if (!pHandler) return;
  if (pHandler->_pLogger) {
    rRoot().Severe("Logger::AddHandler - handler already connected to a logger");
    return;
  }
  _vHandlers.push_back(pHandler);
  pHandler->_pLogger = this;
}

void Logger::RemoveHandler(LogHandler* pHandler) {
  auto it = std::find(_vHandlers.begin(), _vHandlers.end(), pHandler);
  if (it == _vHandlers.end()) {
    rRoot().Warning("Logger::RemoveHandler - handler not found");
    return;
  }
  _vHandlers.erase(it);
  pHandler->_pLogger = nullptr;
}

void Logger::Publish(LogLevel eLevel, const char* pcText) {
  // Before the application has started only the root logger publishes.
  if (this != g_pRootLogger && eApplicRunState() < Starting) return;
  LogRecord record{eLevel, Strg(pcText)};
  PublishRecord(record);
}

void Logger::PublishTo(Logger* pLogger, LogLevel eLevel, const char* pcText) {
  (pLogger ? *pLogger : rRoot()).Publish(eLevel, pcText);
}

void Logger::PublishRecord(const LogRecord& rRecord) {
  Logger* pLogger = this;
  for (;;) {
    // By index: a handler may attach or detach handlers while it publishes.
    for (size_t i = 0; i < pLogger->_vHandlers.size(); ++i) pLogger->_vHandlers[i]->Publish(rRecord);
    if (!pLogger->_eUseParentHandlers) return;
    Logger* pParent = pLogger->_pParentLogger;
    if (!pParent) return;
    if (pParent->eGetLevel() > rRecord._eLevel) return;
    pLogger = pParent;
  }
}

void Logger::PrintAll() {
  rRoot();
  DebugPrintf("List of all Logger Objects:");
  DebugPrintIndent();
  for (const auto& [sName, pLogger] : rLoggerMap()) {
    DebugPrintf("_sName              = '%s'", pLogger->pcName());
    DebugPrintf("_eLevel             = %s", pcLogLevelName(pLogger->_eLevel));
    DebugPrintf("_eUseParentHandlers = %s", pLogger->_eUseParentHandlers ? "true" : "false");
    if (!pLogger->_vHandlers.empty()) {
      DebugPrintf("# of Handlers       = %d", static_cast<int>(pLogger->_vHandlers.size()));
    }
    if (pLogger->_pParentLogger) DebugPrintf("_pParentLogger      = '%s'", pLogger->_pParentLogger->pcName());
    DebugPrintf("%s", "");
  }
  DebugPrintUnindent();
}

void Logger::ReadConfigFile() {
  // "Logger.config" beside the program; a missing file leaves the defaults.
  LogConfigReadFile(sLogConfigFileName());
}

void Logger::ForEach(void (*pfnVisit)(Logger& rLogger, void* pData), void* pData) {
  rRoot();
  for (const auto& [sName, pLogger] : rLoggerMap()) pfnVisit(*pLogger, pData);
}
