#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

#include <thread>

#include "GuiQtInput.h"
#include "GuiTestSupport.h"
#include "platform/gdi/Gdi.h"

namespace platform::gui::test {
namespace {

class GuiPaint : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    top = Top(0, 0, 300, 200);
    Drain();
    Recorder::Get().log.clear();
  }
  // The next message the loop would hand out, taken off the queue.
  UINT Next(MSG* out = nullptr) {
    MSG m{};
    if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) return 0;
    DispatchMessageA(&m);
    if (out) *out = m;
    return m.message;
  }
  HWND top = nullptr;
};

TEST_F(GuiPaint, AdjustedRectangleIsTheFrameAChildWindowGets) {
  struct Case {
    DWORD style, ex;
  };
  const Case cases[] = {{0, 0},
                        {WS_BORDER, 0},
                        {WS_CAPTION | WS_THICKFRAME, 0},
                        {WS_CAPTION | WS_DLGFRAME, WS_EX_TOOLWINDOW},
                        {WS_BORDER, WS_EX_CLIENTEDGE}};
  for (const Case& c : cases) {
    HWND h = Child(top, 10, 10, 120, 90, c.style, c.ex);
    RECT wr{}, cr{};
    GetWindowRect(h, &wr);
    GetClientRect(h, &cr);
    RECT r = cr;
    EXPECT_TRUE(AdjustWindowRectEx(&r, WS_CHILD | c.style, FALSE, c.ex));
    EXPECT_EQ(r.right - r.left, wr.right - wr.left) << c.style << " " << c.ex;
    EXPECT_EQ(r.bottom - r.top, wr.bottom - wr.top) << c.style << " " << c.ex;
    DestroyWindow(h);
  }
  RECT m{0, 0, 10, 10};
  AdjustWindowRectEx(&m, WS_CHILD, TRUE, 0);
  EXPECT_EQ(m.top, -GetSystemMetrics(SM_CYMENU));
  EXPECT_FALSE(AdjustWindowRectEx(nullptr, 0, FALSE, 0));
}

TEST_F(GuiPaint, SeveralInvalidationsGiveOnePaintAfterOtherMessages) {
  RECT a{10, 10, 20, 20}, b{50, 60, 70, 80};
  InvalidateRect(top, &a, FALSE);
  PostMessageA(top, WM_USER, 0, 0);
  InvalidateRect(top, &b, FALSE);
  PostMessageA(top, WM_USER + 1, 0, 0);
  RECT painted{};
  Recorder::Get().hook = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m != WM_PAINT || h != top) return false;
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    painted = ps.rcPaint;
    EndPaint(h, &ps);
    return true;
  };
  EXPECT_EQ(Next(), WM_USER);
  EXPECT_EQ(Next(), WM_USER + 1);
  EXPECT_EQ(Next(), WM_PAINT);
  EXPECT_EQ(Next(), 0u);
  EXPECT_EQ(Recorder::Get().Messages(top, {WM_PAINT}).size(), 1u);
  EXPECT_EQ(painted.left, 10);
  EXPECT_EQ(painted.top, 10);
  EXPECT_EQ(painted.right, 70);
  EXPECT_EQ(painted.bottom, 80);
  // Input that comes in meanwhile goes first, too.
  QtInput in;
  InvalidateRect(top, nullptr, FALSE);
  in.Move(top, 5, 5);
  EXPECT_EQ(Next(), WM_MOUSEMOVE);
  EXPECT_EQ(Next(), WM_PAINT);
}

TEST_F(GuiPaint, PaintStaysUntilValidated) {
  InvalidateRect(top, nullptr, FALSE);
  Recorder::Get().hook = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT&) { return m == WM_PAINT; };
  // A handler that does not validate gets WM_PAINT again.
  EXPECT_EQ(Next(), WM_PAINT);
  EXPECT_EQ(Next(), WM_PAINT);
  RECT r;
  EXPECT_TRUE(GetUpdateRect(top, &r, FALSE));
  EXPECT_EQ(r.right, 300);
  ValidateRect(top, nullptr);
  EXPECT_FALSE(GetUpdateRect(top, &r, FALSE));
  EXPECT_EQ(Next(), 0u);
  // UpdateWindow paints at once, and only when something is invalid.
  Recorder::Get().hook = nullptr;
  Recorder::Get().log.clear();
  UpdateWindow(top);
  EXPECT_TRUE(Recorder::Get().Of(WM_PAINT).empty());
  RECT part{0, 0, 10, 10};
  InvalidateRect(top, &part, TRUE);
  UpdateWindow(top);
  EXPECT_EQ(Recorder::Get().Messages(top, {WM_PAINT, WM_ERASEBKGND}),
            (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
  EXPECT_FALSE(GetUpdateRect(top, nullptr, FALSE));
}

TEST_F(GuiPaint, EraseOnlyWhenAsked) {
  RECT r{0, 0, 5, 5};
  InvalidateRect(top, &r, FALSE);
  Drain();
  EXPECT_TRUE(Recorder::Get().Of(WM_ERASEBKGND).empty());
  InvalidateRect(top, &r, FALSE);
  InvalidateRect(top, &r, TRUE);
  Drain();
  EXPECT_EQ(Recorder::Get().Of(WM_ERASEBKGND).size(), 1u);
}

QRgb PixelOnScreen(HWND h, int x, int y) {
  QImage img = WidgetOf(h)->grab().toImage();
  return img.pixel(x, y);
}

TEST_F(GuiPaint, DrawingReachesTheWindowOnlyInsideTheUpdateRegion) {
  HBRUSH red = gdi::CreateSolidBrush(gdi::RGB(255, 0, 0));
  Recorder::Get().hook = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT all{0, 0, 300, 200};
    gdi::FillRect(dc, &all, red);  // clipped to the update region
    EndPaint(h, &ps);
    return true;
  };
  RECT r{10, 10, 40, 30};
  InvalidateRect(top, &r, TRUE);
  Drain();
  EXPECT_EQ(PixelOnScreen(top, 20, 20), qRgb(255, 0, 0));
  // Outside: the class background (the window colour) from the first paint.
  EXPECT_EQ(PixelOnScreen(top, 100, 100), qRgb(255, 255, 255));
  gdi::DeleteObject(red);
}

TEST_F(GuiPaint, WindowContextsDrawIntoTheBackingImage) {
  HDC dc = GetDC(top);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(WindowFromDC(dc), top);
  HBRUSH blue = gdi::CreateSolidBrush(gdi::RGB(0, 0, 255));
  RECT r{0, 0, 10, 10};
  gdi::FillRect(dc, &r, blue);
  EXPECT_EQ(ReleaseDC(top, dc), 1);
  EXPECT_EQ(PixelOnScreen(top, 5, 5), qRgb(0, 0, 255));
  gdi::DeleteObject(blue);
  // A child's context starts at its client area, inside its frame.
  HWND kid = Child(top, 50, 50, 60, 60, WS_BORDER);
  Drain();
  HDC kdc = GetDC(kid);
  gdi::SetPixelV(kdc, 0, 0, gdi::RGB(0, 255, 0));
  ReleaseDC(kid, kdc);
  EXPECT_EQ(PixelOnScreen(kid, 1, 1), qRgb(0, 255, 0));
  EXPECT_NE(PixelOnScreen(kid, 0, 0), qRgb(0, 255, 0));
}

TEST_F(GuiPaint, OwnContextsLastAsLongAsTheWindow) {
  WNDCLASSA wc{};
  wc.style = CS_OWNDC;
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = "KalvTestOwnDc";
  RegisterClassA(&wc);
  HWND h = Child(top, 0, 0, 50, 50, 0, 0, "KalvTestOwnDc");
  HDC a = GetDC(h);
  gdi::SetTextColor(a, gdi::RGB(1, 2, 3));
  ReleaseDC(h, a);
  HDC b = GetDC(h);
  EXPECT_EQ(a, b);
  EXPECT_EQ(gdi::GetTextColor(b), gdi::RGB(1, 2, 3));
  ReleaseDC(h, b);
  DestroyWindow(h);
  EXPECT_EQ(gdi::GetTextColor(a), gdi::CLR_INVALID);
}

TEST_F(GuiPaint, GrowingInvalidatesOnlyTheNewArea) {
  HWND kid = Child(top, 0, 0, 50, 40);
  Drain();
  MoveWindow(kid, 0, 0, 80, 40, TRUE);
  RECT r;
  ASSERT_TRUE(GetUpdateRect(kid, &r, FALSE));
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.right, 80);
  Drain();
  // The parent repaints where the child was.
  EXPECT_FALSE(GetUpdateRect(top, nullptr, FALSE));
}

class GuiTimer : public GuiPaint {};

void PumpOnly(int ms) {
  // Lets Qt's timers run without taking anything off the queue.
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

TEST_F(GuiTimer, ElapsedTimerGivesOneMessageUntilRetrieved) {
  ASSERT_EQ(SetTimer(top, 5, 10, nullptr), 5u);
  PumpOnly(120);
  EXPECT_EQ(Drain(), 1);
  auto t = Recorder::Get().Of(WM_TIMER);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].wp, 5u);
  // It keeps running.
  PumpOnly(60);
  Drain();
  EXPECT_EQ(Recorder::Get().Of(WM_TIMER).size(), 2u);
  // Killing it drops an elapsed one that waits.
  PumpOnly(60);
  EXPECT_TRUE(KillTimer(top, 5));
  EXPECT_FALSE(KillTimer(top, 5));
  Drain();
  EXPECT_EQ(Recorder::Get().Of(WM_TIMER).size(), 2u);
}

TEST_F(GuiTimer, TimersComeAfterPostedMessagesAndPaint) {
  SetTimer(top, 1, 10, nullptr);
  PumpOnly(40);
  InvalidateRect(top, nullptr, FALSE);
  PostMessageA(top, WM_USER, 0, 0);
  EXPECT_EQ(Next(), WM_USER);
  EXPECT_EQ(Next(), WM_PAINT);
  EXPECT_EQ(Next(), WM_TIMER);
  KillTimer(top, 1);
}

TEST_F(GuiTimer, ProceduresAndThreadTimers) {
  static int calls = 0;
  static UINT_PTR seenId = 0;
  calls = 0;
  UINT_PTR id = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
    ++calls;
    seenId = id;
  });
  ASSERT_NE(id, 0u);
  PumpOnly(40);
  Drain();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seenId, id);
  KillTimer(nullptr, id);
  // A window's timers end with it.
  HWND kid = Child(top, 0, 0, 10, 10);
  SetTimer(kid, 3, 10, nullptr);
  PumpOnly(30);
  DestroyWindow(kid);
  Recorder::Get().log.clear();
  Drain();
  EXPECT_TRUE(Recorder::Get().Of(WM_TIMER).empty());
}

TEST_F(GuiTimer, QuitEndsTheLoopAfterWhatWasPosted) {
  PostMessageA(top, WM_USER, 0, 0);
  PostQuitMessage(3);
  MSG m;
  EXPECT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_USER);
  EXPECT_FALSE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(GuiTimer, PostsFromOtherThreadsWakeTheLoop) {
  std::thread t([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    PostMessageA(top, WM_USER + 9, 1, 2);
  });
  MSG m;
  ASSERT_TRUE(GetMessageA(&m, top, WM_USER + 9, WM_USER + 9));
  EXPECT_EQ(m.wParam, 1u);
  t.join();
}

}  // namespace
}  // namespace platform::gui::test

namespace platform::gui::test {
namespace {

TEST_F(GuiPaint, ChildFramesAreDrawnByTheLayer) {
  HWND kid = CreateWindowExA(0, "KalvTestWindow", "Tool", WS_CHILD | WS_VISIBLE | WS_CAPTION, 10,
                             10, 120, 80, top, nullptr, nullptr, nullptr);
  Drain();
  EXPECT_EQ(Recorder::Get().Messages(kid, {WM_NCPAINT}).size(), 1u);
  RECT cr;
  GetClientRect(kid, &cr);
  // A caption brings the fixed (dialog) frame with it.
  EXPECT_EQ(cr.bottom, 80 - 2 * GetSystemMetrics(SM_CYDLGFRAME) - GetSystemMetrics(SM_CYCAPTION));
  // The caption shows in one of the caption colours; the hit test finds it.
  QRgb c = PixelOnScreen(kid, 60, 5);
  COLORREF a = GetSysColor(COLOR_ACTIVECAPTION), i = GetSysColor(COLOR_INACTIVECAPTION);
  auto rgb = [](COLORREF x) { return qRgb(x & 0xff, (x >> 8) & 0xff, (x >> 16) & 0xff); };
  EXPECT_TRUE(c == rgb(a) || c == rgb(i));
  RECT wr;
  GetWindowRect(kid, &wr);
  EXPECT_EQ(SendMessageA(kid, WM_NCHITTEST, 0, MAKELPARAM(wr.left + 60, wr.top + 5)), HTCAPTION);
  EXPECT_EQ(SendMessageA(kid, WM_NCHITTEST, 0, MAKELPARAM(wr.left + 60, wr.top + 50)), HTCLIENT);
  EXPECT_EQ(SendMessageA(kid, WM_NCHITTEST, 0, MAKELPARAM(wr.left, wr.top + 50)), HTBORDER);
  // A new text redraws the caption.
  Recorder::Get().log.clear();
  SetWindowTextA(kid, "Other");
  Drain();
  EXPECT_EQ(Recorder::Get().Messages(kid, {WM_NCPAINT}).size(), 1u);
}

TEST_F(GuiPaint, ScrollingMovesPixelsAndInvalidatesTheUncoveredStrip) {
  HDC dc = GetDC(top);
  HBRUSH red = gdi::CreateSolidBrush(gdi::RGB(255, 0, 0));
  RECT r{0, 0, 20, 200};
  gdi::FillRect(dc, &r, red);
  ReleaseDC(top, dc);
  gdi::DeleteObject(red);
  Drain();
  ScrollWindow(top, 30, 0, nullptr, nullptr);
  EXPECT_EQ(PixelOnScreen(top, 40, 50), qRgb(255, 0, 0));
  EXPECT_NE(PixelOnScreen(top, 55, 50), qRgb(255, 0, 0));
  RECT u;
  ASSERT_TRUE(GetUpdateRect(top, &u, FALSE));
  EXPECT_EQ(u.left, 0);
  EXPECT_EQ(u.right, 30);
  EXPECT_EQ(u.bottom, 200);
}

}  // namespace
}  // namespace platform::gui::test

namespace platform::gui::test {
namespace {

TEST_F(GuiPaint, ScreenContextShowsXorFramesUntilDrawnAgain) {
  QWidget* overlay = detail::ScreenOverlayWidget();
  auto frame = [] {
    HDC dc = GetDC(nullptr);
    EXPECT_NE(dc, nullptr);
    gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, 1, gdi::RGB(0, 200, 0));
    gdi::HGDIOBJ op = gdi::SelectObject(dc, pen);
    gdi::HGDIOBJ ob = gdi::SelectObject(dc, gdi::GetStockObject(gdi::NULL_BRUSH));
    gdi::SetROP2(dc, gdi::R2_XORPEN);
    gdi::Rectangle(dc, 100, 100, 200, 150);
    gdi::SelectObject(dc, op);
    gdi::SelectObject(dc, ob);
    gdi::DeleteObject(pen);
    EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
  };
  frame();
  ASSERT_FALSE(overlay->isHidden());
  QImage shown = overlay->grab().toImage();
  EXPECT_EQ(shown.pixel(100, 120), qRgb(0, 200, 0));
  // Only the frame belongs to the overlay: the inside stays the windows'.
  EXPECT_FALSE(overlay->mask().contains(QPoint(150, 120)));
  EXPECT_TRUE(overlay->mask().contains(QPoint(199, 149)));
  frame();
  EXPECT_TRUE(overlay->isHidden());
}

}  // namespace
}  // namespace platform::gui::test
