#include "kernel/cadkernel/geometry/RefCount.h"

#include <cstring>
#include <new>

#include "kernel/syskernel/system/SmallBlockPool.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XObject.h"

namespace {
constexpr const char* PC_MODULE = "cpp\\kernel\\cadkernel\\geometry\\src\\RefCount";
constexpr int LINE_DECREMENT = 40;
static_assert(sizeof(RefCount) <= W_SMALL_BLOCK_SIZE, "RefCount must fit a pool block");
}  // namespace

RefCount::RefCount(int32_t eLog) : Loggable(eLog) {}

void* RefCount::operator new(size_t wSize) {
  // Every RefCount takes one pool block; a larger request (a class derived
  // with fields of its own) goes to the pool's heap path.
  void* p = SmallBlockAlloc(wSize <= W_SMALL_BLOCK_SIZE ? W_SMALL_BLOCK_SIZE : wSize);
  if (!p) throw std::bad_alloc();
  return p;
}

void RefCount::operator delete(void* p, size_t wSize) {
  SmallBlockFree(p, wSize <= W_SMALL_BLOCK_SIZE ? W_SMALL_BLOCK_SIZE : wSize);
}

void RefCount::Increment() {
  LogChange();
  ++_i4Count;
}

int32_t RefCount::i4Decrement() {
  if (_i4Count <= 0) {
    XERROR(PC_MODULE, LINE_DECREMENT, ErrInternalInconsistent, "RefCount::i4Decrement:\tcount already 0");
    return 0;
  }
  LogChange();
  return --_i4Count;
}

void RefCount::CountSet(int32_t i4Count) {
  if (i4Count == _i4Count) return;
  LogChange();
  _i4Count = i4Count;
}

LogMemHandle& RefCount::SaveImage(LogMemHandle& rHandle) {
  ImageSaveBegin();
  rHandle = LogMemHandle(static_cast<uint32_t>(sizeof(RefCount)));
  if (void* p = rHandle.pAddress()) std::memcpy(p, static_cast<const void*>(this), sizeof(RefCount));
  ImageSaveEnd();
  return rHandle;
}

uint32_t w4RefCountOf(const RefCount* pCount) {
  return pCount && pCount->i4Count() > 0 ? static_cast<uint32_t>(pCount->i4Count()) : 0;
}

void RefCountEnsure(RefCount*& rpCount, int32_t eOwnerLog) {
  if (rpCount) return;
  rpCount = new RefCount(eOwnerLog == Loggable::LOG_OFF ? Loggable::LOG_OFF : Loggable::LOG_ON);
}

void RefCountRaise(RefCount*& rpCount, int32_t eOwnerLog) {
  RefCountEnsure(rpCount, eOwnerLog);
  rpCount->Increment();
}

bool bRefCountLowerToZero(RefCount* pCount) { return pCount && pCount->i4Decrement() == 0; }

void RefCountFree(RefCount*& rpCount) {
  if (!rpCount) return;
  RefCount* pCount = rpCount;
  rpCount = nullptr;
  DeleteIfAllowed(pCount);
}

void RefCount::RestoreImage(const LogMemHandle& rHandle) {
  ImageRestoreBegin();
  const void* p = rHandle.pAddress();
  if (p && rHandle.w4DataSize() >= sizeof(RefCount)) std::memcpy(static_cast<void*>(this), p, sizeof(RefCount));
  ImageRestoreEnd();
}
