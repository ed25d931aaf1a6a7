// Tests of the angle types: the reduction rules A and R, directions of
// vectors, turns, gon conversions and the stream forms.
#include "kernel/syskernel/arithmetic/Angle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/syskernel/arithmetic/MathFunc.h"
#include "kernel/syskernel/arithmetic/Vector2.h"
#include "kernel/syskernel/arithmetic/Vector3.h"
#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/MStream.h"
#include "tests/support/TestApplic.h"

namespace {

class AngleTest : public kalvtest::KalvTest {};

struct Reduction {
  double dIn;
  double dOut;
};

TEST_F(AngleTest, RuleAKeepsDirectionsInOneTurn) {
  const std::vector<Reduction> cases = {
      {0, 0}, {-30, 330}, {720, 0}, {360, 0}, {-360, 0}, {450, 90}, {359.5, 359.5}, {-720.5, 359.5}, {1e6, 280},
  };
  for (const Reduction& c : cases) {
    const Angle a(c.dIn);
    EXPECT_EQ(a.dGet(), c.dOut) << c.dIn;
    EXPECT_GE(a.dGet(), 0.0) << c.dIn;
    Angle b;
    b.Set(c.dIn);
    EXPECT_EQ(b.dGet(), c.dOut) << c.dIn;
  }
  // fmod of -360 gives -0, which is not below 0 and is kept.
  EXPECT_TRUE(std::signbit(Angle(-360).dGet()));
}

TEST_F(AngleTest, RuleRKeepsSignAndFullTurns) {
  const std::vector<Reduction> cases = {
      {0, 0},     {-0.0, 0},   {720, 360}, {-720, -360}, {370, 10},  {-370, -10},
      {-360, -360}, {360, 360}, {90, 90},   {-90, -90},   {1080.5, 0.5},
  };
  for (const Reduction& c : cases) {
    EXPECT_EQ(AngleRel(c.dIn).dGet(), c.dOut) << c.dIn;
  }
  EXPECT_FALSE(std::signbit(AngleRel(-0.0).dGet()));
}

TEST_F(AngleTest, ArithmeticPassesTheRules) {
  EXPECT_EQ((Angle(350) + Angle(20)).dGet(), 10);
  EXPECT_EQ((Angle(10) - Angle(20)).dGet(), 350);
  EXPECT_EQ((-Angle(90)).dGet(), 270);
  EXPECT_EQ((Angle(100) * 4.0).dGet(), 40);
  Angle a(300);
  a += Angle(90);
  EXPECT_EQ(a.dGet(), 30);
  a -= Angle(60);
  EXPECT_EQ(a.dGet(), 330);

  EXPECT_EQ((-AngleRel(360)).dGet(), -360);
  EXPECT_EQ((AngleRel(300) + AngleRel(60)).dGet(), 360);
  EXPECT_EQ((AngleRel(10) - AngleRel(20)).dGet(), -10);
  EXPECT_EQ((AngleRel(200) * 2.0).dGet(), 40);
  EXPECT_EQ((AngleRel(90) / 2.0).dGet(), 45);
  // An unchecked zero divisor gives the IEEE result.
  EXPECT_TRUE(std::isnan((AngleRel(90) / 0.0).dGet()));
  AngleRel r(170);
  r += AngleRel(190);
  EXPECT_EQ(r.dGet(), 360);
  r = AngleRel(-170);
  r -= AngleRel(190);
  EXPECT_EQ(r.dGet(), -360);
  r *= -0.5;
  EXPECT_EQ(r.dGet(), 180);
}

TEST_F(AngleTest, TurnsOnOneSide) {
  const std::vector<Reduction> positive = {{-90, 270}, {-360, 360}, {0, 0}, {90, 90}, {360, 360}, {-720, 360}};
  for (const Reduction& c : positive) {
    AngleRel r(c.dIn);
    r.MakePositiveTurn();
    EXPECT_EQ(r.dGet(), c.dOut) << c.dIn;
  }
  const std::vector<Reduction> negative = {{90, -270}, {360, -360}, {0, 0}, {-90, -90}, {-360, -360}};
  for (const Reduction& c : negative) {
    AngleRel r(c.dIn);
    r.MakeNegativeTurn();
    EXPECT_EQ(r.dGet(), c.dOut) << c.dIn;
  }
}

TEST_F(AngleTest, DirectionsOfVectorsAndPoints) {
  EXPECT_EQ(Angle(Vector2(0, -1)).dGet(), 270);
  EXPECT_EQ(Angle(Vector2(-1, 0)).dGet(), 180);
  EXPECT_EQ(Angle::aFromXY(1, 1).dGet(), 45);
  EXPECT_EQ(AngleRel::arFromXY(0, -1).dGet(), -90);
  EXPECT_EQ(AngleRel::arFromXY(-1, 0).dGet(), 180);
  EXPECT_EQ(AngleRel(Vector2(1, 1)).dGet(), 45);
  EXPECT_EQ(AngleRel(Vector2(0, 0)).dGet(), 0);
}

TEST_F(AngleTest, CounterclockwiseTurnBetweenTwoDirections) {
  struct Turn {
    Vector2 v1, v2;
    double dDegrees;
  };
  const std::vector<Turn> cases = {
      {{1, 0}, {0, 1}, 90},  {{0, 1}, {1, 0}, 270}, {{1, 0}, {2, 0}, 0},
      {{1, 0}, {-1, 0}, 180}, {{0, -1}, {1, 0}, 90}, {{1, 1}, {1, 0}, 315},
  };
  for (const Turn& c : cases) {
    EXPECT_NEAR(AngleRel(c.v1, c.v2).dGet(), c.dDegrees, 1e-12) << c.v1.x << "," << c.v1.y << " -> " << c.v2.x << ","
                                                                 << c.v2.y;
  }
}

TEST_F(AngleTest, AngleBetweenSpatialDirections) {
  EXPECT_EQ(AngleRel(UnitVec3(1, 0, 0), UnitVec3(-1, 0, 0)).dGet(), 180);
  EXPECT_EQ(AngleRel(UnitVec3(1, 0, 0), UnitVec3(0, 0, 1)).dGet(), 90);
  // A dot product that rounds above 1 is clamped: parallel directions give 0.
  UnitVec3 w;
  w.x = std::nextafter(1.0, 2.0);  // a unit vector a rounding step too long
  w.z = 0.0;
  EXPECT_EQ(AngleRel(w, w).dGet(), 0);
  EXPECT_EQ(AngleRel(w, -w).dGet(), 180);
  EXPECT_NEAR(AngleRel(Vector3(0, 0, 5), Vector3(0, 3, 3)).dGet(), 45, 1e-12);
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(AngleTest, TrigonometryInDegrees) {
  EXPECT_DOUBLE_EQ(Angle(60).dCos(), 0.5);
  EXPECT_DOUBLE_EQ(Angle(30).dSin(), 0.5);
  EXPECT_DOUBLE_EQ(Angle(45).dCot(), 1.0);
  EXPECT_DOUBLE_EQ(AngleRel(-45).dTan(), -1.0);
  EXPECT_EQ(dDegToRad(180), dPI);
  EXPECT_EQ(dRadToDeg(dPI), 180);
  EXPECT_EQ(dPI, 4.0 * std::atan(1.0));
}

TEST_F(AngleTest, GonClockwiseFromNorth) {
  const std::vector<Reduction> toGon = {{0, 100}, {90, 0}, {180, 300}, {270, 200}, {45, 50}};
  for (const Reduction& c : toGon) EXPECT_DOUBLE_EQ(Angle(c.dIn).dGon(), c.dOut) << c.dIn;
  Angle a;
  a.SetGon(100);
  EXPECT_EQ(a.dGet(), 0);
  a.SetGon(0);
  EXPECT_EQ(a.dGet(), 90);
  a.SetGon(300);
  EXPECT_EQ(a.dGet(), 180);

  const std::vector<Reduction> relGon = {{90, 100}, {-360, -400}, {0, 0}, {360, 400}, {-90, -100}, {45, 50}};
  for (const Reduction& c : relGon) EXPECT_DOUBLE_EQ(AngleRel(c.dIn).dGon(), c.dOut) << c.dIn;
  AngleRel r;
  r.SetGon(-100);
  EXPECT_EQ(r.dGet(), -90);
  r.SetGon(800);
  EXPECT_EQ(r.dGet(), 360);
}

TEST_F(AngleTest, TextFormReadsThroughTheRules) {
  struct Read {
    const char* pcText;
    double dAngle;
    double dAngleRel;
  };
  const std::vector<Read> cases = {{"450", 90, 90}, {"-720", 0, -360}, {"-30", 330, -30}, {"360", 0, 360}};
  for (const Read& c : cases) {
    ASStream s1(c.pcText);
    Angle a;
    s1 >> a;
    EXPECT_EQ(a.dGet(), c.dAngle) << c.pcText;
    ASStream s2(c.pcText);
    AngleRel r;
    s2 >> r;
    EXPECT_EQ(r.dGet(), c.dAngleRel) << c.pcText;
  }
  ASStream out;
  out << Angle(-90);
  ASStream expected;
  expected << 270.0;
  EXPECT_STREQ(out.pcText(), expected.pcText());
}

TEST_F(AngleTest, BinaryFormIsOneBigEndianDouble) {
  BMStream s(0);
  s << Angle(-90) << AngleRel(-360);
  const std::vector<uint8_t> ab(s.pbData(), s.pbData() + s.w4Size());
  const std::vector<uint8_t> expected = {0x40, 0x70, 0xE0, 0, 0, 0, 0, 0,   // 270
                                         0xC0, 0x76, 0x80, 0, 0, 0, 0, 0};  // -360
  EXPECT_EQ(ab, expected);

  // Reading applies the rules: 720 stored gives 0 and 360.
  const uint8_t ab720[] = {0x40, 0x86, 0x80, 0, 0, 0, 0, 0, 0x40, 0x86, 0x80, 0, 0, 0, 0, 0};
  BMStream in(ab720, sizeof(ab720));
  Angle a(5);
  AngleRel r(5);
  in >> a >> r;
  EXPECT_EQ(a.dGet(), 0);
  EXPECT_EQ(r.dGet(), 360);
}

TEST_F(AngleTest, DumpShowsDegreesRadiansAndGon) {
  const std::string s = kalvtest::DebugPrintCapture([] {
    Angle(90).Dump("title");
    AngleRel(-90).Dump();
  });
  EXPECT_NE(s.find("title\n"), std::string::npos) << s;
  EXPECT_NE(s.find("# Angle\n"), std::string::npos) << s;
  EXPECT_NE(s.find("_dValue = 90.00 ( 1.57,  0.00)"), std::string::npos) << s;
  EXPECT_NE(s.find("# AngleRel\n"), std::string::npos) << s;
  EXPECT_NE(s.find("_dValue = -90.00 (-1.57, -100.00)"), std::string::npos) << s;
}

}  // namespace
