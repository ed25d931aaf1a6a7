// CvCvInt: the intersections of two 2D curves (carriers or segments), and of
// one segment with itself.
//
// A CvCvInt is made from two curves and computes at once. Its answer is a
// list of intersection points, ordered by the parameter on the first curve
// (A), each with the curve point on A and on B, the position and both
// parameters, and a list of overlaps: parameter ranges on both curves where
// the curves coincide (within the minimum distance). A point that lies in an
// overlap is not listed as a point. bCompute answers false when the
// computation failed (a pair of carriers no routine handles, a failed
// numerical search); the lists are then empty.
//
// Curves given as carriers are taken whole (a straight without ends, a
// periodic carrier over one period); curves given as segments are taken
// within their range, ends included within the minimum distance (a point
// found at an end gets the end's parameter exactly).
//
// Parameters of a periodic carrier are brought into its ParRange period for
// a carrier, into the segment's range for a segment.
//
// Dispatch: a pair routine per pair of carrier kinds computes the raw
// intersections of the two whole carriers (CvCvIntRaw). A pair registered
// only as (X, Y) serves (Y, X) too: the routine is called with the carriers
// swapped and its answer mirrored. The analytic pairs (straight, circle,
// ellipse) are built in; the pairs with a polyline or a spline and the
// self-intersection routines are registered by their own file through
// CvCvIntRegistrar objects at program load. After a pair routine the common
// part here merges duplicate points (closer than the minimum distance),
// drops points inside overlaps, classifies points whose kind the routine left
// at 0, clips to the segment ranges, sorts and makes the curve points.
//
// All curves of one CvCvInt are on the same plane: positions are plane
// coordinates, and the planes themselves are not compared.
#pragma once

#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "kernel/cadkernel/geometry/CvPt2.h"
#include "kernel/cadkernel/geometry/GeoHeapArray.h"
#include "kernel/syskernel/arithmetic/Vector2.h"

class XGeoCurveSeg2;
class XLCurve2;

// Kinds of an intersection point.
enum CvCvIntKind : int32_t {
  CVCV_UNKNOWN = 0,   // not yet classified (pair routines may leave it)
  CVCV_CROSSING = 1,  // the curves cross
  CVCV_TOUCHING = 2,  // the curves touch without crossing (tangency)
  CVCV_OVERLAP = 3,   // an end of an overlap (only in the array forms)
};

// The carrier kinds the dispatch knows.
enum CvCarrierKind : int32_t {
  CVK_NONE = -1,
  CVK_STRAIGHT = 0,
  CVK_CIRCLE = 1,
  CVK_ELLIPSE = 2,
  CVK_POLYLINE = 3,
  CVK_SPLINE = 4,
  CVK_COUNT = 5,
};
// The kind of a carrier (CVK_NONE for null or an unknown class).
CvCarrierKind eCvCarrierKindOf(const XLCurve2* pCurve);

// One raw intersection point of a pair routine: parameters on A and on B,
// the position (plane coordinates) and the kind (CvCvIntKind; 0 lets the
// common part classify it).
struct CvCvIntHit {
  double dParA = 0.0;
  double dParB = 0.0;
  Position2 sPos2;
  int32_t eKind = CVCV_UNKNOWN;
};

// One overlap: on A from dParA0 to dParA1 (growing in A's parameter; on a
// periodic carrier dParA1 may exceed dParA0 by up to one period), and the
// parameters on B of the same two positions (dParB1 below dParB0 when B runs
// the other way). A whole closed carrier lying on the other gives one
// overlap of a full period, bFull set.
struct CvCvIntOverlap {
  double dParA0 = 0.0;
  double dParA1 = 0.0;
  double dParB0 = 0.0;
  double dParB1 = 0.0;
  bool bFull = false;
  // True when B's parameter grows along with A's.
  bool bSameSense() const { return bFull ? bFullSameSense : dParB1 >= dParB0; }
  bool bFullSameSense = true;
};

// What a pair routine answers: raw points and overlaps of the whole
// carriers, in any order, duplicates allowed.
struct CvCvIntRaw {
  std::vector<CvCvIntHit> aHits;
  std::vector<CvCvIntOverlap> aOverlaps;
  void AddHit(double dParA, double dParB, const Position2& sPos2, int32_t eKind = CVCV_UNKNOWN) {
    aHits.push_back(CvCvIntHit{dParA, dParB, sPos2, eKind});
  }
  void AddOverlap(double dParA0, double dParA1, double dParB0, double dParB1) {
    CvCvIntOverlap o;
    o.dParA0 = dParA0;
    o.dParA1 = dParA1;
    o.dParB0 = dParB0;
    o.dParB1 = dParB1;
    aOverlaps.push_back(o);
  }
  void AddFullOverlap(double dParA0, double dPeriodA, double dParB0, bool bSameSense) {
    CvCvIntOverlap o;
    o.dParA0 = dParA0;
    o.dParA1 = dParA0 + dPeriodA;
    o.dParB0 = dParB0;
    o.dParB1 = dParB0;
    o.bFull = true;
    o.bFullSameSense = bSameSense;
    aOverlaps.push_back(o);
  }
  void Clear() {
    aHits.clear();
    aOverlaps.clear();
  }
};

// A pair routine: the intersections of the whole carriers A and B (of the
// kinds it was registered for, in that order) into rOut; false on failure.
using CvCvIntPairFn = bool (*)(const XLCurve2& rA, const XLCurve2& rB, CvCvIntRaw& rOut);
// A self-intersection routine: the points where the segment (of the carrier
// kind it was registered for) meets itself, A being the smaller and B the
// larger parameter of each point, both inside the segment's range, and the
// ranges where it runs over itself (A the earlier, B the later run); false
// on failure (an undecidable case).
using CvCvIntSelfFn = bool (*)(const XGeoCurveSeg2& rSeg, CvCvIntRaw& rOut);

// The dispatch table of pair and self-intersection routines.
class CvCvIntDispatch {
 public:
  // Registers the routine for carriers of kinds (eA, eB); it also serves
  // (eB, eA) unless that pair has a routine of its own. A later registration
  // of the same pair replaces the earlier one.
  static void RegisterPair(CvCarrierKind eA, CvCarrierKind eB, CvCvIntPairFn pfn);
  static void RegisterSelf(CvCarrierKind eKind, CvCvIntSelfFn pfn);
  // The routine for (eA, eB); rbSwap set when it must be called as (B, A).
  // Null when none is registered.
  static CvCvIntPairFn pfnPair(CvCarrierKind eA, CvCarrierKind eB, bool& rbSwap);
  static CvCvIntSelfFn pfnSelf(CvCarrierKind eKind);
  // The raw intersections of two whole carriers through the table (mirrored
  // where needed); false when no routine fits or the routine failed.
  static bool bIntersectCarriers(const XLCurve2& rA, const XLCurve2& rB, CvCvIntRaw& rOut);
};

// Registers a pair routine, or a self-intersection routine, when the program
// loads: a namespace-scope object in the file of the routine.
struct CvCvIntRegistrar {
  CvCvIntRegistrar(CvCarrierKind eA, CvCarrierKind eB, CvCvIntPairFn pfn) { CvCvIntDispatch::RegisterPair(eA, eB, pfn); }
  CvCvIntRegistrar(CvCarrierKind eKind, CvCvIntSelfFn pfn) { CvCvIntDispatch::RegisterSelf(eKind, pfn); }
};

// ---- numerical helpers shared by the pair routines
// Refines a near-intersection (rdA on A, rdB on B) by Newton steps on
// A(a) − B(b) = 0, falling back to alternating closest points where the
// curves are (nearly) tangent. True when the refined points lie within the
// minimum distance of each other (rdA, rdB then hold them).
bool bCvCvIntRefine(const XLCurve2& rA, const XLCurve2& rB, double& rdA, double& rdB);
// Crossing or touching at a point of both curves: the signed distances from
// B of A's points a little before and a little after the point are compared
// (CVCV_CROSSING when they lie on different sides, else CVCV_TOUCHING).
int32_t eCvCvIntClassify(const XLCurve2& rA, double dA, const XLCurve2& rB, double dB);
// Side of a position relative to a curve near its parameter dPar: 1 on the
// right of its running direction, 2 on the left, 0 on it (within the minimum
// distance).
int32_t eCvCvIntSideOf(const XLCurve2& rCurve, double dPar, const Position2& sPos2);

// The raw intersections of a straight (A) and a circle (B), the routine of
// that pair: 2 crossings, 1 touching point (tangent within the tolerance, or
// a circle shrunk to a point on the line), or none; the number into aOut.
int iCvCvIntStraightCircle(const XLCurve2& rA, const XLCurve2& rB, CvCvIntHit aOut[2]);

// A point of a CvCvInt answer: curve points on A and B (owned by the entry,
// made when first asked for), position, kind.
class CvCvIntPt {
 public:
  CvCvIntPt(const XLCurve2* pA, double dParA, const XLCurve2* pB, double dParB, const Position2& sPos2,
            int32_t eKind);
  // For the answer's own storage only (the curve points move along).
  CvCvIntPt(CvCvIntPt&& r) noexcept;
  CvCvIntPt(const CvCvIntPt&) = delete;
  CvCvIntPt& operator=(const CvCvIntPt&) = delete;
  ~CvCvIntPt();

  // The curve point on A (its position is the intersection's position).
  const CvPt2* pCvPt2() const { return pCvPt2A(); }
  const CvPt2* pCvPt2A() const;
  const CvPt2* pCvPt2B() const;
  const Position2& sPos2() const { return _sPos2; }
  double dParA() const { return _dParA; }
  double dParB() const { return _dParB; }
  double dPar() const { return _dParA; }
  int32_t eKind() const { return _eKind; }

 private:
  const XLCurve2* _pA;
  const XLCurve2* _pB;
  // The curve points, made in this raw storage when first asked for
  // (std::optional would have it cleared on every construction).
  const CvPt2* pPtMade(int i, const XLCurve2* pCurve, double dPar) const;
  alignas(CvPt2) mutable unsigned char _aabPt[2][sizeof(CvPt2)];
  mutable bool _abPtMade[2] = {false, false};
  Position2 _sPos2;
  double _dParA;
  double _dParB;
  int32_t _eKind;
};

// The 12-byte record of IntersectSegs, one per intersection and curve:
// the kind (CvCvIntKind), then the side of the other curve on which this
// curve's part before the point lies (A) and the part after it (B): 1 right
// of the other curve's running direction, 2 left, 0 on it (overlap).
struct CvCvIntSide {
  int32_t eKind = CVCV_UNKNOWN;
  int32_t eSideBefore = 0;
  int32_t eSideAfter = 0;
};
static_assert(sizeof(CvCvIntSide) == 12, "the side record has three 32-bit words");

class CvCvInt {
 public:
  // Two whole carriers.
  CvCvInt(const XLCurve2* pA, const XLCurve2* pB);
  // Two segments, each within its range.
  CvCvInt(const XGeoCurveSeg2* pA, const XGeoCurveSeg2* pB);
  // A whole carrier and a segment, and the other way round.
  CvCvInt(const XLCurve2* pA, const XGeoCurveSeg2* pB);
  CvCvInt(const XGeoCurveSeg2* pA, const XLCurve2* pB);
  // The self-intersections of one segment: *pbFlag becomes 0 when they were
  // computed, 1 when the computation failed; for carrier kinds that cannot
  // meet themselves (straight, circle, ellipse) the answer is empty and the
  // flag is left as it is. Points give A < B, both on the segment's carrier.
  CvCvInt(const XGeoCurveSeg2* pSeg, int* pbFlag);
  CvCvInt(const CvCvInt&) = delete;
  CvCvInt& operator=(const CvCvInt&) = delete;
  ~CvCvInt();

  // True when the intersections were computed (the constructor computes).
  bool bCompute() const { return _bOk; }

  // ---- points, ordered by the parameter on A
  int32_t iCount() const { return static_cast<int32_t>(_aPts.size()); }
  int32_t iPointCount() const { return iCount(); }
  // Null when there are none / the index lies outside.
  const CvCvIntPt* pFirst() const { return _aPts.empty() ? nullptr : &_aPts.front(); }
  const CvCvIntPt* pLast() const { return _aPts.empty() ? nullptr : &_aPts.back(); }
  const CvCvIntPt* pAt(int32_t i) const {
    return i >= 0 && i < iCount() ? &_aPts[static_cast<size_t>(i)] : nullptr;
  }

  // ---- overlaps, ordered by their start on A
  int32_t iOverlapCount() const { return static_cast<int32_t>(_aOverlaps.size()); }
  const CvCvIntOverlap* pOverlapAt(int32_t i) const;

  const XLCurve2* pCurveA() const { return _pA; }
  const XLCurve2* pCurveB() const { return _pB; }

  // The closed-form paths (a straight and a circle crossing away from the
  // ends and from tangency) are on unless switched off; they give the same
  // answer as the general path. For tests and measurements.
  static void FastPathsEnable(bool bOn);
  static bool bFastPathsEnabled();

  // ---- array forms
  // The intersections of two segments (within their ranges): the carrier
  // parameters on the first are written into rPar1 from index w4Start1 on,
  // those on the second into rPar2 from w4Start2 on (the arrays grow as
  // needed); the ends of overlaps count as intersections. rbFound becomes 1
  // when at least one was found, else 0; riCount grows by their number.
  // False when the computation failed (arrays, flag and count then as before).
  static bool IntersectCurves(const XGeoCurveSeg2& rSeg1, const XGeoCurveSeg2& rSeg2, GeoHeapArray<double>& rPar1,
                              uint32_t w4Start1, GeoHeapArray<double>& rPar2, uint32_t w4Start2, int& rbFound,
                              int32_t& riCount);
  // The intersections of a whole carrier and a segment (and of two segments):
  // for each, the parameter on each curve and a side record for each curve,
  // written from index riCount on into the four arrays (grown as needed);
  // riCount grows by their number. False on failure (nothing written).
  static bool IntersectSegs(const XLCurve2& rCurve, const XGeoCurveSeg2& rSeg, GeoHeapArray<double>& rParCurve,
                            GeoHeapArray<double>& rParSeg, GeoHeapArray<CvCvIntSide>& rSideCurve,
                            GeoHeapArray<CvCvIntSide>& rSideSeg, int32_t& riCount);
  static bool IntersectSegs(const XGeoCurveSeg2& rSeg1, const XGeoCurveSeg2& rSeg2, GeoHeapArray<double>& rPar1,
                            GeoHeapArray<double>& rPar2, GeoHeapArray<CvCvIntSide>& rSide1,
                            GeoHeapArray<CvCvIntSide>& rSide2, int32_t& riCount);
  // The intersections of two whole carriers as parameters on the first
  // (overlap ends included), ascending, into rParA from index 0; riCount is
  // their number. False on failure (riCount 0).
  static bool _Clip(const XLCurve2& rA, const XLCurve2& rB, GeoHeapArray<double>& rParA, int32_t& riCount);

 private:
  struct Range;
  void Compute(const XLCurve2* pA, const Range* pRangeA, const XLCurve2* pB, const Range* pRangeB);
  bool bStraightCircle(const Range& rA, const Range& rB);
  void Clear();

  const XLCurve2* _pA = nullptr;
  const XLCurve2* _pB = nullptr;
  bool _bOk = false;
  // The points: the first two in the object itself (most answers have no
  // more), the rest on the heap.
  class PtList {
   public:
    size_t size() const { return _nInline + _vMore.size(); }
    bool empty() const { return size() == 0; }
    PtList() = default;
    PtList(const PtList&) = delete;
    PtList& operator=(const PtList&) = delete;
    ~PtList() { clear(); }
    const CvCvIntPt& operator[](size_t i) const { return i < I_INLINE ? *pInline(i) : _vMore[i - I_INLINE]; }
    const CvCvIntPt& front() const { return (*this)[0]; }
    const CvCvIntPt& back() const { return (*this)[size() - 1]; }
    void reserve(size_t n) {
      if (n > I_INLINE) _vMore.reserve(n - I_INLINE);
    }
    template <class... Args>
    void emplace_back(Args&&... args) {
      if (_nInline < I_INLINE) {
        new (_aabInline[_nInline]) CvCvIntPt(std::forward<Args>(args)...);
        ++_nInline;
      } else {
        _vMore.emplace_back(std::forward<Args>(args)...);
      }
    }
    void clear() {
      for (size_t i = 0; i < _nInline; ++i) pInline(i)->~CvCvIntPt();
      _nInline = 0;
      _vMore.clear();
    }

   private:
    static constexpr size_t I_INLINE = 2;
    // Raw storage (std::optional would have the whole of it cleared on
    // construction).
    CvCvIntPt* pInline(size_t i) { return std::launder(reinterpret_cast<CvCvIntPt*>(_aabInline[i])); }
    const CvCvIntPt* pInline(size_t i) const {
      return std::launder(reinterpret_cast<const CvCvIntPt*>(_aabInline[i]));
    }
    alignas(CvCvIntPt) unsigned char _aabInline[I_INLINE][sizeof(CvCvIntPt)];
    size_t _nInline = 0;
    std::vector<CvCvIntPt> _vMore;
  };
  PtList _aPts;
  std::vector<CvCvIntOverlap> _aOverlaps;
};

// The position of the i-th parameter of a parameter array on the carrier
// (of the segment); (0, 0) when i lies at or beyond the array's count.
Position2 CurveParArrayPos2At(const XLCurve2& rCurve, const GeoHeapArray<double>& rPars, uint32_t i);
Position2 CurveParArrayPos2At(const XGeoCurveSeg2& rSeg, const GeoHeapArray<double>& rPars, uint32_t i);
// Copies the value at index i of an array of 2D values into rOut; rOut
// becomes the default value (0, 0) when i lies at or beyond the count.
void PositionArrayAt(const GeoHeapArray<Position2>& rArray, uint32_t i, Position2& rOut);
void PositionArrayAt(const Position2* pArray, uint32_t w4Count, uint32_t i, Position2& rOut);
