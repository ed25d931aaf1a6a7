// The directory of a compound file holds, for every storage, a binary search
// tree of its children (the siblings), ordered by NameCompare. A reader finds
// a name by walking that tree, so a list-shaped tree makes every look-up
// linear in the number of children. BalanceDirectoryTree rewrites the sibling
// trees of a file in place as balanced red-black trees: a storage of n
// elements is then searched in at most about log2(n) + 1 steps.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/storage/CompoundFile.h"

namespace platform::storage {

// Rewrites the sibling trees of the compound file open for reading and
// writing at the descriptor. STG_E_DOCFILECORRUPT when the file's sector
// chains or directory cannot be followed (nothing is written then); a failed
// read or write gives its result code.
StgResult BalanceDirectoryTree(int fd);

// One entry of a compound file's directory, as far as the sibling trees go.
struct DirectoryEntry {
  std::u16string sName;
  uint8_t bType = 0;   // 0 unused, 1 storage, 2 stream, 5 root
  uint8_t bColor = 0;  // 0 red, 1 black
  uint32_t w4Left = 0, w4Right = 0, w4Child = 0;
};
inline constexpr uint32_t DIRECTORY_NONE = 0xFFFFFFFFu;

// The directory entries of the compound file open at the descriptor.
StgResult ReadDirectory(int fd, std::vector<DirectoryEntry>& raEntries);

}  // namespace platform::storage
