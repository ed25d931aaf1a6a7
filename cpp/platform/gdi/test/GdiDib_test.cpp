// Device-independent bitmaps: run-length coding, rows read back through a
// palette, padded 24-bit rows, and damaged DIB bytes refused.
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "GdiTestImage.h"

using namespace platform::gdi;
using gditest::Image;

namespace {

size_t RowBytes(int w, int bpp) { return (size_t(w) * size_t(bpp) + 31) / 32 * 4; }

struct RleCase {
  const char* name;
  int bpp, w, h;
  std::function<int(int x, int y)> index;
};

class GdiRle : public ::testing::TestWithParam<RleCase> {};

TEST_P(GdiRle, EncodeThenDecodeIsTheIdentity) {
  const RleCase& c = GetParam();
  const size_t row = RowBytes(c.w, c.bpp);
  std::vector<BYTE> rows(row * size_t(c.h), 0);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      const int v = c.index(x, y) & ((1 << c.bpp) - 1);
      BYTE* r = rows.data() + size_t(y) * row;
      if (c.bpp == 8) r[x] = BYTE(v);
      else r[x / 2] |= BYTE((x & 1) ? v : v << 4);
    }
  std::vector<BYTE> code;
  ASSERT_TRUE(DibRleEncode(c.bpp, c.w, c.h, rows.data(), code));
  ASSERT_GE(code.size(), 2u);
  EXPECT_EQ(code[code.size() - 2], 0);
  EXPECT_EQ(code.back(), 1);  // the end of the bitmap
  std::vector<BYTE> back(rows.size(), 0xCC);
  ASSERT_TRUE(DibRleDecode(c.bpp, c.w, c.h, code.data(), code.size(), back.data())) << GdiDamageText();
  EXPECT_EQ(back, rows);
}

int Noise(int x, int y) {
  uint32_t v = uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u;
  return int((v >> 7) & 0xFF);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, GdiRle,
    ::testing::Values(RleCase{"Flat8", 8, 40, 3, [](int, int) { return 7; }},
                      RleCase{"LongRun8", 8, 700, 2, [](int x, int) { return x < 600 ? 1 : 2; }},
                      RleCase{"Noise8", 8, 33, 9, Noise},
                      RleCase{"Mixed8", 8, 61, 5, [](int x, int y) { return x % 17 < 8 ? y : Noise(x, y); }},
                      RleCase{"OnePixel8", 8, 1, 1, [](int, int) { return 200; }},
                      RleCase{"TwoPixels8", 8, 2, 1, [](int x, int) { return x; }},
                      RleCase{"Flat4", 4, 37, 4, [](int, int) { return 9; }},
                      RleCase{"Noise4", 4, 31, 7, Noise},
                      RleCase{"Alternating4", 4, 300, 2, [](int x, int) { return x & 1 ? 3 : 12; }},
                      RleCase{"OddLiteral4", 4, 5, 3, [](int x, int y) { return x * 3 + y; }},
                      RleCase{"OnePixel4", 4, 1, 2, [](int, int y) { return y + 1; }}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCode {
  const char* name;
  std::vector<BYTE> code;
};

TEST(GdiRle, DamagedCodesAreRefused) {
  const BadCode cases[] = {
      {"RunPastTheRow", {5, 1, 0, 1}},
      {"LiteralPastTheRow", {0, 5, 1, 2, 3, 4, 5, 0, 0, 1}},
      {"LiteralTruncated", {0, 3, 1}},
      {"MoveOutside", {0, 2, 9, 9, 0, 1}},
      {"NoEndMark", {2, 1}},
      {"RowsPastTheBottom", {0, 0, 0, 0, 0, 0, 1, 1, 0, 1}},
  };
  for (const BadCode& c : cases) {
    std::vector<BYTE> rows(RowBytes(4, 8) * 2);
    EXPECT_FALSE(DibRleDecode(8, 4, 2, c.code.data(), c.code.size(), rows.data())) << c.name;
    EXPECT_NE(GdiDamageText(), "") << c.name;
  }
}

// ---- reading rows back ----

HPALETTE Palette16() {
  struct {
    WORD ver, n;
    PALETTEENTRY e[16];
  } lp{0x300, 16, {}};
  for (int i = 0; i < 16; ++i) lp.e[i] = {BYTE(i * 16), BYTE(255 - i * 16), BYTE(i * 8), 0};
  return CreatePalette(reinterpret_cast<LOGPALETTE*>(&lp));
}

struct Info256 {
  BITMAPINFOHEADER h;
  RGBQUAD c[256];
};

TEST(GdiDibits, CodedRowsReadBackMakeTheSameBitmap) {
  for (int bpp : {4, 8}) {
    for (DWORD coding : {BI_RGB, bpp == 8 ? BI_RLE8 : BI_RLE4}) {
      HPALETTE pal = Palette16();
      Image img(23, 9);
      for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 23; ++x) {
          const int i = (x / 8 + y) % 16;  // runs of eight
          img.Set(x, y, RGB(BYTE(i * 16), BYTE(255 - i * 16), BYTE(i * 8)));
        }
      HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
      SelectPalette(dc, pal, 0);
      Info256 bi{};
      bi.h = {sizeof(BITMAPINFOHEADER), 23, 9, 1, WORD(bpp), coding, 0, 0, 0, 0, 0};
      // Selected into another context, the bitmap's rows are still read.
      ASSERT_EQ(GetDIBits(dc, img.bitmap(), 0, 9, nullptr, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS), 9);
      ASSERT_GT(bi.h.biSizeImage, 0u);
      EXPECT_EQ(bi.h.biClrUsed, 16u);
      if (coding == BI_RGB) EXPECT_EQ(bi.h.biSizeImage, RowBytes(23, bpp) * 9);
      else EXPECT_LT(bi.h.biSizeImage, RowBytes(23, bpp) * 9) << "runs of eight are coded shorter";
      std::vector<BYTE> bits(bi.h.biSizeImage);
      ASSERT_EQ(GetDIBits(dc, img.bitmap(), 0, 9, bits.data(), reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS),
                9);
      HBITMAP again = CreateDIBitmap(dc, &bi.h, CBM_INIT, bits.data(), reinterpret_cast<BITMAPINFO*>(&bi),
                                     DIB_RGB_COLORS);
      ASSERT_NE(again, nullptr) << bpp << " " << coding;
      Image copy(23, 9);
      HDC src = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(src, again);
      BitBlt(copy.dc(), 0, 0, 23, 9, src, 0, 0, SRCCOPY);
      SelectObject(src, old);
      DeleteDC(src);
      DeleteObject(again);
      EXPECT_EQ(copy.Pixels(), img.Pixels()) << bpp << " " << coding;
      DeleteDC(dc);
      DeleteObject(pal);
    }
  }
}

TEST(GdiDibits, TwentyFourBitRowsArePaddedToFourBytes) {
  for (int w : {1, 2, 3, 4, 5, 7}) {
    BITMAPINFO bmi{};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, 3, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* pv = nullptr;
    HBITMAP sec = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pv, nullptr, 0);
    ASSERT_NE(sec, nullptr);
    DIBSECTION ds{};
    ASSERT_EQ(GetObject(sec, sizeof ds, &ds), int(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmWidthBytes, LONG(RowBytes(w, 24))) << w;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, sec);
    for (int x = 0; x < w; ++x) SetPixelV(dc, x, 0, RGB(10, 20, BYTE(30 + x)));  // the top row
    SelectObject(dc, old);
    BITMAPINFO out{};
    out.bmiHeader = {sizeof(BITMAPINFOHEADER), w, 3, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<BYTE> bits(RowBytes(w, 24) * 3 + 16, 0xEE);
    ASSERT_EQ(GetDIBits(dc, sec, 0, 3, bits.data(), &out, DIB_RGB_COLORS), 3);
    EXPECT_EQ(out.bmiHeader.biSizeImage, RowBytes(w, 24) * 3) << w;
    const BYTE* top = bits.data() + 2 * RowBytes(w, 24);  // bottom-up: the top row comes last
    for (int x = 0; x < w; ++x) {
      EXPECT_EQ(top[3 * x], 30 + x);
      EXPECT_EQ(top[3 * x + 1], 20);
      EXPECT_EQ(top[3 * x + 2], 10);
    }
    for (size_t i = size_t(3 * w); i < RowBytes(w, 24); ++i) EXPECT_EQ(top[i], 0) << "padding of width " << w;
    EXPECT_EQ(bits[RowBytes(w, 24) * 3], 0xEE) << "nothing written past the image";
    DeleteDC(dc);
    DeleteObject(sec);
  }
}

TEST(GdiDibits, SourceRectanglesBeyondTheDeviceRangeAreRefused) {
  Image img(4, 4);
  BITMAPINFO bmi{};
  bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 1, 1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  const DWORD px = 0x00FF0000;
  EXPECT_EQ(StretchDIBits(img.dc(), 0, 0, 4, 4, 0, -2000000000, 1, 2000000000, &px, &bmi, DIB_RGB_COLORS, SRCCOPY),
            0);
  EXPECT_EQ(img.CountNot(RGB(255, 255, 255)), 0);
  EXPECT_EQ(StretchDIBits(img.dc(), 0, 0, 4, 4, 0, 0, 1, 1, &px, &bmi, DIB_RGB_COLORS, SRCCOPY), 1);
  EXPECT_EQ(img.Count(RGB(255, 0, 0)), 16);
}

// ---- damaged DIB bytes ----

std::vector<BYTE> GoodDib() {
  std::vector<BYTE> v(40 + 2 * 4 + 4 * 2, 0);
  BITMAPINFOHEADER h{40, 3, 2, 1, 8, BI_RGB, 0, 0, 0, 2, 0};
  std::memcpy(v.data(), &h, 40);
  return v;
}

TEST(GdiDibCheck, HeadersAreBoundedByTheirBlock) {
  size_t info = 0, bits = 0;
  std::vector<BYTE> good = GoodDib();
  ASSERT_TRUE(DibPackedCheck(good.data(), good.size(), DIB_RGB_COLORS, &info, &bits));
  EXPECT_EQ(info, 48u);
  EXPECT_EQ(bits, 8u);
  struct Case {
    const char* name;
    std::function<void(std::vector<BYTE>&)> harm;
  } cases[] = {
      {"FourThousandColours", [](auto& v) { reinterpret_cast<BITMAPINFOHEADER*>(v.data())->biClrUsed = 4096; }},
      {"ColoursBeyondBlock", [](auto& v) { reinterpret_cast<BITMAPINFOHEADER*>(v.data())->biClrUsed = 200; }},
      {"HeaderSizeBeyondBlock", [](auto& v) { reinterpret_cast<BITMAPINFOHEADER*>(v.data())->biSize = 4000; }},
      {"HeaderSizeUnknown", [](auto& v) { reinterpret_cast<BITMAPINFOHEADER*>(v.data())->biSize = 20; }},
      {"BitsBeyondBlock", [](auto& v) { reinterpret_cast<BITMAPINFOHEADER*>(v.data())->biHeight = 3; }},
      {"HugeWidth", [](auto& v) { reinterpret_cast<BITMAPINFOHEADER*>(v.data())->biWidth = 0x7FFFFFFF; }},
      {"BitCount", [](auto& v) { reinterpret_cast<BITMAPINFOHEADER*>(v.data())->biBitCount = 7; }},
      {"CodingOfWrongDepth", [](auto& v) { reinterpret_cast<BITMAPINFOHEADER*>(v.data())->biCompression = BI_RLE4; }},
      {"Truncated", [](auto& v) { v.resize(30); }},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> v = GoodDib();
    c.harm(v);
    EXPECT_FALSE(DibPackedCheck(v.data(), v.size(), DIB_RGB_COLORS, &info, &bits)) << c.name;
    EXPECT_NE(GdiDamageText(), "") << c.name;
  }
}

}  // namespace
