// XLSpline2: the spline carrier, a 2D B-spline curve on a plane.
//
// A spline is defined in one of two ways:
// - by interpolation points: each point carries a condition (1 the curve
//   passes through it, 13 it is the start of a tangent to the next point,
//   14 the end of a tangent from the prior point; SISL's point types) and the
//   curve is the spline library's interpolant of the given order through
//   them, parametrised by chord length from 0;
// - by control points: the points are the B-spline's vertices, with uniform
//   knots (clamped at the ends of an open spline).
// The closed switch makes the spline periodic. The fourth integer of the
// point constructor names the parametrisation: 1 (chord length) is the only
// one; it is kept and stored as given.
//
// The B-spline itself (order, vertex count, knots, 2D vertices, open or
// periodic) is kept with the definition; evaluation, closest points, length
// and the SISL forms use it. Points that cannot be interpolated (too few, or
// positions repeated in a row) are reported; the spline then interpolates
// the positions that remain after dropping the repeats, and with fewer than
// two distinct positions it is a point (arc type null_Arc).
//
// Every change logs the carrier first; the arrays travel through the
// owned-content hooks of the undo images.
//
// Stored form "XLSpline2" version 1 (docs/stored-forms/splines-polylines.md).
#pragma once

#include <cstdint>

#include "kernel/cadkernel/geometry/GeoHeapArray.h"
#include "kernel/cadkernel/geometry/XLCurve2.h"
#include "kernel/syskernel/arithmetic/Array.h"

struct SISLCurve;
class Transform2;

class XLSpline2 : public XLCurve2 {
  XCLASS_DECLARE(XLSpline2, XLCurve2)
 public:
  // Interpolation conditions (SISL's point types).
  enum PointKind : int32_t {
    POINT_KEEP = 0,           // point changes: the point keeps its condition
    POINT_POSITION = 1,       // the curve passes through the point
    POINT_TANGENT_START = 13,  // start of a tangent to the next point
    POINT_TANGENT_END = 14,    // end of a tangent from the prior point
  };
  static constexpr int32_t I_ORDER_DEFAULT = 4;
  // Two points closer than this count as one (ModifyAdd, closed ends).
  static double dPointTolerance();

  // The spline through (piTypes given) or on (piTypes null: control points)
  // the first iCount points. An order outside 2..12 is reported and 4 is
  // used; bClosed 1 makes a periodic spline. Logging on.
  XLSpline2(const XPlane* pPlane, const Position2* pPoints, const int32_t* piTypes, int32_t iCount, int32_t iOrder,
            int32_t bClosed, int32_t iParam, XClass* pCls = ClassObj());
  // Interpolation through all points of the array, all positional.
  XLSpline2(const XPlane* pPlane, const ArrPos2& rPoints, int32_t iOrder, int32_t bClosed,
            XClass* pCls = ClassObj());
  // A spline defined by the control points and knots of a 2D non-rational
  // SISL curve (copied); an unusable curve gives a point at the origin
  // (reported).
  XLSpline2(const XPlane* pPlane, const SISLCurve* pCurve, XClass* pCls = ClassObj());
  XLSpline2(const XLSpline2& r);
  XLSpline2(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XLSpline2(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  ~XLSpline2() override;
  XLSpline2& operator=(const XLSpline2& r);

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  // Same class, same order and number of vertices, identical knots and
  // vertices (and the XLCurve2 part).
  int IsEqual(const XObject* pOther) const override;

  // ---- owned content
  uint32_t w4ImageOwnedSize() const override;
  void ImageOwnedSave(LogImageWriter& rWriter) const override;
  void ImageOwnedRelease() override;
  void ImageOwnedRestore(LogImageReader& rReader) override;

  // ---- XLCurve2
  Position2 sPos2At(double dPar) const override;
  Vector2 sVec2Deriv1At(double dPar) const override;
  Vector2 sVec2Deriv2At(double dPar) const override;
  void ParRange(double& rdStart, double& rdEnd) const override;
  // The length of the parameter range of a closed spline, else 0.
  double dPeriod() const override;
  int32_t eArcType() const override;
  bool bClosestPar(const Position2& sPos2, double& rdPar) const override;
  double dLength(double dPar0, double dPar1) const override;
  Box2 sBox2(double dPar0, double dPar1) const override;
  // Maps the definition points and the B-spline's vertices as positions
  // (the image of a B-spline is the B-spline of the mapped vertices).
  int eTransform(const Transform2& rTransform, double& rdParShift) override;
  XLCurve2* pClone() const override;

  // ---- definition
  bool eByIpn() const { return _bByIpn != 0; }
  bool bClosedSpline() const { return _bClosed != 0; }
  int32_t iOrderRequested() const { return _iOrder; }
  int32_t iParam() const { return _iParam; }
  // Number of defining points (interpolation points or control points).
  int32_t iPointCount() const { return static_cast<int32_t>(_aPoints.w4Count()); }
  int32_t iNum() const { return iPointCount(); }
  // Defining point i (the origin for an index out of range).
  void sPointGet(Position2& rOut, int32_t i) const;
  Position2 sPointGet(int32_t i) const;
  // Condition of interpolation point i (POINT_POSITION for control points).
  int32_t iPointKind(int32_t i) const;
  // Control points of the B-spline: iControlCount of them (the vertices of
  // an open spline; of a periodic one those not repeated at its end).
  int32_t iControlCount() const;
  Position2 sPos2Ctl(int32_t i) const;
  // Interpolation point i; on a spline defined by control points, the curve
  // point at the Greville parameter of control point i.
  Position2 sPos2Ipn(int32_t i) const;

  // ---- the B-spline
  int32_t iK() const { return _iK; }
  int32_t iN() const { return _iN; }
  // SISL's open flag: 1 open, -1 periodic (0 closed).
  int32_t iOpen() const { return _iOpen; }
  const double* pdKnots() const { return _aKnots.pData(); }
  const double* pdCoef() const { return _aCoef.pData(); }
  // A new SISL curve of the whole spline (the caller frees it); null when
  // none can be made.
  SISLCurve* pSislCurveGet() const;
  // A new SISL curve of the part between two parameters (SISLInterface::SISLCut).
  SISLCurve* pSislCut(double dPar0, double dPar1) const;

  // ---- changes (logged; 0 done, 1 refused or nothing to change)
  // Moves defining point i to the position. iKind 1, 13 or 14 gives an
  // interpolation point that condition (0 keeps it); with bMoveWhole the
  // whole spline is moved by the point's displacement instead.
  int ModifyPoint(const Position2& sPos2, int32_t iIndex, int32_t iKind = POINT_KEEP, int bMoveWhole = 0);
  // Adds the position as a new first (bAtStart) or last defining point; a
  // position closer than the point tolerance to that end point is ignored.
  int ModifyAdd(const Position2& sPos2, int bAtStart);
  // Replaces the whole definition.
  int DefinitionSet(const Position2* pPoints, const int32_t* piTypes, int32_t iCount, int32_t iOrder,
                    int32_t bClosed);
  // Becomes the spline defined by the control points and knots of the SISL
  // curve (copied); 1 when the curve is unusable (nothing changes).
  int CurveSet(const SISLCurve* pCurve);
  // Joins the other spline to this one: the end (bEndThis) or start of this
  // one meets the end (bEndOther) or start of the other, which is moved so
  // that they meet; the result starts with this spline (turned when its
  // start is joined) and is defined by its control points. Closed splines
  // are refused (1).
  int Join(const XLSpline2& rOther, int bEndThis, int bEndOther);
  // Reverses the running direction (same shape).
  int Reverse();

  // ---- queries
  // The defining point nearest to the position (lowest index among equally
  // near ones); 0 without points.
  int32_t iClosestVertex(const Position2& sPos2) const;
  // The knot span (counted from 0 over the distinct knot intervals) that
  // holds the parameter of the spline point nearest to the position; 0 when
  // it cannot tell.
  int32_t iClosestSpan(const Position2& sPos2) const;
  int32_t iSegmentAt(const Position2& sPos2) const { return iClosestSpan(sPos2); }

 private:
  // A temporary SISL record on the own arrays (not copied); null when there
  // is no curve.
  SISLCurve* pView() const;
  // Computes the B-spline from the definition (no logging here).
  void Rebuild();
  // Takes the B-spline of the curve (canonical copy); false when unusable.
  bool bTakeCurve(const SISLCurve* pCurve);
  // A point at the position (order 2, both vertices the position).
  void SetPointCurve(const Position2& sPos2);
  void ControlCurve();
  void ReadBody(XAStream* pA, XBStream* pB);
  template <class S>
  void WriteBody(S& rStream) const;

  int32_t _iOrder = I_ORDER_DEFAULT;
  int32_t _bClosed = 0;
  int32_t _iParam = 1;
  int32_t _bByIpn = 1;
  int32_t _bPoint = 0;  // the curve is a single point
  GeoHeapArray<Position2> _aPoints;
  GeoHeapArray<int32_t> _aTypes;
  int32_t _iK = 2;
  int32_t _iN = 0;
  int32_t _iOpen = 1;
  GeoHeapArray<double> _aKnots;
  GeoHeapArray<double> _aCoef;
};
