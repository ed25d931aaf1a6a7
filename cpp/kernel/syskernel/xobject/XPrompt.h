// XPrompt: what the prompt line of the main window shows.
//
// A stack of prompt texts (one level per running action, slot 0 the base
// line) and beside it a stack of the commands whose actions run. The prompt
// line and the command information window are dependents of the prompt
// object and read pcPromptTop and pCommandTop when they are notified; the
// user-interface subsystems may also install a display (XPromptDisplay) that
// is told the top text and command after every change. Without one nothing
// is shown.
//
// A temporary prompt (PromptFlash) stays two seconds. A timer thread waits
// out the time and hands the removal to the main thread through the
// main-thread poster that the user interface installs; without a poster the
// removal waits until the main thread calls MainThreadPoll or its next prompt
// operation removes the temporary prompt anyway. Neither the thread nor the
// poster ever touches a dependent or the display: all notifications happen on
// the main thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "kernel/syskernel/xobject/XClass.h"

class XCommand;

// The display side of the prompt line, filled by the user interface. Called
// on the main thread after every change.
class XPromptDisplay {
 public:
  virtual ~XPromptDisplay() = default;
  virtual void PromptShow(const char* pcTopText) = 0;
  virtual void CommandShow(XCommand* pTopCommand) = 0;
};

// Runs a call on the main thread later (called from the timer thread). The
// user interface installs one that posts into its event loop.
using XMainThreadPoster = void (*)(std::function<void()> fnCall);

class XPrompt : public XObject {
  XCLASS_DECLARE(XPrompt, XObject)
 public:
  static constexpr int I_LEVELS = 10;
  static constexpr int I_SLOT_SIZE = 280;
  // Longest text a slot takes (length + appended text + 1 must not exceed it).
  static constexpr int I_SLOT_ROOM = 278;
  static constexpr int I_FLASH_MS = 2000;
  static constexpr const char* PC_OVERFLOW_MARKER = "< ! @ # $ % ^ & * >";

  explicit XPrompt(XClass* pCls = ClassObj());
  XPrompt(const XPrompt&) = delete;
  XPrompt& operator=(const XPrompt&) = delete;
  // Stops and joins the timer thread.
  ~XPrompt() override;

  void Print(const char* pcHeading = nullptr) const override;

  // ---- prompt texts (guarded by the lock)
  void Reset();
  void PromptPush(const char* pcText);
  // With a text that differs from the top slot's, the whole stack is unwound.
  void PromptPop(const char* pcText = nullptr);
  void PromptReplace(const char* pcText);
  // Shows the text in place of the top prompt; null clears it.
  void PromptSet(const char* pcText) { PromptReplace(pcText); }
  void PromptAppend(const char* pcText);
  // Shows the text for two seconds as a temporary prompt.
  void PromptFlash(const char* pcText);
  void MessageFlash(const char* pcText) { PromptFlash(pcText); }
  // The top slot's text; the marker text above level 9.
  const char* pcPromptTop() const;
  int32_t i4PromptIndex() const;
  bool bTemporary() const;

  // ---- commands (main thread, no lock)
  void CommandPush(XCommand* pCommand);
  // With a command other than the top one, the whole stack is unwound.
  void CommandPop(XCommand* pCommand = nullptr);
  XCommand* pCommandTop() const;
  XCommand* pCurrentCommand() const { return pCommandTop(); }
  int32_t i4CommandIndex() const { return _i4CommandIndex; }

  // ---- main thread
  // Carries out the removals of temporary prompts whose time is up (those
  // the timer thread handed over without a poster).
  void MainThreadPoll();

  // ---- hooks (return the previous one)
  static XPromptDisplay* DisplaySet(XPromptDisplay* pDisplay);
  static XMainThreadPoster MainThreadPosterSet(XMainThreadPoster pfnPoster);

  // The program-wide prompt object, made at program load.
  static XPrompt* pPrompt();

 private:
  void PendingRemove();
  void PopOnce();
  void Changed();
  void TimerStart();
  void TimerRun();
  void TimeUp();

  mutable std::recursive_mutex _lock;
  char _acPrompts[I_LEVELS][I_SLOT_SIZE];
  int32_t _i4PromptIndex = 0;
  XCommand* _apCommands[I_LEVELS];
  int32_t _i4CommandIndex = 0;
  int32_t _i4Temporary = 0;

  // Timer thread: one deadline per flash.
  std::mutex _timerLock;
  std::condition_variable _timerWake;
  std::deque<std::chrono::steady_clock::time_point> _dqDeadlines;
  int32_t _i4TimeUps = 0;  // removals handed over, not yet carried out
  bool _bTimerStop = false;
  std::thread _timer;
};
