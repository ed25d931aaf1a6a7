#include "kernel/cadkernel/attribute/test/SharedListTestSupport.h"

#include <gtest/gtest.h>

#include "kernel/syskernel/xobject/XAStream.h"

XCLASS_DEFINE_STORED(SLOwner, "SLOwner", XObject, 1);
XCLASS_DEFINE_STORED(SLLink, "SLLink", XDAttLink, 1);
XCLASS_DEFINE_STORED(SLList, "SLList", XDAttList, 1);
XCLASS_DEFINE(SLAtt, "SLAtt", XAttribute, 1);
XCLASS_DEFINE(SLBundle, "SLBundle", XObject, 1);
XCLASS_DEFINE(SLWatcher, "SLWatcher", XObject, 1);

namespace sltest {

std::vector<std::string>& rHeard() {
  static std::vector<std::string> s;
  return s;
}

int& riLinksDestroyed() {
  static int s = 0;
  return s;
}

int32_t IdOf(AttrOwner* pObject) {
  auto* pOwner = dynamic_cast<SLOwner*>(pObject);
  return pOwner ? pOwner->_iId : -1;
}

std::vector<int32_t> Ids(XDAttList& rList) {
  std::vector<int32_t> v;
  XDAttLink* pPrev = nullptr;
  for (XDAttLink* p = rList.pFirstLink(); p; p = p->pNextLink()) {
    EXPECT_EQ(p->pList(), &rList);
    EXPECT_EQ(p->pPrevLink(), pPrev);
    v.push_back(IdOf(p->pOwner()));
    pPrev = p;
    if (v.size() > rList.w4Count() + 1) break;
  }
  EXPECT_EQ(rList.pLastLink(), pPrev);
  EXPECT_EQ(v.size(), rList.w4Count());
  return v;
}

int LinkCount(AttrOwner& rOwner) {
  int n = 0;
  rOwner.AttIterateAll(
      XDAttLink::ClassObj(),
      [](XAttribute*, void* pUser) {
        ++*static_cast<int*>(pUser);
        return 2;
      },
      &n, 0);
  return n;
}

}  // namespace sltest

// ---------------------------------------------------------------- SLOwner

SLOwner::SLOwner(int32_t iId) : Loggable(LOG_ON), XObject(ClassObj()), _iId(iId) {}

SLOwner::SLOwner(const SLOwner& r) : Loggable(r), XObject(r), AttrOwner(r), _iId(r._iId + 100) { AddAttCopies(); }

SLOwner::SLOwner(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XObject(rStream, w2Version, pCls), _iId(0) {
  rStream >> _iId;
  AttRead(rStream);
}

SLOwner::SLOwner(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XObject(rStream, w2Version, pCls), _iId(0) {
  rStream >> _iId;
  AttRead(rStream);
}

void SLOwner::StoreObjData(XBStream& rStream) {
  XObject::StoreObjData(rStream);
  rStream << _iId;
  AttStore(rStream);
}

void SLOwner::StoreObjData(XAStream& rStream) {
  XObject::StoreObjData(rStream);
  rStream << _iId << NewLine;
  AttStore(rStream);
}

int SLOwner::Erase() {
  AttDeleteAll();
  return XObject::Erase();
}

void SLOwner::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  AttrOwner::Print(nullptr);
  PrintTail(pcHeading);
}

// ---------------------------------------------------------------- SLLink

SLLink::SLLink(AttrOwner* pOwner) : Loggable(LOG_ON), XDAttLink(pOwner, ClassObj()) {}
SLLink::SLLink(const SLLink& r) : Loggable(r), XDAttLink(r) {}
SLLink::SLLink(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XDAttLink(rStream, w2Version, pCls) {}
SLLink::SLLink(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XDAttLink(rStream, w2Version, pCls) {}
SLLink::~SLLink() { ++sltest::riLinksDestroyed(); }

// ---------------------------------------------------------------- SLList

SLList::SLList() : Loggable(LOG_ON), XDAttList(ClassObj()) {}
SLList::SLList(const SLList& r) : Loggable(r), XDAttList(r) {}
SLList::SLList(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XDAttList(rStream, w2Version, pCls) {}
SLList::SLList(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XDAttList(rStream, w2Version, pCls) {}

XDAttLink* SLList::ObjAdd(AttrOwner* pObject) {
  auto* pLink = new SLLink;
  pLink->OwnerSet(pObject);
  pObject->AddAtt(pLink);
  AttAdd(pLink);
  return pLink;
}

void SLList::LinkSplitOwner(XDAttLink* pLink, AttrOwner* pNewOwner) {
  sltest::rHeard().push_back("split:" + std::to_string(sltest::IdOf(pLink->pOwner())) + ":" +
                             std::to_string(sltest::IdOf(pNewOwner)));
}

void SLList::LinkMergeOwner(XDAttLink* pLink, AttrOwner* pOtherOwner, int32_t iMode) {
  sltest::rHeard().push_back("merge" + std::to_string(iMode) + ":" + std::to_string(sltest::IdOf(pLink->pOwner())) +
                             ":" + std::to_string(sltest::IdOf(pOtherOwner)));
}

void SLList::LinkCopyOwner(XDAttLink* pLink, AttrOwner* pNewOwner) {
  sltest::rHeard().push_back("copy:" + std::to_string(sltest::IdOf(pLink->pOwner())) + ":" +
                             std::to_string(sltest::IdOf(pNewOwner)));
}

void SLList::LinkModifyOwner(XDAttLink* pLink) {
  sltest::rHeard().push_back("modify:" + std::to_string(sltest::IdOf(pLink->pOwner())));
}

void SLList::LinkAddDependents(XContextChg* pEvent, XDAttLink* pLink) {
  sltest::rHeard().push_back(std::string("context") + (pEvent ? "" : "-null") + ":" +
                             std::to_string(sltest::IdOf(pLink->pOwner())));
}

// ---------------------------------------------------------------- SLBundle, SLWatcher

void SLBundle::DeepenShallowCopy() {
  for (XObject*& p : vObjects) p = XObject::pDeepCopyOf(p);
}

void SLWatcher::Update(XObject* pSender, XUpdatePara*) {
  ++iUpdates;
  pLastSender = pSender;
}
