#include "frame/grafic/grafic/Gc3SystemData.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "frame/grafic/grafic/GcSettings.h"
#include "frame/grafic/grafic/GcTarget.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/LogStreams.h"
#include "platform/gdi/Gdi.h"
#include "platform/gl/Wgl.h"
#include "platform/luminar/OpenGL.h"

namespace gdi = platform::gdi;
namespace gl = platform::gl;

namespace {

// Writes what the driver offers into the event journal, with the OpenGL
// error state after each line.
void DriverInfoWrite() {
  auto line = [](const std::string& s) { LogStreams::Write(JOURNAL_EVENT, s.c_str()); };
  auto text = [](const GLubyte* p) { return std::string(p ? reinterpret_cast<const char*>(p) : ""); };
  auto checked = [&](const std::string& s) {
    line(s);
    const GLenum e = glGetError();
    if (e != GL_NO_ERROR)
      line("ERROR: ( No " + std::to_string(e) + " ) : " + text(gluErrorString(e)));
  };
  line("\n------------------GL-Information----------------------\n");
  checked("VENDOR        :" + text(glGetString(GL_VENDOR)));
  checked("RENDERER      :" + text(glGetString(GL_RENDERER)));
  checked("VERSION       :" + text(glGetString(GL_VERSION)));
  checked("EXTENSIONS    :" + text(glGetString(GL_EXTENSIONS)));
  checked("GLU_VERSION   :" + text(gluGetString(GLU_VERSION)));
  checked("GLU_EXTENSIONS:" + text(gluGetString(GLU_EXTENSIONS)));
  line("\n------------------------------------------------------\n");
}

}  // namespace

Gc3SystemData::Gc3SystemData(GcTarget* pTarget, const Color& c1, const Color& c2, bool bCreate)
    : GcSystemData(pTarget, c1, c2, 1) {
  if (pTarget && pTarget->bIsPlotDisplay()) {
    _eBorrowed = 1;
    return;
  }
  if (!bCreate || !_hDC) return;
  gl::HGLRC hrc = Luminar::OpenGL::hCreateContext(_hDC, Luminar::OpenGL::eStandardWindowMode);
  if (!hrc) return;
  _hGLRC = hrc;
  GcProcessState& st = rGcProcessState();
  st.pCurrentDC = nullptr;
  MakeCurrent();
  _eBorderClamp = bExtensionSupported("GL_ARB_texture_border_clamp") ? 1 : 0;
  glHint(0x8B8B /* fragment shader derivative hint */, GL_NICEST);
  glDisable(GL_COLOR_LOGIC_OP);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_NORMALIZE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  glDepthFunc(GL_LEQUAL);
  if (Luminar::OpenGL::bUseCapabilities(Luminar::OpenGL::eCapMultiSample)) {
    glEnable(0x809D /* GL_MULTISAMPLE */);
    if (Luminar::OpenGL::bIsExtSupported("GL_NV_multisample_filter_hint")) glHint(0x8534, GL_NICEST);
  } else {
    glDisable(0x809D);
  }
  if (st.bDriverInfoPending && GcSettingsGet().bWriteDriverInfo) DriverInfoWrite();
  st.bDriverInfoPending = false;
  glDisable(GL_ALPHA_TEST);
  bool bClip = false;
  for (const auto& slot : st.aClipPlanes) bClip |= slot.pOwner != nullptr;
  if (bClip)
    glDisable(GL_CULL_FACE);
  else
    glEnable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
  glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
  // The window font's bitmaps for the characters 32 to 127.
  const GLuint base = glGenLists(96);
  if (base != 0) {
    if (gl::wglUseFontBitmapsA(_hDC, 32, 96, base)) {
      _iFontListBase = base;
    } else {
      glDeleteLists(base, 96);
    }
  }
  const char* pcVersion = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  char cDot = 0;
  if (pcVersion) std::sscanf(pcVersion, "%d%c%d", &_iGLMajor, &cDot, &_iGLMinor);
  // Polygon offset needs OpenGL 1.1 or later.
  const bool bOffset = _iGLMajor > 1 || (_iGLMajor == 1 && _iGLMinor >= 1);
  if (bOffset && GcSettingsGet().bPolygonOffset) _fPolygonOffsetFactor = _fPolygonOffsetUnits = 1.0f;
  PenApply();
}

Gc3SystemData::~Gc3SystemData() {
  if (_eBorrowed || !_hGLRC) return;
  GcProcessState& st = rGcProcessState();
  gl::HDC hOldDC = gl::wglGetCurrentDC();
  gl::HGLRC hOldRC = gl::wglGetCurrentContext();
  gl::wglMakeCurrent(_hDC, static_cast<gl::HGLRC>(_hGLRC));
  if (_iFontListBase) glDeleteLists(_iFontListBase, 96);
  if (hOldRC && hOldRC != _hGLRC)
    gl::wglMakeCurrent(hOldDC, hOldRC);
  else
    gl::wglMakeCurrent(nullptr, nullptr);
  Luminar::OpenGL::DestroyContext(static_cast<gl::HGLRC>(_hGLRC));
  st.pCurrentDC = st.pCurrentRC = nullptr;
  st.pLastGlColorDC = nullptr;
  st.pViewPortDC = nullptr;
}

bool Gc3SystemData::MakeCurrent() {
  if (!_hGLRC) return false;
  GcProcessState& st = rGcProcessState();
  if (st.pCurrentDC == _hDC && st.pCurrentRC == _hGLRC && gl::wglGetCurrentContext() == _hGLRC) return true;
  if (!gl::wglMakeCurrent(_hDC, static_cast<gl::HGLRC>(_hGLRC))) {
    gl::wglMakeCurrent(nullptr, nullptr);
    if (!gl::wglMakeCurrent(_hDC, static_cast<gl::HGLRC>(_hGLRC))) {
      st.pCurrentDC = st.pCurrentRC = nullptr;
      return false;
    }
  }
  st.pCurrentDC = _hDC;
  st.pCurrentRC = _hGLRC;
  return true;
}

void Gc3SystemData::PenApply() {
  if (!_hGLRC) return;
  MakeCurrent();
  const int32_t w = _iPenStyle == 0 ? _iLineWidth : 0;
  if (w > 0) {
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POINT_SMOOTH);
    glLineWidth(float(w));
    glPointSize(float(w));
  } else {
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_POINT_SMOOTH);
    glLineWidth(1.0f);
    glPointSize(1.0f);
  }
  if (_hDC) gdi::SetBkMode(_hDC, _iPenStyle == 0 ? gdi::OPAQUE : gdi::TRANSPARENT);
  GcProcessState& st = rGcProcessState();
  if (st.iLastGlColor == _iColorPen && st.pLastGlColorDC == _hDC) return;
  auto ch = [](uint32_t c) { return float(0.06 + c * 0.0036862744); };
  glColor3f(ch(_iColorPen & 0xFF), ch((_iColorPen >> 8) & 0xFF), ch((_iColorPen >> 16) & 0xFF));
  st.iLastGlColor = _iColorPen;
  st.pLastGlColorDC = _hDC;
}

bool Gc3SystemData::bExtensionSupported(const char* pcName) const {
  const char* pcExt = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (!pcExt || !pcName || !*pcName) return false;
  const size_t n = std::strlen(pcName);
  for (const char* p = std::strstr(pcExt, pcName); p; p = std::strstr(p + 1, pcName)) {
    const bool bStart = p == pcExt || p[-1] == ' ';
    const bool bEnd = p[n] == 0 || p[n] == ' ';
    if (bStart && bEnd) return true;
  }
  return false;
}

void Gc3SystemData::DumpSystemData() const {
  GcSystemData::DumpSystemData();
  DebugPrintf("_hDc               = '%i'", _hDC ? 1 : 0);
}

void Gc3SystemData::RegionInvalidate() {
  if (!MakeCurrent()) return;
  if (!_eRegionEmpty) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    GLdouble mv[16], pr[16];
    GLint vp[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    glGetDoublev(GL_PROJECTION_MATRIX, pr);
    glGetIntegerv(GL_VIEWPORT, vp);
    for (int i = 0; i < 8; ++i) {
      GLdouble wx, wy, wz;
      if (gluProject(_dRegion[(i & 1) ? 3 : 0], _dRegion[(i & 2) ? 4 : 1], _dRegion[(i & 4) ? 5 : 2], mv, pr, vp,
                     &wx, &wy, &wz))
        RectExtend(int32_t(wx), int32_t(vp[3] - wy));
    }
    glPopMatrix();
  }
  if (!_eRectEmpty && pTarget()) pTarget()->Invalidate(_iRectLeft, _iRectTop, _iRectRight, _iRectBottom, true, true);
  _eRectEmpty = 1;
}
