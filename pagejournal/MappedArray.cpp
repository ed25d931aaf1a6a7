#include "pagejournal/MappedArray.h"

#include <sys/mman.h>

#include <utility>

namespace transaction {

namespace {
constexpr size_t kFirstCapacityBytes = 4096;
}

MappedArray::MappedArray(MappedArray&& rOther) noexcept
    : _pData(std::exchange(rOther._pData, nullptr)),
      _nCount(std::exchange(rOther._nCount, 0)),
      _nCapacityBytes(std::exchange(rOther._nCapacityBytes, 0)) {}

MappedArray& MappedArray::operator=(MappedArray&& rOther) noexcept {
  if (this != &rOther) {
    Clear();
    _pData = std::exchange(rOther._pData, nullptr);
    _nCount = std::exchange(rOther._nCount, 0);
    _nCapacityBytes = std::exchange(rOther._nCapacityBytes, 0);
  }
  return *this;
}

MappedArray::~MappedArray() { Clear(); }

bool MappedArray::Append(uint32_t nValue) {
  if ((_nCount + 1) * sizeof(uint32_t) > _nCapacityBytes) {
    void* pNew;
    size_t nNewBytes;
    if (!_pData) {
      nNewBytes = kFirstCapacityBytes;
      pNew = ::mmap(nullptr, nNewBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    } else {
      nNewBytes = _nCapacityBytes * 2;
      pNew = ::mremap(_pData, _nCapacityBytes, nNewBytes, MREMAP_MAYMOVE);
    }
    if (pNew == MAP_FAILED) return false;
    _pData = static_cast<uint32_t*>(pNew);
    _nCapacityBytes = nNewBytes;
  }
  _pData[_nCount] = nValue;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  ++_nCount;
  return true;
}

void MappedArray::PopBack() {
  if (_nCount) --_nCount;
}

void MappedArray::Clear() {
  if (_pData) ::munmap(_pData, _nCapacityBytes);
  _pData = nullptr;
  _nCount = 0;
  _nCapacityBytes = 0;
}

}  // namespace transaction
