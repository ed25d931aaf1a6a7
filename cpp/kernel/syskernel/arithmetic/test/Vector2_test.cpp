// Tests of the 2D value types: exact comparison, row-vector arithmetic with
// counterclockwise positive turns, normalisation and its zero-length report,
// polar forms and the text and binary forms.
#include "kernel/syskernel/arithmetic/Vector2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/MStream.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XError.h"
#include "tests/support/TestApplic.h"

namespace {

using Bytes = std::vector<uint8_t>;

class Vector2Test : public kalvtest::KalvTest {
 protected:
  // Expects exactly one zero-length report of the 2D unit vector.
  void ExpectZeroLengthReport() {
    ASSERT_EQ(rApp().vErrors.size(), 1u);
    EXPECT_EQ(rApp().vErrors[0].sModule, "cpp\\kernel\\syskernel\\arithmetic\\src\\UnitVec2");
    EXPECT_EQ(rApp().vErrors[0].iLine, 592);
    EXPECT_EQ(rApp().vErrors[0].sText,
              std::string(ErrInternalIllegal.pcMsg()) + " : UnitVec2::_CoordSet\tVector with length 0!");
    rApp().vErrors.clear();
  }
};

TEST_F(Vector2Test, ComparisonIsExact) {
  EXPECT_NE(Position2(0.1 + 0.2, 0), Position2(0.3, 0));
  EXPECT_EQ(Position2(0.5, -2), Position2(0.5, -2));
  EXPECT_NE(Vector2(1, 2), Vector2(1, 2.0000000001));
  EXPECT_EQ(UnitVec2(0, 2), UnitVec2(0, 1));
}

TEST_F(Vector2Test, PositionsAndVectorsCoordinateByCoordinate) {
  const Position2 p(1, 2), q(4, 6);
  EXPECT_EQ(q - p, Vector2(3, 4));  // from the second to the first
  EXPECT_EQ(p + Vector2(1, 1), Position2(2, 3));
  EXPECT_EQ(Vector2(1, 1) + p, Position2(2, 3));
  EXPECT_EQ(p - Vector2(1, 1), Position2(0, 1));
  EXPECT_EQ(Vector2(1, 2) + Vector2(3, 4), Vector2(4, 6));
  EXPECT_EQ(Vector2(1, 2) - Vector2(3, 4), Vector2(-2, -2));
  EXPECT_EQ(-Vector2(1, -2), Vector2(-1, 2));
  EXPECT_EQ(Vector2(1, 2) * 3.0, Vector2(3, 6));
  EXPECT_EQ(3.0 * Vector2(1, 2), Vector2(3, 6));
  EXPECT_EQ(Vector2(3, 6) / 3.0, Vector2(1, 2));
  EXPECT_EQ(Vector2(1, 2) * Vector2(3, 4), 11.0);
  Position2 r(p);
  r += Vector2(2, 2);
  r -= Vector2(1, 0);
  EXPECT_EQ(r, Position2(2, 4));
  Vector2 v(2, 4);
  v *= 0.5;
  v /= 2.0;
  v += Vector2(1, 1);
  v -= Vector2(0.5, 0);
  EXPECT_EQ(v, Vector2(1, 2));
  EXPECT_EQ(p.vGet(), Vector2(1, 2));
  Vector2 w;
  w.Assign(v);
  EXPECT_EQ(w, v);
  EXPECT_EQ(MaxCoord(Position2(1, 5), Position2(3, 2)), Position2(3, 5));
  EXPECT_EQ(MinCoord(Position2(1, 5), Position2(3, 2)), Position2(1, 2));
  EXPECT_EQ(dMin(1, 2), 1);
  EXPECT_EQ(dMin(2, 1), 1);
}

TEST_F(Vector2Test, TurnsAreCounterclockwisePositive) {
  EXPECT_EQ(Cross(Vector2(1, 0), Vector2(0, 1)), 1);
  EXPECT_EQ(Cross(Vector2(0, 1), Vector2(1, 0)), -1);
  EXPECT_EQ(Vector2(3, 4).vNormal(), Vector2(-4, 3));
  EXPECT_EQ(UnitVec2(1, 0).uNormal(), UnitVec2(0, 1));
  EXPECT_EQ(-UnitVec2(0, 1), UnitVec2(0, -1));
  // The normal lies counterclockwise of the vector.
  EXPECT_GT(Cross(Vector2(3, 4), Vector2(3, 4).vNormal()), 0);
}

TEST_F(Vector2Test, IndexBeyondTheEndGivesY) {
  const Position2 p(1, 2);
  const std::vector<std::pair<uint16_t, double>> cases = {{0, 1}, {1, 2}, {7, 2}, {65535, 2}};
  for (const auto& [i, d] : cases) {
    EXPECT_EQ(p[i], d) << i;
    EXPECT_EQ(Vector2(1, 2)[i], d) << i;
  }
  EXPECT_EQ(UnitVec2(0, 1)[7], 1);
}

TEST_F(Vector2Test, NormalizeLeavesAZeroVector) {
  Vector2 v(0, 0);
  EXPECT_EQ(v.Normalize(), 1);
  EXPECT_EQ(v, Vector2(0, 0));
  Vector2 w(3, 4);
  EXPECT_EQ(w.Normalize(), 0);
  EXPECT_EQ(w, Vector2(0.6, 0.8));
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(Vector2Test, RunningMinimumDistance) {
  struct Case {
    double dMinBefore;
    XBOOL bTaken;
    double dMinAfter;
  };
  // The distance from (0, 0) to (3, 4) is 5.
  const std::vector<Case> cases = {{-1, TRUE, 5}, {7, TRUE, 5}, {5, FALSE, 5}, {4, FALSE, 4}, {0, FALSE, 0}};
  for (const Case& c : cases) {
    double dMin = c.dMinBefore;
    EXPECT_EQ(Position2(0, 0).bMinDistance(Position2(3, 4), dMin), c.bTaken) << c.dMinBefore;
    EXPECT_EQ(dMin, c.dMinAfter) << c.dMinBefore;
  }
  EXPECT_EQ(Position2(0, 0).bIsNearer(Position2(1, 0), Position2(0, 2)), TRUE);
  EXPECT_EQ(Position2(0, 0).bIsNearer(Position2(1, 0), Position2(0, 1)), FALSE);  // strictly
}

TEST_F(Vector2Test, PolarForms) {
  struct Polar {
    Vector2 v;
    double dDegrees;
    double dLength;
  };
  const std::vector<Polar> cases = {{{0, 0}, 0, 0}, {{0, -2}, 270, 2}, {{-3, 0}, 180, 3}, {{1, 1}, 45, std::sqrt(2.0)}};
  for (const Polar& c : cases) {
    double dDeg = -1, dLen = -1;
    c.v.GetPolar(dDeg, dLen);
    EXPECT_EQ(dDeg, c.dDegrees);
    EXPECT_EQ(dLen, c.dLength);
    AngleRel r(5);
    c.v.GetPolar(r, dLen);
    EXPECT_EQ(r.dGet(), c.dDegrees);
  }
  Position2 p;
  p.SetPolar(Angle(90), 2);
  EXPECT_NEAR(p.x, 0, 1e-15);
  EXPECT_EQ(p.y, 2);
  p.SetPolar(-90.0, 2);  // degrees, made an Angle of 270
  EXPECT_NEAR(p.x, 0, 1e-15);
  EXPECT_EQ(p.y, -2);
  EXPECT_EQ(Position2(-1, 0).aGetAngle().dGet(), 180);
  const Vector2 v(Angle(180), 2);
  EXPECT_EQ(v.x, -2);
  EXPECT_NEAR(v.y, 0, 1e-15);
  const UnitVec2 u(Angle(60));
  EXPECT_DOUBLE_EQ(u.x, 0.5);
  EXPECT_EQ(2.0 * UnitVec2(0, 1), Vector2(0, 2));
  EXPECT_EQ(UnitVec2(0, 1) * Vector2(3, 4), 4);
  EXPECT_EQ(Vector2(3, 4) * UnitVec2(1, 0), 3);
  EXPECT_EQ(UnitVec2(1, 0) + UnitVec2(0, 1), Vector2(1, 1));
  EXPECT_EQ(UnitVec2(1, 0) - UnitVec2(0, 1), Vector2(1, -1));
}

TEST_F(Vector2Test, UnitVectorsAreNormalised) {
  EXPECT_EQ(UnitVec2(3, 4), UnitVec2(0.6, 0.8));
  double dLen = 0;
  const UnitVec2 u(0, -5, dLen);
  EXPECT_EQ(dLen, 5);
  EXPECT_EQ(u, UnitVec2(0, -1));
  EXPECT_EQ(Vector2(0, 7).uGetUnit(dLen), UnitVec2(0, 1));
  EXPECT_EQ(dLen, 7);
  EXPECT_EQ(Vector2(-2, 0).uGetUnit(), UnitVec2(-1, 0));
  EXPECT_EQ(UnitVec2(), UnitVec2(1, 0));
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(Vector2Test, ZeroLengthUnitVectorIsReported) {
  rApp().bErrorContinue = true;
  const UnitVec2 u(0, 0);
  ExpectZeroLengthReport();
  EXPECT_TRUE(std::isnan(u.x) && std::isnan(u.y));
  // The square underflows to 0: reported too, the division still carried out.
  const UnitVec2 w(1e-200, 0);
  ExpectZeroLengthReport();
  EXPECT_TRUE(std::isinf(w.x));
  EXPECT_TRUE(std::isnan(w.y));
  // Every way of normalising reports it.
  Vector2(0, 0).uGetUnit();
  ExpectZeroLengthReport();
  UnitVec2 v;
  v._CoordSet(0, 0);
  ExpectZeroLengthReport();
  // Without going on, the internal program exception is raised.
  rApp().bErrorContinue = false;
  kalvtest::ExpectProgramException([] { UnitVec2(0, 0); }, EXC_INTERNAL);
  rApp().vErrors.clear();
}

TEST_F(Vector2Test, TextFormIsTwoRightAlignedFields) {
  ASStream out;
  out << Position2(1.5, -2) << Vector2(3, 4) << UnitVec2(0, 1);
  EXPECT_STREQ(out.pcText(), "  1.500000, -2.000000  3.000000,  4.000000  0.000000,  1.000000");

  // The stream's separator follows the second coordinate and is restored.
  ASStream sep;
  sep.SetSeparator(';');
  sep << Position2(1, 2);
  EXPECT_EQ(sep.SetSeparator(0), ';');
  EXPECT_EQ(sep.SetWidth(0), 0);

  ASStream in("1.5,-2 3,4 3,4 0,0");
  Position2 p;
  Vector2 v;
  UnitVec2 u, z;
  in >> p >> v >> u >> z;
  EXPECT_EQ(p, Position2(1.5, -2));
  EXPECT_EQ(v, Vector2(3, 4));
  EXPECT_EQ(u, UnitVec2(0.6, 0.8));
  EXPECT_EQ(z.x, 0);  // kept as read, no report
  EXPECT_EQ(z.y, 0);
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(Vector2Test, BinaryFormIsTwoBigEndianDoubles) {
  BMStream out(0);
  out << Position2(1, 2) << Vector2(-2, 0.5) << UnitVec2(0, 1);
  const Bytes ab(out.pbData(), out.pbData() + out.w4Size());
  const Bytes expected = {
      0x3F, 0xF0, 0, 0, 0, 0, 0, 0, 0x40, 0x00, 0, 0, 0, 0, 0, 0,  // (1, 2)
      0xC0, 0x00, 0, 0, 0, 0, 0, 0, 0x3F, 0xE0, 0, 0, 0, 0, 0, 0,  // (-2, 0.5)
      0x00, 0x00, 0, 0, 0, 0, 0, 0, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0,  // (0, 1)
  };
  EXPECT_EQ(ab, expected);

  BMStream in(ab.data(), static_cast<uint32_t>(ab.size()));
  Position2 p;
  Vector2 v;
  UnitVec2 u;
  in >> p >> v >> u;
  EXPECT_EQ(p, Position2(1, 2));
  EXPECT_EQ(v, Vector2(-2, 0.5));
  EXPECT_EQ(u, UnitVec2(0, 1));

  // A unit vector is normalised when read; a zero pair is kept silently.
  BMStream raw(0);
  raw << 3.0 << 4.0 << 0.0 << 0.0;
  BMStream in2(raw.pbData(), raw.w4Size());
  UnitVec2 a, b;
  in2 >> a >> b;
  EXPECT_EQ(a, UnitVec2(0.6, 0.8));
  EXPECT_EQ(b.x, 0);
  EXPECT_EQ(b.y, 0);
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(Vector2Test, Dump) {
  const std::string s = kalvtest::DebugPrintCapture([] {
    Position2(1, -2.5).Dump("P");
    UnitVec2(0, 1).Dump();
  });
  EXPECT_NE(s.find("P\n\t# Position2\n\tadCoord = (    1.00,   -2.50)\n"), std::string::npos) << s;
  EXPECT_NE(s.find("# UnitVec2\nadCoord = (    0.00,    1.00)\n"), std::string::npos) << s;
}

}  // namespace
