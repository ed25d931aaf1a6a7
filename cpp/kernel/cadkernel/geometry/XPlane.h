// XPlane: the plane surface of the 2D geometry, and XPlaneRep, its shared
// representation.
//
// A plane is an anchor, a normal, a horizontal and a vertical axis vector and
// a horizontal and a vertical scale. Plane coordinates (u, v) lie at
//     anchor + horizontal·(scaleH·u) + vertical·(scaleV·v)
// and the plane coordinates of a 3D position are those of its perpendicular
// projection. The vectors are kept as given by the six-value forms (a plane
// may be left-handed, bMirrored); the forms that derive the vertical axis
// make normal and horizontal unit vectors and the vertical normal × horizontal.
//
// XPlane is a handle on an XPlaneRep (XSurface.h): copies share the
// representation. Two kinds of change:
// - the Set operations, Transform and MoveTo change this plane only: a shared
//   representation is unshared first;
// - ModifyRep changes the representation in place, so every plane sharing it
//   follows (the way a sketch plane moves all geometry built on it).
// Every change is logged for undo (on the representation, and on the handle
// when it takes a new representation).
//
// XPlane objects come from a pooled class allocator: blocks of a fixed number
// of slots (a global value, 100 at program start), each slot one XPlane and
// one word naming its block. Objects of other sizes (XPlaneRep) go to the heap.
//
// Standard planes (InitDefaults, ExitDefaults; run by the geometry module's
// start-up): the XY plane, the YZ plane, the ZX plane and a second XY plane
// (the cursor plane), all through the origin.
//
// Stored forms: "XPlane" version 1 (the representation as an object
// reference) and "XPlaneRep" version 1 (anchor, normal, horizontal, vertical,
// scaleH, scaleV); see docs/stored-forms/geometry-base.md.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/cadkernel/geometry/XSurface.h"
#include "kernel/syskernel/arithmetic/Matrix.h"
#include "kernel/syskernel/arithmetic/Vector2.h"
#include "kernel/syskernel/arithmetic/Vector3.h"

class XLStraight2;
class XPlaneRep;
class XTransform3;
class Plane3;

class XPlane : public XSurface {
  XCLASS_DECLARE(XPlane, XSurface)
 public:
  // Indices of the standard planes.
  enum StandardPlane : int32_t {
    PLANE_XY = 0,          // normal (0,0,1), horizontal (1,0,0)
    PLANE_YZ = 1,          // normal (1,0,0), horizontal (0,1,0)
    PLANE_ZX = 2,          // normal (0,-1,0), horizontal (1,0,0)
    PLANE_XY_CURSOR = 3,   // a second XY plane: the global cursor plane
    STANDARD_PLANE_COUNT = 4,
  };

  // (1) An empty plane (no representation; it answers the world XY plane
  // with scales 1). Logging on.
  explicit XPlane(XClass* pCls = ClassObj());
  // (2) Shares the source's representation. Logging on.
  XPlane(const XPlane& r);
  // (3) Shares the given representation. Logging on.
  XPlane(XPlaneRep* pRep, XClass* pCls);
  // (4), (5) Stream constructors (logging state 2 while reading).
  XPlane(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XPlane(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  // (6) Through three points: anchor = origin, horizontal = unit(x point −
  // origin), normal = unit((x point − origin) × (third − origin)), vertical =
  // normal × horizontal. Points on one line are reported; the plane then gets
  // a normal derived from the horizontal axis.
  XPlane(const Position3& sOrigin, const Position3& sPointX, const Position3& sPointInPlane, double dScaleH,
         double dScaleV, XClass* pCls = ClassObj());
  // (7) Anchor, normal, horizontal and vertical vectors, in this order, and
  // the scales: all kept as given.
  XPlane(const Position3& sAnchor, const Vector3& vNormal, const Vector3& vHorizontal, const Vector3& vVertical,
         double dScaleH, double dScaleV, XClass* pCls = ClassObj());
  // (8) Anchor, normal and horizontal direction and the scales: normal and
  // horizontal made unit vectors (the horizontal one made perpendicular to
  // the normal), vertical = normal × horizontal. A horizontal direction
  // parallel to the normal is reported and one is derived from the normal.
  XPlane(const Position3& sAnchor, const Vector3& vNormal, const Vector3& vHorizontal, double dScaleH, double dScaleV,
         XClass* pCls = ClassObj());
  // Anchor, normal and a horizontal direction or none (null: derived from
  // the normal), scales, class and log mode.
  XPlane(const Position3& sAnchor, const Vector3& vNormal, const Vector3* pvHorizontal, double dScaleH,
         double dScaleV, XClass* pCls, int32_t eLog);
  // Origin and normal; horizontal derived from the normal; scales 1.
  XPlane(const Position3& sAnchor, const Vector3& vNormal);
  ~XPlane() override;
  // Shares the other's representation (logged).
  XPlane& operator=(const XPlane& r);

  // ---- pooled class allocator
  static void* operator new(size_t wSize);
  static void operator delete(void* p, size_t wSize);
  // Slots of each new block (100 at program start; at least 1 is used).
  static uint32_t w4PoolSlotsPerBlock;
  struct PoolState {
    uint32_t w4Blocks;           // blocks held
    uint32_t w4BlocksWithFree;   // blocks in the list of blocks with free slots
    uint32_t w4Live;             // objects handed out
  };
  static PoolState PoolStateGet();

  // ---- XObject
  void Print(const char* pcHeading = nullptr) const override;
  // 1 when both planes coincide (eCoincidentWith) and their scales agree.
  int IsEqual(const XObject* pOther) const override;
  XObject* ShallowCopy() const override;

  // ---- queries (answered by the representation)
  virtual Position3 sAnchor() const;
  // The stored vectors as they are.
  virtual Vector3 vNormal() const;
  virtual Vector3 vHorizontal() const;
  virtual Vector3 vVertical() const;
  virtual double dScaleH() const;
  virtual double dScaleV() const;
  // The directions as unit vectors.
  UnitVec3 uNormal() const;
  UnitVec3 uHorizontal() const;
  UnitVec3 uVertical() const;
  Position3 AnchorGet() const { return sAnchor(); }
  UnitVec3 NormalGet() const { return uNormal(); }
  UnitVec3 HorizontalGet() const { return uHorizontal(); }
  UnitVec3 VerticalGet() const { return uVertical(); }
  // The representation (null for an empty plane or a representation).
  XPlaneRep* pRepGet() const;

  // ---- mappings
  Position3 sPos3(const Position2& sPos2) const override;
  Position3 sPos3(double dU, double dV) const { return sPos3(Position2(dU, dV)); }
  Position2 sPos2(const Position3& sPos3) const override;
  UnitVec3 uNormalAt(const Position2& sPos2) const override;
  void sPos2Of(Position2& rOut, const Position3& sPos3) const { rOut = sPos2(sPos3); }
  Position2 PlaneCoordinates(const Position3& sPos3) const { return sPos2(sPos3); }
  // Plane components of a 3D vector (the vector's in-plane part) and the 3D
  // vector of plane components.
  Vector2 vVec2(const Vector3& v) const;
  Vector3 vVec3(const Vector2& v) const;
  // The 3D unit vector of a 2D direction.
  UnitVec3 uDir3(const UnitVec2& u) const;
  // Where the line through sPoint along vDir meets the plane:
  // out = P + D·(d − n·P)/(n·D) and 0; 1 (out untouched) when n·D is zero
  // within the minimum distance.
  virtual int eLineIntersect(const Position3& sPoint, const Vector3& vDir, Position3& rOut) const;
  // The position projected onto the plane along a direction (the view
  // direction); the same rule as eLineIntersect.
  int eProjectAlong(const Position3& sPos3, const Vector3& vDir, Position3& rOut) const {
    return eLineIntersect(sPos3, vDir, rOut);
  }
  // Plane coordinates → world (scales included) and back, as matrices.
  Matrix3 mPlaneToWorld() const;
  Matrix3 mWorldToPlane() const;
  // The plane with unit axes (scales left out).
  Plane3 sPlane3() const;
  // Unit normal and offset d (n·x = d for points x of the plane).
  void NormalOffset(UnitVec3& ruNormal, double& rdOffset) const;
  // The trace of the other plane: the straight line (in this plane's
  // coordinates, based at the point nearest the anchor) where it cuts this
  // plane; null when the planes are parallel. The caller owns the line.
  XLStraight2* pIntersectLine(const XPlane& rOther) const;

  // ---- comparisons
  // True when horizontal, vertical and normal form a left-handed system.
  bool bMirrored() const;
  // 1 when anchors and the three unit axes agree within 1e-6, else 0.
  int eCoincidentWith(const XPlane& rOther) const;
  // True when either scale differs by at least the minimum distance.
  bool bScalesDiffer(const XPlane& rOther) const;

  // ---- changes of this plane only (a shared representation is unshared)
  // As constructor (6).
  void SetFromPoints(const Position3& sOrigin, const Position3& sPointX, const Position3& sPointInPlane,
                     double dScaleH, double dScaleV);
  // As constructor (8).
  void Set(const Position3& sAnchor, const Vector3& vNormal, const Vector3& vHorizontal, double dScaleH,
           double dScaleV);
  // As constructor (7).
  void Set(const Position3& sAnchor, const Vector3& vNormal, const Vector3& vHorizontal, const Vector3& vVertical,
           double dScaleH, double dScaleV);
  // Origin, x and y directions and scales: normal = unit(x × y), axes unit.
  void SetAxes(const Position3& sOrigin, const Vector3& vX, const Vector3& vY, double dScaleH, double dScaleV);
  // Takes the other's values into a representation of its own.
  void AssignValues(const XPlane& rOther);
  // Moves the plane so that it passes through the position; orientation and
  // scales kept (the anchor goes to the position).
  void MoveTo(const Position3& sPos3);
  // Maps anchor and axes by the transformation (the plane coordinates of
  // every point stay those of its image). A singular map is reported and
  // changes nothing.
  void Transform(const XTransform3& rTransform);

  // ---- changes of the representation (every sharing plane follows)
  // Anchor, normal, horizontal; as constructor (8).
  void ModifyRep(const Position3& sAnchor, const Vector3& vNormal, const Vector3& vHorizontal, double dScaleH,
                 double dScaleV);
  // All six values kept as given (a scale of 0 or below is reported and
  // mended, see XPlaneRep::Modify).
  void ModifyRep(const Position3& sAnchor, const Vector3& vNormal, const Vector3& vHorizontal,
                 const Vector3& vVertical, double dScaleH, double dScaleV);
  // New anchor, horizontal and vertical axes; normal = unit(h × v); scales kept.
  void ModifyRep(const Position3& sAnchor, const Vector3& vHorizontal, const Vector3& vVertical);

  // ---- copies
  // A new plane on the same representation (the caller owns it).
  XPlane* pCopy() const;
  XSurface* pRepCopy() const override;

  // ---- standard planes
  static void InitDefaults();
  static void ExitDefaults();
  // A standard plane (null outside InitDefaults..ExitDefaults or for a bad index).
  static XPlane* pStandard(int32_t iIndex);
  // The world XY plane on which drawing sketchboards are built.
  static XPlane* PlaneXYDefault() { return pStandard(PLANE_XY); }
  static XPlane* StdPlane() { return pStandard(PLANE_XY); }
  // The global cursor plane (a second XY plane that the 3D cursor moves).
  static XPlane* pCursorPlane() { return pStandard(PLANE_XY_CURSOR); }
  // The three default working planes of the model, XY, YZ and ZX (index 0
  // to DEFAULT_PLANE_COUNT - 1; the cursor plane is none of them); null for
  // another index or outside InitDefaults..ExitDefaults.
  static constexpr int32_t DEFAULT_PLANE_COUNT = 3;
  static XPlane* DefaultPlanes(int32_t iIndex) {
    return iIndex >= 0 && iIndex < DEFAULT_PLANE_COUNT ? pStandard(iIndex) : nullptr;
  }

 protected:
  // For XPlaneRep: a plane part without a representation and no logging decision.
  struct RepTag {};
  XPlane(RepTag, XClass* pCls);
  // The representation this plane answers from, made when missing (logged).
  XPlaneRep& rRepForChange();
  // Before a change of this plane only: unshare, or make a representation.
  XPlaneRep& rOwnRepForChange();
};

// The shared representation of planes. It answers the queries from its own
// fields; its reference count counts the handles that share it.
class XPlaneRep : public XPlane {
  XCLASS_DECLARE(XPlaneRep, XPlane)
 public:
  // The world XY plane, scales 1.
  explicit XPlaneRep(XClass* pCls = ClassObj());
  // A copy of the values (count 0, logging as the source).
  XPlaneRep(const XPlaneRep& r);
  // All six values as given (scales checked as in Modify), with the log mode.
  XPlaneRep(const Position3& sAnchor, const Vector3& vNormal, const Vector3& vHorizontal, const Vector3& vVertical,
            double dScaleH, double dScaleV, XClass* pCls = ClassObj(), int32_t eLog = LOG_ON);
  XPlaneRep(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XPlaneRep(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  ~XPlaneRep() override;
  XPlaneRep& operator=(const XPlaneRep&) = delete;

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  XObject* ShallowCopy() const override;

  bool bIsRep() const override { return true; }
  Position3 sAnchor() const override { return _sPos3Anchor; }
  Vector3 vNormal() const override { return _sVec3Nor; }
  Vector3 vHorizontal() const override { return _sVec3Hor; }
  Vector3 vVertical() const override { return _sVec3Ver; }
  double dScaleH() const override { return _dScaleH; }
  double dScaleV() const override { return _dScaleV; }
  XSurface* pRepCopy() const override;

  // Sets all six values (logged). The vectors are kept as given; a scale of
  // 0 or below is reported: a negative one is negated, 0 becomes 1.
  void Modify(const Position3& sAnchor, const Vector3& vNormal, const Vector3& vHorizontal,
              const Vector3& vVertical, double dScaleH, double dScaleV);

 private:
  friend class XPlane;
  Position3 _sPos3Anchor;
  Vector3 _sVec3Nor;
  Vector3 _sVec3Hor;
  Vector3 _sVec3Ver;
  double _dScaleH;
  double _dScaleV;
};

// The unit frame (normal, horizontal, vertical) of a normal and a horizontal
// direction as the five-value forms build it: normal unit; horizontal made
// perpendicular to it and unit, or derived from the normal when null or
// parallel (then the result is 1, else 0); vertical = normal × horizontal.
// A horizontal derived from the normal is unit((0,0,1) × n), or (1,0,0) when
// the normal is parallel to z.
int PlaneFrameFromNormal(const Vector3& vNormal, const Vector3* pvHorizontal, Vector3& rvNormal,
                         Vector3& rvHorizontal, Vector3& rvVertical);
