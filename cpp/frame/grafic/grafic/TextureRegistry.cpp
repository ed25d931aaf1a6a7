#include "frame/grafic/grafic/TextureRegistry.h"

#include <GL/gl.h>

#include <filesystem>
#include <vector>

#include <algorithm>

#include "frame/grafic/grafic/ImageIo.h"

#include "platform/gl/Wgl.h"
#include "platform/luminar/Scene.h"

namespace fs = std::filesystem;

namespace {

uint32_t PowerOfTwo(uint32_t n) {
  uint32_t p = 2;
  while (p < n) p *= 2;
  return p;
}

}  // namespace

TextureRegistry& TextureRegistryGet() {
  static TextureRegistry* p = [] {
    auto* r = new TextureRegistry;
    platform::gl::ContextDeletedHookAdd([](platform::gl::HGLRC h) { TextureRegistryGet().ContextForget(h); });
    return r;
  }();
  return *p;
}

std::string TextureRegistry::sTempDir() const {
  if (!_sTempDir.empty()) return _sTempDir;
  std::error_code ec;
  return fs::temp_directory_path(ec).string();
}

size_t TextureRegistry::iTextureCount(const std::string& sPath) const {
  auto it = _mapCache.find(sPath);
  return it == _mapCache.end() ? 0 : it->second.mapTextures.size();
}

void TextureRegistry::ContextForget(const void* hglrc) {
  for (auto& [path, entry] : _mapCache) entry.mapTextures.erase(hglrc);
}

int TextureRegistry::TextureGet(const std::string& sPath, uint32_t& riTexture, double& rdHeightFraction,
                                double& rdWidthFraction) {
  const void* hrc = platform::gl::wglGetCurrentContext();
  if (!hrc) return 0;
  auto it = _mapCache.find(sPath);
  if (it != _mapCache.end()) {
    auto t = it->second.mapTextures.find(hrc);
    if (t != it->second.mapTextures.end()) {
      riTexture = t->second;
      rdHeightFraction = it->second.dHeightFraction;
      rdWidthFraction = it->second.dWidthFraction;
      return 1;
    }
  }
  ImageData img;
  if (!ImageRead(sPath, img)) return 0;
  const uint32_t w = img.iWidth, h = img.iHeight;
  const uint32_t tw = PowerOfTwo(w), th = PowerOfTwo(h);
  GLint iMax = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &iMax);
  if (iMax <= 0 || tw > uint32_t(iMax) || th > uint32_t(iMax)) return 0;
  const size_t k = img.bColor ? 3 : 1;
  std::vector<uint8_t> buf(size_t(tw) * th * k, 0);
  for (uint32_t y = 0; y < h; ++y)
    std::copy_n(&img.aPixels[size_t(y) * w * k], size_t(w) * k, &buf[size_t(y) * tw * k]);
  GLuint name = 0;
  glGenTextures(1, &name);
  if (name == 0) return 0;
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  if (img.bColor)
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(tw), GLsizei(th), 0, GL_RGB, GL_UNSIGNED_BYTE, buf.data());
  else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, GLsizei(tw), GLsizei(th), 0, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                 buf.data());
  Entry& e = _mapCache[sPath];
  if (e.mapTextures.empty() && e.dWidthFraction == 0) {
    e.dWidthFraction = double(w) / tw;
    e.dHeightFraction = double(h) / th;
  }
  e.mapTextures[hrc] = name;
  riTexture = name;
  rdHeightFraction = e.dHeightFraction;
  rdWidthFraction = e.dWidthFraction;
  return 1;
}

int TextureRegistry::ImageRegister(const std::string& sPath, Luminar::Scene* pScene) {
  const fs::path path(sPath);
  const std::string sKey = path.filename().string();
  const bool bWas = _aNames.count(sKey) != 0;
  const int iFail = bWas ? 2 : 0;
  // A name read from a model file never chooses a place outside the
  // temporary directory.
  if (sKey.empty() || sKey == "." || sKey == "..") return iFail;
  ImageData img;
  if (!ImageRead(sPath, img)) return iFail;
  const fs::path target = fs::path(sTempDir()) / sKey;
  std::error_code ec1, ec2;
  const fs::path a = fs::weakly_canonical(path, ec1), t = fs::weakly_canonical(target, ec2);
  // An image already in the temporary directory is not written onto itself.
  if ((ec1 || ec2 || a != t) && !ImageWrite(target.string(), img)) return iFail;
  if (!bWas) {
    _aNames.insert(sKey);
    return 1;
  }
  if (pScene) pScene->ReplaceTextureImage(sKey);
  return 3;
}

void TextureRegistry::ImagesClear(Luminar::Scene* pScene) {
  _aNames.clear();
  if (pScene) pScene->RemoveAllTextureImages();
}
