#include "kernel/syskernel/system/BStream.h"

#include <cstring>

#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/MemServices.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/system/XError.h"

namespace {

// Lines of the message-stack entries.
constexpr int LINE_STRING = 528;
constexpr int LINE_BOUNDED = 856;

// Zero bytes of the padding; nothing writes them.
constexpr uint8_t kZeros[4] = {0, 0, 0, 0};

// A string block of unknown size is read in pieces of this size, so that a
// damaged length costs no more memory than the medium actually delivers.
constexpr uint32_t W4_PIECE = 1u << 20;

uint32_t w4Padding(uint32_t w4Length) { return (4 - (w4Length & 3u)) & 3u; }

// Arrays of 4- and 8-byte elements: their bytes in one raw read or write
// (in pieces of at most W4_PIECE bytes), turned around in place.
template <class T>
void SwapWords(T* p, uint32_t n) {
  static_assert(sizeof(T) == 4 || sizeof(T) == 8);
  for (uint32_t i = 0; i < n; ++i) {
    if constexpr (sizeof(T) == 4) {
      uint32_t w;
      std::memcpy(&w, p + i, 4);
      w = __builtin_bswap32(w);
      std::memcpy(p + i, &w, 4);
    } else {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      w = __builtin_bswap64(w);
      std::memcpy(p + i, &w, 8);
    }
  }
}

template <class T>
void ReadWords(BStream& s, T* p, uint32_t n) {
  constexpr uint32_t W4_MAX_ELEMENTS = W4_PIECE / sizeof(T);
  while (n > 0) {
    const uint32_t k = n < W4_MAX_ELEMENTS ? n : W4_MAX_ELEMENTS;
    s.ReadRaw(p, static_cast<uint32_t>(k * sizeof(T)));
    SwapWords(p, k);
    p += k;
    n -= k;
  }
}

template <class T>
void WriteWords(BStream& s, const T* p, uint32_t n) {
  constexpr uint32_t W4_CHUNK = 1024;
  T aBuffer[W4_CHUNK];
  while (n > 0) {
    const uint32_t k = n < W4_CHUNK ? n : W4_CHUNK;
    std::memcpy(aBuffer, p, k * sizeof(T));
    SwapWords(aBuffer, k);
    s.WriteRaw(aBuffer, static_cast<uint32_t>(k * sizeof(T)));
    p += k;
    n -= k;
  }
}

[[noreturn]] void StringTooLong(int iLine) {
  rMsgStack().Push("BStream", iLine, "#s#", ErrFileReadStr.pcMsg());
  RaiseFileException(FILE_ERR_READ);
}

}  // namespace

// ---------------------------------------------------------------- writing


BStream& BStream::operator<<(uint16_t w) { return *this << static_cast<uint32_t>(w); }
BStream& BStream::operator<<(int16_t i) { return *this << static_cast<int32_t>(i); }
BStream& BStream::operator<<(uint8_t w) { return *this << static_cast<uint32_t>(w); }
BStream& BStream::operator<<(char c) { return *this << static_cast<int32_t>(static_cast<signed char>(c)); }
BStream& BStream::operator<<(XBOOL b) { return *this << static_cast<int32_t>(b); }

BStream& BStream::operator<<(const char* pc) {
  const size_t n = pc ? std::strlen(pc) : 0;
  if (n > UINT32_MAX) {
    XERROR("BStream", 300, ErrInternalPreCondition, "BStream::operator<< / string longer than 4 GiB");
    return *this;
  }
  const uint32_t w4Length = static_cast<uint32_t>(n);
  *this << w4Length;
  if (w4Length) WriteRaw(pc, w4Length);
  if (const uint32_t w4Pad = w4Padding(w4Length)) WriteRaw(kZeros, w4Pad);
  return *this;
}

BStream& BStream::operator<<(const Strg& r) { return *this << r.pcStr(); }
BStream& BStream::operator<<(const std::string& s) { return *this << s.c_str(); }
BStream& BStream::operator<<(bool b) { return *this << static_cast<int32_t>(b ? 1 : 0); }

BStream& BStream::Write(const double* p, uint32_t n) {
  WriteWords(*this, p, n);
  return *this;
}
BStream& BStream::Write(const float* p, uint32_t n) {
  WriteWords(*this, p, n);
  return *this;
}
BStream& BStream::Write(const uint64_t* p, uint32_t n) {
  WriteWords(*this, p, n);
  return *this;
}
BStream& BStream::Write(const int64_t* p, uint32_t n) {
  WriteWords(*this, p, n);
  return *this;
}
BStream& BStream::Write(const uint32_t* p, uint32_t n) {
  WriteWords(*this, p, n);
  return *this;
}
BStream& BStream::Write(const int32_t* p, uint32_t n) {
  WriteWords(*this, p, n);
  return *this;
}
BStream& BStream::Write(const uint16_t* p, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) *this << p[i];
  return *this;
}
BStream& BStream::Write(const int16_t* p, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) *this << p[i];
  return *this;
}
BStream& BStream::Write(const uint8_t* p, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) *this << p[i];
  return *this;
}
BStream& BStream::Write(const char* p, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) *this << p[i];
  return *this;
}

BStream& BStream::operator<<(int64_t l) { return *this << static_cast<uint64_t>(l); }

BStream& BStream::operator<<(unsigned long long w) { return *this << static_cast<uint64_t>(w); }

BStream& BStream::Write(const unsigned long long* p, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) *this << static_cast<uint64_t>(p[i]);
  return *this;
}

void BStream::WritePadded(const void* p, uint32_t n) {
  if (n) WriteRaw(p, n);
  if (const uint32_t w4Pad = w4Padding(n)) WriteRaw(kZeros, w4Pad);
}

// ---------------------------------------------------------------- reading

BStream& BStream::operator>>(uint16_t& w) {
  uint32_t w4 = 0;
  *this >> w4;
  w = static_cast<uint16_t>(w4);
  return *this;
}

BStream& BStream::operator>>(int16_t& i) {
  int32_t i4 = 0;
  *this >> i4;
  i = static_cast<int16_t>(i4);
  return *this;
}

BStream& BStream::operator>>(uint8_t& w) {
  uint32_t w4 = 0;
  *this >> w4;
  w = static_cast<uint8_t>(w4);
  return *this;
}

BStream& BStream::operator>>(XBOOL& b) {
  int32_t i4 = 0;
  *this >> i4;
  b = i4 ? TRUE : FALSE;
  return *this;
}

BStream& BStream::operator>>(char& c) {
  int32_t i4 = 0;
  *this >> i4;
  c = static_cast<char>(i4);
  return *this;
}

void BStream::ReadPadding(uint32_t w4Length) {
  if (const uint32_t w4Pad = w4Padding(w4Length)) {
    uint8_t abScratch[4];
    ReadRaw(abScratch, w4Pad);
  }
}

char* BStream::ReadStringBlock(uint32_t& rw4Length, int iLine) {
  uint32_t w4Length = 0;
  *this >> w4Length;
  rw4Length = w4Length;
  return ReadStringBody(w4Length, iLine);
}

// A length beyond what the medium can still deliver is damage, not a reason
// to allocate.
void BStream::CheckStringLength(uint32_t w4Length, int iLine) {
  const uint64_t w8Remaining = this->w8Remaining();
  const uint64_t w8Needed = static_cast<uint64_t>(w4Length) + w4Padding(w4Length);
  if (w8Remaining != W8_UNKNOWN && w8Needed > w8Remaining) StringTooLong(iLine);
}

// A short text is read with its padding in one piece into a buffer on the
// stack; a longer one into a heap block.
template <class Assign>
void BStream::ReadString(int iLine, Assign assign) {
  uint32_t w4Length = 0;
  *this >> w4Length;
  if (w4Length <= W4_SHORT_STRING) {
    CheckStringLength(w4Length, iLine);
    char ac[W4_SHORT_STRING + 4];
    const uint32_t w4Stored = w4Length + w4Padding(w4Length);
    if (w4Stored) ReadRaw(ac, w4Stored);
    ac[w4Length] = '\0';
    assign(ac);
    return;
  }
  char* pcBlock = ReadStringBody(w4Length, iLine);
  try {
    assign(pcBlock);
  } catch (...) {
    MemFree(pcBlock);
    throw;
  }
  MemFree(pcBlock);
}

char* BStream::ReadStringBody(uint32_t w4Length, int iLine) {
  CheckStringLength(w4Length, iLine);
  const uint64_t w8Remaining = this->w8Remaining();

  const size_t nFirst = (w8Remaining == W8_UNKNOWN && w4Length > W4_PIECE) ? W4_PIECE : w4Length;
  char* pcBlock = static_cast<char*>(MemMalloc(nFirst + 1));
  if (!pcBlock) StringTooLong(iLine);
  size_t nAlloc = nFirst;
  size_t nDone = 0;
  try {
    while (nDone < w4Length) {
      const size_t nPiece = (w4Length - nDone) < W4_PIECE ? (w4Length - nDone) : W4_PIECE;
      if (nDone + nPiece > nAlloc) {
        size_t nNew = nAlloc * 2;
        if (nNew < nDone + nPiece) nNew = nDone + nPiece;
        if (nNew > w4Length) nNew = w4Length;
        char* pcNew = static_cast<char*>(MemRealloc(pcBlock, nNew + 1));
        if (!pcNew) StringTooLong(iLine);
        pcBlock = pcNew;
        nAlloc = nNew;
      }
      ReadRaw(pcBlock + nDone, static_cast<uint32_t>(nPiece));
      nDone += nPiece;
    }
    pcBlock[w4Length] = '\0';
    ReadPadding(w4Length);
  } catch (...) {
    MemFree(pcBlock);
    throw;
  }
  return pcBlock;
}

BStream& BStream::operator>>(Strg& r) {
  // The text up to a first zero byte (a Strg holds no zero bytes).
  ReadString(LINE_STRING, [&r](const char* pc) { r = pc; });
  return *this;
}

BStream& BStream::operator>>(std::string& s) {
  ReadString(LINE_STRING, [&s](const char* pc) { s.assign(pc); });
  return *this;
}

BStream& BStream::operator>>(bool& b) {
  int32_t i4 = 0;
  *this >> i4;
  b = i4 != 0;
  return *this;
}

BStream& BStream::Read(double* p, uint32_t n) {
  ReadWords(*this, p, n);
  return *this;
}
BStream& BStream::Read(float* p, uint32_t n) {
  ReadWords(*this, p, n);
  return *this;
}
BStream& BStream::Read(uint64_t* p, uint32_t n) {
  ReadWords(*this, p, n);
  return *this;
}
BStream& BStream::Read(int64_t* p, uint32_t n) {
  ReadWords(*this, p, n);
  return *this;
}
BStream& BStream::Read(uint32_t* p, uint32_t n) {
  ReadWords(*this, p, n);
  return *this;
}
BStream& BStream::Read(int32_t* p, uint32_t n) {
  ReadWords(*this, p, n);
  return *this;
}
BStream& BStream::Read(uint16_t* p, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) *this >> p[i];
  return *this;
}
BStream& BStream::Read(int16_t* p, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) *this >> p[i];
  return *this;
}
BStream& BStream::Read(uint8_t* p, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) *this >> p[i];
  return *this;
}
BStream& BStream::Read(char* p, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) *this >> p[i];
  return *this;
}

BStream& BStream::operator>>(std::byte& b) {
  uint8_t w = 0;
  *this >> w;
  b = static_cast<std::byte>(w);
  return *this;
}

BStream& BStream::operator>>(signed char& c) {
  char cRead = 0;
  *this >> cRead;
  c = static_cast<signed char>(cRead);
  return *this;
}

int BStream::iState() { return 0; }

BStream& BStream::ReadBounded(char* pcBuffer, uint32_t w4Max) {
  uint32_t w4Length = 0;
  *this >> w4Length;
  const uint32_t w4Take = w4Length < w4Max ? w4Length : w4Max;
  if (w4Take) ReadRaw(pcBuffer, w4Take);
  if (w4Length > w4Max) {
    pcBuffer[w4Take] = '\0';
    StringTooLong(LINE_BOUNDED);
  }
  pcBuffer[w4Length] = '\0';
  ReadPadding(w4Length);
  return *this;
}

BStream& BStream::operator>>(int64_t& l) {
  uint64_t w = 0;
  *this >> w;
  l = static_cast<int64_t>(w);
  return *this;
}

BStream& BStream::operator>>(unsigned long long& w) {
  uint64_t w8 = 0;
  *this >> w8;
  w = w8;
  return *this;
}

BStream& BStream::Read(unsigned long long* p, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) *this >> p[i];
  return *this;
}

uint64_t BStream::w8Remaining() { return W8_UNKNOWN; }

bool BStream::bMayHold(uint64_t w8Count, uint64_t w8BytesEach) {
  const uint64_t w8Remaining = this->w8Remaining();
  if (w8Remaining == W8_UNKNOWN || w8BytesEach == 0) return true;
  return w8Count <= w8Remaining / w8BytesEach;
}
