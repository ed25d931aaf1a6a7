// A stop watch for timing operations: elapsed milliseconds of the steady
// clock, accumulated across runs until reset. The application's "stopWatch"
// command drives one global instance.
#pragma once

#include <cstdint>

class DStopWatch {
 public:
  // Stopped, both times 0.
  DStopWatch() = default;
  virtual ~DStopWatch() = default;

  // Stops and sets the elapsed time to 0.
  void Reset();
  // Starts a stopped watch; a running watch keeps its start.
  void Start();
  // Adds the time since the start to the elapsed time and stops; a stopped
  // watch stays as it is.
  void Stop();
  // Elapsed seconds, including the current run of a running watch.
  double dSeconds() const;
  // Elapsed milliseconds (unsigned 32 bits), including the current run.
  uint32_t ulMilliSeconds() const;
  // Debug print: "Is running s.mmm" or "Stopped    s.mmm".
  void Print() const;

  bool bIsRunning() const { return _bRunning != 0; }

  int32_t _bRunning = 0;
  uint32_t _ulStart = 0;    // clock milliseconds at the last start
  uint32_t _ulElapsed = 0;  // milliseconds of the finished runs
};

// The clock of every stop watch: milliseconds since process start. A test
// may replace it; null restores the steady clock. Returns the previous one.
using StopWatchClock = uint32_t (*)();
StopWatchClock StopWatchClockSet(StopWatchClock pfnClock);

// The global stop watch of the application's "stopWatch" command.
DStopWatch& rStopWatch();

// The "stopWatch" command: "reset", "start", "stop" or "print" (any case);
// without an argument reset and then start; any other argument does nothing.
void StopWatchCommand(const char* pcArgument);
