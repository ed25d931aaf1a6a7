// A growable array of 32-bit words kept in a memory mapping of its own, so that
// it can grow inside the write-fault handler, where the heap may not be used.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace transaction {

class MappedArray {
 public:
  MappedArray() = default;
  MappedArray(MappedArray&& rOther) noexcept;
  MappedArray& operator=(MappedArray&& rOther) noexcept;
  MappedArray(const MappedArray&) = delete;
  MappedArray& operator=(const MappedArray&) = delete;
  ~MappedArray();

  // Async-signal-safe. False when the system refuses the memory.
  bool Append(uint32_t nValue);
  // Async-signal-safe.
  void PopBack();
  // Empties the array and gives its memory back.
  void Clear();

  // The fault handler appends while other code waits on a faulting write; the
  // fence keeps the compiler from reading a count cached before that write.
  size_t Size() const {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    return _nCount;
  }
  bool bEmpty() const { return Size() == 0; }
  uint32_t operator[](size_t i) const { return _pData[i]; }
  uint32_t Back() const { return _pData[_nCount - 1]; }

 private:
  uint32_t* _pData = nullptr;
  size_t _nCount = 0;
  size_t _nCapacityBytes = 0;
};

}  // namespace transaction
