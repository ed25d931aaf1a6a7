#include "kernel/syskernel/xobject/UndoState.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <typeinfo>
#include <vector>

#include "kernel/syskernel/arithmetic/Array.h"
#include "kernel/syskernel/system/Applic.h"
#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XClass.h"
#include "kernel/syskernel/xobject/XObject.h"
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
    : SubState(pBoard, pOlder), _pObject(pObject), _pStateOfBoard(pBoard ? pBoard->pState() : nullptr), _eKind(eKind) {}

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
  if (_pStateOfBoard) return _pStateOfBoard;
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

namespace {

// An object's image has the size of the nearest class declared with the
// class macro. A class derived from it without the macro that adds fields
// of its own would lose them in every undo: its complete object reaches
// beyond the image. The virtual bases Loggable and IVexelCOMWrapped lie
// behind a class's own fields, so where they end tells how far the object
// reaches. Reported once per class; 0 when the image covers the object.
uint32_t w4ImageShortfall(const Loggable* pObject) {
  const XObject* pX = dynamic_cast<const XObject*>(pObject);
  if (!pX) return 0;
  const char* pcStart = static_cast<const char*>(dynamic_cast<const void*>(pX));
  const char* pcLog = reinterpret_cast<const char*>(static_cast<const Loggable*>(pX));
  const char* pcCom = reinterpret_cast<const char*>(static_cast<const IVexelCOMWrapped*>(pX));
  size_t nEnd = static_cast<size_t>(pcLog - pcStart) + sizeof(Loggable);
  const size_t nComEnd = static_cast<size_t>(pcCom - pcStart) + sizeof(IVexelCOMWrapped);
  if (nComEnd > nEnd) nEnd = nComEnd;
  const uint32_t w4Image = pX->w4ImageSize();
  return nEnd > w4Image ? static_cast<uint32_t>(nEnd - w4Image) : 0;
}

void ImageCoverageCheck(const Loggable* pObject) {
  const uint32_t w4Missing = w4ImageShortfall(pObject);
  if (w4Missing == 0) return;
  static std::vector<const std::type_info*> s_vReported;
  const std::type_info& rType = typeid(*pObject);
  for (const std::type_info* p : s_vReported)
    if (*p == rType) return;
  s_vReported.push_back(&rType);
  const XObject* pX = dynamic_cast<const XObject*>(pObject);
  const XClass* pCls = pX ? pX->pClassOf() : nullptr;
  char ac[320];
  std::snprintf(ac, sizeof ac,
                ">>> Bulletin::ImageTake: \tERROR - logged object of a class without its own class object (derived "
                "from %s, C++ type %s): its image misses %u bytes\n",
                pCls && pCls->pcName() ? pCls->pcName() : "?", rType.name(), static_cast<unsigned>(w4Missing));
  XERROR(PC_BULLETIN, 268, ErrInternalInconsistent, ac);
}

}  // namespace

uint32_t BulletinImageShortfall(const Loggable* pObject) { return w4ImageShortfall(pObject); }

void Bulletin::ImageTake() {
  ImageFree();
  if (!_pObject) return;
  ImageCoverageCheck(_pObject);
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
  // The new version is the newest on the awake line: this one sleeps.
  Sleep();
  _pObject->BulletinSet(pN);
  return pN;
}

void Bulletin::Sleep() {
  if (!bIsChange()) return;
  const State* pS = pState();
  if (pS) _eKind = -pS->iDir();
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
  pB->_pStateOfBoard = pState();
  AddFirst(pB);
}

void BulletinBoard::AddBulletinLast(Bulletin* pB) {
  pB->OwnerListSet(this);
  pB->_pStateOfBoard = pState();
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
      _pPredBoard(pPredecessor ? pPredecessor->pNewestBoard() : nullptr),
      _strgName(pcName ? pcName : "") {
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

// The states by id, and lists the walks reuse. Ids are given in ascending
// order and the oldest states are the ones cut off, so the states sit in a
// vector at id - base; a prefix of gone states is dropped once it makes up
// half of the vector.
struct StateHandler::Index {
  StateId sBase = 1;
  std::vector<State*> vById;
  size_t nLeadingGone = 0;

  State* pAt(StateId sId) const {
    if (sId < sBase) return nullptr;
    const size_t i = static_cast<size_t>(sId - sBase);
    return i < vById.size() ? vById[i] : nullptr;
  }
  void Put(StateId sId, State* pS) {
    if (sId < sBase) return;
    const size_t i = static_cast<size_t>(sId - sBase);
    if (i >= vById.size()) vById.resize(i + 1, nullptr);
    vById[i] = pS;
  }
  void Forget(StateId sId, const State* pS) {
    if (sId < sBase) return;
    const size_t i = static_cast<size_t>(sId - sBase);
    if (i >= vById.size() || vById[i] != pS) return;
    vById[i] = nullptr;
    while (nLeadingGone < vById.size() && !vById[nLeadingGone]) ++nLeadingGone;
    if (nLeadingGone > 64 && nLeadingGone * 2 > vById.size()) {
      vById.erase(vById.begin(), vById.begin() + static_cast<std::ptrdiff_t>(nLeadingGone));
      sBase += static_cast<StateId>(nLeadingGone);
      nLeadingGone = 0;
    }
  }

  std::vector<State*> vLeaving;
  std::vector<State*> vJoining;
  std::vector<State*> vPredecessors;
  std::vector<Bulletin*> vSuperseded;
};

namespace {
// Marks of the states during a walk.
constexpr int MARK_LEAVING = 1;
constexpr int MARK_JOINING = 2;
constexpr int MARK_KEPT = 3;
}  // namespace

StateHandler::StateHandler(int iHeightLimit) : _iHeightLimit(iHeightLimit), _pIndex(new Index) {}

StateHandler::~StateHandler() {
  if (pLogStateHandler() == this) LogStateHandlerSet(nullptr);
  if (_bOpen) {
    XERROR(PC_HANDLER, 74, ErrInternalInconsistent, ">>> StateHandler::~StateHandler: \tERROR - there is an open State\n");
    // The states remain (and with them the index that names them).
    return;
  }
  {
    ActivityScope activity(-1);
    while (Link* p = pFirst()) {
      State* pS = AsState(p);
      Remove(pS);
      delete pS;
    }
  }
  delete _pIndex;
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

bool StateHandler::bForgetDestroyed(Loggable* pObject, Bulletin* pBulletin) {
  if (!_bOpen || !pObject || !pBulletin) return false;
  BulletinBoard* pB = pFirstState()->pNewestBoard();
  if (!pB) return false;
  // The bulletin is looked for on the open board before it is read: the
  // pointer of an object deleted without Erase may name a version that is
  // gone. A failed constructor's own version is among the newest.
  Bulletin* pFound = nullptr;
  for (Bulletin* p = pB->pFirstBulletin(); p && !pFound; p = p->pNextOnBoard())
    if (p == pBulletin && p->pObject() == pObject) pFound = p;
  if (!pFound || !pFound->bIsChange() || !pFound->bOlderAllOnBoard(pB)) return false;
  // Destroyed as in a rebuild in place: the bulletins do not free the
  // object, which is being destroyed already.
  InPlaceScope inPlace;
  for (Bulletin* p = pFound; p;) {
    Bulletin* pOlder = p->pOlder();
    p->ImageFree();
    pB->RemoveBulletin(p);
    delete p;
    p = pOlder;
  }
  pObject->BulletinSet(nullptr);
  return true;
}

StateId StateHandler::_EnterState(const char* pcName, State* pPredecessor) {
  if (_bOpen) {
    XERROR(PC_HANDLER, 133, ErrInternalInconsistent, ">>> StateHandler::_EnterState: \tERROR - Statehandler is open\n");
    return sOpenStateId();
  }
  // The new state continues the awake line.
  if (pPredecessor != _pLine) SwitchLine(pPredecessor, 0);
  State* pS = new State(this, ++_sTopId, pcName, pPredecessor);
  if (pPredecessor) {
    ++pPredecessor->_w4Successors;
    pS->_iDepth = pPredecessor->_iDepth + 1;
    // Skew-binary jumps: a jump spans the predecessor's jump and the jump
    // behind it when those two spans are equal, else one step. Only a
    // height limit asks for far predecessors; without one (which stays
    // without one) a jump is one step and costs no look at older states.
    State* pJ = _iHeightLimit > 0 ? pPredecessor->_pJump : nullptr;
    if (pJ && pPredecessor->_iJumpDepth >= _iFloorDepth && pJ->_pJump && pJ->_iJumpDepth >= _iFloorDepth &&
        pPredecessor->_iDepth - pPredecessor->_iJumpDepth == pPredecessor->_iJumpDepth - pJ->_iJumpDepth) {
      pS->_pJump = pJ->_pJump;
      pS->_iJumpDepth = pJ->_iJumpDepth;
    } else {
      pS->_pJump = pPredecessor;
      pS->_iJumpDepth = pPredecessor->_iDepth;
    }
  }
  _pIndex->Put(pS->sId(), pS);
  AddFirst(pS);
  _pLine = pS;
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
  // With the flip the whole line sleeps.
  if (bFlip) _pLine = nullptr;
  return pS;
}

State* StateHandler::pAncestorAt(State* pState, int32_t iDistance) const {
  if (!pState || iDistance < 0) return nullptr;
  const int32_t iDepth = pState->_iDepth - iDistance;
  State* p = pState;
  while (p && p->_iDepth > iDepth) {
    // A jump above the depth the history was cut down to may name a state
    // that is gone: only the predecessor step is taken there.
    if (p->_pJump && p->_iJumpDepth >= iDepth && p->_iJumpDepth >= _iFloorDepth)
      p = p->_pJump;
    else
      p = p->pPredecessor();
  }
  return (p && p->_iDepth == iDepth) ? p : nullptr;
}

void StateHandler::SwitchLine(State* pX, int bRestore) {
  State* pFrom = _pLine;
  if (pFrom == pX) return;
  Index& ix = *_pIndex;
  std::vector<State*>& vLeave = ix.vLeaving;
  std::vector<State*>& vJoin = ix.vJoining;
  vLeave.clear();
  vJoin.clear();
  // The states in which the two lines differ: from each end up to the
  // newest state they share.
  State* pA = pFrom;
  State* pB = pX;
  while (pA != pB) {
    if (pA && (!pB || pA->_iDepth >= pB->_iDepth)) {
      vLeave.push_back(pA);
      pA = pA->pPredecessor();
    } else {
      vJoin.push_back(pB);
      pB = pB->pPredecessor();
    }
  }
  for (State* p : vLeave) p->_iMark = MARK_LEAVING;
  for (State* p : vJoin) p->_iMark = MARK_JOINING;
  const uint64_t w8Epoch = ++_w8Epoch;

  // The new line's own states, the target first: the newest version of each
  // object wakes, its older versions sleep (down to the newest one on the
  // shared part, which was awake before).
  for (State* pS : vJoin)
    for (BulletinBoard* pB2 = pS->pNewestBoard(); pB2; pB2 = pB2->pNextBoard())
      for (Bulletin* pQ = pB2->pFirstBulletin(); pQ; pQ = pQ->pNextOnBoard()) {
        if (pQ->_w8Stamp == w8Epoch) continue;
        pQ->_w8Stamp = w8Epoch;
        for (Bulletin* pO = pQ->pOlder(); pO; pO = pO->pOlder()) {
          pO->_w8Stamp = w8Epoch;
          pO->Sleep();
          const State* pOS = pO->pState();
          if (!pOS || pOS->_iMark != MARK_JOINING) break;
        }
        if (pQ->bIsChange()) pQ->WakeUp(bRestore);
      }

  // The old line's own states: their versions sleep; an object whose newest
  // version lay there wakes its newest version on the shared part, unless
  // the new line has a newer one.
  for (State* pS : vLeave)
    for (BulletinBoard* pB2 = pS->pNewestBoard(); pB2; pB2 = pB2->pNextBoard())
      for (Bulletin* pQ = pB2->pFirstBulletin(); pQ; pQ = pQ->pNextOnBoard()) {
        const bool bNewest = pQ->bIsChange() ? pQ->bPresent() : pQ->eKind() == BULLETIN_DELETE;
        pQ->Sleep();
        if (!bNewest) continue;
        Bulletin* pO = pQ->pOlder();
        while (pO && pO->pState() && pO->pState()->_iMark == MARK_LEAVING) pO = pO->pOlder();
        if (!pO || pO->_w8Stamp == w8Epoch) continue;
        pO->_w8Stamp = w8Epoch;
        if (pO->bIsChange()) pO->WakeUp(bRestore);
      }

  for (State* p : vLeave) p->_iMark = 0;
  for (State* p : vJoin) p->_iMark = 0;
  _pLine = pX;
}

StateId StateHandler::NextState(ArrayI4& rDeletedIds, int& rCount, const char* pcName) {
  State* pOpen = pOpenState();
  // A limit below 1 names no predecessor: nothing is cut.
  if (pOpen && _iHeightLimit > 0) {
    State* pP = pAncestorAt(pOpen, _iHeightLimit);
    if (pP && pP->pPredecessor()) {
      pOpen->Close(1, 0);
      _bOpen = 0;
      Prune(pP, rDeletedIds, rCount);
      return _EnterState(pcName, pOpen);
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
  if (_bOpen) {
    pFirstState()->Close(1, 0);
    _bOpen = 0;
  }
  // The target's line wakes first: the history cut below keeps the target's
  // line and needs to know which versions are its newest.
  SwitchLine(pX, 1);
  if (_iHeightLimit > 0) {
    State* pP = pAncestorAt(pX, _iHeightLimit);
    if (pP && pP->pPredecessor()) Prune(pP, rDeletedIds, rCount);
  }
  return _EnterState(pcName, pX);
}

StateId StateHandler::Clear(ArrayI4& rDeletedIds, int& rCount) {
  if (_iHeightLimit == 0) return 0;
  State* pOpen = pOpenState();
  if (!pOpen || !pOpen->pPredecessor()) return 0;
  State* pP = pOpen->pPredecessor();
  pOpen->Close(1, 0);
  _bOpen = 0;
  SwitchLine(pP, 0);
  Prune(pP, rDeletedIds, rCount);
  return _EnterState("", pP);
}

void StateHandler::AcquireHistory(State* pKeep, std::vector<State*>& rPreds) {
  // The deletions recorded in the kept state become final.
  for (BulletinBoard* pB = pKeep->pNewestBoard(); pB; pB = pB->pNextBoard())
    for (Bulletin* p = pB->pFirstBulletin(); p; p = p->pNextOnBoard())
      if (p->eKind() == BULLETIN_DELETE || p->eKind() == BULLETIN_TEMPORARY) p->KindSet(BULLETIN_TEMPORARY);
  for (BulletinBoard* pB = pKeep->pNewestBoard(); pB; pB = pB->pNextBoard()) pB->CancelTemporaries();

  if (!pKeep->pOldestBoard()) {
    XERROR(PC_STATE, 371, ErrInternalIllegal, ">>> State::_AcquirePresentBulletins: \tERROR - no BulletinBoard\n");
    return;
  }
  // The oldest predecessor hands on its pile whole when it has one; the
  // versions on it that a newer state supersedes are collected on the way.
  State* pRoot = rPreds.empty() ? nullptr : rPreds.back();
  BulletinBoard* pPile = pRoot ? pRoot->_pPile : nullptr;
  std::vector<Bulletin*>& vSuperseded = _pIndex->vSuperseded;
  vSuperseded.clear();
  const uint64_t w8Epoch = ++_w8Epoch;
  auto StampOlder = [&](Bulletin* p) {
    for (Bulletin* pO = p->pOlder(); pO && pO->_w8Stamp != w8Epoch; pO = pO->pOlder()) {
      pO->_w8Stamp = w8Epoch;
      if (pPile && pO->pBoard() == pPile) vSuperseded.push_back(pO);
    }
  };
  // Versions older than one of the kept state's own are no object's newest.
  for (BulletinBoard* pB = pKeep->pNewestBoard(); pB; pB = pB->pNextBoard())
    for (Bulletin* p = pB->pFirstBulletin(); p; p = p->pNextOnBoard()) StampOlder(p);
  // The kept state's pile: handed on, or made here.
  if (pPile) {
    pRoot->Remove(pPile);
    pRoot->_pPile = nullptr;
    pKeep->Add(pPile);
    pPile->OwnerListSet(pKeep);
  } else {
    pPile = new BulletinBoard(pKeep, nullptr);
    pKeep->Add(pPile);
  }
  pKeep->_pPile = pPile;
  // The newest version of each other object as of the kept state lies in a
  // predecessor (the nearest first): it moves to the end of the pile,
  // asleep or awake as it was. Versions on the pile handed on stay.
  for (State* pS : rPreds)
    for (BulletinBoard* pB = pS->pNewestBoard(); pB; pB = pB->pNextBoard())
      for (Bulletin* p = pB->pFirstBulletin(); p;) {
        Bulletin* pNext = p->pNextOnBoard();
        if (p->_w8Stamp != w8Epoch) {
          p->_w8Stamp = w8Epoch;
          StampOlder(p);
          if (p->bIsChange()) {
            const bool bAwake = p->bPresent();
            pB->RemoveBulletin(p);
            pPile->AddBulletinLast(p);
            p->_pStateOfBoard = nullptr;
            p->KindSet(bAwake ? pKeep->iDir() : -pKeep->iDir());
            // Its older versions go with the predecessors.
            p->PreviousSet(nullptr);
          }
        }
        p = pNext;
      }
  // The versions on the pile that the kept state or a moved one supersedes
  // go to the predecessor that held the pile, which is destroyed with the
  // others.
  if (!rPreds.empty() && !vSuperseded.empty()) {
    BulletinBoard* pRest = pRoot->pNewestBoard();
    if (!pRest) {
      pRest = new BulletinBoard(pRoot, nullptr);
      pRoot->Add(pRest);
    }
    for (Bulletin* p : vSuperseded) {
      if (p->pBoard() != pPile) continue;
      pPile->RemoveBulletin(p);
      pRest->AddBulletinLast(p);
    }
  }
  // Older versions on other boards go with the predecessors (the versions
  // on the pile have none).
  for (BulletinBoard* pB = pKeep->pNewestBoard(); pB; pB = pB->pNextBoard()) {
    if (pB == pPile) continue;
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
}

void StateHandler::Prune(State* pKeep, ArrayI4& rDeletedIds, int& rCount) {
  rCount = 0;
  std::vector<State*>& vPreds = _pIndex->vPredecessors;
  vPreds.clear();
  for (State* pS = pKeep->pPredecessor(); pS; pS = pS->pPredecessor()) vPreds.push_back(pS);
  AcquireHistory(pKeep, vPreds);
  for (State* pS : vPreds) {
    if (pS->_sId <= 0)
      XERROR(PC_STATE, 342, ErrInternalInconsistent, ">>> State::_FlagPredecessors: \tERROR - Id <= 0 encountered\n");
    else
      pS->_sId = -pS->_sId;
  }
  // The kept state becomes the start of the history.
  if (State* pP = pKeep->pPredecessor()) --pP->_w4Successors;
  pKeep->PreviousSet(nullptr);
  _iFloorDepth = pKeep->_iDepth;
  // Which states derive from the kept one: a predecessor is always older
  // than the states derived from it, so one pass from the oldest state does.
  for (Link* p = pLast(); p; p = p->pPrev()) {
    State* pS = AsState(p);
    State* pP = pS->pPredecessor();
    pS->_iMark = (pS == pKeep || (pP && pP->_iMark == MARK_KEPT)) ? MARK_KEPT : 0;
  }
  {
    // Other branches: states from which the kept state cannot be reached.
    ActivityScope activity(-1);
    for (State* pS = pFirstState(); pS;) {
      State* pNext = pS->pNextState();
      if (pS->sId() >= 0 && pS->_iMark != MARK_KEPT) DestroyState(pS, -1);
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
  for (State* pS = pFirstState(); pS; pS = pS->pNextState()) pS->_iMark = 0;
}

void StateHandler::DestroyState(State* pS, int eActivity) {
  ActivityScope activity(eActivity);
  _pIndex->Forget(std::abs(pS->sId()), pS);
  if (State* pP = pS->pPredecessor()) {
    if (pP->_w4Successors > 0) --pP->_w4Successors;
  }
  if (_pLine == pS) _pLine = nullptr;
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
    // The open state goes with its board: no element of it stays open. Its
    // objects fall back to their versions in the predecessor.
    pS->OpenSet(0);
    _bOpen = 0;
    if (pS == _pLine) SwitchLine(pS->pPredecessor(), 0);
    DestroyState(pS, 1);
    return sId;
  }
  if (pS->_w4Successors > 0) {
    XERROR(PC_HANDLER, 381, ErrInternalInconsistent, ">>> StateHandler::DeleteState: \tERROR - State has a successor\n");
    return 0;
  }
  if (pS == _pLine) SwitchLine(pS->pPredecessor(), 0);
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
  State* pS = _pIndex->pAt(sId);
  return (pS && pS->sId() == sId) ? pS : nullptr;
}

void StateHandler::Print() const {
  DebugPrintf("# StateId");
  DebugPrintf("_sTopId = %d", static_cast<int>(_sTopId));
}
