// The screen display.
#include "platform/gui/zaf/ZafScreenDisplay.h"

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/gui/Gui.h"

using namespace platform::gui;
using platform::gdi::RGB;
namespace gdi = platform::gdi;

namespace {

ZafScreenDisplay* g_display = nullptr;

// The 16 standard colours.
constexpr COLORREF kStandard[16] = {
    RGB(0, 0, 0),       RGB(0, 0, 128),     RGB(0, 128, 0),     RGB(0, 128, 128),
    RGB(128, 0, 0),     RGB(128, 0, 128),   RGB(128, 128, 0),   RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(0, 0, 255),     RGB(0, 255, 0),     RGB(0, 255, 255),
    RGB(255, 0, 0),     RGB(255, 0, 255),   RGB(255, 255, 0),   RGB(255, 255, 255)};

// Mini-cells: eight to a cell in each direction.
constexpr int kMiniPerCell = 8;

}  // namespace

ZafScreenDisplay::ZafScreenDisplay(int, char**) {
  ApplicationEnsure();
  for (int i = 0; i < 16; ++i) colors_[static_cast<size_t>(i)] = kStandard[i];
  columns_ = GetSystemMetrics(SM_CXSCREEN);
  lines_ = GetSystemMetrics(SM_CYSCREEN);
  // The character cell of the toolkit's font, measured on a context
  // without pixels.
  if (gdi::HDC dc = gdi::CreateCompatibleDC(nullptr)) {
    gdi::HGDIOBJ old = gdi::SelectObject(dc, gdi::GetStockObject(gdi::DEFAULT_GUI_FONT));
    gdi::TEXTMETRICA tm{};
    if (gdi::GetTextMetricsA(dc, &tm)) {
      cellWidth_ = std::max(1, static_cast<int>(tm.tmAveCharWidth));
      cellHeight_ = std::max(1, static_cast<int>(tm.tmHeight + tm.tmExternalLeading));
    }
    gdi::SelectObject(dc, old);
    gdi::DeleteDC(dc);
  }
  installed_ = columns_ > 0 && lines_ > 0;
}

ZafScreenDisplay::~ZafScreenDisplay() {
  if (g_display == this) g_display = nullptr;
}

ZafScreenDisplay* ZafScreenDisplay::Current() { return g_display; }
void ZafScreenDisplay::SetCurrent(ZafScreenDisplay* display) { g_display = display; }

int ZafScreenDisplay::ToPixels(int value, int coordinateType, bool vertical) const {
  int cell = vertical ? cellHeight_ : cellWidth_;
  switch (coordinateType) {
    case 0: return value * cell;
    case 1: return value * cell / kMiniPerCell;
    default: return value;
  }
}

int ZafScreenDisplay::FromPixels(int pixels, int coordinateType, bool vertical) const {
  int cell = vertical ? cellHeight_ : cellWidth_;
  switch (coordinateType) {
    case 0: return pixels / cell;
    case 1: return pixels * kMiniPerCell / cell;
    default: return pixels;
  }
}

COLORREF ZafScreenDisplay::Color(int index) const {
  if (index < 0 || index >= kColorCount) return RGB(0, 0, 0);
  return colors_[static_cast<size_t>(index)];
}

bool ZafScreenDisplay::SetColor(int index, COLORREF color) {
  if (index < 0 || index >= kColorCount) return false;
  colors_[static_cast<size_t>(index)] = color;
  return true;
}
