// FStream: file access whose every failure pushes a message-stack entry and
// raises the file exception, so callers never test stream states.
// AFStream is the text stream on a file, BFStream the binary stream.
#pragma once

#include <cstdint>
#include <cstring>

#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/BStream.h"

class File;
class MsgConst;

extern MsgConst ErrFileOpen;
extern MsgConst ErrFileClose;
extern MsgConst ErrFileRead;
extern MsgConst ErrFileWrite;

class FStream {
 public:
  // Open modes (bits 5 and 6 are ignored).
  enum {
    FS_WRITE = 1,
    FS_READ = 2,
    FS_ATEND = 4,
    FS_APPEND = 8,
    FS_TRUNCATE = 16,
    FS_BINARY = 128,
  };
  // Seek directions of SeekG (offset, direction).
  enum { FS_BEG = 0, FS_CUR = 1, FS_END = 2 };

  // Opens the file of the record; messages name its full path upper-cased.
  FStream(File& rFile, int iMode);
  // Opens the path.
  FStream(const char* pcPath, int iMode);
  // Nothing opened.
  FStream();
  virtual ~FStream();
  FStream(const FStream&) = delete;
  FStream& operator=(const FStream&) = delete;

  virtual void WriteBytes(const void* pData, uint32_t w4Count);
  virtual void WriteBlock(const void* pData, uint32_t w4Count);
  virtual void WriteChar(char c);

  void Open(const char* pcPath, int iMode);
  void Close();
  // Reads exactly w4Count bytes.
  void Read(void* pBuffer, uint32_t w4Count) {
    // 1 <= w4Count <= buffered bytes (0 goes the slow way, which does nothing).
    if (w4Count - 1u < _w4GetEnd - _w4Get) {
      std::memcpy(pBuffer, _pbBuffer + _w4Get, w4Count);
      _w4Get += w4Count;
      return;
    }
    ReadSlow(pBuffer, w4Count);
  }
  // At the end of the file yields 26 and succeeds.
  void ReadChar(char& rc) {
    if (_w4Get < _w4GetEnd) {
      rc = static_cast<char>(_pbBuffer[_w4Get++]);
      return;
    }
    ReadCharSlow(rc);
  }
  bool bEof();
  void SeekG(uint32_t w4Pos);
  void SeekG(int32_t iOffset, int iDirection);
  void SeekP(uint32_t w4Pos);
  uint32_t TellG();
  uint32_t TellP();
  // Bytes between the read position and the end of a file opened for
  // reading; BStream::W8_UNKNOWN for a file opened for writing only or one
  // that is no regular file. Known without asking the system.
  uint64_t w8RemainingBytes();
  // True when the file was opened as text (without the binary flag).
  bool bTextMode() const { return (_iMode & FS_BINARY) == 0; }
  // Flushes buffered output (a failure is a write error).
  void FlushStream();

  // The buffer fields below, for a binary stream that holds this file and
  // lends its buffer to its operators (BStream::LendGet / LendPut).
  struct BufferFields {
    uint8_t* const* ppbBuffer;
    uint32_t* pw4Get;
    const uint32_t* pw4GetEnd;
    uint8_t** ppbPut;
    uint8_t* const* ppbPutEnd;
  };
  BufferFields sBufferFields() { return {&_pbBuffer, &_w4Get, &_w4GetEnd, &_pbPut, &_pbPutEnd}; }

 protected:
  // The buffer: while reading, bytes [_w4Get, _w4GetEnd) are the file's next
  // bytes; while writing, [_pbBuffer, _pbPut) wait to be written and the
  // room ends at _pbPutEnd (both null when not writing). _w8BufferAt is the
  // file position of the buffer's first byte.
  uint8_t* _pbBuffer = nullptr;
  uint32_t _w4Get = 0;
  uint32_t _w4GetEnd = 0;
  uint8_t* _pbPut = nullptr;
  uint8_t* _pbPutEnd = nullptr;

 private:
  File* _pFile;
  int _fd = -1;
  int _iMode;                // the mode of the last open
  bool _bReadable = false;
  bool _bWritable = false;
  bool _bAppend = false;
  bool _bSeekFailed = false;  // a seek before the start: the next access fails
  uint64_t _w8BufferAt = 0;
  uint64_t _w8FileSize;       // known size of a regular file, else unknown

  void OpenStream(const char* pcPath, int iMode, int iLine, const char* pcMessagePath);
  [[noreturn]] void Fail(const MsgConst& rMsg, int iLine, int iDetail, const char* pcPath = nullptr);
  void ReadSlow(void* pBuffer, uint32_t w4Count);
  void ReadCharSlow(char& rc);
  // Writes the pending bytes; false on a failure.
  bool bFlushPending();
  // Ends reading or writing at the current position; false on a failure.
  bool bToIdle();
  // Reads the next bytes into the buffer: their number, 0 at the end, -1 on
  // a failure.
  int64_t Refill();
  bool bPrepareWrite();
  uint64_t w8Position() const;
  void MoveTo(uint64_t w8Position);
  void CloseQuietly();
};

// Text stream on a file.
class AFStream : public AStream, public FStream {
 public:
  AFStream(const char* pcPath, int iMode);
  ~AFStream() override;

  void Flush() override;
  void PutChar(char c) override;
  void Write(const void* pData, uint32_t w4Count) override;
  char GetChar() override;
  uint64_t w8MediumRemaining() override;
  using AStream::Write;
  using AStream::operator<<;
  using AStream::operator>>;
};

// Binary stream on a file.
class BFStream : public BStream, public FStream {
 public:
  BFStream(const char* pcPath, int iMode);
  BFStream(File& rFile, int iMode);
  ~BFStream() override;

  void WriteRaw(const void* p, uint32_t n) override;
  void ReadRaw(void* p, uint32_t n) override;
  void Flush() override;
  uint64_t w8Remaining() override;
  using BStream::Read;
  using FStream::Read;
  using BStream::operator<<;
  using BStream::operator>>;

 private:
  void Lend();
};
