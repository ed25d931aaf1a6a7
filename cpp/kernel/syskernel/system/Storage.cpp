#include "kernel/syskernel/system/Storage.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/File.h"
#include "kernel/syskernel/system/MsgBox.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/system/XStr.h"
#include "platform/os/CodePageConv.h"
#include "platform/storage/CompoundFile.h"

MSG_CONST(ErrStgCode, "error code '#s#'");
MSG_CONST(ErrStgFileOpen, "can't open storage on file '#s#'");
MSG_CONST(ErrStgFileCommit, "can't commit storage on file '#s#'");
MSG_CONST(ErrStgStrCommit, "stream commit error on file #s#");
MSG_CONST(ErrStgStrRead, "stream read error");
MSG_CONST(ErrStgStrSeek, "stream seek error");
MSG_CONST(ErrStgStrWrite, "stream write error");

namespace stg = platform::storage;

namespace {

constexpr const char* kModule = "Storage";
constexpr const char* kModuleStream = "StgStream";

constexpr int LINE_SUBSTORAGE_OPEN = 335;
constexpr int LINE_NOT_COMPOUND = 368;
constexpr int LINE_ROOT_OPEN = 388;
constexpr int LINE_STREAM_OPEN = 569;
constexpr int LINE_ENUM = 703;
constexpr int LINE_ROOT_COMMIT = 720;
constexpr int LINE_STREAM_COMMIT = 190;
constexpr int LINE_STREAM_READ = 258;
constexpr int LINE_STREAM_TELL = 286;
constexpr int LINE_STREAM_SEEK = 305;
constexpr int LINE_STREAM_WRITE = 387;

constexpr size_t W4_MAX_NAME = 260;

// Names of the storage error codes, with the line that identifies each.
struct CodeName {
  stg::StgResult hr;
  const char* pcName;
};
constexpr CodeName kCodeNames[] = {
    {stg::STG_E_INVALIDFUNCTION, "STG_E_INVALIDFUNCTION"},
    {stg::STG_E_FILENOTFOUND, "STG_E_FILENOTFOUND"},
    {stg::STG_E_PATHNOTFOUND, "STG_E_PATHNOTFOUND"},
    {stg::STG_E_TOOMANYOPENFILES, "STG_E_TOOMANYOPENFILES"},
    {stg::STG_E_ACCESSDENIED, "STG_E_ACCESSDENIED"},
    {stg::STG_E_INVALIDHANDLE, "STG_E_INVALIDHANDLE"},
    {stg::STG_E_INSUFFICIENTMEMORY, "STG_E_INSUFFICIENTMEMORY"},
    {stg::STG_E_INVALIDPOINTER, "STG_E_INVALIDPOINTER"},
    {stg::STG_E_NOMOREFILES, "STG_E_NOMOREFILES"},
    {stg::STG_E_DISKISWRITEPROTECTED, "STG_E_DISKISWRITEPROTECTED"},
    {stg::STG_E_WRITEFAULT, "STG_E_WRITEFAULT"},
    {stg::STG_E_READFAULT, "STG_E_READFAULT"},
    {stg::STG_E_SHAREVIOLATION, "STG_E_SHAREVIOLATION"},
    {stg::STG_E_LOCKVIOLATION, "STG_E_LOCKVIOLATION"},
    {stg::STG_E_FILEALREADYEXISTS, "STG_E_FILEALREADYEXISTS"},
    {stg::STG_E_INVALIDPARAMETER, "STG_E_INVALIDPARAMETER"},
    {stg::STG_E_MEDIUMFULL, "STG_E_MEDIUMFULL"},
    {stg::STG_E_PROPSETMISMATCHED, "STG_E_PROPSETMISMATCHED"},
    {stg::STG_E_ABNORMALAPIEXIT, "STG_E_ABNORMALAPIEXIT"},
    {stg::STG_E_INVALIDHEADER, "STG_E_INVALIDHEADER"},
    {stg::STG_E_INVALIDNAME, "STG_E_INVALIDNAME"},
    {stg::STG_E_UNKNOWN, "STG_E_UNKNOWN"},
    {stg::STG_E_UNIMPLEMENTEDFUNCTION, "STG_E_UNIMPLEMENTEDFUNCTION"},
    {stg::STG_E_INVALIDFLAG, "STG_E_INVALIDFLAG"},
    {stg::STG_E_INUSE, "STG_E_INUSE"},
    {stg::STG_E_NOTCURRENT, "STG_E_NOTCURRENT"},
    {stg::STG_E_REVERTED, "STG_E_REVERTED"},
    {stg::STG_E_CANTSAVE, "STG_E_CANTSAVE"},
    {stg::STG_E_OLDFORMAT, "STG_E_OLDFORMAT"},
    {stg::STG_E_OLDDLL, "STG_E_OLDDLL"},
    {stg::STG_E_SHAREREQUIRED, "STG_E_SHAREREQUIRED"},
    {stg::STG_E_NOTFILEBASEDSTORAGE, "STG_E_NOTFILEBASEDSTORAGE"},
    {stg::STG_E_EXTANTMARSHALLINGS, "STG_E_EXTANTMARSHALLINGS"},
    {stg::STG_E_DOCFILECORRUPT, "STG_E_DOCFILECORRUPT"},
    {stg::STG_E_BADBASEADDRESS, "STG_E_BADBASEADDRESS"},
    {stg::STG_E_INCOMPLETE, "STG_E_INCOMPLETE"},
    {stg::STG_E_TERMINATED, "STG_E_TERMINATED"},
    {stg::STG_S_CONVERTED, "STG_S_CONVERTED"},
    {stg::STG_S_BLOCK, "STG_S_BLOCK"},
    {stg::STG_S_RETRYNOW, "STG_S_RETRYNOW"},
    {stg::STG_S_MONITORING, "STG_S_MONITORING"},
};
constexpr int LINE_FIRST_CODE = 1207;
constexpr int LINE_UNKNOWN_CODE = 1248;

// The error-code entry.
void PushCode(stg::StgResult hr) {
  int iLine = LINE_UNKNOWN_CODE;
  const char* pcName = "unknown code";
  for (size_t i = 0; i < sizeof kCodeNames / sizeof kCodeNames[0]; ++i) {
    if (kCodeNames[i].hr == hr) {
      iLine = LINE_FIRST_CODE + static_cast<int>(i);
      pcName = kCodeNames[i].pcName;
      break;
    }
  }
  rMsgStack().Push(kModule, iLine, ErrStgCode.pcMsg(), pcName);
}

// Error-code entry, the operation's entry, the file exception.
[[noreturn]] void RaiseStorageFailure(stg::StgResult hr, int iLine, const char* pcWhat) {
  PushCode(hr);
  rMsgStack().Push(kModule, iLine, ErrStgFileOpen.pcMsg(), pcWhat);
  RaiseFileException(FILE_ERR_OPEN);
}

// The stream's entry and the file exception.
[[noreturn]] void RaiseStreamFailure(const MsgConst& rMsg, int iLine, int iDetail) {
  rMsgStack().Push(kModuleStream, iLine, "#s#", rMsg.pcMsg());
  RaiseFileException(iDetail);
}

// A failure found where nothing can be raised (destructors): the entries
// stay on the message stack for the catcher of the exception on its way, or
// are shown now when there is none.
void ShowUnraised() {
  if (std::uncaught_exceptions() > 0) return;
  MsgStackShowList(nullptr);
  rMsgStack().Clear();
}

std::u16string Wide(const char* pcText) {
  std::u16string s;
  if (pcText) platform::os::CodePageToUtf16(platform::os::CODEPAGE_ANSI, pcText, s);
  if (s.size() > W4_MAX_NAME) s.resize(W4_MAX_NAME);
  return s;
}

std::string Narrow(const std::u16string& s) {
  std::string r;
  platform::os::Utf16ToCodePage(platform::os::CODEPAGE_ANSI, s, r, "?");
  return r;
}

stg::ClassId ProgramClassId() {
  stg::ClassId c;
  c.w4Data1 = STORAGE_CLASS_ID.w4Data1;
  c.w2Data2 = STORAGE_CLASS_ID.w2Data2;
  c.w2Data3 = STORAGE_CLASS_ID.w2Data3;
  std::memcpy(c.abData4, STORAGE_CLASS_ID.abData4, 8);
  return c;
}

// The lines of a user type ("line" LF "line" LF ...); a last line without
// its line feed counts when it is not empty.
std::vector<std::string> UserTypeLines(const std::string& s) {
  std::vector<std::string> a;
  size_t i = 0;
  while (i < s.size()) {
    const size_t j = s.find('\n', i);
    if (j == std::string::npos) {
      a.push_back(s.substr(i));
      break;
    }
    a.push_back(s.substr(i, j - i));
    i = j + 1;
  }
  return a;
}

// The user type of a storage as program text; false when it cannot be read.
bool bUserTypeOf(stg::CompoundStorage& r, uint16_t& rw2ClipFormat, std::string& rsText) {
  stg::ClassId c;
  if (stg::bStgFailed(stg::ReadClassStg(r, c))) return false;
  std::u16string s;
  if (stg::ReadFmtUserTypeStg(r, rw2ClipFormat, s) != stg::STG_OK) return false;
  rsText = Narrow(s);
  return true;
}

// Process-wide state of the storage streams.
StgStream* g_pCurrent = nullptr;
int g_iMediumFullTolerance = 0;
int g_iMediumFull = 0;

}  // namespace

// ---------------------------------------------------------------- Storage

Storage::Storage(const char* pcPath, uint32_t w4Mode, int iCreate, uint16_t w2ClipFormat) {
  if (_FileName.Set(pcPath) != FileName::FILENAME_OK) throw "illegal filename!";
  _pFileType = FileType::pFind(_FileName.pcExt(), false);
  if (!_pFileType) throw "illegal filetype!";
  const std::string sPath = _FileName.pcFullPath();
  std::unique_ptr<stg::CompoundStorage> p;
  stg::StgResult hr;
  if (iCreate) {
    _sTypeName = _pFileType->rName();
    _sVersion = _pFileType->rVersion();
    _w2ClipFormat = w2ClipFormat;
    hr = stg::StgCreateDocfile(sPath.c_str(), w4Mode, p);
  } else {
    const stg::StgResult hrTest = stg::StgIsStorageFile(_FileName.pcFullPathUpper());
    if (hrTest == stg::STG_E_FILENOTFOUND || hrTest == stg::STG_E_PATHNOTFOUND) throw "file not found";
    if (hrTest == stg::STG_FALSE) XERROR(kModule, LINE_NOT_COMPOUND, ErrInternalPreCondition, "not a structured storage file");
    hr = stg::StgOpenStorage(sPath.c_str(), w4Mode, p);
  }
  if (hr != stg::STG_OK || !p) RaiseStorageFailure(hr, LINE_ROOT_OPEN, sPath.c_str());
  _pStorage = p.release();
  if (iCreate)
    UserTypeWrite();
  else
    UserTypeRead();
}

Storage::Storage(Storage& rParent, const char* pcName, uint32_t w4Mode, int iCreate, const char* pcTypeName,
                 const ApplicVersion* pVersion, uint16_t w2ClipFormat)
    : _sTypeName(pcTypeName), _sVersion(pVersion ? pVersion->sText() : Strg()) {
  std::unique_ptr<stg::CompoundStorage> p;
  stg::StgResult hr = stg::STG_E_REVERTED;
  if (rParent._pStorage) {
    const std::u16string sName = Wide(pcName);
    hr = iCreate ? rParent._pStorage->CreateStorage(sName, w4Mode, p) : rParent._pStorage->OpenStorage(sName, w4Mode, p);
  }
  if (hr != stg::STG_OK || !p) RaiseStorageFailure(hr, LINE_SUBSTORAGE_OPEN, pcName ? pcName : "");
  _pStorage = p.release();
  if (iCreate) {
    _w2ClipFormat = w2ClipFormat;
    UserTypeWrite();
  } else {
    UserTypeRead();
  }
}

Storage::~Storage() {
  if (!_pStorage) return;
  // Pending bytes go to their stream while the document is still open.
  try {
    StgStream::FlushCurrent();
  } catch (Exception*) {
    ShowUnraised();
  }
  // Streams still open lose their storage (their operations fail from now on).
  for (StgStream* pStream : _aStreams) pStream->_pStorage = nullptr;
  _aStreams.clear();
  const stg::StgResult hr = _pStorage->Close();
  delete _pStorage;
  _pStorage = nullptr;
  if (hr != stg::STG_OK) {
    PushCode(hr);
    rMsgStack().Push(kModule, LINE_ROOT_COMMIT, ErrStgFileCommit.pcMsg(), _FileName.pcFullPath());
    ShowUnraised();
  }
}

void Storage::Dump(const char* pcTitle) const {
  DebugDumpBegin(pcTitle);
  DebugPrintf("# Storage");
  DebugPrintf("_FileName: %s", _FileName.pcFullPath());
  DebugPrintf("_pStorage: %s", XPtrFormat(_pStorage).pc());
  DebugPrintf("_pFileType: %s", XPtrFormat(_pFileType).pc());
  DebugPrintf("_sTypeName: %s", _sTypeName.pcStr());
  DebugPrintf("_sVersion: %s", _sVersion.pcStr());
  DebugPrintf("_w2ClipFormat: %u", static_cast<unsigned>(_w2ClipFormat));
  DebugDumpEnd(pcTitle);
}

void Storage::UserTypeWrite() {
  if (stg::WriteClassStg(*_pStorage, ProgramClassId()) != stg::STG_OK) return;
  const char* pcApplic = pApplic() ? pApplic()->pcApplicName() : nullptr;
  std::string s = pcApplic ? pcApplic : "";
  s += '\n';
  s += _sTypeName.pcStr();
  s += '\n';
  s += _sVersion.pcStr();
  s += '\n';
  std::u16string sWide;
  platform::os::CodePageToUtf16(platform::os::CODEPAGE_ANSI, s, sWide);
  stg::WriteFmtUserTypeStg(*_pStorage, _w2ClipFormat, sWide);  // a failure leaves the storage usable
}

void Storage::UserTypeRead() {
  stg::ClassId c;
  if (stg::ReadClassStg(*_pStorage, c) != stg::STG_OK) return;
  uint16_t w2Format = 0;
  std::u16string sWide;
  if (stg::ReadFmtUserTypeStg(*_pStorage, w2Format, sWide) != stg::STG_OK) return;
  _w2ClipFormat = w2Format;
  const std::string s = Narrow(sWide);
  if (s == STORAGE_USER_TYPE_PLAIN) return;
  const std::vector<std::string> aLines = UserTypeLines(s);
  if (aLines.size() > 1) _sTypeName = Strg(aLines[1]);
  if (aLines.size() > 2) _sVersion = Strg(aLines[2]);
}

void Storage::OpenStream(StgStream& rStream, const char* pcName, uint32_t w4Mode, int iCreate) {
  std::unique_ptr<stg::CompoundStream> p;
  stg::StgResult hr = stg::STG_E_REVERTED;
  if (_pStorage) {
    const std::u16string sName = Wide(pcName);
    hr = iCreate ? _pStorage->CreateStream(sName, w4Mode, p) : _pStorage->OpenStream(sName, w4Mode, p);
  }
  if (hr != stg::STG_OK || !p) RaiseStorageFailure(hr, LINE_STREAM_OPEN, pcName ? pcName : "");
  rStream.Release();
  _aStreams.push_back(&rStream);
  rStream._pStream = p.release();
  rStream._pStorage = this;
}

int Storage::bStorageExists(const char* pcName, uint32_t w4Mode) {
  if (!_pStorage) return 0;
  std::unique_ptr<stg::CompoundStorage> p;
  return _pStorage->OpenStorage(Wide(pcName), w4Mode, p) == stg::STG_OK && p ? 1 : 0;
}

void Storage::Commit() {
  if (!_pStorage) return;
  StgStream::FlushCurrent();
  const stg::StgResult hr = _pStorage->Commit();
  if (hr == stg::STG_OK) return;
  PushCode(hr);
  rMsgStack().Push(kModule, LINE_ROOT_COMMIT, ErrStgFileCommit.pcMsg(), _FileName.pcFullPath());
  RaiseFileException(FILE_ERR_OPEN);
}

ApplicVersion Storage::FileVersion(const FileName& rFile) {
  std::unique_ptr<stg::CompoundStorage> p;
  if (stg::StgOpenStorage(rFile.pcFullPath(), stg::STGM_READ | stg::STGM_SHARE_DENY_WRITE, p) != stg::STG_OK || !p)
    return ApplicVersion();
  uint16_t w2Format = 0;
  std::string s;
  const bool bRead = bUserTypeOf(*p, w2Format, s);
  p.reset();
  if (!bRead) return ApplicVersion();
  const std::vector<std::string> aLines = UserTypeLines(s);
  if (aLines.size() < 3 || aLines[1].compare(0, 8, "Vexel ++") != 0) return ApplicVersion();
  return ApplicVersion(aLines[2].c_str());
}

// -------------------------------------------------------------- StgStream

StgStream::StgStream(Storage& rStorage, const char* pcName, uint32_t w4Mode, int iCreate) {
  Open(rStorage, pcName, w4Mode, iCreate);
}

StgStream::~StgStream() {
  try {
    FlushCurrent();
  } catch (Exception*) {
    ShowUnraised();
  }
  CurrentSet(nullptr);
  Release();
}

void StgStream::Dump(const char* pcTitle) const {
  DebugDumpBegin(pcTitle);
  DebugPrintf("# StgStream");
  DebugPrintf("_pStorage: %s", XPtrFormat(_pStorage).pc());
  DebugPrintf("_pStream: %s", XPtrFormat(_pStream).pc());
  DebugPrintf("_w4Pending: %u", static_cast<unsigned>(w4Pending()));
  DebugDumpEnd(pcTitle);
}

StgStream* StgStream::pCurrent() { return g_pCurrent; }

void StgStream::SetMediumFullTolerance(int iFlag) {
  g_iMediumFull = 0;
  g_iMediumFullTolerance = iFlag;
}

int StgStream::bMediumFull() { return g_iMediumFull; }

void StgStream::FlushCurrent() {
  StgStream* p = g_pCurrent;
  if (!p || p->_pbPut == p->_abBuffer) return;
  const uint32_t n = p->w4Pending();
  p->_pbPut = p->_abBuffer;
  p->RoomGrant();
  p->WriteDirect(p->_abBuffer, n);
}

void StgStream::RoomGrant() {
  _pbPutEnd = (_pStream && _w4ReadPos == _w4ReadEnd) ? _abBuffer + W4_BUFFER : _pbPut;
}

void StgStream::CurrentSet(StgStream* p) {
  StgStream* pOld = g_pCurrent;
  if (pOld && pOld != p) pOld->_pbPutEnd = pOld->_pbPut;
  g_pCurrent = p;
  if (p) p->RoomGrant();
}

void StgStream::MakeCurrent() {
  FlushCurrent();
  CurrentSet(this);
}

void StgStream::Open(Storage& rStorage, const char* pcName, uint32_t w4Mode, int iCreate) {
  MakeCurrent();
  try {
    rStorage.OpenStream(*this, pcName, w4Mode, iCreate);
  } catch (...) {
    if (g_pCurrent == this) CurrentSet(nullptr);
    throw;
  }
}

void StgStream::WriteDirect(const void* pData, uint32_t n) {
  uint32_t w4Written = 0;
  ++_w8MediumWrites;
  const stg::StgResult hr = _pStream ? _pStream->Write(pData, n, &w4Written) : stg::STG_E_REVERTED;
  if (hr == stg::STG_OK && w4Written == n) return;
  if (hr == stg::STG_E_MEDIUMFULL && g_iMediumFullTolerance) {
    g_iMediumFull = 1;
    return;
  }
  RaiseStreamFailure(ErrStgStrWrite, LINE_STREAM_WRITE, FILE_ERR_WRITE);
}

void StgStream::Write(const void* pData, uint32_t n) {
  if (_w4ReadEnd) ReadAheadDrop();
  if (g_pCurrent != this) MakeCurrent();
  RoomGrant();
  if (w4Pending() + static_cast<uint64_t>(n) <= W4_BUFFER) {
    if (n) std::memcpy(_pbPut, pData, n);
    _pbPut += n;
    return;
  }
  if (_pbPut != _abBuffer) {
    const uint32_t k = w4Pending();
    _pbPut = _abBuffer;
    WriteDirect(_abBuffer, k);
  }
  if (n <= W4_BUFFER) {
    std::memcpy(_abBuffer, pData, n);
    _pbPut = _abBuffer + n;
  } else {
    WriteDirect(pData, n);
  }
}

void StgStream::ReadDirect(void* pBuffer, uint32_t n) {
  uint32_t w4Read = 0;
  const stg::StgResult hr = _pStream ? _pStream->Read(pBuffer, n, &w4Read) : stg::STG_E_REVERTED;
  if (hr != stg::STG_OK || w4Read != n) RaiseStreamFailure(ErrStgStrRead, LINE_STREAM_READ, FILE_ERR_READ);
}

// Reads go through a read-ahead block: an object stream reads its values a
// few bytes at a time, and each call of the medium costs far more than the
// bytes it moves.
void StgStream::Read(void* pBuffer, uint32_t n) {
  if (g_pCurrent != this) MakeCurrent();
  const uint32_t w4Have = _w4ReadEnd - _w4ReadPos;
  if (n <= w4Have) {
    if (n) std::memcpy(pBuffer, _vRead.data() + _w4ReadPos, n);
    _w4ReadPos += n;
    return;
  }
  if (_pbPut != _abBuffer) FlushCurrent();
  auto* pb = static_cast<uint8_t*>(pBuffer);
  if (w4Have) std::memcpy(pb, _vRead.data() + _w4ReadPos, w4Have);
  pb += w4Have;
  const uint32_t w4Rest = n - w4Have;
  _w4ReadPos = _w4ReadEnd = 0;
  if (w4Rest >= W4_READ_AHEAD) {
    ReadDirect(pb, w4Rest);
    return;
  }
  if (_vRead.size() < W4_READ_AHEAD) {
    _vRead.resize(W4_READ_AHEAD);
    _pbRead = _vRead.data();
  }
  uint32_t w4Read = 0;
  const stg::StgResult hr = _pStream ? _pStream->Read(_vRead.data(), W4_READ_AHEAD, &w4Read) : stg::STG_E_REVERTED;
  if (hr != stg::STG_OK || w4Read < w4Rest) {
    // What was read stays the stream's next bytes.
    if (hr == stg::STG_OK) _w4ReadEnd = w4Read;
    RaiseStreamFailure(ErrStgStrRead, LINE_STREAM_READ, FILE_ERR_READ);
  }
  std::memcpy(pb, _vRead.data(), w4Rest);
  _w4ReadPos = w4Rest;
  _w4ReadEnd = w4Read;
  // Bytes read ahead: a write must first move the medium back (Write).
  _pbPutEnd = _pbPut;
}

void StgStream::ReadAheadDrop() {
  const uint32_t w4Ahead = _w4ReadEnd - _w4ReadPos;
  _w4ReadPos = _w4ReadEnd = 0;
  if (g_pCurrent == this) RoomGrant();
  if (!w4Ahead || !_pStream) return;
  uint64_t w8Position = 0;
  if (_pStream->Seek(0, stg::STREAM_SEEK_CUR, &w8Position) != stg::STG_OK ||
      _pStream->Seek(w8Position - w4Ahead, stg::STREAM_SEEK_SET, nullptr) != stg::STG_OK) {
    RaiseStreamFailure(ErrStgStrSeek, LINE_STREAM_SEEK, FILE_ERR_SEEK);
  }
}

void StgStream::Seek(uint32_t w4Position) {
  _w4ReadPos = _w4ReadEnd = 0;
  MakeCurrent();
  const stg::StgResult hr =
      _pStream ? _pStream->Seek(w4Position, stg::STREAM_SEEK_SET, nullptr) : stg::STG_E_REVERTED;
  if (hr != stg::STG_OK) RaiseStreamFailure(ErrStgStrSeek, LINE_STREAM_SEEK, FILE_ERR_SEEK);
}

uint32_t StgStream::Tell() {
  MakeCurrent();
  uint64_t w8Position = 0;
  const stg::StgResult hr = _pStream ? _pStream->Seek(0, stg::STREAM_SEEK_CUR, &w8Position) : stg::STG_E_REVERTED;
  if (hr != stg::STG_OK) RaiseStreamFailure(ErrStgStrSeek, LINE_STREAM_TELL, FILE_ERR_SEEK);
  return static_cast<uint32_t>(w8Position - (_w4ReadEnd - _w4ReadPos));
}

void StgStream::Commit() {
  MakeCurrent();
  const stg::StgResult hr = _pStream ? _pStream->Commit() : stg::STG_E_REVERTED;
  if (hr == stg::STG_OK) return;
  const char* pcPath = _pStorage ? _pStorage->rFileName().pcFullPathUpper() : "";
  rMsgStack().Push(kModuleStream, LINE_STREAM_COMMIT, ErrStgStrCommit.pcMsg(), pcPath);
  RaiseFileException(FILE_ERR_OPEN);
}

void StgStream::Close() {
  if (!_pStream) return;
  FlushCurrent();
  CurrentSet(nullptr);
  Release();
}

void StgStream::Release() {
  _pbPut = _pbPutEnd = _abBuffer;
  _w4ReadPos = _w4ReadEnd = 0;
  delete _pStream;
  _pStream = nullptr;
  if (_pStorage) {
    std::vector<StgStream*>& a = _pStorage->_aStreams;
    a.erase(std::remove(a.begin(), a.end(), this), a.end());
  }
  _pStorage = nullptr;
}

// -------------------------------------------------------- StorageIterator

StorageIterator::StorageIterator(Storage& rStorage) : _pStorage(&rStorage) {
  if (!rStorage.pCompound()) return;
  std::unique_ptr<stg::CompoundEnum> p;
  const stg::StgResult hr = rStorage.pCompound()->EnumElements(p);
  if (hr != stg::STG_OK || !p) RaiseStorageFailure(hr, LINE_ENUM, "Storage");
  _pEnum = p.release();
  MoveOn();
}

StorageIterator::~StorageIterator() { delete _pEnum; }

void StorageIterator::Next() {
  if (bAtEnd()) return;
  MoveOn();
}

void StorageIterator::MoveOn() {
  for (;;) {
    stg::ElementStat st;
    if (!_pEnum || _pEnum->Next(st) != stg::STG_OK) {
      _eKind = KIND_END;
      _sName = Strg();
      return;
    }
    _eKind = st.iType == stg::STGTY_STORAGE ? KIND_STORAGE : st.iType == stg::STGTY_STREAM ? KIND_STREAM : KIND_OTHER;
    const std::string s = Narrow(st.sName);
    _sName = s.size() <= W4_MAX_NAME ? Strg(s) : Strg();
    // Elements whose names begin with a control character (the reserved
    // streams of the format), or with a character of code 128 or more, and
    // empty names are passed over.
    if (_eKind == KIND_OTHER) return;
    if (static_cast<signed char>(_sName.pcStr()[0]) > 31) return;
  }
}

Strg StorageIterator::sElementTypeName() const {
  if (bAtEnd() || !_pStorage->pCompound()) return Strg();
  std::unique_ptr<stg::CompoundStorage> p;
  if (_pStorage->pCompound()->OpenStorage(Wide(_sName.pcStr()), stg::STGM_READ | stg::STGM_SHARE_EXCLUSIVE, p) !=
          stg::STG_OK ||
      !p)
    return Strg();
  uint16_t w2Format = 0;
  std::string s;
  if (!bUserTypeOf(*p, w2Format, s)) return Strg();
  const std::vector<std::string> aLines = UserTypeLines(s);
  return aLines.size() > 1 ? Strg(aLines[1]) : Strg();
}
