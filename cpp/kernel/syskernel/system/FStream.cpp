#include "kernel/syskernel/system/FStream.h"

#include <cstdio>
#include <fstream>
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

std::ios_base::openmode OpenMode(int iMode) {
  std::ios_base::openmode e{};
  if (iMode & FStream::FS_WRITE) e |= std::ios_base::out;
  if (iMode & FStream::FS_READ) e |= std::ios_base::in;
  if (iMode & FStream::FS_ATEND) e |= std::ios_base::ate;
  if (iMode & FStream::FS_APPEND) e |= std::ios_base::app;
  if (iMode & FStream::FS_TRUNCATE) e |= std::ios_base::trunc;
  if (iMode & FStream::FS_BINARY) e |= std::ios_base::binary;
  return e;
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

FStream::FStream(File& rFile, int iMode)
    : _pFile(&rFile), _pStream(new std::fstream), _iMode(0), _w8FileSize(BStream::W8_UNKNOWN) {
  // The file is opened by its own name (the file system resolves letter
  // case); messages name it upper-cased.
  const std::string sPath = rFile.rFileName().pcFullPath();
  const std::string sMessage = rFile.rFileName().pcFullPathUpper();
  try {
    OpenStream(sPath.c_str(), iMode, LINE_OPEN_FILE, sMessage.c_str());
  } catch (...) {
    delete _pStream;
    throw;
  }
}

FStream::FStream(const char* pcPath, int iMode)
    : _pFile(nullptr), _pStream(new std::fstream), _iMode(0), _w8FileSize(BStream::W8_UNKNOWN) {
  try {
    OpenStream(pcPath, iMode, LINE_OPEN_PATH, pcPath);
  } catch (...) {
    delete _pStream;
    throw;
  }
}

FStream::FStream() : _pFile(nullptr), _pStream(new std::fstream), _iMode(0), _w8FileSize(BStream::W8_UNKNOWN) {}

FStream::~FStream() { delete _pStream; }

void FStream::Fail(const MsgConst& rMsg, int iLine, int iDetail, const char* pcPath) {
  if (pcPath) {
    rMsgStack().Push("FStream", iLine, rMsg.pcMsg(), pcPath);
  } else {
    rMsgStack().Push("FStream", iLine, "#s#", rMsg.pcMsg());
  }
  // The stream stays usable for seeks and further calls.
  _pStream->clear();
  RaiseFileException(iDetail);
}

void FStream::OpenStream(const char* pcPath, int iMode, int iLine, const char* pcMessagePath) {
  const char* pcShown = pcMessagePath ? pcMessagePath : "";
  if (!pcPath || !*pcPath) Fail(ErrFileOpen, iLine, FILE_ERR_OPEN, pcShown);
  if (_pStream->is_open()) _pStream->close();
  _pStream->clear();
  // A directory is no file, even where the library would open it.
  platform::os::FileStatus status;
  if (platform::os::FileStat(pcPath, status) == 0 && status.bIsDirectory) {
    Fail(ErrFileOpen, iLine, FILE_ERR_OPEN, pcShown);
  }
  const std::string sSystem = platform::os::SystemPath(pcPath);
  _pStream->open(sSystem, OpenMode(iMode));
  if (!_pStream->is_open() || _pStream->fail()) Fail(ErrFileOpen, iLine, FILE_ERR_OPEN, pcShown);
  _iMode = iMode;
  _w8FileSize = BStream::W8_UNKNOWN;
  if ((iMode & FS_READ) && !(iMode & FS_WRITE)) {
    platform::os::FileStatus st;
    if (platform::os::FileStat(pcPath, st) == 0 && st.bIsRegular) _w8FileSize = st.w8Size;
  }
}

void FStream::Open(const char* pcPath, int iMode) {
  OpenStream(pcPath, iMode, LINE_OPEN, pcPath);
  _pStream->clear();
}

void FStream::Close() {
  _pStream->close();
  if (_pStream->fail()) {
    if (_pFile) {
      const std::string sPath = _pFile->rFileName().pcFullPathUpper();
      Fail(ErrFileClose, LINE_CLOSE_FILE, FILE_ERR_CLOSE, sPath.c_str());
    }
    Fail(ErrFileClose, LINE_CLOSE, FILE_ERR_CLOSE, "???");
  }
}

void FStream::Read(void* pBuffer, uint32_t w4Count) {
  if (w4Count == 0) return;
  _pStream->read(static_cast<char*>(pBuffer), static_cast<std::streamsize>(w4Count));
  if (_pStream->fail() || _pStream->bad()) {
    JournalReadFailure("FStream::Read failed !", pBuffer, w4Count);
    Fail(ErrFileRead, LINE_READ, FILE_ERR_READ);
  }
}

void FStream::ReadChar(char& rc) {
  // An end-of-file state from an earlier call must not fail this one.
  _pStream->clear(_pStream->rdstate() & ~std::ios_base::eofbit);
  const int i = _pStream->peek();
  if (i == std::char_traits<char>::eof() && !_pStream->fail() && !_pStream->bad()) {
    _pStream->clear(_pStream->rdstate() & ~std::ios_base::eofbit);
    rc = AStream::C_EOF;
    return;
  }
  char c = 0;
  _pStream->get(c);
  if (_pStream->fail() || _pStream->bad()) {
    JournalReadFailure("FStream::ReadChar failed !", nullptr, 0);
    Fail(ErrFileRead, LINE_READ_CHAR, FILE_ERR_READ);
  }
  rc = c;
}

bool FStream::bEof() {
  _pStream->clear(_pStream->rdstate() & ~std::ios_base::eofbit);
  const int i = _pStream->peek();
  const bool bEnd = i == std::char_traits<char>::eof();
  _pStream->clear(_pStream->rdstate() & ~(std::ios_base::eofbit | std::ios_base::failbit));
  return bEnd;
}

void FStream::WriteBytes(const void* pData, uint32_t w4Count) {
  const char* pc = static_cast<const char*>(pData);
  for (uint32_t i = 0; i < w4Count; ++i) WriteChar(pc[i]);
}

void FStream::WriteBlock(const void* pData, uint32_t w4Count) {
  if (w4Count == 0) return;
  _pStream->write(static_cast<const char*>(pData), static_cast<std::streamsize>(w4Count));
  if (_pStream->fail() || _pStream->bad()) Fail(ErrFileWrite, LINE_WRITE_BLOCK, FILE_ERR_WRITE);
}

void FStream::WriteChar(char c) {
  _pStream->put(c);
  if (_pStream->fail() || _pStream->bad()) Fail(ErrFileWrite, LINE_WRITE_CHAR, FILE_ERR_WRITE);
}

void FStream::FlushStream() {
  _pStream->flush();
  if (_pStream->fail() || _pStream->bad()) Fail(ErrFileWrite, LINE_WRITE_BLOCK, FILE_ERR_WRITE);
}

void FStream::SeekG(uint32_t w4Pos) {
  _pStream->clear(_pStream->rdstate() & ~std::ios_base::eofbit);
  _pStream->seekg(static_cast<std::streamoff>(w4Pos), std::ios_base::beg);
}

void FStream::SeekG(int32_t iOffset, int iDirection) {
  std::ios_base::seekdir e = std::ios_base::beg;
  if (iDirection == FS_CUR) e = std::ios_base::cur;
  if (iDirection == FS_END) e = std::ios_base::end;
  _pStream->clear(_pStream->rdstate() & ~std::ios_base::eofbit);
  _pStream->seekg(static_cast<std::streamoff>(iOffset), e);
}

void FStream::SeekP(uint32_t w4Pos) { _pStream->seekp(static_cast<std::streamoff>(w4Pos), std::ios_base::beg); }

namespace {
// Positions beyond 4 GiB saturate: 32-bit offsets cannot name them.
uint32_t w4Offset(std::streamoff l) {
  if (l < 0) return UINT32_MAX;
  if (l > static_cast<std::streamoff>(UINT32_MAX)) return UINT32_MAX;
  return static_cast<uint32_t>(l);
}
}  // namespace

uint32_t FStream::TellG() { return w4Offset(static_cast<std::streamoff>(_pStream->tellg())); }

uint32_t FStream::TellP() { return w4Offset(static_cast<std::streamoff>(_pStream->tellp())); }

uint64_t FStream::w8RemainingBytes() {
  if (_w8FileSize == BStream::W8_UNKNOWN) return BStream::W8_UNKNOWN;
  const std::streamoff lPos = static_cast<std::streamoff>(_pStream->tellg());
  if (lPos < 0) {
    _pStream->clear(_pStream->rdstate() & ~std::ios_base::failbit);
    return BStream::W8_UNKNOWN;
  }
  const uint64_t w8Pos = static_cast<uint64_t>(lPos);
  return w8Pos >= _w8FileSize ? 0 : _w8FileSize - w8Pos;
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

// ---------------------------------------------------------------- BFStream

BFStream::BFStream(const char* pcPath, int iMode) : BStream(), FStream(pcPath, iMode) {}

BFStream::BFStream(File& rFile, int iMode) : BStream(), FStream(rFile, iMode) {}

BFStream::~BFStream() = default;

void BFStream::WriteRaw(const void* p, uint32_t n) { WriteBlock(p, n); }

void BFStream::ReadRaw(void* p, uint32_t n) { FStream::Read(p, n); }

void BFStream::Flush() { FlushStream(); }

uint64_t BFStream::w8Remaining() { return w8RemainingBytes(); }
