// AttrOwner: the chain of attributes of an object.
//
// An object that carries attributes derives from AttrOwner besides its other
// bases. The owner keeps the two ends of a singly linked chain (the links
// live in the attributes, XAttribute::_pNext), passes its events to every
// attribute in chain order, nests dynamic (interactive) modifications and
// stores the attributes that have readers.
//
// The object model's inheritance pattern: an owner that is also an XObject
// derives from both; Loggable is the one virtual base they share. Both bases
// have an erase hook and a dump, so the owner class gives the final ones:
//
//     class XFoo : public XObject, public AttrOwner {
//       XCLASS_DECLARE(XFoo, XObject)
//      public:
//       explicit XFoo(XClass* pCls = ClassObj()) : Loggable(LOG_ON), XObject(pCls) {}
//       // A copy takes the chain ends over; AddAttCopies gives it its own.
//       XFoo(const XFoo& r) : Loggable(r), XObject(r), AttrOwner(r) { AddAttCopies(); }
//       int Erase() override {
//         AttDeleteAll();           // the attributes leave first
//         return XObject::Erase();  // then the owner erases as any object
//       }
//       void Print(const char* pcHeading = nullptr) const override {
//         PrintHead(pcHeading);
//         AttrOwner::Print(nullptr);
//         PrintTail(pcHeading);
//       }
//     };
//
// Undo: the owner's fields (operation type, chain ends, nesting count, mark)
// are plain values and pointers and are part of the owner's raw image; every
// change of them is logged on the owner first. Changes of an attribute's
// _pNext and _pOwner are logged on the attribute.
//
// Passes and iterators read an attribute's successor before calling it and
// stop after the attribute that was last when the pass started: a hook may
// remove or replace the attribute it is called for (and only that one);
// attributes appended during a pass are not visited.
#pragma once

#include <cstdint>

#include "kernel/syskernel/xobject/Loggable.h"

class Transform3;
class XAStream;
class XAttrEvent;
class XAttribute;
class XBStream;
class XClass;
class XContextChg;

class AttrOwner : public virtual Loggable {
 public:
  // Callback of the iterations: answers 2 to go on, by convention 3 when it
  // found what it looked for; any answer other than 2 ends eAttIterate.
  using AttIterFn = int (*)(XAttribute* pAtt, void* pUser);

  // Empty chain, operation type 0, nesting count 0, mark 0.
  AttrOwner();
  // Takes the chain ends of the source over (the copying class then calls
  // AddAttCopies); operation type, nesting count and mark start at 0.
  AttrOwner(const AttrOwner& r);
  // Assignment keeps the object's own chain.
  AttrOwner& operator=(const AttrOwner&) { return *this; }
  // Attributes still in the chain and owned by this object are detached
  // (without logging) and freed where their erase allows it.
  ~AttrOwner() override;

  // ---- virtual operations
  virtual void MarkReset();
  virtual bool bMarked() const;
  virtual void InitInstant();
  virtual void ExitInstant();
  virtual void InitDynamic(int32_t iOperationType);
  virtual void ExitDynamic();
  virtual void AbortDynamic();
  virtual void ChangeContext(XContextChg* pEvent);
  virtual void OwnerNotify(XAttrEvent* pEvent);
  virtual void Print(const char* pcHeading = nullptr) const;

  // ---- the chain
  // Appends an attribute that is in no chain (logged). Does not set its
  // owner. Null, the nil attribute and linked attributes are reported and
  // not appended.
  void AddAtt(XAttribute* pAtt);
  // Unlinks an attribute (logged); leaves its owner pointer alone. Null and
  // the nil attribute are ignored; an attribute not in this chain is
  // reported and nothing changes.
  void RemAtt(XAttribute* pAtt);
  // After a copy constructor: replaces every attribute of the chain by its
  // deep copy and makes this object their owner.
  void AddAttCopies();
  XAttribute* pAttFirst() const { return _pAttFirst; }
  XAttribute* pAttLast() const { return _pAttLast; }
  bool bAttEmpty() const;

  // ---- passes of owner events, in chain order
  void AttSplitOwner(AttrOwner* pNewOwner);
  void AttMergeOwner(AttrOwner* pOtherOwner, int32_t iMode);
  void AttCopyOwner(AttrOwner* pNewOwner);
  // Return the number of attributes called.
  int32_t iAttTransform(const Transform3* pTransform);
  int32_t iAttUpdateOwner();
  // Mode 0: hooked in, mode 1: unhooked.
  void AttChildChange(int32_t iMode, AttrOwner* pChild);
  void AttParentChange(int32_t iMode, AttrOwner* pParent);
  // Sends DeleteOwner to each attribute until the chain is empty and frees
  // each one where its erase allows it (else the undo state keeps it).
  void AttDeleteAll();

  // ---- iteration
  // Class match: exact nonzero, the attribute's class is pCls; exact 0, the
  // attribute is of pCls or a class derived from it.
  // 1 when the callback was never called, else its last answer.
  int eAttIterate(const XClass* pCls, AttIterFn pfn, void* pUser, int bExact);
  int eAttIterateAny(AttIterFn pfn, void* pUser);
  void AttIterateAll(const XClass* pCls, AttIterFn pfn, void* pUser, int bExact);
  void AttForEach(AttIterFn pfn, void* pUser);

  // ---- dynamic modifications
  // True when the nesting count is 1 (inside the hooks of the outermost
  // start, or of the outermost end). Outside any dynamic modification
  // reported and false.
  bool eFirstInitDynamic();
  bool eLastExitDynamic();
  int32_t i4OperationType() const { return _i4OperationType; }
  int32_t i4DynamicCount() const { return _i4DynamicCount; }

  // ---- mark of the walks of owner classes
  void MarkSet();

  // ---- storing
  // Writes the count of the attributes whose class has a reader of the
  // stream's kind, then each of them as an object record, in chain order.
  void AttStore(XBStream& rStream);
  void AttStore(XAStream& rStream);
  // Reads what AttStore wrote and appends the attributes (logged); while
  // reading, this object is the owner being read (XAttribute::pOwner).
  // A record that is no attribute, or one already in a chain, is the fatal
  // object-stream error.
  void AttRead(XBStream& rStream);
  void AttRead(XAStream& rStream);
  // The innermost owner reading its attributes, or null.
  static AttrOwner* pOwnerBeingRead();

  // Module text of the reports.
  static constexpr const char* PC_MODULE = "cpp\\kernel\\cadkernel\\attribute\\src\\AttrOwner";

 private:
  template <class Fn>
  void Pass(Fn&& fn);
  void DynamicEnd(bool bAbort);

  int32_t _i4OperationType;
  XAttribute* _pAttFirst;
  XAttribute* _pAttLast;
  int32_t _i4DynamicCount;
  uint32_t _w4Mark;
};
