// The collection protocol of the object model.
//
// XCollection: add, remove, membership, count, copy between collections and
// iteration. XSeqCltn adds index access for ordered collections. XIterator
// walks any collection; the collection decides how a step advances, through
// IterReset, pNext and IterDone, which every collection answers for an
// iterator.
//
// Elements are XObjects: equality is IsEqual, ordering Compare, hashing Hash.
// The concrete collections are XLinkList (XLink.h), the hashed collections
// (XSet.h) and XArray (XArray.h). Collections log nothing themselves except
// the linked lists.
#pragma once

#include <cstdint>

#include "kernel/syskernel/xobject/XClass.h"

class XIterator;

class XCollection : public XObject {
  XCLASS_DECLARE(XCollection, XObject)
 public:
  explicit XCollection(XClass* pCls = ClassObj());
  XCollection(const XCollection& rOther);
  XCollection(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XCollection(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  ~XCollection() override;

  // ---- iteration (the iterator is changed, the collection is not)
  // Called when an iteration over this collection ends; does nothing.
  virtual void IterDone(XIterator& rIter) const;
  // The next element for the iterator; null at the end.
  virtual XObject* pNext(XIterator& rIter) const = 0;
  // Index, current element and number back to their start; position and
  // state are the collection's business.
  virtual void IterReset(XIterator& rIter) const;

  // ---- contents
  virtual XObject* Add(XObject* pObject) = 0;
  // Asks the other collection to add its contents to this one.
  virtual XCollection& AddAll(XCollection& rOther);
  // Adds every element of this collection to the other one.
  virtual XCollection& AddContentsTo(XCollection& rOther) const;
  virtual XObject* Remove(XObject* pObject) = 0;
  virtual XObject* RemoveAll() = 0;
  // Removes every element of the other collection from this one.
  virtual XCollection& RemoveAllOf(XCollection& rOther);
  virtual int bIncludes(const XObject* pObject) const;
  virtual int bIsEmpty() const;
  virtual int32_t iOccurrencesOf(const XObject* pObject) const = 0;
  virtual int32_t Size() const = 0;
  virtual int32_t Capacity() const = 0;

  // The object dump, "# XCollection", then every element one level deeper.
  void Print(const char* pcHeading = nullptr) const override;
};

class XSeqCltn : public XCollection {
  XCLASS_DECLARE(XSeqCltn, XCollection)
 public:
  explicit XSeqCltn(XClass* pCls = ClassObj());
  XSeqCltn(const XSeqCltn& rOther);
  XSeqCltn(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XSeqCltn(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  ~XSeqCltn() override;

  virtual XObject* At(int32_t iIndex) const = 0;
  virtual XObject* AtPut(int32_t iIndex, XObject* pObject) = 0;
  virtual void AtAllPut(XObject* pObject) = 0;
  // A step by index: At(w4Index++) while w4Index is below Size, else null.
  virtual XObject* pNextByIndex(XIterator& rIter) const;
  virtual XObject* pFirst() const;
  virtual XObject* pLast() const;
  // Index of the first element (in iteration order) that answers IsEqual
  // with the object; -1 when none does.
  virtual int32_t iIndexOf(const XObject* pObject) const;
  virtual int32_t IndexOfSubCltn(const XSeqCltn& rSub, int32_t iStart) const = 0;
  virtual void ReplaceFrom(int32_t iStart, int32_t iStop, const XSeqCltn& rSource, int32_t iSourceStart) = 0;

  // Size XOR the hash of every element.
  uint32_t Hash() const override;
  // Same size and pairwise equal elements. An object that is no sequence is
  // reported by the cast and answers 0.
  int IsEqual(const XObject* pOther) const override;
  void Print(const char* pcHeading = nullptr) const override;
  // Lexicographic order; an object that is no sequence is reported and gives 0.
  int Compare(const XObject* pOther) const override;
  int32_t iOccurrencesOf(const XObject* pObject) const override;

  XObject* operator[](int32_t iIndex) const { return At(iIndex); }

  // The index report of every indexed collection: "<caller> / Index out of Range".
  static void IndexError(const char* pcCaller);
};

// Walks a collection. Built on the stack around one loop.
class XIterator : public XObject {
  XCLASS_DECLARE(XIterator, XObject)
 public:
  explicit XIterator(const XCollection& rCltn);
  XIterator(const XIterator&) = delete;
  XIterator& operator=(const XIterator&) = delete;
  // Tells the collection that the iteration ended.
  ~XIterator() override;

  // The next element (also kept in pObjCurrent); null at the end.
  XObject* pNext();
  // Starts the iteration once more.
  void Reset();

  uint32_t Hash() const override;
  int IsEqual(const XObject* pOther) const override;
  void Print(const char* pcHeading = nullptr) const override;
  void DeepenShallowCopy() override;

  // The walk's state, kept by the collection.
  const XCollection* pCltn;  // the collection walked
  XObject* pObjCurrent;      // the element delivered last; null before the first step and at the end
  int32_t w4Index;           // step counter (lists) or next cell (sets, arrays)
  XObject* pPosition;        // position marker of collections that step along pointers
  int32_t w4Number;          // a further counter for the collection
  XObject* pObjState;        // a state object for the collection
};
