#include "pagejournal/BackupManager.h"

#include <cstdio>
#include <cstdlib>

#include "platform/os/Profile.h"

namespace transaction {

BackupManagerImpl::~BackupManagerImpl() = default;

namespace {

bool bEqualNoCaseAscii(std::string_view s1, std::string_view s2) {
  if (s1.size() != s2.size()) return false;
  for (size_t i = 0; i < s1.size(); ++i) {
    const auto Lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (Lower(s1[i]) != Lower(s2[i])) return false;
  }
  return true;
}

}  // namespace

std::string BackupFilePrefix(uint32_t nProcessId, uint32_t nStateId) {
  char ac[48];
  std::snprintf(ac, sizeof ac, "backup_%08x-%04x-", nProcessId, nStateId);
  return ac;
}

std::string BackupFileDirectory() {
  const char* pcDir = std::getenv("TMPDIR");
  std::string sDir = pcDir && *pcDir ? pcDir : "/tmp";
  while (sDir.size() > 1 && sDir.back() == '/') sDir.pop_back();
  return sDir;
}

std::string BackupSettingsFile(std::string_view sProgramPath) {
  if (sProgramPath.empty()) return {};
  const size_t nSlash = sProgramPath.rfind('/');
  const size_t nNameStart = nSlash == std::string_view::npos ? 0 : nSlash + 1;
  const size_t nDot = sProgramPath.rfind('.');
  if (nDot != std::string_view::npos && nDot >= nNameStart) {
    const std::string_view sExtension = sProgramPath.substr(nDot);
    if (bEqualNoCaseAscii(sExtension, ".exe") || bEqualNoCaseAscii(sExtension, ".dll"))
      return std::string(sProgramPath.substr(0, nDot)) + ".ini";
  }
  return std::string(sProgramPath) + ".ini";
}

bool bFileBackupChosen(std::string_view sValue) { return bEqualNoCaseAscii(sValue, "FILE"); }

std::unique_ptr<BackupManagerImpl> ChooseBackupManager(const std::string& sSettingsFile) {
  std::string sValue;
  if (!sSettingsFile.empty())
    sValue = platform::os::ReadProfileString(sSettingsFile, "PageJournal", "BackupManager", "Memory");
  if (bFileBackupChosen(sValue)) return std::make_unique<BackupManagerFile>();
  return std::make_unique<BackupManagerMemory>();
}

}  // namespace transaction
