#include "kernel/syskernel/system/FileSys.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/Strg.h"
#include "platform/os/FileIo.h"

namespace {

// The version code this platform reports: the newest in the table, so that
// copy and move take the system's own calls.
constexpr int32_t I_VERSION_CODE = 11;

}  // namespace

int XAccess(const char* pcPath, int iMode) {
  if (!pcPath) return -1;
  return platform::os::FileAccess(pcPath, iMode & (XACCESS_READ | XACCESS_WRITE)) == 0 ? 0 : -1;
}

int XAccess(const FileName& rFile, int iMode) { return XAccess(rFile.pcFullPath(), iMode); }

int XOpen(const FileName& rFile, int iFlags, int iPerm) {
  return platform::os::FileOpen(rFile.pcFullPath(), iFlags, iPerm);
}

int XClose(int iFd) { return platform::os::FileClose(iFd); }

int XRead(int iFd, void* pBuffer, uint32_t w4Count) {
  // The result is an int: a single call reads at most INT_MAX bytes.
  const size_t n = w4Count > 0x7FFFFFFFu ? 0x7FFFFFFFu : w4Count;
  return static_cast<int>(platform::os::FileRead(iFd, pBuffer, n));
}

int XWrite(int iFd, const void* pData, uint32_t w4Count) {
  const size_t n = w4Count > 0x7FFFFFFFu ? 0x7FFFFFFFu : w4Count;
  return static_cast<int>(platform::os::FileWrite(iFd, pData, n));
}

int64_t XLSeek64(int iFd, int64_t lOffset, int iOrigin) { return platform::os::FileSeek(iFd, lOffset, iOrigin); }

int XRename(const char* pcOld, const char* pcNew) {
  if (!pcOld || !pcNew) {
    errno = EINVAL;
    return -1;
  }
  return platform::os::FileRename(pcOld, pcNew);
}

int XUnlink(const char* pcPath) {
  if (!pcPath) {
    errno = EINVAL;
    return -1;
  }
  return platform::os::FileUnlink(pcPath) == 0 ? 0 : -1;
}

int XUnlink(const FileName& rFile) { return XUnlink(rFile.pcFullPath()); }

char* XGetCwd(char* pcBuffer, int iSize) {
  std::string sDir;
  if (!pcBuffer || iSize <= 0 || !platform::os::CurrentDirectory(sDir)) return nullptr;
  if (sDir.size() + 1 > static_cast<size_t>(iSize)) {
    errno = ERANGE;
    return nullptr;
  }
  std::memcpy(pcBuffer, sDir.c_str(), sDir.size() + 1);
  return pcBuffer;
}

int XErrnoCode() {
  const int i = errno;
  if ((i >= 1 && i <= 14) || (i >= 16 && i <= 25) || (i >= 27 && i <= 34)) return i;
  return 10000;
}

int iIsDirectory(const FileName& rFile) {
  // The trailing '/' goes unless the record is the root.
  const char* pcPath = rFile.pcFullPath(rFile.bIsDirectory(1));
  platform::os::FileStatus status;
  if (platform::os::FileStat(pcPath, status) != 0) return -1;
  return status.bIsDirectory ? 1 : 0;
}

int iIsDirectory(const char* pcPath) {
  FileName name;
  if (!pcPath || name.Set(pcPath) != FileName::FILENAME_OK) {
    // A path the record refuses is still asked as it is.
    if (!pcPath) return -1;
    platform::os::FileStatus status;
    if (platform::os::FileStat(pcPath, status) != 0) return -1;
    return status.bIsDirectory ? 1 : 0;
  }
  return iIsDirectory(name);
}

bool bIsOnNetworkDrive(const FileName& rFile) {
  FileName dir;
  if (dir.SetDirPath(rFile.pcDirPath(true)) != FileName::FILENAME_OK) return false;
  if (iIsDirectory(dir) != 1) return false;
  platform::os::VolumeInfo info;
  if (!platform::os::VolumeInformation(dir.pcDirPath(true), info)) return false;
  return info.bRemote;
}

bool bVolumeInformation(const char* pcDrive, uint32_t* pw4MaxComponentLength, char* pcFileSystemName,
                        uint32_t* pw4Flags) {
  platform::os::VolumeInfo info;
  std::string sRoot;
  if (pcDrive && *pcDrive) {
    sRoot = pcDrive;
    if (sRoot.back() != '/' && sRoot.back() != '\\') sRoot += '/';
  }
  if (!platform::os::VolumeInformation(sRoot.empty() ? nullptr : sRoot.c_str(), info)) return false;
  if (pw4MaxComponentLength) *pw4MaxComponentLength = info.w4MaxComponentLength;
  if (pcFileSystemName) {
    const size_t n = info.sFileSystemName.size() < 255 ? info.sFileSystemName.size() : 255;
    std::memcpy(pcFileSystemName, info.sFileSystemName.c_str(), n);
    pcFileSystemName[n] = '\0';
  }
  if (pw4Flags) {
    uint32_t w4 = 0;
    if (info.bCaseSensitive) w4 |= VOLUME_CASE_SENSITIVE;
    if (info.bCasePreserving) w4 |= VOLUME_CASE_PRESERVED;
    if (info.bUnicode) w4 |= VOLUME_UNICODE;
    if (info.sFileSystemName == "FAT") w4 |= VOLUME_FAT;
    if (info.sFileSystemName == "HPFS") w4 |= VOLUME_HPFS;
    if (info.sFileSystemName == "NTFS") w4 |= VOLUME_NTFS;
    *pw4Flags = w4;
  }
  return true;
}

int FileCopy(const FileName& rSource, const FileName& rDest) {
  std::string sSource = rSource.pcFullPath();
  return platform::os::FileCopyFile(sSource.c_str(), rDest.pcFullPath()) == 0 ? 0 : -1;
}

int FileCopy(const char* pcSource, const char* pcDest) {
  FileName source;
  FileName dest;
  if (!pcSource || !pcDest || source.Set(pcSource) != FileName::FILENAME_OK ||
      dest.Set(pcDest) != FileName::FILENAME_OK) {
    errno = EINVAL;
    return -1;
  }
  return FileCopy(source, dest);
}

int FileMove(const FileName& rSource, const FileName& rDest) {
  std::string sSource = rSource.pcFullPath();
  if (platform::os::FileRename(sSource.c_str(), rDest.pcFullPath()) == 0) return 0;
  return errno != 0 ? errno : -1;
}

Strg sSystemErrorText(int iError) {
  if (iError <= 0) return Strg();
  std::string s = platform::os::ErrorText(iError);
  if (s.rfind("Unknown error", 0) == 0) return Strg();
  return Strg(s.c_str());
}

bool bWindowsAbove351() { return true; }

namespace {

enum class InfoState { None, Alive, Dead };
InfoState& eInfoState() {
  static InfoState e = InfoState::None;
  return e;
}

}  // namespace

SystemInfo::SystemInfo() : iWindowsVersion(I_VERSION_CODE) {
  const std::string sTemp = platform::os::TempDirectory();
  rTempDir.SetDirPath(sTemp.c_str());
  if (sTemp.empty() || rTempDir.pcDir()[0] == '\0' || bIsOnNetworkDrive(rTempDir)) rTempDir = Applic::rDirHome();
  eInfoState() = InfoState::Alive;
}

SystemInfo::~SystemInfo() { eInfoState() = InfoState::Dead; }

SystemInfo& rSystemInfo() {
  if (eInfoState() == InfoState::Dead) throw std::logic_error("Dead Reference Detected");
  static SystemInfo info;
  return info;
}
