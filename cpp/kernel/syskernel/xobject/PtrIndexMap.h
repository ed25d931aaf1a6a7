// PtrIndexMap: object address -> index, the tables of the object streams.
//
// An open-addressing table with linear probing in one block: a lookup or an
// insertion touches one or two cache lines and allocates nothing except when
// the table doubles, where a node-based map allocates a node per object and
// chases pointers on every lookup. Erasing leaves a tombstone; the table is
// rebuilt when live entries and tombstones fill it to 3/4.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class PtrIndexMap {
 public:
  // The index stored for the address; false when it is not in the table.
  bool bFind(const void* pKey, int32_t& riValue) const {
    if (_vSlots.empty()) return false;
    for (size_t i = Hash(pKey) & _wMask;; i = (i + 1) & _wMask) {
      const Slot& r = _vSlots[i];
      if (r.pKey == pKey) {
        riValue = r.iValue;
        return true;
      }
      if (!r.pKey) return false;
    }
  }
  // Enters the address with the index, or gives an entered one the index.
  void Set(const void* pKey, int32_t iValue) {
    if ((_wFilled + 1) * 4 > _vSlots.size() * 3) Grow();
    size_t iTomb = SIZE_MAX;
    for (size_t i = Hash(pKey) & _wMask;; i = (i + 1) & _wMask) {
      Slot& r = _vSlots[i];
      if (r.pKey == pKey) {
        r.iValue = iValue;
        return;
      }
      if (r.pKey == Tomb()) {
        if (iTomb == SIZE_MAX) iTomb = i;
      } else if (!r.pKey) {
        Slot& rNew = iTomb != SIZE_MAX ? _vSlots[iTomb] : r;
        if (iTomb == SIZE_MAX) ++_wFilled;
        rNew.pKey = pKey;
        rNew.iValue = iValue;
        ++_wLive;
        return;
      }
    }
  }
  // Takes the address out; false when it was not in the table.
  bool bErase(const void* pKey) {
    if (_vSlots.empty()) return false;
    for (size_t i = Hash(pKey) & _wMask;; i = (i + 1) & _wMask) {
      Slot& r = _vSlots[i];
      if (r.pKey == pKey) {
        r.pKey = Tomb();
        --_wLive;
        return true;
      }
      if (!r.pKey) return false;
    }
  }
  size_t wSize() const { return _wLive; }
  bool bEmpty() const { return _wLive == 0; }
  void Clear() {
    _vSlots.clear();
    _wMask = 0;
    _wFilled = _wLive = 0;
  }

 private:
  struct Slot {
    const void* pKey;  // null: never used; Tomb(): erased
    int32_t iValue;
  };
  static const void* Tomb() { return reinterpret_cast<const void*>(uintptr_t{1}); }
  // Objects made one after the other lie close together: their slots do
  // too, so that a run of insertions or lookups stays within few cache
  // lines (the low bits keep the address's order within 16 MiB; the high
  // bits spread the regions).
  static size_t Hash(const void* p) {
    const uint64_t x = reinterpret_cast<uintptr_t>(p);
    return static_cast<size_t>((x >> 4) ^ ((x >> 24) * 0x9e3779b97f4a7c15ULL));
  }
  void Grow() {
    std::vector<Slot> vOld;
    vOld.swap(_vSlots);
    size_t wSize = 64;
    while (wSize * 3 <= (_wLive + 1) * 4 * 2) wSize *= 2;  // at most 3/8 full after the move
    _vSlots.assign(wSize, Slot{nullptr, 0});
    _wMask = wSize - 1;
    _wFilled = _wLive = 0;
    for (const Slot& r : vOld)
      if (r.pKey && r.pKey != Tomb()) Set(r.pKey, r.iValue);
  }
  std::vector<Slot> _vSlots;
  size_t _wMask = 0;
  size_t _wFilled = 0;  // live entries and tombstones
  size_t _wLive = 0;
};
