// XOpPoint2: the point element of a drawing (construction points, points
// placed by point actions).
//
// Its geometry is a point object (XPoint2) on the element's plane, owned by
// the element. During a dynamic phase the element keeps a backup copy from
// the outermost init to the outermost exit or abort.
//
// Stored form "XOpPoint2" version 1: the 2D element part, the attribute
// block, then the point object as an object record.
#pragma once

#include "kernel/syskernel/arithmetic/Box.h"
#include "kernel/syskernel/arithmetic/Vector2.h"
#include "opengine/opengine/XOpElement2.h"

class XLayer;
class XOpSkB2;
class XPoint2;
class XTransform2;

class XOpPoint2 : public XOpElement2 {
  XCLASS_DECLARE(XOpPoint2, XOpElement2)
 public:
  struct PointState {
    XPoint2* pPoint2 = nullptr;  // owned
    void Image(OpImageIo& rIo) { rIo(pPoint2); }
  };

  // A new point object at the position on the plane of the board's sheet.
  XOpPoint2(XOpSkB2* pSkB, const Position2& sPos2, XLayer* pLayer, XClass* pCls = ClassObj());
  // Geometry copy (pCopy): no layer, the other's class, a copy of its point.
  struct GeoCopyTag {};
  XOpPoint2(const XOpPoint2& rOther, GeoCopyTag);
  // Shallow copy (ShallowCopy): a copy of the other's point (never shared).
  XOpPoint2(const XOpPoint2& rOther, ShallowTag);
  XOpPoint2(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XOpPoint2(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  ~XOpPoint2() override;

  // ---- XObject and Loggable
  void Print(const char* pcHeading = nullptr) const override;
  XObject* ShallowCopy() const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  // The point object and any backup go, then the element erase.
  int Erase() override;
  void ImageState(OpImageIo& rIo) override {
    XOpElement2::ImageState(rIo);
    _stPt.Image(rIo);
  }

  // ---- dynamic phase with a backup
  XOpElement2* SingleInitDynamic(int32_t iOperationType) override;
  void SingleExitDynamic() override;
  void SingleAbortDynamic() override;

  // ---- element protocol
  XOpElement2* pOpCopy(XOpSkB2* pTarget) override;
  XOpElement2* pCopy() const override;
  void PlaneSet(const XPlane& rPlane) override;
  void Modify(const XTransform2& rTransform) override;
  void DynamicModify(const XTransform2& rTransform) override;
  void ModifyScale() override {}
  XPlane* pPlaneGet() const override;
  double dDistanceCurve(const XOpCurveSeg2* pCurve) const override;
  double dDistancePoint(const XOpElement2* pPoint) const override;
  Box2 sBox2() const override;
  bool bPointPositionGet(Position2& rOut) const override;

  // Takes a copy of the other's point object (logged).
  virtual XOpPoint2& operator=(const XOpPoint2& rOther);

  // Moves the point to the position through a translation (nothing when it
  // lies there already).
  void Modify(const Position2& sPos2);
  const XPoint2* pPoint2() const { return _stPt.pPoint2; }
  Position2 sPos2() const;
  XOpPoint2* pBackup() const { return static_cast<XOpPoint2*>(_pBackup); }

  // The automation hook pair of this class.
  static AutomationHooks& rAutomationHooks();
  AutomationHooks& rClassAutomationHooks() const override { return rAutomationHooks(); }

  static constexpr const char* PC_MODULE = "cpp\\opengine\\opengine\\src\\XOpPoint2";

 private:
  template <class Stream>
  void ReadPoint(Stream& rStream);
  void PointDrop();

  PointState _stPt;
  XOpElement2* _pBackup = nullptr;  // owned; only during a dynamic phase; never stored
};
