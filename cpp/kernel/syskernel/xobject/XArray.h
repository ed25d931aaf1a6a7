// XArray: an array of object pointers with a fixed number of cells. An empty
// cell holds the nil object, never null. Index access, explicit resizing,
// sorting by Compare and the collection protocol. The array owns its block
// of cells, not the objects in them (except in DeleteAll). Its changes are
// not logged.
#pragma once

#include <cstdint>

#include "kernel/syskernel/xobject/XCollection.h"

class XArray : public XCollection {
  XCLASS_DECLARE(XArray, XCollection)
 public:
  // n cells holding the nil object; n = 0 is reported and gives an array
  // without cells.
  explicit XArray(uint32_t w4Size, XClass* pCls = ClassObj());
  // A block of the same size with the same object pointers.
  XArray(const XArray& rOther);
  XArray(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XArray(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XArray& operator=(const XArray&) = delete;
  // Frees the block; the objects are not touched.
  ~XArray() override;

  // ---- operations of the array
  // The collection's Add with the object of every cell, nil cells included.
  virtual XCollection& AddCellsTo(XCollection& rOther) const;
  // The cell's object; an index not below the size (compared without sign)
  // is reported and gives the nil object.
  virtual XObject* operator[](int32_t iIndex) const;
  // Stores the object in the cell without looking at it; an index outside
  // the array is reported and nothing is stored.
  virtual void AtPutRaw(int32_t iIndex, XObject* pObject);
  virtual int32_t iIndexOf(const XObject* pObject) const;
  // The cell takes the nil object.
  virtual void Clear(int32_t iIndex);
  // Destroys the object of every cell that does not hold the nil object
  // (each object once, without asking Erase); every cell then holds the nil
  // object. The size stays.
  virtual void DeleteAll();
  // Changes the number of cells; new cells hold the nil object. A size of 0
  // or a failed reallocation is reported and leaves the array as it was.
  virtual void ReSize(uint32_t w4NewSize);
  // Sorts the cells in place by Compare (a before b when a's Compare with b
  // is below 0); equal cells keep their order.
  virtual void Sort();

  // ---- XObject
  uint32_t Hash() const override;
  int IsEqual(const XObject* pOther) const override;
  void Print(const char* pcHeading = nullptr) const override;
  int Compare(const XObject* pOther) const override;
  XObject* ShallowCopy() const override;
  void DeepenShallowCopy() override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  // ---- XCollection
  XObject* pNext(XIterator& rIter) const override;
  // Appends one cell holding the object; returns the object. The block grows
  // geometrically, so that appending is amortized constant time.
  XObject* Add(XObject* pObject) final {
    if (_w4Size == _w4Allocated) return AddGrowing(pObject);
    _ppObj[_w4Size++] = pObject;
    return pObject;
  }
  // The first cell whose object equals the given one takes the nil object;
  // returns the given object.
  XObject* Remove(XObject* pObject) override;
  // Every cell takes the nil object; returns null.
  XObject* RemoveAll() override;
  int bIncludes(const XObject* pObject) const override;
  int32_t iOccurrencesOf(const XObject* pObject) const override;
  int32_t Size() const override { return static_cast<int32_t>(_w4Size); }
  int32_t Capacity() const override { return static_cast<int32_t>(_w4Size); }

  uint32_t w4Size() const { return _w4Size; }

 private:
  // Allocates the block for w4Size cells, all nil; false when that fails.
  bool bAllocate(uint32_t w4Size, const char* pcWhere);
  template <class S>
  void ReadCells(S& rStream);

  // Makes room for at least w4Cells cells (the cells beyond the size are
  // not initialised); false when the block cannot grow (reported under the
  // name given, if any).
  bool bReserve(uint32_t w4Cells, const char* pcWhere);
  // Add when the block is full.
  [[gnu::noinline]] XObject* AddGrowing(XObject* pObject);

  XObject** _ppObj = nullptr;
  uint32_t _w4Size = 0;
  uint32_t _w4Allocated = 0;  // cells of the block; Add grows it geometrically
};
