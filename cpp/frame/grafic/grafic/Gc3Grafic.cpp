#include "frame/grafic/grafic/Gc3Grafic.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstring>

#include "frame/grafic/grafic/Gc3SystemData.h"
#include "frame/grafic/grafic/GcSettings.h"
#include "frame/grafic/grafic/GcTarget.h"
#include "frame/grafic/grafic/PickUtil.h"
#include "kernel/syskernel/arithmetic/Matrix.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "platform/gl/Wgl.h"
#include "platform/luminar/Canvas.h"
#include "platform/luminar/OpenGL.h"
#include "platform/luminar/Scene.h"

namespace gl = platform::gl;

namespace {

// The live 3D contexts (never destroyed: display objects die at exit too).
std::vector<Gc3Grafic*>& Contexts() {
  static auto* p = new std::vector<Gc3Grafic*>;
  return *p;
}

}  // namespace

void Gc3Grafic::ObjectListsForget(uint64_t iKey) {
  if (Contexts().empty()) return;
  gl::HDC hOldDC = gl::wglGetCurrentDC();
  gl::HGLRC hOldRC = gl::wglGetCurrentContext();
  bool bSwitched = false;
  for (Gc3Grafic* g : Contexts()) {
    auto it = g->_mapLists.find(iKey);
    if (it == g->_mapLists.end()) continue;
    if (g->pSys() && g->pSys()->hGLRC() && g->pSys()->MakeCurrent()) {
      bSwitched = true;
      if (glIsList(it->second)) glDeleteLists(it->second, 1);
    }
    g->_mapLists.erase(it);
  }
  if (bSwitched && hOldRC && hOldRC != gl::wglGetCurrentContext()) {
    gl::wglMakeCurrent(hOldDC, hOldRC);
    rGcProcessState().pCurrentDC = hOldDC;
    rGcProcessState().pCurrentRC = hOldRC;
  }
}

Gc3Grafic::Gc3Grafic(const Luminar::Scene& rScene, GcTarget* pTarget) : GcGrafic(1) {
  GcAttach(pTarget);
  const uint16_t w = _w2LineStyle;
  _w2LineStyle = 0xFFFF;
  if (LineStyleSet(w) != 0) _w2LineStyle = w;
  _pCanvas = std::make_unique<Luminar::Canvas>(rScene);
  Contexts().push_back(this);
}

Gc3Grafic::~Gc3Grafic() {
  std::erase(Contexts(), this);
  if (pSys() && pSys()->hGLRC()) {
    GcMakeCurrent();
    for (const auto& [key, name] : _mapLists)
      if (glIsList(name)) glDeleteLists(name, 1);
  }
  _mapLists.clear();
  _pCanvas.reset();
}

Gc3SystemData* Gc3Grafic::pSys() const { return static_cast<Gc3SystemData*>(_pSystemData); }

int Gc3Grafic::GcAttach(GcTarget* pTarget) {
  const char* pcName = pTarget ? pTarget->pcWindowName() : nullptr;
  _eDoubleBuffered = pcName && std::strstr(pcName, "3D_GL") ? 1 : 0;
  delete _pSystemData;
  _pSystemData = new Gc3SystemData(pTarget, _sColor, _sColorBg, true);
  _eBackBuffer = 0;
  GcDrawBufferSet(0);
  _i4XScreenMin = _i4YScreenMin = 0;
  _i4XScreenMax = pTarget ? pTarget->iScreenWidth() : 0;
  _i4YScreenMax = pTarget ? pTarget->iScreenHeight() : 0;
  return 0;
}

int Gc3Grafic::GcMakeCurrent() { return pSys() && pSys()->MakeCurrent() ? 1 : 0; }

int Gc3Grafic::GcPixelProjectionSet() {
  GcProcessState& st = rGcProcessState();
  void* pDC = pSys() ? pSys()->hDC() : nullptr;
  const int32_t v[4] = {_i4XViewMin, _i4YViewMin, _i4XViewMax, _i4YViewMax};
  if (std::memcmp(v, st.aiViewPort, sizeof v) == 0 && st.pViewPortDC == pDC && pSys() &&
      pSys()->_iProjectionState == 1)
    return 0;
  std::memcpy(st.aiViewPort, v, sizeof v);
  st.pViewPortDC = pDC;
  if (!GcMakeCurrent()) return 0;
  glViewport(_i4XViewMin, _i4YViewMin, _i4XViewMax - _i4XViewMin, _i4YViewMax - _i4YViewMin);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluOrtho2D(_i4XViewMin, _i4XViewMax, _i4YViewMax, _i4YViewMin);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  pSys()->_iProjectionState = 1;
  return 0;
}

void Gc3Grafic::ClipPlanesDisable() {
  for (int i = 0; i < 6; ++i) glDisable(GLenum(GL_CLIP_PLANE0 + i));
}

std::vector<std::array<double, 4>> Gc3Grafic::vecClipPlanesInEffect() const {
  std::vector<std::array<double, 4>> v;
  if (!_vecClipPlanes.empty()) {
    for (const ClipPlaneRec& r : _vecClipPlanes)
      if (!r.pActive || *r.pActive) v.push_back({r.a, r.b, r.c, r.d});
  } else {
    for (const auto& s : rGcProcessState().aClipPlanes)
      if (s.pOwner) v.push_back({s.adPlane[0], s.adPlane[1], s.adPlane[2], s.adPlane[3]});
  }
  if (v.size() > 6) v.resize(6);
  return v;
}

void Gc3Grafic::ClipPlanesEnable() {
  // The constant is raised a little, so that what lies in the plane stays.
  ClipPlanesDisable();
  int k = 0;
  for (const auto& p : vecClipPlanesInEffect()) {
    const double eq[4] = {p[0], p[1], p[2], p[3] + 0.01};
    glClipPlane(GLenum(GL_CLIP_PLANE0 + k), eq);
    glEnable(GLenum(GL_CLIP_PLANE0 + k));
    ++k;
  }
}

int Gc3Grafic::GcCursorDraw() {
  if (!GcMakeCurrent()) return 0;
  GcPixelProjectionSet();
  ClipPlanesDisable();
  CrosshairDraw();
  ClipPlanesEnable();
  return 1;
}

void Gc3Grafic::GcFlush() {
  if (GcMakeCurrent()) gl::Flush();
}

int Gc3Grafic::GcSwapBuffers() {
  if (!GcMakeCurrent()) return 0;
  return gl::SwapBuffers(pSys()->hDC()) ? 1 : 0;
}

int Gc3Grafic::GcDrawBufferSet(int eBuffer) {
  if (!GcMakeCurrent()) return 0;
  if (eBuffer == 0)
    gl::DrawBuffer(GL_FRONT);
  else if (eBuffer == 1)
    gl::DrawBuffer(GL_BACK);
  return 0;
}

int Gc3Grafic::GcEndPaint() {
  GcSystemData* s = _pSystemData;
  if (!s) return 0;
  if (GcMakeCurrent()) gl::Flush();
  --s->_w2PaintCount;
  if (s->_w2PaintCount < 0) {
    DebugPrintf("ERROR in GcEndPaint");
    s->_w2PaintCount = 0;
    return 0;
  }
  if (s->_w2PaintCount == 0 && !s->_eNothingDrawn && !s->_eRectEmpty && s->pTarget()) {
    int32_t l = s->_iRectLeft, t = s->_iRectTop, r = s->_iRectRight, b = s->_iRectBottom;
    if (r <= l) --l, ++r;
    if (b <= t) --t, ++b;
    s->pTarget()->Invalidate(l, t, r + 1, b + 2, true, true);
  }
  return 0;
}

int Gc3Grafic::GcClear(const Color* pColor) {
  if (!pColor || !GcMakeCurrent()) return 0;
  pSys()->ColorStore(*pColor, 1);
  pSys()->_eLightsDirty = 1;
  PrimitiveSwitch(0xFFFF);
  BackgroundClear(*pColor);
  pSys()->DrawModeColors(eAppliedMode());
  return 0;
}

void Gc3Grafic::XorBegin() {
  if (eAppliedMode() != E_MODE_XOR) return;
  if (_iXorNesting++ == 0) {
    glPushAttrib(GL_ENABLE_BIT);
    glEnable(GL_COLOR_LOGIC_OP);
    glLogicOp(GL_XOR);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
  }
}

void Gc3Grafic::XorEnd() {
  if (eAppliedMode() != E_MODE_XOR && _iXorNesting == 0) return;
  if (_iXorNesting > 0 && --_iXorNesting == 0) glPopAttrib();
}

void Gc3Grafic::PrimitiveSwitch(uint32_t wKind) {
  Gc3SystemData* s = pSys();
  if (s->_w4Primitive == wKind) return;
  if (s->_w4Primitive != 0xFFFF) glEnd();
  s->_w4Primitive = wKind;
  if (wKind != 0xFFFF) glBegin(wKind);
}

int Gc3Grafic::GcPixel(int32_t x, int32_t y) {
  if (!GcMakeCurrent()) return 0;
  XorBegin();
  PrimitiveSwitch(GL_POINTS);
  glVertex3d(x - _i4XDrawMin + 0.5, y - _i4YDrawMin + 0.5, 0);
  PrimitiveSwitch(0xFFFF);
  XorEnd();
  return 1;
}

int Gc3Grafic::GcLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!GcMakeCurrent()) return 0;
  XorBegin();
  PrimitiveSwitch(GL_LINES);
  glVertex3d(x1 - _i4XDrawMin + 0.5, y1 - _i4YDrawMin + 0.5, 0);
  glVertex3d(x2 - _i4XDrawMin + 0.5, y2 - _i4YDrawMin + 0.5, 0);
  PrimitiveSwitch(0xFFFF);
  XorEnd();
  return 1;
}

int Gc3Grafic::GcTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
  if (!GcMakeCurrent()) return 0;
  XorBegin();
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glDisable(GL_CULL_FACE);
  PrimitiveSwitch(GL_TRIANGLES);
  glNormal3d(0, 0, 1);
  glVertex3d(x1 - _i4XDrawMin, y1 - _i4YDrawMin, 0);
  glVertex3d(x2 - _i4XDrawMin, y2 - _i4YDrawMin, 0);
  glVertex3d(x3 - _i4XDrawMin, y3 - _i4YDrawMin, 0);
  PrimitiveSwitch(0xFFFF);
  if (!bClipPlanesInEffect()) glEnable(GL_CULL_FACE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  XorEnd();
  return 1;
}

int Gc3Grafic::GcMarker(int32_t x, int32_t y, int32_t iIndex, int32_t n) {
  if (iIndex < 0 || iIndex > 8 || n < 1 || !GcMakeCurrent()) return 0;
  XorBegin();
  PrimitiveSwitch(GL_POINTS);
  const int32_t off = 3 * n + (n - 1) / 2;
  for (int row = 0; row < 8; ++row)
    for (int bit = 0; bit < 8; ++bit)
      if (A_MARKER_GLYPHS[iIndex][row] & (1 << bit))
        for (int dy = 0; dy < n; ++dy)
          for (int dx = 0; dx < n; ++dx)
            glVertex3d(x - _i4XDrawMin - off + bit * n + dx + 0.5, y - _i4YDrawMin - off + row * n + dy + 0.5, 0);
  PrimitiveSwitch(0xFFFF);
  XorEnd();
  return 1;
}

int Gc3Grafic::GcChar(int32_t x, int32_t y, char c) {
  if (eAppliedMode() == E_MODE_XOR || !pSys() || !pSys()->iFontListBase() || !GcMakeCurrent()) return 0;
  PrimitiveSwitch(0xFFFF);
  glRasterPos2i(x, y);
  glPushAttrib(GL_LIST_BIT);
  glListBase(pSys()->iFontListBase() - 32);
  glCallLists(1, GL_UNSIGNED_BYTE, &c);
  glPopAttrib();
  return 1;
}

void Gc3Grafic::ListStateReset() {
  glDisable(GL_LIGHTING);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  if (bClipPlanesInEffect())
    glDisable(GL_CULL_FACE);
  else
    glEnable(GL_CULL_FACE);
}

int Gc3Grafic::GcListObjectBegin(uint64_t iKey, XGrf* pObject, uint32_t wFlags, const Matrix3* pMatrix) {
  if (!GcMakeCurrent()) return 0;
  Gc3SystemData* s = pSys();
  s->_w2ListFlags = uint16_t(wFlags);
  uint32_t eStyle = wFlags & 0xF;
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  if (pMatrix) glMultMatrixd(&pMatrix->_adCoeff[0][0]);
  if (_ePickMode && pObject) {
    glPushName(iSelectionName(pObject));
    _bNamePushed = true;
  }
  if (eAppliedMode() == E_MODE_COPY) {
    glDisable(GL_LIGHTING);
    s->_eRegionEmpty = 1;
    return 0;
  }
  if (eStyle == 5) {
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    eStyle = 4;
  }
  switch (eStyle) {
    case 0: glShadeModel(GL_FLAT); glEnable(GL_LIGHTING); glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); break;
    case 2: glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); glEnable(GL_LIGHTING); break;
    case 3: glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); glDisable(GL_LIGHTING); break;
    case 4: glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); break;
    default: glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); glEnable(GL_LIGHTING); break;
  }
  auto it = _mapLists.find(iKey);
  if (it != _mapLists.end()) {
    if (glIsList(it->second)) {
      if (s->_fPolygonOffsetFactor != 0.0f) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(s->_fPolygonOffsetFactor, s->_fPolygonOffsetUnits);
      }
      glCallList(it->second);
      ListStateReset();
      if (eStyle != 1) {
        glShadeModel(GL_SMOOTH);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
      }
      glPopMatrix();
      if (_bNamePushed) {
        glPopName();
        _bNamePushed = false;
      }
      return 1;
    }
    _mapLists.erase(it);
  }
  if (iKey == 0) return 0;
  if (s->_fPolygonOffsetFactor != 0.0f) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(s->_fPolygonOffsetFactor, s->_fPolygonOffsetUnits);
  }
  const GLuint name = glGenLists(1);
  if (name == 0) return 0;
  _mapLists[iKey] = name;
  glNewList(name, GL_COMPILE_AND_EXECUTE);
  _bListRecording = true;
  return 0;
}

int Gc3Grafic::GcListEnd() {
  if (!GcMakeCurrent()) return 0;
  Gc3SystemData* s = pSys();
  PrimitiveSwitch(0xFFFF);
  if (_bNamePushed) {
    glPopName();
    _bNamePushed = false;
  }
  if (eAppliedMode() == E_MODE_COPY) {
    glPopMatrix();
    return 0;
  }
  if (_bListRecording) {
    glEndList();
    _bListRecording = false;
  }
  ListStateReset();
  (void)s;
  glPopMatrix();
  glShadeModel(GL_SMOOTH);
  return 0;
}

void Gc3Grafic::GcListDelete(uint64_t iKey) {
  auto it = _mapLists.find(iKey);
  if (it == _mapLists.end()) return;
  if (GcMakeCurrent() && glIsList(it->second)) glDeleteLists(it->second, 1);
  _mapLists.erase(it);
}

void Gc3Grafic::GcPickBegin(uint32_t* pBuffer, int32_t iSize) {
  if (!_ePickMode || !GcMakeCurrent()) return;
  ClipPlanesDisable();
  glDisable(GL_LIGHTING);
  glDisable(GL_NORMALIZE);
  glShadeModel(GL_FLAT);
  glSelectBuffer(iSize, pBuffer);
  glRenderMode(GL_SELECT);
  glInitNames();
  glPushName(GLuint(-1));
  _pNamedObject = nullptr;
  GLdouble proj[16];
  GLint vp[4];
  glGetDoublev(GL_PROJECTION_MATRIX, proj);
  glGetIntegerv(GL_VIEWPORT, vp);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  const double cx = (_i4XUpdMin + _i4XUpdMax) / 2.0, cy = (_i4YUpdMin + _i4YUpdMax) / 2.0;
  const double w = std::max(1, _i4XUpdMax - _i4XUpdMin), h = std::max(1, _i4YUpdMax - _i4YUpdMin);
  gluPickMatrix(cx, vp[1] + vp[3] - cy, w, h, vp);
  glMultMatrixd(proj);
  glMatrixMode(GL_MODELVIEW);
}

int Gc3Grafic::GcPickEnd() {
  if (!_ePickMode || !GcMakeCurrent()) return 0;
  PrimitiveSwitch(0xFFFF);
  ClipPlanesEnable();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  const int hits = glRenderMode(GL_RENDER);
  glEnable(GL_NORMALIZE);
  glShadeModel(GL_SMOOTH);
  _pNamedObject = nullptr;
  return hits;
}

void Gc3Grafic::GcObjectBegin(XGrf* pObject, uint32_t wKind, uint32_t wCulling) {
  if (!GcMakeCurrent()) return;
  if (bClipPlanesInEffect()) wCulling = 16;
  if (int32_t(wCulling) != _iCulling) {
    PrimitiveSwitch(0xFFFF);
    _iCulling = int32_t(wCulling);
    if (wCulling == 16)
      glDisable(GL_CULL_FACE);
    else
      glEnable(GL_CULL_FACE);
  }
  if (pObject != _pNamedObject) {
    PrimitiveSwitch(0xFFFF);  // names cannot change inside glBegin/glEnd
    _pNamedObject = pObject;
    glLoadName(iSelectionName(pObject));
  }
  PrimitiveSwitch(wKind);
}

void Gc3Grafic::GcPrimitiveEnd() {
  if (pSys()) PrimitiveSwitch(0xFFFF);
}

void Gc3Grafic::GcVertex3(double nx, double ny, double nz, double x, double y, double z) {
  if (eAppliedMode() == E_MODE_COPY) {
    pSys()->RegionExtendBox(x, y, z, x, y, z);
    return;
  }
  glNormal3d(nx, ny, nz);
  glVertex3d(x, y, z);
}

int Gc3Grafic::GcSegment3Raw(double x1, double y1, double z1, double x2, double y2, double z2) {
  if (eAppliedMode() == E_MODE_COPY) {
    pSys()->RegionExtendBox(x1, y1, z1, x2, y2, z2);
    return 0;
  }
  if (!GcMakeCurrent()) return 0;
  if (_w2StipplePattern) {
    PrimitiveSwitch(0xFFFF);
    glLineStipple(_i4StippleFactor, _w2StipplePattern);
    glEnable(GL_LINE_STIPPLE);
  }
  XorBegin();
  PrimitiveSwitch(GL_LINES);
  glVertex3d(x1, y1, z1);
  glVertex3d(x2, y2, z2);
  PrimitiveSwitch(0xFFFF);
  XorEnd();
  if (_w2StipplePattern) glDisable(GL_LINE_STIPPLE);
  return 1;
}

int Gc3Grafic::GcPoint3Raw(double x, double y, double z) {
  if (eAppliedMode() == E_MODE_COPY) {
    pSys()->RegionExtendBox(x, y, z, x, y, z);
    return 0;
  }
  if (!GcMakeCurrent()) return 0;
  XorBegin();
  PrimitiveSwitch(GL_POINTS);
  glVertex3d(x, y, z);
  PrimitiveSwitch(0xFFFF);
  XorEnd();
  return 1;
}

bool Gc3Grafic::Render(bool bMakeCurrent) {
  if (!_pCanvas) return false;
  // The scene gets the planes in effect with the constant lowered a little,
  // and one clip-plane material per plane while the library has six.
  std::vector<Luminar::ClipPlane> vecPlanes;
  for (const auto& p : vecClipPlanesInEffect()) {
    Luminar::ClipPlane c;
    c.a = p[0], c.b = p[1], c.c = p[2], c.d = p[3] - 0.01;
    vecPlanes.push_back(c);
  }
  std::vector<Luminar::Material> vecMaterials;
  const std::vector<Luminar::Material> vecLibrary = Luminar::OpenGL::ClipPlaneMaterials();
  if (vecLibrary.size() >= 6) vecMaterials.assign(vecLibrary.begin(), vecLibrary.begin() + long(vecPlanes.size()));
  if (bMakeCurrent && !GcMakeCurrent()) return false;
  PrimitiveSwitch(0xFFFF);
  GLint iBuffer = GL_BACK;
  glGetIntegerv(GL_DRAW_BUFFER, &iBuffer);
  const bool bSwitched = iBuffer == GL_FRONT;
  if (bSwitched) {
    glDrawBuffer(GL_BACK);
    BackgroundClear(_sColorBg);
  }
  Luminar::Scene scene = _pCanvas->SceneGet();
  scene.UpdateClipPlanes(vecPlanes, vecMaterials);
  const bool bDone = _pCanvas->Render();
  if (bSwitched) {
    GcSwapBuffers();
    glDrawBuffer(GL_FRONT);
  }
  return bDone;
}

void Gc3Grafic::SceneSet(const Luminar::Scene& rScene) {
  if (_pCanvas && _pCanvas->SceneGet() == rScene) return;
  _pCanvas = std::make_unique<Luminar::Canvas>(rScene);
}

int Gc3Grafic::ClipPlaneRegister(const void* pOwner, const double (&adPlane)[4]) {
  for (auto& s : rGcProcessState().aClipPlanes) {
    if (s.pOwner) continue;
    s.pOwner = pOwner;
    std::memcpy(s.adPlane, adPlane, sizeof s.adPlane);
    return 1;
  }
  return 0;
}

void Gc3Grafic::ClipPlaneUpdate(const void* pOwner, const double (&adPlane)[4]) {
  for (auto& s : rGcProcessState().aClipPlanes)
    if (s.pOwner == pOwner) std::memcpy(s.adPlane, adPlane, sizeof s.adPlane);
}

void Gc3Grafic::ClipPlaneRemove(const void* pOwner) {
  for (auto& s : rGcProcessState().aClipPlanes)
    if (s.pOwner == pOwner) s = GcProcessState::ClipPlaneSlot{};
}

void Gc3Grafic::ClipPlanesReset() {
  for (auto& s : rGcProcessState().aClipPlanes) s = GcProcessState::ClipPlaneSlot{};
}

bool Gc3Grafic::bAnyClipPlane() {
  for (const auto& s : rGcProcessState().aClipPlanes)
    if (s.pOwner) return true;
  return false;
}

int Gc3Grafic::GcMarker3(const Position3& p, int32_t iIndex, int32_t n) {
  if (_ePickMode) {
    const GcPoint d = sWorldToDevice3(p);
    return DevMarker(d.x, d.y, iIndex, n);
  }
  return GcMarker3Raster(p.x, p.y, p.z, iIndex, n);
}

int Gc3Grafic::GcMarker3Raster(double px, double py, double pz, int32_t iIndex, int32_t n) {
  if (iIndex < 0 || iIndex > 8 || n < 1 || !GcMakeCurrent()) return 0;
  GLdouble mv[16], pr[16], wx = 0, wy = 0, wz = 0;
  GLint vp[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, mv);
  glGetDoublev(GL_PROJECTION_MATRIX, pr);
  glGetIntegerv(GL_VIEWPORT, vp);
  if (!gluProject(px, py, pz, mv, pr, vp, &wx, &wy, &wz)) return 0;
  const auto x = int32_t(std::floor(wx)) + _i4XDrawMin;
  const auto y = int32_t(std::floor(vp[1] + vp[3] - wy)) + _i4YDrawMin;
  // The glyph in pixels, the 3D matrices kept around it.
  PrimitiveSwitch(0xFFFF);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  gluOrtho2D(_i4XViewMin, _i4XViewMax, _i4YViewMax, _i4YViewMin);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  int r = 1;
  if (glIsEnabled(GL_MULTISAMPLE)) {
    // With multisampling one round point stands for the glyph.
    XorBegin();
    glEnable(GL_POINT_SMOOTH);
    glPointSize(GLfloat(8 * n));
    glBegin(GL_POINTS);
    glVertex3d(x - _i4XDrawMin + 0.5, y - _i4YDrawMin + 0.5, 0);
    glEnd();
    glPointSize(1);
    glDisable(GL_POINT_SMOOTH);
    XorEnd();
  } else {
    r = GcMarker(x, y, iIndex, n);
  }
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  return r;
}

int Gc3Grafic::GcChar3(const Position3& p, char c) {
  if (_ePickMode) {
    const GcPoint d = sWorldToDevice3(p);
    return CharClipped(d.x, d.y, c);
  }
  return GcChar3Raster(p, c);
}

int Gc3Grafic::GcChar3Raster(const Position3& p, char c) {
  if (eAppliedMode() == E_MODE_XOR || !pSys() || !pSys()->iFontListBase() || !GcMakeCurrent()) return 0;
  PrimitiveSwitch(0xFFFF);
  glRasterPos3d(p.x, p.y, p.z);
  glPushAttrib(GL_LIST_BIT);
  glListBase(pSys()->iFontListBase() - 32);
  glCallLists(1, GL_UNSIGNED_BYTE, &c);
  glPopAttrib();
  return 1;
}

void Gc3Grafic::Dump(const char* pcTitle) const {
  if (pcTitle) {
    DebugPrintf("%s", pcTitle);
    DebugPrintIndent();
  }
  const CamBase& v = _sViewBase;
  DebugPrintf("# Gc3Grafic");
  DebugPrintf("Target = '%f,%f,%f'", v.sPos3Target().x, v.sPos3Target().y, v.sPos3Target().z);
  DebugPrintf("Eye = '%f,%f,%f'", v.sPos3Eye().x, v.sPos3Eye().y, v.sPos3Eye().z);
  DebugPrintf("_sViewBase.dViewDist = '%f'", v.dViewDist());
  DebugPrintf("_sViewBase.dPersDist = '%f'", v.dPersDist());
  DebugPrintf("_sViewBase.dClipFront = '%f'", v.dClipFront());
  DebugPrintf("_sViewBase.dClipBack = '%f'", v.dClipBack());
  DebugPrintf("_sViewBase.dFieldWidth = '%f'", v.dFieldWidth());
  DebugPrintf("_sViewBase.dFieldHeight = '%f'", v.dFieldHeight());
  DebugPrintf("_sViewBase.dScale = '%f'", v.dScale());
  _sMat3World2Clip.Dump("_sMat3World2Clip");
  _sMat3Clip2World.Dump("_sMat3Clip2World");
  DebugPrintf("_dClip3ZMin    ='%f'", _dClip3ZMin);
  DebugPrintf("_dClip3ZMax    ='%f'", _dClip3ZMax);
  DebugPrintf("_dXWin3Min    ='%f'", _dXWin3Min);
  DebugPrintf("_dYWin3Min    ='%f'", _dYWin3Min);
  DebugPrintf("_dXWin3Max    ='%f'", _dXWin3Max);
  DebugPrintf("_dYWin3Max    ='%f'", _dYWin3Max);
  DebugPrintf("_dXWin3Size    ='%f'", _dXWin3Size);
  DebugPrintf("_dYWin3Size    ='%f'", _dYWin3Size);
  DebugPrintf("_eViewUpdate    ='%i'", _eViewUpdate);
  GcGrafic::Dump(nullptr);
  if (pcTitle) {
    DebugPrintUnindent();
    DebugPrintf("%s", "");
  }
}
