// Mementos, the pointer stack and the dependency-log handler: three small
// building blocks of the object model.
//
// - XMemento and XLMemento, bases of memento records: persistent objects that
//   keep some state under a number (the memento word), so that equal
//   states are stored once and referred to by number. A memento table
//   (XMemento) keeps its records (XLMemento links) in a collection referred
//   to by _pObject and the last number given in _w4Id; registering a record
//   (iRecordAdd) returns the number of an equal record already there, or
//   gives the new one the next number. Concrete mementos derive from both
//   and supply the abstract operations.
// - StackP, a stack of untyped pointers.
// - XDependLogHandler, a logged relay between changing objects and their
//   observers: it records every relayed notification in the open undo state
//   and passes it on, so that observers can find out whether a relayed
//   notification concerns them (eNoHit).
#pragma once

#include <cstdint>

#include "kernel/syskernel/xobject/XClass.h"
#include "kernel/syskernel/xobject/XLink.h"
#include "kernel/syskernel/xobject/XObject.h"

class XAStream;
class XBStream;
class XCollection;
class XLMemento;
class XUpdatePara;

// ---------------------------------------------------------------- mementos

// A memento table: _pObject refers to the object the memento belongs to (for
// a table, the collection of its records), _w4Id is the memento word (for a
// table, the last record number given). The concrete classes choose the log
// mode.
class XMemento : public XObject {
  XCLASS_DECLARE(XMemento, XObject)
 public:
  // No object, word 0.
  explicit XMemento(XClass* pCls = ClassObj());
  // The object root's part, the object (any class), the word.
  XMemento(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XMemento(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XMemento(const XMemento&) = delete;
  XMemento& operator=(const XMemento&) = delete;
  ~XMemento() override;

  void Print(const char* pcHeading = nullptr) const override;
  // The object as an object reference (the nil object for none), then the
  // word as unsigned 32 bits.
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  // Abstract: reading the memento's own data from a binary and a text
  // stream, and applying the memento (a layer memento installs its saved
  // layer table). The base versions report "No abstract class method!".
  virtual void MementoRead(XBStream& rStream);
  virtual void MementoRead(XAStream& rStream);
  virtual void MementoApply();

  XObject* pObject() const { return _pObject; }
  // Logged.
  void ObjectSet(XObject* pObject);
  uint32_t w4Id() const { return _w4Id; }
  // Logged.
  void IdSet(uint32_t w4Id);

  // Registers a record in the table's collection (_pObject) with _w4Id as
  // the counter: see MementoRegistry::iRegister. A table without a
  // collection reports, erases the record and returns 0.
  int32_t iRecordAdd(XLMemento* pRecord);
  int32_t iRecordFindOrAdd(XLMemento* pRecord) { return iRecordAdd(pRecord); }

 protected:
  XObject* _pObject = nullptr;
  uint32_t _w4Id = 0;
};

// A memento record: a link carrying its number (0 until a table gives one).
class XLMemento : public XLink {
  XCLASS_DECLARE(XLMemento, XLink)
 public:
  explicit XLMemento(XClass* pCls = ClassObj());
  // The XLink part, then the word when the stream recorded the class
  // "XLMemento" with a version other than 0 (else it stays 0).
  XLMemento(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XLMemento(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XLMemento(const XLMemento&) = delete;
  XLMemento& operator=(const XLMemento&) = delete;
  ~XLMemento() override;

  // True when bValuesEqual answers non-zero.
  int IsEqual(const XObject* pOther) const override;
  void Print(const char* pcHeading = nullptr) const override;
  // The XLink data, then the word as unsigned 32 bits.
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  // Abstract: the record comparison, and two further operations that no
  // record class implements. The base versions report "No abstract class
  // method!" and return 1.
  virtual int bValuesEqual(const XObject* pOther) const;
  virtual int iRecordOperation2(void* pArg1, void* pArg2);
  virtual int iRecordOperation3(void* pArg1, void* pArg2);

  uint32_t w4Id() const { return _w4Id; }
  // Logged.
  void IdSet(uint32_t w4Id);

 protected:
  uint32_t _w4Id = 0;
};

// The registration of memento records in a collection with a counter of the
// last number given.
class MementoRegistry {
 public:
  // The collection is not owned.
  explicit MementoRegistry(XCollection* pRecords) : _pRecords(pRecords) {}
  // The first record of the collection equal to the new one (IsEqual of the
  // new record) ends the search: the new record is erased (its Erase decides
  // whether it is freed now) and the number of the one found is returned.
  // Otherwise the counter rises by one, the new record gets it as its number
  // and joins the collection, and the counter is returned. Numbers start at
  // 1 and are never reused.
  int32_t iRegister(XLMemento* pNew);
  int32_t iCounter() const { return _iCounter; }
  XCollection* pRecords() const { return _pRecords; }

  // The same on any collection and counter; pLogOwner (may be null) logs the
  // change before the counter is raised.
  static int32_t iRegisterIn(XCollection& rRecords, uint32_t& rw4Counter, XLMemento* pNew, Loggable* pLogOwner);

 private:
  XCollection* _pRecords;
  int32_t _iCounter = 0;
};

// ---------------------------------------------------------------- pointer stack

// A stack of untyped pointers. Destroying it frees the nodes, not what they
// point to.
class StackP {
 public:
  StackP() = default;
  ~StackP();
  StackP(const StackP&) = delete;
  StackP& operator=(const StackP&) = delete;

  void Push(void* p);
  // Removes the top pointer and returns it; an empty stack reports "Stack
  // already empty" and gives null.
  void* Pop();
  // The top pointer; an empty stack reports as Pop and gives null.
  void* Top() const;
  int32_t iCount() const { return _iCount; }
  bool bIsEmpty() const { return _pTop == nullptr; }

 private:
  struct Node {
    void* p;
    Node* pNext;
  };
  Node* _pTop = nullptr;
  int32_t _iCount = 0;
};

// ---------------------------------------------------------------- dependency-log handler

// Decides whether a relayed notification (sender, hint) concerns an object:
// non-zero when it does.
using XDependHitFn = int (*)(XObject* pSender, XUpdatePara* pHint, XObject* pObject);

// The hint an object passes to its dependents when it is being deleted: one
// object for the whole program, made on first use, never destroyed.
XUpdatePara* XDeletionHint();

class XDependLogHandler : public XObject {
  XCLASS_DECLARE(XDependLogHandler, XObject)
 public:
  // Logged (LOG_ON); not relaying.
  XDependLogHandler(XDependHitFn fnHit, int bRelayPlain, XClass* pCls = ClassObj());
  XDependLogHandler(const XDependLogHandler&) = delete;
  XDependLogHandler& operator=(const XDependLogHandler&) = delete;
  ~XDependLogHandler() override;

  // An observed object notifies: the change is logged (the open undo state
  // counts as changed), the notification is relayed to the handler's own
  // dependents (sender the handler, no hint) unless the hint is null and
  // plain notifications are not relayed. The relay fields are as before
  // afterwards.
  void Update(XObject* pSender, XUpdatePara* pHint) override;
  void Print(const char* pcHeading = nullptr) const override;

  // Called by an observer in its Update to unwrap a relay. 0 and nothing
  // changed when the sender is no relaying handler; for a relaying handler
  // the hit function decides: a hit replaces sender and hint by the relayed
  // ones and gives 0, no hit gives 1 (the caller ignores the notification).
  // A handler that is not relaying and receives the deletion hint reports
  // that it was destroyed before the observed object.
  static int eNoHit(XObject*& rpSender, XUpdatePara*& rpHint, XObject* pObject);

  XObject* pRelaySender() const { return _pRelaySender; }
  XUpdatePara* pRelayHint() const { return _pRelayHint; }
  int bRelayPlain() const { return _bRelayPlain; }

 private:
  XObject* _pRelaySender = nullptr;
  XUpdatePara* _pRelayHint = nullptr;
  XDependHitFn _fnHit;
  int32_t _bRelayPlain;
};
