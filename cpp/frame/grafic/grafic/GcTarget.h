// What a graphic context needs of the thing it draws on: a device context,
// the window's identity and its invalidation. Toolkit windows, the plot
// display and the memory targets of tests implement it.
#pragma once

#include <cstdint>

#include "platform/gdi/GdiTypes.h"

class GcTarget {
 public:
  virtual ~GcTarget() = default;
  // The device context to draw into (null: none).
  virtual platform::gdi::HDC hDC() = 0;
  // An opaque window handle (null for memory targets).
  virtual void* pWindow() { return nullptr; }
  virtual const char* pcWindowName() { return ""; }
  virtual bool bIsPlotDisplay() { return false; }
  virtual bool bDoubleBuffered() { return false; }
  // The size of the display the target lives on.
  virtual int32_t iScreenWidth() { return 0; }
  virtual int32_t iScreenHeight() { return 0; }
  // Invalidates a device rectangle (with erase) and, with bNow, repaints it at once.
  virtual void Invalidate(int32_t, int32_t, int32_t, int32_t, bool /*bErase*/, bool /*bNow*/) {}
  virtual void Validate(int32_t, int32_t, int32_t, int32_t) {}
};
