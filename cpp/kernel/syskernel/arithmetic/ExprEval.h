// ExprCalc: evaluates a one-line arithmetic and logical expression to a
// double. It knows numbers, registered variables (case-sensitive names),
// function names (case-insensitive, among them the constant PI), fourteen
// binary operators in eight precedence levels, the postfix factorial, unary
// signs and parentheses. A sign binds tighter than any operator ("-2^2" is
// 4) and chains are evaluated from the left ("2^3^2" is 64). Angles of the
// trigonometric functions are radians.
//
// Everything lives in fixed tables inside the object; an evaluation
// allocates nothing. Input beyond the tables (a full variable table, a name
// of more than 31 characters, more than 300 tokens, more than 199 characters
// between two operators, a number of more than 50 characters) is refused.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/syskernel/system/XTypes.h"

class ExprCalc {
 public:
  static constexpr int I_MAX_VARIABLES = 500;
  static constexpr int I_NAME_SIZE = 32;  // a name of up to 31 characters and its zero
  static constexpr int I_MAX_TOKENS = 300;
  static constexpr int I_FUNCTION_SLOTS = 25;
  static constexpr int I_FUNCTION_NAME_SIZE = 11;
  static constexpr int I_MAX_PIECE = 199;   // characters between two operators
  static constexpr int I_MAX_NUMBER = 50;   // characters of one number

  // Token kinds.
  enum : int32_t {
    TOK_PLUS = 1,
    TOK_MINUS = 2,
    TOK_DIVIDE = 3,
    TOK_TIMES = 4,
    TOK_POWER = 5,  // "^" or "**"
    TOK_AND = 6,
    TOK_OR = 7,
    TOK_LE = 8,
    TOK_LT = 9,
    TOK_GE = 10,
    TOK_GT = 11,
    TOK_EQ = 12,
    TOK_NE = 13,
    TOK_FACTORIAL = 14,
    TOK_END = 15,
    TOK_SIGN = 18,      // value +1 or −1
    TOK_VARIABLE = 21,
    TOK_VALUE = 23,
    TOK_OPEN = 24,
    TOK_CLOSE = 25,
    TOK_BLANK = 26,     // blank or consumed
    TOK_UNKNOWN = 30,   // unrecognised word
    TOK_FUNCTION = 32,  // + slot of the function table
  };

  // Empty variable table, the function table filled.
  ExprCalc();

  // Registers a variable. Refused (FALSE) for a missing or empty name, a
  // name of more than 31 characters, a name already registered (the first
  // one stays in force) or a full table.
  XBOOL AddVariable(const char* pcName, double dValue);
  // Gives the variable of exactly that name the new value; nothing happens
  // when there is none.
  void SetVariable(const char* pcName, double dValue);
  XBOOL bGetVariable(const char* pcName, double& rdValue) const;

  // Evaluates a zero-terminated text: 0 with the result; 1 for an empty or
  // badly formed text, a text beyond the tables, or an operation outside its
  // domain; 2 for a variable that cannot be resolved. On failure the result
  // is not set.
  int iEvaluate(const char* pcText, double& rdResult);

 private:
  char _aacName[I_MAX_VARIABLES][I_NAME_SIZE];
  double _adValue[I_MAX_VARIABLES];
  int32_t _iVariables;
  int32_t _aiKind[I_MAX_TOKENS];
  int32_t _aiScannedKind[I_MAX_TOKENS];
  int32_t _aiLength[I_MAX_TOKENS];
  double _adTokenValue[I_MAX_TOKENS];
  int32_t _aiOffset[I_MAX_TOKENS];  // where the token's text begins
  int32_t _iLast;                    // index of the last token; −1 before scanning
  char _aacFunction[I_FUNCTION_SLOTS][I_FUNCTION_NAME_SIZE];

  int iVariableIndex(const char* pcName, size_t nLength) const;
  bool bAddToken(int32_t iKind, int32_t iOffset, int32_t iLength, double dValue);
  bool bScan(const char* pcText);
  bool bScanPiece(const char* pcText, int iBegin, int iEnd);
  bool bSyntaxOk() const;
  int iResolveOperands(const char* pcText);
  bool bApplyFunctions(int iLo, int iHi);
  bool bApplyOperators(int iLo, int iHi);
  bool bCombine(int iOperator, int iLo, int iHi);
};
