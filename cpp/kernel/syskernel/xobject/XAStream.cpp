#include "kernel/syskernel/xobject/XAStream.h"

#include <cstring>
#include <string>

#include "kernel/syskernel/system/LogStreams.h"
#include "kernel/syskernel/xobject/StreamJournal.h"
#include "kernel/syskernel/xobject/XClass.h"
#include "kernel/syskernel/xobject/XObject.h"

namespace {

constexpr const char* PC_OBJ_CLASS = "OBJ_CLASS";
constexpr const char* PC_OBJ_CLASS_REF = "OBJ_CLASS_REF";
constexpr const char* PC_OBJ_REF = "OBJ_REF";

using xobject_detail::Journal;

}  // namespace

// ---------------------------------------------------------------- XAStream

XAStream::XAStream() = default;

XAStream::~XAStream() = default;

void XAStream::StoreObject(XObject* pObject) {
  if (!pObject) FatalWriteError("XAStream::StoreObject : nothing to store");
  Journal(JOURNAL_WRITE, [&] { return std::string("AStoreObj(") + pObject->pcClassName() + ")"; });
  int32_t iIndex = 0;
  if (bObjectWritten(pObject, iIndex)) {
    WriteKindCount(OBJ_REF, iIndex);
    return;
  }
  StoreClass(pObject->pClassOf());
  AddWrittenObject(pObject);
  pObject->StoreObjData(*this);
}

void XAStream::StoreObjNoRef(XObject* pObject) {
  if (!pObject) FatalWriteError("XAStream::StoreObject : nothing to store");
  Journal(JOURNAL_WRITE, [&] { return std::string("AStoreObj(") + pObject->pcClassName() + ")"; });
  StoreClass(pObject->pClassOf());
  pObject->StoreObjData(*this);
}

void XAStream::StoreClass(XClass* pClass) {
  if (!pClass) FatalWriteError("XAStream::StoreClass : nothing to store");
  if (!pClass->AReader()) {
    const std::string s = std::string(pClass->pcName()) + "()->AReader() missing";
    FatalWriteError(s.c_str());
  }
  StoreClassPart(pClass);
}

void XAStream::WriteKindCount(uint16_t w2Kind, int32_t iValue) {
  switch (w2Kind) {
    case OBJ_CLASS:
      *this << "OBJ_CLASS " << static_cast<uint16_t>(iValue) << NewLine;
      break;
    case OBJ_CLASS_REF:
      *this << "OBJ_CLASS_REF " << iValue << NewLine;
      break;
    default:
      *this << "OBJ_REF " << iValue << NewLine;
      break;
  }
}

void XAStream::StoreDescription(XClass* pClass) { pClass->StoreObjData(*this); }

XObject* XAStream::ReadObj(const XClass* pExpected) { return ReadGuarded(pExpected, false); }

XObject* XAStream::ReadRecord(const XClass* pExpected, bool bOwned) {
  char acToken[32];
  ReadToken(acToken, sizeof acToken);
  const bool bClassRef = std::strcmp(acToken, PC_OBJ_CLASS_REF) == 0;
  if (bClassRef || std::strcmp(acToken, PC_OBJ_CLASS) == 0) {
    XClass* pClass = ReadClass(acToken, pExpected);
    const uint32_t w4Number = LogStreams::ulEntryNoCurrent();
    Journal(JOURNAL_READ, [&] {
      return std::string("AReadObj(") + pClass->pcName() + (bClassRef ? ", ClassRef, " : ", Class, ") + "SVers " +
             std::to_string(w2VersionOf(pClass)) + ")";
    });
    const XAReader pfnReader = pClass->AReader();
    if (!pfnReader) {
      LogStreams::Synch("AReadObj(no reader method : )");
      FatalError("no reader method");
    }
    const int32_t iIndex = iReadObjectCount() + 1;
    ObjectAnnounce();
    XObject* pObject = pfnReader(*this);
    ObjectAnnouncedCheck(pClass);
    pObject = ObjectFinish(pObject, pClass);
    ReadComplete(iIndex);
    Journal(JOURNAL_READ, [&] { return "        (finished " + std::to_string(w4Number) + ")"; });
    return pObject;
  }
  if (std::strcmp(acToken, PC_OBJ_REF) == 0) {
    int32_t iIndex = 0;
    *this >> iIndex;
    return BackReference(iIndex, pExpected, bOwned);
  }
  IllegalRecord(acToken);
}

void XAStream::IllegalRecord(const char* pcToken) {
  const std::string s = std::string("AReadObj(illegal case in object stream : ") + pcToken + ")";
  LogStreams::Synch(s.c_str());
  if (LogStreams::bIsOn(JOURNAL_READ)) {
    // The rest of the stream, character by character, up to its end.
    for (uint32_t i = 0;; ++i) {
      const char c = GetChar();
      if (c == C_EOF) break;
      const std::string sLine =
          "pos " + std::to_string(i) + "  byte " + std::to_string(static_cast<unsigned>(static_cast<unsigned char>(c)));
      LogStreams::Write(JOURNAL_READ, sLine.c_str());
    }
  }
  FatalError("illegal case in Object Stream");
}

XClass* XAStream::ReadClass(const char* pcKind, const XClass* pExpected) {
  const bool bClassRef = pcKind && std::strcmp(pcKind, PC_OBJ_CLASS_REF) == 0;
  return ReadClassPart(bClassRef, pExpected, "XAStream::ReadClass ");
}

int32_t XAStream::ReadIndexValue() {
  int32_t i = 0;
  *this >> i;
  return i;
}

uint16_t XAStream::ReadCountValue() {
  uint16_t w = 0;
  *this >> w;
  return w;
}

void XAStream::ReadClassDescription(char* pcName, uint32_t w4NameSize, uint16_t& rw2Version) {
  ReadToken(pcName, w4NameSize);
  *this >> rw2Version;
}

// ---------------------------------------------------------------- XAFStream

XAFStream::XAFStream(const char* pcPath, int iMode) : _File(pcPath, iMode) {}

XAFStream::~XAFStream() = default;

void XAFStream::Flush() { _File.FlushStream(); }

void XAFStream::PutChar(char c) { _File.WriteChar(c); }

void XAFStream::Write(const void* pData, uint32_t w4Count) { _File.WriteBytes(pData, w4Count); }

char XAFStream::GetChar() {
  char c = 0;
  _File.ReadChar(c);
  // Text files: a carriage return before a line feed is dropped.
  if (c == '\r' && _File.bTextMode() && !_File.bEof()) {
    char cNext = 0;
    _File.ReadChar(cNext);
    if (cNext == '\n') return '\n';
    _File.SeekG(-1, FStream::FS_CUR);
  }
  return c;
}

uint64_t XAFStream::w8RemainingInput() { return _File.w8RemainingBytes(); }
