#include "kernel/syskernel/xobject/XObject.h"

#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

#include "kernel/syskernel/arithmetic/AutoValue.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XClass.h"
#include "kernel/syskernel/xobject/XValue.h"

namespace com = platform::com;

namespace {

constexpr const char* PC_MODULE = "cpp\\kernel\\syskernel\\xobject\\src\\XObject";

// ---------------------------------------------------------------- hooks

XObjectAutomationHook g_pfnAutomationHook = nullptr;
XObjectReleaseHook g_pfnReleaseHook = nullptr;

// Kernel object references of the automation values are XObjects.
const bool g_bKernelObjectHook = [] {
  AutoKernelObjectHookSet([](void* pKernelObject) -> IVexelCOMWrapped* {
    return pKernelObject ? static_cast<XObject*>(pKernelObject) : nullptr;
  });
  return true;
}();

// ---------------------------------------------------------------- dependents

// The dependents of one observed object. Cells of dependents removed during
// a walk hold null until the walk ends. An entry whose object is destroyed
// during a walk of it is taken out of the registry and freed by that walk.
struct DepEntry {
  std::vector<XObject*> vCells;
  uint32_t w4Busy = 0;
  bool bOrphan = false;
};

using DepMap = std::map<const XObject*, DepEntry*>;

DepMap& rDeps() {
  static DepMap* s_pMap = new DepMap;  // lives to the end of the process
  return *s_pMap;
}

DepEntry* pEntryOf(const XObject* pObject) {
  DepMap& r = rDeps();
  auto it = r.find(pObject);
  return it == r.end() ? nullptr : it->second;
}

// Ends a walk: compacts the cells once no walk is left; drops an empty entry.
void WalkEnd(const XObject* pObject, DepEntry* pEntry) {
  --pEntry->w4Busy;
  if (pEntry->w4Busy > 0) return;
  if (pEntry->bOrphan) {
    delete pEntry;
    return;
  }
  std::erase(pEntry->vCells, nullptr);
  if (pEntry->vCells.empty()) {
    rDeps().erase(pObject);
    delete pEntry;
  }
}

// Calls fn on every dependent (skipping removed cells, reaching dependents
// added during the walk). Stops when the observed object is destroyed by a call.
template <class F>
void WalkDependents(const XObject* pObject, F fn) {
  DepEntry* pEntry = pEntryOf(pObject);
  if (!pEntry) return;
  ++pEntry->w4Busy;
  for (size_t i = 0; i < pEntry->vCells.size(); ++i) {
    XObject* pDependent = pEntry->vCells[i];
    if (!pDependent) continue;
    fn(pDependent);
    if (pEntry->bOrphan) break;
  }
  WalkEnd(pObject, pEntry);
}

// ---------------------------------------------------------------- deep copy

std::unordered_map<XObject*, XObject*>* g_pDeepCopyDict = nullptr;
uint64_t g_w8DeepCopyPass = 0;

int g_iEmbeddedReadDepth = 0;

}  // namespace

XObjectAutomationHook XObjectAutomationHookSet(XObjectAutomationHook pHook) {
  XObjectAutomationHook pOld = g_pfnAutomationHook;
  g_pfnAutomationHook = pHook;
  return pOld;
}

XObjectReleaseHook XObjectReleaseHookSet(XObjectReleaseHook pHook) {
  XObjectReleaseHook pOld = g_pfnReleaseHook;
  g_pfnReleaseHook = pHook;
  return pOld;
}

// ---------------------------------------------------------------- life

XObject::XObject(XClass* pCls) : _pClsOwner(pCls) {
  if (_pClsOwner) _pClsOwner->InstanceAdd();
}

XObject::XObject(const XObject& rOther) : Loggable(rOther), IVexelCOMWrapped(rOther), _pClsOwner(rOther._pClsOwner) {
  if (_pClsOwner) _pClsOwner->InstanceAdd();
}

XObject::XObject(XAStream& rStream, uint16_t, XClass* pCls) : _pClsOwner(nullptr) {
  ReadClassPart(rStream, pCls);
  _pClsOwner = pCls;
  if (_pClsOwner) _pClsOwner->InstanceAdd();
}

XObject::XObject(XBStream& rStream, uint16_t, XClass* pCls) : _pClsOwner(nullptr) {
  ReadClassPart(rStream, pCls);
  _pClsOwner = pCls;
  if (_pClsOwner) _pClsOwner->InstanceAdd();
}

// The stream announced this object (it read the record's class part and
// called the class's reader): the object takes the next read index.
// Otherwise the record is an inline one and its class part is read here.
void XObject::ReadClassPart(XAStream& rStream, XClass* pCls) {
  if (rStream.bObjectAnnounced()) {
    rStream.AddReadObject(this);
    return;
  }
  char acKind[64];
  rStream.ReadToken(acKind, sizeof acKind);
  if (std::strcmp(acKind, "OBJ_CLASS_REF") == 0 || std::strcmp(acKind, "OBJ_CLASS") == 0) {
    rStream.ReadClass(acKind, pCls);
  } else {
    // Reading on would take the rest of the record for something else.
    XERROR(PC_MODULE, 188, ErrInternalIllegal, "illegal case in Object Stream");
    XStream::FatalError("illegal case in Object Stream");
  }
}

void XObject::ReadClassPart(XBStream& rStream, XClass* pCls) {
  if (rStream.bObjectAnnounced()) {
    rStream.AddReadObject(this);
    return;
  }
  uint16_t w2Kind = 0;
  rStream >> w2Kind;
  if (w2Kind == OBJ_CLASS || w2Kind == OBJ_CLASS_REF) {
    rStream.ReadClass(w2Kind, pCls);
  } else {
    XERROR(PC_MODULE, 211, ErrInternalIllegal, "illegal case in Object Stream");
    XStream::FatalError("illegal case in Object Stream");
  }
}

XObject::~XObject() {
  if (_pClsOwner) _pClsOwner->InstanceRemove();
  XStream::ObjectDestroyed(this);
  DepEntry* pEntry = pEntryOf(this);
  if (!pEntry) return;
  ++pEntry->w4Busy;
  for (size_t i = 0; i < pEntry->vCells.size(); ++i) {
    XObject* pDependent = pEntry->vCells[i];
    if (pDependent) pDependent->DependeeDestroyed(this);
  }
  // The entry leaves the registry now; a walk still running on it frees it.
  rDeps().erase(this);
  pEntry->bOrphan = true;
  WalkEnd(this, pEntry);
}

// ---------------------------------------------------------------- virtual defaults

const char* XObject::pcFriendlyName() const { return _pClsOwner ? _pClsOwner->pcFriendlyName() : ""; }

void XObject::Update(XObject*, XUpdatePara*) {}

uint32_t XObject::Hash() const { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)); }

int XObject::IsEqual(const XObject* pOther) const { return pOther == this ? 1 : 0; }

void XObject::Print(const char* pcHeading) const {
  DebugDumpBegin(pcHeading);
  DebugPrintf("# XObject");
  DebugPrintf("_pClsOwner=\"%s\"", _pClsOwner ? _pClsOwner->pcName() : "<Meta>");
  DebugDumpEnd(pcHeading);
}

int XObject::Compare(const XObject*) const { return 0; }

XObject* XObject::ShallowCopy() const {
  NotImplemented(pcClassName(), "ShallowCopy()");
  return pXNil();
}

void XObject::DeepenShallowCopy() {}
void XObject::StoreObjData(XBStream&) {}
void XObject::StoreObjData(XAStream&) {}
int XObject::ReservedHook(void*) { return 0; }

const Strg& XObject::sStgName() const {
  static const Strg* s_pEmpty = new Strg;
  return *s_pEmpty;
}

void XObject::StgNameSet(const char*) {}
void XObject::StoreObjInfo(XBStream&) {}
XObject* XObject::pAddStgChildAfter(XObject*, XObject*) { return nullptr; }
XObject* XObject::pStgFirstChild() { return nullptr; }
XObject* XObject::pStgNextSibling() { return nullptr; }
uint64_t XObject::u8StgKey() const { return 0; }
void XObject::DependeeErased(XObject*) {}
void XObject::DependeeDestroyed(XObject*) {}

com::HRESULT XObject::PropertyGet(const char* pcName, com::VARIANT* pOut) const {
  if (!_pClsOwner) return com::E_INVALIDARG;
  return _pClsOwner->PropertyGet(this, pcName, pOut);
}

com::HRESULT XObject::PropertySet(const char* pcName, const com::VARIANT& rValue) {
  if (!_pClsOwner) return com::E_INVALIDARG;
  const com::HRESULT hr = _pClsOwner->PropertySet(this, pcName, rValue);
  NotifyDependents(nullptr);
  return hr;
}

// ---------------------------------------------------------------- Loggable

int XObject::Erase() {
  AutomationObjectRelease();
  XStream::ObjectErased(this);
  WalkDependents(this, [this](XObject* pDependent) { pDependent->DependeeErased(this); });
  return Loggable::Erase();
}

LogMemHandle& XObject::SaveImage(LogMemHandle& rHandle) {
  ImageSaveBegin();
  const uint32_t w4Raw = w4ImageSize();
  const uint32_t w4Owned = w4ImageOwnedSize();
  rHandle = LogMemHandle(w4Raw + w4Owned);
  char* pImage = static_cast<char*>(rHandle.pAddress());
  if (pImage) {
    std::memcpy(pImage, dynamic_cast<const void*>(this), w4Raw);
    LogImageWriter writer(pImage + w4Raw, w4Owned);
    ImageOwnedSave(writer);
  }
  ImageSaveEnd();
  return rHandle;
}

void XObject::RestoreImage(const LogMemHandle& rHandle) {
  ImageRestoreBegin();
  const char* pImage = static_cast<const char*>(rHandle.pAddress());
  const uint32_t w4Raw = w4ImageSize();
  const uint32_t w4Size = rHandle.w4DataSize();
  if (pImage && w4Size >= w4Raw) {
    ImageOwnedRelease();
    std::memcpy(dynamic_cast<void*>(this), pImage, w4Raw);
    LogImageReader reader(pImage + w4Raw, w4Size - w4Raw);
    ImageOwnedRestore(reader);
  }
  ImageRestoreEnd();
}

// ---------------------------------------------------------------- automation

int32_t XObject::AutomationObjectGet(const void* pIid, void** ppOut) {
  if (g_pfnAutomationHook) return g_pfnAutomationHook(this, pIid, 1, ppOut);
  if (!ppOut) return com::E_POINTER;
  *ppOut = nullptr;
  return com::E_NOTIMPL;
}

int32_t XObject::AutomationObjectQuery(const void* pIid, void** ppOut) {
  if (g_pfnAutomationHook) return g_pfnAutomationHook(this, pIid, 0, ppOut);
  if (!ppOut) return com::E_POINTER;
  *ppOut = nullptr;
  return com::E_NOTIMPL;
}

void XObject::AutomationObjectRelease() {
  if (g_pfnReleaseHook) g_pfnReleaseHook(this);
}

// ---------------------------------------------------------------- class

const char* XObject::pcClassName() const { return _pClsOwner ? _pClsOwner->pcName() : "<Meta>"; }

bool XObject::bIsKindOf(const XClass* pCls) const {
  const XClass* pOwn = _pClsOwner;
  if (!pOwn) return false;
  if (pOwn->w2Version() == 0) return true;
  return pOwn->bDerivesFrom(pCls);
}

void XObject::CheckSpeciesOf(const XClass* pCls, const char* pcWhere) const {
  if (_pClsOwner == pCls) return;
  Strg s(pcWhere ? pcWhere : "");
  s += " / Species of '";
  s += XClassNameOf(pCls);
  s += "' expected";
  XERROR(PC_MODULE, 431, ErrInternalIllegal, s);
}

void XObject::CastDownError(const char* pcClassName, const XObject* pObject) {
  Strg s(pcClassName ? pcClassName : "");
  s += "::CastDown(...) called with ";
  s += pObject ? pObject->pcClassName() : "<null>";
  XERROR(PC_MODULE, 447, ErrInternalIllegal, s);
}

void XObject::NotImplemented(const char* pcClassName, const char* pcMethod) {
  Strg s(pcClassName ? pcClassName : "");
  s += "::";
  s += pcMethod ? pcMethod : "";
  s += "not implemented";
  XERROR(PC_MODULE, 462, ErrInternalIllegal, s);
}

bool XObject::bOwnStorage() const { return _pClsOwner && _pClsOwner->bOwnStorageFlag() != 0; }

bool XObject::bIsNil() const { return this == pXNil(); }

void XObject::PrintClassLine(const XClass* pCls) { DebugPrintf("# %s", XClassNameOf(pCls)); }

// ---------------------------------------------------------------- dependents

void XObject::AddDependent(XObject* pDependent) {
  if (!pDependent) return;
  DepMap& r = rDeps();
  DepEntry*& rpEntry = r[this];
  if (!rpEntry) rpEntry = new DepEntry;
  for (XObject* p : rpEntry->vCells) {
    if (p == pDependent) return;
  }
  rpEntry->vCells.push_back(pDependent);
}

void XObject::RemoveDependent(XObject* pDependent) {
  DepEntry* pEntry = pEntryOf(this);
  if (!pEntry || !pDependent) return;
  auto& v = pEntry->vCells;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] != pDependent) continue;
    if (pEntry->w4Busy > 0) {
      v[i] = nullptr;
    } else {
      v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
      if (v.empty()) {
        rDeps().erase(this);
        delete pEntry;
      }
    }
    return;
  }
}

void XObject::NotifyDependents(XUpdatePara* pHint) {
  WalkDependents(this, [this, pHint](XObject* pDependent) { pDependent->Update(this, pHint); });
}

bool XObject::bIsDependentOf(const XObject* pObject) const {
  const DepEntry* pEntry = pEntryOf(pObject);
  if (!pEntry) return false;
  for (const XObject* p : pEntry->vCells) {
    if (p == this) return true;
  }
  return false;
}

uint32_t XObject::w4DependentCount() const {
  const DepEntry* pEntry = pEntryOf(this);
  if (!pEntry) return 0;
  uint32_t n = 0;
  for (const XObject* p : pEntry->vCells) n += p ? 1 : 0;
  return n;
}

// ---------------------------------------------------------------- deep copy

XObject::DeepCopyPass::DeepCopyPass() : _bOwner(g_pDeepCopyDict == nullptr) {
  if (!_bOwner) return;
  g_pDeepCopyDict = new std::unordered_map<XObject*, XObject*>;
  (*g_pDeepCopyDict)[pXNil()] = pXNil();
  ++g_w8DeepCopyPass;
}

XObject::DeepCopyPass::~DeepCopyPass() {
  if (!_bOwner) return;
  delete g_pDeepCopyDict;
  g_pDeepCopyDict = nullptr;
}

bool XObject::bDeepCopyRunning() { return g_pDeepCopyDict != nullptr; }

uint64_t XObject::w8DeepCopyPass() { return g_w8DeepCopyPass; }

XObject* XObject::pDeepCopyFound(XObject* pSource) {
  if (!g_pDeepCopyDict || !pSource) return nullptr;
  auto it = g_pDeepCopyDict->find(pSource);
  return it == g_pDeepCopyDict->end() ? nullptr : it->second;
}

void XObject::DeepCopyRecord(XObject* pSource, XObject* pCopy) {
  if (g_pDeepCopyDict && pSource) (*g_pDeepCopyDict)[pSource] = pCopy;
}

XObject* XObject::pDeepCopyOf(XObject* pSource) {
  if (!pSource) return nullptr;
  // The outermost call opens the pass and drops it on every way out.
  DeepCopyPass pass;

  auto it = g_pDeepCopyDict->find(pSource);
  if (it != g_pDeepCopyDict->end()) return it->second;
  XObject* pCopy = pSource->ShallowCopy();
  if (!pCopy) return nullptr;
  (*g_pDeepCopyDict)[pSource] = pCopy;
  pCopy->DeepenShallowCopy();
  return pCopy;
}

// ---------------------------------------------------------------- embedded reads

void XObject::EmbeddedRead(bool bLeave) {
  if (!bLeave) {
    ++g_iEmbeddedReadDepth;
  } else if (g_iEmbeddedReadDepth > 0) {
    --g_iEmbeddedReadDepth;
  }
}

bool XObject::bNotEmbeddedRead() { return g_iEmbeddedReadDepth == 0; }

// ---------------------------------------------------------------- deletion

void DeleteIfAllowed(Loggable* pObject) {
  if (pObject && pObject->Erase()) delete pObject;
}
