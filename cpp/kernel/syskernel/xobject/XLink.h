// Links and linked lists of the object model.
//
// An XLink is an XObject with its own two chain pointers, so a list of links
// allocates nothing per element. Objects that are no XLink stand in a list
// inside a wrapper (XLinkObj, or XLinkObjLogged in a logged list); the list's
// Obj operations wrap and unwrap. Every change of a chain pointer or of a
// list's own fields is announced with LogChange on the object about to
// change, so that undo can restore lists and links from images.
//
// XNILLINK is the one nil link: a wrapper around the nil object whose chain
// pointers are null. It ends every list: an empty list has it as first, last
// and current link; the first link's previous and the last link's next
// pointer are it. It is never a member of a list.
//
// A list does not own its links: destroying a list leaves its links and their
// chain pointers untouched, so an owner empties the list first.
#pragma once

#include <cstdint>

#include "kernel/syskernel/xobject/XCollection.h"

class XLinkList;
class XLinkObj;
class XLinkObjLogged;

class XLink : public XObject {
  XCLASS_DECLARE(XLink, XObject)
 public:
  explicit XLink(XClass* pCls = ClassObj());
  // A copy is in no list.
  XLink(const XLink& rOther);
  XLink(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XLink(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XLink& operator=(const XLink&) = delete;
  ~XLink() override;

  void Print(const char* pcHeading = nullptr) const override;
  void DeepenShallowCopy() override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  XLink* pLinkNext() const { return _pLinkNext; }
  XLink* pLinkPrev() const { return _pLinkPrev; }
  // A link is chained while it is in a list.
  bool bIsChained() const { return _pLinkNext != nullptr; }
  // The list the link is chained in (null while it is in none).
  XLinkList* pList() const { return _pLinkList; }

 private:
  friend class XLinkList;
  XLink* _pLinkNext = nullptr;
  XLink* _pLinkPrev = nullptr;
  XLinkList* _pLinkList = nullptr;
};

// The wrapper of an object that is no link. A null object is stored as the
// nil object. The wrapper does not own the object.
class XLinkObj : public XLink {
  XCLASS_DECLARE(XLinkObj, XLink)
 public:
  explicit XLinkObj(XObject* pObject, XClass* pCls = ClassObj());
  // The same wrapped object, in no list.
  XLinkObj(const XLinkObj& rOther);
  XLinkObj(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XLinkObj(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  ~XLinkObj() override;

  uint32_t Hash() const override;
  // Asks the argument IsEqual with the wrapped object.
  int IsEqual(const XObject* pOther) const override;
  void Print(const char* pcHeading = nullptr) const override;
  // The argument's Compare with the wrapped object.
  int Compare(const XObject* pOther) const override;
  XObject* ShallowCopy() const override;
  void DeepenShallowCopy() override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  XObject* pObj() const { return _pObj; }
  void ObjSet(XObject* pObject);

 private:
  friend class XLinkList;
  XObject* _pObj;
};

// The wrapper of a logged list. The object is stored as given (null stays
// null, and is treated as the nil object wherever it is used).
class XLinkObjLogged : public XLink {
  XCLASS_DECLARE(XLinkObjLogged, XLink)
 public:
  explicit XLinkObjLogged(XObject* pObject, XClass* pCls = ClassObj());
  XLinkObjLogged(const XLinkObjLogged& rOther);
  XLinkObjLogged(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XLinkObjLogged(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  ~XLinkObjLogged() override;

  uint32_t Hash() const override;
  int IsEqual(const XObject* pOther) const override;
  void Print(const char* pcHeading = nullptr) const override;
  int Compare(const XObject* pOther) const override;
  XObject* ShallowCopy() const override;
  void DeepenShallowCopy() override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  // The wrapped object; a null one reads as the nil object.
  XObject* pObj() const;
  // The stored pointer as it is (may be null).
  XObject* pObjRaw() const { return _pObj; }
  // Logs the change and replaces the object.
  void ObjSet(XObject* pObject);

 private:
  friend class XLinkList;
  XObject* _pObj;
};

// The nil link.
XLinkObj* XNilLink();
#define XNILLINK (XNilLink())

class XLinkList : public XSeqCltn {
  XCLASS_DECLARE(XLinkList, XSeqCltn)
 public:
  // An empty list.
  explicit XLinkList(XClass* pCls = ClassObj());
  // The copy shares the chain of the source until DeepenShallowCopy
  // rebuilds it.
  XLinkList(const XLinkList& rOther);
  XLinkList(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XLinkList(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XLinkList& operator=(const XLinkList&) = delete;
  // Leaves the links and their chain pointers untouched.
  ~XLinkList() override;

  // ---- XObject
  // The count XOR the hash of every link.
  uint32_t Hash() const override;
  // Only against a list of class exactly XLinkList: same count and pairwise
  // equal links.
  int IsEqual(const XObject* pOther) const override;
  void Print(const char* pcHeading = nullptr) const override;
  // Rebuilds the shared chain of a copy with deep copies of the links.
  void DeepenShallowCopy() override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  // ---- XCollection
  // Delivers the links themselves (for wrappers: the wrappers).
  XObject* pNext(XIterator& rIter) const override;
  void IterReset(XIterator& rIter) const override;
  // The object must be an XLink: AddLink.
  XObject* Add(XObject* pObject) override;
  // The object must be an XLink of this list: RemoveLink.
  XObject* Remove(XObject* pObject) override;
  // Unchains every link (nothing is freed); returns the nil link.
  XObject* RemoveAll() override;
  int bIncludes(const XObject* pObject) const override;
  int bIsEmpty() const override;
  int32_t iOccurrencesOf(const XObject* pObject) const override;
  int32_t Size() const override;
  int32_t Capacity() const override;

  // ---- XSeqCltn
  // The link at the index; an index outside the list is reported and gives
  // the first link (the nil link for an empty list).
  XLink* At(int32_t iIndex) const override;
  // Not supported: reported; gives the nil object.
  XObject* AtPut(int32_t iIndex, XObject* pObject) override;
  void AtAllPut(XObject* pObject) override;
  int32_t IndexOfSubCltn(const XSeqCltn& rSub, int32_t iStart) const override;
  void ReplaceFrom(int32_t iStart, int32_t iStop, const XSeqCltn& rSource, int32_t iSourceStart) override;
  XLink* pFirst() const override;
  XLink* pLast() const override;
  int32_t iIndexOf(const XObject* pObject) const override;

  // ---- links
  // Appends an unchained link; returns it (null when it was refused).
  virtual XLink* AddLink(XLink* pLink);
  virtual XLink* AddFirst(XLink* pLink);
  virtual XLink* AddLast(XLink* pLink);
  // Links an unchained link in after (before) a chained member link.
  virtual XLink* AddAfter(XLink* pLink, XLink* pAfter);
  virtual XLink* AddAfterCurrent(XLink* pLink);
  virtual XLink* AddBefore(XLink* pLink, XLink* pBefore);
  virtual XLink* AddBeforeCurrent(XLink* pLink);
  // Unchains a member link; returns the new cursor (the link's successor).
  virtual XLink* RemoveLink(XLink* pLink);
  virtual XLink* RemoveAt(int32_t iIndex);
  virtual XLink* RemoveFirst();
  virtual XLink* RemoveLast();
  // Removes every link and frees those whose Erase allows it.
  virtual void DeleteAll();
  virtual XLink* pCurrent() const;
  // 1 when every element (a wrapper's object, else the link) is of the class.
  virtual int bAllOfClass(const XClass* pCls) const;
  virtual void Reserved(void* pArg);
  // Moves the chain of the other list into this empty list; returns the count.
  virtual int32_t w4MoveListDataFrom(XLinkList& rOther);

  // ---- wrapped objects
  // Wraps the object and appends the wrapper; with bUnique nothing is added
  // when an equal object is wrapped in the list already. Returns the cursor.
  virtual XLink* ObjAdd(XObject* pObject, int bUnique = 0);
  virtual XLink* ObjAddAfter(XObject* pObject, XLink* pAfter);
  virtual XLink* ObjAddAfterCurrent(XObject* pObject);
  virtual XLink* ObjAddBefore(XObject* pObject, XLink* pBefore);
  virtual XLink* ObjAddBeforeCurrent(XObject* pObject);
  virtual XLink* ObjAddFirst(XObject* pObject, int bUnique = 0);
  virtual XLink* ObjAddLast(XObject* pObject, int bUnique = 0);
  // The element of a link: a wrapper's object, else the link itself.
  virtual XObject* ObjAt(int32_t iIndex) const;
  virtual XObject* ObjAtCurrent() const;
  // Logs the wrapper at the index and replaces its object (the old one is
  // neither erased nor freed). A link that is no wrapper is reported.
  virtual void ObjAtPut(int32_t iIndex, XObject* pObject);
  // Removes the first link that equals the object (a wrapper asks the object
  // with its wrapped one) and frees it when its Erase allows; the object
  // stays. Returns the new cursor, or the nil object when nothing matched.
  virtual XObject* ObjRemove(const XObject* pObject);
  virtual XObject* ObjFirst() const;
  virtual XObject* ObjLast() const;
  virtual XObject* ObjCurrent() const;
  // Index of the first wrapper of the form whose object equals the given one
  // (the stored object is asked), the wrapper in the out argument; -1 and
  // null (the nil link for the XLinkObj form) when there is none. Links of
  // another kind are passed over.
  virtual int32_t iObjIndexOf(const XObject* pObject, XLinkObjLogged*& rpLink) const;
  virtual int32_t iObjIndexOf(const XObject* pObject, XLinkObj*& rpLink) const;
  virtual int bObjIncludesLogged(const XObject* pObject, XLinkObjLogged*& rpLink) const;
  virtual int bObjIncludes(const XObject* pObject, XLinkObj*& rpLink) const;
  // The form that fits the list (logged wrappers in an XLinkListLogged).
  int bObjIncludes(const XObject* pObject) const;
  // Removes every link; erases each wrapped object once (freeing it when
  // allowed), then the link.
  void ObjDeleteAll();

  // The element of a link: the object of a wrapper, else the link itself.
  static XObject* pElementOf(XLink* pLink);

 protected:
  // A new wrapper of the kind that fits the list.
  XLink* pWrap(XObject* pObject) const;
  bool bLogsWrappers() const;

 private:
  bool bDoubleLinkCheck(const XLink* pLink, const char* pcName) const;
  bool bMemberCheck(const XLink* pLink) const;
  // Unchains the first link and returns it; null for an empty list or a
  // damaged chain (reported by RemoveLink).
  XLink* pUnchainFirst();
  template <class S>
  void ReadLinks(S& rStream);

  XLink* _pLinkFirst;
  XLink* _pLinkLast;
  XLink* _pLinkCurrent;
  int32_t _w4Count;
};

// A list whose own changes are logged; its Obj operations make logged wrappers.
class XLinkListLogged : public XLinkList {
  XCLASS_DECLARE(XLinkListLogged, XLinkList)
 public:
  explicit XLinkListLogged(XClass* pCls = ClassObj());
  XLinkListLogged(const XLinkListLogged& rOther);
  XLinkListLogged(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XLinkListLogged(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  ~XLinkListLogged() override;

  void Print(const char* pcHeading = nullptr) const override;
  XObject* ShallowCopy() const override;
};
