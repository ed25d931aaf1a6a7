// Points on planes: own plane handles, position changes told to dependents,
// 2D and 3D transformation, undo images and the stored form (points on one
// plane share its representation in the file).
#include "kernel/cadkernel/geometry/XPoint2.h"

#include <gtest/gtest.h>

#include <vector>

#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/geometry/XTransform2.h"
#include "kernel/cadkernel/geometry/XTransform3.h"
#include "kernel/cadkernel/geometry/test/GeoTestSupport.h"

namespace {

class XPoint2Test : public GeoTest {};

TEST_F(XPoint2Test, APointKeepsAPlaneOfItsOwn) {
  XPlane plane(Position3(0, 0, 10), Vector3(0, 0, 1), Vector3(0, 1, 0), 2.0, 2.0);
  XPoint2 p(plane, Position2(1, 2));
  EXPECT_NE(p.pPlane(), &plane);
  EXPECT_EQ(p.pPlane()->pRepGet(), plane.pRepGet());  // a handle on the same representation
  EXPECT_EQ(p.sPos3(), Position3(-4, 2, 10));
  // Moving the caller's plane alone leaves the point where it was.
  plane.MoveTo(Position3(0, 0, 0));
  EXPECT_EQ(p.sPos3(), Position3(-4, 2, 10));
  XPoint2 q(p);
  EXPECT_NE(q.pPlane(), p.pPlane());
  EXPECT_EQ(q.IsEqual(&p), 1);
  EXPECT_TRUE(q.bSamePosition(Position2(1, 2 + 5e-7)));
  EXPECT_FALSE(q.bSamePosition(Position2(1, 2 + 2e-6)));
}

TEST_F(XPoint2Test, ChangesMoveThePointAndTellItsDependents) {
  XPoint2 p(*std::unique_ptr<XPlane>(new XPlane(Position3(), Vector3(0, 0, 1))), Position2(1, 0));
  GeoNoticeCounter w;
  p.AddDependent(&w);
  p.PositionSet(Position2(1, 0));  // equal: nothing
  EXPECT_EQ(w.iUpdates, 0);
  XTransform2 t;
  t.Rotate(90.0);
  p.Modify(t);
  EXPECT_NEAR(p.sPos2().x, 0.0, 1e-12);
  EXPECT_NEAR(p.sPos2().y, 1.0, 1e-12);
  EXPECT_EQ(w.iUpdates, 1);
  // In space: the plane moves, the plane coordinates stay.
  XTransform3 t3;
  t3.Translate(Vector3(0, 0, 5));
  const Position2 before = p.sPos2();
  p.Modify(t3);
  EXPECT_EQ(p.sPos2(), before);
  EXPECT_NEAR(p.sPos3().z, 5.0, 1e-12);
  EXPECT_EQ(w.iUpdates, 2);
  p.RemoveDependent(&w);
}

TEST_F(XPoint2Test, UndoRestoresPositionAndPlane) {
  GeoUndoRecorder rec;
  XPlane* pPlane = new XPlane(Position3(), Vector3(0, 0, 1));
  XPoint2* p = new XPoint2(*pPlane, Position2(3, 4));
  XPlane* pOwnPlane = p->pPlane();
  rec.Mark();
  p->PositionSet(Position2(-1, -1));
  XPlane other(Position3(0, 0, 1), Vector3(1, 0, 0));
  rec.Forget(&other);
  p->PlaneSet(other);
  EXPECT_TRUE(rec.bErased(pOwnPlane));  // the old plane waits for undo
  rec.Restore();
  EXPECT_EQ(p->sPos2(), Position2(3, 4));
  EXPECT_EQ(p->pPlane(), pOwnPlane);
  EXPECT_EQ(p->sPos3(), Position3(3, 4, 0));
  rec.Finish();
  delete p;
  delete pPlane;
}

class XPoint2StreamTest : public XPoint2Test, public ::testing::WithParamInterface<StreamForm> {};

TEST_P(XPoint2StreamTest, PointsOnOnePlaneShareItsRepresentation) {
  XPlane plane(Position3(0.1, 0.2, 0.3), Vector3(0, 0, 1), Vector3(1, 1, 0), 0.5, 1.5);
  XPoint2 a(plane, Position2(1.0 / 3.0, -7));
  XPoint2 b(plane, Position2(2, 2));
  XPoint2 c;  // on an empty plane
  const std::vector<XObject*> v = RoundTrip(GetParam(), sPath("points.txt"), {&a, &b, &c}, XPoint2::ClassObj());
  const XPoint2* pA = XPoint2::CastDown(v[0]);
  const XPoint2* pB = XPoint2::CastDown(v[1]);
  const XPoint2* pC = XPoint2::CastDown(v[2]);
  EXPECT_EQ(pA->sPos2(), a.sPos2()) << pcFormName(GetParam());
  EXPECT_EQ(pA->sPos3(), a.sPos3());
  EXPECT_EQ(pB->sPos3(), b.sPos3());
  EXPECT_NE(pA->pPlane(), pB->pPlane());
  EXPECT_EQ(pA->pPlane()->pRepGet(), pB->pPlane()->pRepGet());
  EXPECT_EQ(pA->pPlane()->pRepGet()->w4RefCount(), 2u);
  EXPECT_EQ(pC->pPlane()->pRepGet(), nullptr);
  for (XObject* p : v) DeleteIfAllowed(p);
}

INSTANTIATE_TEST_SUITE_P(Forms, XPoint2StreamTest, ::testing::Values(StreamForm::TEXT, StreamForm::BINARY),
                         [](const auto& info) { return std::string(pcFormName(info.param)); });

}  // namespace
