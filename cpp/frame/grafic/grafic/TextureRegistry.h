// Texture images: one OpenGL texture per image file and rendering context for
// the 3D contexts, and the names of the images registered with a render
// scene. Image files are read and written through the image library.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace Luminar {
class Scene;
}

class TextureRegistry {
 public:
  // 1 and the texture of the image in the current rendering context (made
  // now if needed) with the part of the texture the image covers; 0 when the
  // file cannot be read, no context is current or the image is larger than
  // the context's largest texture.
  int TextureGet(const std::string& sPath, uint32_t& riTexture, double& rdHeightFraction, double& rdWidthFraction);
  // Reads the image, copies it into the temporary directory when it lies
  // elsewhere and registers its name with the scene: 1 newly registered, 3
  // registered before (the scene reloads it), 0 or 2 the same on failure.
  int ImageRegister(const std::string& sPath, Luminar::Scene* pScene);
  bool bImageRegistered(const std::string& sName) const { return _aNames.count(sName) != 0; }
  void ImagesClear(Luminar::Scene* pScene);

  // The directory images are copied into (default: the temporary directory).
  void TempDirSet(const std::string& sDir) { _sTempDir = sDir; }
  std::string sTempDir() const;
  // The number of contexts holding a texture of the file (tests).
  size_t iTextureCount(const std::string& sPath) const;
  // Drops the textures of a deleted rendering context.
  void ContextForget(const void* hglrc);

 private:
  struct Entry {
    std::map<const void*, uint32_t> mapTextures;
    double dWidthFraction = 0, dHeightFraction = 0;
  };
  std::map<std::string, Entry> _mapCache;
  std::set<std::string> _aNames;
  std::string _sTempDir;
};

// The process-wide registry (never destroyed: display objects may still ask
// while the process ends).
TextureRegistry& TextureRegistryGet();
