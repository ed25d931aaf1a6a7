// TangCalc: tangent lines to circle and ellipse carriers.
//
// Two constructions, each computed at once by its constructor:
//
//   TangCalc(carrier, position): the tangent lines from a position to the
//   carrier. The count is 0 when the position lies inside the carrier, 1
//   when it lies on it (within the minimum distance of the system
//   resolution; the one tangent is the carrier's tangent there), else 2.
//   The entries carry the tangent point on the carrier (pCvPtA), no second
//   point, and the unit direction from the position to the tangent point
//   (on the curve: the carrier's tangent at the point). The two entries are
//   ordered by their carrier parameter (in the carrier's ParRange period).
//
//   TangCalc(carrier A, pick A, carrier B, pick B): the common tangent
//   lines of two carriers. Circle pairs are solved in closed form; pairs
//   with an ellipse numerically on the exact carriers (the lines are found
//   by their normal direction, bracketed on a fine scan and refined to the
//   last bits; lines where the two curves touch each other are found as
//   minima of the offset gap). Each entry carries the touch point on A
//   (pCvPtA), on B (pCvPtB), the unit direction of the line (from the point
//   on A to the point on B; the tangent of the two curves where those points
//   coincide) and the exclusion mark: every entry is marked excluded except
//   the one whose touch points lie nearest the two picks (smallest sum of the
//   distances pick A → point on A and pick B → point on B; entries within
//   the minimum distance of that smallest sum stay unmarked too). The
//   count is the number of entries, marked or not: outer tangents (both
//   curves on the same side of the line) come first, then the inner ones.
//   Equal carriers (infinitely many common tangents) and nested carriers
//   give count 0.
//
// Only circles and ellipses are taken: another carrier kind, a null carrier
// or a carrier of radius 0 gives count 0 and bOk() false. Positions are
// plane coordinates; the two carriers of a pair are taken on one plane.
//
// The entries own their curve points: the array releases them (through
// DeleteIfAllowed) when it goes; a caller that keeps a curve point takes it
// with ArrayTangData::pTakeCvPtA / pTakeCvPtB, and then releases it itself.
// The curve points refer to the carriers without holding them: they are
// good while the carriers live.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/syskernel/arithmetic/Vector2.h"

class CvPt2;
class XLCurve2;

// One tangent line.
struct TangData {
  CvPt2* pCvPtA = nullptr;  // the touch point on the (first) carrier
  CvPt2* pCvPtB = nullptr;  // the touch point on the second carrier (null from a position)
  UnitVec2 uDir;            // the unit direction of the line
  int32_t bExcluded = 0;    // 1: not the tangent the picks ask for
};

// The tangent lines of a TangCalc; owns the curve points of its entries.
class ArrayTangData {
 public:
  ArrayTangData() = default;
  ~ArrayTangData() { Clear(); }
  ArrayTangData(const ArrayTangData&) = delete;
  ArrayTangData& operator=(const ArrayTangData&) = delete;

  uint32_t w4Count() const { return static_cast<uint32_t>(_v.size()); }
  // The entry at index i (i < w4Count()).
  const TangData& operator[](uint32_t i) const { return _v[i]; }
  const TangData& rAt(uint32_t i) const { return _v[i]; }
  // Appends an entry; the array takes its curve points.
  void Append(const TangData& r) { _v.push_back(r); }
  // Hands the curve point on A (or B) of entry i over to the caller, who
  // releases it through DeleteIfAllowed; the entry keeps null.
  CvPt2* pTakeCvPtA(uint32_t i);
  CvPt2* pTakeCvPtB(uint32_t i);
  // Marks entry i excluded (1) or not (0).
  void ExcludedSet(uint32_t i, int32_t bExcluded) { _v[i].bExcluded = bExcluded; }
  // Releases every curve point and empties the array.
  void Clear();

 private:
  std::vector<TangData> _v;
};

class TangCalc {
 public:
  // The tangent lines from the position to the carrier.
  TangCalc(const XLCurve2* pCarrier, const Position2& sPos2);
  // The common tangent lines of two carriers; the picks choose the entry
  // that stays unmarked.
  TangCalc(const XLCurve2* pCarrierA, const Position2& sPickA, const XLCurve2* pCarrierB, const Position2& sPickB);
  TangCalc(const TangCalc&) = delete;
  TangCalc& operator=(const TangCalc&) = delete;

  // Number of entries (marked ones included).
  int iCount() const { return static_cast<int>(_arr.w4Count()); }
  // Number of entries not marked excluded.
  int iCountIncluded() const;
  // False when a carrier is not a circle or ellipse of positive radii.
  bool bOk() const { return _bOk; }
  const ArrayTangData& rArray() const { return _arr; }
  ArrayTangData& rArray() { return _arr; }
  const TangData& rAt(uint32_t i) const { return _arr[i]; }

 private:
  void FromPosition(const XLCurve2* pCarrier, const Position2& sPos2);
  void Common(const XLCurve2* pA, const Position2& sPickA, const XLCurve2* pB, const Position2& sPickB);

  ArrayTangData _arr;
  bool _bOk = false;
};
