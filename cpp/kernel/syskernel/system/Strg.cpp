// The string class.
#include "kernel/syskernel/system/Strg.h"

#include <cstring>
#include <new>

#include "kernel/syskernel/system/Cp1252.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/system/XStr.h"
#include "platform/heap/HeapKeeper.h"

namespace {

constexpr uint32_t kHeadroom = 16;

// Masks that keep the low r bytes of a word (r = 1 to 3) for the last
// partial word of the hash.
constexpr uint32_t kTailMasks[4] = {0x00000000u, 0x000000FFu, 0x0000FFFFu, 0x00FFFFFFu};

uint32_t Checked(uint64_t w) {
  if (w > UINT32_MAX) throw std::bad_alloc();
  return static_cast<uint32_t>(w);
}

char* NewBuffer(uint32_t wAlloc) {
  char* pc = static_cast<char*>(MemMalloc(wAlloc));
  if (!pc) throw std::bad_alloc();
  return pc;
}

uint32_t LenOf(const char* pc) { return pc ? Checked(std::strlen(pc)) : 0; }

// Whether pc points into the buffer of a string.
bool Inside(const char* pc, const char* pcBuffer, uint32_t wAlloc) {
  return pcBuffer && pc >= pcBuffer && pc < pcBuffer + wAlloc;
}

}  // namespace

uint32_t StrgHash(const char* pcText, uint32_t wLen) {
  uint32_t h = wLen;
  const unsigned char* pb = reinterpret_cast<const unsigned char*>(pcText);
  uint32_t i = 0;
  for (; i + 4 <= wLen; i += 4)
    h ^= static_cast<uint32_t>(pb[i]) | static_cast<uint32_t>(pb[i + 1]) << 8 |
         static_cast<uint32_t>(pb[i + 2]) << 16 | static_cast<uint32_t>(pb[i + 3]) << 24;
  const uint32_t wRest = wLen - i;
  if (wRest) {
    // The tail bytes alone: the word they begin may reach past the buffer.
    uint32_t w = 0;
    for (uint32_t k = 0; k < wRest; ++k) w |= static_cast<uint32_t>(pb[i + k]) << (8 * k);
    h ^= w & kTailMasks[wRest];
  }
  return h;
}

uint32_t StrgHash(const char* pcText) { return StrgHash(pcText ? pcText : "", LenOf(pcText)); }

// ---- construction -------------------------------------------------------

void Strg::Allocate(uint32_t wAlloc) {
  pStr = NewBuffer(wAlloc);
  wStrAlloc = wAlloc;
}

void Strg::Resize(uint32_t wAlloc) {
  char* pcNew = static_cast<char*>(MemRealloc(pStr, wAlloc));
  if (!pcNew) throw std::bad_alloc();
  pStr = pcNew;
  wStrAlloc = wAlloc;
}

Strg::Strg() : wStrLen(0) {
  Allocate(kHeadroom);
  pStr[0] = '\0';
}

Strg::Strg(const char* pcText) : wStrLen(LenOf(pcText)) {
  Allocate(Checked(uint64_t{wStrLen} + kHeadroom));
  if (wStrLen) MemCopy(pStr, pcText, wStrLen);
  pStr[wStrLen] = '\0';
}

Strg::Strg(const char* pcText, uint32_t wExtra) : wStrLen(LenOf(pcText)) {
  Allocate(Checked(uint64_t{wStrLen} + wExtra + 1));
  if (wStrLen) MemCopy(pStr, pcText, wStrLen);
  pStr[wStrLen] = '\0';
}

Strg::Strg(const Strg& rOther) : wStrLen(rOther.pStr ? rOther.wStrLen : 0) {
  Allocate(Checked(uint64_t{wStrLen} + kHeadroom));
  if (wStrLen) MemCopy(pStr, rOther.pStr, wStrLen);
  pStr[wStrLen] = '\0';
}

Strg::Strg(const SubStrg& rSub) : wStrLen(rSub.wLength()) {
  Allocate(Checked(uint64_t{wStrLen} + kHeadroom));
  if (wStrLen) MemCopy(pStr, rSub.pcStart(), wStrLen);
  pStr[wStrLen] = '\0';
}

Strg::Strg(const std::string& rText) : wStrLen(Checked(::strnlen(rText.data(), rText.size()))) {
  Allocate(Checked(uint64_t{wStrLen} + kHeadroom));
  if (wStrLen) MemCopy(pStr, rText.data(), wStrLen);
  pStr[wStrLen] = '\0';
}

Strg::Strg(uint32_t wCapacity) : wStrLen(0) {
  Allocate(Checked(uint64_t{wCapacity} + 1));
  pStr[0] = '\0';
}

Strg::Strg(char cChar, uint32_t wCount, uint32_t wExtra) : wStrLen(cChar ? wCount : 0) {
  Allocate(Checked(uint64_t{wCount} + wExtra + 1));
  if (wStrLen) MemSet(pStr, static_cast<unsigned char>(cChar), wStrLen);
  pStr[wStrLen] = '\0';
}

Strg::~Strg() { MemFree(pStr); }

// ---- the constant empty string -----------------------------------------

union StrgEmptyHolder {
  Strg s;
  constexpr StrgEmptyHolder(char* pcBuffer) : s(Strg::StaticBuffer{}, pcBuffer, kHeadroom) {}
  ~StrgEmptyHolder() {}  // never destroyed: the buffer is static
};

namespace {
char g_acEmptyBuffer[kHeadroom] = {};
constinit StrgEmptyHolder g_strgEmpty(g_acEmptyBuffer);
}  // namespace

const Strg& StrgEmpty = g_strgEmpty.s;

// ---- assignment ---------------------------------------------------------

Strg& Strg::operator=(const Strg& rOther) {
  if (pStr == rOther.pStr) return *this;
  const uint32_t wLen = rOther.pStr ? rOther.wStrLen : 0;
  if (wLen >= wStrAlloc) {
    // A buffer of the source's size (a released source gets the headroom).
    const uint32_t wAlloc = rOther.wStrAlloc > wLen ? rOther.wStrAlloc : Checked(uint64_t{wLen} + kHeadroom);
    char* pcNew = NewBuffer(wAlloc);
    MemFree(pStr);
    pStr = pcNew;
    wStrAlloc = wAlloc;
  }
  if (wLen) MemCopy(pStr, rOther.pStr, wLen);
  pStr[wLen] = '\0';
  wStrLen = wLen;
  return *this;
}

Strg& Strg::operator=(const char* pcText) {
  if (!pcText) {
    if (!pStr) Allocate(kHeadroom);
    pStr[0] = '\0';
    wStrLen = 0;
    return *this;
  }
  const uint32_t wLen = LenOf(pcText);
  if (wLen >= wStrAlloc) {
    // The text may lie in the old buffer: copy before freeing it.
    const uint32_t wAlloc = Checked(uint64_t{wLen} + kHeadroom);
    char* pcNew = NewBuffer(wAlloc);
    MemCopy(pcNew, pcText, wLen);
    MemFree(pStr);
    pStr = pcNew;
    wStrAlloc = wAlloc;
  } else {
    MemMove(pStr, pcText, wLen);
  }
  pStr[wLen] = '\0';
  wStrLen = wLen;
  return *this;
}

Strg& Strg::operator=(const SubStrg& rSub) {
  const uint32_t wLen = rSub.wLength();
  if (&rSub.rOwner() == this) {
    MemMove(pStr, rSub.pcStart(), wLen);
    pStr[wLen] = '\0';
    wStrLen = wLen;
    return *this;
  }
  if (wLen >= wStrAlloc) {
    const uint32_t wAlloc = Checked(uint64_t{wLen} + kHeadroom);
    char* pcNew = NewBuffer(wAlloc);
    MemCopy(pcNew, rSub.pcStart(), wLen);
    MemFree(pStr);
    pStr = pcNew;
    wStrAlloc = wAlloc;
  } else {
    MemMove(pStr, rSub.pcStart(), wLen);
  }
  pStr[wLen] = '\0';
  wStrLen = wLen;
  return *this;
}

// ---- the virtual operations ---------------------------------------------

uint32_t Strg::wHash() const { return StrgHash(pStr ? pStr : "", pStr ? wStrLen : 0); }

void Strg::ToAscii7() {
  for (uint32_t i = 0; i < wStrLen; ++i) {
    pStr[i] = static_cast<char>(pStr[i] & 0x7F);
    if (!pStr[i]) {
      // A character 0x80 would become a zero byte inside the text: the
      // text ends there, as every reader of the text sees it.
      wStrLen = i;
      break;
    }
  }
}

void Strg::ToLower() {
  for (uint32_t i = 0; i < wStrLen; ++i) pStr[i] = Cp1252ToLower(pStr[i]);
}

void Strg::ToUpper() {
  for (uint32_t i = 0; i < wStrLen; ++i) pStr[i] = Cp1252ToUpper(pStr[i]);
}

uint32_t Strg::wCapacity() const { return wStrAlloc ? wStrAlloc - 1 : 0; }

uint32_t Strg::wLength() const { return wStrLen; }

// ---- appending ----------------------------------------------------------

void Strg::Append(const char* pcAdd, uint32_t wAddLen) {
  if (!wAddLen) return;
  const uint64_t wNeeded = uint64_t{wStrLen} + wAddLen;
  if (wNeeded >= wStrAlloc) {
    // The added text may lie in this string's own buffer (appending the
    // string to itself): find it again after the buffer has moved.
    const bool bOwn = Inside(pcAdd, pStr, wStrAlloc);
    const size_t wOffset = bOwn ? static_cast<size_t>(pcAdd - pStr) : 0;
    Resize(Checked(uint64_t{wStrAlloc} + wAddLen + kHeadroom - 1));
    if (bOwn) pcAdd = pStr + wOffset;
  }
  MemMove(pStr + wStrLen, pcAdd, wAddLen);
  wStrLen += wAddLen;
  pStr[wStrLen] = '\0';
}

Strg& Strg::operator+=(const Strg& rAdd) {
  Append(rAdd.pStr, rAdd.pStr ? rAdd.wStrLen : 0);
  return *this;
}

Strg& Strg::operator+=(const char* pcAdd) {
  if (pcAdd) Append(pcAdd, LenOf(pcAdd));
  return *this;
}

Strg& Strg::operator+=(char cAdd) {
  if (!cAdd) return *this;  // a zero byte cannot stand inside the text
  if (uint64_t{wStrLen} + 1 >= wStrAlloc) Resize(Checked(uint64_t{wStrAlloc} + kHeadroom));
  pStr[wStrLen++] = cAdd;
  pStr[wStrLen] = '\0';
  return *this;
}

Strg& Strg::operator+=(const SubStrg& rAdd) {
  Append(rAdd.pcStart(), rAdd.wLength());
  return *this;
}

// ---- cutting --------------------------------------------------------------

void Strg::CutAt(const char* pcPattern) {
  if (!pcPattern || !pStr) return;
  const char* pcAt = std::strstr(pStr, pcPattern);
  if (!pcAt) return;
  wStrLen = static_cast<uint32_t>(pcAt - pStr);
  pStr[wStrLen] = '\0';
}

Strg Strg::operator-(const char* pcPattern) const {
  uint32_t wLen = pStr ? wStrLen : 0;
  if (pcPattern && pStr) {
    const char* pcAt = std::strstr(pStr, pcPattern);
    if (pcAt) wLen = static_cast<uint32_t>(pcAt - pStr);
  }
  return Joined(pStr, wLen, nullptr, 0, Checked(uint64_t{wLen} + kHeadroom));
}

Strg& Strg::operator-=(const Strg& rPattern) {
  CutAt(rPattern.pStr);
  return *this;
}

Strg& Strg::operator-=(const char* pcPattern) {
  CutAt(pcPattern);
  return *this;
}

// ---- comparison ---------------------------------------------------------

bool Strg::operator==(const Strg& rOther) const {
  const uint32_t wLen1 = pStr ? wStrLen : 0;
  const uint32_t wLen2 = rOther.pStr ? rOther.wStrLen : 0;
  return wLen1 == wLen2 && (wLen1 == 0 || std::memcmp(pStr, rOther.pStr, wLen1) == 0);
}

bool Strg::operator==(const char* pcText) const {
  return std::strcmp(pStr ? pStr : "", pcText ? pcText : "") == 0;
}

// ---- other operations -----------------------------------------------------

char* Strg::pcAt(uint64_t wIndex) const {
  if (wIndex > wStrLen || !pStr) {
    XERROR("Strg", 816, ErrInternalIllegal, "Strg::operator[] / Index out of Range");
    // Going on: a scratch character that reads as the terminator.
    static char s_cScratch;
    s_cScratch = '\0';
    return &s_cScratch;
  }
  return pStr + wIndex;
}

SubStrg Strg::operator()(uint32_t wStart, uint32_t wLen) { return SubStrg(*this, wStart, wLen, "Strg::operator[]"); }

uint32_t Strg::SetCapacity(uint32_t wSize) {
  const uint32_t wAlloc = Checked(uint64_t{wSize > wStrLen ? wSize : wStrLen} + 1);
  if (wAlloc != wStrAlloc) {
    Resize(wAlloc);
    pStr[wStrLen] = '\0';
  }
  return wCapacity();
}

void Strg::CopyTo(char* pcDest) const {
  if (pStr) MemCopy(pcDest, pStr, uint64_t{wStrLen} + 1);
  else pcDest[0] = '\0';
}

void Strg::SetBuffer(const char* pcSource, uint32_t wSize) {
  const uint32_t wLen = wSize ? static_cast<uint32_t>(::strnlen(pcSource, wSize - 1)) : 0;
  Allocate(Checked(uint64_t{wSize} + kHeadroom - 1));
  if (wLen) MemCopy(pStr, pcSource, wLen);
  pStr[wLen] = '\0';
  wStrLen = wLen;
}

void Strg::AllocCopy(const char* pcText) {
  Allocate(Checked(uint64_t{wStrLen} + kHeadroom));
  const uint32_t wLen = pcText ? static_cast<uint32_t>(::strnlen(pcText, wStrLen)) : 0;
  if (wLen) MemCopy(pStr, pcText, wLen);
  pStr[wLen] = '\0';
  wStrLen = wLen;
}

void Strg::Release() {
  MemFree(pStr);
  pStr = nullptr;
  wStrLen = 0;
  wStrAlloc = 0;
}

bool Strg::ReplaceChar(char cOld, char cNew) {
  if (!cOld || !pStr) return false;
  bool bReplaced = false;
  for (uint32_t i = 0; i < wStrLen; ++i) {
    if (pStr[i] != cOld) continue;
    bReplaced = true;
    if (!cNew) {
      // A zero byte ends the text.
      wStrLen = i;
      pStr[i] = '\0';
      break;
    }
    pStr[i] = cNew;
  }
  return bReplaced;
}

bool Strg::RemoveChar(char cChar) {
  if (!cChar || !pStr) return false;
  uint32_t wTo = 0;
  for (uint32_t i = 0; i < wStrLen; ++i)
    if (pStr[i] != cChar) pStr[wTo++] = pStr[i];
  const bool bRemoved = wTo != wStrLen;
  wStrLen = wTo;
  pStr[wStrLen] = '\0';
  return bRemoved;
}

void Strg::Dump(const char* pcTitle) const {
  DebugDumpBegin(pcTitle);
  DebugPrintf("wStrLen  =%u", wStrLen);
  DebugPrintf("wStrAlloc=%u", wStrAlloc);
  DebugPrintf("pStr     =\"%s\"", pStr ? pStr : "");
  DebugDumpEnd(pcTitle);
}

// ---- concatenation ------------------------------------------------------

Strg Strg::Joined(const char* pc1, uint32_t wLen1, const char* pc2, uint32_t wLen2, uint32_t wAlloc) {
  Strg s{NoBuffer{}};
  const uint32_t wLen = Checked(uint64_t{wLen1} + wLen2);
  s.Allocate(wAlloc > wLen ? wAlloc : Checked(uint64_t{wLen} + 1));
  if (wLen1) MemCopy(s.pStr, pc1, wLen1);
  if (wLen2) MemCopy(s.pStr + wLen1, pc2, wLen2);
  s.pStr[wLen] = '\0';
  s.wStrLen = wLen;
  return s;
}

Strg operator+(const Strg& r1, const Strg& r2) {
  return Strg::Joined(r1.pStr, r1.wStrLen, r2.pStr, r2.wStrLen, Checked(uint64_t{r1.wStrLen} + r2.wStrLen + 1));
}

Strg operator+(const Strg& r1, const SubStrg& r2) {
  return Strg::Joined(r1.pStr, r1.wStrLen, r2.pcStart(), r2.wLength(),
                      Checked(uint64_t{r1.wStrLen} + r2.wLength() + 1));
}

Strg operator+(const Strg& r1, char c2) {
  const char ac[1] = {c2};
  return Strg::Joined(r1.pStr, r1.wStrLen, ac, c2 ? 1 : 0, Checked(uint64_t{r1.wStrLen} + 2));
}

Strg operator+(const Strg& r1, const char* pc2) {
  const uint32_t wLen2 = LenOf(pc2);
  return Strg::Joined(r1.pStr, r1.wStrLen, pc2, wLen2, Checked(uint64_t{r1.wStrLen} + wLen2 + kHeadroom));
}

Strg operator+(const char* pc1, const Strg& r2) {
  const uint32_t wLen1 = LenOf(pc1);
  return Strg::Joined(pc1, wLen1, r2.pStr, r2.wStrLen, Checked(uint64_t{wLen1} + r2.wStrLen + kHeadroom));
}

Strg operator+(const SubStrg& r1, const Strg& r2) {
  return Strg::Joined(r1.pcStart(), r1.wLength(), r2.pStr, r2.wStrLen, Checked(uint64_t{r1.wLength()} + r2.wStrAlloc));
}

Strg operator+(const SubStrg& r1, const char* pc2) {
  const uint32_t wLen2 = LenOf(pc2);
  return Strg::Joined(r1.pcStart(), r1.wLength(), pc2, wLen2, Checked(uint64_t{r1.wLength()} + wLen2 + kHeadroom));
}

// ---- SubStrg ------------------------------------------------------------

SubStrg::SubStrg(Strg& rOwner, uint32_t wStart, uint32_t wLen, const char* pcPlace)
    : _wStart(wStart), _wLen(wLen), _pOwner(&rOwner) {
  const uint32_t wOwnerLen = rOwner.wStrLen;
  if (wStart > wOwnerLen || wLen > wOwnerLen - wStart) {
    XERROR("Strg", 799, ErrInternalIllegal, Strg(pcPlace) + " / Substring out of Range");
    // Going on: the part of the range that lies inside the text.
    if (_wStart > wOwnerLen) _wStart = wOwnerLen;
    if (_wLen > wOwnerLen - _wStart) _wLen = wOwnerLen - _wStart;
  }
}

const char* SubStrg::pcStart() const {
  const uint32_t wOwnerLen = _pOwner->wStrLen;
  if (!_pOwner->pStr) return "";
  return _pOwner->pStr + (_wStart < wOwnerLen ? _wStart : wOwnerLen);
}

uint32_t SubStrg::wLength() const {
  // The owner may have been shortened since: never reach past its text.
  const uint32_t wOwnerLen = _pOwner->pStr ? _pOwner->wStrLen : 0;
  if (_wStart >= wOwnerLen) return 0;
  return _wLen < wOwnerLen - _wStart ? _wLen : wOwnerLen - _wStart;
}

int SubStrg::Compare(const SubStrg& rOther) const {
  const uint32_t wLen1 = wLength();
  const uint32_t wLen2 = rOther.wLength();
  const int i = std::memcmp(pcStart(), rOther.pcStart(), wLen1 < wLen2 ? wLen1 : wLen2);
  if (i) return i < 0 ? -1 : 1;
  return wLen1 < wLen2 ? -1 : (wLen1 > wLen2 ? 1 : 0);
}

int SubStrg::Compare(const Strg& rOther) const { return Compare(rOther.pcStr()); }

int SubStrg::Compare(const char* pcOther) const {
  if (!pcOther) pcOther = "";
  // A Strg holds no zero bytes, so the other text's end is a difference.
  const uint32_t wLen = wLength();
  const int i = std::strncmp(pcStart(), pcOther, wLen);
  if (i) return i < 0 ? -1 : 1;
  return pcOther[wLen] ? -1 : 0;
}

void SubStrg::Replace(const char* pcText, uint32_t wNewLen) {
  Strg& r = *_pOwner;
  if (!r.pStr) return;
  const uint32_t wStart = _wStart < r.wStrLen ? _wStart : r.wStrLen;
  const uint32_t wOldLen = wLength();
  if (wNewLen == wOldLen) {
    MemMove(r.pStr + wStart, pcText, wNewLen);
    return;
  }
  // A text that lies in the owner's buffer is copied aside first: the move
  // of the tail (or a new buffer) would change it.
  Strg sAside{Strg::NoBuffer{}};
  if (Inside(pcText, r.pStr, r.wStrAlloc)) {
    sAside = Strg::Joined(pcText, wNewLen, nullptr, 0, Checked(uint64_t{wNewLen} + 1));
    pcText = sAside.pStr;
  }
  const uint32_t wLen = Checked(uint64_t{r.wStrLen} - wOldLen + wNewLen);
  if (wLen >= r.wStrAlloc) r.Resize(Checked(uint64_t{wLen} + kHeadroom));
  MemMove(r.pStr + wStart + wNewLen, r.pStr + wStart + wOldLen, r.wStrLen - wStart - wOldLen + 1);
  MemCopy(r.pStr + wStart, pcText, wNewLen);
  r.wStrLen = wLen;
}

SubStrg& SubStrg::operator=(const Strg& rText) {
  Replace(rText.pcStr() ? rText.pcStr() : "", rText.pcStr() ? rText.wLength() : 0);
  return *this;
}

SubStrg& SubStrg::operator=(const char* pcText) {
  Replace(pcText ? pcText : "", LenOf(pcText));
  return *this;
}

SubStrg& SubStrg::operator=(const SubStrg& rOther) {
  Replace(rOther.pcStart(), rOther.wLength());
  return *this;
}
