// Blocks inside transaction spaces.
//
// All of the allocator's state lives in the pages of its space, so the write
// tracking journals every change it makes and undo and redo restore it with
// the data. Every word below that names a place is a 32-bit offset in the
// space; 0 means none.
//
// Sizes: requests up to 64 bytes get a slot of 64 KiB slot pages of their
// 8-byte class; up to 131072 bytes a block of the next power of two above the
// request's highest bit, from a bucket or carved from the block heap; larger
// requests come from the block heap, an address-ordered free list with
// coalescing indexed by an AVL tree. Every block has an 8-byte header in front
// of the address handed out: its size word and a reserved word.
#pragma once

#include <cstdint>

namespace transaction {

class Space;

inline constexpr uint32_t kSmallLimit = 64;
inline constexpr uint32_t kMediumLimit = 131072;
inline constexpr int kSlotClasses = 8;
inline constexpr int kBuckets = 11;
inline constexpr uint32_t kSlotPageBytes = 65536;
// The reserved header word of a free block: a block handed back twice is
// recognised by it and left alone.
inline constexpr uint32_t kFreeMark = 0x45455246;  // "FREE"

struct SlotClass {
  uint32_t nSpace;    // owning space
  uint32_t nPartial;  // pages with free and used slots; allocation takes from the head
  uint32_t nEmpty;    // pages whose slots are all free
  uint32_t nFull;     // pages without a free slot
};

struct AllocatorRecord {
  SlotClass aClasses[kSlotClasses];
  uint32_t nMediumSpace;
  uint32_t anBuckets[kBuckets];  // LIFO lists of free medium blocks (payload offsets)
  uint32_t nLargeSpace;
};

struct BlockHeap {
  uint32_t nReserved;
  uint32_t nSpace;
  uint32_t nFreeList;  // free blocks (header offsets) in ascending address order
  uint32_t nTreeRoot;  // AVL tree of the free blocks
};

struct RegionPool {
  uint32_t nReleaseList;  // slot pages given up for good, linked through their first word
  uint32_t nSpace;
  uint32_t nQuickList;    // slot pages for quick reuse
  uint32_t nQuickBytes;   // bytes on the quick-reuse list
};

struct SlotPage {
  uint32_t nPrev, nNext;  // neighbours in the class list that holds the page
  uint32_t nFreeHead;     // free slots, linked through their first word
  uint32_t nNeverUsed;    // next slot never handed out, 0 once the page is used up
  uint32_t nSlotSize;     // 16 + 8 x class, header included
  uint32_t nSlotCount;
  uint32_t nFreeCount;
};

struct BlockHeader {
  uint32_t nSize;  // slot: the size requested; heap block: its payload size
  uint32_t nReserved;
};

// Links of a free heap block, in its payload.
struct FreeBlock {
  uint32_t nNext;
  uint32_t nLeft, nRight;
  int32_t iBalance;
};

static_assert(sizeof(AllocatorRecord) == 180);
static_assert(sizeof(BlockHeap) == 16 && sizeof(RegionPool) == 16);
static_assert(sizeof(SlotPage) == 28 && sizeof(BlockHeader) == 8 && sizeof(FreeBlock) == 16);

// Where the records sit in the bootstrap page, one after the other at 8-byte
// aligned places.
inline constexpr uint32_t kBlockHeapAt = (sizeof(AllocatorRecord) + 7) / 8 * 8;
inline constexpr uint32_t kRegionPoolAt = kBlockHeapAt + (sizeof(BlockHeap) + 7) / 8 * 8;

// Slot geometry of a class.
constexpr uint32_t SlotClassOf(uint32_t nSize) { return ((nSize < 8 ? 8 : nSize) - 1) / 8; }
constexpr uint32_t SlotSizeOf(uint32_t nClass) { return 16 + 8 * nClass; }
constexpr uint32_t FirstSlotOf(uint32_t nClass) {
  return SlotSizeOf(nClass) * (sizeof(SlotPage) / SlotSizeOf(nClass) + 1);
}
constexpr uint32_t SlotCountOf(uint32_t nClass) {
  return kSlotPageBytes / SlotSizeOf(nClass) - (sizeof(SlotPage) / SlotSizeOf(nClass) + 1);
}
// floor(log2 n) for n > 0.
uint32_t HighestBit(uint32_t n);

// Builds the allocator's records in a new bootstrap page of the space.
bool BuildAllocator(Space& rSpace);
// Gives every region of the release list back to the system.
void GiveBackReleaseList(Space& rSpace);

// The work of the exports, without the new-handler protocol.
void* AllocateBlock(Space& rSpace, uint32_t nSize, bool bRaiseZero);
unsigned char DeallocateBlock(Space& rSpace, void* pBlock);
void* ReallocateBlock(Space& rSpace, void* pBlock, uint32_t nSize);
// True for a block that has been handed back.
bool bBlockHandedBack(const Space& rSpace, const void* pBlock);

}  // namespace transaction
