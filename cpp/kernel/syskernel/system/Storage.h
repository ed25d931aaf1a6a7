// Structured storage: the program's compound-document files.
//
// A Storage is the root storage of a file or a sub-storage inside another
// storage. Every storage the program creates is stamped with the program's
// class id and a user type of three lines (application name, type name,
// version, each ended by a line feed) together with a clipboard format.
// StgStream is a stream inside a storage with a write buffer of 1024 bytes;
// at most one stream has pending bytes, the current one. StorageIterator
// walks the elements of a storage.
//
// Failures push the name of the storage error code and the operation's
// message on the message stack and raise the file kind of the program
// exception. The texts "illegal filename!", "illegal filetype!" and "file not
// found" are thrown as plain character pointers.
//
// A root storage keeps its document in memory and writes the file when it is
// committed or destroyed; a failed write is reported (Commit raises the file
// exception; the destructor, which cannot raise, pushes the report and shows
// it unless an exception is on its way).
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/syskernel/system/FileName.h"
#include "kernel/syskernel/system/LinkList.h"
#include "kernel/syskernel/system/Strg.h"

class FileType;
class ApplicVersion;
class MsgConst;
class StgStream;

namespace platform::storage {
class CompoundStorage;
class CompoundStream;
class CompoundEnum;
}  // namespace platform::storage

extern MsgConst ErrStgCode;        // "error code '#s#'"
extern MsgConst ErrStgFileOpen;    // "can't open storage on file '#s#'"
extern MsgConst ErrStgFileCommit;  // "can't commit storage on file '#s#'"
extern MsgConst ErrStgStrCommit;   // "stream commit error on file #s#"
extern MsgConst ErrStgStrRead;     // "stream read error"
extern MsgConst ErrStgStrSeek;     // "stream seek error"
extern MsgConst ErrStgStrWrite;    // "stream write error"

// Open modes of storages and streams (the structured-storage flags).
enum StorageMode : uint32_t {
  STG_MODE_READ = 0x0,
  STG_MODE_WRITE = 0x1,
  STG_MODE_READWRITE = 0x2,
  STG_MODE_SHARE_DENY_NONE = 0x40,
  STG_MODE_SHARE_DENY_READ = 0x30,
  STG_MODE_SHARE_DENY_WRITE = 0x20,
  STG_MODE_SHARE_EXCLUSIVE = 0x10,
  STG_MODE_CREATE = 0x1000,
  STG_MODE_TRANSACTED = 0x10000,
};

// The class id written into every storage the program creates.
struct StorageClassId {
  uint32_t w4Data1;
  uint16_t w2Data2;
  uint16_t w2Data3;
  uint8_t abData4[8];
};
inline constexpr StorageClassId STORAGE_CLASS_ID = {
    0x0FF9E4D0, 0x4E5A, 0x11D4, {0x98, 0x1D, 0x00, 0x60, 0x08, 0x0B, 0x6B, 0x72}};
// A user type with this text carries no type name or version.
inline constexpr const char* STORAGE_USER_TYPE_PLAIN = "Vexel++ Structured Storage 1.0";

class Storage : public Link {
 public:
  // Root storage of the file at the path: created (with the type name and
  // version text of the file type registered for the extension) or opened.
  Storage(const char* pcPath, uint32_t w4Mode, int iCreate, uint16_t w2ClipFormat = 0);
  // Sub-storage of the name in the parent, created or opened; its version is
  // the text of the version record ("major.minor"), empty without one.
  Storage(Storage& rParent, const char* pcName, uint32_t w4Mode, int iCreate, const char* pcTypeName,
          const ApplicVersion* pVersion, uint16_t w2ClipFormat = 0);
  // Writes pending bytes of the current stream and releases the storage; a
  // root storage writes its file.
  ~Storage() override;
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;

  virtual void Dump(const char* pcTitle = nullptr) const;

  // Creates or opens a stream of this storage into the stream object.
  void OpenStream(StgStream& rStream, const char* pcName, uint32_t w4Mode, int iCreate);
  // 1 when a sub-storage of the name can be opened with the mode, else 0.
  int bStorageExists(const char* pcName, uint32_t w4Mode);
  // Root storage: writes the document to its file now (nothing for a
  // sub-storage or a read-only file). A failure pushes the error code and
  // ErrStgFileCommit and raises the file exception (detail 1).
  void Commit();

  // The version of a document file from its user type: the third line when
  // the second begins with "Vexel ++", else (or when anything fails) 0.0.
  static ApplicVersion FileVersion(const FileName& rFile);

  const FileName& rFileName() const { return _FileName; }
  FileType* pFileType() const { return _pFileType; }
  const Strg& rTypeName() const { return _sTypeName; }
  const Strg& rVersion() const { return _sVersion; }
  uint16_t w2ClipFormat() const { return _w2ClipFormat; }
  bool bIsOpen() const { return _pStorage != nullptr; }
  platform::storage::CompoundStorage* pCompound() const { return _pStorage; }

 private:
  friend class StgStream;

  FileName _FileName;
  platform::storage::CompoundStorage* _pStorage = nullptr;
  FileType* _pFileType = nullptr;
  Strg _sTypeName;
  Strg _sVersion;
  uint16_t _w2ClipFormat = 0;
  std::vector<StgStream*> _aStreams;  // streams open in this storage

  void UserTypeWrite();
  void UserTypeRead();
};

class StgStream {
 public:
  static constexpr uint32_t W4_BUFFER = 1024;

  StgStream() = default;
  StgStream(Storage& rStorage, const char* pcName, uint32_t w4Mode, int iCreate);
  // Writes the current stream's pending bytes, clears the current stream and
  // releases the stream.
  virtual ~StgStream();
  StgStream(const StgStream&) = delete;
  StgStream& operator=(const StgStream&) = delete;

  virtual void Dump(const char* pcTitle = nullptr) const;

  void Open(Storage& rStorage, const char* pcName, uint32_t w4Mode, int iCreate);
  // Buffered write.
  void Write(const void* pData, uint32_t n);
  // Exactly n bytes; fewer is a read error.
  void Read(void* pBuffer, uint32_t n);
  // Absolute position from the start.
  void Seek(uint32_t w4Position);
  uint32_t Tell();
  // Writes the current stream's pending bytes and makes this stream current.
  void MakeCurrent();
  void Commit();
  // Writes the current stream's pending bytes, clears the current stream,
  // releases the stream and forgets the storage.
  void Close();

  bool bIsOpen() const { return _pStream != nullptr; }
  Storage* pStorage() const { return _pStorage; }
  uint32_t w4Pending() const { return static_cast<uint32_t>(_pbPut - _abBuffer); }
  // Bytes handed to the medium so far (a stream's stored length can only
  // have changed when this changed).
  uint64_t w8MediumWrites() const { return _w8MediumWrites; }

  // The write buffer lent to a binary stream's operators (BStream::LendPut):
  // the next byte goes to *ppbPutLent() while it is below *ppbPutEndLent().
  // There is room only while this stream is the current one and holds no
  // bytes read ahead; otherwise the operators call Write.
  uint8_t** ppbPutLent() { return &_pbPut; }
  uint8_t* const* ppbPutEndLent() { return &_pbPutEnd; }
  // The bytes read ahead, lent the same way (BStream::LendGet): bytes
  // [*pw4ReadPosLent(), *pw4ReadEndLent()) of *ppbReadLent() come next.
  uint8_t* const* ppbReadLent() { return &_pbRead; }
  uint32_t* pw4ReadPosLent() { return &_w4ReadPos; }
  const uint32_t* pw4ReadEndLent() { return &_w4ReadEnd; }

  // Writes that fail for a full medium are dropped (and remembered) while
  // the tolerance is set; setting it clears the medium-full flag.
  static void SetMediumFullTolerance(int iFlag);
  static int bMediumFull();
  // The stream with pending bytes, or null.
  static StgStream* pCurrent();

 private:
  friend class Storage;

  Storage* _pStorage = nullptr;
  platform::storage::CompoundStream* _pStream = nullptr;
  uint8_t _abBuffer[W4_BUFFER] = {};
  // Pending bytes: [_abBuffer, _pbPut); the room lent ends at _pbPutEnd.
  uint8_t* _pbPut = _abBuffer;
  uint8_t* _pbPutEnd = _abBuffer;
  uint64_t _w8MediumWrites = 0;
  // Bytes read ahead of the caller: [_w4ReadPos, _w4ReadEnd) of _vRead are
  // the stream's next bytes (the medium's position is past them).
  static constexpr uint32_t W4_READ_AHEAD = 64 * 1024;
  std::vector<uint8_t> _vRead;
  uint8_t* _pbRead = nullptr;  // _vRead's block
  uint32_t _w4ReadPos = 0;
  uint32_t _w4ReadEnd = 0;

  // Writes the pending bytes of the current stream (whichever it is).
  static void FlushCurrent();
  // Makes the stream (or none) the current one: the old one's room ends,
  // the new one gets the room of its buffer.
  static void CurrentSet(StgStream* p);
  void RoomGrant();
  void WriteDirect(const void* pData, uint32_t n);
  void Release();
  // Reads exactly n bytes from the medium (fewer is a read error).
  void ReadDirect(void* pBuffer, uint32_t n);
  // Gives up the bytes read ahead, moving the medium back to the caller's
  // position when some were left.
  void ReadAheadDrop();
};

class StorageIterator {
 public:
  enum Kind { KIND_OTHER = 0, KIND_STORAGE = 1, KIND_STREAM = 2, KIND_END = 3 };

  explicit StorageIterator(Storage& rStorage);
  ~StorageIterator();
  StorageIterator(const StorageIterator&) = delete;
  StorageIterator& operator=(const StorageIterator&) = delete;

  // Moves to the next element (nothing at the end).
  void Next();
  bool bAtEnd() const { return _eKind == KIND_OTHER || _eKind == KIND_END; }
  Kind eKind() const { return _eKind; }
  const Strg& rName() const { return _sName; }
  // The type name (second user-type line) of the current element opened as
  // a sub-storage; empty when anything fails.
  Strg sElementTypeName() const;

 private:
  Storage* _pStorage;
  platform::storage::CompoundEnum* _pEnum = nullptr;
  Kind _eKind = KIND_OTHER;
  Strg _sName;

  void MoveOn();
};
