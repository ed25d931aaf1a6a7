// Inside of the metafile recorders and players: the recorder of a metafile
// context, the metafile objects, little-endian byte building and bounded
// reading, and the damage report of the readers.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi/GdiInternal.h"

namespace platform::gdi::detail {

// Little-endian bytes.
struct Bytes {
  std::vector<uint8_t> v;
  void U8(uint32_t x) { v.push_back(uint8_t(x)); }
  void U16(uint32_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
  }
  void U32(uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
  }
  void I16(int x) { U16(uint32_t(uint16_t(int16_t(x)))); }
  void I32(int32_t x) { U32(uint32_t(x)); }
  void F32(float f) {
    uint32_t x;
    std::memcpy(&x, &f, 4);
    U32(x);
  }
  void Raw(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    v.insert(v.end(), b, b + n);
  }
  void Pad(size_t align) {
    while (v.size() % align) v.push_back(0);
  }
  size_t Size() const { return v.size(); }
};

inline uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Reads parameters within a block; once a read would leave the block every
// further read gives 0 and Ok() is false.
class Cursor {
 public:
  Cursor(const uint8_t* p, size_t n) : _p(p), _n(n) {}
  bool Ok() const { return _ok; }
  size_t Left() const { return _ok ? _n - _i : 0; }
  size_t Pos() const { return _i; }
  const uint8_t* Here() const { return _p + _i; }
  bool Need(size_t n) {
    if (!_ok || n > _n - _i) _ok = false;
    return _ok;
  }
  uint32_t U8() { return Need(1) ? _p[_i++] : 0; }
  uint32_t U16() {
    if (!Need(2)) return 0;
    uint32_t v = Le16(_p + _i);
    _i += 2;
    return v;
  }
  uint32_t U32() {
    if (!Need(4)) return 0;
    uint32_t v = Le32(_p + _i);
    _i += 4;
    return v;
  }
  int I16() { return int16_t(uint16_t(U16())); }
  int32_t I32() { return int32_t(U32()); }
  float F32() {
    uint32_t v = U32();
    float f;
    std::memcpy(&f, &v, 4);
    return f;
  }
  void Skip(size_t n) {
    if (Need(n)) _i += n;
  }

 private:
  const uint8_t* _p;
  size_t _n;
  size_t _i = 0;
  bool _ok = true;
};

// The damage report of the readers (GdiDamageText).
void DamageClear();
// Sets the report; answers false so that readers can `return Damage(...)`.
bool Damage(const std::string& why);

// A closed metafile: its bytes (header and records).
struct MetafileObj : Object {
  std::vector<uint8_t> bits;
};

// The recorder of a metafile context.
struct MetaRec {
  bool emf = false;
  std::string file;  // empty: in memory
  Bytes body;        // the records after the header, without the end record
  uint32_t records = 0;
  uint32_t maxRecordWords = 0;
  std::map<uintptr_t, int> slots;  // object id -> slot (old layout: 0-based; enhanced: 1-based)
  std::vector<bool> used;          // slots in use
  bool hasBounds = false;
  RECT bounds{0, 0, 0, 0};  // device pixels, exclusive right/bottom
  bool hasFrame = false;
  RECT frame{0, 0, 0, 0};  // 0.01 mm
  std::u16string desc;
  SIZE devPx{1920, 1080};
  SIZE devMm{508, 286};
};

// Row bytes of a DIB row.
inline size_t DibRowBytes(int w, int bpp) { return (size_t(w) * size_t(bpp) + 31) / 32 * 4; }

// The layout of a DIB header checked against the bytes available: the header
// and colour table (cbInfo) and the bits it needs (cbBits; for coded bits the
// image size). False with the damage report set when they do not fit.
bool DibLayout(const uint8_t* p, size_t cbInfoAvail, UINT usage, size_t* pcbInfo, size_t* pcbBits);

// A DIB (header, colour table and bits, each checked) as the bitmap the
// layer would make of it: a 32-bit bitmap, or a monochrome one when the DIB
// has one bit per pixel and black and white as its colours.
HBITMAP BitmapOfDib(const uint8_t* info, size_t cbInfo, const uint8_t* bits, size_t cbBits, UINT usage);

}  // namespace platform::gdi::detail
