#include <gtest/gtest.h>

#include <vector>

#include "frame/grafic/grafic/PickUtil.h"
#include "frame/grafic/grafic/XGrf.h"
#include "tests/support/TestApplic.h"

using kalvtest::KalvTest;

namespace {

std::vector<std::string>& Steps() {
  static std::vector<std::string> v;
  return v;
}

}  // namespace

class XGrfTest : public KalvTest {};

TEST_F(XGrfTest, DyingObjectIsForgottenEverywhere) {
  static bool bHooked = false;
  if (!bHooked) {
    XGrf::ForgetHookAdd([](XGrf*) { Steps().push_back("hook"); });
    bHooked = true;
  }
  Steps().clear();
  PickUtil::PickSingleResult r;
  DplListSimple list(0, nullptr);
  uint32_t iName = 0;
  XGrf* pSeen = nullptr;
  {
    XGrf3 g(Color(1, 2, 3));
    pSeen = &g;
    r.Set(&g, nullptr);
    iName = iSelectionName(&g);
    list.Add(&g);
    EXPECT_EQ(g.pOwnerList(), &list);
    EXPECT_EQ(pSelectionObject(iName), &g);
  }
  EXPECT_EQ(Steps(), std::vector<std::string>{"hook"});
  EXPECT_EQ(r.pObject(), nullptr);
  EXPECT_EQ(pSelectionObject(iName), nullptr);
  ASSERT_EQ(list.rEntries().size(), 1u);
  EXPECT_EQ(list.rEntries()[0], nullptr);
  (void)pSeen;
}

TEST_F(XGrfTest, TypesCopiesAndSerials) {
  XGrf2 a(nullptr, Color(5, 5, 5));
  EXPECT_TRUE(a.eIsKindOf("XGrf2"));
  EXPECT_TRUE(a.eIsKindOf("XGrf"));
  EXPECT_FALSE(a.eIsKindOf("XGrf3"));
  EXPECT_FALSE(a.eIsKindOf(nullptr));
  EXPECT_TRUE(a.eIsA("XGrf2"));
  EXPECT_FALSE(a.eIsA("XGrf"));
  DplListSimple list(3, nullptr);
  list.Add(&a);
  a.iDrawStateSet(XGrf::E_STATE_TEMPORARY);
  XGrf* pCopy = a.pCopy();
  ASSERT_NE(pCopy, nullptr);
  EXPECT_EQ(pCopy->pOwnerList(), nullptr);
  EXPECT_EQ(pCopy->iListSlot(), -1);
  EXPECT_EQ(pCopy->iDrawState(), XGrf::E_STATE_TEMPORARY);
  EXPECT_NE(pCopy->iSerial(), a.iSerial());
  EXPECT_TRUE(a.eInListKind(3));
  delete pCopy;
  EXPECT_TRUE(a.sBox3().bIsEmpty());
  // The root's drawing entry points are reported.
  rApp().bErrorContinue = true;
  XGrf g(Color(0, 0, 0));
  EXPECT_EQ(g.dDistance(Position3(), Vector3()), 0.0);
  EXPECT_EQ(rApp().vErrors.size(), 1u);
}

TEST_F(XGrfTest, PlotOverrides) {
  uint32_t c = 0x02112233;
  GrfForcedColorSet(0x02000000, true);
  EXPECT_TRUE(GrfForcedColorMode());
  GrfForcedColorApply(c);
  EXPECT_EQ(c, 0x02000000u);
  uint32_t saved = 0;
  GrfSavedColorTake(saved);
  EXPECT_EQ(saved, 0x02112233u);
  GrfForcedColorSet(0, true);
  EXPECT_FALSE(GrfForcedColorMode());
  EXPECT_EQ(GrfPlotWidthScaleSet(0.0), 1);
  EXPECT_EQ(GrfPlotWidthScaleSet(3.78), 0);
  EXPECT_EQ(GrfPlotWidthScaleSet(3.78), 1);
  GrfPlotWidthScaleSet(1.0);
}
