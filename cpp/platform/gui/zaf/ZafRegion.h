// Regions of toolkit objects and their coordinate types. A region holds
// inclusive edges (width = right - left + 1) in one of three units: cells
// (the character cell of the display), mini-cells (an eighth of a cell in
// each direction) and pixels.
#pragma once

#include <algorithm>

enum ZafCoordinateType : int {
  ZAF_CELL = 0,
  ZAF_MINICELL = 1,
  ZAF_PIXEL = 2,
};

struct ZafRegionStruct {
  int left = 0;
  int top = 0;
  int right = -1;
  int bottom = -1;
  ZafCoordinateType coordinateType = ZAF_CELL;

  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  bool operator==(const ZafRegionStruct& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom &&
           coordinateType == o.coordinateType;
  }
  bool operator!=(const ZafRegionStruct& o) const { return !(*this == o); }
};

inline ZafRegionStruct ZafRegion(int left, int top, int right, int bottom,
                                 ZafCoordinateType type = ZAF_PIXEL) {
  return ZafRegionStruct{left, top, right, bottom, type};
}

// Size of a cell in pixels: the current display's character cell unless a
// size was set; without either an eight-pixel wide, twenty-four pixel high
// cell.
struct ZafCellSize {
  int width = 8;
  int height = 24;
};
ZafCellSize ZafCellSizeGet();
void ZafCellSizeSet(ZafCellSize size);

// Converts a length (not a position) between units; pixels of a mini-cell
// are rounded down, but never to less than one unit's worth for lengths > 0.
int ZafLengthConvert(int value, ZafCoordinateType from, ZafCoordinateType to, bool vertical);
// Converts a region to another unit. The start edges scale; an end edge
// scales as the last pixel of its unit, so a region of n cells is n cells of
// pixels wide.
ZafRegionStruct ZafRegionConvert(const ZafRegionStruct& region, ZafCoordinateType to);
