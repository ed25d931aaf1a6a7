#include "kernel/syskernel/xobject/LogMem.h"

#include <cstring>
#include <vector>

#include "kernel/syskernel/system/Strg.h"
#include "platform/heap/HeapKeeper.h"

// Heap-backed store: handle n names slot n - 1 of a table of heap blocks.
// Freed slots are reused (lowest first is not required; a free list keeps it
// cheap).

namespace {

struct Store {
  std::vector<uint32_t*> vBlocks;  // block: length word, then data
  std::vector<uint32_t> vFree;     // free slot indices
  uint32_t w4Live = 0;
};

Store& rStore() {
  static Store* s_pStore = new Store;  // lives to the end of the process
  return *s_pStore;
}

uint32_t* pBlockOf(uint32_t w4Handle) {
  Store& r = rStore();
  if (w4Handle == 0 || w4Handle > r.vBlocks.size()) return nullptr;
  return r.vBlocks[w4Handle - 1];
}

}  // namespace

uint32_t LogMem::Alloc(uint32_t w4Size) {
  if (w4Size > UINT32_MAX - 8) return 0;
  const uint32_t w4Length = w4BlockLength(w4Size);
  uint32_t* pBlock = static_cast<uint32_t*>(MemMalloc(w4Length));
  if (!pBlock) return 0;
  std::memset(pBlock, 0, w4Length);
  pBlock[0] = w4Length;
  Store& r = rStore();
  uint32_t w4Slot;
  if (!r.vFree.empty()) {
    w4Slot = r.vFree.back();
    r.vFree.pop_back();
    r.vBlocks[w4Slot] = pBlock;
  } else {
    w4Slot = static_cast<uint32_t>(r.vBlocks.size());
    r.vBlocks.push_back(pBlock);
  }
  ++r.w4Live;
  return w4Slot + 1;
}

void LogMem::Free(uint32_t w4Handle) {
  uint32_t* pBlock = pBlockOf(w4Handle);
  if (!pBlock) return;
  Store& r = rStore();
  MemFree(pBlock);
  r.vBlocks[w4Handle - 1] = nullptr;
  r.vFree.push_back(w4Handle - 1);
  --r.w4Live;
}

void* LogMem::pAddress(uint32_t w4Handle) {
  uint32_t* pBlock = pBlockOf(w4Handle);
  return pBlock ? pBlock + 1 : nullptr;
}

uint32_t LogMem::w4DataSize(uint32_t w4Handle) {
  uint32_t* pBlock = pBlockOf(w4Handle);
  return pBlock ? pBlock[0] - 4 : 0;
}

uint32_t LogMem::w4BlockCount() { return rStore().w4Live; }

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
