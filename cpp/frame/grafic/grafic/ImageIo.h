// Reading and writing raster image files through the image library, kept in
// a translation unit of its own (the library's headers predate C++20).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ImageData {
  uint32_t iWidth = 0;
  uint32_t iHeight = 0;
  bool bColor = false;        // 3 bytes per pixel (red, green, blue), else 1 (grey)
  std::vector<uint8_t> aPixels;  // rows top to bottom
};

// False when the file cannot be read.
bool ImageRead(const std::string& sPath, ImageData& rImage);
// The format follows the extension; false when it cannot be written.
bool ImageWrite(const std::string& sPath, const ImageData& rImage);
