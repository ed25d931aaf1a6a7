// Inside of the window layer: the window table, the queue and the Qt widget
// that stands for a window. Included by the layer's sources only.
#pragma once

#include <QWidget>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Gui.h"

class QTimer;

namespace platform::gui::detail {

struct WindowClass {
  std::string name;
  WNDCLASSA wc{};
};

struct SubclassEntry {
  SUBCLASSPROC proc;
  UINT_PTR id;
  DWORD_PTR ref;
};

struct ScrollState {
  int min = 0;
  int max = 100;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
  bool shown = false;
};

class WindowWidget;

struct Window {
  HWND handle = nullptr;
  uint32_t slot = 0;
  std::shared_ptr<WindowClass> cls;
  DWORD style = 0;
  DWORD exStyle = 0;
  WNDPROC proc = nullptr;
  LONG_PTR userData = 0;
  LONG_PTR id = 0;
  HWND parent = nullptr;  // null for top-level windows
  HWND owner = nullptr;
  std::string text;
  std::vector<HWND> children;  // top of the stacking order first
  // Window rectangle: in the parent's client coordinates for child windows,
  // in screen coordinates for top-level windows (client area only: the
  // window system draws the frame).
  RECT rcWindow{};
  // Client rectangle relative to the window rectangle's top-left corner.
  RECT rcClient{};
  WindowWidget* widget = nullptr;
  HRGN update = nullptr;  // client coordinates; null: nothing to paint
  bool erase = false;
  bool ncPaint = false;
  bool internalPaint = false;
  bool inPaint = false;
  HBITMAP backing = nullptr;
  int backingW = 0;
  int backingH = 0;
  HDC ownDc = nullptr;
  std::vector<SubclassEntry> subclasses;  // newest first
  std::vector<size_t> subclassCalls;      // next entry per running call
  std::map<std::string, HANDLE> props;
  DWORD trackFlags = 0;
  DWORD hoverTime = 0;
  QTimer* hoverTimer = nullptr;
  POINT hoverOrigin{};
  ScrollState scroll[2];
  int showState = 0;  // SW_* of the last show for top-level windows
  bool positionChanging = false;
};

// Table access: null for handles that are not (or no longer) windows.
Window* Find(HWND h);
// All live windows in creation order.
std::vector<HWND> AllWindows();
std::vector<HWND>& TopLevels();

// Sends a message through the window's subclass chain and procedure.
LRESULT Send(HWND h, UINT msg, WPARAM wp, LPARAM lp);

// Queue entries made from window-system input.
enum class InputKind { None, Mouse, Key };
struct Queued {
  MSG msg{};
  InputKind kind = InputKind::None;
  bool resolved = true;   // mouse: hit test done and message made final
  std::u16string text;    // key-down: the characters it types
  uint64_t seq = 0;       // set when queued
  bool eaten = false;     // a click that activated its window and goes no further
};
void Enqueue(Queued q);
void WakeLoop();
DWORD Now();

// Paint model.
void BackingEnsure(Window* w);
void BackingRelease(Window* w);
void InvalidateClient(Window* w, const RECT* rc, bool erase);
void PresentWindow(Window* w, const RECT* rcWindowCoords);
void PaintWidget(Window* w, class QPainter& p, const QRect& rc);

// Input: capture, focus, key state, double clicks.
HWND CaptureWindow();
void KeyStateFromMessage(const MSG& m);
int VirtualKeyOf(int qtKey, bool keypad);
UINT ScanCodeOf(int vk);
void HoverTrackMove(Window* w, POINT ptClient);
void ForgetWindowInput(HWND h);
void ForgetWindowTimers(HWND h);
void ForgetWindowQueue(HWND h);
void ForgetWindowPaint(HWND h);

// Geometry.
// The layer draws the frame (border, caption, scroll bars) of child windows
// and of frameless pop-up windows; the window system frames the others.
inline bool OwnFrame(const Window* w) { return w->parent || (w->style & WS_POPUP); }
POINT ClientOriginOnScreen(Window* w);
// The MK_* bits of held mouse buttons and shift keys.
WPARAM ButtonBits(Qt::MouseButtons b, Qt::KeyboardModifiers m);
void ApplyGeometry(Window* w);
void RecalcClient(Window* w);

class WindowWidget : public QWidget {
 public:
  WindowWidget(HWND h, QWidget* parent);
  HWND hwnd() const { return hwnd_; }
  void Detach() { hwnd_ = nullptr; }
  // Set while the layer itself moves or sizes the widget.
  bool layerGeometry = false;

 protected:
  bool event(QEvent* e) override;
  void paintEvent(class QPaintEvent* e) override;

 private:
  void MouseInput(class QMouseEvent* e);
  void WheelInput(class QWheelEvent* e);
  void KeyInput(class QKeyEvent* e);
  void GeometryFromSystem();
  HWND hwnd_;
};

// The screen overlay behind GetDC(nullptr): a window over the whole screen
// that shows what was drawn on the screen context (tests look at it).
QWidget* ScreenOverlayWidget();

// Depth of Qt event handlers of our widgets on the stack: deferred widget
// deletion waits until it is 0.
extern int g_qtEventDepth;

}  // namespace platform::gui::detail
