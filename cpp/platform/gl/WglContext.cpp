// The EGL display and the rendering contexts: creation, sharing, making
// current and deletion.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gl/WglInternal.h"

namespace platform::gl {
namespace detail {
namespace {

bool HasWord(const char* list, const char* word) {
  if (!list) return false;
  const size_t n = std::strlen(word);
  for (const char* p = list; (p = std::strstr(p, word)) != nullptr; p += n)
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}

// Initialises a display and checks that it gives desktop OpenGL contexts
// without surfaces and without configurations; terminates it otherwise.
bool Usable(EGLDisplay d, const char* how, std::string& info) {
  EGLint major = 0, minor = 0;
  if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) {
    info += std::string(how) + ": no display; ";
    return false;
  }
  const char* ext = eglQueryString(d, EGL_EXTENSIONS);
  const char* apis = eglQueryString(d, EGL_CLIENT_APIS);
  if (!HasWord(apis, "OpenGL") || !HasWord(ext, "EGL_KHR_surfaceless_context") ||
      !(HasWord(ext, "EGL_KHR_no_config_context") || HasWord(ext, "EGL_MESA_configless_context")) ||
      !(major > 1 || minor >= 5 || HasWord(ext, "EGL_KHR_create_context"))) {
    info += std::string(how) + ": no desktop OpenGL without surfaces; ";
    eglTerminate(d);
    return false;
  }
  const char* vendor = eglQueryString(d, EGL_VENDOR);
  info = "EGL " + std::to_string(major) + "." + std::to_string(minor) + " " + how + ", " +
         (vendor ? vendor : "unknown vendor");
  return true;
}

EGLDisplay OpenSurfaceless(const char* clientExt, std::string& info) {
  if (!HasWord(clientExt, "EGL_MESA_platform_surfaceless")) {
    info += "surfaceless: not offered; ";
    return EGL_NO_DISPLAY;
  }
  EGLDisplay d = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  return Usable(d, "surfaceless", info) ? d : EGL_NO_DISPLAY;
}

EGLDisplay OpenDevice(const char* clientExt, std::string& info) {
  auto query = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
  if (!HasWord(clientExt, "EGL_EXT_platform_device") || !query) {
    info += "device: not offered; ";
    return EGL_NO_DISPLAY;
  }
  EGLDeviceEXT devices[16];
  EGLint n = 0;
  if (!query(16, devices, &n)) n = 0;
  for (EGLint i = 0; i < n; ++i) {
    EGLDisplay d = eglGetPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
    if (Usable(d, "device", info)) return d;
  }
  if (n == 0) info += "device: none; ";
  return EGL_NO_DISPLAY;
}

EGLDisplay OpenDefault(std::string& info) {
  EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  return Usable(d, "default display", info) ? d : EGL_NO_DISPLAY;
}

void Open(Display& disp) {
  // Client extensions are null when EGL has none (not an error worth keeping).
  const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  eglGetError();
  // KALV_GL_EGL_PLATFORM (surfaceless, device, default) names the way tried
  // first; the others follow in the usual order.
  std::string order = "surfaceless device default";
  if (const char* e = std::getenv("KALV_GL_EGL_PLATFORM"); e && *e) order = std::string(e) + " " + order;
  std::string info;
  EGLDisplay d = EGL_NO_DISPLAY;
  for (size_t p = 0; d == EGL_NO_DISPLAY && p < order.size();) {
    size_t q = order.find(' ', p);
    if (q == std::string::npos) q = order.size();
    const std::string way = order.substr(p, q - p);
    p = q + 1;
    if (way == "surfaceless") d = OpenSurfaceless(clientExt, info);
    else if (way == "device") d = OpenDevice(clientExt, info);
    else if (way == "default") d = OpenDefault(info);
  }
  disp.egl = d;
  disp.info = d != EGL_NO_DISPLAY ? info : "no OpenGL: " + info;
}

// Parses "major.minor" at the start of the version string.
void VersionOf(int& major, int& minor) {
  major = minor = 0;
  const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (v) std::sscanf(v, "%d.%d", &major, &minor);
}

void ReleaseCurrent() {
  State& st = TheState();
  if (st.cur) PresentIfDirty(st.cur);
  if (DisplayReady()) eglMakeCurrent(TheDisplay().egl, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  st.cur = nullptr;
  st.curDc = nullptr;
}

HGLRC Create(HDC hdc, Context* share, std::vector<EGLint> attribs) {
  const int format = FormatOf(hdc);
  if (!format || !DisplayReady()) return nullptr;
  attribs.push_back(EGL_NONE);
  eglBindAPI(EGL_OPENGL_API);
  EGLContext e = eglCreateContext(TheDisplay().egl, EGL_NO_CONFIG_KHR, share ? share->egl : EGL_NO_CONTEXT,
                                  attribs.data());
  if (e == EGL_NO_CONTEXT) return nullptr;
  State& st = TheState();
  auto ctx = std::make_unique<Context>();
  ctx->id = st.nextId++;
  ctx->egl = e;
  ctx->attribs = std::move(attribs);
  ctx->format = format;
  ctx->group = share ? share->group : ctx->id;
  const bool db = FormatAt(format)->doubleBuffer;
  ctx->drawBuffer = ctx->readBuffer = db ? GL_BACK : GL_FRONT;
  HGLRC h = reinterpret_cast<HGLRC>(ctx->id);
  st.contexts.emplace(ctx->id, std::move(ctx));
  return h;
}

bool Shared(const Context* ctx) {
  for (const auto& [id, c] : TheState().contexts)
    if (c.get() != ctx && c->group == ctx->group) return true;
  return false;
}

}  // namespace

Display& TheDisplay() {
  static Display d;
  if (!d.tried) {
    d.tried = true;
    Open(d);
  }
  return d;
}

bool DisplayReady() { return TheDisplay().egl != EGL_NO_DISPLAY; }

State& TheState() {
  static State s;
  return s;
}

Context* FindContext(HGLRC h) {
  auto& m = TheState().contexts;
  auto it = m.find(reinterpret_cast<uintptr_t>(h));
  return it == m.end() ? nullptr : it->second.get();
}

}  // namespace detail

using namespace detail;

HGLRC wglCreateContext(HDC hdc) {
  return Create(hdc, nullptr, {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT});
}

HGLRC wglCreateContextAttribsARB(HDC hdc, HGLRC hShareContext, const int* attribList) {
  Context* share = nullptr;
  if (hShareContext && !(share = FindContext(hShareContext))) return nullptr;
  std::vector<EGLint> a;
  for (const int* p = attribList; p && p[0] != 0; p += 2) {
    switch (p[0]) {
      case WGL_CONTEXT_MAJOR_VERSION_ARB:
        a.insert(a.end(), {EGL_CONTEXT_MAJOR_VERSION, p[1]});
        break;
      case WGL_CONTEXT_MINOR_VERSION_ARB:
        a.insert(a.end(), {EGL_CONTEXT_MINOR_VERSION, p[1]});
        break;
      case WGL_CONTEXT_FLAGS_ARB:
        if (p[1] & ~(WGL_CONTEXT_DEBUG_BIT_ARB | WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB)) return nullptr;
        if (p[1] & WGL_CONTEXT_DEBUG_BIT_ARB) a.insert(a.end(), {EGL_CONTEXT_OPENGL_DEBUG, EGL_TRUE});
        if (p[1] & WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB)
          a.insert(a.end(), {EGL_CONTEXT_OPENGL_FORWARD_COMPATIBLE, EGL_TRUE});
        break;
      case WGL_CONTEXT_PROFILE_MASK_ARB:
        if (p[1] == WGL_CONTEXT_CORE_PROFILE_BIT_ARB)
          a.insert(a.end(), {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT});
        else if (p[1] == WGL_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB)
          a.insert(a.end(), {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT});
        else
          return nullptr;
        break;
      default:
        return nullptr;
    }
  }
  return Create(hdc, share, std::move(a));
}

namespace {

std::vector<ContextDeletedHook>& ContextDeletedHooks() {
  static auto* p = new std::vector<ContextDeletedHook>;  // never destroyed
  return *p;
}

}  // namespace

BOOL wglDeleteContext(HGLRC hglrc) {
  State& st = TheState();
  Context* ctx = FindContext(hglrc);
  if (!ctx) return 0;
  const EGLDisplay d = TheDisplay().egl;
  if (st.cur == ctx) ReleaseCurrent();
  if (Shared(ctx) && !ctx->surfaces.empty()) {
    // The buffers would outlive the context in the objects it shares: delete
    // them inside it, then give the thread its current context back.
    if (eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx->egl))
      for (auto& s : ctx->surfaces) SurfaceFree(s.get());
    eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, st.cur ? st.cur->egl : EGL_NO_CONTEXT);
  }
  eglDestroyContext(d, ctx->egl);
  st.contexts.erase(ctx->id);
  for (ContextDeletedHook p : ContextDeletedHooks()) p(hglrc);
  return 1;
}

void ContextDeletedHookAdd(ContextDeletedHook pHook) {
  if (pHook) ContextDeletedHooks().push_back(pHook);
}

BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc) {
  State& st = TheState();
  if (!hglrc) {
    ReleaseCurrent();
    return 1;
  }
  Context* ctx = FindContext(hglrc);
  if (!ctx || FormatOf(hdc) != ctx->format) {
    ReleaseCurrent();
    return 0;
  }
  if (st.cur == ctx && st.curDc == hdc) {
    // Same pair: the buffers follow the device context's size.
    Surface* s = SurfaceFor(ctx, hdc);
    if (!s) {
      ReleaseCurrent();
      return 0;
    }
    ctx->bound = s;
    return 1;
  }
  if (st.cur) PresentIfDirty(st.cur);
  eglBindAPI(EGL_OPENGL_API);
  if (!eglMakeCurrent(TheDisplay().egl, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx->egl)) {
    ReleaseCurrent();
    return 0;
  }
  st.cur = ctx;
  st.curDc = hdc;
  Surface* s = SurfaceFor(ctx, hdc);
  if (!s) {
    ReleaseCurrent();
    return 0;
  }
  // Framebuffer 0 stands for the window's buffers: a context that drew to its
  // drawable goes on drawing to the new one; one that bound a framebuffer of
  // its own keeps it.
  GLint draw = 0, read = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
  const GLuint old = ctx->bound ? ctx->bound->fbo : 0;
  if (GLuint(draw) == old || draw == 0) glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s->fbo);
  if (GLuint(read) == old || read == 0) glBindFramebuffer(GL_READ_FRAMEBUFFER, s->fbo);
  ctx->bound = s;
  if (!ctx->everCurrent) {
    // As on first use with a window: viewport and scissor box cover it.
    ctx->everCurrent = true;
    int major = 0, minor = 0;
    VersionOf(major, minor);
    GLint mask = 0;
    if (major > 3 || (major == 3 && minor >= 2)) glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
    ctx->compat = !(mask & GL_CONTEXT_CORE_PROFILE_BIT);
    glViewport(0, 0, s->w, s->h);
    glScissor(0, 0, s->w, s->h);
  }
  if (DrawsFront(ctx->drawBuffer)) s->frontDirty = true;
  SurfacesSweep(ctx);
  return 1;
}

HGLRC wglGetCurrentContext() {
  State& st = TheState();
  return st.cur ? reinterpret_cast<HGLRC>(st.cur->id) : nullptr;
}

HDC wglGetCurrentDC() { return TheState().cur ? TheState().curDc : nullptr; }

BOOL wglShareLists(HGLRC hglrc1, HGLRC hglrc2) {
  Context* c1 = FindContext(hglrc1);
  Context* c2 = FindContext(hglrc2);
  if (!c1 || !c2 || c1 == c2) return 0;
  if (c1->group == c2->group) return 1;
  // A context that has been current may hold lists of its own; one that
  // others already share with cannot leave them.
  if (c2->everCurrent || Shared(c2)) return 0;
  eglBindAPI(EGL_OPENGL_API);
  EGLContext e = eglCreateContext(TheDisplay().egl, EGL_NO_CONFIG_KHR, c1->egl, c2->attribs.data());
  if (e == EGL_NO_CONTEXT) return 0;
  eglDestroyContext(TheDisplay().egl, c2->egl);
  c2->egl = e;
  c2->group = c1->group;
  return 1;
}

const char* DisplayInfo() { return TheDisplay().info.c_str(); }

}  // namespace platform::gl
