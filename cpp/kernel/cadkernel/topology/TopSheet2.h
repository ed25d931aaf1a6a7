// TopSheet2: a planar topology sheet, the arrangement that curve segments
// make on one plane: vertices, edges, loops and faces (TopS2Elements.h).
//
// The sheet owns a copy of the plane it was built on; its elements are in
// that plane's coordinates. It keeps four lists (vertices, edges, loops,
// faces) in the order the elements were made; the newest edge is last.
// A sheet with edges always has exactly one unbounded face (no outer loop);
// an empty sheet has no elements at all.
//
// Curves come in through AddEdge: the segment is cut at its
// self-intersections, each piece is intersected with the present edges (both
// are split where they meet, parts that run along a present edge are not
// added twice) and the pieces become edges; faces split where a new edge
// closes a region, loops join where an edge connects them. Positions within
// the minimum distance of the system resolution are one vertex; a piece
// shorter than it is left out. Every change leaves a consistent sheet (see
// bCheck); a change that cannot be made consistently is refused and
// reported, the sheet then is as it was before the change.
//
// Attributes: a face that a new edge divides passes its attributes to the
// new face through AttSplitOwner; an edge that is split passes them to the
// new edge the same way; when Subtract merges two faces (or a join two
// edges) the attributes of the one that stays hear of the other through
// AttMergeOwner (mode 0), and the other goes with its attributes.
//
// Every change of the sheet and its elements is logged for undo; removed
// elements are freed through DeleteIfAllowed.
//
// Stored form: "TopSheet2" version 1 (docs/stored-forms/topology.md).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/cadkernel/topology/TopS2Elements.h"
#include "kernel/syskernel/arithmetic/Vector2.h"
#include "kernel/syskernel/xobject/XClass.h"

class CvPt2;
class XGeoCurveSeg2;
class XLinkList;
class XPlane;

class TopSheet2 : public XObject {
  XCLASS_DECLARE(TopSheet2, XObject)
 public:
  // Called for every edge an inserted curve now runs along: each new edge,
  // and each present edge the curve overlaps.
  using TagEdgeFn = void (*)(XTopS2Edge* pEdge, void* pData);
  // Walk callbacks: answer 2 to go on; any other answer stops the walk (3
  // by convention: found).
  using FaceIterFn = int (*)(XTopS2Face* pFace, void* pUser);
  using LoopIterFn = int (*)(XTopS2Loop* pLoop, void* pUser);
  using EdgeIterFn = int (*)(XTopS2Edge* pEdge, void* pUser);
  using VertexIterFn = int (*)(XTopS2Vertex* pVertex, void* pUser);

  // Values of AddEdge's failure flag.
  enum AddEdgeResult : int32_t {
    ADD_DONE = 0,
    // Left out: shorter than the minimum distance, without ends (a whole
    // straight), on another plane, or its self-intersections could not be
    // decided.
    ADD_TINY_OR_UNDECIDABLE = 1,
    // Left out: it could not be merged into a consistent sheet (reported;
    // the pieces of the curve merged before stay, the sheet is consistent).
    ADD_REFUSED = 2,
  };

  // An empty sheet on the world XY plane.
  explicit TopSheet2(XClass* pCls = ClassObj());
  // An empty sheet on a copy of the plane.
  explicit TopSheet2(const XPlane& rPlane, XClass* pCls = ClassObj());
  // A copy with elements of its own (segments copied with their own
  // carriers, face and edge attributes copied) on a copy of the plane.
  TopSheet2(const TopSheet2& r);
  TopSheet2(XAStream& rStream, uint16_t w2Version, XClass* pCls);
  TopSheet2(XBStream& rStream, uint16_t w2Version, XClass* pCls);
  TopSheet2& operator=(const TopSheet2&) = delete;
  ~TopSheet2() override;
  // Erases every element and the plane, then the object erases.
  int Erase() override;

  void Print(const char* pcHeading = nullptr) const override;
  XObject* ShallowCopy() const override;
  TopSheet2* pCopy() const { return new TopSheet2(*this); }
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  // ---- plane
  XPlane* pPlane() const { return _pPlane; }
  const XPlane& rPlane() const { return *_pPlane; }
  // The sheet takes a copy of the plane; its elements keep their plane
  // coordinates and so move with it onto the new plane.
  void PlaneSet(const XPlane& rPlane);

  // ---- state
  // True when the vertex, edge and face lists are all empty.
  bool bIsEmpty() const;
  // Removes every element (the sheet stays on its plane).
  void Empty();
  void Reset() { Empty(); }

  // ---- lists and counts
  XTopS2Vertex* pVertexFirst() const { return _pVertexFirst; }
  XTopS2Edge* pEdgeFirst() const { return _pEdgeFirst; }
  // The newest edge.
  XTopS2Edge* pEdgeLast() const { return _pEdgeLast; }
  XTopS2Loop* pLoopFirst() const { return _pLoopFirst; }
  XTopS2Face* pFaceFirst() const { return _pFaceFirst; }
  XTopS2Face* pFaceUnbounded() const { return _pFaceUnbounded; }
  int32_t iVertexCount() const { return _i4VertexCount; }
  int32_t iEdgeCount() const { return _i4EdgeCount; }
  int32_t iLoopCount() const { return _i4LoopCount; }
  int32_t iFaceCount() const { return _i4FaceCount; }
  // All faces (the regions) in the sheet's order into rOut (appended);
  // returns their number.
  int32_t iRegionsGet(std::vector<XTopS2Face*>& rOut) const;

  // ---- insertion
  // Inserts a copy of the segment (sharing its carrier; a segment on a
  // coincident plane with other coordinates is mapped onto the sheet's
  // plane). reFailed receives an AddEdgeResult; peSelfIntAborted, when
  // given, 1 when the self-intersection test was aborted (else 0).
  // pfnTag is called with pTagData for every edge the curve runs along.
  // piEdgeNumber, when given, is a running number: each new edge takes it
  // and it is incremented. Returns the number of new edges.
  int32_t AddEdge(const XGeoCurveSeg2& rSeg, int32_t& reFailed, TagEdgeFn pfnTag = nullptr,
                  void* pTagData = nullptr, int32_t* piEdgeNumber = nullptr, int32_t* peSelfIntAborted = nullptr);
  int32_t Imprint(const XGeoCurveSeg2& rSeg, int32_t& reFailed, TagEdgeFn pfnTag = nullptr, void* pTagData = nullptr,
                  int32_t* piEdgeNumber = nullptr) {
    return AddEdge(rSeg, reFailed, pfnTag, pTagData, piEdgeNumber);
  }

  // ---- edits
  // Removes the edge (its attributes are deleted with it); the faces on its
  // two sides become one (the unbounded face, else the face whose loop was
  // a hole, else the larger one stays; its attributes hear of the other
  // through AttMergeOwner), or a loop splits where the edge was a bridge.
  // eFlag nonzero: vertices left without edges are removed too; 0 keeps
  // them as isolated vertices. An edge of another sheet is reported.
  void Subtract(XTopS2Edge* pEdge, int32_t eFlag);
  // Splits the edge at the curve point (a point of its segment's carrier)
  // with a new vertex: the edge keeps the part from its start to the point,
  // the new edge (the sheet's newest) runs from the point to the old end and
  // gets the attributes through AttSplitOwner. A closed edge is split into
  // two edges between its vertex and the new one. Null (nothing changes)
  // when the point lies at an end or outside the edge.
  XTopS2Edge* SplitEdge(XTopS2Edge* pEdge, const CvPt2& rPt);
  // The same at a carrier parameter.
  XTopS2Edge* SplitEdgeAtPar(XTopS2Edge* pEdge, double dPar);
  // Joins the two edges at a vertex where exactly two edge ends meet, when
  // their segments continue each other on one carrier (the same carrier or
  // equal ones): the first edge of the vertex ring keeps the joined segment
  // and its attributes (which hear of the other through AttMergeOwner), the
  // other edge and the vertex go. Returns the kept edge, null when the
  // vertex does not qualify (nothing changes).
  XTopS2Edge* pJoinEdges(XTopS2Vertex* pVertex);
  // The same for two given edges that meet at the given vertex (its only
  // two edge ends): pKeep stays, pGone goes. Null when they do not qualify.
  XTopS2Edge* MergeEdges(XTopS2Edge* pKeep, XTopS2Edge* pGone, XTopS2Vertex* pAt);

  // ---- operations on whole sheets and face collections (TopS2Boolean.cpp)
  // Booleans with another sheet (nothing when the planes differ).
  int Unite(const TopSheet2& rOther);
  int Intersect(const TopSheet2& rOther);
  int Cut(const TopSheet2& rOther);
  int Overlay(const TopSheet2& rOther);
  // The Boolean of that name: the other sheet's region is taken away from
  // this one's (the same as Cut).
  int Subtract(const TopSheet2& rOther) { return Cut(rOther); }
  int32_t iClassify(const TopSheet2& rRegion) const;
  int32_t FilledFacesGet(XLinkList& rFilled, XLinkList& rOther) const;
  int32_t iEvenOddFacesGet(XLinkList& r) const;
  int32_t iOuterFacesGet(XLinkList& r) const;
  int32_t iBoundedFacesGet(XLinkList& r) const;
  void KeepFaces(const XLinkList& rFaces);
  void _KillNonManifoldVertices();
  int32_t iMergeTaggedEdges(const void* (*pfTagOf)(const XTopS2Edge*, void*), void* pData);
  double dFilledArea(Position2* pCentroid) const;

  // ---- walks (answer of the last callback; 1 when the list is empty)
  int eFaceIterate(FaceIterFn pfn, void* pUser) const;
  int eLoopIterate(LoopIterFn pfn, void* pUser) const;
  int eEdgeIterate(EdgeIterFn pfn, void* pUser) const;
  int eVertexIterate(VertexIterFn pfn, void* pUser) const;

  // ---- location
  // The face that contains the position (the unbounded face outside all
  // bounded ones). A position on an edge or an empty sheet is reported
  // ("rPos2 not in any Face") and answers null; a position two faces claim
  // is reported ("bad return of Scanner") and answers null.
  XTopS2Face* pPickFace(const Position2& sPos2) const;
  // The same without reports.
  XTopS2Face* pFaceAt(const Position2& sPos2) const;
  // The vertex within the minimum distance of the position, or null.
  XTopS2Vertex* pVertexAt(const Position2& sPos2) const;

  // ---- invariants
  // Checks the structure: list links and counts, every co-edge in a closed
  // loop whose links agree, every edge with two sides in loops of faces,
  // vertex rings sorted and complete, segment ends at their vertices, each
  // bounded face with one counter-clockwise outer loop first and clockwise
  // holes inside it, exactly one unbounded face when there are edges. False
  // with the first fault described in *pWhy.
  bool bCheck(std::string* pWhy = nullptr) const;

  // Module text of the reports.
  static constexpr const char* PC_MODULE = "cpp\\kernel\\cadkernel\\topology\\src\\TopSheet2";

 private:
  friend class TopS2Build;
  friend class TopS2Index;
  friend class TopS2CoVertex;
  friend class TopS2CoEdge;
  friend class TopS2CoLoop;
  friend class XTopS2Vertex;
  friend class XTopS2Edge;
  friend class XTopS2Loop;
  friend class XTopS2Face;
  template <class S>
  void ReadBody(S& rStream);
  template <class S>
  void ReadElements(S& rStream, struct TopS2ReadContext& rCtx);
  template <class S>
  void StoreBody(S& rStream);
  XPlane* _pPlane = nullptr;
  XTopS2Vertex* _pVertexFirst = nullptr;
  XTopS2Vertex* _pVertexLast = nullptr;
  XTopS2Edge* _pEdgeFirst = nullptr;
  XTopS2Edge* _pEdgeLast = nullptr;
  XTopS2Loop* _pLoopFirst = nullptr;
  XTopS2Loop* _pLoopLast = nullptr;
  XTopS2Face* _pFaceFirst = nullptr;
  XTopS2Face* _pFaceLast = nullptr;
  XTopS2Face* _pFaceUnbounded = nullptr;
  int32_t _i4VertexCount = 0;
  int32_t _i4EdgeCount = 0;
  int32_t _i4LoopCount = 0;
  int32_t _i4FaceCount = 0;
  // The stamp of the present state of the edge and vertex lists, matched
  // against the spatial index kept beside the sheet (TopS2Index.h).
  uint64_t _w8IndexStamp = 0;
};
