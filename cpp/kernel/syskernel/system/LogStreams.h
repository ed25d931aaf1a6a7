// Journal streams and system time.
//
// A journal is a logger of the tree whose lines are logged at FINE. Lines of
// the event journals (E, C, P, S, B), the read journal (R) and the write
// journal (W) carry one running number, so lines of different journals can be
// matched; the macro journal has its own number.
#pragma once

#include <cstdint>

class AStream;
class BStream;
class Logger;

enum LogJournal : int32_t {
  JOURNAL_EVENT = 0,    // "LogStreams.Event", E
  JOURNAL_COMMAND = 1,  // "LogStreams.Event.Command", C
  JOURNAL_POINT = 2,    // "LogStreams.Event.Point", P
  JOURNAL_SLCT = 3,     // "LogStreams.Event.Slct", S
  JOURNAL_SKB = 4,      // "LogStreams.Event.SkB", B
  JOURNAL_READ = 5,     // "LogStreams.Read", R
  JOURNAL_WRITE = 6,    // "LogStreams.Write", W
  JOURNAL_MACRO = 7,    // "LogStreams.Macro" (numbered by the macro line number)
};

class LogStreams {
 public:
  // Sets both numbers to 0 and becomes the instance; a second construction is
  // reported and takes over.
  LogStreams();
  virtual ~LogStreams();
  LogStreams(const LogStreams&) = delete;
  LogStreams& operator=(const LogStreams&) = delete;

  // The singleton, created on the first call (which writes the SYNCH entry
  // "Initial Log Message" with number 0).
  static LogStreams* pInstance();
  // The singleton when it exists; never creates it.
  static LogStreams* pInstanceIfAny();

  // The logger of a journal.
  static Logger& rJournalLogger(LogJournal eJournal);
  // True when the journal's logger admits FINE: writers test this before
  // they build an expensive text.
  static bool bIsOn(LogJournal eJournal);

  // One journal line: "(" number ") X: " text; the number is consumed whether
  // or not the line is written. For JOURNAL_MACRO: number " : " text.
  static void Write(LogJournal eJournal, const char* pcText);
  // One SYNCH entry: the text to the E, R and W journals with one number.
  static void Synch(const char* pcText);

  // The running numbers (0 without instance).
  static uint32_t ulEntryNoCurrent();
  static uint32_t ulMacroLineNoCurrent();

  uint32_t _ulEntryNo = 0;
  uint32_t _ulMacroLineNo = 0;
};

// Milliseconds since process start (steady clock).
uint32_t ulClockMilliSeconds();

class SystemTime {
 public:
  // The current moment.
  SystemTime();
  explicit SystemTime(uint32_t tSeconds);
  SystemTime(const SystemTime&) = default;
  SystemTime& operator=(const SystemTime&) = default;
  virtual ~SystemTime() = default;
  // True (and nothing changes) when the seconds equal the stored ones; else
  // stores them, recomputes the local fields and returns false.
  virtual bool bSet(uint32_t tSeconds);

  uint32_t tSeconds() const { return _tSeconds; }

  uint32_t _tSeconds = 0;  // seconds since 1970-01-01 00:00 UTC (low 32 bits)
  uint16_t _w2Year = 0;    // years since 1900
  uint16_t _w2Month = 0;   // 1 to 12
  uint16_t _w2Day = 0;
  uint16_t _w2Hour = 0;
  uint16_t _w2Minute = 0;
  uint16_t _w2Second = 0;

 private:
  void LocalFieldsSet();
};

// Text stream: the seconds as an unsigned decimal number.
AStream& operator<<(AStream& rStream, const SystemTime& rTime);
AStream& operator>>(AStream& rStream, SystemTime& rTime);
// Binary stream: the seconds as unsigned 32 bits.
BStream& operator<<(BStream& rStream, const SystemTime& rTime);
BStream& operator>>(BStream& rStream, SystemTime& rTime);
