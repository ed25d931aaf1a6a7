#include "kernel/cadkernel/geometry/XEdgeCurve2.h"

#include "kernel/cadkernel/geometry/XLStraight2.h"

XCLASS_DEFINE(XEdgeCurve2, "XEdgeCurve2", XGeoStraightSeg2, 1);

XEdgeCurve2::XEdgeCurve2(XLStraight2* pCarrier, XClass* pCls) : Loggable(LOG_ON), XGeoStraightSeg2(pCarrier, 0.0, 0.0, pCls) {
  double d0 = 0.0, d1 = 0.0;
  if (pCarrier) pCarrier->ParRange(d0, d1);
  RangeSet(pCarrier ? infinite_Arc : unknown_Arc, d0, d1);
}

XEdgeCurve2::XEdgeCurve2(const XEdgeCurve2& r) : Loggable(r), XGeoStraightSeg2(r) {}

XGeoCurveSeg2* XEdgeCurve2::pClone() const { return new XEdgeCurve2(*this); }
