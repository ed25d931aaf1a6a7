// The progress gauge: every operation announces itself with a generic hint
// carrying its number; out-of-range values are ignored; the step call of
// long loops advances the process-wide gauge and asks the installed hook
// whether input waits.
#include "kernel/syskernel/xobject/XGauge.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the operation numbers of the hints it receives, as the progress
// control of the user interface would read them.
class GaugeRecorder : public XObject {
 public:
  GaugeRecorder() : XObject(XObject::ClassObj()) {}
  void Update(XObject* pSender, XUpdatePara* pHint) override {
    const auto* pGeneric = XUpdateParaGeneric::CastDown(static_cast<XObject*>(pHint));
    ASSERT_NE(pGeneric, nullptr);
    EXPECT_EQ(pGeneric->iCode(), 0);
    vOps.push_back(pGeneric->w4Value());
    const auto* pGauge = static_cast<XGauge*>(pSender);
    vValues.push_back(pGauge->iValue());
  }
  std::vector<uint32_t> vOps;
  std::vector<int32_t> vValues;
};

TEST(XGaugeTest, EveryOperationIsAnnouncedWithItsNumber) {
  XGauge gauge;
  EXPECT_EQ(gauge.iMin(), 0);
  EXPECT_EQ(gauge.iMax(), 100);
  GaugeRecorder rec;
  gauge.AddDependent(&rec);
  gauge.Start();
  gauge.MinSet(10);
  gauge.MaxSet(20);
  gauge.ValSet(15);
  gauge.Display(20);
  gauge.Clear();
  gauge.Reset();
  gauge.End();
  EXPECT_EQ(rec.vOps, (std::vector<uint32_t>{6, 3, 4, 5, 0, 1, 2, 7}));
  EXPECT_EQ(rec.vValues, (std::vector<int32_t>{0, 0, 0, 15, 20, 0, 0, 0}));
  gauge.RemoveDependent(&rec);
}

TEST(XGaugeTest, ValuesOutsideTheRangeAreIgnored) {
  XGauge gauge;
  GaugeRecorder rec;
  gauge.AddDependent(&rec);
  gauge.MinSet(5);
  gauge.MaxSet(10);
  rec.vOps.clear();
  for (int32_t i : {4, 11, -1}) {
    gauge.ValSet(i);
    gauge.Display(i);
  }
  EXPECT_TRUE(rec.vOps.empty());
  gauge.ValSet(5);   // bounds are inclusive
  gauge.Display(10);
  EXPECT_EQ(rec.vOps, (std::vector<uint32_t>{5, 0}));
  EXPECT_EQ(gauge.iValue(), 10);
  // No check that the minimum lies below the maximum.
  gauge.MinSet(50);
  EXPECT_EQ(gauge.iMin(), 50);
  gauge.RemoveDependent(&rec);
}

int g_iPending = 0;
int PendingHook() { return g_iPending; }

TEST(XGaugeTest, StepActiveAdvancesTheProcessWideGaugeAndAsksTheHook) {
  XGauge* pGauge = XGauge::pActive();
  ASSERT_NE(pGauge, nullptr);
  GaugeRecorder rec;
  pGauge->AddDependent(&rec);
  pGauge->Reset();
  rec.vOps.clear();

  XMessagePendingHook pOld = XGauge::MessagePendingHookSet(nullptr);
  EXPECT_EQ(XGauge::StepActive(30), 0);  // no hook: nothing waits
  XGauge::MessagePendingHookSet(&PendingHook);
  g_iPending = 1;
  EXPECT_NE(XGauge::StepActive(40), 0);
  g_iPending = 0;
  EXPECT_EQ(XGauge::StepActive(50), 0);
  EXPECT_EQ(pGauge->iValue(), 50);
  XGauge::EndActive();
  EXPECT_EQ(rec.vOps, (std::vector<uint32_t>{0, 0, 0, 2, 7}));
  EXPECT_EQ(pGauge->iValue(), 0);
  XGauge::MessagePendingHookSet(pOld);
  pGauge->RemoveDependent(&rec);
}

}  // namespace
