// Pixel formats: choice from a descriptor, description, setting once, and
// choice from attribute lists.
#include <vector>

#include "GlTestSupport.h"

using namespace gltest;

namespace {

class GlPixelFormat : public GlTest {};

PIXELFORMATDESCRIPTOR Described(HDC hdc, int format) {
  PIXELFORMATDESCRIPTOR d{};
  EXPECT_GT(DescribePixelFormat(hdc, format, sizeof d, &d), 0);
  return d;
}

TEST_F(GlPixelFormat, ChoiceFollowsBufferingAndDepth) {
  Image img(2, 2);
  struct {
    const char* what;
    DWORD flags;
    int depth;
    int stencil;
    bool doubleBuffer;
    int depthGot;
    int stencilGot;
  } cases[] = {
      {"legacy context: window, OpenGL, 24 colour bits", 0x24, 0, 0, false, 0, 0},
      {"double-buffered window with depth", kWindowDouble, 24, 0, true, 24, 8},
      {"double-buffered window with 32 depth bits: the closest", kWindowDouble, 32, 0, true, 24, 8},
      {"double-buffered without depth", kWindowDouble, 0, 0, true, 0, 0},
      {"bitmap with depth", kBitmapSingle, 24, 0, false, 24, 8},
      {"stencil asks for a format with stencil", 0x24, 0, 8, false, 24, 8},
      {"double buffer and depth do not matter", 0x24 | PFD_DOUBLEBUFFER_DONTCARE | PFD_DEPTH_DONTCARE, 0, 0,
       true, 24, 8},
  };
  for (const auto& c : cases) {
    PIXELFORMATDESCRIPTOR pfd = Pfd(c.flags, c.depth);
    pfd.cStencilBits = BYTE(c.stencil);
    const int f = ChoosePixelFormat(img.dc(), &pfd);
    ASSERT_GT(f, 0) << c.what;
    const PIXELFORMATDESCRIPTOR d = Described(img.dc(), f);
    EXPECT_EQ(bool(d.dwFlags & PFD_DOUBLEBUFFER), c.doubleBuffer) << c.what;
    EXPECT_EQ(d.cDepthBits, c.depthGot) << c.what;
    EXPECT_EQ(d.cStencilBits, c.stencilGot) << c.what;
    EXPECT_TRUE(d.dwFlags & PFD_SUPPORT_OPENGL) << c.what;
    EXPECT_TRUE(d.dwFlags & PFD_DRAW_TO_WINDOW) << c.what;
    EXPECT_TRUE(d.dwFlags & PFD_DRAW_TO_BITMAP) << c.what;
  }
}

TEST_F(GlPixelFormat, ChoiceRefusesBadArguments) {
  Image img(2, 2);
  PIXELFORMATDESCRIPTOR pfd = Pfd(kWindowDouble, 24);
  EXPECT_EQ(ChoosePixelFormat(nullptr, &pfd), 0);
  EXPECT_EQ(ChoosePixelFormat(img.dc(), nullptr), 0);
  pfd.iPixelType = PFD_TYPE_COLORINDEX;
  EXPECT_EQ(ChoosePixelFormat(img.dc(), &pfd), 0) << "no colour-index formats";
}

TEST_F(GlPixelFormat, DescriptionsHaveEightBitsPerChannel) {
  Image img(2, 2);
  const int n = DescribePixelFormat(img.dc(), 1, 0, nullptr);
  ASSERT_GT(n, 0);
  for (int f = 1; f <= n; ++f) {
    const PIXELFORMATDESCRIPTOR d = Described(img.dc(), f);
    EXPECT_EQ(d.nSize, sizeof d);
    EXPECT_EQ(d.nVersion, 1);
    EXPECT_EQ(d.iPixelType, PFD_TYPE_RGBA);
    EXPECT_EQ(d.cColorBits, 32);
    EXPECT_EQ(d.cRedBits, 8);
    EXPECT_EQ(d.cRedShift, 16);
    EXPECT_EQ(d.cGreenShift, 8);
    EXPECT_EQ(d.cBlueShift, 0);
    EXPECT_EQ(d.cAlphaBits, 8);
    EXPECT_EQ(d.cAccumBits, 0);
    EXPECT_NE(bool(d.dwFlags & PFD_DOUBLEBUFFER), bool(d.dwFlags & PFD_SUPPORT_GDI)) << f;
  }
  PIXELFORMATDESCRIPTOR d{};
  EXPECT_EQ(DescribePixelFormat(img.dc(), 0, sizeof d, &d), 0);
  EXPECT_EQ(DescribePixelFormat(img.dc(), n + 1, sizeof d, &d), 0);
  EXPECT_EQ(DescribePixelFormat(nullptr, 1, sizeof d, &d), 0);
  // A short buffer gets what fits.
  WORD head[2] = {0, 0};
  EXPECT_EQ(DescribePixelFormat(img.dc(), 1, sizeof head, reinterpret_cast<PIXELFORMATDESCRIPTOR*>(head)), n);
  EXPECT_EQ(head[0], sizeof(PIXELFORMATDESCRIPTOR));
}

TEST_F(GlPixelFormat, AFormatIsSetOnce) {
  Image img(2, 2);
  EXPECT_EQ(GetPixelFormat(img.dc()), 0);
  EXPECT_FALSE(SetPixelFormat(img.dc(), 0, nullptr));
  EXPECT_FALSE(SetPixelFormat(img.dc(), 99, nullptr));
  EXPECT_FALSE(SetPixelFormat(nullptr, 1, nullptr));
  EXPECT_TRUE(SetPixelFormat(img.dc(), 2, nullptr));
  EXPECT_EQ(GetPixelFormat(img.dc()), 2);
  EXPECT_TRUE(SetPixelFormat(img.dc(), 2, nullptr)) << "the same format again";
  EXPECT_FALSE(SetPixelFormat(img.dc(), 1, nullptr)) << "another format";
  EXPECT_EQ(GetPixelFormat(img.dc()), 2);
}

TEST_F(GlPixelFormat, AttributeListsReachMultisampledFormats) {
  Image img(2, 2);
  auto choose = [&](std::vector<int> attribs) {
    attribs.push_back(0);
    std::vector<int> formats(16, 0);
    UINT n = 0;
    EXPECT_TRUE(wglChoosePixelFormatARB(img.dc(), attribs.data(), nullptr, 16, formats.data(), &n));
    formats.resize(n);
    return formats;
  };
  auto attrib = [&](int format, int name) {
    int v = -1;
    EXPECT_TRUE(wglGetPixelFormatAttribivARB(img.dc(), format, 0, 1, &name, &v));
    return v;
  };
  std::vector<int> ms = choose({WGL_SUPPORT_OPENGL_ARB, 1, WGL_DOUBLE_BUFFER_ARB, 1, WGL_SAMPLE_BUFFERS_ARB, 1,
                                WGL_SAMPLES_ARB, 4});
  ASSERT_EQ(ms.size(), 1u);
  EXPECT_EQ(attrib(ms[0], WGL_SAMPLES_ARB), 4);
  EXPECT_EQ(attrib(ms[0], WGL_DEPTH_BITS_ARB), 24);
  EXPECT_EQ(attrib(ms[0], WGL_DOUBLE_BUFFER_ARB), 1);

  std::vector<int> any = choose({WGL_DRAW_TO_WINDOW_ARB, 1, WGL_DEPTH_BITS_ARB, 16});
  ASSERT_GE(any.size(), 2u);
  EXPECT_EQ(attrib(any[0], WGL_SAMPLES_ARB), 0) << "fewest samples first";
  for (int f : any) EXPECT_GE(attrib(f, WGL_DEPTH_BITS_ARB), 16);

  EXPECT_TRUE(choose({WGL_SAMPLES_ARB, 64}).empty());
  EXPECT_TRUE(choose({WGL_STEREO_ARB, 1}).empty());
  EXPECT_EQ(choose({}).size(), size_t(DescribePixelFormat(img.dc(), 1, 0, nullptr)));

  const int unknown[] = {0x7777, 1, 0};
  int f = 0;
  UINT n = 0;
  EXPECT_FALSE(wglChoosePixelFormatARB(img.dc(), unknown, nullptr, 1, &f, &n));
  const int count = WGL_NUMBER_PIXEL_FORMATS_ARB;
  int v = 0;
  EXPECT_TRUE(wglGetPixelFormatAttribivARB(img.dc(), 0, 0, 1, &count, &v));
  EXPECT_EQ(v, DescribePixelFormat(img.dc(), 1, 0, nullptr));
  const int depth = WGL_DEPTH_BITS_ARB;
  EXPECT_FALSE(wglGetPixelFormatAttribivARB(img.dc(), 0, 0, 1, &depth, &v)) << "no format 0";
  EXPECT_FALSE(wglGetPixelFormatAttribivARB(img.dc(), 1, 1, 1, &depth, &v)) << "no layer planes";
}

}  // namespace
