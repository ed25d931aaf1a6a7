#include "opengine/opengine/OpEditHooks.h"

namespace {
OpEditHooks*& rpInstalled() {
  static OpEditHooks* s_p = nullptr;
  return s_p;
}
OpEditHooks& rNeutral() {
  static OpEditHooks s_neutral;
  return s_neutral;
}
}  // namespace

OpEditHooks& rOpEditHooks() {
  OpEditHooks* p = rpInstalled();
  return p ? *p : rNeutral();
}

OpEditHooks* OpEditHooksSet(OpEditHooks* pHooks) {
  OpEditHooks* pOld = rpInstalled();
  rpInstalled() = pHooks;
  return pOld;
}
