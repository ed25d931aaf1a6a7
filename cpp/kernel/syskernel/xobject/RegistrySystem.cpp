#include "kernel/syskernel/xobject/RegistrySystem.h"

#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/Rollback.h"
#include "kernel/syskernel/xobject/UndoRedo.h"
#include "kernel/syskernel/xobject/XSet.h"

namespace {
constexpr const char* PC_MODULE = "cpp\\kernel\\syskernel\\xobject\\src\\RegistrySystem";

// The register: one program-wide set of registrations, made on first use.
XSet& rRegister() {
  static XSet* s_pSet = new XSet(16);
  return *s_pSet;
}

XRegister* pEntry(const char* pcName) {
  XRegister probe(pcName ? pcName : "", platform::os::RegRoot::CURRENT_USER, "", 0);
  XObject* p = rRegister().pFind(&probe);
  return (p && !p->bIsNil()) ? static_cast<XRegister*>(p) : nullptr;
}
}  // namespace

XCLASS_DEFINE(XRegister, "XRegister", XObject, 1);

XRegister::XRegister(const char* pcName, platform::os::RegRoot eRoot, const char* pcSubKey,
                     int bDeleteKey, XClass* pCls)
    : XObject(pCls), _sName(pcName ? pcName : ""), _sSubKey(pcSubKey ? pcSubKey : ""), _eRoot(eRoot),
      _bDeleteKey(bDeleteKey) {}

uint32_t XRegister::Hash() const { return _sName.wHash(); }

int XRegister::IsEqual(const XObject* pOther) const {
  if (!XObject::pIsKindOf(pOther, ClassObj())) {
    XERROR(PC_MODULE, 50, ErrInternalPreCondition, "XRegister::IsEqual:\tWrong object in use!");
    return 0;
  }
  return _sName == static_cast<const XRegister*>(pOther)->_sName ? 1 : 0;
}

void XRegister::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}

int RegistrySystem::bIsRegistered(const char* pcName) { return pEntry(pcName) ? 1 : 0; }

int RegistrySystem::Register(const char* pcName, platform::os::RegRoot eRoot, const char* pcSubKey,
                             int bDeleteKey) {
  if (pEntry(pcName)) return 0;
  if (!pcSubKey || !*pcSubKey) return 0;
  if (!platform::os::RegKeyExists(eRoot, pcSubKey)) {
    if (!platform::os::RegKeyCreate(eRoot, pcSubKey)) return 0;
    bDeleteKey = 1;
  }
  rRegister().Add(new XRegister(pcName, eRoot, pcSubKey, bDeleteKey));
  return 1;
}

int RegistrySystem::Lookup(const char* pcName, platform::os::RegRoot& rRoot, Strg& rSubKey,
                           int& rDeleteKey) {
  XRegister* p = pEntry(pcName);
  if (!p) return 0;
  rRoot = p->eRoot();
  rSubKey = p->sSubKey();
  rDeleteKey = p->bDeleteKey();
  return 1;
}

int RegistrySystem::bKeyExists(const char* pcName) {
  XRegister* p = pEntry(pcName);
  return p && platform::os::RegKeyExists(p->eRoot(), p->sSubKey().pcStr() ? p->sSubKey().pcStr() : "")
             ? 1
             : 0;
}

int RegistrySystem::SetValue(const char* pcName, const char* pcValueName, const char* pcText) {
  if (!bKeyExists(pcName)) return 0;
  XRegister* p = pEntry(pcName);
  return platform::os::RegValueSet(p->eRoot(), p->sSubKey().pcStr(), pcValueName ? pcValueName : "",
                                   pcText ? pcText : "")
             ? 1
             : 0;
}

int RegistrySystem::Unregister(const char* pcName) {
  XRegister* p = pEntry(pcName);
  if (!p) return 0;
  rRegister().Remove(p);
  const platform::os::RegRoot eRoot = p->eRoot();
  const Strg sSubKey = p->sSubKey();
  const int bDelete = p->bDeleteKey();
  DeleteIfAllowed(p);
  if (!bDelete) return 1;
  return platform::os::RegKeyDelete(eRoot, sSubKey.pcStr() ? sSubKey.pcStr() : "") ? 1 : 0;
}

// ---------------------------------------------------------------- undo system

namespace {
int& rUndoSystemKind() {
  static int s_iKind = UNDO_SYSTEM_NONE;
  return s_iKind;
}
}  // namespace

void UndoSystemStart(int iKind) {
  switch (iKind) {
    case UNDO_SYSTEM_PROVIDER:
      if (!UndoRedo::bInstalled()) UndoRedo::Install(UNDO_SYSTEM_HEIGHT_LIMIT);
      break;
    case UNDO_SYSTEM_ROLLBACK:
      Rollback::EstablishStateHandler(UNDO_SYSTEM_HEIGHT_LIMIT);
      break;
    default:
      return;
  }
  if (UndoRedo::bInstalled()) XUndoRedoNotice::Create();
  rUndoSystemKind() = iKind;
}

void UndoSystemStop() {
  switch (rUndoSystemKind()) {
    case UNDO_SYSTEM_PROVIDER:
      UndoRedo::Deinstall();
      break;
    case UNDO_SYSTEM_ROLLBACK:
      Rollback::KillStateHandler();
      break;
    default:
      break;
  }
  XUndoRedoNotice::NotifyCode3();
  rUndoSystemKind() = UNDO_SYSTEM_NONE;
}

int iUndoSystemKind() { return rUndoSystemKind(); }
