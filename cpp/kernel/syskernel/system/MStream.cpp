#include "kernel/syskernel/system/MStream.h"

#include <cstring>

#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/MemServices.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/MsgStack.h"

MSG_CONST(ErrMemoryRead, "can't read from write-only memory stream");
MSG_CONST(ErrMemoryReadEof, "can't read behind EOF in memory stream");
MSG_CONST(ErrMemoryWrite, "can't write from read-only memory stream");
MSG_CONST(ErrMemoryFull, "no memory left for the memory stream");

namespace {

constexpr int LINE_READ = 101;
constexpr int LINE_READ_EOF = 93;
constexpr int LINE_WRITE = 109;
constexpr int LINE_FULL = 120;

[[noreturn]] void MemoryError(const MsgConst& rMsg, int iLine) {
  rMsgStack().Push("MStream", iLine, "#s#", rMsg.pcMsg());
  RaiseException(RAISE_MEMORY);
}

}  // namespace

// ---------------------------------------------------------------- MStream

MStream::MStream(uint32_t w4Reserve) : _pbBegin(nullptr), _pbEnd(nullptr), _pbReserveEnd(nullptr), _w4Pos(0) {
  if (w4Reserve > 0) {
    _pbBegin = static_cast<uint8_t*>(MemMalloc(w4Reserve));
    if (!_pbBegin) MemoryError(ErrMemoryFull, LINE_FULL);
    _pbEnd = _pbBegin;
    _pbReserveEnd = _pbBegin + w4Reserve;
  }
}

MStream::MStream(const void* pData, uint32_t w4Count)
    : _pbBegin(nullptr), _pbEnd(nullptr), _pbReserveEnd(nullptr), _w4Pos(0) {
  if (!bAssign(pData, w4Count)) MemoryError(ErrMemoryFull, LINE_FULL);
}

MStream::~MStream() { MemFree(_pbBegin); }

bool MStream::bAssign(const void* pData, uint32_t w4Count) {
  uint8_t* pbNew = nullptr;
  if (w4Count > 0) {
    pbNew = static_cast<uint8_t*>(MemMalloc(w4Count));
    if (!pbNew) return false;
    std::memcpy(pbNew, pData, w4Count);
  }
  MemFree(_pbBegin);
  _pbBegin = pbNew;
  _pbEnd = pbNew ? pbNew + w4Count : nullptr;
  _pbReserveEnd = _pbEnd;
  _w4Pos = 0;
  return true;
}

bool MStream::bAppend(const void* pData, uint32_t w4Count) {
  if (w4Count == 0) return true;
  const size_t nSize = static_cast<size_t>(_pbEnd - _pbBegin);
  const size_t nReserve = static_cast<size_t>(_pbReserveEnd - _pbBegin);
  // The contents are counted in 32 bits.
  if (nSize + w4Count > UINT32_MAX) return false;
  if (nSize + w4Count > nReserve) {
    size_t nNew = nReserve < 64 ? 64 : nReserve * 2;
    if (nNew < nSize + w4Count) nNew = nSize + w4Count;
    if (nNew > UINT32_MAX) nNew = UINT32_MAX;
    uint8_t* pbNew = static_cast<uint8_t*>(MemRealloc(_pbBegin, nNew));
    if (!pbNew) return false;
    _pbBegin = pbNew;
    _pbEnd = pbNew + nSize;
    _pbReserveEnd = pbNew + nNew;
  }
  std::memcpy(_pbEnd, pData, w4Count);
  _pbEnd += w4Count;
  return true;
}

// ---------------------------------------------------------------- BMStream

BMStream::BMStream(uint32_t w4Reserve) : MStream(w4Reserve), _bReading(false) { Lend(); }

BMStream::BMStream(const void* pData, uint32_t w4Count) : MStream(pData, w4Count), _bReading(true) { Lend(); }

BMStream::~BMStream() = default;

// The contents are lent to the binary operators: for reading from the
// position to the end, for writing the room up to the reserve.
void BMStream::Lend() {
  if (_bReading) {
    _w4ReadEnd = w4Size();
    LendGet(&_pbBegin, &_w4Pos, &_w4ReadEnd);
    LendPut(nullptr, nullptr);
  } else {
    _w4ReadEnd = 0;
    LendGet(nullptr, nullptr, nullptr);
    LendPut(&_pbEnd, &_pbReserveEnd);
  }
}

void BMStream::SetData(const void* pData, uint32_t w4Count) {
  if (!bAssign(pData, w4Count)) MemoryError(ErrMemoryFull, LINE_FULL);
  _bReading = true;
  Lend();
}

void BMStream::ReadRaw(void* p, uint32_t n) {
  if (!_bReading) MemoryError(ErrMemoryRead, LINE_READ);
  if (n > w4Size() - _w4Pos) MemoryError(ErrMemoryReadEof, LINE_READ_EOF);
  if (n) std::memcpy(p, _pbBegin + _w4Pos, n);
  _w4Pos += n;
}

void BMStream::WriteRaw(const void* p, uint32_t n) {
  if (_bReading) MemoryError(ErrMemoryWrite, LINE_WRITE);
  if (!bAppend(p, n)) MemoryError(ErrMemoryFull, LINE_FULL);
}

void BMStream::Flush() {}

uint64_t BMStream::w8Remaining() { return _bReading ? w4Size() - _w4Pos : 0; }
