// The buffers of drawables: framebuffers per context and device context,
// front and back buffer selection, swapping and presenting into the device
// context's pixels.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gl/WglInternal.h"

namespace platform::gl {
namespace detail {
namespace {

// Pixel storage for the layer's own transfers: tightly packed 32-bit rows
// from client memory, without pixel-transfer scaling; the caller's settings
// come back afterwards.
class PixelStoreGuard {
 public:
  PixelStoreGuard(bool pack, bool compat) : _pack(pack), _compat(compat) {
    const GLenum* names = pack ? kPack : kUnpack;
    for (int i = 0; i < kCount; ++i) glGetIntegerv(names[i], &_store[i]);
    glGetIntegerv(pack ? GL_PIXEL_PACK_BUFFER_BINDING : GL_PIXEL_UNPACK_BUFFER_BINDING, &_buffer);
    for (int i = 0; i < kCount; ++i) glPixelStorei(names[i], i == 0 ? 4 : 0);
    if (_buffer) glBindBuffer(pack ? GL_PIXEL_PACK_BUFFER : GL_PIXEL_UNPACK_BUFFER, 0);
    if (compat) {
      glGetBooleanv(GL_MAP_COLOR, &_mapColour);
      for (int i = 0; i < 4; ++i) {
        glGetFloatv(kScale[i], &_scale[i]);
        glGetFloatv(kBias[i], &_bias[i]);
        glPixelTransferf(kScale[i], 1.0f);
        glPixelTransferf(kBias[i], 0.0f);
      }
      glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
    }
  }
  ~PixelStoreGuard() {
    const GLenum* names = _pack ? kPack : kUnpack;
    for (int i = 0; i < kCount; ++i) glPixelStorei(names[i], _store[i]);
    if (_buffer) glBindBuffer(_pack ? GL_PIXEL_PACK_BUFFER : GL_PIXEL_UNPACK_BUFFER, GLuint(_buffer));
    if (_compat) {
      for (int i = 0; i < 4; ++i) {
        glPixelTransferf(kScale[i], _scale[i]);
        glPixelTransferf(kBias[i], _bias[i]);
      }
      glPixelTransferi(GL_MAP_COLOR, _mapColour);
    }
  }
  PixelStoreGuard(const PixelStoreGuard&) = delete;
  PixelStoreGuard& operator=(const PixelStoreGuard&) = delete;

 private:
  static constexpr int kCount = 8;
  // The alignment first.
  static constexpr GLenum kPack[kCount] = {GL_PACK_ALIGNMENT,   GL_PACK_ROW_LENGTH,   GL_PACK_SKIP_ROWS,
                                           GL_PACK_SKIP_PIXELS, GL_PACK_IMAGE_HEIGHT, GL_PACK_SKIP_IMAGES,
                                           GL_PACK_SWAP_BYTES,  GL_PACK_LSB_FIRST};
  static constexpr GLenum kUnpack[kCount] = {GL_UNPACK_ALIGNMENT,   GL_UNPACK_ROW_LENGTH,   GL_UNPACK_SKIP_ROWS,
                                             GL_UNPACK_SKIP_PIXELS, GL_UNPACK_IMAGE_HEIGHT, GL_UNPACK_SKIP_IMAGES,
                                             GL_UNPACK_SWAP_BYTES,  GL_UNPACK_LSB_FIRST};
  static constexpr GLenum kScale[4] = {GL_RED_SCALE, GL_GREEN_SCALE, GL_BLUE_SCALE, GL_ALPHA_SCALE};
  static constexpr GLenum kBias[4] = {GL_RED_BIAS, GL_GREEN_BIAS, GL_BLUE_BIAS, GL_ALPHA_BIAS};
  bool _pack;
  bool _compat;
  GLint _store[kCount] = {};
  GLint _buffer = 0;
  GLboolean _mapColour = GL_FALSE;
  GLfloat _scale[4] = {};
  GLfloat _bias[4] = {};
};

// The fragment operations that act on framebuffer blits, off for the
// layer's own blits.
class BlitGuard {
 public:
  BlitGuard() : _scissor(glIsEnabled(GL_SCISSOR_TEST)), _discard(glIsEnabled(GL_RASTERIZER_DISCARD)) {
    if (_scissor) glDisable(GL_SCISSOR_TEST);
    if (_discard) glDisable(GL_RASTERIZER_DISCARD);
  }
  ~BlitGuard() {
    if (_scissor) glEnable(GL_SCISSOR_TEST);
    if (_discard) glEnable(GL_RASTERIZER_DISCARD);
  }
  BlitGuard(const BlitGuard&) = delete;
  BlitGuard& operator=(const BlitGuard&) = delete;

 private:
  GLboolean _scissor;
  GLboolean _discard;
};

// A 32-bit DIB header for w by h pixels, bottom-up (the row order of OpenGL).
gdi::BITMAPINFO DibHeader(int w, int h) {
  gdi::BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(gdi::BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = w;
  bmi.bmiHeader.biHeight = h;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = gdi::BI_RGB;
  return bmi;
}

// Device coordinates on the device context for the layer's transfers: no
// mapping, no clipping. Undone by RestoreDC.
bool DeviceUnitsBegin(HDC hdc) {
  if (!gdi::SaveDC(hdc)) return false;
  gdi::SelectClipRgn(hdc, nullptr);
  gdi::SetMapMode(hdc, gdi::MM_TEXT);
  gdi::SetWindowOrgEx(hdc, 0, 0, nullptr);
  gdi::SetViewportOrgEx(hdc, 0, 0, nullptr);
  return true;
}

// The front buffer of a new single-sampled drawable takes the device
// context's pixels.
void UploadFront(Context* ctx, Surface* s) {
  const gdi::BITMAPINFO bmi = DibHeader(s->w, s->h);
  void* bits = nullptr;
  gdi::HBITMAP hbm = gdi::CreateDIBSection(nullptr, &bmi, gdi::DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!hbm) return;
  HDC mem = gdi::CreateCompatibleDC(nullptr);
  gdi::HGDIOBJ old = mem ? gdi::SelectObject(mem, hbm) : nullptr;
  bool copied = false;
  if (old && DeviceUnitsBegin(s->hdc)) {
    copied = gdi::BitBlt(mem, 0, 0, s->w, s->h, s->hdc, 0, 0, gdi::SRCCOPY) != 0;
    gdi::RestoreDC(s->hdc, -1);
  }
  if (copied) {
    PixelStoreGuard g(false, ctx->compat);
    glTextureSubImage2D(s->colour[0], 0, 0, 0, s->w, s->h, GL_BGRA, GL_UNSIGNED_BYTE, bits);
  }
  if (old) gdi::SelectObject(mem, old);
  if (mem) gdi::DeleteDC(mem);
  gdi::DeleteObject(hbm);
}

void FreeStorage(Surface* s) {
  const int n = s->doubleBuffer ? 2 : 1;
  if (s->samples) {
    glDeleteRenderbuffers(n, s->colour);
    glDeleteTextures(1, &s->resolveTex);
    glDeleteFramebuffers(1, &s->resolveFbo);
  } else {
    glDeleteTextures(n, s->colour);
  }
  glDeleteRenderbuffers(1, &s->depthStencil);
  s->colour[0] = s->colour[1] = s->depthStencil = s->resolveTex = s->resolveFbo = 0;
}

// Makes the buffers for the surface's size and attaches them.
bool Allocate(Context* ctx, Surface* s, const Format& f) {
  GLint maxTex = 0, maxRb = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTex);
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRb);
  if (s->w > std::min(maxTex, maxRb) || s->h > std::min(maxTex, maxRb)) return false;
  const int n = s->doubleBuffer ? 2 : 1;
  if (s->samples) {
    glCreateRenderbuffers(n, s->colour);
    for (int i = 0; i < n; ++i) {
      glNamedRenderbufferStorageMultisample(s->colour[i], s->samples, GL_RGBA8, s->w, s->h);
      glNamedFramebufferRenderbuffer(s->fbo, GL_COLOR_ATTACHMENT0 + i, GL_RENDERBUFFER, s->colour[i]);
    }
    glCreateTextures(GL_TEXTURE_2D, 1, &s->resolveTex);
    glTextureStorage2D(s->resolveTex, 1, GL_RGBA8, s->w, s->h);
    glCreateFramebuffers(1, &s->resolveFbo);
    glNamedFramebufferTexture(s->resolveFbo, GL_COLOR_ATTACHMENT0, s->resolveTex, 0);
  } else {
    glCreateTextures(GL_TEXTURE_2D, n, s->colour);
    for (int i = 0; i < n; ++i) {
      glTextureStorage2D(s->colour[i], 1, GL_RGBA8, s->w, s->h);
      glNamedFramebufferTexture(s->fbo, GL_COLOR_ATTACHMENT0 + i, s->colour[i], 0);
    }
    if (n == 2) glClearTexImage(s->colour[1], 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  }
  if (f.depth || f.stencil) {
    glCreateRenderbuffers(1, &s->depthStencil);
    const GLenum fmt = f.stencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24;
    glNamedRenderbufferStorageMultisample(s->depthStencil, s->samples, fmt, s->w, s->h);
    glNamedFramebufferRenderbuffer(s->fbo, f.stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                   GL_RENDERBUFFER, s->depthStencil);
  }
  SurfaceApplyBuffers(ctx, s);
  if (glCheckNamedFramebufferStatus(s->fbo, GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE ||
      (s->resolveFbo &&
       glCheckNamedFramebufferStatus(s->resolveFbo, GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)) {
    FreeStorage(s);
    return false;
  }
  if (!s->samples) UploadFront(ctx, s);
  return true;
}

// Colour attachments for a buffer mode: 0 front, 1 back. Answers the count,
// or -1 when the mode names buffers the drawable does not have, -2 when it
// is not a buffer mode at all.
int Attachments(GLenum mode, bool doubleBuffer, bool forRead, GLenum out[2]) {
  switch (mode) {
    case GL_NONE:
      out[0] = GL_NONE;
      return 1;
    case GL_FRONT:
    case GL_FRONT_LEFT:
      out[0] = GL_COLOR_ATTACHMENT0;
      return 1;
    case GL_BACK:
    case GL_BACK_LEFT:
      if (!doubleBuffer) return -1;
      out[0] = GL_COLOR_ATTACHMENT1;
      return 1;
    case GL_LEFT:
    case GL_FRONT_AND_BACK:
      if (forRead) {
        if (mode == GL_FRONT_AND_BACK) return -2;
        out[0] = GL_COLOR_ATTACHMENT0;
        return 1;
      }
      out[0] = GL_COLOR_ATTACHMENT0;
      out[1] = GL_COLOR_ATTACHMENT1;
      return doubleBuffer ? 2 : 1;
    case GL_RIGHT:
    case GL_FRONT_RIGHT:
    case GL_BACK_RIGHT:
    case GL_AUX0:
    case GL_AUX1:
    case GL_AUX2:
    case GL_AUX3:
      return -1;
    default:
      if (mode >= GL_COLOR_ATTACHMENT0 && mode <= GL_COLOR_ATTACHMENT0 + 31) return -1;
      return -2;
  }
}

// Raises the error that the buffer call raises for a mode that cannot be
// used, without changing the framebuffer.
void RaiseBufferError(GLuint fbo, GLenum mode, int kind, bool forRead) {
  // On a framebuffer object, GL_BACK is an invalid operation and a value
  // that is no buffer at all an invalid enumerant.
  const GLenum v = kind == -1 ? GL_BACK : mode;
  if (forRead)
    glNamedFramebufferReadBuffer(fbo, v);
  else
    glNamedFramebufferDrawBuffer(fbo, v);
}

Context* CurrentBound() {
  State& st = TheState();
  return st.cur && st.cur->bound ? st.cur : nullptr;
}

// The current context with its drawable's buffers resized to the device
// context when that changed size (a window that was resized, a memory
// context holding another bitmap): a single window's context stays current
// across repaints, so the buffer calls at the start of a picture check.
Context* CurrentSynced() {
  Context* ctx = CurrentBound();
  if (ctx && IsDc(ctx->bound->hdc)) {
    if (Surface* s = SurfaceFor(ctx, ctx->bound->hdc)) ctx->bound = s;
  }
  return ctx;
}

// Copies the back buffer to the front buffer.
void CopyBackToFront(Surface* s) {
  const GLenum target = s->samples ? GL_RENDERBUFFER : GL_TEXTURE_2D;
  glCopyImageSubData(s->colour[1], target, 0, 0, 0, 0, s->colour[0], target, 0, 0, 0, 0, s->w, s->h, 1);
}

}  // namespace

bool DrawsFront(GLenum mode) {
  return mode == GL_FRONT || mode == GL_FRONT_LEFT || mode == GL_FRONT_AND_BACK || mode == GL_LEFT;
}

void DcSize(HDC hdc, int& w, int& h) {
  w = h = 1;
  if (!DeviceUnitsBegin(hdc)) return;
  gdi::RECT r{0, 0, 0, 0};
  if (gdi::GetClipBox(hdc, &r) != gdi::ERROR) {
    w = std::max<int>(1, r.right);
    h = std::max<int>(1, r.bottom);
  }
  gdi::RestoreDC(hdc, -1);
}

void SurfaceApplyBuffers(Context* ctx, Surface* s) {
  GLenum a[2];
  int n = Attachments(ctx->drawBuffer, s->doubleBuffer, false, a);
  if (n > 0) glNamedFramebufferDrawBuffers(s->fbo, n, a);
  n = Attachments(ctx->readBuffer, s->doubleBuffer, true, a);
  if (n > 0) glNamedFramebufferReadBuffer(s->fbo, a[0]);
}

Surface* SurfaceFor(Context* ctx, HDC hdc) {
  const Format* f = FormatAt(ctx->format);
  if (!f) return nullptr;
  int w = 1, h = 1;
  DcSize(hdc, w, h);
  auto it = std::find_if(ctx->surfaces.begin(), ctx->surfaces.end(),
                         [&](const std::unique_ptr<Surface>& s) { return s->hdc == hdc; });
  Surface* s = it != ctx->surfaces.end() ? it->get() : nullptr;
  if (s && s->w == w && s->h == h && s->colour[0]) return s;
  if (!s) {
    auto n = std::make_unique<Surface>();
    n->hdc = hdc;
    n->samples = f->samples;
    n->doubleBuffer = f->doubleBuffer;
    glCreateFramebuffers(1, &n->fbo);
    s = n.get();
    ctx->surfaces.push_back(std::move(n));
  } else if (s->colour[0]) {
    FreeStorage(s);
  }
  s->w = w;
  s->h = h;
  if (!Allocate(ctx, s, *f)) return nullptr;
  return s;
}

void SurfaceFree(Surface* s) {
  FreeStorage(s);
  glDeleteFramebuffers(1, &s->fbo);
  s->fbo = 0;
}

void SurfacesSweep(Context* ctx) {
  auto& v = ctx->surfaces;
  for (auto it = v.begin(); it != v.end();) {
    if (it->get() != ctx->bound && !IsDc((*it)->hdc)) {
      SurfaceFree(it->get());
      it = v.erase(it);
    } else {
      ++it;
    }
  }
}

// Whether the device context still has the pixels the buffers were made
// for: the same size, and for a memory context a bitmap of 24 or 32 bits
// (not the one-pixel monochrome bitmap it holds when its own is deselected).
namespace {
bool PixelsMatch(const Surface* s) {
  if (!IsDc(s->hdc)) return false;
  if (gdi::GetObjectType(s->hdc) == gdi::OBJ_MEMDC) {
    gdi::BITMAP bm{};
    gdi::HGDIOBJ hbm = gdi::GetCurrentObject(s->hdc, gdi::OBJ_BITMAP);
    if (!hbm || !gdi::GetObject(hbm, sizeof bm, &bm) || bm.bmBitsPixel < 24) return false;
  }
  int w = 0, h = 0;
  DcSize(s->hdc, w, h);
  return w == s->w && h == s->h;
}
}  // namespace

void Present(Context* ctx, Surface* s) {
  s->frontDirty = false;
  if (!s->colour[0] || !PixelsMatch(s)) return;
  GLuint tex = s->colour[0];
  if (s->samples) {
    // Resolve the multisampled front buffer first.
    BlitGuard g;
    glNamedFramebufferReadBuffer(s->fbo, GL_COLOR_ATTACHMENT0);
    glBlitNamedFramebuffer(s->fbo, s->resolveFbo, 0, 0, s->w, s->h, 0, 0, s->w, s->h, GL_COLOR_BUFFER_BIT,
                           GL_NEAREST);
    SurfaceApplyBuffers(ctx, s);
    tex = s->resolveTex;
  }
  std::vector<uint32_t> px(size_t(s->w) * size_t(s->h));
  {
    PixelStoreGuard g(true, ctx->compat);
    glGetTextureImage(tex, 0, GL_BGRA, GL_UNSIGNED_BYTE, GLsizei(px.size() * 4), px.data());
  }
  // What OpenGL leaves in alpha is no coverage of the window: shown opaque.
  for (uint32_t& p : px) p |= 0xFF000000u;
  const gdi::BITMAPINFO bmi = DibHeader(s->w, s->h);
  if (DeviceUnitsBegin(s->hdc)) {
    gdi::StretchDIBits(s->hdc, 0, 0, s->w, s->h, 0, 0, s->w, s->h, px.data(), &bmi, gdi::DIB_RGB_COLORS,
                       gdi::SRCCOPY);
    gdi::RestoreDC(s->hdc, -1);
  }
}

void PresentIfDirty(Context* ctx) {
  Surface* s = ctx->bound;
  if (!s || !s->frontDirty) return;
  Present(ctx, s);
  s->frontDirty = DrawsFront(ctx->drawBuffer);
}

}  // namespace detail

using namespace detail;

void DrawBuffer(unsigned int mode) {
  Context* ctx = CurrentSynced();
  if (!ctx) return;
  Surface* s = ctx->bound;
  GLenum a[2];
  const int n = Attachments(mode, s->doubleBuffer, false, a);
  if (n < 0) {
    RaiseBufferError(s->fbo, mode, n, false);
    return;
  }
  ctx->drawBuffer = mode;
  glNamedFramebufferDrawBuffers(s->fbo, n, a);
  if (DrawsFront(mode)) s->frontDirty = true;
}

void ReadBuffer(unsigned int mode) {
  Context* ctx = CurrentSynced();
  if (!ctx) return;
  Surface* s = ctx->bound;
  GLenum a[2];
  const int n = Attachments(mode, s->doubleBuffer, true, a);
  if (n < 0) {
    RaiseBufferError(s->fbo, mode, n, true);
    return;
  }
  ctx->readBuffer = mode;
  glNamedFramebufferReadBuffer(s->fbo, a[0]);
}

unsigned int DrawBufferGet() {
  Context* ctx = CurrentSynced();
  return ctx ? ctx->drawBuffer : GL_NONE;
}

unsigned int ReadBufferGet() {
  Context* ctx = CurrentSynced();
  return ctx ? ctx->readBuffer : GL_NONE;
}

void Flush() {
  Context* ctx = CurrentBound();
  if (!ctx) return;
  glFlush();
  PresentIfDirty(ctx);
}

void Finish() {
  Context* ctx = CurrentBound();
  if (!ctx) return;
  glFinish();
  PresentIfDirty(ctx);
}

unsigned int DrawableFramebuffer() {
  Context* ctx = CurrentSynced();
  return ctx ? ctx->bound->fbo : 0;
}

BOOL SwapBuffers(HDC hdc) {
  if (!FormatOf(hdc)) return 0;
  State& st = TheState();
  // The context that draws to hdc: the current one, else the one that drew
  // to it before (made current for the swap only).
  Context* ctx = nullptr;
  if (st.cur && st.curDc == hdc) {
    ctx = st.cur;
  } else {
    for (auto& [id, c] : st.contexts)
      for (auto& s : c->surfaces)
        if (s->hdc == hdc && !ctx) ctx = c.get();
  }
  if (!ctx) return 1;  // nothing was drawn to it
  const EGLDisplay d = TheDisplay().egl;
  const bool borrowed = ctx != st.cur;
  if (borrowed && !eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx->egl)) return 0;
  Surface* s = nullptr;
  for (auto& p : ctx->surfaces)
    if (p->hdc == hdc) s = p.get();
  if (!borrowed) s = SurfaceFor(ctx, hdc);
  BOOL ok = 0;
  if (s && s->colour[0]) {
    // The copy does not wait for drawing still queued for the back buffer.
    glFlush();
    if (s->doubleBuffer) CopyBackToFront(s);
    Present(ctx, s);
    s->frontDirty = ctx->bound == s && DrawsFront(ctx->drawBuffer);
    ok = 1;
  }
  if (borrowed) eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, st.cur ? st.cur->egl : EGL_NO_CONTEXT);
  return ok;
}

}  // namespace platform::gl
