#include "kernel/syskernel/system/LogConfig.h"

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/LogHandlers.h"
#include "kernel/syskernel/system/XStr.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"

namespace {

using ConfigMap = std::map<std::string, std::string>;

// Created on first use and never destroyed: loggers read it while the
// process ends.
ConfigMap& rConfigMap() {
  static ConfigMap* const pMap = new ConfigMap;
  return *pMap;
}

std::string Key(const char* pcLogger, const char* pcParameter) {
  std::string s(pcLogger ? pcLogger : "");
  s += '.';
  s += pcParameter ? pcParameter : "";
  return s;
}

bool bIsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string Trimmed(std::string_view s) {
  size_t wBegin = 0;
  size_t wEnd = s.size();
  while (wBegin < wEnd && bIsWhite(s[wBegin])) ++wBegin;
  while (wEnd > wBegin && bIsWhite(s[wEnd - 1])) --wEnd;
  return std::string(s.substr(wBegin, wEnd - wBegin));
}

std::vector<std::string> Split(const std::string& s, char cSep) {
  std::vector<std::string> v;
  size_t wStart = 0;
  for (;;) {
    const size_t wPos = s.find(cSep, wStart);
    if (wPos == std::string::npos) {
      v.push_back(s.substr(wStart));
      return v;
    }
    v.push_back(s.substr(wStart, wPos - wStart));
    wStart = wPos + 1;
  }
}

// The words that may stand before the last part of a key.
constexpr const char* A_HANDLER_WORDS[] = {
    "FileHandler",        "DefaultFileHandler",        "MsgBoxHandler",
    "DefaultMsgBoxHandler", "OutputDebugHandler",      "DefaultOutputDebugHandler",
};

bool bIsHandlerWord(const std::string& s) {
  for (const char* pc : A_HANDLER_WORDS) {
    if (s == pc) return true;
  }
  return false;
}

constexpr const char* A_PARAMETERS[] = {
    "level",           "useParentHandler",      "handler",           "FileHandler.pattern",
    "FileHandler.autoFlush", "FileHandler.level", "FileHandler.append",
};

bool bIsKnownParameter(const std::string& s) {
  for (const char* pc : A_PARAMETERS) {
    if (s == pc) return true;
  }
  return false;
}

// Splits a key into logger name and parameter.
void KeySplit(const std::string& sKey, std::string& rsLogger, std::string& rsParameter) {
  const std::vector<std::string> vParts = Split(sKey, '.');
  size_t nLoggerParts = vParts.size() - 1;
  if (vParts.size() >= 2 && bIsHandlerWord(vParts[vParts.size() - 2])) {
    rsParameter = vParts[vParts.size() - 2] + "." + vParts.back();
    nLoggerParts = vParts.size() - 2;
  } else {
    rsParameter = vParts.back();
  }
  rsLogger.clear();
  for (size_t i = 0; i < nLoggerParts; ++i) {
    if (i > 0) rsLogger += '.';
    rsLogger += vParts[i];
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// LogConfig

void LogConfig::Set(const char* pcLogger, const char* pcParameter, const char* pcValue) {
  rConfigMap()[Key(pcLogger, pcParameter)] = pcValue ? pcValue : "";
}

const char* LogConfig::pcGet(const char* pcLogger, const char* pcParameter) {
  const ConfigMap& rMap = rConfigMap();
  auto it = rMap.find(Key(pcLogger, pcParameter));
  return it == rMap.end() ? nullptr : it->second.c_str();
}

const char* LogConfig::pcGetString(const char* pcLogger, const char* pcParameter, const char* pcDefault) {
  const char* pc = pcGet(pcLogger, pcParameter);
  return pc ? pc : pcDefault;
}

LogLevel LogConfig::eGetLevel(const char* pcLogger, const char* pcParameter, LogLevel eDefault) {
  const char* pc = pcGet(pcLogger, pcParameter);
  return pc ? eLogLevelFromName(pc) : eDefault;
}

bool LogConfig::pcGetBool(const char* pcLogger, const char* pcParameter, bool bDefault) {
  const char* pc = pcGet(pcLogger, pcParameter);
  if (!pc) return bDefault;
  if (XStrICmp(pc, "true") == 0) return true;
  if (XStrICmp(pc, "false") == 0) return false;
  Logger::rRoot().Warning("LogConfig::pcGetBool : #s# not a boolean value, returning default", pc);
  return bDefault;
}

void LogConfig::PrintAll() {
  const ConfigMap& rMap = rConfigMap();
  DebugPrintf("LogConfig Parameter:");
  DebugPrintIndent();
  for (const auto& [sKey, sValue] : rMap) DebugPrintf("%s = %s", sKey.c_str(), sValue.c_str());
  DebugPrintUnindent();
}

void LogConfig::Clear() { rConfigMap().clear(); }

// ---------------------------------------------------------------------------
// Reading the configuration

Strg sLogConfigFileName() {
  std::string sDir = platform::os::ProgramPathText(platform::os::ProgramPath());
  const size_t wSlash = sDir.find_last_of('/');
  sDir.erase(wSlash == std::string::npos ? 0 : wSlash + 1);
  return Strg(sDir + "Logger.config");
}

bool LogConfigReadFile(const char* pcPath) {
  const std::string sSystemPath = platform::os::SystemPath(pcPath);
  if (sSystemPath.empty()) return false;
  std::FILE* pFile = std::fopen(sSystemPath.c_str(), "r");
  if (!pFile) return false;

  // Lines are read in pieces of at most 1023 characters; each piece counts
  // as a line of its own.
  char acLine[1024];
  int32_t iLineNo = 0;
  while (std::fgets(acLine, sizeof acLine, pFile)) {
    ++iLineNo;
    if (acLine[0] == '#' || acLine[0] == '\0' || acLine[0] == '\n') continue;
    const std::string_view sLine(acLine);
    const size_t wEq = sLine.find('=');
    if (wEq == std::string_view::npos) continue;
    const std::string sKey = Trimmed(sLine.substr(0, wEq));
    const std::string sValue = Trimmed(sLine.substr(wEq + 1));
    if (sKey.empty()) continue;

    std::string sLogger;
    std::string sParameter;
    KeySplit(sKey, sLogger, sParameter);
    if (bIsKnownParameter(sParameter)) {
      Logger::SetConfigParameter(Logger::rGetLogger(sLogger.c_str()), sParameter.c_str(), sValue.c_str());
    } else {
      Logger::rRoot().Severe("Logger::ReadConfigFile - unknown parameter in line #i# : [#s#] #s# = #s#", iLineNo,
                             sLogger, sParameter, sValue);
    }
  }
  std::fclose(pFile);
  return true;
}

// ---------------------------------------------------------------------------
// Applying a parameter

void Logger::SetConfigParameter(Logger& rLogger, const char* pcParameter, const char* pcValue) {
  const char* pcName = rLogger.pcName();
  const std::string sParameter(pcParameter ? pcParameter : "");
  const char* pcVal = pcValue ? pcValue : "";
  rRoot().Config("Logger::SetConfigParameter: #s# - #s# = '#s#'", pcName, sParameter, pcVal);
  if (!bIsKnownParameter(sParameter)) return;

  if (sParameter == "level") {
    rLogger.eSetLevel(eLogLevelFromName(pcVal));
  } else if (sParameter == "useParentHandler") {
    if (XStrICmp(pcVal, "false") == 0) {
      rLogger.bSetUseParentHandlers(false);
    } else if (XStrICmp(pcVal, "true") == 0) {
      rLogger.bSetUseParentHandlers(true);
    } else {
      rRoot().Severe("Logger::SetConfigParameter - illegal boolean value #s# ignored", pcVal);
    }
  } else if (sParameter == "handler") {
    for (const std::string& sPart : Split(pcVal, ',')) {
      const std::string sType = Trimmed(sPart);
      if (sType == "FileHandler") {
        // Lives as long as the process: the configuration owns it.
        rLogger.AddHandler(new LogFileHandler);
      } else if (sType == "DefaultFileHandler") {
        rLogger.AddHandler(LogHandler::pDefaultFileHandler());
      } else if (sType == "DefaultMsgBoxHandler") {
        rLogger.AddHandler(LogHandler::pDefaultMsgBoxHandler());
      } else if (sType == "DefaultOutputDebugHandler") {
        rLogger.AddHandler(LogHandler::pDefaultOutputDebugHandler());
      } else {
        rRoot().Severe("Logger::SetConfigParameter - unknown Handler Type #s# ignored", sType);
      }
    }
  }
  // The FileHandler.* parameters take effect when a file handler opens.
  LogConfig::Set(pcName, sParameter.c_str(), pcVal);
}
