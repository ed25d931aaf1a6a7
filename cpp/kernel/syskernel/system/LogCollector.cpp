#include "kernel/syskernel/system/LogCollector.h"

#include <cstdio>
#include <map>
#include <string>
#include <utility>

LogCollector::LogCollector(LogHandler* pTarget) : _pTarget(pTarget) {}

LogCollector::~LogCollector() {
  if (_pTarget && !_vRecords.empty()) PublishSummary();
  delete _pTarget;
  _pTarget = nullptr;
  // The base destructor detaches the collector from its logger.
}

void LogCollector::Publish(const LogRecord& rRecord) {
  if (!_pTarget) return;
  if (rRecord._eLevel < _pTarget->eGetLevel()) return;
  _vRecords.push_back(rRecord);
}

LogLevel LogCollector::Summarize(Strg& rText) const {
  // Groups by level (ascending), then by message in byte order.
  std::map<std::pair<int32_t, std::string>, uint32_t> mGroups;
  LogLevel eHighest = _vRecords.front()._eLevel;
  for (const LogRecord& r : _vRecords) {
    ++mGroups[{r._eLevel, std::string(r._sMessage.pcStr())}];
    if (r._eLevel > eHighest) eHighest = r._eLevel;
  }
  bool bFirst = true;
  for (const auto& [key, w4Count] : mGroups) {
    if (!bFirst) rText += '\n';
    bFirst = false;
    char acCount[16];
    std::snprintf(acCount, sizeof acCount, "%u", static_cast<unsigned>(w4Count));
    rText += "[";
    rText += acCount;
    rText += "] ";
    rText += pcLogLevelName(static_cast<LogLevel>(key.first));
    rText += " - ";
    rText += key.second.c_str();
  }
  return eHighest;
}

void LogCollector::PublishSummaryA(const char* pcTitle, const MsgArg* pArgs, size_t nArgs) {
  if (_vRecords.empty()) return;
  Strg sText;
  if (pcTitle) {
    MsgFormA(sText, pcTitle, pArgs, nArgs);
    sText += "\n\n";
  }
  const LogLevel eHighest = Summarize(sText);
  _vRecords.clear();
  if (_pTarget) _pTarget->Publish(LogRecord{eHighest, sText});
}
