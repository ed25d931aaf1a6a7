// Test support of the render library: a host that records the library's
// messages, and a fixture with a drawable image and a context made by the
// OpenGL service, skipped (with the reason) where OpenGL cannot be reached.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl/test/GlTestSupport.h"
#include "platform/luminar/Luminar.h"

namespace lumtest {

using namespace platform::gdi;
using gltest::Image;
using platform::gdi::COLORREF;

class RecordingHost : public Luminar::HostServices {
 public:
  std::vector<std::string> messages;

  void ReportMessage(const char* pcFormat, va_list args) override {
    char buf[1024];
    std::vsnprintf(buf, sizeof buf, pcFormat, args);
    messages.emplace_back(buf);
  }
  const char* pcDirGet() override { return "/opt/kalvantor/"; }
  const char* pcDirHome() override { return "/home/user/"; }
  bool eUseMultiSample() override { return false; }
  int iMultiSampleDegree() override { return 0; }
  bool eHostAvailable() override { return true; }
  Luminar::Color sLightModelColor() override { return {30, 30, 30}; }
  const std::vector<Luminar::OpenGLLight>* pLightModelList() override { return &lights; }
  bool eLightModelFlag() override { return true; }
  double dUnitScale() override { return 10.0; }
  Luminar::Vec3 sLightModelPosition() override { return {}; }
  Luminar::Vec3 sLightModelDirection() override { return {0, 0, 1}; }
  void RefinementSetup(void*) override {}
  void* pBodyOfHandle(const Luminar::Handle&) override { return nullptr; }
  void SolidChangedOfHandle(const Luminar::Handle&) override {}
  const char* pcTranslate(const char* pcKey) override { return pcKey; }

  // Whether a message contains the text.
  bool Saw(const std::string& text) const {
    for (const auto& m : messages)
      if (m.find(text) != std::string::npos) return true;
    return false;
  }

 private:
  std::vector<Luminar::OpenGLLight> lights;
};

// Every test has its own host bound through an application object.
class LuminarTest : public ::testing::Test {
 protected:
  RecordingHost host;
  Luminar::Application app{&host};
};

// A drawable image of w by h pixels with a double-buffered window context
// from the OpenGL service, current during the test. Pixel coordinates:
// x to the right and y downwards from the top-left corner, larger z nearer.
class LuminarGlTest : public LuminarTest {
 protected:
  static constexpr int W = 64;
  static constexpr int H = 48;

  void SetUp() override {
    platform::gl::wglMakeCurrent(nullptr, nullptr);
    if (!Luminar::OpenGL::bAvailable())
      GTEST_SKIP() << "OpenGL is not available: " << Luminar::OpenGL::sDisplayInfo();
    img = std::make_unique<Image>(W, H);
    rc = Luminar::OpenGL::hCreateContext(img->dc(), Luminar::OpenGL::eStandardWindowMode);
    ASSERT_NE(rc, nullptr) << Luminar::OpenGL::sDisplayInfo();
    ASSERT_TRUE(platform::gl::wglMakeCurrent(img->dc(), rc));
    PixelView();
  }
  void TearDown() override {
    if (rc) {
      EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
      platform::gl::wglMakeCurrent(nullptr, nullptr);
      Luminar::OpenGL::DestroyContext(rc);
    }
  }

  static void PixelView() {
    glViewport(0, 0, W, H);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, W, H, 0, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
  static void ClearTo(COLORREF c) {
    glClearColor(GetRValue(c) / 255.0f, GetGValue(c) / 255.0f, GetBValue(c) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  // Shows the back buffer in the image's pixels.
  void Present() { ASSERT_TRUE(platform::gl::SwapBuffers(img->dc())); }

  std::unique_ptr<Image> img;
  platform::gl::HGLRC rc = nullptr;
};

// A triangle at depth z in pixel coordinates, of one colour given per vertex
// or by the material.
inline Luminar::MeshData Triangle(float x1, float y1, float x2, float y2, float x3, float y3, float z,
                                  Luminar::Color c, bool vertexColours) {
  Luminar::MeshData m;
  m.positions = {x1, y1, z, x2, y2, z, x3, y3, z};
  m.indices = {0, 1, 2};
  if (vertexColours)
    for (int i = 0; i < 3; ++i) m.colors.insert(m.colors.end(), {c.r, c.g, c.b, 255});
  else
    m.material = Luminar::Material::FromColor(c);
  return m;
}

// A rectangle of two triangles at depth z, of one material colour.
inline Luminar::MeshData Rect(float x1, float y1, float x2, float y2, float z, Luminar::Color c) {
  Luminar::MeshData m;
  m.positions = {x1, y1, z, x2, y1, z, x2, y2, z, x1, y2, z};
  m.indices = {0, 1, 2, 0, 2, 3};
  m.material = Luminar::Material::FromColor(c);
  return m;
}

inline COLORREF Ref(Luminar::Color c) { return RGB(c.r, c.g, c.b); }

// Whether two colours differ by at most tol in each channel.
inline bool Near(COLORREF a, COLORREF b, int tol = 2) {
  return std::abs(int(GetRValue(a)) - int(GetRValue(b))) <= tol &&
         std::abs(int(GetGValue(a)) - int(GetGValue(b))) <= tol &&
         std::abs(int(GetBValue(a)) - int(GetBValue(b))) <= tol;
}

inline std::string Str(COLORREF c) {
  return "(" + std::to_string(GetRValue(c)) + ", " + std::to_string(GetGValue(c)) + ", " +
         std::to_string(GetBValue(c)) + ")";
}

}  // namespace lumtest
