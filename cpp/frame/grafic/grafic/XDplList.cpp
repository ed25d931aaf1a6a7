#include "frame/grafic/grafic/XDplList.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <random>

#include "frame/grafic/grafic/XGrfStraight.h"

namespace {

struct RandomState {
  std::mt19937 engine;
  bool bSeeded = false;
};

RandomState& Random() {
  static RandomState s;
  return s;
}

// Key order of the rebuild: x words 3, 2, 1, then y words 3, 2, 1.
struct MaskKeyLess {
  bool operator()(const GrfMaskPair& a, const GrfMaskPair& b) const {
    for (int i = 3; i >= 1; --i)
      if (a.x.aw[i] != b.x.aw[i]) return a.x.aw[i] < b.x.aw[i];
    for (int i = 3; i >= 1; --i)
      if (a.y.aw[i] != b.y.aw[i]) return a.y.aw[i] < b.y.aw[i];
    return false;
  }
};

}  // namespace

uint32_t GrfRandomWord() {
  RandomState& s = Random();
  if (!s.bSeeded) {
    s.engine.seed(uint32_t(std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count()));
    s.bSeeded = true;
  }
  std::mt19937 copy = s.engine;
  return std::uniform_int_distribution<uint32_t>()(copy);
}

void GrfRandomSeedSet(uint32_t iSeed) {
  Random().engine.seed(iSeed);
  Random().bSeeded = true;
}

// ---- DplListStructured ----

DplListStructured::DplListStructured(int32_t iKind, XDrawing* pDrawing, bool bSetMode)
    : DplListInterface(iKind, pDrawing), _eSetMode(bSetMode) {
  _aBlocks.reserve(20);
}

DplListStructured::~DplListStructured() { Clear(); }

void DplListStructured::ScalesSet() {
  const double w = _dXMax - _dXMin, h = _dYMax - _dYMin;
  _dScaleX = w > 0 ? 1.0 / (w * 0.008) : 0.0;
  _dScaleY = h > 0 ? 1.0 / (h * 0.008) : 0.0;
}

GrfMaskPair DplListStructured::sMasksOfBox(double x0, double y0, double x1, double y1) const {
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  GrfMaskPair m;
  if (!(x0 < _dXMax && x1 > _dXMin && y0 < _dYMax && y1 > _dYMin)) {
    m.x.Set(126), m.x.Set(127), m.y.Set(126), m.y.Set(127);
    return m;
  }
  if (x0 <= _dXMin && x1 >= _dXMax && y0 <= _dYMin && y1 >= _dYMax) return GrfMaskPair::All();
  if (!(x0 >= _dXMin && x1 <= _dXMax && y0 >= _dYMin && y1 <= _dYMax)) m.x.Set(126), m.y.Set(126);
  x0 = std::max(x0, _dXMin), x1 = std::min(x1, _dXMax);
  y0 = std::max(y0, _dYMin), y1 = std::min(y1, _dYMax);
  auto cell = [](double v, double dMin, double dScale) {
    // Kept to its low 8 bits, then to the 126 columns of the grid.
    return std::min(125, int(uint32_t(int64_t(std::trunc((v - dMin) * dScale))) & 0xFF));
  };
  int c0 = cell(x0, _dXMin, _dScaleX), c1 = cell(x1, _dXMin, _dScaleX);
  int r0 = cell(y0, _dYMin, _dScaleY), r1 = cell(y1, _dYMin, _dScaleY);
  for (int c = std::min(c0, c1); c <= std::max(c0, c1); ++c) m.x.Set(c);
  for (int r = std::min(r0, r1); r <= std::max(r0, r1); ++r) m.y.Set(r);
  return m;
}

GrfMaskPair DplListStructured::sMasksOf(const XGrf* pObject) const {
  Position3 a, b;
  // Infinite straights report no extent here, so they land in every cell
  // instead of a box of ±100000.
  const int32_t eOld = XGrf2StraightNoExtentSet(1);
  const int eNone = pObject->eExtentGet(a, b);
  XGrf2StraightNoExtentSet(eOld);
  if (eNone != 0) return GrfMaskPair::All();
  return sMasksOfBox(a.x, a.y, b.x, b.y);
}

void DplListStructured::GrowExtent(const XGrf* pObject) {
  Position3 a, b;
  if (pObject->eExtentGet(a, b) != 0) return;
  const double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  if (x0 >= _dXMin && x1 <= _dXMax && y0 >= _dYMin && y1 <= _dYMax) return;
  double xMin = std::min(x0, _dXMin), xMax = std::max(x1, _dXMax);
  double yMin = std::min(y0, _dYMin), yMax = std::max(y1, _dYMax);
  const double w = xMax - xMin, h = yMax - yMin;
  _dXMin = xMin - w / 2, _dXMax = xMax + w / 2, _dYMin = yMin - h / 2, _dYMax = yMax + h / 2;
  ScalesSet();
  Remask();
}

void DplListStructured::Insert(XGrf* pObject) {
  if (!pObject) return;
  if (pObject->pOwnerList() && pObject->pOwnerList() != this) pObject->pOwnerList()->Remove(pObject);
  if (pObject->pOwnerList() == this && pObject->iListRow() != -1) return;
  if (_eSetMode) {
    _aSets[0].insert(pObject);
    ++_iCount;
    pObject->pOwnerSet(this);
    pObject->ListPlaceSet(0, pObject->iListSlot());
    return;
  }
  pObject->pOwnerSet(this);
  if (_eAutoExtent) GrowExtent(pObject);
  const GrfMaskPair m = sMasksOf(pObject);
  ++_iCount;
  int32_t iBlock;
  uint16_t iRow;
  if (!_aFreeRows.empty()) {
    std::tie(iBlock, iRow) = _aFreeRows.back();
    _aFreeRows.pop_back();
    Block& b = _aBlocks[size_t(iBlock)];
    b.sUnion.x.Or(m.x), b.sUnion.y.Or(m.y);
    b.aRows[iRow] = Row{m, pObject};
  } else if (_aBlocks.empty() || _aBlocks.back().w2LastRow == I_ROWS - 1) {
    Block b;
    b.aRows.resize(I_ROWS);
    b.sUnion = m;
    b.aRows[0] = Row{m, pObject};
    b.w2LastRow = 0;
    _aBlocks.push_back(std::move(b));
    iBlock = int32_t(_aBlocks.size() - 1);
    iRow = 0;
  } else {
    Block& b = _aBlocks.back();
    iBlock = int32_t(_aBlocks.size() - 1);
    iRow = uint16_t(b.w2LastRow == 0xFFFF ? 0 : b.w2LastRow + 1);
    b.sUnion.x.Or(m.x), b.sUnion.y.Or(m.y);
    b.aRows[iRow] = Row{m, pObject};
    b.w2LastRow = iRow;
  }
  pObject->ListPlaceSet(iBlock, iRow);
}

void DplListStructured::Remove(XGrf* pObject) {
  if (!pObject || pObject->iListRow() == -1 || pObject->pOwnerList() != this) return;
  if (_eSetMode) {
    for (auto& s : _aSets) _iCount -= int32_t(s.erase(pObject));
    pObject->pOwnerSet(nullptr);
    pObject->ListPlaceSet(-1, pObject->iListSlot());
    return;
  }
  const int32_t iBlock = pObject->iListRow();
  const int32_t iRow = pObject->iListSlot();
  if (iBlock < 0 || size_t(iBlock) >= _aBlocks.size() || iRow < 0 || iRow >= I_ROWS ||
      _aBlocks[size_t(iBlock)].aRows[size_t(iRow)].pObject != pObject)
    return;
  _aFreeRows.emplace_back(iBlock, uint16_t(iRow));
  pObject->pOwnerSet(nullptr);
  pObject->ListPlaceSet(-1, iRow);
  _aBlocks[size_t(iBlock)].aRows[size_t(iRow)].pObject = nullptr;
  --_iCount;
}

void DplListStructured::RemoveAll() {
  if (_eSetMode) {
    for (auto& s : _aSets) {
      for (XGrf* p : s) {
        p->ListPlaceSet(-1, p->iListSlot());
        p->pOwnerSet(nullptr);
      }
      s.clear();
    }
    _iCount = 0;
    return;
  }
  for (Block& b : _aBlocks)
    for (Row& r : b.aRows)
      if (r.pObject) Remove(r.pObject);
  _iCount = 0;
}

void DplListStructured::Clear() {
  for (auto& s : _aSets) {
    for (XGrf* p : s) {
      p->ListPlaceSet(-1, p->iListSlot());
      p->pOwnerSet(nullptr);
    }
    s.clear();
  }
  for (Block& b : _aBlocks)
    for (Row& r : b.aRows)
      if (r.pObject) {
        r.pObject->ListPlaceSet(-1, r.pObject->iListSlot());
        r.pObject->pOwnerSet(nullptr);
      }
  _aBlocks.clear();
  _aFreeRows.clear();
  _iCount = 0;
}

void DplListStructured::ExtentSet(const Position2& p, const Position2& q) {
  if (_eSetMode) return;
  const double w = q.x - p.x, h = q.y - p.y;
  _dXMin = std::min(p.x - w / 2, q.x + w / 2), _dXMax = std::max(p.x - w / 2, q.x + w / 2);
  _dYMin = std::min(p.y - h / 2, q.y + h / 2), _dYMax = std::max(p.y - h / 2, q.y + h / 2);
  ScalesSet();
  Remask();
}

void DplListStructured::Remask() {
  if (_eSetMode) return;
  for (Block& b : _aBlocks) {
    b.sUnion = GrfMaskPair{};
    for (Row& r : b.aRows) {
      if (!r.pObject) continue;
      r.sMasks = sMasksOf(r.pObject);
      b.sUnion.x.Or(r.sMasks.x), b.sUnion.y.Or(r.sMasks.y);
    }
  }
}

void DplListStructured::Rebuild() {
  if (_eSetMode) return;
  std::map<GrfMaskPair, std::vector<Row>, MaskKeyLess> rows;
  for (const Block& b : _aBlocks)
    for (const Row& r : b.aRows)
      if (r.pObject) rows[r.sMasks].push_back(r);
  _aFreeRows.clear();
  _aBlocks.clear();
  const size_t n = size_t(_iCount);
  _aBlocks.reserve(std::max<size_t>(20, (n + I_ROWS - 1) / I_ROWS));
  int32_t iBlock = -1;
  int iRow = I_ROWS;
  for (const auto& [key, list] : rows) {
    for (const Row& r : list) {
      if (iRow == I_ROWS) {
        Block b;
        b.aRows.resize(I_ROWS);
        b.sUnion = r.sMasks;
        _aBlocks.push_back(std::move(b));
        ++iBlock;
        iRow = 0;
      }
      Block& b = _aBlocks.back();
      b.aRows[size_t(iRow)] = r;
      b.sUnion.x.Or(r.sMasks.x), b.sUnion.y.Or(r.sMasks.y);
      b.w2LastRow = uint16_t(iRow);
      r.pObject->pOwnerSet(this);
      r.pObject->ListPlaceSet(iBlock, iRow);
      ++iRow;
    }
  }
}

void DplListStructured::Walk(const GrfMaskPair& q, const std::function<bool(XGrf*)>& fn) const {
  if (_eSetMode) {
    for (const auto& s : _aSets) {
      const std::vector<XGrf*> copy(s.begin(), s.end());
      for (XGrf* p : copy)
        if (!fn(p)) return;
    }
    return;
  }
  for (size_t i = 0; i < _aBlocks.size(); ++i) {
    if (!_aBlocks[i].sUnion.bMeets(q)) continue;
    if (_aBlocks[i].w2LastRow == 0xFFFF) continue;
    for (int r = 0; r <= _aBlocks[i].w2LastRow; ++r) {
      const Row& row = _aBlocks[i].aRows[size_t(r)];
      if (row.pObject && row.sMasks.bMeets(q) && !fn(row.pObject)) return;
    }
  }
}

// ---- XDplList ----

XDplList::XDplList(XDrawing* pDrawing, const Position2& p, const Position2& q, bool bSetMode)
    : _sStructured(0, pDrawing, bSetMode),
      _s1(1, pDrawing),
      _s2(2, pDrawing),
      _s3(3, pDrawing),
      _s4(4, pDrawing),
      _s5(5, pDrawing) {
  ExtentSet(p, q);
}

XDplList::~XDplList() {
  _sStructured.RemoveAll();
  for (DplListSimple* p : _apSimple) p->Clear();
}

void XDplList::ExtentSet(const Position2& p, const Position2& q) {
  _sInnerMin = Position2(std::min(p.x, q.x), std::min(p.y, q.y));
  _sInnerMax = Position2(std::max(p.x, q.x), std::max(p.y, q.y));
  _sStructured.ExtentSet(p, q);
  Rebuild();
}

void XDplList::ExtentGet(Position2& rMin, Position2& rMax, bool bInner) const {
  if (_sStructured.bSetMode()) return;
  if (bInner) {
    rMin = _sInnerMin;
    rMax = _sInnerMax;
    return;
  }
  _sStructured.ExtentGet(rMin.x, rMin.y, rMax.x, rMax.y);
}

void XDplList::Commit() {
  _s2.Clear();
  const std::vector<XGrf*> l1 = _s1.rEntries();
  for (XGrf* p : l1)
    if (p) _sStructured.Insert(p);
  _s1.Clear();
  const std::vector<XGrf*> l4 = _s4.rEntries();
  for (XGrf* p : l4)
    if (p) _s3.Add(p);
  _s4.Clear();
}

void XDplList::ListClear(int iList) {
  if (iList >= 1 && iList <= 5) _apSimple[iList - 1]->Clear();
}

void XDplList::ForEach(void (*pFn)(XGrf*, void*), void* pData) const {
  if (!pFn) return;
  _sStructured.Walk(GrfMaskPair::All(), [&](XGrf* p) {
    pFn(p, pData);
    return true;
  });
}

int XDplList::eForEachWhile(int (*pFn)(XGrf*, void*), void* pData) const {
  if (!pFn) return 1;
  int r = 1;
  _sStructured.Walk(GrfMaskPair::All(), [&](XGrf* p) {
    r = pFn(p, pData);
    return r == 2;
  });
  return r;
}

void XDplList::ForEachInBox(void (*pFn)(XGrf*, void*), void* pData, const Position2& p, const Position2& q) const {
  if (!pFn) return;
  _sStructured.Walk(_sStructured.sMasksOfBox(p.x, p.y, q.x, q.y), [&](XGrf* o) {
    pFn(o, pData);
    return true;
  });
}

void XDplList::ForEachInList(int iList, void (*pFn)(XGrf*, void*), void* pData) const {
  if (!pFn || iList < 1 || iList > 5) return;
  for (XGrf* p : _apSimple[iList - 1]->rEntries())
    if (p) pFn(p, pData);
}
