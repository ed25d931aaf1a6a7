// Shared attribute lists: XDAttList and its link attribute XDAttLink.
//
// A shared list holds a set of model objects without owning them. It does not
// point to the objects: each object in the list carries a link attribute
// (XDAttLink) that points back to the list, and the list chains these links
// (first/last, next/previous). The list's i-th object is the owner of its
// i-th link. So the list hears of everything that happens to its objects
// through the owner events of the links, and a deleted object drops out of
// every list that holds it.
//
// The base list ignores the owner events of its links; derived lists
// (selection lists, face contours) override the link hooks. Adding an object
// is done by the derived lists: they create a link for the object, append it
// to the object's chain (XAttribute::OwnerSet, AttrOwner::AddAtt) and to the
// list (AttAdd or an insert operation).
//
// Undo: both classes are logged; every change of a list's fields is logged on
// the list, every change of a link's list and neighbour pointers on the link,
// including the neighbours that a relinking touches. The position cache of
// pAt is not logged: every logged change clears it, so an image always holds
// a cache that fits its chain.
//
// Storing. Into a plain stream a list writes its count and its links as
// object records, a link writes its list as an object record. Into separate
// storages (XStream::bInStorage) a list and its links refer to each other by
// a 64-bit storage key, the list's identity in the writing run; the side read
// first waits in the registry of pending storage keys (ExtRef.h) and the
// other side joins it. After a whole model has been read, ResolvePending
// joins or drops the links still waiting and empties the registry of lists
// and links, so that the keys of one model can never join objects of another.
#pragma once

#include <cstdint>

#include "kernel/cadkernel/attribute/XAttribute.h"
#include "kernel/syskernel/xobject/XClass.h"

class AttrOwner;
class XContextChg;
class XDAttLink;

class XDAttList : public XObject {
  XCLASS_DECLARE(XDAttList, XObject)
 public:
  // An empty list: no key, no open references, notifications on.
  explicit XDAttList(XClass* pCls = ClassObj());
  // Takes the source's chain ends and count over (DeepenShallowCopy then
  // rebuilds the chain from copies of the links); cache, notification flag,
  // key and open references start cleared.
  XDAttList(const XDAttList& r);
  XDAttList(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XDAttList(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XDAttList& operator=(const XDAttList&) = delete;
  // Leaves the registry of pending keys and unchains links still in the
  // chain. A list is freed through Erase, which lets its links go first.
  ~XDAttList() override;

  // ---- virtual operations
  // Removes the object from the list: its link leaves the list and the
  // object and is erased; then the dependents are notified unless
  // notifications are off. An object not in the list is ignored.
  virtual void OLRemove(AttrOwner* pObject);
  // Removes every object as OLRemove does; notifies once at the end.
  virtual void RemoveAllLinks();
  // True when the object carries a link of this list.
  virtual bool bContainsObject(AttrOwner* pObject);
  // The owner events of the links; ignored here.
  virtual void LinkSplitOwner(XDAttLink* pLink, AttrOwner* pNewOwner);
  virtual void LinkMergeOwner(XDAttLink* pLink, AttrOwner* pOtherOwner, int32_t iMode);
  virtual void LinkCopyOwner(XDAttLink* pLink, AttrOwner* pNewOwner);
  virtual void LinkModifyOwner(XDAttLink* pLink);
  // Unlinks a link from the list (logged). An empty list or a link of
  // another list: nothing happens.
  virtual void AttRemove(XDAttLink* pLink);
  virtual void LinkAddDependents(XContextChg* pEvent, XDAttLink* pLink);

  // ---- the chain
  // Appends a link (logged). A link that is in a list already, or null, is
  // reported and not added.
  void AttAdd(XDAttLink* pLink);
  // Inserts the link after the position link; null position: at the front.
  void AttInsertAfter(XDAttLink* pPos, XDAttLink* pLink);
  // Inserts the link before the position link; null position: at the end.
  void AttInsertBefore(XDAttLink* pPos, XDAttLink* pLink);
  void InsertAfter(XDAttLink* pPos, XDAttLink* pLink) { AttInsertAfter(pPos, pLink); }
  void InsertBefore(XDAttLink* pPos, XDAttLink* pLink) { AttInsertBefore(pPos, pLink); }
  // The object (owner) of the link at the index, null past the end. Resumes
  // from the cached position when the index is not below it.
  AttrOwner* pAt(int32_t i4Index);
  XDAttLink* pFirstLink() const { return _pFirst; }
  XDAttLink* pLastLink() const { return _pLast; }
  uint32_t w4Count() const { return _w4Count; }

  // ---- notifications of removals
  bool bNotificationsOff() const { return _bNotifyOff != 0; }
  void NotificationsOffSet(bool bOff);

  // ---- separate storages
  // Lowers the open references by 1 and returns the new value; at 0 it
  // reports and returns 0.
  uint32_t w4ExtRefCountDecrement();
  uint32_t w4OpenRefs() const { return _w4OpenRefs; }
  // Sets the storage key (logged).
  void ExtKeySet(uint64_t u8Key);
  // After a whole model has been read: joins every waiting link to its list
  // or, when the list never turned up, detaches and erases it; then empties
  // the registry of lists (ClearPending).
  static void ResolvePending();
  // Takes every list still waiting for links out of the registry and sets
  // its open references and key to 0.
  static void ClearPending();

  // ---- XObject
  void DeepenShallowCopy() override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  void Print(const char* pcHeading = nullptr) const override;
  uint64_t u8StgKey() const override { return _u8StgKey; }
  // Removes all links, leaves the registry, then erases as any object.
  int Erase() override;

  // The key under which links in other storages name this list.
  uint64_t u8Identity() const;

  static constexpr const char* PC_MODULE = "cpp\\kernel\\cadkernel\\attribute\\src\\XDAttList";

 private:
  friend class XDAttLink;
  // Links pLink behind pPrev (null: at the front).
  void Chain(XDAttLink* pPrev, XDAttLink* pLink);
  // The next link of pLink becomes pNext, the previous link of pLink pPrev
  // (logged on pLink); a null pLink stands for the list's end: its first
  // link, its last link.
  void NextSet(XDAttLink* pLink, XDAttLink* pNext);
  void PrevSet(XDAttLink* pLink, XDAttLink* pPrev);
  XDAttLink* pLinkOf(AttrOwner* pObject);
  // Removes, detaches and erases one link of the list.
  void LinkDrop(XDAttLink* pLink);
  template <class Stream>
  void ReadLinks(Stream& rStream, uint32_t w4Count);
  // Takes every link out of the chain without erasing it (the links'
  // changes are logged, the list's are not: it is being read or freed).
  void UnchainAll();

  XDAttLink* _pFirst = nullptr;
  XDAttLink* _pLast = nullptr;
  int32_t _i4CacheIndex = 0;
  XDAttLink* _pCache = nullptr;
  uint32_t _w4Count = 0;
  int32_t _bNotifyOff = 0;
  uint64_t _u8StgKey = 0;
  uint32_t _w4OpenRefs = 0;
};

class XDAttLink : public XAttribute {
  XCLASS_DECLARE(XDAttLink, XAttribute)
 public:
  // Records the owner (not yet linked into its chain); no list, no key.
  explicit XDAttLink(AttrOwner* pOwner = nullptr, XClass* pCls = ClassObj());
  // An attribute copy without list, neighbours and key.
  XDAttLink(const XDAttLink& r);
  XDAttLink(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XDAttLink(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XDAttLink& operator=(const XDAttLink&) = delete;
  // Leaves the registry and a list that still chains it.
  ~XDAttLink() override;

  XDAttList* pList() const { return _pList; }
  XDAttLink* pNextLink() const { return _pNextLink; }
  XDAttLink* pPrevLink() const { return _pPrevLink; }
  // Sets the storage key (logged).
  void ExtKeySet(uint64_t u8Key);

  // ---- owner events: each goes to the list first
  // The list hears of the split; no copy is put on the new part.
  void SplitOwner(AttrOwner* pNewOwner) override;
  void MergeOwner(AttrOwner* pOtherOwner, int32_t iMode) override;
  // The list hears of the copy; no copy is put on the new owner.
  void CopyOwner(AttrOwner* pNewOwner) override;
  // The list hears of it without the transformation.
  void ModifyOwner(const Transform3* pTransform) override;
  void AddDependents(XContextChg* pEvent) override;
  // Leaves the list (without notification of its dependents), then the owner.
  void DeleteOwner() override;

  // ---- XObject
  XObject* ShallowCopy() const override;
  void DeepenShallowCopy() override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  void Print(const char* pcHeading = nullptr) const override;
  uint64_t u8StgKey() const override { return _u8StgKey; }
  // Leaves the registry and its list, then erases as an attribute.
  int Erase() override;

 private:
  friend class XDAttList;
  // A link read from separate storage: joins its list when that has been
  // read, else waits in the registry under the key.
  void JoinOrWait(uint64_t u8Key);
  // The check of the list read from a plain stream (see the definition).
  void ListRead(XObject* pList);

  XDAttList* _pList = nullptr;
  XDAttLink* _pNextLink = nullptr;
  XDAttLink* _pPrevLink = nullptr;
  uint64_t _u8StgKey = 0;
};
