// The 3D side of the graphic context base: the view and its clip-space
// matrices, conversions between 3D world, normalised window and device
// pixels, and the clip-space clipping of 3D segments, triangles and polygons.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "frame/grafic/grafic/GcGrafic.h"
#include "frame/grafic/grafic/PolyTriangulate.h"

namespace {

constexpr size_t MAX_CLIP_VERTICES = 16;

// A double truncated toward zero into the pixel range (far points stay far
// without overflowing the integer).
int32_t iTrunc(double d) {
  if (!(d == d)) return 0;
  return static_cast<int32_t>(std::clamp(d, -1073741824.0, 1073741824.0));
}

// The six boundaries of the clip volume as signed distances: a clip-space
// point is inside a boundary when its value is not negative. Index i is the
// boundary of outcode bit 1 << i.
double dBoundary(int i, const Position3& c, bool bParallel, double dZMin, double dZMax) {
  switch (i) {
    case 0: return bParallel ? c.x : c.x + c.z;        // x low
    case 1: return bParallel ? 1.0 - c.x : c.z - c.x;  // x high
    case 2: return bParallel ? c.y : c.y + c.z;        // y low
    case 3: return bParallel ? 1.0 - c.y : c.z - c.y;  // y high
    case 4: return c.z - dZMin;                        // z near
    default: return dZMax - c.z;                       // z far
  }
}

Position3 sLerp(const Position3& a, const Position3& b, double t) {
  return Position3(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z));
}

}  // namespace

int GcGrafic::GcViewSet(const CamBase& rView) {
  _sViewBase = rView;
  _eViewUpdate = 1;
  _eMatricesDirty = 1;
  return 0;
}

int GcGrafic::ViewFieldSizeSet(double dWidth, double dHeight) {
  _sViewBase.FieldSizeSet(dWidth, dHeight);
  _eViewUpdate = 1;
  _eMatricesDirty = 1;
  return 0;
}

void GcGrafic::MatricesUpdate() {
  if (!_eMatricesDirty) return;
  auto positive = [](double d) { return d > 0 && std::isfinite(d) ? d : 1.0; };
  const double w = positive(_sViewBase.dFieldWidth()), h = positive(_sViewBase.dFieldHeight());
  const double d = positive(_sViewBase.dViewDist());
  const double f = _sViewBase.dClipFront(), b = _sViewBase.dClipBack();
  const double depth = b - f > 0 ? b - f : 1.0;
  Matrix3 mProj, mInv;
  if (_sViewBase.bPerspective()) {
    mProj = Matrix3::mScale(2 * d / w, 2 * d / h, -1);
    mInv = Matrix3::mScale(w / (2 * d), h / (2 * d), -1);
    _eParallel = 0;
    _dClip3ZMin = f;
    _dClip3ZMax = b;
  } else {
    // The view's frame has the eye at its origin; the depth of the clip
    // volume counts from the front clip plane, f in front of the eye.
    mProj = Matrix3::mTranslation(0, 0, f) * Matrix3::mScale(1 / w, 1 / h, -1 / depth) *
            Matrix3::mTranslation(0.5, 0.5, 0);
    mInv = Matrix3::mTranslation(-0.5, -0.5, 0) * Matrix3::mScale(w, h, -depth) * Matrix3::mTranslation(0, 0, -f);
    _eParallel = 1;
    _dClip3ZMin = 0;
    _dClip3ZMax = 1;
  }
  _sMat3World2Clip = _sViewBase.sWorldToView() * mProj;
  _sMat3Clip2World = mInv * _sViewBase.sViewToWorld();
  _eMatricesDirty = 0;
}

Position2 GcGrafic::sWorldToWindow3(const Position3& p) const {
  Position3 v = p;
  v *= _sViewBase.sWorldToView();
  Position2 q;
  if (_sViewBase.ViewToPlane(v, q) != 0) q = Position2(v.x, v.y);
  const double w = _sViewBase.dFieldWidth(), h = _sViewBase.dFieldHeight();
  return Position2(w > 0 ? q.x * 2 / w : 0.0, h > 0 ? q.y * 2 / h : 0.0);
}

GcPoint GcGrafic::sWindowToDevice3(const Position2& p) const {
  const double W = _i4XViewMax - _i4XViewMin, H = _i4YViewMax - _i4YViewMin;
  const double fx = _dXWin3Size > 0 ? (p.x - _dXWin3Min) / _dXWin3Size * W : 0.0;
  const double fy = _dYWin3Size > 0 ? (p.y - _dYWin3Min) / _dYWin3Size * H : 0.0;
  return {iTrunc(fx + 0.5) + _i4XViewMin, _i4YViewMax - iTrunc(fy - 0.5)};
}

Position3 GcGrafic::sDeviceToWorld3(int32_t x, int32_t y) const {
  const double W = _i4XViewMax - _i4XViewMin, H = _i4YViewMax - _i4YViewMin;
  const double xn = (W > 0 ? (x - _i4XViewMin) * _dXWin3Size / W : 0.0) + _dXWin3Min;
  const double yn = (H > 0 ? (_i4YViewMax - y) * _dYWin3Size / H : 0.0) + _dYWin3Min;
  return _sViewBase.sNdcToWorld(Position2(xn, yn));
}

int32_t GcGrafic::iWorldToPixels3(double dLength) const {
  const double W = _i4XViewMax - _i4XViewMin;
  const double F = _sViewBase.dScale() > 0 ? _sViewBase.dFieldWidth() / _sViewBase.dScale() : _sViewBase.dFieldWidth();
  if (!(W > 0) || !(_dXWin3Size > 0) || !(F > 0)) return 0;
  const int32_t a = iTrunc((2 * dLength / F - _dXWin3Min) * W / _dXWin3Size + 0.5);
  const int32_t b = iTrunc((0 - _dXWin3Min) * W / _dXWin3Size + 0.5);
  return std::abs(a - b);
}

double GcGrafic::dPixelsToWorld3(double dPixels) const {
  const double W = _i4XViewMax - _i4XViewMin;
  const double F = _sViewBase.dScale() > 0 ? _sViewBase.dFieldWidth() / _sViewBase.dScale() : _sViewBase.dFieldWidth();
  if (!(W > 0)) return 0;
  return std::fabs(dPixels * _dXWin3Size / W * 0.5 * F);
}

// ---- clip space ----

Position3 GcGrafic::sToClip(const Position3& p) {
  MatricesUpdate();
  Position3 c = p;
  c *= _sMat3World2Clip;
  return c;
}

uint8_t GcGrafic::eGcOutcode3(const Position3& c) const {
  uint8_t o = 0;
  if (_eParallel) {
    if (c.x < 0) o |= 1;
    if (c.x > 1) o |= 2;
    if (c.y < 0) o |= 4;
    if (c.y > 1) o |= 8;
  } else {
    if (c.x < -c.z) o |= 1;
    if (c.x > c.z) o |= 2;
    if (c.y < -c.z) o |= 4;
    if (c.y > c.z) o |= 8;
  }
  if (c.z < _dClip3ZMin) o |= 0x10;
  if (c.z > _dClip3ZMax) o |= 0x20;
  return o;
}


bool GcGrafic::Clip3CohenSutherland(Position3& p1, Position3& p2) {
  Position3 c1 = sToClip(p1), c2 = sToClip(p2);
  const bool bPar = _eParallel != 0;
  // The boundary of the highest set bit first: z far, z near, y high, y low,
  // x high, x low.
  for (int guard = 0; guard < 12; ++guard) {
    uint8_t o1 = eGcOutcode3(c1), o2 = eGcOutcode3(c2);
    if (!(o1 | o2)) {
      if (guard == 0) return true;
      p1 = c1, p2 = c2;
      p1 *= _sMat3Clip2World;
      p2 *= _sMat3Clip2World;
      return true;
    }
    if (o1 & o2) return false;
    const bool bFirst = o1 != 0;
    const uint8_t o = bFirst ? o1 : o2;
    int i = 5;
    while (!(o & (1u << i))) --i;
    const double g1 = dBoundary(i, c1, bPar, _dClip3ZMin, _dClip3ZMax);
    const double g2 = dBoundary(i, c2, bPar, _dClip3ZMin, _dClip3ZMax);
    if (g1 == g2) return false;
    const Position3 q = sLerp(c1, c2, g1 / (g1 - g2));
    if (bFirst)
      c1 = q;
    else
      c2 = q;
  }
  return false;
}

bool GcGrafic::Clip3LiangBarsky(Position3& p1, Position3& p2) {
  const Position3 c1 = sToClip(p1), c2 = sToClip(p2);
  const bool bPar = _eParallel != 0;
  double t0 = 0, t1 = 1;
  for (int i = 0; i < 6; ++i) {
    const double g1 = dBoundary(i, c1, bPar, _dClip3ZMin, _dClip3ZMax);
    const double g2 = dBoundary(i, c2, bPar, _dClip3ZMin, _dClip3ZMax);
    if (g1 < 0 && g2 < 0) return false;  // also a segment parallel to a slab outside it
    if (g1 < 0) t0 = std::max(t0, g1 / (g1 - g2));
    if (g2 < 0) t1 = std::min(t1, g1 / (g1 - g2));
    if (t0 > t1) return false;
  }
  if (t0 == 0 && t1 == 1) return true;
  const Position3 q1 = sLerp(c1, c2, t0), q2 = sLerp(c1, c2, t1);
  p1 = q1, p2 = q2;
  p1 *= _sMat3Clip2World;
  p2 *= _sMat3Clip2World;
  return true;
}

bool GcGrafic::Clip3Triangle(const Position3& p1, const Position3& p2, const Position3& p3,
                             std::vector<Position3>& rOut) {
  MatricesUpdate();
  std::vector<Position3> poly = {p1, p2, p3};
  for (auto& c : poly) c *= _sMat3World2Clip;
  const bool bPar = _eParallel != 0;
  bool bCut = false;
  // z far, z near, y high, y low, x high, x low.
  for (int i = 5; i >= 0; --i) {
    std::vector<Position3> out;
    for (size_t k = 0; k < poly.size(); ++k) {
      const Position3& a = poly[k];
      const Position3& b = poly[(k + 1) % poly.size()];
      const double ga = dBoundary(i, a, bPar, _dClip3ZMin, _dClip3ZMax);
      const double gb = dBoundary(i, b, bPar, _dClip3ZMin, _dClip3ZMax);
      if (ga >= 0) out.push_back(a);
      if ((ga >= 0) != (gb >= 0)) {
        out.push_back(sLerp(a, b, ga / (ga - gb)));
        bCut = true;
      }
      if (out.size() > MAX_CLIP_VERTICES) return false;
    }
    if (out.size() < 3) return false;
    poly.swap(out);
  }
  if (!bCut) {
    rOut = {p1, p2, p3};
    return true;
  }
  for (auto& c : poly) c *= _sMat3Clip2World;
  rOut.swap(poly);
  return true;
}

// ---- 3D world primitives ----

int GcGrafic::MoveTo3(const Position3& p) {
  _sPos3Cur = p;
  return eGcOutcode3(sToClip(p)) == 0 ? 1 : 0;
}

int GcGrafic::Line3(const Position3& p1, const Position3& p2) {
  MoveTo3(p1);
  return GcLineTo3(p2);
}

int GcGrafic::Segment3Clipped(const Position3& p1, const Position3& p2) {
  _sPos3Cur = p2;
  Position3 a = p1, b = p2;
  if (!_eNoClip3 && !Clip3LiangBarsky(a, b)) return 0;
  const GcPoint d1 = sWorldToDevice3(a), d2 = sWorldToDevice3(b);
  return DevLine(d1.x, d1.y, d2.x, d2.y);
}

int GcGrafic::Polygon3(const Position3* pPoints, int32_t iCount, int32_t iFlags, const Vector3* pNormal) {
  if (!pPoints || iCount < 3) return 0;
  Vector3 n;
  if (pNormal) {
    n = *pNormal;
  } else {
    for (int32_t i = 1; i + 1 < iCount; ++i) n = n + Cross(pPoints[i] - pPoints[0], pPoints[i + 1] - pPoints[0]);
  }
  const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  if (!(ax + ay + az > 0)) return 0;  // no plane: nothing to fill
  // The coordinate plane most facing the normal, its two other coordinates
  // in cyclic order.
  auto flat = [&](const Position3& p) {
    if (az >= ax && az >= ay) return Position2(p.x, p.y);
    if (ax >= ay) return Position2(p.y, p.z);
    return Position2(p.z, p.x);
  };
  std::vector<Position2> numbered(1);  // index 0 cannot carry the end mark
  for (int32_t i = 0; i < iCount; ++i) numbered.push_back(flat(pPoints[i]));
  std::vector<int32_t> idx(static_cast<size_t>(iCount));
  double area = 0;
  for (int32_t i = 2; i < iCount; ++i) {
    const Position2 &a = numbered[1], &b = numbered[size_t(i)], &c = numbered[size_t(i + 1)];
    area += (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  }
  for (int32_t i = 0; i < iCount; ++i) idx[size_t(i)] = area < 0 ? iCount - i : i + 1;
  std::vector<int32_t> tri;
  int32_t nTri = 0;
  if (PolygonTriangulate(numbered.data(), idx, (iFlags & 1) != 0, tri, nTri) != 0) return 0;
  int r = 0;
  for (int32_t k = 0; k < nTri; ++k) {
    r |= GcTriangle3(pPoints[tri[size_t(3 * k)] - 1], pPoints[tri[size_t(3 * k + 1)] - 1],
                     pPoints[tri[size_t(3 * k + 2)] - 1]);
    if (r && _ePickMode) return 1;
  }
  return r;
}

int GcGrafic::eBoxVisible3(const Position3& p1, const Position3& p2) {
  int32_t xl = std::numeric_limits<int32_t>::max(), yl = xl, xh = std::numeric_limits<int32_t>::min(), yh = xh;
  for (int k = 0; k < 8; ++k) {
    const Position3 c((k & 1) ? p2.x : p1.x, (k & 2) ? p2.y : p1.y, (k & 4) ? p2.z : p1.z);
    const GcPoint d = sWorldToDevice3(c);
    xl = std::min(xl, d.x), xh = std::max(xh, d.x);
    yl = std::min(yl, d.y), yh = std::max(yh, d.y);
  }
  return xl < _i4XClipMax && xh > _i4XClipMin && yl < _i4YClipMax && yh > _i4YClipMin ? 1 : 0;
}
