#include "frame/grafic/grafic/WaterMark.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "frame/grafic/grafic/GcGrafic.h"
#include "platform/os/Process.h"

namespace {

std::unique_ptr<WaterMark>& Current() {
  static auto* p = new std::unique_ptr<WaterMark>;  // never destroyed
  return *p;
}

bool StartsWith(const std::string& s, const char* pc) { return s.compare(0, std::strlen(pc), pc) == 0; }

}  // namespace

bool WaterMark::Read(const std::string& sPath) {
  std::ifstream in(sPath, std::ios::binary);
  if (!in) return false;
  bool bText = false;
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() > 1023) line.resize(1023);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (StartsWith(line, "#")) continue;
    if (StartsWith(line, "color=")) {
      int r, g, b;
      if (std::sscanf(line.c_str() + 6, " %i %i %i", &r, &g, &b) == 3)
        _sColor = Color(uint8_t(r), uint8_t(g), uint8_t(b));
    } else if (StartsWith(line, "scale=")) {
      // Read without the locale, so that a decimal comma never changes it.
      const char* p = line.c_str() + 6;
      while (*p == ' ' || *p == '\t') ++p;
      if (!*p) {
        _dScale = 1.0;
      } else {
        double d = 0;
        if (std::from_chars(p, line.c_str() + line.size(), d).ec == std::errc()) _dScale = d;
      }
    } else if (StartsWith(line, "font=")) {
      _sFont = line.substr(5);
    } else if (StartsWith(line, "direction=")) {
      _sDirection = line.substr(10);
    } else if (StartsWith(line, "preprint")) {
      _ePrePrint = true;
    } else if (StartsWith(line, "postprint")) {
      _ePostPrint = true;
    } else if (StartsWith(line, "readonce")) {
      _eReadOnce = true;
    } else if (StartsWith(line, "[text]")) {
      bText = true;
    } else if (bText) {
      _aLines.push_back(line);
      _iMaxLength = std::max(_iMaxLength, int32_t(line.size()));
    }
  }
  return true;
}

void WaterMark::Draw(GcGrafic& g) const {
  int32_t xMin, yMin, xMax, yMax;
  g.DrawRectGet(xMin, yMin, xMax, yMax);
  const int32_t w = xMax - xMin, h = yMax - yMin;
  // Nothing for an empty rectangle, no lines, or lines that are all empty.
  if (w == 0 || h == 0 || _aLines.empty() || _iMaxLength <= 0) return;
  double L, dAngle;
  if (_sDirection == "horizontal") {
    L = w, dAngle = 0;
  } else if (_sDirection == "vertical") {
    L = h, dAngle = 90;
  } else {
    L = std::trunc(std::sqrt(double(w) * w + double(h) * h));
    dAngle = std::atan2(double(h), double(w)) * 180.0 / 3.14159265358979323846;
  }
  dAngle = std::fmod(dAngle, 360.0);
  if (dAngle < 0) dAngle += 360.0;
  int32_t iFontAngle = int32_t(std::trunc(10 * dAngle));
  if (iFontAngle < 0) iFontAngle += 3600;
  const int32_t v = int32_t(std::trunc(L * _dScale / _iMaxLength));
  if (v <= 0) return;
  g.FontSet(_sFont.c_str(), 10 * v, 0, 400, iFontAngle, 0);
  g.ColorSet(_sColor);
  const double rad = dAngle * 3.14159265358979323846 / 180.0;
  const double s = std::sin(rad), c = std::cos(rad);
  const double n = double(_aLines.size());
  int32_t x = int32_t(std::trunc(w / 2.0)) + xMin - int32_t(std::trunc(n * v * s * 0.5));
  int32_t y = int32_t(std::trunc(h / 2.0)) + yMin - int32_t(std::trunc(n * v * c * 0.5));
  for (const std::string& line : _aLines) {
    g.GcText(x, y, line.c_str(), 0, 18);
    x += int32_t(std::trunc(v * s));
    y += int32_t(std::trunc(v * c));
  }
}

void WaterMarkLoadFrom(const std::string& sPath) {
  auto& cur = Current();
  cur.reset();
  auto p = std::make_unique<WaterMark>();
  if (p->Read(sPath)) cur = std::move(p);
}

void WaterMarkLoad() {
  const std::filesystem::path dir = std::filesystem::path(platform::os::ProgramPath()).parent_path();
  WaterMarkLoadFrom((dir / "WaterMark.txt").string());
}

void WaterMarkDraw(GcGrafic& g, bool bBefore) {
  const WaterMark* p = pWaterMarkCurrent();
  if (!p) return;
  if (bBefore ? p->_ePrePrint : p->_ePostPrint) p->Draw(g);
}

const WaterMark* pWaterMarkCurrent() { return Current().get(); }
