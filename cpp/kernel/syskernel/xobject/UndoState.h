// Undo states and bulletins: the version tree of the undo history.
//
// The state handler keeps the history of all logged objects as a tree of
// versions. Each State is one version of the whole data (one command); it is
// derived from a predecessor state, so stepping back and doing something new
// starts a branch instead of destroying the undone steps. Inside a state a
// BulletinBoard holds one Bulletin per object created, changed or deleted
// there. A bulletin is one version of one object: it points to the object, to
// the object's older version (a bulletin of an earlier state) and, where
// needed, to an image of the object's bytes in the log memory.
//
// Undo and redo do not play changes backwards: they enter a new state derived
// from an older version and wake the bulletins of that version, which write
// their images back into the objects.
//
// Every list is kept newest first. A bulletin is "present" when its kind
// equals the direction parity (_iDir) of the state that owns its board;
// otherwise it sleeps. The handler keeps one line of versions awake (the
// open state and its predecessors): on that line exactly the newest version
// of each object is present, every other version sleeps. A switch to another
// line touches only the states in which the two lines differ: their versions
// sleep or wake, and each object changed there wakes its newest version on
// the new line. The cost of undo and redo thus depends on what the steps
// changed, not on the length of the history.
//
// At most one state handler exists; Rollback (Rollback.h) makes and destroys
// it and makes it the active LogStateHandler of Loggable while it exists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kernel/syskernel/system/LinkList.h"
#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/xobject/Loggable.h"

class ArrayI4;
class SuperState;
class StateHandler;
class State;
class BulletinBoard;
class Bulletin;

// A state id: positive while the state is a version of its own; ids count
// from 1; 0 and -1 serve as "none" and "not found" results.
using StateId = int32_t;

// Kinds of a bulletin besides the change parities +1 and -1.
constexpr int BULLETIN_DELETE = 0;
constexpr int BULLETIN_TEMPORARY = -999;

// An element of the version tree: a state, a board or a bulletin.
class SubState : public Link {
 public:
  SubState(SuperState* pOwnerList, SubState* pPrevious) : _pOwnerList(pOwnerList), _pPrevious(pPrevious) {}
  SubState(const SubState&) = delete;
  SubState& operator=(const SubState&) = delete;
  ~SubState() override = default;

  // The list that holds the element: for a bulletin its board, for a board
  // its state, for a state the state handler.
  SuperState* pOwnerList() const { return _pOwnerList; }
  // The related older element: for a state its predecessor, for a board the
  // newest board of the predecessor state when it was opened, for a
  // bulletin the older version of the same object.
  SubState* pPrevious() const { return _pPrevious; }
  void PreviousSet(SubState* pPrevious) { _pPrevious = pPrevious; }
  void OwnerListSet(SuperState* pOwnerList) { _pOwnerList = pOwnerList; }

 protected:
  SuperState* _pOwnerList;
  SubState* _pPrevious;
};

// A list of elements of the version tree, newest first.
class SuperState : public LinkList {
 public:
  SuperState() = default;
  SuperState(const SuperState&) = delete;
  SuperState& operator=(const SuperState&) = delete;
  ~SuperState() override = default;

  // A sub-element is open (handler: a state; state: its newest board;
  // board: never).
  int bOpen() const { return _bOpen; }
  void OpenSet(int bOpen) { _bOpen = bOpen; }

 protected:
  int _bOpen = 0;
};

// One version of one object.
class Bulletin : public SubState {
 public:
  // A bulletin on the board (not yet put into its list); eKind is a parity
  // (+1/-1), BULLETIN_DELETE or BULLETIN_TEMPORARY.
  Bulletin(BulletinBoard* pBoard, Bulletin* pOlder, Loggable* pObject, int eKind);
  // Frees the image and, depending on the branch activity, the object (see
  // StateHandler::eBranchActivity); nothing while the bulletin is rebuilt in
  // place.
  ~Bulletin() override;

  // Bulletins come from the bulletin pool (BulletinPool below).
  static void* operator new(size_t nSize);
  static void operator delete(void* p, size_t nSize);

  // Makes the next version of the object on the board (change or deletion,
  // with or without image). Returns the new bulletin, or this one when it
  // was rebuilt in place (or cancelled: then null is returned when the
  // bulletin and its object are gone).
  Bulletin* MakeNextBulletin(BulletinBoard* pBoard, int bChange, int bImage);
  // Makes this version the object's current one; with bRestore the image (if
  // any) is written back into the object.
  void WakeUp(int bRestore);

  Loggable* pObject() const { return _pObject; }
  uint32_t w4Image() const { return _w4Image; }
  int eKind() const { return _eKind; }
  void KindSet(int eKind) { _eKind = eKind; }
  bool bIsChange() const { return _eKind == 1 || _eKind == -1; }
  // The older version of the object, null for the first version.
  Bulletin* pOlder() const { return static_cast<Bulletin*>(_pPrevious); }
  BulletinBoard* pBoard() const;
  State* pState() const;
  // The bulletin's kind equals the direction of its state.
  bool bPresent() const;
  // Every older version lies on the bulletin's own board.
  bool bOlderAllOnBoard(const BulletinBoard* pBoard) const;
  // Frees the image, if any, and clears the handle.
  void ImageFree();
  // Takes a fresh image of the object.
  void ImageTake();
  Bulletin* pNextOnBoard() const { return static_cast<Bulletin*>(pNext()); }
  // Puts a change bulletin to sleep (its kind becomes minus its state's
  // direction).
  void Sleep();

 private:
  friend class StateHandler;
  friend class BulletinBoard;
  Loggable* _pObject;
  // The state of the board, kept beside the board so that a walk along
  // versions reads one record less per version; null on the pile board of
  // the oldest state (see State::_pPile), whose state is its board's.
  State* _pStateOfBoard = nullptr;
  uint32_t _w4Image = 0;
  int _eKind;
  // The handler's walk number that last visited the bulletin.
  uint64_t _w8Stamp = 0;
};

// The bulletins of one state's step, newest first; bulletins moved in from
// cut-off states are appended at the end.
class BulletinBoard : public SubState, public SuperState {
 public:
  BulletinBoard(State* pState, BulletinBoard* pPrevious);
  // Destroys the bulletins newest first (an open element is reported and
  // nothing is destroyed).
  ~BulletinBoard() override;

  State* pState() const;
  Bulletin* pFirstBulletin() const { return static_cast<Bulletin*>(static_cast<SubState*>(pFirst())); }
  BulletinBoard* pNextBoard() const { return static_cast<BulletinBoard*>(static_cast<SubState*>(pNext())); }
  // Puts the bulletin first (newest) / last on the board.
  void AddBulletinFirst(Bulletin* pBulletin);
  void AddBulletinLast(Bulletin* pBulletin);
  // Unlinks the bulletin from the board (not destroyed).
  void RemoveBulletin(Bulletin* pBulletin);
  // Cancels every temporary bulletin: it and all its older versions are
  // unlinked and destroyed, which frees the object once.
  void CancelTemporaries();
  // Cancels this one temporary bulletin of the board.
  void CancelTemporary(Bulletin* pTemporary);
  virtual void Print() const;
};

// One version of the whole data.
class State : public SubState, public SuperState {
 public:
  // A state derived from pPredecessor (may be null); id must be positive.
  State(StateHandler* pHandler, StateId sId, const char* pcName, State* pPredecessor);
  // Destroys the boards newest first (an open board is reported and nothing
  // is destroyed).
  ~State() override;

  StateId sId() const { return _sId; }
  void IdSet(StateId sId) { _sId = sId; }
  const Strg& sName() const { return _strgName; }
  int iDir() const { return _iDir; }
  void DirSet(int iDir) { _iDir = iDir; }
  State* pPredecessor() const { return static_cast<State*>(_pPrevious); }
  StateHandler* pHandler() const;
  BulletinBoard* pNewestBoard() const { return static_cast<BulletinBoard*>(static_cast<SubState*>(pFirst())); }
  BulletinBoard* pOldestBoard() const { return static_cast<BulletinBoard*>(static_cast<SubState*>(pLast())); }
  BulletinBoard* pPredBoard() const { return _pPredBoard; }
  State* pNextState() const { return static_cast<State*>(static_cast<SubState*>(pNext())); }
  Bulletin* pMark() const { return _pMark; }
  void MarkSet(Bulletin* pMark) { _pMark = pMark; }

  // Opens a new newest board (the handler's EnterBB does the checks).
  BulletinBoard* OpenBoard();
  // Closes the state: images for the present change bulletins of the newest
  // board whose chains span boards; with bFlip the state and its
  // predecessors go to sleep; with bCancel deletions whose whole life lies
  // in the state are cancelled.
  void Close(int bCancel, int bFlip);
  // Flips the parity of every present bulletin of the state (puts it to
  // sleep).
  void FlipPresent();
  // The state can be reached from this one along the predecessors (itself
  // included).
  bool bDerivesFrom(const State* pState) const;
  // Number of predecessors.
  int iHeight() const;
  // Number of states derived directly from this one.
  uint32_t w4SuccessorCount() const { return _w4Successors; }

 private:
  friend class StateHandler;
  // The fields a switch of lines reads come first, close to the list head.
  StateId _sId;
  int _iDir = 1;
  // Distance from the first state ever made on this branch of the tree
  // (kept when older states are cut off, so differences stay exact), and a
  // jump to an older state on the line with its depth: predecessors far up
  // the line are found in logarithmic time.
  int32_t _iDepth = 0;
  // Scratch mark of the handler's walks (0 outside them).
  int _iMark = 0;
  uint32_t _w4Successors = 0;
  int32_t _iJumpDepth = 0;
  State* _pJump = nullptr;
  BulletinBoard* _pPredBoard;
  Bulletin* _pMark = nullptr;
  // The oldest state after a cut of the history holds the newest versions
  // of all objects that no later state changed on one board of its own, the
  // pile. The next cut hands the pile on to the next oldest state as it is,
  // instead of moving every version on it.
  BulletinBoard* _pPile = nullptr;
  Strg _strgName;
};

// The undo history: the states, newest first.
class StateHandler : public SuperState, public LogStateHandler {
 public:
  // A handler keeping iHeightLimit predecessors (0: no limit, no clearing).
  // Rollback makes it the active LogStateHandler.
  explicit StateHandler(int iHeightLimit);
  // Destroys the whole history (objects whose first version is still in it
  // are freed); with an open state it reports and destroys nothing. Stops
  // being the active LogStateHandler when it is.
  virtual ~StateHandler();

  // ---- called by Loggable
  void RecordCreation(Loggable* pObject) override;
  Bulletin* RecordChange(Bulletin* pBulletin) override;
  void RecordDeletion(Bulletin* pBulletin) override;
  // RecordDeletion with its result: the object's bulletin afterwards, null
  // when the object was freed (its whole life lay in the open state).
  Bulletin* RecordDeletionResult(Bulletin* pBulletin);
  // Forgets the object being destroyed when its current bulletin is a
  // change version on the open board whose older versions lie there too:
  // the versions are unlinked and destroyed, the object is not touched.
  bool bForgetDestroyed(Loggable* pObject, Bulletin* pBulletin) override;

  // ---- called by Rollback and UndoRedo
  StateId _EnterState(const char* pcName, State* pPredecessor);
  State* _LeaveState(int bFlip);
  // Opens a new board in the open state.
  BulletinBoard* EnterBB();
  // The step switch: closes the open state and enters the next one; ids of
  // states cut off by the height limit are appended to rDeletedIds (rCount
  // counts them).
  StateId NextState(ArrayI4& rDeletedIds, int& rCount, const char* pcName);
  // Enters a new state derived from the state with the id; -1 when it is
  // not found (no state is open then).
  StateId ChangeState(StateId sId, ArrayI4& rDeletedIds, int& rCount, const char* pcName);
  // Cuts the history down to the last closed state; 0 when nothing is cut.
  StateId Clear(ArrayI4& rDeletedIds, int& rCount);
  // Keeps pKeep and everything derived from it, discards the rest.
  void Prune(State* pKeep, ArrayI4& rDeletedIds, int& rCount);
  StateId DeleteState(State* pState);
  StateId DeleteStateById(StateId sId);

  void Mark();
  int bUnchangedSinceMark() const;

  void HeightLimitSet(int iLimit);
  int HeightLimitGet() const { return _iHeightLimit; }

  virtual void Print() const;

  // ---- queries
  StateId sTopId() const { return _sTopId; }
  State* pFirstState() const { return static_cast<State*>(static_cast<SubState*>(pFirst())); }
  // The open state, null when none is open.
  State* pOpenState() const { return _bOpen ? pFirstState() : nullptr; }
  StateId sOpenStateId() const;
  State* pStateById(StateId sId) const;
  uint32_t w4StateCount() const { return Size(); }

  // 0 idle, +1 while past history is discarded, -1 while other branches or
  // the whole history are discarded.
  static int eBranchActivity();
  static void BranchActivitySet(int eActivity);
  // Set while a bulletin is rebuilt in place: its destruction effects are
  // suppressed.
  static bool bInPlace();
  static void InPlaceSet(bool bInPlace);

  // The state whose line of versions is awake, null when none is.
  State* pAwakeLine() const { return _pLine; }
  // Makes the line of versions ending in pState the awake one (null: puts
  // the awake line to sleep); with bRestore the objects whose version
  // changes get their images back.
  void SwitchLine(State* pState, int bRestore);

 private:
  struct Index;
  // Unlinks and destroys the state under the activity.
  void DestroyState(State* pState, int eActivity);
  // The predecessor at the distance (0: the state itself), null when the
  // line is shorter.
  State* pAncestorAt(State* pState, int32_t iDistance) const;
  // The deletions recorded in pKeep become final, and the newest versions
  // its predecessors hold become its pile (its oldest board).
  void AcquireHistory(State* pKeep, std::vector<State*>& rPredecessors);

  int _iHeightLimit;
  StateId _sTopId = 0;
  Index* _pIndex;
  State* _pLine = nullptr;
  uint64_t _w8Epoch = 0;
  // Depth of the state the history was last cut down to: jumps to states
  // above it may name states that are gone.
  int32_t _iFloorDepth = 0;
};

// How many bytes of the object an undo image misses: 0 for an object of a
// class declared with the class macro; more for one whose class adds fields
// without it (those fields would not come back in undo). Taking an image of
// such an object is reported (once per class).
uint32_t BulletinImageShortfall(const Loggable* pObject);

// The pool that bulletins are allocated from: chunks of 100 blocks of the
// size of a Bulletin; a request of another size goes to the heap.
class BulletinPool {
 public:
  static constexpr uint32_t BLOCKS_PER_CHUNK = 100;
  static void* pAlloc(size_t nSize);
  static void Free(void* p, size_t nSize);
  // Diagnostics: chunks held and blocks handed out.
  static uint32_t w4ChunkCount();
  static uint32_t w4BlocksInUse();
};
