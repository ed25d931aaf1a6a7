#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "pagejournal/BackupManager.h"

namespace transaction {

namespace {

constexpr const char* kCannotOpenForWriting = "cannot open backup file for writing";
constexpr const char* kCannotOpenForReading = "cannot open backup file for reading";
constexpr const char* kCannotRead = "cannot read backup file";
constexpr const char* kCannotWrite = "cannot write backup file";

off_t ImageAt(size_t i) { return static_cast<off_t>(i * BackupManagerFile::kRecordBytes + 4); }

// Reads or writes one whole image; false on an error or a short transfer.
bool ReadImage(int iFile, size_t i, void* p) {
  return ::pread(iFile, p, kPageSize, ImageAt(i)) == static_cast<ssize_t>(kPageSize);
}
bool WriteImage(int iFile, size_t i, const void* p) {
  return ::pwrite(iFile, p, kPageSize, ImageAt(i)) == static_cast<ssize_t>(kPageSize);
}

void Xor(unsigned char* pTo, const std::byte* pFrom) {
  for (uint32_t n = 0; n < kPageSize; ++n) pTo[n] ^= static_cast<unsigned char>(pFrom[n]);
}

// The file must hold one record per page of the state before any page is
// touched, so that a damaged file changes nothing.
void CheckLength(int iFile, const TransactionState& rState) {
  struct stat st {};
  if (::fstat(iFile, &st) != 0 ||
      static_cast<uint64_t>(st.st_size) < rState.aPages.Size() * uint64_t{BackupManagerFile::kRecordBytes})
    throw kCannotRead;
}

// Cuts a record that could not be completed off the end. Should that fail,
// the next record overwrites it and nothing reads beyond the last record.
void CutAt(int iFile, uint64_t nBytes) {
  if (::ftruncate(iFile, static_cast<off_t>(nBytes)) != 0) return;
}

}  // namespace

BackupManagerFile::~BackupManagerFile() { CloseOpenFile(); }

void BackupManagerFile::CloseOpenFile() {
  if (_iOpenFile >= 0) ::close(_iOpenFile);
  _iOpenFile = -1;
  _nOpenState = 0;
  _nOpenBytes = 0;
}

std::string BackupManagerFile::FileOf(uint32_t nStateId) const {
  auto it = _mapFiles.find(nStateId);
  return it == _mapFiles.end() ? std::string() : it->second;
}

void BackupManagerFile::BeginState(TransactionState& rState) {
  CloseOpenFile();
  // Created exclusively, readable by the user only, under a name nobody can
  // foresee.
  std::string sPath = BackupFileDirectory() + "/" +
                      BackupFilePrefix(static_cast<uint32_t>(::getpid()), rState.nId) + "XXXXXX.tmp";
  const int iFile = ::mkostemps(sPath.data(), 4, O_CLOEXEC);
  if (iFile < 0) throw kCannotOpenForWriting;
  _mapFiles[rState.nId] = sPath;
  _iOpenFile = iFile;
  _nOpenState = rState.nId;
  _nOpenBytes = 0;
}

bool BackupManagerFile::BackupPage(TransactionState& rState, uint32_t nPage) {
  if (_iOpenFile < 0 || _nOpenState != rState.nId) return true;
  uint32_t nAddress = nPage;
  struct iovec aVec[2] = {{&nAddress, 4}, {rState.pArena->At(nPage), kPageSize}};
  const uint64_t nAt = _nOpenBytes;
  const ssize_t n = ::pwritev(_iOpenFile, aVec, 2, static_cast<off_t>(nAt));
  if (n != static_cast<ssize_t>(kRecordBytes)) {
    if (n > 0) CutAt(_iOpenFile, nAt);
    return true;
  }
  if (!rState.aPages.Append(nPage)) {
    CutAt(_iOpenFile, nAt);
    return true;
  }
  _nOpenBytes = nAt + kRecordBytes;
  return false;
}

void BackupManagerFile::ForgetLastPage(TransactionState& rState) {
  if (_iOpenFile < 0 || _nOpenBytes < kRecordBytes) return;
  _nOpenBytes = _nOpenBytes - kRecordBytes;
  CutAt(_iOpenFile, _nOpenBytes);
  rState.aPages.PopBack();
}

void BackupManagerFile::CommitState(TransactionState& rState) {
  int iFile = -1;
  bool bOwned = false;
  if (_iOpenFile >= 0 && _nOpenState == rState.nId) {
    iFile = _iOpenFile;
  } else {
    const std::string sPath = FileOf(rState.nId);
    iFile = sPath.empty() ? -1 : ::open(sPath.c_str(), O_RDWR | O_CLOEXEC);
    if (iFile < 0) throw kCannotOpenForReading;
    bOwned = true;
  }
  const auto CloseFile = [&] {
    if (bOwned) ::close(iFile);
  };
  try {
    CheckLength(iFile, rState);
    // Turn every image into the difference with the page's current content.
    // Should a write fail, the records changed so far are turned back, so the
    // transaction stays open with its images intact.
    const size_t nPages = rState.aPages.Size();
    unsigned char acImage[kPageSize];
    for (size_t i = 0; i < nPages; ++i) {
      if (!rState.bPageLive(i)) continue;
      if (!ReadImage(iFile, i, acImage)) throw kCannotRead;
      Xor(acImage, rState.PageAt(i));
      if (!WriteImage(iFile, i, acImage)) {
        for (size_t j = 0; j < i; ++j) {
          if (rState.bPageLive(j) && ReadImage(iFile, j, acImage)) {
            Xor(acImage, rState.PageAt(j));
            WriteImage(iFile, j, acImage);
          }
        }
        throw kCannotWrite;
      }
    }
  } catch (...) {
    CloseFile();
    throw;
  }
  for (size_t i = 0; i < rState.aPages.Size(); ++i)
    if (rState.bPageLive(i)) rState.pArena->SetPageWritable(rState.aPages[i], false);
  if (bOwned)
    ::close(iFile);
  else
    CloseOpenFile();
}

void BackupManagerFile::CancelState(TransactionState& rState) {
  int iFile = -1;
  if (_iOpenFile >= 0 && _nOpenState == rState.nId) {
    iFile = _iOpenFile;
    _iOpenFile = -1;
    _nOpenState = 0;
    _nOpenBytes = 0;
  } else {
    const std::string sPath = FileOf(rState.nId);
    iFile = sPath.empty() ? -1 : ::open(sPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (iFile < 0) throw kCannotOpenForReading;
  }
  try {
    CheckLength(iFile, rState);
    for (size_t i = 0; i < rState.aPages.Size(); ++i) {
      if (!rState.bPageLive(i)) continue;
      // The page is writable: it was saved in this transaction.
      if (!ReadImage(iFile, i, rState.PageAt(i))) throw kCannotRead;
      rState.pArena->SetPageWritable(rState.aPages[i], false);
    }
  } catch (...) {
    ::close(iFile);
    throw;
  }
  ::close(iFile);
  const std::string sPath = FileOf(rState.nId);
  if (!sPath.empty()) ::unlink(sPath.c_str());
  _mapFiles.erase(rState.nId);
  rState.aPages.Clear();
}

void BackupManagerFile::ApplyState(TransactionState& rState) {
  const std::string sPath = FileOf(rState.nId);
  const int iFile = sPath.empty() ? -1 : ::open(sPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (iFile < 0) throw kCannotOpenForReading;
  try {
    CheckLength(iFile, rState);
    unsigned char acDifference[kPageSize];
    for (size_t i = 0; i < rState.aPages.Size(); ++i) {
      if (!rState.bPageLive(i)) continue;
      if (!ReadImage(iFile, i, acDifference)) throw kCannotRead;
      if (!rState.pArena->SetPageWritable(rState.aPages[i], true)) continue;
      Xor(reinterpret_cast<unsigned char*>(rState.PageAt(i)),
          reinterpret_cast<const std::byte*>(acDifference));
      rState.pArena->SetPageWritable(rState.aPages[i], false);
    }
  } catch (...) {
    ::close(iFile);
    throw;
  }
  ::close(iFile);
}

void BackupManagerFile::ReleaseState(TransactionState& rState) {
  auto it = _mapFiles.find(rState.nId);
  if (it == _mapFiles.end()) return;
  if (_iOpenFile >= 0 && _nOpenState == rState.nId) CloseOpenFile();
  ::unlink(it->second.c_str());
  _mapFiles.erase(it);
}

void BackupManagerFile::Shutdown() {
  // Files of the states still in the history are of no use once the process
  // ends; they hold the user's data, so they do not stay behind.
  CloseOpenFile();
  for (const auto& [nId, sPath] : _mapFiles) ::unlink(sPath.c_str());
  _mapFiles.clear();
}

}  // namespace transaction
