// View parameters and cameras: setters and their refusals, standard views and
// turns, the world/view maps and projections, and the stored forms.
#include "kernel/cadkernel/geometry/ViewBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "kernel/cadkernel/geometry/CamBase.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/FStream.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "tests/support/TestApplic.h"

namespace {

using kalvtest::KalvTest;

constexpr double EPS = 1e-12;

::testing::AssertionResult Near3(const char* pcA, const char* pcB, const auto& a, const auto& b) {
  if (std::fabs(a.x - b.x) <= 1e-9 && std::fabs(a.y - b.y) <= 1e-9 && std::fabs(a.z - b.z) <= 1e-9) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << pcA << " = (" << a.x << ", " << a.y << ", " << a.z << ") but " << pcB
                                       << " = (" << b.x << ", " << b.y << ", " << b.z << ")";
}
#define EXPECT_NEAR3(a, b) EXPECT_PRED_FORMAT2(Near3, a, b)

UnitVec3 U(double x, double y, double z) { return UnitVec3(x, y, z); }

// The frame of a view must be orthonormal, right-handed and agree with the
// direction and the up vector.
void ExpectSoundFrame(const ViewBase& v) {
  const UnitVec3 r = v.uScreenRight();
  const UnitVec3 u = v.uScreenUp();
  const UnitVec3& d = v.uDirection();
  EXPECT_NEAR(r * u, 0.0, 1e-12);
  EXPECT_NEAR(r * d, 0.0, 1e-12);
  EXPECT_NEAR(u * d, 0.0, 1e-12);
  EXPECT_GT(u * v.uUpVector(), 0.0) << "screen up follows the up vector";
  EXPECT_NEAR3(Cross(Vector3(r.x, r.y, r.z), Vector3(u.x, u.y, u.z)), Vector3(-d.x, -d.y, -d.z));
  // The two maps are inverse to each other.
  const Position3 p(3.5, -2.0, 7.25);
  EXPECT_NEAR3(p * v.sWorldToView() * v.sViewToWorld(), p);
}

// ---------------------------------------------------------------- defaults

TEST(ViewBaseDefaults, PlanViewOntoTheOrigin) {
  const CamBase c;
  EXPECT_EQ(c.eMode(), ViewBase::MODE_PARALLEL);
  EXPECT_NEAR3(c.sPos3Target(), Position3(0, 0, 0));
  EXPECT_NEAR3(c.sPos3Eye(), Position3(0, 0, 100));
  EXPECT_NEAR3(c.uDirection(), U(0, 0, -1));
  EXPECT_NEAR3(c.uUpVector(), U(0, 1, 0));
  EXPECT_EQ(c.dViewDist(), 100.0);
  EXPECT_EQ(c.dFieldWidth(), 2.0);
  EXPECT_EQ(c.dFieldHeight(), 2.0);
  EXPECT_EQ(c.dClipFront(), 1.0);
  EXPECT_EQ(c.dClipBack(), 1000.0);
  EXPECT_EQ(c.dScale(), 1.0);
  EXPECT_EQ(c.dFilmWidth(), 36.0);
  EXPECT_EQ(c.dFilmHeight(), 24.0);
  EXPECT_EQ(c.dFocalLength(), 50.0);
  ExpectSoundFrame(c);
  // View space: eye at the origin, looking along -z, x right, y up.
  EXPECT_NEAR3(c.sPos3Target() * c.sWorldToView(), Position3(0, 0, -100));
  EXPECT_NEAR3(Position3(1, 2, 0) * c.sWorldToView(), Position3(1, 2, -100));
}

// ---------------------------------------------------------------- refusals

struct SetterCase {
  const char* pcName;
  std::function<int(ViewBase&, double)> fnSet;
  std::function<double(const ViewBase&)> fnGet;
};

void PrintTo(const SetterCase& c, std::ostream* os) { *os << c.pcName; }

class ViewBaseSetters : public ::testing::TestWithParam<SetterCase> {};

TEST_P(ViewBaseSetters, TakeValuesFromTheLimitAndRefuseSmallerOnes) {
  const SetterCase& c = GetParam();
  // Every case runs on a camera, so that the film setters have one.
  for (double d : {1e-8, 0.25, 3000.0}) {
    CamBase v;
    EXPECT_EQ(c.fnSet(v, d), 0) << d;
    EXPECT_EQ(c.fnGet(v), d);
  }
  const double dNaN = std::numeric_limits<double>::quiet_NaN();
  for (double d : {0.99e-8, 0.0, -5.0, dNaN}) {
    CamBase v;
    v.StandardViewSet(7);
    const CamBase vBefore = v;
    EXPECT_EQ(c.fnSet(v, d), 1) << d;
    EXPECT_TRUE(v.bEqualWithin(vBefore, 0.0)) << "refused value " << d << " changed the view";
    EXPECT_EQ(v.dFilmWidth(), vBefore.dFilmWidth());
    EXPECT_EQ(v.dFilmHeight(), vBefore.dFilmHeight());
    EXPECT_EQ(v.dFocalLength(), vBefore.dFocalLength());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, ViewBaseSetters,
    ::testing::Values(
        SetterCase{"FieldWidthSet", [](ViewBase& v, double d) { return v.FieldWidthSet(d); },
                   [](const ViewBase& v) { return v.dFieldWidth(); }},
        SetterCase{"FieldHeightSet", [](ViewBase& v, double d) { return v.FieldHeightSet(d); },
                   [](const ViewBase& v) { return v.dFieldHeight(); }},
        SetterCase{"FieldSizeSet width", [](ViewBase& v, double d) { return v.FieldSizeSet(d, 4.0); },
                   [](const ViewBase& v) { return v.dFieldWidth(); }},
        SetterCase{"FieldSizeSet height", [](ViewBase& v, double d) { return v.FieldSizeSet(Vector2(4.0, d)); },
                   [](const ViewBase& v) { return v.dFieldHeight(); }},
        SetterCase{"NearSet", [](ViewBase& v, double d) { return v.NearSet(d); },
                   [](const ViewBase& v) { return v.dClipFront(); }},
        SetterCase{"FarSet", [](ViewBase& v, double d) { return v.FarSet(d); },
                   [](const ViewBase& v) { return v.dClipBack(); }},
        SetterCase{"ScaleSet", [](ViewBase& v, double d) { return v.ScaleSet(d); },
                   [](const ViewBase& v) { return v.dScale(); }},
        SetterCase{"FocalDistanceSet", [](ViewBase& v, double d) { return v.FocalDistanceSet(d); },
                   [](const ViewBase& v) { return v.dPersDist(); }},
        SetterCase{"DistanceSet", [](ViewBase& v, double d) { return v.DistanceSet(d); },
                   [](const ViewBase& v) { return v.dViewDist(); }},
        SetterCase{"FilmWidthSet", [](ViewBase& v, double d) { return static_cast<CamBase&>(v).FilmWidthSet(d); },
                   [](const ViewBase& v) { return static_cast<const CamBase&>(v).dFilmWidth(); }},
        SetterCase{"FilmHeightSet",
                   [](ViewBase& v, double d) { return static_cast<CamBase&>(v).FilmHeightSet(d); },
                   [](const ViewBase& v) { return static_cast<const CamBase&>(v).dFilmHeight(); }},
        SetterCase{"FocalLengthSet",
                   [](ViewBase& v, double d) { return static_cast<CamBase&>(v).FocalLengthSet(d); },
                   [](const ViewBase& v) { return static_cast<const CamBase&>(v).dFocalLength(); }}),
    [](const ::testing::TestParamInfo<SetterCase>& i) {
      std::string s = i.param.pcName;
      for (char& c : s)
        if (c == ' ') c = '_';
      return s;
    });

// ---------------------------------------------------------------- eye and target

TEST(ViewBaseEyeTarget, EyeSetKeepsTheTargetAndTargetSetTheEye) {
  ViewBase v;
  ASSERT_EQ(v.EyeSet(Position3(30, 0, 40)), 0);
  EXPECT_NEAR3(v.sPos3Target(), Position3(0, 0, 0));
  EXPECT_NEAR(v.dViewDist(), 50.0, EPS);
  EXPECT_NEAR3(v.uDirection(), U(-0.6, 0, -0.8));
  ExpectSoundFrame(v);

  ASSERT_EQ(v.TargetSet(Position3(30, 10, 40)), 0);
  EXPECT_NEAR3(v.sPos3Eye(), Position3(30, 0, 40));
  EXPECT_NEAR(v.dViewDist(), 10.0, EPS);
  EXPECT_NEAR3(v.uDirection(), U(0, 1, 0));
  // The up vector (0, 1, 0) would now be the direction: it turned along.
  EXPECT_NEAR(v.uUpVector() * v.uDirection(), 0.0, 1e-9);
  ExpectSoundFrame(v);
}

TEST(ViewBaseEyeTarget, CoincidingPointsAreRefused) {
  ViewBase v;
  v.StandardViewSet(9);
  const ViewBase vBefore = v;
  EXPECT_EQ(v.EyeSet(v.sPos3Target()), 1);
  EXPECT_EQ(v.EyeSet(v.sPos3Target() + Vector3(0, 5e-9, 0)), 1);
  EXPECT_EQ(v.TargetSet(v.sPos3Eye()), 1);
  EXPECT_TRUE(v.bEqualWithin(vBefore, 0.0));
}

TEST(ViewBaseEyeTarget, EyeMovePutsTheTargetOnThePosition) {
  ViewBase v;
  v.StandardViewSet(7);
  const UnitVec3 uDir = v.uDirection();
  const UnitVec3 uUp = v.uUpVector();
  ASSERT_EQ(v.EyeMove(Position3(10, 20, 30)), 0);
  EXPECT_NEAR3(v.sPos3Target(), Position3(10, 20, 30));
  EXPECT_NEAR3(v.sPos3Eye(), Position3(10, 20, 30) - 100.0 * uDir);
  EXPECT_NEAR3(v.uDirection(), uDir);
  EXPECT_NEAR3(v.uUpVector(), uUp);
  EXPECT_NEAR(v.dViewDist(), 100.0, EPS);
}

TEST(ViewBaseEyeTarget, DirectionSetKeepsTheEye) {
  ViewBase v;
  ASSERT_EQ(v.DirectionSet(U(1, 0, 0)), 0);
  EXPECT_NEAR3(v.sPos3Eye(), Position3(0, 0, 100));
  EXPECT_NEAR3(v.sPos3Target(), Position3(100, 0, 100));
  EXPECT_NEAR3(v.uUpVector(), U(0, 1, 0)) << "an up vector that still fits is kept";
  // A direction along the up vector turns the up vector with it.
  ASSERT_EQ(v.DirectionSet(U(0, 1, 0)), 0);
  EXPECT_NEAR3(v.uUpVector(), U(-1, 0, 0));
  ExpectSoundFrame(v);
  // The opposite direction: a half turn.
  ASSERT_EQ(v.DirectionSet(U(0, -1, 0)), 0);
  EXPECT_NEAR(std::fabs(v.uUpVector() * v.uDirection()), 0.0, 1e-9);
  ExpectSoundFrame(v);
}

TEST(ViewBaseEyeTarget, UpVectorAlongTheDirectionIsRefused) {
  ViewBase v;
  EXPECT_EQ(v.UpVectorSet(U(0, 0, -1)), 1);
  EXPECT_EQ(v.UpVectorSet(U(0, 0, 1)), 1);
  EXPECT_NEAR3(v.uUpVector(), U(0, 1, 0));
  EXPECT_EQ(v.UpVectorSet(U(1, 0, 1)), 0);
  EXPECT_NEAR3(v.uUpVector(), U(1, 0, 1));
  EXPECT_NEAR3(v.uScreenUp(), U(1, 0, 0)) << "the screen uses the part perpendicular to the direction";
  ExpectSoundFrame(v);
}

// ---------------------------------------------------------------- distance

struct DistanceCase {
  double dDistance;
  double dNear;
  double dFar;
};

void PrintTo(const DistanceCase& c, std::ostream* os) { *os << "distance " << c.dDistance; }

class ViewBaseDistance : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(ViewBaseDistance, MovesTheTargetAndTheClipDistances) {
  // Default: distance 100, near 1, far 1000.
  const DistanceCase& c = GetParam();
  ViewBase v;
  ASSERT_EQ(v.DistanceSet(c.dDistance), 0);
  EXPECT_NEAR3(v.sPos3Eye(), Position3(0, 0, 100));
  EXPECT_NEAR3(v.sPos3Target(), Position3(0, 0, 100 - c.dDistance));
  EXPECT_NEAR(v.dClipFront(), c.dNear, EPS);
  EXPECT_NEAR(v.dClipBack(), c.dFar, EPS);
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewBaseDistance,
                         ::testing::Values(DistanceCase{200.0, 2.0, 2000.0},   // near capped at d / 100
                                           DistanceCase{100.5, 1.005, 1005.0},  // far at 10 d
                                           DistanceCase{99.5, 0.5, 999.5},      // near and far moved by -0.5
                                           DistanceCase{50.0, 0.5, 950.0}));    // near would pass the eye: d / 100

// ---------------------------------------------------------------- modes

TEST(ViewBaseMode, ALockedViewRefusesModes) {
  ViewBase v;
  EXPECT_EQ(v.ModeSet(ViewBase::MODE_PERSPECTIVE), 0);
  EXPECT_TRUE(v.bPerspective());
  EXPECT_EQ(v.ModeSet(ViewBase::MODE_LOCKED), 0);
  EXPECT_EQ(v.ModeSet(ViewBase::MODE_PARALLEL), 1);
  EXPECT_EQ(v.eMode(), ViewBase::MODE_LOCKED);
}

// ---------------------------------------------------------------- standard views

struct StandardCase {
  int iView;
  Vector3 vDir;
  UnitVec3 uUp;
};

void PrintTo(const StandardCase& c, std::ostream* os) { *os << "view " << c.iView; }

class ViewBaseStandard : public ::testing::TestWithParam<StandardCase> {};

TEST_P(ViewBaseStandard, SetsDirectionAndUpAboutTheTarget) {
  const StandardCase& c = GetParam();
  ViewBase v;
  v.EyeMove(Position3(5, 6, 7));
  v.DistanceSet(40.0);
  ASSERT_EQ(v.StandardViewSet(c.iView), 0);
  const UnitVec3 uDir(c.vDir);
  EXPECT_NEAR3(v.uDirection(), uDir);
  EXPECT_NEAR3(v.uUpVector(), c.uUp);
  EXPECT_NEAR3(v.sPos3Target(), Position3(5, 6, 67)) << "target of the distance change kept";
  EXPECT_NEAR(v.dViewDist(), 40.0, EPS);
  EXPECT_NEAR3(v.sPos3Eye(), v.sPos3Target() - 40.0 * uDir);
  ExpectSoundFrame(v);
}

INSTANTIATE_TEST_SUITE_P(
    Views, ViewBaseStandard,
    ::testing::Values(StandardCase{1, {0, 0, -1}, {0, 1, 0}}, StandardCase{2, {0, 0, 1}, {0, 1, 0}},
                      StandardCase{3, {1, 0, 0}, {0, 0, 1}}, StandardCase{4, {-1, 0, 0}, {0, 0, 1}},
                      StandardCase{5, {0, 1, 0}, {0, 0, 1}}, StandardCase{6, {0, -1, 0}, {0, 0, 1}},
                      StandardCase{7, {1, 1, -1}, {0, 0, 1}}, StandardCase{8, {-1, 1, -1}, {0, 0, 1}},
                      StandardCase{9, {1, -1, -1}, {0, 0, 1}}, StandardCase{10, {-1, -1, -1}, {0, 0, 1}},
                      StandardCase{11, {1, 1, 1}, {0, 0, 1}}, StandardCase{12, {-1, 1, 1}, {0, 0, 1}},
                      StandardCase{13, {1, -1, 1}, {0, 0, 1}}, StandardCase{14, {-1, -1, 1}, {0, 0, 1}}));

TEST(ViewBaseStandard, OtherNumbersChangeNothing) {
  ViewBase v;
  v.StandardViewSet(12);
  const ViewBase vBefore = v;
  for (int i : {0, 15, -1, 100}) EXPECT_EQ(v.StandardViewSet(i), 1) << i;
  EXPECT_TRUE(v.bEqualWithin(vBefore, 0.0));
}

struct TurnCase {
  int iKind;
  UnitVec3 uDir;
  UnitVec3 uUp;
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << "kind " << c.iKind; }

class ViewBaseTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(ViewBaseTurn, QuarterTurnsOfThePlanView) {
  // Plan view: direction (0, 0, -1), up (0, 1, 0), right (1, 0, 0).
  const TurnCase& c = GetParam();
  ViewBase v;
  v.EyeMove(Position3(1, 2, 3));
  ASSERT_EQ(v.StandardViewSetAt(c.iKind, Angle(90.0)), 0);
  EXPECT_NEAR3(v.uDirection(), c.uDir);
  EXPECT_NEAR3(v.uUpVector(), c.uUp);
  EXPECT_NEAR3(v.sPos3Target(), Position3(1, 2, 3));
  EXPECT_NEAR3(v.sPos3Eye(), Position3(1, 2, 3) - 100.0 * c.uDir);
  ExpectSoundFrame(v);
  // Three more quarter turns bring the view back.
  for (int i = 0; i < 3; ++i) v.StandardViewSetAt(c.iKind, Angle(90.0));
  EXPECT_NEAR3(v.uDirection(), U(0, 0, -1));
  EXPECT_NEAR3(v.uUpVector(), U(0, 1, 0));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ViewBaseTurn,
                         ::testing::Values(TurnCase{4, {0, -1, 0}, {0, 0, -1}},  // about up x direction = -x
                                           TurnCase{5, {-1, 0, 0}, {0, 1, 0}},   // about the up axis
                                           TurnCase{6, {0, 0, -1}, {1, 0, 0}}));  // about the direction

TEST(ViewBaseTurn, OtherKindsChangeNothing) {
  ViewBase v;
  const ViewBase vBefore = v;
  for (int i : {0, 1, 3, 7}) EXPECT_EQ(v.StandardViewSetAt(i, Angle(30.0)), 1) << i;
  EXPECT_TRUE(v.bEqualWithin(vBefore, 0.0));
}

// ---------------------------------------------------------------- maps

TEST(ViewBaseMaps, ProjectionOntoTheViewPlane) {
  ViewBase v;
  Position2 s(-1, -1);
  ASSERT_EQ(v.ViewToPlane(Position3(3, 4, -250), s), 0);
  EXPECT_EQ(s, Position2(3, 4)) << "parallel: x and y as they are";
  EXPECT_NEAR3(v.sPlaneToView(Position2(3, 4)), Position3(3, 4, 0));

  v.ModeSet(ViewBase::MODE_PERSPECTIVE);
  ASSERT_EQ(v.ViewToPlane(Position3(3, 4, -200), s), 0);
  EXPECT_NEAR(s.x, 1.5, EPS);
  EXPECT_NEAR(s.y, 2.0, EPS);
  EXPECT_NEAR3(v.sPlaneToView(Position2(3, 4)), Position3(3, 4, -100));
  // Back and forth through the view plane.
  const Position3 p = v.sPlaneToView(Position2(-7, 2));
  ASSERT_EQ(v.ViewToPlane(p, s), 0);
  EXPECT_NEAR(s.x, -7, EPS);
  EXPECT_NEAR(s.y, 2, EPS);
  // A point in the eye plane has no image.
  s = Position2(9, 9);
  EXPECT_EQ(v.ViewToPlane(Position3(1, 1, 0), s), 1);
  EXPECT_EQ(v.ViewToPlane(Position3(1, 1, 5e-9), s), 1);
  EXPECT_EQ(s, Position2(9, 9));
}

TEST(ViewBaseMaps, NormalisedPointsAndLinesOfSight) {
  ViewBase v;
  v.StandardViewSet(3);  // looking along +x, z up: screen right is -y
  v.FieldSizeSet(20.0, 10.0);
  EXPECT_NEAR3(v.uScreenRight(), U(0, -1, 0));
  // Parallel: the normalised point lies in the eye plane.
  EXPECT_NEAR3(v.sNdcToWorld(Position2(1, 1)), v.sPos3Eye() + Vector3(0, -10, 5));
  EXPECT_NEAR3(v.uSightThrough(Position3(500, 500, 500)), v.uDirection());
  // Perspective: the normalised point lies in the target plane.
  v.ModeSet(ViewBase::MODE_PERSPECTIVE);
  EXPECT_NEAR3(v.sNdcToWorld(Position2(-1, 0)), v.sPos3Target() + Vector3(0, 10, 0));
  EXPECT_NEAR3(v.uSightThrough(v.sPos3Eye() + Vector3(3, 0, 4)), U(0.6, 0, 0.8));
  EXPECT_NEAR3(v.uSightThrough(v.sPos3Eye()), v.uDirection()) << "through the eye itself";
}

TEST(ViewBaseMaps, MatricesFollowChanges) {
  ViewBase v;
  const Matrix3 mBefore = v.sWorldToView();
  v.EyeMove(Position3(0, 0, 50));
  EXPECT_NE(v.sWorldToView(), mBefore);
  EXPECT_NEAR3(Position3(0, 0, 50) * v.sWorldToView(), Position3(0, 0, -100));
  // A copy carries its own cache.
  ViewBase w = v;
  w.StandardViewSet(5);
  EXPECT_NEAR3(w.sPos3Target() * w.sWorldToView(), Position3(0, 0, -100));
  EXPECT_NEAR3(Position3(0, 0, 50) * v.sWorldToView(), Position3(0, 0, -100));
}

// ---------------------------------------------------------------- camera

TEST(CamBaseCamera, ZoomDividesTheFocalLength) {
  CamBase c;
  EXPECT_EQ(c.Zoom(2.0), 0);
  EXPECT_EQ(c.dFocalLength(), 25.0);
  EXPECT_EQ(c.Zoom(0.5), 0);
  EXPECT_EQ(c.dFocalLength(), 50.0);
  for (double f : {0.0, -2.0, 1e-9}) EXPECT_EQ(c.Zoom(f), 1) << f;
  EXPECT_EQ(c.dFocalLength(), 50.0);
}

TEST(CamBaseCamera, EqualWithinAMillionth) {
  const CamBase a;
  CamBase b;
  EXPECT_TRUE(a == b);
  b.FocalLengthSet(50.0 + 5e-7);
  b.EyeMove(Position3(4e-7, 0, 0));
  EXPECT_TRUE(a == b);
  b.FocalLengthSet(50.0 + 2e-6);
  EXPECT_TRUE(a != b);
  CamBase c;
  c.FieldWidthSet(2.0 + 2e-6);
  EXPECT_FALSE(a == c);
  CamBase d;
  d.ModeSet(ViewBase::MODE_PERSPECTIVE);
  EXPECT_FALSE(a == d);
}

// ---------------------------------------------------------------- stored forms

class CamBaseStored : public KalvTest {
 protected:
  // A camera with no default left.
  static CamBase Sample() {
    CamBase c;
    c.StandardViewSet(10);
    c.EyeMove(Position3(1.0 / 3.0, -2.5e-7, 123456.789));
    c.DistanceSet(77.125);
    c.UpVectorSet(UnitVec3(0.1, 0.2, 0.9));
    c.FieldSizeSet(12.5, 0.1);
    c.NearSet(0.3);
    c.FarSet(9000.0);
    c.FocalDistanceSet(64.0);
    c.ScaleSet(2.0 / 7.0);
    c.PointSet(AngleRel(-10.0));
    c.ModeSet(ViewBase::MODE_PERSPECTIVE);
    c.FilmWidthSet(35.0);
    c.FilmHeightSet(23.9);
    c.FocalLengthSet(85.0 / 3.0);
    return c;
  }
  std::string Text(const CamBase& c) {
    const std::string sFile = sPath("cam.txt");
    {
      XAFStream s(sFile.c_str(), FStream::FS_WRITE | FStream::FS_TRUNCATE);
      c.Store(s);
    }
    return kalvtest::FileRead(sFile);
  }
  void ReadText(const std::string& sText, CamBase& c) {
    const std::string sFile = sPath("in.txt");
    kalvtest::FileWrite(sFile, sText);
    XAFStream s(sFile.c_str(), FStream::FS_READ);
    c.Read(s);
  }
  static void ExpectSame(const CamBase& a, const CamBase& b) {
    EXPECT_TRUE(a.bEqualWithin(b, 0.0));
    EXPECT_EQ(a.dFilmWidth(), b.dFilmWidth());
    EXPECT_EQ(a.dFilmHeight(), b.dFilmHeight());
    EXPECT_EQ(a.dFocalLength(), b.dFocalLength());
  }
};

TEST_F(CamBaseStored, TextAndBinaryRoundTripsAreExact) {
  const CamBase c = Sample();
  CamBase fromText;
  ReadText(Text(c), fromText);
  ExpectSame(fromText, c);

  XBMStream out;
  c.Store(out);
  EXPECT_EQ(out.w4Size(), 4u + 4u + 12u * 8u + 8u * 8u + 3u * 8u);
  XBMStream in;
  in.SetData(out.pbData(), out.w4Size());
  CamBase fromBinary;
  fromBinary.Read(in);
  ExpectSame(fromBinary, c);
  EXPECT_NEAR3(fromBinary.sPos3Target() * fromBinary.sWorldToView(), Position3(0, 0, -77.125));
}

TEST_F(CamBaseStored, ViewBaseHasItsOwnForm) {
  ViewBase v = Sample();
  for (bool bText : {true, false}) {
    ViewBase r;
    if (bText) {
      const std::string sFile = sPath("view.txt");
      {
        XAFStream s(sFile.c_str(), FStream::FS_WRITE | FStream::FS_TRUNCATE);
        v.Store(s);
      }
      XAFStream s(sFile.c_str(), FStream::FS_READ);
      r.Read(s);
    } else {
      XBMStream out;
      v.Store(out);
      XBMStream in;
      in.SetData(out.pbData(), out.w4Size());
      r.Read(in);
    }
    EXPECT_TRUE(r.bEqualWithin(v, 0.0));
  }
}

TEST_F(CamBaseStored, TheTextFormLayout) {
  EXPECT_EQ(Text(CamBase()),
            "1\n1\n0 0 0\n0 0 100\n0 0 -1\n0 1 0\n2 2\n100 1 1000 100 1 0\n36 24 50\n");
}

struct DamageCase {
  const char* pcName;
  const char* pcFrom;  // text of the default camera's form to replace
  const char* pcTo;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.pcName; }

class CamBaseDamaged : public CamBaseStored, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(CamBaseDamaged, IsRefusedAndChangesNothing) {
  const DamageCase& c = GetParam();
  std::string sText = Text(CamBase());
  const size_t w = sText.find(c.pcFrom);
  ASSERT_NE(w, std::string::npos);
  sText.replace(w, std::strlen(c.pcFrom), c.pcTo);
  CamBase cam = Sample();
  const kalvtest::StackEntry e = kalvtest::ExpectFileError([&] { ReadText(sText, cam); }, FILE_ERR_READ);
  EXPECT_NE(e.sText.find("CamBase"), std::string::npos) << e.sText;
  ExpectSame(cam, Sample());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CamBaseDamaged,
    ::testing::Values(DamageCase{"DirectionNotUnit", "0 0 -1\n", "0 0 -2\n"},
                      DamageCase{"UpAlongDirection", "0 1 0\n", "0 0 1\n"},
                      DamageCase{"ZeroField", "2 2\n", "0 2\n"},
                      DamageCase{"EyeNotBeforeTarget", "0 0 100\n", "0 1 100\n"},
                      DamageCase{"NotANumber", "100 1 1000", "nan 1 1000"},
                      DamageCase{"NegativeFocalLength", "36 24 50", "36 24 -50"},
                      DamageCase{"VersionZero", "1\n1\n", "0\n1\n"}),
    [](const ::testing::TestParamInfo<DamageCase>& i) { return std::string(i.param.pcName); });

TEST_F(CamBaseStored, ANewerVersionIsRefused) {
  std::string sText = Text(CamBase());
  sText[0] = '2';
  CamBase cam;
  const kalvtest::StackEntry e = kalvtest::ExpectFileError([&] { ReadText(sText, cam); }, FILE_ERR_READ);
  EXPECT_EQ(e.sText, "can't import version 2 of class 'CamBase'");
  // Binary: a record cut short raises the memory stream's end-of-buffer error.
  XBMStream out;
  CamBase().Store(out);
  XBMStream in;
  in.SetData(out.pbData(), out.w4Size() - 8);
  EXPECT_NE(kalvtest::pRaisedBy([&] { cam.Read(in); }), nullptr);
  rMsgStack().Clear();
  ExpectSame(cam, CamBase());
}

}  // namespace
