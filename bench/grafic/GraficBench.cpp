// 100 000 line segments drawn through the 2D graphic context (world
// coordinates, transform, clipping, the drawing layer's device context) and
// by raw cairo without antialiasing, one stroke per segment, on the same
// image.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "frame/grafic/grafic/Gc2Grafic.h"
#include "frame/grafic/grafic/GcTarget.h"
#include "frame/grafic/grafic/test/ImageTarget.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiCairo.h"

using namespace platform::gdi;

namespace {

constexpr int W = 1024, H = 768;
constexpr int SEGMENTS = 100000;

// Fixed pseudo-random segments inside the image (world = device pixels).
const std::vector<int32_t>& Segments() {
  static const std::vector<int32_t> v = [] {
    std::vector<int32_t> a;
    uint32_t s = 12345;
    auto next = [&] {
      s = s * 1103515245u + 12345u;
      return (s >> 8) & 0xFFFF;
    };
    for (int i = 0; i < SEGMENTS; ++i) {
      const int32_t x = int32_t(next() % (W - 60)), y = int32_t(next() % (H - 60));
      a.insert(a.end(), {x, y, x + int32_t(next() % 60), y + int32_t(next() % 60)});
    }
    return a;
  }();
  return v;
}

void BM_Gc2GraficLines(benchmark::State& state) {
  ImageTarget t(W, H);
  Gc2Grafic g(&t);
  g.ViewPortSet(0, 0, W, H);
  g.Window2Set(0, 0, W, H);
  g.ColorSet(Color(20, 40, 200));
  const auto& s = Segments();
  for (auto _ : state) {
    for (size_t i = 0; i < s.size(); i += 4)
      g.Line2(Position2(s[i], H - s[i + 1]), Position2(s[i + 2], H - s[i + 3]));
    GdiFlush();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * SEGMENTS);
}

void BM_RawCairoLines(benchmark::State& state) {
  ImageTarget t(W, H);
  cairo_surface_t* surf = BitmapCairoSurface(t.hBitmap());
  const auto& s = Segments();
  for (auto _ : state) {
    cairo_t* cr = cairo_create(surf);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 1.0);
    cairo_set_source_rgb(cr, 200 / 255.0, 40 / 255.0, 20 / 255.0);
    for (size_t i = 0; i < s.size(); i += 4) {
      cairo_move_to(cr, s[i] + 0.5, s[i + 1] + 0.5);
      cairo_line_to(cr, s[i + 2] + 0.5, s[i + 3] + 0.5);
      cairo_stroke(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surf);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * SEGMENTS);
}

}  // namespace

BENCHMARK(BM_Gc2GraficLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawCairoLines)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
