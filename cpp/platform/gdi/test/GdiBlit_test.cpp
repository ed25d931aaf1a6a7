// Rectangle fills, blits, alpha blending, device-independent bitmaps and the
// cairo view of the pixels.
#include <cstring>
#include <functional>

#include "GdiTestImage.h"
#include "platform/gdi/GdiCairo.h"

using namespace platform::gdi;
using gditest::Image;
using gditest::Selected;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

void Gradient(Image& img) {
  for (int y = 0; y < img.h(); ++y)
    for (int x = 0; x < img.w(); ++x) img.Set(x, y, RGB(BYTE(x * 13), BYTE(y * 29), BYTE(x * y + 7)));
}

// A monochrome bitmap from rows of '#' (bit 1) and '.' (bit 0).
HBITMAP MonoBitmap(const std::vector<std::string>& rows) {
  int w = int(rows[0].size()), h = int(rows.size());
  int rowBytes = (w + 15) / 16 * 2;
  std::vector<BYTE> bits(size_t(rowBytes * h), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (rows[size_t(y)][size_t(x)] == '#') bits[size_t(y * rowBytes + x / 8)] |= BYTE(0x80 >> (x % 8));
  return CreateBitmap(w, h, 1, 1, bits.data());
}

// ---- ternary raster operations ----

TEST(GdiRop3, BlitOperationsCombinePatternSourceAndDestination) {
  const COLORREF D[4] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(0x3C, 0x5A, 0xA5), RGB(0xC3, 0xA5, 0x5A)};
  const COLORREF S[4] = {RGB(0x0F, 0xF0, 0x33), RGB(0x00, 0xFF, 0x00), RGB(0x55, 0x55, 0x55), RGB(0xFF, 0x0F, 0x81)};
  const COLORREF P = RGB(0x66, 0x99, 0x3C);
  struct Op {
    const char* name;
    DWORD rop;
    std::function<uint32_t(uint32_t, uint32_t, uint32_t)> f;  // (p, s, d)
  } ops[] = {
      {"SRCCOPY", SRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return s; }},
      {"SRCPAINT", SRCPAINT, [](uint32_t, uint32_t s, uint32_t d) { return s | d; }},
      {"SRCAND", SRCAND, [](uint32_t, uint32_t s, uint32_t d) { return s & d; }},
      {"SRCINVERT", SRCINVERT, [](uint32_t, uint32_t s, uint32_t d) { return s ^ d; }},
      {"SRCERASE", SRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return s & ~d; }},
      {"NOTSRCCOPY", NOTSRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return ~s; }},
      {"NOTSRCERASE", NOTSRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return ~(s | d); }},
      {"MERGECOPY", MERGECOPY, [](uint32_t p, uint32_t s, uint32_t) { return p & s; }},
      {"MERGEPAINT", MERGEPAINT, [](uint32_t, uint32_t s, uint32_t d) { return ~s | d; }},
      {"PATCOPY", PATCOPY, [](uint32_t p, uint32_t, uint32_t) { return p; }},
      {"PATPAINT", PATPAINT, [](uint32_t p, uint32_t s, uint32_t d) { return p | ~s | d; }},
      {"PATINVERT", PATINVERT, [](uint32_t p, uint32_t, uint32_t d) { return p ^ d; }},
      {"DSTINVERT", DSTINVERT, [](uint32_t, uint32_t, uint32_t d) { return ~d; }},
      {"BLACKNESS", BLACKNESS, [](uint32_t, uint32_t, uint32_t) { return 0u; }},
      {"WHITENESS", WHITENESS, [](uint32_t, uint32_t, uint32_t) { return ~0u; }},
      {"PSDPxax", 0x00B8074A, [](uint32_t p, uint32_t s, uint32_t d) { return ((d ^ p) & s) ^ p; }},
  };
  for (const Op& op : ops) {
    Image dst(5, 1), src(4, 1);
    for (int x = 0; x < 4; ++x) dst.Set(x, 0, D[x]), src.Set(x, 0, S[x]);
    HBRUSH brush = CreateSolidBrush(P);
    Selected sb(dst.dc(), brush);
    SetROP2(dst.dc(), R2_BLACK);  // blits ignore the binary raster operation
    ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 4, 1, src.dc(), 0, 0, op.rop)) << op.name;
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(dst.At(x, 0), op.f(P, S[x], D[x]) & 0xFFFFFF) << op.name << " x " << x;
    EXPECT_EQ(dst.At(4, 0), kWhite) << op.name;
  }
  Image img(2, 2);
  EXPECT_FALSE(PatBlt(img.dc(), 0, 0, 2, 2, SRCCOPY)) << "PatBlt has no source";
  EXPECT_TRUE(PatBlt(img.dc(), 0, 0, 1, 2, BLACKNESS));
  EXPECT_EQ(img.Count(kBlack), 2);
}

TEST(GdiRop3, MonochromeAndColourConvert) {
  // Monochrome to colour: 0 bits in the text colour, 1 bits in the background colour.
  HDC mono = CreateCompatibleDC(nullptr);
  HBITMAP bm = MonoBitmap({"#.#..", ".#..#"});
  HGDIOBJ old = SelectObject(mono, bm);
  Image img(5, 2);
  SetTextColor(img.dc(), kRed);
  SetBkColor(img.dc(), kBlue);
  BitBlt(img.dc(), 0, 0, 5, 2, mono, 0, 0, SRCCOPY);
  EXPECT_EQ(img.At(0, 0), kBlue);
  EXPECT_EQ(img.At(1, 0), kRed);
  EXPECT_EQ(img.At(4, 1), kBlue);
  EXPECT_EQ(img.At(3, 1), kRed);

  // Colour to monochrome: the source's background colour becomes white.
  img.Clear(kGreen);
  img.Set(1, 0, kRed);
  img.Set(3, 1, RGB(0, 254, 0));
  SetBkColor(img.dc(), kGreen);
  BitBlt(mono, 0, 0, 5, 2, img.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mono, 0, 0), kWhite);
  EXPECT_EQ(GetPixel(mono, 1, 0), kBlack);
  EXPECT_EQ(GetPixel(mono, 3, 1), kBlack) << "only the exact colour";
  EXPECT_EQ(GetPixel(mono, 4, 1), kWhite);
  SelectObject(mono, old);
  DeleteObject(bm);
  DeleteDC(mono);
}

// The engraved look of a disabled picture: a mask of the picture's opaque
// shape, then the brush colour through the mask's black pixels.
TEST(GdiRop3, MaskedColourThroughAMonochromeMask) {
  const COLORREF key = RGB(255, 0, 255);
  Image picture(4, 3, key);
  picture.Set(1, 1, kRed);
  picture.Set(2, 1, kBlue);
  picture.Set(2, 2, kBlack);

  HDC maskDc = CreateCompatibleDC(picture.dc());
  HBITMAP mask = CreateBitmap(4, 3, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(maskDc, mask);
  SetBkColor(picture.dc(), key);
  BitBlt(maskDc, 0, 0, 4, 3, picture.dc(), 0, 0, SRCCOPY);

  Image target(6, 5, kGreen);
  HBRUSH brush = CreateSolidBrush(RGB(90, 90, 90));
  HGDIOBJ oldBrush = SelectObject(target.dc(), brush);
  SetTextColor(target.dc(), kBlack);
  SetBkColor(target.dc(), kWhite);
  BitBlt(target.dc(), 1, 1, 4, 3, maskDc, 0, 0, 0x00B8074A);
  SelectObject(target.dc(), oldBrush);
  DeleteObject(brush);
  EXPECT_EQ(target.Count(RGB(90, 90, 90)), 3);
  EXPECT_EQ(target.At(2, 2), RGB(90, 90, 90));
  EXPECT_EQ(target.At(3, 2), RGB(90, 90, 90));
  EXPECT_EQ(target.At(3, 3), RGB(90, 90, 90));
  EXPECT_EQ(target.At(1, 1), kGreen);
  SelectObject(maskDc, old);
  DeleteObject(mask);
  DeleteDC(maskDc);
}

TEST(GdiRop3, XorBlitsTwiceRestore) {
  using Op = std::function<void(HDC, HDC)>;
  const std::pair<const char*, Op> ops[] = {
      {"InvertRect", [](HDC d, HDC) { RECT r{3, 2, 17, 11}; InvertRect(d, &r); }},
      {"DrawFocusRect", [](HDC d, HDC) { RECT r{3, 2, 17, 11}; DrawFocusRect(d, &r); }},
      {"PatBlt PATINVERT", [](HDC d, HDC) { PatBlt(d, 1, 1, 15, 9, PATINVERT); }},
      {"BitBlt SRCINVERT", [](HDC d, HDC s) { BitBlt(d, 2, 3, 12, 8, s, 1, 1, SRCINVERT); }},
      {"PatBlt DSTINVERT", [](HDC d, HDC) { PatBlt(d, 0, 0, 20, 12, DSTINVERT); }},
  };
  for (const auto& [name, op] : ops) {
    Image img(20, 12), src(20, 12);
    Gradient(img);
    Gradient(src);
    src.Set(3, 3, kRed);
    HBITMAP half = MonoBitmap({"#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#",
                               "#.#.#.#.", ".#.#.#.#"});
    HBRUSH brush = CreatePatternBrush(half);
    DeleteObject(half);
    Selected sb(img.dc(), brush);
    auto before = img.Pixels();
    op(img.dc(), src.dc());
    EXPECT_NE(img.Pixels(), before) << name;
    op(img.dc(), src.dc());
    EXPECT_EQ(img.Pixels(), before) << name;
  }
}

// The tracking frame of a dragged bar: the frame is the outer rectangle XOR
// the inner one; moving it inverts only what changes.
TEST(GdiRop3, DragFrameThroughClipRegions) {
  auto frame = [](RECT r, int w) {
    HRGN outer = CreateRectRgnIndirect(&r);
    HRGN inner = CreateRectRgn(r.left + w, r.top + w, r.right - w, r.bottom - w);
    CombineRgn(outer, outer, inner, RGN_XOR);
    DeleteObject(inner);
    return outer;
  };
  auto invert = [](HDC hdc, HRGN rgn) {
    SelectClipRgn(hdc, rgn);
    RECT box;
    GetClipBox(hdc, &box);
    PatBlt(hdc, box.left, box.top, box.right - box.left, box.bottom - box.top, PATINVERT);
    SelectClipRgn(hdc, nullptr);
  };
  Image img(40, 30), expected(40, 30);
  Gradient(img);
  Gradient(expected);
  SelectObject(img.dc(), GetStockObject(WHITE_BRUSH));
  SelectObject(expected.dc(), GetStockObject(WHITE_BRUSH));
  const auto original = img.Pixels();
  RECT a{2, 2, 20, 15}, b{6, 5, 30, 25};
  HRGN ra = frame(a, 3), rb = frame(b, 3);
  invert(img.dc(), ra);
  HRGN update = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(update, ra, rb, RGN_XOR);
  invert(img.dc(), update);
  invert(expected.dc(), rb);
  EXPECT_EQ(img.Pixels(), expected.Pixels()) << "only frame b is left";
  invert(img.dc(), rb);
  EXPECT_EQ(img.Pixels(), original);
  for (HRGN r : {ra, rb, update}) DeleteObject(r);
}

TEST(GdiRop3, FillAndFrameRectangles) {
  Image img(12, 10);
  HBRUSH red = CreateSolidBrush(kRed);
  RECT r{2, 2, 9, 7};
  SetROP2(img.dc(), R2_NOP);
  EXPECT_TRUE(FrameRect(img.dc(), &r, red));
  EXPECT_EQ(img.Count(kRed), 2 * 7 + 2 * 3);
  EXPECT_EQ(img.At(8, 6), kRed);
  EXPECT_EQ(img.At(9, 7), kWhite);
  img.Clear(kWhite);
  EXPECT_TRUE(FillRect(img.dc(), &r, red));
  EXPECT_EQ(img.Count(kRed), 7 * 5);
  RECT empty{5, 5, 5, 9};
  EXPECT_FALSE(FrameRect(img.dc(), &empty, red));
  EXPECT_FALSE(FillRect(img.dc(), &r, nullptr));

  DeleteObject(red);
}

// ---- stretching ----

TEST(GdiStretch, EnlargeMirrorAndShrink) {
  Image src(2, 2);
  src.Set(0, 0, kRed);
  src.Set(1, 0, kGreen);
  src.Set(0, 1, kBlue);
  src.Set(1, 1, kBlack);
  Image dst(4, 4);
  ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 2, 2, SRCCOPY));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.At(x, y), src.At(x / 2, y / 2)) << x << "," << y;

  // A negative source width mirrors.
  StretchBlt(dst.dc(), 0, 0, 4, 4, src.dc(), 2, 0, -2, 2, SRCCOPY);
  EXPECT_EQ(dst.At(0, 0), kGreen);
  EXPECT_EQ(dst.At(3, 3), kBlue);

  // Shrinking: COLORONCOLOR picks pixels, HALFTONE averages them.
  Image checker(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) checker.Set(x, y, (x + y) % 2 ? kWhite : kBlack);
  Image small(2, 2);
  EXPECT_EQ(SetStretchBltMode(small.dc(), COLORONCOLOR), BLACKONWHITE);
  StretchBlt(small.dc(), 0, 0, 2, 2, checker.dc(), 0, 0, 4, 4, SRCCOPY);
  EXPECT_TRUE(small.At(0, 0) == kWhite || small.At(0, 0) == kBlack);
  SetStretchBltMode(small.dc(), HALFTONE);
  StretchBlt(small.dc(), 0, 0, 2, 2, checker.dc(), 0, 0, 4, 4, SRCCOPY);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(small.At(x, y), RGB(128, 128, 128));
}

TEST(GdiStretch, OverlappingCopyWithinOnePicture) {
  Image img(8, 2);
  for (int x = 0; x < 8; ++x) img.Set(x, 0, RGB(BYTE(x * 30), 0, 0));
  ASSERT_TRUE(BitBlt(img.dc(), 2, 0, 6, 1, img.dc(), 0, 0, SRCCOPY));
  for (int x = 2; x < 8; ++x) EXPECT_EQ(img.At(x, 0), RGB(BYTE((x - 2) * 30), 0, 0)) << x;
  EXPECT_EQ(img.At(1, 0), RGB(30, 0, 0));
}

TEST(GdiStretch, SourceOutsideItsPictureIsLeftAlone) {
  Image src(2, 2, kRed), dst(4, 4);
  BitBlt(dst.dc(), 0, 0, 4, 4, src.dc(), -1, -1, SRCCOPY);
  EXPECT_EQ(dst.Count(kRed), 4);
  EXPECT_EQ(dst.At(1, 1), kRed);
  EXPECT_EQ(dst.At(0, 0), kWhite);
  HDC info = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_FALSE(BitBlt(dst.dc(), 0, 0, 1, 1, info, 0, 0, SRCCOPY)) << "no pixels to read";
  EXPECT_FALSE(BitBlt(info, 0, 0, 1, 1, src.dc(), 0, 0, SRCCOPY)) << "no pixels to write";
  DeleteDC(info);
}

// ---- alpha and transparency ----

TEST(GdiAlpha, ConstantAndPerPixelAlpha) {
  Image src(3, 1), dst(3, 1, kBlack);
  src.Clear(kWhite);
  BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
  ASSERT_TRUE(AlphaBlend(dst.dc(), 0, 0, 3, 1, src.dc(), 0, 0, 3, 1, half));
  EXPECT_EQ(dst.At(0, 0), RGB(128, 128, 128));

  // Premultiplied source pixels: transparent, opaque red, half red.
  BITMAPINFO bmi{};
  bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP sec = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* px = static_cast<uint32_t*>(bits);
  px[0] = 0x00000000;
  px[1] = 0xFFFF0000;
  px[2] = 0x80800000;
  HDC sdc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(sdc, sec);
  Image blue(3, 1, kBlue);
  BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(AlphaBlend(blue.dc(), 0, 0, 3, 1, sdc, 0, 0, 3, 1, perPixel));
  EXPECT_EQ(blue.At(0, 0), kBlue);
  EXPECT_EQ(blue.At(1, 0), kRed);
  EXPECT_EQ(blue.At(2, 0), RGB(128, 0, 127));
  EXPECT_EQ(blue.Raw(2, 0) >> 24, 0xFFu);

  // Stretched, and refused for bad rectangles.
  Image big(6, 3, kBlue);
  ASSERT_TRUE(AlphaBlend(big.dc(), 0, 0, 6, 3, sdc, 1, 0, 1, 1, perPixel));
  EXPECT_EQ(big.Count(kRed), 18);
  EXPECT_FALSE(AlphaBlend(big.dc(), 0, 0, 6, 3, sdc, 2, 0, 2, 1, perPixel)) << "beyond the source";
  EXPECT_FALSE(AlphaBlend(big.dc(), 0, 0, -6, 3, sdc, 0, 0, 1, 1, perPixel));
  BLENDFUNCTION wrongOp{1, 0, 255, 0};
  EXPECT_FALSE(AlphaBlend(big.dc(), 0, 0, 6, 3, sdc, 0, 0, 1, 1, wrongOp));
  SelectObject(sdc, old);
  DeleteDC(sdc);
  DeleteObject(sec);
}

TEST(GdiAlpha, TransparentBltSkipsTheKeyColour) {
  const COLORREF key = RGB(255, 0, 255);
  Image src(3, 2, key), dst(6, 4, kGreen);
  src.Set(1, 0, kRed);
  src.Set(2, 1, kBlue);
  ASSERT_TRUE(TransparentBlt(dst.dc(), 0, 0, 6, 4, src.dc(), 0, 0, 3, 2, key));
  EXPECT_EQ(dst.Count(kRed), 4);
  EXPECT_EQ(dst.Count(kBlue), 4);
  EXPECT_EQ(dst.Count(kGreen), 16);
  EXPECT_EQ(dst.At(2, 0), kRed);
  EXPECT_FALSE(TransparentBlt(dst.dc(), 0, 0, 0, 4, src.dc(), 0, 0, 3, 2, key));
}

// ---- device-independent bitmaps ----

struct Dib {
  std::vector<BYTE> info;  // header and colour table
  std::vector<BYTE> bits;
  const BITMAPINFO* bmi() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
};

Dib MakeDib(int w, int h, int bpp, std::vector<RGBQUAD> table, std::vector<std::vector<BYTE>> rows,
            DWORD compression = BI_RGB, std::vector<DWORD> masks = {}) {
  Dib d;
  d.info.resize(sizeof(BITMAPINFOHEADER) + 4 * (table.size() + masks.size()));
  BITMAPINFOHEADER hd{sizeof(BITMAPINFOHEADER), w, h, 1, WORD(bpp), compression, 0, 0, 0, DWORD(table.size()), 0};
  std::memcpy(d.info.data(), &hd, sizeof hd);
  if (!masks.empty()) std::memcpy(d.info.data() + sizeof hd, masks.data(), 4 * masks.size());
  if (!table.empty()) std::memcpy(d.info.data() + sizeof hd + 4 * masks.size(), table.data(), 4 * table.size());
  size_t rowBytes = (size_t(w) * size_t(bpp) + 31) / 32 * 4;
  for (auto& r : rows) {
    r.resize(rowBytes, 0);
    d.bits.insert(d.bits.end(), r.begin(), r.end());
  }
  return d;
}

TEST(GdiDib, StretchDIBitsReadsEveryFormat) {
  const RGBQUAD tbl[2] = {{0, 0, 255, 0}, {255, 0, 0, 0}};  // red, blue
  struct Case {
    const char* name;
    Dib dib;
  } cases[] = {
      // Stored bottom-up: the first stored row is the bottom one.
      {"24 bits", MakeDib(2, 2, 24, {}, {{255, 0, 0, 0, 0, 0}, {0, 0, 255, 0, 255, 0}})},
      {"32 bits", MakeDib(2, 2, 32, {}, {{255, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 255, 0, 0, 255, 0, 0}})},
      {"8 bits", MakeDib(2, 2, 8, {tbl[0], tbl[1], {0, 255, 0, 0}, {0, 0, 0, 0}}, {{1, 3}, {0, 2}})},
      {"4 bits", MakeDib(2, 2, 4, {tbl[0], tbl[1], {0, 255, 0, 0}, {0, 0, 0, 0}}, {{0x13}, {0x02}})},
      {"16 bits", MakeDib(2, 2, 16, {}, {{0x1F, 0x00, 0x00, 0x00}, {0x00, 0x7C, 0xE0, 0x03}})},
      {"bit fields",
       MakeDib(2, 2, 32, {}, {{0, 0, 0, 0xFF, 0, 0, 0, 0}, {0, 0, 0xFF, 0, 0, 0xFF, 0, 0}}, BI_BITFIELDS,
               {0x00FF0000, 0x0000FF00, 0xFF000000})},
  };
  for (const Case& c : cases) {
    Image img(2, 2);
    ASSERT_EQ(StretchDIBits(img.dc(), 0, 0, 2, 2, 0, 0, 2, 2, c.dib.bits.data(), c.dib.bmi(), DIB_RGB_COLORS,
                            SRCCOPY),
              2)
        << c.name;
    EXPECT_EQ(img.At(0, 0), kRed) << c.name;
    EXPECT_EQ(img.At(1, 0), kGreen) << c.name;
    EXPECT_EQ(img.At(0, 1), kBlue) << c.name;
    EXPECT_EQ(img.At(1, 1), kBlack) << c.name;
  }
  // One bit: the colour table decides, not the text and background colours.
  Dib mono = MakeDib(3, 1, 1, {tbl[0], tbl[1]}, {{0xA0}});
  Image img(3, 1);
  StretchDIBits(img.dc(), 0, 0, 3, 1, 0, 0, 3, 1, mono.bits.data(), mono.bmi(), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(img.At(0, 0), kBlue);
  EXPECT_EQ(img.At(1, 0), kRed);
  Dib rle = MakeDib(2, 2, 8, {tbl[0]}, {{0}, {0}}, BI_RLE8);
  EXPECT_EQ(StretchDIBits(img.dc(), 0, 0, 2, 2, 0, 0, 2, 2, rle.bits.data(), rle.bmi(), DIB_RGB_COLORS, SRCCOPY), 0);
}

TEST(GdiDib, SourceRowsOfBottomUpDibsCountFromTheBottom) {
  // Four rows, one pixel each: stored bottom to top as black, red, green, blue.
  Dib d = MakeDib(1, 4, 24, {}, {{0, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 0, 0}});
  Image img(1, 2);
  StretchDIBits(img.dc(), 0, 0, 1, 2, 0, 1, 1, 2, d.bits.data(), d.bmi(), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(img.At(0, 0), kGreen);
  EXPECT_EQ(img.At(0, 1), kRed);

  Image all(1, 4);
  EXPECT_EQ(SetDIBitsToDevice(all.dc(), 0, 0, 1, 4, 0, 0, 0, 4, d.bits.data(), d.bmi(), DIB_RGB_COLORS), 4);
  EXPECT_EQ(all.At(0, 0), kBlue);
  EXPECT_EQ(all.At(0, 3), kBlack);
  // Only lines 1 and 2 given: they land on rows 2 and 1.
  Image part(1, 4);
  SetDIBitsToDevice(part.dc(), 0, 0, 1, 4, 0, 0, 1, 2, d.bits.data() + 4, d.bmi(), DIB_RGB_COLORS);
  EXPECT_EQ(part.At(0, 0), kWhite);
  EXPECT_EQ(part.At(0, 1), kGreen);
  EXPECT_EQ(part.At(0, 2), kRed);
  EXPECT_EQ(part.At(0, 3), kWhite);
}

TEST(GdiDib, GetDIBitsRoundTrip) {
  Image img(3, 2);
  img.Set(0, 0, RGB(1, 2, 3));
  img.Set(2, 1, RGB(4, 5, 6));
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  ASSERT_EQ(GetDIBits(img.dc(), img.bitmap(), 0, 2, nullptr, &bmi, DIB_RGB_COLORS), 2);
  EXPECT_EQ(bmi.bmiHeader.biWidth, 3);
  EXPECT_EQ(bmi.bmiHeader.biHeight, 2);
  EXPECT_EQ(bmi.bmiHeader.biBitCount, 32);

  bmi.bmiHeader.biBitCount = 24;
  std::vector<BYTE> bits(24, 0xEE);
  ASSERT_EQ(GetDIBits(img.dc(), img.bitmap(), 0, 2, bits.data(), &bmi, DIB_RGB_COLORS), 2);
  EXPECT_EQ(bmi.bmiHeader.biSizeImage, 24u);
  // Bottom-up: the first row holds the picture's last row, padded to 12 bytes.
  const std::vector<BYTE> expect = {255, 255, 255, 255, 255, 255, 6, 5, 4, 0, 0, 0,
                                    3,   2,   1,   255, 255, 255, 255, 255, 255, 0, 0, 0};
  EXPECT_EQ(bits, expect);

  // And back through a bitmap made from the bits.
  HBITMAP copy = CreateDIBitmap(img.dc(), &bmi.bmiHeader, CBM_INIT, bits.data(), &bmi, DIB_RGB_COLORS);
  ASSERT_NE(copy, nullptr);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, copy);
  EXPECT_EQ(GetPixel(mem, 0, 0), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(mem, 2, 1), RGB(4, 5, 6));
  SelectObject(mem, old);
  DeleteObject(copy);

  // One bit a pixel: the nearer of black and white, with its colour table.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD c[2];
  } mono{};
  mono.h = {sizeof(BITMAPINFOHEADER), 3, -2, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
  BYTE mbits[8] = {};
  ASSERT_EQ(GetDIBits(img.dc(), img.bitmap(), 0, 2, mbits, reinterpret_cast<BITMAPINFO*>(&mono), DIB_RGB_COLORS), 2);
  EXPECT_EQ(mbits[0], 0x60) << "top-down: the first row is the top one";
  EXPECT_EQ(mono.c[1].rgbRed, 255);
  DeleteDC(mem);
}

TEST(GdiDib, BottomUpSectionRowsAndCairoShareThePixels) {
  for (LONG height : {3L, -3L}) {
    BITMAPINFO bmi{};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP sec = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(sec, nullptr);
    HDC hdc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(hdc, sec);
    static_cast<uint32_t*>(bits)[0] = 0xFFFF0000;  // the first stored pixel
    EXPECT_EQ(GetPixel(hdc, 0, height > 0 ? 2 : 0), kRed);

    cairo_surface_t* s = BitmapCairoSurface(sec);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(s), 4);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, 1, 0, 2, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    EXPECT_EQ(GetPixel(hdc, 1, 0), kBlue);
    EXPECT_EQ(GetPixel(hdc, 3, 0), RGB(0, 0, 0));

    // Drawing through the layer shows in cairo's view.
    SetPixelV(hdc, 3, 1, kGreen);
    auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) +
                                             ptrdiff_t(cairo_image_surface_get_stride(s)) * 1);
    EXPECT_EQ(data[3], 0xFF00FF00u);

    // A cairo context on the context keeps to its clip region.
    IntersectClipRect(hdc, 0, 0, 2, 2);
    cr = DcCairoBegin(hdc);
    ASSERT_NE(cr, nullptr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    DcCairoEnd(hdc, cr);
    EXPECT_EQ(GetPixel(hdc, 1, 1), kWhite);
    SelectClipRgn(hdc, nullptr);
    EXPECT_EQ(GetPixel(hdc, 3, 1), kGreen);
    SelectObject(hdc, old);
    DeleteDC(hdc);
    EXPECT_TRUE(DeleteObject(sec));
  }
  HBITMAP mono = CreateBitmap(8, 8, 1, 1, nullptr);
  EXPECT_EQ(BitmapCairoSurface(mono), nullptr);
  DeleteObject(mono);
}

TEST(GdiDib, TwentyFourBitSectionsTakeDrawingAndBlits) {
  BITMAPINFO bmi{};
  bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 5, 3, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP sec = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(sec, nullptr);
  EXPECT_EQ(BitmapCairoSurface(sec), nullptr) << "cairo has no packed 24-bit format";
  HDC hdc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(hdc, sec);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(10, 20, 30));
  HGDIOBJ oldPen = SelectObject(hdc, pen);
  MoveToEx(hdc, 0, 0, nullptr);
  LineTo(hdc, 3, 0);
  const auto* b = static_cast<const BYTE*>(bits);
  // Bottom-up rows of 16 bytes: the top row is the last one stored.
  EXPECT_EQ(b[32], 30);
  EXPECT_EQ(b[33], 20);
  EXPECT_EQ(b[34], 10);
  EXPECT_EQ(b[32 + 9], 0) << "the last pixel is left out";
  Image src(2, 2, kGreen);
  BitBlt(hdc, 3, 1, 2, 2, src.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(hdc, 4, 2), kGreen);
  EXPECT_EQ(b[4 * 3 + 1], 255) << "pixel (4, 2) is in the first row stored";
  SetROP2(hdc, R2_XORPEN);
  MoveToEx(hdc, 0, 0, nullptr);
  LineTo(hdc, 3, 0);
  EXPECT_EQ(GetPixel(hdc, 1, 0), RGB(0, 0, 0));
  SelectObject(hdc, oldPen);
  DeleteObject(pen);
  SelectObject(hdc, old);
  DeleteDC(hdc);
  DeleteObject(sec);
}

// ---- contexts over a part of a bitmap ----

TEST(GdiSurfaceDc, DrawsIntoItsAreaOnly) {
  Image backing(20, 10);
  RECT area{5, 2, 15, 8};
  HDC child = SurfaceDcCreate(backing.bitmap(), &area);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(GetObjectType(child), OBJ_DC);
  HBRUSH red = CreateSolidBrush(kRed);
  RECT all{-100, -100, 100, 100};
  FillRect(child, &all, red);
  EXPECT_EQ(backing.Count(kRed), 10 * 6);
  RECT box = backing.BoxNot(kWhite);
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.top, 2);
  SetPixelV(child, 0, 0, kBlue);
  EXPECT_EQ(backing.At(5, 2), kBlue);
  EXPECT_EQ(GetPixel(child, 10, 0), CLR_INVALID);
  EXPECT_EQ(SelectObject(child, backing.bitmap()), nullptr) << "not a memory context";
  HDC other = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateBitmap(2, 2, 1, 32, nullptr);
  HDC onBm = SurfaceDcCreate(bm, nullptr);
  EXPECT_FALSE(DeleteObject(bm)) << "a context draws into it";
  EXPECT_EQ(SelectObject(other, bm), nullptr);
  DeleteDC(onBm);
  EXPECT_TRUE(DeleteObject(bm));
  RECT outside{15, 0, 25, 5};
  EXPECT_EQ(SurfaceDcCreate(backing.bitmap(), &outside), nullptr);
  DeleteDC(other);
  DeleteDC(child);
  DeleteObject(red);
}

}  // namespace
