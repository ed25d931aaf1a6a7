#include "platform/storage/CompoundFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/os/CodePageConv.h"
#include "platform/os/Path.h"
#include "platform/storage/DirectoryTree.h"
#include "platform/storage/NameCase.h"

namespace platform::storage {

namespace {

constexpr size_t NAME_MAX_UNITS = 31;
constexpr unsigned char SIGNATURE[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr size_t COPY_CHUNK = 65536;
constexpr int MAX_DEPTH = 1000;
constexpr uint64_t COMPOBJ_MAX = 1u << 20;
const std::u16string COMPOBJ_NAME = u"\001CompObj";

constexpr uint32_t MODE_ACCESS = 0x3;
constexpr uint32_t MODE_SHARE = 0x70;
constexpr uint32_t MODE_UNSUPPORTED =
    STGM_CONVERT | STGM_DELETEONRELEASE | STGM_PRIORITY | STGM_SIMPLE | STGM_NOSCRATCH | STGM_NOSNAPSHOT |
    STGM_DIRECT_SWMR;
constexpr uint32_t MODE_KNOWN = MODE_ACCESS | MODE_SHARE | STGM_CREATE | STGM_TRANSACTED | MODE_UNSUPPORTED;

uint64_t g_w8MediumLimit = 0;

void GsfInitOnce() {
  static const bool bDone = (gsf_init(), true);
  (void)bDone;
}

bool bReads(uint32_t w4Mode) {
  const uint32_t a = w4Mode & MODE_ACCESS;
  return a == STGM_READ || a == STGM_READWRITE;
}
bool bWrites(uint32_t w4Mode) {
  const uint32_t a = w4Mode & MODE_ACCESS;
  return a == STGM_WRITE || a == STGM_READWRITE;
}
bool bDeniesRead(uint32_t w4Mode) {
  const uint32_t s = w4Mode & MODE_SHARE;
  return s == STGM_SHARE_DENY_READ || s == STGM_SHARE_EXCLUSIVE;
}
bool bDeniesWrite(uint32_t w4Mode) {
  const uint32_t s = w4Mode & MODE_SHARE;
  return s == STGM_SHARE_DENY_WRITE || s == STGM_SHARE_EXCLUSIVE;
}

StgResult CheckName(std::u16string_view sName) {
  if (sName.empty() || sName.size() > NAME_MAX_UNITS) return STG_E_INVALIDNAME;
  for (char16_t c : sName) {
    if (c == u'/' || c == u'\\' || c == u':' || c == u'!' || c == 0) return STG_E_INVALIDNAME;
  }
  return STG_OK;
}

std::string Utf8Of(std::u16string_view s) {
  std::string r;
  platform::os::Utf16ToCodePage(platform::os::CODEPAGE_UTF8, s, r, "?");
  return r;
}
std::u16string Utf16OfUtf8(std::string_view s) {
  std::u16string r;
  platform::os::CodePageToUtf16(platform::os::CODEPAGE_UTF8, s, r);
  return r;
}

void ClassIdToBytes(const ClassId& c, guint8* pb) {
  for (int i = 0; i < 4; ++i) pb[i] = static_cast<guint8>(c.w4Data1 >> (8 * i));
  pb[4] = static_cast<guint8>(c.w2Data2);
  pb[5] = static_cast<guint8>(c.w2Data2 >> 8);
  pb[6] = static_cast<guint8>(c.w2Data3);
  pb[7] = static_cast<guint8>(c.w2Data3 >> 8);
  std::memcpy(pb + 8, c.abData4, 8);
}
ClassId ClassIdFromBytes(const guint8* pb) {
  ClassId c;
  c.w4Data1 = static_cast<uint32_t>(pb[0]) | static_cast<uint32_t>(pb[1]) << 8 | static_cast<uint32_t>(pb[2]) << 16 |
              static_cast<uint32_t>(pb[3]) << 24;
  c.w2Data2 = static_cast<uint16_t>(pb[4] | pb[5] << 8);
  c.w2Data3 = static_cast<uint16_t>(pb[6] | pb[7] << 8);
  std::memcpy(c.abData4, pb + 8, 8);
  return c;
}

// Result code of a failed system call.
StgResult FromErrno(int iErrno, bool bWriting) {
  switch (iErrno) {
    case ENOENT:
    case ENOTDIR:
      return bWriting ? STG_E_PATHNOTFOUND : STG_E_FILENOTFOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
      return STG_E_ACCESSDENIED;
    case EROFS:
      return STG_E_DISKISWRITEPROTECTED;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return STG_E_MEDIUMFULL;
    case EMFILE:
    case ENFILE:
      return STG_E_TOOMANYOPENFILES;
    case ENOMEM:
      return STG_E_INSUFFICIENTMEMORY;
    case ENAMETOOLONG:
      return STG_E_INVALIDNAME;
    case ETXTBSY:
    case EBUSY:
      return STG_E_SHAREVIOLATION;
    default:
      return bWriting ? STG_E_WRITEFAULT : STG_E_READFAULT;
  }
}

// Result code of a failed output of the library: its stdio output reports
// the system error number as code.
StgResult FromOutputError(const GError* pErr) {
  if (pErr && pErr->domain == gsf_output_error_id() && pErr->code > 0) return FromErrno(pErr->code, true);
  return STG_E_WRITEFAULT;
}

std::string DirectoryOf(const std::string& sPath) {
  const size_t i = sPath.rfind('/');
  if (i == std::string::npos) return ".";
  if (i == 0) return "/";
  return sPath.substr(0, i);
}

uint64_t FreeSpace(const std::string& sDir) {
  struct statvfs st;
  if (statvfs(sDir.c_str(), &st) != 0) return UINT64_MAX;
  return static_cast<uint64_t>(st.f_bavail) * static_cast<uint64_t>(st.f_frsize);
}

std::string ShareKey(const std::string& sSystemPath) {
  char* pc = realpath(sSystemPath.c_str(), nullptr);
  if (!pc) return sSystemPath;
  std::string s(pc);
  std::free(pc);
  return s;
}

// ------------------------------------------------------------------ tree

struct Node {
  std::u16string sName;
  bool bStorage = false;
  ClassId clsid;
  std::vector<std::shared_ptr<Node>> aChildren;  // in name order
  // Stream contents: in memory when loaded, else in the source file.
  std::string sData;
  bool bLoaded = true;
  uint64_t w8Size = 0;
  bool bModified = false;
  GsfInfile* pSourceDir = nullptr;     // storage read from the file
  GsfInfile* pSourceParent = nullptr;  // stream: the storage it was read from
  int iSourceIndex = -1;               // stream: its index there
  bool bOpen = false;

  Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  ~Node() { DropSources(); }

  void DropSources() {
    if (pSourceDir) g_object_unref(pSourceDir);
    if (pSourceParent) g_object_unref(pSourceParent);
    pSourceDir = nullptr;
    pSourceParent = nullptr;
  }

  // Index of the child of the name, or the insertion point with rbFound false.
  size_t Find(std::u16string_view s, bool& rbFound) const {
    size_t lo = 0, hi = aChildren.size();
    while (lo < hi) {
      const size_t mid = (lo + hi) / 2;
      const int c = NameCompare(aChildren[mid]->sName, s);
      if (c == 0) {
        rbFound = true;
        return mid;
      }
      if (c < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    rbFound = false;
    return lo;
  }

  bool bAnyOpen() const {
    if (bOpen) return true;
    for (const auto& p : aChildren)
      if (p->bAnyOpen()) return true;
    return false;
  }

  uint64_t w8StreamBytes() const {
    if (!bStorage) return w8Size;
    uint64_t w = 0;
    for (const auto& p : aChildren) w += p->w8StreamBytes();
    return w;
  }

  void DropAllSources() {
    DropSources();
    for (const auto& p : aChildren) p->DropAllSources();
  }
};

struct Document {
  std::string sProgramPath;
  std::string sSystemPath;
  std::string sShareKey;
  uint32_t w4Mode = 0;
  std::shared_ptr<Node> pRoot;
  bool bDirty = false;
  bool bClosed = false;
  bool bRegistered = false;
  uint64_t w8Total = 0;
  uint64_t w8Capacity = UINT64_MAX;

  bool bWritable() const { return bWrites(w4Mode); }
  bool bTransacted() const { return (w4Mode & STGM_TRANSACTED) != 0; }
};

// Documents open in this process (for the sharing modes).
std::vector<Document*>& OpenDocuments() {
  static std::vector<Document*> a;
  return a;
}

bool bShareConflict(const std::string& sKey, uint32_t w4Mode) {
  for (const Document* p : OpenDocuments()) {
    if (p->sShareKey != sKey) continue;
    const uint32_t m = p->w4Mode;
    if ((bReads(w4Mode) && bDeniesRead(m)) || (bWrites(w4Mode) && bDeniesWrite(m)) ||
        (bReads(m) && bDeniesRead(w4Mode)) || (bWrites(m) && bDeniesWrite(w4Mode)))
      return true;
  }
  return false;
}

void Register(Document& d) {
  OpenDocuments().push_back(&d);
  d.bRegistered = true;
}
void Unregister(Document& d) {
  if (!d.bRegistered) return;
  auto& a = OpenDocuments();
  a.erase(std::remove(a.begin(), a.end(), &d), a.end());
  d.bRegistered = false;
}

// Room for w8Growth more bytes of stream contents.
StgResult Reserve(Document& d, uint64_t w8Growth) {
  if (w8Growth == 0) return STG_OK;
  const uint64_t w8New = d.w8Total + w8Growth;
  if (w8New < d.w8Total) return STG_E_MEDIUMFULL;
  if (g_w8MediumLimit != 0 && w8New > g_w8MediumLimit) return STG_E_MEDIUMFULL;
  if (w8New > d.w8Capacity) {
    d.w8Capacity = FreeSpace(DirectoryOf(d.sSystemPath));
    if (w8New > d.w8Capacity) return STG_E_MEDIUMFULL;
  }
  d.w8Total = w8New;
  return STG_OK;
}

// Reads a stream's contents from the file into memory.
StgResult Load(Node& n) {
  if (n.bLoaded) return STG_OK;
  if (!n.pSourceParent) return STG_E_REVERTED;
  GsfInput* pIn = gsf_infile_child_by_index(n.pSourceParent, n.iSourceIndex);
  if (!pIn) return STG_E_DOCFILECORRUPT;
  std::string s;
  StgResult r = STG_OK;
  gsf_off_t lLeft = gsf_input_size(pIn);
  while (lLeft > 0) {
    const size_t k = static_cast<size_t>(std::min<gsf_off_t>(lLeft, COPY_CHUNK));
    const guint8* pb = gsf_input_read(pIn, k, nullptr);
    if (!pb) {
      r = STG_E_READFAULT;
      break;
    }
    s.append(reinterpret_cast<const char*>(pb), k);
    lLeft -= static_cast<gsf_off_t>(k);
  }
  g_object_unref(pIn);
  if (r != STG_OK) return r;
  n.sData = std::move(s);
  n.w8Size = n.sData.size();
  n.bLoaded = true;
  return STG_OK;
}

// The tree below a storage of the file.
StgResult LoadTree(GsfInfile* pDir, Node& rNode, int iDepth) {
  if (iDepth > MAX_DEPTH) return STG_E_DOCFILECORRUPT;
  const int nChildren = gsf_infile_num_children(pDir);
  for (int i = 0; i < nChildren; ++i) {
    const char* pcName = gsf_infile_name_by_index(pDir, i);
    GsfInput* pChild = gsf_infile_child_by_index(pDir, i);
    if (!pcName || !pChild) {
      if (pChild) g_object_unref(pChild);
      return STG_E_DOCFILECORRUPT;
    }
    auto p = std::make_shared<Node>();
    p->sName = Utf16OfUtf8(pcName);
    bool bFound = false;
    const size_t iAt = rNode.Find(p->sName, bFound);
    if (bFound || p->sName.empty()) {
      g_object_unref(pChild);
      return STG_E_DOCFILECORRUPT;
    }
    if (GSF_IS_INFILE(pChild) && gsf_infile_num_children(GSF_INFILE(pChild)) >= 0) {
      p->bStorage = true;
      p->pSourceDir = GSF_INFILE(pChild);  // keeps the reference
      if (GSF_IS_INFILE_MSOLE(pChild)) {
        guint8 ab[16];
        if (gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(pChild), ab)) p->clsid = ClassIdFromBytes(ab);
      }
      rNode.aChildren.insert(rNode.aChildren.begin() + static_cast<ptrdiff_t>(iAt), p);
      const StgResult r = LoadTree(p->pSourceDir, *p, iDepth + 1);
      if (r != STG_OK) return r;
    } else {
      const gsf_off_t lSize = gsf_input_size(pChild);
      g_object_unref(pChild);
      p->w8Size = lSize > 0 ? static_cast<uint64_t>(lSize) : 0;
      p->bLoaded = false;
      p->pSourceParent = GSF_INFILE(g_object_ref(pDir));
      p->iSourceIndex = i;
      rNode.aChildren.insert(rNode.aChildren.begin() + static_cast<ptrdiff_t>(iAt), p);
    }
  }
  return STG_OK;
}

StgResult SinkState(GsfOutput* pSink) {
  const GError* pErr = gsf_output_error(pSink);
  return pErr ? FromOutputError(pErr) : STG_OK;
}

StgResult WriteStream(GsfOutput* pOut, Node& n) {
  if (n.bLoaded) {
    size_t i = 0;
    while (i < n.sData.size()) {
      const size_t k = std::min(COPY_CHUNK, n.sData.size() - i);
      if (!gsf_output_write(pOut, k, reinterpret_cast<const guint8*>(n.sData.data() + i))) return STG_E_WRITEFAULT;
      i += k;
    }
    return STG_OK;
  }
  if (!n.pSourceParent) return STG_E_REVERTED;
  GsfInput* pIn = gsf_infile_child_by_index(n.pSourceParent, n.iSourceIndex);
  if (!pIn) return STG_E_DOCFILECORRUPT;
  StgResult r = STG_OK;
  gsf_off_t lLeft = gsf_input_size(pIn);
  while (lLeft > 0 && r == STG_OK) {
    const size_t k = static_cast<size_t>(std::min<gsf_off_t>(lLeft, COPY_CHUNK));
    const guint8* pb = gsf_input_read(pIn, k, nullptr);
    if (!pb)
      r = STG_E_READFAULT;
    else if (!gsf_output_write(pOut, k, pb))
      r = STG_E_WRITEFAULT;
    lLeft -= static_cast<gsf_off_t>(k);
  }
  g_object_unref(pIn);
  return r;
}

StgResult WriteChildren(GsfOutfile* pParent, Node& rNode, GsfOutput* pSink) {
  for (const auto& p : rNode.aChildren) {
    const std::string sName = Utf8Of(p->sName);
    GsfOutput* pOut = gsf_outfile_new_child(pParent, sName.c_str(), p->bStorage);
    if (!pOut) return STG_E_CANTSAVE;
    StgResult r = STG_OK;
    if (p->bStorage) {
      if (GSF_IS_OUTFILE_MSOLE(pOut)) {
        guint8 ab[16];
        ClassIdToBytes(p->clsid, ab);
        gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(pOut), ab);
      }
      r = WriteChildren(GSF_OUTFILE(pOut), *p, pSink);
    } else {
      r = WriteStream(pOut, *p);
    }
    gsf_output_close(pOut);
    g_object_unref(pOut);
    if (r == STG_OK) r = SinkState(pSink);
    if (r != STG_OK) return r;
  }
  return STG_OK;
}

// ------------------------------------------------------------------ saving
//
// A document is written to a hidden temporary file beside it, named after the
// document ("." + name + ".save~" + six characters), which is flushed to the
// medium, renamed over the document, and then the directory is flushed as
// well: after a crash or a power loss the document is the old one or the new
// one, whole. The writer holds an exclusive lock on its temporary file, so a
// temporary file nobody holds is left over from a save that was killed; the
// next save or open of the document removes it.

constexpr const char* SAVE_MARK = ".save~";
constexpr size_t SAVE_UNIQUE = 6;

std::string BaseNameOf(const std::string& sPath) {
  const size_t i = sPath.rfind('/');
  return i == std::string::npos ? sPath : sPath.substr(i + 1);
}

// The start of the names of the document's temporary files.
std::string TemporaryPrefix(const std::string& sTarget) {
  std::string s = "." + BaseNameOf(sTarget);
  const size_t nRoom = NAME_MAX - std::strlen(SAVE_MARK) - SAVE_UNIQUE;
  if (s.size() > nRoom) s.resize(nRoom);
  return s + SAVE_MARK;
}

// The file a save replaces: the target of a symbolic link, else the path.
std::string SaveTarget(const std::string& sSystemPath) {
  struct stat st;
  if (lstat(sSystemPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* pc = realpath(sSystemPath.c_str(), nullptr)) {
      std::string s(pc);
      std::free(pc);
      return s;
    }
  }
  return sSystemPath;
}

void RemoveStaleTemporaries(const std::string& sTarget) {
  const std::string sPrefix = TemporaryPrefix(sTarget);
  DIR* pDir = opendir(DirectoryOf(sTarget).c_str());
  if (!pDir) return;
  const int fdDir = dirfd(pDir);
  while (const dirent* pEntry = readdir(pDir)) {
    const std::string_view sName(pEntry->d_name);
    if (sName.size() != sPrefix.size() + SAVE_UNIQUE || sName.substr(0, sPrefix.size()) != sPrefix) continue;
    const int fd = openat(fdDir, pEntry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat stOpen, stNamed;
    // Not held by a writer, and still the file of that name: left over.
    if (fstat(fd, &stOpen) == 0 && S_ISREG(stOpen.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(fdDir, pEntry->d_name, &stNamed, AT_SYMLINK_NOFOLLOW) == 0 && stNamed.st_ino == stOpen.st_ino &&
        stNamed.st_dev == stOpen.st_dev)
      unlinkat(fdDir, pEntry->d_name, 0);
    close(fd);
  }
  closedir(pDir);
}

// A new temporary file for the document, locked; its descriptor and path.
StgResult CreateTemporary(const std::string& sTarget, int& rfd, std::string& rsTemp) {
  static const char acDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const std::string sDir = DirectoryOf(sTarget);
  const std::string sStart = (sTarget.find('/') == std::string::npos ? std::string() : sDir + "/") +
                             TemporaryPrefix(sTarget);
  static uint64_t w8Counter = 0;
  for (int iTry = 0; iTry < 100; ++iTry) {
    uint64_t w8 = (static_cast<uint64_t>(getpid()) << 32) ^ static_cast<uint64_t>(time(nullptr)) ^
                  (++w8Counter * 0x9E3779B97F4A7C15ull) ^ reinterpret_cast<uintptr_t>(&rfd);
    std::string s = sStart;
    for (size_t k = 0; k < SAVE_UNIQUE; ++k) {
      s.push_back(acDigits[w8 % (sizeof acDigits - 1)]);
      w8 /= sizeof acDigits - 1;
    }
    const int fd = open(s.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return FromErrno(errno, true);
    }
    struct stat st;
    // Removed by a cleaner between creation and locking: take another name.
    if (flock(fd, LOCK_EX) != 0 || fstat(fd, &st) != 0 || st.st_nlink == 0) {
      close(fd);
      continue;
    }
    rfd = fd;
    rsTemp = std::move(s);
    return STG_OK;
  }
  return STG_E_CANTSAVE;
}

void (*g_pfBeforeRename)() = nullptr;

// Writes the compound file of the document to the descriptor.
StgResult WriteCompound(Document& d, FILE* pf, const std::string& sTemp) {
  GsfOutput* pSink = gsf_output_stdio_new_FILE(sTemp.c_str(), pf, TRUE);
  if (!pSink) return STG_E_CANTSAVE;
  GsfOutfile* pFile = gsf_outfile_msole_new(pSink);
  StgResult r = STG_OK;
  if (!pFile) {
    r = STG_E_CANTSAVE;
  } else {
    guint8 ab[16];
    ClassIdToBytes(d.pRoot->clsid, ab);
    gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(pFile), ab);
    try {
      r = WriteChildren(pFile, *d.pRoot, pSink);
    } catch (const std::bad_alloc&) {
      r = STG_E_INSUFFICIENTMEMORY;
    }
    gsf_output_close(GSF_OUTPUT(pFile));
    g_object_unref(pFile);
  }
  if (!gsf_output_is_closed(pSink)) gsf_output_close(pSink);
  if (r == STG_OK) r = SinkState(pSink);
  g_object_unref(pSink);
  return r;
}

// Writes the whole document to its file (beside it, then renamed over it).
StgResult WriteDocument(Document& d) {
  const std::string sTarget = SaveTarget(d.sSystemPath);
  RemoveStaleTemporaries(sTarget);
  int fd = -1;
  std::string sTemp;
  StgResult r = CreateTemporary(sTarget, fd, sTemp);
  if (r != STG_OK) return r;
  // The new file keeps the old one's permissions.
  struct stat st;
  if (stat(sTarget.c_str(), &st) == 0) fchmod(fd, st.st_mode & 07777);
  FILE* pf = fdopen(fd, "w+b");
  if (!pf) {
    r = FromErrno(errno, true);
    close(fd);
    unlink(sTemp.c_str());
    return r;
  }
  r = WriteCompound(d, pf, sTemp);
  if (r == STG_OK && fflush(pf) != 0) r = FromErrno(errno, true);
  if (r == STG_OK) r = BalanceDirectoryTree(fd);
  if (r == STG_OK && fsync(fd) != 0) r = FromErrno(errno, true);
  if (r == STG_OK && g_pfBeforeRename) g_pfBeforeRename();
  if (r == STG_OK && rename(sTemp.c_str(), sTarget.c_str()) != 0) r = FromErrno(errno, true);
  if (r != STG_OK) unlink(sTemp.c_str());
  fclose(pf);  // releases the lock
  if (r != STG_OK) return r;
  // The rename reaches the medium with the directory.
  const int fdDir = open(DirectoryOf(sTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fdDir < 0) return FromErrno(errno, true);
  if (fsync(fdDir) != 0 && errno != EINVAL) r = FromErrno(errno, true);
  close(fdDir);
  return r;
}

StgResult CheckElementMode(uint32_t w4Mode) {
  if ((w4Mode & ~MODE_KNOWN) != 0 || (w4Mode & MODE_UNSUPPORTED) != 0) return STG_E_INVALIDFLAG;
  if ((w4Mode & MODE_ACCESS) == MODE_ACCESS) return STG_E_INVALIDFLAG;
  if ((w4Mode & MODE_SHARE) != STGM_SHARE_EXCLUSIVE) return STG_E_INVALIDFLAG;
  return STG_OK;
}

StgResult CheckRootMode(uint32_t w4Mode) {
  if ((w4Mode & ~MODE_KNOWN) != 0 || (w4Mode & MODE_UNSUPPORTED) != 0) return STG_E_INVALIDFLAG;
  if ((w4Mode & MODE_ACCESS) == MODE_ACCESS) return STG_E_INVALIDFLAG;
  const uint32_t s = w4Mode & MODE_SHARE;
  if (s != 0 && s != STGM_SHARE_DENY_NONE && s != STGM_SHARE_DENY_READ && s != STGM_SHARE_DENY_WRITE &&
      s != STGM_SHARE_EXCLUSIVE)
    return STG_E_INVALIDFLAG;
  return STG_OK;
}

// A child's access must lie within its parent's.
bool bAccessWithin(uint32_t w4Child, uint32_t w4Parent) {
  if (bWrites(w4Child) && !bWrites(w4Parent)) return false;
  if (bReads(w4Child) && !bReads(w4Parent)) return false;
  return true;
}

template <class F>
StgResult Guarded(F&& f) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    return STG_E_INSUFFICIENTMEMORY;
  }
}

}  // namespace

// ---------------------------------------------------------------- objects

struct CompoundStorage::Impl {
  std::shared_ptr<Document> pDoc;
  std::shared_ptr<Node> pNode;
  uint32_t w4Mode = 0;
  bool bRoot = false;
  bool bClosed = false;

  StgResult State() const {
    if (bClosed || pDoc->bClosed) return STG_E_REVERTED;
    return STG_OK;
  }
};

struct CompoundStream::Impl {
  std::shared_ptr<Document> pDoc;
  std::shared_ptr<Node> pNode;
  uint32_t w4Mode = 0;
  uint64_t w8Position = 0;
  bool bClosed = false;

  StgResult State() const {
    if (bClosed || pDoc->bClosed) return STG_E_REVERTED;
    return STG_OK;
  }
};

struct CompoundEnum::Impl {
  std::vector<ElementStat> aElements;
  size_t iNext = 0;
};

struct Access {
  static std::unique_ptr<CompoundStorage> Storage(std::unique_ptr<CompoundStorage::Impl> p) {
    return std::unique_ptr<CompoundStorage>(new CompoundStorage(std::move(p)));
  }
  static std::unique_ptr<CompoundStream> Stream(std::unique_ptr<CompoundStream::Impl> p) {
    return std::unique_ptr<CompoundStream>(new CompoundStream(std::move(p)));
  }
  static std::unique_ptr<CompoundEnum> Enum(std::unique_ptr<CompoundEnum::Impl> p) {
    return std::unique_ptr<CompoundEnum>(new CompoundEnum(std::move(p)));
  }
  static CompoundStorage::Impl& Of(CompoundStorage& r) { return *r._pImpl; }
};

namespace {

void StatOf(const Node& n, ElementStat& r) {
  r.sName = n.sName;
  r.iType = n.bStorage ? STGTY_STORAGE : STGTY_STREAM;
  r.w8Size = n.bStorage ? 0 : n.w8Size;
  r.clsid = n.clsid;
  r.w4Mode = 0;
}

// Creates or opens an element of the storage.
StgResult Element(CompoundStorage::Impl& rParent, std::u16string_view sName, uint32_t w4Mode, bool bCreate,
                  bool bStorage, std::shared_ptr<Node>& rpNode) {
  StgResult r = rParent.State();
  if (r != STG_OK) return r;
  if ((r = CheckElementMode(w4Mode)) != STG_OK) return r;
  if ((r = CheckName(sName)) != STG_OK) return r;
  Document& d = *rParent.pDoc;
  Node& rNode = *rParent.pNode;
  bool bFound = false;
  const size_t iAt = rNode.Find(sName, bFound);
  if (bCreate) {
    if (!bWrites(rParent.w4Mode)) return STG_E_ACCESSDENIED;
    if (!bAccessWithin(w4Mode, rParent.w4Mode)) return STG_E_ACCESSDENIED;
    auto p = std::make_shared<Node>();
    p->sName = std::u16string(sName);
    p->bStorage = bStorage;
    if (bFound) {
      if (!(w4Mode & STGM_CREATE)) return STG_E_FILEALREADYEXISTS;
      const std::shared_ptr<Node>& pOld = rNode.aChildren[iAt];
      if (pOld->bAnyOpen()) return STG_E_ACCESSDENIED;
      d.w8Total -= std::min(d.w8Total, pOld->w8StreamBytes());
      rNode.aChildren[iAt] = p;
    } else {
      rNode.aChildren.insert(rNode.aChildren.begin() + static_cast<ptrdiff_t>(iAt), p);
    }
    d.bDirty = true;
    p->bOpen = true;
    rpNode = p;
    return STG_OK;
  }
  if (!bFound || rNode.aChildren[iAt]->bStorage != bStorage) return STG_E_FILENOTFOUND;
  const std::shared_ptr<Node>& p = rNode.aChildren[iAt];
  if (p->bOpen) return STG_E_ACCESSDENIED;
  if (!bAccessWithin(w4Mode, rParent.w4Mode)) return STG_E_ACCESSDENIED;
  p->bOpen = true;
  rpNode = p;
  return STG_OK;
}

// Creates or opens a child element of a storage and hands out the object that
// serves it, a sub-storage or a stream on the same document.
template <class Out>
StgResult ElementHandOut(CompoundStorage::Impl& rParent, std::u16string_view sName, uint32_t w4Mode, bool bCreate,
                         std::unique_ptr<Out>& rpOut) {
  constexpr bool bStorage = std::is_same_v<Out, CompoundStorage>;
  std::shared_ptr<Node> p;
  const StgResult r = Element(rParent, sName, w4Mode, bCreate, bStorage, p);
  if (r != STG_OK) return r;
  auto pImpl = std::make_unique<typename Out::Impl>();
  pImpl->pDoc = rParent.pDoc;
  pImpl->pNode = p;
  pImpl->w4Mode = w4Mode;
  if constexpr (bStorage) {
    rpOut = Access::Storage(std::move(pImpl));
  } else {
    rpOut = Access::Stream(std::move(pImpl));
  }
  return STG_OK;
}

}  // namespace

// ---------------------------------------------------------------- storage

CompoundStorage::CompoundStorage(std::unique_ptr<Impl> pImpl) : _pImpl(std::move(pImpl)) {}

CompoundStorage::~CompoundStorage() { Close(); }

StgResult CompoundStorage::CreateStorage(std::u16string_view sName, uint32_t w4Mode,
                                         std::unique_ptr<CompoundStorage>& rpOut) {
  return Guarded([&]() -> StgResult {
    return ElementHandOut(*_pImpl, sName, w4Mode, true, rpOut);
  });
}

StgResult CompoundStorage::OpenStorage(std::u16string_view sName, uint32_t w4Mode,
                                       std::unique_ptr<CompoundStorage>& rpOut) {
  return Guarded([&]() -> StgResult {
    return ElementHandOut(*_pImpl, sName, w4Mode, false, rpOut);
  });
}

StgResult CompoundStorage::CreateStream(std::u16string_view sName, uint32_t w4Mode,
                                        std::unique_ptr<CompoundStream>& rpOut) {
  return Guarded([&]() -> StgResult {
    if (w4Mode & STGM_TRANSACTED) return STG_E_INVALIDFLAG;
    return ElementHandOut(*_pImpl, sName, w4Mode, true, rpOut);
  });
}

StgResult CompoundStorage::OpenStream(std::u16string_view sName, uint32_t w4Mode,
                                      std::unique_ptr<CompoundStream>& rpOut) {
  return Guarded([&]() -> StgResult {
    if (w4Mode & STGM_TRANSACTED) return STG_E_INVALIDFLAG;
    return ElementHandOut(*_pImpl, sName, w4Mode, false, rpOut);
  });
}

StgResult CompoundStorage::EnumElements(std::unique_ptr<CompoundEnum>& rpOut) {
  return Guarded([&]() -> StgResult {
    const StgResult r = _pImpl->State();
    if (r != STG_OK) return r;
    auto pImpl = std::make_unique<CompoundEnum::Impl>();
    for (const auto& p : _pImpl->pNode->aChildren) {
      ElementStat st;
      StatOf(*p, st);
      pImpl->aElements.push_back(std::move(st));
    }
    rpOut = Access::Enum(std::move(pImpl));
    return STG_OK;
  });
}

StgResult CompoundStorage::SetClass(const ClassId& rClsid) {
  const StgResult r = _pImpl->State();
  if (r != STG_OK) return r;
  if (!bWrites(_pImpl->w4Mode)) return STG_E_ACCESSDENIED;
  _pImpl->pNode->clsid = rClsid;
  _pImpl->pDoc->bDirty = true;
  return STG_OK;
}

StgResult CompoundStorage::Stat(ElementStat& rStat) const {
  return Guarded([&]() -> StgResult {
    const StgResult r = _pImpl->State();
    if (r != STG_OK) return r;
    StatOf(*_pImpl->pNode, rStat);
    if (_pImpl->bRoot) platform::os::CodePageToUtf16(platform::os::CODEPAGE_ANSI, _pImpl->pDoc->sProgramPath, rStat.sName);
    rStat.w4Mode = _pImpl->w4Mode;
    return STG_OK;
  });
}

StgResult CompoundStorage::Commit() {
  const StgResult r = _pImpl->State();
  if (r != STG_OK) return r;
  Document& d = *_pImpl->pDoc;
  if (!_pImpl->bRoot || !d.bWritable() || !d.bDirty) return STG_OK;
  const StgResult rWrite = Guarded([&] { return WriteDocument(d); });
  if (rWrite == STG_OK) d.bDirty = false;
  return rWrite;
}

StgResult CompoundStorage::Close() {
  if (!_pImpl || _pImpl->bClosed) return STG_OK;
  Impl& i = *_pImpl;
  i.bClosed = true;
  if (!i.bRoot) {
    if (!i.pDoc->bClosed) i.pNode->bOpen = false;
    return STG_OK;
  }
  Document& d = *i.pDoc;
  StgResult r = STG_OK;
  if (!d.bClosed && d.bWritable() && !d.bTransacted() && d.bDirty)
    r = Guarded([&] { return WriteDocument(d); });
  d.bClosed = true;
  Unregister(d);
  if (d.pRoot) d.pRoot->DropAllSources();
  return r;
}

// ----------------------------------------------------------------- stream

CompoundStream::CompoundStream(std::unique_ptr<Impl> pImpl) : _pImpl(std::move(pImpl)) {}

CompoundStream::~CompoundStream() { Close(); }

StgResult CompoundStream::Read(void* pBuffer, uint32_t n, uint32_t* pw4Read) {
  if (pw4Read) *pw4Read = 0;
  return Guarded([&]() -> StgResult {
    StgResult r = _pImpl->State();
    if (r != STG_OK) return r;
    if (!bReads(_pImpl->w4Mode)) return STG_E_ACCESSDENIED;
    if (n > 0 && !pBuffer) return STG_E_INVALIDPOINTER;
    Node& rNode = *_pImpl->pNode;
    if ((r = Load(rNode)) != STG_OK) return r;
    const uint64_t w8Pos = _pImpl->w8Position;
    const uint64_t w8Avail = w8Pos < rNode.sData.size() ? rNode.sData.size() - w8Pos : 0;
    const uint32_t k = static_cast<uint32_t>(std::min<uint64_t>(n, w8Avail));
    if (k) std::memcpy(pBuffer, rNode.sData.data() + w8Pos, k);
    _pImpl->w8Position += k;
    if (pw4Read) *pw4Read = k;
    return STG_OK;
  });
}

StgResult CompoundStream::Write(const void* pData, uint32_t n, uint32_t* pw4Written) {
  if (pw4Written) *pw4Written = 0;
  return Guarded([&]() -> StgResult {
    StgResult r = _pImpl->State();
    if (r != STG_OK) return r;
    if (!bWrites(_pImpl->w4Mode)) return STG_E_ACCESSDENIED;
    if (n > 0 && !pData) return STG_E_INVALIDPOINTER;
    if (n == 0) return STG_OK;
    Node& rNode = *_pImpl->pNode;
    if ((r = Load(rNode)) != STG_OK) return r;
    const uint64_t w8Pos = _pImpl->w8Position;
    const uint64_t w8End = w8Pos + n;
    if (w8End < w8Pos || w8End > static_cast<uint64_t>(rNode.sData.max_size())) return STG_E_MEDIUMFULL;
    Document& d = *_pImpl->pDoc;
    const uint64_t w8Old = rNode.sData.size();
    if (w8End > w8Old) {
      if ((r = Reserve(d, w8End - w8Old)) != STG_OK) return r;
      try {
        rNode.sData.resize(static_cast<size_t>(w8End));
      } catch (const std::bad_alloc&) {
        d.w8Total -= w8End - w8Old;
        throw;
      }
    }
    std::memcpy(rNode.sData.data() + w8Pos, pData, n);
    rNode.w8Size = rNode.sData.size();
    rNode.bModified = true;
    d.bDirty = true;
    _pImpl->w8Position = w8End;
    if (pw4Written) *pw4Written = n;
    return STG_OK;
  });
}

StgResult CompoundStream::Seek(int64_t lMove, int32_t iOrigin, uint64_t* pw8NewPosition) {
  const StgResult r = _pImpl->State();
  if (r != STG_OK) return r;
  int64_t lBase = 0;
  switch (iOrigin) {
    case STREAM_SEEK_SET:
      lBase = 0;
      break;
    case STREAM_SEEK_CUR:
      lBase = static_cast<int64_t>(_pImpl->w8Position);
      break;
    case STREAM_SEEK_END:
      lBase = static_cast<int64_t>(_pImpl->pNode->w8Size);
      break;
    default:
      return STG_E_INVALIDFUNCTION;
  }
  if ((lMove > 0 && lBase > INT64_MAX - lMove) || lBase + lMove < 0) return STG_E_INVALIDFUNCTION;
  _pImpl->w8Position = static_cast<uint64_t>(lBase + lMove);
  if (pw8NewPosition) *pw8NewPosition = _pImpl->w8Position;
  return STG_OK;
}

StgResult CompoundStream::SetSize(uint64_t w8Size) {
  return Guarded([&]() -> StgResult {
    StgResult r = _pImpl->State();
    if (r != STG_OK) return r;
    if (!bWrites(_pImpl->w4Mode)) return STG_E_ACCESSDENIED;
    Node& rNode = *_pImpl->pNode;
    if ((r = Load(rNode)) != STG_OK) return r;
    if (w8Size > static_cast<uint64_t>(rNode.sData.max_size())) return STG_E_MEDIUMFULL;
    Document& d = *_pImpl->pDoc;
    const uint64_t w8Old = rNode.sData.size();
    if (w8Size > w8Old) {
      if ((r = Reserve(d, w8Size - w8Old)) != STG_OK) return r;
      try {
        rNode.sData.resize(static_cast<size_t>(w8Size));
      } catch (const std::bad_alloc&) {
        d.w8Total -= w8Size - w8Old;
        throw;
      }
    } else {
      rNode.sData.resize(static_cast<size_t>(w8Size));
      d.w8Total -= std::min(d.w8Total, w8Old - w8Size);
    }
    rNode.w8Size = w8Size;
    rNode.bModified = true;
    d.bDirty = true;
    return STG_OK;
  });
}

StgResult CompoundStream::Commit() { return _pImpl->State(); }

StgResult CompoundStream::Stat(ElementStat& rStat) const {
  return Guarded([&]() -> StgResult {
    const StgResult r = _pImpl->State();
    if (r != STG_OK) return r;
    StatOf(*_pImpl->pNode, rStat);
    rStat.w4Mode = _pImpl->w4Mode;
    return STG_OK;
  });
}

void CompoundStream::Close() {
  if (!_pImpl || _pImpl->bClosed) return;
  _pImpl->bClosed = true;
  if (_pImpl->pDoc->bClosed) return;
  Node& rNode = *_pImpl->pNode;
  rNode.bOpen = false;
  // Contents still as in the file are read again when next needed.
  if (!rNode.bModified && rNode.pSourceParent && rNode.bLoaded) {
    std::string().swap(rNode.sData);
    rNode.bLoaded = false;
  }
}

// ------------------------------------------------------------- enumerator

CompoundEnum::CompoundEnum(std::unique_ptr<Impl> pImpl) : _pImpl(std::move(pImpl)) {}

CompoundEnum::~CompoundEnum() = default;

StgResult CompoundEnum::Next(ElementStat& rStat) {
  if (_pImpl->iNext >= _pImpl->aElements.size()) return STG_FALSE;
  return Guarded([&]() -> StgResult {
    rStat = _pImpl->aElements[_pImpl->iNext];
    ++_pImpl->iNext;
    return STG_OK;
  });
}

StgResult CompoundEnum::Reset() {
  _pImpl->iNext = 0;
  return STG_OK;
}

// ------------------------------------------------------------------ files

namespace {

// Path checks shared by create and open: the file-system path and whether
// the file exists (STG_OK) or not (STG_FALSE).
StgResult Locate(const char* pcPath, std::string& rsSystem, bool& rbExists) {
  rbExists = false;
  if (!pcPath || !*pcPath) return STG_E_INVALIDNAME;
  rsSystem = platform::os::SystemPath(pcPath);
  if (rsSystem.empty()) return STG_E_INVALIDNAME;
  struct stat st;
  if (stat(rsSystem.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return STG_E_ACCESSDENIED;
    rbExists = true;
    return STG_OK;
  }
  if (errno != ENOENT) return FromErrno(errno, false);
  struct stat stDir;
  const std::string sDir = DirectoryOf(rsSystem);
  if (stat(sDir.c_str(), &stDir) != 0 || !S_ISDIR(stDir.st_mode)) return STG_E_PATHNOTFOUND;
  return STG_OK;
}

StgResult CheckWritable(const std::string& sSystem, bool bExists) {
  if (bExists && access(sSystem.c_str(), W_OK) != 0) return FromErrno(errno, true);
  if (access(DirectoryOf(sSystem).c_str(), W_OK | X_OK) != 0) return FromErrno(errno, true);
  return STG_OK;
}

StgResult SignatureTest(const std::string& sSystem) {
  const int fd = open(sSystem.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FromErrno(errno, false);
  unsigned char ab[8];
  size_t nRead = 0;
  StgResult r = STG_OK;
  while (nRead < sizeof ab) {
    const ssize_t k = read(fd, ab + nRead, sizeof ab - nRead);
    if (k < 0) {
      if (errno == EINTR) continue;
      r = FromErrno(errno, false);
      break;
    }
    if (k == 0) break;
    nRead += static_cast<size_t>(k);
  }
  close(fd);
  if (r != STG_OK) return r;
  return nRead == sizeof ab && std::memcmp(ab, SIGNATURE, sizeof ab) == 0 ? STG_OK : STG_FALSE;
}

std::unique_ptr<CompoundStorage> RootOf(const std::shared_ptr<Document>& pDoc, uint32_t w4Mode) {
  auto pImpl = std::make_unique<CompoundStorage::Impl>();
  pImpl->pDoc = pDoc;
  pImpl->pNode = pDoc->pRoot;
  pImpl->w4Mode = w4Mode;
  pImpl->bRoot = true;
  return Access::Storage(std::move(pImpl));
}

}  // namespace

StgResult StgCreateDocfile(const char* pcPath, uint32_t w4Mode, std::unique_ptr<CompoundStorage>& rpOut) {
  GsfInitOnce();
  return Guarded([&]() -> StgResult {
    StgResult r = CheckRootMode(w4Mode);
    if (r != STG_OK) return r;
    if (!bWrites(w4Mode)) return STG_E_INVALIDFLAG;
    std::string sSystem;
    bool bExists = false;
    if ((r = Locate(pcPath, sSystem, bExists)) != STG_OK) return r;
    if (bExists && !(w4Mode & STGM_CREATE)) return STG_E_FILEALREADYEXISTS;
    if ((r = CheckWritable(sSystem, bExists)) != STG_OK) return r;
    if (bExists && bShareConflict(ShareKey(sSystem), w4Mode)) return STG_E_SHAREVIOLATION;

    auto pDoc = std::make_shared<Document>();
    pDoc->sProgramPath = pcPath;
    pDoc->sSystemPath = sSystem;
    pDoc->w4Mode = w4Mode;
    pDoc->pRoot = std::make_shared<Node>();
    pDoc->pRoot->sName = u"Root Entry";
    pDoc->pRoot->bStorage = true;
    pDoc->w8Capacity = FreeSpace(DirectoryOf(sSystem));
    if (bExists) {
      pDoc->bDirty = true;  // replaces the file when written
    } else if ((r = WriteDocument(*pDoc)) != STG_OK) {
      return r;
    }
    pDoc->sShareKey = ShareKey(sSystem);
    Register(*pDoc);
    rpOut = RootOf(pDoc, w4Mode);
    return STG_OK;
  });
}

StgResult StgOpenStorage(const char* pcPath, uint32_t w4Mode, std::unique_ptr<CompoundStorage>& rpOut) {
  GsfInitOnce();
  return Guarded([&]() -> StgResult {
    StgResult r = CheckRootMode(w4Mode);
    if (r != STG_OK) return r;
    if (w4Mode & STGM_CREATE) return STG_E_INVALIDFLAG;
    std::string sSystem;
    bool bExists = false;
    if ((r = Locate(pcPath, sSystem, bExists)) != STG_OK) return r;
    if (!bExists) return STG_E_FILENOTFOUND;
    if ((r = SignatureTest(sSystem)) != STG_OK) return r == STG_FALSE ? STG_E_FILEALREADYEXISTS : r;
    if (bWrites(w4Mode) && (r = CheckWritable(sSystem, true)) != STG_OK) return r;
    const std::string sKey = ShareKey(sSystem);
    if (bShareConflict(sKey, w4Mode)) return STG_E_SHAREVIOLATION;
    RemoveStaleTemporaries(SaveTarget(sSystem));

    GError* pErr = nullptr;
    GsfInput* pInput = gsf_input_stdio_new(sSystem.c_str(), &pErr);
    if (!pInput) {
      if (pErr) g_error_free(pErr);
      return access(sSystem.c_str(), R_OK) != 0 ? FromErrno(errno, false) : STG_E_READFAULT;
    }
    GsfInfile* pRootDir = gsf_infile_msole_new(pInput, &pErr);
    g_object_unref(pInput);
    if (!pRootDir) {
      if (pErr) g_error_free(pErr);
      return STG_E_DOCFILECORRUPT;
    }
    auto pDoc = std::make_shared<Document>();
    pDoc->sProgramPath = pcPath;
    pDoc->sSystemPath = sSystem;
    pDoc->sShareKey = sKey;
    pDoc->w4Mode = w4Mode;
    pDoc->pRoot = std::make_shared<Node>();
    pDoc->pRoot->sName = u"Root Entry";
    pDoc->pRoot->bStorage = true;
    pDoc->pRoot->pSourceDir = pRootDir;
    guint8 ab[16];
    if (gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(pRootDir), ab)) pDoc->pRoot->clsid = ClassIdFromBytes(ab);
    if ((r = LoadTree(pRootDir, *pDoc->pRoot, 0)) != STG_OK) return r;
    pDoc->w8Total = pDoc->pRoot->w8StreamBytes();
    if (bWrites(w4Mode)) pDoc->w8Capacity = std::max(FreeSpace(DirectoryOf(sSystem)), pDoc->w8Total);
    Register(*pDoc);
    rpOut = RootOf(pDoc, w4Mode);
    return STG_OK;
  });
}

StgResult StgIsStorageFile(const char* pcPath) {
  if (!pcPath || !*pcPath) return STG_E_INVALIDNAME;
  const std::string sSystem = platform::os::SystemPath(pcPath);
  struct stat st;
  if (stat(sSystem.c_str(), &st) != 0) return STG_E_FILENOTFOUND;
  if (S_ISDIR(st.st_mode)) return STG_E_ACCESSDENIED;
  const StgResult r = SignatureTest(sSystem);
  return r == STG_E_PATHNOTFOUND ? STG_E_FILENOTFOUND : r;
}

// ----------------------------------------------------------------- stamps

StgResult WriteClassStg(CompoundStorage& rStorage, const ClassId& rClsid) { return rStorage.SetClass(rClsid); }

StgResult ReadClassStg(CompoundStorage& rStorage, ClassId& rClsid) {
  ElementStat st;
  const StgResult r = rStorage.Stat(st);
  if (r == STG_OK) rClsid = st.clsid;
  return r;
}

StgResult WriteFmtUserTypeStg(CompoundStorage& rStorage, uint16_t w2ClipFormat, std::u16string_view sUserType) {
  return Guarded([&]() -> StgResult {
    ElementStat st;
    StgResult r = rStorage.Stat(st);
    if (r != STG_OK) return r;
    const std::string sBytes = CompObjEncode(st.clsid, w2ClipFormat, sUserType);
    std::unique_ptr<CompoundStream> pStream;
    r = rStorage.CreateStream(COMPOBJ_NAME, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, pStream);
    if (r != STG_OK) return r;
    uint32_t w4Written = 0;
    r = pStream->Write(sBytes.data(), static_cast<uint32_t>(sBytes.size()), &w4Written);
    if (r == STG_OK && w4Written != sBytes.size()) r = STG_E_WRITEFAULT;
    return r;
  });
}

StgResult ReadFmtUserTypeStg(CompoundStorage& rStorage, uint16_t& rw2ClipFormat, std::u16string& rsUserType) {
  return Guarded([&]() -> StgResult {
    std::unique_ptr<CompoundStream> pStream;
    StgResult r = rStorage.OpenStream(COMPOBJ_NAME, STGM_READ | STGM_SHARE_EXCLUSIVE, pStream);
    if (r != STG_OK) return r;
    ElementStat st;
    if ((r = pStream->Stat(st)) != STG_OK) return r;
    if (st.w8Size > COMPOBJ_MAX) return STG_E_DOCFILECORRUPT;
    std::string sBytes(static_cast<size_t>(st.w8Size), '\0');
    uint32_t w4Read = 0;
    r = pStream->Read(sBytes.data(), static_cast<uint32_t>(sBytes.size()), &w4Read);
    if (r != STG_OK) return r;
    sBytes.resize(w4Read);
    return CompObjDecode(sBytes, rw2ClipFormat, rsUserType);
  });
}

// ---------------------------------------------------------------- CompObj

namespace {

constexpr uint32_t COMPOBJ_RESERVED1 = 0xFFFE0001u;
constexpr uint32_t COMPOBJ_VERSION = 0x00000A03u;
constexpr uint32_t COMPOBJ_UNICODE_MARKER = 0x71B239F4u;
constexpr uint32_t CLIPFORMAT_STANDARD = 0xFFFFFFFFu;
constexpr uint32_t CLIPFORMAT_MAC = 0xFFFFFFFEu;

void Put32(std::string& s, uint32_t w) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(w >> (8 * i)));
}

void PutClipFormat(std::string& s, uint16_t w2) {
  if (w2 == 0) {
    Put32(s, 0);
  } else {
    Put32(s, CLIPFORMAT_STANDARD);
    Put32(s, w2);
  }
}

class Reader {
 public:
  explicit Reader(std::string_view s) : _s(s) {}
  size_t Left() const { return _s.size() - _i; }
  bool Get32(uint32_t& w) {
    if (Left() < 4) return false;
    w = 0;
    for (int k = 0; k < 4; ++k) w |= static_cast<uint32_t>(static_cast<unsigned char>(_s[_i + k])) << (8 * k);
    _i += 4;
    return true;
  }
  bool Take(size_t n, std::string_view& r) {
    if (Left() < n) return false;
    r = _s.substr(_i, n);
    _i += n;
    return true;
  }

 private:
  std::string_view _s;
  size_t _i = 0;
};

}  // namespace

std::string CompObjEncode(const ClassId& rClsid, uint16_t w2ClipFormat, std::u16string_view sUserType) {
  std::string s;
  Put32(s, COMPOBJ_RESERVED1);
  Put32(s, COMPOBJ_VERSION);
  Put32(s, 0xFFFFFFFFu);
  guint8 ab[16];
  ClassIdToBytes(rClsid, ab);
  s.append(reinterpret_cast<const char*>(ab), sizeof ab);
  std::string sAnsi;
  platform::os::Utf16ToCodePage(platform::os::CODEPAGE_ANSI, sUserType, sAnsi, "?");
  Put32(s, static_cast<uint32_t>(sAnsi.size() + 1));
  s += sAnsi;
  s.push_back('\0');
  PutClipFormat(s, w2ClipFormat);
  Put32(s, 0);  // no program identifier
  Put32(s, COMPOBJ_UNICODE_MARKER);
  Put32(s, static_cast<uint32_t>(sUserType.size() + 1));
  for (char16_t c : sUserType) {
    s.push_back(static_cast<char>(c & 0xFF));
    s.push_back(static_cast<char>(c >> 8));
  }
  s.append(2, '\0');
  PutClipFormat(s, w2ClipFormat);
  Put32(s, 0);  // no program identifier
  return s;
}

StgResult CompObjDecode(std::string_view sBytes, uint16_t& rw2ClipFormat, std::u16string& rsUserType) {
  Reader rd(sBytes);
  std::string_view sPart;
  uint32_t w = 0;
  if (!rd.Take(28, sPart)) return STG_E_DOCFILECORRUPT;
  // ANSI user type.
  if (!rd.Get32(w) || !rd.Take(w, sPart)) return STG_E_DOCFILECORRUPT;
  const std::string_view sAnsi = sPart.substr(0, std::min(sPart.size(), sPart.find('\0')));
  // Clipboard format: none, a standard number, or a registered name.
  uint16_t w2Format = 0;
  if (!rd.Get32(w)) return STG_E_DOCFILECORRUPT;
  if (w == CLIPFORMAT_STANDARD || w == CLIPFORMAT_MAC) {
    uint32_t wFormat = 0;
    if (!rd.Get32(wFormat)) return STG_E_DOCFILECORRUPT;
    w2Format = static_cast<uint16_t>(wFormat);
  } else if (w != 0 && !rd.Take(w, sPart)) {
    return STG_E_DOCFILECORRUPT;
  }
  // Optional: program identifier, then the Unicode part.
  std::u16string sUnicode;
  bool bUnicode = false;
  if (rd.Get32(w) && rd.Take(w, sPart) && rd.Get32(w) && w == COMPOBJ_UNICODE_MARKER) {
    uint32_t nUnits = 0;
    if (!rd.Get32(nUnits) || nUnits > rd.Left() / 2 || !rd.Take(size_t{nUnits} * 2, sPart))
      return STG_E_DOCFILECORRUPT;
    for (uint32_t k = 0; k < nUnits; ++k) {
      const char16_t c = static_cast<char16_t>(static_cast<unsigned char>(sPart[2 * k]) |
                                               static_cast<unsigned char>(sPart[2 * k + 1]) << 8);
      if (c == 0) break;
      sUnicode.push_back(c);
    }
    bUnicode = true;
  }
  if (bUnicode) {
    rsUserType = std::move(sUnicode);
  } else {
    rsUserType.clear();
    platform::os::CodePageToUtf16(platform::os::CODEPAGE_ANSI, sAnsi, rsUserType);
  }
  rw2ClipFormat = w2Format;
  return STG_OK;
}

void SetMediumLimitForTests(uint64_t w8Bytes) { g_w8MediumLimit = w8Bytes; }

void SetBeforeRenameHookForTests(void (*pf)()) { g_pfBeforeRename = pf; }

}  // namespace platform::storage
