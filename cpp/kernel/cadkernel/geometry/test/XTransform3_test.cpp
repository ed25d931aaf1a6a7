// Logged 3D transformations: rotations onto directions and about axes, the
// plane forms (a 2D transformation inside a plane, plane to plane, plane to
// world and back), frames, the queries, undo images and the stored forms.
#include "kernel/cadkernel/geometry/XTransform3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/geometry/XTransform2.h"
#include "kernel/cadkernel/geometry/test/GeoTestSupport.h"
#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/MStream.h"

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, double dTol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, dTol);
  EXPECT_NEAR(a.y, b.y, dTol);
  EXPECT_NEAR(a.z, b.z, dTol);
}
void ExpectNear(const Position3& a, const Position3& b, double dTol = 1e-12) { ExpectNear(a.vGet(), b.vGet(), dTol); }

class XTransform3Test : public GeoTest {};

TEST_F(XTransform3Test, RotateOntoTurnsTheFirstDirectionOntoTheSecond) {
  struct Case {
    Vector3 a, b;
    bool bIdentity;
  };
  const Case aCases[] = {
      {Vector3(0, 0, 1), Vector3(1, 0, 0), false},
      {Vector3(1, 2, 3), Vector3(-3, 1, 0.5), false},
      {Vector3(0, 0, 2), Vector3(0, 0, -1), false},      // opposite: a half turn
      {Vector3(1, 0, 0), Vector3(1, 1e-7, 0), true},     // equal within 1e-6: nothing
      {Vector3(0, 0, 0), Vector3(1, 0, 0), true},        // no direction: nothing
  };
  for (const Case& c : aCases) {
    XTransform3 t;
    t.RotateOnto(c.a, c.b);
    EXPECT_EQ(t.bIsIdentity(), c.bIdentity);
    if (c.a.dLength() > 0.0) {
      const Vector3 img = t.vMap(c.a);
      ExpectNear(img / img.dLength(), c.b / c.b.dLength(), 1e-6);
      EXPECT_NEAR(img.dLength(), c.a.dLength(), 1e-12);
    }
    EXPECT_TRUE(t.bRigid());
    EXPECT_TRUE(t.bLengthKeeping());
  }
}

TEST_F(XTransform3Test, StepsAndQueries) {
  struct Case {
    const char* pcName;
    std::function<void(XTransform3&)> fnSteps;
    Position3 sIn, sOut;
    bool bTranslation, bOrientation;
  };
  const Case aCases[] = {
      {"translate", [](XTransform3& t) { t.Translate(Vector3(1, 2, 3)); }, Position3(1, 1, 1), Position3(2, 3, 4), true, true},
      {"from to", [](XTransform3& t) { t.TranslateFromTo(Position3(1, 0, 0), Position3(0, 1, 0)); }, Position3(0, 0, 0),
       Position3(-1, 1, 0), true, true},
      {"rotate z", [](XTransform3& t) { t.RotateZ(90.0); }, Position3(1, 0, 5), Position3(0, 1, 5), false, true},
      {"rotate about x axis", [](XTransform3& t) { t.RotateAboutAxis(UnitVec3(1, 0, 0), 90.0); }, Position3(0, 1, 0),
       Position3(0, 0, 1), false, true},
      {"scale 0 ignored", [](XTransform3& t) { t.Scale(0.0); t.ScaleX(-1.0); }, Position3(1, 2, 3), Position3(1, 2, 3),
       true, true},
      {"scale z", [](XTransform3& t) { t.ScaleZ(4.0); }, Position3(1, 2, 3), Position3(1, 2, 12), false, true},
      {"point inversion", [](XTransform3& t) { t.InvertThroughOrigin(); }, Position3(1, 2, 3), Position3(-1, -2, -3),
       false, false},
      {"frame to world", [](XTransform3& t) { t.FrameToWorld(Position3(1, 1, 1), Vector3(0, 1, 0), Vector3(-1, 0, 0)); },
       Position3(1, 0, 0), Position3(1, 2, 1), false, true},
      {"frame append (into the frame)",
       [](XTransform3& t) { t.FrameAppend(Position3(1, 1, 1), Vector3(0, 1, 0), Vector3(-1, 0, 0)); }, Position3(1, 2, 1),
       Position3(1, 0, 0), false, true},
  };
  for (const Case& c : aCases) {
    XTransform3 t;
    c.fnSteps(t);
    ExpectNear(t.sMap(c.sIn), c.sOut);
    ExpectNear(t.sMapInverse(c.sOut), c.sIn);
    EXPECT_EQ(t.bIsTranslation(), c.bTranslation) << c.pcName;
    EXPECT_EQ(t.bPreservesOrientation(), c.bOrientation) << c.pcName;
  }
  // Rows: images of the axes, then of the origin.
  XTransform3 t;
  t.RotateZ(90.0);
  t.Translate(Vector3(7, 8, 9));
  ExpectNear(t.vAxisX(), Vector3(0, 1, 0));
  ExpectNear(t.sOrigin(), Position3(7, 8, 9));
  XTransform3 s;
  s.Scale(2.0);
  EXPECT_TRUE(s.bRigid());
  EXPECT_FALSE(s.bLengthKeeping());
}

TEST_F(XTransform3Test, PlaneFormsFollowThePlaneCoordinates) {
  // A tilted plane with unequal scales.
  XPlane plane(Position3(1, 2, 3), Vector3(0, 1, 1), Vector3(1, 0, 0), 2.0, 3.0);
  XTransform2 t2;
  t2.Rotate(90.0);
  t2.Translate(Vector2(1, 0));
  XTransform3 t3(plane, t2);
  for (const Position2& uv : {Position2(0, 0), Position2(1, 0), Position2(2.5, -1)})
    ExpectNear(t3.sMap(plane.sPos3(uv)), plane.sPos3(t2.sMap(uv)), 1e-9);
  // Appending it to another transformation does the same after that one.
  XTransform3 tApp;
  tApp.PlaneTransform2(plane, t2);
  EXPECT_EQ(tApp.IsEqual(&t3), 1);
  // World to plane coordinates and back.
  XTransform3 w2p;
  w2p.WorldToPlane(plane);
  const Position3 s = plane.sPos3(Position2(4, -2));
  ExpectNear(w2p.sMap(s), Position3(4, -2, 0), 1e-9);
  w2p.PlaneToWorld(plane);
  EXPECT_TRUE(w2p.bIsIdentity());
  // Plane to plane: same plane coordinates on the second plane.
  XPlane other(Position3(-5, 0, 0), Vector3(1, 0, 0), Vector3(0, 0, 1), 1.0, 1.0);
  XTransform3 pp(plane, other);
  ExpectNear(pp.sMap(plane.sPos3(Position2(3, 7))), other.sPos3(Position2(3, 7)), 1e-9);
}

TEST_F(XTransform3Test, RigidMapCarriesPointAndDirection) {
  XTransform3 t;
  t.SetRigidMap(Position3(1, 0, 0), UnitVec3(0, 0, 1), Position3(5, 5, 5), UnitVec3(1, 0, 0));
  ExpectNear(t.sMap(Position3(1, 0, 0)), Position3(5, 5, 5));
  ExpectNear(t.vMap(Vector3(0, 0, 1)), Vector3(1, 0, 0));
  EXPECT_TRUE(t.bLengthKeeping());
}

TEST_F(XTransform3Test, ChangesAreLoggedAndUndone) {
  GeoUndoRecorder rec;
  XTransform3* p = new XTransform3();
  p->Translate(Vector3(1, 2, 3));
  const Matrix3 mSaved = p->rGetMatrix();
  XPlane* pPlane = new XPlane(Position3(0, 0, 1), Vector3(0, 0, 1));
  const std::vector<std::function<void(XTransform3&)>> vSteps = {
      [](XTransform3& t) { t.RotateZ(10.0); },
      [](XTransform3& t) { t.Invert(); },
      [&](XTransform3& t) { t.WorldToPlane(*pPlane); },
      [](XTransform3& t) { t.RotateOnto(Vector3(1, 0, 0), Vector3(0, 1, 0)); },
      [](XTransform3& t) { t.InvertThroughOrigin(); },
  };
  for (const auto& fn : vSteps) {
    rec.Mark();
    fn(*p);
    EXPECT_EQ(rec.iChanges, 1);
    rec.Restore();
    EXPECT_EQ(p->rGetMatrix(), mSaved);
  }
  rec.Finish();
  delete p;
  delete pPlane;
}

class XTransform3StreamTest : public XTransform3Test, public ::testing::WithParamInterface<StreamForm> {};

TEST_P(XTransform3StreamTest, RecordsKeepMatricesExactly) {
  XTransform3 a;
  a.RotateAboutAxis(UnitVec3(1, 1, 0), 1.0 / 3.0);
  a.Translate(Vector3(0.1, 0.2, 0.3));
  XTransform3 b;
  b.ScaleY(3.0);
  b.InvertThroughOrigin();
  const std::vector<XObject*> v = RoundTrip(GetParam(), sPath("t3.txt"), {&a, &b}, XTransform3::ClassObj());
  for (size_t i = 0; i < 2; ++i) {
    const XTransform3* pOrig = i == 0 ? &a : &b;
    const XTransform3* pRead = XTransform3::CastDown(v[i]);
    EXPECT_EQ(pRead->rGetMatrix(), pOrig->rGetMatrix()) << pcFormName(GetParam());
    EXPECT_EQ(pRead->rGetInverse(), pOrig->rGetInverse());
    EXPECT_EQ(pRead->ePreservesOrientation(), pOrig->ePreservesOrientation());
    EXPECT_EQ(pRead->eIsSimilarity(), pOrig->eIsSimilarity());
  }
  for (XObject* p : v) DeleteIfAllowed(p);
}

INSTANTIATE_TEST_SUITE_P(Forms, XTransform3StreamTest, ::testing::Values(StreamForm::TEXT, StreamForm::BINARY),
                         [](const auto& info) { return std::string(pcFormName(info.param)); });

TEST_F(XTransform3Test, InlineFormsCarryNoRecord) {
  XTransform3 a;
  a.RotateZ(100.0 / 7.0);
  BMStream bin;
  a.StoreInline(bin);
  EXPECT_EQ(bin.w4Size(), 2u * 16u * 8u + 2u * 4u);  // no class part
  BMStream binIn;
  binIn.SetData(bin.pbData(), bin.w4Size());
  XTransform3 b;
  b.ReadInline(binIn);
  EXPECT_EQ(b.rGetMatrix(), a.rGetMatrix());
  ASStream text;
  a.StoreInline(text);
  ASStream textIn(text.pcText());
  XTransform3 c;
  c.ReadInline(textIn);
  EXPECT_EQ(c.rGetMatrix(), a.rGetMatrix());
  EXPECT_EQ(c.rGetInverse(), a.rGetInverse());
}

TEST_F(XTransform3Test, IdentityInstanceLivesBetweenInitAndExit) {
  XTransform3::InitDefaults();
  ASSERT_NE(XTransform3::pIdentity(), nullptr);
  EXPECT_TRUE(XTransform3::pIdentity()->bIsIdentity());
  XTransform3::ExitDefaults();
  EXPECT_EQ(XTransform3::pIdentity(), nullptr);
}

}  // namespace
