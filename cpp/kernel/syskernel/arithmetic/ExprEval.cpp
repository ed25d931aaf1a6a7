#include "kernel/syskernel/arithmetic/ExprEval.h"

#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <cstring>

#include "kernel/syskernel/arithmetic/MathFunc.h"

namespace {

// Magnitudes below this count as zero, distances below it as equal.
constexpr double D_ZERO = 1e-10;
// Logarithmic bound of the results (log10 of the largest double, rounded).
constexpr double D_LOG_MAX = 308.0;
constexpr double D_MAX = 1e308;

enum FunctionSlot : int32_t {
  FN_SINH, FN_COSH, FN_TANH, FN_ABS, FN_SIG, FN_NOT, FN_SQRT, FN_SQR, FN_EXP, FN_LN, FN_LOG, FN_TEN_POWER,
  FN_SIN, FN_ARCSIN, FN_COS, FN_ARCCOS, FN_TAN, FN_ARCTAN, FN_ASIN, FN_ACOS, FN_ATAN, FN_ROUND, FN_PI,
  FN_COUNT
};

// Function names in slot order: names are matched as prefixes and the first
// match wins, so "SINH" comes before "SIN" and "SQRT" before "SQR".
constexpr const char* APC_FUNCTIONS[FN_COUNT] = {
    "SINH", "COSH", "TANH", "ABS", "SIG", "NOT", "SQRT", "SQR", "EXP", "LN", "LOG", "10^",
    "SIN", "ARCSIN", "COS", "ARCCOS", "TAN", "ARCTAN", "ASIN", "ACOS", "ATAN", "ROUND", "PI"};

struct Operator {
  const char* pc;
  int32_t iKind;
};

// Searched in this order at each position ("!=" before "!", "**" before
// "*", "<=" before "<", ">=" before ">").
constexpr Operator A_OPERATORS[] = {
    {"!=", ExprCalc::TOK_NE}, {"!", ExprCalc::TOK_FACTORIAL}, {"&", ExprCalc::TOK_AND},
    {"**", ExprCalc::TOK_POWER}, {"*", ExprCalc::TOK_TIMES}, {"+", ExprCalc::TOK_PLUS},
    {"-", ExprCalc::TOK_MINUS}, {"/", ExprCalc::TOK_DIVIDE}, {"<=", ExprCalc::TOK_LE},
    {"<", ExprCalc::TOK_LT}, {"==", ExprCalc::TOK_EQ}, {">=", ExprCalc::TOK_GE},
    {">", ExprCalc::TOK_GT}, {"^", ExprCalc::TOK_POWER}, {"|", ExprCalc::TOK_OR}};

// The operator passes, highest precedence first.
constexpr int32_t AAI_PASSES[8][2] = {
    {ExprCalc::TOK_POWER, ExprCalc::TOK_FACTORIAL}, {ExprCalc::TOK_DIVIDE, ExprCalc::TOK_TIMES},
    {ExprCalc::TOK_MINUS, ExprCalc::TOK_PLUS},      {ExprCalc::TOK_LT, ExprCalc::TOK_GT},
    {ExprCalc::TOK_GE, ExprCalc::TOK_LE},           {ExprCalc::TOK_NE, ExprCalc::TOK_EQ},
    {ExprCalc::TOK_AND, ExprCalc::TOK_AND},         {ExprCalc::TOK_OR, ExprCalc::TOK_OR}};

bool bIsDigit(char c) { return c >= '0' && c <= '9'; }

char cUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool bIsBinary(int32_t k) { return k >= ExprCalc::TOK_PLUS && k <= ExprCalc::TOK_FACTORIAL; }
constexpr int32_t I_FIRST_FUNCTION = ExprCalc::TOK_FUNCTION;
bool bIsFunction(int32_t k) { return k >= I_FIRST_FUNCTION && k < I_FIRST_FUNCTION + int32_t{FN_COUNT}; }
bool bIsPi(int32_t k) { return k == I_FIRST_FUNCTION + int32_t{FN_PI}; }

bool bIsZero(double d) { return std::fabs(d) < D_ZERO; }
bool bIsInteger(double d) { return std::fabs(d - std::round(d)) <= D_ZERO; }
// Truth values of the logical operators: zero or one within the tolerance.
bool bIsTruthValue(double d) { return bIsZero(d) || std::fabs(d - 1.0) <= D_ZERO; }

// Numbers are read in the "C" notation whatever the program's locale.
locale_t CLocale() {
  static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

// Length of the decimal number at pc (digits, an optional fraction, an
// optional exponent), not beyond pcEnd; 0 when there is no digit before the
// exponent.
int iNumberLength(const char* pc, const char* pcEnd) {
  const char* p = pc;
  int nDigits = 0;
  while (p < pcEnd && bIsDigit(*p)) ++p, ++nDigits;
  if (p < pcEnd && *p == '.') {
    ++p;
    while (p < pcEnd && bIsDigit(*p)) ++p, ++nDigits;
  }
  if (nDigits == 0) return 0;
  if (p < pcEnd && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q < pcEnd && (*q == '+' || *q == '-')) ++q;
    if (q < pcEnd && bIsDigit(*q)) {
      while (q < pcEnd && bIsDigit(*q)) ++q;
      p = q;
    }
  }
  return static_cast<int>(p - pc);
}

bool bFunction(int iSlot, double x, double& r) {
  switch (iSlot) {
    case FN_SINH: r = XSinh(x); return true;
    case FN_COSH: r = XCosh(x); return true;
    case FN_TANH: r = XTanh(x); return true;
    case FN_ABS:
      if (x > D_MAX) return false;
      r = XFabs(x);
      return true;
    case FN_SIG: r = XFloor(x); return true;
    case FN_NOT:
      if (!bIsTruthValue(x)) return false;
      r = x == 0.0 ? 1.0 : 0.0;
      return true;
    case FN_SQRT:
      if (x < 0.0 || x > D_MAX) return false;
      r = XSqrt(x);
      return true;
    case FN_SQR:
      if (2.0 * XLog10(XFabs(x)) > D_LOG_MAX) return false;
      r = x * x;
      return true;
    case FN_EXP:
      if (x > D_MAX) return false;
      r = XExp(x);
      return true;
    case FN_LN:
      if (x <= 0.0 || x > D_MAX) return false;
      r = XLog(x);
      return true;
    case FN_LOG:
      if (x <= 0.0 || x > D_MAX) return false;
      r = XLog10(x);
      return true;
    case FN_SIN:
      if (x > 1e10) return false;
      r = XSin(x);
      return true;
    case FN_COS:
      if (x > 1e10) return false;
      r = XCos(x);
      return true;
    case FN_TAN:
      if (x > 1e10) return false;
      r = XTan(x);
      return true;
    case FN_ARCSIN:
    case FN_ASIN:
      if (XFabs(x) > 1.0) return false;
      r = XAsin(x);
      return true;
    case FN_ARCCOS:
    case FN_ACOS:
      if (XFabs(x) > 1.0) return false;
      r = XAcos(x);
      return true;
    case FN_ARCTAN:
    case FN_ATAN: r = XAtan(x); return true;
    case FN_ROUND: r = std::round(x); return true;  // halves away from zero
    default: return false;
  }
}

bool bOperator(int32_t iKind, double x, double y, double& r) {
  switch (iKind) {
    case ExprCalc::TOK_PLUS: r = x + y; return true;
    case ExprCalc::TOK_MINUS: r = x - y; return true;
    case ExprCalc::TOK_TIMES:
      if (!bIsZero(x) && !bIsZero(y) && XLog10(XFabs(x)) + XLog10(XFabs(y)) > D_LOG_MAX) return false;
      r = x * y;
      return true;
    case ExprCalc::TOK_DIVIDE:
      if (bIsZero(y)) return false;
      r = x / y;
      return true;
    case ExprCalc::TOK_POWER:
      if (bIsZero(x) && bIsZero(y)) {
        r = 1.0;
        return true;
      }
      if (!bIsZero(x) && XLog10(XFabs(x)) * y > D_LOG_MAX) return false;
      if (bIsZero(x) && y < 0.0) return false;
      if (x < 0.0) {
        if (!bIsInteger(y)) return false;
        // An exponent within the tolerance of an integer is that integer: a
        // negative base has no other real powers.
        r = XPow(x, std::round(y));
        return true;
      }
      r = XPow(x, y);
      return true;
    case ExprCalc::TOK_LT: r = x < y ? 1.0 : 0.0; return true;
    case ExprCalc::TOK_GT: r = x > y ? 1.0 : 0.0; return true;
    case ExprCalc::TOK_LE: r = x <= y ? 1.0 : 0.0; return true;
    case ExprCalc::TOK_GE: r = x >= y ? 1.0 : 0.0; return true;
    case ExprCalc::TOK_EQ: r = x == y ? 1.0 : 0.0; return true;
    case ExprCalc::TOK_NE: r = x != y ? 1.0 : 0.0; return true;
    case ExprCalc::TOK_AND:
      if (!bIsTruthValue(x) || !bIsTruthValue(y)) return false;
      r = (x != 0.0 && y != 0.0) ? 1.0 : 0.0;
      return true;
    case ExprCalc::TOK_OR:
      if (!bIsTruthValue(x) || !bIsTruthValue(y)) return false;
      r = (x == 0.0 && y == 0.0) ? 0.0 : 1.0;
      return true;
    default: return false;
  }
}

bool bFactorial(double x, double& r) {
  if (!bIsInteger(x) || x < 0.0 || x >= 170.0) return false;
  // The nearest integer: a value within the tolerance below n is n.
  const long n = std::lround(x);
  double d = 1.0;
  for (long i = 2; i <= n; ++i) d *= static_cast<double>(i);
  r = d;
  return true;
}

}  // namespace

ExprCalc::ExprCalc() {
  std::memset(_aacName, 0, sizeof _aacName);
  std::memset(_adValue, 0, sizeof _adValue);
  _iVariables = 0;
  std::memset(_aiKind, 0, sizeof _aiKind);
  std::memset(_aiScannedKind, 0, sizeof _aiScannedKind);
  std::memset(_aiLength, 0, sizeof _aiLength);
  std::memset(_adTokenValue, 0, sizeof _adTokenValue);
  std::memset(_aiOffset, 0, sizeof _aiOffset);
  _iLast = -1;
  std::memset(_aacFunction, 0, sizeof _aacFunction);
  for (int i = 0; i < FN_COUNT; ++i) std::strcpy(_aacFunction[i], APC_FUNCTIONS[i]);
}

int ExprCalc::iVariableIndex(const char* pcName, size_t nLength) const {
  for (int i = 0; i < _iVariables; ++i)
    if (std::strlen(_aacName[i]) == nLength && std::strncmp(_aacName[i], pcName, nLength) == 0) return i;
  return -1;
}

XBOOL ExprCalc::AddVariable(const char* pcName, double dValue) {
  if (!pcName) return FALSE;
  const size_t nLength = strnlen(pcName, I_NAME_SIZE);
  if (nLength == 0 || nLength >= static_cast<size_t>(I_NAME_SIZE)) return FALSE;
  if (_iVariables >= I_MAX_VARIABLES) return FALSE;
  if (iVariableIndex(pcName, nLength) >= 0) return FALSE;
  std::memcpy(_aacName[_iVariables], pcName, nLength);
  _aacName[_iVariables][nLength] = 0;
  _adValue[_iVariables] = dValue;
  ++_iVariables;
  return TRUE;
}

void ExprCalc::SetVariable(const char* pcName, double dValue) {
  if (!pcName) return;
  const int i = iVariableIndex(pcName, std::strlen(pcName));
  if (i >= 0) _adValue[i] = dValue;
}

XBOOL ExprCalc::bGetVariable(const char* pcName, double& rdValue) const {
  if (!pcName) return FALSE;
  const int i = iVariableIndex(pcName, std::strlen(pcName));
  if (i < 0) return FALSE;
  rdValue = _adValue[i];
  return TRUE;
}

bool ExprCalc::bAddToken(int32_t iKind, int32_t iOffset, int32_t iLength, double dValue) {
  if (_iLast + 1 >= I_MAX_TOKENS) return false;
  ++_iLast;
  _aiKind[_iLast] = iKind;
  _aiScannedKind[_iLast] = iKind;
  _aiOffset[_iLast] = iOffset;
  _aiLength[_iLast] = iLength;
  _adTokenValue[_iLast] = dValue;
  return true;
}

bool ExprCalc::bScanPiece(const char* pcText, int iBegin, int iEnd) {
  const char* const pcEnd = pcText + iEnd;
  int i = iBegin;
  while (i < iEnd) {
    const char* const pc = pcText + i;
    int n = 0;
    int32_t iKind = 0;
    if (*pc == ' ') {
      while (i + n < iEnd && pc[n] == ' ') ++n;
      iKind = TOK_BLANK;
    } else if (*pc == '(') {
      n = 1;
      iKind = TOK_OPEN;
    } else if (*pc == ')') {
      n = 1;
      iKind = TOK_CLOSE;
    } else if (bIsDigit(*pc) || *pc == '.') {
      n = iNumberLength(pc, pcEnd);
      // A run of points without a digit is no number.
      if (n == 0 || n > I_MAX_NUMBER) return false;
      iKind = TOK_VALUE;
    } else {
      for (int iSlot = 0; iSlot < FN_COUNT && !iKind; ++iSlot) {
        if (iSlot == FN_TEN_POWER) continue;  // digits are always read as a number first
        const char* pcName = _aacFunction[iSlot];
        const int nName = static_cast<int>(std::strlen(pcName));
        if (nName == 0 || i + nName > iEnd) continue;
        int k = 0;
        while (k < nName && cUpperAscii(pc[k]) == pcName[k]) ++k;
        if (k == nName) {
          n = nName;
          iKind = TOK_FUNCTION + iSlot;
        }
      }
      if (!iKind) {
        for (int v = 0; v < _iVariables; ++v) {
          const int nName = static_cast<int>(std::strlen(_aacName[v]));
          if (nName > n && i + nName <= iEnd && std::strncmp(pc, _aacName[v], static_cast<size_t>(nName)) == 0) {
            n = nName;
            iKind = TOK_VARIABLE;
          }
        }
      }
      if (!iKind) {
        n = iEnd - i;
        iKind = TOK_UNKNOWN;
      }
    }
    if (!bAddToken(iKind, i, n, 0.0)) return false;
    i += n;
  }
  return true;
}

bool ExprCalc::bScan(const char* pcText) {
  _iLast = -1;
  int i = 0;
  if (pcText[0] == '+' || pcText[0] == '-') {
    if (!bAddToken(TOK_SIGN, 0, 1, pcText[0] == '-' ? -1.0 : 1.0)) return false;
    i = 1;
  }
  for (;;) {
    const int iBegin = i;
    int j = i;
    int32_t iKind = -1;
    int nOperator = 0;
    for (;; ++j) {
      const char c = pcText[j];
      if (c == 0) {
        iKind = TOK_END;
        break;
      }
      if (j - iBegin > I_MAX_PIECE) return false;
      // The sign of an exponent belongs to its number.
      if ((c == '+' || c == '-') && j - iBegin >= 2 && (pcText[j - 1] == 'e' || pcText[j - 1] == 'E') &&
          (bIsDigit(pcText[j - 2]) || pcText[j - 2] == '.'))
        continue;
      if (c == '=' && pcText[j + 1] != '=') {
        iKind = 0;  // a single '=' is no operator
        break;
      }
      for (const Operator& op : A_OPERATORS) {
        const size_t nLen = std::strlen(op.pc);
        if (std::strncmp(pcText + j, op.pc, nLen) == 0) {
          iKind = op.iKind;
          nOperator = static_cast<int>(nLen);
          break;
        }
      }
      if (iKind >= 0) break;
    }
    if (j - iBegin > I_MAX_PIECE) return false;
    if (!bScanPiece(pcText, iBegin, j)) return false;
    if (iKind == TOK_END) return true;
    // A single '=' would compare nothing: the text is refused.
    if (iKind == 0) return false;
    double dValue = 0.0;
    if (iKind == TOK_PLUS || iKind == TOK_MINUS) {
      int k = _iLast;
      while (k >= 0 && _aiKind[k] == TOK_BLANK) --k;
      if (k >= 0 && _aiKind[k] == TOK_OPEN) {
        dValue = iKind == TOK_MINUS ? -1.0 : 1.0;
        iKind = TOK_SIGN;
      }
    }
    if (!bAddToken(iKind, j, nOperator, dValue)) return false;
    i = j + nOperator;
  }
}

bool ExprCalc::bSyntaxOk() const {
  int32_t iPrev = -1;
  int iDepth = 0;
  for (int i = 0; i <= _iLast; ++i) {
    const int32_t k = _aiKind[i];
    if (k == TOK_BLANK) continue;
    if (k == TOK_UNKNOWN) return false;
    const bool bBinary = bIsBinary(k);
    if (iPrev < 0) {
      if (bBinary || k == TOK_CLOSE) return false;
    } else if (iPrev == TOK_SIGN) {
      if (bBinary || k == TOK_CLOSE) return false;
    } else if (iPrev == TOK_VALUE || iPrev == TOK_VARIABLE || bIsPi(iPrev) || iPrev == TOK_FACTORIAL) {
      // A value (PI and a factorial included) is followed by an operator or
      // a closing parenthesis only.
      if (!bBinary && k != TOK_CLOSE) return false;
    } else if (bIsFunction(iPrev)) {
      if (bBinary || k == TOK_CLOSE) return false;
    } else if (iPrev == TOK_OPEN) {
      if (bBinary || k == TOK_CLOSE) return false;
    } else if (iPrev == TOK_CLOSE) {
      if (k == TOK_VALUE || k == TOK_VARIABLE || bIsFunction(k) || k == TOK_OPEN) return false;
    } else if (bIsBinary(iPrev)) {
      if (bBinary || k == TOK_CLOSE) return false;
    }
    if (k == TOK_OPEN) ++iDepth;
    if (k == TOK_CLOSE && --iDepth < 0) return false;
    iPrev = k;
  }
  if (iPrev < 0) return false;
  if (bIsBinary(iPrev) && iPrev != TOK_FACTORIAL) return false;
  if (iPrev == TOK_OPEN || iPrev == TOK_SIGN) return false;
  if (bIsFunction(iPrev) && !bIsPi(iPrev)) return false;
  return iDepth == 0;
}

int ExprCalc::iResolveOperands(const char* pcText) {
  for (int i = 0; i <= _iLast; ++i) {
    if (_aiKind[i] == TOK_VARIABLE) {
      const int v = iVariableIndex(pcText + _aiOffset[i], static_cast<size_t>(_aiLength[i]));
      if (v < 0) return 2;
      _adTokenValue[i] = _adValue[v];
      _aiKind[i] = TOK_VALUE;
    } else if (_aiKind[i] == TOK_VALUE && _aiScannedKind[i] == TOK_VALUE) {
      char ac[I_MAX_NUMBER + 1];
      const size_t n = static_cast<size_t>(_aiLength[i]);
      std::memcpy(ac, pcText + _aiOffset[i], n);
      ac[n] = 0;
      char* pcStop = nullptr;
      const double d = strtod_l(ac, &pcStop, CLocale());
      if (pcStop != ac + n || !std::isfinite(d)) return 1;
      _adTokenValue[i] = d;
    }
  }
  return 0;
}

bool ExprCalc::bApplyFunctions(int iLo, int iHi) {
  // From the right, so that a function of a function takes the inner result.
  for (int i = iHi; i >= iLo; --i) {
    if (!bIsFunction(_aiKind[i])) continue;
    const int iSlot = _aiKind[i] - TOK_FUNCTION;
    double dSign = 1.0;
    int j = i - 1;
    while (j >= iLo && _aiKind[j] == TOK_BLANK) --j;
    if (j >= iLo && _aiKind[j] == TOK_SIGN) {
      dSign = _adTokenValue[j];
      _aiKind[j] = TOK_BLANK;
    }
    if (iSlot == FN_PI) {
      _aiKind[i] = TOK_VALUE;
      _adTokenValue[i] = dSign * dPI;
      continue;
    }
    double dArgSign = 1.0;
    int k = i + 1;
    while (k <= iHi && (_aiKind[k] == TOK_BLANK || _aiKind[k] == TOK_SIGN)) {
      if (_aiKind[k] == TOK_SIGN) {
        dArgSign *= _adTokenValue[k];
        _aiKind[k] = TOK_BLANK;
      }
      ++k;
    }
    if (k > iHi || _aiKind[k] != TOK_VALUE) return false;
    double r = 0.0;
    if (!bFunction(iSlot, dArgSign * _adTokenValue[k], r) || !std::isfinite(r)) return false;
    _adTokenValue[k] = dSign * r;
    _aiKind[i] = TOK_BLANK;
  }
  return true;
}

bool ExprCalc::bCombine(int i, int iLo, int iHi) {
  int j = i - 1;
  while (j >= iLo && _aiKind[j] == TOK_BLANK) --j;
  if (j < iLo || _aiKind[j] != TOK_VALUE) return false;
  double x = _adTokenValue[j];
  int s = j - 1;
  while (s >= iLo && _aiKind[s] == TOK_BLANK) --s;
  if (s >= iLo && _aiKind[s] == TOK_SIGN) {
    x *= _adTokenValue[s];
    _aiKind[s] = TOK_BLANK;
  }
  double r = 0.0;
  if (_aiKind[i] == TOK_FACTORIAL) {
    if (!bFactorial(x, r) || !std::isfinite(r)) return false;
    _adTokenValue[j] = r;
    _aiKind[i] = TOK_BLANK;
    return true;
  }
  double dSign = 1.0;
  int k = i + 1;
  while (k <= iHi && (_aiKind[k] == TOK_BLANK || _aiKind[k] == TOK_SIGN)) {
    if (_aiKind[k] == TOK_SIGN) {
      dSign *= _adTokenValue[k];
      _aiKind[k] = TOK_BLANK;
    }
    ++k;
  }
  if (k > iHi || _aiKind[k] != TOK_VALUE) return false;
  if (!bOperator(_aiKind[i], x, dSign * _adTokenValue[k], r) || !std::isfinite(r)) return false;
  _adTokenValue[k] = r;
  _aiKind[j] = TOK_BLANK;
  _aiKind[i] = TOK_BLANK;
  return true;
}

bool ExprCalc::bApplyOperators(int iLo, int iHi) {
  for (const auto& aiPass : AAI_PASSES)
    for (int i = iLo; i <= iHi; ++i)
      if (_aiKind[i] == aiPass[0] || _aiKind[i] == aiPass[1])
        if (!bCombine(i, iLo, iHi)) return false;
  return true;
}

int ExprCalc::iEvaluate(const char* pcText, double& rdResult) {
  if (!pcText || !*pcText) return 1;
  if (!bScan(pcText)) return 1;
  if (!bSyntaxOk()) return 1;
  const int iOperands = iResolveOperands(pcText);
  if (iOperands) return iOperands;

  // Innermost groups first: the last '(' and the first ')' after it.
  for (;;) {
    int iOpen = -1;
    for (int i = 0; i <= _iLast; ++i)
      if (_aiKind[i] == TOK_OPEN) iOpen = i;
    if (iOpen < 0) break;
    int iClose = iOpen + 1;
    while (iClose <= _iLast && _aiKind[iClose] != TOK_CLOSE) ++iClose;
    if (iClose > _iLast) return 1;
    if (!bApplyFunctions(iOpen + 1, iClose - 1) || !bApplyOperators(iOpen + 1, iClose - 1)) return 1;
    _aiKind[iOpen] = TOK_BLANK;
    _aiKind[iClose] = TOK_BLANK;
  }
  if (!bApplyFunctions(0, _iLast) || !bApplyOperators(0, _iLast)) return 1;

  double dSign = 1.0;
  for (int i = 0; i <= _iLast; ++i) {
    if (_aiKind[i] == TOK_SIGN) dSign *= _adTokenValue[i];
    if (_aiKind[i] == TOK_VALUE) {
      rdResult = dSign * _adTokenValue[i];
      return 0;
    }
  }
  return 1;
}
