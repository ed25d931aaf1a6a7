// A compact regular-expression compiler and backtracking matcher on
// zero-terminated strings.
//
// Syntax: branches separated by '|'; a term is an atom optionally followed
// by '*', '+' or '?'; atoms are '(' expression ')' (groups 1 to 9, numbered
// by their opening parenthesis), '.', '^' (start of the text), '$' (end of the
// text), a set "[...]" or "[^...]" (']' or '-' first is a member, "a-z" a
// range by character code, '-' last a member), '\' with any character (that
// character), or a plain character. Characters compare exactly by byte.
//
// RegexCompile gives one block of the program heap that the caller releases
// with MemFree; null when the pattern cannot be compiled. RegexMatch finds the
// leftmost match and stores where it and its groups lie in the program.
// Neither reports anything. A compiled program must not be used by two
// matches at once (the positions are stored in it).
#pragma once

#include <cstdint>

// Number of match positions: the whole match and groups 1 to 9.
inline constexpr int32_t I_REGEX_GROUPS = 10;

struct RegexProgram {
  const char* apcStart[I_REGEX_GROUPS];  // start of the match and of each group; null: no part
  const char* apcEnd[I_REGEX_GROUPS];    // one past the end
  char cFirst;                           // when not 0, every match begins with it
  char cAnchored;                        // 1: every match begins at the start of the text
  const char* pcMust;                    // a literal every match contains, or null
  int32_t iMustLength;
  uint8_t abProgram[1];                  // 0x9C, then the nodes
};

// A new program, or null for a null or invalid pattern or when memory is
// exhausted.
RegexProgram* RegexCompile(const char* pcPattern);
// 1 when the text contains a match, else 0 (also for a null program or text
// and a block that holds no program).
int32_t RegexMatch(RegexProgram* pProgram, const char* pcText);
