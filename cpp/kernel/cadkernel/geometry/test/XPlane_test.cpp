// Planes: the construction forms, the plane mapping, line intersection,
// sharing of representations (unshare on Set, write-through on ModifyRep),
// mended input, transformation, the pooled allocator, the standard planes,
// undo images and the stored forms.
#include "kernel/cadkernel/geometry/XPlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "kernel/cadkernel/geometry/XLStraight2.h"
#include "kernel/cadkernel/geometry/XTransform3.h"
#include "kernel/cadkernel/geometry/test/GeoTestSupport.h"
#include "kernel/syskernel/arithmetic/Resolution.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/xobject/XValue.h"

namespace {

constexpr double D_TIGHT = 1e-12;

void ExpectNear(const Vector3& a, const Vector3& b, double dTol = D_TIGHT) {
  EXPECT_NEAR(a.x, b.x, dTol);
  EXPECT_NEAR(a.y, b.y, dTol);
  EXPECT_NEAR(a.z, b.z, dTol);
}
void ExpectNear(const Position3& a, const Position3& b, double dTol = D_TIGHT) { ExpectNear(a.vGet(), b.vGet(), dTol); }
Vector3 V(const UnitVec3& u) { return Vector3(u.x, u.y, u.z); }

class XPlaneTest : public GeoTest {};

// ---------------------------------------------------------------- construction

TEST_F(XPlaneTest, ConstructionFormsBuildTheirFrames) {
  const Position3 o(1, 2, 3);
  // (6) three points: x towards the second point, the third in the plane.
  XPlane p6(o, Position3(3, 2, 3), Position3(5, 7, 3), 2.0, 3.0);
  ExpectNear(V(p6.uHorizontal()), Vector3(1, 0, 0));
  ExpectNear(V(p6.uNormal()), Vector3(0, 0, 1));
  ExpectNear(V(p6.uVertical()), Vector3(0, 1, 0));
  EXPECT_EQ(p6.dScaleH(), 2.0);
  EXPECT_EQ(p6.dScaleV(), 3.0);
  // (8) anchor, normal, horizontal: made unit and perpendicular, vertical = n × h.
  XPlane p8(o, Vector3(0, 0, 5), Vector3(2, 0, 1), 1.0, 1.0);
  ExpectNear(V(p8.uNormal()), Vector3(0, 0, 1));
  ExpectNear(p8.vHorizontal(), Vector3(1, 0, 0));
  ExpectNear(p8.vVertical(), Vector3(0, 1, 0));
  EXPECT_FALSE(p8.bMirrored());
  // (7) six values: the vectors are kept exactly as given, left-handed too.
  XPlane p7(o, Vector3(0, 0, 1), Vector3(2, 0, 0), Vector3(0, -1, 0), 1.5, 0.5);
  EXPECT_EQ(p7.vHorizontal(), Vector3(2, 0, 0));
  EXPECT_EQ(p7.vVertical(), Vector3(0, -1, 0));
  EXPECT_TRUE(p7.bMirrored());
  // Origin and normal alone: horizontal derived, scales 1.
  XPlane pN(o, Vector3(0, -1, 0));
  ExpectNear(pN.vHorizontal(), Vector3(1, 0, 0));
  ExpectNear(pN.vVertical(), Vector3(0, 0, 1));
  EXPECT_EQ(pN.dScaleH(), 1.0);
  // An empty plane answers the world XY plane.
  XPlane pE;
  EXPECT_EQ(pE.pRepGet(), nullptr);
  EXPECT_EQ(pE.sPos3(Position2(4, 5)), Position3(4, 5, 0));
}

TEST_F(XPlaneTest, DegenerateInputIsMendedAndReported) {
  GeoWarnings w;
  struct Case {
    const char* pcName;
    std::function<XPlane*()> fnMake;
    double dScaleH, dScaleV;
  };
  const Position3 o(0, 0, 0);
  const Case aCases[] = {
      {"negative scale negated", [&] { return new XPlane(o, Vector3(0, 0, 1), Vector3(1, 0, 0), -2.0, 3.0); }, 2.0, 3.0},
      {"zero scale becomes 1", [&] { return new XPlane(o, Vector3(0, 0, 1), Vector3(1, 0, 0), 2.0, 0.0); }, 2.0, 1.0},
      {"horizontal along the normal", [&] { return new XPlane(o, Vector3(0, 0, 2), Vector3(0, 0, 1), 1.0, 1.0); }, 1.0, 1.0},
      {"three points on a line", [&] { return new XPlane(o, Position3(1, 0, 0), Position3(2, 0, 0), 1.0, 1.0); }, 1.0, 1.0},
  };
  for (const Case& c : aCases) {
    w.Clear();
    std::unique_ptr<XPlane> p(c.fnMake());
    EXPECT_EQ(w.Count(), 1u) << c.pcName;
    EXPECT_EQ(p->dScaleH(), c.dScaleH) << c.pcName;
    EXPECT_EQ(p->dScaleV(), c.dScaleV) << c.pcName;
    // Whatever was mended, the frame is orthonormal and right-handed.
    const Vector3 n = p->vNormal(), h = p->vHorizontal(), v = p->vVertical();
    EXPECT_NEAR(n.dLength(), 1.0, D_TIGHT) << c.pcName;
    EXPECT_NEAR(h.dLength(), 1.0, D_TIGHT) << c.pcName;
    EXPECT_NEAR(n * h, 0.0, D_TIGHT) << c.pcName;
    ExpectNear(Cross(n, h), v);
  }
}

// ---------------------------------------------------------------- mapping

TEST_F(XPlaneTest, PlaneCoordinatesMapBothWays) {
  const Position3 a(10, -4, 2);
  std::vector<std::unique_ptr<XPlane>> vPlanes;
  vPlanes.emplace_back(new XPlane(a, Vector3(0, 0, 1), Vector3(1, 0, 0), 1.0, 1.0));
  vPlanes.emplace_back(new XPlane(a, Vector3(1, 1, 1), Vector3(1, -1, 0), 2.5, 0.25));
  // Kept vectors that are neither unit nor perpendicular.
  vPlanes.emplace_back(new XPlane(a, Vector3(0, 0, 1), Vector3(2, 0, 0), Vector3(1, 3, 0), 1.0, 2.0));
  for (const auto& p : vPlanes) {
    for (const Position2& uv : {Position2(0, 0), Position2(1, 0), Position2(-3.5, 7.25)}) {
      const Position3 s = p->sPos3(uv);
      // anchor + horizontal·(scaleH·u) + vertical·(scaleV·v)
      ExpectNear(s, a + p->vHorizontal() * (p->dScaleH() * uv.x) + p->vVertical() * (p->dScaleV() * uv.y), 1e-12);
      const Position2 back = p->sPos2(s);
      EXPECT_NEAR(back.x, uv.x, 1e-9);
      EXPECT_NEAR(back.y, uv.y, 1e-9);
      // A point off the plane has the coordinates of its projection.
      const Position2 off = p->sPos2(s + V(p->uNormal()) * 5.0);
      if (p->vNormal() * p->vVertical() == 0.0 && p->vNormal() * p->vHorizontal() == 0.0) {
        EXPECT_NEAR(off.x, uv.x, 1e-9);
        EXPECT_NEAR(off.y, uv.y, 1e-9);
      }
    }
    // Directions map into plane components and back.
    const Vector2 c = p->vVec2(p->vVec3(Vector2(2, -1)));
    EXPECT_NEAR(c.x, 2, 1e-9);
    EXPECT_NEAR(c.y, -1, 1e-9);
  }
}

TEST_F(XPlaneTest, LineIntersectionAndParallelLines) {
  XPlane p(Position3(0, 0, 5), Vector3(0, 0, 1), Vector3(1, 0, 0), 1.0, 1.0);
  struct Case {
    Position3 sPoint;
    Vector3 vDir;
    int iResult;
    Position3 sOut;
  };
  const Position3 untouched(-99, -99, -99);
  const Case aCases[] = {
      {Position3(1, 2, 0), Vector3(0, 0, 1), 0, Position3(1, 2, 5)},
      {Position3(1, 2, 9), Vector3(0, 0, -3), 0, Position3(1, 2, 5)},
      {Position3(0, 0, 0), Vector3(1, 1, 1), 0, Position3(5, 5, 5)},
      {Position3(0, 0, 0), Vector3(1, 0, 0), 1, untouched},         // parallel
      {Position3(0, 0, 0), Vector3(1, 0, 1e-8), 1, untouched},      // parallel within the tolerance
      {Position3(0, 0, 0), Vector3(0, 0, 0), 1, untouched},         // no direction
  };
  for (const Case& c : aCases) {
    Position3 out = untouched;
    EXPECT_EQ(p.eLineIntersect(c.sPoint, c.vDir, out), c.iResult);
    ExpectNear(out, c.sOut, 1e-9);
  }
}

TEST_F(XPlaneTest, CoincidenceUsesTheTolerance) {
  XPlane base(Position3(1, 1, 1), Vector3(0, 0, 1), Vector3(1, 0, 0), 1.0, 1.0);
  struct Case {
    Position3 a;
    Vector3 h;
    double dScale;
    int iCoincident;
    int iEqual;
  };
  const Case aCases[] = {
      {Position3(1, 1, 1), Vector3(1, 0, 0), 1.0, 1, 1},
      {Position3(1, 1, 1 + 5e-7), Vector3(1, 0, 0), 1.0, 1, 1},
      {Position3(1, 1, 1 + 5e-6), Vector3(1, 0, 0), 1.0, 0, 0},
      {Position3(1, 1, 1), Vector3(1, 1e-3, 0), 1.0, 0, 0},
      {Position3(1, 1, 1), Vector3(1, 0, 0), 1.0 + 2e-6, 1, 0},  // scales differ
  };
  for (const Case& c : aCases) {
    XPlane q(c.a, Vector3(0, 0, 1), c.h, c.dScale, 1.0);
    EXPECT_EQ(base.eCoincidentWith(q), c.iCoincident);
    EXPECT_EQ(base.IsEqual(&q), c.iEqual);
  }
}

TEST_F(XPlaneTest, TraceOfAnotherPlane) {
  XPlane p(Position3(0, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 0), 2.0, 2.0);
  // The plane x = 4 cuts it in the line u = 2 (scale 2), running along v.
  XPlane q(Position3(4, 0, 0), Vector3(1, 0, 0));
  std::unique_ptr<XLStraight2> pLine(p.pIntersectLine(q));
  ASSERT_NE(pLine, nullptr);
  EXPECT_NEAR(pLine->sPos2Base().x, 2.0, 1e-12);
  EXPECT_NEAR(pLine->sPos2Base().y, 0.0, 1e-12);
  EXPECT_NEAR(std::fabs(pLine->uDirection().y), 1.0, 1e-12);
  // Parallel planes have no trace.
  XPlane r(Position3(0, 0, 3), Vector3(0, 0, -1));
  EXPECT_EQ(p.pIntersectLine(r), nullptr);
}

// ---------------------------------------------------------------- sharing

TEST_F(XPlaneTest, CopiesShareTheRepresentationUntilTheyChangeAlone) {
  const int32_t iReps = XPlaneRep::ClassObj()->i4Instances();
  {
    XPlane a(Position3(0, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 0), 1.0, 1.0);
    XPlane b(a);
    std::unique_ptr<XPlane> c(a.pCopy());
    EXPECT_EQ(b.pRepGet(), a.pRepGet());
    EXPECT_EQ(c->pRepGet(), a.pRepGet());
    EXPECT_EQ(a.pRepGet()->w4RefCount(), 3u);
    EXPECT_TRUE(b.bShared());
    // A Set changes this plane only.
    b.MoveTo(Position3(0, 0, 7));
    EXPECT_NE(b.pRepGet(), a.pRepGet());
    EXPECT_EQ(a.sAnchor(), Position3(0, 0, 0));
    EXPECT_EQ(b.sAnchor(), Position3(0, 0, 7));
    EXPECT_EQ(a.pRepGet()->w4RefCount(), 2u);
    // ModifyRep changes the representation: every sharer follows.
    a.ModifyRep(Position3(1, 2, 3), Vector3(0, 0, 1), Vector3(0, 1, 0), 1.0, 1.0);
    EXPECT_EQ(c->sAnchor(), Position3(1, 2, 3));
    ExpectNear(c->vHorizontal(), Vector3(0, 1, 0));
    // Assignment shares the other's representation.
    *c = b;
    EXPECT_EQ(c->pRepGet(), b.pRepGet());
    EXPECT_EQ(a.pRepGet()->w4RefCount(), 1u);
    EXPECT_EQ(XPlaneRep::ClassObj()->i4Instances(), iReps + 2);
  }
  // The last handle frees its representation.
  EXPECT_EQ(XPlaneRep::ClassObj()->i4Instances(), iReps);
}

TEST_F(XPlaneTest, TransformKeepsPlaneCoordinatesOfEveryPoint) {
  XTransform3 t;
  t.RotateAboutAxis(UnitVec3(1, 2, 3), 37.0);
  t.Scale(2.5);
  t.Translate(Vector3(4, -1, 9));
  XTransform3 mirror;
  mirror.ScaleX(1.0);
  mirror.Multiply(Matrix3::mScale(-1.0, 1.0, 1.0));
  for (XTransform3* pT : {&t, &mirror}) {
    XPlane p(Position3(1, 2, 3), Vector3(0.3, 0.1, 1), Vector3(1, 0, 0), 2.0, 0.5);
    XPlane before(p);
    p.Transform(*pT);
    EXPECT_NE(p.pRepGet(), before.pRepGet());  // the shared representation was left alone
    for (const Position2& uv : {Position2(0, 0), Position2(1, 2), Position2(-4, 0.5)})
      ExpectNear(p.sPos3(uv), pT->sMap(before.sPos3(uv)), 1e-9);
    // The normal stays perpendicular to the plane.
    EXPECT_NEAR(V(p.uNormal()) * p.vHorizontal(), 0.0, 1e-12);
    EXPECT_NEAR(V(p.uNormal()) * p.vVertical(), 0.0, 1e-12);
    EXPECT_EQ(p.bMirrored(), !pT->bPreservesOrientation());
  }
}

// ---------------------------------------------------------------- pool

class XPlanePoolTest : public XPlaneTest {
 protected:
  void SetUp() override {
    XPlaneTest::SetUp();
    _w4Saved = XPlane::w4PoolSlotsPerBlock;
    XPlane::w4PoolSlotsPerBlock = 3;
    _s0 = XPlane::PoolStateGet();
  }
  void TearDown() override {
    XPlane::w4PoolSlotsPerBlock = _w4Saved;
    XPlaneTest::TearDown();
  }
  XPlane::PoolState Delta() const {
    const XPlane::PoolState s = XPlane::PoolStateGet();
    return {s.w4Blocks - _s0.w4Blocks, s.w4BlocksWithFree - _s0.w4BlocksWithFree, s.w4Live - _s0.w4Live};
  }
  uint32_t _w4Saved = 0;
  XPlane::PoolState _s0{};
};

TEST_F(XPlanePoolTest, BlocksAreTakenFilledAndFreed) {
  // The standard planes or earlier tests may hold a partly used block; the
  // test works on deltas and on blocks it fills itself.
  std::vector<XPlane*> v;
  for (int i = 0; i < 7; ++i) v.push_back(new XPlane());
  XPlane::PoolState d = Delta();
  EXPECT_EQ(d.w4Live, 7u);
  EXPECT_GE(d.w4Blocks, 2u);
  EXPECT_LE(d.w4Blocks, 3u);
  // Every object lies apart from the others.
  std::set<XPlane*> setDistinct(v.begin(), v.end());
  EXPECT_EQ(setDistinct.size(), 7u);
  // A representation is bigger than a plane: it comes from the heap.
  XPlane* pWithRep = new XPlane(Position3(), Vector3(0, 0, 1));
  EXPECT_EQ(Delta().w4Live, 8u);
  delete pWithRep;
  // A freed slot is handed out again.
  XPlane* pFreed = v[1];
  delete pFreed;
  v[1] = new XPlane();
  EXPECT_EQ(v[1], pFreed);
  // Freeing everything gives every new block back.
  for (XPlane* p : v) delete p;
  d = Delta();
  EXPECT_EQ(d.w4Live, 0u);
  EXPECT_EQ(d.w4Blocks, 0u);
}

TEST_F(XPlanePoolTest, AFullBlockBecomesCurrentWhenAnObjectLeavesIt) {
  std::vector<XPlane*> v;
  for (int i = 0; i < 9; ++i) v.push_back(new XPlane());
  // Free one object of the first block that is full; the next allocation
  // must reuse its slot (the block became current again).
  XPlane* pFirst = v[0];
  delete pFirst;
  XPlane* pAgain = new XPlane();
  EXPECT_EQ(pAgain, pFirst);
  v[0] = pAgain;
  // Free in an interleaved order; blocks go back as they empty.
  for (size_t i = 0; i < v.size(); i += 2) delete v[i];
  for (size_t i = 1; i < v.size(); i += 2) delete v[i];
  EXPECT_EQ(Delta().w4Live, 0u);
  EXPECT_EQ(Delta().w4Blocks, 0u);
}

// ---------------------------------------------------------------- standard planes

TEST_F(XPlaneTest, StandardPlanesLiveBetweenInitAndExit) {
  XPlane::InitDefaults();
  struct Case {
    int32_t iIndex;
    Vector3 n, h, v;
  };
  const Case aCases[] = {
      {XPlane::PLANE_XY, Vector3(0, 0, 1), Vector3(1, 0, 0), Vector3(0, 1, 0)},
      {XPlane::PLANE_YZ, Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)},
      {XPlane::PLANE_ZX, Vector3(0, -1, 0), Vector3(1, 0, 0), Vector3(0, 0, 1)},
      {XPlane::PLANE_XY_CURSOR, Vector3(0, 0, 1), Vector3(1, 0, 0), Vector3(0, 1, 0)},
  };
  for (const Case& c : aCases) {
    XPlane* p = XPlane::pStandard(c.iIndex);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->sAnchor(), Position3());
    ExpectNear(p->vNormal(), c.n);
    ExpectNear(p->vHorizontal(), c.h);
    ExpectNear(p->vVertical(), c.v);
    EXPECT_FALSE(p->bLogged());
  }
  // The cursor plane moves alone; the sketch plane stays.
  XPlane::pCursorPlane()->MoveTo(Position3(0, 0, 4));
  EXPECT_EQ(XPlane::PlaneXYDefault()->sAnchor(), Position3());
  EXPECT_EQ(XPlane::pStandard(4), nullptr);
  // The default working planes are the first three, the cursor plane none.
  for (int32_t i = 0; i < XPlane::DEFAULT_PLANE_COUNT; ++i) EXPECT_EQ(XPlane::DefaultPlanes(i), XPlane::pStandard(i));
  EXPECT_EQ(XPlane::DEFAULT_PLANE_COUNT, 3);
  EXPECT_EQ(XPlane::DefaultPlanes(XPlane::PLANE_XY_CURSOR), nullptr);
  EXPECT_EQ(XPlane::DefaultPlanes(-1), nullptr);
  XPlane::ExitDefaults();
  EXPECT_EQ(XPlane::pStandard(XPlane::PLANE_XY), nullptr);
  EXPECT_EQ(XPlane::DefaultPlanes(XPlane::PLANE_XY), nullptr);
}

// SetUnshared gives a plane a representation of its own with the same
// values; the shared one loses a reference, the other sharers keep it; a
// plane that shares nothing keeps its own. Undo gives the sharing back (the
// test's stand-in for the undo system keeps the copy it made).
TEST_F(XPlaneTest, SetUnsharedGivesAPlaneItsOwnRepresentation) {
  const int32_t iReps = XPlaneRep::ClassObj()->i4Instances();
  GeoUndoRecorder rec;
  auto* pA = new XPlane(Position3(1, 2, 3), Vector3(0, 0, 1), Vector3(1, 0, 0), 2.0, 3.0);
  auto* pB = new XPlane(*pA);
  XSurface* pShared = pA->pRepGet();
  ASSERT_EQ(pShared->w4RefCount(), 2u);
  rec.Mark();
  pB->SetUnshared();
  EXPECT_NE(pB->pRepGet(), pShared);
  EXPECT_EQ(pA->pRepGet(), pShared);
  EXPECT_EQ(pShared->w4RefCount(), 1u);
  EXPECT_EQ(pB->pRepGet()->w4RefCount(), 1u);
  EXPECT_TRUE(pB->IsEqual(pA));
  EXPECT_FALSE(pB->bShared());
  EXPECT_EQ(XPlaneRep::ClassObj()->i4Instances(), iReps + 2);
  EXPECT_GT(rec.iChanges, 0);
  // A plane that shares nothing keeps its own.
  XSurface* pOwn = pB->pRepGet();
  pB->SetUnshared();
  EXPECT_EQ(pB->pRepGet(), pOwn);
  rec.Restore();
  EXPECT_EQ(pB->pRepGet(), pShared);
  EXPECT_EQ(pShared->w4RefCount(), 2u);
  rec.Finish();
  delete pB;
  delete pA;
  delete pOwn;  // the copy the stand-in did not erase on undo
}

// ---------------------------------------------------------------- undo

TEST_F(XPlaneTest, UndoImagesRestoreRepresentationAndSharing) {
  GeoUndoRecorder rec;
  XPlane* pA = new XPlane(Position3(1, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 0), 1.0, 1.0);
  XPlane* pB = new XPlane(*pA);
  XPlaneRep* pRep = pA->pRepGet();
  rec.Mark();
  pA->ModifyRep(Position3(5, 5, 5), Vector3(1, 0, 0), Vector3(0, 1, 0), 3.0, 4.0);
  pB->MoveTo(Position3(9, 9, 9));  // unshares: a new representation, counts change
  XPlaneRep* pCopy = pB->pRepGet();
  EXPECT_NE(pCopy, pRep);
  EXPECT_EQ(pRep->w4RefCount(), 1u);
  rec.Restore();
  EXPECT_EQ(pB->pRepGet(), pRep);
  EXPECT_EQ(pRep->w4RefCount(), 2u);
  EXPECT_EQ(pA->sAnchor(), Position3(1, 0, 0));
  EXPECT_EQ(pA->dScaleH(), 1.0);
  ExpectNear(pB->vNormal(), Vector3(0, 0, 1));
  // Erasing a handle lets its representation go, and undo brings it back.
  rec.Mark();
  EXPECT_EQ(pB->Erase(), 0);  // kept by the undo system
  EXPECT_EQ(pRep->w4RefCount(), 1u);
  rec.Restore();
  EXPECT_EQ(pRep->w4RefCount(), 2u);
  EXPECT_EQ(pB->pRepGet(), pRep);
  rec.Finish();
  delete pB;
  delete pA;
  delete pCopy;  // the copy the stand-in did not erase on undo
}

// ---------------------------------------------------------------- stored forms

class XPlaneStreamTest : public XPlaneTest, public ::testing::WithParamInterface<StreamForm> {};

TEST_P(XPlaneStreamTest, RoundTripKeepsValuesAndSharing) {
  XPlane a(Position3(0.1, 1.0 / 3.0, -2e-7), Vector3(0, 0.6, 0.8), Vector3(1, 0, 0), Vector3(0, 0.8, -0.6), 0.3, 7.0);
  XPlane b(a);  // shares a's representation
  XPlane c(Position3(1, 2, 3), Vector3(1, 0, 0));
  XPlane empty;
  const std::vector<XObject*> vRead =
      RoundTrip(GetParam(), sPath("planes.txt"), {&a, &b, &c, &empty}, XPlane::ClassObj());
  ASSERT_EQ(vRead.size(), 4u);
  XPlane* pA = XPlane::CastDown(vRead[0]);
  XPlane* pB = XPlane::CastDown(vRead[1]);
  XPlane* pC = XPlane::CastDown(vRead[2]);
  XPlane* pE = XPlane::CastDown(vRead[3]);
  for (auto [pRead, pOrig] : {std::pair<XPlane*, XPlane*>{pA, &a}, {pC, &c}}) {
    // Exactly the same numbers.
    EXPECT_EQ(pRead->sAnchor(), pOrig->sAnchor()) << pcFormName(GetParam());
    EXPECT_EQ(pRead->vNormal(), pOrig->vNormal());
    EXPECT_EQ(pRead->vHorizontal(), pOrig->vHorizontal());
    EXPECT_EQ(pRead->vVertical(), pOrig->vVertical());
    EXPECT_EQ(pRead->dScaleH(), pOrig->dScaleH());
    EXPECT_EQ(pRead->dScaleV(), pOrig->dScaleV());
    EXPECT_EQ(pRead->eLog(), Loggable::LOG_ON);
  }
  // The shared representation was written once and is shared again.
  EXPECT_EQ(pA->pRepGet(), pB->pRepGet());
  EXPECT_EQ(pA->pRepGet()->w4RefCount(), 2u);
  EXPECT_EQ(pE->pRepGet(), nullptr);
  for (XObject* p : vRead) DeleteIfAllowed(p);
}

INSTANTIATE_TEST_SUITE_P(Forms, XPlaneStreamTest, ::testing::Values(StreamForm::TEXT, StreamForm::BINARY),
                         [](const auto& info) { return std::string(pcFormName(info.param)); });

TEST_F(XPlaneTest, ARepresentationRecordThatNamesAPlaneIsADamagedStream) {
  // A plane whose representation reference names the plane record itself.
  XPlane empty;
  XBMStream out;
  out.StoreObject(&empty);
  std::string s(reinterpret_cast<const char*>(out.pbData()), out.w4Size());
  // The record ends with the nil reference: OBJ_REF, index 0.
  ASSERT_GE(s.size(), 8u);
  ASSERT_EQ(s.substr(s.size() - 8), std::string("\0\0\0\x03\0\0\0\0", 8));
  s[s.size() - 1] = 1;  // OBJ_REF 1: the plane itself
  XBMStream in;
  in.SetData(s.data(), static_cast<uint32_t>(s.size()));
  kalvtest::ExpectProgramException([&] { in.ReadObj(XPlane::ClassObj()); }, EXC_FILE);
}

}  // namespace
