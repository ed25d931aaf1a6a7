#include <algorithm>
#include <cstring>

#include "pagejournal/BackupManager.h"
#include "pagejournal/PageSlotPool.h"
#include "pagejournal/WordRunCode.h"

namespace transaction {

bool BackupManagerMemory::BackupPage(TransactionState& rState, uint32_t nPage) {
  PageSlotPool& rPool = PageSlotPool::Instance();
  void* pSlot = rPool.TakeSlot();
  if (!pSlot) return true;
  std::memcpy(pSlot, rState.pArena->At(nPage), kPageSize);
  if (!_aPending.Append(rPool.OffsetOf(pSlot))) {
    rPool.GiveBack(pSlot);
    return true;
  }
  if (!rState.aPages.Append(nPage)) {
    _aPending.PopBack();
    rPool.GiveBack(pSlot);
    return true;
  }
  return false;
}

void BackupManagerMemory::ForgetLastPage(TransactionState& rState) {
  if (_aPending.bEmpty()) return;
  PageSlotPool& rPool = PageSlotPool::Instance();
  rPool.GiveBack(rPool.SlotAt(_aPending.Back()));
  _aPending.PopBack();
  rState.aPages.PopBack();
}

void BackupManagerMemory::BeginState(TransactionState&) {}

void BackupManagerMemory::GiveBackPending() {
  PageSlotPool& rPool = PageSlotPool::Instance();
  for (size_t i = 0; i < _aPending.Size(); ++i) rPool.GiveBack(rPool.SlotAt(_aPending[i]));
  _aPending.Clear();
}

void BackupManagerMemory::CommitState(TransactionState& rState) {
  PageSlotPool& rPool = PageSlotPool::Instance();
  const size_t nPages = rState.aPages.Size();
  std::vector<Difference> aDifferences;
  aDifferences.reserve(nPages);
  uint16_t anCode[kMaxCodeWords];
  for (size_t i = 0; i < nPages; ++i) {
    // The slot becomes the difference: pre-write image xor current content.
    auto* pSlot = static_cast<unsigned char*>(rPool.SlotAt(_aPending[i]));
    if (rState.bPageLive(i)) {
      const std::byte* pPage = rState.PageAt(i);
      for (uint32_t n = 0; n < kPageSize; ++n) pSlot[n] ^= static_cast<unsigned char>(pPage[n]);
    } else {
      std::memset(pSlot, 0, kPageSize);
    }
    const uint32_t nBytes = EncodeWordRun(pSlot, anCode);
    Difference pDifference(new uint32_t[1 + (nBytes + 3) / 4]);
    pDifference[0] = nBytes;
    std::memcpy(&pDifference[1], anCode, nBytes);
    aDifferences.push_back(std::move(pDifference));
  }
  for (size_t i = 0; i < nPages; ++i)
    if (rState.bPageLive(i)) rState.pArena->SetPageWritable(rState.aPages[i], false);
  _mapDifferences[rState.nId] = std::move(aDifferences);
  GiveBackPending();
}

void BackupManagerMemory::CancelState(TransactionState& rState) {
  PageSlotPool& rPool = PageSlotPool::Instance();
  for (size_t i = 0; i < rState.aPages.Size(); ++i) {
    if (!rState.bPageLive(i)) continue;
    std::memcpy(rState.PageAt(i), rPool.SlotAt(_aPending[i]), kPageSize);
    rState.pArena->SetPageWritable(rState.aPages[i], false);
  }
  GiveBackPending();
  rState.aPages.Clear();
}

void BackupManagerMemory::ApplyState(TransactionState& rState) {
  auto it = _mapDifferences.find(rState.nId);
  if (it == _mapDifferences.end()) return;
  const std::vector<Difference>& aDifferences = it->second;
  const size_t nPages = std::min(rState.aPages.Size(), aDifferences.size());
  for (size_t i = 0; i < nPages; ++i) {
    if (!rState.bPageLive(i)) continue;
    if (!rState.pArena->SetPageWritable(rState.aPages[i], true)) continue;
    const uint32_t* pDifference = aDifferences[i].get();
    ApplyWordRun(reinterpret_cast<const uint16_t*>(pDifference + 1), pDifference[0], rState.PageAt(i));
    rState.pArena->SetPageWritable(rState.aPages[i], false);
  }
}

void BackupManagerMemory::ReleaseState(TransactionState& rState) {
  _mapDifferences.erase(rState.nId);
  rState.aPages.Clear();
}

void BackupManagerMemory::Shutdown() {}

const std::vector<BackupManagerMemory::Difference>* BackupManagerMemory::DifferencesOf(
    uint32_t nStateId) const {
  auto it = _mapDifferences.find(nStateId);
  return it == _mapDifferences.end() ? nullptr : &it->second;
}

}  // namespace transaction
