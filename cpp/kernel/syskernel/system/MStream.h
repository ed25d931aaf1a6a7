// MStream: a growable byte buffer with a read position. BMStream puts the
// binary stream operators on it: a writing stream only grows, a reading
// stream reads fixed contents. Failures push a message-stack entry (module
// "MStream") and raise the memory exception.
#pragma once

#include <cstdint>

#include "kernel/syskernel/system/BStream.h"

class MsgConst;

extern MsgConst ErrMemoryRead;
extern MsgConst ErrMemoryReadEof;
extern MsgConst ErrMemoryWrite;
extern MsgConst ErrMemoryFull;

class MStream {
 public:
  // Empty contents with room for w4Reserve bytes.
  explicit MStream(uint32_t w4Reserve = 0);
  // Contents are a copy of the bytes.
  MStream(const void* pData, uint32_t w4Count);
  virtual ~MStream();
  MStream(const MStream&) = delete;
  MStream& operator=(const MStream&) = delete;

  // The bytes written so far and their number.
  const uint8_t* pbData() const { return _pbBegin; }
  uint32_t w4Size() const { return static_cast<uint32_t>(_pbEnd - _pbBegin); }
  uint32_t w4Position() const { return _w4Pos; }

 protected:
  uint8_t* _pbBegin;
  uint8_t* _pbEnd;
  uint8_t* _pbReserveEnd;
  uint32_t _w4Pos;

  // Replaces the contents by a copy of the bytes, position 0. False when no
  // memory could be had (the contents are then unchanged).
  bool bAssign(const void* pData, uint32_t w4Count);
  // Appends the bytes; false when no memory could be had.
  bool bAppend(const void* pData, uint32_t w4Count);
};

class BMStream : public BStream, public MStream {
 public:
  // Writing stream with room for w4Reserve bytes.
  explicit BMStream(uint32_t w4Reserve = 0);
  // Reading stream over a copy of the bytes.
  BMStream(const void* pData, uint32_t w4Count);
  ~BMStream() override;

  // Switches to reading: contents replaced by a copy, position 0.
  void SetData(const void* pData, uint32_t w4Count);
  bool bReading() const { return _bReading; }

  void ReadRaw(void* p, uint32_t n) override;
  void WriteRaw(const void* p, uint32_t n) override;
  void Flush() override;
  uint64_t w8Remaining() override;
  using BStream::Read;
  using BStream::Write;
  using BStream::operator<<;
  using BStream::operator>>;

 private:
  bool _bReading;
  uint32_t _w4ReadEnd = 0;  // the contents' size while reading, else 0

  void Lend();
};
