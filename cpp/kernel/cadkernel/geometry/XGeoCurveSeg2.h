// Curve segments: XEdge (anything that answers the closest curve point with
// its containment), XGeoCurveSeg (a parameter range of an arc type on a
// shared carrier) and XGeoCurveSeg2 (the same on a 2D carrier, with a stored
// box). The concrete classes are XGeoStraightSeg2, XGeoCircleSeg2,
// XGeoEllipseSeg2, XGeoPolyLineSeg2 and XGeoSplineSeg2.
//
// A segment holds one use of its carrier (XLCurve2.h), which other segments
// may share, the arc type and the carrier parameters of its start and end:
// - limited_Arc: from dParStart to dParEnd. On a periodic carrier the range
//   grows in the carrier's sense (start < end < start + period); on the other
//   carriers end may lie below start (the segment runs against the carrier).
// - null_Arc: start = end. infinite_Arc: the whole unbounded carrier.
// - closed_Arc, periodic_Arc (and full_Arc, handled alike): one whole period
//   from dParStart; closed_Arc has its start as an end point, periodic_Arc
//   has no end points.
// The relative place of a carrier parameter is 0 at the start and 1 at the
// end; on periodic carriers the parameter is first brought into the period
// (into the segment's range, or the half of the gap next to the nearer end).
//
// Every change of a segment is logged; the stored box follows every change.
// Segments are freed through DeleteIfAllowed; erasing a segment lets its
// carrier go (logged, so undo gives it back).
//
// Stored form (docs/stored-forms/curves.md): "XEdge" version 1 (no fields),
// "XGeoCurveSeg" version 1 (arc type, start and end parameter, the carrier
// as an object record, written once when shared), "XGeoCurveSeg2" version 1
// (no fields: the box is recomputed on reading).
#pragma once

#include <cstdint>

#include "kernel/cadkernel/geometry/XLCurve2.h"
#include "kernel/syskernel/arithmetic/Angle.h"
#include "kernel/syskernel/arithmetic/Box.h"
#include "kernel/syskernel/arithmetic/Vector2.h"
#include "kernel/syskernel/arithmetic/Vector3.h"
#include "kernel/syskernel/xobject/XClass.h"

class CvPt2;
class Transform2;
class XPlane;
class XTransform2;

// The name of an arc type: "unknown_Arc" … "periodic_Arc" for 0 to 6,
// "ERROR" for any other value.
const char* ArcTypeName(int32_t eType);

// Containment of a carrier point in a segment (ends within the minimum
// distance).
enum ArcContmnt : int32_t {
  unknown_ArcContmnt = 0,  // undetermined (reported)
  lt_ArcResStart = 1,      // before the start
  eq_ArcResStart = 2,      // at the start
  within_ArcRes = 3,       // inside (always for a whole closed curve)
  eq_ArcResEnd = 4,        // at the end
  gt_ArcResEnd = 5,        // after the end
};

// Modes of XGeoCurveSeg2::Split.
enum SplitMode : int32_t {
  SPLIT_KEEP_END = 0,    // the segment keeps the part from the point to its end
  SPLIT_KEEP_START = 1,  // the segment keeps the part from its start to the point
};

// Results of XGeoCurveSeg2::eModify.
enum ModifyResult : int32_t {
  MODIFY_DONE = 0,
  MODIFY_REFUSED = 1,  // bad arc type, missing point, point of another carrier
};

class XEdge : public XObject {
  XCLASS_DECLARE(XEdge, XObject)
 public:
  explicit XEdge(XClass* pCls = ClassObj());
  XEdge(const XEdge& r);
  XEdge(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XEdge(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XEdge& operator=(const XEdge&) { return *this; }

  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  // A new curve point of the carrier nearest to the position and its
  // containment (ArcContmnt, 1 to 5); null (containment 0) when the carrier
  // finds none. The caller releases the point through DeleteIfAllowed.
  virtual CvPt2* ClosestTo2(const Position2& sPos2, int32_t& reContmnt) const = 0;
};

class XGeoCurveSeg : public XEdge {
  XCLASS_DECLARE(XGeoCurveSeg, XEdge)
 public:
  // No carrier, unknown_Arc.
  explicit XGeoCurveSeg(XClass* pCls = ClassObj());
  // Takes a use of the carrier (may be null).
  XGeoCurveSeg(XLCurve* pCurve, int32_t eType, double dParStart, double dParEnd, XClass* pCls);
  // Shares the source's carrier.
  XGeoCurveSeg(const XGeoCurveSeg& r);
  XGeoCurveSeg(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XGeoCurveSeg(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  // Lets the carrier go when it is still held.
  ~XGeoCurveSeg() override;
  // Arc type, range and carrier of the other (logged; the carrier shared).
  XGeoCurveSeg& operator=(const XGeoCurveSeg& r);

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  // Lets the carrier go (logged), then the erase of XObject.
  int Erase() override;
  // The carrier becomes the deep copy of the shared carrier within the
  // running deep-copy pass, so segments that shared one share its copy.
  void DeepenShallowCopy() override;

  // ---- data
  XLCurve* pCurveBase() const { return _pCurve; }
  int32_t eArcType() const { return _eType; }
  double dParStart() const { return _dParStart; }
  double dParEnd() const { return _dParEnd; }
  // True for the arc types that cover a whole closed carrier.
  bool bClosed() const { return bArcTypeClosed(_eType); }

  // ---- relative places
  // The relative place of the curve point (0 at the start, 1 at the end);
  // an arc type without a range ("bad segment type") is reported and gives 0.
  double dRelPar(const CvPt2& rPt) const;
  double eContmntPar(const CvPt2& rPt) const { return dRelPar(rPt); }
  // Containment (ArcContmnt) of a curve point: 1 before the start, 2 at the
  // start, 3 inside, 4 at the end, 5 after the end (ends within the minimum
  // distance); 3 on a closed segment.
  virtual int32_t eContmnt(const CvPt2& rPt) const = 0;
  // The same for a carrier parameter.
  double dRelParOf(double dPar) const;
  // The carrier parameter at a relative place (0 start, 1 end; other values
  // extrapolate along the carrier).
  double dParAt(double dRel) const;

  // ---- sharing
  // True when another holder uses the carrier too.
  bool bCarrierShared() const;
  // Gives the segment a copy of its own of a shared carrier (logged); the
  // shared one loses a use. Nothing when the carrier is not shared.
  virtual void UnshareCarrier();

 protected:
  // Uses another carrier (logged): the new one gains a use first, then the
  // old one is let go. The range stays.
  void CurveTake(XLCurve* pCurve);
  // Sets arc type and range (logged), then RangeChanged.
  void RangeSet(int32_t eType, double dParStart, double dParEnd);
  // Called after every change of range or carrier (the box of the 2D class).
  virtual void RangeChanged() {}

  XLCurve* _pCurve = nullptr;
  int32_t _eType = unknown_Arc;
  double _dParStart = 0.0;
  double _dParEnd = 0.0;

 private:
  void CurveRead(XObject* pRead);
};

class XGeoCurveSeg2 : public XGeoCurveSeg {
  XCLASS_DECLARE(XGeoCurveSeg2, XGeoCurveSeg)
 public:
  // No carrier, unknown_Arc, empty box.
  explicit XGeoCurveSeg2(XClass* pCls = ClassObj());
  // A segment of the arc type over the range on the carrier (takes a use).
  XGeoCurveSeg2(XLCurve2* pCurve, int32_t eType, double dParStart, double dParEnd, XClass* pCls);
  // Shares the source's carrier.
  XGeoCurveSeg2(const XGeoCurveSeg2& r);
  XGeoCurveSeg2(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XGeoCurveSeg2(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XGeoCurveSeg2& operator=(const XGeoCurveSeg2& r);

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  // Same class, arc type and range, equal carriers.
  int IsEqual(const XObject* pOther) const override;
  // pClone: a copy sharing the carrier (DeepenShallowCopy follows in a pass).
  XObject* ShallowCopy() const override;

  // ---- carrier and plane
  XLCurve2* pCurve() const { return static_cast<XLCurve2*>(_pCurve); }
  XLCurve2* pCarrier() const { return pCurve(); }
  // The carrier's plane (null without a carrier).
  XPlane* pPlaneGet() const;
  // Uses the given carrier from now on (logged; the range stays).
  void CarrierSet(XLCurve2* pCurve);
  // The carrier's plane takes the values of the given plane.
  void PlaneSet(const XPlane& rPlane);

  // ---- positions (plane coordinates)
  Position2 sPos2Start() const;
  Position2 sPos2End() const;
  // At the middle of the parameter range.
  Position2 sPos2Mid() const;
  // At a relative place (0 start, 1 end; other values extrapolate).
  Position2 sPos2At(double dRel) const;
  void sPos2At(Position2& rOut, double dRel) const { rOut = sPos2At(dRel); }
  Position3 sPos3Start() const;
  Position3 sPos3End() const;
  // Unit 3D tangent at a curve point, in the segment's running direction.
  UnitVec3 uTangent3At(const CvPt2& rPt) const;
  // First and second derivative with respect to the relative place.
  Vector2 sDeriv1At(double dRel) const;
  Vector2 sDeriv2At(double dRel) const;
  // New curve points (the caller releases them); null without a carrier.
  CvPt2* pPtStart() const;
  CvPt2* pPtEnd() const;
  CvPt2* pPtMid() const;
  CvPt2* pCvPt2At(double dRel) const;

  // ---- measures
  // Arc length (0 for null_Arc; one period for closed types; the range for
  // infinite_Arc).
  virtual double dLength() const;
  // The stored box, kept current (also when a shared carrier changed).
  const Box2& sBox2() const;
  // The box the carrier computes for the range and arc type (unbounded for
  // infinite_Arc).
  Box2 sBox2Get() const;
  // Angles in degrees. Circular and elliptic segments answer them; the other
  // classes answer 0.
  // Start angle on the carrier (absolute, 0..360).
  virtual Angle sAngleStartArc() const;
  // Signed sweep on the carrier (negative for a clockwise run).
  virtual AngleRel sAngleRelSweep() const;
  // Direction of the carrier's axis.
  virtual Angle sAngleAxis() const;
  // Direction from the carrier's centre to the start position.
  virtual Angle sAngleStart() const;
  // Signed sweep seen from the centre, in the carrier's sense.
  virtual AngleRel sAngleRelArc() const;

  // ---- containment and closest points
  // Containment (ArcContmnt) of a curve point of the carrier; a point of
  // another carrier is judged by its parameter all the same.
  int32_t eResContmnt(const CvPt2& rPt) const;
  int32_t eResContmntPar(double dPar) const;
  int32_t eContmnt(const CvPt2& rPt) const override { return eResContmnt(rPt); }
  // True unless the point lies before the start or after the end.
  bool bContains(const CvPt2& rPt) const;
  CvPt2* ClosestTo2(const Position2& sPos2, int32_t& reContmnt) const override;
  // The closest point with the containment clamped: a point before the
  // start is moved onto the start (2), one after the end onto the end (4).
  CvPt2* ClosestTo2Clamped(const Position2& sPos2, int32_t& reContmnt) const;
  // The nearest position of the segment itself (an outside carrier point is
  // replaced by the nearer end; an elliptic arc compares every foot of a
  // normal inside its range with its ends); rdPar receives its carrier
  // parameter. False
  // (the start position) when the carrier finds no closest point.
  bool bClosestTo2(const Position2& sPos2, Position2& rOut, double& rdPar) const;
  Position2 sClosestTo2(const Position2& sPos2) const;

  // ---- changes (logged)
  // Sets the arc type and the range from two curve points of the carrier:
  // limited_Arc from the first to the second (two equal points give
  // null_Arc), null_Arc at the first, closed_Arc / periodic_Arc / full_Arc
  // one period from the first (periodic carriers only), infinite_Arc the
  // whole carrier (straights). MODIFY_REFUSED leaves the segment unchanged.
  virtual int32_t eModify(int32_t eType, const CvPt2* pFrom, const CvPt2* pTo);
  // Splits at the curve point. An open segment keeps the part up to the
  // point (mode SPLIT_KEEP_START) or from it (SPLIT_KEEP_END) and a new
  // segment on the same carrier for the rest is returned; a whole closed
  // curve is opened at the point (closed_Arc from there) and the segment
  // itself is returned; null when the point lies outside or at an end.
  virtual XGeoCurveSeg2* Split(const CvPt2& rPt, int32_t eContmnt, int32_t eMode);
  // Maps the segment by an affine map of its plane coordinates (a shared
  // carrier is unshared first). 0 when done; 1 when the class cannot take
  // the map (a circle under a non-similar map): nothing changes.
  virtual int eTransform(const Transform2& rTransform);
  int eTransform(const XTransform2& rTransform);
  // A new segment for the mapped segment, of another class where needed (a
  // circle under a non-similar map becomes an ellipse); null when none.
  virtual XGeoCurveSeg2* pTransformed(const Transform2& rTransform) const;
  // The segment projected perpendicularly onto another plane, as a new
  // segment on a carrier on a copy of that plane; a circle seen obliquely
  // becomes an ellipse, a curve seen edge-on a straight segment; null when
  // nothing remains (a segment seen as a point) or the class cannot do it.
  virtual XGeoCurveSeg2* pProjection(const XPlane& rTarget) const;
  // A new segment of the same class, range and arc type sharing the carrier.
  virtual XGeoCurveSeg2* pClone() const = 0;
  // The segment with the other's arc type, range and carrier (shared).
  void Assign(const XGeoCurveSeg2& r) { *this = r; }

 protected:
  void RangeChanged() override;
  // The affine map of plane coordinates of this segment's plane onto those
  // of the target plane (perpendicular projection): the images of (0,0),
  // (1,0) and (0,1); false when the map is singular (the planes stand
  // perpendicular).
  bool bProjectionMap(const XPlane& rTarget, Position2& rOrigin, Vector2& rX, Vector2& rY) const;
  // The projection of a segment whose image is a line: a straight segment
  // over the extent of the projected points on the target (null when it is
  // shorter than the minimum distance).
  XGeoCurveSeg2* pProjectionEdgeOn(const XPlane& rTarget, const Position2& sOrigin, const Vector2& vX,
                                   const Vector2& vY) const;

  // The box and the carrier stamp it was computed at (W8_BOX_STALE after a
  // change of the segment); it is computed again when asked for after the
  // segment or its carrier changed.
  static constexpr uint64_t W8_BOX_STALE = ~uint64_t{0};
  mutable Box2 _sBox;
  mutable uint64_t _w8BoxStamp = W8_BOX_STALE;
};

// The carrier-neutral part of a segment stream constructor: checks that a
// segment read has a carrier of the expected class (a damaged file is the
// fatal object-stream error).
void SegCarrierCheck(const XGeoCurveSeg2& rSeg, const XClass* pCarrierClass, const char* pcWhat);
