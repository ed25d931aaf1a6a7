// XOpStraight2: the unbounded line of a drawing (construction lines).
//
// A curve-segment element whose geometry covers its whole straight carrier
// (arc type infinite_Arc). Beside the geometry it keeps a point of the line
// and a direction vector (not normalised here); every change the element
// makes itself sets the carrier through the point and the point plus the
// direction. A straight is neither split nor projected, and its length is
// undefined (-1).
//
// Stored form "XOpStraight2" version 2: the curve-segment part, the
// attribute block, the point and the direction. Version 1 data holds one
// more 4-byte integer after the direction, which the readers drop.
#pragma once

#include "kernel/syskernel/arithmetic/Vector2.h"
#include "opengine/opengine/XOpCurveSeg2.h"

class XLayer;
class XOpSkB2;
class XTransform2;

class XOpStraight2 : public XOpCurveSeg2 {
  XCLASS_DECLARE(XOpStraight2, XOpCurveSeg2)
 public:
  struct StraightState {
    Position2 sPos2Point;
    Vector2 sVec2Dir;
    void Image(OpImageIo& rIo) {
      rIo(sPos2Point);
      rIo(sVec2Dir);
    }
  };

  // A new carrier on the plane of the board's sheet through the point with
  // the normalised direction (scale 1), covered whole.
  XOpStraight2(XOpSkB2* pSkB, const Position2& sPoint, const Vector2& sDir, XLayer* pLayer,
               XClass* pCls = ClassObj());
  // Geometry copy (pCopy) and shallow copy (ShallowCopy).
  XOpStraight2(const XOpStraight2& rOther, GeoCopyTag);
  XOpStraight2(const XOpStraight2& rOther, ShallowTag);
  XOpStraight2(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XOpStraight2(XBStream& rStream, uint16_t w2Version, XClass* pCls);

  // ---- XObject
  void Print(const char* pcHeading = nullptr) const override;
  XObject* ShallowCopy() const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  void ImageState(OpImageIo& rIo) override {
    XOpCurveSeg2::ImageState(rIo);
    _stStr.Image(rIo);
  }

  // ---- attribute owner
  void ChangeContext(XContextChg* pEvent) override;

  // ---- element protocol
  using XOpCurveSeg2::DynamicModify;
  using XOpCurveSeg2::Modify;
  XOpElement2* pCopy() const override;
  void Modify(const XTransform2& rTransform) override;
  void DynamicModify(const XTransform2& rTransform) override;
  // Distance from the point element to the whole line.
  double dDistancePoint(const XOpElement2* pPoint) const override;
  // Copies point, direction and geometry of another straight (logged). An
  // object of another class is reported and nothing is copied.
  XOpCurveSeg2& operator=(const XOpCurveSeg2& rOther) override;
  XOpCurveSeg2* pProjection(XOpSkB2* pTarget, XLayer* pLayer) override;
  XOpCurveSeg2* _Split(CvPt2* pPoint, int32_t eContmnt) override;
  // Distance to another straight (line to line) or to a curve segment (this
  // line to the segment); the first position lies on this line.
  double dDistance(const XOpCurveSeg2* pOther, Position2& rOnThis, Position2& rOnOther) const override;
  double dLength() const override;

  // ---- values
  // Logged; the attributes are told without a transformation.
  void Modify(const Position2& sPoint, const Vector2& sDir);
  const Position2& sPos2Point() const { return _stStr.sPos2Point; }
  const Vector2& sVec2Dir() const { return _stStr.sVec2Dir; }

  // The point and the direction under the transformation's matrix (the
  // display attributes draw straights in motion with it); 0.
  static int TransformValues(const XTransform2& rTransform, Position2& rPoint, Vector2& rDir);

  // The automation hook pair of this class.
  static AutomationHooks& rAutomationHooks();
  AutomationHooks& rClassAutomationHooks() const override { return rAutomationHooks(); }

  static constexpr const char* PC_MODULE = "cpp\\opengine\\opengine\\src\\XOpStraight2";

 private:
  template <class Stream>
  void ReadValues(Stream& rStream, uint16_t w2Version);
  void TransformApply(const XTransform2& rTransform);
  void GeometryFromValues();

  StraightState _stStr;
};
