#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frame/grafic/grafic/GcSystemData.h"
#include "kernel/syskernel/arithmetic/Plane3.h"
#include "tests/support/GcRecorder.h"

using kalvtest::GcRecorder;

namespace {

// A 3D recording context: the base's 3D transforms and clippers, with the
// triangles it would fill collected.
class Gc3Probe : public GcRecorder {
 public:
  Gc3Probe() : GcRecorder(1) {}
  using GcGrafic::Clip3CohenSutherland;
  using GcGrafic::Clip3LiangBarsky;
  using GcGrafic::Clip3Triangle;

  std::vector<std::vector<Position3>> vTriangles;
  int GcTriangle3(const Position3& a, const Position3& b, const Position3& c) override {
    vTriangles.push_back({a, b, c});
    return 1;
  }
  // A 64 x 64 pixel window on a 64 x 64 field around the origin, seen from
  // 100 above along -z (front clip 1, back clip 1000).
  void Setup(int32_t eMode) {
    CamBase v;
    v.FieldSizeSet(64, 64);
    v.ModeSet(eMode);
    GcViewSet(v);
    ViewPortSet(0, 0, 64, 64);
  }
  // The clip-space image of a world point.
  Position3 Clip(const Position3& p) {
    Position3 c = p;
    c *= sMat3World2Clip();
    return c;
  }
};

double Area(const std::vector<Position3>& t) {
  const Vector3 n = Cross(t[1] - t[0], t[2] - t[0]);
  return n.dLength() / 2;
}

}  // namespace

TEST(Gc3ViewTest, WorldToDeviceInBothProjections) {
  struct Case {
    int32_t eMode;
    Position3 p;
    int32_t x, y;
  };
  const Case cases[] = {
      {CamBase::MODE_PARALLEL, {0, 0, 0}, 32, 33},
      {CamBase::MODE_PARALLEL, {16, 0, 0}, 48, 33},
      {CamBase::MODE_PARALLEL, {-32, 32, 0}, 0, 1},
      {CamBase::MODE_PARALLEL, {16, 0, 50}, 48, 33},  // depth does not matter
      {CamBase::MODE_PERSPECTIVE, {16, 0, 0}, 48, 33},
      {CamBase::MODE_PERSPECTIVE, {16, 0, 50}, 64, 33},  // twice as near: twice as far out
      {CamBase::MODE_PERSPECTIVE, {16, 0, -100}, 40, 33},
  };
  for (const Case& c : cases) {
    Gc3Probe g;
    g.Setup(c.eMode);
    const GcPoint d = g.sWorldToDevice3(c.p);
    EXPECT_EQ(d.x, c.x) << c.eMode << ": " << c.p.x << "," << c.p.y << "," << c.p.z;
    EXPECT_EQ(d.y, c.y) << c.eMode << ": " << c.p.x << "," << c.p.y << "," << c.p.z;
  }
}

TEST(Gc3ViewTest, DeviceBackToWorldAndLengths) {
  Gc3Probe g;
  g.Setup(CamBase::MODE_PARALLEL);
  for (const Position3& p : {Position3(0, 0, 0), Position3(10.2, -7.7, 0), Position3(-31, 30, 0)}) {
    const GcPoint d = g.sWorldToDevice3(p);
    const Position3 q = g.sDeviceToWorld3(d.x, d.y);
    // Within the pixel (one unit here) and the half-pixel shift of the rows.
    EXPECT_NEAR(q.x, p.x, 1.0);
    EXPECT_NEAR(q.y, p.y, 1.5);
  }
  EXPECT_EQ(g.iWorldToPixels3(16), 16);
  EXPECT_DOUBLE_EQ(g.dPixelsToWorld3(16), 16);
  // An empty view rectangle maps everything to its origin and no length to pixels.
  g.ViewPortSet(10, 10, 10, 10);
  const GcPoint d = g.sWorldToDevice3(Position3(20, 20, 0));
  EXPECT_EQ(d.x, 10);
  EXPECT_EQ(d.y, 10);
  EXPECT_EQ(g.iWorldToPixels3(16), 0);
  EXPECT_EQ(g.dPixelsToWorld3(16), 0);
}

TEST(Gc3ViewTest, ClipVolumeAndOutcodes) {
  struct Case {
    int32_t eMode;
    Position3 p;
    uint8_t eOut;
  };
  const Case cases[] = {
      {CamBase::MODE_PARALLEL, {0, 0, 0}, 0},
      {CamBase::MODE_PARALLEL, {-40, 0, 0}, 1},
      {CamBase::MODE_PARALLEL, {40, 0, 0}, 2},
      {CamBase::MODE_PARALLEL, {0, -40, 0}, 4},
      {CamBase::MODE_PARALLEL, {40, 40, 0}, 2 | 8},
      {CamBase::MODE_PARALLEL, {0, 0, 100}, 0x10},  // at the eye, before the front clip
      {CamBase::MODE_PARALLEL, {0, 0, -1000}, 0x20},
      {CamBase::MODE_PERSPECTIVE, {0, 0, 0}, 0},
      {CamBase::MODE_PERSPECTIVE, {40, 0, 0}, 2},
      {CamBase::MODE_PERSPECTIVE, {40, 0, -100}, 0},  // farther away the field widens
      {CamBase::MODE_PERSPECTIVE, {0, 0, 200}, 1 | 2 | 4 | 8 | 0x10},  // behind the eye
  };
  for (const Case& c : cases) {
    Gc3Probe g;
    g.Setup(c.eMode);
    EXPECT_EQ(g.eGcOutcode3(g.Clip(c.p)), c.eOut) << c.eMode << ": " << c.p.x << "," << c.p.y << "," << c.p.z;
    EXPECT_EQ(g.MoveTo3(c.p), c.eOut == 0 ? 1 : 0);
  }
}

TEST(Gc3ViewTest, BothSegmentClippersAgree) {
  struct Case {
    int32_t eMode;
    Position3 a, b;
    bool bVisible;
    Position3 ca, cb;  // the visible part
  };
  const Case cases[] = {
      {CamBase::MODE_PARALLEL, {-10, 0, 0}, {10, 0, 0}, true, {-10, 0, 0}, {10, 0, 0}},
      {CamBase::MODE_PARALLEL, {0, 0, 0}, {64, 0, 0}, true, {0, 0, 0}, {32, 0, 0}},
      {CamBase::MODE_PARALLEL, {-64, 5, 0}, {64, 5, 0}, true, {-32, 5, 0}, {32, 5, 0}},
      {CamBase::MODE_PARALLEL, {40, -50, 0}, {40, 50, 0}, false, {}, {}},  // parallel to a slab, outside it
      {CamBase::MODE_PARALLEL, {0, 0, 50}, {0, 0, 200}, true, {0, 0, 50}, {0, 0, 99}},  // cut at the front clip
      {CamBase::MODE_PARALLEL, {0, 0, -950}, {0, 0, -990}, false, {}, {}},  // beyond the back clip
      {CamBase::MODE_PERSPECTIVE, {0, 0, 0}, {0, 0, 300}, true, {0, 0, 0}, {0, 0, 99}},  // through the eye
      {CamBase::MODE_PERSPECTIVE, {-100, 0, 0}, {100, 0, 0}, true, {-32, 0, 0}, {32, 0, 0}},
  };
  for (const Case& c : cases) {
    for (int k = 0; k < 2; ++k) {
      Gc3Probe g;
      g.Setup(c.eMode);
      Position3 a = c.a, b = c.b;
      const bool bVisible = k == 0 ? g.Clip3CohenSutherland(a, b) : g.Clip3LiangBarsky(a, b);
      const std::string sWhat = std::string(k == 0 ? "Cohen-Sutherland " : "Liang-Barsky ") +
                                std::to_string(c.a.x) + "," + std::to_string(c.a.z) + " to " +
                                std::to_string(c.b.x) + "," + std::to_string(c.b.z);
      ASSERT_EQ(bVisible, c.bVisible) << sWhat;
      if (!bVisible) continue;
      EXPECT_NEAR(a.x, c.ca.x, 1e-9) << sWhat;
      EXPECT_NEAR(a.y, c.ca.y, 1e-9) << sWhat;
      EXPECT_NEAR(a.z, c.ca.z, 1e-9) << sWhat;
      EXPECT_NEAR(b.x, c.cb.x, 1e-9) << sWhat;
      EXPECT_NEAR(b.y, c.cb.y, 1e-9) << sWhat;
      EXPECT_NEAR(b.z, c.cb.z, 1e-9) << sWhat;
    }
  }
}

TEST(Gc3ViewTest, TriangleClippedToTheVolume) {
  Gc3Probe g;
  g.Setup(CamBase::MODE_PARALLEL);
  std::vector<Position3> poly;
  // Inside: the three vertices unchanged.
  ASSERT_TRUE(g.Clip3Triangle({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, poly));
  EXPECT_EQ(poly.size(), 3u);
  // One vertex inside, the hypotenuse outside: the corner of the window.
  ASSERT_TRUE(g.Clip3Triangle({0, 0, 0}, {100, 0, 0}, {0, 100, 0}, poly));
  ASSERT_EQ(poly.size(), 4u);
  double area = 0;
  for (size_t k = 1; k + 1 < poly.size(); ++k) area += Area({poly[0], poly[k], poly[k + 1]});
  EXPECT_NEAR(area, 32.0 * 32.0, 1e-6);
  for (const Position3& p : poly) EXPECT_EQ(g.eGcOutcode3(g.Clip(p)), 0) << p.x << "," << p.y;
  // Wholly beside the window: nothing.
  EXPECT_FALSE(g.Clip3Triangle({40, 0, 0}, {50, 0, 0}, {40, 10, 0}, poly));
}

TEST(Gc3ViewTest, PolygonFilledInItsOwnPlane) {
  // An L of area 3 in the plane y = 5, both ways round.
  const Position3 aL[] = {{0, 5, 0}, {2, 5, 0}, {2, 5, 1}, {1, 5, 1}, {1, 5, 2}, {0, 5, 2}};
  for (bool bReversed : {false, true}) {
    std::vector<Position3> v(std::begin(aL), std::end(aL));
    if (bReversed) std::reverse(v.begin(), v.end());
    Gc3Probe g;
    g.Setup(CamBase::MODE_PARALLEL);
    EXPECT_EQ(g.Polygon3(v.data(), int32_t(v.size()), 0, nullptr), 1);
    ASSERT_EQ(g.vTriangles.size(), 4u);
    double area = 0;
    for (const auto& t : g.vTriangles) {
      area += Area(t);
      for (const Position3& p : t) EXPECT_EQ(p.y, 5.0);
    }
    EXPECT_NEAR(area, 3.0, 1e-12);
  }
  // Points on one line span no plane: nothing is filled.
  const Position3 aLine[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
  Gc3Probe g;
  g.Setup(CamBase::MODE_PARALLEL);
  EXPECT_EQ(g.Polygon3(aLine, 3, 0, nullptr), 0);
  EXPECT_TRUE(g.vTriangles.empty());
}

TEST(Gc3ViewTest, SegmentsAndBoxesOnTheDevice) {
  Gc3Probe g;
  g.Setup(CamBase::MODE_PARALLEL);
  EXPECT_EQ(g.Segment3Clipped(Position3(-16, 0, 0), Position3(100, 0, 0)), 1);
  ASSERT_EQ(g.Of("Line").size(), 1u);
  EXPECT_EQ(g.Of("Line")[0].aArgs, (std::vector<double>{16, 33, 64, 33}));
  EXPECT_EQ(g.sPos3CurGet().x, 100);
  EXPECT_EQ(g.Segment3Clipped(Position3(-16, 0, 200), Position3(16, 0, 200)), 0);  // behind the eye
  EXPECT_EQ(g.eBoxVisible3(Position3(-5, -5, -5), Position3(5, 5, 5)), 1);
  EXPECT_EQ(g.eBoxVisible3(Position3(40, 40, 0), Position3(50, 50, 10)), 0);
}
