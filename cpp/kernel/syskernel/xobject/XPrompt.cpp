#include "kernel/syskernel/xobject/XPrompt.h"

#include <cstring>

#include "kernel/syskernel/system/DebugPrint.h"

XCLASS_DEFINE(XPrompt, "XPrompt", XObject, 1);

namespace {

XPromptDisplay* g_pDisplay = nullptr;
XMainThreadPoster g_pfnPoster = nullptr;

// The program-wide prompt object exists from program load on and is never
// destroyed (its timer thread may still wait while the process ends).
[[maybe_unused]] XPrompt* const g_pPromptAtLoad = XPrompt::pPrompt();

}  // namespace

XPrompt* XPrompt::pPrompt() {
  static XPrompt* const s_pPrompt = new XPrompt;
  return s_pPrompt;
}

XPromptDisplay* XPrompt::DisplaySet(XPromptDisplay* pDisplay) {
  XPromptDisplay* pOld = g_pDisplay;
  g_pDisplay = pDisplay;
  return pOld;
}

XMainThreadPoster XPrompt::MainThreadPosterSet(XMainThreadPoster pfnPoster) {
  XMainThreadPoster pOld = g_pfnPoster;
  g_pfnPoster = pfnPoster;
  return pOld;
}

XPrompt::XPrompt(XClass* pCls) : XObject(pCls) {
  std::memset(_acPrompts, 0, sizeof(_acPrompts));
  for (auto& p : _apCommands) p = nullptr;
  Reset();
}

XPrompt::~XPrompt() {
  {
    std::lock_guard<std::mutex> guard(_timerLock);
    _bTimerStop = true;
  }
  _timerWake.notify_all();
  if (_timer.joinable()) _timer.join();
}

void XPrompt::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}

void XPrompt::Changed() {
  NotifyDependents(nullptr);
  if (g_pDisplay) {
    g_pDisplay->PromptShow(pcPromptTop());
    g_pDisplay->CommandShow(pCommandTop());
  }
}

// ---------------------------------------------------------------- prompt texts

void XPrompt::PendingRemove() {
  std::lock_guard<std::recursive_mutex> guard(_lock);
  if (_i4Temporary == 1) {
    PopOnce();
    _i4Temporary = 0;
  }
}

void XPrompt::PopOnce() {
  std::lock_guard<std::recursive_mutex> guard(_lock);
  if (_i4PromptIndex == 0) return;
  if (_i4PromptIndex < I_LEVELS) _acPrompts[_i4PromptIndex][0] = '\0';
  --_i4PromptIndex;
  Changed();
}

void XPrompt::Reset() {
  std::lock_guard<std::recursive_mutex> guard(_lock);
  PendingRemove();
  _i4PromptIndex = 0;
  std::memset(_acPrompts, 0, sizeof(_acPrompts));
  _i4CommandIndex = 0;
  for (auto& p : _apCommands) p = nullptr;
  Changed();
}

void XPrompt::PromptPush(const char* pcText) {
  std::lock_guard<std::recursive_mutex> guard(_lock);
  PendingRemove();
  ++_i4PromptIndex;
  if (_i4PromptIndex < I_LEVELS) {
    _acPrompts[_i4PromptIndex][0] = '\0';
    PromptAppend(pcText);
  }
}

void XPrompt::PromptPop(const char* pcText) {
  std::lock_guard<std::recursive_mutex> guard(_lock);
  PendingRemove();
  if (_i4PromptIndex == 0) return;
  if (pcText && _i4PromptIndex < I_LEVELS && std::strcmp(_acPrompts[_i4PromptIndex], pcText) != 0) {
    while (_i4PromptIndex > 0) PopOnce();
    return;
  }
  PopOnce();
}

void XPrompt::PromptReplace(const char* pcText) {
  std::lock_guard<std::recursive_mutex> guard(_lock);
  PendingRemove();
  if (_i4PromptIndex == 0) return;
  if (_i4PromptIndex < I_LEVELS) _acPrompts[_i4PromptIndex][0] = '\0';
  PromptAppend(pcText);
}

void XPrompt::PromptAppend(const char* pcText) {
  std::lock_guard<std::recursive_mutex> guard(_lock);
  if (_i4PromptIndex >= I_LEVELS || !pcText) return;
  char* pcSlot = _acPrompts[_i4PromptIndex];
  const size_t nSlot = std::strlen(pcSlot);
  const size_t nText = std::strlen(pcText);
  if (nSlot + nText + 1 > static_cast<size_t>(I_SLOT_ROOM)) return;
  if (nSlot > 0) std::strcat(pcSlot, " ");
  std::strcat(pcSlot, pcText);
  Changed();
}

void XPrompt::PromptFlash(const char* pcText) {
  if (!pcText) return;
  std::lock_guard<std::recursive_mutex> guard(_lock);
  PendingRemove();
  if (_i4PromptIndex + 1 >= I_LEVELS) return;
  ++_i4PromptIndex;
  _acPrompts[_i4PromptIndex][0] = '\0';
  PromptAppend(pcText);
  _i4Temporary = 1;
  TimerStart();
}

const char* XPrompt::pcPromptTop() const {
  std::lock_guard<std::recursive_mutex> guard(_lock);
  if (_i4PromptIndex >= I_LEVELS) return PC_OVERFLOW_MARKER;
  return _acPrompts[_i4PromptIndex];
}

int32_t XPrompt::i4PromptIndex() const {
  std::lock_guard<std::recursive_mutex> guard(_lock);
  return _i4PromptIndex;
}

bool XPrompt::bTemporary() const {
  std::lock_guard<std::recursive_mutex> guard(_lock);
  return _i4Temporary == 1;
}

// ---------------------------------------------------------------- commands

void XPrompt::CommandPush(XCommand* pCommand) {
  ++_i4CommandIndex;
  if (_i4CommandIndex < I_LEVELS) {
    _apCommands[_i4CommandIndex] = pCommand;
    Changed();
  }
}

void XPrompt::CommandPop(XCommand* pCommand) {
  if (_i4CommandIndex == 0) return;
  if (pCommand && _i4CommandIndex < I_LEVELS && _apCommands[_i4CommandIndex] != pCommand) {
    while (_i4CommandIndex > 0) CommandPop(nullptr);
    return;
  }
  if (_i4CommandIndex < I_LEVELS) _apCommands[_i4CommandIndex] = nullptr;
  --_i4CommandIndex;
  Changed();
}

XCommand* XPrompt::pCommandTop() const {
  if (_i4CommandIndex >= I_LEVELS) return nullptr;
  return _apCommands[_i4CommandIndex];
}

// ---------------------------------------------------------------- temporary prompts

void XPrompt::TimerStart() {
  {
    std::lock_guard<std::mutex> guard(_timerLock);
    _dqDeadlines.push_back(std::chrono::steady_clock::now() + std::chrono::milliseconds(I_FLASH_MS));
    if (!_timer.joinable()) _timer = std::thread([this] { TimerRun(); });
  }
  _timerWake.notify_all();
}

// The timer thread: waits for each deadline in turn and hands the removal
// to the main thread. It never touches the prompt's texts or dependents.
void XPrompt::TimerRun() {
  std::unique_lock<std::mutex> guard(_timerLock);
  for (;;) {
    if (_bTimerStop) return;
    if (_dqDeadlines.empty()) {
      _timerWake.wait(guard);
      continue;
    }
    const auto tDeadline = _dqDeadlines.front();
    if (_timerWake.wait_until(guard, tDeadline) != std::cv_status::timeout &&
        std::chrono::steady_clock::now() < tDeadline) {
      continue;
    }
    _dqDeadlines.pop_front();
    XMainThreadPoster pfnPoster = g_pfnPoster;
    if (pfnPoster) {
      guard.unlock();
      pfnPoster([this] { TimeUp(); });
      guard.lock();
    } else {
      ++_i4TimeUps;
    }
  }
}

// On the main thread: removes whatever temporary prompt is pending.
void XPrompt::TimeUp() {
  std::lock_guard<std::recursive_mutex> guard(_lock);
  if (_i4Temporary == 1) {
    PopOnce();
    _i4Temporary = 0;
  }
}

void XPrompt::MainThreadPoll() {
  int32_t n = 0;
  {
    std::lock_guard<std::mutex> guard(_timerLock);
    n = _i4TimeUps;
    _i4TimeUps = 0;
  }
  for (int32_t i = 0; i < n; ++i) TimeUp();
}
