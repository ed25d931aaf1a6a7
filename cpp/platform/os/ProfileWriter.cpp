#include "platform/os/ProfileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>

#include "platform/os/Path.h"
#include "platform/os/Profile.h"
#include "platform/os/ProfileParse.h"

namespace platform::os {

namespace {

using profile_parse::SectionOf;
using profile_parse::Trim;

// The key of an entry line (already trimmed): the part before '=', or the
// whole line; nothing for comments and empty lines.
std::optional<std::string_view> KeyOf(std::string_view sLine) {
  if (sLine.empty() || sLine.front() == ';') return std::nullopt;
  return Trim(sLine.substr(0, sLine.find('=')));
}

bool bHasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Where the first section of the name lies: [nHeader, nEnd) with nHeader the
// header line; nothing when the file has no such section.
struct SectionRange {
  size_t nHeader;
  size_t nEnd;
};

std::optional<SectionRange> FindSection(const std::vector<std::string>& aLines, std::string_view sSection) {
  for (size_t i = 0; i < aLines.size(); ++i) {
    const auto oName = SectionOf(Trim(aLines[i]));
    if (!oName || !bPathNamesEqualNoCase(*oName, sSection)) continue;
    size_t nEnd = i + 1;
    while (nEnd < aLines.size() && !SectionOf(Trim(aLines[nEnd]))) ++nEnd;
    return SectionRange{i, nEnd};
  }
  return std::nullopt;
}

// Reads the file's lines. A missing file gives no lines; false when the file
// exists but cannot be read.
bool LinesLoad(const std::string& sPath, std::vector<std::string>& rLines) {
  rLines.clear();
  struct stat st;
  if (::stat(sPath.c_str(), &st) != 0) return errno == ENOENT;
  ProfileFile file;
  if (!file.Load(sPath)) return false;
  rLines = file.Lines();
  return true;
}

bool WriteAll(int iFd, const std::string& sData) {
  size_t nDone = 0;
  while (nDone < sData.size()) {
    const ssize_t n = ::write(iFd, sData.data() + nDone, sData.size() - nDone);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    nDone += static_cast<size_t>(n);
  }
  return true;
}

// Writes the text to a temporary file beside the target and renames it over
// the target. The target keeps its permission bits; a new file gets the
// usual ones (0666 less the umask).
bool FileReplace(const std::string& sTarget, const std::string& sText) {
  static std::atomic<unsigned> s_uCounter{0};
  struct stat st;
  const bool bExists = ::stat(sTarget.c_str(), &st) == 0;
  int iFd = -1;
  std::string sTemp;
  for (int iTry = 0; iTry < 100 && iFd < 0; ++iTry) {
    sTemp = sTarget + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(s_uCounter++);
    iFd = ::open(sTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (iFd < 0 && errno != EEXIST) return false;
  }
  if (iFd < 0) return false;
  bool bOk = WriteAll(iFd, sText);
  if (bOk && bExists) bOk = ::fchmod(iFd, st.st_mode & 07777) == 0;
  if (bOk) bOk = ::fsync(iFd) == 0;
  if (::close(iFd) != 0) bOk = false;
  if (bOk) bOk = ::rename(sTemp.c_str(), sTarget.c_str()) == 0;
  if (!bOk) ::unlink(sTemp.c_str());
  return bOk;
}

// A link is followed, so that the file it names is replaced, not the link.
std::string WriteTarget(const std::string& sPath) {
  struct stat st;
  if (::lstat(sPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char acResolved[PATH_MAX];
    if (::realpath(sPath.c_str(), acResolved)) return acResolved;
  }
  return sPath;
}

}  // namespace

bool WriteProfileString(const std::string& sPath, std::string_view sSection, const char* pcKey,
                        const char* pcValue) {
  sSection = Trim(sSection);
  if (bHasLineBreak(sSection) || sSection.find(']') != std::string_view::npos) return false;
  std::string_view sKey;
  if (pcKey) {
    sKey = Trim(pcKey);
    if (sKey.empty() || bHasLineBreak(sKey) || sKey.find('=') != std::string_view::npos ||
        sKey.front() == '[' || sKey.front() == ';')
      return false;
  }
  if (pcValue && bHasLineBreak(pcValue)) return false;

  const std::string sTarget = WriteTarget(sPath);
  std::vector<std::string> aLines;
  if (!LinesLoad(sTarget, aLines)) return false;

  const auto oRange = FindSection(aLines, sSection);
  if (!pcKey) {
    // Removes the section.
    if (!oRange) return true;
    aLines.erase(aLines.begin() + static_cast<ptrdiff_t>(oRange->nHeader),
                 aLines.begin() + static_cast<ptrdiff_t>(oRange->nEnd));
  } else if (!oRange) {
    if (!pcValue) return true;  // nothing to remove
    if (!aLines.empty() && !Trim(aLines.back()).empty()) aLines.emplace_back();
    aLines.push_back("[" + std::string(sSection) + "]");
    aLines.push_back(std::string(sKey) + "=" + pcValue);
  } else {
    std::optional<size_t> onKey;
    size_t nLastEntry = oRange->nHeader;
    for (size_t i = oRange->nHeader + 1; i < oRange->nEnd; ++i) {
      const std::string_view sLine = Trim(aLines[i]);
      if (!sLine.empty()) nLastEntry = i;
      const auto oKey = KeyOf(sLine);
      if (!onKey && oKey && bPathNamesEqualNoCase(*oKey, sKey)) onKey = i;
    }
    if (onKey) {
      if (pcValue) {
        const std::string sOldKey(*KeyOf(Trim(aLines[*onKey])));
        aLines[*onKey] = sOldKey + "=" + pcValue;
      } else {
        aLines.erase(aLines.begin() + static_cast<ptrdiff_t>(*onKey));
      }
    } else {
      if (!pcValue) return true;
      aLines.insert(aLines.begin() + static_cast<ptrdiff_t>(nLastEntry + 1), std::string(sKey) + "=" + pcValue);
    }
  }

  std::string sText;
  for (const std::string& s : aLines) {
    sText += s;
    sText += '\n';
  }
  return FileReplace(sTarget, sText);
}

std::vector<std::string> ReadProfileSection(const std::string& sPath, std::string_view sSection) {
  std::vector<std::string> aEntries;
  ProfileFile file;
  if (!file.Load(sPath)) return aEntries;
  const auto oRange = FindSection(file.Lines(), Trim(sSection));
  if (!oRange) return aEntries;
  for (size_t i = oRange->nHeader + 1; i < oRange->nEnd; ++i) {
    const std::string_view sLine = Trim(file.Lines()[i]);
    if (!KeyOf(sLine)) continue;
    aEntries.emplace_back(sLine);
  }
  return aEntries;
}

std::vector<std::string> ReadProfileSectionNames(const std::string& sPath) {
  std::vector<std::string> aNames;
  ProfileFile file;
  if (!file.Load(sPath)) return aNames;
  for (const std::string& sRaw : file.Lines()) {
    const auto oName = SectionOf(Trim(sRaw));
    if (!oName) continue;
    bool bKnown = false;
    for (const std::string& s : aNames) bKnown = bKnown || bPathNamesEqualNoCase(s, *oName);
    if (!bKnown) aNames.emplace_back(*oName);
  }
  return aNames;
}

}  // namespace platform::os
