// Logged objects whose construction fails while a state is open: the
// creation recorded for them must not survive the object, or discarding the
// history frees the object a second time. Also objects read by a failed
// stream read before the failing one, and a logged object deleted without
// the deletion protocol.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "kernel/syskernel/arithmetic/Array.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/xobject/Rollback.h"
#include "kernel/syskernel/xobject/UndoState.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/test/UndoTestSupport.h"
#include "tests/support/TestApplic.h"

// A logged class read from a stream: a count, then that many values. A
// stream cut short makes its reader fail in the middle; a negative count
// fails it on purpose (a library exception). Counts its live instances.
class UndoTstRead : public XObject {
  XCLASS_DECLARE(UndoTstRead, XObject)
 public:
  explicit UndoTstRead(int32_t iCount = 0) : Loggable(LOG_ON), XObject(ClassObj()), _iCount(iCount) { ++iLive; }
  UndoTstRead(XAStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), XObject(rStream, w2Version, pCls) {
    ++iLive;
    Guard guard;
    rStream >> _iCount;
    if (_iCount < 0) throw std::runtime_error("negative count");
    for (int32_t i = 0; i < _iCount; ++i) rStream >> _iSum;
    guard.bDone = true;
  }
  UndoTstRead(XBStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), XObject(rStream, w2Version, pCls) {
    ++iLive;
    Guard guard;
    rStream >> _iCount;
    if (_iCount < 0) throw std::runtime_error("negative count");
    for (int32_t i = 0; i < _iCount; ++i) {
      int32_t iValue = 0;
      rStream >> iValue;
      _iSum += iValue;
    }
    guard.bDone = true;
  }
  ~UndoTstRead() override { --iLive; }
  void StoreObjData(XBStream& rStream) override {
    XObject::StoreObjData(rStream);
    rStream << _iCount;
    for (int32_t i = 0; i < _iCount; ++i) rStream << i;
  }
  static inline int iLive = 0;

 private:
  // A constructor that fails runs no destructor of its own class.
  struct Guard {
    bool bDone = false;
    ~Guard() {
      if (!bDone) --iLive;
    }
  };
  int32_t _iCount = 0;
  int32_t _iSum = 0;
};
XCLASS_DEFINE_STORED(UndoTstRead, "UndoTstRead", XObject, 1);

// A logged class holding other objects read with it (owned).
class UndoTstReadHolder : public XObject {
  XCLASS_DECLARE(UndoTstReadHolder, XObject)
 public:
  UndoTstReadHolder() : Loggable(LOG_ON), XObject(ClassObj()) {}
  UndoTstReadHolder(XAStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), XObject(rStream, w2Version, pCls) {}
  UndoTstReadHolder(XBStream& rStream, uint16_t w2Version, XClass* pCls)
      : Loggable(LOG_STREAM), XObject(rStream, w2Version, pCls) {
    int32_t iCount = 0;
    rStream >> iCount;
    for (int32_t i = 0; i < iCount; ++i) _vOwned.push_back(rStream.ReadOwnedObj(UndoTstRead::ClassObj()));
  }
  ~UndoTstReadHolder() override {
    for (XObject* p : _vOwned) DeleteIfAllowed(p);
  }
  void StoreObjData(XBStream& rStream) override {
    XObject::StoreObjData(rStream);
    rStream << static_cast<int32_t>(_vOwned.size());
    for (XObject* p : _vOwned) rStream.StoreObject(p);
  }
  std::vector<XObject*> _vOwned;
};
XCLASS_DEFINE_STORED(UndoTstReadHolder, "UndoTstReadHolder", XObject, 1);

// A logged class whose plain constructor fails after it was logged.
class UndoTstRefusing : public UndoTstThing {
  XCLASS_DECLARE(UndoTstRefusing, UndoTstThing)
 public:
  UndoTstRefusing() : Loggable(LOG_ON), UndoTstThing(5) {
    ValueSet(6);  // a change recorded by the constructor itself
    throw std::invalid_argument("refused");
  }
};
XCLASS_DEFINE(UndoTstRefusing, "UndoTstRefusing", UndoTstThing, 1);

namespace {

std::string Written(XObject* pRoot) {
  XBMStream out;
  out.StoreObject(pRoot);
  return std::string(reinterpret_cast<const char*>(out.pbData()), out.w4Size());
}

// A holder of two readable objects, the second cut after its first value.
std::string DamagedHolder() {
  auto* pHolder = new UndoTstReadHolder();
  pHolder->_vOwned = {new UndoTstRead(2), new UndoTstRead(3)};
  std::string s = Written(pHolder);
  delete pHolder;
  // The last record ends with the three values of the second object.
  s.resize(s.size() - 8);
  return s;
}

class UndoFailedConstructionTest : public UndoThingTest {
 protected:
  void SetUp() override {
    UndoThingTest::SetUp();
    UndoTstRead::iLive = 0;
  }
  void TearDown() override {
    rMsgStack().Clear();
    UndoThingTest::TearDown();
  }
};

// A handler with a first step closed and a second one open.
void Establish() {
  Rollback::EstablishStateHandler(0);
  ArrayI4 aIds(0);
  int iCount = 0;
  Rollback::pStateHandler()->NextState(aIds, iCount, "step");
}

// How the history that recorded the failed construction is discarded.
enum class Discard { KillOpen, KillAfterStep, ClearAfterSteps, UndoAndBranch };

void DiscardHistory(Discard eDiscard) {
  StateHandler* pH = Rollback::pStateHandler();
  ArrayI4 aIds(0);
  int iCount = 0;
  switch (eDiscard) {
    case Discard::KillOpen:
      break;
    case Discard::KillAfterStep:
      pH->NextState(aIds, iCount, "after");
      break;
    case Discard::ClearAfterSteps:
      pH->NextState(aIds, iCount, "a");
      pH->NextState(aIds, iCount, "b");
      Rollback::Clear(aIds, iCount);
      break;
    case Discard::UndoAndBranch: {
      const StateId sBefore = pH->sOpenStateId();
      pH->NextState(aIds, iCount, "after");
      // Back before the failed step, then a new branch discards it.
      const StateId sPred = pH->pStateById(sBefore)->pPredecessor()->sId();
      pH->ChangeState(sPred, aIds, iCount, "undone");
      pH->Prune(pH->pOpenState(), aIds, iCount);
      break;
    }
  }
  Rollback::KillStateHandler();
}

constexpr Discard DISCARDS[] = {Discard::KillOpen, Discard::KillAfterStep, Discard::ClearAfterSteps,
                                Discard::UndoAndBranch};

// A logged object whose stream reader fails in the middle leaves no record
// in the open state; the object read completely before it is freed once by
// the failed read, and the history keeps nothing of either.
TEST_F(UndoFailedConstructionTest, FailedStreamReadLeavesNoCreationToFreeAgain) {
  const std::string sDamaged = DamagedHolder();
  for (Discard eDiscard : DISCARDS) {
    SCOPED_TRACE(static_cast<int>(eDiscard));
    Establish();
    auto* pKept = new UndoTstThing(1);
    XBMStream in;
    in.SetData(sDamaged.data(), static_cast<uint32_t>(sDamaged.size()));
    Exception* pExc = kalvtest::pRaisedBy([&] { in.ReadObj(UndoTstReadHolder::ClassObj()); });
    ASSERT_NE(pExc, nullptr);
    // A memory stream read past its end is the memory kind.
    EXPECT_TRUE(pExc->bIsKind(EXC_MEMORY)) << pExc->iKind();
    rMsgStack().Clear();
    EXPECT_EQ(UndoTstRead::iLive, 0);
    EXPECT_EQ(UndoTstReadHolder::ClassObj()->i4Instances(), 0);
    // Nothing on the open board names the objects of the failed read.
    for (Bulletin* p = Rollback::pStateHandler()->pOpenState()->pNewestBoard()->pFirstBulletin(); p;
         p = p->pNextOnBoard())
      EXPECT_EQ(p->pObject(), static_cast<Loggable*>(pKept));
    DiscardHistory(eDiscard);
    EXPECT_EQ(UndoTstThing::iLive, 0);
    EXPECT_TRUE(rApp().vErrors.empty()) << rApp().vErrors[0].sText;
    rApp().vErrors.clear();
  }
}

// The same for a reader that fails with a library exception, read alone.
TEST_F(UndoFailedConstructionTest, ReaderFailingWithALibraryExceptionLeavesNoCreation) {
  auto* pBad = new UndoTstRead(0);
  std::string s = Written(pBad);
  delete pBad;
  // The count (the last word) becomes -1.
  s.replace(s.size() - 4, 4, std::string("\xFF\xFF\xFF\xFF", 4));
  for (Discard eDiscard : DISCARDS) {
    SCOPED_TRACE(static_cast<int>(eDiscard));
    Establish();
    XBMStream in;
    in.SetData(s.data(), static_cast<uint32_t>(s.size()));
    Exception* pExc = kalvtest::pRaisedBy([&] { in.ReadObj(UndoTstRead::ClassObj()); });
    ASSERT_NE(pExc, nullptr);
    rMsgStack().Clear();
    EXPECT_EQ(UndoTstRead::iLive, 0);
    EXPECT_EQ(Rollback::pStateHandler()->pOpenState()->pNewestBoard()->pFirstBulletin(), nullptr);
    DiscardHistory(eDiscard);
    EXPECT_TRUE(rApp().vErrors.empty()) << rApp().vErrors[0].sText;
    rApp().vErrors.clear();
  }
}

// A logged object whose plain constructor fails after recording a change of
// itself leaves no record either.
TEST_F(UndoFailedConstructionTest, FailedPlainConstructorLeavesNoCreation) {
  for (Discard eDiscard : DISCARDS) {
    SCOPED_TRACE(static_cast<int>(eDiscard));
    Establish();
    EXPECT_THROW(new UndoTstRefusing(), std::invalid_argument);
    EXPECT_EQ(UndoTstThing::iLive, 0);
    EXPECT_EQ(Rollback::pStateHandler()->pOpenState()->pNewestBoard()->pFirstBulletin(), nullptr);
    DiscardHistory(eDiscard);
    EXPECT_TRUE(rApp().vErrors.empty()) << rApp().vErrors[0].sText;
    rApp().vErrors.clear();
  }
}

// A logged object created in the open state and deleted without the
// deletion protocol is still reported, but the history forgets it instead of
// freeing it again.
TEST_F(UndoFailedConstructionTest, PlainDeleteOfObjectCreatedInOpenStateIsReportedAndForgotten) {
  Establish();
  auto* pThing = new UndoTstThing(1);
  pThing->ValueSet(2);
  delete pThing;
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_NE(rApp().vErrors[0].sText.find("carrying non-Null Bulletin"), std::string::npos);
  EXPECT_EQ(Rollback::pStateHandler()->pOpenState()->pNewestBoard()->pFirstBulletin(), nullptr);
  DiscardHistory(Discard::KillAfterStep);
  EXPECT_EQ(rApp().vErrors.size(), 1u);
}

}  // namespace
