// Clipboard formats: text, bitmaps and metafiles in the window system's forms.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/gui/Gui.h"
#include "platform/gui/GuiClipFormatsInternal.h"
#include "platform/os/CodePageConv.h"

namespace platform::gui {

namespace {

ClipMetafileFuncs& Funcs() {
  static ClipMetafileFuncs f = ClipMetafileFuncsOfLayer();
  return f;
}

// Images from outside are bounded before any pixels are made for them.
constexpr int kMaxSide = 16384;
constexpr int kMaxRendering = 4096;  // pixels a side of a metafile's PNG rendering

QByteArray Encode(const QImage& img, const char* format) {
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, format);
  return out;
}

// The pixels of a bitmap handle (opaque).
QImage ImageOfBitmap(HBITMAP hbm) {
  gdi::BITMAP bm{};
  if (!gdi::GetObject(hbm, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return {};
  QImage img(bm.bmWidth, bm.bmHeight, QImage::Format_RGB32);
  gdi::BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(gdi::BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = bm.bmWidth;
  bmi.bmiHeader.biHeight = -bm.bmHeight;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = gdi::BI_RGB;
  std::vector<uint32_t> px(size_t(bm.bmWidth) * size_t(bm.bmHeight));
  HDC dc = gdi::CreateCompatibleDC(nullptr);
  int rows = gdi::GetDIBits(dc, hbm, 0, UINT(bm.bmHeight), px.data(), &bmi, gdi::DIB_RGB_COLORS);
  gdi::DeleteDC(dc);
  if (rows != bm.bmHeight) return {};
  for (int y = 0; y < bm.bmHeight; ++y) {
    auto* line = reinterpret_cast<uint32_t*>(img.scanLine(y));
    for (int x = 0; x < bm.bmWidth; ++x) line[x] = 0xFF000000u | px[size_t(y) * size_t(bm.bmWidth) + size_t(x)];
  }
  return img;
}

// A DIB block as a BMP file: the file header in front of the block.
QByteArray BmpOfDib(HGLOBAL h) {
  size_t n = GlobalSize(h);
  if (n < sizeof(gdi::BITMAPINFOHEADER) || n > 0x7FFFFFF0u) return {};
  const auto* p = static_cast<const uint8_t*>(GlobalLock(h));
  gdi::BITMAPINFOHEADER bih;
  std::memcpy(&bih, p, sizeof bih);
  uint32_t colours = bih.biClrUsed ? bih.biClrUsed : (bih.biBitCount <= 8 ? 1u << bih.biBitCount : 0);
  if (bih.biCompression == 3 /* bit fields */) colours = std::max<uint32_t>(colours, 3);
  uint64_t offBits = 14 + uint64_t(bih.biSize) + uint64_t(std::min<uint32_t>(colours, 256)) * 4;
  QByteArray out(14, 0);
  auto put32 = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = char((v >> (8 * i)) & 0xFF);
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, uint32_t(14 + n));
  put32(10, uint32_t(std::min<uint64_t>(offBits, 14 + n)));
  out.append(reinterpret_cast<const char*>(p), qsizetype(n));
  GlobalUnlock(h);
  return out;
}

// An opaque copy of an image from outside, within the size limit.
QImage Opaque(const QImage& in) {
  if (in.isNull() || in.width() > kMaxSide || in.height() > kMaxSide) return {};
  QImage out(in.size(), QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  p.drawImage(0, 0, in);
  p.end();
  return out;
}

QImage SystemImage(const QMimeData* md) {
  if (!md) return {};
  // Encoded forms are read only after their size is known.
  for (const char* type : {"image/png", "image/bmp"})
    if (md->hasFormat(type)) {
      QByteArray bytes = md->data(type);
      QBuffer buf(&bytes);
      buf.open(QIODevice::ReadOnly);
      QImageReader r(&buf);
      QSize s = r.size();
      if (!s.isValid() || s.width() > kMaxSide || s.height() > kMaxSide) continue;
      QImage img = r.read();
      if (!img.isNull()) return Opaque(img);
    }
  if (md->hasImage()) return Opaque(qvariant_cast<QImage>(md->imageData()));
  return {};
}

HBITMAP BitmapOfImage(const QImage& img) {
  if (img.isNull()) return nullptr;
  std::vector<uint32_t> px(size_t(img.width()) * size_t(img.height()));
  for (int y = 0; y < img.height(); ++y)
    std::memcpy(&px[size_t(y) * size_t(img.width())], img.constScanLine(y), size_t(img.width()) * 4);
  return gdi::CreateBitmap(img.width(), img.height(), 1, 32, px.data());
}

HGLOBAL DibOfImage(const QImage& img) {
  if (img.isNull()) return nullptr;
  const size_t row = size_t(img.width()) * 4;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof(gdi::BITMAPINFOHEADER) + row * size_t(img.height()));
  if (!h) return nullptr;
  auto* p = static_cast<uint8_t*>(GlobalLock(h));
  gdi::BITMAPINFOHEADER bih{};
  bih.biSize = sizeof bih;
  bih.biWidth = img.width();
  bih.biHeight = img.height();  // bottom-up, as DIBs on the clipboard are
  bih.biPlanes = 1;
  bih.biBitCount = 32;
  bih.biCompression = gdi::BI_RGB;
  bih.biSizeImage = DWORD(row * size_t(img.height()));
  std::memcpy(p, &bih, sizeof bih);
  for (int y = 0; y < img.height(); ++y)
    std::memcpy(p + sizeof bih + row * size_t(img.height() - 1 - y), img.constScanLine(y), row);
  GlobalUnlock(h);
  return h;
}

// A metafile played onto white, as the PNG rendering beside its bytes.
QImage Rendering(HANDLE mf, SIZE (*size)(HANDLE), BOOL (*play)(HDC, HANDLE, const RECT*)) {
  if (!size || !play) return {};
  SIZE s = size(mf);
  if (s.cx <= 0 || s.cy <= 0) return {};
  int w = std::min<int>(s.cx, kMaxRendering), h = std::min<int>(s.cy, kMaxRendering);
  gdi::BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(gdi::BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = w;
  bmi.bmiHeader.biHeight = -h;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP hbm = gdi::CreateDIBSection(nullptr, &bmi, gdi::DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!hbm) return {};
  HDC dc = gdi::CreateCompatibleDC(nullptr);
  gdi::HGDIOBJ old = gdi::SelectObject(dc, hbm);
  RECT r{0, 0, w, h};
  gdi::FillRect(dc, &r, static_cast<HBRUSH>(gdi::GetStockObject(gdi::WHITE_BRUSH)));
  play(dc, mf, &r);
  gdi::GdiFlush();
  QImage img(static_cast<const uchar*>(bits), w, h, w * 4, QImage::Format_RGB32);
  QImage copy = img.copy();
  gdi::SelectObject(dc, old);
  gdi::DeleteDC(dc);
  gdi::DeleteObject(hbm);
  return copy;
}

bool ReadPict(HANDLE h, METAFILEPICT& mp) {
  if (GlobalSize(h) < sizeof mp) return false;
  std::memcpy(&mp, GlobalLock(h), sizeof mp);
  GlobalUnlock(h);
  return true;
}

}  // namespace

void ClipMetafileFuncsSet(const ClipMetafileFuncs& funcs) { Funcs() = funcs; }

namespace {

SIZE EmfSize(gdi::HENHMETAFILE h) {
  gdi::ENHMETAHEADER hd{};
  if (!h || !gdi::GetEnhMetaFileHeader(h, sizeof hd, &hd)) return SIZE{0, 0};
  return SIZE{hd.rclBounds.right - hd.rclBounds.left + 1, hd.rclBounds.bottom - hd.rclBounds.top + 1};
}

std::vector<uint8_t> WmfBits(HANDLE h) {
  auto* hmf = static_cast<gdi::HMETAFILE>(h);
  std::vector<uint8_t> b(gdi::GetMetaFileBitsEx(hmf, 0, nullptr));
  if (!b.empty() && gdi::GetMetaFileBitsEx(hmf, UINT(b.size()), b.data()) != b.size()) b.clear();
  return b;
}

// An old-style metafile is measured and played as the enhanced picture of
// its records.
template <class F>
auto AsEnhanced(HANDLE h, F f) {
  const std::vector<uint8_t> b = WmfBits(h);
  gdi::HENHMETAFILE e = b.empty() ? nullptr : gdi::SetWinMetaFileBits(UINT(b.size()), b.data(), nullptr, nullptr);
  auto r = f(e);
  if (e) gdi::DeleteEnhMetaFile(e);
  return r;
}

}  // namespace

ClipMetafileFuncs ClipMetafileFuncsOfLayer() {
  ClipMetafileFuncs f;
  f.emfBits = [](HANDLE h) {
    auto* e = static_cast<gdi::HENHMETAFILE>(h);
    std::vector<uint8_t> b(gdi::GetEnhMetaFileBits(e, 0, nullptr));
    if (!b.empty() && gdi::GetEnhMetaFileBits(e, UINT(b.size()), b.data()) != b.size()) b.clear();
    return b;
  };
  f.emfFromBits = [](const uint8_t* p, size_t cb) -> HANDLE {
    return cb > UINT32_MAX ? nullptr : gdi::SetEnhMetaFileBits(UINT(cb), p);
  };
  f.emfDelete = [](HANDLE h) { return gdi::DeleteEnhMetaFile(static_cast<gdi::HENHMETAFILE>(h)); };
  f.emfSize = [](HANDLE h) { return EmfSize(static_cast<gdi::HENHMETAFILE>(h)); };
  f.emfPlay = [](HDC dc, HANDLE h, const RECT* r) {
    return gdi::PlayEnhMetaFile(dc, static_cast<gdi::HENHMETAFILE>(h), r);
  };
  f.wmfBits = WmfBits;
  f.wmfFromBits = [](const uint8_t* p, size_t cb) -> HANDLE {
    return cb > UINT32_MAX ? nullptr : gdi::SetMetaFileBitsEx(UINT(cb), p);
  };
  f.wmfDelete = [](HANDLE h) { return gdi::DeleteMetaFile(static_cast<gdi::HMETAFILE>(h)); };
  f.wmfSize = [](HANDLE h) { return AsEnhanced(h, [](gdi::HENHMETAFILE e) { return EmfSize(e); }); };
  f.wmfPlay = [](HDC dc, HANDLE h, const RECT* r) {
    return AsEnhanced(h, [&](gdi::HENHMETAFILE e) { return e ? gdi::PlayEnhMetaFile(dc, e, r) : BOOL(0); });
  };
  return f;
}

namespace detail {

bool ClipHandleFormat(UINT format) { return format == CF_BITMAP || format == CF_ENHMETAFILE; }

bool ClipDataValid(UINT format, HANDLE h) {
  if (!h) return false;
  if (format == CF_BITMAP) return gdi::GetObjectType(h) == gdi::OBJ_BITMAP;
  if (format == CF_ENHMETAFILE) return true;  // the metafile code owns its handles
  return GlobalSize(h) > 0;
}

void ClipFree(UINT format, HANDLE h) {
  if (!h) return;
  switch (format) {
    case CF_BITMAP:
      gdi::DeleteObject(h);
      break;
    case CF_ENHMETAFILE:
      if (Funcs().emfDelete) Funcs().emfDelete(h);
      break;
    case CF_METAFILEPICT: {
      METAFILEPICT mp{};
      if (ReadPict(h, mp) && mp.hMF && Funcs().wmfDelete) Funcs().wmfDelete(mp.hMF);
      GlobalFree(h);
      break;
    }
    default:
      GlobalFree(h);
  }
}

void ClipExport(UINT format, HANDLE h, QMimeData* md) {
  const ClipMetafileFuncs& f = Funcs();
  switch (format) {
    case CF_TEXT: {
      size_t n = GlobalSize(h);
      const auto* p = static_cast<const char*>(GlobalLock(h));
      std::u16string u;
      os::CodePageToUtf16(1252, std::string(p, strnlen(p, n)), u);
      GlobalUnlock(h);
      md->setText(QString::fromStdU16String(u));
      break;
    }
    case CF_UNICODETEXT: {
      size_t n = GlobalSize(h);
      const auto* u = static_cast<const char16_t*>(GlobalLock(h));
      size_t len = 0;
      while (len < n / 2 && u[len]) ++len;
      md->setText(QString::fromStdU16String(std::u16string(u, len)));
      GlobalUnlock(h);
      break;
    }
    case CF_BITMAP:
    case CF_DIB: {
      QImage img;
      if (format == CF_BITMAP) {
        img = ImageOfBitmap(static_cast<HBITMAP>(h));
        if (!img.isNull()) md->setData("image/bmp", Encode(img, "BMP"));
      } else {
        QByteArray bmp = BmpOfDib(h);
        img = Opaque(QImage::fromData(bmp, "BMP"));
        if (!img.isNull()) md->setData("image/bmp", bmp);
      }
      if (!img.isNull()) md->setData("image/png", Encode(img, "PNG"));
      break;
    }
    case CF_ENHMETAFILE:
      if (f.emfBits) {
        std::vector<uint8_t> b = f.emfBits(h);
        if (b.empty()) break;
        md->setData("image/x-emf", QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())));
        QImage img = Rendering(h, f.emfSize, f.emfPlay);
        if (!img.isNull()) md->setData("image/png", Encode(img, "PNG"));
      }
      break;
    case CF_METAFILEPICT: {
      METAFILEPICT mp{};
      if (!f.wmfBits || !ReadPict(h, mp) || !mp.hMF) break;
      std::vector<uint8_t> b = f.wmfBits(mp.hMF);
      if (b.empty()) break;
      md->setData("image/x-wmf", QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())));
      QImage img = Rendering(mp.hMF, f.wmfSize, f.wmfPlay);
      if (!img.isNull() && !md->hasFormat("image/png")) md->setData("image/png", Encode(img, "PNG"));
      break;
    }
    default:
      break;  // other formats stay inside the program
  }
}

HANDLE ClipImport(UINT format, const QMimeData* md) {
  if (!md) return nullptr;
  const ClipMetafileFuncs& f = Funcs();
  switch (format) {
    case CF_BITMAP:
      return BitmapOfImage(SystemImage(md));
    case CF_DIB:
      return DibOfImage(SystemImage(md));
    case CF_ENHMETAFILE: {
      if (!f.emfFromBits || !md->hasFormat("image/x-emf")) return nullptr;
      QByteArray b = md->data("image/x-emf");
      return f.emfFromBits(reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size()));
    }
    case CF_METAFILEPICT: {
      if (!f.wmfFromBits || !md->hasFormat("image/x-wmf")) return nullptr;
      QByteArray b = md->data("image/x-wmf");
      HANDLE mf = f.wmfFromBits(reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size()));
      if (!mf) return nullptr;
      METAFILEPICT mp{gdi::MM_ANISOTROPIC, 0, 0, mf};
      HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof mp);
      if (!h) {
        if (f.wmfDelete) f.wmfDelete(mf);
        return nullptr;
      }
      std::memcpy(GlobalLock(h), &mp, sizeof mp);
      GlobalUnlock(h);
      return h;
    }
    default:
      return nullptr;
  }
}

bool ClipAvailable(UINT format, const QMimeData* md) {
  if (!md) return false;
  switch (format) {
    case CF_BITMAP:
    case CF_DIB:
      return md->hasImage() || md->hasFormat("image/png") || md->hasFormat("image/bmp");
    case CF_ENHMETAFILE:
      return Funcs().emfFromBits && md->hasFormat("image/x-emf");
    case CF_METAFILEPICT:
      return Funcs().wmfFromBits && md->hasFormat("image/x-wmf");
    default:
      return false;
  }
}

}  // namespace detail
}  // namespace platform::gui
