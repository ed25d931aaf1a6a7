// Hashed collections of the object model.
//
// XSet: a hash set with open addressing in a power-of-two table of buckets
// (an empty bucket holds the nil object; each bucket keeps its element's
// place hash beside it). Elements are found with
// their own Hash and IsEqual; the home bucket comes from the top bits of a
// multiplicative hash with the golden-ratio constant; collisions probe
// downward, wrapping from bucket 0 to the top. The table is at most half
// full; deletion moves elements back into the gap (Knuth's algorithm R), so
// no markers of deleted entries are left.
//
// XTypeSet: a set of class objects with class-hierarchy tests.
// XLookupKey: a key object; XAssoc: a key with a value.
// XDictionary: a set of associations, hashed and compared by key.
// XIdentDict: a dictionary whose keys are compared by identity.
//
// None of these logs its changes, and none owns its elements (except
// XSet::DeleteAll).
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/syskernel/xobject/XCollection.h"

class XArray;

class XSet : public XCollection {
  XCLASS_DECLARE(XSet, XCollection)
 public:
  // The bucket table for the capacity (the smallest power of two that is at
  // least twice the capacity), all buckets empty. Capacity 0 is reported.
  explicit XSet(uint32_t w4Capacity, XClass* pCls = ClassObj());
  // The counters and a shallow copy of the source's bucket table.
  XSet(const XSet& rOther);
  XSet(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XSet(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  // Frees the bucket table; the elements are not touched.
  ~XSet() override;

  // Shallow copy of the other's table and counters (nothing for itself).
  XSet& operator=(const XSet& rOther);
  // Equal counts, and every element of this set is included in the other.
  bool operator==(const XSet& rOther) const;
  bool operator!=(const XSet& rOther) const { return !(*this == rOther); }
  // A new set (owned by the caller): the elements of this set that the other
  // includes.
  XSet* pIntersection(const XSet& rOther) const;

  // ---- operations of the set
  virtual XObject* pBucketAt(int32_t iIndex) const;
  // The stored element equal to the object, or the nil object.
  virtual XObject* pFind(const XObject* pObject) const;
  // Rebuilds the table for a new capacity; nothing when the count is at
  // least the capacity.
  virtual void CapacitySet(uint32_t w4Capacity);
  // Destroys every stored element (without asking Erase); the set is empty.
  virtual void DeleteAll();
  // Stores into a bucket without any test.
  virtual void BucketPut(int32_t iIndex, XObject* pObject);
  // The bucket of the element equal to the object, or the empty bucket where
  // it would go.
  virtual int32_t iSlotOf(const XObject* pObject) const;

  // ---- XObject
  uint32_t Hash() const override;
  // Only against a set of class exactly XSet.
  int IsEqual(const XObject* pOther) const override;
  void Print(const char* pcHeading = nullptr) const override;
  // Every element replaced in its bucket by its deep copy (not rehashed).
  void DeepenShallowCopy() override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  // ---- XCollection
  XObject* pNext(XIterator& rIter) const override;
  // Inserts the object; returns it, or the equal element stored already.
  XObject* Add(XObject* pObject) override;
  // Removes the element equal to the object; returns it, or the nil object.
  XObject* Remove(XObject* pObject) override;
  // Every bucket empty; nothing is freed; returns null.
  XObject* RemoveAll() override;
  int32_t iOccurrencesOf(const XObject* pObject) const override;
  int32_t Size() const override { return static_cast<int32_t>(_w4Count); }
  // Half the bucket count.
  int32_t Capacity() const override;

  uint32_t w4Bits() const { return _w4Bits; }
  uint32_t w4Modul() const { return _w4Modul; }
  uint32_t w4BucketCount() const { return _w4Modul + 1; }
  // The home bucket of an element (tests and diagnostics).
  int32_t iHomeOf(const XObject* pObject) const;

  // The largest capacity a set can have.
  static constexpr uint32_t W4_CAPACITY_MAX = 0x40000000u;
  // The largest stored capacity read without asking the medium (a table of
  // 1 MiB); a larger one needs as many bytes still in the medium.
  static constexpr uint32_t W4_CAPACITY_UNCHECKED = 0x10000u;

 protected:
  // The 32-bit hash that places an element (its Hash; the key's address in
  // an identity dictionary).
  virtual uint32_t w4PlaceHashOf(const XObject* pObject) const;
  // True when the stored element matches the probe.
  virtual bool bSlotMatch(const XObject* pStored, const XObject* pProbe) const;
  // The slot search of iSlotOf.
  int32_t iSlotSearch(const XObject* pObject) const;
  // The insertion of Add: the object, or the equal element stored already
  // (the nil object is never stored).
  XObject* Insert(XObject* pObject);
  // Whether an element read from a stream may be stored (every object here).
  virtual bool bReadElementAccepted(const XObject* pElement) const;

 private:
  // The 32-bit golden-ratio constant of the multiplicative hash.
  static constexpr uint32_t W4_GOLDEN = 2654435769u;
  // Bits, mask and count for a capacity; false for capacity 0 (reported) or
  // a capacity above the largest.
  bool bLayoutFor(uint32_t w4Capacity);
  bool bIsEmptyBucket(const XObject* p) const;
  // The home bucket of a place hash.
  int32_t iHomeOfHash(uint32_t w4Hash) const {
    return static_cast<int32_t>((w4Hash * W4_GOLDEN) >> (32 - _w4Bits));
  }
  // The slot search with the probe's place hash computed once.
  int32_t iSlotSearchHashed(const XObject* pObject, uint32_t w4Hash) const;
  // Stores the element and its place hash in the bucket.
  void CellPut(uint32_t w4Index, XObject* pObject, uint32_t w4Hash);
  struct Slot;
  // A table of empty buckets (null when it cannot be had, reported).
  static Slot* pSlotsNew(uint32_t w4Buckets);
  void SlotsCopyFrom(const XSet& rOther);
  // Reports an index outside the table (as the object array did).
  bool bBucketIndexCheck(int32_t iIndex, const char* pcWhat) const;
  template <class S>
  void ReadElements(S& rStream);
  // Stores the elements read, once the graph they belong to is read.
  void InsertRead(const std::vector<XObject*>& rvElements);

  uint32_t _w4Count = 0;
  uint32_t _w4Bits = 0;
  uint32_t _w4Modul = 0;
  // A bucket: its element (the nil object when empty) and the element's
  // place hash, side by side: a probe asks IsEqual only of an element whose
  // place hash is its own.
  struct Slot {
    XObject* pObject;
    uint32_t w4Hash;
  };
  Slot* _pSlots = nullptr;
};

// A set of class objects.
class XTypeSet : public XSet {
  XCLASS_DECLARE(XTypeSet, XSet)
 public:
  XTypeSet();
  explicit XTypeSet(XClass* pClass);
  XTypeSet(const XTypeSet& rOther);
  ~XTypeSet() override;

  virtual void AddTyped(XClass* pClass);
  virtual void RemoveTyped(XClass* pClass);
  // Removes every class of the set that is the class or derived from it.
  virtual void RemoveChainOf(const XClass* pClass);
  void RemoveKindOf(const XClass* pClass) { RemoveChainOf(pClass); }

  void Print(const char* pcHeading = nullptr) const override;

  // 1 when a class of the set is the class or one of its bases (or the class
  // has version 0 and the set is not empty).
  int bHoldsBaseOf(const XClass* pClass) const;
  bool bAccepts(const XClass* pClass) const { return bHoldsBaseOf(pClass) != 0; }
  int bHoldsClassOf(const XObject* pObject) const;
  // 1 when every class of the set is the class or derived from it.
  int bAllDerivedFrom(const XClass* pClass) const;
  bool bAllKindOf(const XClass* pClass) const { return bAllDerivedFrom(pClass) != 0; }
  // Replaces classes by their subclasses until only leaf classes remain
  // (a removed "XOpText2" is added back).
  void ExpandToLeafClasses();
  void SubclassesExpand() { ExpandToLeafClasses(); }
  void ReplaceByDerivedClasses() { ExpandToLeafClasses(); }
};

// A key object: the base of XAssoc and the probe of dictionary lookups.
class XLookupKey : public XObject {
  XCLASS_DECLARE(XLookupKey, XObject)
 public:
  // A null key is stored as the nil object.
  explicit XLookupKey(XObject* pKey, XClass* pCls = ClassObj());
  XLookupKey(const XLookupKey& rOther);
  XLookupKey(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XLookupKey(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  ~XLookupKey() override;

  virtual XObject* pObjKey() const;
  // Replaces the key; returns the previous one.
  virtual XObject* ObjKeySet(XObject* pKey);
  // A bare key has no value: the nil object.
  virtual XObject* ObjValueGet() const;
  virtual XObject* ObjValueGet();
  virtual XObject* ObjValueSet(XObject* pValue);

  uint32_t Hash() const override;
  // Asks the argument IsEqual with the key.
  int IsEqual(const XObject* pOther) const override;
  void Print(const char* pcHeading = nullptr) const override;
  // The argument's Compare with the key.
  int Compare(const XObject* pOther) const override;
  void DeepenShallowCopy() override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

 protected:
  friend class XDictionary;
  XObject* _pObjKey;
};

// A key and its value (a null value is stored as the nil object).
class XAssoc : public XLookupKey {
  XCLASS_DECLARE(XAssoc, XLookupKey)
 public:
  XAssoc(XObject* pKey, XObject* pValue, XClass* pCls = ClassObj());
  XAssoc(const XAssoc& rOther);
  XAssoc(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XAssoc(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  ~XAssoc() override;

  XObject* ObjValueGet() const override;
  XObject* ObjValueGet() override;
  // Stores the value; returns the previous one.
  XObject* ObjValueSet(XObject* pValue) override;

  void Print(const char* pcHeading = nullptr) const override;
  void DeepenShallowCopy() override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

 protected:
  XObject* _pObjValue;
};

// A set of associations, hashed and compared by key.
class XDictionary : public XSet {
  XCLASS_DECLARE(XDictionary, XSet)
 public:
  explicit XDictionary(uint32_t w4Capacity, XClass* pCls = ClassObj());
  XDictionary(const XDictionary& rOther);
  XDictionary(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XDictionary(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  ~XDictionary() override;

  // Adds a new association; when the key is stored already the new one is
  // destroyed and the stored one returned with its value unchanged.
  virtual XAssoc* AddAssoc(XObject* pKey, XObject* pValue);
  // The collection's Add with the key (value) of every association.
  virtual XCollection& AddKeysTo(XCollection& rOther) const;
  virtual XCollection& AddValuesTo(XCollection& rOther) const;
  // The stored association whose key equals the lookup key's key, or the
  // nil object.
  virtual XObject* pAssocAt(const XLookupKey& rKey) const;
  // The value under the key, or the nil object.
  virtual XObject* ValueAt(const XLookupKey& rKey) const;
  // Replaces the value under the key; returns the previous one, or the nil
  // object (and stores nothing) when the key is not stored.
  virtual XObject* ValueAtPut(const XLookupKey& rKey, XObject* pValue);
  // An association with an equal key whose value equals the given one.
  virtual int bIncludesAssoc(const XLookupKey& rAssoc) const;
  virtual int bIncludesKey(const XLookupKey& rKey) const;
  // The key of the first association (in iteration order) whose value
  // equals the given one, or the nil object.
  virtual XObject* pKeyAtValue(const XObject* pValue) const;
  // Removes the association with an equal key; returns it. Removing nothing
  // is reported by the cast to XLookupKey and gives the nil object.
  virtual XObject* pRemoveAssoc(XLookupKey* pAssoc);
  // The removed association, or the nil object (without report).
  virtual XObject* RemoveKey(const XLookupKey& rKey);

  // Adds the values, not the associations.
  XCollection& AddContentsTo(XCollection& rOther) const override;
  // Number of associations whose value equals the given one.
  int32_t iOccurrencesOf(const XObject* pValue) const override;
  int Compare(const XObject* pOther) const override;
  // Only against a dictionary of class exactly XDictionary.
  int IsEqual(const XObject* pOther) const override;
  void Print(const char* pcHeading = nullptr) const override;
 protected:
  bool bReadElementAccepted(const XObject* pElement) const override;
  // An association matches a key probe when their keys are equal (what the
  // association's IsEqual asks through the probe, without the two calls
  // between).
  bool bSlotMatch(const XObject* pStored, const XObject* pProbe) const override;

 public:
  // The element must be an XLookupKey.
  XObject* Add(XObject* pObject) override;
};

// A dictionary whose keys are compared by identity; its lookups take the key
// object itself.
class XIdentDict : public XDictionary {
  XCLASS_DECLARE(XIdentDict, XDictionary)
 public:
  explicit XIdentDict(uint32_t w4Capacity, XClass* pCls = ClassObj());
  XIdentDict(const XIdentDict& rOther);
  ~XIdentDict() override;

  int32_t iSlotOf(const XObject* pObject) const override;
  XObject* pAssocAt(const XObject* pKey) const;
  XObject* ValueAt(const XObject* pKey) const;
  XObject* ValueAtPut(const XObject* pKey, XObject* pValue);
  int bIncludesKey(const XObject* pKey) const;
  using XDictionary::bIncludesKey;
  using XDictionary::pAssocAt;
  using XDictionary::ValueAt;
  using XDictionary::ValueAtPut;

  void Print(const char* pcHeading = nullptr) const override;

 protected:
  uint32_t w4PlaceHashOf(const XObject* pObject) const override;
  bool bSlotMatch(const XObject* pStored, const XObject* pProbe) const override;
};
