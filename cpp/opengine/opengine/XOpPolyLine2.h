// XOpPolyLine2: a chain of straight pieces through a list of vertices on the
// plane of a sketchboard, drawn as a line or, with its filled flag, as a
// filled area.
//
// The geometry is a polyline segment (XGeoPolyLineSeg2) over the whole of
// its carrier (XLPolyLine2), which holds the vertices. The vertex operations
// hand each change to the geometry (which logs the carrier and itself) and
// then tell the attributes, so that the display rebuilds. The element keeps
// one field of its own, the flags word: bit 0 built closed, bit 1 filled.
//
// Stored form (class version 1): the XOpCurveSeg2 part, the attribute block,
// then the flags word.
#pragma once

#include <cstdint>

#include "kernel/syskernel/arithmetic/Array.h"
#include "opengine/opengine/XOpCurveSeg2.h"

class XGeoPolyLineSeg2;
class XOpSkB2;
class Transform2;

class XOpPolyLine2 : public XOpCurveSeg2 {
  XCLASS_DECLARE(XOpPolyLine2, XOpCurveSeg2)
 public:
  enum : uint32_t {
    FLAG_CLOSED = 1,  // built closed; kept, copied and stored, read nowhere
    FLAG_FILLED = 2,  // the display fills the polygon through the vertices
  };
  struct PolyLineState {
    uint32_t w4Flags = 0;
    void Image(OpImageIo& rIo) { rIo(w4Flags); }
  };

  // A new chain through the first n vertices on the sketchboard's plane,
  // periodic when bClosed is set (flags: 1 when closed, else 0).
  XOpPolyLine2(XOpSkB2* pSkB, const ArrPos2& rVertices, uint32_t n, int bClosed, XLayer* pLayer,
               XClass* pCls = ClassObj());
  XOpPolyLine2(XOpSkB2* pSkB, const Position2* pVertices, uint32_t n, int bClosed, XLayer* pLayer,
               XClass* pCls = ClassObj());
  // A copy of the given segment (the caller keeps it); flags 0.
  XOpPolyLine2(XOpSkB2* pSkB, const XGeoPolyLineSeg2* pGeo, XLayer* pLayer, XClass* pCls = ClassObj());
  // For pCopy (defaults of a new element, copied geometry and flags).
  XOpPolyLine2(const XOpPolyLine2& rOther, GeoCopyTag);
  // For ShallowCopy (geometry shared until DeepenShallowCopy, flags copied).
  XOpPolyLine2(const XOpPolyLine2& rOther, ShallowTag);
  XOpPolyLine2(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XOpPolyLine2(XBStream& rStream, uint16_t w2Version, XClass* pCls);

  // ---- element protocol
  void Print(const char* pcHeading = nullptr) const override;
  XObject* ShallowCopy() const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  void ImageState(OpImageIo& rIo) override {
    XOpCurveSeg2::ImageState(rIo);
    _stPoly.Image(rIo);
  }
  // A new polyline through the vertices on the target's plane (a carrier of
  // its own, never shared within a deep-copy pass), filled like this one,
  // bit 0 clear; into the target and its target group, attributes following.
  XOpElement2* pOpCopy(XOpSkB2* pTarget) override;
  XOpElement2* pCopy() const override;
  using XOpCurveSeg2::DynamicModify;
  using XOpCurveSeg2::Modify;
  void Modify(const XTransform2& rTransform) override;
  void DynamicModify(const XTransform2& rTransform) override;
  // The box of all vertices of the carrier.
  Box2 sBox2() const override;
  // Another polyline's geometry (ArcSet); the flags stay. An object of
  // another class is reported and nothing is copied.
  XOpCurveSeg2& operator=(const XOpCurveSeg2& rOther) override;
  XOpCurveSeg2* pProjection(XOpSkB2* pTarget, XLayer* pLayer) override;
  XOpCurveSeg2* _Split(CvPt2* pPoint, int32_t eContmnt) override;
  // An abort of a dynamic phase also gives back the flags of its start.
  void SingleAbortDynamic() override;
  AutomationHooks& rClassAutomationHooks() const override { return rAutomationHooks(); }
  static AutomationHooks& rAutomationHooks();

  // ---- vertex operations: 0 changed (attributes told), 1 refused
  virtual int PointsSet(const ArrPos2& rVertices, uint32_t n);
  virtual int VertexMove(const Position2& sPos2, int32_t iIndex);
  virtual int VertexInsert(const Position2& sPos2, int32_t iIndex);
  virtual int VertexAppend(const Position2& sPos2);
  virtual int VertexRemove(int32_t iIndex);
  virtual int VertexTransform(int32_t iIndex, const XTransform2& rTransform);
  virtual int SegmentTransform(int32_t iIndex, const XTransform2& rTransform);
  // 1 when the filled bit already has the value; else sets it (logged),
  // tells the attributes and answers 0.
  virtual int FilledSet(int bFilled);
  // FilledSet with the opposite, for a closed_Arc geometry only.
  virtual void FilledToggle();
  virtual int32_t iVertexNearest(const Position2& sPos2) const;
  virtual int32_t iSegmentAt(const Position2& sPos2) const;

  uint32_t w4Flags() const { return _stPoly.w4Flags; }
  bool bFilled() const { return (_stPoly.w4Flags & FLAG_FILLED) != 0; }
  XGeoPolyLineSeg2* pPolyLineSeg2Get() const;
  int32_t iVertexCount() const;

  static constexpr const char* PC_MODULE_PL = "cpp\\opengine\\opengine\\src\\XOpPolyLine2";

 private:
  int Changed(int iResult);
  PolyLineState _stPoly;
};
