#include "platform/os/Path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace platform::os {

namespace {

// Unicode code points of the bytes 0x80..0x9F of code page 1252. The five
// bytes the code page leaves undefined map to the C1 control of the same
// value, so that every byte survives a round trip.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t Cp1252ToUnicode(unsigned char c) {
  if (c >= 0x80 && c < 0xA0) return kHigh[c - 0x80];
  return c;
}

// The code page 1252 byte of a code point, or -1.
int UnicodeToCp1252(char32_t u) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<int>(u);
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] == u) return 0x80 + i;
  }
  return -1;
}

void AppendUtf8(std::string& r, char32_t u) {
  if (u < 0x80) {
    r += static_cast<char>(u);
  } else if (u < 0x800) {
    r += static_cast<char>(0xC0 | (u >> 6));
    r += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    r += static_cast<char>(0xE0 | (u >> 12));
    r += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    r += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    r += static_cast<char>(0xF0 | (u >> 18));
    r += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    r += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    r += static_cast<char>(0x80 | (u & 0x3F));
  }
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
  std::string s;
  s.reserve(sCp1252.size());
  for (char c : sCp1252) AppendUtf8(s, Cp1252ToUnicode(static_cast<unsigned char>(c)));
  return s;
}

std::string Utf8ToCp1252(std::string_view sUtf8) {
  std::string s;
  s.reserve(sUtf8.size());
  size_t i = 0;
  while (i < sUtf8.size()) {
    bool bValid = true;
    const char32_t u = DecodeUtf8(sUtf8, i, bValid);
    if (!bValid) {
      s += static_cast<char>(u);  // a stray byte read as Latin-1
      continue;
    }
    const int c = (u >= 0x80 && u < 0xA0) ? static_cast<int>(u) : UnicodeToCp1252(u);
    s += c < 0 ? '?' : static_cast<char>(c);
  }
  return s;
}

bool bUtf8IsCp1252(std::string_view sUtf8) {
  size_t i = 0;
  while (i < sUtf8.size()) {
    bool bValid = true;
    const char32_t u = DecodeUtf8(sUtf8, i, bValid);
    if (!bValid) return false;
    if (!(u >= 0x80 && u < 0xA0) && UnicodeToCp1252(u) < 0) return false;
  }
  return true;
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
