#include "platform/gui/zaf/ZafBitmapData.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cstddef>

#include "platform/gui/zaf/ZafStorage.h"

namespace {

// Picture files are small; anything larger is refused before reading.
constexpr qint64 kMaxPictureFile = 64LL * 1024 * 1024;

// A relative path that stays inside the resource file's folder: not empty,
// not absolute (nor a drive or share name), no ".." component.
bool SafeRelativePath(const std::string& file) {
  if (file.empty() || file[0] == '/' || file[0] == '\\') return false;
  if (file.size() >= 2 && file[1] == ':') return false;
  if (file.find('\0') != std::string::npos) return false;
  size_t start = 0;
  while (start <= file.size()) {
    size_t end = file.find_first_of("/\\", start);
    if (end == std::string::npos) end = file.size();
    if (file.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

bool EndsWithSvg(const std::string& file) {
  if (file.size() < 4) return false;
  std::string tail = file.substr(file.size() - 4);
  for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return tail == ".svg";
}

bool SideInBounds(int width, int height) {
  return width > 0 && height > 0 && width <= ZafBitmapData::kMaxSide &&
         height <= ZafBitmapData::kMaxSide;
}

}  // namespace

bool ZafBitmapData::Fail(const std::string& name, const std::string& message) {
  width_ = height_ = 0;
  pixels_.clear();
  error_ = "bitmap \"" + name + "\": " + message;
  return false;
}

std::uint32_t ZafBitmapData::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

bool ZafBitmapData::Load(const ZafStorage& storage, const char* name) {
  std::string key = name ? name : "";
  error_.clear();
  if (!storage.IsOpen()) return Fail(key, "the resource file is not open");
  const ZafStorageNode* entry = storage.Find(ZAF_DIRECTORY_BITMAP, key.c_str());
  if (!entry) return Fail(key, "not in the resource file");
  const char* fileAttribute = entry->Attribute("file");
  std::string file = fileAttribute ? fileAttribute : "";
  if (file.empty()) return Fail(key, "no picture file given");
  if (!SafeRelativePath(file))
    return Fail(key, "picture file \"" + file + "\" is not a path inside the resource folder");
  if (storage.Path().empty()) return Fail(key, "the resource file has no folder");

  QString folder = QFileInfo(QString::fromUtf8(storage.Path().c_str())).absolutePath();
  QString path = folder + QLatin1Char('/') + QString::fromUtf8(file.c_str());
  QFile picture(path);
  if (!picture.open(QIODevice::ReadOnly))
    return Fail(key, "cannot open picture file \"" + file + "\"");
  if (picture.size() > kMaxPictureFile) return Fail(key, "picture file \"" + file + "\" is too large");
  QByteArray bytes = picture.read(kMaxPictureFile + 1);
  if (bytes.size() > kMaxPictureFile) return Fail(key, "picture file \"" + file + "\" is too large");

  QImage image;
  if (EndsWithSvg(file)) {
    QSvgRenderer renderer;
    if (!renderer.load(bytes) || !renderer.isValid())
      return Fail(key, "picture file \"" + file + "\" is not a readable SVG");
    QSize size = renderer.defaultSize();
    if (!SideInBounds(size.width(), size.height()))
      return Fail(key, "picture file \"" + file + "\" has a size outside 1 to " +
                           std::to_string(kMaxSide) + " pixels a side");
    image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return Fail(key, "no memory for the picture");
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
  } else {
    // Decoded from the bytes already read, so the file size bound holds.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    QSize size = reader.size();
    if (size.isValid() && !SideInBounds(size.width(), size.height()))
      return Fail(key, "picture file \"" + file + "\" has a size outside 1 to " +
                           std::to_string(kMaxSide) + " pixels a side");
    if (!reader.read(&image))
      return Fail(key, "picture file \"" + file + "\" cannot be read: " +
                           reader.errorString().toStdString());
    if (!SideInBounds(image.width(), image.height()))
      return Fail(key, "picture file \"" + file + "\" has a size outside 1 to " +
                           std::to_string(kMaxSide) + " pixels a side");
  }

  image = image.convertToFormat(QImage::Format_ARGB32);
  if (image.isNull()) return Fail(key, "no memory for the picture");
  width_ = image.width();
  height_ = image.height();
  pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
  for (int y = 0; y < height_; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    std::copy(row, row + width_, pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_);
  }
  return true;
}
