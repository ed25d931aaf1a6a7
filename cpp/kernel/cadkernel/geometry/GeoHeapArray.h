// GeoHeapArray: a counted array of trivially copyable values on the kernel
// heap, for logged geometry objects (polyline vertices, spline points, knots
// and coefficients).
//
// The array is a pointer and a count inside its owner, so an undo image of
// the owner copies only those two words. The content travels through the
// owner's owned-content hooks (Loggable.h) with the four Image* operations
// here: the count and the values are written behind the raw bytes, the live
// buffer is given back before the raw bytes are written over the owner, and
// a new buffer is made from the image afterwards (the stale pointer the raw
// bytes brought back is neither read nor freed).
//
// Allocation failures leave the old content and answer false.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "kernel/syskernel/xobject/LogMem.h"
#include "platform/heap/HeapKeeper.h"

template <class T>
class GeoHeapArray {
  static_assert(std::is_trivially_copyable_v<T>, "GeoHeapArray copies its values bytewise");

 public:
  GeoHeapArray() = default;
  GeoHeapArray(const GeoHeapArray& r) { bAssign(r._p, r._w4Count); }
  GeoHeapArray& operator=(const GeoHeapArray& r) {
    if (this != &r) bAssign(r._p, r._w4Count);
    return *this;
  }
  ~GeoHeapArray() { MemFree(_p); }

  uint32_t w4Count() const { return _w4Count; }
  bool bEmpty() const { return _w4Count == 0; }
  const T* pData() const { return _p; }
  T* pData() { return _p; }
  const T& operator[](uint32_t i) const { return _p[i]; }
  T& operator[](uint32_t i) { return _p[i]; }
  // Exchanges the contents (no copy).
  void Swap(GeoHeapArray& r) noexcept {
    T* p = _p;
    _p = r._p;
    r._p = p;
    const uint32_t w4 = _w4Count;
    _w4Count = r._w4Count;
    r._w4Count = w4;
  }
  bool operator==(const GeoHeapArray& r) const {
    return _w4Count == r._w4Count && (_w4Count == 0 || std::memcmp(_p, r._p, sizeof(T) * _w4Count) == 0);
  }
  bool operator!=(const GeoHeapArray& r) const { return !(*this == r); }

  // Replaces the content by n values (p may be null only for n = 0).
  bool bAssign(const T* p, uint32_t n) {
    if (n == 0) {
      Clear();
      return true;
    }
    T* pNew = static_cast<T*>(MemMalloc(sizeof(T) * static_cast<size_t>(n)));
    if (!pNew) return false;
    std::memcpy(pNew, p, sizeof(T) * static_cast<size_t>(n));
    MemFree(_p);
    _p = pNew;
    _w4Count = n;
    return true;
  }
  // n values, each a copy of the value.
  bool bResize(uint32_t n, const T& value = T{}) {
    T* pNew = n ? static_cast<T*>(MemMalloc(sizeof(T) * static_cast<size_t>(n))) : nullptr;
    if (n && !pNew) return false;
    for (uint32_t i = 0; i < n; ++i) pNew[i] = i < _w4Count ? _p[i] : value;
    MemFree(_p);
    _p = pNew;
    _w4Count = n;
    return true;
  }
  // Inserts the value before index i (i = count appends).
  bool bInsert(uint32_t i, const T& value) {
    if (i > _w4Count) return false;
    T* pNew = static_cast<T*>(MemMalloc(sizeof(T) * (static_cast<size_t>(_w4Count) + 1)));
    if (!pNew) return false;
    if (i) std::memcpy(pNew, _p, sizeof(T) * i);
    pNew[i] = value;
    if (_w4Count > i) std::memcpy(pNew + i + 1, _p + i, sizeof(T) * (_w4Count - i));
    MemFree(_p);
    _p = pNew;
    ++_w4Count;
    return true;
  }
  bool bAppend(const T& value) { return bInsert(_w4Count, value); }
  // Removes the value at index i.
  bool bRemove(uint32_t i) {
    if (i >= _w4Count) return false;
    if (_w4Count - i > 1) std::memmove(_p + i, _p + i + 1, sizeof(T) * (_w4Count - i - 1));
    --_w4Count;
    if (_w4Count == 0) Clear();
    return true;
  }
  void Clear() {
    MemFree(_p);
    _p = nullptr;
    _w4Count = 0;
  }

  // ---- owned-content hooks of the owner
  uint32_t w4ImageSize() const { return 4 + static_cast<uint32_t>(sizeof(T)) * _w4Count; }
  void ImageSave(LogImageWriter& rWriter) const {
    rWriter.WriteU32(_w4Count);
    if (_w4Count) rWriter.Write(_p, static_cast<uint32_t>(sizeof(T)) * _w4Count);
  }
  // Before the raw bytes are written over the owner.
  void ImageRelease() { Clear(); }
  // After the raw bytes were written over the owner: the pointer they
  // brought back is stale and is dropped unread.
  void ImageRestore(LogImageReader& rReader) {
    _p = nullptr;
    _w4Count = 0;
    const uint32_t n = rReader.w4ReadU32();
    if (n == 0 || rReader.bOverflow()) return;
    T* pNew = static_cast<T*>(MemMalloc(sizeof(T) * static_cast<size_t>(n)));
    if (!pNew) return;
    rReader.Read(pNew, static_cast<uint32_t>(sizeof(T)) * n);
    _p = pNew;
    _w4Count = n;
  }

 private:
  T* _p = nullptr;
  uint32_t _w4Count = 0;
};
