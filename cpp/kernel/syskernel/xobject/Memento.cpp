#include "kernel/syskernel/xobject/Memento.h"

#include "kernel/syskernel/system/AStream.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XCollection.h"
#include "kernel/syskernel/xobject/XPara.h"
#include "kernel/syskernel/xobject/XValue.h"

namespace {
constexpr const char* PC_MODULE_MEMENTO = "cpp\\kernel\\syskernel\\xobject\\src\\XMemento";
constexpr const char* PC_MODULE_STACK = "cpp\\kernel\\syskernel\\xobject\\src\\StackP";
constexpr const char* PC_MODULE_DEPEND = "cpp\\kernel\\syskernel\\xobject\\src\\XDependLogHandler";
constexpr const char* PC_NO_ABSTRACT = "No abstract class method!";
}  // namespace

XCLASS_DEFINE_STORED(XMemento, "XMemento", XObject, 1);
XCLASS_DEFINE_STORED(XLMemento, "XLMemento", XLink, 1);
XCLASS_DEFINE(XDependLogHandler, "XDependLogHandler", XObject, 1);

// ---------------------------------------------------------------- XMemento

XMemento::XMemento(XClass* pCls) : XObject(pCls) {}

XMemento::XMemento(XAStream& rStream, uint16_t w2Version, XClass* pCls) : XObject(rStream, w2Version, pCls) {
  _pObject = rStream.ReadObj(XObject::ClassObj());
  rStream >> _w4Id;
}

XMemento::XMemento(XBStream& rStream, uint16_t w2Version, XClass* pCls) : XObject(rStream, w2Version, pCls) {
  _pObject = rStream.ReadObj(XObject::ClassObj());
  rStream >> _w4Id;
}

XMemento::~XMemento() = default;

void XMemento::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}

void XMemento::StoreObjData(XBStream& rStream) {
  XObject::StoreObjData(rStream);
  rStream.StoreObject(_pObject ? _pObject : pXNil());
  rStream << _w4Id;
}

void XMemento::StoreObjData(XAStream& rStream) {
  XObject::StoreObjData(rStream);
  rStream.StoreObject(_pObject ? _pObject : pXNil());
  rStream << _w4Id << NewLine;
}

void XMemento::MementoRead(XBStream&) { XERROR(PC_MODULE_MEMENTO, 101, ErrInternalIllegal, PC_NO_ABSTRACT); }
void XMemento::MementoRead(XAStream&) { XERROR(PC_MODULE_MEMENTO, 107, ErrInternalIllegal, PC_NO_ABSTRACT); }
void XMemento::MementoApply() { XERROR(PC_MODULE_MEMENTO, 113, ErrInternalIllegal, PC_NO_ABSTRACT); }

void XMemento::ObjectSet(XObject* pObject) {
  LogChange();
  _pObject = pObject;
}

void XMemento::IdSet(uint32_t w4Id) {
  LogChange();
  _w4Id = w4Id;
}

int32_t XMemento::iRecordAdd(XLMemento* pRecord) {
  if (!pRecord) return 0;
  XCollection* pRecords = dynamic_cast<XCollection*>(_pObject);
  if (!pRecords) {
    XERROR(PC_MODULE_MEMENTO, 131, ErrInternalPreCondition, ">>> XMemento::iRecordAdd: \tERROR - no record collection\n");
    DeleteIfAllowed(pRecord);
    return 0;
  }
  return MementoRegistry::iRegisterIn(*pRecords, _w4Id, pRecord, this);
}

// ---------------------------------------------------------------- XLMemento

XLMemento::XLMemento(XClass* pCls) : XLink(pCls) {}

XLMemento::XLMemento(XAStream& rStream, uint16_t w2Version, XClass* pCls) : XLink(rStream, w2Version, pCls) {
  if (rStream.w2VersionOf(XLMemento::ClassObj()) != 0) rStream >> _w4Id;
}

XLMemento::XLMemento(XBStream& rStream, uint16_t w2Version, XClass* pCls) : XLink(rStream, w2Version, pCls) {
  if (rStream.w2VersionOf(XLMemento::ClassObj()) != 0) rStream >> _w4Id;
}

XLMemento::~XLMemento() = default;

int XLMemento::IsEqual(const XObject* pOther) const { return bValuesEqual(pOther) != 0 ? 1 : 0; }

void XLMemento::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}

void XLMemento::StoreObjData(XBStream& rStream) {
  XLink::StoreObjData(rStream);
  rStream << _w4Id;
}

void XLMemento::StoreObjData(XAStream& rStream) {
  XLink::StoreObjData(rStream);
  rStream << _w4Id << NewLine;
}

int XLMemento::bValuesEqual(const XObject*) const {
  XERROR(PC_MODULE_MEMENTO, 201, ErrInternalIllegal, PC_NO_ABSTRACT);
  return 1;
}

int XLMemento::iRecordOperation2(void*, void*) {
  XERROR(PC_MODULE_MEMENTO, 207, ErrInternalIllegal, PC_NO_ABSTRACT);
  return 1;
}

int XLMemento::iRecordOperation3(void*, void*) {
  XERROR(PC_MODULE_MEMENTO, 213, ErrInternalIllegal, PC_NO_ABSTRACT);
  return 1;
}

void XLMemento::IdSet(uint32_t w4Id) {
  LogChange();
  _w4Id = w4Id;
}

// ---------------------------------------------------------------- MementoRegistry

int32_t MementoRegistry::iRegisterIn(XCollection& rRecords, uint32_t& rw4Counter, XLMemento* pNew,
                                      Loggable* pLogOwner) {
  if (!pNew) return 0;
  XLMemento* pFound = nullptr;
  {
    XIterator it(rRecords);
    while (XObject* p = it.pNext()) {
      if (p != pNew && pNew->IsEqual(p)) {
        pFound = dynamic_cast<XLMemento*>(p);
        if (pFound) break;
      }
    }
  }
  if (pFound) {
    DeleteIfAllowed(pNew);
    return static_cast<int32_t>(pFound->w4Id());
  }
  if (pLogOwner) pLogOwner->LogChange();
  ++rw4Counter;
  pNew->IdSet(rw4Counter);
  rRecords.Add(pNew);
  return static_cast<int32_t>(rw4Counter);
}

int32_t MementoRegistry::iRegister(XLMemento* pNew) {
  if (!_pRecords) {
    XERROR(PC_MODULE_MEMENTO, 251, ErrInternalPreCondition, ">>> MementoRegistry::iRegister: \tERROR - no record collection\n");
    DeleteIfAllowed(pNew);
    return 0;
  }
  uint32_t w4Counter = static_cast<uint32_t>(_iCounter);
  const int32_t iResult = iRegisterIn(*_pRecords, w4Counter, pNew, nullptr);
  _iCounter = static_cast<int32_t>(w4Counter);
  return iResult;
}

// ---------------------------------------------------------------- StackP

StackP::~StackP() {
  while (_pTop) {
    Node* pNode = _pTop;
    _pTop = pNode->pNext;
    delete pNode;
  }
}

void StackP::Push(void* p) {
  _pTop = new Node{p, _pTop};
  ++_iCount;
}

void* StackP::Pop() {
  if (!_pTop) {
    XERROR(PC_MODULE_STACK, 62, ErrInternalInconsistent, "Stack already empty");
    return nullptr;
  }
  Node* pNode = _pTop;
  void* p = pNode->p;
  _pTop = pNode->pNext;
  delete pNode;
  --_iCount;
  return p;
}

void* StackP::Top() const {
  if (!_pTop) {
    XERROR(PC_MODULE_STACK, 79, ErrInternalInconsistent, "Stack already empty");
    return nullptr;
  }
  return _pTop->p;
}

// ---------------------------------------------------------------- XDependLogHandler

XUpdatePara* XDeletionHint() {
  // Never destroyed: objects may be deleted while the process ends.
  static XUpdatePara* const s_pHint = new XUpdatePara();
  return s_pHint;
}

XDependLogHandler::XDependLogHandler(XDependHitFn fnHit, int bRelayPlain, XClass* pCls)
    : Loggable(LOG_ON), XObject(pCls), _fnHit(fnHit), _bRelayPlain(bRelayPlain) {}

XDependLogHandler::~XDependLogHandler() = default;

void XDependLogHandler::Update(XObject* pSender, XUpdatePara* pHint) {
  // Every relayed notification counts as a change of the open undo state.
  LogChange();
  XObject* const pOldSender = _pRelaySender;
  XUpdatePara* const pOldHint = _pRelayHint;
  _pRelaySender = pSender;
  _pRelayHint = pHint;
  if (pHint || _bRelayPlain) NotifyDependents(nullptr);
  _pRelaySender = pOldSender;
  _pRelayHint = pOldHint;
}

void XDependLogHandler::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}

int XDependLogHandler::eNoHit(XObject*& rpSender, XUpdatePara*& rpHint, XObject* pObject) {
  if (!rpSender || !rpSender->bIsKindOf(ClassObj())) return 0;
  // The class test passes objects of version-0 classes too: only a real
  // handler is unwrapped.
  XDependLogHandler* pHandler = dynamic_cast<XDependLogHandler*>(rpSender);
  if (!pHandler) return 0;
  if (pHandler->_pRelaySender) {
    // A handler without hit function relays to everyone.
    const int iHit = pHandler->_fnHit ? pHandler->_fnHit(pHandler->_pRelaySender, pHandler->_pRelayHint, pObject) : 1;
    if (!iHit) return 1;
    rpSender = pHandler->_pRelaySender;
    rpHint = pHandler->_pRelayHint;
    return 0;
  }
  if (rpHint && rpHint->IsEqual(XDeletionHint())) {
    XERROR(PC_MODULE_DEPEND, 121, ErrInternalIllegal,
           ">>> XDependLogHandler::eNoHit: \tERROR - Handler killed before object killed \n");
  }
  return 0;
}
