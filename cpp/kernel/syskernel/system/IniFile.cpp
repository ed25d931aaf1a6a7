#include "kernel/syskernel/system/IniFile.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/FileName.h"
#include "kernel/syskernel/system/FileSys.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"
#include "platform/os/Profile.h"
#include "platform/os/ProfileWriter.h"

namespace {

std::string_view TextOf(const char* pc) { return pc ? std::string_view(pc) : std::string_view(); }

// ASCII letters only: the words of number texts.
bool bEqualNoCase(std::string_view s, std::string_view sWord) {
  if (s.size() != sWord.size()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != sWord[i]) return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// IniFile

IniFile::IniFile(const char* pcPath) : _sFileName(pcPath) {}

void IniFile::FileNameSet(const char* pcPath) { _sFileName = pcPath ? pcPath : ""; }

bool IniFile::bReadable() const {
  return _sFileName.wLength() > 0 && XAccess(_sFileName.pcStr(), XACCESS_READ) == 0 &&
         iIsDirectory(_sFileName.pcStr()) == 0;
}

Strg IniFile::sStringGet(const char* pcSection, const char* pcKey, const char* pcDefault) const {
  if (!bReadable()) return Strg(pcDefault);
  const std::string s = platform::os::ReadProfileString(platform::os::SystemPath(_sFileName.pcStr()),
                                                        TextOf(pcSection), TextOf(pcKey), TextOf(pcDefault));
  return Strg(s);
}

Strg IniFile::sStringGetChecked(const char* pcSection, const char* pcKey) const {
  if (!bReadable()) throw std::runtime_error("entry not available");
  const std::string s = platform::os::ReadProfileString(platform::os::SystemPath(_sFileName.pcStr()),
                                                        TextOf(pcSection), TextOf(pcKey), "");
  return Strg(s);
}

int IniFile::iIntegerGet(const char* pcSection, const char* pcKey, int iDefault) const {
  if (!bReadable()) return iDefault;
  int iValue = 0;
  return bIntegerParse(sStringGet(pcSection, pcKey, "").pcStr(), iValue) ? iValue : iDefault;
}

double IniFile::dRealGet(const char* pcSection, const char* pcKey, double dDefault) const {
  if (!bReadable()) return dDefault;
  double dValue = 0.0;
  return bRealParse(sStringGet(pcSection, pcKey, "").pcStr(), dValue) ? dValue : dDefault;
}

void IniFile::SectionKeysGet(const char* pcSection, std::vector<Strg>& rvKeys) const {
  rvKeys.clear();
  if (!bReadable()) return;
  for (const std::string& sEntry :
       platform::os::ReadProfileSection(platform::os::SystemPath(_sFileName.pcStr()), TextOf(pcSection))) {
    std::string sKey = sEntry.substr(0, sEntry.find('='));
    while (!sKey.empty() && (sKey.back() == ' ' || sKey.back() == '\t')) sKey.pop_back();
    rvKeys.emplace_back(sKey);
  }
}

void IniFile::SectionNamesGet(std::vector<Strg>& rvNames) const {
  rvNames.clear();
  if (!bReadable()) return;
  for (const std::string& sName :
       platform::os::ReadProfileSectionNames(platform::os::SystemPath(_sFileName.pcStr()))) {
    rvNames.emplace_back(sName);
  }
}

void IniFile::StringSet(const char* pcSection, const char* pcKey, const char* pcValue) {
  if (_sFileName.wLength() == 0 ||
      !platform::os::WriteProfileString(platform::os::SystemPath(_sFileName.pcStr()), TextOf(pcSection), pcKey,
                                        pcValue)) {
    throw std::runtime_error("entry could not be set");
  }
}

bool IniFile::bIntegerParse(const char* pcText, int& riValue) {
  if (!pcText) return false;
  const char* pc = pcText;
  bool bNegative = false;
  if (*pc == '+' || *pc == '-') {
    bNegative = *pc == '-';
    ++pc;
  }
  if (*pc == '\0') return false;
  long long llValue = 0;
  for (; *pc; ++pc) {
    if (*pc < '0' || *pc > '9') return false;
    llValue = llValue * 10 + (*pc - '0');
    if (llValue > static_cast<long long>(INT_MAX) + 1) return false;
  }
  if (bNegative) llValue = -llValue;
  if (llValue > INT_MAX || llValue < INT_MIN) return false;
  riValue = static_cast<int>(llValue);
  return true;
}

bool IniFile::bRealParse(const char* pcText, double& rdValue) {
  if (!pcText) return false;
  std::string_view s(pcText);
  bool bNegative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    bNegative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty() || s.front() == '+' || s.front() == '-') return false;
  // The words, in either case: nan (also with any text in parentheses), inf, infinity.
  if (s.size() >= 3 && bEqualNoCase(s.substr(0, 3), "nan")) {
    const std::string_view sRest = s.substr(3);
    if (!sRest.empty() && !(sRest.front() == '(' && sRest.back() == ')')) return false;
    const double d = std::numeric_limits<double>::quiet_NaN();
    rdValue = bNegative ? -d : d;
    return true;
  }
  if (bEqualNoCase(s, "inf") || bEqualNoCase(s, "infinity")) {
    const double d = std::numeric_limits<double>::infinity();
    rdValue = bNegative ? -d : d;
    return true;
  }
  // A decimal number; the point is the decimal separator whatever the locale.
  const char cFirst = s.front();
  if (!((cFirst >= '0' && cFirst <= '9') || cFirst == '.')) return false;
  double d = 0.0;
  const auto result = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::general);
  if (result.ec != std::errc() || result.ptr != s.data() + s.size()) return false;
  rdValue = bNegative ? -d : d;
  return true;
}

// ---------------------------------------------------------------------------
// VexelSystemFileManager

namespace {
constinit VexelSystemFileManager* g_pSystemFileManager = nullptr;
constinit bool g_bSystemFileManagerDestroyed = false;
}  // namespace

VexelSystemFileManager::VexelSystemFileManager() {
  // Asked for before the start-up has set the program file, the running
  // program's own path serves.
  FileName program = Applic::rProgramFile();
  if (program.pcName()[0] == '\0') {
    program.Set(platform::os::ProgramPathText(platform::os::ProgramPath()).c_str());
  }
  FileName file;
  file.Set("VexelSystem.ini", &program);
  _iniFile.FileNameSet(file.pcFullPath());
}

VexelSystemFileManager& VexelSystemFileManager::Instance() {
  if (g_pSystemFileManager) return *g_pSystemFileManager;
  if (g_bSystemFileManagerDestroyed) throw std::logic_error("Dead Reference Detected");
  g_pSystemFileManager = new VexelSystemFileManager;
  std::atexit(&VexelSystemFileManager::Destroy);
  return *g_pSystemFileManager;
}

void VexelSystemFileManager::Destroy() {
  delete g_pSystemFileManager;
  g_pSystemFileManager = nullptr;
  g_bSystemFileManagerDestroyed = true;
}

// ---------------------------------------------------------------------------
// The application ini file

namespace {

std::string& rApplicationIniPath() {
  static std::string* const ps = new std::string;  // used until the process ends
  return *ps;
}

}  // namespace

const char* ApplicationIniFileName() {
  std::string& rPath = rApplicationIniPath();
  if (!rPath.empty()) return rPath.c_str();
  std::string sProgram = platform::os::ProgramPathText(platform::os::ProgramPath());
  if (sProgram.empty()) return nullptr;
  // The extension is looked for in the file's name, not in its directories.
  const size_t nName = sProgram.find_last_of("/\\");
  const size_t nNameStart = nName == std::string::npos ? 0 : nName + 1;
  const size_t nDot = sProgram.rfind('.');
  if (nDot == std::string::npos || nDot < nNameStart) {
    rPath = sProgram + ".ini";
  } else {
    const std::string_view sExt = std::string_view(sProgram).substr(nDot);
    if (!bEqualNoCase(sExt, ".exe") && !bEqualNoCase(sExt, ".dll")) return nullptr;
    rPath = sProgram.substr(0, nDot) + ".ini";
  }
  return rPath.c_str();
}

void ApplicationIniFileNameSet(const char* pcPath) { rApplicationIniPath() = pcPath ? pcPath : ""; }

Strg ApplicationIniStringGet(const char* pcSection, const char* pcKey, const char* pcDefault) {
  const char* pcFile = ApplicationIniFileName();
  if (!pcFile) return Strg(pcDefault);
  return Strg(platform::os::ReadProfileString(platform::os::SystemPath(pcFile), TextOf(pcSection), TextOf(pcKey),
                                              TextOf(pcDefault)));
}

int ApplicationIniIntegerGet(const char* pcSection, const char* pcKey, int iDefault) {
  const char* pcFile = ApplicationIniFileName();
  if (!pcFile) return iDefault;
  const std::string sValue = platform::os::ReadProfileString(platform::os::SystemPath(pcFile), TextOf(pcSection),
                                                             TextOf(pcKey), std::to_string(iDefault));
  int iValue = 0;
  if (sValue.empty() || !IniFile::bIntegerParse(sValue.c_str(), iValue)) return iDefault;
  return iValue;
}
