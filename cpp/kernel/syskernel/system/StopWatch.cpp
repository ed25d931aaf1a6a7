#include "kernel/syskernel/system/StopWatch.h"

#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/LogStreams.h"
#include "kernel/syskernel/system/XStr.h"

namespace {

constinit StopWatchClock g_pfnClock = nullptr;

uint32_t ulNow() { return g_pfnClock ? g_pfnClock() : ulClockMilliSeconds(); }

}  // namespace

StopWatchClock StopWatchClockSet(StopWatchClock pfnClock) {
  const StopWatchClock pfnOld = g_pfnClock;
  g_pfnClock = pfnClock;
  return pfnOld;
}

void DStopWatch::Reset() {
  _bRunning = 0;
  _ulElapsed = 0;
}

void DStopWatch::Start() {
  if (_bRunning) return;
  _ulStart = ulNow();
  _bRunning = 1;
}

void DStopWatch::Stop() {
  if (!_bRunning) return;
  _ulElapsed += ulNow() - _ulStart;
  _bRunning = 0;
}

uint32_t DStopWatch::ulMilliSeconds() const { return _bRunning ? _ulElapsed + (ulNow() - _ulStart) : _ulElapsed; }

double DStopWatch::dSeconds() const { return ulMilliSeconds() / 1000.0; }

void DStopWatch::Print() const {
  const uint32_t ulMs = ulMilliSeconds();
  DebugPrintf(_bRunning ? "Is running %lu.%03lu" : "Stopped    %lu.%03lu", static_cast<unsigned long>(ulMs / 1000u),
              static_cast<unsigned long>(ulMs % 1000u));
}

DStopWatch& rStopWatch() {
  static DStopWatch* const pWatch = new DStopWatch;  // used until the process ends
  return *pWatch;
}

void StopWatchCommand(const char* pcArgument) {
  DStopWatch& rWatch = rStopWatch();
  if (!pcArgument || !*pcArgument) {
    rWatch.Reset();
    rWatch.Start();
  } else if (XStrICmp(pcArgument, "reset") == 0) {
    rWatch.Reset();
  } else if (XStrICmp(pcArgument, "start") == 0) {
    rWatch.Start();
  } else if (XStrICmp(pcArgument, "stop") == 0) {
    rWatch.Stop();
  } else if (XStrICmp(pcArgument, "print") == 0) {
    rWatch.Print();
  }
}
