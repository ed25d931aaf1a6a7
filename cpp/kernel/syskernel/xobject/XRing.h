// Three small linked structures beside the object lists:
// - BiRLink: an element of two independent singly linked rings (right and
//   up) whose pointer changes are logged for undo; the planar topology builds
//   its co-edges and co-loops on it as a second base class.
// - QueueP: a first-in first-out queue of plain pointers.
// - GenericList: a kernel LinkList whose nodes each carry one plain pointer;
//   the list owns its nodes, never what they point to.
#pragma once

#include <cstdint>

#include "kernel/syskernel/system/LinkList.h"
#include "kernel/syskernel/xobject/Loggable.h"

// An element of a right ring and an up ring. A fresh element is a ring of one
// in both directions. Every pointer change is announced with LogChange on the
// element whose pointer changes, just before the change. The undo image of an
// element is that of the whole object, taken by the XObject class that
// derives from BiRLink (its own dump overrides Print of both bases).
class BiRLink : public virtual Loggable {
 public:
  BiRLink();
  // A copy is a fresh element: a ring of one in both directions.
  BiRLink(const BiRLink& rOther);
  BiRLink& operator=(const BiRLink&) = delete;
  ~BiRLink() override;

  virtual void Print(const char* pcHeading = nullptr) const;

  BiRLink* pBiRLinkRight() const { return _pBiRLinkRight; }
  BiRLink* pBiRLinkUp() const { return _pBiRLinkUp; }

  // p (alone in its ring) becomes this element's successor; the old successor
  // follows p. Null changes nothing and gives null.
  BiRLink* AppendRight(BiRLink* p);
  BiRLink* AppendUp(BiRLink* p);
  // p goes in just before this element. Null changes nothing and gives null.
  BiRLink* PrependRight(BiRLink* p);
  BiRLink* PrependUp(BiRLink* p);
  // Takes this element out of its ring (the predecessor is searched when null);
  // returns the predecessor, or this element when it was alone.
  BiRLink* pDetachRight(BiRLink* pPred = nullptr);
  BiRLink* pDetachUp(BiRLink* pPred = nullptr);
  // Inserts the ring of p, from p round to pLast (searched when null), after
  // this element. When p lies in this element's own ring, the ring splits.
  void InsertRingRight(BiRLink* p, BiRLink* pLast = nullptr);
  void InsertRingUp(BiRLink* p, BiRLink* pLast = nullptr);
  // Exchanges the up pointers of a and b: two up rings become one, or one two.
  static void SwapUp(BiRLink* a, BiRLink* b);
  // Moves the chain that follows this element up to and including a behind b.
  void RotateUp(BiRLink* a, BiRLink* b);

  // The element whose right (up) pointer is this one; this element when alone.
  BiRLink* pPredRight() const;
  BiRLink* pPredUp() const;

 protected:
  // Used by the readers of subclasses that store their neighbours: null means
  // the element itself.
  void BiRLinkSet(BiRLink* pRight, BiRLink* pUp);

 private:
  BiRLink* _pBiRLinkRight;
  BiRLink* _pBiRLinkUp;
};

// A first-in first-out queue of plain pointers. The queue owns its nodes,
// not the items.
class QueueP {
 public:
  QueueP() = default;
  QueueP(const QueueP&) = delete;
  QueueP& operator=(const QueueP&) = delete;
  ~QueueP();

  void Put(void* pItem);
  // The first item, left in the queue; an empty queue is reported and gives null.
  void* pFirstItem() const;
  // Takes the first item out; an empty queue is reported and gives null.
  void* pGet();
  bool bIsEmpty() const { return _pLast == nullptr; }
  int32_t w4Count() const { return _w4Count; }

 private:
  struct Node {
    void* pItem;
    Node* pPrev;
    Node* pNext;
  };
  Node* _pFirst = nullptr;
  Node* _pLast = nullptr;
  int32_t _w4Count = 0;
};

// A list of plain pointers over the kernel's LinkList. It owns its nodes
// (deleting the remaining ones when destroyed), never the payloads.
class GenericList : public LinkList {
 public:
  class ListNode : public Link {
   public:
    explicit ListNode(void* pPayload) : _pPayload(pPayload) {}
    ~ListNode() override;
    void* pPayload() const { return _pPayload; }

   private:
    void* _pPayload;
  };

  GenericList() = default;
  GenericList(const GenericList&) = delete;
  GenericList& operator=(const GenericList&) = delete;
  ~GenericList() override;

  void Add(void* pPayload);
  // The payload at an index (checked by LinkList); null when there is no node.
  void* pAt(uint32_t wIndex) const;
  // Removes and deletes the first node that carries the payload; returns the
  // payload, or null when no node carries it.
  void* pRemove(void* pPayload);
  void* pRemoveFirst();
  void* pRemoveLast();
  bool bIsEmpty() const { return LinkList::bIsEmpty(); }
  uint32_t w4Count() const { return LinkList::Size(); }

 private:
  // Unlinks the last node (the list must not be empty).
  ListNode* RemoveLastNode();
};
