// XOpStraSeg2: the line segment of a drawing.
//
// A curve-segment element whose geometry is a straight segment
// (XGeoStraightSeg2) on a straight carrier line. Beside the geometry it
// keeps its two end positions; every change the element makes itself sets
// the geometry to the segment between them (the carrier line is redefined
// in place, so segments still sharing it follow).
//
// Stored form "XOpStraSeg2" version 1: the curve-segment part, the
// attribute block, then the start and the end position.
#pragma once

#include "kernel/syskernel/arithmetic/Vector2.h"
#include "opengine/opengine/XOpCurveSeg2.h"

class XGeoCurveSeg2;
class XLayer;
class XLStraight2;
class XOpSkB2;
class XTransform2;

class XOpStraSeg2 : public XOpCurveSeg2 {
  XCLASS_DECLARE(XOpStraSeg2, XOpCurveSeg2)
 public:
  struct StraSegState {
    Position2 sPos2Start;
    Position2 sPos2End;
    void Image(OpImageIo& rIo) {
      rIo(sPos2Start);
      rIo(sPos2End);
    }
  };

  // From start to end on a new carrier on the plane of the board's sheet.
  XOpStraSeg2(XOpSkB2* pSkB, const Position2& sStart, const Position2& sEnd, XLayer* pLayer,
              XClass* pCls = ClassObj());
  // From start to end on the given carrier line.
  XOpStraSeg2(XOpSkB2* pSkB, XLStraight2* pCarrier, const Position2& sStart, const Position2& sEnd, XLayer* pLayer,
              XClass* pCls = ClassObj());
  // The part of the carrier over the parameter interval. A carrier on
  // another plane than the board's is an internal error: the message is
  // pushed and the program exception raised.
  XOpStraSeg2(XOpSkB2* pSkB, XLStraight2* pCarrier, double dParStart, double dParEnd, XLayer* pLayer,
              XClass* pCls = ClassObj());
  // A copy of the geometry; the positions are its ends.
  XOpStraSeg2(XOpSkB2* pSkB, const XGeoCurveSeg2& rGeometry, XLayer* pLayer, XClass* pCls = ClassObj());
  // Geometry copy (pCopy) and shallow copy (ShallowCopy).
  XOpStraSeg2(const XOpStraSeg2& rOther, GeoCopyTag);
  XOpStraSeg2(const XOpStraSeg2& rOther, ShallowTag);
  XOpStraSeg2(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XOpStraSeg2(XBStream& rStream, uint16_t w2Version, XClass* pCls);

  // ---- XObject
  void Print(const char* pcHeading = nullptr) const override;
  XObject* ShallowCopy() const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  void ImageState(OpImageIo& rIo) override {
    XOpCurveSeg2::ImageState(rIo);
    _stSeg.Image(rIo);
  }

  // ---- element protocol
  using XOpCurveSeg2::DynamicModify;
  using XOpCurveSeg2::Modify;
  XOpElement2* pCopy() const override;
  void Modify(const XTransform2& rTransform) override;
  void DynamicModify(const XTransform2& rTransform) override;
  // Copies positions and geometry of another segment (logged). An object of
  // another class is reported and nothing is copied.
  XOpCurveSeg2& operator=(const XOpCurveSeg2& rOther) override;
  XOpCurveSeg2* pProjection(XOpSkB2* pTarget, XLayer* pLayer) override;
  XOpCurveSeg2* _Split(CvPt2* pPoint, int32_t eContmnt) override;

  // ---- the two ends
  // Logged; the attributes are told the similarity that carries the old
  // ends onto the new ones (none for a segment of length 0).
  void Modify(const Position2& sStart, const Position2& sEnd);
  void DynamicModify(const Position2& sStart, const Position2& sEnd);
  const Position2& sPos2Start() const { return _stSeg.sPos2Start; }
  const Position2& sPos2End() const { return _stSeg.sPos2End; }

  // The two positions under the transformation's matrix (the display
  // attributes draw segments in motion with it); 0.
  static int TransformPositions(const XTransform2& rTransform, Position2& rStart, Position2& rEnd);

  // The automation hook pair of this class.
  static AutomationHooks& rAutomationHooks();
  AutomationHooks& rClassAutomationHooks() const override { return rAutomationHooks(); }

  static constexpr const char* PC_MODULE = "cpp\\opengine\\opengine\\src\\XOpStraSeg2";

 private:
  template <class Stream>
  void ReadValues(Stream& rStream);
  void TransformApply(const XTransform2& rTransform);
  void EndsApply(const Position2& sStart, const Position2& sEnd);
  void GeometryFromValues();

  StraSegState _stSeg;
};
