// A canvas draws a scene into the current OpenGL context: the context's
// drawable of the OpenGL layer, with the projection and model-view matrices
// that the caller has loaded (the model-view matrix maps world coordinates,
// in which entities and clip planes are given, to the eye).
//
// Render leaves the OpenGL state as it found it (attributes, client arrays,
// buffer bindings, matrices); it draws over the current colour and depth
// buffers without clearing them (the caller clears, for instance with
// OpenGL::ApplyBgndPolicy). Shown entities are drawn with depth test; those
// with normals are lit while any OpenGL light is on; transparent entities
// are blended after the opaque ones. The scene's active clip planes replace
// the context's clip planes while it draws.
#pragma once

#include "platform/luminar/Scene.h"

namespace Luminar {

class Canvas {
 public:
  explicit Canvas(const Scene& scene);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  const Scene& SceneGet() const { return _scene; }

  // Draws the shown entities. False (reported) with a null scene, without a
  // current context, or in a core-profile context (the library draws with
  // the fixed-function calls of a compatibility context).
  bool Render();

 private:
  Scene _scene;
};

}  // namespace Luminar
