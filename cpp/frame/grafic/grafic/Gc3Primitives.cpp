// The 3D primitives of the OpenGL graphic context: the projection of the
// view with its lights, clipped and dashed 3D lines, points, arcs, ellipses,
// triangles at their true depth, facets, materials, frames and the
// background of a clear.
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "frame/grafic/grafic/Gc3Grafic.h"
#include "frame/grafic/grafic/Gc3SystemData.h"
#include "frame/grafic/grafic/GcSettings.h"
#include "frame/grafic/grafic/GcWalk.h"
#include "frame/grafic/grafic/LineStyle.h"
#include "frame/grafic/grafic/TextureRegistry.h"
#include "kernel/syskernel/arithmetic/Plane3.h"
#include "kernel/syskernel/system/Material.h"
#include "platform/luminar/OpenGL.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double DEG = PI / 180.0;
constexpr double ANGLE_TOLERANCE = 1e-11;  // radians

// Clips a segment to a window by Liang-Barsky; false when nothing is left.
bool ClipToWindow(double xMin, double yMin, double xMax, double yMax, Position2& a, Position2& b) {
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - xMin, xMax - a.x, a.y - yMin, yMax - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const Position2 s = a;
  a = Position2(s.x + t0 * dx, s.y + t0 * dy);
  b = Position2(s.x + t1 * dx, s.y + t1 * dy);
  return true;
}

void MaterialColor(GLenum eWhich, const Color& c, double dAlpha, double dScale = 1.0) {
  const GLfloat af[4] = {GLfloat(c.w1Red() / 255.0 * dScale), GLfloat(c.w1Green() / 255.0 * dScale),
                         GLfloat(c.w1Blue() / 255.0 * dScale), GLfloat(dAlpha)};
  glMaterialfv(GL_FRONT_AND_BACK, eWhich, af);
}

}  // namespace

void Gc3Grafic::GcProjectionLoad() {
  if (!GcMakeCurrent()) return;
  PrimitiveSwitch(0xFFFF);
  const CamBase& v = _sViewBase;
  const double w = v.dFieldWidth() > 0 ? v.dFieldWidth() : 1.0, h = v.dFieldHeight() > 0 ? v.dFieldHeight() : 1.0;
  const double dNear = v.dClipFront(), dFar = v.dClipBack() > v.dClipFront() ? v.dClipBack() : v.dClipFront() + 1.0;
  const bool bPerspective = v.bPerspective();
  // Projection: the window [xmin, xmax] x [ymin, ymax] onto the whole
  // viewport, then the view's projection.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glScaled(2.0 / _dXWin3Size, 2.0 / _dYWin3Size, 1.0);
  glTranslated(-(_dXWin3Min + _dXWin3Max) / 2, -(_dYWin3Min + _dYWin3Max) / 2, 0.0);
  if (bPerspective) {
    const double d = v.dViewDist() > 0 ? v.dViewDist() : 1.0;
    gluPerspective(2.0 * std::atan(h / 2 / d) / DEG, w / h, dNear > 0 ? dNear : 1e-3, dFar);
  } else {
    // The view's frame has the eye at its origin: the depth range runs from
    // the front to the back clip distance in front of it.
    glScaled(2.0 / w, 2.0 / h, -2.0 / (dFar - dNear));
    glTranslated(0.0, 0.0, (dNear + dFar) / 2);
  }
  // Model-view: the eye lights first, then the view, then the world lights.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  Gc3SystemData* s = pSys();
  const bool bLights = s->_eLightsDirty != 0;
  const GcSettings settings = bLights ? GcSettingsGet() : GcSettings();
  if (bLights) {
    Luminar::OpenGL::SetLightModel(settings.sLightModel);
    Luminar::OpenGL::SetLights(settings.vecLights, 1);
  }
  double ad[16];
  v.sWorldToView().GetCoeffs(ad);
  glMultMatrixd(ad);
  if (bLights) {
    Luminar::OpenGL::SetLights(settings.vecLights, 2);
    s->_eLightsDirty = 0;
  }
  if (!bClipPlanesInEffect()) {
    ClipPlanesDisable();
    glEnable(GL_CULL_FACE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
  } else {
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_CULL_FACE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    ClipPlanesEnable();
  }
  glEnable(GL_DEPTH_TEST);
  s->_iProjectionState = 2;
  _ePixelModeLost = 1;
  _eViewUpdate = 0;
}

void Gc3Grafic::ProjectionEnsure() {
  if (_eViewUpdate || !pSys() || pSys()->_iProjectionState != 2) GcProjectionLoad();
}

void Gc3Grafic::GcPixelModeRestore() {
  if (!_ePixelModeLost) return;
  const int32_t v[4] = {_i4XViewMin, _i4YViewMin, _i4XViewMax, _i4YViewMax};
  const int32_t d[4] = {_i4XDrawMin, _i4YDrawMin, _i4XDrawMax, _i4YDrawMax};
  const int32_t c[4] = {_i4XClipMin, _i4YClipMin, _i4XClipMax, _i4YClipMax};
  const int32_t u[4] = {_i4XUpdMin, _i4YUpdMin, _i4XUpdMax, _i4YUpdMax};
  // The cached viewport would keep the 3D projection loaded.
  rGcProcessState().pViewPortDC = nullptr;
  ViewPortSet(v[0], v[1], v[2], v[3]);
  DrawRectSet(d[0], d[1], d[2], d[3]);
  ClipRectSet(c[0], c[1], c[2], c[3]);
  UpdRectSet(u[0], u[1], u[2], u[3]);
}

int Gc3Grafic::UpdRectSet(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  auto clampX = [&](int32_t x) { return std::clamp(x, _i4XClipMin, std::max(_i4XClipMin, _i4XClipMax)); };
  auto clampY = [&](int32_t y) { return std::clamp(y, _i4YClipMin, std::max(_i4YClipMin, _i4YClipMax)); };
  _i4XUpdMin = clampX(std::min(x1, x2));
  _i4XUpdMax = clampX(std::max(x1, x2));
  _i4YUpdMin = clampY(std::min(y1, y2));
  _i4YUpdMax = clampY(std::max(y1, y2));
  return 0;
}

int Gc3Grafic::GcSegment3(const Position3& p, const Position3& q) {
  Position2 a = sWorldToWindow3(p), b = sWorldToWindow3(q);
  if (!_eNoClip3 && !ClipToWindow(_dXWin3Min, _dYWin3Min, _dXWin3Max, _dYWin3Max, a, b)) return 0;
  const GcPoint d1 = sWindowToDevice3(a);
  GcPoint d2 = sWindowToDevice3(b);
  if (d1.x == d2.x && d1.y == d2.y) ++d2.x;  // a segment on one pixel is one pixel long
  if (_ePickMode) return DevLine(d1.x, d1.y, d2.x, d2.y);
  if (!GcMakeCurrent()) return 0;
  ProjectionEnsure();
  return GcSegment3Raw(p.x, p.y, p.z, q.x, q.y, q.z);
}

int Gc3Grafic::GcLineTo3(const Position3& p) {
  Position3 a = _sPos3Cur, b = p;
  const Position3 from = _sPos3Cur;
  _sPos3Cur = p;
  if (!_eNoClip3 && !Clip3CohenSutherland(a, b)) return 0;
  LineStyleCursor* pCur = _pLineStyleData ? &_pLineStyleData->rCursor() : nullptr;
  const bool bDashed = pCur && pCur->_pStyle && _w2LineStyle != 0 && !_ePickMode &&
                       eAppliedMode() != E_MODE_COPY && !_w2StipplePattern;
  if (!bDashed) return GcSegment3(a, b);
  // The pattern runs along the whole segment, so that it carries over into
  // the next one; the visible part is drawn piece by piece.
  PatternSkip((a - from).dLength());
  const Vector3 dir = b - a;
  const double len = dir.dLength();
  int r = 0;
  double done = 0.0;
  Position3 start = a;
  for (int guard = 0; done < len && guard < 1000000; ++guard) {
    if (pCur->_dRest <= 1e-12) {
      pCur->Next();
      if (pCur->_dRest <= 1e-12 && pCur->_pMember && pCur->_pMember->_dLength <= 0) continue;
    }
    const double piece = std::min(pCur->_dRest, len - done);
    Position3 end = a;
    end += dir * ((done + piece) / len);
    if (pCur->_pMember && pCur->_pMember->_eKind == LineStyle::E_DASH) {
      if (piece < 0.01) {
        ProjectionEnsure();
        r |= GcPoint3Raw(start.x, start.y, start.z);
      } else {
        r |= GcSegment3(start, end);
      }
    }
    start = end;
    done += piece;
    pCur->_dRest -= piece;
  }
  PatternSkip((p - b).dLength());
  return r;
}

int Gc3Grafic::GcPoint3(const Position3& p) {
  if (!MoveTo3(p) && !_eNoClip3) return 0;
  if (_ePickMode) {
    const GcPoint d = sWorldToDevice3(p);
    return DevPixel(d.x, d.y);
  }
  if (!GcMakeCurrent()) return 0;
  ProjectionEnsure();
  return GcPoint3Raw(p.x, p.y, p.z);
}

int Gc3Grafic::GcArc3(const Plane3& rPlane, double dRadius, double dStart, double dSweep) {
  if (std::fabs(dSweep) < 1e-8 || !(dRadius > 0)) return 0;
  const double turns = std::fabs(dSweep) / 360.0;
  const bool bFull = std::fabs(turns - std::round(turns)) * 2 * PI < ANGLE_TOLERANCE && std::round(turns) >= 1;
  if (dSweep < 0) {
    dStart += dSweep;
    dSweep = -dSweep;
  }
  dStart = std::fmod(dStart, 360.0);
  if (dStart < 0) dStart += 360.0;
  const double dEnd = dStart + (bFull ? 360.0 : std::min(dSweep, 360.0));
  // Segments per full circle from the radius in pixels.
  const int32_t p = iWorldToPixels3(dRadius);
  int32_t g = std::max<int32_t>(40, 7 * p / 5);
  if (bFinePlot()) g *= 4;
  int32_t hq = g / 4;
  while (p < hq && hq >= 4) {
    g = hq;
    hq /= 4;
  }
  const int32_t iCount = std::max<int32_t>(1, p >= hq ? g : hq);
  const double step = 360.0 / std::min<int32_t>(iCount, 5000);
  const int n = std::max(1, static_cast<int>(std::ceil((dEnd - dStart) / step - 1e-9)));
  PaintScope scope(*this);
  const bool bXor = eAppliedMode() == E_MODE_XOR;
  if (bXor) XorBegin();
  const double cs = std::cos(step * DEG), sn = std::sin(step * DEG);
  double vx = dRadius * std::cos(dStart * DEG), vy = dRadius * std::sin(dStart * DEG);
  MoveTo3(rPlane.p3ToSpace(Position2(vx, vy)));
  int r = 0;
  for (int i = 1; i <= n; ++i) {
    Position2 q;
    if (i == n) {
      q = Position2(dRadius * std::cos(dEnd * DEG), dRadius * std::sin(dEnd * DEG));
    } else {
      const double nx = vx * cs - vy * sn, ny = vx * sn + vy * cs;
      vx = nx, vy = ny;
      q = Position2(vx, vy);
    }
    r |= GcLineTo3(rPlane.p3ToSpace(q));
    if (r && _ePickMode) break;
  }
  if (bXor) XorEnd();
  return r;
}

int Gc3Grafic::GcEllipse3(const Plane3& rPlane, double a, double b, double dRotation, double dStart, double dSweep) {
  const double cr = std::cos(dRotation * DEG), sr = std::sin(dRotation * DEG);
  auto point = [&](double x, double y) { return rPlane.p3ToSpace(Position2(x * cr - y * sr, x * sr + y * cr)); };
  auto onCurve = [&](double t) { return point(a * std::cos(t), b * std::sin(t)); };
  double t0 = dStart * DEG;
  const double sweep = dSweep * DEG;
  if (std::fabs(sweep) < 1e-11) {
    const Position3 q = onCurve(t0);
    MoveTo3(q);
    return GcLineTo3(q);
  }
  double t1;
  gcwalk::SweepRange(t0, sweep, t0, t1);
  PaintScope scope(*this);
  const bool bXor = eAppliedMode() == E_MODE_XOR;
  if (bXor) XorBegin();
  int r;
  if (a < 1e-6 || b < 1e-6) {
    // Degenerate: one segment along the other axis, over the range of the sweep.
    const bool bAlongX = b < 1e-6;
    double lo, hi;
    gcwalk::CosSinRange(bAlongX, t0, t1, lo, hi);
    const Position3 p = bAlongX ? point(a * lo, 0) : point(0, b * lo);
    const Position3 q = bAlongX ? point(a * hi, 0) : point(0, b * hi);
    MoveTo3(p);
    r = GcLineTo3(q);
  } else {
    MoveTo3(onCurve(t0));
    r = gcwalk::EllipseWalk(a, b, t0, t1, gcwalk::EllipseStep(bXor, iWorldToPixels3(std::max(a, b))), _ePickMode != 0,
                            [&](double t) { return GcLineTo3(onCurve(t)); });
  }
  if (bXor) XorEnd();
  return r;
}

int Gc3Grafic::GcTriangle3(const Position3& p1, const Position3& p2, const Position3& p3) {
  std::vector<Position3> poly;
  _sPos3Cur = p3;
  if (_eNoClip3)
    poly = {p1, p2, p3};
  else if (!Clip3Triangle(p1, p2, p3, poly))
    return 0;
  if (_ePickMode) {
    // The device triangles of the fan decide the hit.
    const GcPoint d0 = sWorldToDevice3(poly[0]);
    for (size_t k = 1; k + 1 < poly.size(); ++k) {
      const GcPoint a = sWorldToDevice3(poly[k]), b = sWorldToDevice3(poly[k + 1]);
      if (DevTriangle(d0.x, d0.y, a.x, a.y, b.x, b.y, 1)) return 1;
    }
    return 0;
  }
  if (!GcMakeCurrent()) return 0;
  ProjectionEnsure();
  // The fan goes out in world coordinates, so every pixel is filled at its
  // true depth.
  const Vector3 n = Cross(p2 - p1, p3 - p1);
  const double len = n.dLength();
  XorBegin();
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glDisable(GL_CULL_FACE);
  PrimitiveSwitch(GL_TRIANGLES);
  if (len > 0) glNormal3d(n.x / len, n.y / len, n.z / len);
  for (size_t k = 1; k + 1 < poly.size(); ++k) {
    glVertex3d(poly[0].x, poly[0].y, poly[0].z);
    glVertex3d(poly[k].x, poly[k].y, poly[k].z);
    glVertex3d(poly[k + 1].x, poly[k + 1].y, poly[k + 1].z);
  }
  PrimitiveSwitch(0xFFFF);
  if (!bClipPlanesInEffect()) glEnable(GL_CULL_FACE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  XorEnd();
  return 1;
}

int Gc3Grafic::GcFacet3(const Position3* pPoints, const Vector3* pNormals, int32_t iCount, XGrf* pObject) {
  if (!pPoints || !pNormals || iCount <= 1) return 0;
  GcObjectBegin(pObject, iCount == 4 ? GL_QUADS : GL_TRIANGLES, 16);
  for (int32_t i = 0; i < iCount; ++i)
    GcVertex3(pNormals[i].x, pNormals[i].y, pNormals[i].z, pPoints[i].x, pPoints[i].y, pPoints[i].z);
  GcPrimitiveEnd();
  return 1;
}

int Gc3Grafic::GcMaterialSet(const SolidMaterial& m, double dAlpha) {
  if (!GcMakeCurrent()) return 0;
  PrimitiveSwitch(0xFFFF);
  if (dAlpha < 0) dAlpha = m.fTransparency;
  dAlpha = std::clamp(dAlpha, 0.0, 1.0);
  if (dAlpha > 0) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
  }
  const double dSpecular = std::pow(std::clamp<double>(m.fShininess, 0.0, 128.0) / 128.0, 0.8);
  const Color black(0, 0, 0);
  if (m.bBaseColorOnly) {
    // The colour itself, its ambient part a third as bright.
    MaterialColor(GL_EMISSION, black, 1.0);
    MaterialColor(GL_AMBIENT, m.cBase, 1.0, 1.0 / 3.0);
    MaterialColor(GL_DIFFUSE, m.cBase, 1.0 - dAlpha);
    MaterialColor(GL_SPECULAR, black, 1.0);
  } else {
    MaterialColor(GL_EMISSION, m.cEmissive, 1.0);
    MaterialColor(GL_AMBIENT, m.cAmbient, 1.0);
    MaterialColor(GL_DIFFUSE, m.cDiffuse, 1.0 - dAlpha);
    MaterialColor(GL_SPECULAR, m.cSpecular, 1.0, dSpecular);
  }
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp<float>(m.fShininess, 0.0f, 128.0f));
  return 0;
}

void Gc3Grafic::GcFrameDraw(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t iWidth, uint32_t iColor,
                            int32_t) {
  if (!pSys() || !pSys()->pTarget() || iWidth <= 0 || !GcMakeCurrent()) return;
  PrimitiveSwitch(0xFFFF);
  ClipPlanesDisable();
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  GLfloat afColor[4];
  glGetFloatv(GL_CURRENT_COLOR, afColor);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_CULL_FACE);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(x1, x2, y2, y1, 0, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glColor3f((iColor & 0xFF) / 256.0f, ((iColor >> 8) & 0xFF) / 256.0f, ((iColor >> 16) & 0xFF) / 256.0f);
  const double w = iWidth;
  glBegin(GL_QUADS);
  auto quad = [](double l, double t, double r, double b) {
    glVertex2d(l, t);
    glVertex2d(l, b);
    glVertex2d(r, b);
    glVertex2d(r, t);
  };
  quad(x1, y1, x1 + w, y2);  // left
  quad(x1, y1, x2, y1 + w);  // top
  quad(x2 - w, y1, x2, y2);  // right
  quad(x1, y2 - w, x2, y2);  // bottom
  glEnd();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glColor4fv(afColor);
  glPopAttrib();
  ClipPlanesEnable();
}

int Gc3Grafic::eGcBoxVisible(double x1, double y1, double z1, double x2, double y2, double z2) {
  if (!GcMakeCurrent()) return 1;
  GLdouble mv[16], pr[16];
  GLint vp[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, mv);
  glGetDoublev(GL_PROJECTION_MATRIX, pr);
  glGetIntegerv(GL_VIEWPORT, vp);
  double xl = 1e300, yl = 1e300, xh = -1e300, yh = -1e300;
  for (int k = 0; k < 8; ++k) {
    GLdouble wx, wy, wz;
    if (!gluProject((k & 1) ? x2 : x1, (k & 2) ? y2 : y1, (k & 4) ? z2 : z1, mv, pr, vp, &wx, &wy, &wz)) return 1;
    const double x = wx + _i4XDrawMin, y = vp[1] + vp[3] - wy + _i4YDrawMin;
    xl = std::min(xl, x), xh = std::max(xh, x), yl = std::min(yl, y), yh = std::max(yh, y);
  }
  return xl < _i4XClipMax && xh > _i4XClipMin && yl < _i4YClipMax && yh > _i4YClipMin ? 1 : 0;
}

void Gc3Grafic::BgndPolicySet(const Luminar::BackGroundEffectPolicy& rPolicy) {
  if (!pSys()) return;
  pSys()->_sBgndPolicy = rPolicy;
  pSys()->_bBgndPolicyActive = true;
}

void Gc3Grafic::BackgroundClear(const Color& c) {
  const GcSettings s = GcSettingsGet();
  const Luminar::BackGroundEffectPolicy* pPolicy = nullptr;
  if (!bFinePlot() && s.bBackground && s.iBackgroundSelector == 1)
    pPolicy = &s.sBackgroundPolicy;
  else if (pSys()->_bBgndPolicyActive)
    pPolicy = &pSys()->_sBgndPolicy;
  if (pPolicy) {
    ClipPlanesDisable();
    const bool bDone = Luminar::OpenGL::ApplyBgndPolicy(*pPolicy);
    ClipPlanesEnable();
    if (bDone) return;
  }
  glClearColor(c.w1Red() / 255.0f, c.w1Green() / 255.0f, c.w1Blue() / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

int Gc3Grafic::GcVertex3Tex(double nx, double ny, double nz, double x, double y, double z, double u, double v) {
  if (eAppliedMode() != E_MODE_COPY) glTexCoord2f(GLfloat(u * _dTexScaleU), GLfloat(v * _dTexScaleV));
  GcVertex3(nx, ny, nz, x, y, z);
  return 0;
}

int Gc3Grafic::GcImage3(const char* pcSource, const Position3& p1, const Position3& p2, const Position3& p3,
                        const Position3& p4) {
  if (_ePickMode) return GcTriangle3(p1, p2, p3) || GcTriangle3(p1, p3, p4) ? 1 : 0;
  if (!pcSource || !GcMakeCurrent()) return 0;
  uint32_t iTexture = 0;
  double v = 0, u = 0;
  if (!TextureRegistryGet().TextureGet(pcSource, iTexture, v, u) || !iTexture) return 0;
  ProjectionEnsure();
  PrimitiveSwitch(0xFFFF);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glDisable(GL_CULL_FACE);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
  glBindTexture(GL_TEXTURE_2D, iTexture);
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glBegin(GL_QUADS);
  glTexCoord2d(0, 0);
  glVertex3d(p1.x, p1.y, p1.z);
  glTexCoord2d(0, v);
  glVertex3d(p2.x, p2.y, p2.z);
  glTexCoord2d(u, v);
  glVertex3d(p3.x, p3.y, p3.z);
  glTexCoord2d(u, 0);
  glVertex3d(p4.x, p4.y, p4.z);
  glEnd();
  glDisable(GL_TEXTURE_2D);
  if (!bClipPlanesInEffect()) glEnable(GL_CULL_FACE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  return 1;
}
