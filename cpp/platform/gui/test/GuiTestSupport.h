// A recording window class for the tests of the window layer.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Gui.h"

namespace platform::gui::test {

struct Logged {
  HWND hwnd;
  UINT msg;
  WPARAM wp;
  LPARAM lp;
};

// Every message of windows of the class "KalvTestWindow" is logged; a test
// may answer a message itself through the hook.
struct Recorder {
  std::vector<Logged> log;
  std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)> hook;
  static Recorder& Get() {
    static Recorder r;
    return r;
  }
  std::vector<UINT> Messages(HWND h, std::initializer_list<UINT> only = {}) const {
    std::vector<UINT> r;
    for (const Logged& l : log)
      if (l.hwnd == h || !h)
        if (only.size() == 0 || std::find(only.begin(), only.end(), l.msg) != only.end())
          r.push_back(l.msg);
    return r;
  }
  std::vector<Logged> Of(UINT msg) const {
    std::vector<Logged> r;
    for (const Logged& l : log)
      if (l.msg == msg) r.push_back(l);
    return r;
  }
};

inline LRESULT RecordingProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  Recorder& r = Recorder::Get();
  r.log.push_back(Logged{h, m, wp, lp});
  LRESULT res = 0;
  if (r.hook && r.hook(h, m, wp, lp, res)) return res;
  return DefWindowProcA(h, m, wp, lp);
}

inline void RegisterTestClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  ApplicationEnsure();
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = RecordingProc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "KalvTestWindow";
  RegisterClassA(&wc);
  wc.style = 0;
  wc.lpszClassName = "KalvTestNoDbl";
  RegisterClassA(&wc);
}

// Runs the message loop until nothing is left to do (input, paint, timers).
inline int Drain(int limit = 1000) {
  MSG m;
  int n = 0;
  while (n < limit && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
    ++n;
  }
  return n;
}

class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestClasses();
    Drain();
    Recorder::Get().log.clear();
    Recorder::Get().hook = nullptr;
  }
  void TearDown() override {
    Recorder::Get().hook = nullptr;
    for (HWND h : made_) DestroyWindow(h);
    ReleaseCapture();
    Drain();
  }
  HWND Top(int x, int y, int cx, int cy, const char* cls = "KalvTestWindow") {
    HWND h = CreateWindowExA(0, cls, "top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, cx, cy,
                             nullptr, nullptr, nullptr, nullptr);
    made_.push_back(h);
    return h;
  }
  HWND Child(HWND parent, int x, int y, int cx, int cy, DWORD style = 0, DWORD ex = 0,
             const char* cls = "KalvTestWindow") {
    return CreateWindowExA(ex, cls, "child", WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, parent,
                           nullptr, nullptr, nullptr);
  }
  std::vector<HWND> made_;
};

}  // namespace platform::gui::test
