// Drawables for the OpenGL tests: memory contexts holding DIB sections, made
// drawable with a pixel format, and a fixture that leaves no context current.
#pragma once

#include <gtest/gtest.h>

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>

#include <cstdint>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/test/GdiTestImage.h"
#include "platform/gl/Wgl.h"

namespace gltest {

using namespace platform::gdi;
using namespace platform::gl;

// A memory context holding a DIB section of 24 or 32 bits, top-down unless
// asked otherwise.
class Image : public gditest::DibContext {
 public:
  Image(int w, int h, int bpp = 32, bool bottomUp = false)
      : DibContext(w, h, bpp, bottomUp), _bits(static_cast<uint8_t*>(Bits())) {}

  int RowBytes() const { return (_w * _bpp + 31) / 32 * 4; }

  // Pixel (x, y), y counted from the top, as a colour.
  COLORREF At(int x, int y) const {
    const uint8_t* p = Row(y) + x * (_bpp / 8);
    return RGB(p[2], p[1], p[0]);
  }
  uint8_t AlphaAt(int x, int y) const { return _bpp == 32 ? Row(y)[x * 4 + 3] : 255; }
  void Fill(COLORREF c) {
    for (int y = 0; y < _h; ++y)
      for (int x = 0; x < _w; ++x) {
        uint8_t* p = Row(y) + x * (_bpp / 8);
        p[0] = GetBValue(c);
        p[1] = GetGValue(c);
        p[2] = GetRValue(c);
        if (_bpp == 32) p[3] = 255;
      }
  }
  int Count(COLORREF c) const {
    int n = 0;
    for (int y = 0; y < _h; ++y)
      for (int x = 0; x < _w; ++x) n += At(x, y) == c;
    return n;
  }
  // The picture as text: '.' for the colour, '#' for anything else.
  std::string Text(COLORREF c) const {
    std::string s;
    for (int y = 0; y < _h; ++y) {
      for (int x = 0; x < _w; ++x) s += At(x, y) == c ? '.' : '#';
      s += '\n';
    }
    return s;
  }

 private:
  const uint8_t* Row(int y) const {
    return _bits + size_t(RowBytes()) * size_t(_bottomUp ? _h - 1 - y : y);
  }
  uint8_t* Row(int y) { return _bits + size_t(RowBytes()) * size_t(_bottomUp ? _h - 1 - y : y); }

  uint8_t* _bits;
};

// Pixel format descriptors as the program fills them.
inline PIXELFORMATDESCRIPTOR Pfd(DWORD flags, int depth = 0, int colour = 24) {
  PIXELFORMATDESCRIPTOR pfd{};
  pfd.nSize = sizeof pfd;
  pfd.nVersion = 1;
  pfd.dwFlags = flags;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = BYTE(colour);
  pfd.cDepthBits = BYTE(depth);
  return pfd;
}
inline constexpr DWORD kWindowDouble = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
inline constexpr DWORD kBitmapSingle = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL | PFD_SUPPORT_GDI;

// Chooses and sets a pixel format on the context; the format's number.
inline int SetFormat(HDC hdc, DWORD flags, int depth = 24) {
  PIXELFORMATDESCRIPTOR pfd = Pfd(flags, depth);
  int f = ChoosePixelFormat(hdc, &pfd);
  EXPECT_NE(f, 0);
  EXPECT_TRUE(SetPixelFormat(hdc, f, &pfd));
  return f;
}

// A drawable image with its own context.
struct GlImage {
  Image img;
  HGLRC rc = nullptr;
  GlImage(int w, int h, DWORD flags = kWindowDouble, int depth = 24, int bpp = 32) : img(w, h, bpp) {
    SetFormat(img.dc(), flags, depth);
    rc = wglCreateContext(img.dc());
    EXPECT_NE(rc, nullptr) << DisplayInfo();
  }
  ~GlImage() {
    if (wglGetCurrentContext() == rc) wglMakeCurrent(nullptr, nullptr);
    if (rc) wglDeleteContext(rc);
  }
  bool MakeCurrent() { return wglMakeCurrent(img.dc(), rc) != 0; }
};

// Clears the current draw buffer to a colour.
inline void ClearTo(COLORREF c) {
  glClearColor(GetRValue(c) / 255.0f, GetGValue(c) / 255.0f, GetBValue(c) / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

// Pixels (x, y from the top) of the current read buffer as a colour.
inline COLORREF ReadAt(int x, int y, int h) {
  uint8_t p[4] = {0, 0, 0, 0};
  glReadPixels(x, h - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return RGB(p[0], p[1], p[2]);
}

// A pixel projection: (x, y) in pixels from the top-left corner.
inline void PixelProjection(int w, int h) {
  glViewport(0, 0, w, h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, w, h, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// A filled rectangle in pixels (after PixelProjection).
inline void Rect(int x1, int y1, int x2, int y2, COLORREF c) {
  glColor3ub(GetRValue(c), GetGValue(c), GetBValue(c));
  glBegin(GL_QUADS);
  glVertex2i(x1, y1);
  glVertex2i(x2, y1);
  glVertex2i(x2, y2);
  glVertex2i(x1, y2);
  glEnd();
}

// No context is current before and after each test.
class GlTest : public ::testing::Test {
 protected:
  void SetUp() override { wglMakeCurrent(nullptr, nullptr); }
  void TearDown() override {
    EXPECT_EQ(wglGetCurrentContext(), nullptr) << "a test left a context current";
    wglMakeCurrent(nullptr, nullptr);
  }
};

}  // namespace gltest
