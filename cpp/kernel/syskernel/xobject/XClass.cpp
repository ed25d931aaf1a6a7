#include "kernel/syskernel/xobject/XClass.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "kernel/syskernel/arithmetic/AutoValue.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XArray.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XLink.h"
#include "kernel/syskernel/xobject/XValue.h"

namespace com = platform::com;

// Friendly class names: one constant per class, key and default text the
// class name; the pool's message file may replace the texts.
MSG_POOL(MsgPoolXObjName, "XObjName");

namespace {

constexpr const char* PC_MODULE = "cpp\\kernel\\syskernel\\xobject\\src\\XClass";

char* NameCopy(const char* pcName) {
  const size_t wLen = pcName ? std::strlen(pcName) : 0;
  char* pc = new char[wLen + 1];
  if (wLen) std::memcpy(pc, pcName, wLen);
  pc[wLen] = '\0';
  return pc;
}

struct CStrLess {
  bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

// The name map of the lookup by name: built on the first lookup, never rebuilt.
std::map<const char*, XClass*, CStrLess>& rNameMap() {
  static auto* s_pMap = new std::map<const char*, XClass*, CStrLess>;
  return *s_pMap;
}

}  // namespace

struct XClass::PropertyTable {
  std::map<std::string, XPropertyRecord> map;  // byte-wise ordered names
};

// Every class object is made on the first call of its class's ClassObj()
// (a base's accessor runs before its subclass registers), and a registrar in
// each source file makes it at program load. So a base class object always
// exists before its subclasses append themselves, whatever the order of the
// modules' global constructors, and the subclass arrays need no reset when
// the main entry starts.
//
// The root classes "XObject" and "XClass" are made together: each needs the
// other (the base of "XClass" is "XObject"; every meta-class derives from
// "XClass").
struct XClassRoots {
  XClass* pObject;
  XClass* pClass;

  static XClassRoots& r() {
    static XClassRoots* s_pRoots = [] {
      XClassRoots* p = new XClassRoots;
      p->pObject = new XClass(XClass::RootTag{}, "XObject", nullptr, 1, sizeof(XObject));
      p->pClass = new XClass(XClass::RootTag{}, "XClass", p->pObject, 2, sizeof(XClass));
      p->pObject->MetaCreate(p->pClass);
      p->pClass->MetaCreate(p->pClass);
      return p;
    }();
    return *s_pRoots;
  }
};

XClass* XObject::ClassObj() { return XClassRoots::r().pObject; }
XClass* XClass::ClassObj() { return XClassRoots::r().pClass; }

namespace {
const XClassRegistrar g_rootRegistrar{&XClass::ClassObj};
}

XClass* XClass::CastDown(XObject* p) {
  if (p && !p->bIsKindOf(ClassObj())) XObject::CastDownError("XClass", p);
  return static_cast<XClass*>(p);
}

const XClass* XClass::CastDown(const XObject* p) {
  if (p && !p->bIsKindOf(ClassObj())) XObject::CastDownError("XClass", p);
  return static_cast<const XClass*>(p);
}

// ---------------------------------------------------------------- construction

XClass::XClass(const char* pcName, XClass* pBase, uint16_t w2Version, uint32_t w4Size, XAReader pfnAReader,
               XBReader pfnBReader, int bOwnStorage, int iReserved, int bIsMeta)
    : XObject(NoClassTag{}),
      _w2Version(w2Version),
      _pClsBase(pBase),
      _pfnAReader(pfnAReader),
      _pfnBReader(pfnBReader),
      _bOwnStorage(bOwnStorage),
      _w4Size(w4Size),
      _pProperties(new PropertyTable),
      _pClassProperties(new PropertyTable),
      _bIsMeta(bIsMeta) {
  (void)iReserved;
  _pcName = NameCopy(pcName);
  if (bIsMeta) {
    // A meta-class: base and own class are "XClass" (given as base).
    if (_pClsBase) _pClsBase->_vSubs.push_back(this);
    _pClsOwner = _pClsBase;
    if (_pClsOwner) _pClsOwner->InstanceAdd();
    return;
  }
  Register(XClass::ClassObj());
}

XClass::XClass(RootTag, const char* pcName, XClass* pBase, uint16_t w2Version, uint32_t w4Size)
    : XObject(NoClassTag{}),
      _w2Version(w2Version),
      _pClsBase(pBase),
      _w4Size(w4Size),
      _pProperties(new PropertyTable),
      _pClassProperties(new PropertyTable) {
  _pcName = NameCopy(pcName);
  _psMsgFriendly = new MsgConst(MsgPoolXObjName, _pcName, _pcName);
  if (_pClsBase) _pClsBase->_vSubs.push_back(this);
}

void XClass::Register(XClass* pClsClass) {
  _psMsgFriendly = new MsgConst(MsgPoolXObjName, _pcName, _pcName);
  if (_pClsBase) _pClsBase->_vSubs.push_back(this);
  MetaCreate(pClsClass);
}

void XClass::MetaCreate(XClass* pClsClass) {
  const size_t wLen = std::strlen(_pcName);
  if (wLen > W4_NAME_MAX) {
    XERROR(PC_MODULE, 288, ErrInternalIllegal, "length of class name exceeds buffer size");
  }
  // "*" and at most 1022 characters of the name fit the 1024-byte buffer.
  char acMeta[1024];
  acMeta[0] = '*';
  const size_t wCopy = std::min<size_t>(wLen, W4_NAME_MAX);
  std::memcpy(acMeta + 1, _pcName, wCopy);
  acMeta[1 + wCopy] = '\0';
  XClass* pMeta = new XClass(acMeta, pClsClass, _w2Version, sizeof(XClass), nullptr, nullptr, 0, 0, 1);
  _pClsOwner = pMeta;
  pMeta->InstanceAdd();
}

// A class description read from a stream: name and version only; counted
// by "XClass".
XClass::XClass(XAStream& rStream)
    : XObject(NoClassTag{}), _pProperties(new PropertyTable), _pClassProperties(new PropertyTable) {
  char acName[W4_NAME_MAX + 2];
  rStream.ReadToken(acName, sizeof acName);
  rStream >> _w2Version;
  _pcName = NameCopy(acName);
  _pClsOwner = XClass::ClassObj();
  _pClsOwner->InstanceAdd();
}

XClass::XClass(XBStream& rStream)
    : XObject(NoClassTag{}), _pProperties(new PropertyTable), _pClassProperties(new PropertyTable) {
  char acName[W4_NAME_MAX + 2];
  rStream.ReadBounded(acName, W4_NAME_MAX + 1);
  uint32_t w4Version = 0;
  rStream >> w4Version;
  _w2Version = static_cast<uint16_t>(w4Version);
  _pcName = NameCopy(acName);
  _pClsOwner = XClass::ClassObj();
  _pClsOwner->InstanceAdd();
}

XClass::~XClass() {
  delete _pProperties;
  delete _pClassProperties;
  // A class with a friendly name is listed in the message pool under its
  // name: both stay for the pool (class objects live to the end anyway).
  if (!_psMsgFriendly) delete[] _pcName;
  _pcName = nullptr;
}

bool XClass::bDerivesFrom(const XClass* pCls) const {
  for (const XClass* p = this; p; p = p->_pClsBase) {
    if (p == pCls) return true;
  }
  return false;
}

// ---------------------------------------------------------------- XObject operations

const char* XClass::pcFriendlyName() const {
  if (_psMsgFriendly) return _psMsgFriendly->pcMsg();
  return _pcName ? _pcName : "";
}

int XClass::IsEqual(const XObject* pOther) const {
  if (!pOther || !pOther->bIsKindOf(ClassObj())) return 0;
  const XClass* p = static_cast<const XClass*>(pOther);
  return p->_w2Version == _w2Version && std::strcmp(p->_pcName, _pcName) == 0 ? 1 : 0;
}

int XClass::Compare(const XObject* pOther) const {
  const XClass* p = CastDown(pOther);
  if (!p || !pOther->bIsKindOf(ClassObj())) return 0;  // reported by the cast
  const int i = std::strcmp(_pcName, p->_pcName);
  return i < 0 ? -1 : (i > 0 ? 1 : 0);
}

void XClass::Print(const char* pcHeading) const {
  DebugDumpBegin(pcHeading);
  XObject::Print(nullptr);
  DebugPrintf("# XClass");
  DebugPrintf("_pcName=\"%s\"", _pcName);
  DebugPrintf("_w2Version=%d", _w2Version);
  if (_psMsgFriendly) DebugPrintf("_psMsgFriendly=\"%s\"", _psMsgFriendly->pcMsg());
  std::string s = "_pClsBase=";
  if (_pClsBase) s += std::string("\"") + _pClsBase->_pcName + "\" ";
  DebugPrintf("%s", s.c_str());
  s = "_ppClsSubs=";
  for (const XClass* p : _vSubs) s += std::string("\"") + p->_pcName + "\" ";
  DebugPrintf("%s", s.c_str());
  DebugPrintf("( # of instances = %d)", _i4Instances);
  DebugDumpEnd(pcHeading);
}

void XClass::StoreObjData(XAStream& rStream) {
  rStream << _pcName;
  rStream << ' ';
  rStream << _w2Version;
  rStream << NewLine;
}

void XClass::StoreObjData(XBStream& rStream) {
  rStream << _pcName;
  rStream << static_cast<uint32_t>(_w2Version);
}

// ---------------------------------------------------------------- registry

namespace {

void NameMapFill(XClass* pCls) {
  rNameMap().emplace(pCls->pcName(), pCls);
  for (XClass* pSub : pCls->rSubClasses()) NameMapFill(pSub);
}

XClass* pSearchSubs(XClass* pCls, const char* pcName) {
  for (XClass* pSub : pCls->rSubClasses()) {
    if (std::strcmp(pSub->pcName(), pcName) == 0) return pSub;
    XClass* pHit = pSearchSubs(pSub, pcName);
    if (pHit) return pHit;
  }
  return nullptr;
}

}  // namespace

XObject* XClass::pClassByName(const char* pcName) {
  XClass* pRoot = XObject::ClassObj();
  auto& rMap = rNameMap();
  if (rMap.empty()) NameMapFill(pRoot);
  if (!pcName) return pXNil();
  if (std::strcmp(pRoot->pcName(), pcName) == 0) return pRoot;
  auto it = rMap.find(pcName);
  if (it != rMap.end()) return it->second;
  XClass* pHit = pSearchSubs(pRoot, pcName);
  if (pHit) return pHit;
  return pXNil();
}

XLinkList* XClass::pBaseClasses(bool bDirectOnly) const {
  XLinkList* pList = new XLinkList;
  for (XClass* p = _pClsBase; p; p = p->_pClsBase) {
    pList->ObjAdd(p);
    if (bDirectOnly) break;
  }
  return pList;
}

XCollection* XClass::pSubClasses() const {
  if (_vSubs.empty()) return new XLinkList;
  XArray* pArray = new XArray(static_cast<uint32_t>(_vSubs.size()));
  for (size_t i = 0; i < _vSubs.size(); ++i) pArray->AtPutRaw(static_cast<int32_t>(i), _vSubs[i]);
  return pArray;
}

void XClass::CollectSubClasses(std::vector<XClass*>& rv, bool bRecursive) const {
  for (XClass* pSub : _vSubs) {
    rv.push_back(pSub);
    if (bRecursive) pSub->CollectSubClasses(rv, true);
  }
}

// ---------------------------------------------------------------- dumps

void XClass::PrintTree(int iDepth) const {
  if (_pcName[0] != '*') {
    std::string s;
    for (int i = 1; i < iDepth; ++i) s += "        ";
    if (iDepth > 0) s += "   `--- ";
    s += _pcName;
    s += " [" + std::to_string(_w4Size) + "]";
    if (_i4Instances != 0) s += " (" + std::to_string(_i4Instances) + ")";
    DebugPrintf("%s", s.c_str());
  }
  std::vector<XClass*> v = _vSubs;
  std::stable_sort(v.begin(), v.end(), [](const XClass* a, const XClass* b) { return a->Compare(b) < 0; });
  for (const XClass* p : v) p->PrintTree(iDepth + 1);
}

void XClass::PrintClassTree(const char* pcHeading) {
  if (pcHeading) DebugPrintf("%s", pcHeading);
  XObject::ClassObj()->PrintTree(0);
  if (pcHeading) DebugPrintf("%s", "");
}

void XClass::PrintInstanceLines() const {
  if (_i4Instances != 0 && _pcName[0] != '*') DebugPrintf("%s\t%d", _pcName, _i4Instances);
  for (const XClass* p : _vSubs) p->PrintInstanceLines();
}

void XClass::PrintInstances(const char* pcHeading) {
  DebugPrintf("%s", pcHeading ? pcHeading : "");
  XObject::ClassObj()->PrintInstanceLines();
}

// ---------------------------------------------------------------- properties

void XClass::PropertyAdd(const char* pcName, const XPropertyRecord& rRecord) {
  if (pcName) _pProperties->map[pcName] = rRecord;
}

void XClass::ClassPropertyAdd(const char* pcName, const XPropertyRecord& rRecord) {
  if (pcName) _pClassProperties->map[pcName] = rRecord;
}

com::HRESULT XClass::PropertyFind(const char* pcName, XPropertyRecord& rRecord) const {
  if (!pcName) return com::E_INVALIDARG;
  for (const XClass* p = this; p; p = p->_pClsBase) {
    auto it = p->_pProperties->map.find(pcName);
    if (it != p->_pProperties->map.end()) {
      rRecord = it->second;
      return com::S_OK;
    }
  }
  return com::E_INVALIDARG;
}

com::HRESULT XClass::ClassPropertyFind(const char* pcName, XPropertyRecord& rRecord) const {
  if (!pcName) return com::E_INVALIDARG;
  for (const XClass* p = this; p; p = p->_pClsBase) {
    auto it = p->_pClassProperties->map.find(pcName);
    if (it != p->_pClassProperties->map.end()) {
      rRecord = it->second;
      return com::S_OK;
    }
  }
  return com::E_INVALIDARG;
}

com::HRESULT XClass::PropertyGet(const XObject* pObject, const char* pcName, com::VARIANT* pOut) const {
  XPropertyRecord rec;
  const com::HRESULT hr = PropertyFind(pcName, rec);
  if (hr != com::S_OK) return hr;
  if (!pObject || !pOut) return com::E_POINTER;
  const char* pcMember = reinterpret_cast<const char*>(pObject) + rec.iPlace;
  return ValueToVariant(pOut, pcMember, static_cast<PropValueType>(rec.iType));
}

com::HRESULT XClass::PropertySet(XObject* pObject, const char* pcName, const com::VARIANT& rValue) const {
  XPropertyRecord rec;
  const com::HRESULT hr = PropertyFind(pcName, rec);
  if (hr != com::S_OK) return hr;
  if (!pObject) return com::E_POINTER;
  char* pcMember = reinterpret_cast<char*>(pObject) + rec.iPlace;
  return VariantToValue(rValue, pcMember, static_cast<PropValueType>(rec.iType));
}

com::HRESULT XClass::ClassPropertyGet(const char* pcName, com::VARIANT* pOut) const {
  XPropertyRecord rec;
  const com::HRESULT hr = ClassPropertyFind(pcName, rec);
  if (hr != com::S_OK) return hr;
  if (!pOut) return com::E_POINTER;
  return ValueToVariant(pOut, reinterpret_cast<const void*>(rec.iPlace), static_cast<PropValueType>(rec.iType));
}

com::HRESULT XClass::ClassPropertySet(const char* pcName, const com::VARIANT& rValue) const {
  XPropertyRecord rec;
  const com::HRESULT hr = ClassPropertyFind(pcName, rec);
  if (hr != com::S_OK) return hr;
  return VariantToValue(rValue, reinterpret_cast<void*>(rec.iPlace), static_cast<PropValueType>(rec.iType));
}

namespace {
XPropertyListEntry* ListOf(const std::map<std::string, XPropertyRecord>& rMap, uint32_t& rw4Count) {
  rw4Count = static_cast<uint32_t>(rMap.size());
  if (rMap.empty()) return nullptr;
  XPropertyListEntry* p = new XPropertyListEntry[rMap.size()];
  size_t i = 0;
  for (const auto& [sName, rec] : rMap) {
    p[i].sName = sName.c_str();
    p[i].iType = rec.iType;
    p[i].iWord2 = rec.iWord2;
    p[i].sDescription = rec.sDescription;
    ++i;
  }
  return p;
}
}  // namespace

XPropertyListEntry* XClass::pPropertyList(uint32_t& rw4Count) const { return ListOf(_pProperties->map, rw4Count); }

XPropertyListEntry* XClass::pClassPropertyList(uint32_t& rw4Count) const {
  return ListOf(_pClassProperties->map, rw4Count);
}

namespace {
std::unique_ptr<XPropertySnapshot> SnapshotOf(const std::map<std::string, XPropertyRecord>& rMap) {
  if (rMap.empty()) return nullptr;
  auto p = std::make_unique<XPropertySnapshot>();
  p->vEntries.reserve(rMap.size());
  for (const auto& [sName, rec] : rMap) {
    p->vEntries.push_back({Strg(sName.c_str()), rec.iType, rec.iPlace, rec.sDescription});
  }
  return p;
}
}  // namespace

std::unique_ptr<XPropertySnapshot> XClass::MemberPropertiesGet() const { return SnapshotOf(_pProperties->map); }

std::unique_ptr<XPropertySnapshot> XClass::ClassPropertiesGet() const { return SnapshotOf(_pClassProperties->map); }

// ---------------------------------------------------------------- dump frame

void XObjectDumpBegin(const char* pcHeading) { DebugDumpBegin(pcHeading); }
void XObjectDumpEnd(const char* pcHeading) { DebugDumpEnd(pcHeading); }
