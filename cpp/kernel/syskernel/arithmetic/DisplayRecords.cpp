#include "kernel/syskernel/arithmetic/DisplayRecords.h"

#include <boost/numeric/conversion/cast.hpp>

#include "kernel/syskernel/arithmetic/Vector3.h"
#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/BStream.h"

// ---------------------------------------------------------------- DisplayModes

DisplayModes::DisplayModes() : DisplayModes(Color(0), 0, 0.0f, 1, 1, 0) {}

DisplayModes::DisplayModes(const Color& cColor, uint8_t w1Style, float fWidth, uint8_t w1Visible, uint8_t w1Pickable,
                           uint8_t w1Rank)
    : _w1Style(w1Style), _w1Rank(w1Rank), _w1Visible(w1Visible), _w1Pickable(w1Pickable), _fWidth(fWidth), _cColor(cColor) {}

DisplayModes& DisplayModes::operator=(const DisplayModes& r) {
  if (*this == r) return *this;
  _w1Style = r._w1Style;
  _w1Rank = r._w1Rank;
  _w1Visible = r._w1Visible;
  _w1Pickable = r._w1Pickable;
  _fWidth = r._fWidth;
  _cColor = r._cColor;
  return *this;
}

bool DisplayModes::operator==(const DisplayModes& r) const {
  return _cColor == r._cColor && _fWidth == r._fWidth && _w1Style == r._w1Style && _w1Rank == r._w1Rank &&
         _w1Visible == r._w1Visible && _w1Pickable == r._w1Pickable;
}

namespace {

// The 8-bit fields are written as signed values.
int32_t iSigned(uint8_t w) { return static_cast<int8_t>(w); }

// An 8-bit field read as a 16-bit integer and truncated.
template <class Stream>
uint8_t w1Read16(Stream& s) {
  int16_t i = 0;
  s >> i;
  return static_cast<uint8_t>(i);
}

}  // namespace

AStream& operator<<(AStream& s, const DisplayModes& d) {
  s << d._cColor << NewLine << d._fWidth << NewLine;
  s << iSigned(d._w1Style) << NewLine << iSigned(d._w1Rank) << NewLine;
  s << iSigned(d._w1Visible) << NewLine << iSigned(d._w1Pickable) << NewLine;
  return s;
}

// Records are read into a copy, so that a damaged one leaves the record as
// it was.
AStream& operator>>(AStream& s, DisplayModes& d) {
  DisplayModes t(d);
  s >> t._cColor >> t._fWidth;
  t._w1Style = w1Read16(s);
  t._w1Rank = w1Read16(s);
  t._w1Visible = w1Read16(s);
  t._w1Pickable = w1Read16(s);
  d = t;
  return s;
}

BStream& operator<<(BStream& s, const DisplayModes& d) {
  s << d._cColor << d._fWidth;
  s << iSigned(d._w1Style) << iSigned(d._w1Rank) << iSigned(d._w1Visible) << iSigned(d._w1Pickable);
  return s;
}

BStream& operator>>(BStream& s, DisplayModes& d) {
  DisplayModes t(d);
  s >> t._cColor >> t._fWidth;
  t._w1Style = w1Read16(s);
  t._w1Rank = w1Read16(s);
  t._w1Visible = w1Read16(s);
  t._w1Pickable = w1Read16(s);
  d = t;
  return s;
}

// ---------------------------------------------------------------- DisplaySwitch

DisplaySwitch::DisplaySwitch(bool bColor, bool bStyle, bool bWidth, bool bVisible, bool bPickable, bool bRank)
    : _w4Mask((bColor ? COLOR : 0u) | (bStyle ? STYLE : 0u) | (bWidth ? WIDTH : 0u) | (bVisible ? VISIBLE : 0u) |
              (bPickable ? PICKABLE : 0u) | (bRank ? RANK : 0u)) {}

DisplayModes DisplaySwitch::Merge(const DisplayModes& rOwn, const DisplayModes& rLayer) const {
  auto rPick = [this, &rOwn, &rLayer](uint32_t wBit) -> const DisplayModes& {
    return (_w4Mask & wBit) ? rOwn : rLayer;
  };
  DisplayModes d;
  d._cColor = rPick(COLOR)._cColor;
  d._w1Style = rPick(STYLE)._w1Style;
  d._fWidth = rPick(WIDTH)._fWidth;
  d._w1Visible = rPick(VISIBLE)._w1Visible ? 1 : 0;
  d._w1Pickable = rPick(PICKABLE)._w1Pickable ? 1 : 0;
  d._w1Rank = rPick(RANK)._w1Rank;
  return d;
}

AStream& operator<<(AStream& s, const DisplaySwitch& d) {
  s << d._w4Mask << NewLine;
  return s;
}

AStream& operator>>(AStream& s, DisplaySwitch& d) {
  s >> d._w4Mask;
  return s;
}

BStream& operator<<(BStream& s, const DisplaySwitch& d) {
  s << d._w4Mask;
  return s;
}

BStream& operator>>(BStream& s, DisplaySwitch& d) {
  s >> d._w4Mask;
  return s;
}

// ---------------------------------------------------------------- LightData

LightData::LightData()
    : _bActive(0),
      _bCameraLight(0),
      _bVisible(0),
      _bShadowCaster(0),
      _cAmbient(255, 255, 255),
      _cDiffuse(255, 255, 255),
      _cSpecular(255, 255, 255),
      _afAttenuation{1.0f, 0.0f, 0.0f},
      _mPlacement(),
      _afPosition{0.0f, 0.0f, 1.0f, 0.0f},
      _afDirection{0.0f, 0.0f, -1.0f},
      _fExponent(0.0f),
      _aCutOff(180.0),
      _fIntensity(1.0f) {}

LightData LightData::Directional() {
  LightData l;
  l.SetPositionDirection(Vector3(0.0, 0.0, 1.0));
  return l;
}

LightData LightData::Positional() {
  LightData l;
  l.SetPositionPoint(Position3(0.0, 0.0, 0.0));
  l._aCutOff = Angle(180.0);
  return l;
}

LightData LightData::Spot() {
  LightData l;
  l.SetPositionPoint(Position3(0.0, 0.0, 0.0));
  l.SetSpotDirection(Vector3(0.0, 0.0, -1.0));
  l._aCutOff = Angle(45.0);
  return l;
}

namespace {

// Three doubles as floats; throws on a value outside the float range before
// anything is stored.
void ToFloats(double dX, double dY, double dZ, float* pf) {
  const float fX = boost::numeric_cast<float>(dX);
  const float fY = boost::numeric_cast<float>(dY);
  const float fZ = boost::numeric_cast<float>(dZ);
  pf[0] = fX;
  pf[1] = fY;
  pf[2] = fZ;
}

}  // namespace

void LightData::SetPositionDirection(const Vector3& v) {
  ToFloats(v.x, v.y, v.z, _afPosition);
  _afPosition[3] = 0.0f;
}

void LightData::SetPositionPoint(const Position3& p) {
  ToFloats(p.x, p.y, p.z, _afPosition);
  _afPosition[3] = 1.0f;
}

void LightData::SetSpotDirection(const Vector3& v) { ToFloats(v.x, v.y, v.z, _afDirection); }

bool LightData::operator==(const LightData& r) const {
  for (int i = 0; i < 3; ++i) {
    if (_afAttenuation[i] != r._afAttenuation[i] || _afDirection[i] != r._afDirection[i]) return false;
  }
  for (int i = 0; i < 4; ++i) {
    if (_afPosition[i] != r._afPosition[i]) return false;
  }
  return _bActive == r._bActive && _bCameraLight == r._bCameraLight && _bVisible == r._bVisible &&
         _bShadowCaster == r._bShadowCaster && _cAmbient == r._cAmbient && _cDiffuse == r._cDiffuse &&
         _cSpecular == r._cSpecular && _mPlacement == r._mPlacement && _fExponent == r._fExponent &&
         _aCutOff == r._aCutOff && _fIntensity == r._fIntensity;
}

namespace {

XBOOL eBool(uint8_t b) { return b ? TRUE : FALSE; }

// The items of a light after the version, in stored order; the text form
// ends every item with a line feed.
template <class Stream, class End>
void WriteLight(Stream& s, const LightData& l, End end) {
  s << LightData::W2_VERSION;
  end();
  s << eBool(l._bActive);
  end();
  s << eBool(l._bCameraLight);
  end();
  s << eBool(l._bVisible);
  end();
  s << l._mPlacement;
  end();
  s << l._fExponent;
  end();
  s << l._aCutOff;
  end();
  for (const Color* p : {&l._cAmbient, &l._cDiffuse, &l._cSpecular}) {
    s << *p;
    end();
  }
  for (float f : l._afAttenuation) {
    s << f;
    end();
  }
  for (float f : l._afPosition) {
    s << f;
    end();
  }
  for (float f : l._afDirection) {
    s << f;
    end();
  }
  s << eBool(l._bShadowCaster);
  end();
  s << l._fIntensity;
  end();
}

template <class Stream>
void ReadLight(Stream& s, LightData& l) {
  uint16_t w2Version = 0;
  s >> w2Version;
  XBOOL e = FALSE;
  s >> e;
  l._bActive = e ? 1 : 0;
  s >> e;
  l._bCameraLight = e ? 1 : 0;
  s >> e;
  l._bVisible = e ? 1 : 0;
  s >> l._mPlacement >> l._fExponent >> l._aCutOff;
  s >> l._cAmbient >> l._cDiffuse >> l._cSpecular;
  for (float& f : l._afAttenuation) s >> f;
  for (float& f : l._afPosition) s >> f;
  for (float& f : l._afDirection) s >> f;
  if (w2Version <= 1) return;
  s >> e;
  l._bShadowCaster = e ? 1 : 0;
  s >> l._fIntensity;
  if (w2Version == 2) l._fIntensity = 1.0f;
}

}  // namespace

AStream& operator<<(AStream& s, const LightData& l) {
  WriteLight(s, l, [&s] { s << NewLine; });
  return s;
}

AStream& operator>>(AStream& s, LightData& l) {
  LightData t(l);
  ReadLight(s, t);
  l = t;
  return s;
}

BStream& operator<<(BStream& s, const LightData& l) {
  WriteLight(s, l, [] {});
  return s;
}

BStream& operator>>(BStream& s, LightData& l) {
  LightData t(l);
  ReadLight(s, t);
  l = t;
  return s;
}

// ---------------------------------------------------------------- SceneBackground

SceneBackground::SceneBackground()
    : _cFirst(255, 255, 255), _cSecond(159, 159, 255), _fFactor(1.0f), _iSteps(10), _iMode(3), _iUse(0), _iStale(1) {}

SceneBackground& SceneBackground::operator=(const SceneBackground& r) {
  if (this == &r) return *this;
  _cFirst = r._cFirst;
  _cSecond = r._cSecond;
  _fFactor = r._fFactor;
  _iSteps = r._iSteps;
  _iMode = r._iMode;
  _iUse = r._iUse;
  _vColorTable = r._vColorTable;
  _iStale = r._iStale;
  return *this;
}

void SceneBackground::SetSteps(int32_t n) {
  if (n <= 1) return;
  _iSteps = n;
  _iStale = 1;
}

namespace {

template <class Stream>
void ReadBackground(Stream& s, SceneBackground& b) {
  uint16_t w2Version = 0;
  s >> w2Version >> b._cFirst >> b._cSecond;
  if (w2Version > 2) {
    s >> b._fFactor;
  } else {
    b._fFactor = 1.0f;
  }
  s >> b._iSteps;
  if (w2Version > 1) {
    s >> b._iUse;
  } else {
    XBOOL e = FALSE;
    s >> e;
    b._iUse = e ? 1 : 0;
  }
  s >> b._iMode;
  b._vColorTable.clear();
  b._iStale = 1;
  if (b._iSteps < 2) b._iSteps = 5;
}

}  // namespace

AStream& operator<<(AStream& s, const SceneBackground& b) {
  s << SceneBackground::W2_VERSION << NewLine << b._cFirst << NewLine << b._cSecond << NewLine;
  s << b._fFactor << NewLine << b._iSteps << NewLine << b._iUse << NewLine << b._iMode << NewLine;
  return s;
}

AStream& operator>>(AStream& s, SceneBackground& b) {
  SceneBackground t(b);
  ReadBackground(s, t);
  b = t;
  return s;
}

BStream& operator<<(BStream& s, const SceneBackground& b) {
  s << SceneBackground::W2_VERSION << b._cFirst << b._cSecond << b._fFactor << b._iSteps << b._iUse << b._iMode;
  return s;
}

BStream& operator>>(BStream& s, SceneBackground& b) {
  SceneBackground t(b);
  ReadBackground(s, t);
  b = t;
  return s;
}
