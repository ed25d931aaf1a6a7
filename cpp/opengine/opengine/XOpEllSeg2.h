// XOpEllSeg2: the ellipse or elliptic arc of a drawing.
//
// A curve-segment element whose geometry is an ellipse segment
// (XGeoEllipseSeg2) on an ellipse carrier. Beside the geometry it keeps the
// values the user entered, so that they survive transformations and splits:
// centre, the radius along the axis and the one across it, the direction
// of the axis, the start direction seen from the centre and the signed
// sweep of directions (degrees, plane coordinates; negative for a clockwise
// arc, 360 for a full ellipse).
//
// Stored form "XOpEllSeg2" version 1: the curve-segment part, the attribute
// block, then centre, the two radii and the three angles (doubles; angles
// in degrees).
#pragma once

#include "kernel/syskernel/arithmetic/Angle.h"
#include "kernel/syskernel/arithmetic/Vector2.h"
#include "opengine/opengine/XOpCurveSeg2.h"

class XGeoCurveSeg2;
class XLayer;
class XOpSkB2;
class XTransform2;

class XOpEllSeg2 : public XOpCurveSeg2 {
  XCLASS_DECLARE(XOpEllSeg2, XOpCurveSeg2)
 public:
  // The values of the arc.
  struct EllSegState {
    Position2 sPos2Center;
    double dRadHoriz = 0.0;
    double dRadVert = 0.0;
    Angle sAngleHoriz;
    Angle sAngleStart;
    AngleRel sAngleWidth;
    void Image(OpImageIo& rIo) {
      rIo(sPos2Center);
      rIo(dRadHoriz);
      rIo(dRadVert);
      rIo(sAngleHoriz);
      rIo(sAngleStart);
      rIo(sAngleWidth);
    }
  };

  // A copy of the geometry with the three angles given; centre and radii
  // from its carrier.
  XOpEllSeg2(XOpSkB2* pSkB, const XGeoCurveSeg2& rGeometry, const Angle& sAngleHoriz, const Angle& sStart,
             const AngleRel& sWidth, XLayer* pLayer, XClass* pCls = ClassObj());
  // A new arc on the plane of the board's sheet.
  XOpEllSeg2(XOpSkB2* pSkB, const Position2& sCentre, double dRadHoriz, double dRadVert, const Angle& sAngleHoriz,
             const Angle& sStart, const AngleRel& sWidth, XLayer* pLayer, XClass* pCls = ClassObj());
  // A full ellipse (start 0, sweep 360).
  XOpEllSeg2(XOpSkB2* pSkB, const Position2& sCentre, double dRadHoriz, double dRadVert, const Angle& sAngleHoriz,
             XLayer* pLayer, XClass* pCls = ClassObj());
  // A copy of the geometry; every value from it (start 0 and sweep 360 for
  // a whole ellipse).
  XOpEllSeg2(XOpSkB2* pSkB, const XGeoCurveSeg2& rGeometry, XLayer* pLayer, XClass* pCls = ClassObj());
  // Geometry copy (pCopy) and shallow copy (ShallowCopy).
  XOpEllSeg2(const XOpEllSeg2& rOther, GeoCopyTag);
  XOpEllSeg2(const XOpEllSeg2& rOther, ShallowTag);
  XOpEllSeg2(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XOpEllSeg2(XBStream& rStream, uint16_t w2Version, XClass* pCls);

  // ---- XObject
  void Print(const char* pcHeading = nullptr) const override;
  XObject* ShallowCopy() const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  void ImageState(OpImageIo& rIo) override {
    XOpCurveSeg2::ImageState(rIo);
    _stEll.Image(rIo);
  }

  // ---- element protocol
  using XOpCurveSeg2::DynamicModify;
  using XOpCurveSeg2::Modify;
  XOpElement2* pCopy() const override;
  void Modify(const XTransform2& rTransform) override;
  void DynamicModify(const XTransform2& rTransform) override;
  // Copies the values and the geometry of another elliptic arc (logged). An
  // object of another class is reported and nothing is copied.
  XOpCurveSeg2& operator=(const XOpCurveSeg2& rOther) override;
  XOpCurveSeg2* pProjection(XOpSkB2* pTarget, XLayer* pLayer) override;
  XOpCurveSeg2* _Split(CvPt2* pPoint, int32_t eContmnt) override;

  // ---- values
  // Logged: all six values.
  void Modify(const Position2& sCentre, double dRadHoriz, double dRadVert, const Angle& sAngleHoriz,
              const Angle& sStart, const AngleRel& sWidth);
  void DynamicModify(const Position2& sCentre, double dRadHoriz, double dRadVert, const Angle& sAngleHoriz,
                     const Angle& sStart, const AngleRel& sWidth);
  const Position2& sPos2Center() const { return _stEll.sPos2Center; }
  const double& dRadHoriz() const { return _stEll.dRadHoriz; }
  const double& dRadVert() const { return _stEll.dRadVert; }
  const Angle& sAngleHoriz() const { return _stEll.sAngleHoriz; }
  const Angle& sAngleStart() const { return _stEll.sAngleStart; }
  const AngleRel& sAngleWidth() const { return _stEll.sAngleWidth; }
  // The stored sweep and the geometry's sweep of directions agree (within
  // the angle resolution).
  bool eWidthMatchesSweep() const;

  // The values under a transformation, given the geometry's end positions
  // and arc type (the values are changed in place). False when the image
  // is flat: the values then stay as they were.
  static bool TransformValues(EllSegState& rValues, const XTransform2& rTransform, const Position2& sGeoStart,
                              const Position2& sGeoEnd, int32_t eArcType);

  // The automation hook pair of this class.
  static AutomationHooks& rAutomationHooks();
  AutomationHooks& rClassAutomationHooks() const override { return rAutomationHooks(); }

  static constexpr const char* PC_MODULE = "cpp\\opengine\\opengine\\src\\XOpEllSeg2";

 private:
  template <class Stream>
  void ReadValues(Stream& rStream);
  void ValuesApply(const EllSegState& rValues);
  void TransformApply(const XTransform2& rTransform);
  // The geometry from the values with the carrier's orientation.
  void GeometryFromValues(int bCounterClockwise);
  int bCarrierCounterClockwise() const;

  EllSegState _stEll;
};
