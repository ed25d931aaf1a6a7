// File-system helpers: thin functions over the file calls of the OS layer.
// They take a program path (code page 1252, '/' or '\') or a FileName (whose
// full path they use) and keep the run-time conventions for results: 0 done,
// -1 failed with errno set.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/syskernel/system/FileName.h"

class Strg;

// Access mode bits of XAccess, combined with "or".
enum {
  XACCESS_EXIST = 0,
  XACCESS_EXECUTE = 1,  // ignored: tests existence only
  XACCESS_WRITE = 2,
  XACCESS_READ = 4,
};

// 0 when the file exists and allows the access (read and write bits only).
int XAccess(const char* pcPath, int iMode);
int XAccess(const FileName& rFile, int iMode);
// open(2) of the record's full path; file descriptor or -1.
int XOpen(const FileName& rFile, int iFlags, int iPerm = 0);
int XClose(int iFd);
// Bytes read, 0 at the end, -1 on error.
int XRead(int iFd, void* pBuffer, uint32_t w4Count);
// Bytes written or -1.
int XWrite(int iFd, const void* pData, uint32_t w4Count);
int64_t XLSeek64(int iFd, int64_t lOffset, int iOrigin);
int XRename(const char* pcOld, const char* pcNew);
int XUnlink(const char* pcPath);
int XUnlink(const FileName& rFile);
// The current directory (program form, '/' separators) in the buffer, or
// null when it does not fit or cannot be read.
char* XGetCwd(char* pcBuffer, int iSize);
// errno when it is one of 1..14, 16..25, 27..34; else 10000.
int XErrnoCode();

// -1 when the path does not exist, 1 for a directory, 0 for anything else.
int iIsDirectory(const FileName& rFile);
int iIsDirectory(const char* pcPath);
// True when the directory of the record exists and lies on a network file
// system.
bool bIsOnNetworkDrive(const FileName& rFile);
// Volume of the drive (empty or null: the root "/"). Fills the longest name,
// the file-system name (buffer of at least 256 bytes) and the flags below.
bool bVolumeInformation(const char* pcDrive, uint32_t* pw4MaxComponentLength, char* pcFileSystemName,
                        uint32_t* pw4Flags);
// Flags of bVolumeInformation.
enum {
  VOLUME_CASE_SENSITIVE = 1,
  VOLUME_CASE_PRESERVED = 2,
  VOLUME_UNICODE = 4,
  VOLUME_FAT = 8,
  VOLUME_HPFS = 16,
  VOLUME_NTFS = 32,
};

// Copies a file, replacing the destination. 0 done, -1 failed.
int FileCopy(const FileName& rSource, const FileName& rDest);
int FileCopy(const char* pcSource, const char* pcDest);
// Moves a file (across file systems by copy and delete), replacing the
// destination. 0 done, else -1 or the system error number.
int FileMove(const FileName& rSource, const FileName& rDest);

// The system's message text for an error number; empty when there is none.
Strg sSystemErrorText(int iError);

// True when the system version is above 3.51 (always on this platform).
bool bWindowsAbove351();

// The system-information record: one per process, created on first use.
class SystemInfo {
 public:
  int32_t iWindowsVersion;  // version code; this platform reports the newest (11)
  FileName rTempDir;        // the directory for temporary files

  SystemInfo();
  ~SystemInfo();
  SystemInfo(const SystemInfo&) = delete;
  SystemInfo& operator=(const SystemInfo&) = delete;
};

// The record; a use after its destruction throws std::logic_error
// ("Dead Reference Detected").
SystemInfo& rSystemInfo();
