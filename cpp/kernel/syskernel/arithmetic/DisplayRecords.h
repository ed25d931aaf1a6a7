// Small value records of display settings, stored in model and settings
// files, each with a text form (text streams) and a binary form (binary
// streams):
// - DisplayModes: the display attributes of an element (colour, line width,
//   style, rank, visibility, pickability);
// - DisplaySwitch: which of these an element takes from itself (bit set) and
//   which from its layer (bit clear);
// - LightData: one light source (version 3);
// - SceneBackground: the background of a 3D view (version 3).
// The kernel only carries the style, rank and mode codes, the light's
// exponent and the background's factor; the display code interprets them.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/syskernel/arithmetic/Angle.h"
#include "kernel/syskernel/arithmetic/Matrix.h"
#include "kernel/syskernel/system/Color.h"

class AStream;
class BStream;
class Position3;
class Vector3;

class DisplayModes {
 public:
  // Line style codes (their meaning belongs to the display code).
  enum StyleType : int32_t {};

  // Style 0, rank 0, visible, pickable, width 0, palette colour 0.
  DisplayModes();
  DisplayModes(const Color& cColor, uint8_t w1Style, float fWidth, uint8_t w1Visible, uint8_t w1Pickable,
               uint8_t w1Rank);
  DisplayModes(const DisplayModes&) = default;
  DisplayModes& operator=(const DisplayModes& r);

  bool operator==(const DisplayModes& r) const;
  bool operator!=(const DisplayModes& r) const { return !(*this == r); }

  uint8_t _w1Style;
  uint8_t _w1Rank;
  uint8_t _w1Visible;
  uint8_t _w1Pickable;
  float _fWidth;
  Color _cColor;
};

// Text: colour, width, style, rank, visible, pickable, each followed by a
// line feed (the 8-bit fields as signed integers). Binary: colour, width,
// then the four 8-bit fields as sign-extended 4-byte integers.
AStream& operator<<(AStream& s, const DisplayModes& d);
AStream& operator>>(AStream& s, DisplayModes& d);
BStream& operator<<(BStream& s, const DisplayModes& d);
BStream& operator>>(BStream& s, DisplayModes& d);

class DisplaySwitch {
 public:
  // Bits of the mask (64 for the rank; 32 has no meaning).
  enum : uint32_t { COLOR = 1, STYLE = 2, WIDTH = 4, VISIBLE = 8, PICKABLE = 16, RANK = 64 };

  DisplaySwitch() = default;
  DisplaySwitch(bool bColor, bool bStyle, bool bWidth, bool bVisible, bool bPickable, bool bRank);
  DisplaySwitch(const DisplaySwitch&) = default;
  DisplaySwitch& operator=(const DisplaySwitch&) = default;
  bool operator==(const DisplaySwitch& r) const { return _w4Mask == r._w4Mask; }
  bool operator!=(const DisplaySwitch& r) const { return _w4Mask != r._w4Mask; }

  // Each attribute from the own record when its bit is set, else from the
  // layer's; visible and pickable become 0 or 1.
  DisplayModes Merge(const DisplayModes& rOwn, const DisplayModes& rLayer) const;

  uint32_t _w4Mask = 0;
};

AStream& operator<<(AStream& s, const DisplaySwitch& d);
AStream& operator>>(AStream& s, DisplaySwitch& d);
BStream& operator<<(BStream& s, const DisplaySwitch& d);
BStream& operator>>(BStream& s, DisplaySwitch& d);

class LightData {
 public:
  static constexpr uint16_t W2_VERSION = 3;

  // Switched off, white colours, attenuation (1, 0, 0), unit placement,
  // position (0, 0, 1, 0), direction (0, 0, -1), exponent 0, cut-off 180,
  // intensity 1.
  LightData();
  LightData(const LightData&) = default;
  LightData& operator=(const LightData&) = default;

  // The three kinds of light.
  static LightData Directional();  // position (0, 0, 1), w = 0
  static LightData Positional();   // position at the origin, w = 1, cut-off 180
  static LightData Spot();         // origin, w = 1, direction (0, 0, -1), cut-off 45

  // The position as a direction (w = 0). Each component is converted to
  // float with the range-tested conversion (boost::numeric::positive_overflow,
  // negative_overflow); on an overflow nothing is stored.
  void SetPositionDirection(const Vector3& v);
  // The position of a point or spot light (w = 1).
  void SetPositionPoint(const Position3& p);
  // The spot direction.
  void SetSpotDirection(const Vector3& v);

  bool operator==(const LightData& r) const;
  bool operator!=(const LightData& r) const { return !(*this == r); }

  uint8_t _bActive;
  uint8_t _bCameraLight;
  uint8_t _bVisible;
  uint8_t _bShadowCaster;
  Color _cAmbient;
  Color _cDiffuse;
  Color _cSpecular;
  float _afAttenuation[3];  // constant, linear, quadratic
  Matrix3 _mPlacement;
  float _afPosition[4];  // x, y, z, w (w = 0: a direction)
  float _afDirection[3];
  float _fExponent;
  Angle _aCutOff;  // degrees; 180: no spot
  float _fIntensity;
};

// Version 3 written; versions 1 and 2 read (1: without shadow caster and
// intensity; 2: the intensity read is replaced by 1).
AStream& operator<<(AStream& s, const LightData& l);
AStream& operator>>(AStream& s, LightData& l);
BStream& operator<<(BStream& s, const LightData& l);
BStream& operator>>(BStream& s, LightData& l);

class SceneBackground {
 public:
  static constexpr uint16_t W2_VERSION = 3;

  SceneBackground();
  SceneBackground(const SceneBackground&) = default;
  SceneBackground& operator=(const SceneBackground& r);

  // n > 1: the steps become n and the colour table is stale.
  void SetSteps(int32_t n);

  Color _cFirst;
  Color _cSecond;
  float _fFactor;
  int32_t _iSteps;  // at least 2
  int32_t _iMode;
  int32_t _iUse;
  std::vector<Color> _vColorTable;  // derived from the settings, never stored
  int32_t _iStale;                  // 1: the colour table must be derived anew
};

// Version 3 written; versions 1 and 2 read.
AStream& operator<<(AStream& s, const SceneBackground& b);
AStream& operator>>(AStream& s, SceneBackground& b);
BStream& operator<<(BStream& s, const SceneBackground& b);
BStream& operator>>(BStream& s, SceneBackground& b);
