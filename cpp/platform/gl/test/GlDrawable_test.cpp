// Drawables: front and back buffers, swapping, presenting into the device
// context's pixels (windows' backing images and memory contexts' DIB
// sections), resizing, multisampling and the layer's own framebuffer.
#include <cstring>
#include <vector>

#include "GlTestSupport.h"

using namespace gltest;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGrey = RGB(40, 80, 120);

class GlDrawable : public GlTest {};

// ---- front and back buffers ----

TEST_F(GlDrawable, BackBufferReachesThePixelsOnlyThroughSwapBuffers) {
  GlImage win(16, 12);
  win.img.Fill(kWhite);
  ASSERT_TRUE(win.MakeCurrent());
  EXPECT_EQ(DrawBufferGet(), unsigned(GL_BACK)) << "double-buffered formats draw to the back buffer first";
  ClearTo(kRed);
  Flush();
  Finish();
  EXPECT_EQ(win.img.Count(kWhite), 16 * 12) << "the back buffer is not shown";

  EXPECT_TRUE(SwapBuffers(win.img.dc()));
  EXPECT_EQ(win.img.Count(kRed), 16 * 12);
  EXPECT_EQ(win.img.AlphaAt(3, 3), 255) << "presented pixels are opaque";

  // Drawing to the front buffer shows at the next flush; the back buffer
  // keeps its picture, and the next swap copies it to the front again.
  DrawBuffer(GL_FRONT);
  EXPECT_EQ(DrawBufferGet(), unsigned(GL_FRONT));
  ClearTo(kGreen);
  Flush();
  EXPECT_EQ(win.img.Count(kGreen), 16 * 12);
  ReadBuffer(GL_BACK);
  EXPECT_EQ(ReadAt(5, 5, 12), kRed);
  ReadBuffer(GL_FRONT);
  EXPECT_EQ(ReadAt(5, 5, 12), kGreen);
  EXPECT_TRUE(SwapBuffers(win.img.dc()));
  EXPECT_EQ(win.img.Count(kRed), 16 * 12);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  wglMakeCurrent(nullptr, nullptr);
}

TEST_F(GlDrawable, FrontAndBackDrawsToBothBuffers) {
  GlImage win(8, 8);
  ASSERT_TRUE(win.MakeCurrent());
  DrawBuffer(GL_FRONT_AND_BACK);
  ClearTo(kBlue);
  DrawBuffer(GL_BACK);
  PixelProjection(8, 8);
  Rect(0, 0, 4, 8, kRed);
  ReadBuffer(GL_FRONT);
  EXPECT_EQ(ReadAt(1, 1, 8), kBlue);
  EXPECT_EQ(ReadAt(6, 1, 8), kBlue);
  ReadBuffer(GL_BACK);
  EXPECT_EQ(ReadAt(1, 1, 8), kRed);
  EXPECT_EQ(ReadAt(6, 1, 8), kBlue);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  wglMakeCurrent(nullptr, nullptr);
}

TEST_F(GlDrawable, BuffersTheFormatLacksRaiseAnErrorAndChangeNothing) {
  GlImage bmp(8, 8, kBitmapSingle);
  ASSERT_TRUE(bmp.MakeCurrent());
  EXPECT_EQ(DrawBufferGet(), unsigned(GL_FRONT)) << "single-buffered formats draw to the front buffer";
  struct {
    GLenum mode;
    GLenum error;
  } cases[] = {
      {GL_BACK, GL_INVALID_OPERATION},
      {GL_BACK_LEFT, GL_INVALID_OPERATION},
      {GL_RIGHT, GL_INVALID_OPERATION},
      {GL_AUX0, GL_INVALID_OPERATION},
      {GL_COLOR_ATTACHMENT0, GL_INVALID_OPERATION},
      {0x1234, GL_INVALID_ENUM},
  };
  for (const auto& c : cases) {
    DrawBuffer(c.mode);
    EXPECT_EQ(glGetError(), c.error) << std::hex << c.mode;
    EXPECT_EQ(DrawBufferGet(), unsigned(GL_FRONT)) << std::hex << c.mode;
    ReadBuffer(c.mode);
    EXPECT_NE(glGetError(), GLenum(GL_NO_ERROR)) << std::hex << c.mode;
    EXPECT_EQ(ReadBufferGet(), unsigned(GL_FRONT)) << std::hex << c.mode;
  }
  // GL_FRONT_AND_BACK reads nothing but draws to the one buffer there is.
  ReadBuffer(GL_FRONT_AND_BACK);
  EXPECT_NE(glGetError(), GLenum(GL_NO_ERROR));
  DrawBuffer(GL_FRONT_AND_BACK);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  ClearTo(kGreen);
  Flush();
  EXPECT_EQ(bmp.img.Count(kGreen), 64);
  // SwapBuffers of a single-buffered drawable shows the front buffer.
  EXPECT_TRUE(SwapBuffers(bmp.img.dc()));
  wglMakeCurrent(nullptr, nullptr);
}

TEST_F(GlDrawable, WithoutACurrentContextTheBufferCallsDoNothing) {
  EXPECT_EQ(DrawBufferGet(), unsigned(GL_NONE));
  EXPECT_EQ(ReadBufferGet(), unsigned(GL_NONE));
  EXPECT_EQ(DrawableFramebuffer(), 0u);
  DrawBuffer(GL_FRONT);
  Flush();
  Finish();
  EXPECT_EQ(DrawBufferGet(), unsigned(GL_NONE));
  Image plain(4, 4);
  EXPECT_FALSE(SwapBuffers(plain.dc())) << "no pixel format";
  EXPECT_FALSE(SwapBuffers(nullptr));
}

TEST_F(GlDrawable, EachContextKeepsItsOwnBufferChoice) {
  GlImage a(8, 8), b(8, 8);
  ASSERT_TRUE(a.MakeCurrent());
  DrawBuffer(GL_FRONT);
  ASSERT_TRUE(b.MakeCurrent());
  EXPECT_EQ(DrawBufferGet(), unsigned(GL_BACK));
  ASSERT_TRUE(a.MakeCurrent());
  EXPECT_EQ(DrawBufferGet(), unsigned(GL_FRONT));
  wglMakeCurrent(nullptr, nullptr);
}

// ---- presenting ----

TEST_F(GlDrawable, FrontBufferDrawingIsShownWhenTheContextLetsGo) {
  GlImage win(8, 8);
  win.img.Fill(kWhite);
  ASSERT_TRUE(win.MakeCurrent());
  DrawBuffer(GL_FRONT);
  ClearTo(kBlue);
  EXPECT_EQ(win.img.Count(kWhite), 64) << "not before a flush";
  wglMakeCurrent(nullptr, nullptr);
  EXPECT_EQ(win.img.Count(kBlue), 64);

  // Switching to another context presents too.
  GlImage other(4, 4);
  ASSERT_TRUE(win.MakeCurrent());
  ClearTo(kRed);
  ASSERT_TRUE(other.MakeCurrent());
  EXPECT_EQ(win.img.Count(kRed), 64);
  wglMakeCurrent(nullptr, nullptr);
}

TEST_F(GlDrawable, OffScreenRenderFillsAMemoryContextsDibSection) {
  // A 24-bit DIB filled white, as a plot's bitmap: OpenGL draws over its
  // pixels, and rows land the right way up.
  for (int bpp : {24, 32}) {
    for (bool bottomUp : {false, true}) {
      SCOPED_TRACE(testing::Message() << bpp << " bits, bottom-up " << bottomUp);
      Image dib(20, 10, bpp, bottomUp);
      dib.Fill(kWhite);
      SetFormat(dib.dc(), kBitmapSingle);
      HGLRC rc = wglCreateContext(dib.dc());
      ASSERT_NE(rc, nullptr);
      ASSERT_TRUE(wglMakeCurrent(dib.dc(), rc));
      GLint vp[4];
      glGetIntegerv(GL_VIEWPORT, vp);
      EXPECT_EQ(vp[2], 20);
      EXPECT_EQ(vp[3], 10);
      PixelProjection(20, 10);
      Rect(0, 0, 5, 4, kRed);     // top-left corner
      Rect(15, 6, 20, 10, kBlue); // bottom-right corner
      Finish();
      EXPECT_EQ(dib.At(0, 0), kRed);
      EXPECT_EQ(dib.At(4, 3), kRed);
      EXPECT_EQ(dib.At(19, 9), kBlue);
      EXPECT_EQ(dib.At(15, 6), kBlue);
      EXPECT_EQ(dib.Count(kWhite), 200 - 20 - 20) << dib.Text(kWhite);
      EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
      wglMakeCurrent(nullptr, nullptr);
      wglDeleteContext(rc);
    }
  }
}

TEST_F(GlDrawable, PresentingIntoAWindowContextStaysInsideItsArea) {
  // A backing image with a window context over a part of it.
  Image backing(30, 20);
  backing.Fill(kWhite);
  RECT area{5, 4, 25, 14};
  HDC wdc = SurfaceDcCreate(backing.bitmap(), &area);
  ASSERT_NE(wdc, nullptr);
  SetFormat(wdc, kWindowDouble);
  HGLRC rc = wglCreateContext(wdc);
  ASSERT_TRUE(wglMakeCurrent(wdc, rc));
  GLint vp[4];
  glGetIntegerv(GL_VIEWPORT, vp);
  EXPECT_EQ(vp[2], 20);
  EXPECT_EQ(vp[3], 10);
  ClearTo(kGrey);
  PixelProjection(20, 10);
  Rect(0, 0, 1, 1, kRed);
  SwapBuffers(wdc);
  EXPECT_EQ(backing.Count(kGrey), 20 * 10 - 1);
  EXPECT_EQ(backing.At(5, 4), kRed);
  EXPECT_EQ(backing.At(4, 4), kWhite);
  EXPECT_EQ(backing.At(25, 13), kWhite);
  EXPECT_EQ(backing.At(24, 13), kGrey);
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(rc);
  DeleteDC(wdc);
}

TEST_F(GlDrawable, PresentingIgnoresTheContextsMappingAndClipping) {
  GlImage win(10, 10, kBitmapSingle);
  win.img.Fill(kWhite);
  SetMapMode(win.img.dc(), MM_ANISOTROPIC);
  SetWindowExtEx(win.img.dc(), 1, 1, nullptr);
  SetViewportExtEx(win.img.dc(), 2, 2, nullptr);
  SetViewportOrgEx(win.img.dc(), 3, 3, nullptr);
  IntersectClipRect(win.img.dc(), 0, 0, 1, 1);
  ASSERT_TRUE(win.MakeCurrent());
  ClearTo(kGreen);
  Finish();
  EXPECT_EQ(win.img.Count(kGreen), 100);
  wglMakeCurrent(nullptr, nullptr);
  EXPECT_EQ(GetMapMode(win.img.dc()), MM_ANISOTROPIC) << "the context's settings are kept";
  RECT box;
  GetClipBox(win.img.dc(), &box);
  EXPECT_EQ(box.right - box.left, 1);
}

TEST_F(GlDrawable, TheLayersTransfersKeepTheCallersPixelSettings) {
  GlImage win(8, 8, kBitmapSingle);
  win.img.Fill(kWhite);
  ASSERT_TRUE(win.MakeCurrent());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, 3);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 2);
  glPixelTransferf(GL_RED_SCALE, 0.5f);
  ClearTo(kRed);
  Finish();
  EXPECT_EQ(win.img.Count(kRed), 64) << "presented without the caller's scaling";
  GLint v = 0;
  glGetIntegerv(GL_PACK_ALIGNMENT, &v);
  EXPECT_EQ(v, 1);
  glGetIntegerv(GL_PACK_ROW_LENGTH, &v);
  EXPECT_EQ(v, 3);
  glGetIntegerv(GL_UNPACK_SKIP_ROWS, &v);
  EXPECT_EQ(v, 2);
  GLfloat f = 0;
  glGetFloatv(GL_RED_SCALE, &f);
  EXPECT_EQ(f, 0.5f);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  wglMakeCurrent(nullptr, nullptr);
}

TEST_F(GlDrawable, BuffersFollowTheSizeOfTheDeviceContext) {
  // A larger bitmap for the same memory context, as a window's image after
  // the window grew.
  BITMAPINFO bmi{};
  bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 24, -16, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP big = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto blue = [&] {
    int n = 0;
    for (int i = 0; i < 24 * 16; ++i) n += static_cast<uint32_t*>(bits)[i] == 0xFF0000FFu;
    return n;
  };
  for (bool again : {false, true}) {
    SCOPED_TRACE(again ? "made current again" : "staying current");
    GlImage win(8, 8);
    ASSERT_TRUE(win.MakeCurrent());
    ClearTo(kRed);
    SwapBuffers(win.img.dc());
    HGDIOBJ old = SelectObject(win.img.dc(), big);
    ASSERT_NE(old, nullptr);
    Flush();
    EXPECT_EQ(blue(), 0) << "nothing is shown in a bitmap of another size";
    if (again) {
      ASSERT_TRUE(win.MakeCurrent());
    } else {
      // The first buffer call of the next picture finds the new size.
      EXPECT_EQ(DrawBufferGet(), unsigned(GL_BACK));
    }
    glViewport(0, 0, 24, 16);  // the viewport stays as it was set
    glScissor(0, 0, 24, 16);
    ClearTo(kBlue);
    SwapBuffers(win.img.dc());
    EXPECT_EQ(blue(), 24 * 16);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    wglMakeCurrent(nullptr, nullptr);
    SelectObject(win.img.dc(), old);
    std::memset(bits, 0, 24 * 16 * 4);
  }
  DeleteObject(big);
}

TEST_F(GlDrawable, MultisampledFormatsResolveWhenPresented) {
  Image img(16, 16);
  img.Fill(kWhite);
  const int attribs[] = {WGL_DRAW_TO_WINDOW_ARB, 1, WGL_DOUBLE_BUFFER_ARB, 1, WGL_SAMPLES_ARB, 4, 0};
  int format = 0;
  UINT n = 0;
  ASSERT_TRUE(wglChoosePixelFormatARB(img.dc(), attribs, nullptr, 1, &format, &n));
  ASSERT_EQ(n, 1u);
  ASSERT_TRUE(SetPixelFormat(img.dc(), format, nullptr));
  HGLRC rc = wglCreateContext(img.dc());
  ASSERT_TRUE(wglMakeCurrent(img.dc(), rc));
  GLint samples = 0;
  glGetIntegerv(GL_SAMPLES, &samples);
  EXPECT_EQ(samples, 4);
  glEnable(GL_MULTISAMPLE);
  ClearTo(kBlue);
  PixelProjection(16, 16);
  // A triangle whose slanted edge gets blended pixels.
  glColor3ub(255, 255, 255);
  glBegin(GL_TRIANGLES);
  glVertex2f(0, 0);
  glVertex2f(16, 0);
  glVertex2f(0, 16);
  glEnd();
  SwapBuffers(img.dc());
  EXPECT_EQ(img.At(1, 1), kWhite);
  EXPECT_EQ(img.At(14, 14), kBlue);
  int mixed = 0;
  for (int i = 0; i < 16; ++i) {
    COLORREF c = img.At(i, 15 - i);
    mixed += c != kWhite && c != kBlue;
  }
  EXPECT_GT(mixed, 0) << "edge pixels are a mixture";
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(rc);
}

TEST_F(GlDrawable, DepthAndStencilAreSharedByFrontAndBack) {
  GlImage win(8, 8);
  ASSERT_TRUE(win.MakeCurrent());
  GLint depth = 0, stencil = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depth);
  glGetIntegerv(GL_STENCIL_BITS, &stencil);
  EXPECT_EQ(depth, 24);
  EXPECT_EQ(stencil, 8);
  PixelProjection(8, 8);
  glEnable(GL_DEPTH_TEST);
  glClearDepth(1.0);
  glClear(GL_DEPTH_BUFFER_BIT);
  DrawBuffer(GL_BACK);
  ClearTo(kWhite);
  glColor3ub(255, 0, 0);
  glBegin(GL_QUADS);  // near: depth −0.5
  glVertex3f(0, 0, 0.5f);
  glVertex3f(8, 0, 0.5f);
  glVertex3f(8, 8, 0.5f);
  glVertex3f(0, 8, 0.5f);
  glEnd();
  // The front buffer's drawing behind it fails the depth test.
  DrawBuffer(GL_FRONT);
  ClearTo(kWhite);
  glColor3ub(0, 0, 255);
  glBegin(GL_QUADS);
  glVertex3f(0, 0, -0.5f);
  glVertex3f(8, 0, -0.5f);
  glVertex3f(8, 8, -0.5f);
  glVertex3f(0, 8, -0.5f);
  glEnd();
  ReadBuffer(GL_FRONT);
  EXPECT_EQ(ReadAt(4, 4, 8), kWhite);
  glDisable(GL_DEPTH_TEST);
  wglMakeCurrent(nullptr, nullptr);
}

TEST_F(GlDrawable, OwnFramebuffersReturnToTheDrawable) {
  GlImage win(8, 8);
  ASSERT_TRUE(win.MakeCurrent());
  const GLuint fb = DrawableFramebuffer();
  EXPECT_NE(fb, 0u);
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(GLuint(bound), fb);
  // A framebuffer of the caller's stays bound across making current again.
  GLuint own = 0, tex = 0;
  glGenFramebuffers(1, &own);
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindFramebuffer(GL_FRAMEBUFFER, own);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
  Image second(8, 8);
  SetFormat(second.dc(), kWindowDouble);
  ASSERT_TRUE(wglMakeCurrent(second.dc(), win.rc));
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(GLuint(bound), own);
  // Back to the window's buffers; those of the second device context differ.
  glBindFramebuffer(GL_FRAMEBUFFER, DrawableFramebuffer());
  EXPECT_NE(DrawableFramebuffer(), fb);
  glDeleteFramebuffers(1, &own);
  glDeleteTextures(1, &tex);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  wglMakeCurrent(nullptr, nullptr);
}

TEST_F(GlDrawable, TheDrawableMovesWithTheContextToAnotherDeviceContext) {
  GlImage a(8, 8, kBitmapSingle);
  Image b(6, 6);
  b.Fill(kWhite);
  SetFormat(b.dc(), kBitmapSingle);
  ASSERT_TRUE(a.MakeCurrent());
  ClearTo(kRed);
  ASSERT_TRUE(wglMakeCurrent(b.dc(), a.rc));
  EXPECT_EQ(wglGetCurrentDC(), b.dc());
  EXPECT_EQ(a.img.Count(kRed), 64) << "the first drawable was shown when the context left it";
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(GLuint(bound), DrawableFramebuffer());
  ClearTo(kGreen);
  Finish();
  EXPECT_EQ(b.Count(kGreen), 36);
  EXPECT_EQ(a.img.Count(kRed), 64);
  wglMakeCurrent(nullptr, nullptr);
}

TEST_F(GlDrawable, SwapBuffersOfAnotherDrawableKeepsTheCurrentContext) {
  GlImage a(8, 8), b(8, 8);
  a.img.Fill(kWhite);
  ASSERT_TRUE(a.MakeCurrent());
  ClearTo(kRed);
  ASSERT_TRUE(b.MakeCurrent());
  ClearTo(kBlue);
  EXPECT_TRUE(SwapBuffers(a.img.dc()));
  EXPECT_EQ(a.img.Count(kRed), 64);
  EXPECT_EQ(wglGetCurrentContext(), b.rc);
  ReadBuffer(GL_BACK);
  EXPECT_EQ(ReadAt(2, 2, 8), kBlue) << "the current context is untouched";
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  wglMakeCurrent(nullptr, nullptr);
}

}  // namespace

namespace {

// The plot pass's 3D bitmap: a 24-bit DIB section in a memory context with a
// context of its own, drawn, copied onto the page and taken down again while
// a window's context was current before and is current afterwards.
TEST_F(GlDrawable, PlotBitmapPassLeavesTheWindowsContextCurrent) {
  GlImage window(8, 8);
  ASSERT_TRUE(window.MakeCurrent());
  ClearTo(kBlue);
  HDC prevDc = wglGetCurrentDC();
  HGLRC prevRc = wglGetCurrentContext();

  Image page(40, 30);
  page.Fill(kWhite);
  HDC memDc = CreateCompatibleDC(page.dc());
  std::vector<uint8_t> info(1064, 0);
  auto* bmi = reinterpret_cast<BITMAPINFO*>(info.data());
  bmi->bmiHeader.biSize = 40;
  bmi->bmiHeader.biWidth = 20;
  bmi->bmiHeader.biHeight = 15;
  bmi->bmiHeader.biPlanes = 1;
  bmi->bmiHeader.biBitCount = 24;
  bmi->bmiHeader.biCompression = BI_RGB;
  bmi->bmiHeader.biSizeImage = ((24 * 20 + 31) / 32) * 4 * 15;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(memDc, bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  std::memset(bits, 255, bmi->bmiHeader.biSizeImage);
  HGDIOBJ oldBitmap = SelectObject(memDc, dib);
  SetFormat(memDc, kBitmapSingle);
  HGLRC plotRc = wglCreateContext(memDc);
  ASSERT_TRUE(wglMakeCurrent(memDc, plotRc));
  glDisable(GL_COLOR_LOGIC_OP);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_NORMALIZE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  PixelProjection(20, 15);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  Rect(5, 5, 10, 10, kRed);  // drawn over the white bitmap, no clearing
  Finish();
  StretchBlt(page.dc(), 0, 0, 40, 30, memDc, 0, 0, 20, 15, SRCCOPY);
  EXPECT_EQ(page.Count(kRed), 10 * 10);
  EXPECT_EQ(page.Count(kWhite), 40 * 30 - 10 * 10);

  SelectObject(memDc, oldBitmap);
  DeleteObject(dib);
  DeleteDC(memDc);
  ASSERT_TRUE(wglMakeCurrent(prevDc, prevRc));
  EXPECT_TRUE(wglDeleteContext(plotRc));
  EXPECT_EQ(wglGetCurrentContext(), window.rc);
  ReadBuffer(GL_BACK);
  EXPECT_EQ(ReadAt(2, 2, 8), kBlue);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  wglMakeCurrent(nullptr, nullptr);
}

TEST_F(GlDrawable, NothingIsPresentedIntoABitmapThatWasTakenAway) {
  HDC fresh = CreateCompatibleDC(nullptr);
  const COLORREF stockPixel = GetPixel(fresh, 0, 0);
  GlImage bmp(4, 4, kBitmapSingle);
  ASSERT_TRUE(bmp.MakeCurrent());
  DrawBuffer(GL_FRONT);
  ClearTo(kRed);
  // The bitmap leaves the memory context while the context still draws.
  ASSERT_NE(SelectObject(bmp.img.dc(), GetCurrentObject(fresh, OBJ_BITMAP)), nullptr);
  Finish();
  wglMakeCurrent(nullptr, nullptr);
  EXPECT_EQ(GetPixel(fresh, 0, 0), stockPixel) << "the shared one-pixel bitmap is untouched";
  SelectObject(bmp.img.dc(), bmp.img.bitmap());
  EXPECT_EQ(bmp.img.Count(kRed), 0);
  DeleteDC(fresh);
}

}  // namespace
