// Value records of the render library's interface: colours, materials,
// lights, the light model, clip planes, the background policy and the
// triangle meshes that entities are made from.
//
// The program keeps records of its own for these settings (stored in model
// and settings files); its display code fills these library records from
// them. Nothing here is stored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Luminar {

// A colour of 8-bit red, green and blue.
struct Color {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  constexpr Color() = default;
  constexpr Color(uint8_t red, uint8_t green, uint8_t blue) : r(red), g(green), b(blue) {}
  constexpr bool operator==(const Color&) const = default;
};

struct Vec3 {
  double x = 0;
  double y = 0;
  double z = 0;
  constexpr bool operator==(const Vec3&) const = default;
};

// The surface of an entity under fixed-function lighting. Colours are RGBA
// in 0 … 1; transparency 0 is opaque, 1 invisible.
struct Material {
  std::string name;
  float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
  float diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
  float specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float emission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float shininess = 0.0f;  // 0 … 128
  float transparency = 0.0f;

  // A material of one colour: ambient and diffuse from it, no highlights.
  static Material FromColor(Color c, float transparency = 0.0f);
};

// One light source. Positions and directions are in eye coordinates for
// camera lights and in world coordinates for the others (w = 0: a light from
// that direction, at infinity).
struct OpenGLLight {
  bool active = false;
  bool cameraLight = false;
  Color ambient{0, 0, 0};
  Color diffuse{255, 255, 255};
  Color specular{255, 255, 255};
  float attenuation[3] = {1.0f, 0.0f, 0.0f};  // constant, linear, quadratic
  float position[4] = {0.0f, 0.0f, 1.0f, 0.0f};
  float direction[3] = {0.0f, 0.0f, -1.0f};  // of a spot light
  float exponent = 0.0f;
  float cutOff = 180.0f;  // degrees; 180: no spot
  float intensity = 1.0f;  // scales the three colours
};

// The light model: the global ambient colour and the head light, a white
// camera light from `direction` (eye coordinates) that lights the scene while
// `headLight` is set and no light of the light list is switched on.
// `position` is the model's reference point, kept for the renderer.
struct LightModel {
  Color ambient{30, 30, 30};
  bool headLight = true;
  Vec3 position{0, 0, 0};
  Vec3 direction{0, 0, 1};
};

// A clip plane: points with a·x + b·y + c·z + d ≥ 0 (world coordinates) are
// kept, the others cut away while the plane is active.
struct ClipPlane {
  double a = 0;
  double b = 0;
  double c = 0;
  double d = 0;
  bool active = true;
};

// The background of a view: a gradient between two colours, or a plain
// colour (the first one) while the gradient is switched off.
struct BackGroundEffectPolicy {
  enum Direction : int32_t { VerticalDown = 0, VerticalUp = 1, HorizontalRight = 2, HorizontalLeft = 3 };

  Color first{255, 255, 255};
  Color second{159, 159, 255};
  float intensity = 1.0f;  // scales both colours (clamped to 0 … 1)
  int32_t ramp = 10;       // colour steps of the gradient, at least 2
  int32_t direction = HorizontalLeft;
  bool useGradient = false;

  // n ≥ 2 becomes the ramp; smaller values change nothing.
  void RampSet(int32_t n) {
    if (n > 1) ramp = n;
  }
  // The colours of the ramp, from the first colour to the second, scaled by
  // the intensity; the plain first colour alone while the gradient is off.
  std::vector<Color> ColorTable() const;
};

// The triangles of an entity: positions (x, y, z per vertex), optional
// normals (one per vertex; the entity is lit when it has them), optional
// colours (RGBA per vertex; they replace the material's ambient and diffuse
// colour) and the vertex indices of the triangles, three per triangle.
struct MeshData {
  std::vector<float> positions;
  std::vector<float> normals;
  std::vector<uint8_t> colors;
  std::vector<uint32_t> indices;
  Material material;

  size_t VertexCount() const { return positions.size() / 3; }
  size_t TriangleCount() const { return indices.size() / 3; }
  // Empty when the mesh is well formed, else what is wrong with it.
  std::string Check() const;
};

}  // namespace Luminar
