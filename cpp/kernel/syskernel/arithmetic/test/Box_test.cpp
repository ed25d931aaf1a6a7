// Tests of intervals and boxes: classification, union and intersection with
// empty and unbounded operands, corners, outside tests and the program-wide
// empty constants.
#include "kernel/syskernel/arithmetic/Box.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/syskernel/arithmetic/Matrix.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XError.h"
#include "tests/support/TestApplic.h"

namespace {

class BoxTest : public kalvtest::KalvTest {
 protected:
  static void ExpectInterval(const Box1& b, Box1::EType eType, double dMin, double dMax, const std::string& sWhat) {
    EXPECT_EQ(b.eType(), eType) << sWhat;
    EXPECT_EQ(b.dMin(), dMin) << sWhat;
    EXPECT_EQ(b.dMax(), dMax) << sWhat;
  }
};

constexpr double L = Box1::D_LIMIT;

TEST_F(BoxTest, IntervalKindFollowsTheWidth) {
  struct Case {
    double a, b;
    Box1::EType eType;
    double dMin, dMax;
  };
  const std::vector<Case> cases = {
      {1, 3, Box1::BOUNDED, 1, 3},      {3, 1, Box1::BOUNDED, 1, 3},          {2, 2, Box1::POINT, 2, 2},
      {2, 2 + 5e-7, Box1::POINT, 2, 2 + 5e-7}, {0, 1e-6, Box1::BOUNDED, 0, 1e-6}, {-L, L, Box1::UNBOUNDED, -L, L},
      {0, 2e8 - 1, Box1::BOUNDED, 0, 2e8 - 1}, {0, 2e8, Box1::UNBOUNDED, 0, 2e8},
  };
  for (const Case& c : cases) {
    ExpectInterval(Box1(c.a, c.b), c.eType, c.dMin, c.dMax, std::to_string(c.a) + " " + std::to_string(c.b));
  }
  ExpectInterval(Box1(), Box1::EMPTY, 1e8, -1e8, "default");
  ExpectInterval(Box1Empty, Box1::EMPTY, 1e8, -1e8, "constant");
  ExpectInterval(Box1::Unbounded(), Box1::UNBOUNDED, -1e8, 1e8, "unbounded");
  EXPECT_EQ(Box1().bIsEmpty(), TRUE);
  EXPECT_EQ(Box1::Unbounded().bIsUnbounded(), TRUE);
  EXPECT_EQ(Box1(0, 1).bIsEmpty(), FALSE);
}

TEST_F(BoxTest, IntervalUnion) {
  struct Case {
    const char* pcName;
    Box1 a, b;
    Box1::EType eType;
    double dMin, dMax;
  };
  const Box1 E, U = Box1::Unbounded();
  const std::vector<Case> cases = {
      {"empty | empty", E, E, Box1::EMPTY, L, -L},
      {"empty | bounded", E, Box1(1, 2), Box1::BOUNDED, 1, 2},
      {"bounded | empty", Box1(1, 2), E, Box1::BOUNDED, 1, 2},
      {"unbounded | bounded", U, Box1(1, 2), Box1::UNBOUNDED, -L, L},
      {"bounded | unbounded", Box1(1, 2), U, Box1::UNBOUNDED, -L, L},
      {"empty | unbounded", E, U, Box1::UNBOUNDED, -L, L},
      {"disjoint", Box1(1, 2), Box1(5, 6), Box1::BOUNDED, 1, 6},
      {"overlapping", Box1(1, 4), Box1(3, 6), Box1::BOUNDED, 1, 6},
      {"two points", Box1(1, 1), Box1(1, 1), Box1::POINT, 1, 1},
      {"point and point apart", Box1(1, 1), Box1(3, 3), Box1::BOUNDED, 1, 3},
      {"hull grows unbounded", Box1(-1.5e8, 0), Box1(0, 1e8), Box1::UNBOUNDED, -1.5e8, 1e8},
  };
  for (const Case& c : cases) {
    ExpectInterval(c.a | c.b, c.eType, c.dMin, c.dMax, c.pcName);
    Box1 r(c.a);
    r |= c.b;
    ExpectInterval(r, c.eType, c.dMin, c.dMax, c.pcName);
  }
}

TEST_F(BoxTest, IntervalIntersection) {
  struct Case {
    const char* pcName;
    Box1 a, b;
    Box1::EType eType;
    double dMin, dMax;
  };
  const Box1 E, U = Box1::Unbounded();
  const std::vector<Case> cases = {
      {"empty & bounded", E, Box1(1, 2), Box1::EMPTY, L, -L},
      {"bounded & empty", Box1(1, 2), E, Box1::EMPTY, L, -L},
      {"empty & unbounded", E, U, Box1::EMPTY, L, -L},
      {"unbounded & bounded", U, Box1(1, 2), Box1::BOUNDED, 1, 2},
      {"bounded & unbounded", Box1(1, 2), U, Box1::BOUNDED, 1, 2},
      {"unbounded & unbounded", U, U, Box1::UNBOUNDED, -L, L},
      {"overlap", Box1(1, 4), Box1(3, 6), Box1::BOUNDED, 3, 4},
      {"inside", Box1(0, 10), Box1(3, 6), Box1::BOUNDED, 3, 6},
      {"disjoint", Box1(1, 2), Box1(5, 6), Box1::EMPTY, L, -L},
      {"touching", Box1(1, 2), Box1(2, 3), Box1::POINT, 2, 2},
      {"touching within tolerance", Box1(0, 1), Box1(1 + 5e-7, 2), Box1::POINT, 1 + 2.5e-7, 1 + 2.5e-7},
      {"apart beyond tolerance", Box1(0, 1), Box1(1 + 2e-6, 2), Box1::EMPTY, L, -L},
  };
  for (const Case& c : cases) {
    ExpectInterval(c.a & c.b, c.eType, c.dMin, c.dMax, c.pcName);
    Box1 r(c.a);
    r &= c.b;
    ExpectInterval(r, c.eType, c.dMin, c.dMax, c.pcName);
  }
}

TEST_F(BoxTest, ValueOutsideAnInterval) {
  struct Case {
    Box1 b;
    double d;
    XBOOL bOutside;
  };
  const std::vector<Case> cases = {
      {Box1(), 0, TRUE},
      {Box1::Unbounded(), 1e12, FALSE},
      {Box1(1, 1), 1 + 5e-7, FALSE},
      {Box1(1, 1), 1 + 2e-6, TRUE},
      {Box1(1, 3), 1 - 5e-7, FALSE},
      {Box1(1, 3), 1 - 2e-6, TRUE},
      {Box1(1, 3), 3 + 5e-7, FALSE},
      {Box1(1, 3), 3 + 1e-6, TRUE},  // 1e-6 or more above the high bound
      {Box1(1, 3), 2, FALSE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.b.bOutside(c.d), c.bOutside) << c.b.dMin() << ".." << c.b.dMax() << " " << c.d;
    EXPECT_EQ(c.b.bContains(c.d), c.bOutside ? FALSE : TRUE);
  }
}

TEST_F(BoxTest, UnknownIntervalKindIsReported) {
  rApp().bErrorContinue = true;
  Box1 bad(1, 2);
  const int32_t iBad = 9;
  std::memcpy(static_cast<void*>(&bad), &iBad, sizeof(iBad));  // the kind is the first field
  Box1 r(0, 1);
  r |= bad;
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_EQ(rApp().vErrors[0].sText,
            std::string(ErrInternalIllegal.pcMsg()) + " : Box1::operator|:\tunexpected interval type");
  ExpectInterval(r, Box1::BOUNDED, 0, 1, "unchanged");
}

TEST_F(BoxTest, BoxesFromCornersAndTheirCorners) {
  const Box2 b(Position2(3, -1), Position2(1, 2));
  EXPECT_EQ(b.bIsEmpty(), FALSE);
  EXPECT_EQ(b.sPos2Low(), Position2(1, -1));
  EXPECT_EQ(b.sPos2High(), Position2(3, 2));
  EXPECT_EQ(b.sPos2HiLo(), Position2(3, -1));
  EXPECT_EQ(b.sPos2LoHi(), Position2(1, 2));
  const Box3 c(Position3(1, 5, -2), Position3(0, 2, 3));
  EXPECT_EQ(c.sPos3Low(), Position3(0, 2, -2));
  EXPECT_EQ(c.sPos3High(), Position3(1, 5, 3));
  EXPECT_TRUE(rApp().vErrors.empty());
  Box2 a;
  a = b;
  EXPECT_EQ(a.sPos2High(), Position2(3, 2));
}

TEST_F(BoxTest, DefaultBoxIsEmptyUnboundedIsExplicit) {
  const Box2 e;
  EXPECT_EQ(e.bIsEmpty(), TRUE);
  EXPECT_EQ(e.rInterval(0).eType(), Box1::EMPTY);
  EXPECT_EQ(Box2Empty.bIsEmpty(), TRUE);
  EXPECT_EQ(Box3Empty.bIsEmpty(), TRUE);
  EXPECT_EQ(Box3().rInterval(2).eType(), Box1::EMPTY);
  const Box2 u = Box2::Unbounded();
  EXPECT_EQ(u.bIsEmpty(), FALSE);
  EXPECT_EQ(u.bIsUnbounded(), TRUE);
  EXPECT_EQ(u.sPos2Low(), Position2(-L, -L));
  EXPECT_EQ(Box3::Unbounded().bIsUnbounded(), TRUE);
  EXPECT_EQ(Box2(Position2(0, 0), Position2(1, 1)).bIsUnbounded(), FALSE);
  EXPECT_EQ(Box2().bIsUnbounded(), FALSE);
}

TEST_F(BoxTest, CornerOfAnEmptyBoxIsReported) {
  rApp().bErrorContinue = true;
  struct Case {
    const char* pcName;
    Position2 (Box2::*pfCorner)() const;
    Position2 p;
  };
  const std::vector<Case> cases = {
      {"Box2::sPos2Low", &Box2::sPos2Low, {L, L}},
      {"Box2::sPos2High", &Box2::sPos2High, {-L, -L}},
      {"Box2::sPos2HiLo", &Box2::sPos2HiLo, {-L, L}},
      {"Box2::sPos2LoHi", &Box2::sPos2LoHi, {L, -L}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ((Box2Empty.*c.pfCorner)(), c.p) << c.pcName;  // the limits as they are
    ASSERT_EQ(rApp().vErrors.size(), 1u) << c.pcName;
    EXPECT_EQ(rApp().vErrors[0].sText,
              std::string(ErrInternalPreCondition.pcMsg()) + " : " + c.pcName + ":\tempty box found!");
    rApp().vErrors.clear();
  }
  EXPECT_EQ(Box3Empty.sPos3Low(), Position3(L, L, L));
  ASSERT_EQ(rApp().vErrors.size(), 1u);
  EXPECT_NE(rApp().vErrors[0].sText.find("Box3::sPos3Low:\tempty box found!"), std::string::npos);
  rApp().vErrors.clear();
}

TEST_F(BoxTest, BoxUnion) {
  const Box2 a(Position2(0, 0), Position2(1, 1));
  const Box2 b(Position2(2, -1), Position2(3, 0.5));
  struct Case {
    const char* pcName;
    Box2 x, y;
    XBOOL bEmpty;
    Position2 low, high;
  };
  const std::vector<Case> cases = {
      {"empty | empty", Box2(), Box2(), TRUE, {L, L}, {-L, -L}},
      {"empty | box", Box2(), a, FALSE, {0, 0}, {1, 1}},
      {"box | empty", a, Box2(), FALSE, {0, 0}, {1, 1}},
      {"box | box", a, b, FALSE, {0, -1}, {3, 1}},
      {"box | unbounded", a, Box2::Unbounded(), FALSE, {-L, -L}, {L, L}},
      {"empty | unbounded", Box2(), Box2::Unbounded(), FALSE, {-L, -L}, {L, L}},
  };
  for (const Case& c : cases) {
    Box2 r(c.x);
    r |= c.y;
    EXPECT_EQ(r.bIsEmpty(), c.bEmpty) << c.pcName;
    EXPECT_EQ(r.rInterval(0).dMin(), c.low.x) << c.pcName;
    EXPECT_EQ(r.rInterval(1).dMin(), c.low.y) << c.pcName;
    EXPECT_EQ(r.rInterval(0).dMax(), c.high.x) << c.pcName;
    EXPECT_EQ(r.rInterval(1).dMax(), c.high.y) << c.pcName;
  }
  // Grown point by point from the empty box.
  Box2 g;
  g |= Position2(1, 2);
  EXPECT_EQ(g.bIsEmpty(), FALSE);
  EXPECT_EQ(g.rInterval(0).eType(), Box1::POINT);
  g |= Position2(-1, 5);
  EXPECT_EQ(g.sPos2Low(), Position2(-1, 2));
  EXPECT_EQ(g.sPos2High(), Position2(1, 5));
  Box3 h;
  h |= Position3(1, 2, 3);
  h |= Box3(Position3(0, 0, 0), Position3(1, 1, 1));
  h |= Box3();
  EXPECT_EQ(h.sPos3Low(), Position3(0, 0, 0));
  EXPECT_EQ(h.sPos3High(), Position3(1, 2, 3));
  h.Reset();
  EXPECT_EQ(h.bIsEmpty(), TRUE);
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(BoxTest, BoxIntersection) {
  const Box2 a(Position2(0, 0), Position2(2, 2));
  struct Case {
    const char* pcName;
    Box2 x, y;
    XBOOL bEmpty;
  };
  const std::vector<Case> cases = {
      {"empty & box", Box2(), a, TRUE},
      {"box & empty", a, Box2(), TRUE},
      {"box & unbounded", a, Box2::Unbounded(), FALSE},
      {"unbounded & box", Box2::Unbounded(), a, FALSE},
      {"overlap", a, Box2(Position2(1, 1), Position2(3, 3)), FALSE},
      {"apart in y only", a, Box2(Position2(0, 5), Position2(2, 6)), TRUE},
      {"touching corner", a, Box2(Position2(2, 2), Position2(3, 3)), FALSE},
  };
  for (const Case& c : cases) {
    Box2 r;
    c.x.sIntersection(c.y, r);
    EXPECT_EQ(r.bIsEmpty(), c.bEmpty) << c.pcName;
    Box2 s(c.x);
    s &= c.y;
    EXPECT_EQ(s.bIsEmpty(), c.bEmpty) << c.pcName;
    EXPECT_EQ(c.x.bDisjoint(c.y), c.bEmpty) << c.pcName;
  }
  Box2 r;
  a.sIntersection(Box2(Position2(1, 1), Position2(3, 3)), r);
  EXPECT_EQ(r.sPos2Low(), Position2(1, 1));
  EXPECT_EQ(r.sPos2High(), Position2(2, 2));
  a.sIntersection(Box2::Unbounded(), r);
  EXPECT_EQ(r.sPos2High(), Position2(2, 2));
  // An intersection that came out empty contributes nothing to a union.
  Box2 empty(a);
  empty &= Box2(Position2(0, 5), Position2(2, 6));
  Box2 u(Position2(10, 10), Position2(11, 11));
  u |= empty;
  EXPECT_EQ(u.sPos2Low(), Position2(10, 10));

  const Box3 c(Position3(0, 0, 0), Position3(2, 2, 2));
  Box3 t;
  c.sIntersection(Box3(Position3(1, 1, 1), Position3(3, 3, 3)), t);
  EXPECT_EQ(t.sPos3Low(), Position3(1, 1, 1));
  EXPECT_EQ(t.sPos3High(), Position3(2, 2, 2));
  c.sIntersection(Box3(Position3(0, 0, 3), Position3(2, 2, 4)), t);
  EXPECT_EQ(t.bIsEmpty(), TRUE);
  EXPECT_EQ(c.bDisjoint(Box3(Position3(0, 0, 3), Position3(2, 2, 4))), TRUE);
  Box3 w(Box3::Unbounded());
  w &= c;
  EXPECT_EQ(w.sPos3High(), Position3(2, 2, 2));
  EXPECT_TRUE(rApp().vErrors.empty());
}

TEST_F(BoxTest, PointsAndBoxesInsideABox) {
  const Box2 a(Position2(0, 0), Position2(2, 2));
  EXPECT_EQ(a.bOutside(Position2(1, 1)), FALSE);
  EXPECT_EQ(a.bOutside(Position2(2 + 5e-7, 1)), FALSE);  // widened by the tolerance
  EXPECT_EQ(a.bOutside(Position2(1, -2e-6)), TRUE);
  EXPECT_EQ(Box2PointTest(a, Position2(3, 1)), 1);
  EXPECT_EQ(Box2PointTest(a, Position2(1, 1)), 0);
  EXPECT_EQ(Box2PointTest(Box2Empty, Position2(0, 0)), 1);
  EXPECT_EQ(Box2PointTest(Box2::Unbounded(), Position2(1e9, 0)), 0);
  EXPECT_EQ(a.bContains(Box2(Position2(0.5, 0), Position2(2, 1))), TRUE);
  EXPECT_EQ(a.bContains(Box2(Position2(0.5, 0), Position2(2.5, 1))), FALSE);
  EXPECT_EQ(a.bContains(Box2Empty), TRUE);
  EXPECT_EQ(Box2Empty.bContains(a), FALSE);
  EXPECT_EQ(Box2::Unbounded().bContains(a), TRUE);
  const Box3 c(Position3(0, 0, 0), Position3(1, 1, 1));
  EXPECT_EQ(c.bOutside(Position3(0.5, 0.5, 1.5)), TRUE);
  EXPECT_EQ(c.bOutside(Position3(0.5, 0.5, 0.5)), FALSE);
  EXPECT_EQ(c.bContains(Box3(Position3(0, 0, 0), Position3(1, 1, 0.5))), TRUE);

  Box2 m(Position2(1, 2), Position2(3, 4));
  m.MultiplyCorners(2, -1);
  EXPECT_EQ(m.sPos2Low(), Position2(2, -4));
  EXPECT_EQ(m.sPos2High(), Position2(6, -2));
}

TEST_F(BoxTest, BoxMovedByAMatrix) {
  // A quarter turn counterclockwise, then a shift by (10, 0).
  Matrix2 m = Matrix2::mRotation(90.0);
  m *= Matrix2::mTranslation(10, 0);
  const Box2 b = Box2(Position2(1, 0), Position2(3, 1)) * m;
  EXPECT_NEAR(b.sPos2Low().x, 9, 1e-12);
  EXPECT_NEAR(b.sPos2Low().y, 1, 1e-12);
  EXPECT_NEAR(b.sPos2High().x, 10, 1e-12);
  EXPECT_NEAR(b.sPos2High().y, 3, 1e-12);
  EXPECT_EQ((Box2Empty * m).bIsEmpty(), TRUE);

  Matrix3 t;
  t._adCoeff[3][2] = 5;  // translation in z: the last row
  const Box3 c = Box3(Position3(0, 0, 0), Position3(1, 1, 1)) * t;
  EXPECT_EQ(c.sPos3Low(), Position3(0, 0, 5));
  EXPECT_EQ(c.sPos3High(), Position3(1, 1, 6));
  EXPECT_EQ((Box3Empty * t).bIsEmpty(), TRUE);
  EXPECT_TRUE(rApp().vErrors.empty());
}

}  // namespace
