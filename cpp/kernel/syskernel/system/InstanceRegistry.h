// Two process-wide tables that answer questions about objects by their
// address, and the generator of new identifiers.
//
// - InstanceRegistry: per class name, which objects of that class are alive,
//   with a small state per object (1 registered, 2 marked). Window code asks
//   it whether a pointer still denotes a living dialog before calling into it;
//   the body manager marks its instances in it.
// - ObjectNumbering: stable integer numbers for graphic objects, so that pick
//   results can carry a number instead of a pointer. Numbers start at 1 and
//   are never reused.
// - sNewGuid: a new globally unique identifier as text.
//
// Both tables work on addresses: an object that ends without unregistering
// leaves its entry, and a new object at the same address inherits it.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "kernel/syskernel/system/Strg.h"

class InstanceRegistry {
 public:
  // States and the query mask of bQuery.
  enum : int32_t { REGISTERED = 1, MARKED = 2, NOT_REGISTERED = 4 };

  InstanceRegistry() = default;
  InstanceRegistry(const InstanceRegistry&) = delete;
  InstanceRegistry& operator=(const InstanceRegistry&) = delete;

  // Adds the object with state 1; false when it was already registered
  // under the name (its state stays).
  bool Register(const char* pcClassName, const void* pObject);
  // False when the object was not registered under the name.
  bool Unregister(const char* pcClassName, const void* pObject);
  // State 1 becomes 2: true; any other case false.
  bool Mark(const char* pcClassName, const void* pObject);
  // State 2 becomes 1: true; any other case false.
  bool Unmark(const char* pcClassName, const void* pObject);
  // Registered in any state.
  bool bContains(const char* pcClassName, const void* pObject) const;
  // Mask 4: true when the object is not registered under the name; any other
  // mask: true when it is registered and its state shares a bit with the mask.
  bool bQuery(const char* pcClassName, const void* pObject, int32_t iMask) const;

 private:
  std::map<std::string, std::map<const void*, int32_t>> _mClasses;

  int32_t* piState(const char* pcClassName, const void* pObject);
  const int32_t* piState(const char* pcClassName, const void* pObject) const;
};

// The process-wide registry, created empty on first use and destroyed at
// program exit.
InstanceRegistry& rInstanceRegistry();

class ObjectNumbering {
 public:
  ObjectNumbering() = default;
  ObjectNumbering(const ObjectNumbering&) = delete;
  ObjectNumbering& operator=(const ObjectNumbering&) = delete;

  // The object's number; an object without one first gets the next number.
  int32_t iNumber(const void* pObject);
  // The object of a number, or null.
  void* pObject(int32_t iNumber) const;

 private:
  std::map<int32_t, const void*> _mByNumber;
  std::map<const void*, int32_t> _mByObject;
  int32_t _iCounter = 0;
};

// The process-wide numbering table, created empty on first use (a heap
// object freed at program end).
ObjectNumbering& rObjectNumbering();

// A new GUID in its registry text form with upper-case hexadecimal digits:
// with bBraces the 38 characters "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}",
// else the 36 between the braces. Throws std::runtime_error("Couldn't create
// guid!") when no identifier can be made.
Strg sNewGuid(bool bBraces);
