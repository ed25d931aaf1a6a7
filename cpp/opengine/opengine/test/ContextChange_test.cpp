// Context-change propagation: the objects reached and their order, the
// phases of open and close, the display settings of nested dynamic changes,
// and the per-object phases.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/syskernel/system/InstanceRegistry.h"
#include "kernel/syskernel/xobject/XLink.h"
#include "opengine/opengine/ContextChangeObj.h"
#include "opengine/opengine/XContextChgPropagateMsg.h"
#include "opengine/opengine/XOpGroup.h"
#include "opengine/opengine/XOpSelectionList.h"
#include "opengine/opengine/test/CtxTestSupport.h"

namespace {

std::string Order(XContextChgPropagateMsg* pMsg) {
  std::string s;
  for (XObject* p : pMsg->pOwnerList()->vObjects()) {
    auto* pE = dynamic_cast<CtxTstElem*>(p);
    auto* pG = dynamic_cast<XOpGroup*>(p);
    s += (s.empty() ? "" : " ") + (pE ? pE->sName : pG ? std::string(pG->sName().pcStr()) : std::string("?"));
  }
  return s;
}

std::string Log() {
  std::string s;
  for (const std::string& r : rPhaseLog()) s += (s.empty() ? "" : "|") + r;
  rPhaseLog().clear();
  return s;
}

class ContextChangeTest : public CtxTest {
 protected:
  CtxTstElem* Elem(const char* pc) { return Keep(new CtxTstElem(pc)); }
};

// Dependants come after what they depend on, whatever the numbers of the
// objects; among independent objects the object numbers decide.
TEST_F(ContextChangeTest, DependantsFollowWhatTheyDependOn) {
  // Numbered in the reverse of the dependency order: c, b, a.
  CtxTstElem* pC = Elem("c");
  CtxTstElem* pB = Elem("b");
  CtxTstElem* pA = Elem("a");
  CtxTstElem* pFree = Elem("free");
  for (XObject* p : std::vector<XObject*>{pC, pB, pA, pFree}) rObjectNumbering().iNumber(p);
  Depend(pA, pB, 0);     // b after a
  Depend(pB, pC, 0);     // c after b
  Depend(pA, pFree, 5);  // affected, no order
  Depend(pC, pA, 1);     // a back-reference that sets no order

  XContextChgPropagateMsg* pMsg = ContextChangePropagateOne(pA, 7);
  // Pass 1 takes a and free (nothing before them, by their numbers), then
  // b, then c.
  const bool bAFirst = rObjectNumbering().iNumber(pA) < rObjectNumbering().iNumber(pFree);
  const std::string sFirst = bAFirst ? "a free" : "free a";
  EXPECT_EQ(Order(pMsg), sFirst + " b c");
  EXPECT_TRUE(pMsg->bReached(pFree));
  EXPECT_EQ(Log(), bAFirst ? "init a 7|init free 7|init b 7|init c 7" : "init free 7|init a 7|init b 7|init c 7");
  ContextChangeMsgExitDynamic(&pMsg);
  EXPECT_EQ(pMsg, nullptr);
  EXPECT_EQ(Log(), bAFirst ? "exit a|exit free|exit b|exit c" : "exit free|exit a|exit b|exit c");
  EXPECT_EQ(rContextChgDynLevel(), 0);
}

// Two independent start objects are listed by their object numbers, not by
// their addresses or the order they were given in; the same setup gives the
// same order every time.
TEST_F(ContextChangeTest, IndependentObjectsFollowTheirNumbers) {
  for (int iRound = 0; iRound < 2; ++iRound) {
    std::vector<CtxTstElem*> v;
    for (const char* pc : {"p", "q", "r", "s"}) v.push_back(Elem(pc));
    // Number them from the last to the first (objects at the addresses of
    // objects of earlier tests keep the numbers those had).
    for (auto it = v.rbegin(); it != v.rend(); ++it) rObjectNumbering().iNumber(*it);
    std::vector<CtxTstElem*> vByNumber = v;
    std::sort(vByNumber.begin(), vByNumber.end(), [](CtxTstElem* a, CtxTstElem* b) {
      return rObjectNumbering().iNumber(a) < rObjectNumbering().iNumber(b);
    });
    std::string sExpected;
    for (CtxTstElem* p : vByNumber) sExpected += (sExpected.empty() ? "" : " ") + p->sName;
    for (int i = 0; i < 2; ++i) {
      XContextChgPropagateMsg* pMsg = ContextChangeMsgCreate(std::vector<XObject*>(v.begin(), v.end()));
      EXPECT_EQ(Order(pMsg), sExpected);
      ContextChangeMsgExitInstant(&pMsg);
    }
  }
  rPhaseLog().clear();
}

// A container reports the elements below it with value 0; an object
// reported by several objects is asked once; objects that report each other
// with another value are listed once each.
TEST_F(ContextChangeTest, ContainersAndSharedDependants) {
  auto* pGroup = Keep(new XOpGroup("grp"));
  auto* pE1 = new CtxTstElem("e1");
  auto* pE2 = new CtxTstElem("e2");
  pGroup->AddChild(pE1);
  pGroup->AddChild(pE2);
  CtxTstElem* pShared = Elem("shared");
  CtxTstElem* pMutual = Elem("mutual");
  // Numbers: shared and mutual first, so that only the dependencies put
  // them after the group's elements.
  rObjectNumbering().iNumber(pShared);
  rObjectNumbering().iNumber(pMutual);
  Depend(pE1, pShared, 0);
  Depend(pE2, pShared, 0);
  Depend(pE1, pMutual, 2);
  Depend(pMutual, pE1, 2);

  XContextChgPropagateMsg* pMsg = ContextChangeMsgCreateOne(pGroup);
  // Every object once; the elements after the group; shared after both.
  std::vector<std::string> v;
  for (XObject* p : pMsg->pOwnerList()->vObjects()) {
    auto* pE = dynamic_cast<CtxTstElem*>(p);
    v.push_back(pE ? pE->sName : "grp");
  }
  auto fnPos = [&v](const char* pc) { return std::find(v.begin(), v.end(), pc) - v.begin(); };
  ASSERT_EQ(v.size(), 5u);
  for (const char* pc : {"grp", "e1", "e2", "shared", "mutual"}) EXPECT_LT(fnPos(pc), 5) << pc;
  EXPECT_LT(fnPos("grp"), fnPos("e1"));
  EXPECT_LT(fnPos("grp"), fnPos("e2"));
  EXPECT_LT(fnPos("e1"), fnPos("shared"));
  EXPECT_LT(fnPos("e2"), fnPos("shared"));
  EXPECT_EQ(pShared->iAsked, 1);
  EXPECT_EQ(pE1->iAsked, 1);
  EXPECT_EQ(pMutual->iAsked, 1);
  ContextChangeMsgExitInstant(&pMsg);
}

// Dependencies of value 0 that form a cycle still end, listing every
// object once.
TEST_F(ContextChangeTest, CycleEndsWithEveryObjectOnce) {
  CtxTstElem* pA = Elem("a");
  CtxTstElem* pB = Elem("b");
  CtxTstElem* pC = Elem("c");
  CtxTstElem* pD = Elem("d");
  Depend(pA, pB, 0);
  Depend(pB, pC, 0);
  Depend(pC, pB, 0);  // b and c each after the other
  Depend(pC, pD, 0);
  XContextChgPropagateMsg* pMsg = ContextChangePropagateOne(pA, 1);
  // b and c block each other: the smaller number of the two goes first.
  const bool bBFirst = rObjectNumbering().iNumber(pB) < rObjectNumbering().iNumber(pC);
  EXPECT_EQ(Order(pMsg), bBFirst ? "a b c d" : "a c b d");
  ContextChangeMsgAbortDynamic(&pMsg);
  EXPECT_EQ(Log(), bBFirst ? "init a 1|init b 1|init c 1|init d 1|abort a|abort b|abort c|abort d"
                           : "init a 1|init c 1|init b 1|init d 1|abort a|abort c|abort b|abort d");
}

// The display settings of the outermost dynamic change are applied at its
// opening and restored after its closing; inner messages change nothing.
TEST_F(ContextChangeTest, NestedDynamicMessagesSwitchTheDisplayOnce) {
  CtxTstElem* pA = Elem("a");
  CtxTstElem* pB = Elem("b");
  edit.Dyn3DLinesSet(1);
  edit.OpEditHooks::DynTransparencySet(20);
  ContextChgDynData d;
  d.iOperationType = 3;
  d.iDyn3DLines = 0;
  d.iTransparency = 70;
  XContextChgPropagateMsg* pOuter = ContextChangePropagateEx(std::vector<XObject*>{pA}, d);
  EXPECT_EQ(edit.iDyn3DLinesGet(), 0);
  EXPECT_EQ(edit.iDynTransparencyGet(), 70);
  d.iTransparency = 99;
  XContextChgPropagateMsg* pInner = ContextChangePropagateEx(std::vector<XObject*>{pB}, d);
  EXPECT_EQ(rContextChgDynLevel(), 2);
  EXPECT_EQ(edit.iDynTransparencyGet(), 70);
  ContextChangeMsgExitDynamic(&pInner);
  EXPECT_EQ(edit.iDynTransparencyGet(), 70);
  EXPECT_EQ(rContextChgDynLevel(), 1);

  // Closing through a null message does nothing.
  XContextChgPropagateMsg* pNull = nullptr;
  ContextChangeMsgExitDynamic(&pNull);
  ContextChangeMsgAbortDynamic(nullptr);
  EXPECT_EQ(rContextChgDynLevel(), 1);

  ContextChangeMsgAbortDynamic(&pOuter);
  EXPECT_EQ(rContextChgDynLevel(), 0);
  EXPECT_EQ(edit.iDyn3DLinesGet(), 1);
  EXPECT_EQ(edit.iDynTransparencyGet(), 20);
  EXPECT_EQ(Log(), "init a 3|init b 3|exit b|abort a");
}

// The links of the owner list leave the objects when the message closes.
TEST_F(ContextChangeTest, ClosingLeavesNoLinksBehind) {
  CtxTstElem* pA = Elem("a");
  CtxTstElem* pB = Elem("b");
  Depend(pA, pB, 0);
  XContextChgPropagateMsg* pMsg = ContextChangePropagateOne(pA, 1);
  int nLinks = 0;
  pB->eAttIterate(
      XDAttLinkTmp::ClassObj(),
      [](XAttribute*, void* pUser) {
        ++*static_cast<int*>(pUser);
        return 2;
      },
      &nLinks, 0);
  EXPECT_EQ(nLinks, 1);
  ContextChangeMsgExitDynamic(&pMsg);
  nLinks = 0;
  pB->eAttIterate(
      XDAttLinkTmp::ClassObj(),
      [](XAttribute*, void* pUser) {
        ++*static_cast<int*>(pUser);
        return 2;
      },
      &nLinks, 0);
  EXPECT_EQ(nLinks, 0);
  EXPECT_EQ(pA->i4DynamicCount(), 0);
  EXPECT_EQ(pB->i4DynamicCount(), 0);
}

// The opening functions take a list of wrapped objects as well.
TEST_F(ContextChangeTest, ListsOfWrappedObjectsOpenMessages) {
  CtxTstElem* pA = Elem("a");
  XLinkList list;
  auto* pWrap = new XLinkObj(pA);
  list.Add(pWrap);
  XContextChgPropagateMsg* pMsg = ContextChangePropagate(list, 2);
  EXPECT_EQ(Order(pMsg), "a");
  ContextChangeMsgExitDynamic(&pMsg);
  pMsg = ContextChangeMsgCreate(list);
  ContextChangeMsgExitInstant(&pMsg);
  EXPECT_EQ(Log(), "init a 2|exit a|iinit a|iexit a");
  list.RemoveAll();
  delete pWrap;
}

// ---------------------------------------------------------------- per-object phases

TEST_F(ContextChangeTest, PerObjectPhasesOpenOnceAndCloseTheirOwnMessage) {
  CtxTstElem* pA = Elem("a");
  CtxTstElem* pB = Elem("b");
  Depend(pA, pB, 0);

  // Init twice, exit once: one message opened and closed.
  ContextChangeObjInitDynamic(pA, 1);
  ContextChangeObjInitDynamic(pA, 1);
  ContextChangeObjExitDynamic(pA);
  EXPECT_EQ(Log(), "init a 1|init b 1|exit a|exit b");
  EXPECT_EQ(rContextChgDynLevel(), 0);

  // Closing what was never opened does nothing.
  ContextChangeObjExitDynamic(pA);
  ContextChangeObjAbortDynamic(pA);
  ContextChangeObjExitInstant(pA);
  EXPECT_EQ(Log(), "");

  // Abort, then an exit that finds nothing.
  ContextChangeObjInitDynamic(pA, 1);
  ContextChangeObjAbortDynamic(pA);
  ContextChangeObjExitDynamic(pA);
  EXPECT_EQ(Log(), "init a 1|init b 1|abort a|abort b");

  // An instant and a dynamic phase of one object, closed in either order.
  ContextChangeObjInitInstant(pB);
  ContextChangeObjInitDynamic(pB, 1);
  ContextChangeObjExitInstant(pB);
  EXPECT_EQ(Log(), "iinit b|init b 1|iexit b");
  ContextChangeObjExitDynamic(pB);
  EXPECT_EQ(Log(), "exit b");
  EXPECT_EQ(rContextChgDynLevel(), 0);
}

}  // namespace
