#include "opengine/opengine/XOpGroup.h"

#include "kernel/syskernel/arithmetic/Vector2.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "opengine/opengine/XOpElement.h"
#include "opengine/opengine/XOpSkB2.h"
#include "opengine/opengine/XOpSkB3.h"
#include "opengine/opengine/XOpSketchBoard.h"
#include "opengine/opengine/XStgModel.h"

XCLASS_DEFINE_STORED(XOpGroup, "XOpGroup", XOpParent, 7);

XOpGroup::XOpGroup(const char* pcName, XClass* pCls) : Loggable(LOG_ON), XOpParent(pCls) { _stGrp.sName = pcName; }

XOpGroup::XOpGroup(const XOpGroup& rOther) : Loggable(rOther), XOpParent(rOther) {
  _stGrp = rOther._stGrp;
  _stGrp.pOwner = nullptr;
}

XOpGroup::XOpGroup(const XOpGroup& rOther, ShallowTag t) : Loggable(rOther), XOpParent(rOther, t) {
  _stGrp = rOther._stGrp;
  _stGrp.pOwner = nullptr;
}

// What the groups of files before version 7 carried of the symbol data that
// symbols hold today; it is read and handed on to nothing here (the symbol
// manager's file conversion takes it over when it exists).
template <class Stream>
void XOpGroup::ReadGroup(Stream& rStream) {
  const uint16_t w2V = rStream.w2VersionOf(ClassObj());
  AttRead(rStream);
  XBOOL bOldSymbol = FALSE;
  if (w2V < 7) rStream >> bOldSymbol;
  if constexpr (std::is_same_v<Stream, XAStream>)
    rStream.ReadQuoted(_stGrp.sName);
  else
    rStream >> _stGrp.sName;
  if (w2V < 7) {
    Strg s1, s2;
    if constexpr (std::is_same_v<Stream, XAStream>) {
      rStream.ReadQuoted(s1);
      rStream.ReadQuoted(s2);
    } else {
      rStream >> s1 >> s2;
    }
  }
  rStream >> _stGrp.iTimestamp;
  if (w2V < 7) {
    Position2 aOld[3];
    for (Position2& r : aOld) rStream >> r;
  }
  if (w2V >= 3 && w2V <= 5) {
    DisplayModes dm;
    rStream >> dm;
    sDisplayModesSet(dm, 0);
  }
  if (w2V > 3) rStream >> _stGrp.iKind;
  if (_stGrp.iKind == 0) _stGrp.iKind = iKindCompute();
  if (w2V > 4) {
    XBOOL bState = FALSE;
    rStream >> bState;
    _stGrp.bConstraintState = bState ? 1 : 0;
  }
}

XOpGroup::XOpGroup(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpParent(rStream, w2Version, pCls) {
  ReadGroup(rStream);
}

XOpGroup::XOpGroup(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpParent(rStream, w2Version, pCls) {
  ReadGroup(rStream);
}

bool XOpGroup::bStgNodeFormRead(XBStream& rStream) { return rStream.w2VersionOf(ClassObj()) == 1; }

void XOpGroup::Print(const char* pcHeading) const {
  DebugDumpBegin(pcHeading);
  XOpParent::Print(nullptr);
  DebugPrintf("# XOpGroup");
  DebugDumpBegin("(*_pStrgName)");
  DebugPrintf("pStr     =\"%s\"", _stGrp.sName.pcStr());
  DebugDumpEnd("(*_pStrgName)");
  DebugDumpEnd(pcHeading);
}

XObject* XOpGroup::ShallowCopy() const { return new XOpGroup(*this, ShallowTag{}); }

void XOpGroup::StoreObjData(XBStream& rStream) {
  XOpParent::StoreObjData(rStream);
  AttStore(rStream);
  rStream << _stGrp.sName << _stGrp.iTimestamp << _stGrp.iKind << _stGrp.bConstraintState;
}

void XOpGroup::StoreObjData(XAStream& rStream) {
  XOpParent::StoreObjData(rStream);
  AttStore(rStream);
  rStream.WriteQuoted(_stGrp.sName.pcStr()) << NewLine;
  rStream << _stGrp.iTimestamp << NewLine << _stGrp.iKind << NewLine
          << static_cast<XBOOL>(_stGrp.bConstraintState ? TRUE : FALSE) << NewLine;
}

namespace {
bool bGroupOrElement(const XOpObject* p) {
  return p && (p->bIsKindOf(XOpGroup::ClassObj()) || p->bIsKindOf(XOpElement::ClassObj()));
}
}  // namespace

int XOpGroup::AddChild(XOpObject* pChild) {
  if (!bGroupOrElement(pChild)) {
    XERROR(PC_MODULE, 40, ErrInternalIllegal, "XOpGroup::AddChild: Can only add XOpGroups or XOpElements");
    return 1;
  }
  return XOpParent::AddChild(pChild);
}

int XOpGroup::RemoveChild(XOpObject* pChild) {
  if (!bGroupOrElement(pChild)) {
    XERROR(PC_MODULE, 41, ErrInternalIllegal, "XOpGroup::RemoveChild: Can only remove XOpGroups or XOpElements");
    return 1;
  }
  return UnhookChild(pChild, 1);
}

void XOpGroup::UnhookNode(XOpObject*, intptr_t& riHookData) {
  XOpSketchBoard* pSkB = rSkBGet();
  if (!pSkB || pSkB->pGroupAct() != this) return;
  XOpObject* pParent = pXOpParent();
  if (pParent && pParent->bIsKindOf(XOpGroup::ClassObj())) {
    pSkB->pGroupActSet(static_cast<XOpGroup*>(pParent));
  } else if (!pParent || pParent->bIsKindOf(XOpSketchBoard::ClassObj())) {
    pSkB->pGroupActSet(nullptr);
  } else {
    XERROR(PC_MODULE, 42, ErrInternalInconsistent,
           "XOpGroup::UnhookNode: \tERROR - parent neither SketchBoard nor Group\n");
    riHookData = 0;
  }
}

XOpObject* XOpGroup::pOwnerUp() const { return _stGrp.pOwner ? _stGrp.pOwner : pXOpParent(); }

XOpSketchBoard* XOpGroup::rSkBGet() {
  for (XOpObject* p = pOwnerUp(); p; p = p->pOwnerUp())
    if (p->bIsKindOf(XOpSketchBoard::ClassObj())) return static_cast<XOpSketchBoard*>(p);
  return nullptr;
}

void XOpGroup::OwnerSet(XOpObject* pOwner) {
  LogChange();
  _stGrp.pOwner = pOwner;
}

int XOpGroup::NameSet(const char* pcName) { return bNameChange(pcName) ? 0 : 1; }

int XOpGroup::bNameChange(const char* pcName) {
  if (_stGrp.sName == (pcName ? pcName : "")) return 0;
  LogChange();
  _stGrp.sName = pcName;
  iAttTransform(nullptr);
  return 1;
}

void XOpGroup::TimestampSet(int32_t iValue) {
  LogChange();
  _stGrp.iTimestamp = iValue;
}

void XOpGroup::KindSet(int32_t iValue) {
  LogChange();
  _stGrp.iKind = (_stGrp.iKind & 0xFFFC) | (iValue & 3);
}

void XOpGroup::KindSet32(int32_t iValue) {
  if (_stGrp.iKind == iValue) return;
  LogChange();
  _stGrp.iKind = iValue;
  iAttTransform(nullptr);
}

void XOpGroup::ConstraintStateSet(int32_t iValue, int bNotify) {
  if (_stGrp.bConstraintState == iValue) return;
  LogChange();
  _stGrp.bConstraintState = iValue;
  if (bNotify) iAttTransform(nullptr);
}

// The dimension of the group. Whether it is a named part or assembly group
// is decided by the part functions, which add their flags when they exist.
int32_t XOpGroup::iKindCompute() {
  if (_stGrp.iKind & 3) return _stGrp.iKind & 3;
  if (_stGrp.pOwner) return KIND_2D;
  int32_t iDim = 0;
  ForSubtreeOfClass(
      XOpElement::ClassObj(),
      [](XOpObject* p, void* pU) {
        auto* pDim = static_cast<int32_t*>(pU);
        if (p->bIsKindOf(XOpElement2::ClassObj())) *pDim = KIND_2D;
        else if (p->bIsKindOf(XOpElement3::ClassObj())) *pDim = KIND_3D;
        return *pDim ? 3 : 2;
      },
      &iDim, 0, ORDER_PRE);
  if (iDim) return iDim;
  for (XOpObject* p = pXOpParent(); p; p = p->pOwnerUp()) {
    if (p->bIsKindOf(XOpSkB2::ClassObj())) return KIND_2D;
    if (p->bIsKindOf(XOpSkB3::ClassObj())) return KIND_3D;
    if (p->bIsKindOf(XOpSketchBoard::ClassObj())) return 0;
  }
  return 0;
}

Strg XOpGroup::sIconName() const {
  Strg s(pcClassName());
  switch (_stGrp.iKind) {
    case 1: s += "_2D_UnSelected"; break;
    case 2: s += "_3D_UnSelected"; break;
    case 4:
    case 5: s += "_Part_2D_UnSelected"; break;
    case 6: s += "_Part_3D_UnSelected"; break;
    case 8:
    case 9: s += "_Assembly_2D_Selected"; break;
    case 10: s += "_Assembly_3D_Selected"; break;
    case 21: s += "_Feature_2D_UnSelected"; break;
    default: break;
  }
  return s;
}

void XOpGroup::StoreObjInfo(XBStream& rStream) { OpStoreObjInfo(this, rStream); }
