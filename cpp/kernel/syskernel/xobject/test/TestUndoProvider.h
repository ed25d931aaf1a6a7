// The undo provider of the tests: an implementation of IfcUndoRedo with the
// application's call order, without its user-interface steps (busy cursor,
// display preparation and rebuild, pending input, commit tasks).
//
// Use: call TestUndoProvider::rPrototype() once (it registers the provider
// under "IfcUndoRedo" for the rest of the process), then UndoRedo::Install
// (limit) and XUndoRedoNotice::Create(); end with UndoRedo::Deinstall() and
// XUndoRedoNotice::NotifyCode3(). TestUndoSystem does both as a scope
// object. The provider records the operations it was called with (vCalls)
// and counts AutoSaves; with a save path set, each AutoSave writes the file
// through UndoRedo::AutoSaveFileWrite.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kernel/syskernel/xobject/Rollback.h"
#include "kernel/syskernel/xobject/UndoRedo.h"

class TestUndoProvider : public IfcUndoRedo {
 public:
  // The one provider of the process, registered on first use.
  static TestUndoProvider& rPrototype() {
    static TestUndoProvider* const s_p = new TestUndoProvider();
    return *s_p;
  }

  // Forgets the recorded calls, the AutoSave count, the save path and hook.
  void Reset() {
    vCalls.clear();
    iAutoSaves = 0;
    sAutoSavePath.clear();
    fnAutoSave = nullptr;
    iAutoSaveResult = 1;
  }

  // The UndoRedo object while installed.
  UndoRedo* pUndoRedo() const { return _pUndoRedo; }

  int Install(int iHeightLimit) override {
    Record("Install");
    if (_pUndoRedo) return 0;
    _pUndoRedo = new UndoRedo();
    _pUndoRedo->Establish(iHeightLimit);
    return 1;
  }
  int Deinstall() override {
    Record("Deinstall");
    if (!_pUndoRedo) return 0;
    _pUndoRedo->Exit();
    delete _pUndoRedo;
    _pUndoRedo = nullptr;
    return 1;
  }
  int HeightLimitSet(int iHeightLimit) override {
    Record("HeightLimitSet");
    if (_pUndoRedo) _pUndoRedo->HeightLimitSet(iHeightLimit);
    return 1;
  }
  int HeightLimitGet() override { return Rollback::HeightLimitGet(); }
  int Notify4() override { return Post("Notify4", &XUndoRedoNotice::NotifyCode4); }
  int Notify5() override { return Post("Notify5", &XUndoRedoNotice::NotifyCode5); }
  int Notify6() override { return Post("Notify6", &XUndoRedoNotice::NotifyCode6); }
  int Notify7() override { return Post("Notify7", &XUndoRedoNotice::NotifyCode7); }
  int SwitchStep() override {
    Record("SwitchStep");
    if (_pUndoRedo) _pUndoRedo->NewStep();
    return 1;
  }
  int UndoBegin() override {
    Record("UndoBegin");
    _bGo = _pUndoRedo ? _pUndoRedo->bUndoPossible(_bPrepare, _bRebuild) : 0;
    if (_bGo) XUndoRedoNotice::NotifyCode1();
    return _bGo;
  }
  int Undo() override {
    Record("Undo");
    if (_bGo && _pUndoRedo) _pUndoRedo->Undo(0);
    return _bGo;
  }
  int UndoEnd() override {
    Record("UndoEnd");
    if (_bGo) XUndoRedoNotice::NotifyCode2();
    return _bGo;
  }
  int RedoBegin() override {
    Record("RedoBegin");
    _bGo = _pUndoRedo ? _pUndoRedo->bRedoPossible(_bPrepare, _bRebuild) : 0;
    if (_bGo) XUndoRedoNotice::NotifyCode1();
    return _bGo;
  }
  int Redo() override {
    Record("Redo");
    if (_bGo && _pUndoRedo) _pUndoRedo->Redo(0);
    return _bGo;
  }
  int RedoEnd() override {
    Record("RedoEnd");
    if (_bGo) XUndoRedoNotice::NotifyCode2();
    return _bGo;
  }
  int Clear() override {
    Record("Clear");
    _bGo = _pUndoRedo ? _pUndoRedo->Clear(_bPrepare, _bRebuild) : 0;
    if (_bGo) {
      XUndoRedoNotice::NotifyCode1();
      _pUndoRedo->_Clear(0);
    }
    return _bGo;
  }
  int ClearStates() override {
    Record("ClearStates");
    if (_bGo && _pUndoRedo) _pUndoRedo->ClearStates();
    return _bGo;
  }
  int ClearFinish() override {
    Record("ClearFinish");
    if (_bGo && _pUndoRedo) {
      _pUndoRedo->ClearFinish();
      XUndoRedoNotice::NotifyCode2();
    }
    return _bGo;
  }
  int AutoSave() override {
    Record("AutoSave");
    ++iAutoSaves;
    if (fnAutoSave) fnAutoSave();
    if (!sAutoSavePath.empty()) {
      const std::string sData = "autosave " + std::to_string(iAutoSaves) + "\n";
      if (!UndoRedo::AutoSaveFileWrite(sAutoSavePath.c_str(), sData.data(), static_cast<uint32_t>(sData.size()))) {
        return 0;
      }
    }
    return iAutoSaveResult;
  }
  int bUndoPossible() override {
    int bPrepare = 0;
    int bRebuild = 0;
    return _pUndoRedo ? _pUndoRedo->bUndoPossible(bPrepare, bRebuild) : 0;
  }
  int bRedoPossible() override {
    int bPrepare = 0;
    int bRebuild = 0;
    return _pUndoRedo ? _pUndoRedo->bRedoPossible(bPrepare, bRebuild) : 0;
  }

  // What the provider was called with, in order.
  std::vector<std::string> vCalls;
  int iAutoSaves = 0;
  // When set, every AutoSave writes "autosave <n>" into this file.
  std::string sAutoSavePath;
  std::function<void()> fnAutoSave;
  int iAutoSaveResult = 1;
  // The display flags of the last check.
  int bPrepare() const { return _bPrepare; }
  int bRebuild() const { return _bRebuild; }

 private:
  TestUndoProvider() : IfcUndoRedo(PROTOTYPE_NAMED) {}
  void Record(const char* pcCall) { vCalls.emplace_back(pcCall); }
  int Post(const char* pcCall, void (*pfnPost)()) {
    Record(pcCall);
    pfnPost();
    return 1;
  }

  UndoRedo* _pUndoRedo = nullptr;
  int _bGo = 0;
  int _bPrepare = 0;
  int _bRebuild = 0;
};

// The undo system of one test: the test provider installed with the limit
// and the notice object made; removed again at the end of the scope.
class TestUndoSystem {
 public:
  explicit TestUndoSystem(int iHeightLimit = 15) {
    TestUndoProvider::rPrototype().Reset();
    UndoRedo::Install(iHeightLimit);
    XUndoRedoNotice::Create();
  }
  ~TestUndoSystem() {
    UndoRedo::Deinstall();
    XUndoRedoNotice::NotifyCode3();
  }
  TestUndoSystem(const TestUndoSystem&) = delete;
  TestUndoSystem& operator=(const TestUndoSystem&) = delete;

  TestUndoProvider& rProvider() const { return TestUndoProvider::rPrototype(); }
  UndoRedo& rUndoRedo() const { return *TestUndoProvider::rPrototype().pUndoRedo(); }
};
