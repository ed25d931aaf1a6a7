// The process-wide pool of 4096-byte page slots in which the memory backup
// keeps the pre-write images of the open transaction.
//
// Slots come from chunks of 128 pages (512 KiB), mapped read-write inside one
// reserved range of the pool, so that the chunk records keep 32-bit offsets.
// The first page of a chunk is its header, the other 127 its slots. Chunks
// with free and used slots sit on the partial list (whose head serves
// requests), chunks with all slots free on the empty list, the others on the
// full list; an AVL tree of all chunks finds the chunk of a slot. At most two
// empty chunks are kept in reserve. Taking a slot is async-signal-safe.
#pragma once

#include <cstddef>
#include <cstdint>

namespace transaction {

inline constexpr uint32_t kChunkBytes = 524288;
inline constexpr uint32_t kSlotsPerChunk = 127;

class PageSlotPool {
 public:
  // The one pool, made on first use and never destroyed.
  static PageSlotPool& Instance();

  // A free slot, or null when the system refuses a new chunk.
  void* TakeSlot();
  // Gives a slot back; a third empty chunk sends all empty chunks back to
  // the system.
  void GiveBack(void* pSlot);

  // Slots as 32-bit offsets in the pool's range.
  uint32_t OffsetOf(const void* pSlot) const {
    return static_cast<uint32_t>(static_cast<const unsigned char*>(pSlot) - _pBase);
  }
  void* SlotAt(uint32_t nOffset) const { return _pBase + nOffset; }

  // Chunks on each list (for tests and diagnostics).
  size_t PartialCount() const { return CountList(_nPartial); }
  size_t EmptyCount() const { return CountList(_nEmpty); }
  size_t FullCount() const { return CountList(_nFull); }

  // Chunk header words.
  struct Chunk {
    uint32_t nLeft, nRight;
    int32_t iBalance;
    uint32_t nPrev, nNext;
    uint32_t nFreeHead;
    uint32_t nFreeCount;
  };
  static_assert(sizeof(Chunk) == 28);

 private:
  friend struct PoolTreeLinks;
  bool Reserve();
  uint32_t NewChunk();
  void ReleaseChunk(uint32_t nChunk);
  Chunk& At(uint32_t nChunk) const { return *reinterpret_cast<Chunk*>(_pBase + nChunk); }
  uint32_t& Word(uint32_t nOffset) const { return *reinterpret_cast<uint32_t*>(_pBase + nOffset); }
  void PushFront(uint32_t& rHead, uint32_t nChunk);
  void Unlink(uint32_t& rHead, uint32_t nChunk);
  size_t CountList(uint32_t nHead) const;

  unsigned char* _pBase = nullptr;
  uint32_t _nPartial = 0;
  uint32_t _nEmpty = 0;
  uint32_t _nFull = 0;
  uint32_t _nTreeRoot = 0;
  uint64_t _anUsed[128] = {};  // one bit per chunk place of the range
};

}  // namespace transaction
