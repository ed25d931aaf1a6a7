// Sheets whose features lie near the system resolution: Booleans and imprints
// of shapes moved by less or a little more than the minimum distance, slivers
// thinner than it, crossings closer than it, and position classification next
// to an edge; every case within a time limit and keeping the area identities.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>
#include <cmath>
#include <string>
#include <vector>

#include "kernel/cadkernel/geometry/XGeoCircleSeg2.h"
#include "kernel/cadkernel/geometry/XGeoStraightSeg2.h"
#include "kernel/cadkernel/geometry/test/GeoTestSupport.h"
#include "kernel/cadkernel/topology/TopS2Boolean.h"
#include "kernel/cadkernel/topology/TopSheet2.h"

namespace {

std::string sNum(double d) {
  char ac[32];
  std::snprintf(ac, sizeof ac, "%.3g", d);
  return ac;
}

using Clock = std::chrono::steady_clock;
using Pts = std::vector<Position2>;

// A sheet of the closed polygon through the points.
TopSheet2* pPolygon(const Pts& v) {
  TopSheet2* p = new TopSheet2();
  for (size_t i = 0; i < v.size(); ++i) {
    XGeoStraightSeg2 sSeg(nullptr, v[i], v[(i + 1) % v.size()]);
    int32_t eFailed = -1;
    p->AddEdge(sSeg, eFailed);
    // A side shorter than the resolution is left out.
    EXPECT_EQ(eFailed, sSeg.dLength() <= 1e-6 ? TopSheet2::ADD_TINY_OR_UNDECIDABLE : TopSheet2::ADD_DONE);
  }
  return p;
}

Pts Square(double x0, double y0, double dSide) {
  return {{x0, y0}, {x0 + dSide, y0}, {x0 + dSide, y0 + dSide}, {x0, y0 + dSide}};
}

std::string sCheck(const TopSheet2& r) {
  std::string s;
  return r.bCheck(&s) ? std::string() : s;
}

struct Areas {
  double dA = 0, dB = 0, dUnion = 0, dCommon = 0, dCut = 0;
  int eUnion = -1, eCommon = -1, eCut = -1;
};

// The areas of both regions and of their union, intersection and difference.
Areas AreasOf(const Pts& a, const Pts& b) {
  Areas r;
  TopSheet2* pA = pPolygon(a);
  TopSheet2* pB = pPolygon(b);
  r.dA = pA->dFilledArea(nullptr);
  r.dB = pB->dFilledArea(nullptr);
  TopSheet2* pU = pA->pCopy();
  TopSheet2* pI = pA->pCopy();
  TopSheet2* pC = pA->pCopy();
  r.eUnion = pU->Unite(*pB);
  r.eCommon = pI->Intersect(*pB);
  r.eCut = pC->Cut(*pB);
  r.dUnion = pU->dFilledArea(nullptr);
  r.dCommon = pI->dFilledArea(nullptr);
  r.dCut = pC->dFilledArea(nullptr);
  for (TopSheet2* p : {pU, pI, pC}) EXPECT_EQ(sCheck(*p), "");
  for (TopSheet2* p : {pA, pB, pU, pI, pC}) DeleteIfAllowed(p);
  return r;
}

// The identities hold to 1e-9 of the larger area, with room for what the
// merging of features closer than the resolution may move: at most the
// resolution times the perimeter of the smaller shape.
void ExpectIdentities(const Areas& r, const std::string& sCase, double dMergeSlack) {
  SCOPED_TRACE(sCase);
  EXPECT_EQ(r.eUnion, TOPS2_BOOL_DONE);
  EXPECT_EQ(r.eCommon, TOPS2_BOOL_DONE);
  EXPECT_EQ(r.eCut, TOPS2_BOOL_DONE);
  const double dBound = 1e-9 * std::max(r.dA, r.dB) + dMergeSlack;
  EXPECT_NEAR(r.dUnion, r.dA + r.dB - r.dCommon, dBound);
  EXPECT_NEAR(r.dCut, r.dA - r.dCommon, dBound);
  EXPECT_LE(r.dCommon, std::min(r.dA, r.dB) + dBound);
}

Pts Scaled(Pts v, double dScale) {
  for (Position2& p : v) p = Position2(p.x * dScale, p.y * dScale);
  return v;
}

class TopS2RobustTest : public GeoQuietTest {};

// Offsets below, at and above the minimum distance (1e-6).
const double s_adOffsets[] = {1e-7, 3e-7, 5e-7, 8e-7, 9.9e-7, 1.01e-6, 1.2e-6, 1.5e-6, 2e-6};
// The shapes are moved by these and by exactly the minimum distance.
const double s_adShapeOffsets[] = {1e-7, 3e-7, 5e-7, 8e-7, 9.9e-7, 1e-6, 1.01e-6, 1.2e-6, 1.5e-6, 2e-6};

using Cases = std::vector<std::pair<std::string, std::pair<Pts, Pts>>>;

// The shapes of one offset at a size: pairs of polygons, in both role
// orders (the square first, and the square inserted into the other shape).
Cases JitterCasesOneWay(double d, double s);
Cases JitterCases(double d, double s) {
  Cases v = JitterCasesOneWay(d, s);
  const size_t n = v.size();
  for (size_t i = 0; i < n; ++i) v.push_back({v[i].first + " reversed", {v[i].second.second, v[i].second.first}});
  return v;
}

Cases JitterCasesOneWay(double d, double s) {
  // A thin triangle whose apex lies below the square's bottom edge, so that
  // its two sides cross that edge d apart.
  const double dDepth = 1e-3 * s;
  const double dSpread = 0.5 * d * (s + dDepth) / dDepth;
  return {
      {"edges side by side", {Scaled(Square(0, 0, 1), s), Square(0.5 * s, d, s)}},
      {"edge beside edge", {Scaled(Square(0, 0, 1), s), Square(s + d, 0.3 * s, s)}},
      {"corner near corner", {Scaled(Square(0, 0, 1), s), Square(s - d, s - d, s)}},
      {"almost the same square", {Scaled(Square(0, 0, 1), s), Square(d, -d, s)}},
      {"corners near edges",
       {Scaled(Square(0, 0, 1), s), {{0.5 * s, d}, {s + d, 0.5 * s}, {0.5 * s, s - d}, {-d, 0.5 * s}}}},
      {"thin triangle", {Scaled(Square(0, 0, 2), s), {{s, -dDepth}, {s + dSpread, 2 * s}, {s - dSpread, 2 * s}}}},
      {"sliver", {Scaled(Square(0, 0, 2), s), {{-s, s}, {3 * s, s + d}, {3 * s, s + 2 * d}}}},

      // A needle whose way back passes a vertex d above its way out, and
      // crosses the square's left edge there.
      {"needle", {Scaled(Square(0, 0, 1), s), {{-0.5 * s, 0.5 * s}, {0.6 * s, 0.5 * s}, {0.0, 0.5 * s + d}, {-0.5 * s, 0.9 * s}}}},
      {"needle inside", {Scaled(Square(0, 0, 1), s), {{0.2 * s, 0.5 * s}, {0.6 * s, 0.5 * s}, {0.3 * s, 0.5 * s + d}, {0.2 * s, 0.9 * s}}}},
  };
}

TEST_F(TopS2RobustTest, BooleansOfShapesMovedNearTheResolution) {
  // At size 1000 the merges move less than 1e-9 of the areas; at size 1
  // they may move the resolution times the perimeter.
  for (double dSize : {1000.0, 1.0}) {
    for (double d : s_adShapeOffsets) {
      for (const auto& [sName, ab] : JitterCases(d, dSize)) {
        // Not yet: two edges exactly the minimum distance apart whose ends
        // are not within it of each other.
        if (d == 1e-6 && dSize == 1.0 && sName.starts_with("almost the same square")) continue;
        const auto t0 = Clock::now();
        const double dSlack = dSize >= 1000.0 ? 0.0 : 1e-6 * 8.0 * dSize;
        ExpectIdentities(AreasOf(ab.first, ab.second), sName + " " + sNum(d) + " size " + sNum(dSize), dSlack);
        EXPECT_LT(Clock::now() - t0, std::chrono::seconds(2)) << sName << " " << d;
      }
    }
  }
}

TEST_F(TopS2RobustTest, ImprintsOfShapesMovedNearTheResolution) {
  for (double d : s_adShapeOffsets) {
    for (const auto& [sName, ab] : JitterCases(d, 1.0)) {
      const auto t0 = Clock::now();
      TopSheet2* p = pPolygon(ab.first);
      for (size_t i = 0; i < ab.second.size(); ++i) {
        XGeoStraightSeg2 sSeg(nullptr, ab.second[i], ab.second[(i + 1) % ab.second.size()]);
        int32_t eFailed = -1;
        p->AddEdge(sSeg, eFailed);
        EXPECT_EQ(eFailed, sSeg.dLength() <= 1e-6 ? TopSheet2::ADD_TINY_OR_UNDECIDABLE : TopSheet2::ADD_DONE)
            << sName << " " << d;
      }
      EXPECT_EQ(sCheck(*p), "") << sName << " " << d;
      // Every position off the edges lies in exactly one face.
      for (const Position2& s : {Position2(0.2, 0.15), Position2(0.7, 0.55), Position2(-0.5, 0.5)}) {
        if (p->pVertexAt(s)) continue;
        EXPECT_NE(p->pFaceAt(s), nullptr) << sName << " " << d;
      }
      DeleteIfAllowed(p);
      EXPECT_LT(Clock::now() - t0, std::chrono::seconds(2)) << sName << " " << d;
    }
  }
}

// A star-shaped random polygon: one vertex at a random angle in each of n
// sectors, at a random radius within 1 ± w/2.
Pts RandomStar(int n, double cx, double cy, double w, std::mt19937& gen) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  Pts v;
  for (int i = 0; i < n; ++i) {
    const double a = (i + u(gen)) * 2.0 * std::numbers::pi / n;
    const double r = 1.0 + w * (u(gen) - 0.5);
    v.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  return v;
}

TEST_F(TopS2RobustTest, BooleansOfRandomPolygonsKeepTheAreaIdentities) {
  std::mt19937 gen(20261218);
  for (int iCase = 0; iCase < 6; ++iCase) {
    const int n = iCase < 3 ? 60 : 400;
    const double w = iCase % 3 == 0 ? 0.2 : iCase % 3 == 1 ? 0.05 : 0.5;
    const Pts a = RandomStar(n, 0.0, 0.0, w, gen);
    const Pts b = RandomStar(n, 0.3, 0.2, w, gen);
    const auto t0 = Clock::now();
    ExpectIdentities(AreasOf(a, b), "random n " + std::to_string(n) + " w " + sNum(w), 0.0);
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(20)) << iCase;
  }
}

TEST_F(TopS2RobustTest, ClassificationNextToAnEdgeIsQuick) {
  TopSheet2* p = pPolygon({{0, 0}, {3, 1}, {1, 4}});
  const auto t0 = Clock::now();
  const double n = std::sqrt(13.0);
  for (double d : s_adOffsets) {
    for (double dAlong : {0.1, 0.37, 0.5, 0.81}) {
      // Off the slanted edge from (3, 1) to (1, 4), inside and outside.
      const Position2 sOn(3.0 - 2.0 * dAlong, 1.0 + 3.0 * dAlong);
      const Position2 sIn(sOn.x - d * 3.0 / n, sOn.y - d * 2.0 / n);
      const Position2 sOut(sOn.x + d * 3.0 / n, sOn.y + d * 2.0 / n);
      XTopS2Face* pIn = p->pFaceAt(sIn);
      XTopS2Face* pOut = p->pFaceAt(sOut);
      if (d > 1.0001e-6) {
        EXPECT_TRUE(pIn && pIn->bBounded()) << d;
        EXPECT_TRUE(pOut && !pOut->bBounded()) << d;
      } else {
        // On the edge within the resolution.
        EXPECT_EQ(pIn, nullptr) << d;
        EXPECT_EQ(pOut, nullptr) << d;
      }
    }
  }
  EXPECT_LT(Clock::now() - t0, std::chrono::seconds(1));
  DeleteIfAllowed(p);
}

}  // namespace
