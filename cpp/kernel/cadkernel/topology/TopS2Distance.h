// The minimum distance between a face of a planar topology sheet and a curve
// segment on the sheet's plane, with the nearest point of each.
//
// The face is the region it covers, holes left out: a segment that meets
// the face's boundary, or has a point inside the face, is 0 away from it.
// Otherwise the segment lies wholly outside the region (possibly in a hole)
// and the distance is the smallest segment-segment distance to the edges of
// the face's loops.
#pragma once

#include "kernel/cadkernel/geometry/CurveMinDistance.h"

class XGeoCurveSeg2;
class XTopS2Face;

// Fills the record with the nearest point of the face (first) and of the
// segment (second). The face side has no segment of its own: its
// containment is 3; its parameter is that of the boundary edge's carrier
// when the nearest point lies on the boundary, 0 when it lies inside the
// face. The segment side carries its parameter and containment in the
// segment. Positions are plane coordinates of the face's sheet.
// False (a record with eFlag 0, nothing reported) for a null face or
// segment, a face without loops, a segment without carrier, a segment whose
// plane is not the sheet's plane in the same coordinates, or when the
// distance to an edge could not be computed.
bool CurveMinDistanceFace(const XTopS2Face* pFace, const XGeoCurveSeg2* pSeg, CurveMinDistRec& rRec);
