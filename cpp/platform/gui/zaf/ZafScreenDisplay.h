// The toolkit's screen display: the size of the screen, the character cell
// and the table of logical colours that drawing refers to by index.
//
// Entries 0 to 15 start as the 16 standard colours, entry 254 is the
// monochrome marker, the others start black until the program sets them.
#pragma once

#include <array>

#include "platform/gui/GuiTypes.h"

constexpr int ZAF_COLOR_MONOCHROME = 254;

class ZafScreenDisplay {
 public:
  static constexpr int kColorCount = 256;

  // The arguments of the program (kept for the window system); makes the Qt
  // application when there is none.
  ZafScreenDisplay(int argc, char** argv);
  virtual ~ZafScreenDisplay();
  ZafScreenDisplay(const ZafScreenDisplay&) = delete;
  ZafScreenDisplay& operator=(const ZafScreenDisplay&) = delete;

  // The display the toolkit draws on (set by the application's run).
  static ZafScreenDisplay* Current();
  static void SetCurrent(ZafScreenDisplay* display);

  // Whether the display could be opened.
  bool IsInstalled() const { return installed_; }
  // Screen size in pixels.
  int ColumnCount() const { return columns_; }
  int LineCount() const { return lines_; }
  // The character cell of the toolkit's font in pixels.
  int CellWidth() const { return cellWidth_; }
  int CellHeight() const { return cellHeight_; }
  // Pixels of a length in cells (0), mini-cells (1: an eighth of a cell
  // line), or pixels (2), horizontally or vertically.
  int ToPixels(int value, int coordinateType, bool vertical) const;
  int FromPixels(int pixels, int coordinateType, bool vertical) const;

  // Logical colours; an index outside 0..255 answers black and sets nothing.
  platform::gui::COLORREF Color(int index) const;
  bool SetColor(int index, platform::gui::COLORREF color);

 private:
  bool installed_ = false;
  int columns_ = 0;
  int lines_ = 0;
  int cellWidth_ = 8;
  int cellHeight_ = 16;
  std::array<platform::gui::COLORREF, kColorCount> colors_{};
};
