// What the geometry tests share: a stand-in for the undo system, a capture of
// the geometry logger's warnings and object-stream round trips.
//
// GeoUndoRecorder, the stand-in for the undo system: it gives every
// logged object created while it is active a bulletin of its own, keeps an
// image of each object at its first change after Mark, and writes the images
// back on Restore, the way undo does. Erased objects are kept (as undo keeps
// them) and freed by Finish.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kernel/cadkernel/geometry/GeometryInit.h"
#include "kernel/syskernel/system/FStream.h"
#include "kernel/syskernel/system/Logger.h"
#include "kernel/syskernel/xobject/LogMem.h"
#include "kernel/syskernel/xobject/Loggable.h"
#include "kernel/syskernel/xobject/XAStream.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "kernel/syskernel/xobject/XObject.h"
#include "tests/support/TestApplic.h"

class GeoUndoRecorder : public LogStateHandler {
 public:
  GeoUndoRecorder() { LogStateHandlerSet(this); }
  ~GeoUndoRecorder() { Finish(); }
  GeoUndoRecorder(const GeoUndoRecorder&) = delete;
  GeoUndoRecorder& operator=(const GeoUndoRecorder&) = delete;

  void RecordCreation(Loggable* p) override {
    Bulletin* b = reinterpret_cast<Bulletin*>(static_cast<uintptr_t>(0x1000 + 16 * ++_w8Next));
    _mapObjects[b] = p;
    p->BulletinSet(b);
  }
  Bulletin* RecordChange(Bulletin* b) override {
    ++iChanges;
    auto it = _mapObjects.find(b);
    if (it == _mapObjects.end()) return b;
    if (!_mapImages.count(b)) {
      LogMemHandle h;
      it->second->SaveImage(h);
      _mapImages[b] = h;
      _vOrder.push_back(b);
    }
    return b;
  }
  void RecordDeletion(Bulletin* b) override { _setErased.insert(b); }

  // Forgets the images taken so far: the next changes are recorded anew.
  void Mark() {
    for (auto& [b, h] : _mapImages) h.Free();
    _mapImages.clear();
    _vOrder.clear();
    _setErased.clear();
    iChanges = 0;
  }
  // Writes the images back (newest first) and undoes the erasures.
  void Restore() {
    for (auto it = _vOrder.rbegin(); it != _vOrder.rend(); ++it) _mapObjects[*it]->RestoreImage(_mapImages[*it]);
    _setErased.clear();
    Mark();
  }
  bool bErased(const Loggable* p) const {
    for (Bulletin* b : _setErased)
      if (_mapObjects.at(b) == p) return true;
    return false;
  }
  // Ends the recording: erased objects are freed, every other object loses
  // its bulletin.
  void Finish() {
    if (_bFinished) return;
    _bFinished = true;
    std::vector<Loggable*> vErased;
    for (Bulletin* b : _setErased) vErased.push_back(_mapObjects[b]);
    Mark();
    for (auto& [b, p] : _mapObjects)
      if (p->pBulletin() == b) p->BulletinSet(nullptr);
    LogStateHandlerSet(nullptr);
    for (Loggable* p : vErased) delete p;
  }
  // Drops the bulletin of an object that the test frees itself.
  void Forget(Loggable* p) {
    for (auto it = _mapObjects.begin(); it != _mapObjects.end(); ++it)
      if (it->second == p) {
        Bulletin* b = it->first;
        p->BulletinSet(nullptr);
        _mapObjects.erase(it);
        auto itImage = _mapImages.find(b);
        if (itImage != _mapImages.end()) {
          itImage->second.Free();
          _mapImages.erase(itImage);
        }
        std::erase(_vOrder, b);
        _setErased.erase(b);
        return;
      }
  }
  int iChanges = 0;

 private:
  std::map<Bulletin*, Loggable*> _mapObjects;
  std::map<Bulletin*, LogMemHandle> _mapImages;
  std::vector<Bulletin*> _vOrder;
  std::set<Bulletin*> _setErased;
  bool _bFinished = false;
  uint64_t _w8Next = 0;
};

// The warnings of the geometry logger while it lives.
class GeoWarnings {
 public:
  GeoWarnings() { rGeometryLogger().AddHandler(&_h); }
  ~GeoWarnings() { rGeometryLogger().RemoveHandler(&_h); }
  GeoWarnings(const GeoWarnings&) = delete;
  GeoWarnings& operator=(const GeoWarnings&) = delete;
  std::vector<std::string> Lines() const { return _h.Lines(); }
  size_t Count() const { return _h.vRecords.size(); }
  void Clear() { _h.vRecords.clear(); }

 private:
  kalvtest::CaptureLogHandler _h;
};

// The two object-stream forms.
enum class StreamForm { TEXT, BINARY };
inline const char* pcFormName(StreamForm e) { return e == StreamForm::TEXT ? "text" : "binary"; }

// Writes the objects as records of one stream of the form (a text stream in
// the file sPath) and reads as many records back.
inline std::vector<XObject*> RoundTrip(StreamForm eForm, const std::string& sPath, const std::vector<XObject*>& v,
                                       const XClass* pExpected = nullptr) {
  std::vector<XObject*> vRead;
  if (eForm == StreamForm::TEXT) {
    {
      XAFStream out(sPath.c_str(), FStream::FS_WRITE | FStream::FS_TRUNCATE);
      for (XObject* p : v) out.StoreObject(p);
    }
    XAFStream in(sPath.c_str(), FStream::FS_READ);
    for (size_t i = 0; i < v.size(); ++i) vRead.push_back(in.ReadObj(pExpected));
  } else {
    XBMStream out;
    for (XObject* p : v) out.StoreObject(p);
    XBMStream in;
    in.SetData(out.pbData(), out.w4Size());
    for (size_t i = 0; i < v.size(); ++i) vRead.push_back(in.ReadObj(pExpected));
  }
  return vRead;
}

// The fixture of the geometry tests: reports are taken as they come
// (bErrorContinue), so a test can look at them.
class GeoTest : public kalvtest::KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    rApp().bErrorContinue = true;
  }
};

// The same, and a test fails that leaves a report it did not look at (and
// clear).
class GeoQuietTest : public GeoTest {
 protected:
  void TearDown() override {
    EXPECT_TRUE(rApp().vErrors.empty()) << rApp().vErrors.front().sText;
    GeoTest::TearDown();
  }
};

// A dependent that counts the notices it gets.
class GeoNoticeCounter : public XObject {
 public:
  GeoNoticeCounter() : XObject(XObject::ClassObj()) {}
  void Update(XObject*, XUpdatePara*) override { ++iUpdates; }
  int iUpdates = 0;
};
