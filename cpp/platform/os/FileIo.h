// File-system calls of the program. Every path argument is a program path
// (code page 1252, '/' or '\' as separator) and goes through SystemPath()
// (Path.h); results follow the POSIX conventions (0 done, -1 and errno on
// failure) unless a function says otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::os {

// access(2) with R_OK (4), W_OK (2), X_OK (1) or F_OK (0).
int FileAccess(const char* pcPath, int iMode);

// open(2); iFlags are the O_* flags, iPerm the permission bits for O_CREAT.
int FileOpen(const char* pcPath, int iFlags, int iPerm);
int FileClose(int iFd);
// read(2)/write(2); a call interrupted by a signal is repeated.
int64_t FileRead(int iFd, void* pBuffer, size_t n);
int64_t FileWrite(int iFd, const void* pData, size_t n);
// lseek(2) with SEEK_SET, SEEK_CUR or SEEK_END.
int64_t FileSeek(int iFd, int64_t lOffset, int iOrigin);

// rename(2); across file systems (EXDEV) the file is copied and the source
// removed. An existing destination is replaced.
int FileRename(const char* pcOld, const char* pcNew);
// unlink(2).
int FileUnlink(const char* pcPath);

// Copies a regular file, replacing an existing destination. The copy is
// written beside the destination and renamed over it, so a failed copy leaves
// the old destination whole. 0 done, -1 failed (errno set).
int FileCopyFile(const char* pcSource, const char* pcDest);

// The current directory in program form (code page 1252, '/' separators);
// false when it cannot be read.
bool CurrentDirectory(std::string& rDir);

// Status of a path (stat(2), following links).
struct FileStatus {
  bool bExists = false;
  bool bIsDirectory = false;
  bool bIsRegular = false;
  uint64_t w8Size = 0;
  int64_t lModified = 0;  // seconds since 1970 (UTC)
};
// 0 with the status filled, -1 when the path does not exist (errno set).
int FileStat(const char* pcPath, FileStatus& rStatus);

// Volume of a path (statvfs(2)/statfs(2)).
struct VolumeInfo {
  uint32_t w4MaxComponentLength = 0;  // longest name in bytes
  std::string sFileSystemName;        // "ext4", "tmpfs", "nfs", ... ("unknown" when not known)
  bool bCaseSensitive = true;         // names are compared case-sensitively
  bool bCasePreserving = true;        // names keep their case
  bool bUnicode = true;               // names are stored in a Unicode form
  bool bRemote = false;               // a network file system
};
// False when the volume cannot be queried.
bool VolumeInformation(const char* pcPath, VolumeInfo& rInfo);

// Directory for temporary files: $TMPDIR when it names a directory, else
// "/tmp". Program form, ending with '/'.
std::string TempDirectory();

// The system's text for an error number (strerror), in code page 1252.
std::string ErrorText(int iErrno);

}  // namespace platform::os
