// Ini files: the settings files of the program ("[Section]" lines and
// "Key=Value" lines).
//
// - IniFile reads and writes one ini file by path; every module that keeps
//   settings in an ini file of its own uses it.
// - VexelSystemFileManager reaches the system ini file "VexelSystem.ini" in
//   the program directory.
// - The application ini file, named after the program file with the
//   extension ".ini", is read through ApplicationIniStringGet and
//   ApplicationIniIntegerGet.
//
// Names of sections and keys compare without regard to case; the first
// section of a name and in it the first key of a name count; names and values
// are trimmed, and a value in a pair of matching quotes loses them; lines
// starting with ';' are comments (platform/os Profile.h).
#pragma once

#include <vector>

#include "kernel/syskernel/system/Strg.h"

class IniFile {
 public:
  IniFile() = default;
  // The path is a program path (code page 1252, '/' or '\').
  explicit IniFile(const char* pcPath);
  virtual ~IniFile() = default;
  IniFile(const IniFile&) = default;
  IniFile& operator=(const IniFile&) = default;

  // Replaces the path (null: the empty path).
  void FileNameSet(const char* pcPath);
  const Strg& rFileName() const { return _sFileName; }

  // The value; the default when the file cannot be read or the key is missing.
  Strg sStringGet(const char* pcSection, const char* pcKey, const char* pcDefault) const;
  // The value, empty when the key is missing; throws std::runtime_error
  // "entry not available" when the file cannot be read.
  Strg sStringGetChecked(const char* pcSection, const char* pcKey) const;
  // The whole value as a 32-bit integer (optional sign, decimal digits only);
  // the default when the file cannot be read, the key is missing or the text
  // is no such integer.
  int iIntegerGet(const char* pcSection, const char* pcKey, int iDefault) const;
  // The whole value as a floating-point number (decimal with optional sign,
  // fraction and exponent, or "nan", "nan(...)", "inf", "infinity" in any
  // case); the default likewise.
  double dRealGet(const char* pcSection, const char* pcKey, double dDefault) const;
  // The key names of the section in file order (the vector is cleared first).
  void SectionKeysGet(const char* pcSection, std::vector<Strg>& rvKeys) const;
  // All section names in file order (the vector is cleared first).
  void SectionNamesGet(std::vector<Strg>& rvNames) const;
  // Writes the key with the value into the section, creating the file, the
  // section or the key as needed (a null value removes the key). The file is
  // replaced as a whole; on failure the old file stays and std::runtime_error
  // "entry could not be set" is thrown.
  void StringSet(const char* pcSection, const char* pcKey, const char* pcValue);

  // The conversions of iIntegerGet and dRealGet: false when the whole text is
  // no such number.
  static bool bIntegerParse(const char* pcText, int& riValue);
  static bool bRealParse(const char* pcText, double& rdValue);

 private:
  bool bReadable() const;
  Strg _sFileName;
};

// The system ini file "VexelSystem.ini" in the directory of the program file.
class VexelSystemFileManager {
 public:
  // The one manager, created on first use and destroyed among the exit
  // functions of the process; asked for after that it throws std::logic_error
  // "Dead Reference Detected".
  static VexelSystemFileManager& Instance();

  Strg sStringGet(const char* pcSection, const char* pcKey, const char* pcDefault) const {
    return _iniFile.sStringGet(pcSection, pcKey, pcDefault);
  }
  const IniFile& rIniFile() const { return _iniFile; }

  VexelSystemFileManager(const VexelSystemFileManager&) = delete;
  VexelSystemFileManager& operator=(const VexelSystemFileManager&) = delete;

 private:
  VexelSystemFileManager();
  virtual ~VexelSystemFileManager() = default;
  static void Destroy();

  IniFile _iniFile;
};

// The path of the application ini file (program form), or null when the
// program has none: the program file's path with its extension ".exe" or
// ".dll" (any case) replaced by ".ini", or with ".ini" appended when the
// program file has no extension. Computed on first use and kept.
const char* ApplicationIniFileName();
// Sets the kept path (null or empty: computed anew on the next use).
void ApplicationIniFileNameSet(const char* pcPath);
// The value of the key in the application ini file, or the default.
Strg ApplicationIniStringGet(const char* pcSection, const char* pcKey, const char* pcDefault);
// The value as IniFile::iIntegerGet converts it, or the default.
int ApplicationIniIntegerGet(const char* pcSection, const char* pcKey, int iDefault);
