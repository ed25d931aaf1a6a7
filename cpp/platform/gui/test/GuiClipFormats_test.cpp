// Clipboard formats on the system clipboard: text in code page 1252 as UTF-8,
// bitmaps as PNG and BMP, metafiles as their bytes with a PNG rendering.
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <cstring>
#include <string>

#include "GuiTestSupport.h"
#include "platform/gdi/Gdi.h"
#include "platform/gui/GuiClipFormats.h"

namespace platform::gui::test {
namespace {

using GuiClipFormats = GuiTest;

HGLOBAL Block(const void* p, size_t n) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
  std::memcpy(GlobalLock(h), p, n);
  GlobalUnlock(h);
  return h;
}

QByteArray Png(const QImage& img) {
  QByteArray out;
  QBuffer b(&out);
  b.open(QIODevice::WriteOnly);
  img.save(&b, "PNG");
  return out;
}

// Another program puts data on the system clipboard.
void Foreign(const char* type, const QByteArray& bytes) {
  auto* md = new QMimeData();
  md->setData(type, bytes);
  QGuiApplication::clipboard()->setMimeData(md);
}

TEST_F(GuiClipFormats, TextTravelsAsUtf8BothWays) {
  HWND h = Top(0, 0, 50, 50);
  ASSERT_TRUE(OpenClipboard(h));
  ASSERT_TRUE(EmptyClipboard());
  const char cp1252[] = "\x80 5 \xE4\xF6\xFC \x96 end";  // euro, umlauts, en dash
  SetClipboardData(CF_TEXT, Block(cp1252, sizeof cp1252));
  CloseClipboard();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toUtf8().toStdString(), "€ 5 äöü – end");

  QGuiApplication::clipboard()->setText(QString::fromUtf8("Maß ≠ € ½"));
  ASSERT_TRUE(OpenClipboard(h));
  HANDLE t = GetClipboardData(CF_TEXT);
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(t)), "Ma\xDF ? \x80 \xBD") << "a character outside the code page is '?'";
  GlobalUnlock(t);
  CloseClipboard();
}

TEST_F(GuiClipFormats, BitmapsRoundTripThroughPngAndBmp) {
  HWND h = Top(0, 0, 50, 50);
  const uint32_t px[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF123456};
  HBITMAP bm = gdi::CreateBitmap(3, 2, 1, 32, px);
  ASSERT_TRUE(OpenClipboard(h));
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_BITMAP, bm), bm);
  CloseClipboard();
  const QMimeData* md = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(md->hasFormat("image/png"));
  ASSERT_TRUE(md->hasFormat("image/bmp"));
  for (const char* type : {"image/png", "image/bmp"}) {
    QImage img = QImage::fromData(md->data(type)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(img.size(), QSize(3, 2)) << type;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(img.pixel(i % 3, i / 3), px[i]) << type << " pixel " << i;
  }
  // Our own handle comes back while the system clipboard still holds it.
  ASSERT_TRUE(OpenClipboard(h));
  EXPECT_EQ(GetClipboardData(CF_BITMAP), bm);
  CloseClipboard();

  // An image of another program, as a bitmap and as a DIB.
  QImage other(2, 2, QImage::Format_RGB32);
  other.setPixel(0, 0, 0xFF102030);
  other.setPixel(1, 0, 0xFF405060);
  other.setPixel(0, 1, 0xFF708090);
  other.setPixel(1, 1, 0xFFA0B0C0);
  Foreign("image/png", Png(other));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_ENHMETAFILE));
  ASSERT_TRUE(OpenClipboard(h));
  auto got = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
  ASSERT_NE(got, nullptr);
  EXPECT_NE(got, bm);
  HDC dc = gdi::CreateCompatibleDC(nullptr);
  gdi::HGDIOBJ old = gdi::SelectObject(dc, got);
  EXPECT_EQ(gdi::GetPixel(dc, 1, 0), gdi::RGB(0x40, 0x50, 0x60));
  EXPECT_EQ(gdi::GetPixel(dc, 0, 1), gdi::RGB(0x70, 0x80, 0x90));
  gdi::SelectObject(dc, old);
  gdi::DeleteDC(dc);
  HANDLE dib = GetClipboardData(CF_DIB);
  ASSERT_NE(dib, nullptr);
  ASSERT_GE(GlobalSize(dib), sizeof(gdi::BITMAPINFOHEADER) + 16);
  const auto* p = static_cast<const uint8_t*>(GlobalLock(dib));
  gdi::BITMAPINFOHEADER bih;
  std::memcpy(&bih, p, sizeof bih);
  EXPECT_EQ(bih.biWidth, 2);
  EXPECT_EQ(bih.biHeight, 2) << "bottom-up";
  EXPECT_EQ(bih.biBitCount, 32);
  uint32_t first;
  std::memcpy(&first, p + sizeof bih, 4);
  EXPECT_EQ(first & 0xFFFFFF, 0x708090u) << "the first row is the bottom one";
  GlobalUnlock(dib);
  CloseClipboard();

  // An image beyond the size limit is not taken.
  QByteArray huge = Png(QImage(20000, 1, QImage::Format_Mono));
  Foreign("image/png", huge);
  ASSERT_TRUE(OpenClipboard(h));
  EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
  CloseClipboard();
}

// A stand-in for the metafile code: a "metafile" is its bytes and a colour.
struct FakeMf {
  std::vector<uint8_t> bytes;
  COLORREF colour;
};
int gDeleted = 0;
ClipMetafileFuncs FakeFuncs() {
  ClipMetafileFuncs f;
  f.emfBits = [](HANDLE h) { return static_cast<FakeMf*>(h)->bytes; };
  f.emfFromBits = [](const uint8_t* p, size_t n) -> HANDLE {
    return new FakeMf{std::vector<uint8_t>(p, p + n), gdi::RGB(0, 0, 255)};
  };
  f.emfDelete = [](HANDLE h) -> BOOL {
    ++gDeleted;
    delete static_cast<FakeMf*>(h);
    return 1;
  };
  f.emfSize = [](HANDLE) { return SIZE{8, 4}; };
  f.emfPlay = [](HDC dc, HANDLE h, const RECT* r) -> BOOL {
    HBRUSH b = gdi::CreateSolidBrush(static_cast<FakeMf*>(h)->colour);
    RECT half{r->left, r->top, r->right / 2, r->bottom};
    gdi::FillRect(dc, &half, b);
    gdi::DeleteObject(b);
    return 1;
  };
  f.wmfBits = f.emfBits;
  f.wmfFromBits = f.emfFromBits;
  f.wmfDelete = f.emfDelete;
  f.wmfSize = f.emfSize;
  f.wmfPlay = f.emfPlay;
  return f;
}

TEST_F(GuiClipFormats, MetafilesTravelAsTheirBytesWithAPngRendering) {
  HWND h = Top(0, 0, 50, 50);
  // Not wired: the metafile stays inside the program.
  ClipMetafileFuncsSet(ClipMetafileFuncs{});
  FakeMf kept{{1, 2, 3}, 0};
  ASSERT_TRUE(OpenClipboard(h));
  ASSERT_TRUE(EmptyClipboard());
  SetClipboardData(CF_ENHMETAFILE, &kept);
  CloseClipboard();
  EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat("image/x-emf"));
  ASSERT_TRUE(OpenClipboard(h));
  EXPECT_EQ(GetClipboardData(CF_ENHMETAFILE), &kept);
  EmptyClipboard();
  CloseClipboard();

  ClipMetafileFuncsSet(FakeFuncs());
  gDeleted = 0;
  auto* emf = new FakeMf{{0x01, 0x00, 0x00, 0x00, 0xEE}, gdi::RGB(255, 0, 0)};
  auto* wmf = new FakeMf{{0xD7, 0xCD, 0xC6, 0x9A}, gdi::RGB(0, 255, 0)};
  METAFILEPICT mp{gdi::MM_ANISOTROPIC, 800, 400, wmf};
  ASSERT_TRUE(OpenClipboard(h));
  ASSERT_TRUE(EmptyClipboard());
  SetClipboardData(CF_ENHMETAFILE, emf);
  SetClipboardData(CF_METAFILEPICT, Block(&mp, sizeof mp));
  CloseClipboard();
  const QMimeData* md = QGuiApplication::clipboard()->mimeData();
  EXPECT_EQ(md->data("image/x-emf"), QByteArray("\x01\x00\x00\x00\xEE", 5));
  EXPECT_EQ(md->data("image/x-wmf"), QByteArray("\xD7\xCD\xC6\x9A", 4));
  QImage png = QImage::fromData(md->data("image/png"));
  ASSERT_EQ(png.size(), QSize(8, 4));
  EXPECT_EQ(png.pixel(1, 1) & 0xFFFFFF, 0xFF0000u) << "the enhanced metafile played";
  EXPECT_EQ(png.pixel(6, 1) & 0xFFFFFF, 0xFFFFFFu) << "on white";

  // Another program's metafile bytes become a metafile of ours.
  Foreign("image/x-emf", QByteArray("\x05\x06", 2));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_ENHMETAFILE));
  ASSERT_TRUE(OpenClipboard(h));
  auto* got = static_cast<FakeMf*>(GetClipboardData(CF_ENHMETAFILE));
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->bytes, (std::vector<uint8_t>{5, 6}));
  // Emptying deletes what the clipboard owned: both metafiles put and the
  // one fetched.
  EXPECT_TRUE(EmptyClipboard());
  CloseClipboard();
  EXPECT_EQ(gDeleted, 3);
  ClipMetafileFuncsSet(ClipMetafileFuncs{});
}

}  // namespace
TEST_F(GuiClipFormats, MetafilesOfTheDrawingLayerRoundTrip) {
  ClipMetafileFuncsSet(ClipMetafileFuncsOfLayer());
  HWND h = Top(0, 0, 50, 50);
  // A red square recorded in both layouts.
  auto draw = [](HDC dc) {
    HBRUSH b = gdi::CreateSolidBrush(gdi::RGB(255, 0, 0));
    RECT r{0, 0, 20, 10};
    gdi::FillRect(dc, &r, b);
    gdi::DeleteObject(b);
  };
  HDC e = gdi::CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
  draw(e);
  gdi::HENHMETAFILE emf = gdi::CloseEnhMetaFile(e);
  HDC w = gdi::CreateMetaFileA(nullptr);
  draw(w);
  gdi::HMETAFILE wmf = gdi::CloseMetaFile(w);
  ASSERT_NE(emf, nullptr);
  ASSERT_NE(wmf, nullptr);
  const std::vector<uint8_t> emfBits = ClipMetafileFuncsOfLayer().emfBits(emf);
  const std::vector<uint8_t> wmfBits = ClipMetafileFuncsOfLayer().wmfBits(wmf);
  ASSERT_FALSE(emfBits.empty());
  ASSERT_FALSE(wmfBits.empty());

  ASSERT_TRUE(OpenClipboard(h));
  ASSERT_TRUE(EmptyClipboard());
  SetClipboardData(CF_ENHMETAFILE, emf);
  CloseClipboard();
  const QMimeData* md = QGuiApplication::clipboard()->mimeData();
  EXPECT_EQ(md->data("image/x-emf"),
            QByteArray(reinterpret_cast<const char*>(emfBits.data()), qsizetype(emfBits.size())));
  QImage png = QImage::fromData(md->data("image/png"));
  ASSERT_FALSE(png.isNull());
  EXPECT_EQ(png.pixel(2, 2) & 0xFFFFFF, 0xFF0000u);

  METAFILEPICT mp{gdi::MM_TEXT, 0, 0, wmf};
  ASSERT_TRUE(OpenClipboard(h));
  ASSERT_TRUE(EmptyClipboard());
  SetClipboardData(CF_METAFILEPICT, Block(&mp, sizeof mp));
  CloseClipboard();
  md = QGuiApplication::clipboard()->mimeData();
  EXPECT_EQ(md->data("image/x-wmf"),
            QByteArray(reinterpret_cast<const char*>(wmfBits.data()), qsizetype(wmfBits.size())));
  png = QImage::fromData(md->data("image/png"));
  ASSERT_FALSE(png.isNull());
  EXPECT_EQ(png.pixel(2, 2) & 0xFFFFFF, 0xFF0000u);

  // Bytes from another program become a metafile of ours; damaged ones none.
  Foreign("image/x-emf", QByteArray(reinterpret_cast<const char*>(emfBits.data()), qsizetype(emfBits.size())));
  ASSERT_TRUE(OpenClipboard(h));
  HANDLE got = GetClipboardData(CF_ENHMETAFILE);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(ClipMetafileFuncsOfLayer().emfBits(got), emfBits);
  EmptyClipboard();
  CloseClipboard();
  Foreign("image/x-emf", QByteArray("\x01\x00\x00\x00\xEE", 5));
  ASSERT_TRUE(OpenClipboard(h));
  EXPECT_EQ(GetClipboardData(CF_ENHMETAFILE), nullptr);
  EmptyClipboard();
  CloseClipboard();
}

}  // namespace platform::gui::test
