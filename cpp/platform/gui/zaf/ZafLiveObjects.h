// The live-object registry: objects that events may be addressed to enter it
// while they live (toolkit window objects, and the program's dialogs and UI
// objects that user events carry). A queued event whose target or program
// object has left it, or has been replaced by another object at the same
// address, is dropped instead of dispatched.
//
// Safe to call from any thread.
#pragma once

#include <cstddef>
#include <cstdint>

class ZafLiveObjects {
 public:
  // Enters an object; answers its registration number (never 0). Entering a
  // live object again keeps its number.
  static uint64_t Register(const void* object);
  // Takes an object out; nothing when it is not registered.
  static void Unregister(const void* object);
  static bool IsLive(const void* object);
  // The registration number of a live object, 0 when it is not registered.
  static uint64_t Serial(const void* object);
  // Whether the object is live under the given registration number (a null
  // object is always accepted).
  static bool IsSame(const void* object, uint64_t serial);
  static size_t Count();
};

// Enters an object for the life of the guard (a member of the object).
class ZafLiveObjectGuard {
 public:
  explicit ZafLiveObjectGuard(const void* object) : object_(object) {
    ZafLiveObjects::Register(object_);
  }
  ~ZafLiveObjectGuard() { ZafLiveObjects::Unregister(object_); }
  ZafLiveObjectGuard(const ZafLiveObjectGuard&) = delete;
  ZafLiveObjectGuard& operator=(const ZafLiveObjectGuard&) = delete;

 private:
  const void* object_;
};
