// XGauge: the process-wide progress gauge.
//
// Long operations report their progress through one gauge made at program
// load: a range and a value whose every change is announced to the gauge's
// dependents with an XUpdateParaGeneric hint (code 0, value = the operation,
// see the constants below). The progress controls of the user interface
// observe it and draw the bar; without them nothing is shown.
//
// StepActive also answers whether input is waiting for the main thread, so
// that a long loop can stay responsive. The user interface installs the
// function that looks (without removing anything); without it the answer is 0.
#pragma once

#include <cstdint>

#include "kernel/syskernel/xobject/XPara.h"

// Looks whether a message waits in the calling thread's queue without
// removing it; nonzero when one waits.
using XMessagePendingHook = int (*)();

class XGauge : public XObject {
  XCLASS_DECLARE(XGauge, XObject)
 public:
  // Hint values: the operation that changed the gauge.
  enum : uint32_t {
    HINT_DISPLAY = 0,
    HINT_CLEAR = 1,
    HINT_RESET = 2,
    HINT_MIN_SET = 3,
    HINT_MAX_SET = 4,
    HINT_VAL_SET = 5,
    HINT_START = 6,
    HINT_END = 7,
  };

  // Minimum 0, maximum 100, value 0; announced with HINT_RESET.
  explicit XGauge(XClass* pCls = ClassObj());
  XGauge(const XGauge&) = delete;
  XGauge& operator=(const XGauge&) = delete;
  ~XGauge() override;

  void Print(const char* pcHeading = nullptr) const override;

  void Reset();
  void MinSet(int32_t iMin);
  void MaxSet(int32_t iMax);
  // Ignored (nothing announced) when the value lies outside [minimum, maximum].
  void ValSet(int32_t iValue);
  void Display(int32_t iValue);
  void Clear();
  void ValueClear() { Clear(); }
  void Start();
  void End();

  int32_t iMin() const { return _iMin; }
  int32_t iMax() const { return _iMax; }
  int32_t iValue() const { return _iValue; }

  // The process-wide gauge (made at program load).
  static XGauge* pActive();
  // Reset and End on the process-wide gauge.
  static void EndActive();
  static void StopActive() { EndActive(); }
  // Reset and Start on the process-wide gauge, if there is one.
  static void StartActive();
  // Start and End on the process-wide gauge, if there is one.
  static void BeginTask() { if (XGauge* p = pActive()) p->Start(); }
  static void EndTask() { if (XGauge* p = pActive()) p->End(); }
  // Display on the process-wide gauge, then whether a message waits
  // (0 without a gauge or without the hook).
  static int StepActive(int32_t iValue);
  static XMessagePendingHook MessagePendingHookSet(XMessagePendingHook pfnHook);

 private:
  void Announce(uint32_t w4Operation);

  int32_t _iMin = 0;
  int32_t _iMax = 100;
  int32_t _iValue = 0;
  XUpdateParaGeneric _Hint;
};
