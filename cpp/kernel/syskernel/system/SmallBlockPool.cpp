#include "kernel/syskernel/system/SmallBlockPool.h"

#include <cstring>

#include "platform/heap/HeapKeeper.h"

namespace {

struct Chunk {
  char* pcBlocks;         // I_SMALL_BLOCKS_PER_CHUNK blocks
  int32_t iUsed;          // blocks handed out
  void* pSavedFreeList;   // first free block while the chunk is not current
  Chunk* pNext;           // becomes current when this one runs out of free blocks
  Chunk* pPrevious;       // the chunk whose next is this one
};

constexpr size_t W_CHUNK_BYTES = W_SMALL_BLOCK_SIZE * I_SMALL_BLOCKS_PER_CHUNK;

// Process-wide state.
Chunk* pCurrent = nullptr;    // the chunk blocks are taken from
void* pFreeList = nullptr;    // first free block of the current chunk
// Every chunk held, ordered by block address, to find a block's chunk.
Chunk** ppChunks = nullptr;
uint32_t w4ChunkCount = 0;
uint32_t w4ChunkCapacity = 0;

// A free block keeps the next free block of its chunk in its first bytes.
void*& rNextFree(void* pBlock) { return *static_cast<void**>(pBlock); }

// Index of the first chunk whose blocks begin above the address.
uint32_t w4UpperBound(const char* pc) {
  uint32_t wLow = 0, wHigh = w4ChunkCount;
  while (wLow < wHigh) {
    const uint32_t wMid = (wLow + wHigh) / 2;
    if (ppChunks[wMid]->pcBlocks <= pc) wLow = wMid + 1;
    else wHigh = wMid;
  }
  return wLow;
}

Chunk* pChunkOf(const void* pBlock) {
  const char* pc = static_cast<const char*>(pBlock);
  const uint32_t w = w4UpperBound(pc);
  if (w == 0) return nullptr;
  Chunk* pChunk = ppChunks[w - 1];
  return pc < pChunk->pcBlocks + W_CHUNK_BYTES ? pChunk : nullptr;
}

bool bChunkListInsert(Chunk* pChunk) {
  if (w4ChunkCount == w4ChunkCapacity) {
    const uint32_t wNewCapacity = w4ChunkCapacity ? w4ChunkCapacity * 2 : 8;
    void* pNew = MemRealloc(ppChunks, wNewCapacity * sizeof(Chunk*));
    if (!pNew) return false;
    ppChunks = static_cast<Chunk**>(pNew);
    w4ChunkCapacity = wNewCapacity;
  }
  const uint32_t w = w4UpperBound(pChunk->pcBlocks);
  std::memmove(ppChunks + w + 1, ppChunks + w, (w4ChunkCount - w) * sizeof(Chunk*));
  ppChunks[w] = pChunk;
  ++w4ChunkCount;
  return true;
}

void ChunkListRemove(Chunk* pChunk) {
  const uint32_t w = w4UpperBound(pChunk->pcBlocks) - 1;
  std::memmove(ppChunks + w, ppChunks + w + 1, (w4ChunkCount - w - 1) * sizeof(Chunk*));
  --w4ChunkCount;
  if (w4ChunkCount == 0) {
    MemFree(ppChunks);
    ppChunks = nullptr;
    w4ChunkCapacity = 0;
  }
}

// Takes the chunk out of the chain of chunks with free blocks.
void ChainUnlink(Chunk* pChunk) {
  if (pChunk->pPrevious) pChunk->pPrevious->pNext = pChunk->pNext;
  if (pChunk->pNext) pChunk->pNext->pPrevious = pChunk->pPrevious;
  pChunk->pNext = nullptr;
  pChunk->pPrevious = nullptr;
}

void ChunkRelease(Chunk* pChunk) {
  ChunkListRemove(pChunk);
  MemFree(pChunk->pcBlocks);
  MemFree(pChunk);
}

// A new chunk with all its blocks free, made current; false when the memory
// service cannot deliver it.
bool bChunkNew() {
  char* pcBlocks = static_cast<char*>(MemMalloc(W_CHUNK_BYTES));
  if (!pcBlocks) return false;
  Chunk* pChunk = static_cast<Chunk*>(MemMalloc(sizeof(Chunk)));
  if (!pChunk) {
    MemFree(pcBlocks);
    return false;
  }
  *pChunk = Chunk{pcBlocks, 0, nullptr, nullptr, nullptr};
  if (!bChunkListInsert(pChunk)) {
    MemFree(pcBlocks);
    MemFree(pChunk);
    return false;
  }
  // Free list in address order.
  for (int32_t i = 0; i < I_SMALL_BLOCKS_PER_CHUNK; ++i) {
    char* pcBlock = pcBlocks + static_cast<size_t>(i) * W_SMALL_BLOCK_SIZE;
    rNextFree(pcBlock) = i + 1 < I_SMALL_BLOCKS_PER_CHUNK ? pcBlock + W_SMALL_BLOCK_SIZE : nullptr;
  }
  pCurrent = pChunk;
  pFreeList = pcBlocks;
  return true;
}

void* pPoolAlloc() {
  if (!pFreeList) {
    if (pCurrent) {
      // The current chunk is full: it leaves the chain and its next chunk
      // (if any) becomes current.
      Chunk* pFull = pCurrent;
      Chunk* pNext = pFull->pNext;
      pFull->pSavedFreeList = nullptr;
      ChainUnlink(pFull);
      pCurrent = pNext;
      pFreeList = pNext ? pNext->pSavedFreeList : nullptr;
      if (pNext) pNext->pSavedFreeList = nullptr;
    }
    if (!pFreeList && !bChunkNew()) return nullptr;
  }
  void* pBlock = pFreeList;
  pFreeList = rNextFree(pBlock);
  ++pCurrent->iUsed;
  return pBlock;
}

// A chunk other than the current one is in the chain exactly while it has
// free blocks.
bool bInChain(const Chunk* pChunk) { return pChunk->iUsed < I_SMALL_BLOCKS_PER_CHUNK; }

void PoolFree(void* pBlock) {
  Chunk* pChunk = pChunkOf(pBlock);
  if (!pChunk) return;  // not a pool block
  if (pChunk == pCurrent) {
    --pChunk->iUsed;
    if (pChunk->iUsed > 0) {
      rNextFree(pBlock) = pFreeList;
      pFreeList = pBlock;
      return;
    }
    Chunk* pNext = pChunk->pNext;
    pCurrent = pNext;
    pFreeList = pNext ? pNext->pSavedFreeList : nullptr;
    if (pNext) pNext->pSavedFreeList = nullptr;
    ChainUnlink(pChunk);
    ChunkRelease(pChunk);
    return;
  }
  if (!bInChain(pChunk)) {
    // A full chunk: it becomes current with the released block as its only
    // free block.
    Chunk* pOld = pCurrent;
    rNextFree(pBlock) = nullptr;
    if (pOld && pFreeList) {
      pOld->pSavedFreeList = pFreeList;
      pChunk->pNext = pOld;
      pOld->pPrevious = pChunk;
    } else if (pOld) {
      // The old current chunk is full: it leaves the chain.
      pChunk->pNext = pOld->pNext;
      if (pOld->pNext) pOld->pNext->pPrevious = pChunk;
      pOld->pNext = nullptr;
      pOld->pPrevious = nullptr;
    }
    pChunk->pPrevious = nullptr;
    pCurrent = pChunk;
    pFreeList = pBlock;
    --pChunk->iUsed;
    return;
  }
  // In the chain, not current.
  --pChunk->iUsed;
  if (pChunk->iUsed > 0) {
    rNextFree(pBlock) = pChunk->pSavedFreeList;
    pChunk->pSavedFreeList = pBlock;
    return;
  }
  ChainUnlink(pChunk);
  ChunkRelease(pChunk);
}

}  // namespace

void* SmallBlockAlloc(size_t wSize) {
  if (wSize != W_SMALL_BLOCK_SIZE) return MemMalloc(wSize);
  return pPoolAlloc();
}

void SmallBlockFree(void* pBlock, size_t wSize) {
  if (!pBlock) return;
  if (wSize != W_SMALL_BLOCK_SIZE) {
    MemFree(pBlock);
    return;
  }
  PoolFree(pBlock);
}

SmallBlockPoolState SmallBlockPoolStateGet() {
  SmallBlockPoolState state{w4ChunkCount, 0, 0};
  for (const Chunk* p = pCurrent; p; p = p->pNext) ++state.w4ChunksWithFreeBlocks;
  for (uint32_t i = 0; i < w4ChunkCount; ++i) state.w4BlocksInUse += static_cast<uint32_t>(ppChunks[i]->iUsed);
  return state;
}
