// The object root: dependents, erase and destroy notices, deep copies, undo
// images, automation hooks, reports and the embedded-read depth.
#include "kernel/syskernel/xobject/XObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XClass.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "tests/support/TestApplic.h"

// An observer that records what it is told and can act during a walk.
class XObjATestObserver : public XObject {
  XCLASS_DECLARE(XObjATestObserver, XObject)
 public:
  explicit XObjATestObserver(std::vector<std::string>* pLog, const char* pcName)
      : XObject(ClassObj()), _pLog(pLog), _sName(pcName) {}
  void Update(XObject*, XUpdatePara*) override {
    _pLog->push_back(_sName);
    if (fnOnUpdate) fnOnUpdate();
  }
  void DependeeErased(XObject*) override { _pLog->push_back(_sName + ":erased"); }
  void DependeeDestroyed(XObject*) override {
    _pLog->push_back(_sName + ":destroyed");
    if (fnOnDestroyed) fnOnDestroyed();
  }
  std::function<void()> fnOnUpdate;
  std::function<void()> fnOnDestroyed;

 private:
  std::vector<std::string>* _pLog;
  std::string _sName;
};
XCLASS_DEFINE(XObjATestObserver, "XObjATestObserver", XObject, 1);

// A node referring to two objects, copied deeply.
class XObjATestNode : public XObject {
  XCLASS_DECLARE(XObjATestNode, XObject)
 public:
  explicit XObjATestNode(XObject* pA = nullptr, XObject* pB = nullptr) : XObject(ClassObj()), _pA(pA), _pB(pB) {
    ++s_iMade;
  }
  XObjATestNode(const XObjATestNode& r) : Loggable(r), XObject(r), _pA(r._pA), _pB(r._pB) { ++s_iMade; }
  XObject* ShallowCopy() const override { return bNullCopy ? nullptr : new XObjATestNode(*this); }
  void DeepenShallowCopy() override {
    if (_pA) _pA = pDeepCopyOf(_pA);
    if (_pB) _pB = pDeepCopyOf(_pB);
  }
  XObject* _pA;
  XObject* _pB;
  bool bNullCopy = false;
  static inline int s_iMade = 0;
};
XCLASS_DEFINE(XObjATestNode, "XObjATestNode", XObject, 1);

// A logged object with plain fields, an owned text and image hooks.
class XObjATestLogged : public XObject {
  XCLASS_DECLARE(XObjATestLogged, XObject)
 public:
  XObjATestLogged() : Loggable(LOG_ON), XObject(ClassObj()) {}
  void ImageSaveBegin() override { vHooks.push_back("save-begin"); }
  void ImageSaveEnd() override { vHooks.push_back("save-end"); }
  void ImageRestoreBegin() override { vHooks.push_back("restore-begin"); }
  void ImageRestoreEnd() override { vHooks.push_back("restore-end"); }
  uint32_t w4ImageOwnedSize() const override { return LogImageWriter::w4StrgSize(sText); }
  void ImageOwnedSave(LogImageWriter& w) const override { w.WriteStrg(sText); }
  void ImageOwnedRelease() override { sText.Release(); }
  void ImageOwnedRestore(LogImageReader& r) override { r.ReadStrgInto(sText); }

  int32_t iValue = 0;
  double dValue = 0.0;
  XObject* pRef = nullptr;
  Strg sText;
  static inline std::vector<std::string> vHooks;
};
XCLASS_DEFINE(XObjATestLogged, "XObjATestLogged", XObject, 1);

namespace {

using kalvtest::KalvTest;
namespace com = platform::com;

class XObjectTest : public KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    rApp().bErrorContinue = true;
  }
  void TearDown() override {
    XObjectAutomationHookSet(nullptr);
    XObjectReleaseHookSet(nullptr);
    LogStateHandlerSet(nullptr);
    KalvTest::TearDown();
  }
  std::vector<std::string> vLog;
};

// ---------------------------------------------------------------- dependents

TEST_F(XObjectTest, DependentsAreNotifiedInOrderOnceEach) {
  XInteger subject(1);
  XObjATestObserver a(&vLog, "a"), b(&vLog, "b");
  subject.NotifyDependents(nullptr);  // none: nothing happens
  subject.AddDependent(&a);
  subject.AddDependent(&b);
  subject.AddDependent(&a);  // kept once
  EXPECT_EQ(subject.w4DependentCount(), 2u);
  EXPECT_TRUE(a.bIsDependentOf(&subject));
  EXPECT_FALSE(subject.bIsDependentOf(&a));
  subject.NotifyDependents(nullptr);
  EXPECT_EQ(vLog, (std::vector<std::string>{"a", "b"}));
  subject.RemoveDependent(&a);
  subject.RemoveDependent(&b);
  EXPECT_EQ(subject.w4DependentCount(), 0u);
  EXPECT_FALSE(a.bIsDependentOf(&subject));
}

TEST_F(XObjectTest, ValueSetNotifiesTheDependents) {
  XInteger subject(1);
  XObjATestObserver a(&vLog, "a");
  subject.AddDependent(&a);
  subject.ValueSet(2);
  subject.ValueSet(2);
  EXPECT_EQ(vLog, std::vector<std::string>{"a"});
  subject.RemoveDependent(&a);
}

// Table: what an observer does to the list during the walk, and who is
// called in that walk and in the next one.
TEST_F(XObjectTest, DependentsEditedDuringTheWalk) {
  struct Case {
    const char* pcWhat;
    std::vector<std::string> vFirst, vSecond;
  };
  const Case aCases[] = {
      {"a removes itself", {"a", "b", "c"}, {"b", "c"}},
      {"a removes b", {"a", "c"}, {"a", "c"}},
      {"a removes c", {"a", "b"}, {"a", "b"}},
      {"a adds d", {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
      {"b removes all", {"a", "b"}, {}},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pcWhat);
    std::vector<std::string> v;
    XInteger subject(1);
    XObjATestObserver a(&v, "a"), b(&v, "b"), cc(&v, "c"), d(&v, "d");
    subject.AddDependent(&a);
    subject.AddDependent(&b);
    subject.AddDependent(&cc);
    const std::string s = c.pcWhat;
    if (s == "a removes itself") a.fnOnUpdate = [&] { subject.RemoveDependent(&a); };
    if (s == "a removes b") a.fnOnUpdate = [&] { subject.RemoveDependent(&b); };
    if (s == "a removes c") a.fnOnUpdate = [&] { subject.RemoveDependent(&cc); };
    if (s == "a adds d") a.fnOnUpdate = [&] { subject.AddDependent(&d); };
    if (s == "b removes all") {
      b.fnOnUpdate = [&] {
        subject.RemoveDependent(&a);
        subject.RemoveDependent(&b);
        subject.RemoveDependent(&cc);
      };
    }
    subject.NotifyDependents(nullptr);
    EXPECT_EQ(v, c.vFirst);
    a.fnOnUpdate = nullptr;
    b.fnOnUpdate = nullptr;
    v.clear();
    subject.NotifyDependents(nullptr);
    EXPECT_EQ(v, c.vSecond);
    EXPECT_EQ(subject.w4DependentCount(), c.vSecond.size());  // compacted after the walk
    for (XObject* p : std::vector<XObject*>{&a, &b, &cc, &d}) subject.RemoveDependent(p);
  }
}

TEST_F(XObjectTest, NestedWalksOfOneObject) {
  XInteger subject(1);
  XObjATestObserver a(&vLog, "a"), b(&vLog, "b");
  subject.AddDependent(&a);
  subject.AddDependent(&b);
  int iDepth = 0;
  a.fnOnUpdate = [&] {
    if (iDepth++ == 0) {
      subject.NotifyDependents(nullptr);  // inner walk
      subject.RemoveDependent(&b);        // still inside the outer walk
    }
  };
  subject.NotifyDependents(nullptr);
  EXPECT_EQ(vLog, (std::vector<std::string>{"a", "a", "b"}));
  EXPECT_EQ(subject.w4DependentCount(), 1u);
  subject.RemoveDependent(&a);
}

TEST_F(XObjectTest, ObservedObjectDestroyedDuringItsOwnWalkEndsTheWalk) {
  XInteger* pSubject = new XInteger(1);
  XObjATestObserver a(&vLog, "a"), b(&vLog, "b");
  pSubject->AddDependent(&a);
  pSubject->AddDependent(&b);
  a.fnOnUpdate = [&] {
    delete pSubject;
    pSubject = nullptr;
  };
  pSubject->NotifyDependents(nullptr);
  EXPECT_EQ(vLog, (std::vector<std::string>{"a", "a:destroyed", "b:destroyed"}));
  EXPECT_EQ(pSubject, nullptr);
}

TEST_F(XObjectTest, EraseTellsTheDependentsAndDestroyTellsThemToo) {
  XInteger* pSubject = new XInteger(1);
  XObjATestObserver a(&vLog, "a"), b(&vLog, "b");
  pSubject->AddDependent(&a);
  pSubject->AddDependent(&b);
  // b drops itself when told of the destruction: no harm to the walk.
  b.fnOnDestroyed = [&] { pSubject->RemoveDependent(&b); };
  DeleteIfAllowed(pSubject);  // no state handler: erased and freed
  EXPECT_EQ(vLog, (std::vector<std::string>{"a:erased", "b:erased", "a:destroyed", "b:destroyed"}));
  // The entry went with the object: a new object at any address starts clean.
  XInteger fresh(2);
  EXPECT_EQ(fresh.w4DependentCount(), 0u);
}

// An object freed without Erase leaves no stale entry in a stream that wrote
// it, so that a new object at the same address is not taken for it.
TEST_F(XObjectTest, DestroyedObjectIsForgottenByTheStreamThatWroteIt) {
  XBMStream out;
  XInteger* p = new XInteger(3);
  out.StoreObject(p);
  int32_t iIndex = 0;
  EXPECT_TRUE(out.bObjectWritten(p, iIndex));
  const XObject* pOld = p;
  delete p;
  EXPECT_FALSE(out.bObjectWritten(pOld, iIndex));
}

// ---------------------------------------------------------------- deep copy

TEST_F(XObjectTest, DeepCopyCopiesSharedObjectsOnceAndKeepsCycles) {
  XInteger shared(7);
  XObjATestNode left(&shared), right(&shared);
  XObjATestNode root(&left, &right);
  root._pA = &left;
  left._pB = &root;  // a cycle back to the root

  XObject* pCopy = XObject::pDeepCopyOf(&root);
  ASSERT_NE(pCopy, &root);
  XObjATestNode* pRoot = XObjATestNode::CastDown(pCopy);
  XObjATestNode* pLeft = XObjATestNode::CastDown(pRoot->_pA);
  XObjATestNode* pRight = XObjATestNode::CastDown(pRoot->_pB);
  EXPECT_NE(pLeft, &left);
  EXPECT_NE(pRight, &right);
  EXPECT_EQ(pLeft->_pA, pRight->_pA);  // one copy of the shared value
  EXPECT_NE(pLeft->_pA, &shared);
  EXPECT_EQ(XInteger::CastDown(pLeft->_pA)->i4Value(), 7);
  EXPECT_EQ(pLeft->_pB, pRoot);  // the cycle ends at the copy of the root
  delete pLeft->_pA;
  delete pLeft;
  delete pRight;
  delete pRoot;
}

TEST_F(XObjectTest, NilIsNeverCopiedAndRunsDoNotShareCopies) {
  EXPECT_EQ(XObject::pDeepCopyOf(pXNil()), pXNil());
  XObjATestNode node(pXNil());
  XObject* p1 = XObject::pDeepCopyOf(&node);
  XObject* p2 = XObject::pDeepCopyOf(&node);
  EXPECT_NE(p1, p2);
  EXPECT_EQ(XObjATestNode::CastDown(p1)->_pA, pXNil());
  delete p1;
  delete p2;

  XObjATestNode nullCopy;
  nullCopy.bNullCopy = true;
  EXPECT_EQ(XObject::pDeepCopyOf(&nullCopy), nullptr);
  XObject* p3 = XObject::pDeepCopyOf(&node);  // a fresh run after the null answer
  EXPECT_NE(p3, p1);
  delete p3;
  EXPECT_EQ(XObject::pDeepCopyOf(nullptr), nullptr);
}

TEST_F(XObjectTest, MissingShallowCopyIsReportedAndGivesNil) {
  XObjATestObserver obs(&vLog, "o");
  EXPECT_EQ(XObject::pDeepCopyOf(&obs), pXNil());
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_NE(rApp().vErrors[0].sText.find("XObjATestObserver::ShallowCopy()not implemented"), std::string::npos);
}

// ---------------------------------------------------------------- images

TEST_F(XObjectTest, ImageRestoresFieldsAndOwnedTextInPlace) {
  XObjATestLogged obj;
  XInteger ref(1);
  obj.iValue = 5;
  obj.dValue = 2.5;
  obj.pRef = &ref;
  obj.sText = "short";
  XObjATestLogged::vHooks.clear();

  LogMemHandle h;
  obj.SaveImage(h);
  ASSERT_FALSE(h.bIsNull());
  EXPECT_GE(h.w4DataSize(), sizeof(XObjATestLogged) + 4 + 5);

  obj.iValue = 6;
  obj.dValue = -1.0;
  obj.pRef = nullptr;
  obj.sText = "a much longer text that needs a new buffer for sure, longer than the first one";
  obj.RestoreImage(h);
  EXPECT_EQ(obj.iValue, 5);
  EXPECT_EQ(obj.dValue, 2.5);
  EXPECT_EQ(obj.pRef, &ref);
  EXPECT_STREQ(obj.sText.pcStr(), "short");
  obj.sText += " and more";  // the restored text is a live buffer of its own
  EXPECT_STREQ(obj.sText.pcStr(), "short and more");
  EXPECT_EQ(XObjATestLogged::vHooks,
            (std::vector<std::string>{"save-begin", "save-end", "restore-begin", "restore-end"}));
  EXPECT_EQ(obj.pClassOf(), XObjATestLogged::ClassObj());
  h.Free();
}

TEST_F(XObjectTest, ValueTextImageSurvivesReassignment) {
  XString s("first");
  LogMemHandle h;
  s.SaveImage(h);
  s.ValueTextSet("second text, longer than the first and then some more characters");
  s.RestoreImage(h);
  EXPECT_STREQ(s.pcStr(), "first");
  EXPECT_EQ(s.wLength(), 5u);
  h.Free();
}

// ---------------------------------------------------------------- deletion

TEST_F(XObjectTest, DeleteIfAllowedLeavesObjectsWithBulletinsToTheUndoSystem) {
  struct Handler : LogStateHandler {
    int iDeletions = 0;
    void RecordCreation(Loggable* p) override { p->BulletinSet(reinterpret_cast<Bulletin*>(uintptr_t{0x10})); }
    Bulletin* RecordChange(Bulletin* p) override { return p; }
    void RecordDeletion(Bulletin*) override { ++iDeletions; }
  } handler;
  LogStateHandlerSet(&handler);
  XObjATestLogged* p = new XObjATestLogged;
  const int32_t iLive = XObjATestLogged::ClassObj()->i4Instances();
  DeleteIfAllowed(p);
  EXPECT_EQ(handler.iDeletions, 1);
  EXPECT_EQ(XObjATestLogged::ClassObj()->i4Instances(), iLive);  // still alive
  LogStateHandlerSet(nullptr);
  p->BulletinSet(nullptr);
  DeleteIfAllowed(p);
  EXPECT_EQ(XObjATestLogged::ClassObj()->i4Instances(), iLive - 1);
  DeleteIfAllowed(nullptr);
}

// ---------------------------------------------------------------- automation

TEST_F(XObjectTest, AutomationGoesThroughTheRegisteredHooks) {
  XInteger obj(1);
  void* pOut = &obj;
  EXPECT_EQ(obj.AutomationObjectGet(nullptr, &pOut), com::E_NOTIMPL);
  EXPECT_EQ(pOut, nullptr);
  EXPECT_EQ(obj.AutomationObjectGet(nullptr, nullptr), com::E_POINTER);

  static std::vector<std::string> s_v;
  s_v.clear();
  XObjectAutomationHookSet([](XObject*, const void*, int32_t iCreate, void** ppOut) -> int32_t {
    s_v.push_back(iCreate ? "get" : "query");
    *ppOut = nullptr;
    return 0;
  });
  XObjectReleaseHookSet([](XObject*) { s_v.push_back("release"); });
  EXPECT_EQ(obj.AutomationObjectGet(nullptr, &pOut), 0);
  EXPECT_EQ(obj.AutomationObjectQuery(nullptr, &pOut), 0);
  EXPECT_EQ(obj.Erase(), 1);  // the erase hook releases the wrapper
  EXPECT_EQ(s_v, (std::vector<std::string>{"get", "query", "release"}));
}

// ---------------------------------------------------------------- reports and defaults

TEST_F(XObjectTest, SpeciesAndNotImplementedReports) {
  XInteger i(1);
  i.CheckSpeciesOf(XInteger::ClassObj(), "Here");
  EXPECT_TRUE(rApp().vErrors.empty());
  i.CheckSpeciesOf(XSimpleValue::ClassObj(), "Here");
  XObject::NotImplemented("XFoo", "Bar()");
  ASSERT_EQ(rApp().vErrors.size(), 2u);
  EXPECT_NE(rApp().vErrors[0].sText.find("Here / Species of 'XSimpleValue' expected"), std::string::npos);
  EXPECT_NE(rApp().vErrors[1].sText.find(std::string(ErrInternalIllegal.pcMsg()) + " : XFoo::Bar()not implemented"),
            std::string::npos);
  for (const auto& r : rApp().vErrors) EXPECT_EQ(r.sModule, "cpp\\kernel\\syskernel\\xobject\\src\\XObject");
}

TEST_F(XObjectTest, DefaultsIdentityAddressHashAndUnknownClassDump) {
  XObjATestObserver a(&vLog, "a"), b(&vLog, "b");
  EXPECT_EQ(a.IsEqual(&a), 1);
  EXPECT_EQ(a.IsEqual(&b), 0);
  EXPECT_EQ(a.Hash(), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(static_cast<XObject*>(&a))));
  EXPECT_EQ(a.Compare(&b), 0);
  EXPECT_EQ(a.sStgName().wLength(), 0u);
  EXPECT_EQ(a.u8StgKey(), 0u);
  EXPECT_EQ(a.pStgFirstChild(), nullptr);
  EXPECT_FALSE(a.bOwnStorage());

  XObject bare(static_cast<XClass*>(nullptr));
  const std::string s = kalvtest::DebugPrintCapture([&] { bare.Print("Dump"); });
  EXPECT_EQ(s, "Dump\n\t# XObject\n\t_pClsOwner=\"<Meta>\"\n\n");
}

TEST_F(XObjectTest, SubclassDumpPrintsTheBasePartFirst) {
  XInteger i(42);
  const std::string s = kalvtest::DebugPrintCapture([&] { i.Print(); });
  EXPECT_EQ(s, "# XObject\n_pClsOwner=\"XInteger\"\n# XSimpleValue\n# XInteger\n_i4Value=42\n");
}

TEST_F(XObjectTest, EmbeddedReadDepthNeverGoesBelowZero) {
  EXPECT_TRUE(XObject::bNotEmbeddedRead());
  XObject::EmbeddedRead(false);
  XObject::EmbeddedRead(false);
  EXPECT_FALSE(XObject::bNotEmbeddedRead());
  XObject::EmbeddedRead(true);
  XObject::EmbeddedRead(true);
  EXPECT_TRUE(XObject::bNotEmbeddedRead());
  XObject::EmbeddedRead(true);
  XObject::EmbeddedRead(false);
  EXPECT_FALSE(XObject::bNotEmbeddedRead());
  XObject::EmbeddedRead(true);
  EXPECT_TRUE(XObject::bNotEmbeddedRead());
}

}  // namespace
