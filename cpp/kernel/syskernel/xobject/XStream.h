// XStream: the bookkeeping that the text and binary object streams share.
//
// An object stream writes a graph of persistent objects and reads it back.
// Every object record names its class (name and version) the first time the
// class occurs in the stream; an object written before is written from then
// on only as a back reference by index, so shared objects and cycles survive.
// Indices of objects and classes start at 1 in the order of first appearance;
// object index 0 is the nil object. XStream is a mix-in part of every object
// stream (XAStream, XBStream), never used alone.
//
// Records:
//   OBJ_CLASS      count n, n class descriptions (the not yet written classes
//                  of the object's base chain, nearest base first, the
//                  object's own class last), then the object's data
//   OBJ_CLASS_REF  class index, then the object's data
//   OBJ_REF        object index
//
// Reading never trusts the stream: indices are checked against what has been
// read, counts and name lengths against what the medium can still deliver,
// and anything that does not fit is the fatal object-stream error (message
// stack, file exception) instead of a read past a table or a buffer.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

#include "kernel/syskernel/xobject/PtrIndexMap.h"

class MsgConst;
class Strg;
class XClass;
class XObject;

extern MsgConst ErrXStreamFatalError;    // "fatal error in Vexel++ object stream:"
extern MsgConst ErrXStreamNewerVersion;  // "can't import version #i# of class '#s#'"

// Record kinds.
enum XStreamRecord : uint16_t {
  OBJ_CLASS = 1,
  OBJ_CLASS_REF = 2,
  OBJ_REF = 3,
};

class XStream {
 public:
  XStream();
  // Takes the listener off every object still in the written-object map.
  // Objects read by calls of ReadObj that returned belong to the caller;
  // the objects of a read that failed are freed by the read itself.
  virtual ~XStream();
  XStream(const XStream&) = delete;
  XStream& operator=(const XStream&) = delete;

  // ---- virtual operations of the object streams
  // Whether the stream lies in a structured storage (false here).
  virtual bool bInStorage();
  // Whether the stream is a packed file standing in for a storage stream.
  virtual bool bPacked();
  // Writes an object inline: class part and data, no entry in the
  // written-object map (it can never be the target of OBJ_REF).
  virtual void StoreObjNoRef(XObject* pObject) = 0;
  // Writes one object record. The object must not be null: the nil object
  // stands for the absence of an object.
  virtual void StoreObject(XObject* pObject) = 0;
  // Reads one object record: a new object, one known by index, or the nil
  // object. The class read must be the expected class or derived from it
  // (null: any class).
  //
  // A read that fails (any exception) frees the objects it made before the
  // exception leaves the outermost ReadObj; a library exception leaves it as
  // the program's exception: std::bad_alloc as the memory kind, any other
  // as the fatal object-stream error.
  virtual XObject* ReadObj(const XClass* pExpected) = 0;
  // ReadObj for a reader that becomes the only owner of the object read: a
  // back reference to an object read before (index above 0) is the fatal
  // object-stream error, so no object gets two owners.
  XObject* ReadOwnedObj(const XClass* pExpected);
  // Writes the kind and class part of a record for an object of the class.
  virtual void StoreClass(XClass* pClass) = 0;

  // ---- versions
  // The version under which the class was written into this stream; 0 when
  // no record of the stream named it.
  uint16_t w2VersionOf(const XClass* pClass) const;
  uint16_t w2ClassVersion(const XClass* pClass) const { return w2VersionOf(pClass); }
  uint16_t wClassVersion(const XClass* pClass) const { return w2VersionOf(pClass); }
  uint16_t wStoredClassVersion(const XClass* pClass) const { return w2VersionOf(pClass); }
  int iClassVersion(const XClass* pClass) const { return w2VersionOf(pClass); }
  int iClassVersionGet(const XClass* pClass) const { return w2VersionOf(pClass); }
  int iStoredClassVersion(const XClass* pClass) const { return w2VersionOf(pClass); }
  int iObjIndex(const XClass* pClass) const { return w2VersionOf(pClass); }

  // ---- reading
  // The object-announced flag: set from the call of a class's reader until
  // the new object's XObject stream constructor registers itself.
  bool bObjectAnnounced() const { return _iObjectAnnounced != 0; }
  // Enters a new object under the next read index and clears the
  // object-announced flag.
  void AddReadObject(XObject* pObject);
  // The object of a read index (0: the nil object); an index that names no
  // object read so far is the fatal object-stream error.
  XObject* pObjectAt(int32_t iIndex);
  // Puts the replacement in the cell of the old object (searched from the
  // last index down), so that later references resolve to it.
  void ReplaceReadObject(XObject* pOld, XObject* pNew, bool bMustExist);
  // Reports "Object not found" when the old object was not read.
  void ObjReplace(XObject* pOld, XObject* pNew) { ReplaceReadObject(pOld, pNew, true); }
  // Enters a class read under the next class index. A version newer than the
  // class's own is refused (ErrXStreamNewerVersion, file exception).
  void AddReadClass(XClass* pClass, uint16_t w2Version);
  // Class and version of a read class index; false when the index names no
  // class.
  bool ClassAt(int32_t iIndex, XClass*& rpClass, uint16_t& rw2Version) const;
  int32_t iReadObjectCount() const { return _iReadObjects; }
  // True while an object graph is being read (inside ReadObj). Containers
  // that place their elements by hash defer the placement with
  // DeferUntilGraphRead, because an element read by back reference may be
  // an object whose own data is not read yet.
  bool bGraphPending() const { return _iReadDepth > 0; }
  // Runs the action when the outermost ReadObj has read its whole graph
  // (in the order of the calls); nothing when the owner is destroyed first
  // or the read fails. Outside a read the action runs at once.
  void DeferUntilGraphRead(XObject* pOwner, std::function<void()> fnAction);
  // Called by every XObject's destructor: a stream that has read the object
  // forgets it, so that a later reference to it is refused instead of
  // naming freed memory; a stream that has written it forgets it too.
  static void ObjectDestroyed(const XObject* pObject);
  // Called by XObject::Erase: a stream that has written the object forgets
  // it (writing it again writes it anew).
  static void ObjectErased(const XObject* pObject);
  int32_t iReadClassCount() const { return _iReadClasses; }

  // ---- writing
  // Enters the object under the next written index; returns the index.
  // While the stream lives, an object written that is erased or destroyed
  // leaves the written-object map (ObjectErased, ObjectDestroyed).
  int32_t AddWrittenObject(XObject* pObject);
  bool bObjectWritten(const XObject* pObject, int32_t& riIndex) const;
  int32_t AddWrittenClass(XClass* pClass);
  bool bClassWritten(const XClass* pClass, int32_t& riIndex) const;
  // Drops the object from the written-object map.
  void ForgetObject(XObject* pObject);
  void ObjForget(XObject* pObject) { ForgetObject(pObject); }

  // ---- outside input
  // Bytes the medium can still deliver, or UINT64_MAX when it cannot tell.
  virtual uint64_t w8RemainingInput();
  // Checks a count read from the stream whose items take at least
  // w4MinItemBytes each against what the medium can still deliver; a count
  // that cannot fit is the fatal object-stream error. Readers that allocate
  // for a count call it before they allocate.
  void CountCheck(uint32_t w4Count, uint32_t w4MinItemBytes, const char* pcWhat);

  // The fatal object-stream error: ErrXStreamFatalError, a line end and the
  // detail on the message stack, then the file exception (read detail).
  [[noreturn]] static void FatalError(const char* pcDetail);
  [[noreturn]] static void FatalError(const Strg& sDetail);
  // The same for errors while writing (write detail).
  [[noreturn]] static void FatalWriteError(const char* pcDetail);

  // Module text of the reports of the object streams.
  static constexpr const char* PC_MODULE = "cpp\\kernel\\syskernel\\xobject\\src\\XStream";

 protected:
  // The shared part of reading a class part after its kind: the class of the
  // record, with every class description entered and the kind-of check
  // done. The form supplies the readers of the pieces.
  XClass* ReadClassPart(bool bClassRef, const XClass* pExpected, const char* pcReader);
  virtual int32_t ReadIndexValue() = 0;
  virtual uint16_t ReadCountValue() = 0;
  // Reads a class description (name into a buffer of 1024 bytes, version).
  virtual void ReadClassDescription(char* pcName, uint32_t w4NameSize, uint16_t& rw2Version) = 0;
  // Writes the class part of a record for an object of the class.
  void StoreClassPart(XClass* pClass);
  // Writes a record kind with its count (OBJ_CLASS) or index.
  virtual void WriteKindCount(uint16_t w2Kind, int32_t iValue) = 0;
  // Writes one class description (the class's own StoreObjData).
  virtual void StoreDescription(XClass* pClass) = 0;

  // Sets the object-announced flag before a reader is called; after it the
  // flag must be clear again.
  void ObjectAnnounce() { _iObjectAnnounced = 1; }
  void ObjectAnnouncedCheck(const XClass* pClass);
  // Calls the reader's result's _FinishInput and returns it (the nil object
  // for a reader that gave nothing).
  XObject* ObjectFinish(XObject* pObject, const XClass* pClass);
  // One record of the form (the body of ReadObj); bOwned refuses a back
  // reference to an object read before.
  virtual XObject* ReadRecord(const XClass* pExpected, bool bOwned) = 0;
  // The bookkeeping around ReadRecord: nesting, deferred actions, freeing
  // the objects of a failed read and turning library exceptions into the
  // program's.
  XObject* ReadGuarded(const XClass* pExpected, bool bOwned);
  // The checks of a back reference read by a record: the object of the
  // index, which must be of the expected class (or nil) and, for an owned
  // read, must not have been read before.
  XObject* BackReference(int32_t iIndex, const XClass* pExpected, bool bOwned);
  // Marks the object of a read index as completely read.
  void ReadComplete(int32_t iIndex);

 private:
  struct ReadClassEntry {
    XClass* pClass;
    uint16_t w2Version;
  };
  enum ReadState : uint8_t { READ_COMPLETE = 0, READ_IN_PROGRESS = 1, READ_GONE = 2 };
  struct Deferred {
    XObject* pOwner;  // null once the owner is destroyed
    std::function<void()> fnAction;
  };

  // Frees what the failed outermost read made (cells above iFirst).
  void ReadFailed(int32_t iFirst);
  void RunDeferred();
  void Forget(const XObject* pObject);
  void ReadIndexBuild();
  void ReadingRegister();
  void ReadingUnregister();

  PtrIndexMap _mapWritten;                        // written objects, nil under 0
  std::map<const XClass*, int32_t> _mapClasses;   // written classes
  int32_t _iWrittenClasses = 0;
  int32_t _iWrittenObjects = 0;
  std::vector<XObject*> _vReadObjects;        // cell 0: the nil object
  std::vector<ReadClassEntry> _vReadClasses;  // cell 0: unused
  int32_t _iReadClasses = 0;
  int32_t _iReadObjects = 0;
  int32_t _iObjectAnnounced = 0;
  std::vector<uint8_t> _vReadState;                          // per read cell
  PtrIndexMap _mapReadIndex;                                  // read object -> cell
  bool _bReadIndexBuilt = false;                              // ReadIndexBuild ran
  std::vector<Deferred> _vDeferred;
  std::unordered_multimap<const XObject*, size_t> _mapDeferredOwner;
  int32_t _iReadDepth = 0;
  bool _bRegistered = false;
};
