// Operations that callers reach under a second name, and the small ones
// they need beside the object model's own.
#include <gtest/gtest.h>

#include <vector>

#include "kernel/syskernel/xobject/XGauge.h"
#include "kernel/syskernel/xobject/XPropertyBag.h"
#include "kernel/syskernel/xobject/XValue.h"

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

}  // namespace
