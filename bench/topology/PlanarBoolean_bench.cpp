// Unite of two random polygons: a planar topology sheet of each polygon is
// built and the second is united into the first, beside GEOS building the
// same two polygons and computing their union. Both sides start from the
// same vertex lists; the timed part includes building the shapes.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <numbers>
#include <random>
#include <vector>

#include "kernel/cadkernel/geometry/XGeoStraightSeg2.h"
#include "kernel/cadkernel/topology/TopS2Boolean.h"
#include "kernel/cadkernel/topology/TopSheet2.h"

namespace {

struct Pt {
  double x, y;
};

// A star-shaped random polygon of n vertices around the centre: one vertex
// at a random angle in each of n equal sectors, at a random radius within
// 1 ± w/2. With bScaled, w = 0.2 · min(1, 100 / n): the radial noise shrinks
// with the sector so that the spikes keep an opening angle of some 0.3
// radians at every size. Otherwise w = 0.2 at every size: the more
// vertices, the closer the spikes' sides come near their tips (at 10 000
// closer than the resolution).
std::vector<Pt> RandomPolygon(int n, double cx, double cy, unsigned uSeed, bool bScaled) {
  std::mt19937 gen(uSeed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const double w = bScaled ? 0.2 * std::min(1.0, 100.0 / n) : 0.2;
  std::vector<Pt> v;
  for (int i = 0; i < n; ++i) {
    const double a = (i + u(gen)) * 2.0 * std::numbers::pi / n;
    const double r = 1.0 + w * (u(gen) - 0.5);
    v.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return v;
}

TopSheet2* pSheetOf(const std::vector<Pt>& v) {
  TopSheet2* p = new TopSheet2();
  for (size_t i = 0; i < v.size(); ++i) {
    const Pt& a = v[i];
    const Pt& b = v[(i + 1) % v.size()];
    XGeoStraightSeg2 sSeg(nullptr, Position2(a.x, a.y), Position2(b.x, b.y));
    int32_t eFailed = 0;
    p->AddEdge(sSeg, eFailed);
  }
  return p;
}

void BM_TopSheet2Unite(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool bScaled = state.range(1) != 0;
  const std::vector<Pt> a = RandomPolygon(n, 0.0, 0.0, 1, bScaled), b = RandomPolygon(n, 0.3, 0.2, 2, bScaled);
  double dArea = 0.0;
  for (auto _ : state) {
    TopSheet2* pA = pSheetOf(a);
    TopSheet2* pB = pSheetOf(b);
    if (pA->Unite(*pB) != TOPS2_BOOL_DONE) state.SkipWithError("unite failed");
    dArea = pA->dFilledArea(nullptr);
    DeleteIfAllowed(pA);
    DeleteIfAllowed(pB);
  }
  state.counters["area"] = dArea;
}

void GeosQuiet(const char*, ...) {}

GEOSGeometry* pGeosPolygon(GEOSContextHandle_t h, const std::vector<Pt>& v) {
  GEOSCoordSequence* pSeq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(v.size() + 1), 2);
  for (size_t i = 0; i <= v.size(); ++i) {
    const Pt& p = v[i % v.size()];
    GEOSCoordSeq_setXY_r(h, pSeq, static_cast<unsigned>(i), p.x, p.y);
  }
  return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, pSeq), nullptr, 0);
}

void BM_GeosUnion(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool bScaled = state.range(1) != 0;
  const std::vector<Pt> a = RandomPolygon(n, 0.0, 0.0, 1, bScaled), b = RandomPolygon(n, 0.3, 0.2, 2, bScaled);
  GEOSContextHandle_t h = GEOS_init_r();
  GEOSContext_setNoticeHandler_r(h, GeosQuiet);
  GEOSContext_setErrorHandler_r(h, GeosQuiet);
  double dArea = 0.0;
  for (auto _ : state) {
    GEOSGeometry* pA = pGeosPolygon(h, a);
    GEOSGeometry* pB = pGeosPolygon(h, b);
    GEOSGeometry* pU = GEOSUnion_r(h, pA, pB);
    if (!pU) state.SkipWithError("union failed");
    else GEOSArea_r(h, pU, &dArea);
    GEOSGeom_destroy_r(h, pU);
    GEOSGeom_destroy_r(h, pA);
    GEOSGeom_destroy_r(h, pB);
  }
  GEOS_finish_r(h);
  state.counters["area"] = dArea;
}

}  // namespace

// Arguments: n, and 1 for the noise scaled with n, 0 for the fixed noise.
// The fixed noise stops at 1 000 vertices: at 10 000 the unite still
// refuses the spikes' tips ("faces cannot be classified consistently").
BENCHMARK(BM_TopSheet2Unite)
    ->Args({100, 1})->Args({1000, 1})->Args({10000, 1})->Args({100, 0})->Args({1000, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeosUnion)
    ->Args({100, 1})->Args({1000, 1})->Args({10000, 1})->Args({100, 0})->Args({1000, 0})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
