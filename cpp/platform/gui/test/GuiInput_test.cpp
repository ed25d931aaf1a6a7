#include <QElapsedTimer>
#include <QGuiApplication>

#include <thread>

#include "GuiQtInput.h"
#include "GuiTestSupport.h"

namespace platform::gui::test {
namespace {

class GuiInput : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    top = Top(100, 100, 400, 300);
    kid = Child(top, 50, 40, 200, 150);
    Drain();
    Recorder::Get().log.clear();
  }
  std::vector<Logged> MouseLog(HWND h) const {
    std::vector<Logged> r;
    for (const Logged& l : Recorder::Get().log)
      if (l.hwnd == h && ((l.msg >= WM_MOUSEFIRST && l.msg <= WM_MOUSELAST) ||
                          (l.msg >= WM_NCMOUSEMOVE && l.msg <= WM_NCMBUTTONDBLCLK) ||
                          l.msg == WM_SETCURSOR || l.msg == WM_NCHITTEST ||
                          l.msg == WM_MOUSEHOVER || l.msg == WM_MOUSELEAVE ||
                          l.msg == WM_CONTEXTMENU || l.msg == WM_CAPTURECHANGED))
        r.push_back(l);
    return r;
  }
  HWND top = nullptr;
  HWND kid = nullptr;
  QtInput in;
};

TEST_F(GuiInput, PressMoveReleaseWithButtonBits) {
  in.Press(kid, 10, 20, Qt::LeftButton, Qt::ShiftModifier);
  in.Move(kid, 15, 25, Qt::ShiftModifier);
  in.Release(kid, 15, 25, Qt::LeftButton, Qt::ShiftModifier);
  // Nothing reaches the window before the loop dispatches.
  EXPECT_TRUE(MouseLog(kid).empty());
  Drain();
  std::vector<Logged> l = MouseLog(kid);
  std::vector<UINT> msgs;
  for (const Logged& x : l) msgs.push_back(x.msg);
  EXPECT_EQ(msgs, (std::vector<UINT>{WM_NCHITTEST, WM_SETCURSOR, WM_LBUTTONDOWN, WM_NCHITTEST,
                                     WM_SETCURSOR, WM_MOUSEMOVE, WM_NCHITTEST, WM_LBUTTONUP}));
  ASSERT_EQ(l.size(), 8u);
  EXPECT_EQ(l[2].wp, MK_LBUTTON | MK_SHIFT);
  EXPECT_EQ(GET_X_LPARAM(l[2].lp), 10);
  EXPECT_EQ(GET_Y_LPARAM(l[2].lp), 20);
  EXPECT_EQ(l[5].wp, MK_LBUTTON | MK_SHIFT);
  EXPECT_EQ(GET_X_LPARAM(l[5].lp), 15);
  EXPECT_EQ(l[7].wp, MK_SHIFT);
  // The hit test gets screen coordinates; the set-cursor tells the hit and
  // the mouse message.
  EXPECT_EQ(GET_X_LPARAM(l[0].lp), 100 + 50 + 10);
  EXPECT_EQ(GET_Y_LPARAM(l[0].lp), 100 + 40 + 20);
  EXPECT_EQ(reinterpret_cast<HWND>(l[1].wp), kid);
  EXPECT_EQ(LOWORD(l[1].lp), HTCLIENT);
  EXPECT_EQ(HIWORD(l[1].lp), WM_LBUTTONDOWN);
  EXPECT_EQ(HIWORD(l[4].lp), WM_MOUSEMOVE);
  // The parent is asked about the cursor first (the default handling).
  EXPECT_EQ(Recorder::Get().Messages(top, {WM_SETCURSOR}).size(), 2u);
}

TEST_F(GuiInput, DoubleClicksFollowTheClassicRules) {
  struct Case {
    const char* what;
    const char* cls;
    uint64_t gap;  // time from the first release to the second press
    int dx;        // distance of the second press
    std::vector<UINT> want;
  };
  const std::vector<Case> cases = {
      {"quick second press", "KalvTestWindow", 50, 0,
       {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
      {"class without double clicks", "KalvTestNoDbl", 50, 0,
       {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
      {"too slow", "KalvTestWindow", 2000, 0,
       {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
      {"too far", "KalvTestWindow", 50, 10,
       {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND w = Child(top, 0, 0, 40, 40, 0, 0, c.cls);
    Drain();
    Recorder::Get().log.clear();
    in.time += 5000;
    in.Press(w, 5, 5);
    in.Release(w, 5, 5);
    in.Press(w, 5 + c.dx, 5, Qt::LeftButton, Qt::NoModifier, c.gap);
    in.Release(w, 5 + c.dx, 5);
    Drain();
    EXPECT_EQ(Recorder::Get().Messages(w, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}),
              c.want);
    DestroyWindow(w);
  }
  // A third quick press starts over.
  Recorder::Get().log.clear();
  in.time += 5000;
  for (int i = 0; i < 3; ++i) {
    in.Press(kid, 5, 5);
    in.Release(kid, 5, 5);
  }
  Drain();
  EXPECT_EQ(Recorder::Get().Messages(kid, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
}

TEST_F(GuiInput, KeysGiveVirtualKeysAndCharacters) {
  struct Case {
    const char* what;
    int key;
    Qt::KeyboardModifiers mods;
    QString text;
    bool repeat;
    UINT down;
    WPARAM vk;
    std::vector<WPARAM> chars;
    uint32_t bits;  // lParam bits 24 (extended), 29 (Alt), 30 (was down)
  };
  const std::vector<Case> cases = {
      {"letter", Qt::Key_A, Qt::NoModifier, "a", false, WM_KEYDOWN, 'A', {'a'}, 0},
      {"shifted letter", Qt::Key_A, Qt::ShiftModifier, "A", false, WM_KEYDOWN, 'A', {'A'}, 0},
      {"control letter", Qt::Key_A, Qt::ControlModifier, "", false, WM_KEYDOWN, 'A', {1}, 0},
      {"alt letter", Qt::Key_F, Qt::AltModifier, "f", false, WM_SYSKEYDOWN, 'F', {'f'}, 1u << 29},
      {"arrow", Qt::Key_Left, Qt::NoModifier, "", false, WM_KEYDOWN, VK_LEFT, {}, 1u << 24},
      {"repeat", Qt::Key_B, Qt::NoModifier, "b", true, WM_KEYDOWN, 'B', {'b'}, 1u << 30},
      {"enter", Qt::Key_Return, Qt::NoModifier, "\r", false, WM_KEYDOWN, VK_RETURN, {'\r'}, 0},
      {"keypad digit", Qt::Key_5, Qt::KeypadModifier, "5", false, WM_KEYDOWN, VK_NUMPAD0 + 5,
       {'5'}, 0},
      {"code page character", Qt::Key_Eacute, Qt::NoModifier, QString(QChar(0xE9)), false,
       WM_KEYDOWN, 0, {}, 0},
      {"F10", Qt::Key_F10, Qt::NoModifier, "", false, WM_SYSKEYDOWN, VK_F10, {}, 0},
  };
  SetFocus(kid);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drain();
    Recorder::Get().log.clear();
    in.Key(top, QEvent::KeyPress, c.key, c.mods, c.text, c.repeat);
    in.Key(top, QEvent::KeyRelease, c.key, c.mods, c.text);
    Drain();
    // Keys go to the focus window, whatever widget Qt gave them to.
    std::vector<Logged> downs = Recorder::Get().Of(c.down);
    if (c.vk == 0) {
      EXPECT_TRUE(downs.empty());
      continue;
    }
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].hwnd, kid);
    EXPECT_EQ(downs[0].wp, c.vk);
    uint32_t lp = static_cast<uint32_t>(downs[0].lp);
    EXPECT_EQ(lp & 0xffff, 1u);
    EXPECT_EQ(lp & ((1u << 24) | (1u << 29) | (1u << 30) | (1u << 31)), c.bits);
    std::vector<WPARAM> chars;
    for (const Logged& l : Recorder::Get().log)
      if (l.msg == WM_CHAR || l.msg == WM_SYSCHAR) chars.push_back(l.wp);
    EXPECT_EQ(chars, c.chars);
    UINT up = c.down == WM_KEYDOWN ? WM_KEYUP : WM_SYSKEYUP;
    std::vector<Logged> ups = Recorder::Get().Of(up);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(ups[0].lp) & (3u << 30), 3u << 30);
  }
  // A code-page character still types, as WM_CHAR 0xE9.
  Recorder::Get().log.clear();
  in.Key(top, QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, QString(QChar(0xE9)));
  Drain();
  auto ch = Recorder::Get().Of(WM_CHAR);
  ASSERT_EQ(ch.size(), 1u);
  EXPECT_EQ(ch[0].wp, 0xE9u);
  in.Key(top, QEvent::KeyRelease, Qt::Key_E, Qt::NoModifier);
}

TEST_F(GuiInput, KeyStateFollowsRetrievedMessages) {
  SetFocus(kid);
  Drain();
  int16_t during = 0;
  Recorder::Get().hook = [&](HWND, UINT m, WPARAM wp, LPARAM, LRESULT&) {
    if (m == WM_KEYDOWN && wp == 'S') during = GetKeyState(VK_CONTROL);
    return false;
  };
  in.Key(top, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
  in.Key(top, QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
  // Before the messages are retrieved the key is not down yet.
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
  Drain();
  EXPECT_LT(during, 0);
  in.Key(top, QEvent::KeyRelease, Qt::Key_S, Qt::ControlModifier);
  in.Key(top, QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
  Drain();
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
}

TEST_F(GuiInput, WheelGoesUpTheParentChain) {
  in.Wheel(kid, 30, 40, QPoint(0, 120), Qt::ControlModifier);
  in.Wheel(kid, 30, 40, QPoint(-240, 0));
  Drain();
  auto v = Recorder::Get().Of(WM_MOUSEWHEEL);
  // The child leaves it to the default handling, which gives it to the parent.
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].hwnd, kid);
  EXPECT_EQ(v[1].hwnd, top);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(v[0].wp), 120);
  EXPECT_EQ(GET_KEYSTATE_WPARAM(v[0].wp), MK_CONTROL);
  EXPECT_EQ(GET_X_LPARAM(v[0].lp), 100 + 50 + 30);
  EXPECT_EQ(GET_Y_LPARAM(v[0].lp), 100 + 40 + 40);
  auto hz = Recorder::Get().Of(WM_MOUSEHWHEEL);
  ASSERT_FALSE(hz.empty());
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(hz[0].wp), 240);
}

TEST_F(GuiInput, HoverAndLeaveWhenTracked) {
  in.Move(kid, 10, 10);
  Drain();
  TRACKMOUSEEVENT t{sizeof t, TME_HOVER | TME_LEAVE, kid, 30};
  ASSERT_TRUE(TrackMouseEvent(&t));
  Recorder::Get().log.clear();
  in.Move(kid, 11, 11);
  QElapsedTimer clock;
  clock.start();
  while (Recorder::Get().Of(WM_MOUSEHOVER).empty() && clock.elapsed() < 2000) {
    Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  auto hover = Recorder::Get().Of(WM_MOUSEHOVER);
  ASSERT_EQ(hover.size(), 1u);
  EXPECT_EQ(hover[0].hwnd, kid);
  // One hover per request.
  std::this_thread::sleep_for(std::chrono::milliseconds(80));
  Drain();
  EXPECT_EQ(Recorder::Get().Of(WM_MOUSEHOVER).size(), 1u);
  in.Leave(kid);
  in.Leave(kid);
  Drain();
  EXPECT_EQ(Recorder::Get().Of(WM_MOUSELEAVE).size(), 1u);
  // Without tracking there is no leave.
  Recorder::Get().log.clear();
  in.Leave(top);
  Drain();
  EXPECT_TRUE(Recorder::Get().Of(WM_MOUSELEAVE).empty());
}

TEST_F(GuiInput, CaptureTakesAllMouseInput) {
  HWND other = Child(top, 300, 0, 50, 50);
  Drain();
  EXPECT_EQ(SetCapture(kid), nullptr);
  EXPECT_EQ(GetCapture(), kid);
  Recorder::Get().log.clear();
  // The pointer is over another window; the capture window gets it, in its
  // own client coordinates and without hit tests.
  in.Move(other, 5, 5);
  in.Press(other, 5, 5);
  in.Release(other, 5, 5);
  Drain();
  EXPECT_TRUE(MouseLog(other).empty());
  std::vector<UINT> got;
  for (const Logged& l : MouseLog(kid)) got.push_back(l.msg);
  EXPECT_EQ(got, (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}));
  auto m = Recorder::Get().Of(WM_MOUSEMOVE);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(GET_X_LPARAM(m[0].lp), 300 + 5 - 50);
  EXPECT_EQ(GET_Y_LPARAM(m[0].lp), 5 - 40);
  // Capture moves: the loser is told.
  Recorder::Get().log.clear();
  SetCapture(other);
  auto cc = Recorder::Get().Of(WM_CAPTURECHANGED);
  ASSERT_EQ(cc.size(), 1u);
  EXPECT_EQ(cc[0].hwnd, kid);
  EXPECT_EQ(reinterpret_cast<HWND>(cc[0].lp), other);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  // A destroyed capture window lets go.
  SetCapture(other);
  DestroyWindow(other);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(GuiInput, ContextMenuFromRightButtonReachesTheParent) {
  in.Press(kid, 7, 8, Qt::RightButton);
  in.Release(kid, 7, 8, Qt::RightButton);
  Drain();
  auto c = Recorder::Get().Of(WM_CONTEXTMENU);
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].hwnd, kid);
  EXPECT_EQ(c[1].hwnd, top);
  EXPECT_EQ(reinterpret_cast<HWND>(c[1].wp), kid);
  EXPECT_EQ(GET_X_LPARAM(c[0].lp), 100 + 50 + 7);
  EXPECT_EQ(GET_Y_LPARAM(c[0].lp), 100 + 40 + 8);
}

TEST_F(GuiInput, ChildCaptionAndFrameRunTheSizeMoveLoop) {
  HWND tool = Child(top, 10, 10, 120, 100, WS_CAPTION | WS_THICKFRAME);
  Drain();
  Recorder::Get().log.clear();
  int frame = GetSystemMetrics(SM_CXFRAME);
  // Press on the caption, drag by (30, 20), release.
  in.Press(tool, 40, frame + 5);
  in.Move(tool, 70, frame + 25);
  in.Release(tool, 70, frame + 25);
  Drain();
  auto nc = Recorder::Get().Of(WM_NCLBUTTONDOWN);
  ASSERT_EQ(nc.size(), 1u);
  EXPECT_EQ(static_cast<LRESULT>(nc[0].wp), HTCAPTION);
  EXPECT_EQ(Recorder::Get().Messages(tool, {WM_ENTERSIZEMOVE, WM_MOVING, WM_EXITSIZEMOVE}),
            (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_MOVING, WM_MOVING, WM_EXITSIZEMOVE}));
  RECT r;
  GetWindowRect(tool, &r);
  POINT o{0, 0};
  ClientToScreen(top, &o);
  EXPECT_EQ(r.left - o.x, 40);
  EXPECT_EQ(r.top - o.y, 30);
  EXPECT_EQ(GetCapture(), nullptr);

  // The right edge sizes the window.
  Recorder::Get().log.clear();
  in.Press(tool, 119, 50);
  in.Move(tool, 139, 50);
  in.Release(tool, 139, 50);
  Drain();
  auto hit = Recorder::Get().Of(WM_NCLBUTTONDOWN);
  ASSERT_EQ(hit.size(), 1u);
  EXPECT_EQ(static_cast<LRESULT>(hit[0].wp), HTRIGHT);
  GetWindowRect(tool, &r);
  EXPECT_EQ(r.right - r.left, 140);
  EXPECT_FALSE(Recorder::Get().Of(WM_SIZING).empty());
  EXPECT_FALSE(Recorder::Get().Of(WM_SIZE).empty());

  // Escape puts it back.
  in.Press(tool, 40, frame + 5);
  in.Move(tool, 90, frame + 45);
  in.Key(tool, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  Drain();
  RECT back;
  GetWindowRect(tool, &back);
  EXPECT_EQ(back.left, r.left);
  EXPECT_EQ(back.top, r.top);
  in.Release(tool, 90, frame + 45);
  in.Key(tool, QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  Drain();
}

TEST_F(GuiInput, WindowScrollBarsSendScrollRequests) {
  HWND view = Child(top, 0, 0, 150, 120, WS_VSCROLL);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
  SetScrollInfo(view, SB_VERT, &si, TRUE);
  Drain();
  RECT cr;
  GetClientRect(view, &cr);
  EXPECT_EQ(cr.right, 150 - GetSystemMetrics(SM_CXVSCROLL));
  Recorder::Get().log.clear();
  // The arrow at the bottom, then the page area under the thumb.
  in.Press(view, 145, 115);
  in.Release(view, 145, 115);
  in.Press(view, 145, 80);
  in.Release(view, 145, 80);
  Drain();
  std::vector<WORD> codes;
  for (const Logged& l : Recorder::Get().Of(WM_VSCROLL)) codes.push_back(LOWORD(l.wp));
  EXPECT_EQ(codes, (std::vector<WORD>{SB_LINEDOWN, SB_ENDSCROLL, SB_PAGEDOWN, SB_ENDSCROLL}));
  // Positions are kept within the range less the page.
  EXPECT_EQ(SetScrollPos(view, SB_VERT, 500, TRUE), 0);
  EXPECT_EQ(GetScrollPos(view, SB_VERT), 90);
}

TEST_F(GuiInput, FocusAndActivation) {
  HWND a = Child(top, 0, 0, 10, 10);
  HWND b = Child(top, 20, 0, 10, 10);
  SetFocus(a);
  Recorder::Get().log.clear();
  EXPECT_EQ(SetFocus(b), a);
  std::vector<Logged> f;
  for (const Logged& l : Recorder::Get().log)
    if (l.msg == WM_KILLFOCUS || l.msg == WM_SETFOCUS) f.push_back(l);
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].hwnd, a);
  EXPECT_EQ(f[0].msg, WM_KILLFOCUS);
  EXPECT_EQ(reinterpret_cast<HWND>(f[0].wp), b);
  EXPECT_EQ(f[1].hwnd, b);
  EXPECT_EQ(reinterpret_cast<HWND>(f[1].wp), a);
  EXPECT_EQ(GetFocus(), b);
  // A disabled window loses the focus.
  EnableWindow(b, FALSE);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(SetFocus(b), nullptr);
  // A second top-level window takes the activation when it shows.
  SetActiveWindow(top);
  Recorder::Get().log.clear();
  HWND second = Top(600, 100, 100, 100);
  EXPECT_EQ(GetActiveWindow(), second);
  auto acts = Recorder::Get().Of(WM_ACTIVATE);
  ASSERT_EQ(acts.size(), 2u);
  EXPECT_EQ(acts[0].hwnd, top);
  EXPECT_EQ(LOWORD(acts[0].wp), WA_INACTIVE);
  EXPECT_EQ(acts[1].hwnd, second);
  EXPECT_EQ(LOWORD(acts[1].wp), WA_ACTIVE);
  // The default handling gives the activated window the focus.
  EXPECT_EQ(GetFocus(), second);
}

TEST(GuiKeys, KeyboardLayoutTables) {
  EXPECT_EQ(VkKeyScanA('a'), 'A');
  EXPECT_EQ(VkKeyScanA('A'), 0x100 | 'A');
  EXPECT_EQ(VkKeyScanA('!'), 0x100 | '1');
  EXPECT_EQ(VkKeyScanA(';'), VK_OEM_1);
  EXPECT_EQ(VkKeyScanA('\x01'), 0x200 | 'A');
  EXPECT_EQ(MapVirtualKeyA('A', MAPVK_VK_TO_VSC), 0x1Eu);
  EXPECT_EQ(MapVirtualKeyA(0x1E, MAPVK_VSC_TO_VK), static_cast<UINT>('A'));
  EXPECT_EQ(MapVirtualKeyA(VK_OEM_COMMA, MAPVK_VK_TO_CHAR), static_cast<UINT>(','));
  EXPECT_EQ(MapVirtualKeyA(VK_NUMPAD0 + 7, MAPVK_VK_TO_CHAR), static_cast<UINT>('7'));
}

}  // namespace
}  // namespace platform::gui::test

namespace platform::gui::test {
namespace {

TEST_F(GuiTest, PopupWindowsWithCaptionsGetCaptionPresses) {
  // A frameless pop-up draws its own frame, so presses on its caption reach
  // the program (dockable tool windows start their drag there).
  HWND tool = CreateWindowExA(WS_EX_TOOLWINDOW, "KalvTestWindow", "Tool",
                              WS_POPUP | WS_CAPTION | WS_VISIBLE, 300, 200, 150, 100, nullptr,
                              nullptr, nullptr, nullptr);
  made_.push_back(tool);
  Drain();
  RECT cr;
  GetClientRect(tool, &cr);
  EXPECT_LT(cr.bottom, 100 - GetSystemMetrics(SM_CYSMCAPTION) + 1);
  POINT o{0, 0};
  ClientToScreen(tool, &o);
  EXPECT_EQ(o.y, 200 + GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYSMCAPTION));
  Recorder::Get().log.clear();
  QtInput in;
  in.Press(tool, 50, 8);
  in.Move(tool, 80, 48);
  in.Release(tool, 80, 48);
  Drain();
  auto nc = Recorder::Get().Of(WM_NCLBUTTONDOWN);
  ASSERT_EQ(nc.size(), 1u);
  EXPECT_EQ(static_cast<LRESULT>(nc[0].wp), HTCAPTION);
  EXPECT_EQ(GET_X_LPARAM(nc[0].lp), 350);
  EXPECT_EQ(GET_Y_LPARAM(nc[0].lp), 208);
  RECT wr;
  GetWindowRect(tool, &wr);
  EXPECT_EQ(wr.left, 330);
  EXPECT_EQ(wr.top, 240);
  EXPECT_EQ(Recorder::Get().Messages(tool, {WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}),
            (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}));
}

}  // namespace
}  // namespace platform::gui::test

namespace platform::gui::test {
namespace {

TEST_F(GuiInput, PressInAnInactiveWindowAsksToActivate) {
  HWND other = Top(600, 100, 100, 100);
  Drain();
  ASSERT_EQ(GetActiveWindow(), other);
  Recorder::Get().log.clear();
  in.Press(kid, 5, 5);
  in.Release(kid, 5, 5);
  Drain();
  std::vector<UINT> m = Recorder::Get().Messages(kid, {WM_NCHITTEST, WM_MOUSEACTIVATE, WM_SETCURSOR,
                                                       WM_LBUTTONDOWN});
  m.resize(std::min<size_t>(m.size(), 4));
  EXPECT_EQ(m, (std::vector<UINT>{WM_NCHITTEST, WM_MOUSEACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN}));
  // The child asks its parent (the default handling) before it answers.
  EXPECT_EQ(Recorder::Get().Messages(top, {WM_MOUSEACTIVATE}).size(), 1u);
  auto act = Recorder::Get().Of(WM_ACTIVATE);
  ASSERT_FALSE(act.empty());
  EXPECT_EQ(act.back().hwnd, top);
  EXPECT_NE(LOWORD(act.back().wp), WA_INACTIVE);
}

TEST_F(GuiInput, ActivatingPressMayBeEaten) {
  HWND other = Top(600, 100, 100, 100);
  Drain();
  ASSERT_EQ(GetActiveWindow(), other);
  Recorder::Get().hook = [&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT& r) {
    if (h != kid || msg != WM_MOUSEACTIVATE) return false;
    r = MA_NOACTIVATEANDEAT;
    return true;
  };
  Recorder::Get().log.clear();
  in.Press(kid, 5, 5);
  in.Release(kid, 5, 5);
  Drain();
  EXPECT_EQ(Recorder::Get().Messages(kid, {WM_MOUSEACTIVATE, WM_LBUTTONDOWN, WM_LBUTTONUP}),
            (std::vector<UINT>{WM_MOUSEACTIVATE, WM_LBUTTONUP}));
  EXPECT_TRUE(Recorder::Get().Messages(top, {WM_ACTIVATE}).empty());
}

}  // namespace
}  // namespace platform::gui::test
