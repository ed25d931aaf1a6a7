#include <gtest/gtest.h>

#include <vector>

#include "frame/grafic/grafic/PickUtil.h"
#include "frame/grafic/grafic/XGrf.h"
#include "kernel/cadkernel/geometry/GeometryInit.h"
#include "kernel/cadkernel/geometry/XPlane.h"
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

namespace {

const XPlane* PlaneOfDrawing(const XDrawing*) { return XPlane::pStandard(XPlane::PLANE_YZ); }

}  // namespace

TEST_F(XGrfTest, PlaneOfA2DObjectIsItsOwnElseItsDrawings) {
  if (!bGeometryStarted()) GeometryInit();
  rApp().bErrorContinue = true;
  XGrf2 a(nullptr, Color(0, 0, 0));
  // Neither its own plane nor a drawing: the XY plane, each query reported.
  EXPECT_EQ(a.sPlaneGet().uGetNormal().z, 1.0);
  EXPECT_EQ(a.sPos3Get(Position2(2, 3)).z, 0.0);
  EXPECT_EQ(a.sVec3NormalGet().z, 1.0);
  EXPECT_EQ(rApp().vErrors.size(), 3u);
  // In a list of a drawing: the drawing's plane (YZ: x of the plane is y of the world).
  XGrf2::DrawingPlaneHookSet(PlaneOfDrawing);
  DplListSimple list(0, reinterpret_cast<XDrawing*>(&a));
  list.Add(&a);
  EXPECT_EQ(a.sVec3NormalGet().x, 1.0);
  const Position3 p = a.sPos3Get(Position2(2, 3));
  EXPECT_DOUBLE_EQ(p.y, 2.0);
  EXPECT_DOUBLE_EQ(p.z, 3.0);
  // Its own plane wins; none again gives the drawing's.
  a.PlaneSet(XPlane::pStandard(XPlane::PLANE_ZX));
  EXPECT_EQ(a.sVec3NormalGet().y, -1.0);
  EXPECT_DOUBLE_EQ(a.sPos3Get(Position2(2, 3)).x, 2.0);
  a.PlaneSet(nullptr);
  EXPECT_EQ(a.sVec3NormalGet().x, 1.0);
  EXPECT_EQ(rApp().vErrors.size(), 3u);
  list.Remove(&a);
  XGrf2::DrawingPlaneHookSet(nullptr);
}
