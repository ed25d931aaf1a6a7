#include "platform/os/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/os/Path.h"

namespace platform::os {

namespace {

// Writes the whole block; false on error.
bool bWriteAll(int iFd, const char* pc, size_t n) {
  while (n > 0) {
    ssize_t k = ::write(iFd, pc, n);
    if (k < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    pc += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

// Copies sSource to sDest (both file-system paths): the data goes into a new
// file beside the destination that is then renamed over it.
int CopySystem(const std::string& sSource, const std::string& sDest, bool bSync) {
  int iIn = ::open(sSource.c_str(), O_RDONLY | O_CLOEXEC);
  if (iIn < 0) return -1;
  struct stat stIn;
  if (::fstat(iIn, &stIn) != 0 || !S_ISREG(stIn.st_mode)) {
    int iErr = errno ? errno : EINVAL;
    if (S_ISDIR(stIn.st_mode)) iErr = EISDIR;
    ::close(iIn);
    errno = iErr;
    return -1;
  }
  struct stat stOut;
  if (::stat(sDest.c_str(), &stOut) == 0 && S_ISDIR(stOut.st_mode)) {
    ::close(iIn);
    errno = EISDIR;
    return -1;
  }
  std::string sTemp = sDest + ".XXXXXX";
  std::vector<char> acTemp(sTemp.begin(), sTemp.end());
  acTemp.push_back('\0');
  int iOut = ::mkostemp(acTemp.data(), O_CLOEXEC);
  if (iOut < 0) {
    int iErr = errno;
    ::close(iIn);
    errno = iErr;
    return -1;
  }
  bool bOk = true;
  char acBuf[65536];
  for (;;) {
    ssize_t n = ::read(iIn, acBuf, sizeof acBuf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      bOk = false;
      break;
    }
    if (n == 0) break;
    if (!bWriteAll(iOut, acBuf, static_cast<size_t>(n))) {
      bOk = false;
      break;
    }
  }
  int iErr = errno;
  if (bOk && ::fchmod(iOut, stIn.st_mode & 07777) != 0) {
    // Permission bits that cannot be copied do not fail the copy.
  }
  if (bOk && bSync && ::fsync(iOut) != 0) {
    bOk = false;
    iErr = errno;
  }
  if (::close(iOut) != 0 && bOk) {
    bOk = false;
    iErr = errno;
  }
  ::close(iIn);
  if (bOk && ::rename(acTemp.data(), sDest.c_str()) != 0) {
    bOk = false;
    iErr = errno;
  }
  if (!bOk) {
    ::unlink(acTemp.data());
    errno = iErr;
    return -1;
  }
  return 0;
}

struct FsName {
  unsigned long ulMagic;
  const char* pcName;
  bool bRemote;
  bool bCaseInsensitive;
};

constexpr FsName kFileSystems[] = {
    {0xEF53, "ext4", false, false},       {0x01021994, "tmpfs", false, false},
    {0x9123683E, "btrfs", false, false},  {0x58465342, "xfs", false, false},
    {0x2FC12FC1, "zfs", false, false},    {0x794C7630, "overlay", false, false},
    {0x65735546, "fuse", false, false},   {0x4D44, "vfat", false, true},
    {0x2011BAB0, "exfat", false, true},   {0x5346544E, "ntfs", false, true},
    {0x9660, "iso9660", false, false},    {0x6969, "nfs", true, false},
    {0x517B, "smbfs", true, true},        {0xFF534D42, "cifs", true, true},
    {0xFE534D42, "smb2", true, true},     {0x5346414F, "afs", true, false},
    {0x00C36400, "ceph", true, false},    {0x01021997, "9p", true, false},
};

}  // namespace

int FileAccess(const char* pcPath, int iMode) { return ::access(SystemPath(pcPath).c_str(), iMode); }

int FileOpen(const char* pcPath, int iFlags, int iPerm) {
  return ::open(SystemPath(pcPath).c_str(), iFlags | O_CLOEXEC, iPerm);
}

int FileClose(int iFd) { return ::close(iFd); }

int64_t FileRead(int iFd, void* pBuffer, size_t n) {
  for (;;) {
    ssize_t k = ::read(iFd, pBuffer, n);
    if (k < 0 && errno == EINTR) continue;
    return k;
  }
}

int64_t FileWrite(int iFd, const void* pData, size_t n) {
  for (;;) {
    ssize_t k = ::write(iFd, pData, n);
    if (k < 0 && errno == EINTR) continue;
    return k;
  }
}

int64_t FileSeek(int iFd, int64_t lOffset, int iOrigin) { return ::lseek(iFd, lOffset, iOrigin); }

int FileRename(const char* pcOld, const char* pcNew) {
  const std::string sOld = SystemPath(pcOld);
  const std::string sNew = SystemPath(pcNew);
  if (::rename(sOld.c_str(), sNew.c_str()) == 0) return 0;
  if (errno != EXDEV) return -1;
  // Another file system: copy (written through), then remove the source.
  if (CopySystem(sOld, sNew, true) != 0) return -1;
  if (::unlink(sOld.c_str()) != 0) return -1;
  return 0;
}

int FileUnlink(const char* pcPath) { return ::unlink(SystemPath(pcPath).c_str()); }

int FileCopyFile(const char* pcSource, const char* pcDest) {
  return CopySystem(SystemPath(pcSource), SystemPath(pcDest), false);
}

bool CurrentDirectory(std::string& rDir) {
  std::vector<char> ac(PATH_MAX + 1);
  if (!::getcwd(ac.data(), ac.size())) return false;
  rDir = Utf8ToCp1252(ac.data());
  return true;
}

int FileStat(const char* pcPath, FileStatus& rStatus) {
  rStatus = FileStatus();
  struct stat st;
  if (!pcPath || ::stat(SystemPath(pcPath).c_str(), &st) != 0) {
    if (!pcPath) errno = ENOENT;
    return -1;
  }
  rStatus.bExists = true;
  rStatus.bIsDirectory = S_ISDIR(st.st_mode);
  rStatus.bIsRegular = S_ISREG(st.st_mode);
  rStatus.w8Size = static_cast<uint64_t>(st.st_size);
  rStatus.lModified = static_cast<int64_t>(st.st_mtime);
  return 0;
}

bool VolumeInformation(const char* pcPath, VolumeInfo& rInfo) {
  rInfo = VolumeInfo();
  const std::string sPath = (pcPath && *pcPath) ? SystemPath(pcPath) : std::string("/");
  struct statvfs stv;
  if (::statvfs(sPath.c_str(), &stv) != 0) return false;
  rInfo.w4MaxComponentLength = static_cast<uint32_t>(stv.f_namemax);
  rInfo.sFileSystemName = "unknown";
  struct statfs stf;
  if (::statfs(sPath.c_str(), &stf) == 0) {
    const unsigned long ulMagic = static_cast<unsigned long>(stf.f_type) & 0xFFFFFFFFUL;
    for (const FsName& r : kFileSystems) {
      if (r.ulMagic == ulMagic) {
        rInfo.sFileSystemName = r.pcName;
        rInfo.bRemote = r.bRemote;
        rInfo.bCaseSensitive = !r.bCaseInsensitive;
        break;
      }
    }
  }
  return true;
}

std::string TempDirectory() {
  std::string s;
  if (const char* pc = std::getenv("TMPDIR"); pc && *pc) {
    struct stat st;
    if (::stat(pc, &st) == 0 && S_ISDIR(st.st_mode)) s = Utf8ToCp1252(pc);
  }
  if (s.empty()) s = "/tmp";
  if (s.back() != '/') s += '/';
  return s;
}

std::string ErrorText(int iErrno) {
  char acBuf[256];
  const char* pc = ::strerror_r(iErrno, acBuf, sizeof acBuf);
  return pc ? Utf8ToCp1252(pc) : std::string();
}

}  // namespace platform::os
