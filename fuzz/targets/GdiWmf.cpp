// Old-style metafile bytes: made into a metafile and played onto a small
// image context.
#include "fuzz/support/Fuzz.h"
#include "fuzz/support/GdiPictures.h"

using namespace platform::gdi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t n) {
  kalvfuzz::Run([&] {
    HMETAFILE mf = SetMetaFileBitsEx(UINT(n), pbData);
    if (!mf) return;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateBitmap(32, 24, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bm);
    PlayMetaFile(dc, mf);
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    DeleteMetaFile(mf);
  });
  return 0;
}

KALV_FUZZ_SEEDS(rSeeds) {
  HDC dc = CreateMetaFileA(nullptr);
  kalvfuzz::GdiPictureDraw(dc);
  HMETAFILE mf = CloseMetaFile(dc);
  std::string bits(GetMetaFileBitsEx(mf, 0, nullptr), '\0');
  GetMetaFileBitsEx(mf, UINT(bits.size()), bits.data());
  DeleteMetaFile(mf);
  rSeeds.Add("picture", bits);
}
