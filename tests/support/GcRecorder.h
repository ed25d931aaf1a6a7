// A graphic context that records every device primitive with its arguments
// instead of drawing. The base's transforms and clipping stay real, so
// display objects and the context's own walks are tested by exact call lists.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "frame/grafic/grafic/GcGrafic.h"
#include "frame/grafic/grafic/GcSystemData.h"

namespace kalvtest {

class GcRecorder : public GcGrafic {
 public:
  explicit GcRecorder(int32_t iDimension = 0) : GcGrafic(iDimension) {
    _pSystemData = new GcSystemData(nullptr, _sColor, _sColorBg, iDimension);
  }

  struct Call {
    std::string sName;
    std::vector<double> aArgs;
    std::string sText;
  };
  std::vector<Call> vCalls;

  // Sets view, draw and clip rectangle and the world window in one go.
  void Setup(int32_t iWidth, int32_t iHeight, double dX1, double dY1, double dX2, double dY2) {
    ViewPortSet(0, 0, iWidth, iHeight);
    Window2Set(dX1, dY1, dX2, dY2);
  }
  // The calls of one name.
  std::vector<Call> Of(const std::string& sName) const {
    std::vector<Call> v;
    for (const Call& c : vCalls)
      if (c.sName == sName) v.push_back(c);
    return v;
  }
  // "Line 1 2 3 4" lines of every call.
  std::vector<std::string> Lines() const {
    std::vector<std::string> v;
    for (const Call& c : vCalls) {
      std::string s = c.sName;
      for (double d : c.aArgs) {
        char ac[64];
        std::snprintf(ac, sizeof ac, " %g", d);
        s += ac;
      }
      if (!c.sText.empty()) s += " \"" + c.sText + "\"";
      v.push_back(s);
    }
    return v;
  }

  int GcLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
    Add("Line", {double(x1), double(y1), double(x2), double(y2)});
    return 1;
  }
  int GcPixel(int32_t x, int32_t y) override {
    Add("Pixel", {double(x), double(y)});
    return 1;
  }
  int GcTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) override {
    Add("Triangle", {double(x1), double(y1), double(x2), double(y2), double(x3), double(y3)});
    return 1;
  }
  int GcPolyline(const GcPoint* p, int32_t n) override {
    std::vector<double> a;
    for (int32_t i = 0; i < n; ++i) a.insert(a.end(), {double(p[i].x), double(p[i].y)});
    Add("Polyline", a);
    return 1;
  }
  int GcPolygon(const GcPoint* p, int32_t n) override {
    std::vector<double> a;
    for (int32_t i = 0; i < n; ++i) a.insert(a.end(), {double(p[i].x), double(p[i].y)});
    Add("Polygon", a);
    return 1;
  }
  int GcCircleArc(int32_t x, int32_t y, int32_t r, double s, double e, int f) override {
    Add("CircleArc", {double(x), double(y), double(r), s, e, double(f)});
    return 1;
  }
  int GcEllipseArc(int32_t x, int32_t y, int32_t rx, int32_t ry, double s, double e, int f) override {
    Add("EllipseArc", {double(x), double(y), double(rx), double(ry), s, e, double(f)});
    return 1;
  }
  int GcText(int32_t x, int32_t y, const char* pc, uint32_t wFlags, uint32_t wAlign) override {
    Add("Text", {double(x), double(y), double(wFlags), double(wAlign)}, pc ? pc : "");
    return 0;
  }
  int GcTextSpaced(int32_t x, int32_t y, const char* pc, uint32_t wFlags, uint32_t wAlign, const int32_t*,
                   int32_t) override {
    Add("TextSpaced", {double(x), double(y), double(wFlags), double(wAlign)}, pc ? pc : "");
    return 0;
  }
  int GcChar(int32_t x, int32_t y, char c) override {
    Add("Char", {double(x), double(y)}, std::string(1, c));
    return 1;
  }
  int GcMarker(int32_t x, int32_t y, int32_t i, int32_t n) override {
    Add("Marker", {double(x), double(y), double(i), double(n)});
    return 1;
  }
  int GcClear(const Color* pc) override {
    if (pc) _pSystemData->ColorStore(*pc, 1);
    Add("Clear", pc ? std::vector<double>{double(pc->w1Red()), double(pc->w1Green()), double(pc->w1Blue())}
                    : std::vector<double>{});
    return 0;
  }
  int GcCursorDraw() override {
    CrosshairDraw();
    return 1;
  }

 private:
  void Add(const char* pcName, std::vector<double> a, std::string s = {}) {
    vCalls.push_back(Call{pcName, std::move(a), std::move(s)});
  }
};

}  // namespace kalvtest
