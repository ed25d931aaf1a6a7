// CurveMinDistance: the minimum distance between two 2D curves on one plane,
// with the nearest point on each.
//
// Three kinds of question:
// - two carriers (XLCurve2), taken whole: a straight without ends, a
//   periodic carrier over one period, polylines and open splines over their
//   parameter range;
// - two segments (XGeoCurveSeg2), each within its range: curves that meet
//   on both segments are 0 apart; otherwise the nearest pair among the ends
//   of each segment projected onto the other and the pairs of points where
//   the segments face each other inside (common normals);
// - a segment and the whole carrier line of a straight (curve-line
//   distance): the line counts beyond any end points.
//
// The carrier pairs are computed by one routine per pair of carrier classes
// (straight, circle, ellipse, polyline, spline); a pair given in the other
// order is computed the other way round and its two points swapped. Pairs
// with closed forms (straight and circle among themselves, straight and
// ellipse) are solved directly; the others by a search over chords of both
// curves that is refined on the exact curves. Polylines are exact chains of
// straight legs, so their pairs need no refinement across a vertex.
//
// All curves of one question lie on one plane: positions are plane
// coordinates, and the planes themselves are not compared.
#pragma once

#include <cstdint>

#include "kernel/syskernel/arithmetic/Vector2.h"

class XGeoCurveSeg2;
class XLCurve2;
class XLStraight2;

// The answer: a flag, the nearest point on the first and on the second curve
// (position, carrier parameter and containment in its segment as
// XGeoCurveSeg2::eResContmnt answers it, 3 (within) where no segment was
// asked), and the distance, 0 when below the minimum distance.
struct CurveMinDistRec {
  // 1 when the distance was computed; 0 when not (a curve without carrier,
  // a segment of unknown arc type, a failed search): the rest is then
  // meaningless.
  int32_t eFlag = 0;
  Position2 sPos2First;
  double dParFirst = 0.0;
  int32_t eContmntFirst = 3;
  Position2 sPos2Second;
  double dParSecond = 0.0;
  int32_t eContmntSecond = 3;
  double dDistance = 0.0;

  // Exchanges the first and the second point (a pair computed the other
  // way round).
  void Swap();
};

class CurveMinDistance {
 public:
  // Two whole carriers.
  CurveMinDistance(const XLCurve2* pA, const XLCurve2* pB) { bCompute(pA, pB, _sRec); }
  // Two segments within their ranges.
  CurveMinDistance(const XGeoCurveSeg2* pA, const XGeoCurveSeg2* pB) { bCompute(pA, pB, _sRec); }
  // A segment and the whole line of a straight carrier (the second point is
  // on the line).
  CurveMinDistance(const XGeoCurveSeg2* pSeg, const XLStraight2* pLine) { bCompute(pSeg, pLine, _sRec); }

  bool bFound() const { return _sRec.eFlag != 0; }
  const CurveMinDistRec& rRec() const { return _sRec; }
  double dDistance() const { return _sRec.dDistance; }
  const Position2& sPos2First() const { return _sRec.sPos2First; }
  const Position2& sPos2Second() const { return _sRec.sPos2Second; }

  // The same questions into a record; false (eFlag 0) when not computed.
  // A null curve is not computed.
  static bool bCompute(const XLCurve2* pA, const XLCurve2* pB, CurveMinDistRec& rRec);
  static bool bCompute(const XGeoCurveSeg2* pA, const XGeoCurveSeg2* pB, CurveMinDistRec& rRec);
  static bool bCompute(const XGeoCurveSeg2* pSeg, const XLStraight2* pLine, CurveMinDistRec& rRec);

 private:
  CurveMinDistRec _sRec;
};

// The curve-line distance of a segment: CurveMinDistance with the segment and
// the straight's whole line; the distance, or a negative value when it could
// not be computed. The nearest positions go to rOnSeg and rOnLine.
double CurveLineDistance(const XGeoCurveSeg2& rSeg, const XLStraight2& rLine, Position2& rOnSeg, Position2& rOnLine);
// The curve-curve distance of two segments the same way.
double CurveCurveDistance(const XGeoCurveSeg2& rA, const XGeoCurveSeg2& rB, Position2& rOnA, Position2& rOnB);
