#include "kernel/syskernel/xobject/UndoState.h"

#include <cstddef>
#include <cstdio>
#include <new>

#include "kernel/syskernel/arithmetic/Array.h"
#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XError.h"
#include "platform/heap/HeapKeeper.h"

namespace {

constexpr const char* PC_HANDLER = "cpp\\kernel\\syskernel\\xobject\\src\\StateHandler";
constexpr const char* PC_STATE = "cpp\\kernel\\syskernel\\xobject\\src\\State";
constexpr const char* PC_BOARD = "cpp\\kernel\\syskernel\\xobject\\src\\BullBoard";
constexpr const char* PC_BULLETIN = "cpp\\kernel\\syskernel\\xobject\\src\\Bulletin";

int& rBranchActivity() {
  static int s_eActivity = 0;
  return s_eActivity;
}

bool& rInPlace() {
  static bool s_bInPlace = false;
  return s_bInPlace;
}

// Sets the branch activity for a scope and puts the previous one back, so
// that an object freed inside one discard, whose destructor deletes further
// logged objects, does not end the outer discard's activity.
class ActivityScope {
 public:
  explicit ActivityScope(int eActivity) : _eOld(rBranchActivity()) { rBranchActivity() = eActivity; }
  ~ActivityScope() { rBranchActivity() = _eOld; }
  ActivityScope(const ActivityScope&) = delete;
  ActivityScope& operator=(const ActivityScope&) = delete;

 private:
  int _eOld;
};

class InPlaceScope {
 public:
  InPlaceScope() : _bOld(rInPlace()) { rInPlace() = true; }
  ~InPlaceScope() { rInPlace() = _bOld; }
  InPlaceScope(const InPlaceScope&) = delete;
  InPlaceScope& operator=(const InPlaceScope&) = delete;

 private:
  bool _bOld;
};

bool bTerminating() { return eApplicRunState() >= CleaningUp; }

// Marks an object dead for the undo system before it is freed: no bulletin
// (its destructor then has nothing to report) and logging off (changes made
// by its destructor are not recorded).
struct LoggableDeath : Loggable {
  static void MarkDead(Loggable* pObject) {
    pObject->*(&LoggableDeath::_eLog) = LOG_UNDEFINED;
    pObject->*(&LoggableDeath::_pBulletin) = nullptr;
  }
};

void FreeObject(Loggable* pObject) {
  if (!pObject) return;
  LoggableDeath::MarkDead(pObject);
  delete pObject;
}

Bulletin* AsBulletin(Link* p) { return static_cast<Bulletin*>(static_cast<SubState*>(p)); }
State* AsState(Link* p) { return static_cast<State*>(static_cast<SubState*>(p)); }

}  // namespace

// ---------------------------------------------------------------- bulletin pool

namespace {

struct Chunk;

// Every block starts with the chunk it belongs to; the bulletin follows.
struct BlockHead {
  Chunk* pChunk;
  BlockHead* pNextFree;
};

constexpr size_t ALIGN = alignof(std::max_align_t);
constexpr size_t RoundUp(size_t n) { return (n + ALIGN - 1) / ALIGN * ALIGN; }
constexpr size_t HEAD_SIZE = RoundUp(sizeof(BlockHead));
constexpr size_t BLOCK_SIZE = HEAD_SIZE + RoundUp(sizeof(Bulletin));
constexpr size_t CHUNK_HEAD_SIZE = RoundUp(sizeof(void*) * 6);

struct Chunk {
  uint32_t w4HandedOut;
  BlockHead* pFree;
  Chunk* pNext;
  Chunk* pPrev;
  bool bOnList;
  unsigned char* pcBlocks() { return reinterpret_cast<unsigned char*>(this) + CHUNK_HEAD_SIZE; }
};
static_assert(sizeof(Chunk) <= CHUNK_HEAD_SIZE);

struct Pool {
  Chunk* pHead = nullptr;  // chunks with free blocks; the head is the current one
  uint32_t w4Chunks = 0;
  uint32_t w4InUse = 0;
};

Pool& rPool() {
  static Pool s_pool;
  return s_pool;
}

void ListUnlink(Pool& r, Chunk* c) {
  if (c->pPrev)
    c->pPrev->pNext = c->pNext;
  else
    r.pHead = c->pNext;
  if (c->pNext) c->pNext->pPrev = c->pPrev;
  c->pNext = c->pPrev = nullptr;
  c->bOnList = false;
}

void ListPushHead(Pool& r, Chunk* c) {
  c->pPrev = nullptr;
  c->pNext = r.pHead;
  if (r.pHead) r.pHead->pPrev = c;
  r.pHead = c;
  c->bOnList = true;
}

Chunk* pNewChunk() {
  void* pMem = MemMalloc(CHUNK_HEAD_SIZE + BLOCK_SIZE * BulletinPool::BLOCKS_PER_CHUNK);
  if (!pMem) return nullptr;
  Chunk* c = static_cast<Chunk*>(pMem);
  c->w4HandedOut = 0;
  c->pFree = nullptr;
  c->pNext = c->pPrev = nullptr;
  c->bOnList = false;
  for (uint32_t i = BulletinPool::BLOCKS_PER_CHUNK; i-- > 0;) {
    BlockHead* h = reinterpret_cast<BlockHead*>(c->pcBlocks() + i * BLOCK_SIZE);
    h->pChunk = c;
    h->pNextFree = c->pFree;
    c->pFree = h;
  }
  return c;
}

}  // namespace

void* BulletinPool::pAlloc(size_t nSize) {
  if (nSize != sizeof(Bulletin)) return MemMalloc(nSize);
  Pool& r = rPool();
  if (!r.pHead) {
    Chunk* c = pNewChunk();
    if (!c) return nullptr;
    ++r.w4Chunks;
    ListPushHead(r, c);
  }
  Chunk* c = r.pHead;
  BlockHead* h = c->pFree;
  c->pFree = h->pNextFree;
  h->pNextFree = nullptr;
  ++c->w4HandedOut;
  ++r.w4InUse;
  // A full chunk leaves the list; the next one becomes current.
  if (!c->pFree) ListUnlink(r, c);
  return reinterpret_cast<unsigned char*>(h) + HEAD_SIZE;
}

void BulletinPool::Free(void* p, size_t nSize) {
  if (!p) return;
  if (nSize != sizeof(Bulletin)) {
    MemFree(p);
    return;
  }
  Pool& r = rPool();
  BlockHead* h = reinterpret_cast<BlockHead*>(static_cast<unsigned char*>(p) - HEAD_SIZE);
  Chunk* c = h->pChunk;
  h->pNextFree = c->pFree;
  c->pFree = h;
  --c->w4HandedOut;
  --r.w4InUse;
  if (c->w4HandedOut == 0) {
    // All blocks free: the chunk goes back to the heap at once.
    if (c->bOnList) ListUnlink(r, c);
    MemFree(c);
    --r.w4Chunks;
  } else if (!c->bOnList) {
    ListPushHead(r, c);
  }
}

uint32_t BulletinPool::w4ChunkCount() { return rPool().w4Chunks; }
uint32_t BulletinPool::w4BlocksInUse() { return rPool().w4InUse; }

// ---------------------------------------------------------------- Bulletin

Bulletin::Bulletin(BulletinBoard* pBoard, Bulletin* pOlder, Loggable* pObject, int eKind)
    : SubState(pBoard, pOlder), _pObject(pObject), _eKind(eKind) {}

void* Bulletin::operator new(size_t nSize) {
  void* p = BulletinPool::pAlloc(nSize);
  if (!p) throw std::bad_alloc();
  return p;
}

void Bulletin::operator delete(void* p, size_t nSize) { BulletinPool::Free(p, nSize); }

Bulletin::~Bulletin() {
  if (rInPlace()) return;
  switch (rBranchActivity()) {
    case 1:
      // Past history discarded: a deletion becomes final.
      ImageFree();
      if (!bIsChange()) FreeObject(_pObject);
      break;
    case -1:
      // Another branch or the whole history discarded: the object goes with
      // its first version. The older version may be gone already (cancelled
      // with a deletion that became final): only its presence is asked.
      ImageFree();
      if (_pPrevious == nullptr) FreeObject(_pObject);
      break;
    default:
      XERROR(PC_BULLETIN, 412, ErrInternalInconsistent,
             ">>> Bulletin::~Bulletin: \tERROR - StateHandler::_eBranchActivity bad\n");
      break;
  }
}

BulletinBoard* Bulletin::pBoard() const { return static_cast<BulletinBoard*>(_pOwnerList); }

State* Bulletin::pState() const {
  BulletinBoard* pB = pBoard();
  return pB ? pB->pState() : nullptr;
}

bool Bulletin::bPresent() const {
  const State* pS = pState();
  return pS && _eKind == pS->iDir();
}

bool Bulletin::bOlderAllOnBoard(const BulletinBoard* pB) const {
  for (const Bulletin* p = pOlder(); p; p = p->pOlder())
    if (p->pBoard() != pB) return false;
  return true;
}

void Bulletin::ImageFree() {
  if (_w4Image) LogMem::Free(_w4Image);
  _w4Image = 0;
}

void Bulletin::ImageTake() {
  ImageFree();
  if (!_pObject) return;
  LogMemHandle h;
  _w4Image = _pObject->SaveImage(h).w4Value();
}

Bulletin* Bulletin::MakeNextBulletin(BulletinBoard* pB, int bChange, int bImage) {
  if (!bIsChange()) {
    // A deleted object has no next version: recording one would chain a
    // change behind a deletion, and the object would be freed by the
    // deletion while the newer version still names it.
    XERROR(PC_BULLETIN, 231, ErrInternalInconsistent, ">>> Bulletin::MakeNextBulletin: \tERROR - this is delete Bulletin\n");
    return this;
  }
  State* pS = pB->pState();
  const int iDir = pS->iDir();
  if (pBoard() == pB) {
    // Rebuilt in place: no new bulletin.
    {
      InPlaceScope inPlace;
      ImageFree();
      if (bImage && !bOlderAllOnBoard(pB) && !bTerminating()) ImageTake();
      _eKind = bChange ? iDir : BULLETIN_DELETE;
      _pObject->BulletinSet(this);
    }
    if (!bChange && bOlderAllOnBoard(pB)) {
      // The object's whole life lies on this board: it goes now.
      _eKind = BULLETIN_TEMPORARY;
      pB->CancelTemporary(this);
      return nullptr;
    }
    return this;
  }
  Bulletin* pN = new Bulletin(pB, this, _pObject, bChange ? iDir : BULLETIN_DELETE);
  pB->AddBulletinFirst(pN);
  const bool bComplete = pBoard() == pB && bOlderAllOnBoard(pB);
  if (!bTerminating() && !bComplete) {
    if (bChange && bImage) pN->ImageTake();
    // This version's image, taken lazily: the object still holds it.
    if (_w4Image == 0 && bOlderAllOnBoard(pBoard())) ImageTake();
  }
  _pObject->BulletinSet(pN);
  return pN;
}

void Bulletin::WakeUp(int bRestore) {
  if (!bIsChange()) {
    XERROR(PC_BULLETIN, 297, ErrInternalInconsistent, ">>> Bulletin::WakeUp: \tERROR - this is not a change Bulletin\n");
    return;
  }
  if (bRestore && _w4Image) _pObject->RestoreImage(LogMemHandle::FromValue(_w4Image));
  _pObject->BulletinSet(this);
  _eKind = pState()->iDir();
}

// ---------------------------------------------------------------- BulletinBoard

BulletinBoard::BulletinBoard(State* pS, BulletinBoard* pPrevious) : SubState(pS, pPrevious) {}

BulletinBoard::~BulletinBoard() {
  if (_bOpen) {
    XERROR(PC_BOARD, 88, ErrInternalInconsistent, ">>> BulletinBoard::~BulletinBoard: there is an open Bulletin\n");
    return;
  }
  while (Link* p = pFirst()) {
    Bulletin* pB = AsBulletin(p);
    RemoveBulletin(pB);
    delete pB;
  }
}

State* BulletinBoard::pState() const { return static_cast<State*>(_pOwnerList); }

void BulletinBoard::AddBulletinFirst(Bulletin* pB) {
  pB->OwnerListSet(this);
  AddFirst(pB);
}

void BulletinBoard::AddBulletinLast(Bulletin* pB) {
  pB->OwnerListSet(this);
  Add(pB);
}

void BulletinBoard::RemoveBulletin(Bulletin* pB) {
  // A mark on a bulletin that goes moves to the bulletin recorded before it,
  // so that a later bulletin at the same address is not taken for it.
  State* pS = pState();
  if (pS && pS->pMark() == pB) pS->MarkSet(pB->pNextOnBoard());
  Remove(pB);
}

void BulletinBoard::CancelTemporary(Bulletin* pT) {
  ActivityScope activity(1);
  Bulletin* pOlder = pT->pOlder();
  pT->pBoard()->RemoveBulletin(pT);
  delete pT;  // frees the object
  while (pOlder) {
    Bulletin* pNext = pOlder->pOlder();
    if (!pOlder->bIsChange()) {
      // The object is gone already; freeing it again must not happen.
      XERROR(PC_BOARD, 151, ErrInternalIllegal, ">>> BulletinBoard::CancelTemporaries: \tERROR - internal assumption violated\n");
      pOlder->KindSet(1);
    }
    pOlder->pBoard()->RemoveBulletin(pOlder);
    delete pOlder;
    pOlder = pNext;
  }
}

void BulletinBoard::CancelTemporaries() {
  // Each cancel may free objects whose destructors record further changes,
  // so the scan starts again from the newest bulletin after each one.
  for (;;) {
    Bulletin* pT = nullptr;
    for (Bulletin* p = pFirstBulletin(); p; p = p->pNextOnBoard())
      if (p->eKind() == BULLETIN_TEMPORARY) {
        pT = p;
        break;
      }
    if (!pT) return;
    CancelTemporary(pT);
  }
}

void BulletinBoard::Print() const { DebugPrintf("# BulletinBoard"); }

// ---------------------------------------------------------------- State

State::State(StateHandler* pHandler, StateId sId, const char* pcName, State* pPredecessor)
    : SubState(pHandler, pPredecessor),
      _sId(sId),
      _strgName(pcName ? pcName : ""),
      _pPredBoard(pPredecessor ? pPredecessor->pNewestBoard() : nullptr) {
  if (sId <= 0) XERROR(PC_STATE, 61, ErrInternalPreCondition, ">>> State::State: \tERROR - sTopId <= 0\n");
}

State::~State() {
  if (_bOpen) {
    XERROR(PC_STATE, 79, ErrInternalInconsistent, ">>> State::~State: \tERROR - there is an open BulletinBoard\n");
    return;
  }
  while (Link* p = pFirst()) {
    BulletinBoard* pB = static_cast<BulletinBoard*>(static_cast<SubState*>(p));
    Remove(pB);
    delete pB;
  }
}

StateHandler* State::pHandler() const { return static_cast<StateHandler*>(_pOwnerList); }

BulletinBoard* State::OpenBoard() {
  BulletinBoard* pB = new BulletinBoard(this, pNewestBoard() ? pNewestBoard() : _pPredBoard);
  AddFirst(pB);
  _bOpen = 1;
  return pB;
}

void State::FlipPresent() {
  for (BulletinBoard* pB = pNewestBoard(); pB; pB = pB->pNextBoard())
    for (Bulletin* p = pB->pFirstBulletin(); p; p = p->pNextOnBoard())
      if (p->eKind() == _iDir) p->KindSet(-p->eKind());
}

void State::Close(int bCancel, int bFlip) {
  BulletinBoard* pNewest = pNewestBoard();
  if (pNewest) {
    for (Bulletin* p = pNewest->pFirstBulletin(); p;) {
      Bulletin* pNext = p->pNextOnBoard();
      if (p->bIsChange() && p->bPresent()) p->MakeNextBulletin(pNewest, 1, 1);
      p = pNext;
    }
    pNewest->OpenSet(0);
  }
  _bOpen = 0;
  if (bFlip)
    for (State* pS = this; pS; pS = pS->pPredecessor()) pS->FlipPresent();
  if (bCancel) {
    for (BulletinBoard* pB = pNewestBoard(); pB; pB = pB->pNextBoard())
      for (Bulletin* p = pB->pFirstBulletin(); p; p = p->pNextOnBoard()) {
        if (p->eKind() != BULLETIN_DELETE) continue;
        bool bAllHere = true;
        for (Bulletin* pO = p->pOlder(); pO && bAllHere; pO = pO->pOlder()) bAllHere = pO->pState() == this;
        if (bAllHere) p->KindSet(BULLETIN_TEMPORARY);
      }
    for (BulletinBoard* pB = pNewestBoard(); pB; pB = pB->pNextBoard()) pB->CancelTemporaries();
  }
}

void State::WakeLine(int bRestore) {
  for (State* pS = this; pS; pS = pS->pPredecessor()) pS->_iDir = -pS->_iDir;
  for (State* pS = this; pS; pS = pS->pPredecessor()) {
    const int b = pS->_iDir;
    for (BulletinBoard* pB = pS->pNewestBoard(); pB; pB = pB->pNextBoard())
      for (Bulletin* pQ = pB->pFirstBulletin(); pQ; pQ = pQ->pNextOnBoard()) {
        if (pQ->eKind() == -b) continue;
        // Only the newest version on the line wakes; the older ones sleep.
        for (Bulletin* pO = pQ->pOlder(); pO; pO = pO->pOlder())
          if (pO->bIsChange()) pO->KindSet(-pO->pState()->iDir());
        if (pQ->eKind() == b) pQ->WakeUp(bRestore);
      }
  }
}

void State::_FlagPredecessors() {
  WakeLine(0);
  // The deletions recorded here become final.
  for (BulletinBoard* pB = pNewestBoard(); pB; pB = pB->pNextBoard())
    for (Bulletin* p = pB->pFirstBulletin(); p; p = p->pNextOnBoard())
      if (p->eKind() == BULLETIN_DELETE || p->eKind() == BULLETIN_TEMPORARY) p->KindSet(BULLETIN_TEMPORARY);
  for (BulletinBoard* pB = pNewestBoard(); pB; pB = pB->pNextBoard()) pB->CancelTemporaries();
  _AcquirePresentBulletins();
  for (State* pS = pPredecessor(); pS; pS = pS->pPredecessor()) {
    if (pS->_sId <= 0)
      XERROR(PC_STATE, 342, ErrInternalInconsistent, ">>> State::_FlagPredecessors: \tERROR - Id <= 0 encountered\n");
    else
      pS->_sId = -pS->_sId;
  }
}

void State::_AcquirePresentBulletins() {
  BulletinBoard* pOldest = pOldestBoard();
  if (!pOldest) {
    XERROR(PC_STATE, 371, ErrInternalIllegal, ">>> State::_AcquirePresentBulletins: \tERROR - no BulletinBoard\n");
    return;
  }
  // The newest versions still held by the predecessors become this state's.
  for (State* pS = pPredecessor(); pS; pS = pS->pPredecessor())
    for (BulletinBoard* pB = pS->pNewestBoard(); pB; pB = pB->pNextBoard())
      for (Bulletin* p = pB->pFirstBulletin(); p;) {
        Bulletin* pNext = p->pNextOnBoard();
        if (p->bPresent()) {
          pB->RemoveBulletin(p);
          pOldest->AddBulletinLast(p);
          p->KindSet(_iDir);
        }
        p = pNext;
      }
  FlipPresent();
  // Older versions on other boards go with the predecessors.
  for (BulletinBoard* pB = pNewestBoard(); pB; pB = pB->pNextBoard())
    for (Bulletin* p = pB->pFirstBulletin(); p; p = p->pNextOnBoard()) {
      Bulletin* pLast = p;
      Bulletin* pO = p->pOlder();
      while (pO && pO->pBoard() == pB) {
        pLast = pO;
        pO = pO->pOlder();
      }
      if (pO) pLast->PreviousSet(nullptr);
    }
}

bool State::bDerivesFrom(const State* pState) const {
  for (const State* pS = this; pS; pS = pS->pPredecessor())
    if (pS == pState) return true;
  return false;
}

int State::iHeight() const {
  int n = 0;
  for (const State* pS = pPredecessor(); pS; pS = pS->pPredecessor()) ++n;
  return n;
}

// ---------------------------------------------------------------- StateHandler

int StateHandler::eBranchActivity() { return rBranchActivity(); }
void StateHandler::BranchActivitySet(int eActivity) { rBranchActivity() = eActivity; }
bool StateHandler::bInPlace() { return rInPlace(); }
void StateHandler::InPlaceSet(bool bInPlace) { rInPlace() = bInPlace; }

StateHandler::StateHandler(int iHeightLimit) : _iHeightLimit(iHeightLimit) {}

StateHandler::~StateHandler() {
  if (pLogStateHandler() == this) LogStateHandlerSet(nullptr);
  if (_bOpen) {
    XERROR(PC_HANDLER, 74, ErrInternalInconsistent, ">>> StateHandler::~StateHandler: \tERROR - there is an open State\n");
    return;
  }
  ActivityScope activity(-1);
  while (Link* p = pFirst()) {
    State* pS = AsState(p);
    Remove(pS);
    delete pS;
  }
}

void StateHandler::RecordCreation(Loggable* pObject) {
  if (!_bOpen) return;
  if (!pObject) {
    XERROR(PC_BULLETIN, 58, ErrInternalInconsistent, ">>> Bulletin::Bulletin: \tERROR - pNewActive == NULL\n");
    return;
  }
  State* pS = pFirstState();
  BulletinBoard* pB = pS->pNewestBoard();
  if (!pB) return;
  Bulletin* pN = new Bulletin(pB, nullptr, pObject, pS->iDir());
  pB->AddBulletinFirst(pN);
  pObject->BulletinSet(pN);
}

Bulletin* StateHandler::RecordChange(Bulletin* pBulletin) {
  // Without an open state nothing is recorded; the bulletin is not touched
  // (it may belong to a history being discarded).
  if (!_bOpen) return pBulletin;
  if (!pBulletin) {
    XERROR(PC_HANDLER, 247, ErrInternalInconsistent,
           ">>> StateHandler::RecordChange: \tERROR - backup called for element not created with logging or Rollback "
           "enabled\n");
    return pBulletin;
  }
  BulletinBoard* pB = pFirstState()->pNewestBoard();
  if (!pB) return pBulletin;
  return pBulletin->MakeNextBulletin(pB, 1, 0);
}

void StateHandler::RecordDeletion(Bulletin* pBulletin) { RecordDeletionResult(pBulletin); }

Bulletin* StateHandler::RecordDeletionResult(Bulletin* pBulletin) {
  if (!_bOpen) return pBulletin;
  if (!pBulletin) {
    XERROR(PC_HANDLER, 281, ErrInternalInconsistent,
           ">>> StateHandler::RecordDeletion: \tERROR - backup called for element not created with logging or Rollback "
           "enabled\n");
    return pBulletin;
  }
  BulletinBoard* pB = pFirstState()->pNewestBoard();
  if (!pB) return pBulletin;
  Bulletin* pN = pBulletin->MakeNextBulletin(pB, 0, 0);
  if (pN && pN != pBulletin && pN->eKind() == BULLETIN_DELETE && pN->bOlderAllOnBoard(pB)) {
    pN->KindSet(BULLETIN_TEMPORARY);
    pB->CancelTemporary(pN);
    return nullptr;
  }
  return pN;
}

StateId StateHandler::_EnterState(const char* pcName, State* pPredecessor) {
  if (_bOpen) {
    XERROR(PC_HANDLER, 133, ErrInternalInconsistent, ">>> StateHandler::_EnterState: \tERROR - Statehandler is open\n");
    return sOpenStateId();
  }
  State* pS = new State(this, ++_sTopId, pcName, pPredecessor);
  AddFirst(pS);
  _bOpen = 1;
  EnterBB();
  return pS->sId();
}

BulletinBoard* StateHandler::EnterBB() {
  State* pS = pOpenState();
  if (!pS) return nullptr;
  if (pS->bOpen() && pS->pNewestBoard()) {
    XERROR(PC_HANDLER, 171, ErrInternalInconsistent,
           ">>> StateHandler::EnterBB: \tERROR - open or suspended BulletinBoard exists\n");
    return nullptr;
  }
  return pS->OpenBoard();
}

State* StateHandler::_LeaveState(int bFlip) {
  if (!_bOpen) {
    XERROR(PC_HANDLER, 152, ErrInternalInconsistent, ">>> StateId StateHandler::_LeaveState: \tERROR - there is no open State\n");
    return nullptr;
  }
  State* pS = pFirstState();
  pS->Close(1, bFlip);
  _bOpen = 0;
  return pS;
}

StateId StateHandler::NextState(ArrayI4& rDeletedIds, int& rCount, const char* pcName) {
  State* pOpen = pOpenState();
  // A limit below 1 names no predecessor: nothing is cut.
  if (pOpen && _iHeightLimit > 0) {
    State* pP = pOpen;
    for (int i = 0; i < _iHeightLimit && pP; ++i) pP = pP->pPredecessor();
    if (pP && pP->pPredecessor()) {
      State* pClosed = _LeaveState(1);
      Prune(pP, rDeletedIds, rCount);
      pClosed->WakeLine(0);
      return _EnterState(pcName, pClosed);
    }
  }
  State* pClosed = nullptr;
  if (pOpen) {
    pOpen->Close(1, 0);
    _bOpen = 0;
    pClosed = pOpen;
  } else {
    XERROR(PC_HANDLER, 152, ErrInternalInconsistent, ">>> StateId StateHandler::_LeaveState: \tERROR - there is no open State\n");
  }
  return _EnterState(pcName, pClosed);
}

StateId StateHandler::ChangeState(StateId sId, ArrayI4& rDeletedIds, int& rCount, const char* pcName) {
  const StateId sOpen = sOpenStateId();
  if (pOpenState() && sId == sOpen) return sOpen;
  if (sId < 0 || sId > _sTopId) return sOpen;
  // The target is looked up before anything changes: a missing state leaves
  // the open state open, so that later changes are still recorded.
  State* pX = pStateById(sId);
  if (!pX) {
    XERROR(PC_HANDLER, 311, ErrInternalInconsistent, ">>> StateHandler::ChangeState: \tERROR - State with given Id not found\n");
    return -1;
  }
  if (_bOpen) _LeaveState(1);
  if (_iHeightLimit > 0) {
    State* pP = pX;
    for (int i = 0; i < _iHeightLimit && pP; ++i) pP = pP->pPredecessor();
    if (pP && pP->pPredecessor()) Prune(pP, rDeletedIds, rCount);
  }
  pX->WakeLine(1);
  return _EnterState(pcName, pX);
}

StateId StateHandler::Clear(ArrayI4& rDeletedIds, int& rCount) {
  if (_iHeightLimit == 0) return 0;
  State* pOpen = pOpenState();
  if (!pOpen || !pOpen->pPredecessor()) return 0;
  State* pP = pOpen->pPredecessor();
  _LeaveState(1);
  Prune(pP, rDeletedIds, rCount);
  pP->WakeLine(0);
  return _EnterState("", pP);
}

void StateHandler::Prune(State* pKeep, ArrayI4& rDeletedIds, int& rCount) {
  rCount = 0;
  pKeep->_FlagPredecessors();
  {
    // Other branches: states from which the kept state cannot be reached.
    ActivityScope activity(-1);
    for (State* pS = pFirstState(); pS;) {
      State* pNext = pS->pNextState();
      if (pS->sId() >= 0 && !pS->bDerivesFrom(pKeep)) DestroyState(pS, -1);
      pS = pNext;
    }
  }
  {
    // The kept state's former predecessors.
    ActivityScope activity(1);
    for (State* pS = pFirstState(); pS;) {
      State* pNext = pS->pNextState();
      if (pS->sId() < 0) {
        const StateId sId = -pS->sId();
        DestroyState(pS, 1);
        rDeletedIds.AtPutGrow(static_cast<uint32_t>(rCount), sId);
        ++rCount;
      }
      pS = pNext;
    }
  }
  pKeep->PreviousSet(nullptr);
}

void StateHandler::DestroyState(State* pS, int eActivity) {
  ActivityScope activity(eActivity);
  Remove(pS);
  delete pS;
}

StateId StateHandler::DeleteState(State* pS) {
  if (!pS) {
    XERROR(PC_HANDLER, 372, ErrInternalInconsistent, ">>> StateHandler::DeleteState: \tERROR - State with given Id not found\n");
    return 0;
  }
  const StateId sId = pS->sId();
  if (pS == pOpenState()) {
    // The open state goes with its board: no element of it stays open.
    pS->OpenSet(0);
    _bOpen = 0;
    DestroyState(pS, 1);
    return sId;
  }
  for (State* p = pFirstState(); p; p = p->pNextState())
    if (p->pPredecessor() == pS) {
      XERROR(PC_HANDLER, 381, ErrInternalInconsistent, ">>> StateHandler::DeleteState: \tERROR - State has a successor\n");
      return 0;
    }
  DestroyState(pS, -1);
  return sId;
}

StateId StateHandler::DeleteStateById(StateId sId) {
  State* pS = pStateById(sId);
  if (!pS) {
    XERROR(PC_HANDLER, 399, ErrInternalInconsistent, ">>> StateHandler::DeleteState: \tERROR - State with given Id not found\n");
    return 0;
  }
  return DeleteState(pS);
}

void StateHandler::Mark() {
  State* pS = pOpenState();
  if (!pS) return;
  BulletinBoard* pB = pS->pNewestBoard();
  pS->MarkSet(pB ? pB->pFirstBulletin() : nullptr);
}

int StateHandler::bUnchangedSinceMark() const {
  State* pS = pOpenState();
  if (!pS) return 1;
  BulletinBoard* pB = pS->pNewestBoard();
  return pS->pMark() == (pB ? pB->pFirstBulletin() : nullptr) ? 1 : 0;
}

void StateHandler::HeightLimitSet(int iLimit) {
  // A handler made without limit stays without limit.
  if (_iHeightLimit < 1) return;
  _iHeightLimit = iLimit;
}

StateId StateHandler::sOpenStateId() const {
  State* pS = pOpenState();
  return pS ? pS->sId() : 0;
}

State* StateHandler::pStateById(StateId sId) const {
  if (sId <= 0) return nullptr;
  for (State* pS = pFirstState(); pS; pS = pS->pNextState())
    if (pS->sId() == sId) return pS;
  return nullptr;
}

void StateHandler::Print() const {
  DebugPrintf("# StateId");
  DebugPrintf("_sTopId = %d", static_cast<int>(_sTopId));
}
