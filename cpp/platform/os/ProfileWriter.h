// Writing settings files in the ini form, and listing their sections and
// keys, with the rules of the reader in Profile.h (names compare without
// regard to case, the first section of a name is the one used, in it the
// first key of a name; lines starting with ';' are comments).
//
// Every write replaces the file as a whole: the new content goes into a
// temporary file beside it, which is then renamed over the old one. A failed
// write leaves the old file whole.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::os {

// WritePrivateProfileString-like, on a file-system path (UTF-8):
// - with a key and a value: sets the key in the section, creating the file,
//   the section (at the end of the file) or the key (after the last entry of
//   the section) as needed; an existing key keeps its spelling and place;
// - with a key and no value (null): removes the key;
// - with no key (null): removes the section with all its lines.
// Every other line of the file stays as it stands; lines are written with LF.
// False when the file cannot be read or written, or when a name or the value
// cannot stand in an ini line (a line break in any of them, ']' in the
// section, '=' in the key, a key that begins with '[' or ';', an empty key).
bool WriteProfileString(const std::string& sPath, std::string_view sSection, const char* pcKey,
                        const char* pcValue);

// GetPrivateProfileSection-like: the entries of the first section of the
// name, in file order, each trimmed ("key=value", or the whole line for a
// line without '='); comments and empty lines are left out. Empty when the
// file or the section is missing.
std::vector<std::string> ReadProfileSection(const std::string& sPath, std::string_view sSection);

// GetPrivateProfileSectionNames-like: the section names of the file in file
// order, each name once (the first spelling). Empty when the file is missing.
std::vector<std::string> ReadProfileSectionNames(const std::string& sPath);

}  // namespace platform::os
