// The clipped primitives of the graphic context: device lines, triangles,
// polygons, rectangles, ellipses, markers and characters; 2D world lines,
// arcs, ellipses, triangles and polygons; software dashing.
#include <algorithm>
#include <cmath>
#include <vector>

#include "frame/grafic/grafic/GcGrafic.h"
#include "frame/grafic/grafic/GcWalk.h"
#include "frame/grafic/grafic/LineStyle.h"
#include "frame/grafic/grafic/PolyTriangulate.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double DEG = PI / 180.0;
constexpr int MAX_CLIP_VERTICES = 16;

struct DPoint {
  double x, y;
};

}  // namespace

// ---- device space ----

int GcGrafic::DevMoveTo(int32_t x, int32_t y) {
  _i4XCur = x;
  _i4YCur = y;
  return 0;
}

int GcGrafic::DevLineTo(int32_t x, int32_t y) { return DevLine(_i4XCur, _i4YCur, x, y); }

int GcGrafic::DevLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  _i4XCur = x2;
  _i4YCur = y2;
  if (_eNoClip) {
    if (_ePickMode) return 1;
    GcLine(x1, y1, x2, y2);
    return 1;
  }
  auto code = [&](int64_t x, int64_t y) {
    int c = 0;
    if (x < _i4XClipMin) c |= 1;
    if (x > _i4XClipMax) c |= 2;
    if (y < _i4YClipMin) c |= 4;
    if (y > _i4YClipMax) c |= 8;
    return c;
  };
  // Moves (x, y) to where the segment a-b meets the clip edge that the
  // outcode c names first (top, right, bottom, left), computed in the
  // arithmetic of the coordinates' type (double or int64_t).
  auto EdgeStep = [&](int c, auto ax, auto ay, auto bx, auto by, auto& x, auto& y) {
    if (c & 8) {
      y = _i4YClipMax;
      x = ax + (bx - ax) * (y - ay) / (by - ay);
    } else if (c & 2) {
      x = _i4XClipMax;
      y = ay + (by - ay) * (x - ax) / (bx - ax);
    } else if (c & 4) {
      y = _i4YClipMin;
      x = ax + (bx - ax) * (y - ay) / (by - ay);
    } else {
      x = _i4XClipMin;
      y = ay + (by - ay) * (x - ax) / (bx - ax);
    }
  };
  const bool bFloat = bFinePlot() || x1 < -32768 || x1 > 32767 || y1 < -32768 || y1 > 32767 || x2 < -32768 ||
                      x2 > 32767 || y2 < -32768 || y2 > 32767;
  double ax = x1, ay = y1, bx = x2, by = y2;
  int64_t ix1 = x1, iy1 = y1, ix2 = x2, iy2 = y2;
  int c1 = code(ix1, iy1), c2 = code(ix2, iy2);
  while (c1 | c2) {
    if (c1 & c2) return 0;
    const int c = c1 ? c1 : c2;
    double x = 0, y = 0;
    int64_t ix = 0, iy = 0;
    if (bFloat) {
      EdgeStep(c, ax, ay, bx, by, x, y);
      ix = std::llround(x);
      iy = std::llround(y);
    } else {
      EdgeStep(c, ix1, iy1, ix2, iy2, ix, iy);
      x = double(ix);
      y = double(iy);
    }
    if (c == c1) {
      ax = x, ay = y, ix1 = ix, iy1 = iy;
      c1 = code(ix1, iy1);
    } else {
      bx = x, by = y, ix2 = ix, iy2 = iy;
      c2 = code(ix2, iy2);
    }
  }
  if (_ePickMode) return 1;
  GcLine(int32_t(ix1), int32_t(iy1), int32_t(ix2), int32_t(iy2));
  return 1;
}

int GcGrafic::DevPixel(int32_t x, int32_t y) {
  _i4XCur = x;
  _i4YCur = y;
  if (!_eNoClip && (x < _i4XClipMin || x > _i4XClipMax || y < _i4YClipMin || y > _i4YClipMax)) return 0;
  if (_ePickMode) return 1;
  GcPixel(x, y);
  return 1;
}

int GcGrafic::DevMarker(int32_t x, int32_t y, int32_t iIndex, int32_t n) {
  if (x < _i4XClipMin || x > _i4XClipMax || y < _i4YClipMin || y > _i4YClipMax) return 0;
  if (_ePickMode) return 1;
  GcMarker(x, y, iIndex, n);
  return 1;
}

int GcGrafic::CharClipped(int32_t x, int32_t y, char c) {
  auto inside = [&](int32_t px, int32_t py) {
    return px >= _i4XClipMin && px <= _i4XClipMax && py >= _i4YClipMin && py <= _i4YClipMax;
  };
  if (!inside(x, y) || !inside(x + _i4CharWidth, y - _i4CharWidth)) return 0;
  const auto u = static_cast<unsigned char>(c);
  if (u >= 32 && u <= 127) {
    if (!_ePickMode) GcChar(x, y, c);
    _i4CharAdvance += _i4CharWidth;
  }
  return 1;
}

int GcGrafic::DevTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int eFilled) {
  if (!eFilled || _eOutlineOnly) {
    DevMoveTo(x1, y1);
    int r = DevLineTo(x2, y2);
    if (r && _ePickMode) return 1;
    r |= DevLineTo(x3, y3);
    if (r && _ePickMode) return 1;
    r |= DevLineTo(x1, y1);
    return r;
  }
  auto code = [&](double x, double y) {
    int c = 0;
    if (x < _i4XClipMin) c |= 1;
    if (x > _i4XClipMax) c |= 2;
    if (y < _i4YClipMin) c |= 4;
    if (y > _i4YClipMax) c |= 8;
    return c;
  };
  const int c1 = code(x1, y1), c2 = code(x2, y2), c3 = code(x3, y3);
  if (_eNoClip || (c1 | c2 | c3) == 0) {
    if (!_ePickMode) GcTriangle(x1, y1, x2, y2, x3, y3);
    return 1;
  }
  if (c1 & c2 & c3) return 0;
  // Sutherland-Hodgman against left, bottom, right, top; a vertex on the
  // boundary counts as outside.
  std::vector<DPoint> poly = {{double(x1), double(y1)}, {double(x2), double(y2)}, {double(x3), double(y3)}};
  for (int edge = 0; edge < 4; ++edge) {
    auto inside = [&](const DPoint& p) {
      switch (edge) {
        case 0: return p.x > _i4XClipMin;
        case 1: return p.y < _i4YClipMax;
        case 2: return p.x < _i4XClipMax;
        default: return p.y > _i4YClipMin;
      }
    };
    auto cut = [&](const DPoint& a, const DPoint& b) {
      double t;
      switch (edge) {
        case 0: t = (_i4XClipMin - a.x) / (b.x - a.x); break;
        case 1: t = (_i4YClipMax - a.y) / (b.y - a.y); break;
        case 2: t = (_i4XClipMax - a.x) / (b.x - a.x); break;
        default: t = (_i4YClipMin - a.y) / (b.y - a.y); break;
      }
      return DPoint{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
    };
    std::vector<DPoint> out;
    for (size_t i = 0; i < poly.size(); ++i) {
      const DPoint& a = poly[i];
      const DPoint& b = poly[(i + 1) % poly.size()];
      const bool ia = inside(a), ib = inside(b);
      if (ia) out.push_back(a);
      if (ia != ib) out.push_back(cut(a, b));
      if (out.size() > MAX_CLIP_VERTICES) return 0;
    }
    if (out.size() < 3) return 0;
    poly.swap(out);
  }
  if (_ePickMode) return 1;
  auto px = [](double v) { return static_cast<int32_t>(std::trunc(v + 0.5)); };
  for (size_t k = 1; k + 1 < poly.size(); ++k)
    GcTriangle(px(poly[0].x), px(poly[0].y), px(poly[k].x), px(poly[k].y), px(poly[k + 1].x), px(poly[k + 1].y));
  return 1;
}

int GcGrafic::DevRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int eFilled) {
  if (eFilled && !_eOutlineOnly) {
    int r = DevTriangle(x1, y1, x2, y1, x2, y2, 1);
    if (r && _ePickMode) return 1;
    return r | DevTriangle(x1, y1, x2, y2, x1, y2, 1);
  }
  DevMoveTo(x1, y1);
  int r = 0;
  const int32_t ax[4] = {x2, x2, x1, x1}, ay[4] = {y1, y2, y2, y1};
  for (int i = 0; i < 4; ++i) {
    r |= DevLineTo(ax[i], ay[i]);
    if (r && _ePickMode) return 1;
  }
  return r;
}

int GcGrafic::DevPolygon(const GcPoint* pPoints, int32_t iCount, int eFilled) {
  if (!pPoints || iCount < 3) return 0;
  DevMoveTo(pPoints[0].x, pPoints[0].y);
  if (eFilled && !_eOutlineOnly) {
    if (!_eNoClip) return 0;
    if (_ePickMode) return 1;
    GcPolygon(pPoints, iCount);
    return 1;
  }
  int r = 0;
  for (int32_t i = 1; i <= iCount; ++i) {
    const GcPoint& p = pPoints[i % iCount];  // the ring is closed here
    r |= DevLineTo(p.x, p.y);
    if (r && _ePickMode) return 1;
  }
  return r;
}

int GcGrafic::EllipseClipped(int32_t x, int32_t y, int32_t rx, int32_t ry, double dStart, double dEnd, int eFilled) {
  if (x + rx <= _i4XClipMin || x - rx >= _i4XClipMax || y + ry <= _i4YClipMin || y - ry >= _i4YClipMax) return 0;
  if (_ePickMode) return 1;
  GcEllipseArc(x, y, rx, ry, dStart, dEnd, eFilled);
  return 1;
}

// ---- 2D world space ----

namespace {

// Cohen-Sutherland in world space; false when nothing is visible.
bool ClipWorldSegment(double xMin, double yMin, double xMax, double yMax, Position2& a, Position2& b) {
  auto code = [&](const Position2& p) {
    int c = 0;
    if (p.x < xMin) c |= 1;
    if (p.x > xMax) c |= 2;
    if (p.y < yMin) c |= 4;
    if (p.y > yMax) c |= 8;
    return c;
  };
  int c1 = code(a), c2 = code(b);
  for (int guard = 0; (c1 | c2) && guard < 16; ++guard) {
    if (c1 & c2) return false;
    const int c = c1 ? c1 : c2;
    Position2 p;
    if (c & 8) {
      p = Position2(a.x + (b.x - a.x) * (yMax - a.y) / (b.y - a.y), yMax);
    } else if (c & 2) {
      p = Position2(xMax, a.y + (b.y - a.y) * (xMax - a.x) / (b.x - a.x));
    } else if (c & 4) {
      p = Position2(a.x + (b.x - a.x) * (yMin - a.y) / (b.y - a.y), yMin);
    } else {
      p = Position2(xMin, a.y + (b.y - a.y) * (xMin - a.x) / (b.x - a.x));
    }
    if (c == c1) {
      a = p;
      c1 = code(a);
    } else {
      b = p;
      c2 = code(b);
    }
  }
  return (c1 | c2) == 0;
}

}  // namespace

int GcGrafic::MoveTo2(const Position2& p) {
  _sPos2Cur = p;
  const GcPoint d = sWorldToDevice2(p);
  DevMoveTo(d.x, d.y);
  if (_pLineStyleData) _pLineStyleData->rCursor().Restart();
  return 0;
}

int GcGrafic::WorldSegmentDraw(const Position2& p1, const Position2& p2) {
  const GcPoint d1 = sWorldToDevice2(p1);
  GcPoint d2 = sWorldToDevice2(p2);
  if (d1.x == d2.x && d1.y == d2.y) ++d2.x;  // a line on one pixel is one pixel long
  return DevLine(d1.x, d1.y, d2.x, d2.y);
}

void GcGrafic::PatternSkip(double dLength) {
  LineStyleCursor* pCur = _pLineStyleData ? &_pLineStyleData->rCursor() : nullptr;
  const double dPeriod = _pLineStyleData ? _pLineStyleData->dPeriod() : 0.0;
  if (!pCur || !pCur->_pStyle || dPeriod <= 0 || dLength <= 0) return;
  if (dLength > pCur->_dRest) dLength = pCur->_dRest + std::fmod(dLength - pCur->_dRest, dPeriod);
  for (int guard = 0; dLength > 0 && guard < 1000; ++guard) {
    if (pCur->_dRest <= 1e-12) pCur->Next();
    const double piece = std::min(pCur->_dRest, dLength);
    pCur->_dRest -= piece;
    dLength -= piece;
  }
}

int GcGrafic::LineTo2(const Position2& p) {
  const Position2 pPrev = _sPos2Cur;
  Position2 a = _sPos2Cur, b = p;
  _sPos2Cur = p;
  const bool bVisible = _eNoClip2 || ClipWorldSegment(_dXClip2Min, _dYClip2Min, _dXClip2Max, _dYClip2Max, a, b);
  LineStyleCursor* pCur = _pLineStyleData ? &_pLineStyleData->rCursor() : nullptr;
  const bool bDashed = pCur && pCur->_pStyle && _w2LineStyle != 0 && !_ePickMode &&
                       iWorldToPixels2(_pLineStyleData->dPeriod()) >= 2;
  if (!bDashed) {
    if (!bVisible) {
      const GcPoint d = sWorldToDevice2(p);
      DevMoveTo(d.x, d.y);
      return 0;
    }
    return WorldSegmentDraw(a, b);
  }
  // The pattern runs along the whole segment, so that its position carries
  // over into the next one; only the visible part is walked piece by piece.
  Position2 from = a;
  const Position2 start = a, end = b;
  if (!bVisible) {
    PatternSkip(std::hypot(p.x - pPrev.x, p.y - pPrev.y));
    const GcPoint d = sWorldToDevice2(p);
    DevMoveTo(d.x, d.y);
    return 0;
  }
  PatternSkip(std::hypot(a.x - pPrev.x, a.y - pPrev.y));
  const double dx = end.x - start.x, dy = end.y - start.y;
  const double len = std::hypot(dx, dy);
  int r = 0;
  double done = 0.0;
  int guard = 0;
  while (done < len && guard < 1000000) {
    ++guard;
    if (pCur->_dRest <= 1e-12) {
      pCur->Next();
      if (pCur->_dRest <= 1e-12 && pCur->_pMember && pCur->_pMember->_dLength <= 0) continue;
    }
    const double piece = std::min(pCur->_dRest, len - done);
    const Position2 q(start.x + dx * (done + piece) / len, start.y + dy * (done + piece) / len);
    if (pCur->_pMember && pCur->_pMember->_eKind == LineStyle::E_DASH) r |= WorldSegmentDraw(from, q);
    from = q;
    done += piece;
    pCur->_dRest -= piece;
  }
  PatternSkip(std::hypot(p.x - b.x, p.y - b.y));
  const GcPoint d = sWorldToDevice2(p);
  _i4XCur = d.x;
  _i4YCur = d.y;
  return r;
}

int GcGrafic::Line2(const Position2& p1, const Position2& p2) {
  MoveTo2(p1);
  return LineTo2(p2);
}

int GcGrafic::Pixel2(const Position2& p) {
  _sPos2Cur = p;
  const GcPoint d = sWorldToDevice2(p);
  return DevPixel(d.x, d.y);
}

int GcGrafic::Marker2(const Position2& p, int32_t iIndex, int32_t n) {
  _sPos2Cur = p;
  const GcPoint d = sWorldToDevice2(p);
  return DevMarker(d.x, d.y, iIndex, n);
}

int GcGrafic::Straight2Clip(const Position2& p1, const Position2& p2, Position2& rOut1, Position2& rOut2) const {
  const double dx = p2.x - p1.x, dy = p2.y - p1.y;
  std::vector<double> t;
  auto onX = [&](double x) {
    if (std::fabs(dx) < 1e-8) return;
    const double u = (x - p1.x) / dx, y = p1.y + u * dy;
    if (y >= _dYClip2Min && y <= _dYClip2Max) t.push_back(u);
  };
  auto onY = [&](double y) {
    if (std::fabs(dy) < 1e-8) return;
    const double u = (y - p1.y) / dy, x = p1.x + u * dx;
    if (x >= _dXClip2Min && x <= _dXClip2Max) t.push_back(u);
  };
  onX(_dXClip2Max);
  onY(_dYClip2Max);
  onX(_dXClip2Min);
  onY(_dYClip2Min);
  std::sort(t.begin(), t.end());
  std::vector<double> u;
  for (double v : t)
    if (u.empty() || std::fabs(v - u.back()) >= 1e-8) u.push_back(v);
  if (u.size() < 2) return 1;
  rOut1 = Position2(p1.x + u[0] * dx, p1.y + u[0] * dy);
  rOut2 = Position2(p1.x + u[1] * dx, p1.y + u[1] * dy);
  return 0;
}

int GcGrafic::ArcPolyline(const Position2& c, double r, double dStart, double dEnd, int32_t iSegments, bool bMove) {
  const double span = dEnd - dStart;
  const double step = 360.0 / iSegments;
  int n = std::max(1, static_cast<int>(std::ceil(span / step - 1e-9)));
  const double cs = std::cos(step * DEG), sn = std::sin(step * DEG);
  double vx = r * std::cos(dStart * DEG), vy = r * std::sin(dStart * DEG);
  int res = 0;
  if (bMove) MoveTo2(Position2(c.x + vx, c.y + vy));
  for (int i = 1; i <= n; ++i) {
    Position2 q;
    if (i == n) {
      q = Position2(c.x + r * std::cos(dEnd * DEG), c.y + r * std::sin(dEnd * DEG));
    } else {
      const double nx = vx * cs - vy * sn, ny = vx * sn + vy * cs;
      vx = nx, vy = ny;
      q = Position2(c.x + vx, c.y + vy);
    }
    res |= LineTo2(q);
    if (res && _ePickMode) return 1;
  }
  return res;
}

int GcGrafic::Arc2(const Position2& c, double r, double dStart, double dSweep) {
  if (c.x + r < _dXClip2Min || c.x - r > _dXClip2Max || c.y + r < _dYClip2Min || c.y - r > _dYClip2Max) return 0;
  const GcPoint dc = sWorldToDevice2(c), dr = sWorldToDevice2(Position2(c.x + r, c.y));
  if (dc.x == dr.x) return Pixel2(c);
  if (std::fabs(dSweep) < 1e-8) return 0;
  const int32_t p = std::abs(dr.x - dc.x);
  int32_t iSeg;
  if (bFinePlot())
    iSeg = p >= 40 ? 160 : p >= 10 ? 40 : p >= 2 ? 10 : 2;
  else
    iSeg = p >= 10 ? 40 : p >= 2 ? 10 : 2;
  if (dSweep < 0) {
    dStart += dSweep;
    dSweep = -dSweep;
  }
  dStart = std::fmod(dStart, 360.0);
  if (dStart < 0) dStart += 360.0;
  double dEnd = dStart + std::min(dSweep, 360.0);
  PaintScope scope(*this);
  const double dLimit = std::max(_dXWin2Size, _dYWin2Size) * ((_ePickMode || _eDrawMode == E_MODE_XOR) ? 1.0 : 0.5);
  if (r < dLimit) return ArcPolyline(c, r, dStart, dEnd, iSeg, true);
  // A circle much larger than the window: only the pieces inside are walked.
  std::vector<double> ang;
  auto addX = [&](double x) {
    const double d = (x - c.x) / r;
    if (std::fabs(d) > 1) return;
    const double a = std::acos(d) / DEG;
    for (double v : {a, -a}) {
      const double y = c.y + r * std::sin(v * DEG);
      if (y >= _dYClip2Min && y <= _dYClip2Max) ang.push_back(v);
    }
  };
  auto addY = [&](double y) {
    const double d = (y - c.y) / r;
    if (std::fabs(d) > 1) return;
    const double a = std::asin(d) / DEG;
    for (double v : {a, 180.0 - a}) {
      const double x = c.x + r * std::cos(v * DEG);
      if (x >= _dXClip2Min && x <= _dXClip2Max) ang.push_back(v);
    }
  };
  addX(_dXClip2Min);
  addX(_dXClip2Max);
  addY(_dYClip2Min);
  addY(_dYClip2Max);
  for (double& a : ang) {
    a = std::fmod(a, 360.0);
    if (a < 0) a += 360.0;
    if (a < dStart) a += 360.0;
  }
  std::sort(ang.begin(), ang.end());
  auto inside = [&](double a) {
    const Position2 q(c.x + r * std::cos(a * DEG), c.y + r * std::sin(a * DEG));
    return q.x >= _dXClip2Min && q.x <= _dXClip2Max && q.y >= _dYClip2Min && q.y <= _dYClip2Max;
  };
  int res = 0;
  double from = dStart;
  std::vector<double> cuts;
  for (double a : ang)
    if (a > dStart && a < dEnd) cuts.push_back(a);
  cuts.push_back(dEnd);
  for (double to : cuts) {
    if (to - from > 1e-12 && inside((from + to) / 2)) {
      res |= ArcPolyline(c, r, from, to, iSeg, true);
      if (res && _ePickMode) return 1;
    }
    from = to;
  }
  return res;
}

int GcGrafic::Ellipse2(const Position2& c, double a, double b, double dRotation, double dStart, double dSweep) {
  const double rot = dRotation * DEG;
  const double cr = std::cos(rot), sr = std::sin(rot);
  auto point = [&](double t) {
    const double x = a * std::cos(t), y = b * std::sin(t);
    return Position2(c.x + x * cr - y * sr, c.y + x * sr + y * cr);
  };
  double t0 = dStart * DEG;
  const double sweep = dSweep * DEG;
  if (std::fabs(sweep) < 1e-11) {
    const Position2 p = point(t0);
    MoveTo2(p);
    return LineTo2(p);
  }
  const double turns = std::fabs(dSweep) / 360.0;
  const bool bFull = std::fabs(turns - std::round(turns)) < 1e-9 && std::round(turns) >= 1;
  if (bFull && std::fabs(dRotation) < 1e-12 && _w2LineStyle == 0 && !_ePickMode && c.x - a >= _dXClip2Min &&
      c.x + a <= _dXClip2Max && c.y - b >= _dYClip2Min && c.y + b <= _dYClip2Max) {
    const GcPoint d1 = sWorldToDevice2(Position2(c.x - a, c.y + b)), d2 = sWorldToDevice2(Position2(c.x + a, c.y - b));
    if (d1.x >= _i4XClipMin && d2.x <= _i4XClipMax && d1.y >= _i4YClipMin && d2.y <= _i4YClipMax) {
      const GcPoint dc = sWorldToDevice2(c);
      return EllipseClipped(dc.x, dc.y, (d2.x - d1.x) / 2, (d2.y - d1.y) / 2, 0.0, 360.0, 0);
    }
  }
  double t1;
  gcwalk::SweepRange(t0, sweep, t0, t1);
  PaintScope scope(*this);
  if (a < 1e-6 || b < 1e-6) {
    // Degenerate: a segment along the other axis, over the range of the sweep.
    const bool bAlongX = b < 1e-6;
    double lo, hi;
    gcwalk::CosSinRange(bAlongX, t0, t1, lo, hi);
    Position2 p, q;
    if (bAlongX) {
      p = Position2(c.x + a * lo * cr, c.y + a * lo * sr);
      q = Position2(c.x + a * hi * cr, c.y + a * hi * sr);
    } else {
      p = Position2(c.x - b * lo * sr, c.y + b * lo * cr);
      q = Position2(c.x - b * hi * sr, c.y + b * hi * cr);
    }
    MoveTo2(p);
    return LineTo2(q);
  }
  MoveTo2(point(t0));
  return gcwalk::EllipseWalk(a, b, t0, t1, gcwalk::EllipseStep(_eDrawMode == E_MODE_XOR, iWorldToPixels2(std::max(a, b))),
                             _ePickMode != 0, [&](double t) { return LineTo2(point(t)); });
}

namespace {

bool ClipWorldPolygon(double xMin, double yMin, double xMax, double yMax, std::vector<Position2>& poly) {
  for (int edge = 0; edge < 4; ++edge) {
    auto inside = [&](const Position2& p) {
      switch (edge) {
        case 0: return p.x >= xMin;
        case 1: return p.y >= yMin;
        case 2: return p.x <= xMax;
        default: return p.y <= yMax;
      }
    };
    auto cut = [&](const Position2& a, const Position2& b) {
      double t;
      switch (edge) {
        case 0: t = (xMin - a.x) / (b.x - a.x); break;
        case 1: t = (yMin - a.y) / (b.y - a.y); break;
        case 2: t = (xMax - a.x) / (b.x - a.x); break;
        default: t = (yMax - a.y) / (b.y - a.y); break;
      }
      return Position2(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
    };
    std::vector<Position2> out;
    for (size_t i = 0; i < poly.size(); ++i) {
      const Position2& a = poly[i];
      const Position2& b = poly[(i + 1) % poly.size()];
      const bool ia = inside(a), ib = inside(b);
      if (ia) out.push_back(a);
      if (ia != ib) out.push_back(cut(a, b));
      if (out.size() > MAX_CLIP_VERTICES) return false;
    }
    if (out.size() < 3) return false;
    poly.swap(out);
  }
  return true;
}

}  // namespace

int GcGrafic::Triangle2(const Position2& p1, const Position2& p2, const Position2& p3) {
  std::vector<Position2> poly = {p1, p2, p3};
  _sPos2Cur = p3;
  if (!_eNoClip2 && !ClipWorldPolygon(_dXClip2Min, _dYClip2Min, _dXClip2Max, _dYClip2Max, poly)) return 0;
  int r = 0;
  const GcPoint d0 = sWorldToDevice2(poly[0]);
  for (size_t k = 1; k + 1 < poly.size(); ++k) {
    const GcPoint a = sWorldToDevice2(poly[k]), b = sWorldToDevice2(poly[k + 1]);
    r |= DevTriangle(d0.x, d0.y, a.x, a.y, b.x, b.y, 1);
    if (r && _ePickMode) return 1;
  }
  return r;
}

int GcGrafic::Polygon2(const Position2* pPoints, int32_t iCount, int32_t iFlags) {
  if (!pPoints || iCount < 3) return 0;
  std::vector<Position2> pts(pPoints, pPoints + iCount);
  double area = 0;
  for (int32_t i = 1; i + 1 < iCount; ++i)
    area += (pts[i].x - pts[0].x) * (pts[i + 1].y - pts[0].y) - (pts[i].y - pts[0].y) * (pts[i + 1].x - pts[0].x);
  if (area < 0) std::reverse(pts.begin(), pts.end());
  // Index 0 cannot carry the end mark, so the points are numbered from 1.
  std::vector<Position2> numbered(1);
  numbered.insert(numbered.end(), pts.begin(), pts.end());
  std::vector<int32_t> idx(static_cast<size_t>(iCount));
  for (int32_t i = 0; i < iCount; ++i) idx[static_cast<size_t>(i)] = i + 1;
  std::vector<int32_t> tri;
  int32_t n = 0;
  if (PolygonTriangulate(numbered.data(), idx, (iFlags & 1) != 0, tri, n) != 0) return 0;
  int r = 0;
  for (int32_t k = 0; k < n; ++k) {
    r |= Triangle2(numbered[size_t(tri[size_t(3 * k)])], numbered[size_t(tri[size_t(3 * k + 1)])],
                   numbered[size_t(tri[size_t(3 * k + 2)])]);
    if (r && _ePickMode) return 1;
  }
  return r;
}
