// XGeoPolyLineSeg2: a segment on a polyline carrier (XLPolyLine2).
//
// A polyline segment spans its whole carrier: the vertex operations hand the
// change to the carrier and then set the segment's range to the whole
// carrier again (logged), keeping the arc type. The arc type is settled once
// when the segment is made (XLPolyLine2::eArcTypeSettle).
//
// A carrier shared with another segment is unshared before a vertex
// operation, so a copy of a segment never changes with its original. Split
// and eModify give every resulting segment a carrier of its own that holds
// exactly its part of the chain, so that a later vertex operation cannot
// grow a piece back to the whole chain.
//
// Stored form "XGeoPolyLineSeg2" version 1: the XGeoCurveSeg2 part only (the
// carrier is the object record of the XGeoCurveSeg part).
#pragma once

#include <cstdint>

#include "kernel/cadkernel/geometry/XGeoCurveSeg2.h"
#include "kernel/cadkernel/geometry/XLPolyLine2.h"
#include "kernel/syskernel/arithmetic/Array.h"

class XGeoPolyLineSeg2 : public XGeoCurveSeg2 {
  XCLASS_DECLARE(XGeoPolyLineSeg2, XGeoCurveSeg2)
 public:
  // A new carrier through the first n vertices on a copy of the plane; the
  // arc type requested is periodic_Arc when bClosed is set, else
  // limited_Arc, and settled by the carrier. Logging on.
  XGeoPolyLineSeg2(const XPlane* pPlane, const Position2* pVertices, uint32_t n, int bClosed,
                   XClass* pCls = ClassObj());
  XGeoPolyLineSeg2(const XPlane* pPlane, const ArrPos2& rVertices, uint32_t n, int bClosed,
                   XClass* pCls = ClassObj());
  // A segment of the arc type over the range on the carrier (takes a use).
  XGeoPolyLineSeg2(XLPolyLine2* pCurve, int32_t eType, double dParStart, double dParEnd, XClass* pCls = ClassObj());
  // Shares the source's carrier.
  XGeoPolyLineSeg2(const XGeoPolyLineSeg2& r);
  XGeoPolyLineSeg2(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XGeoPolyLineSeg2(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XGeoPolyLineSeg2& operator=(const XGeoPolyLineSeg2& r);

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  XLPolyLine2* pPolyLine() const;

  // ---- XGeoCurveSeg2
  XGeoCurveSeg2* pClone() const override;
  // Maps every vertex as a position; the range follows the new length.
  int eTransform(const Transform2& rTransform) override;
  using XGeoCurveSeg2::eTransform;
  int32_t eModify(int32_t eType, const CvPt2* pFrom, const CvPt2* pTo) override;
  XGeoCurveSeg2* Split(const CvPt2& rPt, int32_t eContmnt, int32_t eMode) override;

  // ---- vertex operations (0 changed, 1 refused; see XLPolyLine2)
  // Always 0.
  int PointsSet(const Position2* pVertices, uint32_t n);
  int PointsSet(const ArrPos2& rVertices, uint32_t n);
  int VertexMove(const Position2& sPos2, int32_t iIndex);
  int VertexInsert(const Position2& sPos2, int32_t iIndex);
  int VertexAppend(const Position2& sPos2);
  int VertexRemove(int32_t iIndex);
  int VertexTransform(int32_t iIndex, const Transform2& rTransform);
  int VertexTransform(int32_t iIndex, const XTransform2& rTransform);
  int SegmentTransform(int32_t iIndex, const Transform2& rTransform);
  int SegmentTransform(int32_t iIndex, const XTransform2& rTransform);
  int32_t iVertexNearest(const Position2& sPos2) const;
  int32_t iSegmentAt(const Position2& sPos2) const;
  int32_t iVertexCount() const;

  // The segment's points in running order (its start, the vertices between,
  // its end) into the array; bAppend keeps what the array held and appends.
  // Returns the number of points delivered.
  int32_t iPointsGet(ArrPos2& rOut, int bAppend = 0) const;

 private:
  struct NewCarrierTag {};
  XGeoPolyLineSeg2(NewCarrierTag, XLPolyLine2* pCurve, int bClosed, XClass* pCls);
  // The range over the whole carrier, arc type kept (logged).
  void WholeRangeSet();
  // A carrier of its own through exactly the segment's points; the range
  // over all of it.
  void Rechain();
  // Makes the carrier the segment's own before a vertex change.
  XLPolyLine2* pOwnCarrier();
  // After an accepted vertex change.
  int Changed(int iResult);
};
