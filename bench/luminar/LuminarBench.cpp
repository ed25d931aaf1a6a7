// Frames per second of the render library against a minimal OpenGL program:
// one million lit triangles (a wavy surface of 1000 by 500 quads with
// normals) drawn into a 1920 by 1080 drawable of the OpenGL layer. Each
// frame clears colour and depth, draws and waits for the drawing to finish
// (glFinish); presenting into the device context's pixels is left out, as it
// costs both sides the same.
//
//   Raw            one vertex buffer (position and normal interleaved), one
//                  index buffer, state set once, one glDrawElements a frame;
//   Canvas/1       the same triangles as one scene entity;
//   Canvas/500     the same triangles as 500 entities of 2000 triangles;
//   Paired/N       raw and canvas frames in turn, each timed by itself, with
//                  the ratio of their frame rates (the figure that counts on
//                  a shared machine).
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/luminar/Luminar.h"

namespace {

namespace gdi = platform::gdi;
namespace gl = platform::gl;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kQuadsX = 1000;
constexpr int kQuadsY = 500;

// The drawable and its context, made once.
struct Target {
  gdi::HDC dc = nullptr;
  gdi::HBITMAP bitmap = nullptr;
  gl::HGLRC rc = nullptr;
  bool ok = false;

  Target() {
    if (!Luminar::OpenGL::bAvailable()) return;
    gdi::BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(gdi::BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = kWidth;
    bmi.bmiHeader.biHeight = -kHeight;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = gdi::BI_RGB;
    void* bits = nullptr;
    bitmap = gdi::CreateDIBSection(nullptr, &bmi, gdi::DIB_RGB_COLORS, &bits, nullptr, 0);
    dc = gdi::CreateCompatibleDC(nullptr);
    gdi::SelectObject(dc, bitmap);
    rc = Luminar::OpenGL::hCreateContext(dc, Luminar::OpenGL::eStandardWindowMode);
    ok = rc && gl::wglMakeCurrent(dc, rc);
  }
};

Target& TheTarget() {
  static Target t;
  return t;
}

// The surface: vertices of a (kQuadsX + 1) by (kQuadsY + 1) grid over the
// unit square, z a gentle wave; normals of the wave.
Luminar::MeshData Surface(int row0, int rows) {
  Luminar::MeshData m;
  const int nx = kQuadsX + 1;
  for (int j = row0; j <= row0 + rows; ++j)
    for (int i = 0; i < nx; ++i) {
      const float x = 0.02f + 0.96f * float(i) / kQuadsX, y = 0.02f + 0.96f * float(j) / kQuadsY;
      const float z = 0.1f * std::sin(12 * x) * std::cos(9 * y);
      const float dzdx = 1.2f * std::cos(12 * x) * std::cos(9 * y), dzdy = -0.9f * std::sin(12 * x) * std::sin(9 * y);
      const float len = std::sqrt(dzdx * dzdx + dzdy * dzdy + 1);
      m.positions.insert(m.positions.end(), {x, y, z});
      m.normals.insert(m.normals.end(), {-dzdx / len, -dzdy / len, 1 / len});
    }
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < kQuadsX; ++i) {
      const uint32_t a = uint32_t(j * nx + i), b = a + 1, c = a + uint32_t(nx) + 1, d = a + uint32_t(nx);
      m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
    }
  m.material = Luminar::Material::FromColor({180, 160, 120});
  return m;
}

void View() {
  glViewport(0, 0, kWidth, kHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 1, 0, 1, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_DEPTH_TEST);
}

void Lights() {
  Luminar::OpenGL::SetLightModel({});
  Luminar::OpenGL::SetLights({}, 1);
  Luminar::OpenGL::SetLights({}, 2);
}

void Frames(benchmark::State& state, const std::function<void()>& draw) {
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw();
    glFinish();
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["triangles"] = double(kQuadsX) * kQuadsY * 2;
  state.SetLabel(Luminar::OpenGL::sRenderer());
}

// The minimal program: the surface in one interleaved vertex buffer and one
// index buffer, its drawing state set once.
struct RawProgram {
  GLuint buffers[2] = {0, 0};
  GLsizei count = 0;

  RawProgram() {
    const Luminar::MeshData m = Surface(0, kQuadsY);
    std::vector<float> interleaved;
    interleaved.reserve(m.positions.size() * 2);
    for (size_t i = 0; i < m.VertexCount(); ++i)
      interleaved.insert(interleaved.end(), {m.positions[3 * i], m.positions[3 * i + 1], m.positions[3 * i + 2],
                                             m.normals[3 * i], m.normals[3 * i + 1], m.normals[3 * i + 2]});
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(interleaved.size() * sizeof(float)), interleaved.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(uint32_t)), m.indices.data(),
                 GL_STATIC_DRAW);
    View();
    Lights();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glEnable(GL_LIGHTING);
    glEnable(GL_NORMALIZE);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, m.material.ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, m.material.diffuse);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 6 * sizeof(float), nullptr);
    glNormalPointer(GL_FLOAT, 6 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));
    count = GLsizei(m.indices.size());
    Draw();  // a first frame before timing, as the canvas gets
    glFinish();
  }
  ~RawProgram() {
    glPopClientAttrib();
    glPopAttrib();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
  }
  void Draw() const { glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr); }
};

// A scene of the surface in `entities` entities and its canvas.
struct LuminarProgram {
  Luminar::Scene scene;
  std::unique_ptr<Luminar::Canvas> canvas;

  explicit LuminarProgram(int entities) {
    const int rows = kQuadsY / entities;
    for (int e = 0; e < entities; ++e) scene.Add(scene.CreateMeshEntity(Surface(e * rows, rows)));
    canvas = std::make_unique<Luminar::Canvas>(scene);
    View();
    Lights();
    canvas->Render();  // the buffers are made by the first frame
    glFinish();
  }
  void Draw() const { canvas->Render(); }
};

void BM_Raw(benchmark::State& state) {
  if (!TheTarget().ok) return state.SkipWithError(("no OpenGL: " + Luminar::OpenGL::sDisplayInfo()).c_str());
  RawProgram raw;
  Frames(state, [&raw] { raw.Draw(); });
}

void BM_Canvas(benchmark::State& state) {
  if (!TheTarget().ok) return state.SkipWithError(("no OpenGL: " + Luminar::OpenGL::sDisplayInfo()).c_str());
  LuminarProgram lum(int(state.range(0)));
  Frames(state, [&lum] { lum.Draw(); });
}

// Raw and canvas frames in turn, each timed by itself, so that both meet the
// same load of the machine; the ratio canvas/raw of frames per second is the
// figure that counts.
void BM_Paired(benchmark::State& state) {
  if (!TheTarget().ok) return state.SkipWithError(("no OpenGL: " + Luminar::OpenGL::sDisplayInfo()).c_str());
  LuminarProgram lum(int(state.range(0)));
  RawProgram raw;
  using Clock = std::chrono::steady_clock;
  Clock::duration tRaw{}, tLum{};
  auto frame = [](const auto& program) {
    const auto t0 = Clock::now();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    program.Draw();
    glFinish();
    return Clock::now() - t0;
  };
  bool rawFirst = true;
  for (auto _ : state) {
    if (rawFirst) {
      tRaw += frame(raw);
      tLum += frame(lum);
    } else {
      tLum += frame(lum);
      tRaw += frame(raw);
    }
    rawFirst = !rawFirst;
  }
  const double n = double(state.iterations());
  const double fpsRaw = n / std::chrono::duration<double>(tRaw).count();
  const double fpsLum = n / std::chrono::duration<double>(tLum).count();
  state.counters["raw_fps"] = fpsRaw;
  state.counters["canvas_fps"] = fpsLum;
  state.counters["ratio"] = fpsLum / fpsRaw;
  state.SetLabel(Luminar::OpenGL::sRenderer());
}

BENCHMARK(BM_Raw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Canvas)->Arg(1)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Paired)->Arg(1)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
