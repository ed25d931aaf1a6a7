#include "kernel/syskernel/system/CodePage.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>

#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/Cp1252.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/FStream.h"
#include "kernel/syskernel/system/FileName.h"
#include "kernel/syskernel/system/MsgBox.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/system/XmlReader.h"
#include "platform/os/CodePageConv.h"
#include "platform/os/FileIo.h"

MSG_CONST(ErrStrgConvertReadingCTB, "Error reading file 'ISO_IBM.TBL'!\nDefault Character Table will be used.");

namespace {

// ISO 8859-1 code -> code page 850 code of the same character, for the
// characters whose codes differ between the two code pages.
constexpr std::array<std::pair<uint8_t, uint8_t>, 66> kIsoToIbmPairs = {{
    {169, 184}, {188, 172}, {189, 171}, {190, 243}, {192, 183}, {193, 181}, {194, 182}, {195, 199},
    {196, 142}, {197, 143}, {198, 146}, {199, 128}, {200, 212}, {201, 144}, {202, 210}, {203, 211},
    {204, 222}, {205, 214}, {206, 215}, {207, 216}, {208, 209}, {209, 165}, {210, 227}, {211, 224},
    {212, 226}, {213, 229}, {214, 153}, {215, 158}, {216, 157}, {217, 235}, {218, 233}, {219, 234},
    {220, 154}, {221, 237}, {222, 232}, {223, 225}, {224, 133}, {225, 160}, {226, 131}, {227, 198},
    {228, 132}, {229, 134}, {230, 145}, {231, 135}, {232, 138}, {233, 130}, {234, 136}, {235, 137},
    {236, 141}, {237, 161}, {238, 140}, {239, 139}, {241, 164}, {242, 149}, {243, 162}, {244, 147},
    {245, 228}, {246, 148}, {247, 246}, {248, 155}, {249, 151}, {250, 163}, {251, 150}, {252, 129},
    {253, 236}, {255, 152},
}};

using ByteTable = std::array<uint8_t, 256>;

constexpr ByteTable MakeDefaultTable(bool bToIbm) {
  ByteTable a{};
  for (unsigned i = 0; i < 256; ++i) a[i] = static_cast<uint8_t>(i);
  for (const auto& [iso, ibm] : kIsoToIbmPairs) {
    if (bToIbm) {
      a[iso] = ibm;
    } else {
      a[ibm] = iso;
    }
  }
  return a;
}

// The tables in force: defaults at program load, replaced as a whole by a
// successful CharacterTableLoad.
constinit ByteTable g_aToISO = MakeDefaultTable(false);
constinit ByteTable g_aToIBM = MakeDefaultTable(true);

// The path of the table file in the directory of the program file.
Strg TableFilePath() {
  FileName file;
  file = Applic::rProgramFile();
  file.SetName("ISO_IBM");
  file.SetExt(".CTB");
  return Strg(file.pcFullPath());
}

// Removes the message-stack entries pushed since the stack held wCount.
void MsgStackTrimTo(uint32_t wCount) {
  MsgStack& rStack = rMsgStack();
  while (rStack.Size() > wCount) {
    Link* pNewest = rStack.pFirst();
    rStack.Remove(pNewest);
    delete pNewest;
  }
}

// Reads the 256 numbers of one table.
void ReadTable(AStream& rStream, ByteTable& rTable) {
  for (uint8_t& rEntry : rTable) rStream >> rEntry;
}

// Reads one word; an empty word (end of the data) is a read error.
std::string ReadWord(AStream& rStream) {
  std::string sWord;
  rStream >> sWord;
  if (sWord.empty()) {
    rMsgStack().Push("CodePage", 120, "#s#", ErrStringReadEof.pcMsg());
    RaiseFileException(FILE_ERR_READ);
  }
  return sWord;
}

void AppendTable(std::string& rText, const char* pcWord, const ByteTable& rTable) {
  rText += pcWord;
  for (size_t i = 0; i < rTable.size(); ++i) {
    if (i % 10 == 0) rText += '\n';
    char ac[8];
    std::snprintf(ac, sizeof ac, "%4u", static_cast<unsigned>(rTable[i]));
    rText += ac;
  }
  rText += '\n';
}

}  // namespace

// --- ISO/IBM character tables -------------------------------------------

bool CharacterTableLoad() {
  const Strg sPath = TableFilePath();
  const uint32_t wStackCount = rMsgStack().Size();
  AFStream* pStream = nullptr;
  try {
    pStream = new AFStream(sPath.pcStr(), FStream::FS_READ);
  } catch (Exception*) {
    // No table file: the tables in force stay, nothing is shown.
    MsgStackTrimTo(wStackCount);
    return true;
  }
  bool bFailed = false;
  try {
    ByteTable aToISO;
    ByteTable aToIBM;
    bool bComplete = false;
    if (ReadWord(*pStream) == "ToISO") {
      ReadTable(*pStream, aToISO);
      if (ReadWord(*pStream) == "ToIBM") {
        ReadTable(*pStream, aToIBM);
        bComplete = true;
      }
    }
    if (bComplete) {
      g_aToISO = aToISO;
      g_aToIBM = aToIBM;
    }
  } catch (Exception*) {
    WarningMessage("#s#", ErrStrgConvertReadingCTB.pcMsg());
    bFailed = true;
  }
  try {
    delete pStream;
  } catch (Exception*) {
    MsgStackTrimTo(wStackCount);
  }
  return bFailed;
}

bool CharacterTableWrite() {
  const Strg sPath = TableFilePath();
  std::string sText;
  AppendTable(sText, "ToISO", g_aToISO);
  AppendTable(sText, "ToIBM", g_aToIBM);

  // Written beside the table file and renamed over it, so that a failed
  // write leaves an existing table file whole.
  const std::string sTemp = std::string(sPath.pcStr()) + ".tmp";
  const uint32_t wStackCount = rMsgStack().Size();
  try {
    AFStream stream(sTemp.c_str(), FStream::FS_WRITE | FStream::FS_TRUNCATE);
    stream.Write(sText.data(), static_cast<uint32_t>(sText.size()));
    stream.Close();
  } catch (Exception*) {
    MsgStackTrimTo(wStackCount);
    platform::os::FileUnlink(sTemp.c_str());
    return true;
  }
  if (platform::os::FileRename(sTemp.c_str(), sPath.pcStr()) != 0) {
    platform::os::FileUnlink(sTemp.c_str());
    return true;
  }
  return false;
}

unsigned char CharToIBM(int iChar) { return g_aToIBM[static_cast<unsigned char>(iChar)]; }

void StringToIBM(char* pcText) {
  if (!pcText) return;
  for (char* pc = pcText; *pc; ++pc) *pc = static_cast<char>(g_aToIBM[static_cast<unsigned char>(*pc)]);
}

const char* TranslateChars(Strg& rText) {
  const uint32_t wLen = rText.wLength();
  for (uint32_t i = 0; i < wLen; ++i) rText[i] = static_cast<char>(g_aToISO[static_cast<unsigned char>(rText[i])]);
  return rText.pcStr();
}

char* StringToISO(char* pcText) {
  if (!pcText) return pcText;
  for (char* pc = pcText; *pc; ++pc) *pc = static_cast<char>(g_aToISO[static_cast<unsigned char>(*pc)]);
  return pcText;
}

// --- conversions --------------------------------------------------------

void MultiByteToWideString(std::u16string& rOut, const char* pcText, int iLen, CodePageId wCodePage) {
  rOut.clear();
  if (!pcText) return;
  const size_t wLen = iLen < 0 ? std::strlen(pcText) : static_cast<size_t>(iLen);
  if (wLen == 0) return;
  if (!platform::os::CodePageToUtf16(wCodePage, std::string_view(pcText, wLen), rOut)) rOut.clear();
}

std::u16string WideStringFromUtf8(const std::string& rUtf8) {
  std::u16string s;
  MultiByteToWideString(s, rUtf8.data(), static_cast<int>(rUtf8.size()), CP_UTF8);
  return s;
}

std::u16string WideStringFromText(const char* pcText, CodePageId wCodePage) {
  std::u16string s;
  MultiByteToWideString(s, pcText, -1, wCodePage);
  return s;
}

std::u16string WideStringFromUtf8Bytes(const void* pBytes, size_t wLength) {
  std::u16string s;
  if (!pBytes || wLength == 0) return s;
  platform::os::CodePageToUtf16(CP_UTF8, std::string_view(static_cast<const char*>(pBytes), wLength), s);
  return s;
}

std::u16string WideStringCopy(const char16_t* pwText) { return pwText ? std::u16string(pwText) : std::u16string(); }

void Utf8StringFromWide(std::string& rOut, const char16_t* pwText, int iCount) {
  rOut.clear();
  if (!pwText) return;
  const size_t wCount = iCount < 0 ? std::char_traits<char16_t>::length(pwText) : static_cast<size_t>(iCount);
  if (wCount == 0) return;
  platform::os::Utf16ToCodePage(CP_UTF8, std::u16string_view(pwText, wCount), rOut, {});
}

std::string Utf8StringFromCodeUnits(const uint32_t* pw4Units) {
  std::string s;
  if (!pw4Units) return s;
  char16_t aw[2] = {static_cast<char16_t>(*pw4Units & 0xFFFF), static_cast<char16_t>(*pw4Units >> 16)};
  const int iCount = (aw[0] >= 0xD800 && aw[0] <= 0xDBFF) ? 2 : 1;
  Utf8StringFromWide(s, aw, iCount);
  return s;
}

std::string Utf8StringFromText(const char* pcText, CodePageId wCodePage) {
  const std::u16string sWide = WideStringFromText(pcText, wCodePage);
  std::string s;
  Utf8StringFromWide(s, sWide.data(), static_cast<int>(sWide.size()));
  return s;
}

std::string Utf8StringFromWideText(const char16_t* pwText) {
  std::string s;
  Utf8StringFromWide(s, pwText, -1);
  return s;
}

void TextFromUtf8String(const std::string& rUtf8, std::string& rOut, CodePageId wCodePage) {
  rOut.clear();
  if (rUtf8.empty()) return;
  const std::u16string sWide = WideStringFromUtf8(rUtf8);
  if (sWide.empty()) return;
  const std::string_view sDefault = wCodePage == CP_UTF8 ? std::string_view() : std::string_view("?");
  if (!platform::os::Utf16ToCodePage(wCodePage, sWide, rOut, sDefault)) rOut.clear();
}

int Utf8CharacterCount(const char* pcUtf8) {
  if (!pcUtf8) return 0;
  const size_t n = std::strlen(pcUtf8);
  int iCount = 0;
  size_t i = 0;
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(pcUtf8[i]);
    size_t wFollow = 0;
    if (c < 0x80) {
      ++iCount;
    } else if (c >= 0xC0 && c <= 0xDF) {
      ++iCount, wFollow = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      ++iCount, wFollow = 2;
    } else if (c >= 0xF0 && c <= 0xF7) {
      ++iCount, wFollow = 3;
    }
    // The bytes passed over never include the last byte of the text, which
    // is always judged on its own.
    size_t wNext = i + 1 + wFollow;
    if (wFollow > 0 && wNext > n - 1) wNext = std::max(i + 1, n - 1);
    i = wNext;
  }
  return iCount;
}

std::string WideToNarrow(const std::u16string& rWide) {
  std::string s;
  if (rWide.empty()) return s;
  bool bReplaced = false;
  if (!platform::os::Utf16ToCodePage(CP_ACP, rWide, s, "?", &bReplaced) || bReplaced) {
    throw std::system_error(std::make_error_code(std::errc::illegal_byte_sequence),
                            "boost::filesystem::path codecvt to string");
  }
  return s;
}

// --- character references -----------------------------------------------

namespace {

// Values above this are no UTF-16 unit; digit accumulation stops growing
// here so that long digit runs cannot overflow.
constexpr uint32_t kRefValueSaturated = 0x10000;

bool bIsRefDigit(char c, bool bHex) {
  if (c >= '0' && c <= '9') return true;
  return bHex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

uint32_t RefDigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<uint32_t>(c - 'a' + 10);
  return static_cast<uint32_t>(c - 'A' + 10);
}

// Collects literal bytes and converts them in runs, so that characters of
// multi-byte code pages are never split.
class DecodeOutput {
 public:
  DecodeOutput(std::u16string& rOut, CodePageId wCodePage) : _rOut(rOut), _wCodePage(wCodePage) {}
  void Literal(const char* pc, size_t n) { _sPending.append(pc, n); }
  void Unit(char16_t w) {
    FlushPending();
    _rOut += w;
  }
  void FlushPending() {
    if (_sPending.empty()) return;
    std::u16string s;
    MultiByteToWideString(s, _sPending.data(), static_cast<int>(_sPending.size()), _wCodePage);
    _rOut += s;
    _sPending.clear();
  }

 private:
  std::u16string& _rOut;
  CodePageId _wCodePage;
  std::string _sPending;
};

// True when a "&" at position i of the wide text would be read back by
// CharRefsDecode as the start of a reference that becomes a character or is
// dropped, so that the "&" itself must be written as a reference.
bool bAmpersandNeedsEscape(const char16_t* pw, size_t i, size_t n) {
  if (i + 1 >= n) return false;
  if (pw[i + 1] == u'#') return true;
  auto bAsciiAlpha = [](char16_t w) { return (w >= u'a' && w <= u'z') || (w >= u'A' && w <= u'Z'); };
  auto bAsciiDigit = [](char16_t w) { return w >= u'0' && w <= u'9'; };
  if (!bAsciiAlpha(pw[i + 1])) return false;
  std::string sName;
  size_t j = i + 1;
  while (j < n && (bAsciiAlpha(pw[j]) || bAsciiDigit(pw[j]))) sName += static_cast<char>(pw[j++]);
  return j < n && pw[j] == u';' && DefaultEntityCode(sName.c_str()) != 0;
}

}  // namespace

int CharRefsDecode(const char* pcText, CodePageId wCodePage, std::u16string& rOut) {
  rOut.clear();
  if (!pcText || !*pcText) return 0;
  DecodeOutput out(rOut, wCodePage);
  int iFlag = 0;
  const char* pc = pcText;
  while (*pc) {
    if (*pc != '&') {
      const char* pcRun = pc;
      while (*pc && *pc != '&') ++pc;
      out.Literal(pcRun, static_cast<size_t>(pc - pcRun));
      continue;
    }
    const char* pcStart = pc;
    if (Cp1252IsAlpha(pc[1])) {
      // Entity reference "&name;".
      const char* pcName = pc + 1;
      const char* pcEnd = pcName;
      while (Cp1252IsAlnum(*pcEnd)) ++pcEnd;
      if (*pcEnd == ';') {
        const std::string sName(pcName, static_cast<size_t>(pcEnd - pcName));
        const uint16_t w2Code = DefaultEntityCode(sName.c_str());
        if (w2Code != 0) {
          out.Unit(static_cast<char16_t>(w2Code));
          iFlag = 1;
        } else {
          out.Literal(pcStart, static_cast<size_t>(pcEnd + 1 - pcStart));  // unknown name: kept
        }
        pc = pcEnd + 1;
      } else {
        out.Literal(pcStart, static_cast<size_t>(pcEnd - pcStart));  // no ";": kept as text
        pc = pcEnd;
      }
    } else if (pc[1] == '#') {
      // Numeric reference "&#n;" or "&#xh;".
      const char* pcDigits = pc + 2;
      const bool bHex = *pcDigits == 'x' || *pcDigits == 'X';
      if (bHex) ++pcDigits;
      const uint32_t wBase = bHex ? 16 : 10;
      uint32_t wValue = 0;
      const char* pcEnd = pcDigits;
      while (bIsRefDigit(*pcEnd, bHex)) {
        wValue = std::min(wValue * wBase + RefDigitValue(*pcEnd), kRefValueSaturated);
        ++pcEnd;
      }
      if (*pcEnd == ';') {
        if (wValue >= 1 && wValue <= 0xFFFF) {
          out.Unit(static_cast<char16_t>(wValue));
          iFlag = 1;
        }
        pc = pcEnd + 1;  // a value that is no UTF-16 unit is dropped
      } else {
        out.Literal(pcStart, static_cast<size_t>(pcEnd - pcStart));  // incomplete: kept as text
        pc = pcEnd;
      }
    } else {
      out.Literal(pc, 1);  // a plain "&"
      ++pc;
    }
  }
  out.FlushPending();
  return iFlag;
}

int CharRefsEncode(const char16_t* pwText, CodePageId wCodePage, Strg& rOut) {
  rOut = "";
  if (!pwText || !*pwText) return 0;
  const size_t n = std::char_traits<char16_t>::length(pwText);
  std::string sOut;
  int iFlag = 0;
  auto AppendNumericRef = [&](uint32_t wValue) {
    sOut += "&#" + std::to_string(wValue) + ";";
    iFlag = 1;
  };
  for (size_t i = 0; i < n; ++i) {
    uint32_t w4Units = pwText[i];
    if (pwText[i] == u'&' && bAmpersandNeedsEscape(pwText, i, n)) {
      AppendNumericRef(w4Units);
      continue;
    }
    // A surrogate pair is one character: converted together, so that code
    // pages that have it (UTF-8) keep it.
    const bool bPair = pwText[i] >= 0xD800 && pwText[i] <= 0xDBFF && i + 1 < n && pwText[i + 1] >= 0xDC00 &&
                       pwText[i + 1] <= 0xDFFF;
    if (bPair) w4Units |= static_cast<uint32_t>(pwText[i + 1]) << 16;
    const std::string s = Utf8StringFromCodeUnits(&w4Units);
    std::string t;
    if (!s.empty() && s[0] == '?') {
      t = "?";
    } else {
      TextFromUtf8String(s, t, wCodePage);
      if (!t.empty() && t[0] == '?') {
        // Each unit as a numeric reference.
        AppendNumericRef(w4Units & 0xFFFF);
        if (bPair) AppendNumericRef(w4Units >> 16);
        t.clear();
      }
    }
    sOut += t;
    if (bPair) ++i;
  }
  rOut = sOut.c_str();
  return iFlag;
}
