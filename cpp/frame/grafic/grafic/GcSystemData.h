// The device side of a graphic context: device context, pen state, colours,
// the paint nesting and the dirty rectangle. The 2D and 3D contexts derive
// their own system data from it.
#pragma once

#include <cstdint>

#include "kernel/syskernel/system/Color.h"
#include "kernel/syskernel/system/Strg.h"
#include "platform/gdi/GdiTypes.h"

class GcTarget;

// Palette-relative device colour word 0x02BBGGRR of a colour.
inline uint32_t GcColorWord(const Color& c) {
  return 0x02000000u | (uint32_t(c.w1Blue()) << 16) | (uint32_t(c.w1Green()) << 8) | uint32_t(c.w1Red());
}

class GcSystemData {
 public:
  GcSystemData(GcTarget* pTarget, const Color& c1, const Color& c2, int32_t eIs3D);
  GcSystemData(const GcSystemData&) = delete;
  GcSystemData& operator=(const GcSystemData&) = delete;
  virtual ~GcSystemData();

  virtual void PenApply() {}
  virtual void RegionInvalidate() {}
  // Sets the raster operation on the device context (none: only stored).
  virtual void Rop2Apply(int32_t iRop2);
  virtual void DumpSystemData() const;

  // The pen colour for a draw mode: 0 the background, 2 colour XOR
  // background, others the colour; then PenApply.
  void DrawModeColors(uint32_t eMode);
  // Slot 0 sets the drawing colour, slot 1 the background colour.
  void ColorStore(const Color& c, int32_t iSlot);
  void RectExtend(int32_t x, int32_t y);
  void RegionExtendBox(double dX1, double dY1, double dZ1, double dX2, double dY2, double dZ2);

  GcTarget* pTarget() const { return _pTarget; }
  platform::gdi::HDC hDC() const { return _hDC; }

  // Fields the contexts read and set.
  GcTarget* _pTarget = nullptr;
  platform::gdi::HDC _hDC = nullptr;
  Strg _sFontName;
  int32_t _i4FontHeight = 0, _i4FontWidth = 0, _i4FontWeight = 0, _i4FontAngle = 0, _i4FontFlags = 0;
  uint32_t _iColor = 0, _iColorBg = 0, _iColorPen = 0, _iColorBrush = 0;
  int32_t _iRop2 = 13;  // copy pen
  int32_t _iLineWidth = 0;
  int32_t _iPenStyle = 0;
  int32_t _iDashIndex = 0;
  int32_t _iFillPattern = 0;
  double _dRegion[6] = {0, 0, 0, 0, 0, 0};
  int32_t _eRegionEmpty = 0;
  int32_t _iRectLeft = 0, _iRectTop = 0, _iRectRight = 0, _iRectBottom = 0;
  int32_t _eRectEmpty = 0;
  int32_t _iProjectionState = 0;
  int32_t _eLightsDirty = 1;
  int32_t _eListOpen = 0;
  int32_t _eNothingDrawn = 0;
  int16_t _w2PaintCount = 0;
  uint16_t _w2ListFlags = 0;
  float _fPolygonOffsetFactor = 0.0f, _fPolygonOffsetUnits = 0.0f;
  int32_t _eIs3D = 0;
};
