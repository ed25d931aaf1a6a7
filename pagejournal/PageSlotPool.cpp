#include "pagejournal/PageSlotPool.h"

#include <sys/mman.h>

#include "pagejournal/Arena.h"
#include "pagejournal/AvlTree.h"

namespace transaction {

namespace {

constexpr uint64_t kPoolBytes = uint64_t{1} << 32;
constexpr uint32_t kChunkPlaces = static_cast<uint32_t>(kPoolBytes / kChunkBytes);

// Constant-initialised: the first slot may be taken inside the fault handler,
// where no guarded initialisation may run.
constinit PageSlotPool g_Pool;

}  // namespace

struct PoolTreeLinks {
  PageSlotPool* pPool;
  uint32_t& Child(uint32_t n, int iDir) const {
    return iDir ? pPool->At(n).nRight : pPool->At(n).nLeft;
  }
  int32_t& Balance(uint32_t n) const { return pPool->At(n).iBalance; }
};

PageSlotPool& PageSlotPool::Instance() { return g_Pool; }

bool PageSlotPool::Reserve() {
  if (_pBase) return true;
  void* p = ::mmap(nullptr, static_cast<size_t>(kPoolBytes + kChunkBytes), PROT_NONE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return false;
  // Align the range on a chunk, so that chunk places are plain multiples.
  const auto nRaw = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t nAligned = (nRaw + kChunkBytes - 1) / kChunkBytes * kChunkBytes;
  _pBase = reinterpret_cast<unsigned char*>(nAligned);
  return true;
}

uint32_t PageSlotPool::NewChunk() {
  if (!Reserve()) return 0;
  // Top-down: the highest free place. Place 0 is never used (offset 0 = none).
  for (uint32_t nPlace = kChunkPlaces - 1; nPlace > 0; --nPlace) {
    if (_anUsed[nPlace / 64] & (uint64_t{1} << (nPlace % 64))) continue;
    const uint32_t nChunk = nPlace * kChunkBytes;
    if (::mmap(_pBase + nChunk, kChunkBytes, PROT_READ | PROT_WRITE,
               MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED) {
      return 0;
    }
    _anUsed[nPlace / 64] |= uint64_t{1} << (nPlace % 64);
    Chunk& r = At(nChunk);
    r = Chunk{0, 0, 0, 0, 0, 0, kSlotsPerChunk};
    // Free slots in address order, the highest at the head.
    for (uint32_t i = 1; i <= kSlotsPerChunk; ++i) {
      Word(nChunk + i * kPageSize) = r.nFreeHead;
      r.nFreeHead = nChunk + i * kPageSize;
    }
    AvlTree<PoolTreeLinks>(PoolTreeLinks{this}, _nTreeRoot).Insert(nChunk);
    return nChunk;
  }
  return 0;
}

void PageSlotPool::ReleaseChunk(uint32_t nChunk) {
  AvlTree<PoolTreeLinks>(PoolTreeLinks{this}, _nTreeRoot).Remove(nChunk);
  // Back to a bare reservation; should the system refuse, the chunk's pages
  // are at least emptied, and a chunk made there later replaces them.
  if (::mmap(_pBase + nChunk, kChunkBytes, PROT_NONE,
             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | MAP_NORESERVE, -1, 0) == MAP_FAILED)
    ::madvise(_pBase + nChunk, kChunkBytes, MADV_DONTNEED);
  const uint32_t nPlace = nChunk / kChunkBytes;
  _anUsed[nPlace / 64] &= ~(uint64_t{1} << (nPlace % 64));
}

void PageSlotPool::PushFront(uint32_t& rHead, uint32_t nChunk) {
  Chunk& r = At(nChunk);
  r.nPrev = 0;
  r.nNext = rHead;
  if (rHead) At(rHead).nPrev = nChunk;
  rHead = nChunk;
}

void PageSlotPool::Unlink(uint32_t& rHead, uint32_t nChunk) {
  Chunk& r = At(nChunk);
  if (r.nPrev)
    At(r.nPrev).nNext = r.nNext;
  else if (rHead == nChunk)
    rHead = r.nNext;
  if (r.nNext) At(r.nNext).nPrev = r.nPrev;
  r.nPrev = r.nNext = 0;
}

size_t PageSlotPool::CountList(uint32_t nHead) const {
  size_t n = 0;
  for (; nHead; nHead = At(nHead).nNext) ++n;
  return n;
}

void* PageSlotPool::TakeSlot() {
  uint32_t nChunk = _nPartial;
  if (!nChunk) {
    if (_nEmpty) {
      nChunk = _nEmpty;
      Unlink(_nEmpty, nChunk);
    } else {
      nChunk = NewChunk();
      if (!nChunk) return nullptr;
    }
    PushFront(_nPartial, nChunk);
  }
  Chunk& r = At(nChunk);
  const uint32_t nSlot = r.nFreeHead;
  r.nFreeHead = Word(nSlot);
  --r.nFreeCount;
  if (r.nFreeCount == 0) {
    Unlink(_nPartial, nChunk);
    PushFront(_nFull, nChunk);
  }
  return _pBase + nSlot;
}

void PageSlotPool::GiveBack(void* pSlot) {
  if (!pSlot) return;
  const auto nSlot = static_cast<uint32_t>(static_cast<unsigned char*>(pSlot) - _pBase);
  const uint32_t nChunk = AvlTree<PoolTreeLinks>(PoolTreeLinks{this}, _nTreeRoot).FindLessOrEqual(nSlot);
  if (!nChunk) return;
  Chunk& r = At(nChunk);
  const bool bWasFull = r.nFreeCount == 0;
  Word(nSlot) = r.nFreeHead;
  r.nFreeHead = nSlot;
  ++r.nFreeCount;
  Unlink(bWasFull ? _nFull : _nPartial, nChunk);
  if (r.nFreeCount == kSlotsPerChunk)
    PushFront(_nEmpty, nChunk);
  else
    PushFront(_nPartial, nChunk);
  if (EmptyCount() >= 3) {
    while (_nEmpty) {
      const uint32_t nFree = _nEmpty;
      _nEmpty = At(nFree).nNext;
      ReleaseChunk(nFree);
    }
  }
}

}  // namespace transaction
