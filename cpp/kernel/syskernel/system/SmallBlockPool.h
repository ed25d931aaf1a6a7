// Small-block pool: blocks of exactly 32 bytes are cut from chunks of 200
// blocks, and a chunk goes back to the heap as soon as its last block is
// released. Requests of any other size go straight to the program heap
// (MemMalloc, MemFree). The reference-counted attribute records of the
// drawing, created and destroyed in large numbers, are allocated here.
//
// A released block finds its chunk by address, so the pooled records may use
// all 32 bytes. The pool has no lock: one thread uses it.
#pragma once

#include <cstddef>
#include <cstdint>

// Size of a pool block and blocks per chunk.
inline constexpr size_t W_SMALL_BLOCK_SIZE = 32;
inline constexpr int32_t I_SMALL_BLOCKS_PER_CHUNK = 200;

// A block of wSize bytes; null when the memory service cannot deliver it.
void* SmallBlockAlloc(size_t wSize);
// Releases a block obtained with the same size; null is ignored.
void SmallBlockFree(void* pBlock, size_t wSize);

// State of the pool, for checks: the chunks held, the chunks that still have
// free blocks, and the blocks handed out.
struct SmallBlockPoolState {
  uint32_t w4Chunks;
  uint32_t w4ChunksWithFreeBlocks;
  uint32_t w4BlocksInUse;
};
SmallBlockPoolState SmallBlockPoolStateGet();
