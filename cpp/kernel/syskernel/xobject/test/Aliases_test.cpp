// Operations that callers reach under a second name, and the small ones
// they need beside the object model's own.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "kernel/syskernel/arithmetic/AutoValue.h"
#include "kernel/syskernel/xobject/XGauge.h"
#include "kernel/syskernel/xobject/XPara.h"
#include "kernel/syskernel/xobject/XPropertyBag.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "kernel/syskernel/xobject/test/XCollectionTestSupport.h"
#include "tests/support/TestApplic.h"

// A settings class without values, for the lookups by type name.
class XParaAliasTst : public XPara {
  XCLASS_DECLARE(XParaAliasTst, XPara)
 public:
  XParaAliasTst(const char* pcName, XParaType* pType, bool bCurrent = false)
      : XPara(pcName, pType, ClassObj(), bCurrent) {}
};
XCLASS_DEFINE(XParaAliasTst, "XParaAliasTst", XPara, 1);

// Two classes with property tables of their own (the subclass's stay empty).
class XPropAliasTst : public XObject {
  XCLASS_DECLARE(XPropAliasTst, XObject)
 public:
  explicit XPropAliasTst(XClass* pCls = ClassObj()) : XObject(pCls) {}
  int32_t _iCount = 0;
  double _dWidth = 0.0;
};
XCLASS_DEFINE(XPropAliasTst, "XPropAliasTst", XObject, 1);

class XPropAliasSubTst : public XPropAliasTst {
  XCLASS_DECLARE(XPropAliasSubTst, XPropAliasTst)
 public:
  XPropAliasSubTst() : XPropAliasTst(ClassObj()) {}
};
XCLASS_DEFINE(XPropAliasSubTst, "XPropAliasSubTst", XPropAliasTst, 1);

namespace {

class HintLog : public XObject {
 public:
  HintLog() : XObject(XObject::ClassObj()) {}
  void Update(XObject*, XUpdatePara* pHint) override { vHints.push_back(pHint); }
  std::vector<XUpdatePara*> vHints;
};

TEST(Aliases, SetUndefinedMarksAndNotifiesOnlyOnChange) {
  XInteger value(7);
  HintLog log;
  value.AddDependent(&log);
  ASSERT_FALSE(value.bUndefined());
  value.SetUndefined();
  EXPECT_TRUE(value.bUndefined());
  ASSERT_EQ(log.vHints.size(), 1u);
  EXPECT_EQ(log.vHints[0], nullptr);
  value.SetUndefined();
  EXPECT_EQ(log.vHints.size(), 1u);
  value.RemoveDependent(&log);
}

TEST(Aliases, KindTestTakesNullAndStoredIdDefaultsToZero) {
  XInteger value(1);
  EXPECT_TRUE(XObject::pIsKindOf(&value, XSimpleValue::ClassObj()));
  EXPECT_FALSE(XObject::pIsKindOf(&value, XReal::ClassObj()));
  EXPECT_FALSE(XObject::pIsKindOf(nullptr, XObject::ClassObj()));
  EXPECT_EQ(value.iStoredIdGet(), 0);
}

TEST(Aliases, PropertyBagValueTextIsEmptyWithoutReport) {
  XPropertyBag bag;
  bag.StringSet("path", Strg("C:\\A\\"));
  bag.IntegerSet("count", 3);
  EXPECT_STREQ(bag.sValueGet("path").pcStr(), "C:\\A\\");
  EXPECT_STREQ(bag.sValueGet("missing").pcStr(), "");
  EXPECT_STREQ(bag.sValueGet("count").pcStr(), "");
  EXPECT_TRUE(bag.bHasKey("count"));
  EXPECT_EQ(bag.IntegerGet("count"), 3);
}

TEST(Aliases, ActiveGaugeStartsFromResetAndStops) {
  XGauge* pGauge = XGauge::pActive();
  ASSERT_NE(pGauge, nullptr);
  pGauge->ValSet(40);
  XGauge::StartActive();
  EXPECT_EQ(pGauge->iValue(), 0);
  HintLog log;
  pGauge->AddDependent(&log);
  XGauge::BeginTask();
  XGauge::EndTask();
  EXPECT_EQ(log.vHints.size(), 2u);
  XGauge::StopActive();
  pGauge->RemoveDependent(&log);
}

// The type "XParaAliasTst" with its default set and a user set "Work"; a log
// observes the type.
class AliasesPara : public kalvtest::KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    rApp().bErrorContinue = true;
    _pType = std::make_unique<XParaType>(XParaAliasTst::ClassObj());
    _pDefault = std::make_unique<XParaAliasTst>("", _pType.get(), true);
    _pWork = new XParaAliasTst("Work", _pType.get());  // owned by the type
    _pType->AddDependent(&_Log);
  }
  void TearDown() override {
    _pType->RemoveDependent(&_Log);
    _pType.reset();
    _pDefault.reset();
    KalvTest::TearDown();
  }
  std::unique_ptr<XParaType> _pType;
  std::unique_ptr<XParaAliasTst> _pDefault;
  XParaAliasTst* _pWork = nullptr;
  HintLog _Log;
};

TEST_F(AliasesPara, SetsAreFoundByTypeNameAndAMissingSetIsNoError) {
  EXPECT_EQ(XPara::pDefaultOfType("XParaAliasTst"), _pDefault.get());
  EXPECT_EQ(XPara::pParaOfType("XParaAliasTst", "Work"), _pWork);
  EXPECT_EQ(XPara::pParaOfType("XParaAliasTst", ""), _pDefault.get());
  EXPECT_EQ(XPara::pParaOfType("XParaAliasTst", "absent"), nullptr);
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(AliasesPara, CurrentSetByNamesSelectsAndNotifies) {
  EXPECT_EQ(XParaType::CurrentSet("XParaAliasTst", "Work"), _pWork);
  EXPECT_EQ(_pType->pCurrent(), _pWork);
  EXPECT_EQ(_Log.vHints.size(), 1u);
  EXPECT_EQ(XParaType::CurrentSet("XParaAliasTst", "absent"), nullptr);
  EXPECT_EQ(_pType->pCurrent(), _pWork);
  EXPECT_EQ(_Log.vHints.size(), 1u);
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(AliasesPara, UnknownTypeIsReportedByEveryLookup) {
  EXPECT_EQ(XPara::pDefaultOfType("XParaAliasNone"), nullptr);
  EXPECT_EQ(XPara::pParaOfType("XParaAliasNone", "Work"), nullptr);
  EXPECT_EQ(XParaType::CurrentSet("XParaAliasNone", "Work"), nullptr);
  EXPECT_EQ(xcolltest::ReportsWith("illegal parameter type 'XParaAliasNone'").size(), 3u);
  EXPECT_EQ(_pType->pCurrent(), _pDefault.get());
  EXPECT_TRUE(_Log.vHints.empty());
}

TEST(Aliases, PropertySnapshotsCopyOwnTablesInNameOrder) {
  XClass* pCls = XPropAliasTst::ClassObj();
  EXPECT_EQ(pCls->MemberPropertiesGet(), nullptr);
  EXPECT_EQ(pCls->ClassPropertiesGet(), nullptr);

  XPropAliasTst sample;
  XPropertyRecord recCount;
  recCount.iType = PROP_INT;
  recCount.iPlace = XClass::iMemberPlace(&sample, &sample._iCount);
  recCount.sDescription = "the count";
  XPropertyRecord recWidth;
  recWidth.iType = PROP_DOUBLE;
  recWidth.iPlace = XClass::iMemberPlace(&sample, &sample._dWidth);
  recWidth.sDescription = "the width";
  pCls->PropertyAdd("Width", recWidth);
  pCls->PropertyAdd("Count", recCount);
  static int32_t s_iLimit = 3;
  XPropertyRecord recLimit;
  recLimit.iType = PROP_INT;
  recLimit.iPlace = reinterpret_cast<intptr_t>(&s_iLimit);
  recLimit.sDescription = "the limit";
  pCls->ClassPropertyAdd("Limit", recLimit);

  const std::unique_ptr<XPropertySnapshot> pMembers = pCls->MemberPropertiesGet();
  ASSERT_NE(pMembers, nullptr);
  ASSERT_EQ(pMembers->w4Count(), 2u);
  const XPropertySnapshot::Entry& rFirst = pMembers->vEntries[0];
  EXPECT_STREQ(rFirst.sName.pcStr(), "Count");
  EXPECT_EQ(rFirst.iType, PROP_INT);
  EXPECT_EQ(rFirst.iPlace, recCount.iPlace);
  EXPECT_STREQ(rFirst.sDescription.pcStr(), "the count");
  EXPECT_STREQ(pMembers->vEntries[1].sName.pcStr(), "Width");
  EXPECT_EQ(pMembers->vEntries[1].iPlace, recWidth.iPlace);

  const std::unique_ptr<XPropertySnapshot> pClassProps = pCls->ClassPropertiesGet();
  ASSERT_NE(pClassProps, nullptr);
  ASSERT_EQ(pClassProps->w4Count(), 1u);
  EXPECT_STREQ(pClassProps->vEntries[0].sName.pcStr(), "Limit");
  EXPECT_EQ(pClassProps->vEntries[0].iPlace, reinterpret_cast<intptr_t>(&s_iLimit));

  // A snapshot: later changes of the table leave it as it was.
  recCount.sDescription = "changed";
  pCls->PropertyAdd("Count", recCount);
  EXPECT_STREQ(pMembers->vEntries[0].sDescription.pcStr(), "the count");
  // The base's entries are not the subclass's own.
  EXPECT_EQ(XPropAliasSubTst::ClassObj()->MemberPropertiesGet(), nullptr);
  EXPECT_EQ(XPropAliasSubTst::ClassObj()->ClassPropertiesGet(), nullptr);
}

}  // namespace
