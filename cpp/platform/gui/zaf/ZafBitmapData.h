// ZafBitmapData: a named bitmap of a resource file read into pixels.
//
// The "ZafBitmapData" directory of a resource file lists bitmaps as
//   <bitmap name="Portrait" file="portrait.png"/>
// The picture file is looked up in the resource file's own folder (or a
// folder below it): resource files are outside input, so absolute paths and
// names with ".." are refused. PNG and other raster formats are read as they
// are; an SVG (".svg") is rendered at its own size. Either side may be at
// most kMaxSide pixels. Any failure leaves the bitmap empty with an error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ZafStorage;

class ZafBitmapData {
 public:
  static constexpr int kMaxSide = 4096;

  ZafBitmapData() = default;
  ZafBitmapData(const ZafStorage& storage, const char* name) { Load(storage, name); }

  // Reads the bitmap `name` of the storage; false (and no pixels) on error.
  bool Load(const ZafStorage& storage, const char* name);

  bool IsValid() const { return width_ > 0; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Pixels row by row from the top, each 0xAARRGGBB (not premultiplied).
  const std::vector<std::uint32_t>& Pixels() const { return pixels_; }
  // One pixel; 0 outside the bitmap.
  std::uint32_t Pixel(int x, int y) const;
  // The last error ("" when none), naming the bitmap.
  const std::string& Error() const { return error_; }

 private:
  bool Fail(const std::string& name, const std::string& message);
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
  std::string error_;
};
