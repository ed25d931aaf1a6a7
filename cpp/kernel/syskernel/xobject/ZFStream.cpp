#include "kernel/syskernel/xobject/ZFStream.h"

#include <zlib.h>

#include <sys/stat.h>

#include <cstring>
#include <exception>

#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/FStream.h"
#include "kernel/syskernel/system/MsgBox.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "platform/os/Path.h"

MSG_CONST(ErrZFStreamDamaged, "damaged packed file '#s#'");

namespace {

constexpr const char* kModule = "ZFStream";
constexpr int LINE_BLOCK_LENGTH = 140;
constexpr int LINE_SHORT = 151;
constexpr int LINE_PAST_BLOCK = 187;
constexpr int LINE_LARGE = 205;
constexpr int LINE_END = 174;
constexpr int LINE_WRITE = 96;
constexpr int LINE_CLOSE = 246;

// gzread and gzwrite take an unsigned length but answer an int; larger
// requests go in pieces.
constexpr uint32_t W4_PIECE = 1u << 30;

void PutLittle32(uint8_t* pb, uint32_t w) {
  pb[0] = static_cast<uint8_t>(w);
  pb[1] = static_cast<uint8_t>(w >> 8);
  pb[2] = static_cast<uint8_t>(w >> 16);
  pb[3] = static_cast<uint8_t>(w >> 24);
}

uint32_t GetLittle32(const uint8_t* pb) {
  return static_cast<uint32_t>(pb[0]) | (static_cast<uint32_t>(pb[1]) << 8) | (static_cast<uint32_t>(pb[2]) << 16) |
         (static_cast<uint32_t>(pb[3]) << 24);
}

}  // namespace

ZFStream::ZFStream(const char* pcPath, int iMode) : _iMode(iMode), _pFile(nullptr), _sPath(pcPath ? pcPath : "") {
  const char* pcOpenMode = (iMode & ZF_READ) ? "rb" : (iMode & ZF_WRITE) ? "wb" : nullptr;
  if (pcOpenMode && !_sPath.empty()) {
    const std::string sSystem = platform::os::SystemPath(_sPath);
    _pFile = gzopen(sSystem.c_str(), pcOpenMode);
    struct stat st {};
    if (_pFile && (iMode & ZF_READ) && ::stat(sSystem.c_str(), &st) == 0) {
      _w8FileSize = static_cast<uint64_t>(st.st_size);
    }
  }
}

uint64_t ZFStream::w8RemainingBound() {
  if (!_pFile || bWriting() || _w8FileSize == UINT64_MAX) return UINT64_MAX;
  const z_off_t lConsumed = gzoffset(_pFile);
  if (lConsumed < 0) return UINT64_MAX;
  const uint64_t w8Packed =
      static_cast<uint64_t>(lConsumed) < _w8FileSize ? _w8FileSize - static_cast<uint64_t>(lConsumed) : 0;
  // Deflate unpacks at most 1032 bytes per packed byte; the packed layer may
  // hold unpacked bytes it has not delivered yet (less than 1 MiB).
  constexpr uint64_t W8_RATIO = 1032;
  constexpr uint64_t W8_LAYER_BUFFERS = 1u << 20;
  return static_cast<uint64_t>(_w4BlockLength - (_w4Position < _w4BlockLength ? _w4Position : _w4BlockLength)) +
         _w4LargeRemaining + w8Packed * W8_RATIO + W8_LAYER_BUFFERS;
}

ZFStream::~ZFStream() {
  if (!_pFile) return;
  if (!bCloseFile()) {
    rMsgStack().Push(kModule, LINE_CLOSE, ErrFileClose.pcMsg(), _sPath.c_str());
    if (std::uncaught_exceptions() == 0) {
      MsgStackShowList(nullptr);
      rMsgStack().Clear();
    }
  }
}

void ZFStream::Dump(const char* pcTitle) const {
  DebugDumpBegin(pcTitle);
  DebugPrintf("# ZFStream");
  DebugDumpEnd(pcTitle);
}

// ---------------------------------------------------------------- writing

bool ZFStream::bRawWrite(const void* pData, uint32_t n) {
  const uint8_t* pb = static_cast<const uint8_t*>(pData);
  while (n > 0) {
    const uint32_t w4Piece = n < W4_PIECE ? n : W4_PIECE;
    if (gzwrite(_pFile, pb, w4Piece) != static_cast<int>(w4Piece)) return false;
    pb += w4Piece;
    n -= w4Piece;
  }
  return true;
}

bool ZFStream::bBlockWrite(const void* pData, uint32_t n) {
  uint8_t abLength[4];
  PutLittle32(abLength, n);
  return bRawWrite(abLength, 4) && bRawWrite(pData, n);
}

void ZFStream::Write(const void* pData, uint32_t n) {
  if (!_pFile || !bWriting() || n == 0) return;
  if (static_cast<uint64_t>(_w4Position) + n > W4_BUFFER && _w4Position > 0) {
    const uint32_t w4Pending = _w4Position;
    _w4Position = 0;
    if (!bBlockWrite(_abBuffer, w4Pending)) WriteFailed(LINE_WRITE);
  }
  if (n <= W4_BUFFER) {
    std::memcpy(_abBuffer + _w4Position, pData, n);
    _w4Position += n;
  } else if (!bBlockWrite(pData, n)) {
    WriteFailed(LINE_WRITE);
  }
}

void ZFStream::Flush() {
  if (!_pFile || !bWriting()) return;
  if (_w4Position > 0) {
    const uint32_t w4Pending = _w4Position;
    _w4Position = 0;
    if (!bBlockWrite(_abBuffer, w4Pending)) WriteFailed(LINE_WRITE);
  }
  if (gzflush(_pFile, Z_FULL_FLUSH) != Z_OK) WriteFailed(LINE_WRITE);
}

int ZFStream::SetParams(int iLevel, int iStrategy) {
  if (!_pFile) return Z_STREAM_ERROR;
  // The compressed layer keeps values it cannot use and fails at its next
  // write; they are refused here as its own parameter change refuses them.
  if (iLevel < Z_DEFAULT_COMPRESSION || iLevel > Z_BEST_COMPRESSION) return Z_STREAM_ERROR;
  if (iStrategy < Z_DEFAULT_STRATEGY || iStrategy > Z_FIXED) return Z_STREAM_ERROR;
  return gzsetparams(_pFile, iLevel, iStrategy);
}

bool ZFStream::bCloseFile() {
  bool bOk = true;
  if (bWriting() && _w4Position > 0) {
    bOk = bBlockWrite(_abBuffer, _w4Position);
    _w4Position = 0;
  }
  if (gzclose(_pFile) != Z_OK) bOk = false;
  _pFile = nullptr;
  return bOk;
}

void ZFStream::Close() {
  if (!_pFile) return;
  if (!bCloseFile()) {
    rMsgStack().Push(kModule, LINE_CLOSE, ErrFileClose.pcMsg(), _sPath.c_str());
    RaiseFileException(FILE_ERR_CLOSE);
  }
}

void ZFStream::WriteFailed(int iLine) {
  rMsgStack().Push(kModule, iLine, "#s#", ErrFileWrite.pcMsg());
  RaiseFileException(FILE_ERR_WRITE);
}

// ---------------------------------------------------------------- reading

void ZFStream::Damaged(int iLine) {
  rMsgStack().Push(kModule, iLine, ErrZFStreamDamaged.pcMsg(), _sPath.c_str());
  RaiseFileException(FILE_ERR_READ);
}

void ZFStream::RawRead(void* pBuffer, uint32_t n) {
  uint8_t* pb = static_cast<uint8_t*>(pBuffer);
  while (n > 0) {
    const uint32_t w4Piece = n < W4_PIECE ? n : W4_PIECE;
    if (gzread(_pFile, pb, w4Piece) != static_cast<int>(w4Piece)) Damaged(LINE_SHORT);
    pb += w4Piece;
    n -= w4Piece;
  }
}

bool ZFStream::bBlockRead() {
  for (;;) {
    uint8_t abLength[4];
    const int iGot = gzread(_pFile, abLength, 4);
    if (iGot == 0 && gzeof(_pFile)) return false;
    if (iGot != 4) Damaged(LINE_SHORT);
    const uint32_t w4Length = GetLittle32(abLength);
    // Only a large write forms a block longer than the buffer, and a large
    // read never comes here.
    if (w4Length > W4_BUFFER) Damaged(LINE_BLOCK_LENGTH);
    _w4BlockLength = 0;
    _w4Position = 0;
    if (w4Length == 0) continue;
    RawRead(_abBuffer, w4Length);
    _w4BlockLength = w4Length;
    return true;
  }
}

uint32_t ZFStream::Read(void* pBuffer, uint32_t n) {
  if (!_pFile || bWriting()) return 0;
  if (n == 0) return 0;
  if (_w4LargeRemaining > 0) {
    // The rest of a large block that a reader takes in parts.
    if (n > _w4LargeRemaining) Damaged(LINE_LARGE);
    RawRead(pBuffer, n);
    _w4LargeRemaining -= n;
    return n;
  }
  if (n <= W4_BUFFER) {
    if (_w4Position >= _w4BlockLength && !bBlockRead()) Damaged(LINE_END);
    if (n > _w4BlockLength - _w4Position) Damaged(LINE_PAST_BLOCK);
    std::memcpy(pBuffer, _abBuffer + _w4Position, n);
    _w4Position += n;
    return n;
  }
  // A large read meets a block of its own: the buffered block must be used
  // up, and the stored length must cover the request. A stored length above
  // the request is a block the reader takes in parts.
  if (_w4Position < _w4BlockLength) Damaged(LINE_LARGE);
  uint8_t abLength[4];
  RawRead(abLength, 4);
  const uint32_t w4Length = GetLittle32(abLength);
  if (w4Length < n) Damaged(LINE_LARGE);
  RawRead(pBuffer, n);
  _w4LargeRemaining = w4Length - n;
  return n;
}

uint32_t ZFStream::iBlockPosition() {
  if (_pFile && !bWriting() && _w4LargeRemaining == 0 && _w4Position >= _w4BlockLength) bBlockRead();
  return _w4Position;
}

void ZFStream::BlockPositionSet(uint32_t w4Position) {
  if (bWriting()) return;
  _w4Position = w4Position <= _w4BlockLength ? w4Position : _w4BlockLength;
}
