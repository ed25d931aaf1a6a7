// Helpers of the collection, list and tree tests.
//
// - UndoRecorder: a stand-in state handler that keeps one image per object
//   of every object that announced a change (the first LogChange of a step)
//   and writes them all back on Undo, the way the undo system restores a
//   step. A change that a container forgets to announce is therefore not
//   undone, and the test sees it.
// - ReportsWith: the error reports of the test application that name a text.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kernel/syskernel/xobject/Loggable.h"
#include "tests/support/TestApplic.h"

namespace xcolltest {

class UndoRecorder : public LogStateHandler {
 public:
  UndoRecorder() { _pOld = LogStateHandlerSet(this); }
  ~UndoRecorder() {
    // Objects still alive give their bulletins back, so that they die quietly.
    for (auto& [pBulletin, pObject] : _mapObjects) pObject->BulletinSet(nullptr);
    for (auto& [pObject, hImage] : _mapImages) hImage.Free();
    LogStateHandlerSet(_pOld);
  }
  UndoRecorder(const UndoRecorder&) = delete;
  UndoRecorder& operator=(const UndoRecorder&) = delete;

  // Each logged object gets a bulletin of its own, so that changes can be
  // traced back to it.
  void RecordCreation(Loggable* pObject) override {
    auto* pBulletin = reinterpret_cast<Bulletin*>(++_uNext);
    _mapObjects[pBulletin] = pObject;
    pObject->BulletinSet(pBulletin);
  }
  Bulletin* RecordChange(Bulletin* pBulletin) override {
    auto it = _mapObjects.find(pBulletin);
    if (it == _mapObjects.end()) {
      ++iUnknownChanges;
      return pBulletin;
    }
    Loggable* pObject = it->second;
    ++_mapChanges[pObject];
    if (_mapImages.find(pObject) == _mapImages.end()) {
      LogMemHandle h;
      pObject->SaveImage(h);
      _mapImages[pObject] = h;
    }
    return pBulletin;
  }
  void RecordDeletion(Bulletin*) override { ++iDeletions; }

  // Starts a new step: the images taken so far are dropped.
  void Step() {
    for (auto& [pObject, hImage] : _mapImages) hImage.Free();
    _mapImages.clear();
    _mapChanges.clear();
  }
  // Restores every object that changed in this step.
  void Undo() {
    for (auto& [pObject, hImage] : _mapImages) pObject->RestoreImage(hImage);
    Step();
  }
  int iChangesOf(const Loggable* pObject) const {
    auto it = _mapChanges.find(pObject);
    return it == _mapChanges.end() ? 0 : it->second;
  }
  // Forgets an object (before it is destroyed by the test).
  void Forget(Loggable* pObject) {
    pObject->BulletinSet(nullptr);
    for (auto it = _mapObjects.begin(); it != _mapObjects.end(); ++it) {
      if (it->second == pObject) {
        _mapObjects.erase(it);
        break;
      }
    }
    auto itImage = _mapImages.find(pObject);
    if (itImage != _mapImages.end()) {
      itImage->second.Free();
      _mapImages.erase(itImage);
    }
  }

  int iUnknownChanges = 0;
  int iDeletions = 0;

 private:
  LogStateHandler* _pOld = nullptr;
  uintptr_t _uNext = 0x1000;
  std::map<Bulletin*, Loggable*> _mapObjects;
  std::map<Loggable*, LogMemHandle> _mapImages;
  std::map<const Loggable*, int> _mapChanges;
};

// The reports of the test application whose text contains the detail.
inline std::vector<kalvtest::ErrorReport> ReportsWith(const std::string& sDetail) {
  std::vector<kalvtest::ErrorReport> v;
  for (const kalvtest::ErrorReport& r : kalvtest::rTestApplic().vErrors) {
    if (r.sText.find(sDetail) != std::string::npos) v.push_back(r);
  }
  return v;
}

}  // namespace xcolltest
