// One transaction's record: the pages it saved, the regions it took from the
// system and its id.
#pragma once

#include <cstdint>
#include <map>

#include "pagejournal/Arena.h"
#include "pagejournal/MappedArray.h"

namespace transaction {

struct TransactionState {
  TransactionState(uint32_t nStateId, Arena* pSpaceArena) : nId(nStateId), pArena(pSpaceArena) {}
  TransactionState(TransactionState&&) noexcept = default;
  TransactionState& operator=(TransactionState&&) noexcept = default;

  // Offsets (in the space) of the pages saved, in the order of their first
  // write. Grows inside the fault handler.
  MappedArray aPages;
  // Regions taken from the system while this state was the newest undo state:
  // offset -> bytes.
  std::map<uint32_t, uint32_t> mapRegions;
  uint32_t nId;
  // The address range of the space the state belongs to.
  Arena* pArena;

  std::byte* PageAt(size_t i) const { return pArena->Base() + aPages[i]; }
  // False for a page whose region has been given back since it was saved.
  bool bPageLive(size_t i) const { return pArena->bPageMapped(aPages[i]); }
};

}  // namespace transaction
