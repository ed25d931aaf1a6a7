// Small classes the tests of shared lists build on: an owner with an id, a
// list that records the owner events of its links, a bundle that deep-copies
// a group of objects in one run, an observer that counts notifications and a
// memory stream that writes as into separate storages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/cadkernel/attribute/AttrOwner.h"
#include "kernel/cadkernel/attribute/XDAttList.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XClass.h"

namespace sltest {

// What the recording lists heard, as "<hook>:<owner id>[:<other id>]".
std::vector<std::string>& rHeard();
// Number of links destroyed so far.
int& riLinksDestroyed();

}  // namespace sltest

// A stored owner with an id. A copy gets the id plus 100 and deep copies of
// the attributes.
class SLOwner : public XObject, public AttrOwner {
  XCLASS_DECLARE(SLOwner, XObject)
 public:
  explicit SLOwner(int32_t iId = 0);
  SLOwner(const SLOwner& r);
  SLOwner(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  SLOwner(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  XObject* ShallowCopy() const override { return new SLOwner(*this); }
  int Erase() override;
  void Print(const char* pcHeading = nullptr) const override;
  int32_t _iId;
};

// A link that counts its destruction.
class SLLink : public XDAttLink {
  XCLASS_DECLARE(SLLink, XDAttLink)
 public:
  explicit SLLink(AttrOwner* pOwner = nullptr);
  SLLink(const SLLink& r);
  SLLink(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  SLLink(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  ~SLLink() override;
  XObject* ShallowCopy() const override { return new SLLink(*this); }
};

// A plain attribute with an id; its copy gets the id plus 1000.
class SLAtt : public XAttribute {
  XCLASS_DECLARE(SLAtt, XAttribute)
 public:
  explicit SLAtt(int32_t iId = 0) : Loggable(LOG_ON), XAttribute(nullptr, ClassObj()), _iId(iId) {}
  SLAtt(const SLAtt& r) : Loggable(r), XAttribute(r), _iId(r._iId + 1000) {}
  XAttribute* pCopy() const override { return new SLAtt(*this); }
  int32_t _iId;
};

// A stored list that records the owner events of its links and can add
// objects, as the derived lists of the model do.
class SLList : public XDAttList {
  XCLASS_DECLARE(SLList, XDAttList)
 public:
  SLList();
  SLList(const SLList& r);
  SLList(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  SLList(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XObject* ShallowCopy() const override { return new SLList(*this); }

  // Gives the object a new link and appends it to the list.
  XDAttLink* ObjAdd(AttrOwner* pObject);

  void LinkSplitOwner(XDAttLink* pLink, AttrOwner* pNewOwner) override;
  void LinkMergeOwner(XDAttLink* pLink, AttrOwner* pOtherOwner, int32_t iMode) override;
  void LinkCopyOwner(XDAttLink* pLink, AttrOwner* pNewOwner) override;
  void LinkModifyOwner(XDAttLink* pLink) override;
  void LinkAddDependents(XContextChg* pEvent, XDAttLink* pLink) override;
};

// Holds objects; its deep copy deep-copies them all in one run.
class SLBundle : public XObject {
  XCLASS_DECLARE(SLBundle, XObject)
 public:
  SLBundle() : XObject(ClassObj()) {}
  SLBundle(const SLBundle& r) : Loggable(r), XObject(r), vObjects(r.vObjects) {}
  XObject* ShallowCopy() const override { return new SLBundle(*this); }
  void DeepenShallowCopy() override;
  std::vector<XObject*> vObjects;
};

// Counts the notifications of the objects it observes.
class SLWatcher : public XObject {
  XCLASS_DECLARE(SLWatcher, XObject)
 public:
  SLWatcher() : XObject(ClassObj()) {}
  void Update(XObject* pSender, XUpdatePara* pHint) override;
  int iUpdates = 0;
  XObject* pLastSender = nullptr;
};

// A binary memory stream that writes and reads as a stream of a structured
// storage does: shared lists and links refer to each other by storage keys.
class SLStorageStream : public XBMStream {
 public:
  bool bInStorage() override { return true; }
};

namespace sltest {

// The ids of the list's objects in list order (-1 for a link without owner),
// after checking the chain both ways against the count and the ends.
std::vector<int32_t> Ids(XDAttList& rList);
// The id of an object of the list.
int32_t IdOf(AttrOwner* pObject);
// The links of the list's class that the owner carries.
int LinkCount(AttrOwner& rOwner);

}  // namespace sltest
