// The window layer: native windows with the calls, names and argument orders
// of the classic window interface, over Qt 6 Widgets (Qt stays inside the
// layer's sources).
//
// The model callers rely on:
// - A window is a handle into one table. A destroyed window's handle is
//   never valid again (IsWindow answers FALSE, calls on it fail), also while
//   its own window procedure is still running.
// - Every window has a window procedure; messages reach it through
//   SendMessageA (at once) or the queue (PostMessageA, input). Input from the
//   window system is queued with the mouse button bits, virtual-key codes and
//   the time it happened and dispatched by the caller's message loop
//   (GetMessageA/PeekMessageA, TranslateMessage, DispatchMessageA).
// - WM_PAINT and WM_TIMER are not queued: a window with an update region
//   yields one WM_PAINT, and a timer that elapsed yields one WM_TIMER, and
//   only when no posted message and no input waits (paint before timers).
// - Windows draw into a backing image through the drawing layer
//   (BeginPaint, GetDC). The window system's exposures are served from the
//   image without program code.
// - Child windows get their non-client area (border, client edge, caption,
//   scroll bars) from the layer: WM_NCCALCSIZE, WM_NCHITTEST, WM_NCPAINT and
//   the WM_NC* mouse messages, and DefWindowProcA runs the size and move loop
//   for presses on the frame and caption.
//
// Everything runs on the GUI thread, except PostMessageA and
// PostThreadMessageA, which may be called from any thread.
#pragma once

#include <string>

#include "platform/gui/GuiTypes.h"

namespace platform::gui {

// ---- the application -----------------------------------------------------

// Makes the process's Qt application if there is none. Without
// QT_QPA_PLATFORM in the environment the program uses X11 (xcb) when DISPLAY
// is set and the off-screen platform otherwise. One program pixel is one
// device pixel (high-DPI scaling off).
void ApplicationEnsure();

// ---- window classes ------------------------------------------------------

ATOM RegisterClassA(const WNDCLASSA* lpWndClass);
BOOL UnregisterClassA(const char* lpClassName, HINSTANCE hInstance);
BOOL GetClassInfoA(HINSTANCE hInstance, const char* lpClassName, WNDCLASSA* lpWndClass);
int GetClassNameA(HWND hWnd, char* lpClassName, int nMaxCount);
uintptr_t GetClassLongPtrA(HWND hWnd, int nIndex);
uintptr_t SetClassLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong);

// ---- creating and destroying ---------------------------------------------

HWND CreateWindowExA(DWORD dwExStyle, const char* lpClassName, const char* lpWindowName,
                     DWORD dwStyle, int X, int Y, int nWidth, int nHeight, HWND hWndParent,
                     HMENU hMenu, HINSTANCE hInstance, void* lpParam);
HWND CreateWindowA(const char* lpClassName, const char* lpWindowName, DWORD dwStyle, int X,
                   int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                   HINSTANCE hInstance, void* lpParam);
// Sends WM_DESTROY to the window and then to its children (parents first),
// WM_NCDESTROY in the reverse order, and destroys the windows it owns first.
BOOL DestroyWindow(HWND hWnd);
BOOL IsWindow(HWND hWnd);

// ---- procedures, data and subclassing ------------------------------------

LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
LONG_PTR GetWindowLongPtrA(HWND hWnd, int nIndex);
LONG_PTR SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
LONG GetWindowLongA(HWND hWnd, int nIndex);
LONG SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong);
// Subclass chains (the common-controls form): the newest subclass sees a
// message first; DefSubclassProc passes it on to the next one and finally to
// the window procedure. A subclass may remove itself while it runs.
BOOL SetWindowSubclass(HWND hWnd, SUBCLASSPROC pfnSubclass, UINT_PTR uIdSubclass,
                       DWORD_PTR dwRefData);
BOOL GetWindowSubclass(HWND hWnd, SUBCLASSPROC pfnSubclass, UINT_PTR uIdSubclass,
                       DWORD_PTR* pdwRefData);
BOOL RemoveWindowSubclass(HWND hWnd, SUBCLASSPROC pfnSubclass, UINT_PTR uIdSubclass);
LRESULT DefSubclassProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

BOOL SetPropA(HWND hWnd, const char* lpString, HANDLE hData);
HANDLE GetPropA(HWND hWnd, const char* lpString);
HANDLE RemovePropA(HWND hWnd, const char* lpString);

// Window text in the program's code page.
BOOL SetWindowTextA(HWND hWnd, const char* lpString);
int GetWindowTextA(HWND hWnd, char* lpString, int nMaxCount);
int GetWindowTextLengthA(HWND hWnd);

// ---- messages ------------------------------------------------------------

LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageA(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int nExitCode);
// FALSE on WM_QUIT, -1 on a bad window filter, otherwise TRUE.
BOOL GetMessageA(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
BOOL PeekMessageA(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
// Posts WM_CHAR/WM_SYSCHAR for a key-down that carries text.
BOOL TranslateMessage(const MSG* lpMsg);
LRESULT DispatchMessageA(const MSG* lpMsg);
BOOL WaitMessage();
DWORD GetQueueStatus(UINT flags);
DWORD GetMessageTime();
DWORD GetMessagePos();
BOOL InSendMessage();
UINT RegisterWindowMessageA(const char* lpString);
DWORD GetCurrentThreadId();
DWORD GetTickCount();

// Notifications of a child window to its parent. The record (NMHDR first,
// the rest as the code says) gets the sender's handle and id and goes to the
// parent as WM_NOTIFY; the parent's answer comes back (0 without a parent).
LRESULT NotifyParent(HWND hwndFrom, UINT code, NMHDR* record);
// WM_COMMAND to the parent with the sender's id and the notification code.
LRESULT CommandNotifyParent(HWND hwndFrom, UINT code);

// ---- timers --------------------------------------------------------------

// A timer of a window (hWnd, nIDEvent) or of the thread (hWnd null: the id is
// made by the layer). Setting an existing timer restarts it. An elapsed
// timer yields at most one WM_TIMER until it is retrieved.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);

// ---- showing, enabling, placing ------------------------------------------

BOOL ShowWindow(HWND hWnd, int nCmdShow);
BOOL IsWindowVisible(HWND hWnd);
BOOL IsIconic(HWND hWnd);
BOOL IsZoomed(HWND hWnd);
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL IsWindowEnabled(HWND hWnd);
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags);
BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);
BOOL BringWindowToTop(HWND hWnd);
BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl);

// ---- rectangles and coordinates ------------------------------------------

// Window rectangles are in screen coordinates, client rectangles start at 0.
BOOL GetWindowRect(HWND hWnd, RECT* lpRect);
BOOL GetClientRect(HWND hWnd, RECT* lpRect);
BOOL ClientToScreen(HWND hWnd, POINT* lpPoint);
BOOL ScreenToClient(HWND hWnd, POINT* lpPoint);
int MapWindowPoints(HWND hWndFrom, HWND hWndTo, POINT* lpPoints, UINT cPoints);
BOOL AdjustWindowRectEx(RECT* lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle);

// ---- family and enumeration ----------------------------------------------

HWND GetParent(HWND hWnd);
HWND SetParent(HWND hWndChild, HWND hWndNewParent);
HWND GetAncestor(HWND hwnd, UINT gaFlags);
HWND GetWindow(HWND hWnd, UINT uCmd);
HWND GetTopWindow(HWND hWnd);
BOOL IsChild(HWND hWndParent, HWND hWnd);
HWND GetDesktopWindow();
HWND GetDlgItem(HWND hDlg, int nIDDlgItem);
int GetDlgCtrlID(HWND hWnd);
// Top-level windows, top of the stacking order first.
BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam);
// All descendants, depth first.
BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam);
BOOL EnumThreadWindows(DWORD dwThreadId, WNDENUMPROC lpfn, LPARAM lParam);
HWND FindWindowA(const char* lpClassName, const char* lpWindowName);
HWND FindWindowExA(HWND hWndParent, HWND hWndChildAfter, const char* lpszClass,
                   const char* lpszWindow);
// The deepest visible, enabled window of the program under a screen point.
HWND WindowFromPoint(POINT Point);
HWND ChildWindowFromPoint(HWND hWndParent, POINT Point);
HWND ChildWindowFromPointEx(HWND hwnd, POINT pt, UINT flags);

// ---- activation, focus, capture ------------------------------------------

HWND SetFocus(HWND hWnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hWnd);
HWND GetActiveWindow();
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hWnd);
// Mouse input goes to the capture window wherever the pointer is.
HWND SetCapture(HWND hWnd);
BOOL ReleaseCapture();
HWND GetCapture();

// ---- keyboard and mouse state --------------------------------------------

// Bit 15: down; bit 0: toggled. As of the last message retrieved from the
// queue.
int16_t GetKeyState(int nVirtKey);
// The state now.
int16_t GetAsyncKeyState(int vKey);
BOOL GetCursorPos(POINT* lpPoint);
BOOL SetCursorPos(int X, int Y);
// US keyboard layout.
int16_t VkKeyScanA(char ch);
UINT MapVirtualKeyA(UINT uCode, UINT uMapType);
BOOL TrackMouseEvent(TRACKMOUSEEVENT* lpEventTrack);
UINT GetDoubleClickTime();
BOOL SetDoubleClickTime(UINT uInterval);

// ---- cursors -------------------------------------------------------------

// System cursors by id (IDC_*); instance handles are ignored.
HCURSOR LoadCursorA(HINSTANCE hInstance, uintptr_t lpCursorName);
HCURSOR SetCursor(HCURSOR hCursor);
HCURSOR GetCursor();
int ShowCursor(BOOL bShow);

// ---- painting ------------------------------------------------------------

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
BOOL InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase);
BOOL ValidateRect(HWND hWnd, const RECT* lpRect);
BOOL ValidateRgn(HWND hWnd, HRGN hRgn);
BOOL GetUpdateRect(HWND hWnd, RECT* lpRect, BOOL bErase);
int GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase);
// Sends WM_PAINT at once when the window has an update region.
BOOL UpdateWindow(HWND hWnd);
BOOL RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags);
HDC BeginPaint(HWND hWnd, PAINTSTRUCT* lpPaint);
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
// Contexts over the window's backing image: the client area (GetDC), the
// whole window (GetWindowDC). A window of a CS_OWNDC class keeps one context
// for its life time; ReleaseDC of it does nothing.
// GetDC(nullptr) draws on the screen, for tracking frames: into an image of
// the screen that starts black, shown over every window by ReleaseDC. Black
// there counts as nothing drawn, so a frame drawn with XOR shows in its pen
// colour and drawing it again takes it away.
HDC GetDC(HWND hWnd);
HDC GetDCEx(HWND hWnd, HRGN hrgnClip, DWORD flags);
HDC GetWindowDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC hDC);
HWND WindowFromDC(HDC hDC);
BOOL LockWindowUpdate(HWND hWndLock);
BOOL ScrollWindow(HWND hWnd, int XAmount, int YAmount, const RECT* lpRect, const RECT* lpClipRect);
// Pushes what was drawn through window contexts to the window system. The
// message loop does this before it waits.
void GdiFlushWindows();

// ---- window scroll bars --------------------------------------------------

int SetScrollInfo(HWND hwnd, int nBar, const SCROLLINFO* lpsi, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int nBar, SCROLLINFO* lpsi);
int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw);
int GetScrollPos(HWND hWnd, int nBar);
BOOL SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw);
BOOL ShowScrollBar(HWND hWnd, int wBar, BOOL bShow);

// ---- system metrics and colours ------------------------------------------

int GetSystemMetrics(int nIndex);
COLORREF GetSysColor(int nIndex);
// Stock brushes of the system colours; never deleted.
HBRUSH GetSysColorBrush(int nIndex);
BOOL SetSysColors(int cElements, const int* lpaElements, const COLORREF* lpaRgbValues);

// ---- global memory and the clipboard --------------------------------------

HGLOBAL GlobalAlloc(UINT uFlags, size_t dwBytes);
void* GlobalLock(HGLOBAL hMem);
BOOL GlobalUnlock(HGLOBAL hMem);
size_t GlobalSize(HGLOBAL hMem);
HGLOBAL GlobalFree(HGLOBAL hMem);

BOOL OpenClipboard(HWND hWndNewOwner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// Text formats (CF_TEXT in the program's code page, CF_UNICODETEXT) reach
// the system clipboard; other formats stay inside the program. The
// clipboard owns the memory block from then on.
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
HANDLE GetClipboardData(UINT uFormat);
BOOL IsClipboardFormatAvailable(UINT format);
UINT RegisterClipboardFormatA(const char* lpszFormat);
HWND GetClipboardOwner();

}  // namespace platform::gui
