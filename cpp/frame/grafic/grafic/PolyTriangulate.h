// Triangulation of plane polygons given as one or more closed loops (an outer
// loop and holes) into triangles whose corners are the polygon's own points.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/syskernel/arithmetic/Vector2.h"

// Index list: the loops one after another, the last index of each loop
// negated (the last loop's mark is set by PolygonTriangulate itself). Since
// a negated 0 cannot mark an end, callers never end a loop on point 0.
// Triangles: three point indices each. Returns 0 on success, 1 when the
// polygon gave no triangle; the count is 0 for two points or fewer.
int PolygonTriangulate(const Position2* pPoints, std::vector<int32_t>& aIndices, bool bConvex,
                       std::vector<int32_t>& aTriangles, int32_t& riCount);
// 1 when every non-degenerate triple of consecutive points turns the same way.
int PolygonIsConvex(const Position2* pPoints, const int32_t* piIndices, int32_t n);
// Twice the signed area of the fan from the first point; 0 below three indices.
double PolygonAreaSign(const Position2* pPoints, const int32_t* piIndices, int32_t n);
