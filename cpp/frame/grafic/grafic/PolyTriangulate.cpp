#include <algorithm>
#include "frame/grafic/grafic/PolyTriangulate.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr double AREA_TOL = 1e-8;

double Cross(const Position2& a, const Position2& b, const Position2& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool InTriangle(const Position2& p, const Position2& a, const Position2& b, const Position2& c) {
  double d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
  return d1 >= -AREA_TOL && d2 >= -AREA_TOL && d3 >= -AREA_TOL;
}

bool SegmentsCross(const Position2& a, const Position2& b, const Position2& c, const Position2& d) {
  double d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
  return ((d1 > AREA_TOL && d2 < -AREA_TOL) || (d1 < -AREA_TOL && d2 > AREA_TOL)) &&
         ((d3 > AREA_TOL && d4 < -AREA_TOL) || (d3 < -AREA_TOL && d4 > AREA_TOL));
}

double LoopArea(const Position2* p, const std::vector<int32_t>& loop) {
  double a = 0;
  for (size_t i = 0; i < loop.size(); ++i) {
    const Position2& u = p[loop[i]];
    const Position2& v = p[loop[(i + 1) % loop.size()]];
    a += u.x * v.y - v.x * u.y;
  }
  return a;
}

// Drops points collinear with their neighbours.
void DropCollinear(const Position2* p, std::vector<int32_t>& loop) {
  bool bChanged = true;
  while (bChanged && loop.size() >= 3) {
    bChanged = false;
    for (size_t i = 0; i < loop.size() && loop.size() >= 3; ++i) {
      size_t j = (i + 1) % loop.size(), k = (i + 2) % loop.size();
      if (std::fabs(Cross(p[loop[i]], p[loop[j]], p[loop[k]])) < AREA_TOL) {
        loop.erase(loop.begin() + static_cast<long>(j));
        bChanged = true;
      }
    }
  }
}

// Joins a hole (clockwise) into the outer ring (counter-clockwise) by a
// bridge from the hole's rightmost point to a visible ring point.
bool Bridge(const Position2* p, std::vector<int32_t>& ring, const std::vector<int32_t>& hole) {
  size_t h = 0;
  for (size_t i = 1; i < hole.size(); ++i)
    if (p[hole[i]].x > p[hole[h]].x) h = i;
  const Position2& hp = p[hole[h]];
  long best = -1;
  double bestD = 0;
  for (size_t i = 0; i < ring.size(); ++i) {
    const Position2& rp = p[ring[i]];
    double d = (rp.x - hp.x) * (rp.x - hp.x) + (rp.y - hp.y) * (rp.y - hp.y);
    if (best >= 0 && d >= bestD) continue;
    bool bFree = true;
    for (size_t k = 0; k < ring.size() && bFree; ++k)
      if (SegmentsCross(hp, rp, p[ring[k]], p[ring[(k + 1) % ring.size()]])) bFree = false;
    for (size_t k = 0; k < hole.size() && bFree; ++k)
      if (SegmentsCross(hp, rp, p[hole[k]], p[hole[(k + 1) % hole.size()]])) bFree = false;
    if (bFree) {
      best = static_cast<long>(i);
      bestD = d;
    }
  }
  if (best < 0) return false;
  std::vector<int32_t> joined(ring.begin(), ring.begin() + best + 1);
  for (size_t i = 0; i <= hole.size(); ++i) joined.push_back(hole[(h + i) % hole.size()]);
  joined.push_back(ring[best]);
  joined.insert(joined.end(), ring.begin() + best + 1, ring.end());
  ring.swap(joined);
  return true;
}

// Ear clipping of one counter-clockwise ring.
void EarClip(const Position2* p, std::vector<int32_t> ring, std::vector<int32_t>& tri, int32_t& count) {
  size_t guard = 0;
  while (ring.size() > 3 && guard < ring.size() * ring.size() + 16) {
    bool bFound = false;
    for (size_t i = 0; i < ring.size(); ++i) {
      size_t a = (i + ring.size() - 1) % ring.size(), c = (i + 1) % ring.size();
      const Position2 &pa = p[ring[a]], &pb = p[ring[i]], &pc = p[ring[c]];
      if (Cross(pa, pb, pc) <= AREA_TOL) continue;
      bool bEmpty = true;
      for (size_t k = 0; k < ring.size() && bEmpty; ++k) {
        if (k == a || k == i || k == c) continue;
        const Position2& q = p[ring[k]];
        if ((q == pa) || (q == pb) || (q == pc)) continue;
        if (InTriangle(q, pa, pb, pc)) bEmpty = false;
      }
      if (!bEmpty) continue;
      tri.insert(tri.end(), {ring[a], ring[i], ring[c]});
      ++count;
      ring.erase(ring.begin() + static_cast<long>(i));
      bFound = true;
      break;
    }
    if (!bFound) ++guard;
    if (!bFound) {
      // Degenerate remainder: drop the flattest corner.
      size_t flat = 0;
      double dMin = INFINITY;
      for (size_t i = 0; i < ring.size(); ++i) {
        double d = std::fabs(
            Cross(p[ring[(i + ring.size() - 1) % ring.size()]], p[ring[i]], p[ring[(i + 1) % ring.size()]]));
        if (d < dMin) {
          dMin = d;
          flat = i;
        }
      }
      ring.erase(ring.begin() + static_cast<long>(flat));
    }
  }
  if (ring.size() == 3 && std::fabs(Cross(p[ring[0]], p[ring[1]], p[ring[2]])) >= AREA_TOL) {
    tri.insert(tri.end(), {ring[0], ring[1], ring[2]});
    ++count;
  }
}

}  // namespace

int PolygonTriangulate(const Position2* pPoints, std::vector<int32_t>& aIndices, bool bConvex,
                       std::vector<int32_t>& aTriangles, int32_t& riCount) {
  riCount = 0;
  aTriangles.clear();
  const auto n = static_cast<int32_t>(aIndices.size());
  if (n > 0 && aIndices[n - 1] > 0) aIndices[n - 1] = -aIndices[n - 1];
  if (n <= 2) return 0;
  if (n == 3) {
    aTriangles = {std::abs(aIndices[0]), std::abs(aIndices[1]), std::abs(aIndices[2])};
    riCount = 1;
    return 0;
  }
  if (bConvex) {
    for (int32_t k = 0; k + 2 < n; ++k)
      aTriangles.insert(aTriangles.end(),
                        {std::abs(aIndices[0]), std::abs(aIndices[k + 1]), std::abs(aIndices[k + 2])});
    riCount = n - 2;
    return 0;
  }
  std::vector<std::vector<int32_t>> loops(1);
  for (int32_t i = 0; i < n; ++i) {
    loops.back().push_back(std::abs(aIndices[i]));
    if (aIndices[i] < 0 && i + 1 < n) loops.emplace_back();
  }
  for (auto& loop : loops) DropCollinear(pPoints, loop);
  // The loop of largest area is the outer ring, made counter-clockwise;
  // holes clockwise.
  size_t outer = 0;
  for (size_t i = 1; i < loops.size(); ++i)
    if (std::fabs(LoopArea(pPoints, loops[i])) > std::fabs(LoopArea(pPoints, loops[outer]))) outer = i;
  std::vector<int32_t> ring = loops[outer];
  if (ring.size() < 3) return 1;
  if (LoopArea(pPoints, ring) < 0) std::reverse(ring.begin(), ring.end());
  for (size_t i = 0; i < loops.size(); ++i) {
    if (i == outer || loops[i].size() < 3) continue;
    std::vector<int32_t> hole = loops[i];
    if (LoopArea(pPoints, hole) > 0) std::reverse(hole.begin(), hole.end());
    Bridge(pPoints, ring, hole);
  }
  EarClip(pPoints, ring, aTriangles, riCount);
  return riCount > 0 ? 0 : 1;
}

int PolygonIsConvex(const Position2* pPoints, const int32_t* piIndices, int32_t n) {
  int iSign = 0;
  for (int32_t i = 0; i < n; ++i) {
    double d = Cross(pPoints[std::abs(piIndices[i])], pPoints[std::abs(piIndices[(i + 1) % n])],
                     pPoints[std::abs(piIndices[(i + 2) % n])]);
    if (std::fabs(d) < AREA_TOL) continue;
    int s = d > 0 ? 1 : -1;
    if (iSign == 0)
      iSign = s;
    else if (s != iSign)
      return 0;
  }
  return 1;
}

double PolygonAreaSign(const Position2* pPoints, const int32_t* piIndices, int32_t n) {
  if (n < 3) return 0.0;
  double a = 0;
  const Position2& p0 = pPoints[std::abs(piIndices[0])];
  for (int32_t i = 1; i + 1 < n; ++i)
    a += Cross(p0, pPoints[std::abs(piIndices[i])], pPoints[std::abs(piIndices[i + 1])]);
  return a;
}
