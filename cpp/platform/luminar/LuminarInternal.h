// Inside of the render library: the data of scenes and entities and the
// per-context buffers of entities. Only the library's own sources include
// this header.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/gl/Wgl.h"
#include "platform/luminar/Handle.h"
#include "platform/luminar/Records.h"

namespace Luminar::detail {

using platform::gl::HGLRC;

// The buffers of an entity in one context.
struct GpuMesh {
  GLuint vertices = 0;  // interleaved: position, normal, colour
  GLuint indices = 0;
};

struct Entity {
  Handle handle;
  MeshData mesh;
  bool shown = false;
  // Layout of the interleaved vertices.
  GLsizei stride = 0;
  size_t normalOffset = 0;
  size_t colorOffset = 0;
  std::map<HGLRC, GpuMesh> gpu;  // by context (context handles are never reused)

  ~Entity();
};

struct SceneData {
  std::map<Handle, std::unique_ptr<Entity>> entities;
  std::vector<ClipPlane> clipPlanes;
  std::vector<Material> clipMaterials;
  std::string imageDir;
  std::set<std::string> textureNames;
};

// Whether the current context offers the fixed-function calls the library
// draws with (a compatibility context); reports why not under the
// operation's name.
bool FixedFunctionContext(const char* pcOperation);

// Buffers of destroyed entities, deleted when their context is next current
// in the library (or forgotten when the context is destroyed).
void GpuRelease(HGLRC rc, const GpuMesh& m);
// Deletes the released buffers of the current context.
void GpuCollect(HGLRC rc);
// Forgets every buffer of a context that is going away.
void GpuForgetContext(HGLRC rc);

}  // namespace Luminar::detail
