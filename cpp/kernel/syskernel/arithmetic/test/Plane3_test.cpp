// Tests of the plane: plane coordinates and world positions, projection,
// line intersection and the frame completion of the constructors.
#include "kernel/syskernel/arithmetic/Plane3.h"

#include <gtest/gtest.h>

#include <string>

#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XError.h"
#include "tests/support/TestApplic.h"

namespace {

class Plane3Test : public kalvtest::KalvTest {};

void ExpectNear(const Position3& a, const Position3& b, double dTol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, dTol);
  EXPECT_NEAR(a.y, b.y, dTol);
  EXPECT_NEAR(a.z, b.z, dTol);
}

// A tilted plane with an orthonormal frame.
Plane3 plTilted() { return Plane3(Position3(1, -2, 3), UnitVec3(1, 1, 1), UnitVec3(1, -1, 0)); }

TEST_F(Plane3Test, DefaultPlaneIsXY) {
  const Plane3 p;
  EXPECT_EQ(p.uGetYDir(), UnitVec3(0, 1, 0));
  EXPECT_EQ(p.p3ToSpace(Position2(2, 3)), Position3(2, 3, 0));
  EXPECT_EQ(p.p2ToPlane(Position3(2, 3, 7)), Position2(2, 3));
}

TEST_F(Plane3Test, FrameCompletion) {
  const Plane3 p(Position3(1, 2, 3), UnitVec3(0, 0, 1), UnitVec3(0, 1, 0));
  EXPECT_EQ(p.uGetYDir(), UnitVec3(-1, 0, 0));
  ExpectNear(p.p3ToSpace(Position2(1, 1)), Position3(0, 3, 3));
  // Four arguments are taken as given.
  const Plane3 q(Position3(0, 0, 0), UnitVec3(0, 0, 1), UnitVec3(1, 0, 0), UnitVec3(0, -1, 0));
  EXPECT_EQ(q.uGetYDir(), UnitVec3(0, -1, 0));
}

TEST_F(Plane3Test, NormalParallelToXDirectionIsReported) {
  rApp().bErrorContinue = true;
  const Plane3 p(Position3(0, 0, 0), UnitVec3(1, 0, 0), UnitVec3(1, 0, 0));
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_EQ(rApp().vErrors[0].sText,
            std::string(ErrInternalIllegal.pcMsg()) + " : UnitVec3::_CoordSet\tVector with length 0!");
}

TEST_F(Plane3Test, CoordinatesAndProjection) {
  const Plane3 p = plTilted();
  const Position3 aIn[] = {{1, -2, 3}, {4, 0, 1}, {-3, 5, 2.5}};
  for (const Position3& w : aIn) {
    const Position2 c = p.p2ToPlane(w);
    // All three ways give the same coordinates.
    EXPECT_EQ(p.p2PlaneCoords(w), c);
    double x = 0, y = 0;
    p.ToPlaneCoords(w, x, y);
    EXPECT_EQ(Position2(x, y), c);
    EXPECT_EQ(p.p2Project(w.vGet()), c);
    EXPECT_EQ(p.p2Project(Vector3(0, 0, 2).uGetUnit()), p.p2ToPlane(Position3(0, 0, 1)));
    // Back to space: the orthogonal projection.
    const Position3 back = p.p3ToSpace(c);
    const Vector3 d = w - back;
    EXPECT_NEAR(Cross(d, Vector3(1, 1, 1)).dLength(), 0.0, 1e-12);  // along the normal
    ExpectNear(p.p3ToSpace(p.p2ToPlane(back)), back);               // a point of the plane stays
  }
}

TEST_F(Plane3Test, LineIntersection) {
  const Plane3 p = plTilted();
  Position3 r;
  p.p3LineIntersection(r, Position3(10, 10, 10), UnitVec3(0, 0, 1));
  EXPECT_NEAR((r - p.pGetOrigin()) * p.uGetNormal(), 0.0, 1e-12);
  EXPECT_NEAR(r.x, 10.0, 1e-12);
  EXPECT_NEAR(r.y, 10.0, 1e-12);
  // Parallel to the plane: the foot of the perpendicular from the line's point.
  const Plane3 xy;
  xy.p3LineIntersection(r, Position3(1, 2, 5), UnitVec3(1, 0, 0));
  EXPECT_EQ(r, Position3(1, 2, 0));
}

}  // namespace
