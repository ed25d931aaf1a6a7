// The OpenGL service: contexts through the OpenGL layer, capabilities,
// queries, background, light model and lights.
#include "platform/luminar/OpenGL.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include "platform/gdi/Gdi.h"
#include "platform/luminar/HostServices.h"
#include "platform/luminar/LuminarInternal.h"

namespace Luminar {

namespace gl = platform::gl;
namespace gdi = platform::gdi;

namespace {

struct ServiceState {
  uint32_t requested = 0;
  int degree = -1;  // -1: not set, the largest supported degree serves
  bool degreesKnown = false;
  std::vector<int> degrees;
  std::vector<Material> clipMaterials;
  LightModel model;
};

ServiceState& State() {
  static ServiceState* s = new ServiceState;  // needed while the process ends
  return *s;
}

// What the stage of the engine cannot do at all: shader silhouettes, shadows
// and shader materials.
constexpr uint32_t kNeverAvailable = OpenGL::eCapShaderSilhouettes | OpenGL::eCapShadows | OpenGL::eCapShaderMaterials;

bool HasWord(const char* list, const char* word) {
  if (!list || !word || !*word) return false;
  const size_t n = std::strlen(word);
  for (const char* p = list; (p = std::strstr(p, word)) != nullptr; p += n)
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}

bool Current() { return gl::wglGetCurrentContext() != nullptr; }

// Chooses the pixel format of the mode; 0 when there is none.
int ChooseFormat(gl::HDC hdc, OpenGL::WindowMode eMode) {
  std::vector<int> a;
  if (eMode == OpenGL::eStandardBitmapMode) {
    a = {gl::WGL_DRAW_TO_BITMAP_ARB, 1, gl::WGL_SUPPORT_OPENGL_ARB, 1, gl::WGL_SUPPORT_GDI_ARB, 1,
         gl::WGL_DOUBLE_BUFFER_ARB, 0, gl::WGL_DEPTH_BITS_ARB, 24};
  } else {
    a = {gl::WGL_DRAW_TO_WINDOW_ARB, 1, gl::WGL_SUPPORT_OPENGL_ARB, 1, gl::WGL_DOUBLE_BUFFER_ARB, 1,
         gl::WGL_DEPTH_BITS_ARB, 24, gl::WGL_STENCIL_BITS_ARB, 8};
  }
  auto choose = [&](std::vector<int> attribs) {
    attribs.push_back(0);
    int f = 0;
    gl::UINT n = 0;
    return gl::wglChoosePixelFormatARB(hdc, attribs.data(), nullptr, 1, &f, &n) && n > 0 ? f : 0;
  };
  if (eMode == OpenGL::eStandardWindowMode && OpenGL::bUseCapabilities(OpenGL::eCapMultiSample)) {
    const int degree = OpenGL::iMultiSampleDegree();
    if (degree > 0) {
      std::vector<int> ms = a;
      ms.insert(ms.end(), {gl::WGL_SAMPLE_BUFFERS_ARB, 1, gl::WGL_SAMPLES_ARB, degree});
      if (int f = choose(ms)) return f;
    }
  }
  return choose(a);
}

void LoadLight(int slot, const OpenGLLight& l) {
  const GLenum L = GLenum(GL_LIGHT0 + slot);
  const float k = std::isfinite(l.intensity) ? std::max(l.intensity, 0.0f) : 1.0f;
  auto colour = [k](Color c, float out[4]) {
    out[0] = c.r / 255.0f * k;
    out[1] = c.g / 255.0f * k;
    out[2] = c.b / 255.0f * k;
    out[3] = 1.0f;
  };
  float c[4];
  colour(l.ambient, c);
  glLightfv(L, GL_AMBIENT, c);
  colour(l.diffuse, c);
  glLightfv(L, GL_DIFFUSE, c);
  colour(l.specular, c);
  glLightfv(L, GL_SPECULAR, c);
  glLightfv(L, GL_POSITION, l.position);
  glLightfv(L, GL_SPOT_DIRECTION, l.direction);
  glLightf(L, GL_SPOT_EXPONENT, std::clamp(l.exponent, 0.0f, 128.0f));
  const bool spot = l.cutOff >= 0.0f && l.cutOff <= 90.0f;
  glLightf(L, GL_SPOT_CUTOFF, spot ? l.cutOff : 180.0f);
  glLightf(L, GL_CONSTANT_ATTENUATION, std::max(l.attenuation[0], 0.0f));
  glLightf(L, GL_LINEAR_ATTENUATION, std::max(l.attenuation[1], 0.0f));
  glLightf(L, GL_QUADRATIC_ATTENUATION, std::max(l.attenuation[2], 0.0f));
  glEnable(L);
}

OpenGLLight HeadLight(const LightModel& m) {
  OpenGLLight l;
  l.active = true;
  l.cameraLight = true;
  double len = std::sqrt(m.direction.x * m.direction.x + m.direction.y * m.direction.y +
                         m.direction.z * m.direction.z);
  if (!(len > 0) || !std::isfinite(len)) {
    l.position[0] = 0;
    l.position[1] = 0;
    l.position[2] = 1;
  } else {
    l.position[0] = float(m.direction.x / len);
    l.position[1] = float(m.direction.y / len);
    l.position[2] = float(m.direction.z / len);
  }
  l.position[3] = 0;
  return l;
}

}  // namespace

namespace detail {

bool FixedFunctionContext(const char* pcOperation) {
  if (!Current()) {
    ReportMessage("Luminar::%s: no current rendering context", pcOperation);
    return false;
  }
  int major = 0, minor = 0;
  OpenGL::bGetVersion(major, minor);
  if (major * 10 + minor >= 32) {
    GLint mask = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
    if (mask & GL_CONTEXT_CORE_PROFILE_BIT) {
      ReportMessage("Luminar::%s: the current context is a core-profile context", pcOperation);
      return false;
    }
  }
  return true;
}

}  // namespace detail

// ---- contexts ----

gl::HGLRC OpenGL::hCreateContext(gl::HDC hdc, WindowMode eMode) {
  if (!hdc) {
    ReportMessage("Luminar::OpenGL::hCreateContext: no device context");
    return nullptr;
  }
  if (gl::GetPixelFormat(hdc) == 0) {
    const int f = ChooseFormat(hdc, eMode);
    gl::PIXELFORMATDESCRIPTOR pfd{};
    if (!f || !gl::DescribePixelFormat(hdc, f, sizeof pfd, &pfd) || !gl::SetPixelFormat(hdc, f, &pfd)) {
      ReportMessage("Luminar::OpenGL::hCreateContext: the device context takes no pixel format (%s)",
                    gl::DisplayInfo());
      return nullptr;
    }
  }
  gl::HGLRC rc = gl::wglCreateContext(hdc);
  if (!rc) ReportMessage("Luminar::OpenGL::hCreateContext: no rendering context (%s)", gl::DisplayInfo());
  return rc;
}

bool OpenGL::DestroyContext(gl::HGLRC hglrc) {
  if (!hglrc) return false;
  if (gl::wglGetCurrentContext() == hglrc) detail::GpuCollect(hglrc);
  detail::GpuForgetContext(hglrc);
  return gl::wglDeleteContext(hglrc) != 0;
}

bool OpenGL::bAvailable() { return std::strncmp(gl::DisplayInfo(), "no OpenGL", 9) != 0; }

std::string OpenGL::sDisplayInfo() { return gl::DisplayInfo(); }

// ---- capabilities ----

void OpenGL::RequestCapabilities(uint32_t bits) { State().requested |= bits; }
void OpenGL::NeglectCapabilities(uint32_t bits) { State().requested &= ~bits; }

bool OpenGL::bDisabledCapabilities(uint32_t bits) {
  uint32_t lacking = kNeverAvailable;
  if (vecSupportedMultiSampleDegrees().empty()) lacking |= eCapMultiSample;
  return (bits & lacking) != 0;
}

bool OpenGL::bUseCapabilities(uint32_t bits) {
  return (State().requested & bits) == bits && !bDisabledCapabilities(bits);
}

int OpenGL::iMultiSampleDegree() {
  ServiceState& s = State();
  if (s.degree >= 0) return s.degree;
  const std::vector<int> d = vecSupportedMultiSampleDegrees();
  return d.empty() ? 0 : d.back();
}

void OpenGL::SetMultiSampleDegree(int iDegree) { State().degree = std::max(iDegree, 0); }

std::vector<int> OpenGL::vecSupportedMultiSampleDegrees() {
  ServiceState& s = State();
  if (!s.degreesKnown && bAvailable()) {
    gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
    std::set<int> found;
    const int n = dc ? gl::DescribePixelFormat(dc, 1, 0, nullptr) : 0;
    for (int f = 1; f <= n; ++f) {
      const int attribs[2] = {gl::WGL_SAMPLE_BUFFERS_ARB, gl::WGL_SAMPLES_ARB};
      int values[2] = {0, 0};
      if (gl::wglGetPixelFormatAttribivARB(dc, f, 0, 2, attribs, values) && values[0] > 0 && values[1] > 0)
        found.insert(values[1]);
    }
    if (dc) gdi::DeleteDC(dc);
    s.degrees.assign(found.begin(), found.end());
    s.degreesKnown = true;
  }
  return s.degrees;
}

// ---- queries of the current context ----

bool OpenGL::bIsExtSupported(const char* pcName) {
  if (!Current() || !pcName || !*pcName) return false;
  const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (list) return HasWord(list, pcName);
  while (glGetError() != GL_NO_ERROR) {
  }
  // Core profiles list their extensions one by one.
  GLint n = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &n);
  for (GLint i = 0; i < n; ++i) {
    const char* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
    if (e && std::strcmp(e, pcName) == 0) return true;
  }
  return false;
}

namespace {

bool ParseVersion(GLenum name, int& iMajor, int& iMinor) {
  iMajor = iMinor = 0;
  if (!Current()) return false;
  const char* v = reinterpret_cast<const char*>(glGetString(name));
  return v && std::sscanf(v, "%d.%d", &iMajor, &iMinor) == 2;
}

std::string GlString(GLenum name) {
  if (!Current()) return {};
  const char* v = reinterpret_cast<const char*>(glGetString(name));
  return v ? v : "";
}

}  // namespace

bool OpenGL::bGetVersion(int& iMajor, int& iMinor) { return ParseVersion(GL_VERSION, iMajor, iMinor); }
bool OpenGL::bGetShaderVersion(int& iMajor, int& iMinor) {
  return ParseVersion(GL_SHADING_LANGUAGE_VERSION, iMajor, iMinor);
}
std::string OpenGL::sVendor() { return GlString(GL_VENDOR); }
std::string OpenGL::sRenderer() { return GlString(GL_RENDERER); }

int OpenGL::iNumOfSupportedClipPlanes() {
  if (!Current()) return 0;
  GLint n = 0;
  glGetIntegerv(GL_MAX_CLIP_PLANES, &n);
  return n;
}

// ---- drawing state ----

bool OpenGL::ApplyBgndPolicy(const BackGroundEffectPolicy& policy) {
  if (!detail::FixedFunctionContext("OpenGL::ApplyBgndPolicy")) return false;
  const std::vector<Color> table = policy.ColorTable();
  const int clipPlanes = iNumOfSupportedClipPlanes();
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glClearColor(table[0].r / 255.0f, table[0].g / 255.0f, table[0].b / 255.0f, 1.0f);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (table.size() > 1) {
    for (GLenum cap : {GL_DEPTH_TEST, GL_LIGHTING, GL_TEXTURE_1D, GL_TEXTURE_2D, GL_CULL_FACE, GL_BLEND,
                       GL_COLOR_LOGIC_OP, GL_ALPHA_TEST, GL_FOG, GL_STENCIL_TEST, GL_POLYGON_STIPPLE})
      glDisable(cap);
    for (int i = 0; i < clipPlanes; ++i) glDisable(GLenum(GL_CLIP_PLANE0 + i));
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glShadeModel(GL_SMOOTH);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Stops along the axis of the direction in normalised coordinates, from
    // where the first colour lies to where the last one lies.
    const bool vertical = policy.direction == BackGroundEffectPolicy::VerticalDown ||
                          policy.direction == BackGroundEffectPolicy::VerticalUp;
    const bool reversed = policy.direction == BackGroundEffectPolicy::VerticalDown ||
                          policy.direction == BackGroundEffectPolicy::HorizontalLeft;
    const int n = int(table.size());
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i < n; ++i) {
      const float t = -1.0f + 2.0f * float(i) / float(n - 1);
      const float s = reversed ? -t : t;
      glColor3ub(table[size_t(i)].r, table[size_t(i)].g, table[size_t(i)].b);
      if (vertical) {
        glVertex2f(-1.0f, s);
        glVertex2f(1.0f, s);
      } else {
        glVertex2f(s, -1.0f);
        glVertex2f(s, 1.0f);
      }
    }
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
  }
  glPopAttrib();
  return true;
}

void OpenGL::SetLightModel(const LightModel& model) {
  State().model = model;
  if (!Current() || !detail::FixedFunctionContext("OpenGL::SetLightModel")) return;
  const float ambient[4] = {model.ambient.r / 255.0f, model.ambient.g / 255.0f, model.ambient.b / 255.0f, 1.0f};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
}

void OpenGL::SetLights(const std::vector<OpenGLLight>& lights, int iPass) {
  if (!Current() || (iPass != 1 && iPass != 2) || !detail::FixedFunctionContext("OpenGL::SetLights")) return;
  GLint max = 0;
  glGetIntegerv(GL_MAX_LIGHTS, &max);
  if (iPass == 1)
    for (GLint i = 0; i < max; ++i) glDisable(GLenum(GL_LIGHT0 + i));
  int slot = 0;
  for (const OpenGLLight& l : lights) {
    if (!l.active) continue;
    if (slot >= max) break;
    if (l.cameraLight == (iPass == 1)) LoadLight(slot, l);
    ++slot;
  }
  if (iPass == 1 && slot == 0 && State().model.headLight && max > 0) LoadLight(0, HeadLight(State().model));
}

void OpenGL::SetClipPlaneMaterials(const std::vector<Material>& materials) { State().clipMaterials = materials; }

std::vector<Material> OpenGL::ClipPlaneMaterials() { return State().clipMaterials; }

}  // namespace Luminar
