// Change logging: the undo part of every persistent object.
//
// Before an object changes a stored field it calls LogChange; when it is to
// be deleted its owner asks Erase whether it may be freed now. Both go to the
// one state handler of the undo system, which records versions of the object
// (bulletins) and keeps images of the object's memory. Without a state
// handler, logging costs one test and does nothing.
//
// Loggable is a virtual base of every XObject: the most derived class builds
// it. A class whose objects are logged names the mode in its constructors'
// initialiser lists, `Loggable(LOG_ON)` (or `Loggable(LOG_STREAM)` in its
// stream constructors); a class that does not name it gets LOG_OFF. The
// modes are members of Loggable (Loggable::LOG_ON outside the object model).
//
// Images: SaveImage copies the object's bytes into a log-memory block and
// RestoreImage writes them back in place, so logged objects never move.
// Heap content that an object owns (a Strg, a buffer) is carried in the image
// behind the raw bytes through the owned-content hooks below, never as a
// pointer: a class with such members overrides all four owned-content hooks
// and calls its base's versions first.
#pragma once

#include <cstdint>

#include "kernel/syskernel/xobject/LogMem.h"

class Bulletin;
class Loggable;
class LogImageWriter;
class LogImageReader;

// What Loggable asks of the state handler of the undo system. The state
// handler implements it and makes itself the active one while it exists.
class LogStateHandler {
 public:
  // Records the creation of a logged object (only while a state is open):
  // sets the object's bulletin.
  virtual void RecordCreation(Loggable* pObject) = 0;
  // Records the coming change of the object whose current bulletin is given;
  // returns the object's bulletin after the call.
  virtual Bulletin* RecordChange(Bulletin* pBulletin) = 0;
  // Records the deletion of the object whose current bulletin is given.
  virtual void RecordDeletion(Bulletin* pBulletin) = 0;
  // The object is being destroyed while it still has a bulletin: its
  // constructor failed (a stream reader gave up), or it was deleted without
  // Erase. When every version of it lies in the open step, the handler
  // forgets them without touching the object and returns true, so that
  // nothing frees the object again; otherwise false (nothing is changed).
  virtual bool bForgetDestroyed(Loggable* pObject, Bulletin* pBulletin) {
    (void)pObject;
    (void)pBulletin;
    return false;
  }

 protected:
  ~LogStateHandler() = default;
};

// The active state handler, null while there is none.
LogStateHandler* pLogStateHandler();
// Makes the handler the active one (null: none); returns the previous one.
LogStateHandler* LogStateHandlerSet(LogStateHandler* pHandler);

class Loggable {
 public:
  // Log modes (the values of _eLog). Members of Loggable, so that classes of
  // the object model name them unqualified and the log levels of the
  // loggers keep their own LOG_OFF.
  enum LogMode : int32_t {
    LOG_UNDEFINED = -1,  // set by the destructor
    LOG_OFF = 0,         // never logged
    LOG_ON = 1,          // changes and deletion are logged
    LOG_STREAM = 2,      // being read by a stream; LOG_ON once reading ends
  };

  Loggable() : Loggable(LOG_OFF) {}
  // Stores the mode; a mode other than LOG_OFF asks an existing state handler
  // to record the creation.
  explicit Loggable(int32_t eLog);
  // A copy is a new object: no bulletin, the mode of the source (a source
  // being read gives LOG_ON, a dead one LOG_OFF), creation recorded as above.
  Loggable(const Loggable& r);
  // Assignment keeps the object's own bulletin and mode.
  Loggable& operator=(const Loggable&) { return *this; }

  // An object that still has a bulletin has its versions of the open step
  // forgotten by the state handler (see bForgetDestroyed) and is reported,
  // unless it is destroyed by its own failed construction and was
  // forgotten; then the object is marked dead.
  virtual ~Loggable();

  // Hooks around the image copy; empty here.
  virtual void ImageSaveBegin() {}
  virtual void ImageSaveEnd() {}
  virtual void ImageRestoreBegin() {}
  virtual void ImageRestoreEnd() {}

  // The deletion protocol: 1 when the caller frees the object now; 0 when the
  // undo system keeps it (the caller must not touch it any more).
  virtual int Erase();

  // Allocates a block into rHandle, copies the object's bytes into it (between
  // the save hooks) and returns rHandle. Here: the Loggable part only.
  virtual LogMemHandle& SaveImage(LogMemHandle& rHandle);
  // Writes the block back over the object (between the restore hooks). The
  // block stays allocated.
  virtual void RestoreImage(const LogMemHandle& rHandle);

  // Two further operations with one argument each, empty here; the root of
  // the model objects passes the first on to the attributes it owns.
  virtual void LogExtra1(void* pArg) { (void)pArg; }
  virtual void LogExtra2(void* pArg) { (void)pArg; }

  // Owned-content hooks: the room the owned heap content needs in an image;
  // writing it behind the raw bytes; giving the live content back before the
  // raw bytes are written over the object; rebuilding it from the image
  // after they were. Empty here.
  virtual uint32_t w4ImageOwnedSize() const { return 0; }
  virtual void ImageOwnedSave(LogImageWriter& rWriter) const { (void)rWriter; }
  virtual void ImageOwnedRelease() {}
  virtual void ImageOwnedRestore(LogImageReader& rReader) { (void)rReader; }

  // To be called before every change of a logged field.
  void LogChange() {
    if (_eLog == LOG_ON) {
      LogStateHandler* pHandler = pLogStateHandler();
      if (pHandler) _pBulletin = pHandler->RecordChange(_pBulletin);
    }
  }

  // Called by the stream readers when the object has been read completely.
  void _FinishInput();

  Bulletin* pBulletin() const { return _pBulletin; }
  // Set by the bulletins of the state handler only.
  void BulletinSet(Bulletin* pBulletin) { _pBulletin = pBulletin; }
  int32_t eLog() const { return _eLog; }
  bool bLogged() const { return _eLog == LOG_ON; }

 protected:
  Bulletin* _pBulletin;
  int32_t _eLog;
};

// The marker that the destructor leaves in _pBulletin.
inline Bulletin* const LOGGABLE_DEAD_BULLETIN = reinterpret_cast<Bulletin*>(static_cast<uintptr_t>(0xF6F6F6F6u));
