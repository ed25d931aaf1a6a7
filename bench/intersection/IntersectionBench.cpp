// Line-circle intersection: the general curve-curve intersection (CvCvInt)
// of a straight segment and a circular arc beside a plain closed form that
// gives the same answer (both points with their parameters on both curves).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "kernel/cadkernel/geometry/CvCvInt.h"
#include "kernel/cadkernel/geometry/CvPt2.h"
#include "kernel/cadkernel/geometry/XGeoCircleSeg2.h"
#include "kernel/cadkernel/geometry/XGeoStraightSeg2.h"

namespace {

// Lines through the unit circle at varied heights and slopes: two crossings each.
struct Input {
  Position2 a;
  Position2 b;
};

std::vector<Input> Inputs() {
  std::vector<Input> v;
  for (int i = 0; i < 64; ++i) {
    const double y = -0.9 + 1.8 * i / 63.0;
    const double s = 0.3 * std::sin(i * 0.7);
    v.push_back(Input{Position2(-3.0, y - 3.0 * s), Position2(3.0, y + 3.0 * s)});
  }
  return v;
}

void BM_CvCvIntLineCircle(benchmark::State& state) {
  const std::vector<Input> vIn = Inputs();
  std::vector<XGeoStraightSeg2*> vLines;
  for (const Input& in : vIn) vLines.push_back(new XGeoStraightSeg2(nullptr, in.a, in.b));
  XGeoCircleSeg2 circle(nullptr, Position2(0, 0), 1.0, 0.0, 360.0);
  size_t i = 0;
  int64_t iHits = 0;
  for (auto _ : state) {
    const CvCvInt cv(vLines[i], &circle);
    double d = 0.0;
    for (int32_t k = 0; k < cv.iCount(); ++k) {
      const CvCvIntPt* p = cv.pAt(k);
      d += p->sPos2().x + p->dParA() + p->dParB();
    }
    iHits += cv.iCount();
    benchmark::DoNotOptimize(d);
    i = (i + 1) % vLines.size();
  }
  state.counters["hits"] = benchmark::Counter(static_cast<double>(iHits), benchmark::Counter::kIsRate);
  for (XGeoStraightSeg2* p : vLines) DeleteIfAllowed(p);
}
BENCHMARK(BM_CvCvIntLineCircle);

// The same through the general path (the closed-form paths switched off):
// what every pair without a fast path pays.
void BM_CvCvIntLineCircleGeneral(benchmark::State& state) {
  CvCvInt::FastPathsEnable(false);
  BM_CvCvIntLineCircle(state);
  CvCvInt::FastPathsEnable(true);
}
BENCHMARK(BM_CvCvIntLineCircleGeneral);

// The closed form: t on the line from |a + t·d − c|² = r², the angle on the
// circle by atan2, kept when t lies in the segment's range.
void BM_ClosedFormLineCircle(benchmark::State& state) {
  const std::vector<Input> vIn = Inputs();
  const Position2 c(0, 0);
  const double r = 1.0;
  size_t i = 0;
  int64_t iHits = 0;
  for (auto _ : state) {
    const Input& in = vIn[i];
    const double dx = in.b.x - in.a.x, dy = in.b.y - in.a.y;
    const double dLen = std::sqrt(dx * dx + dy * dy);
    const double ux = dx / dLen, uy = dy / dLen;
    const double fx = in.a.x - c.x, fy = in.a.y - c.y;
    const double bq = fx * ux + fy * uy;
    const double cq = fx * fx + fy * fy - r * r;
    const double disc = bq * bq - cq;
    double d = 0.0;
    int n = 0;
    if (disc >= 0.0) {
      const double s = std::sqrt(disc);
      for (const double t : {-bq - s, -bq + s}) {
        if (t < 0.0 || t > dLen) continue;
        const double x = in.a.x + t * ux, y = in.a.y + t * uy;
        d += x + t + std::atan2(y - c.y, x - c.x);
        ++n;
      }
    }
    iHits += n;
    benchmark::DoNotOptimize(d);
    i = (i + 1) % vIn.size();
  }
  state.counters["hits"] = benchmark::Counter(static_cast<double>(iHits), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClosedFormLineCircle);

}  // namespace

BENCHMARK_MAIN();
