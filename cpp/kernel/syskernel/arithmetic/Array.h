// Growable arrays.
//
// Array keeps elements of one fixed size by value in one contiguous block
// from the kernel heap; ArrayTempl binds it to an element type, and the named
// instances (ArrayI4, ArrayD, ArrayP, ArrPos2, ...) derive from it. Elements
// are raw bytes to Array: it copies them bytewise and never constructs or
// destroys them, so only trivially copyable types are stored. A new array
// holds n zero elements; elements beyond the size are kept zero as the
// capacity grows.
//
// ArrayObj keeps object pointers and never owns the objects.
//
// Both grow by the same rule and report misuse (an index beyond the size, an
// impossible allocation) through the error reporter; after a report an
// operation neither reads nor writes outside its block: a store is dropped
// and a read answers a zero element.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <type_traits>

#include "kernel/syskernel/arithmetic/ComWrapped.h"
#include "kernel/syskernel/arithmetic/Vector2.h"
#include "kernel/syskernel/arithmetic/Vector3.h"
#include "kernel/syskernel/system/Color.h"
#include "kernel/syskernel/system/XTypes.h"

class Array : public IVexelCOMWrapped {
 public:
  ~Array() override;

  // The plain array has no automation object: E_POINTER for a null
  // out-pointer, else a null object and E_FAIL; releasing does nothing.
  int32_t AutomationObjectGet(const void* pIid, void** ppOut) override;
  int32_t AutomationObjectQuery(const void* pIid, void** ppOut) override;
  void AutomationObjectRelease() override {}

  // Size in bytes of one element.
  virtual uint32_t ElementSize() const = 0;

  uint32_t Size() const { return _w4Size; }
  uint32_t Capacity() const { return _w4Capacity; }
  uint32_t Increment() const { return _w4Increment; }

  // Capacity n (n = 0: the increment) and size n.
  void ReSize(uint32_t n);

  // Reports an index beyond the size: the operation's name followed by
  // " / Index out of Range".
  void IndexOutOfRange(const char* pcOperation) const;

  void Dump(const char* pcTitle = nullptr) const;

 protected:
  // Size = capacity = n; n = 0 takes the increment as capacity. The block is
  // zero-filled.
  Array(uint32_t w4ElementSize, uint32_t n, uint32_t w4Increment);
  Array(const Array& r);
  Array& operator=(const Array& r);

  // The element at i, or null (reported under the operation's name) when i is
  // not below the size.
  void* pChecked(uint32_t i, const char* pcOperation) const;
  void* pRaw(uint32_t i) const { return _pcBuffer + static_cast<size_t>(i) * _w4ElementSize; }
  // Makes room for index i (capacity grown by the growth rule, size raised
  // to i + 1); false when that is impossible (reported).
  bool bMakeRoom(uint32_t i);
  // Appends room for one element; false when impossible (reported).
  bool bMakeRoomAtEnd();

 private:
  // The growth rule for a required capacity; false when the block could not
  // be reallocated (reported, the old block stays).
  bool bGrowFor(uint64_t w8Required, const char* pcOperation);
  // Reallocates to the capacity; false on failure (reported).
  bool bSetCapacity(uint32_t w4Capacity, const char* pcOperation);

  char* _pcBuffer;          // capacity x element size bytes
  uint32_t _w4Size;         // elements in use
  uint32_t _w4Capacity;     // elements the buffer holds
  uint32_t _w4Increment;    // growth step; 0: never grows by itself
  uint32_t _w4ElementSize;  // bytes of one element
};

// Array bound to the element type T, with the default initial size and
// increment of its constructor.
template <class T, uint32_t W4_INITIAL, uint32_t W4_INCREMENT>
class ArrayTempl : public Array {
  static_assert(std::is_trivially_copyable_v<T>, "Array copies its elements bytewise");

 public:
  explicit ArrayTempl(uint32_t n = W4_INITIAL, uint32_t w4Increment = W4_INCREMENT)
      : Array(sizeof(T), n, w4Increment) {}
  ArrayTempl(const ArrayTempl&) = default;
  ArrayTempl& operator=(const ArrayTempl&) = default;
  ~ArrayTempl() override = default;

  uint32_t ElementSize() const override { return sizeof(T); }

  // The element at i; an index beyond the size is reported and answers a
  // zero element.
  T At(uint32_t i) const {
    const void* p = pChecked(i, "Array::At()");
    return p ? Load(p) : T{};
  }
  // Stores the value at i; an index beyond the size is reported and the
  // store dropped.
  void AtPut(uint32_t i, T value) {
    void* p = pChecked(i, "Array::AtPut()");
    if (p) Store(p, value);
  }
  // Stores the value at i, growing capacity and size as needed.
  void AtPutGrow(uint32_t i, T value) {
    if (bMakeRoom(i)) Store(pRaw(i), value);
  }
  // Appends the value and returns it.
  T Add(T value) {
    const uint32_t i = Size();
    if (bMakeRoomAtEnd()) Store(pRaw(i), value);
    return value;
  }

  // 4-byte elements: moves the elements start..end-1 (start at least 1) one
  // place down; an end below 0 or beyond the size means the size.
  void ShiftDown(int32_t iStart, int32_t iEnd)
    requires(sizeof(T) == 4)
  {
    const int64_t lEnd = (iEnd < 0 || static_cast<uint32_t>(iEnd) > Size()) ? Size() : iEnd;
    for (int64_t i = iStart < 1 ? 1 : iStart; i < lEnd; ++i) {
      AtPut(static_cast<uint32_t>(i - 1), At(static_cast<uint32_t>(i)));
    }
  }
  // 4-byte elements: index of the first of the first n elements equal to the
  // value (n below 0 or beyond the size means the size), or -1.
  int32_t iFind(T value, int32_t n) const
    requires(sizeof(T) == 4)
  {
    const uint32_t w4N = (n < 0 || static_cast<uint32_t>(n) > Size()) ? Size() : static_cast<uint32_t>(n);
    for (uint32_t i = 0; i < w4N; ++i) {
      if (Load(pRaw(i)) == value) return static_cast<int32_t>(i);
    }
    return -1;
  }

  // Doubles: sorts all elements, or the first n, ascending (qsort).
  void Sort()
    requires std::is_same_v<T, double>
  {
    Sort(Size());
  }
  void Sort(uint32_t n)
    requires std::is_same_v<T, double>
  {
    if (n > Size()) n = Size();
    if (n > 1) std::qsort(pRaw(0), n, sizeof(double), &iCompareDouble);
  }

 private:
  static T Load(const void* p) {
    T value;
    __builtin_memcpy(&value, p, sizeof(T));
    return value;
  }
  static void Store(void* p, const T& value) { __builtin_memcpy(p, &value, sizeof(T)); }
  static int iCompareDouble(const void* pa, const void* pb) {
    const double a = *static_cast<const double*>(pa);
    const double b = *static_cast<const double*>(pb);
    return a < b ? -1 : (a > b ? 1 : 0);
  }
};

class ArrayI4 : public ArrayTempl<int32_t, 16, 16> {
 public:
  using ArrayTempl::ArrayTempl;
};

class ArrayW4 : public ArrayTempl<uint32_t, 16, 16> {
 public:
  using ArrayTempl::ArrayTempl;
};

class ArrayB : public ArrayTempl<XBOOL, 16, 16> {
 public:
  using ArrayTempl::ArrayTempl;
};

class ArrayD : public ArrayTempl<double, 16, 16> {
 public:
  using ArrayTempl::ArrayTempl;
};

class ArrPos2 : public ArrayTempl<Position2, 16, 16> {
 public:
  using ArrayTempl::ArrayTempl;
};

class ArrPos3 : public ArrayTempl<Position3, 16, 16> {
 public:
  using ArrayTempl::ArrayTempl;
};

class ArrayColor : public ArrayTempl<Color, 16, 16> {
 public:
  using ArrayTempl::ArrayTempl;
};

// Untyped pointers (pointer-sized elements). Its automation object comes from
// hooks that the automation layer installs; without them there is none.
class ArrayP;
using ArrayPAutomationHook = int32_t (*)(ArrayP* pArray, const void* pIid, int32_t iCreate, void** ppOut);
using ArrayPReleaseHook = void (*)(ArrayP* pArray);
// Each returns the previous hook.
ArrayPAutomationHook ArrayPAutomationHookSet(ArrayPAutomationHook pHook);
ArrayPReleaseHook ArrayPReleaseHookSet(ArrayPReleaseHook pHook);

class ArrayP : public ArrayTempl<void*, 16, 16> {
 public:
  using ArrayTempl::ArrayTempl;
  ArrayP(const ArrayP&) = default;
  ArrayP& operator=(const ArrayP&) = default;
  // Calls the release hook with the array first, when one is installed.
  ~ArrayP() override;

  int32_t AutomationObjectGet(const void* pIid, void** ppOut) override;
  int32_t AutomationObjectQuery(const void* pIid, void** ppOut) override;
  void AutomationObjectRelease() override;
};

class ArrayObj {
 public:
  // Size n, capacity n + increment; the entries are null.
  ArrayObj(uint32_t n, uint32_t w4Increment);
  // Copies every entry (the objects are shared).
  ArrayObj(const ArrayObj& r);
  ArrayObj& operator=(const ArrayObj& r);
  // Frees the pointer block, never the objects.
  virtual ~ArrayObj();

  // Appends the pointer and returns it (null when it could not be stored).
  void* Add(void* p);
  // The pointer at i; an index beyond the size is reported and answers null.
  void* operator[](uint32_t i) const;
  // Stores the pointer at i and returns it; an index beyond the size is
  // reported and the store dropped.
  void* AtPut(uint32_t i, void* p);
  void AtPutNull(uint32_t i) { AtPut(i, nullptr); }
  // Stores the pointer at i, growing capacity and size as needed.
  void* AtPutGrow(uint32_t i, void* p);
  // Nulls the entries below the size; the size stays.
  void Clear();
  // Capacity n (n = 0: the increment) and size n.
  void ReSize(uint32_t n);

  uint32_t Size() const { return _w4Size; }
  uint32_t Capacity() const { return _w4Capacity; }
  uint32_t Increment() const { return _w4Increment; }

 protected:
  // Reallocates to the capacity; false on failure (reported under the
  // operation's name, the old block stays).
  bool bSetCapacity(uint32_t w4Capacity, const char* pcOperation);
  // The growth rule for a required capacity.
  bool bGrowFor(uint64_t w8Required, const char* pcOperation);

  void** _ppItems;        // capacity entries
  uint32_t _w4Size;       // entries in use
  uint32_t _w4Capacity;   // entries allocated
  uint32_t _w4Increment;  // growth step
};

class ArrayObjC : public ArrayObj {
 public:
  using ArrayObj::ArrayObj;
};

// The capacity the growth rule gives for a required capacity r, with the
// current capacity and the increment (shared by Array and ArrayObj).
uint32_t ArrayGrowthCapacity(uint64_t w8Required, uint32_t w4Capacity, uint32_t w4Increment);
