#include "kernel/cadkernel/attribute/AttrOwner.h"

#include <vector>

#include "kernel/cadkernel/attribute/XAttribute.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/system/XStr.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XClass.h"

namespace {

// Report lines of this module.
constexpr int I_LINE_ADD = 88;
constexpr int I_LINE_REM = 131;
constexpr int I_LINE_DYN_TWICE = 402;
constexpr int I_LINE_NONDYN_TWICE = 406;
constexpr int I_LINE_BAD_TYPE = 427;
constexpr int I_LINE_EXIT_NONDYN = 449;
constexpr int I_LINE_EXIT_COUNT = 451;
constexpr int I_LINE_ABORT_NONDYN = 472;
constexpr int I_LINE_ABORT_COUNT = 474;
constexpr int I_LINE_FIRST = 493;
constexpr int I_LINE_LAST = 503;

// The owners reading their attributes, innermost last, each with the
// attribute that asked for its owner. A stack: an attribute read inside an
// owner's attributes may itself be an owner that reads attributes.
struct ReadLevel {
  AttrOwner* pOwner;
  XAttribute* pAsker;
};
std::vector<ReadLevel>& rReadStack() {
  static std::vector<ReadLevel>* const s_p = new std::vector<ReadLevel>;
  return *s_p;
}

// Publishes an owner as the owner being read for the time of its read.
class ReadScope {
 public:
  explicit ReadScope(AttrOwner* pOwner) { rReadStack().push_back({pOwner, nullptr}); }
  ~ReadScope() { rReadStack().pop_back(); }
  ReadScope(const ReadScope&) = delete;
  ReadScope& operator=(const ReadScope&) = delete;
};

bool bClassMatches(const XAttribute* pAtt, const XClass* pCls, int bExact) {
  if (!pCls) return false;
  return bExact ? pAtt->pClassOf() == pCls : pAtt->bIsKindOf(pCls);
}

}  // namespace

AttrOwner* AttReadOwnerTop() { return rReadStack().empty() ? nullptr : rReadStack().back().pOwner; }
void AttReadAskerSet(XAttribute* pAtt) {
  if (!rReadStack().empty()) rReadStack().back().pAsker = pAtt;
}
XAttribute* AttReadAskerTop() { return rReadStack().empty() ? nullptr : rReadStack().back().pAsker; }

AttrOwner* AttrOwner::pOwnerBeingRead() { return AttReadOwnerTop(); }

// ---------------------------------------------------------------- life

AttrOwner::AttrOwner()
    : _i4OperationType(0),
      _pAttFirst(XAttribute::pNilAtt()),
      _pAttLast(XAttribute::pNilAtt()),
      _i4DynamicCount(0),
      _w4Mark(0) {}

AttrOwner::AttrOwner(const AttrOwner& r)
    : Loggable(r),
      _i4OperationType(0),
      _pAttFirst(r._pAttFirst),
      _pAttLast(r._pAttLast),
      _i4DynamicCount(0),
      _w4Mark(0) {}

AttrOwner::~AttrOwner() {
  XAttribute* const pNil = XAttribute::pNilAtt();
  // An owner that the undo history frees (marked dead before the delete)
  // leaves its chain alone: its attributes were erased with it and the
  // history frees each of them on its own, possibly already.
  if (eLog() == LOG_UNDEFINED) {
    _pAttFirst = _pAttLast = pNil;
    return;
  }
  XAttribute* pAtt = _pAttFirst;
  // Only attributes that name this object as owner: a copy whose class has
  // not yet called AddAttCopies still shares the source's chain.
  while (pAtt && pAtt != pNil && pAtt->_pOwner == this) {
    XAttribute* pNext = pAtt->_pNext;
    pAtt->_pOwner = nullptr;
    pAtt->_pNext = nullptr;
    DeleteIfAllowed(pAtt);
    pAtt = pNext;
  }
  _pAttFirst = _pAttLast = pNil;
}

// ---------------------------------------------------------------- virtual operations

void AttrOwner::MarkReset() { _w4Mark = 0; }
bool AttrOwner::bMarked() const { return _w4Mark != 0; }
void AttrOwner::MarkSet() { _w4Mark = 1; }

void AttrOwner::InitInstant() {
  Pass([](XAttribute* p) { p->InitInstantOwner(); });
}

void AttrOwner::ExitInstant() {
  Pass([](XAttribute* p) { p->ExitInstantOwner(); });
}

void AttrOwner::InitDynamic(int32_t iOperationType) {
  LogChange();
  ++_i4DynamicCount;
  if (_i4DynamicCount == 1) {
    if (_i4OperationType != 0 && iOperationType != 0) {
      XERROR(PC_MODULE, I_LINE_DYN_TWICE, ErrInternalPreCondition,
             ">>> AttrOwner::DynamicSet: \tERROR - trying to set dynamic twice\n");
    }
    if (_i4OperationType == 0 && iOperationType == 0) {
      XERROR(PC_MODULE, I_LINE_NONDYN_TWICE, ErrInternalPreCondition,
             ">>> AttrOwner::DynamicSet: \tERROR - trying to set nondynamic twice\n");
    }
    _i4OperationType = iOperationType;
  } else if (iOperationType != _i4OperationType || iOperationType == 0) {
    XERROR(PC_MODULE, I_LINE_BAD_TYPE, ErrInternalInconsistent,
           ">>> AttrOwner::InitDynamic: \tERROR - bad change to OperationType requested\n");
  }
  Pass([](XAttribute* p) { p->InitDynamicOwner(); });
}

void AttrOwner::DynamicEnd(bool bAbort) {
  LogChange();
  if (_i4OperationType == 0) {
    XERROR(PC_MODULE, bAbort ? I_LINE_ABORT_NONDYN : I_LINE_EXIT_NONDYN, ErrInternalInconsistent,
           bAbort ? ">>> AttrOwner::AbortDynamic: \tERROR - non-dynamic AttrOwner\n"
                  : ">>> AttrOwner::ExitDynamic: \tERROR - non-dynamic AttrOwner\n");
  }
  if (_i4DynamicCount == 0) {
    XERROR(PC_MODULE, bAbort ? I_LINE_ABORT_COUNT : I_LINE_EXIT_COUNT, ErrInternalInconsistent,
           bAbort ? ">>> AttrOwner::AbortDynamic: \tERROR - bad number of calls\n"
                  : ">>> AttrOwner::ExitDynamic: \tERROR - bad number of calls\n");
  }
  if (bAbort) {
    Pass([](XAttribute* p) { p->AbortDynamicOwner(); });
  } else {
    Pass([](XAttribute* p) { p->ExitDynamicOwner(); });
  }
  // The count never goes below 0.
  if (_i4DynamicCount == 0) return;
  LogChange();
  if (--_i4DynamicCount == 0) {
    if (_i4OperationType == 0) {
      XERROR(PC_MODULE, I_LINE_NONDYN_TWICE, ErrInternalPreCondition,
             ">>> AttrOwner::DynamicSet: \tERROR - trying to set nondynamic twice\n");
    }
    _i4OperationType = 0;
  }
}

void AttrOwner::ExitDynamic() { DynamicEnd(false); }
void AttrOwner::AbortDynamic() { DynamicEnd(true); }

void AttrOwner::ChangeContext(XContextChg* pEvent) {
  Pass([pEvent](XAttribute* p) { p->AddDependents(pEvent); });
}

void AttrOwner::OwnerNotify(XAttrEvent* pEvent) {
  Pass([pEvent](XAttribute* p) { p->OwnerNotify(pEvent); });
}

void AttrOwner::Print(const char* pcHeading) const {
  DebugDumpBegin(pcHeading);
  DebugPrintf("# AttrOwner");
  DebugPrintf("_pAttFirst = %s", XPtrFormat(_pAttFirst).pc());
  DebugDumpEnd(pcHeading);
}

// ---------------------------------------------------------------- the chain

bool AttrOwner::bAttEmpty() const { return _pAttFirst == XAttribute::pNilAtt(); }

void AttrOwner::AddAtt(XAttribute* pAtt) {
  XAttribute* const pNil = XAttribute::pNilAtt();
  if (!pAtt || pAtt == pNil || pAtt->_pNext != nullptr) {
    XERROR(PC_MODULE, I_LINE_ADD, ErrInternalPreCondition,
           ">>> AttrOwner::AddAtt: \tERROR - pAtt is linked already, NULL, or Nil\n");
    return;
  }
  LogChange();
  if (_pAttFirst == pNil) {
    _pAttFirst = pAtt;
  } else {
    _pAttLast->LogChange();
    _pAttLast->_pNext = pAtt;
  }
  _pAttLast = pAtt;
  pAtt->LogChange();
  pAtt->_pNext = pNil;
}

void AttrOwner::RemAtt(XAttribute* pAtt) {
  XAttribute* const pNil = XAttribute::pNilAtt();
  if (!pAtt || pAtt == pNil) return;
  if (pAtt == _pAttFirst) {
    LogChange();
    _pAttFirst = pAtt->_pNext;
    if (pAtt == _pAttLast) _pAttLast = _pAttFirst;
  } else {
    XAttribute* pPrev = _pAttFirst;
    while (pPrev && pPrev != pNil && pPrev->_pNext != pAtt) pPrev = pPrev->_pNext;
    if (!pPrev || pPrev == pNil) {
      // Not in this chain: it may belong to another one, which stays intact.
      XERROR(PC_MODULE, I_LINE_REM, ErrInternalPreCondition, ">>> AttrOwner::RemAtt: \tERROR - argument not in list\n");
      return;
    }
    pPrev->LogChange();
    pPrev->_pNext = pAtt->_pNext;
    if (pAtt == _pAttLast) {
      LogChange();
      _pAttLast = pPrev;
    }
  }
  pAtt->LogChange();
  pAtt->_pNext = nullptr;
}

void AttrOwner::AddAttCopies() {
  XAttribute* const pNil = XAttribute::pNilAtt();
  XAttribute* pOld = _pAttFirst;
  LogChange();
  _pAttFirst = _pAttLast = pNil;
  // The old attributes belong to the source; only their copies are linked.
  std::vector<XAttribute*> vOld;
  for (; pOld && pOld != pNil; pOld = pOld->_pNext) vOld.push_back(pOld);
  for (XAttribute* p : vOld) {
    XObject* pCopy = XObject::pDeepCopyOf(p);
    if (!pCopy || pCopy->bIsNil() || !pCopy->bIsKindOf(XAttribute::ClassObj())) continue;
    AddAtt(static_cast<XAttribute*>(pCopy));
  }
  for (XAttribute* p = _pAttFirst; p != pNil; p = p->_pNext) {
    if (p->_pOwner != this) p->OwnerSet(this);
  }
}

// ---------------------------------------------------------------- passes

template <class Fn>
void AttrOwner::Pass(Fn&& fn) {
  XAttribute* const pNil = XAttribute::pNilAtt();
  XAttribute* pAtt = _pAttFirst;
  if (!pAtt || pAtt == pNil) return;
  XAttribute* const pLast = _pAttLast;
  for (;;) {
    XAttribute* const pNext = pAtt->_pNext;
    const bool bLast = pAtt == pLast;
    fn(pAtt);
    if (bLast || !pNext || pNext == pNil) return;
    pAtt = pNext;
  }
}

void AttrOwner::AttSplitOwner(AttrOwner* pNewOwner) {
  Pass([pNewOwner](XAttribute* p) { p->SplitOwner(pNewOwner); });
}

void AttrOwner::AttMergeOwner(AttrOwner* pOtherOwner, int32_t iMode) {
  Pass([pOtherOwner, iMode](XAttribute* p) { p->MergeOwner(pOtherOwner, iMode); });
}

void AttrOwner::AttCopyOwner(AttrOwner* pNewOwner) {
  Pass([pNewOwner](XAttribute* p) { p->CopyOwner(pNewOwner); });
}

int32_t AttrOwner::iAttTransform(const Transform3* pTransform) {
  int32_t iCount = 0;
  Pass([pTransform, &iCount](XAttribute* p) {
    p->ModifyOwner(pTransform);
    ++iCount;
  });
  return iCount;
}

int32_t AttrOwner::iAttUpdateOwner() {
  int32_t iCount = 0;
  Pass([&iCount](XAttribute* p) {
    p->UpdateOwner();
    ++iCount;
  });
  return iCount;
}

void AttrOwner::AttChildChange(int32_t iMode, AttrOwner* pChild) {
  Pass([iMode, pChild](XAttribute* p) { p->ChildChangeOwner(iMode, pChild); });
}

void AttrOwner::AttParentChange(int32_t iMode, AttrOwner* pParent) {
  Pass([iMode, pParent](XAttribute* p) { p->ParentChangeOwner(iMode, pParent); });
}

void AttrOwner::AttDeleteAll() {
  XAttribute* const pNil = XAttribute::pNilAtt();
  while (_pAttFirst != pNil) {
    XAttribute* pAtt = _pAttFirst;
    pAtt->DeleteOwner();
    // An override that left the attribute in the chain would loop for ever:
    // the attribute is taken out here.
    if (_pAttFirst == pAtt) {
      RemAtt(pAtt);
      if (pAtt->_pOwner) {
        pAtt->LogChange();
        pAtt->_pOwner = nullptr;
      }
    }
    DeleteIfAllowed(pAtt);
  }
}

// ---------------------------------------------------------------- iteration

int AttrOwner::eAttIterate(const XClass* pCls, AttIterFn pfn, void* pUser, int bExact) {
  int iResult = 1;
  if (!pfn) return iResult;
  bool bGo = true;
  Pass([&](XAttribute* p) {
    if (!bGo || !bClassMatches(p, pCls, bExact)) return;
    iResult = pfn(p, pUser);
    if (iResult != 2) bGo = false;
  });
  return iResult;
}

int AttrOwner::eAttIterateAny(AttIterFn pfn, void* pUser) {
  int iResult = 1;
  if (!pfn) return iResult;
  bool bGo = true;
  Pass([&](XAttribute* p) {
    if (!bGo) return;
    iResult = pfn(p, pUser);
    if (iResult != 2) bGo = false;
  });
  return iResult;
}

void AttrOwner::AttIterateAll(const XClass* pCls, AttIterFn pfn, void* pUser, int bExact) {
  if (!pfn) return;
  Pass([&](XAttribute* p) {
    if (bClassMatches(p, pCls, bExact)) pfn(p, pUser);
  });
}

void AttrOwner::AttForEach(AttIterFn pfn, void* pUser) {
  if (!pfn) return;
  Pass([&](XAttribute* p) { pfn(p, pUser); });
}

// ---------------------------------------------------------------- dynamic

bool AttrOwner::eFirstInitDynamic() {
  if (_i4DynamicCount == 0) {
    XERROR(PC_MODULE, I_LINE_FIRST, ErrInternalPreCondition,
           ">>> AttrOwner::eFirstInitDynamic: \tERROR - this must be dynamic\n");
    return false;
  }
  return _i4DynamicCount == 1;
}

bool AttrOwner::eLastExitDynamic() {
  if (_i4DynamicCount == 0) {
    XERROR(PC_MODULE, I_LINE_LAST, ErrInternalPreCondition,
           ">>> AttrOwner::eLastExitDynamic: \tERROR - this must be dynamic\n");
    return false;
  }
  return _i4DynamicCount == 1;
}

// ---------------------------------------------------------------- storing

namespace {

struct StoreCount {
  bool bText;
  uint32_t w4Count;
};

bool bStorable(const XAttribute* pAtt, bool bText) {
  const XClass* pCls = pAtt->pClassOf();
  return pCls && (bText ? pCls->AReader() != nullptr : pCls->BReader() != nullptr);
}

int CountStorable(XAttribute* pAtt, void* pUser) {
  auto* pCount = static_cast<StoreCount*>(pUser);
  if (bStorable(pAtt, pCount->bText)) ++pCount->w4Count;
  return 2;
}

template <class Stream>
struct StoreContext {
  Stream* pStream;
  bool bText;
};

template <class Stream>
int StoreStorable(XAttribute* pAtt, void* pUser) {
  auto* pCtx = static_cast<StoreContext<Stream>*>(pUser);
  if (bStorable(pAtt, pCtx->bText)) pCtx->pStream->StoreObject(pAtt);
  return 2;
}

// One attribute record read: checks and appends it.
void AppendRead(AttrOwner* pOwner, XObject* pObject) {
  if (!pObject || pObject->bIsNil()) return;
  if (!pObject->bIsKindOf(XAttribute::ClassObj())) XStream::FatalError("attribute record holds no attribute");
  auto* pAtt = static_cast<XAttribute*>(pObject);
  if (pAtt->bIsNilAtt() || pAtt->pNext() != nullptr || pAtt->pOwner() != pOwner ||
      AttrOwner::pOwnerBeingRead() != pOwner) {
    XStream::FatalError("attribute record names an attribute of another owner");
  }
  AttReadAskerSet(nullptr);
  pAtt->OwnerSet(pOwner);
  pOwner->LogChange();
  pOwner->AddAtt(pAtt);
}

}  // namespace

void AttrOwner::AttStore(XBStream& rStream) {
  StoreCount count{false, 0};
  AttForEach(&CountStorable, &count);
  rStream << count.w4Count;
  StoreContext<XBStream> ctx{&rStream, false};
  AttForEach(&StoreStorable<XBStream>, &ctx);
}

void AttrOwner::AttStore(XAStream& rStream) {
  StoreCount count{true, 0};
  AttForEach(&CountStorable, &count);
  rStream << count.w4Count << NewLine;
  StoreContext<XAStream> ctx{&rStream, true};
  AttForEach(&StoreStorable<XAStream>, &ctx);
}

void AttrOwner::AttRead(XBStream& rStream) {
  ReadScope scope(this);
  uint32_t w4Count = 0;
  rStream >> w4Count;
  rStream.CountCheck(w4Count, 4, "attributes");
  for (uint32_t i = 0; i < w4Count; ++i) AppendRead(this, rStream.ReadObj(XAttribute::ClassObj()));
}

void AttrOwner::AttRead(XAStream& rStream) {
  ReadScope scope(this);
  uint32_t w4Count = 0;
  rStream >> w4Count;
  rStream.CountCheck(w4Count, 1, "attributes");
  for (uint32_t i = 0; i < w4Count; ++i) AppendRead(this, rStream.ReadObj(XAttribute::ClassObj()));
}
