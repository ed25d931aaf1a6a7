// What the tests of the undo history share: the logged object they change
// and count, and the fixture that resets the count and removes the state
// handler a test leaves behind.
#pragma once

#include "kernel/syskernel/xobject/Rollback.h"
#include "kernel/syskernel/xobject/XClass.h"
#include "kernel/syskernel/xobject/XObject.h"
#include "tests/support/TestApplic.h"

// A logged object with one value; counts its live instances.
class UndoTstThing : public XObject {
  XCLASS_DECLARE(UndoTstThing, XObject)
 public:
  explicit UndoTstThing(int iValue) : Loggable(LOG_ON), XObject(ClassObj()), _iValue(iValue) { ++iLive; }
  ~UndoTstThing() override { --iLive; }
  void ValueSet(int iValue) {
    LogChange();
    _iValue = iValue;
  }
  int iValue() const { return _iValue; }
  static inline int iLive = 0;

 private:
  int _iValue;
};

// Reports do not end the test; no thing is alive at the start; the state
// handler goes at the end.
class UndoThingTest : public kalvtest::KalvTest {
 protected:
  void SetUp() override {
    KalvTest::SetUp();
    rApp().bErrorContinue = true;
    UndoTstThing::iLive = 0;
  }
  void TearDown() override {
    if (Rollback::pStateHandler()) Rollback::KillStateHandler();
    KalvTest::TearDown();
  }
};
