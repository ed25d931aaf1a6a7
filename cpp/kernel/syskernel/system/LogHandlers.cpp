#include "kernel/syskernel/system/LogHandlers.h"

#include <string>

#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/FileName.h"
#include "kernel/syskernel/system/FileSys.h"
#include "kernel/syskernel/system/IniFile.h"
#include "kernel/syskernel/system/LogConfig.h"
#include "kernel/syskernel/system/LogStreams.h"
#include "kernel/syskernel/system/MsgBox.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"

namespace {

// The build and revision numbers of the program.
constexpr int I_PROGRAM_BUILD_NUMBER = 7830;
constexpr int I_PROGRAM_REVISION_NUMBER = 205;

bool bApplicationStarted() { return eApplicRunState() >= Starting; }

// The value of "DefaultUserDir" in the section "Program" of the application
// ini file, read once (empty when missing).
const Strg& rDefaultUserDir() {
  static const Strg* const pDir = new Strg(ApplicationIniStringGet("Program", "DefaultUserDir", ""));
  return *pDir;
}

// The directory of the program file with a trailing separator.
std::string ProgramDirectory() {
  std::string sDir = platform::os::ProgramPathText(platform::os::ProgramPath());
  const size_t wSlash = sDir.find_last_of('/');
  sDir.erase(wSlash == std::string::npos ? 0 : wSlash + 1);
  return sDir;
}

// The program file's full path with the extension ".log" in place of its own.
std::string DefaultLogFileName() {
  std::string sPath = platform::os::ProgramPathText(platform::os::ProgramPath());
  const size_t wSlash = sPath.find_last_of('/');
  const size_t wDot = sPath.find_last_of('.');
  if (wDot != std::string::npos && (wSlash == std::string::npos || wDot > wSlash)) sPath.erase(wDot);
  return sPath + ".log";
}

}  // namespace

void DebuggerOutput(const char* pcText) {
  if (!pcText) return;
  std::fputs(pcText, stderr);
  std::fflush(stderr);
}

// ---------------------------------------------------------------------------
// Shared handlers, pattern expansion and the log header

LogHandler* LogHandler::pDefaultFileHandler() {
  static LogHandler* const pHandler = [] {
    LogFileHandler* p = new LogFileHandler(DefaultLogFileName().c_str(), false);
    p->eSetLevel(LOG_ALL);
    return p;
  }();
  return pHandler;
}

LogHandler* LogHandler::pDefaultMsgBoxHandler() {
  static LogHandler* const pHandler = [] {
    LogMsgBoxHandler* p = new LogMsgBoxHandler;
    p->eSetLevel(LOG_ALL);
    return p;
  }();
  return pHandler;
}

LogHandler* LogHandler::pDefaultOutputDebugHandler() {
  static LogHandler* const pHandler = [] {
    LogOutputDebugHandler* p = new LogOutputDebugHandler;
    p->eSetLevel(LOG_ALL);
    return p;
  }();
  return pHandler;
}

Strg LogHandler::sReplaceSpecialCharacter(const char* pcPattern) {
  Strg sResult;
  if (!pcPattern) return sResult;
  for (const char* pc = pcPattern; *pc; ++pc) {
    if (*pc != '%') {
      // The program's separator is '/' already; '\' is turned into it when
      // the name is taken apart.
      sResult += *pc;
      continue;
    }
    const char cNext = pc[1];
    if (cNext == '\0') {
      Logger::rRoot().Severe("LogHandler::sReplaceSpecialCharacter: illegal case character #s#", "");
      sResult += '%';
      break;
    }
    ++pc;
    switch (cNext) {
      case 'h':
        if (bApplicationStarted()) {
          sResult += Applic::rDirHome().pcDirPath(true);
        } else {
          const Strg& rDir = rDefaultUserDir();
          Logger::rRoot().Warning("LogHandler::sReplaceSpecialCharacter: using default user dir #s#", rDir);
          sResult += rDir;
        }
        break;
      case 'p':
        sResult += ProgramDirectory().c_str();
        break;
      case 't':
        sResult += rSystemInfo().rTempDir.pcDirPath(true);
        break;
      case '%':
        sResult += '%';
        break;
      default: {
        const char acChar[2] = {cNext, '\0'};
        Logger::rRoot().Severe("LogHandler::sReplaceSpecialCharacter: illegal case character #s#", acChar);
        sResult += '%';
        sResult += cNext;
        break;
      }
    }
  }
  return sResult;
}

Strg LogHandler::sLogHeader() {
  const SystemTime now;
  char acLine[256];
  std::snprintf(acLine, sizeof acLine, "Logging started %02d.%02d.%04d %02d:%02d.%02d\n", now._w2Day, now._w2Month,
                now._w2Year + 1900, now._w2Hour, now._w2Minute, now._w2Second);
  Strg sHeader(acLine);
  const Applic* pApp = pApplic();
  if (bApplicationStarted() && pApp) {
    const char* pcName = pApp->pcApplicName();
    std::snprintf(acLine, sizeof acLine, "%s %d.%d (%d.%d)\n", pcName ? pcName : "",
                  static_cast<int>(pApp->rVersion().w2Major()), static_cast<int>(pApp->rVersion().w2Minor()),
                  static_cast<int>(I_PROGRAM_BUILD_NUMBER), static_cast<int>(I_PROGRAM_REVISION_NUMBER));
    sHeader += acLine;
  }
  return sHeader;
}

// ---------------------------------------------------------------------------
// LogFileHandler

LogFileHandler::LogFileHandler() : _bOpenTried(false) {}

LogFileHandler::LogFileHandler(const char* pcFileName, bool bAppend) : _bOpenTried(true), _sPattern(pcFileName) {
  _bAppend = bAppend;
  OpenFile(pcFileName);
}

LogFileHandler::~LogFileHandler() {
  if (_pFile) std::fclose(_pFile);
  _pFile = nullptr;
}

void LogFileHandler::Open() {
  if (_bOpenTried) return;
  _bOpenTried = true;
  if (!_pLogger) return;  // stays unopened for good

  const char* pcLogger = _pLogger->pcName();
  const Strg sPattern(LogConfig::pcGetString(pcLogger, "FileHandler.pattern", _sPattern));
  _eHandlerLevel = LogConfig::eGetLevel(pcLogger, "FileHandler.level", _eHandlerLevel);
  _bAppend = LogConfig::pcGetBool(pcLogger, "FileHandler.append", _bAppend);
  _bAutoFlush = LogConfig::pcGetBool(pcLogger, "FileHandler.autoFlush", _bAutoFlush);
  _sPattern = sPattern;

  if (sPattern.wLength() > 0) {
    OpenFile(sPattern);
  } else if (*pcLogger) {
    Strg sName(pcLogger);
    sName.RemoveChar('.');
    Logger::rRoot().Warning("LogFileHandler::Open - no file name pattern set, using Logger Name '#s#'", sName);
    OpenFile(sName);
  } else {
    // The flag stays set while the report is published, so that the report
    // cannot open again; the next record makes a new attempt.
    Logger::rRoot().Severe("LogFileHandler::Open - cannot open file (no file name pattern set)");
    _bOpenTried = false;
  }
}

void LogFileHandler::OpenFile(const char* pcName) {
  const Strg sExpanded = sReplaceSpecialCharacter(pcName);
  FileName file;
  Strg sFull(sExpanded);
  if (file.Set(sExpanded) == FileName::FILENAME_OK) {
    if (file.pcExt()[0] == '\0') file.SetExt(".log");
    if (file.pcDrive()[0] == '\0' && file.pcDir()[0] == '\0') file.SetDirPath(Applic::rDirHome().pcDirPath(true));
    sFull = file.pcFullPath();
  }
  _sFullPath = sFull;

  const std::string sSystemPath = platform::os::SystemPath(sFull.pcStr());
  _pFile = sSystemPath.empty() ? nullptr : std::fopen(sSystemPath.c_str(), _bAppend ? "a" : "w");
  if (!_pFile) {
    Logger::rRoot().Severe("LogFileHandler::Open - cannot open file #s# (open error)", sFull);
    return;
  }
  std::fputs(sLogHeader(), _pFile);
  std::fflush(_pFile);
}

void LogFileHandler::Publish(const LogRecord& rRecord) {
  Open();
  if (!_pFile) return;
  if (!bIsLoggable(rRecord._eLevel)) return;
  std::fputs(rRecord._sMessage, _pFile);
  std::fputc('\n', _pFile);
  if (_bAutoFlush) std::fflush(_pFile);
}

void LogFileHandler::Close() {
  if (_pFile) std::fclose(_pFile);
  _pFile = nullptr;
}

void LogFileHandler::Flush() {
  if (_pFile) std::fflush(_pFile);
}

// ---------------------------------------------------------------------------
// LogMsgBoxHandler

void LogMsgBoxHandler::Publish(const LogRecord& rRecord) {
  if (!bIsLoggable(rRecord._eLevel)) return;
  switch (rRecord._eLevel) {
    case LOG_FINEST:
    case LOG_FINER:
    case LOG_FINE:
    case LOG_CONFIG:
    case LOG_INFO:
      InfoMessage("#s#", rRecord._sMessage);
      break;
    case LOG_WARNING:
      WarningMessage("#s#", rRecord._sMessage);
      break;
    case LOG_SEVERE:
      ErrorMessage("#s#", rRecord._sMessage);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// LogOutputDebugHandler

LogOutputDebugHandler::LogOutputDebugHandler() { DebuggerOutput(sLogHeader()); }

void LogOutputDebugHandler::Publish(const LogRecord& rRecord) {
  if (!bIsLoggable(rRecord._eLevel)) return;
  Strg sLine("[");
  sLine += pcLogLevelName(rRecord._eLevel);
  sLine += "] ";
  sLine += rRecord._sMessage;
  sLine += "\n";
  DebuggerOutput(sLine);
}
