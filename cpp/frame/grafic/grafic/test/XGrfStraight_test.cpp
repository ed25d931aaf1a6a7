#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "frame/grafic/grafic/XDplList.h"
#include "frame/grafic/grafic/XGrfStraight.h"
#include "kernel/syskernel/arithmetic/Matrix.h"
#include "tests/support/GcRecorder.h"

using kalvtest::GcRecorder;

namespace {

// Records the 3D segments as well.
class GcRecorder3 : public GcRecorder {
 public:
  int GcSegment3Raw(double x1, double y1, double z1, double x2, double y2, double z2) override {
    vCalls.push_back({"Segment3", {x1, y1, z1, x2, y2, z2}, {}});
    return 1;
  }
};

// Switches the no-extent switch back off whatever a test leaves behind.
struct NoExtentReset {
  ~NoExtentReset() { XGrf2StraightNoExtentSet(0); }
};

XGrf2Straight Straight(Position2 p, UnitVec2 u, const Plane3* pPlane = nullptr) {
  return XGrf2Straight(p, u, pPlane, Color(255, 0, 0));
}

}  // namespace

TEST(XGrf2StraightTest, ExtentSpansTheAxesTheLineRunsAlong) {
  NoExtentReset reset;
  const Plane3 xy;
  // A plane through (0, 0, 7) whose x direction is world y and y direction world z.
  const Plane3 yz(Position3(0, 0, 7), UnitVec3(1, 0, 0), UnitVec3(0, 1, 0));
  struct Case {
    const char* pcWhat;
    const Plane3* pPlane;
    Position2 p;
    UnitVec2 u;
    Position3 sMin, sMax;
  };
  const Case cases[] = {
      {"along x through (0, 5)", &xy, {0, 5}, {1, 0}, {-100000, 5, 0}, {100000, 5, 0}},
      {"no plane is the world XY plane", nullptr, {0, 5}, {1, 0}, {-100000, 5, 0}, {100000, 5, 0}},
      {"diagonal spans x and y", &xy, {3, 4}, {1, 1}, {-100000, -100000, 0}, {100000, 100000, 0}},
      {"plane x maps to world y", &yz, {2, 3}, {1, 0}, {0, -100000, 10}, {0, 100000, 10}},
  };
  for (const Case& c : cases) {
    const XGrf2Straight s = Straight(c.p, c.u, c.pPlane);
    Position3 a, b;
    EXPECT_EQ(s.eExtentGet(a, b), 0) << c.pcWhat;
    EXPECT_NEAR(a.x, c.sMin.x, 1e-9) << c.pcWhat;
    EXPECT_NEAR(a.y, c.sMin.y, 1e-9) << c.pcWhat;
    EXPECT_NEAR(a.z, c.sMin.z, 1e-9) << c.pcWhat;
    EXPECT_NEAR(b.x, c.sMax.x, 1e-9) << c.pcWhat;
    EXPECT_NEAR(b.y, c.sMax.y, 1e-9) << c.pcWhat;
    EXPECT_NEAR(b.z, c.sMax.z, 1e-9) << c.pcWhat;
  }
  // The 2D box is always empty: the anchor in both corners and 1.
  const XGrf2Straight s = Straight({3, 4}, {1, 1});
  Position2 p, q;
  EXPECT_EQ(s.eExtent2Get(p, q), 1);
  EXPECT_EQ(p, Position2(3, 4));
  EXPECT_EQ(q, Position2(3, 4));
  EXPECT_TRUE(s.sBox2().bIsEmpty());
}

TEST(XGrf2StraightTest, NoExtentSwitchNestsAndTheStructuredListUsesIt) {
  NoExtentReset reset;
  const XGrf2Straight s = Straight({0, 5}, {1, 0});
  Position3 a, b;
  EXPECT_EQ(XGrf2StraightNoExtentSet(1), 0);
  EXPECT_EQ(s.eExtentGet(a, b), 1);
  EXPECT_EQ(a, Position3(0, 5, 0));
  EXPECT_EQ(b, Position3(0, 5, 0));
  EXPECT_EQ(XGrf2StraightNoExtentSet(1), 1);  // nested use
  EXPECT_EQ(XGrf2StraightNoExtentSet(1), 1);  // restores the outer value
  EXPECT_EQ(XGrf2StraightNoExtentSet(0), 1);
  EXPECT_EQ(s.eExtentGet(a, b), 0);

  // The list asks with the switch on: the straight meets every query instead
  // of only the row of y = 5, and the switch is off again afterwards.
  XDplList list{nullptr, Position2(0, 0), Position2(100, 100), false};
  XGrf2Straight inList = Straight({0, 5}, {1, 0});
  list.rStructured().Insert(&inList);
  EXPECT_EQ(list.rStructured().sMasksOf(&inList), GrfMaskPair::All());
  EXPECT_EQ(XGrf2StraightNoExtentSet(0), 0);
  list.rStructured().Remove(&inList);
}

TEST(XGrf2StraightTest, DrawsTheVisibleSegmentAsOneLine) {
  GcRecorder g;
  g.Setup(100, 100, 0, 0, 100, 100);  // 1 pixel per unit
  struct Case {
    const char* pcWhat;
    Position2 p;
    UnitVec2 u;
    Position2 a, b;  // the visible end points, in world units
    int iLines;
  };
  const Case cases[] = {
      {"horizontal through (0, 50)", {0, 50}, {1, 0}, {0, 50}, {100, 50}, 1},
      {"vertical anchored far outside", {30, -5000}, {0, 1}, {30, 0}, {30, 100}, 1},
      {"diagonal", {10, 10}, {1, 1}, {0, 0}, {100, 100}, 1},
      {"beside the window", {0, 500}, {1, 0}, {0, 0}, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    g.vCalls.clear();
    const XGrf2Straight s = Straight(c.p, c.u);
    const int i = s.Draw2D(g);
    ASSERT_EQ(g.Of("Line").size(), size_t(c.iLines)) << c.pcWhat;
    EXPECT_EQ(i, c.iLines) << c.pcWhat;
    if (c.iLines == 0) continue;
    const GcPoint a = g.sWorldToDevice2(c.a), b = g.sWorldToDevice2(c.b);
    const std::vector<double> v = g.Of("Line")[0].aArgs;
    // Either direction of the segment will do.
    const bool bSame = std::abs(v[0] - a.x) <= 1 && std::abs(v[1] - a.y) <= 1 && std::abs(v[2] - b.x) <= 1 &&
                       std::abs(v[3] - b.y) <= 1;
    const bool bSwapped = std::abs(v[0] - b.x) <= 1 && std::abs(v[1] - b.y) <= 1 && std::abs(v[2] - a.x) <= 1 &&
                          std::abs(v[3] - a.y) <= 1;
    EXPECT_TRUE(bSame || bSwapped) << c.pcWhat << ": " << v[0] << " " << v[1] << " " << v[2] << " " << v[3];
  }
}

TEST(XGrf2StraightTest, PickModeReachesNoDevicePrimitive) {
  GcRecorder g;
  g.Setup(100, 100, 0, 0, 100, 100);
  g.PickModeSet(1);
  const XGrf2Straight s = Straight({0, 50}, {1, 0});
  EXPECT_EQ(s.Draw2D(g), 1);  // a hit: the line crosses the clip rectangle
  EXPECT_TRUE(g.vCalls.empty());
  const XGrf2Straight away = Straight({0, 500}, {1, 0});
  EXPECT_EQ(away.Draw2D(g), 0);
  EXPECT_TRUE(g.vCalls.empty());
}

TEST(XGrf2StraightTest, Draws3DThroughThePlane) {
  GcRecorder3 g;
  const Plane3 yz(Position3(0, 0, 7), UnitVec3(1, 0, 0), UnitVec3(0, 1, 0));
  const XGrf2Straight s = Straight({2, 3}, {1, 0}, &yz);
  EXPECT_EQ(s.sPos3StartGet(), Position3(0, 2, 10));
  const Vector3 d = s.sVec3DirGet();
  EXPECT_NEAR(d.x, 0, 1e-12);
  EXPECT_NEAR(d.y, 1, 1e-12);
  EXPECT_NEAR(d.z, 0, 1e-12);
  EXPECT_EQ(s.Draw3D(g), 1);
  ASSERT_EQ(g.vCalls.size(), 1u);
  const auto& v = g.vCalls[0].aArgs;
  EXPECT_NEAR(v[1], 2 - 100000, 1e-6);
  EXPECT_NEAR(v[4], 2 + 100000, 1e-6);
  EXPECT_NEAR(v[2], 10, 1e-9);
  EXPECT_NEAR(v[5], 10, 1e-9);
}

TEST(XGrf2StraightTest, SettersModifyAndCopy) {
  XGrf2Straight s = Straight({1, 2}, {1, 0});
  EXPECT_EQ(s.sPos2StartSet(Position2(5, 6)), nullptr);
  EXPECT_EQ(s.sDirSet(Vector2(0, 3)), 0);  // stored normalised
  EXPECT_EQ(s.sAnchor(), Position2(5, 6));
  EXPECT_NEAR(s.uDir().y, 1, 1e-12);
  EXPECT_EQ(s.sStraightSet(Position2(0, 0), Vector2(3, 4)), 0);
  EXPECT_NEAR(s.uDir().x, 0.6, 1e-12);
  EXPECT_NEAR(s.uDir().y, 0.8, 1e-12);

  // Modify: the anchor moves with the matrix; the direction only turns.
  XGrf2Straight m = Straight({1, 0}, {1, 0});
  EXPECT_EQ(m.Modify(Matrix2::mRotation(90.0) * Matrix2::mTranslation(10, 0)), 0);
  EXPECT_NEAR(m.sAnchor().x, 10, 1e-9);
  EXPECT_NEAR(m.sAnchor().y, 1, 1e-9);
  EXPECT_NEAR(m.uDir().x, 0, 1e-12);
  EXPECT_NEAR(m.uDir().y, 1, 1e-12);

  std::unique_ptr<XGrf> pCopy(s.pCopy());
  ASSERT_NE(pCopy, nullptr);
  EXPECT_STREQ(pCopy->pcTypeName(), "XGrf2Straight");
  EXPECT_TRUE(pCopy->eIsKindOf("XGrf2"));
  EXPECT_EQ(static_cast<XGrf2Straight*>(pCopy.get())->sAnchor(), Position2(0, 0));
  EXPECT_NEAR(static_cast<XGrf2Straight*>(pCopy.get())->uDir().x, 0.6, 1e-12);
}

TEST(XGrf2OpTest, DrawsNothingAndHasNoOperandWithoutAttribute) {
  XGrf2Op op(nullptr, GrfAttrRec());
  EXPECT_STREQ(op.pcTypeName(), "XGrf2Op");
  EXPECT_TRUE(op.eIsKindOf("XGrf2"));
  ASSERT_NE(op.pPlane(), nullptr);
  EXPECT_EQ(op.pPlane()->uGetNormal(), UnitVec3(0, 0, 1));
  EXPECT_EQ(op.pOpObjectGet(nullptr), nullptr);
  EXPECT_EQ(op.Modify(Matrix2()), 0);
  std::unique_ptr<XGrf> pCopy(op.pCopy());
  ASSERT_NE(pCopy, nullptr);
  EXPECT_STREQ(pCopy->pcTypeName(), "XGrf2Op");
}

namespace {

int g_iUserStyleCalls = 0;
uint16_t g_w2UserStyle = 0;
double g_dUserLength = 0;
bool g_bUserStyleExists = true;

int UserStyleDrawFake(GcGrafic&, uint16_t w2Style, const Position2&, const Position2&, double dLength) {
  if (!g_bUserStyleExists) return -1;
  ++g_iUserStyleCalls, g_w2UserStyle = w2Style, g_dUserLength = dLength;
  return 1;
}

}  // namespace

TEST(XGrf2StraightTest, UserLineStylesOnlyForStyles32To127WhileReallyDrawing) {
  GcRecorder g;
  g.Setup(100, 100, 0, 0, 100, 100);
  XGrf2Straight::UserStyleDrawSet(UserStyleDrawFake);
  struct Case {
    const char* pcWhat;
    int32_t iStyle;
    int ePick;
    bool bExists;
    int iUserCalls;
    size_t iPlainLines;
  };
  const Case cases[] = {
      {"style 40 goes through the user line style", 40, 0, true, 1, 0},
      {"style 20 is a plain line", 20, 0, true, 0, 1},
      {"style -5 is a plain line", -5, 0, true, 0, 1},
      {"style 128 is a plain line", 128, 0, true, 0, 1},
      {"no user line style parameters: plain", 40, 0, false, 0, 1},
      {"pick mode asks the plain line", 40, 1, true, 0, 0},
  };
  for (const Case& c : cases) {
    g.vCalls.clear();
    g.PickModeSet(c.ePick);
    g_iUserStyleCalls = 0, g_bUserStyleExists = c.bExists;
    XGrf2Straight s = Straight({0, 50}, {1, 0});
    s.iStyleSet(c.iStyle);
    EXPECT_EQ(s.Draw2D(g), 1) << c.pcWhat;
    EXPECT_EQ(g_iUserStyleCalls, c.iUserCalls) << c.pcWhat;
    EXPECT_EQ(g.Of("Line").size(), c.iPlainLines) << c.pcWhat;
    if (c.iUserCalls) {
      EXPECT_EQ(g_w2UserStyle, 40) << c.pcWhat;
      EXPECT_NEAR(g_dUserLength, 100, 1e-9) << c.pcWhat;
    }
  }
  g.PickModeSet(0);
  XGrf2Straight::UserStyleDrawSet(nullptr);
}
