// XAStream: the text object stream, the text stream AStream plus the
// bookkeeping of XStream. Records are tokens and numbers, one item per line:
//   "OBJ_CLASS " n, then per class "Name version"
//   "OBJ_CLASS_REF " index
//   "OBJ_REF " index
// XAFStream is the text object stream on a file.
#pragma once

#include <cstdint>

#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/FStream.h"
#include "kernel/syskernel/xobject/XStream.h"

class XAStream : public AStream, public XStream {
 public:
  XAStream();
  ~XAStream() override;

  void StoreObjNoRef(XObject* pObject) override;
  void StoreObject(XObject* pObject) override;
  void StoreObj(XObject* pObject) { StoreObject(pObject); }
  XObject* ReadObj(const XClass* pExpected) override;
  void StoreClass(XClass* pClass) override;
  // Reads the class part of a record whose kind token has been read
  // ("OBJ_CLASS" or "OBJ_CLASS_REF") and returns the object's class.
  XClass* ReadClass(const char* pcKind, const XClass* pExpected);

  using AStream::operator<<;
  using AStream::operator>>;
  using AStream::Read;
  using AStream::Write;

 protected:
  XObject* ReadRecord(const XClass* pExpected, bool bOwned) override;
  int32_t ReadIndexValue() override;
  uint16_t ReadCountValue() override;
  void ReadClassDescription(char* pcName, uint32_t w4NameSize, uint16_t& rw2Version) override;
  void WriteKindCount(uint16_t w2Kind, int32_t iValue) override;
  void StoreDescription(XClass* pClass) override;

 private:
  // Journals an illegal record token (and, when the read journal is on, the
  // rest of the stream) and raises the fatal error.
  [[noreturn]] void IllegalRecord(const char* pcToken);
};

// Text object stream on a file, opened with the caller's FStream mode flags.
class XAFStream : public XAStream {
 public:
  XAFStream(const char* pcPath, int iMode);
  ~XAFStream() override;

  void Flush() override;
  void PutChar(char c) override;
  void Write(const void* pData, uint32_t w4Count) override;
  // At the end of the file: character 26, no error.
  char GetChar() override;
  uint64_t w8RemainingInput() override;
  using XAStream::Write;

  FStream& rFile() { return _File; }

 private:
  FStream _File;
};
