#include "platform/os/Registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

// File form: a line "[ROOT\path]" opens a key, lines "name"="text" hold its
// values in quoted form ('\\', '\"', '\n', '\r' escaped); the default value
// has the empty name "". Lines that do not fit are skipped.

namespace platform::os {
namespace {

const char* const s_apcRoot[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                 "HKEY_USERS"};

std::string Lower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

struct Key {
  std::string sPath;                                             // spelling
  std::map<std::string, std::pair<std::string, std::string>> mValues;  // lower name -> name, text
};
using Tree = std::map<std::string, Key>;  // lower full path -> key

// Full path of a key, or empty when the subkey path is malformed.
std::string FullPath(RegRoot eRoot, std::string_view sSubKey) {
  std::string s = s_apcRoot[static_cast<int>(eRoot)];
  if (sSubKey.empty()) return s;
  size_t i = 0;
  while (i <= sSubKey.size()) {
    const size_t j = std::min(sSubKey.find('\\', i), sSubKey.size());
    if (j == i) return {};  // empty component
    s += '\\';
    s.append(sSubKey.substr(i, j - i));
    i = j + 1;
  }
  for (char c : s)
    if (c == '\n' || c == '\r' || c == ']' || c == '\0') return {};
  return s;
}

std::string Quote(std::string_view s) {
  std::string r = "\"";
  for (char c : s) {
    if (c == '\\' || c == '"') r += '\\', r += c;
    else if (c == '\n') r += "\\n";
    else if (c == '\r') r += "\\r";
    else r += c;
  }
  return r + '"';
}

// Reads a quoted text at i; false when it is not one.
bool Unquote(const std::string& s, size_t& i, std::string& r) {
  if (i >= s.size() || s[i] != '"') return false;
  r.clear();
  for (++i; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      ++i;
      return true;
    }
    if (c == '\\') {
      if (++i >= s.size()) return false;
      c = s[i] == 'n' ? '\n' : s[i] == 'r' ? '\r' : s[i];
    }
    r += c;
  }
  return false;
}

Tree Load() {
  Tree t;
  std::ifstream f(RegistryFilePath(), std::ios::binary);
  std::string sLine;
  Key* pKey = nullptr;
  while (std::getline(f, sLine)) {
    if (!sLine.empty() && sLine.back() == '\r') sLine.pop_back();
    if (sLine.size() > 2 && sLine.front() == '[' && sLine.back() == ']') {
      const std::string sPath = sLine.substr(1, sLine.size() - 2);
      Key& k = t[Lower(sPath)];
      if (k.sPath.empty()) k.sPath = sPath;
      pKey = &k;
      continue;
    }
    size_t i = 0;
    std::string sName, sText;
    if (!pKey || !Unquote(sLine, i, sName) || i >= sLine.size() || sLine[i++] != '=' ||
        !Unquote(sLine, i, sText) || i != sLine.size())
      continue;
    pKey->mValues.try_emplace(Lower(sName), sName, sText);
  }
  return t;
}

bool MakeDirs(const std::string& sDir) {
  for (size_t i = 1; i <= sDir.size(); ++i) {
    if (i < sDir.size() && sDir[i] != '/') continue;
    const std::string s = sDir.substr(0, i);
    if (::mkdir(s.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

bool Save(const Tree& t) {
  const std::string sPath = RegistryFilePath();
  const std::string sDir = sPath.substr(0, sPath.rfind('/'));
  if (!MakeDirs(sDir)) return false;
  std::string s;
  for (const auto& [sLower, k] : t) {
    s += '[' + k.sPath + "]\n";
    for (const auto& [sL, v] : k.mValues) s += Quote(v.first) + '=' + Quote(v.second) + '\n';
  }
  std::string sTemp = sPath + ".XXXXXX";
  const int iFd = ::mkstemp(sTemp.data());
  if (iFd < 0) return false;
  size_t n = 0;
  while (n < s.size()) {
    const ssize_t w = ::write(iFd, s.data() + n, s.size() - n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;
    n += static_cast<size_t>(w);
  }
  const bool bOk = n == s.size() && ::fsync(iFd) == 0;
  if (::close(iFd) != 0 || !bOk || ::rename(sTemp.c_str(), sPath.c_str()) != 0) {
    ::unlink(sTemp.c_str());
    return false;
  }
  return true;
}

}  // namespace

std::string RegistryFilePath() {
  const char* pc = std::getenv("XDG_CONFIG_HOME");
  std::string s;
  if (pc && *pc == '/') {
    s = pc;
  } else {
    const char* pcHome = std::getenv("HOME");
    s = std::string(pcHome ? pcHome : "") + "/.config";
  }
  return s + "/kalvantor/registry";
}

bool RegKeyExists(RegRoot eRoot, std::string_view sSubKey) {
  if (sSubKey.empty()) return true;
  const std::string s = FullPath(eRoot, sSubKey);
  if (s.empty()) return false;
  const Tree t = Load();
  return t.count(Lower(s)) != 0;
}

bool RegKeyCreate(RegRoot eRoot, std::string_view sSubKey) {
  const std::string s = FullPath(eRoot, sSubKey);
  if (sSubKey.empty() || s.empty()) return false;
  Tree t = Load();
  if (t.count(Lower(s))) return true;
  for (size_t i = s.find('\\'); i != std::string::npos; i = s.find('\\', i + 1)) {
    Key& k = t[Lower(s.substr(0, i))];
    if (k.sPath.empty()) k.sPath = s.substr(0, i);
  }
  t[Lower(s)].sPath = s;
  return Save(t);
}

bool RegKeyDelete(RegRoot eRoot, std::string_view sSubKey) {
  const std::string s = FullPath(eRoot, sSubKey);
  if (sSubKey.empty() || s.empty()) return false;
  Tree t = Load();
  const std::string sLower = Lower(s);
  auto it = t.find(sLower);
  if (it == t.end()) return false;
  auto itNext = std::next(it);
  if (itNext != t.end() && itNext->first.compare(0, sLower.size() + 1, sLower + '\\') == 0)
    return false;  // has subkeys
  t.erase(it);
  return Save(t);
}

bool RegValueSet(RegRoot eRoot, std::string_view sSubKey, std::string_view sName,
                 std::string_view sValue) {
  const std::string s = FullPath(eRoot, sSubKey);
  if (sSubKey.empty() || s.empty()) return false;
  Tree t = Load();
  auto it = t.find(Lower(s));
  if (it == t.end()) return false;
  auto& v = it->second.mValues[Lower(sName)];
  if (v.first.empty()) v.first = sName;
  v.second = sValue;
  return Save(t);
}

bool RegValueGet(RegRoot eRoot, std::string_view sSubKey, std::string_view sName,
                 std::string& rValue) {
  const std::string s = FullPath(eRoot, sSubKey);
  if (s.empty()) return false;
  const Tree t = Load();
  auto it = t.find(Lower(s));
  if (it == t.end()) return false;
  auto itV = it->second.mValues.find(Lower(sName));
  if (itV == it->second.mValues.end()) return false;
  rValue = itV->second.second;
  return true;
}

}  // namespace platform::os
