// Derived values of the interface records.
#include "platform/luminar/Records.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Luminar {

Material Material::FromColor(Color c, float transparency) {
  Material m;
  const float rgb[3] = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f};
  for (int i = 0; i < 3; ++i) {
    m.ambient[i] = rgb[i];
    m.diffuse[i] = rgb[i];
  }
  m.transparency = transparency;
  return m;
}

std::vector<Color> BackGroundEffectPolicy::ColorTable() const {
  const float k = std::clamp(std::isfinite(intensity) ? intensity : 1.0f, 0.0f, 1.0f);
  auto scaled = [k](double v) { return uint8_t(std::lround(std::clamp(v * k, 0.0, 255.0))); };
  if (!useGradient) return {Color(scaled(first.r), scaled(first.g), scaled(first.b))};
  const int n = std::max(ramp, 2);
  std::vector<Color> table;
  table.reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    const double t = double(i) / double(n - 1);
    auto mix = [t](uint8_t a, uint8_t b) { return a + (double(b) - double(a)) * t; };
    table.emplace_back(scaled(mix(first.r, second.r)), scaled(mix(first.g, second.g)),
                       scaled(mix(first.b, second.b)));
  }
  return table;
}

std::string MeshData::Check() const {
  if (positions.size() % 3) return "the positions are not a whole number of vertices";
  const size_t n = VertexCount();
  if (!normals.empty() && normals.size() != positions.size()) return "the normals do not match the vertices";
  if (!colors.empty() && colors.size() != n * 4) return "the colours do not match the vertices";
  if (indices.size() % 3) return "the indices are not a whole number of triangles";
  if (indices.size() > size_t(INT_MAX) || n > size_t(UINT32_MAX)) return "the mesh is too large";
  for (uint32_t i : indices)
    if (i >= n) return "an index lies beyond the vertices";
  for (float v : positions)
    if (!std::isfinite(v)) return "a position is not a finite number";
  return {};
}

}  // namespace Luminar
