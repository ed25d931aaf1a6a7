// Raw codes of the event record.
#include "platform/gui/zaf/ZafEvent.h"

using namespace platform::gui;

ZafRawCode ZafMouseRawCode(UINT message, WPARAM buttons, bool altDown) {
  if (message < WM_MOUSEFIRST || message > WM_MOUSELAST || message == WM_MOUSEWHEEL ||
      message == WM_MOUSEHWHEEL)
    return 0;
  ZafRawCode r = 0;
  if (buttons & MK_SHIFT) r |= ZAF_RAW_LEFT_SHIFT;
  if (buttons & MK_CONTROL) r |= ZAF_RAW_CONTROL;
  if (altDown) r |= ZAF_RAW_ALT;
  if (buttons & MK_LBUTTON) r |= ZAF_RAW_LEFT_HELD;
  if (buttons & MK_RBUTTON) r |= ZAF_RAW_RIGHT_HELD;
  if (buttons & MK_MBUTTON) r |= ZAF_RAW_MIDDLE_HELD;
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: r |= ZAF_RAW_LEFT_CHANGE; break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK: r |= ZAF_RAW_RIGHT_CHANGE; break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: r |= ZAF_RAW_MIDDLE_CHANGE; break;
    default: break;
  }
  return r;
}

ZafRawCode ZafKeyRawCode(int virtualKey, bool shift, bool control, bool alt) {
  ZafRawCode r = static_cast<ZafRawCode>(virtualKey & 0xff);
  if (shift) r |= ZAF_KEY_SHIFT;
  if (control) r |= ZAF_KEY_CONTROL;
  if (alt) r |= ZAF_KEY_ALT;
  return r;
}
