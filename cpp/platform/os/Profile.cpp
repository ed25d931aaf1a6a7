#include "platform/os/Profile.h"

#include <climits>
#include <fstream>
#include <iterator>

#include "platform/os/Path.h"
#include "platform/os/ProfileParse.h"

namespace platform::os {

namespace {

using profile_parse::SectionOf;
using profile_parse::Trim;

std::string Unquote(std::string_view sValue) {
  if (sValue.size() >= 2 && (sValue.front() == '"' || sValue.front() == '\'') &&
      sValue.back() == sValue.front()) {
    sValue = sValue.substr(1, sValue.size() - 2);
  }
  return std::string(sValue);
}

}  // namespace

bool ProfileFile::Load(const std::string& sPath) {
  _aLines.clear();
  std::ifstream in(sPath, std::ios::binary);
  if (!in) return false;
  const std::string sText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  SetText(sText);
  return true;
}

void ProfileFile::SetText(std::string_view sText) {
  _aLines.clear();
  while (!sText.empty()) {
    const size_t nEnd = sText.find('\n');
    std::string_view sLine = sText.substr(0, nEnd);
    if (!sLine.empty() && sLine.back() == '\r') sLine.remove_suffix(1);
    _aLines.emplace_back(sLine);
    if (nEnd == std::string_view::npos) break;
    sText.remove_prefix(nEnd + 1);
  }
}

std::optional<std::string> ProfileFile::Find(std::string_view sSection,
                                              std::string_view sKey) const {
  sSection = Trim(sSection);
  sKey = Trim(sKey);
  bool bInSection = false;
  for (const std::string& sRaw : _aLines) {
    const std::string_view sLine = Trim(sRaw);
    if (auto oSection = SectionOf(sLine)) {
      // Only the first section of the name counts.
      if (bInSection) return std::nullopt;
      bInSection = bPathNamesEqualNoCase(*oSection, sSection);
      continue;
    }
    if (!bInSection || sLine.empty() || sLine.front() == ';') continue;
    const size_t nEq = sLine.find('=');
    if (nEq == std::string_view::npos) continue;
    if (bPathNamesEqualNoCase(Trim(sLine.substr(0, nEq)), sKey))
      return Unquote(Trim(sLine.substr(nEq + 1)));
  }
  return std::nullopt;
}

std::string ReadProfileString(const std::string& sPath, std::string_view sSection,
                              std::string_view sKey, std::string_view sDefault) {
  ProfileFile file;
  if (file.Load(sPath)) {
    if (auto oValue = file.Find(sSection, sKey)) return *oValue;
  }
  return std::string(sDefault);
}

int ReadProfileInt(const std::string& sPath, std::string_view sSection, std::string_view sKey,
                   int iDefault) {
  ProfileFile file;
  if (!file.Load(sPath)) return iDefault;
  const auto oValue = file.Find(sSection, sKey);
  if (!oValue) return iDefault;
  std::string_view s = *oValue;
  bool bNegative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    bNegative = s.front() == '-';
    s.remove_prefix(1);
  }
  long long llValue = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    llValue = llValue * 10 + (c - '0');
    if (llValue > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (bNegative) llValue = -llValue;
  if (llValue > INT_MAX) return INT_MAX;
  if (llValue < INT_MIN) return INT_MIN;
  return static_cast<int>(llValue);
}

}  // namespace platform::os
