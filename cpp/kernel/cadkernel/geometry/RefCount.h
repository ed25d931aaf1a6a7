// RefCount: the logged reference count of a shared representation (a plane
// representation, a font representation).
//
// One 32-bit count, created at 0. It is a Loggable of its own, so that the
// count is restored exactly by undo without an image of the object it
// counts. Its storage comes from the shared pool of 32-byte blocks. Free it
// through DeleteIfAllowed (its erase hook is Loggable::Erase).
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/syskernel/xobject/Loggable.h"

class RefCount : public Loggable {
 public:
  // Count 0, with the log mode (LOG_OFF unless named; the shared
  // representations of the geometry use LOG_ON).
  explicit RefCount(int32_t eLog = LOG_OFF);
  RefCount(const RefCount&) = delete;
  RefCount& operator=(const RefCount&) = delete;
  ~RefCount() override = default;

  // Storage from the 32-byte block pool.
  static void* operator new(size_t wSize);
  static void operator delete(void* p, size_t wSize);

  int32_t i4Count() const { return _i4Count; }
  // Raises the count by 1 (logged).
  void Increment();
  // Lowers the count by 1 (logged) and returns the new count; a count of 0
  // stays 0 and is reported.
  int32_t i4Decrement();
  // Sets the count (logged).
  void CountSet(int32_t i4Count);

  // Undo images hold the whole object, the count included.
  LogMemHandle& SaveImage(LogMemHandle& rHandle) override;
  void RestoreImage(const LogMemHandle& rHandle) override;

 private:
  int32_t _i4Count = 0;
};

// ---- the count of a shared representation (XSurface, XFont): the
// representation owns one RefCount, each handle on it raises the count.
// The count, 0 without a RefCount or for a count below 0.
uint32_t w4RefCountOf(const RefCount* pCount);
// Creates the RefCount when there is none: LOG_OFF for an owner that is not
// logged, else LOG_ON.
void RefCountEnsure(RefCount*& rpCount, int32_t eOwnerLog);
// Creates it when needed and raises it by 1 (logged).
void RefCountRaise(RefCount*& rpCount, int32_t eOwnerLog);
// Lowers an existing count by 1 (logged); true when it fell to 0, which
// tells the caller to free the representation. False without a RefCount.
bool bRefCountLowerToZero(RefCount* pCount);
// Frees the RefCount (DeleteIfAllowed) and clears the pointer; nothing
// without one.
void RefCountFree(RefCount*& rpCount);
