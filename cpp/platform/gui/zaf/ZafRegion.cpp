#include "platform/gui/zaf/ZafRegion.h"

#include "platform/gui/zaf/ZafScreenDisplay.h"

namespace {

struct CellSetting {
  ZafCellSize size;
  bool set = false;
};

CellSetting& Setting() {
  static CellSetting setting;
  return setting;
}

// The cell set explicitly, else the display's, else the default.
ZafCellSize CellSize() {
  if (Setting().set) return Setting().size;
  if (const ZafScreenDisplay* display = ZafScreenDisplay::Current())
    if (display->CellWidth() > 0 && display->CellHeight() > 0)
      return ZafCellSize{display->CellWidth(), display->CellHeight()};
  return ZafCellSize{};
}

// Pixels per unit as a fraction (numerator / denominator).
void Scale(ZafCoordinateType type, bool vertical, int& num, int& den) {
  const ZafCellSize cs = CellSize();
  const int cell = vertical ? cs.height : cs.width;
  switch (type) {
    case ZAF_CELL:
      num = cell;
      den = 1;
      break;
    case ZAF_MINICELL:
      num = cell;
      den = 8;
      break;
    default:
      num = 1;
      den = 1;
      break;
  }
}

int FloorDiv(long long a, long long b) {
  long long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return static_cast<int>(q);
}

// Position of the first pixel of unit index v, and back.
int ToPixel(int v, ZafCoordinateType type, bool vertical) {
  int num, den;
  Scale(type, vertical, num, den);
  return FloorDiv(static_cast<long long>(v) * num, den);
}
int FromPixel(int p, ZafCoordinateType type, bool vertical) {
  int num, den;
  Scale(type, vertical, num, den);
  return FloorDiv(static_cast<long long>(p) * den, num);
}

}  // namespace

ZafCellSize ZafCellSizeGet() { return CellSize(); }

void ZafCellSizeSet(ZafCellSize size) {
  Setting().size.width = std::max(1, size.width);
  Setting().size.height = std::max(1, size.height);
  Setting().set = true;
}

int ZafLengthConvert(int value, ZafCoordinateType from, ZafCoordinateType to, bool vertical) {
  if (from == to) return value;
  const int pixels = ToPixel(value, from, vertical);
  const int result = FromPixel(pixels, to, vertical);
  return (value > 0 && result == 0) ? 1 : result;
}

ZafRegionStruct ZafRegionConvert(const ZafRegionStruct& region, ZafCoordinateType to) {
  if (region.coordinateType == to) return region;
  const ZafCoordinateType from = region.coordinateType;
  ZafRegionStruct r;
  r.coordinateType = to;
  const int left = ToPixel(region.left, from, false);
  const int top = ToPixel(region.top, from, true);
  const int right = ToPixel(region.right + 1, from, false) - 1;
  const int bottom = ToPixel(region.bottom + 1, from, true) - 1;
  r.left = FromPixel(left, to, false);
  r.top = FromPixel(top, to, true);
  r.right = std::max(r.left - 1, FromPixel(right + 1, to, false) - 1);
  r.bottom = std::max(r.top - 1, FromPixel(bottom + 1, to, true) - 1);
  return r;
}
