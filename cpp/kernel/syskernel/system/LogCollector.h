// A log handler that collects records while an operation runs and, at its
// end, hands one summary record to a real handler (a message box, a file):
// the user sees one box with all problems of an import instead of one box
// per problem.
#pragma once

#include <cstddef>
#include <vector>

#include "kernel/syskernel/system/Logger.h"
#include "kernel/syskernel/system/MsgForm.h"

class LogCollector : public LogHandler {
 public:
  // Takes ownership of the target handler (deleted with the collector).
  explicit LogCollector(LogHandler* pTarget);
  // Publishes what is left without a title, deletes the target, then
  // detaches from its logger.
  ~LogCollector() override;

  // Keeps a copy of the record when it passes the target's level (the
  // collector's own level is not used).
  void Publish(const LogRecord& rRecord) override;
  void Close() override {}
  void Flush() override {}

  bool bIsEmpty() const { return _vRecords.empty(); }

  // Hands one record to the target: its level is the highest of the records
  // kept, its text the formatted title (when given) and two line feeds, then
  // one line "[count] LEVEL - message" per distinct level and message,
  // ordered by level and message. Empties the collector; does nothing when
  // it is empty.
  template <class... A>
  void PublishSummary(const char* pcTitle, const A&... args) {
    const auto a = MsgArgsMake(args...);
    PublishSummaryA(pcTitle, a.data(), a.size());
  }
  void PublishSummary() { PublishSummaryA(nullptr, nullptr, 0); }
  void PublishSummaryA(const char* pcTitle, const MsgArg* pArgs, size_t nArgs);

  LogHandler* pTarget() const { return _pTarget; }

 private:
  // Appends the summary lines to the text; returns the highest level.
  LogLevel Summarize(Strg& rText) const;

  LogHandler* _pTarget;
  std::vector<LogRecord> _vRecords;
};
