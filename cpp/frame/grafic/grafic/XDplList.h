// Display lists of a drawing: a structured list that indexes display objects
// by the area they cover (blocks of 256 rows with 126 x 126 area masks), and
// five simple lists whose use the drawing decides.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <vector>

#include "frame/grafic/grafic/XGrf.h"

// The area of a box over a list's extent: bits 0 to 125 are the columns (x)
// and rows (y) of a 126 x 126 grid, bit 126 partly outside, 126 and 127
// together wholly outside.
struct GrfMask {
  uint32_t aw[4] = {0, 0, 0, 0};
  void Set(int iBit) { aw[iBit / 32] |= 1u << (iBit % 32); }
  bool bTest(int iBit) const { return (aw[iBit / 32] >> (iBit % 32)) & 1u; }
  bool bMeets(const GrfMask& r) const {
    return (aw[0] & r.aw[0]) || (aw[1] & r.aw[1]) || (aw[2] & r.aw[2]) || (aw[3] & r.aw[3]);
  }
  void Or(const GrfMask& r) {
    for (int i = 0; i < 4; ++i) aw[i] |= r.aw[i];
  }
  static GrfMask All() { return GrfMask{{~0u, ~0u, ~0u, ~0u}}; }
  bool operator==(const GrfMask&) const = default;
};

struct GrfMaskPair {
  GrfMask x, y;
  bool bMeets(const GrfMaskPair& r) const { return x.bMeets(r.x) && y.bMeets(r.y); }
  static GrfMaskPair All() { return {GrfMask::All(), GrfMask::All()}; }
  bool operator==(const GrfMaskPair&) const = default;
};

class DplListStructured : public DplListInterface {
 public:
  static constexpr int I_ROWS = 256;
  struct Row {
    GrfMaskPair sMasks;
    XGrf* pObject = nullptr;
  };
  struct Block {
    GrfMaskPair sUnion;
    std::vector<Row> aRows;
    uint16_t w2LastRow = 0xFFFF;
  };

  DplListStructured(int32_t iKind, XDrawing* pDrawing, bool bSetMode);
  ~DplListStructured() override;

  void Insert(XGrf* pObject);
  void Remove(XGrf* pObject) override;
  void RemoveAll();
  void Clear();
  void ExtentSet(const Position2& p, const Position2& q);
  void Rebuild();
  void Remask();
  void AutoExtentSet(bool b) { _eAutoExtent = b; }

  // The masks of a box (corners in any order) and of a display object.
  GrfMaskPair sMasksOfBox(double x0, double y0, double x1, double y1) const;
  GrfMaskPair sMasksOf(const XGrf* pObject) const;

  // Calls the function for every object whose masks meet the query, in block
  // and row order (set mode: the first set, then the second); the walk stops
  // when the function returns false.
  void Walk(const GrfMaskPair& sQuery, const std::function<bool(XGrf*)>& fn) const;

  int32_t iCount() const { return _iCount; }
  const std::vector<Block>& rBlocks() const { return _aBlocks; }
  size_t iFreeRowCount() const { return _aFreeRows.size(); }
  void ExtentGet(double& xMin, double& yMin, double& xMax, double& yMax) const {
    xMin = _dXMin, yMin = _dYMin, xMax = _dXMax, yMax = _dYMax;
  }
  bool bSetMode() const { return _eSetMode; }

 private:
  void ScalesSet();
  void GrowExtent(const XGrf* pObject);

  std::vector<Block> _aBlocks;
  std::set<XGrf*> _aSets[2];
  int32_t _iCount = 0;
  std::deque<std::pair<int32_t, uint16_t>> _aFreeRows;
  double _dScaleX = 0, _dScaleY = 0;
  double _dXMin = -1, _dXMax = 1, _dYMin = -1, _dYMax = 1;
  bool _eAutoExtent = false;
  bool _eSetMode = false;
};

class XDplList {
 public:
  XDplList(XDrawing* pDrawing, const Position2& p, const Position2& q, bool bSetMode);
  XDplList(const XDplList&) = delete;
  XDplList& operator=(const XDplList&) = delete;
  ~XDplList();

  void ExtentSet(const Position2& p, const Position2& q);
  void ExtentGet(Position2& rMin, Position2& rMax, bool bInner) const;
  void Rebuild() { _sStructured.Rebuild(); }
  // Takes list 1 into the structured list, empties list 2, moves list 4 into list 3.
  void Commit();
  void ListClear(int iList);
  void ForEach(void (*pFn)(XGrf*, void*), void* pData) const;
  int eForEachWhile(int (*pFn)(XGrf*, void*), void* pData) const;
  void ForEachInBox(void (*pFn)(XGrf*, void*), void* pData, const Position2& p, const Position2& q) const;
  void ForEachInList(int iList, void (*pFn)(XGrf*, void*), void* pData) const;

  DplListStructured& rStructured() { return _sStructured; }
  DplListSimple& rSimple(int iList) { return *_apSimple[iList - 1]; }

 private:
  DplListStructured _sStructured;
  DplListSimple _s1, _s2, _s3, _s4, _s5;
  DplListSimple* _apSimple[5] = {&_s1, &_s2, &_s3, &_s4, &_s5};
  Position2 _sInnerMin, _sInnerMax;
};

// The process-wide random word: one value per run (the engine is seeded once
// with the time, or with the seed given before the first call).
uint32_t GrfRandomWord();
void GrfRandomSeedSet(uint32_t iSeed);
