// Commands and command pools: the data model of the command language.
//
// Everything the user does reaches the program as a command line: a dotted
// path of pool names, a command name and argument words (".sys.exit",
// ".op.sel.newlist", ".op.io.open file"). The pools form a tree under one
// root pool; each pool holds its sub-pools and its commands in creation
// order. Lookups compare names ignoring case (code page 1252) and the first
// of several equal names wins; a leading "." starts at the root pool, any
// other path at the current pool, and nothing is searched towards the root.
//
// Pools and commands are program-lifetime objects, made at start-up by the
// command table (and at run time by the automation layer); the root pool is
// made with the first pool and never destroyed.
//
// A command's callback receives the command and an XCommandArg: either the
// argument words of a command line run directly (XCommandPool::iExecute) or
// the action of the event system that executes the command. The argument
// says which of the two it is, so a callback never guesses at an untyped
// pointer.
#pragma once

#include <cstdint>
#include <list>

#include "kernel/syskernel/arithmetic/Array.h"
#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/xobject/XClass.h"
#include "kernel/syskernel/xobject/XLink.h"

class CadAction;
class MsgConst;
class MsgConstPool;
class XCommand;
class XCommandPool;

// "Unknown command: #s#" (pool "Global").
extern MsgConst ErrCmdUnknown;

// The second argument of a command callback.
class XCommandArg {
 public:
  enum Kind : int32_t {
    KIND_WORDS = 0,   // the argument words of a command line run directly
    KIND_ACTION = 1,  // the action of the event system that executes the command
  };

  // No words (capacity 16, growing by 16).
  XCommandArg();
  // The executing action of the event system (may be null).
  explicit XCommandArg(CadAction* pAction);
  XCommandArg(const XCommandArg&) = delete;
  XCommandArg& operator=(const XCommandArg&) = delete;

  Kind eKind() const { return _eKind; }
  bool bIsWords() const { return _eKind == KIND_WORDS; }
  bool bIsAction() const { return _eKind == KIND_ACTION; }

  // The executing action; null for argument words.
  CadAction* pAction() const { return _pAction; }

  // The argument words (none for an action). A word stays valid while the
  // callback runs.
  uint32_t w4WordCount() const { return _aWords.Size(); }
  // The word at the index; null beyond the count.
  const char* pcWord(uint32_t w4Index) const;
  // The words as the array they are kept in (entries are const char*).
  const ArrayObj& rWords() const { return _aWords; }
  // Appends a word (the text is not copied); only for argument words.
  void WordAdd(const char* pcWord);

 private:
  Kind _eKind;
  CadAction* _pAction;
  ArrayObj _aWords;
};

// What runs a command; its result is not used by the command language.
using XCommandCallback = int (*)(XCommand* pCommand, XCommandArg& rArg);

class XCommandPool : public XLink {
  XCLASS_DECLARE(XCommandPool, XLink)
 public:
  // The root pool: empty name, no message pool, no parent. A second root
  // pool aborts the program.
  explicit XCommandPool(XClass* pCls = ClassObj());
  // A named pool inside the parent (null: the root, made first when missing).
  // A second pool of an equal name is accepted; lookups find the first.
  XCommandPool(const char* pcName, XCommandPool* pParent, MsgConstPool* pMsgPool = nullptr,
               XClass* pCls = ClassObj());
  XCommandPool(const XCommandPool&) = delete;
  XCommandPool& operator=(const XCommandPool&) = delete;
  // Leaves the parent's list. The commands and sub-pools are not destroyed;
  // they are taken out of this pool so that nothing points at it any more.
  ~XCommandPool() override;

  // ---- XObject
  uint32_t Hash() const override;
  int IsEqual(const XObject* pOther) const override;
  void Print(const char* pcHeading = nullptr) const override;
  int Compare(const XObject* pOther) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  // ---- the pool
  const Strg& sName() const { return _sName; }
  XCommandPool* pParent() const { return _pParent; }
  MsgConstPool* pMsgPool() const { return _pMsgPool; }
  const XLinkList& rPools() const { return _lstPools; }
  const XLinkList& rCommands() const { return _lstCommands; }

  // The full path: empty for the root, else the parent's path, "." and the name.
  Strg sPath() const;
  // The first sub-pool (command) whose name equals the name ignoring case, or null.
  XCommandPool* pSubPool(const Strg& sName) const;
  XCommand* pCommand(const Strg& sName) const;
  // Resolves a relative dotted path from this pool; null when not found.
  // The empty pool path is this pool itself.
  XCommandPool* pPoolByPath(const Strg& sPath) const;
  XCommand* pCommandByPath(const Strg& sPath) const;
  // The display text; never null.
  const char* pcMessage() const;
  // Prints the pool and its sub-pools to the debug print. Flags: 1 the
  // commands, 2 their flag names, 4 full paths, 8 the display texts.
  void Directory(const char* pcHeading, int iFlags, int iDepth) const;

  // ---- program-wide
  static XCommandPool* pRoot();
  static XCommandPool* pCurrent();
  // A leading "." resolves the rest from the root, anything else from the
  // current pool; null when not found. "." alone is the root pool.
  static XCommand* pCommandFind(const char* pcPath);
  static XCommandPool* pPoolFind(const char* pcPath);
  // Makes the pool of that path current (1); 0 and no change when not found.
  static int bCurrentSet(const char* pcPath);
  // The first command, depth first from the root, whose callback it is.
  static XCommand* pCommandOfCallback(XCommandCallback pfnCallback);
  static XCommand* pCommandFindGlobal(XCommandCallback pfnCallback) { return pCommandOfCallback(pfnCallback); }
  static int CurrentSet(const char* pcPath) { return bCurrentSet(pcPath); }
  // Runs a command line at once: 0 when the command was found and called,
  // 1 when it is unknown (reported) or the line holds no word.
  static int iExecute(const char* pcLine);
  static void DirectoryPrint(int iFlags);

  // Module text of the reports of commands and pools.
  static constexpr const char* PC_MODULE = "cpp\\kernel\\syskernel\\xobject\\src\\XCommand";

 private:
  friend class XCommand;
  XCommand* pCommandOfCallbackFrom(XCommandCallback pfnCallback) const;
  void Attach(XCommandPool* pParent);

  Strg _sName;
  MsgConstPool* _pMsgPool;
  XCommandPool* _pParent;
  XLinkList _lstPools;
  XLinkList _lstCommands;
};

class XCommand : public XLink {
  XCLASS_DECLARE(XCommand, XLink)
 public:
  // Flag bits.
  enum : uint32_t {
    BREAK = 0x01,
    PUSH = 0x02,
    INACTIVE = 0x04,
    INVISIBLE = 0x08,
    CONTEXT_2D_ONLY = 0x10,
    CONTEXT_3D_ONLY = 0x20,
    DISABLED = 0x40,
    FLAGS_ALL = 0x7F,
  };
  // Codes of the shared command hint.
  enum : int32_t { HINT_DISABLED = 2, HINT_STATE = 5 };
  // Command contexts.
  enum : int { CONTEXT_NONE = 0, CONTEXT_2D = 1, CONTEXT_3D = 2 };

  class XRecentCommands;

  // Appends itself to the pool (null: the root pool). Flags above 127 are
  // reported; the command is built with them all the same.
  XCommand(XCommandPool* pPool, unsigned uFlags, XCommandCallback pfnCallback, const char* pcName,
           MsgConstPool* pMsgPool = nullptr, unsigned uStateCount = 0, XClass* pCls = ClassObj());
  XCommand(const XCommand&) = delete;
  XCommand& operator=(const XCommand&) = delete;
  // Leaves its pool.
  ~XCommand() override;

  // ---- XObject
  uint32_t Hash() const override;
  // 1 for any other command, whatever its name.
  int IsEqual(const XObject* pOther) const override;
  void Print(const char* pcHeading = nullptr) const override;
  // Byte-wise, case-sensitive comparison of the names.
  int Compare(const XObject* pOther) const override;
  void StoreObjData(XBStream& rStream) override;
  void StoreObjData(XAStream& rStream) override;

  // ---- the command
  XCommandPool* pPool() const { return _pPool; }
  uint32_t w4Flags() const { return _w4Flags; }
  const Strg& sName() const { return _sName; }
  XCommandCallback pfnCallback() const { return _pCallback; }
  MsgConstPool* pMsgPool() const { return _pMsgPool; }
  uint32_t w4StateCount() const { return _w4StateCount; }
  uint32_t w4State() const { return _w4State; }
  bool bDisabled() const { return (_w4Flags & DISABLED) != 0; }

  // The pool's path, "." and the name.
  Strg sFullName() const;
  // The display text; never null.
  const char* pcMessage() const;
  // Sets or clears DISABLED; a change notifies the dependents with the
  // shared command hint, code 2.
  void DisabledSet(bool bDisabled);
  void GreyedSet(bool bGreyed) { DisabledSet(bGreyed); }
  // A state below the state count that differs from the current one is
  // stored and notified with the shared command hint, code 5.
  void StateSet(unsigned uState);
  // Calls the callback with the argument (nothing without a callback).
  int iCall(XCommandArg& rArg);
  // False when the command is marked for the other context than the current
  // one (CONTEXT_2D_ONLY outside 2D, CONTEXT_3D_ONLY outside 3D): its
  // callback then returns without doing anything.
  bool bContextAllows() const;
  // Whether UI items bound to the command are enabled.
  bool bUIEnabled() const;

  // ---- program-wide
  static void ContextSet(int iContext);
  static bool bContextIs(int iContext);
  static int iContext();
  // Lower case (code page 1252) and a leading "." when missing.
  static void NameNormalize(Strg& rPath);
  static XRecentCommands* pRecentCommands();
  // The names of the flag bits in the order of the directory listing.
  static const char* pcFlagName(uint32_t w4Bit);

 private:
  friend class XCommandPool;

  XCommandPool* _pPool;
  uint32_t _w4Flags;
  Strg _sName;
  XCommandCallback _pCallback;
  MsgConstPool* _pMsgPool;
  uint32_t _w4StateCount;
  uint32_t _w4State;
};

// The recently executed commands, newest first.
class XCommand::XRecentCommands {
 public:
  virtual void Add(XCommand* pCommand, const char* pcLine) = 0;
  virtual void SizeMaxSet(unsigned uLimit) = 0;
  virtual Strg sLine(unsigned uIndex) const = 0;
  virtual Strg sArguments(unsigned uIndex) const = 0;
  virtual XCommand* pCommand(unsigned uIndex) const = 0;
  virtual int iCount() const = 0;
  virtual int iSizeMax() const = 0;
  virtual XClass* pClass() const = 0;
  virtual const char* pcClassName() const = 0;
  virtual void AddDependent(XObject* pDependent) = 0;
  virtual void RemoveDependent(XObject* pDependent) = 0;
  virtual void Print(const char* pcHeading = nullptr) const = 0;

 protected:
  ~XRecentCommands() = default;
};

class XRecentCommandsImpl : public XCommand::XRecentCommands, public XObject {
  XCLASS_DECLARE(XRecentCommandsImpl, XObject)
 public:
  // Limit 40, no entries.
  explicit XRecentCommandsImpl(XClass* pCls = ClassObj());
  XRecentCommandsImpl(const XRecentCommandsImpl&) = delete;
  XRecentCommandsImpl& operator=(const XRecentCommandsImpl&) = delete;
  ~XRecentCommandsImpl() override;

  void Add(XCommand* pCommand, const char* pcLine) override;
  void SizeMaxSet(unsigned uLimit) override;
  Strg sLine(unsigned uIndex) const override;
  Strg sArguments(unsigned uIndex) const override;
  XCommand* pCommand(unsigned uIndex) const override;
  int iCount() const override { return static_cast<int>(_w4Count); }
  int iSizeMax() const override { return static_cast<int>(_w4SizeMax); }
  XClass* pClass() const override { return pClassOf(); }
  const char* pcClassName() const override { return XObject::pcClassName(); }
  void AddDependent(XObject* pDependent) override { XObject::AddDependent(pDependent); }
  void RemoveDependent(XObject* pDependent) override { XObject::RemoveDependent(pDependent); }
  void Print(const char* pcHeading = nullptr) const override;
  // Drops the oldest entry and notifies (nothing when empty).
  virtual void RemoveOldest();

 private:
  struct Entry {
    Strg sLine;
    Strg sFullName;
  };
  const Entry* pEntry(unsigned uIndex) const;

  uint32_t _w4SizeMax;
  uint32_t _w4Count;
  std::list<Entry> _lstEntries;  // newest first
};
