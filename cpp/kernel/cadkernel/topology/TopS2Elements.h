// The elements of a planar topology sheet (TopSheet2.h): faces, loops, edges
// and vertices, and their co-elements (the uses that link them).
//
// The structure is a half-edge arrangement on the sheet's plane:
// - XTopS2Edge owns its curve segment (XGeoCurveSeg2, in plane coordinates,
//   running from its start vertex to its end vertex), its two co-vertices
//   (one per end) and its two co-edges (one per side).
// - TopS2CoVertex is one end of an edge at its vertex. The co-vertices at a
//   vertex form a ring sorted counter-clockwise by the direction in which
//   their edges leave the vertex (ties of tangent directions broken by the
//   curves' bending).
// - TopS2CoEdge is one side of an edge: sense 1 runs along the edge (start to
//   end), sense 0 against it. The face of a co-edge lies to its left. The
//   co-edges of a loop form a ring (next / previous).
// - XTopS2Loop is a closed ring of co-edges. Its co-loop (TopS2CoLoop,
//   embedded in the loop) is its use in the ring of loops of its face.
// - XTopS2Face is a connected region: a ring of co-loops starting at
//   _pBorderFirst. A bounded face has an outer loop (counter-clockwise,
//   positive area), given by _pCoLoop, which is also the first of the ring;
//   the further loops are its holes (clockwise). The one unbounded face has
//   no outer loop (_pCoLoop null); its loops are the outer boundaries of the
//   sheet's connected parts.
// - XTopS2Vertex is a position with the ring of the co-vertices of the
//   edges that end there. A vertex may be left without edges (Subtract with
//   flag 0); it then belongs to no loop.
// An edge whose both ends are one vertex is a closed curve (closed_Arc).
//
// The co-elements are parts of their owning objects (co-edges and
// co-vertices of the edge, the co-loop of the loop), so each element's image
// holds its links: every change of a link is logged on the object that holds
// it. Only the sheet changes the structure; the elements answer questions.
//
// Faces and edges carry attribute chains (AttrOwner). Stored form: faces and
// edges are object records ("XTopS2Face", "XTopS2Edge", version 1) that hold
// their attribute chains as the attribute owners store them; the structure
// itself is written by the sheet (docs/stored-forms/topology.md).
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/cadkernel/attribute/AttrOwner.h"
#include "kernel/syskernel/arithmetic/Box.h"
#include "kernel/syskernel/arithmetic/Vector2.h"
#include "kernel/syskernel/xobject/XClass.h"

class CvPt2;
class TopSheet2;
class TopS2CoEdge;
class TopS2CoLoop;
class TopS2CoVertex;
class TopS2Build;
class XGeoCurveSeg2;
class XLStraight2;
class XTopS2Edge;
class XTopS2Face;
class XTopS2Loop;
class XTopS2Vertex;

// Where a position lies relative to a face or a loop.
enum TopS2PosClass : int32_t {
  TOPS2_OUTSIDE = 0,
  TOPS2_INSIDE = 1,
  TOPS2_ON_BOUNDARY = 2,
};

// ---------------------------------------------------------------- co-vertex
class TopS2CoVertex {
 public:
  XTopS2Edge* pEdge() const { return _pEdge; }
  XTopS2Vertex* pVertex() const { return _pVertex; }
  // 0 for the start of the edge, 1 for its end.
  int32_t iEnd() const { return _iEnd; }
  bool bIsStart() const { return _iEnd == 0; }
  // The vertex position.
  Position2 sPos2() const;
  // The co-vertex at the other end of the same edge.
  TopS2CoVertex* pNeighbour() const;
  // The next co-vertex counter-clockwise around the vertex, and the previous.
  TopS2CoVertex* pNextAround() const { return _pNextAround; }
  TopS2CoVertex* pPrevAround() const { return _pPrevAround; }
  // The co-edge that leaves the vertex along this edge, and the one that
  // arrives at it.
  TopS2CoEdge* pCoEdgeOut() const;
  TopS2CoEdge* pCoEdgeIn() const;
  // The unit tangent with which the edge leaves the vertex.
  UnitVec2 uDirection() const;

 private:
  friend class TopSheet2;
  friend class TopS2Build;
  friend class TopS2CoEdge;
  friend class TopS2CoLoop;
  friend class XTopS2Vertex;
  friend class XTopS2Edge;
  friend class XTopS2Loop;
  friend class XTopS2Face;
  XTopS2Edge* _pEdge = nullptr;
  XTopS2Vertex* _pVertex = nullptr;
  TopS2CoVertex* _pNextAround = nullptr;
  TopS2CoVertex* _pPrevAround = nullptr;
  int32_t _iEnd = 0;
};

// ------------------------------------------------------------------ co-edge
class TopS2CoEdge {
 public:
  XTopS2Edge* pEdge() const { return _pEdge; }
  // 1: runs along the edge (start to end); 0: against it.
  int32_t eSense() const { return _eSense; }
  bool bSameSense() const { return _eSense != 0; }
  // Next and previous co-edge of the loop.
  TopS2CoEdge* pNext() const { return _pNext; }
  TopS2CoEdge* pPrev() const { return _pPrev; }
  XTopS2Loop* pLoop() const { return _pLoop; }
  // The co-edge on the other side of the edge.
  TopS2CoEdge* pTwin() const;
  // The face on the left (through the loop and its co-loop); null when
  // the co-edge is in no loop.
  XTopS2Face* pFace() const;
  // Vertices and positions where the co-edge starts and ends.
  XTopS2Vertex* pVertexStart() const;
  XTopS2Vertex* pVertexEnd() const;
  Position2 sPos2Start() const;
  Position2 sPos2End() const;
  // The co-vertex the co-edge leaves, and the one it arrives at.
  TopS2CoVertex* pCoVertexStart() const;
  TopS2CoVertex* pCoVertexEnd() const;
  // A position at a relative place in the co-edge's own direction (0 at its
  // start, 1 at its end).
  Position2 sPos2At(double dRel) const;
  // The signed area the co-edge adds to its loop (the integral of
  // (x dy - y dx) / 2 in the co-edge's direction, negative for a co-edge
  // used against its segment's direction) and its parts of the first
  // moments of the area (integrals of x·(x dy - y dx)/3 and
  // y·(x dy - y dx)/3), from which a loop's centroid follows.
  double dArea() const;
  void AreaMoments(double& rdArea, double& rdMx, double& rdMy) const;
  double dLength() const;

 private:
  friend class TopSheet2;
  friend class TopS2Build;
  friend class TopS2CoVertex;
  friend class TopS2CoLoop;
  friend class XTopS2Vertex;
  friend class XTopS2Edge;
  friend class XTopS2Loop;
  friend class XTopS2Face;
  XTopS2Edge* _pEdge = nullptr;
  TopS2CoEdge* _pNext = nullptr;
  TopS2CoEdge* _pPrev = nullptr;
  XTopS2Loop* _pLoop = nullptr;
  int32_t _eSense = 1;
};

// ------------------------------------------------------------------ co-loop
class TopS2CoLoop {
 public:
  XTopS2Loop* pLoop() const { return _pLoop; }
  XTopS2Face* pFace() const { return _pFace; }
  // Next co-loop in the ring of the face's loops (back to the first one).
  TopS2CoLoop* pNext() const { return _pNext; }
  // The first co-edge of the loop.
  TopS2CoEdge* pCoEdgeFirst() const;
  // True when the loop is its face's outer loop.
  bool bIsOuter() const;

 private:
  friend class TopSheet2;
  friend class TopS2Build;
  friend class TopS2CoVertex;
  friend class TopS2CoEdge;
  friend class XTopS2Vertex;
  friend class XTopS2Edge;
  friend class XTopS2Loop;
  friend class XTopS2Face;
  XTopS2Loop* _pLoop = nullptr;
  XTopS2Face* _pFace = nullptr;
  TopS2CoLoop* _pNext = nullptr;
};

// ------------------------------------------------------------------- vertex
class XTopS2Vertex : public XObject {
  XCLASS_DECLARE(XTopS2Vertex, XObject)
 public:
  XTopS2Vertex(const Position2& sPos2, XClass* pCls = ClassObj());
  XTopS2Vertex(const XTopS2Vertex&) = delete;
  XTopS2Vertex& operator=(const XTopS2Vertex&) = delete;

  void Print(const char* pcHeading = nullptr) const override;

  const Position2& sPos2() const { return _sPos2; }
  // First co-vertex of the ring around the vertex (null when no edge ends
  // here).
  TopS2CoVertex* pCoVertexFirst() const { return _pCoVertexFirst; }
  // Number of edge ends at the vertex (an edge whose both ends are here
  // counts twice).
  int32_t iEdgeCount() const;
  TopSheet2* pSheet() const { return _pSheet; }
  XTopS2Vertex* pNext() const { return _pSheetNext; }
  XTopS2Vertex* pPrev() const { return _pSheetPrev; }
  // A word for the callers' walks (not stored).
  uint32_t w4MarkWord() const { return _w4MarkWord; }
  void MarkWordSet(uint32_t w4Mark);

 private:
  friend class TopSheet2;
  friend class TopS2Build;
  friend class TopS2CoVertex;
  friend class TopS2CoEdge;
  friend class TopS2CoLoop;
  friend class XTopS2Edge;
  friend class XTopS2Loop;
  friend class XTopS2Face;
  Position2 _sPos2;
  TopS2CoVertex* _pCoVertexFirst = nullptr;
  TopSheet2* _pSheet = nullptr;
  XTopS2Vertex* _pSheetPrev = nullptr;
  XTopS2Vertex* _pSheetNext = nullptr;
  uint32_t _w4MarkWord = 0;
  // Index used while the sheet is stored or read.
  int32_t _i4Index = -1;
};

// --------------------------------------------------------------------- edge
class XTopS2Edge : public XObject, public AttrOwner {
  XCLASS_DECLARE(XTopS2Edge, XObject)
 public:
  // An edge without geometry and without links; the sheet gives it both.
  explicit XTopS2Edge(XClass* pCls = ClassObj());
  // Stream constructors: the attribute chain (AttrOwner::AttRead), then the
  // rest of the edge record (see TopSheet2's stored form).
  XTopS2Edge(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XTopS2Edge(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XTopS2Edge(const XTopS2Edge&) = delete;
  XTopS2Edge& operator=(const XTopS2Edge&) = delete;
  ~XTopS2Edge() override;
  // The attributes leave, the segment is released, then the object erases.
  int Erase() override;

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  // The edge's own segment (not a copy), from the start vertex to the end
  // vertex.
  XGeoCurveSeg2* pGeoCurveSeg2() const { return _pSeg; }
  XTopS2Vertex* pVertexStart() const { return _aCoVertex[0]._pVertex; }
  XTopS2Vertex* pVertexEnd() const { return _aCoVertex[1]._pVertex; }
  XTopS2Vertex* pVertex(int32_t iEnd) const { return _aCoVertex[iEnd != 0 ? 1 : 0]._pVertex; }
  TopS2CoVertex* pCoVertex(int32_t iEnd) { return &_aCoVertex[iEnd != 0 ? 1 : 0]; }
  const TopS2CoVertex* pCoVertex(int32_t iEnd) const { return &_aCoVertex[iEnd != 0 ? 1 : 0]; }
  // The co-edge along the edge (sense 1) and the one against it (sense 0).
  TopS2CoEdge* pCoEdgeSame() { return &_aCoEdge[0]; }
  TopS2CoEdge* pCoEdgeOpposite() { return &_aCoEdge[1]; }
  const TopS2CoEdge* pCoEdgeSame() const { return &_aCoEdge[0]; }
  const TopS2CoEdge* pCoEdgeOpposite() const { return &_aCoEdge[1]; }
  TopS2CoEdge* pCoEdge(int32_t eSense) { return eSense != 0 ? &_aCoEdge[0] : &_aCoEdge[1]; }
  // The faces left and right of the edge's direction.
  XTopS2Face* pFaceLeft() const;
  XTopS2Face* pFaceRight() const;
  // True when both ends are one vertex (a closed curve).
  bool bIsClosed() const { return pVertexStart() == pVertexEnd(); }
  Position2 sPos2Start() const;
  Position2 sPos2End() const;
  double dLength() const;
  const Box2& sBox2() const;
  // The curve point of the segment's carrier nearest to the position and its
  // containment code (2 at the start vertex, 3 inside, 4 at the end vertex;
  // 1 and 5 before the start and after the end). The caller releases the
  // point through DeleteIfAllowed; null when there is none.
  CvPt2* ClosestTo2(const Position2& sPos2, int32_t& reContmnt) const;
  // The running number AddEdge gave the edge (0 when none was asked).
  int32_t i4Number() const { return _i4Number; }
  // A word for the callers (not stored).
  uint32_t w4MarkWord() const { return _w4MarkWord; }
  void MarkWordSet(uint32_t w4Mark);
  TopSheet2* pSheet() const { return _pSheet; }
  XTopS2Edge* pNext() const { return _pSheetNext; }
  XTopS2Edge* pPrev() const { return _pSheetPrev; }

 private:
  friend class TopSheet2;
  friend class TopS2Build;
  friend class TopS2CoVertex;
  friend class TopS2CoEdge;
  friend class TopS2CoLoop;
  friend class XTopS2Vertex;
  friend class XTopS2Loop;
  friend class XTopS2Face;
  template <class S>
  void ReadBody(S& rStream);
  template <class S>
  void StoreBody(S& rStream);
  XGeoCurveSeg2* _pSeg = nullptr;
  TopS2CoVertex _aCoVertex[2];
  TopS2CoEdge _aCoEdge[2];
  TopSheet2* _pSheet = nullptr;
  XTopS2Edge* _pSheetPrev = nullptr;
  XTopS2Edge* _pSheetNext = nullptr;
  int32_t _i4Number = 0;
  uint32_t _w4MarkWord = 0;
  // Index used while the sheet is stored or read.
  int32_t _i4Index = -1;
};

// --------------------------------------------------------------------- loop
class XTopS2Loop : public XObject {
  XCLASS_DECLARE(XTopS2Loop, XObject)
 public:
  explicit XTopS2Loop(XClass* pCls = ClassObj());
  XTopS2Loop(const XTopS2Loop&) = delete;
  XTopS2Loop& operator=(const XTopS2Loop&) = delete;

  void Print(const char* pcHeading = nullptr) const override;

  TopS2CoEdge* pCoEdgeFirst() const { return _pCoEdgeFirst; }
  TopS2CoLoop* pCoLoop() { return &_sCoLoop; }
  const TopS2CoLoop* pCoLoop() const { return &_sCoLoop; }
  XTopS2Face* pFace() const { return _sCoLoop._pFace; }
  // The next loop of the face's ring.
  XTopS2Loop* pNextInFace() const;
  bool bIsOuter() const { return _sCoLoop.bIsOuter(); }
  // Signed area (positive for a counter-clockwise loop).
  double dArea() const;
  // Signed area and the centroid of the area into rCentroid; with an area
  // of 0 the centroid is left as the unscaled moment sum (0, 0 for a loop
  // that encloses nothing).
  double dAreaCentroid(Position2& rCentroid) const;
  // Sum of the co-edges' lengths.
  double dLength() const;
  int32_t iCoEdgeCount() const;
  Box2 sBox2() const;
  // Where the position lies relative to the region the loop encloses
  // (by the winding number; a clockwise loop encloses the same region).
  TopS2PosClass eClassify(const Position2& sPos2) const;
  TopSheet2* pSheet() const { return _pSheet; }
  XTopS2Loop* pNext() const { return _pSheetNext; }
  XTopS2Loop* pPrev() const { return _pSheetPrev; }

 private:
  friend class TopSheet2;
  friend class TopS2Build;
  friend class TopS2CoVertex;
  friend class TopS2CoEdge;
  friend class TopS2CoLoop;
  friend class XTopS2Vertex;
  friend class XTopS2Edge;
  friend class XTopS2Face;
  TopS2CoLoop _sCoLoop;
  TopS2CoEdge* _pCoEdgeFirst = nullptr;
  TopSheet2* _pSheet = nullptr;
  XTopS2Loop* _pSheetPrev = nullptr;
  XTopS2Loop* _pSheetNext = nullptr;
  // Index used while the sheet is copied.
  int32_t _i4Index = -1;
};

// --------------------------------------------------------------------- face
class XTopS2Face : public XObject, public AttrOwner {
  XCLASS_DECLARE(XTopS2Face, XObject)
 public:
  explicit XTopS2Face(XClass* pCls = ClassObj());
  // Stream constructors: the attribute chain, then the loops (see
  // TopSheet2's stored form).
  XTopS2Face(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  XTopS2Face(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  XTopS2Face(const XTopS2Face&) = delete;
  XTopS2Face& operator=(const XTopS2Face&) = delete;
  ~XTopS2Face() override;
  // The attributes leave, then the object erases.
  int Erase() override;

  void Print(const char* pcHeading = nullptr) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  // The first co-loop of the ring of the face's loops (the outer loop's for
  // a bounded face).
  TopS2CoLoop* pBorderFirst() const { return _pBorderFirst; }
  // The outer co-loop; null for the unbounded face.
  TopS2CoLoop* pCoLoop() const { return _pCoLoop; }
  XTopS2Loop* pLoopOuter() const;
  bool bBounded() const { return _pCoLoop != nullptr; }
  int32_t iLoopCount() const;
  // The loops in ring order (outer first).
  std::vector<XTopS2Loop*> Loops() const;
  // Box of the outer loop (unbounded box for the unbounded face).
  Box2 sBox2() const;
  // Area of the region: outer loop minus holes (0 for the unbounded face).
  double dArea() const;
  // The same area, and the region's centroid into rCentroid (left as it was
  // when the area is 0).
  double dAreaCentroid(Position2& rCentroid) const;
  // Position on one of the face's loops (within the minimum distance).
  bool bOnBoundary(const Position2& sPos2) const;
  // Inside the outer loop (everywhere for the unbounded face) and outside
  // every other loop; boundary positions are not contained.
  bool bContains(const Position2& sPos2) const;
  TopS2PosClass eClassify(const Position2& sPos2) const;
  // The line parameters (of the straight carrier) where the face's loops
  // cross the carrier line, sorted ascending; touching points are left out,
  // parameters closer than the minimum distance merged.
  std::vector<double> Crossings(const XLStraight2& rLine) const;
  TopSheet2* pSheet() const { return _pSheet; }
  XTopS2Face* pNext() const { return _pSheetNext; }
  XTopS2Face* pPrev() const { return _pSheetPrev; }
  uint32_t w4MarkWord() const { return _w4MarkWord; }
  void MarkWordSet(uint32_t w4Mark);

 private:
  friend class TopSheet2;
  friend class TopS2Build;
  friend class TopS2CoVertex;
  friend class TopS2CoEdge;
  friend class TopS2CoLoop;
  friend class XTopS2Vertex;
  friend class XTopS2Edge;
  friend class XTopS2Loop;
  template <class S>
  void ReadBody(S& rStream);
  template <class S>
  void StoreBody(S& rStream);
  TopS2CoLoop* _pBorderFirst = nullptr;
  TopS2CoLoop* _pCoLoop = nullptr;
  TopSheet2* _pSheet = nullptr;
  XTopS2Face* _pSheetPrev = nullptr;
  XTopS2Face* _pSheetNext = nullptr;
  uint32_t _w4MarkWord = 0;
  // Index used while the sheet is stored or read.
  int32_t _i4Index = -1;
};

// The loops of a face as rings of co-edges: the first co-edge of each loop,
// the outer loop first, then the further loops in the order of the face's
// ring. Each co-edge gives its segment (pEdge()->pGeoCurveSeg2()), its sense
// and the next co-edge of its loop.
std::vector<TopS2CoEdge*> FaceContourLoops(const XTopS2Face& rFace);
