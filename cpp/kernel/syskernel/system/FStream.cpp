#include "kernel/syskernel/system/FStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/File.h"
#include "kernel/syskernel/system/LogStreams.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "platform/os/FileIo.h"
#include "platform/os/Path.h"

MSG_CONST(ErrFileOpen, "can't open file '#s#'");
MSG_CONST(ErrFileClose, "can't close file '#s#'");
MSG_CONST(ErrFileRead, "file read error");
MSG_CONST(ErrFileWrite, "file write error");

namespace {

constexpr int LINE_OPEN_PATH = 157;
constexpr int LINE_OPEN_FILE = 177;
constexpr int LINE_OPEN = 251;
constexpr int LINE_CLOSE_FILE = 267;
constexpr int LINE_CLOSE = 268;
constexpr int LINE_WRITE_BLOCK = 326;
constexpr int LINE_READ = 350;
constexpr int LINE_WRITE_CHAR = 364;
constexpr int LINE_READ_CHAR = 398;

// The buffer of a file stream.
constexpr uint32_t W4_BUFFER = 1u << 16;

// The system's open flags of an open mode, as the standard file streams
// define them; -1 for a mode they refuse.
int OpenFlags(int iMode) {
  const bool bOut = iMode & FStream::FS_WRITE;
  const bool bIn = iMode & FStream::FS_READ;
  const bool bApp = iMode & FStream::FS_APPEND;
  const bool bTrunc = iMode & FStream::FS_TRUNCATE;
  if (bApp && bTrunc) return -1;
  if (bApp) return (bIn ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
  if (bTrunc) return bOut ? ((bIn ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC) : -1;
  if (bIn) return bOut ? O_RDWR : O_RDONLY;
  if (bOut) return O_WRONLY | O_CREAT | O_TRUNC;
  return -1;
}

// Journal lines of a failed read: a SYNCH entry, then (for a block) the
// caller's buffer byte by byte to the read journal.
void JournalReadFailure(const char* pcWhat, const void* pBuffer, uint32_t w4Count) {
  LogStreams::Synch(pcWhat);
  if (!pBuffer) return;
  const bool bOn = LogStreams::bIsOn(JOURNAL_READ);
  LogStreams::Write(JOURNAL_READ, bOn ? "last buffer contents:" : "");
  const unsigned char* pb = static_cast<const unsigned char*>(pBuffer);
  for (uint32_t i = 0; i < w4Count; ++i) {
    if (bOn) {
      char ac[64];
      std::snprintf(ac, sizeof ac, "pos %u  byte %u", static_cast<unsigned>(i), static_cast<unsigned>(pb[i]));
      LogStreams::Write(JOURNAL_READ, ac);
    } else {
      LogStreams::Write(JOURNAL_READ, "");
    }
  }
}

}  // namespace

// ---------------------------------------------------------------- FStream
//
// The stream keeps its own buffer and file position: reading a value copies
// it from the buffer, and the position and the bytes remaining are known
// without asking the system. The file position of the system follows the
// buffer: while reading it is the end of the buffered bytes, while writing
// the start of the pending ones, otherwise the stream's position.

FStream::FStream(File& rFile, int iMode) : _pFile(&rFile), _iMode(0), _w8FileSize(BStream::W8_UNKNOWN) {
  // The file is opened by its own name (the file system resolves letter
  // case); messages name it upper-cased.
  const std::string sPath = rFile.rFileName().pcFullPath();
  const std::string sMessage = rFile.rFileName().pcFullPathUpper();
  try {
    OpenStream(sPath.c_str(), iMode, LINE_OPEN_FILE, sMessage.c_str());
  } catch (...) {
    CloseQuietly();
    throw;
  }
}

FStream::FStream(const char* pcPath, int iMode) : _pFile(nullptr), _iMode(0), _w8FileSize(BStream::W8_UNKNOWN) {
  try {
    OpenStream(pcPath, iMode, LINE_OPEN_PATH, pcPath);
  } catch (...) {
    CloseQuietly();
    throw;
  }
}

FStream::FStream() : _pFile(nullptr), _iMode(0), _w8FileSize(BStream::W8_UNKNOWN) {}

FStream::~FStream() { CloseQuietly(); }

void FStream::CloseQuietly() {
  if (_fd >= 0) {
    bFlushPending();
    ::close(_fd);
    _fd = -1;
  }
  delete[] _pbBuffer;
  _pbBuffer = nullptr;
  _w4Get = _w4GetEnd = 0;
  _pbPut = _pbPutEnd = nullptr;
}

void FStream::Fail(const MsgConst& rMsg, int iLine, int iDetail, const char* pcPath) {
  if (pcPath) {
    rMsgStack().Push("FStream", iLine, rMsg.pcMsg(), pcPath);
  } else {
    rMsgStack().Push("FStream", iLine, "#s#", rMsg.pcMsg());
  }
  // The stream stays usable for seeks and further calls.
  _bSeekFailed = false;
  RaiseFileException(iDetail);
}

void FStream::OpenStream(const char* pcPath, int iMode, int iLine, const char* pcMessagePath) {
  const char* pcShown = pcMessagePath ? pcMessagePath : "";
  if (!pcPath || !*pcPath) Fail(ErrFileOpen, iLine, FILE_ERR_OPEN, pcShown);
  if (_fd >= 0) {
    bFlushPending();
    ::close(_fd);
    _fd = -1;
  }
  _w4Get = _w4GetEnd = 0;
  _pbPut = _pbPutEnd = nullptr;
  _bSeekFailed = false;
  // A directory is no file.
  platform::os::FileStatus status;
  if (platform::os::FileStat(pcPath, status) == 0 && status.bIsDirectory) {
    Fail(ErrFileOpen, iLine, FILE_ERR_OPEN, pcShown);
  }
  const int iFlags = OpenFlags(iMode);
  if (iFlags < 0) Fail(ErrFileOpen, iLine, FILE_ERR_OPEN, pcShown);
  const std::string sSystem = platform::os::SystemPath(pcPath);
  int fd;
  do {
    fd = ::open(sSystem.c_str(), iFlags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) Fail(ErrFileOpen, iLine, FILE_ERR_OPEN, pcShown);
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    Fail(ErrFileOpen, iLine, FILE_ERR_OPEN, pcShown);
  }
  if (!_pbBuffer) _pbBuffer = new uint8_t[W4_BUFFER];
  _fd = fd;
  _iMode = iMode;
  _bReadable = (iFlags & O_ACCMODE) != O_WRONLY;
  _bWritable = (iFlags & O_ACCMODE) != O_RDONLY;
  _bAppend = (iFlags & O_APPEND) != 0;
  _w8FileSize = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : BStream::W8_UNKNOWN;
  _w8BufferAt = 0;
  if (iMode & FS_ATEND) {
    const off_t l = ::lseek(_fd, 0, SEEK_END);
    if (l > 0) _w8BufferAt = static_cast<uint64_t>(l);
  }
}

void FStream::Open(const char* pcPath, int iMode) { OpenStream(pcPath, iMode, LINE_OPEN, pcPath); }

void FStream::Close() {
  if (_fd < 0) {
    if (_pFile) {
      const std::string sPath = _pFile->rFileName().pcFullPathUpper();
      Fail(ErrFileClose, LINE_CLOSE_FILE, FILE_ERR_CLOSE, sPath.c_str());
    }
    Fail(ErrFileClose, LINE_CLOSE, FILE_ERR_CLOSE, "???");
  }
  const bool bFlushed = bFlushPending();
  const bool bClosed = ::close(_fd) == 0;
  _fd = -1;
  _w4Get = _w4GetEnd = 0;
  _pbPut = _pbPutEnd = nullptr;
  if (!bFlushed || !bClosed) {
    if (_pFile) {
      const std::string sPath = _pFile->rFileName().pcFullPathUpper();
      Fail(ErrFileClose, LINE_CLOSE_FILE, FILE_ERR_CLOSE, sPath.c_str());
    }
    Fail(ErrFileClose, LINE_CLOSE, FILE_ERR_CLOSE, "???");
  }
}

uint64_t FStream::w8Position() const {
  if (_pbPut) return _w8BufferAt + static_cast<uint64_t>(_pbPut - _pbBuffer);
  return _w8BufferAt + _w4Get;
}

bool FStream::bFlushPending() {
  if (!_pbPut) return true;
  const uint8_t* pb = _pbBuffer;
  size_t n = static_cast<size_t>(_pbPut - _pbBuffer);
  bool bOk = true;
  while (n > 0) {
    const ssize_t k = ::write(_fd, pb, n);
    if (k < 0) {
      if (errno == EINTR) continue;
      bOk = false;
      break;
    }
    pb += k;
    n -= static_cast<size_t>(k);
  }
  const uint64_t w8Written = static_cast<uint64_t>(pb - _pbBuffer);
  _pbPut = _pbPutEnd = nullptr;
  if (_bAppend) {
    const off_t l = ::lseek(_fd, 0, SEEK_CUR);
    _w8BufferAt = l >= 0 ? static_cast<uint64_t>(l) : _w8BufferAt + w8Written;
  } else {
    _w8BufferAt += w8Written;
  }
  if (_w8FileSize != BStream::W8_UNKNOWN && _w8BufferAt > _w8FileSize) _w8FileSize = _w8BufferAt;
  return bOk;
}

bool FStream::bToIdle() {
  if (_pbPut) return bFlushPending();
  if (_w4GetEnd > 0) {
    // The system's position is the end of the buffered bytes.
    const uint64_t w8Position = _w8BufferAt + _w4Get;
    const bool bOk = ::lseek(_fd, static_cast<off_t>(w8Position), SEEK_SET) >= 0;
    _w8BufferAt = w8Position;
    _w4Get = _w4GetEnd = 0;
    return bOk;
  }
  return true;
}

int64_t FStream::Refill() {
  if (_fd < 0 || !_bReadable || _bSeekFailed) return -1;
  if (_pbPut && !bFlushPending()) return -1;
  _w8BufferAt += _w4GetEnd;
  _w4Get = _w4GetEnd = 0;
  for (;;) {
    const ssize_t k = ::read(_fd, _pbBuffer, W4_BUFFER);
    if (k < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    _w4GetEnd = static_cast<uint32_t>(k);
    return k;
  }
}

void FStream::ReadSlow(void* pBuffer, uint32_t w4Count) {
  if (w4Count == 0) return;
  uint8_t* pb = static_cast<uint8_t*>(pBuffer);
  uint32_t w4Left = w4Count;
  bool bOk = true;
  while (w4Left > 0) {
    const uint32_t w4Have = _w4GetEnd - _w4Get;
    if (w4Have > 0) {
      const uint32_t k = w4Have < w4Left ? w4Have : w4Left;
      std::memcpy(pb, _pbBuffer + _w4Get, k);
      _w4Get += k;
      pb += k;
      w4Left -= k;
      continue;
    }
    if (Refill() <= 0) {
      bOk = false;
      break;
    }
  }
  if (!bOk) {
    JournalReadFailure("FStream::Read failed !", pBuffer, w4Count);
    Fail(ErrFileRead, LINE_READ, FILE_ERR_READ);
  }
}

void FStream::ReadCharSlow(char& rc) {
  const int64_t n = Refill();
  if (n < 0) {
    JournalReadFailure("FStream::ReadChar failed !", nullptr, 0);
    Fail(ErrFileRead, LINE_READ_CHAR, FILE_ERR_READ);
  }
  if (n == 0) {
    rc = AStream::C_EOF;
    return;
  }
  rc = static_cast<char>(_pbBuffer[_w4Get++]);
}

bool FStream::bEof() {
  if (_w4Get < _w4GetEnd) return false;
  return Refill() <= 0;
}

bool FStream::bPrepareWrite() {
  if (_fd < 0 || !_bWritable || _bSeekFailed) return false;
  if (_pbPut) return true;
  if (!bToIdle()) return false;
  _pbPut = _pbBuffer;
  _pbPutEnd = _pbBuffer + W4_BUFFER;
  return true;
}

void FStream::WriteBytes(const void* pData, uint32_t w4Count) {
  const char* pc = static_cast<const char*>(pData);
  for (uint32_t i = 0; i < w4Count; ++i) WriteChar(pc[i]);
}

void FStream::WriteBlock(const void* pData, uint32_t w4Count) {
  if (w4Count == 0) return;
  if (!bPrepareWrite()) Fail(ErrFileWrite, LINE_WRITE_BLOCK, FILE_ERR_WRITE);
  const uint8_t* pb = static_cast<const uint8_t*>(pData);
  while (w4Count > 0) {
    if (_pbPut == _pbPutEnd) {
      if (!bFlushPending() || !bPrepareWrite()) Fail(ErrFileWrite, LINE_WRITE_BLOCK, FILE_ERR_WRITE);
    }
    const uint32_t w4Room = static_cast<uint32_t>(_pbPutEnd - _pbPut);
    const uint32_t k = w4Room < w4Count ? w4Room : w4Count;
    std::memcpy(_pbPut, pb, k);
    _pbPut += k;
    pb += k;
    w4Count -= k;
  }
}

void FStream::WriteChar(char c) {
  if (!_pbPut || _pbPut == _pbPutEnd) {
    if ((_pbPut && !bFlushPending()) || !bPrepareWrite()) Fail(ErrFileWrite, LINE_WRITE_CHAR, FILE_ERR_WRITE);
  }
  *_pbPut++ = static_cast<uint8_t>(c);
}

void FStream::FlushStream() {
  if (!bFlushPending()) Fail(ErrFileWrite, LINE_WRITE_BLOCK, FILE_ERR_WRITE);
}

void FStream::MoveTo(uint64_t w8Target) {
  if (_fd < 0) return;
  _bSeekFailed = false;
  // Within the buffered bytes: no system call.
  if (!_pbPut && _w4GetEnd > 0 && w8Target >= _w8BufferAt && w8Target <= _w8BufferAt + _w4GetEnd) {
    _w4Get = static_cast<uint32_t>(w8Target - _w8BufferAt);
    return;
  }
  bFlushPending();
  _w4Get = _w4GetEnd = 0;
  if (::lseek(_fd, static_cast<off_t>(w8Target), SEEK_SET) < 0) {
    _bSeekFailed = true;
    return;
  }
  _w8BufferAt = w8Target;
}

void FStream::SeekG(uint32_t w4Pos) { MoveTo(w4Pos); }

void FStream::SeekG(int32_t iOffset, int iDirection) {
  if (_fd < 0) return;
  int64_t lBase = 0;
  if (iDirection == FS_CUR) {
    lBase = static_cast<int64_t>(w8Position());
  } else if (iDirection == FS_END) {
    bFlushPending();
    struct stat st;
    if (fstat(_fd, &st) != 0) {
      _bSeekFailed = true;
      return;
    }
    lBase = static_cast<int64_t>(st.st_size);
  }
  const int64_t lTarget = lBase + iOffset;
  if (lTarget < 0) {
    // Before the start: the position stays, the next access fails.
    _bSeekFailed = true;
    return;
  }
  MoveTo(static_cast<uint64_t>(lTarget));
}

void FStream::SeekP(uint32_t w4Pos) { MoveTo(w4Pos); }

namespace {
// Positions beyond 4 GiB saturate: 32-bit offsets cannot name them.
uint32_t w4Offset(uint64_t w8) { return w8 > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(w8); }
}  // namespace

uint32_t FStream::TellG() { return _fd < 0 || _bSeekFailed ? UINT32_MAX : w4Offset(w8Position()); }

uint32_t FStream::TellP() { return TellG(); }

uint64_t FStream::w8RemainingBytes() {
  if (_fd < 0 || !_bReadable || _w8FileSize == BStream::W8_UNKNOWN || _bSeekFailed) return BStream::W8_UNKNOWN;
  const uint64_t w8Position = this->w8Position();
  uint64_t w8Size = _w8FileSize;
  if (_pbPut && w8Position > w8Size) w8Size = w8Position;
  return w8Position >= w8Size ? 0 : w8Size - w8Position;
}

// ---------------------------------------------------------------- AFStream

AFStream::AFStream(const char* pcPath, int iMode) : AStream(), FStream(pcPath, iMode) {}

AFStream::~AFStream() = default;

void AFStream::Flush() { FlushStream(); }

void AFStream::PutChar(char c) { WriteChar(c); }

void AFStream::Write(const void* pData, uint32_t w4Count) { WriteBytes(pData, w4Count); }

char AFStream::GetChar() {
  char c = 0;
  ReadChar(c);
  // Text files: a carriage return before a line feed is dropped.
  if (c == '\r' && bTextMode() && !bEof()) {
    char cNext = 0;
    ReadChar(cNext);
    if (cNext == '\n') return '\n';
    SeekG(-1, FS_CUR);
  }
  return c;
}

uint64_t AFStream::w8MediumRemaining() {
  const uint64_t w8 = w8RemainingBytes();
  return w8 == BStream::W8_UNKNOWN ? W8_UNKNOWN : w8;
}

// ---------------------------------------------------------------- BFStream

BFStream::BFStream(const char* pcPath, int iMode) : BStream(), FStream(pcPath, iMode) { Lend(); }

BFStream::BFStream(File& rFile, int iMode) : BStream(), FStream(rFile, iMode) { Lend(); }

BFStream::~BFStream() = default;

void BFStream::WriteRaw(const void* p, uint32_t n) { WriteBlock(p, n); }

void BFStream::ReadRaw(void* p, uint32_t n) { FStream::Read(p, n); }

// The buffer is lent to the binary operators.
void BFStream::Lend() {
  LendGet(&_pbBuffer, &_w4Get, &_w4GetEnd);
  LendPut(&_pbPut, &_pbPutEnd);
}

void BFStream::Flush() { FlushStream(); }

uint64_t BFStream::w8Remaining() { return w8RemainingBytes(); }
