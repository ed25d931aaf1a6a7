#include "kernel/syskernel/system/Color.h"

#include <boost/numeric/conversion/cast.hpp>
#include <cmath>
#include <cstdlib>

#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/BStream.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/MsgStack.h"

namespace {

constexpr Color A_PALETTE[Color::I_PALETTE_SIZE] = {
    {0, 0, 0},       {255, 0, 0},     {0, 255, 0},   {255, 255, 0},   {0, 0, 255},   {255, 0, 255},
    {0, 255, 255},   {255, 255, 255}, {180, 180, 180}, {180, 0, 0},   {0, 180, 0},   {180, 180, 0},
    {0, 0, 180},     {180, 0, 180},   {0, 180, 180}, {192, 192, 192},
};

constexpr double D_EPSILON = 0.00001;

// Whole part of x + 0.5 (the rounding of the conversions).
int32_t iRound(double d) { return static_cast<int32_t>(d + 0.5); }

uint8_t w1Byte(double d) {
  const int32_t i = iRound(d);
  return static_cast<uint8_t>(i < 0 ? 0 : (i > 255 ? 255 : i));
}

int32_t iClamp100(int32_t i) { return i < 0 ? 0 : (i > 100 ? 100 : i); }

// Hue in degrees of the fractions; d = max - min (not below the threshold).
double dHue(double r, double g, double b, double dMax, double d) {
  double dH;
  if (std::fabs(dMax - r) < D_EPSILON) {
    dH = 60.0 * (g - b) / d;
    if (g < b) dH += 360.0;
  } else if (std::fabs(dMax - g) < D_EPSILON) {
    dH = 60.0 * (b - r) / d + 120.0;
  } else {
    dH = 60.0 * (r - g) / d + 240.0;
  }
  if (dH < 0.0) dH += 360.0;
  return dH;
}

// A rounded hue of 360 is the hue 0.
int32_t iHueRound(double dH) {
  const int32_t i = iRound(dH);
  return i >= 360 ? i - 360 : i;
}

double dHslComponent(double p, double q, double t) {
  if (t < 0.0) t += 1.0;
  if (t > 1.0) t -= 1.0;
  if (t < 1.0 / 6.0) return p + (q - p) * 6.0 * t;
  if (t <= 0.5) return q;
  if (t < 2.0 / 3.0) return p + (q - p) * (2.0 / 3.0 - t) * 6.0;
  return p;
}

}  // namespace

int32_t Color::Set(uint16_t w2Red, uint16_t w2Green, uint16_t w2Blue) {
  if (w2Red >= 256 || w2Green >= 256 || w2Blue >= 256) return 1;
  _w1Red = static_cast<uint8_t>(w2Red);
  _w1Green = static_cast<uint8_t>(w2Green);
  _w1Blue = static_cast<uint8_t>(w2Blue);
  return 0;
}

int32_t Color::SetFloat(float fRed, float fGreen, float fBlue) {
  const uint16_t w2Blue = boost::numeric_cast<uint16_t>(fBlue * 255.0f + 0.5f);
  const uint16_t w2Green = boost::numeric_cast<uint16_t>(fGreen * 255.0f + 0.5f);
  const uint16_t w2Red = boost::numeric_cast<uint16_t>(fRed * 255.0f + 0.5f);
  return Set(w2Red, w2Green, w2Blue);
}

int32_t Color::SetIndex(int32_t iIndex) {
  if (iIndex < 0 || iIndex >= I_PALETTE_SIZE) {
    *this = Color();
    return 1;
  }
  *this = A_PALETTE[iIndex];
  return 0;
}

int32_t Color::iIndex() const {
  for (int32_t i = 0; i < I_PALETTE_SIZE; ++i) {
    if (A_PALETTE[i] == *this) return i;
  }
  return -1;
}

int32_t Color::iNearestIndex() const {
  int32_t iBest = 0;
  int32_t iBestDistance = -1;
  for (int32_t i = 0; i < I_PALETTE_SIZE; ++i) {
    const int32_t dr = int32_t{_w1Red} - A_PALETTE[i]._w1Red;
    const int32_t dg = int32_t{_w1Green} - A_PALETTE[i]._w1Green;
    const int32_t db = int32_t{_w1Blue} - A_PALETTE[i]._w1Blue;
    const int32_t iDistance = dr * dr + dg * dg + db * db;
    if (iBestDistance < 0 || iDistance < iBestDistance) {
      iBest = i;
      iBestDistance = iDistance;
    }
  }
  return iBest;
}

void Color::ToHsl(int32_t& iHue, int32_t& iSaturation, int32_t& iLightness) const {
  const double r = _w1Red / 255.0, g = _w1Green / 255.0, b = _w1Blue / 255.0;
  const double dMax = std::fmax(r, std::fmax(g, b));
  const double dMin = std::fmin(r, std::fmin(g, b));
  const double d = dMax - dMin;
  const double dL = (dMax + dMin) / 2.0;
  iLightness = iRound(dL * 100.0);
  if (d < D_EPSILON) {
    iHue = 0;
    iSaturation = 0;
    return;
  }
  const double dS = dL <= 0.5 ? d / (dMax + dMin) : d / (2.0 - dMax - dMin);
  iHue = iHueRound(dHue(r, g, b, dMax, d));
  iSaturation = iRound(dS * 100.0);
}

void Color::FromHsl(int32_t iHue, int32_t iSaturation, int32_t iLightness) {
  if (iHue < 0 || iHue > 359) iHue = 0;
  const double s = iClamp100(iSaturation) / 100.0;
  const double l = iClamp100(iLightness) / 100.0;
  if (s < D_EPSILON) {
    const uint8_t w = w1Byte(l * 255.0);
    *this = Color(w, w, w);
    return;
  }
  const double q = l < 0.5 ? l * (1.0 + s) : l + s - l * s;
  const double p = 2.0 * l - q;
  const double h = iHue / 360.0;
  _w1Red = w1Byte(dHslComponent(p, q, h + 1.0 / 3.0) * 255.0);
  _w1Green = w1Byte(dHslComponent(p, q, h) * 255.0);
  _w1Blue = w1Byte(dHslComponent(p, q, h - 1.0 / 3.0) * 255.0);
}

void Color::ToHsv(int32_t& iHue, int32_t& iSaturation, int32_t& iValue) const {
  const double r = _w1Red / 255.0, g = _w1Green / 255.0, b = _w1Blue / 255.0;
  const double dMax = std::fmax(r, std::fmax(g, b));
  const double dMin = std::fmin(r, std::fmin(g, b));
  const double d = dMax - dMin;
  iValue = iRound(dMax * 100.0);
  if (d < D_EPSILON) {
    iHue = 0;
    iSaturation = 0;
    return;
  }
  const double dS = dMax < D_EPSILON ? 0.0 : d / dMax;
  iHue = iHueRound(dHue(r, g, b, dMax, d));
  iSaturation = iRound(dS * 100.0);
}

void Color::FromHsv(int32_t iHue, int32_t iSaturation, int32_t iValue) {
  if (iHue < 0 || iHue > 359) iHue = 0;
  const double s = iClamp100(iSaturation) / 100.0;
  const double v = iClamp100(iValue) / 100.0;
  const int32_t i = static_cast<int32_t>(std::floor(iHue / 60.0)) % 6;
  const double f = iHue / 60.0 - i;
  const uint8_t V = w1Byte(v * 255.0);
  const uint8_t P = w1Byte((1.0 - s) * v * 255.0);
  const uint8_t Q = w1Byte((1.0 - f * s) * v * 255.0);
  const uint8_t T = w1Byte((1.0 - (1.0 - f) * s) * v * 255.0);
  switch (i) {
    case 0: *this = Color(V, T, P); break;
    case 1: *this = Color(Q, V, P); break;
    case 2: *this = Color(P, V, T); break;
    case 3: *this = Color(P, Q, V); break;
    case 4: *this = Color(T, P, V); break;
    default: *this = Color(V, P, Q); break;
  }
}

void Color::Xor(const Color& rOther) {
  _w1Red ^= rOther._w1Red;
  _w1Green ^= rOther._w1Green;
  _w1Blue ^= rOther._w1Blue;
}

void Color::InvertBlackWhite() {
  _w1Red = _w1Red < 128 ? 255 : 0;
  _w1Green = _w1Green < 128 ? 255 : 0;
  _w1Blue = _w1Blue < 128 ? 255 : 0;
}

bool Color::bAdjustToBackground(const Color& rBackground) {
  const int32_t iS = int32_t{rBackground._w1Red} + rBackground._w1Green + rBackground._w1Blue;
  const int32_t iD = std::abs(iS - (int32_t{_w1Red} + _w1Green + _w1Blue));
  if ((iD / 765.0) * (iS / 765.0 + 1.0) < 0.4) {
    InvertBlackWhite();
    return true;
  }
  return false;
}

void Color::ContrastBlackWhite(const Color& rOther) {
  int32_t iH, iS, iL;
  rOther.ToHsl(iH, iS, iL);
  *this = iL > 50 ? Color(0, 0, 0) : Color(255, 255, 255);
}

void Color::ContrastLightness(const Color& rOther) {
  int32_t iH, iS, iL;
  ToHsl(iH, iS, iL);
  int32_t iOtherH, iOtherS, iOtherL;
  rOther.ToHsl(iOtherH, iOtherS, iOtherL);
  if (std::abs(iL - iOtherL) >= 45) return;
  FromHsl(iH, iS, iOtherL <= 50 ? iOtherL + 45 : iOtherL - 45);
}

Color Color::sDistinctFrom(const Color& c, const Color& o) {
  int32_t iH, iS, iL;
  c.ToHsl(iH, iS, iL);
  int32_t iOtherH, iOtherS, iOtherL;
  o.ToHsl(iOtherH, iOtherS, iOtherL);
  int32_t iHueDiff = std::abs(iH - iOtherH);
  if (iHueDiff > 180) iHueDiff = 360 - iHueDiff;
  if (iHueDiff >= 20 || std::abs(iL - iOtherL) >= 20 || std::abs(iS - iOtherS) >= 50) return c;
  // The opposite hue of c on the colour circle.
  Color cResult;
  cResult.FromHsl((iH + 180) % 360, iS, iL);
  return cResult;
}

void Color::Dump(const char* pcTitle) const {
  DebugDumpBegin(pcTitle);
  DebugPrintf("# Color");
  DebugPrintf("Rgb = (%3d,%3d,%3d)", _w1Red, _w1Green, _w1Blue);
  DebugDumpEnd(pcTitle);
}

AStream& operator<<(AStream& s, const Color& c) {
  const char cOldSeparator = s.SetSeparator(',');
  const int32_t iOldWidth = s.SetWidth(3);
  const int32_t iOldAlign = s.SetAlignFlags(AStream::ALIGN_RIGHT);
  s << static_cast<uint16_t>(c.w1Red()) << static_cast<uint16_t>(c.w1Green());
  s.SetSeparator(cOldSeparator);
  s << static_cast<uint16_t>(c.w1Blue());
  s.SetWidth(iOldWidth);
  s.SetAlignFlags(iOldAlign);
  return s;
}

AStream& operator>>(AStream& s, Color& c) {
  uint16_t w2Red = 0, w2Green = 0, w2Blue = 0;
  const char cOldSeparator = s.SetSeparator(',');
  try {
    s >> w2Red >> w2Green;
  } catch (...) {
    s.SetSeparator(cOldSeparator);
    throw;
  }
  s.SetSeparator(cOldSeparator);
  s >> w2Blue;
  // A component of 256 or more is no colour: the file is damaged.
  if (c.Set(w2Red, w2Green, w2Blue) != 0) {
    rMsgStack().Push("Color", 262, "#s#", ErrFileReadIntRange.pcMsg());
    RaiseFileException(FILE_ERR_FORMAT);
  }
  return s;
}

BStream& operator<<(BStream& s, const Color& c) {
  s << c.w1Red() << c.w1Green() << c.w1Blue();
  return s;
}

BStream& operator>>(BStream& s, Color& c) {
  uint8_t w1Red = 0, w1Green = 0, w1Blue = 0;
  s >> w1Red >> w1Green >> w1Blue;
  c = Color(w1Red, w1Green, w1Blue);
  return s;
}
