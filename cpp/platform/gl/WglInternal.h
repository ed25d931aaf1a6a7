// Inside of the OpenGL layer: the EGL display, the pixel-format table, the
// contexts and the buffers of their drawables. Only the layer's own sources
// include this header.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gl/Wgl.h"

namespace platform::gl::detail {

// ---- pixel formats -------------------------------------------------------

struct Format {
  bool doubleBuffer;
  int depth;
  int stencil;
  int samples;  // 0: not multisampled
};
// The table; format n is entry n − 1.
const std::vector<Format>& Formats();
const Format* FormatAt(int index);
// The device context's pixel format (0: none).
int FormatOf(HDC hdc);
// Whether hdc is a live device context of the drawing layer.
bool IsDc(HDC hdc);

// ---- EGL -----------------------------------------------------------------

struct Display {
  bool tried = false;
  EGLDisplay egl = EGL_NO_DISPLAY;
  std::string info;
};
// The display, initialised on first use; EGL_NO_DISPLAY when OpenGL cannot
// be reached (info says why).
Display& TheDisplay();
bool DisplayReady();

// ---- drawables -----------------------------------------------------------

// The buffers of one drawable in one context: one framebuffer with colour
// attachment 0 the front buffer and 1 the back buffer (double-buffered
// formats), and one depth-stencil buffer. Multisampled drawables have
// multisampled renderbuffers and a single-sampled texture to resolve the
// front buffer into before it is read.
struct Surface {
  HDC hdc = nullptr;
  int w = 0;
  int h = 0;
  int samples = 0;
  bool doubleBuffer = false;
  GLuint fbo = 0;
  GLuint colour[2] = {0, 0};  // textures (single-sampled) or renderbuffers
  GLuint depthStencil = 0;    // renderbuffer
  GLuint resolveFbo = 0;      // multisampled only
  GLuint resolveTex = 0;
  bool frontDirty = false;    // the front buffer may differ from the pixels
};

struct Context {
  uintptr_t id = 0;
  EGLContext egl = EGL_NO_CONTEXT;
  std::vector<EGLint> attribs;  // what it was created with
  int format = 0;
  uintptr_t group = 0;          // contexts of one group share objects
  bool everCurrent = false;
  bool compat = true;           // fixed-function calls available
  GLenum drawBuffer = GL_FRONT;
  GLenum readBuffer = GL_FRONT;
  std::vector<std::unique_ptr<Surface>> surfaces;
  Surface* bound = nullptr;     // the drawable it was last current on
};

struct State {
  std::map<uintptr_t, std::unique_ptr<Context>> contexts;
  std::map<HDC, int> formats;
  uintptr_t nextId = 1;
  Context* cur = nullptr;
  HDC curDc = nullptr;
};
State& TheState();
Context* FindContext(HGLRC h);

// The buffers of hdc in the current context, made or resized to the device
// context's size. Null when they cannot be made.
Surface* SurfaceFor(Context* ctx, HDC hdc);
// Deletes the buffers (the context must be current).
void SurfaceFree(Surface* s);
// Buffers of device contexts that no longer exist (the context must be
// current).
void SurfacesSweep(Context* ctx);
// Sets the framebuffer's draw and read buffers from the context's state.
void SurfaceApplyBuffers(Context* ctx, Surface* s);
// Reads the front buffer into the device context's pixels (the context must
// be current).
void Present(Context* ctx, Surface* s);
// Presents when the front buffer was drawn to, then marks it clean unless
// the front buffer is still being drawn to.
void PresentIfDirty(Context* ctx);
// Whether the buffer mode draws to the front buffer.
bool DrawsFront(GLenum mode);

// The device context's pixel size (at least 1 by 1).
void DcSize(HDC hdc, int& w, int& h);

}  // namespace platform::gl::detail
