#include "frame/grafic/grafic/ImageIo.h"

#include <exception>

#include <vigra/basicimage.hxx>
#include <vigra/impex.hxx>
#include <vigra/stdimage.hxx>

bool ImageRead(const std::string& sPath, ImageData& rImage) {
  try {
    vigra::ImageImportInfo info(sPath.c_str());
    const int w = info.width(), h = info.height();
    if (w <= 0 || h <= 0) return false;
    rImage.iWidth = uint32_t(w);
    rImage.iHeight = uint32_t(h);
    rImage.bColor = !info.isGrayscale();
    rImage.aPixels.assign(size_t(w) * size_t(h) * (rImage.bColor ? 3 : 1), 0);
    if (rImage.bColor) {
      vigra::BRGBImage img(w, h);
      vigra::importImage(info, vigra::destImage(img));
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const vigra::RGBValue<vigra::UInt8>& v = img(x, y);
          uint8_t* p = &rImage.aPixels[(size_t(y) * size_t(w) + size_t(x)) * 3];
          p[0] = v.red();
          p[1] = v.green();
          p[2] = v.blue();
        }
    } else {
      vigra::BImage img(w, h);
      vigra::importImage(info, vigra::destImage(img));
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) rImage.aPixels[size_t(y) * size_t(w) + size_t(x)] = img(x, y);
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool ImageWrite(const std::string& sPath, const ImageData& rImage) {
  try {
    const int w = int(rImage.iWidth), h = int(rImage.iHeight);
    if (rImage.bColor) {
      vigra::BRGBImage img(w, h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const uint8_t* p = &rImage.aPixels[(size_t(y) * size_t(w) + size_t(x)) * 3];
          img(x, y) = vigra::RGBValue<vigra::UInt8>(p[0], p[1], p[2]);
        }
      vigra::exportImage(vigra::srcImageRange(img), vigra::ImageExportInfo(sPath.c_str()));
    } else {
      vigra::BImage img(w, h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img(x, y) = rImage.aPixels[size_t(y) * size_t(w) + size_t(x)];
      vigra::exportImage(vigra::srcImageRange(img), vigra::ImageExportInfo(sPath.c_str()));
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
