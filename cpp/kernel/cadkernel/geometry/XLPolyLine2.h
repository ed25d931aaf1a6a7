// XLPolyLine2: the polyline carrier, a chain of straight pieces through a
// list of vertices on a plane.
//
// The parameter is the arc length from the first vertex: vertex i lies at the
// summed lengths of the pieces before it, and the range is [0, total length].
// Outside the range the carrier goes on along its first or last piece. When
// the first and last vertex coincide within the minimum distance and the
// chain has a length, the carrier is closed and periodic with its length as
// period. A chain without length (no vertex, one vertex, or all vertices on
// one spot) answers its first vertex (or the origin) everywhere.
//
// Every accepted change logs the carrier first; the vertices travel through
// the owned-content hooks of the undo images.
//
// Vertex operations answer 0 when they changed the carrier and 1 when they
// refused or found nothing to change. Indices count from 0; a negative index
// is refused like one beyond the end.
//
// Stored form "XLPolyLine2" version 1 (docs/stored-forms/splines-polylines.md):
// the XLCurve2 part, the flags word, the vertex count and the vertices.
#pragma once

#include <cstdint>

#include "kernel/cadkernel/geometry/GeoHeapArray.h"
#include "kernel/cadkernel/geometry/XLCurve2.h"
#include "kernel/syskernel/arithmetic/Array.h"

class Transform2;
class XTransform2;

class XLPolyLine2 : public XLCurve2 {
  XCLASS_DECLARE(XLPolyLine2, XLCurve2)
 public:
  // The chain through the first n vertices (a null array counts as none) on
  // a copy of the plane. Logging on.
  XLPolyLine2(const XPlane* pPlane, const Position2* pVertices, uint32_t n, XClass* pCls = ClassObj());
  XLPolyLine2(const XPlane* pPlane, const ArrPos2& rVertices, uint32_t n, XClass* pCls = ClassObj());
  // A copy on its own plane copy (count 0). Logging on.
  XLPolyLine2(const XLPolyLine2& r);
  XLPolyLine2(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XLPolyLine2(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  ~XLPolyLine2() override;
  XLPolyLine2& operator=(const XLPolyLine2& r);

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;
  int IsEqual(const XObject* pOther) const override;

  // ---- owned content (the vertices)
  uint32_t w4ImageOwnedSize() const override;
  void ImageOwnedSave(LogImageWriter& rWriter) const override;
  void ImageOwnedRelease() override;
  void ImageOwnedRestore(LogImageReader& rReader) override;

  // ---- XLCurve2
  Position2 sPos2At(double dPar) const override;
  Vector2 sVec2Deriv1At(double dPar) const override;
  Vector2 sVec2Deriv2At(double dPar) const override;
  void ParRange(double& rdStart, double& rdEnd) const override;
  double dPeriod() const override;
  // null_Arc without length, periodic_Arc when closed, else limited_Arc.
  int32_t eArcType() const override;
  bool bClosestPar(const Position2& sPos2, double& rdPar) const override;
  double dLength(double dPar0, double dPar1) const override;
  Box2 sBox2(double dPar0, double dPar1) const override;
  // Maps every vertex as a position; the parameters follow the new lengths
  // (the shift is 0: segments over the whole chain reset their range).
  int eTransform(const Transform2& rTransform, double& rdParShift) override;
  XLCurve2* pClone() const override;

  // ---- the chain
  uint32_t w4VertexCount() const { return _aVertices.w4Count(); }
  int32_t iVertexCount() const { return static_cast<int32_t>(_aVertices.w4Count()); }
  // Vertex i (the origin for an index out of range).
  Position2 sVertexGet(int32_t i) const;
  const Position2* pVertices() const { return _aVertices.pData(); }
  // The vertices into an array (replacing its content).
  void VerticesGet(ArrPos2& rOut) const;
  // The parameter (arc length) of vertex i, clamped to the vertices.
  double dParOfVertex(int32_t i) const;
  // Total length of the chain.
  double dTotalLength() const;
  // True when the first and last vertex coincide within the minimum distance
  // and the chain has a length.
  bool bEndsMeet() const;
  // The arc type a segment over the whole chain gets for the requested one:
  // null_Arc for a chain without length; the requested closed kind
  // (closed_Arc for an open request, periodic_Arc for a closed one) when the
  // ends meet; else limited_Arc.
  int32_t eArcTypeSettle(int32_t eRequested) const;
  uint32_t w4Flags() const { return _w4Flags; }
  void FlagsSet(uint32_t w4Flags);

  // ---- vertex operations (logged; 0 changed, 1 refused or unchanged)
  // Takes the first n vertices of the array (and the plane's values, when a
  // plane is given) in place of all its vertices; 1 when plane, count and
  // every coordinate are exactly the same.
  int PointsSet(const XPlane* pPlane, const Position2* pVertices, uint32_t n);
  int PointsSet(const XPlane* pPlane, const ArrPos2& rVertices, uint32_t n);
  // Vertex index takes the position; 1 when index ≥ count or the vertex has
  // exactly these coordinates.
  int VertexMove(const Position2& sPos2, int32_t iIndex);
  // Inserts the position as vertex index (count appends); 1 when index > count.
  int VertexInsert(const Position2& sPos2, int32_t iIndex);
  int VertexAppend(const Position2& sPos2);
  // 1 when index ≥ count.
  int VertexRemove(int32_t iIndex);
  // Vertex index mapped as a position; 1 when index ≥ count.
  int VertexTransform(int32_t iIndex, const Transform2& rTransform);
  int VertexTransform(int32_t iIndex, const XTransform2& rTransform);
  // Vertices index and index + 1 mapped; 1 when count is 0 or index ≥ count − 1.
  int SegmentTransform(int32_t iIndex, const Transform2& rTransform);
  int SegmentTransform(int32_t iIndex, const XTransform2& rTransform);

  // ---- queries
  // The vertex nearest to the position (the lowest index among equally near
  // ones); 0 without vertices.
  int32_t iVertexNearest(const Position2& sPos2) const;
  // The piece that holds the closest point of the chain: a closest point
  // within the minimum distance of a vertex counts to the piece after it,
  // one at the very end gives count − 1; 0 when there is no closest point
  // or count ≤ 1.
  int32_t iSegmentAt(const Position2& sPos2) const;
  // The chain's vertices between two parameters (both ends included as
  // positions, the vertices strictly between in running order; a start above
  // the end runs backwards).
  void PointsBetween(double dPar0, double dPar1, ArrPos2& rOut) const;

 private:
  // Index of the piece that holds the parameter (clamped to 0..count−2).
  uint32_t w4PieceAt(double dPar) const;
  // The first and last piece with a length (false when there is none).
  bool bEndPieces(uint32_t& rw4First, uint32_t& rw4Last) const;
  void ReadVertices(uint32_t n, Position2* pRead);

  uint32_t _w4Flags = 0;
  GeoHeapArray<Position2> _aVertices;
};
