// Color: the program's colour value, red, green and blue as bytes, with a
// fixed 16-colour palette, text and binary stream forms, conversions to and
// from HSL and HSV, and helpers that keep a colour readable beside another.
// A plain value without virtual operations.
#pragma once

#include <cstdint>

class AStream;
class BStream;

class Color {
 public:
  // Number of palette colours.
  static constexpr int32_t I_PALETTE_SIZE = 16;

  // Black.
  constexpr Color() = default;
  constexpr Color(uint8_t w1Red, uint8_t w1Green, uint8_t w1Blue) : _w1Red(w1Red), _w1Green(w1Green), _w1Blue(w1Blue) {}
  // The colour of a palette index; an index outside 0..15 gives black.
  explicit Color(int32_t iIndex) { SetIndex(iIndex); }
  constexpr Color(const Color&) = default;
  constexpr Color& operator=(const Color&) = default;

  uint8_t w1Red() const { return _w1Red; }
  uint8_t w1Green() const { return _w1Green; }
  uint8_t w1Blue() const { return _w1Blue; }
  void SetRed(uint8_t w) { _w1Red = w; }
  void SetGreen(uint8_t w) { _w1Green = w; }
  void SetBlue(uint8_t w) { _w1Blue = w; }

  // 1 and no change when any value is 256 or more, else 0.
  int32_t Set(uint16_t w2Red, uint16_t w2Green, uint16_t w2Blue);
  // Components as fractions 0..1: each x 255 + 0.5 (single precision) is
  // converted to 16 bits with the range-tested conversion (blue first, then
  // green, then red): -1 or less throws boost::numeric::negative_overflow,
  // 65536 or more boost::numeric::positive_overflow. 1 and no change when a
  // converted value is 256 or more, else 0.
  int32_t SetFloat(float fRed, float fGreen, float fBlue);
  // The palette colour; an index outside 0..15 sets black and gives 1.
  int32_t SetIndex(int32_t iIndex);
  // The palette index of exactly this colour, or -1.
  int32_t iIndex() const;
  // The palette index of the nearest colour (squared distance; the lower
  // index on equal distances).
  int32_t iNearestIndex() const;

  bool operator==(const Color& r) const { return _w1Red == r._w1Red && _w1Green == r._w1Green && _w1Blue == r._w1Blue; }
  bool operator!=(const Color& r) const { return !(*this == r); }

  // Hue 0..359 degrees; saturation, lightness and value 0..100 percent.
  void ToHsl(int32_t& iHue, int32_t& iSaturation, int32_t& iLightness) const;
  void FromHsl(int32_t iHue, int32_t iSaturation, int32_t iLightness);
  void ToHsv(int32_t& iHue, int32_t& iSaturation, int32_t& iValue) const;
  void FromHsv(int32_t iHue, int32_t iSaturation, int32_t iValue);

  // Each byte combined with the other's by exclusive or.
  void Xor(const Color& rOther);
  // Each component becomes 255 when below 128, else 0.
  void InvertBlackWhite();
  // Inverts to black/white when the colour is hard to see on the background;
  // true when it did.
  bool bAdjustToBackground(const Color& rBackground);
  // Black when the other colour is light (HSL lightness above 50), else white.
  void ContrastBlackWhite(const Color& rOther);
  // Moves the lightness 45 away from the other's when the two are closer
  // than 45.
  void ContrastLightness(const Color& rOther);
  // c unchanged unless it is close to o in hue, lightness and saturation;
  // then c with the opposite hue.
  static Color sDistinctFrom(const Color& c, const Color& o);

  void Dump(const char* pcTitle = nullptr) const;

 private:
  uint8_t _w1Red = 0;
  uint8_t _w1Green = 0;
  uint8_t _w1Blue = 0;
};

static_assert(sizeof(Color) == 3, "Color is three bytes");

// Text form "r,g,b", each right-aligned in width 3; blue followed by the
// stream's separator.
AStream& operator<<(AStream& s, const Color& c);
// Reads "r,g,b"; a component of 256 or more is a damaged file: it pushes
// ErrFileReadIntRange and raises the file exception (detail 5), the colour
// unchanged.
AStream& operator>>(AStream& s, Color& c);
// Three values through the binary stream's 8-bit operation (12 bytes).
BStream& operator<<(BStream& s, const Color& c);
BStream& operator>>(BStream& s, Color& c);
