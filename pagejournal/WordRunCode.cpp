#include "pagejournal/WordRunCode.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace transaction {

static_assert(std::endian::native == std::endian::little,
              "page differences are coded as little-endian words");

namespace {
constexpr int kEntriesPerGroup = 15;
constexpr uint32_t kMaxRun = 65535;
}  // namespace

uint32_t EncodeWordRun(const void* pDifference, uint16_t* pOut) {
  uint16_t anWords[kPageWords];
  std::memcpy(anWords, pDifference, sizeof anWords);

  uint32_t nOut = 0;
  uint32_t nMaskAt = nOut++;  // the mask word of the group being filled
  uint16_t nMask = 0;
  int iEntry = 0;
  uint32_t i = 0;
  for (;;) {
    const uint32_t nLeft = kPageWords - i;
    if (nLeft == 0) {
      pOut[nOut++] = 0;  // end marker (a count entry, mask bit clear)
      pOut[nMaskAt] = nMask;
      return nOut * 2;
    }
    uint32_t nRun = 1;
    if (iEntry <= kEntriesPerGroup - 2) {
      const uint32_t nLimit = std::min(kMaxRun, nLeft);
      while (nRun < nLimit && anWords[i + nRun] == anWords[i]) ++nRun;
    }
    if (nRun >= 2) {
      pOut[nOut++] = static_cast<uint16_t>(nRun);
      ++iEntry;
    }
    nMask = static_cast<uint16_t>(nMask | (1u << iEntry));
    pOut[nOut++] = anWords[i];
    ++iEntry;
    i += nRun;
    if (iEntry >= kEntriesPerGroup) {
      pOut[nMaskAt] = nMask;
      nMaskAt = nOut++;
      nMask = 0;
      iEntry = 0;
    }
  }
}

void ApplyWordRun(const uint16_t* pCode, uint32_t nBytes, void* pPage) {
  auto* pbPage = static_cast<unsigned char*>(pPage);
  const uint32_t nCodeWords = nBytes / 2;
  uint32_t nAt = 0;
  uint32_t nWord = 0;
  while (nAt < nCodeWords) {
    const uint16_t nMask = pCode[nAt++];
    uint32_t nCount = 1;
    for (int iEntry = 0; iEntry < kEntriesPerGroup; ++iEntry) {
      if (nAt >= nCodeWords) return;
      const uint16_t nEntry = pCode[nAt++];
      if (!(nMask & (1u << iEntry))) {
        if (nEntry == 0) return;  // end marker
        nCount = nEntry;
        continue;
      }
      const uint32_t nEnd = std::min(kPageWords, nWord + nCount);
      if (nEntry != 0) {
        for (uint32_t w = nWord; w < nEnd; ++w) {
          uint16_t n;
          std::memcpy(&n, pbPage + 2 * w, 2);
          n ^= nEntry;
          std::memcpy(pbPage + 2 * w, &n, 2);
        }
      }
      nWord = nEnd;
      nCount = 1;
    }
    if (nWord >= kPageWords) return;
  }
}

}  // namespace transaction
