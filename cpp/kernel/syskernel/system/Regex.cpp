#include "kernel/syskernel/system/Regex.h"

#include <cstddef>
#include <cstring>

#include "platform/heap/HeapKeeper.h"

// The node program: each node is an opcode byte, a 16-bit offset (high byte
// first) from the node to the next node (0: none; a BACK node counts
// backwards), then its operand. Literal and set operands are zero-terminated
// texts; BRANCH, STAR and PLUS are followed by the nodes they apply to.

namespace {

enum : uint8_t {
  END = 0,       // end of the program: success
  BOL = 1,       // start of the text
  EOL = 2,       // end of the text
  ANY = 3,       // any one character
  ANYOF = 4,     // one character of the set
  ANYBUT = 5,    // one character not in the set
  BRANCH = 6,    // try the operand; on failure the next alternative
  BACK = 7,      // no operation; the next offset points backwards
  EXACTLY = 8,   // literal run
  NOTHING = 9,   // empty match
  STAR = 10,     // zero or more of the single-character operand node, greedy
  PLUS = 11,     // one or more of the single-character operand node, greedy
  OPEN = 20,     // OPEN + n: start of group n (1..9)
  CLOSE = 30,    // CLOSE + n: end of group n
};

constexpr uint8_t MAGIC = 0x9C;
constexpr long L_MAX_PROGRAM = 32767;

// Properties of a compiled term.
enum : int { WORST = 0, HASWIDTH = 1, SIMPLE = 2, SPSTART = 4 };

constexpr const char* PC_META = "^$.[()|?+*\\";

bool bIsMult(char c) { return c == '*' || c == '+' || c == '?'; }

uint8_t Op(const uint8_t* p) { return p[0]; }
int NextOffset(const uint8_t* p) { return (p[1] << 8) | p[2]; }
uint8_t* Operand(uint8_t* p) { return p + 3; }
const uint8_t* Operand(const uint8_t* p) { return p + 3; }
const char* OperandText(const uint8_t* p) { return reinterpret_cast<const char*>(p + 3); }

// ---------------------------------------------------------------- compiling

class Compiler {
 public:
  explicit Compiler(const char* pcPattern) : _pcParse(pcPattern) {}

  // First pass: counts the size of the node program; false on a syntax error.
  bool bSize(long& rlSize) {
    _pbCode = &_bDummy;
    _lSize = 0;
    Emit(MAGIC);
    int iFlags = 0;
    if (!pReg(false, iFlags)) return false;
    rlSize = _lSize;
    return true;
  }

  // Second pass: emits into pbProgram (rlSize bytes). Gives the flags of the
  // whole expression.
  bool bEmit(uint8_t* pbProgram, int& riFlags) {
    _pbCode = pbProgram;
    _iParens = 1;
    Emit(MAGIC);
    return pReg(false, riFlags) != nullptr;
  }

  void Restart(const char* pcPattern) { _pcParse = pcPattern; }

  static const uint8_t* pNext(const uint8_t* p) {
    const int iOffset = NextOffset(p);
    if (iOffset == 0) return nullptr;
    return Op(p) == BACK ? p - iOffset : p + iOffset;
  }

 private:
  const char* _pcParse;
  int _iParens = 1;
  uint8_t* _pbCode = nullptr;
  long _lSize = 0;
  uint8_t _bDummy = 0;  // the node of the sizing pass

  bool bSizing() const { return _pbCode == &_bDummy; }

  uint8_t* pNextMutable(uint8_t* p) const {
    if (p == &_bDummy) return nullptr;
    return const_cast<uint8_t*>(pNext(p));
  }

  uint8_t* pNode(uint8_t bOp) {
    uint8_t* pRet = _pbCode;
    if (bSizing()) {
      _lSize += 3;
      return pRet;
    }
    *_pbCode++ = bOp;
    *_pbCode++ = 0;
    *_pbCode++ = 0;
    return pRet;
  }

  void Emit(uint8_t b) {
    if (bSizing()) {
      ++_lSize;
      return;
    }
    *_pbCode++ = b;
  }

  // Inserts a node before pOperand, moving the nodes from there on.
  void Insert(uint8_t bOp, uint8_t* pOperand) {
    if (bSizing()) {
      _lSize += 3;
      return;
    }
    uint8_t* pSrc = _pbCode;
    _pbCode += 3;
    uint8_t* pDst = _pbCode;
    while (pSrc > pOperand) *--pDst = *--pSrc;
    pOperand[0] = bOp;
    pOperand[1] = 0;
    pOperand[2] = 0;
  }

  // Sets the next pointer of the last node of the chain at p to pVal.
  void Tail(uint8_t* p, uint8_t* pVal) {
    if (p == &_bDummy) return;
    uint8_t* pScan = p;
    for (;;) {
      uint8_t* pTemp = pNextMutable(pScan);
      if (!pTemp) break;
      pScan = pTemp;
    }
    const ptrdiff_t lOffset = Op(pScan) == BACK ? pScan - pVal : pVal - pScan;
    pScan[1] = static_cast<uint8_t>((lOffset >> 8) & 0xFF);
    pScan[2] = static_cast<uint8_t>(lOffset & 0xFF);
  }

  // Tail on the operand of a BRANCH node.
  void OpTail(uint8_t* p, uint8_t* pVal) {
    if (!p || p == &_bDummy || Op(p) != BRANCH) return;
    Tail(Operand(p), pVal);
  }

  // An expression: branches separated by '|', in a group when bParen.
  uint8_t* pReg(bool bParen, int& riFlags) {
    riFlags = HASWIDTH;
    uint8_t* pRet = nullptr;
    int iParen = 0;
    if (bParen) {
      if (_iParens >= I_REGEX_GROUPS) return nullptr;  // a tenth group
      iParen = _iParens++;
      pRet = pNode(static_cast<uint8_t>(OPEN + iParen));
    }
    int iFlags = 0;
    uint8_t* pBr = pBranch(iFlags);
    if (!pBr) return nullptr;
    if (pRet) Tail(pRet, pBr);
    else pRet = pBr;
    if (!(iFlags & HASWIDTH)) riFlags &= ~HASWIDTH;
    riFlags |= iFlags & SPSTART;
    while (*_pcParse == '|') {
      ++_pcParse;
      pBr = pBranch(iFlags);
      if (!pBr) return nullptr;
      Tail(pRet, pBr);
      if (!(iFlags & HASWIDTH)) riFlags &= ~HASWIDTH;
      riFlags |= iFlags & SPSTART;
    }
    uint8_t* pEnder = pNode(bParen ? static_cast<uint8_t>(CLOSE + iParen) : static_cast<uint8_t>(END));
    Tail(pRet, pEnder);
    for (uint8_t* pBranchNode = pRet; pBranchNode; pBranchNode = pNextMutable(pBranchNode)) OpTail(pBranchNode, pEnder);
    if (bParen) {
      if (*_pcParse++ != ')') return nullptr;  // unmatched '('
    } else if (*_pcParse != '\0') {
      return nullptr;  // unmatched ')' or characters left over
    }
    return pRet;
  }

  // One alternative: terms in sequence; the empty branch matches the empty text.
  uint8_t* pBranch(int& riFlags) {
    riFlags = WORST;
    uint8_t* pRet = pNode(BRANCH);
    uint8_t* pChain = nullptr;
    while (*_pcParse != '\0' && *_pcParse != '|' && *_pcParse != ')') {
      int iFlags = 0;
      uint8_t* pLatest = pTerm(iFlags);
      if (!pLatest) return nullptr;
      riFlags |= iFlags & HASWIDTH;
      if (!pChain) riFlags |= iFlags & SPSTART;
      else Tail(pChain, pLatest);
      pChain = pLatest;
    }
    if (!pChain) pNode(NOTHING);
    return pRet;
  }

  // An atom with an optional '*', '+' or '?'.
  uint8_t* pTerm(int& riFlags) {
    int iFlags = 0;
    uint8_t* pRet = pAtom(iFlags);
    if (!pRet) return nullptr;
    const char cOp = *_pcParse;
    if (!bIsMult(cOp)) {
      riFlags = iFlags;
      return pRet;
    }
    if (!(iFlags & HASWIDTH) && cOp != '?') return nullptr;  // '*' or '+' of something that can be empty
    riFlags = cOp != '+' ? (WORST | SPSTART) : (WORST | HASWIDTH);
    if (cOp == '*' && (iFlags & SIMPLE)) {
      Insert(STAR, pRet);
    } else if (cOp == '*') {
      // x* becomes (x&|): a loop of alternatives and a back-link.
      Insert(BRANCH, pRet);
      OpTail(pRet, pNode(BACK));
      OpTail(pRet, pRet);
      Tail(pRet, pNode(BRANCH));
      Tail(pRet, pNode(NOTHING));
    } else if (cOp == '+' && (iFlags & SIMPLE)) {
      Insert(PLUS, pRet);
    } else if (cOp == '+') {
      // x+ becomes x(&|).
      uint8_t* pNextNode = pNode(BRANCH);
      Tail(pRet, pNextNode);
      Tail(pNode(BACK), pRet);
      Tail(pNextNode, pNode(BRANCH));
      Tail(pRet, pNode(NOTHING));
    } else {
      // x? becomes (x|).
      Insert(BRANCH, pRet);
      Tail(pRet, pNode(BRANCH));
      uint8_t* pNothing = pNode(NOTHING);
      Tail(pRet, pNothing);
      OpTail(pRet, pNothing);
    }
    ++_pcParse;
    if (bIsMult(*_pcParse)) return nullptr;  // a repeat directly after another
    return pRet;
  }

  uint8_t* pAtom(int& riFlags) {
    riFlags = WORST;
    uint8_t* pRet = nullptr;
    const char c = *_pcParse++;
    switch (c) {
      case '^':
        pRet = pNode(BOL);
        break;
      case '$':
        pRet = pNode(EOL);
        break;
      case '.':
        pRet = pNode(ANY);
        riFlags |= HASWIDTH | SIMPLE;
        break;
      case '[': {
        if (*_pcParse == '^') {
          pRet = pNode(ANYBUT);
          ++_pcParse;
        } else {
          pRet = pNode(ANYOF);
        }
        if (*_pcParse == ']' || *_pcParse == '-') Emit(static_cast<uint8_t>(*_pcParse++));
        while (*_pcParse != '\0' && *_pcParse != ']') {
          if (*_pcParse == '-') {
            ++_pcParse;
            if (*_pcParse == ']' || *_pcParse == '\0') {
              Emit('-');
            } else {
              int iClass = static_cast<unsigned char>(_pcParse[-2]) + 1;
              const int iClassEnd = static_cast<unsigned char>(*_pcParse);
              if (iClass > iClassEnd + 1) return nullptr;  // the end lies before the start
              for (; iClass <= iClassEnd; ++iClass) Emit(static_cast<uint8_t>(iClass));
              ++_pcParse;
            }
          } else {
            Emit(static_cast<uint8_t>(*_pcParse++));
          }
        }
        Emit(0);
        if (*_pcParse != ']') return nullptr;  // no closing ']'
        ++_pcParse;
        riFlags |= HASWIDTH | SIMPLE;
        break;
      }
      case '(': {
        int iFlags = 0;
        pRet = pReg(true, iFlags);
        if (!pRet) return nullptr;
        riFlags |= iFlags & (HASWIDTH | SPSTART);
        break;
      }
      case '\0':
      case '|':
      case ')':
        return nullptr;  // caught by the callers; an unmatched ')' ends here
      case '?':
      case '+':
      case '*':
        return nullptr;  // a repeat of nothing
      case '\\':
        if (*_pcParse == '\0') return nullptr;  // trailing backslash
        pRet = pNode(EXACTLY);
        Emit(static_cast<uint8_t>(*_pcParse++));
        Emit(0);
        riFlags |= HASWIDTH | SIMPLE;
        break;
      default: {
        --_pcParse;
        size_t wLen = std::strcspn(_pcParse, PC_META);
        const char cEnder = _pcParse[wLen];
        // A repeat applies to the last character of a run only.
        if (wLen > 1 && bIsMult(cEnder)) --wLen;
        riFlags |= HASWIDTH;
        if (wLen == 1) riFlags |= SIMPLE;
        pRet = pNode(EXACTLY);
        for (; wLen > 0; --wLen) Emit(static_cast<uint8_t>(*_pcParse++));
        Emit(0);
        break;
      }
    }
    return pRet;
  }
};

// ---------------------------------------------------------------- matching

// Deepest nesting of the backtracking before a try gives up (keeps the
// stack bounded on long texts).
constexpr int I_MAX_DEPTH = 10000;

class Matcher {
 public:
  Matcher(RegexProgram* pProgram, const char* pcText) : _pProgram(pProgram), _pcBol(pcText) {}

  bool bTry(const char* pcAt) {
    _pcInput = pcAt;
    for (int32_t i = 0; i < I_REGEX_GROUPS; ++i) {
      _pProgram->apcStart[i] = nullptr;
      _pProgram->apcEnd[i] = nullptr;
    }
    _iDepth = 0;
    if (bMatch(_pProgram->abProgram + 1)) {
      _pProgram->apcStart[0] = pcAt;
      _pProgram->apcEnd[0] = _pcInput;
      return true;
    }
    return false;
  }

  bool bAborted() const { return _bAborted; }

 private:
  RegexProgram* _pProgram;
  const char* _pcBol;
  const char* _pcInput = nullptr;
  int _iDepth = 0;
  bool _bAborted = false;

  struct Depth {
    explicit Depth(Matcher& r) : rM(r) { ++rM._iDepth; }
    ~Depth() { --rM._iDepth; }
    Matcher& rM;
  };

  // Characters the single-character node at p matches from the input on.
  int iRepeat(const uint8_t* p) {
    const char* pcScan = _pcInput;
    const char* pcOperand = OperandText(p);
    int iCount = 0;
    switch (Op(p)) {
      case ANY:
        iCount = static_cast<int>(std::strlen(pcScan));
        pcScan += iCount;
        break;
      case EXACTLY:
        while (*pcOperand == *pcScan && *pcScan) {
          ++iCount;
          ++pcScan;
        }
        break;
      case ANYOF:
        while (*pcScan && std::strchr(pcOperand, *pcScan)) {
          ++iCount;
          ++pcScan;
        }
        break;
      case ANYBUT:
        while (*pcScan && !std::strchr(pcOperand, *pcScan)) {
          ++iCount;
          ++pcScan;
        }
        break;
      default:
        return 0;
    }
    _pcInput = pcScan;
    return iCount;
  }

  bool bMatch(const uint8_t* pScan) {
    if (_bAborted) return false;
    Depth depth(*this);
    if (_iDepth > I_MAX_DEPTH) {
      _bAborted = true;
      return false;
    }
    while (pScan) {
      const uint8_t* pNextNode = Compiler::pNext(pScan);
      const uint8_t bOp = Op(pScan);
      switch (bOp) {
        case BOL:
          if (_pcInput != _pcBol) return false;
          break;
        case EOL:
          if (*_pcInput != '\0') return false;
          break;
        case ANY:
          if (*_pcInput == '\0') return false;
          ++_pcInput;
          break;
        case EXACTLY: {
          const char* pcOperand = OperandText(pScan);
          if (*pcOperand != *_pcInput) return false;
          const size_t wLen = std::strlen(pcOperand);
          if (wLen > 1 && std::strncmp(pcOperand, _pcInput, wLen) != 0) return false;
          _pcInput += wLen;
          break;
        }
        case ANYOF:
          if (*_pcInput == '\0' || !std::strchr(OperandText(pScan), *_pcInput)) return false;
          ++_pcInput;
          break;
        case ANYBUT:
          if (*_pcInput == '\0' || std::strchr(OperandText(pScan), *_pcInput)) return false;
          ++_pcInput;
          break;
        case NOTHING:
        case BACK:
          break;
        case BRANCH:
          if (!pNextNode || Op(pNextNode) != BRANCH) {
            pNextNode = Operand(pScan);  // only one choice: no need to come back
          } else {
            do {
              const char* pcSave = _pcInput;
              if (bMatch(Operand(pScan))) return true;
              if (_bAborted) return false;
              _pcInput = pcSave;
              pScan = Compiler::pNext(pScan);
            } while (pScan && Op(pScan) == BRANCH);
            return false;
          }
          break;
        case STAR:
        case PLUS: {
          // Take as many as possible, then give back one at a time; when a
          // literal follows, only where its first character follows.
          const char cNext = pNextNode && Op(pNextNode) == EXACTLY ? *OperandText(pNextNode) : '\0';
          const int iMin = bOp == STAR ? 0 : 1;
          const char* pcSave = _pcInput;
          int iCount = iRepeat(Operand(pScan));
          while (iCount >= iMin) {
            if (cNext == '\0' || *_pcInput == cNext) {
              if (bMatch(pNextNode)) return true;
              if (_bAborted) return false;
            }
            --iCount;
            _pcInput = pcSave + iCount;
          }
          return false;
        }
        case END:
          return true;
        default:
          if (bOp > OPEN && bOp < OPEN + I_REGEX_GROUPS) {
            const int iNo = bOp - OPEN;
            const char* pcSave = _pcInput;
            if (!bMatch(pNextNode)) return false;
            // Set on the way back, only when not yet set: the last
            // iteration of a repetition wins.
            if (!_pProgram->apcStart[iNo]) _pProgram->apcStart[iNo] = pcSave;
            return true;
          }
          if (bOp > CLOSE && bOp < CLOSE + I_REGEX_GROUPS) {
            const int iNo = bOp - CLOSE;
            const char* pcSave = _pcInput;
            if (!bMatch(pNextNode)) return false;
            if (!_pProgram->apcEnd[iNo]) _pProgram->apcEnd[iNo] = pcSave;
            return true;
          }
          return false;  // not a program of ours
      }
      pScan = pNextNode;
    }
    return false;
  }
};

}  // namespace

RegexProgram* RegexCompile(const char* pcPattern) {
  if (!pcPattern) return nullptr;
  Compiler compiler(pcPattern);
  long lSize = 0;
  if (!compiler.bSize(lSize)) return nullptr;
  if (lSize >= L_MAX_PROGRAM) return nullptr;

  const size_t wBlock = offsetof(RegexProgram, abProgram) + static_cast<size_t>(lSize);
  RegexProgram* pProgram = static_cast<RegexProgram*>(MemMalloc(wBlock));
  if (!pProgram) return nullptr;
  std::memset(pProgram, 0, wBlock);

  compiler.Restart(pcPattern);
  int iFlags = 0;
  if (!compiler.bEmit(pProgram->abProgram, iFlags)) {
    MemFree(pProgram);
    return nullptr;
  }

  // Hints: with one top-level branch, a literal first node gives the first
  // character and '^' the anchor; when the branch starts with a term that
  // can be empty, its longest literal (the last among equals) is required.
  const uint8_t* pScan = pProgram->abProgram + 1;  // the first BRANCH
  const uint8_t* pAfter = Compiler::pNext(pScan);
  if (pAfter && Op(pAfter) == END) {
    pScan = Operand(pScan);
    if (Op(pScan) == EXACTLY) pProgram->cFirst = *OperandText(pScan);
    else if (Op(pScan) == BOL) pProgram->cAnchored = 1;
    if (iFlags & SPSTART) {
      const char* pcLongest = nullptr;
      size_t wLen = 0;
      for (; pScan; pScan = Compiler::pNext(pScan)) {
        if (Op(pScan) == EXACTLY && std::strlen(OperandText(pScan)) >= wLen) {
          pcLongest = OperandText(pScan);
          wLen = std::strlen(pcLongest);
        }
      }
      pProgram->pcMust = pcLongest;
      pProgram->iMustLength = static_cast<int32_t>(wLen);
    }
  }
  return pProgram;
}

int32_t RegexMatch(RegexProgram* pProgram, const char* pcText) {
  if (!pProgram || !pcText || pProgram->abProgram[0] != MAGIC) return 0;
  if (pProgram->pcMust && !std::strstr(pcText, pProgram->pcMust)) return 0;

  Matcher matcher(pProgram, pcText);
  if (pProgram->cAnchored) return matcher.bTry(pcText) ? 1 : 0;
  if (pProgram->cFirst != '\0') {
    for (const char* pc = std::strchr(pcText, pProgram->cFirst); pc; pc = std::strchr(pc + 1, pProgram->cFirst)) {
      if (matcher.bTry(pc)) return 1;
      if (matcher.bAborted()) return 0;
    }
    return 0;
  }
  const char* pc = pcText;
  do {
    if (matcher.bTry(pc)) return 1;
    if (matcher.bAborted()) return 0;
  } while (*pc++ != '\0');
  return 0;
}
