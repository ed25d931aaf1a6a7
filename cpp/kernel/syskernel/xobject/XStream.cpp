#include "kernel/syskernel/xobject/XStream.h"

#include <new>
#include <stdexcept>
#include <string>
#include <unordered_set>

#include "kernel/syskernel/system/DebugPrint.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/LogStreams.h"
#include "kernel/syskernel/system/MStream.h"
#include "kernel/syskernel/system/MsgConst.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/system/Strg.h"
#include "kernel/syskernel/system/XError.h"
#include "kernel/syskernel/xobject/XClass.h"
#include "kernel/syskernel/xobject/XObject.h"
#include "kernel/syskernel/xobject/XValue.h"

MSG_CONST(ErrXStreamFatalError, "fatal error in Vexel++ object stream:");
MSG_CONST(ErrXStreamNewerVersion, "can't import version #i# of class '#s#'");

namespace {

constexpr int LINE_NEWER_VERSION = 484;
constexpr int LINE_CLASS_NOT_FOUND = 512;
constexpr int LINE_OBJECT_NOT_FOUND = 581;
constexpr int LINE_FATAL = 623;
constexpr int LINE_NOT_ANNOUNCED = 640;
constexpr int LINE_NO_OBJECT = 648;

// Raises the fatal error with the message-stack entry and the detail.
[[noreturn]] void Fatal(const char* pcDetail, int iFileDetail) {
  std::string s = ErrXStreamFatalError.pcMsg();
  s += '\n';
  s += pcDetail ? pcDetail : "";
  rMsgStack().Push(XStream::PC_MODULE, LINE_FATAL, "#s#", s.c_str());
  RaiseFileException(iFileDetail);
}

}  // namespace


// ---------------------------------------------------------------- life

namespace {

// The streams of this thread that have read or written objects: every
// XObject's destructor (and erase) tells them (a handful at most). A plain
// pointer, so that
// objects destroyed after the thread's own destructors ran still find it
// (empty); the list exists only while a stream is registered.
thread_local std::vector<XStream*>* t_pvReadingStreams = nullptr;

}  // namespace

XStream::XStream() {
  // The read tables grow geometrically: a model of millions of objects costs
  // a logarithmic number of reallocations.
  _vReadObjects.reserve(1024);
  _vReadObjects.push_back(pXNil());
  _vReadState.reserve(1024);
  _vReadState.push_back(READ_COMPLETE);
  _vReadClasses.reserve(16);
  _vReadClasses.push_back({nullptr, 0});
  _mapWritten.Set(pXNil(), 0);
}

XStream::~XStream() {
  ReadingUnregister();
}

bool XStream::bInStorage() { return false; }

bool XStream::bPacked() { return false; }

// ---------------------------------------------------------------- errors

void XStream::FatalError(const char* pcDetail) { Fatal(pcDetail, FILE_ERR_READ); }

void XStream::FatalError(const Strg& sDetail) { Fatal(sDetail.pcStr(), FILE_ERR_READ); }

void XStream::FatalWriteError(const char* pcDetail) { Fatal(pcDetail, FILE_ERR_WRITE); }

uint64_t XStream::w8RemainingInput() { return UINT64_MAX; }

void XStream::CountCheck(uint32_t w4Count, uint32_t w4MinItemBytes, const char* pcWhat) {
  const uint64_t w8Remaining = w8RemainingInput();
  if (w8Remaining == UINT64_MAX) return;
  if (static_cast<uint64_t>(w4Count) * w4MinItemBytes > w8Remaining) {
    std::string s = "count of ";
    s += pcWhat ? pcWhat : "items";
    s += " (" + std::to_string(w4Count) + ") exceeds the stream";
    Fatal(s.c_str(), FILE_ERR_READ);
  }
}

// ---------------------------------------------------------------- versions

uint16_t XStream::w2VersionOf(const XClass* pClass) const {
  for (int32_t i = 1; i <= _iReadClasses; ++i) {
    if (_vReadClasses[static_cast<size_t>(i)].pClass == pClass) return _vReadClasses[static_cast<size_t>(i)].w2Version;
  }
  return 0;
}

// ---------------------------------------------------------------- reading

void XStream::AddReadObject(XObject* pObject) {
  _iObjectAnnounced = 0;
  ++_iReadObjects;
  _vReadObjects.push_back(pObject);
  _vReadState.push_back(READ_IN_PROGRESS);
  if (_bReadIndexBuilt) _mapReadIndex.Set(pObject, _iReadObjects);
  ReadingRegister();
}

void XStream::ReadComplete(int32_t iIndex) {
  if (iIndex >= 1 && iIndex <= _iReadObjects && _vReadState[static_cast<size_t>(iIndex)] == READ_IN_PROGRESS) {
    _vReadState[static_cast<size_t>(iIndex)] = READ_COMPLETE;
  }
}

XObject* XStream::pObjectAt(int32_t iIndex) {
  // An index from the stream names an object read before, or the nil object.
  if (iIndex < 0 || iIndex > _iReadObjects) {
    const std::string s = "object index " + std::to_string(iIndex) + " out of range";
    Fatal(s.c_str(), FILE_ERR_READ);
  }
  if (_vReadState[static_cast<size_t>(iIndex)] == READ_GONE) {
    const std::string s = "object index " + std::to_string(iIndex) + " names an object that no longer exists";
    Fatal(s.c_str(), FILE_ERR_READ);
  }
  return _vReadObjects[static_cast<size_t>(iIndex)];
}

XObject* XStream::BackReference(int32_t iIndex, const XClass* pExpected, bool bOwned) {
  XObject* pObject = pObjectAt(iIndex);
  // A reader that takes sole ownership cannot share an object read before.
  if (bOwned && pObject && !pObject->bIsNil()) {
    std::string s = "object index " + std::to_string(iIndex) + " (class '";
    s += pObject->pcClassName();
    s += "') is shared where the reader owns its object";
    Fatal(s.c_str(), FILE_ERR_READ);
  }
  // A back reference must name an object the caller can take: the nil
  // object, or one of the expected class.
  if (pObject && pExpected && !pObject->bIsNil() && !pObject->bIsKindOf(pExpected)) {
    std::string s = "unexpected class '";
    s += pObject->pcClassName();
    s += "' found\n(class '";
    s += pExpected->pcName();
    s += "' was expected!)";
    Fatal(s.c_str(), FILE_ERR_READ);
  }
  return pObject;
}

XObject* XStream::ReadOwnedObj(const XClass* pExpected) { return ReadGuarded(pExpected, true); }

// ---------------------------------------------------------------- the graph read

void XStream::ReadingRegister() {
  if (_bRegistered) return;
  if (!t_pvReadingStreams) t_pvReadingStreams = new std::vector<XStream*>;
  t_pvReadingStreams->push_back(this);
  _bRegistered = true;
}

void XStream::ReadingUnregister() {
  if (!_bRegistered) return;
  _bRegistered = false;
  std::vector<XStream*>* pv = t_pvReadingStreams;
  if (!pv) return;
  for (size_t i = 0; i < pv->size(); ++i) {
    if ((*pv)[i] == this) {
      pv->erase(pv->begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  if (pv->empty()) {
    t_pvReadingStreams = nullptr;
    delete pv;
  }
}

void XStream::ObjectDestroyed(const XObject* pObject) {
  std::vector<XStream*>* pv = t_pvReadingStreams;
  if (!pv) return;
  for (XStream* pStream : *pv) pStream->Forget(pObject);
}

void XStream::ObjectErased(const XObject* pObject) {
  std::vector<XStream*>* pv = t_pvReadingStreams;
  if (!pv) return;
  for (XStream* pStream : *pv) pStream->_mapWritten.bErase(pObject);
}

// The index from read objects to their cells is built when an object is
// first destroyed while the stream lives (most reads see none), and kept
// from then on.
void XStream::ReadIndexBuild() {
  _bReadIndexBuilt = true;
  for (int32_t i = 1; i <= _iReadObjects; ++i) {
    const auto n = static_cast<size_t>(i);
    XObject* p = _vReadObjects[n];
    if (_vReadState[n] != READ_GONE && p && !p->bIsNil()) _mapReadIndex.Set(p, i);
  }
}

void XStream::Forget(const XObject* pObject) {
  int32_t iCell = 0;
  if (!_bReadIndexBuilt) ReadIndexBuild();
  if (_mapReadIndex.bFind(pObject, iCell)) {
    const auto i = static_cast<size_t>(iCell);
    _mapReadIndex.bErase(pObject);
    if (i < _vReadObjects.size() && _vReadObjects[i] == pObject) _vReadState[i] = READ_GONE;
  }
  _mapWritten.bErase(pObject);
  if (!_mapDeferredOwner.empty()) {
    auto range = _mapDeferredOwner.equal_range(pObject);
    for (auto itD = range.first; itD != range.second; ++itD) _vDeferred[itD->second].pOwner = nullptr;
    _mapDeferredOwner.erase(range.first, range.second);
  }
}

void XStream::DeferUntilGraphRead(XObject* pOwner, std::function<void()> fnAction) {
  if (_iReadDepth == 0) {
    fnAction();
    return;
  }
  ReadingRegister();
  _vDeferred.push_back({pOwner, std::move(fnAction)});
  _mapDeferredOwner.emplace(pOwner, _vDeferred.size() - 1);
}

void XStream::RunDeferred() {
  // An action may defer no more (the graph is whole), but it may read
  // nothing either; it runs with the depth still counting as a read, so
  // that a failure frees the graph.
  for (size_t i = 0; i < _vDeferred.size(); ++i) {
    if (!_vDeferred[i].pOwner) continue;
    std::function<void()> fn = std::move(_vDeferred[i].fnAction);
    _vDeferred[i].pOwner = nullptr;
    fn();
  }
  _vDeferred.clear();
  _mapDeferredOwner.clear();
}

void XStream::ReadFailed(int32_t iFirst) {
  _vDeferred.clear();
  _mapDeferredOwner.clear();
  _iObjectAnnounced = 0;
  // Objects whose constructor failed are gone already (their XObject part
  // told this stream). The others were made by this read and nobody took
  // them: each is freed once, owners (read first) before the objects they
  // own, whose destructors then mark them gone. A reader that gives up
  // takes back what it linked to itself (as the lists do), so that no
  // object left here points into an object that is gone.
  // An object read before one whose constructor failed may still point to
  // it (a child to the parent whose read of its children failed): every
  // survivor lets go of such pointers first.
  std::unordered_set<const void*> setGone;
  for (int32_t i = iFirst + 1; i <= _iReadObjects; ++i) {
    const auto n = static_cast<size_t>(i);
    if (_vReadState[n] == READ_GONE && _vReadObjects[n]) setGone.insert(_vReadObjects[n]);
  }
  if (!setGone.empty()) {
    for (int32_t i = iFirst + 1; i <= _iReadObjects; ++i) {
      const auto n = static_cast<size_t>(i);
      XObject* pObject = _vReadObjects[n];
      if (_vReadState[n] == READ_GONE || !pObject || pObject->bIsNil()) continue;
      pObject->ReadPartnersGone(
          [](const void* p, void* pUser) { return static_cast<std::unordered_set<const void*>*>(pUser)->count(p) != 0; },
          &setGone);
    }
  }
  for (int32_t i = iFirst + 1; i <= _iReadObjects; ++i) {
    const auto n = static_cast<size_t>(i);
    if (_vReadState[n] == READ_GONE) continue;
    XObject* pObject = _vReadObjects[n];
    _vReadState[n] = READ_GONE;
    if (!pObject || pObject->bIsNil()) continue;
    _mapReadIndex.bErase(pObject);
    // An object the undo history knows of goes through Erase, which records
    // the deletion; the others are destroyed without Erase, whose
    // notifications could reach a partner of the failed read that is gone.
    if (pObject->pBulletin()) DeleteIfAllowed(pObject);
    else delete pObject;
  }
}

XObject* XStream::ReadGuarded(const XClass* pExpected, bool bOwned) {
  if (_iReadDepth > 0) {
    ++_iReadDepth;
    struct Leave {
      int32_t& ri;
      ~Leave() { --ri; }
    } leave{_iReadDepth};
    return ReadRecord(pExpected, bOwned);
  }
  const int32_t iFirst = _iReadObjects;
  _iReadDepth = 1;
  try {
    XObject* pObject = ReadRecord(pExpected, bOwned);
    RunDeferred();
    _iReadDepth = 0;
    return pObject;
  } catch (const std::bad_alloc&) {
    ReadFailed(iFirst);
    _iReadDepth = 0;
    rMsgStack().Push(PC_MODULE, LINE_FATAL, "#s#", ErrMemoryFull.pcMsg());
    RaiseException(RAISE_MEMORY);
  } catch (const std::exception& e) {
    ReadFailed(iFirst);
    _iReadDepth = 0;
    Fatal((std::string("damaged data (") + e.what() + ")").c_str(), FILE_ERR_READ);
  } catch (...) {
    ReadFailed(iFirst);
    _iReadDepth = 0;
    throw;
  }
}

void XStream::ReplaceReadObject(XObject* pOld, XObject* pNew, bool bMustExist) {
  for (int32_t i = _iReadObjects; i >= 1; --i) {
    if (_vReadObjects[static_cast<size_t>(i)] == pOld) {
      _vReadObjects[static_cast<size_t>(i)] = pNew;
      if (_bReadIndexBuilt) {
        _mapReadIndex.bErase(pOld);
        if (pNew && !pNew->bIsNil()) _mapReadIndex.Set(pNew, i);
      }
      return;
    }
  }
  if (bMustExist) XERROR(PC_MODULE, LINE_OBJECT_NOT_FOUND, ErrInternalPreCondition, "Object not found");
}

void XStream::AddReadClass(XClass* pClass, uint16_t w2Version) {
  if (w2Version > pClass->w2Version()) {
    rMsgStack().Push(PC_MODULE, LINE_NEWER_VERSION, ErrXStreamNewerVersion.pcMsg(), static_cast<int32_t>(w2Version),
                     pClass->pcName());
    RaiseFileException(FILE_ERR_READ);
  }
  ++_iReadClasses;
  _vReadClasses.push_back({pClass, w2Version});
}

bool XStream::ClassAt(int32_t iIndex, XClass*& rpClass, uint16_t& rw2Version) const {
  if (iIndex < 1 || iIndex > _iReadClasses) {
    rpClass = nullptr;
    rw2Version = 0;
    return false;
  }
  rpClass = _vReadClasses[static_cast<size_t>(iIndex)].pClass;
  rw2Version = _vReadClasses[static_cast<size_t>(iIndex)].w2Version;
  return rpClass != nullptr;
}

XClass* XStream::ReadClassPart(bool bClassRef, const XClass* pExpected, const char* pcReader) {
  XClass* pClass = nullptr;
  if (bClassRef) {
    const int32_t iIndex = ReadIndexValue();
    uint16_t w2Version = 0;
    if (!ClassAt(iIndex, pClass, w2Version)) {
      // The record has no class to read it with: reading cannot go on.
      XERROR(PC_MODULE, LINE_CLASS_NOT_FOUND, ErrInternalPreCondition, "Class not found");
      const std::string s = "class index " + std::to_string(iIndex) + " out of range";
      Fatal(s.c_str(), FILE_ERR_READ);
    }
  } else {
    const uint16_t w2Count = ReadCountValue();
    if (w2Count == 0) Fatal("class description missing", FILE_ERR_READ);
    CountCheck(w2Count, 4, "class descriptions");
    for (uint16_t k = 0; k < w2Count; ++k) {
      char acName[1024];
      uint16_t w2Version = 0;
      ReadClassDescription(acName, sizeof acName, w2Version);
      XObject* pFound = XClass::pClassByName(acName);
      if (!pFound || pFound->bIsNil()) {
        std::string s = "class '";
        s += acName;
        s += "' not found";
        LogStreams::Write(JOURNAL_READ, (std::string(pcReader) + s).c_str());
        Fatal(s.c_str(), FILE_ERR_READ);
      }
      XClass* pFoundClass = static_cast<XClass*>(pFound);
      AddReadClass(pFoundClass, w2Version);
      pClass = pFoundClass;
    }
  }
  // The class read must be the expected one or derived from it (a class of
  // version 0 passes).
  if (pExpected && pClass->w2Version() != 0 && !pClass->bDerivesFrom(pExpected)) {
    std::string s = "unexpected class '";
    s += pClass->pcName();
    s += "' found\n(class '";
    s += pExpected->pcName();
    s += "' was expected!)";
    LogStreams::Write(JOURNAL_READ, (std::string(pcReader) + s).c_str());
    Fatal(s.c_str(), FILE_ERR_READ);
  }
  return pClass;
}

void XStream::ObjectAnnouncedCheck(const XClass* pClass) {
  if (_iObjectAnnounced == 0) return;
  // The reader built no object through an XObject stream constructor: the
  // numbering of the stream no longer matches the writer's.
  _iObjectAnnounced = 0;
  std::string s = ">>> XStream::ReadObj\tERROR - reader of class '";
  s += pClass ? pClass->pcName() : "";
  s += "' registered no object";
  XERROR(PC_MODULE, LINE_NOT_ANNOUNCED, ErrInternalInconsistent, s.c_str());
  Fatal(s.c_str(), FILE_ERR_READ);
}

XObject* XStream::ObjectFinish(XObject* pObject, const XClass* pClass) {
  if (!pObject) {
    std::string s = ">>> XStream::ReadObj\tERROR - reader of class '";
    s += pClass ? pClass->pcName() : "";
    s += "' gave no object";
    XERROR(PC_MODULE, LINE_NO_OBJECT, ErrInternalInconsistent, s.c_str());
    return pXNil();
  }
  pObject->_FinishInput();
  return pObject;
}

// ---------------------------------------------------------------- writing

int32_t XStream::AddWrittenObject(XObject* pObject) {
  const int32_t iIndex = ++_iWrittenObjects;
  _mapWritten.Set(pObject, iIndex);
  ReadingRegister();
  return iIndex;
}

bool XStream::bObjectWritten(const XObject* pObject, int32_t& riIndex) const {
  return _mapWritten.bFind(pObject, riIndex);
}

int32_t XStream::AddWrittenClass(XClass* pClass) {
  const int32_t iIndex = ++_iWrittenClasses;
  _mapClasses[pClass] = iIndex;
  return iIndex;
}

bool XStream::bClassWritten(const XClass* pClass, int32_t& riIndex) const {
  const auto it = _mapClasses.find(pClass);
  if (it == _mapClasses.end()) return false;
  riIndex = it->second;
  return true;
}

void XStream::ForgetObject(XObject* pObject) {
  _mapWritten.bErase(pObject);
}

void XStream::StoreClassPart(XClass* pClass) {
  int32_t iIndex = 0;
  if (bClassWritten(pClass, iIndex)) {
    WriteKindCount(OBJ_CLASS_REF, iIndex);
    return;
  }
  // The base chain, nearest base first, then the class itself.
  std::vector<XClass*> vChain;
  for (XClass* p = pClass->pBase(); p; p = p->pBase()) vChain.push_back(p);
  vChain.push_back(pClass);
  int32_t iNew = 0;
  for (XClass* p : vChain) {
    if (!bClassWritten(p, iIndex)) ++iNew;
  }
  WriteKindCount(OBJ_CLASS, iNew);
  for (XClass* p : vChain) {
    if (bClassWritten(p, iIndex)) continue;
    AddWrittenClass(p);
    StoreDescription(p);
  }
}
