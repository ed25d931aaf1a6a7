// Settings files in the ini form ("profile" files): lines "[Section]" and
// "Key=Value", read with the rules of the profile functions the program was
// written against:
// - section and key names compare without regard to case (code page 1252);
// - the first section of a name is the one searched, and in it the first
//   key of a name wins;
// - names and values are trimmed of blanks, and a value enclosed in a pair of
//   matching quotes ('"' or '\'') loses them;
// - lines starting with ';' are comments; a line without '=' holds no value;
// - CR before LF is dropped;
// - a missing file, section or key gives the caller's default.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::os {

// The lines of one settings file, kept as they stand in the file so that a
// writer can change single entries and leave the rest alone.
class ProfileFile {
 public:
  // Reads the file (a file-system path, UTF-8). False when it cannot be read;
  // the object is then empty.
  bool Load(const std::string& sPath);
  // Sets the lines from text (the content of a file).
  void SetText(std::string_view sText);

  // The value of the key in the section, or nothing when either is missing.
  std::optional<std::string> Find(std::string_view sSection, std::string_view sKey) const;

  const std::vector<std::string>& Lines() const { return _aLines; }

 private:
  std::vector<std::string> _aLines;
};

// GetPrivateProfileString-like: the value, or sDefault when the file, the
// section or the key is missing.
std::string ReadProfileString(const std::string& sPath, std::string_view sSection,
                              std::string_view sKey, std::string_view sDefault);

// GetPrivateProfileInt-like: the leading decimal number of the value (an
// optional sign, then digits; 0 when it has none), or iDefault when the file,
// the section or the key is missing.
int ReadProfileInt(const std::string& sPath, std::string_view sSection, std::string_view sKey,
                   int iDefault);

}  // namespace platform::os
