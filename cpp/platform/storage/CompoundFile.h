// Compound files: the published Compound File Binary format of structured
// storage. A file holds a root storage; storages hold further storages and
// streams, each element named (at most 31 UTF-16 units, no '/', '\', ':' or
// '!'; names compare without regard to letter case, by the upper case of
// every UTF-16 unit: see NameCase.h).
//
// The operations follow the structured-storage functions the program was
// written against: result codes, open-mode flags, element types and the
// class and user-type stamps carry their standard values.
//
// A document is kept in memory while it is open: the tree of storages and
// streams is read from the file when it is opened (stream contents on first
// use) and written as a whole when the root storage is committed or closed.
// The file is written beside its final name, flushed to the medium and
// renamed over it, so a failed or interrupted write (even a power loss)
// leaves the old file whole; a temporary file left by a killed save is
// removed at the next save or open of the document. The directory of every
// storage is written as a balanced tree. Elements can be created, released and
// opened again (also for writing) as often as wanted while the root storage
// is open; once the root storage is closed, its remaining storages and
// streams answer STG_E_REVERTED.
//
// Within one process, a file open with a sharing mode that denies others is
// not opened a second time (STG_E_SHAREVIOLATION). Transacted mode is kept
// for the root storage only (changes reach the file on Commit; closing
// without Commit drops them); the storages inside a file always work
// directly. Not supported (STG_E_INVALIDFLAG): conversion, delete on
// release, priority, simple and no-scratch/no-snapshot modes.
//
// Not thread-safe: one thread uses a document at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform::storage {

using StgResult = int32_t;

constexpr bool bStgSucceeded(StgResult r) { return r >= 0; }
constexpr bool bStgFailed(StgResult r) { return r < 0; }

// Result codes.
inline constexpr StgResult STG_OK = 0;     // S_OK
inline constexpr StgResult STG_FALSE = 1;  // S_FALSE
inline constexpr StgResult STG_E_INVALIDFUNCTION = static_cast<StgResult>(0x80030001u);
inline constexpr StgResult STG_E_FILENOTFOUND = static_cast<StgResult>(0x80030002u);
inline constexpr StgResult STG_E_PATHNOTFOUND = static_cast<StgResult>(0x80030003u);
inline constexpr StgResult STG_E_TOOMANYOPENFILES = static_cast<StgResult>(0x80030004u);
inline constexpr StgResult STG_E_ACCESSDENIED = static_cast<StgResult>(0x80030005u);
inline constexpr StgResult STG_E_INVALIDHANDLE = static_cast<StgResult>(0x80030006u);
inline constexpr StgResult STG_E_INSUFFICIENTMEMORY = static_cast<StgResult>(0x80030008u);
inline constexpr StgResult STG_E_INVALIDPOINTER = static_cast<StgResult>(0x80030009u);
inline constexpr StgResult STG_E_NOMOREFILES = static_cast<StgResult>(0x80030012u);
inline constexpr StgResult STG_E_DISKISWRITEPROTECTED = static_cast<StgResult>(0x80030013u);
inline constexpr StgResult STG_E_SEEKERROR = static_cast<StgResult>(0x80030019u);
inline constexpr StgResult STG_E_WRITEFAULT = static_cast<StgResult>(0x8003001Du);
inline constexpr StgResult STG_E_READFAULT = static_cast<StgResult>(0x8003001Eu);
inline constexpr StgResult STG_E_SHAREVIOLATION = static_cast<StgResult>(0x80030020u);
inline constexpr StgResult STG_E_LOCKVIOLATION = static_cast<StgResult>(0x80030021u);
inline constexpr StgResult STG_E_FILEALREADYEXISTS = static_cast<StgResult>(0x80030050u);
inline constexpr StgResult STG_E_INVALIDPARAMETER = static_cast<StgResult>(0x80030057u);
inline constexpr StgResult STG_E_MEDIUMFULL = static_cast<StgResult>(0x80030070u);
inline constexpr StgResult STG_E_PROPSETMISMATCHED = static_cast<StgResult>(0x800300F0u);
inline constexpr StgResult STG_E_ABNORMALAPIEXIT = static_cast<StgResult>(0x800300FAu);
inline constexpr StgResult STG_E_INVALIDHEADER = static_cast<StgResult>(0x800300FBu);
inline constexpr StgResult STG_E_INVALIDNAME = static_cast<StgResult>(0x800300FCu);
inline constexpr StgResult STG_E_UNKNOWN = static_cast<StgResult>(0x800300FDu);
inline constexpr StgResult STG_E_UNIMPLEMENTEDFUNCTION = static_cast<StgResult>(0x800300FEu);
inline constexpr StgResult STG_E_INVALIDFLAG = static_cast<StgResult>(0x800300FFu);
inline constexpr StgResult STG_E_INUSE = static_cast<StgResult>(0x80030100u);
inline constexpr StgResult STG_E_NOTCURRENT = static_cast<StgResult>(0x80030101u);
inline constexpr StgResult STG_E_REVERTED = static_cast<StgResult>(0x80030102u);
inline constexpr StgResult STG_E_CANTSAVE = static_cast<StgResult>(0x80030103u);
inline constexpr StgResult STG_E_OLDFORMAT = static_cast<StgResult>(0x80030104u);
inline constexpr StgResult STG_E_OLDDLL = static_cast<StgResult>(0x80030105u);
inline constexpr StgResult STG_E_SHAREREQUIRED = static_cast<StgResult>(0x80030106u);
inline constexpr StgResult STG_E_NOTFILEBASEDSTORAGE = static_cast<StgResult>(0x80030107u);
inline constexpr StgResult STG_E_EXTANTMARSHALLINGS = static_cast<StgResult>(0x80030108u);
inline constexpr StgResult STG_E_DOCFILECORRUPT = static_cast<StgResult>(0x80030109u);
inline constexpr StgResult STG_E_BADBASEADDRESS = static_cast<StgResult>(0x80030110u);
inline constexpr StgResult STG_E_INCOMPLETE = static_cast<StgResult>(0x80030201u);
inline constexpr StgResult STG_E_TERMINATED = static_cast<StgResult>(0x80030202u);
inline constexpr StgResult STG_S_CONVERTED = 0x00030200;
inline constexpr StgResult STG_S_BLOCK = 0x00030201;
inline constexpr StgResult STG_S_RETRYNOW = 0x00030202;
inline constexpr StgResult STG_S_MONITORING = 0x00030203;

// Open-mode flags.
inline constexpr uint32_t STGM_READ = 0x0;
inline constexpr uint32_t STGM_WRITE = 0x1;
inline constexpr uint32_t STGM_READWRITE = 0x2;
inline constexpr uint32_t STGM_SHARE_DENY_NONE = 0x40;
inline constexpr uint32_t STGM_SHARE_DENY_READ = 0x30;
inline constexpr uint32_t STGM_SHARE_DENY_WRITE = 0x20;
inline constexpr uint32_t STGM_SHARE_EXCLUSIVE = 0x10;
inline constexpr uint32_t STGM_PRIORITY = 0x40000;
inline constexpr uint32_t STGM_CREATE = 0x1000;
inline constexpr uint32_t STGM_CONVERT = 0x20000;
inline constexpr uint32_t STGM_FAILIFTHERE = 0x0;
inline constexpr uint32_t STGM_DIRECT = 0x0;
inline constexpr uint32_t STGM_TRANSACTED = 0x10000;
inline constexpr uint32_t STGM_NOSCRATCH = 0x100000;
inline constexpr uint32_t STGM_NOSNAPSHOT = 0x200000;
inline constexpr uint32_t STGM_SIMPLE = 0x8000000;
inline constexpr uint32_t STGM_DIRECT_SWMR = 0x400000;
inline constexpr uint32_t STGM_DELETEONRELEASE = 0x4000000;

// Element types of ElementStat::iType.
inline constexpr int32_t STGTY_STORAGE = 1;
inline constexpr int32_t STGTY_STREAM = 2;

// Origins of CompoundStream::Seek.
inline constexpr int32_t STREAM_SEEK_SET = 0;
inline constexpr int32_t STREAM_SEEK_CUR = 1;
inline constexpr int32_t STREAM_SEEK_END = 2;

// A class identifier in the field layout of a GUID (stored little-endian).
struct ClassId {
  uint32_t w4Data1 = 0;
  uint16_t w2Data2 = 0;
  uint16_t w2Data3 = 0;
  uint8_t abData4[8] = {};

  friend bool operator==(const ClassId&, const ClassId&) = default;
};

// Statistics of an element (or of an open storage or stream).
struct ElementStat {
  std::u16string sName;  // element name; the program path for a root storage
  int32_t iType = 0;     // STGTY_STORAGE or STGTY_STREAM
  uint64_t w8Size = 0;   // stream length in bytes (0 for storages)
  ClassId clsid;         // class of a storage
  uint32_t w4Mode = 0;   // open mode (Stat of an open object only)
};

class CompoundStream;
class CompoundEnum;

class CompoundStorage {
 public:
  ~CompoundStorage();  // Close, result dropped
  CompoundStorage(const CompoundStorage&) = delete;
  CompoundStorage& operator=(const CompoundStorage&) = delete;

  // A new storage or stream in this storage. With STGM_CREATE an existing
  // element of the name is replaced (unless it is open: STG_E_ACCESSDENIED),
  // without it an existing name gives STG_E_FILEALREADYEXISTS.
  StgResult CreateStorage(std::u16string_view sName, uint32_t w4Mode, std::unique_ptr<CompoundStorage>& rpOut);
  StgResult CreateStream(std::u16string_view sName, uint32_t w4Mode, std::unique_ptr<CompoundStream>& rpOut);
  // An existing storage or stream of this storage: STG_E_FILENOTFOUND when
  // there is none of that name and kind, STG_E_ACCESSDENIED when it is open
  // already or more access is asked than this storage has.
  StgResult OpenStorage(std::u16string_view sName, uint32_t w4Mode, std::unique_ptr<CompoundStorage>& rpOut);
  StgResult OpenStream(std::u16string_view sName, uint32_t w4Mode, std::unique_ptr<CompoundStream>& rpOut);
  // The elements of this storage as they are now, in the order of the
  // format (shorter names first, then by upper-cased name).
  StgResult EnumElements(std::unique_ptr<CompoundEnum>& rpOut);
  // Sets the class of this storage.
  StgResult SetClass(const ClassId& rClsid);
  StgResult Stat(ElementStat& rStat) const;
  // Root storage: writes the document to its file. Other storages: nothing.
  StgResult Commit();
  // Releases this storage. For the root storage (not transacted) a changed
  // document is written first; the result is that of the write. A second
  // Close does nothing.
  StgResult Close();

  struct Impl;

 private:
  friend struct Access;
  explicit CompoundStorage(std::unique_ptr<Impl> pImpl);
  std::unique_ptr<Impl> _pImpl;
};

class CompoundStream {
 public:
  ~CompoundStream();
  CompoundStream(const CompoundStream&) = delete;
  CompoundStream& operator=(const CompoundStream&) = delete;

  // Reads up to n bytes at the position (fewer at the end: still STG_OK).
  StgResult Read(void* pBuffer, uint32_t n, uint32_t* pw4Read);
  // Writes n bytes at the position, growing the stream as needed.
  // STG_E_MEDIUMFULL when the document would no longer fit the volume its
  // file lies on.
  StgResult Write(const void* pData, uint32_t n, uint32_t* pw4Written);
  // Moves the position; a position before the start is STG_E_INVALIDFUNCTION.
  StgResult Seek(int64_t lMove, int32_t iOrigin, uint64_t* pw8NewPosition);
  StgResult SetSize(uint64_t w8Size);
  // Nothing to do: streams work directly on their document.
  StgResult Commit();
  StgResult Stat(ElementStat& rStat) const;
  void Close();

  struct Impl;

 private:
  friend struct Access;
  explicit CompoundStream(std::unique_ptr<Impl> pImpl);
  std::unique_ptr<Impl> _pImpl;
};

class CompoundEnum {
 public:
  ~CompoundEnum();
  CompoundEnum(const CompoundEnum&) = delete;
  CompoundEnum& operator=(const CompoundEnum&) = delete;

  // The next element: STG_OK, or STG_FALSE after the last one.
  StgResult Next(ElementStat& rStat);
  StgResult Reset();

  struct Impl;

 private:
  friend struct Access;
  explicit CompoundEnum(std::unique_ptr<Impl> pImpl);
  std::unique_ptr<Impl> _pImpl;
};

// A new compound file at the path (a program path: code page 1252, '/' or
// '\'). Without STGM_CREATE an existing file gives STG_E_FILEALREADYEXISTS;
// with it the file is replaced when the document is written. A file that
// does not exist yet is written empty at once.
StgResult StgCreateDocfile(const char* pcPath, uint32_t w4Mode, std::unique_ptr<CompoundStorage>& rpOut);
// The root storage of an existing compound file. A file without the
// compound-file signature gives STG_E_FILEALREADYEXISTS, a damaged one
// STG_E_DOCFILECORRUPT.
StgResult StgOpenStorage(const char* pcPath, uint32_t w4Mode, std::unique_ptr<CompoundStorage>& rpOut);
// STG_OK when the file begins with the compound-file signature, STG_FALSE
// when not, STG_E_FILENOTFOUND (or another failure) when it cannot be read.
StgResult StgIsStorageFile(const char* pcPath);

// Class and user-type stamps of a storage. The class is the storage's own;
// the user type and its clipboard format (0: none) live in the storage's
// stream "\001CompObj" in the published CompObj layout. Reading gives
// STG_E_FILENOTFOUND when the storage has no such stream; a user type that
// is not there reads as the empty text.
StgResult WriteClassStg(CompoundStorage& rStorage, const ClassId& rClsid);
StgResult ReadClassStg(CompoundStorage& rStorage, ClassId& rClsid);
StgResult WriteFmtUserTypeStg(CompoundStorage& rStorage, uint16_t w2ClipFormat, std::u16string_view sUserType);
StgResult ReadFmtUserTypeStg(CompoundStorage& rStorage, uint16_t& rw2ClipFormat, std::u16string& rsUserType);

// The bytes of a CompObj stream (header, ANSI user type in code page 1252,
// clipboard format, the Unicode marker and the Unicode user type) and their
// reading (the Unicode user type wins when present). Reading gives
// STG_E_DOCFILECORRUPT for a record cut short.
std::string CompObjEncode(const ClassId& rClsid, uint16_t w2ClipFormat, std::u16string_view sUserType);
StgResult CompObjDecode(std::string_view sBytes, uint16_t& rw2ClipFormat, std::u16string& rsUserType);

// Tests: the largest total stream size a document may reach before writes
// give STG_E_MEDIUMFULL (0: only the free space of the volume counts).
void SetMediumLimitForTests(uint64_t w8Bytes);
// Tests: a function called while a document is saved, after its temporary
// file is complete and before it replaces the document (null: none).
void SetBeforeRenameHookForTests(void (*pf)());

}  // namespace platform::storage
