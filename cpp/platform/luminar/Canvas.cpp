// Drawing a scene: the entities' vertex buffers per context, and the render
// pass.
#include "platform/luminar/Canvas.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <set>

#include "platform/luminar/HostServices.h"
#include "platform/luminar/LuminarInternal.h"

namespace Luminar {

namespace detail {

namespace {

struct GpuGarbage {
  std::map<HGLRC, std::vector<GpuMesh>> pending;
  std::set<HGLRC> gone;
};

GpuGarbage& Garbage() {
  static GpuGarbage* g = new GpuGarbage;  // entities may die while the process ends
  return *g;
}

}  // namespace

void GpuRelease(HGLRC rc, const GpuMesh& m) {
  GpuGarbage& g = Garbage();
  if (!g.gone.count(rc)) g.pending[rc].push_back(m);
}

void GpuCollect(HGLRC rc) {
  GpuGarbage& g = Garbage();
  auto it = g.pending.find(rc);
  if (it == g.pending.end()) return;
  for (const GpuMesh& m : it->second) {
    const GLuint buffers[2] = {m.vertices, m.indices};
    glDeleteBuffers(2, buffers);
  }
  g.pending.erase(it);
}

void GpuForgetContext(HGLRC rc) {
  GpuGarbage& g = Garbage();
  g.pending.erase(rc);
  g.gone.insert(rc);
}

}  // namespace detail

namespace {

using detail::Entity;
using detail::GpuMesh;

// The entity's buffers in the current context, made on first use.
const GpuMesh* Upload(Entity& e, detail::HGLRC rc) {
  auto it = e.gpu.find(rc);
  if (it != e.gpu.end()) return &it->second;
  const MeshData& m = e.mesh;
  const size_t n = m.VertexCount();
  // Render holds the caller's state pushed: nothing may throw past it.
  std::vector<uint8_t> data;
  try {
    data.resize(n * size_t(e.stride));
  } catch (const std::bad_alloc&) {
    ReportMessage("Luminar::Canvas::Render: no memory for the vertices of entity %s", e.handle.to_string().c_str());
    return nullptr;
  }
  for (size_t i = 0; i < n; ++i) {
    uint8_t* v = data.data() + i * size_t(e.stride);
    std::memcpy(v, &m.positions[3 * i], 3 * sizeof(float));
    if (e.normalOffset) std::memcpy(v + e.normalOffset, &m.normals[3 * i], 3 * sizeof(float));
    if (e.colorOffset) std::memcpy(v + e.colorOffset, &m.colors[4 * i], 4);
  }
  while (glGetError() != GL_NO_ERROR) {
  }
  GpuMesh g;
  glGenBuffers(1, &g.vertices);
  glGenBuffers(1, &g.indices);
  glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size()), data.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(uint32_t)), m.indices.data(),
               GL_STATIC_DRAW);
  if (glGetError() != GL_NO_ERROR) {
    const GLuint buffers[2] = {g.vertices, g.indices};
    glDeleteBuffers(2, buffers);
    ReportMessage("Luminar::Canvas::Render: no buffers for entity %s", e.handle.to_string().c_str());
    return nullptr;
  }
  return &e.gpu.emplace(rc, g).first->second;
}

void ApplyMaterial(const Material& m, bool lit, bool vertexColours) {
  const float alpha = std::clamp(1.0f - m.transparency, 0.0f, 1.0f);
  if (lit) {
    float c[4];
    auto with = [&](const float* src) {
      std::copy(src, src + 3, c);
      c[3] = alpha;
      return c;
    };
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, with(m.ambient));
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, with(m.diffuse));
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, with(m.specular));
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, with(m.emission));
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m.shininess, 0.0f, 128.0f));
    if (vertexColours) {
      glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
      glEnable(GL_COLOR_MATERIAL);
    } else {
      glDisable(GL_COLOR_MATERIAL);
    }
  }
  if (!vertexColours) glColor4f(m.diffuse[0], m.diffuse[1], m.diffuse[2], alpha);
}

void Draw(Entity& e, detail::HGLRC rc, bool lightsOn) {
  const GpuMesh* g = Upload(e, rc);
  if (!g || e.mesh.indices.empty()) return;
  const bool lit = lightsOn && e.normalOffset != 0;
  const bool colours = e.colorOffset != 0;
  if (lit)
    glEnable(GL_LIGHTING);
  else
    glDisable(GL_LIGHTING);
  ApplyMaterial(e.mesh.material, lit, colours);
  glBindBuffer(GL_ARRAY_BUFFER, g->vertices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->indices);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, e.stride, nullptr);
  if (e.normalOffset) {
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, e.stride, reinterpret_cast<const void*>(e.normalOffset));
  } else {
    glDisableClientState(GL_NORMAL_ARRAY);
  }
  if (colours) {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_UNSIGNED_BYTE, e.stride, reinterpret_cast<const void*>(e.colorOffset));
  } else {
    glDisableClientState(GL_COLOR_ARRAY);
  }
  glDrawElements(GL_TRIANGLES, GLsizei(e.mesh.indices.size()), GL_UNSIGNED_INT, nullptr);
}

}  // namespace

Canvas::Canvas(const Scene& scene) : _scene(scene) {}

Canvas::~Canvas() = default;

bool Canvas::Render() {
  const auto& scene = _scene.Data();
  if (!scene) {
    ReportMessage("Luminar::Canvas::Render: the scene is null");
    return false;
  }
  if (!detail::FixedFunctionContext("Canvas::Render")) return false;
  const detail::HGLRC rc = platform::gl::wglGetCurrentContext();
  detail::GpuCollect(rc);

  GLint arrayBuffer = 0, elementBuffer = 0, maxLights = 0, maxPlanes = 0;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
  glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
  glGetIntegerv(GL_MAX_LIGHTS, &maxLights);
  glGetIntegerv(GL_MAX_CLIP_PLANES, &maxPlanes);
  bool lightsOn = false;
  for (GLint i = 0; i < maxLights && !lightsOn; ++i) lightsOn = glIsEnabled(GLenum(GL_LIGHT0 + i));

  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_NORMALIZE);
  for (GLenum cap : {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_COLOR_LOGIC_OP, GL_BLEND, GL_ALPHA_TEST, GL_POLYGON_STIPPLE})
    glDisable(cap);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_INDEX_ARRAY);
  glDisableClientState(GL_EDGE_FLAG_ARRAY);

  // The scene's clip planes, in world coordinates (the current model-view).
  bool clipped = false;
  for (GLint i = 0; i < maxPlanes; ++i) {
    const GLenum p = GLenum(GL_CLIP_PLANE0 + i);
    if (size_t(i) < scene->clipPlanes.size() && scene->clipPlanes[size_t(i)].active) {
      const ClipPlane& c = scene->clipPlanes[size_t(i)];
      const GLdouble eq[4] = {c.a, c.b, c.c, c.d};
      glClipPlane(p, eq);
      glEnable(p);
      clipped = true;
    } else {
      glDisable(p);
    }
  }
  // Cut solids show their inside: both sides drawn and lit.
  if (clipped) {
    glDisable(GL_CULL_FACE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
  }

  // The caller's state is pushed: nothing may throw past the pops.
  bool ok = true;
  try {
    std::vector<Entity*> transparent;
    for (auto& [h, e] : scene->entities) {
      if (!e->shown) continue;
      if (e->mesh.material.transparency > 0.0f)
        transparent.push_back(e.get());
      else
        Draw(*e, rc, lightsOn);
    }
    if (!transparent.empty()) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      for (Entity* e : transparent) Draw(*e, rc, lightsOn);
    }
  } catch (const std::bad_alloc&) {
    ReportMessage("Luminar::Canvas::Render: out of memory");
    ok = false;
  }

  glPopClientAttrib();
  glPopAttrib();
  glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, GLuint(elementBuffer));
  return ok;
}

}  // namespace Luminar
