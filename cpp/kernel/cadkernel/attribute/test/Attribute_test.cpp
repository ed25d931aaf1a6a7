// Attributes and their owners: the chain, the owner events and their default
// reactions, iteration, dynamic nesting, undo logging and storing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kernel/cadkernel/attribute/AttrOwner.h"
#include "kernel/cadkernel/attribute/XAttrEvent.h"
#include "kernel/cadkernel/attribute/XAttribute.h"
#include "kernel/syskernel/system/FStream.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XSet.h"
#include "tests/support/TestApplic.h"

namespace {

// What the test attributes heard, as "<id>:<hook>" lines.
std::vector<std::string>& rHeard() {
  static std::vector<std::string> s;
  return s;
}
int g_iDestroyed = 0;

}  // namespace

// An owner that is an XObject: the pattern every owner class follows.
class TOwner : public XObject, public AttrOwner {
  XCLASS_DECLARE(TOwner, XObject)
 public:
  explicit TOwner(int32_t iId = 0) : Loggable(LOG_ON), XObject(ClassObj()), _iId(iId) {}
  TOwner(const TOwner& r) : Loggable(r), XObject(r), AttrOwner(r), _iId(r._iId + 100) { AddAttCopies(); }
  TOwner(XAStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), XObject(rStream, w2Version, pCls), _iId(0) {
    rStream >> _iId;
    AttRead(rStream);
  }
  TOwner(XBStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), XObject(rStream, w2Version, pCls), _iId(0) {
    rStream >> _iId;
    AttRead(rStream);
  }
  void StoreObjData(XBStream& rStream) override {
    XObject::StoreObjData(rStream);
    rStream << _iId;
    AttStore(rStream);
  }
  void StoreObjData(XAStream& rStream) override {
    XObject::StoreObjData(rStream);
    rStream << _iId << NewLine;
    AttStore(rStream);
  }
  int Erase() override {
    AttDeleteAll();
    return XObject::Erase();
  }
  void Print(const char* pcHeading = nullptr) const override {
    PrintHead(pcHeading);
    AttrOwner::Print(nullptr);
    PrintTail(pcHeading);
  }
  int32_t _iId;
};
XCLASS_DEFINE_STORED(TOwner, "TOwner", XObject, 1);

// A stored attribute with an id; it records every hook it hears.
class TAtt : public XAttribute {
  XCLASS_DECLARE(TAtt, XAttribute)
 public:
  explicit TAtt(int32_t iId = 0, XClass* pCls = ClassObj()) : Loggable(LOG_ON), XAttribute(nullptr, pCls), _iId(iId) {}
  TAtt(const TAtt& r) : Loggable(r), XAttribute(r), _iId(r._iId + 1000) {}
  TAtt(XAStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), XAttribute(rStream, w2Version, pCls), _iId(0) {
    rStream >> _iId;
    _pOwnerSeen = pOwner();
  }
  TAtt(XBStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), XAttribute(rStream, w2Version, pCls), _iId(0) {
    rStream >> _iId;
    _pOwnerSeen = pOwner();
  }
  ~TAtt() override { ++g_iDestroyed; }
  void StoreObjData(XBStream& rStream) override {
    XAttribute::StoreObjData(rStream);
    rStream << _iId;
  }
  void StoreObjData(XAStream& rStream) override {
    XAttribute::StoreObjData(rStream);
    rStream << _iId << NewLine;
  }
  XAttribute* pCopy() const override { return new TAtt(*this); }
  void Hear(const char* pcHook) { rHeard().push_back(std::to_string(_iId) + ":" + pcHook); }
  void MergeOwner(AttrOwner* pOther, int32_t iMode) override {
    Hear(("merge" + std::to_string(iMode) + (pOther ? "" : "-null")).c_str());
  }
  void ModifyOwner(const Transform3* pTransform) override { Hear(pTransform ? "modify" : "modify-null"); }
  void UpdateOwner() override { Hear("update"); }
  void ChildChangeOwner(int32_t iMode, AttrOwner*) override { Hear(("child" + std::to_string(iMode)).c_str()); }
  void ParentChangeOwner(int32_t iMode, AttrOwner*) override { Hear(("parent" + std::to_string(iMode)).c_str()); }
  void InitInstantOwner() override { Hear("initInstant"); }
  void ExitInstantOwner() override { Hear("exitInstant"); }
  void InitDynamicOwner() override {
    AttrOwner* p = pOwner();
    Hear(p && p->eFirstInitDynamic() ? "initDynamic-first" : "initDynamic");
  }
  void ExitDynamicOwner() override {
    AttrOwner* p = pOwner();
    Hear(p && p->eLastExitDynamic() ? "exitDynamic-last" : "exitDynamic");
  }
  void AbortDynamicOwner() override { Hear("abortDynamic"); }
  void OwnerNotify(XAttrEvent* pEvent) override {
    if (pEvent->bIsEvent(XAttrEventConstraintStatus::ClassObj(), "XAttrEventConstraintStatus")) Hear("status");
    if (pEvent->bIsEvent(XAttrEvent::ClassObj(), "BodyDataSet")) Hear("body");
  }
  void AddDependents(XContextChg* pEvent) override {
    if (pEvent && pEvent->bIsKindOf(XContextChg::ClassObj()) && _pPartner) pEvent->AddObject(_pPartner);
  }
  int32_t _iId;
  AttrOwner* _pOwnerSeen = nullptr;
  XObject* _pPartner = nullptr;
};
XCLASS_DEFINE_STORED(TAtt, "TAtt", XAttribute, 1);

class TAttDerived : public TAtt {
  XCLASS_DECLARE(TAttDerived, TAtt)
 public:
  explicit TAttDerived(int32_t iId = 0) : Loggable(LOG_ON), TAtt(iId, ClassObj()) {}
  TAttDerived(const TAttDerived& r) : Loggable(r), TAtt(r) {}
  TAttDerived(XAStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), TAtt(rStream, w2Version, pCls) {}
  TAttDerived(XBStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), TAtt(rStream, w2Version, pCls) {}
  XAttribute* pCopy() const override { return new TAttDerived(*this); }
};
XCLASS_DEFINE_STORED(TAttDerived, "TAttDerived", TAtt, 1);

// An attribute that is never stored (like a display attribute).
class TAttDisplay : public TAtt {
  XCLASS_DECLARE(TAttDisplay, TAtt)
 public:
  explicit TAttDisplay(int32_t iId = 0) : Loggable(LOG_ON), TAtt(iId, ClassObj()) {}
};
XCLASS_DEFINE(TAttDisplay, "TAttDisplay", TAtt, 1);

// An attribute that removes itself from its owner when it hears an update.
class TAttLeaving : public TAtt {
  XCLASS_DECLARE(TAttLeaving, TAtt)
 public:
  explicit TAttLeaving(int32_t iId = 0) : Loggable(LOG_ON), TAtt(iId, ClassObj()) {}
  void UpdateOwner() override {
    Hear("update-leave");
    OwnerChange(nullptr);
  }
};
XCLASS_DEFINE(TAttLeaving, "TAttLeaving", TAtt, 1);

// An attribute that appends a copy of itself to its owner on an update.
class TAttBreeding : public TAtt {
  XCLASS_DECLARE(TAttBreeding, TAtt)
 public:
  explicit TAttBreeding(int32_t iId = 0) : Loggable(LOG_ON), TAtt(iId, ClassObj()) {}
  TAttBreeding(const TAttBreeding& r) : Loggable(r), TAtt(r) {}
  XAttribute* pCopy() const override { return new TAttBreeding(*this); }
  void UpdateOwner() override {
    Hear("update-breed");
    CopyOwner(pOwner());
  }
};
XCLASS_DEFINE(TAttBreeding, "TAttBreeding", TAtt, 1);

// A stored attribute that is itself an owner of attributes.
class TAttOwning : public TAtt, public AttrOwner {
  XCLASS_DECLARE(TAttOwning, TAtt)
 public:
  explicit TAttOwning(int32_t iId = 0) : Loggable(LOG_ON), TAtt(iId, ClassObj()) {}
  TAttOwning(XAStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), TAtt(rStream, w2Version, pCls) {
    AttRead(rStream);
  }
  TAttOwning(XBStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), TAtt(rStream, w2Version, pCls) {
    AttRead(rStream);
  }
  void StoreObjData(XBStream& rStream) override {
    TAtt::StoreObjData(rStream);
    AttStore(rStream);
  }
  void StoreObjData(XAStream& rStream) override {
    TAtt::StoreObjData(rStream);
    AttStore(rStream);
  }
  int Erase() override {
    AttDeleteAll();
    return TAtt::Erase();
  }
  void Print(const char* pcHeading = nullptr) const override {
    PrintHead(pcHeading);
    AttrOwner::Print(nullptr);
    PrintTail(pcHeading);
  }
};
XCLASS_DEFINE_STORED(TAttOwning, "TAttOwning", TAtt, 1);

namespace {

using kalvtest::KalvTest;

// Gives every logged object created while it is active its own address as
// bulletin, so that the changes recorded name the objects.
struct AddressHandler : LogStateHandler {
  std::vector<Loggable*> vCreated;
  std::vector<const void*> vChanged;
  std::vector<const void*> vDeleted;
  void RecordCreation(Loggable* p) override {
    vCreated.push_back(p);
    p->BulletinSet(reinterpret_cast<Bulletin*>(p));
  }
  Bulletin* RecordChange(Bulletin* p) override {
    vChanged.push_back(p);
    return p;
  }
  void RecordDeletion(Bulletin* p) override { vDeleted.push_back(p); }
  bool bChanged(const Loggable* p) const {
    return std::find(vChanged.begin(), vChanged.end(), static_cast<const void*>(p)) != vChanged.end();
  }
  // Lets every object go before it is destroyed.
  void Release() {
    for (Loggable* p : vCreated) p->BulletinSet(nullptr);
  }
};

class AttributeTest : public KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    rApp().bErrorContinue = true;
    rHeard().clear();
    g_iDestroyed = 0;
  }
  void TearDown() override {
    LogStateHandlerSet(nullptr);
    KalvTest::TearDown();
  }
  // Appends a new attribute with owner.
  template <class A = TAtt>
  A* Attach(AttrOwner& rOwner, int32_t iId) {
    A* p = new A(iId);
    p->OwnerSet(&rOwner);
    rOwner.AddAtt(p);
    return p;
  }
  static std::vector<int32_t> Ids(const AttrOwner& r) {
    std::vector<int32_t> v;
    for (XAttribute* p = r.pAttFirst(); p != XAttribute::pNilAtt(); p = p->pNext()) v.push_back(static_cast<TAtt*>(p)->_iId);
    return v;
  }
  std::vector<std::string> Details() {
    std::vector<std::string> v;
    for (const auto& e : rApp().vErrors) v.push_back(e.sText.substr(e.sText.find(">>>")));
    return v;
  }
};

// ---------------------------------------------------------------- the chain

TEST_F(AttributeTest, EmptyOwnerHasNilEndsAndEveryPassDoesNothing) {
  TOwner owner;
  EXPECT_TRUE(owner.bAttEmpty());
  EXPECT_EQ(owner.pAttFirst(), XAttribute::pNilAtt());
  EXPECT_EQ(owner.pAttLast(), XAttribute::pNilAtt());
  owner.AttSplitOwner(&owner);
  owner.AttCopyOwner(&owner);
  EXPECT_EQ(owner.iAttTransform(nullptr), 0);
  owner.InitInstant();
  owner.ExitInstant();
  XAttrEvent event("BodyDataSet");
  owner.OwnerNotify(&event);
  owner.AttDeleteAll();
  auto fn = [](XAttribute*, void*) { return 3; };
  EXPECT_EQ(owner.eAttIterateAny(fn, nullptr), 1);
  EXPECT_EQ(owner.eAttIterate(TAtt::ClassObj(), fn, nullptr, 0), 1);
  EXPECT_TRUE(owner.bAttEmpty());
  EXPECT_TRUE(rHeard().empty());
  EXPECT_TRUE(rApp().vErrors.empty());
  EXPECT_EQ(XAttribute::pNilAtt()->pNext(), nullptr);
}

TEST_F(AttributeTest, AddAttAppendsAndRefusesNullNilAndLinkedAttributes) {
  TOwner owner, other;
  TAtt* a = Attach(owner, 1);
  TAtt* b = Attach(owner, 2);
  TAtt* c = Attach(other, 3);
  EXPECT_EQ(Ids(owner), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(b->pNext(), XAttribute::pNilAtt());
  EXPECT_EQ(a->pOwner(), &owner);

  for (XAttribute* pBad : std::vector<XAttribute*>{nullptr, XAttribute::pNilAtt(), a, b, c}) {
    rApp().vErrors.clear();
    owner.AddAtt(pBad);
    ASSERT_EQ(Details(), std::vector<std::string>{">>> AttrOwner::AddAtt: \tERROR - pAtt is linked already, NULL, or Nil\n"});
    EXPECT_NE(rApp().vErrors[0].sText.find(ErrInternalPreCondition.pcMsg()), std::string::npos);
    EXPECT_EQ(rApp().vErrors[0].sModule, "cpp\\kernel\\cadkernel\\attribute\\src\\AttrOwner");
  }
  EXPECT_EQ(Ids(owner), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Ids(other), (std::vector<int32_t>{3}));
}

TEST_F(AttributeTest, RemAttKeepsTheChainWholeInEveryPosition) {
  struct Case {
    const char* pcName;
    int iCount;
    int iRemove;
    std::vector<int32_t> vLeft;
  };
  const std::vector<Case> vCases = {
      {"only", 1, 0, {}}, {"first", 3, 0, {2, 3}}, {"middle", 3, 1, {1, 3}}, {"last", 3, 2, {1, 2}}};
  for (const Case& c : vCases) {
    TOwner owner;
    std::vector<TAtt*> v;
    for (int i = 0; i < c.iCount; ++i) v.push_back(Attach(owner, i + 1));
    owner.RemAtt(v[c.iRemove]);
    EXPECT_EQ(Ids(owner), c.vLeft) << c.pcName;
    EXPECT_EQ(v[c.iRemove]->pNext(), nullptr) << c.pcName;
    EXPECT_EQ(v[c.iRemove]->pOwner(), &owner) << c.pcName;  // left alone
    XAttribute* pLast = XAttribute::pNilAtt();
    for (XAttribute* p = owner.pAttFirst(); p != XAttribute::pNilAtt(); p = p->pNext()) pLast = p;
    EXPECT_EQ(owner.pAttLast(), pLast) << c.pcName;
    EXPECT_EQ(owner.bAttEmpty(), owner.pAttLast() == XAttribute::pNilAtt()) << c.pcName;
    v[c.iRemove]->OwnerChange(nullptr);  // not in the chain any more: reported, no harm
    rApp().vErrors.clear();
    DeleteIfAllowed(v[c.iRemove]);
    EXPECT_TRUE(rApp().vErrors.empty()) << c.pcName;
  }
}

TEST_F(AttributeTest, RemAttOfAForeignAttributeIsReportedAndBothChainsStay) {
  TOwner owner, other;
  Attach(owner, 1);
  Attach(owner, 2);
  TAtt* pForeign = Attach(other, 3);
  Attach(other, 4);
  owner.RemAtt(pForeign);
  owner.RemAtt(nullptr);
  owner.RemAtt(XAttribute::pNilAtt());
  EXPECT_EQ(Details(), std::vector<std::string>{">>> AttrOwner::RemAtt: \tERROR - argument not in list\n"});
  EXPECT_EQ(Ids(owner), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Ids(other), (std::vector<int32_t>{3, 4}));
}

TEST_F(AttributeTest, OwnerChangeMovesAnAttributeToTheEndOfAnotherChain) {
  TOwner from, to;
  TAtt* a = Attach(from, 1);
  Attach(from, 2);
  Attach(to, 3);
  a->OwnerChange(&to);
  EXPECT_EQ(Ids(from), (std::vector<int32_t>{2}));
  EXPECT_EQ(Ids(to), (std::vector<int32_t>{3, 1}));
  EXPECT_EQ(a->pOwner(), &to);
  EXPECT_TRUE(rApp().vErrors.empty());
}

// ---------------------------------------------------------------- passes

TEST_F(AttributeTest, HookRemovingItsOwnAttributeDoesNotStopThePass) {
  TOwner owner;
  Attach(owner, 1);
  TAtt* pLeaving = Attach<TAttLeaving>(owner, 2);
  Attach(owner, 3);
  EXPECT_EQ(owner.iAttUpdateOwner(), 3);
  EXPECT_EQ(rHeard(), (std::vector<std::string>{"1:update", "2:update-leave", "3:update"}));
  EXPECT_EQ(Ids(owner), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(pLeaving->pOwner(), nullptr);
  DeleteIfAllowed(pLeaving);
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(AttributeTest, AttributesAppendedDuringAPassAreNotVisited) {
  TOwner owner;
  Attach<TAttBreeding>(owner, 1);
  Attach(owner, 2);
  owner.iAttUpdateOwner();
  EXPECT_EQ(rHeard(), (std::vector<std::string>{"1:update-breed", "2:update"}));
  EXPECT_EQ(Ids(owner), (std::vector<int32_t>{1, 2, 1001}));
}

TEST_F(AttributeTest, PassesHandTheirArgumentsToEveryAttributeInChainOrder) {
  TOwner owner, other;
  Attach(owner, 1);
  Attach(owner, 2);
  owner.AttMergeOwner(&other, 7);
  owner.iAttTransform(nullptr);
  owner.AttChildChange(0, &other);
  owner.AttParentChange(1, &other);
  owner.InitInstant();
  owner.ExitInstant();
  EXPECT_EQ(rHeard(), (std::vector<std::string>{"1:merge7", "2:merge7", "1:modify-null", "2:modify-null", "1:child0",
                                                "2:child0", "1:parent1", "2:parent1", "1:initInstant", "2:initInstant",
                                                "1:exitInstant", "2:exitInstant"}));
}

// ---------------------------------------------------------------- iteration

TEST_F(AttributeTest, IterationMatchesByKindOrExactClassAndStopsOnAnAnswer) {
  TOwner owner;
  Attach(owner, 1);
  Attach<TAttDerived>(owner, 2);
  Attach(owner, 3);
  struct Collect {
    std::vector<int32_t> v;
    int32_t iStopAt = -1;
  };
  auto fn = [](XAttribute* p, void* pUser) {
    auto* c = static_cast<Collect*>(pUser);
    c->v.push_back(static_cast<TAtt*>(p)->_iId);
    return static_cast<TAtt*>(p)->_iId == c->iStopAt ? 3 : 2;
  };
  Collect kind, exact, derived, stop, all;
  EXPECT_EQ(owner.eAttIterate(TAtt::ClassObj(), fn, &kind, 0), 2);
  EXPECT_EQ(owner.eAttIterate(TAtt::ClassObj(), fn, &exact, 1), 2);
  EXPECT_EQ(owner.eAttIterate(TAttDerived::ClassObj(), fn, &derived, 1), 2);
  stop.iStopAt = 2;
  EXPECT_EQ(owner.eAttIterateAny(fn, &stop), 3);
  all.iStopAt = 1;
  owner.AttIterateAll(XAttribute::ClassObj(), fn, &all, 0);  // never stops early
  EXPECT_EQ(kind.v, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(exact.v, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(derived.v, (std::vector<int32_t>{2}));
  EXPECT_EQ(stop.v, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(all.v, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(owner.eAttIterate(TAttDisplay::ClassObj(), fn, &kind, 0), 1);  // no match
  EXPECT_EQ(owner.eAttIterateAny(nullptr, nullptr), 1);
}

// ---------------------------------------------------------------- owner events

TEST_F(AttributeTest, CopyAlwaysAddsACopyAndSplitOnlyForAnotherOwner) {
  TOwner owner, part, copy;
  Attach(owner, 1);
  Attach<TAttDerived>(owner, 2);
  owner.AttSplitOwner(&owner);
  EXPECT_EQ(Ids(owner), (std::vector<int32_t>{1, 2}));
  owner.AttSplitOwner(&part);
  owner.AttCopyOwner(&copy);
  for (TOwner* p : {&part, &copy}) {
    EXPECT_EQ(Ids(*p), (std::vector<int32_t>{1001, 1002}));
    EXPECT_EQ(p->pAttLast()->pClassOf(), TAttDerived::ClassObj());
    for (XAttribute* a = p->pAttFirst(); a != XAttribute::pNilAtt(); a = a->pNext()) EXPECT_EQ(a->pOwner(), p);
  }
  EXPECT_EQ(Ids(owner), (std::vector<int32_t>{1, 2}));
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(AttributeTest, CopiedOwnerGetsDeepCopiesOfItsOwn) {
  TOwner owner(1);
  TAtt* a = Attach(owner, 1);
  Attach(owner, 2);
  {
    TOwner copy(owner);
    EXPECT_EQ(Ids(copy), (std::vector<int32_t>{1001, 1002}));
    for (XAttribute* p = copy.pAttFirst(); p != XAttribute::pNilAtt(); p = p->pNext()) EXPECT_EQ(p->pOwner(), &copy);
    EXPECT_EQ(Ids(owner), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(a->pOwner(), &owner);
  }
  EXPECT_EQ(g_iDestroyed, 2);  // the copy's attributes went with it
  EXPECT_EQ(Ids(owner), (std::vector<int32_t>{1, 2}));
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(AttributeTest, DeleteWithoutLoggingDetachesAndDestroysEveryAttribute) {
  auto* pOwner = new TOwner;
  TAtt* a = Attach(*pOwner, 1);
  Attach(*pOwner, 2);
  Attach<TAttOwning>(*pOwner, 3);
  EXPECT_EQ(a->pOwner(), pOwner);
  DeleteIfAllowed(pOwner);
  EXPECT_EQ(g_iDestroyed, 3);
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(AttributeTest, DeleteUnderLoggingDetachesButLeavesTheAttributesToUndo) {
  AddressHandler handler;
  LogStateHandlerSet(&handler);
  TOwner owner;
  TAtt* a = Attach(owner, 1);
  TAtt* b = Attach(owner, 2);
  owner.AttDeleteAll();
  EXPECT_TRUE(owner.bAttEmpty());
  EXPECT_EQ(g_iDestroyed, 0);
  EXPECT_EQ(a->pOwner(), nullptr);
  EXPECT_EQ(b->pNext(), nullptr);
  EXPECT_EQ(handler.vDeleted, (std::vector<const void*>{static_cast<Loggable*>(a), static_cast<Loggable*>(b)}));
  handler.Release();
  LogStateHandlerSet(nullptr);
  delete a;
  delete b;
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(AttributeTest, ChainChangesAreLoggedOnOwnerAndAttributes) {
  AddressHandler handler;
  LogStateHandlerSet(&handler);
  TOwner owner;
  TAtt* a = Attach(owner, 1);
  handler.vChanged.clear();
  TAtt* b = Attach(owner, 2);
  EXPECT_TRUE(handler.bChanged(&owner));
  EXPECT_TRUE(handler.bChanged(a));  // its _pNext
  EXPECT_TRUE(handler.bChanged(b));
  handler.vChanged.clear();
  owner.RemAtt(b);
  EXPECT_TRUE(handler.bChanged(&owner));  // last end
  EXPECT_TRUE(handler.bChanged(a));
  EXPECT_TRUE(handler.bChanged(b));
  handler.vChanged.clear();
  owner.InitDynamic(1);
  EXPECT_TRUE(handler.bChanged(&owner));
  owner.ExitDynamic();
  handler.Release();
  LogStateHandlerSet(nullptr);
  b->OwnerChange(nullptr);  // no longer in the chain: reported, owner cleared
  rApp().vErrors.clear();
  DeleteIfAllowed(b);
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(AttributeTest, OverrideOfDeleteOwnerThatForgetsToUnlinkCannotHangTheDelete) {
  class Sticky : public TAtt {
   public:
    Sticky() : Loggable(LOG_ON), TAtt(9) {}
    void DeleteOwner() override { Hear("delete-ignored"); }
  };
  TOwner owner;
  auto* p = new Sticky;
  p->OwnerSet(&owner);
  owner.AddAtt(p);
  owner.AttDeleteAll();
  EXPECT_TRUE(owner.bAttEmpty());
  EXPECT_EQ(g_iDestroyed, 1);
  EXPECT_TRUE(rApp().vErrors.empty());
}

// ---------------------------------------------------------------- dynamic nesting

TEST_F(AttributeTest, NestedDynamicModificationActsOnTheOutermostOnly) {
  TOwner owner;
  Attach(owner, 1);
  owner.InitDynamic(1);
  owner.InitDynamic(1);
  EXPECT_EQ(owner.i4DynamicCount(), 2);
  owner.ExitDynamic();
  EXPECT_EQ(owner.i4OperationType(), 1);
  owner.ExitDynamic();
  EXPECT_EQ(owner.i4OperationType(), 0);
  EXPECT_EQ(owner.i4DynamicCount(), 0);
  EXPECT_EQ(rHeard(),
            (std::vector<std::string>{"1:initDynamic-first", "1:initDynamic", "1:exitDynamic", "1:exitDynamic-last"}));
  owner.InitDynamic(2);
  owner.AbortDynamic();
  EXPECT_EQ(owner.i4OperationType(), 0);
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(AttributeTest, BrokenDynamicBracketsAreReportedAndTheCountStaysSane) {
  struct Case {
    const char* pcName;
    std::function<void(TOwner&)> fn;
    std::vector<std::string> vDetails;
    int32_t iCount, iType;
  };
  const std::vector<Case> vCases = {
      {"exit without init", [](TOwner& o) { o.ExitDynamic(); },
       {">>> AttrOwner::ExitDynamic: \tERROR - non-dynamic AttrOwner\n",
        ">>> AttrOwner::ExitDynamic: \tERROR - bad number of calls\n"},
       0, 0},
      {"abort without init", [](TOwner& o) { o.AbortDynamic(); },
       {">>> AttrOwner::AbortDynamic: \tERROR - non-dynamic AttrOwner\n",
        ">>> AttrOwner::AbortDynamic: \tERROR - bad number of calls\n"},
       0, 0},
      {"nested other type", [](TOwner& o) { o.InitDynamic(1); o.InitDynamic(2); },
       {">>> AttrOwner::InitDynamic: \tERROR - bad change to OperationType requested\n"}, 2, 1},
      {"outermost type 0", [](TOwner& o) { o.InitDynamic(0); },
       {">>> AttrOwner::DynamicSet: \tERROR - trying to set nondynamic twice\n"}, 1, 0},
      {"first outside", [](TOwner& o) { EXPECT_FALSE(o.eFirstInitDynamic()); EXPECT_FALSE(o.eLastExitDynamic()); },
       {">>> AttrOwner::eFirstInitDynamic: \tERROR - this must be dynamic\n",
        ">>> AttrOwner::eLastExitDynamic: \tERROR - this must be dynamic\n"},
       0, 0},
  };
  for (const Case& c : vCases) {
    TOwner owner;
    rApp().vErrors.clear();
    c.fn(owner);
    EXPECT_EQ(Details(), c.vDetails) << c.pcName;
    EXPECT_EQ(owner.i4DynamicCount(), c.iCount) << c.pcName;
    EXPECT_EQ(owner.i4OperationType(), c.iType) << c.pcName;
  }
}

// ---------------------------------------------------------------- attribute errors

TEST_F(AttributeTest, OwnerIsSetOnceAndDefaultCopyIsReported) {
  TOwner owner, other;
  TAtt* a = Attach(owner, 1);
  a->OwnerSet(&other);
  EXPECT_EQ(a->pOwner(), &owner);
  XAttribute plain(nullptr, XAttribute::ClassObj());
  std::unique_ptr<XAttribute> pCopy(plain.pCopy());
  ASSERT_NE(pCopy, nullptr);
  EXPECT_EQ(pCopy->pClassOf(), XAttribute::ClassObj());
  EXPECT_EQ(Details(), (std::vector<std::string>{">>> XAttribute::OwnerSet: \tERROR - re-setting Owner not allowed\n",
                                                 ">>> XAttribute::pCopy: \tERROR - must override this virtual fct\n"}));
  EXPECT_EQ(XAttribute::ClassObj()->AReader(), nullptr);
  EXPECT_EQ(XAttribute::ClassObj()->BReader(), nullptr);
}

TEST_F(AttributeTest, ErasingAnAttributeWithOwnerIsReportedAndLeavesNoDanglingLink) {
  TOwner owner;
  Attach(owner, 1);
  TAtt* b = Attach(owner, 2);
  DeleteIfAllowed(b);
  EXPECT_EQ(Details(), std::vector<std::string>{">>> XAttribute::Erase: \tERROR - called with non-Null Owner\n"});
  EXPECT_EQ(Ids(owner), (std::vector<int32_t>{1}));
  EXPECT_EQ(g_iDestroyed, 1);
}

// ---------------------------------------------------------------- events

TEST_F(AttributeTest, EventsMatchByExactClassAndName) {
  XAttrEvent plain("BodyDataSet");
  XAttrEventConstraintStatus status;
  XAttrEventMoveConstraint move;
  XContextChgCopy copy;
  EXPECT_TRUE(plain.bIsEvent(XAttrEvent::ClassObj(), "BodyDataSet"));
  EXPECT_FALSE(plain.bIsEvent(XAttrEvent::ClassObj(), "bodydataset"));
  EXPECT_FALSE(plain.bIsEvent(XAttrEvent::ClassObj(), nullptr));
  EXPECT_TRUE(status.bIsEvent(XAttrEventConstraintStatus::ClassObj(), "XAttrEventConstraintStatus"));
  EXPECT_FALSE(status.bIsEvent(XAttrEvent::ClassObj(), "XAttrEventConstraintStatus"));
  EXPECT_TRUE(move.bIsEvent(XAttrEventMoveConstraint::ClassObj(), "XAttrEventMoveConstraint"));
  EXPECT_FALSE(copy.bIsEvent(XContextChg::ClassObj(), "XContextChgCopy"));  // derived class
  EXPECT_FALSE(copy.bIsEvent(XContextChg::ClassObj(), "XContextChg"));
  EXPECT_TRUE(copy.bIsEvent(XContextChgCopy::ClassObj(), "XContextChgCopy"));
  // A plain event that copies a subclass's name and class is the same event.
  XAttrEvent lookalike("XAttrEventConstraintStatus", XAttrEventConstraintStatus::ClassObj());
  EXPECT_TRUE(lookalike.bIsEvent(XAttrEventConstraintStatus::ClassObj(), "XAttrEventConstraintStatus"));
  EXPECT_EQ(XAttrEvent::ClassObj()->AReader(), nullptr);
  EXPECT_FALSE(plain.bLogged());
}

TEST_F(AttributeTest, OwnerNotifyReachesEveryAttributeWhichIgnoresStrangers) {
  TOwner owner;
  Attach(owner, 1);
  Attach(owner, 2);
  XAttrEventConstraintStatus status;
  XAttrEvent body("BodyDataSet"), other("ReposWillExit");
  XAttrEventMoveConstraint move;
  owner.OwnerNotify(&status);
  owner.OwnerNotify(&other);
  owner.OwnerNotify(&move);
  owner.OwnerNotify(&body);
  EXPECT_EQ(rHeard(), (std::vector<std::string>{"1:status", "2:status", "1:body", "2:body"}));
}

TEST_F(AttributeTest, ContextChangeCollectsDependentsOnceAndLetsThemGo) {
  TOwner owner, partnerA, partnerB;
  Attach(owner, 1)->_pPartner = &partnerA;
  Attach(owner, 2)->_pPartner = &partnerB;
  Attach(owner, 3)->_pPartner = &partnerA;
  Attach(owner, 4);
  auto* pChange = new XContextChgCopy;
  EXPECT_TRUE(pChange->AddObject(&owner));
  owner.ChangeContext(pChange);
  EXPECT_EQ(pChange->rObjects().size(), 3u);
  EXPECT_FALSE(pChange->AddObject(&partnerA));
  EXPECT_EQ(pChange->rObjects().size(), 3u);
  EXPECT_TRUE(pChange->bContains(&partnerB));
  pChange->rWork1().insert(&partnerA);
  XSet set(8);
  pChange->AddObjectsTo(set);
  EXPECT_EQ(set.Size(), 3);
  EXPECT_TRUE(set.bIncludes(&partnerA));
  DeleteIfAllowed(pChange);  // empties its sets; the objects stay
  EXPECT_EQ(Ids(owner), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(partnerA.pClassOf(), TOwner::ClassObj());
}

// ---------------------------------------------------------------- storing

// Writes an owner with a chain of every kind of attribute through a stream
// and checks what comes back.
class AttributeStoreTest : public AttributeTest {
 protected:
  // owner 5: [1 TAtt, 2 display (never stored), 3 owning [31, 32], 4 derived]
  void Build(TOwner& rOwner) {
    Attach(rOwner, 1);
    Attach<TAttDisplay>(rOwner, 2);
    TAttOwning* pOwning = Attach<TAttOwning>(rOwner, 3);
    Attach(*pOwning, 31);
    Attach(*pOwning, 32);
    Attach<TAttDerived>(rOwner, 4);
  }
  void Check(XObject* pRead) {
    ASSERT_EQ(pRead->pClassOf(), TOwner::ClassObj());
    auto* pOwner = static_cast<TOwner*>(pRead);
    EXPECT_EQ(pOwner->_iId, 5);
    ASSERT_EQ(Ids(*pOwner), (std::vector<int32_t>{1, 3, 4}));
    XAttribute* pA = pOwner->pAttFirst();
    auto* pOwning = static_cast<TAttOwning*>(pA->pNext());
    XAttribute* pD = pOwning->pNext();
    EXPECT_EQ(pD->pClassOf(), TAttDerived::ClassObj());
    EXPECT_EQ(Ids(*pOwning), (std::vector<int32_t>{31, 32}));
    for (XAttribute* p : {pA, static_cast<XAttribute*>(pOwning), pD}) {
      EXPECT_EQ(p->pOwner(), pOwner);
      // Asked during reading: the owner being read, also after an inner owner's read.
      EXPECT_EQ(static_cast<TAtt*>(p)->_pOwnerSeen, static_cast<AttrOwner*>(pOwner));
    }
    for (XAttribute* p = pOwning->pAttFirst(); p != XAttribute::pNilAtt(); p = p->pNext()) {
      EXPECT_EQ(p->pOwner(), static_cast<AttrOwner*>(pOwning));
      EXPECT_EQ(static_cast<TAtt*>(p)->_pOwnerSeen, static_cast<AttrOwner*>(pOwning));
    }
    EXPECT_EQ(AttrOwner::pOwnerBeingRead(), nullptr);
    EXPECT_EQ(pOwner->eLog(), Loggable::LOG_ON);
    DeleteIfAllowed(pOwner);
    EXPECT_TRUE(rApp().vErrors.empty());
  }
};

TEST_F(AttributeStoreTest, ChainComesBackThroughABinaryStream) {
  TOwner owner(5);
  Build(owner);
  XBMStream out;
  out.StoreObject(&owner);
  XBMStream in;
  in.SetData(out.pbData(), out.w4Size());
  Check(in.ReadObj(TOwner::ClassObj()));
}

TEST_F(AttributeStoreTest, ChainComesBackThroughATextStream) {
  TOwner owner(5);
  Build(owner);
  const std::string sFile = sPath("attributes.txt");
  {
    XAFStream out(sFile.c_str(), FStream::FS_WRITE | FStream::FS_TRUNCATE);
    out.StoreObject(&owner);
  }
  XAFStream in(sFile.c_str(), FStream::FS_READ);
  Check(in.ReadObj(TOwner::ClassObj()));
}

TEST_F(AttributeStoreTest, HugeAttributeCountIsADamagedFileNotAnAllocation) {
  TOwner owner(5);
  XBMStream out;
  out.StoreObject(&owner);
  std::string s(reinterpret_cast<const char*>(out.pbData()), out.w4Size());
  ASSERT_GE(s.size(), 4u);
  s.replace(s.size() - 4, 4, std::string("\x7f\xff\xff\xff", 4));  // the count is the last word
  XBMStream in;
  in.SetData(s.data(), static_cast<uint32_t>(s.size()));
  kalvtest::ExpectFileError([&] { in.ReadObj(TOwner::ClassObj()); }, -1);
  EXPECT_EQ(AttrOwner::pOwnerBeingRead(), nullptr);  // withdrawn on the way out
}

}  // namespace
