// Operations on whole planar sheets (bodies of the TopSheet2 members listed
// under "operations on whole sheets" in TopSheet2.h) and the shared area of
// two regions.
//
// The region of a sheet is the union of its filled faces. The faces of a
// sheet are counted by their nesting depth: the fewest edges a path from the
// unbounded face has to cross to reach the face (the unbounded face has
// depth 0, the faces next to it depth 1, the holes in them depth 2, the
// islands in those holes depth 3, ...). The faces at odd depth are filled
// (the even-odd rule).
//
// The Booleans Unite, Intersect and Cut combine the region of this sheet with
// the region of another sheet on the same plane: the other sheet's edges are
// inserted into this one (new edges take copies of the attributes of the
// edges they come from; where a curve runs along an edge present here, the
// present edge stays with its own attributes), every face of the arrangement
// is classified as inside or outside each of the two regions, and only the
// faces of the result are kept (KeepFaces). Overlay inserts the other sheet's
// edges and keeps everything. Results of the four operations:
//   TOPS2_BOOL_DONE            the sheet holds the result;
//   TOPS2_BOOL_PLANES_DIFFER   the other sheet lies on another plane: nothing
//                              happens (no report);
//   TOPS2_BOOL_FAILED          the arrangement could not be built or
//                              classified consistently (reported): the sheet
//                              keeps its region and edge attributes (its
//                              faces are rebuilt).
//
// Face collections append wrapped faces to XLinkLists in the sheet's face
// order and return how many they appended: FilledFacesGet (filled, others)
// the filled faces to the first list and all others (the unbounded face, the
// holes) to the second; iEvenOddFacesGet the filled faces; iOuterFacesGet
// the faces at depth 1 (outer areas, no islands); iBoundedFacesGet every face
// with an outer loop. dFilledArea (centroid) is the area of the region and,
// when asked, its centroid ((0, 0) for an area of 0).
//
// KeepFaces (list) removes every edge whose two sides are both in the list or
// both outside it, so the listed faces merge into the regions they form;
// afterwards every remaining edge separates a kept face from another one.
//
// _KillNonManifoldVertices removes every vertex at which more than two edge
// ends meet, together with all edges that end there.
//
// iMergeTaggedEdges (tag function, data) joins, at every vertex with exactly
// two edge ends of two different edges, the two edges when the tag function
// names the same element (a non-null value) for both and their curves
// continue each other on one carrier; it returns the number of joins.
//
// iClassify (region R) tells where R's region lies relative to this sheet's
// region: 1 inside, 2 outside, 3 overlapping (the share of R's area inside,
// compared with 1e-6). An empty R, or one on another plane, is outside. A
// region of area below 1e-6 is judged by one position: its centroid, or for
// an area of exactly 0 (a degenerate outline) the mean of its vertices.
#pragma once

#include <cstdint>

class TopSheet2;
class XTopS2Face;

enum TopS2BoolResult : int {
  TOPS2_BOOL_DONE = 0,
  TOPS2_BOOL_PLANES_DIFFER = 1,
  TOPS2_BOOL_FAILED = 2,
};

enum TopS2RegionClass : int32_t {
  TOPS2_REGION_INSIDE = 1,
  TOPS2_REGION_OUTSIDE = 2,
  TOPS2_REGION_OVERLAP = 3,
};

// True when the two sheets lie on one plane (normals parallel or opposite,
// offsets within the minimum distance); their plane coordinates may differ.
bool bTopS2SamePlane(const TopSheet2& rA, const TopSheet2& rB);

// The area shared by the region of the face (its outer loop minus its holes)
// and the region of the sheet; 0 when they lie on different planes or the
// face belongs to no sheet.
double SharedArea(const XTopS2Face& rFace, const TopSheet2& rSheet);
// The area shared by the regions of two sheets; 0 on different planes.
double SharedArea(const TopSheet2& rRegion, const TopSheet2& rSheet);
