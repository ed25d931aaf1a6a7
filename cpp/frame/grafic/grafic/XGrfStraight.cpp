#include "frame/grafic/grafic/XGrfStraight.h"

#include <cmath>
#include <cstring>
#include <new>

#include "frame/grafic/grafic/Gc2Grafic.h"
#include "frame/grafic/grafic/Gc3Grafic.h"
#include "kernel/syskernel/arithmetic/Matrix.h"

namespace {

int32_t g_eStraightNoExtent = 0;
XGrf2Op::OpObjectHook g_pOpObjectHook = nullptr;
XGrf2Straight::UserStyleDraw g_pUserStyleDraw = nullptr;

// How far an infinite line reaches in an extent and in a 3D drawing.
constexpr double D_FAR = 100000.0;

bool NameIs(const char* pcName, const char* pcType) { return pcName && std::strcmp(pcName, pcType) == 0; }

}  // namespace

int32_t XGrf2StraightNoExtentSet(int32_t eOn) {
  const int32_t eOld = g_eStraightNoExtent;
  g_eStraightNoExtent = eOn;
  return eOld;
}

// ---- XGrf2Straight ----

bool XGrf2Straight::eIsKindOf(const char* pcName) const {
  return NameIs(pcName, "XGrf2Straight") || XGrf2::eIsKindOf(pcName);
}

XGrf* XGrf2Straight::pCopy() const { return new (std::nothrow) XGrf2Straight(*this); }

Position3 XGrf2Straight::sPos3StartGet() const {
  return pPlane() ? pPlane()->p3ToSpace(_sAnchor) : Position3(_sAnchor.x, _sAnchor.y, 0);
}

Vector3 XGrf2Straight::sVec3DirGet() const {
  const Position2 q2(_sAnchor.x + _uDir.x, _sAnchor.y + _uDir.y);
  const Position3 p = sPos3StartGet();
  const Position3 q = pPlane() ? pPlane()->p3ToSpace(q2) : Position3(q2.x, q2.y, 0);
  Vector3 v(q.x - p.x, q.y - p.y, q.z - p.z);
  const double d = v.dLength();
  if (d > 0) v = Vector3(v.x / d, v.y / d, v.z / d);
  return v;
}

XGrf2Straight* XGrf2Straight::sPos2StartSet(const Position2& p) {
  _sAnchor = p;
  return nullptr;
}

int XGrf2Straight::sDirSet(const Vector2& v) {
  _uDir = UnitVec2(v.x, v.y);
  return 0;
}

int XGrf2Straight::sStraightSet(const Position2& p, const Vector2& v) {
  _sAnchor = p;
  return sDirSet(v);
}

int XGrf2Straight::eExtentGet(Position3& rMin, Position3& rMax) const {
  const Position3 p = sPos3StartGet();
  rMin = rMax = p;
  if (g_eStraightNoExtent) return 1;
  const Vector3 d = sVec3DirGet();  // Q - P with Q one unit along the line
  const double ad[3] = {d.x, d.y, d.z};
  double* apMin[3] = {&rMin.x, &rMin.y, &rMin.z};
  double* apMax[3] = {&rMax.x, &rMax.y, &rMax.z};
  for (int i = 0; i < 3; ++i)
    if (std::fabs(ad[i]) >= 1e-6) *apMin[i] = -D_FAR, *apMax[i] = D_FAR;
  return 0;
}

int XGrf2Straight::eExtent2Get(Position2& rMin, Position2& rMax) const {
  rMin = rMax = _sAnchor;
  return 1;
}

int XGrf2Straight::Draw2D(GcGrafic& g) const {
  const Position2 q(_sAnchor.x + _uDir.x, _sAnchor.y + _uDir.y);
  Position2 a, b;
  if (g.Straight2Clip(_sAnchor, q, a, b) != 0) return 0;
  const uint16_t w2Style = uint16_t(rDisplayModes()._w1Style);
  if (g_pUserStyleDraw && !g.ePickMode() && w2Style >= 32 && w2Style <= 127) {
    const int i = g_pUserStyleDraw(g, w2Style, a, b, std::hypot(b.x - a.x, b.y - a.y));
    if (i >= 0) return i;
  }
  return g.Line2(a, b);
}

void XGrf2Straight::UserStyleDrawSet(UserStyleDraw pDraw) { g_pUserStyleDraw = pDraw; }

int XGrf2Straight::Draw3D(GcGrafic& g) const {
  const Position3 p = sPos3StartGet();
  const Vector3 d = sVec3DirGet();
  return g.GcSegment3Raw(p.x - D_FAR * d.x, p.y - D_FAR * d.y, p.z - D_FAR * d.z, p.x + D_FAR * d.x,
                         p.y + D_FAR * d.y, p.z + D_FAR * d.z);
}

int XGrf2Straight::DrawGc2(Gc2Grafic& g) { return Draw2D(g); }

int XGrf2Straight::DrawGc3(Gc3Grafic& g) { return Draw3D(g); }

int XGrf2Straight::Modify(const Matrix2& m) {
  _sAnchor = _sAnchor * m;
  Vector2 v(_uDir.x, _uDir.y);
  v = v * m;
  _uDir = UnitVec2(v.x, v.y);
  return 0;
}

int XGrf2Straight::Draw2(Gc2Grafic& g, const Matrix2& m) {
  const Position2 sAnchor = _sAnchor;
  const UnitVec2 uDir = _uDir;
  Modify(m);
  const int i = DrawGc2(g);
  _sAnchor = sAnchor, _uDir = uDir;
  return i;
}

int XGrf2Straight::Draw(Gc3Grafic& g, const Matrix2& m) {
  const Position2 sAnchor = _sAnchor;
  const UnitVec2 uDir = _uDir;
  Modify(m);
  const int i = DrawGc3(g);
  _sAnchor = sAnchor, _uDir = uDir;
  return i;
}

// ---- XGrf2Op ----

XGrf2Op::XGrf2Op(const void*, const GrfAttrRec& r) : XGrf2(nullptr, r) {
  const Plane3 sDefault;  // the world XY plane
  sPlaneSet(&sDefault);
}

bool XGrf2Op::eIsKindOf(const char* pcName) const { return NameIs(pcName, "XGrf2Op") || XGrf2::eIsKindOf(pcName); }

XGrf* XGrf2Op::pCopy() const { return new (std::nothrow) XGrf2Op(*this); }

XTransform2* XGrf2Op::pOpObjectGet(XTransform2* pTransform) const {
  if (!pAttGrf() || !g_pOpObjectHook) return nullptr;
  return g_pOpObjectHook(pAttGrf(), pTransform);
}

void XGrf2Op::OpObjectHookSet(OpObjectHook pHook) { g_pOpObjectHook = pHook; }
