// Undo, redo, step switching and AutoSave: the user's linear undo over the
// version tree of the state handler (UndoState.h).
//
// Three layers:
// - the static functions of UndoRedo, the entry points of commands, dialogs
//   and model code. Every command ends with UndoRedo::SwitchState, which
//   closes the command's step and counts it for AutoSave. These functions
//   talk only to the installed undo provider through the extension point
//   "IfcUndoRedo";
// - the undo provider: an implementation of IfcUndoRedo registered by a
//   module of the application. It owns the one UndoRedo object and brackets
//   each operation with display updates and notices;
// - the UndoRedo object: a list of the ids of the closed steps over the
//   state handler, newest first. Its head is the open state; behind it stand
//   the closed steps. After one or more undo steps the open state's link is
//   kept outside the list (_pLSIdBranchFirst) and _pLSIdCurrent names the
//   link whose version the open state reproduces.
//
// The working mode decides everything: 2 x (steps are undone) + (the open
// state recorded something since its mark):
//   0 nothing undone, nothing new      1 nothing undone, open state changed
//   2 steps undone, nothing new        3 steps undone, open state changed
//
// Listeners learn about undo activity through XUndoRedoNotice (codes 1 to
// 7); automation clients through the undo event hook (events 1 to 8); the
// consistency checks run for SWITCH_STATE, UNDO_BEGIN/END and REDO_BEGIN/END.
#pragma once

#include <cstdint>

#include "kernel/syskernel/system/Interface.h"
#include "kernel/syskernel/system/LinkList.h"
#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/xobject/UndoState.h"
#include "kernel/syskernel/xobject/XClass.h"
#include "kernel/syskernel/xobject/XObject.h"

// ---------------------------------------------------------------- the extension point

// The undo provider interface. Callers make an access instance (the handle)
// with `IfcUndoRedo()`; every operation forwards to the implementation
// registered under "IfcUndoRedo". Without an implementation an operation
// returns 0, except AutoSave, bUndoPossible and bRedoPossible, which return 1.
// An implementation derives from IfcUndoRedo, constructs its one prototype
// with `IfcUndoRedo(IfcUndoRedo::PROTOTYPE_NAMED)` and overrides every
// operation; an operation left to the base and called on the prototype or a
// clone is reported (ErrInternalIllegal).
class IfcUndoRedo : public Interface {
 public:
  static constexpr const char* PC_NAME = "IfcUndoRedo";
  enum PrototypeTag { PROTOTYPE_NAMED };

  // The handle: finds the implementation registered under "IfcUndoRedo".
  IfcUndoRedo();
  ~IfcUndoRedo() override;

  virtual int Install(int iHeightLimit);
  virtual int Deinstall();
  virtual int HeightLimitSet(int iHeightLimit);
  virtual int HeightLimitGet();
  virtual int Notify6();
  virtual int Notify7();
  virtual int SwitchStep();
  virtual int Undo();
  virtual int UndoBegin();
  virtual int UndoEnd();
  virtual int Redo();
  virtual int RedoBegin();
  virtual int RedoEnd();
  virtual int ClearStates();
  virtual int Notify4();
  virtual int Notify5();
  virtual int Clear();
  virtual int ClearFinish();
  virtual int AutoSave();
  virtual int bUndoPossible();
  virtual int bRedoPossible();

 protected:
  // The prototype of an implementation, registered under "IfcUndoRedo".
  explicit IfcUndoRedo(PrototypeTag);

 private:
  IfcUndoRedo* pTargetOf(int iLine) const;
};

// ---------------------------------------------------------------- the notice object

// Posts the undo notices to its dependents. One exists while an undo
// provider is installed. Posting code n sets _iNotice to n, notifies the
// dependents (Update with the notice object as sender and no hint) and sets
// _iNotice back to 0.
//   1 an undo, a redo or a history clear starts     2 it has ended
//   3 the notice object is about to be destroyed    4 a history clear starts
//   5 a history clear has ended                     6 a step switch starts
//   7 a step switch has ended
class XUndoRedoNotice : public XObject {
  XCLASS_DECLARE(XUndoRedoNotice, XObject)
 public:
  explicit XUndoRedoNotice(XClass* pCls = ClassObj());
  ~XUndoRedoNotice() override;
  void Print(const char* pcHeading = nullptr) const override;

  int32_t iNotice() const { return _iNotice; }

  // Makes the notice object (nothing when it exists).
  static void Create();
  // The notice object, null while there is none.
  static XUndoRedoNotice* pInstance();
  static void NotifyCode1();
  static void NotifyCode2();
  // Posts code 3, then destroys the notice object: later listener calls do
  // nothing.
  static void NotifyCode3();
  static void NotifyCode4();
  static void NotifyCode5();
  static void NotifyCode6();
  static void NotifyCode7();
  // Adds or removes a dependent of the notice object; nothing without one.
  static void AddListener(XObject* pListener);
  static void RemoveListener(XObject* pListener);

 private:
  static void Post(int32_t iCode);
  int32_t _iNotice = 0;
};

// ---------------------------------------------------------------- UndoRedo

// One link of the step list: a state id.
class StateIdLink : public Link {
 public:
  explicit StateIdLink(StateId sId) : _sId(sId) {}
  ~StateIdLink() override;
  StateIdLink* pNextLink() const { return static_cast<StateIdLink*>(pNext()); }
  StateIdLink* pPrevLink() const { return static_cast<StateIdLink*>(pPrev()); }
  StateId _sId;
};

// The automation undo manager's events: 1 before a step switch, 2 after it,
// 3 before undo, 4 after undo, 5 before redo, 6 after redo, 7 before a
// history clear, 8 after it. The automation layer registers the hook that
// fires them to its connected clients; without a hook nothing happens.
using UndoRedoEventHook = void (*)(int iEvent);

// The clock of AutoSave: seconds on a steady clock.
using UndoRedoClock = int64_t (*)();

class UndoRedo : public LinkList {
 public:
  // ======== the entry points (static; all do nothing without a provider
  // unless said otherwise)

  // Makes the provider handle and calls the provider's Install with the
  // limit; nothing when a provider is installed already.
  static void Install(int iHeightLimit);
  // The provider's Deinstall; then the handle is destroyed.
  static void Deinstall();
  // True while a provider handle exists.
  static bool bInstalled();

  // Closes the current step under the name (null: none) and counts it for
  // AutoSave unless bNoAutoSave. Sets the switched flag and runs the
  // SWITCH_STATE checks also without a provider.
  static void SwitchState(const char* pcName = nullptr, int bNoAutoSave = 0);
  // One step back or forward, when the provider allows it.
  static void UndoStep();
  static void RedoStep();
  // Closes the step without AutoSave, then undoes one step so that it cannot
  // be redone.
  static void UndoLastStep();
  // Empties the history down to the current version.
  static void ClearHistory();
  // SwitchState without name (counted for AutoSave), then the provider's
  // HeightLimitSet.
  static void HeightLimitApply(int iHeightLimit);
  // The provider's height limit; 0 without provider.
  static int HeightLimitGet();

  // AutoSave counters back to 0 and now (also without provider).
  static void AutoSaveReset();
  // Setters: take effect only while a provider is installed.
  static void AutoSaveEnable(int bEnable);
  static void AutoSaveByActionsSet(int bByActions);
  static void AutoSaveActionsSet(int iActions);
  static void AutoSaveByTimeSet(int bByTime);
  static void AutoSaveMinutesSet(int iMinutes);
  // Getters: 0 (flags) or -1 (numbers) without provider.
  static int bAutoSaveEnabled();
  static int bAutoSaveByActions();
  static int bAutoSaveByTime();
  static int iAutoSaveActions();
  static int iAutoSaveMinutes();
  // Steps counted since the last AutoSave or reset.
  static int iAutoSaveStepCount();
  // Writes an AutoSave file: the bytes go to a temporary file beside the
  // destination, which is then renamed over it, so a failed save leaves the
  // previous file whole and no temporary file behind. 1 done, 0 failed
  // (errno set).
  static int AutoSaveFileWrite(const char* pcPath, const void* pData, uint32_t w4Size);

  // The switched flag: SwitchState ran since the flag was last cleared.
  static int bSwitched();
  // 1 when the flag is clear; otherwise clears it and returns 0.
  static int bNoSwitchSinceLastQuery();
  // The name given to the last SwitchState.
  static const Strg& sPendingName();

  // Hooks: the automation event hook and the AutoSave clock (null: the
  // steady clock). Each setter returns the previous one.
  static UndoRedoEventHook EventHookSet(UndoRedoEventHook pfnHook);
  static UndoRedoClock ClockSet(UndoRedoClock pfnClock);

  // The names under which other modules call these entry points.
  static void HistoryClear() { ClearHistory(); }
  static void ClearAll() { ClearHistory(); }
  // Closes the step of a dialog-driven command (counted for AutoSave).
  static void StepEndAfterDialog() { SwitchState(nullptr, 0); }
  static void LogStepsSet(int iSteps) { HeightLimitApply(iSteps); }
  static int iLogStepsGet() { return HeightLimitGet(); }
  static void AutoSaveSet(int bEnable) { AutoSaveEnable(bEnable); }
  static int bAutoSaveGet() { return bAutoSaveEnabled(); }
  static int bAutoSaveByActionsGet() { return bAutoSaveByActions(); }
  static int bAutoSaveByTimeGet() { return bAutoSaveByTime(); }
  static int iAutoSaveActionsGet() { return iAutoSaveActions(); }
  static int iAutoSaveMinutesGet() { return iAutoSaveMinutes(); }

  // ======== the object, called by the provider

  // A second instance is reported (and made all the same).
  UndoRedo();
  // Deletes the step links; without instance reported.
  ~UndoRedo() override;
  UndoRedo(const UndoRedo&) = delete;
  UndoRedo& operator=(const UndoRedo&) = delete;

  // Makes the state handler; its first state's id becomes the only link.
  void Establish(int iHeightLimit);
  // The provider's part of a step switch.
  void NewStep();
  // One step back / forward; with bCheck only when the check allows it.
  void Undo(int bCheck);
  void Redo(int bCheck);
  // Checks: both out flags tell whether the display must be prepared
  // before and rebuilt after the operation.
  int Clear(int& rbPrepare, int& rbRebuild);
  int bUndoPossible(int& rbPrepare, int& rbRebuild);
  int bRedoPossible(int& rbPrepare, int& rbRebuild);
  // Prepares the clear: makes an undone position final.
  int _Clear(int bCheck);
  // Makes the undone position final: the redo steps are gone.
  void __RealizeBranch();
  // The clear itself, after a successful Clear check, and its end.
  void ClearStates();
  void ClearFinish();
  // The names under which providers of other modules call these members.
  void NewState() { NewStep(); }
  void RestartAfterClear() { ClearStates(); }
  void ReleaseClearedBase() { ClearFinish(); }
  void HeightLimitSet(int iHeightLimit);
  // Destroys the state handler with the whole history.
  void Exit();

  // ---- queries
  int iMode() const;
  StateIdLink* pHead() const { return static_cast<StateIdLink*>(pFirst()); }
  StateIdLink* pBranchFirst() const { return _pLSIdBranchFirst; }
  StateIdLink* pCurrent() const { return _pLSIdCurrent; }
  // The ids of the list, head first.
  void IdsGet(ArrayI4& rIds, int& rCount) const;
  // True while an UndoRedo object exists.
  static bool bExists();

 private:
  // Enters the version of the target link, drops the state sDrop.
  void EnterVersion(StateId sTarget, StateId sDrop);
  // Removes and destroys the links of the deleted ids.
  void LinksRemove(const ArrayI4& rIds, int iCount);
  void LinkDestroy(StateIdLink* pLink);

  StateIdLink* _pLSIdBranchFirst = nullptr;
  StateIdLink* _pLSIdCurrent = nullptr;
  // The state left behind by ClearStates, deleted by ClearFinish.
  StateId _sClearedState = 0;
};
