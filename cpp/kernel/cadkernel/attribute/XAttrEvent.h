// Attribute events and context changes.
//
// An event is a short-lived object that a sender builds, hands to an owner's
// AttrOwner::OwnerNotify (which passes it to every attribute) and destroys
// afterwards. Receivers recognise an event by exact class and name
// (bIsEvent) and ignore the rest; they never keep a pointer to it. Events are
// not logged and never stored.
//
// A context change (XContextChg) travels from owner to owner through
// AttrOwner::ChangeContext; each attribute adds the objects on its other side
// to its objects set. The objects in the sets are not owned by the event.
#pragma once

#include <cstdint>
#include <set>

#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/xobject/XClass.h"

class XCollection;

class XAttrEvent : public XObject {
  XCLASS_DECLARE(XAttrEvent, XObject)
 public:
  // An event of the given class with the given name.
  explicit XAttrEvent(const char* pcName, XClass* pCls = ClassObj());
  XAttrEvent(const XAttrEvent&) = delete;
  XAttrEvent& operator=(const XAttrEvent&) = delete;
  ~XAttrEvent() override;

  // True when the event's class is exactly pCls (not a derived one) and its
  // name equals pcName (case-sensitive).
  bool bIsEvent(const XClass* pCls, const char* pcName) const;
  const Strg& sName() const { return _sName; }

  void Print(const char* pcHeading = nullptr) const override;

 private:
  Strg _sName;
};

class XContextChg : public XAttrEvent {
  XCLASS_DECLARE(XContextChg, XAttrEvent)
 public:
  // Objects ordered by identity, without duplicates.
  using ObjectSet = std::set<XObject*>;

  // A context change of the given class, named after it, with empty sets.
  explicit XContextChg(XClass* pCls = ClassObj());

  // The objects the change applies to; grows while dependents are collected.
  ObjectSet& rObjects() { return _setObjects; }
  const ObjectSet& rObjects() const { return _setObjects; }
  // Work sets of the propagation.
  ObjectSet& rWork1() { return _setWork1; }
  ObjectSet& rWork2() { return _setWork2; }
  ObjectSet& rWork3() { return _setWork3; }
  // Adds an object to the objects set; false when it was there already
  // (or is null).
  bool AddObject(XObject* pObject);
  bool bContains(const XObject* pObject) const;
  // Empties the four sets; the objects are not touched.
  void SetsClear();

  // Empties the sets, then erases as any object.
  int Erase() override;
  void Print(const char* pcHeading = nullptr) const override;

 private:
  ObjectSet _setObjects;
  ObjectSet _setWork1;
  ObjectSet _setWork2;
  ObjectSet _setWork3;
};

// The context change used when objects are copied.
class XContextChgCopy : public XContextChg {
  XCLASS_DECLARE(XContextChgCopy, XContextChg)
 public:
  explicit XContextChgCopy(XClass* pCls = ClassObj()) : XContextChg(pCls) {}
  // Adds every object of the objects set, in set order, to the collection.
  void AddObjectsTo(XCollection& rCollection) const;
  void Print(const char* pcHeading = nullptr) const override;
};

// A constraint moved to another owner.
class XAttrEventMoveConstraint : public XAttrEvent {
  XCLASS_DECLARE(XAttrEventMoveConstraint, XAttrEvent)
 public:
  explicit XAttrEventMoveConstraint(XClass* pCls = ClassObj()) : XAttrEvent(XClassNameOf(pCls), pCls) {}
  void Print(const char* pcHeading = nullptr) const override;
};

// A constraint changed its status (the receivers read it from the constraint).
class XAttrEventConstraintStatus : public XAttrEvent {
  XCLASS_DECLARE(XAttrEventConstraintStatus, XAttrEvent)
 public:
  explicit XAttrEventConstraintStatus(XClass* pCls = ClassObj()) : XAttrEvent(XClassNameOf(pCls), pCls) {}
  void Print(const char* pcHeading = nullptr) const override;
};
