#include "opengine/opengine/OpImage.h"

LogMemHandle& OpImageSave(LogMemHandle& rHandle, const void* pRaw, uint32_t w4Raw,
                          const std::function<void(OpImageIo&)>& fnState) {
  OpImageSizer sizer;
  fnState(sizer);
  rHandle = LogMemHandle(w4Raw + sizer.w4Size());
  if (char* pImage = static_cast<char*>(rHandle.pAddress())) {
    std::memcpy(pImage, pRaw, w4Raw);
    LogImageWriter writer(pImage + w4Raw, sizer.w4Size());
    OpImageSaver saver(writer);
    fnState(saver);
  }
  return rHandle;
}

bool OpImageRestore(const LogMemHandle& rHandle, void* pRaw, uint32_t w4Raw,
                    const std::function<void(OpImageIo&)>& fnState) {
  const char* pImage = static_cast<const char*>(rHandle.pAddress());
  const uint32_t w4Size = rHandle.w4DataSize();
  if (!pImage || w4Size < w4Raw) return false;
  std::memcpy(pRaw, pImage, w4Raw);
  LogImageReader reader(pImage + w4Raw, w4Size - w4Raw);
  OpImageRestorer restorer(reader);
  fnState(restorer);
  return !restorer.bOverflow();
}
