// The point display object (one pixel in space) and the grid of a
// sketchboard (points, crosses or lines over an area, coarsened by powers of
// ten when it would be too dense).
#pragma once

#include "frame/grafic/grafic/XGrf.h"

class GcGrafic;

class XGrfPoint : public XGrf3 {
 public:
  XGrfPoint(const Position3& p, const Color& c) : XGrf3(c), _sPos3(p) {}
  XGrfPoint(const Position3& p, const GrfAttrRec& r) : XGrf3(r), _sPos3(p) {}
  XGrfPoint(const XGrfPoint& r) = default;

  const char* pcTypeName() const override { return "XGrfPoint"; }
  bool eIsKindOf(const char* pcName) const override;
  XGrf* pCopy() const override;
  int eExtentGet(Position3& rMin, Position3& rMax) const override;
  int DrawGc3(Gc3Grafic& g) override;
  int GcDraw() override { return 1; }
  virtual int sPos3Set(const Position3& p) {
    _sPos3 = p;
    return 0;
  }
  const Position3& sPos3() const { return _sPos3; }

 protected:
  Position3 _sPos3;
};

class XGrf2Grid : public XGrf2 {
 public:
  // The least device distance of neighbouring nodes.
  static constexpr int32_t I_MIN_PIXELS = 5;

  XGrf2Grid(const Position2& sOrigin, const Vector2& sStep, int32_t eUseWindow, const Position2& sAreaMin,
            const Position2& sAreaMax, int32_t eShowCoarse, int32_t eStyle, double dCrossWidth, double dCrossHeight,
            const Plane3* pPlane, const GrfAttrRec& r);
  XGrf2Grid(const XGrf2Grid& r) = default;

  const char* pcTypeName() const override { return "XGrf2Grid"; }
  bool eIsKindOf(const char* pcName) const override;
  XGrf* pCopy() const override;
  int eExtentGet(Position3& rMin, Position3& rMax) const override;
  int eExtent2Get(Position2& rMin, Position2& rMax) const override;
  int DrawGc2(Gc2Grafic& g) override;
  int DrawGc3(Gc3Grafic& g) override;
  int GcDraw() override { return 1; }

  // The coarsening factor for a context: 1, 10, ... 10000, else 100000.
  int32_t iCoarseFactor(const GcGrafic& g) const;
  // Draws into any context through its 2D world primitives.
  int Draw2D(GcGrafic& g) const;

  Position2 _sOrigin;
  Vector2 _sStep;
  Position2 _sAreaMin, _sAreaMax;
  int32_t _eShowCoarse = 0;
  int32_t _eUseWindow = 0;
  int32_t _eStyle = 0;
  double _dCrossWidth = 0, _dCrossHeight = 0;

 private:
  template <class Pixels>
  int32_t iCoarseFactorBy(Pixels pixels) const;
  // Walks the nodes over the area; point and line draw one node or one line.
  template <class Pixels, class Point, class Line>
  int DrawNodes(GcGrafic& g, bool bCutToWindow, Pixels pixels, Point point, Line line) const;
};

// A position shown as a point-marker glyph of fixed screen size.
class XGrfMark : public XGrfPoint {
 public:
  XGrfMark(const Position3& p, const Color& c, uint16_t w2Marker = 1, uint16_t w2Size = 1)
      : XGrfPoint(p, c), _w2Marker(w2Marker), _w2MarkerSize(w2Size) {}
  XGrfMark(const XGrfMark& r) = default;

  const char* pcTypeName() const override { return "XGrfMark"; }
  bool eIsKindOf(const char* pcName) const override;
  XGrf* pCopy() const override;
  int DrawGc3(Gc3Grafic& g) override;
  int Pick3(uint32_t, Gc3Grafic& g) override { return DrawGc3(g); }
  int DrawPick3(Gc3Grafic& g) override { return DrawGc3(g); }

  uint16_t _w2Marker = 1;      // glyph 0 to 8
  uint16_t _w2MarkerSize = 1;  // magnification 0 to 3
};
