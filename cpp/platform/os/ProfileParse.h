// The line rules shared by the settings-file reader (Profile.cpp) and writer
// (ProfileWriter.cpp). Internal to this folder.
#pragma once

#include <optional>
#include <string_view>

namespace platform::os::profile_parse {

// The text without leading and trailing blanks (space, tab, CR, LF).
inline std::string_view Trim(std::string_view s) {
  const auto bBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && bBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && bBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The section name of a line "[Name]" (already trimmed), or nothing when the
// line is no section header. A header without its closing bracket names the
// rest of the line.
inline std::optional<std::string_view> SectionOf(std::string_view sLine) {
  if (sLine.empty() || sLine.front() != '[') return std::nullopt;
  sLine.remove_prefix(1);
  return Trim(sLine.substr(0, sLine.find(']')));
}

}  // namespace platform::os::profile_parse
