// Enhanced metafile bytes: made into a metafile, enumerated and played into
// a rectangle of a small image context.
#include "fuzz/support/Fuzz.h"
#include "fuzz/support/GdiPictures.h"

using namespace platform::gdi;

namespace {
int Each(HDC hdc, HANDLETABLE* ht, ENHMETARECORD* r, int n, LPARAM) {
  PlayEnhMetaFileRecord(hdc, ht, r, UINT(n));
  return 1;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t n) {
  kalvfuzz::Run([&] {
    HENHMETAFILE mf = SetEnhMetaFileBits(UINT(n), pbData);
    if (!mf) return;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateBitmap(32, 24, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bm);
    RECT r{0, 0, 32, 24};
    PlayEnhMetaFile(dc, mf, &r);
    EnumEnhMetaFile(dc, mf, Each, 0, &r);
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    DeleteEnhMetaFile(mf);
  });
  return 0;
}

KALV_FUZZ_SEEDS(rSeeds) {
  HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, "Seed\0Picture\0");
  kalvfuzz::GdiPictureDraw(dc);
  HENHMETAFILE mf = CloseEnhMetaFile(dc);
  std::string bits(GetEnhMetaFileBits(mf, 0, nullptr), '\0');
  GetEnhMetaFileBits(mf, UINT(bits.size()), reinterpret_cast<BYTE*>(bits.data()));
  DeleteEnhMetaFile(mf);
  rSeeds.Add("picture", bits);
}
