// The word-run code of a page difference.
//
// A difference (the exclusive or of a page before and after a transaction) is
// read as 2048 16-bit little-endian words and coded as groups: a mask word,
// then up to 15 entries. Bit i of the mask says whether entry i is a value
// (1) or a count (0). A count c >= 2 applies to the value entry right after
// it; a value without a count stands once. Count 0 ends the code. Every group
// but the one that holds the end marker is complete (16 words).
#pragma once

#include <cstdint>

namespace transaction {

inline constexpr uint32_t kPageWords = 2048;
// The longest code: 2048 single values (137 groups) and the end marker.
inline constexpr uint32_t kMaxCodeWords = 2200;

// Codes the difference of one page (4096 bytes) into pOut (room for
// kMaxCodeWords words). Answers the length of the code in bytes.
uint32_t EncodeWordRun(const void* pDifference, uint16_t* pOut);

// Combines the difference coded in pCode (nBytes bytes) into the page by
// exclusive or. Never writes beyond the page, whatever the code holds.
void ApplyWordRun(const uint16_t* pCode, uint32_t nBytes, void* pPage);

}  // namespace transaction
