#include <cstring>

#include "GuiTestSupport.h"

namespace platform::gui::test {
namespace {

using GuiSystem = GuiTest;

TEST_F(GuiSystem, MetricsAndColours) {
  EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
  EXPECT_GT(GetSystemMetrics(SM_CYSCREEN), 0);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL));
  EXPECT_GT(GetSystemMetrics(SM_CYCAPTION), GetSystemMetrics(SM_CYSMCAPTION));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), gdi::RGB(255, 255, 255));
  HBRUSH b = GetSysColorBrush(COLOR_BTNFACE);
  EXPECT_EQ(b, GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_EQ(GetSysColorBrush(99), nullptr);
  // A colour change reaches every top-level window.
  HWND h = Top(0, 0, 50, 50);
  int idx = COLOR_BTNFACE;
  COLORREF old = GetSysColor(idx), grey = gdi::RGB(10, 20, 30);
  Recorder::Get().log.clear();
  SetSysColors(1, &idx, &grey);
  EXPECT_EQ(GetSysColor(idx), grey);
  EXPECT_EQ(Recorder::Get().Messages(h, {WM_SYSCOLORCHANGE}).size(), 1u);
  SetSysColors(1, &idx, &old);
}

HGLOBAL Text(const char* s) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, std::strlen(s) + 1);
  std::memcpy(GlobalLock(h), s, std::strlen(s) + 1);
  GlobalUnlock(h);
  return h;
}

TEST_F(GuiSystem, ClipboardTextInBothFormats) {
  HWND h = Top(0, 0, 50, 50);
  // Outside an open clipboard nothing can be put or read.
  // A refused block stays the caller's to free.
  HGLOBAL refused = Text("x");
  EXPECT_EQ(SetClipboardData(CF_TEXT, refused), nullptr);
  EXPECT_EQ(GlobalFree(refused), nullptr);
  ASSERT_TRUE(OpenClipboard(h));
  EXPECT_FALSE(OpenClipboard(h));
  ASSERT_TRUE(EmptyClipboard());
  // "café" in the program's code page, two lines.
  HGLOBAL mem = Text("caf\xE9\r\nline");
  EXPECT_EQ(SetClipboardData(CF_TEXT, mem), mem);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(GetClipboardOwner(), h);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));

  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE u = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(u, nullptr);
  const auto* w = static_cast<const char16_t*>(GlobalLock(u));
  EXPECT_EQ(std::u16string(w), u"caf\u00e9\r\nline");
  GlobalUnlock(u);
  HANDLE a = GetClipboardData(CF_TEXT);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(a)), "caf\xE9\r\nline");
  GlobalUnlock(a);
  // Formats of the program's own stay inside it.
  UINT mine = RegisterClipboardFormatA("Kalvantor Elements");
  EXPECT_EQ(mine, RegisterClipboardFormatA("Kalvantor Elements"));
  EXPECT_GE(mine, 0xC000u);
  EmptyClipboard();
  HGLOBAL blob = GlobalAlloc(GMEM_MOVEABLE, 4);
  SetClipboardData(mine, blob);
  EXPECT_EQ(GetClipboardData(mine), blob);
  EXPECT_TRUE(IsClipboardFormatAvailable(mine));
  // The clipboard owns what it was given: a replacement frees the block it
  // held, and the last one is freed when the program ends.
  HGLOBAL next = GlobalAlloc(GMEM_MOVEABLE, 4);
  EXPECT_EQ(SetClipboardData(mine, next), next);
  EXPECT_EQ(GlobalSize(blob), 0u);
  EXPECT_EQ(GetClipboardData(mine), next);
  CloseClipboard();
}

TEST_F(GuiSystem, GlobalMemoryBlocks) {
  HGLOBAL h = GlobalAlloc(GHND, 10);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 10u);
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  EXPECT_EQ(p[9], 0);
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GlobalFree(h), nullptr);
  // A freed or foreign handle is refused, not used.
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalFree(h), h);
}

TEST_F(GuiSystem, RegisteredMessagesAndClasses) {
  UINT a = RegisterWindowMessageA("SpaceWareMessage00");
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(RegisterWindowMessageA("spacewaremessage00"), a);
  EXPECT_NE(RegisterWindowMessageA("commdlg_FindReplace"), a);
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "KalvTestTwice";
  EXPECT_NE(RegisterClassA(&wc), 0);
  EXPECT_EQ(RegisterClassA(&wc), 0);
  WNDCLASSA got{};
  EXPECT_TRUE(GetClassInfoA(nullptr, "KALVTESTTWICE", &got));
  EXPECT_EQ(got.lpfnWndProc, &DefWindowProcA);
  EXPECT_TRUE(UnregisterClassA("KalvTestTwice", nullptr));
}

}  // namespace
}  // namespace platform::gui::test
