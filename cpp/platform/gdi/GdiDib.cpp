// Device-independent bitmaps: bounded header checks, run-length coding of
// 4- and 8-bit rows, and bitmaps made of checked DIB bytes.
#include <algorithm>
#include <cstring>
#include <map>

#include "platform/gdi/GdiMetafileRec.h"

namespace platform::gdi {
namespace detail {

namespace {
constexpr int64_t kMaxCodedPixels = int64_t(1) << 22;
}  // namespace

bool DibLayout(const uint8_t* p, size_t cbInfoAvail, UINT usage, size_t* pcbInfo, size_t* pcbBits) {
  if (cbInfoAvail < 12) return Damage("DIB header truncated");
  const uint32_t size = Le32(p);
  int64_t w, h;
  int bpp;
  uint32_t compression = BI_RGB, clrUsed = 0, sizeImage = 0;
  size_t entry = usage == DIB_PAL_COLORS ? 2 : 4;
  if (size == 12) {
    w = Le16(p + 4);
    h = int16_t(Le16(p + 6));
    bpp = Le16(p + 10);
    if (usage != DIB_PAL_COLORS) entry = 3;
  } else if (size >= 40) {
    if (size > cbInfoAvail) return Damage("DIB header larger than its block");
    w = int32_t(Le32(p + 4));
    h = int32_t(Le32(p + 8));
    bpp = Le16(p + 14);
    compression = Le32(p + 16);
    sizeImage = Le32(p + 20);
    clrUsed = Le32(p + 32);
  } else {
    return Damage("DIB header size " + std::to_string(size) + " unknown");
  }
  if (w <= 0 || w > 65535 || h == 0 || h > 65535 || h < -65535) return Damage("DIB size out of range");
  if (clrUsed > 256) return Damage("DIB colour count " + std::to_string(clrUsed) + " above 256");
  size_t colours = clrUsed;
  switch (bpp) {
    case 1:
    case 4:
    case 8:
      if (!colours) colours = size_t(1) << bpp;
      break;
    case 16:
    case 24:
    case 32:
      break;
    default:
      return Damage("DIB bit count " + std::to_string(bpp) + " unknown");
  }
  size_t info = size + colours * entry;
  switch (compression) {
    case BI_RGB:
      break;
    case BI_RLE8:
    case BI_RLE4:
      if (bpp != (compression == BI_RLE8 ? 8 : 4) || h < 0) return Damage("DIB coding does not fit its bit count");
      break;
    case BI_BITFIELDS:
      if (bpp != 16 && bpp != 32) return Damage("DIB bit fields without 16 or 32 bits");
      if (size == 40) info += 12;
      break;
    default:
      return Damage("DIB coding " + std::to_string(compression) + " unknown");
  }
  if (info > cbInfoAvail) return Damage("DIB colour table beyond its block");
  *pcbInfo = info;
  if (compression == BI_RLE8 || compression == BI_RLE4) {
    if (sizeImage == 0) return Damage("coded DIB without image size");
    *pcbBits = sizeImage;
  } else {
    *pcbBits = DibRowBytes(int(w), bpp) * size_t(h < 0 ? -h : h);
  }
  return true;
}

namespace {

// Rows of a coded DIB expanded into a header of its own and plain rows.
bool Expand(const uint8_t* info, size_t cbInfo, const uint8_t* bits, size_t cbBits, std::vector<uint8_t>& hdr,
            std::vector<uint8_t>& rows) {
  hdr.assign(info, info + cbInfo);
  if (cbInfo < 40) return true;
  const uint32_t compression = Le32(info + 16);
  if (compression != BI_RLE8 && compression != BI_RLE4) {
    rows.assign(bits, bits + cbBits);
    return true;
  }
  const int w = int32_t(Le32(info + 4)), h = int32_t(Le32(info + 8));
  const int bpp = compression == BI_RLE8 ? 8 : 4;
  // Codes can describe far more pixels than they take bytes: the expanded
  // size is held to what a picture of the program may need.
  if (int64_t(w) * h > kMaxCodedPixels) return Damage("coded DIB too large");
  rows.assign(DibRowBytes(w, bpp) * size_t(h), 0);
  if (!DibRleDecode(bpp, w, h, bits, cbBits, rows.data())) return false;
  std::memset(hdr.data() + 16, 0, 8);  // BI_RGB, no image size
  return true;
}

}  // namespace

HBITMAP BitmapOfDib(const uint8_t* info, size_t cbInfo, const uint8_t* bits, size_t cbBits, UINT usage) {
  std::vector<uint8_t> hdr, rows;
  if (!Expand(info, cbInfo, bits, cbBits, hdr, rows)) return nullptr;
  // A DIB of one bit per pixel with black and white as its colours makes a
  // monochrome bitmap (it then draws in the text and background colours).
  if (hdr.size() >= 48 && Le32(hdr.data()) == 40 && Le16(hdr.data() + 14) == 1 && usage == DIB_RGB_COLORS &&
      (Le32(hdr.data() + 40) & 0xFFFFFF) == 0 && (Le32(hdr.data() + 44) & 0xFFFFFF) == 0xFFFFFF) {
    const int w = int32_t(Le32(hdr.data() + 4)), hs = int32_t(Le32(hdr.data() + 8));
    const int h = hs < 0 ? -hs : hs;
    const size_t src = DibRowBytes(w, 1), dst = (size_t(w) + 15) / 16 * 2;
    std::vector<uint8_t> mono(dst * size_t(h), 0);
    for (int y = 0; y < h; ++y) {
      const int sy = hs > 0 ? h - 1 - y : y;
      std::memcpy(mono.data() + size_t(y) * dst, rows.data() + size_t(sy) * src, dst);
    }
    return CreateBitmap(w, h, 1, 1, mono.data());
  }
  return CreateDIBitmap(nullptr, reinterpret_cast<const BITMAPINFOHEADER*>(hdr.data()), CBM_INIT, rows.data(),
                        reinterpret_cast<const BITMAPINFO*>(hdr.data()), usage);
}

int GetDIBitsIndexed(DcObj* dc, BitmapObj* bm, UINT start, UINT cLines, void* lpvBits, BITMAPINFO* lpbmi) {
  if (!dc || !bm) return 0;
  BITMAPINFOHEADER& h = lpbmi->bmiHeader;
  const int bpp = h.biBitCount;
  const DWORD coding = h.biCompression;
  if (coding != BI_RGB && coding != (bpp == 8 ? BI_RLE8 : BI_RLE4)) return 0;
  if (coding != BI_RGB && h.biHeight < 0) return 0;  // coded rows are always bottom-up
  // The colour table: the context's palette, cut to what the bits can index.
  std::vector<PALETTEENTRY> pal;
  if (dc->st.palette) pal = dc->st.palette->entries;
  const size_t n = std::min<size_t>(pal.size(), size_t(1) << bpp);
  pal.resize(std::max<size_t>(n, 1));
  RGBQUAD* table = lpbmi->bmiColors;
  for (size_t i = 0; i < pal.size(); ++i) table[i] = {pal[i].peBlue, pal[i].peGreen, pal[i].peRed, 0};
  h.biWidth = bm->w;
  if (h.biHeight == 0) h.biHeight = bm->h;
  h.biPlanes = 1;
  h.biClrUsed = DWORD(pal.size());
  h.biClrImportant = 0;
  const bool bottomUp = h.biHeight > 0;
  // The lines asked for, as DIB rows (the first row is the bottom one of a
  // bottom-up DIB), each a palette index of the nearest colour.
  const UINT first = std::min<UINT>(start, UINT(bm->h));
  const UINT lines = std::min<UINT>(cLines, UINT(bm->h) - first);
  const size_t row = DibRowBytes(bm->w, bpp);
  std::vector<uint8_t> rows(row * lines, 0);
  PixelBuf b = bm->Buf();
  std::map<uint32_t, uint8_t> memo;
  auto index = [&](uint32_t p) {
    auto it = memo.find(p & 0xFFFFFF);
    if (it != memo.end()) return it->second;
    int best = 0;
    long bestD = -1;
    for (size_t i = 0; i < pal.size(); ++i) {
      long dr = long((p >> 16) & 0xFF) - pal[i].peRed, dg = long((p >> 8) & 0xFF) - pal[i].peGreen,
           db = long(p & 0xFF) - pal[i].peBlue;
      long d = dr * dr + dg * dg + db * db;
      if (bestD < 0 || d < bestD) bestD = d, best = int(i);
    }
    memo[p & 0xFFFFFF] = uint8_t(best);
    return uint8_t(best);
  };
  for (UINT k = 0; k < lines; ++k) {
    const int64_t line = int64_t(first) + k;
    const int y = int(bottomUp ? bm->h - 1 - line : line);
    uint8_t* o = rows.data() + size_t(k) * row;
    for (int x = 0; x < bm->w; ++x) {
      uint8_t v = index(b.Get(x, y));
      if (bpp == 8) o[x] = v;
      else o[x >> 1] |= uint8_t((x & 1) ? v : v << 4);
    }
  }
  if (coding == BI_RGB) {
    h.biSizeImage = DWORD(row * size_t(bm->h));
    if (!lpvBits) return bm->h;
    std::memcpy(lpvBits, rows.data(), rows.size());
    return int(lines);
  }
  std::vector<BYTE> code;
  if (lines == 0 || !DibRleEncode(bpp, bm->w, int(lines), rows.data(), code)) return 0;
  h.biSizeImage = DWORD(code.size());
  if (!lpvBits) return bm->h;
  std::memcpy(lpvBits, code.data(), code.size());
  return int(lines);
}

HBITMAP CreateDIBitmapCoded(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits,
                            const BITMAPINFO* pbmi, UINT iUsage) {
  const BITMAPINFOHEADER& h = pbmi->bmiHeader;
  const int bpp = h.biCompression == BI_RLE8 ? 8 : 4;
  if (!pjBits || h.biBitCount != bpp || h.biWidth <= 0 || h.biHeight <= 0 || h.biWidth > 65535 ||
      h.biHeight > 65535 || h.biSizeImage == 0 || h.biClrUsed > 256 ||
      int64_t(h.biWidth) * h.biHeight > kMaxCodedPixels)
    return nullptr;
  std::vector<uint8_t> rows(DibRowBytes(h.biWidth, bpp) * size_t(h.biHeight));
  if (!DibRleDecode(bpp, h.biWidth, h.biHeight, static_cast<const BYTE*>(pjBits), h.biSizeImage, rows.data()))
    return nullptr;
  const size_t colours = h.biClrUsed ? h.biClrUsed : (size_t(1) << bpp);
  const size_t info = h.biSize + colours * (iUsage == DIB_PAL_COLORS ? 2 : 4);
  std::vector<uint8_t> plain(reinterpret_cast<const uint8_t*>(pbmi), reinterpret_cast<const uint8_t*>(pbmi) + info);
  auto* ph = reinterpret_cast<BITMAPINFOHEADER*>(plain.data());
  ph->biCompression = BI_RGB;
  ph->biSizeImage = 0;
  return CreateDIBitmap(hdc, pbmih, flInit, rows.data(), reinterpret_cast<const BITMAPINFO*>(plain.data()), iUsage);
}

}  // namespace detail

using namespace detail;

bool DibPackedCheck(const void* pDib, size_t cb, UINT usage, size_t* pcbInfo, size_t* pcbBits) {
  DamageClear();
  size_t info = 0, bits = 0;
  if (!pDib || !DibLayout(static_cast<const uint8_t*>(pDib), cb, usage, &info, &bits)) {
    if (!pDib) Damage("no DIB");
    return false;
  }
  if (bits > cb - info) return Damage("DIB bits beyond their block");
  if (pcbInfo) *pcbInfo = info;
  if (pcbBits) *pcbBits = bits;
  return true;
}

bool DibRleEncode(int bpp, int w, int h, const BYTE* pRows, std::vector<BYTE>& out) {
  out.clear();
  if ((bpp != 4 && bpp != 8) || w <= 0 || h <= 0 || !pRows) return false;
  const size_t row = DibRowBytes(w, bpp);
  std::vector<uint8_t> px(static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    const uint8_t* r = pRows + size_t(y) * row;
    for (int x = 0; x < w; ++x) px[size_t(x)] = bpp == 8 ? r[x] : uint8_t((r[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF);
    int x = 0;
    while (x < w) {
      // A run of one value.
      int run = 1;
      while (x + run < w && run < 255 && px[size_t(x + run)] == px[size_t(x)]) ++run;
      if (run >= 3 || w - x < 3) {
        // Short leftovers go as runs too: a literal needs at least three.
        int n = run >= 3 ? run : std::min(run, w - x);
        out.push_back(uint8_t(n));
        out.push_back(bpp == 8 ? px[size_t(x)] : uint8_t(px[size_t(x)] << 4 | px[size_t(x)]));
        x += n;
        continue;
      }
      // A literal up to the next run of three.
      int lit = 0;
      while (x + lit < w && lit < 255) {
        if (x + lit + 2 < w && px[size_t(x + lit)] == px[size_t(x + lit + 1)] &&
            px[size_t(x + lit)] == px[size_t(x + lit + 2)])
          break;
        ++lit;
      }
      if (lit < 3) {
        out.push_back(1);
        out.push_back(bpp == 8 ? px[size_t(x)] : uint8_t(px[size_t(x)] << 4));
        x += 1;
        continue;
      }
      out.push_back(0);
      out.push_back(uint8_t(lit));
      size_t start = out.size();
      if (bpp == 8) {
        out.insert(out.end(), px.begin() + x, px.begin() + x + lit);
      } else {
        for (int i = 0; i < lit; i += 2)
          out.push_back(uint8_t(px[size_t(x + i)] << 4 | (i + 1 < lit ? px[size_t(x + i + 1)] : 0)));
      }
      if ((out.size() - start) & 1) out.push_back(0);  // literals end on a 16-bit boundary
      x += lit;
    }
    out.push_back(0);
    out.push_back(y == h - 1 ? 1 : 0);  // end of line, or of the bitmap after the last row
  }
  return true;
}

bool DibRleDecode(int bpp, int w, int h, const BYTE* pCode, size_t cb, BYTE* pRows) {
  DamageClear();
  if ((bpp != 4 && bpp != 8) || w <= 0 || h <= 0 || !pRows || (cb && !pCode)) return Damage("bad coded DIB");
  const size_t row = DibRowBytes(w, bpp);
  std::memset(pRows, 0, row * size_t(h));
  auto put = [&](int x, int y, uint8_t v) {
    uint8_t* r = pRows + size_t(y) * row;
    if (bpp == 8) {
      r[x] = v;
    } else if (x & 1) {
      r[x >> 1] = uint8_t((r[x >> 1] & 0xF0) | (v & 0xF));
    } else {
      r[x >> 1] = uint8_t((r[x >> 1] & 0x0F) | (v << 4));
    }
  };
  size_t i = 0;
  int x = 0, y = 0;
  while (true) {
    if (cb - i < 2) return Damage("coded DIB ends without its end mark");
    const uint8_t n = pCode[i], v = pCode[i + 1];
    i += 2;
    if (n > 0) {
      if (y >= h || x + n > w) return Damage("coded DIB run leaves the bitmap");
      for (int k = 0; k < n; ++k) put(x + k, y, bpp == 8 ? v : uint8_t((k & 1) ? (v & 0xF) : (v >> 4)));
      x += n;
      continue;
    }
    switch (v) {
      case 0:
        x = 0;
        ++y;
        break;
      case 1:
        return true;
      case 2: {
        if (cb - i < 2) return Damage("coded DIB move truncated");
        x += pCode[i];
        y += pCode[i + 1];
        i += 2;
        if (x > w || y > h) return Damage("coded DIB move leaves the bitmap");
        break;
      }
      default: {
        const size_t bytes = bpp == 8 ? v : (size_t(v) + 1) / 2;
        const size_t padded = (bytes + 1) / 2 * 2;
        if (cb - i < bytes) return Damage("coded DIB literal truncated");
        if (y >= h || x + v > w) return Damage("coded DIB literal leaves the bitmap");
        for (int k = 0; k < v; ++k)
          put(x + k, y,
              bpp == 8 ? pCode[i + size_t(k)]
                       : uint8_t((k & 1) ? (pCode[i + size_t(k) / 2] & 0xF) : (pCode[i + size_t(k) / 2] >> 4)));
        x += v;
        i += std::min(padded, cb - i);
      }
    }
  }
}

}  // namespace platform::gdi
