// XGeoSplineSeg2: a segment on a spline carrier (XLSpline2).
//
// A spline segment made from points spans its whole carrier: limited_Arc for
// an open spline, periodic_Arc for a closed one, null_Arc for a spline that
// is only a point. The point edits (ModifyPoint, ModifyAdd) change the
// carrier (unshared first) and set the range to the whole carrier again.
//
// Joins: eJoinSpline joins the other segment's curve to this one's. Each of
// the two doubles is a carrier parameter on its own segment (where the user
// picked it); the end of each segment nearer to that parameter is the end
// that is joined. The other curve is moved so that the two ends meet, and
// the joined curve (starting with this segment's curve) becomes this
// segment's carrier, defined by its control points. The error out (also the
// result) is 0 when joined, or negative: JOIN_NO_OTHER (no other segment or
// this one itself), JOIN_CLOSED (a closed segment), JOIN_PLANE (the segments
// lie on different planes), JOIN_FAILED (the curves could not be joined).
//
// Stored form "XGeoSplineSeg2" version 1: the XGeoCurveSeg2 part only.
#pragma once

#include <cstdint>

#include "kernel/cadkernel/geometry/XGeoCurveSeg2.h"
#include "kernel/cadkernel/geometry/XLSpline2.h"
#include "kernel/syskernel/arithmetic/Array.h"

struct SISLCurve;

class XGeoSplineSeg2 : public XGeoCurveSeg2 {
  XCLASS_DECLARE(XGeoSplineSeg2, XGeoCurveSeg2)
 public:
  enum JoinError : int32_t {
    JOIN_DONE = 0,
    JOIN_NO_OTHER = -1,
    JOIN_CLOSED = -2,
    JOIN_PLANE = -3,
    JOIN_FAILED = -4,
  };

  // A new spline carrier on a copy of the plane through (piTypes given) or
  // on (piTypes null: control points) the points (XLSpline2), the segment
  // over all of it. eLog is the log mode of the segment.
  XGeoSplineSeg2(const XPlane* pPlane, const Position2* pPoints, const int32_t* piTypes, int32_t iCount,
                 int32_t iOrder = XLSpline2::I_ORDER_DEFAULT, int32_t bClosed = 0, int32_t iParam = 1,
                 XClass* pCls = ClassObj(), int32_t eLog = LOG_ON);
  // Interpolation through all points of the list, all positional.
  XGeoSplineSeg2(const XPlane* pPlane, const ArrPos2& rPoints, int32_t iOrder, int32_t bClosed,
                 XClass* pCls = ClassObj());
  // A spline approximating another segment within the tolerance (0 or below:
  // 1e-4), running from the source's start to its end (bFromStart set) or
  // the other way. Lines and polylines are taken exactly (order 2), splines
  // as their B-spline, circular and elliptic arcs by a cubic spline through
  // points within a tenth of the tolerance of them. A source without any
  // such form gives a point at its start (reported).
  XGeoSplineSeg2(const XPlane* pPlane, const XGeoCurveSeg2* pSource, int bFromStart, double dTolerance,
                 XClass* pCls = ClassObj(), int32_t eLog = LOG_ON);
  // A spline defined by the control points and knots of a 2D SISL curve.
  XGeoSplineSeg2(const XPlane* pPlane, const SISLCurve* pCurve, XClass* pCls = ClassObj());
  // A segment of the arc type over the range on the carrier (takes a use).
  XGeoSplineSeg2(XLSpline2* pCurve, int32_t eType, double dParStart, double dParEnd, XClass* pCls = ClassObj());
  // Shares the source's carrier.
  XGeoSplineSeg2(const XGeoSplineSeg2& r);
  XGeoSplineSeg2(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XGeoSplineSeg2(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XGeoSplineSeg2& operator=(const XGeoSplineSeg2& r);

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  XLSpline2* pSpline() const;
  XGeoCurveSeg2* pClone() const override;

  // True when the segment covers its whole carrier (limited_Arc over the
  // carrier's range of an open spline, a closed type on a closed one,
  // null_Arc on a point).
  bool bCoversCarrier() const;

  // ---- the SISL form (a new curve the caller frees; null when none)
  // The carrier's curve for a periodic segment, the curve opened at the
  // start for closed_Arc, else the carrier cut to the range.
  SISLCurve* pSislCurveGet() const;
  // A new segment that is this closed segment opened at its start (a copy
  // for an open one); the caller owns it.
  XGeoSplineSeg2* pOpenedCopy() const;

  // ---- point edits (logged; 0 done, 1 refused or nothing to change)
  // Extends the spline by the position before its first (bAtStart) or after
  // its last defining point; a position closer than the point tolerance to
  // that point is ignored (1). A segment that does not cover its carrier is
  // reported ("arc and curve do not coincide") and refused (1).
  int ModifyAdd(const Position2& sPos2, int bAtStart);
  // XLSpline2::ModifyPoint on the segment's own carrier.
  int ModifyPoint(const Position2& sPos2, int32_t iIndex, int32_t iKind = XLSpline2::POINT_KEEP,
                  int bMoveWhole = 0);
  // See the class comment. riError receives the result as well.
  int32_t eJoinSpline(const XGeoSplineSeg2* pOther, double dParThis, double dParOther, int32_t& riError);

  // ---- carrier queries
  bool eByIpn() const;
  int32_t iNum() const;
  Position2 sPos2Ctl(int32_t i) const;
  Position2 sPos2Ipn(int32_t i) const;
  int32_t iClosestVertex(const Position2& sPos2) const;
  int32_t iClosestSpan(const Position2& sPos2) const;

 private:
  struct NewCarrierTag {};
  XGeoSplineSeg2(NewCarrierTag, XLSpline2* pCurve, XClass* pCls, int32_t eLog);
  // The range over the whole carrier and the arc type that goes with it.
  void WholeRangeSet();
  static XLSpline2* pApproximation(const XPlane* pPlane, const XGeoCurveSeg2* pSource, int bFromStart,
                                   double dTolerance);
};
