// Commands and command pools.
#include "kernel/syskernel/xobject/XCommand.h"

#include <cstring>
#include <string>
#include <vector>

#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/Cp1252.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/MsgBox.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XPara.h"

MSG_CONST(ErrCmdUnknown, "Unknown command: #s#");

XCLASS_DEFINE(XCommandPool, "XCommandPool", XLink, 1);
XCLASS_DEFINE(XCommand, "XCommand", XLink, 1);
XCLASS_DEFINE(XRecentCommandsImpl, "XRecentCommands", XObject, 1);

namespace {

// The root and the current pool; program-wide, never destroyed.
XCommandPool* g_pRoot = nullptr;
XCommandPool* g_pCurrent = nullptr;
int g_iContext = XCommand::CONTEXT_NONE;

bool bNameEquals(const char* pcA, const char* pcB) {
  for (;; ++pcA, ++pcB) {
    if (Cp1252ToLower(*pcA) != Cp1252ToLower(*pcB)) return false;
    if (*pcA == '\0') return true;
  }
}

bool bIsBlank(char c) { return c == ' ' || c == '\t'; }

// The message pool of a display text: the given one or "Global".
MsgConstPool* pPoolOrGlobal(MsgConstPool* pPool) { return pPool ? pPool : &rMsgConstPoolGlobal(); }

// The text of the key in the pool, or null.
const char* pcTextOf(MsgConstPool* pPool, const char* pcKey) {
  MsgConst* pConst = pMsgConstFind(pPool, pcKey);
  return pConst ? pConst->pcMsg() : nullptr;
}

// The fallback of display texts: the full name looked up in the message pool
// named after the first segment of the path (".op.sel" -> "op").
const char* pcTextByFirstSegment(const Strg& sPath, const char* pcFullName) {
  const char* pc = sPath.pcStr();
  if (*pc == '.') ++pc;
  const char* pcDot = std::strchr(pc, '.');
  const std::string sSegment = pcDot ? std::string(pc, pcDot) : std::string(pc);
  if (sSegment.empty()) return nullptr;
  MsgConstPool* pPool = pMsgConstPoolFind(sSegment.c_str(), false);
  return pPool ? pcTextOf(pPool, pcFullName) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- XCommandArg

XCommandArg::XCommandArg() : _eKind(KIND_WORDS), _pAction(nullptr), _aWords(0, 16) {}

XCommandArg::XCommandArg(CadAction* pAction) : _eKind(KIND_ACTION), _pAction(pAction), _aWords(0, 16) {}

const char* XCommandArg::pcWord(uint32_t w4Index) const {
  if (w4Index >= _aWords.Size()) return nullptr;
  return static_cast<const char*>(_aWords[w4Index]);
}

void XCommandArg::WordAdd(const char* pcWord) {
  if (_eKind != KIND_WORDS || !pcWord) return;
  _aWords.Add(const_cast<char*>(pcWord));
}

// ---------------------------------------------------------------- XCommandPool

XCommandPool::XCommandPool(XClass* pCls)
    : XLink(pCls), _sName(), _pMsgPool(nullptr), _pParent(nullptr), _lstPools(), _lstCommands() {
  if (g_pRoot) {
    XERROR(PC_MODULE, 117, ErrInternalIllegal, ">>> XCommandPool::XCommandPool\tERROR - second root pool");
    Applic::Abort();
  }
  g_pRoot = this;
  g_pCurrent = this;
}

XCommandPool::XCommandPool(const char* pcName, XCommandPool* pParent, MsgConstPool* pMsgPool, XClass* pCls)
    : XLink(pCls), _sName(pcName), _pMsgPool(pMsgPool), _pParent(nullptr), _lstPools(), _lstCommands() {
  Attach(pParent ? pParent : pRoot());
}

void XCommandPool::Attach(XCommandPool* pParent) {
  _pParent = pParent;
  _pParent->_lstPools.AddLink(this);
}

XCommandPool::~XCommandPool() {
  if (_pParent && bIsChained()) _pParent->_lstPools.RemoveLink(this);
  _pParent = nullptr;
  // Commands and sub-pools outlive their pool only as orphans.
  while (_lstCommands.Size() > 0) {
    XCommand* pCommand = static_cast<XCommand*>(_lstCommands.pFirst());
    _lstCommands.RemoveLink(pCommand);
    pCommand->_pPool = nullptr;
  }
  while (_lstPools.Size() > 0) {
    XCommandPool* pPool = static_cast<XCommandPool*>(_lstPools.pFirst());
    _lstPools.RemoveLink(pPool);
    pPool->_pParent = nullptr;
  }
  if (g_pCurrent == this) g_pCurrent = g_pRoot == this ? nullptr : g_pRoot;
  if (g_pRoot == this) g_pRoot = nullptr;
}

XCommandPool* XCommandPool::pRoot() {
  // The root is made on first use and lives to the end of the program.
  if (!g_pRoot) new XCommandPool(ClassObj());
  return g_pRoot;
}

XCommandPool* XCommandPool::pCurrent() {
  if (!g_pCurrent) g_pCurrent = pRoot();
  return g_pCurrent;
}

uint32_t XCommandPool::Hash() const { return StrgHash(_sName.pcStr()); }

int XCommandPool::IsEqual(const XObject* pOther) const {
  return pOther && pOther->pClassOf() == ClassObj() ? 1 : 0;
}

void XCommandPool::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("%s", _sName.pcStr());
  PrintTail(pcHeading);
}

int XCommandPool::Compare(const XObject* pOther) const {
  CheckSpeciesOf(ClassObj(), "XCommandPool::Compare");
  if (!pOther || !pOther->bIsKindOf(ClassObj())) {
    XObject::CastDownError("XCommandPool", pOther);
    return 0;
  }
  const int i = std::strcmp(_sName.pcStr(), static_cast<const XCommandPool*>(pOther)->_sName.pcStr());
  return i < 0 ? -1 : (i > 0 ? 1 : 0);
}

void XCommandPool::StoreObjData(XBStream&) {}
void XCommandPool::StoreObjData(XAStream&) {}

Strg XCommandPool::sPath() const {
  if (!_pParent) return Strg();
  Strg s = _pParent->sPath();
  s += '.';
  s += _sName;
  return s;
}

XCommandPool* XCommandPool::pSubPool(const Strg& sName) const {
  for (XLink* p = _lstPools.pFirst(); p && p != XNILLINK; p = p->pLinkNext()) {
    XCommandPool* pPool = static_cast<XCommandPool*>(p);
    if (bNameEquals(pPool->_sName.pcStr(), sName.pcStr())) return pPool;
  }
  return nullptr;
}

XCommand* XCommandPool::pCommand(const Strg& sName) const {
  for (XLink* p = _lstCommands.pFirst(); p && p != XNILLINK; p = p->pLinkNext()) {
    XCommand* pCommand = static_cast<XCommand*>(p);
    if (bNameEquals(pCommand->_sName.pcStr(), sName.pcStr())) return pCommand;
  }
  return nullptr;
}

XCommandPool* XCommandPool::pPoolByPath(const Strg& sPath) const {
  if (sPath.wLength() == 0) return const_cast<XCommandPool*>(this);
  const XCommandPool* pPool = this;
  const char* pc = sPath.pcStr();
  for (;;) {
    const char* pcDot = std::strchr(pc, '.');
    if (!pcDot) return pPool->pSubPool(Strg(pc));
    pPool = pPool->pSubPool(Strg(std::string(pc, pcDot)));
    if (!pPool) return nullptr;
    pc = pcDot + 1;
  }
}

XCommand* XCommandPool::pCommandByPath(const Strg& sPath) const {
  const XCommandPool* pPool = this;
  const char* pc = sPath.pcStr();
  for (;;) {
    const char* pcDot = std::strchr(pc, '.');
    if (!pcDot) return pPool->pCommand(Strg(pc));
    pPool = pPool->pSubPool(Strg(std::string(pc, pcDot)));
    if (!pPool) return nullptr;
    pc = pcDot + 1;
  }
}

XCommand* XCommandPool::pCommandFind(const char* pcPath) {
  if (!pcPath) return nullptr;
  if (*pcPath == '.') return pRoot()->pCommandByPath(Strg(pcPath + 1));
  return pCurrent()->pCommandByPath(Strg(pcPath));
}

XCommandPool* XCommandPool::pPoolFind(const char* pcPath) {
  if (!pcPath) return nullptr;
  if (*pcPath == '.') return pRoot()->pPoolByPath(Strg(pcPath + 1));
  return pCurrent()->pPoolByPath(Strg(pcPath));
}

int XCommandPool::bCurrentSet(const char* pcPath) {
  XCommandPool* pPool = pPoolFind(pcPath);
  if (!pPool) return 0;
  g_pCurrent = pPool;
  return 1;
}

XCommand* XCommandPool::pCommandOfCallbackFrom(XCommandCallback pfnCallback) const {
  for (XLink* p = _lstCommands.pFirst(); p && p != XNILLINK; p = p->pLinkNext()) {
    XCommand* pCommand = static_cast<XCommand*>(p);
    if (pCommand->_pCallback == pfnCallback) return pCommand;
  }
  for (XLink* p = _lstPools.pFirst(); p && p != XNILLINK; p = p->pLinkNext()) {
    if (XCommand* pCommand = static_cast<XCommandPool*>(p)->pCommandOfCallbackFrom(pfnCallback)) return pCommand;
  }
  return nullptr;
}

XCommand* XCommandPool::pCommandOfCallback(XCommandCallback pfnCallback) {
  if (!pfnCallback) return nullptr;
  return pRoot()->pCommandOfCallbackFrom(pfnCallback);
}

int XCommandPool::iExecute(const char* pcLine) {
  // The words point into a copy of the line that lives while the callback runs.
  std::vector<char> vLine;
  const size_t wLen = pcLine ? std::strlen(pcLine) : 0;
  vLine.assign(pcLine ? pcLine : "", (pcLine ? pcLine : "") + wLen);
  vLine.push_back('\0');
  char* pc = vLine.data();

  auto pcNextWord = [&pc]() -> char* {
    while (bIsBlank(*pc)) ++pc;
    if (*pc == '\0') return nullptr;
    char* pcWord = pc;
    while (*pc != '\0' && !bIsBlank(*pc)) ++pc;
    if (*pc != '\0') *pc++ = '\0';
    return pcWord;
  };

  // A line without any word names no command: nothing runs.
  char* pcFirst = pcNextWord();
  if (!pcFirst) return 1;

  XCommand* pCommand = pcFirst[0] == '.' ? pRoot()->pCommandByPath(Strg(pcFirst + 1))
                                         : pCurrent()->pCommandByPath(Strg(pcFirst));
  if (!pCommand) {
    ErrorMessage(ErrCmdUnknown.pcMsg(), pcFirst);
    return 1;
  }
  XCommandArg arg;
  while (char* pcWord = pcNextWord()) arg.WordAdd(pcWord);
  pCommand->iCall(arg);
  return 0;
}

const char* XCommandPool::pcMessage() const {
  Strg sKey("CmdPool");
  if (_pParent) sKey += _pParent->_sName;
  sKey += _sName;
  if (const char* pc = pcTextOf(pPoolOrGlobal(_pMsgPool), sKey.pcStr())) return pc;
  if (!_pParent) return "";
  const Strg sFull = sPath();
  if (const char* pc = pcTextByFirstSegment(sFull, sFull.pcStr())) return pc;
  return "";
}

void XCommandPool::Directory(const char* pcHeading, int iFlags, int iDepth) const {
  if (pcHeading) DebugPrintRaw("%s\n", pcHeading);
  const Strg sShown = (iFlags & 4) ? sPath() : _sName;
  std::string sLine;
  if (iDepth > 0) {
    for (int i = 0; i < iDepth - 1; ++i) sLine += "        ";
    sLine += "   `--- ";
  }
  sLine += sShown.pcStr();
  sLine += '.';
  if (iFlags & 8) {
    sLine += " \"";
    sLine += pcMessage();
    sLine += '"';
  }
  DebugPrintRaw("%s\n", sLine.c_str());
  if (iFlags & 1) {
    for (XLink* p = _lstCommands.pFirst(); p && p != XNILLINK; p = p->pLinkNext()) {
      const XCommand* pCommand = static_cast<const XCommand*>(p);
      std::string s;
      for (int i = 0; i < iDepth; ++i) s += "        ";
      s += sShown.pcStr();
      s += '.';
      s += pCommand->_sName.pcStr();
      if (iFlags & 8) {
        s += " \"";
        s += pCommand->pcMessage();
        s += '"';
      }
      if (iFlags & 2) {
        for (uint32_t w4Bit = 1; w4Bit <= XCommand::DISABLED; w4Bit <<= 1) {
          if (pCommand->_w4Flags & w4Bit) {
            s += ' ';
            s += XCommand::pcFlagName(w4Bit);
          }
        }
      }
      DebugPrintRaw("%s\n", s.c_str());
    }
  }
  for (XLink* p = _lstPools.pFirst(); p && p != XNILLINK; p = p->pLinkNext()) {
    static_cast<const XCommandPool*>(p)->Directory(nullptr, iFlags, iDepth + 1);
  }
  if (pcHeading) DebugPrintRaw("\n");
}

void XCommandPool::DirectoryPrint(int iFlags) { pRoot()->Directory("directory of commands", iFlags, 0); }

// ---------------------------------------------------------------- XCommand

XCommand::XCommand(XCommandPool* pPool, unsigned uFlags, XCommandCallback pfnCallback, const char* pcName,
                   MsgConstPool* pMsgPool, unsigned uStateCount, XClass* pCls)
    : XLink(pCls),
      _pPool(pPool ? pPool : XCommandPool::pRoot()),
      _w4Flags(uFlags),
      _sName(pcName),
      _pCallback(pfnCallback),
      _pMsgPool(pMsgPool),
      _w4StateCount(uStateCount),
      _w4State(0) {
  if (uFlags > FLAGS_ALL) {
    Strg sDetail("unexpected flag for command '");
    sDetail += _sName;
    sDetail += "'";
    XERROR(XCommandPool::PC_MODULE, 96, ErrInternalIllegal, sDetail);
  }
  _pPool->_lstCommands.AddLink(this);
}

XCommand::~XCommand() {
  if (_pPool && bIsChained()) _pPool->_lstCommands.RemoveLink(this);
  _pPool = nullptr;
}

uint32_t XCommand::Hash() const { return StrgHash(_sName.pcStr()); }

int XCommand::IsEqual(const XObject* pOther) const {
  return pOther && pOther->pClassOf() == ClassObj() ? 1 : 0;
}

void XCommand::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("%s", _sName.pcStr());
  PrintTail(pcHeading);
}

int XCommand::Compare(const XObject* pOther) const {
  CheckSpeciesOf(ClassObj(), "XCommand::Compare");
  if (!pOther || !pOther->bIsKindOf(ClassObj())) {
    XObject::CastDownError("XCommand", pOther);
    return 0;
  }
  const int i = std::strcmp(_sName.pcStr(), static_cast<const XCommand*>(pOther)->_sName.pcStr());
  return i < 0 ? -1 : (i > 0 ? 1 : 0);
}

void XCommand::StoreObjData(XBStream&) {}
void XCommand::StoreObjData(XAStream&) {}

Strg XCommand::sFullName() const {
  Strg s = _pPool ? _pPool->sPath() : Strg();
  s += '.';
  s += _sName;
  return s;
}

const char* XCommand::pcMessage() const {
  Strg sKey("Cmd");
  if (_pPool) sKey += _pPool->_sName;
  sKey += _sName;
  if (const char* pc = pcTextOf(pPoolOrGlobal(_pMsgPool), sKey.pcStr())) return pc;
  if (_pPool) {
    const Strg sFull = sFullName();
    if (const char* pc = pcTextByFirstSegment(_pPool->sPath(), sFull.pcStr())) return pc;
  }
  return "";
}

void XCommand::DisabledSet(bool bDisabled) {
  const uint32_t w4Old = _w4Flags;
  LogChange();
  if (bDisabled) {
    _w4Flags |= DISABLED;
  } else {
    _w4Flags &= ~static_cast<uint32_t>(DISABLED);
  }
  if (_w4Flags == w4Old) return;
  XUpdateCmdPara* pHint = XUpdateCmdPara::pShared();
  pHint->CodeSet(HINT_DISABLED);
  NotifyDependents(pHint);
}

void XCommand::StateSet(unsigned uState) {
  if (uState >= _w4StateCount || uState == _w4State) return;
  LogChange();
  _w4State = uState;
  XUpdateCmdPara* pHint = XUpdateCmdPara::pShared();
  pHint->CodeSet(HINT_STATE);
  NotifyDependents(pHint);
}

int XCommand::iCall(XCommandArg& rArg) { return _pCallback ? _pCallback(this, rArg) : 0; }

bool XCommand::bContextAllows() const {
  if ((_w4Flags & CONTEXT_2D_ONLY) && g_iContext != CONTEXT_2D) return false;
  if ((_w4Flags & CONTEXT_3D_ONLY) && g_iContext != CONTEXT_3D) return false;
  return true;
}

bool XCommand::bUIEnabled() const {
  if (_w4Flags & (INACTIVE | DISABLED)) return false;
  if (g_iContext == CONTEXT_2D && (_w4Flags & CONTEXT_3D_ONLY)) return false;
  if (g_iContext == CONTEXT_3D && (_w4Flags & CONTEXT_2D_ONLY)) return false;
  return true;
}

void XCommand::ContextSet(int iContext) { g_iContext = iContext; }
bool XCommand::bContextIs(int iContext) { return g_iContext == iContext; }
int XCommand::iContext() { return g_iContext; }

void XCommand::NameNormalize(Strg& rPath) {
  rPath.ToLower();
  if (rPath.pcStr()[0] != '.') rPath = Strg(".") + rPath;
}

XCommand::XRecentCommands* XCommand::pRecentCommands() {
  static XRecentCommandsImpl* const s_pRecent = new XRecentCommandsImpl();
  return s_pRecent;
}

const char* XCommand::pcFlagName(uint32_t w4Bit) {
  switch (w4Bit) {
    case BREAK: return "BREAK";
    case PUSH: return "PUSH";
    case INACTIVE: return "INACTIVE";
    case INVISIBLE: return "INVISIBLE";
    case CONTEXT_2D_ONLY: return "CONTEXT_2D_ONLY";
    case CONTEXT_3D_ONLY: return "CONTEXT_3D_ONLY";
    case DISABLED: return "DISABLED";
    default: return "";
  }
}

// ---------------------------------------------------------------- XRecentCommandsImpl

XRecentCommandsImpl::XRecentCommandsImpl(XClass* pCls) : XObject(pCls), _w4SizeMax(40), _w4Count(0) {}

XRecentCommandsImpl::~XRecentCommandsImpl() = default;

void XRecentCommandsImpl::Add(XCommand* pCommand, const char* pcLine) {
  if (_w4Count >= _w4SizeMax && _w4Count > 0) RemoveOldest();
  Entry e;
  e.sLine = pcLine ? pcLine : "";
  e.sFullName = pCommand ? pCommand->sFullName() : Strg();
  _lstEntries.push_front(std::move(e));
  ++_w4Count;
  NotifyDependents(nullptr);
}

void XRecentCommandsImpl::SizeMaxSet(unsigned uLimit) {
  while (_w4Count > uLimit) RemoveOldest();
  _w4SizeMax = uLimit;
}

void XRecentCommandsImpl::RemoveOldest() {
  if (_lstEntries.empty()) return;
  _lstEntries.pop_back();
  --_w4Count;
  NotifyDependents(nullptr);
}

const XRecentCommandsImpl::Entry* XRecentCommandsImpl::pEntry(unsigned uIndex) const {
  if (uIndex >= _w4Count) return nullptr;
  auto it = _lstEntries.begin();
  for (unsigned u = 0; u < uIndex && it != _lstEntries.end(); ++u) ++it;
  return it == _lstEntries.end() ? nullptr : &*it;
}

Strg XRecentCommandsImpl::sLine(unsigned uIndex) const {
  const Entry* p = pEntry(uIndex);
  return p ? p->sLine : Strg();
}

Strg XRecentCommandsImpl::sArguments(unsigned uIndex) const {
  const Entry* p = pEntry(uIndex);
  if (!p) return Strg();
  const char* pc = p->sLine.pcStr();
  while (*pc && !Cp1252IsSpace(*pc)) ++pc;
  if (!*pc) return Strg();
  while (*pc && Cp1252IsSpace(*pc)) ++pc;
  return Strg(pc);
}

XCommand* XRecentCommandsImpl::pCommand(unsigned uIndex) const {
  const Entry* p = pEntry(uIndex);
  return p ? XCommandPool::pCommandFind(p->sFullName.pcStr()) : nullptr;
}

void XRecentCommandsImpl::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  for (const Entry& e : _lstEntries) DebugPrintf("%s", e.sLine.pcStr());
  PrintTail(pcHeading);
}
