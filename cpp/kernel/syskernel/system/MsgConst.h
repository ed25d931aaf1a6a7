// Message constants and message pools.
//
// Every user-visible or logged text of the program is a message constant: a
// static object with a key and a text, collected into a named pool. The texts
// compiled in are replaced by key from message files at start-up or on request.
//
// Declaration form (one for every module):
//     MSG_CONST(Key, "default text");                 // joins the pool "Global"
//     MSG_CONST_POOL(PoolVar, Key, "default text");   // joins the pool object PoolVar
//     MSG_POOL(PoolVar, "PoolName");                  // defines a pool
// Headers declare the constants others use with `extern MsgConst Key;` and
// pools with `extern MsgConstPool PoolVar;`.
//
// Pools are constant-initialised: their chain is in place before any dynamic
// initialiser runs, so a constant of any unit joins its pool whatever the order
// of static initialisation between units. A pool enters the process-wide pool
// list when its first constant joins it, or when its registrar runs.
#pragma once

#include <cstdint>
#include <type_traits>

#include "kernel/syskernel/system/LinkList.h"

class MsgConst;
class FileName;

// Automation hooks of message constants, set by the automation layer during
// static initialisation (null otherwise). The interface identifier and the
// out-pointer are passed untyped; the result is a COM result code.
using MsgConstAutomationHook = int32_t (*)(MsgConst* pConst, const void* pIid, int32_t iCreate,
                                           void** ppOut);
using MsgConstReleaseHook = void (*)(MsgConst* pConst);
MsgConstAutomationHook MsgConstAutomationHookSet(MsgConstAutomationHook pHook);
MsgConstReleaseHook MsgConstReleaseHookSet(MsgConstReleaseHook pHook);

class MsgConstPool {
 public:
  // Constant-initialised when defined with MSG_POOL (constinit); a pool made
  // at run time (new MsgConstPool(name)) links itself at the head of the pool
  // list and starts empty.
  constexpr explicit MsgConstPool(const char* pcName) noexcept : _pcName(pcName) {
    if (!std::is_constant_evaluated()) Register();
  }
  MsgConstPool(const MsgConstPool&) = delete;
  MsgConstPool& operator=(const MsgConstPool&) = delete;

  // Enters the pool into the pool list once (newest first). Once the
  // application has started, a pool entering the list starts empty.
  void Register();

  const char* pcName() const { return _pcName; }
  MsgConst* pFirst() const { return _pFirst; }
  MsgConst* pLast() const { return _pLast; }
  uint32_t w4Count() const { return _w4Count; }
  MsgConstPool* pNext() const { return _pNext; }
  bool bIsListed() const { return _bListed; }

  // Appends a constant at the end of the chain (used by MsgConst).
  void Append(MsgConst* pConst);

  // Replaces texts from a text message file; unknown keys are skipped with a
  // debug print. Raises the file exception on read errors.
  void ReplFromAscii(const char* pcFileName);

  // Head of the process-wide pool list.
  static MsgConstPool* pListFirst();

 private:
  MsgConstPool* _pNext = nullptr;
  MsgConst* _pFirst = nullptr;
  MsgConst* _pLast = nullptr;
  const char* _pcName = nullptr;
  uint32_t _w4Count = 0;
  bool _bListed = false;
  bool _bOwnsName = false;  // name is a heap copy (pools made from message files)
  friend MsgConstPool* MsgConstPoolCreate(const char* pcName);
};


// The default pool "Global".
extern MsgConstPool MsgConstPoolGlobal;
inline MsgConstPool& rMsgConstPoolGlobal() { return MsgConstPoolGlobal; }

// Makes a pool at run time with a heap copy of the name and enters it into the list.
MsgConstPool* MsgConstPoolCreate(const char* pcName);

// Enters a constant-initialised pool into the pool list during static initialisation.
struct MsgConstPoolRegistrar {
  explicit MsgConstPoolRegistrar(MsgConstPool& rPool) { rPool.Register(); }
};

class MsgConst : public Link {
 public:
  friend class MsgConstPool;

  MsgConst(MsgConstPool& rPool, const char* pcKey, const char* pcText);
  MsgConst(const char* pcKey, const char* pcText);  // joins the pool "Global"
  MsgConst(const MsgConst&) = delete;
  MsgConst& operator=(const MsgConst&) = delete;

  // Calls the release hook. A constant that is still chained in its pool keeps
  // its text, so that lookups during the end of the process stay valid.
  ~MsgConst() override;

  virtual void Dump(const char* pcTitle = nullptr) const;
  virtual int32_t AutomationObjectGet(const void* pIid, void** ppOut);
  virtual int32_t AutomationObjectQuery(const void* pIid, void** ppOut);
  virtual void AutomationObjectRelease();

  const char* pcKey() const { return _pcKey; }
  const char* pcMsg() const { return _pcMsg ? _pcMsg : ""; }
  operator const char*() const { return pcMsg(); }
  MsgConstPool* pPool() const { return _pPool; }
  // The next constant of the same pool.
  MsgConst* pNextInPool() const { return _pNextInPool; }

  // Replaces the current text with a heap copy of the given one (null: empty).
  // Returns false when no memory is left (the old text stays).
  bool SetMsg(const char* pcText);

  // A constant made from a message file: key and text are heap copies.
  // Null when no memory is left.
  static MsgConst* pCreateOwned(MsgConstPool& rPool, const char* pcKey, const char* pcText);

 private:
  struct OwnedKeyTag {};
  MsgConst(MsgConstPool& rPool, char* pcOwnedKey, const char* pcText, OwnedKeyTag);
  void Join(MsgConstPool& rPool);

  MsgConst* _pNextInPool = nullptr;  // the pool's singly linked chain
  MsgConstPool* _pPool = nullptr;
  const char* _pcKey = nullptr;
  char* _pcMsg = nullptr;
  bool _bOwnsKey = false;
};

#define MSG_CONST(Key, Text) MsgConst Key(#Key, Text)
#define MSG_CONST_POOL(PoolVar, Key, Text) MsgConst Key(PoolVar, #Key, Text)
#define MSG_POOL(PoolVar, Name)            \
  constinit MsgConstPool PoolVar{Name};    \
  static const MsgConstPoolRegistrar PoolVar##Registrar_{PoolVar}

// The pool with exactly this name (case-sensitive), or null; with bReport a
// missing pool is also reported through the error reporter.
MsgConstPool* pMsgConstPoolFind(const char* pcName, bool bReport);
// The first constant of the pool with exactly this key, or null.
MsgConst* pMsgConstFind(MsgConstPool* pPool, const char* pcKey);

// Message files. All raise the file exception (with message-stack entries) on
// read or write errors.
void ReplFromBinary(MsgConstPool* pPool, const char* pcFileName);
void MergeFromBinary(MsgConstPool* pPool, const char* pcFileName);
void MergeFromAscii(MsgConstPool* pPool, const char* pcFileName);
void WriteBinary(MsgConstPool* pPool, const char* pcFileName);
void WriteAscii(MsgConstPool* pPool, const char* pcFileName);
// Writes every pool to "<pool name>.ori" in the current directory.
void WriteAllOri();
// Start-up load: "<pool name>.msg" of the program directory for every pool.
void LoadAllMsg();
// Loads one message file; the name part is the pool name (the pool is created
// when missing). Returns the pool, null when the name has no name part.
MsgConstPool* pMsgFileLoad(const FileName& rFile);
// The same from a path text: without directory the program directory is used,
// without extension ".msg".
MsgConstPool* pMsgFileLoadPath(const char* pcPath);
