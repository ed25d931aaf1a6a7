// Paths where the program meets the file system.
//
// Inside the program a path is 8-bit text in code page 1252 with '/' as the
// separator ('\' is accepted as well). The file system sees UTF-8 names. Every
// path handed to a file-system call goes through SystemPath(), which turns '\'
// into '/', converts the text to UTF-8 and resolves each existing component
// against its directory: an exact match first, else a match that ignores the
// case of letters. A component that has no match (a file about to be created)
// and everything after it stay as given.
#pragma once

#include <string>
#include <string_view>

namespace platform::os {

// Code page 1252 <-> UTF-8. Characters that code page 1252 lacks become '?';
// bytes of invalid UTF-8 count as Latin-1 characters.
std::string Cp1252ToUtf8(std::string_view sCp1252);
std::string Utf8ToCp1252(std::string_view sUtf8);
// True when every character of the UTF-8 text exists in code page 1252.
bool bUtf8IsCp1252(std::string_view sUtf8);

// Upper-cases one code page 1252 character for name comparison.
char PathCharUpper(char c);
// True when the two code page 1252 names are equal ignoring letter case.
bool bPathNamesEqualNoCase(std::string_view s1, std::string_view s2);

// '\' -> '/' in place.
void PathSlashes(std::string& rPath);

// The file-system path (UTF-8) of a program path (code page 1252), with '\'
// turned into '/' and the existing components resolved (see above). A null
// or empty path gives the empty text.
std::string SystemPath(const char* pcPath);
std::string SystemPath(std::string_view sPath);

// The program form (code page 1252) of a file-system path (UTF-8).
std::string ProgramPathText(std::string_view sSystemPath);

}  // namespace platform::os
