/* PageJournal: transaction memory spaces.
 *
 * A space is memory whose 4096-byte pages stay read-only between writes. The
 * first write to a page inside a transaction is caught by the write-fault
 * handler, which saves the page's content and makes it writable; committing a
 * transaction keeps the saved pages as one undo step, cancelling it puts them
 * back, and undo and redo exchange the contents of whole steps. Blocks inside a
 * space come from the allocator of the space, whose bookkeeping lives in the
 * same pages and is therefore undone and redone with the data.
 *
 * All calls and all writes into spaces come from one thread at a time, and at
 * most one transaction is open in the whole process.
 */
#ifndef PAGEJOURNAL_PAGEJOURNAL_H
#define PAGEJOURNAL_PAGEJOURNAL_H

#ifdef __cplusplus
#include <cstdint>
#else
#include <stdbool.h>
#include <stdint.h>
#endif

#define PAGEJOURNAL_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* Handle of a space (the address of its record), taken on trust by every call. */
typedef struct transaction_space_record* transaction_space;

/* Result codes of the transaction operations. */
enum {
  TRANSACTION_OK = 0,
  TRANSACTION_IS_OPEN = 1,       /* a transaction is open and the operation needs none */
  TRANSACTION_NOT_OPEN = 2,      /* no transaction is open */
  TRANSACTION_NOTHING_TO_DO = 3, /* the list to undo or redo from is empty */
  TRANSACTION_LIMIT_ZERO = 4,    /* the state limit is 0 */
  TRANSACTION_SYSTEM_ERROR = 5   /* the system refused a protection change; see below */
};

/* Spaces. */
PAGEJOURNAL_EXPORT transaction_space transaction_create_space(int iBootstrap, int iStateLimit);
PAGEJOURNAL_EXPORT int transaction_destroy(transaction_space space);
PAGEJOURNAL_EXPORT int transaction_clear(transaction_space space);
PAGEJOURNAL_EXPORT int transaction_clear_all(void);
PAGEJOURNAL_EXPORT void transaction_set_num_transaction_states(int iStateLimit,
                                                               transaction_space space);

/* Transactions. Commit, cancel, undo and redo answer TRANSACTION_SYSTEM_ERROR
 * when the pages of the space could not all be made read-only again, or when a
 * write in the transaction could not be journaled (the transaction is then
 * cancelled instead of committed). */
PAGEJOURNAL_EXPORT int transaction_open_transaction(transaction_space space);
PAGEJOURNAL_EXPORT int transaction_commit_transaction(transaction_space space);
PAGEJOURNAL_EXPORT int transaction_cancel_transaction(transaction_space space);
PAGEJOURNAL_EXPORT int transaction_undo(transaction_space space);
PAGEJOURNAL_EXPORT int transaction_redo(transaction_space space);
PAGEJOURNAL_EXPORT int transaction_truncate_undo(transaction_space space);
PAGEJOURNAL_EXPORT int transaction_truncate_redo(transaction_space space);
PAGEJOURNAL_EXPORT int transaction_undo_redo_clear(transaction_space space);
PAGEJOURNAL_EXPORT uint32_t transaction_open_transaction_id(transaction_space space);
PAGEJOURNAL_EXPORT uint32_t transaction_last_transaction_id(transaction_space space);
PAGEJOURNAL_EXPORT uint32_t transaction_next_transaction_id(transaction_space space);

/* The write-fault handler. */
PAGEJOURNAL_EXPORT bool transaction_install(void);
PAGEJOURNAL_EXPORT bool transaction_deinstall(void);

/* Blocks inside spaces. */
PAGEJOURNAL_EXPORT void* transaction_allocate_id(uint32_t nSize, transaction_space space);
PAGEJOURNAL_EXPORT void* transaction_allocate_hint(const void* pHint, uint32_t nSize);
PAGEJOURNAL_EXPORT unsigned char transaction_deallocate(void* pBlock);
PAGEJOURNAL_EXPORT unsigned char transaction_deallocate_id(void* pBlock, transaction_space space);
PAGEJOURNAL_EXPORT unsigned char transaction_deallocate_size(void* pBlock, uint32_t nSize);
PAGEJOURNAL_EXPORT void* transaction_reallocate(void* pBlock, uint32_t nSize);
PAGEJOURNAL_EXPORT void* transaction_reallocate_id(void* pBlock, uint32_t nSize,
                                                   transaction_space space);

#ifdef __cplusplus
}  // extern "C"

namespace transaction {

// The current-space slot that callers share. The library never reads it:
// which space is current is the callers' agreement. Callers read and write
// _id directly or through Id and SetId.
class PAGEJOURNAL_EXPORT SpaceAccessor {
 public:
  static std::uintptr_t _id;

  static std::uintptr_t Id();
  static void SetId(std::uintptr_t nId);
  SpaceAccessor& operator=(const SpaceAccessor&);
};

// The space whose handle the slot holds.
inline transaction_space CurrentSpace() {
  return reinterpret_cast<transaction_space>(SpaceAccessor::_id);
}

}  // namespace transaction
#endif

#endif  // PAGEJOURNAL_PAGEJOURNAL_H
