// Message formatting with #-placeholders.
#include "kernel/syskernel/system/MsgForm.h"

#include <charconv>
#include <cstring>
#include <string>

#include "kernel/syskernel/system/XStr.h"

namespace {

constexpr int kDefaultPrecision = 3;
// Larger precisions are cut to this (a double has no more digits to show).
constexpr int kMaxPrecision = 500;

// Where the arguments come from: an array of tagged values or a variable
// argument list read by the placeholder letters.
class ArgSource {
 public:
  virtual bool Take(char cLetter, MsgArg& rArg) = 0;

 protected:
  ~ArgSource() = default;
};

class ArraySource final : public ArgSource {
 public:
  ArraySource(const MsgArg* pArgs, size_t wCount) : _pArgs(pArgs), _wCount(wCount) {}
  bool Take(char, MsgArg& rArg) override {
    if (_wNext >= _wCount) return false;
    rArg = _pArgs[_wNext++];
    return true;
  }

 private:
  const MsgArg* _pArgs;
  size_t _wCount;
  size_t _wNext = 0;
};

class VaSource final : public ArgSource {
 public:
  explicit VaSource(va_list* pArgs) : _pArgs(pArgs) {}
  bool Take(char cLetter, MsgArg& rArg) override {
    switch (cLetter) {
      case 's': rArg = MsgArg::MakeText(va_arg(*_pArgs, const char*)); return true;
      case 'i': rArg = MsgArg::MakeInt(va_arg(*_pArgs, int)); return true;
      case 'w': rArg = MsgArg::MakeUInt(va_arg(*_pArgs, unsigned)); return true;
      case 'c': rArg = MsgArg::MakeChar(static_cast<char>(va_arg(*_pArgs, int))); return true;
      case 'p': rArg = MsgArg::MakePtr(va_arg(*_pArgs, const void*)); return true;
      case 'd':
      case 'f': rArg = MsgArg::MakeDouble(va_arg(*_pArgs, double)); return true;
      default: return false;
    }
  }

 private:
  va_list* _pArgs;
};

void AppendDecimal(std::string& rOut, int64_t i) {
  char ac[24];
  const auto res = std::to_chars(ac, ac + sizeof ac, i);
  rOut.append(ac, res.ptr);
}

void AppendFixed(std::string& rOut, double d, int iPrecision) {
  std::string sBuffer(static_cast<size_t>(330 + iPrecision), '\0');
  const auto res = std::to_chars(sBuffer.data(), sBuffer.data() + sBuffer.size(), d, std::chars_format::fixed,
                                 iPrecision);
  if (res.ec == std::errc()) rOut.append(sBuffer.data(), res.ptr);
}

// Appends one argument as its placeholder letter shows it; an argument of
// another kind appends nothing.
void AppendArg(std::string& rOut, char cLetter, int iPrecision, const MsgArg& a) {
  switch (cLetter) {
    case 's':
      if (a.eKind == MsgArg::Text && a.pc) rOut += a.pc;
      break;
    case 'i':
      if (a.eKind == MsgArg::Int) AppendDecimal(rOut, a.i);
      else if (a.eKind == MsgArg::UInt) AppendDecimal(rOut, static_cast<int32_t>(a.w));
      else if (a.eKind == MsgArg::Char) AppendDecimal(rOut, a.c);
      break;
    case 'w':
      if (a.eKind == MsgArg::UInt) AppendDecimal(rOut, a.w);
      else if (a.eKind == MsgArg::Int) AppendDecimal(rOut, static_cast<uint32_t>(a.i));
      break;
    case 'c': {
      char c = '\0';
      if (a.eKind == MsgArg::Char) c = a.c;
      else if (a.eKind == MsgArg::Int) c = static_cast<char>(a.i);
      else if (a.eKind == MsgArg::UInt) c = static_cast<char>(a.w);
      if (c) rOut += c;  // a zero byte cannot stand inside a text
      break;
    }
    case 'p':
      if (a.eKind == MsgArg::Ptr) rOut += XPtrFormat(a.p).pc();
      else if (a.eKind == MsgArg::Text) rOut += XPtrFormat(a.pc).pc();
      break;
    case 'd':
    case 'f':
      if (a.eKind == MsgArg::Double) AppendFixed(rOut, a.d, iPrecision);
      break;
    default:
      break;
  }
}

void Format(Strg& rTarget, const char* pcFormat, ArgSource& rSource) {
  if (!pcFormat) return;
  // The text is built aside and appended once: an argument may be the
  // target's own text.
  std::string sOut;
  const char* pc = pcFormat;
  while (*pc) {
    if (*pc != '#') {
      const char* pcHash = std::strchr(pc, '#');
      const size_t wRun = pcHash ? static_cast<size_t>(pcHash - pc) : std::strlen(pc);
      sOut.append(pc, wRun);
      pc += wRun;
      continue;
    }
    ++pc;
    int iPrecision = kDefaultPrecision;
    if (*pc == '.') {
      ++pc;
      iPrecision = 0;
      for (; *pc >= '0' && *pc <= '9'; ++pc) {
        iPrecision = iPrecision * 10 + (*pc - '0');
        if (iPrecision > kMaxPrecision) iPrecision = kMaxPrecision;
      }
    }
    if (!*pc) break;
    const char cLetter = *pc++;
    if (cLetter == '#') {
      sOut += '#';
      continue;
    }
    if (!std::strchr("siwcpdf", cLetter)) continue;  // unknown letter: skipped, no argument
    MsgArg arg = MsgArg::MakeText(nullptr);
    if (rSource.Take(cLetter, arg)) AppendArg(sOut, cLetter, iPrecision, arg);
    if (!*pc) break;
    ++pc;  // the closing '#' (or whatever stands there)
  }
  rTarget += sOut.c_str();
}

}  // namespace

void MsgFormA(Strg& rTarget, const char* pcFormat, const MsgArg* pArgs, size_t wArgCount) {
  ArraySource source(pArgs, wArgCount);
  Format(rTarget, pcFormat, source);
}

void MsgFormV(Strg& rTarget, const char* pcFormat, va_list args) {
  va_list argsCopy;
  va_copy(argsCopy, args);
  VaSource source(&argsCopy);
  Format(rTarget, pcFormat, source);
  va_end(argsCopy);
}
