// FileName: a path split into drive, directory, name and extension.
//
// The separator inside the program is '/'; '\' is accepted on input and
// turned into '/'. There are no drive letters: the drive part is empty unless
// a caller sets one with SetDrive, and a path that begins with '/' is
// absolute. Every part is checked for the characters allowed in file names
// (letters and digits of code page 1252, the characters of the message
// constant FileNameValidSpecialChars, and '/' in a directory).
//
// Accessors that compose or upper-case a text return a pointer into a buffer
// of the record; it stays valid until the next call of the same accessor.
#pragma once

#include <cstdint>

class Strg;
class MsgConst;

extern MsgConst FileNameValidSpecialChars;

class FileName {
 public:
  // Result codes of the setting operations.
  enum {
    FILENAME_OK = 0,         // done
    FILENAME_TOO_LONG = 1,   // a part or the path is too long
    FILENAME_ILLEGAL = 2,    // illegal character, or ".." above the root
  };

  // Limits (characters, without the terminating zero).
  static constexpr uint32_t W4_MAX_DRIVE = 33;
  static constexpr uint32_t W4_MAX_EXT = 33;
  static constexpr uint32_t W4_MAX_NAME = 256;
  static constexpr uint32_t W4_MAX_PATH = 256;      // path given to Set, combined directory
  static constexpr uint32_t W4_MAX_DIRPATH = 290;   // path given to SetDirPath

  FileName();
  FileName(const FileName& r);
  FileName& operator=(const FileName& r);
  ~FileName() = default;

  // Empties the four parts and zero-fills every buffer.
  void Clear();

  // Clears the record and splits the path into directory, name and
  // extension; with pRelativeTo a relative directory is resolved against
  // its directory. With bIsDirectory the whole path is the directory.
  int Set(const char* pcPath, const FileName* pRelativeTo = nullptr, bool bIsDirectory = false);
  int SetDrive(const char* pcDrive);
  int SetName(const char* pcName);
  int SetExt(const char* pcExt);  // with its leading '.'
  // Sets drive (when the path names one) and directory from a directory path.
  int SetDirPath(const char* pcPath);
  // Combines the relative directory with the current one.
  int SetDir(const char* pcDir);
  // Places the current directory under the given one.
  int SetDirRelative(const char* pcDir);
  // Stores the directory text as it is ('\' turned into '/'); 1 when it is
  // longer than the directory part can hold.
  int SetDirRaw(const char* pcDir);

  // The parts as stored.
  const char* pcDrive() const { return _acDrive; }
  const char* pcDir() const { return _acDir; }
  const char* pcName() const { return _acName; }
  const char* pcExt() const { return _acExt; }
  const char* pcNameExt() const;
  // Drive and directory; without bKeepSlash a trailing '/' is removed
  // (the root "/" stays whole).
  const char* pcDirPath(bool bKeepSlash = false) const;
  // Drive, directory, name and extension; without bKeepSlash a trailing '/'
  // is removed (the root "/" stays whole).
  const char* pcFullPath(bool bKeepSlash = false) const;

  // The same texts upper-cased (code page 1252), for comparison.
  const char* pcDriveUpper() const;
  const char* pcDirUpper() const;
  const char* pcNameUpper() const;
  const char* pcExtUpper() const;
  const char* pcNameExtUpper() const;
  const char* pcDirPathUpper(bool bKeepSlash = false) const;
  const char* pcFullPathUpper(bool bKeepSlash = false) const;

  // False when name and extension are not empty; else with mode 1 true only
  // for the root directory "/", with any other mode true when the directory
  // is not empty.
  bool bIsDirectory(int iMode = 0) const;

  // Comparisons, all ignoring letter case.
  bool operator==(const FileName& r) const;  // full paths with trailing '/'
  bool operator==(const char* pcPath) const;  // full path
  bool operator==(const Strg& rPath) const;
  bool bNameEqual(const char* pcName) const;
  bool bExtEqual(const char* pcExt) const;
  bool bExtEqual(const Strg& rExt) const;
  bool bNameExtEqual(const char* pcNameExt) const;
  bool bDirPathEqual(const char* pcDirPath) const;  // drive and directory

  // Appends '/' to a path buffer of at least W4_MAX_PATH + 1 bytes when the
  // text is not empty and does not end with one; 1 when that would make it
  // longer than W4_MAX_PATH characters.
  static int AddBackslash(char* pcPath);
  // Turns every '\' into the program's separator '/' in place.
  static void SlashToBackslash(char* pcText);
  static void SlashToBackslash(Strg& rText);

  // Combines a base directory with a relative one ("." and ".." resolved)
  // into rcResult (W4_MAX_PATH + 1 bytes). Result code.
  static int CombineDir(const char* pcBase, const char* pcRelative, char* pcResult);

 private:
  // Result buffers of the accessors.
  mutable char _acFullPath[W4_MAX_DRIVE + W4_MAX_DIRPATH + W4_MAX_NAME + W4_MAX_EXT + 1];
  mutable char _acDirPath[W4_MAX_DRIVE + W4_MAX_DIRPATH + 1];
  mutable char _acNameExt[W4_MAX_NAME + W4_MAX_EXT + 1];
  mutable char _acDriveUpper[W4_MAX_DRIVE + 1];
  mutable char _acDirUpper[W4_MAX_DIRPATH + 1];
  mutable char _acNameUpper[W4_MAX_NAME + 1];
  mutable char _acExtUpper[W4_MAX_EXT + 1];
  mutable char _acFullPathUpper[W4_MAX_DRIVE + W4_MAX_DIRPATH + W4_MAX_NAME + W4_MAX_EXT + 1];
  mutable char _acDirPathUpper[W4_MAX_DRIVE + W4_MAX_DIRPATH + 1];
  mutable char _acNameExtUpper[W4_MAX_NAME + W4_MAX_EXT + 1];
  // The four parts.
  char _acDrive[W4_MAX_DRIVE + 1];
  char _acDir[W4_MAX_DIRPATH + 1];
  char _acName[W4_MAX_NAME + 1];
  char _acExt[W4_MAX_EXT + 1];

  void ComposeFullPath(char* pcTarget, bool bKeepSlash) const;
  void ComposeDirPath(char* pcTarget, bool bKeepSlash) const;
};
