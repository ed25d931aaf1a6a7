// Palettes: indexed colour tables with the built-in tables of 16 and 256
// colours, nearest-colour lookup and whole-table adjustments.
#pragma once

#include <cstdint>

#include "kernel/syskernel/system/Color.h"

class Palette {
 public:
  // Kind 0: the 16 standard colours; 1: the first 256-colour table; 2: the
  // second 256-colour table (ramps); any other kind: empty.
  explicit Palette(int32_t eKind);
  Palette() = default;
  Palette(const Palette& r);
  Palette& operator=(const Palette& r);
  virtual ~Palette();

  // Results: 0 done, 1 refused or nothing to do.
  virtual int ColorsSet(uint32_t iCount, const Color* pColors);
  virtual int ColorSet(uint32_t iIndex, const Color& c);
  virtual int Invert();
  virtual int Grey();
  virtual int Brightness(double dFactor);
  virtual int Contrast(double dFactor);
  virtual int Clamp(uint8_t w1Low, uint8_t w1High);
  virtual int Init16();
  virtual int Init256();
  virtual int Init256Ramps();
  // n is clamped to 1 ... 256.
  virtual int InitGrey(uint32_t n);
  virtual int IndicesOf(const Palette& rOther, uint32_t iCount, int32_t* piOut) const;
  virtual int32_t iNearestIndex(uint8_t w1Red, uint8_t w1Green, uint8_t w1Blue) const;
  virtual int32_t iNearestColor(const Color& c) const;
  virtual int Reserve(uint32_t n);

  uint32_t iCount() const { return _iCount; }
  uint32_t iCapacity() const { return _iCapacity; }
  int32_t eInverted() const { return _eInverted; }
  // The colour of an index; black beyond the count.
  Color sColor(uint32_t i) const { return i < _iCount ? _pColors[i] : Color(); }

 private:
  int32_t _eInverted = 0;
  uint32_t _iCount = 0;
  uint32_t _iCapacity = 0;
  Color* _pColors = nullptr;
};
