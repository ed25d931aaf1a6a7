// Interface: the extension-point registry.
//
// Modules offer services to each other through interface classes (names
// beginning with "Ifc") derived from Interface. A module registers one
// prototype of its implementation class under the interface name at program
// start; callers create access instances by that name and every call on an
// access instance is forwarded to the implementation. Nobody links with the
// implementing module: a module left out simply makes the calls do nothing.
//
// The three kinds of object:
// - prototype (kind 0): an object of an implementation class made once with
//   the name; it registers itself in the interface table. Implementations
//   without data do their work on it.
// - clone (kind 1): made by a prototype's pClone for one data object (a
//   document, a view); not registered. Implementations with data work on it.
// - access instance (kind 2, ACCESS_INST): what callers make, with the name
//   and optionally a data object; it holds the implementation found and
//   forwards to it.
//
// The forwarding protocol of an interface (access) class operation:
//     int IfcX::Op(int i) {
//       if (Interface* p = pForwardTarget("IfcX", 10)) return static_cast<IfcX*>(p)->Op(i);
//       return 0;
//     }
// and of an implementation class operation:
//     int IfcXImpl::Op(int i) {
//       if (!bLeafCheck("IfcXImpl", 20)) return 0;   // without data
//       if (!bCloneCheck("IfcXImpl", 20)) return 0;  // with data
//       ... the work ...
//     }
#pragma once

#include <cstdint>

#include "kernel/syskernel/system/LinkList.h"

class MsgConst;
class Strg;

extern MsgConst ErrInternalIfcIntermCloneCall;
extern MsgConst ErrInternalIfcIntermDerivCall;
extern MsgConst ErrInternalIfcLeafBadClone;
extern MsgConst ErrInternalIfcLeafBadAccess;
extern MsgConst ErrInternalIfcCloneInstCall;
extern MsgConst ErrInternalIfcCloneBadAccess;

class Interface : public Link {
 public:
  enum Kind : int32_t { PROTOTYPE = 0, CLONE = 1, ACCESS_INST = 2 };

  // Prototype: registers itself under the name (a second prototype of a name
  // is reported and registered behind the first).
  explicit Interface(const Strg& sName);
  // Clone of a prototype for a data object (a null data object is reported;
  // the clone is still made).
  Interface(const Interface& rPrototype, void* pData);
  // Access instance: looks the prototype up by name; its target is the
  // prototype's clone for pData when a data object is given, else the
  // prototype. An unknown name leaves it without target, unreported whatever
  // the flag says.
  Interface(const Strg& sName, void* pData, int32_t iReport);
  Interface(const Interface&) = delete;
  Interface& operator=(const Interface&) = delete;
  // Prototype: leaves the table. Access instance: deletes a clone target.
  ~Interface() override;

  // Makes the implementation object of this prototype for a data object.
  // The base reports and gives null.
  virtual Interface* pClone(void* pData);

  // The registered prototype of the name (case-sensitive), or null.
  static Interface* pLookup(const Strg& sName);

  int32_t iKind() const { return _iKind; }
  // The interface name; "undefined" for an access instance.
  const char* pcName() const;
  // The target of an access instance (null for the other kinds).
  Interface* pTarget() const { return _iKind == ACCESS_INST ? static_cast<Interface*>(_pTarget) : nullptr; }

 protected:
  // For the operations of an interface (access or intermediate) class: the
  // implementation to forward to. Kind 2: its target (null without one).
  // Kind 0 and 1 are reported with ErrInternalIllegal and the module and
  // line given, and give null.
  Interface* pForwardTarget(const char* pcModule, int iLine) const;
  // For the operations of an implementation class without data: true on a
  // prototype; a clone or an access instance is reported.
  bool bLeafCheck(const char* pcModule, int iLine) const;
  // For the operations of an implementation class with data: true on a
  // clone; a prototype or an access instance is reported.
  bool bCloneCheck(const char* pcModule, int iLine) const;

 private:
  // Prototype and clone: the name (a heap Strg owned here); access
  // instance: the implementation object or null.
  void* _pTarget;
  int32_t _iKind;

  struct Name;
  const Strg* pName() const;
};

// The list of registered prototypes in order of registration.
class IfcTable : public LinkList {
 public:
  IfcTable() = default;
  IfcTable(const IfcTable&) = delete;
  IfcTable& operator=(const IfcTable&) = delete;
  ~IfcTable() override;
};

// The program's interface table, created on first use; it lives to the end
// of the process.
IfcTable& rIfcTable();
