// The address range of one transaction space.
//
// Each space reserves one contiguous range of 4 GiB (inaccessible, no memory
// behind it) and maps its regions inside it. Every word that the space's own
// records keep for an address is a 32-bit offset from the range's base, so the
// records keep their 32-bit layouts, 64 KiB alignment comes for free, and the
// regions of a space lie next to each other (fewer kernel mappings). Offset 0
// is never handed out and stands for "none".
//
// The arena also holds the page map of its space (which pages belong to a
// region) and the protection of every page, so that the fault handler can
// find them without the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace transaction {

inline constexpr uint32_t kPageSize = 4096;
inline constexpr uint32_t kGranularity = 65536;

class Arena {
 public:
  static constexpr uint64_t kSize = uint64_t{1} << 32;

  Arena();
  ~Arena();
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  // False when the system refused the address range.
  bool bValid() const { return _pBase != nullptr; }
  std::byte* Base() const { return _pBase; }
  bool bContains(const void* p) const {
    const auto n = reinterpret_cast<std::uintptr_t>(p) - reinterpret_cast<std::uintptr_t>(_pBase);
    return _pBase && n < kSize;
  }
  uint32_t OffsetOf(const void* p) const {
    return static_cast<uint32_t>(reinterpret_cast<std::uintptr_t>(p) -
                                 reinterpret_cast<std::uintptr_t>(_pBase));
  }
  void* At(uint32_t nOffset) const { return _pBase + nOffset; }
  template <class T>
  T* Ptr(uint32_t nOffset) const {
    return reinterpret_cast<T*>(_pBase + nOffset);
  }
  uint32_t& Word(uint32_t nOffset) const { return *Ptr<uint32_t>(nOffset); }

  // Maps a region of nBytes, zero-filled and read-only, at the highest free
  // place of the range (64 KiB aligned) and enters its pages in the page map.
  // Answers its offset, or 0 when the system refuses it.
  uint32_t TakeRegion(uint32_t nBytes);
  // Gives the region at nOffset back to the system (its addresses stay
  // reserved for this space) and drops its pages from the page map. Nothing
  // happens when no region starts there.
  void GiveBack(uint32_t nOffset);
  // Gives every region back.
  void GiveBackAll();
  // The live regions: offset -> mapped bytes.
  const std::map<uint32_t, uint32_t>& Regions() const { return _mapRegions; }

  // Page map. Async-signal-safe.
  bool bPageMapped(uint32_t nOffset) const { return TestBit(_aMapped, nOffset); }
  uint32_t MappedPageCount() const { return _nMappedPages; }

  // Protection of one page. Async-signal-safe. A refused change answers false
  // and is remembered until TakeProtectionFailures.
  bool bPageWritable(uint32_t nOffset) const;
  bool SetPageWritable(uint32_t nOffset, bool bWritable);
  struct ProtectionFailures {
    bool bReadOnly;  // a page could not be made read-only
    bool bWritable;  // a page could not be made writable (its content stayed)
  };
  ProtectionFailures TakeProtectionFailures();
  // Makes every page of every region read-only again; the way out when a
  // single page could not be protected. False when the system refused.
  bool ProtectAllReadOnly();

  // The byte count of the run of pages from nOffset that share its state and
  // protection, within the region that holds it (0 outside every region).
  uint32_t SameProtectionRun(uint32_t nOffset) const;

 private:
  static bool TestBit(const std::vector<uint64_t>& a, uint32_t nOffset) {
    const uint32_t nPage = nOffset / kPageSize;
    return (a[nPage / 64] >> (nPage % 64)) & 1;
  }
  static void SetBit(std::vector<uint64_t>& a, uint32_t nOffset, bool b) {
    const uint32_t nPage = nOffset / kPageSize;
    if (b)
      a[nPage / 64] |= uint64_t{1} << (nPage % 64);
    else
      a[nPage / 64] &= ~(uint64_t{1} << (nPage % 64));
  }
  void ResetFreeRanges();
  void ReturnRange(uint32_t nOffset, uint32_t nSpan);

  std::byte* _pBase = nullptr;
  std::map<uint32_t, uint32_t> _mapFree;     // free ranges: offset -> bytes (64 KiB multiples)
  std::map<uint32_t, uint32_t> _mapRegions;  // live regions: offset -> mapped bytes
  std::vector<uint64_t> _aMapped;            // one bit per page: in the page map
  std::vector<uint64_t> _aWritable;          // one bit per page: writable
  uint32_t _nMappedPages = 0;
  volatile bool _bReadOnlyFailed = false;
  volatile bool _bWritableFailed = false;
};

}  // namespace transaction
