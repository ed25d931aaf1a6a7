#include "kernel/syskernel/xobject/XPara.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/MsgBox.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "platform/os/FileIo.h"

XCLASS_DEFINE(XUpdatePara, "XUpdatePara", XObject, 1);
XCLASS_DEFINE(XUpdateCmdPara, "XUpdateCmdPara", XUpdatePara, 1);
XCLASS_DEFINE(XUpdateParaGeneric, "XUpdateParaGeneric", XUpdatePara, 1);
XCLASS_DEFINE_STORED(XPara, "XPara", XLink, 1);
XCLASS_DEFINE(XParaType, "XParaType", XObject, 2);

MsgConst ErrParaReadType("ErrParaReadType", "Illegal parameter type #s# in file #s#");

namespace {

constexpr int I_LINE_ASSIGN = 164;
constexpr int I_LINE_TYPE_UNKNOWN = 232;
constexpr int I_LINE_NAME_UNKNOWN = 271;
constexpr int I_LINE_DEFAULT_REMOVE = 402;
constexpr int I_LINE_CURRENT_CAST = 431;

// ---- program-wide state of the parameters

// The type map: name (exact) -> type. Never destroyed, so that types that are
// statics of other modules can leave it during the end of the process.
std::map<std::string, XParaType*>& rTypeMap() {
  static auto* s_pMap = new std::map<std::string, XParaType*>;
  return *s_pMap;
}

bool g_bDeferring = false;
bool g_bPending = false;
int32_t g_iCopyCount = 0;

XObjectAutomationHook g_pfnParaHook = nullptr;
XObjectReleaseHook g_pfnParaRelease = nullptr;
XObjectAutomationHook g_pfnTypeHook = nullptr;
XObjectReleaseHook g_pfnTypeRelease = nullptr;

// The links of a list, safe against removal of the link being visited.
std::vector<XPara*> ParasOf(const XLinkList& rList) {
  std::vector<XPara*> v;
  for (XLink* p = rList.pFirst(); p && p != XNILLINK; p = p->pLinkNext()) v.push_back(static_cast<XPara*>(p));
  return v;
}

bool bStartsWith(const Strg& s, char c) { return s.wLength() > 0 && s.pcStr()[0] == c; }

// The shared hints, made at program load.
XUpdatePara* const g_apSharedHints[3] = {new XUpdatePara(0), new XUpdatePara(1), new XUpdatePara(2)};

}  // namespace

// ================================================================ update hints

XUpdatePara::XUpdatePara(XClass* pCls) : XObject(pCls), _iKind(1) {}
XUpdatePara::XUpdatePara(int iKind, XClass* pCls) : XObject(pCls), _iKind(iKind) {}
XUpdatePara::~XUpdatePara() = default;

void XUpdatePara::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("_iKind=%d", _iKind);
  PrintTail(pcHeading);
}

XUpdatePara* XUpdatePara::pShared(int iKind) {
  if (iKind < 0 || iKind > 2) return nullptr;
  return g_apSharedHints[iKind];
}

XUpdateCmdPara::XUpdateCmdPara(XClass* pCls) : XUpdatePara(1, pCls), _iCode(0) {}
XUpdateCmdPara::~XUpdateCmdPara() = default;

void XUpdateCmdPara::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("_iCode=%d", _iCode);
  PrintTail(pcHeading);
}

XUpdateCmdPara* XUpdateCmdPara::pShared() {
  static XUpdateCmdPara* const s_pHint = new XUpdateCmdPara;
  return s_pHint;
}

namespace {
// The shared command hint exists from program load on.
[[maybe_unused]] XUpdateCmdPara* const g_pSharedCmdHint = XUpdateCmdPara::pShared();
}  // namespace

XUpdateParaGeneric::XUpdateParaGeneric(XClass* pCls) : XUpdatePara(1, pCls) {}

XUpdateParaGeneric::~XUpdateParaGeneric() { delete _pObject; }

void XUpdateParaGeneric::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("_iCode=%d", _iCode);
  DebugPrintf("_w4Value=%u", _w4Value);
  PrintTail(pcHeading);
}

XUpdateParaGeneric* XUpdateParaGeneric::Set(int iCode, unsigned uValue) {
  _iCode = iCode;
  _w4Value = uValue;
  return this;
}

XUpdateParaGeneric* XUpdateParaGeneric::Set(int iCode, unsigned uValue, const XUpdateParaObject* pObject) {
  Set(iCode, uValue);
  XUpdateParaObject* pNew = pObject ? pObject->pClone() : nullptr;
  delete _pObject;
  _pObject = pNew;
  return this;
}

// ================================================================ automation hooks

XObjectAutomationHook XParaAutomationHookSet(XObjectAutomationHook pHook) {
  XObjectAutomationHook pOld = g_pfnParaHook;
  g_pfnParaHook = pHook;
  return pOld;
}
XObjectReleaseHook XParaReleaseHookSet(XObjectReleaseHook pHook) {
  XObjectReleaseHook pOld = g_pfnParaRelease;
  g_pfnParaRelease = pHook;
  return pOld;
}
XObjectAutomationHook XParaTypeAutomationHookSet(XObjectAutomationHook pHook) {
  XObjectAutomationHook pOld = g_pfnTypeHook;
  g_pfnTypeHook = pHook;
  return pOld;
}
XObjectReleaseHook XParaTypeReleaseHookSet(XObjectReleaseHook pHook) {
  XObjectReleaseHook pOld = g_pfnTypeRelease;
  g_pfnTypeRelease = pHook;
  return pOld;
}

// ================================================================ XPara

XPara::XPara(const char* pcName, XParaType* pType, XClass* pCls, bool bMakeCurrent) : XLink(pCls), _pType(pType) {
  if (_pType) {
    _sName = _pType->sUniqueName(pcName ? pcName : "");
    _pType->ParaAdd(this, bMakeCurrent);
  } else {
    _sName = pcName ? pcName : "";
  }
}

XPara::XPara(const XPara& rOther, bool bMakeCurrent)
    : Loggable(rOther), XLink(rOther), _pType(rOther._pType) {
  ++g_iCopyCount;
  if (_pType) {
    _sName = _pType->sUniqueName(rOther._sName.pcStr());
    _pType->ParaAdd(this, bMakeCurrent);
  } else {
    _sName = rOther._sName;
  }
  --g_iCopyCount;
}

template <class S>
void XPara::ReadBody(S& rStream) {
  Strg sTypeName;
  if constexpr (std::is_same_v<S, XAStream>) {
    rStream.ReadQuoted(_sName);
    rStream.ReadQuoted(sTypeName);
  } else {
    rStream >> _sName;
    rStream >> sTypeName;
  }
  // A set of an unknown type joins no type; the reader of the block
  // discards it.
  _pType = XParaType::pFind(sTypeName.pcStr(), true);
  if (_pType) _pType->ParaAdd(this, false);
}

XPara::XPara(XAStream& rStream, uint16_t w2Version, XClass* pCls) : XLink(rStream, w2Version, pCls) {
  ReadBody(rStream);
}

XPara::XPara(XBStream& rStream, uint16_t w2Version, XClass* pCls) : XLink(rStream, w2Version, pCls) {
  ReadBody(rStream);
}

XPara::~XPara() {
  if (_pType) _pType->ParaUnlink(this);
}

XPara& XPara::Assign(const XPara& rOther) {
  if (rOther._pType != _pType) {
    XERROR(PC_MODULE, I_LINE_ASSIGN, ErrInternalPreCondition, ">>> XPara::Assign\tERROR - illegal assignement");
  }
  return const_cast<XPara&>(rOther);
}

const char* XPara::pcClassNameGet() const { return pcClassName(); }

bool XPara::bValuesEqual(const XPara& rOther) const {
  return rOther._pType == _pType && std::strcmp(_sName.pcStr(), rOther._sName.pcStr()) == 0;
}

bool XPara::bIsInternal() const { return _sName.wLength() == 0 || bStartsWith(_sName, '@'); }

bool XPara::bIsTransient() const { return bStartsWith(_sName, '#'); }

const char* XPara::pcName() const { return _sName.pcStr(); }

void XPara::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("_sName = '%s'", _sName.pcStr());
  DebugPrintf("_pType = '%s'", _pType ? _pType->sName().pcStr() : "<NULL>");
  PrintTail(pcHeading);
}

void XPara::StoreObjData(XAStream& rStream) {
  XLink::StoreObjData(rStream);
  rStream.WriteQuoted(_sName.pcStr());
  rStream << NewLine;
  rStream.WriteQuoted(_pType ? _pType->sName().pcStr() : "");
  rStream << NewLine;
}

void XPara::StoreObjData(XBStream& rStream) {
  XLink::StoreObjData(rStream);
  rStream << _sName;
  rStream << (_pType ? _pType->sName() : Strg());
}

int32_t XPara::AutomationObjectGet(const void* pIid, void** ppOut) {
  if (g_pfnParaHook) return g_pfnParaHook(this, pIid, 1, ppOut);
  if (ppOut) *ppOut = nullptr;
  return static_cast<int32_t>(0x80004002u);  // no interface
}

int32_t XPara::AutomationObjectQuery(const void* pIid, void** ppOut) {
  if (g_pfnParaHook) return g_pfnParaHook(this, pIid, 0, ppOut);
  if (ppOut) *ppOut = nullptr;
  return static_cast<int32_t>(0x80004002u);
}

void XPara::AutomationObjectRelease() {
  if (g_pfnParaRelease) g_pfnParaRelease(this);
}

uint32_t XPara::w4ImageOwnedSize() const { return XLink::w4ImageOwnedSize() + LogImageWriter::w4StrgSize(_sName); }

void XPara::ImageOwnedSave(LogImageWriter& rWriter) const {
  XLink::ImageOwnedSave(rWriter);
  rWriter.WriteStrg(_sName);
}

void XPara::ImageOwnedRelease() {
  XLink::ImageOwnedRelease();
  _sName.Release();
}

void XPara::ImageOwnedRestore(LogImageReader& rReader) {
  XLink::ImageOwnedRestore(rReader);
  rReader.ReadStrgInto(_sName);
}

void XPara::NotifyChange(XUpdatePara* pHint) {
  if (g_iCopyCount > 0) return;
  NotifyDependents(pHint);
}

void XPara::NameTake(const Strg& sName) {
  LogChange();
  _sName = sName;
  NotifyChange(nullptr);
}

void XPara::NameSet(const char* pcName) {
  if (!pcName) pcName = "";
  if (std::strcmp(pcName, _sName.pcStr()) == 0) return;
  const Strg sNew = _pType ? _pType->sUniqueName(pcName) : Strg(pcName);
  if (std::strcmp(sNew.pcStr(), _sName.pcStr()) != 0) NameTake(sNew);
}

void XPara::NameMakeUnique() {
  if (!_pType) return;
  // The set's own name does not count as a clash.
  const Strg sOwn = _sName;
  XPara* pClash = nullptr;
  for (XPara* p : ParasOf(_pType->_lstParas)) {
    if (p != this && std::strcmp(p->_sName.pcStr(), sOwn.pcStr()) == 0) {
      pClash = p;
      break;
    }
  }
  if (!pClash) return;
  const Strg sNew = _pType->sUniqueName(sOwn.pcStr());
  if (std::strcmp(sNew.pcStr(), _sName.pcStr()) != 0) NameTake(sNew);
}

// ================================================================ XParaType

XParaType::XParaType(XClass* pParaClass, XClass* pCls) : XObject(pCls) {
  _sName = XClassNameOf(pParaClass);
  rTypeMap()[_sName.pcStr()] = this;
}

XParaType::~XParaType() {
  auto& rMap = rTypeMap();
  auto it = rMap.find(_sName.pcStr());
  if (it != rMap.end() && it->second == this) rMap.erase(it);
  // No notification while the type goes; the default set is a static
  // object of its settings module and stays.
  XPara* pDefault = _pDefault;
  _pDefault = _pCurrent = nullptr;
  for (XPara* p : ParasOf(_lstParas)) {
    p->RemoveDependent(this);
    _lstParas.RemoveLink(p);
    p->_pType = nullptr;
    if (p != pDefault) delete p;
  }
}

int32_t XParaType::iCopyCount() { return g_iCopyCount; }

XParaType* XParaType::pFind(const char* pcName, bool bRequired) {
  if (!pcName) pcName = "";
  auto& rMap = rTypeMap();
  auto it = rMap.find(pcName);
  if (it != rMap.end()) return it->second;
  if (bRequired) {
    XERROR(PC_MODULE, I_LINE_TYPE_UNKNOWN, ErrInternalPreCondition,
           Strg(">>> XParaType::pFind\tERROR - illegal parameter type '") + pcName + "'");
  }
  return nullptr;
}

XParaType* XParaType::pTypeOfClass(const XClass* pParaClass) { return pFind(XClassNameOf(pParaClass), true); }

XPara* XParaType::pCurrentOfClass(const XClass* pParaClass) {
  XParaType* pType = pTypeOfClass(pParaClass);
  return pType ? pType->_pCurrent : nullptr;
}

XPara* XParaType::pDefaultOf(const char* pcTypeName) {
  XParaType* pType = pFind(pcTypeName, true);
  return pType ? pType->_pDefault : nullptr;
}

XPara* XParaType::pParaOf(const char* pcTypeName, const char* pcParaName, bool bRequired) {
  XParaType* pType = pFind(pcTypeName, bRequired);
  return pType ? pType->pParaFind(pcParaName, bRequired) : nullptr;
}

XLinkList* XParaType::pTypeList() {
  auto* pList = new XLinkList;
  for (auto& r : rTypeMap()) pList->ObjAdd(r.second);
  return pList;
}

XPara* XParaType::pParaFind(const char* pcName, bool bRequired) const {
  if (!pcName) pcName = "";
  for (XPara* p : ParasOf(_lstParas)) {
    if (std::strcmp(p->_sName.pcStr(), pcName) == 0) return p;
  }
  if (bRequired) {
    XERROR(PC_MODULE, I_LINE_NAME_UNKNOWN, ErrInternalPreCondition,
           Strg(">>> XParaType::pParaFind\tERROR - illegal parameter name '") + pcName + "'");
  }
  return nullptr;
}

Strg XParaType::sUniqueName(const char* pcName) const {
  if (!pcName) pcName = "";
  if (!pParaFind(pcName, false)) return Strg(pcName);
  size_t nBase = std::strlen(pcName);
  while (nBase > 0 && pcName[nBase - 1] >= '0' && pcName[nBase - 1] <= '9') --nBase;
  if (nBase > 0 && pcName[nBase - 1] == '.') --nBase;
  const std::string sBase(pcName, nBase);
  for (uint32_t n = 1;; ++n) {
    const std::string sTry = sBase + "." + std::to_string(n);
    if (!pParaFind(sTry.c_str(), false)) return Strg(sTry.c_str());
  }
}

void XParaType::ParaAdd(XPara* pPara, bool bMakeCurrent) {
  if (!pPara) return;
  if (_lstParas.bIsEmpty()) _pDefault = pPara;
  _lstParas.AddLink(pPara);
  pPara->AddDependent(this);
  if (bMakeCurrent || !_pCurrent) {
    // Without a current set the type would answer null to every reader; the
    // first set added becomes current at the latest.
    _pCurrent = pPara;
  }
}

// Takes the set out of the list unconditionally (its destructor and the
// type's own clean-up use it). When the default set goes while other sets
// stay, the current set stays current (or the first set takes its place).
// A set taken out no longer names the type: the type may be destroyed
// while the set lives on.
void XParaType::ParaUnlink(XPara* pPara) {
  if (!pPara) return;
  ParaTakeOut(pPara);
  if (pPara->_pType == this) pPara->_pType = nullptr;
}

void XParaType::ParaTakeOut(XPara* pPara) {
  bool bMember = false;
  for (XLink* p = _lstParas.pFirst(); p && p != XNILLINK; p = p->pLinkNext()) {
    if (p == pPara) {
      bMember = true;
      break;
    }
  }
  if (!bMember) return;

  if (pPara == _pDefault) {
    pPara->RemoveDependent(this);
    _lstParas.RemoveLink(pPara);
    _pDefault = nullptr;
    if (_pCurrent == pPara) {
      XLink* pFirst = _lstParas.pFirst();
      _pCurrent = (pFirst && pFirst != XNILLINK) ? XPara::CastDown(pFirst) : nullptr;
    }
    if (!_lstParas.bIsEmpty()) NotifyDeferred(nullptr);
    return;
  }

  if (pPara == _pCurrent) {
    XLink* pNext = pPara->pLinkNext();
    XLink* pNew = nullptr;
    if (pNext && pNext != XNILLINK) {
      pNew = pNext;
    } else if (pPara != _lstParas.pFirst()) {
      pNew = _lstParas.pFirst();
    } else {
      pNew = _pDefault;
    }
    if (pNew && !pNew->bIsKindOf(XPara::ClassObj())) {
      XERROR(PC_MODULE, I_LINE_CURRENT_CAST, ErrInternalInconsistent,
             ">>> XParaType::ParaRemove\tERROR - current parameter is no XPara");
      pNew = _pDefault;
    }
    _pCurrent = static_cast<XPara*>(pNew);
  }
  pPara->RemoveDependent(this);
  _lstParas.RemoveLink(pPara);
  NotifyDeferred(nullptr);
}

void XParaType::ParaRemove(XPara* pPara) {
  if (!pPara) return;
  if (pPara == _pDefault && _lstParas.Size() > 1) {
    // The default set stays while other sets exist: without it the type
    // would have neither default nor current set.
    XERROR(PC_MODULE, I_LINE_DEFAULT_REMOVE, ErrInternalPreCondition,
           ">>> XParaType::ParaRemove\tERROR - default parameter not removable");
    return;
  }
  ParaUnlink(pPara);
}

XPara* XParaType::ParaCurrentSet(const XPara* pPara) {
  for (XPara* p : ParasOf(_lstParas)) {
    if (p == pPara) {
      if (_pCurrent != p) _pCurrent = p;
      NotifyDeferred(nullptr);
      return _pCurrent;
    }
  }
  return nullptr;
}

XPara* XParaType::ParaCurrentSetByName(const char* pcName) {
  XPara* p = pParaFind(pcName, false);
  return p ? ParaCurrentSet(p) : nullptr;
}

void XParaType::NotifyPendingFlush(XUpdatePara* pHint) {
  g_bDeferring = false;
  if (g_bPending) {
    g_bPending = false;
    NotifyDependents(pHint);
  }
}

void XParaType::UserParasDelete() {
  g_bDeferring = true;
  for (XPara* p : ParasOf(_lstParas)) {
    if (!p->bIsInternal()) {
      ParaUnlink(p);
      p->_pType = nullptr;
      DeleteIfAllowed(p);
    }
  }
  NotifyPendingFlush(XUpdatePara::pShared(0));
}

void XParaType::AllUserParasDelete() {
  std::vector<XParaType*> v;
  for (auto& r : rTypeMap()) v.push_back(r.second);
  for (XParaType* p : v) p->UserParasDelete();
}

void XParaType::ParasMerge(XStream& rStream) {
  g_bPending = false;
  g_bDeferring = true;
  const int32_t iBefore = _lstParas.Size();
  for (XLink* pB = _lstParas.pFirst(); pB && pB != XNILLINK; pB = pB->pLinkNext()) {
    XPara* pParaB = static_cast<XPara*>(pB);
    XLink* pP = pB->pLinkNext();
    while (pP && pP != XNILLINK) {
      XLink* pNext = pP->pLinkNext();
      XPara* pParaP = static_cast<XPara*>(pP);
      if (std::strcmp(pParaP->_sName.pcStr(), pParaB->_sName.pcStr()) == 0) {
        if (pParaB->bValuesEqual(*pParaP) || pParaB->bIsInternal()) {
          pParaB->Assign(*pParaP);
          rStream.ReplaceReadObject(pParaP, pParaB, false);
          ParaUnlink(pParaP);
          pParaP->_pType = nullptr;
          DeleteIfAllowed(pParaP);
        } else {
          pParaP->NameMakeUnique();
        }
      }
      pP = pNext;
    }
  }
  const bool bShorter = _lstParas.Size() < iBefore;
  NotifyPendingFlush(bShorter ? XUpdatePara::pShared(0) : nullptr);
}

void XParaType::ParasStore(XAStream& rStream) {
  int32_t n = 0;
  for (XPara* p : ParasOf(_lstParas)) {
    if (!p->bIsTransient()) ++n;
  }
  rStream << n << NewLine;
  for (XPara* p : ParasOf(_lstParas)) {
    if (!p->bIsTransient()) rStream.StoreObject(p);
  }
}

void XParaType::ParasStore(XBStream& rStream) {
  rStream << static_cast<uint32_t>(0x80000000u + ClassObj()->w2Version());
  rStream << static_cast<int32_t>(_pCurrent ? 1 : 0);
  rStream << (_pCurrent ? _pCurrent->_sName : Strg());
  int32_t n = 0;
  for (XPara* p : ParasOf(_lstParas)) {
    if (!p->bIsTransient()) ++n;
  }
  rStream << n;
  for (XPara* p : ParasOf(_lstParas)) {
    if (!p->bIsTransient()) rStream.StoreObject(p);
  }
}

// Reads the records of a block and merges them. Sets that joined no type are
// discarded (references to them read as nil); the sets read so far are
// merged also when reading fails, so names stay unique.
template <class S>
void XParaType::ReadSetRecords(S& rStream, int32_t iCount) {
  rStream.CountCheck(static_cast<uint32_t>(iCount), 4, "XParaType");
  std::vector<XParaType*> vOther;
  auto merge = [&]() {
    ParasMerge(rStream);
    for (XParaType* p : vOther) p->ParasMerge(rStream);
  };
  try {
    for (int32_t i = 0; i < iCount; ++i) {
      XObject* pObj = rStream.ReadObj(XPara::ClassObj());
      if (!pObj || pObj->bIsNil() || !pObj->bIsKindOf(XPara::ClassObj())) continue;
      XPara* pPara = static_cast<XPara*>(pObj);
      if (!pPara->_pType) {
        rStream.ReplaceReadObject(pPara, pXNil(), false);
        DeleteIfAllowed(pPara);
        continue;
      }
      if (pPara->_pType != this) {
        bool bKnown = false;
        for (XParaType* p : vOther) bKnown = bKnown || p == pPara->_pType;
        if (!bKnown) vOther.push_back(pPara->_pType);
      }
    }
  } catch (...) {
    merge();
    throw;
  }
  merge();
}

void XParaType::ParasRead(XAStream& rStream) {
  int32_t n = 0;
  rStream >> n;
  if (n < 0) XStream::FatalError("negative parameter count");
  ReadSetRecords(rStream, n);
}

void XParaType::ParasRead(XBStream& rStream) {
  uint32_t w4 = 0;
  rStream >> w4;
  int32_t iHasCurrent = 0;
  Strg sCurrent;
  uint32_t w4Count = w4;
  if (w4 & 0x80000000u) {
    rStream >> iHasCurrent;
    rStream >> sCurrent;
    rStream >> w4Count;
  }
  if (w4Count & 0x80000000u) XStream::FatalError("negative parameter count");
  ReadSetRecords(rStream, static_cast<int32_t>(w4Count));
  if (iHasCurrent == 1) ParaCurrentSetByName(sCurrent.pcStr());
}

void XParaType::AllParasStore(XAStream& rStream) {
  auto& rMap = rTypeMap();
  rStream << static_cast<int32_t>(rMap.size()) << NewLine;
  for (auto& r : rMap) {
    rStream << r.second->_sName << NewLine;
    r.second->ParasStore(rStream);
  }
}

bool XParaType::AllParasRead(XAStream& rStream, const char* pcFileName) {
  int32_t n = 0;
  rStream >> n;
  if (n < 0) XStream::FatalError("negative parameter type count");
  rStream.CountCheck(static_cast<uint32_t>(n), 2, "parameter types");
  for (int32_t i = 0; i < n; ++i) {
    char acName[1024];
    rStream.ReadToken(acName, sizeof(acName));
    XParaType* pType = pFind(acName, false);
    if (!pType) {
      ErrorMessage(ErrParaReadType.pcMsg(), acName, pcFileName ? pcFileName : "");
      return false;
    }
    pType->ParasRead(rStream);
  }
  return true;
}

bool XParaType::FileStore(const char* pcPath) {
  // Written beside the file and renamed over it, so that a failed write
  // leaves the old file whole.
  const std::string sTemp = std::string(pcPath) + ".tmp";
  try {
    XAFStream stream(sTemp.c_str(), FStream::FS_WRITE | FStream::FS_TRUNCATE);
    AllParasStore(stream);
    stream.Flush();
  } catch (Exception*) {
    platform::os::FileUnlink(sTemp.c_str());
    throw;
  }
  if (platform::os::FileRename(sTemp.c_str(), pcPath) != 0) {
    platform::os::FileUnlink(sTemp.c_str());
    return false;
  }
  return true;
}

bool XParaType::FileRead(const char* pcPath) {
  XAFStream stream(pcPath, FStream::FS_READ);
  return AllParasRead(stream, pcPath);
}

void XParaType::NotifyDeferred(XUpdatePara* pHint) {
  if (g_bDeferring) {
    g_bPending = true;
    return;
  }
  g_bPending = false;
  NotifyDependents(pHint);
}

void XParaType::Update(XObject*, XUpdatePara* pHint) { NotifyDeferred(pHint); }

void XParaType::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  DebugPrintf("_sName    = '%s'", _sName.pcStr());
  DebugPrintf("_pCurrent = '%s'", _pCurrent ? _pCurrent->_sName.pcStr() : "<NULL>");
  DebugPrintf("_pDefault = '%s'", _pDefault ? _pDefault->_sName.pcStr() : "<NULL>");
  for (XPara* p : ParasOf(_lstParas)) p->Print(nullptr);
  PrintTail(pcHeading);
}

void XParaType::StoreObjData(XBStream&) {}
void XParaType::StoreObjData(XAStream&) {}

int32_t XParaType::AutomationObjectGet(const void* pIid, void** ppOut) {
  if (g_pfnTypeHook) return g_pfnTypeHook(this, pIid, 1, ppOut);
  if (ppOut) *ppOut = nullptr;
  return static_cast<int32_t>(0x80004002u);
}

int32_t XParaType::AutomationObjectQuery(const void* pIid, void** ppOut) {
  if (g_pfnTypeHook) return g_pfnTypeHook(this, pIid, 0, ppOut);
  if (ppOut) *ppOut = nullptr;
  return static_cast<int32_t>(0x80004002u);
}

void XParaType::AutomationObjectRelease() {
  if (g_pfnTypeRelease) g_pfnTypeRelease(this);
}

// ================================================================ observer guard

XParaTypeObserverGuard::XParaTypeObserverGuard(XClass* pParaClass, XObject* pObserver, bool bNotifyAtEnd,
                                               XUpdatePara* pHint)
    : _pType(XParaType::pTypeOfClass(pParaClass)), _pObserver(pObserver), _bNotifyAtEnd(bNotifyAtEnd), _pHint(pHint) {
  if (_pType && _pObserver && _pObserver->bIsDependentOf(_pType)) {
    _pType->RemoveDependent(_pObserver);
    _bRemoved = true;
  }
}

XParaTypeObserverGuard::~XParaTypeObserverGuard() {
  if (!_pType) return;
  if (_bRemoved) _pType->AddDependent(_pObserver);
  if (_bNotifyAtEnd) _pType->NotifyDeferred(_pHint);
}

// ================================================================ ProjectionSettings

namespace {
constexpr int32_t AI4_FLAG_DEFAULTS[11] = {0, 1, 0, 1, 0, 1, 1, 1, 0, 1, 1};
}

void ProjectionSettings::DefaultsSet() {
  i4Mode = 1;
  i4Second = 0;
  for (int i = 0; i < 11; ++i) ai4Flags[i] = AI4_FLAG_DEFAULTS[i];
  adValues[0] = 0.0;
  adValues[1] = 0.0;
  adValues[2] = 0.04;
  for (int i = 0; i < 4; ++i) ai4GroupA[i] = ai4GroupB[i] = 0;
  dLast = 25.0;
}

bool ProjectionSettings::operator==(const ProjectionSettings& r) const {
  if (i4Mode != r.i4Mode || i4Second != r.i4Second) return false;
  for (int i = 0; i < 11; ++i)
    if (ai4Flags[i] != r.ai4Flags[i]) return false;
  for (int i = 0; i < 3; ++i)
    if (adValues[i] != r.adValues[i]) return false;
  for (int i = 0; i < 4; ++i)
    if (ai4GroupA[i] != r.ai4GroupA[i] || ai4GroupB[i] != r.ai4GroupB[i]) return false;
  return dLast == r.dLast;
}

bool ProjectionSettings::bGroupsSet() const {
  return ai4GroupA[0] != 0 || ai4GroupA[1] != 0 || ai4GroupB[0] != 0 || ai4GroupB[1] != 0;
}

template <class S>
void ProjectionSettings::StoreAny(S& rStream) const {
  auto put = [&](auto v) {
    rStream << v;
    if constexpr (std::is_base_of_v<AStream, S>) rStream << NewLine;
  };
  put(I4_VERSION);
  put(i4Mode);
  for (int i = 0; i < 11; ++i) put(ai4Flags[i]);
  for (int i = 0; i < 3; ++i) put(adValues[i]);
  for (int i = 0; i < 4; ++i) put(ai4GroupA[i]);
  put(dLast);
  for (int i = 0; i < 4; ++i) put(ai4GroupB[i]);
  put(i4Second);
}

template <class S>
void ProjectionSettings::ReadAny(S& rStream) {
  int32_t iVersion = 0;
  rStream >> iVersion;
  if (iVersion < 1 || iVersion > I4_VERSION) XStream::FatalError("ProjectionSettings: illegal version");
  DefaultsSet();
  rStream >> i4Mode;
  for (int i = 0; i < 5; ++i) rStream >> ai4Flags[i];
  if (iVersion >= 2) {
    rStream >> ai4Flags[5];
  } else {
    ai4Flags[5] = 1;
  }
  for (int i = 6; i < 11; ++i) rStream >> ai4Flags[i];
  for (int i = 0; i < 3; ++i) rStream >> adValues[i];
  if (iVersion >= 3) {
    for (int i = 0; i < 4; ++i) rStream >> ai4GroupA[i];
    rStream >> dLast;
  } else {
    for (int i = 0; i < 4; ++i) ai4GroupA[i] = 0;
    dLast = 25.0;
  }
  if (iVersion >= 5) {
    for (int i = 0; i < 4; ++i) rStream >> ai4GroupB[i];
  } else {
    for (int i = 0; i < 4; ++i) ai4GroupB[i] = 0;
  }
  if (iVersion >= 4) {
    rStream >> i4Second;
  } else {
    i4Second = 0;
  }
}

void ProjectionSettings::Store(AStream& rStream) const { StoreAny(rStream); }
void ProjectionSettings::Store(BStream& rStream) const { StoreAny(rStream); }
void ProjectionSettings::Read(AStream& rStream) { ReadAny(rStream); }
void ProjectionSettings::Read(BStream& rStream) { ReadAny(rStream); }

static_assert(std::is_trivially_copyable_v<ProjectionSettings>, "ProjectionSettings is a plain record");

XPara* XPara::pDefaultOfType(const char* pcTypeName) { return XParaType::pDefaultOf(pcTypeName); }

XPara* XPara::pParaOfType(const char* pcTypeName, const char* pcParaName) {
  XParaType* pType = XParaType::pFind(pcTypeName, true);
  return pType ? pType->pParaFind(pcParaName, false) : nullptr;
}

XPara* XParaType::CurrentSet(const char* pcTypeName, const char* pcParaName) {
  XParaType* pType = pFind(pcTypeName, true);
  return pType ? pType->ParaCurrentSetByName(pcParaName) : nullptr;
}
