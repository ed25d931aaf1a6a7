// Packed DIBs (header, colour table, bits): checked, then made into a bitmap
// and drawn; byte 0 chooses the colour use (odd: palette indices).
#include <vector>

#include "fuzz/support/Fuzz.h"
#include "platform/gdi/Gdi.h"

using namespace platform::gdi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t n) {
  if (n == 0) return 0;
  const UINT usage = (pbData[0] & 1) ? DIB_PAL_COLORS : DIB_RGB_COLORS;
  kalvfuzz::Run([&] {
    // The block copied so that the reader cannot lean on bytes past it.
    std::vector<uint8_t> dib(pbData + 1, pbData + n);
    size_t info = 0, bits = 0;
    if (!DibPackedCheck(dib.data(), dib.size(), usage, &info, &bits)) return;
    if (info < sizeof(BITMAPINFOHEADER)) return;  // the drawing calls take the long header only
    const auto* bmi = reinterpret_cast<const BITMAPINFO*>(dib.data());
    HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    HBITMAP bm = CreateDIBitmap(dc, &bmi->bmiHeader, CBM_INIT, dib.data() + info, bmi, usage);
    if (bm) DeleteObject(bm);
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateBitmap(16, 16, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(mem, target);
    StretchDIBits(mem, 0, 0, 16, 16, 0, 0, 8, 8, dib.data() + info, bmi, usage, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(target);
    DeleteDC(mem);
    DeleteDC(dc);
  });
  return 0;
}

KALV_FUZZ_SEEDS(rSeeds) {
  // A picture read back as DIBs of every depth and coding the layer writes.
  HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  HBITMAP bm = CreateBitmap(13, 7, 1, 32, nullptr);
  {
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, bm);
    for (int x = 0; x < 13; ++x) SetPixelV(mem, x, x % 7, RGB(BYTE(x * 19), 128, BYTE(255 - x * 19)));
    SelectObject(mem, old);
    DeleteDC(mem);
  }
  struct Form {
    const char* name;
    WORD bpp;
    DWORD coding;
  } forms[] = {{"rgb24", 24, BI_RGB}, {"rgb32", 32, BI_RGB}, {"mono", 1, BI_RGB},   {"pal4", 4, BI_RGB},
               {"pal8", 8, BI_RGB},   {"rle4", 4, BI_RLE4}, {"rle8", 8, BI_RLE8}};
  for (const Form& f : forms) {
    std::vector<uint8_t> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* bmi = reinterpret_cast<BITMAPINFO*>(block.data());
    bmi->bmiHeader = {sizeof(BITMAPINFOHEADER), 13, 7, 1, f.bpp, f.coding, 0, 0, 0, 0, 0};
    if (GetDIBits(dc, bm, 0, 7, nullptr, bmi, DIB_RGB_COLORS) <= 0) continue;
    const size_t colours = f.bpp <= 8 ? (bmi->bmiHeader.biClrUsed ? bmi->bmiHeader.biClrUsed : (1u << f.bpp)) : 0;
    const size_t info = sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD);
    std::vector<uint8_t> bits(bmi->bmiHeader.biSizeImage);
    if (GetDIBits(dc, bm, 0, 7, bits.data(), bmi, DIB_RGB_COLORS) <= 0) continue;
    std::string seed(1, '\0');
    seed.append(reinterpret_cast<const char*>(block.data()), info);
    seed.append(reinterpret_cast<const char*>(bits.data()), bits.size());
    rSeeds.Add(f.name, seed);
  }
  DeleteObject(bm);
  DeleteDC(dc);
}
