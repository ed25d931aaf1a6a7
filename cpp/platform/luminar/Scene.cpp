// Scenes: entities, the shown set, clip planes and texture names.
#include "platform/luminar/Scene.h"

#include <stdexcept>

#include "platform/luminar/HostServices.h"
#include "platform/luminar/LuminarInternal.h"

namespace Luminar {

using detail::Entity;
using detail::SceneData;

namespace {

// The interleaved vertex layout of a mesh: position, then the normal and
// the colour when the mesh has them.
void Layout(Entity& e) {
  size_t at = 3 * sizeof(float);
  if (!e.mesh.normals.empty()) {
    e.normalOffset = at;
    at += 3 * sizeof(float);
  }
  if (!e.mesh.colors.empty()) {
    e.colorOffset = at;
    at += 4;
  }
  e.stride = GLsizei(at);
}

}  // namespace

namespace detail {

Entity::~Entity() {
  for (auto& [rc, m] : gpu) GpuRelease(rc, m);
}

}  // namespace detail

Scene::Scene() : _p(std::make_shared<SceneData>()) {}

Scene::Scene(int iZero) {
  if (iZero != 0) throw std::invalid_argument("Luminar::Scene: only 0 makes a scene from an integer");
}

Scene::~Scene() = default;

Handle Scene::CreateMeshEntity(const MeshData& mesh) {
  if (!_p) {
    ReportMessage("Luminar::Scene::CreateMeshEntity: the scene is null");
    return Handle();
  }
  std::string fault = mesh.Check();
  if (!fault.empty()) {
    ReportMessage("Luminar::Scene::CreateMeshEntity: %s", fault.c_str());
    return Handle();
  }
  auto e = std::make_unique<Entity>();
  e->handle = Handle::Next();
  e->mesh = mesh;
  Layout(*e);
  Handle h = e->handle;
  _p->entities.emplace(h, std::move(e));
  return h;
}

namespace {

// The entity of the handle in the scene, or null after reporting why not.
Entity* Find(const std::shared_ptr<SceneData>& p, const Handle& h, const char* pcOperation) {
  if (!p) {
    ReportMessage("Luminar::Scene::%s: the scene is null (entity %s)", pcOperation, h.to_string().c_str());
    return nullptr;
  }
  if (h.is_null()) {
    ReportMessage("Luminar::Scene::%s: the handle is null", pcOperation);
    return nullptr;
  }
  auto it = p->entities.find(h);
  if (it == p->entities.end()) {
    ReportMessage("Luminar::Scene::%s: entity %s does not exist in the scene", pcOperation,
                  h.to_string().c_str());
    return nullptr;
  }
  return it->second.get();
}

}  // namespace

bool Scene::Add(const Handle& h) {
  Entity* e = Find(_p, h, "Add");
  if (!e) return false;
  e->shown = true;
  return true;
}

bool Scene::Remove(const Handle& h) {
  Entity* e = Find(_p, h, "Remove");
  if (!e) return false;
  e->shown = false;
  return true;
}

bool Scene::Exists(const Handle& h) const { return _p && _p->entities.count(h) != 0; }

bool Scene::IsShown(const Handle& h) const {
  if (!_p) return false;
  auto it = _p->entities.find(h);
  return it != _p->entities.end() && it->second->shown;
}

bool Scene::Destroy(const Handle& h) {
  if (!Find(_p, h, "Destroy")) return false;
  _p->entities.erase(h);
  return true;
}

void Scene::Clear() {
  if (_p) _p->entities.clear();
}

size_t Scene::EntityCount() const { return _p ? _p->entities.size() : 0; }

bool Scene::UpdateClipPlanes(const std::vector<ClipPlane>& planes, const std::vector<Material>& materials) {
  if (!_p) {
    ReportMessage("Luminar::Scene::UpdateClipPlanes: the scene is null");
    return false;
  }
  _p->clipPlanes = planes;
  _p->clipMaterials = materials;
  return true;
}

std::vector<ClipPlane> Scene::ClipPlanes() const { return _p ? _p->clipPlanes : std::vector<ClipPlane>(); }

std::vector<Material> Scene::ClipPlaneMaterials() const {
  return _p ? _p->clipMaterials : std::vector<Material>();
}

bool Scene::SetImageDir(const std::string& sDir) {
  if (!_p) {
    ReportMessage("Luminar::Scene::SetImageDir: the scene is null");
    return false;
  }
  _p->imageDir = sDir;
  return true;
}

std::string Scene::ImageDir() const { return _p ? _p->imageDir : std::string(); }

bool Scene::ReplaceTextureImage(const std::string& sName) {
  if (!_p) {
    ReportMessage("Luminar::Scene::ReplaceTextureImage: the scene is null");
    return false;
  }
  if (sName.empty() || sName == "." || sName == ".." || sName.find_first_of("/\\") != std::string::npos ||
      sName.find('\0') != std::string::npos) {
    ReportMessage("Luminar::Scene::ReplaceTextureImage: \"%s\" is not a file name in the image directory",
                  sName.c_str());
    return false;
  }
  _p->textureNames.insert(sName);
  return true;
}

void Scene::RemoveAllTextureImages() {
  if (!_p) return;
  _p->textureNames.clear();
}

std::vector<std::string> Scene::TextureImageNames() const {
  if (!_p) return {};
  return std::vector<std::string>(_p->textureNames.begin(), _p->textureNames.end());
}

}  // namespace Luminar
