// BStream: the program's portable binary format. Every value goes through a
// fixed set of virtual operators into big-endian bytes:
// - integers of 1, 2 or 4 bytes take 4 bytes (signed kinds sign-extended,
//   unsigned kinds zero-extended); 64-bit integers take 8 bytes;
// - float and double: their IEEE 754 patterns (4 and 8 bytes);
// - Booleans: 4 bytes holding 0 or 1;
// - strings: a 4-byte length, the bytes, zero padding to a multiple of 4;
// - arrays: their elements in scalar form, without a count.
// A medium supplies WriteRaw, ReadRaw and Flush; a medium that knows how many
// bytes it can still deliver says so in w8Remaining, so that a damaged length
// is reported before anything is allocated for it. A medium that keeps its
// bytes in memory (a buffer) may lend them to the operators (LendGet,
// LendPut), so that a value costs no call of the medium.
//
// Arrays of 4- and 8-byte elements are read and written in bulk through
// ReadRaw and WriteRaw: a stream that changes the form of such a scalar
// overrides the array operations as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "kernel/syskernel/system/XTypes.h"

class Strg;
class MsgConst;

extern MsgConst ErrFileReadStr;

class BStream {
 public:
  // Stored lengths beyond what a medium can deliver are refused; a medium
  // that cannot tell answers this value.
  static constexpr uint64_t W8_UNKNOWN = UINT64_MAX;

  BStream() = default;
  BStream(const BStream&) = delete;
  BStream& operator=(const BStream&) = delete;

  // The most used scalars are defined here, so that a stream whose class
  // is known where it is used reads and writes them without a call.
  virtual BStream& operator<<(double d) {
    uint64_t w;
    std::memcpy(&w, &d, 8);
    return PutWord(w);
  }
  virtual BStream& operator<<(float f) {
    uint32_t w;
    std::memcpy(&w, &f, 4);
    return PutWord(w);
  }
  virtual BStream& operator<<(uint32_t w) { return PutWord(w); }
  virtual BStream& operator<<(int32_t i) { return PutWord(static_cast<uint32_t>(i)); }
  virtual BStream& operator<<(uint16_t w);
  virtual BStream& operator<<(int16_t i);
  virtual BStream& operator<<(uint8_t w);
  virtual BStream& operator<<(char c);
  virtual BStream& operator<<(XBOOL b);
  virtual BStream& operator<<(const char* pc);
  virtual BStream& operator<<(const Strg& r);
  virtual BStream& operator<<(const std::string& s);
  virtual BStream& operator<<(bool b);
  virtual BStream& Write(const double* p, uint32_t n);
  virtual BStream& Write(const float* p, uint32_t n);
  virtual BStream& Write(const uint64_t* p, uint32_t n);
  virtual BStream& Write(const int64_t* p, uint32_t n);
  virtual BStream& Write(const uint32_t* p, uint32_t n);
  virtual BStream& Write(const int32_t* p, uint32_t n);
  virtual BStream& Write(const uint16_t* p, uint32_t n);
  virtual BStream& Write(const int16_t* p, uint32_t n);
  virtual BStream& Write(const uint8_t* p, uint32_t n);
  virtual BStream& Write(const char* p, uint32_t n);
  // The medium writes n bytes as they are.
  virtual void WriteRaw(const void* p, uint32_t n) = 0;
  virtual BStream& operator<<(int64_t l);
  virtual BStream& operator<<(uint64_t w) { return PutWord(w); }
  virtual BStream& operator<<(unsigned long long w);
  virtual BStream& Write(const unsigned long long* p, uint32_t n);

  virtual BStream& operator>>(double& d) {
    const uint64_t w = GetWord<uint64_t>();
    std::memcpy(&d, &w, 8);
    return *this;
  }
  virtual BStream& operator>>(float& f) {
    const uint32_t w = GetWord<uint32_t>();
    std::memcpy(&f, &w, 4);
    return *this;
  }
  virtual BStream& operator>>(uint32_t& w) {
    w = GetWord<uint32_t>();
    return *this;
  }
  virtual BStream& operator>>(int32_t& i) {
    i = static_cast<int32_t>(GetWord<uint32_t>());
    return *this;
  }
  virtual BStream& operator>>(uint16_t& w);
  virtual BStream& operator>>(int16_t& i);
  virtual BStream& operator>>(uint8_t& w);
  virtual BStream& operator>>(XBOOL& b);
  virtual BStream& operator>>(char& c);
  virtual BStream& operator>>(Strg& r);
  virtual BStream& operator>>(std::string& s);
  virtual BStream& operator>>(bool& b);
  virtual BStream& Read(double* p, uint32_t n);
  virtual BStream& Read(float* p, uint32_t n);
  virtual BStream& Read(uint64_t* p, uint32_t n);
  virtual BStream& Read(int64_t* p, uint32_t n);
  virtual BStream& Read(uint32_t* p, uint32_t n);
  virtual BStream& Read(int32_t* p, uint32_t n);
  virtual BStream& Read(uint16_t* p, uint32_t n);
  virtual BStream& Read(int16_t* p, uint32_t n);
  virtual BStream& Read(uint8_t* p, uint32_t n);
  virtual BStream& Read(char* p, uint32_t n);
  virtual BStream& operator>>(std::byte& b);
  virtual BStream& operator>>(signed char& c);
  // Answers 0 in every stream of the kernel.
  virtual int iState();
  // A string into a buffer of w4Max + 1 bytes; a stored length above w4Max
  // is reported (ErrFileReadStr) and raised as a file read error.
  virtual BStream& ReadBounded(char* pcBuffer, uint32_t w4Max);
  // The medium delivers the next n bytes.
  virtual void ReadRaw(void* p, uint32_t n) = 0;
  virtual BStream& operator>>(int64_t& l);
  virtual BStream& operator>>(uint64_t& w) {
    w = GetWord<uint64_t>();
    return *this;
  }
  virtual BStream& operator>>(unsigned long long& w);
  virtual BStream& Read(unsigned long long* p, uint32_t n);
  // The medium flushes its buffered output.
  virtual void Flush() = 0;

  // Bytes the medium can still deliver, or W8_UNKNOWN.
  virtual uint64_t w8Remaining();
  // False when the medium is known to hold fewer than w8Count elements of
  // at least w8BytesEach bytes each: a stored count to refuse before
  // anything is allocated for it.
  bool bMayHold(uint64_t w8Count, uint64_t w8BytesEach);

  // A string into a character array: the bounded form.
  template <size_t N>
  BStream& operator>>(char (&ac)[N]) {
    static_assert(N > 0);
    return ReadBounded(ac, static_cast<uint32_t>(N - 1));
  }

  // n bytes as they are, then zero bytes up to the next multiple of 4.
  void WritePadded(const void* p, uint32_t n);

 protected:
  ~BStream() = default;

  // Reads a stored string (length, bytes, padding) into a heap block of
  // length + 1 bytes (MemMalloc, zero-terminated) and returns it with its
  // length; reports damaged lengths. The caller frees it with MemFree.
  char* ReadStringBlock(uint32_t& rw4Length, int iLine);
  void ReadPadding(uint32_t w4Length);

  // The medium lends its buffer: the bytes [*pw4Get, *pw4GetEnd) of
  // *ppbBase are the next ones to read (the medium keeps *pw4Get <=
  // *pw4GetEnd); output goes to *ppbPut, with room up to *ppbPutEnd (both
  // null or in one buffer). The fields stay the medium's; the operators
  // move the positions.
  // Null ends the lending.
  void LendGet(uint8_t* const* ppbBase, uint32_t* pw4Get, const uint32_t* pw4GetEnd) {
    const bool b = ppbBase && pw4Get && pw4GetEnd;
    _ppbGet = b ? ppbBase : &_pbNone;
    _pw4Get = b ? pw4Get : &_w4None;
    _pw4GetEnd = b ? pw4GetEnd : &_w4None;
  }
  void LendPut(uint8_t** ppbPut, uint8_t* const* ppbPutEnd) {
    const bool b = ppbPut && ppbPutEnd;
    _ppbPut = b ? ppbPut : &_pbNone;
    _ppbPutEnd = b ? ppbPutEnd : &_pbNone;
  }

  // A 4- or 8-byte word in big-endian order: from the lent buffer, else
  // through the medium.
  template <class W>
  W GetWord() {
    uint8_t ab[sizeof(W)];
    const uint8_t* pb = pbTake(sizeof(W));
    if (!pb) {
      ReadRaw(ab, sizeof(W));
      pb = ab;
    }
    W w;
    std::memcpy(&w, pb, sizeof(W));
    if constexpr (sizeof(W) == 4) {
      return __builtin_bswap32(w);
    } else {
      return __builtin_bswap64(w);
    }
  }
  template <class W>
  BStream& PutWord(W w) {
    if constexpr (sizeof(W) == 4) {
      w = __builtin_bswap32(w);
    } else {
      w = __builtin_bswap64(w);
    }
    if (uint8_t* pb = pbRoom(sizeof(W))) {
      std::memcpy(pb, &w, sizeof(W));
    } else {
      WriteRaw(&w, sizeof(W));
    }
    return *this;
  }

  // The next n bytes of a lent buffer (taken), or null.
  const uint8_t* pbTake(uint32_t n) {
    const uint32_t w4 = *_pw4Get;
    if (*_pw4GetEnd - w4 < n) return nullptr;
    *_pw4Get = w4 + n;
    return *_ppbGet + w4;
  }
  // Room for n bytes in a lent buffer (taken), or null.
  uint8_t* pbRoom(uint32_t n) {
    uint8_t* pb = *_ppbPut;
    if (static_cast<size_t>(*_ppbPutEnd - pb) < n) return nullptr;
    *_ppbPut = pb + n;
    return pb;
  }

 private:
  static constexpr uint32_t W4_SHORT_STRING = 252;
  void CheckStringLength(uint32_t w4Length, int iLine);
  char* ReadStringBody(uint32_t w4Length, int iLine);
  template <class Assign>
  void ReadString(int iLine, Assign assign);

  // Nothing lent: empty fields of the stream itself.
  uint8_t* _pbNone = nullptr;
  uint32_t _w4None = 0;
  uint8_t* const* _ppbGet = &_pbNone;
  uint32_t* _pw4Get = &_w4None;
  const uint32_t* _pw4GetEnd = &_w4None;
  uint8_t** _ppbPut = &_pbNone;
  uint8_t* const* _ppbPutEnd = &_pbNone;
};
