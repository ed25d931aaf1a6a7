#include "kernel/syskernel/xobject/XBStream.h"

#include <cstring>
#include <memory>
#include <string>

#include "kernel/syskernel/system/CodePage.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/LogStreams.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/system/Storage.h"
#include "kernel/syskernel/xobject/StreamJournal.h"
#include "kernel/syskernel/xobject/XClass.h"
#include "kernel/syskernel/xobject/XObject.h"
#include "platform/storage/CompoundFile.h"

namespace {

constexpr int LINE_MEMORY_EOF = 93;
constexpr int LINE_PACKED_OPEN = 157;
constexpr int LINE_PACKED_READ = 350;

using xobject_detail::Journal;

}  // namespace

// ---------------------------------------------------------------- XBStream

XBStream::XBStream() = default;

XBStream::~XBStream() = default;

void XBStream::StoreObject(XObject* pObject) {
  if (!pObject) {
    LogStreams::Synch("XBStream::StoreObject : nothing to store");
    FatalWriteError("XBStream::StoreObject : nothing to store");
  }
  const uint32_t w4Number = LogStreams::ulEntryNoCurrent();
  Journal(JOURNAL_WRITE, [&] { return std::string("BStoreObj(") + pObject->pcClassName() + ")"; });
  int32_t iIndex = 0;
  if (bObjectWritten(pObject, iIndex)) {
    WriteKindCount(OBJ_REF, iIndex);
  } else {
    StoreClass(pObject->pClassOf());
    // Entered before the data, so that a reference from inside the data back
    // to the object becomes OBJ_REF.
    AddWrittenObject(pObject);
    pObject->StoreObjData(*this);
  }
  Journal(JOURNAL_WRITE, [&] { return "         (finished " + std::to_string(w4Number) + ")"; });
}

void XBStream::StoreObjNoRef(XObject* pObject) {
  if (!pObject) {
    LogStreams::Synch("XBStream::StoreObject : nothing to store");
    FatalWriteError("XBStream::StoreObject : nothing to store");
  }
  Journal(JOURNAL_WRITE, [&] { return std::string("BStoreObj(") + pObject->pcClassName() + ")"; });
  StoreClass(pObject->pClassOf());
  pObject->StoreObjData(*this);
}

void XBStream::StoreClass(XClass* pClass) {
  if (!pClass) {
    LogStreams::Synch("XBStream::StoreClass : nothing to store");
    FatalWriteError("XBStream::StoreClass : nothing to store");
  }
  if (!pClass->BReader()) {
    const std::string s = std::string(pClass->pcName()) + "()->BReader() missing";
    FatalWriteError(s.c_str());
  }
  StoreClassPart(pClass);
}

void XBStream::WriteKindCount(uint16_t w2Kind, int32_t iValue) {
  *this << w2Kind;
  if (w2Kind == OBJ_CLASS) {
    *this << static_cast<uint16_t>(iValue);
  } else {
    *this << iValue;
  }
}

void XBStream::StoreDescription(XClass* pClass) { pClass->StoreObjData(*this); }

XObject* XBStream::ReadObj(const XClass* pExpected) { return ReadGuarded(pExpected, false); }

XObject* XBStream::ReadRecord(const XClass* pExpected, bool bOwned) {
  uint16_t w2Kind = 0;
  *this >> w2Kind;
  if (w2Kind == OBJ_CLASS || w2Kind == OBJ_CLASS_REF) {
    XClass* pClass = ReadClass(w2Kind, pExpected);
    const uint32_t w4Number = LogStreams::ulEntryNoCurrent();
    Journal(JOURNAL_READ, [&] {
      return std::string("BReadObj(") + pClass->pcName() + (w2Kind == OBJ_CLASS ? ", Class, " : ", ClassRef, ") +
             "SVers " + std::to_string(w2VersionOf(pClass)) + ")";
    });
    const XBReader pfnReader = pClass->BReader();
    if (!pfnReader) FatalError("no reader method");
    const int32_t iIndex = iReadObjectCount() + 1;
    ObjectAnnounce();
    XObject* pObject = pfnReader(*this);
    ObjectAnnouncedCheck(pClass);
    pObject = ObjectFinish(pObject, pClass);
    ReadComplete(iIndex);
    Journal(JOURNAL_READ, [&] { return "        (finished " + std::to_string(w4Number) + ")"; });
    return pObject;
  }
  if (w2Kind == OBJ_REF) {
    int32_t iIndex = 0;
    *this >> iIndex;
    XObject* pObject = pObjectAt(iIndex);
    Journal(JOURNAL_READ, [&] {
      return pObject ? std::string("BReadObj(") + pObject->pcClassName() + ", Class) : OBJ_REF"
                     : std::string("BReadObj( ? (Nullpointer) , Class) : OBJ_REF");
    });
    return BackReference(iIndex, pExpected, bOwned);
  }
  const std::string s = "BReadObj(illegal case in object stream : " + std::to_string(w2Kind) + ")";
  LogStreams::Synch(s.c_str());
  FatalError("illegal case in Object Stream");
}

XClass* XBStream::ReadClass(uint16_t w2Kind, const XClass* pExpected) {
  return ReadClassPart(w2Kind == OBJ_CLASS_REF, pExpected, "XBStream::ReadClass ");
}

uint32_t XBStream::w4Peek() { FatalError("w4Peek not supported"); }

int32_t XBStream::ReadIndexValue() {
  int32_t i = 0;
  *this >> i;
  return i;
}

uint16_t XBStream::ReadCountValue() {
  uint16_t w = 0;
  *this >> w;
  return w;
}

void XBStream::ReadClassDescription(char* pcName, uint32_t w4NameSize, uint16_t& rw2Version) {
  // The name is read into the caller's buffer and never past it: a longer
  // name is refused as a damaged record.
  ReadBounded(pcName, w4NameSize - 1);
  *this >> rw2Version;
}

// ---------------------------------------------------------------- XBFStream

// The file's buffer is lent to the binary operators, so that a value costs
// no call of the file.
XBFStream::XBFStream(const char* pcPath, int iMode) : _File(pcPath, iMode | FStream::FS_BINARY) {
  const FStream::BufferFields f = _File.sBufferFields();
  LendGet(f.ppbBuffer, f.pw4Get, f.pw4GetEnd);
  LendPut(f.ppbPut, f.ppbPutEnd);
}

XBFStream::~XBFStream() = default;

void XBFStream::WriteRaw(const void* p, uint32_t n) { _File.WriteBlock(p, n); }

void XBFStream::ReadRaw(void* p, uint32_t n) { _File.Read(p, n); }

void XBFStream::Flush() { _File.FlushStream(); }

uint64_t XBFStream::w8Remaining() { return _File.w8RemainingBytes(); }

uint32_t XBFStream::w4Peek() {
  const uint32_t w4Position = _File.TellG();
  uint32_t w = 0;
  *this >> w;
  _File.SeekG(w4Position);
  return w;
}

// ---------------------------------------------------------------- XBMStream

XBMStream::XBMStream(uint32_t w4Capacity) : MStream(w4Capacity) {}

XBMStream::~XBMStream() = default;

void XBMStream::SetData(const void* pData, uint32_t w4Count) {
  if (!bAssign(pData, w4Count)) {
    rMsgStack().Push("MStream", 120, "#s#", ErrMemoryFull.pcMsg());
    RaiseException(RAISE_MEMORY);
  }
}

void XBMStream::WriteRaw(const void* p, uint32_t n) {
  if (!bAppend(p, n)) {
    rMsgStack().Push("MStream", 120, "#s#", ErrMemoryFull.pcMsg());
    RaiseException(RAISE_MEMORY);
  }
}

void XBMStream::ReadRaw(void* p, uint32_t n) {
  if (n > w4Size() - _w4Pos) {
    rMsgStack().Push("MStream", LINE_MEMORY_EOF, "#s#", ErrMemoryReadEof.pcMsg());
    RaiseException(RAISE_MEMORY);
  }
  if (n) std::memcpy(p, _pbBegin + _w4Pos, n);
  _w4Pos += n;
}

void XBMStream::Flush() {}

uint64_t XBMStream::w8Remaining() { return w4Size() - _w4Pos; }

uint32_t XBMStream::w4Peek() { FatalError("w4Peek not supported"); }

// ---------------------------------------------------------------- XBZFStream

XBZFStream::XBZFStream(const char* pcPath, int iMode) : ZFStream(pcPath, iMode | FStream::FS_BINARY) {
  if (!bIsOpen() && (iMode & (ZF_READ | ZF_WRITE))) {
    rMsgStack().Push("ZFStream", LINE_PACKED_OPEN, ErrFileOpen.pcMsg(), pcPath ? pcPath : "");
    RaiseFileException(FILE_ERR_OPEN);
  }
}

XBZFStream::~XBZFStream() = default;

void XBZFStream::WriteRaw(const void* p, uint32_t n) { ZFStream::Write(p, n); }

void XBZFStream::ReadRaw(void* p, uint32_t n) {
  if (n > 0 && ZFStream::Read(p, n) != n) {
    rMsgStack().Push("ZFStream", LINE_PACKED_READ, "#s#", ErrFileRead.pcMsg());
    RaiseFileException(FILE_ERR_READ);
  }
}

void XBZFStream::Flush() { ZFStream::Flush(); }

uint32_t XBZFStream::w4Peek() {
  const uint32_t w4Position = iBlockPosition();
  uint32_t w = 0;
  *this >> w;
  BlockPositionSet(w4Position);
  return w;
}

// ---------------------------------------------------------------- XBStgStream

// The storage stream's write buffer and read-ahead block are lent to the
// binary operators: a value costs no call of the storage stream.
XBStgStream::XBStgStream(Storage& rStorage, const char* pcName, uint32_t w4Mode, int iCreate)
    : _pStgStream(new StgStream(rStorage, pcName, w4Mode, iCreate)),
      _pStorage(&rStorage),
      _sName(pcName ? pcName : "") {
  LendPut(_pStgStream->ppbPutLent(), _pStgStream->ppbPutEndLent());
  LendGet(_pStgStream->ppbReadLent(), _pStgStream->pw4ReadPosLent(), _pStgStream->pw4ReadEndLent());
}

namespace {

// Element names of a storage compare without case for ASCII letters, as
// the storage itself finds them.
bool bSameElementName(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t ca = a[i];
    char16_t cb = b[i];
    if (ca >= u'a' && ca <= u'z') ca = static_cast<char16_t>(ca - u'a' + u'A');
    if (cb >= u'a' && cb <= u'z') cb = static_cast<char16_t>(cb - u'a' + u'A');
    if (ca != cb) return false;
  }
  return true;
}

}  // namespace

uint64_t XBStgStream::w8Remaining() {
  if (!_pStgStream->bIsOpen()) return W8_UNKNOWN;
  // Bytes that reached the medium since the length was looked up change it.
  if (_w8LookedAtWrites != _pStgStream->w8MediumWrites()) _bLengthLooked = false;
  if (!_bLengthLooked) {
    _bLengthLooked = true;
    _w8LookedAtWrites = _pStgStream->w8MediumWrites();
    _w8Length = W8_UNKNOWN;
    namespace stg = platform::storage;
    stg::CompoundStorage* pCompound = _pStorage ? _pStorage->pCompound() : nullptr;
    std::unique_ptr<stg::CompoundEnum> pEnum;
    if (pCompound && pCompound->EnumElements(pEnum) == stg::STG_OK && pEnum) {
      const std::u16string sWanted = WideStringFromText(_sName.c_str(), CP_ACP);
      stg::ElementStat stat;
      while (pEnum->Next(stat) == stg::STG_OK) {
        if (stat.iType == stg::STGTY_STREAM && bSameElementName(stat.sName, sWanted)) {
          _w8Length = stat.w8Size;
          break;
        }
      }
    }
  }
  if (_w8Length == W8_UNKNOWN) return W8_UNKNOWN;
  const uint64_t w8Position = _pStgStream->Tell();
  return w8Position < _w8Length ? _w8Length - w8Position : 0;
}

XBStgStream::~XBStgStream() { delete _pStgStream; }

void XBStgStream::WriteRaw(const void* p, uint32_t n) {
  _bLengthLooked = false;
  _pStgStream->Write(p, n);
}

void XBStgStream::ReadRaw(void* p, uint32_t n) { _pStgStream->Read(p, n); }

void XBStgStream::Flush() { _pStgStream->MakeCurrent(); }

uint32_t XBStgStream::w4Peek() {
  const uint32_t w4Position = _pStgStream->Tell();
  uint32_t w = 0;
  *this >> w;
  _pStgStream->Seek(w4Position);
  return w;
}

void XBStgStream::Commit() { _pStgStream->Commit(); }

void XBStgStream::Release() { _pStgStream->Close(); }

void XBStgStream::Open(Storage& rStorage, const char* pcName, uint32_t w4Mode, int iCreate) {
  _bLengthLooked = false;
  _pStorage = &rStorage;
  _sName = pcName ? pcName : "";
  _pStgStream->Open(rStorage, pcName, w4Mode, iCreate);
}

bool XBStgStream::bIsOpen() const { return _pStgStream->bIsOpen(); }
