#include "kernel/syskernel/system/FileName.h"

#include <cstring>

#include "kernel/syskernel/system/Cp1252.h"
#include "kernel/syskernel/system/FileSys.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/Strg.h"

// Characters allowed in file names besides letters and digits (code page
// 1252: micro sign, section sign, en dash). A message file may widen or
// narrow the set.
MSG_CONST(FileNameValidSpecialChars, ",.-+=%#_ ~$()[]&{}\xB5^\xA7\x96!");

namespace {

constexpr char C_SEP = '/';

// Copies at most n characters and terminates.
void CopyText(char* pcDest, const char* pcSrc, size_t n) {
  std::memcpy(pcDest, pcSrc, n);
  pcDest[n] = '\0';
}

// Writes pc1 followed by pc2 into pcDest (no overlap with the sources).
void Join(char* pcDest, const char* pc1, const char* pc2) {
  const size_t n1 = std::strlen(pc1);
  const size_t n2 = std::strlen(pc2);
  std::memmove(pcDest, pc1, n1);
  std::memmove(pcDest + n1, pc2, n2);
  pcDest[n1 + n2] = '\0';
}

void ToSlashes(char* pc) {
  for (; *pc; ++pc) {
    if (*pc == '\\') *pc = C_SEP;
  }
}

// True when every character is a letter, a digit, one of the special
// characters or the extra character.
bool bCharsAllowed(const char* pc, size_t n, char cExtra) {
  const char* pcSpecial = FileNameValidSpecialChars.pcMsg();
  for (size_t i = 0; i < n; ++i) {
    const char c = pc[i];
    if (Cp1252IsAlnum(c)) continue;
    if (cExtra != '\0' && c == cExtra) continue;
    if (c != '\0' && std::strchr(pcSpecial, c)) continue;
    return false;
  }
  return true;
}

void UpperCopy(char* pcDest, const char* pcSrc) {
  while ((*pcDest++ = Cp1252ToUpper(*pcSrc++)) != '\0') {
  }
}

// Compares two texts ignoring letter case and taking '\' as '/'.
bool bSameNoCase(const char* pc1, const char* pc2, bool bIgnoreTrailingSep) {
  size_t n1 = std::strlen(pc1);
  size_t n2 = std::strlen(pc2);
  auto sep = [](char c) { return c == '/' || c == '\\'; };
  if (bIgnoreTrailingSep) {
    if (n1 > 1 && sep(pc1[n1 - 1])) --n1;
    if (n2 > 1 && sep(pc2[n2 - 1])) --n2;
  }
  if (n1 != n2) return false;
  for (size_t i = 0; i < n1; ++i) {
    char c1 = pc1[i] == '\\' ? '/' : pc1[i];
    char c2 = pc2[i] == '\\' ? '/' : pc2[i];
    if (Cp1252ToUpper(c1) != Cp1252ToUpper(c2)) return false;
  }
  return true;
}

// Longest name component of the root volume, asked once.
uint32_t w4VolumeNameLimit() {
  static const uint32_t w4Limit = [] {
    uint32_t w4Max = 0;
    uint32_t w4Flags = 0;
    char acFs[256];
    if (!bVolumeInformation(nullptr, &w4Max, acFs, &w4Flags) || w4Max == 0) return FileName::W4_MAX_NAME;
    return w4Max;
  }();
  return w4Limit;
}

}  // namespace

FileName::FileName() { Clear(); }

FileName::FileName(const FileName& r) {
  Clear();
  std::memcpy(_acDrive, r._acDrive, sizeof _acDrive);
  std::memcpy(_acDir, r._acDir, sizeof _acDir);
  std::memcpy(_acName, r._acName, sizeof _acName);
  std::memcpy(_acExt, r._acExt, sizeof _acExt);
}

FileName& FileName::operator=(const FileName& r) {
  if (this != &r) std::memcpy(static_cast<void*>(this), static_cast<const void*>(&r), sizeof(FileName));
  return *this;
}

void FileName::Clear() { std::memset(static_cast<void*>(this), 0, sizeof(FileName)); }

int FileName::CombineDir(const char* pcBase, const char* pcRelative, char* pcResult) {
  char acRes[2 * (W4_MAX_DIRPATH + 1) + 2];
  const size_t nBase = pcBase ? std::strlen(pcBase) : 0;
  if (nBase > W4_MAX_DIRPATH) return FILENAME_TOO_LONG;
  CopyText(acRes, pcBase ? pcBase : "", nBase);
  ToSlashes(acRes);
  size_t n = nBase;
  if (n > 0 && acRes[n - 1] != C_SEP) {
    if (n + 1 > W4_MAX_PATH) return FILENAME_TOO_LONG;
    acRes[n++] = C_SEP;
    acRes[n] = '\0';
  }
  const char* pc = pcRelative ? pcRelative : "";
  auto sep = [](char c) { return c == '/' || c == '\\'; };
  if (n > 0 && acRes[n - 1] == C_SEP && sep(*pc)) ++pc;
  while (*pc) {
    const bool bStart = n == 0 || acRes[n - 1] == C_SEP;
    if (bStart && pc[0] == '.' && (pc[1] == '\0' || sep(pc[1]))) {
      pc += pc[1] ? 2 : 1;  // "." names the directory itself
      continue;
    }
    if (bStart && pc[0] == '.' && pc[1] == '.' && (pc[2] == '\0' || sep(pc[2]))) {
      if (n < 2) return FILENAME_ILLEGAL;  // nothing left to go up from
      // Remove the last component back to, and keeping, the '/' before it.
      size_t k = n - 1;  // acRes[k] is the trailing '/'
      while (k > 0 && acRes[k - 1] != C_SEP) --k;
      n = k;
      acRes[n] = '\0';
      pc += pc[2] ? 3 : 2;
      continue;
    }
    if (n >= W4_MAX_PATH) return FILENAME_TOO_LONG;
    acRes[n++] = sep(*pc) ? C_SEP : *pc;
    acRes[n] = '\0';
    ++pc;
  }
  if (n > W4_MAX_PATH) return FILENAME_TOO_LONG;
  CopyText(pcResult, acRes, n);
  return FILENAME_OK;
}

int FileName::Set(const char* pcPath, const FileName* pRelativeTo, bool bIsDirectory) {
  Clear();
  if (!pcPath) pcPath = "";
  size_t n = std::strlen(pcPath);
  if (n > W4_MAX_PATH) return FILENAME_TOO_LONG;
  char acPath[W4_MAX_PATH + 2];
  CopyText(acPath, pcPath, n);
  ToSlashes(acPath);
  if (bIsDirectory && n > 0 && acPath[n - 1] != C_SEP) {
    acPath[n++] = C_SEP;
    acPath[n] = '\0';
  }
  // Directory: everything up to and including the last '/'.
  const char* pcRest = acPath;
  if (const char* pcLast = std::strrchr(acPath, C_SEP)) {
    const size_t nDir = static_cast<size_t>(pcLast - acPath) + 1;
    CopyText(_acDir, acPath, nDir);
    pcRest = pcLast + 1;
  }
  // Extension from the last '.', then the name.
  char acRest[W4_MAX_PATH + 2];
  std::strcpy(acRest, pcRest);
  if (char* pcDot = std::strrchr(acRest, '.')) {
    int iResult = SetExt(pcDot);
    if (iResult != FILENAME_OK) return iResult;
    *pcDot = '\0';
  }
  int iResult = SetName(acRest);
  if (iResult != FILENAME_OK) return iResult;
  // A relative directory is resolved against the relative-to record.
  if (pRelativeTo && _acDrive[0] == '\0' && _acDir[0] != C_SEP) {
    std::strcpy(_acDrive, pRelativeTo->_acDrive);
    char acCombined[W4_MAX_PATH + 1];
    iResult = CombineDir(pRelativeTo->_acDir, _acDir, acCombined);
    if (iResult == FILENAME_OK) std::strcpy(_acDir, acCombined);
    return iResult;
  }
  return FILENAME_OK;
}

int FileName::SetDrive(const char* pcDrive) {
  if (!pcDrive) pcDrive = "";
  const size_t n = std::strlen(pcDrive);
  if (n > W4_MAX_DRIVE) return FILENAME_TOO_LONG;
  if (!bCharsAllowed(pcDrive, n, ':')) return FILENAME_ILLEGAL;
  CopyText(_acDrive, pcDrive, n);
  return FILENAME_OK;
}

int FileName::SetName(const char* pcName) {
  if (!pcName) pcName = "";
  const size_t n = std::strlen(pcName);
  if (n > W4_MAX_NAME) return FILENAME_TOO_LONG;
  if (!bCharsAllowed(pcName, n, '\0')) return FILENAME_ILLEGAL;
  CopyText(_acName, pcName, n);
  return FILENAME_OK;
}

int FileName::SetExt(const char* pcExt) {
  if (!pcExt) pcExt = "";
  const size_t n = std::strlen(pcExt);
  if (n > W4_MAX_EXT) return FILENAME_TOO_LONG;
  if (n == 0) {
    _acExt[0] = '\0';
    return FILENAME_OK;
  }
  if (pcExt[0] != '.' || !bCharsAllowed(pcExt + 1, n - 1, '\0')) return FILENAME_ILLEGAL;
  CopyText(_acExt, pcExt, n);
  return FILENAME_OK;
}

int FileName::SetDirPath(const char* pcPath) {
  if (!pcPath) pcPath = "";
  size_t n = std::strlen(pcPath);
  if (n > W4_MAX_DIRPATH) return FILENAME_TOO_LONG;
  char acPath[W4_MAX_DIRPATH + 2];
  CopyText(acPath, pcPath, n);
  ToSlashes(acPath);
  // An empty path names no directory (it does not become the root).
  if (n > 0 && acPath[n - 1] != C_SEP) {
    acPath[n++] = C_SEP;
    acPath[n] = '\0';
  }
  if (n > W4_MAX_DIRPATH) return FILENAME_TOO_LONG;
  CopyText(_acDir, acPath, n);
  return FILENAME_OK;
}

int FileName::SetDir(const char* pcDir) {
  if (!pcDir) pcDir = "";
  if (!bCharsAllowed(pcDir, std::strlen(pcDir), C_SEP)) {
    // '\' counts as the separator.
    char acDir[W4_MAX_DIRPATH + 1];
    const size_t n = std::strlen(pcDir);
    if (n > W4_MAX_DIRPATH) return FILENAME_TOO_LONG;
    CopyText(acDir, pcDir, n);
    ToSlashes(acDir);
    if (!bCharsAllowed(acDir, n, C_SEP)) return FILENAME_ILLEGAL;
  }
  char acCombined[W4_MAX_PATH + 2];
  int iResult = CombineDir(_acDir, pcDir, acCombined);
  if (iResult != FILENAME_OK) return iResult;
  size_t n = std::strlen(acCombined);
  if (n > 0 && acCombined[n - 1] != C_SEP) {
    if (n + 1 > W4_MAX_PATH) return FILENAME_TOO_LONG;
    acCombined[n++] = C_SEP;
    acCombined[n] = '\0';
  }
  std::strcpy(_acDir, acCombined);
  return FILENAME_OK;
}

int FileName::SetDirRelative(const char* pcDir) {
  char acCombined[W4_MAX_PATH + 1];
  int iResult = CombineDir(pcDir, _acDir, acCombined);
  if (iResult == FILENAME_OK) std::strcpy(_acDir, acCombined);
  return iResult;
}

int FileName::SetDirRaw(const char* pcDir) {
  if (!pcDir) pcDir = "";
  const size_t n = std::strlen(pcDir);
  if (n > W4_MAX_DIRPATH) return FILENAME_TOO_LONG;
  CopyText(_acDir, pcDir, n);
  ToSlashes(_acDir);
  return FILENAME_OK;
}

void FileName::ComposeDirPath(char* pcTarget, bool bKeepSlash) const {
  Join(pcTarget, _acDrive, _acDir);
  ToSlashes(pcTarget);
  size_t n = std::strlen(pcTarget);
  // Without the flag a trailing '/' goes; the root keeps it, since an empty
  // text would name the current directory.
  if (!bKeepSlash && n > 1 && pcTarget[n - 1] == C_SEP) pcTarget[n - 1] = '\0';
}

void FileName::ComposeFullPath(char* pcTarget, bool bKeepSlash) const {
  Join(pcTarget, _acDrive, _acDir);
  size_t n = std::strlen(pcTarget);
  size_t nName = std::strlen(_acName);
  const uint32_t w4Limit = w4VolumeNameLimit();
  if (nName > w4Limit) nName = w4Limit;
  std::memcpy(pcTarget + n, _acName, nName);
  n += nName;
  std::strcpy(pcTarget + n, _acExt);
  ToSlashes(pcTarget);
  n = std::strlen(pcTarget);
  if (!bKeepSlash && n > 1 && pcTarget[n - 1] == C_SEP) pcTarget[n - 1] = '\0';
}

const char* FileName::pcNameExt() const {
  Join(_acNameExt, _acName, _acExt);
  return _acNameExt;
}

const char* FileName::pcDirPath(bool bKeepSlash) const {
  ComposeDirPath(_acDirPath, bKeepSlash);
  return _acDirPath;
}

const char* FileName::pcFullPath(bool bKeepSlash) const {
  ComposeFullPath(_acFullPath, bKeepSlash);
  return _acFullPath;
}

const char* FileName::pcDriveUpper() const {
  UpperCopy(_acDriveUpper, _acDrive);
  return _acDriveUpper;
}

const char* FileName::pcDirUpper() const {
  UpperCopy(_acDirUpper, _acDir);
  return _acDirUpper;
}

const char* FileName::pcNameUpper() const {
  UpperCopy(_acNameUpper, _acName);
  return _acNameUpper;
}

const char* FileName::pcExtUpper() const {
  UpperCopy(_acExtUpper, _acExt);
  return _acExtUpper;
}

const char* FileName::pcNameExtUpper() const {
  char ac[sizeof _acNameExtUpper];
  Join(ac, _acName, _acExt);
  UpperCopy(_acNameExtUpper, ac);
  return _acNameExtUpper;
}

const char* FileName::pcDirPathUpper(bool bKeepSlash) const {
  char ac[sizeof _acDirPathUpper];
  ComposeDirPath(ac, bKeepSlash);
  UpperCopy(_acDirPathUpper, ac);
  return _acDirPathUpper;
}

const char* FileName::pcFullPathUpper(bool bKeepSlash) const {
  char ac[sizeof _acFullPathUpper];
  ComposeFullPath(ac, bKeepSlash);
  UpperCopy(_acFullPathUpper, ac);
  return _acFullPathUpper;
}

bool FileName::bIsDirectory(int iMode) const {
  if (_acName[0] != '\0' || _acExt[0] != '\0') return false;
  if (iMode == 1) return std::strcmp(_acDir, "/") == 0;
  return _acDir[0] != '\0';
}

bool FileName::operator==(const FileName& r) const {
  char ac1[sizeof _acFullPath];
  char ac2[sizeof _acFullPath];
  ComposeFullPath(ac1, true);
  r.ComposeFullPath(ac2, true);
  return bSameNoCase(ac1, ac2, false);
}

bool FileName::operator==(const char* pcPath) const {
  char ac[sizeof _acFullPath];
  ComposeFullPath(ac, false);
  return bSameNoCase(ac, pcPath ? pcPath : "", false);
}

bool FileName::operator==(const Strg& rPath) const { return *this == rPath.pcStr(); }

bool FileName::bNameEqual(const char* pcName) const { return bSameNoCase(_acName, pcName ? pcName : "", false); }

bool FileName::bExtEqual(const char* pcExt) const { return bSameNoCase(_acExt, pcExt ? pcExt : "", false); }

bool FileName::bExtEqual(const Strg& rExt) const { return bExtEqual(rExt.pcStr()); }

bool FileName::bNameExtEqual(const char* pcNameExt) const {
  char ac[sizeof _acNameExt];
  Join(ac, _acName, _acExt);
  return bSameNoCase(ac, pcNameExt ? pcNameExt : "", false);
}

bool FileName::bDirPathEqual(const char* pcDirPath) const {
  char ac[sizeof _acDirPath];
  ComposeDirPath(ac, true);
  return bSameNoCase(ac, pcDirPath ? pcDirPath : "", true);
}

int FileName::AddBackslash(char* pcPath) {
  const size_t n = std::strlen(pcPath);
  if (n == 0 || pcPath[n - 1] == C_SEP || pcPath[n - 1] == '\\') return FILENAME_OK;
  if (n + 1 > W4_MAX_PATH) return FILENAME_TOO_LONG;
  pcPath[n] = C_SEP;
  pcPath[n + 1] = '\0';
  return FILENAME_OK;
}

void FileName::SlashToBackslash(char* pcText) {
  if (pcText) ToSlashes(pcText);
}

void FileName::SlashToBackslash(Strg& rText) { rText.ReplaceChar('\\', C_SEP); }
