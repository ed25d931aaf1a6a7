#include "opengine/opengine/XOpDraft.h"

#include <type_traits>

#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/Memento.h"
#include "kernel/syskernel/xobject/XValue.h"
#include "opengine/opengine/OpHooks.h"
#include "opengine/opengine/XStgModel.h"
#include "opengine/opengine/XOpMan.h"
#include "opengine/opengine/XOpModel.h"
#include "opengine/opengine/XOpSkB3.h"

XCLASS_DEFINE_FULL(XOpDraft, "XOpDraft", XOpParent, 7, XCLASS_READERS(XOpDraft), 1);
XCLASS_DEFINE_FULL(XOpSpace, "XOpSpace", XOpParent, 10, XCLASS_READERS(XOpSpace), 1);
XCLASS_DEFINE_STORED(XLightManager, "XLightManager", XObject, 1);

namespace {

constexpr const char* PC_DRAFT = "cpp\\opengine\\opengine\\src\\XOpDraft";
constexpr const char* PC_SPACE = "cpp\\opengine\\opengine\\src\\XOpSpace";

template <class Stream>
void NameRead(Stream& rStream, Strg& rName) {
  if constexpr (std::is_same_v<Stream, XAStream>)
    rStream.ReadQuoted(rName);
  else
    rStream >> rName;
}

template <class Stream>
Stream& Item(Stream& rStream) {
  if constexpr (std::is_same_v<Stream, XAStream>) rStream << NewLine;
  return rStream;
}

// An object to store, or nil for none.
XObject* pOrNil(XObject* p) { return p ? p : pXNil(); }

// Stores the reference to an active child: in a storage as a marker that the
// child's own record carries, in a plain stream as the object (or nil).
void ActiveChildStore(XBStream& rStream, XOpObject* pChild) {
  if (rStream.bInStorage()) {
    if (pChild) rOpHooks().StoreMarkerSet(pChild);
  } else {
    rStream.StoreObject(pOrNil(pChild));
  }
}

// Prints a drawing or a space: its parent part, then its class and name.
void NamedParentPrint(const XOpParent& rObj, const char* pcHeading, const char* pcClass, const Strg& sName) {
  DebugDumpBegin(pcHeading);
  rObj.XOpParent::Print(nullptr);
  DebugPrintf("# %s", pcClass);
  DebugDumpBegin("_sStrgName");
  DebugPrintf("pStr     =\"%s\"", sName.pcStr());
  DebugDumpEnd("_sStrgName");
  DebugDumpEnd(pcHeading);
}

}  // namespace

// ---------------------------------------------------------------- window data

int OpWindowData::Add(int32_t iWindowId) {
  if (bExists(iWindowId)) return 1;
  vWindows.push_back({iWindowId, {}});
  return 0;
}

bool OpWindowData::bExists(int32_t iWindowId) const {
  for (const Entry& e : vWindows)
    if (e.iWindowId == iWindowId) return true;
  return false;
}

void OpWindowData::Remove(int32_t iWindowId) {
  for (size_t i = 0; i < vWindows.size(); ++i)
    if (vWindows[i].iWindowId == iWindowId) {
      vWindows.erase(vWindows.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

WindowViewRec* OpWindowData::pView(int32_t iWindowId) {
  for (Entry& e : vWindows)
    if (e.iWindowId == iWindowId) return &e.view;
  return nullptr;
}

int32_t OpWindowData::iFirst() {
  nCursor = 0;
  return iNext();
}

int32_t OpWindowData::iNext() { return nCursor < vWindows.size() ? vWindows[nCursor++].iWindowId : 0; }

int OpWindowData::iRestoreNext(WindowViewRec& rOut) {
  if (!bRestoreMade) {
    bRestoreMade = true;
    if (vRestore.empty()) vRestore.push_back({1, {}});
  }
  if (vRestore.empty()) {
    bRestoreMade = false;
    return 0;
  }
  const Restore r = vRestore.front();
  vRestore.erase(vRestore.begin());
  rOut = r.view;
  return r.iCode;
}

template <class Stream>
void OpWindowData::Store(Stream& rStream) const {
  rStream << static_cast<int32_t>(vWindows.size());
  Item(rStream);
  for (const Entry& e : vWindows) {
    if constexpr (std::is_same_v<Stream, XAStream>)
      rStream.WriteQuoted(e.view.sData.pcStr()) << NewLine;
    else
      rStream << e.view.sData;
  }
}

template <class Stream>
void OpWindowData::Read(Stream& rStream, uint16_t w2Version) {
  if (w2Version < 3) {
    RestoreAdd(1, {});
    bRestoreMade = true;
    return;
  }
  int32_t iCount = 0;
  rStream >> iCount;
  if (iCount < 0) XStream::FatalError("window count below 0");
  rStream.CountCheck(static_cast<uint32_t>(iCount), 4, "window views");
  for (int32_t i = 0; i < iCount; ++i) {
    WindowViewRec view;
    NameRead(rStream, view.sData);
    RestoreAdd(2, view);
  }
  bRestoreMade = true;
}

void OpWindowData::Image(OpImageIo& rIo) {
  uint32_t w4Count = static_cast<uint32_t>(vWindows.size());
  rIo(w4Count);
  if (rIo.ePass() == OpImageIo::Pass::RESTORE) {
    if (rIo.bOverflow()) return;
    vWindows.assign(w4Count, Entry{});
  }
  for (Entry& e : vWindows) {
    rIo(e.iWindowId);
    rIo(e.view.sData);
  }
  if (rIo.ePass() == OpImageIo::Pass::RESTORE) nCursor = 0;
}

// ---------------------------------------------------------------- XOpDraft

XOpDraft::XOpDraft(const char* pcName, XClass* pCls) : Loggable(LOG_ON), XOpParent(pCls) {
  _stDr.sName = pcName;
  rOpHooks().iIoDisplayOption();
  _stDr.bDisplayOption = 1;
  bDependentRegister();
}

namespace {
// Drawings and spaces report their changes to the windows that show them
// through the op manager's dependency log handler.
int DependentRegister(XObject* pObject, int32_t& rbDependent) {
  XDependLogHandler* pHandler = XOpMan::pDependLogHandler();
  if (!rbDependent && pHandler) {
    pObject->LogChange();
    pObject->AddDependent(pHandler);
    rbDependent = 1;
    return 1;
  }
  return rbDependent;
}
void DependentUnregister(XObject* pObject, int32_t& rbDependent) {
  XDependLogHandler* pHandler = XOpMan::pDependLogHandler();
  if (rbDependent && pHandler) pObject->RemoveDependent(pHandler);
  rbDependent = 0;
}
}  // namespace

XOpDraft::~XOpDraft() { DependentUnregister(this, _stDr.bDependent); }

int XOpDraft::Erase() {
  if (_stDr.bDependent) {
    LogChange();
    DependentUnregister(this, _stDr.bDependent);
  }
  return XOpParent::Erase();
}

int XOpDraft::bDependentRegister() { return DependentRegister(this, _stDr.bDependent); }

int XOpDraft::bDraftRename(XOpDraft* pDraft, const char* pcName) {
  XOpModel* pModel = XOpMan::pModelAct();
  if (!pDraft || !pModel) return 0;
  if (pModel->pDraftByName(pcName)) return 0;
  pDraft->NameSet(pcName);
  if (XTargetObject* p = XOpMan::pTarget(OpTarget::DRAFT)) p->NotifyDependents(nullptr);
  return 1;
}

XOpDraft::XOpDraft(const XOpDraft& rOther, ShallowTag t) : Loggable(rOther), XOpParent(rOther, t) {
  _stDr = rOther._stDr;
  _stDr.sCoordSys = CoordSys2Rec();
  _stDr.bDependent = 0;
  bDependentRegister();
}

template <class Stream>
void XOpDraft::ReadDraft(Stream& rStream) {
  const uint16_t w2V = rStream.w2VersionOf(ClassObj());
  AttRead(rStream);
  NameRead(rStream, _stDr.sName);
  if (std::is_same_v<Stream, XAStream> || !rStream.bInStorage())
    _stDr.pSkBAct = dynamic_cast<XOpSkB2Draft*>(pAsOpObject(rStream.ReadObj(XOpSkB2Draft::ClassObj())));
  if (w2V > 1) CoordSysRead(rStream, _stDr.sCoordSys);
  _win.Read(rStream, w2V);
  if (w2V < 5) {
    rOpHooks().iIoDisplayOption();
  } else {
    XBOOL b = TRUE;
    rStream >> b;
  }
  _stDr.bDisplayOption = 1;
  _stDr.dLineStyleScale = 0.25;
  if (w2V > 5) rStream >> _stDr.dLineStyleScale;
  if (w2V > 6) {
    uint32_t w4Count = 0;
    rStream >> w4Count;
    _stDr.w2ModelViewCount = static_cast<uint16_t>(w4Count);
  }
}

XOpDraft::XOpDraft(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpParent(rStream, w2Version, pCls) {
  ReadDraft(rStream);
  bDependentRegister();
}

XOpDraft::XOpDraft(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpParent(rStream, w2Version, pCls) {
  ReadDraft(rStream);
  bDependentRegister();
}

void XOpDraft::Print(const char* pcHeading) const { NamedParentPrint(*this, pcHeading, "XOpDraft", _stDr.sName); }

void XOpDraft::StoreObjData(XBStream& rStream) {
  XOpParent::StoreObjData(rStream);
  AttStore(rStream);
  rStream << _stDr.sName;
  ActiveChildStore(rStream, _stDr.pSkBAct);
  CoordSysStore(rStream, _stDr.sCoordSys);
  _win.Store(rStream);
  rStream << static_cast<XBOOL>(_stDr.bDisplayOption ? TRUE : FALSE) << _stDr.dLineStyleScale
          << static_cast<uint32_t>(_stDr.w2ModelViewCount);
}

void XOpDraft::StoreObjData(XAStream& rStream) {
  XOpParent::StoreObjData(rStream);
  AttStore(rStream);
  rStream.WriteQuoted(_stDr.sName.pcStr()) << NewLine;
  rStream.StoreObject(pOrNil(_stDr.pSkBAct));
  CoordSysStore(rStream, _stDr.sCoordSys);
  _win.Store(rStream);
  rStream << static_cast<XBOOL>(_stDr.bDisplayOption ? TRUE : FALSE) << NewLine << _stDr.dLineStyleScale << NewLine
          << static_cast<uint32_t>(_stDr.w2ModelViewCount) << NewLine;
}

XObject* XOpDraft::pAddStgChildAfter(XObject* pChild, XObject* pAfter) {
  XOpParent::pAddStgChildAfter(pChild, pAfter);
  auto* pBoard = dynamic_cast<XOpSkB2Draft*>(pAsOpObject(pChild));
  if (!_stDr.pSkBAct && pBoard && rOpHooks().iStoreMarkerTake(pBoard) > 0) _stDr.pSkBAct = pBoard;
  if (auto* pModel = dynamic_cast<XOpModel*>(pXOpParent())) pModel->StgMarksTake(pAsOpObject(pChild));
  return pChild;
}

XOpSketchBoard* XOpDraft::rSkBGet() { return _stDr.pSkBAct; }

void XOpDraft::NameSet(const char* pcName) {
  LogChange();
  _stDr.sName = pcName;
  iAttTransform(nullptr);
}

int XOpDraft::ModelViewCountInc() {
  LogChange();
  if (_stDr.w2ModelViewCount++ == 0) NotifyDependents(nullptr);
  return 0;
}

int XOpDraft::ModelViewCountDec() {
  if (_stDr.w2ModelViewCount == 0) return 1;
  LogChange();
  if (--_stDr.w2ModelViewCount == 0) NotifyDependents(nullptr);
  return 0;
}

XOpSkB2Draft* XOpDraft::pSkBFind(const char* pcName, int32_t eKind, double dPaper, double dModel) {
  for (XOpObject* p = pChildListFirst(); p; p = p->pNextSibling()) {
    auto* pB = dynamic_cast<XOpSkB2Draft*>(p);
    if (pB && pB->sName() == pcName && pB->eKind() == eKind && pB->dScalePaper() == dPaper &&
        pB->dScaleModel() == dModel)
      return pB;
  }
  return nullptr;
}

Box2 XOpDraft::sBox2All(int bWithLimits) {
  Box2 box;
  for (XOpObject* p = pChildListFirst(); p; p = p->pNextSibling()) {
    auto* pB = dynamic_cast<XOpSkB2*>(p);
    if (!pB) continue;
    Box2 b = pB->sBox2(bWithLimits);
    if (b.bIsEmpty()) continue;
    Position2 lo = b.sPos2Low(), hi = b.sPos2High();
    if (auto* pD = dynamic_cast<XOpSkB2Draft*>(pB)) {
      const double dF = XOpSkB2Draft::dScaleFactor(pD->dScalePaper(), pD->dScaleModel());
      if (dF != 0.0) {
        lo = Position2(lo.x * dF, lo.y * dF);
        hi = Position2(hi.x * dF, hi.y * dF);
      }
    }
    box |= lo;
    box |= hi;
  }
  return box;
}

int XOpDraft::AddWindowID(int32_t iWindowId) {
  if (_win.bExists(iWindowId)) {
    XERROR(PC_DRAFT, 70, ErrInternalInconsistent, "XOpDraft::AddWindowID:\tWindowID does already exist");
    return 1;
  }
  LogChange();
  return _win.Add(iWindowId);
}

void XOpDraft::RemoveWindowID(int32_t iWindowId) {
  if (!_win.bExists(iWindowId)) return;
  LogChange();
  _win.Remove(iWindowId);
}

void XOpDraft::WindowDataSet(int32_t iWindowId, const WindowViewRec& rView) {
  if (!_win.bExists(iWindowId)) {
    XERROR(PC_DRAFT, 71, ErrInternalInconsistent, "XOpDraft WindowID doesn't exist");
    return;
  }
  LogChange();
  *_win.pView(iWindowId) = rView;
}

WindowViewRec* XOpDraft::pWindowDataGet(int32_t iWindowId) {
  WindowViewRec* p = _win.pView(iWindowId);
  if (!p) XERROR(PC_DRAFT, 72, ErrInternalInconsistent, "XOpDraft WindowID doesn't exist");
  return p;
}

// ---------------------------------------------------------------- XOpSpace

XOpSpace::XOpSpace(const char* pcName, XClass* pCls) : Loggable(LOG_ON), XOpParent(pCls) {
  _stSp.sName = pcName;
  rOpHooks().iIoDisplayOption();
  _stSp.pLightManager = new XLightManager();
  bDependentRegister();
}

XOpSpace::~XOpSpace() { DependentUnregister(this, _stSp.bDependent); }

int XOpSpace::bDependentRegister() { return DependentRegister(this, _stSp.bDependent); }

XOpSpace::XOpSpace(const XOpSpace& rOther, ShallowTag t) : Loggable(rOther), XOpParent(rOther, t) {
  _stSp = rOther._stSp;
  _stSp.sCoordSys = CoordSys3Rec();
  _stSp.pLightManager = rOther._stSp.pLightManager ? new XLightManager(*rOther._stSp.pLightManager) : nullptr;
  _stSp.bDependent = 0;
  bDependentRegister();
}

template <class Stream>
void XOpSpace::ReadSpace(Stream& rStream) {
  const uint16_t w2V = rStream.w2VersionOf(ClassObj());
  constexpr bool bText = std::is_same_v<Stream, XAStream>;
  bool bRecords = true;
  if constexpr (!bText) bRecords = !rStream.bInStorage();
  AttRead(rStream);
  NameRead(rStream, _stSp.sName);
  if (bRecords)
    _stSp.pCPlaneAct = dynamic_cast<XOpSkB2Constr*>(pAsOpObject(rStream.ReadObj(XOpSkB2Constr::ClassObj())));
  if (w2V < 6)
    _stSp.pSkB3Act = pFirstChildOfClass();
  else if (bRecords)
    _stSp.pSkB3Act = dynamic_cast<XOpSkB3Solids*>(pAsOpObject(rStream.ReadObj(XOpSkB3Solids::ClassObj())));
  if (w2V > 1) rStream >> _stSp.sCoordSys.sPos3First >> _stSp.sCoordSys.sPos3Second >> _stSp.sCoordSys.iType;
  _win.Read(rStream, w2V);
  if (w2V < 5) {
    rOpHooks().iIoDisplayOption();
  } else {
    XBOOL b = TRUE;
    rStream >> b;
  }
  _stSp.bDisplayOption = 1;
  if (w2V > 6) rStream >> _stSp.dLineStyleScale;
  if (w2V > 7) {
    XBOOL b = FALSE;
    rStream >> b;
    _stSp.bConstraintFlag = b ? 1 : 0;
  }
  if (w2V < 9) rOpHooks().OldSpaceHook(this);
  if (w2V > 9) {
    XObject* p = rStream.ReadObj(XLightManager::ClassObj());
    _stSp.pLightManager = dynamic_cast<XLightManager*>(p);
  }
  if (!_stSp.pLightManager) _stSp.pLightManager = new XLightManager();
  if constexpr (!bText) {
    if (rStream.bInStorage()) rOpHooks().SideRead(rStream, this, "SceneGraph");
  }
}

XOpSpace::XOpSpace(XAStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpParent(rStream, w2Version, pCls) {
  ReadSpace(rStream);
  bDependentRegister();
}

XOpSpace::XOpSpace(XBStream& rStream, uint16_t w2Version, XClass* pCls)
    : Loggable(LOG_STREAM), XOpParent(rStream, w2Version, pCls) {
  ReadSpace(rStream);
  bDependentRegister();
}

void XOpSpace::Print(const char* pcHeading) const { NamedParentPrint(*this, pcHeading, "XOpSpace", _stSp.sName); }

void XOpSpace::StoreObjData(XBStream& rStream) {
  XOpParent::StoreObjData(rStream);
  AttStore(rStream);
  rStream << _stSp.sName;
  ActiveChildStore(rStream, _stSp.pCPlaneAct);
  ActiveChildStore(rStream, _stSp.pSkB3Act);
  rStream << _stSp.sCoordSys.sPos3First << _stSp.sCoordSys.sPos3Second << _stSp.sCoordSys.iType;
  _win.Store(rStream);
  rStream << static_cast<XBOOL>(_stSp.bDisplayOption ? TRUE : FALSE) << _stSp.dLineStyleScale
          << static_cast<XBOOL>(_stSp.bConstraintFlag ? TRUE : FALSE);
  rStream.StoreObject(pOrNil(_stSp.pLightManager));
  if (rStream.bInStorage()) rOpHooks().SideStore(rStream, this, "SceneGraph");
}

void XOpSpace::StoreObjData(XAStream& rStream) {
  XOpParent::StoreObjData(rStream);
  AttStore(rStream);
  rStream.WriteQuoted(_stSp.sName.pcStr()) << NewLine;
  rStream.StoreObject(pOrNil(_stSp.pCPlaneAct));
  rStream.StoreObject(pOrNil(_stSp.pSkB3Act));
  rStream << _stSp.sCoordSys.sPos3First << NewLine << _stSp.sCoordSys.sPos3Second << NewLine << _stSp.sCoordSys.iType
          << NewLine;
  _win.Store(rStream);
  rStream << static_cast<XBOOL>(_stSp.bDisplayOption ? TRUE : FALSE) << NewLine << _stSp.dLineStyleScale << NewLine
          << static_cast<XBOOL>(_stSp.bConstraintFlag ? TRUE : FALSE) << NewLine;
  rStream.StoreObject(pOrNil(_stSp.pLightManager));
}

XObject* XOpSpace::pAddStgChildAfter(XObject* pChild, XObject* pAfter) {
  XOpParent::pAddStgChildAfter(pChild, pAfter);
  XOpObject* p = pAsOpObject(pChild);
  if (auto* pPlane = dynamic_cast<XOpSkB2Constr*>(p)) {
    if (!_stSp.pCPlaneAct && rOpHooks().iStoreMarkerTake(pPlane) > 0) _stSp.pCPlaneAct = pPlane;
  } else if (auto* pSolids = dynamic_cast<XOpSkB3Solids*>(p)) {
    if (!_stSp.pSkB3Act) {
      if (rOpHooks().iStoreMarkerTake(pSolids) > 0 || !pFirstChildOfClass() || pFirstChildOfClass() == pSolids)
        _stSp.pSkB3Act = pSolids;
    }
  }
  if (auto* pModel = dynamic_cast<XOpModel*>(pXOpParent())) pModel->StgMarksTake(p);
  return pChild;
}

XOpSketchBoard* XOpSpace::rSkBGet() { return static_cast<XOpSketchBoard*>(_stSp.pCPlaneAct); }

int XOpSpace::Erase() {
  if (_stSp.bDependent) {
    LogChange();
    DependentUnregister(this, _stSp.bDependent);
  }
  if (XLightManager* pLights = _stSp.pLightManager) {
    LogChange();
    _stSp.pLightManager = nullptr;
    if (pLights->Erase()) delete pLights;
  }
  return XOpParent::Erase();
}

int XOpSpace::NameSet(const char* pcName) {
  LogChange();
  _stSp.sName = pcName;
  return 0;
}

void XOpSpace::CPlaneActSet(XOpSkB2Constr* p) {
  if (p && static_cast<XOpObject*>(p)->pXOpParent() != this)
    XERROR(PC_SPACE, 80, ErrInternalInconsistent, "Argument XOpSkB2Constr not child of this");
  LogChange();
  _stSp.pCPlaneAct = p;
}

void XOpSpace::SkB3ActSet(XOpSkB3Solids* p) {
  if (p && static_cast<XOpObject*>(p)->pXOpParent() != this)
    XERROR(PC_SPACE, 81, ErrInternalInconsistent, "Argument XOpSkB3Solids not child of this");
  LogChange();
  _stSp.pSkB3Act = p;
}

XOpSkB2Constr* XOpSpace::pCPlaneByName(const char* pcName) {
  for (XOpObject* p = pChildListFirst(); p; p = p->pNextSibling())
    if (auto* pC = dynamic_cast<XOpSkB2Constr*>(p); pC && pC->sName() == pcName) return pC;
  return nullptr;
}

XOpSkB3Solids* XOpSpace::pFirstChildOfClass() {
  for (XOpObject* p = pChildListFirst(); p; p = p->pNextSibling())
    if (auto* pS = dynamic_cast<XOpSkB3Solids*>(p)) return pS;
  return nullptr;
}

void XOpSpace::ConstraintFlagSet(int32_t bFlag) {
  if (_stSp.bConstraintFlag == bFlag) return;
  LogChange();
  _stSp.bConstraintFlag = bFlag;
  NotifyDependents(nullptr);
}

XLightManager* XOpSpace::pLightManagerGet() {
  if (!_stSp.pLightManager) {
    LogChange();
    _stSp.pLightManager = new XLightManager();
  }
  return _stSp.pLightManager;
}

int XOpSpace::AddWindowID(int32_t iWindowId) {
  if (_win.bExists(iWindowId)) {
    XERROR(PC_SPACE, 82, ErrInternalInconsistent, "XOpSpace WindowID does already exist");
    return 1;
  }
  LogChange();
  return _win.Add(iWindowId);
}

// ---------------------------------------------------------------- XOpSkB2Constr erase

int XOpSkB2Constr::Erase() {
  NotifyDependents(nullptr);
  if (auto* pSpace = dynamic_cast<XOpSpace*>(pXOpParent()); pSpace && pSpace->pCPlaneAct() == this) {
    XOpSkB2Constr* pOther = nullptr;
    for (XOpObject* p = pSpace->pChildListFirst(); p && !pOther; p = p->pNextSibling())
      if (p != this) pOther = dynamic_cast<XOpSkB2Constr*>(p);
    pSpace->CPlaneActSet(pOther);
  }
  return XOpSkB2::Erase();
}

void XOpDraft::StoreObjInfo(XBStream& rStream) { OpStoreObjInfo(this, rStream); }

void XOpSpace::StoreObjInfo(XBStream& rStream) { OpStoreObjInfo(this, rStream); }
