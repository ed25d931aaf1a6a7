#include "frame/grafic/grafic/XGrfPoint.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "frame/grafic/grafic/Gc2Grafic.h"
#include "frame/grafic/grafic/Gc3Grafic.h"

bool XGrfPoint::eIsKindOf(const char* pcName) const {
  return (pcName && std::strcmp(pcName, "XGrfPoint") == 0) || XGrf3::eIsKindOf(pcName);
}

XGrf* XGrfPoint::pCopy() const { return new (std::nothrow) XGrfPoint(*this); }

int XGrfPoint::eExtentGet(Position3& rMin, Position3& rMax) const {
  rMin = rMax = _sPos3;
  return 0;
}

int XGrfPoint::DrawGc3(Gc3Grafic& g) { return g.GcPoint3(_sPos3); }

XGrf2Grid::XGrf2Grid(const Position2& sOrigin, const Vector2& sStep, int32_t eUseWindow, const Position2& sAreaMin,
                     const Position2& sAreaMax, int32_t eShowCoarse, int32_t eStyle, double dCrossWidth,
                     double dCrossHeight, const Plane3* pPlane, const GrfAttrRec& r)
    : XGrf2(pPlane, r),
      _sOrigin(sOrigin),
      _sStep(sStep),
      _sAreaMin(sAreaMin),
      _sAreaMax(sAreaMax),
      _eShowCoarse(eShowCoarse),
      _eUseWindow(eUseWindow),
      _eStyle(eStyle),
      _dCrossWidth(dCrossWidth),
      _dCrossHeight(dCrossHeight) {}

bool XGrf2Grid::eIsKindOf(const char* pcName) const {
  return (pcName && std::strcmp(pcName, "XGrf2Grid") == 0) || XGrf2::eIsKindOf(pcName);
}

XGrf* XGrf2Grid::pCopy() const { return new (std::nothrow) XGrf2Grid(*this); }

int XGrf2Grid::eExtentGet(Position3& rMin, Position3& rMax) const {
  rMin = Position3(_sAreaMin.x, _sAreaMin.y, 0);
  rMax = Position3(_sAreaMax.x, _sAreaMax.y, 0);
  return 1;  // a grid has no box: every area query meets it
}

int XGrf2Grid::eExtent2Get(Position2& rMin, Position2& rMax) const {
  rMin = _sAreaMin;
  rMax = _sAreaMax;
  return 1;
}

int32_t XGrf2Grid::iCoarseFactor(const GcGrafic& g) const {
  return iCoarseFactorBy([&](double d) { return g.iWorldToPixels2(d); });
}

template <class Pixels>
int32_t XGrf2Grid::iCoarseFactorBy(Pixels pixels) const {
  for (int32_t k = 1; k <= 10000; k *= 10)
    if (pixels(k * std::fabs(_sStep.x)) > I_MIN_PIXELS && pixels(k * std::fabs(_sStep.y)) > I_MIN_PIXELS) return k;
  return 100000;
}

template <class Pixels, class Point, class Line>
int XGrf2Grid::DrawNodes(GcGrafic& g, bool bCutToWindow, Pixels pixels, Point point, Line line) const {
  if (GrfForcedColorMode()) return 0;
  // A zero step draws nothing.
  if (!(_sStep.x != 0 && _sStep.y != 0) || !std::isfinite(_sStep.x) || !std::isfinite(_sStep.y)) return 0;
  const int32_t k = iCoarseFactorBy(pixels);
  if (k >= 2 && !_eShowCoarse) return 0;
  double xMin, yMin, xMax, yMax;
  double wx1, wy1, wx2, wy2;
  g.Clip2Get(wx1, wy1, wx2, wy2);
  if (_eUseWindow) {
    xMin = wx1, yMin = wy1, xMax = wx2, yMax = wy2;
  } else {
    xMin = _sAreaMin.x, yMin = _sAreaMin.y, xMax = _sAreaMax.x, yMax = _sAreaMax.y;
  }
  const double sx = k * _sStep.x, sy = k * _sStep.y;
  auto rowOf = [](double v, double o, double s) { return std::trunc((v - o) / s); };
  double j0 = rowOf(xMin, _sOrigin.x, sx), j1 = rowOf(xMax, _sOrigin.x, sx);
  double i0 = rowOf(yMin, _sOrigin.y, sy), i1 = rowOf(yMax, _sOrigin.y, sy);
  if (bCutToWindow && wx2 > wx1 && wy2 > wy1) {
    // Only nodes that can show are walked: the area is cut to the world clip
    // window (widened by a cross arm), so that a large sheet at a fine step
    // costs no more than the window.
    const double ax = _eStyle == 1 ? std::fabs(_dCrossWidth) / 2 + std::fabs(sx) : std::fabs(sx);
    const double ay = _eStyle == 1 ? std::fabs(_dCrossHeight) / 2 + std::fabs(sy) : std::fabs(sy);
    j0 = std::max(j0, std::floor((wx1 - ax - _sOrigin.x) / sx));
    j1 = std::min(j1, std::ceil((wx2 + ax - _sOrigin.x) / sx));
    i0 = std::max(i0, std::floor((wy1 - ay - _sOrigin.y) / sy));
    i1 = std::min(i1, std::ceil((wy2 + ay - _sOrigin.y) / sy));
  }
  if (j1 - j0 > 1e6 || i1 - i0 > 1e6) return 0;
  GcGrafic::PaintScope scope(g);
  int r = 0;
  for (double i = i0; i <= i1; ++i) {
    const double y = _sOrigin.y + i * sy;
    for (double j = j0; j <= j1; ++j) {
      const double x = _sOrigin.x + j * sx;
      switch (_eStyle) {
        case 0: r |= point(Position2(x, y)); break;
        case 1:
          r |= line(Position2(x - _dCrossWidth / 2, y), Position2(x + _dCrossWidth / 2, y));
          r |= line(Position2(x, y - _dCrossHeight / 2), Position2(x, y + _dCrossHeight / 2));
          break;
        case 2:
          if (j == j0) r |= line(Position2(xMin, y), Position2(xMax, y));
          if (i == i0) r |= line(Position2(x, yMin), Position2(x, yMax));
          break;
        default: return 0;
      }
    }
  }
  return r ? 1 : 0;
}

int XGrf2Grid::Draw2D(GcGrafic& g) const {
  return DrawNodes(
      g, true, [&](double d) { return g.iWorldToPixels2(d); }, [&](const Position2& p) { return g.Pixel2(p); },
      [&](const Position2& p, const Position2& q) { return g.Line2(p, q); });
}

int XGrf2Grid::DrawGc2(Gc2Grafic& g) { return Draw2D(g); }

int XGrf2Grid::DrawGc3(Gc3Grafic& g) {
  // In a 3D window the nodes lie in the grid's plane and the density is
  // measured with the 3D view's scale.
  return DrawNodes(
      g, false, [&](double d) { return g.iWorldToPixels3(d); },
      [&](const Position2& p) { return g.GcPoint3(sPos3Get(p)); },
      [&](const Position2& p, const Position2& q) { return g.Line3(sPos3Get(p), sPos3Get(q)); });
}

bool XGrfMark::eIsKindOf(const char* pcName) const {
  return (pcName && std::strcmp(pcName, "XGrfMark") == 0) || XGrfPoint::eIsKindOf(pcName);
}

XGrf* XGrfMark::pCopy() const { return new (std::nothrow) XGrfMark(*this); }

int XGrfMark::DrawGc3(Gc3Grafic& g) { return g.GcMarker3(_sPos3, _w2Marker, _w2MarkerSize); }
