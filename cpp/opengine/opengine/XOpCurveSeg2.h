// XOpCurveSeg2: the base of the 2D elements whose geometry is one bounded
// curve segment on a carrier curve (straight segments, straights, circular
// and elliptic arcs, splines, construction axes, polylines).
//
// The element owns its segment (_pArc2); the segment's carrier may be shared
// with other segments, and the carrier's plane is the element's plane. This
// class implements the parts of the 2D element protocol that depend on the
// geometry only: plane, boxes, distances, length, copy into a target with
// carriers shared within one deep-copy pass, projection, split, and the
// dynamic phase (a backup from the outermost init to the outermost exit or
// abort; the carrier is unshared on the outermost init so that a drag moves
// only this element). Curve elements that bound faces are kept in step with
// the edges of the topology sheets they are linked to.
//
// A concrete class provides pCopy, operator=, Modify and DynamicModify (with
// a transformation), pProjection and _Split, and stores the attribute block
// and its own fields after the XOpCurveSeg2 part. Overriding one Modify or
// DynamicModify hides the other overloads: add
// `using XOpCurveSeg2::Modify; using XOpCurveSeg2::DynamicModify;`.
#pragma once

#include <cstdint>

#include "kernel/syskernel/arithmetic/Vector2.h"
#include "opengine/opengine/XOpElement.h"

class CvPt2;
class XGeoCurveSeg2;
class XTopS2Edge;

class XOpCurveSeg2 : public XOpElement2 {
  XCLASS_DECLARE(XOpCurveSeg2, XOpElement2)
 public:
  // What XOpCurveSeg2 keeps of its own.
  struct CurveSegState {
    XGeoCurveSeg2* pArc2 = nullptr;    // owned
    XOpCurveSeg2* pBackup = nullptr;   // owned; only during a dynamic phase
    void Image(OpImageIo& rIo) {
      rIo(pArc2);
      rIo(pBackup);
    }
  };

  // Takes the geometry over; with a null layer the element takes the
  // defaults of a new element. The owner argument is accepted and not used.
  XOpCurveSeg2(XObject* pOwner, XGeoCurveSeg2* pArc2, XLayer* pLayer, XClass* pCls);
  XOpCurveSeg2(XGeoCurveSeg2* pArc2, XLayer* pLayer, XClass* pCls);
  // The geometry copy (for pCopy): the defaults of a new element, the other's
  // class, a copy of the other's geometry (sharing its carrier).
  struct GeoCopyTag {};
  XOpCurveSeg2(const XOpCurveSeg2& rOther, GeoCopyTag);
  // Shallow copy: shares the other's geometry until DeepenShallowCopy.
  XOpCurveSeg2(const XOpCurveSeg2& rOther, ShallowTag);
  // The segment is owned: no plain copies.
  XOpCurveSeg2(const XOpCurveSeg2&) = delete;
  XOpCurveSeg2(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XOpCurveSeg2(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  ~XOpCurveSeg2() override;

  // ---- XObject / Loggable
  void Print(const char* pcHeading = nullptr) const override;
  void DeepenShallowCopy() override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  int Erase() override;
  void ImageState(OpImageIo& rIo) override {
    XOpElement2::ImageState(rIo);
    _stCurve.Image(rIo);
  }

  // ---- the 2D element protocol
  XOpElement2* pOpCopy(XOpSkB2* pTarget) override;
  XOpElement2* pCopy() const override = 0;
  void PlaneSet(const XPlane& rPlane) override;
  void Modify(const XTransform2& rTransform) override = 0;
  void DynamicModify(const XTransform2& rTransform) override = 0;
  void ModifyScale() override;
  XPlane* pPlaneGet() const override;
  double dDistanceCurve(const XOpCurveSeg2* pCurve) const override;
  double dDistancePoint(const XOpElement2* pPoint) const override;
  Box2 sBox2() const override;
  Box2 sBox2Get() const override;

  // ---- dynamic phase: backup and unshared carrier
  XOpElement2* SingleInitDynamic(int32_t iOperationType) override;
  void SingleExitDynamic() override;
  void SingleAbortDynamic() override;

  // ---- virtual operations of curve elements
  // Every concrete class assigns geometry and class fields; reported here.
  virtual XOpCurveSeg2& operator=(const XOpCurveSeg2& rOther);
  // pProjection, then into the target and its target group with the
  // attributes following; the new element or null.
  virtual XOpCurveSeg2* pOpProjection(XOpSkB2* pTarget, XLayer* pLayer);
  // The element projected onto the target's plane, as a free element, or null.
  virtual XOpCurveSeg2* pProjection(XOpSkB2* pTarget, XLayer* pLayer) = 0;
  // Shortens the element at the curve point of its carrier and answers the
  // cut-off piece, this element (when nothing is cut off) or null.
  virtual XOpCurveSeg2* _Split(CvPt2* pPoint, int32_t eContmnt) = 0;
  // Distance to another curve element with the closest positions on both.
  virtual double dDistance(const XOpCurveSeg2* pOther, Position2& rOnThis, Position2& rOnOther) const;
  virtual double dLength() const;
  virtual int eIsSpline() const;

  // ---- geometry
  XGeoCurveSeg2* pArc2() const { return _stCurve.pArc2; }
  XOpCurveSeg2* pBackup() const { return _stCurve.pBackup; }
  // Logged: the own geometry is deleted and replaced by a copy of the given
  // one (sharing its carrier).
  void ArcSet(const XGeoCurveSeg2* pArc2);

  // ---- edits by a position
  // The transformation that carries the segment to the position (by its arc
  // type), applied through Modify / DynamicModify.
  void Modify(const Position2& sPos2, int bMoveStart);
  void DynamicModify(const Position2& sPos2, int bMoveStart);

  // ---- closest points, split and limits
  Position2 sClosestTo2(const Position2& sPos2) const;
  // The same; rdPar receives the parameter of the closest position.
  Position2 sClosestTo2(const Position2& sPos2, double& rdPar) const;
  // Split at the closest carrier point of the position.
  XOpCurveSeg2* pSplit(const Position2& sPos2);
  // Split at the curve point: the piece cut off (added to the parent, on
  // this element's layer with its display settings), this element, or null;
  // the attributes follow the split.
  XOpCurveSeg2* pSplit(CvPt2* pPoint, int32_t eContmnt);
  // The segment limited between the closest carrier points of the two
  // positions; 1 and no change when either is missing.
  int32_t eModifyBetween(const Position2& sPos2From, const Position2& sPos2To);

  // ---- links to the planar topology
  // The linked edge at the position, or null; reContmnt the containment of
  // the hit.
  XTopS2Edge* pLinkedEdgeAt(const Position2& sPos2, int32_t& reContmnt);
  // The callback with which sheets built from curve elements tag their new
  // edges (pData: the curve element).
  static void tfTagEdge(XTopS2Edge* pEdge, XOpCurveSeg2* pCurve);
  static void tfTagEdgeFn(XTopS2Edge* pEdge, void* pData) { tfTagEdge(pEdge, static_cast<XOpCurveSeg2*>(pData)); }

  // Module text of the reports.
  static constexpr const char* PC_MODULE_CS = "cpp\\opengine\\opengine\\src\\XOpCurveSeg2";

 protected:
  // The transformation for a position (by the arc type); reported when the
  // transformation is missing.
  void _ModifyTransform(XTransform2* pTransform, const Position2& sPos2, int bMoveStart) const;
  // The steps of the dynamic phase (outermost init, exit and abort).
  void _InitUnshare();
  void _ExitUnshare();
  void _AbortUnshare();
  // The sheets of the element's links imprint the geometry anew; the old
  // linked edges give way to the new ones.
  void TopologyUpdate();
  // Sets the geometry without logging (constructors, readers).
  void ArcTake(XGeoCurveSeg2* pArc2) { _stCurve.pArc2 = pArc2; }

 private:
  template <class Stream>
  void ReadCurve(Stream& rStream, uint16_t w2Version);
  void BackupClear();

  CurveSegState _stCurve;
};
