#include "kernel/syskernel/system/File.h"

#include <cstring>

#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/BStream.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/MemServices.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/system/XStr.h"

MSG_CONST(ErrFileReadHeader, "error in file header - file may be corrupt or incompatible");

namespace {

// Longest header text accepted.
constexpr uint32_t W4_MAX_HEADER = 1048576;

// The chain of registered types, newest first (constant-initialised, so that
// types registered by static objects of any unit find it in place).
constinit FileType* g_pFileTypeFirst = nullptr;

// The extension of a path (from the last '.' after the last separator), or "".
const char* pcExtOf(const char* pcPath) {
  if (!pcPath) return "";
  const char* pcName = pcPath;
  for (const char* pc = pcPath; *pc; ++pc) {
    if (*pc == '/' || *pc == '\\') pcName = pc + 1;
  }
  const char* pcDot = std::strrchr(pcName, '.');
  return pcDot ? pcDot : "";
}

}  // namespace

// ---------------------------------------------------------------- FileType

FileType::FileType(const char* pcExt, int32_t iFlag, const char* pcName, const char* pcVersion,
                   FileName* pDirSetting, Handler pfHandler)
    : _sExt(pcExt),
      _iFlag(iFlag),
      _sName(pcName),
      _sVersion(pcVersion),
      _pDirSetting(pDirSetting),
      _pNext(g_pFileTypeFirst),
      _pfHandler(pfHandler) {
  if (_pDirSetting) _OwnDir.Set(_pDirSetting->pcFullPath());  // a refused path leaves it empty
  g_pFileTypeFirst = this;
}

FileType::~FileType() {
  for (FileType** pp = &g_pFileTypeFirst; *pp; pp = &(*pp)->_pNext) {
    if (*pp == this) {
      *pp = _pNext;
      break;
    }
  }
  // Files that outlive their type no longer refer to it.
  for (Link* p = _Files.pFirst(); p; p = p->pNext()) static_cast<File*>(p)->_pType = nullptr;
  _Files.RemoveAll();
}

FileType* FileType::pFind(const char* pcExt, bool bReport) {
  if (pcExt) {
    for (FileType* p = g_pFileTypeFirst; p; p = p->_pNext) {
      if (XStrICmp(p->_sExt.pcStr(), pcExt) == 0) return p;
    }
  }
  if (bReport) XERROR("FileType", 171, ErrInternalPreCondition, "illegal extension used");
  return nullptr;
}

const char* FileType::pcDirUpper(const char* pcExt) {
  FileType* p = pFind(pcExt, true);
  if (!p || !p->_pDirSetting) return "";
  return p->_pDirSetting->pcDirPathUpper();
}

const char* FileType::pcOwnDirUpper(const char* pcExt) {
  FileType* p = pFind(pcExt, false);
  if (!p) return "";
  return p->_OwnDir.pcFullPathUpper();
}

int FileType::iDispatch(int iKind, const char* pcPath, void* pData, int iA, int iB) {
  FileType* p = pFind(pcExtOf(pcPath), false);
  if (!p) return 0;
  if (iKind == 0) return 1;
  return p->_pfHandler ? p->_pfHandler(iKind, pcPath, pData, iA, iB) : 0;
}

int FileType::SetOwnDir(const char* pcPath) { return _OwnDir.Set(pcPath); }

void FileType::AddFile(File* pFile) {
  if (pFile) _Files.Add(pFile);
}

void FileType::RemoveFile(File* pFile) {
  if (pFile) _Files.Remove(pFile);
}

// ---------------------------------------------------------------- File

File::File(const FileName& rName, FileType* pType) : _FileName(rName), _pType(nullptr) { BindType(pType, 113); }

File::File(const char* pcPath, FileType* pType) : _pType(nullptr) {
  if (_FileName.Set(pcPath) != FileName::FILENAME_OK) {
    XERROR("File", 93, ErrInternalPreCondition, "illegal filename");
  }
  BindType(pType, 98);
}

void File::BindType(FileType* pType, int iLine) {
  if (pType) {
    if (_FileName.SetExt(pType->rExt().pcStr()) != FileName::FILENAME_OK) {
      XERROR("File", iLine, ErrInternalPreCondition, "illegal extension");
    }
  } else {
    // An unknown extension is reported; the file then has no type.
    pType = FileType::pFind(_FileName.pcExt(), true);
  }
  _pType = pType;
  if (_pType) _pType->AddFile(this);
}

File::~File() {
  if (_pType) _pType->RemoveFile(this);
}

void File::SetDescription(const char* pc) { _sDescription = pc; }

ApplicVersion File::Version() const { return ApplicVersion(_sVersion.pcStr()); }

BStream& operator<<(BStream& rStream, File& rFile) {
  ASStream text;
  text << (rFile._pType ? rFile._pType->rName().pcStr() : "") << '\n';
  text << (rFile._pType ? rFile._pType->rVersion().pcStr() : "") << '\n';
  text.WriteQuoted(rFile._sDescription.pcStr());
  text << '\n';
  const Applic* pApp = pApplic();
  text << (pApp && pApp->pcApplicName() ? pApp->pcApplicName() : "") << '\n';
  text << AStream::C_EOF;
  const uint32_t w4Length = text.w4Length();
  rStream << w4Length;
  rStream.WritePadded(text.pcText(), w4Length);
  return rStream;
}

BStream& operator>>(BStream& rStream, File& rFile) {
  uint32_t w4Length = 0;
  rStream >> w4Length;
  if (w4Length > W4_MAX_HEADER) {
    rMsgStack().Push("File", 229, "#s#", ErrFileReadHeader.pcMsg());
    RaiseFileException(FILE_ERR_READ);
  }
  char* pcText = static_cast<char*>(MemMalloc(static_cast<size_t>(w4Length) + 4));
  if (!pcText) {
    rMsgStack().Push("File", 229, "#s#", ErrFileReadHeader.pcMsg());
    RaiseFileException(FILE_ERR_READ);
  }
  try {
    const uint32_t w4Padded = (w4Length + 3u) & ~3u;
    if (w4Padded) rStream.ReadRaw(pcText, w4Padded);
    pcText[w4Length] = '\0';

    ASStream text(pcText);
    text.SetSeparator('\n');
    std::string sDropped;
    Strg sVersion;
    Strg sDescription;
    text >> sDropped;  // the type's name
    text >> sVersion;
    text.ReadQuoted(sDescription);
    text >> sDropped;  // the application's name
    rFile._sVersion = sVersion;
    rFile._sDescription = sDescription;
  } catch (...) {
    MemFree(pcText);
    throw;
  }
  MemFree(pcText);
  return rStream;
}
