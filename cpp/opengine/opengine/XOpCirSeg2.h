// XOpCirSeg2: the circle or circular arc of a drawing.
//
// A curve-segment element whose geometry is a circle segment
// (XGeoCircleSeg2) on a circle carrier. Beside the geometry it keeps the
// values the user entered: centre, radius, the reference angle of the
// carrier it was made from, the start angle and the signed sweep (degrees,
// plane coordinates; negative for a clockwise arc, 360 for a full circle).
// The geometry is rebuilt from these values by every change the element
// makes itself.
//
// Stored form "XOpCirSeg2" version 1: the curve-segment part, the attribute
// block, then centre, radius, reference angle, start angle and sweep (each
// angle one double of degrees).
#pragma once

#include "kernel/syskernel/arithmetic/Angle.h"
#include "kernel/syskernel/arithmetic/Vector2.h"
#include "opengine/opengine/XOpCurveSeg2.h"

class XGeoCurveSeg2;
class XLayer;
class XOpSkB2;
class XTransform2;

class XOpCirSeg2 : public XOpCurveSeg2 {
  XCLASS_DECLARE(XOpCirSeg2, XOpCurveSeg2)
 public:
  // The values of the arc.
  struct CirSegState {
    Position2 sPos2Center;
    double dRadius = 0.0;
    Angle sAngleHoriz;
    Angle sAngleStart;
    AngleRel sAngleWidth;
    void Image(OpImageIo& rIo) {
      rIo(sPos2Center);
      rIo(dRadius);
      rIo(sAngleHoriz);
      rIo(sAngleStart);
      rIo(sAngleWidth);
    }
  };

  // The zero angle and the full turn.
  static constexpr double D_ANGLE_ZERO = 0.0;
  static constexpr double D_ANGLE_FULL = 360.0;

  // A new arc on the plane of the board's sheet; the reference angle 0 when
  // none is given.
  XOpCirSeg2(XOpSkB2* pSkB, const Position2& sCentre, double dRadius, const Angle& sStart, const AngleRel& sWidth,
             const Angle* pAngleHoriz, XLayer* pLayer, XClass* pCls = ClassObj());
  // A full circle (start 0, sweep 360).
  XOpCirSeg2(XOpSkB2* pSkB, const Position2& sCentre, double dRadius, XLayer* pLayer, XClass* pCls = ClassObj());
  // A copy of the geometry with the three angles given; centre and radius
  // from its carrier. The board is not used.
  XOpCirSeg2(XOpSkB2* pSkB, const XGeoCurveSeg2& rGeometry, const Angle& sAngleHoriz, const Angle& sStart,
             const AngleRel& sWidth, XLayer* pLayer, XClass* pCls = ClassObj());
  // A copy of the geometry; every value from it (start 0 and sweep 360 for
  // a whole circle). The board is not used.
  XOpCirSeg2(XOpSkB2* pSkB, const XGeoCurveSeg2& rGeometry, XLayer* pLayer, XClass* pCls = ClassObj());
  // Geometry copy (pCopy): no layer, the other's class, its values.
  XOpCirSeg2(const XOpCirSeg2& rOther, GeoCopyTag);
  // Shallow copy (ShallowCopy): the geometry shared until DeepenShallowCopy.
  XOpCirSeg2(const XOpCirSeg2& rOther, ShallowTag);
  XOpCirSeg2(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XOpCirSeg2(XBStream& rStream, uint16_t w2Version, XClass* pCls);

  // ---- XObject
  void Print(const char* pcHeading = nullptr) const override;
  XObject* ShallowCopy() const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  void ImageState(OpImageIo& rIo) override {
    XOpCurveSeg2::ImageState(rIo);
    _stCir.Image(rIo);
  }

  // ---- element protocol
  using XOpCurveSeg2::DynamicModify;
  using XOpCurveSeg2::Modify;
  XOpElement2* pCopy() const override;
  void Modify(const XTransform2& rTransform) override;
  void DynamicModify(const XTransform2& rTransform) override;
  // Copies the values and the geometry of another arc (logged). An object of
  // another class is reported and nothing is copied.
  XOpCurveSeg2& operator=(const XOpCurveSeg2& rOther) override;
  XOpCurveSeg2* pProjection(XOpSkB2* pTarget, XLayer* pLayer) override;
  XOpCurveSeg2* _Split(CvPt2* pPoint, int32_t eContmnt) override;

  // ---- values
  // Logged: centre, radius, start and sweep; the reference angle 0.
  void Modify(const Position2& sCentre, double dRadius, const Angle& sStart, const AngleRel& sWidth);
  void DynamicModify(const Position2& sCentre, double dRadius, const Angle& sStart, const AngleRel& sWidth);
  const Position2& sPos2Center() const { return _stCir.sPos2Center; }
  double dRadius() const { return _stCir.dRadius; }
  const Angle& sAngleHoriz() const { return _stCir.sAngleHoriz; }
  const Angle& sAngleStart() const { return _stCir.sAngleStart; }
  const AngleRel& sAngleWidth() const { return _stCir.sAngleWidth; }
  // The stored sweep and the geometry's sweep agree (within the angle
  // resolution).
  bool eWidthMatchesSweep() const;

  // The circle part of a transformation applied to given values (the
  // display attributes draw arcs in motion with it); 0.
  static int TransformValues(const XTransform2& rTransform, Position2& rCentre, double& rdRadius, Angle& rStart,
                             AngleRel& rWidth);

  // ---- arithmetic shared with the elliptic arc
  // The two sweeps of a split at a direction: q from the start to the split
  // direction, turned to the sweep's sense, and the rest.
  static void SplitSweeps(const Angle& sStart, const AngleRel& sWidth, const Angle& sSplit, AngleRel& rq,
                          AngleRel& rRest);
  // A projected geometry as a new element of the class its kind asks for:
  // circle, ellipse or straight segment; null (reported with the detail)
  // for any other kind.
  static XOpCurveSeg2* pElementOfGeometry(XOpSkB2* pTarget, const XGeoCurveSeg2& rGeometry, XLayer* pLayer,
                                          const char* pcBadType);

  // The automation hook pair of this class.
  static AutomationHooks& rAutomationHooks();
  AutomationHooks& rClassAutomationHooks() const override { return rAutomationHooks(); }

  static constexpr const char* PC_MODULE = "cpp\\opengine\\opengine\\src\\XOpCirSeg2";

 private:
  template <class Stream>
  void ReadValues(Stream& rStream);
  // Value change without logging.
  void ValuesApply(const Position2& sCentre, double dRadius, const Angle& sStart, const AngleRel& sWidth);
  // The transformation without logging.
  void TransformApply(const XTransform2& rTransform);
  // The geometry from the values, keeping the carrier's reference
  // direction and orientation.
  void GeometryFromValues();
  // The geometry from the values with a reference direction and orientation.
  void GeometryFromValues(const UnitVec2& uRef, int bCounterClockwise);

  CirSegState _stCir;
};
