// The graphic context of 2D drawing windows and of print and plot output:
// the device primitives on the device context of its target.
#pragma once

#include "frame/grafic/grafic/GcGrafic.h"
#include "platform/gdi/GdiTypes.h"

class Gc2SystemData;

class Gc2Grafic : public GcGrafic {
 public:
  explicit Gc2Grafic(GcTarget* pTarget);
  ~Gc2Grafic() override;

  int GcCursorDraw() override;
  void GcFlush() override;
  void GcFrameDraw(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t iWidth, uint32_t iColor,
                   int32_t iPattern) override;
  int GcText(int32_t x, int32_t y, const char* pcText, uint32_t wFlags, uint32_t wAlign) override;
  int GcTextSpaced(int32_t x, int32_t y, const char* pcText, uint32_t wFlags, uint32_t wAlign,
                   const int32_t* piAdvances, int32_t iAdvanceCount) override;
  int GcTextExtent(const char* pcText, GcSize& rSize) override;
  int GcTextWide(int32_t x, int32_t y, const char* pcText, uint32_t wFlags, uint32_t wAlign, const int32_t* piAdvances,
                 int32_t iAdvanceCount) override;
  int GcTextExtentWide(const char* pcText, GcSize& rSize) override;
  int GcChar(int32_t x, int32_t y, char c) override;
  int GcMarker(int32_t x, int32_t y, int32_t iIndex, int32_t n) override;
  int GcPaletteSet(const Palette& rPalette) override;
  int GcFontSelect(const char* pcFace, int32_t iHeight, int32_t iWidth, int32_t iWeight, int32_t iAngle,
                   int32_t iFlags) override;
  int GcAttach(GcTarget* pTarget) override;
  int GcEndPaint() override;
  int GcClear(const Color* pColor) override;
  int GcPixel(int32_t x, int32_t y) override;
  int GcLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  int GcTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) override;
  int GcCircleArc(int32_t x, int32_t y, int32_t r, double dStart, double dEnd, int eFilled) override;
  int GcEllipseArc(int32_t x, int32_t y, int32_t rx, int32_t ry, double dStart, double dEnd, int eFilled) override;
  int GcPolyline(const GcPoint* pPoints, int32_t iCount) override;
  int GcPolygon(const GcPoint* pPoints, int32_t iCount) override;
  void* GcFillPatternSelect(int32_t iPattern) override;
  void GcFillPatternRestore(void* pPrevious) override;
  void Dump(const char* pcTitle) const override;

  // The number of points a polyline call hands to the device at most.
  static constexpr int32_t I_POLYLINE_BUFFER = 256;

 private:
  Gc2SystemData* pSys() const;
  // The device context: the plot context while plotting with the override.
  void* pDc(bool bAlwaysOverride = true) const;
  // Fills with the fill brush and no border.
  int FillPolygon(const GcPoint* pPoints, int32_t iCount);
  // Text alignment and colours for a text call; false in XOR mode.
  bool TextBegin(uint32_t wFlags, uint32_t wAlign, uint32_t (&aSaved)[4]);
  void TextEnd(const uint32_t (&aSaved)[4]);
  // The clip rectangle relative to the device context.
  platform::gdi::RECT ClipRectOnDevice() const;
};
