#include "kernel/syskernel/xobject/UndoRedo.h"

#include <fcntl.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <unordered_set>

#include "kernel/syskernel/arithmetic/Array.h"
#include "kernel/syskernel/system/ConsistencyCheck.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/LogStreams.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/Rollback.h"
#include "platform/os/FileIo.h"

namespace {

constexpr const char* PC_MODULE_UNDOREDO = "cpp\\kernel\\syskernel\\xobject\\src\\UndoRedo";
constexpr const char* PC_MODULE_IFC = "cpp\\kernel\\syskernel\\xobject\\src\\IfcUndoRedo";

int64_t SteadySeconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(steady_clock::now().time_since_epoch()).count();
}

// The process-wide state of the undo entry points. Never destroyed: steps
// may still be switched while the process ends.
struct UndoRedoGlobals {
  IfcUndoRedo* pIfc = nullptr;  // the provider handle, null while none is installed
  // AutoSave settings.
  int bAutoSaveEnabled = 1;
  int bByActions = 0;
  int iActions = 10;
  int bByTime = 1;
  int iMinutes = 10;
  // AutoSave counters.
  int iAct = 0;
  int64_t tLastAutoSave = SteadySeconds();
  Strg sPendingName;
  int bSwitched = 0;
  // Set while UndoLastStep undoes: the branch is realised at once.
  int bUndoLastStep = 0;
  bool bObjectExists = false;
  UndoRedoEventHook pfnEvent = nullptr;
  UndoRedoClock pfnClock = nullptr;
  XUndoRedoNotice* pNotice = nullptr;
};

UndoRedoGlobals& rG() {
  static UndoRedoGlobals* const s_p = new UndoRedoGlobals;
  return *s_p;
}

// The time of the last AutoSave starts as the time the program was loaded.
[[maybe_unused]] const bool g_bGlobalsMade = (rG(), true);

IfcUndoRedo* pIfc() { return rG().pIfc; }

int64_t NowSeconds() {
  UndoRedoGlobals& g = rG();
  return g.pfnClock ? g.pfnClock() : SteadySeconds();
}

void EventFire(int iEvent) {
  if (UndoRedoEventHook pfn = rG().pfnEvent) pfn(iEvent);
}

void ChecksRun(uint32_t w4Category) { ConsistencyCheckManager::Instance().RunChecks(w4Category); }

void EventLog(const char* pcText) { LogStreams::Write(JOURNAL_EVENT, pcText); }

void CountLog(const char* pcWhere, int iAct, int64_t lSeconds) {
  char ac[128];
  std::snprintf(ac, sizeof ac, "UndoRedo::%s (Act %d  Sec %lld).", pcWhere, iAct, static_cast<long long>(lSeconds));
  EventLog(ac);
}

}  // namespace

// ---------------------------------------------------------------- IfcUndoRedo

IfcUndoRedo::IfcUndoRedo() : Interface(Strg(PC_NAME), nullptr, 0) {}
IfcUndoRedo::IfcUndoRedo(PrototypeTag) : Interface(Strg(PC_NAME)) {}
IfcUndoRedo::~IfcUndoRedo() = default;

IfcUndoRedo* IfcUndoRedo::pTargetOf(int iLine) const {
  // Only an implementation of this interface is called; anything else
  // registered under the name is treated as no implementation.
  return dynamic_cast<IfcUndoRedo*>(pForwardTarget(PC_MODULE_IFC, iLine));
}

#define IFC_UNDOREDO_FORWARD(Op, Line, Default) \
  int IfcUndoRedo::Op() {                       \
    if (IfcUndoRedo* p = pTargetOf(Line)) return p->Op(); \
    return Default;                             \
  }

int IfcUndoRedo::Install(int iHeightLimit) {
  if (IfcUndoRedo* p = pTargetOf(40)) return p->Install(iHeightLimit);
  return 0;
}
int IfcUndoRedo::HeightLimitSet(int iHeightLimit) {
  if (IfcUndoRedo* p = pTargetOf(60)) return p->HeightLimitSet(iHeightLimit);
  return 0;
}
IFC_UNDOREDO_FORWARD(Deinstall, 50, 0)
IFC_UNDOREDO_FORWARD(HeightLimitGet, 70, 0)
IFC_UNDOREDO_FORWARD(Notify6, 80, 0)
IFC_UNDOREDO_FORWARD(Notify7, 90, 0)
IFC_UNDOREDO_FORWARD(SwitchStep, 100, 0)
IFC_UNDOREDO_FORWARD(Undo, 110, 0)
IFC_UNDOREDO_FORWARD(UndoBegin, 120, 0)
IFC_UNDOREDO_FORWARD(UndoEnd, 130, 0)
IFC_UNDOREDO_FORWARD(Redo, 140, 0)
IFC_UNDOREDO_FORWARD(RedoBegin, 150, 0)
IFC_UNDOREDO_FORWARD(RedoEnd, 160, 0)
IFC_UNDOREDO_FORWARD(ClearStates, 170, 0)
IFC_UNDOREDO_FORWARD(Notify4, 180, 0)
IFC_UNDOREDO_FORWARD(Notify5, 190, 0)
IFC_UNDOREDO_FORWARD(Clear, 200, 0)
IFC_UNDOREDO_FORWARD(ClearFinish, 210, 0)
IFC_UNDOREDO_FORWARD(AutoSave, 220, 1)
IFC_UNDOREDO_FORWARD(bUndoPossible, 230, 1)
IFC_UNDOREDO_FORWARD(bRedoPossible, 240, 1)

#undef IFC_UNDOREDO_FORWARD

// ---------------------------------------------------------------- XUndoRedoNotice

XCLASS_DEFINE(XUndoRedoNotice, "XUndoRedoNotice", XObject, 1);

XUndoRedoNotice::XUndoRedoNotice(XClass* pCls) : XObject(pCls) {}
XUndoRedoNotice::~XUndoRedoNotice() {
  if (rG().pNotice == this) rG().pNotice = nullptr;
}

void XUndoRedoNotice::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}

void XUndoRedoNotice::Create() {
  if (!rG().pNotice) rG().pNotice = new XUndoRedoNotice();
}

XUndoRedoNotice* XUndoRedoNotice::pInstance() { return rG().pNotice; }

void XUndoRedoNotice::Post(int32_t iCode) {
  XUndoRedoNotice* p = rG().pNotice;
  if (!p) return;
  const int32_t iOld = p->_iNotice;
  p->_iNotice = iCode;
  p->NotifyDependents(nullptr);
  // A listener may have ended the undo system meanwhile.
  if (rG().pNotice == p) p->_iNotice = iOld;
}

void XUndoRedoNotice::NotifyCode1() { Post(1); }
void XUndoRedoNotice::NotifyCode2() { Post(2); }
void XUndoRedoNotice::NotifyCode3() {
  Post(3);
  XUndoRedoNotice* p = rG().pNotice;
  rG().pNotice = nullptr;
  if (p) DeleteIfAllowed(p);
}
void XUndoRedoNotice::NotifyCode4() { Post(4); }
void XUndoRedoNotice::NotifyCode5() { Post(5); }
void XUndoRedoNotice::NotifyCode6() { Post(6); }
void XUndoRedoNotice::NotifyCode7() { Post(7); }

void XUndoRedoNotice::AddListener(XObject* pListener) {
  if (XUndoRedoNotice* p = rG().pNotice) p->AddDependent(pListener);
}

void XUndoRedoNotice::RemoveListener(XObject* pListener) {
  if (XUndoRedoNotice* p = rG().pNotice) p->RemoveDependent(pListener);
}

// ---------------------------------------------------------------- StateIdLink

StateIdLink::~StateIdLink() = default;

// ---------------------------------------------------------------- UndoRedo: entry points

void UndoRedo::Install(int iHeightLimit) {
  UndoRedoGlobals& g = rG();
  if (g.pIfc) return;
  g.pIfc = new IfcUndoRedo();
  g.pIfc->Install(iHeightLimit);
}

void UndoRedo::Deinstall() {
  UndoRedoGlobals& g = rG();
  if (!g.pIfc) return;
  g.pIfc->Deinstall();
  IfcUndoRedo* p = g.pIfc;
  g.pIfc = nullptr;
  delete p;
}

bool UndoRedo::bInstalled() { return rG().pIfc != nullptr; }

void UndoRedo::SwitchState(const char* pcName, int bNoAutoSave) {
  UndoRedoGlobals& g = rG();
  g.sPendingName = Strg(pcName);
  if (pIfc()) {
    EventFire(1);
    if (pIfc()) pIfc()->Notify6();
    if (pIfc()) pIfc()->SwitchStep();
    if (bNoAutoSave) {
      EventLog("UndoRedo::SwitchState (AutoSave ignored).");
    } else {
      ++g.iAct;
      if (g.bAutoSaveEnabled) {
        const int64_t tNow = NowSeconds();
        const int64_t lElapsed = tNow - g.tLastAutoSave;
        CountLog("SwitchState", g.iAct, lElapsed);
        if ((g.bByActions && g.iAct >= g.iActions) || (g.bByTime && lElapsed >= static_cast<int64_t>(g.iMinutes) * 60)) {
          if (pIfc()) pIfc()->AutoSave();
          g.iAct = 0;
          g.tLastAutoSave = tNow;
        }
      } else {
        EventLog("UndoRedo::SwitchState (AutoSave disabled).");
      }
    }
    if (pIfc()) pIfc()->Notify7();
    EventFire(2);
  }
  g.bSwitched = 1;
  ChecksRun(ConsistencyCheckManager::SWITCH_STATE);
}

void UndoRedo::UndoStep() {
  if (!pIfc() || !pIfc()->bUndoPossible()) return;
  ChecksRun(ConsistencyCheckManager::UNDO_BEGIN);
  EventFire(3);
  if (pIfc()) pIfc()->UndoBegin();
  if (pIfc()) pIfc()->Undo();
  if (pIfc()) pIfc()->UndoEnd();
  EventFire(4);
  ChecksRun(ConsistencyCheckManager::UNDO_END);
}

void UndoRedo::RedoStep() {
  if (!pIfc() || !pIfc()->bRedoPossible()) return;
  ChecksRun(ConsistencyCheckManager::REDO_BEGIN);
  EventFire(5);
  if (pIfc()) pIfc()->RedoBegin();
  if (pIfc()) pIfc()->Redo();
  if (pIfc()) pIfc()->RedoEnd();
  EventFire(6);
  ChecksRun(ConsistencyCheckManager::REDO_END);
}

void UndoRedo::UndoLastStep() {
  if (!pIfc()) return;
  SwitchState(nullptr, 1);
  UndoRedoGlobals& g = rG();
  g.bUndoLastStep = 1;
  UndoStep();
  g.bUndoLastStep = 0;
}

void UndoRedo::ClearHistory() {
  if (!pIfc()) return;
  EventFire(7);
  if (pIfc()) pIfc()->Notify4();
  SwitchState(nullptr, 1);
  rG().bSwitched = 0;
  if (pIfc()) pIfc()->Clear();
  if (pIfc()) pIfc()->ClearStates();
  if (pIfc()) pIfc()->ClearFinish();
  AutoSaveReset();
  if (pIfc()) pIfc()->Notify5();
  EventFire(8);
}

void UndoRedo::HeightLimitApply(int iHeightLimit) {
  if (!pIfc()) return;
  SwitchState(nullptr, 0);
  if (pIfc()) pIfc()->HeightLimitSet(iHeightLimit);
}

int UndoRedo::HeightLimitGet() { return pIfc() ? pIfc()->HeightLimitGet() : 0; }

void UndoRedo::AutoSaveReset() {
  UndoRedoGlobals& g = rG();
  g.iAct = 0;
  g.tLastAutoSave = NowSeconds();
  CountLog("AutoSaveReset", 0, 0);
}

void UndoRedo::AutoSaveEnable(int bEnable) {
  if (pIfc()) rG().bAutoSaveEnabled = bEnable;
}
void UndoRedo::AutoSaveByActionsSet(int bByActions) {
  if (pIfc()) rG().bByActions = bByActions;
}
void UndoRedo::AutoSaveActionsSet(int iActions) {
  if (pIfc()) rG().iActions = iActions;
}
void UndoRedo::AutoSaveByTimeSet(int bByTime) {
  if (pIfc()) rG().bByTime = bByTime;
}
void UndoRedo::AutoSaveMinutesSet(int iMinutes) {
  if (pIfc()) rG().iMinutes = iMinutes;
}

int UndoRedo::bAutoSaveEnabled() { return pIfc() ? rG().bAutoSaveEnabled : 0; }
int UndoRedo::bAutoSaveByActions() { return pIfc() ? rG().bByActions : 0; }
int UndoRedo::bAutoSaveByTime() { return pIfc() ? rG().bByTime : 0; }
int UndoRedo::iAutoSaveActions() { return pIfc() ? rG().iActions : -1; }
int UndoRedo::iAutoSaveMinutes() { return pIfc() ? rG().iMinutes : -1; }
int UndoRedo::iAutoSaveStepCount() { return rG().iAct; }

int UndoRedo::AutoSaveFileWrite(const char* pcPath, const void* pData, uint32_t w4Size) {
  if (!pcPath || !*pcPath || (!pData && w4Size)) {
    errno = EINVAL;
    return 0;
  }
  const std::string sTemp = std::string(pcPath) + ".tmp~";
  const int iFd = platform::os::FileOpen(sTemp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (iFd < 0) return 0;
  bool bOk = true;
  const char* pc = static_cast<const char*>(pData);
  uint32_t w4Left = w4Size;
  while (bOk && w4Left > 0) {
    const int64_t lWritten = platform::os::FileWrite(iFd, pc, w4Left);
    if (lWritten <= 0) {
      if (lWritten == 0) errno = EIO;
      bOk = false;
      break;
    }
    pc += lWritten;
    w4Left -= static_cast<uint32_t>(lWritten);
  }
  int iErrno = errno;
  if (platform::os::FileClose(iFd) != 0 && bOk) {
    iErrno = errno;
    bOk = false;
  }
  if (bOk && platform::os::FileRename(sTemp.c_str(), pcPath) != 0) {
    iErrno = errno;
    bOk = false;
  }
  if (!bOk) {
    platform::os::FileUnlink(sTemp.c_str());
    errno = iErrno;
    return 0;
  }
  return 1;
}

int UndoRedo::bSwitched() { return rG().bSwitched; }

int UndoRedo::bNoSwitchSinceLastQuery() {
  UndoRedoGlobals& g = rG();
  if (!g.bSwitched) return 1;
  g.bSwitched = 0;
  return 0;
}

const Strg& UndoRedo::sPendingName() { return rG().sPendingName; }

UndoRedoEventHook UndoRedo::EventHookSet(UndoRedoEventHook pfnHook) {
  UndoRedoEventHook pfnOld = rG().pfnEvent;
  rG().pfnEvent = pfnHook;
  return pfnOld;
}

UndoRedoClock UndoRedo::ClockSet(UndoRedoClock pfnClock) {
  UndoRedoClock pfnOld = rG().pfnClock;
  rG().pfnClock = pfnClock;
  return pfnOld;
}

// ---------------------------------------------------------------- UndoRedo: the object

UndoRedo::UndoRedo() {
  UndoRedoGlobals& g = rG();
  if (g.bObjectExists) {
    XERROR(PC_MODULE_UNDOREDO, 93, ErrInternalInconsistent, ">>> UndoRedo::UndoRedo: \tXERROR - an instance exists already");
  }
  g.bObjectExists = true;
}

UndoRedo::~UndoRedo() {
  UndoRedoGlobals& g = rG();
  if (!g.bObjectExists) {
    XERROR(PC_MODULE_UNDOREDO, 104, ErrInternalInconsistent, ">>> UndoRedo::UndoRedo: \tXERROR - no instance exists");
  }
  g.bObjectExists = false;
  DeleteAll();
  delete _pLSIdBranchFirst;
  _pLSIdBranchFirst = nullptr;
  _pLSIdCurrent = nullptr;
}

bool UndoRedo::bExists() { return rG().bObjectExists; }

void UndoRedo::Establish(int iHeightLimit) {
  const StateId sFirst = Rollback::EstablishStateHandler(iHeightLimit);
  DeleteAll();
  delete _pLSIdBranchFirst;
  _pLSIdBranchFirst = nullptr;
  _pLSIdCurrent = nullptr;
  _sClearedState = 0;
  AddFirst(new StateIdLink(sFirst));
}

int UndoRedo::iMode() const {
  const StateHandler* p = Rollback::pStateHandler();
  const int bChanged = (p && p->pOpenState() && !p->bUnchangedSinceMark()) ? 1 : 0;
  return 2 * (_pLSIdBranchFirst ? 1 : 0) + bChanged;
}

void UndoRedo::LinkDestroy(StateIdLink* pLink) {
  if (pLink == _pLSIdCurrent) _pLSIdCurrent = nullptr;
  Remove(pLink);
  delete pLink;
}

void UndoRedo::LinksRemove(const ArrayI4& rIds, int iCount) {
  if (iCount <= 0) return;
  if (iCount <= 4) {
    // The states cut off are the oldest: their links lie at the tail.
    for (int i = 0; i < iCount; ++i) {
      const StateId sId = rIds.At(static_cast<uint32_t>(i));
      for (Link* p = pLast(); p; p = p->pPrev()) {
        auto* pL = static_cast<StateIdLink*>(p);
        if (pL->_sId == sId) {
          LinkDestroy(pL);
          break;
        }
      }
    }
    return;
  }
  // Many ids (a cleared history): one pass over the list.
  std::unordered_set<StateId> setIds;
  for (int i = 0; i < iCount; ++i) setIds.insert(rIds.At(static_cast<uint32_t>(i)));
  for (StateIdLink* p = pHead(); p;) {
    StateIdLink* pNext = p->pNextLink();
    if (setIds.erase(p->_sId) > 0) LinkDestroy(p);
    p = pNext;
  }
}

void UndoRedo::IdsGet(ArrayI4& rIds, int& rCount) const {
  rCount = 0;
  for (StateIdLink* p = pHead(); p; p = p->pNextLink()) rIds.AtPutGrow(static_cast<uint32_t>(rCount++), p->_sId);
}

void UndoRedo::NewStep() {
  const int iModeNow = iMode();
  if (iModeNow == 0 || iModeNow == 2) return;
  if (iModeNow == 3) __RealizeBranch();
  StateHandler* p = Rollback::pStateHandler();
  if (!p) return;
  ArrayI4 aDeleted(0);
  int iDeleted = 0;
  const StateId sNew = p->NextState(aDeleted, iDeleted, rG().sPendingName.pcStr());
  AddFirst(new StateIdLink(sNew));
  LinksRemove(aDeleted, iDeleted);
  p->Mark();
}

void UndoRedo::EnterVersion(StateId sTarget, StateId sDrop) {
  StateHandler* p = Rollback::pStateHandler();
  if (!p) return;
  ArrayI4 aDeleted(0);
  int iDeleted = 0;
  const StateId sNew = p->ChangeState(sTarget, aDeleted, iDeleted, rG().sPendingName.pcStr());
  if (_pLSIdBranchFirst) {
    _pLSIdBranchFirst->_sId = sNew;
  } else {
    _pLSIdBranchFirst = new StateIdLink(sNew);
  }
  LinksRemove(aDeleted, iDeleted);
  p->DeleteStateById(sDrop);
  p->Mark();
}

void UndoRedo::Undo(int bCheck) {
  int bPrepare = 0;
  int bRebuild = 0;
  if (bCheck && !bUndoPossible(bPrepare, bRebuild)) return;
  StateId sDrop = 0;
  if (iMode() >= 2) {
    // One link older than the version reproduced now.
    StateIdLink* pOlder = _pLSIdCurrent ? _pLSIdCurrent->pNextLink() : nullptr;
    if (!pOlder || !_pLSIdBranchFirst) return;
    _pLSIdCurrent = pOlder;
    sDrop = _pLSIdBranchFirst->_sId;
  } else {
    // The open state goes (with its changes in mode 1); the target is the
    // step before the last closed one.
    StateIdLink* pOldHead = pHead();
    StateIdLink* pTarget = pOldHead && pOldHead->pNextLink() ? pOldHead->pNextLink()->pNextLink() : nullptr;
    if (!pTarget) return;
    sDrop = pOldHead->_sId;
    LinkDestroy(pOldHead);
    _pLSIdCurrent = pTarget;
  }
  EnterVersion(_pLSIdCurrent->_sId, sDrop);
  if (rG().bUndoLastStep && _pLSIdBranchFirst) __RealizeBranch();
}

void UndoRedo::Redo(int bCheck) {
  int bPrepare = 0;
  int bRebuild = 0;
  if (bCheck && !bRedoPossible(bPrepare, bRebuild)) return;
  if (!_pLSIdBranchFirst || !_pLSIdCurrent || _pLSIdCurrent == pHead()) return;
  _pLSIdCurrent = _pLSIdCurrent->pPrevLink();
  EnterVersion(_pLSIdCurrent->_sId, _pLSIdBranchFirst->_sId);
}

int UndoRedo::bUndoPossible(int& rbPrepare, int& rbRebuild) {
  int bOk = 0;
  if (iMode() < 2) {
    bOk = Size() > 2 ? 1 : 0;
  } else {
    bOk = (_pLSIdCurrent && _pLSIdCurrent->pNextLink()) ? 1 : 0;
  }
  rbPrepare = rbRebuild = bOk;
  return bOk;
}

int UndoRedo::bRedoPossible(int& rbPrepare, int& rbRebuild) {
  int bOk = 0;
  if (iMode() >= 2) bOk = (_pLSIdCurrent && _pLSIdCurrent != pHead()) ? 1 : 0;
  rbPrepare = rbRebuild = bOk;
  return bOk;
}

int UndoRedo::Clear(int& rbPrepare, int& rbRebuild) {
  switch (iMode()) {
    case 0: {
      const int bOk = Size() > 2 ? 1 : 0;
      rbPrepare = rbRebuild = bOk;
      return bOk;
    }
    case 2:
      // Allowed; the display needs no work when the open state reproduces
      // the oldest step already.
      rbPrepare = rbRebuild = (_pLSIdCurrent && _pLSIdCurrent->pNextLink()) ? 1 : 0;
      return 1;
    default:
      // The open state has changes.
      rbPrepare = rbRebuild = 0;
      return 0;
  }
}

int UndoRedo::_Clear(int bCheck) {
  int bPrepare = 0;
  int bRebuild = 0;
  if (bCheck && !Clear(bPrepare, bRebuild)) return 0;
  if (iMode() == 2) {
    const bool bNoOlder = !_pLSIdCurrent || !_pLSIdCurrent->pNextLink();
    __RealizeBranch();
    if (bNoOlder) return 1;
  }
  if (iMode() != 0) XERROR(PC_MODULE_UNDOREDO, 452, ErrInternalInconsistent, ">>> UndoRedo::_Clear: \tERROR - inconsistent\n");
  return 1;
}

void UndoRedo::__RealizeBranch() {
  if (!_pLSIdBranchFirst) {
    XERROR(PC_MODULE_UNDOREDO, 481, ErrInternalPreCondition, ">>> UndoRedo::__RealizeBranch: \tERROR - no branch - ignored\n");
    return;
  }
  StateHandler* p = Rollback::pStateHandler();
  while (pHead() && pHead() != _pLSIdCurrent) {
    StateIdLink* pOld = pHead();
    if (pOld == _pLSIdBranchFirst) {
      // The open state's link must not be destroyed with its state.
      XERROR(PC_MODULE_UNDOREDO, 492, ErrInternalInconsistent,
             ">>> UndoRedo::__RealizeBranch: \tERROR - found _pLSIdBranchFirst on stack\n");
      Remove(pOld);
      continue;
    }
    if (p) p->DeleteStateById(pOld->_sId);
    LinkDestroy(pOld);
  }
  AddFirst(_pLSIdBranchFirst);
  _pLSIdBranchFirst = nullptr;
  _pLSIdCurrent = nullptr;
}

void UndoRedo::ClearStates() {
  StateIdLink* pOldHead = pHead();
  if (!pOldHead) return;
  Remove(pOldHead);
  ArrayI4 aDeleted(0);
  int iDeleted = 0;
  const StateId sNew = Rollback::Clear(aDeleted, iDeleted);
  if (sNew <= 0) {
    // Nothing was cut (no height limit, or no closed step): the open state
    // stays open and must not be deleted by ClearFinish.
    AddFirst(pOldHead);
    _sClearedState = 0;
    return;
  }
  _sClearedState = pOldHead->_sId;
  delete pOldHead;
  AddFirst(new StateIdLink(sNew));
  LinksRemove(aDeleted, iDeleted);
}

void UndoRedo::ClearFinish() {
  StateHandler* p = Rollback::pStateHandler();
  if (!p) return;
  p->Mark();
  if (_sClearedState > 0) p->DeleteStateById(_sClearedState);
  _sClearedState = 0;
}

void UndoRedo::HeightLimitSet(int iHeightLimit) { Rollback::HeightLimitSet(iHeightLimit); }

void UndoRedo::Exit() {
  Rollback::KillStateHandler();
  DeleteAll();
  delete _pLSIdBranchFirst;
  _pLSIdBranchFirst = nullptr;
  _pLSIdCurrent = nullptr;
}
