// Tests of the extension-point registry: an interface class with one
// operation, an implementation without data (the prototype works) and one
// with data (clones work).
#include "kernel/syskernel/system/Interface.h"

#include <gtest/gtest.h>

#include <string>

#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/system/XError.h"
#include "tests/support/TestApplic.h"

namespace {

// The interface (access) class.
class IfcCounter : public Interface {
 public:
  IfcCounter(const Strg& sName, void* pData) : Interface(sName, pData, 1) {}
  virtual int32_t Count(int32_t iAdd) {
    if (Interface* p = pForwardTarget("IfcCounter", 11)) return static_cast<IfcCounter*>(p)->Count(iAdd);
    return 0;
  }

 protected:
  explicit IfcCounter(const Strg& sName) : Interface(sName) {}
  IfcCounter(const Interface& rPrototype, void* pData) : Interface(rPrototype, pData) {}
};

// Implementation without data: the prototype does the work.
class CounterSimple : public IfcCounter {
 public:
  explicit CounterSimple(const Strg& sName) : IfcCounter(sName) {}
  int32_t Count(int32_t iAdd) override {
    if (!bLeafCheck("CounterSimple", 22)) return 0;
    return _iTotal += iAdd;
  }
  Interface* pClone(void* pData) override { return new CounterSimple(*this, pData); }

 private:
  CounterSimple(const Interface& rPrototype, void* pData) : IfcCounter(rPrototype, pData) {}
  int32_t _iTotal = 0;
};

// Implementation with data: each clone counts into its data object.
int32_t iClonesAlive = 0;
class CounterWithData : public IfcCounter {
 public:
  explicit CounterWithData(const Strg& sName) : IfcCounter(sName) {}
  ~CounterWithData() override {
    if (iKind() == CLONE) --iClonesAlive;
  }
  int32_t Count(int32_t iAdd) override {
    if (!bCloneCheck("CounterWithData", 33)) return 0;
    return *_piData += iAdd;
  }
  Interface* pClone(void* pData) override { return new CounterWithData(*this, pData); }

 private:
  CounterWithData(const Interface& rPrototype, void* pData)
      : IfcCounter(rPrototype, pData), _piData(static_cast<int32_t*>(pData)) {
    ++iClonesAlive;
  }
  int32_t* _piData = nullptr;
};

class InterfaceTest : public kalvtest::KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    rApp().bErrorContinue = true;
    iClonesAlive = 0;
  }
  void ExpectReport(const std::string& sModule, int iLine, const MsgConst& rMsg, const std::string& sDetail) {
    ASSERT_EQ(rApp().vErrors.size(), 1u);
    EXPECT_EQ(rApp().vErrors[0].sModule, sModule);
    EXPECT_EQ(rApp().vErrors[0].iLine, iLine);
    EXPECT_EQ(rApp().vErrors[0].sText, std::string(rMsg.pcMsg()) + " : " + sDetail);
    rApp().vErrors.clear();
  }
};

TEST_F(InterfaceTest, AccessInstanceForwardsToThePrototype) {
  CounterSimple prototype("IfcCounterTest");
  EXPECT_EQ(prototype.iKind(), Interface::PROTOTYPE);
  EXPECT_EQ(Interface::pLookup("IfcCounterTest"), &prototype);
  {
    IfcCounter access("IfcCounterTest", nullptr);
    EXPECT_EQ(access.iKind(), Interface::ACCESS_INST);
    EXPECT_EQ(access.pTarget(), &prototype);
    EXPECT_STREQ(access.pcName(), "undefined");
    EXPECT_EQ(access.Count(2), 2);
    EXPECT_EQ(access.Count(3), 5);
  }
  // The prototype outlives the access instance and stays registered.
  EXPECT_EQ(Interface::pLookup("IfcCounterTest"), &prototype);
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(InterfaceTest, DataObjectsGetClonesOwnedByTheAccessInstance) {
  CounterWithData prototype("IfcCounterData");
  int32_t iDoc1 = 0, iDoc2 = 100;
  {
    IfcCounter access1("IfcCounterData", &iDoc1);
    IfcCounter access2("IfcCounterData", &iDoc2);
    EXPECT_EQ(iClonesAlive, 2);
    ASSERT_NE(access1.pTarget(), nullptr);
    EXPECT_EQ(access1.pTarget()->iKind(), Interface::CLONE);
    EXPECT_STREQ(access1.pTarget()->pcName(), "IfcCounterData");
    EXPECT_EQ(access1.Count(1), 1);
    EXPECT_EQ(access2.Count(1), 101);
    // Clones are not registered.
    EXPECT_EQ(rIfcTable().Size(), 1u);
  }
  EXPECT_EQ(iClonesAlive, 0);
  EXPECT_EQ(iDoc1, 1);
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(InterfaceTest, UnknownOrDifferentlyCasedNameAnswersZeroSilently) {
  CounterSimple prototype("IfcUndoRedoTest");
  IfcCounter access("ifcundoredotest", nullptr);
  EXPECT_EQ(access.pTarget(), nullptr);
  EXPECT_EQ(access.Count(5), 0);
  IfcCounter none("IfcNobodyRegistered", nullptr);
  EXPECT_EQ(none.Count(5), 0);
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(InterfaceTest, DestroyedPrototypeLeavesTheTable) {
  const uint32_t wBefore = rIfcTable().Size();
  {
    CounterSimple prototype("IfcShortLived");
    EXPECT_EQ(rIfcTable().Size(), wBefore + 1);
  }
  EXPECT_EQ(rIfcTable().Size(), wBefore);
  EXPECT_EQ(Interface::pLookup("IfcShortLived"), nullptr);
  IfcCounter access("IfcShortLived", nullptr);
  EXPECT_EQ(access.Count(1), 0);
}

TEST_F(InterfaceTest, SecondPrototypeIsReportedAndRegisteredBehindTheFirst) {
  CounterSimple first("IfcTwice");
  CounterSimple second("IfcTwice");
  ExpectReport("Interface", 105, ErrInternalIllegal, "Interface::Interface:\tprototype exists already");
  EXPECT_EQ(Interface::pLookup("IfcTwice"), &first);
  EXPECT_EQ(rIfcTable().pLast(), &second);
}

TEST_F(InterfaceTest, MisusedKindsAreReported) {
  CounterSimple simple("IfcKindsSimple");
  CounterWithData withData("IfcKindsData");

  // An implementation without data must not run on a clone.
  int32_t iDoc = 0;
  IfcCounter accessSimple("IfcKindsSimple", &iDoc);
  ASSERT_NE(accessSimple.pTarget(), nullptr);
  EXPECT_EQ(accessSimple.Count(1), 0);
  ExpectReport("CounterSimple", 22, ErrInternalIllegal, ErrInternalIfcLeafBadClone.pcMsg());

  // An implementation with data must not run on its prototype.
  EXPECT_EQ(withData.Count(1), 0);
  ExpectReport("CounterWithData", 33, ErrInternalIllegal, ErrInternalIfcCloneInstCall.pcMsg());

  // A clone made without data object.
  CounterWithData* pBadClone = static_cast<CounterWithData*>(withData.pClone(nullptr));
  ExpectReport("Interface", 182, ErrInternalInconsistent,
               "Interface::Interface:\tpData == NULL: no clone should be made");
  EXPECT_EQ(pBadClone->iKind(), Interface::CLONE);
  delete pBadClone;
}

TEST_F(InterfaceTest, ForwardingOnPrototypeOrCloneIsReported) {
  // An interface class whose operation is not overridden by the
  // implementation: called on the prototype and on a clone.
  class Plain : public IfcCounter {
   public:
    explicit Plain(const Strg& sName) : IfcCounter(sName) {}
    Plain(const Interface& r, void* p) : IfcCounter(r, p) {}
    Interface* pClone(void* pData) override { return new Plain(*this, pData); }
  };
  Plain prototype("IfcPlain");
  EXPECT_EQ(prototype.Count(1), 0);
  ExpectReport("IfcCounter", 11, ErrInternalIllegal, ErrInternalIfcIntermCloneCall.pcMsg());
  int32_t iDoc = 0;
  Interface* pClone = prototype.pClone(&iDoc);
  EXPECT_EQ(static_cast<IfcCounter*>(pClone)->Count(1), 0);
  ExpectReport("IfcCounter", 11, ErrInternalIllegal, ErrInternalIfcIntermDerivCall.pcMsg());
  delete pClone;
}

TEST_F(InterfaceTest, BaseCloneIsReportedAndLeavesTheAccessWithoutTarget) {
  class NoClone : public IfcCounter {
   public:
    explicit NoClone(const Strg& sName) : IfcCounter(sName) {}
  };
  NoClone prototype("IfcNoClone");
  int32_t iDoc = 0;
  IfcCounter access("IfcNoClone", &iDoc);
  ExpectReport("Interface", 260, ErrInternalIllegal, "must be implemented by derived class");
  EXPECT_EQ(access.pTarget(), nullptr);
  EXPECT_EQ(access.Count(1), 0);
}

TEST_F(InterfaceTest, RegistryMessagesAreInTheDefaultPool) {
  for (const MsgConst* p : {&ErrInternalIfcIntermCloneCall, &ErrInternalIfcIntermDerivCall, &ErrInternalIfcLeafBadClone,
                            &ErrInternalIfcLeafBadAccess, &ErrInternalIfcCloneInstCall, &ErrInternalIfcCloneBadAccess}) {
    EXPECT_EQ(p->pPool(), &rMsgConstPoolGlobal()) << p->pcKey();
  }
  EXPECT_STREQ(ErrInternalIfcLeafBadAccess.pcMsg(), "leaf class - no data: cannot be an ACCESS_INST");
}

}  // namespace
