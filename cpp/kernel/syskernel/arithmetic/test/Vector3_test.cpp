// Tests of the 3D value types: layout, arithmetic and the right-handed cross
// product, perpendicular directions, spherical angles, the zero-length
// report and the text and binary forms.
#include "kernel/syskernel/arithmetic/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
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

class Vector3Test : public kalvtest::KalvTest {
 protected:
  void ExpectZeroLengthReport() {
    ASSERT_EQ(rApp().vErrors.size(), 1u);
    EXPECT_EQ(rApp().vErrors[0].sModule, "cpp\\kernel\\syskernel\\arithmetic\\src\\UnitVec3");
    EXPECT_EQ(rApp().vErrors[0].iLine, 702);
    EXPECT_EQ(rApp().vErrors[0].sText,
              std::string(ErrInternalIllegal.pcMsg()) + " : UnitVec3::_CoordSet\tVector with length 0!");
    rApp().vErrors.clear();
  }
  static void ExpectBits(const UnitVec3& u, double x, double y, double z) {
    // Exact, including the sign of zeros.
    EXPECT_EQ(u.x, x);
    EXPECT_EQ(std::signbit(u.x), std::signbit(x));
    EXPECT_EQ(u.y, y);
    EXPECT_EQ(std::signbit(u.y), std::signbit(y));
    EXPECT_EQ(u.z, z);
    EXPECT_EQ(std::signbit(u.z), std::signbit(z));
  }
};

TEST_F(Vector3Test, LayoutIsThreeDoublesXFirst) {
  EXPECT_EQ(offsetof(Position3, x), 0u);
  EXPECT_EQ(offsetof(Position3, y), 8u);
  EXPECT_EQ(offsetof(Position3, z), 16u);
  EXPECT_EQ(offsetof(UnitVec3, z), 16u);
  const UnitVec3 u;
  EXPECT_EQ(u, UnitVec3(0, 0, 1));  // the default direction
}

TEST_F(Vector3Test, ArithmeticAndComparison) {
  const Position3 p(1, 2, 3), q(2, 4, 6);
  EXPECT_EQ(q - p, Vector3(1, 2, 3));
  EXPECT_EQ(p + Vector3(1, 1, 1), Position3(2, 3, 4));
  EXPECT_EQ(p - Vector3(1, 1, 1), Position3(0, 1, 2));
  EXPECT_EQ(Vector3(1, 2, 3) + Vector3(1, 1, 1), Vector3(2, 3, 4));
  EXPECT_EQ(Vector3(1, 2, 3) - Vector3(1, 1, 1), Vector3(0, 1, 2));
  EXPECT_EQ(-Vector3(1, -2, 3), Vector3(-1, 2, -3));
  EXPECT_EQ(Vector3(1, 2, 3) * 2.0, Vector3(2, 4, 6));
  EXPECT_EQ(2.0 * Vector3(1, 2, 3), Vector3(2, 4, 6));
  EXPECT_EQ(Vector3(2, 4, 6) / 2.0, Vector3(1, 2, 3));
  EXPECT_EQ(Vector3(1, 2, 3) * Vector3(4, 5, 6), 32);
  EXPECT_EQ(UnitVec3(1, 0, 0) * UnitVec3(0, 1, 0), 0);
  EXPECT_EQ(Vector3(1, 2, 3) * UnitVec3(0, 0, 1), 3);
  EXPECT_EQ(UnitVec3(0, 1, 0) * Vector3(1, 2, 3), 2);
  EXPECT_EQ(UnitVec3(1, 0, 0) + UnitVec3(0, 1, 0), Vector3(1, 1, 0));
  EXPECT_EQ(UnitVec3(1, 0, 0) - UnitVec3(0, 1, 0), Vector3(1, -1, 0));
  Position3 r(p);
  r += Vector3(1, 1, 1);
  r -= Vector3(0, 0, 2);
  EXPECT_EQ(r, Position3(2, 3, 2));
  Vector3 v(2, 4, 8);
  v *= 0.5;
  v /= 2.0;
  EXPECT_EQ(v, Vector3(0.5, 1, 2));
  EXPECT_EQ(p.vGet(), Vector3(1, 2, 3));
  EXPECT_NE(Position3(0.1 + 0.2, 0, 0), Position3(0.3, 0, 0));
  EXPECT_NE(UnitVec3(1, 0, 0), UnitVec3(0, 1, 0));
  EXPECT_EQ(MaxCoord(Position3(1, 5, 0), Position3(3, 2, -1)), Position3(3, 5, 0));
  EXPECT_EQ(MinCoord(Position3(1, 5, 0), Position3(3, 2, -1)), Position3(1, 2, -1));
  EXPECT_EQ(Position3(0, 0, 0).bIsNearer(Position3(0, 0, 1), Position3(0, 2, 0)), TRUE);
  EXPECT_EQ(Position3(0, 0, 0).bIsNearer(Position3(0, 0, 2), Position3(0, 2, 0)), FALSE);
}

TEST_F(Vector3Test, CrossProductIsRightHanded) {
  struct Case {
    Vector3 a, b, c;
  };
  const std::vector<Case> cases = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
  };
  for (const Case& c : cases) EXPECT_EQ(Cross(c.a, c.b), c.c);
}

TEST_F(Vector3Test, IndexBeyondTheEndGivesZ) {
  const Vector3 v(1, 2, 3);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[1], 2);
  EXPECT_EQ(v[2], 3);
  EXPECT_EQ(v[9], 3);
  UnitVec3 u(1, 0, 0);
  u[9] = 0.5;  // a reference to z
  EXPECT_EQ(u.z, 0.5);
  EXPECT_EQ(Position3(1, 2, 3)[4], 3);
}

TEST_F(Vector3Test, NormalizeAndUnitVectors) {
  Vector3 v;
  EXPECT_EQ(v.Normalize(), 1);
  EXPECT_EQ(v, Vector3(0, 0, 0));
  Vector3 w(0, 0, 2);
  EXPECT_EQ(w.Normalize(), 0);
  EXPECT_EQ(w, Vector3(0, 0, 1));
  EXPECT_DOUBLE_EQ(Vector3(1, 2, 2).dLength(), 3);
  double dLen = 0;
  EXPECT_EQ(UnitVec3(0, 3, 4, dLen), UnitVec3(0, 0.6, 0.8));
  EXPECT_EQ(dLen, 5);
  EXPECT_EQ(Vector3(0, -2, 0).uGetUnit(dLen), UnitVec3(0, -1, 0));
  EXPECT_EQ(dLen, 2);
  EXPECT_EQ(UnitVec3(Vector3(5, 0, 0)), UnitVec3(1, 0, 0));
  UnitVec3 u;
  u._CoordSet(Vector3(0, 7, 0));
  EXPECT_EQ(u, UnitVec3(0, 1, 0));
  EXPECT_EQ(-u, UnitVec3(0, -1, 0));
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(Vector3Test, OrthogonalPicksTheSmallestComponent) {
  ExpectBits(UnitVec3(0, 0, 1).uOrthogonal(), 1, 0, -0.0);  // axis y
  ExpectBits(UnitVec3(1, 0, 0).uOrthogonal(), -0.0, 1, 0);  // axis z
  ExpectBits(UnitVec3(0, 1, 0).uOrthogonal(), -1, 0, 0);    // axis z
  // Axis x when it is the smallest.
  const UnitVec3 u(0.1, 1, 1);
  const UnitVec3 o = u.uOrthogonal();
  EXPECT_EQ(o.x, 0);
  EXPECT_NEAR(o * u, 0, 1e-15);
  // Every result is perpendicular and of length 1.
  for (const UnitVec3& d : {UnitVec3(1, 2, 3), UnitVec3(-3, 1, 0.5), UnitVec3(1, 1, 1), UnitVec3(0, -4, 1)}) {
    const UnitVec3 p = d.uOrthogonal();
    EXPECT_NEAR(p * d, 0, 1e-15);
    EXPECT_NEAR(p * p, 1, 1e-15);
  }
}

TEST_F(Vector3Test, PerpendicularPartReversed) {
  EXPECT_EQ(UnitVec3(0, 0, 1).uPerpendicular(Vector3(1, 0, 1)), UnitVec3(-1, 0, 0));
  EXPECT_EQ(UnitVec3(1, 0, 0).uPerpendicular(Vector3(3, 0, -2)), UnitVec3(0, 0, 1));
  rApp().bErrorContinue = true;
  UnitVec3(0, 0, 1).uPerpendicular(Vector3(0, 0, 5));  // parallel: zero length
  ExpectZeroLengthReport();
}

TEST_F(Vector3Test, SphericalAnglesOfADirection) {
  struct Case {
    UnitVec3 u;
    double dTilt, dTurn;
  };
  const std::vector<Case> cases = {
      {{0, 0, 1}, 0, 0},     {{0, 0, -1}, 180, 0},  {{1, 0, 0}, 270, 270}, {{0, 1, 0}, 270, 180},
      {{-1, 0, 0}, 270, 90}, {{0, -1, 0}, 270, 0},  {{1, 0, 1}, 315, 270},
  };
  for (const Case& c : cases) {
    Angle aTilt(1), aTurn(1);
    EXPECT_EQ(c.u.GetAngles(aTilt, aTurn), 0);
    EXPECT_NEAR(aTilt.dGet(), c.dTilt, 1e-12) << c.u.x << "," << c.u.y << "," << c.u.z;
    EXPECT_NEAR(aTurn.dGet(), c.dTurn, 1e-12) << c.u.x << "," << c.u.y << "," << c.u.z;
  }
}

TEST_F(Vector3Test, ZeroLengthIsReportedAndDivided) {
  rApp().bErrorContinue = true;
  const UnitVec3 u(0, 0, 0);
  ExpectZeroLengthReport();
  EXPECT_TRUE(std::isnan(u.x) && std::isnan(u.y) && std::isnan(u.z));
  Vector3().uGetUnit();
  ExpectZeroLengthReport();
  const UnitVec3 w{Vector3()};
  ExpectZeroLengthReport();
  rApp().bErrorContinue = false;
  kalvtest::ExpectProgramException([] { Vector3().uGetUnit(); }, EXC_INTERNAL);
  rApp().vErrors.clear();
}

TEST_F(Vector3Test, TextForm) {
  ASStream out;
  out << Position3(1, -2, 0.5) << UnitVec3(0, 0, 1);
  EXPECT_STREQ(out.pcText(), "  1.000000, -2.000000,  0.500000  0.000000,  0.000000,  1.000000");

  ASStream in("1,2,3 0,3,4 0,0,0");
  Position3 p;
  UnitVec3 u;
  Vector3 v;
  in >> p >> u >> v;
  EXPECT_EQ(p, Position3(1, 2, 3));
  EXPECT_EQ(u, UnitVec3(0, 0.6, 0.8));
  EXPECT_EQ(v, Vector3(0, 0, 0));  // silently
  EXPECT_TRUE(rApp().vErrors.empty());

  // Unlike the 2D unit vector, reading a zero triple is reported.
  rApp().bErrorContinue = true;
  ASStream zero("0,0,0");
  UnitVec3 z;
  zero >> z;
  ExpectZeroLengthReport();
}

TEST_F(Vector3Test, BinaryForm) {
  BMStream out(0);
  out << Position3(1, 2, -2) << Vector3(0, 0.5, 0) << UnitVec3(0, 0, 1);
  const Bytes ab(out.pbData(), out.pbData() + out.w4Size());
  const Bytes expected = {
      0x3F, 0xF0, 0, 0, 0, 0, 0, 0, 0x40, 0x00, 0, 0, 0, 0, 0, 0, 0xC0, 0x00, 0, 0, 0, 0, 0, 0,
      0x00, 0x00, 0, 0, 0, 0, 0, 0, 0x3F, 0xE0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0, 0, 0, 0, 0, 0,
      0x00, 0x00, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0,
  };
  EXPECT_EQ(ab, expected);

  BMStream in(ab.data(), static_cast<uint32_t>(ab.size()));
  Position3 p;
  Vector3 v;
  UnitVec3 u(1, 0, 0);
  in >> p >> v >> u;
  EXPECT_EQ(p, Position3(1, 2, -2));
  EXPECT_EQ(v, Vector3(0, 0.5, 0));
  EXPECT_EQ(u, UnitVec3(0, 0, 1));

  BMStream raw(0);
  raw << 0.0 << 0.0 << 2.0 << 0.0 << 0.0 << 0.0;
  BMStream in2(raw.pbData(), raw.w4Size());
  UnitVec3 a, b;
  in2 >> a;
  EXPECT_EQ(a, UnitVec3(0, 0, 1));
  EXPECT_TRUE(rApp().vErrors.empty());
  rApp().bErrorContinue = true;
  in2 >> b;
  ExpectZeroLengthReport();
}

TEST_F(Vector3Test, Dump) {
  const std::string s = kalvtest::DebugPrintCapture([] {
    Position3(1, 2, 3).Dump();
    Vector3(-1, 0, 0).Dump("V");
    UnitVec3().Dump();
  });
  EXPECT_NE(s.find("# Position3\nadCoord = (    1.00,    2.00,    3.00)\n"), std::string::npos) << s;
  EXPECT_NE(s.find("V\n\t# Vector3\n\tadCoord = (   -1.00,    0.00,    0.00)\n"), std::string::npos) << s;
  EXPECT_NE(s.find("# UnitVec3\nadCoord = (    0.00,    0.00,    1.00)\n"), std::string::npos) << s;
}

}  // namespace
