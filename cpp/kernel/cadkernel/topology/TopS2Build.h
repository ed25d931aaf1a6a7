// TopS2Build: the inner operations of the planar topology sheet (not for
// callers outside this folder): element lists, vertex rings, loop tracing,
// the structural edits (insert, remove, split and join edges), the curve
// geometry the structure needs (directions at vertices, area moments,
// winding angles, distances) and the imprint of curves.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/cadkernel/topology/TopSheet2.h"
#include "kernel/cadkernel/topology/TopS2Elements.h"

class XGeoCurveSeg2;

class TopS2Build {
 public:
  // The minimum distance of the system resolution.
  static double dTol();

  // ---- lists (logged)
  static void Append(TopSheet2& rSheet, XTopS2Vertex* p);
  static void Append(TopSheet2& rSheet, XTopS2Edge* p);
  static void Append(TopSheet2& rSheet, XTopS2Loop* p);
  static void Append(TopSheet2& rSheet, XTopS2Face* p);
  static void Unlink(TopSheet2& rSheet, XTopS2Vertex* p);
  static void Unlink(TopSheet2& rSheet, XTopS2Edge* p);
  static void Unlink(TopSheet2& rSheet, XTopS2Loop* p);
  static void Unlink(TopSheet2& rSheet, XTopS2Face* p);
  // Unlinks and frees (DeleteIfAllowed).
  static void Kill(TopSheet2& rSheet, XTopS2Vertex* p);
  static void Kill(TopSheet2& rSheet, XTopS2Edge* p);
  static void Kill(TopSheet2& rSheet, XTopS2Loop* p);
  static void Kill(TopSheet2& rSheet, XTopS2Face* p);

  // The co-elements of a new edge: both co-vertices and co-edges alone.
  static void EdgeInit(XTopS2Edge* pEdge);

  // ---- new elements (appended to the sheet)
  static XTopS2Vertex* NewVertex(TopSheet2& rSheet, const Position2& sPos2);
  static XTopS2Loop* NewLoop(TopSheet2& rSheet);
  static XTopS2Face* NewFace(TopSheet2& rSheet);
  // An edge that owns the segment, its co-elements initialised, not yet in
  // any ring or loop.
  static XTopS2Edge* NewEdge(TopSheet2& rSheet, XGeoCurveSeg2* pSeg);
  // The unbounded face, made when missing.
  static XTopS2Face* UnboundedFace(TopSheet2& rSheet);

  // ---- vertex rings
  // Orders two co-vertices of one vertex by the direction their edges
  // leave it: the angle of the tangent in [0, 2pi), ties broken by the
  // bending. Negative, 0 or positive.
  static int iCompareAround(const TopS2CoVertex* pA, const TopS2CoVertex* pB);
  static double dAngleOf(const TopS2CoVertex* pCv);
  // Inserts the co-vertex into its vertex's ring at its sorted place.
  static void RingInsert(XTopS2Vertex* pVertex, TopS2CoVertex* pCv);
  static void RingRemove(TopS2CoVertex* pCv);
  // Puts pNew into pOld's place in its ring (the vertex's first pointer too).
  static void RingReplace(TopS2CoVertex* pOld, TopS2CoVertex* pNew);
  // Sets the loop successors at the vertex from the ring: the co-edge that
  // arrives along a co-vertex goes on with the co-edge that leaves along
  // its clockwise neighbour.
  static void RingRelink(XTopS2Vertex* pVertex);

  // ---- loops and faces
  static void CoEdgeLink(TopS2CoEdge* pFrom, TopS2CoEdge* pTo);
  // Makes the cycle from pFirst the loop's ring (loop pointers of every
  // co-edge on it set).
  static void LoopTake(XTopS2Loop* pLoop, TopS2CoEdge* pFirst);
  // Adds the loop to the face's ring: as outer loop (first of the ring) or
  // as a further loop (at the end).
  static void FaceAddLoop(XTopS2Face* pFace, XTopS2Loop* pLoop, bool bOuter);
  static void FaceRemoveLoop(XTopS2Face* pFace, XTopS2Loop* pLoop);
  // The loop that stays when an edge closes a loop or joins two: pKeep, or a
  // new loop of the face when there is none; pGone (if any) is killed and
  // hands its outer role to the kept loop.
  static XTopS2Loop* LoopsJoin(TopSheet2& rSheet, XTopS2Face* pFace, XTopS2Loop* pKeep, XTopS2Loop* pGone);
  // The co-edges of the cycle that starts at pFirst (at most iLimit, by
  // default as many as the sheet has). A cycle that breaks off or does not
  // come back to pFirst is reported (when bReport) and the walk stops.
  static std::vector<TopS2CoEdge*> Cycle(TopS2CoEdge* pFirst, int32_t iLimit = -1, bool bReport = true);
  // The co-vertices of the ring around the vertex, from its first one; a
  // ring that breaks off or does not come back is reported (when bReport)
  // and the walk stops.
  static std::vector<TopS2CoVertex*> Around(const XTopS2Vertex* pVertex, bool bReport = true);
  // Reports a broken ring met by a walk (the walk then stops), and leaves
  // each element of what was walked once, in walk order.
  static void WalkBroken(const char* pcDetail);
  template <class T>
  static void WalkBroken(const char* pcDetail, std::vector<T*>& rWalked) {
    WalkBroken(pcDetail);
    std::vector<T*> v;
    for (T* p : rWalked)
      if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
    rWalked.swap(v);
  }
  // Signed area of a co-edge cycle and its first moments (about the origin).
  static double dCycleArea(TopS2CoEdge* pFirst);
  static double dCycleMoments(TopS2CoEdge* pFirst, Position2& rMoment);
  // Winding classification of a position against a co-edge cycle.
  static TopS2PosClass eCycleClassify(TopS2CoEdge* pFirst, const Position2& sPos2);
  // Moves each further loop of pFrom that lies inside the outer loop of
  // pTo over to pTo.
  static void HolesDistribute(XTopS2Face* pFrom, XTopS2Face* pTo);

  // ---- structural edits
  // Adds an edge for the segment (owned from now on) between the two
  // vertices. Null when the two ends lead into different faces (the
  // segment is then freed, nothing changes).
  static XTopS2Edge* InsertEdge(TopSheet2& rSheet, XGeoCurveSeg2* pSeg, XTopS2Vertex* pV0, XTopS2Vertex* pV1);
  // Removes the edge; vertices left without edges go when bKillIsolated.
  static void RemoveEdge(TopSheet2& rSheet, XTopS2Edge* pEdge, bool bKillIsolated);
  // RemoveEdge where one side's loop is long beside the other's: only the
  // short side is walked. False (nothing changed) when the sides are of
  // like length or the rings are broken: RemoveEdge then walks both.
  static bool bRemoveEdgeInStep(TopSheet2& rSheet, XTopS2Edge* pEdge, bool bKillIsolated);
  // The end of RemoveEdge: the edge goes, and with it the vertices left
  // without edges (when asked) and, with the last edge, every loop and face.
  static void RemoveEdgeFinish(TopSheet2& rSheet, XTopS2Edge* pEdge, XTopS2Vertex* pV0, XTopS2Vertex* pV1,
                               bool bKillIsolated);
  // Splits the edge at the carrier parameter with a new vertex at the
  // position (the carrier's position when null). Null when the parameter
  // lies at an end or outside.
  static XTopS2Edge* SplitAt(TopSheet2& rSheet, XTopS2Edge* pEdge, double dPar, const Position2* pPos);
  static XTopS2Edge* Join(TopSheet2& rSheet, XTopS2Edge* pKeep, XTopS2Edge* pGone, XTopS2Vertex* pAt);

  // ---- curve geometry
  // Unit tangent with which the edge leaves the co-vertex's vertex.
  static UnitVec2 uDirOf(const TopS2CoVertex* pCv);
  // Position at a relative place along the edge measured from the
  // co-vertex's end.
  static Position2 sPosFrom(const TopS2CoVertex* pCv, double dRel);
  // Area and moment integrals of the segment between two relative places
  // about a reference position: A = ∫ (q × dq)/2, M = ∫ q (q × dq)/3 with
  // q = p − ref.
  static void SegMoments(const XGeoCurveSeg2& rSeg, double dRel0, double dRel1, const Position2& sRef, double& rdA,
                         double& rdMx, double& rdMy);
  // The angle the segment sweeps seen from the position (radians, signed).
  static double dWindingAngle(const XGeoCurveSeg2& rSeg, const Position2& sPos2);
  // Distance of the position from the segment (its range only).
  static double dDistance(const XGeoCurveSeg2& rSeg, const Position2& sPos2);
  // A new segment: the part of the segment between two relative places.
  static XGeoCurveSeg2* pSubSeg(const XGeoCurveSeg2& rSeg, double dRel0, double dRel1);

  // ---- imprint
  // Vertices for the ends of the next imprinted open curve, given by a
  // caller that imprints the edges of another sheet one by one: an end of
  // the curve goes to the vertex given for it (when it lies within a few
  // tolerances of it), and the imprint answers the vertices it used. So two
  // curves that share a vertex in their own sheet share one here, also where
  // the intersections merged that vertex into a present edge a little more
  // than the tolerance away. Set for the calling thread by a Scope.
  //
  // pfnMerged, when set, is told of every present edge that the imprint
  // merged into another one running between the same two vertices within
  // the resolution (pGone goes right after the call).
  struct EndSnap {
    XTopS2Vertex* apIn[2] = {nullptr, nullptr};
    XTopS2Vertex* apOut[2] = {nullptr, nullptr};
    void (*pfnMerged)(XTopS2Edge* pKeep, const XTopS2Edge* pGone) = nullptr;
    class Scope {
     public:
      explicit Scope(EndSnap& r) : _pPrev(rpCurrent()) { rpCurrent() = &r; }
      ~Scope() { rpCurrent() = _pPrev; }
      Scope(const Scope&) = delete;
      Scope& operator=(const Scope&) = delete;

     private:
      EndSnap* _pPrev;
    };
    static EndSnap*& rpCurrent();
  };
  static int32_t Imprint(TopSheet2& rSheet, const XGeoCurveSeg2& rSeg, int32_t& reFailed, TopSheet2::TagEdgeFn pfnTag,
                         void* pTagData, int32_t* piEdgeNumber, int32_t* peSelfIntAborted);

  static void NumberSet(XTopS2Edge* pEdge, int32_t i) {
    pEdge->LogChange();
    pEdge->_i4Number = i;
  }

  // ---- checks
  static bool bCheck(const TopSheet2& rSheet, std::string& rWhy);
};
