#include "kernel/syskernel/system/Interface.h"

#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/system/XError.h"

MSG_CONST(ErrInternalIfcIntermCloneCall,
          "intermediate class: call to i/f instance function, function must be overloaded in implementation class");
MSG_CONST(ErrInternalIfcIntermDerivCall,
          "access class: call to i/f instance clone function, function must be overloaded in implementation class");
MSG_CONST(ErrInternalIfcLeafBadClone, "leaf class - no data: there must not be a clone");
MSG_CONST(ErrInternalIfcLeafBadAccess, "leaf class - no data: cannot be an ACCESS_INST");
MSG_CONST(ErrInternalIfcCloneInstCall, "leaf class - with data: there must be a clone");
MSG_CONST(ErrInternalIfcCloneBadAccess, "leaf class - with data: cannot be an ACCESS_INST");

namespace {
constexpr const char* kModule = "Interface";
}  // namespace

// The heap copy of the name of a prototype or clone.
struct Interface::Name {
  Strg sText;
};

IfcTable::~IfcTable() = default;

IfcTable& rIfcTable() {
  // Never destroyed: prototypes of any module leave it while the static
  // objects are destroyed at program end.
  static IfcTable* const pTable = new IfcTable;
  return *pTable;
}

Interface::Interface(const Strg& sName) : _pTarget(new Name{sName}), _iKind(PROTOTYPE) {
  if (pLookup(sName)) XERROR(kModule, 105, ErrInternalIllegal, "Interface::Interface:\tprototype exists already");
  rIfcTable().Add(this);
}

Interface::Interface(const Interface& rPrototype, void* pData) : _pTarget(nullptr), _iKind(CLONE) {
  const Strg* pPrototypeName = rPrototype.pName();
  _pTarget = new Name{pPrototypeName ? *pPrototypeName : Strg()};
  if (!pData) {
    XERROR(kModule, 182, ErrInternalInconsistent, "Interface::Interface:\tpData == NULL: no clone should be made");
  }
}

Interface::Interface(const Strg& sName, void* pData, int32_t /*iReport*/) : _pTarget(nullptr), _iKind(ACCESS_INST) {
  Interface* pPrototype = pLookup(sName);
  if (!pPrototype) return;
  _pTarget = pData ? pPrototype->pClone(pData) : pPrototype;
}

Interface::~Interface() {
  switch (_iKind) {
    case PROTOTYPE:
      delete static_cast<Name*>(_pTarget);
      _pTarget = nullptr;
      // A prototype is in the table from its construction on.
      if (rIfcTable().pFirst() == this || pPrev()) rIfcTable().Remove(this);
      break;
    case CLONE:
      delete static_cast<Name*>(_pTarget);
      _pTarget = nullptr;
      break;
    default: {
      Interface* pTargetObject = static_cast<Interface*>(_pTarget);
      _pTarget = nullptr;
      if (pTargetObject && pTargetObject->_iKind == CLONE) delete pTargetObject;
      break;
    }
  }
}

Interface* Interface::pClone(void* /*pData*/) {
  XERROR(kModule, 260, ErrInternalIllegal, "must be implemented by derived class");
  return nullptr;
}

Interface* Interface::pLookup(const Strg& sName) {
  for (Link* p = rIfcTable().pFirst(); p; p = p->pNext()) {
    const Interface* pEntry = static_cast<Interface*>(p);
    const Strg* pEntryName = pEntry->pName();
    if (pEntryName ? *pEntryName == sName : sName == "undefined") return static_cast<Interface*>(p);
  }
  return nullptr;
}

const Strg* Interface::pName() const {
  return _iKind == ACCESS_INST || !_pTarget ? nullptr : &static_cast<const Name*>(_pTarget)->sText;
}

const char* Interface::pcName() const {
  const Strg* p = pName();
  return p ? p->pcStr() : "undefined";
}

Interface* Interface::pForwardTarget(const char* pcModule, int iLine) const {
  switch (_iKind) {
    case ACCESS_INST:
      return static_cast<Interface*>(_pTarget);
    case PROTOTYPE:
      XERROR(pcModule, iLine, ErrInternalIllegal, ErrInternalIfcIntermCloneCall.pcMsg());
      return nullptr;
    default:
      XERROR(pcModule, iLine, ErrInternalIllegal, ErrInternalIfcIntermDerivCall.pcMsg());
      return nullptr;
  }
}

bool Interface::bLeafCheck(const char* pcModule, int iLine) const {
  switch (_iKind) {
    case PROTOTYPE:
      return true;
    case CLONE:
      XERROR(pcModule, iLine, ErrInternalIllegal, ErrInternalIfcLeafBadClone.pcMsg());
      return false;
    default:
      XERROR(pcModule, iLine, ErrInternalIllegal, ErrInternalIfcLeafBadAccess.pcMsg());
      return false;
  }
}

bool Interface::bCloneCheck(const char* pcModule, int iLine) const {
  switch (_iKind) {
    case CLONE:
      return true;
    case PROTOTYPE:
      XERROR(pcModule, iLine, ErrInternalIllegal, ErrInternalIfcCloneInstCall.pcMsg());
      return false;
    default:
      XERROR(pcModule, iLine, ErrInternalIllegal, ErrInternalIfcCloneBadAccess.pcMsg());
      return false;
  }
}
