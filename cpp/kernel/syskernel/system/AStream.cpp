#include "kernel/syskernel/system/AStream.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "kernel/syskernel/system/Cp1252.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/system/XStr.h"

MSG_CONST(ErrFileReadDelim, "file read error: delimiter missing");
MSG_CONST(ErrFileReadIntRange, "file read error: Integer out of Range");
MSG_CONST(ErrFileReadInteger, "file read error: integer value expected");
MSG_CONST(ErrFileReadCStr, "file read error: \" missing");
MSG_CONST(ErrFileReadStr, "file read error: string to long");
MSG_CONST(ErrFileReadFloat, "file read error: float value expected");
MSG_CONST(ErrFileReadBool, "file read error: boolean value expected");
MSG_CONST(ErrStringWrite, "can't write from read-only string stream");
MSG_CONST(ErrStringRead, "can't read from write-only string stream");
MSG_CONST(ErrStringReadEof, "can't read behind EOF in string stream");

namespace {

// Lines of the message-stack entries of the text streams.
enum {
  LINE_DELIM = 420,
  LINE_INT_RANGE = 470,
  LINE_INTEGER = 480,
  LINE_FLOAT = 520,
  LINE_BOOL = 560,
  LINE_TOKEN = 590,
  LINE_POINTER = 610,
  LINE_CSTR = 650,
  LINE_STR = 680,
  LINE_STRING_WRITE = 60,
  LINE_STRING_READ = 75,
  LINE_STRING_EOF = 80,
};

// Longest float or double token.
constexpr size_t W_MAX_FLOAT_TOKEN = 100;

bool bIsEnd(char c) { return c == AStream::C_EOF; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

AStream::AStream()
    : _iBase(BASE_DEC),
      _iCharFlags(0),
      _iShowBase(0),
      _cOverflow('*'),
      _cPushBack(0),
      _bPushed(false),
      _iWriteDepth(0),
      _iAlignFlags(ALIGN_RIGHT),
      _iFloatMode(FLOAT_FIXED),
      _iWidth(0),
      _iMaxWidth(0),
      _cFill(0),
      _cSeparator(0),
      _iSkipWhite(1),
      _pcSkipSet(nullptr),
      _iShowSign(0),
      _iPrecision(-1) {
  _sBuffer.reserve(512);
}

AStream::~AStream() = default;

// ---------------------------------------------------------------- settings

char AStream::SetSeparator(char c) {
  char cOld = _cSeparator;
  _cSeparator = c;
  return cOld;
}

char AStream::SetFill(char c) {
  char cOld = _cFill;
  _cFill = c;
  return cOld;
}

int32_t AStream::SetFloatMode(int32_t i) {
  int32_t iOld = _iFloatMode;
  _iFloatMode = i;
  return iOld;
}

int32_t AStream::SetAlignFlags(int32_t i) {
  int32_t iOld = _iAlignFlags;
  _iAlignFlags = i;
  return iOld;
}

int32_t AStream::SetMaxWidth(int32_t i) {
  int32_t iOld = _iMaxWidth;
  _iMaxWidth = i;
  return iOld;
}

int32_t AStream::SetPrecision(int32_t i) {
  int32_t iOld = _iPrecision;
  _iPrecision = i;
  return iOld;
}

const char* AStream::SetSkipSet(const char* pc) {
  const char* pcOld = _pcSkipSet;
  _pcSkipSet = pc;
  return pcOld;
}

int32_t AStream::SetSkipWhite(int32_t i) {
  int32_t iOld = _iSkipWhite;
  _iSkipWhite = i;
  return iOld;
}

int32_t AStream::SetWidth(int32_t i) {
  int32_t iOld = _iWidth;
  _iWidth = i;
  return iOld;
}

int32_t AStream::SetShowSign(int32_t i) {
  int32_t iOld = _iShowSign;
  _iShowSign = i;
  return iOld;
}

void AStream::ResetFormat() {
  _iAlignFlags = ALIGN_RIGHT;
  _iCharFlags = 0;
  _iBase = BASE_DEC;
  _iFloatMode = FLOAT_FIXED;
  _iWidth = 0;
  _iMaxWidth = 0;
  _cFill = 0;
  _cOverflow = '*';
  _cSeparator = 0;
  _iSkipWhite = 1;
  _pcSkipSet = nullptr;
  _iShowBase = 0;
  _iShowSign = 0;
  _iPrecision = -1;
}

// ---------------------------------------------------------------- writing

void AStream::FilterChar(char c) {
  if (_iCharFlags & CHAR_LOWER) {
    c = Cp1252ToLower(c);
  } else if (_iCharFlags & CHAR_UPPER) {
    c = Cp1252ToUpper(c);
  }
  if (_iCharFlags & CHAR_ESCAPE) {
    // The end-of-data character would end the text on reading: it is
    // written as a hexadecimal escape, which the reader turns back.
    if (c == C_EOF) {
      _sBuffer += "\\x1A";
      return;
    }
    char cEscape = 0;
    switch (c) {
      case 7: cEscape = 'a'; break;
      case 8: cEscape = 'b'; break;
      case 9: cEscape = 't'; break;
      case 10: cEscape = 'n'; break;
      case 11: cEscape = 'v'; break;
      case 12: cEscape = 'f'; break;
      case 13: cEscape = 'r'; break;
      case '"': cEscape = '"'; break;
      case '\'': cEscape = '\''; break;
      case '\\': cEscape = '\\'; break;
      default: break;
    }
    if (cEscape) {
      _sBuffer += '\\';
      _sBuffer += cEscape;
      return;
    }
  }
  _sBuffer += c;
}

void AStream::FlushBuffer() {
  const size_t nLen = _sBuffer.size();
  if (_iMaxWidth > 0 && static_cast<size_t>(_iMaxWidth) < nLen) {
    std::string sOverflow(static_cast<size_t>(_iMaxWidth), _cOverflow);
    Write(sOverflow.data(), static_cast<uint32_t>(sOverflow.size()));
  } else if (_iWidth <= 0 || static_cast<size_t>(_iWidth) <= nLen) {
    if (nLen) Write(_sBuffer.data(), static_cast<uint32_t>(nLen));
  } else {
    const size_t n = static_cast<size_t>(_iWidth) - nLen;
    const char cFill = _cFill ? _cFill : ' ';
    if (_iAlignFlags & ALIGN_CENTER) {
      std::string sBefore(n / 2, cFill);
      std::string sAfter((n + 1) / 2, cFill);
      Write(sBefore.data(), static_cast<uint32_t>(sBefore.size()));
      if (nLen) Write(_sBuffer.data(), static_cast<uint32_t>(nLen));
      Write(sAfter.data(), static_cast<uint32_t>(sAfter.size()));
    } else {
      std::string sFill(n, cFill);
      if ((_iAlignFlags & ALIGN_LEFT) && nLen) Write(_sBuffer.data(), static_cast<uint32_t>(nLen));
      Write(sFill.data(), static_cast<uint32_t>(sFill.size()));
      if ((_iAlignFlags & ALIGN_RIGHT) && nLen) Write(_sBuffer.data(), static_cast<uint32_t>(nLen));
    }
  }
  _sBuffer.clear();
}

void AStream::ItemEnd() {
  // The buffer is emptied before anything can fail, so that a medium error
  // leaves the stream ready for the next item.
  try {
    FlushBuffer();
  } catch (...) {
    _sBuffer.clear();
    --_iWriteDepth;
    throw;
  }
  --_iWriteDepth;
  if (_iWriteDepth == 0 && _cSeparator) PutChar(_cSeparator);
}

void AStream::FormatInteger(uint64_t wBits, int64_t lSigned, bool bSigned) {
  char ac[96];
  if (_iBase == BASE_BIN) {
    char acDigits[65];
    int n = 0;
    for (int i = 63; i >= 0; --i) {
      const bool bOne = (wBits >> i) & 1u;
      if (bOne || n > 0 || i == 0) acDigits[n++] = bOne ? '1' : '0';
    }
    if (_iShowBase) _sBuffer += "0b";
    for (int i = n; i < _iPrecision; ++i) _sBuffer += '0';
    _sBuffer.append(acDigits, static_cast<size_t>(n));
    return;
  }
  // printf format: prefix, '%', '+', precision, conversion (by the item's
  // own width: the value is handed over as 64 bits).
  std::string sFormat;
  if (_iShowBase) {
    if (_iBase == BASE_HEX) sFormat += "0x";
    if (_iBase == BASE_OCT) sFormat += "0o";
  }
  sFormat += '%';
  if (_iShowSign) sFormat += '+';
  if (_iPrecision > 0) {
    sFormat += '.';
    sFormat += std::to_string(_iPrecision > 64 ? 64 : _iPrecision);
  }
  int n = 0;
  if (_iBase == BASE_HEX) {
    sFormat += "llx";
    n = std::snprintf(ac, sizeof ac, sFormat.c_str(), static_cast<unsigned long long>(wBits));
  } else if (_iBase == BASE_OCT) {
    sFormat += "llo";
    n = std::snprintf(ac, sizeof ac, sFormat.c_str(), static_cast<unsigned long long>(wBits));
  } else if (bSigned) {
    sFormat += "lld";
    n = std::snprintf(ac, sizeof ac, sFormat.c_str(), static_cast<long long>(lSigned));
  } else {
    sFormat += "llu";
    n = std::snprintf(ac, sizeof ac, sFormat.c_str(), static_cast<unsigned long long>(wBits));
  }
  if (n > 0) _sBuffer.append(ac, static_cast<size_t>(n) < sizeof ac ? static_cast<size_t>(n) : sizeof ac - 1);
}

void AStream::FormatDouble(double d) {
  // The text of printf in the "C" locale, whatever the process locale.
  char ac[400];
  std::chars_format eFormat;
  if (_iFloatMode == FLOAT_GENERAL) {
    eFormat = std::chars_format::general;
  } else if (_iFloatMode == FLOAT_FIXED && !(std::fabs(d) >= 1e50)) {
    eFormat = std::chars_format::fixed;
  } else {
    eFormat = std::chars_format::scientific;
  }
  const int iPrecision = _iPrecision >= 0 ? (_iPrecision > 100 ? 100 : _iPrecision) : 6;
  char* pc = ac;
  if (_iShowSign && !std::signbit(d)) *pc++ = '+';
  std::to_chars_result r = std::to_chars(pc, ac + sizeof ac, d, eFormat, iPrecision);
  if (r.ec != std::errc()) {
    _sBuffer += '?';
    return;
  }
  _sBuffer.append(ac, static_cast<size_t>(r.ptr - ac));
}

void AStream::WriteText(const char* pc) {
  for (; *pc; ++pc) FilterChar(*pc);
}

AStream& AStream::operator<<(char c) {
  ItemBegin();
  FilterChar(c);
  ItemEnd();
  return *this;
}

AStream& AStream::operator<<(uint8_t w) {
  ItemBegin();
  FormatInteger(w, w, false);
  ItemEnd();
  return *this;
}

AStream& AStream::operator<<(uint16_t w) {
  ItemBegin();
  FormatInteger(w, w, false);
  ItemEnd();
  return *this;
}

AStream& AStream::operator<<(uint32_t w) {
  ItemBegin();
  FormatInteger(w, w, false);
  ItemEnd();
  return *this;
}

AStream& AStream::operator<<(uint64_t w) {
  ItemBegin();
  FormatInteger(w, 0, false);
  ItemEnd();
  return *this;
}

AStream& AStream::operator<<(unsigned long long w) { return *this << static_cast<uint64_t>(w); }

AStream& AStream::operator<<(int16_t i) {
  // A 16-bit item in hexadecimal or octal shows its 32-bit pattern.
  ItemBegin();
  FormatInteger(static_cast<uint32_t>(static_cast<int32_t>(i)), i, true);
  ItemEnd();
  return *this;
}

AStream& AStream::operator<<(int32_t i) {
  ItemBegin();
  FormatInteger(static_cast<uint32_t>(i), i, true);
  ItemEnd();
  return *this;
}

AStream& AStream::operator<<(float f) { return *this << static_cast<double>(f); }

AStream& AStream::operator<<(double d) {
  ItemBegin();
  FormatDouble(d);
  ItemEnd();
  return *this;
}

AStream& AStream::operator<<(const char* pc) {
  ItemBegin();
  WriteText(pc ? pc : "<null pointer>");
  ItemEnd();
  return *this;
}

AStream& AStream::operator<<(const std::string& s) { return *this << s.c_str(); }

AStream& AStream::operator<<(const Strg& r) { return *this << r.pcStr(); }

AStream& AStream::operator<<(XBOOL b) { return *this << (b ? "TRUE" : "FALSE"); }

AStream& AStream::operator<<(const void* p) {
  ItemBegin();
  _sBuffer += XPtrFormat(p).pc();
  ItemEnd();
  return *this;
}

AStream& AStream::Write(const uint8_t* pw, uint32_t w4Count) {
  for (uint32_t i = 0; i < w4Count; ++i) *this << pw[i];
  return *this;
}

AStream& AStream::Write(const int16_t* pi, uint32_t w4Count) {
  for (uint32_t i = 0; i < w4Count; ++i) *this << pi[i];
  return *this;
}

AStream& AStream::WriteQuoted(const char* pc) {
  // The quotes belong to the item, so that a separator follows the closing
  // quote and the text reads back with ReadQuoted.
  const int32_t iOldFlags = _iCharFlags;
  _iCharFlags = CHAR_ESCAPE;
  ++_iWriteDepth;
  try {
    PutChar('"');
    *this << pc;
    PutChar('"');
  } catch (...) {
    --_iWriteDepth;
    _iCharFlags = iOldFlags;
    throw;
  }
  --_iWriteDepth;
  _iCharFlags = iOldFlags;
  if (_iWriteDepth == 0 && _cSeparator) PutChar(_cSeparator);
  return *this;
}

AStream& NewLine(AStream& r) {
  r.PutChar('\n');
  return r;
}

AStream& Flush(AStream& r) {
  r.Flush();
  return r;
}

AStream& Hex(AStream& r) {
  r._iBase = AStream::BASE_HEX;
  return r;
}

// ---------------------------------------------------------------- reading

void AStream::ReadError(const MsgConst& rMsg, int iLine) {
  rMsgStack().Push("AStream", iLine, "#s#", rMsg.pcMsg());
  RaiseFileException(FILE_ERR_FORMAT);
}

char AStream::PeekChar() {
  if (!_bPushed) {
    _cPushBack = GetChar();
    _bPushed = true;
  }
  return _cPushBack;
}

uint64_t AStream::w8Remaining() {
  const uint64_t w8 = w8MediumRemaining();
  if (w8 == W8_UNKNOWN) return W8_UNKNOWN;
  return w8 + ((_bPushed && _cPushBack != C_EOF) ? 1 : 0);
}

bool AStream::bMayHold(uint64_t w8Count, uint64_t w8CharsEach) {
  const uint64_t w8 = w8Remaining();
  if (w8 == W8_UNKNOWN || w8CharsEach == 0) return true;
  return w8Count <= w8 / w8CharsEach;
}

char AStream::TakeChar() {
  if (_bPushed) {
    _bPushed = false;
    char c = _cPushBack;
    _cPushBack = 0;
    return c;
  }
  return GetChar();
}

void AStream::SkipSeparators() {
  for (;;) {
    const char c = PeekChar();
    if (c == 0 || bIsEnd(c)) return;
    const bool bInSet = _pcSkipSet && std::strchr(_pcSkipSet, c);
    if (!bInSet && !(_iSkipWhite && Cp1252IsSpace(c))) return;
    TakeChar();
  }
}

void AStream::ConsumeSeparator() {
  if (!_cSeparator) return;
  const char c = PeekChar();
  TakeChar();
  if (c != _cSeparator && !bIsEnd(c)) ReadError(ErrFileReadDelim, LINE_DELIM);
}

void AStream::Token(std::string& rToken) {
  rToken.clear();
  SkipSeparators();
  if (_cSeparator) {
    for (;;) {
      const char c = PeekChar();
      if (c == _cSeparator || bIsEnd(c)) break;
      rToken += TakeChar();
    }
    ConsumeSeparator();
  } else {
    for (;;) {
      const char c = PeekChar();
      if (bIsEnd(c) || Cp1252IsSpace(c)) break;
      rToken += TakeChar();
    }
  }
}

uint64_t AStream::ReadNumber(bool bSigned, bool& rbNegative) {
  rbNegative = false;
  SkipSeparators();
  if (bSigned) {
    const char c = PeekChar();
    if (c == '+' || c == '-') {
      rbNegative = c == '-';
      TakeChar();
    }
  }
  uint64_t wBase = 10;
  bool bDigit = false;
  if (PeekChar() == '0') {
    TakeChar();
    const char c = PeekChar();
    if (c == 'x') {
      wBase = 16;
    } else if (c == 'o') {
      wBase = 8;
    } else if (c == 'b') {
      wBase = 2;
    } else {
      bDigit = true;  // the '0' was a digit
    }
    if (!bDigit) TakeChar();
  }
  uint64_t wValue = 0;
  for (;;) {
    const char c = PeekChar();
    uint64_t wDigit;
    if (c >= '0' && c <= '9') {
      wDigit = static_cast<uint64_t>(c - '0');
    } else if (wBase == 16 && c >= 'a' && c <= 'f') {
      wDigit = static_cast<uint64_t>(c - 'a' + 10);
    } else if (wBase == 16 && c >= 'A' && c <= 'F') {
      wDigit = static_cast<uint64_t>(c - 'A' + 10);
    } else {
      break;
    }
    TakeChar();
    if (wValue > (UINT64_MAX - wDigit) / wBase) ReadError(ErrFileReadIntRange, LINE_INT_RANGE);
    wValue = wValue * wBase + wDigit;
    bDigit = true;
  }
  if (!bDigit) ReadError(ErrFileReadInteger, LINE_INTEGER);
  ConsumeSeparator();
  return wValue;
}

int64_t AStream::ReadSignedInRange(int64_t lMin, int64_t lMax) {
  bool bNegative = false;
  const uint64_t wMagnitude = ReadNumber(true, bNegative);
  const uint64_t wLimit = bNegative ? static_cast<uint64_t>(-(lMin + 1)) + 1 : static_cast<uint64_t>(lMax);
  if (wMagnitude > wLimit) ReadError(ErrFileReadIntRange, LINE_INT_RANGE);
  if (bNegative) return wMagnitude == 0 ? 0 : -static_cast<int64_t>(wMagnitude - 1) - 1;
  return static_cast<int64_t>(wMagnitude);
}

uint64_t AStream::ReadUnsignedInRange(uint64_t wMax) {
  bool bNegative = false;
  const uint64_t w = ReadNumber(false, bNegative);
  if (w > wMax) ReadError(ErrFileReadIntRange, LINE_INT_RANGE);
  return w;
}

double AStream::ReadDouble() {
  std::string sToken;
  Token(sToken);
  if (sToken.empty() || sToken.size() > W_MAX_FLOAT_TOKEN) ReadError(ErrFileReadFloat, LINE_FLOAT);
  char* pcEnd = nullptr;
  const double d = XStrToD(sToken.c_str(), &pcEnd);
  if (pcEnd == sToken.c_str()) ReadError(ErrFileReadFloat, LINE_FLOAT);
  return d;
}

AStream& AStream::operator>>(char& c) {
  SkipSeparators();
  c = TakeChar();
  ConsumeSeparator();
  return *this;
}

AStream& AStream::operator>>(uint8_t& w) {
  w = static_cast<uint8_t>(ReadUnsignedInRange(UINT8_MAX));
  return *this;
}

AStream& AStream::operator>>(int16_t& i) {
  i = static_cast<int16_t>(ReadSignedInRange(INT16_MIN, INT16_MAX));
  return *this;
}

AStream& AStream::operator>>(uint16_t& w) {
  w = static_cast<uint16_t>(ReadUnsignedInRange(UINT16_MAX));
  return *this;
}

AStream& AStream::operator>>(int32_t& i) {
  i = static_cast<int32_t>(ReadSignedInRange(INT32_MIN, INT32_MAX));
  return *this;
}

AStream& AStream::operator>>(uint32_t& w) {
  // The low 32 bits of the value read, without a range check.
  bool bNegative = false;
  w = static_cast<uint32_t>(ReadNumber(false, bNegative));
  return *this;
}

AStream& AStream::operator>>(uint64_t& w) {
  bool bNegative = false;
  w = ReadNumber(false, bNegative);
  return *this;
}

AStream& AStream::operator>>(unsigned long long& w) {
  uint64_t wValue = 0;
  *this >> wValue;
  w = wValue;
  return *this;
}

AStream& AStream::operator>>(float& f) {
  f = static_cast<float>(ReadDouble());
  return *this;
}

AStream& AStream::operator>>(double& d) {
  d = ReadDouble();
  return *this;
}

AStream& AStream::operator>>(Strg& r) {
  std::string sToken;
  Token(sToken);
  r = sToken.c_str();
  return *this;
}

AStream& AStream::operator>>(std::string& s) {
  Token(s);
  return *this;
}

AStream& AStream::operator>>(XBOOL& b) {
  std::string sToken;
  Token(sToken);
  if (sToken == "TRUE") {
    b = TRUE;
  } else if (sToken == "FALSE") {
    b = FALSE;
  } else {
    ReadError(ErrFileReadBool, LINE_BOOL);
  }
  return *this;
}

AStream& AStream::operator>>(void*& p) {
  std::string sToken;
  Token(sToken);
  const void* pv = nullptr;
  const char* pcEnd = nullptr;
  if (!XPtrParse(sToken.c_str(), &pv, &pcEnd) || (pcEnd && *pcEnd)) ReadError(ErrFileReadInteger, LINE_POINTER);
  p = const_cast<void*>(pv);
  return *this;
}

AStream& AStream::ReadToken(char* pcBuffer, uint32_t w4Size) {
  std::string sToken;
  Token(sToken);
  if (!pcBuffer || w4Size == 0 || sToken.size() >= w4Size) ReadError(ErrFileReadStr, LINE_TOKEN);
  std::memcpy(pcBuffer, sToken.c_str(), sToken.size() + 1);
  return *this;
}

AStream& AStream::Read(uint8_t* pw, uint32_t w4Count) {
  for (uint32_t i = 0; i < w4Count; ++i) *this >> pw[i];
  return *this;
}

AStream& AStream::Read(int16_t* pi, uint32_t w4Count) {
  for (uint32_t i = 0; i < w4Count; ++i) *this >> pi[i];
  return *this;
}

void AStream::ReadQuotedText(std::string& rText, uint32_t w4Limit) {
  rText.clear();
  SkipSeparators();
  if (PeekChar() != '"') {
    TakeChar();
    ReadError(ErrFileReadCStr, LINE_CSTR);
  }
  TakeChar();
  for (;;) {
    char c = TakeChar();
    // The end of the data before the closing quote: the quote is missing.
    if (bIsEnd(c)) ReadError(ErrFileReadCStr, LINE_CSTR);
    if (c == '"') break;
    if (c == '\\') {
      c = TakeChar();
      if (bIsEnd(c)) ReadError(ErrFileReadCStr, LINE_CSTR);
      switch (c) {
        case 'a': c = 7; break;
        case 'b': c = 8; break;
        case 'f': c = 12; break;
        case 'n': c = 10; break;
        case 'r': c = 13; break;
        case 't': c = 9; break;
        case 'v': c = 11; break;
        case 'x': {
          // "\x" and two hexadecimal digits is that character; otherwise
          // the characters stand for themselves.
          const int iHigh = HexDigit(PeekChar());
          if (iHigh < 0) break;
          const char cHigh = TakeChar();
          const int iLow = HexDigit(PeekChar());
          if (iLow < 0) {
            AppendLimited(rText, 'x', w4Limit);
            c = cHigh;
            break;
          }
          TakeChar();
          c = static_cast<char>(iHigh * 16 + iLow);
          break;
        }
        default: break;
      }
    }
    AppendLimited(rText, c, w4Limit);
  }
  ConsumeSeparator();
}

void AStream::AppendLimited(std::string& rText, char c, uint32_t w4Limit) {
  if (w4Limit > 0 && rText.size() + 1 >= w4Limit) ReadError(ErrFileReadStr, LINE_STR);
  rText += c;
}

AStream& AStream::ReadQuoted(Strg& r) {
  std::string sText;
  ReadQuotedText(sText, 0);
  r = sText.c_str();
  return *this;
}

AStream& AStream::ReadQuoted(char* pcBuffer, uint32_t w4Size) {
  if (!pcBuffer || w4Size == 0) {
    std::string sText;
    ReadQuotedText(sText, 1);
    return *this;
  }
  std::string sText;
  ReadQuotedText(sText, w4Size);
  std::memcpy(pcBuffer, sText.c_str(), sText.size() + 1);
  return *this;
}

// ---------------------------------------------------------------- ASStream

ASStream::ASStream() : _w4Pos(0), _w4End(0), _iReadMode(0) {}

ASStream::ASStream(const char* pc) : _sText(pc ? pc : ""), _w4Pos(0), _w4End(0), _iReadMode(1) {
  _w4End = static_cast<uint32_t>(_sText.size());
}

ASStream::~ASStream() = default;

void ASStream::Flush() {}

void ASStream::PutChar(char c) {
  if (_iReadMode) {
    rMsgStack().Push("ASStream", LINE_STRING_WRITE, "#s#", ErrStringWrite.pcMsg());
    RaiseFileException(FILE_ERR_WRITE);
  }
  _sText += c;
  ++_w4End;
}

void ASStream::Write(const void* pData, uint32_t w4Count) {
  const char* pc = static_cast<const char*>(pData);
  for (uint32_t i = 0; i < w4Count; ++i) PutChar(pc[i]);
}

uint64_t ASStream::w8MediumRemaining() { return _iReadMode && _w4Pos < _w4End ? _w4End - _w4Pos : 0; }

char ASStream::GetChar() {
  if (!_iReadMode) {
    rMsgStack().Push("ASStream", LINE_STRING_READ, "#s#", ErrStringRead.pcMsg());
    RaiseFileException(FILE_ERR_READ);
  }
  if (_w4Pos < _w4End) return _sText[_w4Pos++];
  if (_w4Pos == _w4End) {
    ++_w4Pos;
    return C_EOF;
  }
  rMsgStack().Push("ASStream", LINE_STRING_EOF, "#s#", ErrStringReadEof.pcMsg());
  RaiseFileException(FILE_ERR_READ);
}
