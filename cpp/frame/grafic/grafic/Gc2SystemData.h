// The device side of a 2D graphic context: the pen, brush, font and logical
// palette of its device context, built from the context's current attributes,
// and the 16 fill-pattern bitmaps shared by all 2D contexts.
#pragma once

#include "frame/grafic/grafic/GcSystemData.h"

class Palette;

class Gc2SystemData : public GcSystemData {
 public:
  Gc2SystemData(GcTarget* pTarget, const Color& c1, const Color& c2);
  ~Gc2SystemData() override;

  void PenApply() override;
  void Rop2Apply(int32_t iRop2) override;
  void DumpSystemData() const override;

  // Selects the brush of the colour and pattern (made when it differs from
  // the current one) and returns the object selected before, or null.
  platform::gdi::HGDIOBJ BrushSelect(uint32_t iColor, int32_t iPattern);
  bool ObjectRestore(platform::gdi::HGDIOBJ hObject);
  void FontSelect(const char* pcFace, int32_t iHeight, int32_t iWidth, int32_t iWeight, int32_t iAngle,
                  int32_t iFlags);
  void PaletteRealize(const Palette& rPalette);

  platform::gdi::HFONT hFont() const { return _hFont; }
  platform::gdi::HPALETTE hPalette() const { return _hPalette; }
  platform::gdi::HBRUSH hBrush() const { return _hBrush; }

  // The shared fill patterns (tests).
  static int32_t iPatternCount();
  static int32_t iInstanceCount();
  // The 16 x 16 one-bit rows of a fill pattern (16 bits each, leftmost pixel
  // in the highest bit).
  static void PatternRows(int32_t iPattern, uint16_t (&aw2Rows)[16]);

 private:
  platform::gdi::HBRUSH _hBrush = nullptr;
  platform::gdi::HPEN _hPen = nullptr;
  platform::gdi::HPALETTE _hPalette = nullptr;
  platform::gdi::HFONT _hFont = nullptr;
};
