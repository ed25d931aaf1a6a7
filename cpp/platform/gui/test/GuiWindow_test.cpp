#include "GuiTestSupport.h"

namespace platform::gui::test {
namespace {

using GuiWindow = GuiTest;

TEST_F(GuiWindow, CreationSendsItsMessagesInOrder) {
  HWND h = CreateWindowExA(0, "KalvTestWindow", "a", WS_OVERLAPPEDWINDOW, 10, 20, 200, 100, nullptr,
                           nullptr, nullptr, nullptr);
  ASSERT_TRUE(IsWindow(h));
  made_.push_back(h);
  std::vector<UINT> m = Recorder::Get().Messages(h);
  std::vector<UINT> want{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE};
  EXPECT_EQ(m, want);
  RECT rc;
  GetClientRect(h, &rc);
  EXPECT_EQ(rc.right, 200);
  EXPECT_EQ(rc.bottom, 100);
  char text[8];
  EXPECT_EQ(GetWindowTextA(h, text, sizeof text), 1);
  EXPECT_STREQ(text, "a");
}

TEST_F(GuiWindow, UnknownClassAndCreateRefusalGiveNoWindow) {
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                            nullptr),
            nullptr);
  Recorder::Get().hook = [](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
    if (m != WM_CREATE) return false;
    r = -1;
    return true;
  };
  HWND h = CreateWindowExA(0, "KalvTestWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                           nullptr);
  EXPECT_EQ(h, nullptr);
  std::vector<UINT> d = Recorder::Get().Messages(nullptr, {WM_DESTROY, WM_NCDESTROY});
  EXPECT_EQ(d, (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
}

TEST_F(GuiWindow, DestroyOrderAndStaleHandles) {
  HWND top = Top(0, 0, 300, 200);
  HWND a = Child(top, 0, 0, 50, 50);
  HWND b = Child(a, 0, 0, 10, 10);
  Recorder::Get().log.clear();
  EXPECT_TRUE(DestroyWindow(top));
  std::vector<std::pair<HWND, UINT>> got;
  for (const Logged& l : Recorder::Get().log)
    if (l.msg == WM_DESTROY || l.msg == WM_NCDESTROY) got.push_back({l.hwnd, l.msg});
  std::vector<std::pair<HWND, UINT>> want{{top, WM_DESTROY},   {a, WM_DESTROY},
                                          {b, WM_DESTROY},     {b, WM_NCDESTROY},
                                          {a, WM_NCDESTROY},   {top, WM_NCDESTROY}};
  EXPECT_EQ(got, want);
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(a));
  EXPECT_FALSE(IsWindow(b));
  EXPECT_FALSE(DestroyWindow(top));
  EXPECT_FALSE(ShowWindow(a, SW_SHOW));
  EXPECT_FALSE(PostMessageA(b, WM_USER, 0, 0));
  // A new window never gets a handle of a window that is gone.
  HWND c = Top(0, 0, 10, 10);
  EXPECT_NE(c, top);
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
}

TEST_F(GuiWindow, DestroyedInsideItsOwnHandlerIsSafe) {
  HWND top = Top(0, 0, 200, 200);
  HWND kid = Child(top, 10, 10, 50, 50);
  SetTimer(kid, 7, 10, nullptr);
  PostMessageA(kid, WM_USER + 2, 0, 0);
  int after = 0;
  Recorder::Get().hook = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
    if (h == kid && m == WM_USER + 1) {
      EXPECT_TRUE(DestroyWindow(h));
      // Everything the handler still does with its handle fails quietly.
      EXPECT_FALSE(IsWindow(h));
      EXPECT_EQ(DefWindowProcA(h, WM_GETTEXTLENGTH, 0, 0), 0);
      EXPECT_FALSE(InvalidateRect(h, nullptr, TRUE));
      EXPECT_EQ(SendMessageA(h, WM_USER, 0, 0), 0);
      ++after;
      return true;
    }
    return false;
  };
  SendMessageA(kid, WM_USER + 1, 0, 0);
  EXPECT_EQ(after, 1);
  EXPECT_FALSE(IsWindow(kid));
  Recorder::Get().log.clear();
  Drain();
  // Its posted message and its timer went with it.
  EXPECT_TRUE(Recorder::Get().Messages(kid).empty());
  EXPECT_TRUE(IsWindow(top));
}

TEST_F(GuiWindow, DestroyedWhileHandlingWindowSystemInput) {
  HWND top = Top(0, 0, 200, 200);
  Drain();
  Recorder::Get().hook = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m == WM_SIZE && h == top) DestroyWindow(h);
    return false;
  };
  // The window system resizes the widget; the handler destroys the window
  // inside the Qt event that told of it.
  MoveWindow(top, 0, 0, 250, 150, TRUE);
  EXPECT_FALSE(IsWindow(top));
  Drain();
}

TEST_F(GuiWindow, FamilyAndEnumeration) {
  HWND top = Top(0, 0, 300, 200);
  HWND a = Child(top, 0, 0, 50, 50);
  HWND b = Child(top, 60, 0, 50, 50);
  HWND c = Child(a, 0, 0, 10, 10);
  SetWindowLongPtrA(b, GWLP_ID, 42);
  EXPECT_EQ(GetParent(a), top);
  EXPECT_EQ(GetAncestor(c, GA_ROOT), top);
  EXPECT_TRUE(IsChild(top, c));
  EXPECT_FALSE(IsChild(a, b));
  EXPECT_EQ(GetDlgItem(top, 42), b);
  EXPECT_EQ(GetWindow(top, GW_CHILD), b);  // the newest child is on top
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
  std::vector<HWND> seen;
  EnumChildWindows(
      top,
      [](HWND h, LPARAM lp) {
        reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&seen));
  EXPECT_EQ(seen, (std::vector<HWND>{b, a, c}));
  HWND owned = CreateWindowExA(0, "KalvTestWindow", "owned", WS_POPUP, 0, 0, 10, 10, a, nullptr,
                               nullptr, nullptr);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), top);
  bool found = false;
  EnumWindows(
      [](HWND h, LPARAM lp) {
        char cls[32];
        GetClassNameA(h, cls, sizeof cls);
        if (h == *reinterpret_cast<HWND*>(lp)) *reinterpret_cast<HWND*>(lp) = nullptr;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&owned));
  found = owned == nullptr;
  EXPECT_TRUE(found);
  EXPECT_EQ(FindWindowA("kalvtestwindow", "top"), top);
  // Owned windows go with their owner.
  DestroyWindow(top);
  EXPECT_EQ(FindWindowA(nullptr, "owned"), nullptr);
}

TEST_F(GuiWindow, CoordinatesBetweenScreenWindowAndClient) {
  HWND top = Top(100, 50, 400, 300);
  // A bordered child with a client edge: its client area is inset.
  HWND kid = Child(top, 20, 30, 100, 80, WS_BORDER, WS_EX_CLIENTEDGE);
  RECT wr, cr;
  GetWindowRect(top, &wr);
  EXPECT_EQ(wr.left, 100);
  EXPECT_EQ(wr.top, 50);
  GetWindowRect(kid, &wr);
  EXPECT_EQ(wr.left, 120);
  EXPECT_EQ(wr.top, 80);
  EXPECT_EQ(wr.right - wr.left, 100);
  GetClientRect(kid, &cr);
  int inset = GetSystemMetrics(SM_CXBORDER) + GetSystemMetrics(SM_CXEDGE);
  EXPECT_EQ(cr.right, 100 - 2 * inset);
  EXPECT_EQ(cr.bottom, 80 - 2 * inset);
  POINT p{0, 0};
  ClientToScreen(kid, &p);
  EXPECT_EQ(p.x, 120 + inset);
  EXPECT_EQ(p.y, 80 + inset);
  ScreenToClient(kid, &p);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  POINT q{5, 6};
  MapWindowPoints(kid, top, &q, 1);
  EXPECT_EQ(q.x, 25 + inset);
  EXPECT_EQ(q.y, 36 + inset);
  MapWindowPoints(top, nullptr, &q, 1);
  EXPECT_EQ(q.x, 125 + inset);
  // Moving the parent moves the child on the screen.
  MoveWindow(top, 200, 60, 400, 300, TRUE);
  GetWindowRect(kid, &wr);
  EXPECT_EQ(wr.left, 220);
  EXPECT_EQ(wr.top, 90);
  EXPECT_EQ(WindowFromPoint(POINT{220 + inset + 3, 90 + inset + 3}), kid);
  EXPECT_EQ(WindowFromPoint(POINT{205, 65}), top);
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{25, 35}), kid);
}

TEST_F(GuiWindow, PlacementSendsPositionMessages) {
  HWND top = Top(0, 0, 300, 200);
  HWND kid = Child(top, 0, 0, 50, 50);
  Recorder::Get().log.clear();
  MoveWindow(kid, 10, 20, 60, 70, TRUE);
  std::vector<UINT> m = Recorder::Get().Messages(kid, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED,
                                                       WM_MOVE, WM_SIZE, WM_NCCALCSIZE});
  EXPECT_EQ(m, (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED,
                                  WM_MOVE, WM_SIZE}));
  auto sizes = Recorder::Get().Of(WM_SIZE);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(LOWORD(sizes.back().lp), 60);
  EXPECT_EQ(HIWORD(sizes.back().lp), 70);
  auto moves = Recorder::Get().Of(WM_MOVE);
  EXPECT_EQ(GET_X_LPARAM(moves.back().lp), 10);
  EXPECT_EQ(GET_Y_LPARAM(moves.back().lp), 20);
}

TEST_F(GuiWindow, StylesEnableShowAndSubclasses) {
  HWND top = Top(0, 0, 300, 200);
  HWND kid = Child(top, 0, 0, 50, 50);
  EXPECT_TRUE(GetWindowLongA(kid, GWL_STYLE) & WS_VISIBLE);
  EXPECT_TRUE(IsWindowVisible(kid));
  ShowWindow(kid, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(kid));
  EXPECT_FALSE(GetWindowLongA(kid, GWL_STYLE) & WS_VISIBLE);
  EXPECT_FALSE(EnableWindow(kid, FALSE));
  EXPECT_FALSE(IsWindowEnabled(kid));
  EXPECT_TRUE(EnableWindow(kid, TRUE));
  EXPECT_EQ(Recorder::Get().Messages(kid, {WM_ENABLE}).size(), 2u);

  static std::vector<std::string> calls;
  calls.clear();
  auto first = [](HWND h, UINT m, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) -> LRESULT {
    if (m == WM_USER) calls.push_back("first");
    return DefSubclassProc(h, m, wp, lp);
  };
  auto second = [](HWND h, UINT m, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR) -> LRESULT {
    if (m == WM_USER) {
      calls.push_back("second");
      // Removing itself while running keeps the chain intact.
      RemoveWindowSubclass(h, reinterpret_cast<SUBCLASSPROC>(+[](HWND, UINT, WPARAM, LPARAM,
                                                                  UINT_PTR, DWORD_PTR) -> LRESULT {
                             return 0;
                           }),
                           id);
    }
    return DefSubclassProc(h, m, wp, lp);
  };
  SetWindowSubclass(kid, first, 1, 0);
  SetWindowSubclass(kid, second, 2, 0);
  Recorder::Get().log.clear();
  SendMessageA(kid, WM_USER, 0, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "first"}));
  EXPECT_EQ(Recorder::Get().Messages(kid, {WM_USER}).size(), 1u);
  EXPECT_TRUE(RemoveWindowSubclass(kid, second, 2));
  calls.clear();
  SendMessageA(kid, WM_USER, 0, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));

  // The classic form: a procedure replaced through the window data.
  static WNDPROC previous = nullptr;
  static int seen = 0;
  seen = 0;
  previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
      kid, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m == WM_USER + 5) ++seen;
        return CallWindowProcA(previous, h, m, w, l);
      })));
  EXPECT_EQ(previous, &RecordingProc);
  SendMessageA(kid, WM_USER + 5, 0, 0);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(Recorder::Get().Messages(kid, {WM_USER + 5}).size(), 1u);
}

}  // namespace
}  // namespace platform::gui::test

namespace platform::gui::test {
namespace {

// A notification record of a kind a control would define.
struct NMTEST {
  NMHDR hdr;
  int item;
};

TEST_F(GuiWindow, NotificationsArriveAsTypedRecords) {
  HWND top = Top(0, 0, 100, 100);
  HWND kid = CreateWindowExA(0, "KalvTestWindow", "", WS_CHILD, 0, 0, 10, 10, top,
                             reinterpret_cast<HMENU>(static_cast<uintptr_t>(77)), nullptr, nullptr);
  int seenItem = 0;
  Recorder::Get().hook = [&](HWND h, UINT m, WPARAM, LPARAM lp, LRESULT& r) {
    if (h != top || m != WM_NOTIFY) return false;
    auto* rec = reinterpret_cast<NMTEST*>(lp);
    if (rec->hdr.code == NM_CLICK) seenItem = rec->item;
    r = 5;
    return true;
  };
  NMTEST rec{{}, 12};
  EXPECT_EQ(NotifyParent(kid, NM_CLICK, &rec.hdr), 5);
  EXPECT_EQ(rec.hdr.hwndFrom, kid);
  EXPECT_EQ(rec.hdr.idFrom, 77u);
  EXPECT_EQ(seenItem, 12);
  auto n = Recorder::Get().Of(WM_NOTIFY);
  ASSERT_EQ(n.size(), 1u);
  EXPECT_EQ(n[0].wp, 77u);
  CommandNotifyParent(kid, 3);
  auto c = Recorder::Get().Of(WM_COMMAND);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(LOWORD(c[0].wp), 77);
  EXPECT_EQ(HIWORD(c[0].wp), 3);
  EXPECT_EQ(reinterpret_cast<HWND>(c[0].lp), kid);
  // A top-level window has no one to tell.
  EXPECT_EQ(NotifyParent(top, NM_CLICK, &rec.hdr), 0);
}

}  // namespace
}  // namespace platform::gui::test
