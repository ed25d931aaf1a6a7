#include "platform/os/Path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/os/CodePageConv.h"

namespace platform::os {

namespace {

constexpr unsigned kCodePage1252 = 1252;

// A code point without equivalent in code page 1252 becomes this.
constexpr std::string_view kNoEquivalent = "?";

// The UTF-16 unit of a code point for the code page's table. A character
// beyond U+FFFF has no equivalent in code page 1252; U+FFFD, which has none
// either, stands for it.
char16_t TableUnit(char32_t u) { return u < 0x10000 ? static_cast<char16_t>(u) : char16_t{0xFFFD}; }

// Code page 1252 of UTF-16 text through the code page's table; a character
// without equivalent becomes kNoEquivalent and sets *pbReplaced.
void AppendCp1252(std::string& r, std::u16string_view s, bool* pbReplaced = nullptr) {
  if (s.empty()) return;
  std::string sBytes;
  Utf16ToCodePage(kCodePage1252, s, sBytes, kNoEquivalent, pbReplaced);
  r += sBytes;
}

// Decodes one UTF-8 character at i (advancing i); an invalid sequence gives
// its first byte as a Latin-1 character and bValid false.
char32_t DecodeUtf8(std::string_view s, size_t& i, bool& bValid) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  bValid = true;
  if (c < 0x80) {
    ++i;
    return c;
  }
  size_t nMore = 0;
  char32_t u = 0;
  char32_t uMin = 0;
  if ((c & 0xE0) == 0xC0) {
    nMore = 1;
    u = c & 0x1F;
    uMin = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    nMore = 2;
    u = c & 0x0F;
    uMin = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    nMore = 3;
    u = c & 0x07;
    uMin = 0x10000;
  } else {
    bValid = false;
    ++i;
    return c;
  }
  if (i + nMore >= s.size()) {
    bValid = false;
    ++i;
    return c;
  }
  for (size_t k = 1; k <= nMore; ++k) {
    const unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) {
      bValid = false;
      ++i;
      return c;
    }
    u = (u << 6) | (d & 0x3F);
  }
  if (u < uMin || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) {
    bValid = false;
    ++i;
    return c;
  }
  i += nMore + 1;
  return u;
}

constexpr unsigned char UpperOf(unsigned c) {
  if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<unsigned char>(c - 0x20);
  if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<unsigned char>(c - 0x10);
  if (c == 0xFF) return 0x9F;
  return static_cast<unsigned char>(c);
}

bool bExists(const std::string& sPath) {
  struct stat st;
  return ::lstat(sPath.c_str(), &st) == 0;
}

// The entry of directory sDir (UTF-8, "" for the current directory) whose
// name equals sName (code page 1252) ignoring case; the first in byte order
// when several do. Empty when none.
std::string FindNoCase(const std::string& sDir, std::string_view sName) {
  DIR* pDir = ::opendir(sDir.empty() ? "." : sDir.c_str());
  if (!pDir) return {};
  std::vector<std::string> aMatches;
  while (const dirent* pEntry = ::readdir(pDir)) {
    std::string_view sEntry(pEntry->d_name);
    if (sEntry == "." || sEntry == "..") continue;
    if (!bUtf8IsCp1252(sEntry)) continue;
    if (bPathNamesEqualNoCase(Utf8ToCp1252(sEntry), sName)) aMatches.emplace_back(sEntry);
  }
  ::closedir(pDir);
  if (aMatches.empty()) return {};
  return *std::min_element(aMatches.begin(), aMatches.end());
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view sCp1252) {
  std::u16string sText;
  CodePageToUtf16(kCodePage1252, sCp1252, sText);
  std::string s;
  Utf16ToCodePage(CODEPAGE_UTF8, sText, s, kNoEquivalent);
  return s;
}

std::string Utf8ToCp1252(std::string_view sUtf8) {
  std::string s;
  s.reserve(sUtf8.size());
  std::u16string sPending;  // characters that go through the code page's table
  size_t i = 0;
  while (i < sUtf8.size()) {
    bool bValid = true;
    const char32_t u = DecodeUtf8(sUtf8, i, bValid);
    if (bValid && !(u >= 0x80 && u < 0xA0)) {
      sPending += TableUnit(u);
      continue;
    }
    // A stray byte read as Latin-1, or a C1 control kept as its byte.
    AppendCp1252(s, sPending);
    sPending.clear();
    s += static_cast<char>(u);
  }
  AppendCp1252(s, sPending);
  return s;
}

bool bUtf8IsCp1252(std::string_view sUtf8) {
  std::u16string sText;
  size_t i = 0;
  while (i < sUtf8.size()) {
    bool bValid = true;
    const char32_t u = DecodeUtf8(sUtf8, i, bValid);
    if (!bValid) return false;
    if (!(u >= 0x80 && u < 0xA0)) sText += TableUnit(u);
  }
  std::string sBytes;
  bool bReplaced = false;
  AppendCp1252(sBytes, sText, &bReplaced);
  return !bReplaced;
}

char PathCharUpper(char c) { return static_cast<char>(UpperOf(static_cast<unsigned char>(c))); }

bool bPathNamesEqualNoCase(std::string_view s1, std::string_view s2) {
  if (s1.size() != s2.size()) return false;
  for (size_t i = 0; i < s1.size(); ++i) {
    if (PathCharUpper(s1[i]) != PathCharUpper(s2[i])) return false;
  }
  return true;
}

void PathSlashes(std::string& rPath) { std::replace(rPath.begin(), rPath.end(), '\\', '/'); }

std::string SystemPath(const char* pcPath) {
  return pcPath ? SystemPath(std::string_view(pcPath)) : std::string();
}

std::string SystemPath(std::string_view sPath) {
  if (sPath.empty()) return {};
  std::string sProgram(sPath);
  PathSlashes(sProgram);
  std::string sExact = Cp1252ToUtf8(sProgram);
  if (bExists(sExact)) return sExact;  // the common case: the name as given exists

  // Resolve component by component.
  const bool bAbsolute = sProgram[0] == '/';
  const bool bTrailing = sProgram.size() > 1 && sProgram.back() == '/';
  std::string sResult = bAbsolute ? "/" : "";
  bool bResolving = true;
  size_t i = 0;
  bool bFirst = true;
  while (i < sProgram.size()) {
    size_t j = sProgram.find('/', i);
    if (j == std::string::npos) j = sProgram.size();
    std::string_view sComponent(sProgram.data() + i, j - i);
    i = j + 1;
    if (sComponent.empty()) continue;
    if (!bFirst && sResult.back() != '/') sResult += '/';
    bFirst = false;
    const std::string sUtf8 = Cp1252ToUtf8(sComponent);
    if (bResolving && sComponent != "." && sComponent != "..") {
      if (bExists(sResult + sUtf8)) {
        sResult += sUtf8;
        continue;
      }
      std::string sDir = sResult;
      if (sDir.size() > 1 && sDir.back() == '/') sDir.pop_back();
      std::string sMatch = FindNoCase(sDir, sComponent);
      if (!sMatch.empty()) {
        sResult += sMatch;
        continue;
      }
      bResolving = false;  // a new name: it and everything after it stay as given
    }
    sResult += sUtf8;
  }
  if (bTrailing && sResult.back() != '/') sResult += '/';
  return sResult;
}

std::string ProgramPathText(std::string_view sSystemPath) { return Utf8ToCp1252(sSystemPath); }

}  // namespace platform::os
