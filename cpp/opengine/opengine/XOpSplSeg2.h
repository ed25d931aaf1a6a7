// XOpSplSeg2: the 2D spline curve of a drawing, a curve element whose
// geometry is a spline segment (XGeoSplineSeg2) on a spline carrier defined
// by interpolation points or by control points.
//
// The element keeps no shape data of its own: everything lives in the
// geometry, which logs its own changes. The element adds the editing
// operations of the spline commands and filters (moving, appending and
// joining points, point queries, closest vertex) and tells its attributes
// after every change. Stored form: the XOpCurveSeg2 part, then the
// attribute block (class version 1).
#pragma once

#include <cstdint>

#include "kernel/syskernel/arithmetic/Array.h"
#include "opengine/opengine/XOpCurveSeg2.h"

class XGeoSplineSeg2;
class XOpSkB2;

class XOpSplSeg2 : public XOpCurveSeg2 {
  XCLASS_DECLARE(XOpSplSeg2, XOpCurveSeg2)
 public:
  // A copy of the given geometry (sharing its carrier).
  XOpSplSeg2(XOpSkB2* pSkB, const XGeoSplineSeg2* pGeo, XLayer* pLayer, XClass* pCls = ClassObj());
  // A new spline on the sketchboard's plane through (piTypes given) or on
  // (piTypes null: control points) the points; the integers go to the spline
  // geometry unchanged (count, order, closed switch, parametrisation).
  XOpSplSeg2(XOpSkB2* pSkB, const Position2* pPoints, const int32_t* piTypes, int32_t iCount, int32_t iOrder,
             int32_t bClosed, int32_t iParam, XLayer* pLayer, XClass* pCls = ClassObj());
  XOpSplSeg2(XOpSkB2* pSkB, const Position2* pPoints, int32_t iCount, int32_t iOrder, int32_t bClosed,
             int32_t iParam, XLayer* pLayer, XClass* pCls = ClassObj());
  // Interpolation through every point of the list (order, closed switch).
  XOpSplSeg2(XOpSkB2* pSkB, const ArrPos2& rPoints, int32_t iOrder, int32_t bClosed, XLayer* pLayer,
             XClass* pCls = ClassObj());
  // A spline approximating another segment within the tolerance, from its
  // start (bFromStart set) or its end.
  XOpSplSeg2(XOpSkB2* pSkB, const XGeoCurveSeg2* pSource, int bFromStart, double dTolerance, XLayer* pLayer,
             XClass* pCls = ClassObj());
  // For pCopy: the defaults of a new element, a copy of the other's geometry.
  XOpSplSeg2(const XOpSplSeg2& rOther, GeoCopyTag);
  // For ShallowCopy: the geometry is shared until DeepenShallowCopy.
  XOpSplSeg2(const XOpSplSeg2& rOther, ShallowTag);
  XOpSplSeg2(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XOpSplSeg2(XBStream& rStream, uint16_t w2Version, XClass* pCls);

  // ---- element protocol
  void Print(const char* pcHeading = nullptr) const override;
  XObject* ShallowCopy() const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  XOpElement2* pCopy() const override;
  using XOpCurveSeg2::DynamicModify;
  using XOpCurveSeg2::Modify;
  // The geometry transforms its carrier (logging itself); the attributes
  // follow the transformation. The element itself is not logged.
  void Modify(const XTransform2& rTransform) override;
  void DynamicModify(const XTransform2& rTransform) override;
  // Another spline's geometry (ArcSet); an object of another class is
  // reported and nothing is copied.
  XOpCurveSeg2& operator=(const XOpCurveSeg2& rOther) override;
  // Null on the own sketchboard; a spline or, seen edge-on, a straight
  // segment element; null when nothing remains.
  XOpCurveSeg2* pProjection(XOpSkB2* pTarget, XLayer* pLayer) override;
  // The piece after the point as a new element without layer, this element
  // when a closed spline was opened at the point, or null.
  XOpCurveSeg2* _Split(CvPt2* pPoint, int32_t eContmnt) override;
  int eIsSpline() const override { return 1; }
  AutomationHooks& rClassAutomationHooks() const override { return rAutomationHooks(); }
  static AutomationHooks& rAutomationHooks();

  // ---- spline edits (each tells the attributes afterwards)
  // Moves defining point iIndex (interpolation condition kept as position).
  virtual void ModifyPoint(const Position2& sPos2, int32_t iIndex);
  // Joins the other spline into this one at the ends nearest to the two
  // carrier parameters; the geometry's result (0 or negative), also in
  // riError. A failed join tells no attribute.
  virtual int32_t eJoinSpline(XOpSplSeg2* pOther, double dParThis, double dParOther, int32_t& riError);
  // The same with any curve element, taken as a spline for the join.
  virtual int32_t eJoinCurve(XOpCurveSeg2* pOther, double dParThis, double dParOther, int32_t& riError);
  // Point move inside a dynamic phase (point kind 0: the condition is kept).
  virtual void DynamicModifyPoint(const Position2& sPos2, int32_t iIndex);
  // The carrier's defining point nearest to the position.
  virtual int32_t iClosestVertex(const Position2& sPos2) const;
  // The knot span of the carrier's closest parameter.
  virtual int32_t iClosestSpan(const Position2& sPos2) const;
  void DynamicModifyPoint(const Position2& sPos2, int32_t iIndex, int32_t iKind, int bMoveWhole);
  // Appends the position before the first or after the last defining point.
  void ModifyAdd(const Position2& sPos2, int bAtStart);
  // ArcSet with the geometry, then the attributes are told; 0.
  int ModifyArc(const XGeoSplineSeg2* pGeo);
  // ArcSet only; 0.
  int ArcReplace(const XGeoSplineSeg2* pGeo);
  XGeoSplineSeg2* pSplineSeg2Get() const;

  // ---- queries expected inside a dynamic phase (reported outside one and
  // answered all the same)
  bool eByIpn() const;
  int32_t iNum() const;
  Position2 sPos2Ctl(int32_t iIndex) const;
  Position2 sPos2Ipn(int32_t iIndex) const;

  static constexpr const char* PC_MODULE_SPL = "cpp\\opengine\\opengine\\src\\XOpSplSeg2";

 private:
  // The attribute pass of a transformation in the element's plane.
  void AttsTransformed(const XTransform2& rTransform);
  bool bDynamicQueryCheck(int iLine, const char* pcDetail) const;
};
