// XEdgeCurve2: the edge curve of a whole straight carrier.
//
// Code that works on edges (segments) gets a bare carrier line through this
// wrapper: a segment that shares the carrier (taking a use of it) and runs
// over all of it (infinite_Arc), so it follows every change of the carrier.
// It is a helper object and has no stored form.
#pragma once

#include "kernel/cadkernel/geometry/XGeoStraightSeg2.h"

class XLStraight2;

class XEdgeCurve2 : public XGeoStraightSeg2 {
  XCLASS_DECLARE(XEdgeCurve2, XGeoStraightSeg2)
 public:
  // The whole carrier (null: a segment without one).
  explicit XEdgeCurve2(XLStraight2* pCarrier, XClass* pCls = ClassObj());
  XEdgeCurve2(const XEdgeCurve2& r);

  XGeoCurveSeg2* pClone() const override;
};
