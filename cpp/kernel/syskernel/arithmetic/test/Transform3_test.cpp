// Tests of the 3D transformation: forward·inverse stays the identity and the
// flags stay right over sequences of steps; rotations turn counterclockwise
// seen from the positive end of their axis (checked against quaternions);
// plane, frame and tetrahedron maps; refused steps; stored forms and the
// default instance.
#include "kernel/syskernel/arithmetic/Transform3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kernel/syskernel/arithmetic/Plane3.h"
#include "kernel/syskernel/arithmetic/Quaternion.h"
#include "kernel/syskernel/arithmetic/Transform2.h"
#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/MStream.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XError.h"
#include "tests/support/TestApplic.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Step = std::function<void(Transform3&)>;

class Transform3Test : public kalvtest::KalvTest {
 protected:
  void TearDown() override {
    if (Transform3::pGetDefault()) Transform3::ExitDefaults();
    KalvTest::TearDown();
  }
};

void ExpectNear(const Position3& a, const Position3& b, double dTol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, dTol);
  EXPECT_NEAR(a.y, b.y, dTol);
  EXPECT_NEAR(a.z, b.z, dTol);
}

void ExpectNear(const Matrix3& a, const Matrix3& b, double dTol = 1e-9) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(a._adCoeff[i][j], b._adCoeff[i][j], dTol) << i << "," << j;
}

bool bNearIdentity(const Matrix3& m, double dTol = 1e-9) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (std::fabs(m._adCoeff[i][j] - (i == j ? 1.0 : 0.0)) > dTol) return false;
  return true;
}

void ExpectConsistent(const Transform3& t) {
  EXPECT_TRUE(bNearIdentity(t.rGetMatrix() * t.rGetInverse()));
  EXPECT_TRUE(bNearIdentity(t.rGetInverse() * t.rGetMatrix()));
  EXPECT_EQ(t.ePreservesOrientation(), t.rGetMatrix().dDet() >= 0 ? TRUE : FALSE);
}

bool bSameState(const Transform3& a, const Transform3& b) {
  return a.rGetMatrix() == b.rGetMatrix() && a.rGetInverse() == b.rGetInverse() &&
         a.eIsSimilarity() == b.eIsSimilarity() && a.ePreservesOrientation() == b.ePreservesOrientation();
}

Plane3 plTilted() { return Plane3(Position3(1, -2, 3), UnitVec3(1, 1, 1), UnitVec3(1, -1, 0)); }

Transform2 tShearedMirror() {
  Transform2 t;
  t.Shear(0.7).Rotate(25.0).ScaleX(3).MirrorAtXAxis().Translate(Vector2(2, -1));
  return t;
}

TEST_F(Transform3Test, DefaultIsIdentity) {
  const Transform3 t;
  EXPECT_EQ(t.rGetMatrix(), Matrix3(1));
  EXPECT_EQ(t.rGetInverse(), Matrix3(1));
  EXPECT_EQ(t.eIsSimilarity(), TRUE);
  EXPECT_EQ(t.ePreservesOrientation(), TRUE);
  EXPECT_EQ(t.bIsIdentity(), TRUE);
  EXPECT_EQ(t.bIsIsometry(), TRUE);
}

TEST_F(Transform3Test, SequencesKeepInverseAndFlags) {
  struct Case {
    const char* pcName;
    std::vector<Step> vSteps;
    XBOOL eSimilarity;
  };
  const Case aCases[] = {
      {"axis rotations",
       {[](Transform3& t) { t.RotateX(30.0); }, [](Transform3& t) { t.RotateY(Angle(-50)); },
        [](Transform3& t) { t.RotateZ(400.0); }, [](Transform3& t) { t.Translate(Vector3(1, 2, 3)); },
        [](Transform3& t) { t.TranslateFromTo(Position3(1, 1, 1), Position3(0, 4, -2)); }},
       TRUE},
      {"directions and axes",
       {[](Transform3& t) { t.RotateOnto(UnitVec3(1, 2, 3), UnitVec3(-1, 0, 2)); },
        [](Transform3& t) { t.RotateOnto(UnitVec3(0, 1, 0), UnitVec3(0, -1, 0)); },
        [](Transform3& t) { t.RotateAboutAxis(UnitVec3(1, -1, 2), Angle(77)); },
        [](Transform3& t) { t.RotateAboutAxis(UnitVec3(0, 0, -1), Angle(10)); }},
       TRUE},
      {"scalings and mirrors",
       {[](Transform3& t) { t.Scale(-2); }, [](Transform3& t) { t.MirrorAtXZPlane(); },
        [](Transform3& t) { t.ScaleZ(3); }, [](Transform3& t) { t.MirrorAtOrigin(); },
        [](Transform3& t) { t.ScaleX(3); }, [](Transform3& t) { t.ScaleY(3); }},
       TRUE},
      {"planes and frames",
       {[](Transform3& t) { t.WorldToPlane(plTilted()); }, [](Transform3& t) { t.RotateZ(15.0); },
        [](Transform3& t) { t.PlaneToWorld(plTilted()); },
        [](Transform3& t) { t.WorldToFrame(Position3(1, 2, 3), UnitVec3(0, 1, 0), UnitVec3(0, 0, 1)); },
        [](Transform3& t) { t.FrameToWorld(Position3(-1, 0, 0), UnitVec3(1, 0, 0), UnitVec3(0, 0, 1)); }},
       TRUE},
      {"2D steps inside a plane",
       {[](Transform3& t) { t.TransformInPlane(plTilted(), tShearedMirror()); },
        [](Transform3& t) { t.RotateX(20.0); }},
       FALSE},
      {"matrices, maps and inversion",
       {[](Transform3& t) { t.Multiply(Matrix3::mScale(2, -1, 0.5) * Matrix3::mRotation(1, 40.0)); },
        [](Transform3& t) {
          t.MapSegment(Position3(0, 0, 0), Position3(1, 0, 0), Position3(1, 1, 1), Position3(1, 3, 1));
        },
        [](Transform3& t) {
          t.MapTetrahedron(Position3(0, 0, 0), Position3(1, 0, 0), Position3(0, 1, 0), Position3(0, 0, 1),
                           Position3(1, 1, 1), Position3(2, 1, 1), Position3(1, 3, 1), Position3(1, 1, 0));
        },
        [](Transform3& t) { t.Invert(); }},
       FALSE},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pcName);
    Transform3 t;
    for (size_t i = 0; i < c.vSteps.size(); ++i) {
      SCOPED_TRACE(i);
      c.vSteps[i](t);
      ExpectConsistent(t);
    }
    EXPECT_EQ(t.eIsSimilarity(), c.eSimilarity);
  }
}

TEST_F(Transform3Test, RefusedStepsChangeNothing) {
  const std::vector<Step> vRefused = {
      [](Transform3& t) { t.Scale(0); },
      [](Transform3& t) { t.ScaleX(-1); },
      [](Transform3& t) { t.ScaleY(0); },
      [](Transform3& t) { t.ScaleZ(-3); },
      [](Transform3& t) { t.Multiply(Matrix3::mScale(1, 1, 0)); },
      [](Transform3& t) { t.RotateOnto(UnitVec3(1, 2, 3), UnitVec3(1, 2, 3)); },
      [](Transform3& t) {
        t.MapTetrahedron(Position3(0, 0, 0), Position3(1, 0, 0), Position3(0, 1, 0), Position3(1, 1, 0),
                         Position3(0, 0, 0), Position3(1, 0, 0), Position3(0, 1, 0), Position3(0, 0, 1));
      },
      [](Transform3& t) {
        t.MapSegment(Position3(1, 1, 1), Position3(1, 1, 1), Position3(0, 0, 0), Position3(1, 0, 0));
      },
  };
  Transform3 t0;
  t0.RotateX(30.0).Translate(Vector3(1, 2, 3)).ScaleZ(2);
  for (size_t i = 0; i < vRefused.size(); ++i) {
    SCOPED_TRACE(i);
    Transform3 t = t0;
    vRefused[i](t);
    EXPECT_TRUE(bSameState(t, t0));
  }
}

TEST_F(Transform3Test, SingularityIsJudgedByMagnitude) {
  Transform3 t;
  t.Multiply(Matrix3::mScale(M_PI, 1, 1));  // determinant π
  EXPECT_NEAR(t.rGetMatrix()._adCoeff[0][0], M_PI, 1e-15);
  ExpectConsistent(t);
}

TEST_F(Transform3Test, OrientationAndSimilarityRules) {
  Transform3 t;
  t.Scale(-1);
  EXPECT_EQ(t.ePreservesOrientation(), FALSE);
  EXPECT_EQ(t.eIsSimilarity(), TRUE);
  const std::vector<Step> vMirrors = {[](Transform3& s) { s.MirrorAtOrigin(); },
                                      [](Transform3& s) { s.MirrorAtXYPlane(); },
                                      [](Transform3& s) { s.MirrorAtXZPlane(); },
                                      [](Transform3& s) { s.MirrorAtYZPlane(); }};
  for (const Step& m : vMirrors) {
    Transform3 s;
    m(s);
    EXPECT_EQ(s.ePreservesOrientation(), FALSE);
    m(s);
    EXPECT_EQ(s.ePreservesOrientation(), TRUE);
    EXPECT_EQ(s.bIsIdentity(), TRUE);
  }
  Transform3 u;
  u.ScaleX(2);
  EXPECT_EQ(u.eIsSimilarity(), FALSE);
  u.PlaneToWorld(Plane3());  // re-tests
  EXPECT_EQ(u.eIsSimilarity(), FALSE);
  u.ScaleY(2);
  u.ScaleZ(2);
  EXPECT_EQ(u.eIsSimilarity(), TRUE);
  // Multiply combines the flags.
  Transform3 a, b;
  a.MirrorAtXYPlane();
  b.MirrorAtYZPlane();
  Transform3 ab(a, b);
  EXPECT_EQ(ab.ePreservesOrientation(), TRUE);
  ExpectNear(ab.rGetMatrix(), a.rGetMatrix() * b.rGetMatrix());
}

TEST_F(Transform3Test, RotationsAgreeWithQuaternions) {
  const UnitVec3 aAxes[] = {UnitVec3(0, 0, 1), UnitVec3(1, 0, 0), UnitVec3(1, 2, -2), UnitVec3(0, -1, 1)};
  for (const UnitVec3& u : aAxes)
    for (double d : {30.0, 90.0, 200.0}) {
      Transform3 t;
      t.RotateAboutAxis(u, Angle(d));
      Matrix3 q(0);
      Quaternion(Vector3(u.x, u.y, u.z), Angle(d)).GetMatrix(q, FALSE);
      ExpectNear(t.rGetMatrix(), q);
    }
  Transform3 a, b;
  a.RotateAboutAxis(UnitVec3(0, 0, 1), Angle(35));
  b.RotateZ(35.0);
  ExpectNear(a.rGetMatrix(), b.rGetMatrix());
}

TEST_F(Transform3Test, RotateOnto) {
  Transform3 t;
  const UnitVec3 from(1, 2, 3), to(-2, 0, 1);
  t.RotateOnto(from, to);
  const Vector3 img = Vector3(from.x, from.y, from.z) * t.rGetMatrix();
  EXPECT_NEAR(img.x, to.x, 1e-12);
  EXPECT_NEAR(img.y, to.y, 1e-12);
  EXPECT_NEAR(img.z, to.z, 1e-12);
  // The common normal stays.
  const Vector3 n = Cross(Vector3(from.x, from.y, from.z), Vector3(to.x, to.y, to.z));
  const Vector3 nImg = n * t.rGetMatrix();
  EXPECT_NEAR((nImg - n).dLength(), 0.0, 1e-12);
  // Opposite directions: a half turn about a perpendicular axis.
  Transform3 h;
  h.RotateOnto(UnitVec3(0, 0, 1), UnitVec3(0, 0, -1));
  ExpectNear(Position3(0, 0, 1) * h.rGetMatrix(), Position3(0, 0, -1));
  ExpectNear(h.rGetMatrix() * h.rGetMatrix(), Matrix3(1));
  EXPECT_NEAR(h.rGetMatrix().dDet(), 1.0, 1e-12);
  EXPECT_EQ(h.ePreservesOrientation(), TRUE);
}

TEST_F(Transform3Test, PlaneMappings) {
  const Plane3 p = plTilted();
  Transform3 t;
  t.WorldToPlane(p).PlaneToWorld(p);
  EXPECT_TRUE(bNearIdentity(t.rGetMatrix()));
  // World to plane gives the plane coordinates.
  Transform3 w;
  w.WorldToPlane(p);
  const Position3 x(4, 0, 1);
  const Position3 c = x * w.rGetMatrix();
  EXPECT_NEAR(c.x, p.p2ToPlane(x).x, 1e-12);
  EXPECT_NEAR(c.y, p.p2ToPlane(x).y, 1e-12);
  // Plane to plane: origin onto origin, x direction onto x direction.
  const Plane3 q(Position3(5, 5, 0), UnitVec3(0, 0, 1), UnitVec3(0, 1, 0));
  const Transform3 pq(p, q);
  ExpectNear(p.pGetOrigin() * pq.rGetMatrix(), q.pGetOrigin());
  const Vector3 vx = Vector3(p.uGetXDir().x, p.uGetXDir().y, p.uGetXDir().z) * pq.rGetMatrix();
  EXPECT_NEAR(vx.y, 1.0, 1e-12);
  EXPECT_EQ(pq.eIsSimilarity(), TRUE);
  EXPECT_EQ(pq.ePreservesOrientation(), TRUE);
  ExpectConsistent(pq);
}

TEST_F(Transform3Test, Transform2InsideAPlane) {
  const Plane3 p = plTilted();
  Transform2 t2;
  t2.MirrorAtXAxis().Translate(Vector2(1, 1));
  const Transform3 m(p, t2);
  EXPECT_EQ(m.ePreservesOrientation(), FALSE);
  ExpectConsistent(m);
  // A point of the plane moves as its plane coordinates do.
  const Position2 c(2, 3);
  ExpectNear(p.p3ToSpace(c) * m.rGetMatrix(), p.p3ToSpace(c * t2.rGetMatrix()));
  // A non-similarity: forward and inverse still match, off the plane too.
  const Transform3 s(p, tShearedMirror());
  EXPECT_EQ(s.eIsSimilarity(), FALSE);
  ExpectConsistent(s);
  Transform3 u;
  u.TransformInPlane(p, tShearedMirror());
  EXPECT_TRUE(bSameState(u, s));
}

TEST_F(Transform3Test, MapSegmentAndTetrahedron) {
  Transform3 t;
  const Position3 p0(1, 0, 0), p1(1, 2, 0), q0(0, 0, 5), q1(3, 0, 9);
  t.MapSegment(p0, p1, q0, q1);
  ExpectNear(p0 * t.rGetMatrix(), q0);
  ExpectNear(p1 * t.rGetMatrix(), q1);
  EXPECT_EQ(t.eIsSimilarity(), TRUE);

  const Position3 b[4] = {{1, 1, 1}, {3, 1, 2}, {1, 4, 1}, {0, 0, 3}};
  Transform3 u;
  u.MapTetrahedron(Position3(0, 0, 0), Position3(1, 0, 0), Position3(0, 1, 0), Position3(0, 0, 1), b[0], b[1],
                   b[2], b[3]);
  ExpectNear(Position3(0, 0, 0) * u.rGetMatrix(), b[0]);
  ExpectNear(Position3(1, 0, 0) * u.rGetMatrix(), b[1]);
  ExpectNear(Position3(0, 1, 0) * u.rGetMatrix(), b[2]);
  ExpectNear(Position3(0, 0, 1) * u.rGetMatrix(), b[3]);
  // Any four points onto any four points.
  const Position3 a[4] = {{2, 0, 1}, {2, 1, 1}, {-1, 0, 1}, {2, 0, 4}};
  Transform3 v;
  v.MapTetrahedron(a[0], a[1], a[2], a[3], b[0], b[1], b[2], b[3]);
  for (int i = 0; i < 4; ++i) ExpectNear(a[i] * v.rGetMatrix(), b[i]);
  ExpectConsistent(v);
}

TEST_F(Transform3Test, Queries) {
  Transform3 t;
  t.Translate(Vector3(1, 2, 3));
  EXPECT_EQ(t.bIsTranslation(), TRUE);
  EXPECT_EQ(t.bIsIdentity(), FALSE);
  EXPECT_EQ(t.bIsIsometry(), TRUE);
  t.RotateY(10.0);
  EXPECT_EQ(t.bIsTranslation(), FALSE);
  t.Scale(3);
  EXPECT_EQ(t.bIsIsometry(), FALSE);
}

TEST_F(Transform3Test, StoredFormsRecomputeFlags) {
  Transform3 t;
  t.RotateX(30.0).MirrorAtYZPlane().ScaleZ(2);
  BMStream out;
  out << t;
  const Bytes b(out.pbData(), out.pbData() + out.w4Size());
  ASSERT_EQ(b.size(), 128u + 128u + 8u);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 8), (Bytes{0xBF, 0xF0, 0, 0, 0, 0, 0, 0}));  // m00 = −1
  EXPECT_EQ(Bytes(b.end() - 8, b.end()), (Bytes{0, 0, 0, 0, 0, 0, 0, 0}));
  Bytes bad = b;
  bad[bad.size() - 1] = 1;
  bad[bad.size() - 5] = 1;
  BMStream in(bad.data(), static_cast<uint32_t>(bad.size()));
  Transform3 r;
  in >> r;
  EXPECT_TRUE(bSameState(r, t));

  ASStream tout;
  tout.SetPrecision(17);
  tout << t;
  std::string s = tout.pcText();
  ASSERT_EQ(s.substr(s.size() - 12), "FALSE\nFALSE\n");
  s.replace(s.size() - 12, 12, "TRUE\nTRUE\n");
  ASStream tin(s.c_str());
  Transform3 rt;
  tin >> rt;
  EXPECT_EQ(rt.eIsSimilarity(), FALSE);
  EXPECT_EQ(rt.ePreservesOrientation(), FALSE);
  ExpectNear(rt.rGetMatrix(), t.rGetMatrix(), 1e-6);
}

TEST_F(Transform3Test, DefaultInstanceLifecycleAndMisuse) {
  Transform3::InitDefaults();
  ASSERT_NE(Transform3::pGetDefault(), nullptr);
  EXPECT_EQ(Transform3::pGetDefault()->bIsIdentity(), TRUE);
  Transform3::ExitDefaults();
  EXPECT_EQ(Transform3::pGetDefault(), nullptr);
  EXPECT_TRUE(rApp().vErrors.empty());

  rApp().bErrorContinue = true;
  Transform3::InitDefaults();
  Transform3* pOld = Transform3::pGetDefault();
  Transform3::InitDefaults();
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_EQ(rApp().vErrors[0].sModule, "Transform3");
  EXPECT_EQ(rApp().vErrors[0].iLine, 231);
  EXPECT_EQ(rApp().vErrors[0].sText, std::string(ErrInternalIllegal.pcMsg()) +
                                         " : Transform3::InitDefaults: \tFATAL - bad pre-initialization values\n");
  EXPECT_NE(Transform3::pGetDefault(), pOld);
  Transform3::ExitDefaults();
  rApp().vErrors.clear();
  Transform3::ExitDefaults();
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_EQ(rApp().vErrors[0].iLine, 241);
  EXPECT_EQ(rApp().vErrors[0].sText, std::string(ErrInternalIllegal.pcMsg()) +
                                         " : XTransform3::InitDefaults: \tFATAL - bad post-initialization values\n");
  delete pOld;
}

TEST_F(Transform3Test, GeometryStartUpOrder) {
  // The geometry module's start-up runs the 2D defaults, then the 3D ones;
  // its shut-down the exits in the same order.
  Transform2::InitDefaults();
  Transform3::InitDefaults();
  EXPECT_NE(Transform2::pGetDefault(), nullptr);
  EXPECT_NE(Transform3::pGetDefault(), nullptr);
  Transform2::ExitDefaults();
  Transform3::ExitDefaults();
  EXPECT_EQ(Transform2::pGetDefault(), nullptr);
  EXPECT_EQ(Transform3::pGetDefault(), nullptr);
  EXPECT_TRUE(rApp().vErrors.empty());
}

}  // namespace
