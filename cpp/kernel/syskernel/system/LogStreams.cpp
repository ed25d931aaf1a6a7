#include "kernel/syskernel/system/LogStreams.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/BStream.h"
#include "kernel/syskernel/system/Logger.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/system/XError.h"

namespace {

constinit LogStreams* g_pInstance = nullptr;

struct JournalInfo {
  const char* pcLogger;
  const char* pcTag;  // follows the number
};
constexpr JournalInfo A_JOURNALS[] = {
    {"LogStreams.Event", ") E: "},         {"LogStreams.Event.Command", ") C: "},
    {"LogStreams.Event.Point", ") P: "},   {"LogStreams.Event.Slct", ") S: "},
    {"LogStreams.Event.SkB", ") B: "},     {"LogStreams.Read", ") R: "},
    {"LogStreams.Write", ") W: "},         {"LogStreams.Macro", " : "},
};
constexpr int I_JOURNALS = static_cast<int>(sizeof A_JOURNALS / sizeof A_JOURNALS[0]);

bool bJournalValid(LogJournal eJournal) { return eJournal >= 0 && eJournal < I_JOURNALS; }

// The journal loggers, obtained once and kept.
Logger& rLoggerOf(LogJournal eJournal) {
  static Logger* apLoggers[I_JOURNALS] = {};
  Logger*& rp = apLoggers[eJournal];
  if (!rp) rp = &Logger::rGetLogger(A_JOURNALS[eJournal].pcLogger);
  return *rp;
}

// The journal loggers exist from program load on, like every logger that a
// module keeps in a static.
const bool g_bJournalLoggersMade = [] {
  for (int i = 0; i < I_JOURNALS; ++i) rLoggerOf(static_cast<LogJournal>(i));
  return true;
}();

// "(" number tag text, logged at FINE with "#s#" so that '#' in the text
// stays as it is.
void LineWrite(LogJournal eJournal, uint32_t w4Number, const char* pcTag, const char* pcText) {
  char acNumber[16];
  std::snprintf(acNumber, sizeof acNumber, "%u", static_cast<unsigned>(w4Number));
  Strg sLine;
  if (eJournal != JOURNAL_MACRO) sLine += "(";
  sLine += acNumber;
  sLine += pcTag;
  sLine += pcText ? pcText : "";
  rLoggerOf(eJournal).Log(LOG_FINE, "#s#", sLine);
}

// Process start as the steady clock sees it (taken at program load).
const std::chrono::steady_clock::time_point g_tpStart = std::chrono::steady_clock::now();

}  // namespace

// ---------------------------------------------------------------------------
// LogStreams

LogStreams::LogStreams() {
  if (g_pInstance) {
    XERROR("cpp\\kernel\\syskernel\\system\\src\\LogStreams", 86, ErrInternalIllegal,
           "LogStreams::LogStreams:\tInstance of LogStreams already exists.");
  }
  g_pInstance = this;
}

LogStreams::~LogStreams() {
  if (g_pInstance == this) g_pInstance = nullptr;
}

LogStreams* LogStreams::pInstance() {
  if (g_pInstance) return g_pInstance;
  new LogStreams;  // becomes the instance
  Synch("Initial Log Message");
  return g_pInstance;
}

LogStreams* LogStreams::pInstanceIfAny() { return g_pInstance; }

Logger& LogStreams::rJournalLogger(LogJournal eJournal) {
  return rLoggerOf(bJournalValid(eJournal) ? eJournal : JOURNAL_EVENT);
}

bool LogStreams::bIsOn(LogJournal eJournal) {
  if (!bJournalValid(eJournal)) return false;
  // Asked for every object an object stream writes or reads: the answer is
  // kept with the level stamp it was read at (stamp << 1 | on), valid until
  // a logger level changes.
  static std::atomic<uint64_t> s_aw8Known[I_JOURNALS] = {};
  std::atomic<uint64_t>& r = s_aw8Known[eJournal];
  const uint64_t w8Stamp = uint64_t{Logger::w4LevelStamp()} + 1;
  const uint64_t w8Known = r.load(std::memory_order_relaxed);
  if ((w8Known >> 1) == w8Stamp) return (w8Known & 1) != 0;
  const bool bOn = rLoggerOf(eJournal).eGetLevel() <= LOG_FINE;
  r.store(w8Stamp << 1 | (bOn ? 1 : 0), std::memory_order_relaxed);
  return bOn;
}

void LogStreams::Write(LogJournal eJournal, const char* pcText) {
  if (!bJournalValid(eJournal)) return;
  LogStreams* pInst = g_pInstance;
  if (eJournal == JOURNAL_MACRO) {
    if (bIsOn(eJournal)) LineWrite(eJournal, pInst ? pInst->_ulMacroLineNo : 0, A_JOURNALS[eJournal].pcTag, pcText);
    if (pInst) ++pInst->_ulMacroLineNo;
    return;
  }
  if (bIsOn(eJournal)) LineWrite(eJournal, pInst ? pInst->_ulEntryNo : 0, A_JOURNALS[eJournal].pcTag, pcText);
  if (pInst) ++pInst->_ulEntryNo;
}

void LogStreams::Synch(const char* pcText) {
  static constexpr struct {
    LogJournal eJournal;
    const char* pcTag;
  } A_SYNCH[] = {
      {JOURNAL_EVENT, ") E: SYNCH "},
      {JOURNAL_READ, ") R: SYNCH "},
      {JOURNAL_WRITE, ") W: SYNCH "},
  };
  LogStreams* pInst = g_pInstance;
  const uint32_t w4Number = pInst ? pInst->_ulEntryNo : 0;
  for (const auto& r : A_SYNCH) {
    if (bIsOn(r.eJournal)) LineWrite(r.eJournal, w4Number, r.pcTag, pcText);
  }
  if (pInst) ++pInst->_ulEntryNo;
}

uint32_t LogStreams::ulEntryNoCurrent() { return g_pInstance ? g_pInstance->_ulEntryNo : 0; }

uint32_t LogStreams::ulMacroLineNoCurrent() { return g_pInstance ? g_pInstance->_ulMacroLineNo : 0; }

uint32_t ulClockMilliSeconds() {
  const auto d = std::chrono::steady_clock::now() - g_tpStart;
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

// ---------------------------------------------------------------------------
// SystemTime

SystemTime::SystemTime() {
  _tSeconds = static_cast<uint32_t>(std::time(nullptr));
  LocalFieldsSet();
}

SystemTime::SystemTime(uint32_t tSeconds) {
  _tSeconds = tSeconds;
  LocalFieldsSet();
}

bool SystemTime::bSet(uint32_t tSeconds) {
  if (tSeconds == _tSeconds) return true;
  _tSeconds = tSeconds;
  LocalFieldsSet();
  return false;
}

void SystemTime::LocalFieldsSet() {
  const std::time_t t = static_cast<std::time_t>(_tSeconds);
  std::tm tmLocal{};
  if (!localtime_r(&t, &tmLocal)) return;
  _w2Year = static_cast<uint16_t>(tmLocal.tm_year);
  _w2Month = static_cast<uint16_t>(tmLocal.tm_mon + 1);
  _w2Day = static_cast<uint16_t>(tmLocal.tm_mday);
  _w2Hour = static_cast<uint16_t>(tmLocal.tm_hour);
  _w2Minute = static_cast<uint16_t>(tmLocal.tm_min);
  _w2Second = static_cast<uint16_t>(tmLocal.tm_sec);
}

AStream& operator<<(AStream& rStream, const SystemTime& rTime) { return rStream << rTime._tSeconds; }

AStream& operator>>(AStream& rStream, SystemTime& rTime) {
  uint32_t w4 = 0;
  rStream >> w4;
  rTime.bSet(w4);
  return rStream;
}

BStream& operator<<(BStream& rStream, const SystemTime& rTime) { return rStream << rTime._tSeconds; }

BStream& operator>>(BStream& rStream, SystemTime& rTime) {
  uint32_t w4 = 0;
  rStream >> w4;
  rTime.bSet(w4);
  return rStream;
}
