// The OpenGL service: contexts of the two modes, capabilities, queries of
// the current context and the background policy by pixels.
#include <cstring>

#include "LuminarTestSupport.h"

using namespace lumtest;
using Luminar::BackGroundEffectPolicy;
using Luminar::Color;
using Luminar::OpenGL;
namespace gl = platform::gl;

namespace {

class LuminarOpenGL : public LuminarTest {
 protected:
  void SetUp() override {
    gl::wglMakeCurrent(nullptr, nullptr);
    if (!OpenGL::bAvailable()) GTEST_SKIP() << "OpenGL is not available: " << OpenGL::sDisplayInfo();
  }
  void TearDown() override {
    gl::wglMakeCurrent(nullptr, nullptr);
    OpenGL::NeglectCapabilities(~0u);
    OpenGL::SetMultiSampleDegree(0);
  }
  static int Attrib(gl::HDC dc, int attrib) {
    int v = -1;
    EXPECT_TRUE(gl::wglGetPixelFormatAttribivARB(dc, gl::GetPixelFormat(dc), 0, 1, &attrib, &v));
    return v;
  }
};

TEST_F(LuminarOpenGL, ContextsOfTheTwoModes) {
  struct Case {
    OpenGL::WindowMode mode;
    int doubleBuffer;
    int drawToBitmap;
  } cases[] = {{OpenGL::eStandardWindowMode, 1, 1}, {OpenGL::eStandardBitmapMode, 0, 1}};
  for (auto& c : cases) {
    Image img(8, 8);
    gl::HGLRC rc = OpenGL::hCreateContext(img.dc(), c.mode);
    ASSERT_NE(rc, nullptr) << c.mode;
    EXPECT_EQ(Attrib(img.dc(), gl::WGL_DOUBLE_BUFFER_ARB), c.doubleBuffer) << c.mode;
    EXPECT_EQ(Attrib(img.dc(), gl::WGL_DRAW_TO_BITMAP_ARB), c.drawToBitmap) << c.mode;
    EXPECT_GE(Attrib(img.dc(), gl::WGL_DEPTH_BITS_ARB), 24) << c.mode;
    EXPECT_EQ(Attrib(img.dc(), gl::WGL_SAMPLES_ARB), 0) << "no multisampling unless it is in use";
    ASSERT_TRUE(gl::wglMakeCurrent(img.dc(), rc));
    gl::wglMakeCurrent(nullptr, nullptr);
    EXPECT_TRUE(OpenGL::DestroyContext(rc));
  }
  // A device context that has a format keeps it; a second context shares it.
  Image img(8, 8);
  gl::HGLRC a = OpenGL::hCreateContext(img.dc(), OpenGL::eStandardBitmapMode);
  const int format = gl::GetPixelFormat(img.dc());
  gl::HGLRC b = OpenGL::hCreateContext(img.dc(), OpenGL::eStandardWindowMode);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(gl::GetPixelFormat(img.dc()), format);
  OpenGL::DestroyContext(a);
  OpenGL::DestroyContext(b);
  EXPECT_EQ(OpenGL::hCreateContext(nullptr, OpenGL::eStandardWindowMode), nullptr);
  EXPECT_TRUE(host.Saw("no device context"));
}

TEST_F(LuminarOpenGL, MultisamplingWhileInUse) {
  const std::vector<int> degrees = OpenGL::vecSupportedMultiSampleDegrees();
  EXPECT_TRUE(std::is_sorted(degrees.begin(), degrees.end()));
  EXPECT_EQ(OpenGL::bDisabledCapabilities(OpenGL::eCapMultiSample), degrees.empty());
  EXPECT_FALSE(OpenGL::bUseCapabilities(OpenGL::eCapMultiSample)) << "not requested";
  OpenGL::RequestCapabilities(OpenGL::eCapMultiSample);
  EXPECT_EQ(OpenGL::bUseCapabilities(OpenGL::eCapMultiSample), !degrees.empty());
  if (degrees.empty()) GTEST_SKIP() << "the device offers no multisampled format";
  OpenGL::SetMultiSampleDegree(degrees.back());
  EXPECT_EQ(OpenGL::iMultiSampleDegree(), degrees.back());
  Image win(8, 8), bmp(8, 8);
  gl::HGLRC a = OpenGL::hCreateContext(win.dc(), OpenGL::eStandardWindowMode);
  gl::HGLRC b = OpenGL::hCreateContext(bmp.dc(), OpenGL::eStandardBitmapMode);
  EXPECT_EQ(Attrib(win.dc(), gl::WGL_SAMPLES_ARB), degrees.back());
  EXPECT_EQ(Attrib(bmp.dc(), gl::WGL_SAMPLES_ARB), 0) << "bitmaps are never multisampled";
  OpenGL::DestroyContext(a);
  OpenGL::DestroyContext(b);
}

TEST_F(LuminarOpenGL, CapabilitiesAreRequestedAndNeglected) {
  // Shader silhouettes, shadows and shader materials: not in this engine.
  for (uint32_t bit : {OpenGL::eCapShaderSilhouettes, OpenGL::eCapShadows, OpenGL::eCapShaderMaterials}) {
    EXPECT_TRUE(OpenGL::bDisabledCapabilities(bit)) << bit;
    OpenGL::RequestCapabilities(bit);
    EXPECT_FALSE(OpenGL::bUseCapabilities(bit)) << bit;
  }
  OpenGL::RequestCapabilities(OpenGL::eCapMultiSample | OpenGL::eCapShadows);
  OpenGL::NeglectCapabilities(OpenGL::eCapMultiSample);
  EXPECT_FALSE(OpenGL::bUseCapabilities(OpenGL::eCapMultiSample));
  EXPECT_TRUE(OpenGL::bUseCapabilities(0)) << "no capability is always there";
}

TEST_F(LuminarOpenGL, QueriesOfTheCurrentContext) {
  int major = -1, minor = -1;
  EXPECT_FALSE(OpenGL::bGetVersion(major, minor)) << "no context";
  EXPECT_FALSE(OpenGL::bIsExtSupported("GL_ARB_vertex_buffer_object"));
  EXPECT_EQ(OpenGL::iNumOfSupportedClipPlanes(), 0);
  EXPECT_EQ(OpenGL::sVendor(), "");

  Image img(8, 8);
  gl::HGLRC rc = OpenGL::hCreateContext(img.dc(), OpenGL::eStandardWindowMode);
  ASSERT_TRUE(gl::wglMakeCurrent(img.dc(), rc));
  ASSERT_TRUE(OpenGL::bGetVersion(major, minor));
  EXPECT_GE(major * 10 + minor, 15) << "vertex buffers need OpenGL 1.5";
  ASSERT_TRUE(OpenGL::bGetShaderVersion(major, minor));
  EXPECT_GE(major, 1);
  EXPECT_FALSE(OpenGL::sVendor().empty());
  EXPECT_FALSE(OpenGL::sRenderer().empty());
  EXPECT_GE(OpenGL::iNumOfSupportedClipPlanes(), 6);

  // Whole names only.
  const std::string list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  const std::string first = list.substr(0, list.find(' '));
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(OpenGL::bIsExtSupported(first.c_str()));
  EXPECT_FALSE(OpenGL::bIsExtSupported(first.substr(0, first.size() - 1).c_str()));
  EXPECT_FALSE(OpenGL::bIsExtSupported((first + "X").c_str()));
  EXPECT_FALSE(OpenGL::bIsExtSupported(""));
  EXPECT_FALSE(OpenGL::bIsExtSupported("GL_no_such_extension"));
  gl::wglMakeCurrent(nullptr, nullptr);
  OpenGL::DestroyContext(rc);
}

// ---- the background policy ----

class LuminarBackground : public LuminarGlTest {};

TEST_F(LuminarBackground, TwoColourGradientsRunInTheirDirection) {
  const Color first{250, 40, 10}, second{10, 60, 240};
  struct Case {
    int32_t direction;
    int xFirst, yFirst;  // a pixel at the first colour's edge
    int xLast, yLast;    // one at the second colour's edge
  } cases[] = {
      {BackGroundEffectPolicy::VerticalDown, 30, 0, 30, H - 1},
      {BackGroundEffectPolicy::VerticalUp, 30, H - 1, 30, 0},
      {BackGroundEffectPolicy::HorizontalRight, 0, 20, W - 1, 20},
      {BackGroundEffectPolicy::HorizontalLeft, W - 1, 20, 0, 20},
  };
  for (auto& c : cases) {
    BackGroundEffectPolicy p;
    p.first = first;
    p.second = second;
    p.useGradient = true;
    p.RampSet(3);
    p.direction = c.direction;
    ClearTo(RGB(0, 0, 0));
    ASSERT_TRUE(OpenGL::ApplyBgndPolicy(p));
    Present();
    EXPECT_TRUE(Near(img->At(c.xFirst, c.yFirst), Ref(first), 6)) << c.direction << Str(img->At(c.xFirst, c.yFirst));
    EXPECT_TRUE(Near(img->At(c.xLast, c.yLast), Ref(second), 6)) << c.direction << Str(img->At(c.xLast, c.yLast));
    // Half way, half of each.
    const COLORREF mid = img->At((c.xFirst + c.xLast) / 2, (c.yFirst + c.yLast) / 2);
    EXPECT_TRUE(Near(mid, RGB(130, 50, 125), 8)) << c.direction << Str(mid);
  }
}

TEST_F(LuminarBackground, PlainPolicyAndDepthAreCleared) {
  BackGroundEffectPolicy p;  // gradient off: the first colour
  p.first = {12, 34, 56};
  // Something near in the depth buffer first: the policy clears it too.
  ClearTo(RGB(0, 0, 0));
  glClearDepth(0.0);
  glClear(GL_DEPTH_BUFFER_BIT);
  glClearDepth(1.0);
  ASSERT_TRUE(OpenGL::ApplyBgndPolicy(p));
  float depth = 0;
  glReadPixels(5, 5, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  EXPECT_EQ(depth, 1.0f);
  Present();
  EXPECT_EQ(img->Count(RGB(12, 34, 56)), W * H);

  // The intensity darkens the background.
  p.intensity = 0.5f;
  ASSERT_TRUE(OpenGL::ApplyBgndPolicy(p));
  Present();
  EXPECT_TRUE(Near(img->At(3, 3), RGB(6, 17, 28), 1)) << Str(img->At(3, 3));
}

TEST_F(LuminarBackground, ClearsUnderTheCallersClipPlanesAndDepthTest) {
  // A 3D context keeps its clip planes and depth test on; the background
  // still covers every pixel and leaves that state as it was.
  const GLdouble eq[4] = {1, 0, 0, -1000};
  glClipPlane(GL_CLIP_PLANE0, eq);
  glEnable(GL_CLIP_PLANE0);
  glEnable(GL_DEPTH_TEST);
  BackGroundEffectPolicy p;
  p.useGradient = true;
  ASSERT_TRUE(OpenGL::ApplyBgndPolicy(p));
  Present();
  EXPECT_TRUE(Near(img->At(W - 1, 10), Ref(p.first), 6)) << Str(img->At(W - 1, 10));
  EXPECT_TRUE(Near(img->At(0, 10), Ref(p.second), 6)) << Str(img->At(0, 10));
  EXPECT_TRUE(glIsEnabled(GL_CLIP_PLANE0));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  glDisable(GL_CLIP_PLANE0);
}

TEST(LuminarBackgroundTable, RampAndIntensity) {
  BackGroundEffectPolicy p;
  EXPECT_EQ(p.ColorTable(), (std::vector<Color>{{255, 255, 255}})) << "plain: the first colour";
  p.useGradient = true;
  p.RampSet(1);
  EXPECT_EQ(p.ramp, 10) << "a ramp below 2 is refused";
  p.RampSet(3);
  p.first = {0, 100, 200};
  p.second = {100, 200, 0};
  EXPECT_EQ(p.ColorTable(), (std::vector<Color>{{0, 100, 200}, {50, 150, 100}, {100, 200, 0}}));
  p.intensity = 2.0f;
  EXPECT_EQ(p.ColorTable().front(), (Color{0, 100, 200})) << "intensities above 1 are clamped";
}

TEST_F(LuminarBackground, NoContextIsReported) {
  gl::wglMakeCurrent(nullptr, nullptr);
  EXPECT_FALSE(OpenGL::ApplyBgndPolicy({}));
  EXPECT_TRUE(host.Saw("ApplyBgndPolicy: no current rendering context"));
  ASSERT_TRUE(gl::wglMakeCurrent(img->dc(), rc));
}

}  // namespace
