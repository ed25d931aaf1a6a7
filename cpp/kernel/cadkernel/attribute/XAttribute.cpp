#include "kernel/cadkernel/attribute/XAttribute.h"

#include <vector>

#include "kernel/cadkernel/attribute/AttrOwner.h"
#include "kernel/syskernel/system/XError.h"

XCLASS_DEFINE(XAttribute, "XAttribute", XObject, 1);

namespace {

// Report lines of this module.
constexpr int I_LINE_ERASE = 112;
constexpr int I_LINE_OWNER_SET = 139;
constexpr int I_LINE_COPY = 171;

// The nil attribute, built at program load.
const struct NilAttMaker {
  NilAttMaker() { XAttribute::pNilAtt(); }
} s_nilAttMaker;

}  // namespace

// Bookkeeping of the owners reading their attributes (AttrOwner.cpp).
AttrOwner* AttReadOwnerTop();
void AttReadAskerSet(XAttribute* pAtt);
XAttribute* AttReadAskerTop();

XAttribute::XAttribute(const XAttribute& r) : Loggable(r), XObject(r), _pOwner(nullptr), _pNext(nullptr) {}

XAttribute::XAttribute(AttrOwner* pOwner, XClass* pCls) : XObject(pCls), _pOwner(pOwner), _pNext(nullptr) {}

XAttribute::XAttribute(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : XObject(rStream, w2Version, pCls), _pOwner(nullptr), _pNext(nullptr) {}

XAttribute::XAttribute(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : XObject(rStream, w2Version, pCls), _pOwner(nullptr), _pNext(nullptr) {}

XAttribute::XAttribute(NilTag) : XObject(ClassObj()), _pOwner(nullptr), _pNext(nullptr) {}

XAttribute::~XAttribute() {
  // An attribute freed while still in its owner's chain (one whose reading
  // failed after its owner had taken it) leaves the chain, so that the owner
  // never walks freed memory. One that the undo history frees, and one whose
  // owner is being destroyed, is out of the chain already.
  if (eLog() != LOG_UNDEFINED && _pOwner && _pNext && this != pNilAtt()) _pOwner->RemAtt(this);
}

XAttribute* XAttribute::pNilAtt() {
  static XAttribute* const s_pNil = new XAttribute(NilTag{});
  return s_pNil;
}

// ---------------------------------------------------------------- hooks

XAttribute* XAttribute::pCopy() const {
  XERROR(PC_MODULE, I_LINE_COPY, ErrInternalIllegal, ">>> XAttribute::pCopy: \tERROR - must override this virtual fct\n");
  return new XAttribute(*this);
}

void XAttribute::SplitOwner(AttrOwner* pNewOwner) {
  if (pNewOwner == _pOwner) return;
  CopyOwner(pNewOwner);
}

void XAttribute::MergeOwner(AttrOwner*, int32_t) {}

void XAttribute::CopyOwner(AttrOwner* pNewOwner) {
  if (!pNewOwner) return;
  XAttribute* pNew = pCopy();
  if (!pNew) return;
  pNew->LogChange();
  pNew->_pOwner = pNewOwner;
  pNewOwner->AddAtt(pNew);
}

void XAttribute::ModifyOwner(const Transform3*) {}
void XAttribute::UpdateOwner() {}
void XAttribute::AddDependents(XContextChg*) {}
void XAttribute::ChildChangeOwner(int32_t, AttrOwner*) {}
void XAttribute::ParentChangeOwner(int32_t, AttrOwner*) {}

void XAttribute::DeleteOwner() {
  if (!_pOwner) return;
  LogChange();
  _pOwner->RemAtt(this);
  _pOwner = nullptr;
}

void XAttribute::InitInstantOwnerEx() {}
void XAttribute::ExitInstantOwnerEx() {}
void XAttribute::InitDynamicOwnerEx() {}
void XAttribute::ExitDynamicOwnerEx() {}
void XAttribute::AbortDynamicOwnerEx() {}
void XAttribute::InitInstantOwner() {}
void XAttribute::ExitInstantOwner() {}
void XAttribute::InitDynamicOwner() {}
void XAttribute::ExitDynamicOwner() {}
void XAttribute::AbortDynamicOwner() {}
void XAttribute::OwnerNotify(XAttrEvent*) {}

// ---------------------------------------------------------------- owner

void XAttribute::OwnerSet(AttrOwner* pOwner) {
  if (_pOwner) {
    XERROR(PC_MODULE, I_LINE_OWNER_SET, ErrInternalIllegal,
           ">>> XAttribute::OwnerSet: \tERROR - re-setting Owner not allowed\n");
    return;
  }
  LogChange();
  _pOwner = pOwner;
}

void XAttribute::OwnerChange(AttrOwner* pNewOwner) {
  if (_pOwner) {
    LogChange();
    _pOwner->RemAtt(this);
    _pOwner = nullptr;
  }
  if (!pNewOwner) return;
  LogChange();
  _pOwner = pNewOwner;
  pNewOwner->AddAtt(this);
}

AttrOwner* XAttribute::pOwner() const {
  if (_pOwner) return _pOwner;
  AttrOwner* pReading = AttReadOwnerTop();
  if (pReading) AttReadAskerSet(const_cast<XAttribute*>(this));
  return pReading;
}

XAttribute* XAttribute::pAttAsking() { return AttReadAskerTop(); }

// ---------------------------------------------------------------- XObject

XObject* XAttribute::ShallowCopy() const { return pCopy(); }

int XAttribute::Erase() {
  if (_pOwner) {
    XERROR(PC_MODULE, I_LINE_ERASE, ErrInternalInconsistent,
           ">>> XAttribute::Erase: \tERROR - called with non-Null Owner\n");
    // The owner's chain must not keep a pointer to an erased attribute.
    DeleteOwner();
    if (_pOwner) {
      LogChange();
      _pOwner->RemAtt(this);
      _pOwner = nullptr;
    }
  }
  return XObject::Erase();
}

void XAttribute::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}
