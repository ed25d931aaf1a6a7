#include "kernel/syskernel/xobject/XGauge.h"

#include "kernel/syskernel/system/DebugPrint.h"

XCLASS_DEFINE(XGauge, "XGauge", XObject, 1);

namespace {

XMessagePendingHook g_pfnMessagePending = nullptr;

// The process-wide gauge exists from program load on and is never destroyed.
[[maybe_unused]] XGauge* const g_pGaugeAtLoad = XGauge::pActive();

}  // namespace

XGauge* XGauge::pActive() {
  static XGauge* const s_pGauge = new XGauge;
  return s_pGauge;
}

XMessagePendingHook XGauge::MessagePendingHookSet(XMessagePendingHook pfnHook) {
  XMessagePendingHook pOld = g_pfnMessagePending;
  g_pfnMessagePending = pfnHook;
  return pOld;
}

XGauge::XGauge(XClass* pCls) : XObject(pCls) { Announce(HINT_RESET); }

XGauge::~XGauge() = default;

void XGauge::Print(const char* pcHeading) const {
  PrintHead(pcHeading);
  PrintTail(pcHeading);
}

void XGauge::Announce(uint32_t w4Operation) { NotifyDependents(_Hint.Set(0, w4Operation)); }

void XGauge::Reset() {
  _iMin = 0;
  _iMax = 100;
  _iValue = 0;
  Announce(HINT_RESET);
}

void XGauge::MinSet(int32_t iMin) {
  _iMin = iMin;
  Announce(HINT_MIN_SET);
}

void XGauge::MaxSet(int32_t iMax) {
  _iMax = iMax;
  Announce(HINT_MAX_SET);
}

void XGauge::ValSet(int32_t iValue) {
  if (iValue < _iMin || iValue > _iMax) return;
  _iValue = iValue;
  Announce(HINT_VAL_SET);
}

void XGauge::Display(int32_t iValue) {
  if (iValue < _iMin || iValue > _iMax) return;
  _iValue = iValue;
  Announce(HINT_DISPLAY);
}

void XGauge::Clear() {
  _iValue = 0;
  Announce(HINT_CLEAR);
}

void XGauge::Start() { Announce(HINT_START); }
void XGauge::End() { Announce(HINT_END); }

void XGauge::EndActive() {
  XGauge* pGauge = pActive();
  if (!pGauge) return;
  pGauge->Reset();
  pGauge->End();
}

int XGauge::StepActive(int32_t iValue) {
  XGauge* pGauge = pActive();
  if (!pGauge) return 0;
  pGauge->Display(iValue);
  return g_pfnMessagePending ? g_pfnMessagePending() : 0;
}

void XGauge::StartActive() {
  XGauge* pGauge = pActive();
  if (!pGauge) return;
  pGauge->Reset();
  pGauge->Start();
}
