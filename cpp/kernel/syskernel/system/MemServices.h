// Memory services of the kernel above the heap layer.
#pragma once

#include "platform/heap/HeapKeeper.h"

// Frees the block whose pointer is held in *ppBlock and nulls the holder
// (the clean-up of a scope that holds a raw block).
template <class T>
void HeldMemFree(T** ppBlock) {
  MemFree(const_cast<void*>(static_cast<const void*>(*ppBlock)));
  *ppBlock = nullptr;
}

// Writes the heap statistics to the debug print; level 0 gives the used
// memory, 1 adds the call counts, 2 the block-size classes.
void MemStatisticsPrint(int iLevel);

// Each module of the program calls this once during static initialisation;
// returns the new count.
int ModuleLoadMark();
