#include "opengine/opengine/ElementHooks.h"

namespace {

OpElementHooks*& rpInstalled() {
  static OpElementHooks* s_p = nullptr;
  return s_p;
}

}  // namespace

OpElementHooks& rOpElementHooks() {
  static OpElementHooks s_neutral;
  OpElementHooks* p = rpInstalled();
  return p ? *p : s_neutral;
}

OpElementHooks* OpElementHooksSet(OpElementHooks* pHooks) {
  OpElementHooks* pOld = rpInstalled();
  rpInstalled() = pHooks;
  return pOld;
}
