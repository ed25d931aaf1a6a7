// Log memory: the store of the object images that the undo history keeps.
//
// A block is named by a 32-bit handle, never by a pointer, so that the store
// may move blocks out of the address space and back. Handle 0 names no block.
// A block begins with a 4-byte word holding its length in bytes (header
// included: the requested size plus 4, rounded up to a multiple of 4); the
// caller's data follows it.
//
// Blocks up to 4096 bytes (header included) are packed into pages of 4096
// bytes that live in a swap file in the temporary directory, 16 of them cached
// in memory; larger blocks go to the heap. A handle holds the page number in
// bits 10 to 31 and the block's offset in 4-byte words in bits 0 to 9; the
// offset 1023 marks a heap block, whose slot number stands in place of the
// page number.
//
// LogImageWriter and LogImageReader carry the heap content that an object owns
// (texts, buffers) into its image and back, behind the object's raw bytes:
// an object is never restored by copying pointers to heap memory it owns.
#pragma once

#include <cstddef>
#include <cstdint>

class Strg;

class LogMemHandle;
class XObject;

class LogMem {
 public:
  // A new block for w4Size bytes of data; the first call initialises the store.
  static uint32_t Alloc(uint32_t w4Size);
  // Frees the block; handle 0 is ignored.
  static void Free(uint32_t w4Handle);
  // Address of the block's data (behind the length word); null for handle 0
  // or a handle that names no block. Valid until the next log-memory call.
  static void* pAddress(uint32_t w4Handle);
  // The same for reading only: the page is not marked as written, so it
  // need not go back to the swap file when it leaves the cache.
  static const void* pReadAddress(uint32_t w4Handle);
  // Data size of the block (its length minus the length word, that is the
  // requested size rounded up to 4); 0 for handle 0 or an unknown handle.
  static uint32_t w4DataSize(uint32_t w4Handle);
  // Number of live blocks (diagnostics and tests).
  static uint32_t w4BlockCount();
  // Length of a block for a request of w4Size bytes.
  static constexpr uint32_t w4BlockLength(uint32_t w4Size) { return (w4Size + 7u) & ~3u; }

  static constexpr uint32_t PAGE_SIZE = 4096;
  static constexpr uint32_t CACHE_PAGES = 16;

  // Queries of the log-memory dialog.
  static uint64_t w8SwapFileSize();    // pages x 4096
  static uint32_t w4PageCount();
  static uint32_t w4FreePageCount();
  static uint32_t w4PageFaults();
  static uint32_t w4CacheSize() { return CACHE_PAGES * PAGE_SIZE; }
  static uint32_t w4PageLiveBlocks(uint32_t w4Page);
  static uint32_t w4PageBlocksHandedOut(uint32_t w4Page);
  static bool bPageIsCurrent(uint32_t w4Page);
  static bool bPageIsFree(uint32_t w4Page);
  static bool bPageIsCached(uint32_t w4Page);
  // Bytes used in the current page.
  static uint32_t w4CurrentPageUsed();
  // Path of the swap file (it is removed from the directory when it is made;
  // the name is kept for messages); empty before the first allocation.
  static const char* pcSwapFileName();
  // The object whose dependents are notified whenever a page becomes free or
  // a new current page is taken (made on first request, never destroyed).
  static XObject* pObserver();
  // Checks the cache list, the page descriptors and the free-page list; each
  // fault is shown as a warning. Returns the number of faults.
  static int iCheckConsistency();
  // The exit report line for a swap file of w8Bytes bytes and iFaults page
  // faults at the given time.
  static void ExitReportLine(char* pcOut, size_t nOut, uint64_t w8Bytes, uint32_t w4Faults,
                             int iYear, int iMonth, int iDay, int iHour, int iMinute);
};

// A 32-bit value naming a block of the log memory. Copying copies the name;
// the block is freed by whoever owns it (LogMem::Free or Free here).
class LogMemHandle {
 public:
  LogMemHandle() = default;
  // Allocates a block of w4Size bytes.
  explicit LogMemHandle(uint32_t w4Size) : _w4Handle(LogMem::Alloc(w4Size)) {}
  static LogMemHandle FromValue(uint32_t w4Handle) {
    LogMemHandle h;
    h._w4Handle = w4Handle;
    return h;
  }

  uint32_t w4Value() const { return _w4Handle; }
  bool bIsNull() const { return _w4Handle == 0; }
  // The block's data for writing; through a const handle for reading only.
  void* pAddress() { return LogMem::pAddress(_w4Handle); }
  const void* pAddress() const { return LogMem::pReadAddress(_w4Handle); }
  uint32_t w4DataSize() const { return LogMem::w4DataSize(_w4Handle); }
  // Frees the block and clears the handle.
  void Free() {
    LogMem::Free(_w4Handle);
    _w4Handle = 0;
  }
  bool operator==(const LogMemHandle& r) const { return _w4Handle == r._w4Handle; }

 private:
  uint32_t _w4Handle = 0;
};

// Appends owned content to an image block behind the object's raw bytes.
// Writing past the room the object announced is refused (nothing written,
// bOverflow set).
class LogImageWriter {
 public:
  LogImageWriter(void* pDest, uint32_t w4Room) : _pc(static_cast<char*>(pDest)), _w4Room(w4Room) {}
  void Write(const void* pData, uint32_t w4Size);
  void WriteU32(uint32_t w);
  // The text's length (4 bytes) and its characters, without terminator.
  void WriteStrg(const Strg& r);
  void WriteText(const char* pc, uint32_t w4Length);
  uint32_t w4Used() const { return _w4Used; }
  bool bOverflow() const { return _bOverflow; }
  // Image room that WriteStrg needs for the text.
  static uint32_t w4StrgSize(const Strg& r);

 private:
  char* _pc;
  uint32_t _w4Room;
  uint32_t _w4Used = 0;
  bool _bOverflow = false;
};

// Reads owned content back from an image block. Reading past the end gives
// zero bytes and sets bOverflow.
class LogImageReader {
 public:
  LogImageReader(const void* pSource, uint32_t w4Size)
      : _pc(static_cast<const char*>(pSource)), _w4Size(w4Size) {}
  void Read(void* pData, uint32_t w4Size);
  uint32_t w4ReadU32();
  // Restores a text whose record was overwritten byte for byte with the
  // image: a new buffer is made; the stale buffer pointer of the image is
  // neither read nor freed.
  void ReadStrgInto(Strg& r);
  uint32_t w4Used() const { return _w4Used; }
  bool bOverflow() const { return _bOverflow; }

 private:
  const char* _pc;
  uint32_t _w4Size;
  uint32_t _w4Used = 0;
  bool _bOverflow = false;
};
