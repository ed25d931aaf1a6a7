#include "kernel/syskernel/xobject/LogMem.h"

#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "kernel/syskernel/system/MsgBox.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/xobject/XObject.h"
#include "platform/heap/HeapKeeper.h"
#include "platform/os/FileIo.h"
#include "platform/os/Process.h"

MSG_CONST(ErrLogMemSwapFileOpen, "Can't open swap file\n#s#");
MSG_CONST(ErrLogMemSwapFileWrite, "Write error on swap file\n#s#\nPlease check free space on disk!");
MSG_CONST(ErrLogMemSwapFileRead, "Read error on swap file\n#s#");

namespace {

constexpr uint32_t PAGE = LogMem::PAGE_SIZE;
constexpr uint32_t NCACHE = LogMem::CACHE_PAGES;
constexpr uint32_t LARGE = 1023;  // offset value of a heap block

struct PageDesc {
  uint32_t w4Live = 0;     // blocks not yet freed
  uint32_t w4Handed = 0;   // blocks handed out since the page was last empty
  uint32_t w4Cache = 0;    // cache entry holding the page, 0 = not in memory
  uint32_t w4Next = 0;     // next page of the free-page list (entry 0: head)
  uint32_t w4Free = 0;     // 1 = holds no blocks; never written nor read
};

struct CacheEntry {
  char* pcCache = nullptr;  // page buffer (none in entry 0)
  uint32_t w4Next = 0;
  uint32_t w4Prev = 0;
  uint32_t w4FilePage = 0;  // page held, 0 = none
  bool bDirty = false;      // written since it was read from the file
};

struct Store {
  bool bInit = false;
  int iFd = -1;
  std::string sSwapName;
  std::string sTempDir;  // where the swap file and the exit report go
  std::vector<PageDesc> vDesc;      // indexed by page number
  CacheEntry aCache[NCACHE + 1];    // entry 0: head of the LRU ring
  std::vector<void*> vLarge;        // heap blocks, null = free slot
  uint32_t w4LargeFree = 0;         // no slot below it is free
  uint32_t w4Current = 0;           // page taking small blocks
  uint32_t w4Used = 0;              // bytes used in it
  uint32_t w4Pages = 0;             // pages in the swap file
  uint32_t w4FreePages = 0;
  uint32_t w4Faults = 0;
  uint32_t w4Blocks = 0;            // live blocks (pages and heap)
  XObject* pObserver = nullptr;     // made on first request
};

Store& rStore() {
  static Store* s_pStore = new Store;  // lives to the end of the process
  return *s_pStore;
}

// Swap file I/O failures would leave the undo history with pages that do not
// hold what was written; restoring them would overwrite live objects. They
// end the program instead.
[[noreturn]] void SwapFileFatal(const MsgConst& rMsg) {
  ErrorMessage(rMsg, rStore().sSwapName.c_str());
  platform::os::ProcessAbort();
}

void PageWrite(uint32_t w4Page, const char* pc) {
  Store& r = rStore();
  if (platform::os::FileSeek(r.iFd, int64_t{w4Page - 1} * PAGE, SEEK_SET) < 0 ||
      platform::os::FileWrite(r.iFd, pc, PAGE) != PAGE)
    SwapFileFatal(ErrLogMemSwapFileWrite);
}

void PageRead(uint32_t w4Page, char* pc) {
  Store& r = rStore();
  if (platform::os::FileSeek(r.iFd, int64_t{w4Page - 1} * PAGE, SEEK_SET) < 0 ||
      platform::os::FileRead(r.iFd, pc, PAGE) != PAGE)
    SwapFileFatal(ErrLogMemSwapFileRead);
}

// Brings the page into the cache (most recently used) and returns its buffer;
// bWrite marks it as written. A page is written back to the file when it
// leaves the cache only if it was written since it was read: otherwise the
// file holds the same bytes already.
char* pcFaultIn(uint32_t w4Page, bool bWrite) {
  Store& r = rStore();
  PageDesc& d = r.vDesc[w4Page];
  uint32_t w4Slot = d.w4Cache;
  if (w4Slot == 0) {
    ++r.w4Faults;
    w4Slot = r.aCache[0].w4Prev;  // least recently used
    CacheEntry& e = r.aCache[w4Slot];
    if (e.w4FilePage) {
      PageDesc& dOld = r.vDesc[e.w4FilePage];
      if (!dOld.w4Free && e.bDirty) PageWrite(e.w4FilePage, e.pcCache);
      dOld.w4Cache = 0;
    }
    if (!d.w4Free) PageRead(w4Page, e.pcCache);
    d.w4Cache = w4Slot;
    e.w4FilePage = w4Page;
    // A free page was not read: what the buffer holds must reach the file
    // once the page is taken again.
    e.bDirty = d.w4Free != 0;
  }
  if (bWrite) r.aCache[w4Slot].bDirty = true;
  // Move the entry to the front of the ring.
  CacheEntry* a = r.aCache;
  a[a[w4Slot].w4Prev].w4Next = a[w4Slot].w4Next;
  a[a[w4Slot].w4Next].w4Prev = a[w4Slot].w4Prev;
  a[w4Slot].w4Next = a[0].w4Next;
  a[w4Slot].w4Prev = 0;
  a[a[0].w4Next].w4Prev = w4Slot;
  a[0].w4Next = w4Slot;
  return a[w4Slot].pcCache;
}

void ExitReport();

void NotifyObserver() {
  if (XObject* p = rStore().pObserver) p->NotifyDependents(nullptr);
}

void OpenSwapFile() {
  Store& r = rStore();
  std::string sDir = platform::os::TempDirectory();
  if (sDir.empty()) {
    platform::os::CurrentDirectory(sDir);
    if (!sDir.empty() && sDir.back() != '/') sDir += '/';
  }
  r.sTempDir = sDir;
  int iFailures = 0;
  for (int i = 0; i < 100000; ++i) {
    char ac[32];
    std::snprintf(ac, sizeof ac, "log%05d.tmp", i);
    r.sSwapName = sDir + ac;
    if (platform::os::FileAccess(r.sSwapName.c_str(), 0) == 0) continue;  // name in use
    // Created exclusively, for the owner only, and removed from the directory
    // at once: the file lives while it is open and vanishes with the process.
    r.iFd = platform::os::FileOpen(r.sSwapName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_TRUNC, 0600);
    if (r.iFd >= 0) {
      platform::os::FileUnlink(r.sSwapName.c_str());
      return;
    }
    if (++iFailures >= 11) break;
  }
  SwapFileFatal(ErrLogMemSwapFileOpen);
}

void Init() {
  Store& r = rStore();
  if (r.bInit) return;
  r.bInit = true;
  r.vDesc.resize(1025);
  r.vLarge.resize(1025, nullptr);
  for (uint32_t i = 0; i <= NCACHE; ++i) {
    r.aCache[i].w4Next = (i + 1) % (NCACHE + 1);
    r.aCache[i].w4Prev = (i + NCACHE) % (NCACHE + 1);
    if (i) r.aCache[i].pcCache = static_cast<char*>(MemMalloc(PAGE));
  }
  OpenSwapFile();
  std::atexit(ExitReport);
}

// Takes a new current page: a freed one, else one appended to the file.
void NewCurrentPage() {
  Store& r = rStore();
  // An emptied current page goes to the free list rather than being lost.
  if (r.w4Current && r.vDesc[r.w4Current].w4Live == 0 && !r.vDesc[r.w4Current].w4Free) {
    PageDesc& d = r.vDesc[r.w4Current];
    d.w4Free = 1;
    d.w4Next = r.vDesc[0].w4Next;
    r.vDesc[0].w4Next = r.w4Current;
    ++r.w4FreePages;
  }
  uint32_t w4Page = r.vDesc[0].w4Next;
  if (w4Page) {
    r.vDesc[0].w4Next = r.vDesc[w4Page].w4Next;
    r.vDesc[w4Page].w4Next = 0;
    r.vDesc[w4Page].w4Free = 0;
    --r.w4FreePages;
  } else {
    static const char s_acZero[PAGE] = {};
    w4Page = r.w4Pages + 1;
    if (w4Page >= (1u << 22)) SwapFileFatal(ErrLogMemSwapFileWrite);
    PageWrite(w4Page, s_acZero);
    r.w4Pages = w4Page;
    if (r.vDesc.size() <= w4Page) r.vDesc.resize(r.vDesc.size() + 256);
    pcFaultIn(w4Page, false);
  }
  r.w4Current = w4Page;
  r.w4Used = 0;
  NotifyObserver();
}

// Block header of a handle, null when the handle names no live block.
uint32_t* pBlockOf(uint32_t w4Handle, bool bWrite) {
  Store& r = rStore();
  if (w4Handle == 0 || !r.bInit) return nullptr;
  const uint32_t w4Page = w4Handle >> 10;
  const uint32_t w4Off = w4Handle & 1023u;
  if (w4Off == LARGE) {
    if (w4Page >= r.vLarge.size()) return nullptr;
    return static_cast<uint32_t*>(r.vLarge[w4Page]);
  }
  if (w4Page == 0 || w4Page > r.w4Pages) return nullptr;
  const PageDesc& d = r.vDesc[w4Page];
  if (d.w4Free || d.w4Live == 0) return nullptr;
  uint32_t* pBlock = reinterpret_cast<uint32_t*>(pcFaultIn(w4Page, bWrite) + w4Off * 4);
  if (pBlock[0] < 4 || w4Off * 4 + pBlock[0] > PAGE) return nullptr;
  return pBlock;
}

void ExitReport() {
  Store& r = rStore();
  const std::string sPath = r.sTempDir + "logmem.inf";
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char ac[160];
  LogMem::ExitReportLine(ac, sizeof ac, uint64_t{r.w4Pages} * PAGE, r.w4Faults, tm.tm_year + 1900,
                         tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min);
  const int iFd = platform::os::FileOpen(sPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (iFd < 0) return;
  platform::os::FileWrite(iFd, ac, std::strlen(ac));
  platform::os::FileClose(iFd);
}

}  // namespace

uint32_t LogMem::Alloc(uint32_t w4Size) {
  if (w4Size > UINT32_MAX - 8) return 0;
  Init();
  Store& r = rStore();
  const uint32_t w4Length = w4BlockLength(w4Size);
  uint32_t w4Handle;
  uint32_t* pBlock;
  if (w4Length > PAGE) {
    pBlock = static_cast<uint32_t*>(MemMalloc(w4Length));
    if (!pBlock) return 0;
    // The first free slot; the search starts at the lowest slot that may be
    // free, so it does not pass the slots in use again and again.
    uint32_t w4Slot = r.w4LargeFree;
    while (w4Slot < r.vLarge.size() && r.vLarge[w4Slot]) ++w4Slot;
    if (w4Slot == r.vLarge.size()) {
      if (w4Slot >= (1u << 22)) {
        MemFree(pBlock);
        return 0;
      }
      r.vLarge.resize(r.vLarge.size() + 256, nullptr);
    }
    r.vLarge[w4Slot] = pBlock;
    r.w4LargeFree = w4Slot + 1;
    w4Handle = (w4Slot << 10) | LARGE;
  } else {
    if (r.w4Current == 0 || r.w4Used + w4Length >= PAGE) NewCurrentPage();
    char* pcPage = pcFaultIn(r.w4Current, true);
    pBlock = reinterpret_cast<uint32_t*>(pcPage + r.w4Used);
    w4Handle = (r.w4Current << 10) | (r.w4Used / 4);
    r.w4Used += w4Length;
    ++r.vDesc[r.w4Current].w4Live;
    ++r.vDesc[r.w4Current].w4Handed;
  }
  std::memset(pBlock, 0, w4Length);
  pBlock[0] = w4Length;
  ++r.w4Blocks;
  return w4Handle;
}

void LogMem::Free(uint32_t w4Handle) {
  uint32_t* pBlock = pBlockOf(w4Handle, true);
  if (!pBlock) return;
  Store& r = rStore();
  const uint32_t w4Page = w4Handle >> 10;
  --r.w4Blocks;
  if ((w4Handle & 1023u) == LARGE) {
    MemFree(r.vLarge[w4Page]);
    r.vLarge[w4Page] = nullptr;
    if (w4Page < r.w4LargeFree) r.w4LargeFree = w4Page;
    return;
  }
  pBlock[0] = 0;  // a freed block names no block any more
  PageDesc& d = r.vDesc[w4Page];
  if (--d.w4Live) return;
  d.w4Handed = 0;
  if (w4Page == r.w4Current) {
    r.w4Used = 0;
  } else {
    d.w4Free = 1;
    d.w4Next = r.vDesc[0].w4Next;
    r.vDesc[0].w4Next = w4Page;
    ++r.w4FreePages;
    NotifyObserver();
  }
}

void* LogMem::pAddress(uint32_t w4Handle) {
  uint32_t* pBlock = pBlockOf(w4Handle, true);
  return pBlock ? pBlock + 1 : nullptr;
}

const void* LogMem::pReadAddress(uint32_t w4Handle) {
  const uint32_t* pBlock = pBlockOf(w4Handle, false);
  return pBlock ? pBlock + 1 : nullptr;
}

uint32_t LogMem::w4DataSize(uint32_t w4Handle) {
  uint32_t* pBlock = pBlockOf(w4Handle, false);
  return pBlock ? pBlock[0] - 4 : 0;
}

XObject* LogMem::pObserver() {
  Store& r = rStore();
  if (!r.pObserver) r.pObserver = new XObject(XObject::ClassObj());
  return r.pObserver;
}

uint32_t LogMem::w4BlockCount() { return rStore().w4Blocks; }
uint64_t LogMem::w8SwapFileSize() { return uint64_t{rStore().w4Pages} * PAGE; }
uint32_t LogMem::w4PageCount() { return rStore().w4Pages; }
uint32_t LogMem::w4FreePageCount() { return rStore().w4FreePages; }
uint32_t LogMem::w4PageFaults() { return rStore().w4Faults; }
uint32_t LogMem::w4CurrentPageUsed() { return rStore().w4Used; }
const char* LogMem::pcSwapFileName() { return rStore().sSwapName.c_str(); }

static const PageDesc* pDescOf(uint32_t w4Page) {
  Store& r = rStore();
  return (w4Page == 0 || w4Page > r.w4Pages) ? nullptr : &r.vDesc[w4Page];
}

uint32_t LogMem::w4PageLiveBlocks(uint32_t w4Page) {
  const PageDesc* p = pDescOf(w4Page);
  return p ? p->w4Live : 0;
}
uint32_t LogMem::w4PageBlocksHandedOut(uint32_t w4Page) {
  const PageDesc* p = pDescOf(w4Page);
  return p ? p->w4Handed : 0;
}
bool LogMem::bPageIsCurrent(uint32_t w4Page) { return w4Page && w4Page == rStore().w4Current; }
bool LogMem::bPageIsFree(uint32_t w4Page) {
  const PageDesc* p = pDescOf(w4Page);
  return p && p->w4Free;
}
bool LogMem::bPageIsCached(uint32_t w4Page) {
  const PageDesc* p = pDescOf(w4Page);
  return p && p->w4Cache;
}

int LogMem::iCheckConsistency() {
  Store& r = rStore();
  if (!r.bInit) return 0;
  int iFaults = 0;
  auto warn = [&](const std::string& s) {
    WarningMessage("#s#", s.c_str());
    ++iFaults;
  };
  const CacheEntry* a = r.aCache;
  uint32_t w4 = 0;
  uint32_t n = 0;
  do {
    const uint32_t w4Next = a[w4].w4Next;
    if (w4Next > NCACHE || a[w4Next].w4Prev != w4) {
      warn("Cache " + std::to_string(w4) + ": prev/next do not match");
      break;
    }
    w4 = w4Next;
    if (w4 == 0) break;
    if (!a[w4].pcCache) warn("Cache " + std::to_string(w4) + ": _pCache is NULL");
  } while (++n <= NCACHE);
  if (n < NCACHE) warn("Cache : List to short");
  else if (w4 != 0) warn("Cache : List not closed");
  if (a[0].pcCache) warn("Cache : _pPages->_pCache != NULL");
  if (a[0].w4FilePage) warn("Cache : _pPages->_wFilePage != 0");
  uint32_t w4Flagged = 0, w4EmptyUnflagged = 0;
  for (uint32_t p = 1; p <= r.w4Pages; ++p) {
    const PageDesc& d = r.vDesc[p];
    if (d.w4Cache && (d.w4Cache > NCACHE || a[d.w4Cache].w4FilePage != p))
      warn("Page " + std::to_string(p) + ": _wCache/_wFilePage inconsistent");
    if (d.w4Free) ++w4Flagged;
    else if (d.w4Live == 0 && p != r.w4Current) ++w4EmptyUnflagged;
  }
  if (w4Flagged != r.w4FreePages)
    warn("Number of free pages do not match (" + std::to_string(w4Flagged) + "!=" +
         std::to_string(r.w4FreePages) + ")");
  if (w4EmptyUnflagged)
    warn(std::to_string(w4EmptyUnflagged) + " empty pages found, which are not marked as free!");
  uint32_t w4Length = 0, w4NotFlagged = 0;
  for (uint32_t p = r.vDesc[0].w4Next; p && w4Length <= r.w4Pages; p = r.vDesc[p].w4Next) {
    ++w4Length;
    if (!r.vDesc[p].w4Free) ++w4NotFlagged;
  }
  if (w4NotFlagged) warn(std::to_string(w4NotFlagged) + " free page(s) not marked as free!");
  if (w4Length != r.w4FreePages)
    warn("Free list length not equal to number of free pages! (" + std::to_string(w4Length) +
         "!=" + std::to_string(r.w4FreePages) + ")");
  return iFaults;
}

void LogMem::ExitReportLine(char* pcOut, size_t nOut, uint64_t w8Bytes, uint32_t w4Faults,
                            int iYear, int iMonth, int iDay, int iHour, int iMinute) {
  static const char* const s_apcUnit[] = {"KB", "MB", "GB", "TB"};
  double d = static_cast<double>(w8Bytes) / 1024.0;
  int iUnit = 0;
  while (d >= 10000.0 && iUnit < 3) {
    d /= 1024.0;
    ++iUnit;
  }
  std::snprintf(pcOut, nOut, "%04d.%02d.%02d %02d:%02d - FileSize: %7.2lf %s  PageFaults: %6d K\n",
                iYear, iMonth, iDay, iHour, iMinute, d, s_apcUnit[iUnit],
                static_cast<int>(w4Faults / 1024));
}

// ---------------------------------------------------------------- writer

void LogImageWriter::Write(const void* pData, uint32_t w4Size) {
  if (_bOverflow || w4Size > _w4Room - _w4Used) {
    _bOverflow = true;
    return;
  }
  if (w4Size) std::memcpy(_pc + _w4Used, pData, w4Size);
  _w4Used += w4Size;
}

void LogImageWriter::WriteU32(uint32_t w) { Write(&w, sizeof w); }

void LogImageWriter::WriteText(const char* pc, uint32_t w4Length) {
  if (_bOverflow || uint64_t{w4Length} + 4 > uint64_t{_w4Room} - _w4Used) {
    _bOverflow = true;
    return;
  }
  WriteU32(w4Length);
  Write(pc, w4Length);
}

void LogImageWriter::WriteStrg(const Strg& r) {
  const char* pc = r.pcStr();
  WriteText(pc ? pc : "", pc ? r.wLength() : 0);
}

uint32_t LogImageWriter::w4StrgSize(const Strg& r) { return 4 + (r.pcStr() ? r.wLength() : 0); }

// ---------------------------------------------------------------- reader

void LogImageReader::Read(void* pData, uint32_t w4Size) {
  if (_bOverflow || w4Size > _w4Size - _w4Used) {
    _bOverflow = true;
    if (w4Size) std::memset(pData, 0, w4Size);
    return;
  }
  if (w4Size) std::memcpy(pData, _pc + _w4Used, w4Size);
  _w4Used += w4Size;
}

uint32_t LogImageReader::w4ReadU32() {
  uint32_t w = 0;
  Read(&w, sizeof w);
  return w;
}

void LogImageReader::ReadStrgInto(Strg& r) {
  const uint32_t w4Length = w4ReadU32();
  if (_bOverflow || w4Length > _w4Size - _w4Used) {
    _bOverflow = true;
    r.SetBuffer("", 1);
    return;
  }
  r.SetBuffer(_pc + _w4Used, w4Length + 1);
  _w4Used += w4Length;
}
