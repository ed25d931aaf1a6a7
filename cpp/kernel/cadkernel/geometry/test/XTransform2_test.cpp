// Logged 2D transformations: the appended steps, the point-pair forms, the
// flags and queries, inversion and composition, undo images, the identity
// instance and the stored forms.
#include "kernel/cadkernel/geometry/XTransform2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "kernel/cadkernel/geometry/test/GeoTestSupport.h"
#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/MStream.h"

namespace {

void ExpectNear(const Position2& a, const Position2& b, double dTol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, dTol);
  EXPECT_NEAR(a.y, b.y, dTol);
}

class XTransform2Test : public GeoTest {};

TEST_F(XTransform2Test, StepsAreAppendedAfterEarlierOnes) {
  struct Case {
    const char* pcName;
    std::function<void(XTransform2&)> fnSteps;
    Position2 sIn, sOut;
    int iOrientation, iSimilarity;
  };
  const Case aCases[] = {
      {"identity", [](XTransform2&) {}, Position2(3, 4), Position2(3, 4), 1, 1},
      {"translate", [](XTransform2& t) { t.Translate(Vector2(1, -2)); }, Position2(3, 4), Position2(4, 2), 1, 1},
      {"rotate 90", [](XTransform2& t) { t.Rotate(90.0); }, Position2(1, 0), Position2(0, 1), 1, 1},
      {"rotate rel -90", [](XTransform2& t) { t.RotateRel(AngleRel(-90.0)); }, Position2(1, 0), Position2(0, -1), 1, 1},
      {"rotate by direction", [](XTransform2& t) { t.RotateDir(Vector2(0, 5)); }, Position2(2, 0), Position2(0, 2), 1, 1},
      {"scale", [](XTransform2& t) { t.Scale(2.0); }, Position2(3, 4), Position2(6, 8), 1, 1},
      {"scale 0 and -1 ignored", [](XTransform2& t) { t.Scale(0.0); t.Scale(-1.0); t.ScaleX(-2.0); t.ScaleY(0.0); },
       Position2(3, 4), Position2(3, 4), 1, 1},
      {"scale x", [](XTransform2& t) { t.ScaleX(3.0); }, Position2(3, 4), Position2(9, 4), 1, 0},
      {"scale y", [](XTransform2& t) { t.ScaleY(0.5); }, Position2(3, 4), Position2(3, 2), 1, 0},
      {"mirror at x axis", [](XTransform2& t) { t.MirrorAtXAxis(); }, Position2(3, 4), Position2(3, -4), 0, 1},
      {"flip x", [](XTransform2& t) { t.FlipX(); }, Position2(3, 4), Position2(-3, 4), 0, 1},
      {"two mirrors", [](XTransform2& t) { t.FlipX(); t.FlipY(); }, Position2(3, 4), Position2(-3, -4), 1, 1},
      {"translate then rotate", [](XTransform2& t) { t.Translate(Vector2(1, 0)); t.Rotate(90.0); }, Position2(0, 0),
       Position2(0, 1), 1, 1},
      {"rotate then translate", [](XTransform2& t) { t.Rotate(90.0); t.Translate(Vector2(1, 0)); }, Position2(0, 0),
       Position2(1, 0), 1, 1},
      {"translate from to", [](XTransform2& t) { t.TranslateFromTo(Position2(1, 1), Position2(4, 5)); },
       Position2(0, 0), Position2(3, 4), 1, 1},
      {"similarity about a centre", [](XTransform2& t) { t.SimilarityFromTo(Position2(1, 1), Position2(2, 1), Position2(1, 3)); },
       Position2(2, 1), Position2(1, 3), 1, 1},
      {"similarity from the centre: nothing",
       [](XTransform2& t) { t.SimilarityFromTo(Position2(1, 1), Position2(1, 1), Position2(5, 5)); }, Position2(7, 7),
       Position2(7, 7), 1, 1},
  };
  for (const Case& c : aCases) {
    XTransform2 t;
    c.fnSteps(t);
    ExpectNear(t.sMap(c.sIn), c.sOut);
    ExpectNear(t.sMapInverse(c.sOut), c.sIn);
    EXPECT_EQ(t.ePreservesOrientation(), c.iOrientation) << c.pcName;
    EXPECT_EQ(t.eIsSimilarity(), c.iSimilarity) << c.pcName;
  }
}

TEST_F(XTransform2Test, SimilarityAboutACentreKeepsTheCentre) {
  XTransform2 t;
  const Position2 c(2, -1);
  t.SimilarityFromTo(c, Position2(5, -1), Position2(2, 5));  // turn 90, scale 2
  ExpectNear(t.sMap(c), c);
  ExpectNear(t.sMap(Position2(5, -1)), Position2(2, 5));
  ExpectNear(t.sMap(Position2(2, 0)), Position2(0, -1));
}

TEST_F(XTransform2Test, PointPairForms) {
  // Two points: a similarity carrying both pairs.
  const Position2 o1(1, 1), o2(3, 1), n1(-2, 0), n2(-2, 4);
  XTransform2 t2(o1, o2, n1, n2);
  ExpectNear(t2.sMap(o1), n1);
  ExpectNear(t2.sMap(o2), n2);
  EXPECT_TRUE(t2.bIsSimilarity());
  // Coinciding points: the translation of the first pair, and 1.
  XTransform2 tDeg;
  EXPECT_EQ(tDeg.SetTwoPoints(o1, o1, n1, n2), 1);
  ExpectNear(tDeg.sMap(Position2(5, 5)), Position2(2, 4));
  // Three points: the affine map of the triangles (here a shear).
  const Position2 p0(0, 0), p1(1, 0), p2(0, 1), q0(1, 1), q1(2, 1), q2(3, 2);
  XTransform2 t3(p0, p1, p2, q0, q1, q2);
  ExpectNear(t3.sMap(p0), q0);
  ExpectNear(t3.sMap(p1), q1);
  ExpectNear(t3.sMap(p2), q2);
  EXPECT_FALSE(t3.bIsSimilarity());
  // Points on one line are refused and leave the transformation as it was.
  GeoWarnings w;
  XTransform2 t(t2);
  EXPECT_EQ(t.SetThreePoints(p0, p1, Position2(2, 0), q0, q1, q2), 1);
  EXPECT_EQ(t.IsEqual(&t2), 1);
  EXPECT_EQ(w.Count(), 1u);
}

TEST_F(XTransform2Test, InvertMultiplyAndQueries) {
  XTransform2 t;
  t.Rotate(30.0);
  t.Scale(3.0);
  t.Translate(Vector2(5, 6));
  XTransform2 inv(t);
  inv.Invert();
  XTransform2 both(t);
  both.Multiply(inv);
  EXPECT_TRUE(both.bIsIdentity());
  both.Multiply(both);  // with itself
  EXPECT_TRUE(both.bIsIdentity());
  EXPECT_EQ(t.sTranslationPoint(), t.sMap(Position2(0, 0)));
  // Pure translations.
  struct Case {
    std::function<void(XTransform2&)> fnSteps;
    bool bTranslation;
  };
  const Case aCases[] = {
      {[](XTransform2& x) { x.Translate(Vector2(4, 4)); }, true},
      {[](XTransform2& x) { x.Rotate(1e-3); }, false},
      {[](XTransform2& x) { x.Scale(1.5); }, false},
      {[](XTransform2& x) { x.FlipX(); }, false},
      {[](XTransform2& x) { x.Rotate(90); x.Rotate(-90); x.Translate(Vector2(1, 0)); }, true},
  };
  for (const Case& c : aCases) {
    XTransform2 x;
    c.fnSteps(x);
    EXPECT_EQ(x.bIsTranslation(), c.bTranslation);
  }
  // A singular matrix changes nothing.
  XTransform2 s(t);
  s.Multiply(Matrix2::mScale(1.0, 0.0));
  EXPECT_EQ(s.IsEqual(&t), 1);
  s.Reset();
  EXPECT_TRUE(s.bIsIdentity());
}

TEST_F(XTransform2Test, EveryChangeIsLoggedAndUndone) {
  GeoUndoRecorder rec;
  XTransform2* p = new XTransform2();
  p->Translate(Vector2(1, 2));
  const XTransform2 saved(*p);
  rec.Forget(const_cast<XTransform2*>(&saved));
  const std::vector<std::function<void(XTransform2&)>> vSteps = {
      [](XTransform2& t) { t.Rotate(45.0); },       [](XTransform2& t) { t.Scale(2.0); },
      [](XTransform2& t) { t.MirrorAtYAxis(); },     [](XTransform2& t) { t.Invert(); },
      [](XTransform2& t) { t.Reset(); },             [](XTransform2& t) { t.Assign(Transform2()); },
      [](XTransform2& t) { t.SetTwoPoints(Position2(0, 0), Position2(1, 0), Position2(2, 2), Position2(2, 5)); },
  };
  for (const auto& fn : vSteps) {
    rec.Mark();
    fn(*p);
    EXPECT_EQ(rec.iChanges, 1);
    rec.Restore();
    EXPECT_EQ(p->rGetMatrix(), saved.rGetMatrix());
    EXPECT_EQ(p->rGetInverse(), saved.rGetInverse());
  }
  // An ignored step records nothing.
  rec.Mark();
  p->Scale(-1.0);
  EXPECT_EQ(rec.iChanges, 0);
  rec.Finish();
  delete p;
}

TEST_F(XTransform2Test, IdentityInstanceLivesBetweenInitAndExit) {
  EXPECT_EQ(XTransform2::pIdentity(), nullptr);
  XTransform2::InitDefaults();
  ASSERT_NE(XTransform2::pIdentity(), nullptr);
  EXPECT_TRUE(XTransform2::pIdentity()->bIsIdentity());
  EXPECT_FALSE(XTransform2::pIdentity()->bLogged());
  XTransform2 t;
  t.Scale(4.0);
  t.Assign(*XTransform2::pIdentity());
  EXPECT_TRUE(t.bIsIdentity());
  XTransform2::ExitDefaults();
  EXPECT_EQ(XTransform2::pIdentity(), nullptr);
}

class XTransform2StreamTest : public XTransform2Test, public ::testing::WithParamInterface<StreamForm> {};

TEST_P(XTransform2StreamTest, RecordsKeepMatricesExactlyAndRederiveFlags) {
  XTransform2 a;
  a.Rotate(1.0 / 3.0);
  a.Translate(Vector2(0.1, -1e-9));
  XTransform2 b;
  b.ScaleX(0.7);
  b.FlipY();
  const std::vector<XObject*> v = RoundTrip(GetParam(), sPath("t2.txt"), {&a, &b}, XTransform2::ClassObj());
  for (size_t i = 0; i < 2; ++i) {
    const XTransform2* pOrig = XTransform2::CastDown(i == 0 ? &a : &b);
    const XTransform2* pRead = XTransform2::CastDown(v[i]);
    EXPECT_EQ(pRead->rGetMatrix(), pOrig->rGetMatrix()) << pcFormName(GetParam());
    EXPECT_EQ(pRead->rGetInverse(), pOrig->rGetInverse());
    EXPECT_EQ(pRead->eIsSimilarity(), pOrig->eIsSimilarity());
    EXPECT_EQ(pRead->ePreservesOrientation(), pOrig->ePreservesOrientation());
  }
  for (XObject* p : v) DeleteIfAllowed(p);
}

INSTANTIATE_TEST_SUITE_P(Forms, XTransform2StreamTest, ::testing::Values(StreamForm::TEXT, StreamForm::BINARY),
                         [](const auto& info) { return std::string(pcFormName(info.param)); });

TEST_F(XTransform2Test, InlineFormsRoundTrip) {
  XTransform2 a;
  a.Rotate(10.0 / 7.0);
  a.ScaleY(2.0);
  ASStream text;
  a.StoreInline(text);
  XTransform2 fromText;
  ASStream textIn(text.pcText());
  fromText.ReadInline(textIn);
  EXPECT_EQ(fromText.rGetMatrix(), a.rGetMatrix());
  EXPECT_EQ(fromText.rGetInverse(), a.rGetInverse());
  BMStream bin;
  a.StoreInline(bin);
  EXPECT_EQ(bin.w4Size(), 2u * 9u * 8u + 2u * 4u);
  XTransform2 fromBin;
  BMStream binIn;
  binIn.SetData(bin.pbData(), bin.w4Size());
  fromBin.ReadInline(binIn);
  EXPECT_EQ(fromBin.rGetMatrix(), a.rGetMatrix());
}

}  // namespace
