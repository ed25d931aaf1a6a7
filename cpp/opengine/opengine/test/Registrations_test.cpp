// What the model engine registers at program load: its classes with their
// versions and storage-node flags, and its message constants in their pools.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/xobject/XClass.h"
#include "opengine/opengine/OpMessages.h"
#include "tests/support/TestApplic.h"

namespace {

TEST(OpRegistrations, ClassesAreRegisteredWithTheirVersions) {
  struct Case {
    const char* pcName;
    const char* pcBase;
    int iVersion;
    int bNode;
    bool bReaders;
  } aCases[] = {
      {"XOpObject", "XLink", 1, 0, false},        {"XOpParent", "XOpObject", 2, 0, false},
      {"XOpSketchBoard", "XOpParent", 2, 0, true}, {"XOpGroup", "XOpParent", 7, 0, true},
      {"XOpSkB2", "XOpSketchBoard", 1, 0, true},   {"XOpSkB2Draft", "XOpSkB2", 5, 1, true},
      {"XOpSkB2Constr", "XOpSkB2", 5, 1, true},    {"XOpSkB3", "XOpSketchBoard", 1, 0, true},
      {"XOpSkB3Solids", "XOpSkB3", 2, 1, true},    {"XOpDraft", "XOpParent", 7, 1, true},
      {"XOpSpace", "XOpParent", 10, 1, true},      {"XOpModel", "XOpParent", 4, 1, true},
      {"XOpMan", "XObject", 1, 0, false},          {"XOpLayerHandle", "XOpObject", 8, 0, true},
      {"XLayer", "XNode", 1, 0, true},             {"XStgModel", "XObject", 1, 1, true},
      {"XOpElement", "XOpObject", 2, 0, false},    {"XOpElement2", "XOpElement", 1, 0, false},
      {"XOpElement3", "XOpElement", 2, 0, false},  {"XLightManager", "XObject", 1, 0, true},
  };
  for (const Case& c : aCases) {
    auto* pCls = dynamic_cast<XClass*>(XClass::pClassByName(c.pcName));
    ASSERT_NE(pCls, nullptr) << c.pcName;
    EXPECT_EQ(pCls->w2Version(), c.iVersion) << c.pcName;
    EXPECT_EQ(std::string(pCls->pBase()->pcName()), c.pcBase) << c.pcName;
    EXPECT_EQ(pCls->bOwnStorageFlag(), c.bNode) << c.pcName;
    EXPECT_EQ(pCls->AReader() != nullptr && pCls->BReader() != nullptr, c.bReaders) << c.pcName;
  }
}

TEST(OpRegistrations, MessagesLieInTheirPoolsWithUniqueKeys) {
  struct Pool {
    const char* pcName;
    size_t nCount;
    const char* pcSample;
    const char* pcText;
  } aPools[] = {{"UI", 89, "ErrSkB2Remove", "Can't delete last sketchboard !"},
                {"Global", 13, "UserAttPosNo", "@PosNo"},
                {"OpEngine", 11, "ErrIntOpPreCond", "Internal - bad precondition"}};
  for (const Pool& p : aPools) {
    MsgConstPool* pPool = pMsgConstPoolFind(p.pcName, false);
    ASSERT_NE(pPool, nullptr) << p.pcName;
    std::set<std::string> setKeys;
    for (MsgConst* pC = pPool->pFirst(); pC; pC = pC->pNextInPool()) {
      EXPECT_TRUE(setKeys.insert(pC->pcKey()).second) << p.pcName << " " << pC->pcKey();
    }
    EXPECT_GE(setKeys.size(), p.nCount) << p.pcName;
    MsgConst* pSample = pMsgConstFind(pPool, p.pcSample);
    ASSERT_NE(pSample, nullptr) << p.pcSample;
    EXPECT_STREQ(pSample->pcMsg(), p.pcText);
  }
  EXPECT_EQ(pMsgConstFind(pMsgConstPoolFind("UI", false), "ErrIntOpPreCond"), nullptr);
  EXPECT_EQ(pMsgConstPoolFind("OpEngine", false)->w4Count(), 11u);
}

}  // namespace
