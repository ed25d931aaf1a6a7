// The XStr family: thin character-string functions.
#include "kernel/syskernel/system/XStr.h"

#include <locale.h>

#include <cstdlib>
#include <cstring>

#include "kernel/syskernel/system/Cp1252.h"
#include "platform/heap/HeapKeeper.h"

namespace {

// The "C" locale for number conversions, whatever the process locale says.
locale_t CLocale() {
  static const locale_t s_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return s_locale;
}

int Sign(int i) { return i < 0 ? -1 : (i > 0 ? 1 : 0); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Compares two digit runs by value: leading zeros skipped, then the longer
// run is the greater, then the first differing digit decides. Advances both
// pointers behind their runs.
int DigitRunCompare(const char*& pc1, const char*& pc2) {
  while (*pc1 == '0' && IsDigit(pc1[1])) ++pc1;
  while (*pc2 == '0' && IsDigit(pc2[1])) ++pc2;
  const char* pcStart1 = pc1;
  const char* pcStart2 = pc2;
  while (IsDigit(*pc1)) ++pc1;
  while (IsDigit(*pc2)) ++pc2;
  const size_t wLen1 = static_cast<size_t>(pc1 - pcStart1);
  const size_t wLen2 = static_cast<size_t>(pc2 - pcStart2);
  if (wLen1 != wLen2) return wLen1 < wLen2 ? -1 : 1;
  return Sign(std::memcmp(pcStart1, pcStart2, wLen1));
}

}  // namespace

double XAtoF(const char* pcText) { return strtod_l(pcText, nullptr, CLocale()); }

int XAtoI(const char* pcText) { return static_cast<int>(strtol_l(pcText, nullptr, 10, CLocale())); }

size_t XStrCSpn(const char* pcText, const char* pcReject) { return std::strcspn(pcText, pcReject); }

char* XStrCat(char* pcText, const char* pcAdd) {
  char* pcEnd = pcText + std::strlen(pcText);
  XStrCpy(pcEnd, pcAdd);
  return pcText;
}

char* XStrChr(char* pcText, int iChar) { return std::strchr(pcText, iChar); }
const char* XStrChr(const char* pcText, int iChar) { return std::strchr(pcText, iChar); }

int XStrCmp(const char* pc1, const char* pc2) {
  // The library compares the bytes as unsigned characters, as we do.
  const int i = std::strcmp(pc1, pc2);
  return i < 0 ? -1 : (i > 0 ? 1 : 0);
}

int XStrNumCmp(const char* pc1, const char* pc2, bool bIgnoreCase) {
  if (!pc1 || !pc2) return 0;
  for (;;) {
    if (!*pc1) return *pc2 ? -1 : 0;
    if (!*pc2) return 1;
    const bool bDigit1 = IsDigit(*pc1);
    const bool bDigit2 = IsDigit(*pc2);
    if (bDigit1 && bDigit2) {
      const int iResult = DigitRunCompare(pc1, pc2);
      if (iResult) return iResult;
      continue;
    }
    if (bDigit1) return -1;
    if (bDigit2) return 1;
    return bIgnoreCase ? XStrICmp(pc1, pc2) : XStrCmp(pc1, pc2);
  }
}

char* XStrCpy(char* pcDest, const char* pcSrc) {
  char* pc = pcDest;
  while ((*pc++ = *pcSrc++) != '\0') {
  }
  return pcDest;
}

char* XStrDup(const char* pcText) {
  if (!pcText) return nullptr;
  const size_t wSize = std::strlen(pcText) + 1;
  char* pcCopy = static_cast<char*>(MemMalloc(wSize));
  if (pcCopy) MemCopy(pcCopy, pcText, wSize);
  return pcCopy;
}

char* XSkipBlanks(char* pcText) {
  if (pcText)
    while (*pcText == ' ') ++pcText;
  return pcText;
}

const char* XSkipBlanks(const char* pcText) {
  if (pcText)
    while (*pcText == ' ') ++pcText;
  return pcText;
}

int XStrICmp(const char* pc1, const char* pc2) {
  for (;; ++pc1, ++pc2) {
    const unsigned char c1 = static_cast<unsigned char>(Cp1252ToLower(*pc1));
    const unsigned char c2 = static_cast<unsigned char>(Cp1252ToLower(*pc2));
    if (c1 != c2) return c1 < c2 ? -1 : 1;
    if (!c1) return 0;
  }
}

size_t XStrLen(const char* pcText) { return std::strlen(pcText); }

char* XStrLwr(char* pcText) {
  for (char* pc = pcText; *pc; ++pc) *pc = Cp1252ToLower(*pc);
  return pcText;
}

char* XStrNCat(char* pcText, const char* pcAdd, size_t wCount) { return std::strncat(pcText, pcAdd, wCount); }

int XStrNCmp(const char* pc1, const char* pc2, size_t wCount) { return Sign(std::strncmp(pc1, pc2, wCount)); }

char* XStrNCpy(char* pcDest, const char* pcSrc, size_t wCount) { return std::strncpy(pcDest, pcSrc, wCount); }

int XStrNICmp(const char* pc1, const char* pc2, size_t wCount) {
  for (; wCount > 0; --wCount, ++pc1, ++pc2) {
    const unsigned char c1 = static_cast<unsigned char>(Cp1252ToLower(*pc1));
    const unsigned char c2 = static_cast<unsigned char>(Cp1252ToLower(*pc2));
    if (c1 != c2) return c1 < c2 ? -1 : 1;
    if (!c1) return 0;
  }
  return 0;
}

char* XStrPBrk(char* pcText, const char* pcAccept) { return std::strpbrk(pcText, pcAccept); }
const char* XStrPBrk(const char* pcText, const char* pcAccept) { return std::strpbrk(pcText, pcAccept); }
char* XStrRChr(char* pcText, int iChar) { return std::strrchr(pcText, iChar); }
const char* XStrRChr(const char* pcText, int iChar) { return std::strrchr(pcText, iChar); }
char* XStrStr(char* pcText, const char* pcPattern) { return std::strstr(pcText, pcPattern); }
const char* XStrStr(const char* pcText, const char* pcPattern) { return std::strstr(pcText, pcPattern); }

int XStrReplace(char* pcText, const char* pcPattern, const char* pcReplace) {
  char* pcAt = std::strstr(pcText, pcPattern);
  if (!pcAt) return 0;
  const size_t wPatLen = std::strlen(pcPattern);
  const size_t wRepLen = std::strlen(pcReplace);
  if (wPatLen != wRepLen) {
    char* pcTail = pcAt + wPatLen;
    MemMove(pcAt + wRepLen, pcTail, std::strlen(pcTail) + 1);
  }
  MemMove(pcAt, pcReplace, wRepLen);
  return 1;
}

double XStrToD(const char* pcText, char** ppcEnd) { return strtod_l(pcText, ppcEnd, CLocale()); }

long XStrToL(const char* pcText, char** ppcEnd, int iBase) { return strtol_l(pcText, ppcEnd, iBase, CLocale()); }

char* XStrTok(char* pcText, const char* pcDelim) { return std::strtok(pcText, pcDelim); }

char* XStrTokRest(char* pcText, const char* pcDelim, char** ppcRest) {
  char* pcToken = pcText + std::strspn(pcText, pcDelim);
  if (!*pcToken) {
    if (ppcRest) *ppcRest = pcToken;
    return nullptr;
  }
  char* pcEnd = pcToken + std::strcspn(pcToken, pcDelim);
  if (*pcEnd) {
    *pcEnd = '\0';
    ++pcEnd;
  }
  if (ppcRest) *ppcRest = pcEnd;
  return pcToken;
}

char* XStrUpr(char* pcText) {
  for (char* pc = pcText; *pc; ++pc) *pc = Cp1252ToUpper(*pc);
  return pcText;
}

XPtrText XPtrFormat(const void* p) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  XPtrText t;
  uint64_t w = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
  t.ac[0] = '0';
  t.ac[1] = 'x';
  for (int i = 17; i >= 2; --i) {
    t.ac[i] = kHex[w & 0xF];
    w >>= 4;
  }
  t.ac[18] = '\0';
  return t;
}

bool XPtrParse(const char* pcText, const void** pp, const char** ppcEnd) {
  const char* pc = pcText;
  if (pc[0] == '0' && (pc[1] == 'x' || pc[1] == 'X')) {
    const char c = pc[2];
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) pc += 2;
  }
  uint64_t w = 0;
  int iDigits = 0;
  for (; iDigits < 16; ++iDigits, ++pc) {
    const char c = *pc;
    int iValue;
    if (c >= '0' && c <= '9') iValue = c - '0';
    else if (c >= 'a' && c <= 'f') iValue = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') iValue = c - 'A' + 10;
    else break;
    w = (w << 4) | static_cast<uint64_t>(iValue);
  }
  if (ppcEnd) *ppcEnd = iDigits ? pc : pcText;
  if (!iDigits) return false;
  if (pp) *pp = reinterpret_cast<const void*>(static_cast<uintptr_t>(w));
  return true;
}
