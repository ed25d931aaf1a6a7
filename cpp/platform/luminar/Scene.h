// A scene of the render library: the entities of a model or of a 3D space,
// which of them are shown, the clip planes that cut them and the names of the
// texture images they use.
//
// A scene is a value whose copies refer to the same scene: a copy held by a
// canvas sees every change made through another copy. Scene(0) is the null
// scene, which refers to none: every change of it is refused and reported.
//
// Entities are made by the scene and named by handles. An entity exists from
// its creation until it is destroyed (or the scene cleared); it is drawn
// while it has been added and not removed. Operations on a handle that names
// no entity of the scene report the failure through the host and answer
// false; they never touch another scene's entities.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/luminar/Handle.h"
#include "platform/luminar/Records.h"

namespace Luminar {

namespace detail {
struct SceneData;
}

class Scene {
 public:
  // A new, empty scene.
  Scene();
  // 0: the null scene. Other values are refused (std::invalid_argument).
  explicit Scene(int iZero);
  Scene(const Scene&) = default;
  Scene& operator=(const Scene&) = default;
  ~Scene();

  bool is_null() const { return !_p; }
  // Whether both refer to the same scene (null scenes are equal).
  bool operator==(const Scene& r) const { return _p == r._p; }

  // ---- entities ----
  // An entity of the triangles of the mesh, not yet shown; the null handle
  // (reported) for a malformed mesh or the null scene.
  Handle CreateMeshEntity(const MeshData& mesh);
  // The entity enters the shown set; adding a shown entity again is harmless.
  bool Add(const Handle& h);
  // The entity leaves the shown set; it still exists.
  bool Remove(const Handle& h);
  // Whether the handle names an existing entity of this scene (no report).
  bool Exists(const Handle& h) const;
  // Whether the entity exists and is shown (no report).
  bool IsShown(const Handle& h) const;
  // The entity goes out of the shown set and ceases to exist; its handle
  // names nothing from then on.
  bool Destroy(const Handle& h);
  // Destroys every entity; the clip planes and texture names stay.
  void Clear();
  // The number of existing entities.
  size_t EntityCount() const;

  // ---- clip planes ----
  // Replaces the clip planes that cut the scene's entities, with one material
  // per plane for the cut faces (or none). At most as many planes as the
  // OpenGL service supports are applied; the rest are kept and ignored.
  bool UpdateClipPlanes(const std::vector<ClipPlane>& planes, const std::vector<Material>& materials);
  std::vector<ClipPlane> ClipPlanes() const;
  std::vector<Material> ClipPlaneMaterials() const;

  // ---- texture images ----
  // The directory in which the texture images of the scene are found.
  bool SetImageDir(const std::string& sDir);
  std::string ImageDir() const;
  // The image of that name (a file name in the image directory) is taken
  // anew the next time it is used. Names that would reach outside the image
  // directory ("", ".", "..", or with a path separator) are refused.
  bool ReplaceTextureImage(const std::string& sName);
  // Forgets every texture image.
  void RemoveAllTextureImages();
  // The names of the texture images taken up, in ascending order.
  std::vector<std::string> TextureImageNames() const;

  // The inside, for the canvas.
  const std::shared_ptr<detail::SceneData>& Data() const { return _p; }

 private:
  std::shared_ptr<detail::SceneData> _p;
};

}  // namespace Luminar
