// TopS2Index: a spatial index of the edges and vertices of a planar sheet
// (not for callers outside this folder), so that imprint, location and the
// Booleans look only at the elements near a place instead of at all of them.
//
// The index is a cache beside the sheet, not part of it: it is kept in a
// table by sheet, never logged or stored. Every change of the sheet's edge
// and vertex lists (and a join, which makes an edge longer) draws a new
// stamp from one counter that never repeats; the sheet keeps the stamp of
// its present state (a logged member, so undo and redo bring back the stamp
// of the state they restore) and the index the stamp of the state it
// describes. An index whose stamp differs from the sheet's is built anew
// when it is next asked; changes made while the two agree are applied to the
// index as they happen.
//
// The index is a hash grid: each edge is listed in every cell its box
// (widened by the tolerance) meets, an edge that spans very many cells in a
// list of its own; each vertex in the cell of its position. The cell size is
// chosen when the index is built, from the extent and number of the edges;
// the index is built anew when the sheet has grown well beyond that.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "kernel/syskernel/arithmetic/Vector2.h"

class TopSheet2;
class XTopS2Edge;
class XTopS2Vertex;

class TopS2Index {
 public:
  // The sheet's index, up to date.
  static TopS2Index& rOf(const TopSheet2& rSheet);
  // Drops the sheet's index (the sheet goes).
  static void Forget(const TopSheet2* pSheet);

  // Hooks of the structural edits, called after the change (the sheet logged
  // before it).
  static void EdgeAdded(TopSheet2& rSheet, XTopS2Edge* pEdge);
  static void EdgeRemoved(TopSheet2& rSheet, XTopS2Edge* pEdge);
  // The edge's segment was replaced by a larger one.
  static void EdgeGrown(TopSheet2& rSheet, XTopS2Edge* pEdge);
  static void VertexAdded(TopSheet2& rSheet, XTopS2Vertex* pVertex);
  static void VertexRemoved(TopSheet2& rSheet, XTopS2Vertex* pVertex);

  // The edges whose boxes (widened by the tolerance) may meet the box from
  // lo to hi, each once, in no particular order (appended to rOut).
  void EdgesNear(const Position2& lo, const Position2& hi, std::vector<XTopS2Edge*>& rOut);
  // The vertices within dRadius of the position (appended to rOut).
  void VerticesNear(const Position2& sPos, double dRadius, std::vector<XTopS2Vertex*>& rOut);

 private:
  struct Range {
    int32_t x0, y0, x1, y1;
    bool bBig;
    int64_t iSeq;  // place in the order the edges were added
  };
  void Build(const TopSheet2& rSheet);
  bool bNeedsRebuild(const TopSheet2& rSheet) const;
  Range RangeOf(const Position2& lo, const Position2& hi) const;
  int32_t iCell(double d, double dOrigin) const;
  static int64_t iKey(int32_t x, int32_t y) { return (int64_t(x) << 32) ^ int64_t(uint32_t(y)); }
  void Add(XTopS2Edge* pEdge);
  void Remove(XTopS2Edge* pEdge);
  void Add(XTopS2Vertex* pVertex);
  void Remove(XTopS2Vertex* pVertex);
  // Applies a change when the index describes the sheet's present state;
  // the sheet takes a new stamp either way.
  template <class Fn>
  static void Change(TopSheet2& rSheet, Fn&& fn);

  uint64_t _w8Stamp = 0;
  double _dCell = 1.0;
  Position2 _sOrigin;
  int32_t _iEdgesAtBuild = 0;
  int64_t _iNextSeq = 0;
  std::unordered_map<int64_t, std::vector<XTopS2Edge*>> _mapEdgeCells;
  std::unordered_map<XTopS2Edge*, Range> _mapEdges;
  std::vector<XTopS2Edge*> _vBig;
  std::unordered_map<int64_t, std::vector<XTopS2Vertex*>> _mapVertexCells;
  std::unordered_map<XTopS2Vertex*, int64_t> _mapVertices;
};
