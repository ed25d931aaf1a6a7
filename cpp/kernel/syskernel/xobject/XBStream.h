// XBStream: the binary object stream, the binary stream BStream plus the
// bookkeeping of XStream. Every value is a 4-byte big-endian word; records:
//   1 (OBJ_CLASS)      count, per class: counted name padded to 4, version
//   2 (OBJ_CLASS_REF)  class index
//   3 (OBJ_REF)        object index
// The concrete streams below join it with a medium: a file (XBFStream),
// memory (XBMStream), a packed file (XBZFStream) or a stream of a structured
// storage (XBStgStream).
#pragma once

#include <cstdint>
#include <string>

#include "kernel/syskernel/system/BStream.h"
#include "kernel/syskernel/system/FStream.h"
#include "kernel/syskernel/system/MStream.h"
#include "kernel/syskernel/xobject/XStream.h"
#include "kernel/syskernel/xobject/ZFStream.h"

class Storage;
class StgStream;

class XBStream : public BStream, public XStream {
 public:
  XBStream();
  ~XBStream() override;

  void StoreObjNoRef(XObject* pObject) override;
  void StoreObject(XObject* pObject) override;
  XObject* ReadObj(const XClass* pExpected) override;
  void StoreClass(XClass* pClass) override;
  // Reads the class part of a record whose kind has been read and returns
  // the object's class.
  XClass* ReadClass(uint16_t w2Kind, const XClass* pExpected);
  // The next 4-byte value without consuming it; here the fatal error "w4Peek
  // not supported".
  virtual uint32_t w4Peek();
  uint64_t w8RemainingInput() override { return w8Remaining(); }

  using BStream::operator<<;
  using BStream::operator>>;
  using BStream::Read;
  using BStream::Write;

 protected:
  XObject* ReadRecord(const XClass* pExpected, bool bOwned) override;
  int32_t ReadIndexValue() override;
  uint16_t ReadCountValue() override;
  void ReadClassDescription(char* pcName, uint32_t w4NameSize, uint16_t& rw2Version) override;
  void WriteKindCount(uint16_t w2Kind, int32_t iValue) override;
  void StoreDescription(XClass* pClass) override;
};

// Binary object stream on a file, opened with the caller's FStream mode flags
// plus the binary flag.
class XBFStream : public XBStream {
 public:
  XBFStream(const char* pcPath, int iMode);
  ~XBFStream() override;

  void WriteRaw(const void* p, uint32_t n) override;
  void ReadRaw(void* p, uint32_t n) override;
  void Flush() override;
  uint64_t w8Remaining() override;
  // Reads a 4-byte value and seeks back.
  uint32_t w4Peek() override;

  FStream& rFile() { return _File; }

 private:
  FStream _File;
};

// Binary object stream in memory: writes append to a growable buffer, reads
// take bytes from the read position; reading past the end is the
// end-of-buffer error of the memory stream.
class XBMStream : public XBStream, public MStream {
 public:
  explicit XBMStream(uint32_t w4Capacity = 0);
  ~XBMStream() override;

  // Replaces the contents by a copy of the bytes; the read position goes
  // to 0 (a stream to read given bytes from).
  void SetData(const void* pData, uint32_t w4Count);

  void WriteRaw(const void* p, uint32_t n) override;
  void ReadRaw(void* p, uint32_t n) override;
  void Flush() override;
  uint64_t w8Remaining() override;
  // Not supported here: the fatal error "w4Peek not supported".
  uint32_t w4Peek() override;
};

class XBStgStream;

// Binary object stream on a packed file (ZFStream). Mode 1 reads, mode 2
// writes. A packed file may stand in for a storage stream, which is then
// associated with it (not owned).
class XBZFStream : public XBStream, public ZFStream {
 public:
  // A file that cannot be opened is reported (message stack, file exception).
  XBZFStream(const char* pcPath, int iMode);
  ~XBZFStream() override;

  void WriteRaw(const void* p, uint32_t n) override;
  void ReadRaw(void* p, uint32_t n) override;
  // Flushes the packed file's current block.
  void Flush() override;
  // Reads a 4-byte value within the current block and sets the block
  // position back.
  uint32_t w4Peek() override;
  // A bound on the unpacked bytes still to come (ZFStream::w8RemainingBound).
  uint64_t w8Remaining() override { return w8RemainingBound(); }

  bool bInStorage() override { return _pStgStream != nullptr; }
  bool bPacked() override { return true; }
  void StgStreamSet(XBStgStream* pStgStream) { _pStgStream = pStgStream; }
  XBStgStream* pStgStream() const { return _pStgStream; }

  using XBStream::Read;
  using XBStream::Write;
  using XBStream::operator<<;
  using XBStream::operator>>;

 private:
  XBStgStream* _pStgStream = nullptr;
};

// Binary object stream on a stream of a structured storage. The storage
// stream stays open until it is released or the object stream is destroyed;
// Open reopens it by name.
class XBStgStream : public XBStream {
 public:
  // Opens or creates the named stream in the storage (the storage nodes:
  // mode 4113 with create flag 1 to create, 16 with 0 to read).
  XBStgStream(Storage& rStorage, const char* pcName, uint32_t w4Mode, int iCreate);
  ~XBStgStream() override;

  void WriteRaw(const void* p, uint32_t n) override;
  void ReadRaw(void* p, uint32_t n) override;
  // Writes out the pending bytes of the active storage stream and makes this
  // stream the active one.
  void Flush() override;
  // Reads a 4-byte value and seeks back.
  uint32_t w4Peek() override;
  bool bInStorage() override { return true; }
  // The storage stream's length less the read position (the length is
  // taken from the storage's element list once, and again after a write).
  uint64_t w8Remaining() override;

  // Commits the storage stream.
  void Commit();
  // Writes out pending bytes and releases the storage stream.
  void Release();
  // Opens the storage stream again (after Release).
  void Open(Storage& rStorage, const char* pcName, uint32_t w4Mode, int iCreate);
  bool bIsOpen() const;
  StgStream& rStgStream() { return *_pStgStream; }

 private:
  StgStream* _pStgStream;
  Storage* _pStorage;
  std::string _sName;
  uint64_t _w8Length = W8_UNKNOWN;  // stream length, W8_UNKNOWN until looked up
  bool _bLengthLooked = false;
  uint64_t _w8LookedAtWrites = 0;  // the storage stream's medium writes at the lookup
};
