// Byte builders for the stored forms of records: big-endian bytes of the
// binary stream format, and reading a record back from them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "kernel/syskernel/system/MStream.h"

namespace kalvtest {

// Big-endian bytes of the binary stream format. Every call appends and
// returns the builder, so that a record reads as one chain. A test adds
// builders of its own records by deriving: class Bytes : public
// BasicBytes<Bytes> { ... }.
template <class Derived>
class BasicBytes {
 public:
  Derived& U32(uint32_t w) {
    for (int i = 3; i >= 0; --i) _s += static_cast<char>((w >> (8 * i)) & 0xFF);
    return Self();
  }
  Derived& I32(int32_t i) { return U32(static_cast<uint32_t>(i)); }
  Derived& F32(float f) {
    uint32_t w;
    std::memcpy(&w, &f, 4);
    return U32(w);
  }
  Derived& F64(double d) {
    uint64_t w;
    std::memcpy(&w, &d, 8);
    U32(static_cast<uint32_t>(w >> 32));
    return U32(static_cast<uint32_t>(w));
  }
  // A text: its length, its bytes, then zeros up to a multiple of four.
  Derived& Str(const std::string& s) {
    U32(static_cast<uint32_t>(s.size()));
    _s += s;
    while (_s.size() % 4) _s += '\0';
    return Self();
  }
  Derived& Rgb(int r, int g, int b) { return U32(r).U32(g).U32(b); }
  const std::string& s() const { return _s; }

 protected:
  Derived& Self() { return static_cast<Derived&>(*this); }

 private:
  std::string _s;
};

class Bytes : public BasicBytes<Bytes> {};

// The bytes a memory stream holds.
inline std::string Written(const BMStream& w) {
  return std::string(reinterpret_cast<const char*>(w.pbData()), w.w4Size());
}

// Reads a record from the bytes into t; every byte must be read.
template <class T, class B>
void ReadInto(const B& b, T& t) {
  BMStream s(b.s().data(), static_cast<uint32_t>(b.s().size()));
  s >> t;
  EXPECT_EQ(s.w4Position(), b.s().size()) << "record not read whole";
}

// A copy of rStart with a record read from the bytes into it.
template <class T, class B>
T ReadBinary(const B& b, const T& rStart) {
  T t(rStart);
  ReadInto(b, t);
  return t;
}

}  // namespace kalvtest
