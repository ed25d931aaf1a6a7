#include "frame/grafic/grafic/GcSystemData.h"

#include <algorithm>

#include "frame/grafic/grafic/GcTarget.h"
#include "kernel/syskernel/system/DebugPrint.h"

GcSystemData::GcSystemData(GcTarget* pTarget, const Color& c1, const Color& c2, int32_t eIs3D)
    : _pTarget(pTarget), _hDC(pTarget ? pTarget->hDC() : nullptr), _eIs3D(eIs3D) {
  _iColorBg = GcColorWord(c1);
  _iColor = _iColorPen = GcColorWord(c2);
}

GcSystemData::~GcSystemData() = default;

void GcSystemData::Rop2Apply(int32_t iRop2) { _iRop2 = iRop2; }

void GcSystemData::DumpSystemData() const {
  DebugPrintf("_sRect.left        = '%i'", _iRectLeft);
  DebugPrintf("_sRect.right       = '%i'", _iRectRight);
  DebugPrintf("_sRect.top         = '%i'", _iRectTop);
  DebugPrintf("_sRect.bottom      = '%i'", _iRectBottom);
}

void GcSystemData::DrawModeColors(uint32_t eMode) {
  if (eMode == 0)
    _iColorPen = _iColorBg;
  else if (eMode == 2)
    _iColorPen = 0x02000000u | ((_iColor ^ _iColorBg) & 0x00FFFFFFu);
  else
    _iColorPen = _iColor;
  PenApply();
}

void GcSystemData::ColorStore(const Color& c, int32_t iSlot) {
  if (iSlot == 0)
    _iColor = GcColorWord(c);
  else if (iSlot == 1)
    _iColorBg = GcColorWord(c);
}

void GcSystemData::RectExtend(int32_t x, int32_t y) {
  if (_eRectEmpty) {
    _iRectLeft = _iRectRight = x;
    _iRectTop = _iRectBottom = y;
    _eRectEmpty = 0;
    return;
  }
  _iRectLeft = std::min(_iRectLeft, x);
  _iRectRight = std::max(_iRectRight, x);
  _iRectTop = std::min(_iRectTop, y);
  _iRectBottom = std::max(_iRectBottom, y);
}

void GcSystemData::RegionExtendBox(double dX1, double dY1, double dZ1, double dX2, double dY2, double dZ2) {
  const double ad[2][3] = {{dX1, dY1, dZ1}, {dX2, dY2, dZ2}};
  for (int i = 0; i < 8; ++i) {
    const double p[3] = {ad[i & 1][0], ad[(i >> 1) & 1][1], ad[(i >> 2) & 1][2]};
    for (int k = 0; k < 3; ++k) {
      if (_eRegionEmpty) {
        _dRegion[k] = _dRegion[k + 3] = p[k];
      } else {
        _dRegion[k] = std::min(_dRegion[k], p[k]);
        _dRegion[k + 3] = std::max(_dRegion[k + 3], p[k]);
      }
    }
    _eRegionEmpty = 0;
  }
}
