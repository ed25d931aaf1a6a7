#include "pagejournal/Arena.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <iterator>

namespace transaction {

namespace {

constexpr size_t kBitWords = static_cast<size_t>(Arena::kSize / kPageSize / 64);
// The first and the last 64 KiB of the range are never handed out: offset 0
// means "none", and no region ends at 2^32, which 32-bit ends could not hold.
constexpr uint32_t kFirstUsable = kGranularity;
constexpr uint32_t kUsableBytes = static_cast<uint32_t>(Arena::kSize - 2 * kGranularity);

constexpr uint64_t RoundUp(uint64_t n, uint64_t nUnit) { return (n + nUnit - 1) / nUnit * nUnit; }

void* MapFixed(void* p, size_t nBytes, int iProt) {
  int iFlags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED;
  if (iProt == PROT_NONE) iFlags |= MAP_NORESERVE;
  return ::mmap(p, nBytes, iProt, iFlags, -1, 0);
}

// Gives the memory behind a range back to the system, keeping the addresses
// reserved. Should the system refuse the new mapping (its limit of mappings),
// the pages are at least emptied; a region mapped there later replaces them.
void Unmap(void* p, size_t nBytes) {
  if (MapFixed(p, nBytes, PROT_NONE) == MAP_FAILED) ::madvise(p, nBytes, MADV_DONTNEED);
}

}  // namespace

Arena::Arena() {
  // Reserve 64 KiB more and trim, so that the base is 64 KiB aligned.
  const size_t nReserve = static_cast<size_t>(kSize + kGranularity);
  void* p = ::mmap(nullptr, nReserve, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return;
  const auto nRaw = reinterpret_cast<std::uintptr_t>(p);
  const auto nAligned = static_cast<std::uintptr_t>(RoundUp(nRaw, kGranularity));
  // Trimming only gives spare addresses back; should it fail they stay
  // reserved and unused.
  if (nAligned > nRaw) ::munmap(p, nAligned - nRaw);
  const std::uintptr_t nTail = nRaw + nReserve - (nAligned + kSize);
  if (nTail) ::munmap(reinterpret_cast<void*>(nAligned + kSize), nTail);
  _pBase = reinterpret_cast<std::byte*>(nAligned);
  _aMapped.assign(kBitWords, 0);
  _aWritable.assign(kBitWords, 0);
  ResetFreeRanges();
}

Arena::~Arena() {
  if (_pBase) ::munmap(_pBase, static_cast<size_t>(kSize));
}

void Arena::ResetFreeRanges() {
  _mapFree.clear();
  _mapFree.emplace(kFirstUsable, kUsableBytes);
}

uint32_t Arena::TakeRegion(uint32_t nBytes) {
  if (!_pBase || nBytes == 0) return 0;
  const uint64_t nSpan = RoundUp(nBytes, kGranularity);
  // Top-down: the highest free range that holds the span gives its top end.
  for (auto it = _mapFree.rbegin(); it != _mapFree.rend(); ++it) {
    if (it->second < nSpan) continue;
    const uint32_t nRangeOffset = it->first;
    const uint32_t nRangeBytes = it->second;
    const auto nOffset = static_cast<uint32_t>(nRangeOffset + nRangeBytes - nSpan);
    if (MapFixed(_pBase + nOffset, nBytes, PROT_READ) == MAP_FAILED) return 0;
    if (nRangeBytes == nSpan)
      _mapFree.erase(nRangeOffset);
    else
      _mapFree[nRangeOffset] = static_cast<uint32_t>(nRangeBytes - nSpan);
    _mapRegions.emplace(nOffset, nBytes);
    for (uint32_t n = 0; n < nBytes; n += kPageSize) {
      SetBit(_aMapped, nOffset + n, true);
      SetBit(_aWritable, nOffset + n, false);
      ++_nMappedPages;
    }
    // The fault handler reads the page map: publish it before the region is
    // written.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    return nOffset;
  }
  return 0;
}

void Arena::ReturnRange(uint32_t nOffset, uint32_t nSpan) {
  auto itNext = _mapFree.lower_bound(nOffset);
  if (itNext != _mapFree.end() && nOffset + uint64_t{nSpan} == itNext->first) {
    nSpan += itNext->second;
    itNext = _mapFree.erase(itNext);
  }
  if (itNext != _mapFree.begin()) {
    auto itPrev = std::prev(itNext);
    if (itPrev->first + uint64_t{itPrev->second} == nOffset) {
      itPrev->second += nSpan;
      return;
    }
  }
  _mapFree.emplace(nOffset, nSpan);
}

void Arena::GiveBack(uint32_t nOffset) {
  auto it = _mapRegions.find(nOffset);
  if (it == _mapRegions.end()) return;
  const uint32_t nBytes = it->second;
  for (uint32_t n = 0; n < nBytes; n += kPageSize) {
    SetBit(_aMapped, nOffset + n, false);
    SetBit(_aWritable, nOffset + n, false);
    --_nMappedPages;
  }
  std::atomic_signal_fence(std::memory_order_seq_cst);
  // The pages go back to the system; the addresses stay reserved, so nobody
  // else gets them while a stale pointer may still lead there.
  Unmap(_pBase + nOffset, nBytes);
  _mapRegions.erase(it);
  ReturnRange(nOffset, static_cast<uint32_t>(RoundUp(nBytes, kGranularity)));
}

void Arena::GiveBackAll() {
  if (!_pBase) return;
  std::fill(_aMapped.begin(), _aMapped.end(), 0);
  std::fill(_aWritable.begin(), _aWritable.end(), 0);
  _nMappedPages = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (!_mapRegions.empty()) Unmap(_pBase, static_cast<size_t>(kSize));
  _mapRegions.clear();
  ResetFreeRanges();
}

bool Arena::bPageWritable(uint32_t nOffset) const {
  std::atomic_signal_fence(std::memory_order_seq_cst);
  return TestBit(_aWritable, nOffset);
}

bool Arena::SetPageWritable(uint32_t nOffset, bool bWritable) {
  nOffset &= ~(kPageSize - 1);
  if (::mprotect(_pBase + nOffset, kPageSize, bWritable ? PROT_READ | PROT_WRITE : PROT_READ) != 0) {
    if (bWritable)
      _bWritableFailed = true;
    else
      _bReadOnlyFailed = true;
    return false;
  }
  SetBit(_aWritable, nOffset, bWritable);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  return true;
}

Arena::ProtectionFailures Arena::TakeProtectionFailures() {
  const ProtectionFailures failures{_bReadOnlyFailed, _bWritableFailed};
  _bReadOnlyFailed = false;
  _bWritableFailed = false;
  return failures;
}

bool Arena::ProtectAllReadOnly() {
  bool bOk = true;
  for (const auto& [nOffset, nBytes] : _mapRegions) {
    if (::mprotect(_pBase + nOffset, nBytes, PROT_READ) != 0) {
      bOk = false;
      continue;
    }
    for (uint32_t n = 0; n < nBytes; n += kPageSize) SetBit(_aWritable, nOffset + n, false);
  }
  return bOk;
}

uint32_t Arena::SameProtectionRun(uint32_t nOffset) const {
  std::atomic_signal_fence(std::memory_order_seq_cst);
  auto it = _mapRegions.upper_bound(nOffset);
  if (it == _mapRegions.begin()) return 0;
  --it;
  const uint64_t nEnd = uint64_t{it->first} + it->second;
  nOffset &= ~(kPageSize - 1);
  if (nOffset >= nEnd) return 0;
  const bool bWritable = TestBit(_aWritable, nOffset);
  uint32_t nRun = 0;
  for (uint64_t n = nOffset; n < nEnd && TestBit(_aWritable, static_cast<uint32_t>(n)) == bWritable;
       n += kPageSize) {
    nRun += kPageSize;
  }
  return nRun;
}

}  // namespace transaction
