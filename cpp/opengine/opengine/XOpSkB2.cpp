#include "opengine/opengine/XOpSkB2.h"

#include <cstring>

#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/cadkernel/geometry/XTransform3.h"
#include "kernel/cadkernel/topology/TopSheet2.h"
#include "kernel/syskernel/arithmetic/Resolution.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "opengine/opengine/OpHooks.h"
#include "opengine/opengine/XStgModel.h"
#include "opengine/opengine/OpMessages.h"
#include "opengine/opengine/XOpElement.h"
#include "opengine/opengine/XOpGroup.h"
#include "opengine/opengine/XOpModel.h"

XCLASS_DEFINE_STORED(XOpSkB2, "XOpSkB2", XOpSketchBoard, 1);
XCLASS_DEFINE_FULL(XOpSkB2Draft, "XOpSkB2Draft", XOpSkB2, 5, XCLASS_READERS(XOpSkB2Draft), 1);
XCLASS_DEFINE_FULL(XOpSkB2Constr, "XOpSkB2Constr", XOpSkB2, 5, XCLASS_READERS(XOpSkB2Constr), 1);

// ---------------------------------------------------------------- coordinate systems

void CoordSysStore(XBStream& rStream, const CoordSys2Rec& r) {
  rStream << r.sPos2First << r.sPos2Second << r.iType << r.dAngle;
}
void CoordSysStore(XAStream& rStream, const CoordSys2Rec& r) {
  rStream << r.sPos2First << NewLine << r.sPos2Second << NewLine << r.iType << NewLine << r.dAngle << NewLine;
}
void CoordSysRead(XBStream& rStream, CoordSys2Rec& r) {
  rStream >> r.sPos2First >> r.sPos2Second >> r.iType >> r.dAngle;
}
void CoordSysRead(XAStream& rStream, CoordSys2Rec& r) {
  rStream >> r.sPos2First >> r.sPos2Second >> r.iType >> r.dAngle;
}

// ---------------------------------------------------------------- XOpSkB2

namespace {
double Eps() { return Resolution::rSystem().dMinDistance(); }
}  // namespace

XOpSkB2::XOpSkB2(const char* pcName, const XPlane& rPlane, XClass* pCls)
    : Loggable(LOG_ON), XOpSketchBoard(pcName, pCls) {
  _stSkB2.pSheet = new TopSheet2(rPlane);
}

XOpSkB2::XOpSkB2(const XOpSkB2& rOther) : Loggable(rOther), XOpSketchBoard(rOther) {
  _stSkB2 = rOther._stSkB2;
  _stSkB2.pSheet = new TopSheet2(rOther.rPlane());
  NameSet(rOther.sName());
}

XOpSkB2::XOpSkB2(const XOpSkB2& rOther, LikeTag) : Loggable(LOG_ON), XOpSketchBoard("", rOther.pClassOf()) {
  _stSkB2 = rOther._stSkB2;
  _stSkB2.pSheet = new TopSheet2(rOther.rPlane());
}

XOpSkB2::XOpSkB2(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpSketchBoard(rStream, w2Version, pCls) {
  _stSkB2.pSheet = dynamic_cast<TopSheet2*>(rStream.ReadObj(TopSheet2::ClassObj()));
  rStream >> _stSkB2.sPos2LimitLow >> _stSkB2.sPos2LimitHigh;
  LimitsCheck();
  rStream >> _stSkB2.bLimitsOn;
}

XOpSkB2::XOpSkB2(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpSketchBoard(rStream, w2Version, pCls) {
  _stSkB2.pSheet = dynamic_cast<TopSheet2*>(rStream.ReadObj(TopSheet2::ClassObj()));
  rStream >> _stSkB2.sPos2LimitLow >> _stSkB2.sPos2LimitHigh;
  LimitsCheck();
  rStream >> _stSkB2.bLimitsOn;
}

// The sheet logs itself: it is released by the board's erase (and by the
// undo history for boards the history frees), never by the destructor.
XOpSkB2::~XOpSkB2() = default;

void XOpSkB2::LimitsCheck() {
  const double dEps = Eps();
  if (_stSkB2.sPos2LimitHigh.x - _stSkB2.sPos2LimitLow.x < dEps ||
      _stSkB2.sPos2LimitHigh.y - _stSkB2.sPos2LimitLow.y < dEps) {
    _stSkB2.sPos2LimitLow = Position2(0.0, 0.0);
    _stSkB2.sPos2LimitHigh = Position2(841.0, 594.0);
  }
}

const XPlane& XOpSkB2::rPlane() const {
  if (_stSkB2.pSheet) return _stSkB2.pSheet->rPlane();
  static XPlane* const s_pNone = new XPlane();
  return *s_pNone;
}

void XOpSkB2::Print(const char* pcHeading) const {
  DebugDumpBegin(pcHeading);
  XOpSketchBoard::Print(nullptr);
  DebugPrintf("# XOpSkB2");
  DebugDumpEnd(pcHeading);
}

void XOpSkB2::StoreObjData(XBStream& rStream) {
  XOpSketchBoard::StoreObjData(rStream);
  rStream.StoreObject(_stSkB2.pSheet ? static_cast<XObject*>(_stSkB2.pSheet) : pXNil());
  rStream << _stSkB2.sPos2LimitLow << _stSkB2.sPos2LimitHigh << _stSkB2.bLimitsOn;
}

void XOpSkB2::StoreObjData(XAStream& rStream) {
  XOpSketchBoard::StoreObjData(rStream);
  rStream.StoreObject(_stSkB2.pSheet ? static_cast<XObject*>(_stSkB2.pSheet) : pXNil());
  rStream << _stSkB2.sPos2LimitLow << NewLine << _stSkB2.sPos2LimitHigh << NewLine << _stSkB2.bLimitsOn << NewLine;
}

namespace {
bool bBoardChild2(const XOpObject* p) {
  return p && (p->bIsKindOf(XOpGroup::ClassObj()) || p->bIsKindOf(XOpElement2::ClassObj()));
}
}  // namespace

int XOpSkB2::AddChild(XOpObject* pChild) {
  if (!bBoardChild2(pChild)) {
    XERROR(PC_MODULE, 50, ErrInternalIllegal, "XOpSkB2::AddChild: Can only add XOpGroups or XOpElement2s");
    return 1;
  }
  return XOpSketchBoard::AddChild(pChild);
}

int XOpSkB2::RemoveChild(XOpObject* pChild) {
  if (!bBoardChild2(pChild)) {
    XERROR(PC_MODULE, 51, ErrInternalIllegal, "XOpSkB2::RemoveChild: Can only remove XOpGroups or XOpElement2s");
    return 1;
  }
  return UnhookChild(pChild, 1);
}

int XOpSkB2::Erase() {
  if (TopSheet2* pSheet = _stSkB2.pSheet) {
    LogChange();
    _stSkB2.pSheet = nullptr;
    if (pSheet->Erase()) delete pSheet;
  }
  return XOpSketchBoard::Erase();
}

XOpSketchBoard& XOpSkB2::operator=(const XOpSketchBoard& rOther) {
  const auto* pRhs = dynamic_cast<const XOpSkB2*>(&rOther);
  if (!pRhs) {
    // A board of another kind has none of the fields read below.
    XERROR(PC_MODULE, 52, ErrInternalPreCondition, ">>> XOpSkB2::operator=:\tERROR - right hand side not a XOpSkB2\n");
    return *this;
  }
  if (pRhs == this) return *this;
  LogChange();
  PlaneSet(pRhs->rPlane());
  _stSkB2.sPos2LimitLow = pRhs->_stSkB2.sPos2LimitLow;
  _stSkB2.sPos2LimitHigh = pRhs->_stSkB2.sPos2LimitHigh;
  _stSkB2.bLimitsOn = pRhs->_stSkB2.bLimitsOn;
  NameSet(pRhs->sName());
  GroupActSetRaw(pRhs->pGroupAct());
  return *this;
}

void XOpSkB2::GridOn(int iMode) {
  LogChange();
  rOpHooks().GridShow(this, iMode);
}
void XOpSkB2::GridOff() { rOpHooks().GridRemove(this); }
void XOpSkB2::GridUpdate() { rOpHooks().GridRedraw(this); }

XOpSkB2* XOpSkB2::pCreateLike() const {
  XERROR(PC_MODULE, 53, ErrInternalIllegal, "abstract class; must be overwritten");
  return nullptr;
}

Box2 XOpSkB2::sBox2(int bWithLimits) {
  Box2 box;
  if (_stSkB2.bLimitsOn && bWithLimits) {
    box |= _stSkB2.sPos2LimitLow;
    box |= _stSkB2.sPos2LimitHigh;
  }
  return box;
}

bool XOpSkB2::bOnPlane(const Position3& sPos3) const {
  const XPlane& rPl = rPlane();
  const Position3 sBack = rPl.sPos3(rPl.sPos2(sPos3));
  const double dx = sBack.x - sPos3.x, dy = sBack.y - sPos3.y, dz = sBack.z - sPos3.z;
  const double dEps = Eps();
  return dx * dx + dy * dy + dz * dz < dEps * dEps;
}

int XOpSkB2::PlaneSet(const XPlane& rPlane) {
  LogChange();
  if (_stSkB2.pSheet)
    _stSkB2.pSheet->PlaneSet(rPlane);
  else
    _stSkB2.pSheet = new TopSheet2(rPlane);
  iAttTransform(nullptr);
  return 0;
}

int XOpSkB2::eLimitsSet(const Position2& a, const Position2& b) {
  Position2 lo(std::min(a.x, b.x), std::min(a.y, b.y));
  Position2 hi(std::max(a.x, b.x), std::max(a.y, b.y));
  const double dEps = Eps();
  if (hi.x - lo.x < dEps || hi.y - lo.y < dEps) {
    lo = Position2(0.0, 0.0);
    hi = Position2(841.0, 594.0);
  }
  if (lo == _stSkB2.sPos2LimitLow && hi == _stSkB2.sPos2LimitHigh) return 1;
  LogChange();
  _stSkB2.sPos2LimitLow = lo;
  _stSkB2.sPos2LimitHigh = hi;
  iAttTransform(nullptr);
  return 0;
}

void XOpSkB2::LimitsOnSet(int bOn, int bNotify) {
  LogChange();
  _stSkB2.bLimitsOn = bOn ? 1 : 0;
  if (bNotify) iAttTransform(nullptr);
}

// ---------------------------------------------------------------- XOpSkB2Draft

XOpSkB2Draft::XOpSkB2Draft(const char* pcName, int32_t eKind, int32_t bAuxiliary, XClass* pCls)
    : Loggable(LOG_ON), XOpSkB2(pcName, *XPlane::PlaneXYDefault(), pCls) {
  _stDrB.eKind = eKind;
  _stDrB.bAuxiliary = bAuxiliary ? 1 : 0;
}

XOpSkB2Draft::XOpSkB2Draft(const XOpSkB2Draft& rOther, LikeTag t) : Loggable(LOG_ON), XOpSkB2(rOther, t) {
  _stDrB = rOther._stDrB;
  _stDrB.bAuxiliary = 0;
}

bool XOpSkB2Draft::bSheetName() const {
  const char* pcName = sName().pcStr();
  const char* pcSheet = THE_SHEET_SKETCHBOARD.pcMsg();
  return std::strncmp(pcName, "STANDARD_SHEET", 14) == 0 ||
         (pcSheet && *pcSheet && std::strncmp(pcName, pcSheet, std::strlen(pcSheet)) == 0);
}

template <class Stream>
void XOpSkB2Draft::ReadDraftBoard(Stream& rStream) {
  const uint16_t w2V = rStream.w2VersionOf(ClassObj());
  if (w2V > 1) AttRead(rStream);
  XBOOL bAux = FALSE;
  rStream >> _stDrB.dScalePaper >> _stDrB.dScaleModel >> bAux;
  _stDrB.bAuxiliary = bAux ? 1 : 0;
  if (w2V < 3) {
    _stDrB.eKind = bSheetName() ? KIND_SHEET : rOpHooks().iIoDraftBoardKind();
    _stDrB.eDisplayState = rOpHooks().iIoDraftBoardState();
  } else {
    rStream >> _stDrB.eKind >> _stDrB.eDisplayState;
    if (w2V == 3 && bSheetName()) _stDrB.eKind = KIND_SHEET;
  }
  // The state follows the display-mode record of the board.
  DisplayModes dm = rDisplayModes();
  if (_stDrB.eDisplayState == STATE_HIDDEN || !dm._w1Visible) {
    _stDrB.eDisplayState = STATE_HIDDEN;
    dm._w1Visible = dm._w1Pickable = 0;
  } else if (_stDrB.eDisplayState != STATE_UNPICKABLE && dm._w1Pickable) {
    _stDrB.eDisplayState = STATE_SHOWN;
    dm._w1Visible = dm._w1Pickable = 1;
  } else {
    _stDrB.eDisplayState = STATE_UNPICKABLE;
    dm._w1Visible = 1;
    dm._w1Pickable = 0;
  }
  XOpParent::sDisplayModesSet(dm, 0);
}

XOpSkB2Draft::XOpSkB2Draft(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpSkB2(rStream, w2Version, pCls) {
  ReadDraftBoard(rStream);
}

XOpSkB2Draft::XOpSkB2Draft(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpSkB2(rStream, w2Version, pCls) {
  ReadDraftBoard(rStream);
}

void XOpSkB2Draft::Print(const char* pcHeading) const {
  DebugDumpBegin(pcHeading);
  XOpSkB2::Print(nullptr);
  DebugPrintf("# XOpSkB2Draft");
  DebugPrintf("%f", _stDrB.dScalePaper);
  DebugPrintf("%f", _stDrB.dScaleModel);
  DebugPrintf("%d", _stDrB.eKind);
  DebugPrintf("%d", _stDrB.eDisplayState);
  DebugDumpEnd(pcHeading);
}

void XOpSkB2Draft::StoreObjData(XBStream& rStream) {
  XOpSkB2::StoreObjData(rStream);
  AttStore(rStream);
  rStream << _stDrB.dScalePaper << _stDrB.dScaleModel << static_cast<XBOOL>(_stDrB.bAuxiliary ? TRUE : FALSE)
          << _stDrB.eKind << _stDrB.eDisplayState;
}

void XOpSkB2Draft::StoreObjData(XAStream& rStream) {
  XOpSkB2::StoreObjData(rStream);
  AttStore(rStream);
  rStream << _stDrB.dScalePaper << NewLine << _stDrB.dScaleModel << NewLine
          << static_cast<XBOOL>(_stDrB.bAuxiliary ? TRUE : FALSE) << NewLine << _stDrB.eKind << NewLine
          << _stDrB.eDisplayState << NewLine;
}

XOpSkB2* XOpSkB2Draft::pCreateLike() const { return new XOpSkB2Draft(*this, LikeTag{}); }

Box2 XOpSkB2Draft::sBox2(int bWithLimits) {
  Box2 box;
  if (bLimitsOn() && bWithLimits) {
    double dF = 1.0;
    if (_stDrB.dScalePaper != 0.0 && _stDrB.dScaleModel != 0.0) dF = _stDrB.dScaleModel / _stDrB.dScalePaper;
    box |= Position2(sPos2LimitLow().x * dF, sPos2LimitLow().y * dF);
    box |= Position2(sPos2LimitHigh().x * dF, sPos2LimitHigh().y * dF);
  }
  return box;
}

int XOpSkB2Draft::ScaleSet(double dPaper, double dModel) {
  if (dPaper == _stDrB.dScalePaper && dModel == _stDrB.dScaleModel) return 1;
  LogChange();
  _stDrB.dScalePaper = dPaper;
  _stDrB.dScaleModel = dModel;
  iAttTransform(nullptr);
  return 0;
}

bool XOpSkB2Draft::bEmphasis() const {
  OpHooks& rHooks = rOpHooks();
  if (rHooks.bParamContextOpen()) return true;
  if (!rHooks.bEmphasisOption()) return false;
  XOpModel* pModel = const_cast<XOpSkB2Draft*>(this)->pModel();
  XOpSkB2* pAct = pModel ? pModel->pSkB2Act() : nullptr;
  return pAct && pAct != this;
}

void XOpSkB2Draft::StateApply(int32_t eState) {
  const int32_t eOld = _stDrB.eDisplayState;
  LogChange();
  _stDrB.eDisplayState = eState;
  const int bVisible = eState != STATE_HIDDEN;
  const int bPickable = eState == STATE_SHOWN || eState == STATE_UNSET;
  XOpParent::eVisibleSet(bVisible, 0);
  XOpParent::ePickableSet(bPickable, 0);
  OpHooks& rHooks = rOpHooks();
  if (eState == STATE_HIDDEN) {
    rHooks.SubtreeShownSet(this, 0);
  } else if (eState == STATE_SHOWN || eState == STATE_UNPICKABLE) {
    if (bEmphasis())
      rHooks.DisplayMarkSet(this, eState == STATE_SHOWN ? 1 : 2);
    else if (eOld == STATE_HIDDEN)
      rHooks.SubtreeRebuildShow(this);
  }
}

// Without the notify flag only the state and the flags change.
void XOpSkB2Draft::DisplayStateSet(int32_t eState, int bNotify) {
  if (eState == _stDrB.eDisplayState) return;
  if (bNotify) {
    StateApply(eState);
    return;
  }
  LogChange();
  _stDrB.eDisplayState = eState;
  XOpParent::eVisibleSet(eState != STATE_HIDDEN, 0);
  XOpParent::ePickableSet(eState == STATE_SHOWN || eState == STATE_UNSET, 0);
}

void XOpSkB2Draft::eVisibleSet(int bVisible, int) {
  const int32_t e = _stDrB.eDisplayState;
  const int bPick = rDisplayModes()._w1Pickable;
  if (bVisible) {
    if (e == STATE_UNPICKABLE && bPick) StateApply(STATE_SHOWN);
    if (e == STATE_HIDDEN) StateApply(bPick ? STATE_SHOWN : STATE_UNPICKABLE);
  } else if (e != STATE_HIDDEN) {
    StateApply(STATE_HIDDEN);
  }
}

void XOpSkB2Draft::ePickableSet(int bPickable, int) {
  const int32_t e = _stDrB.eDisplayState;
  const int bVis = rDisplayModes()._w1Visible;
  if (bPickable) {
    if ((e == STATE_UNPICKABLE || e == STATE_HIDDEN) && bVis) StateApply(STATE_SHOWN);
  } else if (e == STATE_SHOWN || e == STATE_UNSET) {
    StateApply(bVis ? STATE_UNPICKABLE : STATE_HIDDEN);
  }
}

void XOpSkB2Draft::sDisplayModesSet(const DisplayModes& rModes, int bNotify) {
  LogChange();
  _stDrB.eDisplayState = !rModes._w1Visible ? STATE_HIDDEN : rModes._w1Pickable ? STATE_SHOWN : STATE_UNPICKABLE;
  XOpParent::sDisplayModesSet(rModes, bNotify);
}

int32_t XOpSkB2Draft::PrimarySet(int bPrimary) {
  LogChange();
  _stDrB.bAuxiliary = bPrimary ? 0 : 1;
  return _stDrB.bAuxiliary;
}

// ---------------------------------------------------------------- XOpSkB2Constr

XOpSkB2Constr::XOpSkB2Constr(const char* pcName, const XPlane& rPlane, const Color& sColor, int32_t iLineStyle,
                             int32_t bTemporary, XClass* pCls)
    : Loggable(LOG_ON), XOpSkB2(pcName, rPlane, pCls) {
  _stCon.sColor = sColor;
  _stCon.iLineStyle = iLineStyle;
  _stCon.bTemporary = bTemporary ? 1 : 0;
}

XOpSkB2Constr::XOpSkB2Constr(const XOpSkB2Constr& rOther) : Loggable(rOther), XOpSkB2(rOther) {
  _stCon = rOther._stCon;
  _stCon.sCoordSys = CoordSys2Rec();
}

XOpSkB2Constr::XOpSkB2Constr(const XOpSkB2Constr& rOther, LikeTag t) : Loggable(LOG_ON), XOpSkB2(rOther, t) {
  _stCon = rOther._stCon;
  _stCon.sCoordSys = CoordSys2Rec();
}

template <class Stream>
void XOpSkB2Constr::ReadConstr(Stream& rStream) {
  const uint16_t w2V = rStream.w2VersionOf(ClassObj());
  if (w2V > 3) AttRead(rStream);
  rStream >> _stCon.sColor >> _stCon.iLineStyle;
  if (w2V > 1) CoordSysRead(rStream, _stCon.sCoordSys);
  if (w2V >= 3) {
    XBOOL b = FALSE;
    rStream >> b;
    _stCon.bMode = b ? 1 : 0;
  }
}

XOpSkB2Constr::XOpSkB2Constr(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpSkB2(rStream, w2Version, pCls) {
  ReadConstr(rStream);
}

XOpSkB2Constr::XOpSkB2Constr(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpSkB2(rStream, w2Version, pCls) {
  ReadConstr(rStream);
}

void XOpSkB2Constr::Print(const char* pcHeading) const {
  DebugDumpBegin(pcHeading);
  XOpSkB2::Print(nullptr);
  DebugPrintf("# XOpSkB2Constr");
  DebugDumpEnd(pcHeading);
}

// A temporary plane is written like any other (it reads back as an ordinary
// plane): a record without data would leave the stream unreadable.
void XOpSkB2Constr::StoreObjData(XBStream& rStream) {
  XOpSkB2::StoreObjData(rStream);
  AttStore(rStream);
  rStream << _stCon.sColor << _stCon.iLineStyle;
  CoordSysStore(rStream, _stCon.sCoordSys);
  rStream << static_cast<XBOOL>(_stCon.bMode ? TRUE : FALSE);
}

void XOpSkB2Constr::StoreObjData(XAStream& rStream) {
  XOpSkB2::StoreObjData(rStream);
  AttStore(rStream);
  rStream << _stCon.sColor << NewLine << _stCon.iLineStyle << NewLine;
  CoordSysStore(rStream, _stCon.sCoordSys);
  rStream << static_cast<XBOOL>(_stCon.bMode ? TRUE : FALSE) << NewLine;
}

XOpSketchBoard& XOpSkB2Constr::operator=(const XOpSketchBoard& rOther) {
  const auto* pRhs = dynamic_cast<const XOpSkB2Constr*>(&rOther);
  if (!pRhs || pRhs->pClassOf() != ClassObj()) {
    XERROR(PC_MODULE, 54, ErrInternalPreCondition, "XOpSkB2Constr::operator=:\tright hand side not a SkB2Constr\n");
    if (!pRhs) return *this;
  }
  XOpSkB2::operator=(rOther);
  LogChange();
  _stCon.sColor = pRhs->_stCon.sColor;
  _stCon.iLineStyle = pRhs->_stCon.iLineStyle;
  _stCon.bTemporary = pRhs->_stCon.bTemporary;
  _stCon.bMode = pRhs->_stCon.bMode;
  return *this;
}

XOpSkB2* XOpSkB2Constr::pCreateLike() const { return new XOpSkB2Constr(*this, LikeTag{}); }

void XOpSkB2Constr::iModeSet(int32_t bMode, int bNotify) {
  LogChange();
  _stCon.bMode = bMode ? 1 : 0;
  if (bNotify) iAttTransform(nullptr);
}

void XOpSkB2Draft::StoreObjInfo(XBStream& rStream) { OpStoreObjInfo(this, rStream); }

void XOpSkB2Constr::StoreObjInfo(XBStream& rStream) { OpStoreObjInfo(this, rStream); }

void XOpSkB2Constr::InitDynamic(int32_t iOperationType) {
  XOpSkB2::InitDynamic(iOperationType);
  if (i4DynamicCount() != 1) return;
  if (_pBackup)
    XERROR(PC_MODULE, 55, ErrInternalInconsistent, ">>> XOpSkB2Constr::SingleInitDynamic:\tERROR - backup exists\n");
  else
    _pBackup = new XOpSkB2Constr(*this, LikeTag{});
  _pBackup->NameSet(sName());
}

void XOpSkB2Constr::BackupDrop() {
  XOpSkB2Constr* p = _pBackup;
  _pBackup = nullptr;
  DeleteIfAllowed(p);
}

void XOpSkB2Constr::ExitDynamic() {
  const bool bLast = i4DynamicCount() == 1;
  XOpSkB2::ExitDynamic();
  if (!bLast) return;
  if (!_pBackup) {
    XERROR(PC_MODULE, 56, ErrInternalInconsistent, ">>> XOpSkB2Constr::SingleExitDynamic:\tERROR - no backup exists\n");
    return;
  }
  LogChange();
  BackupDrop();
}

void XOpSkB2Constr::AbortDynamic() {
  const bool bLast = i4DynamicCount() == 1;
  XOpSkB2::AbortDynamic();
  if (!bLast) return;
  if (!_pBackup) {
    XERROR(PC_MODULE, 57, ErrInternalInconsistent, ">>> XOpSkB2Constr::SingleAbortDynamic:\tERROR - no backup exists\n");
    return;
  }
  LogChange();
  operator=(static_cast<const XOpSketchBoard&>(*_pBackup));
  PlaneSet(_pBackup->rPlane());
  BackupDrop();
}

// The plane is changed on a copy that the sheet then takes over, so that the
// sheet brings its vertices, edges and faces along.
template <class Fn>
void XOpSkB2Constr::PlaneChange(Fn&& fnChange) {
  rOpHooks().GrfTakeOut(this);
  XPlane plane(rPlane());
  plane.AssignValues(rPlane());
  fnChange(plane);
  LogChange();
  if (TopSheet2* pTop = XOpSkB2::pSheet()) pTop->PlaneSet(plane);
  PlaneChanged();
}

void XOpSkB2Constr::PlaneModify(const Position3& sAnchor, const Vector3& vHorizontal, const Vector3& vVertical,
                                const Vector3& vNormal, double dScaleH, double dScaleV) {
  PlaneChange([&](XPlane& r) { r.Set(sAnchor, vNormal, vHorizontal, vVertical, dScaleH, dScaleV); });
}

void XOpSkB2Constr::PlaneModifyRep(const Position3& sAnchor, const Vector3& vHorizontal, const Vector3& vVertical) {
  PlaneChange([&](XPlane& r) { r.ModifyRep(sAnchor, vHorizontal, vVertical); });
}

void XOpSkB2Constr::PlaneTransform(const XTransform3& rTransform) {
  PlaneChange([&](XPlane& r) { r.Transform(rTransform); });
}

void XOpSkB2Constr::PlaneChanged() {
  iAttTransform(nullptr);
  rOpHooks().GrfPutBack(this);
}

int XOpSkB2::iPickModeGet() { return rOpHooks().iPickModeGet(this); }
int XOpSkB2::iPickModePrevGet() { return rOpHooks().iPickModePrevGet(this); }
void XOpSkB2::PickModeSet(int iMode) { rOpHooks().PickModeSet(this, iMode); }

void XOpSkB2::PickModeActivate(int bOn) {
  const int iMode = iPickModeGet();
  if (bOn) {
    if (iMode != 1) PickModeSet(1);
  } else if (iMode == 1) {
    PickModeSet(iPickModePrevGet());
  }
}

void XOpSkB2Draft::PickModeActivate(int bOn) {
  if (_stDrB.eDisplayState == STATE_UNPICKABLE || _stDrB.eDisplayState == STATE_HIDDEN) return;
  XOpSkB2::PickModeActivate(bOn);
}

void XOpSkB2Draft::PickModeSetIfShown(int iMode, int bFlag) {
  if (_stDrB.eDisplayState == STATE_SHOWN || (_stDrB.eDisplayState == STATE_UNPICKABLE && bFlag)) PickModeSet(iMode);
}
