#include "pagejournal/BlockAllocator.h"

#include <algorithm>
#include <cstring>

#include "pagejournal/AvlTree.h"
#include "pagejournal/SpaceManager.h"

namespace transaction {

namespace {

constexpr uint32_t kHeader = sizeof(BlockHeader);
constexpr uint32_t kMinHeapPayload = 24;
constexpr uint32_t kQuickReuseLimit = 0xa0000;

// Access to the records of one space.
class Allocator {
 public:
  explicit Allocator(Space& rSpace) : _rSpace(rSpace), _rArena(rSpace.arena) {}

  void* Allocate(uint32_t nSize);
  unsigned char Deallocate(uint32_t nBlock);
  void* Reallocate(uint32_t nBlock, uint32_t nSize);
  void GiveBackReleaseList();

 private:
  template <class T>
  T& At(uint32_t n) const {
    return *_rArena.Ptr<T>(n);
  }
  uint32_t& Word(uint32_t n) const { return _rArena.Word(n); }
  AllocatorRecord& Record() const { return At<AllocatorRecord>(_rSpace.nAllocatorRecord); }
  BlockHeap& Heap() const { return At<BlockHeap>(_rSpace.nBlockHeap); }
  RegionPool& Pool() const { return At<RegionPool>(_rSpace.nRegionPool); }
  BlockHeader& Header(uint32_t nBlock) const { return At<BlockHeader>(nBlock); }
  FreeBlock& Links(uint32_t nBlock) const { return At<FreeBlock>(nBlock + kHeader); }
  void* Payload(uint32_t nBlock) const { return _rArena.At(nBlock + kHeader); }

  uint32_t TakeRegion(uint32_t nBytes);
  // Slots.
  void* SlotAllocate(uint32_t nSize);
  uint32_t TakeSlot(uint32_t nPage);
  void SlotFree(uint32_t nBlock, uint32_t nSize);
  uint32_t ObtainSlotPage();
  void ReleaseSlotPage(uint32_t nPage);
  void Unlink(uint32_t& rHead, uint32_t nPage);
  void PushFront(uint32_t& rHead, uint32_t nPage);
  // Block heap.
  void* HeapAllocate(uint32_t nSize);
  uint32_t NewHeapRegion(uint32_t nSize);
  void HeapInsert(uint32_t nBlock);
  void AbsorbSuccessor(uint32_t nBlock);

  struct TreeLinks {
    const Allocator* p;
    uint32_t& Child(uint32_t n, int iDir) const {
      return iDir ? p->Links(n).nRight : p->Links(n).nLeft;
    }
    int32_t& Balance(uint32_t n) const { return p->Links(n).iBalance; }
  };
  AvlTree<TreeLinks> Tree() const { return AvlTree<TreeLinks>(TreeLinks{this}, Heap().nTreeRoot); }

  Space& _rSpace;
  Arena& _rArena;
};

uint32_t Allocator::TakeRegion(uint32_t nBytes) {
  const uint32_t nRegion = _rArena.TakeRegion(nBytes);
  if (nRegion && !_rSpace.undo.empty()) _rSpace.undo.front().mapRegions[nRegion] = nBytes;
  return nRegion;
}

void* Allocator::Allocate(uint32_t nSize) {
  if (nSize > kMediumLimit) {
    const uint32_t nHeap = std::max(nSize, kMinHeapPayload);
    if (nHeap > 0xFFFFFFF8u) return nullptr;
    return HeapAllocate((nHeap + 7) & ~7u);
  }
  if (nSize > kSmallLimit) {
    const uint32_t nBucket = HighestBit(nSize) - 6;
    if (nBucket >= kBuckets) return HeapAllocate(kMediumLimit);
    uint32_t& rHead = Record().anBuckets[nBucket];
    if (const uint32_t nPayload = rHead) {
      rHead = Word(nPayload);
      Header(nPayload - kHeader).nReserved = 0;
      return _rArena.At(nPayload);
    }
    return HeapAllocate(128u << nBucket);
  }
  return SlotAllocate(nSize);
}

// Slots --------------------------------------------------------------------

void Allocator::Unlink(uint32_t& rHead, uint32_t nPage) {
  SlotPage& r = At<SlotPage>(nPage);
  if (r.nPrev)
    At<SlotPage>(r.nPrev).nNext = r.nNext;
  else
    rHead = r.nNext;
  if (r.nNext) At<SlotPage>(r.nNext).nPrev = r.nPrev;
}

void Allocator::PushFront(uint32_t& rHead, uint32_t nPage) {
  SlotPage& r = At<SlotPage>(nPage);
  r.nPrev = 0;
  r.nNext = rHead;
  if (rHead) At<SlotPage>(rHead).nPrev = nPage;
  rHead = nPage;
}

uint32_t Allocator::TakeSlot(uint32_t nPage) {
  SlotPage& r = At<SlotPage>(nPage);
  if (!r.nFreeHead && r.nNeverUsed) {
    // Pages are carved lazily: the next never-used slot becomes the free list.
    const uint32_t nSlot = r.nNeverUsed;
    Word(nSlot) = 0;
    r.nFreeHead = nSlot;
    r.nNeverUsed = uint64_t{nSlot} + 2 * r.nSlotSize > uint64_t{nPage} + kSlotPageBytes ? 0 : nSlot + r.nSlotSize;
  }
  const uint32_t nSlot = r.nFreeHead;
  r.nFreeHead = Word(nSlot);
  --r.nFreeCount;
  return nSlot;
}

void* Allocator::SlotAllocate(uint32_t nSize) {
  const uint32_t nClass = SlotClassOf(nSize);
  SlotClass& rClass = Record().aClasses[nClass];
  uint32_t nPage = rClass.nPartial;
  if (!nPage) {
    if (rClass.nEmpty) {
      nPage = rClass.nEmpty;
      Unlink(rClass.nEmpty, nPage);
    } else {
      nPage = ObtainSlotPage();
      if (!nPage) return nullptr;
      SlotPage& r = At<SlotPage>(nPage);
      r.nFreeHead = 0;
      r.nNeverUsed = nPage + FirstSlotOf(nClass);
      r.nSlotSize = SlotSizeOf(nClass);
      r.nSlotCount = SlotCountOf(nClass);
      r.nFreeCount = r.nSlotCount;
    }
    PushFront(rClass.nPartial, nPage);
  }
  const uint32_t nSlot = TakeSlot(nPage);
  if (At<SlotPage>(nPage).nFreeCount == 0) {
    Unlink(rClass.nPartial, nPage);
    PushFront(rClass.nFull, nPage);
  }
  Header(nSlot) = BlockHeader{nSize, 0};
  return Payload(nSlot);
}

void Allocator::SlotFree(uint32_t nBlock, uint32_t nSize) {
  SlotClass& rClass = Record().aClasses[SlotClassOf(nSize)];
  const uint32_t nPage = nBlock & ~(kSlotPageBytes - 1);
  SlotPage& r = At<SlotPage>(nPage);
  const bool bWasFull = r.nFreeCount == 0;
  const bool bWasPartialHead = !bWasFull && rClass.nPartial == nPage;
  Header(nBlock).nReserved = kFreeMark;
  Word(nBlock) = r.nFreeHead;
  r.nFreeHead = nBlock;
  ++r.nFreeCount;
  if (r.nFreeCount == r.nSlotCount) {
    Unlink(bWasFull ? rClass.nFull : rClass.nPartial, nPage);
    PushFront(rClass.nEmpty, nPage);
  } else if (!bWasPartialHead) {
    Unlink(bWasFull ? rClass.nFull : rClass.nPartial, nPage);
    PushFront(rClass.nPartial, nPage);
  }
  uint32_t nEmpty = 0;
  for (uint32_t n = rClass.nEmpty; n && nEmpty < 3; n = At<SlotPage>(n).nNext) ++nEmpty;
  if (nEmpty >= 3) {
    for (uint32_t n = rClass.nEmpty; n;) {
      const uint32_t nNext = At<SlotPage>(n).nNext;
      ReleaseSlotPage(n);
      n = nNext;
    }
    rClass.nEmpty = 0;
  }
}

void Allocator::ReleaseSlotPage(uint32_t nPage) {
  RegionPool& rPool = Pool();
  rPool.nQuickBytes += _rArena.SameProtectionRun(nPage);
  Word(nPage) = rPool.nQuickList;
  rPool.nQuickList = nPage;
  if (rPool.nQuickBytes >= kQuickReuseLimit) {
    while (const uint32_t n = rPool.nQuickList) {
      rPool.nQuickList = Word(n);
      Word(n) = rPool.nReleaseList;
      rPool.nReleaseList = n;
    }
    rPool.nQuickBytes = 0;
  }
}

uint32_t Allocator::ObtainSlotPage() {
  RegionPool& rPool = Pool();
  if (const uint32_t nPage = rPool.nQuickList) {
    rPool.nQuickList = Word(nPage);
    return nPage;
  }
  uint32_t nPrev = 0;
  for (uint32_t n = rPool.nReleaseList; n; nPrev = n, n = Word(n)) {
    if (_rArena.SameProtectionRun(n) != kSlotPageBytes) continue;
    if (nPrev)
      Word(nPrev) = Word(n);
    else
      rPool.nReleaseList = Word(n);
    std::memset(_rArena.At(n), 0, kSlotPageBytes);
    return n;
  }
  return TakeRegion(kSlotPageBytes);
}

// Block heap ----------------------------------------------------------------

uint32_t Allocator::NewHeapRegion(uint32_t nSize) {
  const uint64_t nBytes = ((uint64_t{nSize} >> 16) + 1) << 16;
  if (nBytes >= Arena::kSize) return 0;
  const uint32_t nRegion = TakeRegion(static_cast<uint32_t>(nBytes));
  if (!nRegion) return 0;
  Header(nRegion) = BlockHeader{static_cast<uint32_t>(nBytes - kHeader), 0};
  Links(nRegion) = FreeBlock{0, 0, 0, 0};
  return nRegion;
}

void Allocator::AbsorbSuccessor(uint32_t nBlock) {
  const uint32_t nNext = Links(nBlock).nNext;
  if (!nNext || uint64_t{nBlock} + kHeader + Header(nBlock).nSize != nNext) return;
  Tree().Remove(nNext);
  Header(nBlock).nSize += Header(nNext).nSize + kHeader;
  Links(nBlock).nNext = Links(nNext).nNext;
}

void Allocator::HeapInsert(uint32_t nBlock) {
  BlockHeap& rHeap = Heap();
  Links(nBlock) = FreeBlock{0, 0, 0, 0};
  Header(nBlock).nReserved = kFreeMark;
  if (!rHeap.nFreeList) {
    rHeap.nFreeList = nBlock;
    rHeap.nTreeRoot = nBlock;
    return;
  }
  if (nBlock < rHeap.nFreeList) {
    Links(nBlock).nNext = rHeap.nFreeList;
    rHeap.nFreeList = nBlock;
    Tree().Insert(nBlock);
    AbsorbSuccessor(nBlock);
    return;
  }
  const uint32_t nPred = Tree().FindLess(nBlock);
  Links(nBlock).nNext = Links(nPred).nNext;
  Links(nPred).nNext = nBlock;
  Tree().Insert(nBlock);
  AbsorbSuccessor(nBlock);
  if (uint64_t{nPred} + kHeader + Header(nPred).nSize == nBlock) {
    Tree().Remove(nBlock);
    Header(nPred).nSize += Header(nBlock).nSize + kHeader;
    Links(nPred).nNext = Links(nBlock).nNext;
  }
}

void* Allocator::HeapAllocate(uint32_t nSize) {
  BlockHeap& rHeap = Heap();
  if (!rHeap.nFreeList) {
    const uint32_t nRegion = NewHeapRegion(nSize);
    if (!nRegion) return nullptr;
    HeapInsert(nRegion);
  }
  // First fit in address order.
  uint32_t nPrev = 0;
  uint32_t nBlock = rHeap.nFreeList;
  while (nBlock && Header(nBlock).nSize < nSize) {
    nPrev = nBlock;
    nBlock = Links(nBlock).nNext;
  }
  if (nBlock) {
    Tree().Remove(nBlock);
    if (nPrev)
      Links(nPrev).nNext = Links(nBlock).nNext;
    else
      rHeap.nFreeList = Links(nBlock).nNext;
  } else {
    nBlock = NewHeapRegion(nSize);
    if (!nBlock) return nullptr;
  }
  const uint32_t nBlockSize = Header(nBlock).nSize;
  if (uint64_t{nBlockSize} > 2 * uint64_t{nSize} + 48) {
    // Hand out the tail; the front goes back into the heap.
    const uint32_t nTail = nBlock + nBlockSize - nSize;
    Header(nTail) = BlockHeader{nSize, 0};
    std::memset(Payload(nTail), 0, 16);
    Header(nBlock).nSize = nBlockSize - nSize - kHeader;
    HeapInsert(nBlock);
    return Payload(nTail);
  }
  Header(nBlock).nReserved = 0;
  return Payload(nBlock);
}

// Release and resizing --------------------------------------------------------

unsigned char Allocator::Deallocate(uint32_t nBlock) {
  BlockHeader& rHeader = Header(nBlock);
  if (rHeader.nReserved == kFreeMark) return 0;  // handed back before
  const uint32_t nSize = rHeader.nSize;
  if (nSize > kMediumLimit) {
    HeapInsert(nBlock);
  } else if (nSize > kSmallLimit) {
    const uint32_t nBit = HighestBit(nSize);
    if (nBit - 6 < kBuckets && nBit >= 7) {
      // The bucket of the largest class not above the block's size.
      uint32_t& rHead = Record().anBuckets[nBit - 7];
      rHeader.nReserved = kFreeMark;
      Word(nBlock + kHeader) = rHead;
      rHead = nBlock + kHeader;
    } else {
      HeapInsert(nBlock);
    }
  } else {
    SlotFree(nBlock, nSize);
  }
  return 1;
}

void* Allocator::Reallocate(uint32_t nBlock, uint32_t nSize) {
  const BlockHeader& rHeader = Header(nBlock);
  const uint32_t nOld = rHeader.nSize;
  if (nOld <= kSmallLimit && nSize <= kSmallLimit && SlotClassOf(nOld) == SlotClassOf(nSize))
    return Payload(nBlock);
  if (nOld > kMediumLimit && nSize > kMediumLimit && nSize < nOld) return Payload(nBlock);
  void* pNew = Allocate(nSize);
  if (!pNew) return nullptr;
  const uint32_t nCapacity = nOld <= kSmallLimit ? 8 * (SlotClassOf(nOld) + 1) : nOld;
  std::memcpy(pNew, Payload(nBlock), std::min(nCapacity, nSize));
  Deallocate(nBlock);
  return pNew;
}

void Allocator::GiveBackReleaseList() {
  RegionPool& rPool = Pool();
  while (const uint32_t nRegion = rPool.nReleaseList) {
    rPool.nReleaseList = Word(nRegion);
    SpaceManager::Instance().GiveBackRegion(_rSpace, nRegion);
  }
}

}  // namespace

uint32_t HighestBit(uint32_t n) {
  // The highest bit of 0 to 15, after shifting by 16, 8 and 4 where needed.
  static constexpr uint8_t kTable[16] = {0, 0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3};
  uint32_t nBit = 0;
  if (n >= 65536) n >>= 16, nBit += 16;
  if (n >= 256) n >>= 8, nBit += 8;
  if (n >= 16) n >>= 4, nBit += 4;
  return nBit + kTable[n];
}

bool BuildAllocator(Space& rSpace) {
  const uint32_t nPage = rSpace.arena.TakeRegion(kPageSize);
  if (!nPage) return false;
  if (!rSpace.undo.empty()) rSpace.undo.front().mapRegions[nPage] = kPageSize;
  auto& rRecord = *rSpace.arena.Ptr<AllocatorRecord>(nPage);
  for (SlotClass& rClass : rRecord.aClasses) rClass = SlotClass{rSpace.nNumber, 0, 0, 0};
  rRecord.nMediumSpace = rSpace.nNumber;
  std::fill(std::begin(rRecord.anBuckets), std::end(rRecord.anBuckets), 0u);
  rRecord.nLargeSpace = rSpace.nNumber;
  *rSpace.arena.Ptr<BlockHeap>(nPage + kBlockHeapAt) = BlockHeap{0, rSpace.nNumber, 0, 0};
  *rSpace.arena.Ptr<RegionPool>(nPage + kRegionPoolAt) = RegionPool{0, rSpace.nNumber, 0, 0};
  rSpace.nAllocatorRecord = nPage;
  rSpace.nBlockHeap = nPage + kBlockHeapAt;
  rSpace.nRegionPool = nPage + kRegionPoolAt;
  return true;
}

void GiveBackReleaseList(Space& rSpace) {
  if (rSpace.nRegionPool) Allocator(rSpace).GiveBackReleaseList();
}

void* AllocateBlock(Space& rSpace, uint32_t nSize, bool bRaiseZero) {
  if (nSize == 0 && bRaiseZero) nSize = 1;
  if (!rSpace.bOpen) return nullptr;
  if (!rSpace.nAllocatorRecord && !BuildAllocator(rSpace) && !BuildAllocator(rSpace)) return nullptr;
  return Allocator(rSpace).Allocate(nSize);
}

unsigned char DeallocateBlock(Space& rSpace, void* pBlock) {
  if (!pBlock || !rSpace.nAllocatorRecord) return 0;
  return Allocator(rSpace).Deallocate(rSpace.arena.OffsetOf(pBlock) - kHeader);
}

bool bBlockHandedBack(const Space& rSpace, const void* pBlock) {
  return rSpace.arena.Ptr<BlockHeader>(rSpace.arena.OffsetOf(pBlock) - kHeader)->nReserved == kFreeMark;
}

void* ReallocateBlock(Space& rSpace, void* pBlock, uint32_t nSize) {
  if (!rSpace.nAllocatorRecord) return nullptr;
  return Allocator(rSpace).Reallocate(rSpace.arena.OffsetOf(pBlock) - kHeader, nSize);
}

}  // namespace transaction
