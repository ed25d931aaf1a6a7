#include "kernel/syskernel/system/MsgConst.h"

#include <cstring>

#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/BStream.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/FStream.h"
#include "kernel/syskernel/system/FileName.h"
#include "kernel/syskernel/system/FileSys.h"
#include "kernel/syskernel/system/MemServices.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/system/XStr.h"

namespace {

// Head of the pool list (newest first); constant-initialised.
constinit MsgConstPool* g_pPoolList = nullptr;
constinit MsgConstAutomationHook g_pAutomationHook = nullptr;
constinit MsgConstReleaseHook g_pReleaseHook = nullptr;

// Limits of the strings of a binary message file.
constexpr uint32_t W4_MAX_KEY = 512;
constexpr uint32_t W4_MAX_TEXT = 2048;

// COM result code of a failed automation request without a hook.
constexpr int32_t E_NOTIMPL_CODE = static_cast<int32_t>(0x80004001u);

char* TextCopy(const char* pcText) { return XStrDup(pcText ? pcText : ""); }

}  // namespace

// The default pool: its name and empty chain are constant data, in place
// before any constant of any unit joins it.
MSG_POOL(MsgConstPoolGlobal, "Global");

MsgConstAutomationHook MsgConstAutomationHookSet(MsgConstAutomationHook pHook) {
  MsgConstAutomationHook pOld = g_pAutomationHook;
  g_pAutomationHook = pHook;
  return pOld;
}

MsgConstReleaseHook MsgConstReleaseHookSet(MsgConstReleaseHook pHook) {
  MsgConstReleaseHook pOld = g_pReleaseHook;
  g_pReleaseHook = pHook;
  return pOld;
}

// ---------------------------------------------------------------------------
// MsgConstPool

void MsgConstPool::Register() {
  if (_bListed) return;
  _bListed = true;
  _pNext = g_pPoolList;
  g_pPoolList = this;
  // A pool that comes into being once the application runs starts empty;
  // during static initialisation constants that joined it already stay.
  if (eApplicRunState() != NotStarted) {
    _pFirst = nullptr;
    _pLast = nullptr;
    _w4Count = 0;
  }
}

void MsgConstPool::Append(MsgConst* pConst) {
  Register();
  pConst->_pNextInPool = nullptr;
  if (_pLast) {
    _pLast->_pNextInPool = pConst;
  } else {
    _pFirst = pConst;
  }
  _pLast = pConst;
  ++_w4Count;
}

MsgConstPool* MsgConstPool::pListFirst() { return g_pPoolList; }

MsgConstPool* MsgConstPoolCreate(const char* pcName) {
  char* pcCopy = TextCopy(pcName);
  if (!pcCopy) return nullptr;
  MsgConstPool* pPool = new MsgConstPool(pcCopy);  // links itself into the list
  pPool->_bOwnsName = true;
  return pPool;
}

// ---------------------------------------------------------------------------
// MsgConst

MsgConst::MsgConst(MsgConstPool& rPool, const char* pcKey, const char* pcText)
    : _pcKey(pcKey), _pcMsg(TextCopy(pcText)) {
  Join(rPool);
}

MsgConst::MsgConst(const char* pcKey, const char* pcText) : MsgConst(MsgConstPoolGlobal, pcKey, pcText) {}

MsgConst::MsgConst(MsgConstPool& rPool, char* pcOwnedKey, const char* pcText, OwnedKeyTag)
    : _pcKey(pcOwnedKey), _pcMsg(TextCopy(pcText)), _bOwnsKey(true) {
  Join(rPool);
}

void MsgConst::Join(MsgConstPool& rPool) {
  _pPool = &rPool;
  rPool.Append(this);
}

MsgConst::~MsgConst() {
  if (g_pReleaseHook) g_pReleaseHook(this);
  // The pool's chain still names this constant (constants are never taken
  // out of their pool), so its key and text stay for lookups and reports
  // made while the process ends.
  if (!_pPool) {
    MemFree(_pcMsg);
    _pcMsg = nullptr;
    if (_bOwnsKey) MemFree(const_cast<char*>(_pcKey));
  }
}

MsgConst* MsgConst::pCreateOwned(MsgConstPool& rPool, const char* pcKey, const char* pcText) {
  char* pcKeyCopy = TextCopy(pcKey);
  if (!pcKeyCopy) return nullptr;
  return new MsgConst(rPool, pcKeyCopy, pcText, OwnedKeyTag{});
}

bool MsgConst::SetMsg(const char* pcText) {
  char* pcNew = TextCopy(pcText);
  if (!pcNew) return false;
  MemFree(_pcMsg);
  _pcMsg = pcNew;
  return true;
}

void MsgConst::Dump(const char* pcTitle) const {
  DebugDumpBegin(pcTitle);
  DebugPrintf("# MsgConst");
  DebugPrintf("_pcKey  :%s", _pcKey ? _pcKey : "");
  DebugPrintf("_pcMsg  :%s", pcMsg());
  DebugDumpEnd(pcTitle);
}

int32_t MsgConst::AutomationObjectGet(const void* pIid, void** ppOut) {
  if (!g_pAutomationHook) {
    if (ppOut) *ppOut = nullptr;
    return E_NOTIMPL_CODE;
  }
  return g_pAutomationHook(this, pIid, 1, ppOut);
}

int32_t MsgConst::AutomationObjectQuery(const void* pIid, void** ppOut) {
  if (!g_pAutomationHook) {
    if (ppOut) *ppOut = nullptr;
    return E_NOTIMPL_CODE;
  }
  return g_pAutomationHook(this, pIid, 0, ppOut);
}

void MsgConst::AutomationObjectRelease() {
  if (g_pReleaseHook) g_pReleaseHook(this);
}

// ---------------------------------------------------------------------------
// Lookup

MsgConstPool* pMsgConstPoolFind(const char* pcName, bool bReport) {
  if (pcName) {
    for (MsgConstPool* p = g_pPoolList; p; p = p->pNext()) {
      if (p->pcName() && std::strcmp(p->pcName(), pcName) == 0) return p;
    }
  }
  if (bReport) XERROR("MsgConst", 732, ErrInternalPreCondition, "illegal message pool name");
  return nullptr;
}

MsgConst* pMsgConstFind(MsgConstPool* pPool, const char* pcKey) {
  if (!pPool || !pcKey) return nullptr;
  for (MsgConst* p = pPool->pFirst(); p; p = p->pNextInPool()) {
    if (p->pcKey() && std::strcmp(p->pcKey(), pcKey) == 0) return p;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Binary message files: u32 count, then key and text per entry as binary
// stream strings (u32 length, bytes, zero padding to 4).

namespace {

void ReadBinary(MsgConstPool* pPool, const char* pcFileName, bool bMerge) {
  if (!pPool) return;
  BFStream bs(pcFileName, FStream::FS_READ | FStream::FS_BINARY);
  uint32_t w4Count = 0;
  bs >> w4Count;
  char acKey[W4_MAX_KEY + 1];
  char acText[W4_MAX_TEXT + 1];
  // The count is not trusted for anything but the loop: a damaged count runs
  // into the end of the file, which is a read error.
  for (uint32_t i = 0; i < w4Count; ++i) {
    bs.ReadBounded(acKey, W4_MAX_KEY);
    bs.ReadBounded(acText, W4_MAX_TEXT);
    if (MsgConst* pConst = pMsgConstFind(pPool, acKey)) {
      pConst->SetMsg(acText);
    } else if (bMerge) {
      MsgConst::pCreateOwned(*pPool, acKey, acText);
    }
  }
}

// Text message files: key:"text" per line, the text in escape mode.
void ReadAscii(MsgConstPool* pPool, const char* pcFileName, bool bMerge) {
  if (!pPool) return;
  AFStream as(pcFileName, FStream::FS_READ);
  as.SetSeparator('\n');
  int32_t iLine = 0;
  while (!as.bEof()) {
    ++iLine;
    Strg sLine;
    try {
      as >> sLine;
    } catch (Exception* pExc) {
      if (!pExc->bIsKind(EXC_FILE)) throw;
      rMsgStack().Push("MsgConst", 221, "error in line #i#", iLine);
      RethrowCurrent();
    }
    // Lines written elsewhere may end in CR LF.
    uint32_t wLen = sLine.wLength();
    if (wLen > 0 && sLine[wLen - 1] == '\r') {
      sLine = Strg(std::string(sLine.pcStr(), wLen - 1));
      wLen -= 1;
    }
    if (wLen == 0 || (wLen == 1 && sLine[0] == '\n')) continue;

    Strg sKey;
    try {
      ASStream ss(sLine.pcStr());
      ss.SetSeparator(':');
      ss >> sKey;
      ss.SetSeparator(0);
      Strg sText;
      ss.ReadQuoted(sText);
      if (MsgConst* pConst = pMsgConstFind(pPool, sKey)) {
        pConst->SetMsg(sText);
      } else if (bMerge) {
        MsgConst::pCreateOwned(*pPool, sKey, sText);
      } else {
        DebugPrintf("MsgConstPool::ReplFromAscii - %s not found", sKey.pcStr());
      }
    } catch (Exception* pExc) {
      if (!pExc->bIsKind(EXC_FILE)) throw;
      rMsgStack().Push("MsgConst", 232, "error in line #i#, reading message (key='#s#')", iLine, sKey);
      RethrowCurrent();
    }
  }
}

}  // namespace

void MsgConstPool::ReplFromAscii(const char* pcFileName) { ReadAscii(this, pcFileName, false); }

void ReplFromBinary(MsgConstPool* pPool, const char* pcFileName) { ReadBinary(pPool, pcFileName, false); }

void MergeFromBinary(MsgConstPool* pPool, const char* pcFileName) { ReadBinary(pPool, pcFileName, true); }

void MergeFromAscii(MsgConstPool* pPool, const char* pcFileName) { ReadAscii(pPool, pcFileName, true); }

namespace {

// Writes a message file through a temporary file beside it that replaces the
// file only when it is complete: a failed write leaves the old file whole.
template <class F>
void FileWriteReplacing(const char* pcFileName, F fnWrite) {
  Strg sTemp(pcFileName);
  sTemp += ".tmp";
  try {
    fnWrite(sTemp.pcStr());
  } catch (...) {
    XUnlink(sTemp.pcStr());
    throw;
  }
  if (XRename(sTemp.pcStr(), pcFileName) != 0) {
    XUnlink(sTemp.pcStr());
    rMsgStack().Push("MsgConst", __LINE__, ErrFileOpen.pcMsg(), pcFileName);
    RaiseFileException(FILE_ERR_OPEN);
  }
}

}  // namespace

void WriteBinary(MsgConstPool* pPool, const char* pcFileName) {
  if (!pPool) return;
  FileWriteReplacing(pcFileName, [pPool](const char* pcPath) {
    BFStream bs(pcPath, FStream::FS_WRITE | FStream::FS_TRUNCATE | FStream::FS_BINARY);
    uint32_t w4Count = 0;
    for (MsgConst* p = pPool->pFirst(); p; p = p->pNextInPool()) ++w4Count;
    bs << w4Count;
    for (MsgConst* p = pPool->pFirst(); p; p = p->pNextInPool()) {
      bs << (p->pcKey() ? p->pcKey() : "");
      bs << p->pcMsg();
    }
    bs.Flush();
    bs.Close();
  });
}

void WriteAscii(MsgConstPool* pPool, const char* pcFileName) {
  if (!pPool) return;
  FileWriteReplacing(pcFileName, [pPool](const char* pcPath) {
    AFStream as(pcPath, FStream::FS_WRITE | FStream::FS_TRUNCATE);
    for (MsgConst* p = pPool->pFirst(); p; p = p->pNextInPool()) {
      as << (p->pcKey() ? p->pcKey() : "");
      as << ':';
      as.WriteQuoted(p->pcMsg());
      as << NewLine;
    }
    as.Flush();
    as.Close();
  });
}

void WriteAllOri() {
  for (MsgConstPool* p = g_pPoolList; p; p = p->pNext()) {
    Strg sFile(p->pcName());
    sFile += ".ori";
    WriteBinary(p, sFile);
  }
}

void LoadAllMsg() {
  for (MsgConstPool* p = g_pPoolList; p; p = p->pNext()) {
    FileName file;
    file = Applic::rProgramFile();
    // A pool whose name cannot be a file name has no message file.
    if (file.SetName(p->pcName()) != FileName::FILENAME_OK) continue;
    file.SetExt(".msg");
    try {
      ReplFromBinary(p, file.pcFullPath());
    } catch (Exception* pExc) {
      // A pool without a message file keeps its compiled texts.
      if (!(pExc->bIsKind(EXC_FILE) && pExc->iDetail() == FILE_ERR_OPEN)) throw;
      rMsgStack().Clear();
    }
  }
}

MsgConstPool* pMsgFileLoad(const FileName& rFile) {
  const char* pcName = rFile.pcName();
  if (!pcName || !*pcName) return nullptr;
  MsgConstPool* pPool = pMsgConstPoolFind(pcName, false);
  if (!pPool) pPool = MsgConstPoolCreate(pcName);
  if (!pPool) return nullptr;
  if (XAccess(rFile, XACCESS_EXIST) != 0) return pPool;
  if (rFile.bExtEqual(".msg") || rFile.bExtEqual(".ori")) {
    MergeFromBinary(pPool, rFile.pcFullPath());
  } else {
    MergeFromAscii(pPool, rFile.pcFullPath());
  }
  return pPool;
}

MsgConstPool* pMsgFileLoadPath(const char* pcPath) {
  FileName file;
  if (file.Set(pcPath) != FileName::FILENAME_OK) return nullptr;
  if (!*file.pcDrive() && !*file.pcDir()) {
    const FileName& rProgram = Applic::rProgramFile();
    file.SetDrive(rProgram.pcDrive());
    file.SetDirRaw(rProgram.pcDir());
  }
  if (!*file.pcExt()) file.SetExt(".msg");
  return pMsgFileLoad(file);
}
