#include "kernel/cadkernel/topology/TopS2Index.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>

#include "kernel/cadkernel/topology/TopS2Build.h"
#include "kernel/cadkernel/topology/TopSheet2.h"

namespace {

// An edge listed in more cells than this goes to the list of large edges.
constexpr int64_t I_BIG_CELLS = 256;
// A query over more cells than this looks at every edge.
constexpr int64_t I_QUERY_CELLS = 4096;

uint64_t w8NewStamp() {
  static std::atomic<uint64_t> s_w8Next{0};
  return ++s_w8Next;
}

struct Table {
  std::mutex mutex;
  std::unordered_map<const TopSheet2*, std::unique_ptr<TopS2Index>> map;
};

Table& rTable() {
  static Table* s_p = new Table();
  return *s_p;
}

// The box of an edge, false when it has none that bounds it.
bool bEdgeBox(const XTopS2Edge* pEdge, Position2& rLo, Position2& rHi) {
  const Box2& box = pEdge->sBox2();
  if (box.bIsEmpty() || box.bIsUnbounded()) return false;
  rLo = box.sPos2Low();
  rHi = box.sPos2High();
  return std::isfinite(rLo.x) && std::isfinite(rLo.y) && std::isfinite(rHi.x) && std::isfinite(rHi.y);
}

}  // namespace

TopS2Index& TopS2Index::rOf(const TopSheet2& rSheet) {
  Table& t = rTable();
  TopS2Index* p;
  {
    std::lock_guard<std::mutex> lock(t.mutex);
    std::unique_ptr<TopS2Index>& r = t.map[&rSheet];
    if (!r) r = std::make_unique<TopS2Index>();
    p = r.get();
  }
  if (p->_w8Stamp != rSheet._w8IndexStamp || p->bNeedsRebuild(rSheet)) p->Build(rSheet);
  return *p;
}

void TopS2Index::Forget(const TopSheet2* pSheet) {
  Table& t = rTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.map.erase(pSheet);
}

template <class Fn>
void TopS2Index::Change(TopSheet2& rSheet, Fn&& fn) {
  TopS2Index* p = nullptr;
  {
    Table& t = rTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.map.find(&rSheet);
    if (it != t.map.end()) p = it->second.get();
  }
  const uint64_t w8New = w8NewStamp();
  if (p && p->_w8Stamp == rSheet._w8IndexStamp) {
    fn(*p);
    p->_w8Stamp = w8New;
  }
  rSheet._w8IndexStamp = w8New;
}

void TopS2Index::EdgeAdded(TopSheet2& rSheet, XTopS2Edge* pEdge) {
  Change(rSheet, [&](TopS2Index& r) { r.Add(pEdge); });
}

void TopS2Index::EdgeRemoved(TopSheet2& rSheet, XTopS2Edge* pEdge) {
  Change(rSheet, [&](TopS2Index& r) { r.Remove(pEdge); });
}

void TopS2Index::EdgeGrown(TopSheet2& rSheet, XTopS2Edge* pEdge) {
  Change(rSheet, [&](TopS2Index& r) {
    r.Remove(pEdge);
    r.Add(pEdge);
  });
}

void TopS2Index::VertexAdded(TopSheet2& rSheet, XTopS2Vertex* pVertex) {
  Change(rSheet, [&](TopS2Index& r) { r.Add(pVertex); });
}

void TopS2Index::VertexRemoved(TopSheet2& rSheet, XTopS2Vertex* pVertex) {
  Change(rSheet, [&](TopS2Index& r) { r.Remove(pVertex); });
}

bool TopS2Index::bNeedsRebuild(const TopSheet2& rSheet) const {
  const int32_t n = rSheet.iEdgeCount();
  return n > 4 * _iEdgesAtBuild + 16 || int64_t(_vBig.size()) > 16 + n / 8;
}

int32_t TopS2Index::iCell(double d, double dOrigin) const {
  const double c = std::floor((d - dOrigin) / _dCell);
  if (!(c > -2.0e9)) return -2000000000;
  if (!(c < 2.0e9)) return 2000000000;
  return int32_t(c);
}

TopS2Index::Range TopS2Index::RangeOf(const Position2& lo, const Position2& hi) const {
  Range r{iCell(lo.x, _sOrigin.x), iCell(lo.y, _sOrigin.y), iCell(hi.x, _sOrigin.x), iCell(hi.y, _sOrigin.y), false, 0};
  r.bBig = (int64_t(r.x1) - r.x0 + 1) * (int64_t(r.y1) - r.y0 + 1) > I_BIG_CELLS;
  return r;
}

void TopS2Index::Build(const TopSheet2& rSheet) {
  _mapEdgeCells.clear();
  _mapEdges.clear();
  _vBig.clear();
  _mapVertexCells.clear();
  _mapVertices.clear();
  // The cell: about one edge's share of the extent.
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  int32_t n = 0;
  for (XTopS2Edge* p = rSheet.pEdgeFirst(); p; p = p->pNext()) {
    Position2 lo, hi;
    if (!bEdgeBox(p, lo, hi)) continue;
    x0 = std::min(x0, lo.x);
    y0 = std::min(y0, lo.y);
    x1 = std::max(x1, hi.x);
    y1 = std::max(y1, hi.y);
    ++n;
  }
  for (XTopS2Vertex* p = rSheet.pVertexFirst(); p; p = p->pNext()) {
    x0 = std::min(x0, p->sPos2().x);
    y0 = std::min(y0, p->sPos2().y);
    x1 = std::max(x1, p->sPos2().x);
    y1 = std::max(y1, p->sPos2().y);
  }
  const double dTol = TopS2Build::dTol();
  if (x1 < x0) {
    _sOrigin = Position2();
    _dCell = 1.0;
  } else {
    _sOrigin = Position2(x0, y0);
    const double w = x1 - x0, h = y1 - y0;
    const double dMax = std::max(w, h);
    double c = n > 0 ? std::sqrt(std::max(w * h, dMax * dMax / 64.0) / n) : dMax;
    c = std::max({c, dMax / 4096.0, 64.0 * dTol});
    _dCell = c;
  }
  _iEdgesAtBuild = rSheet.iEdgeCount();
  _iNextSeq = 0;
  for (XTopS2Edge* p = rSheet.pEdgeFirst(); p; p = p->pNext()) Add(p);
  for (XTopS2Vertex* p = rSheet.pVertexFirst(); p; p = p->pNext()) Add(p);
  _w8Stamp = rSheet._w8IndexStamp;
}

void TopS2Index::Add(XTopS2Edge* pEdge) {
  Position2 lo, hi;
  Range r{0, 0, -1, -1, true, 0};
  if (bEdgeBox(pEdge, lo, hi)) {
    const double dTol = TopS2Build::dTol();
    r = RangeOf(Position2(lo.x - dTol, lo.y - dTol), Position2(hi.x + dTol, hi.y + dTol));
  }
  r.iSeq = _iNextSeq++;
  _mapEdges[pEdge] = r;
  if (r.bBig) {
    _vBig.push_back(pEdge);
    return;
  }
  for (int32_t x = r.x0; x <= r.x1; ++x)
    for (int32_t y = r.y0; y <= r.y1; ++y) _mapEdgeCells[iKey(x, y)].push_back(pEdge);
}

void TopS2Index::Remove(XTopS2Edge* pEdge) {
  auto it = _mapEdges.find(pEdge);
  if (it == _mapEdges.end()) return;
  const Range r = it->second;
  _mapEdges.erase(it);
  auto Drop = [pEdge](std::vector<XTopS2Edge*>& v) {
    auto i = std::find(v.begin(), v.end(), pEdge);
    if (i != v.end()) {
      *i = v.back();
      v.pop_back();
    }
  };
  if (r.bBig) {
    Drop(_vBig);
    return;
  }
  for (int32_t x = r.x0; x <= r.x1; ++x)
    for (int32_t y = r.y0; y <= r.y1; ++y) {
      auto c = _mapEdgeCells.find(iKey(x, y));
      if (c == _mapEdgeCells.end()) continue;
      Drop(c->second);
      if (c->second.empty()) _mapEdgeCells.erase(c);
    }
}

void TopS2Index::Add(XTopS2Vertex* pVertex) {
  const int64_t k = iKey(iCell(pVertex->sPos2().x, _sOrigin.x), iCell(pVertex->sPos2().y, _sOrigin.y));
  _mapVertices[pVertex] = k;
  _mapVertexCells[k].push_back(pVertex);
}

void TopS2Index::Remove(XTopS2Vertex* pVertex) {
  auto it = _mapVertices.find(pVertex);
  if (it == _mapVertices.end()) return;
  auto c = _mapVertexCells.find(it->second);
  _mapVertices.erase(it);
  if (c == _mapVertexCells.end()) return;
  auto i = std::find(c->second.begin(), c->second.end(), pVertex);
  if (i != c->second.end()) {
    *i = c->second.back();
    c->second.pop_back();
  }
  if (c->second.empty()) _mapVertexCells.erase(c);
}

void TopS2Index::EdgesNear(const Position2& lo, const Position2& hi, std::vector<XTopS2Edge*>& rOut) {
  // Gathered with their places in the sheet's order, so that callers meet
  // them in that order whatever the addresses.
  std::vector<std::pair<int64_t, XTopS2Edge*>> v;
  const Range r = RangeOf(lo, hi);
  const int64_t iCells = (int64_t(r.x1) - r.x0 + 1) * (int64_t(r.y1) - r.y0 + 1);
  if (iCells > I_QUERY_CELLS || int64_t(_mapEdgeCells.size()) < iCells) {
    for (const auto& [p, rg] : _mapEdges) v.emplace_back(rg.iSeq, p);
  } else {
    auto Take = [&](XTopS2Edge* p) { v.emplace_back(_mapEdges[p].iSeq, p); };
    for (int32_t x = r.x0; x <= r.x1; ++x)
      for (int32_t y = r.y0; y <= r.y1; ++y) {
        auto c = _mapEdgeCells.find(iKey(x, y));
        if (c != _mapEdgeCells.end())
          for (XTopS2Edge* p : c->second) Take(p);
      }
    for (XTopS2Edge* p : _vBig) Take(p);
  }
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  for (const auto& e : v) rOut.push_back(e.second);
}

void TopS2Index::VerticesNear(const Position2& sPos, double dRadius, std::vector<XTopS2Vertex*>& rOut) {
  const Range r = RangeOf(Position2(sPos.x - dRadius, sPos.y - dRadius), Position2(sPos.x + dRadius, sPos.y + dRadius));
  if ((int64_t(r.x1) - r.x0 + 1) * (int64_t(r.y1) - r.y0 + 1) > I_QUERY_CELLS) {
    for (const auto& [p, k] : _mapVertices)
      if ((p->sPos2() - sPos).dLength() <= dRadius) rOut.push_back(p);
    return;
  }
  for (int32_t x = r.x0; x <= r.x1; ++x)
    for (int32_t y = r.y0; y <= r.y1; ++y) {
      auto c = _mapVertexCells.find(iKey(x, y));
      if (c == _mapVertexCells.end()) continue;
      for (XTopS2Vertex* p : c->second)
        if ((p->sPos2() - sPos).dLength() <= dRadius) rOut.push_back(p);
    }
}
