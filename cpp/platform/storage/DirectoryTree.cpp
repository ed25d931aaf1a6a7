#include "platform/storage/DirectoryTree.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/storage/NameCase.h"

namespace platform::storage {

namespace {

constexpr uint32_t END_OF_CHAIN = 0xFFFFFFFEu;
constexpr size_t HEADER_BYTES = 512;
constexpr size_t HEADER_DIFAT_ENTRIES = 109;
constexpr size_t ENTRY_BYTES = 128;
constexpr unsigned char SIGNATURE[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Offsets in the header and in a directory entry.
constexpr size_t HDR_SECTOR_SHIFT = 0x1E;
constexpr size_t HDR_FAT_SECTORS = 0x2C;
constexpr size_t HDR_FIRST_DIR = 0x30;
constexpr size_t HDR_FIRST_DIFAT = 0x44;
constexpr size_t HDR_DIFAT = 0x4C;
constexpr size_t ENT_NAME_BYTES = 0x40;
constexpr size_t ENT_TYPE = 0x42;
constexpr size_t ENT_COLOR = 0x43;
constexpr size_t ENT_LEFT = 0x44;
constexpr size_t ENT_RIGHT = 0x48;
constexpr size_t ENT_CHILD = 0x4C;

constexpr uint8_t TYPE_STORAGE = 1;
constexpr uint8_t TYPE_STREAM = 2;
constexpr uint8_t TYPE_ROOT = 5;
constexpr uint8_t COLOR_RED = 0;
constexpr uint8_t COLOR_BLACK = 1;

uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
void PutLe32(unsigned char* p, uint32_t w) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(w >> (8 * i));
}

StgResult ReadAt(int fd, void* p, size_t n, uint64_t w8Offset) {
  auto* pb = static_cast<unsigned char*>(p);
  while (n > 0) {
    const ssize_t k = pread(fd, pb, n, static_cast<off_t>(w8Offset));
    if (k < 0) {
      if (errno == EINTR) continue;
      return STG_E_READFAULT;
    }
    if (k == 0) return STG_E_DOCFILECORRUPT;
    pb += k;
    n -= static_cast<size_t>(k);
    w8Offset += static_cast<uint64_t>(k);
  }
  return STG_OK;
}

StgResult WriteAt(int fd, const void* p, size_t n, uint64_t w8Offset) {
  const auto* pb = static_cast<const unsigned char*>(p);
  while (n > 0) {
    const ssize_t k = pwrite(fd, pb, n, static_cast<off_t>(w8Offset));
    if (k < 0) {
      if (errno == EINTR) continue;
      return errno == ENOSPC || errno == EDQUOT ? STG_E_MEDIUMFULL : STG_E_WRITEFAULT;
    }
    pb += k;
    n -= static_cast<size_t>(k);
    w8Offset += static_cast<uint64_t>(k);
  }
  return STG_OK;
}

// The directory of a file: its sectors and their bytes.
struct Directory {
  uint32_t w4SectorBytes = 0;
  std::vector<uint32_t> aSectors;
  std::vector<unsigned char> abBytes;

  size_t nEntries() const { return abBytes.size() / ENTRY_BYTES; }
  unsigned char* pEntry(size_t i) { return abBytes.data() + i * ENTRY_BYTES; }
  uint64_t w8OffsetOf(uint32_t w4Sector) const { return (uint64_t{w4Sector} + 1) * w4SectorBytes; }
};

StgResult Load(int fd, Directory& rDir) {
  struct stat st;
  if (fstat(fd, &st) != 0) return STG_E_READFAULT;
  unsigned char abHeader[HEADER_BYTES];
  StgResult r = ReadAt(fd, abHeader, sizeof abHeader, 0);
  if (r != STG_OK) return r;
  if (std::memcmp(abHeader, SIGNATURE, sizeof SIGNATURE) != 0) return STG_E_DOCFILECORRUPT;
  const uint16_t w2Shift = Le16(abHeader + HDR_SECTOR_SHIFT);
  if (w2Shift != 9 && w2Shift != 12) return STG_E_DOCFILECORRUPT;
  const uint32_t w4Bytes = 1u << w2Shift;
  rDir.w4SectorBytes = w4Bytes;
  const uint64_t w8Size = static_cast<uint64_t>(st.st_size);
  const uint64_t nSectors = w8Size / w4Bytes > 0 ? w8Size / w4Bytes - 1 : 0;
  const uint32_t w4PerSector = w4Bytes / 4;

  // The sectors of the allocation table: the first ones listed in the
  // header, the rest in the chain of further list sectors.
  const uint32_t nFat = Le32(abHeader + HDR_FAT_SECTORS);
  if (nFat > nSectors) return STG_E_DOCFILECORRUPT;
  std::vector<uint32_t> aFatSectors;
  for (size_t i = 0; i < HEADER_DIFAT_ENTRIES && aFatSectors.size() < nFat; ++i)
    aFatSectors.push_back(Le32(abHeader + HDR_DIFAT + 4 * i));
  std::vector<unsigned char> abSector(w4Bytes);
  uint32_t w4Difat = Le32(abHeader + HDR_FIRST_DIFAT);
  for (uint64_t nSteps = 0; aFatSectors.size() < nFat; ++nSteps) {
    if (w4Difat >= nSectors || nSteps >= nSectors) return STG_E_DOCFILECORRUPT;
    if ((r = ReadAt(fd, abSector.data(), w4Bytes, rDir.w8OffsetOf(w4Difat))) != STG_OK) return r;
    for (uint32_t k = 0; k + 1 < w4PerSector && aFatSectors.size() < nFat; ++k)
      aFatSectors.push_back(Le32(abSector.data() + 4 * k));
    w4Difat = Le32(abSector.data() + w4Bytes - 4);
  }
  std::vector<uint32_t> aFat;
  aFat.reserve(size_t{nFat} * w4PerSector);
  for (uint32_t w4Sector : aFatSectors) {
    if (w4Sector >= nSectors) return STG_E_DOCFILECORRUPT;
    if ((r = ReadAt(fd, abSector.data(), w4Bytes, rDir.w8OffsetOf(w4Sector))) != STG_OK) return r;
    for (uint32_t k = 0; k < w4PerSector; ++k) aFat.push_back(Le32(abSector.data() + 4 * k));
  }

  // The directory's chain.
  for (uint32_t w4 = Le32(abHeader + HDR_FIRST_DIR); w4 != END_OF_CHAIN; w4 = aFat[w4]) {
    if (w4 >= nSectors || w4 >= aFat.size() || rDir.aSectors.size() >= nSectors) return STG_E_DOCFILECORRUPT;
    rDir.aSectors.push_back(w4);
  }
  if (rDir.aSectors.empty()) return STG_E_DOCFILECORRUPT;
  rDir.abBytes.resize(rDir.aSectors.size() * w4Bytes);
  for (size_t i = 0; i < rDir.aSectors.size(); ++i) {
    r = ReadAt(fd, rDir.abBytes.data() + i * w4Bytes, w4Bytes, rDir.w8OffsetOf(rDir.aSectors[i]));
    if (r != STG_OK) return r;
  }
  return STG_OK;
}

bool bNameOf(const unsigned char* pEntry, std::u16string& rs) {
  const uint16_t w2Bytes = Le16(pEntry + ENT_NAME_BYTES);
  if (w2Bytes < 2 || w2Bytes > 64 || w2Bytes % 2 != 0) return false;
  rs.clear();
  for (size_t k = 0; k + 1 < w2Bytes / 2u; ++k) rs.push_back(static_cast<char16_t>(Le16(pEntry + 2 * k)));
  return true;
}

struct Child {
  uint32_t w4Id;
  std::u16string sName;
};

// Links the children [lo, hi) as a balanced tree whose root is returned.
// Nodes on the deepest level are red when that level is not the root's, all
// others black: every path from the root to an empty link then passes the
// same number of black nodes, as a red-black tree asks.
uint32_t Build(Directory& rDir, const std::vector<Child>& a, size_t lo, size_t hi, int iDepth, int iDeepest) {
  if (lo >= hi) return DIRECTORY_NONE;
  const size_t mid = lo + (hi - lo) / 2;
  unsigned char* p = rDir.pEntry(a[mid].w4Id);
  PutLe32(p + ENT_LEFT, Build(rDir, a, lo, mid, iDepth + 1, iDeepest));
  PutLe32(p + ENT_RIGHT, Build(rDir, a, mid + 1, hi, iDepth + 1, iDeepest));
  p[ENT_COLOR] = iDepth == iDeepest && iDepth > 0 ? COLOR_RED : COLOR_BLACK;
  return a[mid].w4Id;
}

}  // namespace

StgResult BalanceDirectoryTree(int fd) {
  Directory dir;
  StgResult r = Load(fd, dir);
  if (r != STG_OK) return r;
  const size_t n = dir.nEntries();
  std::vector<char> abClaimed(n, 0);
  std::vector<uint32_t> aStack;
  std::vector<Child> aChildren;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t bType = dir.pEntry(i)[ENT_TYPE];
    if (bType != TYPE_STORAGE && bType != TYPE_ROOT) continue;
    // The storage's children, in whatever shape their tree has now.
    aChildren.clear();
    aStack.assign(1, Le32(dir.pEntry(i) + ENT_CHILD));
    while (!aStack.empty()) {
      const uint32_t w4 = aStack.back();
      aStack.pop_back();
      if (w4 == DIRECTORY_NONE) continue;
      if (w4 >= n || abClaimed[w4]) return STG_E_DOCFILECORRUPT;
      const unsigned char* p = dir.pEntry(w4);
      if (p[ENT_TYPE] != TYPE_STORAGE && p[ENT_TYPE] != TYPE_STREAM) return STG_E_DOCFILECORRUPT;
      abClaimed[w4] = 1;
      Child c{w4, {}};
      if (!bNameOf(p, c.sName)) return STG_E_DOCFILECORRUPT;
      aChildren.push_back(std::move(c));
      aStack.push_back(Le32(p + ENT_LEFT));
      aStack.push_back(Le32(p + ENT_RIGHT));
    }
    std::sort(aChildren.begin(), aChildren.end(),
              [](const Child& a, const Child& b) { return NameCompare(a.sName, b.sName) < 0; });
    int iDeepest = 0;
    while ((size_t{2} << iDeepest) <= aChildren.size()) ++iDeepest;  // floor(log2(count))
    PutLe32(dir.pEntry(i) + ENT_CHILD, Build(dir, aChildren, 0, aChildren.size(), 0, iDeepest));
  }
  for (size_t i = 0; i < dir.aSectors.size(); ++i) {
    r = WriteAt(fd, dir.abBytes.data() + i * dir.w4SectorBytes, dir.w4SectorBytes, dir.w8OffsetOf(dir.aSectors[i]));
    if (r != STG_OK) return r;
  }
  return STG_OK;
}

StgResult ReadDirectory(int fd, std::vector<DirectoryEntry>& raEntries) {
  Directory dir;
  const StgResult r = Load(fd, dir);
  if (r != STG_OK) return r;
  raEntries.clear();
  for (size_t i = 0; i < dir.nEntries(); ++i) {
    const unsigned char* p = dir.pEntry(i);
    DirectoryEntry e;
    e.bType = p[ENT_TYPE];
    if (e.bType != 0 && !bNameOf(p, e.sName)) return STG_E_DOCFILECORRUPT;
    e.bColor = p[ENT_COLOR];
    e.w4Left = Le32(p + ENT_LEFT);
    e.w4Right = Le32(p + ENT_RIGHT);
    e.w4Child = Le32(p + ENT_CHILD);
    raEntries.push_back(std::move(e));
  }
  return STG_OK;
}

}  // namespace platform::storage
