// Tests of the 2D transformation: forward·inverse stays the identity and the
// similarity and orientation flags stay right over sequences of steps;
// refused steps change nothing; the frame, triangle and segment maps carry
// their points; the stored forms recompute the flags; the default instance.
#include "kernel/syskernel/arithmetic/Transform2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kernel/syskernel/arithmetic/Resolution.h"
#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/MStream.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XError.h"
#include "tests/support/TestApplic.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Step = std::function<void(Transform2&)>;

class Transform2Test : public kalvtest::KalvTest {
 protected:
  void TearDown() override {
    if (Transform2::pGetDefault()) Transform2::ExitDefaults();
    KalvTest::TearDown();
  }
};

void ExpectNear(const Position2& a, const Position2& b, double dTol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, dTol);
  EXPECT_NEAR(a.y, b.y, dTol);
}

bool bNearIdentity(const Matrix2& m, double dTol = 1e-9) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (std::fabs(m._adCoeff[i][j] - (i == j ? 1.0 : 0.0)) > dTol) return false;
  return true;
}

// Forward·inverse is the identity and the orientation flag follows the sign
// of the determinant.
void ExpectConsistent(const Transform2& t) {
  EXPECT_TRUE(bNearIdentity(t.rGetMatrix() * t.rGetInverse()));
  EXPECT_EQ(t.ePreservesOrientation(), t.rGetMatrix().dDet() >= 0 ? TRUE : FALSE);
}

bool bSameState(const Transform2& a, const Transform2& b) {
  return a.rGetMatrix() == b.rGetMatrix() && a.rGetInverse() == b.rGetInverse() &&
         a.eIsSimilarity() == b.eIsSimilarity() && a.ePreservesOrientation() == b.ePreservesOrientation();
}

Transform2 tMirrored() {
  Transform2 t;
  t.Rotate(20.0).MirrorAtYAxis().Translate(Vector2(1, 2));
  return t;
}

TEST_F(Transform2Test, DefaultIsIdentity) {
  const Transform2 t;
  EXPECT_EQ(t.rGetMatrix(), Matrix2(1));
  EXPECT_EQ(t.rGetInverse(), Matrix2(1));
  EXPECT_EQ(t.eIsSimilarity(), TRUE);
  EXPECT_EQ(t.ePreservesOrientation(), TRUE);
  EXPECT_EQ(t.bIsIdentity(), TRUE);
  EXPECT_EQ(t.bIsTranslation(), TRUE);
  EXPECT_EQ(t.bIsIsometry(), TRUE);
}

TEST_F(Transform2Test, SequencesKeepInverseAndFlags) {
  struct Case {
    const char* pcName;
    std::vector<Step> vSteps;
    XBOOL eSimilarity;
  };
  const Case aCases[] = {
      {"rotate translate scale",
       {[](Transform2& t) { t.Rotate(33.0); }, [](Transform2& t) { t.Translate(Vector2(4, -2)); },
        [](Transform2& t) { t.Scale(2.5); }, [](Transform2& t) { t.Rotate(AngleRel(-400)); },
        [](Transform2& t) { t.Rotate(Angle(200)); }},
       TRUE},
      {"mirrors and half turns",
       {[](Transform2& t) { t.MirrorAtXAxis(); }, [](Transform2& t) { t.MirrorPoint(Position2(3, 1)); },
        [](Transform2& t) { t.MirrorAtYAxis(); }, [](Transform2& t) { t.MirrorAtXAxis(); },
        [](Transform2& t) { t.TranslateFromTo(Position2(1, 1), Position2(-2, 5)); }},
       TRUE},
      {"non-uniform then uniform again",
       {[](Transform2& t) { t.ScaleX(2); }, [](Transform2& t) { t.Rotate(45.0); },
        [](Transform2& t) { t.ScaleY(2); }},
       FALSE},
      {"shear",
       {[](Transform2& t) { t.Shear(0.5); }, [](Transform2& t) { t.Rotate(10.0); },
        [](Transform2& t) { t.MirrorAtYAxis(); }},
       FALSE},
      {"matrix steps",
       {[](Transform2& t) { t.Multiply(Matrix2::mScale(2, -3) * Matrix2::mTranslation(1, 1)); },
        [](Transform2& t) { t.Multiply(tMirrored()); }, [](Transform2& t) { t.Invert(); }},
       FALSE},
      {"segment and triangle maps",
       {[](Transform2& t) { t.MapSegment(Position2(0, 0), Position2(1, 1), Position2(2, 2), Position2(2, 5)); },
        [](Transform2& t) { t.RotateScale(Position2(1, 0), Position2(2, 0), Position2(1, 3)); }},
       TRUE},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pcName);
    Transform2 t;
    for (const Step& s : c.vSteps) {
      s(t);
      ExpectConsistent(t);
    }
    EXPECT_EQ(t.eIsSimilarity(), c.eSimilarity);
  }
}

TEST_F(Transform2Test, RefusedStepsChangeNothing) {
  const std::vector<Step> vRefused = {
      [](Transform2& t) { t.Scale(0); },
      [](Transform2& t) { t.Scale(-2); },
      [](Transform2& t) { t.ScaleX(0); },
      [](Transform2& t) { t.ScaleY(-1); },
      [](Transform2& t) { t.Multiply(Matrix2::mScale(1, 0)); },
      [](Transform2& t) { t.Multiply(Matrix2::mScale(1e-12, 1)); },
      [](Transform2& t) { t.MapSegment(Position2(1, 1), Position2(1, 1), Position2(0, 0), Position2(1, 0)); },
      [](Transform2& t) {
        t.MapFrame(Position2(0, 0), Position2(1, 0), Position2(2, 0), Position2(0, 0), Position2(1, 0),
                   Position2(0, 1));
      },
      [](Transform2& t) {
        t.MapFrame(Position2(0, 0), Position2(1, 0), Position2(0, 1), Position2(0, 0), Position2(0, 0),
                   Position2(0, 1));
      },
  };
  Transform2 t0;
  t0.Rotate(30.0).Translate(Vector2(1, 2)).ScaleX(3);
  for (size_t i = 0; i < vRefused.size(); ++i) {
    SCOPED_TRACE(i);
    Transform2 t = t0;
    vRefused[i](t);
    EXPECT_TRUE(bSameState(t, t0));
  }
}

TEST_F(Transform2Test, NeutralStepsKeepFlags) {
  Transform2 t;
  t.ScaleX(2);
  t.ScaleX(1);
  t.Shear(0);
  EXPECT_EQ(t.eIsSimilarity(), FALSE);  // not re-tested by neutral steps
  Transform2 s;
  s.ScaleX(2);
  EXPECT_EQ(s.eIsSimilarity(), FALSE);
  s.ScaleY(2);
  EXPECT_EQ(s.eIsSimilarity(), TRUE);  // re-tested
}

TEST_F(Transform2Test, SingularityIsJudgedByMagnitude) {
  // A determinant of π is a perfectly good one.
  Transform2 t;
  t.Multiply(Matrix2::mScale(M_PI, 1));
  EXPECT_NEAR(t.rGetMatrix()._adCoeff[0][0], M_PI, 1e-15);
  ExpectConsistent(t);
  Transform2 m;
  m.Multiply(Matrix2::mScale(-1, 1));
  EXPECT_EQ(m.ePreservesOrientation(), FALSE);
  EXPECT_EQ(m.eIsSimilarity(), TRUE);
}

TEST_F(Transform2Test, OrientationRules) {
  Transform2 t;
  t.MirrorAtXAxis();
  EXPECT_EQ(t.ePreservesOrientation(), FALSE);
  t.MirrorAtXAxis();
  EXPECT_EQ(t.ePreservesOrientation(), TRUE);
  t.MirrorPoint(Position2(2, 2));
  EXPECT_EQ(t.ePreservesOrientation(), TRUE);
  ExpectNear(Position2(3, 5) * t.rGetMatrix(), Position2(1, -1));
  Transform2 a = tMirrored(), b = tMirrored();
  a.Multiply(b);
  EXPECT_EQ(a.ePreservesOrientation(), TRUE);
  Transform2 c;
  c.Multiply(tMirrored());
  EXPECT_EQ(c.ePreservesOrientation(), FALSE);
  // Multiply with itself.
  Transform2 d = tMirrored();
  d.Multiply(d);
  EXPECT_EQ(d.ePreservesOrientation(), TRUE);
  ExpectConsistent(d);
}

TEST_F(Transform2Test, InvertSwapsTheMatrices) {
  Transform2 t;
  t.Rotate(30.0).Translate(Vector2(5, 7)).ScaleY(2);
  const Transform2 t0 = t;
  t.Invert();
  EXPECT_EQ(t.rGetMatrix(), t0.rGetInverse());
  ExpectNear(Position2(1, 2) * t0.rGetMatrix() * t.rGetMatrix(), Position2(1, 2));
  t.Invert();
  EXPECT_TRUE(bSameState(t, t0));
}

TEST_F(Transform2Test, MapFrameCarriesThePoints) {
  struct Case {
    Position2 ap[3], aq[3];
    XBOOL eOrientation;
  };
  const Case aCases[] = {
      {{{0, 0}, {1, 0}, {0, 1}}, {{5, 5}, {5, 7}, {2, 5}}, TRUE},
      {{{1, 1}, {3, 2}, {0, 4}}, {{-1, 0}, {2, 2}, {1, 5}}, TRUE},      // not perpendicular
      {{{0, 0}, {1, 0}, {0, 1}}, {{0, 0}, {1, 0}, {0, -1}}, FALSE},     // opposite senses: one mirror
      {{{0, 0}, {2, 1}, {-1, 3}}, {{4, 4}, {1, 4}, {5, 7}}, FALSE},
      {{{0, 0}, {0, 1}, {1, 0}}, {{1, 1}, {2, 3}, {4, 1}}, TRUE},   // both clockwise
  };
  for (const Case& c : aCases) {
    Transform2 t;
    t.MapFrame(c.ap[0], c.ap[1], c.ap[2], c.aq[0], c.aq[1], c.aq[2]);
    for (int i = 0; i < 3; ++i) ExpectNear(c.ap[i] * t.rGetMatrix(), c.aq[i]);
    EXPECT_EQ(t.ePreservesOrientation(), c.eOrientation);
    ExpectConsistent(t);
  }
}

TEST_F(Transform2Test, MapTriangleAndSegment) {
  // Same senses: a similarity carrying p0 onto q0 and p1 onto q1.
  Transform2 t;
  t.MapTriangle(Position2(0, 0), Position2(1, 0), Position2(0, 1), Position2(1, 1), Position2(1, 3),
                Position2(0, 1));
  ExpectNear(Position2(0, 0) * t.rGetMatrix(), Position2(1, 1));
  ExpectNear(Position2(1, 0) * t.rGetMatrix(), Position2(1, 3));
  EXPECT_EQ(t.ePreservesOrientation(), TRUE);
  EXPECT_EQ(t.eIsSimilarity(), TRUE);
  // Opposite senses: one mirror.
  Transform2 m;
  const Position2 p0(1, 2), p1(3, 3), p2(1, 5), q0(-1, 0), q1(-1, 4), q2(3, 0);
  m.MapTriangle(p0, p1, p2, q0, q1, q2);
  EXPECT_EQ(m.ePreservesOrientation(), FALSE);
  ExpectNear(p0 * m.rGetMatrix(), q0);
  ExpectNear(p1 * m.rGetMatrix(), q1);
  ExpectConsistent(m);
  // On a transformation that is not the identity the steps act on the
  // points as it has left them.
  Transform2 s;
  s.Translate(Vector2(10, 0));
  s.MapTriangle(p0, p1, p2, q0, q1, q2);
  ExpectNear((p0 - Vector2(10, 0)) * s.rGetMatrix(), q0);
  ExpectNear((p1 - Vector2(10, 0)) * s.rGetMatrix(), q1);

  Transform2 r;
  r.RotateScale(Position2(1, 1), Position2(2, 1), Position2(1, 4));
  ExpectNear(Position2(1, 1) * r.rGetMatrix(), Position2(1, 1));
  ExpectNear(Position2(2, 1) * r.rGetMatrix(), Position2(1, 4));
}

TEST_F(Transform2Test, Queries) {
  Transform2 t;
  t.Rotate(30.0);
  EXPECT_NEAR(t.RotationAngle().dGet(), 30.0, 1e-9);
  EXPECT_EQ(t.bIsIsometry(), TRUE);
  EXPECT_EQ(t.bIsTranslation(), FALSE);
  t.Translate(Vector2(3, 4)).Rotate(-30.0);
  EXPECT_EQ(t.bIsTranslation(), TRUE);
  EXPECT_EQ(t.bIsIdentity(), FALSE);
  t.Scale(2);
  EXPECT_EQ(t.bIsIsometry(), FALSE);
  EXPECT_EQ(t.eIsSimilarity(), TRUE);
  Transform2 r;
  r.Rotate(250.0);
  EXPECT_NEAR(r.RotationAngle().dGet(), 250.0, 1e-9);
  EXPECT_EQ(tMirrored().RotationAngle().dGet(), 0.0);
  Transform2 n;
  n.Rotate(30.0).ScaleX(2);
  EXPECT_EQ(n.RotationAngle().dGet(), 0.0);
}

TEST_F(Transform2Test, TextFormRecomputesFlags) {
  Transform2 t;
  t.Rotate(30.0).MirrorAtXAxis().Translate(Vector2(1, 2));
  ASStream out;
  out.SetPrecision(17);
  out << t;
  std::string s = out.pcText();
  // The last two lines are the flags.
  const size_t n = s.size();
  ASSERT_GE(n, 11u);
  EXPECT_EQ(s.substr(n - 11), "TRUE\nFALSE\n");
  // Stored flags that are wrong are recomputed.
  s.replace(n - 11, 11, "FALSE\nTRUE\n");
  ASStream in(s.c_str());
  Transform2 r;
  in >> r;
  EXPECT_EQ(r.eIsSimilarity(), TRUE);
  EXPECT_EQ(r.ePreservesOrientation(), FALSE);
  ExpectNear(Position2(1, 1) * r.rGetMatrix(), Position2(1, 1) * t.rGetMatrix(), 1e-6);
}

TEST_F(Transform2Test, BinaryFormByteForByte) {
  Transform2 t;
  t.Translate(Vector2(2, 0));
  BMStream out;
  out << t;
  const Bytes b(out.pbData(), out.pbData() + out.w4Size());
  ASSERT_EQ(b.size(), 72u + 72u + 8u);
  // m20 = 2 (seventh double of the forward matrix), −2 in the inverse.
  EXPECT_EQ(Bytes(b.begin() + 48, b.begin() + 56), (Bytes{0x40, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Bytes(b.begin() + 72 + 48, b.begin() + 72 + 56), (Bytes{0xC0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Bytes(b.end() - 8, b.end()), (Bytes{0, 0, 0, 1, 0, 0, 0, 1}));
  // Wrong stored flags are recomputed.
  Bytes bad = b;
  bad[bad.size() - 5] = 0;
  bad[bad.size() - 1] = 0;
  BMStream in(bad.data(), static_cast<uint32_t>(bad.size()));
  Transform2 r;
  r.Rotate(10.0);
  in >> r;
  EXPECT_TRUE(bSameState(r, t));
}

TEST_F(Transform2Test, DefaultInstanceLifecycle) {
  EXPECT_EQ(Transform2::pGetDefault(), nullptr);
  Transform2::InitDefaults();
  Transform2* p = Transform2::pGetDefault();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->bIsIdentity(), TRUE);
  EXPECT_TRUE(rApp().vErrors.empty());
  Transform2::ExitDefaults();
  EXPECT_EQ(Transform2::pGetDefault(), nullptr);
}

TEST_F(Transform2Test, DefaultInstanceMisuseIsReported) {
  rApp().bErrorContinue = true;
  Transform2::InitDefaults();
  Transform2* pOld = Transform2::pGetDefault();
  Transform2::InitDefaults();
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_EQ(rApp().vErrors[0].sModule, "Transform2");
  EXPECT_EQ(rApp().vErrors[0].iLine, 117);
  EXPECT_EQ(rApp().vErrors[0].sText, std::string(ErrInternalIllegal.pcMsg()) +
                                         " : Transform2::InitDefaults: \tFATAL - bad pre-initialization values\n");
  EXPECT_TRUE(rApp().vErrors[0].bFatal);
  EXPECT_NE(Transform2::pGetDefault(), nullptr);
  EXPECT_EQ(pOld->bIsIdentity(), TRUE);  // the old instance stays valid
  Transform2::ExitDefaults();
  rApp().vErrors.clear();
  Transform2::ExitDefaults();
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_EQ(rApp().vErrors[0].iLine, 127);
  EXPECT_EQ(rApp().vErrors[0].sText, std::string(ErrInternalIllegal.pcMsg()) +
                                         " : Transform2::InitDefaults: \tFATAL - bad post-initialization values\n");
  EXPECT_EQ(Transform2::pGetDefault(), nullptr);
  delete pOld;
}

}  // namespace
