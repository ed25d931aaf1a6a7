// The exported C interface. Every call first makes sure the manager exists.
// Handles are taken on trust.
#include <new>

#include "pagejournal/BlockAllocator.h"
#include "pagejournal/PageJournal.h"
#include "pagejournal/SpaceManager.h"

using transaction::Space;
using transaction::SpaceManager;

namespace {

SpaceManager& Manager() { return SpaceManager::Instance(); }

Space& Of(transaction_space h) { return *Space::From(h); }

// A request that cannot be met consults the process-wide new-handler: none
// installed gives null; else the handler runs and the whole request is made
// once more.
template <class F>
void* WithNewHandler(F fRequest) {
  for (;;) {
    if (void* p = fRequest()) return p;
    std::new_handler pHandler = std::get_new_handler();
    if (!pHandler) return nullptr;
    pHandler();
  }
}

}  // namespace

namespace transaction {

std::uintptr_t SpaceAccessor::_id = 0;

std::uintptr_t SpaceAccessor::Id() { return _id; }
void SpaceAccessor::SetId(std::uintptr_t nId) { _id = nId; }
SpaceAccessor& SpaceAccessor::operator=(const SpaceAccessor&) { return *this; }

}  // namespace transaction

extern "C" {

transaction_space transaction_create_space(int iBootstrap, int iStateLimit) {
  Space* p = Manager().CreateSpace(iBootstrap, iStateLimit);
  return p ? p->Handle() : nullptr;
}

int transaction_destroy(transaction_space space) { return Manager().Destroy(Of(space)); }
int transaction_clear(transaction_space space) { return Manager().Clear(Of(space)); }
int transaction_clear_all(void) { return Manager().ClearAll(); }

void transaction_set_num_transaction_states(int iStateLimit, transaction_space space) {
  Manager();
  Of(space).iStateLimit = iStateLimit;
}

int transaction_open_transaction(transaction_space space) { return Manager().Open(Of(space)); }
int transaction_commit_transaction(transaction_space space) { return Manager().Commit(Of(space)); }
int transaction_cancel_transaction(transaction_space space) { return Manager().Cancel(Of(space)); }
int transaction_undo(transaction_space space) { return Manager().Undo(Of(space)); }
int transaction_redo(transaction_space space) { return Manager().Redo(Of(space)); }
int transaction_truncate_undo(transaction_space space) { return Manager().TruncateUndo(Of(space)); }
int transaction_truncate_redo(transaction_space space) { return Manager().TruncateRedo(Of(space)); }
int transaction_undo_redo_clear(transaction_space space) { return Manager().UndoRedoClear(Of(space)); }

uint32_t transaction_open_transaction_id(transaction_space space) {
  Manager();
  const Space& r = Of(space);
  return r.bOpen && !r.undo.empty() ? r.undo.front().nId : 0;
}

uint32_t transaction_last_transaction_id(transaction_space space) {
  Manager();
  const Space& r = Of(space);
  return r.undo.empty() ? 0 : r.undo.front().nId;
}

uint32_t transaction_next_transaction_id(transaction_space space) {
  Manager();
  const Space& r = Of(space);
  return r.redo.empty() ? 0 : r.redo.front().nId;
}

void* transaction_allocate_id(uint32_t nSize, transaction_space space) {
  Manager();
  return WithNewHandler([&] { return transaction::AllocateBlock(Of(space), nSize, true); });
}

void* transaction_allocate_hint(const void* pHint, uint32_t nSize) {
  SpaceManager& rManager = Manager();
  return WithNewHandler([&]() -> void* {
    Space* pSpace = rManager.SpaceOfAddress(pHint);
    return pSpace ? transaction::AllocateBlock(*pSpace, nSize, true) : nullptr;
  });
}

unsigned char transaction_deallocate(void* pBlock) {
  SpaceManager& rManager = Manager();
  if (!pBlock) return 0;
  Space* pSpace = rManager.SpaceOfAddress(pBlock);
  return pSpace ? transaction::DeallocateBlock(*pSpace, pBlock) : 0;
}

unsigned char transaction_deallocate_id(void* pBlock, transaction_space space) {
  Manager();
  return pBlock ? transaction::DeallocateBlock(Of(space), pBlock) : 0;
}

unsigned char transaction_deallocate_size(void* pBlock, uint32_t) {
  return transaction_deallocate(pBlock);
}

void* transaction_reallocate(void* pBlock, uint32_t nSize) {
  SpaceManager& rManager = Manager();
  if (pBlock) {
    Space* pSpace = rManager.SpaceOfAddress(pBlock);
    if (!pSpace) return pBlock;  // not in any space: left as it is
    if (transaction::bBlockHandedBack(*pSpace, pBlock)) return nullptr;
  }
  return WithNewHandler([&]() -> void* {
    if (!pBlock) return nullptr;
    Space* pSpace = rManager.SpaceOfAddress(pBlock);
    return pSpace ? transaction::ReallocateBlock(*pSpace, pBlock, nSize) : pBlock;
  });
}

void* transaction_reallocate_id(void* pBlock, uint32_t nSize, transaction_space space) {
  Manager();
  if (pBlock && transaction::bBlockHandedBack(Of(space), pBlock)) return nullptr;
  return WithNewHandler([&]() -> void* {
    if (!pBlock) return transaction::AllocateBlock(Of(space), nSize, false);
    return transaction::ReallocateBlock(Of(space), pBlock, nSize);
  });
}

}  // extern "C"
