#include "platform/os/CodePageConv.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace platform::os {

namespace {

constexpr char16_t kReplacementChar = 0xFFFD;

// The code page a caller's number stands for.
unsigned Resolve(unsigned uCodePage) {
  switch (uCodePage) {
    case 0:     // the ANSI code page
    case 3:     // the thread's ANSI code page
    case 1004:  // the ANSI code page of the DDE functions
      return 1252;
    case 1:     // the OEM code page
      return 850;
    case 2:     // the Macintosh code page
      return 10000;
    default:
      return uCodePage;
  }
}

// iconv's name of a code page.
std::string IconvName(unsigned uCodePage) {
  if (uCodePage == 1200) return "UTF-16LE";
  if (uCodePage == 1201) return "UTF-16BE";
  if (uCodePage == 20127) return "ASCII";
  if (uCodePage == 20866) return "KOI8-R";
  if (uCodePage == 21866) return "KOI8-U";
  if (uCodePage == 10000) return "MACINTOSH";
  if (uCodePage == 20932 || uCodePage == 51932) return "EUC-JP";
  if (uCodePage == 51949) return "EUC-KR";
  if (uCodePage == 54936) return "GB18030";
  if (uCodePage >= 28591 && uCodePage <= 28606) return "ISO-8859-" + std::to_string(uCodePage - 28590);
  return "CP" + std::to_string(uCodePage);
}

class Iconv {
 public:
  Iconv(const std::string& sTo, const std::string& sFrom) : _cd(iconv_open(sTo.c_str(), sFrom.c_str())) {}
  ~Iconv() {
    if (bOk()) iconv_close(_cd);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool bOk() const { return _cd != reinterpret_cast<iconv_t>(-1); }
  iconv_t cd() const { return _cd; }

 private:
  iconv_t _cd;
};

// The conversion tables of a single-byte code page.
struct ByteTable {
  std::array<char16_t, 256> aToUnicode{};
  std::unordered_map<char16_t, unsigned char> mFromUnicode;
};

// What is known of a code page: unknown to iconv, single-byte (with its
// table) or multi-byte.
struct CodePageInfo {
  bool bKnown = false;
  std::unique_ptr<ByteTable> pTable;  // null for multi-byte code pages
};

// Probes the code page byte by byte. A byte that iconv finds incomplete
// marks a multi-byte code page.
CodePageInfo Probe(unsigned uCodePage) {
  CodePageInfo info;
  Iconv conv("UTF-16LE", IconvName(uCodePage));
  if (!conv.bOk()) return info;
  info.bKnown = true;
  auto pTable = std::make_unique<ByteTable>();
  for (unsigned b = 0; b < 256; ++b) {
    iconv(conv.cd(), nullptr, nullptr, nullptr, nullptr);
    char cIn = static_cast<char>(b);
    char* pIn = &cIn;
    size_t nIn = 1;
    char acOut[8];
    char* pOut = acOut;
    size_t nOut = sizeof acOut;
    const size_t r = iconv(conv.cd(), &pIn, &nIn, &pOut, &nOut);
    const size_t nWritten = sizeof acOut - nOut;
    if (r == static_cast<size_t>(-1) && errno == EINVAL) return info;  // a lead byte
    if (r != static_cast<size_t>(-1) && nWritten == 2) {
      pTable->aToUnicode[b] = static_cast<char16_t>(static_cast<unsigned char>(acOut[0]) |
                                                    (static_cast<unsigned char>(acOut[1]) << 8));
    } else if (r != static_cast<size_t>(-1) && nWritten > 2) {
      return info;  // a byte that stands for more than one unit: not a simple table
    } else {
      pTable->aToUnicode[b] = static_cast<char16_t>(b);  // undefined byte
    }
  }
  for (unsigned b = 0; b < 256; ++b) pTable->mFromUnicode.emplace(pTable->aToUnicode[b], static_cast<unsigned char>(b));
  info.pTable = std::move(pTable);
  return info;
}

// The information of a code page, probed once. Entries are never removed,
// so the returned reference stays valid.
const CodePageInfo& Info(unsigned uCodePage) {
  static std::mutex mutex;
  static std::map<unsigned, CodePageInfo> mInfo;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = mInfo.find(uCodePage);
  if (it == mInfo.end()) it = mInfo.emplace(uCodePage, Probe(uCodePage)).first;
  return it->second;
}

bool bIsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool bIsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

void AppendCodePoint16(std::u16string& r, char32_t u) {
  if (u < 0x10000) {
    r += static_cast<char16_t>(u);
  } else {
    u -= 0x10000;
    r += static_cast<char16_t>(0xD800 + (u >> 10));
    r += static_cast<char16_t>(0xDC00 + (u & 0x3FF));
  }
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

// UTF-8 to UTF-16. An invalid sequence (bad lead byte, missing continuation,
// overlong form, surrogate, beyond U+10FFFF) gives one U+FFFD for the bytes
// that were read of it.
void Utf8ToUtf16(std::string_view s, std::u16string& rOut) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      rOut += static_cast<char16_t>(c);
      ++i;
      continue;
    }
    size_t nMore;
    char32_t u;
    char32_t uMin;
    if (c >= 0xC2 && c <= 0xDF) {
      nMore = 1, u = c & 0x1F, uMin = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      nMore = 2, u = c & 0x0F, uMin = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      nMore = 3, u = c & 0x07, uMin = 0x10000;
    } else {
      rOut += kReplacementChar;
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool bValid = true;
    for (size_t k = 0; k < nMore; ++k, ++j) {
      if (j >= n || (static_cast<unsigned char>(s[j]) & 0xC0) != 0x80) {
        bValid = false;
        break;
      }
      u = (u << 6) | (static_cast<unsigned char>(s[j]) & 0x3F);
    }
    if (bValid && (u < uMin || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF))) bValid = false;
    if (bValid) {
      AppendCodePoint16(rOut, u);
    } else {
      rOut += kReplacementChar;
    }
    i = j;
  }
}

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
void Utf16ToUtf8(std::u16string_view s, std::string& rOut, bool* pbReplaced) {
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t u = s[i];
    if (bIsHighSurrogate(u) && i + 1 < s.size() && bIsLowSurrogate(s[i + 1])) {
      AppendUtf8(rOut, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (s[i + 1] - 0xDC00));
      ++i;
    } else if (bIsHighSurrogate(u) || bIsLowSurrogate(u)) {
      AppendUtf8(rOut, kReplacementChar);
      if (pbReplaced) *pbReplaced = true;
    } else {
      AppendUtf8(rOut, u);
    }
  }
}

// Multi-byte code page to UTF-16 through iconv.
bool IconvToUtf16(unsigned uCodePage, std::string_view s, std::u16string& rOut) {
  Iconv conv("UTF-16LE", IconvName(uCodePage));
  if (!conv.bOk()) return false;
  char* pIn = const_cast<char*>(s.data());
  size_t nIn = s.size();
  std::string sBuffer(4 * s.size() + 16, '\0');
  while (true) {
    char* pOut = sBuffer.data();
    size_t nOut = sBuffer.size();
    const size_t r = iconv(conv.cd(), nIn ? &pIn : nullptr, &nIn, &pOut, &nOut);
    const size_t nWritten = sBuffer.size() - nOut;
    for (size_t k = 0; k + 1 < nWritten; k += 2) {
      rOut += static_cast<char16_t>(static_cast<unsigned char>(sBuffer[k]) |
                                    (static_cast<unsigned char>(sBuffer[k + 1]) << 8));
    }
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) continue;
    rOut += kReplacementChar;  // EILSEQ: one bad byte; EINVAL: an incomplete end
    if (errno == EINVAL) break;
    ++pIn;
    --nIn;
    iconv(conv.cd(), nullptr, nullptr, nullptr, nullptr);
  }
  return true;
}

// UTF-16 to a multi-byte code page through iconv, unit by unit (a surrogate
// pair together), so that a character without equivalent is replaced alone.
bool IconvFromUtf16(unsigned uCodePage, std::u16string_view s, std::string& rOut,
                    std::string_view sReplacement, bool* pbReplaced) {
  Iconv conv(IconvName(uCodePage), "UTF-16LE");
  if (!conv.bOk()) return false;
  for (size_t i = 0; i < s.size();) {
    size_t nUnits = 1;
    if (bIsHighSurrogate(s[i]) && i + 1 < s.size() && bIsLowSurrogate(s[i + 1])) nUnits = 2;
    char acIn[4];
    for (size_t k = 0; k < nUnits; ++k) {
      acIn[2 * k] = static_cast<char>(s[i + k] & 0xFF);
      acIn[2 * k + 1] = static_cast<char>(s[i + k] >> 8);
    }
    char* pIn = acIn;
    size_t nIn = 2 * nUnits;
    char acOut[16];
    char* pOut = acOut;
    size_t nOut = sizeof acOut;
    const size_t r = iconv(conv.cd(), &pIn, &nIn, &pOut, &nOut);
    if (r == static_cast<size_t>(-1) || nIn != 0 || r > 0) {
      // r > 0: iconv made an inexact (best-fit) conversion, which is refused.
      rOut += sReplacement;
      if (pbReplaced) *pbReplaced = true;
      iconv(conv.cd(), nullptr, nullptr, nullptr, nullptr);
    } else {
      // Flush a shift state, if the code page has one.
      iconv(conv.cd(), nullptr, nullptr, &pOut, &nOut);
      rOut.append(acOut, sizeof acOut - nOut);
    }
    i += nUnits;
  }
  return true;
}

}  // namespace

bool bCodePageKnown(unsigned uCodePage) {
  const unsigned u = Resolve(uCodePage);
  return u == CODEPAGE_UTF8 || Info(u).bKnown;
}

bool CodePageToUtf16(unsigned uCodePage, std::string_view sBytes, std::u16string& rOut) {
  rOut.clear();
  const unsigned u = Resolve(uCodePage);
  if (u == CODEPAGE_UTF8) {
    Utf8ToUtf16(sBytes, rOut);
    return true;
  }
  const CodePageInfo& info = Info(u);
  if (!info.bKnown) return false;
  if (info.pTable) {
    rOut.reserve(sBytes.size());
    for (char c : sBytes) rOut += info.pTable->aToUnicode[static_cast<unsigned char>(c)];
    return true;
  }
  return IconvToUtf16(u, sBytes, rOut);
}

bool Utf16ToCodePage(unsigned uCodePage, std::u16string_view sText, std::string& rOut,
                     std::string_view sReplacement, bool* pbReplaced) {
  rOut.clear();
  if (pbReplaced) *pbReplaced = false;
  const unsigned u = Resolve(uCodePage);
  if (u == CODEPAGE_UTF8) {
    Utf16ToUtf8(sText, rOut, pbReplaced);
    return true;
  }
  const CodePageInfo& info = Info(u);
  if (!info.bKnown) return false;
  if (info.pTable) {
    rOut.reserve(sText.size());
    for (size_t i = 0; i < sText.size(); ++i) {
      const auto it = info.pTable->mFromUnicode.find(sText[i]);
      if (it != info.pTable->mFromUnicode.end() && !bIsHighSurrogate(sText[i]) && !bIsLowSurrogate(sText[i])) {
        rOut += static_cast<char>(it->second);
        continue;
      }
      // A surrogate pair is one character without equivalent.
      if (bIsHighSurrogate(sText[i]) && i + 1 < sText.size() && bIsLowSurrogate(sText[i + 1])) ++i;
      rOut += sReplacement;
      if (pbReplaced) *pbReplaced = true;
    }
    return true;
  }
  return IconvFromUtf16(u, sText, rOut, sReplacement, pbReplaced);
}

}  // namespace platform::os
